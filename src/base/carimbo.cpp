#include "base/carimbo.h"

namespace unificacao {

Carimbo_Inclusao Carimbo_Agora() {
    const QDateTime agora = QDateTime::currentDateTime();
    return {db::Data_Hora(agora.date(), QTime(0, 0)), db::Data_Hora(QDate(1899, 12, 30), agora.time())};
}

}  // namespace unificacao
