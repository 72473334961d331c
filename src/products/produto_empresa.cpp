/*
 * Writes the destination SCA_ITEMEMPRESA row that ties a product to the destination establishment,
 * translating what the origin expresses in its own keys. Prepara_Modelo_Produto_Empresa runs
 * first, outside a record unit, and leaves in base.Modelo_Estab the accounting columns that new
 * rows borrow. Inclui_Produto_Empresa then works on the current row of CDS_ORIGEM2: it picks the
 * template, finds or creates the agreement, unit and cost centres, and inserts the row unless the
 * establishment already has one. The helpers share the query objects of `base`, above all QR_DEST,
 * so each result must be read before the next helper is called. Template values win over the
 * origin's, and a null in the template falls back to the origin.
 */
#include "products/produto_empresa.h"

#include "db/chaves.h"
#include "util/texto.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace unificacao {
namespace {

// Templates of the accounting columns: a row of the same product in its company, else the row
// chosen for the destination establishment (Prepara_Modelo_Produto_Empresa). Another company's
// row would bring its accounting events.
const QString kColunasDeModelo = QStringLiteral(
    "SELECT IEM_CODIGO_EVENTO_ANALITICO_REC, IEM_CODIGO_EVENTO_ANALITICO_EST, IEM_CODIGO_EVENTO_ANALITICO_CMV, "
    "IEM_EVENTO_DEPRECIACAOACUMULADA, IEM_EVENTO_APLICACAO_DIRETA, IEM_CODIGO_APLICACAO, IEM_CODIGO_DEPARTAMENTO "
    "FROM SCA_ITEMEMPRESA WHERE ");
// Le_Modelo takes the first row, so the ordering makes the lowest key win when the product has
// rows in several establishments of the company. The "+ 0" keeps the numeric order but stops
// Firebird from walking the key's index to obtain it.
const QString kModeloDoProduto =
    kColunasDeModelo +
    QStringLiteral("IEM_CODIGO_ITEM = ? AND IEM_CODIGO_EMPRESA_MASTER = ? ORDER BY IEM_PK_ITEMEMPRESA + 0");
const QString kModeloPelaChave = kColunasDeModelo + QStringLiteral("IEM_PK_ITEMEMPRESA = ?");
// An increment of 0 reads the generator without advancing it, so looking at the limit uses up no
// key.
const QString kUltimaChave =
    QStringLiteral("SELECT GEN_ID(GEN_IEM_PK_ITEMEMPRESA, 0) AS ULTIMA FROM RDB$DATABASE");

// One row per destination establishment the merge has written into: the template chosen for it
// (NULL: none) and the highest per-establishment key the destination had drawn when it was
// chosen; the rows of the establishment above it may have been written by the merge.
const QString kTabelaModelo = QString::fromLatin1(kModeloEstabelecimento);
// Firebird stores unquoted identifiers in upper case in RDB$RELATIONS, so kModeloEstabelecimento
// has to stay in upper case for this comparison to find the table.
const QString kTabelaModeloExiste =
    QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '") + kTabelaModelo + QStringLiteral("'");
// The primary key allows one choice per establishment. UME_ITEMEMPRESA accepts NULL because
// "chosen, and there is none" has to be recorded too.
const QString kCriaTabelaModelo = QStringLiteral("CREATE TABLE ") + kTabelaModelo +
                                  QStringLiteral(
                                      " (UME_EMPRESA_DESTINO INTEGER NOT NULL, UME_ITEMEMPRESA INTEGER, "
                                      "UME_CHAVE_LIMITE INTEGER NOT NULL, CONSTRAINT PK_") +
                                  kTabelaModelo + QStringLiteral(" PRIMARY KEY (UME_EMPRESA_DESTINO))");
// No row means that no choice was ever made; a row holding NULL means that the choice was made and
// found nothing. Prepara_Modelo_Produto_Empresa treats the two differently.
const QString kModeloRegistrado = QStringLiteral("SELECT UME_ITEMEMPRESA FROM ") + kTabelaModelo +
                                  QStringLiteral(" WHERE UME_EMPRESA_DESTINO = ?");
const QString kRegistraModelo = QStringLiteral("INSERT INTO ") + kTabelaModelo +
                                QStringLiteral(" (UME_EMPRESA_DESTINO, UME_ITEMEMPRESA, UME_CHAVE_LIMITE) VALUES (?, ?, ?)");
// UME_CHAVE_LIMITE is left as it was: moving it up would let rows written by the merge pass as
// earlier ones.
const QString kTrocaModelo =
    QStringLiteral("UPDATE ") + kTabelaModelo + QStringLiteral(" SET UME_ITEMEMPRESA = ? WHERE UME_EMPRESA_DESTINO = ?");

// The establishment's template is chosen in this order: the lowest-key row of the destination
// establishment, of the destination company, of the whole table, never a row the merge may have
// written (once the table exists).
const QString kNaoGravadaPelaUnificacao =
    QStringLiteral(" NOT EXISTS (SELECT 1 FROM ") + kTabelaModelo +
    QStringLiteral(" WHERE UME_EMPRESA_DESTINO = SCA_ITEMEMPRESA.IEM_CODIGO_EMPRESA "
                   "AND SCA_ITEMEMPRESA.IEM_PK_ITEMEMPRESA > UME_CHAVE_LIMITE)");
const QString kPrimeiroModelo = QStringLiteral("SELECT FIRST 1 IEM_PK_ITEMEMPRESA FROM SCA_ITEMEMPRESA");
// FIRST 1 without an order could return a different row on each run; ordering by the key makes the
// choice repeatable.
const QString kOrdemModelo = QStringLiteral(" ORDER BY IEM_PK_ITEMEMPRESA");
struct Consultas_Modelo {
    QString estabelecimento, empresa, tabela;
};
// With the filter, a row qualifies unless its own establishment is registered and its key is above
// that establishment's limit. With a limit of 500, key 480 qualifies and key 501 does not; rows of
// an establishment that is not registered all qualify. The third query has no WHERE of its own, so
// there the filter opens with WHERE instead of AND.
Consultas_Modelo Monta_Consultas_Modelo(bool exclui_gravadas) {
    const QString e = exclui_gravadas ? QStringLiteral(" AND") + kNaoGravadaPelaUnificacao : QString();
    return {kPrimeiroModelo + QStringLiteral(" WHERE IEM_CODIGO_EMPRESA = ?") + e + kOrdemModelo,
            kPrimeiroModelo + QStringLiteral(" WHERE IEM_CODIGO_EMPRESA_MASTER = ?") + e + kOrdemModelo,
            kPrimeiroModelo + (exclui_gravadas ? QStringLiteral(" WHERE") + kNaoGravadaPelaUnificacao : QString()) +
                kOrdemModelo};
}
// These variants do not name the template table, because Firebird refuses to prepare a statement
// over a table that does not exist.
const Consultas_Modelo kModeloEntreTodas = Monta_Consultas_Modelo(false);
const Consultas_Modelo kModeloEntreAnteriores = Monta_Consultas_Modelo(true);
// Searched by establishment, not by company: a row of the product in a sister establishment does
// not count as already present.
const QString kItemEmpresaDestino =
    QStringLiteral("SELECT * FROM SCA_ITEMEMPRESA WHERE IEM_CODIGO_ITEM = ? AND IEM_CODIGO_EMPRESA = ?");
const QString kUnidadePeloCodigo = QStringLiteral("SELECT UNI_PK_UNIDADE FROM SCA_UNIDADE WHERE UNI_CODIGO = ?");
const QString kUnidadePelaDescricao =
    QStringLiteral("SELECT UNI_PK_UNIDADE FROM SCA_UNIDADE WHERE UNI_DESCRICAO = ?");
// Codes are written with two digits and a leading zero, so the highest one is the same whether
// compared as text or as numbers.
const QString kUltimoConvenio = QStringLiteral("SELECT MAX(CIT_CODIGO) AS ULTIMO FROM SCA_CONVENIOITEM");
// Event keys belong to each database. The code read here is what both sides share, and the next
// query turns it into the destination's key.
const QString kEventoOrigem =
    QStringLiteral("SELECT EAN_CODIGO FROM SCA_EVENTOANALITICO WHERE EAN_PK_EVENTOANALITICO = ?");
const QString kEventoDestino =
    QStringLiteral("SELECT EAN_PK_EVENTOANALITICO FROM SCA_EVENTOANALITICO WHERE EAN_CODIGO = ?");

// Accounting columns the destination template supplies; the origin's number when it has none.
const char* const kColunasDoModelo[] = {
    "IEM_CODIGO_EVENTO_ANALITICO_REC", "IEM_CODIGO_EVENTO_ANALITICO_EST", "IEM_CODIGO_EVENTO_ANALITICO_CMV",
    "IEM_EVENTO_DEPRECIACAOACUMULADA", "IEM_CODIGO_APLICACAO",            "IEM_CODIGO_DEPARTAMENTO",
};

// These columns go across exactly as the origin has them, nulls included.
const char* const kColunasCopiadas[] = {
    "IEM_IMPRIME_TABPRECO",      "IEM_UTILIZA_LOTE",          "IEM_ALTERA_PRECO_NFENTRADA",
    "IEM_ALTERADO",              "IEM_POSSE",                 "IEM_LIBERAR_SALDO_NEGATIVO",
    "IEM_LIBERAR_PARA_VENDA",    "IEM_PERMITE_DESCONTO",      "IEM_ATIVO",
    "IEM_DT_ULTIMA_VENDA",       "IEM_CUSTO_ORDEMPRODUCAO",   "IEM_COMPRIMENTO",
    "IEM_LARGURA",               "IEM_ALTURA",                "IEM_ESPESSURA",
    "IEM_CODIGO_CLASSIFICACAO",  "IEM_MEDIDA_DESCONTO_CORTE", "IEM_ENVIAR_PDV",
    "IEM_REGIME_PISCOFINS",      "IEM_DESTINACAO_NA_ENTRADA", "IEM_SUSPENSOPARACOMPRA",
    "IEM_GERA_LANCTO_CMV",       "IEM_MEDIDAS_FIXAS",         "IEM_PAGA_COMISSAO",
    "IEM_BLOQUEIA_REQUISICAO_ITEM", "IEM_COBRAR_FRETE_MINIMO", "IEM_LER_BALANCA",
    "IEM_CALCULA_FCP",           "IEM_FRETE_GRATIS_TARVEN_SITE", "IEM_IMPRIME_TICKET_SAT",
    "IEM_BLOQUEIA_TROCA_DEVOLUCAO",
};

// Quantities and lead time that arrive as 0 when the origin has none.
const char* const kColunasZeroSeVazias[] = {
    "IEM_QTD_ESTOQUE_MINIMO", "IEM_QTD_ESTOQUE_MAXIMO", "IEM_QTD_MINIMA_VENDA", "IEM_ESTOQUE_SEGURANCA",
    "IEM_PRAZO_COMPRA",
};

const std::vector<QString> kNomesDoModelo = util::Textos(kColunasDoModelo);
const std::vector<QString> kNomesCopiados = util::Textos(kColunasCopiadas);
const std::vector<QString> kNomesZeroSeVazios = util::Textos(kColunasZeroSeVazias);

// Agreement codes have two digits and cost-centre codes give the establishment three: a code that
// does not fit is refused rather than cut.
constexpr std::int32_t kMaiorConvenio = 99;
constexpr std::int32_t kMaiorEstabelecimento = 999;

// The direct application event is read from the template with the others but stays out of
// kNomesDoModelo, since its fallback is a translated key and not the origin's number. This list
// copies kNomesDoModelo during static initialisation, so it must remain below it in this file.
const std::vector<QString> kNomesDeTodoModelo = [] {
    std::vector<QString> nomes = kNomesDoModelo;
    nomes.push_back(QStringLiteral("IEM_EVENTO_APLICACAO_DIRETA"));
    return nomes;
}();

// Returns the prepared template only if it was read on the current attachment and for the current
// establishment and company. A template left from another destination would put that destination's
// accounting numbers into the new rows, so a mismatch throws instead of falling back to the
// origin.
const Modelo_Estabelecimento& Modelo_Da_Execucao(Base_Unificacao& base) {
    const Modelo_Estabelecimento& modelo = base.Modelo_Estab;
    if (!modelo.preparado || modelo.anexo != base.DB_DESTINO.anexo_atual() ||
        modelo.estabelecimento != base.contexto.Codigo_Estab_Destino ||
        modelo.empresa != base.contexto.Codigo_Empresa_Destino)
        throw Erro_Interno(QStringLiteral("O modelo das colunas contábeis do estabelecimento %1 não foi escolhido "
                                          "antes do primeiro produto")
                               .arg(base.contexto.Codigo_Estab_Destino));
    return modelo;
}

// The template columns of the row under `chave`, read on QR_DEST; false when there is no such row.
bool Le_Colunas_Do_Modelo(Base_Unificacao& base, std::int32_t chave, std::unordered_map<QString, db::Valor>& colunas) {
    // Clearing first means that a false return leaves the map empty, and
    // Prepara_Modelo_Produto_Empresa relies on that to know that the columns still have to be
    // read.
    colunas.clear();
    base.QR_DEST.seleciona(kModeloPelaChave, {db::Valor(chave)});
    if (base.QR_DEST.vazio()) return false;
    // A null column is stored as a null value, so the map is not empty once a row was found, even
    // if every column in it is null.
    for (const QString& nome : kNomesDeTodoModelo) colunas[nome] = base.QR_DEST.campo(nome);
    return true;
}

// The lowest-key row of the establishment, else of the company, else of the table; 0 when there
// is none. Without the table of templates the merge has written nowhere yet.
std::int32_t Escolhe_Modelo(Base_Unificacao& base, bool tabela_existe) {
    // When the table exists, rows above a recorded limit are left out, so that a template is not
    // picked from what an earlier run wrote.
    const Consultas_Modelo& sql = tabela_existe ? kModeloEntreAnteriores : kModeloEntreTodas;
    const std::pair<const QString*, std::vector<db::Valor>> consultas[] = {
        {&sql.estabelecimento, {db::Valor(base.contexto.Codigo_Estab_Destino)}},
        {&sql.empresa, {db::Valor(base.contexto.Codigo_Empresa_Destino)}},
        {&sql.tabela, {}}};
    // Goes from the narrowest scope to the widest and stops at the first one with a row. Each
    // query replaces the previous result of QR_DEST, including whatever the caller had open there.
    for (const auto& [consulta, parametros] : consultas) {
        base.QR_DEST.seleciona(*consulta, parametros);
        if (!base.QR_DEST.vazio()) return base.QR_DEST.campo(QStringLiteral("IEM_PK_ITEMEMPRESA")).inteiro();
    }
    return 0;
}

// Key 0 means "no template" in memory and is stored as NULL, which is what a later run tests for.
db::Valor Chave_Ou_Nulo(std::int32_t chave) { return chave > 0 ? db::Valor(chave) : db::Valor(); }

// The template columns for the current product: its own row in the company when it has one (a
// master record this unit created has none yet), read into `do_produto`, else the
// establishment's template, taken where it is kept.
const std::unordered_map<QString, db::Valor>& Le_Modelo(Base_Unificacao& base,
                                                        std::unordered_map<QString, db::Valor>& do_produto) {
    // Checked before anything else, so a missing preparation is reported even for a product that
    // has its own row. The returned reference points either into base.Modelo_Estab or at
    // `do_produto`, so the caller must keep that map alive while using it.
    const Modelo_Estabelecimento& do_estabelecimento = Modelo_Da_Execucao(base);
    if (base.Produto.Item_Novo) return do_estabelecimento.colunas;
    auto& modelo = base.CDS_DESTINO1;
    modelo.abre(kModeloDoProduto, {db::Valor(base.Produto.Item_Destino), db::Valor(base.contexto.Codigo_Empresa_Destino)});
    if (modelo.vazio()) return do_estabelecimento.colunas;
    modelo.primeiro();
    // The product's row is taken whole. A column that is null in it is not completed from the
    // establishment's template; it falls to the origin's value in Inclui_Produto_Empresa.
    for (const QString& nome : kNomesDeTodoModelo) do_produto[nome] = modelo.campo(nome);
    return do_produto;
}

// A column that is absent reads as null, so an empty map, the case of an establishment without a
// template, sends each accounting column to its origin fallback.
db::Valor Do_Modelo(const std::unordered_map<QString, db::Valor>& modelo, const QString& coluna) {
    const auto achada = modelo.find(coluna);
    return achada == modelo.end() ? db::Valor() : achada->second;
}

// Sub-centre of the product cost centre: characters 4 to 6 of the origin code, "001" when the
// origin gives none (a cost centre is never created without its own code).
QString Sub_Centro(const QString& centro_origem) {
    // The cut is by position: "002015" gives "015", and a code of three characters or fewer gives
    // nothing and becomes "001".
    const QString sub = centro_origem.mid(3, 3);
    return util::Apara(sub).isEmpty() ? QStringLiteral("001") : sub;
}

// Inserts one cost centre and returns its key. `codigo` is the three-digit part and `centro` the
// full six-digit code by which later lookups find it. Without `pai` the row becomes a root, which
// is why the key is drawn before the row is filled.
std::int32_t Cria_Centro_Custo(Base_Unificacao& base, const QString& codigo, const QString& centro,
                               const QString& descricao, std::optional<std::int32_t> pai, bool permite_lancamento,
                               const Carimbo_Produto& carimbo) {
    auto& tbl = base.TBL_CENTROCUSTO;
    const std::int32_t chave = db::Proximo_Valor_Gerador(base.QR_PROXIMO, QStringLiteral("GEN_CCU_PK_CENTROCUSTO"));
    tbl.insere();
    tbl.define(QStringLiteral("CCU_PK_CENTROCUSTO"), chave);
    tbl.define(QStringLiteral("CCU_CODIGO_EMPRESA_MASTER"), base.contexto.Codigo_Empresa_Destino);
    tbl.define(QStringLiteral("CCU_CODIGO_EMPRESA"), base.contexto.Codigo_Estab_Destino);
    tbl.define(QStringLiteral("CCU_CODIGO"), codigo);
    tbl.define(QStringLiteral("CCU_CENTROCUSTO"), centro);
    tbl.define(QStringLiteral("CCU_DESCRICAO"), descricao);
    Define_Inclusao(tbl, "CCU", carimbo.usuario, carimbo.data, carimbo.hora);
    tbl.define(QStringLiteral("CCU_CODIGO_PAI"), pai.value_or(chave));  // a root is its own parent
    tbl.define(QStringLiteral("CCU_PERMITE_LANCAMENTO"), permite_lancamento ? QStringLiteral("S") : QStringLiteral("N"));
    tbl.define(QStringLiteral("CCU_ATIVO"), QStringLiteral("S"));
    tbl.grava();
    base.DB_DESTINO.commit_retaining();
    return chave;
}

}  // namespace

// Returns the key of the agreement with this description, creating it when there is none. The new
// code is the highest existing one plus 1, so gaps are not reused: after "07" comes "08", and
// after "99" the next would be 100, which is refused.
std::int32_t Localiza_Convenio(Base_Unificacao& base, const QString& descricao) {
    auto& tbl = base.TBL_CONVENIO;
    // searched and stored trimmed, so a trailing blank finds the agreement created before
    const QString aparada = util::Apara(descricao);
    if (tbl.localiza(QStringLiteral("CIT_DESCRICAO"), {aparada}))
        return tbl.campo(QStringLiteral("CIT_PK_CONVENIOITEM")).inteiro();

    base.QR_DEST.seleciona(kUltimoConvenio);
    const std::int64_t codigo = base.QR_DEST.campo(QStringLiteral("ULTIMO")).inteiro64() + 1;
    // The check comes before the generator is called and before the insert, so a refusal writes no
    // row and uses up no key.
    if (codigo > kMaiorConvenio)
        throw Erro(QStringLiteral("O convênio \"%1\" não pode ser incluído: o próximo código de convênio seria %2, "
                                  "e o código tem no máximo 2 dígitos (até %3)")
                       .arg(aparada)
                       .arg(codigo)
                       .arg(kMaiorConvenio));
    const Carimbo_Produto carimbo = Carimbo_Do_Produto(base);
    const std::int32_t chave = db::Proximo_Valor_Gerador(base.QR_PROXIMO, QStringLiteral("GEN_CIT_PK_CONVENIOITEM"));
    tbl.insere();
    tbl.define(QStringLiteral("CIT_PK_CONVENIOITEM"), chave);
    // CIT_CODIGO is the two-digit number computed above and is independent of the generated key in
    // CIT_PK_CONVENIOITEM.
    tbl.define(QStringLiteral("CIT_CODIGO"), util::Zeros_Esquerda(codigo, 2));
    tbl.define(QStringLiteral("CIT_DESCRICAO"), aparada);
    Define_Inclusao(tbl, "CIT", 0, carimbo.data, carimbo.hora);
    tbl.grava();
    base.DB_DESTINO.commit_retaining();
    return chave;
}

// Looks for the unit by code, then by description, and creates it only when both fail. An origin
// unit "KG" / "QUILO" takes the destination's "KG" whatever its description; failing that, it
// takes a unit described as "QUILO" even under another code.
std::int32_t Localiza_Unidade(Base_Unificacao& base, const QString& codigo, const QString& descricao) {
    auto& tbl = base.TBL_UNIDADE;
    QString procurado = util::Apara(codigo);
    // A product always needs a unit here, so a blank origin code is searched for, and if necessary
    // created, as "UN".
    if (procurado.isEmpty()) procurado = QStringLiteral("UN");
    const QString descricao_aparada = util::Apara(descricao);

    // The database's own equality decides (no case folding); a unit found holds for the rest of
    // the run (nothing else writes units meanwhile).
    for (const auto& [sql, valor] : {std::pair<const QString*, const QString*>{&kUnidadePeloCodigo, &procurado},
                                     {&kUnidadePelaDescricao, &descricao_aparada}}) {
        const db::Valor achada =
            base.Respostas.primeiro(base.QR_DEST, *sql, {db::Valor(*valor)}, QStringLiteral("UNI_PK_UNIDADE"));
        if (!achada.e_nulo()) return achada.inteiro();
    }

    // the lookup table opened on the new code alone (it holds no row), not on the whole table
    tbl.restringe(QStringLiteral("UNI_CODIGO = ") + util::Literal_SQL(procurado));
    const Carimbo_Produto carimbo = Carimbo_Do_Produto(base);
    const std::int32_t chave = db::Proximo_Valor_Gerador(base.QR_PROXIMO, QStringLiteral("GEN_UNI_PK_UNIDADE"));
    tbl.insere();
    tbl.define(QStringLiteral("UNI_PK_UNIDADE"), chave);
    // Stored in the form in which it was searched, trimmed and with the "UN" default applied, so
    // that the next product with the same origin code matches it.
    tbl.define(QStringLiteral("UNI_CODIGO"), procurado);
    tbl.define(QStringLiteral("UNI_DESCRICAO"), descricao_aparada);
    tbl.define(QStringLiteral("UNI_FRACIONARIA"), QStringLiteral("N"));
    Define_Inclusao(tbl, "UNI", 0, carimbo.data, carimbo.hora);
    tbl.grava();
    base.DB_DESTINO.commit_retaining();
    return chave;
}

// Finds or creates the two levels of the product's cost centre. For establishment 7 and origin
// code "002015", the root is "007000" and the product's centre is "007015": the establishment
// replaces the first three digits and the origin's sub-centre is kept.
Centros_Custo Localiza_Centro_Custo(Base_Unificacao& base) {
    const std::int32_t estabelecimento = base.contexto.Codigo_Estab_Destino;
    // Tested before any row is written. Establishment 1000 would take four digits and break the
    // layout of three plus three on which Sub_Centro relies.
    if (estabelecimento > kMaiorEstabelecimento || estabelecimento < 0)
        throw Erro(QStringLiteral("O estabelecimento de destino %1 não cabe nos 3 dígitos do código do centro de "
                                  "custo (até %2): o centro de custo do produto não pode ser criado")
                       .arg(estabelecimento)
                       .arg(kMaiorEstabelecimento));
    auto& tbl = base.TBL_CENTROCUSTO;
    const auto& origem = base.CDS_ORIGEM2;
    const QString prefixo = util::Zeros_Esquerda(estabelecimento, 3);
    const Carimbo_Produto carimbo = Carimbo_Do_Produto(base);
    Centros_Custo centros;

    // The root comes first because its key is the parent of the product's centre. It is created as
    // not accepting entries, while the product's centre accepts them.
    const QString raiz = prefixo + QStringLiteral("000");
    if (tbl.localiza(QStringLiteral("CCU_CENTROCUSTO"), {raiz}))
        centros.raiz = tbl.campo(QStringLiteral("CCU_PK_CENTROCUSTO")).inteiro();
    else
        centros.raiz = Cria_Centro_Custo(base, QStringLiteral("000"), raiz, raiz, std::nullopt, false, carimbo);

    const QString sub = Sub_Centro(origem.campo(QStringLiteral("CCU_CENTROCUSTO")).texto());
    const QString centro = prefixo + sub;
    // A centre that already exists keeps its own description; the origin's is used only when the
    // centre is created.
    if (tbl.localiza(QStringLiteral("CCU_CENTROCUSTO"), {centro}))
        centros.produto = tbl.campo(QStringLiteral("CCU_PK_CENTROCUSTO")).inteiro();
    else
        centros.produto = Cria_Centro_Custo(base, sub, centro, origem.campo(QStringLiteral("CCU_DESCRICAO")).texto(),
                                            centros.raiz, true, carimbo);
    return centros;
}

// Turns an origin event key into the destination's key by way of the event code. For instance,
// origin key 12 with code "310" gives whatever key the destination has for "310". The result is
// empty when the origin names no event or the destination lacks that code; events are not created
// here.
std::optional<std::int32_t> Traduz_Evento_Aplicacao_Direta(Base_Unificacao& base, const QString& evento_origem) {
    const QString aparado = util::Apara(evento_origem);
    if (aparado.isEmpty()) return std::nullopt;
    base.QR_ORIG.seleciona(kEventoOrigem, {db::Valor(aparado)});
    const QString codigo = base.QR_ORIG.campo(QStringLiteral("EAN_CODIGO")).texto();
    // The code has already been copied into `codigo`, so the query can be closed before it is
    // examined.
    base.QR_ORIG.fecha();
    // an origin event that is missing or has no code identifies no destination event
    if (codigo.isEmpty()) return std::nullopt;
    base.QR_DEST.seleciona(kEventoDestino, {db::Valor(codigo)});
    if (base.QR_DEST.vazio()) return std::nullopt;
    return base.QR_DEST.campo(QStringLiteral("EAN_PK_EVENTOANALITICO")).inteiro();
}

// Needs base.Produto.Item_Destino and Item_Novo already set and CDS_ORIGEM2 placed on the
// product's row. Agreement, unit and cost centres are resolved before the existing row is looked
// for, so missing ones are created even when the product turns out to be in the establishment
// already.
void Inclui_Produto_Empresa(Base_Unificacao& base) {
    auto& origem = base.CDS_ORIGEM2;
    auto& cds = base.CDS_ITEMEMPRESA;
    const std::int32_t item = base.Produto.Item_Destino;
    const std::int32_t estabelecimento = base.contexto.Codigo_Estab_Destino;

    // Declared here because `modelo_linha` may refer to it until the end of the method.
    std::unordered_map<QString, db::Valor> modelo_do_produto;
    const std::unordered_map<QString, db::Valor>& modelo_linha = Le_Modelo(base, modelo_do_produto);

    // Stays empty when the origin has no agreement description; the column is then not set, and no
    // agreement with a blank name is created.
    std::optional<std::int32_t> convenio;
    const QString descricao_convenio = util::Apara(origem.campo(QStringLiteral("CIT_DESCRICAO")).texto());
    if (!descricao_convenio.isEmpty()) convenio = Localiza_Convenio(base, descricao_convenio);

    const std::int32_t unidade = Localiza_Unidade(base, origem.campo(QStringLiteral("UNI_CODIGO")).texto(),
                                                  origem.campo(QStringLiteral("UNI_DESCRICAO")).texto());
    const Centros_Custo centros = Localiza_Centro_Custo(base);

    cds.fecha();
    cds.substitui_consulta(kItemEmpresaDestino, {db::Valor(item), db::Valor(estabelecimento)});
    // A master record created in this unit cannot have a row in the establishment yet, so the
    // dataset is opened just to receive the insert, without a search.
    if (base.Produto.Item_Novo)
        cds.abre_sem_linhas();
    else
        cds.abre();
    if (!cds.vazio()) {
        cds.primeiro();
        // The existing row is kept untouched: only its key is passed on, nothing is counted, and
        // Item_Empresa_Novo is not set.
        base.Produto.Item_Empresa_Destino = cds.campo(QStringLiteral("IEM_PK_ITEMEMPRESA")).inteiro();
        return;
    }

    base.Atualiza_Contador(Contador::Produtos_Estab);
    const Carimbo_Produto carimbo = Carimbo_Do_Produto(base);
    const std::int32_t chave = base.Chaves_Bloco.proxima(QStringLiteral("GEN_IEM_PK_ITEMEMPRESA"));
    cds.insere();
    cds.define(QStringLiteral("IEM_PK_ITEMEMPRESA"), chave);
    cds.define(QStringLiteral("IEM_CODIGO_EMPRESA_MASTER"), base.contexto.Codigo_Empresa_Destino);
    cds.define(QStringLiteral("IEM_CODIGO_EMPRESA"), estabelecimento);
    cds.define(QStringLiteral("IEM_CODIGO_ITEM"), item);
    // With department 4 in the template and 9 in the origin, the row gets 4; with null in the
    // template it gets 9.
    for (const QString& nome : kNomesDoModelo) {
        const db::Valor modelo = Do_Modelo(modelo_linha, nome);
        cds.define(nome, modelo.e_nulo() ? origem.campo(nome) : modelo);
    }
    // Handled apart from the loop above because the origin's value is a key of the origin
    // database. It is translated when the template has none, and the column is left unset when the
    // translation finds nothing.
    const QString aplicacao_direta = QStringLiteral("IEM_EVENTO_APLICACAO_DIRETA");
    const db::Valor evento_modelo = Do_Modelo(modelo_linha, aplicacao_direta);
    if (!evento_modelo.e_nulo()) {
        cds.define(aplicacao_direta, evento_modelo);
    } else if (const auto evento = Traduz_Evento_Aplicacao_Direta(base, origem.campo(aplicacao_direta).texto())) {
        cds.define(aplicacao_direta, *evento);
    }
    // Only the product's centre is stored in the row; the root is reached through that centre's
    // CCU_CODIGO_PAI.
    cds.define(QStringLiteral("IEM_CODIGO_CENTRO_CUSTO"), centros.produto);
    cds.define(QStringLiteral("IEM_CODIGO_UNIDADE"), unidade);
    cds.define(QStringLiteral("IEM_CODIGO_USUARIO_INC"), carimbo.usuario);
    cds.define(QStringLiteral("IEM_DT_INCLUSAO"), carimbo.data);
    cds.define(QStringLiteral("IEM_HR_INCLUSAO"), carimbo.hora);
    for (const QString& nome : kNomesCopiados) cds.define(nome, origem.campo(nome));
    // Unlike the columns copied above, a null here becomes 0, while a value such as 12 goes across
    // unchanged.
    for (const QString& nome : kNomesZeroSeVazios) {
        const db::Valor valor = origem.campo(nome);
        cds.define(nome, valor.e_nulo() ? db::Valor(0) : valor);
    }
    if (convenio) cds.define(QStringLiteral("IEM_CODIGO_CONVENIOITEM"), *convenio);
    cds.grava();
    cds.aplica();
    // The key and the "new" mark are published only after the row has been posted and applied, so
    // an exception in either step does not leave the product pointing at a row that was not
    // written.
    base.Produto.Item_Empresa_Destino = chave;
    base.Produto.Item_Empresa_Novo = true;
}

void Reinicia_Modelo_Produto_Empresa(Base_Unificacao& base) { base.Modelo_Estab = {}; }

// There are three cases: no choice recorded, so one is made and recorded; a recorded key, whose
// row is read again; and a recorded NULL, which stays as no template even if rows have appeared
// since.
void Prepara_Modelo_Produto_Empresa(Base_Unificacao& base) {
    // DDL commits, and the choice is committed on its own: inside a record unit it would commit
    // half a record
    if (base.DB_DESTINO.em_unidade())
        throw Erro_Interno(QStringLiteral("O modelo das colunas contábeis do estabelecimento não pode ser escolhido "
                                          "durante um registro"));
    auto& destino = base.QR_DEST;
    const std::int32_t estabelecimento = base.contexto.Codigo_Estab_Destino;
    // A dry run creates and records nothing: it chooses as the real run would, in memory.
    const bool simulacao = base.DB_DESTINO.simulacao();
    // Filled in a local object and moved into base.Modelo_Estab at the very end, so a failure
    // halfway does not expose a partly read template.
    Modelo_Estabelecimento modelo{.preparado = true,
                                  .anexo = base.DB_DESTINO.anexo_atual(),
                                  .estabelecimento = estabelecimento,
                                  .empresa = base.contexto.Codigo_Empresa_Destino,
                                  .chave = 0,
                                  .colunas = {}};
    // Every write of this method goes through here, which makes a dry run skip them all. The
    // commit after each one also matters for the CREATE TABLE: Firebird accepts statements over a
    // new table only once its creation is committed.
    auto registra = [&](const QString& sql, const std::vector<db::Valor>& valores) {
        if (simulacao) return;
        destino.executa(sql, valores);
        base.DB_DESTINO.commit_retaining();
    };
    try {
        destino.seleciona(kTabelaModeloExiste);
        bool tabela_existe = !destino.vazio();
        // In a dry run without the table, `tabela_existe` stays false, so the queries that name
        // the table are not used further down.
        if (!tabela_existe && !simulacao) {
            registra(kCriaTabelaModelo, {});
            tabela_existe = true;
        }
        if (tabela_existe) destino.seleciona(kModeloRegistrado, {db::Valor(estabelecimento)});
        // The order of the test matters: without the table, QR_DEST still holds the answer of the
        // existence query, not that of the recorded choice.
        if (!tabela_existe || destino.vazio()) {
            // the first run into the establishment: every row it has came before the merge
            modelo.chave = Escolhe_Modelo(base, tabela_existe);
            destino.seleciona(kUltimaChave);
            // Keys drawn from the generator after this point are above the limit, which is how the
            // merge's rows are told apart. The lower bound keeps the template itself at or below
            // the limit when the generator lags behind the table: generator 10 and template 35
            // give 35. The upper bound keeps the value within the INTEGER column.
            const std::int32_t limite = static_cast<std::int32_t>(std::clamp<std::int64_t>(
                destino.campo(QStringLiteral("ULTIMA")).inteiro64(), modelo.chave,
                std::numeric_limits<std::int32_t>::max()));
            // Recorded even when no template was found. Otherwise the next run would choose again,
            // with rows of this merge already in the establishment.
            registra(kRegistraModelo, {db::Valor(estabelecimento), Chave_Ou_Nulo(modelo.chave), db::Valor(limite)});
        } else if (const db::Valor registrada = destino.campo(QStringLiteral("UME_ITEMEMPRESA")); !registrada.e_nulo()) {
            modelo.chave = registrada.inteiro();
            // Reading the columns doubles as the test that the row still exists; on success they
            // are already loaded and the later read is skipped.
            if (!Le_Colunas_Do_Modelo(base, modelo.chave, modelo.colunas)) {
                // Deleted since: the row the first run would have chosen without it.
                const std::int32_t anterior = modelo.chave;
                // The filter applies here because the table certainly exists, its row having just
                // been read. The limit recorded at the first run still excludes what the merge has
                // written since.
                modelo.chave = Escolhe_Modelo(base, true);
                const QString inicio = QStringLiteral("O produto por estabelecimento %1, modelo das colunas contábeis "
                                                      "dos produtos novos no estabelecimento %2, não existe mais no "
                                                      "destino: ")
                                           .arg(anterior)
                                           .arg(estabelecimento);
                base.Registra_Log(inicio + (modelo.chave > 0
                                                ? QStringLiteral("o modelo passa a ser o %1").arg(modelo.chave)
                                                : QStringLiteral("não há outro anterior à unificação, as colunas "
                                                                 "contábeis vêm da origem")));
                registra(kTrocaModelo, {Chave_Ou_Nulo(modelo.chave), db::Valor(estabelecimento)});
            }
        }
        // Loads the columns for a template chosen just now, whether first choice or replacement.
        // Key 0 skips it and leaves the map empty. The message starts in lower case because the
        // handler below puts the establishment's sentence in front of it.
        if (modelo.chave > 0 && modelo.colunas.empty() && !Le_Colunas_Do_Modelo(base, modelo.chave, modelo.colunas))
            throw Erro(QStringLiteral("o produto por estabelecimento %1 não foi encontrado").arg(modelo.chave));
        destino.fecha();
    } catch (const std::exception& e) {
        Relanca_Com_Prefixo(QStringLiteral("O modelo das colunas contábeis dos produtos novos no estabelecimento %1 "
                                           "não foi escolhido: ")
                                .arg(estabelecimento),
                            e);
    }
    base.Modelo_Estab = std::move(modelo);
}

}  // namespace unificacao
