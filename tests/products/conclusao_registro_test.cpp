/*
 * Runs the product phase once over two origin products, the first with a reference of 40
 * characters, then checks the log line, the destination rows and the run's counters. The fixture
 * puts the catalogue rows into the origin after the base SetUp.
 */
#include "bancos_teste.h"
#include "produtos_dados.h"

#include "products/produtos.h"

#include <gmock/gmock.h>

using namespace unificacao;
using namespace unificacao::teste;
namespace dp = unificacao::teste::dados_produto;
using ::testing::HasSubstr;

namespace {

class Conclusao_Registro : public FaseTeste {
protected:
    void SetUp() override {
        FaseTeste::SetUp();
        dp::Insere_Catalogo(*origem_);
    }
};

// A text longer than the destination's column fails the product with a Portuguese line naming
// the column, its table and both lengths; the loop goes on with the next product.
TEST_F(Conclusao_Registro, texto_maior_que_a_coluna_do_destino_falha_o_produto_nomeando_coluna_e_tamanhos) {
    // The origin column has to hold all 40 characters, so that the refusal comes from the
    // destination column and not from this setup.
    executa(*origem_, "ALTER TABLE SCA_ITEM ALTER ITE_REFERENCIA TYPE VARCHAR(60)");
    const QString longa = QString(40, u'R');
    dp::Insere_Produto(*origem_, 1, "1", "A LONGA", {{"ITE_REFERENCIA", longa}});
    dp::Insere_Produto(*origem_, 2, "2", "B CURTA", {{"ITE_REFERENCIA", "R1"}});

    Inclui_Produtos(base_);

    // The length is read from Firebird's system tables, so the expected message follows the
    // destination's schema. The case needs it to be below 40.
    const int tamanho = static_cast<int>(numero(*destino_,
                                                "SELECT RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN "
                                                "RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE "
                                                "RF.RDB$RELATION_NAME = 'SCA_ITEM' AND RF.RDB$FIELD_NAME = 'ITE_REFERENCIA'"));
    // Stops the test here when the log is empty, before log[0] is read.
    ASSERT_EQ(operador_.log.size(), 1);
    EXPECT_EQ(operador_.log[0].toStdString(),
              QStringLiteral("Falha ao incluir produto 1-A LONGA\r\nO texto \"%1\" não cabe na coluna ITE_REFERENCIA da "
                             "tabela SCA_ITEM do banco de destino: tem 40 caracteres e a coluna comporta %2. Aumente a "
                             "coluna no destino ou encurte o texto na origem.")
                  .arg(longa)
                  .arg(tamanho)
                  .toStdString());
    EXPECT_EQ(destino("SELECT LIST(ITE_DESCRICAO) FROM SCA_ITEM"), "B CURTA");
    EXPECT_EQ(base_.contexto.Produtos, 1);
    EXPECT_EQ(base_.contexto.Falhas, 1);
}

}  // namespace
