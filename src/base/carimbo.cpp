#include "base/carimbo.h"

#include <limits>
#include <unordered_map>

namespace unificacao {

Carimbo_Inclusao Carimbo_Agora() {
    // The local time costs microseconds to work out (the time zone's rules), once per record or
    // more. The offset from UTC changes only on a whole second, so the local date and time are
    // worked out once per second and the milliseconds since added (never past midnight).
    thread_local qint64 segundo = std::numeric_limits<qint64>::min();
    thread_local QDate data;
    thread_local QTime hora;
    const qint64 agora = QDateTime::currentMSecsSinceEpoch();
    const qint64 este = agora / 1000;  // the epoch is far behind: never negative
    if (este != segundo) {
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(este * 1000);  // local time
        data = local.date();
        hora = local.time();
        segundo = este;
    }
    return {db::Data_Hora(data, QTime(0, 0)),
            db::Data_Hora(QDate(1899, 12, 30), hora.addMSecs(static_cast<int>(agora - este * 1000)))};
}

const Colunas_Inclusao& Colunas_De_Inclusao(const char* sigla) {
    thread_local std::unordered_map<const char*, Colunas_Inclusao> nomes;
    auto [it, novo] = nomes.try_emplace(sigla);
    if (novo) {
        const QString prefixo = QString::fromLatin1(sigla) + u'_';
        it->second = {prefixo + QStringLiteral("CODIGO_USUARIO_INC"), prefixo + QStringLiteral("DT_INCLUSAO"),
                      prefixo + QStringLiteral("HR_INCLUSAO")};
    }
    return it->second;
}

}  // namespace unificacao
