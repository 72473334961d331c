// Placeholder until this step is built: every function does nothing.
#include "products/manutencao.h"

namespace unificacao {

void Atualiza_SubGrupo_x_Grupo(Base_Unificacao&) {
}

void Renumera_Cadastro_Produtos(Base_Unificacao&) {
}

}  // namespace unificacao
