/*
 * Checks how a product gets its row in the destination establishment, and the unit, agreement and
 * cost centre that row points to. Each test seeds both databases, prepares the accounting
 * template, makes a product current with no_produto and then calls Inclui_Produto_Empresa or one
 * of the lookups behind it. The template must be prepared before the first product, because its
 * choice is recorded in a destination table that later runs read again. The merge works on the
 * connections in base_, while the tests seed and often read through connections of their own.
 */
#include "estab_dados.h"

#include "products/produto_empresa.h"
#include "util/erro.h"

#include <gtest/gtest.h>

using namespace unificacao;
using namespace unificacao::teste;
using namespace unificacao::teste::estab;

namespace {

// Asks the system catalogue whether the template table is there, since a DELETE on a missing table
// is an SQL error.
const QString kExisteTabelaModelo = QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '") +
                                    kModeloEstabelecimento + QStringLiteral("'");

// Origin product 10 in origin establishment 1 with unit 1 and cost centre "001002"; destination
// product 500 that it became (new or matched).
class ProdutoEmpresa : public EstabTeste {
protected:
    // Product 500 starts with no per-establishment row, so a plain inclui() creates one. The last
    // two numbers of the origin row 100 are its unit and its cost centre.
    void SetUp() override {
        EstabTeste::SetUp();
        Insere_Unidade(*origem_, 1, "UN", "UNIDADE");
        Insere_Centro_Custo(*origem_, 1, 1, "001002", "VENDAS", 1);
        Insere_Item(*origem_, 10, "0000000010", "ARROZ");
        Insere_Item_Empresa(*origem_, 100, 10, 1, 1, 1);
        Insere_Item(*destino_, 500, "0000000500", "ARROZ");
        // rows the tests seed keep their small keys clear of the ones the merge draws
        executa(*destino_, "SET GENERATOR GEN_IEM_PK_ITEMEMPRESA TO 1000");
    }

    // The template for the establishment as the product phase prepares it before its first product.
    void prepara() {
        // Starts the in-memory state over as a new run would but leaves the recorded choice in the
        // destination, so calling this twice in a test stands for two runs.
        Reinicia_Modelo_Produto_Empresa(base_);
        Prepara_Modelo_Produto_Empresa(base_);
    }
    // The same as at a first run into the destination as it now is: the recorded choice forgotten.
    void escolhe_modelo() {
        base_.DB_DESTINO.commit_retaining();
        base_.QR_DEST.seleciona(kExisteTabelaModelo);
        // Before the first preparation in a test the table may not exist yet. Emptying it makes
        // the next preparation choose from the rows now in the destination.
        if (!base_.QR_DEST.vazio()) base_.QR_DEST.executa(QStringLiteral("DELETE FROM ") + kModeloEstabelecimento);
        base_.DB_DESTINO.commit_retaining();
        prepara();
    }
    void inclui() {
        // Prepares only when the test has not done so, so that a choice made earlier by
        // escolhe_modelo() or prepara() stays in force.
        if (!base_.Modelo_Estab.preparado) prepara();
        no_produto(10, 500);
        Inclui_Produto_Empresa(base_);
    }
    // The columns of the per-establishment row of product 500 in establishment `estab`, "|"-joined.
    QString linha(const QString& colunas, int estab = 1) {
        // An empty column reads as nothing between two bars, so "1|2|3|4||6|7" means that the
        // fifth column is NULL. Without COALESCE a single NULL would make the whole text NULL.
        QStringList partes;
        for (const QString& c : colunas.split(u','))
            partes << QStringLiteral("COALESCE(CAST(%1 AS VARCHAR(40)), '')").arg(c.trimmed());
        return destino(QStringLiteral("SELECT %1 FROM SCA_ITEMEMPRESA WHERE IEM_CODIGO_ITEM = 500 AND "
                                      "IEM_CODIGO_EMPRESA = %2")
                           .arg(partes.join(QStringLiteral(" || '|' || ")))
                           .arg(estab));
    }
};

// The same order as the parameters of Contabeis, so an expected text can be matched to a seeded
// row position by position.
const QString kModelo = QStringLiteral(
    "IEM_CODIGO_EVENTO_ANALITICO_REC, IEM_CODIGO_EVENTO_ANALITICO_EST, IEM_CODIGO_EVENTO_ANALITICO_CMV, "
    "IEM_EVENTO_DEPRECIACAOACUMULADA, IEM_EVENTO_APLICACAO_DIRETA, IEM_CODIGO_APLICACAO, IEM_CODIGO_DEPARTAMENTO");

// An empty db::Valor leaves its column NULL, which is how a case seeds a template with gaps.
Colunas Contabeis(const db::Valor& rec, const db::Valor& est, const db::Valor& cmv, const db::Valor& dep,
                  const db::Valor& direta, const db::Valor& aplicacao, const db::Valor& departamento) {
    return {{"IEM_CODIGO_EVENTO_ANALITICO_REC", rec}, {"IEM_CODIGO_EVENTO_ANALITICO_EST", est},
            {"IEM_CODIGO_EVENTO_ANALITICO_CMV", cmv}, {"IEM_EVENTO_DEPRECIACAOACUMULADA", dep},
            {"IEM_EVENTO_APLICACAO_DIRETA", direta},  {"IEM_CODIGO_APLICACAO", aplicacao},
            {"IEM_CODIGO_DEPARTAMENTO", departamento}};
}

// The template is applied column by column: its value where it has one, the origin's number where
// it is empty. The direct-application event taken from the origin is the exception, as it is
// replaced by the destination event with the same code, or left empty.
TEST_F(ProdutoEmpresa, colunas_contabeis_vem_do_modelo_e_na_falta_dele_da_origem) {
    // origin accounting numbers 1..7; its direct-application event 5 is "E5", destination event 55
    executa(*origem_, "UPDATE SCA_ITEMEMPRESA SET IEM_CODIGO_EVENTO_ANALITICO_REC = 1, "
                      "IEM_CODIGO_EVENTO_ANALITICO_EST = 2, IEM_CODIGO_EVENTO_ANALITICO_CMV = 3, "
                      "IEM_EVENTO_DEPRECIACAOACUMULADA = 4, IEM_EVENTO_APLICACAO_DIRETA = 5, "
                      "IEM_CODIGO_APLICACAO = 6, IEM_CODIGO_DEPARTAMENTO = 7");
    // Event 5 has a counterpart in the destination, 8 has none and 9 has no code. The destination
    // also gets an event without a code, 56, so matching blank with blank would show as 56 in the
    // case of event 9.
    Insere_Evento(*origem_, 5, "E5");
    Insere_Evento(*origem_, 8, "E8");
    Insere_Evento(*origem_, 9, "");
    Insere_Evento(*destino_, 55, "E5");
    Insere_Evento(*destino_, 56, "");

    // `modelo` seeds the destination rows a template can come from, and `evento_origem` is the
    // direct-application event put on the origin row.
    struct Caso {
        const char* nome;
        std::function<void()> modelo;
        int evento_origem;
        QString esperado;
    };
    const db::Valor n;
    // In the first case row 300 wins over row 5, although 5 has the lower key and is in the
    // destination establishment, because 300 belongs to product 500 itself. Its three gaps are
    // filled from the origin: 3, event 5 translated to 55, and 7, which gives
    // "31|32|3|34|55|36|7".
    const Caso casos[] = {
        {"mesmo produto em outro estabelecimento, nao a menor chave",
         [&] {
             Insere_Item_Empresa(*destino_, 5, 600, 1, 1, 1, Contabeis(51, 52, 53, 54, 58, 56, 57));
             Insere_Item_Empresa(*destino_, 300, 500, 2, 1, 1, Contabeis(31, 32, n, 34, n, 36, n));
         },
         5, "31|32|3|34|55|36|7"},
        {"produto sem linha no destino: a linha de menor chave",
         [&] {
             // The higher key goes in first, so taking the first row written would give the wrong
             // answer. The template's event 58 is kept untranslated, as it is already a
             // destination number.
             Insere_Item_Empresa(*destino_, 9, 601, 1, 1, 1, Contabeis(91, 92, 93, 94, 95, 96, 97));
             Insere_Item_Empresa(*destino_, 5, 600, 1, 1, 1, Contabeis(51, 52, 53, 54, 58, 56, 57));
         },
         5, "51|52|53|54|58|56|57"},
        {"tabela vazia: os numeros da origem, evento traduzido pelo codigo", [] {}, 5, "1|2|3|4|55|6|7"},
        {"evento da origem sem par no destino fica vazio", [] {}, 8, "1|2|3|4||6|7"},
        {"evento da origem sem codigo nao traduz", [] {}, 9, "1|2|3|4||6|7"},
        {"evento da origem inexistente fica vazio", [] {}, 77, "1|2|3|4||6|7"},
    };
    for (const auto& c : casos) {
        base_.DB_DESTINO.commit_retaining();
        // The row written by the case before would otherwise serve as a template, and product 500
        // would be found as existing instead of being created.
        executa(*destino_, "DELETE FROM SCA_ITEMEMPRESA");
        executa(*origem_, QStringLiteral("UPDATE SCA_ITEMEMPRESA SET IEM_EVENTO_APLICACAO_DIRETA = %1").arg(c.evento_origem));
        // The rows must be in place before the choice, and the choice made before the product; a
        // row seeded later would not be considered.
        c.modelo();
        escolhe_modelo();
        inclui();
        EXPECT_EQ(linha(kModelo), c.esperado) << c.nome;
    }
}

// The search widens step by step from the destination establishment to its company and then to the
// whole table. The preferred row has the highest key in each list, so choosing by key alone would
// fail the first two cases.
TEST_F(ProdutoEmpresa, modelo_do_estabelecimento_senao_da_empresa_senao_da_tabela) {
    // destination company 1 owns establishments 1 and 3; company 2 owns establishment 5
    auto linha_de = [&](int chave, int estab, int empresa, int base_numeros) {
        // Each number tells its row and column: key 4 is seeded with base 40 and gives 41 to 47.
        Colunas colunas = Contabeis(base_numeros + 1, base_numeros + 2, base_numeros + 3, base_numeros + 4,
                                    base_numeros + 5, base_numeros + 6, base_numeros + 7);
        colunas.push_back({"IEM_CODIGO_EMPRESA_MASTER", empresa});
        // The products are 602 to 604, never 500, so the preference for a row of the same product
        // plays no part here.
        Insere_Item_Empresa(*destino_, chave, 600 + chave, estab, 1, 1, colunas);
    };
    const struct {
        const char* nome;
        std::vector<int> linhas;  // of: 2 in establishment 5 (company 2), 3 in 3 (company 1), 4 in 1
        QString esperado;
    } casos[] = {
        {"do estabelecimento de destino", {2, 3, 4}, "41|42|43|44|45|46|47"},
        {"sem linha no estabelecimento: da empresa", {2, 3}, "31|32|33|34|35|36|37"},
        {"sem linha na empresa: a de menor chave da tabela", {2}, "21|22|23|24|25|26|27"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        base_.DB_DESTINO.commit_retaining();
        executa(*destino_, "DELETE FROM SCA_ITEMEMPRESA");
        for (const int chave : c.linhas) linha_de(chave, chave == 2 ? 5 : chave == 3 ? 3 : 1, chave == 2 ? 2 : 1, chave * 10);
        escolhe_modelo();
        inclui();
        EXPECT_EQ(linha(kModelo), c.esperado);
    }
}

// Having no template is a choice as well: it is recorded like any other and binds the products and
// runs that follow, even when a suitable row turns up later.
TEST_F(ProdutoEmpresa, modelo_escolhido_antes_do_primeiro_produto_e_mantido_nas_execucoes_seguintes) {
    executa(*origem_,
            "UPDATE SCA_ITEMEMPRESA SET IEM_CODIGO_EVENTO_ANALITICO_REC = 1, "
            "IEM_CODIGO_EVENTO_ANALITICO_EST = 2, IEM_CODIGO_EVENTO_ANALITICO_CMV = 3, "
            "IEM_EVENTO_DEPRECIACAOACUMULADA = 4, IEM_CODIGO_APLICACAO = 6, IEM_CODIGO_DEPARTAMENTO = 7");
    for (const int item : {501, 502, 503}) Insere_Item(*destino_, item, QString::number(item), QString::number(item));
    // Two columns are enough to tell the sources apart: "1|6" comes from the origin, while "51|56"
    // would mean that row 5, inserted further down, had become the template.
    const auto modelo_de = [&](int item) {
        return destino(QStringLiteral("SELECT COALESCE(CAST(IEM_CODIGO_EVENTO_ANALITICO_REC AS VARCHAR(9)), '') || '|' "
                                      "|| COALESCE(CAST(IEM_CODIGO_APLICACAO AS VARCHAR(9)), '') FROM SCA_ITEMEMPRESA "
                                      "WHERE IEM_CODIGO_ITEM = %1")
                           .arg(item));
    };
    // the destination has no per-establishment row: no template, recorded (and committed: read
    // from another connection) before any product
    prepara();
    // Establishment 1, no template row (NULL read as 0), and as key limit the value SetUp gave the
    // generator. Keys the merge draws lie above 1000, which separates its rows from those that
    // were there before.
    EXPECT_EQ(texto(*destino_, QStringLiteral("SELECT UME_EMPRESA_DESTINO || '|' || COALESCE(UME_ITEMEMPRESA, 0) || "
                                              "'|' || UME_CHAVE_LIMITE FROM ") +
                                   kModeloEstabelecimento),
              "1|0|1000");
    // the first product's row, one undone, and a row written in the establishment meanwhile
    // become no template: every product takes the origin's numbers
    no_produto(10, 500);
    base_.Em_Registro([&] { Inclui_Produto_Empresa(base_); });
    no_produto(10, 501);
    // Erro_De gives "(nenhum erro)" when nothing is thrown, so this requires the failure. The
    // error comes after the row is written, and leaving Em_Registro with it undoes the row;
    // product 501 is then included again below.
    EXPECT_NE(Erro_De([&] {
                  base_.Em_Registro([&] {
                      Inclui_Produto_Empresa(base_);
                      throw Erro(QStringLiteral("falha depois da linha por estabelecimento"));
                  });
              }),
              "(nenhum erro)");
    // Key 5 is below the recorded limit and the row is in establishment 1, so it would be the
    // first candidate if the template were chosen again now.
    Insere_Item_Empresa(*destino_, 5, 600, 1, 1, 1, Contabeis(51, 52, 53, 54, 55, 56, 57));
    for (const int item : {501, 502}) {
        no_produto(10, item);
        base_.Em_Registro([&] { Inclui_Produto_Empresa(base_); });
        EXPECT_EQ(modelo_de(item), "1|6") << item;
    }
    // a later run keeps the choice
    prepara();
    no_produto(10, 503);
    base_.Em_Registro([&] { Inclui_Produto_Empresa(base_); });
    // Row 5 was already there when this run was prepared, yet the recorded absence of a template
    // still decides.
    EXPECT_EQ(modelo_de(503), "1|6");
    // The second preparation read the record of the establishment and did not add another.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ") + kModeloEstabelecimento), 1);
}

// A recorded template can disappear between runs. Its replacement must come from the rows older
// than the first run, because a row of the merge would hand one product's numbers to another.
TEST_F(ProdutoEmpresa, modelo_apagado_da_lugar_a_linha_seguinte_anterior_a_unificacao_nunca_a_uma_gravada_por_ela) {
    Insere_Item_Empresa(*destino_, 5, 600, 1, 1, 1, Contabeis(51, 52, 53, 54, 55, 56, 57));
    Insere_Item_Empresa(*destino_, 9, 601, 1, 1, 1, Contabeis(91, 92, 93, 94, 95, 96, 97));
    for (const int item : {501, 502}) Insere_Item(*destino_, item, QString::number(item), QString::number(item));
    const QString registrado = QStringLiteral("SELECT UME_EMPRESA_DESTINO || '|' || COALESCE(UME_ITEMEMPRESA, 0) FROM ") +
                               kModeloEstabelecimento + QStringLiteral(" ORDER BY UME_EMPRESA_DESTINO");
    // Includes the product and returns its first accounting number in the current destination
    // establishment. The origin row has no accounting numbers in this test, so an empty text means
    // that no template was applied.
    const auto inclui_item = [&](int item) {
        no_produto(10, item);
        base_.Em_Registro([&] { Inclui_Produto_Empresa(base_); });
        return destino(QStringLiteral("SELECT COALESCE(CAST(IEM_CODIGO_EVENTO_ANALITICO_REC AS VARCHAR(9)), '') FROM "
                                      "SCA_ITEMEMPRESA WHERE IEM_CODIGO_ITEM = %1 AND IEM_CODIGO_EMPRESA = %2")
                           .arg(item)
                           .arg(base_.contexto.Codigo_Estab_Destino));
    };
    prepara();
    // Both seeded rows are in establishment 1, and the lower key is taken.
    EXPECT_EQ(destino(registrado), "1|5");
    EXPECT_EQ(inclui_item(500), "51");

    // the template deleted: the next of the rows the destination had before the first run, said in the log
    executa(*destino_, "DELETE FROM SCA_ITEMEMPRESA WHERE IEM_PK_ITEMEMPRESA = 5");
    prepara();
    EXPECT_EQ(destino(registrado), "1|9");
    EXPECT_EQ(inclui_item(501), "91");
    // The first preparation and both products logged nothing; only the replaced template is
    // reported.
    ASSERT_EQ(operador_.log.size(), 1);
    EXPECT_EQ(operador_.log.last(),
              "O produto por estabelecimento 5, modelo das colunas contábeis dos produtos novos no estabelecimento 1, "
              "não existe mais no destino: o modelo passa a ser o 9");

    // none left but the merge's own rows, here and for another establishment of the company: no template
    executa(*destino_, "DELETE FROM SCA_ITEMEMPRESA WHERE IEM_PK_ITEMEMPRESA = 9");
    prepara();
    // The rows of products 500 and 501 still hold 51 and 91 in this establishment. Either number
    // here would mean that a row of the merge had been used as a template.
    EXPECT_EQ(inclui_item(502), "");
    EXPECT_TRUE(operador_.log.last().endsWith(QStringLiteral("não há outro anterior à unificação, as colunas contábeis "
                                                             "vêm da origem")))
        << operador_.log.last().toStdString();
    // Establishment 2 has no record yet, so its choice is made afresh while the company's only
    // rows are those the merge wrote, one of them for product 502 itself. None of them may be
    // taken.
    base_.contexto.Codigo_Estab_Destino = 2;
    prepara();
    EXPECT_EQ(inclui_item(502), "");
    // The query is ordered by establishment, so the first row is that of establishment 1; the next
    // check reads the record of establishment 2.
    EXPECT_EQ(destino(registrado), "1|0");
    EXPECT_EQ(texto(*destino_, QStringLiteral("SELECT COALESCE(UME_ITEMEMPRESA, 0) FROM ") + kModeloEstabelecimento +
                                   QStringLiteral(" WHERE UME_EMPRESA_DESTINO = 2")),
              "0");
}

// Covers three groups of columns: those copied from the origin, those filled with zero or the
// inclusion stamp, and those left empty even though the origin has a value.
TEST_F(ProdutoEmpresa, linha_nova_copia_a_origem_com_zeros_carimbo_do_produto_e_conta) {
    executa(*origem_,
            "UPDATE SCA_ITEMEMPRESA SET IEM_ATIVO = 'S', IEM_ESPESSURA = '2 mm', IEM_COMPRIMENTO = 1.25, "
            "IEM_DT_ULTIMA_VENDA = '04.03.2021 10:11:12', IEM_QTD_MINIMA_VENDA = 2.5, IEM_CODIGO_CLASSIFICACAO = 77, "
            "IEM_MEDIDA_DESCONTO_CORTE = 0.125, IEM_IMPRIME_TICKET_SAT = 'N', IEM_CODIGO_TIPOGRADE = 3, "
            "IEM_CODIGO_USUARIO_ALT = 9, IEM_DT_ALTERACAO = '01.01.2022'");
    inclui();

    const QString chave = destino("SELECT IEM_PK_ITEMEMPRESA FROM SCA_ITEMEMPRESA WHERE IEM_CODIGO_ITEM = 500");
    // The new key must reach the steps that follow in two places, the current product's state and
    // the staging row, and both must agree with the database.
    EXPECT_EQ(QString::number(base_.Produto.Item_Empresa_Destino), chave);
    EXPECT_EQ(base_.CDS_ITEMEMPRESA.campo("IEM_PK_ITEMEMPRESA").texto(), chave);
    EXPECT_EQ(linha("IEM_CODIGO_EMPRESA_MASTER, IEM_CODIGO_EMPRESA, IEM_ATIVO, IEM_ESPESSURA, IEM_COMPRIMENTO, "
                    "IEM_DT_ULTIMA_VENDA, IEM_CODIGO_CLASSIFICACAO, IEM_MEDIDA_DESCONTO_CORTE, IEM_IMPRIME_TICKET_SAT"),
              "1|1|S|2 mm|1.250|2021-03-04 10:11:12.0000|77|0.125|N");
    // Only the minimum sale quantity was given a value above, and it arrives as 2.500. The other
    // quantities and the purchase term must be zero, not NULL.
    EXPECT_EQ(linha("IEM_QTD_ESTOQUE_MINIMO, IEM_QTD_ESTOQUE_MAXIMO, IEM_QTD_MINIMA_VENDA, IEM_ESTOQUE_SEGURANCA, "
                    "IEM_PRAZO_COMPRA"),
              "0.000|0.000|2.500|0.000|0");
    EXPECT_EQ(linha("IEM_CODIGO_USUARIO_INC, IEM_DT_INCLUSAO, IEM_HR_INCLUSAO"),
              "7|2019-06-05 00:00:00.0000|1899-12-30 08:09:10.0000");
    // Four bars with nothing between them are five empty columns. The grid type, the changing user
    // and the change date were filled in the origin, so they are dropped on purpose.
    EXPECT_EQ(linha("IEM_CODIGO_TIPOGRADE, IEM_CODIGO_USUARIO_ALT, IEM_DT_ALTERACAO, IEM_HR_ALTERACAO, "
                    "IEM_CODIGO_CONVENIOITEM"),
              "||||");
    EXPECT_EQ(operador_.contadores[Contador::Produtos_Estab], "000001");
}

// A row that is already there is not overwritten, but the unit, agreement and cost centres of the
// origin product are still created in the destination.
TEST_F(ProdutoEmpresa, linha_existente_fica_como_esta_mas_as_tabelas_sao_completadas) {
    // Inactive and with cost centre 99, both different from the origin, so any overwriting would
    // show.
    Insere_Item_Empresa(*destino_, 300, 500, 1, 1, 99, {{"IEM_ATIVO", "N"}});
    executa(*origem_, "UPDATE SCA_ITEMEMPRESA SET IEM_ATIVO = 'S', IEM_CODIGO_CONVENIOITEM = 4");
    Insere_Convenio(*origem_, 4, "01", "FARMACIA POPULAR");
    inclui();

    EXPECT_EQ(base_.Produto.Item_Empresa_Destino, 300);
    // The agreement column stays empty although the agreement itself is created, as checked below.
    EXPECT_EQ(linha("IEM_PK_ITEMEMPRESA, IEM_ATIVO, IEM_CODIGO_CENTRO_CUSTO, IEM_CODIGO_UNIDADE, IEM_CODIGO_CONVENIOITEM"),
              "300|N|99|1|");
    EXPECT_EQ(conta("SELECT COUNT(*) FROM SCA_ITEMEMPRESA"), 1);
    // The counter has no entry at all, since only a row that is created counts.
    EXPECT_EQ(operador_.contadores.count(Contador::Produtos_Estab), 0u);
    EXPECT_EQ(base_.contexto.Produtos_Estab, 0);
    EXPECT_EQ(destino("SELECT LIST(UNI_CODIGO) FROM SCA_UNIDADE"), "UN");
    EXPECT_EQ(destino("SELECT LIST(CIT_DESCRICAO) FROM SCA_CONVENIOITEM"), "FARMACIA POPULAR");
    // 001000 is the root centre of establishment 1 and 001002 the product's own centre under it.
    // The inner query sorts the codes so that the list has a fixed order.
    EXPECT_EQ(destino("SELECT LIST(CCU_CENTROCUSTO, ',') FROM (SELECT CCU_CENTROCUSTO FROM SCA_CENTROCUSTO "
                      "ORDER BY CCU_CENTROCUSTO)"),
              "001000,001002");
}

// The code is tried first, then the description, both without surrounding blanks; when neither
// matches, a unit is created, with UN as its code if the origin has none.
TEST_F(ProdutoEmpresa, unidade_pelo_codigo_pela_descricao_aparada_ou_criada) {
    Insere_Unidade(*destino_, 103, "KG", "QUILOGRAMA");
    Insere_Unidade(*destino_, 104, "CXA", "CAIXA");
    no_produto(10, 500);
    struct Caso {
        QString codigo, descricao;
        QString esperado;  // code|description of the unit returned
    };
    // The cases build on each other and must keep their order. "KG " is found by its code although
    // the description differs, and "CX" only by its description, under the code CXA.
    const Caso casos[] = {
        {"KG ", "QUILO", "KG|QUILOGRAMA"},
        {"CX", " CAIXA ", "CXA|CAIXA"},
        {"kg", "Quilo", "kg|Quilo"},  // the database's equality: another letter case is another unit
        {"  ", " PEÇA ", "UN|PEÇA"},
        {"", "PEÇA", "UN|PEÇA"},  // the unit created above, not a second one
        {"LT", "LITRO", "LT|LITRO"},
    };
    for (const auto& c : casos) {
        const std::int32_t chave = Localiza_Unidade(base_, c.codigo, c.descricao);
        EXPECT_EQ(destino(QStringLiteral("SELECT UNI_CODIGO || '|' || UNI_DESCRICAO FROM SCA_UNIDADE WHERE "
                                         "UNI_PK_UNIDADE = %1")
                              .arg(chave)),
                  c.esperado)
            << c.codigo.toStdString();
    }
    // The two seeded units plus kg, UN and LT, one for each case that found nothing.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM SCA_UNIDADE"), 5);
    EXPECT_EQ(destino("SELECT UNI_FRACIONARIA || UNI_CODIGO_USUARIO_INC || '|' || UNI_DT_INCLUSAO || '|' || "
                      "UNI_HR_INCLUSAO FROM SCA_UNIDADE WHERE UNI_CODIGO = 'LT'"),
              "N0|2019-06-05 00:00:00.0000|1899-12-30 08:09:10.0000");
}

// Agreements are compared without surrounding blanks and without regard to letter case, accented
// letters included, unlike units. A new one takes the highest code plus one, in two digits.
TEST_F(ProdutoEmpresa, convenio_aparado_sem_diferenca_de_caixa_numerado_de_01_ate_99) {
    no_produto(10, 500);
    const std::int32_t primeiro = Localiza_Convenio(base_, "Farmácia Popular ");
    EXPECT_EQ(destino("SELECT CIT_CODIGO || '|' || CIT_DESCRICAO || '|' || CIT_CODIGO_USUARIO_INC || '|' || "
                      "CIT_DT_INCLUSAO || '|' || CIT_HR_INCLUSAO FROM SCA_CONVENIOITEM"),
              "01|Farmácia Popular|0|2019-06-05 00:00:00.0000|1899-12-30 08:09:10.0000");
    EXPECT_EQ(Localiza_Convenio(base_, "  FARMÁCIA POPULAR"), primeiro);
    EXPECT_EQ(Localiza_Convenio(base_, "Farmácia Popular "), primeiro);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM SCA_CONVENIOITEM"), 1);

    Insere_Convenio(*destino_, 90, "07", "OUTRO");
    // The row was inserted through another connection. Closing the record set makes the next call
    // read the table again, so that 07 is seen and the new code is 08.
    base_.TBL_CONVENIO.fecha();
    Localiza_Convenio(base_, "TERCEIRO");
    EXPECT_EQ(destino("SELECT CIT_CODIGO FROM SCA_CONVENIOITEM WHERE CIT_DESCRICAO = 'TERCEIRO'"), "08");

    Insere_Convenio(*destino_, 91, "99", "ULTIMO");
    base_.TBL_CONVENIO.fecha();
    EXPECT_EQ(Erro_De([&] { Localiza_Convenio(base_, "CENTESIMO"); }),
              "O convênio \"CENTESIMO\" não pode ser incluído: o próximo código de convênio seria 100, e o código "
              "tem no máximo 2 dígitos (até 99)");
    // Codes 01, 07, 08 and 99: the refused agreement left no row.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM SCA_CONVENIOITEM"), 4);
}

// The new row must carry the destination key 40, not the origin key 4, and the match must hold
// despite the trailing blanks and the other letter case.
TEST_F(ProdutoEmpresa, convenio_da_origem_vai_para_a_linha_nova) {
    Insere_Convenio(*origem_, 4, "03", "Farmácia Popular  ");
    executa(*origem_, "UPDATE SCA_ITEMEMPRESA SET IEM_CODIGO_CONVENIOITEM = 4");
    Insere_Convenio(*destino_, 40, "01", "FARMÁCIA POPULAR");
    inclui();
    EXPECT_EQ(linha("IEM_CODIGO_CONVENIOITEM"), "40");
    EXPECT_EQ(conta("SELECT COUNT(*) FROM SCA_CONVENIOITEM"), 1);
}

// A centre's code is the establishment in three digits followed by a three-digit sub-centre. The
// root has sub-centre 000, and the product's centre takes its sub-centre from the origin code.
TEST_F(ProdutoEmpresa, centros_de_custo_do_estabelecimento_e_do_produto) {
    base_.contexto.Codigo_Estab_Destino = 7;
    const QString colunas = QStringLiteral(
        "SELECT CCU_CENTROCUSTO || '|' || CCU_CODIGO || '|' || CCU_DESCRICAO || '|' || CCU_CODIGO_EMPRESA || '|' || "
        "CCU_CODIGO_EMPRESA_MASTER || '|' || CCU_CODIGO_USUARIO_INC || '|' || CCU_PERMITE_LANCAMENTO || "
        "CCU_ATIVO || '|' || CCU_DT_INCLUSAO || '|' || CCU_HR_INCLUSAO FROM SCA_CENTROCUSTO WHERE CCU_PK_CENTROCUSTO = %1");
    const QString pai = QStringLiteral("SELECT CCU_CODIGO_PAI FROM SCA_CENTROCUSTO WHERE CCU_PK_CENTROCUSTO = %1");

    no_produto(10, 500);
    const Centros_Custo centros = Localiza_Centro_Custo(base_);
    // The root of establishment 7 is active but takes no postings (N, then S), while the product's
    // centre below accepts them.
    EXPECT_EQ(destino(colunas.arg(centros.raiz)),
              "007000|000|007000|7|1|7|NS|2019-06-05 00:00:00.0000|1899-12-30 08:09:10.0000");
    // The root is its own parent, so its parent column holds its own key and not NULL.
    EXPECT_EQ(destino(pai.arg(centros.raiz)).toInt(), centros.raiz);
    // Origin code 001002 keeps its last three digits, 002, and changes establishment 001 for 007.
    EXPECT_EQ(destino(colunas.arg(centros.produto)),
              "007002|002|VENDAS|7|1|7|SS|2019-06-05 00:00:00.0000|1899-12-30 08:09:10.0000");
    EXPECT_EQ(destino(pai.arg(centros.produto)).toInt(), centros.raiz);

    // an origin cost centre without a code: sub-centre 001, and the row gets 001 as its own code
    Insere_Centro_Custo(*origem_, 2, 1, "", "SEM CODIGO", 2);
    executa(*origem_, "UPDATE SCA_ITEMEMPRESA SET IEM_CODIGO_CENTRO_CUSTO = 2");
    no_produto(10, 500);
    const Centros_Custo sem_codigo = Localiza_Centro_Custo(base_);
    EXPECT_EQ(sem_codigo.raiz, centros.raiz);
    EXPECT_EQ(destino(colunas.arg(sem_codigo.produto)).section(u'|', 0, 2), "007001|001|SEM CODIGO");

    // found again: nothing created
    executa(*origem_, "UPDATE SCA_ITEMEMPRESA SET IEM_CODIGO_CENTRO_CUSTO = 1");
    // The origin row was changed, so the product is made current again before the lookup.
    no_produto(10, 500);
    const Centros_Custo de_novo = Localiza_Centro_Custo(base_);
    EXPECT_EQ(de_novo.raiz, centros.raiz);
    EXPECT_EQ(de_novo.produto, centros.produto);
    // The root, 007002 and 007001: the three lookups shared one root and created each sub-centre
    // once.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM SCA_CENTROCUSTO"), 3);

    base_.contexto.Codigo_Estab_Destino = 1000;
    EXPECT_EQ(Erro_De([&] { Localiza_Centro_Custo(base_); }),
              "O estabelecimento de destino 1000 não cabe nos 3 dígitos do código do centro de custo (até 999): o "
              "centro de custo do produto não pode ser criado");
    // The refusal comes before anything is written, or is undone: not even a root for
    // establishment 1000 remains.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM SCA_CENTROCUSTO"), 3);
}

// What is created along the way for a product belongs to that product's record unit. When a later
// part fails it must go too, both from the tables and from what the lookups remember.
TEST_F(ProdutoEmpresa, produto_que_falha_leva_junto_unidade_e_convenio_criados_para_ele) {
    Insere_Convenio(*origem_, 4, "01", "POPULAR");
    executa(*origem_, "UPDATE SCA_ITEMEMPRESA SET IEM_CODIGO_CONVENIOITEM = 4");
    // Establishment 1000 does not fit the cost centre code, which makes the product fail inside
    // Inclui_Produto_Empresa.
    base_.contexto.Codigo_Estab_Destino = 1000;
    prepara();
    no_produto(10, 500);
    EXPECT_NE(Erro_De([&] { base_.Em_Registro([&] { Inclui_Produto_Empresa(base_); }); }), "(nenhum erro)");
    EXPECT_EQ(conta("SELECT COUNT(*) FROM SCA_UNIDADE"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM SCA_CONVENIOITEM"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM SCA_ITEMEMPRESA"), 0);

    // the next product does not reach for the vanished rows: they are created again
    base_.contexto.Codigo_Estab_Destino = 2;
    // The template belongs to an establishment, so it is prepared again after the change to 2.
    prepara();
    no_produto(10, 500);
    base_.Em_Registro([&] { Inclui_Produto_Empresa(base_); });
    // The inner joins count the row only if its unit, agreement and cost centre all exist. A key
    // remembered from the undone product would give 0.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM SCA_ITEMEMPRESA I JOIN SCA_UNIDADE U ON U.UNI_PK_UNIDADE = "
                    "I.IEM_CODIGO_UNIDADE JOIN SCA_CONVENIOITEM C ON C.CIT_PK_CONVENIOITEM = I.IEM_CODIGO_CONVENIOITEM "
                    "JOIN SCA_CENTROCUSTO CC ON CC.CCU_PK_CENTROCUSTO = I.IEM_CODIGO_CENTRO_CUSTO"),
              1);
    EXPECT_EQ(linha("IEM_CODIGO_EMPRESA", 2), "2");
}

}  // namespace
