/*
 * Turns text into the forms the merge works with: bare digits, trimmed or upper-case text, SQL
 * literals, padded codes and 32-bit integers. Digit tests accept ASCII 0 to 9 only, and the date
 * literals get their quotes from Literal_SQL. The only state kept between calls is the per-thread
 * table of Nome_Fixo.
 */
#include "util/texto.h"

#include "util/erro.h"

#include <limits>
#include <unordered_map>

namespace unificacao::util {

QString Somente_Numeros(const QString& texto) {
    QString resultado;
    for (QChar c : texto)
        if (c >= u'0' && c <= u'9') resultado.append(c);
    return resultado;
}

QString Digitos_Contribuinte(const QString& cnpj) {
    const QString digitos = Somente_Numeros(cnpj);
    // Fewer than 11 digits, or one digit repeated as in 00000000000, gives empty text. The size
    // test comes first because front() needs a non-empty string.
    if (digitos.size() < 11 || digitos.count(digitos.front()) == digitos.size()) return {};
    return digitos;
}

bool E_Numerico(const QString& texto) {
    const QString aparado = Apara(texto);
    if (aparado.isEmpty()) return false;
    for (QChar c : aparado)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// Cuts codes up to 32, so tabs and line breaks go but a no-break space stays, unlike with
// trimmed().
QString Apara(const QString& texto) {
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && texto.at(inicio).unicode() <= 32) ++inicio;
    while (fim > inicio && texto.at(fim - 1).unicode() <= 32) --fim;
    return texto.mid(inicio, fim - inicio);
}

// Inner quotes are doubled before the outer pair is added: D'Agua becomes 'D''Agua'.
QString Literal_SQL(const QString& texto) {
    QString dobrado = texto;
    dobrado.replace(u'\'', QStringLiteral("''"));
    return u'\'' + dobrado + u'\'';
}

// An invalid date gives an empty quoted text.
QString Literal_Data(const QDate& data) {
    return Literal_SQL(data.toString(QStringLiteral("dd.MM.yyyy")));
}

QString Literal_Data_Hora(const QDateTime& data_hora) {
    return Literal_SQL(data_hora.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
}

QString Maiusculas(const QString& texto) { return texto.toUpper(); }

// Changes only a to z: é stays, where Maiusculas gives É.
QString Maiusculas_Simples(const QString& texto) {
    QString resultado = texto;
    for (QChar& c : resultado)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - (u'a' - u'A'));
    return resultado;
}

// 7 at width 3 gives 007; 1234 is not cut.
QString Zeros_Esquerda(std::int64_t valor, int largura) {
    QString texto = QString::number(valor);
    if (texto.size() < largura) texto.prepend(QString(largura - texto.size(), u'0'));
    return texto;
}

std::int32_t Texto_Para_Inteiro(const QString& texto) {
    // Accepts what a whole-number conversion accepts: optional blanks around, a sign, decimal digits.
    bool ok = false;
    const qlonglong valor = texto.trimmed().toLongLong(&ok, 10);
    // The 64-bit value lets 2147483648 reach this test and be refused.
    if (!ok || valor < std::numeric_limits<std::int32_t>::min() ||
        valor > std::numeric_limits<std::int32_t>::max())
        throw Erro(QStringLiteral("''%1'' is not a valid integer value").arg(texto));
    return static_cast<std::int32_t>(valor);
}

// The key is the pointer, not the characters, so `nome` must outlive the thread's use of it
// unchanged, as a literal does. References stay valid while the map grows, until the thread ends.
const QString& Nome_Fixo(const char* nome) {
    // one table per thread: no lock, and a text never shared between threads' record sets
    thread_local std::unordered_map<const char*, QString> textos;
    auto [it, novo] = textos.try_emplace(nome);
    if (novo) it->second = QString::fromUtf8(nome);
    return it->second;
}

}  // namespace unificacao::util
