#pragma once
// Supplier merge: every origin supplier below code 99000 that the destination does not have yet
// (same CNPJ/CPF or, without one, same name) becomes a new destination supplier with its type,
// tax type, addresses and contacts. No report: a skipped supplier leaves no trace.

#include "base/base_unificacao.h"

namespace unificacao {

void Inclui_Fornecedores(Base_Unificacao& base);

// The 39 origin columns a new supplier takes unchanged.
extern const char* const kColunasCopiadasFornecedor[39];

}  // namespace unificacao
