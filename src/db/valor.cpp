/*
 * Converts a column value between its stored variant and the text, number, date and time forms
 * callers ask for. Conversions switch on the stored type: the numeric ones rescale or parse, while
 * the date and time ones go through one exact date-time, of which the others take a part. Times
 * stay in ten-thousandths of a second and lose digits only when a Qt time is built. A value that
 * cannot be read as the requested kind throws; NULL yields a zero value instead. The interval
 * helpers build on the same exact form.
 */
#include "db/valor.h"

#include "util/erro.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>
#include <limits>
#include <optional>

namespace unificacao::db {
namespace {

// Gives 1 for zero or negative `n`; the result fits 64 bits only up to n = 18.
std::int64_t Potencia10(int n) {
    std::int64_t p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

QString Decimal_Texto(const Decimal& d) {
    if (d.escala <= 0) return QString::number(d.valor);
    const bool negativo = d.valor < 0;
    // Negating in unsigned arithmetic keeps the smallest 64-bit value valid, since its magnitude
    // has no signed counterpart.
    const quint64 absoluto = negativo ? 0 - static_cast<quint64>(d.valor) : static_cast<quint64>(d.valor);
    QString digitos = QString::number(absoluto);
    // Pads so that a digit is left before the point: 5 with scale 3 becomes "0005", then "0.005".
    if (digitos.size() <= d.escala) digitos.prepend(QString(d.escala - digitos.size() + 1, u'0'));
    QString texto = digitos.left(digitos.size() - d.escala) + u'.' + digitos.right(d.escala);
    while (texto.endsWith(u'0')) texto.chop(1);
    // A whole number also loses its point: 1200 with scale 2 goes from "12.00" through "12." to
    // "12".
    if (texto.endsWith(u'.')) texto.chop(1);
    return negativo ? u'-' + texto : texto;
}

[[noreturn]] void Erro_Inteiro(const QString& texto) {
    throw Erro(QStringLiteral("''%1'' is not a valid integer value").arg(texto));
}

// The date given to a NULL and to a bare time of day when a full date-time is asked for.
const QDate kDataZero(1899, 12, 30);

std::uint32_t Fracoes(const QTime& hora) {
    // One millisecond is 10 units; an invalid time counts as midnight.
    return hora.isValid() ? static_cast<std::uint32_t>(hora.msecsSinceStartOfDay()) * (kFracoesPorSegundo / 1000) : 0;
}

QTime Hora_Do_Dia(std::uint32_t fracoes) {
    // Integer division drops what is below a millisecond: 12345 units become 1234 ms.
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(fracoes / (kFracoesPorSegundo / 1000)));
}

// "hh:mm:ss" with an optional fraction of up to four digits.
std::optional<std::uint32_t> Le_Hora(const QString& texto) {
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,2}):(\\d{2}):(\\d{2})(?:\\.(\\d{1,4}))?$"));
    const auto m = forma.match(texto);
    if (!m.hasMatch()) return std::nullopt;
    const std::uint32_t h = m.captured(1).toUInt(), min = m.captured(2).toUInt(), s = m.captured(3).toUInt();
    if (h > 23 || min > 59 || s > 59) return std::nullopt;
    std::uint32_t fracao = 0;
    // The digits are decimal places, so they are padded on the right: ".5" becomes 5000 units and
    // ".05" becomes 500.
    if (m.hasCaptured(4)) fracao = m.captured(4).leftJustified(4, u'0').toUInt();
    return ((h * 60 + min) * 60 + s) * kFracoesPorSegundo + fracao;
}

// The text forms of a date or date-time, read as they stand: no time zone is involved, so a
// midnight that the local clock skips is still that midnight.
std::optional<Data_Hora_Exata> Le_Data_Hora(const QString& texto) {
    QString parte_data = texto, parte_hora;
    bool com_hora = true;
    if (const qsizetype espaco = texto.indexOf(u' '); espaco >= 0) {
        parte_data = texto.left(espaco);
        parte_hora = texto.mid(espaco + 1);
    } else if (texto.size() > 10 && texto[10] == u'T') {
        parte_data = texto.left(10);
        parte_hora = texto.mid(11);
    } else {
        com_hora = false;
    }
    // The first format that yields a valid date settles the matter: a bad time after it rejects
    // the whole text, and no other format is tried.
    for (const char* formato : {"dd.MM.yyyy", "dd/MM/yyyy", "yyyy-MM-dd"}) {
        const QDate data = QDate::fromString(parte_data, QString::fromLatin1(formato));
        if (!data.isValid()) continue;
        if (!com_hora) return Data_Hora_Exata{data, 0};
        if (const auto fracoes = Le_Hora(parte_hora)) return Data_Hora_Exata{data, *fracoes};
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

QDateTime Data_Hora(const QDate& data, const QTime& hora) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return QDateTime(data, hora, QTimeZone::UTC);
#else
    // Qt before 6.5 has no light UTC zone: QTimeZone::utc() would give every value a zone object.
    return QDateTime(data, hora, Qt::UTC);
#endif
}

Valor::Valor(const QTime& v) : v_(Hora_Exata{Fracoes(v)}) {}

Valor::Valor(const QDateTime& v) : v_(Data_Hora_Exata{v.date(), Fracoes(v.time())}) {}

QString Valor::texto() const {
    switch (tipo()) {
        case Tipo::Nulo: return {};
        case Tipo::Inteiro: return QString::number(std::get<std::int64_t>(v_));
        // At most 15 significant digits, so that binary noise stays out of the text: 0.1 reads
        // "0.1".
        case Tipo::Real: return QString::number(std::get<double>(v_), 'g', 15);
        case Tipo::Decimal: return Decimal_Texto(std::get<Decimal>(v_));
        case Tipo::Texto: return std::get<QString>(v_);
        case Tipo::Data: return std::get<QDate>(v_).toString(QStringLiteral("dd/MM/yyyy"));
        case Tipo::Hora: return hora().toString(QStringLiteral("HH:mm:ss"));
        case Tipo::DataHora: return data_hora().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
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
            // Division truncates toward zero, unlike the rounding of a Real: decimal 1.99 gives 1,
            // floating point 1.99 gives 2.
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
    // The range is checked on the 64-bit result, before the narrowing cast could change the
    // number.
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
            // A comma is accepted as the decimal separator: "1,5" reads as 1.5. Thousands
            // separators are not: "1.234,5" turns into "1.234.5" and throws.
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
            // Tested by division, because the product itself could overflow. With scale 2,
            // anything above 92233720368547758 is refused.
            if (v > std::numeric_limits<std::int64_t>::max() / p || v < std::numeric_limits<std::int64_t>::min() / p)
                throw Erro(QStringLiteral("Valor %1 excede o tamanho do campo").arg(v));
            return {v * p, escala};
        }
        case Tipo::Decimal: {
            const auto d = std::get<Decimal>(v_);
            if (d.escala == escala) return d;
            // Gaining places reuses the integer branch and its overflow check: {15, 1} asked for 3
            // places is 15 * 100, giving {1500, 3}.
            if (d.escala < escala) return {Valor(d.valor).decimal(escala - d.escala).valor, escala};
            const std::int64_t p = Potencia10(d.escala - escala);
            std::int64_t q = d.valor / p;
            const std::int64_t r = d.valor % p;
            // Rounds half away from zero, in integers only. For -1.25 to one place, q is -12 and r
            // is -5; twice 5 reaches p = 10, so q becomes -13, that is -1.3.
            if (2 * (r < 0 ? -r : r) >= p) q += (d.valor < 0 ? -1 : 1);
            return {q, escala};
        }
        default: {
            const double v = real() * static_cast<double>(Potencia10(escala));
            // Floating point and text arrive here; dates and times already threw in real(). The
            // negated comparison also catches NaN, and the bound lies just under the 64-bit limit,
            // so llround always has a result that fits.
            if (!(std::fabs(v) < 9.2e18)) throw Erro(QStringLiteral("Valor %1 excede o tamanho do campo").arg(texto()));
            return {static_cast<std::int64_t>(std::llround(v)), escala};
        }
    }
}

QDate Valor::data() const { return data_hora_exata().data; }

QTime Valor::hora() const { return Hora_Do_Dia(fracoes_do_dia()); }

QDateTime Valor::data_hora() const {
    const Data_Hora_Exata v = data_hora_exata();
    return Data_Hora(v.data, Hora_Do_Dia(v.fracoes));
}

std::uint32_t Valor::fracoes_do_dia() const { return data_hora_exata().fracoes; }

// The common source of data(), hora(), data_hora() and fracoes_do_dia(), so they agree on what a
// text means and fail alike. Numbers are never taken as dates.
Data_Hora_Exata Valor::data_hora_exata() const {
    switch (tipo()) {
        case Tipo::Nulo: return {kDataZero, 0};
        case Tipo::Data: return {std::get<QDate>(v_), 0};
        case Tipo::Hora: return {kDataZero, std::get<Hora_Exata>(v_).fracoes};
        case Tipo::DataHora: return std::get<Data_Hora_Exata>(v_);
        case Tipo::Texto: {
            const QString t = std::get<QString>(v_).trimmed();
            if (const auto lida = Le_Data_Hora(t)) return *lida;
            throw Erro(QStringLiteral("'%1' is not a valid date").arg(t));
        }
        default: throw Erro(QStringLiteral("'%1' is not a valid date").arg(texto()));
    }
}

// The time of day is ignored, and the end is the next calendar day, so month and year ends need no
// special case.
Intervalo Intervalo_Do_Dia(const Valor& valor) {
    const QDate dia = valor.data();
    return {Valor(Data_Hora_Exata{dia, 0}), Valor(Data_Hora_Exata{dia.addDays(1), 0})};
}

Intervalo Intervalo_Do_Segundo(const Valor& valor) {
    const Data_Hora_Exata momento = valor.data_hora_exata();
    const Data_Hora_Exata inicio{momento.data, momento.fracoes - momento.fracoes % kFracoesPorSegundo};
    Data_Hora_Exata fim{inicio.data, inicio.fracoes + kFracoesPorSegundo};
    // The last second of a day ends at the next midnight: 23:59:59.5 starts at 863990000, its end
    // reaches 864000000, and that becomes the next day with 0 units.
    if (fim.fracoes >= kFracoesPorDia) fim = {inicio.data.addDays(1), fim.fracoes - kFracoesPorDia};
    return {Valor(inicio), Valor(fim)};
}

}  // namespace unificacao::db
