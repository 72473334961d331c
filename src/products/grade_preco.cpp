/*
 * Finds a price grid by its description in TBL_GRADEPRECO and, when none matches, posts a new one
 * under a generator key, leaving the table on the row whose key it returns.
 */
#include "products/cadastro_produto.h"

#include "db/chaves.h"

namespace unificacao {

std::int32_t Localiza_Grade_Preco(Base_Unificacao& base, const QString& descricao, const db::Valor& altera_preco,
                                  const Carimbo_Produto& carimbo) {
    auto& tbl = base.TBL_GRADEPRECO;
    if (tbl.localiza(QStringLiteral("GPR_DESCRICAO"), {descricao}))
        return tbl.campo(QStringLiteral("GPR_PK_GRADEPRECO")).inteiro();

    const std::int32_t chave = db::Proximo_Valor_Gerador(base.QR_PROXIMO, QStringLiteral("GEN_GPR_PK_GRADEPRECO"));
    tbl.insere();
    tbl.define(QStringLiteral("GPR_PK_GRADEPRECO"), chave);
    tbl.define(QStringLiteral("GPR_DESCRICAO"), descricao);
    // The inclusion user is stored as 0: of the stamp, only the date and the hour are used here.
    Define_Inclusao(tbl, "GPR", 0, carimbo.data, carimbo.hora);
    tbl.define(QStringLiteral("GPR_ALTERA_PRECO_NFENTRADA"), altera_preco);
    tbl.grava();
    return chave;
}

}  // namespace unificacao
