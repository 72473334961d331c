// Placeholder until this step is built: every function raises.
#include "products/produtos.h"

namespace unificacao {

void Inclui_Produtos(Base_Unificacao&) {
    throw Erro(QStringLiteral("Inclui_Produtos: ainda não implementado"));
}

Resultado_Localizacao Localiza_Produto_Destino(Base_Unificacao&) {
    throw Erro(QStringLiteral("Localiza_Produto_Destino: ainda não implementado"));
}

}  // namespace unificacao
