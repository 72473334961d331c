// Placeholder until this step is built: every function raises.
#include "products/cadastro_produto.h"

namespace unificacao {

void Inclui_Cadastro_Produto(Base_Unificacao&) {
    throw Erro(QStringLiteral("Inclui_Cadastro_Produto: ainda não implementado"));
}

std::int32_t Localiza_Grupo(Base_Unificacao&, const QString&) {
    throw Erro(QStringLiteral("Localiza_Grupo: ainda não implementado"));
}

std::int32_t Localiza_SubGrupo(Base_Unificacao&, const QString&) {
    throw Erro(QStringLiteral("Localiza_SubGrupo: ainda não implementado"));
}

std::int32_t Localiza_Marca(Base_Unificacao&, const QString&) {
    throw Erro(QStringLiteral("Localiza_Marca: ainda não implementado"));
}

std::int32_t Localiza_Classificacao_Fiscal(Base_Unificacao&, const QString&) {
    throw Erro(QStringLiteral("Localiza_Classificacao_Fiscal: ainda não implementado"));
}

}  // namespace unificacao
