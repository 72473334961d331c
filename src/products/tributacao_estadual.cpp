// Placeholder until this step is built: every function does nothing.
#include "products/tributacao.h"

namespace unificacao {

void Inclui_Tributacao_Estadual_Produto(Base_Unificacao&) {
}

std::int32_t Localiza_Observacao(Base_Unificacao&, const QString&) {
    return {};
}

}  // namespace unificacao
