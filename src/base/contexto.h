#pragma once
#include <cstdint>

namespace unificacao {

// Run-wide state: the three codes that place the origin establishment in the destination and
// the counters of what the run inserted. Lives for one run.
struct Contexto_Unificacao {
    std::int32_t Codigo_Estab_Origem = 0;
    std::int32_t Codigo_Estab_Destino = 0;
    std::int32_t Codigo_Empresa_Destino = 0;
    std::int32_t Funcionarios = 0;
    std::int32_t Clientes = 0;
    std::int32_t Fornecedores = 0;
    std::int32_t Produtos = 0;
    std::int32_t Produtos_Estab = 0;
    // Records that failed and were left out (a product the loop went on after), and the one that
    // ended the run, if any.
    std::int32_t Falhas = 0;
};

}  // namespace unificacao
