// Placeholder until this step is built: every function does nothing.
#include "products/locais_barras.h"

namespace unificacao {

void Inclui_Locais_Produto(Base_Unificacao&) {
}

std::int32_t Localiza_Local_Armazenamento(Base_Unificacao&, std::int32_t, const db::ConjuntoMemoria&) {
    return {};
}

void Inclui_Codigo_Barras_Produto(Base_Unificacao&) {
}

}  // namespace unificacao
