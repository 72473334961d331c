#pragma once
// The product per establishment: the destination SCA_ITEMEMPRESA row of the product, with its
// agreement, unit, cost centres and analytic event translated.

#include "base/base_unificacao.h"

#include <optional>

namespace unificacao {

// Afterwards the current row of CDS_ITEMEMPRESA is the destination per-establishment row and
// base.Produto.Item_Empresa_Destino its key.
void Inclui_Produto_Empresa(Base_Unificacao& base);
// Start of the product phase: the template of the accounting columns is searched again.
void Reinicia_Modelo_Produto_Empresa(Base_Unificacao& base);

std::int32_t Localiza_Convenio(Base_Unificacao& base, const QString& descricao);
std::int32_t Localiza_Unidade(Base_Unificacao& base, const QString& codigo, const QString& descricao);
struct Centros_Custo {
    std::int32_t raiz = 0;
    std::int32_t produto = 0;
};
Centros_Custo Localiza_Centro_Custo(Base_Unificacao& base);
std::optional<std::int32_t> Traduz_Evento_Aplicacao_Direta(Base_Unificacao& base, const QString& evento_origem);

}  // namespace unificacao
