// Placeholder until this step is built: every function raises.
#include "products/produto_empresa.h"

namespace unificacao {

void Inclui_Produto_Empresa(Base_Unificacao&) {
    throw Erro(QStringLiteral("Inclui_Produto_Empresa: ainda não implementado"));
}

std::int32_t Localiza_Convenio(Base_Unificacao&, const QString&) {
    throw Erro(QStringLiteral("Localiza_Convenio: ainda não implementado"));
}

std::int32_t Localiza_Unidade(Base_Unificacao&, const QString&, const QString&) {
    throw Erro(QStringLiteral("Localiza_Unidade: ainda não implementado"));
}

Centros_Custo Localiza_Centro_Custo(Base_Unificacao&) {
    throw Erro(QStringLiteral("Localiza_Centro_Custo: ainda não implementado"));
}

std::optional<std::int32_t> Traduz_Evento_Aplicacao_Direta(Base_Unificacao&, const QString&) {
    throw Erro(QStringLiteral("Traduz_Evento_Aplicacao_Direta: ainda não implementado"));
}

}  // namespace unificacao
