// Placeholder until this step is built: every function does nothing.
#include "products/precos_custos_saldos.h"

namespace unificacao {

void Inclui_Precos_Venda_Produto(Base_Unificacao&) {
}

void Inclui_Precos_Venda_Grade(Base_Unificacao&) {
}

std::int32_t Localiza_Tipo_Preco(Base_Unificacao&, const db::ConjuntoMemoria&, bool) {
    return {};
}

}  // namespace unificacao
