#pragma once
// Rows for the per-establishment, location, barcode and catalogue maintenance tests, and a fixture
// that puts the run's per-product state on an origin product and its destination product the way
// the product loop leaves it.

#include "bancos_teste.h"
#include "pessoas_dados.h"

namespace unificacao::teste::estab {

// The origin item-per-establishment row of a product, as the product loop reads it.
extern const QString kItemEmpresaOrigem;

void Insere_Item(db::Conexao& conexao, int chave, const QString& codigo, const QString& descricao,
                 const Colunas& outras = {});
void Insere_Unidade(db::Conexao& conexao, int chave, const QString& codigo, const QString& descricao);
void Insere_Centro_Custo(db::Conexao& conexao, int chave, int estabelecimento, const QString& centro,
                         const QString& descricao, int pai);
void Insere_Convenio(db::Conexao& conexao, int chave, const QString& codigo, const QString& descricao);
void Insere_Item_Empresa(db::Conexao& conexao, int chave, int item, int estabelecimento, int unidade, int centro,
                         const Colunas& outras = {});
void Insere_Local(db::Conexao& conexao, int chave, int estabelecimento, const QString& codigo,
                  const QString& descricao, const Colunas& outras = {});
void Insere_Item_Local(db::Conexao& conexao, int chave, int item_empresa, int local, int item,
                       const QString& localizacao = {});
void Insere_Codigo_Barras(db::Conexao& conexao, int item, const QString& codigo);
void Insere_Evento(db::Conexao& conexao, int chave, const QString& codigo);

// Stamp of the destination products the tests create.
QDateTime Data_Produto();
QDateTime Hora_Produto();
constexpr int kUsuarioProduto = 7;

class EstabTeste : public FaseTeste {
protected:
    // Per-product state on origin item `item_origem` (its row in the origin establishment in
    // CDS_ORIGEM2) and destination item `item_destino` (current row of CDS_ITEM); the sets of the
    // product phase are opened when closed.
    void no_produto(int item_origem, int item_destino, const QString& codigo_barras = {});
    // The destination's lookup tables and staging sets as the product phase opens them.
    void abre_conjuntos();
    qint64 conta(const QString& sql) { return destino(sql).toLongLong(); }
};

}  // namespace unificacao::teste::estab
