#pragma once
// A private Firebird server for the tests that reach their databases the way a shop does, by
// host/port:path. Everything it reads or writes lives in a temporary folder of its own: its
// configuration, its security database (SYSDBA with a password drawn for the run, never
// written anywhere else), its lock files. It listens on 127.0.0.1 only, on a port that was free,
// so a system server that may be running is neither used nor disturbed. It goes down with the
// object, and with the test process if that dies first.
//
// Firebird 3 is the machine's own package; Firebird 4 runs from a Debian 13 root (made once,
// kept in the build folder) by chroot, its folder inside that root.

#include <QByteArray>
#include <QDir>
#include <QStringList>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <sys/types.h>

namespace unificacao::teste {

class Servidor_Firebird {
public:
    // Starts the machine's Firebird 3 server, or with `raiz` the Firebird 4 server of that root;
    // when it cannot, `falha()` says why.
    explicit Servidor_Firebird(QString raiz = {});
    ~Servidor_Firebird();
    Servidor_Firebird(const Servidor_Firebird&) = delete;
    Servidor_Firebird& operator=(const Servidor_Firebird&) = delete;

    bool ativo() const { return pid_ > 0; }
    const QString& falha() const { return falha_; }
    int porta() const { return porta_; }
    const QString& senha() const { return senha_; }
    // `arquivo` (an absolute path of this machine) as the client reaches it through this server;
    // for a server in a root the file must be inside the root (see `pasta_bancos`).
    QString caminho(const QString& arquivo) const;
    // A folder (a path of this machine) where this server can make and open databases.
    QString pasta_bancos() const { return QDir(pasta_.path()).filePath(QStringLiteral("bancos")); }
    // ISC_USER and ISC_PASSWORD for a program that connects through this server.
    QProcessEnvironment ambiente() const;

    // Stops the server (asked first, killed if it does not go); the folder stays until the end.
    void encerra();

private:
    bool prepara_pasta();
    QByteArray configuracao(int porta) const;  // firebird.conf; without a port before the start
    // A path of this machine as the server's programs see it (inside the root, for a root).
    QString interno(const QString& caminho) const;
    // The program and arguments that run `programa` (a server's path) for the server's version.
    QStringList comando(const QString& programa) const;
    bool cria_seguranca();
    bool inicia(int porta);
    bool espera_pronto();
    QString saida_do_servidor() const;

    QString raiz_;  // empty: the machine's own server
    QString pasta_pacote_, servidor_, isql_, seguranca_;
    // Debian 13's Firebird 3 runs on the Firebird 4 client library: its engine and plugins come
    // from the private folder, its messages from Firebird 4's folder.
    bool firebird3_sobre_cliente4_ = false;
    QString pasta_mensagens_;
    QTemporaryDir pasta_;
    QString senha_;
    QString falha_;
    int porta_ = 0;
    pid_t pid_ = -1;
};

// The one server of this test program, started on first use; the test environment stops it.
// Also sets the test process's own ISC_USER and ISC_PASSWORD for it.
Servidor_Firebird& Servidor_Do_Teste();
// Whether this test program's embedded engine is Firebird 3's on a Firebird 4 client (Debian 13).
bool Embutido_Firebird3_Sobre_Cliente4();

// The Firebird 4 server of this test program, from the Debian 13 root, which is made the first
// time (tests/servidor/raiz_firebird4.sh); null when the root cannot be made here, `motivo` then
// saying why. Sets ISC_USER and ISC_PASSWORD for it as `Servidor_Do_Teste` does.
Servidor_Firebird* Servidor_Firebird4_Do_Teste(QString& motivo);

}  // namespace unificacao::teste
