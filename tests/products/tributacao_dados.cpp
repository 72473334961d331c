/*
 * Fills both databases with the fiscal rows the taxation tests start from and runs one merge step
 * on a prepared product. Each builder writes one row with fixed values in the required columns;
 * where it takes outras, those win over the fixed ones. SetUp gives the two sides the same codes
 * under different keys, so a key copied without translation shows. Em_Produto then runs the test's
 * step in the record unit that wrote the product and turns an Erro into text.
 */
#include "tributacao_dados.h"

#include "util/erro.h"

#include <tuple>

namespace unificacao::teste::tributacao {

// The alternative code is the key as text, so distinct keys give distinct codes. Hour columns take
// a full timestamp dated 30.12.1899, of which only the time, here 08:00:00, matters.
void Insere_Item(db::Conexao& conexao, int chave, const QString& descricao, const Colunas& outras) {
    Insere(conexao, QStringLiteral("SCA_ITEM"),
           Sobrepoe({{"ITE_PK_ITEM", chave},
                     {"ITE_CODIGO_EMPRESA_MASTER", 1},
                     {"ITE_CODIGO_ALTERNATIVO", QString::number(chave)},
                     {"ITE_CODIGO_GRUPO", 1},
                     {"ITE_CODIGO_CLASSIFICACAO_FISCAL", 1},
                     {"ITE_DESCRICAO", descricao},
                     {"ITE_CODIGO_USUARIO_INC", 0},
                     {"ITE_DT_INCLUSAO", Data(2020, 1, 2)},
                     {"ITE_HR_INCLUSAO", Data(1899, 12, 30, 8, 0, 0)},
                     {"ITE_SOLICITAR_NRSERIE_NFENTRADA", "N"}},
                    outras));
}

void Insere_Cfop(db::Conexao& conexao, int chave, const QString& codigo) {
    Insere(conexao, QStringLiteral("SCA_CFOPANALITICO"), {{"CFA_PK_CFOPANALITICO", chave}, {"CFA_CODIGO", codigo}});
}

void Insere_Situacao(db::Conexao& conexao, int chave, const QString& tipo, const QString& codigo) {
    Insere(conexao, QStringLiteral("SCA_SITUACAOTRIBUTARIA"),
           {{"STR_PK_SITUACAOTRIBUTARIA", chave}, {"STR_TIPO", tipo}, {"STR_CODIGO", codigo}});
}

void Insere_Aliquota(db::Conexao& conexao, int chave, const QString& codigo) {
    Insere(conexao, QStringLiteral("SCA_ALIQUOTAICMS"), {{"AIC_PK_ALIQUOTAICMS", chave}, {"AIC_CODIGO", codigo}});
}

void Insere_Tipo_Tributario(db::Conexao& conexao, int chave, const QString& descricao) {
    Insere(conexao, QStringLiteral("SCA_TIPOTRIBUTARIO"), {{"TTR_PK_TIPO", chave}, {"TTR_DESCRICAO", descricao}});
}

void Insere_Natureza(db::Conexao& conexao, int chave, const QString& codigo, const QString& descricao,
                     const Colunas& outras) {
    Insere(conexao, QStringLiteral("SCA_NATUREZAOPERACAO"),
           Sobrepoe({{"NOP_PK_NATUREZAOPERACAO", chave},
                     {"NOP_CODIGO", codigo},
                     {"NOP_DESCRICAO", descricao},
                     {"NOP_CODIGO_USUARIO_INC", 3},
                     {"NOP_DT_INCLUSAO", Data(2015, 6, 7)},
                     {"NOP_HR_INCLUSAO", Data(1899, 12, 30, 9, 10, 11)},
                     {"NOP_PERMITIDO_PERDAVENDA", "N"}},
                    outras));
}

void Insere_Observacao(db::Conexao& conexao, int chave, const QString& descricao) {
    Insere(conexao, QStringLiteral("SCA_OBSERVACAO"),
           {{"OBS_PK_OBSERVACAO", chave}, {"OBS_DESCRICAO", descricao}, {"OBS_CODIGO_USUARIO_INC", 3},
            {"OBS_DT_INCLUSAO", Data(2015, 6, 7)}, {"OBS_HR_INCLUSAO", Data(1899, 12, 30, 9, 10, 11)}});
}

// cnpj is a db::Valor and not a string so that a caller can give either no value, db::Valor(), or
// an empty text; SetUp needs one of each.
void Insere_Fornecedor(db::Conexao& conexao, int codigo, const db::Valor& cnpj) {
    Insere(conexao, QStringLiteral("SCA_FORNECEDOR"),
           {{"FOR_CODIGO", codigo}, {"FOR_NOME", QStringLiteral("FORNECEDOR %1").arg(codigo)}, {"FOR_CNPJ_CIC", cnpj},
            {"FOR_CODIGO_TIPO", 1}, {"FOR_CODIGO_USUARIO_INC", 0}, {"FOR_DT_INCLUSAO", Data(2019, 1, 1)},
            {"FOR_HR_INCLUSAO", Data(1899, 12, 30)}, {"FOR_DT_NASCIMENTO_FUNDACAO", Data(1990, 1, 1)}});
}

// The one pis key fills both the PIS and the COFINS column; a test that wants them to differ
// passes TFE_CODIGO_CST_COFINS in outras.
void Insere_Federal(db::Conexao& conexao, int chave, int item, int cfop, int pis, int ipi, const Colunas& outras) {
    Insere(conexao, QStringLiteral("SCA_TRIBUTACAOFEDERAL"),
           Sobrepoe({{"TFE_PK_TRIBUTACAOFEDERAL", chave},
                     {"TFE_CODIGO_EMPRESAMASTER", 1},
                     {"TFE_CODIGO_EMPRESA", 1},
                     {"TFE_CODIGO_ITEM", item},
                     {"TFE_CODIGO_CFOP", cfop},
                     {"TFE_CODIGO_CST_PIS", pis},
                     {"TFE_CODIGO_CST_COFINS", pis},
                     {"TFE_CODIGO_CST_IPI", ipi},
                     {"TFE_CODIGO_USUARIO_INC", 4},
                     {"TFE_DT_INCLUSAO", Data(2021, 1, 2)},
                     {"TFE_HR_INCLUSAO", Data(1899, 12, 30, 11, 12, 13)},
                     {"TFE_DATA", QDate(2022, 2, 1)}},
                    outras));
}

// The company item key is unlike the one Em_Produto sets for the destination: item 10 has 910 here
// and 810 there. Situation key 0 matches no seeded situation, so a test that needs one passes it
// in outras.
void Insere_Estadual(db::Conexao& conexao, int chave, int item, int tipo, int natureza, int cfop,
                     const Colunas& outras) {
    Insere(conexao, QStringLiteral("SCA_ITEMTRIBITEMEMPRESA"),
           Sobrepoe({{"ITI_PK_ITEMTRIBITEMEMPRESA", chave},
                     {"ITI_CODIGO_EMPRESA", 1},
                     {"ITI_CODIGO_ITEM", item},
                     {"ITI_CODIGO_ITEMEMPRESA", 900 + item},
                     {"ITI_CODIGO_UF", "SP"},
                     {"ITI_CODIGO_TIPOTRIBUTARIO", tipo},
                     {"ITI_CODIGO_NATUREZAOPERACAO", natureza},
                     {"ITI_CODIGO_SITUACAOTRIBUTARIA", 0},
                     {"ITI_CODIGO_CFOP", cfop},
                     {"ITI_DT_VALIDADE", Data(2022, 3, 1)},
                     {"ITI_CODIGO_USUARIO_INC", 4},
                     {"ITI_DT_INCLUSAO", Data(2021, 1, 2)},
                     {"ITI_HR_INCLUSAO", Data(1899, 12, 30, 11, 12, 13)}},
                    outras));
}

void Tributacao::SetUp() {
    FaseTeste::SetUp();
    // The offset keeps the key ranges apart: "5.102" is key 1 in the origin and 101 in the
    // destination. Odd keys are codes both sides share, even keys are the origin's alone.
    for (auto [conexao, desvio, origem] : {std::tuple{origem_.get(), 0, true}, std::tuple{destino_.get(), 100, false}}) {
        Insere_Cfop(*conexao, 1 + desvio, "5.102");
        Insere_Situacao(*conexao, 1 + desvio, "PC", "01");
        Insere_Situacao(*conexao, 3 + desvio, "IP", "50");
        Insere_Situacao(*conexao, 5 + desvio, "IC", "00");
        Insere_Situacao(*conexao, 7 + desvio, "CS", "101");
        // Blank on both sides, under 9 and 109, so unlike an absent code a blank one has a row it
        // could be matched with.
        Insere_Situacao(*conexao, 9 + desvio, "CS", "  ");
        Insere_Aliquota(*conexao, 1 + desvio, "T18");
        Insere_Aliquota(*conexao, 3 + desvio, "  ");
        Insere_Tipo_Tributario(*conexao, 1 + desvio, "Normal");
        Insere_Natureza(*conexao, 1 + desvio, "01", "VENDA");
        Insere_Observacao(*conexao, 1 + desvio, "Obs existente");
        Insere_Observacao(*conexao, 3 + desvio, "   ");
        if (!origem) continue;
        Insere_Cfop(*conexao, 2, "5.949");
        Insere_Situacao(*conexao, 2, "PC", "99");
        Insere_Situacao(*conexao, 4, "IP", "99");
        Insere_Situacao(*conexao, 6, "IC", "90");
        Insere_Situacao(*conexao, 8, "CS", "900");
        Insere_Aliquota(*conexao, 2, "T25");
        Insere_Tipo_Tributario(*conexao, 2, "Substituição");
        Insere_Natureza(*conexao, 2, "55", "NOVA NATUREZA");
        Insere_Observacao(*conexao, 2, "Obs nova");
    }
    // Supplier keys do not follow the offset, so only the tax number links the sides: 3 pairs with
    // 70. Supplier 5 has no number and 71 an empty one, which must not count as a match.
    Insere_Fornecedor(*origem_, 3, "11111111000111");
    Insere_Fornecedor(*origem_, 4, "22222222000122");
    Insere_Fornecedor(*origem_, 5, db::Valor());
    Insere_Fornecedor(*destino_, 70, "11111111000111");
    Insere_Fornecedor(*destino_, 71, "");
    // the same taxpayers written otherwise on each side
    Insere_Fornecedor(*origem_, 6, "123.456.789-01");
    Insere_Fornecedor(*destino_, 72, "12345678901");
    // The punctuation is now on the destination's side, so reducing just the origin's number to
    // digits would not find the match.
    Insere_Fornecedor(*origem_, 7, "55566677788");
    Insere_Fornecedor(*destino_, 73, "555.666.777-88");
}

// For item 10 the step sees destination keys 510 and, for the company item, 810. Only Erro becomes
// a returned text; another exception goes on to the test framework.
std::string Tributacao::Em_Produto(int item, const std::function<void()>& passo) {
    base_.Produto = {};
    base_.Produto.Item_Origem = item;
    base_.Produto.Item_Destino = 500 + item;
    base_.Produto.Item_Empresa_Destino = 800 + item;
    try {
        base_.Em_Registro([&] {
            // Written inside the unit, so an Erro from passo undoes the product together with its
            // taxation rows. Matching on the key lets a test merge an item twice: the second call
            // updates row 510 instead of breaking the primary key.
            base_.DB_DESTINO.executa(
                QStringLiteral("UPDATE OR INSERT INTO SCA_ITEM (ITE_PK_ITEM, ITE_CODIGO_EMPRESA_MASTER, "
                               "ITE_CODIGO_ALTERNATIVO, ITE_CODIGO_GRUPO, ITE_CODIGO_CLASSIFICACAO_FISCAL, ITE_DESCRICAO, "
                               "ITE_CODIGO_USUARIO_INC, ITE_DT_INCLUSAO, ITE_HR_INCLUSAO, ITE_SOLICITAR_NRSERIE_NFENTRADA) "
                               "VALUES (?, 1, ?, 1, 1, ?, 7, ?, ?, 'N') MATCHING (ITE_PK_ITEM)"),
                {500 + item, QString::number(500 + item), QStringLiteral("PRODUTO %1").arg(item), Data(2021, 3, 4),
                 Data(1899, 12, 30, 10, 20, 30)});
            // The set is reopened after the write, so its current row is the product just stored,
            // stamped with user 7.
            base_.CDS_ITEM.fecha();
            base_.CDS_ITEM.substitui_consulta(QStringLiteral("SELECT * FROM SCA_ITEM WHERE ITE_PK_ITEM = %1").arg(500 + item));
            base_.CDS_ITEM.abre();
            passo();
        });
    } catch (const Erro& e) {
        return e.what();
    }
    return {};
}

}  // namespace unificacao::teste::tributacao
