#pragma once
// A value read from or written to a column: NULL, integer, floating point, scaled decimal
// (NUMERIC), text, date, time of day or date-time.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <cstdint>
#include <variant>

namespace unificacao::db {

struct Decimal {
    std::int64_t valor = 0;  // the number times 10^escala
    int escala = 0;          // decimal places
    bool operator==(const Decimal&) const = default;
};

// Times of day are kept as the database keeps them, in ten-thousandths of a second since
// midnight, so that a value copied unchanged keeps every digit.
constexpr std::uint32_t kFracoesPorSegundo = 10000;
constexpr std::uint32_t kFracoesPorDia = 86400 * kFracoesPorSegundo;

struct Hora_Exata {
    std::uint32_t fracoes = 0;  // 1/10 000 s since midnight
    bool operator==(const Hora_Exata&) const = default;
};

struct Data_Hora_Exata {
    QDate data;
    std::uint32_t fracoes = 0;  // 1/10 000 s since midnight
    bool operator==(const Data_Hora_Exata&) const = default;
};

class Valor {
public:
    enum class Tipo { Nulo, Inteiro, Real, Decimal, Texto, Data, Hora, DataHora };

    Valor() = default;
    Valor(int v) : v_(std::int64_t{v}) {}
    Valor(std::int64_t v) : v_(v) {}
    Valor(double v) : v_(v) {}
    Valor(Decimal v) : v_(v) {}
    Valor(const QString& v) : v_(v) {}
    Valor(const char* v) : v_(QString::fromUtf8(v)) {}
    Valor(const QDate& v) : v_(v) {}
    Valor(const QTime& v);      // to the millisecond
    Valor(const QDateTime& v);  // its date and time of day as they read, to the millisecond
    Valor(Hora_Exata v) : v_(v) {}
    Valor(Data_Hora_Exata v) : v_(v) {}

    Tipo tipo() const { return static_cast<Tipo>(v_.index()); }
    bool e_nulo() const { return v_.index() == 0; }

    // The accessors of a field: text reads NULL as "", numbers read NULL as 0.
    QString texto() const;
    std::int32_t inteiro() const;    // error when it does not fit 32 bits
    std::int64_t inteiro64() const;
    double real() const;
    Decimal decimal(int escala) const;  // rounded to `escala` places
    int escala_decimal() const { return tipo() == Tipo::Decimal ? std::get<Decimal>(v_).escala : 0; }
    // Dates and times never depend on the machine's time zone: text is read as it stands and
    // a date-time comes back in UTC, so there are no daylight-saving gaps.
    QDate data() const;
    QTime hora() const;           // to the millisecond
    QDateTime data_hora() const;  // to the millisecond
    // The time of day in 1/10 000 s (0 for a date), and the whole date-time to that precision.
    std::uint32_t fracoes_do_dia() const;
    Data_Hora_Exata data_hora_exata() const;

    bool operator==(const Valor& outro) const { return v_ == outro.v_; }

private:
    std::variant<std::monostate, std::int64_t, double, Decimal, QString, QDate, Hora_Exata, Data_Hora_Exata> v_;
};

// Date-time on the given day and time, as stored in TIMESTAMP columns.
QDateTime Data_Hora(const QDate& data, const QTime& hora);

// A half-open range [inicio, fim) of date-times. Duplicate tests compare a TIMESTAMP column by
// range ("COL >= ? AND COL < ?"), so a stored value with a time of day or a fraction of a second
// is found again by the test that wrote it.
struct Intervalo {
    Valor inicio;
    Valor fim;
};
// The day of the value: [that day 00:00, next day 00:00).
Intervalo Intervalo_Do_Dia(const Valor& valor);
// The second of the value: [that second, next second); the fraction of the value is inside it.
Intervalo Intervalo_Do_Segundo(const Valor& valor);

}  // namespace unificacao::db
