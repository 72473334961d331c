/*
 * Copies sale prices from the origin to the destination in two passes, one for the current product
 * and one for the prices tied to a price grid. Both load origin rows into CDS_ORIGEM4, turn the
 * origin's price type into a destination key, and skip a price whose owner, validity day,
 * inclusion second, type and establishment are already there. For the rest, the pass opens a row
 * in CDS_PRECOVENDA and sets the owner columns, then the shared writer fills and applies it. The
 * product pass depends on base.Produto already holding the origin and destination keys of the
 * product.
 */
#include "products/precos_custos_saldos.h"

#include "db/chaves.h"
#include "products/cadastro_produto.h"
#include "products/leituras_origem.h"

namespace unificacao {
namespace {

// Only general prices travel: none bound to a state, region, client, client type or category, or
// nature of operation.
const QString kPrecoGeral = QStringLiteral(
    " AND TPI_CODIGO_UF IS NULL AND TPI_CODIGO_REGIAO IS NULL AND TPI_CODIGO_CLIENTE IS NULL"
    " AND TPI_CODIGO_TIPO_CLIENTE IS NULL AND TPI_CODIGO_CATEGORIA_CLIENTE IS NULL"
    " AND TPI_CODIGO_NATUREZAOPERACAO IS NULL");

// The type columns travel in the same row as the price, because the type lookup reads them from
// there. The LEFT JOIN keeps prices that have no grid; an inner join would drop them.
const QString kColunasPrecos = QStringLiteral(
    "SELECT SCA_TABELAPRECOITEMEMPRESA.*, SCA_TIPOPRECO.*, SCA_GRADEPRECO.GPR_DESCRICAO, GPR_ALTERA_PRECO_NFENTRADA "
    "FROM SCA_TABELAPRECOITEMEMPRESA INNER JOIN SCA_TIPOPRECO ON TPI_CODIGO_TIPOPRECO = TPR_PK_TIPOPRECO "
    "LEFT JOIN SCA_GRADEPRECO ON TPI_CODIGO_GRADEPRECO = GPR_PK_GRADEPRECO ");
}  // namespace

// Holds the same reading in two forms: one product with the joins done in SQL, and a list of
// products (%1) without joins, whose type and grid tables are described in the entries at the end.
// Both return a product's prices in key order, and a filter added to one has to be added to the
// other. Adding 0 makes a column an expression, which keeps a plain index on it from being used
// for that term.
const Consulta_Origem kPrecosOrigem{
    kColunasPrecos + QStringLiteral("WHERE TPI_CODIGO_ITEM = ? AND TPI_CODIGO_EMPRESA = ?") + kPrecoGeral +
        QStringLiteral(" ORDER BY TPI_PK_TABELAPRECOITEMEMPRESA + 0"),
    QStringLiteral("SELECT SCA_TABELAPRECOITEMEMPRESA.* FROM SCA_TABELAPRECOITEMEMPRESA "
                   "WHERE TPI_CODIGO_ITEM IN (%1) AND TPI_CODIGO_EMPRESA + 0 = ?") +
        kPrecoGeral + QStringLiteral(" ORDER BY TPI_CODIGO_ITEM + 0, TPI_PK_TABELAPRECOITEMEMPRESA"),
    QStringLiteral("TPI_CODIGO_ITEM"),
    false,
    {{QStringLiteral("SELECT * FROM SCA_TIPOPRECO"), QStringLiteral("TPR_PK_TIPOPRECO"),
      QStringLiteral("TPI_CODIGO_TIPOPRECO"), true},
     Grade_De_Preco(QStringLiteral("TPI_CODIGO_GRADEPRECO"))}};

namespace {

const QString kPrecosDasGrades =
    QStringLiteral(
        "SELECT SCA_TABELAPRECOITEMEMPRESA.*, SCA_TIPOPRECO.TPR_CODIGO, SCA_TIPOPRECO.TPR_DESCRICAO, TPR_ATIVO, "
        "TPR_PERMITE_ATUALIZACAO_NFENTRA, TPR_PERC_CALC_PRECOMINIMO_VENDA, SCA_GRADEPRECO.GPR_DESCRICAO, "
        "GPR_ALTERA_PRECO_NFENTRADA "
        "FROM SCA_TABELAPRECOITEMEMPRESA INNER JOIN SCA_TIPOPRECO ON TPI_CODIGO_TIPOPRECO = TPR_PK_TIPOPRECO "
        "INNER JOIN SCA_GRADEPRECO ON TPI_CODIGO_GRADEPRECO = GPR_PK_GRADEPRECO "
        "WHERE TPI_CODIGO_GRADEPRECO IS NOT NULL AND TPI_CODIGO_EMPRESA = ?") +
    kPrecoGeral;

// Duplicate tests: the validity by its day and the inclusion time by its second, so a value with
// a time of day or a fraction of a second is found again on the next run.
const QString kPrecoDoProdutoExiste = QStringLiteral(
    "SELECT TPI_PK_TABELAPRECOITEMEMPRESA FROM SCA_TABELAPRECOITEMEMPRESA WHERE TPI_CODIGO_ITEMEMPRESA = ? "
    "AND TPI_DT_VALIDADE >= ? AND TPI_DT_VALIDADE < ? AND TPI_HR_INCLUSAO >= ? AND TPI_HR_INCLUSAO < ? "
    "AND TPI_CODIGO_TIPOPRECO = ? AND TPI_CODIGO_EMPRESA = ?");

// Differs from the product test only in the owner column, so one list of values serves both. The
// amount is not compared: a destination price with the same key but another TPI_PRECO counts as
// present and keeps its amount.
const QString kPrecoDaGradeExiste = QStringLiteral(
    "SELECT TPI_PK_TABELAPRECOITEMEMPRESA FROM SCA_TABELAPRECOITEMEMPRESA WHERE TPI_CODIGO_GRADEPRECO = ? "
    "AND TPI_DT_VALIDADE >= ? AND TPI_DT_VALIDADE < ? AND TPI_HR_INCLUSAO >= ? AND TPI_HR_INCLUSAO < ? "
    "AND TPI_CODIGO_TIPOPRECO = ? AND TPI_CODIGO_EMPRESA = ?");

// The values of the duplicate test of an origin price under its destination owner.
std::vector<db::Valor> Chave_Preco(Base_Unificacao& base, std::int32_t dono, std::int32_t tipo,
                                   const db::ConjuntoMemoria& origem) {
    // The start is inclusive and the end exclusive, as the queries compare with >= and <. A
    // validity of 5 March 14:30 is thus matched by a row dated 5 March 00:00, but not by one dated
    // 6 March 00:00.
    const db::Intervalo validade = db::Intervalo_Do_Dia(origem.campo(QStringLiteral("TPI_DT_VALIDADE")));
    const db::Intervalo inclusao = db::Intervalo_Do_Segundo(origem.campo(QStringLiteral("TPI_HR_INCLUSAO")));
    // The order must follow the question marks of both duplicate queries: owner, two day bounds,
    // two second bounds, type, establishment.
    return {dono, validade.inicio, validade.fim, inclusao.inicio, inclusao.fim, tipo, base.contexto.Codigo_Estab_Destino};
}

// The staged insert shared by both passes: the caller has already set the columns that tell a
// product's price from a grid's.
void Grava_Preco(Base_Unificacao& base, std::int32_t tipo, const db::ConjuntoMemoria& origem) {
    auto& cds = base.CDS_PRECOVENDA;
    const auto& ctx = base.contexto;
    // The key is drawn here, after the duplicate test, so a skipped price uses none up.
    cds.define(QStringLiteral("TPI_PK_TABELAPRECOITEMEMPRESA"),
               base.Chaves_Bloco.proxima(QStringLiteral("GEN_TPI_PK_TABELAPRITEMEMP")));
    cds.define(QStringLiteral("TPI_CODIGO_EMPRESA_MASTER"), ctx.Codigo_Empresa_Destino);
    cds.define(QStringLiteral("TPI_CODIGO_EMPRESA"), ctx.Codigo_Estab_Destino);
    cds.define(QStringLiteral("TPI_CODIGO_TIPOPRECO"), tipo);
    cds.define(QStringLiteral("TPI_DT_VALIDADE"), copia::Data(origem, QStringLiteral("TPI_DT_VALIDADE")));
    cds.define(QStringLiteral("TPI_PRECO"), copia::Numero(origem, QStringLiteral("TPI_PRECO")));
    // The origin's user number is written as it is, with no lookup of a matching user in the
    // destination.
    cds.define(QStringLiteral("TPI_CODIGO_USUARIO_INC"), origem.campo(QStringLiteral("TPI_CODIGO_USUARIO_INC")).inteiro());
    cds.define(QStringLiteral("TPI_DT_INCLUSAO"), copia::Data(origem, QStringLiteral("TPI_DT_INCLUSAO")));
    cds.define(QStringLiteral("TPI_HR_INCLUSAO"), copia::Data(origem, QStringLiteral("TPI_HR_INCLUSAO")));
    // These two columns stay NULL when the origin has NULL, unlike the dates and the amount above.
    cds.define(QStringLiteral("TPI_LOCAL_INCLUSAO"), origem.campo(QStringLiteral("TPI_LOCAL_INCLUSAO")));
    cds.define(QStringLiteral("TPI_ALTERADO"), origem.campo(QStringLiteral("TPI_ALTERADO")));
    cds.grava();
    cds.aplica();
    cds.reinicia_se_cheio();
}

}  // namespace

// Types are matched by TPR_CODIGO alone, since keys differ between the databases: if code 3 has
// key 17 in the origin and key 5 in the destination, the result is 5. A type that is found keeps
// its own description and settings, even where the origin's differ.
std::int32_t Localiza_Tipo_Preco(Base_Unificacao& base, const db::ConjuntoMemoria& origem, bool por_produto) {
    auto& tbl = base.TBL_TIPOPRECO;
    if (tbl.localiza(QStringLiteral("TPR_CODIGO"), {origem.campo(QStringLiteral("TPR_CODIGO"))}))
        return tbl.campo(QStringLiteral("TPR_PK_TIPOPRECO")).inteiro();

    // A created type is stamped with the product's user, date and time, not with those of the
    // origin type.
    const Carimbo_Produto carimbo = Carimbo_Do_Produto(base);
    const std::int32_t chave = db::Proximo_Valor_Gerador(base.QR_PROXIMO, QStringLiteral("GEN_TPR_PK_TIPOPRECO"));
    tbl.insere();
    tbl.define(QStringLiteral("TPR_PK_TIPOPRECO"), chave);
    for (const char* coluna : {"TPR_CODIGO", "TPR_DESCRICAO", "TPR_ATIVO", "TPR_PERMITE_ATUALIZACAO_NFENTRA"})
        tbl.define(QString::fromLatin1(coluna), origem.campo(QString::fromLatin1(coluna)));
    Define_Inclusao(tbl, "TPR", carimbo.usuario.inteiro(), carimbo.data, carimbo.hora);
    tbl.define(QStringLiteral("TPR_PERC_CALC_PRECOMINIMO_VENDA"),
               copia::Numero(origem, QStringLiteral("TPR_PERC_CALC_PRECOMINIMO_VENDA")));
    // the grid pass reads only the columns above from the origin
    if (por_produto)
        for (const char* coluna : {"TPR_TIPO", "TPR_PERC_PRECOORIGEM", "TPR_PRAZOPARCELA_INI", "TPR_PRAZOPARCELA_FIM",
                                   "TPR_CODIGO_PRECO_PALM"})
            tbl.define(QString::fromLatin1(coluna), origem.campo(QString::fromLatin1(coluna)));
    tbl.grava();
    return chave;
}

void Inclui_Precos_Venda_Produto(Base_Unificacao& base) {
    auto& origem = base.CDS_ORIGEM4;
    // The origin item goes in twice: once to identify the product, and once as the first parameter
    // of the single-product query.
    Abre_Origem(base, origem, kPrecosOrigem, base.Produto.Item_Origem,
                {base.Produto.Item_Origem, base.contexto.Codigo_Estab_Origem});
    if (origem.vazio()) return;

    auto& cds = base.CDS_PRECOVENDA;
    for (origem.primeiro(); !origem.fim(); origem.proximo()) {
        // The type is resolved before the duplicate test because its destination key is one of the
        // values tested.
        const std::int32_t tipo = Localiza_Tipo_Preco(base, origem, true);
        const auto chave = Chave_Preco(base, base.Produto.Item_Empresa_Destino, tipo, origem);
        if (Linha_Existe(base, base.Produto.Item_Empresa_Novo, kPrecoDoProdutoExiste, chave, Gravacoes_Anotadas::Sim)) continue;
        cds.insere();
        cds.define(QStringLiteral("TPI_CODIGO_ITEM"), base.Produto.Item_Destino);
        cds.define(QStringLiteral("TPI_CODIGO_ITEMEMPRESA"), base.Produto.Item_Empresa_Destino);
        // A product's price is written without a grid even when the origin row names one; the
        // origin's grid key would mean nothing in the destination.
        cds.define(QStringLiteral("TPI_CODIGO_GRADEPRECO"), db::Valor());
        Grava_Preco(base, tipo, origem);
        // Noted under the very values tested above, and only once the write has returned, so a
        // price whose write raised an error is not noted as written.
        Linha_Gravada(base, kPrecoDoProdutoExiste, chave);
    }
}

void Inclui_Precos_Venda_Grade(Base_Unificacao& base) {
    auto& origem = base.CDS_ORIGEM4;
    origem.abre(kPrecosDasGrades, {base.contexto.Codigo_Estab_Origem});
    if (origem.vazio()) return;

    auto& cds = base.CDS_PRECOVENDA;
    // grids created here carry the stamp of the product the loop left current
    const Carimbo_Produto carimbo = Carimbo_Do_Produto(base);
    for (origem.primeiro(); !origem.fim(); origem.proximo()) {
        // The grid is looked up by its description, and the destination key returned becomes the
        // owner in both the duplicate test and the new row.
        const std::int32_t grade =
            Localiza_Grade_Preco(base, origem.campo(QStringLiteral("GPR_DESCRICAO")).texto(),
                                 origem.campo(QStringLiteral("GPR_ALTERA_PRECO_NFENTRADA")), carimbo);
        const std::int32_t tipo = Localiza_Tipo_Preco(base, origem, false);
        if (Linha_Existe(base, false, kPrecoDaGradeExiste, Chave_Preco(base, grade, tipo, origem))) continue;
        cds.insere();
        // The reverse of the product pass: the grid is the only owner, so both product columns are
        // cleared.
        cds.define(QStringLiteral("TPI_CODIGO_ITEM"), db::Valor());
        cds.define(QStringLiteral("TPI_CODIGO_ITEMEMPRESA"), db::Valor());
        cds.define(QStringLiteral("TPI_CODIGO_GRADEPRECO"), grade);
        Grava_Preco(base, tipo, origem);
    }
}

}  // namespace unificacao
