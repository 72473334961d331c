#pragma once
// A database error that keeps the codes of the client's status vector beside its message, so
// that a caller can tell the failures it explains to the operator apart (file missing, server
// out of reach...) without reading the engine's English text.

#include "util/erro.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace Firebird {
class IStatus;
}

namespace unificacao::db {

class Erro_Banco : public virtual Erro {
public:
    Erro_Banco(const QString& mensagem, std::vector<std::intptr_t> codigos, int erro_unix = 0, int erro_windows = 0,
               std::vector<std::vector<QString>> argumentos = {})
        : Erro(mensagem),
          codigos_(std::move(codigos)),
          argumentos_(std::move(argumentos)),
          texto_motor_(mensagem),
          erro_unix_(erro_unix),
          erro_windows_(erro_windows) {}

    // The error codes (gds codes) of the status vector, in its order.
    const std::vector<std::intptr_t>& codigos() const { return codigos_; }
    bool contem(std::intptr_t codigo) const;
    // The operating system's error the vector carries (errno of a Unix host, error code of a
    // Windows host: a server passes on its own), 0 when it carries none.
    int erro_unix() const { return erro_unix_; }
    int erro_windows() const { return erro_windows_; }
    // The string and number arguments that follow `codigo` in the vector (a table's or column's
    // name, the lengths of a truncation); empty when the vector does not hold the code.
    std::vector<QString> argumentos(std::intptr_t codigo) const;
    // The engine's own text, without the operator's line that `Com_Contexto` puts before it.
    const QString& texto_motor() const { return texto_motor_; }
    // The side ("origem"/"destino") and table the failed statement worked on, when known.
    const QString& lado() const { return lado_; }
    const QString& tabela() const { return tabela_; }

    // The same error told to the operator: a Portuguese line saying what happened on which side,
    // in which table, and what to do, then the engine's text. Done once: an error that already
    // has its line keeps it.
    Erro_Banco Com_Contexto(const QString& lado, const QString& tabela) const;
    // The same error, its message preceded by `prefixo` ("Falha ao gravar na tabela X: "); codes,
    // arguments and side kept.
    Erro_Banco Com_Prefixo(const QString& prefixo) const;

private:
    std::vector<std::intptr_t> codigos_;
    std::vector<std::vector<QString>> argumentos_;  // per code, in the order of `codigos_`
    QString texto_motor_;
    QString lado_, tabela_;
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
    // The engine's lock folder (FIREBIRD_LOCK, /tmp/firebird) cannot be written: no database
    // is at fault.
    Pasta_Travas,
    // The file was made by a Firebird of another version: its on-disk structure is one the
    // engine that tried does not read.
    Outra_Versao,
};

Falha_Conexao Classifica_Falha_Conexao(const Erro_Banco& erro);

// The attachment is gone: shut down by the server or its administrator, the connection or the
// network lost. Nothing more can be sent on it.
bool E_Conexao_Perdida(const Erro_Banco& erro);

// A failure of the environment rather than of one record: the disk (full, unreadable), the
// connection or the server gone, the transaction invalidated, the database damaged. Nothing
// after it can be trusted to be written, so the run ends at once.
bool E_Falha_De_Ambiente(const Erro_Banco& erro);

// How a failure of the environment is raised: a database error that also ends the run.
class Falha_De_Ambiente : public Erro_Banco, public Encerra_Execucao {
public:
    explicit Falha_De_Ambiente(const Erro_Banco& erro) : Erro(erro.mensagem()), Erro_Banco(erro) {}
};

// Raises `erro` as the kind its codes make it: Falha_De_Ambiente or Erro_Banco. Every database
// error is raised through here.
[[noreturn]] void Lanca_Erro_Banco(const Erro_Banco& erro);

// Another user holds a row the statement needed, past the wait the transaction allows.
bool E_Registro_Em_Uso(const Erro_Banco& erro);

// The database refused a row whose primary or unique key another row has, whether that row is
// committed or still being written by another user (the engine, having waited for that user, gives
// the same codes for both; only a read of the key tells them apart).
bool E_Chave_Repetida(const Erro_Banco& erro);

// The operator's Portuguese line for an error of a statement on `lado` ("origem"/"destino"),
// `tabela` when known.
QString Primeira_Linha(const Erro_Banco& erro, const QString& lado, const QString& tabela);

// A required column of `tabela` left without a value: found by a record set's check at posting or
// refused by the database (a NOT NULL column). Its message starts with the operator's line naming
// the column and the table, then the text of whoever found it.
class Coluna_Sem_Valor : public virtual Erro {
public:
    Coluna_Sem_Valor(const QString& tabela, const QString& coluna, const QString& texto)
        : Coluna_Sem_Valor(tabela, coluna, texto, Linha(tabela, coluna) + u'\n' + texto) {}
    // The same failure with the operator's line `mensagem` (which names the record, say).
    Coluna_Sem_Valor(const QString& tabela, const QString& coluna, const QString& texto, const QString& mensagem)
        : Erro(mensagem), tabela_(tabela), coluna_(coluna), texto_(texto) {}

    const QString& tabela() const { return tabela_; }
    const QString& coluna() const { return coluna_; }
    // The text of the check or of the database, without the operator's line.
    const QString& texto() const { return texto_; }
    // "a coluna X de T precisa de um valor e a origem não o tem", to follow "... não foi incluído: ".
    QString motivo() const { return Motivo(tabela_, coluna_); }

    static QString Motivo(const QString& tabela, const QString& coluna);
    // The sentence starting upper-case, as a line of its own.
    static QString Linha(const QString& tabela, const QString& coluna);

private:
    QString tabela_, coluna_, texto_;
};

// The table and column of a NULL the database refused for a NOT NULL column; nothing for any other
// error (another validation, a constraint).
std::optional<std::pair<QString, QString>> Coluna_Nula(const Erro_Banco& erro);

}  // namespace unificacao::db
