#pragma once
// Federal and state taxation of a merged product and the nature-of-operation lookup.

#include "base/base_unificacao.h"

namespace unificacao {

void Inclui_Tributacao_Federal_Produto(Base_Unificacao& base);
void Inclui_Tributacao_Estadual_Produto(Base_Unificacao& base);
std::int32_t Localiza_Observacao(Base_Unificacao& base, const QString& descricao);
std::int32_t Localiza_Natureza_Operacao(Base_Unificacao& base, const QString& codigo, const QString& descricao);

// Destination keys of the fiscal codes, searched in memory by the code as read; 0 when the
// destination lacks the code.
std::int32_t Chave_Cfop(Base_Unificacao& base, const QString& codigo);
// `tipo`: "PC" PIS/COFINS, "IP" IPI, "IC" ICMS, "CS" CSOSN.
std::int32_t Chave_Situacao_Tributaria(Base_Unificacao& base, const QString& tipo, const QString& codigo);
std::int32_t Chave_Aliquota_Icms(Base_Unificacao& base, const QString& codigo);
std::int32_t Chave_Tipo_Tributario(Base_Unificacao& base, const QString& descricao);

// The same for codes a taxation row cannot do without: a code the destination lacks fails the
// product with a message naming it, so the technician can add it and run again.
std::int32_t Exige_Cfop(Base_Unificacao& base, const QString& codigo);
// `nome_tipo` names the type in the message ("ICMS"); the type code when empty.
std::int32_t Exige_Situacao_Tributaria(Base_Unificacao& base, const QString& tipo, const QString& codigo,
                                       const QString& nome_tipo = {});
std::int32_t Exige_Tipo_Tributario(Base_Unificacao& base, const QString& descricao);

}  // namespace unificacao
