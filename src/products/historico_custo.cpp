/*
 * Copies the cost history of the origin establishment into the destination in two passes: one for
 * the product held in base.Produto, one for the rows tied to a price grid. Both load CDS_ORIGEM4,
 * turn the location code into the destination's key, skip a cost already there for the same owner,
 * day and location, and write the rest through CDS_PRECOCUSTO with a shared insert. A row whose
 * location cannot be matched is logged and left out. The product pass needs the product's
 * destination keys and location rows settled first; the grid pass needs a product still current
 * for its stamp.
 */
#include "products/precos_custos_saldos.h"

#include "db/chaves.h"
#include "products/cadastro_produto.h"
#include "products/leituras_origem.h"
#include "products/produtos.h"

namespace unificacao {
namespace {

// Not a complete query: the GPR_ columns need a join to SCA_GRADEPRECO that each user of this text
// appends. The inner join drops costs without a location.
const QString kColunasOrigem = QStringLiteral(
    "SELECT HCL_PK_HISTORICOCUSTOLIQUIDO, HCL_CODIGO_EMPRESA_MASTER, HCL_CODIGO_EMPRESA, HCL_CODIGO_ITEM, "
    "HCL_CODIGO_ITEMEMPRESA, HCL_CODIGO_ITEMLOCAL, HCL_VLR_CUSTOLIQUIDO, HCL_VLR_UNITARIO, HCL_DT_INCLUSAO, "
    "HCL_HR_INCLUSAO, HCL_CODIGO_GRADEPRECO, HCL_CODIGO_LOCAL, HCL_VLR_EFETIVO, LAR_CODIGO, GPR_DESCRICAO, "
    "GPR_ALTERA_PRECO_NFENTRADA FROM SCA_HISTORICOCUSTOLIQUIDO "
    "INNER JOIN SCA_LOCALARMAZENAMENTO ON SCA_HISTORICOCUSTOLIQUIDO.HCL_CODIGO_LOCAL = LAR_PK_LOCALARMAZENAMENTO ");

// Only the origin establishment's own costs: another shop's costs are not this one's, and a
// branch merged later brings its own. Day by day, the latest row of a day comes first, so that
// the duplicate test keeps the same row of that day on every run.
const QString kCriterioDosCustos = QStringLiteral(
    "CAST(HCL_DT_INCLUSAO AS DATE), HCL_HR_INCLUSAO DESC, HCL_DT_INCLUSAO DESC, HCL_PK_HISTORICOCUSTOLIQUIDO DESC");
// With costs at 08:00 and 17:00 of one day in one location, the 17:00 row is read and written
// first, and the 08:00 row is then its duplicate.
const QString kOrdemDosCustos = QStringLiteral(" ORDER BY ") + kCriterioDosCustos;

// A LEFT join, because a product's cost need not name a grid; an inner one would lose those rows.
const QString kGradeDoCusto =
    QStringLiteral("LEFT JOIN SCA_GRADEPRECO ON SCA_HISTORICOCUSTOLIQUIDO.HCL_CODIGO_GRADEPRECO = GPR_PK_GRADEPRECO ");
}  // namespace

// Both texts must give a product's rows in the same order, so the batch sorts by item first and
// then by the shared criterion. The "+ 0" turns a column into an expression, which keeps Firebird
// from using that column's index. These strings are built at start-up in order of definition, so
// the constants used here must stay above.
const Consulta_Origem kCustosOrigem{
    kColunasOrigem + kGradeDoCusto + QStringLiteral("WHERE HCL_CODIGO_ITEM = ? AND HCL_CODIGO_EMPRESA = ?") +
        kOrdemDosCustos,
    QStringLiteral("SELECT HCL_PK_HISTORICOCUSTOLIQUIDO, HCL_CODIGO_EMPRESA_MASTER, HCL_CODIGO_EMPRESA, "
                   "HCL_CODIGO_ITEM, HCL_CODIGO_ITEMEMPRESA, HCL_CODIGO_ITEMLOCAL, HCL_VLR_CUSTOLIQUIDO, "
                   "HCL_VLR_UNITARIO, HCL_DT_INCLUSAO, HCL_HR_INCLUSAO, HCL_CODIGO_GRADEPRECO, HCL_CODIGO_LOCAL, "
                   "HCL_VLR_EFETIVO FROM SCA_HISTORICOCUSTOLIQUIDO "
                   "WHERE HCL_CODIGO_ITEM IN (%1) AND HCL_CODIGO_EMPRESA + 0 = ? ORDER BY HCL_CODIGO_ITEM + 0, ") +
        kCriterioDosCustos,
    QStringLiteral("HCL_CODIGO_ITEM"),
    false,
    {Codigo_Do_Local(QStringLiteral("HCL_CODIGO_LOCAL")), Grade_De_Preco(QStringLiteral("HCL_CODIGO_GRADEPRECO"))}};

namespace {

// Chosen by grid alone, whatever HCL_CODIGO_ITEM holds. The inner join ensures that each row has a
// grid record to take the description from.
const QString kCustosDasGrades =
    kColunasOrigem +
    QStringLiteral("INNER JOIN SCA_GRADEPRECO ON SCA_HISTORICOCUSTOLIQUIDO.HCL_CODIGO_GRADEPRECO = GPR_PK_GRADEPRECO "
                   "WHERE HCL_CODIGO_GRADEPRECO IS NOT NULL AND HCL_CODIGO_EMPRESA = ?") +
    kOrdemDosCustos;

// Duplicate tests by the day of HCL_DT_INCLUSAO: a date with a time of day is found again.
const QString kCustoDoProdutoExiste = QStringLiteral(
    "SELECT HCL_PK_HISTORICOCUSTOLIQUIDO FROM SCA_HISTORICOCUSTOLIQUIDO WHERE HCL_CODIGO_ITEMLOCAL = ? "
    "AND HCL_DT_INCLUSAO >= ? AND HCL_DT_INCLUSAO < ? AND HCL_CODIGO_LOCAL = ? AND HCL_CODIGO_EMPRESA = ?");

// Same placeholders in the same order as the product's test, only the owner column differs, so
// Chave_Custo serves both.
const QString kCustoDaGradeExiste = QStringLiteral(
    "SELECT HCL_PK_HISTORICOCUSTOLIQUIDO FROM SCA_HISTORICOCUSTOLIQUIDO WHERE HCL_CODIGO_GRADEPRECO = ? "
    "AND HCL_DT_INCLUSAO >= ? AND HCL_DT_INCLUSAO < ? AND HCL_CODIGO_LOCAL = ? AND HCL_CODIGO_EMPRESA = ?");

const QString kItemLocal = QStringLiteral(
    "SELECT ILE_PK_ITEMLOCALEMPRESA FROM SCA_ITEMLOCALEMPRESA WHERE ILE_CODIGO_ITEMEMPRESA = ? "
    "AND ILE_CODIGO_LOCALARMAZENAMENTO = ?");

// The location of the code in the destination establishment, letter case aside.
std::optional<std::int32_t> Localiza_Local(Base_Unificacao& base, const QString& codigo_local) {
    auto& tbl = base.TBL_LOCAL;
    // The establishment is part of the search because the code alone could match another
    // establishment's location.
    if (!tbl.localiza(QStringLiteral("LAR_CODIGO_EMPRESA;LAR_CODIGO"), {base.contexto.Codigo_Estab_Destino, codigo_local}))
        return std::nullopt;
    return tbl.campo(QStringLiteral("LAR_PK_LOCALARMAZENAMENTO")).inteiro();
}

// The values of the duplicate test of an origin cost under its destination owner.
std::vector<db::Valor> Chave_Custo(Base_Unificacao& base, std::int32_t dono, std::int32_t local,
                                   const db::ConjuntoMemoria& origem) {
    const db::Intervalo dia = db::Intervalo_Do_Dia(origem.campo(QStringLiteral("HCL_DT_INCLUSAO")));
    // The order follows the placeholders of the two duplicate tests: owner, start of day, end of
    // day (excluded), location, establishment. A change there must be made here too.
    return {dono, dia.inicio, dia.fim, local, base.contexto.Codigo_Estab_Destino};
}

// The staged insert shared by both passes: the caller has already set the columns that tell a
// product's cost from a grid's.
void Grava_Custo(Base_Unificacao& base, std::int32_t local, const db::Valor& usuario, const db::ConjuntoMemoria& origem) {
    auto& cds = base.CDS_PRECOCUSTO;
    const auto& ctx = base.contexto;
    // The row gets a key from the destination's generator, since the origin's key may already
    // belong to another cost here.
    cds.define(QStringLiteral("HCL_PK_HISTORICOCUSTOLIQUIDO"),
               base.Chaves_Bloco.proxima(QStringLiteral("GEN_HCL_PK_HISTORICOCUSTO")));
    cds.define(QStringLiteral("HCL_CODIGO_EMPRESA_MASTER"), ctx.Codigo_Empresa_Destino);
    cds.define(QStringLiteral("HCL_CODIGO_EMPRESA"), ctx.Codigo_Estab_Destino);
    for (const QString& coluna : {QStringLiteral("HCL_VLR_CUSTOLIQUIDO"), QStringLiteral("HCL_VLR_UNITARIO"),
                                  QStringLiteral("HCL_VLR_EFETIVO")})
        cds.define(coluna, copia::Numero(origem, coluna));
    cds.define(QStringLiteral("HCL_CODIGO_USUARIO_INC"), usuario.inteiro());
    // The origin's own date is kept, not the time of the merge: the duplicate test of a later run
    // looks for this day.
    cds.define(QStringLiteral("HCL_DT_INCLUSAO"), copia::Data(origem, QStringLiteral("HCL_DT_INCLUSAO")));
    cds.define(QStringLiteral("HCL_HR_INCLUSAO"), copia::Data(origem, QStringLiteral("HCL_HR_INCLUSAO")));
    cds.define(QStringLiteral("HCL_CODIGO_LOCAL"), local);
    cds.grava();
    // Sent row by row, before the cursor may be restarted, so no row is still waiting at that
    // point. The commit is left to the caller.
    cds.aplica();
    cds.reinicia_se_cheio();
}

std::optional<std::int32_t> Item_Local_Do_Produto(Base_Unificacao& base, std::int32_t local) {
    // the locations step found or wrote the product's row of each location the origin gave it
    const auto& produto = base.Produto;
    if (const auto achado = produto.Itens_Locais.find(local); achado != produto.Itens_Locais.end())
        return achado->second;
    // A per-establishment row that is new has no location rows beyond those in the map, so the
    // query is spared.
    if (produto.Item_Empresa_Novo) return std::nullopt;
    // Replaces whatever result QR_DEST held; a caller must not be reading from it across this
    // call.
    base.QR_DEST.seleciona(kItemLocal, {base.Produto.Item_Empresa_Destino, local});
    if (base.QR_DEST.vazio()) return std::nullopt;
    return base.QR_DEST.campo(QStringLiteral("ILE_PK_ITEMLOCALEMPRESA")).inteiro();
}

QString Dia(const db::Valor& data) { return data.data_hora().date().toString(QStringLiteral("dd/MM/yyyy")); }

}  // namespace

// Stricter than the cost pass: an unknown location throws. A known location where the product has
// no row still returns normally, with the second member empty, so the caller must test it.
Item_Local Localiza_Item_Local(Base_Unificacao& base, const QString& codigo_local) {
    const std::optional<std::int32_t> local = Localiza_Local(base, codigo_local);
    if (!local) throw Erro(QStringLiteral("Local de armazenamento não encontrado: ") + codigo_local);
    return {*local, Item_Local_Do_Produto(base, *local)};
}

void Inclui_Historico_Custo_Produto(Base_Unificacao& base) {
    auto& origem = base.CDS_ORIGEM4;
    Abre_Origem(base, origem, kCustosOrigem, base.Produto.Item_Origem,
                {base.Produto.Item_Origem, base.contexto.Codigo_Estab_Origem});
    if (origem.vazio()) return;

    auto& cds = base.CDS_PRECOCUSTO;
    const db::Valor usuario = Carimbo_Do_Produto(base).usuario;
    const std::int32_t estabelecimento = base.contexto.Codigo_Estab_Destino;
    for (origem.primeiro(); !origem.fim(); origem.proximo()) {
        // A cost is history, not a quantity: one with no place here is left out, not the product
        // (which, whole or nothing, would then never arrive).
        const QString codigo_local = origem.campo(QStringLiteral("LAR_CODIGO")).texto();
        const std::optional<std::int32_t> local = Localiza_Local(base, codigo_local);
        const std::optional<std::int32_t> item_local =
            local ? Item_Local_Do_Produto(base, *local) : std::optional<std::int32_t>();
        // Empty in two cases, no such location or the product absent from it; `local` tells them
        // apart in the message.
        if (!item_local) {
            base.Registra_Log(QStringLiteral("Custo do produto %1 de %2: %3 %4 no estabelecimento %5; linha ignorada")
                                  .arg(Identificacao_Produto_Origem(base),
                                       Dia(origem.campo(QStringLiteral("HCL_DT_INCLUSAO"))),
                                       local ? QStringLiteral("o produto não está no local de armazenamento")
                                             : QStringLiteral("não existe o local de armazenamento"),
                                       codigo_local)
                                  .arg(estabelecimento));
            continue;
        }
        const auto chave = Chave_Custo(base, *item_local, *local, origem);
        // The second argument says whether the product's location row is new. Costs written
        // earlier in this run are known through the notes Linha_Gravada makes below, which
        // therefore must use the same query and the same key values.
        if (Linha_Existe(base, base.Produto.Itens_Locais_Novos.contains(*item_local), kCustoDoProdutoExiste, chave, Gravacoes_Anotadas::Sim))
            continue;
        cds.insere();
        cds.define(QStringLiteral("HCL_CODIGO_ITEM"), base.Produto.Item_Destino);
        cds.define(QStringLiteral("HCL_CODIGO_ITEMEMPRESA"), base.Produto.Item_Empresa_Destino);
        cds.define(QStringLiteral("HCL_CODIGO_ITEMLOCAL"), *item_local);
        // NULL even when the origin row names a grid: the cost is stored here under the product
        // only, and the grid pass stores it under the grid.
        cds.define(QStringLiteral("HCL_CODIGO_GRADEPRECO"), db::Valor());
        Grava_Custo(base, *local, usuario, origem);
        Linha_Gravada(base, kCustoDoProdutoExiste, chave);
    }
}

void Inclui_Historico_Custo_Grade(Base_Unificacao& base) {
    auto& origem = base.CDS_ORIGEM4;
    // Opened directly, not through Abre_Origem, as these rows belong to no single product.
    origem.abre(kCustosDasGrades, {base.contexto.Codigo_Estab_Origem});
    if (origem.vazio()) return;

    auto& cds = base.CDS_PRECOCUSTO;
    // rows and grids created here carry the stamp of the product the loop left current
    const Carimbo_Produto carimbo = Carimbo_Do_Produto(base);
    for (origem.primeiro(); !origem.fim(); origem.proximo()) {
        const QString codigo_local = origem.campo(QStringLiteral("LAR_CODIGO")).texto();
        const QString descricao_grade = origem.campo(QStringLiteral("GPR_DESCRICAO")).texto();
        const std::optional<std::int32_t> local = Localiza_Local(base, codigo_local);
        if (!local) {
            // the product step creates the locations it needs; a grid row may name one no product brought
            base.Registra_Log(QStringLiteral("Custo da grade %1: local de armazenamento %2 não existe no "
                                             "estabelecimento %3; linha ignorada")
                                  .arg(descricao_grade, codigo_local)
                                  .arg(base.contexto.Codigo_Estab_Destino));
            continue;
        }
        // Done after the location test, so a row that is left out creates no grid.
        const std::int32_t grade = Localiza_Grade_Preco(
            base, descricao_grade, origem.campo(QStringLiteral("GPR_ALTERA_PRECO_NFENTRADA")), carimbo);
        // The grid may have existed before, hence false. This pass notes no writes, so a second
        // cost of the same day is found only because Grava_Custo has already applied the first.
        if (Linha_Existe(base, false, kCustoDaGradeExiste, Chave_Custo(base, grade, *local, origem))) continue;
        cds.insere();
        // The three product columns are set to NULL and the grid is the owner, the reverse of the
        // product pass.
        cds.define(QStringLiteral("HCL_CODIGO_ITEM"), db::Valor());
        cds.define(QStringLiteral("HCL_CODIGO_ITEMEMPRESA"), db::Valor());
        cds.define(QStringLiteral("HCL_CODIGO_ITEMLOCAL"), db::Valor());
        cds.define(QStringLiteral("HCL_CODIGO_GRADEPRECO"), grade);
        Grava_Custo(base, *local, carimbo.usuario, origem);
    }
}

}  // namespace unificacao
