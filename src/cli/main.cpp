// unificacao-cli: the unification run without a window.

#include "cli/linha_comando.h"

#include <QCoreApplication>
#include <QTextStream>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// The first Ctrl+C ends the run at its next progress point with everything written so far
// committed; a second one ends the process at once.
void Instala_Interrupcao() {
    struct sigaction acao {};
    acao.sa_handler = [](int) { unificacao::cli::Pede_Interrupcao(); };
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &acao, nullptr);
    sigaction(SIGTERM, &acao, nullptr);
}

int Colunas_Do_Terminal() {
    winsize tamanho{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &tamanho) == 0 && tamanho.ws_col > 0) return tamanho.ws_col;
    if (const char* colunas = std::getenv("COLUMNS"); colunas && std::atoi(colunas) > 0) return std::atoi(colunas);
    return 80;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication aplicacao(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("unificacao-cli"));
    Instala_Interrupcao();

    QTextStream saida(stdout);
    QTextStream erros(stderr);
    const bool terminal = isatty(STDERR_FILENO) != 0;
    return unificacao::cli::Executa_Linha_Comando(
        QCoreApplication::arguments().mid(1), saida, erros,
        terminal ? unificacao::cli::Progresso::Linha_Viva : unificacao::cli::Progresso::Linhas,
        terminal ? Colunas_Do_Terminal() : 80);
}
