#pragma once
// unificacao-cli as a function, so that tests can drive it in the same process.

#include "cli/argumentos.h"
#include "cli/operador_terminal.h"

#include <QStringList>
#include <QTextStream>

namespace unificacao::cli {

// Parses the arguments (without the program name), runs the unification and returns the exit
// status (Codigo_Saida).
int Executa_Linha_Comando(const QStringList& argumentos, QTextStream& saida, QTextStream& erros,
                          Progresso progresso, int largura = 80);

}  // namespace unificacao::cli
