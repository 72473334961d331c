// Two merges in one process, as the window runs them with the one run state it keeps for its
// lifetime, write what two processes would: nothing read of the first destination (a staging
// set's column list, a column's size, a key in a replaced query) is taken for the second.

#include "bancos_teste.h"
#include "conteudo_banco.h"
#include "estab_dados.h"
#include "produtos_dados.h"

#include "run/unificacao.h"

#include <QFile>
#include <gmock/gmock.h>
#include <memory>

using namespace unificacao;
namespace dp = unificacao::teste::dados_produto;

namespace {

// What one run left: its outcome, the failed records, the log and the destination it wrote.
struct Desfecho {
    bool concluida = false;
    QStringList falhas, log;
    teste::Conteudo_Sem_Chaves destino;
};

class DuasExecucoes : public teste::BancosTeste {
protected:
    void SetUp() override {
        BancosTeste::SetUp();
        segundo_ = cria_banco("segundo_modelo.fdb");
        // the storage places of the origin, and those of the first destination, take 40 characters;
        // the second destination's 20
        for (db::Conexao* banco : {origem_.get(), destino_.get()})
            executa(*banco, "ALTER TABLE SCA_ITEMLOCALEMPRESA ALTER ILE_LOCALIZACAO_INTERNA TYPE VARCHAR(40)");
        teste::Insere(*origem_, "SCA_EMPRESA", {{"EMP_CODIGO", 1}, {"EMP_NOME", "LOJA CENTRO"}});
        dp::Insere_Catalogo(*origem_);
        dp::Insere_Produto(*origem_, 1, "P1", "REFRIGERANTE COLA", {{"ITE_CODIGO_ANTERIOR", "VELHO-1"}});
        dp::Insere_Codigo_Barras(*origem_, 1, "7891000");
        dp::Insere_Produto(*origem_, 2, "P2", "AGUA MINERAL");
        teste::estab::Insere_Local(*origem_, 1, 1, "01", "DEPOSITO");
        teste::estab::Insere_Item_Local(*origem_, 1, 2, 1, 2, "CORREDOR 12 PRATELEIRA 3 NIVEL 4");
        for (const QString& caminho : {caminho_destino_, segundo_}) {
            db::Conexao banco("DESTINO");
            banco.define_caminho(caminho);
            banco.abre();
            dp::Insere_Grupo(banco, 1, "BEBIDAS");
            executa(banco, "SET GENERATOR GEN_GPR_PK_GRUPOPRODUTOS TO 1;SET GENERATOR GEN_ITE_PK_ITEM TO 10");
            banco.fecha();
        }
        {
            db::Conexao banco("DESTINO");
            banco.define_caminho(segundo_);
            banco.abre();
            executa(banco, "ALTER TABLE SCA_ITEM DROP ITE_CODIGO_ANTERIOR");
            banco.fecha();
        }
        // the models are copied, never written
        origem_->fecha();
        destino_->fecha();
    }

    // Copies the model at `modelo` to a new file named `nome`.
    QString copia(const QString& modelo, const QString& nome) {
        const QString caminho = pasta_->filePath(nome);
        QFile::remove(caminho);
        EXPECT_TRUE(QFile::copy(modelo, caminho)) << caminho.toStdString();
        return caminho;
    }

    static Desfecho Executa(Base_Unificacao& base, teste::Operador_Gravador& operador, const QString& origem,
                            const QString& destino) {
        operador.opcoes.caminho_origem = origem;
        operador.opcoes.caminho_destino = destino;
        operador.opcoes.estab_destino = "2";
        operador.opcoes.funcionarios = operador.opcoes.clientes = operador.opcoes.fornecedores = false;
        Desfecho desfecho;
        desfecho.concluida = Executa_Unificacao(base, operador);
        for (const Registro_Com_Falha& falha : base.Falhas()) desfecho.falhas << falha.registro + ": " + falha.mensagem;
        desfecho.log = operador.log;
        desfecho.destino = teste::Le_Conteudo_Sem_Chaves(destino);
        return desfecho;
    }

    // The two runs with one run state (`mesma_base`) or with one each, as two processes have;
    // `entre` acts on the databases between the two.
    std::pair<Desfecho, Desfecho> Duas(bool mesma_base, const QString& sufixo, const QString& segundo_modelo,
                                       const std::function<void(const QString& origem, const QString& primeiro,
                                                                QString& segundo)>& entre) {
        const QString origem = copia(caminho_origem_, "origem_" + sufixo + ".fdb");
        const QString primeiro = copia(caminho_destino_, "primeiro_" + sufixo + ".fdb");
        QString segundo = segundo_modelo.isEmpty() ? primeiro : copia(segundo_modelo, "segundo_" + sufixo + ".fdb");
        auto base = std::make_unique<Base_Unificacao>();
        auto operador = std::make_unique<teste::Operador_Gravador>();
        std::pair<Desfecho, Desfecho> desfechos;
        desfechos.first = Executa(*base, *operador, origem, primeiro);
        if (entre) entre(origem, primeiro, segundo);
        if (!mesma_base) {
            base = std::make_unique<Base_Unificacao>();
            operador = std::make_unique<teste::Operador_Gravador>();
        }
        desfechos.second = Executa(*base, *operador, origem, segundo);
        return desfechos;
    }

    static void Confere_Iguais(const Desfecho& mesma, const Desfecho& separadas, const char* qual) {
        SCOPED_TRACE(qual);
        EXPECT_EQ(mesma.concluida, separadas.concluida);
        EXPECT_EQ(mesma.falhas.join('\n').toStdString(), separadas.falhas.join('\n').toStdString());
        EXPECT_EQ(mesma.log.join('\n').toStdString(), separadas.log.join('\n').toStdString());
        EXPECT_EQ(mesma.destino.size(), separadas.destino.size());
        for (const auto& [tabela, linhas] : separadas.destino) {
            const auto achada = mesma.destino.find(tabela);
            ASSERT_NE(achada, mesma.destino.end()) << tabela.toStdString();
            EXPECT_EQ(QStringList(achada->second.begin(), achada->second.end()).join('\n').toStdString(),
                      QStringList(linhas.begin(), linhas.end()).join('\n').toStdString())
                << tabela.toStdString();
        }
    }

    static void Executa_Em(const QString& caminho, const QString& script) {
        db::Conexao banco("BANCO");
        banco.define_caminho(caminho);
        banco.abre();
        executa(banco, script);
        banco.fecha();
    }

    QString segundo_;
};

TEST_F(DuasExecucoes, em_outro_destino_sem_a_coluna_do_codigo_anterior_nem_a_largura_dos_locais) {
    const auto separadas = Duas(false, "separadas", segundo_, {});
    const auto mesma = Duas(true, "mesma", segundo_, {});
    Confere_Iguais(mesma.first, separadas.first, "primeira execução");
    Confere_Iguais(mesma.second, separadas.second, "segunda execução");

    // what two processes write: the first destination keeps the old code and the long storage place;
    // the second has neither, and the product whose place its column cannot hold is not merged
    EXPECT_TRUE(separadas.first.falhas.isEmpty()) << separadas.first.falhas.join('\n').toStdString();
    EXPECT_EQ(separadas.first.destino.at("SCA_ITEM").size(), 2u);
    ASSERT_EQ(separadas.second.falhas.size(), 1);
    EXPECT_THAT(separadas.second.falhas[0].toStdString(),
                ::testing::StartsWith("Produto: P2 - AGUA MINERAL: O texto \"CORREDOR 12 PRATELEIRA 3 NIVEL 4\" não "
                                      "cabe na coluna ILE_LOCALIZACAO_INTERNA da tabela SCA_ITEMLOCALEMPRESA"));
    EXPECT_EQ(separadas.second.destino.at("SCA_ITEM").size(), 1u);
}

TEST_F(DuasExecucoes, no_mesmo_destino_reaberto_depois_de_perder_a_coluna_do_codigo_anterior) {
    // between the runs the destination loses the column and the origin gains a product
    const auto entre = [](const QString& origem, const QString& primeiro, QString&) {
        Executa_Em(primeiro, "ALTER TABLE SCA_ITEM DROP ITE_CODIGO_ANTERIOR");
        db::Conexao banco("ORIGEM");
        banco.define_caminho(origem);
        banco.abre();
        // first in the loop, so that no product before it has the staging sets read again
        dp::Insere_Produto(banco, 3, "P3", "ACUCAR CRISTAL", {{"ITE_CODIGO_ANTERIOR", "VELHO-3"}});
        banco.fecha();
    };
    const auto separadas = Duas(false, "separadas", QString(), entre);
    const auto mesma = Duas(true, "mesma", QString(), entre);
    Confere_Iguais(mesma.first, separadas.first, "primeira execução");
    Confere_Iguais(mesma.second, separadas.second, "segunda execução");

    EXPECT_TRUE(separadas.second.falhas.isEmpty()) << separadas.second.falhas.join('\n').toStdString();
    EXPECT_EQ(separadas.second.destino.at("SCA_ITEM").size(), 3u);
}

}  // namespace
