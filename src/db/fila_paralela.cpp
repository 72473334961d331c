#include "db/fila_paralela.h"

namespace unificacao::db {

Fila_Paralela::~Fila_Paralela() {
    {
        std::lock_guard trava(mutex_);
        fim_ = true;
    }
    mudou_.notify_all();
    if (thread_.joinable()) thread_.join();
}

std::future<void> Fila_Paralela::envia(std::function<void()> tarefa) {
    std::packaged_task<void()> pacote(std::move(tarefa));
    std::future<void> futuro = pacote.get_future();
    {
        std::lock_guard trava(mutex_);
        tarefas_.push_back(std::move(pacote));
        if (!thread_.joinable()) thread_ = std::thread([this] { trabalha(); });
    }
    mudou_.notify_all();
    return futuro;
}

void Fila_Paralela::aguarda() {
    std::unique_lock trava(mutex_);
    mudou_.wait(trava, [this] { return tarefas_.empty() && !ocupada_; });
}

void Fila_Paralela::trabalha() {
    std::unique_lock trava(mutex_);
    for (;;) {
        // the tasks still queued run before the thread ends: whoever waits for them is answered
        mudou_.wait(trava, [this] { return fim_ || !tarefas_.empty(); });
        if (tarefas_.empty()) return;
        std::packaged_task<void()> tarefa = std::move(tarefas_.front());
        tarefas_.pop_front();
        ocupada_ = true;
        trava.unlock();
        tarefa();  // a failure is kept in the task's future
        trava.lock();
        ocupada_ = false;
        mudou_.notify_all();
    }
}

}  // namespace unificacao::db
