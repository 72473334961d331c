// Placeholder until this step is built: every function does nothing.
#include "products/produto_empresa.h"

namespace unificacao {

void Inclui_Produto_Empresa(Base_Unificacao&) {
}

std::int32_t Localiza_Convenio(Base_Unificacao&, const QString&) {
    return {};
}

std::int32_t Localiza_Unidade(Base_Unificacao&, const QString&, const QString&) {
    return {};
}

Centros_Custo Localiza_Centro_Custo(Base_Unificacao&) {
    return {};
}

std::optional<std::int32_t> Traduz_Evento_Aplicacao_Direta(Base_Unificacao&, const QString&) {
    return {};
}

}  // namespace unificacao
