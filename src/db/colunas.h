#pragma once
// Fixed column lists: the columns of a destination table that the program reads and writes
// through a staging set or a lookup table. A table column outside the list is never touched.

#include <string_view>
#include <vector>

namespace unificacao::db {

enum class TipoColuna {
    SmallInt,   // SMALLINT
    Inteiro,    // INTEGER
    BigInt,     // BIGINT
    Numerico,   // NUMERIC(tamanho, escala)
    Real,       // DOUBLE PRECISION
    Texto,      // VARCHAR(tamanho)
    TextoFixo,  // CHAR(tamanho)
    TextoLongo, // BLOB SUB_TYPE TEXT
    Data,       // DATE
    Hora,       // TIME
    DataHora,   // TIMESTAMP
};

struct ColunaFixa {
    std::string_view nome;
    TipoColuna tipo;
    int tamanho = 0;  // characters of a text column, precision of a NUMERIC
    int escala = 0;   // decimal places of a NUMERIC
    bool obrigatoria = false;  // checked at posting: "Field '%s' must have a value"
    bool opcional = false;     // the table may lack it: the set then opens without the column
};

struct TabelaFixa {
    std::string_view tabela;  // SCA_...
    std::vector<ColunaFixa> colunas;

    const ColunaFixa* coluna(std::string_view nome) const {
        for (const auto& c : colunas)
            if (c.nome == nome) return &c;
        return nullptr;
    }
};

}  // namespace unificacao::db
