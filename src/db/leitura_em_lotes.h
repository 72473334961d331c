#pragma once
// An origin query read for a batch of a loop's records at a time, in place of one query per
// record: the loop's next `kLote` keys go into one statement (`... IN (?, ?, ...)`), its rows are
// grouped by key in memory, and each group is handed to a cursor when the loop asks for it. Every
// statement is a short indexed read of a few dozen records' rows: nothing is sorted beyond them,
// nothing stays open between batches (a commit of the connection finds no reading open), and
// memory holds one batch. The engine tests every row it reads against the whole list, one key
// after another, so a longer list costs more per row than the statements it saves.
//
// The origin's small lookup tables (types, natures, locations...) can be joined to the batch's
// rows in memory instead of by the engine, which looks each of them up through an index for every
// row it reads: each is read whole once, and the rows take the columns of the per-record query
// that describes them.
//
// While the loop works on a batch, the next one is read on the connection's reading thread
// (`Conexao::em_paralelo`), through a statement of the reading's own: the origin is read on one
// core while the destination is written on the other. A batch read ahead is used only when the
// loop asks for one of its keys; a failure reading it is raised then, as the reading would have
// raised it.

#include "db/conjuntos.h"

#include <QString>
#include <cstdint>
#include <future>
#include <memory>
#include <unordered_map>
#include <vector>

namespace unificacao::db {

// An origin lookup table joined to a batch's rows in memory. `sql` reads it whole (it is passed
// the reading's own parameters when it asks for any): its key column `chave`, and the columns it
// gives each row, named as the describing query names them. A row joins the lookup rows whose key
// equals its column `coluna`; `interna`: a row with no match (or no value there) is left out, as
// by an inner join, else it takes NULLs, as by a left join.
struct Juncao_Em_Memoria {
    QString sql;
    QString chave;
    QString coluna;
    bool interna = false;
};

class Leitura_Em_Lotes : public Fechavel {
public:
    static constexpr int kLote = 32;

    // `sql`: the query, with "%1" where the list of a batch's keys goes (`IN (%1)`) and the key of
    // each row in column `coluna_chave`; `parametros` are its parameters after the keys. `chaves`:
    // every key the loop asks for, in the loop's order, each once; `posicao`: where each key is in
    // `chaves`. Both must outlive the reading. With `juncoes`, the rows handed out take the
    // columns of `descricao` (the per-record query), each found by name in exactly one of the
    // batch's columns and the lookups' columns; without, those of `sql` itself.
    Leitura_Em_Lotes(Conexao& conexao, const QString& sql, std::vector<Valor> parametros, QString coluna_chave,
                     const std::vector<std::int64_t>& chaves,
                     const std::unordered_map<std::int64_t, std::int64_t>& posicao, QString descricao = {},
                     std::vector<Juncao_Em_Memoria> juncoes = {});
    // Waits for the batch being read ahead.
    ~Leitura_Em_Lotes() override;
    Leitura_Em_Lotes(const Leitura_Em_Lotes&) = delete;
    Leitura_Em_Lotes& operator=(const Leitura_Em_Lotes&) = delete;

    // Puts the rows of `chave` (none when the query has none) in `destino`. False, leaving
    // `destino` as it was, for a key the loop does not ask for, or one asked again or out of the
    // loop's order: the caller reads it on its own.
    bool carrega(Cursor& destino, std::int64_t chave);

    // The connection's transaction ended or it is closing: the batch read ahead and the
    // statement go (both come again when asked).
    void fecha() override;

private:
    // Positions [inicio, fim) of `chaves_`, their statement's parameters and their rows by key.
    struct Lote {
        std::int64_t inicio = 0;
        std::int64_t fim = 0;
        std::vector<Valor> parametros;  // the batch's keys, then the query's own parameters
        std::vector<std::vector<std::string>> grupos;  // encoded as the record sets hold them
    };
    // A lookup table in memory, and where its values go.
    struct Pesquisa {
        Juncao_Em_Memoria juncao;
        int coluna = 0;  // of the batch's rows
        std::unordered_map<std::int64_t, std::vector<std::vector<Valor>>> linhas;
    };
    // Where a column of the rows handed out comes from: the batch (-1) or a lookup, and which column.
    struct Origem_Coluna {
        int pesquisa = -1;
        size_t coluna = 0;
    };

    fb::Comando& comando();  // the batch's statement, prepared on first use with the lookups
    void define_lote(Lote& lote, std::int64_t inicio) const;
    void le(Lote& lote, Firebird::ITransaction* transacao);  // on either thread, never both at once
    void le_lote(std::int64_t posicao);
    void prepara_juncoes();
    void junta(const std::vector<Valor>& linha, std::vector<std::string>& grupo);

    Conexao& conexao_;
    QString sql_;
    QString descricao_;
    std::vector<Valor> proprios_;      // the query's own parameters, for the lookups that ask them
    bool lista_com_proprios_ = false;  // the batch's text asks them after its keys
    std::vector<Pesquisa> pesquisas_;
    std::vector<Origem_Coluna> origens_;  // one per column of `descricao_`; empty before the first batch
    // junta's scratch, kept from row to row: the lookup rows found and the combination being written
    std::vector<const std::vector<std::vector<Valor>>*> achadas_;
    std::vector<size_t> escolha_;
    std::vector<Valor> juntada_;
    QString coluna_chave_;
    const std::vector<std::int64_t>& chaves_;
    const std::unordered_map<std::int64_t, std::int64_t>& posicao_;
    std::unique_ptr<fb::Comando> comando_;
    int coluna_ = -1;           // of the key, among the batch's columns
    std::int64_t ultima_ = -1;  // position of the last key handed out
    Lote atual_;                // the batch the loop is in
    Lote seguinte_;             // the next one, read ahead while `lendo_` is valid
    std::future<void> lendo_;
};

}  // namespace unificacao::db
