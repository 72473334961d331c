// The embedded engine as a technician meets it on a fresh machine: a lock folder another user owns
// (a Firebird server installed beside), a path with accents without a UTF-8 locale, a client
// installed without its engine. The program runs as a child, as the technician runs it.

#include "aplicacao_teste.h"
#include "bancos_teste.h"
#include "db/motor_embutido.h"
#include "mensagem_programa.h"
#include "programa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

using namespace unificacao;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Checks how the program chooses its lock folder and reports trouble with the embedded Firebird
// engine. The first test drives the choice through callbacks, without touching the disk; the
// others start the programs as children with a controlled environment and compare exit codes,
// messages and what reached the databases. Usuario_Comum needs root, because its child gets a
// private mount namespace and then drops to another user. The fixtures close their connections
// before a child opens the same files, except where a test keeps one open to provoke a refusal.
const auto* const aplicacao = teste::Registra_Aplicacao_Teste();

// Serves as both user id and group id of the child. The expected messages call this user nobody,
// so the machine must map the number to that name.
constexpr uid_t kNinguem = 65534;
// The sample holds two products made to fail: a whole run over it ends "concluded with failures".
constexpr int kAmostraComFalhas = 3;

// Leaves out the progress lines, so value(0) is the first line of the final message, or an empty
// string if there is none.
QStringList Mensagem(const teste::Resultado& r) { return teste::Mensagem_Apos_Progresso(r.erros); }

TEST(Pasta_Travas, a_pasta_do_motor_so_da_lugar_a_uma_propria_quando_este_usuario_nao_a_grava) {
    const QString padrao = QStringLiteral("/tmp/firebird");
    const QStringList proprias = {QStringLiteral("/run/user/1000/unificacao/firebird"),
                                  QStringLiteral("/home/ana/.cache/unificacao/firebird")};
    // utilizaveis lists the folders for which the fake probe answers yes. An empty escolhida means
    // that the program names no folder, either because nothing has to change or because nothing
    // else can be used; avisa tells the two apart.
    struct Caso {
        const char* descricao;
        QString variavel;
        std::set<QString> utilizaveis;
        bool exclusivo;
        QString escolhida;
        bool avisa;
    };
    const Caso casos[] = {
        {"FIREBIRD_LOCK definida", "/srv/travas", {}, true, {}, false},
        {"pasta do motor gravável (ou a ser criada por ele)", {}, {padrao, proprias[0]}, true, {}, false},
        {"pasta do motor de outro usuário", {}, {proprias[0], proprias[1]}, true, proprias[0], true},
        {"sem XDG_RUNTIME_DIR utilizável", {}, {proprias[1]}, true, proprias[1], true},
        {"nenhuma pasta utilizável", {}, {}, true, {}, true},
        // files shared among processes through the lock folder: another folder would open them twice
        {"motor que compartilha arquivos", {}, {proprias[0], proprias[1]}, false, {}, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        std::vector<std::pair<QString, bool>> consultas;
        const db::Pasta_Travas escolha = db::Escolhe_Pasta_Travas(
            {.variavel = c.variavel,
             .padrao = padrao,
             .proprias = proprias,
             .utilizavel = [&](const QString& pasta, bool criar) {
                 // Records each question with its create flag for the checks below. With another
                 // user's engine folder, for example, padrao gets a no and both own folders would
                 // get a yes, so the first of the list must win.
                 consultas.emplace_back(pasta, criar);
                 return c.utilizaveis.contains(pasta);
             },
             .exclusivo = [&] { return c.exclusivo; },
             .usuario = QStringLiteral("ana")});
        EXPECT_EQ(escolha.pasta, c.escolhida);
        EXPECT_EQ(!escolha.aviso.isEmpty(), c.avisa) << escolha.aviso.toStdString();
        // The quiet cases stop here: with FIREBIRD_LOCK defined there may have been no probe at
        // all, and the checks on consultas would not apply.
        if (!c.avisa) continue;
        EXPECT_THAT(escolha.aviso.toStdString(), StartsWith("A pasta de travas do Firebird /tmp/firebird não pode ser "
                                                            "gravada pelo usuário ana"));
        EXPECT_THAT(escolha.aviso.toStdString(), HasSubstr("FIREBIRD_LOCK"));
        if (!c.escolhida.isEmpty()) {
            EXPECT_THAT(escolha.aviso.toStdString(), HasSubstr(c.escolhida.toStdString()));
        }
        // the engine's own folder is never made by the program, whose own folders are
        ASSERT_FALSE(consultas.empty());
        EXPECT_EQ(consultas.front(), std::pair(padrao, false));
        for (size_t i = 1; i < consultas.size(); ++i) EXPECT_TRUE(consultas[i].second);
    }
}

// The program run by a user without privileges, in a mount namespace of its own where
// /tmp/firebird is as the server package leaves it: another user's folder, mode 0770.
class Usuario_Comum : public teste::BancosTeste {
protected:
    void SetUp() override {
        // Mounting and changing user both need root; the check comes before any database is
        // created.
        if (geteuid() != 0) GTEST_SKIP() << "só root roda o programa como outro usuário";
        // The child mounts a tmpfs over this folder, and a mount needs an existing directory.
        if (!QFileInfo(db::kPastaTravasPadrao).isDir())
            GTEST_SKIP() << "sem /tmp/firebird (o pacote do servidor Firebird o cria)";
        BancosTeste::SetUp();
        executa(*origem_,
                "INSERT INTO SCA_EMPRESA (EMP_CODIGO, EMP_NOME) VALUES (1, 'LOJA CENTRO');"
                "INSERT INTO SCA_FUNCIONARIO (FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_SENHA, FUN_VENDEDOR, "
                "FUN_OPERADOR_ECF) VALUES (1, 'JOÃO', 'JOÃO', 'X', 'S', 'N')");
        origem_->fecha();
        destino_->fecha();
        // Qt keeps these permissions as hexadecimal digits for owner, user, group and others, so
        // 0x7755 is mode 0755. A QTemporaryDir is private to its owner, and the other user could
        // not even pass through it to the files.
        const auto todos = QFile::Permissions(0x7755);
        QFile::setPermissions(pasta_->path(), todos);
        // The other user writes to the databases too, so they get 0x6666, which is mode 0666.
        for (const QString& banco : {caminho_origem_, caminho_destino_})
            QFile::setPermissions(banco, QFile::Permissions(0x6666));
        // root's build may lie where no other user reaches: that user runs a copy
        ASSERT_TRUE(QFile::copy(QStringLiteral(UNIFICACAO_CLI), programa_));
        QFile::setPermissions(copia_.path(), todos);
        QFile::setPermissions(casa_.path(), todos);
        // The program has to create its lock folder below casa_, so the other user must own it.
        ASSERT_EQ(chown(QFile::encodeName(casa_.path()).constData(), kNinguem, kNinguem), 0);
    }

    // ambiente adds variables to the child's environment and sem names those it must not inherit.
    // FIREBIRD_LOCK is always among the latter, since it would settle the folder before any probe.
    teste::Resultado executa_como_outro_usuario(const QProcessEnvironment& ambiente, const QStringList& sem) {
        return teste::Executa_Programa_Em(
            programa_, {"--origem", caminho_origem_, "--destino", caminho_destino_, "--estab-destino", "2"}, ambiente,
            [] {
                // The order matters: a namespace of its own, then every mount in it made private,
                // then the tmpfs. Without the middle step the mount could propagate to the host
                // and cover the real /tmp/firebird. Exit code 97 tells the tests to skip.
                if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                    mount("tmpfs", "/tmp/firebird", "tmpfs", 0, "mode=0770,uid=0,gid=0") != 0)
                    _exit(97);
                // Groups can be changed only while still root, so setuid comes last. The mounted
                // folder gives group 0 full access: a child that kept root's groups could write to
                // it and the case would vanish. Exit code 98 is not turned into a skip, so it
                // fails the test.
                if (setgroups(0, nullptr) != 0 || setgid(kNinguem) != 0 || setuid(kNinguem) != 0) _exit(98);
            },
            QStringList{"FIREBIRD_LOCK"} + sem);
    }

    // Must stay declared before programa_, whose initializer uses it: members are initialized in
    // declaration order.
    QTemporaryDir copia_;
    const QString programa_ = copia_.filePath(QStringLiteral("unificacao-cli"));
    QTemporaryDir casa_;  // the other user's own folders
};

TEST_F(Usuario_Comum, pasta_de_travas_de_outro_usuario_da_lugar_a_uma_pasta_propria) {
    QProcessEnvironment ambiente;
    ambiente.insert("XDG_RUNTIME_DIR", casa_.path());
    const teste::Resultado r = executa_como_outro_usuario(ambiente, {});
    if (r.codigo == 97) GTEST_SKIP() << "sem espaço de montagem próprio para o filho";
    const QString propria = casa_.filePath("unificacao/firebird");
    EXPECT_EQ(r.codigo, 0) << r.erros.toStdString();
    // The warning is the very first line, ahead of the progress, so it is read from the raw text
    // and not through Mensagem.
    EXPECT_EQ(r.erros.section(u'\n', 0, 0),
              "A pasta de travas do Firebird /tmp/firebird não pode ser gravada pelo usuário nobody; o motor embutido "
              "guarda suas travas em " + propria + " (defina FIREBIRD_LOCK para escolher outra pasta).");
    EXPECT_FALSE(QDir(propria).isEmpty()) << "o motor não guardou suas travas em " << propria.toStdString();
    destino_->abre();
    // The source has only establishment 1; the employee found under 2 shows that the run did its
    // work with the locks kept elsewhere.
    EXPECT_EQ(texto(*destino_, "SELECT FUN_NOME FROM SCA_FUNCIONARIO WHERE FUN_CODIGO_EMPRESA = 2"), "JOÃO");
}

TEST_F(Usuario_Comum, sem_pasta_de_travas_utilizavel_a_mensagem_diz_para_definir_firebird_lock) {
    QProcessEnvironment ambiente;
    // With both XDG variables removed, the only own folder left is the one under HOME, which this
    // user cannot create.
    ambiente.insert("HOME", "/nonexistent");
    const teste::Resultado r = executa_como_outro_usuario(ambiente, {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME"});
    if (r.codigo == 97) GTEST_SKIP() << "sem espaço de montagem próprio para o filho";
    EXPECT_EQ(r.codigo, 1);
    EXPECT_THAT(r.erros.section(u'\n', 0, 0).toStdString(),
                HasSubstr("nem uma pasta própria deste programa (/nonexistent/.cache/unificacao/firebird): defina "
                          "FIREBIRD_LOCK com uma pasta gravável"));
    // The same run speaks twice: the warning on its first line, checked above, and this error
    // after the progress, once opening the source has failed.
    EXPECT_EQ(Mensagem(r).value(0),
              "A pasta de travas do Firebird /tmp/firebird não pode ser gravada pelo usuário nobody, que executa este "
              "programa; nenhum dos bancos foi aberto. Defina FIREBIRD_LOCK com uma pasta gravável ou corrija a "
              "permissão da pasta (banco de origem: " + caminho_origem_ + ")");
}

class Motor_Embutido : public teste::BancosTeste {};

// Whether process `pid` holds the operating system's exclusive lock (flock) on `arquivo`.
bool Trava_Exclusiva(const QString& arquivo, pid_t pid) {
    struct stat info {};
    // A file that cannot be examined counts as not locked, and so does an unreadable /proc/locks.
    if (stat(QFile::encodeName(arquivo).constData(), &info) != 0) return false;
    QFile travas(QStringLiteral("/proc/locks"));
    if (!travas.open(QIODevice::ReadOnly)) return false;
    // "1: FLOCK  ADVISORY  WRITE 4741 fe:00:10952872 0 EOF"
    for (const QByteArray& linha : travas.readAll().split('\n')) {
        // simplified() collapses the column padding, so the fields have fixed places: in the
        // example above campos[4] is 4741 and campos[5] ends in ":10952872". The colon in the
        // comparison keeps a shorter inode number from matching the tail of a longer one. A
        // waiting request has "->" in campos[1] and is passed over.
        const QList<QByteArray> campos = linha.simplified().split(' ');
        if (campos.size() >= 6 && campos[1] == "FLOCK" && campos[3] == "WRITE" && campos[4].toLong() == pid &&
            campos[5].endsWith(':' + QByteArray::number(static_cast<qulonglong>(info.st_ino))))
            return true;
    }
    return false;
}

TEST_F(Motor_Embutido, arquivo_aberto_por_um_programa_com_outra_pasta_de_travas_e_recusado) {
    // this process keeps the destination open, its lock files in the tests' folder
    origem_->fecha();
    // Confirms the precondition: without this lock the refusal below would prove nothing.
    ASSERT_TRUE(Trava_Exclusiva(caminho_destino_, getpid()));
    QTemporaryDir outra_pasta;
    QProcessEnvironment ambiente;
    // With a separate lock folder the two engines share no lock files, so only the lock on the
    // database itself can reveal the other program.
    ambiente.insert("FIREBIRD_LOCK", outra_pasta.path());
    const teste::Resultado r = teste::Executa_Programa(
        {"--origem", caminho_origem_, "--destino", caminho_destino_, "--estab-destino", "2"}, ambiente);
    EXPECT_EQ(r.codigo, 1);
    EXPECT_EQ(Mensagem(r).value(0), "Banco de destino em uso por outro programa: " + caminho_destino_);
    EXPECT_EQ(numero(*destino_, "SELECT COUNT(*) FROM SCA_EMPRESA"), 0);
}

TEST_F(Motor_Embutido, sem_motor_embutido_diz_qual_pacote_instalar_e_um_servidor_segue_como_servidor) {
    origem_->fecha();
    destino_->fecha();
    struct Caso {
        QString origem;
        QString primeira_linha;
    };
    // Host, port and path. The destination is a local file in both cases, yet here the message is
    // about the unreachable server: the missing engine must not be blamed for a source that does
    // not use it.
    const QString servidor = QStringLiteral("localhost/1:/dados/loja.fdb");
    const Caso casos[] = {
        {caminho_origem_, "O motor embutido do Firebird não está instalado (pacote " + db::Pacote_Motor_Embutido() +
                              "); para um banco num servidor use servidor:/caminho (banco de origem: " +
                              caminho_origem_ + ")"},
        {servidor, "Servidor do banco de origem inacessível: localhost, porta 1 (" + servidor + ")"},
    };
    QProcessEnvironment ambiente;
    // Makes the child act as if the engine were not installed, whatever the machine has.
    ambiente.insert("UNIFICACAO_TESTE_SEM_MOTOR", "1");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.origem.toStdString());
        const teste::Resultado r = teste::Executa_Programa(
            {"--origem", c.origem, "--destino", caminho_destino_, "--estab-destino", "2"}, ambiente);
        EXPECT_EQ(r.codigo, 1);
        EXPECT_EQ(Mensagem(r).value(0), c.primeira_linha);
    }
}

TEST(Caminho_Com_Acentos, cria_abre_e_unifica_a_amostra_sem_locale_utf8) {
    const QString sementes = QStringLiteral(UNIFICACAO_AMOSTRA_DIR);
    struct Caso {
        const char* descricao;
        QProcessEnvironment ambiente;
    };
    QProcessEnvironment em_c;
    em_c.insert("LC_ALL", "C");
    const Caso casos[] = {{"LANG e LC_ALL ausentes", {}}, {"LC_ALL=C", em_c}};
    // LC_ALL is also set by em_c, so the second case depends on these removals being applied
    // before the additions.
    const QStringList sem = {"LANG", "LC_ALL", "LC_CTYPE", "LANGUAGE"};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        QTemporaryDir pasta;
        const QDir area(pasta.filePath(QStringLiteral("Área de Trabalho")));
        ASSERT_TRUE(QDir().mkpath(area.path()));
        const QString origem = area.filePath("origem.fdb"), destino = area.filePath("destino.fdb");
        // The databases are created by the sample program under the same environment, so creating
        // a file on the accented path is tested as well as opening it.
        for (const auto& [banco, semente] : {std::pair{origem, "/origem.sql"}, std::pair{destino, "/destino.sql"}}) {
            const teste::Resultado criada =
                teste::Executa_Programa_Em(QStringLiteral(UNIFICACAO_AMOSTRA), {banco, sementes + semente},
                                           c.ambiente, {}, sem);
            ASSERT_EQ(criada.codigo, 0) << criada.erros.toStdString();
        }
        const teste::Resultado r = teste::Executa_Programa_Em(
            QStringLiteral(UNIFICACAO_CLI),
            {"--origem", origem, "--destino", destino, "--estab-destino", "2", "--duplicados-arquivo",
             pasta.filePath("Duplicados.txt")},
            c.ambiente, {}, sem);
        EXPECT_EQ(r.codigo, kAmostraComFalhas) << r.erros.toStdString();
        db::Conexao conexao(QStringLiteral("DESTINO"));
        conexao.define_caminho(destino);
        conexao.abre();
        // Starts at zero, so the check below also fails if the query delivers no row.
        qint64 estabelecimentos = 0;
        conexao.executa(QStringLiteral("SELECT COUNT(*) FROM SCA_EMPRESA WHERE EMP_CODIGO = 2"), {},
                        [&](std::vector<db::Valor>& linha) { estabelecimentos = linha[0].inteiro64(); });
        EXPECT_EQ(estabelecimentos, 1);
        conexao.fecha();
    }
}

}  // namespace
