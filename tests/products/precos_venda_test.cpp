/*
 * Checks how the sale prices of an origin product and of price grids are carried into the
 * destination. Two passes share `base_`: the product pass needs a current product, set by
 * `Produto`, while the grid pass also runs without one. Each test seeds origin prices, runs one or
 * both passes and compares the destination rows as text. The parameterised suite at the end runs
 * both passes twice, with `Nova_Execucao` between them, and expects identical snapshots.
 */
#include "precos_dados.h"

#include "products/cadastro_produto.h"
#include "products/precos_custos_saldos.h"

#include <gmock/gmock.h>

using namespace unificacao;
using namespace unificacao::teste;
using namespace unificacao::teste::precos;
using ::testing::ElementsAre;

namespace {

// Origin product 10 (per establishment 100) merged into destination product 20 (per
// establishment 200), establishment 1 on both sides. The destination knows price type "AT".
class PrecosVenda : public PrecosTeste {
protected:
    // The two origin types cover both outcomes of the type lookup: "VP" has no counterpart and
    // must be created, while "at" differs from the destination's "AT" only in letter case and must
    // be matched.
    void SetUp() override {
        PrecosTeste::SetUp();
        Insere_Produto(*origem_, 10, 100);
        Insere_Tipo_Preco(*origem_, 1, "VP",
                          {{"TPR_DESCRICAO", "VAREJO"}, {"TPR_PERMITE_ATUALIZACAO_NFENTRA", "S"},
                           {"TPR_PERC_CALC_PRECOMINIMO_VENDA", Numero(1234, 2)}, {"TPR_TIPO", 2},
                           {"TPR_PERC_PRECOORIGEM", Numero(150, 2)}, {"TPR_PRAZOPARCELA_INI", 10},
                           {"TPR_PRAZOPARCELA_FIM", 30}, {"TPR_CODIGO_PRECO_PALM", "P1"}});
        Insere_Tipo_Preco(*origem_, 2, "at", {{"TPR_DESCRICAO", "ATACADO"}});
        // The destination product gets its own inclusion stamp, user 7 on 8 July 2022 at 13:14:15,
        // unlike the builders' defaults. A stamp found on a created row therefore tells which row
        // it was taken from.
        Insere_Produto(*destino_, 20, 200, 1,
                       {{"ITE_CODIGO_USUARIO_INC", 7}, {"ITE_DT_INCLUSAO", Data(2022, 7, 8)},
                        {"ITE_HR_INCLUSAO", Data(1899, 12, 30, 13, 14, 15)}});
        Insere_Tipo_Preco(*destino_, 5, "AT", {{"TPR_DESCRICAO", "ATACADO DESTINO"}});
    }
    void Produto() { Produto_Corrente(10, 100, 20, 200); }
    // Sets the current product again on each call, which a second run needs because
    // `Nova_Execucao` closes the staging set.
    void Precos_Do_Produto() {
        Produto();
        No_Registro([&] { Inclui_Precos_Venda_Produto(base_); });
    }
    // Does not set a product, so each test decides whether the grid pass finds one left by an
    // earlier step.
    void Precos_Das_Grades() {
        No_Registro([&] { Inclui_Precos_Venda_Grade(base_); });
    }
    // These are origin keys, 10 and 100, because the rows go into the origin; a copied price must
    // show 20 and 200 instead.
    static Colunas Do_Produto(const Colunas& outras = {}) {
        return Sobrepoe({{"TPI_CODIGO_ITEM", 10}, {"TPI_CODIGO_ITEMEMPRESA", 100}}, outras);
    }
    // Leaves the product columns out, which makes the row a pure grid price. Wrapped in
    // `Do_Produto`, it gives a price tied to both.
    static Colunas Da_Grade(int grade, const Colunas& outras = {}) {
        return Sobrepoe({{"TPI_CODIGO_GRADEPRECO", grade}}, outras);
    }
};

// Covers the value extremes of a copied price: many digits, a time of day in the validity date,
// milliseconds in the inclusion time, and a null price.
TEST_F(PrecosVenda, copia_o_preco_geral_com_os_valores_da_origem_e_o_tipo_traduzido) {
    // 123456789012345678 with five decimals is 1234567890123.45678, and the expected text holds
    // every digit. Passing the price through a floating-point number would alter the last ones.
    Insere_Preco(*origem_, 1, 1,
                 Do_Produto({{"TPI_DT_VALIDADE", Data(2024, 3, 10, 15, 30, 0)},
                             {"TPI_PRECO", Numero(123456789012345678, 5)},  // more digits than a double keeps
                             {"TPI_HR_INCLUSAO", db::Data_Hora(QDate(1899, 12, 30), QTime(10, 20, 30, 123))}}));
    Insere_Preco(*origem_, 2, 2, Do_Produto({{"TPI_PRECO", db::Valor()}}));

    Precos_Do_Produto();

    // Sorting by type code puts "AT" first, so the null price inserted second is the first
    // expected row. It arrives as 0, not as NULL.
    EXPECT_THAT(Linhas("SELECT TPI_CODIGO_EMPRESA_MASTER, TPI_CODIGO_EMPRESA, TPR_CODIGO, TPI_CODIGO_ITEM, "
                       "TPI_CODIGO_ITEMEMPRESA, TPI_CODIGO_GRADEPRECO, TPI_DT_VALIDADE, TPI_PRECO, "
                       "TPI_CODIGO_USUARIO_INC, TPI_DT_INCLUSAO, TPI_HR_INCLUSAO, TPI_LOCAL_INCLUSAO, TPI_ALTERADO, "
                       "TPI_CODIGO_USUARIO_ALT FROM SCA_TABELAPRECOITEMEMPRESA JOIN SCA_TIPOPRECO ON "
                       "TPR_PK_TIPOPRECO = TPI_CODIGO_TIPOPRECO ORDER BY TPR_CODIGO"),
                ElementsAre("1|1|AT|20|200|NULL|2024-03-10 00:00:00.000|0|3|2024-03-01 00:00:00.000|"
                            "1899-12-30 10:20:30.000|PRC|N|NULL",
                            "1|1|VP|20|200|NULL|2024-03-10 15:30:00.000|1234567890123.45678|3|"
                            "2024-03-01 00:00:00.000|1899-12-30 10:20:30.123|PRC|N|NULL"));
    // "at" is the destination's "AT"; "VP" is created with the per-product columns and the
    // product's inclusion stamp
    EXPECT_THAT(Linhas("SELECT TPR_PK_TIPOPRECO, TPR_DESCRICAO FROM SCA_TIPOPRECO WHERE TPR_CODIGO = 'AT'"),
                ElementsAre("5|ATACADO DESTINO"));
    // User 7 and the July 2022 stamp come from destination product 20, not from the origin type,
    // whose default is user 4 in 2019. The percentage 1234 with two decimals reads 12.34, and 1.50
    // reads 1.5.
    EXPECT_THAT(Linhas("SELECT TPR_DESCRICAO, TPR_ATIVO, TPR_CODIGO_USUARIO_INC, TPR_DT_INCLUSAO, TPR_HR_INCLUSAO, "
                       "TPR_PERMITE_ATUALIZACAO_NFENTRA, TPR_PERC_CALC_PRECOMINIMO_VENDA, TPR_TIPO, "
                       "TPR_TIPOPRECO_ORIGEM, TPR_PERC_PRECOORIGEM, TPR_PRAZOPARCELA_INI, TPR_PRAZOPARCELA_FIM, "
                       "TPR_CODIGO_PRECO_PALM FROM SCA_TIPOPRECO WHERE TPR_CODIGO = 'VP'"),
                ElementsAre("VAREJO|S|7|2022-07-08 00:00:00.000|1899-12-30 13:14:15.000|S|12.34|2|NULL|1.5|10|30|P1"));
}

// The same origin type "VP" gives a poorer row when the grid pass creates it: description, active
// flag, invoice permission and minimum-price percentage arrive, while the other five columns stay
// NULL although the origin has them filled.
TEST_F(PrecosVenda, tipo_criado_pela_passagem_das_grades_nao_tem_as_colunas_do_produto) {
    Insere_Grade(*origem_, 3, "GRADE VERAO");
    Insere_Preco(*origem_, 1, 1, Da_Grade(3));
    Precos_Das_Grades();

    EXPECT_THAT(Linhas("SELECT TPR_DESCRICAO, TPR_ATIVO, TPR_PERMITE_ATUALIZACAO_NFENTRA, "
                       "TPR_PERC_CALC_PRECOMINIMO_VENDA, TPR_TIPO, TPR_PERC_PRECOORIGEM, TPR_PRAZOPARCELA_INI, "
                       "TPR_PRAZOPARCELA_FIM, TPR_CODIGO_PRECO_PALM FROM SCA_TIPOPRECO WHERE TPR_CODIGO = 'VP'"),
                ElementsAre("VAREJO|S|S|12.34|NULL|NULL|NULL|NULL|NULL"));
}

TEST_F(PrecosVenda, grade_e_tipo_criados_sem_produto_corrente_levam_usuario_zero_e_a_data_de_hoje) {
    Insere_Grade(*origem_, 3, "GRADE VERAO", {{"GPR_ALTERA_PRECO_NFENTRADA", "N"}});
    Insere_Preco(*origem_, 1, 1, Da_Grade(3));
    Precos_Das_Grades();  // the product staging set was never opened

    for (const QString& sql :
         {QStringLiteral("SELECT GPR_CODIGO_USUARIO_INC, GPR_DT_INCLUSAO, GPR_HR_INCLUSAO FROM SCA_GRADEPRECO"),
          QStringLiteral("SELECT TPR_CODIGO_USUARIO_INC, TPR_DT_INCLUSAO, TPR_HR_INCLUSAO FROM SCA_TIPOPRECO "
                         "WHERE TPR_CODIGO = 'VP'")}) {
        // The current date cannot be written as a fixed expectation, so only the shape is checked:
        // a date at midnight, and a time placed on 30 December 1899.
        const auto linhas = Linhas(sql);
        // This has to stop the test on a wrong row count, since the next statement reads the first
        // element.
        ASSERT_EQ(linhas.size(), 1u) << sql.toStdString();
        const QStringList campos = QString::fromStdString(linhas[0]).split(u'|');
        EXPECT_EQ(campos[0], "0");
        EXPECT_TRUE(campos[1].endsWith(" 00:00:00.000")) << campos[1].toStdString();
        EXPECT_TRUE(campos[2].startsWith("1899-12-30 ")) << campos[2].toStdString();
    }
}

// One grid is missing in the destination and one is there under another letter case, so creation
// and matching are seen side by side.
TEST_F(PrecosVenda, grade_ausente_no_destino_e_criada_com_o_carimbo_do_produto_corrente) {
    Insere_Grade(*origem_, 3, "Grade Verao", {{"GPR_ALTERA_PRECO_NFENTRADA", "N"}});
    Insere_Grade(*origem_, 4, "GRADE INVERNO");
    // Its invoice flag is "N" while the origin grid has "S", which shows that a matched grid keeps
    // its own values.
    Insere_Grade(*destino_, 9, "grade inverno", {{"GPR_ALTERA_PRECO_NFENTRADA", "N"}});
    Insere_Preco(*origem_, 1, 1, Da_Grade(3, {{"TPI_PRECO", Numero(500000, 5)}}));
    Insere_Preco(*origem_, 2, 2, Da_Grade(4, {{"TPI_PRECO", Numero(700000, 5)}}));
    Produto();  // the last product of the loop stays the product staging row

    Precos_Das_Grades();

    // The created grid takes date and time from the current product but user 0, not the product's
    // user 7. The order by key expects the new grid's generated key to be lower than 9, the key of
    // the seeded one.
    EXPECT_THAT(Linhas("SELECT GPR_DESCRICAO, GPR_CODIGO_USUARIO_INC, GPR_DT_INCLUSAO, GPR_HR_INCLUSAO, "
                       "GPR_ALTERA_PRECO_NFENTRADA FROM SCA_GRADEPRECO ORDER BY GPR_PK_GRADEPRECO"),
                ElementsAre("Grade Verao|0|2022-07-08 00:00:00.000|1899-12-30 13:14:15.000|N",
                            "grade inverno|4|2019-01-02 00:00:00.000|1899-12-30 09:00:00.000|N"));
    // Prices 500000 and 700000 with five decimals read as 5 and 7. The joins prove that each one
    // points to the right grid and type after both keys were translated.
    EXPECT_THAT(Linhas("SELECT GPR_DESCRICAO, TPI_CODIGO_ITEM, TPI_CODIGO_ITEMEMPRESA, TPI_PRECO, TPR_CODIGO "
                       "FROM SCA_TABELAPRECOITEMEMPRESA JOIN SCA_GRADEPRECO ON GPR_PK_GRADEPRECO = TPI_CODIGO_GRADEPRECO "
                       "JOIN SCA_TIPOPRECO ON TPR_PK_TIPOPRECO = TPI_CODIGO_TIPOPRECO ORDER BY GPR_DESCRICAO"),
                ElementsAre("Grade Verao|NULL|NULL|5|VP", "grade inverno|NULL|NULL|7|AT"));
}

// One origin row yields two destination rows: the product pass drops the grid and the grid pass
// drops the product, so no copy is tied to both.
TEST_F(PrecosVenda, preco_do_produto_e_da_grade_e_tomado_pelas_duas_passagens) {
    Insere_Grade(*origem_, 3, "GRADE VERAO");
    Insere_Preco(*origem_, 1, 1, Do_Produto(Da_Grade(3)));

    Precos_Do_Produto();
    Precos_Das_Grades();

    EXPECT_THAT(Linhas("SELECT TPI_CODIGO_ITEM, TPI_CODIGO_ITEMEMPRESA, GPR_DESCRICAO FROM SCA_TABELAPRECOITEMEMPRESA "
                       "LEFT JOIN SCA_GRADEPRECO ON GPR_PK_GRADEPRECO = TPI_CODIGO_GRADEPRECO "
                       "ORDER BY TPI_PK_TABELAPRECOITEMEMPRESA"),
                ElementsAre("20|200|NULL", "NULL|NULL|GRADE VERAO"));
}

TEST_F(PrecosVenda, precos_presos_a_uf_regiao_cliente_tipo_categoria_ou_natureza_nunca_sao_copiados) {
    Insere_Grade(*origem_, 3, "GRADE VERAO");
    const Colunas presos{{"TPI_CODIGO_UF", "SP"},           {"TPI_CODIGO_REGIAO", 2},
                         {"TPI_CODIGO_CLIENTE", 3},         {"TPI_CODIGO_TIPO_CLIENTE", 4},
                         {"TPI_CODIGO_CATEGORIA_CLIENTE", 5}, {"TPI_CODIGO_NATUREZAOPERACAO", 6}};
    int chave = 0;
    // Each of the six bindings is tried alone, once on a product price and once on a grid price,
    // giving twelve origin rows. Missing any one of the columns in the filter would let a row
    // through.
    for (const auto& preso : presos) {
        Insere_Preco(*origem_, ++chave, 1, Do_Produto({preso}));
        Insere_Preco(*origem_, ++chave, 1, Da_Grade(3, {preso}));
    }

    Precos_Do_Produto();
    Precos_Das_Grades();

    EXPECT_THAT(Linhas("SELECT COUNT(*) FROM SCA_TABELAPRECOITEMEMPRESA"), ElementsAre("0"));
    // The grid has only bound prices, so it must not be created either.
    EXPECT_THAT(Linhas("SELECT COUNT(*) FROM SCA_GRADEPRECO"), ElementsAre("0"));
}

TEST_F(PrecosVenda, produto_sem_precos_gerais_nao_copia_nada) {
    Insere_Preco(*origem_, 1, 1, {{"TPI_CODIGO_ITEM", 11}, {"TPI_CODIGO_ITEMEMPRESA", 101}});  // another product
    Insere_Preco(*origem_, 2, 1, Do_Produto({{"TPI_CODIGO_EMPRESA", 2}}));                       // another establishment
    Precos_Do_Produto();
    EXPECT_THAT(Linhas("SELECT COUNT(*) FROM SCA_TABELAPRECOITEMEMPRESA"), ElementsAre("0"));
    // The one type is the seeded "AT"; "VP" is not created when no price that uses it is copied.
    EXPECT_THAT(Linhas("SELECT COUNT(*) FROM SCA_TIPOPRECO"), ElementsAre("1"));
}

// Each case is merged twice: the first run writes `linhas_apos_a_primeira` price rows, the
// second run changes no row of the destination.
struct Caso_Reexecucao {
    // Becomes the suffix of the test name, so it must be unique and contain only letters, digits
    // and underscores.
    const char* nome;
    std::function<void(db::Conexao& origem, db::Conexao& destino)> prepara;
    int linhas_apos_a_primeira;
};

class Reexecucao : public PrecosVenda, public ::testing::WithParamInterface<Caso_Reexecucao> {};

TEST_P(Reexecucao, a_segunda_execucao_nao_muda_nada) {
    // Inserted before the case's own rows because a case may price grid 3.
    Insere_Grade(*origem_, 3, "GRADE VERAO");
    GetParam().prepara(*origem_, *destino_);

    Precos_Do_Produto();
    Precos_Das_Grades();
    // The snapshot is taken before the second run and includes types and grids, so the comparison
    // also catches a duplicate of either, not just of a price.
    const auto primeira = Retrato();
    EXPECT_THAT(Linhas("SELECT COUNT(*) FROM SCA_TABELAPRECOITEMEMPRESA"),
                ElementsAre(std::to_string(GetParam().linhas_apos_a_primeira)));

    Nova_Execucao();
    Precos_Do_Produto();
    Precos_Das_Grades();
    EXPECT_EQ(Retrato(), primeira);
}

const QDateTime kComFracao = db::Data_Hora(QDate(1899, 12, 30), QTime(10, 20, 30, 457));

INSTANTIATE_TEST_SUITE_P(
    PrecosVenda, Reexecucao,
    ::testing::Values(
        Caso_Reexecucao{"hora_de_inclusao_com_fracao_de_segundo",
                        [](db::Conexao& o, db::Conexao&) {
                            // The product columns are spelled out because `Do_Produto` is a
                            // protected member and these lambdas stand outside the class.
                            Insere_Preco(o, 1, 1,
                                         Sobrepoe({{"TPI_CODIGO_ITEM", 10}, {"TPI_CODIGO_ITEMEMPRESA", 100}},
                                                  {{"TPI_HR_INCLUSAO", kComFracao}}));
                            // The grid price carries the same fractional time, so both passes have
                            // to recognise their own row on the second run. Hence two rows, one
                            // from each pass.
                            Insere_Preco(o, 2, 1, {{"TPI_CODIGO_GRADEPRECO", 3}, {"TPI_HR_INCLUSAO", kComFracao}});
                        },
                        2},
        Caso_Reexecucao{"validade_com_hora",
                        [](db::Conexao& o, db::Conexao&) {
                            Insere_Preco(o, 1, 1,
                                         {{"TPI_CODIGO_ITEM", 10}, {"TPI_CODIGO_ITEMEMPRESA", 100},
                                          {"TPI_DT_VALIDADE", Data(2024, 3, 10, 18, 45, 0)}});
                        },
                        1},
        Caso_Reexecucao{"validade_no_mesmo_dia_em_outra_hora_ja_no_destino",
                        [](db::Conexao& o, db::Conexao& d) {
                            // The destination already holds this price under its own "VP", dated
                            // midnight, while the origin dates it 09:15 of the same day. They
                            // count as the same price, so the total stays at one after the first
                            // run as well.
                            Insere_Tipo_Preco(d, 6, "VP");
                            Insere_Preco(d, 50, 6,
                                         {{"TPI_CODIGO_ITEM", 20}, {"TPI_CODIGO_ITEMEMPRESA", 200},
                                          {"TPI_DT_VALIDADE", Data(2024, 3, 10)}});
                            Insere_Preco(o, 1, 1,
                                         {{"TPI_CODIGO_ITEM", 10}, {"TPI_CODIGO_ITEMEMPRESA", 100},
                                          {"TPI_DT_VALIDADE", Data(2024, 3, 10, 9, 15, 0)},
                                          {"TPI_HR_INCLUSAO", db::Data_Hora(QDate(1899, 12, 30), QTime(10, 20, 30, 900))}});
                        },
                        1},
        Caso_Reexecucao{"duas_linhas_iguais_da_origem_geram_uma",
                        [](db::Conexao& o, db::Conexao&) {
                            // The two rows carry different amounts, 1.00 and 2.00, yet give a
                            // single price: the amount does not tell one price from another.
                            for (int chave : {1, 2})
                                Insere_Preco(o, chave, 1,
                                             {{"TPI_CODIGO_ITEM", 10}, {"TPI_CODIGO_ITEMEMPRESA", 100},
                                              {"TPI_PRECO", Numero(chave * 100000, 5)}});
                        },
                        1}),
    [](const ::testing::TestParamInfo<Caso_Reexecucao>& info) { return std::string(info.param.nome); });

}  // namespace
