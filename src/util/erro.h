#pragma once
#include <QString>
#include <exception>
#include <stdexcept>
#include <string>

namespace unificacao {

// An error of the engine: a message for the operator, UTF-8 inside. The kinds below derive from
// it virtually, so that an error can be of two kinds at once (a database error that also ends the
// run) and still be one Erro to whoever catches Erro; each kind names the message itself.
class Erro : public std::runtime_error {
public:
    explicit Erro(const std::string& mensagem) : std::runtime_error(mensagem) {}
    explicit Erro(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
    explicit Erro(const char* mensagem) : std::runtime_error(mensagem) {}
    QString mensagem() const { return QString::fromUtf8(what()); }
};

// An error after which no further record may be attempted, whatever phase the run is in: the run
// ends at once, and the records completed stay. The operator's interruption, a record that could
// be neither undone nor concluded, a failure of the disk, the connection or the database, a run
// log that cannot be written, a fault of the program. A step that lets a record fail and goes on,
// or that puts its own line before a record's error, lets these pass as they are.
class Encerra_Execucao : public virtual Erro {
public:
    explicit Encerra_Execucao(const QString& mensagem) : Erro(mensagem) {}

protected:
    // For the kinds derived from this one, which give Erro its message themselves.
    Encerra_Execucao() : Erro(std::string()) {}
};

// A fault of the program itself, neither of the data nor of the databases: a column name the code
// asks a record set for and the set never read, a record set or a connection used in a state that
// does not allow it. No record is blamed for it: the run ends and the operator is asked to report
// it.
class Erro_Interno : public Encerra_Execucao {
public:
    // `detalhe`: what the program did wrong, for whoever mends it.
    explicit Erro_Interno(const QString& detalhe) : Erro(kPrimeiraLinha + u'\n' + detalhe) {}

    static inline const QString kPrimeiraLinha = QStringLiteral(
        "Erro interno do programa: uma falha do próprio programa, não dos dados nem dos bancos de dados. Informe "
        "esta mensagem ao suporte técnico.");
};

// Inside the catch block of `erro`: raises it again with `prefixo` before its message, as an Erro
// of its own; an error that ends the run goes on as it is.
[[noreturn]] inline void Relanca_Com_Prefixo(const QString& prefixo, const std::exception& erro) {
    if (dynamic_cast<const Encerra_Execucao*>(&erro)) throw;
    throw Erro(prefixo + QString::fromUtf8(erro.what()));
}

}  // namespace unificacao
