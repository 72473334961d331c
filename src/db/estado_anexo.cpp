/*
 * Keeps the first error that reports a lost connection and raises a copy of it for later calls.
 */
#include "db/estado_anexo.h"

namespace unificacao::db::fb {

void Estado_Anexo::observa(const Erro_Banco& erro) {
    if (!E_Conexao_Perdida(erro)) return;
    std::lock_guard trava(mutex_);
    if (perda_) return;
    perda_ = std::make_unique<const Erro_Banco>(erro);
    // Set last, so whoever sees the flag finds `perda_` already filled.
    perdido_.store(true, std::memory_order_release);
}

void Estado_Anexo::relanca() const {
    Erro_Banco perda = [this] {
        std::lock_guard trava(mutex_);
        return *perda_;
    }();
    Lanca_Erro_Banco(lado_.isEmpty() ? perda : perda.Com_Contexto(lado_, QString()));
}

}  // namespace unificacao::db::fb
