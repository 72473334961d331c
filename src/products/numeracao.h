#pragma once
// Product code numbering: the code a new product receives in the destination.

#include "base/base_unificacao.h"

namespace unificacao {

// The new product's ITE_CODIGO_ALTERNATIVO, from the origin product row (CDS_ORIGEM1).
// Writes nothing to the destination.
QString Gera_Codigo_Produto(Base_Unificacao& base);

// Forgets what the numbering learnt of the destination (start of the product phase).
void Reinicia_Numeracao_Produto(Base_Unificacao& base);

}  // namespace unificacao
