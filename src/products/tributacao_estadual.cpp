// Placeholder until this step is built: every function raises.
#include "products/tributacao.h"

namespace unificacao {

void Inclui_Tributacao_Estadual_Produto(Base_Unificacao&) {
    throw Erro(QStringLiteral("Inclui_Tributacao_Estadual_Produto: ainda não implementado"));
}

std::int32_t Localiza_Observacao(Base_Unificacao&, const QString&) {
    throw Erro(QStringLiteral("Localiza_Observacao: ainda não implementado"));
}

}  // namespace unificacao
