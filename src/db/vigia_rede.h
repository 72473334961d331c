#pragma once
// A link to a database server that dies without a word (the server's host switched off, a cable
// cut) leaves the client's TCP connection "established": the client library would wait for its
// answer for ever. The kernel is asked to watch the attachment's sockets, so that such a link
// ends in a network error within a minute, which ends the run with its Portuguese line.

#include <sys/types.h>
#include <vector>

namespace unificacao::db::fb {

// After 15 s without a word from the server the kernel probes it, every 5 s; 45 s without an
// answer, to the probes or to what was sent (a statement sent into a dead link), and the link is
// given up: on Linux TCP_USER_TIMEOUT bounds both, where it is not known 3 probes unanswered do
// (15 + 3 x 5 = 30 s). Without it the kernel would retransmit for a quarter of an hour, and never
// probe an idle link. A live server's kernel answers the probes and acknowledges what it receives
// whatever its engine is doing, so a long statement of a slow server is never cut.
inline constexpr int kSilencioAntesDaSonda = 15;
inline constexpr int kIntervaloEntreSondas = 5;
inline constexpr int kSondasSemResposta = 3;
inline constexpr unsigned kEsperaResposta = 45000;  // ms

// The TCP connections (IPv4 or IPv6, connected to a peer) the process holds now, by inode.
std::vector<ino_t> Conexoes_Tcp();
// Sets the watch above on the process's TCP connections not among `antes`: those the attachment
// made just now. Best effort: a socket that refuses an option is left as it is.
void Vigia_Conexoes_Novas(const std::vector<ino_t>& antes);

}  // namespace unificacao::db::fb
