#pragma once
// The rows of a record sent together: the single-row INSERTs a record unit writes wait in memory
// and go to the database as one EXECUTE BLOCK (several when the record is large), one round trip
// instead of one per row. A server a network hop away answers each statement after a full round
// trip; a product writes some twenty rows.
//
// A block is prepared once per shape (the sequence of INSERTs it carries) and kept. Its input
// parameters are declared with the types the database described for the INSERTs' own, so each
// value reaches the column through the same conversion as when the INSERT runs alone.

#include "db/firebird.h"
#include "db/valor.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace unificacao::db {

class Envio_Em_Bloco {
public:
    // At most this many INSERTs in one block: the engine refuses a block of 256 tables touched,
    // and the time to prepare a block grows quickly with its size.
    static constexpr size_t kComandosPorBloco = 64;
    static constexpr size_t kParametrosPorBloco = 2000;

    // Keeps the execution of `comando` with `parametros` for the next send; false when the
    // statement cannot travel in a block (not a plain single-row INSERT, a parameter of a type
    // a block cannot declare), and then nothing is kept.
    // `com_gatilhos`: the table written has triggers of its own (they may write other tables).
    bool guarda(fb::Comando& comando, const std::vector<Valor>& parametros, bool com_gatilhos);
    bool vazio() const { return pendentes_.empty(); }
    // Whether a read of `tabelas` (upper-case; empty: unknown) may find a row kept: one of them
    // is written by a row kept, or they are unknown, or a row kept fires triggers.
    bool pode_ler_guardados(const std::vector<QString>& tabelas) const;
    // Whether the rows kept fit in one block (one statement, atomic by itself).
    bool cabe_em_um_bloco() const;
    // Sends the rows kept, in order, one block at a time; they are let go whatever the answer. A
    // refusal raises the database's error; the rows of the blocks sent before it stay written.
    void envia(Firebird::IAttachment* anexo, Firebird::ITransaction* transacao, const QString& lado,
               const std::shared_ptr<fb::Estado_Anexo>& estado);
    void descarta();
    // The prepared blocks and what was learned of the statements go (after DDL, or once the
    // attachment is gone).
    void esquece();
    // Blocks sent, for the benchmarks and tests.
    std::uint64_t blocos_enviados() const { return blocos_enviados_; }
    // Blocks prepared (one per shape met, again when let go).
    std::uint64_t blocos_preparados() const { return blocos_preparados_; }

private:
    struct Forma {
        bool aceita = false;
        QString sql;                      // the INSERT, its markers to be replaced by names
        std::vector<qsizetype> marcas;    // where each "?" is in `sql`
        std::vector<QString> declaracoes; // each parameter's type, as the block declares it
    };
    std::vector<QString> tabelas_;  // written by the rows kept
    bool gatilhos_ = false;          // a row kept fires triggers
    struct Pendente {
        const Forma* forma = nullptr;
        std::uint64_t preparacao = 0;
        std::vector<Valor> parametros;
    };
    const Forma& forma_de(fb::Comando& comando);
    void envia_bloco(size_t inicio, size_t fim, Firebird::IAttachment* anexo, Firebird::ITransaction* transacao,
                     const QString& lado, const std::shared_ptr<fb::Estado_Anexo>& estado);

    std::unordered_map<std::uint64_t, Forma> formas_;  // by the statement's preparation
    std::vector<Pendente> pendentes_;
    struct Bloco_Preparado {
        std::unique_ptr<fb::Comando> comando;
        std::uint64_t uso = 0;  // when last used
    };
    static constexpr size_t kBlocosGuardados = 32;
    std::unordered_map<std::string, Bloco_Preparado> blocos_;  // by shape
    std::uint64_t usos_ = 0;
    std::vector<Valor> parametros_;  // the block's, scratch kept from send to send
    std::uint64_t blocos_enviados_ = 0, blocos_preparados_ = 0;
};

// The SQL type a parameter of this description is declared with in a block ("INTEGER",
// "VARCHAR(40) CHARACTER SET WIN1252"...); empty when a block cannot declare it.
QString Declaracao_Parametro(const fb::Layout::Campo& campo);
// Where each parameter marker "?" of `sql` is, outside quoted texts, names and comments.
std::vector<qsizetype> Marcas_De_Parametro(const QString& sql);
// The tables (upper-case) a SELECT names after FROM and JOIN, its subqueries' too; empty when its
// text is not understood (then it may read anything).
std::vector<QString> Tabelas_Lidas(const QString& sql);

}  // namespace unificacao::db
