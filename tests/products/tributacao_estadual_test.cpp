/*
 * Tests how a product's state taxation rows are merged into the destination. A test first writes
 * origin rows, then calls estadual, which runs the merge inside the product's record unit, and
 * finally reads the destination through referencias, validades or a query of its own. Keys show
 * the path taken: origin product 10 is 510 in the destination, and origin code 1 becomes 101
 * because it was found again by its code. Optional codes without a match end as NULL, while a
 * required one refuses the product and undoes everything its unit wrote.
 */
#include "tributacao_dados.h"

#include "products/tributacao.h"

#include <gtest/gtest.h>
#include <map>
#include <tuple>

using namespace unificacao;
using namespace unificacao::teste;
using namespace unificacao::teste::tributacao;

namespace {

// Both list helpers flatten rows into one string, fields split by '|' and rows by a blank, so that
// one comparison covers the values and the number of rows.
class Estadual : public Tributacao {
protected:
    // The merge takes its product from the current row of CDS_ITEM, which Em_Produto sets before
    // it calls the lambda; calling the merge outside it would leave no product to work on.
    std::string estadual(int item) {
        return Em_Produto(item, [&] { Inclui_Tributacao_Estadual_Produto(base_); });
    }
    // Tax type, nature, CFOP, ICMS situation, CSOSN, point-of-sale rate, invoice rate and
    // observation of the product's rows.
    std::string referencias(int item) {
        // Joining text with || gives NULL as soon as one part is NULL, and LIST skips NULLs, so a
        // nullable column without COALESCE would make its whole row vanish from the result. The
        // LEFT JOIN keeps rows that have no observation.
        return consulta(
            QStringLiteral(
                "SELECT LIST(ITI_CODIGO_TIPOTRIBUTARIO || '|' || ITI_CODIGO_NATUREZAOPERACAO || '|' || ITI_CODIGO_CFOP || "
                "'|' || ITI_CODIGO_SITUACAOTRIBUTARIA || '|' || COALESCE(ITI_CODIGO_CSOSN, 'NULL') || '|' || "
                "COALESCE(ITI_CODIGO_ALIQUOTA, 'NULL') || '|' || COALESCE(ITI_CODIGO_ALIQUOTA_NOTAFISCAL, 'NULL') || "
                "'|' || COALESCE(OBS_DESCRICAO, 'NULL'), ' ') FROM SCA_ITEMTRIBITEMEMPRESA "
                "LEFT JOIN SCA_OBSERVACAO ON OBS_PK_OBSERVACAO = ITI_CODIGO_OBSERVACAO WHERE ITI_CODIGO_ITEM = %1")
                .arg(500 + item));
    }
    // The inner query sorts by product, UF and validity so that LIST receives the rows in a fixed
    // order. The ICMS rate closes each entry and tells which of several similar origin rows was
    // kept.
    std::string validades() {
        return consulta("SELECT LIST(ITI_CODIGO_ITEM || '|' || ITI_CODIGO_UF || '|' || ITI_DT_VALIDADE || '|' || "
                        "ITI_ALIQUOTA_ICMS_PARA_ICMST, ' ') FROM (SELECT * FROM SCA_ITEMTRIBITEMEMPRESA "
                        "ORDER BY ITI_CODIGO_ITEM, ITI_CODIGO_UF, ITI_DT_VALIDADE)");
    }
};

// Required codes (tax type, CFOP, ICMS situation) fail the product when the destination lacks
// them, and a blank or NULL situation fails it too. Optional ones (CSOSN, both rates, observation)
// become NULL when they are blank, and the CSOSN and rates also when the destination lacks them.
TEST_F(Estadual, codigos_traduzidos_opcionais_nulos_ou_produto_recusado_sem_deixar_nada) {
    struct Caso {
        const char* nome;
        int tipo, natureza, cfop;
        Colunas outras;
        std::string esperado;  // the written row, or the message that failed the product
    };
    // A default-built value stands for NULL; the case "situação do ICMS ausente" uses it.
    const db::Valor nulo;
    const std::vector<Caso> casos = {
        {"códigos traduzidos", 1, 1, 1, {}, "101|101|101|105|NULL|NULL|NULL|NULL"},
        {"CSOSN do destino", 1, 1, 1, {{"ITI_CODIGO_CSOSN", 7}}, "101|101|101|105|107|NULL|NULL|NULL"},
        {"CSOSN fora do destino", 1, 1, 1, {{"ITI_CODIGO_CSOSN", 8}}, "101|101|101|105|NULL|NULL|NULL|NULL"},
        {"CSOSN em branco", 1, 1, 1, {{"ITI_CODIGO_CSOSN", 9}}, "101|101|101|105|NULL|NULL|NULL|NULL"},
        {"alíquota do PDV", 1, 1, 1, {{"ITI_CODIGO_ALIQUOTA", 1}}, "101|101|101|105|NULL|101|NULL|NULL"},
        {"alíquota do PDV fora do destino", 1, 1, 1, {{"ITI_CODIGO_ALIQUOTA", 2}}, "101|101|101|105|NULL|NULL|NULL|NULL"},
        {"alíquota do PDV em branco", 1, 1, 1, {{"ITI_CODIGO_ALIQUOTA", 3}}, "101|101|101|105|NULL|NULL|NULL|NULL"},
        {"alíquota da nota", 1, 1, 1, {{"ITI_CODIGO_ALIQUOTA_NOTAFISCAL", 1}}, "101|101|101|105|NULL|NULL|101|NULL"},
        {"alíquota da nota fora do destino", 1, 1, 1, {{"ITI_CODIGO_ALIQUOTA_NOTAFISCAL", 2}},
         "101|101|101|105|NULL|NULL|NULL|NULL"},
        {"alíquota da nota em branco", 1, 1, 1, {{"ITI_CODIGO_ALIQUOTA_NOTAFISCAL", 3}},
         "101|101|101|105|NULL|NULL|NULL|NULL"},
        {"observação do destino", 1, 1, 1, {{"ITI_CODIGO_OBSERVACAO", 1}}, "101|101|101|105|NULL|NULL|NULL|Obs existente"},
        {"observação em branco", 1, 1, 1, {{"ITI_CODIGO_OBSERVACAO", 3}}, "101|101|101|105|NULL|NULL|NULL|NULL"},
        // each failing product would have created a nature and, past the tax type and CFOP, an observation
        {"tipo tributário fora do destino", 2, 2, 1, {{"ITI_CODIGO_OBSERVACAO", 2}},
         "Tipo tributário Substituição não existe no banco de destino"},
        {"CFOP fora do destino", 1, 2, 2, {{"ITI_CODIGO_OBSERVACAO", 2}}, "CFOP 5.949 não existe no banco de destino"},
        {"situação do ICMS ausente", 1, 2, 1, {{"ITI_CODIGO_SITUACAOTRIBUTARIA", nulo}, {"ITI_CODIGO_OBSERVACAO", 2}},
         "Situação tributária ICMS em branco na tributação estadual da UF SP no banco de origem"},
        {"situação do ICMS em branco", 1, 2, 1, {{"ITI_CODIGO_SITUACAOTRIBUTARIA", 9}, {"ITI_CODIGO_OBSERVACAO", 2}},
         "Situação tributária ICMS em branco na tributação estadual da UF SP no banco de origem"},
        {"situação do ICMS fora do destino", 1, 2, 1,
         {{"ITI_CODIGO_SITUACAOTRIBUTARIA", 6}, {"ITI_CODIGO_OBSERVACAO", 2}},
         "Situação tributária ICMS 90 não existe no banco de destino"},
    };
    // The schema refuses a NULL situation, so the constraint is dropped on the origin to let that
    // case be inserted, and the change is committed before the loop writes any row.
    executa(*origem_, "ALTER TABLE SCA_ITEMTRIBITEMEMPRESA ALTER ITI_CODIGO_SITUACAOTRIBUTARIA DROP NOT NULL");
    origem_->commit();
    // Taken once, since no case may change either count: the successful ones use only nature 1 and
    // observations that exist or are blank, and the failing ones must undo what they created.
    const qint64 naturezas = conta("SCA_NATUREZAOPERACAO"), observacoes = conta("SCA_OBSERVACAO");
    int item = 10;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case has a product of its own: item 11 uses origin rows 110 and 111, item 12 uses
        // 120 and 121, so keys do not clash and referencias sees just the rows of this case.
        ++item;
        // a good row of another UF comes first, so a failure has something of its own to undo
        Insere_Estadual(*origem_, item * 10, item, 1, 1, 1,
                        {{"ITI_CODIGO_UF", "AC"}, {"ITI_CODIGO_SITUACAOTRIBUTARIA", 5}});
        // The case's columns go over the default situation 5, so a case that names the situation
        // itself, such as 9 for a blank code, replaces it.
        Insere_Estadual(*origem_, item * 10 + 1, item, caso.tipo, caso.natureza, caso.cfop,
                        Sobrepoe({{"ITI_CODIGO_SITUACAOTRIBUTARIA", 5}}, caso.outras));

        const std::string erro = estadual(item);

        // Only the expected rows contain '|'; the error messages do not, so this character tells
        // the two kinds of case apart. A new message with '|' in it would be taken for a row.
        if (caso.esperado.find('|') != std::string::npos) {
            EXPECT_EQ(erro, "");
            EXPECT_EQ(referencias(item), "101|101|101|105|NULL|NULL|NULL|NULL " + caso.esperado);
        } else {
            EXPECT_EQ(erro, caso.esperado);
            // The AC row was valid and came first, yet it must be gone as well, and so must
            // product 500 + item: the record unit is undone as a whole.
            EXPECT_EQ(referencias(item), "");
            EXPECT_EQ(consulta(QStringLiteral("SELECT COUNT(*) FROM SCA_ITEM WHERE ITE_PK_ITEM = %1").arg(500 + item)),
                      "0");
        }
        EXPECT_EQ(conta("SCA_NATUREZAOPERACAO"), naturezas);
        EXPECT_EQ(conta("SCA_OBSERVACAO"), observacoes);
    }
}

// The fiscal codes compare as the database compares them: trailing blanks on either side do not
// count, letter case does not count either (as for every in-memory lookup).
TEST_F(Estadual, codigos_fiscais_com_brancos_a_direita_sao_os_mesmos_codigos) {
    struct Caso {
        const char* nome;
        QString sql;  // run on the origin, or on the destination when it starts with "DESTINO "
    };
    // No update is reverted, so each case runs on top of the earlier ones. From the second case
    // on, the CFOP reads '5.102 ' in the origin and '5.102  ' in the destination, with blanks on
    // both sides.
    const Caso casos[] = {
        {"CFOP", "UPDATE SCA_CFOPANALITICO SET CFA_CODIGO = '5.102 ' WHERE CFA_PK_CFOPANALITICO = 1"},
        {"CFOP no destino", "DESTINO UPDATE SCA_CFOPANALITICO SET CFA_CODIGO = '5.102  ' WHERE CFA_PK_CFOPANALITICO = 101"},
        {"situação do ICMS", "UPDATE SCA_SITUACAOTRIBUTARIA SET STR_CODIGO = '00 ' WHERE STR_PK_SITUACAOTRIBUTARIA = 5"},
        {"CSOSN", "UPDATE SCA_SITUACAOTRIBUTARIA SET STR_CODIGO = '101 ' WHERE STR_PK_SITUACAOTRIBUTARIA = 7"},
        {"alíquota", "UPDATE SCA_ALIQUOTAICMS SET AIC_CODIGO = 't18 ' WHERE AIC_PK_ALIQUOTAICMS = 1"},
        {"tipo tributário", "UPDATE SCA_TIPOTRIBUTARIO SET TTR_DESCRICAO = 'NORMAL  ' WHERE TTR_PK_TIPO = 1"},
    };
    int item = 10;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ++item;
        // The prefix "DESTINO " is eight characters long, which mid(8) cuts off to leave the plain
        // SQL.
        if (caso.sql.startsWith("DESTINO "))
            executa(*destino_, caso.sql.mid(8));
        else
            executa(*origem_, caso.sql);
        // the lookup tables read the changed codes again
        for (db::TabelaPesquisa* t : {&base_.TBL_CFOP, &base_.TBL_SITUACAOTRIBUTARIA, &base_.TBL_ALIQUOTAICMS,
                                      &base_.TBL_TIPOTRIBUTARIO})
            t->fecha();
        // The row names a situation, a CSOSN and a rate besides the tax type and CFOP, so every
        // code changed by the cases takes part in the translation.
        Insere_Estadual(*origem_, item, item, 1, 1, 1,
                        {{"ITI_CODIGO_SITUACAOTRIBUTARIA", 5}, {"ITI_CODIGO_CSOSN", 7}, {"ITI_CODIGO_ALIQUOTA", 1}});

        EXPECT_EQ(estadual(item), "");
        // These are the keys of the unchanged codes: 't18 ' still finds rate 101 and 'NORMAL  '
        // tax type 101. A lookup that missed would give NULL for the rate or CSOSN and an error
        // for the others.
        EXPECT_EQ(referencias(item), "101|101|101|105|107|101|NULL|NULL");
    }
}

// Origin establishment 1 is written as destination establishment 2. The inclusion user becomes 0,
// although the product's stamp has user 7, and the alteration user and date become NULL, as do the
// PIS, COFINS and IPI columns, whatever the origin row holds.
TEST_F(Estadual, colunas_copiadas_do_estabelecimento_de_origem_com_usuario_zero) {
    base_.contexto.Codigo_Estab_Destino = 2;
    Insere_Estadual(*origem_, 1, 10, 1, 1, 1,
                    {{"ITI_CODIGO_UF", "MG"},
                     {"ITI_CODIGO_SITUACAOTRIBUTARIA", 5},
                     {"ITI_DT_VALIDADE", Data(2022, 3, 1, 14, 30, 15)},
                     {"ITI_ALIQUOTA_ICMS_PARA_ICMST", db::Decimal{1250, 2}},
                     {"ITI_LANCA_REDUCAO_ICMS_DESCONTO", "S"},
                     {"ITI_CODIGO_USUARIO_ALT", 9},
                     {"ITI_DT_ALTERACAO", Data(2022, 9, 9)},
                     {"ITI_CODIGO_CST_PIS", 1},
                     {"ITI_CODIGO_CST_IPI", 3},
                     {"ITI_CODIGO_ALIQUOTA_IPI", 1}});
    // This row belongs to establishment 2 of the origin, which is not the one being merged, even
    // though the destination number is also 2. Filtering the origin by the destination number
    // would copy RJ instead of MG.
    Insere_Estadual(*origem_, 2, 10, 1, 1, 1,
                    {{"ITI_CODIGO_EMPRESA", 2}, {"ITI_CODIGO_UF", "RJ"}, {"ITI_CODIGO_SITUACAOTRIBUTARIA", 5}});
    // Belongs to product 11, so merging product 10 must leave it out.
    Insere_Estadual(*origem_, 3, 11, 1, 1, 1, {{"ITI_CODIGO_SITUACAOTRIBUTARIA", 5}});

    EXPECT_EQ(estadual(10), "");
    EXPECT_EQ(estadual(12), "");  // a product without state taxation copies nothing

    // One row is expected, which also proves that the RJ row and product 11 stayed out. The
    // inclusion date 2021-01-02 and time 11:12:13 differ from the product's stamp of 2021-03-04
    // 10:20:30, so the merge did not put that stamp here. The validity keeps its time of day.
    EXPECT_EQ(consulta("SELECT LIST(ITI_CODIGO_EMPRESA || '|' || ITI_CODIGO_ITEM || '|' || ITI_CODIGO_ITEMEMPRESA || '|' || "
                       "ITI_CODIGO_UF || '|' || ITI_DT_VALIDADE || '|' || ITI_CODIGO_USUARIO_INC || '|' || "
                       "COALESCE(ITI_CODIGO_USUARIO_ALT, 'NULL') || '|' || ITI_DT_INCLUSAO || '|' || "
                       "COALESCE(ITI_DT_ALTERACAO, 'NULL') || '|' || ITI_HR_INCLUSAO || '|' || "
                       "COALESCE(ITI_CODIGO_CST_PIS, 'NULL') || '|' || COALESCE(ITI_CODIGO_CST_COFINS, 'NULL') || '|' || "
                       "COALESCE(ITI_CODIGO_CST_IPI, 'NULL') || '|' || COALESCE(ITI_CODIGO_ALIQUOTA_IPI, 'NULL') || '|' || "
                       "ITI_ALIQUOTA_ICMS_PARA_ICMST || '|' || ITI_LANCA_REDUCAO_ICMS_DESCONTO, ' ') "
                       "FROM SCA_ITEMTRIBITEMEMPRESA"),
              "2|510|810|MG|2022-03-01 14:30:15.0000|0|NULL|2021-01-02 00:00:00.0000|NULL|"
              "1899-12-30 11:12:13.0000|NULL|NULL|NULL|NULL|12.50|S");
}

// Rows 1 and 2 share UF SP, tax type 1, nature 1 and the day 2022-03-01, so only the first is
// written. Row 3 differs by UF and row 4 by day, so both stay.
TEST_F(Estadual, mesma_uf_tipo_natureza_e_dia_uma_linha_e_nova_execucao_nada_copia) {
    const Colunas icms{{"ITI_CODIGO_SITUACAOTRIBUTARIA", 5}};
    // the CFOP and the rates do not take part in the duplicate test; the validity counts by its day
    Insere_Estadual(*origem_, 1, 10, 1, 1, 1, Sobrepoe(icms, {{"ITI_ALIQUOTA_ICMS_PARA_ICMST", db::Decimal{1, 0}}}));
    // Differs from row 1 by the hour and the rates alone. It must be dropped, which shows as 1.00
    // and not 2.00 in the final list.
    Insere_Estadual(*origem_, 2, 10, 1, 1, 1,
                    Sobrepoe(icms, {{"ITI_DT_VALIDADE", Data(2022, 3, 1, 18, 0, 0)}, {"ITI_CODIGO_ALIQUOTA", 1},
                                    {"ITI_ALIQUOTA_ICMS_PARA_ICMST", db::Decimal{2, 0}}}));
    Insere_Estadual(*origem_, 3, 10, 1, 1, 1, Sobrepoe(icms, {{"ITI_CODIGO_UF", "RJ"}}));
    // a validity with a time of day is found again by the next run
    Insere_Estadual(*origem_, 4, 10, 1, 1, 1, Sobrepoe(icms, {{"ITI_DT_VALIDADE", Data(2022, 4, 5, 14, 30, 0)}}));

    EXPECT_EQ(estadual(10), "");
    EXPECT_EQ(estadual(10), "");

    // Three rows after two runs: the second run recognised all of them, including the one valid
    // from 14:30.
    EXPECT_EQ(validades(), "510|RJ|2022-03-01 00:00:00.0000|0.00 510|SP|2022-03-01 00:00:00.0000|1.00 "
                           "510|SP|2022-04-05 14:30:00.0000|0.00");
}

// Observations are matched by their text. "Obs existente  " finds 101 because trailing blanks do
// not count, while " Obs com espaço " starts with a blank and is a new text.
TEST_F(Estadual, observacao_pela_descricao_como_lida_criada_uma_vez_com_o_carimbo_do_produto) {
    Insere_Observacao(*origem_, 20, "Obs existente  ");
    Insere_Observacao(*origem_, 21, " Obs com espaço ");
    const Colunas icms{{"ITI_CODIGO_SITUACAOTRIBUTARIA", 5}};
    Insere_Estadual(*origem_, 1, 10, 1, 1, 1, Sobrepoe(icms, {{"ITI_CODIGO_OBSERVACAO", 20}}));
    Insere_Estadual(*origem_, 2, 10, 1, 1, 1, Sobrepoe(icms, {{"ITI_CODIGO_UF", "RJ"}, {"ITI_CODIGO_OBSERVACAO", 21}}));
    Insere_Estadual(*origem_, 3, 10, 1, 1, 1, Sobrepoe(icms, {{"ITI_CODIGO_UF", "MG"}, {"ITI_CODIGO_OBSERVACAO", 2}}));
    // Names the same observation as the MG row of product 10, so the second product must reuse the
    // row created by the first instead of adding another.
    Insere_Estadual(*origem_, 4, 11, 1, 1, 1, Sobrepoe(icms, {{"ITI_CODIGO_OBSERVACAO", 2}}));

    EXPECT_EQ(estadual(10), "");
    EXPECT_EQ(estadual(11), "");

    // the database's equality ignores trailing blanks only; what is created keeps the text as read
    EXPECT_EQ(consulta("SELECT LIST(ITI_CODIGO_ITEM || ITI_CODIGO_UF || ':' || ITI_CODIGO_OBSERVACAO, ' ') FROM "
                       "(SELECT * FROM SCA_ITEMTRIBITEMEMPRESA ORDER BY ITI_CODIGO_ITEM, ITI_CODIGO_UF)"),
              "510MG:2 510RJ:1 510SP:101 511SP:2");
    // Keys below 100 leave out the observations the destination already had, which start at 101.
    // The brackets make the outer blanks visible. Date and time are those of the product's stamp,
    // but the user is 0 and not 7.
    EXPECT_EQ(consulta("SELECT LIST('[' || OBS_DESCRICAO || ']|' || OBS_CODIGO_USUARIO_INC || '|' || OBS_DT_INCLUSAO || "
                       "'|' || OBS_HR_INCLUSAO, ' ') FROM (SELECT * FROM SCA_OBSERVACAO WHERE OBS_PK_OBSERVACAO < 100 "
                       "ORDER BY OBS_PK_OBSERVACAO)"),
              "[ Obs com espaço ]|0|2021-03-04 00:00:00.0000|1899-12-30 10:20:30.0000 "
              "[Obs nova]|0|2021-03-04 00:00:00.0000|1899-12-30 10:20:30.0000");
}

// What the merge creates on the way must be committed together with the product, not earlier.
TEST_F(Estadual, natureza_e_observacao_criadas_confirmadas_com_o_produto) {
    Insere_Estadual(*origem_, 1, 10, 1, 2, 1, {{"ITI_CODIGO_SITUACAOTRIBUTARIA", 5}, {"ITI_CODIGO_OBSERVACAO", 2}});
    QString vistas_durante;
    const std::string erro = Em_Produto(10, [&] {
        Inclui_Tributacao_Estadual_Produto(base_);
        // These reads use texto because consulta commits the merge's work first, which would hide
        // what is tested here. "0|0" means that the new nature and observation are not yet visible
        // outside the unit.
        vistas_durante = texto(*destino_, "SELECT COUNT(*) FROM SCA_NATUREZAOPERACAO WHERE NOP_CODIGO = '55'") + "|" +
                         texto(*destino_, "SELECT COUNT(*) FROM SCA_OBSERVACAO WHERE OBS_DESCRICAO = 'Obs nova'");
    });
    EXPECT_EQ(erro, "");
    EXPECT_EQ(vistas_durante.toStdString(), "0|0");
    // Again read without forcing a commit, so "1|1" can only come from the commit of the product's
    // own unit.
    EXPECT_EQ(texto(*destino_, "SELECT COUNT(*) FROM SCA_NATUREZAOPERACAO WHERE NOP_CODIGO = '55'").toStdString() + "|" +
                  texto(*destino_, "SELECT COUNT(*) FROM SCA_OBSERVACAO WHERE OBS_DESCRICAO = 'Obs nova'").toStdString(),
              "1|1");
}

TEST_F(Estadual, segundo_produto_nao_prepara_comando_novo) {
    // the second product names other codes, so a code written into the SQL text would show
    Insere_Natureza(*origem_, 40, "56", "OUTRA NATUREZA");
    Insere_Observacao(*origem_, 41, "Obs outra");
    Insere_Cfop(*origem_, 50, "6.102");
    Insere_Cfop(*destino_, 150, "6.102");
    Insere_Item(*origem_, 10, "PRIMEIRO");
    Insere_Item(*origem_, 11, "SEGUNDO");
    // For each product, the statements newly prepared on the destination (first) and on the origin
    // (second).
    std::map<int, std::pair<size_t, size_t>> comandos;
    for (const auto& [item, cfop, fornecedor, natureza, observacao] :
         {std::tuple{10, 1, 3, 2, 2}, std::tuple{11, 50, 4, 40, 41}}) {
        Insere_Federal(*origem_, item, item, cfop, 1, 3, {{"TFE_CODIGO_FORNECEDOR", fornecedor}});
        Insere_Estadual(*origem_, item, item, 1, natureza, cfop,
                        {{"ITI_CODIGO_SITUACAOTRIBUTARIA", 5}, {"ITI_CODIGO_CSOSN", 7}, {"ITI_CODIGO_ALIQUOTA", 1},
                         {"ITI_CODIGO_ALIQUOTA_NOTAFISCAL", 1}, {"ITI_CODIGO_OBSERVACAO", observacao}});
    }
    for (int item : {10, 11}) {
        const std::string erro = Em_Produto(item, [&] {
            // The counters are read inside the step, so statements prepared to write the product
            // itself are not counted.
            const size_t destino = base_.DB_DESTINO.comandos_preparados();
            const size_t origem = base_.DB_ORIGEM.comandos_preparados();
            Inclui_Tributacao_Federal_Produto(base_);
            Inclui_Tributacao_Estadual_Produto(base_);
            comandos[item] = {base_.DB_DESTINO.comandos_preparados() - destino,
                              base_.DB_ORIGEM.comandos_preparados() - origem};
        });
        EXPECT_EQ(erro, "");
    }
    // every lookup, duplicate test and insert runs on statements prepared once, with parameters
    EXPECT_GT(comandos[10].first, 0u);
    // Product 10 had to prepare some, which shows that the counter moves; the zeros here therefore
    // mean reuse.
    EXPECT_EQ(comandos[11], std::make_pair(size_t{0}, size_t{0}));
    // Two distinct natures and observations prove that the reused statements received the second
    // product's values and did not repeat the first's.
    EXPECT_EQ(consulta("SELECT COUNT(*) || '|' || COUNT(DISTINCT ITI_CODIGO_NATUREZAOPERACAO) || '|' || "
                       "COUNT(DISTINCT ITI_CODIGO_OBSERVACAO) FROM SCA_ITEMTRIBITEMEMPRESA"),
              "2|2|2");
    // Supplier 3 is found by its CNPJ as 70. Supplier 4 has no match in the destination, so
    // product 11 is written with NULL.
    EXPECT_EQ(consulta("SELECT LIST(TFE_CODIGO_CFOP || ':' || COALESCE(TFE_CODIGO_FORNECEDOR, 'NULL'), ' ') FROM "
                       "(SELECT * FROM SCA_TRIBUTACAOFEDERAL ORDER BY TFE_CODIGO_ITEM)"),
              "101:70 150:NULL");
}

}  // namespace
