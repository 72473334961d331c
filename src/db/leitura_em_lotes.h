#pragma once
// An origin query read for a batch of a loop's records at a time, in place of one query per
// record: the loop's next `kLote` keys go into one statement (`... IN (?, ?, ...)`), its rows are
// grouped by key in memory, and each group is handed to a cursor when the loop asks for it. Every
// statement is a short indexed read of a few dozen records' rows: nothing is sorted beyond them,
// nothing stays open between batches (a commit of the connection finds no reading open), and
// memory holds one batch. The engine tests every row it reads against the whole list, one key
// after another, so a longer list costs more per row than the statements it saves.

#include "db/conjuntos.h"

#include <QString>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace unificacao::db {

class Leitura_Em_Lotes {
public:
    static constexpr int kLote = 32;

    // `sql`: the query, with "%1" where the list of a batch's keys goes (`IN (%1)`) and the key of
    // each row in column `coluna_chave`; `parametros` are its parameters after the keys. `chaves`:
    // every key the loop asks for, in the loop's order, each once; `posicao`: where each key is in
    // `chaves`. Both must outlive the reading.
    Leitura_Em_Lotes(Conexao& conexao, const QString& sql, std::vector<Valor> parametros, QString coluna_chave,
                     const std::vector<std::int64_t>& chaves,
                     const std::unordered_map<std::int64_t, std::int64_t>& posicao);

    // Puts the rows of `chave` (none when the query has none) in `destino`. False, leaving
    // `destino` as it was, for a key the loop does not ask for, or one asked again or out of the
    // loop's order: the caller reads it on its own.
    bool carrega(Cursor& destino, std::int64_t chave);

private:
    void le_lote(std::int64_t inicio);

    Conexao& conexao_;
    QString sql_;
    std::vector<Valor> parametros_;  // the batch's keys, then the query's own parameters
    QString coluna_chave_;
    const std::vector<std::int64_t>& chaves_;
    const std::unordered_map<std::int64_t, std::int64_t>& posicao_;
    std::int64_t inicio_ = 0;  // the batch read: positions [inicio_, fim_) of `chaves_`
    std::int64_t fim_ = 0;
    std::int64_t ultima_ = -1;  // position of the last key handed out
    std::vector<std::vector<std::vector<Valor>>> grupos_;  // rows of each key of the batch
};

}  // namespace unificacao::db
