#pragma once
// What a run did, told the same way after a real run and a dry run: the summary at its end (the
// rows each table received as the connections counted them, the origin records found already in
// the destination) and the report page, a self-contained HTML file with the options, databases,
// times, counters, rows, recognised records and failed records.

#include "base/base_unificacao.h"
#include "run/registro_execucao.h"

#include <QDateTime>
#include <map>
#include <vector>

namespace unificacao {

struct Relatorio_Execucao {
    bool simulacao = false;
    QDateTime inicio, fim;  // local time with its UTC offset (Agora_Local)
    QString origem, destino;
    std::vector<Parametro_Execucao> codigos, opcoes;  // as the run started
    QString estabelecimento_existente;  // the destination establishment merged into; empty: created
    Desfecho_Execucao desfecho = Desfecho_Execucao::Concluida;
    QString mensagem;  // the error that ended the run
    Contexto_Unificacao contadores;
    std::map<QString, db::Linhas_Tabela> linhas_destino, linhas_origem;
    std::vector<Registro_Reconhecido> reconhecidos;
    std::vector<Registro_Com_Falha> falhas;

    // The start of a run: the time, the databases, the codes and options the operator holds.
    void Inicio(Operador& operador, bool simulacao);
    // The end of a run: the time, the outcome and what `base` counted and kept.
    void Fim(const Base_Unificacao& base, Desfecho_Execucao desfecho, const QString& mensagem);
};

// The summary's lines (without a line end after the last one).
QString Texto_Resumo(const Relatorio_Execucao& relatorio);

// The report as one HTML page: no script, nothing fetched from elsewhere, every text from the
// databases or the operator escaped; printable.
QString Pagina_Relatorio(const Relatorio_Execucao& relatorio);

// Writes the page to `caminho` (replaced whole, never left half written); an Erro names the file.
void Grava_Relatorio(const Relatorio_Execucao& relatorio, const QString& caminho);

// Refuses, naming the file, a report that could not be written at the end of the run (a missing
// folder, no permission), before the run touches any database. Creates an empty file when none.
void Verifica_Arquivo_Relatorio(const QString& caminho);

}  // namespace unificacao
