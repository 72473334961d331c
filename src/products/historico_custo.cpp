// Placeholder until this step is built: every function does nothing.
#include "products/precos_custos_saldos.h"

namespace unificacao {

void Inclui_Historico_Custo_Produto(Base_Unificacao&) {
}

void Inclui_Historico_Custo_Grade(Base_Unificacao&) {
}

Item_Local Localiza_Item_Local(Base_Unificacao&, const QString&) {
    return {};
}

}  // namespace unificacao
