// State (ICMS) taxation of a merged product: the origin rows of the origin establishment per
// UF, tax type, nature and validity, every reference translated into the destination.
#include "products/tributacao.h"

#include "db/chaves.h"
#include "products/leituras_origem.h"
#include "util/texto.h"

namespace unificacao {

namespace {

// The inner joins drop an origin row whose tax type, nature of operation or CFOP finds no match,
// while the left joins keep a row that lacks its ICMS situation, a rate, the CSOSN or the
// observation. The situation and rate tables are each joined twice, so their code columns are
// renamed. The lookups of kTributacaoEstadualOrigem yield the same column names, and the loop
// below reads either form alike. The text ends in a space because a WHERE clause is appended to
// it.
const QString kColunasOrigem = QStringLiteral(
    "SELECT ITI_CODIGO_ITEM, ITI_CODIGO_UF, TTR_DESCRICAO, NOP_CODIGO, NOP_DESCRICAO, SCA_CST.STR_CODIGO AS CODIGO_CST_ICMS, "
    "CFA_CODIGO, SCA_ALIQUOTAPDV.AIC_CODIGO AS CODIGO_ALIQUOTA_PDV, OBS_DESCRICAO, ITI_DT_VALIDADE, "
    "ITI_DT_INCLUSAO, ITI_HR_INCLUSAO, SCA_ALIQUOTANF.AIC_CODIGO AS CODIGO_ALIQUOTA_NF, "
    "ITI_ALIQUOTA_ICMS_PARA_ICMST, ITI_LANCA_REDUCAO_ICMS_DESCONTO, SCA_CSOSN.STR_CODIGO AS CODIGO_CSOSN "
    "FROM SCA_ITEMTRIBITEMEMPRESA "
    "INNER JOIN SCA_TIPOTRIBUTARIO ON ITI_CODIGO_TIPOTRIBUTARIO = SCA_TIPOTRIBUTARIO.TTR_PK_TIPO "
    "INNER JOIN SCA_NATUREZAOPERACAO ON ITI_CODIGO_NATUREZAOPERACAO = SCA_NATUREZAOPERACAO.NOP_PK_NATUREZAOPERACAO "
    "INNER JOIN SCA_CFOPANALITICO ON ITI_CODIGO_CFOP = CFA_PK_CFOPANALITICO "
    "LEFT JOIN SCA_SITUACAOTRIBUTARIA SCA_CST ON ITI_CODIGO_SITUACAOTRIBUTARIA = SCA_CST.STR_PK_SITUACAOTRIBUTARIA "
    "LEFT JOIN SCA_ALIQUOTAICMS SCA_ALIQUOTAPDV ON ITI_CODIGO_ALIQUOTA = SCA_ALIQUOTAPDV.AIC_PK_ALIQUOTAICMS "
    "LEFT JOIN SCA_ALIQUOTAICMS SCA_ALIQUOTANF ON ITI_CODIGO_ALIQUOTA_NOTAFISCAL = SCA_ALIQUOTANF.AIC_PK_ALIQUOTAICMS "
    "LEFT JOIN SCA_SITUACAOTRIBUTARIA SCA_CSOSN ON ITI_CODIGO_CSOSN = SCA_CSOSN.STR_PK_SITUACAOTRIBUTARIA "
    "LEFT JOIN SCA_OBSERVACAO ON ITI_CODIGO_OBSERVACAO = SCA_OBSERVACAO.OBS_PK_OBSERVACAO ");
}  // namespace

// While the product loop runs, the lookups are joined in memory (see Leitura_Em_Lotes).
const Consulta_Origem kTributacaoEstadualOrigem{
    kColunasOrigem + QStringLiteral("WHERE ITI_CODIGO_ITEM = ? AND ITI_CODIGO_EMPRESA = ? "
                                    "ORDER BY ITI_PK_ITEMTRIBITEMEMPRESA + 0"),
    QStringLiteral("SELECT ITI_CODIGO_ITEM, ITI_CODIGO_UF, ITI_CODIGO_TIPOTRIBUTARIO, ITI_CODIGO_NATUREZAOPERACAO, "
                   "ITI_CODIGO_CFOP, ITI_CODIGO_SITUACAOTRIBUTARIA, ITI_CODIGO_ALIQUOTA, "
                   "ITI_CODIGO_ALIQUOTA_NOTAFISCAL, ITI_CODIGO_CSOSN, ITI_CODIGO_OBSERVACAO, ITI_DT_VALIDADE, "
                   "ITI_DT_INCLUSAO, ITI_HR_INCLUSAO, ITI_ALIQUOTA_ICMS_PARA_ICMST, "
                   "ITI_LANCA_REDUCAO_ICMS_DESCONTO FROM SCA_ITEMTRIBITEMEMPRESA "
                   "WHERE ITI_CODIGO_ITEM IN (%1) AND ITI_CODIGO_EMPRESA + 0 = ? "
                   "ORDER BY ITI_CODIGO_ITEM + 0, ITI_PK_ITEMTRIBITEMEMPRESA"),
    QStringLiteral("ITI_CODIGO_ITEM"),
    false,
    {{QStringLiteral("SELECT TTR_PK_TIPO, TTR_DESCRICAO FROM SCA_TIPOTRIBUTARIO"), QStringLiteral("TTR_PK_TIPO"),
      QStringLiteral("ITI_CODIGO_TIPOTRIBUTARIO"), true},
     {QStringLiteral("SELECT NOP_PK_NATUREZAOPERACAO, NOP_CODIGO, NOP_DESCRICAO FROM SCA_NATUREZAOPERACAO"),
      QStringLiteral("NOP_PK_NATUREZAOPERACAO"), QStringLiteral("ITI_CODIGO_NATUREZAOPERACAO"), true},
     {QStringLiteral("SELECT CFA_PK_CFOPANALITICO, CFA_CODIGO FROM SCA_CFOPANALITICO"),
      QStringLiteral("CFA_PK_CFOPANALITICO"), QStringLiteral("ITI_CODIGO_CFOP"), true},
     {QStringLiteral("SELECT STR_PK_SITUACAOTRIBUTARIA, STR_CODIGO AS CODIGO_CST_ICMS FROM SCA_SITUACAOTRIBUTARIA"),
      QStringLiteral("STR_PK_SITUACAOTRIBUTARIA"), QStringLiteral("ITI_CODIGO_SITUACAOTRIBUTARIA")},
     {QStringLiteral("SELECT AIC_PK_ALIQUOTAICMS, AIC_CODIGO AS CODIGO_ALIQUOTA_PDV FROM SCA_ALIQUOTAICMS"),
      QStringLiteral("AIC_PK_ALIQUOTAICMS"), QStringLiteral("ITI_CODIGO_ALIQUOTA")},
     {QStringLiteral("SELECT AIC_PK_ALIQUOTAICMS, AIC_CODIGO AS CODIGO_ALIQUOTA_NF FROM SCA_ALIQUOTAICMS"),
      QStringLiteral("AIC_PK_ALIQUOTAICMS"), QStringLiteral("ITI_CODIGO_ALIQUOTA_NOTAFISCAL")},
     {QStringLiteral("SELECT STR_PK_SITUACAOTRIBUTARIA, STR_CODIGO AS CODIGO_CSOSN FROM SCA_SITUACAOTRIBUTARIA"),
      QStringLiteral("STR_PK_SITUACAOTRIBUTARIA"), QStringLiteral("ITI_CODIGO_CSOSN")},
     {QStringLiteral("SELECT OBS_PK_OBSERVACAO, OBS_DESCRICAO FROM SCA_OBSERVACAO"),
      QStringLiteral("OBS_PK_OBSERVACAO"), QStringLiteral("ITI_CODIGO_OBSERVACAO")}}};

namespace {

// The validity is compared by day, so a validity with a time of day is found again on a rerun.
const QString kDuplicada = QStringLiteral(
    "SELECT ITI_PK_ITEMTRIBITEMEMPRESA FROM SCA_ITEMTRIBITEMEMPRESA WHERE ITI_CODIGO_ITEMEMPRESA = ? "
    "AND ITI_CODIGO_UF = ? AND ITI_CODIGO_TIPOTRIBUTARIO = ? AND ITI_CODIGO_NATUREZAOPERACAO = ? "
    "AND ITI_DT_VALIDADE >= ? AND ITI_DT_VALIDADE < ? AND ITI_CODIGO_EMPRESA = ?");

const QString kObservacao = QStringLiteral("SELECT OBS_PK_OBSERVACAO FROM SCA_OBSERVACAO WHERE OBS_DESCRICAO = ?");

// Text made only of blanks counts as absent, just like empty text, so an optional code of that
// kind never reaches a lookup.
bool Em_Branco(const QString& texto) { return util::Apara(texto).isEmpty(); }

// Turns the 0 that stands for "no key" into a database null, so an optional reference column never
// stores 0 as if it were a key: 37 is written as 37, 0 as null.
db::Valor Chave_Ou_Nulo(std::int32_t chave) { return chave > 0 ? db::Valor(chave) : db::Valor(); }

}  // namespace

// Finds the observation by its full description or creates it, so the caller receives a key in
// both cases. Blank text must be filtered out beforehand, as the loop below does, since nothing
// here stops a blank observation from being inserted.
std::int32_t Localiza_Observacao(Base_Unificacao& base, const QString& descricao) {
    // the database's own equality decides, as for every query of the description
    base.QR_DEST.seleciona(kObservacao, {descricao});
    if (!base.QR_DEST.vazio()) return base.QR_DEST.campo(QStringLiteral("OBS_PK_OBSERVACAO")).inteiro();

    // The generator is advanced only once the search has found nothing, so reusing an existing
    // observation consumes no key.
    const std::int32_t chave = db::Proximo_Valor_Gerador(base.QR_PROXIMO, QStringLiteral("GEN_OBS_PK_OBSERVACAO"));
    const Carimbo_Produto carimbo = Carimbo_Do_Produto(base);
    auto& tbl = base.TBL_OBSERVACAO;
    tbl.insere();
    tbl.define(QStringLiteral("OBS_PK_OBSERVACAO"), chave);
    tbl.define(QStringLiteral("OBS_DESCRICAO"), descricao);
    Define_Inclusao(tbl, "OBS", 0, carimbo.data, carimbo.hora);
    // The change columns are set to null explicitly, since the row is new and nobody has altered
    // it yet.
    tbl.define(QStringLiteral("OBS_CODIGO_USUARIO_ALT"), db::Valor());
    tbl.define(QStringLiteral("OBS_DT_ALTERACAO"), db::Valor());
    tbl.define(QStringLiteral("OBS_HR_ALTERACAO"), db::Valor());
    tbl.grava();
    // The observation is committed before its key is handed out. It therefore stays in the
    // destination even if the product fails on a later step, and a rerun finds it by its
    // description instead of inserting it again. Whatever else is pending in the same transaction
    // is committed with it.
    base.DB_DESTINO.commit_retaining();
    return chave;
}

// Works row by row: translate the references, look for an equal destination row, then write. The
// keys of the product in base.Produto, both origin and destination, must be set before the call.
// An exception from one row ends the loop, so the origin rows after it are not processed.
void Inclui_Tributacao_Estadual_Produto(Base_Unificacao& base) {
    // The federal counterpart opens this same cursor, so neither function can run inside the
    // other's loop.
    auto& origem = base.CDS_ORIGEM4;
    // The item is passed twice: once on its own and once as the first of the two query parameters,
    // which follow the order of the WHERE clause, item and then establishment.
    Abre_Origem(base, origem, kTributacaoEstadualOrigem, base.Produto.Item_Origem,
                {base.Produto.Item_Origem, base.contexto.Codigo_Estab_Origem});
    if (origem.vazio()) return;

    auto& cds = base.CDS_TRIBUTACAOESTADUAL;
    for (origem.primeiro(); !origem.fim(); origem.proximo()) {
        // All references are resolved before the duplicate check, because nature and tax type are
        // part of its key. As a result, a required code missing in the destination fails the
        // product even when the row was already merged, and an observation can be created for a
        // row that is then skipped.
        const std::int32_t natureza =
            Localiza_Natureza_Operacao(base, origem.campo(QStringLiteral("NOP_CODIGO")).texto(),
                                       origem.campo(QStringLiteral("NOP_DESCRICAO")).texto());
        const std::int32_t tipo = Exige_Tipo_Tributario(base, origem.campo(QStringLiteral("TTR_DESCRICAO")).texto());
        const std::int32_t cfop = Exige_Cfop(base, origem.campo(QStringLiteral("CFA_CODIGO")).texto());
        // the row cannot do without its ICMS situation
        const QString cst_icms = origem.campo(QStringLiteral("CODIGO_CST_ICMS")).texto();
        // The situation comes through a left join, so it can be missing. It is caught here with a
        // message naming the UF, because an error naming a blank code would not tell which row to
        // correct.
        if (Em_Branco(cst_icms))
            throw Erro(QStringLiteral("Situação tributária ICMS em branco na tributação estadual da UF %1 no banco de "
                                      "origem")
                           .arg(origem.campo(QStringLiteral("ITI_CODIGO_UF")).texto()));
        const std::int32_t icms =
            Exige_Situacao_Tributaria(base, QStringLiteral("IC"), cst_icms, QStringLiteral("ICMS"));
        const QString csosn_codigo = origem.campo(QStringLiteral("CODIGO_CSOSN")).texto();
        // The CSOSN is optional: a blank code and a code the destination lacks both give 0, which
        // is written as null further down, and the product carries on. The two rates below follow
        // the same rule.
        const std::int32_t csosn =
            Em_Branco(csosn_codigo) ? 0 : Chave_Situacao_Tributaria(base, QStringLiteral("CS"), csosn_codigo);
        const QString pdv_codigo = origem.campo(QStringLiteral("CODIGO_ALIQUOTA_PDV")).texto();
        const std::int32_t pdv = Em_Branco(pdv_codigo) ? 0 : Chave_Aliquota_Icms(base, pdv_codigo);
        const QString nf_codigo = origem.campo(QStringLiteral("CODIGO_ALIQUOTA_NF")).texto();
        const std::int32_t nf = Em_Branco(nf_codigo) ? 0 : Chave_Aliquota_Icms(base, nf_codigo);
        const QString observacao_texto = origem.campo(QStringLiteral("OBS_DESCRICAO")).texto();
        // Unlike the codes above, an observation the destination lacks is created rather than left
        // out.
        const std::int32_t observacao = Em_Branco(observacao_texto) ? 0 : Localiza_Observacao(base, observacao_texto);

        const QString uf = origem.campo(QStringLiteral("ITI_CODIGO_UF")).texto();
        const QDateTime validade = origem.campo(QStringLiteral("ITI_DT_VALIDADE")).data_hora();
        // The day bounds serve only the comparison, and the row itself keeps the full validity. A
        // validity of 14:30 on the 15th is searched from the start of the 15th up to, but not
        // including, the start of the 16th.
        const db::Intervalo dia = db::Intervalo_Do_Dia(validade);
        // The values must stay in the order of the placeholders in kDuplicada, with the two day
        // bounds side by side. CFOP, situation and rates are not part of the key, so origin rows
        // that differ only in those count as the same row.
        const std::vector<db::Valor> chave{base.Produto.Item_Empresa_Destino, uf, tipo, natureza, dia.inicio, dia.fim,
                                           base.contexto.Codigo_Estab_Destino};
        // Checked before insere and before a key is drawn, so a skipped row leaves no half-filled
        // record and uses no number.
        if (Linha_Existe(base, base.Produto.Item_Empresa_Novo, kDuplicada, chave, Gravacoes_Anotadas::Sim)) continue;

        cds.insere();
        cds.define(QStringLiteral("ITI_PK_ITEMTRIBITEMEMPRESA"),
                   base.Chaves_Bloco.proxima(QStringLiteral("GEN_ITI_PK_ITEMTRIBITEMEMP")));
        cds.define(QStringLiteral("ITI_CODIGO_EMPRESA"), base.contexto.Codigo_Estab_Destino);
        cds.define(QStringLiteral("ITI_CODIGO_ITEM"), base.Produto.Item_Destino);
        // Both the item and its establishment record are stored: the origin query selects by
        // ITI_CODIGO_ITEM, whereas the duplicate search goes by ITI_CODIGO_ITEMEMPRESA.
        cds.define(QStringLiteral("ITI_CODIGO_ITEMEMPRESA"), base.Produto.Item_Empresa_Destino);
        cds.define(QStringLiteral("ITI_CODIGO_UF"), uf);
        cds.define(QStringLiteral("ITI_CODIGO_TIPOTRIBUTARIO"), tipo);
        cds.define(QStringLiteral("ITI_CODIGO_NATUREZAOPERACAO"), natureza);
        cds.define(QStringLiteral("ITI_CODIGO_SITUACAOTRIBUTARIA"), icms);
        cds.define(QStringLiteral("ITI_CODIGO_CFOP"), cfop);
        cds.define(QStringLiteral("ITI_CODIGO_ALIQUOTA"), Chave_Ou_Nulo(pdv));
        cds.define(QStringLiteral("ITI_CODIGO_OBSERVACAO"), Chave_Ou_Nulo(observacao));
        cds.define(QStringLiteral("ITI_DT_VALIDADE"), validade);
        cds.define(QStringLiteral("ITI_CODIGO_USUARIO_INC"), 0);
        cds.define(QStringLiteral("ITI_CODIGO_USUARIO_ALT"), db::Valor());
        // The inclusion date and time are carried over from the origin rather than taken from the
        // merge, while the change columns stay null.
        cds.define(QStringLiteral("ITI_DT_INCLUSAO"), origem.campo(QStringLiteral("ITI_DT_INCLUSAO")).data_hora());
        cds.define(QStringLiteral("ITI_DT_ALTERACAO"), db::Valor());
        cds.define(QStringLiteral("ITI_HR_INCLUSAO"), origem.campo(QStringLiteral("ITI_HR_INCLUSAO")).data_hora());
        cds.define(QStringLiteral("ITI_HR_ALTERACAO"), db::Valor());
        cds.define(QStringLiteral("ITI_CODIGO_ALIQUOTA_NOTAFISCAL"), Chave_Ou_Nulo(nf));
        // PIS, COFINS and IPI situations are left null here; the federal function writes them to
        // SCA_TRIBUTACAOFEDERAL.
        for (const QString& coluna : {QStringLiteral("ITI_CODIGO_CST_PIS"), QStringLiteral("ITI_CODIGO_CST_COFINS"),
                                      QStringLiteral("ITI_CODIGO_CST_IPI"), QStringLiteral("ITI_CODIGO_ALIQUOTA_IPI")})
            cds.define(coluna, db::Valor());
        cds.define(QStringLiteral("ITI_ALIQUOTA_ICMS_PARA_ICMST"),
                   origem.campo(QStringLiteral("ITI_ALIQUOTA_ICMS_PARA_ICMST")).decimal(4));
        cds.define(QStringLiteral("ITI_LANCA_REDUCAO_ICMS_DESCONTO"),
                   origem.campo(QStringLiteral("ITI_LANCA_REDUCAO_ICMS_DESCONTO")).texto());
        cds.define(QStringLiteral("ITI_CODIGO_CSOSN"), Chave_Ou_Nulo(csosn));
        cds.grava();
        cds.aplica();
        cds.reinicia_se_cheio();
        // Noted last, so a row whose write throws is not recorded as written. It takes the same
        // query and key as Linha_Existe above, which is what lets the two calls refer to the same
        // row.
        Linha_Gravada(base, kDuplicada, chave);
    }
}

}  // namespace unificacao
