/*
 * Verifies that a client refused halfway is undone as a whole while the client finished before it
 * stays, and that a later run completes the work. A trigger in the destination refuses one
 * address, the whole merge is started through Executa_Unificacao with the client phase on, and one
 * summary string describes what the destination holds. The same databases serve both runs, so the
 * second starts from what the first left.
 */
#include "bancos_teste.h"
#include "pessoas_dados.h"

#include "run/unificacao.h"

#include <gmock/gmock.h>

using namespace unificacao;
using namespace unificacao::teste;
using ::testing::HasSubstr;

namespace {

// A client is one unit with its addresses, contacts, company link and every lookup or postal
// registry row created for it: a refusal in the middle leaves nothing of it behind.
class Unidade_Registro : public FaseTeste {
protected:
    void SetUp() override {
        FaseTeste::SetUp();
        Insere(*origem_, "SCA_EMPRESA", {{"EMP_CODIGO", 1}, {"EMP_NOME", "LOJA"}});
        for (auto [chave, descricao] : {std::pair{1, "VAREJO"}, std::pair{2, "ATACADO"}})
            Insere(*origem_, "SCA_CATEGORIACLIENTE",
                   {{"CCL_PK_CATEGORIACLIENTE", chave}, {"CCL_DESCRICAO", descricao}, {"CCL_CODIGO_USUARIO_INC", 0},
                    {"CCL_DT_INCLUSAO", Data(2020, 1, 1)}, {"CCL_HR_INCLUSAO", Data(1899, 12, 30)}});
        Insere(*origem_, "SCA_TIPO", {{"TIP_PK_TIPO", 1}, {"TIP_TIPO", "CLI"}, {"TIP_DESCRICAO", "PESSOA FISICA"}});
        // The contact type is on both sides, so the merge can find it there; the categories,
        // districts, cities and postal addresses exist in the origin alone and have to be created.
        for (db::Conexao* c : {origem_.get(), destino_.get()}) Insere_Tipo_Contato(*c, 1, "TEL", "TELEFONE");
        Insere_Bairro(*origem_, 1, "CENTRO");
        Insere_Bairro(*origem_, 2, "SAVASSI");
        Insere_Cidade(*origem_, 1, "BH");
        Insere_Cidade(*origem_, 2, "CONTAGEM");
        Insere_Endereco_Correio(*origem_, 1, "RUA A, 10", 1, 1, "MG", "30000000");
        Insere_Endereco_Correio(*origem_, 2, "RUA B, 20", 2, 2, "MG", "32000000");

        Insere_Cliente(*origem_, 1, "ALICE");
        Insere_Endereco_Cliente(*origem_, 1, 1, 1, "COB", "10");
        // BRUNA brings a category, a district and a city the destination lacks
        Insere_Cliente(*origem_, 2, "BRUNA", {{"CLI_CODIGO_CATEGORIA", 2}});
        Insere_Endereco_Cliente(*origem_, 2, 2, 2, "COB", "20");
        // Number 99 is the one the trigger refuses. The address points to postal row 1, ALICE's,
        // so it brings no new postal row of its own.
        Insere_Endereco_Cliente(*origem_, 3, 2, 1, "ENT", "99");
        Insere_Contato_Cliente(*origem_, 1, 2, 1, "3333-0000");
        // The client phase is switched on after sem_fases, so this assignment has the last word on
        // that option.
        operador_.sem_fases();
        operador_.opcoes.clientes = true;

        // The exception is created and committed first because the trigger body refers to it by
        // name.
        destino_->executa("CREATE EXCEPTION ENDERECO_RECUSADO 'endereço recusado'", {});
        destino_->commit_retaining();
        // Refusing by house number lets the addresses 10 and 20 through, so the failure strikes
        // one chosen row and not the table.
        destino_->executa("CREATE TRIGGER RECUSA_ENDERECO FOR SCA_ENDERECOCLIENTE BEFORE INSERT AS BEGIN "
                          "IF (NEW.ECL_NUMERO = '99') THEN EXCEPTION ENDERECO_RECUSADO; END",
                          {});
        destino_->commit_retaining();
    }

    QString conteudo() {
        // RDB$DATABASE has exactly one row, which makes the subqueries come back as a single line.
        // Without any client LIST would be NULL and so would the whole text; a client whose
        // category is missing would drop out of the join.
        return destino("SELECT (SELECT LIST(CLI_CODIGO || ':' || CLI_NOME || ':' || CCL_DESCRICAO, ' ') FROM "
                       "(SELECT * FROM SCA_CLIENTE JOIN SCA_CATEGORIACLIENTE ON CLI_CODIGO_CATEGORIA = "
                       "CCL_PK_CATEGORIACLIENTE ORDER BY CLI_CODIGO)) || ' | ' || "
                       "(SELECT COUNT(*) FROM SCA_CATEGORIACLIENTE) || ' categorias, ' || "
                       "(SELECT COUNT(*) FROM SCA_BAIRRO) || ' bairros, ' || "
                       "(SELECT COUNT(*) FROM SCA_CIDADE) || ' cidades, ' || "
                       "(SELECT COUNT(*) FROM SCA_ENDERECOCORREIO) || ' endereços postais, ' || "
                       "(SELECT COUNT(*) FROM SCA_ENDERECOCLIENTE) || ' endereços, ' || "
                       "(SELECT COUNT(*) FROM SCA_CONTATOCLIENTE) || ' contatos, ' || "
                       "(SELECT COUNT(*) FROM SCA_CLIENTEEMPRESAMASTER) || ' vínculos' FROM RDB$DATABASE");
    }
};

TEST_F(Unidade_Registro, recusa_no_meio_do_cliente_nao_deixa_nada_dele_e_a_nova_execucao_o_inclui_inteiro) {
    EXPECT_FALSE(Executa_Unificacao(base_, operador_));
    ASSERT_EQ(operador_.erros.size(), 1);
    EXPECT_THAT(operador_.erros[0].toStdString(), HasSubstr("endereço recusado"));
    // Everything counted here is ALICE's. ATACADO, SAVASSI, CONTAGEM, RUA B, the address with
    // number 20, the contact and the company link belong to BRUNA and are gone with her.
    EXPECT_EQ(conteudo(), "1:ALICE:VAREJO | 1 categorias, 1 bairros, 1 cidades, 1 endereços postais, 1 endereços, "
                          "0 contatos, 1 vínculos");

    destino_->executa("DROP TRIGGER RECUSA_ENDERECO", {});
    destino_->commit_retaining();
    // ALICE is recognised and not added again. The totals are hers plus BRUNA's: 1 + 2 addresses,
    // but 2 postal addresses, because BRUNA's second one reuses RUA A.
    EXPECT_TRUE(Executa_Unificacao(base_, operador_)) << operador_.erros.join("\n").toStdString();
    EXPECT_EQ(conteudo(), "1:ALICE:VAREJO 2:BRUNA:ATACADO | 2 categorias, 2 bairros, 2 cidades, "
                          "2 endereços postais, 3 endereços, 1 contatos, 2 vínculos");
}

}  // namespace
