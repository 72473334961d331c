// Federal taxation (PIS/COFINS, IPI) of a merged product: the origin rows of the origin
// establishment, their CFOP, situations and supplier translated by code.
#include "products/tributacao.h"

#include "db/chaves.h"
#include "products/leituras_origem.h"
#include "util/texto.h"

namespace unificacao {

namespace {

// Only the PIS situation is joined: its code serves PIS and COFINS alike.
const QString kColunasOrigem = QStringLiteral(
    "SELECT SCA_TRIBUTACAOFEDERAL.*, CFA_CODIGO, SCA_CST_PIS.STR_CODIGO AS CST_PISCOFINS, "
    "SCA_CST_IPI.STR_CODIGO AS CST_IPI, FOR_CNPJ_CIC FROM SCA_TRIBUTACAOFEDERAL "
    "INNER JOIN SCA_ITEM ON TFE_CODIGO_ITEM = ITE_PK_ITEM "
    "INNER JOIN SCA_SITUACAOTRIBUTARIA SCA_CST_PIS ON TFE_CODIGO_CST_PIS = SCA_CST_PIS.STR_PK_SITUACAOTRIBUTARIA "
    "INNER JOIN SCA_SITUACAOTRIBUTARIA SCA_CST_IPI ON TFE_CODIGO_CST_IPI = SCA_CST_IPI.STR_PK_SITUACAOTRIBUTARIA "
    "INNER JOIN SCA_CFOPANALITICO ON TFE_CODIGO_CFOP = CFA_PK_CFOPANALITICO "
    "LEFT JOIN SCA_FORNECEDOR ON TFE_CODIGO_FORNECEDOR = FOR_CODIGO ");
}  // namespace

// Holds two ways to read the same rows: a statement for one item with every table joined, and one
// for a list of items, put in place of %1, whose lookups are joined in memory. Both must give the
// same column names, since the loop does not know which was used. The lookups marked true match
// the inner joins; the supplier, a left join, is unmarked. Adding 0 to a column keeps Firebird
// from using its index there. Both statements keep an item's rows in primary key order.
const Consulta_Origem kTributacaoFederalOrigem{
    kColunasOrigem + QStringLiteral("WHERE TFE_CODIGO_ITEM = ? AND TFE_CODIGO_EMPRESA = ? "
                                    "ORDER BY TFE_PK_TRIBUTACAOFEDERAL + 0"),
    // beside the loop every item read is one of the loop's, which exist: the item is not joined
    QStringLiteral("SELECT SCA_TRIBUTACAOFEDERAL.* FROM SCA_TRIBUTACAOFEDERAL "
                   "WHERE TFE_CODIGO_ITEM IN (%1) AND TFE_CODIGO_EMPRESA + 0 = ? "
                   "ORDER BY TFE_CODIGO_ITEM + 0, TFE_PK_TRIBUTACAOFEDERAL"),
    QStringLiteral("TFE_CODIGO_ITEM"),
    false,
    {{QStringLiteral("SELECT STR_PK_SITUACAOTRIBUTARIA, STR_CODIGO AS CST_PISCOFINS FROM SCA_SITUACAOTRIBUTARIA"),
      QStringLiteral("STR_PK_SITUACAOTRIBUTARIA"), QStringLiteral("TFE_CODIGO_CST_PIS"), true},
     {QStringLiteral("SELECT STR_PK_SITUACAOTRIBUTARIA, STR_CODIGO AS CST_IPI FROM SCA_SITUACAOTRIBUTARIA"),
      QStringLiteral("STR_PK_SITUACAOTRIBUTARIA"), QStringLiteral("TFE_CODIGO_CST_IPI"), true},
     {QStringLiteral("SELECT CFA_PK_CFOPANALITICO, CFA_CODIGO FROM SCA_CFOPANALITICO"),
      QStringLiteral("CFA_PK_CFOPANALITICO"), QStringLiteral("TFE_CODIGO_CFOP"), true},
     {QStringLiteral("SELECT FOR_CODIGO, FOR_CNPJ_CIC FROM SCA_FORNECEDOR"), QStringLiteral("FOR_CODIGO"),
      QStringLiteral("TFE_CODIGO_FORNECEDOR")}}};

namespace {

// The number as the origin writes it, or as its bare digits, or (a CPF) in its dotted form: the
// forms a 14-character column can hold, each found through the column's index; the origin's own
// form is preferred.
const QString kFornecedor = QStringLiteral(
    "SELECT FOR_CODIGO FROM SCA_FORNECEDOR WHERE FOR_CNPJ_CIC = ? OR FOR_CNPJ_CIC = ? OR FOR_CNPJ_CIC = ? "
    "ORDER BY CASE WHEN FOR_CNPJ_CIC = ? THEN 0 ELSE 1 END, FOR_CODIGO");

// A row is identified by item, date, CFOP and establishment. Situations, rates and supplier are
// not compared, so a row that differs in those alone counts as already present.
const QString kDuplicada = QStringLiteral(
    "SELECT TFE_PK_TRIBUTACAOFEDERAL FROM SCA_TRIBUTACAOFEDERAL WHERE TFE_CODIGO_ITEM = ? AND TFE_DATA = ? "
    "AND TFE_CODIGO_CFOP = ? AND TFE_CODIGO_EMPRESA = ?");

// The supplier of the row in the destination, by its tax number compared as the supplier merge
// compares it (by its digits); 0 when the row has none or the destination does not know it. A
// supplier without tax number is not looked up: an empty text would pick any destination supplier
// whose number was left empty. A placeholder number (see Digitos_Contribuinte) is looked up as it
// stands only.
std::int32_t Fornecedor_Destino(Base_Unificacao& base, const db::Cursor& origem) {
    if (origem.campo(QStringLiteral("TFE_CODIGO_FORNECEDOR")).inteiro64() <= 0) return 0;
    const QString cnpj = origem.campo(QStringLiteral("FOR_CNPJ_CIC")).texto();
    if (util::Apara(cnpj).isEmpty()) return 0;
    const QString digitos = util::Digitos_Contribuinte(cnpj);
    QString pontuado = cnpj;
    if (digitos.size() == 11)
        pontuado = digitos.left(3) + u'.' + digitos.mid(3, 3) + u'.' + digitos.mid(6, 3) + u'-' + digitos.mid(9);
    return base.Respostas
        .primeiro(base.QR_DEST, kFornecedor, {cnpj, digitos.isEmpty() ? cnpj : digitos, pontuado, cnpj},
                  QStringLiteral("FOR_CODIGO"))
        .inteiro();
}

}  // namespace

void Inclui_Tributacao_Federal_Produto(Base_Unificacao& base) {
    auto& origem = base.CDS_ORIGEM4;
    Abre_Origem(base, origem, kTributacaoFederalOrigem, base.Produto.Item_Origem,
                {base.Produto.Item_Origem, base.contexto.Codigo_Estab_Origem});
    if (origem.vazio()) return;

    const db::Valor usuario = Carimbo_Do_Produto(base).usuario;
    auto& cds = base.CDS_TRIBUTACAOFEDERAL;
    for (origem.primeiro(); !origem.fim(); origem.proximo()) {
        const std::int32_t cfop = Exige_Cfop(base, origem.campo(QStringLiteral("CFA_CODIGO")).texto());
        const std::int32_t pis_cofins = Exige_Situacao_Tributaria(
            base, QStringLiteral("PC"), origem.campo(QStringLiteral("CST_PISCOFINS")).texto());
        const std::int32_t ipi =
            Exige_Situacao_Tributaria(base, QStringLiteral("IP"), origem.campo(QStringLiteral("CST_IPI")).texto());
        const std::int32_t fornecedor = Fornecedor_Destino(base, origem);

        const QDate data = origem.campo(QStringLiteral("TFE_DATA")).data();
        const std::vector<db::Valor> chave{base.Produto.Item_Destino, data, cfop, base.contexto.Codigo_Estab_Destino};
        if (Linha_Existe(base, base.Produto.Item_Novo, kDuplicada, chave, Gravacoes_Anotadas::Sim)) continue;

        cds.insere();
        cds.define(QStringLiteral("TFE_PK_TRIBUTACAOFEDERAL"),
                   base.Chaves_Bloco.proxima(QStringLiteral("GEN_SCA_TRIBUTACAOFEDERAL_ID")));
        cds.define(QStringLiteral("TFE_CODIGO_EMPRESAMASTER"), base.contexto.Codigo_Empresa_Destino);
        cds.define(QStringLiteral("TFE_CODIGO_EMPRESA"), base.contexto.Codigo_Estab_Destino);
        cds.define(QStringLiteral("TFE_CODIGO_ITEM"), base.Produto.Item_Destino);
        cds.define(QStringLiteral("TFE_CODIGO_CFOP"), cfop);
        cds.define(QStringLiteral("TFE_CODIGO_CST_PIS"), pis_cofins);
        cds.define(QStringLiteral("TFE_CODIGO_CST_COFINS"), pis_cofins);
        cds.define(QStringLiteral("TFE_CODIGO_CST_IPI"), ipi);
        cds.define(QStringLiteral("TFE_CODIGO_TIPO_CREDITO"),
                   origem.campo(QStringLiteral("TFE_CODIGO_TIPO_CREDITO")).texto());
        for (const QString& coluna :
             {QStringLiteral("TFE_ALIQ_DIFERENCIADA_PIS"), QStringLiteral("TFE_ALIQ_DIFERENCIADA_COFINS"),
              QStringLiteral("TFE_PERC_REDUCAO_BASE")})
            cds.define(coluna, origem.campo(coluna).decimal(4));
        cds.define(QStringLiteral("TFE_CODIGO_USUARIO_INC"), usuario);
        cds.define(QStringLiteral("TFE_CODIGO_USUARIO_ALT"), db::Valor());
        cds.define(QStringLiteral("TFE_DT_INCLUSAO"), origem.campo(QStringLiteral("TFE_DT_INCLUSAO")).data_hora());
        cds.define(QStringLiteral("TFE_DT_ALTERACAO"), db::Valor());
        cds.define(QStringLiteral("TFE_HR_INCLUSAO"), origem.campo(QStringLiteral("TFE_HR_INCLUSAO")).data_hora());
        cds.define(QStringLiteral("TFE_HR_ALTERACAO"), db::Valor());
        cds.define(QStringLiteral("TFE_DATA"), data);
        cds.define(QStringLiteral("TFE_CODIGO_FORNECEDOR"), fornecedor > 0 ? db::Valor(fornecedor) : db::Valor());
        cds.define(QStringLiteral("TFE_CODIGO_ENQUADRAMENTO_IPI"),
                   origem.campo(QStringLiteral("TFE_CODIGO_ENQUADRAMENTO_IPI")));
        cds.define(QStringLiteral("TFE_ALIQ_DIFERENCIADA"), origem.campo(QStringLiteral("TFE_ALIQ_DIFERENCIADA")));
        cds.grava();
        cds.aplica();
        cds.reinicia_se_cheio();
        Linha_Gravada(base, kDuplicada, chave);
    }
}

}  // namespace unificacao
