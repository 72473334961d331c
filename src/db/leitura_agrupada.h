#pragma once
// An origin query read beside a loop, in place of one query per record: its rows come grouped
// by a key column, the groups in the order the loop reaches them, and each group is handed to a
// cursor when the loop asks for it. One pass over the table instead of a statement per record.

#include "db/conjuntos.h"
#include "db/firebird.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace unificacao::db {

class Leitura_Agrupada {
public:
    // `posicao`: where in the loop each group key is asked for (increasing along the query's
    // order); -1 for a key the loop never asks for, whose rows are passed over. The query runs
    // at the first request.
    Leitura_Agrupada(Conexao& conexao, QString sql, std::vector<Valor> parametros, const QString& coluna_grupo,
                     std::function<std::int64_t(std::int64_t)> posicao);
    ~Leitura_Agrupada();
    Leitura_Agrupada(const Leitura_Agrupada&) = delete;
    Leitura_Agrupada& operator=(const Leitura_Agrupada&) = delete;

    // Puts the rows of group `chave` (none when the query has none) in `destino`. False, leaving
    // `destino` as it was, when the reading is already past that group (a key asked for twice or
    // out of the loop's order): the caller reads it on its own.
    bool carrega(Cursor& destino, std::int64_t chave);

private:
    void avanca();

    Conexao& conexao_;
    QString sql_;
    std::vector<Valor> parametros_;
    QString coluna_grupo_;
    std::function<std::int64_t(std::int64_t)> posicao_;
    std::unique_ptr<fb::Comando> comando_;  // its own statement: the connection's cache may drop one
    int coluna_ = -1;
    bool tem_linha_ = false;
    std::vector<Valor> linha_;       // the next row not yet handed out
    std::int64_t posicao_linha_ = -1;
    std::int64_t ultima_ = -1;       // position of the last group handed out
    std::vector<std::vector<Valor>> grupo_;
};

}  // namespace unificacao::db
