// Placeholder until this step is built: every function raises.
#include "products/cadastro_produto.h"

namespace unificacao {

std::int32_t Localiza_Grade_Preco(Base_Unificacao&, const QString&, const db::Valor&, const Carimbo_Produto&) {
    throw Erro(QStringLiteral("Localiza_Grade_Preco: ainda não implementado"));
}

}  // namespace unificacao
