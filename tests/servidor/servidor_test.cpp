// unificacao-cli reaching its databases through a Firebird server (host/port:path), as in a
// shop: the same merge as with the embedded engine, the dry run, a run that died and the one
// that continues it, refused logins, and rows other users hold locked.

#include "aplicacao_teste.h"
#include "cli/amostra.h"
#include "bancos_teste.h"
#include "conteudo_banco.h"
#include "db/firebird.h"
#include "mensagem_programa.h"
#include "servidor_firebird.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <gmock/gmock.h>
#include <future>
#include <iostream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>

using namespace unificacao;
using ::testing::HasSubstr;

namespace {

const auto* const aplicacao = teste::Registra_Aplicacao_Teste();

// The sample holds two products made to fail: a whole run over it ends "concluded with failures".
constexpr int kAmostraComFalhas = 3;

struct Resultado {
    int codigo = -1;
    QString saida, erros;
};

// The program's environment: the test's own, without any database user or password, plus
// `extra`; `remove` takes variables out again.
QProcessEnvironment Ambiente(const QProcessEnvironment& extra, const QStringList& remove = {}) {
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.remove(QStringLiteral("ISC_USER"));
    ambiente.remove(QStringLiteral("ISC_PASSWORD"));
    ambiente.insert(extra);
    for (const QString& nome : remove) ambiente.remove(nome);
    return ambiente;
}

class Pelo_Servidor : public ::testing::Test {
protected:
    struct Par {
        QString origem, destino;  // files
    };

    void SetUp() override { usa(&teste::Servidor_Do_Teste()); }
    // The runs reach their databases through `servidor`; the models are made by the embedded engine.
    void usa(teste::Servidor_Firebird* servidor) {
        servidor_ = servidor;
        ASSERT_TRUE(servidor_->ativo()) << "o servidor Firebird dos testes não iniciou: "
                                        << servidor_->falha().toStdString();
        ASSERT_TRUE(pasta_.isValid());
        cli::Cria_Amostra(pasta_.filePath("modelo_origem.fdb"), semente("origem.sql"), teste::Pasta_Esquema());
        cli::Cria_Amostra(pasta_.filePath("modelo_destino.fdb"), semente("destino.sql"), teste::Pasta_Esquema());
    }
    static QString semente(const char* nome) { return QStringLiteral(UNIFICACAO_AMOSTRA_DIR "/") + nome; }

    Par copia(const QString& nome) {
        Par par{pasta_.filePath(nome + "_origem.fdb"), pasta_.filePath(nome + "_destino.fdb")};
        EXPECT_TRUE(QFile::copy(pasta_.filePath("modelo_origem.fdb"), par.origem));
        EXPECT_TRUE(QFile::copy(pasta_.filePath("modelo_destino.fdb"), par.destino));
        return par;
    }
    // A file as this run reaches it: through the server, or as a plain path for the embedded engine.
    QString pelo(const QString& arquivo, bool servidor = true) const {
        return servidor ? servidor_->caminho(arquivo) : arquivo;
    }
    QStringList argumentos(const Par& par, bool servidor, const QStringList& extras = {}) const {
        return QStringList{"--origem", pelo(par.origem, servidor), "--destino", pelo(par.destino, servidor),
                           "--estab-destino", "2"} +
               extras;
    }

    // Runs unificacao-cli to its end; the server's password never shows in what it writes.
    Resultado executa(const QStringList& argumentos, const QProcessEnvironment& ambiente) {
        QProcess processo;
        processo.setProcessEnvironment(ambiente);
        processo.start(QStringLiteral(UNIFICACAO_CLI), argumentos);
        EXPECT_TRUE(processo.waitForFinished(300000)) << processo.errorString().toStdString();
        Resultado r{processo.exitCode(), QString::fromUtf8(processo.readAllStandardOutput()),
                    QString::fromUtf8(processo.readAllStandardError())};
        EXPECT_FALSE((r.saida + r.erros).contains(servidor_->senha()));
        return r;
    }
    Resultado executa(const Par& par, bool servidor, const QStringList& extras = {},
                      const QProcessEnvironment& extra = {}) {
        QProcessEnvironment ambiente = servidor_->ambiente();
        ambiente.insert(extra);
        return executa(argumentos(par, servidor, extras), Ambiente(ambiente));
    }

    teste::Servidor_Firebird* servidor_ = nullptr;
    QTemporaryDir pasta_;
};

// Table by table; the origin's identity, a UUID drawn by each run, reads the same on both sides.
void Confere_Tabelas(const teste::Conteudo_Sem_Chaves& obtido, const teste::Conteudo_Sem_Chaves& esperado,
                     const std::string& banco) {
    static const QRegularExpression uuid(QStringLiteral("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"));
    auto linhas_de = [](const teste::Conteudo_Sem_Chaves& conteudo, const QString& tabela) {
        std::vector<std::string> linhas;
        for (QString linha : conteudo.at(tabela)) linhas.push_back(linha.replace(uuid, "<uuid>").toStdString());
        return linhas;
    };
    ASSERT_EQ(obtido.size(), esperado.size()) << banco;
    for (const auto& [tabela, linhas] : esperado) {
        ASSERT_TRUE(obtido.contains(tabela)) << banco << ": " << tabela.toStdString();
        EXPECT_EQ(linhas_de(obtido, tabela), linhas_de(esperado, tabela)) << banco << ": " << tabela.toStdString();
    }
}

TEST_F(Pelo_Servidor, unificacao_completa_da_o_mesmo_resultado_que_o_motor_embutido) {
    const Par embutido = copia("embutido"), remoto = copia("remoto");
    // the sample's two products made to fail are left out on both: exit 3
    const Resultado local = executa(embutido, false);
    ASSERT_EQ(local.codigo, kAmostraComFalhas) << local.erros.toStdString();
    const Resultado r = executa(remoto, true);
    ASSERT_EQ(r.codigo, kAmostraComFalhas) << r.erros.toStdString();
    EXPECT_EQ(r.saida, local.saida);
    EXPECT_THAT(r.saida.toStdString(), HasSubstr("Produtos:           0000"));
    EXPECT_THAT(r.saida.toStdString(), ::testing::Not(HasSubstr("Produtos:           000000")));

    const auto destino = teste::Le_Conteudo_Sem_Chaves(pelo(remoto.destino));
    Confere_Tabelas(destino, teste::Le_Conteudo_Sem_Chaves(embutido.destino), "destino");
    Confere_Tabelas(teste::Le_Conteudo_Sem_Chaves(pelo(remoto.origem)), teste::Le_Conteudo_Sem_Chaves(embutido.origem),
                    "origem");
    // the sample's people and products did reach the destination
    for (const char* tabela : {"SCA_FUNCIONARIO", "SCA_CLIENTE", "SCA_FORNECEDOR", "SCA_ITEM", "SCA_ITEMEMPRESA"})
        EXPECT_GT(destino.at(tabela).size(),
                  teste::Le_Conteudo_Sem_Chaves(pasta_.filePath("modelo_destino.fdb")).at(tabela).size())
            << tabela;
}

TEST_F(Pelo_Servidor, simulacao_percorre_tudo_e_nao_grava_nos_dois_bancos) {
    const Par embutido = copia("embutido"), remoto = copia("remoto");
    db::Conexao origem("ORIGEM"), destino("DESTINO");
    auto conteudo = [](db::Conexao& c, const QString& caminho) {
        c.define_caminho(caminho);
        c.abre();
        const teste::Conteudo conteudo = teste::Conteudo_Banco(c);
        c.fecha();
        return conteudo;
    };
    const teste::Conteudo origem_antes = conteudo(origem, pelo(remoto.origem));
    const teste::Conteudo destino_antes = conteudo(destino, pelo(remoto.destino));

    const Resultado local = executa(embutido, false, {"--simular"});
    ASSERT_EQ(local.codigo, kAmostraComFalhas) << local.erros.toStdString();
    const Resultado r = executa(remoto, true, {"--simular"});
    ASSERT_EQ(r.codigo, kAmostraComFalhas) << r.erros.toStdString();
    EXPECT_EQ(r.saida, local.saida);
    EXPECT_THAT(r.saida.toStdString(), HasSubstr("SCA_CLIENTE"));
    // rows and generators as they were
    EXPECT_EQ(conteudo(origem, pelo(remoto.origem)), origem_antes);
    EXPECT_EQ(conteudo(destino, pelo(remoto.destino)), destino_antes);
}

TEST_F(Pelo_Servidor, execucao_que_morre_no_meio_de_um_cliente_e_continuada_pela_seguinte) {
    // where the clean run writes a client's first address: the death comes inside that client
    const Par roteiro = copia("roteiro");
    QProcessEnvironment registra;
    registra.insert("UNIFICACAO_TESTE_REGISTRA_LINHAS", pasta_.filePath("roteiro.txt"));
    ASSERT_EQ(executa(roteiro, false, {"--sem-produtos"}, registra).codigo, 0);
    const auto esperado = teste::Le_Conteudo_Sem_Chaves(roteiro.destino);
    QFile arquivo(pasta_.filePath("roteiro.txt"));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QStringList tabelas = QString::fromUtf8(arquivo.readAll()).split(u'\n', Qt::SkipEmptyParts);
    const qsizetype cliente = tabelas.indexOf("SCA_CLIENTE");
    ASSERT_GE(cliente, 0);
    ASSERT_EQ(tabelas.value(cliente + 1), "SCA_ENDERECOCLIENTE");

    const Par par = copia("morta");
    QProcessEnvironment morte;
    morte.insert("UNIFICACAO_TESTE_ENCERRA_APOS_LINHAS", QString::number(cliente + 2));
    const Resultado morta = executa(par, true, {"--sem-produtos"}, morte);
    ASSERT_EQ(morta.codigo, 99) << morta.erros.toStdString();
    // the server undid the dead connection's record: the client is not there, half or whole
    const auto parcial = teste::Le_Conteudo_Sem_Chaves(pelo(par.destino));
    EXPECT_LT(parcial.at("SCA_CLIENTE").size(), esperado.at("SCA_CLIENTE").size());
    EXPECT_LT(parcial.at("SCA_ENDERECOCLIENTE").size(), esperado.at("SCA_ENDERECOCLIENTE").size());

    const Resultado nova = executa(par, true, {"--sem-produtos"});
    ASSERT_EQ(nova.codigo, 0) << nova.erros.toStdString();
    Confere_Tabelas(teste::Le_Conteudo_Sem_Chaves(pelo(par.destino)), esperado, "destino");
}

TEST_F(Pelo_Servidor, senha_errada_ou_ausente_diz_o_que_falta_em_portugues) {
    const Par par = copia("senha");
    const QString origem = pelo(par.origem);
    struct Caso {
        const char* descricao;
        QProcessEnvironment ambiente;
        QString primeira_linha;
    };
    QProcessEnvironment errada = servidor_->ambiente();
    errada.insert("ISC_PASSWORD", servidor_->senha() + "x");
    QProcessEnvironment sem_senha;
    const Caso casos[] = {
        {"senha errada", errada,
         "Acesso ao banco de origem recusado: usuário SYSDBA desconhecido ou senha de ISC_PASSWORD incorreta: " +
             origem},
        {"ISC_PASSWORD não definida", sem_senha,
         "Acesso ao banco de origem recusado: a variável de ambiente ISC_PASSWORD não está definida (usuário "
         "SYSDBA): " +
             origem},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        const Resultado r = executa(argumentos(par, true), Ambiente(c.ambiente));
        EXPECT_EQ(r.codigo, 1);
        const QString fim = QStringLiteral("Fim do Processamento...\n");
        const qsizetype i = r.erros.indexOf(fim);
        ASSERT_GE(i, 0) << r.erros.toStdString();
        const QStringList mensagem = r.erros.mid(i + fim.size()).trimmed().split(u'\n');
        EXPECT_EQ(mensagem.value(0), c.primeira_linha);
        EXPECT_EQ(mensagem.value(1), "Your user name and password are not defined. Ask your database "
                                     "administrator to set up a Firebird login.");
    }
}

TEST_F(Pelo_Servidor, banco_aberto_pelo_servidor_e_recusado_pelo_motor_embutido_com_outra_pasta_de_travas) {
    const Par par = copia("aberto");
    db::Conexao pelo_servidor(QStringLiteral("PELO_SERVIDOR"));
    pelo_servidor.define_caminho(pelo(par.origem));
    pelo_servidor.abre();
    // the server keeps its lock files in its own folder; the program, in another one
    QTemporaryDir travas;
    QProcessEnvironment outra_pasta;
    outra_pasta.insert("FIREBIRD_LOCK", travas.path());
    const Resultado r = executa(argumentos(par, false), Ambiente(outra_pasta));
    EXPECT_EQ(r.codigo, 1);
    EXPECT_EQ(teste::Mensagem_Apos_Progresso(r.erros).value(0), "Banco de origem em uso por outro programa: " + par.origem);
    pelo_servidor.fecha();
}

// The same through a Firebird 4 server, whose files are its own: made by the server, the schema
// loaded through the connection. A Firebird 3 client reads what the server gives as it reads a
// Firebird 3 server, because every connection asks for Firebird 3's types.
class Pelo_Firebird4 : public Pelo_Servidor {
protected:
    void SetUp() override {
        QString motivo;
        teste::Servidor_Firebird* servidor = teste::Servidor_Firebird4_Do_Teste(motivo);
        if (!servidor) GTEST_SKIP() << motivo.toStdString();
        usa(servidor);
    }
    Par cria_no_servidor(const QString& nome) {
        const QDir bancos(servidor_->pasta_bancos());
        Par par{bancos.filePath(nome + "_origem.fdb"), bancos.filePath(nome + "_destino.fdb")};
        cli::Cria_Amostra(pelo(par.origem), semente("origem.sql"), teste::Pasta_Esquema());
        cli::Cria_Amostra(pelo(par.destino), semente("destino.sql"), teste::Pasta_Esquema());
        return par;
    }
    // What the operator reads after the progress.
    static QStringList mensagem(const Resultado& r) { return teste::Mensagem_Apos_Progresso(r.erros); }
};

TEST_F(Pelo_Firebird4, unificacao_da_o_mesmo_resultado_que_pelo_firebird3) {
    const Par embutido = copia("embutido");
    const Par remoto = cria_no_servidor("remoto");
    const Resultado local = executa(embutido, false);
    ASSERT_EQ(local.codigo, kAmostraComFalhas) << local.erros.toStdString();
    const Resultado r = executa(remoto, true);
    ASSERT_EQ(r.codigo, kAmostraComFalhas) << r.erros.toStdString();
    EXPECT_EQ(r.saida, local.saida);
    Confere_Tabelas(teste::Le_Conteudo_Sem_Chaves(pelo(remoto.destino)), teste::Le_Conteudo_Sem_Chaves(embutido.destino),
                    "destino");
    Confere_Tabelas(teste::Le_Conteudo_Sem_Chaves(pelo(remoto.origem)), teste::Le_Conteudo_Sem_Chaves(embutido.origem),
                    "origem");
    // a rerun recognises everything
    const auto depois = teste::Le_Conteudo_Sem_Chaves(pelo(remoto.destino));
    ASSERT_EQ(executa(remoto, true).codigo, kAmostraComFalhas);
    Confere_Tabelas(teste::Le_Conteudo_Sem_Chaves(pelo(remoto.destino)), depois, "destino na segunda execução");
}

// A sum of NUMERIC(18,3) is a 128-bit integer on Firebird 4 and CURRENT_TIMESTAMP carries a time
// zone: both read with their value, the instant in the session's time of day as LOCALTIMESTAMP.
TEST_F(Pelo_Firebird4, soma_de_numerico_e_hora_corrente_lidas_com_seu_valor) {
    const Par par = cria_no_servidor("tipos");
    db::Conexao conexao("TIPOS");
    conexao.define_caminho(pelo(par.origem));
    conexao.abre();
    std::vector<db::Valor> lida;
    conexao.executa("SELECT SUM(V), CURRENT_TIMESTAMP, LOCALTIMESTAMP, CURRENT_TIME, LOCALTIME FROM "
                    "(SELECT CAST(1.125 AS NUMERIC(18,3)) V FROM RDB$DATABASE UNION ALL "
                    "SELECT CAST(1.125 AS NUMERIC(18,3)) FROM RDB$DATABASE)",
                    {}, [&](std::vector<db::Valor>& linha) { lida = linha; });
    conexao.fecha();
    ASSERT_EQ(lida.size(), 5u);
    EXPECT_EQ(lida[0], db::Valor(db::Decimal{2250, 3}));
    EXPECT_EQ(lida[1].tipo(), db::Valor::Tipo::DataHora);
    EXPECT_EQ(lida[1], lida[2]);
    EXPECT_EQ(lida[3].tipo(), db::Valor::Tipo::Hora);
    EXPECT_EQ(lida[3], lida[4]);
}

// A Firebird 4 file opened by this machine's Firebird 3 engine as a plain path.
TEST_F(Pelo_Firebird4, arquivo_do_firebird4_no_motor_embutido_diz_o_que_fazer) {
    const unsigned versao_cliente = db::fb::Mestre()->getUtilInterface()->getClientVersion();
    if ((versao_cliente >> 8) >= 4 && !teste::Embutido_Firebird3_Sobre_Cliente4()) GTEST_SKIP() << "o motor embutido desta máquina é do Firebird 4: lê o arquivo";
    const Par par = cria_no_servidor("estrutura");
    const Par embutido = copia("embutido");
    const Resultado r = executa({"--origem", par.origem, "--destino", embutido.destino, "--estab-destino", "2"},
                                Ambiente({}));
    EXPECT_EQ(r.codigo, 1);
    const QStringList linhas = mensagem(r);
    EXPECT_EQ(linhas.value(0), "O arquivo " + par.origem + " é de um Firebird de outra versão (estrutura 13.0; este "
                                   "programa abre 12): abra-o pelo servidor da sua versão (servidor:/caminho) ou "
                                   "converta-o com gbak (cópia na versão de origem, restauração nesta)");
    EXPECT_THAT(linhas.value(1).toStdString(), HasSubstr("unsupported on-disk structure"));
}

// The TCP connections of this process to the private server.
std::vector<int> Soquetes_Do_Servidor(int porta) {
    std::vector<int> soquetes;
    for (int fd = 0; fd < 4096; ++fd) {
        sockaddr_in par{};
        socklen_t tamanho = sizeof par;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&par), &tamanho) == 0 && par.sin_family == AF_INET &&
            ntohs(par.sin_port) == porta)
            soquetes.push_back(fd);
    }
    return soquetes;
}

// The kernel watches an attachment's link to its server: one that dies without a word (the host
// switched off, a cable cut) ends in a network error within a minute instead of a wait for ever.
TEST_F(Pelo_Servidor, conexao_pela_rede_e_vigiada_pelo_sistema) {
    const Par par = copia("vigiada");
    db::Conexao conexao("VIGIADA");
    conexao.define_caminho(pelo(par.destino));
    conexao.abre();
    const std::vector<int> soquetes = Soquetes_Do_Servidor(servidor_->porta());
    ASSERT_FALSE(soquetes.empty());
    for (const int fd : soquetes) {
        auto opcao = [fd](int nivel, int nome) {
            int valor = -1;
            socklen_t tamanho = sizeof valor;
            EXPECT_EQ(getsockopt(fd, nivel, nome, &valor, &tamanho), 0);
            return valor;
        };
        EXPECT_EQ(opcao(SOL_SOCKET, SO_KEEPALIVE), 1);
        // an idle link is probed and given up within a minute, and so is data never acknowledged
        const int sondando = opcao(IPPROTO_TCP, TCP_KEEPINTVL) * opcao(IPPROTO_TCP, TCP_KEEPCNT);
        EXPECT_LE(opcao(IPPROTO_TCP, TCP_KEEPIDLE) + sondando, 60);
        EXPECT_GT(opcao(IPPROTO_TCP, TCP_USER_TIMEOUT), 0);
        EXPECT_LE(opcao(IPPROTO_TCP, TCP_USER_TIMEOUT), 60000);
    }
    conexao.fecha();
}

// Another user of the origin holds one of its product groups in an uncommitted update while the
// run marks the groups, as a shop's terminal editing the group would.
class Bloqueio : public Pelo_Servidor {
protected:
    void SetUp() override {
        Pelo_Servidor::SetUp();
        if (HasFatalFailure()) return;
        par_ = copia("bloqueio");
        usuario_.define_caminho(pelo(par_.origem));
        usuario_.abre();
        usuario_.executa("UPDATE SCA_GRUPOPRODUTOS SET GPR_DESCRICAO = 'EM USO' WHERE GPR_PK_GRUPOPRODUTO = "
                         "(SELECT MIN(GPR_PK_GRUPOPRODUTO) FROM SCA_GRUPOPRODUTOS)",
                         {});
    }
    void TearDown() override {
        if (usuario_.aberta()) {
            usuario_.rollback();
            usuario_.fecha();
        }
    }

    void inicia(QProcess& processo, const QStringList& extras) {
        processo.setProcessEnvironment(Ambiente(servidor_->ambiente()));
        processo.start(QStringLiteral(UNIFICACAO_CLI), argumentos(par_, true, extras));
        ASSERT_TRUE(processo.waitForStarted()) << processo.errorString().toStdString();
    }
    // True once the server shows the program's marking of the groups running (waiting on the row).
    bool marcacao_esperando(QProcess& processo) {
        db::Conexao monitor("MONITOR");
        monitor.define_caminho(pelo(par_.origem));
        monitor.abre();
        for (int vez = 0; vez < 600 && processo.state() == QProcess::Running; ++vez) {
            qint64 esperando = 0;
            monitor.executa("SELECT COUNT(*) FROM MON$STATEMENTS S JOIN MON$ATTACHMENTS A "
                            "ON A.MON$ATTACHMENT_ID = S.MON$ATTACHMENT_ID WHERE S.MON$STATE = 1 "
                            "AND A.MON$REMOTE_PROCESS CONTAINING 'unificacao-cli' "
                            "AND S.MON$SQL_TEXT CONTAINING 'SET gpr_descricao'",
                            {}, [&](std::vector<db::Valor>& linha) { esperando = linha[0].inteiro64(); });
            monitor.commit();  // the next look takes a new snapshot
            if (esperando > 0) return true;
            processo.waitForFinished(100);
        }
        return false;
    }
    static Resultado termina(QProcess& processo) {
        EXPECT_TRUE(processo.waitForFinished(120000));
        return {processo.exitCode(), QString::fromUtf8(processo.readAllStandardOutput()),
                QString::fromUtf8(processo.readAllStandardError())};
    }

    Par par_;
    db::Conexao usuario_{"OUTRO_USUARIO"};
};

TEST_F(Bloqueio, registro_liberado_antes_do_prazo_a_unificacao_espera_e_conclui) {
    QElapsedTimer relogio;
    relogio.start();
    QProcess processo;
    inicia(processo, {});  // the default wait
    ASSERT_TRUE(marcacao_esperando(processo)) << termina(processo).erros.toStdString();
    QThread::msleep(500);
    usuario_.rollback();
    const Resultado r = termina(processo);
    EXPECT_EQ(r.codigo, kAmostraComFalhas) << r.erros.toStdString();
    EXPECT_LT(relogio.elapsed(), db::Conexao::kEsperaBloqueioPadrao * 1000);
    usuario_.fecha();
    db::Conexao origem("ORIGEM");
    origem.define_caminho(pelo(par_.origem));
    origem.abre();
    qint64 sem_marca = -1;
    origem.executa("SELECT COUNT(*) FROM SCA_GRUPOPRODUTOS WHERE GPR_DESCRICAO NOT STARTING WITH '*'", {},
                   [&](std::vector<db::Valor>& linha) { sem_marca = linha[0].inteiro64(); });
    EXPECT_EQ(sem_marca, 0);
    origem.fecha();
}

// The other user commits its change instead: the run reads the group again, marks it under the
// name that user gave it, and says so in the log.
TEST_F(Bloqueio, registro_alterado_e_confirmado_durante_a_espera_e_lido_de_novo) {
    QProcess processo;
    inicia(processo, {});
    ASSERT_TRUE(marcacao_esperando(processo)) << termina(processo).erros.toStdString();
    usuario_.commit();
    const Resultado r = termina(processo);
    EXPECT_EQ(r.codigo, kAmostraComFalhas) << r.erros.toStdString();
    EXPECT_THAT((r.saida + r.erros).toStdString(),
                HasSubstr("Registros de outro usuário liberados durante a espera e lidos de novo: 1"));
    usuario_.fecha();
    db::Conexao origem("ORIGEM");
    origem.define_caminho(pelo(par_.origem));
    origem.abre();
    QStringList grupos;
    origem.executa("SELECT GPR_DESCRICAO FROM SCA_GRUPOPRODUTOS WHERE GPR_DESCRICAO NOT STARTING WITH '*' "
                   "OR GPR_DESCRICAO = '*EM USO'",
                   {}, [&](std::vector<db::Valor>& linha) { grupos << linha[0].texto(); });
    origem.fecha();
    EXPECT_EQ(grupos, QStringList{"*EM USO"});
}

TEST_F(Bloqueio, registro_nao_liberado_falha_depois_da_espera_pedida) {
    QElapsedTimer relogio;
    relogio.start();
    QProcess processo;
    inicia(processo, {"--espera-bloqueio", "2"});
    ASSERT_TRUE(marcacao_esperando(processo)) << termina(processo).erros.toStdString();
    const Resultado r = termina(processo);
    // the engine times lock waits out by its own clock, in steps of about a second: it waited,
    // and for the seconds asked rather than the default
    EXPECT_GE(relogio.elapsed(), 1000);
    EXPECT_LT(relogio.elapsed(), db::Conexao::kEsperaBloqueioPadrao * 1000);
    EXPECT_EQ(r.codigo, 1);
    EXPECT_THAT(r.erros.toStdString(), HasSubstr("Fim do Processamento...\n"));
    EXPECT_THAT(r.erros.toStdString(), HasSubstr("Registro em uso por outro usuário no banco de origem"));
    EXPECT_THAT(r.erros.toStdString(), HasSubstr("update conflicts with concurrent update"));
}

// Ends, as a DBA does from a monitoring connection, the attachments to the database at `banco` (as
// the server reaches it) of the program named `programa`; how many there were.
qint64 Derruba_Anexos(const QString& banco, const QString& programa) {
    db::Conexao monitor("MONITOR");
    monitor.define_caminho(banco);
    monitor.abre();
    const QString deles = " FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND "
                          "MON$REMOTE_PROCESS CONTAINING '" + programa + "'";
    qint64 anexos = 0;
    monitor.executa("SELECT COUNT(*)" + deles, {},
                    [&](std::vector<db::Valor>& linha) { anexos = linha[0].inteiro64(); });
    monitor.executa("DELETE" + deles, {});
    monitor.fecha();
    return anexos;
}

// The operator's line of a lost connection to `lado`'s database.
QString Conexao_Perdida(const QString& lado) {
    return QStringLiteral("A conexão com o banco de %1 foi perdida (servidor desligado ou fora de alcance): verifique "
                          "o servidor e a rede e execute a unificação novamente.")
        .arg(lado);
}

// A connection whose attachment the server ended sends nothing more on it: each later statement,
// commit, rollback or closing raises the lost connection again at once, undoing the record in
// progress does nothing (the server undid it), and once closed it opens again as a new attachment,
// as the window's next run does.
TEST_F(Pelo_Servidor, conexao_perdida_nao_envia_mais_nada_e_abre_de_novo) {
    const Par par = copia("perdida");
    auto destino = std::make_shared<db::Conexao>("DB_DESTINO", "destino");
    destino->define_caminho(pelo(par.destino));
    destino->abre();
    const std::uint64_t anexo = destino->anexo_atual();
    destino->inicia_unidade();
    destino->executa("UPDATE SCA_GRUPOPRODUTOS SET GPR_DESCRICAO = GPR_DESCRICAO", {});
    ASSERT_EQ(Derruba_Anexos(pelo(par.destino), "servidor_tests"), 1);

    // on a thread of its own: a call that waits on the dead attachment fails the test, never hangs it
    auto passos = std::make_shared<std::packaged_task<QStringList()>>([destino] {
        QStringList linhas;
        auto primeira_linha = [&](const std::function<void()>& f) {
            linhas << teste::Erro_De(f).section(u'\n', 0, 0);
        };
        primeira_linha([&] { destino->executa("SELECT COUNT(*) FROM SCA_GRUPOPRODUTOS", {}); });
        primeira_linha([&] { destino->executa("UPDATE SCA_GRUPOPRODUTOS SET GPR_DESCRICAO = GPR_DESCRICAO", {}); });
        primeira_linha([&] { destino->desfaz_unidade(); });
        primeira_linha([&] { destino->commit_retaining(); });
        primeira_linha([&] { destino->rollback(); });
        primeira_linha([&] { destino->fecha(); });
        return linhas;
    });
    std::future<QStringList> linhas = passos->get_future();
    std::thread([passos] { (*passos)(); }).detach();
    ASSERT_EQ(linhas.wait_for(std::chrono::seconds(20)), std::future_status::ready)
        << "uma chamada esperou pelo anexo perdido";
    const QString perdida = Conexao_Perdida("destino");
    EXPECT_EQ(linhas.get().join(u'\n').toStdString(),
              QStringList({perdida, perdida, "(nenhum erro)", perdida, perdida, perdida}).join(u'\n').toStdString());
    EXPECT_FALSE(destino->aberta());

    destino->abre();
    EXPECT_NE(destino->anexo_atual(), anexo);
    qint64 grupos = 0;
    destino->executa("SELECT COUNT(*) FROM SCA_GRUPOPRODUTOS", {},
                     [&](std::vector<db::Valor>& linha) { grupos = linha[0].inteiro64(); });
    EXPECT_GT(grupos, 0);
    destino->fecha();
}

// The merge's attachment to one of its databases ended by the server's administrator (a DBA's
// DELETE FROM MON$ATTACHMENTS) while the run stands at a chosen point: the run ends within seconds
// with the lost connection's line, the other database is committed as usual, and the next run
// completes the destination as one clean run would.
class Anexo_Derrubado : public Pelo_Servidor {
protected:
    static constexpr int kEsperaFim = 20000;  // ms: a run that waits longer on the dead attachment hangs

    // Starts the run, waits for it at its pause, ends its attachment(s) to `banco` (a file) and lets
    // it go on; the time it took to end after that, -1 when it did not (it is then killed).
    qint64 derruba_na_pausa(const Par& par, const QString& banco, const QStringList& extras,
                            const QProcessEnvironment& ponto, Resultado& r) {
        const QString pausa = pasta_.filePath(QStringLiteral("pausa%1").arg(++execucoes_));
        QProcessEnvironment ambiente = servidor_->ambiente();
        ambiente.insert(ponto);
        ambiente.insert("UNIFICACAO_TESTE_PAUSA", pausa);
        QProcess processo;
        processo.setProcessEnvironment(Ambiente(ambiente));
        processo.start(QStringLiteral(UNIFICACAO_CLI), argumentos(par, true, extras));
        EXPECT_TRUE(processo.waitForStarted()) << processo.errorString().toStdString();
        for (int vez = 0; vez < 600 && processo.state() == QProcess::Running && !QFile::exists(pausa + ".pausa"); ++vez)
            processo.waitForFinished(100);
        EXPECT_TRUE(QFile::exists(pausa + ".pausa")) << "a execução não chegou ao ponto pedido\n"
                                                     << processo.readAllStandardError().toStdString();
        EXPECT_GE(Derruba_Anexos(pelo(banco), "unificacao-cli"), 1);
        QFile(pausa + ".segue").open(QIODevice::WriteOnly);
        QElapsedTimer relogio;
        relogio.start();
        const bool terminou = processo.waitForFinished(kEsperaFim);
        const qint64 tempo = terminou ? relogio.elapsed() : -1;
        if (!terminou) {
            processo.kill();
            processo.waitForFinished();
        }
        r = {processo.exitCode(), QString::fromUtf8(processo.readAllStandardOutput()),
             QString::fromUtf8(processo.readAllStandardError())};
        return tempo;
    }
    qint64 sem_marca_na_origem(const Par& par) {
        db::Conexao origem("ORIGEM");
        origem.define_caminho(pelo(par.origem));
        origem.abre();
        qint64 sem_marca = -1;
        origem.executa("SELECT (SELECT COUNT(*) FROM SCA_GRUPOPRODUTOS WHERE GPR_DESCRICAO NOT STARTING WITH '*') "
                       "+ (SELECT COUNT(*) FROM SCA_SUBGRUPO WHERE SGR_DESCRICAO NOT STARTING WITH '*') "
                       "FROM RDB$DATABASE",
                       {}, [&](std::vector<db::Valor>& linha) { sem_marca = linha[0].inteiro64(); });
        origem.fecha();
        return sem_marca;
    }

    int execucoes_ = 0;
};

TEST_F(Anexo_Derrubado, em_qualquer_ponto_a_execucao_termina_logo_e_a_seguinte_completa_o_destino) {
    // Clean runs, people alone and everything, with the rows in the order written to pick the points from.
    struct Limpa {
        teste::Conteudo_Sem_Chaves destino;
        QStringList tabelas;
    };
    auto limpa = [&](const QString& nome, const QStringList& extras, int codigo) {
        const Par par = copia(nome);
        QProcessEnvironment registra;
        registra.insert("UNIFICACAO_TESTE_REGISTRA_LINHAS", pasta_.filePath(nome + ".txt"));
        EXPECT_EQ(executa(par, false, extras, registra).codigo, codigo);
        QFile arquivo(pasta_.filePath(nome + ".txt"));
        EXPECT_TRUE(arquivo.open(QIODevice::ReadOnly));
        return Limpa{teste::Le_Conteudo_Sem_Chaves(par.destino),
                     QString::fromUtf8(arquivo.readAll()).split(u'\n', Qt::SkipEmptyParts)};
    };
    const Limpa pessoas = limpa("pessoas", {"--sem-produtos"}, 0);
    const Limpa tudo = limpa("tudo", {}, kAmostraComFalhas);
    // the rows (1 for the first) of `tabela` followed by one of `seguinte`
    auto linhas_de = [](const QStringList& tabelas, const char* tabela, const char* seguinte) {
        std::vector<qsizetype> linhas;
        for (qsizetype i = 0; i + 1 < tabelas.size(); ++i)
            if (tabelas[i] == QLatin1StringView(tabela) && tabelas[i + 1] == QLatin1StringView(seguinte))
                linhas.push_back(i + 1);
        return linhas;
    };
    const auto fins_de_cliente = linhas_de(pessoas.tabelas, "SCA_CLIENTEEMPRESAMASTER", "SCA_CLIENTE");
    const auto produtos = linhas_de(tudo.tabelas, "SCA_ITEM", "SCA_ITEMEMPRESA");
    ASSERT_FALSE(fins_de_cliente.empty());
    ASSERT_GE(produtos.size(), 2u);

    struct Caso {
        const char* descricao;
        const char* variavel;
        qsizetype ponto;
        QStringList extras;
        QString lado = "destino";  // whose attachment is ended
    };
    const Caso casos[] = {
        {"entre dois registros", "UNIFICACAO_TESTE_PAUSA_ANTES_REGISTRO", 6, {"--sem-produtos"}},
        {"depois da última linha de um cliente", "UNIFICACAO_TESTE_PAUSA_APOS_LINHAS", fins_de_cliente.front(),
         {"--sem-produtos"}},
        {"logo antes de uma confirmação", "UNIFICACAO_TESTE_PAUSA_ANTES_CONFIRMACAO", 4,
         {"--sem-produtos", "--confirmar-a-cada", "1"}},
        {"dentro de um produto, depois das suas primeiras linhas", "UNIFICACAO_TESTE_PAUSA_APOS_LINHAS",
         produtos.front(), {}},
        // read ahead on the reading thread too; the products completed before are committed at the end
        {"a origem, dentro do último produto", "UNIFICACAO_TESTE_PAUSA_APOS_LINHAS", produtos.back(),
         {"--confirmar-a-cada", "1000"}, "origem"},
    };
    const auto modelo = teste::Le_Conteudo_Sem_Chaves(pasta_.filePath("modelo_destino.fdb"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        const bool com_produtos = !c.extras.contains("--sem-produtos");
        const Par par = copia(QStringLiteral("derrubado%1").arg(execucoes_));
        QProcessEnvironment ponto;
        ponto.insert(c.variavel, QString::number(c.ponto));
        Resultado r;
        const QString banco = c.lado == "origem" ? par.origem : par.destino;
        const qint64 tempo = derruba_na_pausa(par, banco, c.extras, ponto, r);
        std::cout << "[ derrubado ] " << c.descricao << ": " << tempo << " ms até o fim\n";
        if (tempo < 0) {
            ADD_FAILURE() << "a execução não terminou em " << kEsperaFim << " ms\n" << r.erros.toStdString();
            continue;
        }
        EXPECT_EQ(r.codigo, 1) << r.erros.toStdString();
        const QString fim = QStringLiteral("Fim do Processamento...\n");
        const qsizetype i = r.erros.indexOf(fim);
        ASSERT_GE(i, 0) << r.erros.toStdString();
        EXPECT_EQ(r.erros.mid(i + fim.size()).split(u'\n').value(0).toStdString(),
                  Conexao_Perdida(c.lado).toStdString())
            << r.erros.toStdString();
        EXPECT_EQ(sem_marca_na_origem(par), 0);
        if (c.lado == "origem") {
            EXPECT_GT(teste::Le_Conteudo_Sem_Chaves(pelo(par.destino)).at("SCA_ITEM").size(),
                      modelo.at("SCA_ITEM").size());
        }

        const Resultado nova = executa(par, true, com_produtos ? QStringList{} : QStringList{"--sem-produtos"});
        ASSERT_EQ(nova.codigo, com_produtos ? kAmostraComFalhas : 0) << nova.erros.toStdString();
        const auto destino = teste::Le_Conteudo_Sem_Chaves(pelo(par.destino));
        if (!com_produtos) {
            Confere_Tabelas(destino, pessoas.destino, "destino");
            continue;
        }
        // the keys the lost product drew stay unused, and the rows of the products refer to them:
        // every table has the clean run's rows, nothing twice
        ASSERT_EQ(destino.size(), tudo.destino.size());
        for (const auto& [tabela, linhas] : tudo.destino)
            EXPECT_EQ(destino.at(tabela).size(), linhas.size()) << tabela.toStdString();
    }
}

}  // namespace
