// Placeholder until this step is built: every function raises.
#include "products/manutencao.h"

namespace unificacao {

void Atualiza_SubGrupo_x_Grupo(Base_Unificacao&) {
    throw Erro(QStringLiteral("Atualiza_SubGrupo_x_Grupo: ainda não implementado"));
}

void Renumera_Cadastro_Produtos(Base_Unificacao&) {
    throw Erro(QStringLiteral("Renumera_Cadastro_Produtos: ainda não implementado"));
}

}  // namespace unificacao
