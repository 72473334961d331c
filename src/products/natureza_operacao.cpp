// Placeholder until this step is built: every function raises.
#include "products/tributacao.h"

namespace unificacao {

std::int32_t Localiza_Natureza_Operacao(Base_Unificacao&, const QString&, const QString&) {
    throw Erro(QStringLiteral("Localiza_Natureza_Operacao: ainda não implementado"));
}

}  // namespace unificacao
