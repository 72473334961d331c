#pragma once
// The product per establishment: the destination SCA_ITEMEMPRESA row of the product, with its
// agreement, unit, cost centres and analytic event translated.

#include "base/base_unificacao.h"

#include <optional>

namespace unificacao {

// Afterwards the current row of CDS_ITEMEMPRESA is the destination per-establishment row and
// base.Produto.Item_Empresa_Destino its key.
void Inclui_Produto_Empresa(Base_Unificacao& base);
// Start of the product phase: the template of the accounting columns is prepared again before
// the first product (Prepara_Modelo_Produto_Empresa).
void Reinicia_Modelo_Produto_Empresa(Base_Unificacao& base);
// The template of the accounting columns of the rows the merge writes in the destination
// establishment is chosen at the first run into that establishment, among the rows the
// destination had before it, recorded in the destination (kModeloEstabelecimento) and kept for
// every later run, so that a rerun gives each product what one run would. Chooses and records it
// when missing (creating the table), committing on its own, and reads the row for the run; it
// must run outside a record unit, before the first product. A dry run records nothing.
void Prepara_Modelo_Produto_Empresa(Base_Unificacao& base);
inline constexpr char kModeloEstabelecimento[] = "UNIFICACAO_MODELO_ESTAB";

std::int32_t Localiza_Convenio(Base_Unificacao& base, const QString& descricao);
std::int32_t Localiza_Unidade(Base_Unificacao& base, const QString& codigo, const QString& descricao);
struct Centros_Custo {
    std::int32_t raiz = 0;
    std::int32_t produto = 0;
};
Centros_Custo Localiza_Centro_Custo(Base_Unificacao& base);
std::optional<std::int32_t> Traduz_Evento_Aplicacao_Direta(Base_Unificacao& base, const QString& evento_origem);

}  // namespace unificacao
