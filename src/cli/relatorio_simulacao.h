#pragma once
// What a dry run of unificacao-cli prints after the summary: the rows each destination table
// would receive and the origin records found already in the destination.

#include "base/base_unificacao.h"

#include <QTextStream>

namespace unificacao::cli {

// `concluida`: the dry run reached its end (otherwise the rows are those sent up to the error).
void Escreve_Relatorio_Simulacao(const Base_Unificacao& base, bool concluida, QTextStream& saida);

}  // namespace unificacao::cli
