// Connection failures as the operator reads them: one Portuguese line naming the database and
// what stands in the way, then the engine's own message. Told apart by the codes of the
// engine's status vector; the embedded engine's own failures are provoked for real.

#include "bancos_teste.h"
#include "run/falha_conexao.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <gmock/gmock.h>

#include "aplicacao_teste.h"
#include <grp.h>
#include <unistd.h>

using namespace unificacao;
using db::Falha_Conexao;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Checks how a failed connection turns into a message, at two levels. The first tests hand made-up
// errors and paths straight to the classifier, the path parser and the message builder. The later
// ones run the real unificacao-cli as a child process against files or addresses that cannot be
// opened, and compare its exit code and standard error. There, Executa_Programa produces a
// Resultado and Mensagem cuts it down to the lines after the progress marker. The fixture keeps
// both databases open in this process, so a test must close whichever ones the child has to get
// past before starting it.
const auto* const aplicacao = teste::Registra_Aplicacao_Teste();

// The status codes (the client library's constants) the classification reads.
constexpr std::intptr_t kIoError = 335544344;      // isc_io_error
constexpr std::intptr_t kIoOpenErr = 335544734;    // isc_io_open_err
constexpr std::intptr_t kNetworkError = 335544721; // isc_network_error
constexpr std::intptr_t kNetConnectErr = 335544722;
constexpr std::intptr_t kLogin = 335544472;        // isc_login
constexpr std::intptr_t kAlreadyOpened = 335545107;  // isc_already_opened
constexpr std::intptr_t kNoPriv = 335544352;       // isc_no_priv
constexpr std::intptr_t kBadDbFormat = 335544323;  // isc_bad_db_format
constexpr std::intptr_t kWrongOds = 335544379;     // isc_wrong_ods

TEST(Falha_Conexao, classificada_pelos_codigos_do_banco_e_pelo_erro_do_sistema) {
    struct Caso {
        std::vector<std::intptr_t> codigos;
        // Zero means that no system code came with the error. A row sets at most one of the two,
        // since errno values and Windows error numbers overlap without meaning the same thing.
        int erro_unix, erro_windows;
        Falha_Conexao esperada;
    };
    // The engine's codes alone do not settle an open failure. The pair kIoError, kIoOpenErr gives
    // Arquivo_Nao_Encontrado with ENOENT, Sem_Permissao with EACCES and Outra with EIO, while no
    // system code at all gives Arquivo_Nao_Aberto. An unrecognised reason and an absent one are
    // therefore different results.
    const std::vector<Caso> casos = {
        {{kIoError, kIoOpenErr}, ENOENT, 0, Falha_Conexao::Arquivo_Nao_Encontrado},
        {{kIoError, kIoOpenErr}, ENOTDIR, 0, Falha_Conexao::Arquivo_Nao_Encontrado},
        {{kIoError, kIoOpenErr}, 0, 2, Falha_Conexao::Arquivo_Nao_Encontrado},  // a Windows server
        {{kIoError, kIoOpenErr}, 0, 3, Falha_Conexao::Arquivo_Nao_Encontrado},
        {{kIoError, kIoOpenErr}, EACCES, 0, Falha_Conexao::Sem_Permissao},
        {{kIoError, kIoOpenErr}, EROFS, 0, Falha_Conexao::Sem_Permissao},
        {{kIoError, kIoOpenErr}, 0, 5, Falha_Conexao::Sem_Permissao},
        {{kNoPriv}, 0, 0, Falha_Conexao::Sem_Permissao},
        {{kIoError, kAlreadyOpened}, 0, 0, Falha_Conexao::Arquivo_Em_Uso},
        {{kIoError, kIoOpenErr}, 0, 32, Falha_Conexao::Arquivo_Em_Uso},  // sharing violation
        {{kNetworkError, kNetConnectErr}, 0, 0, Falha_Conexao::Servidor_Inacessivel},
        {{kLogin}, 0, 0, Falha_Conexao::Login_Recusado},
        {{kBadDbFormat}, 0, 0, Falha_Conexao::Outra},
        {{kWrongOds}, 0, 0, Falha_Conexao::Outra_Versao},
        {{kIoError, kIoOpenErr}, EIO, 0, Falha_Conexao::Outra},
        // through a server the system's reason arrives as text only
        {{kIoError, kIoOpenErr}, 0, 0, Falha_Conexao::Arquivo_Nao_Aberto},
        {{}, 0, 0, Falha_Conexao::Outra},
    };
    for (size_t i = 0; i < casos.size(); ++i) {
        // Rows carry no name, so a failure is reported with the row's index in the table.
        SCOPED_TRACE(i);
        const Caso& c = casos[i];
        EXPECT_EQ(db::Classifica_Falha_Conexao(db::Erro_Banco("mensagem", c.codigos, c.erro_unix, c.erro_windows)),
                  c.esperada);
    }
}

TEST(Falha_Conexao, servidor_e_porta_lidos_do_caminho_na_notacao_do_cliente) {
    struct Caso {
        const char* caminho;
        // Empty for a path that names no server. The port is kept as text because the notation
        // also admits a service name, such as gds_db.
        std::optional<std::pair<const char*, const char*>> servidor;
    };
    // The port follows a slash in the host/port:path form and a colon in the URL form; 3050 stands
    // in when it is left out. Brackets around an IPv6 address are stripped, so [fe80::1]/3054
    // gives fe80::1 and 3054, and the scheme is accepted in capitals too. A colon alone does not
    // make a path remote: ./pasta:1/loja.fdb and :loja.fdb have no server.
    const std::vector<Caso> casos = {
        {"servidor:/dados/loja.fdb", {{"servidor", "3050"}}},
        {"servidor/3051:/dados/loja.fdb", {{"servidor", "3051"}}},
        {"10.0.0.5/gds_db:C:\\dados\\loja.fdb", {{"10.0.0.5", "gds_db"}}},
        {"inet://servidor:3052/dados/loja.fdb", {{"servidor", "3052"}}},
        {"inet://servidor/dados/loja.fdb", {{"servidor", "3050"}}},
        {"INET4://10.0.0.5//dados/loja.fdb", {{"10.0.0.5", "3050"}}},
        {"inet6://[::1]:3053/dados/loja.fdb", {{"::1", "3053"}}},
        {"[fe80::1]/3054:/dados/loja.fdb", {{"fe80::1", "3054"}}},
        {"[fe80::1]:/dados/loja.fdb", {{"fe80::1", "3050"}}},
        // on this system the client library reads a drive letter as a host name
        {"C:\\UNIFICACAO\\ORIGEM.FDB", {{"C", "3050"}}},
        {"/dados/loja.fdb", std::nullopt},
        {"loja.fdb", std::nullopt},
        {"./pasta:1/loja.fdb", std::nullopt},
        {":loja.fdb", std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caminho);
        const auto servidor = Servidor_Do_Caminho(QString::fromUtf8(c.caminho));
        // Must be an ASSERT: with only one side filled, the comparisons below would dereference an
        // empty optional. It ends the whole test, so the paths after a mismatch are not tried.
        ASSERT_EQ(servidor.has_value(), c.servidor.has_value());
        if (!servidor) continue;
        EXPECT_EQ(servidor->host, c.servidor->first);
        EXPECT_EQ(servidor->porta, c.servidor->second);
    }
}

TEST(Falha_Conexao, login_recusado_diz_se_a_variavel_da_senha_falta) {
    // The same error serves both halves of the test. Its text and code do not change, so the two
    // messages can differ only through the environment and the arguments.
    const db::Erro_Banco recusado(
        "Your user name and password are not defined. Ask your database administrator to set up a Firebird login.",
        {kLogin});
    // Mensagem_Falha_Conexao runs inside this process, so the variables are set here and not in a
    // child. Fixing ISC_USER makes the name in the expected text independent of who runs the
    // tests.
    qputenv("ISC_USER", "OPERADOR");
    qunsetenv("ISC_PASSWORD");
    EXPECT_EQ(Mensagem_Falha_Conexao("origem", "srv:/dados/o.fdb", recusado),
              "Acesso ao banco de origem recusado: a variável de ambiente ISC_PASSWORD não está definida (usuário "
              "OPERADOR): srv:/dados/o.fdb\n" +
                  recusado.mensagem());
    // No connection is attempted, so the value does not matter, only that the variable is now
    // defined.
    qputenv("ISC_PASSWORD", "x");
    EXPECT_EQ(Mensagem_Falha_Conexao("destino", "srv:/dados/d.fdb", recusado),
              "Acesso ao banco de destino recusado: usuário OPERADOR desconhecido ou senha de ISC_PASSWORD "
              "incorreta: srv:/dados/d.fdb\n" +
                  recusado.mensagem());
    // Children started by later tests inherit this process's environment, so the made-up user must
    // not stay in it. The checks above are EXPECTs, so this cleanup is reached even when they
    // fail.
    qunsetenv("ISC_PASSWORD");
    qunsetenv("ISC_USER");
}

// ---------------------------------------------------------------------------------------------
// The embedded engine's own failures, through unificacao-cli.

struct Resultado {
    int codigo = -1;
    QString erros;
};

// Runs unificacao-cli; with `usuario_comum`, as a user without privileges when the test runs
// as root (root reads any file), so that a file's permissions count.
Resultado Executa_Programa(const QStringList& argumentos, const QString& pasta_travas = {},
                           bool usuario_comum = false) {
    QProcess processo;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // Points the engine's lock files at a folder the child can write to, needed when it runs as
    // another user.
    if (!pasta_travas.isEmpty()) ambiente.insert("FIREBIRD_LOCK", pasta_travas);
    // A password exported in the shell that runs the tests would otherwise reach the child.
    ambiente.remove("ISC_PASSWORD");
    processo.setProcessEnvironment(ambiente);
    QString programa = QStringLiteral(UNIFICACAO_CLI);
    // Lives until the function returns, because its destructor deletes the folder and the program
    // copied into it; the wait below comes first.
    QTemporaryDir copia;
    if (usuario_comum && geteuid() == 0) {
        // root's build may lie where no other user reaches (/root is private): that user runs a copy
        programa = copia.filePath(QStringLiteral("unificacao-cli"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(UNIFICACAO_CLI), programa));
        // A temporary folder is created for its owner alone. Execute permission for group and
        // others lets the other user reach the program by its full path without being able to list
        // the folder.
        QFile::setPermissions(copia.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ExeGroup | QFile::ExeOther);
        // Runs in the child between fork and exec, so it makes only plain system calls. The order
        // matters: once setuid has given up root, the process may no longer change its groups.
        // _exit skips the exit handlers inherited from the test process, and 99 cannot be mistaken
        // for the code 1 that the tests expect.
        processo.setChildProcessModifier([] {
            constexpr gid_t kNinguem = 65534;
            if (setgroups(0, nullptr) != 0 || setgid(kNinguem) != 0 || setuid(kNinguem) != 0) _exit(99);
        });
    }
    processo.start(programa, argumentos);
    // False when the program could not be started as well as when two minutes run out; errorString
    // tells which.
    EXPECT_TRUE(processo.waitForFinished(120000)) << processo.errorString().toStdString();
    return {processo.exitCode(), QString::fromUtf8(processo.readAllStandardError())};
}

// The lines after the progress: what the error box would show.
QStringList Mensagem(const Resultado& r) {
    const QString fim = QStringLiteral("Fim do Processamento...\n");
    const qsizetype i = r.erros.indexOf(fim);
    EXPECT_GE(i, 0) << r.erros.toStdString();
    // Trimming drops the final newline, which would otherwise add an empty last item: a tail of
    // "A\nB\n" becomes A and B. An empty tail still gives a list of one empty string, which is why
    // callers ask for at least two lines before indexing.
    return r.erros.mid(i + fim.size()).trimmed().split(u'\n');
}

class Falha_Embutido : public teste::BancosTeste {};

TEST_F(Falha_Embutido, arquivo_nao_encontrado) {
    const QString ausente = pasta_->filePath("nao_existe.fdb");
    // Both are closed so that the missing origin is the only obstacle; a destination still open
    // here would itself be refused as in use.
    origem_->fecha();
    destino_->fecha();
    const Resultado r = Executa_Programa({"--origem", ausente, "--destino", caminho_destino_, "--estab-destino", "1"});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_EQ(Mensagem(r), QStringList({"Banco de origem não encontrado: " + ausente,
                                        "I/O error during \"open\" operation for file \"" + ausente + "\"",
                                        "-Error while trying to open file",
                                        "-No such file or directory."}));
}

TEST_F(Falha_Embutido, arquivo_em_uso_por_outro_programa) {
    // this process keeps the destination open: the embedded engine gives a file to one process
    origem_->fecha();
    const Resultado r = Executa_Programa({"--origem", caminho_origem_, "--destino", caminho_destino_, "--estab-destino", "1"});
    EXPECT_EQ(r.codigo, 1);
    const QStringList mensagem = Mensagem(r);
    ASSERT_GE(mensagem.size(), 2);
    EXPECT_EQ(mensagem[0], "Banco de destino em uso por outro programa: " + caminho_destino_);
    // The operation is "lock" here and "open" for a missing file: the file was found, and what
    // failed was taking it exclusively.
    EXPECT_EQ(mensagem[1], "I/O error during \"lock\" operation for file \"" + caminho_destino_ + "\"");
}

TEST_F(Falha_Embutido, sem_permissao_de_leitura_e_gravacao) {
    origem_->fecha();
    destino_->fecha();
    // the other user must reach the folder and keep its own lock files
    QFile::setPermissions(pasta_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                              QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    const QString travas = pasta_->filePath("travas");
    ASSERT_TRUE(QDir().mkpath(travas));
    // Qt keeps one hexadecimal digit each for owner, current user, group and others, so 0x7777
    // grants everything to everyone, like mode 0777.
    QFile::setPermissions(travas, QFile::Permissions(0x7777));
    const bool raiz = geteuid() == 0;
    // As root, the child switches to user 65534, expected to appear as nobody. Otherwise it keeps
    // the current user, whose name is taken from USER; that may be unset, and then the name is not
    // checked below.
    const QString usuario = raiz ? "nobody" : QString::fromLocal8Bit(qgetenv("USER"));

    struct Caso {
        const char* descricao;
        QFile::Permissions permissoes;
        const char* mensagem_do_banco;  // its first line
    };
    // For the first row, the child must be unable to read the file. Under root the file belongs to
    // root, so owner-only permissions already shut the other user out; without root the child is
    // the owner, so even the owner's bits have to go. The second row lets everyone read and nobody
    // write. Both must give the same first line, though the engine words them differently.
    const Caso casos[] = {
        {"sem leitura", raiz ? QFile::ReadOwner | QFile::WriteOwner : QFile::Permissions(),
         "I/O error during \"open\" operation for file"},
        {"só leitura", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther, "no permission for read-write access"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        ASSERT_TRUE(QFile::setPermissions(caminho_origem_, c.permissoes));
        const Resultado r = Executa_Programa({"--origem", caminho_origem_, "--destino", caminho_destino_, "--estab-destino", "1"}, travas, true);
        EXPECT_EQ(r.codigo, 1);
        const QStringList mensagem = Mensagem(r);
        ASSERT_GE(mensagem.size(), 2);
        EXPECT_THAT(mensagem[0].toStdString(),
                    StartsWith("Sem permissão de leitura e gravação no banco de origem para o usuário "));
        EXPECT_TRUE(mensagem[0].endsWith(", que executa este programa: " + caminho_origem_)) << mensagem[0].toStdString();
        if (!usuario.isEmpty()) {
            EXPECT_THAT(mensagem[0].toStdString(), HasSubstr(("usuário " + usuario + ",").toStdString()));
        }
        EXPECT_THAT(mensagem[1].toStdString(), StartsWith(c.mensagem_do_banco));
    }
    // The last row leaves the file read-only, so its owner gets write access back before the
    // fixture is torn down.
    QFile::setPermissions(caminho_origem_, QFile::ReadOwner | QFile::WriteOwner);
}

// A Firebird 2.x file: a fresh database whose header page says on-disk structure 11.2.
TEST_F(Falha_Embutido, arquivo_de_outra_versao_do_firebird_diz_o_que_fazer) {
    // Closed before the copy, so that the file is copied at rest and the child can open the
    // destination.
    origem_->fecha();
    destino_->fecha();
    const QString antigo = pasta_->filePath("firebird2.fdb");
    ASSERT_TRUE(QFile::copy(caminho_origem_, antigo));
    int estrutura_do_motor = 0;  // what this engine writes: 12 for Firebird 3, 13 for Firebird 4
    {
        // the header page: the structure's major version (with the Firebird flag, 0x8000) at
        // byte 18, its minor version at byte 64, both little-endian
        QFile arquivo(antigo);
        // The enclosing block ends before the program starts: closing the file there flushes the
        // buffered writes, so the child sees the altered header.
        ASSERT_TRUE(arquivo.open(QIODevice::ReadWrite));
        ASSERT_TRUE(arquivo.seek(18));
        const QByteArray maior = arquivo.read(2);
        ASSERT_EQ(maior.size(), 2);
        // Finding the flag in the high byte confirms that this offset holds the structure version
        // before anything is overwritten.
        ASSERT_EQ(static_cast<unsigned char>(maior[1]), 0x80);
        // The low byte is the number itself: bytes 0c 80 read as 0x800c, which is structure 12.
        estrutura_do_motor = static_cast<unsigned char>(maior[0]);
        // Reading moved the position to 20, so it has to go back before the field is written.
        ASSERT_TRUE(arquivo.seek(18));
        // Bytes 0b 80 are 0x800b, major version 11 with the flag kept; with minor version 2
        // written below, the message must say 11.2.
        ASSERT_EQ(arquivo.write(QByteArray::fromHex("0b80")), 2);
        ASSERT_TRUE(arquivo.seek(64));
        ASSERT_EQ(arquivo.write(QByteArray::fromHex("0200")), 2);
    }
    const Resultado r = Executa_Programa({"--origem", antigo, "--destino", caminho_destino_, "--estab-destino", "1"});
    EXPECT_EQ(r.codigo, 1);
    const QStringList mensagem = Mensagem(r);
    ASSERT_GE(mensagem.size(), 2);
    // The supported structure comes from the fresh file's own header, so the expectation holds for
    // whichever engine version runs the test.
    EXPECT_EQ(mensagem[0], "O arquivo " + antigo + " é de um Firebird de outra versão (estrutura 11.2; este programa "
                           "abre " + QString::number(estrutura_do_motor) + "): abra-o pelo servidor da sua versão "
                           "(servidor:/caminho) ou converta-o com gbak (cópia na versão de origem, restauração nesta)");
    EXPECT_THAT(mensagem[1].toStdString(), HasSubstr("unsupported on-disk structure"));
}

TEST_F(Falha_Embutido, servidor_inacessivel_nomeia_o_servidor_e_a_porta) {
    // nothing listens on port 1: the connection is refused at once
    for (const QString& caminho : {QStringLiteral("localhost/1:/dados/loja.fdb"),
                                   QStringLiteral("inet://127.0.0.1:1/dados/loja.fdb")}) {
        SCOPED_TRACE(caminho.toStdString());
        const QString servidor = caminho.startsWith("inet") ? "127.0.0.1" : "localhost";
        // The fixture's databases stay open here. The expected message is about the origin, so the
        // run must end there, before the destination held by this process can be reported as in
        // use.
        const Resultado r = Executa_Programa({"--origem", caminho, "--destino", caminho_destino_, "--estab-destino", "1"});
        EXPECT_EQ(r.codigo, 1);
        const QStringList mensagem = Mensagem(r);
        ASSERT_GE(mensagem.size(), 2);
        // Both notations must give the same sentence, with host and port taken out of the path and
        // the path itself repeated as typed.
        EXPECT_EQ(mensagem[0], "Servidor do banco de origem inacessível: " + servidor + ", porta 1 (" + caminho + ")");
        EXPECT_EQ(mensagem[1], "Unable to complete network request to host \"" + servidor + "\".");
    }
}

}  // namespace
