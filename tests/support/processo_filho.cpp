/*
 * Runs a program as a child process with its standard output and error on pipes, so that a test
 * can wait for output, send a signal at a chosen moment and collect the exit status. The
 * interruption fixture fills the origin with employees and leaves both databases closed between
 * its own checks. A child is reaped once, either by termina or by the destructor.
 */
#include "processo_filho.h"

#include <gtest/gtest.h>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace unificacao::teste {

Filho::Filho(const char* programa, const QStringList& argumentos) {
    int saida[2], erros[2];
    EXPECT_EQ(pipe(saida), 0);
    EXPECT_EQ(pipe(erros), 0);
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, saida[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&acoes, erros[1], STDERR_FILENO);
    // File actions run in the order they were added, so the pipe ends are closed in the child
    // after being duplicated onto its standard streams.
    for (int fd : {saida[0], saida[1], erros[0], erros[1]}) posix_spawn_file_actions_addclose(&acoes, fd);
    // argv points into these buffers, so they have to stay alive and unchanged until posix_spawn
    // returns.
    std::vector<QByteArray> textos{QByteArray(programa)};
    for (const QString& a : argumentos) textos.push_back(a.toUtf8());
    std::vector<char*> argv;
    for (auto& t : textos) argv.push_back(t.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, programa, &acoes, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&acoes);
    // The parent must drop its write ends; while it held them, reading would never reach end of
    // file after the child exits.
    close(saida[1]);
    close(erros[1]);
    saida_ = saida[0];
    erros_ = erros[0];
}

Filho::~Filho() {
    // termina sets pid_ to -1, so a child already reaped is not signalled again. Otherwise the
    // child is killed here, even when the test failed halfway.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    close(saida_);
    close(erros_);
}

// Counts all the newlines in `destino`, including those from earlier calls: with 2 already there,
// asking for 3 waits for one more. The 120 seconds apply to each wait for data, not to the whole
// call. End of file or an error also gives false.
bool Filho::espera(int fd, QByteArray& destino, int linhas) {
    while (destino.count('\n') < linhas) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 120000) <= 0) return false;
        char parte[4096];
        const ssize_t n = read(fd, parte, sizeof parte);
        if (n <= 0) return false;
        destino.append(parte, n);
    }
    return true;
}

// Asks how many bytes are waiting without reading them, so the pipe stays full and a child that
// keeps writing blocks. Gives up after 12000 checks 10 ms apart, about two minutes.
bool Filho::espera_erros_cheios() {
    for (int vez = 0; vez < 12000; ++vez) {
        int disponiveis = 0;
        ioctl(erros_, FIONREAD, &disponiveis);
        if (disponiveis >= 32768) return true;
        usleep(10000);
    }
    return false;
}

// Valid until termina has run; after that pid_ no longer names the child.
void Filho::sinaliza(int sinal) { kill(pid_, sinal); }

// Drains both pipes together, so the child cannot block on one while the other is read. The
// timeout restarts whenever something arrives. Exit code 3 returns 3; death by SIGKILL returns -9.
int Filho::termina(int segundos) {
    pollfd fds[2] = {{saida_, POLLIN, 0}, {erros_, POLLIN, 0}};
    int abertos = 2;
    while (abertos > 0) {
        if (poll(fds, 2, segundos * 1000) <= 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char parte[4096];
            const ssize_t n = read(fds[i].fd, parte, sizeof parte);
            if (n > 0) {
                (i == 0 ? saida : erros).append(parte, n);
            } else {
                // poll ignores negative descriptors, so a finished pipe no longer wakes the loop.
                fds[i].fd = -1;
                --abertos;
            }
        }
    }
    // outputs still open: the child did not end
    if (abertos > 0) kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

void Interrupcao_Processo::SetUp() {
    BancosTeste::SetUp();
    executa(*origem_, "INSERT INTO SCA_EMPRESA (EMP_CODIGO, EMP_NOME) VALUES (1, 'LOJA CENTRO')");
    // The block contains semicolons of its own, so it goes to the connection whole instead of
    // through the helper that splits a script. Row 7 becomes 'FUNCIONARIO 00007' with nickname
    // 'F7'.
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

// Expects the connection closed, as SetUp leaves it, and closes it again. Being freshly opened, it
// counts committed rows only.
qint64 Interrupcao_Processo::funcionarios_no_destino() {
    destino_->abre();
    const qint64 n = numero(*destino_, "SELECT COUNT(*) FROM SCA_FUNCIONARIO");
    destino_->fecha();
    return n;
}

}  // namespace unificacao::teste
