// The run log of the command line (--log-arquivo): what a concluded, a failed and an
// interrupted run leave in it, appended run after run, never a password; a log or a report page
// (--relatorio) that cannot be written refuses the run.

#include "bancos_teste.h"
#include "cli/linha_comando.h"
#include "registro_teste.h"

#include <QDir>
#include <gmock/gmock.h>

using namespace unificacao;
using ::testing::HasSubstr;

namespace {

// Runs the command line inside the test process: the fixture fills a source database with one
// establishment and one employee, binds the program's two output streams to strings and reads the
// log file back as lines. Its tests share the log path, the captured texts and two pieces of
// process-wide state, the ISC_PASSWORD variable and the interruption request, which teardown
// clears. The last two tests need no database: one feeds Operador_Terminal directly, the other
// only parses arguments.
const char* const kSenha = "Senha-Do-Registro-9021";

class Registro_Cli : public teste::BancosTeste {
protected:
    void SetUp() override {
        BancosTeste::SetUp();
        // The password reaches the run through the environment, so it is in none of the arguments
        // that the log may repeat.
        qputenv("ISC_PASSWORD", kSenha);
        log_ = pasta_->filePath("execucao.log");
        executa(*origem_,
                "INSERT INTO SCA_EMPRESA (EMP_CODIGO, EMP_NOME) VALUES (1, 'LOJA CENTRO');"
                "INSERT INTO SCA_FUNCIONARIO (FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_SENHA, FUN_VENDEDOR, "
                "FUN_OPERADOR_ECF) VALUES (1, 'JOÃO D''ÁVILA', 'JOÃO', 'X', 'S', 'N')");
        // The run opens these files by path on its own; a test that changes the destination
        // reopens it and closes it again before calling unifica.
        origem_->fecha();
        destino_->fecha();
    }
    void TearDown() override {
        qunsetenv("ISC_PASSWORD");
        // The request belongs to the process, not to one run, so it is dropped here before it can
        // reach a later test.
        cli::Limpa_Interrupcao();
        BancosTeste::TearDown();
    }
    // Returns the exit code: 0 for a concluded run, 1 for a failed or refused one, 130 for an
    // interrupted one. The captured texts start empty on each call, but the log file is left
    // alone, so several runs in one test add up in it.
    int unifica(const QStringList& extras) {
        saida_.clear();
        erros_.clear();
        QTextStream saida(&saida_), erros(&erros_);
        return cli::Executa_Linha_Comando(QStringList{"--origem", caminho_origem_, "--destino", caminho_destino_,
                                                      "--estab-destino", "1", "--log-arquivo", log_} +
                                              extras,
                                          saida, erros, cli::Progresso::Linhas);
    }
    QStringList registro() { return teste::Linhas_Do_Registro(log_); }

    QString log_, saida_, erros_;
};

TEST_F(Registro_Cli, execucao_concluida_registra_as_opcoes_da_linha_de_comando_contadores_e_resultado) {
    const QString duplicados = pasta_->filePath("Duplicados.txt");
    // The fixture already passes --estab-destino 1 and the extras come after it, so the 2 expected
    // in the log shows that the later value of a repeated option wins.
    ASSERT_EQ(unifica({"--estab-destino", "2", "--sem-produtos", "--duplicados", "--duplicados-arquivo", duplicados,
                       "--verificar", "descricao", "--codigo-inicial-funcionario", "1"}),
              0)
        << erros_.toStdString();

    const QStringList linhas = registro();
    ASSERT_FALSE(linhas.isEmpty());
    EXPECT_EQ(linhas.first(), "==== Início da unificação");
    for (const QString& esperada : {
             "Banco de origem: " + caminho_origem_,
             "Banco de destino: " + caminho_destino_,
             QString("Código do Estabelecimento no Destino: 2"),
             QString("Opção Identificar Duplicados: sim"),
             "Relatório de duplicados: " + duplicados,
             QString("Opção código inicial: 1"),
             QString("Opção Produtos: não"),
             QString("Opção Verificar se Produto Existe pela Descrição/Referência: não"),
             QString("Opção Verificar se Produto Existe pela Descrição: sim"),
             QString("Registros Importados - Funcionários: 000001"),
             QString("Registros Importados - Produtos por Estab: 000000"),
         }) {
        EXPECT_TRUE(linhas.contains(esperada)) << esperada.toStdString();
    }
    EXPECT_EQ(linhas.mid(linhas.size() - 2), QStringList({"Unificação concluída", "==== Fim da unificação"}));
    // the summary printed after the counters is in the log before them
    const qsizetype resumo = linhas.indexOf("Log: Linhas gravadas no banco de DESTINO");
    // indexOf gives -1 for a missing line; stopping here keeps resumo + 3 below from pointing at
    // an unrelated line.
    ASSERT_GE(resumo, 0) << linhas.join('\n').toStdString();
    EXPECT_LT(resumo, linhas.indexOf("Registros Importados - Funcionários: 000001"));
    // Title at resumo, column heads at +1, SCA_EMPRESA at +2, SCA_FUNCIONARIO at +3. The "Log: "
    // prefix is followed by the table's own two-space indent, hence three spaces.
    EXPECT_EQ(linhas[resumo + 3], "Log:   SCA_FUNCIONARIO          1          0");
    EXPECT_THAT(saida_.toStdString(), HasSubstr("\nLinhas gravadas no banco de DESTINO\n"
                                                "  Tabela           Incluídas  Alteradas\n"
                                                "  SCA_EMPRESA              1          0\n"
                                                "  SCA_FUNCIONARIO          1          0\n"));
    // Searched as raw bytes, so the password is found wherever it stands in a line; it is plain
    // ASCII and needs no decoding.
    QFile arquivo(log_);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_FALSE(arquivo.readAll().contains(kSenha));
}

TEST_F(Registro_Cli, execucao_que_falha_registra_a_mensagem_inteira_e_a_seguinte_acrescenta) {
    destino_->abre();
    // The run accepts only ID 2143, the one its error message names, so 2150 makes it fail before
    // any record is handled.
    executa(*destino_, "UPDATE SCA_INSTALACAOGLOBAL SET INS_ID_ATUALIZACAO_GDB = 2150");
    destino_->fecha();
    EXPECT_EQ(unifica({}), 1);
    EXPECT_EQ(registro().mid(registro().size() - 4),
              QStringList({"Registros com falha: 000000", "Unificação terminada por erro:",
                           "Erro: Para executar esta rotina o banco de dados tem que estar na versão Versão: "
                           "2.046.r004.b - SVN: 9554 com o ID 2143",
                           "==== Fim da unificação"}));

    destino_->abre();
    executa(*destino_, "UPDATE SCA_INSTALACAOGLOBAL SET INS_ID_ATUALIZACAO_GDB = 2143");
    destino_->fecha();
    EXPECT_EQ(unifica({}), 0) << erros_.toStdString();
    const QStringList linhas = registro();
    // Two opening lines, and the first run's error still present, show that the second run
    // appended instead of truncating.
    EXPECT_EQ(linhas.count("==== Início da unificação"), 2);
    EXPECT_TRUE(linhas.contains("Unificação terminada por erro:"));
    EXPECT_EQ(linhas.mid(linhas.size() - 2), QStringList({"Unificação concluída", "==== Fim da unificação"}));
}

TEST_F(Registro_Cli, execucao_interrompida_termina_o_registro) {
    // Asked for before the run starts, the interruption needs no signal or timing: the employee
    // counter is certain to be zero, and the log must still get its counters and closing line.
    cli::Pede_Interrupcao();
    EXPECT_EQ(unifica({}), 130);  // an interrupted run
    const QStringList linhas = registro();
    EXPECT_TRUE(linhas.contains("Registros Importados - Funcionários: 000000"));
    EXPECT_EQ(linhas.mid(linhas.size() - 2),
              QStringList({"Unificação interrompida a pedido do operador", "==== Fim da unificação"}));
}

TEST_F(Registro_Cli, registro_ou_relatorio_que_nao_abre_para_antes_de_tocar_nos_bancos) {
    // log_ is overwritten in the loop, so the usable path is copied first for the second case,
    // where only the report page fails.
    const QString log = log_, ausente = pasta_->filePath("nao_existe/execucao.log"),
                  relatorio = pasta_->filePath("nao_existe/relatorio.html");
    const struct {
        QString log;
        QStringList extras;
        QString mensagem;
    } casos[] = {
        {ausente, {}, "Não foi possível abrir o arquivo de log " + ausente + ": "},
        {log, {"--relatorio", relatorio}, "Não foi possível gravar o relatório da unificação " + relatorio + ": "},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.mensagem.toStdString());
        log_ = caso.log;
        EXPECT_EQ(unifica(caso.extras), 1);
        // Only the start is compared; the text after the final colon is left open.
        EXPECT_TRUE(erros_.startsWith("unificacao-cli: " + caso.mensagem)) << erros_.toStdString();
        // Connecting would show in the progress text, so its absence proves that the refusal came
        // first.
        EXPECT_FALSE(erros_.contains("Conectando")) << erros_.toStdString();
        EXPECT_EQ(saida_, "");
    }
}

TEST(Registro_Terminal, cada_linha_do_log_vai_tambem_para_o_registro) {
    QTemporaryDir pasta;
    Registro_Execucao registro;
    registro.abre(pasta.filePath("r.log"));
    QString saida, erros;
    QTextStream fluxo_saida(&saida), fluxo_erros(&erros);
    cli::Operador_Terminal operador({}, fluxo_saida, fluxo_erros, cli::Progresso::Linhas);
    operador.Define_Registro(&registro);

    // One message with a CRLF becomes two lines in both places: the screen gets plain newlines,
    // the log a "Log: " prefix on each. An empty message still counts as a line.
    operador.Registra_Log("Produto 12: falhou\r\nsegunda linha");
    operador.Registra_Log("");
    registro.fecha();

    EXPECT_EQ(saida, "Produto 12: falhou\nsegunda linha\n\n");
    EXPECT_EQ(teste::Linhas_Do_Registro(pasta.filePath("r.log")),
              QStringList({"Log: Produto 12: falhou", "Log: segunda linha", "Log: "}));
}

TEST(Registro_Argumentos, log_arquivo_pede_um_caminho_e_aparece_na_ajuda) {
    using cli::Analisa_Argumentos;
    using cli::Linha_Comando;
    const QStringList bancos = {"--origem", "o.fdb", "--destino", "d.fdb", "--estab-destino", "1"};
    EXPECT_EQ(Analisa_Argumentos(bancos).opcoes.arquivo_log, "");
    EXPECT_EQ(Analisa_Argumentos(bancos + QStringList{"--log-arquivo", "/tmp/a b.log"}).opcoes.arquivo_log,
              "/tmp/a b.log");
    EXPECT_EQ(Analisa_Argumentos(bancos + QStringList{"--log-arquivo=r.log"}).opcoes.arquivo_log, "r.log");
    // As the last argument the option has nothing after it, which is a usage error and not an
    // empty path; an empty path is what an absent option gives.
    const Linha_Comando sem_valor = Analisa_Argumentos(bancos + QStringList{"--log-arquivo"});
    EXPECT_EQ(sem_valor.pedido, Linha_Comando::Pedido::Erro_Uso);
    EXPECT_EQ(sem_valor.erro, "Falta o valor da opção --log-arquivo");
    EXPECT_THAT(cli::Texto_Uso().toStdString(), HasSubstr("  --log-arquivo CAMINHO "));
}

}  // namespace
