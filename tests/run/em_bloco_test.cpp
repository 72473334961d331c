// A record's rows sent together write what they write one by one: over the demonstration's
// databases, whose records the database refuses in places (a product without a code, a contact a
// check of the destination refuses), the run with blocks and the run row by row end alike — the
// same outcome, failures, log lines and destination — and the records refused in a block ran again.

#include "bancos_teste.h"
#include "cli/amostra.h"
#include "conteudo_banco.h"
#include "operador_gravador.h"

#include "run/unificacao.h"

#include <QFile>
#include <QRegularExpression>
#include <gmock/gmock.h>

using namespace unificacao;

namespace {

struct Desfecho {
    bool concluida = false;
    QStringList falhas, erros, log;
    teste::Conteudo_Sem_Chaves destino;
    std::int64_t repetidos = 0;
    std::uint64_t blocos = 0;
};

struct Caso {
    const char* nome;
    const char* no_destino;  // run on the destination before the merges ("" for none)
    bool concluida;
    bool repete;  // a record is refused in a block and runs again
};

class EmBloco : public teste::BancosTeste, public ::testing::WithParamInterface<Caso> {
protected:
    void SetUp() override {
        BancosTeste::SetUp();
        origem_->fecha();
        destino_->fecha();
        origem_amostra_ = pasta_->filePath("amostra_origem.fdb");
        destino_amostra_ = pasta_->filePath("amostra_destino.fdb");
        cli::Cria_Amostra(origem_amostra_, QStringLiteral(UNIFICACAO_AMOSTRA_DIR "/origem.sql"), teste::Pasta_Esquema());
        cli::Cria_Amostra(destino_amostra_, QStringLiteral(UNIFICACAO_AMOSTRA_DIR "/destino.sql"),
                          teste::Pasta_Esquema());
        if (*GetParam().no_destino) {
            db::Conexao banco("DESTINO");
            banco.define_caminho(destino_amostra_);
            banco.abre();
            executa(banco, QString::fromUtf8(GetParam().no_destino));
            banco.fecha();
        }
    }

    Desfecho Executa(bool em_bloco, const QString& sufixo) {
        const QString origem = pasta_->filePath("origem_" + sufixo + ".fdb");
        const QString destino = pasta_->filePath("destino_" + sufixo + ".fdb");
        EXPECT_TRUE(QFile::copy(origem_amostra_, origem));
        EXPECT_TRUE(QFile::copy(destino_amostra_, destino));
        Base_Unificacao base;
        base.Gravacoes = em_bloco ? Base_Unificacao::Envio_Registros::Em_Bloco : Base_Unificacao::Envio_Registros::Linha_A_Linha;
        teste::Operador_Gravador operador;
        operador.opcoes.caminho_origem = origem;
        operador.opcoes.caminho_destino = destino;
        operador.opcoes.estab_destino = "2";
        Desfecho d;
        d.concluida = Executa_Unificacao(base, operador);
        for (const Registro_Com_Falha& falha : base.Falhas()) d.falhas << falha.registro + ": " + falha.mensagem;
        d.erros = operador.erros;
        d.log = operador.log;
        d.repetidos = base.Registros_Repetidos();
        d.blocos = base.DB_DESTINO.blocos_enviados();
        d.destino = teste::Le_Conteudo_Sem_Chaves(destino);
        return d;
    }

    QString origem_amostra_, destino_amostra_;
};

// The origin's identity in the stock journal is given to each copy of the origin at its first merge.
std::string Texto(const QStringList& linhas) {
    static const QRegularExpression identidade(QStringLiteral("USI_BASE_ORIGEM=[^ |]*"));
    return QString(linhas.join('\n')).replace(identidade, QStringLiteral("USI_BASE_ORIGEM=*")).toStdString();
}

TEST_P(EmBloco, registros_em_bloco_gravam_o_que_gravariam_linha_a_linha) {
    const Desfecho linha_a_linha = Executa(false, "linhas");
    const Desfecho em_bloco = Executa(true, "blocos");

    EXPECT_EQ(linha_a_linha.concluida, GetParam().concluida) << Texto(linha_a_linha.erros);
    EXPECT_EQ(em_bloco.concluida, linha_a_linha.concluida);
    EXPECT_EQ(Texto(em_bloco.erros), Texto(linha_a_linha.erros));
    EXPECT_EQ(Texto(em_bloco.falhas), Texto(linha_a_linha.falhas));
    EXPECT_EQ(Texto(em_bloco.log), Texto(linha_a_linha.log));
    EXPECT_EQ(em_bloco.destino.size(), linha_a_linha.destino.size());
    for (const auto& [tabela, linhas] : linha_a_linha.destino) {
        const auto achada = em_bloco.destino.find(tabela);
        ASSERT_NE(achada, em_bloco.destino.end()) << tabela.toStdString();
        EXPECT_EQ(Texto(QStringList(achada->second.begin(), achada->second.end())),
                  Texto(QStringList(linhas.begin(), linhas.end())))
            << tabela.toStdString();
    }

    // the blocks were used, and what the database refused in one ran again row by row
    EXPECT_EQ(linha_a_linha.blocos, 0u);
    EXPECT_EQ(linha_a_linha.repetidos, 0);
    EXPECT_GT(em_bloco.blocos, 0u);
    EXPECT_EQ(em_bloco.repetidos > 0, GetParam().repete) << em_bloco.repetidos;
}

INSTANTIATE_TEST_SUITE_P(
    Amostra, EmBloco,
    ::testing::Values(
        // as the demonstration has it: nothing the database refuses in a block
        Caso{"como_e", "", true, false},
        // a client's contact refused by a check of the destination: the client is undone, which
        // ends the client phase, whose walk of contacts gives the client's rows again
        Caso{"contato_recusado",
             "ALTER TABLE SCA_CONTATOCLIENTE ADD CONSTRAINT CK_TESTE_CONTATO "
             "CHECK (CCI_NOME <> 'toninho@exemplo.com.br')",
             false, true},
        // a product's price refused: the product is undone, and the run ends as it does row by row
        Caso{"preco_recusado",
             "ALTER TABLE SCA_TABELAPRECOITEMEMPRESA ADD CONSTRAINT CK_TESTE_PRECO CHECK (TPI_PRECO < 5)",
             false, true}),
    [](const ::testing::TestParamInfo<Caso>& info) { return std::string(info.param.nome); });

}  // namespace
