#include "products/produtos.h"

#include "products/cadastro_produto.h"
#include "products/leituras_origem.h"
#include "products/locais_barras.h"
#include "products/manutencao.h"
#include "products/numeracao.h"
#include "products/precos_custos_saldos.h"
#include "products/produto_empresa.h"
#include "products/tributacao.h"
#include "util/texto.h"

#include <QStringList>
#include <unordered_map>

namespace unificacao {
namespace {

// The per-product queries that take the first of several rows order them by "key + 0": the few
// rows found are sorted, where ordering by the key itself makes the engine walk the table's whole
// primary key index.

// The products with a row in the origin establishment, in description order (the key breaks ties,
// so that every run hands out codes in the same order). Only the keys are held for the whole loop;
// each product's row is read with its batch of the loop, so a catalogue of any size costs a few
// bytes per product in memory. Nothing the loop writes changes these rows, so they read as they did at start.
// Every product of the establishment is seen, whatever references it lacks: one without a
// subgroup or brand comes without it, one without what the destination requires is named in the
// log (Falta_Na_Origem), never dropped in silence.
// The per-establishment row comes first: the engine keeps outer joins in the order written, so
// its key (or establishment) selects the rows through an index instead of a walk over every item.
const QString kJuncoesOrigem = QStringLiteral(
    " FROM SCA_ITEMEMPRESA INNER JOIN SCA_ITEM ON IEM_CODIGO_ITEM = ITE_PK_ITEM "
    "LEFT JOIN SCA_GRUPOPRODUTOS ON ITE_CODIGO_GRUPO = GPR_PK_GRUPOPRODUTO "
    "LEFT JOIN SCA_SUBGRUPO ON ITE_CODIGO_SUBGRUPO = SGR_PK_SUBGRUPO "
    "LEFT JOIN SCA_MARCA ON ITE_CODIGO_MARCA = MAR_PK_MARCA "
    "LEFT JOIN SCA_CLFISCAL ON ITE_CODIGO_CLASSIFICACAO_FISCAL = CLF_PK_CLFISCAL "
    "LEFT JOIN SCA_GRADEPRECO ON ITE_CODIGO_GRADEPRECO = GPR_PK_GRADEPRECO ");
const QString kOrdemDoLaco = QStringLiteral(" ORDER BY ITE_DESCRICAO, ITE_PK_ITEM, IEM_PK_ITEMEMPRESA");
const QString kSelecaoOrigem = QStringLiteral("SELECT IEM_PK_ITEMEMPRESA, ITE_PK_ITEM") + kJuncoesOrigem +
                               QStringLiteral("WHERE IEM_CODIGO_EMPRESA = ?") + kOrdemDoLaco;
const QString kColunasProduto =
    QStringLiteral("SELECT SCA_ITEM.*, IEM_CODIGO_EMPRESA, IEM_PK_ITEMEMPRESA, SCA_GRUPOPRODUTOS.GPR_DESCRICAO, "
                   "SGR_DESCRICAO, MAR_DESCRICAO, CLF_CLASSIFICACAO, "
                   "SCA_GRADEPRECO.GPR_DESCRICAO AS GPR_DESCRICAO_GRADE, "
                   "SCA_GRADEPRECO.GPR_ALTERA_PRECO_NFENTRADA, SCA_GRUPOPRODUTOS.GPR_PK_GRUPOPRODUTO, "
                   "SGR_PK_SUBGRUPO, MAR_PK_MARCA, CLF_PK_CLFISCAL") +
    kJuncoesOrigem;
const QString kProdutoPelaChave = kColunasProduto + QStringLiteral("WHERE IEM_PK_ITEMEMPRESA = ?");

// The product's per-establishment rows, the lowest key first: the one the steps read.
const QString kItemEmpresaDoProduto = QStringLiteral(
    "SELECT SCA_ITEMEMPRESA.*, UNI_PK_UNIDADE, UNI_CODIGO, UNI_DESCRICAO, CCU_PK_CENTROCUSTO, CCU_CENTROCUSTO, "
    "CCU_DESCRICAO, CIT_DESCRICAO FROM SCA_ITEMEMPRESA "
    "LEFT JOIN SCA_UNIDADE ON IEM_CODIGO_UNIDADE = UNI_PK_UNIDADE "
    "LEFT JOIN SCA_CENTROCUSTO ON IEM_CODIGO_CENTRO_CUSTO = CCU_PK_CENTROCUSTO "
    "LEFT JOIN SCA_CONVENIOITEM ON IEM_CODIGO_CONVENIOITEM = CIT_PK_CONVENIOITEM "
    "WHERE IEM_CODIGO_ITEM = ? AND IEM_CODIGO_EMPRESA = ? ORDER BY IEM_PK_ITEMEMPRESA + 0");

}  // namespace

// Beside the loop, the product's lookups are joined in memory.
const Consulta_Origem kProdutoOrigem{
    kProdutoPelaChave,
    QStringLiteral("SELECT SCA_ITEM.*, IEM_CODIGO_EMPRESA, IEM_PK_ITEMEMPRESA FROM SCA_ITEMEMPRESA "
                   "INNER JOIN SCA_ITEM ON IEM_CODIGO_ITEM = ITE_PK_ITEM WHERE IEM_PK_ITEMEMPRESA IN (%1)"),
    QStringLiteral("IEM_PK_ITEMEMPRESA"),
    true,
    {{QStringLiteral("SELECT GPR_PK_GRUPOPRODUTO, GPR_DESCRICAO FROM SCA_GRUPOPRODUTOS"),
      QStringLiteral("GPR_PK_GRUPOPRODUTO"), QStringLiteral("ITE_CODIGO_GRUPO")},
     {QStringLiteral("SELECT SGR_PK_SUBGRUPO, SGR_DESCRICAO FROM SCA_SUBGRUPO"), QStringLiteral("SGR_PK_SUBGRUPO"),
      QStringLiteral("ITE_CODIGO_SUBGRUPO")},
     {QStringLiteral("SELECT MAR_PK_MARCA, MAR_DESCRICAO FROM SCA_MARCA"), QStringLiteral("MAR_PK_MARCA"),
      QStringLiteral("ITE_CODIGO_MARCA")},
     {QStringLiteral("SELECT CLF_PK_CLFISCAL, CLF_CLASSIFICACAO FROM SCA_CLFISCAL"), QStringLiteral("CLF_PK_CLFISCAL"),
      QStringLiteral("ITE_CODIGO_CLASSIFICACAO_FISCAL")},
     {QStringLiteral("SELECT GPR_PK_GRADEPRECO, GPR_DESCRICAO AS GPR_DESCRICAO_GRADE, GPR_ALTERA_PRECO_NFENTRADA "
                     "FROM SCA_GRADEPRECO"),
      QStringLiteral("GPR_PK_GRADEPRECO"), QStringLiteral("ITE_CODIGO_GRADEPRECO")}}};

const Consulta_Origem kItemEmpresaOrigem{
    kItemEmpresaDoProduto,
    QStringLiteral("SELECT SCA_ITEMEMPRESA.* FROM SCA_ITEMEMPRESA WHERE IEM_CODIGO_ITEM IN (%1) "
                   "AND IEM_CODIGO_EMPRESA + 0 = ? ORDER BY IEM_CODIGO_ITEM + 0, IEM_PK_ITEMEMPRESA"),
    QStringLiteral("IEM_CODIGO_ITEM"),
    false,
    {{QStringLiteral("SELECT UNI_PK_UNIDADE, UNI_CODIGO, UNI_DESCRICAO FROM SCA_UNIDADE"),
      QStringLiteral("UNI_PK_UNIDADE"), QStringLiteral("IEM_CODIGO_UNIDADE")},
     {QStringLiteral("SELECT CCU_PK_CENTROCUSTO, CCU_CENTROCUSTO, CCU_DESCRICAO FROM SCA_CENTROCUSTO"),
      QStringLiteral("CCU_PK_CENTROCUSTO"), QStringLiteral("IEM_CODIGO_CENTRO_CUSTO")},
     {QStringLiteral("SELECT CIT_PK_CONVENIOITEM, CIT_DESCRICAO FROM SCA_CONVENIOITEM"),
      QStringLiteral("CIT_PK_CONVENIOITEM"), QStringLiteral("IEM_CODIGO_CONVENIOITEM")}}};

// The product's lowest barcode.
const Consulta_Origem kBarrasOrigem{
    QStringLiteral("SELECT FIRST 1 CBA_CODIGO FROM SCA_CODIGOBARRAS WHERE CBA_CODIGO_ITEM = ? ORDER BY CBA_CODIGO"),
    QStringLiteral("SELECT CBA_CODIGO, CBA_CODIGO_ITEM FROM SCA_CODIGOBARRAS WHERE CBA_CODIGO_ITEM IN (%1) "
                   "ORDER BY CBA_CODIGO_ITEM + 0, CBA_CODIGO"),
    QStringLiteral("CBA_CODIGO_ITEM"),
    false,
    {}};

namespace {

const QString kItemDestino = QStringLiteral("SELECT * FROM SCA_ITEM WHERE ITE_PK_ITEM = ?");

// Matching. Each query is ordered by key, so a rerun picks the same destination row.
const QString kPatrimonio = QStringLiteral(
    "SELECT ITE_PK_ITEM FROM SCA_ITEM WHERE ITE_CODIGO_EMPRESA_MASTER = ? AND ITE_CODIGO_ALTERNATIVO = ? "
    "ORDER BY ITE_PK_ITEM + 0");
const QString kBarrasDestino = QStringLiteral(
    "SELECT FIRST 1 CBA_CODIGO, CBA_CODIGO_ITEM FROM SCA_CODIGOBARRAS WHERE CBA_CODIGO_EMPRESA_MASTER = ? AND "
    "CBA_CODIGO = ? ORDER BY CBA_CODIGO_ITEM + 0");
const QString kDescricaoReferencia = QStringLiteral(
    "SELECT ITE_PK_ITEM FROM SCA_ITEM WHERE ITE_CODIGO_EMPRESA_MASTER = ? AND ITE_DESCRICAO = ?"
    " AND ITE_REFERENCIA = ? ORDER BY ITE_PK_ITEM + 0");
const QString kDescricaoSemReferencia = QStringLiteral(
    "SELECT ITE_PK_ITEM FROM SCA_ITEM WHERE ITE_CODIGO_EMPRESA_MASTER = ? AND ITE_DESCRICAO = ?"
    " AND ((ITE_REFERENCIA = '') OR (ITE_REFERENCIA IS NULL)) ORDER BY ITE_PK_ITEM + 0");
const QString kDescricao = QStringLiteral(
    "SELECT ITE_PK_ITEM FROM SCA_ITEM WHERE ITE_CODIGO_EMPRESA_MASTER = ? AND ITE_DESCRICAO = ? ORDER BY ITE_PK_ITEM + 0");
const QString kTodasBarras =
    QStringLiteral("SELECT CBA_CODIGO FROM SCA_CODIGOBARRAS WHERE CBA_CODIGO_EMPRESA_MASTER = ?");
const QString kTodasDescricoes =
    QStringLiteral("SELECT ITE_DESCRICAO FROM SCA_ITEM WHERE ITE_CODIGO_EMPRESA_MASTER = ?");
const QString kTodosCodigos =
    QStringLiteral("SELECT ITE_CODIGO_ALTERNATIVO FROM SCA_ITEM WHERE ITE_CODIGO_EMPRESA_MASTER = ?");

// The destination's barcodes and descriptions, read for the product loop and forgotten after it
// (a step called on its own looks every product up).
struct Textos_Do_Laco {
    Base_Unificacao& base;
    explicit Textos_Do_Laco(Base_Unificacao& b) : base(b) {
        const std::int32_t empresa = base.contexto.Codigo_Empresa_Destino;
        base.Barras_Do_Destino.carrega(base.DB_DESTINO, kTodasBarras, {empresa});
        base.Descricoes_Do_Destino.carrega(base.DB_DESTINO, kTodasDescricoes, {empresa});
        base.Codigos_Do_Destino.carrega(base.DB_DESTINO, kTodosCodigos, {empresa});
    }
    ~Textos_Do_Laco() {
        base.Barras_Do_Destino.esquece();
        base.Descricoes_Do_Destino.esquece();
        base.Codigos_Do_Destino.esquece();
    }
    Textos_Do_Laco(const Textos_Do_Laco&) = delete;
    Textos_Do_Laco& operator=(const Textos_Do_Laco&) = delete;
};

// The first value of the first row of a scratch query; NULL when it returned none.
db::Valor Primeiro(db::Consulta& consulta, const QString& sql, const std::vector<db::Valor>& parametros,
                   const QString& coluna) {
    consulta.seleciona(sql, parametros);
    db::Valor valor = consulta.campo(coluna);
    consulta.fecha();
    return valor;
}

QString Identificacao(const db::Cursor& origem) {
    return util::Apara(origem.campo(QStringLiteral("ITE_CODIGO_ALTERNATIVO")).texto()) + QStringLiteral(" - ") +
           util::Apara(origem.campo(QStringLiteral("ITE_DESCRICAO")).texto());
}

// What the origin lacks of the references the destination requires: the group and fiscal
// classification of a new master record, the unit and cost centre of the per-establishment row.
QStringList Falta_Na_Origem(const Base_Unificacao& base) {
    QStringList falta;
    if (base.Produto.Item_Destino <= 0) {
        if (base.CDS_ORIGEM1.campo(QStringLiteral("GPR_PK_GRUPOPRODUTO")).e_nulo())
            falta << QStringLiteral("sem grupo de produtos");
        if (base.CDS_ORIGEM1.campo(QStringLiteral("CLF_PK_CLFISCAL")).e_nulo())
            falta << QStringLiteral("sem classificação fiscal");
    }
    if (base.CDS_ORIGEM2.campo(QStringLiteral("UNI_PK_UNIDADE")).e_nulo()) falta << QStringLiteral("sem unidade");
    if (base.CDS_ORIGEM2.campo(QStringLiteral("CCU_PK_CENTROCUSTO")).e_nulo())
        falta << QStringLiteral("sem centro de custo");
    return falta;
}

QString Enumera(QStringList itens) {
    if (itens.size() < 2) return itens.join(QString());
    const QString ultimo = itens.takeLast();
    return itens.join(QStringLiteral(", ")) + QStringLiteral(" e ") + ultimo;
}

// Columns of the master record that hold another item's key: copied as the origin's number they
// would point at an unrelated destination item, so they are set once the loop knows what every
// origin product became.
struct Referencias_Item {
    std::int32_t item_destino = 0;
    db::Valor sku_pai, bem_principal;  // origin item keys
};

const QString kGravaReferencias = QStringLiteral(
    "UPDATE SCA_ITEM SET ITE_SITE_SKU_PK_ITEM_PAI = COALESCE(ITE_SITE_SKU_PK_ITEM_PAI, ?), "
    "ITE_IMOBILIZADO_BEM_PRINCIPAL = COALESCE(ITE_IMOBILIZADO_BEM_PRINCIPAL, ?) WHERE ITE_PK_ITEM = ?");

void Anota_Referencias(const Base_Unificacao& base, std::int32_t item_destino, std::vector<Referencias_Item>& pendentes) {
    Referencias_Item r{item_destino, base.CDS_ORIGEM1.campo(QStringLiteral("ITE_SITE_SKU_PK_ITEM_PAI")),
                       base.CDS_ORIGEM1.campo(QStringLiteral("ITE_IMOBILIZADO_BEM_PRINCIPAL"))};
    if (!r.sku_pai.e_nulo() || !r.bem_principal.e_nulo()) pendentes.push_back(std::move(r));
}

// A destination column still empty takes the destination item of the origin item it named; one
// the run did not merge or recognise stays empty. Filling only what is empty lets a rerun finish
// what a run that stopped left unset, and leaves a value the destination already had.
void Traduz_Referencias_Itens(Base_Unificacao& base, const std::unordered_map<std::int32_t, std::int32_t>& itens,
                              const std::vector<Referencias_Item>& pendentes) {
    auto traduz = [&](const db::Valor& origem) {
        if (origem.e_nulo()) return db::Valor();
        const auto achado = itens.find(static_cast<std::int32_t>(origem.inteiro64()));
        return achado == itens.end() ? db::Valor() : db::Valor(achado->second);
    };
    for (const Referencias_Item& r : pendentes) {
        const db::Valor sku_pai = traduz(r.sku_pai), bem_principal = traduz(r.bem_principal);
        if (sku_pai.e_nulo() && bem_principal.e_nulo()) continue;
        // relative to the row's own values: another user's edit of the product meanwhile stays
        base.Relendo(base.DB_DESTINO,
                     [&] { base.QR_DEST.executa(kGravaReferencias, {sku_pai, bem_principal, r.item_destino}); });
    }
}

void Abre_Conjuntos(Base_Unificacao& base) {
    for (db::ConjuntoInclusao* c : {&base.CDS_ITEM, &base.CDS_ITEMEMPRESA, &base.CDS_ITEMLOCAL, &base.CDS_PRECOVENDA,
                                    &base.CDS_PRECOCUSTO, &base.CDS_CODIGOBARRA, &base.CDS_TRIBUTACAOFEDERAL,
                                    &base.CDS_TRIBUTACAOESTADUAL, &base.CDS_SALDO})
        c->abre();
    for (db::TabelaPesquisa* t : {&base.TBL_GRUPO, &base.TBL_SUBGRUPO, &base.TBL_UNIDADE, &base.TBL_MARCA,
                                  &base.TBL_LOCAL, &base.TBL_TIPOPRECO, &base.TBL_GRADEPRECO, &base.TBL_CENTROCUSTO,
                                  &base.TBL_CLFISCAL, &base.TBL_OBSERVACAO, &base.TBL_CONVENIO})
        t->abre();
}

// Everything of one product that passed the filters and the matching: one record unit.
void Inclui_Produto(Base_Unificacao& base) {
    Operador& operador = base.operador();
    if (base.Produto.Item_Destino > 0) {
        // the product staging row is the existing destination product, left unchanged
        auto& item = base.CDS_ITEM;
        item.fecha();
        item.substitui_consulta(kItemDestino, {base.Produto.Item_Destino});
        item.abre();
    } else {
        Inclui_Cadastro_Produto(base);
    }
    Inclui_Produto_Empresa(base);
    Inclui_Locais_Produto(base);
    Inclui_Codigo_Barras_Produto(base);
    // read once for the product: nothing between its steps lets the window change them
    const Opcoes_Unificacao opcoes = operador.Opcoes();
    if (opcoes.preco_venda) Inclui_Precos_Venda_Produto(base);
    if (opcoes.historico_custo) Inclui_Historico_Custo_Produto(base);
    if (opcoes.tributacao_federal) Inclui_Tributacao_Federal_Produto(base);
    if (opcoes.tributacao_estadual) Inclui_Tributacao_Estadual_Produto(base);
    if (opcoes.saldo_estoque) Inclui_Saldo_Estoque_Produto(base);
    Reinicia_Conjuntos_Produto(base);
}

}  // namespace

QString Identificacao_Produto_Origem(const Base_Unificacao& base) { return Identificacao(base.CDS_ORIGEM1); }

void Inclui_Produtos(Base_Unificacao& base) {
    Operador& operador = base.operador();
    const QString digitos = util::Somente_Numeros(operador.Opcoes().numeracao_maxima);
    operador.Define_Numeracao_Maxima(digitos);
    const std::int32_t numeracao_maxima = util::Apara(digitos).isEmpty() ? 0 : util::Texto_Para_Inteiro(digitos);

    const std::int32_t estab_origem = base.contexto.Codigo_Estab_Origem;
    auto& origem = base.CDS_ORIGEM1;
    std::vector<Produto_Selecionado> selecao;
    base.DB_ORIGEM.executa(kSelecaoOrigem, {estab_origem}, [&](std::vector<db::Valor>& linha) {
        selecao.push_back({linha[0].inteiro(), linha[1].inteiro()});
    });
    Andamento_Fase andamento(operador, QStringLiteral("Produtos"), static_cast<std::int64_t>(selecao.size()));
    if (selecao.empty()) return;
    const Leituras_Do_Laco leituras(base, selecao);
    Abre_Conjuntos(base);
    Reinicia_Numeracao_Produto(base, numeracao_maxima);
    // the codes of new products are confirmed free at every commit of the phase
    Confirmacao_Codigos_Produto confirmacao(base);
    Reinicia_Modelo_Produto_Empresa(base);
    // The journal of merged stock balances is prepared (DDL, so outside any product unit) the
    // first time a product is about to be merged with "Saldo em Estoque" checked: the option may
    // be checked at any point of the loop.
    bool diario_saldos_preparado = false;
    // The template of the new per-establishment rows is chosen before the first product is written.
    bool modelo_preparado = false;

    const Textos_Do_Laco textos(base);

    // origin item -> destination item of every product merged or recognised by this run
    std::unordered_map<std::int32_t, std::int32_t> itens;
    std::vector<Referencias_Item> referencias;
    try {
        for (const Produto_Selecionado& selecionado : selecao) {
            andamento.proximo();
            Abre_Origem(base, origem, kProdutoOrigem, selecionado.item_empresa, {selecionado.item_empresa});
            if (origem.vazio()) continue;
            const QString descricao = origem.campo(QStringLiteral("ITE_DESCRICAO")).texto();
            base.Mensagem_Status(QStringLiteral("Produto: ") + descricao);
            if (util::Apara(descricao).isEmpty()) continue;

            const std::int32_t item_origem = origem.campo(QStringLiteral("ITE_PK_ITEM")).inteiro();
            // the product's first per-establishment row: whether it is active, and what the steps read
            auto& item_empresa = base.CDS_ORIGEM2;
            Abre_Origem(base, item_empresa, kItemEmpresaOrigem, item_origem, {item_origem, estab_origem});
            if (operador.Opcoes().somente_ativos && item_empresa.campo(QStringLiteral("IEM_ATIVO")).texto() == u"N")
                continue;

            base.Produto = Produto_Corrente{};
            base.Produto.Item_Origem = item_origem;
            const Resultado_Localizacao localizacao = Localiza_Produto_Destino(base);
            if (localizacao.ignorar) {
                if (localizacao.item_destino > 0) {
                    itens[item_origem] = localizacao.item_destino;
                    Anota_Referencias(base, localizacao.item_destino, referencias);
                }
                continue;
            }
            base.Produto.Item_Destino = localizacao.item_destino;

            if (item_empresa.vazio()) continue;
            if (const QStringList falta = Falta_Na_Origem(base); !falta.isEmpty()) {
                const QString motivo = Enumera(falta) + QStringLiteral(" na origem");
                base.Registra_Log(
                    QStringLiteral("Produto %1 não foi incluído: %2").arg(Identificacao(origem), motivo));
                base.Registra_Falha(QStringLiteral("Produto: ") + Identificacao(origem), motivo);
                continue;
            }

            if (!modelo_preparado) {
                Prepara_Modelo_Produto_Empresa(base);
                modelo_preparado = true;
            }
            if (!diario_saldos_preparado && operador.Opcoes().saldo_estoque) {
                Prepara_Diario_Saldos(base);
                diario_saldos_preparado = true;
            }
            const Estado_Numeracao numeracao = Estado_Numeracao_Produto(base);
            // a later product of the loop must find this one by its description
            if (base.Produto.Item_Destino == 0) base.Descricoes_Do_Destino.acrescenta(descricao);
            try {
                base.Em_Registro([&] { Inclui_Produto(base); },
                                 [&] { Restaura_Numeracao_Produto(base, numeracao); });
                itens[item_origem] = base.Produto.Item_Destino;
                Anota_Referencias(base, base.Produto.Item_Destino, referencias);
            } catch (const Encerra_Execucao&) {
                // the operator stopped the run, or the disk, the connection, the database or the program
                // failed: no later product could be written either
                throw;
            } catch (const std::exception& e) {
                // the product left nothing behind, so its code is free again
                Restaura_Numeracao_Produto(base, numeracao);
                base.Registra_Falha(QStringLiteral("Produto: ") + Identificacao(origem), QString::fromUtf8(e.what()));
                base.Esquece_Registro_Desfeito();
                base.Registra_Log(QStringLiteral("Falha ao incluir produto ") +
                                  util::Apara(origem.campo(QStringLiteral("ITE_CODIGO_ALTERNATIVO")).texto()) +
                                  QStringLiteral("-") + util::Apara(descricao) + QStringLiteral("\r\n") +
                                  QString::fromUtf8(e.what()));
            }
        }
        andamento.conclui();
        base.Confirma_Registros();
        confirmacao.conclui();
    } catch (const Falha_Ao_Desfazer&) {
        throw;  // the destination was rolled back, or cannot be trusted: nothing to confirm
    } catch (...) {
        confirmacao.antes_de_sair_com_erro();
        throw;
    }
    if (!referencias.empty()) base.Em_Registro([&] { Traduz_Referencias_Itens(base, itens, referencias); });

    // Each grid pass is written whole or not at all; a failure there ends the run.
    if (operador.Opcoes().preco_venda) base.Em_Registro([&] { Inclui_Precos_Venda_Grade(base); });
    if (operador.Opcoes().historico_custo) base.Em_Registro([&] { Inclui_Historico_Custo_Grade(base); });
    Atualiza_SubGrupo_x_Grupo(base);
    if (operador.Opcoes().renumerar) Renumera_Cadastro_Produtos(base);
}

Resultado_Localizacao Localiza_Produto_Destino(Base_Unificacao& base) {
    const db::Cursor& origem = base.CDS_ORIGEM1;
    Operador& operador = base.operador();
    const std::int32_t empresa = base.contexto.Codigo_Empresa_Destino;
    const QString descricao = origem.campo(QStringLiteral("ITE_DESCRICAO")).texto();
    const auto ITE_PK_ITEM = QStringLiteral("ITE_PK_ITEM");

    if (origem.campo(QStringLiteral("ITE_IMOBILIZADO")).texto() == u"S") {
        // an asset is known by its patrimony number only, and carries no barcode
        const QString patrimonio = origem.campo(QStringLiteral("ITE_CODIGO_ALTERNATIVO")).texto();
        const db::Valor ativo = Primeiro(base.QR_DEST, kPatrimonio, {empresa, patrimonio}, ITE_PK_ITEM);
        if (ativo.e_nulo()) return {};
        base.Registra_Log(QStringLiteral("Item ") + descricao + QStringLiteral(" - patrimônio número ") + patrimonio +
                          QStringLiteral(" - imobilizado - número de patrimônio já existe no destino"));
        base.Registra_Reconhecido(QStringLiteral("Produto"), Identificacao(origem),
                                  QStringLiteral("pelo número de patrimônio ") + patrimonio);
        return {.ignorar = true, .item_destino = ativo.inteiro()};
    }

    // the locations step reads its own rows into this cursor afterwards
    auto& barras_origem = base.CDS_ORIGEM3;
    Abre_Origem(base, barras_origem, kBarrasOrigem, base.Produto.Item_Origem, {base.Produto.Item_Origem});
    const db::Valor barras = barras_origem.campo(QStringLiteral("CBA_CODIGO"));
    if (!barras.e_nulo()) {
        base.Produto.Codigo_Barras_Origem = barras.texto();
        // searched as the barcode step stores it
        const QString aparado = util::Apara(barras.texto());
        if (!aparado.isEmpty() && base.Barras_Do_Destino.pode_ter(aparado)) {
            const db::Valor item = Primeiro(base.QR_DEST, kBarrasDestino, {empresa, aparado},
                                            QStringLiteral("CBA_CODIGO_ITEM"));
            if (!item.e_nulo()) {
                base.Registra_Reconhecido(QStringLiteral("Produto"), Identificacao(origem),
                                          QStringLiteral("pelo código de barras %1 (produto %2 do destino)")
                                              .arg(aparado)
                                              .arg(item.inteiro()));
                return {.item_destino = item.inteiro()};
            }
        }
    }

    if (!base.Descricoes_Do_Destino.pode_ter(descricao)) return {};
    if (operador.Opcoes().pela_descricao_referencia) {
        const QString referencia = origem.campo(QStringLiteral("ITE_REFERENCIA")).texto();
        const db::Valor item =
            util::Apara(referencia).isEmpty()
                ? Primeiro(base.QR_DEST, kDescricaoSemReferencia, {empresa, descricao}, ITE_PK_ITEM)
                : Primeiro(base.QR_DEST, kDescricaoReferencia, {empresa, descricao, referencia}, ITE_PK_ITEM);
        if (item.e_nulo()) return {};
        base.Registra_Log(QStringLiteral("Item ") + descricao + QStringLiteral(" - referência: ") + referencia +
                          QStringLiteral(" já existe no destino"));
        base.Registra_Reconhecido(QStringLiteral("Produto"), Identificacao(origem),
                                  QStringLiteral("pela descrição e referência (produto %1 do destino)").arg(item.inteiro()));
        return {.item_destino = item.inteiro()};
    }
    if (operador.Opcoes().pela_descricao) {
        const db::Valor item = Primeiro(base.QR_DEST, kDescricao, {empresa, descricao}, ITE_PK_ITEM);
        if (!item.e_nulo()) {
            base.Registra_Reconhecido(QStringLiteral("Produto"), Identificacao(origem),
                                      QStringLiteral("pela descrição (produto %1 do destino)").arg(item.inteiro()));
            return {.item_destino = item.inteiro()};
        }
    }
    return {};
}

bool Reinicia_Conjuntos_Produto(Base_Unificacao& base) {
    if (!base.CDS_ITEM.reinicia_se_cheio()) return false;
    for (db::ConjuntoInclusao* c : {&base.CDS_ITEMEMPRESA, &base.CDS_ITEMLOCAL}) {
        c->fecha();
        c->abre();
    }
    return true;
}

}  // namespace unificacao
