// Placeholder until this step is built: every function does nothing.
#include "products/precos_custos_saldos.h"

namespace unificacao {

void Inclui_Saldo_Estoque_Produto(Base_Unificacao&) {
}

}  // namespace unificacao
