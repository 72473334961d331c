// Ctrl+C, SIGTERM and SIGHUP sent to unificacao-cli while it merges: the first ends the run at the
// next record boundary, the second at once.

#include "processo_filho.h"
#include "programa.h"

#include <QFile>
#include <gmock/gmock.h>
#include <csignal>
#include <unistd.h>

using namespace unificacao;
using ::testing::HasSubstr;

namespace {

class Interrupcao : public teste::Interrupcao_Processo {
protected:
    QStringList argumentos() const {
        return {"--origem", caminho_origem_, "--destino", caminho_destino_, "--estab-destino", "2",
                "--sem-clientes", "--sem-fornecedores", "--sem-produtos"};
    }
};

TEST_F(Interrupcao, primeiro_sinal_termina_no_fim_do_registro_com_a_mensagem_e_sai_com_130) {
    // The signal comes while the run is busy (connecting, or inside a database call in the
    // middle of the employees): the client library must not shut the connections down first.
    // SIGHUP is the terminal or the remote session going away.
    const struct {
        int sinal;
        int linhas;       // progress lines seen before the signal
        useconds_t mais;  // and a pause after them: into the first attachment, where the library
                          // sets up its own handling of the signals
    } casos[] = {{SIGTERM, 1, 200000}, {SIGINT, 1, 200000}, {SIGHUP, 1, 200000},
                 {SIGTERM, 300, 0},    {SIGINT, 300, 0},    {SIGHUP, 300, 0}};
    for (const auto [sinal, linhas, mais] : casos) {
        destino_->abre();
        executa(*destino_, "DELETE FROM SCA_FUNCIONARIO");
        destino_->fecha();
        const QString log = pasta_->filePath(QStringLiteral("interrupcao-%1-%2.log").arg(sinal).arg(linhas));
        teste::Filho filho(UNIFICACAO_CLI, argumentos() << "--log-arquivo" << log);
        ASSERT_TRUE(filho.espera_linhas(linhas)) << filho.erros.toStdString();
        usleep(mais);
        filho.sinaliza(sinal);
        EXPECT_EQ(filho.termina(), 130) << sinal << " após " << linhas;
        const QString erros = QString::fromUtf8(filho.erros);
        EXPECT_TRUE(erros.endsWith("Fim do Processamento...\nUnificação interrompida a pedido do operador.\n"))
            << sinal << erros.right(300).toStdString();
        EXPECT_FALSE(erros.contains("shutdown")) << erros.right(300).toStdString();
        // the record whose line was on its way when the signal came was not begun
        const qint64 vistos = erros.count(QStringLiteral("Funcionário: "));
        EXPECT_LT(vistos, kFuncionarios);
        EXPECT_EQ(funcionarios_no_destino(), std::max<qint64>(vistos - 1, 0)) << sinal;
        EXPECT_THAT(filho.saida.toStdString(), HasSubstr("Registros Importados"));
        QFile registro(log);
        ASSERT_TRUE(registro.open(QIODevice::ReadOnly)) << sinal;
        EXPECT_THAT(registro.readAll().toStdString(), HasSubstr("Unificação interrompida a pedido do operador"))
            << sinal;
    }
}

TEST_F(Interrupcao, segundo_sinal_encerra_na_hora_e_a_execucao_seguinte_completa_o_destino) {
    // two signals of different kinds are both delivered, however close together
    const struct {
        int primeiro, segundo;
    } casos[] = {{SIGINT, SIGTERM}, {SIGHUP, SIGTERM}};
    for (const auto [primeiro, segundo] : casos) {
        // each case from a destination without the establishment, whose existence the run would say
        destino_->abre();
        executa(*destino_, "DELETE FROM SCA_FUNCIONARIO; DELETE FROM SCA_EMPRESA");
        destino_->fecha();
        teste::Filho filho(UNIFICACAO_CLI, argumentos());
        ASSERT_TRUE(filho.espera_erros_cheios()) << filho.erros.toStdString();
        filho.sinaliza(primeiro);
        filho.sinaliza(segundo);
        EXPECT_EQ(filho.termina(), 130) << primeiro;
        EXPECT_THAT(filho.erros.toStdString(), ::testing::Not(HasSubstr("Fim do Processamento")));
        EXPECT_EQ(filho.saida.toStdString(), "");
        EXPECT_LT(funcionarios_no_destino(), kFuncionarios);

        const teste::Resultado nova = teste::Executa_Programa(argumentos());
        EXPECT_EQ(nova.codigo, 0) << nova.erros.right(500).toStdString();
        EXPECT_EQ(funcionarios_no_destino(), kFuncionarios);
    }
}

}  // namespace
