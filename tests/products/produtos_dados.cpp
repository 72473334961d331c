/*
 * Builds the catalogue, product and barcode rows the product tests start from, each function
 * handing a table name and column/value pairs to `Insere`. `Insere_Catalogo` runs the six
 * catalogue builders with the shared keys from the header, and `Insere_Item` and
 * `Insere_Item_Empresa` point at those same keys unless the caller overrides them.
 * `Insere_Produto` chains these two. The item builders never create the catalogue themselves, so a
 * test that needs its group, brand or unit to exist has to seed it separately.
 */
#include "produtos_dados.h"

namespace unificacao::teste::dados_produto {
namespace {

// One fixed date for the inclusion columns keeps the seeded rows identical from run to run.
const QDateTime kInclusao = Data(2019, 4, 5);
// A time of day carried on 1899-12-30, day zero of Delphi and OLE dates, so the value holds a time
// and no meaningful day.
const QDateTime kHora = Data(1899, 12, 30, 9, 10, 11);

}  // namespace

void Insere_Grupo(db::Conexao& conexao, int chave, const QString& descricao) {
    // The key doubles as GPR_CODIGO, so an origin group 2 that ends up with code 1 in the
    // destination was visibly recoded by the merge.
    Insere(conexao, "SCA_GRUPOPRODUTOS",
           {{"GPR_PK_GRUPOPRODUTO", chave}, {"GPR_CODIGO", chave}, {"GPR_DESCRICAO", descricao}, {"GPR_TIPO", "RE"},
            {"GPR_CODIGO_USUARIO_INC", 1}, {"GPR_DT_INCLUSAO", kInclusao}, {"GPR_HR_INCLUSAO", kHora}});
}

void Insere_SubGrupo(db::Conexao& conexao, int chave, const QString& descricao) {
    Insere(conexao, "SCA_SUBGRUPO",
           {{"SGR_PK_SUBGRUPO", chave}, {"SGR_CODIGO", chave}, {"SGR_DESCRICAO", descricao},
            {"SGR_CODIGO_USUARIO_INC", 1}, {"SGR_DT_INCLUSAO", kInclusao}, {"SGR_HR_INCLUSAO", kHora}});
}

void Insere_Marca(db::Conexao& conexao, int chave, const QString& descricao) {
    Insere(conexao, "SCA_MARCA",
           {{"MAR_PK_MARCA", chave}, {"MAR_DESCRICAO", descricao}, {"MAR_CODIGO_USUARIO_INC", 1},
            {"MAR_DT_INCLUSAO", kInclusao}, {"MAR_HR_INCLUSAO", kHora}});
}

void Insere_Classificacao(db::Conexao& conexao, int chave, const QString& codigo, int versao) {
    Insere(conexao, "SCA_CLFISCAL",
           {{"CLF_PK_CLFISCAL", chave}, {"CLF_CLASSIFICACAO", codigo}, {"CLF_CODIGO_USUARIO_INC", 1},
            {"CLF_DT_INCLUSAO", kInclusao}, {"CLF_HR_INCLUSAO", kHora}, {"CLF_VERSAO", versao}});
}

void Insere_Unidade(db::Conexao& conexao, int chave, const QString& codigo, const QString& descricao) {
    Insere(conexao, "SCA_UNIDADE",
           {{"UNI_PK_UNIDADE", chave}, {"UNI_CODIGO", codigo}, {"UNI_DESCRICAO", descricao},
            {"UNI_CODIGO_USUARIO_INC", 1}, {"UNI_DT_INCLUSAO", kInclusao}, {"UNI_HR_INCLUSAO", kHora}});
}

void Insere_Centro_Custo(db::Conexao& conexao, int chave, const QString& centro, const QString& descricao,
                         int empresa) {
    // `empresa` sets the establishment column while the master company stays 1. The short code is
    // the last three characters of the full one: "001001" gives "001".
    Insere(conexao, "SCA_CENTROCUSTO",
           {{"CCU_PK_CENTROCUSTO", chave}, {"CCU_CODIGO_EMPRESA_MASTER", 1}, {"CCU_CODIGO_EMPRESA", empresa},
            {"CCU_CODIGO", centro.right(3)}, {"CCU_CENTROCUSTO", centro}, {"CCU_DESCRICAO", descricao},
            {"CCU_CODIGO_USUARIO_INC", 1}, {"CCU_DT_INCLUSAO", kInclusao}, {"CCU_HR_INCLUSAO", kHora},
            {"CCU_CODIGO_PAI", 0}});
}

// Inserts key 1 in six tables without looking for an existing row, so it is meant for a database
// where those keys are still free.
void Insere_Catalogo(db::Conexao& conexao) {
    Insere_Grupo(conexao, kGrupo, "BEBIDAS");
    Insere_SubGrupo(conexao, kSubGrupo, "REFRIGERANTES");
    Insere_Marca(conexao, kMarca, "ACME");
    Insere_Classificacao(conexao, kClassificacao, "22021000");
    Insere_Unidade(conexao, kUnidade, "UN", "UNIDADE");
    Insere_Centro_Custo(conexao, kCentroCusto, "001001", "MERCADORIAS");
}

void Insere_Item(db::Conexao& conexao, int chave, const QString& codigo, const QString& descricao,
                 const Colunas& outras) {
    // `outras` comes second so that its values win over the defaults:
    // {"ITE_CODIGO_EMPRESA_MASTER", 2} moves the product to company 2, and a `db::Valor()` leaves
    // a column null.
    Insere(conexao, "SCA_ITEM",
           Sobrepoe({{"ITE_PK_ITEM", chave},
                     {"ITE_CODIGO_EMPRESA_MASTER", 1},
                     {"ITE_CODIGO_ALTERNATIVO", codigo},
                     {"ITE_DESCRICAO", descricao},
                     {"ITE_CODIGO_GRUPO", kGrupo},
                     {"ITE_CODIGO_SUBGRUPO", kSubGrupo},
                     {"ITE_CODIGO_MARCA", kMarca},
                     {"ITE_CODIGO_CLASSIFICACAO_FISCAL", kClassificacao},
                     {"ITE_CODIGO_USUARIO_INC", 3},
                     {"ITE_DT_INCLUSAO", kInclusao},
                     {"ITE_HR_INCLUSAO", kHora},
                     {"ITE_SOLICITAR_NRSERIE_NFENTRADA", "N"}},
                    outras));
}

void Insere_Item_Empresa(db::Conexao& conexao, int chave, int item, int estab, const Colunas& outras) {
    // `chave` identifies this row and `item` the product it belongs to; passing them separately
    // lets a test place an item in an establishment other than 1.
    Insere(conexao, "SCA_ITEMEMPRESA",
           Sobrepoe({{"IEM_PK_ITEMEMPRESA", chave},
                     {"IEM_CODIGO_EMPRESA_MASTER", 1},
                     {"IEM_CODIGO_EMPRESA", estab},
                     {"IEM_CODIGO_ITEM", item},
                     {"IEM_CODIGO_EVENTO_ANALITICO_EST", 1},
                     {"IEM_CODIGO_CENTRO_CUSTO", kCentroCusto},
                     {"IEM_CODIGO_UNIDADE", kUnidade},
                     {"IEM_CODIGO_USUARIO_INC", 3},
                     {"IEM_DT_INCLUSAO", kInclusao},
                     {"IEM_HR_INCLUSAO", kHora},
                     {"IEM_ATIVO", "S"}},
                    outras));
}

void Insere_Produto(db::Conexao& conexao, int chave, const QString& codigo, const QString& descricao,
                    const Colunas& item, const Colunas& item_empresa) {
    Insere_Item(conexao, chave, codigo, descricao, item);
    // The same number serves as row key and item key, so products built here must not share keys
    // with rows added directly through `Insere_Item_Empresa`.
    Insere_Item_Empresa(conexao, chave, chave, 1, item_empresa);
}

void Insere_Codigo_Barras(db::Conexao& conexao, int item, const QString& codigo, int empresa) {
    // `empresa` is the master company, not an establishment. The code is passed on untrimmed,
    // which lets a test seed a barcode with blanks around it.
    Insere(conexao, "SCA_CODIGOBARRAS",
           {{"CBA_CODIGO_EMPRESA_MASTER", empresa}, {"CBA_CODIGO", codigo}, {"CBA_CODIGO_ITEM", item},
            {"CBA_CODIGO_USUARIO_INC", 1}, {"CBA_DT_INCLUSAO", kInclusao}, {"CBA_HR_INCLUSAO", kHora}});
}

}  // namespace unificacao::teste::dados_produto
