#pragma once
// A program of this tool run as a child process that the test signals while it merges, and the
// databases it merges: an origin with thousands of employees, far more progress lines than a
// pipe holds, so the child is still busy when the signal comes.

#include "bancos_teste.h"

#include <QByteArray>
#include <QStringList>
#include <sys/types.h>

namespace unificacao::teste {

class Filho {
public:
    Filho(const char* programa, const QStringList& argumentos);
    ~Filho();
    Filho(const Filho&) = delete;
    Filho& operator=(const Filho&) = delete;

    // Reads the child's standard error until it has shown `linhas` lines: it is busy merging.
    bool espera_linhas(int linhas) { return espera(erros_, erros, linhas); }
    // The same on standard output.
    bool espera_linhas_saida(int linhas) { return espera(saida_, saida, linhas); }
    // Leaves the child's standard error unread until the pipe is nearly full: the child is then
    // held on its next progress line, in the middle of the employees whatever the machine's speed.
    bool espera_erros_cheios();
    void sinaliza(int sinal);

    // Reads both outputs to their end and waits for the child: its exit code, or -sinal. A child
    // still running after `segundos` is killed and reported as -SIGKILL.
    int termina(int segundos = 120);

    QByteArray saida, erros;

private:
    static bool espera(int fd, QByteArray& destino, int linhas);

    pid_t pid_ = -1;
    int saida_ = -1, erros_ = -1;
};

class Interrupcao_Processo : public BancosTeste {
protected:
    static constexpr int kFuncionarios = 4000;

    // Establishment 1 and kFuncionarios employees in the origin; both databases closed, for the child.
    void SetUp() override;
    qint64 funcionarios_no_destino();
};

}  // namespace unificacao::teste
