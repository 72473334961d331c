#pragma once
// What the operator reads when a database cannot be opened: one Portuguese line naming the
// database and what stands in the way, then the engine's own message.

#include "db/erro_banco.h"

#include <QString>
#include <optional>

namespace unificacao {

// The server part of a connection string in the client library's notation (host:path,
// host/port:path, inet://host:port/path, [IPv6]/port:path); none for a local file.
struct Servidor_Banco {
    QString host;
    QString porta;  // number or service name; "3050" when the string names none
};
std::optional<Servidor_Banco> Servidor_Do_Caminho(const QString& caminho);

// `banco`: "origem" or "destino".
QString Mensagem_Falha_Conexao(const QString& banco, const QString& caminho, const db::Erro_Banco& erro);

}  // namespace unificacao
