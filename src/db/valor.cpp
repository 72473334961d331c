#include "db/valor.h"

#include "util/erro.h"

#include <cmath>
#include <limits>

namespace unificacao::db {
namespace {

std::int64_t Potencia10(int n) {
    std::int64_t p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

QString Decimal_Texto(const Decimal& d) {
    if (d.escala <= 0) return QString::number(d.valor);
    const bool negativo = d.valor < 0;
    const quint64 absoluto = negativo ? 0 - static_cast<quint64>(d.valor) : static_cast<quint64>(d.valor);
    QString digitos = QString::number(absoluto);
    if (digitos.size() <= d.escala) digitos.prepend(QString(d.escala - digitos.size() + 1, u'0'));
    QString texto = digitos.left(digitos.size() - d.escala) + u'.' + digitos.right(d.escala);
    while (texto.endsWith(u'0')) texto.chop(1);
    if (texto.endsWith(u'.')) texto.chop(1);
    return negativo ? u'-' + texto : texto;
}

[[noreturn]] void Erro_Inteiro(const QString& texto) {
    throw Erro(QStringLiteral("''%1'' is not a valid integer value").arg(texto));
}

}  // namespace

QDateTime Data_Hora(const QDate& data, const QTime& hora) {
    return QDateTime(data, hora, Qt::UTC);
}

QString Valor::texto() const {
    switch (tipo()) {
        case Tipo::Nulo: return {};
        case Tipo::Inteiro: return QString::number(std::get<std::int64_t>(v_));
        case Tipo::Real: return QString::number(std::get<double>(v_), 'g', 15);
        case Tipo::Decimal: return Decimal_Texto(std::get<Decimal>(v_));
        case Tipo::Texto: return std::get<QString>(v_);
        case Tipo::Data: return std::get<QDate>(v_).toString(QStringLiteral("dd/MM/yyyy"));
        case Tipo::Hora: return std::get<QTime>(v_).toString(QStringLiteral("HH:mm:ss"));
        case Tipo::DataHora:
            return std::get<QDateTime>(v_).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    return {};
}

std::int64_t Valor::inteiro64() const {
    switch (tipo()) {
        case Tipo::Nulo: return 0;
        case Tipo::Inteiro: return std::get<std::int64_t>(v_);
        case Tipo::Real: return static_cast<std::int64_t>(std::llround(std::get<double>(v_)));
        case Tipo::Decimal: {
            const auto& d = std::get<Decimal>(v_);
            return d.escala <= 0 ? d.valor : d.valor / Potencia10(d.escala);
        }
        case Tipo::Texto: {
            const QString& t = std::get<QString>(v_);
            bool ok = false;
            const qlonglong v = t.trimmed().toLongLong(&ok, 10);
            if (!ok) Erro_Inteiro(t);
            return v;
        }
        default: throw Erro(QStringLiteral("Valor de data ou hora não pode ser lido como número"));
    }
}

std::int32_t Valor::inteiro() const {
    const std::int64_t v = inteiro64();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        Erro_Inteiro(QString::number(v));
    return static_cast<std::int32_t>(v);
}

double Valor::real() const {
    switch (tipo()) {
        case Tipo::Nulo: return 0;
        case Tipo::Inteiro: return static_cast<double>(std::get<std::int64_t>(v_));
        case Tipo::Real: return std::get<double>(v_);
        case Tipo::Decimal: {
            const auto& d = std::get<Decimal>(v_);
            return static_cast<double>(d.valor) / static_cast<double>(Potencia10(d.escala));
        }
        case Tipo::Texto: {
            QString t = std::get<QString>(v_).trimmed();
            t.replace(u',', u'.');
            bool ok = false;
            const double v = t.toDouble(&ok);
            if (!ok) throw Erro(QStringLiteral("'%1' is not a valid floating point value").arg(std::get<QString>(v_)));
            return v;
        }
        default: throw Erro(QStringLiteral("Valor de data ou hora não pode ser lido como número"));
    }
}

Decimal Valor::decimal(int escala) const {
    switch (tipo()) {
        case Tipo::Nulo: return {0, escala};
        case Tipo::Inteiro: {
            const std::int64_t v = std::get<std::int64_t>(v_);
            const std::int64_t p = Potencia10(escala);
            if (v > std::numeric_limits<std::int64_t>::max() / p || v < std::numeric_limits<std::int64_t>::min() / p)
                throw Erro(QStringLiteral("Valor %1 excede o tamanho do campo").arg(v));
            return {v * p, escala};
        }
        case Tipo::Decimal: {
            const auto d = std::get<Decimal>(v_);
            if (d.escala == escala) return d;
            if (d.escala < escala) return {Valor(d.valor).decimal(escala - d.escala).valor, escala};
            const std::int64_t p = Potencia10(d.escala - escala);
            std::int64_t q = d.valor / p;
            const std::int64_t r = d.valor % p;
            if (2 * (r < 0 ? -r : r) >= p) q += (d.valor < 0 ? -1 : 1);
            return {q, escala};
        }
        default: {
            const double v = real() * static_cast<double>(Potencia10(escala));
            if (!(std::fabs(v) < 9.2e18)) throw Erro(QStringLiteral("Valor %1 excede o tamanho do campo").arg(texto()));
            return {static_cast<std::int64_t>(std::llround(v)), escala};
        }
    }
}

QDate Valor::data() const {
    switch (tipo()) {
        case Tipo::Data: return std::get<QDate>(v_);
        case Tipo::DataHora: return std::get<QDateTime>(v_).date();
        default: return data_hora().date();
    }
}

QTime Valor::hora() const {
    switch (tipo()) {
        case Tipo::Hora: return std::get<QTime>(v_);
        case Tipo::DataHora: return std::get<QDateTime>(v_).time();
        default: return data_hora().time();
    }
}

QDateTime Valor::data_hora() const {
    switch (tipo()) {
        case Tipo::Nulo: return Data_Hora(QDate(1899, 12, 30), QTime(0, 0));
        case Tipo::Data: return Data_Hora(std::get<QDate>(v_), QTime(0, 0));
        case Tipo::Hora: return Data_Hora(QDate(1899, 12, 30), std::get<QTime>(v_));
        case Tipo::DataHora: return std::get<QDateTime>(v_);
        case Tipo::Texto: {
            const QString t = std::get<QString>(v_).trimmed();
            for (const char* formato : {"dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy",
                                        "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss"}) {
                QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(formato));
                if (dt.isValid()) return Data_Hora(dt.date(), dt.time());
            }
            throw Erro(QStringLiteral("'%1' is not a valid date").arg(t));
        }
        default: throw Erro(QStringLiteral("'%1' is not a valid date").arg(texto()));
    }
}

Intervalo Intervalo_Do_Dia(const Valor& valor) {
    const QDate dia = valor.data_hora().date();
    return {Valor(Data_Hora(dia, QTime(0, 0))), Valor(Data_Hora(dia.addDays(1), QTime(0, 0)))};
}

Intervalo Intervalo_Do_Segundo(const Valor& valor) {
    const QDateTime momento = valor.data_hora();
    const QTime hora = momento.time();
    const QDateTime inicio = Data_Hora(momento.date(), QTime(hora.hour(), hora.minute(), hora.second()));
    return {Valor(inicio), Valor(inicio.addSecs(1))};
}

}  // namespace unificacao::db
