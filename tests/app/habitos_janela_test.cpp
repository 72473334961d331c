// Desktop habits of the window: the options of the last run remembered per user, the paths of its
// command line, Enter on the focused button, and the version.

#include "apoio_janela.h"
#include "app/argumentos_janela.h"
#include "base/versao.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <map>

using namespace unificacao;
using namespace unificacao::teste;

namespace {

// What the operator sees of every edit and check box.
std::map<QString, QString> Estado(QWidget& janela) {
    // Keyed by object name, so two snapshots compare equal whatever order findChildren returns the
    // controls in.
    std::map<QString, QString> estado;
    for (QLineEdit* edicao : janela.findChildren<QLineEdit*>()) estado[edicao->objectName()] = edicao->text();
    // The entry joins both facts, as in "desmarcada, desabilitada", so a box that is unchecked but
    // wrongly enabled still shows up as a difference.
    for (QCheckBox* caixa : janela.findChildren<QCheckBox*>())
        estado[caixa->objectName()] = QStringLiteral("%1%2").arg(caixa->isChecked() ? "marcada" : "desmarcada",
                                                                   caixa->isEnabled() ? "" : ", desabilitada");
    return estado;
}

// One "name: value" line per control in the map's sorted order, so a failed comparison prints
// readable text and points at the control that differs.
std::string Texto(const std::map<QString, QString>& estado) {
    std::string texto;
    for (const auto& [nome, valor] : estado) texto += nome.toStdString() + ": " + valor.toStdString() + "\n";
    return texto;
}

// Each round uses two windows: the first starts from the remembered options, changes them, runs
// and closes; the second must show what that run started with. The expectation carries over, so
// round two begins from the state round one left.
TEST(Opcoes_Lembradas, primeira_abertura_mostra_os_padroes_e_as_seguintes_as_da_ultima_execucao) {
    QTemporaryDir pasta;
    // the operator's changes, through the controls as the operator makes them
    const std::vector<std::pair<const char*, std::function<void(Janela_Teste&)>>> mudancas = {
        {"produtos desligados, duplicados e renumeração ligados, códigos e caminhos trocados",
         [&](Janela_Teste& j) {
             Controle<QLineEdit>(j, "edt_Caminho_Origem")->setText(pasta.filePath("loja.fdb"));
             Controle<QLineEdit>(j, "edt_Caminho_Destino")->setText(pasta.filePath("matriz.fdb"));
             Controle<QLineEdit>(j, "edt_Codigo_Estab_Origem")->setText("7");
             Controle<QLineEdit>(j, "edt_Codigo_Estab_Destino")->setText("12");
             Controle<QLineEdit>(j, "edt_Codigo_Empresa_Destino")->setText("3");
             Controle<QLineEdit>(j, "edtCodigoInicialFuncionario")->setText("50");
             Controle<QLineEdit>(j, "edt_Numeracao_Maxima")->setText("900");
             // These are toggles from the defaults. Unchecking cb_Produtos clears and disables
             // five of its options, but cb_Produtos_SaldoEstoque is not one of them and still
             // takes its click. Checking cb_Verifica_Existe_Pela_Descricao also clears the other
             // comparison box.
             for (const char* caixa : {"cb_Produtos", "cb_ClientesDuplicados", "cb_Fornecedores", "cb_Renumerar_Cadastro",
                                       "cb_Verifica_Existe_Pela_Descricao", "cb_Produtos_SaldoEstoque"})
                 QTest::mouseClick(Controle<QCheckBox>(j, caixa), Qt::LeftButton);
         }},
        {"produtos ligados de novo só com custo e tributação estadual, sem verificação, sequência do destino",
         [&](Janela_Teste& j) {
             Controle<QLineEdit>(j, "edt_Caminho_Origem")->setText(pasta.filePath("outra.fdb"));
             Controle<QLineEdit>(j, "edtCodigoInicialFuncionario")->setText("");
             // Toggles from the state the first round left, so the order matters: cb_Produtos has
             // to come back on first, because its options are disabled until then and would ignore
             // the click. The comparison box was on, so its click leaves both comparison boxes
             // off.
             for (const char* caixa : {"cb_Produtos", "cb_Produtos_HistoricoCusto", "cb_Produtos_TributacaoEstadual",
                                       "cb_Verifica_Existe_Pela_Descricao", "cb_Segue_Sequencia_Destino", "cb_Clientes"})
                 QTest::mouseClick(Controle<QCheckBox>(j, caixa), Qt::LeftButton);
         }},
    };

    // the program's own settings, per user (here, in the test's own folder)
    QSettings configuracao;
    // Keys left by another test would make the first window differ from the defaults.
    configuracao.clear();
    // On Unix the default QSettings file lies under XDG_CONFIG_HOME, in a folder named after the
    // organization and a .conf file named after the application.
    const QString pasta_usuario = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_FALSE(pasta_usuario.isEmpty());
    EXPECT_EQ(configuracao.fileName(), pasta_usuario + "/TARVEN/unificacao.conf");

    // Never given any settings, so its state is the plain defaults. They are also the first
    // expectation, since the settings have just been emptied.
    Janela_Teste sem_configuracao;
    const auto padroes = Estado(sem_configuracao);
    auto esperado = padroes;
    for (const auto& [descricao, muda] : mudancas) {
        SCOPED_TRACE(descricao);
        {
            Janela_Teste janela;
            janela.Lembra_Opcoes(&configuracao);
            // the first start, and each later one, shows what the last run was started with
            EXPECT_EQ(Texto(Estado(janela)), Texto(esperado));
            janela.show();
            muda(janela);
            // Taken before the button is pressed: the options to be remembered are those the run
            // starts with, even though it ends in an error.
            esperado = Estado(janela);
            // Guards the test itself: if the changes added up to the defaults, the later
            // comparison would pass with nothing remembered.
            ASSERT_NE(Texto(esperado), Texto(padroes));
            Caixas_Modais caixas;  // the run fails at the origin, which does not exist
            QTest::mouseClick(Controle<QPushButton>(janela, "btn_Unificar"), Qt::LeftButton);
            EXPECT_EQ(caixas.vistas.size(), 1u);
            // changed after the run and closed without another: not kept
            Controle<QLineEdit>(janela, "edt_Codigo_Estab_Destino")->setText("99");
            QTest::mouseClick(Controle<QCheckBox>(janela, "cb_Funcionarios"), Qt::LeftButton);
            // If closing saved the options, the next window would show 99 instead of 12 as
            // destination code, and cb_Funcionarios unchecked.
            janela.close();
        }
        // a new start reads the file again
        QSettings proxima;
        Janela_Teste janela;
        janela.Lembra_Opcoes(&proxima);
        EXPECT_EQ(Texto(Estado(janela)), Texto(esperado));
    }
    // a window given no settings keeps to the defaults
    Janela_Teste outra;
    // The settings still hold the second round's values here, so a window must not pick them up
    // unless Lembra_Opcoes hands them over.
    EXPECT_EQ(Texto(Estado(outra)), Texto(padroes));
}

// Writes combinations that no sequence of clicks can produce and expects the window to settle them
// by the same rules its click handlers keep.
TEST(Opcoes_Lembradas, arquivo_editado_a_mao_deixa_a_janela_num_estado_que_seus_cliques_alcancam) {
    QSettings configuracao;
    configuracao.clear();
    // Each key in this group is the object name of the control it belongs to.
    configuracao.beginGroup("opcoes");
    configuracao.setValue("cb_Produtos", false);
    configuracao.setValue("cb_Produtos_PrecoVenda", true);
    configuracao.setValue("cb_Verifica_Pela_DescricaoReferencia", true);
    configuracao.setValue("cb_Verifica_Existe_Pela_Descricao", true);
    // Twenty digits, more than a signed 64-bit integer holds, so the value has to travel as text
    // from the file to Opcoes().
    configuracao.setValue("edt_Codigo_Estab_Origem", "12345678901234567890");
    configuracao.endGroup();

    Janela_Teste janela;
    janela.Lembra_Opcoes(&configuracao);
    EXPECT_FALSE(Controle<QCheckBox>(janela, "cb_Produtos")->isChecked());
    EXPECT_FALSE(Controle<QCheckBox>(janela, "cb_Produtos_PrecoVenda")->isChecked());
    EXPECT_FALSE(Controle<QCheckBox>(janela, "cb_Produtos_PrecoVenda")->isEnabled());
    // Both were stored as checked, yet they exclude each other. Exactly one must survive; the test
    // leaves open which.
    EXPECT_NE(Controle<QCheckBox>(janela, "cb_Verifica_Pela_DescricaoReferencia")->isChecked(),
              Controle<QCheckBox>(janela, "cb_Verifica_Existe_Pela_Descricao")->isChecked());
    // any text, as a paste would bring: the run checks the codes
    EXPECT_EQ(janela.Opcoes().estab_origem, "12345678901234567890");
    // The tests share one settings file per user, so the odd values are removed for whichever test
    // runs next.
    configuracao.clear();
}

TEST(Opcoes_Lembradas, caminhos_da_linha_de_comando_tomam_o_lugar_dos_lembrados) {
    QSettings configuracao;
    configuracao.clear();
    configuracao.beginGroup("opcoes");
    configuracao.setValue("edt_Caminho_Origem", "/lembrada/loja.fdb");
    configuracao.setValue("edt_Caminho_Destino", "/lembrada/matriz.fdb");
    configuracao.setValue("edt_Codigo_Estab_Destino", "7");
    configuracao.endGroup();

    // The cases cover no argument, both spellings ("--origem value" and "--destino=value"), and
    // one path given alone.
    const struct {
        QStringList argumentos;
        QString origem, destino;
    } casos[] = {
        {{}, "/lembrada/loja.fdb", "/lembrada/matriz.fdb"},
        {{"--origem", "/demo/origem.fdb", "--destino=/demo/destino.fdb"}, "/demo/origem.fdb", "/demo/destino.fdb"},
        {{"--destino", "servidor:/dados/matriz.fdb"}, "/lembrada/loja.fdb", "servidor:/dados/matriz.fdb"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.argumentos.join(' ').toStdString());
        const app::Argumentos_Janela argumentos = app::Analisa_Argumentos_Janela(caso.argumentos);
        ASSERT_EQ(argumentos.erro, "");
        Janela_Teste janela;
        janela.Lembra_Opcoes(&configuracao);
        // Has to follow Lembra_Opcoes, or the remembered paths would overwrite those of the
        // command line. In the last case only the destination is given, so the origin must stay
        // /lembrada/loja.fdb: a path that was not given replaces nothing.
        janela.Mostra_Caminhos(argumentos.origem, argumentos.destino);
        EXPECT_EQ(janela.Opcoes().caminho_origem, caso.origem);
        EXPECT_EQ(janela.Opcoes().caminho_destino, caso.destino);
        EXPECT_EQ(janela.Opcoes().estab_destino, "7");  // the rest as remembered
    }
    configuracao.clear();
}

TEST(Argumentos_Janela, so_os_dois_caminhos_e_a_ajuda) {
    // An option without its value, an unknown option and a loose word each give their own message.
    // In the second list only the unknown option is reported, not the "2" after it.
    const std::pair<QStringList, QString> erros[] = {
        {{"--origem"}, "Falta o valor da opção --origem"},
        {{"--estab-destino", "2"}, "Opção desconhecida: --estab-destino"},
        {{"loja.fdb"}, "Argumento inesperado: loja.fdb"},
    };
    for (const auto& [argumentos, erro] : erros) EXPECT_EQ(app::Analisa_Argumentos_Janela(argumentos).erro, erro);
    EXPECT_TRUE(app::Analisa_Argumentos_Janela({"--origem", "a.fdb", "--help"}).ajuda);
}

TEST(Teclado, enter_no_botao_com_foco_pressiona_como_espaco_e_nas_edicoes_nao) {
    QTemporaryDir pasta;
    Janela_Teste janela;
    Controle<QLineEdit>(janela, "edt_Caminho_Origem")->setText(pasta.filePath("nao_existe.fdb"));
    janela.show();
    janela.activateWindow();
    // QApplication::focusWidget() is null while no window of the program is active, so the focus
    // checks below depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    auto* botao = Controle<QPushButton>(janela, "btn_Unificar");
    auto* edicao = Controle<QLineEdit>(janela, "edt_Caminho_Destino");
    const struct {
        const char* descricao;
        QWidget* foco;
        Qt::Key tecla;
        int cliques;
    } casos[] = {
        {"Enter no botão", botao, Qt::Key_Return, 1},
        {"Enter do teclado numérico no botão", botao, Qt::Key_Enter, 1},
        {"espaço no botão", botao, Qt::Key_Space, 1},
        // the button is no default button of the window
        {"Enter numa edição", edicao, Qt::Key_Return, 0},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.descricao);
        Caixas_Modais caixas;  // each run fails at the origin, which does not exist
        // the last run's error box took the activation away
        janela.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
        // Set anew for each case, as the previous case may have left the focus on the other
        // control.
        caso.foco->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), caso.foco);
        // Created inside the loop, so each case counts its clicks from zero.
        QSignalSpy cliques(botao, &QPushButton::clicked);
        // Without this, the closing text of an earlier run would still be found in the last case,
        // where no run may start.
        janela.status.clear();
        QTest::keyClick(QApplication::focusWidget(), caso.tecla);
        EXPECT_EQ(cliques.count(), caso.cliques);
        // A failed run reports this text too, so its presence tells whether a run took place, not
        // whether it succeeded.
        EXPECT_EQ(janela.status.contains("Fim do Processamento..."), caso.cliques > 0);
    }
}

TEST(Versao, a_barra_de_status_mostra_a_versao_do_projeto_ao_lado_do_painel_da_execucao) {
    // The program's own window class instead of the test subclass, so the status bar is checked
    // without test overrides.
    app::Tfrm_Unificacao_Base janela;
    janela.show();
    auto* versao = Controle<QLabel>(janela, "lbl_Versao");
    EXPECT_EQ(versao->text(), QStringLiteral("unificacao ") + kVersaoPrograma);
    janela.Mostra_Status("Incluindo o Novo Estabelecimento no Banco de Destino");
    EXPECT_EQ(janela.Texto_Status(), "Incluindo o Novo Estabelecimento no Banco de Destino");
    // Asked after a status text was set, because QStatusBar hides its normal widgets while it
    // shows a temporary message.
    EXPECT_TRUE(versao->isVisible());
}

}  // namespace
