/*
 * Covers two steps: cutting the street out of an address line, and registering a postal address,
 * which returns its key and creates the district, city, state and address rows the destination
 * lacks. The fixture's helpers register through base_ and read the stored row back with SQL, so
 * what the database holds is compared, not just the key returned. Calls within a test build on one
 * another: rows left by an earlier registration decide whether a later one creates or reuses.
 */
#include "bancos_teste.h"
#include "pessoas_dados.h"

#include "people/endereco_correio.h"
#include "util/erro.h"

#include <gmock/gmock.h>

using namespace unificacao;
using namespace unificacao::teste;
using ::testing::StartsWith;

namespace {

TEST(Extrai_Logradouro, primeira_regra_que_se_aplica) {
    struct Caso {
        QString linha, rua;
    };
    // The first mark found ends the search: a comma, then º, then the digits of the line gathered
    // into one run. Cuts at a comma or º keep the blank before them, while the digit rule and a
    // line without marks trim the ends. With º in first place there is no letter before it to
    // drop, and the street is empty.
    const Caso casos[] = {
        {"RUA DAS FLORES, 123", "RUA DAS FLORES"},
        {"RUA A , 10 Nº 5", "RUA A "},                  // the comma comes first; not trimmed
        {"AV. BRASIL Nº 500", "AV. BRASIL "},            // the N of Nº goes with it
        {"Nº 500", ""},
        {"º 500", ""},
        {"RUA DAS FLORES 123", "RUA DAS FLORES"},
        {"RUA 10", "RUA"},
        {"RUA 7 DE SETEMBRO 100", "RUA 7 DE SETEMBRO 100"},  // 7100 is not one run in the line
        {"RUA 25 DE MARCO", "RUA  DE MARCO"},            // cut where it stands, blanks kept
        {"123", ""},
        {"  PRACA SETE  ", "PRACA SETE"},
        {"", ""},
    };
    for (const auto& c : casos) EXPECT_EQ(Extrai_Logradouro(c.linha), c.rua) << c.linha.toStdString();
}

class Endereco_Correio : public FaseTeste {
protected:
    std::int32_t registra(const QString& rua, const QString& bairro, const QString& cidade, const QString& uf,
                          const QString& cep) {
        return Registra_Endereco_Correio(base_, rua, bairro, cidade, uf, cep);
    }
    // street|district|city|state|CEP of a postal address
    QString endereco(std::int32_t chave) {
        // The inner joins give no row when the district or city key leads nowhere, so a matching
        // text also proves both keys. A null in one of the columns would make the whole text null.
        return destino(QStringLiteral("SELECT ECO_ENDERECO || '|' || BAI_NOME || '|' || CID_NOME || '|' || "
                                      "ECO_CODIGO_UF || '|' || ECO_CEP FROM SCA_ENDERECOCORREIO "
                                      "JOIN SCA_BAIRRO ON BAI_PK_BAIRRO = ECO_CODIGO_BAIRRO "
                                      "JOIN SCA_CIDADE ON CID_PK_CIDADE = ECO_CODIGO_CIDADE "
                                      "WHERE ECO_PK_ENDERECOCORREIO = %1")
                           .arg(chave));
    }
};

TEST_F(Endereco_Correio, sem_uf_bairro_e_cidade_vale_mg_e_ponto_criados_uma_vez) {
    const auto primeiro = registra("rua das flores, 10", "", "  ", "", "30.130-100");
    EXPECT_EQ(endereco(primeiro), "RUA DAS FLORES|.|.|MG|30130100");
    // Description MG, rate code 3 and inclusion user 0, run together.
    EXPECT_EQ(destino("SELECT UFE_DESCRICAO || UFE_CODIGO_ALIQUOTAICMS_INTERNA || UFE_CODIGO_USUARIO_INC FROM "
                      "SCA_UNIDADEFEDERATIVA"),
              "MG30");
    // Country 1, address type 1, inclusion user 0, and a dash because the sub-district stays null.
    EXPECT_EQ(destino("SELECT ECO_CODIGO_PAIS || ECO_CODIGO_TIPO_ENDERECO || ECO_CODIGO_USUARIO_INC || "
                      "COALESCE(ECO_SUBBAIRRO, '-') FROM SCA_ENDERECOCORREIO"),
              "110-");
    EXPECT_EQ(destino("SELECT BAI_CODIGO_TIPO_BAIRRO || BAI_CODIGO_USUARIO_INC FROM SCA_BAIRRO"), "10");

    // Extrai_Logradouro leaves a blank after BRASIL here; it must be gone from the stored street.
    const auto segundo = registra("AV. BRASIL Nº 500", "", "", "", "");
    EXPECT_EQ(endereco(segundo), "AV. BRASIL|.|.|MG|00000000");
    // A line of digits only leaves no street, so the street falls back to the dot as well.
    const auto terceiro = registra("123", "", "", " ", "");
    EXPECT_EQ(endereco(terceiro), ".|.|.|MG|00000000");
    // One district, one city and one state serve all three addresses, hence 1, 1, 1 and 3.
    EXPECT_EQ(destino("SELECT (SELECT COUNT(*) FROM SCA_BAIRRO) || (SELECT COUNT(*) FROM SCA_CIDADE) || "
                      "(SELECT COUNT(*) FROM SCA_UNIDADEFEDERATIVA) || (SELECT COUNT(*) FROM SCA_ENDERECOCORREIO) "
                      "FROM RDB$DATABASE"),
              "1113");
}

TEST_F(Endereco_Correio, cep_com_oito_digitos_ou_zeros) {
    struct Caso {
        QString cep, gravado;
    };
    // Digits are gathered from anywhere in the text and the first eight are kept: 301301009 loses
    // its last 9. With fewer than eight nothing is padded; the seven of 3013010 give eight zeros.
    const Caso casos[] = {{"30.130-100", "30130100"}, {"3013010", "00000000"}, {"", "00000000"},
                          {"301301009", "30130100"}, {"CEP 3013-0100 X", "30130100"}, {"abc", "00000000"}};
    // Street, district and city are the same in each case, so the second would get the first row
    // back, holding 30130100, if the CEP were not part of what identifies an address.
    for (const auto& c : casos)
        EXPECT_EQ(destino(QStringLiteral("SELECT ECO_CEP FROM SCA_ENDERECOCORREIO WHERE ECO_PK_ENDERECOCORREIO = %1")
                              .arg(registra("RUA A", "B", "C", "MG", c.cep))),
                  c.gravado)
            << c.cep.toStdString();
}

TEST_F(Endereco_Correio, maiusculas_so_de_a_a_z_e_apostrofo_vira_branco) {
    // The ã of são stays small because only a to z are raised. In the second call the small á of
    // água stays small too, yet it must match the stored Á, so the search ignores letter case
    // beyond a to z.
    const auto chave = registra(" rua d'ajuda, 5 ", " são joão ", "Olho d'Água", "go", "");
    EXPECT_EQ(endereco(chave), "RUA D AJUDA|SãO JOãO|OLHO D ÁGUA|go|00000000");
    // searched the same way: the same address is found again, whatever the letter case
    EXPECT_EQ(registra("RUA D'AJUDA", "SãO JOãO", "olho d'água", "GO", ""), chave);
    EXPECT_EQ(destino("SELECT COUNT(*) FROM SCA_UNIDADEFEDERATIVA"), "1");
}

TEST_F(Endereco_Correio, o_que_reconhece_um_endereco_postal) {
    // The key is set by hand so that reuse can be seen: the address must point to district 50, not
    // to a newly generated key.
    Insere_Bairro(*destino_, 50, "CENTRO");
    Insere_Uf(*destino_, "sp");
    const auto base = registra("RUA A, 10", "Centro", "CAMPINAS", "SP", "13000000");
    EXPECT_EQ(endereco(base), "RUA A|CENTRO|CAMPINAS|sp|13000000");  // district and state as the destination has them
    EXPECT_EQ(destino(QStringLiteral("SELECT ECO_CODIGO_BAIRRO FROM SCA_ENDERECOCORREIO WHERE ECO_PK_ENDERECOCORREIO = %1")
                          .arg(base)),
              "50");
    EXPECT_EQ(registra("RUA A, 999", "CENTRO", "CAMPINAS", "SP", "13000-000"), base);  // house number is not part of it
    EXPECT_EQ(registra("RUA A", "CENTRO", "CAMPINAS", "MG", "13000000"), base);        // nor is the state
    EXPECT_NE(registra("RUA A", "CAMBUI", "CAMPINAS", "SP", "13000000"), base);        // another district
    EXPECT_NE(registra("RUA A", "CENTRO", "VALINHOS", "SP", "13000000"), base);        // another city
    EXPECT_EQ(destino("SELECT COUNT(*) FROM SCA_BAIRRO"), "2");  // CENTRO serves both cities
    // Five registrations leave three rows: the first address, the one in CAMBUI and the one in
    // VALINHOS.
    EXPECT_EQ(destino("SELECT COUNT(*) FROM SCA_ENDERECOCORREIO"), "3");
}

TEST_F(Endereco_Correio, falha_ao_criar_cancela_o_registro_e_diz_onde) {
    // With one district, city and state present, each case below names a single thing that still
    // has to be created.
    Insere_Bairro(*destino_, 100, "CENTRO");
    Insere_Cidade(*destino_, 100, "BH");
    Insere_Uf(*destino_, "MG");
    // Without its generator a new district, city or address gets no key and the insert fails. No
    // state generator is dropped; that case fails through the three-letter code MGX.
    executa(*destino_, "DROP GENERATOR GEN_BAI_PK_BAIRRO; DROP GENERATOR GEN_CID_PK_CIDADE; "
                       "DROP GENERATOR GEN_ECO_PK_ENDERECOCORREIO");
    struct Caso {
        QString bairro, cidade, uf, prefixo;
    };
    const Caso casos[] = {
        {"SAVASSI", "BH", "MG", "Falha ao Registrar Bairro - "},
        {"CENTRO", "CONTAGEM", "MG", "Falha ao Registrar Cidade - "},
        {"CENTRO", "BH", "MGX", "Falha ao Registrar UF no Endereço - "},
        {"CENTRO", "BH", "MG", "Falha ao Registrar Endereço. "},
    };
    for (const auto& c : casos) {
        const QString erro = Erro_De([&] { registra("RUA A", c.bairro, c.cidade, c.uf, ""); });
        EXPECT_THAT(erro.toStdString(), StartsWith(c.prefixo.toStdString()));
        EXPECT_GT(erro.size(), c.prefixo.size()) << "the message of the failure follows the prefix";
    }
    // A row left behind by a failed insert would raise these counts: one prepared row in each of
    // the first three tables, none among the addresses.
    for (auto* tbl : {&base_.TBL_BAIRRO, &base_.TBL_CIDADE, &base_.TBL_UF, &base_.TBL_ENDERECOCORREIO})
        EXPECT_EQ(tbl->quantidade(), tbl == &base_.TBL_ENDERECOCORREIO ? 0 : 1) << tbl->nome().toStdString();

    // with the generators back, the abandoned rows never reach the database
    executa(*destino_, "CREATE GENERATOR GEN_BAI_PK_BAIRRO; CREATE GENERATOR GEN_CID_PK_CIDADE; "
                       "CREATE GENERATOR GEN_ECO_PK_ENDERECOCORREIO");
    EXPECT_EQ(endereco(registra("RUA A", "SAVASSI", "BH", "MG", "")), "RUA A|SAVASSI|BH|MG|00000000");
    // Two districts (CENTRO and SAVASSI), one city, one state and one address; CONTAGEM and MGX
    // from the failed cases must not appear.
    EXPECT_EQ(destino("SELECT (SELECT COUNT(*) FROM SCA_BAIRRO) || (SELECT COUNT(*) FROM SCA_CIDADE) || "
                      "(SELECT COUNT(*) FROM SCA_UNIDADEFEDERATIVA) || (SELECT COUNT(*) FROM SCA_ENDERECOCORREIO) "
                      "FROM RDB$DATABASE"),
              "2111");
}

}  // namespace
