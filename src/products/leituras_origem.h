#pragma once
// The origin rows of the product steps, read beside the product loop: one query per table for a
// batch of the loop's products, instead of one query per product.

#include "base/base_unificacao.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace unificacao {

// How a product step reads its origin rows: `por_produto` with the product's own parameters,
// or, while the product loop runs, `em_lote`: the same columns for the loop's next products at
// once, "%1" standing for the list of their keys (origin items, or with `por_item_empresa` origin
// per-establishment rows), followed by the origin establishment when the text asks one more
// parameter; each product's rows in the order `por_produto` gives them. `coluna` is the column of
// `em_lote` that holds the key.
struct Consulta_Origem {
    QString por_produto;
    QString em_lote;
    QString coluna;
    bool por_item_empresa = false;
};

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
