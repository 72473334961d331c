#include "base/produto_corrente.h"

#include "base/base_unificacao.h"
#include "base/carimbo.h"

namespace unificacao {

Carimbo_Produto Carimbo_Do_Produto(Base_Unificacao& base) {
    auto& item = base.CDS_ITEM;
    if (item.ativo() && !item.vazio() && !item.fim())
        return {item.campo(QStringLiteral("ITE_CODIGO_USUARIO_INC")), item.campo(QStringLiteral("ITE_DT_INCLUSAO")),
                item.campo(QStringLiteral("ITE_HR_INCLUSAO"))};
    const Carimbo_Inclusao agora = Carimbo_Agora();
    return {db::Valor(0), db::Valor(agora.data), db::Valor(agora.hora)};
}

}  // namespace unificacao
