#pragma once
// A database error that keeps the codes of the client's status vector beside its message, so
// that a caller can tell the failures it explains to the operator apart (file missing, server
// out of reach...) without reading the engine's English text.

#include "util/erro.h"

#include <cstdint>
#include <vector>

namespace Firebird {
class IStatus;
}

namespace unificacao::db {

class Erro_Banco : public Erro {
public:
    Erro_Banco(const QString& mensagem, std::vector<std::intptr_t> codigos, int erro_unix = 0, int erro_windows = 0)
        : Erro(mensagem), codigos_(std::move(codigos)), erro_unix_(erro_unix), erro_windows_(erro_windows) {}

    // The error codes (gds codes) of the status vector, in its order.
    const std::vector<std::intptr_t>& codigos() const { return codigos_; }
    bool contem(std::intptr_t codigo) const;
    // The operating system's error the vector carries (errno of a Unix host, error code of a
    // Windows host: a server passes on its own), 0 when it carries none.
    int erro_unix() const { return erro_unix_; }
    int erro_windows() const { return erro_windows_; }

private:
    std::vector<std::intptr_t> codigos_;
    int erro_unix_ = 0;
    int erro_windows_ = 0;
};

// The error of a failed call: the client's message text with the vector's codes.
Erro_Banco Erro_Do_Status(const Firebird::IStatus* status);

// Failures of opening a database that the operator can act upon.
enum class Falha_Conexao {
    Outra,
    Arquivo_Nao_Encontrado,
    // A server could not open the file and passed its system's reason on as text only: missing
    // or not allowed, the engine's message says which.
    Arquivo_Nao_Aberto,
    Servidor_Inacessivel,
    Login_Recusado,
    Arquivo_Em_Uso,
    Sem_Permissao,
};

Falha_Conexao Classifica_Falha_Conexao(const Erro_Banco& erro);

}  // namespace unificacao::db
