/*
 * Holds the process at a counted point by creating one marker file and polling for another. The
 * settings are read from the environment at the first call and kept, so changing the variables
 * later has no effect.
 */
#include "db/pausa_teste.h"

#include <QByteArray>
#include <QFile>
#include <QThread>
#include <cstdlib>

namespace unificacao::db {

void Pausa_De_Teste(Ponto_Pausa ponto) {
    // for tests only: read once, counted for the whole process
    static const QByteArray arquivo = qgetenv("UNIFICACAO_TESTE_PAUSA");
    if (arquivo.isEmpty()) return;
    static const long limites[] = {std::atol(qgetenv("UNIFICACAO_TESTE_PAUSA_APOS_LINHAS").constData()),
                                   std::atol(qgetenv("UNIFICACAO_TESTE_PAUSA_ANTES_CONFIRMACAO").constData()),
                                   std::atol(qgetenv("UNIFICACAO_TESTE_PAUSA_ANTES_REGISTRO").constData())};
    static long contagens[3] = {};
    const auto i = static_cast<size_t>(ponto);
    // A limit of zero or less turns its point off without counting. With limit 2, call 1 returns,
    // call 2 pauses and call 3 returns.
    if (limites[i] <= 0 || ++contagens[i] != limites[i]) return;
    const QString base = QString::fromLocal8Bit(arquivo);
    QFile pausa(base + QStringLiteral(".pausa"));
    if (!pausa.open(QIODevice::WriteOnly)) return;
    pausa.close();
    for (int vez = 0; vez < 6000 && !QFile::exists(base + QStringLiteral(".segue")); ++vez) QThread::msleep(10);
}

}  // namespace unificacao::db
