/*
 * Gives the current product its storage locations and its barcode in the destination, adding what
 * is missing and leaving existing rows as they are. For each origin location it finds or creates
 * the location itself, then the product's row in it, and records the keys in base.Produto, where
 * the cost step looks them up. The item and per-establishment keys of the destination must already
 * be set, since the new rows point to them.
 */
#include "products/locais_barras.h"

#include "db/chaves.h"
#include "products/leituras_origem.h"
#include "util/texto.h"

namespace unificacao {
namespace {

const QString kColunasLocais = QStringLiteral(
    "SELECT SCA_ITEMLOCALEMPRESA.*, SCA_LOCALARMAZENAMENTO.* FROM SCA_ITEMLOCALEMPRESA "
    "INNER JOIN SCA_LOCALARMAZENAMENTO ON ILE_CODIGO_LOCALARMAZENAMENTO = LAR_PK_LOCALARMAZENAMENTO ");
}  // namespace

// The batch text reads the items' rows of all establishments; the restriction to the origin one
// lies in the joined table, whose final true leaves out rows without a match. The establishment
// parameter therefore belongs to the join, and Abre_Origem looks for question marks there too.
const Consulta_Origem kLocaisOrigem{
    kColunasLocais +
        QStringLiteral("WHERE ILE_CODIGO_ITEM = ? AND LAR_CODIGO_EMPRESA = ? ORDER BY ILE_PK_ITEMLOCALEMPRESA + 0"),
    QStringLiteral("SELECT SCA_ITEMLOCALEMPRESA.* FROM SCA_ITEMLOCALEMPRESA WHERE ILE_CODIGO_ITEM IN (%1) "
                   "ORDER BY ILE_CODIGO_ITEM + 0, ILE_PK_ITEMLOCALEMPRESA"),
    QStringLiteral("ILE_CODIGO_ITEM"),
    false,
    {{QStringLiteral("SELECT * FROM SCA_LOCALARMAZENAMENTO WHERE LAR_CODIGO_EMPRESA = ?"),
      QStringLiteral("LAR_PK_LOCALARMAZENAMENTO"), QStringLiteral("ILE_CODIGO_LOCALARMAZENAMENTO"), true}}};

namespace {
const QString kItemLocalDestino = QStringLiteral(
    "SELECT * FROM SCA_ITEMLOCALEMPRESA WHERE ILE_CODIGO_ITEMEMPRESA = ? AND ILE_CODIGO_LOCALARMAZENAMENTO = ?");
const QString kCodigoBarrasDestino =
    QStringLiteral("SELECT * FROM SCA_CODIGOBARRAS WHERE CBA_CODIGO_ITEM = ? AND CBA_CODIGO = ?");

// Columns of a new destination location that carry the origin location's values.
const char* const kColunasDoLocal[] = {
    "LAR_CODIGO",
    "LAR_DESCRICAO",
    "LAR_ATIVO",
    "LAR_UTILIZACAO_INTERNA",
    "LAR_SALDO_NEGATIVO_REQUISICAO",
    "LAR_PERMITIDO_NFENTRADA",
    "LAR_PERMITIDO_NFEMITIDA",
    "LAR_PERMITIDO_REQUISICAO",
    "LAR_PERMITIDO_TRANSFERENCIA",
    "LAR_PERMITIDO_PRODUCAO",
    "LAR_PERMITIDO_CUPOMFISCAL",
    "LAR_PRODUTOS_DEFEITUOSOS",
    "LAR_ESTOQUE_DISPONIVEL_VENDA",
};

}  // namespace

// Returns the key of the establishment's location with the origin row's code, creating it when
// missing. `origem` must be on a row that carries the LAR_ columns, as they are copied by name.
std::int32_t Localiza_Local_Armazenamento(Base_Unificacao& base, std::int32_t estabelecimento_destino,
                                          const db::ConjuntoMemoria& origem) {
    auto& tbl = base.TBL_LOCAL;
    const db::Valor codigo = origem.campo(QStringLiteral("LAR_CODIGO"));
    // The establishment is part of the search because the same code may exist in several; a match
    // on the code alone could return another shop's location.
    if (tbl.localiza(QStringLiteral("LAR_CODIGO_EMPRESA;LAR_CODIGO"), {db::Valor(estabelecimento_destino), codigo}))
        return tbl.campo(QStringLiteral("LAR_PK_LOCALARMAZENAMENTO")).inteiro();

    const Carimbo_Produto carimbo = Carimbo_Do_Produto(base);
    const std::int32_t chave = db::Proximo_Valor_Gerador(base.QR_PROXIMO, QStringLiteral("GEN_LAR_PK_LOCALARMAZEN"));
    tbl.insere();
    tbl.define(QStringLiteral("LAR_PK_LOCALARMAZENAMENTO"), chave);
    tbl.define(QStringLiteral("LAR_CODIGO_EMPRESA_MASTER"), base.contexto.Codigo_Empresa_Destino);
    tbl.define(QStringLiteral("LAR_CODIGO_EMPRESA"), estabelecimento_destino);
    // The origin's key, establishment and inclusion stamp are deliberately absent from the list:
    // they are set apart, with destination values.
    for (const char* coluna : kColunasDoLocal) {
        const QString nome = QString::fromLatin1(coluna);
        tbl.define(nome, origem.campo(nome));
    }
    Define_Inclusao(tbl, "LAR", carimbo.usuario, carimbo.data, carimbo.hora);
    tbl.grava();
    return chave;
}

void Inclui_Locais_Produto(Base_Unificacao& base) {
    auto& origem = base.CDS_ORIGEM3;
    auto& cds = base.CDS_ITEMLOCAL;
    auto& produto = base.Produto;
    const std::int32_t estabelecimento = base.contexto.Codigo_Estab_Destino;
    Abre_Origem(base, origem, kLocaisOrigem, produto.Item_Origem,
                {db::Valor(produto.Item_Origem), db::Valor(base.contexto.Codigo_Estab_Origem)});

    for (origem.primeiro(); !origem.fim(); origem.proximo()) {
        // Local_Destino and Item_Local_Destino follow the loop, so afterwards they hold the last
        // location; the complete set is in Itens_Locais.
        produto.Local_Destino = Localiza_Local_Armazenamento(base, estabelecimento, origem);

        cds.fecha();
        // The dataset is closed first and opened again for this pair of per-establishment row and
        // location, so the test below sees at most what belongs to it.
        cds.substitui_consulta(kItemLocalDestino,
                               {db::Valor(produto.Item_Empresa_Destino), db::Valor(produto.Local_Destino)});
        // a per-establishment row this unit created has only the locations the unit wrote
        if (produto.Item_Empresa_Novo && !produto.Itens_Locais.contains(produto.Local_Destino))
            cds.abre_sem_linhas();
        else
            cds.abre();
        // The product is already in this location: its key is recorded and the row is left
        // untouched. This also covers two origin locations that resolve to one, such as codes A1
        // and a1: the first writes the row and the map entry, so the second opens the query and
        // finds it.
        if (!cds.vazio()) {
            cds.primeiro();
            produto.Item_Local_Destino = cds.campo(QStringLiteral("ILE_PK_ITEMLOCALEMPRESA")).inteiro();
            produto.Itens_Locais[produto.Local_Destino] = produto.Item_Local_Destino;
            continue;
        }

        const Carimbo_Produto carimbo = Carimbo_Do_Produto(base);
        const std::int32_t chave = base.Chaves_Bloco.proxima(QStringLiteral("GEN_ILE_PK_ITEMLOCALEMPRESA"));
        cds.insere();
        cds.define(QStringLiteral("ILE_PK_ITEMLOCALEMPRESA"), chave);
        cds.define(QStringLiteral("ILE_CODIGO_ITEMEMPRESA"), produto.Item_Empresa_Destino);
        cds.define(QStringLiteral("ILE_CODIGO_LOCALARMAZENAMENTO"), produto.Local_Destino);
        cds.define(QStringLiteral("ILE_CODIGO_ITEM"), produto.Item_Destino);
        // The one descriptive value taken from the origin row; the remaining columns set here are
        // destination keys and the stamp.
        cds.define(QStringLiteral("ILE_LOCALIZACAO_INTERNA"), origem.campo(QStringLiteral("ILE_LOCALIZACAO_INTERNA")));
        cds.define(QStringLiteral("ILE_CODIGO_USUARIO_INC"), carimbo.usuario);
        cds.define(QStringLiteral("ILE_DT_INCLUSAO"), carimbo.data);
        cds.define(QStringLiteral("ILE_HR_INCLUSAO"), carimbo.hora);
        cds.grava();
        cds.aplica();
        produto.Item_Local_Destino = chave;
        produto.Itens_Locais[produto.Local_Destino] = chave;
        // Holds just the rows created here, not those found above. The cost step uses it to tell a
        // location row without earlier costs from one that may have them, so adding a found key
        // would upset its duplicate test.
        produto.Itens_Locais_Novos.insert(chave);
    }
}

// Adds the product's barcode unless the destination item already has it. The search covers this
// item alone, so the same code on another item does not stop the insert.
void Inclui_Codigo_Barras_Produto(Base_Unificacao& base) {
    // searched and stored trimmed: a code read with a trailing blank is the same code
    const QString codigo = util::Apara(base.Produto.Codigo_Barras_Origem);
    // A code made up of blanks alone counts as none and writes nothing.
    if (codigo.isEmpty()) return;
    auto& cds = base.CDS_CODIGOBARRA;
    cds.fecha();
    cds.substitui_consulta(kCodigoBarrasDestino, {db::Valor(base.Produto.Item_Destino), db::Valor(codigo)});
    // a master record this unit created has no barcode yet (a product brings one)
    if (base.Produto.Item_Novo)
        cds.abre_sem_linhas();
    else
        cds.abre();
    if (!cds.vazio()) return;

    const Carimbo_Produto carimbo = Carimbo_Do_Produto(base);
    cds.insere();
    cds.define(QStringLiteral("CBA_CODIGO_EMPRESA_MASTER"), base.contexto.Codigo_Empresa_Destino);
    cds.define(QStringLiteral("CBA_CODIGO"), codigo);
    cds.define(QStringLiteral("CBA_CODIGO_ITEM"), base.Produto.Item_Destino);
    cds.define(QStringLiteral("CBA_ALTERADO"), QStringLiteral("S"));
    cds.define(QStringLiteral("CBA_EMBALAGEM_COMERCIAL"), QStringLiteral("N"));
    cds.define(QStringLiteral("CBA_CODIGO_VALIDO"), QStringLiteral("S"));
    // The user is stored as 0 here, whereas the location rows carry the stamp's user.
    cds.define(QStringLiteral("CBA_CODIGO_USUARIO_INC"), 0);
    cds.define(QStringLiteral("CBA_DT_INCLUSAO"), carimbo.data);
    cds.define(QStringLiteral("CBA_HR_INCLUSAO"), carimbo.hora);
    cds.grava();
    cds.aplica();
    // Keeps the codes held in memory in step with the row just written, in the same trimmed form.
    base.Barras_Do_Destino.acrescenta(codigo);
    cds.reinicia_se_cheio();
}

}  // namespace unificacao
