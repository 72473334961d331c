#pragma once
// Sale prices, net cost history and stock balances of a merged product, and the two grid passes.

#include "base/base_unificacao.h"

#include <optional>

namespace unificacao {

void Inclui_Precos_Venda_Produto(Base_Unificacao& base);
void Inclui_Precos_Venda_Grade(Base_Unificacao& base);
// From the current origin row of `origem` (its price-type columns); `por_produto` chooses the
// per-product or the grid-pass columns of a created type.
std::int32_t Localiza_Tipo_Preco(Base_Unificacao& base, const db::ConjuntoMemoria& origem, bool por_produto);

void Inclui_Historico_Custo_Produto(Base_Unificacao& base);
void Inclui_Historico_Custo_Grade(Base_Unificacao& base);
// The destination location of the origin LAR_CODIGO in the destination establishment (raises
// when it is missing) and the current product's item-location row there (none when absent).
struct Item_Local {
    std::int32_t local = 0;
    std::optional<std::int32_t> item_local;
};
Item_Local Localiza_Item_Local(Base_Unificacao& base, const QString& codigo_local);

void Inclui_Saldo_Estoque_Produto(Base_Unificacao& base);

}  // namespace unificacao
