// Placeholder until this step is built: every function does nothing.
#include "products/numeracao.h"

namespace unificacao {

QString Gera_Codigo_Produto(Base_Unificacao&) {
    return {};
}

void Reinicia_Numeracao_Produto(Base_Unificacao&) {
}

}  // namespace unificacao
