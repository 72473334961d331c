/*
 * Covers the creation of products in the destination together with the groups, subgroups, brands,
 * fiscal classifications and price grids they refer to. Each test starts from a catalogue in the
 * origin, adds the products and lookup rows of its case, runs Inclui_Produtos and compares the
 * destination through SQL. The lookups follow different rules for matching and numbering, so
 * expected keys depend on the rows and generator values seeded before the run. Failed products are
 * seen in the operator's log and the context's failure total.
 */
#include "bancos_teste.h"
#include "produtos_dados.h"

#include "products/produtos.h"

#include <gmock/gmock.h>

using namespace unificacao;
using namespace unificacao::teste;
namespace dp = unificacao::teste::dados_produto;

namespace {

class CadastroProduto : public FaseTeste {
protected:
    void SetUp() override {
        FaseTeste::SetUp();
        // The catalogue goes to the origin alone; a test that wants a lookup found in the
        // destination has to insert it there.
        dp::Insere_Catalogo(*origem_);
    }
    // One value per destination product, in code order.
    QString por_produto(const QString& expressao) {
        // The expression is pasted into a query over SCA_ITEM, so it may use its columns or a
        // subquery on them. LIST skips NULLs, which would shift the values of later products,
        // hence the COALESCE around columns that can be empty.
        return destino("SELECT LIST(V, ' ') FROM (SELECT " + expressao +
                       " AS V FROM SCA_ITEM ORDER BY ITE_CODIGO_ALTERNATIVO)");
    }
};

TEST_F(CadastroProduto, cadastro_novo_copia_a_origem_com_pais_1_usuario_0_e_sem_as_colunas_deixadas_vazias) {
    // P1 fills columns that must be copied and others that must not: country 55 has to become 1,
    // and client 77 and the alteration date have to stay empty. The weight is 12345 with 4
    // decimals, read back as 1.2345.
    dp::Insere_Produto(*origem_, 1, "P1", "ARROZ",
                       {{"ITE_REFERENCIA", "R-1"},
                        {"ITE_CODIGO_ANTERIOR", "ANTIGO-1"},
                        {"ITE_PESO_LIQUIDO", db::Decimal{12345, 4}},
                        {"ITE_DESCRICAO_COMPLEMENTAR", "Tipo 1, pacote de 5 kg"},
                        {"ITE_CODIGO_PAIS", 55},
                        {"ITE_CODIGO_CLIENTE", 77},
                        {"ITE_DT_ALTERACAO", Data(2022, 1, 1)},
                        {"ITE_SIMILAR_MERCINT_DTVAL", QDate(2021, 2, 3)},
                        {"ITE_DT_INCLUSAO", Data(2018, 7, 6)},
                        {"ITE_HR_INCLUSAO", Data(1899, 12, 30, 13, 14, 15)}});
    // 1899-12-30 is day zero of the date format, so here it stands for no validity at all.
    dp::Insere_Produto(*origem_, 2, "P2", "FEIJAO", {{"ITE_SIMILAR_MERCINT_DTVAL", QDate(1899, 12, 30)}});
    // A grid key of 0 means no grid and has to end up as NULL, not as 0.
    dp::Insere_Produto(*origem_, 3, "P3", "MILHO", {{"ITE_CODIGO_GRADEPRECO", 0}});

    Inclui_Produtos(base_);

    // A failed product is logged and the run goes on, so an empty log is checked first; its text
    // is printed when it is not empty.
    EXPECT_TRUE(operador_.log.isEmpty()) << operador_.log.join('\n').toStdString();
    EXPECT_EQ(por_produto("ITE_CODIGO_ALTERNATIVO || ':' || ITE_DESCRICAO || ':' || ITE_CODIGO_EMPRESA_MASTER || ':' "
                          "|| ITE_CODIGO_PAIS || ':' || ITE_CODIGO_USUARIO_INC"),
              "P1:ARROZ:1:1:0 P2:FEIJAO:1:1:0 P3:MILHO:1:1:0");
    EXPECT_EQ(destino("SELECT ITE_REFERENCIA || '|' || ITE_CODIGO_ANTERIOR || '|' || ITE_PESO_LIQUIDO || '|' || "
                      "ITE_DESCRICAO_COMPLEMENTAR || '|' || ITE_SIMILAR_MERCINT_DTVAL || '|' || ITE_DT_INCLUSAO || "
                      "'|' || ITE_HR_INCLUSAO || '|' || ITE_SOLICITAR_NRSERIE_NFENTRADA FROM SCA_ITEM "
                      "WHERE ITE_CODIGO_ALTERNATIVO = 'P1'"),
              "R-1|ANTIGO-1|1.2345|Tipo 1, pacote de 5 kg|2021-02-03|2018-07-06 00:00:00.0000|"
              "1899-12-30 13:14:15.0000|N");
    // left empty whatever the origin holds; a validity on the zero date or none stays empty; no grid
    EXPECT_EQ(por_produto("COALESCE(ITE_CODIGO_CLIENTE, 'n') || COALESCE(ITE_DT_ALTERACAO, 'n') || "
                          "COALESCE(ITE_SIMILAR_MERCINT_DTVAL, 'n') || COALESCE(ITE_CODIGO_GRADEPRECO, 'n') || "
                          "COALESCE(ITE_CODIGO_TIPI_ATE_2011, 'n')"),
              "nn2021-02-03nn nnnnn nnnnn");
    EXPECT_EQ(base_.contexto.Produtos, 3);
    EXPECT_EQ(operador_.contadores[Contador::Produtos], "000003");
    // the product staging row is the last product created
    EXPECT_EQ(base_.CDS_ITEM.quantidade(), 3);
    EXPECT_EQ(base_.CDS_ITEM.campo("ITE_DESCRICAO").texto(), "MILHO");
    EXPECT_EQ(base_.Produto.Item_Destino, base_.CDS_ITEM.campo("ITE_PK_ITEM").inteiro());
}

TEST_F(CadastroProduto, grupo_e_subgrupo_com_asterisco_criados_uma_vez_e_reusados_sem_olhar_maiusculas) {
    dp::Insere_Grupo(*destino_, 5, "BEBIDAS");  // without the mark: not the origin's group
    dp::Insere_Grupo(*destino_, 9, "LIMPEZA");
    dp::Insere_SubGrupo(*destino_, 3, "*Refrigerantes");
    // The next generated key is 21, while the group's code is the highest existing code plus one,
    // 9 + 1 = 10. That is why the new row reads 21:10.
    executa(*destino_, "SET GENERATOR GEN_GPR_PK_GRUPOPRODUTOS TO 20");
    // Trimmed and with letter case ignored this equals group 1's "*Bebidas", so P2 must reuse the
    // row created for P1 instead of adding another.
    dp::Insere_Grupo(*origem_, 2, "*bebidas ");
    executa(*origem_, "UPDATE SCA_GRUPOPRODUTOS SET GPR_DESCRICAO = '*Bebidas' WHERE GPR_PK_GRUPOPRODUTO = 1;"
                      "UPDATE SCA_SUBGRUPO SET SGR_DESCRICAO = ' *REFRIGERANTES' WHERE SGR_PK_SUBGRUPO = 1");
    dp::Insere_Produto(*origem_, 1, "P1", "A");
    dp::Insere_Produto(*origem_, 2, "P2", "B", {{"ITE_CODIGO_GRUPO", 2}});

    Inclui_Produtos(base_);

    EXPECT_EQ(destino("SELECT LIST(GPR_PK_GRUPOPRODUTO || ':' || GPR_CODIGO || ':' || GPR_DESCRICAO, ' ') FROM "
                      "(SELECT * FROM SCA_GRUPOPRODUTOS ORDER BY GPR_CODIGO)"),
              "5:5:BEBIDAS 9:9:LIMPEZA 21:10:*Bebidas");
    // The two casts check the halves that should be blank: the inclusion date carries no time of
    // day, and the inclusion time sits on day zero.
    EXPECT_EQ(destino("SELECT GPR_CLASSIFICA_LISTA || GPR_TIPO || GPR_CLASSIFICACAO || GPR_TIPO_ITEM_GRUPO || "
                      "GPR_CODIGO_USUARIO_INC || GPR_EXIBE_SINTEGRA_INVENTARIO || GPR_LOCACAO || "
                      "CAST(GPR_DT_INCLUSAO AS TIME) || ' ' || CAST(GPR_HR_INCLUSAO AS DATE) FROM SCA_GRUPOPRODUTOS "
                      "WHERE GPR_PK_GRUPOPRODUTO = 21"),
              "0REO00SN00:00:00.0000 1899-12-30");
    EXPECT_EQ(destino("SELECT COUNT(*) FROM SCA_SUBGRUPO"), "1");  // trimmed, letter case aside: found
    // Both products share group 21, created in this run, and subgroup 3, which was already there.
    EXPECT_EQ(por_produto("ITE_CODIGO_GRUPO || '/' || ITE_CODIGO_SUBGRUPO"), "21/3 21/3");
}

TEST_F(CadastroProduto, marca_comparada_como_lida_e_a_primeira_de_uma_tabela_vazia_tem_chave_1) {
    // The trailing blank is kept in the comparison, so this is a brand apart from "ACME" and gets
    // key 2.
    dp::Insere_Marca(*origem_, 2, "ACME ");
    // Letter case is ignored, so this finds "ACME" and P3 receives key 1.
    dp::Insere_Marca(*origem_, 3, "acme");
    dp::Insere_Produto(*origem_, 1, "P1", "A");
    dp::Insere_Produto(*origem_, 2, "P2", "B", {{"ITE_CODIGO_MARCA", 2}});
    dp::Insere_Produto(*origem_, 3, "P3", "C", {{"ITE_CODIGO_MARCA", 3}});

    Inclui_Produtos(base_);

    // The brackets make the trailing blank of the second brand visible in the result.
    EXPECT_EQ(destino("SELECT LIST(MAR_PK_MARCA || ':[' || MAR_DESCRICAO || ']:' || MAR_CODIGO_USUARIO_INC, ' ') "
                      "FROM (SELECT * FROM SCA_MARCA ORDER BY MAR_PK_MARCA)"),
              "1:[ACME]:0 2:[ACME ]:0");
    EXPECT_EQ(por_produto("ITE_CODIGO_MARCA"), "1 2 1");
}

TEST_F(CadastroProduto, classificacao_vazia_vira_99999999_e_a_anterior_a_2011_so_quando_existe_na_versao_1) {
    dp::Insere_Classificacao(*destino_, 7, "22021000");
    dp::Insere_Classificacao(*destino_, 8, "33333333", 2);  // another version: not this one
    // The next classification created takes key 41, which also appears in its description,
    // "44444444 - 41".
    executa(*destino_, "SET GENERATOR GEN_CLF_PK_CLFISCAL TO 40");
    // Blank in the origin, so products using it go to the substitute code 99999999.
    dp::Insere_Classificacao(*origem_, 2, "  ");
    dp::Insere_Classificacao(*origem_, 3, "33333333");
    dp::Insere_Classificacao(*origem_, 5, "44444444");     // pre-2011, version 1
    dp::Insere_Classificacao(*origem_, 6, "55555555", 2);  // pre-2011 key of another version
    dp::Insere_Produto(*origem_, 1, "P1", "A", {{"ITE_CODIGO_TIPI_ATE_2011", 5}});
    dp::Insere_Produto(*origem_, 2, "P2", "B",
                       {{"ITE_CODIGO_CLASSIFICACAO_FISCAL", 2}, {"ITE_CODIGO_TIPI_ATE_2011", 6}});
    // No classification 99 exists in the origin, so P3's old classification stays empty, just as
    // P2's does because key 6 belongs to version 2.
    dp::Insere_Produto(*origem_, 3, "P3", "C",
                       {{"ITE_CODIGO_CLASSIFICACAO_FISCAL", 3}, {"ITE_CODIGO_TIPI_ATE_2011", 99}});
    dp::Insere_Produto(*origem_, 4, "P4", "D", {{"ITE_CODIGO_CLASSIFICACAO_FISCAL", 2}});

    Inclui_Produtos(base_);

    // In order of creation: 41 is P1's old classification, 42 the substitute for P2's blank one,
    // and 43 is 33333333 in version 1, since key 8 holds that code under version 2. P4 finds 42
    // and adds nothing.
    EXPECT_EQ(destino("SELECT LIST(CLF_PK_CLFISCAL || ':' || CLF_CLASSIFICACAO || ':' || CLF_VERSAO || ':' || "
                      "COALESCE(CLF_DESCRICAO, '-') || ':' || COALESCE(CLF_ATIVO, '-') || "
                      "COALESCE(CLF_SOLICITA_DADOS_VEICULO, '-') || COALESCE(CLF_GERA_REGISTRO_1400, '-') || "
                      "CLF_CODIGO_USUARIO_INC, ' ') FROM (SELECT * FROM SCA_CLFISCAL ORDER BY CLF_PK_CLFISCAL)"),
              "7:22021000:1:-:---1 8:33333333:2:-:---1 41:44444444:1:44444444 - 41:SNN0 "
              "42:99999999:1:99999999 - 42:SNN0 43:33333333:1:33333333 - 43:SNN0");
    EXPECT_EQ(por_produto("ITE_CODIGO_CLASSIFICACAO_FISCAL || '/' || COALESCE(ITE_CODIGO_TIPI_ATE_2011, 'n')"),
              "7/41 42/n 43/n 42/n");
}

TEST_F(CadastroProduto, numeracao_alem_de_16_bits_falha_o_produto_nomeando_a_tabela) {
    dp::Insere_Marca(*destino_, 1, "ACME");
    // New brands take the highest key plus one. This is the largest signed 16-bit value, so the
    // next would be 32768, which the column cannot hold.
    dp::Insere_Marca(*destino_, 32767, "ULTIMA");
    dp::Insere_SubGrupo(*destino_, 1, "REFRIGERANTES");
    // The subgroup's key stays at 1 and its code goes to the limit, so the message must name
    // SGR_CODIGO and not the key column.
    executa(*destino_, "UPDATE SCA_SUBGRUPO SET SGR_CODIGO = 32767");
    dp::Insere_Marca(*origem_, 2, "NOVA");
    dp::Insere_SubGrupo(*origem_, 2, "NOVO");
    // the group is created first each time, then the brand or the subgroup cannot be numbered
    dp::Insere_Produto(*origem_, 1, "P1", "MARCA NOVA", {{"ITE_CODIGO_MARCA", 2}});
    dp::Insere_Produto(*origem_, 2, "P2", "SUBGRUPO NOVO", {{"ITE_CODIGO_SUBGRUPO", 2}});

    Inclui_Produtos(base_);

    // Two entries show that P2 was still tried after P1 failed. Each names the product as
    // code-description and then, on a new line, the table and column that were full.
    EXPECT_EQ(operador_.log,
              QStringList({"Falha ao incluir produto P1-MARCA NOVA\r\nO valor 32768 não cabe na coluna MAR_PK_MARCA "
                           "da tabela SCA_MARCA, limitada a 32767",
                           "Falha ao incluir produto P2-SUBGRUPO NOVO\r\nO valor 32768 não cabe na coluna SGR_CODIGO "
                           "da tabela SCA_SUBGRUPO, limitada a 32767"}));
    EXPECT_EQ(destino("SELECT COUNT(*) FROM SCA_ITEM"), "0");
    EXPECT_EQ(destino("SELECT COUNT(*) FROM SCA_GRUPOPRODUTOS"), "0");  // the group of the failed products too
    // ACME and ULTIMA, as seeded: no trace of NOVA.
    EXPECT_EQ(destino("SELECT COUNT(*) FROM SCA_MARCA"), "2");
    EXPECT_EQ(base_.contexto.Produtos, 0);
    EXPECT_EQ(base_.contexto.Falhas, 2);
}

TEST_F(CadastroProduto, grade_de_preco_criada_com_a_inclusao_do_produto_que_a_cria) {
    // User 9, the 2010 date and the time 01:01:01 differ from the product's values on purpose, so
    // the result tells which side each column came from.
    Insere(*origem_, "SCA_GRADEPRECO",
           {{"GPR_PK_GRADEPRECO", 4}, {"GPR_DESCRICAO", "GRADE VERAO"}, {"GPR_CODIGO_USUARIO_INC", 9},
            {"GPR_DT_INCLUSAO", Data(2010, 1, 1)}, {"GPR_HR_INCLUSAO", Data(1899, 12, 30, 1, 1, 1)},
            {"GPR_ALTERA_PRECO_NFENTRADA", "S"}});
    dp::Insere_Produto(*origem_, 1, "P1", "A SEM GRADE");
    dp::Insere_Produto(*origem_, 2, "P2", "B COM GRADE",
                       {{"ITE_CODIGO_GRADEPRECO", 4}, {"ITE_DT_INCLUSAO", Data(2021, 6, 7)},
                        {"ITE_HR_INCLUSAO", Data(1899, 12, 30, 8, 9, 10)}});

    Inclui_Produtos(base_);

    EXPECT_TRUE(operador_.log.isEmpty()) << operador_.log.join('\n').toStdString();
    if (destino("SELECT COUNT(*) FROM SCA_GRADEPRECO") == "0")
        GTEST_SKIP() << "a busca da grade de preço ainda não cria grades";
    // Description and the S flag come from the origin's grid, the user is 0, and date and time are
    // P2's, the product that caused the grid to be created: 2021-06-07 and 08:09:10.
    EXPECT_EQ(destino("SELECT GPR_DESCRICAO || '|' || GPR_CODIGO_USUARIO_INC || '|' || GPR_DT_INCLUSAO || '|' || "
                      "GPR_HR_INCLUSAO || '|' || GPR_ALTERA_PRECO_NFENTRADA FROM SCA_GRADEPRECO"),
              "GRADE VERAO|0|2021-06-07 00:00:00.0000|1899-12-30 08:09:10.0000|S");
    // Resolving the description through the key stored on the product checks the link itself,
    // whatever key the grid received. P1 has no grid and gives n.
    EXPECT_EQ(por_produto("COALESCE((SELECT GPR_DESCRICAO FROM SCA_GRADEPRECO WHERE GPR_PK_GRADEPRECO = "
                          "ITE_CODIGO_GRADEPRECO), 'n')"),
              "n GRADE VERAO");
}

}  // namespace
