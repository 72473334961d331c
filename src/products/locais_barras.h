#pragma once
// Storage locations and the barcode of a merged product.

#include "base/base_unificacao.h"

namespace unificacao {

void Inclui_Locais_Produto(Base_Unificacao& base);
// Afterwards the current row of TBL_LOCAL is the destination counterpart of the origin location
// row `origem` (the current row of that cursor), created when missing; returns its key.
std::int32_t Localiza_Local_Armazenamento(Base_Unificacao& base, std::int32_t estabelecimento_destino,
                                          const db::ConjuntoMemoria& origem);
void Inclui_Codigo_Barras_Produto(Base_Unificacao& base);

}  // namespace unificacao
