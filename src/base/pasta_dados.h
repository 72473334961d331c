#pragma once
// Where the files a run writes beside the program go: the program's own folder, as always, or,
// where that folder cannot be written (an installed program lives in /usr/bin), the user's data
// folder for the application.

#include <QString>
#include <QStringList>

namespace unificacao {

// The organization and application names the window and the command line share: the user's data
// folder (~/.local/share/TARVEN/unificacao) and the window's settings file follow from them.
void Define_Identidade_Aplicacao();

struct Pasta_Dados {
    QString pasta;           // where the files go
    QString pasta_programa;  // the program's own folder
    // the program's folder cannot be written: `pasta` is the user's data folder
    bool alternativa = false;
};

// True when a file can be created in `pasta` now, by this process: tried, not read from the
// permission bits, so a read-only file system and root's own limits count too.
bool Pasta_Gravavel(const QString& pasta);

// `pasta_programa` when it can be written; else the user's data folder for the application
// (QStandardPaths::AppDataLocation), created when missing. A data folder that cannot be created
// is still returned: the file opened in it then fails with its own message.
Pasta_Dados Escolhe_Pasta_Dados(const QString& pasta_programa);

// The log line that tells where the files named in `arquivos` go when they are not in the
// program's folder; empty when they are.
QString Aviso_Pasta_Dados(const Pasta_Dados& pasta, const QStringList& arquivos);

}  // namespace unificacao
