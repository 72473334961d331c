#pragma once
// Catalogue maintenance after the product loop: subgroup-group links and renumbering.

#include "base/base_unificacao.h"

namespace unificacao {

void Atualiza_SubGrupo_x_Grupo(Base_Unificacao& base);
void Renumera_Cadastro_Produtos(Base_Unificacao& base);

}  // namespace unificacao
