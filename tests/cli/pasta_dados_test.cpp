// Where the reports go when the program's own folder cannot be written: the choice of the folder,
// and unificacao-cli run from a copy in a read-only folder, as an installed program in /usr/bin.

#include "amostra_teste.h"
#include "aplicacao_teste.h"
#include "base/pasta_dados.h"
#include "programa.h"
#include "registro_teste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <linux/capability.h>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace unificacao;
using namespace unificacao::teste;
using ::testing::Contains;

namespace {

const auto* const aplicacao = Registra_Aplicacao_Teste();

// The user's data folder (XDG_DATA_HOME) in a temporary folder of the test's own.
class Dados_Do_Usuario {
public:
    Dados_Do_Usuario() : antes_(qgetenv("XDG_DATA_HOME")), havia_(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
        qputenv("XDG_DATA_HOME", pasta.path().toUtf8());
    }
    ~Dados_Do_Usuario() {
        if (havia_)
            qputenv("XDG_DATA_HOME", antes_);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    QTemporaryDir pasta;

private:
    QByteArray antes_;
    bool havia_;
};

// Permission bits hold back every user but root, who writes anywhere through CAP_DAC_OVERRIDE:
// a child without it in its bounding set runs as root held by the bits like anyone else. The
// embedded engine hands its lock files to the firebird group, which the child then joins to
// reach them, as a user of the machine would.
std::function<void()> Sem_Escrita_Privilegiada() {
    if (geteuid() != 0) return {};
    const group* firebird = getgrnam("firebird");
    const gid_t grupo = firebird ? firebird->gr_gid : getgid();
    return [grupo] {
        setgroups(1, &grupo);
        prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
    };
}

TEST(Pasta_Dados, a_do_programa_quando_se_pode_gravar_nela_senao_a_de_dados_do_usuario_criada_na_hora) {
    const Dados_Do_Usuario dados;
    const QString pasta_dados = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    ASSERT_TRUE(pasta_dados.startsWith(dados.pasta.path() + "/")) << pasta_dados.toStdString();
    QTemporaryDir gravavel, somente_leitura;
    struct Caso {
        const char* descricao;
        QString pasta_programa;
        bool alternativa;
    };
    std::vector<Caso> casos = {
        {"pasta gravável", gravavel.path(), false},
        // a file system that takes no new file, from root either
        {"/proc", "/proc", true},
        {"pasta que não existe", gravavel.filePath("nao-existe"), true},
    };
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(QFile::encodeName(somente_leitura.path()).constData(), 0555), 0);
        casos.push_back({"pasta sem permissão de escrita", somente_leitura.path(), true});
    }
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.descricao);
        const Pasta_Dados escolha = Escolhe_Pasta_Dados(caso.pasta_programa);
        EXPECT_EQ(escolha.alternativa, caso.alternativa);
        EXPECT_EQ(escolha.pasta_programa, caso.pasta_programa);
        EXPECT_EQ(escolha.pasta, caso.alternativa ? pasta_dados : caso.pasta_programa);
        const QString aviso = Aviso_Pasta_Dados(escolha, {"Duplicados.txt", "Unificacao.log"});
        if (!caso.alternativa) {
            EXPECT_EQ(aviso, "");
            continue;
        }
        EXPECT_TRUE(QFileInfo(pasta_dados).isDir());
        EXPECT_EQ(aviso.toStdString(), ("A pasta do programa (" + caso.pasta_programa +
                                        ") não permite gravação: Duplicados.txt e Unificacao.log ficam em " +
                                        pasta_dados + ".")
                                           .toStdString());
    }
    // trying the folder leaves nothing in it
    EXPECT_EQ(QDir(gravavel.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
    chmod(QFile::encodeName(somente_leitura.path()).constData(), 0755);
}

TEST(Pasta_Dados, programa_numa_pasta_somente_leitura_grava_os_duplicados_na_pasta_de_dados_e_diz_onde) {
    const Amostra_Teste amostra;
    QTemporaryDir instalacao;
    const QString dados = instalacao.filePath("dados");
    const QString pasta_dados = dados + "/TARVEN/unificacao";
    const QFileDevice::Permissions executavel = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                QFileDevice::ReadOther | QFileDevice::ExeOther;
    struct Caso {
        const char* pasta;
        bool somente_leitura;
    };
    for (const Caso caso : {Caso{"gravavel", false}, Caso{"somente-leitura", true}}) {
        SCOPED_TRACE(caso.pasta);
        const QString pasta_programa = instalacao.filePath(caso.pasta);
        ASSERT_TRUE(QDir().mkpath(pasta_programa));
        const QString programa = QDir(pasta_programa).filePath("unificacao-cli");
        ASSERT_TRUE(QFile::copy(QStringLiteral(UNIFICACAO_CLI), programa));
        ASSERT_TRUE(QFile::setPermissions(programa, executavel));
        const QByteArray pasta_c = QFile::encodeName(pasta_programa);
        if (caso.somente_leitura) {
            ASSERT_EQ(chmod(pasta_c.constData(), 0555), 0);
        }
        const QString log = instalacao.filePath(QStringLiteral("%1.log").arg(caso.pasta));
        QProcessEnvironment ambiente;
        ambiente.insert("XDG_DATA_HOME", dados);

        const Resultado r = Executa_Programa_Em(
            programa,
            {"--origem", amostra.origem, "--destino", amostra.destino, "--estab-destino", "2", "--duplicados",
             "--sem-funcionarios", "--sem-fornecedores", "--sem-produtos", "--log-arquivo", log},
            ambiente, Sem_Escrita_Privilegiada());
        chmod(pasta_c.constData(), 0755);

        EXPECT_EQ(r.codigo, 0) << r.erros.toStdString();
        const QString relatorio = QDir(caso.somente_leitura ? pasta_dados : pasta_programa).filePath("Duplicados.txt");
        EXPECT_GT(QFileInfo(relatorio).size(), 0) << relatorio.toStdString();
        const QString aviso = "A pasta do programa (" + pasta_programa + ") não permite gravação: Duplicados.txt fica em " +
                              pasta_dados + ". Para gravá-lo em outro lugar, use --duplicados-arquivo.";
        if (caso.somente_leitura) {
            EXPECT_FALSE(QFileInfo::exists(QDir(pasta_programa).filePath("Duplicados.txt")));
            EXPECT_THAT(r.saida.split('\n'), Contains(aviso)) << r.saida.toStdString();
            // right after the options and the report's path, before the first phase's lines
            const QStringList registro = Linhas_Do_Registro(log);
            const qsizetype linha = registro.indexOf("Log: " + aviso);
            ASSERT_GE(linha, 1) << registro.join('\n').toStdString();
            EXPECT_EQ(registro[linha - 1], "Relatório de duplicados: " + relatorio);
        } else {
            EXPECT_FALSE(QFileInfo::exists(pasta_dados));
            EXPECT_FALSE(r.saida.contains("não permite gravação")) << r.saida.toStdString();
        }
    }
}

}  // namespace
