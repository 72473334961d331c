#pragma once
// The prepared statements of one connection, by SQL text. Preparing a statement costs several
// times what running it does, so a statement run once per record is prepared once. Beyond
// kMaximo the least recently used is dropped: statements built with literals (one per client
// code, say) must not pile up for a whole run.

#include <QHashFunctions>  // std::hash<QString>
#include <QString>
#include <list>
#include <memory>
#include <unordered_map>

namespace unificacao::db {

namespace fb {
class Comando;
}

class Comandos_Preparados {
public:
    static constexpr size_t kMaximo = 512;

    Comandos_Preparados();
    ~Comandos_Preparados();
    Comandos_Preparados(const Comandos_Preparados&) = delete;
    Comandos_Preparados& operator=(const Comandos_Preparados&) = delete;

    // The statement prepared for `sql`, now the most recently used; null when there is none.
    // Every statement a connection runs passes here: one lookup, nothing copied.
    fb::Comando* procura(const QString& sql) {
        const auto it = comandos_.find(sql);
        if (it == comandos_.end()) return nullptr;
        usos_.splice(usos_.begin(), usos_, it->second.uso);
        return it->second.comando.get();
    }
    // Keeps the statement just prepared for `sql`, which `procura` did not find.
    fb::Comando& guarda(const QString& sql, std::unique_ptr<fb::Comando> comando);
    // Takes the statement of `sql` out (a DDL statement runs after the cache is emptied).
    std::unique_ptr<fb::Comando> retira(const QString& sql);
    void esvazia();
    size_t quantidade() const { return comandos_.size(); }

private:
    struct Guardado {
        std::unique_ptr<fb::Comando> comando;
        std::list<QString>::iterator uso;
    };
    std::unordered_map<QString, Guardado> comandos_;
    std::list<QString> usos_;  // most recent first
};

}  // namespace unificacao::db
