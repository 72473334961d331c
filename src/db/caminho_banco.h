#pragma once
// Where a connection string leads: a server, in the client library's notation, or a local file.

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

}  // namespace unificacao
