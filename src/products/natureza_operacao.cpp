// The nature of operation of a state taxation row: the destination's nature of the same code,
// else of the same description, else the origin nature copied whole.
#include "products/tributacao.h"

#include "db/chaves.h"

namespace unificacao {

namespace {

// The database's own equality decides (no trimming, no case folding), as for every query of
// the code or the description.
const QString kPorCodigo =
    QStringLiteral("SELECT NOP_PK_NATUREZAOPERACAO FROM SCA_NATUREZAOPERACAO WHERE NOP_CODIGO = ?");
const QString kPorDescricao =
    QStringLiteral("SELECT NOP_PK_NATUREZAOPERACAO FROM SCA_NATUREZAOPERACAO WHERE NOP_DESCRICAO = ?");
const QString kOrigem = QStringLiteral("SELECT * FROM SCA_NATUREZAOPERACAO WHERE NOP_CODIGO = ?");

// Columns of a copied nature taken from the origin nature as they are, NULL staying NULL.
constexpr const char* kCopiadas[] = {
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

// Settings of the destination's own that a copy leaves empty.
constexpr const char* kVazias[] = {
    "NOP_CODIGO_USUARIO_ALT", "NOP_DT_ALTERACAO", "NOP_HR_ALTERACAO", "NOP_OPERACAO_PARA_TRIBUTACAO",
    "NOP_GERA_CMV_AUTO", "NOP_PERMITIDO_NOTADEBITO", "NOP_TIPO_CONTABILIZACAO", "NOP_CONTROLEPOSSE_PEDIDO_CFOP",
    "NOP_NOTAFISCAL_PERDA", "NOP_IMPORTA_PERDA_NF", "NOP_VINCULA_ARQUIVO_XML_NF",
};

QString C(const char* nome) { return QString::fromLatin1(nome); }

std::int32_t Chave_Encontrada(Base_Unificacao& base, const QString& sql, const QString& valor) {
    return base.Respostas.primeiro(base.QR_DEST, sql, {valor}, C("NOP_PK_NATUREZAOPERACAO")).inteiro();
}

}  // namespace

std::int32_t Localiza_Natureza_Operacao(Base_Unificacao& base, const QString& codigo, const QString& descricao) {
    std::int32_t chave = Chave_Encontrada(base, kPorCodigo, codigo);
    if (chave < 1) chave = Chave_Encontrada(base, kPorDescricao, descricao);
    if (chave >= 1) return chave;

    auto& origem = base.QR_ORIG;
    origem.seleciona(kOrigem, {codigo});
    chave = db::Proximo_Valor_Gerador(base.QR_PROXIMO, C("GEN_NOP_PK_NATUREZAOPERACAO"));
    auto& tbl = base.TBL_OPERACAO;
    tbl.insere();
    tbl.define(C("NOP_PK_NATUREZAOPERACAO"), chave);
    for (const char* coluna : kCopiadas) tbl.define(C(coluna), origem.campo(C(coluna)));
    tbl.define(C("NOP_CODIGO_USUARIO_INC"), 0);
    for (const char* coluna : kVazias) tbl.define(C(coluna), db::Valor());
    tbl.grava();
    // at once outside a product; inside one, with the product
    base.DB_DESTINO.commit_retaining();
    return chave;
}

}  // namespace unificacao
