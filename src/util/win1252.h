#pragma once
// The WIN1252 code page, the character set the customer databases are written in.
// Every byte decodes to one character and encodes back to the same byte.

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace unificacao::util {

QString De_Win1252(std::string_view bytes);

// Nothing when the text holds a character the code page cannot represent.
std::optional<std::string> Para_Win1252(const QString& texto);

}  // namespace unificacao::util
