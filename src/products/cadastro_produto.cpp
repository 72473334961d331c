/*
 * Creates the destination master record for the product on the current row of CDS_ORIGEM1. Keys
 * differ between the databases, so group, subgroup, brand and fiscal classification are matched by
 * description or code, and a row is created when none is found. These lookups commit what they
 * create, before the item itself is staged in CDS_ITEM. Once the item is applied, its key and a
 * new-item flag are left in base.Produto and its code is noted for the steps that follow.
 */
#include "products/cadastro_produto.h"

#include "base/carimbo.h"
#include "db/chaves.h"
#include "products/numeracao.h"
#include "tabelas/produtos.h"
#include "util/texto.h"

#include <optional>

namespace unificacao {
namespace {

// Columns of the origin product carried unchanged into the new master record (NULL stays NULL).
// The columns that name another item (ITE_SITE_SKU_PK_ITEM_PAI, ITE_IMOBILIZADO_BEM_PRINCIPAL)
// are left empty here and set after the product loop; the cost establishment is translated.
const char* const kColunasCopiadasProduto[97] = {
    "ITE_DESCRICAO", "ITE_REFERENCIA", "ITE_CLASSIFICA_LISTA", "ITE_PESO_LIQUIDO", "ITE_PESO_BRUTO", "ITE_EMBALAGEM",
    "ITE_ISENTO_PISCOFINS", "ITE_DT_INCLUSAO", "ITE_HR_INCLUSAO", "ITE_ORIGEM_MERCADORIA",
    "ITE_SOLICITAR_NRSERIE_NFENTRADA", "ITE_SOLICITAR_NRSERIE_NFSAIDA", "ITE_PERC_MVA_ST", "ITE_PERC_MVA_ST_EXTERNO",
    "ITE_UTILIZA_LOTE", "ITE_DISPONIVEL_NO_SITE", "ITE_ENVIAR_LOTE_NFE", "ITE_CODIGO_GENERO_ITEM", "ITE_TIPO_MIX",
    "ITE_UNIDADES_NA_EMBALAGEM", "ITE_PERMITIDO_FILHO_COMPOSICAO", "ITE_ENVIA_PARA_BALANCA", "ITE_TIPO_ITEM_BALANCA",
    "ITE_SOLICITA_IDENTIFICACAO_MIX", "ITE_PERMITE_APARELHAMENTO_VENDA", "ITE_PERC_APARELHAMENTO_VENDA",
    "ITE_CONVERSOR", "ITE_CONVERSOR_UNIDADE", "ITE_IMOBILIZADO_TIPO_ITEM",
    "ITE_IMOBILIZADO_NR_PARCELAS", "ITE_DESCRICAO_COMPLEMENTAR", "ITE_CIAP_APROPRIA_CREDITO_ICMS", "ITE_IMOBILIZADO",
    "ITE_IMOBILIZADO_TIPODEPRECIACAO", "ITE_IMOBILIZADO_NOVO_USADO", "ITE_IMOBILIZADO_DEPRECIA",
    "ITE_IMOBILIZADO_PERCENTUALANUAL", "ITE_IMOBILIZADO_VIDAUTIL_EMDIAS", "ITE_DIMENSOES_LARGURA",
    "ITE_DIMENSOES_ALTURA", "ITE_DIMENSOES_COMPRIMENTO", "ITE_IDENTIFICACAO_UNIVERSAL", "ITE_MENSAGEM_VENDA",
    "ITE_TIPO_PRODUTO", "ITE_INDICADORREF_CALCULO_ICMSST", "ITE_SIMILAR_MERCADO_INTERNO",
    "ITE_SIMILAR_MERCINT_NRLAUDO", "ITE_CODIGO_ANTERIOR", "ITE_COMBUSTIVEL_LUBRIFICANTE",
    "ITE_CODIGO_ITEM_TABELA_SIMP_ANP", "ITE_NR_REGISTRO_CODIF", "ITE_VLR_ALIQUOTA_CIDE",
    "ITE_ORIGEM_MERCADORIA_ANTIGO", "ITE_QTDE_DIAS_PR_DIARIO_LOCACAO", "ITE_COBRA_DOM_FER_LOCACAO",
    "ITE_ANTECIPACAO_ICMS_ENTRADA", "ITE_RELESTOQUE_NR_MAXPARCELAS", "ITE_RELESTOQUE_PERC_MAXDESCONTO",
    "ITE_CODIGO_SISTEMA_FATURAMENTO", "ITE_SOLICITA_CODIGOBARRAS_LOTE", "ITE_VERSAO_ID", "ITE_VERSAO_SVN",
    "ITE_REGISTRA_ANALISE", "ITE_EMBALAGEM_PRODUCAO", "ITE_CODIGO_ST_CEST", "ITE_CODIGO_CEST",
    "ITE_LIBERADO_DISPOSITIVEL_MOVEL", "ITE_SITE_NOME_PRODUTO", "ITE_SITE_DESCRICAO_PRODUTO",
    "ITE_SITE_MODELO_PRODUTO", "ITE_SITE_PRAZO_ADIC_ENTREGA", "ITE_SITE_QTDE_MAXIMA_POR_VENDA",
    "ITE_SITE_TIPO_PRODUTO", "ITE_SITE_PRESENTE", "ITE_SITE_PERSONALIZACAO_EXTRA", "ITE_SITE_PERSONALIZACAO_LABEL",
    "ITE_SITE_YOUTUBECODE", "ITE_EMBALADO_LARGURA", "ITE_EMBALADO_ALTURA", "ITE_EMBALADO_COMPRIMENTO",
    "ITE_SITE_ATIVO", "ITE_SITE_SKU_TIPO", "ITE_SITE_SKU_VALOR", "ITE_SITE_SKU_UTILIZA",
    "ITE_ESPECIFICACAO_TEC_COMPRAS", "ITE_UTILIZA_CUSTO_LOTE_PRODUCAO", "ITE_ETIQUETA_INF_NUTRICIONAL",
    "ITE_QTDE_DIAS_FATURA_LOCACAO", "ITE_TIPOCALCULOCONSUMO", "ITE_VALIDADE_LOTE",
    "ITE_TRIB_DIFER_COMPRA_VENDA", "ITE_NUMERODIASBALANCA", "ITE_GERA_LMC", "ITE_PRODUTO_PRIMARIO",
    "ITE_DESCRICAO_ABREVIADA", "ITE_CALCULA_MEDIDAS_S_ORC", "ITE_PANIFICACAO_INCENTIVO_ICMS",

};
// Converted once at start-up, since the list is walked again for every product.
const std::vector<QString> kNomesCopiadosProduto = util::Textos(kColunasCopiadasProduto);

// Groups and subgroups have a numbered code besides their primary key, and these maxima serve that
// code. For brands the maximum is taken over the primary key itself.
const QString kUltimoGrupo = QStringLiteral("SELECT MAX(GPR_CODIGO) AS ULTIMO FROM SCA_GRUPOPRODUTOS");
const QString kUltimoSubGrupo = QStringLiteral("SELECT MAX(SGR_CODIGO) AS ULTIMO FROM SCA_SUBGRUPO");
const QString kUltimaMarca = QStringLiteral("SELECT MAX(MAR_PK_MARCA) AS ULTIMO FROM SCA_MARCA");
const QString kClassificacaoDestino = QStringLiteral(
    "SELECT CLF_PK_CLFISCAL FROM SCA_CLFISCAL WHERE CLF_CLASSIFICACAO = ? AND CLF_VERSAO = 1 "
    "ORDER BY CLF_PK_CLFISCAL + 0");  // sorts the few rows found instead of walking the key index
// Runs on the origin and turns a key into its classification code, the form in which the value can
// be looked up in the destination.
const QString kClassificacaoOrigem =
    QStringLiteral("SELECT CLF_CLASSIFICACAO FROM SCA_CLFISCAL WHERE CLF_PK_CLFISCAL = ? AND CLF_VERSAO = 1");
// Used for a product whose classification is blank, because ITE_CODIGO_CLASSIFICACAO_FISCAL is
// defined for every new item.
const QString kClassificacaoPadrao = QStringLiteral("99999999");

// A value for a column the destination declares 16-bit: beyond that range the product fails
// with the table named, instead of a value the column cannot hold.
void Confere_16_Bits(const db::ConjuntoMemoria& conjunto, const QString& tabela, const QString& coluna,
                     std::int64_t valor) {
    const int i = conjunto.indice_coluna(coluna);
    // A column absent from the set, or declared wider than SmallInt, has no limit to enforce here,
    // so the same call works on databases that declare it differently.
    if (i < 0 || conjunto.coluna(i).tipo != db::TipoColuna::SmallInt) return;
    // Both ends are allowed: 32767 passes and 32768 throws.
    if (valor >= -32768 && valor <= 32767) return;
    throw Erro(QStringLiteral("O valor %1 não cabe na coluna %2 da tabela %3, limitada a 32767")
                   .arg(valor)
                   .arg(coluna, tabela));
}

// The pre-2011 classification of the origin product translated into the destination; none when
// the origin has none or its key names no version-1 classification.
std::optional<std::int32_t> Classificacao_Ate_2011(Base_Unificacao& base) {
    const db::Valor chave = base.CDS_ORIGEM1.campo(QStringLiteral("ITE_CODIGO_TIPI_ATE_2011"));
    // Blank text counts as no classification, and the optional stays empty so that the caller
    // leaves the column undefined.
    if (util::Apara(chave.texto()).isEmpty()) return std::nullopt;
    base.QR_ORIG.seleciona(kClassificacaoOrigem, {chave});
    const QString codigo = base.QR_ORIG.campo(QStringLiteral("CLF_CLASSIFICACAO")).texto();
    // QR_ORIG is shared through base, so it is released as soon as the code has been read.
    base.QR_ORIG.fecha();
    if (util::Apara(codigo).isEmpty()) return std::nullopt;
    // It is the code that crosses over, not the key. This call may insert and commit a
    // classification in the destination.
    return Localiza_Classificacao_Fiscal(base, codigo);
}

// An optional column of the master record (see SCA_ITEM) that the origin or the destination lacks
// is not copied.
bool Ausente_De_Um_Lado(const db::Cursor& origem, const db::ConjuntoInclusao& destino, const QString& coluna) {
    // A column found on both sides is copied, optional or not.
    if (origem.indice_coluna(coluna) >= 0 && destino.indice_coluna(coluna) >= 0) return false;
    const db::ColunaFixa* fixa = tabelas::SCA_ITEM.coluna(coluna.toStdString());
    // Only a column declared optional may be dropped. For any other the answer is false, so the
    // loop still attempts the copy and does not pass over the gap in silence.
    return fixa && fixa->opcional;
}

}  // namespace

// References are resolved before the item is staged. A lookup that creates a row commits the
// destination, so a group or brand made for this product remains even if the item fails later.
// Expects CDS_ORIGEM1 to be on the product's row, with the joined group, subgroup, brand and
// classification columns.
void Inclui_Cadastro_Produto(Base_Unificacao& base) {
    const db::Cursor& origem = base.CDS_ORIGEM1;
    auto campo = [&](const QString& coluna) { return origem.campo(coluna); };

    base.Atualiza_Contador(Contador::Produtos);
    // Looked up without a null test, unlike subgroup and brand, because every new item is given a
    // group.
    const std::int32_t grupo = Localiza_Grupo(base, util::Apara(campo(QStringLiteral("GPR_DESCRICAO")).texto()));
    // a product without subgroup or brand in the origin comes without it: no lookup row is made up
    std::optional<std::int32_t> subgrupo, marca;
    // The joined key tells whether the origin has a subgroup; testing the description would
    // confuse a subgroup with an empty description with none at all.
    if (!campo(QStringLiteral("SGR_PK_SUBGRUPO")).e_nulo())
        subgrupo = Localiza_SubGrupo(base, util::Apara(campo(QStringLiteral("SGR_DESCRICAO")).texto()));
    if (!campo(QStringLiteral("MAR_PK_MARCA")).e_nulo())
        marca = Localiza_Marca(base, campo(QStringLiteral("MAR_DESCRICAO")).texto());
    std::optional<std::int32_t> grade;
    // Only a positive key means the product has a price grid; otherwise grade stays empty and the
    // column is not defined.
    if (campo(QStringLiteral("ITE_CODIGO_GRADEPRECO")).inteiro64() > 0) {
        // the grid carries the inclusion of the product being created, which is not staged yet
        const Carimbo_Produto carimbo{db::Valor(0), campo(QStringLiteral("ITE_DT_INCLUSAO")),
                                      campo(QStringLiteral("ITE_HR_INCLUSAO"))};
        grade = Localiza_Grade_Preco(base, campo(QStringLiteral("GPR_DESCRICAO_GRADE")).texto(),
                                     campo(QStringLiteral("GPR_ALTERA_PRECO_NFENTRADA")), carimbo);
    }
    // The code is generated here but noted only at the end, by Anota_Codigo_Produto, once the item
    // has been applied under its key.
    const QString codigo = Gera_Codigo_Produto(base);
    QString classificacao = campo(QStringLiteral("CLF_CLASSIFICACAO")).texto();
    if (util::Apara(classificacao).isEmpty()) classificacao = kClassificacaoPadrao;
    const std::int32_t classificacao_fiscal = Localiza_Classificacao_Fiscal(base, classificacao);
    const std::optional<std::int32_t> tipi = Classificacao_Ate_2011(base);

    auto& cds = base.CDS_ITEM;
    cds.insere();
    // Item keys come from Chaves_Bloco, while the lookup tables below ask the generator directly
    // for each new row.
    const std::int32_t chave = base.Chaves_Bloco.proxima(QStringLiteral("GEN_ITE_PK_ITEM"));
    // The lookups return 32-bit keys, but the item may hold them in 16-bit columns. Testing before
    // define gives an error that names the column and the value.
    if (subgrupo) Confere_16_Bits(cds, QStringLiteral("SCA_ITEM"), QStringLiteral("ITE_CODIGO_SUBGRUPO"), *subgrupo);
    if (marca) Confere_16_Bits(cds, QStringLiteral("SCA_ITEM"), QStringLiteral("ITE_CODIGO_MARCA"), *marca);
    cds.define(QStringLiteral("ITE_PK_ITEM"), chave);
    cds.define(QStringLiteral("ITE_CODIGO_EMPRESA_MASTER"), base.contexto.Codigo_Empresa_Destino);
    cds.define(QStringLiteral("ITE_CODIGO_ALTERNATIVO"), codigo);
    cds.define(QStringLiteral("ITE_CODIGO_GRUPO"), grupo);
    // An empty optional leaves the column undefined, with no zero or placeholder key written.
    if (subgrupo) cds.define(QStringLiteral("ITE_CODIGO_SUBGRUPO"), *subgrupo);
    if (marca) cds.define(QStringLiteral("ITE_CODIGO_MARCA"), *marca);
    cds.define(QStringLiteral("ITE_CODIGO_CLASSIFICACAO_FISCAL"), classificacao_fiscal);
    if (tipi) cds.define(QStringLiteral("ITE_CODIGO_TIPI_ATE_2011"), *tipi);
    if (grade) cds.define(QStringLiteral("ITE_CODIGO_GRADEPRECO"), *grade);
    cds.define(QStringLiteral("ITE_CODIGO_PAIS"), 1);
    cds.define(QStringLiteral("ITE_CODIGO_USUARIO_INC"), 0);
    // None of the columns defined above is in this list, so the origin's values cannot overwrite
    // the destination's keys. A column added to the list must keep to that.
    for (const QString& nome : kNomesCopiadosProduto) {
        if (Ausente_De_Um_Lado(origem, cds, nome)) continue;
        cds.define(nome, origem.campo(nome));
    }
    // the establishment whose cost the product follows: the origin establishment is this one here;
    // any other origin establishment means nothing in the destination
    if (campo(QStringLiteral("ITE_CODIGO_EMPRESA_PRECO_CUSTO")).inteiro64() == base.contexto.Codigo_Estab_Origem &&
        !campo(QStringLiteral("ITE_CODIGO_EMPRESA_PRECO_CUSTO")).e_nulo())
        cds.define(QStringLiteral("ITE_CODIGO_EMPRESA_PRECO_CUSTO"), base.contexto.Codigo_Estab_Destino);
    // 1899-12-30 is day zero of Delphi dates, so a stored zero counts as no date: 1899-12-31 would
    // be copied, 1899-12-30 is not.
    const db::Valor validade = campo(QStringLiteral("ITE_SIMILAR_MERCINT_DTVAL"));
    if (!validade.e_nulo() && validade.data() > QDate(1899, 12, 30))
        cds.define(QStringLiteral("ITE_SIMILAR_MERCINT_DTVAL"), validade);
    cds.grava();
    cds.aplica();
    // Set only after the item has been applied, so a failure above does not leave base.Produto
    // naming an item that was not written.
    base.Produto.Item_Destino = chave;
    base.Produto.Item_Novo = true;
    Anota_Codigo_Produto(base, chave, codigo);
}

// Returns the primary key of the group with this description, creating the group when none
// matches. A new group takes two numbers: GPR_CODIGO follows the highest code in use, and the key
// comes from a generator. Callers must store the key, not the code.
std::int32_t Localiza_Grupo(Base_Unificacao& base, const QString& descricao) {
    auto& tbl = base.TBL_GRUPO;
    if (tbl.localiza(QStringLiteral("GPR_DESCRICAO"), {descricao}))
        return tbl.campo(QStringLiteral("GPR_PK_GRUPOPRODUTO")).inteiro();

    const std::int32_t codigo = db::Proximo_Codigo(base.QR_DEST, kUltimoGrupo);
    // Checked before the generator is asked and before a row is staged, so an exhausted code range
    // leaves nothing behind.
    Confere_16_Bits(tbl, QStringLiteral("SCA_GRUPOPRODUTOS"), QStringLiteral("GPR_CODIGO"), codigo);
    const std::int32_t chave = db::Proximo_Valor_Gerador(base.QR_PROXIMO, QStringLiteral("GEN_GPR_PK_GRUPOPRODUTOS"));
    const Carimbo_Inclusao carimbo = Carimbo_Agora();
    tbl.insere();
    tbl.define(QStringLiteral("GPR_PK_GRUPOPRODUTO"), chave);
    tbl.define(QStringLiteral("GPR_CODIGO"), codigo);
    tbl.define(QStringLiteral("GPR_DESCRICAO"), descricao);
    // The origin group contributes only its description; these columns get the same fixed values
    // for every group created here.
    tbl.define(QStringLiteral("GPR_CLASSIFICA_LISTA"), 0);
    tbl.define(QStringLiteral("GPR_TIPO"), QStringLiteral("RE"));
    tbl.define(QStringLiteral("GPR_CLASSIFICACAO"), QStringLiteral("O"));
    tbl.define(QStringLiteral("GPR_TIPO_ITEM_GRUPO"), 0);
    Define_Inclusao(tbl, "GPR", carimbo);
    tbl.define(QStringLiteral("GPR_EXIBE_SINTEGRA_INVENTARIO"), QStringLiteral("S"));
    tbl.define(QStringLiteral("GPR_LOCACAO"), QStringLiteral("N"));
    tbl.grava();
    // Commits the destination's open transaction, not just this row, so anything pending there at
    // the time of the call becomes permanent too.
    base.DB_DESTINO.commit_retaining();
    return chave;
}

// Works as Localiza_Grupo does, with code and key obtained separately, and returns the key.
// Callers pass the description already trimmed, and that same text is stored, so the next product
// with the subgroup finds the row.
std::int32_t Localiza_SubGrupo(Base_Unificacao& base, const QString& descricao) {
    auto& tbl = base.TBL_SUBGRUPO;
    if (tbl.localiza(QStringLiteral("SGR_DESCRICAO"), {descricao}))
        return tbl.campo(QStringLiteral("SGR_PK_SUBGRUPO")).inteiro();

    const std::int32_t codigo = db::Proximo_Codigo(base.QR_DEST, kUltimoSubGrupo);
    Confere_16_Bits(tbl, QStringLiteral("SCA_SUBGRUPO"), QStringLiteral("SGR_CODIGO"), codigo);
    const std::int32_t chave = db::Proximo_Valor_Gerador(base.QR_PROXIMO, QStringLiteral("GEN_SGR_PK_SUBGRUPO"));
    // The key is checked as well as the code: the generator runs independently of the highest
    // code, so one can pass 32767 while the other is still low.
    Confere_16_Bits(tbl, QStringLiteral("SCA_SUBGRUPO"), QStringLiteral("SGR_PK_SUBGRUPO"), chave);
    const Carimbo_Inclusao carimbo = Carimbo_Agora();
    tbl.insere();
    tbl.define(QStringLiteral("SGR_PK_SUBGRUPO"), chave);
    tbl.define(QStringLiteral("SGR_CODIGO"), codigo);
    tbl.define(QStringLiteral("SGR_DESCRICAO"), descricao);
    Define_Inclusao(tbl, "SGR", carimbo);
    tbl.grava();
    base.DB_DESTINO.commit_retaining();
    return chave;
}

// Finds a brand by description or creates it. There is no separate code or generator here: the key
// itself is the next number after the highest MAR_PK_MARCA, which is why one range check covers
// it.
std::int32_t Localiza_Marca(Base_Unificacao& base, const QString& descricao) {
    auto& tbl = base.TBL_MARCA;
    if (tbl.localiza(QStringLiteral("MAR_DESCRICAO"), {descricao}))
        return tbl.campo(QStringLiteral("MAR_PK_MARCA")).inteiro();

    const std::int32_t chave = db::Proximo_Codigo(base.QR_DEST, kUltimaMarca);
    Confere_16_Bits(tbl, QStringLiteral("SCA_MARCA"), QStringLiteral("MAR_PK_MARCA"), chave);
    const Carimbo_Inclusao carimbo = Carimbo_Agora();
    tbl.insere();
    tbl.define(QStringLiteral("MAR_PK_MARCA"), chave);
    tbl.define(QStringLiteral("MAR_DESCRICAO"), descricao);
    Define_Inclusao(tbl, "MAR", carimbo);
    tbl.grava();
    // Once committed, the brand counts in the next maximum, so the following new brand gets a
    // different key.
    base.DB_DESTINO.commit_retaining();
    return chave;
}

// Maps a classification code to its version-1 key in the destination, creating the row when there
// is none. The search goes through base.Respostas with a query, not through localiza on the table
// as in the other lookups; TBL_CLFISCAL serves only for the insert.
std::int32_t Localiza_Classificacao_Fiscal(Base_Unificacao& base, const QString& classificacao) {
    // the lowest key found holds for the rest of the run
    const db::Valor existente =
        base.Respostas.primeiro(base.QR_DEST, kClassificacaoDestino, {classificacao}, QStringLiteral("CLF_PK_CLFISCAL"));
    // A null key is the sign that no version-1 row has this code.
    if (!existente.e_nulo()) return existente.inteiro();

    auto& tbl = base.TBL_CLFISCAL;
    const std::int32_t chave = db::Proximo_Valor_Gerador(base.QR_PROXIMO, QStringLiteral("GEN_CLF_PK_CLFISCAL"));
    const Carimbo_Inclusao carimbo = Carimbo_Agora();
    tbl.insere();
    tbl.define(QStringLiteral("CLF_PK_CLFISCAL"), chave);
    tbl.define(QStringLiteral("CLF_CLASSIFICACAO"), classificacao);
    Define_Inclusao(tbl, "CLF", carimbo);
    // The destination gets a made-up description from code and key: "99999999" with key 57 becomes
    // "99999999 - 57".
    tbl.define(QStringLiteral("CLF_DESCRICAO"), classificacao + QStringLiteral(" - ") + QString::number(chave));
    tbl.define(QStringLiteral("CLF_ATIVO"), QStringLiteral("S"));
    // Must stay 1: kClassificacaoDestino filters on that version, and a row stored with another
    // would not be found by later searches.
    tbl.define(QStringLiteral("CLF_VERSAO"), 1);
    tbl.define(QStringLiteral("CLF_SOLICITA_DADOS_VEICULO"), QStringLiteral("N"));
    tbl.define(QStringLiteral("CLF_GERA_REGISTRO_1400"), QStringLiteral("N"));
    tbl.grava();
    base.DB_DESTINO.commit_retaining();
    return chave;
}

}  // namespace unificacao
