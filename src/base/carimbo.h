#pragma once
#include "db/valor.h"

#include <QDateTime>

namespace unificacao {

// Inclusion stamp of the lookup records the tool creates itself: today at midnight, and the
// time of day on the zero date 30.12.1899.
struct Carimbo_Inclusao {
    QDateTime data;
    QDateTime hora;
};
Carimbo_Inclusao Carimbo_Agora();

}  // namespace unificacao
