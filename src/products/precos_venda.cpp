// Placeholder until this step is built: every function raises.
#include "products/precos_custos_saldos.h"

namespace unificacao {

void Inclui_Precos_Venda_Produto(Base_Unificacao&) {
    throw Erro(QStringLiteral("Inclui_Precos_Venda_Produto: ainda não implementado"));
}

void Inclui_Precos_Venda_Grade(Base_Unificacao&) {
    throw Erro(QStringLiteral("Inclui_Precos_Venda_Grade: ainda não implementado"));
}

std::int32_t Localiza_Tipo_Preco(Base_Unificacao&, const db::ConjuntoMemoria&, bool) {
    throw Erro(QStringLiteral("Localiza_Tipo_Preco: ainda não implementado"));
}

}  // namespace unificacao
