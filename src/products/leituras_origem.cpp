#include "products/leituras_origem.h"

#include "db/leitura_agrupada.h"

#include <memory>
#include <unordered_map>

namespace unificacao {
namespace {

struct Leituras {
    std::unordered_map<std::int32_t, std::int64_t> posicao_item;          // first place of each item
    std::unordered_map<std::int32_t, std::int64_t> posicao_item_empresa;  // place of each row
    std::unordered_map<const Consulta_Origem*, std::unique_ptr<db::Leitura_Agrupada>> abertas;
};

std::unordered_map<const Base_Unificacao*, std::unique_ptr<Leituras>>& Em_Curso() {
    static std::unordered_map<const Base_Unificacao*, std::unique_ptr<Leituras>> em_curso;
    return em_curso;
}

std::int64_t Posicao(const std::unordered_map<std::int32_t, std::int64_t>& posicoes, std::int64_t chave) {
    const auto achada = posicoes.find(static_cast<std::int32_t>(chave));
    return achada == posicoes.end() ? -1 : achada->second;
}

}  // namespace

void Abre_Origem(Base_Unificacao& base, db::Cursor& origem, const Consulta_Origem& consulta, std::int64_t chave,
                 const std::vector<db::Valor>& parametros) {
    const auto em_curso = Em_Curso().find(&base);
    if (em_curso != Em_Curso().end()) {
        Leituras& leituras = *em_curso->second;
        auto& leitura = leituras.abertas[&consulta];
        if (!leitura) {
            const auto& posicoes = consulta.por_item_empresa ? leituras.posicao_item_empresa : leituras.posicao_item;
            leitura = std::make_unique<db::Leitura_Agrupada>(
                base.DB_ORIGEM, consulta.da_loja, std::vector<db::Valor>{base.contexto.Codigo_Estab_Origem},
                consulta.coluna, [&posicoes](std::int64_t k) { return Posicao(posicoes, k); });
        }
        if (leitura->carrega(origem, chave)) return;
    }
    origem.abre(consulta.por_produto, parametros);
}

Leituras_Do_Laco::Leituras_Do_Laco(Base_Unificacao& base, const std::vector<Produto_Selecionado>& selecao)
    : base_(&base) {
    auto leituras = std::make_unique<Leituras>();
    for (size_t i = 0; i < selecao.size(); ++i) {
        leituras->posicao_item.try_emplace(selecao[i].item, static_cast<std::int64_t>(i));
        leituras->posicao_item_empresa.try_emplace(selecao[i].item_empresa, static_cast<std::int64_t>(i));
    }
    Em_Curso()[&base] = std::move(leituras);
}

Leituras_Do_Laco::~Leituras_Do_Laco() { Em_Curso().erase(base_); }

}  // namespace unificacao
