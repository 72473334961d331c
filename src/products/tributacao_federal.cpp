// Placeholder until this step is built: every function does nothing.
#include "products/tributacao.h"

namespace unificacao {

void Inclui_Tributacao_Federal_Produto(Base_Unificacao&) {
}

}  // namespace unificacao
