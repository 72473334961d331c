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

// Stock balances are added into the destination once per origin balance row, across reruns and
// runs that stopped half way: the destination keeps a journal of the origin rows already added
// (kDiarioSaldos), keyed by the identity of the origin database (kIdentidadeOrigem, one row kept
// in the origin itself, so a copy of the file is still the same origin). Creates both tables when
// missing and commits; it must run outside a record unit, before the first product.
void Prepara_Diario_Saldos(Base_Unificacao& base);
inline constexpr char kDiarioSaldos[] = "UNIFICACAO_SALDO_INCLUIDO";
inline constexpr char kIdentidadeOrigem[] = "UNIFICACAO_IDENTIDADE";

namespace copia {
// A date copied from the origin: NULL becomes the zero date-time, anything else keeps every digit.
inline db::Valor Data(const db::ConjuntoMemoria& origem, const QString& coluna) {
    const db::Valor valor = origem.campo(coluna);
    return valor.e_nulo() ? db::Valor(valor.data_hora()) : valor;
}
// An amount copied from the origin exactly, NULL counting as zero (a trip through floating point
// could change the last digits of a large value).
inline db::Valor Numero(const db::ConjuntoMemoria& origem, const QString& coluna) {
    const db::Valor valor = origem.campo(coluna);
    return valor.e_nulo() ? db::Valor(0) : valor;
}
}  // namespace copia

}  // namespace unificacao
