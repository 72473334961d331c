#pragma once
// What the embedded engine takes from the process, and whether the client library has an engine
// to load at all.
//
// The engine keeps its lock files in the folder of FIREBIRD_LOCK, else /tmp/firebird, read once,
// at the client library's first use: the folder must be chosen before any call into it. Where a
// Firebird server is installed, /tmp/firebird belongs to the server's user (0770), and a normal
// user's plain path fails there; the program then keeps its lock files in a folder of its own.
// That is safe because an engine that keeps a file for its own process (the default) takes an
// exclusive lock of the operating system on the database file, whatever its lock folder: a file
// another program or a server has open is refused, never opened twice. An engine configured to
// share files among processes (ServerMode SuperClassic or Classic) relies on the lock folder
// alone, so then no folder of the program's own is ever chosen.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace unificacao::db {

// Where the engine keeps its lock files when FIREBIRD_LOCK is not set.
inline const QString kPastaTravasPadrao = QStringLiteral("/tmp/firebird");

// What the choice of the lock folder looks at; the tests give their own.
struct Condicoes_Pasta_Travas {
    QString variavel;      // FIREBIRD_LOCK as the process found it
    QString padrao;        // the engine's own folder
    QStringList proprias;  // this program's folders, the preferred first
    // Whether this user can create files in `pasta`; `criar`: a missing folder is made first (the
    // program's own), else it counts as usable when it can be made there (the engine makes it).
    std::function<bool(const QString& pasta, bool criar)> utilizavel;
    // Whether the engine keeps each database it opens for its process alone.
    std::function<bool()> exclusivo;
    QString usuario;  // who runs the program, for the notice
};

struct Pasta_Travas {
    QString pasta;  // the folder FIREBIRD_LOCK is to name; empty: the process's setting stands
    QString aviso;  // one line for the operator; empty: nothing to say
};

Pasta_Travas Escolhe_Pasta_Travas(const Condicoes_Pasta_Travas& condicoes);

// The program's own lock folders: under $XDG_RUNTIME_DIR, then under the user's cache folder.
QStringList Pastas_Travas_Proprias();

// Chooses the lock folder for this process and sets FIREBIRD_LOCK when it is one of the program's
// own. To be called first thing in main, before any call into the client library and before the
// process starts threads. Returns the notice line to show, empty when there is none.
QString Prepara_Pasta_Travas();

// The folder the engine of this process keeps its lock files in.
QString Pasta_Travas_Atual();

// File names reach the client library as UTF-8 (the parameter block says so), and the client and
// the engine turn them into the file system's names through the character set of the process's
// locale, chosen at their first conversion: a locale that is not UTF-8 (LANG unset, C) is made
// UTF-8 for the character classes, before the first attachment.
void Nomes_De_Arquivo_Em_Utf8();

// Whether the client can load the engine `motor` ("Engine12", "Engine13"): a module in its plugin
// folder, or one its plugins.conf declares elsewhere.
bool Motor_Disponivel(const char* motor);
// Whether the client can load any embedded engine, so that a plain path can be opened.
bool Motor_Embutido_Instalado();
// The Debian package that brings the embedded engine of the client's Firebird.
QString Pacote_Motor_Embutido();

// The client configuration of every attachment: the providers the client can load.
QByteArray Configuracao_Cliente();

// The name of the system user that runs this program.
QString Usuario_Do_Sistema();

}  // namespace unificacao::db
