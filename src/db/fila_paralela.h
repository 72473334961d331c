#pragma once
// One thread of its own that runs the tasks given to it, one after another, in the order given:
// reads the loop will ask for next, made while the loop works on the current record (the
// machine's other core reads the origin while this one writes the destination).

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace unificacao::db {

class Fila_Paralela {
public:
    Fila_Paralela() = default;
    // Waits for the tasks given (their failures stay in their futures).
    ~Fila_Paralela();
    Fila_Paralela(const Fila_Paralela&) = delete;
    Fila_Paralela& operator=(const Fila_Paralela&) = delete;

    // Queues `tarefa`; the future gives its end, or raises what it raised. The thread starts
    // with the first task.
    std::future<void> envia(std::function<void()> tarefa);
    // Returns once every task given has ended.
    void aguarda();

private:
    void trabalha();

    std::mutex mutex_;
    std::condition_variable mudou_;
    std::deque<std::packaged_task<void()>> tarefas_;
    bool ocupada_ = false;  // a task taken from the queue is running
    bool fim_ = false;
    std::thread thread_;
};

}  // namespace unificacao::db
