#pragma once
#include <QString>
#include <stdexcept>
#include <string>

namespace unificacao {

// The one error type of the engine: a message for the operator, UTF-8 inside.
class Erro : public std::runtime_error {
public:
    explicit Erro(const std::string& mensagem) : std::runtime_error(mensagem) {}
    explicit Erro(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
    explicit Erro(const char* mensagem) : std::runtime_error(mensagem) {}
    QString mensagem() const { return QString::fromUtf8(what()); }
};

}  // namespace unificacao
