/*
 * Converts between WIN1252 bytes and QString, one byte to one UTF-16 unit. Outside 0x80-0x9F the
 * values are equal on both sides; inside it kFaixa80 decodes and its inverse encodes.
 */
#include "util/win1252.h"

#include <array>
#include <unordered_map>

namespace unificacao::util {
namespace {

// 0x80-0x9F; the five bytes the code page leaves undefined map to the C1 control of the same
// value, so that every byte survives a round trip.
constexpr std::array<char16_t, 32> kFaixa80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Built from kFaixa80 on first use, so the two directions cannot drift apart.
const std::unordered_map<char16_t, char>& Inverso80() {
    static const auto mapa = [] {
        std::unordered_map<char16_t, char> m;
        for (int i = 0; i < 32; ++i) m.emplace(kFaixa80[i], static_cast<char>(0x80 + i));
        return m;
    }();
    return mapa;
}

}  // namespace

QString De_Win1252(std::string_view bytes) {
    // The loop fills every position, since each byte yields exactly one character.
    QString texto(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* destino = texto.data();
    for (unsigned char b : bytes) {
        *destino++ = (b >= 0x80 && b <= 0x9F) ? QChar(kFaixa80[b - 0x80]) : QChar(b);
    }
    return texto;
}

std::optional<std::string> Para_Win1252(const QString& texto) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(texto.size()));
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        // Units 0x80 to 0x9F are left to the table: U+0081 is found there, U+0080 is not, because
        // byte 0x80 belongs to the euro sign, U+20AC.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.push_back(static_cast<char>(u));
            continue;
        }
        const auto& inverso = Inverso80();
        const auto it = inverso.find(u);
        // One character without a byte rejects the whole text; nothing is replaced or dropped.
        if (it == inverso.end()) return std::nullopt;
        bytes.push_back(it->second);
    }
    return bytes;
}

}  // namespace unificacao::util
