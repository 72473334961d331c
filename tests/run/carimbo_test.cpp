#include "base/carimbo.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace unificacao;

namespace {

// The inclusion stamp is the machine's local date and time, to the millisecond, also across the
// second it passes into.
TEST(Carimbo, data_e_hora_locais_de_agora_a_cada_chamada) {
    const auto Momento = [](const Carimbo_Inclusao& c) {
        return QDateTime(c.data.date(), c.hora.time());  // local time
    };
    const QDateTime inicio = QDateTime::currentDateTime();
    QDateTime anterior = inicio;
    int segundos = 0;
    for (int i = 0; i < 200000 && segundos < 1; ++i) {
        const QDateTime antes = QDateTime::currentDateTime();
        const Carimbo_Inclusao carimbo = Carimbo_Agora();
        const QDateTime depois = QDateTime::currentDateTime();
        ASSERT_EQ(carimbo.data.time(), QTime(0, 0));
        ASSERT_EQ(carimbo.hora.date(), QDate(1899, 12, 30));
        const QDateTime momento = Momento(carimbo);
        ASSERT_LE(antes, momento);
        ASSERT_LE(momento, depois);
        if (momento.time().second() != anterior.time().second()) ++segundos;
        anterior = momento;
    }
}

}  // namespace
