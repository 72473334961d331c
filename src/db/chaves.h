#pragma once
// Keys for new destination rows: the destination's generators for surrogate keys and
// MAX-plus-one numbering for the codes people read.

#include "db/conjuntos.h"

#include <unordered_map>

namespace unificacao::db {

// Next value of the named destination generator (advanced by 1), through QR_PROXIMO. In a dry
// run the generator is only read and the connection counts the keys handed out, so every key
// of the run must come from here (never a GEN_ID written into another statement).
std::int32_t Proximo_Valor_Gerador(Consulta& QR_PROXIMO, const QString& gerador);

// Where a step takes the keys of the rows it writes: one at a time from the generator (nullptr in
// the steps' signatures) or from a source that draws them ahead.
class Fonte_Chaves {
public:
    virtual ~Fonte_Chaves() = default;
    virtual std::int32_t proxima(const QString& gerador) = 0;
};
// The next key of `gerador`: from `fonte`, or with Proximo_Valor_Gerador when there is none.
std::int32_t Proxima_Chave(Consulta& QR_PROXIMO, Fonte_Chaves* fonte, const QString& gerador);

// Keys of the generators that take one value per row of a loop (a product's prices, costs,
// taxation, balances; a client's or supplier's addresses, contacts and postal addresses), drawn
// from the destination in blocks that grow while the run keeps asking (1, 2, 4 ... up to 128
// values per statement) and handed out in order. A generator acts outside the transactions, so a
// block is never given back: the keys a record undone took, and those still in a block when the
// connection commits in full, rolls back or closes, are skipped, as the keys of an undone record
// always were. A dry run draws one key at a time, as Proximo_Valor_Gerador does.
class Chaves_Em_Bloco : public Fechavel, public Fonte_Chaves {
public:
    explicit Chaves_Em_Bloco(Consulta& QR_PROXIMO);
    ~Chaves_Em_Bloco() override;
    Chaves_Em_Bloco(const Chaves_Em_Bloco&) = delete;
    Chaves_Em_Bloco& operator=(const Chaves_Em_Bloco&) = delete;

    std::int32_t proxima(const QString& gerador) override;
    void fecha() override { blocos_.clear(); }

    struct Bloco {
        std::int64_t proxima = 0;
        std::int64_t ultima = -1;  // proxima > ultima: empty
        int tamanho = 0;           // of the last block drawn
    };
    // Where every block stands. Put back, the keys handed out since are handed out again: only for
    // a record none of whose rows stayed in the database (refused whole, and run again).
    using Marca = std::unordered_map<QString, Bloco>;
    const Marca& marca() const { return blocos_; }
    void volta_a(const Marca& marca) { blocos_ = marca; }

private:
    Consulta& qr_;
    std::unordered_map<QString, Bloco> blocos_;
};

// Runs a numbering query whose single column is ULTIMO and returns ULTIMO + 1
// (an empty table gives 1).
std::int32_t Proximo_Codigo(Consulta& consulta, const QString& sql);

}  // namespace unificacao::db
