#pragma once
// Federal and state taxation of a merged product and the nature-of-operation lookup.

#include "base/base_unificacao.h"

namespace unificacao {

void Inclui_Tributacao_Federal_Produto(Base_Unificacao& base);
void Inclui_Tributacao_Estadual_Produto(Base_Unificacao& base);
std::int32_t Localiza_Observacao(Base_Unificacao& base, const QString& descricao);
std::int32_t Localiza_Natureza_Operacao(Base_Unificacao& base, const QString& codigo, const QString& descricao);

}  // namespace unificacao
