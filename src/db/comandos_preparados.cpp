/*
 * Adds and drops the prepared statements of a connection, keeping comandos_, usos_ and recentes_
 * in step, so that none refers to a statement already gone.
 */
#include "db/comandos_preparados.h"

#include "db/firebird.h"

namespace unificacao::db {

Comandos_Preparados::Comandos_Preparados() = default;
Comandos_Preparados::~Comandos_Preparados() = default;

fb::Comando& Comandos_Preparados::guarda(const QString& sql, std::unique_ptr<fb::Comando> comando) {
    if (comandos_.size() >= kMaximo) {
        // recentes_ points into comandos_, so it is emptied before an entry goes. usos_.back() is
        // the key to erase and is popped only afterwards.
        esquece_recentes();
        comandos_.erase(usos_.back());
        usos_.pop_back();
    }
    usos_.push_front(sql);
    return *comandos_.emplace(sql, Guardado{std::move(comando), usos_.begin()}).first->second.comando;
}

std::unique_ptr<fb::Comando> Comandos_Preparados::retira(const QString& sql) {
    const auto it = comandos_.find(sql);
    if (it == comandos_.end()) return nullptr;
    std::unique_ptr<fb::Comando> comando = std::move(it->second.comando);
    esquece_recentes();
    usos_.erase(it->second.uso);
    comandos_.erase(it);
    return comando;
}

void Comandos_Preparados::esvazia() {
    esquece_recentes();
    comandos_.clear();
    usos_.clear();
}

}  // namespace unificacao::db
