#pragma once
// Builders and fixture of the sale price, net cost and stock balance tests: small product rows
// with every required column, and the per-product state as the product loop leaves it.

#include "bancos_teste.h"
#include "pessoas_dados.h"

#include <QStringList>
#include <functional>
#include <string>
#include <vector>

namespace unificacao::teste::precos {

// A product (company 1) with its per-establishment row in `estabelecimento`; `outras` over the
// item's defaults.
void Insere_Produto(db::Conexao& conexao, int item, int item_empresa, int estabelecimento = 1,
                    const Colunas& outras = {});
void Insere_Item_Empresa(db::Conexao& conexao, int chave, int item, int estabelecimento);
void Insere_Local(db::Conexao& conexao, int chave, int estabelecimento, const QString& codigo);
void Insere_Item_Local(db::Conexao& conexao, int chave, int item_empresa, int local, int item);
void Insere_Tipo_Preco(db::Conexao& conexao, int chave, const QString& codigo, const Colunas& outras = {});
void Insere_Grade(db::Conexao& conexao, int chave, const QString& descricao, const Colunas& outras = {});
// A general price of establishment 1 for price type `tipo`; the product or the grid in `outras`.
void Insere_Preco(db::Conexao& conexao, int chave, int tipo, const Colunas& outras);
// A cost row of establishment 1 at location `local`; the product or the grid in `outras`.
void Insere_Custo(db::Conexao& conexao, int chave, int local, const Colunas& outras);
// A balance row of the item per establishment at the item location, posted on 5 April 2024.
void Insere_Saldo(db::Conexao& conexao, int chave, int item_empresa, int item_local, const Colunas& outras = {});

// A NUMERIC value: `valor` with `escala` decimal places ("12.345" = Numero(12345, 3)).
inline db::Valor Numero(std::int64_t valor, int escala) { return db::Valor(db::Decimal{valor, escala}); }

class PrecosTeste : public FaseTeste {
protected:
    // The per-product state after the per-establishment row and locations: the origin product
    // (CDS_ORIGEM1) with its origin per-establishment row (CDS_ORIGEM2), the destination product as the
    // product staging row (CDS_ITEM) and its per-establishment key.
    void Produto_Corrente(int item_origem, int item_empresa_origem, int item_destino, int item_empresa_destino);
    // Runs `passo` in a record unit of its own, as the product loop runs a product.
    void No_Registro(const std::function<void()>& passo) { base_.Em_Registro(passo); }
    // Ends the run: commits both databases and forgets what the record sets held, so the next
    // call reads everything again as a new run would.
    void Nova_Execucao();
    // The rows of `sql` on the destination, one text per row ("|" between columns, NULL as
    // NULL, date-times to the millisecond); std::string so that a failure prints readably.
    std::vector<std::string> Linhas(const QString& sql);
    // Every row of the tables these steps write, for "a second run changes nothing".
    std::vector<std::string> Retrato();
};

}  // namespace unificacao::teste::precos
