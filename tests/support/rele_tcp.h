#pragma once
// A TCP relay that puts a network hop between a program and a server on this machine: it listens
// on 127.0.0.1 (a free port), forwards every connection it accepts to the target, and holds each
// chunk it forwards half the given delay in each direction, so a request and its answer take the
// whole delay, as over a LAN or a VPN. Each chunk waits until its own due time (its arrival plus
// half the delay), so data sent back to back is not delayed once per chunk.
//
// It counts round trips: a chunk from the client that follows a chunk from the server on the same
// connection (or is the connection's first) starts one. With a program that waits for each
// answer before it asks again, that is the number of requests it made.
//
// When either side of a connection closes, what the other side was sent is delivered and both
// are closed. The relay stops with its object, closing every connection it holds.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace unificacao::teste {

class Rele_Tcp {
public:
    // Forwards to `host`:`porta` (an IPv4 address or a name), with `atraso_ms` (0 or more) of
    // round-trip delay. Throws std::system_error when it cannot listen.
    Rele_Tcp(std::string host, int porta, int atraso_ms);
    ~Rele_Tcp();
    Rele_Tcp(const Rele_Tcp&) = delete;
    Rele_Tcp& operator=(const Rele_Tcp&) = delete;

    int porta() const { return porta_; }
    int atraso_ms() const { return atraso_ms_; }
    std::uint64_t idas_e_voltas() const { return idas_e_voltas_.load(); }
    std::uint64_t bytes_ao_servidor() const { return bytes_ao_servidor_.load(); }
    std::uint64_t bytes_ao_cliente() const { return bytes_ao_cliente_.load(); }
    std::uint64_t conexoes() const { return conexoes_.load(); }

    // The chunks' path through one connection, one thread per direction.
    struct Ligacao;

private:
    void aceita();
    void encaminha(Ligacao& ligacao, bool ao_servidor);
    void recolhe(bool todas);  // joins the connections that ended (or all of them)

    std::string host_;
    int porta_destino_ = 0;
    int atraso_ms_ = 0;
    int escuta_ = -1;
    int porta_ = 0;
    // Closing the write end wakes every thread of the relay: its read end then stays readable.
    int parada_[2] = {-1, -1};
    std::atomic<std::uint64_t> idas_e_voltas_{0}, bytes_ao_servidor_{0}, bytes_ao_cliente_{0}, conexoes_{0};
    std::vector<std::unique_ptr<Ligacao>> ligacoes_;
    std::thread aceitador_;  // alone adds to `ligacoes_` while it runs
};

}  // namespace unificacao::teste
