#pragma once
// Catalogue maintenance after the product loop: subgroup-group links and renumbering.

#include "base/base_unificacao.h"

namespace unificacao {

void Atualiza_SubGrupo_x_Grupo(Base_Unificacao& base);

// The temporary code "CONV" + six digits holds at most this many products.
inline constexpr std::int32_t kLimite_Renumeracao = 999999;

void Renumera_Cadastro_Produtos(Base_Unificacao& base);
// The same, refusing a catalogue of more than `limite` products before changing anything.
void Renumera_Cadastro_Produtos(Base_Unificacao& base, std::int32_t limite);

}  // namespace unificacao
