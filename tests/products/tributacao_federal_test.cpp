/*
 * Checks what Inclui_Tributacao_Federal_Produto writes to the destination for one product. Each
 * test puts rows in the origin, runs the step through Em_Produto and compares the destination
 * rows, read back as one text. Together the tests cover translated keys, the undoing of a refused
 * product, columns copied or replaced, and a repeated run.
 */
#include "tributacao_dados.h"

#include "products/tributacao.h"

#include <gtest/gtest.h>

using namespace unificacao;
using namespace unificacao::teste;
using namespace unificacao::teste::tributacao;

namespace {

class Federal : public Tributacao {
protected:
    // Rows come in date order, separated by a space. A NULL supplier is spelled out because in SQL
    // one NULL operand makes the whole concatenation NULL, and LIST would then drop the row. With
    // no rows the result reads as "".
    std::string linhas(int item) {
        return consulta(QStringLiteral(
                           "SELECT LIST(TFE_CODIGO_CFOP || '|' || TFE_CODIGO_CST_PIS || '|' || TFE_CODIGO_CST_COFINS || "
                           "'|' || TFE_CODIGO_CST_IPI || '|' || COALESCE(TFE_CODIGO_FORNECEDOR, 'NULL'), ' ') FROM "
                           "(SELECT * FROM SCA_TRIBUTACAOFEDERAL WHERE TFE_CODIGO_ITEM = %1 ORDER BY TFE_DATA)")
                           .arg(500 + item));
    }
    std::string federal(int item) {
        return Em_Produto(item, [&] { Inclui_Tributacao_Federal_Produto(base_); });
    }
};

TEST_F(Federal, codigos_traduzidos_pelo_codigo_ou_produto_recusado_sem_deixar_nada) {
    struct Caso {
        const char* nome;
        int cfop, pis, ipi;
        Colunas outras;
        std::string esperado;  // the written row, or the message that failed the product
    };
    // Expected fiscal keys are the origin's plus 100: CFOP 1, PIS 1 and IPI 3 give 101, 101 and
    // 103. In the second case the origin's COFINS key is 3, yet 101 is written, since COFINS
    // follows PIS. An unmatched supplier leaves the column NULL, while an unmatched CFOP or
    // situation refuses the product.
    const std::vector<Caso> casos = {
        {"códigos traduzidos", 1, 1, 3, {}, "101|101|101|103|NULL"},
        {"COFINS igual ao PIS", 1, 1, 3, {{"TFE_CODIGO_CST_COFINS", 3}}, "101|101|101|103|NULL"},
        {"fornecedor pelo CNPJ", 1, 1, 3, {{"TFE_CODIGO_FORNECEDOR", 3}}, "101|101|101|103|70"},
        {"fornecedor pelos dígitos do CPF", 1, 1, 3, {{"TFE_CODIGO_FORNECEDOR", 6}}, "101|101|101|103|72"},
        {"fornecedor pelo CPF pontuado no destino", 1, 1, 3, {{"TFE_CODIGO_FORNECEDOR", 7}}, "101|101|101|103|73"},
        {"fornecedor fora do destino", 1, 1, 3, {{"TFE_CODIGO_FORNECEDOR", 4}}, "101|101|101|103|NULL"},
        // without a tax number the destination supplier whose number is empty is not taken
        {"fornecedor sem CNPJ", 1, 1, 3, {{"TFE_CODIGO_FORNECEDOR", 5}}, "101|101|101|103|NULL"},
        {"fornecedor fora da origem", 1, 1, 3, {{"TFE_CODIGO_FORNECEDOR", 99}}, "101|101|101|103|NULL"},
        {"fornecedor zero", 1, 1, 3, {{"TFE_CODIGO_FORNECEDOR", 0}}, "101|101|101|103|NULL"},
        {"CFOP fora do destino", 2, 1, 3, {}, "CFOP 5.949 não existe no banco de destino"},
        {"PIS/COFINS fora do destino", 1, 2, 3, {}, "Situação tributária PC 99 não existe no banco de destino"},
        {"IPI fora do destino", 1, 1, 4, {}, "Situação tributária IP 99 não existe no banco de destino"},
    };
    // Guards the case of the supplier without a number: if 71 did not hold an empty text, that
    // case would prove nothing.
    ASSERT_EQ(consulta("SELECT LIST(FOR_CODIGO) FROM SCA_FORNECEDOR WHERE FOR_CNPJ_CIC = ''"), "71");
    int item = 10;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A product per case keeps the results apart, and the row keys follow from it: item 11
        // uses 110 and 111, item 12 uses 120 and 121.
        ++item;
        Insere_Item(*origem_, item, caso.nome);
        // a good row of an earlier date comes first, so a failure has something of its own to undo
        Insere_Federal(*origem_, item * 10, item, 1, 1, 3, {{"TFE_DATA", QDate(2020, 1, 1)}});
        Insere_Federal(*origem_, item * 10 + 1, item, caso.cfop, caso.pis, caso.ipi, caso.outras);

        const std::string erro = federal(item);

        // Written rows contain '|' and the messages do not, which tells the two kinds of
        // expectation apart.
        if (caso.esperado.find('|') != std::string::npos) {
            EXPECT_EQ(erro, "");
            EXPECT_EQ(linhas(item), "101|101|101|103|NULL " + caso.esperado);
        } else {
            EXPECT_EQ(erro, caso.esperado);
            EXPECT_EQ(linhas(item), "");
            // The product row went in before the step ran, so its absence shows that the whole
            // unit was undone.
            EXPECT_EQ(consulta(QStringLiteral("SELECT COUNT(*) FROM SCA_ITEM WHERE ITE_PK_ITEM = %1").arg(500 + item)),
                      "0");
        }
    }
}

TEST_F(Federal, colunas_copiadas_do_estabelecimento_de_origem_com_o_usuario_do_produto) {
    // Both numbers differ from the 1 in the origin rows copied, so the expected "3|2" has to come
    // from the context.
    base_.contexto.Codigo_Estab_Destino = 2;
    base_.contexto.Codigo_Empresa_Destino = 3;
    Insere_Item(*origem_, 10, "PRODUTO");
    Insere_Item(*origem_, 11, "OUTRO PRODUTO");
    Insere_Federal(*origem_, 1, 10, 1, 1, 3,
                   {{"TFE_CODIGO_TIPO_CREDITO", "50"},
                    {"TFE_ALIQ_DIFERENCIADA_PIS", db::Decimal{16500, 4}},
                    {"TFE_ALIQ_DIFERENCIADA_COFINS", db::Decimal{76000, 4}},
                    {"TFE_PERC_REDUCAO_BASE", db::Decimal{123456, 4}},
                    {"TFE_ALIQ_DIFERENCIADA", "S"},
                    {"TFE_CODIGO_USUARIO_ALT", 9},
                    {"TFE_DT_ALTERACAO", Data(2022, 9, 9)}});
    // NULL numbers are written as zero; the IPI classification is copied as it is, NULL or not
    Insere_Federal(*origem_, 2, 10, 1, 1, 3, {{"TFE_DATA", QDate(2023, 5, 6)}, {"TFE_CODIGO_ENQUADRAMENTO_IPI", 999}});
    // Establishment 2 is also the destination's number, so a filter that used the wrong side would
    // copy this row.
    Insere_Federal(*origem_, 3, 10, 1, 1, 3, {{"TFE_CODIGO_EMPRESA", 2}, {"TFE_DATA", QDate(2024, 1, 1)}});
    Insere_Federal(*origem_, 4, 11, 1, 1, 3);

    EXPECT_EQ(federal(10), "");

    // The two rates and the reduction are joined without COALESCE, so a NULL in one would make its
    // row vanish from the list instead of passing as zero. User 7 is the product's, not the origin
    // row's 4.
    EXPECT_EQ(consulta("SELECT LIST(TFE_CODIGO_EMPRESAMASTER || '|' || TFE_CODIGO_EMPRESA || '|' || TFE_CODIGO_ITEM || '|' || "
                      "COALESCE(TRIM(TFE_CODIGO_TIPO_CREDITO), 'NULL') || '|' || TFE_ALIQ_DIFERENCIADA_PIS || '|' || "
                      "TFE_ALIQ_DIFERENCIADA_COFINS || '|' || TFE_PERC_REDUCAO_BASE || '|' || TFE_CODIGO_USUARIO_INC || "
                      "'|' || COALESCE(TFE_CODIGO_USUARIO_ALT, 'NULL') || '|' || TFE_DT_INCLUSAO || '|' || "
                      "COALESCE(TFE_DT_ALTERACAO, 'NULL') || '|' || TFE_HR_INCLUSAO || '|' || TFE_DATA || '|' || "
                      "COALESCE(TFE_CODIGO_ENQUADRAMENTO_IPI, 'NULL') || '|' || COALESCE(TRIM(TFE_ALIQ_DIFERENCIADA), 'NULL'), "
                      "' ') FROM (SELECT * FROM SCA_TRIBUTACAOFEDERAL ORDER BY TFE_DATA)"),
              "3|2|510|50|1.6500|7.6000|12.3456|7|NULL|2021-01-02 00:00:00.0000|NULL|1899-12-30 11:12:13.0000|"
              "2022-02-01|NULL|S "
              "3|2|510|NULL|0.0000|0.0000|0.0000|7|NULL|2021-01-02 00:00:00.0000|NULL|1899-12-30 11:12:13.0000|"
              "2023-05-06|999|NULL");
    EXPECT_EQ(federal(12), "");  // a product without federal taxation copies nothing
    EXPECT_EQ(conta("SCA_TRIBUTACAOFEDERAL"), 2);
}

TEST_F(Federal, mesma_data_e_cfop_uma_linha_e_nova_execucao_nada_copia) {
    Insere_Item(*origem_, 10, "PRODUTO");
    Insere_Federal(*origem_, 1, 10, 1, 1, 3, {{"TFE_PERC_REDUCAO_BASE", db::Decimal{1, 0}}});
    Insere_Federal(*origem_, 2, 10, 1, 1, 3, {{"TFE_PERC_REDUCAO_BASE", db::Decimal{2, 0}}});
    Insere_Federal(*origem_, 3, 10, 1, 1, 3, {{"TFE_DATA", QDate(2022, 2, 2)}});

    // Rows 1 and 2 share date and CFOP, and the first, with 1.0000, is the one kept; row 3 is a
    // day later and stays. The second run finds these rows in place and adds none.
    EXPECT_EQ(federal(10), "");
    EXPECT_EQ(federal(10), "");

    EXPECT_EQ(consulta("SELECT LIST(TFE_DATA || '|' || TFE_PERC_REDUCAO_BASE, ' ') FROM "
                      "(SELECT * FROM SCA_TRIBUTACAOFEDERAL ORDER BY TFE_DATA)"),
              "2022-02-01|1.0000 2022-02-02|0.0000");
}

}  // namespace
