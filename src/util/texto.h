#pragma once
// Text and number helpers shared by every phase: operator input cleaning, the numeric test,
// SQL literals and the two upper-casings.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <vector>

namespace unificacao::util {

// The decimal digits of `texto`, in order ("9.8-7" -> "987").
QString Somente_Numeros(const QString& texto);

// The digits of a CNPJ/CPF that can name a taxpayer ("123.456.789-01" -> "12345678901"); empty
// for one that cannot: blank, fewer than 11 digits, or every digit the same ("000.000.000-00",
// "11111111111", the placeholders shops give walk-in customers).
QString Digitos_Contribuinte(const QString& cnpj);

// True when the trimmed text is not empty and holds only the digits 0-9.
bool E_Numerico(const QString& texto);

// Removes the characters of code 32 and below at both ends, never inside.
QString Apara(const QString& texto);

// 'text' with every single quote doubled.
QString Literal_SQL(const QString& texto);
// 'dd.mm.yyyy'
QString Literal_Data(const QDate& data);
// 'dd.mm.yyyy hh:mm:ss'
QString Literal_Data_Hora(const QDateTime& data_hora);

// The texts of a fixed list of names, built once: a record set finds a name asked for row after
// row by where its text is, which a text built anew for every row never is.
template <size_t N>
std::vector<QString> Textos(const char* const (&nomes)[N]) {
    std::vector<QString> textos;
    textos.reserve(N);
    for (const char* nome : nomes) textos.push_back(QString::fromLatin1(nome));
    return textos;
}

// `nome`, a text in static storage (a column name written into the code), as a text built once
// for its address and kept: asked for row after row, it is the same text each time (see Textos).
const QString& Nome_Fixo(const char* nome);

// Full (locale-aware) upper-casing: the comparison of locate, accented letters included.
QString Maiusculas(const QString& texto);
// Upper-casing of the letters a-z only; accented letters stay as they are.
QString Maiusculas_Simples(const QString& texto);

// `valor` in decimal, left-padded with "0" to `largura` characters; longer values are kept whole.
QString Zeros_Esquerda(std::int64_t valor, int largura);

// Conversion of an operator's code text to a 32-bit integer; on failure the error
// "''%s'' is not a valid integer value".
std::int32_t Texto_Para_Inteiro(const QString& texto);

}  // namespace unificacao::util
