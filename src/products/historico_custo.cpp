// Placeholder until this step is built: every function raises.
#include "products/precos_custos_saldos.h"

namespace unificacao {

void Inclui_Historico_Custo_Produto(Base_Unificacao&) {
    throw Erro(QStringLiteral("Inclui_Historico_Custo_Produto: ainda não implementado"));
}

void Inclui_Historico_Custo_Grade(Base_Unificacao&) {
    throw Erro(QStringLiteral("Inclui_Historico_Custo_Grade: ainda não implementado"));
}

Item_Local Localiza_Item_Local(Base_Unificacao&, const QString&) {
    throw Erro(QStringLiteral("Localiza_Item_Local: ainda não implementado"));
}

}  // namespace unificacao
