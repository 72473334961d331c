#pragma once
// An origin query read beside a loop, in place of one query per record: its rows come grouped
// by a key column, the groups in the order the loop reaches them, and each group is handed to a
// cursor when the loop asks for it. One pass over the table instead of a statement per record.

#include "db/conjuntos.h"
#include "db/leitor.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace unificacao::db {

class Leitura_Agrupada {
public:
    // `posicao`: where in the loop each group key is asked for (increasing along the query's
    // order); -1 for a key the loop never asks for, whose rows are passed over. The query runs
    // at the first request.
    Leitura_Agrupada(Conexao& conexao, QString sql, std::vector<Valor> parametros, QString coluna_grupo,
                     std::function<std::int64_t(std::int64_t)> posicao);

    // Puts the rows of group `chave` (none when the query has none) in `destino`. False, leaving
    // `destino` as it was, when the reading is already past that group (a key asked for twice or
    // out of the loop's order): the caller reads it on its own.
    bool carrega(Cursor& destino, std::int64_t chave);

private:
    void avanca();

    Leitor leitor_;
    QString sql_;
    std::vector<Valor> parametros_;
    QString coluna_grupo_;
    std::function<std::int64_t(std::int64_t)> posicao_;
    bool aberta_ = false;
    int coluna_ = -1;
    bool tem_linha_ = false;          // the reader's current row is the next one not yet handed out
    std::int64_t posicao_linha_ = -1;
    std::int64_t ultima_ = -1;        // position of the last group handed out
    std::vector<std::vector<Valor>> grupo_;
};

}  // namespace unificacao::db
