#pragma once
// The prepared statements of one connection, by SQL text. Preparing a statement costs several
// times what running it does, so a statement run once per record is prepared once. Beyond
// kMaximo the least recently used is dropped: statements built with literals (one per client
// code, say) must not pile up for a whole run.

#include <QHashFunctions>  // std::hash<QString>
#include <QString>
#include <array>
#include <cstdint>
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
    // Every statement a connection runs passes here: one lookup, nothing copied. A text the cache
    // holds as its own key (the same constant passed again, record after record) is found by the
    // address of its characters, without hashing a text of some kilobytes.
    fb::Comando* procura(const QString& sql) {
        Recente& recente = recentes_[Posicao_Recente(sql)];
        Par* par = recente.par;
        if (!par || recente.texto != sql.constData() || recente.tamanho != sql.size()) {
            const auto it = comandos_.find(sql);
            if (it == comandos_.end()) return nullptr;
            par = &*it;
            // only a text whose characters are the key's own: the key keeps them where they are
            if (it->first.constData() == sql.constData()) recente = {sql.constData(), sql.size(), par};
        }
        usos_.splice(usos_.begin(), usos_, par->second.uso);
        return par->second.comando.get();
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
    using Par = std::pair<const QString, Guardado>;
    // Statements found lately by the address of their text; emptied whenever a statement leaves.
    struct Recente {
        const QChar* texto = nullptr;
        qsizetype tamanho = 0;
        Par* par = nullptr;
    };
    static size_t Posicao_Recente(const QString& sql) {
        return (reinterpret_cast<std::uintptr_t>(sql.constData()) >> 1) * 0x9E3779B97F4A7C15ULL >> 59;
    }
    void esquece_recentes() { recentes_.fill({}); }

    std::unordered_map<QString, Guardado> comandos_;
    std::list<QString> usos_;  // most recent first
    std::array<Recente, 32> recentes_{};
};

}  // namespace unificacao::db
