/*
 * Writes the rows that the per-establishment tests start from and places the run's state on one
 * origin and destination product pair. The Insere functions fill the columns a test seldom cares
 * about with fixed values and take the keys from the caller, so related rows must be given
 * matching keys. Once the rows exist, no_produto loads the pair into base_ and ends by opening the
 * remaining sets through abre_conjuntos.
 */
#include "estab_dados.h"

namespace unificacao::teste::estab {

// The inner joins drop the row when its unit or cost centre is missing, so both must be inserted
// for a product to be read. The left join keeps a row without a CIT record, with CIT_DESCRICAO
// null. The parameters are bound by position: item first, then establishment.
const QString kItemEmpresaOrigem = QStringLiteral(
    "SELECT SCA_ITEMEMPRESA.*, UNI_CODIGO, UNI_DESCRICAO, CCU_CENTROCUSTO, CCU_DESCRICAO, CIT_DESCRICAO "
    "FROM SCA_ITEMEMPRESA INNER JOIN SCA_UNIDADE ON IEM_CODIGO_UNIDADE = UNI_PK_UNIDADE "
    "INNER JOIN SCA_CENTROCUSTO ON IEM_CODIGO_CENTRO_CUSTO = CCU_PK_CENTROCUSTO "
    "LEFT JOIN SCA_CONVENIOITEM ON IEM_CODIGO_CONVENIOITEM = CIT_PK_CONVENIOITEM "
    "WHERE IEM_CODIGO_ITEM = ? AND IEM_CODIGO_EMPRESA = ?");

QDateTime Data_Produto() { return Data(2019, 6, 5); }
// The time of day sits on 1899-12-30, the zero date of Delphi's TDateTime; the other time columns
// here use the same day.
QDateTime Hora_Produto() { return Data(1899, 12, 30, 8, 9, 10); }

void Insere_Item(db::Conexao& conexao, int chave, const QString& codigo, const QString& descricao,
                 const Colunas& outras) {
    // The fixed columns go through Sobrepoe together with outras, which is how a test varies a
    // column such as the user or the date.
    Insere(conexao, QStringLiteral("SCA_ITEM"),
           Sobrepoe({{"ITE_PK_ITEM", chave},
                     {"ITE_CODIGO_EMPRESA_MASTER", 1},
                     {"ITE_CODIGO_ALTERNATIVO", codigo},
                     {"ITE_CODIGO_GRUPO", 1},
                     {"ITE_CODIGO_CLASSIFICACAO_FISCAL", 1},
                     {"ITE_DESCRICAO", descricao},
                     {"ITE_CODIGO_USUARIO_INC", kUsuarioProduto},
                     {"ITE_DT_INCLUSAO", Data_Produto()},
                     {"ITE_HR_INCLUSAO", Hora_Produto()},
                     {"ITE_SOLICITAR_NRSERIE_NFENTRADA", "N"}},
                    outras));
}

void Insere_Unidade(db::Conexao& conexao, int chave, const QString& codigo, const QString& descricao) {
    Insere(conexao, QStringLiteral("SCA_UNIDADE"),
           {{"UNI_PK_UNIDADE", chave}, {"UNI_CODIGO", codigo}, {"UNI_DESCRICAO", descricao},
            {"UNI_FRACIONARIA", "S"}, {"UNI_CODIGO_USUARIO_INC", 1}, {"UNI_DT_INCLUSAO", Data(2010, 1, 1)},
            {"UNI_HR_INCLUSAO", Data(1899, 12, 30)}});
}

// CCU_CODIGO is cut from centro, characters 4 to 6: "001002" gives "002", and a centro of three
// characters or fewer leaves it empty. The parent is written as given, so 0 is stored as 0 and not
// as null.
void Insere_Centro_Custo(db::Conexao& conexao, int chave, int estabelecimento, const QString& centro,
                         const QString& descricao, int pai) {
    Insere(conexao, QStringLiteral("SCA_CENTROCUSTO"),
           {{"CCU_PK_CENTROCUSTO", chave}, {"CCU_CODIGO_EMPRESA_MASTER", 1},
            {"CCU_CODIGO_EMPRESA", estabelecimento}, {"CCU_CODIGO", centro.mid(3, 3)},
            {"CCU_CENTROCUSTO", centro}, {"CCU_DESCRICAO", descricao}, {"CCU_CODIGO_USUARIO_INC", 1},
            {"CCU_DT_INCLUSAO", Data(2010, 1, 1)}, {"CCU_HR_INCLUSAO", Data(1899, 12, 30)},
            {"CCU_CODIGO_PAI", pai}, {"CCU_PERMITE_LANCAMENTO", "S"}, {"CCU_ATIVO", "S"}});
}

void Insere_Convenio(db::Conexao& conexao, int chave, const QString& codigo, const QString& descricao) {
    Insere(conexao, QStringLiteral("SCA_CONVENIOITEM"),
           {{"CIT_PK_CONVENIOITEM", chave}, {"CIT_CODIGO", codigo}, {"CIT_DESCRICAO", descricao},
            {"CIT_CODIGO_USUARIO_INC", 1}, {"CIT_DT_INCLUSAO", Data(2010, 1, 1)},
            {"CIT_HR_INCLUSAO", Data(1899, 12, 30)}});
}

// The five keys are plain ints side by side, so a swapped pair still compiles: row, item,
// establishment, unit, cost centre.
void Insere_Item_Empresa(db::Conexao& conexao, int chave, int item, int estabelecimento, int unidade, int centro,
                         const Colunas& outras) {
    Insere(conexao, QStringLiteral("SCA_ITEMEMPRESA"),
           Sobrepoe({{"IEM_PK_ITEMEMPRESA", chave},
                     {"IEM_CODIGO_EMPRESA_MASTER", 1},
                     {"IEM_CODIGO_EMPRESA", estabelecimento},
                     {"IEM_CODIGO_ITEM", item},
                     {"IEM_CODIGO_EVENTO_ANALITICO_EST", 1},
                     {"IEM_CODIGO_CENTRO_CUSTO", centro},
                     {"IEM_CODIGO_UNIDADE", unidade},
                     {"IEM_CODIGO_USUARIO_INC", 1},
                     {"IEM_DT_INCLUSAO", Data(2015, 2, 3)},
                     {"IEM_HR_INCLUSAO", Data(1899, 12, 30, 1, 2, 3)}},
                    outras));
}

void Insere_Local(db::Conexao& conexao, int chave, int estabelecimento, const QString& codigo,
                  const QString& descricao, const Colunas& outras) {
    Insere(conexao, QStringLiteral("SCA_LOCALARMAZENAMENTO"),
           Sobrepoe({{"LAR_PK_LOCALARMAZENAMENTO", chave},
                     {"LAR_CODIGO_EMPRESA_MASTER", 1},
                     {"LAR_CODIGO_EMPRESA", estabelecimento},
                     {"LAR_CODIGO", codigo},
                     {"LAR_DESCRICAO", descricao},
                     {"LAR_CODIGO_USUARIO_INC", 1},
                     {"LAR_DT_INCLUSAO", Data(2010, 1, 1)},
                     {"LAR_PERMITIDO_NFENTRADA", "S"},
                     {"LAR_PERMITIDO_NFEMITIDA", "S"}},
                    outras));
}

void Insere_Item_Local(db::Conexao& conexao, int chave, int item_empresa, int local, int item,
                       const QString& localizacao) {
    // An empty localizacao, which is also the default, is passed as a default db::Valor() instead
    // of an empty text.
    Insere(conexao, QStringLiteral("SCA_ITEMLOCALEMPRESA"),
           {{"ILE_PK_ITEMLOCALEMPRESA", chave}, {"ILE_CODIGO_ITEMEMPRESA", item_empresa},
            {"ILE_CODIGO_LOCALARMAZENAMENTO", local}, {"ILE_CODIGO_ITEM", item},
            {"ILE_LOCALIZACAO_INTERNA", localizacao.isEmpty() ? db::Valor() : db::Valor(localizacao)},
            {"ILE_CODIGO_USUARIO_INC", 1}, {"ILE_DT_INCLUSAO", Data(2010, 1, 1)},
            {"ILE_HR_INCLUSAO", Data(1899, 12, 30)}});
}

void Insere_Codigo_Barras(db::Conexao& conexao, int item, const QString& codigo) {
    Insere(conexao, QStringLiteral("SCA_CODIGOBARRAS"),
           {{"CBA_CODIGO_EMPRESA_MASTER", 1}, {"CBA_CODIGO", codigo}, {"CBA_CODIGO_ITEM", item},
            {"CBA_CODIGO_USUARIO_INC", 1}, {"CBA_DT_INCLUSAO", Data(2010, 1, 1)},
            {"CBA_HR_INCLUSAO", Data(1899, 12, 30)}});
}

// The code doubles as the description.
void Insere_Evento(db::Conexao& conexao, int chave, const QString& codigo) {
    Insere(conexao, QStringLiteral("SCA_EVENTOANALITICO"),
           {{"EAN_PK_EVENTOANALITICO", chave}, {"EAN_CODIGO", codigo}, {"EAN_DESCRICAO", codigo}});
}

void EstabTeste::no_produto(int item_origem, int item_destino, const QString& codigo_barras) {
    // Clears what an earlier call left in Produto, so that fields not set below start from their
    // defaults.
    base_.Produto = {};
    base_.Produto.Item_Origem = item_origem;
    base_.Produto.Item_Destino = item_destino;
    base_.Produto.Codigo_Barras_Origem = codigo_barras;
    // Reads the establishment from the context, which must already hold the origin's code.
    base_.CDS_ORIGEM2.abre(kItemEmpresaOrigem, {db::Valor(item_origem), db::Valor(base_.contexto.Codigo_Estab_Origem)});
    // The set is closed before its query is replaced and reopened with the new key, so the
    // destination item must be inserted before this call for the set to find it.
    base_.CDS_ITEM.fecha();
    base_.CDS_ITEM.substitui_consulta(QStringLiteral("SELECT * FROM SCA_ITEM WHERE ITE_PK_ITEM = ?"),
                                      {db::Valor(item_destino)});
    base_.CDS_ITEM.abre();
    abre_conjuntos();
}

// CDS_ITEM is in the list although no_produto has just opened it, because a test can also call
// this method by itself.
void EstabTeste::abre_conjuntos() {
    for (db::ConjuntoInclusao* c : {&base_.CDS_ITEM, &base_.CDS_ITEMEMPRESA, &base_.CDS_ITEMLOCAL, &base_.CDS_CODIGOBARRA})
        c->abre();
    for (db::TabelaPesquisa* t : {&base_.TBL_UNIDADE, &base_.TBL_CENTROCUSTO, &base_.TBL_CONVENIO, &base_.TBL_LOCAL})
        t->abre();
}

}  // namespace unificacao::teste::estab
