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

// Keys of the generators that take one value per row of a loop (a product's prices, costs,
// taxation, balances...), drawn from the destination in blocks that grow while the run keeps
// asking (1, 2, 4 ... up to 128 values per statement) and handed out in order. A generator acts
// outside the transactions, so a block is never given back: the keys a record undone took, and
// those still in a block when the connection commits in full, rolls back or closes, are skipped,
// as the keys of an undone record always were. A dry run draws one key at a time, as
// Proximo_Valor_Gerador does.
class Chaves_Em_Bloco : public Fechavel {
public:
    explicit Chaves_Em_Bloco(Consulta& QR_PROXIMO);
    ~Chaves_Em_Bloco() override;
    Chaves_Em_Bloco(const Chaves_Em_Bloco&) = delete;
    Chaves_Em_Bloco& operator=(const Chaves_Em_Bloco&) = delete;

    std::int32_t proxima(const QString& gerador);
    void fecha() override { blocos_.clear(); }

private:
    struct Bloco {
        std::int64_t proxima = 0;
        std::int64_t ultima = -1;  // proxima > ultima: empty
        int tamanho = 0;           // of the last block drawn
    };
    Consulta& qr_;
    std::unordered_map<QString, Bloco> blocos_;
};

// Runs a numbering query whose single column is ULTIMO and returns ULTIMO + 1
// (an empty table gives 1).
std::int32_t Proximo_Codigo(Consulta& consulta, const QString& sql);

}  // namespace unificacao::db
