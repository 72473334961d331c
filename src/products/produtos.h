#pragma once
// The product merge: selection of the origin establishment's products, matching against the
// destination, and the per-product unit (master record, per-establishment row, locations and
// barcode, prices, costs, taxation, balances); then the grid passes and catalogue maintenance.

#include "base/base_unificacao.h"

namespace unificacao {

void Inclui_Produtos(Base_Unificacao& base);

// How an origin product stands against the destination: its destination item key (0 = new),
// or skipped (an asset whose patrimony number the destination has, with that asset's key).
// Writes the origin barcode and the matching log lines.
struct Resultado_Localizacao {
    bool ignorar = false;
    std::int32_t item_destino = 0;
};
Resultado_Localizacao Localiza_Produto_Destino(Base_Unificacao& base);

// The 500-row rule of the product loop: once CDS_ITEM holds more than 500 rows, CDS_ITEM,
// CDS_ITEMEMPRESA and CDS_ITEMLOCAL are reopened, each on its current query. True when it did.
bool Reinicia_Conjuntos_Produto(Base_Unificacao& base);

// The origin product of the loop (CDS_ORIGEM1) as the log names it: "code - description".
QString Identificacao_Produto_Origem(const Base_Unificacao& base);

}  // namespace unificacao
