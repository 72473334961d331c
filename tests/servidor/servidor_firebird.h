#pragma once
// A private Firebird server for the tests that reach their databases the way a shop does, by
// host/port:path. Everything it reads or writes lives in a temporary folder of its own: its
// configuration, its security database (SYSDBA with a password drawn for the run, never
// written anywhere else), its lock files. It listens on 127.0.0.1 only, on a port that was free,
// so a system server that may be running is neither used nor disturbed. It goes down with the
// object, and with the test process if that dies first.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <sys/types.h>

namespace unificacao::teste {

class Servidor_Firebird {
public:
    // Starts the server; when it cannot, `falha()` says why.
    Servidor_Firebird();
    ~Servidor_Firebird();
    Servidor_Firebird(const Servidor_Firebird&) = delete;
    Servidor_Firebird& operator=(const Servidor_Firebird&) = delete;

    bool ativo() const { return pid_ > 0; }
    const QString& falha() const { return falha_; }
    int porta() const { return porta_; }
    const QString& senha() const { return senha_; }
    // `arquivo` (an absolute path) as the client reaches it through this server.
    QString caminho(const QString& arquivo) const;
    // ISC_USER and ISC_PASSWORD for a program that connects through this server.
    QProcessEnvironment ambiente() const;

    // Stops the server (asked first, killed if it does not go); the folder stays until the end.
    void encerra();

private:
    bool prepara_pasta();
    QByteArray configuracao(int porta) const;  // firebird.conf; without a port before the start
    bool cria_seguranca();
    bool inicia(int porta);
    bool espera_pronto();
    QString saida_do_servidor() const;

    QTemporaryDir pasta_;
    QString senha_;
    QString falha_;
    int porta_ = 0;
    pid_t pid_ = -1;
};

// The one server of this test program, started on first use; the test environment stops it.
// Also sets the test process's own ISC_USER and ISC_PASSWORD for it.
Servidor_Firebird& Servidor_Do_Teste();

}  // namespace unificacao::teste
