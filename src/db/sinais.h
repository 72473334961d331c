#pragma once
// Interruption signals and the Firebird client library.

namespace unificacao::db {

// Once a database is attached, the client library answers SIGINT and SIGTERM by shutting every
// connection down (a record half written ends with "connection shutdown") and ending the
// process. A program that stops at a record boundary on those signals calls this once, before
// the first attachment: the library's shutdown is then refused for signals, while the library's
// own handler keeps calling the program's.
void Recusa_Encerramento_Por_Sinal();

}  // namespace unificacao::db
