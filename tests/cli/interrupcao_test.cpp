// Ctrl+C and SIGTERM sent to unificacao-cli while it merges: the first ends the run at the next
// record boundary, the second at once.

#include "bancos_teste.h"
#include "programa.h"

#include <QStringList>
#include <gmock/gmock.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace unificacao;
using ::testing::HasSubstr;

namespace {

constexpr int kFuncionarios = 4000;  // far more progress lines than a pipe holds

class Filho {
public:
    explicit Filho(const QStringList& argumentos) {
        int saida[2], erros[2];
        EXPECT_EQ(pipe(saida), 0);
        EXPECT_EQ(pipe(erros), 0);
        posix_spawn_file_actions_t acoes;
        posix_spawn_file_actions_init(&acoes);
        posix_spawn_file_actions_adddup2(&acoes, saida[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&acoes, erros[1], STDERR_FILENO);
        for (int fd : {saida[0], saida[1], erros[0], erros[1]}) posix_spawn_file_actions_addclose(&acoes, fd);
        std::vector<QByteArray> textos{QByteArray(UNIFICACAO_CLI)};
        for (const QString& a : argumentos) textos.push_back(a.toUtf8());
        std::vector<char*> argv;
        for (auto& t : textos) argv.push_back(t.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, UNIFICACAO_CLI, &acoes, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&acoes);
        close(saida[1]);
        close(erros[1]);
        saida_ = saida[0];
        erros_ = erros[0];
    }
    ~Filho() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(saida_);
        close(erros_);
    }

    // Reads the child's progress until it has shown `linhas` lines: it is busy merging.
    bool espera_linhas(int linhas) {
        while (erros.count('\n') < linhas) {
            pollfd fd{erros_, POLLIN, 0};
            if (poll(&fd, 1, 120000) <= 0) return false;
            char parte[4096];
            const ssize_t n = read(erros_, parte, sizeof parte);
            if (n <= 0) return false;
            erros.append(parte, n);
        }
        return true;
    }

    // Leaves the child's standard error unread until the pipe is nearly full: the child is then
    // held on its next progress line, in the middle of the employees whatever the machine's speed.
    bool espera_erros_cheios() {
        for (int vez = 0; vez < 12000; ++vez) {
            int disponiveis = 0;
            ioctl(erros_, FIONREAD, &disponiveis);
            if (disponiveis >= 32768) return true;
            usleep(10000);
        }
        return false;
    }
    void sinaliza(int sinal) { kill(pid_, sinal); }

    // Reads both outputs to their end and waits for the child: its exit code, or -sinal.
    int termina() {
        pollfd fds[2] = {{saida_, POLLIN, 0}, {erros_, POLLIN, 0}};
        int abertos = 2;
        while (abertos > 0) {
            if (poll(fds, 2, 120000) <= 0) break;
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char parte[4096];
                const ssize_t n = read(fds[i].fd, parte, sizeof parte);
                if (n > 0) {
                    (i == 0 ? saida : erros).append(parte, n);
                } else {
                    fds[i].fd = -1;
                    --abertos;
                }
            }
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }

    QByteArray saida, erros;

private:
    pid_t pid_ = -1;
    int saida_ = -1, erros_ = -1;
};

class Interrupcao : public teste::BancosTeste {
protected:
    void SetUp() override {
        BancosTeste::SetUp();
        executa(*origem_, "INSERT INTO SCA_EMPRESA (EMP_CODIGO, EMP_NOME) VALUES (1, 'LOJA CENTRO')");
        origem_->executa(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                                        "INSERT INTO SCA_FUNCIONARIO (FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_SENHA, "
                                        "FUN_VENDEDOR, FUN_OPERADOR_ECF) VALUES (:I, 'FUNCIONARIO ' || LPAD(:I, 5, '0'), "
                                        "'F' || :I, 'X', 'S', 'N'); I = I + 1; END END")
                             .arg(kFuncionarios),
                         {});
        origem_->commit();
        origem_->fecha();
        destino_->fecha();
    }
    QStringList argumentos() const {
        return {"--origem", caminho_origem_, "--destino", caminho_destino_, "--estab-destino", "2",
                "--sem-clientes", "--sem-fornecedores", "--sem-produtos"};
    }
    qint64 funcionarios_no_destino() {
        destino_->abre();
        const qint64 n = numero(*destino_, "SELECT COUNT(*) FROM SCA_FUNCIONARIO");
        destino_->fecha();
        return n;
    }
};

TEST_F(Interrupcao, primeiro_sinal_termina_no_fim_do_registro_com_a_mensagem_e_sai_com_130) {
    // The signal comes while the run is busy (connecting, or inside a database call in the
    // middle of the employees): the client library must not shut the connections down first.
    const struct {
        int sinal;
        int linhas;       // progress lines seen before the signal
        useconds_t mais;  // and a pause after them: into the first attachment, where the library
                          // sets up its own handling of the signals
    } casos[] = {{SIGTERM, 1, 200000}, {SIGINT, 1, 200000}, {SIGTERM, 300, 0}, {SIGINT, 300, 0}};
    for (const auto [sinal, linhas, mais] : casos) {
        destino_->abre();
        executa(*destino_, "DELETE FROM SCA_FUNCIONARIO");
        destino_->fecha();
        Filho filho(argumentos());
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
    }
}

TEST_F(Interrupcao, segundo_sinal_encerra_na_hora_e_a_execucao_seguinte_completa_o_destino) {
    Filho filho(argumentos());
    ASSERT_TRUE(filho.espera_erros_cheios()) << filho.erros.toStdString();
    // two signals of different kinds are both delivered, however close together
    filho.sinaliza(SIGINT);
    filho.sinaliza(SIGTERM);
    EXPECT_EQ(filho.termina(), 130);
    EXPECT_THAT(filho.erros.toStdString(), ::testing::Not(HasSubstr("Fim do Processamento")));
    EXPECT_EQ(filho.saida.toStdString(), "");
    EXPECT_LT(funcionarios_no_destino(), kFuncionarios);

    const teste::Resultado nova = teste::Executa_Programa(argumentos());
    EXPECT_EQ(nova.codigo, 0) << nova.erros.right(500).toStdString();
    EXPECT_EQ(funcionarios_no_destino(), kFuncionarios);
}

}  // namespace
