/*
 * Runs whole unifications by clicking the window's button, with a source and a destination test
 * database, and checks both what the operator sees and what the databases hold afterwards. The
 * fixture fills in the two paths and unticks the phases; each test then sets its options, calls
 * unifica() and looks at the status texts, the log pane, the counters and the recorded message
 * boxes. The fixture's own connections stay closed while the window runs and are opened again to
 * prepare or read data. Message boxes are answered by a timer, so the click returns with the run
 * over.
 */
#include "apoio_janela.h"
#include "bancos_teste.h"
#include "produtos_dados.h"
#include "registro_teste.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>

using namespace unificacao;
using namespace unificacao::teste;

namespace {

// A run driven through the window, against two test databases.
class ExecucaoJanela : public BancosTeste {
protected:
    // The base set-up comes first, as it provides the databases and paths used below. The source
    // gets establishment 1, LOJA CENTRO, the one the tests later look for in the destination.
    void SetUp() override {
        BancosTeste::SetUp();
        executa(*origem_,
                "INSERT INTO SCA_EMPRESA (EMP_CODIGO, EMP_CODIGO_EMPRESAMASTER, EMP_NOME) VALUES (1, 1, 'LOJA CENTRO')");
        // the window opens its own connections
        origem_->fecha();
        destino_->fecha();

        Controle<QLineEdit>(janela, "edt_Caminho_Origem")->setText(caminho_origem_);
        Controle<QLineEdit>(janela, "edt_Caminho_Destino")->setText(caminho_destino_);
        // With the four phases off, a run does little more than register the establishment; a test
        // ticks the phases it is about.
        for (const char* fase : {"cb_Funcionarios", "cb_Clientes", "cb_Fornecedores", "cb_Produtos"})
            Controle<QCheckBox>(janela, fase)->setChecked(false);
        janela.show();
    }
    // The click is delivered straight to the button and the run takes place inside it, so the
    // lines after a call see the finished state. A disabled button would ignore the click.
    void unifica() { QTest::mouseClick(Controle<QPushButton>(janela, "btn_Unificar"), Qt::LeftButton); }
    // Opens the destination and leaves it open, so a test can go on querying `destino_` after it;
    // call it after the run, not before.
    qint64 estabelecimentos_no_destino() {
        destino_->abre();
        return numero(*destino_, "SELECT COUNT(*) FROM SCA_EMPRESA WHERE EMP_CODIGO = 1");
    }

    Janela_Teste janela;
    // As a member it watches from before the first click to the end of the test, so a box that
    // opens during any run is recorded and answered.
    Caixas_Modais caixas;
};

TEST_F(ExecucaoJanela, sem_fases_registra_o_estabelecimento_e_termina_com_o_botao_liberado) {
    // Text left by an earlier run, which must be gone: the pane is later required to start with
    // this run's summary.
    Controle<QPlainTextEdit>(janela, "mmo_Log")->setPlainText("log anterior");

    unifica();

    // What follows << is evaluated only when the check fails, that is, when there is a first box
    // to quote.
    EXPECT_TRUE(caixas.vistas.empty()) << caixas.vistas.front().texto.toStdString();
    // The whole list is compared, so an extra text, a missing one or a changed order fails, not
    // just a wrong last one.
    EXPECT_EQ(janela.status, QStringList({"Conectando ao Banco de Origem", "Conectando ao Banco de Destino",
                                          "Incluindo o Novo Estabelecimento no Banco de Destino",
                                          "Fim do Processamento..."}));
    EXPECT_EQ(janela.Texto_Status(), "Fim do Processamento...");
    EXPECT_TRUE(Controle<QPushButton>(janela, "btn_Unificar")->isEnabled());
    // this run's summary only
    EXPECT_TRUE(Controle<QPlainTextEdit>(janela, "mmo_Log")
                    ->toPlainText()
                    .startsWith("Unificação concluída: as linhas abaixo foram gravadas nos bancos de dados.\n"));
    EXPECT_FALSE(janela.base().DB_ORIGEM.aberta());
    EXPECT_FALSE(janela.base().DB_DESTINO.aberta());
    EXPECT_EQ(estabelecimentos_no_destino(), 1);
    // The name is stored in the destination with "1 - " in front of the one the source has.
    EXPECT_EQ(texto(*destino_, "SELECT EMP_NOME FROM SCA_EMPRESA WHERE EMP_CODIGO = 1"), "1 - LOJA CENTRO");

    // the employee grid went with the closed table, and never shows the password column
    auto* funcionarios = Controle<QTableView>(janela, "DBGrid1")->model();
    EXPECT_EQ(funcionarios->rowCount(), 0);
    QStringList titulos;
    for (int i = 0; i < funcionarios->columnCount(); ++i)
        titulos << funcionarios->headerData(i, Qt::Horizontal).toString();
    // Finding a column that must be there shows that the titles outlive the closed table; without
    // it, the absence of FUN_SENHA would also hold for a grid with no columns.
    EXPECT_TRUE(titulos.contains("FUN_APELIDO"));
    EXPECT_FALSE(titulos.contains("FUN_SENHA"));
}

// A missing path has to be reported in one message box, and the run must still reach its closing
// status. The second case uses two blanks, which count as no path.
TEST_F(ExecucaoJanela, caminho_vazio_diz_qual_banco_falta_e_onde_informar_sem_gravar_nada) {
    // the window's first start names no database
    const struct {
        const char* edicao;
        QString texto, mensagem;
    } casos[] = {
        {"edt_Caminho_Origem", "", "Falta o caminho do banco de origem: informe-o em \"Caminho do Banco de ORIGEM\"."},
        {"edt_Caminho_Destino", "  ", "Falta o caminho do banco de destino: informe-o em \"Caminho do Banco de DESTINO\"."},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.edicao);
        // Both paths are filled again on each pass, since the case before left one of them blank;
        // exactly one is missing at a time.
        Controle<QLineEdit>(janela, "edt_Caminho_Origem")->setText(caminho_origem_);
        Controle<QLineEdit>(janela, "edt_Caminho_Destino")->setText(caminho_destino_);
        Controle<QLineEdit>(janela, caso.edicao)->setText(caso.texto);
        caixas.vistas.clear();
        unifica();
        ASSERT_EQ(caixas.vistas.size(), 1u);
        EXPECT_EQ(caixas.vistas.front().texto, caso.mensagem);
        EXPECT_EQ(janela.Texto_Status(), "Fim do Processamento...");
    }
    EXPECT_EQ(estabelecimentos_no_destino(), 0);
}

TEST_F(ExecucaoJanela, cada_execucao_comeca_com_os_contadores_zerados) {
    // A second run in the same window shows its own counts from its first status text on, also
    // for the phases it leaves out.
    const char* const rotulos[] = {"lbl_Funcionarios", "lbl_Clientes", "lbl_Fornecedores", "lbl_Produtos",
                                   "lbl_Produtos_Estab"};
    const Contador contadores[] = {Contador::Funcionarios, Contador::Clientes, Contador::Fornecedores,
                                   Contador::Produtos, Contador::Produtos_Estab};
    for (const Contador contador : contadores) janela.Mostra_Contador(contador, "000042");  // an earlier run's
    QStringList no_inicio;
    // Called on each status text; once the list is filled it returns at once, so it keeps the
    // counters as they stood at the first text of the run, before any later step could have reset
    // them.
    janela.ao_status = [&](const QString&) {
        if (!no_inicio.isEmpty()) return;
        for (const char* rotulo : rotulos) no_inicio << Controle<QLabel>(janela, rotulo)->text();
    };

    unifica();

    EXPECT_TRUE(caixas.vistas.empty()) << caixas.vistas.front().texto.toStdString();
    EXPECT_EQ(no_inicio, QStringList(5, "000000"));
    for (const char* rotulo : rotulos) EXPECT_EQ(Controle<QLabel>(janela, rotulo)->text(), "000000") << rotulo;
}

// How far the client or product phase is, in the status bar beside what the run is doing; each
// run starts without the last run's.
TEST_F(ExecucaoJanela, andamento_da_fase_na_barra_de_status_ate_a_execucao_seguinte) {
    auto* andamento = Controle<QLabel>(janela, "lbl_Andamento");
    Controle<QCheckBox>(janela, "cb_Clientes")->setChecked(true);
    unifica();
    ASSERT_TRUE(caixas.vistas.empty()) << caixas.vistas.front().texto.toStdString();
    EXPECT_EQ(andamento->text(), "Clientes: nenhum na origem");
    EXPECT_TRUE(andamento->isVisible());
    EXPECT_EQ(janela.Texto_Status(), "Fim do Processamento...");

    // With the phase off, the second run has no progress of its own to show, so an empty label
    // means that the run cleared the text of the first.
    Controle<QCheckBox>(janela, "cb_Clientes")->setChecked(false);
    unifica();
    EXPECT_EQ(andamento->text(), "");
}

TEST_F(ExecucaoJanela, fechar_durante_a_execucao_interrompe_executa_o_encerramento_e_so_depois_fecha) {
    // When this text is in the status bar, Processa_Mensagens of Janela_Teste clears `fechar_em`
    // and queues a close(). The event arrives while the run is still going, as a click on the
    // close button would, and the run has to stop by itself before the window goes.
    janela.fechar_em = "Incluindo o Novo Estabelecimento no Banco de Destino";

    unifica();

    EXPECT_TRUE(janela.Fechamento_Pedido());
    EXPECT_FALSE(janela.isVisible());
    EXPECT_TRUE(caixas.vistas.empty()) << caixas.vistas.front().texto.toStdString();
    // The closing status after an interruption shows that the run went through its normal ending,
    // which the closed connections below confirm.
    EXPECT_EQ(janela.status.last(), "Fim do Processamento...");
    EXPECT_FALSE(janela.base().DB_ORIGEM.aberta());
    EXPECT_FALSE(janela.base().DB_DESTINO.aberta());
    // the run stopped before registering the establishment
    EXPECT_EQ(estabelecimentos_no_destino(), 0);
}

// The connections are opened by hand, without a run, so closing them can only be the work of
// close().
TEST_F(ExecucaoJanela, fechar_sem_execucao_desconecta_os_bancos_e_fecha) {
    janela.base().DB_DESTINO.define_caminho(caminho_destino_);
    janela.base().DB_DESTINO.abre();
    janela.base().DB_ORIGEM.define_caminho(caminho_origem_);
    janela.base().DB_ORIGEM.abre();

    EXPECT_TRUE(janela.close());

    EXPECT_FALSE(janela.isVisible());
    EXPECT_FALSE(janela.base().DB_DESTINO.aberta());
    EXPECT_FALSE(janela.base().DB_ORIGEM.aberta());
}

TEST_F(ExecucaoJanela, programa_numa_pasta_somente_leitura_grava_relatorio_e_log_na_pasta_de_dados_e_diz_onde) {
    const QString dados = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // An assertion and not a mere expectation: the next line deletes this folder with all it
    // holds, so the test must stop here unless it lies under the XDG_DATA_HOME of the test run.
    ASSERT_EQ(dados, qEnvironmentVariable("XDG_DATA_HOME") + "/TARVEN/unificacao");
    QDir(dados).removeRecursively();
    // an installed program's folder, which takes no new file, from root either; the window's own log
    janela.pasta_programa = "/proc";
    // An empty `arquivo_log` makes Janela_Teste hand the choice back to the window, which is what
    // is being tested; otherwise the log would go to the test's temporary folder.
    janela.arquivo_log.clear();
    for (const char* opcao : {"cb_Clientes", "cb_ClientesDuplicados"}) Controle<QCheckBox>(janela, opcao)->setChecked(true);

    unifica();

    ASSERT_TRUE(caixas.vistas.empty()) << caixas.vistas.front().texto.toStdString();
    const QString aviso = "A pasta do programa (/proc) não permite gravação: Duplicados.txt, Unificacao.log e "
                          "Unificacao.html ficam em " +
                          dados + ".";
    EXPECT_EQ(janela.Arquivo_Duplicados(), dados + "/Duplicados.txt");
    EXPECT_EQ(janela.Arquivo_Log(), dados + "/Unificacao.log");
    EXPECT_EQ(janela.Arquivo_Relatorio(), dados + "/Unificacao.html");
    EXPECT_EQ(Controle<QPlainTextEdit>(janela, "mmo_Log")->toPlainText().split('\n').value(0), aviso);
    EXPECT_TRUE(QFileInfo::exists(dados + "/Duplicados.txt"));
    const QStringList registro = Linhas_Do_Registro(dados + "/Unificacao.log");
    const qsizetype linha = registro.indexOf("Log: " + aviso);
    // indexOf gives -1 for a line that is absent, and 0 would leave no line before it; both stop
    // the test here, before `linha - 1` is used as an index.
    ASSERT_GE(linha, 1) << registro.join('\n').toStdString();
    EXPECT_EQ(registro[linha - 1], "Relatório de duplicados: " + dados + "/Duplicados.txt");
    // The last line but one is read through value(), which gives an empty text when the log is too
    // short, so the check fails instead of reading outside the list.
    EXPECT_EQ(registro.value(registro.size() - 2), "Unificação concluída");
}

// The window keeps its default destination establishment, 1. When the destination has it already,
// holding products, the run says so and asks before it writes anything: Não ends the run there,
// without an error box; Sim merges into it.
TEST_F(ExecucaoJanela, estabelecimento_do_destino_com_produtos_so_recebe_a_unificacao_depois_do_sim) {
    destino_->abre();
    executa(*destino_,
            "INSERT INTO SCA_EMPRESA (EMP_CODIGO, EMP_CODIGO_EMPRESAMASTER, EMP_NOME) VALUES (1, 1, 'MATRIZ')");
    dados_produto::Insere_Item_Empresa(*destino_, 1, 1, 1);
    destino_->fecha();
    origem_->abre();
    // This group tells whether the run wrote to the source: a confirmed run leaves its description
    // as "*BEBIDAS", a refused one leaves "BEBIDAS".
    dados_produto::Insere_Grupo(*origem_, 1, "BEBIDAS");
    origem_->fecha();
    const QString linha =
        "O estabelecimento 1 (MATRIZ) já existe no banco de destino: os registros da origem serão unidos aos dele";
    const QString unindo = "Unindo ao Estabelecimento 1 do Banco de Destino";

    // Não has to come first: it writes nothing, so the Sim pass starts from the same data. The
    // other way round, the group would already carry its mark when the refusal is checked.
    for (const bool sim : {false, true}) {
        // The window and the box recorder serve both passes, so what the first one recorded is
        // cleared before the second is judged.
        caixas.vistas.clear();
        caixas.responde_sim = sim;
        janela.status.clear();

        unifica();

        ASSERT_EQ(caixas.vistas.size(), 1u) << sim;
        const auto& pergunta = caixas.vistas.front();
        EXPECT_EQ(pergunta.icone, QMessageBox::Question);
        EXPECT_EQ(pergunta.botoes, QMessageBox::Yes | QMessageBox::No);
        QStringList rotulos = pergunta.rotulos;
        // The order of the buttons in a message box changes with the desktop's style, so the
        // labels are sorted before they are compared.
        rotulos.sort();
        EXPECT_EQ(rotulos, QStringList({"Não", "Sim"}));
        EXPECT_TRUE(pergunta.texto.startsWith(linha + ".\n\nEle já tem produtos")) << pergunta.texto.toStdString();
        const QString log = Controle<QPlainTextEdit>(janela, "mmo_Log")->toPlainText();
        EXPECT_TRUE(log.startsWith(linha + "\n")) << log.toStdString();
        EXPECT_EQ(log.contains("Unificação cancelada: a união ao estabelecimento 1 do banco de destino não foi "
                               "confirmada; nada foi gravado."),
                  !sim)
            << log.toStdString();
        EXPECT_EQ(janela.status.contains(unindo), sim);
        EXPECT_EQ(janela.status.last(), "Fim do Processamento...");
        EXPECT_TRUE(Controle<QPushButton>(janela, "btn_Unificar")->isEnabled());
        // Opened just to read the group and closed again, so the next pass starts with the source
        // closed on the fixture's side, as SetUp left it.
        origem_->abre();
        EXPECT_EQ(texto(*origem_, "SELECT GPR_DESCRICAO FROM SCA_GRUPOPRODUTOS"), sim ? "*BEBIDAS" : "BEBIDAS");
        origem_->fecha();
    }
}

}  // namespace
