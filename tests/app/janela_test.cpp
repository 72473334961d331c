/*
 * Checks the main window through its controls, found by object name, without ever completing a
 * run. Every test gets a window of its own, so clicks and texts of one test do not reach the next.
 * The static side comes first: texts, tips, geometry and tab order. Then come the handlers that
 * tie check boxes together and filter typing, and after them the interface a run uses: it pulls
 * options through Opcoes() and pushes log lines, counters and status texts back. The last test
 * presses the real button with a missing origin and follows the failure to its error box.
 */
#include "apoio_janela.h"

#include "app/modelo_conjunto.h"
#include "base/versao.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <map>
#include <optional>

using namespace unificacao;
using namespace unificacao::teste;
using app::Tfrm_Unificacao_Base;

namespace {

// Tries one widget class after another, because Qt has no common base method for a caption or
// content. An unhandled class throws instead of returning an empty string, which would wrongly
// match the controls whose expected text is empty.
QString Texto(QWidget* controle) {
    if (auto* c = qobject_cast<QCheckBox*>(controle)) return c->text();
    if (auto* e = qobject_cast<QLineEdit*>(controle)) return e->text();
    if (auto* l = qobject_cast<QLabel*>(controle)) return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(controle)) return g->title();
    // Reached by the push button; check boxes are abstract buttons too, but have already returned
    // above.
    if (auto* b = qobject_cast<QAbstractButton*>(controle)) return b->text();
    if (auto* m = qobject_cast<QPlainTextEdit*>(controle)) return m->toPlainText();
    throw std::runtime_error("controle sem texto: " + controle->objectName().toStdString());
}

// The options that follow cb_Produtos when it is clicked. cb_Produtos_SaldoEstoque is left out on
// purpose of the rule under test: despite its name it keeps its own state, and it is among the
// boxes that must stay untouched.
const char* const kCincoDoProduto[] = {"cb_Produtos_PrecoVenda", "cb_Produtos_HistoricoCusto",
                                        "cb_Produtos_TributacaoEstadual", "cb_Produtos_TributacaoFederal",
                                        "cb_Produtos_SomenteAtivos"};

// googletest builds a new fixture object for every TEST_F, so each test starts from a window in
// its default state and need not undo its changes.
class Janela : public ::testing::Test {
protected:
    // Looks a control up by type and object name inside the fixture's window. With QWidget as the
    // type it reaches any control, which the table-driven tests rely on.
    template <class T>
    T* c(const char* nome) {
        return Controle<T>(janela, nome);
    }
    QCheckBox* caixa(const char* nome) { return c<QCheckBox>(nome); }

    Janela_Teste janela;
};

TEST_F(Janela, cada_controle_comeca_com_seu_texto_e_estado_padrao) {
    // One row per control. The checked state stays empty for anything that is not a check box, and
    // the loop then skips that comparison.
    struct Padrao {
        const char* nome;
        QString texto;
        std::optional<bool> marcada = std::nullopt;
    };
    // The texts are compared exactly, so the blanks around the group titles and at the end of the
    // Label6 caption count.
    const std::vector<Padrao> padroes = {
        {"Label3", "Caminho do Banco de ORIGEM"},
        {"edt_Caminho_Origem", ""},
        {"Label4", "Caminho do Banco de DESTINO"},
        {"edt_Caminho_Destino", ""},
        {"gbx_Opcoes", " Opções "},
        {"cb_Clientes", "Clientes", true},
        {"cb_ClientesDuplicados", "Identificar Duplicados", false},
        {"cb_Fornecedores", "Fornecedores", true},
        {"cb_Funcionarios", "Funcionários", true},
        {"Label7", "código inicial:"},
        {"edtCodigoInicialFuncionario", ""},
        {"cb_Produtos", "Produtos", true},
        {"cb_Produtos_PrecoVenda", "Preço de Venda", true},
        {"cb_Produtos_HistoricoCusto", "Histórico do Custo", true},
        {"cb_Produtos_TributacaoEstadual", "Tributação Estadual", true},
        {"cb_Produtos_TributacaoFederal", "Tributação Federal", true},
        {"cb_Produtos_SaldoEstoque", "Saldo em Estoque", true},
        {"cb_Produtos_SomenteAtivos", "Importar Somente Produtos Ativos", true},
        {"cb_Renumerar_Cadastro", "Renumerar todo o Cadastro Produtos", false},
        {"cb_Verifica_Pela_DescricaoReferencia", "Verificar se Produto Existe pela Descrição/Referência", true},
        {"cb_Verifica_Existe_Pela_Descricao", "Verificar se Produto Existe pela Descrição", false},
        {"cb_Segue_Sequencia_Destino", "Seguir sequência numérica dos produtos de destino", false},
        {"Label6", "Gerar um novo número se código for maior que "},
        {"edt_Numeracao_Maxima", "0"},
        {"Label2", "Código do Estabelecimento na Origem:"},
        {"edt_Codigo_Estab_Origem", "1"},
        {"Label5", "Código da Empresa no Destino:"},
        {"edt_Codigo_Empresa_Destino", "1"},
        {"Label1", "Código do Estabelecimento no Destino:"},
        {"edt_Codigo_Estab_Destino", "1"},
        {"btn_Unificar", "Unificar"},
        {"GroupBox1", " Registros Importados "},
        {"lbl5", "Funcionários:"},
        {"lbl_Funcionarios", "000000"},
        {"lbl1", "Clientes:"},
        {"lbl_Clientes", "000000"},
        {"lbl2", "Fornecedores:"},
        {"lbl_Fornecedores", "000000"},
        {"lbl3", "Produtos:"},
        {"lbl_Produtos", "000000"},
        {"lbl6", "Produtos por Estab:"},
        {"lbl_Produtos_Estab", "000000"},
        {"mmo_Log", ""},
    };
    for (const Padrao& p : padroes) {
        SCOPED_TRACE(p.nome);
        QWidget* controle = c<QWidget>(p.nome);
        EXPECT_EQ(Texto(controle), p.texto);
        // Holds for the dependent product options as well, because cb_Produtos starts checked.
        EXPECT_TRUE(controle->isEnabled());
        if (p.marcada) {
            // The cast gives null for any other widget, so only rows that name a check box may
            // carry a checked state.
            EXPECT_EQ(qobject_cast<QCheckBox*>(controle)->isChecked(), *p.marcada);
        }
    }
    // The window has not been shown yet, so the title is still without the version, which is added
    // on showing.
    EXPECT_EQ(janela.windowTitle(), "Unificação da Base de Dados - TARVEN");
    EXPECT_EQ(janela.Texto_Status(), "");
    EXPECT_TRUE(c<QPlainTextEdit>("mmo_Log")->isReadOnly());
    EXPECT_EQ(c<QPlainTextEdit>("mmo_Log")->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The grids have no caption and Texto would throw for them, so they are checked apart: no
    // trigger may open a cell for editing.
    for (const char* grade : {"dbg_Cliente", "dbg_Fornecedor", "dbg_Produto", "DBGrid1"}) {
        SCOPED_TRACE(grade);
        EXPECT_EQ(c<QTableView>(grade)->editTriggers(), QAbstractItemView::NoEditTriggers);
    }
}

// Works in both directions: the six listed controls must carry exactly their tip, and every other
// widget in the window, including unnamed inner ones, must carry none.
TEST_F(Janela, seis_controles_tem_dica_e_nenhum_outro) {
    const std::map<QString, QString> dicas = {
        {"edtCodigoInicialFuncionario",
         "Por padrão o sistema todos os funcionários\r\ncadastrados.\r\n\r\nO usuário pode informar um número "
         "inicial\r\na ser considerado na seleção dos funcionários na origem.\r\n\r\nSe informar 50, o sistema irá "
         "selecionar apenas os funcionários\r\ncom código igual ou superior a 50 para inclusão na base \r\nde "
         "destino."},
        {"cb_Renumerar_Cadastro",
         "Marcando esta opção, após a unificação o sistema\r\nirá renumerar todo o cadastro automaticamente."},
        {"cb_Verifica_Pela_DescricaoReferencia",
         "Sempre irá verificar se o produto existe\r\nobservando o código de barras.\r\n\r\nSe não encontrar, e se "
         "esta opção estiver marcada,\r\nverificar se o produto existe no destino \r\nobservando a descrição e a "
         "referência."},
        {"cb_Verifica_Existe_Pela_Descricao",
         "Sempre irá verificar se o produto existe\r\nobservando o código de barras.\r\n\r\nSe não encontrar, e se "
         "esta opção estiver marcada,\r\nverificar se o produto existe no destino \r\nobservando apenas a "
         "descrição."},
        {"cb_Segue_Sequencia_Destino",
         "Marcando esta opção o sistema irá\r\ngerar um novo número, caso o produto não\r\nexista no destino, "
         "seguindo a sequência numérica\r\ndo cadastro de produtos de destino."},
        {"edt_Numeracao_Maxima",
         "Se o código do produto na origem for superior ao valor\r\ninformado nesta configuração, gera um novo "
         "número,\r\nobservando a sequência numérica no destino.\r\n\r\nEsta opção pode ser utilizada quando "
         "existem\r\ncódigos muito altos no banco de origem, que\r\npodem atrapalhar a sequência numérica no banco "
         "de destino"},
    };
    // The loop only sees widgets that exist. If a listed control were missing or renamed, no
    // comparison would fail, and only this count would reveal it.
    int com_dica = 0;
    for (QWidget* controle : janela.findChildren<QWidget*>()) {
        SCOPED_TRACE(controle->objectName().toStdString());
        const auto dica = dicas.find(controle->objectName());
        if (dica == dicas.end()) {
            EXPECT_EQ(controle->toolTip(), "");
            continue;
        }
        ++com_dica;
        // The table keeps CR LF line ends while the window uses plain LF, so the expected text is
        // converted first: "cadastrados.\r\n\r\nO" becomes "cadastrados.\n\nO".
        EXPECT_EQ(controle->toolTip(), QString(dica->second).replace("\r\n", "\n"));
    }
    EXPECT_EQ(com_dica, 6);
}

TEST_F(Janela, tamanho_fixo_sem_maximizar_e_controles_nas_posicoes_do_layout) {
    EXPECT_EQ(janela.objectName(), "frm_Unificacao_Base");
    // Equal minimum and maximum sizes are what keeps the user from resizing the window; changing
    // the layout's size means changing both.
    EXPECT_EQ(janela.minimumSize(), QSize(1285, 813));
    EXPECT_EQ(janela.maximumSize(), QSize(1285, 813));
    EXPECT_FALSE(janela.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(janela.windowFlags() & Qt::WindowMinimizeButtonHint);

    // The rectangle is relative to the parent, so it means nothing without the parent's name.
    struct Posicao {
        const char* nome;
        const char* pai;
        QRect retangulo;
    };
    // The figures tie in with the window size: the status bar starts at 794 and is 19 high, which
    // ends exactly at 813, and its width is the full 1285.
    const std::vector<Posicao> posicoes = {
        {"dbg_Cliente", "frm_Unificacao_Base", {8, 8, 961, 193}},
        {"DBGrid1", "frm_Unificacao_Base", {8, 592, 961, 196}},
        {"edt_Caminho_Destino", "frm_Unificacao_Base", {976, 64, 302, 21}},
        {"gbx_Opcoes", "frm_Unificacao_Base", {976, 90, 303, 232}},
        {"edt_Numeracao_Maxima", "gbx_Opcoes", {234, 203, 62, 21}},
        {"edt_Codigo_Estab_Destino", "frm_Unificacao_Base", {1200, 409, 75, 21}},
        {"btn_Unificar", "frm_Unificacao_Base", {983, 448, 294, 33}},
        {"GroupBox1", "frm_Unificacao_Base", {977, 488, 301, 96}},
        {"mmo_Log", "frm_Unificacao_Base", {976, 592, 304, 196}},
        {"stat_Msg", "frm_Unificacao_Base", {0, 794, 1285, 19}},
    };
    for (const Posicao& p : posicoes) {
        SCOPED_TRACE(p.nome);
        QWidget* controle = c<QWidget>(p.nome);
        EXPECT_EQ(controle->geometry(), p.retangulo);
        // The same numbers under another parent would be another place on screen: 234, 203 inside
        // gbx_Opcoes, itself at 976, 90, is 1210, 293 in the window.
        EXPECT_EQ(controle->parentWidget()->objectName(), p.pai);
    }
    // a check box keeps its place; it may grow to the right when its caption needs it, and be
    // a pixel or two lower where the control under it starts sooner
    const std::vector<std::pair<const char*, QRect>> caixas = {
        {"cb_Clientes", {16, 20, 97, 17}},
        {"cb_Produtos", {160, 12, 97, 17}},
        {"cb_ClientesDuplicados", {32, 36, 129, 17}},
        {"cb_Funcionarios", {16, 75, 81, 17}},
        {"cb_Produtos_TributacaoFederal", {176, 76, 115, 17}},
        {"cb_Renumerar_Cadastro", {16, 135, 193, 17}},
        {"cb_Verifica_Existe_Pela_Descricao", {16, 167, 273, 17}},
    };
    // The corner must match exactly, while the size has some play. A height of 17 in the table
    // accepts 15, 16 or 17, and the width may only be equal or larger, since it depends on the
    // font's caption width.
    for (const auto& [nome, retangulo] : caixas) {
        SCOPED_TRACE(nome);
        const QRect atual = caixa(nome)->geometry();
        EXPECT_EQ(atual.topLeft(), retangulo.topLeft());
        EXPECT_LE(atual.height(), retangulo.height());
        EXPECT_GE(atual.height(), retangulo.height() - 2);
        EXPECT_GE(atual.width(), retangulo.width());
        // QRect::right() is left + width - 1, so in a group box 303 wide the last column a check
        // box may use is 302.
        EXPECT_LE(atual.right(), c<QWidget>("gbx_Opcoes")->width() - 1);
    }
    QLabel* contador = c<QLabel>("lbl_Produtos_Estab");
    EXPECT_EQ(contador->pos(), QPoint(251, 47));
    // The progress test expects the same width after the counter's text has changed, so the label
    // must not resize itself to its content.
    EXPECT_EQ(contador->width(), 43);
    EXPECT_EQ(c<QLineEdit>("edtCodigoInicialFuncionario")->maxLength(), 10);
    EXPECT_EQ(c<QLineEdit>("edt_Numeracao_Maxima")->maxLength(), 10);
}

TEST_F(Janela, tabulacao_segue_a_ordem_do_formulario) {
    // Creation order of the controls does not matter here, only the focus chain. Adding a control
    // that takes Tab leaves this test unaffected until its name is listed.
    const QStringList esperada = {
        "btn_Unificar", "dbg_Cliente", "dbg_Fornecedor", "dbg_Produto", "edt_Codigo_Estab_Destino",
        "edt_Codigo_Estab_Origem", "DBGrid1", "edt_Caminho_Origem", "edt_Caminho_Destino",
        // inside gbx_Opcoes
        "cb_Clientes", "cb_Fornecedores", "cb_Funcionarios", "edtCodigoInicialFuncionario", "cb_Produtos",
        "cb_Produtos_PrecoVenda", "cb_Produtos_HistoricoCusto", "cb_Produtos_TributacaoEstadual",
        "cb_Produtos_TributacaoFederal", "cb_Produtos_SaldoEstoque", "cb_Produtos_SomenteAtivos",
        "cb_Renumerar_Cadastro", "cb_Verifica_Pela_DescricaoReferencia", "cb_ClientesDuplicados",
        "edt_Numeracao_Maxima", "cb_Segue_Sequencia_Destino", "cb_Verifica_Existe_Pela_Descricao",
        // back in the window
        "mmo_Log", "edt_Codigo_Empresa_Destino"};
    QStringList ordem;
    QWidget* inicio = c<QWidget>("btn_Unificar");
    QWidget* w = inicio;
    // The focus chain is a ring through all widgets of the window, so the walk ends when it is
    // back at the button. The do-while form is needed because the start and the end are the same
    // widget.
    do {
        // The ring also holds labels and inner widgets that Tab never stops at. A listed control
        // that lost its Tab focus is skipped too, and the comparison below then fails on the
        // shorter list.
        if ((w->focusPolicy() & Qt::TabFocus) && esperada.contains(w->objectName())) ordem << w->objectName();
        w = w->nextInFocusChain();
    } while (w != inicio);
    EXPECT_EQ(ordem, esperada);
    // Asked of the window, not of the application: it names the child that will get the focus on
    // activation, so it works although the window is never shown.
    EXPECT_EQ(janela.focusWidget(), inicio);
}

TEST_F(Janela, desmarcar_produtos_limpa_e_desabilita_as_cinco_opcoes_e_remarcar_so_as_habilita) {
    // the boxes the handler must leave alone, in states that differ from their defaults
    caixa("cb_Produtos_SaldoEstoque")->setChecked(false);
    // On by default, as the next two are off. With all three reversed, a handler that reset them
    // to their defaults would be caught, not just one that cleared them.
    caixa("cb_Renumerar_Cadastro")->setChecked(true);
    caixa("cb_Segue_Sequencia_Destino")->setChecked(true);
    const QStringList intocadas = {"cb_Produtos_SaldoEstoque", "cb_Renumerar_Cadastro", "cb_Segue_Sequencia_Destino",
                                   "cb_Verifica_Pela_DescricaoReferencia", "cb_Verifica_Existe_Pela_Descricao",
                                   "cb_Clientes", "cb_ClientesDuplicados", "cb_Fornecedores", "cb_Funcionarios"};
    // Snapshot taken before the first click; both later checks compare with it, so changes may not
    // even be temporary between the clicks.
    std::map<QString, bool> antes;
    for (const QString& nome : intocadas) antes[nome] = caixa(qPrintable(nome))->isChecked();

    // Called after unchecking and again after checking cb_Produtos, since either direction of the
    // handler could touch a box it should not.
    auto confere_intocadas = [&] {
        for (const QString& nome : intocadas) {
            SCOPED_TRACE(nome.toStdString());
            EXPECT_EQ(caixa(qPrintable(nome))->isChecked(), antes[nome]);
            EXPECT_TRUE(caixa(qPrintable(nome))->isEnabled());
        }
        EXPECT_TRUE(c<QLineEdit>("edt_Numeracao_Maxima")->isEnabled());
    };

    QTest::mouseClick(caixa("cb_Produtos"), Qt::LeftButton);
    // Stops the test if the click did not reach the box; the checks below would otherwise blame
    // the handler.
    ASSERT_FALSE(caixa("cb_Produtos")->isChecked());
    for (const char* nome : kCincoDoProduto) {
        SCOPED_TRACE(nome);
        EXPECT_FALSE(caixa(nome)->isChecked());
        EXPECT_FALSE(caixa(nome)->isEnabled());
    }
    confere_intocadas();

    QTest::mouseClick(caixa("cb_Produtos"), Qt::LeftButton);
    ASSERT_TRUE(caixa("cb_Produtos")->isChecked());
    for (const char* nome : kCincoDoProduto) {
        SCOPED_TRACE(nome);
        // Checking cb_Produtos again gives the options back without their former state. They
        // started checked, yet the operator has to pick them anew.
        EXPECT_FALSE(caixa(nome)->isChecked());
        EXPECT_TRUE(caixa(nome)->isEnabled());
    }
    confere_intocadas();
}

TEST_F(Janela, opcoes_de_comparacao_se_excluem_e_desmarcar_nunca_marca_a_outra) {
    QCheckBox* referencia = caixa("cb_Verifica_Pela_DescricaoReferencia");
    QCheckBox* descricao = caixa("cb_Verifica_Existe_Pela_Descricao");
    // The expected states of both boxes after a click. The steps run on the same window, so each
    // row starts from the result of the row before it, and reordering rows changes what they test.
    struct Passo {
        QCheckBox* clicada;
        bool referencia_depois, descricao_depois;
    };
    // from the defaults: reference on, description off
    const std::vector<Passo> passos = {
        {descricao, false, true},   // checking one clears the other ...
        {referencia, true, false},  // ... both ways
        {referencia, false, false}, // unchecking leaves the other off
        {descricao, false, true},
        {descricao, false, false},
    };
    // The trace carries the row's index because the same box is clicked in several rows and its
    // name alone would not identify the step.
    for (size_t i = 0; i < passos.size(); ++i) {
        SCOPED_TRACE(i);
        QTest::mouseClick(passos[i].clicada, Qt::LeftButton);
        EXPECT_EQ(referencia->isChecked(), passos[i].referencia_depois);
        EXPECT_EQ(descricao->isChecked(), passos[i].descricao_depois);
    }
}

// Showing the window is what extends the title, so the second show after a hide would append the
// version again if the handler did not guard against it.
TEST_F(Janela, legenda_ganha_a_versao_ao_exibir_e_uma_vez_so) {
    // the version the status bar shows too, the project's
    const QString esperada = QStringLiteral("Unificação da Base de Dados - TARVEN - Versão: ") + kVersaoPrograma;
    janela.show();
    EXPECT_EQ(janela.windowTitle(), esperada);
    janela.hide();
    janela.show();
    EXPECT_EQ(janela.windowTitle(), esperada);
}

TEST_F(Janela, edicoes_numericas_recusam_letras_digitadas_mas_aceitam_texto_colado) {
    // A maximum of 0 marks an edit without a length limit to check, and the loop skips the
    // truncation part for it.
    struct Edicao {
        const char* nome;
        int maximo;
    };
    const std::vector<Edicao> edicoes = {{"edtCodigoInicialFuncionario", 10},
                                         {"edt_Numeracao_Maxima", 10},
                                         {"edt_Codigo_Estab_Origem", 0},
                                         {"edt_Codigo_Empresa_Destino", 0},
                                         {"edt_Codigo_Estab_Destino", 0}};
    janela.show();
    for (const Edicao& e : edicoes) {
        SCOPED_TRACE(e.nome);
        QLineEdit* edicao = c<QLineEdit>(e.nome);
        edicao->clear();
        // Everything but digits is dropped key by key: from "1a2 -B3," the letters, the blank, the
        // minus sign and the comma go, leaving 123.
        QTest::keyClicks(edicao, "1a2 -B3,");
        EXPECT_EQ(edicao->text(), "123");
        // Backspace arrives as a key press as well, so a filter that let only digits through would
        // make the edit impossible to correct.
        QTest::keyClick(edicao, Qt::Key_Backspace);
        EXPECT_EQ(edicao->text(), "12");

        edicao->clear();
        QGuiApplication::clipboard()->setText("x9-8 y");
        // Pasting bypasses the filter on typed keys, so the edits can hold any text. Code that
        // reads them must not assume digits.
        QTest::keyClick(edicao, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edicao->text(), "x9-8 y");

        if (e.maximo) {
            edicao->clear();
            QGuiApplication::clipboard()->setText("123456789012");
            // Twelve digits are pasted and the maximum length keeps the first ten; the limit
            // applies to pasted text although the digit filter does not.
            edicao->paste();
            EXPECT_EQ(edicao->text(), "1234567890");
        }
    }
    // the paths are free text
    QLineEdit* caminho = c<QLineEdit>("edt_Caminho_Origem");
    // Makes sure the key filter is attached to the numeric edits only: a path needs letters,
    // colons, slashes and dots.
    caminho->clear();
    QTest::keyClicks(caminho, "srv:/dados/a.fdb");
    EXPECT_EQ(caminho->text(), "srv:/dados/a.fdb");
}

TEST_F(Janela, a_execucao_le_cada_opcao_do_seu_controle_no_momento_em_que_pergunta) {
    // Each lambda calls Opcoes() afresh, so the value is read after the control was changed. A
    // window that cached its options at construction would fail here.
    const std::vector<std::pair<const char*, std::function<bool()>>> caixas = {
        {"cb_Funcionarios", [&] { return janela.Opcoes().funcionarios; }},
        {"cb_Clientes", [&] { return janela.Opcoes().clientes; }},
        {"cb_ClientesDuplicados", [&] { return janela.Opcoes().clientes_duplicados; }},
        {"cb_Fornecedores", [&] { return janela.Opcoes().fornecedores; }},
        {"cb_Produtos", [&] { return janela.Opcoes().produtos; }},
        {"cb_Produtos_SomenteAtivos", [&] { return janela.Opcoes().somente_ativos; }},
        {"cb_Verifica_Pela_DescricaoReferencia", [&] { return janela.Opcoes().pela_descricao_referencia; }},
        {"cb_Verifica_Existe_Pela_Descricao", [&] { return janela.Opcoes().pela_descricao; }},
        {"cb_Segue_Sequencia_Destino", [&] { return janela.Opcoes().segue_sequencia; }},
        {"cb_Produtos_PrecoVenda", [&] { return janela.Opcoes().preco_venda; }},
        {"cb_Produtos_HistoricoCusto", [&] { return janela.Opcoes().historico_custo; }},
        {"cb_Produtos_TributacaoFederal", [&] { return janela.Opcoes().tributacao_federal; }},
        {"cb_Produtos_TributacaoEstadual", [&] { return janela.Opcoes().tributacao_estadual; }},
        {"cb_Produtos_SaldoEstoque", [&] { return janela.Opcoes().saldo_estoque; }},
        {"cb_Renumerar_Cadastro", [&] { return janela.Opcoes().renumerar; }},
    };
    for (const auto& [nome, opcao] : caixas) {
        SCOPED_TRACE(nome);
        // Going on, off and on again exercises a change in both directions whatever the box's
        // default is.
        for (bool marcada : {true, false, true}) {
            caixa(nome)->setChecked(marcada);
            // Only the option of the box just set is compared, so the two comparison boxes
            // clearing each other does not disturb the loop.
            EXPECT_EQ(opcao(), marcada);
        }
    }
    const std::vector<std::pair<const char*, std::function<QString()>>> edicoes = {
        {"edt_Caminho_Origem", [&] { return janela.Opcoes().caminho_origem; }},
        {"edt_Caminho_Destino", [&] { return janela.Opcoes().caminho_destino; }},
        {"edt_Codigo_Estab_Origem", [&] { return janela.Opcoes().estab_origem; }},
        {"edt_Codigo_Estab_Destino", [&] { return janela.Opcoes().estab_destino; }},
        {"edt_Codigo_Empresa_Destino", [&] { return janela.Opcoes().empresa_destino; }},
        {"edtCodigoInicialFuncionario", [&] { return janela.Opcoes().codigo_inicial_funcionario; }},
        {"edt_Numeracao_Maxima", [&] { return janela.Opcoes().numeracao_maxima; }},
    };
    int n = 0;
    for (const auto& [nome, opcao] : edicoes) {
        SCOPED_TRACE(nome);
        // Every edit gets its own text, from "x1" to "x7", so an option read from the wrong edit
        // shows up. The letter also proves that the text comes back raw, not cleaned or converted
        // to a number.
        const QString texto = QStringLiteral("x%1").arg(++n);
        c<QLineEdit>(nome)->setText(texto);
        EXPECT_EQ(opcao(), texto);
    }
    // the run shows its cleaned texts back in the two edits
    janela.Define_Codigo_Inicial_Funcionario("50");
    janela.Define_Numeracao_Maxima("900");
    // These two setters are the way back from the run to the window, so the operator sees the
    // values actually used.
    EXPECT_EQ(c<QLineEdit>("edtCodigoInicialFuncionario")->text(), "50");
    EXPECT_EQ(c<QLineEdit>("edt_Numeracao_Maxima")->text(), "900");

    EXPECT_EQ(janela.Arquivo_Duplicados(), QCoreApplication::applicationDirPath() + "/Duplicados.txt");
    // The qualified call bypasses virtual dispatch, so the program's own path is checked even
    // where the test window redirects its log.
    EXPECT_EQ(janela.Tfrm_Unificacao_Base::Arquivo_Log(), QCoreApplication::applicationDirPath() + "/Unificacao.log");
}

TEST_F(Janela, cada_grade_mostra_o_seu_conjunto) {
    // Pointers to the data sets inside the window's own base object; they stay valid because the
    // fixture's window outlives the loop.
    const std::vector<std::pair<const char*, const db::ConjuntoMemoria*>> grades = {
        {"dbg_Cliente", &janela.base().CDS_CLIENTE},
        {"dbg_Fornecedor", &janela.base().CDS_FORNECEDOR},
        {"dbg_Produto", &janela.base().CDS_ITEM},
        {"DBGrid1", &janela.base().TBL_FUNCIONARIO}};
    for (const auto& [nome, conjunto] : grades) {
        SCOPED_TRACE(nome);
        // The cast gives null if the grid has no model or one of another class, and the assertion
        // then ends the test before the pointer is used.
        auto* modelo = qobject_cast<app::Modelo_Conjunto*>(c<QTableView>(nome)->model());
        ASSERT_NE(modelo, nullptr);
        // Compares addresses, not contents: all the sets could be equally empty at this point, and
        // the grid must show the very object the run fills.
        EXPECT_EQ(&modelo->conjunto(), conjunto);
    }
}

// Calls the run's callbacks directly and in the order a run would, so the display is checked
// without any database.
TEST_F(Janela, progresso_da_execucao_aparece_nos_controles) {
    auto* log = c<QPlainTextEdit>("mmo_Log");
    auto* botao = c<QPushButton>("btn_Unificar");
    // Leftover text gives Inicio_Execucao something to clear; with an empty log its check would
    // prove nothing.
    log->setPlainText("linha de uma execução anterior");

    janela.Inicio_Execucao();
    // The button stays off from here until Fim_Execucao, so a second run cannot be started by it
    // meanwhile.
    EXPECT_FALSE(botao->isEnabled());
    EXPECT_EQ(log->toPlainText(), "");

    janela.Registra_Log("Produto 1 falhou");
    janela.Registra_Log("Produto 2\nem duas linhas");
    // Entries are separated by one line break with none at the end, and a break inside an entry is
    // kept as it is.
    EXPECT_EQ(log->toPlainText(), "Produto 1 falhou\nProduto 2\nem duas linhas");

    const std::vector<std::pair<Contador, const char*>> contadores = {
        {Contador::Funcionarios, "lbl_Funcionarios"}, {Contador::Clientes, "lbl_Clientes"},
        {Contador::Fornecedores, "lbl_Fornecedores"}, {Contador::Produtos, "lbl_Produtos"},
        {Contador::Produtos_Estab, "lbl_Produtos_Estab"}};
    int n = 0;
    for (const auto& [contador, rotulo] : contadores) {
        SCOPED_TRACE(rotulo);
        // Each label gets a different number, "000001" to "000005", so two counters wired to the
        // same or the wrong label are noticed.
        const QString texto = QStringLiteral("00000%1").arg(++n);
        janela.Mostra_Contador(contador, texto);
        EXPECT_EQ(c<QLabel>(rotulo)->text(), texto);
        EXPECT_EQ(c<QLabel>(rotulo)->width(), 43);
    }

    janela.Mostra_Status("Cliente: ANA");
    EXPECT_EQ(janela.Texto_Status(), "Cliente: ANA");

    janela.Fim_Execucao();
    EXPECT_TRUE(botao->isEnabled());
}

// Goes through the real button with an origin file that does not exist, so the run fails while
// opening it and its whole error path is covered.
TEST_F(Janela, execucao_que_falha_termina_com_a_caixa_de_erro_e_a_janela_pronta_para_outra) {
    QTemporaryDir pasta;
    c<QLineEdit>("edt_Caminho_Origem")->setText(pasta.filePath("nao_existe.fdb"));
    janela.show();
    // Has to exist before the click, because the click returns only when the run and its modal
    // error box are over; the checks right after it already read what was recorded.
    Caixas_Modais caixas;

    QTest::mouseClick(c<QPushButton>("btn_Unificar"), Qt::LeftButton);

    // An assertion rather than an expectation, since front() on an empty list below would be
    // undefined behaviour.
    ASSERT_EQ(caixas.vistas.size(), 1u);
    const auto& caixa = caixas.vistas.front();
    EXPECT_EQ(caixa.titulo, "TARVEN - Unificação da Base de Dados");
    EXPECT_EQ(caixa.icone, QMessageBox::Critical);
    EXPECT_EQ(caixa.botoes, QMessageBox::Ok);
    // which database and where, then the engine's own message
    EXPECT_TRUE(caixa.texto.startsWith("Banco de origem não encontrado: " + pasta.filePath("nao_existe.fdb") +
                                       "\nI/O error during \"open\" operation"))
        << caixa.texto.toStdString();
    // Only the start and the end are pinned down; what the engine says in between can depend on
    // the system.
    EXPECT_TRUE(caixa.texto.endsWith('.')) << caixa.texto.toStdString();
    // The closing status text appears after a failure as well, so it means the run has ended, not
    // that it succeeded.
    EXPECT_EQ(janela.Texto_Status(), "Fim do Processamento...");
    // The failure must still lead to the step that enables the button again, or the operator would
    // have to restart the program to correct the path.
    EXPECT_TRUE(c<QPushButton>("btn_Unificar")->isEnabled());
    EXPECT_TRUE(janela.isVisible());
}

}  // namespace
