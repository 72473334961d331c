// Placeholder until this step is built: every function raises.
#include "products/numeracao.h"

namespace unificacao {

QString Gera_Codigo_Produto(Base_Unificacao&) {
    throw Erro(QStringLiteral("Gera_Codigo_Produto: ainda não implementado"));
}

void Reinicia_Numeracao_Produto(Base_Unificacao&) {
    throw Erro(QStringLiteral("Reinicia_Numeracao_Produto: ainda não implementado"));
}

}  // namespace unificacao
