/*
 * Checks how an operation nature gets its key in the destination: found there by code, then by
 * description, and otherwise copied from the origin. The two column lists split the table into
 * what a copy carries over and what it leaves empty. Colunas_Em_Texto turns either list into one
 * query, so that a row can be compared between the two databases as a single text. The last test
 * goes through Inclui_Tributacao_Estadual_Produto, where two products share one nature.
 */
#include "tributacao_dados.h"

#include "products/tributacao.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace unificacao;
using namespace unificacao::teste;
using namespace unificacao::teste::tributacao;

namespace {

// Columns a copied nature takes from the origin nature as they are.
const QStringList kCopiadas = {
    "NOP_CODIGO", "NOP_DESCRICAO", "NOP_RATEIO", "NOP_ATUALIZA_FINANCEIRO", "NOP_SEM_VLR_FISCAL",
    "NOP_FORNECEDOR_CLIENTE", "NOP_ENTRADA_SAIDA", "NOP_RELATORIOS_VENDA", "NOP_PERMITIDO_NOTAFISCAL",
    "NOP_PERMITIDO_REQUISICAO", "NOP_PERMITIDO_PEDIDOVENDA", "NOP_REALIZA_COMPENSACAO_SALDO", "NOP_DT_INCLUSAO",
    "NOP_HR_INCLUSAO", "NOP_PERMITE_ITEM_NAO_CADASTRADO", "NOP_RELATORIOS_COMPRA", "NOP_PERMITIDO_NOTAFISCALSERVICO",
    "NOP_ATUALIZA_CUSTO_LIQUIDO", "NOP_TIPO_PRECO", "NOP_CONSIDERA_DESEMPENHO", "NOP_NOTAFISCAL_COMPLEMENTAR",
    "NOP_APURACAO_COMISSAO", "NOP_SOLICITAR_DOCUMENTO", "NOP_PERMITIDO_ORCAMENTO", "NOP_ACEITA_CFOP_TIPO2_DE",
    "NOP_PERMITE_VLRADICIONAL_NF", "NOP_GERA_LANCAMENTO_GERENCIAL", "NOP_GERA_MOVIMENTACAO_BICO",
    "NOP_NAO_ATUALIZAR_ESTOQUE", "NOP_PERMITIDO_ORDEMSERVICO", "NOP_CODIGO_TIPOENTRADA",
    "NOP_PERMITIDO_RESERVA_TRANSF", "NOP_SOLICITAR_VENDEDOR", "NOP_PERMITIDO_PERDAVENDA", "NOP_CONTROLE_TROCA",
    "NOP_VALIDA_ATUAL_FINANC_CFOP", "NOP_FLAG_EXIBE_ASSISTENTE_VENDA",
};
// The destination's own settings, left empty in a copy.
const QStringList kVazias = {
    "NOP_CODIGO_USUARIO_ALT", "NOP_DT_ALTERACAO", "NOP_HR_ALTERACAO", "NOP_OPERACAO_PARA_TRIBUTACAO",
    "NOP_GERA_CMV_AUTO", "NOP_PERMITIDO_NOTADEBITO", "NOP_TIPO_CONTABILIZACAO", "NOP_CONTROLEPOSSE_PEDIDO_CFOP",
    "NOP_NOTAFISCAL_PERDA", "NOP_IMPORTA_PERDA_NF", "NOP_VINCULA_ARQUIVO_XML_NF",
};

// In SQL a concatenation with NULL is NULL, so one empty column would blank the whole text;
// COALESCE writes the word NULL in its place and keeps every position visible.
QString Colunas_Em_Texto(const QStringList& colunas, const QString& codigo) {
    QStringList partes;
    for (const QString& c : colunas) partes << QStringLiteral("COALESCE(%1, 'NULL')").arg(c);
    return QStringLiteral("SELECT %1 FROM SCA_NATUREZAOPERACAO WHERE NOP_CODIGO = '%2'")
        .arg(partes.join(QStringLiteral(" || '|' || ")), codigo);
}

class Natureza : public Tributacao {};

TEST_F(Natureza, do_destino_pelo_codigo_senao_pela_descricao) {
    Insere_Natureza(*destino_, 120, "77", "DEVOLUCAO");
    Insere_Natureza(*destino_, 121, "78", "devolucao");
    EXPECT_EQ(Localiza_Natureza_Operacao(base_, "01", "OUTRA DESCRICAO"), 101);
    // No nature has code 79, so the description decides. Natures 120 and 121 differ in letter case
    // only, which leaves one right answer for this call and for the next.
    EXPECT_EQ(Localiza_Natureza_Operacao(base_, "79", "DEVOLUCAO"), 120);
    // the database compares: letter case counts, trailing blanks do not
    EXPECT_EQ(Localiza_Natureza_Operacao(base_, "79", "devolucao  "), 121);
    // The nature found as 101 and the two inserted above: a lookup that finds its nature writes no
    // row.
    EXPECT_EQ(conta("SCA_NATUREZAOPERACAO"), 3);
}

TEST_F(Natureza, copiada_inteira_da_origem_uma_vez_com_usuario_zero) {
    Colunas ajustes;
    for (const QString& c : kCopiadas + kVazias) {
        // Code and description are arguments of the builder itself, and date and time columns
        // cannot take the values given below. The inclusion stamps therefore keep the builder's
        // values, and the change stamps are added after the loop.
        if (c == "NOP_CODIGO" || c == "NOP_DESCRICAO" || c.contains("_DT_") || c.contains("_HR_")) continue;
        const bool numero = c == "NOP_CODIGO_TIPOENTRADA" || c == "NOP_OPERACAO_PARA_TRIBUTACAO" ||
                            c == "NOP_TIPO_CONTABILIZACAO" || c == "NOP_CONTROLEPOSSE_PEDIDO_CFOP" ||
                            c == "NOP_CODIGO_USUARIO_ALT";
        const bool dois = c == "NOP_RELATORIOS_VENDA" || c == "NOP_RELATORIOS_COMPRA" || c == "NOP_CONSIDERA_DESEMPENHO";
        // The columns of kVazias get a value too. If they were empty in the origin, the NULLs
        // expected in the copy would prove nothing.
        ajustes.emplace_back(c, numero ? db::Valor(42) : db::Valor(dois ? "AB" : "S"));
    }
    ajustes.emplace_back("NOP_DT_ALTERACAO", Data(2020, 1, 1));
    ajustes.emplace_back("NOP_HR_ALTERACAO", Data(1899, 12, 30, 1, 2, 3));
    Insere_Natureza(*origem_, 30, "66", "TRANSFERENCIA", ajustes);
    // Only the origin loses the constraint. It can then hold a nature with this column empty while
    // the destination still requires it, which is what the refusal at the end of the test needs.
    executa(*origem_, "ALTER TABLE SCA_NATUREZAOPERACAO ALTER NOP_PERMITIDO_PERDAVENDA DROP NOT NULL");
    origem_->commit();
    // (one more column than the builder's own: an insert prepared before the change would still refuse the NULL)
    Insere_Natureza(*origem_, 31, "67", "SEM PERDA DE VENDA", {{"NOP_PERMITIDO_PERDAVENDA", db::Valor()}, {"NOP_RATEIO", "N"}});

    const std::int32_t chave = Localiza_Natureza_Operacao(base_, "66", "TRANSFERENCIA");
    // The copy now answers by its code, so the second call must return the same key and not make
    // another row.
    EXPECT_EQ(Localiza_Natureza_Operacao(base_, "66", "TRANSFERENCIA"), chave);

    EXPECT_EQ(chave, 1);  // the generator's first value
    EXPECT_EQ(conta("SCA_NATUREZAOPERACAO"), 2);
    EXPECT_EQ(consulta(Colunas_Em_Texto(kCopiadas, "66")), texto(*origem_, Colunas_Em_Texto(kCopiadas, "66")).toStdString());
    // The eleven columns of kVazias, then the including user, which a copy gets as 0.
    EXPECT_EQ(consulta(Colunas_Em_Texto(kVazias + QStringList{"NOP_CODIGO_USUARIO_INC"}, "66")),
              "NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|0");
    // The inclusion date and time are those of the origin row, not the moment of the copy; 42 is
    // the number given in the loop above.
    EXPECT_EQ(consulta("SELECT NOP_CODIGO_TIPOENTRADA || '|' || NOP_DT_INCLUSAO || '|' || NOP_HR_INCLUSAO FROM "
                       "SCA_NATUREZAOPERACAO WHERE NOP_CODIGO = '66'"),
              "42|2015-06-07 00:00:00.0000|1899-12-30 09:10:11.0000");

    // an origin nature the destination refuses fails with the column it lacks
    EXPECT_EQ(Erro_De([&] { Localiza_Natureza_Operacao(base_, "67", "SEM PERDA DE VENDA"); }).toStdString(),
              "A coluna NOP_PERMITIDO_PERDAVENDA de SCA_NATUREZAOPERACAO precisa de um valor e a origem não o tem.\n"
              "Field 'NOP_PERMITIDO_PERDAVENDA' must have a value");
}

TEST_F(Natureza, copiada_para_um_produto_encontrada_pelo_seguinte) {
    for (int item : {10, 11})
        Insere_Estadual(*origem_, item, item, 1, 2, 1, {{"ITI_CODIGO_SITUACAOTRIBUTARIA", 5}});
    for (int item : {10, 11})
        EXPECT_EQ(Em_Produto(item, [&] { Inclui_Tributacao_Estadual_Produto(base_); }), "");
    EXPECT_EQ(consulta("SELECT COUNT(*) FROM SCA_NATUREZAOPERACAO WHERE NOP_CODIGO = '55'"), "1");
    // Two taxation rows and one distinct nature key: the second product reused the copy made for
    // the first. A copy per product would list two keys.
    EXPECT_EQ(consulta("SELECT LIST(DISTINCT ITI_CODIGO_NATUREZAOPERACAO) || '|' || COUNT(*) FROM SCA_ITEMTRIBITEMEMPRESA "
                       "INNER JOIN SCA_NATUREZAOPERACAO ON NOP_PK_NATUREZAOPERACAO = ITI_CODIGO_NATUREZAOPERACAO "
                       "WHERE NOP_CODIGO = '55'"),
              "1|2");
}

}  // namespace
