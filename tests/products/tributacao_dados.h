#pragma once
// Builders of the fiscal tables and taxation rows for the taxation tests: each row has every
// column the schema requires, then the columns the test gives.

#include "bancos_teste.h"
#include "pessoas_dados.h"

#include <functional>
#include <string>

namespace unificacao::teste::tributacao {

void Insere_Item(db::Conexao& conexao, int chave, const QString& descricao, const Colunas& outras = {});
void Insere_Cfop(db::Conexao& conexao, int chave, const QString& codigo);
void Insere_Situacao(db::Conexao& conexao, int chave, const QString& tipo, const QString& codigo);
void Insere_Aliquota(db::Conexao& conexao, int chave, const QString& codigo);
void Insere_Tipo_Tributario(db::Conexao& conexao, int chave, const QString& descricao);
void Insere_Natureza(db::Conexao& conexao, int chave, const QString& codigo, const QString& descricao,
                     const Colunas& outras = {});
void Insere_Observacao(db::Conexao& conexao, int chave, const QString& descricao);
void Insere_Fornecedor(db::Conexao& conexao, int codigo, const db::Valor& cnpj);

// A federal taxation row of establishment 1 dated 01.02.2022 for `item` (CFOP, PIS/COFINS and
// IPI keys given), then `outras`.
void Insere_Federal(db::Conexao& conexao, int chave, int item, int cfop, int pis, int ipi, const Colunas& outras = {});
// A state taxation row of establishment 1, UF "SP", valid from 01.03.2022, for `item` (tax type,
// nature and CFOP keys given), then `outras`.
void Insere_Estadual(db::Conexao& conexao, int chave, int item, int tipo, int natureza, int cfop,
                     const Colunas& outras = {});

// Both databases hold the same fiscal codes under other keys (destination key = origin key + 100),
// except those marked absent:
//   CFOP         1 "5.102", 2 "5.949" (absent)
//   situations   1 PC "01", 2 PC "99" (absent), 3 IP "50", 4 IP "99" (absent), 5 IC "00",
//                6 IC "90" (absent), 7 CS "101", 8 CS "900" (absent), 9 CS "  " (blank)
//   ICMS rates   1 "T18", 2 "T25" (absent), 3 "  " (blank)
//   tax types    1 "Normal", 2 "Substituição" (absent)
//   natures      1 "01" VENDA, 2 "55" NOVA NATUREZA (absent)
//   observations 1 "Obs existente", 2 "Obs nova" (absent), 3 "   " (blank)
//   suppliers    origin 3 (CNPJ 11111111000111, destination 70), 4 (CNPJ 22222222000122, absent),
//                5 (no CNPJ); the destination's 71 has an empty CNPJ.
class Tributacao : public FaseTeste {
protected:
    void SetUp() override;

    // Merges origin product `item` as the product loop does: inside a record unit the destination
    // product (key 500 + item, stamp user 7 on 04.03.2021 at 10:20:30) is written first and
    // becomes the current row of CDS_ITEM, then `passo` runs. Returns the error that failed the
    // product, "" when none.
    std::string Em_Produto(int item, const std::function<void()>& passo);

    // First column of `sql` on the destination (what the merge wrote committed first), as
    // std::string so that a failed comparison prints readably.
    std::string consulta(const QString& sql) { return destino(sql).toStdString(); }
    qint64 conta(const QString& tabela) { return destino("SELECT COUNT(*) FROM " + tabela).toLongLong(); }
};

}  // namespace unificacao::teste::tributacao
