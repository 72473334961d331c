#pragma once
// SIGTERM, SIGHUP and Ctrl+C brought into the window's event loop: the signal handler only writes
// to a pipe, and `recebido` is emitted when the loop next processes its messages (between two
// steps of a run, or at once when idle).

#include <QObject>

namespace unificacao::app {

class Aviso_Sinais : public QObject {
    Q_OBJECT

public:
    // The one relay of the process, created with the handlers on first use (before the first
    // database attachment, see db::Trata_Sinais_Interrupcao); it lives with the application.
    static Aviso_Sinais& instancia();

signals:
    void recebido();

private:
    explicit Aviso_Sinais(QObject* pai);
};

}  // namespace unificacao::app
