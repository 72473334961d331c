#pragma once
// Interruption signals and the Firebird client library.

namespace unificacao::db {

// Once a database is attached, the client library answers SIGINT and SIGTERM by shutting every
// connection down (a record half written ends with "connection shutdown"), and from then on the
// signals no longer end the process. A program that stops at a record boundary on those signals
// calls this once, before the first attachment: the library's shutdown is then refused for
// signals, while the library's own handler keeps calling the program's.
void Recusa_Encerramento_Por_Sinal();

// The signals that ask a program of this tool to stop: Ctrl+C, SIGTERM, and SIGHUP (the terminal
// or the session it was started from is gone). Installs `tratador` for all three, then refuses the
// library's shutdown as above; call once, before the first attachment. Throws only when the
// library refuses the registration, with the handlers already in place.
void Trata_Sinais_Interrupcao(void (*tratador)(int));

}  // namespace unificacao::db
