#pragma once
// The product master record of a new product and the catalogue lookups it needs.

#include "base/base_unificacao.h"

namespace unificacao {

// Builds, stages and applies the new master record from the origin product row (CDS_ORIGEM1);
// afterwards base.Produto.Item_Destino and the current row of CDS_ITEM are the new product.
void Inclui_Cadastro_Produto(Base_Unificacao& base);

// The key of the destination group, subgroup or brand whose description equals `descricao`
// (letter case aside, nothing else normalised), created when missing: its visible code (the
// brand's key itself) one above the destination's highest. The new row is committed with the
// record it belongs to.
std::int32_t Localiza_Grupo(Base_Unificacao& base, const QString& descricao);
std::int32_t Localiza_SubGrupo(Base_Unificacao& base, const QString& descricao);
std::int32_t Localiza_Marca(Base_Unificacao& base, const QString& descricao);
// CLF_PK_CLFISCAL of the first version-1 destination classification with this code, created when
// missing.
std::int32_t Localiza_Classificacao_Fiscal(Base_Unificacao& base, const QString& classificacao);

// Leaves TBL_GRADEPRECO on the grid with this description (letter case aside), created when
// missing with `carimbo` as its inclusion stamp; returns its GPR_PK_GRADEPRECO. An existing grid
// is left unchanged. Used by the master record and by the price and cost grid passes.
std::int32_t Localiza_Grade_Preco(Base_Unificacao& base, const QString& descricao, const db::Valor& altera_preco,
                                  const Carimbo_Produto& carimbo);

}  // namespace unificacao
