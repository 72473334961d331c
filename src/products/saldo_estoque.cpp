// Placeholder until this step is built: every function raises.
#include "products/precos_custos_saldos.h"

namespace unificacao {

void Inclui_Saldo_Estoque_Produto(Base_Unificacao&) {
    throw Erro(QStringLiteral("Inclui_Saldo_Estoque_Produto: ainda não implementado"));
}

}  // namespace unificacao
