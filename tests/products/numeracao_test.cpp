#include "bancos_teste.h"
#include "produtos_dados.h"

#include "products/numeracao.h"

#include <gmock/gmock.h>

using namespace unificacao;
using namespace unificacao::teste;

namespace {

class Numeracao : public FaseTeste {
protected:
    // The destination catalogue of company 1 holds exactly these codes (company 2 holds "9000").
    void destino_com(const QStringList& codigos) {
        executa(*destino_, "DELETE FROM SCA_ITEM");
        int chave = 1;
        for (const QString& codigo : codigos) dados_produto::Insere_Item(*destino_, chave++, codigo, "P");
        dados_produto::Insere_Item(*destino_, chave, "9000", "OUTRA EMPRESA", {{"ITE_CODIGO_EMPRESA_MASTER", 2}});
    }
    // The code the numbering gives an origin product whose code is `origem`.
    QString codigo_para(const QString& origem, const QString& imobilizado = QStringLiteral("N")) {
        base_.CDS_ORIGEM1.abre("SELECT CAST(? AS VARCHAR(10)) AS ITE_CODIGO_ALTERNATIVO, "
                               "CAST(? AS CHAR(1)) AS ITE_IMOBILIZADO FROM RDB$DATABASE",
                               {origem, imobilizado});
        return Gera_Codigo_Produto(base_);
    }
};

TEST_F(Numeracao, codigo_da_origem_ou_o_proximo_numero_do_destino) {
    const struct Caso {
        const char* nome;
        QStringList destino;
        std::int32_t maxima;
        bool segue;
        QStringList origens;  // handed out one after the other in the same phase
        QStringList esperados;
    } casos[] = {
        {"livre, numérico ou não", {"0000000007"}, 0, false, {"123", "AB-12", "0000000008"}, {"123", "AB-12", "0000000008"}},
        {"tomado na empresa", {"0000000007", "123"}, 0, false, {"0000000007"}, {"0000000124"}},
        {"tomado só em outra empresa", {"0000000007"}, 0, false, {"9000"}, {"9000"}},
        {"igual à máxima, acima dela, com letra", {"0000000007"}, 100, false, {"100", "101", "A500"},
         {"100", "0000000008", "A500"}},
        {"além de 32 bits com máxima", {"0000000007"}, 5, false, {"9999999999"}, {"0000000008"}},
        {"além de 32 bits sem máxima", {"0000000007"}, 0, false, {"9999999999"}, {"9999999999"}},
        {"seguir a sequência do destino", {"0000000007"}, 0, true, {"555", "X"}, {"0000000008", "0000000009"}},
        {"\"99\" ao lado de códigos com zeros", {"99", "0000000100"}, 0, false, {"99"}, {"0000000101"}},
        {"\"9999999999\" do destino é passado por cima", {"9999999999", "0000000005", "ABC"}, 0, false, {"ABC"},
         {"0000000006"}},
        {"empresa sem código numérico", {"ABC", "X1"}, 0, true, {"1", "2"}, {"0000000001", "0000000002"}},
        // a code kept from the origin raises the sequence of the numbers that follow
        {"código da origem acima do maior", {"0000000007"}, 0, false, {"0000000007", "0000000050", "0000000007"},
         {"0000000008", "0000000050", "0000000051"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        destino_com(caso.destino);
        operador_.opcoes.segue_sequencia = caso.segue;
        Reinicia_Numeracao_Produto(base_, caso.maxima);
        QStringList obtidos;
        for (const QString& origem : caso.origens) obtidos << codigo_para(origem);
        EXPECT_EQ(obtidos, caso.esperados);
    }
}

TEST_F(Numeracao, le_o_destino_uma_vez_por_fase_e_devolve_o_codigo_de_um_produto_desfeito) {
    destino_com({"0000000041"});
    operador_.opcoes.segue_sequencia = true;
    Reinicia_Numeracao_Produto(base_);
    EXPECT_EQ(codigo_para("1"), "0000000042");

    // codes written meanwhile by someone else are not read again in the same phase
    dados_produto::Insere_Item(*destino_, 90, "0000000090", "OUTRO");
    const Estado_Numeracao antes = Estado_Numeracao_Produto(base_);
    EXPECT_EQ(codigo_para("1"), "0000000043");
    Restaura_Numeracao_Produto(base_, antes);
    EXPECT_EQ(codigo_para("1"), "0000000043");

    Reinicia_Numeracao_Produto(base_);  // the next phase reads them
    EXPECT_EQ(codigo_para("1"), "0000000091");

    // a product that read the codes and then failed gives its number back but keeps the reading
    Reinicia_Numeracao_Produto(base_);
    const Estado_Numeracao sem_leitura = Estado_Numeracao_Produto(base_);
    EXPECT_EQ(codigo_para("1"), "0000000091");
    dados_produto::Insere_Item(*destino_, 95, "0000000095", "AINDA OUTRO");
    Restaura_Numeracao_Produto(base_, sem_leitura);
    EXPECT_TRUE(Estado_Numeracao_Produto(base_).codigos_lidos);
    EXPECT_EQ(codigo_para("1"), "0000000091");
}

TEST_F(Numeracao, sem_numero_livre_em_32_bits_o_produto_falha_com_mensagem) {
    destino_com({"2147483647"});
    operador_.opcoes.segue_sequencia = true;
    Reinicia_Numeracao_Produto(base_);
    EXPECT_EQ(Erro_De([&] { codigo_para("1"); }),
              "A numeração dos produtos da empresa 1 chegou a 2147483647: não há código novo para o produto");
}

// An asset's code is its patrimony number whatever the options; a new number passes over the
// patrimony numbers of the origin establishment's assets, which come with them later in the loop.
TEST_F(Numeracao, bem_fica_com_o_patrimonio_e_numero_novo_nao_toma_patrimonio_da_origem) {
    dados_produto::Insere_Catalogo(*origem_);
    dados_produto::Insere_Produto(*origem_, 1, "0000000008", "BEM", {{"ITE_IMOBILIZADO", "S"}});
    // found by the database as 0000000009
    dados_produto::Insere_Produto(*origem_, 2, "0000000009 ", "OUTRO BEM", {{"ITE_IMOBILIZADO", "S"}});
    dados_produto::Insere_Produto(*origem_, 3, "0000000010", "NAO IMOBILIZADO");
    dados_produto::Insere_Item(*origem_, 4, "0000000011", "BEM DE OUTRO ESTABELECIMENTO", {{"ITE_IMOBILIZADO", "S"}});
    dados_produto::Insere_Item_Empresa(*origem_, 4, 4, 2);
    const struct {
        const char* nome;
        std::int32_t maxima;
        bool segue;
    } casos[] = {{"padrão", 0, false}, {"seguir a sequência do destino", 0, true}, {"máxima abaixo do patrimônio", 5, false}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        destino_com({"0000000007"});
        operador_.opcoes.segue_sequencia = caso.segue;
        Reinicia_Numeracao_Produto(base_, caso.maxima);
        EXPECT_EQ(codigo_para("0000000007").toStdString(), "0000000010");
        EXPECT_EQ(codigo_para("0000000008", "S").toStdString(), "0000000008");
        EXPECT_EQ(codigo_para("X", "S").toStdString(), "X");
        EXPECT_EQ(codigo_para("0000000007").toStdString(), "0000000011");
    }
}

}  // namespace
