// Placeholder until this step is built: every function raises.
#include "products/locais_barras.h"

namespace unificacao {

void Inclui_Locais_Produto(Base_Unificacao&) {
    throw Erro(QStringLiteral("Inclui_Locais_Produto: ainda não implementado"));
}

std::int32_t Localiza_Local_Armazenamento(Base_Unificacao&, std::int32_t, const db::ConjuntoMemoria&) {
    throw Erro(QStringLiteral("Localiza_Local_Armazenamento: ainda não implementado"));
}

void Inclui_Codigo_Barras_Produto(Base_Unificacao&) {
    throw Erro(QStringLiteral("Inclui_Codigo_Barras_Produto: ainda não implementado"));
}

}  // namespace unificacao
