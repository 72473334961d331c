#pragma once
// One reference to a Firebird interface (statement, result set, blob, transaction, attachment,
// builders, provider, metadata), dropped when the holder goes, so that no path leaks a handle
// when an exception passes. Dropping only releases: it never commits, closes or detaches.

#include <utility>

namespace unificacao::db::fb {

template <class T>
class Posse {
public:
    Posse() = default;
    explicit Posse(T* interface) noexcept : p_(interface) {}
    Posse(Posse&& outra) noexcept : p_(std::exchange(outra.p_, nullptr)) {}
    Posse& operator=(Posse&& outra) noexcept {
        if (this != &outra) reset(std::exchange(outra.p_, nullptr));
        return *this;
    }
    Posse(const Posse&) = delete;
    Posse& operator=(const Posse&) = delete;
    ~Posse() { reset(); }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }

    // Drops the reference held (if any) and holds `interface` instead.
    void reset(T* interface = nullptr) noexcept {
        T* antiga = std::exchange(p_, interface);
        if (antiga) Solta(antiga);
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
};

}  // namespace unificacao::db::fb
