#pragma once
// Product code numbering: the code a new product receives in the destination.

#include "base/base_unificacao.h"

#include <cstddef>
#include <chrono>
#include <memory>
#include <unordered_set>

namespace unificacao {

// The new product's ITE_CODIGO_ALTERNATIVO, from the origin product row (CDS_ORIGEM1): for an
// immobilised asset its patrimony number, whatever the options; for any other product the origin
// code when it is free in the destination company and acceptable under the numbering options,
// otherwise one above the company's highest numeric code that fits 32 bits, ten digits wide, and
// never the patrimony number of an asset of the origin establishment. Writes nothing to the
// destination.
QString Gera_Codigo_Produto(Base_Unificacao& base);

// Start of the product phase: origin codes above `numeracao_maxima` take a new number (0: no
// limit), and what the numbering learnt of the destination is forgotten.
void Reinicia_Numeracao_Produto(Base_Unificacao& base, std::int32_t numeracao_maxima = 0);

// What the numbering keeps for the phase. The destination's codes are read once, at the first
// new number; afterwards the highest is raised as codes are handed out, so a product that is
// rolled back must give its code back (`Restaura_Numeracao_Produto` with the state taken before
// it). What was read while that product was handled is kept: it never includes the product's code.
struct Estado_Numeracao {
    std::int32_t numeracao_maxima = 0;
    bool codigos_lidos = false;
    std::int64_t maior_lido = 0;    // the highest code as read from the destination
    std::int64_t maior_codigo = 0;  // raised by the codes handed out since
    // the origin assets' patrimony numbers a generated code would equal, read with the codes
    std::shared_ptr<const std::unordered_set<std::int64_t>> patrimonios = nullptr;
    // how many codes handed out were awaiting their commit (see Anota_Codigo_Produto)
    std::size_t codigos_pendentes = 0;
};
Estado_Numeracao Estado_Numeracao_Produto(Base_Unificacao& base);
void Restaura_Numeracao_Produto(Base_Unificacao& base, const Estado_Numeracao& estado);

// The new product `item` (the origin product of CDS_ORIGEM1) was written with `codigo`. Until the
// destination commits, another user (a shop's till numbering its own new products) cannot see it
// and may give the same code, which the catalogue does not refuse.
void Anota_Codigo_Produto(Base_Unificacao& base, std::int32_t item, const QString& codigo);

// While it lives, every commit of the destination first confirms the codes noted since the
// previous commit: one query for all of them finds the ones another user's product has meanwhile;
// such a product of the merge takes the next free number (an UPDATE committed with it, the new
// code confirmed the same way, a log line naming both products). An asset keeps its patrimony
// number, the tag on the object: the other product is only named in the log.
class Confirmacao_Codigos_Produto {
public:
    explicit Confirmacao_Codigos_Produto(Base_Unificacao& base);
    ~Confirmacao_Codigos_Produto();
    Confirmacao_Codigos_Produto(const Confirmacao_Codigos_Produto&) = delete;
    Confirmacao_Codigos_Produto& operator=(const Confirmacao_Codigos_Produto&) = delete;
    // An error is leaving the product loop and the closing steps will commit the products
    // completed before it: their codes are confirmed now. When that fails, the destination
    // transaction is undone instead (the next run merges those products again), so that no code
    // is committed unconfirmed. Raises nothing: the error on its way is the one to report.
    void antes_de_sair_com_erro() noexcept;
    // The product loop ended: the codes its last commit made visible are looked at once more, half
    // a second after that commit, and the destination committed again.
    void conclui();
    static constexpr std::chrono::milliseconds kSegundaConferencia{500};

private:
    Base_Unificacao& base_;
};

}  // namespace unificacao
