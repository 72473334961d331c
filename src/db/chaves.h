#pragma once
// Keys for new destination rows: the destination's generators for surrogate keys and
// MAX-plus-one numbering for the codes people read.

#include "db/conjuntos.h"

namespace unificacao::db {

// Next value of the named destination generator (advanced by 1), through QR_PROXIMO. In a dry
// run the generator is only read and the connection counts the keys handed out, so every key
// of the run must come from here (never a GEN_ID written into another statement).
std::int32_t Proximo_Valor_Gerador(Consulta& QR_PROXIMO, const QString& gerador);

// Runs a numbering query whose single column is ULTIMO and returns ULTIMO + 1
// (an empty table gives 1).
std::int32_t Proximo_Codigo(Consulta& consulta, const QString& sql);

}  // namespace unificacao::db
