// Placeholder until this step is built: every function does nothing.
#include "products/produtos.h"

namespace unificacao {

void Inclui_Produtos(Base_Unificacao&) {
}

Resultado_Localizacao Localiza_Produto_Destino(Base_Unificacao&) {
    return {};
}

}  // namespace unificacao
