/*
 * Installs a program's handler for the interruption signals and registers a callback that refuses
 * the Firebird client's shutdown when a signal caused it.
 */
#include "db/sinais.h"

#include "db/firebird.h"

#include <csignal>

namespace unificacao::db {
namespace {

// A non-zero answer refuses the shutdown; for other reasons 0 lets it go on.
int Confirma_Encerramento(const int motivo, const int, void*) { return motivo == fb_shutrsn_signal ? 1 : 0; }

}  // namespace

void Recusa_Encerramento_Por_Sinal() {
    ISC_STATUS_ARRAY status{};
    if (fb_shutdown_callback(status, Confirma_Encerramento, fb_shut_confirmation, nullptr) != 0)
        throw Erro(QStringLiteral("Não foi possível registrar o tratamento de interrupção na biblioteca do Firebird"));
}

void Trata_Sinais_Interrupcao(void (*tratador)(int)) {
    struct sigaction acao {};
    acao.sa_handler = tratador;
    sigemptyset(&acao.sa_mask);
    // SA_RESTART resumes many interrupted system calls instead of failing them with EINTR.
    acao.sa_flags = SA_RESTART;
    for (const int sinal : {SIGINT, SIGTERM, SIGHUP}) sigaction(sinal, &acao, nullptr);
    // installed before the client library's own handler, which then calls it in turn
    Recusa_Encerramento_Por_Sinal();
}

}  // namespace unificacao::db
