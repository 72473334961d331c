/*
 * Starts a Firebird server of its own as a child process, proves that it answers, and stops it.
 * The constructor draws a password, fills a temporary folder with the configuration, has isql
 * create the security database there, and then tries ports until a real login succeeds. That order
 * is fixed, as each step uses what the one before left in the folder or in senha_. pid_ is
 * positive only while there is a child still to be reaped, and falha_ keeps the reason of the last
 * failure. Servidor_Do_Teste shares one instance, and a test environment destroys it at the end.
 */
#include "servidor_firebird.h"

#include "db/conexao.h"
#include "util/erro.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace unificacao::teste {
namespace {

using Relogio = std::chrono::steady_clock;

// Where Debian's packages put the server and the engine's shared files.
const QString kServidor = QStringLiteral("/usr/sbin/firebird");
const QString kIsql = QStringLiteral("/usr/bin/isql-fb");
// Set by the build. The plugin list and the character sets are copied from this folder, and the
// message file is read from it in place.
const QString kPastaPacote = QStringLiteral(UNIFICACAO_FIREBIRD_PASTA);

// Each try may spend the whole start wait and then the whole stop wait, so a server that never
// answers costs about 3 x (30 + 5) = 105 seconds.
constexpr int kTentativasDePorta = 3;
constexpr auto kEsperaInicio = std::chrono::seconds(30);
constexpr auto kEsperaFim = std::chrono::seconds(5);

// A port nothing listens on now; the server takes it a moment later (another tries again if
// someone was quicker).
int Porta_Livre() {
    // The address keeps port 0, which asks the system to choose a free one, and getsockname reads
    // back the choice. The socket is closed before returning so that the server can bind the port.
    // A result of 0 means failure, which inicia refuses.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return 0;
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tamanho = sizeof endereco;
    int porta = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&endereco), &tamanho) == 0)
        porta = ntohs(endereco.sin_port);
    close(s);
    return porta;
}

// Tells only that something is listening on the port, not that it is this server, so espera_pronto
// follows it with a login.
bool Aceita_Conexao(int porta) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return false;
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    endereco.sin_port = htons(static_cast<uint16_t>(porta));
    const bool aceitou = ::connect(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) == 0;
    close(s);
    return aceitou;
}

// Letters and digits only: it goes into an SQL literal and an environment variable as it is.
QString Senha_Sorteada() {
    // Leaves out I, O, l, 0 and 1, which are easily confused. The array has 57 characters plus the
    // terminator, so sizeof minus 1 bounds the index to 0 to 56 and the terminator is never drawn.
    static const char kLetras[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString senha;
    for (int i = 0; i < 24; ++i)
        senha += QChar::fromLatin1(kLetras[QRandomGenerator::system()->bounded(int(sizeof kLetras - 1))]);
    return senha;
}

bool Escreve(const QString& caminho, const QByteArray& conteudo) {
    QFile arquivo(caminho);
    // A short write counts as failure. Truncating matters because firebird.conf is written again
    // for each port tried.
    return arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) && arquivo.write(conteudo) == conteudo.size();
}

}  // namespace

Servidor_Firebird::Servidor_Firebird() {
    if (!pasta_.isValid()) {
        falha_ = QStringLiteral("não foi possível criar a pasta temporária do servidor: ") + pasta_.errorString();
        return;
    }
    // Checked up front so that a missing package is named, instead of showing up later as a
    // process that would not start.
    for (const QString& programa : {kServidor, kIsql}) {
        if (!QFileInfo(programa).isExecutable()) {
            falha_ = QStringLiteral("%1 não está instalado (pacotes firebird3.0-server e firebird3.0-utils; "
                                    "scripts/setup.sh os instala)")
                         .arg(programa);
            return;
        }
    }
    senha_ = Senha_Sorteada();
    if (!prepara_pasta() || !cria_seguranca()) return;
    for (int tentativa = 0; tentativa < kTentativasDePorta; ++tentativa) {
        // Drops the reason of the previous try, so a later success leaves falha_ empty and a final
        // failure reports the last try.
        falha_.clear();
        if (inicia(Porta_Livre()) && espera_pronto()) return;
        // The server may be running without having answered. It must be gone before the next try
        // starts another on the same folder.
        encerra();
    }
}

// The body runs before the members are destroyed, so the server has ended by the time pasta_
// removes the folder it works in.
Servidor_Firebird::~Servidor_Firebird() { encerra(); }

QString Servidor_Firebird::caminho(const QString& arquivo) const {
    return QStringLiteral("127.0.0.1/%1:%2").arg(porta_).arg(arquivo);
}

QProcessEnvironment Servidor_Firebird::ambiente() const {
    // Starts empty, so a caller that launches a program adds these two to a fuller environment.
    QProcessEnvironment ambiente;
    ambiente.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    ambiente.insert(QStringLiteral("ISC_PASSWORD"), senha_);
    return ambiente;
}

// The configuration the server reads from the folder named by FIREBIRD. The character sets are
// copied: the engine does not load them through a link to the package's folder.
bool Servidor_Firebird::prepara_pasta() {
    const QDir pasta(pasta_.path());
    // Once a step fails the later ones are skipped through ok, and a single message covers them
    // all.
    bool ok = pasta.mkpath(QStringLiteral("travas")) && pasta.mkpath(QStringLiteral("intl")) &&
              pasta.mkpath(QStringLiteral("tmp"));
    ok = ok && Escreve(pasta.filePath(QStringLiteral("databases.conf")), "# no aliases: tests name their files\n");
    ok = ok && QFile::copy(kPastaPacote + QStringLiteral("/plugins.conf"), pasta.filePath(QStringLiteral("plugins.conf")));
    for (const char* arquivo : {"intl/libfbintl.so", "intl/fbintl.conf"})
        ok = ok && QFile::copy(kPastaPacote + u'/' + QLatin1StringView(arquivo), pasta.filePath(QLatin1StringView(arquivo)));
    // written before the security database is made: the embedded engine that makes it must
    // already take this folder's one, never the system's, for its SYSDBA
    ok = ok && Escreve(pasta.filePath(QStringLiteral("firebird.conf")), configuracao(0));
    if (!ok) falha_ = QStringLiteral("não foi possível preparar a configuração do servidor em ") + pasta.path();
    return ok;
}

// Port 0 leaves out the network lines, for the time when only the embedded engine reads the file.
// Srp is named for both login and user management, matching the plugin under which cria_seguranca
// creates SYSDBA.
QByteArray Servidor_Firebird::configuracao(int porta) const {
    QString conf = QStringLiteral("# Private server of a test run\n"
                                  "SecurityDatabase = %1\n"
                                  "AuthServer = Srp\n"
                                  "UserManager = Srp\n")
                       .arg(QDir(pasta_.path()).filePath(QStringLiteral("security3.fdb")));
    if (porta > 0) conf += QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\n").arg(porta);
    return conf.toUtf8();
}

// The security database, created by the embedded engine under this folder's configuration, with
// SYSDBA given the run's password (sent on standard input, never on a command line).
bool Servidor_Firebird::cria_seguranca() {
    const QString seguranca = QDir(pasta_.path()).filePath(QStringLiteral("security3.fdb"));
    QProcess isql;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // Values inherited from the user's shell could send isql to another installation or log it in
    // as someone else, so they are removed before this server's own are set.
    for (const char* nome : {"ISC_USER", "ISC_PASSWORD", "FIREBIRD", "FIREBIRD_LOCK", "FIREBIRD_MSG"})
        ambiente.remove(QLatin1StringView(nome));
    ambiente.insert(QStringLiteral("FIREBIRD"), pasta_.path());
    ambiente.insert(QStringLiteral("FIREBIRD_LOCK"), QDir(pasta_.path()).filePath(QStringLiteral("travas")));
    ambiente.insert(QStringLiteral("FIREBIRD_MSG"), kPastaPacote);
    isql.setProcessEnvironment(ambiente);
    isql.setProcessChannelMode(QProcess::MergedChannels);
    // With -b isql stops at the first error and returns a failing exit code, which the check below
    // depends on. The path sent has no host, so the embedded engine creates the file without any
    // server.
    isql.start(kIsql, {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA")});
    isql.write(QStringLiteral("CREATE DATABASE '%1';\n"
                              "CREATE OR ALTER USER SYSDBA PASSWORD '%2' USING PLUGIN Srp;\n"
                              "COMMIT;\n")
                   .arg(seguranca, senha_)
                   .toUtf8());
    // Gives isql the end of its input. Without it isql would keep waiting for commands until the
    // 60 seconds ran out.
    isql.closeWriteChannel();
    if (!isql.waitForFinished(60000) || isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0) {
        falha_ = QStringLiteral("não foi possível criar o banco de segurança do servidor com %1: %2")
                     .arg(kIsql, QString::fromUtf8(isql.readAll()).trimmed() + isql.errorString());
        return false;
    }
    return true;
}

// Returns true as soon as the child exists. A program that could not be executed shows up later,
// in espera_pronto, as exit code 127.
bool Servidor_Firebird::inicia(int porta) {
    if (porta <= 0) {
        falha_ = QStringLiteral("nenhuma porta livre em 127.0.0.1");
        return false;
    }
    const QString conf = QDir(pasta_.path()).filePath(QStringLiteral("firebird.conf"));
    if (!Escreve(conf, configuracao(porta))) {
        falha_ = QStringLiteral("não foi possível gravar ") + conf;
        return false;
    }
    porta_ = porta;

    // Everything the child needs is made before the fork: after it only system calls run.
    const QByteArray programa = kServidor.toUtf8();
    const QByteArray saida = QDir(pasta_.path()).filePath(QStringLiteral("servidor.txt")).toUtf8();
    std::vector<QByteArray> variaveis = {
        "FIREBIRD=" + pasta_.path().toUtf8(),
        "FIREBIRD_LOCK=" + QDir(pasta_.path()).filePath(QStringLiteral("travas")).toUtf8(),
        "FIREBIRD_MSG=" + kPastaPacote.toUtf8(),
        "FIREBIRD_TMP=" + QDir(pasta_.path()).filePath(QStringLiteral("tmp")).toUtf8(),
        "PATH=/usr/sbin:/usr/bin:/sbin:/bin",
        "LANG=C.UTF-8",
    };
    // Holds pointers into the arrays of variaveis, which must stay alive and unchanged until
    // execve. The server receives these variables alone, and the null pointer marks the end of the
    // list.
    std::vector<char*> ambiente;
    for (QByteArray& v : variaveis) ambiente.push_back(v.data());
    ambiente.push_back(nullptr);
    char* argumentos[] = {const_cast<char*>(programa.constData()), nullptr};
    const pid_t pai = getpid();

    const pid_t pid = fork();
    if (pid < 0) {
        falha_ = QStringLiteral("fork: ") + QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    if (pid == 0) {
        // the server dies with the test process, however that ends
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, its death signal would never come. The
        // child then has another parent, which this comparison with the pid taken before the fork
        // detects.
        if (getppid() != pai) _exit(127);
        // Truncated at each start, so the output quoted in an error belongs to the latest try.
        const int fd = open(saida.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            close(fd);
        }
        const int nulo = open("/dev/null", O_RDONLY);
        if (nulo >= 0) dup2(nulo, STDIN_FILENO);
        execve(argumentos[0], argumentos, ambiente.data());
        // Reached only when execve fails. _exit ends the child without running the exit handlers
        // or flushing the buffers it copied from the test process.
        _exit(127);
    }
    pid_ = pid;
    return true;
}

// Ready once it answers a real attachment with the run's password: then it is this server.
bool Servidor_Firebird::espera_pronto() {
    const auto limite = Relogio::now() + kEsperaInicio;
    // The connection below is given a path but no user or password, so these must be set before it
    // opens. They stay set afterwards for the tests' own connections.
    qputenv("ISC_USER", "SYSDBA");
    qputenv("ISC_PASSWORD", senha_.toUtf8());
    QString ultima;
    while (Relogio::now() < limite) {
        int status = 0;
        // With WNOHANG this returns 0 while the server runs and its pid once it has ended, for
        // instance because the port was taken. Stopping here saves the rest of the wait, and pid_
        // is reset because a reaped pid may be given to another process.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            falha_ = QStringLiteral("o servidor %1 terminou ao iniciar (%2) na porta %3: %4")
                         .arg(kServidor,
                              WIFEXITED(status) ? QStringLiteral("código %1").arg(WEXITSTATUS(status))
                                                : QStringLiteral("sinal %1").arg(WTERMSIG(status)))
                         .arg(porta_)
                         .arg(saida_do_servidor());
            return false;
        }
        if (Aceita_Conexao(porta_)) {
            try {
                db::Conexao seguranca(QStringLiteral("SEGURANCA"));
                seguranca.define_caminho(caminho(QDir(pasta_.path()).filePath(QStringLiteral("security3.fdb"))));
                seguranca.abre();
                seguranca.fecha();
                return true;
            } catch (const Erro& e) {
                // Not final: the server may accept connections before it can attach a database.
                // The last reason is kept for the message given on timeout.
                ultima = e.mensagem();
            }
        }
        QThread::msleep(100);
    }
    falha_ = QStringLiteral("o servidor não atendeu em 127.0.0.1, porta %1, em %2 s: %3 %4")
                 .arg(porta_)
                 .arg(std::chrono::duration_cast<std::chrono::seconds>(kEsperaInicio).count())
                 .arg(ultima, saida_do_servidor());
    return false;
}

QString Servidor_Firebird::saida_do_servidor() const {
    QFile arquivo(QDir(pasta_.path()).filePath(QStringLiteral("servidor.txt")));
    if (!arquivo.open(QIODevice::ReadOnly)) return {};
    // Keeps the last 2000 characters, where the cause of a stop is most likely to be.
    return QString::fromUtf8(arquivo.readAll()).trimmed().right(2000);
}

void Servidor_Firebird::encerra() {
    // Makes repeated calls harmless, and keeps kill from ever receiving -1, which would signal
    // every process the user is allowed to signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    const auto limite = Relogio::now() + kEsperaFim;
    while (Relogio::now() < limite) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        QThread::msleep(50);
    }
    kill(pid_, SIGKILL);
    // Can wait without a limit, since SIGKILL cannot be ignored, and it reaps the child so that no
    // zombie remains.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

namespace {

std::unique_ptr<Servidor_Firebird>& Servidor_Unico() {
    // A static inside the function is built on the first call, so it does not depend on the order
    // in which the globals of different files are initialised.
    static std::unique_ptr<Servidor_Firebird> servidor;
    return servidor;
}

// Stops the server once the tests are over, whatever their result.
class Ambiente_Servidor : public ::testing::Environment {
public:
    // Destroying the object stops the server while the test program is still running normally. If
    // no test asked for the server there is nothing to reset.
    void TearDown() override { Servidor_Unico().reset(); }
};

// Registered while the globals are initialised, before the tests run. GoogleTest takes ownership
// of the environment and deletes it.
const auto* const kAmbiente = ::testing::AddGlobalTestEnvironment(new Ambiente_Servidor);

}  // namespace

Servidor_Firebird& Servidor_Do_Teste() {
    (void)kAmbiente;
    auto& servidor = Servidor_Unico();
    // A server that failed to start is kept as well, so later tests get the same failure at once
    // instead of repeating the waits. Callers have to check ativo().
    if (!servidor) servidor = std::make_unique<Servidor_Firebird>();
    return *servidor;
}

}  // namespace unificacao::teste
