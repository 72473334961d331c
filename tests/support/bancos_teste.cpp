/*
 * Gives a test its own pair of database files in a temporary folder, with an open connection to
 * each for seeding and checking. The phase fixture points the run's own two connections at the
 * same files, so a phase writes through one connection and the test reads the result through
 * another, which sees what has been committed. Setup goes folder, files, connections; teardown
 * closes the connections before the folder goes.
 */
#include "bancos_teste.h"

#include "db/esquema.h"
#include "util/erro.h"

namespace unificacao::teste {

QString Pasta_Esquema() { return QStringLiteral(UNIFICACAO_SCHEMA_DIR); }

void BancosTeste::SetUp() {
    pasta_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(pasta_->isValid());
    caminho_origem_ = cria_banco(QStringLiteral("origem.fdb"));
    caminho_destino_ = cria_banco(QStringLiteral("destino.fdb"));
    origem_ = std::make_unique<db::Conexao>(QStringLiteral("DB_ORIGEM"));
    origem_->define_caminho(caminho_origem_);
    origem_->abre();
    destino_ = std::make_unique<db::Conexao>(QStringLiteral("DB_DESTINO"));
    destino_->define_caminho(caminho_destino_);
    destino_->abre();
}

// Also runs when SetUp stopped early, so either pointer may still be null. An Erro on closing is
// swallowed so that the other connection and the folder are still dealt with.
void BancosTeste::TearDown() {
    for (auto* c : {origem_.get(), destino_.get()}) {
        if (c && c->aberta()) {
            try {
                c->fecha();
            } catch (const Erro&) {
            }
        }
    }
    // The connections go before the folder, whose destructor deletes the database files.
    origem_.reset();
    destino_.reset();
    pasta_.reset();
}

QString BancosTeste::cria_banco(const QString& nome) {
    const QString caminho = pasta_->filePath(nome);
    db::Cria_Banco_Com_Esquema(caminho, Pasta_Esquema());
    return caminho;
}

// A single commit follows the last statement; an exception midway skips it.
void BancosTeste::executa(db::Conexao& conexao, const QString& script) {
    for (const QString& comando : db::Comandos_Do_Script(script)) conexao.executa(comando, {});
    conexao.commit_retaining();
}

QString BancosTeste::texto(db::Conexao& conexao, const QString& sql) {
    QString resultado;
    bool primeira = true;
    conexao.executa(sql, {}, [&](std::vector<db::Valor>& linha) {
        if (primeira) resultado = linha[0].texto();
        primeira = false;
    });
    return resultado;
}

// No row gives 0, which reads the same as a count of zero.
qint64 BancosTeste::numero(db::Conexao& conexao, const QString& sql) {
    qint64 resultado = 0;
    bool primeira = true;
    conexao.executa(sql, {}, [&](std::vector<db::Valor>& linha) {
        if (primeira) resultado = linha[0].inteiro64();
        primeira = false;
    });
    return resultado;
}

void Poe_Cliente(db::ConjuntoInclusao& cds, int codigo, const QString& nome) {
    cds.insere();
    cds.define("CLI_CODIGO", codigo);
    cds.define("CLI_CODIGO_CATEGORIA", 1);
    cds.define("CLI_CODIGO_TIPO", 1);
    cds.define("CLI_NOME", nome);
    cds.define("CLI_DT_INCLUSAO", db::Data_Hora(QDate(2020, 1, 2), QTime(0, 0)));
    cds.define("CLI_HR_INCLUSAO", db::Data_Hora(QDate(1899, 12, 30), QTime(10, 11, 12)));
    cds.define("CLI_CODIGO_USUARIO_INC", 0);
    cds.define("CLI_GRAU_INSTRUCAO", "1");
}

// Catches Erro alone; another exception type passes through to the caller.
QString Erro_De(const std::function<void()>& f) {
    try {
        f();
    } catch (const Erro& e) {
        return e.mensagem();
    }
    return QStringLiteral("(nenhum erro)");
}

void FaseTeste::SetUp() {
    BancosTeste::SetUp();
    operador_.opcoes.caminho_origem = caminho_origem_;
    operador_.opcoes.caminho_destino = caminho_destino_;
    base_.define_operador(&operador_);
    base_.DB_ORIGEM.define_caminho(caminho_origem_);
    base_.DB_ORIGEM.abre();
    base_.DB_DESTINO.define_caminho(caminho_destino_);
    base_.DB_DESTINO.abre();
    // Just the codes are set here; the rows they refer to are not inserted by this fixture.
    base_.contexto.Codigo_Estab_Origem = 1;
    base_.contexto.Codigo_Estab_Destino = 1;
    base_.contexto.Codigo_Empresa_Destino = 1;
    // phase tests read, from another connection, what each completed record committed; whole-run
    // tests keep the default grouping by time
    base_.Confirmar_A_Cada = 1;
}

void FaseTeste::TearDown() {
    // base_ is a fixture member and outlives this call, so its connections are closed explicitly
    // before the folder is removed.
    for (auto* c : {&base_.DB_DESTINO, &base_.DB_ORIGEM}) {
        if (c->aberta()) {
            try {
                c->fecha();
            } catch (const Erro&) {
            }
        }
    }
    BancosTeste::TearDown();
}

}  // namespace unificacao::teste
