// Placeholder until this step is built: every function does nothing.
#include "products/cadastro_produto.h"

namespace unificacao {

void Inclui_Cadastro_Produto(Base_Unificacao&) {
}

std::int32_t Localiza_Grupo(Base_Unificacao&, const QString&) {
    return {};
}

std::int32_t Localiza_SubGrupo(Base_Unificacao&, const QString&) {
    return {};
}

std::int32_t Localiza_Marca(Base_Unificacao&, const QString&) {
    return {};
}

std::int32_t Localiza_Classificacao_Fiscal(Base_Unificacao&, const QString&) {
    return {};
}

}  // namespace unificacao
