#pragma once
// What every user of one attachment must know of it: whether the engine said it is gone. Once a
// call reports the attachment shut down, the connection lost or the network broken, nothing more
// is sent on it, not even a free, a rollback or a detach: through a server such a call may wait
// for an answer that never comes. Shared by the connection and every statement prepared on the
// attachment, including those of the reading thread.

#include "db/erro_banco.h"

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>

namespace unificacao::db::fb {

class Estado_Anexo {
public:
    // `lado`: "origem" or "destino", for the operator's line of the error raised again.
    explicit Estado_Anexo(QString lado = {}) : lado_(std::move(lado)) {}
    Estado_Anexo(const Estado_Anexo&) = delete;
    Estado_Anexo& operator=(const Estado_Anexo&) = delete;

    bool perdido() const noexcept { return perdido_.load(std::memory_order_acquire); }
    // Before a call: on a lost attachment, raises the error that lost it again (a failure of the
    // environment, with this side's line).
    void confere() const {
        if (perdido()) relanca();
    }
    // After a failed call: keeps `erro` when it tells the attachment is gone (the first one stays).
    void observa(const Erro_Banco& erro);

private:
    [[noreturn]] void relanca() const;

    QString lado_;
    mutable std::mutex mutex_;
    std::unique_ptr<const Erro_Banco> perda_;  // the first loss, kept while `perdido_` is set
    std::atomic<bool> perdido_{false};
};

}  // namespace unificacao::db::fb
