/*
 * Checks the merging of products from an origin database into a destination one. Tests seed rows
 * on both sides, set the operator's options and then run either a single step, the product phase
 * or the whole run. They judge the result by what the destination tables hold and by what the
 * recording operator kept: log lines, status texts, counters and progress reports. The phase
 * fixtures share `base_`, whose staging sets and context outlive a call, so a test that runs twice
 * also checks what the second run makes of the first one's rows. Options and hooks must be set
 * before the call they are meant to affect.
 */
#include "bancos_teste.h"
#include "precos_dados.h"
#include "produtos_dados.h"

#include "products/produtos.h"
#include "run/unificacao.h"

#include <gmock/gmock.h>

using namespace unificacao;
using namespace unificacao::teste;
namespace dp = unificacao::teste::dados_produto;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Fixture for calling the phase directly, without the whole run around it. The parameterised
// suites for assets and for the balance option derive from it and so start from the same seeded
// state.
class Produtos : public FaseTeste {
protected:
    void SetUp() override {
        FaseTeste::SetUp();
        // The catalogue goes into the origin only. A group, brand or classification found later in
        // the destination was therefore created by the phase, unless the test put it there itself.
        dp::Insere_Catalogo(*origem_);
        // new products come after the destination's own in key order
        executa(*destino_, "SET GENERATOR GEN_ITE_PK_ITEM TO 1000");
    }
    // The inner query puts the rows in key order before `LIST` joins them, so the text also shows
    // the order in which products were inserted. A null code or description would make the
    // concatenation null, and `LIST` leaves nulls out.
    QString produtos_no_destino() {
        return destino("SELECT LIST(ITE_CODIGO_ALTERNATIVO || ':' || ITE_DESCRICAO, ' ') FROM "
                       "(SELECT * FROM SCA_ITEM ORDER BY ITE_PK_ITEM)");
    }
};

// Each case loads one origin item and asks for its destination match. The cases cover the asset
// number, then the first barcode within the company, then the description with or without the
// reference; the seeded rows are built so that a wrong step would find a wrong item instead of
// nothing.
TEST_F(Produtos, casamento_pelo_patrimonio_codigo_de_barras_e_descricao) {
    // destination, company 1 unless said otherwise
    dp::Insere_Item(*destino_, 100, "PAT-1", "MESA");
    // Shares both its description and its barcode with origin item 2, an asset whose number is
    // unknown here. That case expects no match, which proves that an asset does not fall through
    // to the later steps.
    dp::Insere_Item(*destino_, 101, "1", "COCA 2L");
    dp::Insere_Codigo_Barras(*destino_, 101, "7891000");
    // Belongs to company 2, as does its barcode. Origin item 4 has the same barcode and
    // description and must still find nothing, even with the description option on.
    dp::Insere_Item(*destino_, 102, "2", "GUARANA", {{"ITE_CODIGO_EMPRESA_MASTER", 2}});
    dp::Insere_Codigo_Barras(*destino_, 102, "7892000", 2);
    // Items 103 to 105 cover the three kinds of reference: filled, not given, and empty. The last
    // two must count as equal in both directions: origin item 6 with a blank reference finds 104,
    // and origin item 7 without one finds 105.
    dp::Insere_Item(*destino_, 103, "3", "SUCO UVA", {{"ITE_REFERENCIA", "REF1"}});
    dp::Insere_Item(*destino_, 104, "4", "SUCO LARANJA");
    dp::Insere_Item(*destino_, 105, "5", "SUCO LIMAO", {{"ITE_REFERENCIA", ""}});
    // Two items with the same description and filled references. Origin item 9 has no reference,
    // so it matches neither when the reference counts; by description alone it gets 106, the lower
    // key of the two.
    dp::Insere_Item(*destino_, 106, "6", "AGUA", {{"ITE_REFERENCIA", "X9"}});
    dp::Insere_Item(*destino_, 107, "7", "AGUA", {{"ITE_REFERENCIA", "X8"}});
    // origin
    dp::Insere_Item(*origem_, 1, "PAT-1", "CADEIRA", {{"ITE_IMOBILIZADO", "S"}});
    dp::Insere_Item(*origem_, 2, "PAT-2", "COCA 2L", {{"ITE_IMOBILIZADO", "S"}});
    dp::Insere_Codigo_Barras(*origem_, 2, "7891000");
    dp::Insere_Item(*origem_, 3, "X", "OUTRA DESCRICAO");
    // The blanks matter: the match on 101 needs the code trimmed, while the value carried on in
    // `Codigo_Barras_Origem` is expected with its blanks kept.
    dp::Insere_Codigo_Barras(*origem_, 3, " 7891000 ");
    dp::Insere_Codigo_Barras(*origem_, 3, "9999999");  // not the first barcode
    dp::Insere_Item(*origem_, 4, "X", "GUARANA");
    dp::Insere_Codigo_Barras(*origem_, 4, "7892000");
    dp::Insere_Item(*origem_, 5, "X", "SUCO UVA", {{"ITE_REFERENCIA", "REF1"}});
    dp::Insere_Item(*origem_, 6, "X", "SUCO LARANJA", {{"ITE_REFERENCIA", " "}});
    dp::Insere_Item(*origem_, 7, "X", "SUCO LIMAO");
    // Same description as destination item 103 but with another reference, so the pair must not
    // match.
    dp::Insere_Item(*origem_, 8, "X", "SUCO UVA", {{"ITE_REFERENCIA", "REF2"}});
    dp::Insere_Item(*origem_, 9, "X", "AGUA");

    const QString kUva = "Item SUCO UVA - referência: REF1 já existe no destino";
    // One row of the table: the origin item, the two matching options, and the expected result,
    // carried barcode and log. In `esperado` the first value is `ignorar`, true here just for the
    // asset already present, and the second is the destination key, with 0 for no match.
    const struct Caso {
        const char* nome;
        int item;
        bool referencia, descricao;
        Resultado_Localizacao esperado;
        QString barras;  // the origin barcode the barcode step will carry
        QStringList log;
    } casos[] = {
        {"patrimônio tomado: o bem do destino", 1, true, false, {true, 100}, "",
         {"Item CADEIRA - patrimônio número PAT-1 - imobilizado - número de patrimônio já existe no destino"}},
        {"patrimônio novo: nem código de barras nem descrição", 2, true, false, {false, 0}, "", {}},
        {"código de barras da empresa, aparado", 3, true, false, {false, 101}, " 7891000 ", {}},
        {"código de barras só em outra empresa", 4, true, true, {false, 0}, "7892000", {}},
        {"descrição e referência", 5, true, false, {false, 103}, "", {kUva}},
        {"referência vazia acha a nula", 6, true, false, {false, 104}, "",
         {"Item SUCO LARANJA - referência:   já existe no destino"}},
        {"referência nula acha a vazia", 7, true, false, {false, 105}, "",
         {"Item SUCO LIMAO - referência:  já existe no destino"}},
        {"outra referência", 8, true, false, {false, 0}, "", {}},
        {"referência vazia não acha as preenchidas", 9, true, false, {false, 0}, "", {}},
        {"só a descrição, sem registro, a de menor chave", 9, false, true, {false, 106}, "", {}},
        {"nenhuma das duas caixas", 5, false, false, {false, 0}, "", {}},
        {"nenhuma das duas caixas, pelo código de barras", 3, false, false, {false, 101}, " 7891000 ", {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        operador_.opcoes.pela_descricao_referencia = caso.referencia;
        operador_.opcoes.pela_descricao = caso.descricao;
        operador_.log.clear();
        // `Localiza_Produto_Destino` gets nothing but `base_`, so the origin row and the current
        // product have to be in place there before the call.
        base_.CDS_ORIGEM1.abre("SELECT * FROM SCA_ITEM WHERE ITE_PK_ITEM = ?", {caso.item});
        // Starts each case from a blank product. Otherwise the barcode \"7892000\" carried by the
        // fourth case could still be there in the fifth, which expects none.
        base_.Produto = Produto_Corrente{};
        base_.Produto.Item_Origem = caso.item;
        const Resultado_Localizacao r = Localiza_Produto_Destino(base_);
        EXPECT_EQ(r.ignorar, caso.esperado.ignorar);
        EXPECT_EQ(r.item_destino, caso.esperado.item_destino);
        EXPECT_EQ(base_.Produto.Codigo_Barras_Origem, caso.barras);
        EXPECT_EQ(operador_.log, caso.log);
    }
}

// Gives each reason for passing over a product a row of its own, next to one product that does
// come in. P4 and P5 both lack a unit, but P4 also has a match in the destination, so its log has
// the match line first and the missing unit after it.
TEST_F(Produtos, filtros_descricao_vazia_inativos_e_casados_sem_unidade_na_origem) {
    dp::Insere_Item(*destino_, 50, "D1", "CASADO SEM UNIDADE");
    dp::Insere_Produto(*origem_, 1, "P1", "   ");
    dp::Insere_Produto(*origem_, 2, "P2", "INATIVO", {}, {{"IEM_ATIVO", "N"}});
    // A null active flag counts as active: this is the one product expected to be inserted while
    // inactive ones are filtered out.
    dp::Insere_Produto(*origem_, 3, "P3", "ATIVO VAZIO", {}, {{"IEM_ATIVO", db::Valor()}});
    dp::Insere_Produto(*origem_, 4, "P4", "CASADO SEM UNIDADE", {}, {{"IEM_CODIGO_UNIDADE", db::Valor()}});
    dp::Insere_Produto(*origem_, 5, "P5", "NOVO SEM UNIDADE", {}, {{"IEM_CODIGO_UNIDADE", db::Valor()}});
    dp::Insere_Item(*origem_, 6, "P6", "EM OUTRO ESTABELECIMENTO");
    // The item's only establishment row is for establishment 2, so it is outside the selection and
    // does not even reach the status texts.
    dp::Insere_Item_Empresa(*origem_, 6, 6, 2);

    Inclui_Produtos(base_);

    EXPECT_EQ(produtos_no_destino(), "D1:CASADO SEM UNIDADE P3:ATIVO VAZIO");
    EXPECT_EQ(operador_.log, QStringList({"Item CASADO SEM UNIDADE - referência:  já existe no destino",
                                          "Produto P4 - CASADO SEM UNIDADE não foi incluído: sem unidade na origem",
                                          "Produto P5 - NOVO SEM UNIDADE não foi incluído: sem unidade na origem"}));
    EXPECT_EQ(base_.contexto.Produtos, 1);
    // the matched product was skipped before its unit: the staging set never read it back
    ASSERT_EQ(base_.CDS_ITEM.quantidade(), 1);
    EXPECT_EQ(base_.CDS_ITEM.campo("ITE_DESCRICAO").texto(), "ATIVO VAZIO");
    // The loop goes by description, not by key: keys 1, 3, 4, 2, 5 here. A product is announced
    // before it is filtered, so the blank one and the inactive one show up too; the blank one's
    // text ends in the prefix's space plus its own three.
    EXPECT_EQ(operador_.status, QStringList({"Produto:    ", "Produto: ATIVO VAZIO", "Produto: CASADO SEM UNIDADE",
                                             "Produto: INATIVO", "Produto: NOVO SEM UNIDADE"}));

    // with every product taken, the inactive one comes in too
    operador_.opcoes.somente_ativos = false;
    // P3 is not added again, as this run finds the row the first one wrote. P2 gets a later key
    // and so ends up last in the list.
    Inclui_Produtos(base_);
    EXPECT_EQ(produtos_no_destino(), "D1:CASADO SEM UNIDADE P3:ATIVO VAZIO P2:INATIVO");
}

// The phase's progress counts every product of its selection, those passed over too, and tells
// the time left once the rate is known; a phase without products says so once.
TEST_F(Produtos, andamento_conta_cada_produto_da_selecao_e_estima_o_que_falta) {
    // The test holds the clock itself and moves it in the hook below, so that the rate and the
    // estimate can be compared with exact values.
    operador_.agora = Relogio::time_point{};
    Inclui_Produtos(base_);
    ASSERT_EQ(operador_.andamentos.size(), 1u);
    EXPECT_EQ(Texto_Andamento(operador_.andamentos[0]).toStdString(), "Produtos: nenhum na origem");

    // Twelve products that can be inserted plus the two passed over below make the 14 that the
    // progress texts count.
    for (int i = 1; i <= 12; ++i) dp::Insere_Produto(*origem_, i, QString::number(i), QStringLiteral("PRODUTO %1").arg(i));
    dp::Insere_Produto(*origem_, 13, "13", "   ");                                  // passed over
    dp::Insere_Produto(*origem_, 14, "14", "INATIVO", {}, {{"IEM_ATIVO", "N"}});  // passed over
    operador_.andamentos.clear();
    // a product takes a second
    operador_.ao_processar = [&] { *operador_.agora += std::chrono::seconds(1); };
    Inclui_Produtos(base_);

    const auto& informes = operador_.andamentos;
    ASSERT_GE(informes.size(), 3u);
    EXPECT_EQ(Texto_Andamento(informes.front()).toStdString(), "Produtos: 0 de 14 (0,0 %)");
    EXPECT_EQ(Texto_Andamento(informes.back()).toStdString(), "Produtos: 14 de 14 (100 %) — 1 por segundo — em menos de 1 min");
    EXPECT_TRUE(informes.back().concluido);
    const auto com_tempo = std::find_if(informes.begin(), informes.end(), [](const Andamento& a) { return a.restante.has_value(); });
    ASSERT_NE(com_tempo, informes.end());
    EXPECT_LE(com_tempo->feitos, 2);  // within a couple of products
    // At one product a second, the seconds left equal the products left: with 2 of 14 done, 12
    // seconds remain.
    EXPECT_EQ(com_tempo->restante->count(), 14 - com_tempo->feitos);
}

// Subgroup and brand may be missing: the product comes without them. What the destination
// requires and the origin lacks keeps the product out, with a line saying what is missing.
TEST_F(Produtos, sem_subgrupo_ou_marca_entra_sem_eles_sem_o_exigido_fica_fora_com_uma_linha) {
    // A null key and a key without a row, as with brand 99 below, are both treated as missing. P1
    // and P2 lack something optional and come in; P3 to P5 lack something required and stay out.
    dp::Insere_Produto(*origem_, 1, "P1", "SEM SUBGRUPO", {{"ITE_CODIGO_SUBGRUPO", db::Valor()}});
    dp::Insere_Produto(*origem_, 2, "P2", "SEM MARCA", {{"ITE_CODIGO_MARCA", 99}});  // a brand the origin lacks
    dp::Insere_Produto(*origem_, 3, "P3", "SEM GRUPO", {{"ITE_CODIGO_GRUPO", 99}});
    // Lacks four required things at once: all of them must be named in a single log line, not in
    // one line each.
    dp::Insere_Produto(*origem_, 4, "P4", "SEM NADA",
                       {{"ITE_CODIGO_GRUPO", 99}, {"ITE_CODIGO_CLASSIFICACAO_FISCAL", 99}},
                       {{"IEM_CODIGO_UNIDADE", db::Valor()}, {"IEM_CODIGO_CENTRO_CUSTO", 99}});
    dp::Insere_Produto(*origem_, 5, "P5", "SEM CENTRO DE CUSTO", {}, {{"IEM_CODIGO_CENTRO_CUSTO", 99}});

    Inclui_Produtos(base_);

    // `COALESCE` turns a missing subgroup or brand into a dash. Without it one null would make the
    // product's whole text null and drop it from the list.
    EXPECT_EQ(destino("SELECT LIST(V, ' ') FROM (SELECT ITE_DESCRICAO || ':' || COALESCE(ITE_CODIGO_SUBGRUPO, '-') || "
                      "':' || COALESCE(ITE_CODIGO_MARCA, '-') AS V FROM SCA_ITEM ORDER BY ITE_DESCRICAO)"),
              "SEM MARCA:1:- SEM SUBGRUPO:-:1");
    // One subgroup and one brand: each of the two inserted products brought the one it has, and
    // neither brand 99 nor the products left out added a row. `RDB$DATABASE` has a single row,
    // which makes the select return one value.
    EXPECT_EQ(destino("SELECT (SELECT COUNT(*) FROM SCA_SUBGRUPO) || '/' || (SELECT COUNT(*) FROM SCA_MARCA) "
                      "FROM RDB$DATABASE"),
              "1/1");
    EXPECT_EQ(operador_.log,
              QStringList({"Produto P5 - SEM CENTRO DE CUSTO não foi incluído: sem centro de custo na origem",
                           "Produto P3 - SEM GRUPO não foi incluído: sem grupo de produtos na origem",
                           "Produto P4 - SEM NADA não foi incluído: sem grupo de produtos, sem classificação fiscal, "
                           "sem unidade e sem centro de custo na origem"}));
}

// The columns that name another item get the destination item of the one the origin names, once
// every product is known; the cost establishment is translated; anything else stays empty.
TEST_F(Produtos, referencias_a_outro_item_traduzidas_pelos_produtos_da_execucao) {
    // Cost establishment 1, the one being merged, must come out as 4. BLUSA names establishment 2,
    // which has no counterpart here, and ends up with none.
    base_.contexto.Codigo_Estab_Destino = 4;
    dp::Insere_Item(*destino_, 100, "PAT-1", "MESA PRINCIPAL", {{"ITE_IMOBILIZADO", "S"}});
    dp::Insere_Produto(*origem_, 1, "PAT-1", "MESA PRINCIPAL", {{"ITE_IMOBILIZADO", "S"}});
    dp::Insere_Produto(*origem_, 2, "PAT-2", "GAVETA", {{"ITE_IMOBILIZADO", "S"}, {"ITE_IMOBILIZADO_BEM_PRINCIPAL", 1}});
    // The parent is origin item 4, CAMISA, which comes after BLUSA in description order. Its
    // destination key does not exist yet when BLUSA is inserted, so the reference can be filled
    // only after the loop.
    dp::Insere_Produto(*origem_, 3, "P3", "BLUSA", {{"ITE_SITE_SKU_PK_ITEM_PAI", 4}, {"ITE_CODIGO_EMPRESA_PRECO_CUSTO", 2}});
    dp::Insere_Produto(*origem_, 4, "P4", "CAMISA", {{"ITE_CODIGO_EMPRESA_PRECO_CUSTO", 1}});
    // the parent is an origin product of another establishment only: not in the destination
    dp::Insere_Produto(*origem_, 5, "P5", "MEIA", {{"ITE_SITE_SKU_PK_ITEM_PAI", 77}, {"ITE_IMOBILIZADO_BEM_PRINCIPAL", 3}});
    dp::Insere_Item(*origem_, 77, "P77", "MEIAS");
    dp::Insere_Item_Empresa(*origem_, 77, 77, 2);

    Inclui_Produtos(base_);

    // The generator starts at 1000, so the new products get 1001 to 1004 in description order,
    // while MESA PRINCIPAL keeps 100. GAVETA points at 100, which shows that matched items take
    // part in the translation as well as new ones; MEIA points at BLUSA's 1001 but has no parent.
    EXPECT_EQ(destino("SELECT LIST(V, ' ') FROM (SELECT ITE_DESCRICAO || ':' || ITE_PK_ITEM || ':' || "
                      "COALESCE(ITE_SITE_SKU_PK_ITEM_PAI, '-') || ':' || COALESCE(ITE_IMOBILIZADO_BEM_PRINCIPAL, '-') || "
                      "':' || COALESCE(ITE_CODIGO_EMPRESA_PRECO_CUSTO, '-') AS V FROM SCA_ITEM ORDER BY ITE_DESCRICAO)"),
              "BLUSA:1001:1002:-:- CAMISA:1002:-:-:4 GAVETA:1003:-:100:- MEIA:1004:-:1001:- MESA PRINCIPAL:100:-:-:-");
}

// Destination group 77 has no row in the group table and differs from the origin's group 1. It
// must stay 77 with the group table empty, so a match neither updates the item nor creates
// catalogue rows. The item is still read back into `CDS_ITEM`, and the count of imported products
// stays at 0.
TEST_F(Produtos, produto_casado_relido_no_conjunto_sem_mudar_o_cadastro) {
    dp::Insere_Item(*destino_, 50, "D1", "COCA 2L", {{"ITE_CODIGO_GRUPO", 77}});
    dp::Insere_Produto(*origem_, 1, "P1", "COCA 2L");

    Inclui_Produtos(base_);

    EXPECT_EQ(produtos_no_destino(), "D1:COCA 2L");
    EXPECT_EQ(destino("SELECT ITE_CODIGO_GRUPO FROM SCA_ITEM"), "77");
    EXPECT_EQ(destino("SELECT COUNT(*) FROM SCA_GRUPOPRODUTOS"), "0");
    EXPECT_EQ(base_.contexto.Produtos, 0);
    ASSERT_EQ(base_.CDS_ITEM.quantidade(), 1);
    EXPECT_EQ(base_.CDS_ITEM.campo("ITE_PK_ITEM").inteiro(), 50);
    EXPECT_EQ(base_.Produto.Item_Destino, 50);
}

// The item exists but has a row in establishment 2 only, so the selection is empty. The numbering
// limit is still cleaned, from 1.000 to 1000, while the staging set and the group table stay
// closed.
TEST_F(Produtos, sem_produtos_no_estabelecimento_nada_e_aberto_nem_gravado) {
    dp::Insere_Item(*origem_, 1, "P1", "SO EM OUTRO");
    dp::Insere_Item_Empresa(*origem_, 1, 1, 2);
    operador_.opcoes.numeracao_maxima = "1.000";

    Inclui_Produtos(base_);

    EXPECT_EQ(operador_.opcoes.numeracao_maxima, "1000");  // cleaned and shown back before anything else
    EXPECT_FALSE(base_.CDS_ITEM.ativo());
    EXPECT_FALSE(base_.TBL_GRUPO.ativo());
    EXPECT_TRUE(operador_.status.isEmpty());
    EXPECT_EQ(destino("SELECT COUNT(*) FROM SCA_ITEM"), "0");
}

// 99999999999 is above 2147483647, the largest 32-bit signed integer. The error leaves the phase
// instead of being logged against a product, and the empty status list shows that none had been
// announced.
TEST_F(Produtos, numeracao_maxima_alem_de_32_bits_termina_a_fase_antes_de_ler_produtos) {
    dp::Insere_Produto(*origem_, 1, "P1", "A");
    operador_.opcoes.numeracao_maxima = "99999999999";
    EXPECT_EQ(Erro_De([&] { Inclui_Produtos(base_); }), "''99999999999'' is not a valid integer value");
    EXPECT_TRUE(operador_.status.isEmpty());
}

// A product the database refuses leaves nothing behind: neither its master record nor the
// catalogue rows created for it, nor the code it was given; the loop goes on, and once the
// cause is gone a second run brings it in whole.
TEST_F(Produtos, produto_recusado_e_desfeito_inteiro_registrado_e_a_execucao_segue) {
    // Makes the database itself refuse one chosen product. `IS DISTINCT FROM` is true for a null
    // reference, so products without one still pass.
    executa(*destino_, "ALTER TABLE SCA_ITEM ADD CONSTRAINT CK_ITEM_RECUSADO CHECK "
                       "(ITE_REFERENCIA IS DISTINCT FROM 'RECUSADA')");
    dp::Insere_Item(*destino_, 1, "0000000001", "EXISTENTE");
    dp::Insere_Grupo(*origem_, 2, "GRUPO NOVO");
    dp::Insere_SubGrupo(*origem_, 2, "SUBGRUPO NOVO");
    dp::Insere_Marca(*origem_, 2, "MARCA NOVA");
    dp::Insere_Classificacao(*origem_, 2, "11112222");
    // Both products point at the same new catalogue rows, with key 2 in the origin. The refused
    // product comes first and has them created; after the undo, the accepted one must have them
    // created again.
    const Colunas novos = {{"ITE_CODIGO_GRUPO", 2}, {"ITE_CODIGO_SUBGRUPO", 2}, {"ITE_CODIGO_MARCA", 2},
                           {"ITE_CODIGO_CLASSIFICACAO_FISCAL", 2}};
    // The leading blank sorts this product ahead of B ACEITO. The failure line shows code and
    // description trimmed, while the row inserted by the second run keeps the blanks of its
    // description.
    dp::Insere_Produto(*origem_, 1, "0000000001 ", " A RECUSADO ",
                       Sobrepoe(novos, {{"ITE_REFERENCIA", "RECUSADA"}}));
    dp::Insere_Produto(*origem_, 2, "0000000001", "B ACEITO", novos);

    Inclui_Produtos(base_);

    ASSERT_EQ(operador_.log.size(), 1);
    EXPECT_THAT(operador_.log[0].toStdString(),
                StartsWith("Falha ao incluir produto 0000000001-A RECUSADO\r\nFalha ao gravar na tabela SCA_ITEM: "));
    EXPECT_THAT(operador_.log[0].toStdString(), HasSubstr("CK_ITEM_RECUSADO"));
    // the accepted product has the code the refused one was given
    EXPECT_EQ(produtos_no_destino(), "0000000001:EXISTENTE 0000000002:B ACEITO");
    for (const char* tabela : {"SCA_GRUPOPRODUTOS", "SCA_SUBGRUPO", "SCA_MARCA", "SCA_CLFISCAL"})
        EXPECT_EQ(destino(QStringLiteral("SELECT COUNT(*) FROM ") + tabela), "1") << tabela;
    // Code 1 shows that the number given to the group for the refused product became free again.
    EXPECT_EQ(destino("SELECT GPR_CODIGO || GPR_DESCRICAO FROM SCA_GRUPOPRODUTOS"), "1GRUPO NOVO");
    EXPECT_EQ(destino("SELECT MAR_PK_MARCA || MAR_DESCRICAO FROM SCA_MARCA"), "1MARCA NOVA");
    EXPECT_EQ(destino("SELECT ITE_CODIGO_MARCA FROM SCA_ITEM WHERE ITE_DESCRICAO = 'B ACEITO'"), "1");
    // the refused product is not imported: it is counted among the failures
    EXPECT_EQ(base_.contexto.Produtos, 1);
    EXPECT_EQ(base_.contexto.Falhas, 1);
    EXPECT_EQ(operador_.contadores[Contador::Produtos], "000001");
    // The refusal must not leave a unit of work open, or later writes would join it.
    EXPECT_FALSE(base_.DB_DESTINO.em_unidade());

    // Removes the cause of the refusal. The second run then finds B by its description and gives A
    // the next free code, 0000000003.
    executa(*origem_, "UPDATE SCA_ITEM SET ITE_REFERENCIA = 'ACEITA' WHERE ITE_PK_ITEM = 1");
    operador_.log.clear();
    Inclui_Produtos(base_);

    EXPECT_EQ(operador_.log, QStringList{"Item B ACEITO - referência:  já existe no destino"});
    EXPECT_EQ(produtos_no_destino(), "0000000001:EXISTENTE 0000000002:B ACEITO 0000000003: A RECUSADO ");
    // The group key is read from the table instead of being written as a literal, because a
    // Firebird generator does not go back when a transaction is undone. The retried product must
    // reuse the rows created for B, which is why the counts below stay at 1.
    EXPECT_EQ(destino("SELECT ITE_REFERENCIA || ITE_CODIGO_GRUPO || ITE_CODIGO_MARCA FROM SCA_ITEM "
                      "WHERE ITE_DESCRICAO = ' A RECUSADO '"),
              "ACEITA" + destino("SELECT GPR_PK_GRUPOPRODUTO FROM SCA_GRUPOPRODUTOS") + "1");
    for (const char* tabela : {"SCA_GRUPOPRODUTOS", "SCA_SUBGRUPO", "SCA_MARCA", "SCA_CLFISCAL"})
        EXPECT_EQ(destino(QStringLiteral("SELECT COUNT(*) FROM ") + tabela), "1") << tabela;
}

// 502 products are one more than it takes to trigger the reset, so exactly one row should be left
// in the set. The numbers in the descriptions are padded to four digits so that text order equals
// numeric order and PRODUTO 0502 is the last one handled.
TEST_F(Produtos, com_mais_de_500_produtos_os_conjuntos_recomecam_e_nada_se_perde) {
    origem_->executa(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 502) DO BEGIN "
            "INSERT INTO SCA_ITEM (ITE_PK_ITEM, ITE_CODIGO_EMPRESA_MASTER, ITE_CODIGO_ALTERNATIVO, ITE_DESCRICAO, "
            "ITE_CODIGO_GRUPO, ITE_CODIGO_SUBGRUPO, ITE_CODIGO_MARCA, ITE_CODIGO_CLASSIFICACAO_FISCAL, "
            "ITE_CODIGO_USUARIO_INC, ITE_DT_INCLUSAO, ITE_HR_INCLUSAO, ITE_SOLICITAR_NRSERIE_NFENTRADA) VALUES "
            "(:I, 1, :I, 'PRODUTO ' || LPAD(CAST(:I AS VARCHAR(4)), 4, '0'), 1, 1, 1, 1, 0, '01.02.2020', "
            "'30.12.1899', 'N'); "
            "INSERT INTO SCA_ITEMEMPRESA (IEM_PK_ITEMEMPRESA, IEM_CODIGO_EMPRESA_MASTER, IEM_CODIGO_EMPRESA, "
            "IEM_CODIGO_ITEM, IEM_CODIGO_EVENTO_ANALITICO_EST, IEM_CODIGO_CENTRO_CUSTO, IEM_CODIGO_UNIDADE, "
            "IEM_CODIGO_USUARIO_INC, IEM_DT_INCLUSAO, IEM_HR_INCLUSAO) VALUES "
            "(:I, 1, 1, :I, 1, 1, 1, 0, '01.02.2020', '30.12.1899'); "
            "I = I + 1; END END",
            {});
    origem_->commit_retaining();

    Inclui_Produtos(base_);

    EXPECT_TRUE(operador_.log.isEmpty());
    EXPECT_EQ(destino("SELECT COUNT(*) || ' ' || MIN(ITE_DESCRICAO) || ' ' || MAX(ITE_DESCRICAO) FROM SCA_ITEM"),
              "502 PRODUTO 0001 PRODUTO 0502");
    EXPECT_EQ(operador_.contadores[Contador::Produtos], "000502");
    // reset after the 501st product: the set holds the 502nd only
    ASSERT_EQ(base_.CDS_ITEM.quantidade(), 1);
    EXPECT_EQ(base_.CDS_ITEM.campo("ITE_DESCRICAO").texto(), "PRODUTO 0502");
}

// Tests the reset rule by itself, with rows that are posted to the sets but never sent to the
// database.
TEST_F(Produtos, regra_dos_500_recomeca_os_tres_conjuntos_do_produto) {
    // a posted row with its required columns filled, never applied
    auto poe = [](db::ConjuntoInclusao& cds, int chave) {
        cds.insere();
        // Fills just the required columns, which is enough to post a row: a date for date columns,
        // a one-letter text for text columns and the key for the rest.
        for (int i = 0; i < cds.quantidade_colunas(); ++i) {
            const db::ColunaConjunto& c = cds.coluna(i);
            if (!c.obrigatoria) continue;
            if (c.tipo == db::TipoColuna::DataHora) cds.define(c.nome, Data(2020, 1, 1));
            else if (c.tipo == db::TipoColuna::Texto || c.tipo == db::TipoColuna::TextoFixo) cds.define(c.nome, "N");
            else cds.define(c.nome, chave);
        }
        cds.grava();
    };
    for (int chave = 1; chave <= 500; ++chave) poe(base_.CDS_ITEM, chave);
    poe(base_.CDS_ITEMEMPRESA, 1);
    poe(base_.CDS_ITEMLOCAL, 1);

    // At exactly 500 items nothing happens and the companion sets keep their rows. The limit has
    // to be passed, so the 501st item below is the one that triggers the reset.
    EXPECT_FALSE(Reinicia_Conjuntos_Produto(base_));
    EXPECT_EQ(base_.CDS_ITEMEMPRESA.quantidade(), 1);

    poe(base_.CDS_ITEM, 501);
    EXPECT_TRUE(Reinicia_Conjuntos_Produto(base_));
    // The size of `CDS_ITEM` alone decides, but all three sets are emptied together, though the
    // other two hold one row each. Their pending rows are dropped and they stay open for the next
    // product.
    for (db::ConjuntoInclusao* c : {&base_.CDS_ITEM, &base_.CDS_ITEMEMPRESA, &base_.CDS_ITEMLOCAL}) {
        EXPECT_EQ(c->quantidade(), 0) << c->nome().toStdString();
        EXPECT_EQ(c->pendentes(), 0) << c->nome().toStdString();
        EXPECT_TRUE(c->ativo()) << c->nome().toStdString();
    }
    EXPECT_EQ(destino("SELECT COUNT(*) FROM SCA_ITEM"), "0");
}

// An asset keeps its patrimony number as its code under every numbering option, and no product
// given a new number takes one: the next run finds each asset by it and adds nothing.
struct Caso_Patrimonio {
    const char* nome;
    // Goes into the option `segue_sequencia`; `maxima` below is the text put into
    // `numeracao_maxima`.
    bool segue;
    const char* maxima;
};
// GoogleTest finds this overload by argument type and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const Caso_Patrimonio& caso, std::ostream* os) { *os << caso.nome; }

class Patrimonio : public Produtos, public ::testing::WithParamInterface<Caso_Patrimonio> {};

// AAA REFRIGERANTE is handled first and finds its code 7 taken. The next number, 8, belongs to BEM
// MESA, an origin asset not inserted yet, so the product must get 9. The result is the same under
// each option, even with asset number 100 in play.
TEST_P(Patrimonio, bem_fica_com_o_numero_de_patrimonio_e_entra_uma_vez) {
    dp::Insere_Item(*destino_, 1, "0000000007", "EXISTENTE");
    dp::Insere_Produto(*origem_, 1, "0000000007", "AAA REFRIGERANTE");  // code taken: a new number
    dp::Insere_Produto(*origem_, 2, "0000000100", "BEM CADEIRA", {{"ITE_IMOBILIZADO", "S"}});
    dp::Insere_Produto(*origem_, 3, "0000000008", "BEM MESA", {{"ITE_IMOBILIZADO", "S"}});
    operador_.opcoes.segue_sequencia = GetParam().segue;
    operador_.opcoes.numeracao_maxima = GetParam().maxima;

    Inclui_Produtos(base_);
    EXPECT_TRUE(operador_.log.isEmpty()) << operador_.log.join('\n').toStdString();
    const std::string esperado = "0000000007:EXISTENTE 0000000009:AAA REFRIGERANTE 0000000100:BEM CADEIRA 0000000008:BEM MESA";
    EXPECT_EQ(produtos_no_destino().toStdString(), esperado);

    // The refrigerante now has another code and is found by its description, whereas the assets
    // are found by their numbers. The table must come out unchanged.
    Inclui_Produtos(base_);
    EXPECT_EQ(operador_.log.join(u'\n').toStdString(),
              QStringList({"Item AAA REFRIGERANTE - referência:  já existe no destino",
                           "Item BEM CADEIRA - patrimônio número 0000000100 - imobilizado - número de patrimônio já "
                           "existe no destino",
                           "Item BEM MESA - patrimônio número 0000000008 - imobilizado - número de patrimônio já "
                           "existe no destino"})
                  .join(u'\n')
                  .toStdString());
    EXPECT_EQ(produtos_no_destino().toStdString(), esperado);
    EXPECT_EQ(base_.contexto.Falhas, 0);
}

// The third case sets a maximum of 50, below the asset number 100, which must be kept all the
// same. The case names become part of the test names, so GoogleTest requires them to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Produtos, Patrimonio,
    ::testing::Values(Caso_Patrimonio{"padrao", false, "0"}, Caso_Patrimonio{"seguir_sequencia_do_destino", true, "0"},
                      Caso_Patrimonio{"maxima_abaixo_do_patrimonio", false, "50"}),
    [](const ::testing::TestParamInfo<Caso_Patrimonio>& info) { return std::string(info.param.nome); });

// "Saldo em Estoque" checked while the loop runs: the journal of merged balances is prepared
// before the next product, and no product fails for the want of it.
struct Caso_Saldo_Marcado {
    const char* nome;
    const char* marcado_em;  // the status text at which the operator checks the option
    const char* saldos;      // balance rows merged
};
void PrintTo(const Caso_Saldo_Marcado& caso, std::ostream* os) { *os << caso.nome; }

class SaldoMarcado : public Produtos, public ::testing::WithParamInterface<Caso_Saldo_Marcado> {};

TEST_P(SaldoMarcado, nenhum_produto_falha) {
    // Gives each product its own location, item-location row and balance under the same key, so
    // the number of balance rows in the destination tells how many products had theirs merged.
    for (int item : {1, 2}) {
        dp::Insere_Produto(*origem_, item, QStringLiteral("P%1").arg(item), QStringLiteral("PRODUTO %1").arg(item));
        precos::Insere_Local(*origem_, item, 1, QStringLiteral("L%1").arg(item));
        precos::Insere_Item_Local(*origem_, item, item, item, item);
        precos::Insere_Saldo(*origem_, item, item, item);
    }
    operador_.opcoes.saldo_estoque = false;
    // Plays the operator who checks the option in the middle of the loop: it is turned on when the
    // latest status text names the chosen product.
    operador_.ao_processar = [&] {
        if (operador_.status.last() == QString::fromUtf8(GetParam().marcado_em)) operador_.opcoes.saldo_estoque = true;
    };

    Inclui_Produtos(base_);

    EXPECT_TRUE(operador_.log.isEmpty()) << operador_.log.join('\n').toStdString();
    EXPECT_EQ(destino("SELECT COUNT(*) FROM SCA_ITEM"), "2");
    EXPECT_EQ(destino("SELECT COUNT(*) FROM SCA_SALDOITEMEMPRESA"), GetParam().saldos);
}

// The option takes effect from the product on screen: checked at PRODUTO 1 it merges both
// balances, checked at PRODUTO 2 only the second. The first product's balance is not made up for
// afterwards.
INSTANTIATE_TEST_SUITE_P(
    Produtos, SaldoMarcado,
    ::testing::Values(Caso_Saldo_Marcado{"no_primeiro_produto", "Produto: PRODUTO 1", "2"},
                      Caso_Saldo_Marcado{"no_segundo_produto", "Produto: PRODUTO 2", "1"}),
    [](const ::testing::TestParamInfo<Caso_Saldo_Marcado>& info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------------------------------------
// The whole run with products, as the window starts it.

class ExecucaoComProdutos : public BancosTeste {
protected:
    void SetUp() override {
        BancosTeste::SetUp();
        Insere(*origem_, "SCA_EMPRESA", {{"EMP_CODIGO", 1}, {"EMP_NOME", "LOJA CENTRO"}});
        dp::Insere_Catalogo(*origem_);
        operador_.opcoes.caminho_origem = caminho_origem_;
        operador_.opcoes.caminho_destino = caminho_destino_;
        operador_.opcoes.estab_destino = "2";
        // Leaves the other registers out, so that the log and the tables show the work on products
        // alone.
        operador_.opcoes.funcionarios = operador_.opcoes.clientes = operador_.opcoes.fornecedores = false;
        dp::Insere_Grupo(*destino_, 1, "BEBIDAS");
        // The seeded rows carry explicit keys that do not move the generators. Group 1 is there
        // already and a test adds item 1, so the generators are set past them to keep new keys
        // from colliding.
        executa(*destino_, "SET GENERATOR GEN_GPR_PK_GRUPOPRODUTOS TO 1;SET GENERATOR GEN_ITE_PK_ITEM TO 10");
    }
    // The inner join brings in the group's name and would drop a product whose group does not
    // exist, so a broken group key shows up as a missing product.
    QString produtos_no_destino() {
        return texto(*destino_, "SELECT LIST(ITE_CODIGO_ALTERNATIVO || ':' || ITE_DESCRICAO || ':' || GPR_DESCRICAO, ' ') "
                                "FROM (SELECT * FROM SCA_ITEM JOIN SCA_GRUPOPRODUTOS ON ITE_CODIGO_GRUPO = "
                                "GPR_PK_GRUPOPRODUTO ORDER BY ITE_PK_ITEM)");
    }
    Base_Unificacao base_;
    Operador_Gravador operador_;
};

// Code 0000000001 is taken, so REFRIGERANTE COLA gets 0000000002, while ABC is free and is kept.
// AGUA MINERAL comes first in description order and so has the lower key. Their group is created
// as *BEBIDAS beside the destination's own BEBIDAS.
TEST_F(ExecucaoComProdutos, produtos_unificados_pela_execucao_e_reconhecidos_na_segunda) {
    dp::Insere_Item(*destino_, 1, "0000000001", "JA EXISTE");
    dp::Insere_Produto(*origem_, 1, "0000000001", "REFRIGERANTE COLA");
    dp::Insere_Produto(*origem_, 2, "ABC", "AGUA MINERAL", {{"ITE_REFERENCIA", "500ML"}});

    ASSERT_TRUE(Executa_Unificacao(base_, operador_)) << operador_.erros.join('\n').toStdString();

    EXPECT_EQ(produtos_no_destino(), "0000000001:JA EXISTE:BEBIDAS ABC:AGUA MINERAL:*BEBIDAS "
                                     "0000000002:REFRIGERANTE COLA:*BEBIDAS");
    EXPECT_EQ(operador_.contadores[Contador::Produtos], "000002");
    EXPECT_TRUE(operador_.log.isEmpty()) << operador_.log.join('\n').toStdString();
    EXPECT_TRUE(operador_.status.contains("Produto: AGUA MINERAL"));
    EXPECT_TRUE(operador_.status.contains("Produto: REFRIGERANTE COLA"));
    EXPECT_EQ(operador_.status.last(), "Fim do Processamento...");

    // the second run finds both by description and reference and adds nothing; the establishment
    // it created is now one that exists, with products
    ASSERT_TRUE(Executa_Unificacao(base_, operador_)) << operador_.erros.join('\n').toStdString();
    EXPECT_EQ(operador_.perguntas.size(), 1);
    EXPECT_EQ(operador_.log, QStringList({"O estabelecimento 2 (2 - LOJA CENTRO) já existe no banco de destino: os "
                                          "registros da origem serão unidos aos dele",
                                          "Item AGUA MINERAL - referência: 500ML já existe no destino",
                                          "Item REFRIGERANTE COLA - referência:  já existe no destino"}));
    // One product of the destination's own plus the two merged; the group count below is likewise
    // the seeded one plus the one created by the first run.
    EXPECT_EQ(numero(*destino_, "SELECT COUNT(*) FROM SCA_ITEM"), 3);
    EXPECT_EQ(numero(*destino_, "SELECT COUNT(*) FROM SCA_GRUPOPRODUTOS"), 2);
}

TEST_F(ExecucaoComProdutos, produtos_desmarcados_nao_entram) {
    dp::Insere_Produto(*origem_, 1, "P1", "REFRIGERANTE COLA");
    operador_.opcoes.produtos = false;
    ASSERT_TRUE(Executa_Unificacao(base_, operador_));
    EXPECT_EQ(numero(*destino_, "SELECT COUNT(*) FROM SCA_ITEM"), 0);
    EXPECT_FALSE(operador_.status.contains("Produto: REFRIGERANTE COLA"));
}

// The column that keeps a product's code before a renumbering may be missing on either side: the
// product is merged without it, and the renumbering adds it where it is missing.
struct Caso_Codigo_Anterior {
    const char* nome;
    // The first two drop the column from one side before the run; the third turns on the
    // renumbering.
    bool destino_sem_coluna, origem_sem_coluna, renumera;
    const char* anterior;  // the new product's ITE_CODIGO_ANTERIOR
};
void PrintTo(const Caso_Codigo_Anterior& caso, std::ostream* os) { *os << caso.nome; }

class CodigoAnterior : public ExecucaoComProdutos, public ::testing::WithParamInterface<Caso_Codigo_Anterior> {};

TEST_P(CodigoAnterior, produto_novo_unificado_sem_a_coluna_de_um_dos_lados) {
    const Caso_Codigo_Anterior& caso = GetParam();
    dp::Insere_Produto(*origem_, 1, "P1", "REFRIGERANTE COLA", {{"ITE_CODIGO_ANTERIOR", "VELHO-1"}});
    // The columns are dropped after the seeding, since the origin product is inserted with a value
    // in that very column.
    if (caso.destino_sem_coluna) executa(*destino_, "ALTER TABLE SCA_ITEM DROP ITE_CODIGO_ANTERIOR");
    if (caso.origem_sem_coluna) executa(*origem_, "ALTER TABLE SCA_ITEM DROP ITE_CODIGO_ANTERIOR");
    operador_.opcoes.renumerar = caso.renumera;

    ASSERT_TRUE(Executa_Unificacao(base_, operador_)) << operador_.erros.join('\n').toStdString();

    EXPECT_TRUE(operador_.log.isEmpty()) << operador_.log.join('\n').toStdString();
    EXPECT_EQ(numero(*destino_, "SELECT COUNT(*) FROM SCA_ITEM"), 1);
    // Asks Firebird's system table whether the column exists. It should be absent in one case
    // only: dropped from the destination and not added back by a renumbering.
    EXPECT_EQ(numero(*destino_, "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'SCA_ITEM' "
                                "AND RDB$FIELD_NAME = 'ITE_CODIGO_ANTERIOR'"),
              caso.destino_sem_coluna && !caso.renumera ? 0 : 1);
    // Without the column the query itself would fail, so that case is skipped and its empty
    // `anterior` is not compared.
    if (!caso.destino_sem_coluna || caso.renumera) {
        EXPECT_EQ(texto(*destino_, "SELECT COALESCE(ITE_CODIGO_ANTERIOR, 'NULL') FROM SCA_ITEM"), caso.anterior);
    }
}

// With both columns and no renumbering, the origin's VELHO-1 is copied. A renumbering stores P1,
// the code the product had before it. If just the origin lacks the column, the value stays null,
// which the query shows as the text NULL.
INSTANTIATE_TEST_SUITE_P(
    ExecucaoComProdutos, CodigoAnterior,
    ::testing::Values(Caso_Codigo_Anterior{"destino_sem_a_coluna", true, false, false, ""},
                      Caso_Codigo_Anterior{"destino_sem_a_coluna_renumerado", true, false, true, "P1"},
                      Caso_Codigo_Anterior{"origem_sem_a_coluna", false, true, false, "NULL"},
                      Caso_Codigo_Anterior{"origem_sem_a_coluna_renumerado", false, true, true, "P1"},
                      Caso_Codigo_Anterior{"os_dois_com_a_coluna", false, false, false, "VELHO-1"}),
    [](const ::testing::TestParamInfo<Caso_Codigo_Anterior>& info) { return std::string(info.param.nome); });

}  // namespace
