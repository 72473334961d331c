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

// Where Debian's packages put the server and the engine's shared files. In Debian 13's root the
// programs of /usr/sbin and /usr/bin are wrappers that set FIREBIRD themselves: the real ones run.
// On Debian 13 the Firebird 3 programs live in their version's folder and /usr/sbin/firebird and
// /usr/bin/isql-fb are the wrappers: the programs of that folder are used where it exists.
QString Programa_Firebird3(const QString& nome, const QString& classico) {
    const QString proprio = QStringLiteral("/usr/lib/firebird/3.0/bin/") + nome;
    return QFileInfo(proprio).isExecutable() ? proprio : classico;
}
const QString kServidor = Programa_Firebird3(QStringLiteral("firebird"), QStringLiteral("/usr/sbin/firebird"));
const QString kIsql = Programa_Firebird3(QStringLiteral("isql-fb"), QStringLiteral("/usr/bin/isql-fb"));
const QString kPastaPacote = QStringLiteral(UNIFICACAO_FIREBIRD_PASTA);
const QString kPastaPacote4 = QStringLiteral(UNIFICACAO_FIREBIRD4_PASTA);
const QString kProgramas4 = QStringLiteral("/usr/lib/firebird/4.0/bin/");
const QString kChroot = QStringLiteral("/usr/sbin/chroot");

// Debian 13's Firebird 3 runs on the Firebird 4 client library, whose folder alone has the
// messages.
bool Firebird3_Sobre_Cliente4() {
    return !QFileInfo::exists(kPastaPacote + QStringLiteral("/firebird.msg")) &&
           QFileInfo::exists(kPastaPacote4 + QStringLiteral("/firebird.msg"));
}

// There the test program's own embedded engine is Firebird 4's, whose files the private Firebird 3
// server cannot open: the program (and the command lines it starts) takes Firebird 3's folder, so
// that the files it makes and the merges it compares are Firebird 3's, as on Debian 12. Set
// before the client library is first used.
const bool kEmbutidoDoFirebird3 = [] {
    if (!Firebird3_Sobre_Cliente4() || qEnvironmentVariableIsSet("FIREBIRD")) return false;
    qputenv("FIREBIRD", kPastaPacote.toLocal8Bit());
    qputenv("FIREBIRD_MSG", kPastaPacote4.toLocal8Bit());
    return true;
}();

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
// One for the test program: its servers share the process's ISC_PASSWORD.
QString Senha_Sorteada() {
    static const QString senha = [] {
        static const char kLetras[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
        QString s;
        for (int i = 0; i < 24; ++i)
            s += QChar::fromLatin1(kLetras[QRandomGenerator::system()->bounded(int(sizeof kLetras - 1))]);
        return s;
    }();
    return senha;
}

bool Escreve(const QString& caminho, const QByteArray& conteudo) {
    QFile arquivo(caminho);
    // A short write counts as failure. Truncating matters because firebird.conf is written again
    // for each port tried.
    return arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) && arquivo.write(conteudo) == conteudo.size();
}

}  // namespace

bool Embutido_Firebird3_Sobre_Cliente4() { return kEmbutidoDoFirebird3; }

Servidor_Firebird::Servidor_Firebird(QString raiz)
    : raiz_(std::move(raiz)),
      pasta_pacote_(raiz_.isEmpty() ? kPastaPacote : kPastaPacote4),
      servidor_(raiz_.isEmpty() ? kServidor : kProgramas4 + QStringLiteral("firebird")),
      isql_(raiz_.isEmpty() ? kIsql : kProgramas4 + QStringLiteral("isql-fb")),
      seguranca_(raiz_.isEmpty() ? QStringLiteral("security3.fdb") : QStringLiteral("security4.fdb")),
      pasta_(raiz_.isEmpty() ? QDir::tempPath() + QStringLiteral("/servidor-XXXXXX")
                             : raiz_ + QStringLiteral("/tmp/servidor-XXXXXX")) {
    if (!pasta_.isValid()) {
        falha_ = QStringLiteral("não foi possível criar a pasta temporária do servidor: ") + pasta_.errorString();
        return;
    }
    firebird3_sobre_cliente4_ = raiz_.isEmpty() && Firebird3_Sobre_Cliente4();
    pasta_mensagens_ = firebird3_sobre_cliente4_ ? kPastaPacote4 : pasta_pacote_;
    for (const QString& programa : {servidor_, isql_}) {
        if (!QFileInfo(raiz_ + programa).isExecutable()) {
            falha_ = raiz_.isEmpty() ? QStringLiteral("%1 não está instalado (pacotes firebird3.0-server e "
                                                      "firebird3.0-utils; scripts/setup.sh os instala)")
                                           .arg(programa)
                                     : QStringLiteral("%1 não está na raiz %2").arg(programa, raiz_);
            return;
        }
    }
    senha_ = Senha_Sorteada();
    if (!prepara_pasta() || !cria_seguranca()) return;
    for (int tentativa = 0; tentativa < kTentativasDePorta; ++tentativa) {
        falha_.clear();
        if (inicia(Porta_Livre()) && espera_pronto()) return;
        encerra();
    }
}

// The body runs before the members are destroyed, so the server has ended by the time pasta_
// removes the folder it works in.
Servidor_Firebird::~Servidor_Firebird() { encerra(); }

QString Servidor_Firebird::caminho(const QString& arquivo) const {
    return QStringLiteral("127.0.0.1/%1:%2").arg(porta_).arg(interno(arquivo));
}

QString Servidor_Firebird::interno(const QString& caminho) const {
    if (raiz_.isEmpty() || !caminho.startsWith(raiz_ + u'/')) return caminho;
    return caminho.mid(raiz_.size());
}

QStringList Servidor_Firebird::comando(const QString& programa) const {
    if (raiz_.isEmpty()) return {programa};
    return {kChroot, raiz_, programa};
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
    const QString pacote = raiz_ + pasta_pacote_;
    bool ok = pasta.mkpath(QStringLiteral("travas")) && pasta.mkpath(QStringLiteral("intl")) &&
              pasta.mkpath(QStringLiteral("tmp")) && pasta.mkpath(QStringLiteral("bancos"));
    // the server runs as root: the folder of the databases is the tests' own
    ok = ok && QFile::setPermissions(pasta.filePath(QStringLiteral("bancos")), QFile::Permissions(0x7777));
    ok = ok && Escreve(pasta.filePath(QStringLiteral("databases.conf")), "# no aliases: tests name their files\n");
    // In the root the package's files are links to /etc as the server sees it: copied as links.
    const auto copia = [&](const QString& nome) {
        if (raiz_.isEmpty()) return QFile::copy(pacote + u'/' + nome, pasta.filePath(nome));
        return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), pacote + u'/' + nome, pasta.filePath(nome)}) == 0;
    };
    for (const char* arquivo : {"plugins.conf", "intl/libfbintl.so", "intl/fbintl.conf"})
        ok = ok && copia(QLatin1StringView(arquivo));
    // The Firebird 4 client finds the engine and plugins under the folder FIREBIRD names, never
    // elsewhere
    const QString plugins = QStringLiteral("plugins");
    if (!raiz_.isEmpty() || firebird3_sobre_cliente4_)
        ok = ok && QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), pacote + u'/' + plugins,
                                                            pasta.filePath(plugins)}) == 0;
    // written before the security database is made: the embedded engine that makes it must
    // already take this folder's one, never the system's, for its SYSDBA
    ok = ok && Escreve(pasta.filePath(QStringLiteral("firebird.conf")), configuracao(0));
    if (!ok) falha_ = QStringLiteral("não foi possível preparar a configuração do servidor em ") + pasta.path();
    return ok;
}

QByteArray Servidor_Firebird::configuracao(int porta) const {
    QString conf = QStringLiteral("# Private server of a test run\n"
                                  "SecurityDatabase = %1\n"
                                  "AuthServer = Srp\n"
                                  "UserManager = Srp\n")
                       .arg(interno(QDir(pasta_.path()).filePath(seguranca_)));
    // a Firebird 4 client names Engine13 alone unless told otherwise
    if (firebird3_sobre_cliente4_) conf += QStringLiteral("Providers = Remote,Engine12,Loopback\n");
    if (porta > 0) conf += QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\n").arg(porta);
    return conf.toUtf8();
}

// The security database, created by the embedded engine under this folder's configuration, with
// SYSDBA given the run's password (sent on standard input, never on a command line).
bool Servidor_Firebird::cria_seguranca() {
    const QString seguranca = interno(QDir(pasta_.path()).filePath(seguranca_));
    QProcess isql;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    for (const char* nome : {"ISC_USER", "ISC_PASSWORD", "FIREBIRD", "FIREBIRD_LOCK", "FIREBIRD_MSG"})
        ambiente.remove(QLatin1StringView(nome));
    ambiente.insert(QStringLiteral("FIREBIRD"), interno(pasta_.path()));
    ambiente.insert(QStringLiteral("FIREBIRD_LOCK"), interno(QDir(pasta_.path()).filePath(QStringLiteral("travas"))));
    ambiente.insert(QStringLiteral("FIREBIRD_MSG"), pasta_mensagens_);
    isql.setProcessEnvironment(ambiente);
    isql.setProcessChannelMode(QProcess::MergedChannels);
    QStringList argumentos = comando(isql_);
    const QString programa = argumentos.takeFirst();
    isql.start(programa, argumentos + QStringList{QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-user"),
                                                  QStringLiteral("SYSDBA")});
    isql.write(QStringLiteral("CREATE DATABASE '%1';\n"
                              "CREATE OR ALTER USER SYSDBA PASSWORD '%2' USING PLUGIN Srp;\n"
                              "COMMIT;\n")
                   .arg(seguranca, senha_)
                   .toUtf8());
    isql.closeWriteChannel();
    if (!isql.waitForFinished(60000) || isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0) {
        falha_ = QStringLiteral("não foi possível criar o banco de segurança do servidor com %1: %2")
                     .arg(isql_, QString::fromUtf8(isql.readAll()).trimmed() + isql.errorString());
        return false;
    }
    return true;
}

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
    std::vector<QByteArray> programa;
    for (const QString& parte : comando(servidor_)) programa.push_back(parte.toUtf8());
    const QByteArray saida = QDir(pasta_.path()).filePath(QStringLiteral("servidor.txt")).toUtf8();
    std::vector<QByteArray> variaveis = {
        "FIREBIRD=" + interno(pasta_.path()).toUtf8(),
        "FIREBIRD_LOCK=" + interno(QDir(pasta_.path()).filePath(QStringLiteral("travas"))).toUtf8(),
        "FIREBIRD_MSG=" + pasta_mensagens_.toUtf8(),
        "FIREBIRD_TMP=" + interno(QDir(pasta_.path()).filePath(QStringLiteral("tmp"))).toUtf8(),
        "PATH=/usr/sbin:/usr/bin:/sbin:/bin",
        "LANG=C.UTF-8",
    };
    std::vector<char*> ambiente;
    for (QByteArray& v : variaveis) ambiente.push_back(v.data());
    ambiente.push_back(nullptr);
    std::vector<char*> argumentos;
    for (QByteArray& parte : programa) argumentos.push_back(parte.data());
    argumentos.push_back(nullptr);
    const pid_t pai = getpid();

    const pid_t pid = fork();
    if (pid < 0) {
        falha_ = QStringLiteral("fork: ") + QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    if (pid == 0) {
        // the server dies with the test process, however that ends
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != pai) _exit(127);
        const int fd = open(saida.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            close(fd);
        }
        const int nulo = open("/dev/null", O_RDONLY);
        if (nulo >= 0) dup2(nulo, STDIN_FILENO);
        execve(argumentos[0], argumentos.data(), ambiente.data());
        _exit(127);
    }
    pid_ = pid;
    return true;
}

// Ready once it answers a real attachment with the run's password: then it is this server.
bool Servidor_Firebird::espera_pronto() {
    const auto limite = Relogio::now() + kEsperaInicio;
    qputenv("ISC_USER", "SYSDBA");
    qputenv("ISC_PASSWORD", senha_.toUtf8());
    QString ultima;
    while (Relogio::now() < limite) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            falha_ = QStringLiteral("o servidor %1 terminou ao iniciar (%2) na porta %3: %4")
                         .arg(servidor_,
                              WIFEXITED(status) ? QStringLiteral("código %1").arg(WEXITSTATUS(status))
                                                : QStringLiteral("sinal %1").arg(WTERMSIG(status)))
                         .arg(porta_)
                         .arg(saida_do_servidor());
            return false;
        }
        if (Aceita_Conexao(porta_)) {
            try {
                db::Conexao seguranca(QStringLiteral("SEGURANCA"));
                seguranca.define_caminho(caminho(QDir(pasta_.path()).filePath(seguranca_)));
                seguranca.abre();
                seguranca.fecha();
                return true;
            } catch (const Erro& e) {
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

std::unique_ptr<Servidor_Firebird>& Servidor_Firebird4_Unico() {
    static std::unique_ptr<Servidor_Firebird> servidor;
    return servidor;
}

// Stops the servers once the tests are over, whatever their result.
class Ambiente_Servidor : public ::testing::Environment {
public:
    void TearDown() override {
        Servidor_Unico().reset();
        Servidor_Firebird4_Unico().reset();
    }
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

Servidor_Firebird* Servidor_Firebird4_Do_Teste(QString& motivo) {
    (void)kAmbiente;
    static QString sem_raiz;  // why the root cannot be made, asked once
    auto& servidor = Servidor_Firebird4_Unico();
    if (!servidor && sem_raiz.isEmpty()) {
        const QString raiz = QStringLiteral(UNIFICACAO_RAIZ_FIREBIRD4);
        QProcess script;
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(QStringLiteral(UNIFICACAO_SCRIPT_RAIZ_FIREBIRD4), {raiz});
        const bool terminou = script.waitForFinished(15 * 60 * 1000);
        const QString saida = QString::fromUtf8(script.readAll()).trimmed();
        if (!terminou || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
            sem_raiz = QStringLiteral("sem a raiz Debian 13 do Firebird 4 (%1): %2")
                           .arg(raiz, saida.isEmpty() ? script.errorString() : saida);
        else
            servidor = std::make_unique<Servidor_Firebird>(raiz);
    }
    motivo = sem_raiz;
    return servidor.get();
}

}  // namespace unificacao::teste
