#pragma once
// The unification run: connects, checks, marks the origin, registers the establishment and
// runs the merge phases in their fixed order; the closing steps always follow.

#include "base/base_unificacao.h"

namespace unificacao {

class Registro_Execucao;
struct Relatorio_Execucao;

// Concluida_Com_Falhas: the run went to its end, but some records (products) failed and were left out.
enum class Resultado_Unificacao { Concluida, Concluida_Com_Falhas, Falhou, Interrompida };

// Runs the whole unification with `operador`. Never throws: a failure ends the run after the
// closing steps and is shown through Operador::Mostra_Erro. Interrompida: the operator asked the
// run to stop (Execucao_Interrompida), and it stopped between two records. An open `registro`
// gets the run's start, options, counters and outcome; the log-pane lines are the operator's to
// pass on (Registro_Execucao::Linha_Log). At its end, before the log's last lines, the run's
// summary goes to Operador::Mostra_Resumo; `relatorio` gets everything the report page shows.
Resultado_Unificacao Executa_Unificacao_Com_Resultado(Base_Unificacao& base, Operador& operador,
                                                      Registro_Execucao* registro = nullptr,
                                                      Relatorio_Execucao* relatorio = nullptr);
// True when the run completed, with or without failed records.
bool Executa_Unificacao(Base_Unificacao& base, Operador& operador, Registro_Execucao* registro = nullptr,
                        Relatorio_Execucao* relatorio = nullptr);

// The closing steps: button enabled, both transactions committed (rolled back in a dry run),
// both connections closed, duplicates report closed, "Fim do Processamento..." in the status bar.
void Finaliza_Unificacao(Base_Unificacao& base);

// Disconnects both databases (destination first), committing what is pending.
void Desconecta_Bancos(Base_Unificacao& base);

// The error box text: the message with a "." appended when it ends in a character above ".".
QString Mensagem_Com_Ponto(const QString& mensagem);

}  // namespace unificacao
