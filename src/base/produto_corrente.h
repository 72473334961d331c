#pragma once
// The per-product state every step of the product merge reads: reset or recomputed for each
// origin product by the product loop. The origin product row is the current row of CDS_ORIGEM1,
// the origin item-per-establishment row the current row of CDS_ORIGEM2, the product staging row
// the current row of CDS_ITEM.

#include "db/valor.h"

#include <QString>
#include <cstdint>

namespace unificacao {

class Base_Unificacao;

struct Produto_Corrente {
    std::int32_t Item_Origem = 0;          // ITE_PK_ITEM of the origin product
    QString Codigo_Barras_Origem;          // first origin barcode; empty for immobilised products
    std::int32_t Item_Destino = 0;         // ITE_PK_ITEM of the destination product; 0 while unknown
    std::int32_t Item_Empresa_Destino = 0; // IEM_PK_ITEMEMPRESA of the destination per-establishment row
    std::int32_t Local_Destino = 0;        // LAR_PK_LOCALARMAZENAMENTO of the current storage location
    std::int32_t Item_Local_Destino = 0;   // ILE_PK_ITEMLOCALEMPRESA of the current item-location row
};

// The product inclusion stamp: ITE_CODIGO_USUARIO_INC, ITE_DT_INCLUSAO and ITE_HR_INCLUSAO of
// the product staging row. With no staging row current (every product skipped, or the set just
// reset): user 0, today at midnight and the current time on 30.12.1899.
struct Carimbo_Produto {
    db::Valor usuario;
    db::Valor data;
    db::Valor hora;
};
Carimbo_Produto Carimbo_Do_Produto(Base_Unificacao& base);

}  // namespace unificacao
