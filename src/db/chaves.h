#pragma once
// Keys for new destination rows: the destination's generators for surrogate keys and
// MAX-plus-one numbering for the codes people read.

#include "db/conjuntos.h"

#include <unordered_map>
#include <utility>
#include <vector>

namespace unificacao::db {

// Next value of the named destination generator (advanced by 1), through QR_PROXIMO. In a dry
// run the generator is only read and the connection counts the keys handed out, so every key
// of the run must come from here (never a GEN_ID written into another statement).
std::int32_t Proximo_Valor_Gerador(Consulta& QR_PROXIMO, const QString& gerador);

// Keys drawn ahead for the rows of one record: several generators in one statement, each by as
// many values as the record will take from it, then handed out one at a time in the order
// Proximo_Valor_Gerador would have given them. A generator not reserved, or asked for more than
// it was reserved, draws with Proximo_Valor_Gerador as usual. A dry run reads the generators and
// counts the keys as Proximo_Valor_Gerador does.
class Chaves_Reservadas {
public:
    explicit Chaves_Reservadas(Consulta& QR_PROXIMO) : qr_(QR_PROXIMO) {}
    // `pedidos`: generator and how many values; those with none are left out.
    void reserva(const std::vector<std::pair<QString, int>>& pedidos);
    std::int32_t proxima(const QString& gerador);

private:
    struct Faixa {
        std::int64_t proxima = 0;
        int restantes = 0;
    };
    Consulta& qr_;
    std::unordered_map<QString, Faixa> faixas_;
};

// Runs a numbering query whose single column is ULTIMO and returns ULTIMO + 1
// (an empty table gives 1).
std::int32_t Proximo_Codigo(Consulta& consulta, const QString& sql);

}  // namespace unificacao::db
