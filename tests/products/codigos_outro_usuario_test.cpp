// A shop keeps using the destination during a merge: its tills number their new products "highest
// code + 1" and commit at once, while the merge's new products wait for the merge's next commit.
// Whatever code a till gives meanwhile, no two products of the company end up sharing a code.
#include "bancos_teste.h"
#include "produtos_dados.h"

#include "products/produtos.h"
#include "run/unificacao.h"

#include <gmock/gmock.h>

using namespace unificacao;
using namespace unificacao::teste;
namespace dp = unificacao::teste::dados_produto;

namespace {

// What the shop does when the merge shows "Produto: <em>": it writes a product of its own (key
// `chave`) with the code the merge has just given its product `de` (uncommitted, so the shop's
// own reading could not see it), or with `codigo`, and commits.
struct Acao_Loja {
    const char* em;
    const char* de;
    const char* codigo;
    int chave;
};

struct Caso_Codigos {
    const char* nome;
    bool segue_sequencia;
    int confirmar_a_cada;  // the merge commits every so many products
    // origin products "P1", "P2"... with these codes, merged in this order
    std::vector<const char*> origem;
    // products that are assets; products whose per-establishment row the destination refuses
    std::vector<const char*> imobilizados, recusados;
    std::vector<Acao_Loja> loja;
    const char* esperado;  // the company's products in key order: the shop's (500...), then the merge's
    std::vector<const char*> log;
};
void PrintTo(const Caso_Codigos& caso, std::ostream* os) { *os << caso.nome; }

class Codigos_Outro_Usuario : public FaseTeste {
protected:
    void SetUp() override {
        FaseTeste::SetUp();
        dp::Insere_Catalogo(*origem_);
        executa(*destino_, "SET GENERATOR GEN_ITE_PK_ITEM TO 1000;"
                           "ALTER TABLE SCA_ITEMEMPRESA ADD CONSTRAINT CK_ITEMEMPRESA_RECUSADO CHECK "
                           "(IEM_POSSE IS DISTINCT FROM 'R')");
        dp::Insere_Item(*destino_, 1, "0000000100", "EXISTENTE");
    }

    void semeia(const Caso_Codigos& caso) {
        auto contem = [](const std::vector<const char*>& lista, const QString& p) {
            return std::find(lista.begin(), lista.end(), p) != lista.end();
        };
        for (int i = 1; i <= static_cast<int>(caso.origem.size()); ++i) {
            const QString descricao = QStringLiteral("P%1").arg(i);
            Colunas item, item_empresa;
            if (contem(caso.imobilizados, descricao)) item.push_back({"ITE_IMOBILIZADO", "S"});
            // refused once its master record, and its code, are written
            if (contem(caso.recusados, descricao)) item_empresa.push_back({"IEM_POSSE", "R"});
            dp::Insere_Produto(*origem_, i, caso.origem[static_cast<size_t>(i - 1)], descricao, item, item_empresa);
        }
    }

    // The shop's actions run at the merge's status lines.
    void loja_age(const std::vector<Acao_Loja>& acoes) {
        operador_.ao_processar = [this, acoes] {
            for (const Acao_Loja& acao : acoes) {
                if (operador_.status.last() != QStringLiteral("Produto: ") + acao.em) continue;
                if (numero(*destino_, QStringLiteral("SELECT COUNT(*) FROM SCA_ITEM WHERE ITE_PK_ITEM = %1")
                                          .arg(acao.chave)) > 0)
                    continue;
                const QString codigo =
                    acao.de ? texto(base_.DB_DESTINO, QStringLiteral("SELECT ITE_CODIGO_ALTERNATIVO FROM SCA_ITEM "
                                                                     "WHERE ITE_DESCRICAO = '%1'")
                                                          .arg(acao.de))
                            : QString::fromUtf8(acao.codigo);
                ASSERT_FALSE(codigo.isEmpty());
                dp::Insere_Item(*destino_, acao.chave, codigo, QStringLiteral("LOJA %1").arg(acao.chave));
            }
        };
    }

    QString produtos() {
        return texto(*destino_, "SELECT LIST(ITE_CODIGO_ALTERNATIVO || ':' || ITE_DESCRICAO, ' ') FROM "
                                "(SELECT * FROM SCA_ITEM ORDER BY ITE_PK_ITEM)");
    }
    qint64 codigos_repetidos() {
        return numero(*destino_, "SELECT COUNT(*) FROM (SELECT ITE_CODIGO_ALTERNATIVO FROM SCA_ITEM "
                                 "GROUP BY ITE_CODIGO_ALTERNATIVO HAVING COUNT(*) > 1)");
    }
    // The log lines about codes another user gave.
    std::vector<std::string> log_codigos() const {
        std::vector<std::string> linhas;
        for (const QString& l : operador_.log)
            if (l.contains(QStringLiteral("outro usuário"))) linhas.push_back(l.toStdString());
        return linhas;
    }
};

class Codigos_Da_Loja : public Codigos_Outro_Usuario, public ::testing::WithParamInterface<Caso_Codigos> {};

TEST_P(Codigos_Da_Loja, nenhum_codigo_em_dois_produtos_e_a_segunda_execucao_nada_acrescenta) {
    const Caso_Codigos& caso = GetParam();
    semeia(caso);
    operador_.opcoes.segue_sequencia = caso.segue_sequencia;
    base_.Confirmar_A_Cada = caso.confirmar_a_cada;
    loja_age(caso.loja);

    Inclui_Produtos(base_);
    base_.DB_DESTINO.commit_retaining();

    EXPECT_EQ(produtos().toStdString(), caso.esperado);
    std::vector<std::string> log(caso.log.begin(), caso.log.end());
    EXPECT_EQ(log_codigos(), log);
    // the staging set shows what the destination holds
    for (base_.CDS_ITEM.primeiro(); !base_.CDS_ITEM.fim(); base_.CDS_ITEM.proximo())
        EXPECT_EQ(base_.CDS_ITEM.campo("ITE_CODIGO_ALTERNATIVO").texto(),
                  texto(*destino_, QStringLiteral("SELECT ITE_CODIGO_ALTERNATIVO FROM SCA_ITEM WHERE ITE_PK_ITEM = %1")
                                       .arg(base_.CDS_ITEM.campo("ITE_PK_ITEM").inteiro())));

    operador_.ao_processar = nullptr;
    operador_.log.clear();
    Inclui_Produtos(base_);
    base_.DB_DESTINO.commit_retaining();
    EXPECT_EQ(produtos().toStdString(), caso.esperado);
    EXPECT_TRUE(log_codigos().empty());
}

const char* const kTomado102 =
    "Produto P2: o código 0000000102 foi dado por outro usuário ao produto LOJA 500 (ITE_PK_ITEM 500) durante a "
    "unificação; o produto recebeu o código 0000000105";

INSTANTIATE_TEST_SUITE_P(
    Produtos, Codigos_Da_Loja,
    ::testing::Values(
        Caso_Codigos{"numero_novo_tomado_antes_do_commit_da_fase",
                     true, 100, {"1", "2", "3", "4"}, {}, {}, {{"P3", "P2", nullptr, 500}},
                     "0000000100:EXISTENTE 0000000102:LOJA 500 0000000101:P1 0000000105:P2 0000000103:P3 "
                     "0000000104:P4",
                     {kTomado102}},
        // the new number is above every code the numbering has handed out, the origin's included
        Caso_Codigos{"codigo_da_origem_tomado",
                     false, 100, {"0000000100", "ABC", "0000000300", "0000000100"}, {}, {},
                     {{"P3", "P2", nullptr, 500}},
                     "0000000100:EXISTENTE ABC:LOJA 500 0000000101:P1 0000000302:P2 0000000300:P3 0000000301:P4",
                     {"Produto P2: o código ABC foi dado por outro usuário ao produto LOJA 500 (ITE_PK_ITEM 500) "
                      "durante a unificação; o produto recebeu o código 0000000302"}},
        // a commit in the middle of the loop: the products numbered after it start above the shop's
        // codes, and a code the shop took before the merge reached it is passed over
        Caso_Codigos{"commit_no_meio_do_laco",
                     true, 2, {"1", "2", "3", "4", "5"}, {}, {},
                     {{"P2", "P1", nullptr, 500}, {"P2", nullptr, "0000000104", 501}},
                     "0000000100:EXISTENTE 0000000101:LOJA 500 0000000104:LOJA 501 0000000103:P1 0000000102:P2 "
                     "0000000106:P3 0000000105:P4 0000000107:P5",
                     {"Produto P1: o código 0000000101 foi dado por outro usuário ao produto LOJA 500 (ITE_PK_ITEM "
                      "500) durante a unificação; o produto recebeu o código 0000000103",
                      "Produto P3: o código 0000000104 foi dado por outro usuário ao produto LOJA 501 (ITE_PK_ITEM "
                      "501) durante a unificação; o produto recebeu o código 0000000106"}},
        // the code given in place of a taken one is confirmed the same way before the commit
        Caso_Codigos{"codigo_dado_no_lugar_tambem_tomado",
                     true, 2, {"1", "2", "3"}, {}, {},
                     {{"P2", "P1", nullptr, 500}, {"P2", nullptr, "0000000103", 501}},
                     "0000000100:EXISTENTE 0000000101:LOJA 500 0000000103:LOJA 501 0000000104:P1 0000000102:P2 "
                     "0000000105:P3",
                     {"Produto P1: o código 0000000101 foi dado por outro usuário ao produto LOJA 500 (ITE_PK_ITEM "
                      "500) durante a unificação; o produto recebeu o código 0000000103",
                      "Produto P1: o código 0000000103 foi dado por outro usuário ao produto LOJA 501 (ITE_PK_ITEM "
                      "501) durante a unificação; o produto recebeu o código 0000000104"}},
        // a shop numbering faster than the merge's rounds of confirmation: once a code given in
        // place is taken too, the next one comes from above every code of the company
        Caso_Codigos{"loja_varios_numeros_a_frente",
                     true, 100, {"1", "2"}, {}, {},
                     {{"P2", "P1", nullptr, 500}, {"P2", nullptr, "0000000102", 501},
                      {"P2", nullptr, "0000000103", 502}, {"P2", nullptr, "0000000104", 503},
                      {"P2", nullptr, "0000000105", 504}, {"P2", nullptr, "0000000106", 505},
                      {"P2", nullptr, "0000000107", 506}, {"P2", nullptr, "0000000108", 507},
                      {"P2", nullptr, "0000000109", 508}, {"P2", nullptr, "0000000110", 509}},
                     "0000000100:EXISTENTE 0000000101:LOJA 500 0000000102:LOJA 501 0000000103:LOJA 502 "
                     "0000000104:LOJA 503 0000000105:LOJA 504 0000000106:LOJA 505 0000000107:LOJA 506 "
                     "0000000108:LOJA 507 0000000109:LOJA 508 0000000110:LOJA 509 0000000111:P1 0000000112:P2",
                     {"Produto P1: o código 0000000101 foi dado por outro usuário ao produto LOJA 500 (ITE_PK_ITEM "
                      "500) durante a unificação; o produto recebeu o código 0000000103",
                      "Produto P2: o código 0000000102 foi dado por outro usuário ao produto LOJA 501 (ITE_PK_ITEM "
                      "501) durante a unificação; o produto recebeu o código 0000000104",
                      "Produto P1: o código 0000000103 foi dado por outro usuário ao produto LOJA 502 (ITE_PK_ITEM "
                      "502) durante a unificação; o produto recebeu o código 0000000111",
                      "Produto P2: o código 0000000104 foi dado por outro usuário ao produto LOJA 503 (ITE_PK_ITEM "
                      "503) durante a unificação; o produto recebeu o código 0000000112"}},
        // a till that read its number before the merge's commit commits the same code just after it:
        // the next commit looks at the committed codes once more and renumbers the merged product
        Caso_Codigos{"codigo_tomado_logo_depois_do_commit",
                     true, 1, {"1", "2", "3"}, {}, {}, {{"P2", "P1", nullptr, 500}},
                     "0000000100:EXISTENTE 0000000101:LOJA 500 0000000103:P1 0000000102:P2 0000000104:P3",
                     {"Produto P1: o código 0000000101 foi dado por outro usuário ao produto LOJA 500 (ITE_PK_ITEM "
                      "500) durante a unificação; o produto recebeu o código 0000000103"}},
        // the code given at the second look is looked at once more too, at the commit after it
        Caso_Codigos{"codigo_dado_na_segunda_olhada_tomado_logo_depois",
                     true, 1, {"1", "2", "3", "4"}, {}, {}, {{"P2", "P1", nullptr, 500}, {"P3", "P1", nullptr, 501}},
                     "0000000100:EXISTENTE 0000000101:LOJA 500 0000000103:LOJA 501 0000000105:P1 0000000102:P2 "
                     "0000000104:P3 0000000106:P4",
                     {"Produto P1: o código 0000000101 foi dado por outro usuário ao produto LOJA 500 (ITE_PK_ITEM "
                      "500) durante a unificação; o produto recebeu o código 0000000103",
                      "Produto P1: o código 0000000103 foi dado por outro usuário ao produto LOJA 501 (ITE_PK_ITEM "
                      "501) durante a unificação; o produto recebeu o código 0000000105"}},
        // the product refused gave its code back: the next product has it, and is the one renumbered
        Caso_Codigos{"produto_desfeito_devolve_o_codigo",
                     true, 100, {"1", "2", "3", "4"}, {}, {"P2"}, {{"P4", "P3", nullptr, 500}},
                     "0000000100:EXISTENTE 0000000102:LOJA 500 0000000101:P1 0000000104:P3 0000000103:P4",
                     {"Produto P3: o código 0000000102 foi dado por outro usuário ao produto LOJA 500 (ITE_PK_ITEM "
                      "500) durante a unificação; o produto recebeu o código 0000000104"}},
        // an asset keeps its patrimony number, the tag on the object: the other product is named
        Caso_Codigos{"bem_imobilizado_mantem_o_patrimonio",
                     true, 100, {"1", "0000000777", "3"}, {"P2"}, {}, {{"P3", "P2", nullptr, 500}},
                     "0000000100:EXISTENTE 0000000777:LOJA 500 0000000101:P1 0000000777:P2 0000000778:P3",
                     {"Bem imobilizado P2: o número de patrimônio 0000000777 foi dado por outro usuário ao produto "
                      "LOJA 500 (ITE_PK_ITEM 500) durante a unificação; o bem manteve o número, que é a sua "
                      "plaqueta: corrija o código do outro produto"}}),
    [](const ::testing::TestParamInfo<Caso_Codigos>& info) { return std::string(info.param.nome); });

// The window closed while the shop's product has the code of a product completed and not yet
// committed: the closing steps commit that product, with a code of its own.
TEST_F(Codigos_Outro_Usuario, execucao_interrompida_confirma_os_codigos_antes_do_commit_final) {
    Caso_Codigos caso{};
    caso.origem = {"1", "2", "3"};
    semeia(caso);
    Insere(*origem_, "SCA_EMPRESA", {{"EMP_CODIGO", 1}, {"EMP_NOME", "LOJA CENTRO"}});
    operador_.opcoes.segue_sequencia = true;
    operador_.opcoes.estab_destino = "2";
    operador_.opcoes.funcionarios = operador_.opcoes.clientes = operador_.opcoes.fornecedores = false;
    for (db::Conexao* c : {&base_.DB_DESTINO, &base_.DB_ORIGEM}) c->fecha();
    base_.Confirmar_A_Cada = 100;
    loja_age({{"P3", "P2", nullptr, 500}});
    const auto loja = operador_.ao_processar;
    operador_.ao_processar = [&] {
        loja();
        if (operador_.status.last() == "Produto: P3") operador_.fechamento_pedido = true;
    };

    EXPECT_EQ(Executa_Unificacao_Com_Resultado(base_, operador_), Resultado_Unificacao::Interrompida);

    EXPECT_EQ(produtos().toStdString(), "0000000100:EXISTENTE 0000000102:LOJA 500 0000000101:P1 0000000103:P2");
    EXPECT_EQ(codigos_repetidos(), 0);
    EXPECT_THAT(log_codigos(),
                ::testing::ElementsAre(::testing::StartsWith(
                    "Produto P2: o código 0000000102 foi dado por outro usuário ao produto LOJA 500")));
}

}  // namespace
