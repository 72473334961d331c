#pragma once
// The origin rows of the product steps, read beside the product loop: one query per table for a
// batch of the loop's products, instead of one query per product.

#include "base/base_unificacao.h"
#include "db/leitura_em_lotes.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace unificacao {

// How a product step reads its origin rows: `por_produto` with the product's own parameters,
// or, while the product loop runs, `em_lote`: the same columns for the loop's next products at
// once, "%1" standing for the list of their keys (origin items, or with `por_item_empresa` origin
// per-establishment rows), followed by the origin establishment when the text asks one more
// parameter; each product's rows in the order `por_produto` gives them. `coluna` is the column of
// `em_lote` that holds the key. With `juncoes`, `em_lote` reads the table alone and its lookups
// are joined in memory, giving the columns of `por_produto`.
struct Consulta_Origem {
    QString por_produto;
    QString em_lote;
    QString coluna;
    bool por_item_empresa = false;
    std::vector<db::Juncao_Em_Memoria> juncoes;
};

// The readings of the product steps, each defined beside its step: the product and its
// per-establishment row, barcodes, storage locations, prices, costs, balances, federal and state
// taxation.
extern const Consulta_Origem kProdutoOrigem, kItemEmpresaOrigem, kBarrasOrigem, kLocaisOrigem, kPrecosOrigem,
    kCustosOrigem, kSaldosOrigem, kTributacaoFederalOrigem, kTributacaoEstadualOrigem;

// Lookups several readings join in memory: the storage location's code (LAR_CODIGO; rows without
// a location are left out) and the price grid's description and price-update flag
// (GPR_DESCRICAO, GPR_ALTERA_PRECO_NFENTRADA; NULL without a grid), by the location or grid in
// column `coluna` of the batch's rows.
db::Juncao_Em_Memoria Codigo_Do_Local(const QString& coluna);
db::Juncao_Em_Memoria Grade_De_Preco(const QString& coluna);

// Loads `origem` with the rows of `consulta` for the origin item (or per-establishment row)
// `chave`: from the reading beside the loop when one runs and has not passed it, else by
// `por_produto` with `parametros`.
void Abre_Origem(Base_Unificacao& base, db::Cursor& origem, const Consulta_Origem& consulta, std::int64_t chave,
                 const std::vector<db::Valor>& parametros);

// The product loop's selection, in its order: per-establishment row and item of each product.
struct Produto_Selecionado {
    std::int32_t item_empresa = 0;
    std::int32_t item = 0;
};

// Registers the readings beside the loop for `base` while it lives; each reads its first batch
// when a step first asks for it, so a step the operator leaves unchecked reads nothing.
class Leituras_Do_Laco {
public:
    Leituras_Do_Laco(Base_Unificacao& base, const std::vector<Produto_Selecionado>& selecao);
    ~Leituras_Do_Laco();
    Leituras_Do_Laco(const Leituras_Do_Laco&) = delete;
    Leituras_Do_Laco& operator=(const Leituras_Do_Laco&) = delete;

private:
    Base_Unificacao* base_;
};

}  // namespace unificacao
