#pragma once
// One reference to a Firebird interface (statement, result set, blob, transaction, attachment,
// builders, provider, metadata), dropped when the holder goes, so that no path leaks a handle
// when an exception passes. Dropping only releases: it never commits, closes or detaches.
//
// A handle of an attachment (`anexo` given) is not even released once that attachment is lost:
// the last release of a remote handle sends a free or a detach and waits for its answer, which a
// dead link may never give. It is leaked on purpose, with the client's memory and socket behind it:
// the command line ends soon after, the window keeps a few handles per lost connection.

#include "db/estado_anexo.h"

#include <utility>

namespace unificacao::db::fb {

template <class T>
class Posse {
public:
    Posse() = default;
    explicit Posse(T* interface, const Estado_Anexo* anexo = nullptr) noexcept : p_(interface), anexo_(anexo) {}
    Posse(Posse&& outra) noexcept : p_(std::exchange(outra.p_, nullptr)), anexo_(outra.anexo_) {}
    Posse& operator=(Posse&& outra) noexcept {
        if (this != &outra) {
            reset();
            p_ = std::exchange(outra.p_, nullptr);
            anexo_ = outra.anexo_;
        }
        return *this;
    }
    Posse(const Posse&) = delete;
    Posse& operator=(const Posse&) = delete;
    ~Posse() { reset(); }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }

    // Drops the reference held (if any) and holds `interface` instead, of the same attachment.
    void reset(T* interface = nullptr) noexcept {
        T* antiga = std::exchange(p_, interface);
        if (antiga && !(anexo_ && anexo_->perdido())) Solta(antiga);
    }
    // A successful free/close/commit/detach has already let the object go: forget it.
    T* larga() noexcept { return std::exchange(p_, nullptr); }

private:
    static void Solta(T* p) noexcept {
        // reference-counted interfaces are released; builders and status vectors are disposed
        if constexpr (requires { p->release(); })
            p->release();
        else
            p->dispose();
    }

    T* p_ = nullptr;
    const Estado_Anexo* anexo_ = nullptr;  // outlives the handle
};

}  // namespace unificacao::db::fb
