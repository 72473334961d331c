/*
 * Fills the product, price, cost and balance tables one row at a time and moves the shared `base_`
 * state from one product or run to the next. The builders write fixed defaults, and those that
 * take `outras` lay it over them, so a test names only the columns it cares about. A test inserts
 * its rows, calls `Produto_Corrente` when a step needs a current product, runs the step, and reads
 * the result through `Linhas` or `Retrato`. Both confirm and commit the pending records before
 * they read, and `Nova_Execucao` must come between two runs that are to be independent.
 */
#include "precos_dados.h"

namespace unificacao::teste::precos {

// Writes two rows: the item, then its per-establishment row pointing back to it. `outras` reaches
// the item row alone; a test that needs other per-establishment values has to insert that row
// itself.
void Insere_Produto(db::Conexao& conexao, int item, int item_empresa, int estabelecimento, const Colunas& outras) {
    // Time columns hold a whole timestamp whose day is fixed at 30 December 1899, so only the
    // 08:09:10 part carries information. Tests that read such a column back see that day in the
    // text.
    Insere(conexao, QStringLiteral("SCA_ITEM"),
           Sobrepoe({{"ITE_PK_ITEM", item},
                     {"ITE_CODIGO_EMPRESA_MASTER", 1},
                     {"ITE_CODIGO_ALTERNATIVO", QString::number(item)},
                     {"ITE_CODIGO_GRUPO", 1},
                     {"ITE_CODIGO_CLASSIFICACAO_FISCAL", 1},
                     {"ITE_DESCRICAO", QStringLiteral("PRODUTO %1").arg(item)},
                     {"ITE_CODIGO_USUARIO_INC", 0},
                     {"ITE_DT_INCLUSAO", Data(2021, 5, 6)},
                     {"ITE_HR_INCLUSAO", Data(1899, 12, 30, 8, 9, 10)},
                     {"ITE_SOLICITAR_NRSERIE_NFENTRADA", "N"}},
                    outras));
    Insere_Item_Empresa(conexao, item_empresa, item, estabelecimento);
}

// The row's own key comes before the item's key. Both are plain integers, so swapped arguments
// still compile and link the row to the wrong product.
void Insere_Item_Empresa(db::Conexao& conexao, int chave, int item, int estabelecimento) {
    Insere(conexao, QStringLiteral("SCA_ITEMEMPRESA"),
           {{"IEM_PK_ITEMEMPRESA", chave},
            {"IEM_CODIGO_EMPRESA_MASTER", 1},
            {"IEM_CODIGO_EMPRESA", estabelecimento},
            {"IEM_CODIGO_ITEM", item},
            {"IEM_CODIGO_EVENTO_ANALITICO_EST", 1},
            {"IEM_CODIGO_CENTRO_CUSTO", 1},
            {"IEM_CODIGO_USUARIO_INC", 0},
            {"IEM_DT_INCLUSAO", Data(2021, 5, 6)},
            {"IEM_HR_INCLUSAO", Data(1899, 12, 30, 8, 9, 10)}});
}

void Insere_Local(db::Conexao& conexao, int chave, int estabelecimento, const QString& codigo) {
    Insere(conexao, QStringLiteral("SCA_LOCALARMAZENAMENTO"),
           {{"LAR_PK_LOCALARMAZENAMENTO", chave},
            {"LAR_CODIGO_EMPRESA_MASTER", 1},
            {"LAR_CODIGO_EMPRESA", estabelecimento},
            {"LAR_CODIGO", codigo},
            {"LAR_DESCRICAO", QStringLiteral("LOCAL ") + codigo},
            {"LAR_CODIGO_USUARIO_INC", 0},
            {"LAR_DT_INCLUSAO", Data(2020, 1, 1)},
            {"LAR_PERMITIDO_NFENTRADA", "S"},
            {"LAR_PERMITIDO_NFEMITIDA", "S"}});
}

// The row stores the item both directly and through `item_empresa`. Nothing here checks that the
// two agree, so the caller must pass a per-establishment key that belongs to the same item.
void Insere_Item_Local(db::Conexao& conexao, int chave, int item_empresa, int local, int item) {
    Insere(conexao, QStringLiteral("SCA_ITEMLOCALEMPRESA"),
           {{"ILE_PK_ITEMLOCALEMPRESA", chave},
            {"ILE_CODIGO_ITEMEMPRESA", item_empresa},
            {"ILE_CODIGO_LOCALARMAZENAMENTO", local},
            {"ILE_CODIGO_ITEM", item},
            {"ILE_CODIGO_USUARIO_INC", 0},
            {"ILE_DT_INCLUSAO", Data(2021, 5, 6)},
            {"ILE_HR_INCLUSAO", Data(1899, 12, 30, 8, 9, 10)}});
}

void Insere_Tipo_Preco(db::Conexao& conexao, int chave, const QString& codigo, const Colunas& outras) {
    Insere(conexao, QStringLiteral("SCA_TIPOPRECO"),
           Sobrepoe({{"TPR_PK_TIPOPRECO", chave},
                     {"TPR_CODIGO", codigo},
                     {"TPR_DESCRICAO", QStringLiteral("TIPO ") + codigo},
                     {"TPR_ATIVO", "S"},
                     {"TPR_CODIGO_USUARIO_INC", 4},
                     {"TPR_DT_INCLUSAO", Data(2019, 1, 2)},
                     {"TPR_HR_INCLUSAO", Data(1899, 12, 30, 9, 0, 0)}},
                    outras));
}

void Insere_Grade(db::Conexao& conexao, int chave, const QString& descricao, const Colunas& outras) {
    Insere(conexao, QStringLiteral("SCA_GRADEPRECO"),
           Sobrepoe({{"GPR_PK_GRADEPRECO", chave},
                     {"GPR_DESCRICAO", descricao},
                     {"GPR_CODIGO_USUARIO_INC", 4},
                     {"GPR_DT_INCLUSAO", Data(2019, 1, 2)},
                     {"GPR_HR_INCLUSAO", Data(1899, 12, 30, 9, 0, 0)},
                     {"GPR_ALTERA_PRECO_NFENTRADA", "S"}},
                    outras));
}

// Unless overridden, the price is 19.99 (1999000 with five decimals), valid from midnight of 10
// March 2024. Item and grid have no default: a row whose `outras` names neither belongs to no
// product and no grid.
void Insere_Preco(db::Conexao& conexao, int chave, int tipo, const Colunas& outras) {
    Insere(conexao, QStringLiteral("SCA_TABELAPRECOITEMEMPRESA"),
           Sobrepoe({{"TPI_PK_TABELAPRECOITEMEMPRESA", chave},
                     {"TPI_CODIGO_EMPRESA_MASTER", 1},
                     {"TPI_CODIGO_EMPRESA", 1},
                     {"TPI_CODIGO_TIPOPRECO", tipo},
                     {"TPI_DT_VALIDADE", Data(2024, 3, 10)},
                     {"TPI_PRECO", Numero(1999000, 5)},
                     {"TPI_CODIGO_USUARIO_INC", 3},
                     {"TPI_DT_INCLUSAO", Data(2024, 3, 1)},
                     {"TPI_HR_INCLUSAO", Data(1899, 12, 30, 10, 20, 30)},
                     {"TPI_LOCAL_INCLUSAO", "PRC"},
                     {"TPI_ALTERADO", "N"}},
                    outras));
}

// The three amounts differ on purpose of comparison, 10.50 net, 11.00 unit and 10.75 effective, so
// a value copied into the wrong column shows up in the result.
void Insere_Custo(db::Conexao& conexao, int chave, int local, const Colunas& outras) {
    Insere(conexao, QStringLiteral("SCA_HISTORICOCUSTOLIQUIDO"),
           Sobrepoe({{"HCL_PK_HISTORICOCUSTOLIQUIDO", chave},
                     {"HCL_CODIGO_EMPRESA_MASTER", 1},
                     {"HCL_CODIGO_EMPRESA", 1},
                     {"HCL_VLR_CUSTOLIQUIDO", Numero(1050000, 5)},
                     {"HCL_VLR_UNITARIO", Numero(1100000, 5)},
                     {"HCL_VLR_EFETIVO", Numero(1075000, 5)},
                     {"HCL_CODIGO_USUARIO_INC", 3},
                     {"HCL_DT_INCLUSAO", Data(2024, 2, 1)},
                     {"HCL_HR_INCLUSAO", Data(1899, 12, 30, 11, 0, 0)},
                     {"HCL_CODIGO_LOCAL", local}},
                    outras));
}

// The default quantities add up: 1.000 before, plus 2.000 in, minus 0.500 and 0.250 out, gives the
// current balance of 2.250. The average price fits as well, 30.00 / 2.000 = 15.00. Nothing is
// recalculated, so a test overriding one of them must override the others to keep the row
// consistent.
void Insere_Saldo(db::Conexao& conexao, int chave, int item_empresa, int item_local, const Colunas& outras) {
    Insere(conexao, QStringLiteral("SCA_SALDOITEMEMPRESA"),
           Sobrepoe({{"SIE_PK_SALDOITEMEMPRESA", chave},
                     {"SIE_CODIGO_ITEMEMPRESA", item_empresa},
                     {"SIE_CODIGO_ITEMLOCALEMPRESA", item_local},
                     {"SIE_DT_LANCAMENTO", Data(2024, 4, 5)},
                     {"SIE_SALDO_ANTERIOR", Numero(1000, 3)},
                     {"SIE_QTD_ENTRADAS", Numero(2000, 3)},
                     {"SIE_VLR_ENTRADAS", Numero(3000, 2)},
                     {"SIE_ACUMULA_ENTRADAS", Numero(4000, 2)},
                     {"SIE_QTD_SAIDAS_PESSOAJURIDICA", Numero(500, 3)},
                     {"SIE_QTD_SAIDAS_PESSOAFISICA", Numero(250, 3)},
                     {"SIE_SALDO_ATUAL", Numero(2250, 3)},
                     {"SIE_PRECO_MEDIO", Numero(1500000, 5)}},
                    outras));
}

void PrecosTeste::Produto_Corrente(int item_origem, int item_empresa_origem, int item_destino,
                                   int item_empresa_destino) {
    // The whole record is reset first, so no key worked out for an earlier product survives into
    // this one.
    base_.Produto = {};
    base_.Produto.Item_Origem = item_origem;
    base_.Produto.Item_Destino = item_destino;
    base_.Produto.Item_Empresa_Destino = item_empresa_destino;
    base_.CDS_ORIGEM1.abre(QStringLiteral("SELECT * FROM SCA_ITEM WHERE ITE_PK_ITEM = ?"), {item_origem});
    // The origin per-establishment key is not kept in `base_.Produto`; it reaches the steps
    // through this open record set.
    base_.CDS_ORIGEM2.abre(QStringLiteral("SELECT * FROM SCA_ITEMEMPRESA WHERE IEM_PK_ITEMEMPRESA = ?"),
                           {item_empresa_origem});
    // The staging set may still be open on the previous product, so it is closed before its query
    // changes and reopened on the new key.
    base_.CDS_ITEM.fecha();
    base_.CDS_ITEM.substitui_consulta(QStringLiteral("SELECT * FROM SCA_ITEM WHERE ITE_PK_ITEM = ") +
                                      QString::number(item_destino));
    base_.CDS_ITEM.abre();
}

void PrecosTeste::Nova_Execucao() {
    // Records still pending are confirmed before the commits, so that they belong to the run being
    // ended.
    base_.Confirma_Registros();
    base_.DB_DESTINO.commit();
    base_.DB_ORIGEM.commit();
    for (db::ConjuntoInclusao* c : {&base_.CDS_ITEM, &base_.CDS_PRECOVENDA, &base_.CDS_PRECOCUSTO, &base_.CDS_SALDO})
        c->fecha();
    // Key 0 belongs to no product these tests insert. Until `Produto_Corrente` supplies another
    // query, opening the set therefore yields no row instead of the last product of the ended run.
    base_.CDS_ITEM.substitui_consulta(QStringLiteral("SELECT * FROM SCA_ITEM WHERE ITE_PK_ITEM = 0"));
}

std::vector<std::string> PrecosTeste::Linhas(const QString& sql) {
    // The query below runs through `destino_`, while the steps write through `base_`. Confirming
    // and committing first lets the query see what they wrote, so calling this also settles
    // pending work.
    base_.Confirma_Registros();
    base_.DB_DESTINO.commit_retaining();
    std::vector<std::string> linhas;
    destino_->executa(sql, {}, [&](std::vector<db::Valor>& linha) {
        QStringList campos;
        for (const db::Valor& v : linha)
            campos << (v.tipo() == db::Valor::Tipo::DataHora
                           ? v.data_hora().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                           : v.e_nulo() ? QStringLiteral("NULL") : v.texto());
        linhas.push_back(campos.join(u'|').toStdString());
    });
    destino_->commit_retaining();
    return linhas;
}

// Rows are taken in primary key order and the tables in a fixed order, so two snapshots compare
// element by element. The generated keys are part of the text: a row deleted and written again
// with equal values would still count as a change.
std::vector<std::string> PrecosTeste::Retrato() {
    std::vector<std::string> retrato;
    for (const char* sql :
         {"SELECT * FROM SCA_TABELAPRECOITEMEMPRESA ORDER BY TPI_PK_TABELAPRECOITEMEMPRESA",
          "SELECT * FROM SCA_TIPOPRECO ORDER BY TPR_PK_TIPOPRECO", "SELECT * FROM SCA_GRADEPRECO ORDER BY GPR_PK_GRADEPRECO",
          "SELECT * FROM SCA_HISTORICOCUSTOLIQUIDO ORDER BY HCL_PK_HISTORICOCUSTOLIQUIDO",
          "SELECT * FROM SCA_SALDOITEMEMPRESA ORDER BY SIE_PK_SALDOITEMEMPRESA"})
        for (std::string& linha : Linhas(QString::fromLatin1(sql))) retrato.push_back(std::move(linha));
    return retrato;
}

}  // namespace unificacao::teste::precos
