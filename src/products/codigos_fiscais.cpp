// The fiscal code tables are small and never written by the merge: each is read once and every
// taxation row is translated in memory. Codes compare as the database compares them, trailing
// blanks ignored ("5.102 " is "5.102"), and, as every locate, without regard to letter case.
#include "products/tributacao.h"

#include "util/erro.h"

namespace unificacao {

namespace {

std::int32_t Chave(db::TabelaPesquisa& tabela, const QString& colunas, const std::vector<db::Valor>& valores,
                   const QString& coluna_chave) {
    if (!tabela.localiza(colunas, valores, db::Brancos_Finais::Ignorados)) return 0;
    return tabela.campo(coluna_chave).inteiro();
}

[[noreturn]] void Falta_No_Destino(const QString& o_que) {
    throw Erro(QStringLiteral("%1 não existe no banco de destino").arg(o_que));
}

}  // namespace

std::int32_t Chave_Cfop(Base_Unificacao& base, const QString& codigo) {
    return Chave(base.TBL_CFOP, QStringLiteral("CFA_CODIGO"), {codigo}, QStringLiteral("CFA_PK_CFOPANALITICO"));
}

std::int32_t Chave_Situacao_Tributaria(Base_Unificacao& base, const QString& tipo, const QString& codigo) {
    return Chave(base.TBL_SITUACAOTRIBUTARIA, QStringLiteral("STR_TIPO;STR_CODIGO"), {tipo, codigo},
                 QStringLiteral("STR_PK_SITUACAOTRIBUTARIA"));
}

std::int32_t Chave_Aliquota_Icms(Base_Unificacao& base, const QString& codigo) {
    return Chave(base.TBL_ALIQUOTAICMS, QStringLiteral("AIC_CODIGO"), {codigo}, QStringLiteral("AIC_PK_ALIQUOTAICMS"));
}

std::int32_t Chave_Tipo_Tributario(Base_Unificacao& base, const QString& descricao) {
    return Chave(base.TBL_TIPOTRIBUTARIO, QStringLiteral("TTR_DESCRICAO"), {descricao}, QStringLiteral("TTR_PK_TIPO"));
}

std::int32_t Exige_Cfop(Base_Unificacao& base, const QString& codigo) {
    const std::int32_t chave = Chave_Cfop(base, codigo);
    if (chave < 1) Falta_No_Destino(QStringLiteral("CFOP ") + codigo);
    return chave;
}

std::int32_t Exige_Situacao_Tributaria(Base_Unificacao& base, const QString& tipo, const QString& codigo,
                                       const QString& nome_tipo) {
    const QString nome = nome_tipo.isEmpty() ? tipo : nome_tipo;
    const std::int32_t chave = Chave_Situacao_Tributaria(base, tipo, codigo);
    if (chave < 1) Falta_No_Destino(QStringLiteral("Situação tributária %1 %2").arg(nome, codigo));
    return chave;
}

std::int32_t Exige_Tipo_Tributario(Base_Unificacao& base, const QString& descricao) {
    const std::int32_t chave = Chave_Tipo_Tributario(base, descricao);
    if (chave < 1) Falta_No_Destino(QStringLiteral("Tipo tributário ") + descricao);
    return chave;
}

}  // namespace unificacao
