/*
 * Gives the product steps their origin rows from batches read in the order of the product loop,
 * falling back to one query per product. Leituras_Do_Laco registers the loop's keys under the
 * address of its Base_Unificacao; while it lives, Abre_Origem creates one batch reading per query
 * on first use and loads the asked product from it. Once it is destroyed, the same calls use the
 * single-product text.
 */
#include "products/leituras_origem.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace unificacao {
namespace {

// The keys the loop asks for, in its order, each once, and where each is.
struct Ordem_Do_Laco {
    std::vector<std::int64_t> chaves;
    std::unordered_map<std::int64_t, std::int64_t> posicao;

    // The size is taken before the key is added, so it is the key's index. Keys 7, 9, 7 give
    // chaves {7, 9} and positions 7 at 0 and 9 at 1; the repeat changes nothing.
    void acrescenta(std::int64_t chave) {
        if (posicao.try_emplace(chave, static_cast<std::int64_t>(chaves.size())).second) chaves.push_back(chave);
    }
};

struct Leituras {
    Ordem_Do_Laco itens;
    Ordem_Do_Laco itens_empresa;
    std::unordered_map<const Consulta_Origem*, std::unique_ptr<db::Leitura_Em_Lotes>> abertas;
};

std::unordered_map<const Base_Unificacao*, std::unique_ptr<Leituras>>& Em_Curso() {
    static std::unordered_map<const Base_Unificacao*, std::unique_ptr<Leituras>> em_curso;
    return em_curso;
}

}  // namespace

db::Juncao_Em_Memoria Codigo_Do_Local(const QString& coluna) {
    return {QStringLiteral("SELECT LAR_PK_LOCALARMAZENAMENTO, LAR_CODIGO FROM SCA_LOCALARMAZENAMENTO"),
            QStringLiteral("LAR_PK_LOCALARMAZENAMENTO"), coluna, true};
}

db::Juncao_Em_Memoria Grade_De_Preco(const QString& coluna) {
    return {QStringLiteral("SELECT GPR_PK_GRADEPRECO, GPR_DESCRICAO, GPR_ALTERA_PRECO_NFENTRADA FROM SCA_GRADEPRECO"),
            QStringLiteral("GPR_PK_GRADEPRECO"), coluna, false};
}

void Abre_Origem(Base_Unificacao& base, db::Cursor& origem, const Consulta_Origem& consulta, std::int64_t chave,
                 const std::vector<db::Valor>& parametros) {
    const auto em_curso = Em_Curso().find(&base);
    if (em_curso != Em_Curso().end()) {
        Leituras& leituras = *em_curso->second;
        // Readings are found by the address of the query, so callers must pass a lasting object
        // such as the extern constants. The first request inserts an empty pointer, filled just
        // below.
        auto& leitura = leituras.abertas[&consulta];
        if (!leitura) {
            const Ordem_Do_Laco& ordem = consulta.por_item_empresa ? leituras.itens_empresa : leituras.itens;
            // the one parameter a batch's text may ask besides its keys: the origin establishment
            std::vector<db::Valor> estabelecimento;
            const bool pede = consulta.em_lote.contains(u'?') ||
                              std::any_of(consulta.juncoes.begin(), consulta.juncoes.end(),
                                          [](const db::Juncao_Em_Memoria& j) { return j.sql.contains(u'?'); });
            if (pede) estabelecimento.emplace_back(base.contexto.Codigo_Estab_Origem);
            leitura = std::make_unique<db::Leitura_Em_Lotes>(
                base.DB_ORIGEM, consulta.em_lote, std::move(estabelecimento), consulta.coluna, ordem.chaves,
                ordem.posicao, consulta.juncoes.empty() ? QString() : consulta.por_produto, consulta.juncoes);
        }
        // When the reading cannot serve this key, control falls through to the product's own
        // query.
        if (leitura->carrega(origem, chave)) return;
    }
    origem.abre(consulta.por_produto, parametros);
}

Leituras_Do_Laco::Leituras_Do_Laco(Base_Unificacao& base, const std::vector<Produto_Selecionado>& selecao)
    : base_(&base) {
    auto leituras = std::make_unique<Leituras>();
    for (const Produto_Selecionado& selecionado : selecao) {
        leituras->itens.acrescenta(selecionado.item);
        leituras->itens_empresa.acrescenta(selecionado.item_empresa);
    }
    Em_Curso()[&base] = std::move(leituras);
}

// Drops the open readings together with the key lists they were built from.
Leituras_Do_Laco::~Leituras_Do_Laco() { Em_Curso().erase(base_); }

}  // namespace unificacao
