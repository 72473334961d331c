#pragma once
// Another user of a test database, as a shop's terminal is while a merge runs: a connection and
// transaction of its own, and a helper that acts at the moment the merge is waiting for a row it
// holds (seen in the engine's monitoring tables, so no test depends on the machine's speed).

#include "db/conexao.h"

#include <QString>
#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace unificacao::teste {

class Outro_Usuario {
public:
    // Waits `espera` seconds for a row someone else holds.
    explicit Outro_Usuario(const QString& caminho, int espera = 1);
    ~Outro_Usuario();
    Outro_Usuario(const Outro_Usuario&) = delete;
    Outro_Usuario& operator=(const Outro_Usuario&) = delete;

    db::Conexao& conexao() { return conexao_; }
    void executa(const QString& sql, const std::vector<db::Valor>& parametros = {}) {
        conexao_.executa(sql, parametros);
    }

    // Runs `acao` on a thread of its own once another attachment of the database has a statement
    // whose text contains `trecho` running (waiting for a row this user holds), or after 30 s
    // without seeing it. Meanwhile the test's own thread must leave this user's connection alone.
    void quando_esperarem(const QString& trecho, std::function<void()> acao);
    // Waits for the thread; whether it saw the statement waiting.
    bool viu_esperando();
    // What the action raised, if anything (read after viu_esperando).
    const std::string& falha() const { return falha_; }

private:
    QString caminho_;
    db::Conexao conexao_;
    std::thread vigia_;
    std::atomic<bool> viu_{false};
    std::string falha_;
};

}  // namespace unificacao::teste
