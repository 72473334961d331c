#include "rele_tcp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace unificacao::teste {

namespace {

using Relogio = std::chrono::steady_clock;

// A thread that sleeps wakes up to a couple of tenths of a millisecond late on a virtual machine:
// the last stretch before a chunk's due time is waited awake, so the delay is the one asked.
constexpr auto kAcordado = std::chrono::microseconds(300);

[[noreturn]] void Falha(const char* onde) { throw std::system_error(errno, std::generic_category(), onde); }

// Both ends forward each chunk as soon as it is due: no coalescing wait of their own.
void Sem_Espera(int s) {
    const int um = 1;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
}

int Conecta(const std::string& host, int porta) {
    addrinfo dica{};
    dica.ai_family = AF_INET;
    dica.ai_socktype = SOCK_STREAM;
    addrinfo* enderecos = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(porta).c_str(), &dica, &enderecos) != 0) return -1;
    int s = -1;
    for (addrinfo* e = enderecos; e && s < 0; e = e->ai_next) {
        s = socket(e->ai_family, e->ai_socktype | SOCK_CLOEXEC, e->ai_protocol);
        if (s >= 0 && ::connect(s, e->ai_addr, e->ai_addrlen) != 0) {
            close(s);
            s = -1;
        }
    }
    freeaddrinfo(enderecos);
    return s;
}

bool Envia_Tudo(int s, const std::vector<char>& dados) {
    size_t enviados = 0;
    while (enviados < dados.size()) {
        const ssize_t n = send(s, dados.data() + enviados, dados.size() - enviados, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        enviados += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

struct Rele_Tcp::Ligacao {
    int cliente = -1, servidor = -1;
    // Whether the server's side spoke last: the client's next chunk then starts a round trip.
    std::atomic<bool> servidor_falou{true};
    std::atomic<int> terminadas{0};
    std::thread ida, volta;
    ~Ligacao() {
        if (ida.joinable()) ida.join();
        if (volta.joinable()) volta.join();
        close(cliente);
        close(servidor);
    }
};

Rele_Tcp::Rele_Tcp(std::string host, int porta, int atraso_ms)
    : host_(std::move(host)), porta_destino_(porta), atraso_ms_(std::max(atraso_ms, 0)) {
    if (pipe2(parada_, O_CLOEXEC) != 0) Falha("relé: pipe");
    escuta_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (escuta_ < 0) Falha("relé: socket");
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tamanho = sizeof endereco;
    if (bind(escuta_, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 || listen(escuta_, 64) != 0 ||
        getsockname(escuta_, reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0) {
        const int erro = errno;
        close(escuta_);
        close(parada_[0]);
        close(parada_[1]);
        errno = erro;
        Falha("relé: escuta em 127.0.0.1");
    }
    porta_ = ntohs(endereco.sin_port);
    aceitador_ = std::thread(&Rele_Tcp::aceita, this);
}

Rele_Tcp::~Rele_Tcp() {
    close(parada_[1]);
    aceitador_.join();
    // a thread blocked sending to a peer that no longer reads is released by the shutdown
    for (const auto& l : ligacoes_) {
        shutdown(l->cliente, SHUT_RDWR);
        shutdown(l->servidor, SHUT_RDWR);
    }
    recolhe(true);
    close(escuta_);
    close(parada_[0]);
}

void Rele_Tcp::recolhe(bool todas) {
    std::erase_if(ligacoes_, [todas](const std::unique_ptr<Ligacao>& l) { return todas || l->terminadas == 2; });
}

void Rele_Tcp::aceita() {
    for (;;) {
        pollfd fds[2] = {{parada_[0], POLLIN, 0}, {escuta_, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[0].revents) return;
        if (!fds[1].revents) continue;
        const int cliente = accept4(escuta_, nullptr, nullptr, SOCK_CLOEXEC);
        if (cliente < 0) continue;
        const int servidor = Conecta(host_, porta_destino_);
        if (servidor < 0) {  // the client sees its connection closed, as with no server
            close(cliente);
            continue;
        }
        Sem_Espera(cliente);
        Sem_Espera(servidor);
        recolhe(false);
        auto ligacao = std::make_unique<Ligacao>();
        ligacao->cliente = cliente;
        ligacao->servidor = servidor;
        ligacao->ida = std::thread(&Rele_Tcp::encaminha, this, std::ref(*ligacao), true);
        ligacao->volta = std::thread(&Rele_Tcp::encaminha, this, std::ref(*ligacao), false);
        ligacoes_.push_back(std::move(ligacao));
        ++conexoes_;
    }
}

// One direction of a connection: reads what arrives, holds each chunk until its own due time,
// writes it on in order.
void Rele_Tcp::encaminha(Ligacao& l, bool ao_servidor) {
    struct Pedaco {
        Relogio::time_point devido;
        std::vector<char> dados;
    };
    const int origem = ao_servidor ? l.cliente : l.servidor;
    const int destino = ao_servidor ? l.servidor : l.cliente;
    const auto meio_atraso = std::chrono::microseconds(atraso_ms_ * 500);
    std::deque<Pedaco> fila;
    std::vector<char> buffer(64 * 1024);
    bool fim = false;  // the source closed (or the destination refuses more)
    for (;;) {
        if (!fila.empty() && fila.front().devido - Relogio::now() <= kAcordado)
            while (Relogio::now() < fila.front().devido) {
            }
        const auto agora = Relogio::now();
        while (!fila.empty() && fila.front().devido <= agora) {
            if (!Envia_Tudo(destino, fila.front().dados)) {
                fila.clear();
                fim = true;
                break;
            }
            fila.pop_front();
        }
        if (fim && fila.empty()) break;
        pollfd fds[2] = {{parada_[0], POLLIN, 0}, {fim ? -1 : origem, POLLIN, 0}};
        timespec espera{};
        if (!fila.empty()) {
            const auto falta =
                std::max(fila.front().devido - kAcordado - Relogio::now(), Relogio::duration::zero());
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(falta).count();
            espera.tv_sec = static_cast<time_t>(ns / 1000000000);
            espera.tv_nsec = static_cast<long>(ns % 1000000000);
        }
        if (ppoll(fds, 2, fila.empty() ? nullptr : &espera, nullptr) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents) break;  // the relay is stopping
        if (!fds[1].revents) continue;
        const ssize_t n = recv(origem, buffer.data(), buffer.size(), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fim = true;
            continue;
        }
        if (ao_servidor) {
            if (l.servidor_falou.exchange(false)) ++idas_e_voltas_;
            bytes_ao_servidor_ += static_cast<std::uint64_t>(n);
        } else {
            l.servidor_falou = true;
            bytes_ao_cliente_ += static_cast<std::uint64_t>(n);
        }
        fila.push_back({Relogio::now() + meio_atraso, std::vector<char>(buffer.data(), buffer.data() + n)});
    }
    // either side closing closes both: the other direction's thread then sees its source end
    shutdown(l.cliente, SHUT_RDWR);
    shutdown(l.servidor, SHUT_RDWR);
    ++l.terminadas;
}

}  // namespace unificacao::teste
