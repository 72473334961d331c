// What a run through the window leaves behind: the log of every run and the report page beside
// the duplicates report, the Portuguese line over a connection failure, and the grids' column titles.

#include "apoio_janela.h"
#include "app/colunas_grade.h"
#include "bancos_teste.h"
#include "cli/amostra.h"
#include "registro_teste.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

using namespace unificacao;
using namespace unificacao::teste;

namespace {

// Distinctive enough that finding it in the raw log can only mean the password was written there.
const char* const kSenha = "Senha-Do-Registro-4410";

// Unlike a run with no phases, this one leaves the employees' phase on: the origin holds one
// establishment and one employee, so a completed first run inserts exactly two rows.
class RegistroJanela : public BancosTeste {
protected:
    void SetUp() override {
        BancosTeste::SetUp();
        // The environment belongs to the whole process, so the variable is set before the window
        // connects and removed in TearDown, or later tests would inherit it.
        qputenv("ISC_PASSWORD", kSenha);
        // The doubled quote is SQL's escape for one apostrophe: the status text reads
        // "Funcionário: JOÃO D'ÁVILA". Accents and apostrophe thus travel through the whole run.
        executa(*origem_,
                "INSERT INTO SCA_EMPRESA (EMP_CODIGO, EMP_CODIGO_EMPRESAMASTER, EMP_NOME) VALUES (1, 1, 'LOJA CENTRO');"
                "INSERT INTO SCA_FUNCIONARIO (FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_SENHA, FUN_VENDEDOR, "
                "FUN_OPERADOR_ECF) VALUES (1, 'JOÃO D''ÁVILA', 'JOÃO', 'X', 'S', 'N')");
        origem_->fecha();
        destino_->fecha();

        // Placed in the databases' folder in place of the window's own temporary one; the report
        // page is expected beside this file.
        janela.arquivo_log = pasta_->filePath("Unificacao.log");
        Controle<QLineEdit>(janela, "edt_Caminho_Origem")->setText(caminho_origem_);
        Controle<QLineEdit>(janela, "edt_Caminho_Destino")->setText(caminho_destino_);
        for (const char* fase : {"cb_Clientes", "cb_Fornecedores", "cb_Produtos"})
            Controle<QCheckBox>(janela, fase)->setChecked(false);
        janela.show();
    }
    void TearDown() override {
        qunsetenv("ISC_PASSWORD");
        BancosTeste::TearDown();
    }
    void unifica() { QTest::mouseClick(Controle<QPushButton>(janela, "btn_Unificar"), Qt::LeftButton); }
    QStringList registro() { return Linhas_Do_Registro(janela.arquivo_log); }
    // Reads the file itself rather than the helper's list of lines, so the password search covers
    // every character. EXPECT is used because a fatal assertion cannot stand in a function that
    // returns a value.
    QString registro_bruto() {
        QFile arquivo(janela.arquivo_log);
        EXPECT_TRUE(arquivo.open(QIODevice::ReadOnly));
        return QString::fromUtf8(arquivo.readAll());
    }

    Janela_Teste janela;
    Caixas_Modais caixas;
};

TEST_F(RegistroJanela, execucao_concluida_registra_bancos_opcoes_linhas_do_log_contadores_e_resultado) {
    // The entry is injected when this employee's status text appears, so it reaches the log in
    // mid-run, before the summary.
    janela.registrar_em = "Funcionário: JOÃO D'ÁVILA";
    // The line break is there to be split: the log must show two lines, each with its own "Log: "
    // prefix.
    janela.entrada_log = "Produto 7: falhou\r\nna segunda linha";

    unifica();

    ASSERT_TRUE(caixas.vistas.empty()) << caixas.vistas.front().texto.toStdString();
    // The whole log of one run, in order. One SCA_EMPRESA row plus one SCA_FUNCIONARIO row make
    // the total of 2, while the employees' counter reads 000001 because the establishment is not
    // counted there.
    const QStringList esperado = {
        "==== Início da unificação",
        "Banco de origem: " + caminho_origem_,
        "Banco de destino: " + caminho_destino_,
        "Código do Estabelecimento na Origem: 1",
        "Código do Estabelecimento no Destino: 1",
        "Código da Empresa no Destino: 1",
        "Opção Clientes: não",
        "Opção Identificar Duplicados: não",
        "Opção Fornecedores: não",
        "Opção Funcionários: sim",
        "Opção código inicial: (vazio)",
        "Opção Produtos: não",
        // unchecked with "Produtos"
        "Opção Preço de Venda: não",
        "Opção Histórico do Custo: não",
        "Opção Tributação Estadual: não",
        "Opção Tributação Federal: não",
        "Opção Saldo em Estoque: sim",
        "Opção Importar Somente Produtos Ativos: não",
        "Opção Renumerar todo o Cadastro Produtos: não",
        "Opção Verificar se Produto Existe pela Descrição/Referência: sim",
        "Opção Verificar se Produto Existe pela Descrição: não",
        "Opção Seguir sequência numérica dos produtos de destino: não",
        "Opção Gerar um novo número se código for maior que: 0",
        "Log: Produto 7: falhou",
        "Log: na segunda linha",
        // the summary of the log pane
        "Log: Unificação concluída: as linhas abaixo foram gravadas nos bancos de dados.",
        "Log: ",
        "Log: Linhas gravadas no banco de DESTINO",
        "Log:   Tabela           Incluídas  Alteradas",
        "Log:   SCA_EMPRESA              1          0",
        "Log:   SCA_FUNCIONARIO          1          0",
        "Log:   Total                    2          0",
        "Log: ",
        "Log: Registros já existentes no destino: nenhum",
        "Registros Importados - Funcionários: 000001",
        "Registros Importados - Clientes: 000000",
        "Registros Importados - Fornecedores: 000000",
        "Registros Importados - Produtos: 000000",
        "Registros Importados - Produtos por Estab: 000000",
        "Registros com falha: 000000",
        "Unificação concluída",
        "==== Fim da unificação",
    };
    // Compared as one joined text, so that a failure shows the differing lines instead of two long
    // lists.
    EXPECT_EQ(registro().join('\n').toStdString(), esperado.join('\n').toStdString());
    EXPECT_TRUE(Controle<QPlainTextEdit>(janela, "mmo_Log")
                    ->toPlainText()
                    .startsWith("Produto 7: falhou\nna segunda linha\nUnificação concluída: "));
    EXPECT_FALSE(registro_bruto().contains(kSenha));

    // the next run is appended: the first one's log is still there to be read
    unifica();
    EXPECT_EQ(registro().count("==== Início da unificação"), 2);
    EXPECT_EQ(registro().count("Unificação concluída"), 2);
    // The first run's lines must still open the file unchanged; the second run's own lines are
    // only counted, above.
    EXPECT_EQ(registro().mid(0, esperado.size()), esperado);
}

TEST_F(RegistroJanela, cada_execucao_grava_o_relatorio_ao_lado_do_registro_e_o_log_diz_onde) {
    const QString relatorio = QFileInfo(janela.arquivo_log).dir().filePath("Unificacao.html");
    // Reads the page anew at each call. A page that cannot be opened gives an empty string, which
    // would satisfy a check for absent text, so such a check needs one for present text beside it.
    auto pagina = [&] {
        QFile arquivo(relatorio);
        return arquivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(arquivo.readAll()) : QString();
    };
    auto ultima_linha_do_log = [&] {
        return Controle<QPlainTextEdit>(janela, "mmo_Log")->toPlainText().split('\n').last();
    };

    unifica();
    ASSERT_TRUE(caixas.vistas.empty()) << caixas.vistas.front().texto.toStdString();
    // The report's line follows the summary, so it is the last one in the pane.
    EXPECT_EQ(ultima_linha_do_log(), "Relatório da unificação gravado em " + relatorio);
    EXPECT_TRUE(pagina().contains("<h1>Relatório da unificação</h1>"));
    EXPECT_TRUE(pagina().contains("<tr><td>SCA_FUNCIONARIO</td><td class=\"num\">1</td>"));
    EXPECT_TRUE(pagina().contains("<dd>" + caminho_origem_ + "</dd>"));

    // the next run's page replaces it, with none of the first run's rows
    Controle<QLineEdit>(janela, "edt_Caminho_Origem")->setText(pasta_->filePath("nao_existe.fdb"));
    unifica();
    // The first run opened no box, so the single one recorded is this failure's.
    EXPECT_EQ(caixas.vistas.size(), 1u);
    EXPECT_EQ(ultima_linha_do_log(), "Relatório da unificação gravado em " + relatorio);
    EXPECT_TRUE(pagina().contains("Unificação terminada com erro: nada foi gravado nos bancos de dados."));
    EXPECT_FALSE(pagina().contains("SCA_FUNCIONARIO"));

    // a page that cannot be written stops nothing; the log pane says why
    QFile::remove(relatorio);
    // A folder with the page's name makes writing it fail. The file must be removed first, since
    // mkdir fails when the name is taken.
    ASSERT_TRUE(QDir().mkdir(relatorio));
    unifica();
    // Only the text up to the colon is fixed; the reason after it comes from the system.
    EXPECT_TRUE(ultima_linha_do_log().startsWith("Não foi possível gravar o relatório da unificação " + relatorio +
                                                 ": "))
        << ultima_linha_do_log().toStdString();
}

TEST_F(RegistroJanela, banco_nao_encontrado_linha_em_portugues_na_caixa_e_no_registro_antes_da_mensagem_do_banco) {
    const QString ausente = pasta_->filePath("nao_existe.fdb");
    // Replaces the path typed in SetUp; the origin stays valid, so the failure can only concern
    // the destination.
    Controle<QLineEdit>(janela, "edt_Caminho_Destino")->setText(ausente);

    unifica();

    ASSERT_EQ(caixas.vistas.size(), 1u);
    const QStringList caixa = caixas.vistas.front().texto.split('\n');
    // Fatal, because both lines are indexed below.
    ASSERT_GE(caixa.size(), 2);
    EXPECT_EQ(caixa[0], "Banco de destino não encontrado: " + ausente);
    EXPECT_EQ(caixa[1], "I/O error during \"open\" operation for file \"" + ausente + "\"");
    const QStringList linhas = registro();
    const qsizetype erro = linhas.indexOf("Unificação terminada por erro:");
    ASSERT_GE(erro, 0) << linhas.join('\n').toStdString();
    // The box's text is logged one line at a time, each prefixed with "Erro: ", in the same order:
    // the Portuguese line first, then the database's message.
    EXPECT_EQ(linhas.mid(erro + 1, 2),
              QStringList({"Erro: Banco de destino não encontrado: " + ausente,
                           "Erro: I/O error during \"open\" operation for file \"" + ausente + "\""}));
    EXPECT_EQ(linhas.last(), "==== Fim da unificação");
    // A failed run also logs its counters, here still at zero.
    EXPECT_TRUE(linhas.contains("Registros Importados - Funcionários: 000000"));
}

TEST_F(RegistroJanela, janela_fechada_durante_a_execucao_deixa_o_registro_completo) {
    janela.fechar_em = "Incluindo o Novo Estabelecimento no Banco de Destino";

    unifica();

    EXPECT_FALSE(janela.isVisible());
    const QStringList linhas = registro();
    // With at least three lines, the first one checked cannot be one of the last two.
    ASSERT_GE(linhas.size(), 3);
    EXPECT_EQ(linhas.first(), "==== Início da unificação");
    // The interruption stands where a completed run has "Unificação concluída", and the end mark
    // still closes the log.
    EXPECT_EQ(linhas.mid(linhas.size() - 2),
              QStringList({"Unificação interrompida a pedido do operador", "==== Fim da unificação"}));
}

TEST_F(RegistroJanela, registro_que_nao_abre_nao_impede_a_execucao_e_o_log_diz_por_que) {
    // A folder exists at this path but cannot be opened as a file for writing.
    janela.arquivo_log = pasta_->path();  // a folder

    unifica();

    EXPECT_TRUE(caixas.vistas.empty()) << caixas.vistas.front().texto.toStdString();
    EXPECT_TRUE(Controle<QPlainTextEdit>(janela, "mmo_Log")
                    ->toPlainText()
                    .startsWith("Não foi possível abrir o arquivo de log " + pasta_->path() + ": "));
    // Reopened after SetUp closed it, to show that the employee was imported although the run had
    // no log file.
    destino_->abre();
    EXPECT_EQ(numero(*destino_, "SELECT COUNT(*) FROM SCA_FUNCIONARIO"), 1);
}

TEST_F(RegistroJanela, titulos_das_colunas_inteiros_a_esquerda_e_com_o_nome_na_dica) {
    // the demonstration's sample, which has clients and suppliers to show
    const QString origem = pasta_->filePath("amostra_origem.fdb"), destino = pasta_->filePath("amostra_destino.fdb");
    // Builds both databases from the sample scripts and the schema folder before the run, since
    // the window only connects to files that exist.
    cli::Cria_Amostra(origem, QStringLiteral(UNIFICACAO_AMOSTRA_DIR "/origem.sql"), Pasta_Esquema());
    cli::Cria_Amostra(destino, QStringLiteral(UNIFICACAO_AMOSTRA_DIR "/destino.sql"), Pasta_Esquema());
    Controle<QLineEdit>(janela, "edt_Caminho_Origem")->setText(origem);
    Controle<QLineEdit>(janela, "edt_Caminho_Destino")->setText(destino);
    Controle<QLineEdit>(janela, "edt_Codigo_Estab_Destino")->setText("2");
    // The employees' phase is still on from the fixture, so the run covers the three grids checked
    // below.
    for (const char* fase : {"cb_Clientes", "cb_Fornecedores"}) Controle<QCheckBox>(janela, fase)->setChecked(true);
    unifica();
    ASSERT_TRUE(caixas.vistas.empty()) << caixas.vistas.front().texto.toStdString();

    for (const char* nome : {"dbg_Cliente", "dbg_Fornecedor", "DBGrid1"}) {
        SCOPED_TRACE(nome);
        auto* grade = Controle<QTableView>(janela, nome);
        const QHeaderView* titulos = grade->horizontalHeader();
        EXPECT_TRUE(titulos->defaultAlignment() & Qt::AlignLeft);
        const QAbstractItemModel* modelo = grade->model();
        // Fatal, because with no columns the loop below would pass without checking a title.
        ASSERT_GT(modelo->columnCount(), 5);
        // The employee grid is exempt from the row check: its table is closed when the run ends,
        // which empties it but keeps its columns.
        if (grade != Controle<QTableView>(janela, "DBGrid1")) {
            EXPECT_GT(modelo->rowCount(), 0);
        }
        // The style's margin applies on both sides of the title: with a margin of 4 pixels, a
        // title 60 wide needs a section of at least 68.
        const int margens = 2 * titulos->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, titulos);
        for (int i = 0; i < modelo->columnCount(); ++i) {
            const QString titulo = modelo->headerData(i, Qt::Horizontal).toString();
            SCOPED_TRACE(titulo.toStdString());
            EXPECT_EQ(modelo->headerData(i, Qt::Horizontal, Qt::ToolTipRole).toString(), titulo);
            EXPECT_GE(titulos->sectionSize(i), titulos->fontMetrics().horizontalAdvance(titulo) + margens);
            // Together with the check above, this requires each title to fit whole within the
            // maximum width; a longer one would fail one check or the other.
            EXPECT_LE(titulos->sectionSize(i), app::Colunas_Grade::kLarguraMaxima);
        }
    }
}

}  // namespace
