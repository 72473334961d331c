// How the command line ends when the run cannot go on or cannot be told: codes refused at the
// door, a log that cannot be written, a disk that fills up during the merge.

#include "bancos_teste.h"
#include "produtos_dados.h"
#include "programa.h"

#include <QFileInfo>
#include <csignal>
#include <gmock/gmock.h>
#include <sys/resource.h>

#include "aplicacao_teste.h"

using namespace unificacao;
using ::testing::AnyOf;
using ::testing::HasSubstr;
using ::testing::Not;
using teste::Executa_Programa;
using teste::Resultado;
namespace dp = unificacao::teste::dados_produto;

namespace {

const auto* const aplicacao = teste::Registra_Aplicacao_Teste();

TEST(Codigos_Programa, codigos_fora_da_faixa_sao_uso_incorreto) {
    const std::pair<QStringList, QString> casos[] = {
        {{"--estab-destino", "0"}, "Valor inválido para --estab-destino: \"0\" (um número de 1 a 999)"},
        {{"--estab-destino", "1000"}, "Valor inválido para --estab-destino: \"1000\" (um número de 1 a 999)"},
        {{"--estab-origem", "0"}, "Valor inválido para --estab-origem: \"0\" (um número de 1 a 2147483647)"},
        {{"--estab-origem", "99999999999"},
         "Valor inválido para --estab-origem: \"99999999999\" (um número de 1 a 2147483647)"},
    };
    for (const auto& [extras, mensagem] : casos) {
        const Resultado r = Executa_Programa(QStringList{"--origem", "o.fdb", "--destino", "d.fdb"} + extras);
        EXPECT_EQ(r.codigo, 2) << mensagem.toStdString();
        EXPECT_TRUE(r.erros.startsWith("unificacao-cli: " + mensagem)) << r.erros.toStdString();
    }
}

class Falhas_Programa : public teste::BancosTeste {
protected:
    static constexpr int kProdutos = 1500;
    void SetUp() override {
        BancosTeste::SetUp();
        executa(*origem_, "INSERT INTO SCA_EMPRESA (EMP_CODIGO, EMP_NOME) VALUES (1, 'LOJA CENTRO')");
        dp::Insere_Catalogo(*origem_);
        for (int i = 1; i <= kProdutos; ++i)
            dp::Insere_Produto(*origem_, i, QString::number(i), QStringLiteral("PRODUTO %1").arg(i, 4, 10, QChar('0')));
    }
    Resultado executa_programa(const QStringList& extras, const std::function<void()>& no_filho = {}) {
        origem_->fecha();
        destino_->fecha();
        const Resultado r = Executa_Programa(
            QStringList{"--origem", caminho_origem_, "--destino", caminho_destino_, "--estab-destino", "2"} + extras,
            {}, no_filho);
        origem_->abre();
        destino_->abre();
        return r;
    }
};

// A log that was asked for and cannot take a line ends the run before anything is written.
TEST_F(Falhas_Programa, log_que_nao_pode_ser_gravado_encerra_antes_de_gravar) {
    const Resultado r = executa_programa({"--log-arquivo", "/dev/full"});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_THAT(r.erros.toStdString(), HasSubstr("Não foi possível gravar o arquivo de log /dev/full: não há espaço "
                                                 "livre no disco. A unificação foi encerrada"));
    EXPECT_EQ(numero(*destino_, "SELECT COUNT(*) FROM SCA_EMPRESA"), 0);
    EXPECT_EQ(texto(*origem_, "SELECT GPR_DESCRICAO FROM SCA_GRUPOPRODUTOS"), "BEBIDAS");
}

// A disk that fills up ends the run at once, in Portuguese, without trying the remaining products
// one by one; a run after space is freed merges everything, and nothing is there twice.
TEST_F(Falhas_Programa, disco_cheio_encerra_a_execucao_e_a_seguinte_completa_o_destino) {
    // The limit is the size of the destination, made larger than the origin with rows of its own: the
    // origin can still be marked, the destination cannot take the catalogue.
    executa(*destino_, "CREATE TABLE ENCHIMENTO (TEXTO VARCHAR(8000))");
    while (QFileInfo(caminho_destino_).size() <= QFileInfo(caminho_origem_).size() + 65536)
        executa(*destino_, "INSERT INTO ENCHIMENTO SELECT LPAD('', 8000, UUID_TO_CHAR(GEN_UUID())) "
                           "FROM RDB$RELATIONS ROWS 50");
    const rlim_t limite = static_cast<rlim_t>(QFileInfo(caminho_destino_).size());
    const Resultado cheio = executa_programa({}, [limite] {
        ::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of killing the process
        const rlimit r{limite, limite};
        ::setrlimit(RLIMIT_FSIZE, &r);
    });
    EXPECT_EQ(cheio.codigo, 1) << cheio.erros.toStdString();
    // the limit holds for every file the process writes: the destination, or first the engine's
    // temporary files of the origin readings
    EXPECT_THAT(cheio.erros.toStdString(),
                AnyOf(HasSubstr("Não há espaço livre no disco do banco de destino"),
                      HasSubstr("Não há espaço livre no disco dos arquivos temporários do servidor do banco de origem")));
    EXPECT_THAT(cheio.saida.toStdString(), Not(HasSubstr("Falha ao incluir produto")));
    const qint64 parcial = numero(*destino_, "SELECT COUNT(*) FROM SCA_ITEM");
    EXPECT_LT(parcial, kProdutos);

    const Resultado nova = executa_programa({});
    EXPECT_EQ(nova.codigo, 0) << nova.erros.toStdString();
    EXPECT_EQ(numero(*destino_, "SELECT COUNT(*) FROM SCA_ITEM"), kProdutos);
    EXPECT_EQ(numero(*destino_, "SELECT COUNT(DISTINCT ITE_DESCRICAO) FROM SCA_ITEM"), kProdutos);
}

}  // namespace
