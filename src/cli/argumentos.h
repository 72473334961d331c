#pragma once
// The command line of unificacao-cli: the window's options as flags, with the window's defaults;
// the destination establishment has none and must be given.

#include "base/opcoes_unificacao.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace unificacao::cli {

// Exit status of unificacao-cli.
// kConcluidaComFalhas: the run went to its end but some records failed and were left out.
enum Codigo_Saida : int {
    kConcluida = 0,
    kFalhou = 1,
    kUsoIncorreto = 2,
    kConcluidaComFalhas = 3,
    kInterrompida = 130
};

// The options of one run as the window's, and what only the command line chooses.
struct Opcoes_Cli : Opcoes_Unificacao {
    QString arquivo_duplicados;      // empty: "Duplicados.txt" beside the executable
    bool simular = false;            // a dry run: nothing committed, both transactions rolled back
    QString arquivo_log;             // the run's log, appended to; empty: none
    QString arquivo_relatorio;       // the run's HTML report, replaced; empty: none
    std::optional<QString> usuario;  // sets ISC_USER for the run
    int confirmar_a_cada = 0;        // completed records per commit; 0: a commit about every second
    int espera_bloqueio = 30;        // seconds a statement waits for a row another user holds
};

struct Linha_Comando {
    enum class Pedido { Executar, Ajuda, Versao, Erro_Uso };
    Pedido pedido = Pedido::Executar;
    Opcoes_Cli opcoes;
    QString erro;  // for Erro_Uso
};

// Reads the arguments (without the program name).
Linha_Comando Analisa_Argumentos(const QStringList& argumentos);

// The help text printed by --help.
QString Texto_Uso();

}  // namespace unificacao::cli
