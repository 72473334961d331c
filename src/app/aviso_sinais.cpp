/*
 * Turns a process signal into a Qt signal through a non-blocking pipe. The handler writes one byte
 * to it, and the notifier on the read end wakes the event loop, empties the pipe and emits
 * recebido. The pipe stays in canal, so an instance built later reuses it.
 */
#include "app/aviso_sinais.h"

#include "db/sinais.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QtGlobal>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace unificacao::app {
namespace {

int canal[2] = {-1, -1};

void Ao_Sinal(int) {
    // write may change errno, which the interrupted code may be about to read, so the handler
    // restores it.
    const int erro = errno;
    const char aviso = 1;
    // a full pipe already holds an unread notice
    [[maybe_unused]] const ssize_t escritos = write(canal[1], &aviso, 1);
    errno = erro;
}

}  // namespace

Aviso_Sinais& Aviso_Sinais::instancia() {
    static QPointer<Aviso_Sinais> aviso;
    if (!aviso) aviso = new Aviso_Sinais(QCoreApplication::instance());
    return *aviso;
}

Aviso_Sinais::Aviso_Sinais(QObject* pai) : QObject(pai) {
    if (canal[0] < 0) {
        if (pipe2(canal, O_CLOEXEC | O_NONBLOCK) != 0) {
            qWarning("pipe2: %s", std::strerror(errno));
            return;
        }
        try {
            db::Trata_Sinais_Interrupcao(Ao_Sinal);
        } catch (const std::exception& e) {
            // the window still closes on the signals; only a run it interrupts ends less cleanly
            qWarning("%s", e.what());
        }
    }
    auto* notificador = new QSocketNotifier(canal[0], QSocketNotifier::Read, this);
    connect(notificador, &QSocketNotifier::activated, this, [this] {
        char avisos[64];
        // Drained completely: signals that arrived together give one recebido.
        while (read(canal[0], avisos, sizeof avisos) > 0) {
        }
        emit recebido();
    });
}

}  // namespace unificacao::app
