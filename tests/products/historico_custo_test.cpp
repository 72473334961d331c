/*
 * Checks how the cost history of an origin product and of its price grids is carried to the
 * destination. Each test adds cost rows to the origin, runs the product pass, the grid pass or
 * both, and compares the destination table and the operator's log. The grid pass does not choose a
 * product itself: it takes the user from whichever product is current, so the order of the two
 * passes shows in the results. The parameterised suite at the end runs both passes twice and
 * expects the second to change nothing.
 */
#include "precos_dados.h"

#include "products/precos_custos_saldos.h"

#include <gmock/gmock.h>

using namespace unificacao;
using namespace unificacao::teste;
using namespace unificacao::teste::precos;
using ::testing::ElementsAre;

namespace {

// Origin product 10 has per-establishment rows in establishments 1 (100) and 2 (102), with
// location "A1" in both and "B2" in establishment 2. Destination product 20 (per establishment
// 200) has item locations at "a1" and "B2" of establishment 1; "C3" exists only in establishment 2.
class HistoricoCusto : public PrecosTeste {
protected:
    void SetUp() override {
        PrecosTeste::SetUp();
        Insere_Produto(*origem_, 10, 100);
        Insere_Item_Empresa(*origem_, 102, 10, 2);
        Insere_Local(*origem_, 5, 1, "A1");
        Insere_Local(*origem_, 6, 2, "A1");
        Insere_Local(*origem_, 8, 2, "B2");
        // C3 belongs to establishment 1 here but to establishment 2 in the destination, so a cost
        // at this location has no counterpart there.
        Insere_Local(*origem_, 11, 1, "C3");
        Insere_Item_Local(*origem_, 500, 100, 5, 10);
        Insere_Item_Local(*origem_, 502, 102, 8, 10);

        // User 7 of this item is the one expected later in HCL_CODIGO_USUARIO_INC of the costs.
        Insere_Produto(*destino_, 20, 200, 1, {{"ITE_CODIGO_USUARIO_INC", 7}});
        // Lower case on purpose: the origin's "A1" must still find it.
        Insere_Local(*destino_, 7, 1, "a1");
        Insere_Local(*destino_, 9, 1, "B2");
        Insere_Local(*destino_, 12, 2, "C3");
        Insere_Item_Local(*destino_, 700, 200, 7, 20);
        Insere_Item_Local(*destino_, 701, 200, 9, 20);
    }
    // Makes origin item 10 (row 100) and destination item 20 (row 200) the current pair before the
    // pass runs. That pair stays current for a grid pass called afterwards.
    void Custos_Do_Produto() {
        Produto_Corrente(10, 100, 20, 200);
        No_Registro([&] { Inclui_Historico_Custo_Produto(base_); });
    }
    void Custos_Das_Grades() {
        No_Registro([&] { Inclui_Historico_Custo_Grade(base_); });
    }
};

TEST_F(HistoricoCusto, so_os_custos_do_estabelecimento_de_origem_o_ultimo_de_cada_dia) {
    Insere_Grade(*origem_, 3, "GRADE VERAO");
    // establishment 1, item location "A1", all on 1 February: the latest of the day is at 15:30
    Insere_Custo(*origem_, 1, 5, {{"HCL_CODIGO_ITEM", 10}, {"HCL_VLR_CUSTOLIQUIDO", Numero(123456789012345678, 5)}});
    // Numero(1200000, 5) is 12. This row wins 1 February by its time, 15:30, against 11:00 for row
    // 1 and 08:00 for row 3. Row 1 has the largest value and row 3 the highest key, so choosing by
    // either would give another result.
    Insere_Custo(*origem_, 2, 5, {{"HCL_CODIGO_ITEM", 10}, {"HCL_VLR_CUSTOLIQUIDO", Numero(1200000, 5)},
                                  {"HCL_HR_INCLUSAO", Data(1899, 12, 30, 15, 30, 0)}});
    Insere_Custo(*origem_, 3, 5, {{"HCL_CODIGO_ITEM", 10}, {"HCL_VLR_CUSTOLIQUIDO", Numero(900000, 5)},
                                  {"HCL_DT_INCLUSAO", Data(2024, 2, 1, 9, 0, 0)},
                                  {"HCL_HR_INCLUSAO", Data(1899, 12, 30, 8, 0, 0)}});
    // Another day, so it gets a row of its own. Its null HCL_VLR_EFETIVO is expected as 0 in the
    // destination.
    Insere_Custo(*origem_, 4, 5, {{"HCL_CODIGO_ITEM", 10}, {"HCL_DT_INCLUSAO", Data(2024, 2, 2)},
                                  {"HCL_VLR_EFETIVO", db::Valor()}});
    // establishment 2 of the origin, at locations of the same codes: another shop's costs
    Insere_Custo(*origem_, 5, 6, {{"HCL_CODIGO_ITEM", 10}, {"HCL_CODIGO_EMPRESA", 2}, {"HCL_DT_INCLUSAO", Data(2024, 2, 3)}});
    // The destination product does have an item location at B2 (701), so only the establishment
    // keeps this cost out.
    Insere_Custo(*origem_, 6, 8, {{"HCL_CODIGO_ITEM", 10}, {"HCL_CODIGO_EMPRESA", 2}});
    Insere_Custo(*origem_, 7, 5, {{"HCL_CODIGO_GRADEPRECO", 3}, {"HCL_VLR_CUSTOLIQUIDO", Numero(100000, 5)}});
    // For the grid too the later time wins: 18:00 with cost 2 over 11:00 with cost 1.
    Insere_Custo(*origem_, 8, 5, {{"HCL_CODIGO_GRADEPRECO", 3}, {"HCL_VLR_CUSTOLIQUIDO", Numero(200000, 5)},
                                  {"HCL_HR_INCLUSAO", Data(1899, 12, 30, 18, 0, 0)}});
    Insere_Custo(*origem_, 9, 6, {{"HCL_CODIGO_GRADEPRECO", 3}, {"HCL_CODIGO_EMPRESA", 2},
                                  {"HCL_DT_INCLUSAO", Data(2024, 2, 5)}});

    Custos_Do_Produto();
    Custos_Das_Grades();

    // NULLS FIRST puts the two product rows ahead of the grid row. The grid row has the location
    // but no item keys, and origin grid 3 has become key 1.
    EXPECT_THAT(Linhas("SELECT HCL_CODIGO_EMPRESA_MASTER, HCL_CODIGO_EMPRESA, HCL_CODIGO_ITEM, HCL_CODIGO_ITEMEMPRESA, "
                       "HCL_CODIGO_ITEMLOCAL, HCL_CODIGO_LOCAL, HCL_CODIGO_GRADEPRECO, HCL_VLR_CUSTOLIQUIDO, "
                       "HCL_VLR_UNITARIO, HCL_VLR_EFETIVO, HCL_CODIGO_USUARIO_INC, HCL_DT_INCLUSAO, HCL_HR_INCLUSAO, "
                       "HCL_CODIGO_NF_ENTRADA FROM SCA_HISTORICOCUSTOLIQUIDO "
                       "ORDER BY HCL_CODIGO_GRADEPRECO NULLS FIRST, HCL_DT_INCLUSAO"),
                ElementsAre("1|1|20|200|700|7|NULL|12|11|10.75|7|2024-02-01 00:00:00.000|1899-12-30 15:30:00.000|NULL",
                            "1|1|20|200|700|7|NULL|10.5|11|0|7|2024-02-02 00:00:00.000|1899-12-30 11:00:00.000|NULL",
                            "1|1|NULL|NULL|NULL|7|1|2|11|10.75|7|2024-02-01 00:00:00.000|1899-12-30 18:00:00.000|NULL"));
}

TEST_F(HistoricoCusto, custo_sem_lugar_no_destino_e_ignorado_com_uma_linha_no_log_e_o_produto_entra) {
    Insere_Item_Local(*origem_, 511, 100, 11, 10);
    Insere_Local(*origem_, 13, 1, "D4");
    Insere_Item_Local(*origem_, 513, 100, 13, 10);
    Insere_Local(*destino_, 14, 1, "D4");  // the location exists, the product has no item location there
    Insere_Custo(*origem_, 1, 5, {{"HCL_CODIGO_ITEM", 10}});
    // Separate days let each log line be tied to its cost: 2 February fails for lack of the
    // location, 3 February for lack of the product's item location at D4.
    Insere_Custo(*origem_, 2, 11, {{"HCL_CODIGO_ITEM", 10}, {"HCL_DT_INCLUSAO", Data(2024, 2, 2)}});
    Insere_Custo(*origem_, 3, 13, {{"HCL_CODIGO_ITEM", 10}, {"HCL_DT_INCLUSAO", Data(2024, 2, 3)}});

    Custos_Do_Produto();

    EXPECT_THAT(operador_.log,
                ElementsAre("Custo do produto 10 - PRODUTO 10 de 02/02/2024: não existe o local de armazenamento C3 no "
                            "estabelecimento 1; linha ignorada",
                            "Custo do produto 10 - PRODUTO 10 de 03/02/2024: o produto não está no local de "
                            "armazenamento D4 no estabelecimento 1; linha ignorada"));
    EXPECT_THAT(Linhas("SELECT HCL_CODIGO_ITEMLOCAL, HCL_DT_INCLUSAO FROM SCA_HISTORICOCUSTOLIQUIDO"),
                ElementsAre("700|2024-02-01 00:00:00.000"));
}

TEST_F(HistoricoCusto, custo_da_grade_sem_local_no_destino_e_ignorado_com_uma_linha_no_log) {
    // The non-default "N" shows that the grid's own columns are copied when the pass creates it in
    // the destination.
    Insere_Grade(*origem_, 3, "GRADE VERAO", {{"GPR_ALTERA_PRECO_NFENTRADA", "N"}});
    Insere_Local(*origem_, 15, 1, "Z9");
    Insere_Custo(*origem_, 1, 5, {{"HCL_CODIGO_GRADEPRECO", 3}});
    Insere_Custo(*origem_, 2, 15, {{"HCL_CODIGO_GRADEPRECO", 3}});
    // A cost of establishment 2 is left out without a log line, unlike the one at Z9.
    Insere_Custo(*origem_, 3, 6, {{"HCL_CODIGO_GRADEPRECO", 3}, {"HCL_CODIGO_EMPRESA", 2}});
    Insere_Custo(*origem_, 4, 5, {{"HCL_CODIGO_ITEM", 10}});  // not a grid's

    Custos_Das_Grades();  // no product staging row current: user 0

    EXPECT_THAT(operador_.log, ElementsAre("Custo da grade GRADE VERAO: local de armazenamento Z9 não existe no "
                                           "estabelecimento 1; linha ignorada"));
    EXPECT_THAT(Linhas("SELECT HCL_CODIGO_EMPRESA, HCL_CODIGO_ITEM, HCL_CODIGO_ITEMEMPRESA, HCL_CODIGO_ITEMLOCAL, "
                       "HCL_CODIGO_LOCAL, GPR_DESCRICAO, GPR_ALTERA_PRECO_NFENTRADA, HCL_CODIGO_USUARIO_INC "
                       "FROM SCA_HISTORICOCUSTOLIQUIDO JOIN SCA_GRADEPRECO ON GPR_PK_GRADEPRECO = HCL_CODIGO_GRADEPRECO"),
                ElementsAre("1|NULL|NULL|NULL|7|GRADE VERAO|N|0"));
}

TEST_F(HistoricoCusto, custo_do_produto_e_da_grade_e_tomado_pelas_duas_passagens) {
    Insere_Grade(*origem_, 3, "GRADE VERAO");
    // One origin row with both keys yields two destination rows: the product pass leaves the grid
    // null, and the grid pass leaves the item null.
    Insere_Custo(*origem_, 1, 5, {{"HCL_CODIGO_ITEM", 10}, {"HCL_CODIGO_GRADEPRECO", 3}});

    Custos_Do_Produto();
    Custos_Das_Grades();  // the product of the loop stays current: its user

    EXPECT_THAT(Linhas("SELECT HCL_CODIGO_ITEM, HCL_CODIGO_ITEMLOCAL, HCL_CODIGO_GRADEPRECO, HCL_CODIGO_USUARIO_INC "
                       "FROM SCA_HISTORICOCUSTOLIQUIDO ORDER BY HCL_PK_HISTORICOCUSTOLIQUIDO"),
                ElementsAre("20|700|NULL|7", "NULL|NULL|1|7"));
}

TEST_F(HistoricoCusto, item_local_pela_letra_diferente_e_so_no_estabelecimento_de_destino) {
    Produto_Corrente(10, 100, 20, 200);
    const Item_Local a1 = Localiza_Item_Local(base_, "A1");
    EXPECT_EQ(a1.local, 7);
    EXPECT_EQ(a1.item_local, 700);
    Insere_Local(*destino_, 16, 1, "E5");
    // Closed after the insert so that the next lookup reads the table again and sees location 16.
    base_.TBL_LOCAL.fecha();
    const Item_Local e5 = Localiza_Item_Local(base_, "e5");
    EXPECT_EQ(e5.local, 16);
    // A location without an item location for the product is a normal result with item_local
    // empty; a location missing from the establishment throws, as C3 does below.
    EXPECT_FALSE(e5.item_local.has_value());
    EXPECT_EQ(Erro_De([&] { Localiza_Item_Local(base_, "C3"); }).toStdString(),
              "Local de armazenamento não encontrado: C3");
}

// One rerun scenario: prepara adds the costs to the origin after grid 3 exists, so it may refer to
// that key, and the number is the count of destination cost rows expected after the first run.
struct Caso_Reexecucao {
    const char* nome;
    std::function<void(db::Conexao& origem)> prepara;
    int linhas_apos_a_primeira;
};

class Reexecucao : public HistoricoCusto, public ::testing::WithParamInterface<Caso_Reexecucao> {};

TEST_P(Reexecucao, a_segunda_execucao_nao_muda_nada) {
    Insere_Grade(*origem_, 3, "GRADE VERAO");
    GetParam().prepara(*origem_);

    Custos_Do_Produto();
    Custos_Das_Grades();
    const auto primeira = Retrato();
    // Without this count, two runs that both wrote nothing would also compare equal.
    EXPECT_THAT(Linhas("SELECT COUNT(*) FROM SCA_HISTORICOCUSTOLIQUIDO"),
                ElementsAre(std::to_string(GetParam().linhas_apos_a_primeira)));

    Nova_Execucao();
    Custos_Do_Produto();
    Custos_Das_Grades();
    EXPECT_EQ(Retrato(), primeira);
}

INSTANTIATE_TEST_SUITE_P(
    HistoricoCusto, Reexecucao,
    ::testing::Values(
        Caso_Reexecucao{"data_de_inclusao_com_hora",
                        [](db::Conexao& o) {
                            // The inclusion dates carry a time of day, and the second run must
                            // still recognise the rows written by the first. One product cost and
                            // one grid cost make 2 rows.
                            Insere_Custo(o, 1, 5, {{"HCL_CODIGO_ITEM", 10}, {"HCL_DT_INCLUSAO", Data(2024, 2, 1, 14, 35, 0)}});
                            Insere_Custo(o, 2, 5,
                                         {{"HCL_CODIGO_GRADEPRECO", 3}, {"HCL_DT_INCLUSAO", Data(2024, 2, 1, 9, 5, 0)}});
                        },
                        2},
        Caso_Reexecucao{"varios_do_mesmo_dia_e_de_outro_estabelecimento",
                        [](db::Conexao& o) {
                            Insere_Custo(o, 1, 5, {{"HCL_CODIGO_ITEM", 10}});
                            // At 07:00 this loses to the 11:00 of row 1, and row 3 belongs to
                            // establishment 2, so 1 row remains.
                            Insere_Custo(o, 2, 5, {{"HCL_CODIGO_ITEM", 10}, {"HCL_HR_INCLUSAO", Data(1899, 12, 30, 7, 0, 0)}});
                            Insere_Custo(o, 3, 8, {{"HCL_CODIGO_ITEM", 10}, {"HCL_CODIGO_EMPRESA", 2}});
                        },
                        1}),
    [](const ::testing::TestParamInfo<Caso_Reexecucao>& info) { return std::string(info.param.nome); });

}  // namespace
