// A record that fails for a required column without a value is told in Portuguese first, naming
// the record, the column and the table, whether the record set's check at posting found it or the
// destination refused the NULL (a column it declares NOT NULL); the check's or the engine's text
// follows.

#include "bancos_teste.h"
#include "produtos_dados.h"

#include "run/unificacao.h"

#include <gmock/gmock.h>

using namespace unificacao;
namespace dp = unificacao::teste::dados_produto;

namespace {

struct Caso {
    const char* nome;
    bool produto;           // else a client, whose failure ends the run
    const char* destino;    // DDL run on the destination first, if any
    const char* coluna;     // of the origin record, given `valor`: no value in the destination
    db::Valor valor;
    const char* primeira;   // the failed record's first line
    const char* segunda;    // how its second line starts
};
void PrintTo(const Caso& caso, std::ostream* os) { *os << caso.nome; }

class ColunaSemValor : public teste::BancosTeste, public ::testing::WithParamInterface<Caso> {
protected:
    void SetUp() override {
        BancosTeste::SetUp();
        teste::Insere(*origem_, "SCA_EMPRESA", {{"EMP_CODIGO", 1}, {"EMP_NOME", "LOJA CENTRO"}});
        dp::Insere_Catalogo(*origem_);
        dp::Insere_Grupo(*destino_, 1, "BEBIDAS");
        executa(*destino_, "SET GENERATOR GEN_GPR_PK_GRUPOPRODUTOS TO 1;SET GENERATOR GEN_ITE_PK_ITEM TO 10");
        teste::Insere(*origem_, "SCA_CATEGORIACLIENTE",
                      {{"CCL_PK_CATEGORIACLIENTE", 1}, {"CCL_DESCRICAO", "VAREJO"}, {"CCL_CODIGO_USUARIO_INC", 0},
                       {"CCL_DT_INCLUSAO", teste::Data(2020, 1, 1)}, {"CCL_HR_INCLUSAO", teste::Data(1899, 12, 30)}});
        teste::Insere(*origem_, "SCA_TIPO", {{"TIP_PK_TIPO", 1}, {"TIP_TIPO", "CLI"}, {"TIP_DESCRICAO", "PESSOA FISICA"}});
        operador_.opcoes.caminho_origem = caminho_origem_;
        operador_.opcoes.caminho_destino = caminho_destino_;
        operador_.opcoes.estab_destino = "2";
        operador_.sem_fases();
    }
    Base_Unificacao base_;
    teste::Operador_Gravador operador_;
};

TEST_P(ColunaSemValor, primeira_linha_do_registro_diz_a_coluna_e_a_tabela) {
    const Caso& caso = GetParam();
    if (*caso.destino) executa(*destino_, caso.destino);
    if (caso.produto) {
        dp::Insere_Produto(*origem_, 1, "P1", "AGUA MINERAL", {{caso.coluna, caso.valor}});
        operador_.opcoes.produtos = true;
    } else {
        teste::Insere_Cliente(*origem_, 1, "BRUNO", {{caso.coluna, caso.valor}});
        operador_.opcoes.clientes = true;
    }

    // a failed product is left out and the run goes on; a failed client ends the run
    EXPECT_EQ(Executa_Unificacao(base_, operador_), caso.produto);
    ASSERT_EQ(base_.Falhas().size(), 1u) << operador_.erros.join('\n').toStdString();
    const QStringList linhas = base_.Falhas()[0].mensagem.split(u'\n');
    ASSERT_GE(linhas.size(), 2) << base_.Falhas()[0].mensagem.toStdString();
    EXPECT_EQ(linhas[0].toStdString(), caso.primeira);
    EXPECT_THAT(linhas[1].toStdString(), ::testing::StartsWith(caso.segunda));
    // what the operator reads: the product's lines in the log, the client's in the error box
    const QString lido = caso.produto ? operador_.log.join(u'\n') : operador_.erros.join(u'\n');
    EXPECT_THAT(lido.toStdString(), ::testing::HasSubstr(std::string(caso.primeira) + "\n" + caso.segunda));
}

INSTANTIATE_TEST_SUITE_P(
    Registros, ColunaSemValor,
    ::testing::Values(
        Caso{"produto_sem_codigo", true, "", "ITE_CODIGO_ALTERNATIVO", db::Valor(""),
             "Produto AGUA MINERAL não foi incluído: a coluna ITE_CODIGO_ALTERNATIVO de SCA_ITEM precisa de um valor "
             "e a origem não o tem",
             "Field 'ITE_CODIGO_ALTERNATIVO' must have a value"},
        Caso{"produto_sem_referencia_que_o_destino_exige", true, "ALTER TABLE SCA_ITEM ALTER ITE_REFERENCIA SET NOT NULL",
             "ITE_REFERENCIA", db::Valor(),
             "Produto AGUA MINERAL não foi incluído: a coluna ITE_REFERENCIA de SCA_ITEM precisa de um valor e a "
             "origem não o tem",
             "validation error for column"},
        Caso{"cliente_sem_categoria", false, "", "CLI_CODIGO_CATEGORIA", db::Valor(0),
             "Cliente BRUNO não foi incluído: a coluna CLI_CODIGO_CATEGORIA de SCA_CLIENTE precisa de um valor e a "
             "origem não o tem",
             "Field 'CLI_CODIGO_CATEGORIA' must have a value"},
        Caso{"cliente_sem_apelido_que_o_destino_exige", false, "ALTER TABLE SCA_CLIENTE ALTER CLI_APELIDO SET NOT NULL",
             "CLI_APELIDO", db::Valor(),
             "Cliente BRUNO não foi incluído: a coluna CLI_APELIDO de SCA_CLIENTE precisa de um valor e a origem não "
             "o tem",
             "validation error for column"}),
    [](const ::testing::TestParamInfo<Caso>& info) { return std::string(info.param.nome); });

}  // namespace
