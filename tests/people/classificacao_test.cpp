#include "bancos_teste.h"
#include "pessoas_dados.h"

#include "people/classificacao.h"

#include <gmock/gmock.h>

using namespace unificacao;
using namespace unificacao::teste;

namespace {

class Classificacao : public FaseTeste {
protected:
    // What the destination holds, once the run's writes are committed.
};

TEST_F(Classificacao, categoria_achada_sem_caixa_e_criada_como_lida_com_chave_max_mais_um) {
    EXPECT_EQ(Localiza_Categoria_Cliente(base_, "Varejo"), 1);  // an empty table starts at 1
    EXPECT_EQ(Localiza_Categoria_Cliente(base_, "VAREJO"), 1);
    EXPECT_EQ(Localiza_Categoria_Cliente(base_, "Varejo "), 2);  // as read: a trailing blank is another description
    EXPECT_EQ(destino("SELECT LIST(CCL_DESCRICAO || '|', '') FROM SCA_CATEGORIACLIENTE"), "Varejo|Varejo |");

    EXPECT_EQ(destino("SELECT CCL_CODIGO_USUARIO_INC || CCL_ISENTO_PISCOFINS || CCL_QTDE_PERMITIDO || ' ' || "
                      "CAST(CCL_DT_INCLUSAO AS TIME) || ' ' || CAST(CCL_HR_INCLUSAO AS DATE) FROM SCA_CATEGORIACLIENTE "
                      "WHERE CCL_PK_CATEGORIACLIENTE = 1"),
              "0N0 00:00:00.0000 1899-12-30");
    EXPECT_EQ(destino("SELECT COUNT(*) FROM SCA_CATEGORIACLIENTE WHERE CAST(CCL_DT_INCLUSAO AS DATE) = CURRENT_DATE"), "2");

    Insere(*destino_, "SCA_CATEGORIACLIENTE",
           {{"CCL_PK_CATEGORIACLIENTE", 4000}, {"CCL_DESCRICAO", "ATACADO"}, {"CCL_CODIGO_USUARIO_INC", 0},
            {"CCL_DT_INCLUSAO", Data(2020, 1, 1)}, {"CCL_HR_INCLUSAO", Data(1899, 12, 30)}});
    EXPECT_EQ(Localiza_Categoria_Cliente(base_, "Revenda"), 4001);  // however large the highest key
}

TEST_F(Classificacao, tipos_de_cliente_e_de_fornecedor_ficam_apartados) {
    Insere(*destino_, "SCA_TIPO", {{"TIP_PK_TIPO", 1}, {"TIP_TIPO", "FOR"}, {"TIP_DESCRICAO", "DISTRIBUIDOR"}});
    Insere(*destino_, "SCA_TIPO", {{"TIP_PK_TIPO", 2}, {"TIP_TIPO", "CLI"}, {"TIP_DESCRICAO", "Consumidor"}});
    struct Caso {
        Tipo_Cadastro tipo;
        QString descricao;
        int chave;
    };
    const Caso casos[] = {
        {Tipo_Cadastro::Cliente, "DISTRIBUIDOR", 3},      // a supplier type is never a client type
        {Tipo_Cadastro::Cliente, "CONSUMIDOR", 2},        // in memory, letter case aside
        {Tipo_Cadastro::Cliente, "Consumidor ", 4},       // as read, trailing blank included
        {Tipo_Cadastro::Fornecedor, "  DISTRIBUIDOR ", 1},  // trimmed, the database's equality
        {Tipo_Cadastro::Fornecedor, "Consumidor", 5},     // a client type is never a supplier type
        {Tipo_Cadastro::Fornecedor, "distribuidor", 6},   // the database's equality counts letter case
        {Tipo_Cadastro::Fornecedor, " distribuidor", 6},
    };
    for (const auto& c : casos) EXPECT_EQ(Localiza_Tipo(base_, c.tipo, c.descricao), c.chave) << c.descricao.toStdString();
    EXPECT_EQ(destino("SELECT LIST(TIP_PK_TIPO || TIP_TIPO || '[' || TIP_DESCRICAO || ']', ' ') FROM "
                      "(SELECT * FROM SCA_TIPO ORDER BY TIP_PK_TIPO)"),
              "1FOR[DISTRIBUIDOR] 2CLI[Consumidor] 3CLI[DISTRIBUIDOR] 4CLI[Consumidor ] 5FOR[Consumidor] "
              "6FOR[distribuidor]");
    // the supplier lookup leaves its restriction in force
    EXPECT_EQ(base_.TBL_TIPO.restricao(), "TIP_TIPO = 'FOR' AND TIP_DESCRICAO = 'distribuidor'");
    // a client type is searched over the whole table again, letter case aside
    EXPECT_EQ(Localiza_Tipo(base_, Tipo_Cadastro::Cliente, "distribuidor"), 3);
}

TEST_F(Classificacao, tipo_tributario_achado_sem_caixa_e_criado_pelo_gerador) {
    Insere(*destino_, "SCA_TIPOTRIBUTARIO", {{"TTR_PK_TIPO", 7}, {"TTR_DESCRICAO", "Simples Nacional"}});
    executa(*destino_, "SET GENERATOR GEN_TTR_PK_TIPOTRIBUTARIO TO 20");
    EXPECT_EQ(Localiza_Tipo_Tributario(base_, "SIMPLES NACIONAL"), 7);
    EXPECT_EQ(Localiza_Tipo_Tributario(base_, "Lucro Real"), 21);
    EXPECT_EQ(Localiza_Tipo_Tributario(base_, "lucro real"), 21);
    EXPECT_EQ(destino("SELECT TTR_DESCRICAO || COALESCE(TTR_NFS_TIPOTRIBUT_TRIBUTACAO, '-') FROM SCA_TIPOTRIBUTARIO "
                      "WHERE TTR_PK_TIPO = 21"),
              "Lucro Real-");
}

TEST_F(Classificacao, regiao_pela_igualdade_do_banco_com_a_descricao_aparada) {
    Insere(*destino_, "SCA_REGIAO",
           {{"REG_PK_REGIAO", 3}, {"REG_DESCRICAO", "Norte"}, {"REG_CODIGO_USUARIO_INC", 9},
            {"REG_DT_INCLUSAO", Data(2020, 1, 1)}, {"REG_HR_INCLUSAO", Data(1899, 12, 30)}});
    executa(*destino_, "SET GENERATOR GEN_REG_PK_REGIAO TO 10");
    EXPECT_EQ(Localiza_Regiao(base_, "  Norte "), 3);
    EXPECT_EQ(Localiza_Regiao(base_, "NORTE"), 11);  // letter case counts in the database
    EXPECT_EQ(Localiza_Regiao(base_, " Vale D'Oeste "), 12);
    EXPECT_EQ(Localiza_Regiao(base_, "Vale D'Oeste"), 12);
    EXPECT_EQ(destino("SELECT LIST(REG_PK_REGIAO || '[' || REG_DESCRICAO || ']' || REG_CODIGO_USUARIO_INC, ' ') FROM "
                      "(SELECT * FROM SCA_REGIAO ORDER BY REG_PK_REGIAO)"),
              "3[Norte]9 11[NORTE]0 12[Vale D'Oeste]0");
    // restricted to the last condition until the next lookup
    EXPECT_EQ(base_.TBL_REGIAO.quantidade(), 1);
    EXPECT_EQ(base_.TBL_REGIAO.restricao(), "REG_DESCRICAO = 'Vale D''Oeste'");
}

TEST_F(Classificacao, vendedor_sem_funcionario_de_mesmo_apelido_fica_sem_codigo) {
    Insere_Funcionario(*destino_, 5, "ZE");
    Insere_Funcionario(*destino_, 8, "Lia");
    EXPECT_EQ(Localiza_Vendedor(base_, "ze"), std::optional<std::int32_t>(5));
    EXPECT_EQ(Localiza_Vendedor(base_, "MARIA"), std::nullopt);  // not the employee the table stands on
    EXPECT_EQ(Localiza_Vendedor(base_, "LIA"), std::optional<std::int32_t>(8));
    EXPECT_EQ(destino("SELECT COUNT(*) FROM SCA_FUNCIONARIO"), "2");
}

}  // namespace
