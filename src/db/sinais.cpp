#include "db/sinais.h"

#include "db/firebird.h"

namespace unificacao::db {
namespace {

int Confirma_Encerramento(const int motivo, const int, void*) { return motivo == fb_shutrsn_signal ? 1 : 0; }

}  // namespace

void Recusa_Encerramento_Por_Sinal() {
    ISC_STATUS_ARRAY status{};
    if (fb_shutdown_callback(status, Confirma_Encerramento, fb_shut_confirmation, nullptr) != 0)
        throw Erro(QStringLiteral("Não foi possível registrar o tratamento de interrupção na biblioteca do Firebird"));
}

}  // namespace unificacao::db
