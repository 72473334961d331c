// The relay that puts a network hop before a server: what it forwards arrives intact and in
// order, it counts one round trip per request a client waits the answer of (however many sends
// the request took), a side that closes closes the other, and it stops with its object. Through
// it, each statement of a database connection is one round trip.

#include "db/conexao.h"
#include "rele_tcp.h"
#include "servidor_firebird.h"
#include "util/erro.h"

#include <QDir>
#include <QFile>
#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace unificacao;

namespace {

// A guard against a hang, not a measure: far above anything these exchanges take.
constexpr int kLimiteMs = 20000;

int Escuta_Local(int& porta) {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tamanho = sizeof endereco;
    EXPECT_EQ(bind(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco), 0);
    EXPECT_EQ(listen(s, 4), 0);
    getsockname(s, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
    porta = ntohs(endereco.sin_port);
    return s;
}

int Conecta_Local(int porta) {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    endereco.sin_port = htons(static_cast<uint16_t>(porta));
    // the pieces of a request leave at once, not held until the previous one is acknowledged
    const int um = 1;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
    EXPECT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco), 0);
    return s;
}

bool Envia(int s, const std::string& dados) {
    size_t enviados = 0;
    while (enviados < dados.size()) {
        const ssize_t n = send(s, dados.data() + enviados, dados.size() - enviados, MSG_NOSIGNAL);
        if (n <= 0) return false;
        enviados += static_cast<size_t>(n);
    }
    return true;
}

// Reads up to and with the next '\n'; what came before the other side closed (or the guard ran
// out) otherwise. `fechou` tells the first from the other two.
std::string Le_Linha(int s, std::string& sobra, bool* fechou = nullptr) {
    for (;;) {
        const auto fim = sobra.find('\n');
        if (fim != std::string::npos) {
            std::string linha = sobra.substr(0, fim + 1);
            sobra.erase(0, fim + 1);
            return linha;
        }
        pollfd fd{s, POLLIN, 0};
        char buffer[65536];
        const ssize_t n = poll(&fd, 1, kLimiteMs) == 1 ? recv(s, buffer, sizeof buffer, 0) : -1;
        if (n <= 0) {
            if (fechou) *fechou = n == 0;
            return std::exchange(sobra, {});
        }
        sobra.append(buffer, static_cast<size_t>(n));
    }
}

// Whether the other side closed the connection, with nothing more to read.
bool Fechada(int s) {
    std::string sobra;
    bool fechou = false;
    return Le_Linha(s, sobra, &fechou).empty() && fechou;
}

// Answers each line it is sent, on one connection, with the line reversed; it answers only
// whole lines, so a request sent in several pieces gets one answer. With `linhas` it closes
// the connection after that many answers.
class Servidor_De_Linhas {
public:
    explicit Servidor_De_Linhas(int linhas = -1) : escuta_(Escuta_Local(porta_)) {
        thread_ = std::thread([this, linhas] {
            const int s = accept(escuta_, nullptr, nullptr);
            if (s < 0) return;
            std::string sobra;
            for (int respondidas = 0; respondidas != linhas; ++respondidas) {
                bool fechou = false;
                std::string linha = Le_Linha(s, sobra, &fechou);
                if (linha.empty() || linha.back() != '\n') {
                    cliente_fechou_ = fechou;
                    break;
                }
                linha.pop_back();
                if (!Envia(s, std::string(linha.rbegin(), linha.rend()) + '\n')) break;
            }
            close(s);
        });
    }
    ~Servidor_De_Linhas() {
        shutdown(escuta_, SHUT_RDWR);  // wakes the accept of a test that never connected
        thread_.join();
        close(escuta_);
    }
    int porta() const { return porta_; }
    // Once its connection is over: whether the client closed it.
    bool cliente_fechou() {
        thread_.join();
        thread_ = std::thread([] {});
        return cliente_fechou_;
    }

private:
    int porta_ = 0;
    int escuta_;
    std::atomic<bool> cliente_fechou_{false};
    std::thread thread_;
};

struct Caso {
    const char* nome;
    int atraso_ms;
    int pedidos;
    int envios_por_pedido;  // pieces sent back to back, without waiting
    size_t tamanho;         // bytes of a request, its line end included
};

void PrintTo(const Caso& caso, std::ostream* saida) { *saida << caso.nome; }

class Rele_Contagem : public ::testing::TestWithParam<Caso> {};

TEST_P(Rele_Contagem, CadaPedidoRespondidoEUmaIdaEVoltaEOsDadosChegamInteiros) {
    const Caso& caso = GetParam();
    Servidor_De_Linhas servidor;
    teste::Rele_Tcp rele("127.0.0.1", servidor.porta(), caso.atraso_ms);
    const int s = Conecta_Local(rele.porta());
    std::string sobra;
    std::uint64_t enviados = 0;
    for (int p = 0; p < caso.pedidos; ++p) {
        std::string pedido;
        for (size_t i = 0; i + 1 < caso.tamanho; ++i) pedido += static_cast<char>('a' + (i * 7 + p) % 26);
        pedido += '\n';
        const size_t pedaco = (pedido.size() + caso.envios_por_pedido - 1) / caso.envios_por_pedido;
        for (size_t i = 0; i < pedido.size(); i += pedaco) ASSERT_TRUE(Envia(s, pedido.substr(i, pedaco)));
        enviados += pedido.size();
        pedido.pop_back();
        EXPECT_EQ(Le_Linha(s, sobra), std::string(pedido.rbegin(), pedido.rend()) + '\n') << "pedido " << p;
    }
    EXPECT_EQ(rele.idas_e_voltas(), static_cast<std::uint64_t>(caso.pedidos));
    EXPECT_EQ(rele.bytes_ao_servidor(), enviados);
    EXPECT_EQ(rele.bytes_ao_cliente(), enviados);
    EXPECT_EQ(rele.conexoes(), 1u);
    close(s);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Rele_Contagem,
    ::testing::Values(Caso{"pequenos", 0, 50, 1, 12}, Caso{"em_varios_envios", 0, 30, 6, 40},
                      Caso{"com_atraso", 6, 8, 4, 200}, Caso{"grandes", 0, 3, 5, 2'000'000},
                      Caso{"grandes_com_atraso", 2, 3, 3, 700'000}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(Rele_Fechamento, OLadoQueFechaFechaOOutro) {
    {  // the server answers once and closes: the client gets the answer, then the end
        Servidor_De_Linhas servidor(1);
        teste::Rele_Tcp rele("127.0.0.1", servidor.porta(), 4);
        const int s = Conecta_Local(rele.porta());
        std::string sobra;
        ASSERT_TRUE(Envia(s, "abc\n"));
        EXPECT_EQ(Le_Linha(s, sobra), "cba\n");
        EXPECT_TRUE(Fechada(s));
        close(s);
    }
    {  // the client closes: the server's side ends
        Servidor_De_Linhas servidor;
        teste::Rele_Tcp rele("127.0.0.1", servidor.porta(), 4);
        const int s = Conecta_Local(rele.porta());
        std::string sobra;
        ASSERT_TRUE(Envia(s, "xy\n"));
        EXPECT_EQ(Le_Linha(s, sobra), "yx\n");
        close(s);
        EXPECT_TRUE(servidor.cliente_fechou());
    }
}

TEST(Rele_Fechamento, ParaComOObjetoFechandoAsConexoes) {
    Servidor_De_Linhas servidor;
    int s = -1;
    {
        teste::Rele_Tcp rele("127.0.0.1", servidor.porta(), 0);
        s = Conecta_Local(rele.porta());
        std::string sobra;
        ASSERT_TRUE(Envia(s, "ok\n"));
        EXPECT_EQ(Le_Linha(s, sobra), "ko\n");
    }
    EXPECT_TRUE(Fechada(s));
    EXPECT_TRUE(servidor.cliente_fechou());
    close(s);
}

// A database connection through the relay: once its statement is prepared and its transaction
// started, each execution is one request and its answer, and the rows read back are those written.
TEST(Rele_Firebird, CadaExecucaoDeUmComandoEUmaIdaEVolta) {
    teste::Servidor_Firebird& servidor = teste::Servidor_Do_Teste();
    ASSERT_TRUE(servidor.ativo()) << "o servidor Firebird dos testes não iniciou: " << servidor.falha().toStdString();
    const QString arquivo = QDir(servidor.pasta_bancos()).filePath(QStringLiteral("rele.fdb"));
    QFile::remove(arquivo);
    db::Conexao::Cria_Banco(arquivo, false);
    teste::Rele_Tcp rele("127.0.0.1", servidor.porta(), 0);
    db::Conexao conexao(QStringLiteral("RELE"));
    conexao.define_caminho(QStringLiteral("127.0.0.1/%1:%2").arg(rele.porta()).arg(arquivo));
    try {
        conexao.abre();
        conexao.executa(QStringLiteral("CREATE TABLE LINHAS (ID INTEGER NOT NULL PRIMARY KEY, TEXTO VARCHAR(4000))"), {});
        conexao.commit();
        const auto texto = [](int i) { return QString(100 + i * 37 % 3800, QChar(u'A' + i % 26)); };
        const QString insere = QStringLiteral("INSERT INTO LINHAS (ID, TEXTO) VALUES (?, ?)");
        conexao.executa(insere, {0, texto(0)});
        constexpr int kExecucoes = 200;
        const std::uint64_t antes = rele.idas_e_voltas();
        for (int i = 1; i <= kExecucoes; ++i) conexao.executa(insere, {i, texto(i)});
        EXPECT_EQ(rele.idas_e_voltas() - antes, static_cast<std::uint64_t>(kExecucoes));

        int lidas = 0;
        conexao.executa(QStringLiteral("SELECT ID, TEXTO FROM LINHAS ORDER BY ID"), {},
                        [&](std::vector<db::Valor>& linha) {
                            EXPECT_EQ(linha[0].inteiro64(), lidas);
                            EXPECT_EQ(linha[1].texto(), texto(lidas));
                            ++lidas;
                        });
        EXPECT_EQ(lidas, kExecucoes + 1);
        conexao.fecha();
    } catch (const Erro& e) {
        FAIL() << e.mensagem().toStdString();
    }
    EXPECT_EQ(rele.conexoes(), 1u);
}

}  // namespace
