/*
 * Checks text helpers against fixed inputs and exact results: digit extraction, trimming, SQL
 * literals, uppercasing, zero padding, integer parsing and Windows-1252 conversion. The tests
 * share no state, so their order does not matter. Failed parsing must throw Erro, while failed
 * encoding must return an empty optional.
 */
#include "util/erro.h"
#include "util/texto.h"
#include "util/win1252.h"

#include <gtest/gtest.h>

using namespace unificacao;
using namespace unificacao::util;

TEST(Texto, somente_numeros_e_numerico) {
    struct Caso {
        QString entrada, digitos;
        bool numerico;
    };
    // Each row feeds both functions: "1 2" yields the digits 12 yet is not numeric, while "  50 "
    // is numeric because outer blanks are ignored.
    const Caso casos[] = {
        {"9.8-7", "987", false},      {"  50 ", "50", true},      {"abc", "", false},
        {"  12A34", "1234", false},   {"0012", "0012", true},    {"1 2", "12", false},
        {"-5", "5", false},           {"", "", false},           {"   ", "", false},
        {"\t7\r\n", "7", true},       {QString::fromUtf8("١٢"), "", false},  // other scripts' digits
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Somente_Numeros(c.entrada), c.digitos) << c.entrada.toStdString();
        EXPECT_EQ(E_Numerico(c.entrada), c.numerico) << c.entrada.toStdString();
    }
}

TEST(Texto, apara_so_nas_pontas) {
    // The control character \x01 is trimmed like a blank; the two inner spaces stay.
    EXPECT_EQ(Apara(QStringLiteral(" \t a  b \x01")), QStringLiteral("a  b"));
    EXPECT_EQ(Apara(QStringLiteral("   ")), QString());
}

TEST(Texto, literais_sql) {
    EXPECT_EQ(Literal_SQL(QStringLiteral("D'Ávila")), QStringLiteral("'D''Ávila'"));
    // A null QString becomes an empty quoted literal, not SQL NULL.
    EXPECT_EQ(Literal_SQL(QString()), QStringLiteral("''"));
    EXPECT_EQ(Literal_Data(QDate(2017, 3, 5)), QStringLiteral("'05.03.2017'"));
    EXPECT_EQ(Literal_Data_Hora(QDateTime(QDate(2017, 3, 5), QTime(14, 7, 9))), QStringLiteral("'05.03.2017 14:07:09'"));
    EXPECT_EQ(Literal_Data_Hora(QDateTime(QDate(2017, 3, 5), QTime(0, 0))), QStringLiteral("'05.03.2017 00:00:00'"));
}

TEST(Texto, as_duas_maiusculas) {
    EXPECT_EQ(Maiusculas(QStringLiteral("ação é ü")), QStringLiteral("AÇÃO É Ü"));
    // Only ASCII letters change here; accented ones stay lowercase.
    EXPECT_EQ(Maiusculas_Simples(QStringLiteral("ação é ü")), QStringLiteral("AçãO é ü"));
}

TEST(Texto, zeros_esquerda) {
    EXPECT_EQ(Zeros_Esquerda(7, 6), QStringLiteral("000007"));
    // The width is a minimum: seven digits are not cut to six.
    EXPECT_EQ(Zeros_Esquerda(1234567, 6), QStringLiteral("1234567"));
    EXPECT_EQ(Zeros_Esquerda(3, 2), QStringLiteral("03"));
    EXPECT_EQ(Zeros_Esquerda(0, 6), QStringLiteral("000000"));
    EXPECT_EQ(Zeros_Esquerda(42, 10), QStringLiteral("0000000042"));
}

TEST(Texto, conversao_de_codigo) {
    EXPECT_EQ(Texto_Para_Inteiro(QStringLiteral("12")), 12);
    EXPECT_EQ(Texto_Para_Inteiro(QStringLiteral("-3")), -3);
    // 2147483648 is one above the largest 32-bit int, so overflow must throw rather than wrap.
    for (const char* ruim : {"", "1a", "2147483648", "1.5"}) {
        try {
            Texto_Para_Inteiro(QString::fromUtf8(ruim));
            ADD_FAILURE() << ruim;
        } catch (const Erro& e) {
            EXPECT_EQ(e.mensagem(), QStringLiteral("''%1'' is not a valid integer value").arg(ruim));
        }
    }
}

TEST(Win1252, todos_os_bytes_vao_e_voltam) {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
    const QString texto = De_Win1252(bytes);
    // Stops the test on a wrong size, before the indexing below.
    ASSERT_EQ(texto.size(), 256);
    EXPECT_EQ(texto[0x80], QChar(0x20AC));  // €
    EXPECT_EQ(texto[0x8A], QChar(0x0160));  // Š
    EXPECT_EQ(texto[0x93], QChar(0x201C));  // “
    EXPECT_EQ(texto[0xE7], QChar(0x00E7));  // ç
    // Bytes that Windows-1252 leaves unassigned, such as 0x81, must survive the round trip too.
    EXPECT_EQ(Para_Win1252(texto), bytes);
    EXPECT_FALSE(Para_Win1252(QString::fromUtf8("日本")).has_value());
}
