// Placeholder until this step is built: every function does nothing.
#include "products/tributacao.h"

namespace unificacao {

std::int32_t Localiza_Natureza_Operacao(Base_Unificacao&, const QString&, const QString&) {
    return {};
}

}  // namespace unificacao
