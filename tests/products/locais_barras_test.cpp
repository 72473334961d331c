/*
 * Runs two product steps against seeded origin and destination databases: one copies a product's
 * storage locations, creating those the destination lacks, and the other records its barcode. The
 * fixture seeds both databases, and each test puts the current product into base_.Produto before
 * it calls a step. The location step also writes back into that state, leaving the keys of the
 * last location it handled. Results are read back from the destination as one text per table, so a
 * single comparison covers rows, columns and order.
 */
#include "estab_dados.h"

#include "products/locais_barras.h"
#include "util/erro.h"

#include <gtest/gtest.h>

using namespace unificacao;
using namespace unificacao::teste;
using namespace unificacao::teste::estab;

namespace {

// Origin product 10 at locations "A1" and "b2" of origin establishment 1 (and "C3" of
// establishment 2); destination product 500 whose per-establishment row is 300. The destination
// establishment 1 has "B2"; "A1" exists only under establishment 2.
class LocaisBarras : public EstabTeste {
protected:
    void SetUp() override {
        EstabTeste::SetUp();
        // The flags mix S and N so that most swapped columns would show; the copy is later read
        // back as SNNSNSNSNSN. The alteration user 4 is there to prove that it is not carried
        // over.
        Insere_Local(*origem_, 1, 1, "A1", "DEPOSITO",
                     {{"LAR_ATIVO", "S"}, {"LAR_UTILIZACAO_INTERNA", "N"}, {"LAR_SALDO_NEGATIVO_REQUISICAO", "N"},
                      {"LAR_PERMITIDO_NFENTRADA", "S"}, {"LAR_PERMITIDO_NFEMITIDA", "N"},
                      {"LAR_PERMITIDO_REQUISICAO", "S"}, {"LAR_PERMITIDO_TRANSFERENCIA", "N"},
                      {"LAR_PERMITIDO_PRODUCAO", "S"}, {"LAR_PERMITIDO_CUPOMFISCAL", "N"},
                      {"LAR_PRODUTOS_DEFEITUOSOS", "S"}, {"LAR_ESTOQUE_DISPONIVEL_VENDA", "N"},
                      {"LAR_CODIGO_USUARIO_ALT", 4}});
        Insere_Local(*origem_, 2, 1, "b2", "LOJA");
        Insere_Local(*origem_, 3, 2, "C3", "OUTRA LOJA");
        Insere_Item_Local(*origem_, 1, 100, 1, 10, "PRATELEIRA 3");
        Insere_Item_Local(*origem_, 2, 100, 2, 10);
        Insere_Item_Local(*origem_, 3, 101, 3, 10);
        // The destination starts with two locations, so a later count of three means that exactly
        // one was created.
        Insere_Local(*destino_, 20, 1, "B2", "LOJA DO DESTINO");
        Insere_Local(*destino_, 21, 2, "A1", "DEPOSITO DA OUTRA");
        Insere_Item(*destino_, 500, "0000000500", "ARROZ");
    }

    void no_produto_500(int item_origem = 10, const QString& codigo_barras = {}) {
        no_produto(item_origem, 500, codigo_barras);
        base_.Produto.Item_Empresa_Destino = 300;
    }
    // One entry per product location, in order of location code. The internal location is
    // coalesced because a NULL in a concatenation makes the whole text NULL, and LIST skips NULLs:
    // the row would vanish from the result.
    QString itens_locais() {
        return destino("SELECT LIST(L, ';') FROM (SELECT ILE_CODIGO_ITEMEMPRESA || '|' || LAR_CODIGO || '|' || "
                       "LAR_CODIGO_EMPRESA || '|' || ILE_CODIGO_ITEM || '|' || COALESCE(ILE_LOCALIZACAO_INTERNA, '') || "
                       "'|' || ILE_CODIGO_USUARIO_INC || '|' || ILE_DT_INCLUSAO || '|' || ILE_HR_INCLUSAO AS L "
                       "FROM SCA_ITEMLOCALEMPRESA JOIN SCA_LOCALARMAZENAMENTO ON "
                       "LAR_PK_LOCALARMAZENAMENTO = ILE_CODIGO_LOCALARMAZENAMENTO ORDER BY LAR_CODIGO)");
    }
    // The three flags share one COALESCE, so a single NULL among them empties that whole section.
    // Ordering by product first puts product 500 ahead of 600.
    QString barras() {
        return destino("SELECT LIST(B, ';') FROM (SELECT CBA_CODIGO_ITEM || '|' || CBA_CODIGO || '|' || "
                       "CBA_CODIGO_EMPRESA_MASTER || '|' || COALESCE(CBA_ALTERADO || CBA_EMBALAGEM_COMERCIAL || "
                       "CBA_CODIGO_VALIDO, '') || '|' || CBA_CODIGO_USUARIO_INC || '|' || CBA_DT_INCLUSAO || '|' || "
                       "CBA_HR_INCLUSAO AS B FROM SCA_CODIGOBARRAS ORDER BY CBA_CODIGO_ITEM, CBA_CODIGO)");
    }
};

// Inclusion user, date and time as the database prints them: the date has a zero time, and the
// time of day sits on the day 1899-12-30.
const char* const kCarimbo = "7|2019-06-05 00:00:00.0000|1899-12-30 08:09:10.0000";

TEST_F(LocaisBarras, locais_do_estabelecimento_de_origem_com_o_par_do_destino_sem_diferenca_de_caixa) {
    no_produto_500();
    Inclui_Locais_Produto(base_);

    // "C3" is missing because it belongs to origin establishment 2. "B2" shows an empty internal
    // location since its origin row was inserted without one.
    EXPECT_EQ(itens_locais(), QStringLiteral("300|A1|1|500|PRATELEIRA 3|%1;300|B2|1|500||%1").arg(kCarimbo));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM SCA_LOCALARMAZENAMENTO"), 3);
    // "b2" reused the destination's "B2"; "A1" of another establishment was not reused
    EXPECT_EQ(destino("SELECT LAR_CODIGO_EMPRESA_MASTER || '|' || LAR_DESCRICAO || '|' || LAR_ATIVO || "
                      "LAR_UTILIZACAO_INTERNA || LAR_SALDO_NEGATIVO_REQUISICAO || LAR_PERMITIDO_NFENTRADA || "
                      "LAR_PERMITIDO_NFEMITIDA || LAR_PERMITIDO_REQUISICAO || LAR_PERMITIDO_TRANSFERENCIA || "
                      "LAR_PERMITIDO_PRODUCAO || LAR_PERMITIDO_CUPOMFISCAL || LAR_PRODUTOS_DEFEITUOSOS || "
                      "LAR_ESTOQUE_DISPONIVEL_VENDA || '|' || LAR_CODIGO_USUARIO_INC || '|' || LAR_DT_INCLUSAO || '|' || "
                      "LAR_HR_INCLUSAO || '|' || COALESCE(LAR_CODIGO_USUARIO_ALT, -1) FROM SCA_LOCALARMAZENAMENTO "
                      "WHERE LAR_CODIGO = 'A1' AND LAR_CODIGO_EMPRESA = 1"),
              QStringLiteral("1|DEPOSITO|SNNSNSNSNSN|%1|-1").arg(kCarimbo));
    // the state of the product is left on the last location
    EXPECT_EQ(base_.Produto.Local_Destino, 20);
    // The row's key is not fixed by the test, so it is looked up through location 20 instead of
    // being compared with a constant.
    EXPECT_EQ(QString::number(base_.Produto.Item_Local_Destino),
              destino("SELECT ILE_PK_ITEMLOCALEMPRESA FROM SCA_ITEMLOCALEMPRESA WHERE ILE_CODIGO_LOCALARMAZENAMENTO = 20"));

    // a second run over the same product adds nothing
    no_produto_500();
    Inclui_Locais_Produto(base_);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM SCA_LOCALARMAZENAMENTO"), 3);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM SCA_ITEMLOCALEMPRESA"), 2);
}

TEST_F(LocaisBarras, linha_de_local_existente_fica_e_produto_sem_locais_nao_ganha_nenhuma) {
    // The product already has row 900 at location 20 ("B2"), so only "A1" remains to be added: one
    // row kept plus one new makes the two counted below.
    Insere_Item_Local(*destino_, 900, 300, 20, 500, "JA ESTAVA");
    no_produto_500();
    Inclui_Locais_Produto(base_);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM SCA_ITEMLOCALEMPRESA"), 2);
    EXPECT_EQ(destino("SELECT ILE_LOCALIZACAO_INTERNA FROM SCA_ITEMLOCALEMPRESA WHERE ILE_PK_ITEMLOCALEMPRESA = 900"),
              "JA ESTAVA");
    // A row that was already there also leaves its key in the product's state, just as a new one
    // does.
    EXPECT_EQ(base_.Produto.Item_Local_Destino, 900);

    // origin product 11 has no location in the origin establishment
    Insere_Item_Local(*origem_, 4, 102, 3, 11);
    // Only the origin product changes to 11; the destination stays 500/300. Its one location,
    // "C3", is in establishment 2, so both counts must stay where the first half left them.
    no_produto_500(11);
    Inclui_Locais_Produto(base_);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM SCA_ITEMLOCALEMPRESA"), 2);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM SCA_LOCALARMAZENAMENTO"), 3);
}

TEST_F(LocaisBarras, local_criado_para_produto_que_falha_some_com_ele) {
    no_produto_500();
    // The exception leaves Em_Registro after the step has written, so both the new "A1" and the
    // product's rows must be undone: locations return to the initial two and product rows to none.
    EXPECT_EQ(Erro_De([&] {
                  base_.Em_Registro([&] {
                      Inclui_Locais_Produto(base_);
                      throw Erro("falha depois dos locais");
                  });
              }),
              "falha depois dos locais");
    EXPECT_EQ(conta("SELECT COUNT(*) FROM SCA_LOCALARMAZENAMENTO"), 2);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM SCA_ITEMLOCALEMPRESA"), 0);

    no_produto_500();
    base_.Em_Registro([&] { Inclui_Locais_Produto(base_); });
    // The join counts only rows whose location really exists. If the retry reused the key of the
    // "A1" that was undone, that row would point to nothing and the count would be 1 instead of 2.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM SCA_ITEMLOCALEMPRESA I JOIN SCA_LOCALARMAZENAMENTO L ON "
                    "L.LAR_PK_LOCALARMAZENAMENTO = I.ILE_CODIGO_LOCALARMAZENAMENTO"),
              2);
}

TEST_F(LocaisBarras, codigo_de_barras_aparado_uma_vez_por_produto) {
    Insere_Codigo_Barras(*destino_, 600, "7891234567890");  // the same code on another product does not count

    no_produto_500(10, " 7891234567890 ");
    Inclui_Codigo_Barras_Produto(base_);
    const QString esperado = QStringLiteral("500|7891234567890|1|SNS|0|2019-06-05 00:00:00.0000|1899-12-30 08:09:10.0000");
    // Product 600 has a barcode row too; the first section is the row of product 500. Its
    // inclusion user is 0, unlike the location rows, which carry 7.
    EXPECT_EQ(barras().section(u';', 0, 0), esperado);

    // The stored code was trimmed, so both the bare code and the one with trailing blanks must
    // match it and add no second row.
    for (const QString& mesmo : {QStringLiteral("7891234567890"), QStringLiteral("7891234567890  ")}) {
        no_produto_500(10, mesmo);
        Inclui_Codigo_Barras_Produto(base_);
    }
    EXPECT_EQ(conta("SELECT COUNT(*) FROM SCA_CODIGOBARRAS WHERE CBA_CODIGO_ITEM = 500"), 1);

    // no origin barcode (none in the origin, or an immobilised product): nothing
    for (const QString& vazio : {QString(), QStringLiteral("   ")}) {
        // A null code and one that is only blanks both count as no barcode. The final two rows are
        // the one seeded for 600 and the one added for 500.
        no_produto(10, 600, vazio);
        Inclui_Codigo_Barras_Produto(base_);
    }
    EXPECT_EQ(conta("SELECT COUNT(*) FROM SCA_CODIGOBARRAS"), 2);
}

}  // namespace
