#pragma once
// What a run checks before it writes anything to either database: that the two are not one and
// the same, that the codes are usable, that the origin establishment exists, that every table and
// column the chosen phases work with is there on its side, and that the duplicates report can be
// written. A run that cannot be done whole is refused before the origin's marks or the
// establishment's row are written.

#include "base/base_unificacao.h"

namespace unificacao {

// Both connections open. Refuses when they reach the same database, however the paths spell it.
void Verifica_Bancos_Distintos(Base_Unificacao& base, const QString& caminho_origem, const QString& caminho_destino);

// The three codes of the window, into the run context: the origin establishment a positive
// 32-bit number, the destination establishment from 1 to 999, the company a positive number.
void Le_Codigos(Base_Unificacao& base, Operador& operador);

// The origin establishment, the tables and columns of the phases switched on, and the duplicates
// report. A destination text column narrower than the origin's is a warning in the log.
void Verifica_Antes_De_Gravar(Base_Unificacao& base, Operador& operador);

// A destination establishment that exists already is said in the log (and kept for the report):
// the origin's records will be merged into it. One of another company is refused; one that holds
// products is merged into only when the operator confirms (Execucao_Recusada otherwise).
void Verifica_Estabelecimento_Destino(Base_Unificacao& base, Operador& operador);

}  // namespace unificacao
