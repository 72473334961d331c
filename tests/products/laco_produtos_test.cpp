// The product loop reads the origin beside itself and answers the duplicate tests of the rows it
// has just created from memory: what it writes must be exactly what one query per product and
// one duplicate test per row wrote.
#include "bancos_teste.h"
#include "precos_dados.h"
#include "produtos_dados.h"

#include "products/precos_custos_saldos.h"
#include "products/produtos.h"

#include <gtest/gtest.h>

using namespace unificacao;
using namespace unificacao::teste;
namespace dp = unificacao::teste::dados_produto;
namespace pr = unificacao::teste::precos;

namespace {

class LacoProdutos : public FaseTeste {
protected:
    void SetUp() override {
        FaseTeste::SetUp();
        dp::Insere_Catalogo(*origem_);
        pr::Insere_Local(*origem_, 1, 1, "01");
        pr::Insere_Tipo_Preco(*origem_, 1, "01");
    }
    std::vector<std::string> linhas(const QString& sql) {
        base_.DB_DESTINO.commit_retaining();
        std::vector<std::string> linhas;
        destino_->executa(sql, {}, [&](std::vector<db::Valor>& linha) {
            QStringList colunas;
            for (const db::Valor& v : linha) colunas << (v.e_nulo() ? QStringLiteral("NULL") : v.texto());
            linhas.push_back(colunas.join(u'|').toStdString());
        });
        return linhas;
    }
};

// The loop skips the barcode and description queries for values it read the destination lacks: a
// destination value with trailing blanks is still found as the database compares, and so is a
// product the loop has just created.
TEST_F(LacoProdutos, codigo_de_barras_e_descricao_achados_como_o_banco_compara) {
    dp::Insere_Item(*destino_, 100, "D1", "AGUA  ");
    dp::Insere_Item(*destino_, 101, "D2", "SUCO");
    dp::Insere_Codigo_Barras(*destino_, 101, "789  ");
    dp::Insere_Produto(*origem_, 1, "1", "AGUA");  // by its description
    dp::Insere_Produto(*origem_, 2, "2", "REFRESCO");
    dp::Insere_Codigo_Barras(*origem_, 2, "789");  // by its barcode
    dp::Insere_Produto(*origem_, 3, "3", "NOVO");
    dp::Insere_Produto(*origem_, 4, "4", "NOVO");  // by the description of the product just created
    dp::Insere_Produto(*origem_, 5, "5", "MAIS UM");
    dp::Insere_Codigo_Barras(*origem_, 5, "555");
    dp::Insere_Produto(*origem_, 6, "6", "OUTRO");  // read after MAIS UM: by the barcode just written
    dp::Insere_Codigo_Barras(*origem_, 6, "555");

    Inclui_Produtos(base_);
    EXPECT_EQ(linhas("SELECT ITE_CODIGO_ALTERNATIVO FROM SCA_ITEM ORDER BY ITE_CODIGO_ALTERNATIVO"),
              (std::vector<std::string>{"3", "5", "D1", "D2"}));
}

TEST_F(LacoProdutos, produto_criado_e_outro_casado_com_ele_na_mesma_execucao_nada_em_dobro) {
    // AGUA is new in the destination; BEBIDA (read twice: two rows in the establishment) has
    // its barcode and so merges into the product AGUA has just become.
    // a purchasing technical text as long as its column: read apart from the sorted rows, copied whole
    const QString texto_tecnico = QString(14999, u'x') + u'Z';
    dp::Insere_Produto(*origem_, 1, "1", "AGUA", {{"ITE_ESPECIFICACAO_TEC_COMPRAS", texto_tecnico}});
    dp::Insere_Item(*origem_, 2, "2", "BEBIDA");
    dp::Insere_Item_Empresa(*origem_, 2, 2);
    dp::Insere_Item_Empresa(*origem_, 3, 2);
    dp::Insere_Codigo_Barras(*origem_, 1, "789");
    dp::Insere_Codigo_Barras(*origem_, 2, "789");
    pr::Insere_Item_Local(*origem_, 1, 1, 1, 1);
    pr::Insere_Item_Local(*origem_, 2, 2, 1, 2);
    // the same price twice (type, day of validity, second of inclusion) in AGUA: the first by key
    // stays; BEBIDA brings that price once more, and one of another day
    pr::Insere_Preco(*origem_, 1, 1, {{"TPI_CODIGO_ITEM", 1}, {"TPI_CODIGO_ITEMEMPRESA", 1}});
    pr::Insere_Preco(*origem_, 2, 1,
                     {{"TPI_CODIGO_ITEM", 1}, {"TPI_CODIGO_ITEMEMPRESA", 1}, {"TPI_PRECO", pr::Numero(2, 0)}});
    pr::Insere_Preco(*origem_, 3, 1,
                     {{"TPI_CODIGO_ITEM", 2}, {"TPI_CODIGO_ITEMEMPRESA", 2}, {"TPI_PRECO", pr::Numero(3, 0)}});
    pr::Insere_Preco(*origem_, 4, 1,
                     {{"TPI_CODIGO_ITEM", 2}, {"TPI_CODIGO_ITEMEMPRESA", 2}, {"TPI_PRECO", pr::Numero(4, 0)},
                      {"TPI_DT_VALIDADE", Data(2024, 3, 11)}});
    // the balances of the same day are added into one destination row
    pr::Insere_Saldo(*origem_, 1, 1, 1);
    pr::Insere_Saldo(*origem_, 2, 2, 2, {{"SIE_SALDO_ATUAL", pr::Numero(1000, 3)}});

    Inclui_Produtos(base_);
    const std::vector<std::string> itens{"1|AGUA"};
    EXPECT_EQ(linhas("SELECT ITE_CODIGO_ALTERNATIVO, ITE_DESCRICAO FROM SCA_ITEM"), itens);
    EXPECT_EQ(linhas("SELECT ITE_ESPECIFICACAO_TEC_COMPRAS FROM SCA_ITEM"),
              std::vector<std::string>{texto_tecnico.toStdString()});
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM SCA_ITEMEMPRESA"), std::vector<std::string>{"1"});
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM SCA_ITEMLOCALEMPRESA"), std::vector<std::string>{"1"});
    EXPECT_EQ(linhas("SELECT CBA_CODIGO FROM SCA_CODIGOBARRAS"), std::vector<std::string>{"789"});
    const std::vector<std::string> precos{"10/03/2024|19.99", "11/03/2024|4"};
    EXPECT_EQ(linhas("SELECT CAST(TPI_DT_VALIDADE AS DATE), TPI_PRECO FROM SCA_TABELAPRECOITEMEMPRESA "
                     "ORDER BY TPI_DT_VALIDADE"),
              precos);
    EXPECT_EQ(linhas("SELECT SIE_SALDO_ATUAL FROM SCA_SALDOITEMEMPRESA"), std::vector<std::string>{"3.25"});

    // a second run finds everything and adds nothing
    base_.DB_DESTINO.commit_retaining();
    const auto antes = linhas("SELECT (SELECT COUNT(*) FROM SCA_ITEM), (SELECT COUNT(*) FROM SCA_ITEMEMPRESA), "
                              "(SELECT COUNT(*) FROM SCA_TABELAPRECOITEMEMPRESA), (SELECT LIST(SIE_SALDO_ATUAL) FROM "
                              "SCA_SALDOITEMEMPRESA) FROM RDB$DATABASE");
    Inclui_Produtos(base_);
    EXPECT_EQ(linhas("SELECT (SELECT COUNT(*) FROM SCA_ITEM), (SELECT COUNT(*) FROM SCA_ITEMEMPRESA), "
                     "(SELECT COUNT(*) FROM SCA_TABELAPRECOITEMEMPRESA), (SELECT LIST(SIE_SALDO_ATUAL) FROM "
                     "SCA_SALDOITEMEMPRESA) FROM RDB$DATABASE"),
              antes);
}

// An origin product with two rows in the origin establishment is met twice by the loop: its stock
// (the balances of both rows) is added the first time, once per origin balance row, and the
// second meeting finds every balance already added, in this run as in the next.
TEST_F(LacoProdutos, produto_com_duas_linhas_no_estabelecimento_soma_cada_saldo_uma_vez) {
    dp::Insere_Produto(*origem_, 1, "1", "AGUA");
    dp::Insere_Item_Empresa(*origem_, 2, 1);
    pr::Insere_Item_Local(*origem_, 1, 1, 1, 1);
    pr::Insere_Item_Local(*origem_, 2, 2, 1, 1);
    pr::Insere_Saldo(*origem_, 1, 1, 1);  // 5 April: 2.25
    pr::Insere_Saldo(*origem_, 2, 2, 2, {{"SIE_SALDO_ATUAL", pr::Numero(1000, 3)}});  // the same day, the other row
    pr::Insere_Saldo(*origem_, 3, 2, 2, {{"SIE_DT_LANCAMENTO", Data(2024, 4, 6)}, {"SIE_SALDO_ATUAL", pr::Numero(4, 0)}});

    const QString saldos = QStringLiteral(
        "SELECT CAST(SIE_DT_LANCAMENTO AS DATE), SIE_SALDO_ANTERIOR, SIE_SALDO_ATUAL FROM SCA_SALDOITEMEMPRESA "
        "ORDER BY SIE_DT_LANCAMENTO");
    const std::vector<std::string> esperados{"05/04/2024|2|3.25", "06/04/2024|1|4"};
    for (const char* execucao : {"primeira", "segunda"}) {
        SCOPED_TRACE(execucao);
        Inclui_Produtos(base_);
        EXPECT_EQ(base_.contexto.Falhas, 0) << operador_.log.join('\n').toStdString();
        EXPECT_EQ(linhas(saldos), esperados);
        EXPECT_EQ(linhas(QStringLiteral("SELECT LIST(USI_SALDO_ORIGEM) FROM (SELECT USI_SALDO_ORIGEM FROM ") +
                         kDiarioSaldos + " ORDER BY 1)"),
                  std::vector<std::string>{"1,2,3"});
        EXPECT_EQ(linhas("SELECT COUNT(*) FROM SCA_ITEM"), std::vector<std::string>{"1"});
    }
}

}  // namespace
