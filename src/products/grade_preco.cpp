// Placeholder until this step is built: every function does nothing.
#include "products/cadastro_produto.h"

namespace unificacao {

std::int32_t Localiza_Grade_Preco(Base_Unificacao&, const QString&, const db::Valor&, const Carimbo_Produto&) {
    return {};
}

}  // namespace unificacao
