#pragma once
// Builders of origin (or destination) product rows for the product merge tests: the catalogue a
// product hangs on (group, subgroup, brand, fiscal classification, unit, cost centre) and the
// product with its row per establishment. Every row is written with parameters and committed.

#include "pessoas_dados.h"

namespace unificacao::teste::dados_produto {

// Keys of the catalogue `Insere_Catalogo` seeds, the ones `Insere_Produto` points at by default.
constexpr int kGrupo = 1, kSubGrupo = 1, kMarca = 1, kClassificacao = 1, kUnidade = 1, kCentroCusto = 1;

void Insere_Grupo(db::Conexao& conexao, int chave, const QString& descricao);
void Insere_SubGrupo(db::Conexao& conexao, int chave, const QString& descricao);
void Insere_Marca(db::Conexao& conexao, int chave, const QString& descricao);
void Insere_Classificacao(db::Conexao& conexao, int chave, const QString& codigo, int versao = 1);
void Insere_Unidade(db::Conexao& conexao, int chave, const QString& codigo, const QString& descricao);
void Insere_Centro_Custo(db::Conexao& conexao, int chave, const QString& centro, const QString& descricao,
                         int empresa = 1);

// Group "BEBIDAS", subgroup "REFRIGERANTES", brand "ACME", classification "22021000", unit "UN"
// and cost centre "001001", each with the key 1.
void Insere_Catalogo(db::Conexao& conexao);

// A product of company 1 with every column the schema requires, on the catalogue above; `outras`
// goes over it.
void Insere_Item(db::Conexao& conexao, int chave, const QString& codigo, const QString& descricao,
                 const Colunas& outras = {});
// The product's row in establishment `estab` (unit and cost centre 1), key `chave`.
void Insere_Item_Empresa(db::Conexao& conexao, int chave, int item, int estab = 1, const Colunas& outras = {});
// Both: the item `chave` and its row in establishment 1 under the same key.
void Insere_Produto(db::Conexao& conexao, int chave, const QString& codigo, const QString& descricao,
                    const Colunas& item = {}, const Colunas& item_empresa = {});

void Insere_Codigo_Barras(db::Conexao& conexao, int item, const QString& codigo, int empresa = 1);

}  // namespace unificacao::teste::dados_produto
