/*
 * Prepares the process for opening databases with Firebird's embedded engine: it chooses a
 * writable lock folder, makes sure file names are encoded in UTF-8, finds which engine plugins the
 * client can load and writes the client's provider list from them. Much of its effect is on state
 * of the whole process, the FIREBIRD_LOCK variable and the locale. `Prepara_Pasta_Travas` has to
 * run before `Motor_Disponivel` and the functions built on it, because those read the client's
 * configuration, and the lock folder is fixed from then on.
 */
#include "db/motor_embutido.h"

#include "db/firebird.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <ibase.h>
#include <langinfo.h>
#include <pwd.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Firebird;

namespace unificacao::db {
namespace {

// Creating a file in a folder takes both permissions, write and search.
bool Gravavel(const QString& pasta) { return ::access(QFile::encodeName(pasta).constData(), W_OK | X_OK) == 0; }

// With `criar` false nothing is touched: for a missing /tmp/firebird the answer is whether /tmp
// can be written. With `criar` true the folder is made, parents included, and only its owner may
// enter it; a folder that already exists keeps its permissions.
bool Pasta_Utilizavel(const QString& pasta, bool criar) {
    const QFileInfo info(pasta);
    if (!info.exists()) {
        // the engine makes its folder itself, in a parent that must be there
        if (!criar) return Gravavel(info.absolutePath());
        if (!QDir().mkpath(pasta)) return false;
        QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // A new QFileInfo, because `info` may still hold what it saw before the folder was made.
    return QFileInfo(pasta).isDir() && Gravavel(pasta);
}

// ServerMode Super (ThreadedDedicated), the default when unset, keeps a file for one process.
bool Modo_Exclusivo(const char* modo) {
    return !modo || !*modo || strcasecmp(modo, "Super") == 0 || strcasecmp(modo, "ThreadedDedicated") == 0;
}

// Reading the client's configuration fixes its lock folder for the process, so it is read in a
// child that ends right after.
bool Motor_Exclusivo() {
    // A failed pipe or fork, or a child that ends without answering, gives false.
    // `Escolhe_Pasta_Travas` then picks no private folder and only warns, so a doubt never
    // separates this program's locks from those of others.
    int canal[2];
    if (pipe(canal) != 0) return false;
    const pid_t filho = fork();
    if (filho < 0) {
        close(canal[0]);
        close(canal[1]);
        return false;
    }
    if (filho == 0) {
        close(canal[0]);
        char resposta = '0';
        if (IMaster* mestre = fb_get_master_interface()) {
            if (IFirebirdConf* conf = mestre->getConfigManager()->getFirebirdConf()) {
                resposta = Modo_Exclusivo(conf->asString(conf->getKey("ServerMode"))) ? '1' : '0';
                conf->release();
            }
        }
        [[maybe_unused]] const auto escritos = write(canal[1], &resposta, 1);
        // `_exit` skips the exit handlers and the stdio buffers copied from the parent, which
        // would otherwise run or be written twice.
        _exit(0);
    }
    // While the parent held its own writing end open, the read below would never see the end of
    // the pipe if the child died silently.
    close(canal[1]);
    char resposta = '0';
    ssize_t lidos = 0;
    do lidos = read(canal[0], &resposta, 1);
    while (lidos < 0 && errno == EINTR);
    close(canal[0]);
    int estado = 0;
    // Collects the child so that it does not remain as a zombie; its exit status is not used, the
    // byte in the pipe being the answer.
    while (waitpid(filho, &estado, 0) < 0 && errno == EINTR) {
    }
    return lidos == 1 && resposta == '1';
}

}  // namespace

// Decides without looking at the system itself: everything comes in through `c`. An empty result
// means there is nothing to change, a warning alone that no folder could be chosen, and a folder
// with a warning that the private one is to be used.
Pasta_Travas Escolhe_Pasta_Travas(const Condicoes_Pasta_Travas& c) {
    // A folder already set in the variable is respected without being tested.
    if (!c.variavel.isEmpty() || c.utilizavel(c.padrao, false)) return {};
    const QString nao_gravavel =
        QStringLiteral("A pasta de travas do Firebird %1 não pode ser gravada pelo usuário %2").arg(c.padrao, c.usuario);
    // Asked only now because the answer costs a child process, which is not needed while the
    // default folder serves.
    if (!c.exclusivo())
        return {{}, nao_gravavel + QStringLiteral(" e o motor embutido está configurado (ServerMode) para abrir cada "
                                                  "banco junto com outros programas, que precisam da mesma pasta de "
                                                  "travas: dê a esse usuário permissão de gravação em %1 (grupo "
                                                  "firebird) ou defina FIREBIRD_LOCK com a pasta que esses programas "
                                                  "usam.")
                                       .arg(c.padrao)};
    // The first usable folder wins and the search stops there, so later candidates are not
    // created.
    for (const QString& pasta : c.proprias)
        if (c.utilizavel(pasta, true))
            return {pasta, nao_gravavel + QStringLiteral("; o motor embutido guarda suas travas em %1 (defina "
                                                         "FIREBIRD_LOCK para escolher outra pasta).")
                                              .arg(pasta)};
    return {{}, nao_gravavel + QStringLiteral(", nem uma pasta própria deste programa (%1): defina FIREBIRD_LOCK com "
                                              "uma pasta gravável por esse usuário ou dê a ele permissão de gravação "
                                              "em %2.")
                                   .arg(c.proprias.isEmpty() ? QStringLiteral("nenhuma encontrada")
                                                             : c.proprias.join(QStringLiteral(", ")),
                                        c.padrao)};
}

// Candidates in order of preference: the session's runtime folder, then the cache folder. Relative
// values are ignored, as they would name another place in each working directory. With
// XDG_CACHE_HOME unset and HOME at /home/u, the second is /home/u/.cache/unificacao/firebird. The
// list may come out empty.
QStringList Pastas_Travas_Proprias() {
    QStringList pastas;
    const auto absoluta = [](const QString& pasta) { return !pasta.isEmpty() && QDir::isAbsolutePath(pasta); };
    if (const QString execucao = qEnvironmentVariable("XDG_RUNTIME_DIR"); absoluta(execucao))
        pastas << QDir(execucao).filePath(QStringLiteral("unificacao/firebird"));
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!absoluta(cache)) {
        const QString casa = qEnvironmentVariable("HOME");
        cache = absoluta(casa) ? QDir(casa).filePath(QStringLiteral(".cache")) : QString();
    }
    if (!cache.isEmpty()) pastas << QDir(cache).filePath(QStringLiteral("unificacao/firebird"));
    return pastas;
}

QString Prepara_Pasta_Travas() {
    const Pasta_Travas escolha = Escolhe_Pasta_Travas({.variavel = qEnvironmentVariable("FIREBIRD_LOCK"),
                                                       .padrao = kPastaTravasPadrao,
                                                       .proprias = Pastas_Travas_Proprias(),
                                                       .utilizavel = Pasta_Utilizavel,
                                                       .exclusivo = Motor_Exclusivo,
                                                       .usuario = Usuario_Do_Sistema()});
    // Child processes inherit the variable, and a second call finds it set and changes nothing.
    // Changing the environment while another thread reads it is a race, so this belongs to
    // start-up.
    if (!escolha.pasta.isEmpty()) qputenv("FIREBIRD_LOCK", QFile::encodeName(escolha.pasta));
    return escolha.aviso;
}

QString Pasta_Travas_Atual() {
    const QString pasta = qEnvironmentVariable("FIREBIRD_LOCK");
    return pasta.isEmpty() ? kPastaTravasPadrao : pasta;
}

void Nomes_De_Arquivo_Em_Utf8() {
    const char* codificacao = nl_langinfo(CODESET);
    if (codificacao && (strcasecmp(codificacao, "UTF-8") == 0 || strcasecmp(codificacao, "UTF8") == 0)) return;
    // Only LC_CTYPE changes, leaving number and date formats alone. `setlocale` returns null and
    // changes nothing for a locale the system lacks, so the first one installed is taken; with
    // none of them the locale stays as it was.
    for (const char* local : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
        if (std::setlocale(LC_CTYPE, local)) return;
}

// A Firebird 4 client (Debian 13) reaches Debian's Firebird 3 engine only through its plugins.conf:
// "Plugin = Engine12 { Module = …/firebird/3.0/plugins/libEngine12 }".
bool Motor_Disponivel(const char* motor) {
    // the tests' way to be a client installed without any engine
    if (!qEnvironmentVariableIsEmpty("UNIFICACAO_TESTE_SEM_MOTOR")) return false;
    IConfigManager* configuracao = fb::Mestre()->getConfigManager();
    // First the plugin's own file in the client's folder: "Engine12" is looked for as
    // libEngine12.so.
    const char* plugins = configuracao->getDirectory(IConfigManager::DIR_PLUGINS);
    if (plugins && QFileInfo::exists(QStringLiteral("%1/lib%2.so").arg(QString::fromLocal8Bit(plugins),
                                                                     QLatin1StringView(motor))))
        return true;
    const char* pasta_conf = configuracao->getDirectory(IConfigManager::DIR_CONF);
    if (!pasta_conf) return false;
    QFile conf(QString::fromLocal8Bit(pasta_conf) + QStringLiteral("/plugins.conf"));
    if (!conf.open(QIODevice::ReadOnly)) return false;
    // Anchored at the start of a line, so an entry commented out with # does not count, and the
    // word boundary keeps a longer name from matching. Only the declaration is tested, not whether
    // the module it points to exists.
    const QRegularExpression declarado(QStringLiteral("^\\s*Plugin\\s*=\\s*%1\\b").arg(QLatin1StringView(motor)),
                                       QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    return declarado.match(QString::fromLocal8Bit(conf.readAll())).hasMatch();
}

namespace {
// The newer first.
constexpr const char* kMotores[] = {"Engine13", "Engine12"};
}  // namespace

bool Motor_Embutido_Instalado() {
    for (const char* motor : kMotores)
        if (Motor_Disponivel(motor)) return true;
    return false;
}

// Chosen when the program is built, from the version of the Firebird headers, not from the client
// found at run time.
QString Pacote_Motor_Embutido() {
#if FB_API_VER >= 40
    return QStringLiteral("firebird4.0-server-core");
#else
    return QStringLiteral("firebird3.0-server-core");
#endif
}

// The engines the client can load, the newer first, so that a plain path opens with whichever of
// them reads the file's structure (the other refuses it and the next is tried). None: a plain path
// goes to the local server only, as the client does without an engine.
QByteArray Configuracao_Cliente() {
    // Each engine brings its own comma, so the list is well formed with any number of them: with
    // both it reads "Remote,Engine13,Engine12,Loopback", with none "Remote,Loopback".
    QByteArray provedores;
    for (const char* motor : kMotores)
        if (Motor_Disponivel(motor)) provedores += QByteArray(motor) + ',';
    return "Providers = Remote," + provedores + "Loopback\n";
}

QString Usuario_Do_Sistema() {
    // `getpwuid` gives null for a user id without an account entry, as can happen in a container;
    // the number then stands in for the name in the warnings.
    if (const passwd* p = getpwuid(geteuid())) return QString::fromLocal8Bit(p->pw_name);
    return QString::number(geteuid());
}

}  // namespace unificacao::db
