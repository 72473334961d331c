/*
 * Finds the TCP connections of this process and sets keepalive and timeout options on the new
 * ones, so that the kernel gives up on a dead link. Conexoes_Tcp must be called before connecting
 * and its result handed to Vigia_Conexoes_Novas afterwards; what was not in that list counts as
 * new.
 */
#include "db/vigia_rede.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace unificacao::db::fb {
namespace {

struct Conexao_Tcp {
    int descritor;
    ino_t inode;
};

// Every descriptor of the process that is a connected TCP socket, found through /proc/self/fd.
std::vector<Conexao_Tcp> Lista_Conexoes() {
    std::vector<Conexao_Tcp> conexoes;
    DIR* pasta = opendir("/proc/self/fd");
    if (!pasta) return conexoes;
    // Reading the folder opens a descriptor that is listed there too; it is skipped.
    const int proprio = dirfd(pasta);
    while (const dirent* entrada = readdir(pasta)) {
        char* fim = nullptr;
        const long descritor = std::strtol(entrada->d_name, &fim, 10);
        // Entries that are not whole numbers, such as "." and "..", are passed over.
        if (fim == entrada->d_name || *fim != '\0' || descritor == proprio) continue;
        const int fd = static_cast<int>(descritor);
        struct stat estado {};
        if (fstat(fd, &estado) != 0 || !S_ISSOCK(estado.st_mode)) continue;
        int tipo = 0;
        socklen_t tamanho = sizeof tipo;
        if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &tipo, &tamanho) != 0 || tipo != SOCK_STREAM) continue;
        sockaddr_storage par{};
        socklen_t tamanho_par = sizeof par;
        // Fails for sockets without a peer, so listening ones drop out; the family test below
        // removes local stream sockets.
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&par), &tamanho_par) != 0) continue;
        if (par.ss_family != AF_INET && par.ss_family != AF_INET6) continue;
        conexoes.push_back({fd, estado.st_ino});
    }
    closedir(pasta);
    return conexoes;
}

}  // namespace

std::vector<ino_t> Conexoes_Tcp() {
    std::vector<ino_t> inodes;
    for (const Conexao_Tcp& c : Lista_Conexoes()) inodes.push_back(c.inode);
    return inodes;
}

void Vigia_Conexoes_Novas(const std::vector<ino_t>& antes) {
    for (const Conexao_Tcp& c : Lista_Conexoes()) {
        // Compared by inode, since a descriptor number is reused once closed and could hide a new
        // connection.
        if (std::find(antes.begin(), antes.end(), c.inode) != antes.end()) continue;
        const int ligado = 1;
        setsockopt(c.descritor, SOL_SOCKET, SO_KEEPALIVE, &ligado, sizeof ligado);
        setsockopt(c.descritor, IPPROTO_TCP, TCP_KEEPIDLE, &kSilencioAntesDaSonda, sizeof kSilencioAntesDaSonda);
        setsockopt(c.descritor, IPPROTO_TCP, TCP_KEEPINTVL, &kIntervaloEntreSondas, sizeof kIntervaloEntreSondas);
        setsockopt(c.descritor, IPPROTO_TCP, TCP_KEEPCNT, &kSondasSemResposta, sizeof kSondasSemResposta);
        // Keepalive probes only an idle link; this limit covers data sent and not acknowledged.
        setsockopt(c.descritor, IPPROTO_TCP, TCP_USER_TIMEOUT, &kEsperaResposta, sizeof kEsperaResposta);
    }
}

}  // namespace unificacao::db::fb
