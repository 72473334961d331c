#include "products/produto_empresa.h"

#include "db/chaves.h"
#include "util/texto.h"

#include <unordered_map>

namespace unificacao {
namespace {

// Templates of the accounting columns, in the order they are tried: a row of the same product in
// its company; the lowest-key row of the destination establishment, of the destination company,
// of the whole table. Another company's row would bring its accounting events.
const QString kModeloDoProduto = QStringLiteral(
    "SELECT * FROM SCA_ITEMEMPRESA WHERE IEM_CODIGO_ITEM = ? AND IEM_CODIGO_EMPRESA_MASTER = ? "
    "ORDER BY IEM_PK_ITEMEMPRESA + 0");
const QString kModeloDoEstabelecimento = QStringLiteral(
    "SELECT FIRST 1 * FROM SCA_ITEMEMPRESA WHERE IEM_CODIGO_EMPRESA = ? ORDER BY IEM_PK_ITEMEMPRESA");
const QString kModeloDaEmpresa = QStringLiteral(
    "SELECT FIRST 1 * FROM SCA_ITEMEMPRESA WHERE IEM_CODIGO_EMPRESA_MASTER = ? ORDER BY IEM_PK_ITEMEMPRESA");
const QString kModeloMenorChave =
    QStringLiteral("SELECT FIRST 1 * FROM SCA_ITEMEMPRESA ORDER BY IEM_PK_ITEMEMPRESA");
const QString kModeloPelaChave = QStringLiteral("SELECT * FROM SCA_ITEMEMPRESA WHERE IEM_PK_ITEMEMPRESA = ?");
const QString kItemEmpresaDestino =
    QStringLiteral("SELECT * FROM SCA_ITEMEMPRESA WHERE IEM_CODIGO_ITEM = ? AND IEM_CODIGO_EMPRESA = ?");
const QString kUnidadePeloCodigo = QStringLiteral("SELECT UNI_PK_UNIDADE FROM SCA_UNIDADE WHERE UNI_CODIGO = ?");
const QString kUnidadePelaDescricao =
    QStringLiteral("SELECT UNI_PK_UNIDADE FROM SCA_UNIDADE WHERE UNI_DESCRICAO = ?");
const QString kUltimoConvenio = QStringLiteral("SELECT MAX(CIT_CODIGO) AS ULTIMO FROM SCA_CONVENIOITEM");
const QString kEventoOrigem =
    QStringLiteral("SELECT EAN_CODIGO FROM SCA_EVENTOANALITICO WHERE EAN_PK_EVENTOANALITICO = ?");
const QString kEventoDestino =
    QStringLiteral("SELECT EAN_PK_EVENTOANALITICO FROM SCA_EVENTOANALITICO WHERE EAN_CODIGO = ?");

// Accounting columns the destination template supplies; the origin's number when it has none.
const char* const kColunasDoModelo[] = {
    "IEM_CODIGO_EVENTO_ANALITICO_REC", "IEM_CODIGO_EVENTO_ANALITICO_EST", "IEM_CODIGO_EVENTO_ANALITICO_CMV",
    "IEM_EVENTO_DEPRECIACAOACUMULADA", "IEM_CODIGO_APLICACAO",            "IEM_CODIGO_DEPARTAMENTO",
};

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

// The lowest-key template found for the establishment, remembered for the phase: searching it
// per product would walk the table's key index up to the establishment's first row each time.
// Its values are read by its key as lookups answered once (Respostas_Guardadas): nothing the run
// does changes a per-establishment row it did not write, and when a record is undone they are
// read again, so a row that went with an undone product is searched anew.
struct Modelo_Guardado {
    QString banco;
    std::int32_t estabelecimento = 0, empresa = 0;
    bool procurado = false;
    std::int32_t chave = 0;           // 0: none found
    bool do_estabelecimento = false;  // a row of the establishment itself, which nothing lowers
    bool em_uso = false;              // the current product takes this row (else CDS_DESTINO1)
};

std::unordered_map<const Base_Unificacao*, Modelo_Guardado>& Modelos() {
    static std::unordered_map<const Base_Unificacao*, Modelo_Guardado> modelos;
    return modelos;
}

Modelo_Guardado& Modelo_Da_Execucao(Base_Unificacao& base) {
    Modelo_Guardado& guardado = Modelos()[&base];
    if (guardado.banco != base.DB_DESTINO.caminho() ||
        guardado.estabelecimento != base.contexto.Codigo_Estab_Destino ||
        guardado.empresa != base.contexto.Codigo_Empresa_Destino)
        guardado = {base.DB_DESTINO.caminho(), base.contexto.Codigo_Estab_Destino, base.contexto.Codigo_Empresa_Destino};
    return guardado;
}

db::Valor Do_Modelo_Guardado(Base_Unificacao& base, std::int32_t chave, const QString& coluna) {
    return base.Respostas.primeiro(base.QR_DEST, kModeloPelaChave, {db::Valor(chave)}, coluna);
}

// The template row: the establishment's remembered row, or the row in CDS_DESTINO1, left empty
// when the table has none.
void Le_Modelo(Base_Unificacao& base) {
    auto& modelo = base.CDS_DESTINO1;
    const auto& ctx = base.contexto;
    Modelo_Guardado& guardado = Modelo_Da_Execucao(base);
    guardado.em_uso = false;
    // a master record this unit created has no per-establishment row yet
    if (base.Produto.Item_Novo)
        modelo.fecha();
    else
        modelo.abre(kModeloDoProduto, {db::Valor(base.Produto.Item_Destino), db::Valor(ctx.Codigo_Empresa_Destino)});
    if (modelo.vazio()) {
        guardado.em_uso = guardado.chave > 0 &&
                          !Do_Modelo_Guardado(base, guardado.chave, QStringLiteral("IEM_PK_ITEMEMPRESA")).e_nulo();
        if (!guardado.em_uso) {
            guardado.procurado = true;
            guardado.chave = 0;
            modelo.abre(kModeloDoEstabelecimento, {db::Valor(ctx.Codigo_Estab_Destino)});
            guardado.do_estabelecimento = !modelo.vazio();
            if (modelo.vazio()) modelo.abre(kModeloDaEmpresa, {db::Valor(ctx.Codigo_Empresa_Destino)});
            if (modelo.vazio()) modelo.abre(kModeloMenorChave);
            if (!modelo.vazio()) guardado.chave = modelo.campo(QStringLiteral("IEM_PK_ITEMEMPRESA")).inteiro();
        }
    }
    modelo.primeiro();
}

// A row written in the establishment that had none becomes its lowest-key row.
void Modelo_Criado(Base_Unificacao& base, std::int32_t chave) {
    Modelo_Guardado& guardado = Modelo_Da_Execucao(base);
    if (guardado.procurado && !guardado.do_estabelecimento) {
        guardado.chave = chave;
        guardado.do_estabelecimento = true;
    }
}

db::Valor Do_Modelo(Base_Unificacao& base, const QString& coluna) {
    const Modelo_Guardado& guardado = Modelo_Da_Execucao(base);
    if (guardado.em_uso) return Do_Modelo_Guardado(base, guardado.chave, coluna);
    if (base.CDS_DESTINO1.vazio()) return {};
    return base.CDS_DESTINO1.campo(coluna);
}

// Sub-centre of the product cost centre: characters 4 to 6 of the origin code, "001" when the
// origin gives none (a cost centre is never created without its own code).
QString Sub_Centro(const QString& centro_origem) {
    const QString sub = centro_origem.mid(3, 3);
    return util::Apara(sub).isEmpty() ? QStringLiteral("001") : sub;
}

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

std::int32_t Localiza_Convenio(Base_Unificacao& base, const QString& descricao) {
    auto& tbl = base.TBL_CONVENIO;
    // searched and stored trimmed, so a trailing blank finds the agreement created before
    const QString aparada = util::Apara(descricao);
    if (tbl.localiza(QStringLiteral("CIT_DESCRICAO"), {aparada}))
        return tbl.campo(QStringLiteral("CIT_PK_CONVENIOITEM")).inteiro();

    base.QR_DEST.seleciona(kUltimoConvenio);
    const std::int64_t codigo = base.QR_DEST.campo(QStringLiteral("ULTIMO")).inteiro64() + 1;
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
    tbl.define(QStringLiteral("CIT_CODIGO"), util::Zeros_Esquerda(codigo, 2));
    tbl.define(QStringLiteral("CIT_DESCRICAO"), aparada);
    Define_Inclusao(tbl, "CIT", 0, carimbo.data, carimbo.hora);
    tbl.grava();
    base.DB_DESTINO.commit_retaining();
    return chave;
}

std::int32_t Localiza_Unidade(Base_Unificacao& base, const QString& codigo, const QString& descricao) {
    auto& tbl = base.TBL_UNIDADE;
    QString procurado = util::Apara(codigo);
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
    tbl.define(QStringLiteral("UNI_CODIGO"), procurado);
    tbl.define(QStringLiteral("UNI_DESCRICAO"), descricao_aparada);
    tbl.define(QStringLiteral("UNI_FRACIONARIA"), QStringLiteral("N"));
    Define_Inclusao(tbl, "UNI", 0, carimbo.data, carimbo.hora);
    tbl.grava();
    base.DB_DESTINO.commit_retaining();
    return chave;
}

Centros_Custo Localiza_Centro_Custo(Base_Unificacao& base) {
    const std::int32_t estabelecimento = base.contexto.Codigo_Estab_Destino;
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

    const QString raiz = prefixo + QStringLiteral("000");
    if (tbl.localiza(QStringLiteral("CCU_CENTROCUSTO"), {raiz}))
        centros.raiz = tbl.campo(QStringLiteral("CCU_PK_CENTROCUSTO")).inteiro();
    else
        centros.raiz = Cria_Centro_Custo(base, QStringLiteral("000"), raiz, raiz, std::nullopt, false, carimbo);

    const QString sub = Sub_Centro(origem.campo(QStringLiteral("CCU_CENTROCUSTO")).texto());
    const QString centro = prefixo + sub;
    if (tbl.localiza(QStringLiteral("CCU_CENTROCUSTO"), {centro}))
        centros.produto = tbl.campo(QStringLiteral("CCU_PK_CENTROCUSTO")).inteiro();
    else
        centros.produto = Cria_Centro_Custo(base, sub, centro, origem.campo(QStringLiteral("CCU_DESCRICAO")).texto(),
                                            centros.raiz, true, carimbo);
    return centros;
}

std::optional<std::int32_t> Traduz_Evento_Aplicacao_Direta(Base_Unificacao& base, const QString& evento_origem) {
    const QString aparado = util::Apara(evento_origem);
    if (aparado.isEmpty()) return std::nullopt;
    base.QR_ORIG.seleciona(kEventoOrigem, {db::Valor(aparado)});
    const QString codigo = base.QR_ORIG.campo(QStringLiteral("EAN_CODIGO")).texto();
    base.QR_ORIG.fecha();
    // an origin event that is missing or has no code identifies no destination event
    if (codigo.isEmpty()) return std::nullopt;
    base.QR_DEST.seleciona(kEventoDestino, {db::Valor(codigo)});
    if (base.QR_DEST.vazio()) return std::nullopt;
    return base.QR_DEST.campo(QStringLiteral("EAN_PK_EVENTOANALITICO")).inteiro();
}

void Inclui_Produto_Empresa(Base_Unificacao& base) {
    auto& origem = base.CDS_ORIGEM2;
    auto& cds = base.CDS_ITEMEMPRESA;
    const std::int32_t item = base.Produto.Item_Destino;
    const std::int32_t estabelecimento = base.contexto.Codigo_Estab_Destino;

    Le_Modelo(base);

    std::optional<std::int32_t> convenio;
    const QString descricao_convenio = util::Apara(origem.campo(QStringLiteral("CIT_DESCRICAO")).texto());
    if (!descricao_convenio.isEmpty()) convenio = Localiza_Convenio(base, descricao_convenio);

    const std::int32_t unidade = Localiza_Unidade(base, origem.campo(QStringLiteral("UNI_CODIGO")).texto(),
                                                  origem.campo(QStringLiteral("UNI_DESCRICAO")).texto());
    const Centros_Custo centros = Localiza_Centro_Custo(base);

    cds.fecha();
    cds.substitui_consulta(kItemEmpresaDestino, {db::Valor(item), db::Valor(estabelecimento)});
    if (base.Produto.Item_Novo)
        cds.abre_sem_linhas();
    else
        cds.abre();
    if (!cds.vazio()) {
        cds.primeiro();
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
    for (const QString& nome : kNomesDoModelo) {
        const db::Valor modelo = Do_Modelo(base, nome);
        cds.define(nome, modelo.e_nulo() ? origem.campo(nome) : modelo);
    }
    const QString aplicacao_direta = QStringLiteral("IEM_EVENTO_APLICACAO_DIRETA");
    const db::Valor evento_modelo = Do_Modelo(base, aplicacao_direta);
    if (!evento_modelo.e_nulo()) {
        cds.define(aplicacao_direta, evento_modelo);
    } else if (const auto evento = Traduz_Evento_Aplicacao_Direta(base, origem.campo(aplicacao_direta).texto())) {
        cds.define(aplicacao_direta, *evento);
    }
    cds.define(QStringLiteral("IEM_CODIGO_CENTRO_CUSTO"), centros.produto);
    cds.define(QStringLiteral("IEM_CODIGO_UNIDADE"), unidade);
    cds.define(QStringLiteral("IEM_CODIGO_USUARIO_INC"), carimbo.usuario);
    cds.define(QStringLiteral("IEM_DT_INCLUSAO"), carimbo.data);
    cds.define(QStringLiteral("IEM_HR_INCLUSAO"), carimbo.hora);
    for (const QString& nome : kNomesCopiados) cds.define(nome, origem.campo(nome));
    for (const QString& nome : kNomesZeroSeVazios) {
        const db::Valor valor = origem.campo(nome);
        cds.define(nome, valor.e_nulo() ? db::Valor(0) : valor);
    }
    if (convenio) cds.define(QStringLiteral("IEM_CODIGO_CONVENIOITEM"), *convenio);
    cds.grava();
    cds.aplica();
    base.Produto.Item_Empresa_Destino = chave;
    base.Produto.Item_Empresa_Novo = true;
    Modelo_Criado(base, chave);
}

void Reinicia_Modelo_Produto_Empresa(Base_Unificacao& base) { Modelos().erase(&base); }

}  // namespace unificacao
