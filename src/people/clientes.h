#pragma once
// Client merge: every origin client below code 99000 that the destination does not have yet
// (same CNPJ/CPF or, without one, same name) becomes a new destination client with its
// classification, addresses, contacts and company link. Optionally lists the skipped clients
// in the duplicates report.

#include "base/base_unificacao.h"

namespace unificacao {

void Inclui_Clientes(Base_Unificacao& base);

// Where the duplicates report goes: the operator's path, or Duplicados.txt beside the program.
QString Caminho_Relatorio_Duplicados(Operador& operador);

// The 98 origin columns a new client takes unchanged.
extern const char* const kColunasCopiadasCliente[98];

}  // namespace unificacao
