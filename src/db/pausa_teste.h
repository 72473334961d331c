#pragma once
// For tests only. Stops a run at a chosen point until the test lets it go on, so that a test can
// do something to a database (end the program's attachment, say) exactly there.
// UNIFICACAO_TESTE_PAUSA=<file> turns it on: at the point the program creates <file>.pausa and
// waits, at most about a minute, until <file>.segue exists. The point, counted from the start of
// the process:
//   UNIFICACAO_TESTE_PAUSA_APOS_LINHAS=m       right after the m-th row a staging set or lookup
//                                              table has written (as UNIFICACAO_TESTE_REGISTRA_LINHAS
//                                              lists them);
//   UNIFICACAO_TESTE_PAUSA_ANTES_CONFIRMACAO=k before the destination's k-th commit is sent;
//   UNIFICACAO_TESTE_PAUSA_ANTES_REGISTRO=k    before the k-th record of the destination begins.

namespace unificacao::db {

enum class Ponto_Pausa { Apos_Linha, Antes_Confirmacao, Antes_Registro };

// Counts one more of `ponto` and pauses when it is the one asked for; nothing without the variables.
void Pausa_De_Teste(Ponto_Pausa ponto);

}  // namespace unificacao::db
