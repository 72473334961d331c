// Placeholder until this step is built: every function raises.
#include "products/tributacao.h"

namespace unificacao {

void Inclui_Tributacao_Federal_Produto(Base_Unificacao&) {
    throw Erro(QStringLiteral("Inclui_Tributacao_Federal_Produto: ainda não implementado"));
}

}  // namespace unificacao
