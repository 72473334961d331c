// unificacao-cli: the unification run without a window.

#include "base/pasta_dados.h"
#include "cli/linha_comando.h"
#include "db/motor_embutido.h"
#include "db/sinais.h"

#include <QCoreApplication>
#include <QTextStream>
#include <exception>
#include <cstdio>
#include <cstdlib>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// The first Ctrl+C, SIGTERM or SIGHUP ends the run at the next record boundary, with the records
// completed committed; a second one ends the process at once (the records not committed are
// merged again by the next run).
void Ao_Sinal(int) {
    if (unificacao::cli::Interrupcao_Pedida()) _exit(unificacao::cli::kInterrompida);
    unificacao::cli::Pede_Interrupcao();
}

void Instala_Interrupcao() {
    try {
        unificacao::db::Trata_Sinais_Interrupcao(Ao_Sinal);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());  // the run goes on; only an interruption is less clean
    }
}

int Colunas_Do_Terminal() {
    winsize tamanho{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &tamanho) == 0 && tamanho.ws_col > 0) return tamanho.ws_col;
    if (const char* colunas = std::getenv("COLUMNS"); colunas && std::atoi(colunas) > 0) return std::atoi(colunas);
    return 80;
}

}  // namespace

int main(int argc, char* argv[]) {
    // before anything reaches the client library, which reads the lock folder once
    const QString aviso_travas = unificacao::db::Prepara_Pasta_Travas();
    if (!aviso_travas.isEmpty()) std::fprintf(stderr, "%s\n", aviso_travas.toUtf8().constData());
    Instala_Interrupcao();
    QCoreApplication aplicacao(argc, argv);
    // the window's names: both programs share the user's data folder
    unificacao::Define_Identidade_Aplicacao();

    QTextStream saida(stdout);
    QTextStream erros(stderr);
    const bool terminal = isatty(STDERR_FILENO) != 0;
    return unificacao::cli::Executa_Linha_Comando(
        QCoreApplication::arguments().mid(1), saida, erros,
        terminal ? unificacao::cli::Progresso::Linha_Viva : unificacao::cli::Progresso::Linhas,
        terminal ? Colunas_Do_Terminal() : 80);
}
