#include "bancos_teste.h"

#include "db/chaves.h"
#include "util/erro.h"

#include <gmock/gmock.h>

using namespace unificacao;
using namespace unificacao::db;

namespace {

class Chaves : public teste::BancosTeste {
protected:
    // The destination reconnected as a dry run or not.
    void reconecta(bool simulacao) {
        destino_->fecha();
        destino_->define_simulacao(simulacao);
        destino_->abre();
    }
};

TEST_F(Chaves, gerador_da_valores_consecutivos_e_nao_devolve_um_valor_consumido) {
    Consulta QR_PROXIMO("QR_PROXIMO", *destino_);
    const int primeiro = Proximo_Valor_Gerador(QR_PROXIMO, "GEN_ECL_PK_ENDERECOCLIENTE");
    const int segundo = Proximo_Valor_Gerador(QR_PROXIMO, "GEN_ECL_PK_ENDERECOCLIENTE");
    EXPECT_EQ(segundo, primeiro + 1);
    destino_->commit();
    EXPECT_EQ(Proximo_Valor_Gerador(QR_PROXIMO, "GEN_ECL_PK_ENDERECOCLIENTE"), segundo + 1);
}

TEST_F(Chaves, gerador_alem_de_32_bits_e_nome_invalido_sao_erros) {
    executa(*destino_, "SET GENERATOR GEN_REG_PK_REGIAO TO 2147483647");
    Consulta QR_PROXIMO("QR_PROXIMO", *destino_);
    EXPECT_THROW(Proximo_Valor_Gerador(QR_PROXIMO, "GEN_REG_PK_REGIAO"), Erro);
    EXPECT_THROW(Proximo_Valor_Gerador(QR_PROXIMO, "GEN_X,1) FROM RDB$DATABASE; --"), Erro);
    EXPECT_THROW(Proximo_Valor_Gerador(QR_PROXIMO, "GEN_QUE_NAO_EXISTE"), Erro);
}

TEST_F(Chaves, max_mais_um_em_tabela_vazia_e_abaixo_da_faixa_reservada) {
    const QString sql = "SELECT MAX(CLI_CODIGO) AS ULTIMO FROM SCA_CLIENTE WHERE CLI_CODIGO < 99000";
    Consulta QR_DEST("QR_DEST", *destino_);
    EXPECT_EQ(Proximo_Codigo(QR_DEST, sql), 1);

    QString script;
    QList<int> codigos;
    for (int c = 1; c <= 50; ++c) codigos << c;
    codigos << 99000 << 99001 << 123456;
    for (int c : codigos)
        script += QStringLiteral(
                      "INSERT INTO SCA_CLIENTE (CLI_CODIGO, CLI_CODIGO_CATEGORIA, CLI_CODIGO_TIPO, CLI_NOME, "
                      "CLI_DT_INCLUSAO, CLI_HR_INCLUSAO, CLI_CODIGO_USUARIO_INC, CLI_GRAU_INSTRUCAO) "
                      "VALUES (%1, 1, 1, 'C', '01.01.2020', '30.12.1899', 0, '1');")
                      .arg(c);
    executa(*destino_, script);
    EXPECT_EQ(Proximo_Codigo(QR_DEST, sql), 51);
}


// Keys drawn in growing blocks come in order without repeats, across commits and a close (a block
// left over is skipped, never handed out twice), near the 32-bit limit the keys below it are still
// handed out, and a dry run draws one at a time and leaves the generator as it was.
TEST_F(Chaves, chaves_em_bloco_vem_em_ordem_sem_repetir_e_a_simulacao_nao_move_o_gerador) {
    executa(*destino_, "SET GENERATOR GEN_HCL_PK_HISTORICOCUSTO TO 100");
    std::vector<int> dadas;
    {
        Consulta QR_PROXIMO("QR_PROXIMO", *destino_);
        Chaves_Em_Bloco chaves(QR_PROXIMO);
        for (int i = 0; i < 10; ++i) dadas.push_back(chaves.proxima("GEN_HCL_PK_HISTORICOCUSTO"));
        EXPECT_EQ(dadas, (std::vector<int>{101, 102, 103, 104, 105, 106, 107, 108, 109, 110}));
        // blocks of 1, 2, 4 and 8 were drawn: 5 keys of the last one are still in it
        EXPECT_EQ(numero(*destino_, "SELECT GEN_ID(GEN_HCL_PK_HISTORICOCUSTO, 0) FROM RDB$DATABASE"), 115);
        destino_->commit_retaining();
        EXPECT_EQ(chaves.proxima("GEN_HCL_PK_HISTORICOCUSTO"), 111);
        // another statement taking from the generator meanwhile gets a key beyond the block
        EXPECT_EQ(Proximo_Valor_Gerador(QR_PROXIMO, "GEN_HCL_PK_HISTORICOCUSTO"), 116);
        EXPECT_EQ(chaves.proxima("GEN_HCL_PK_HISTORICOCUSTO"), 112);
        destino_->commit();  // a full commit forgets the block
        EXPECT_GT(chaves.proxima("GEN_HCL_PK_HISTORICOCUSTO"), 116);
        EXPECT_THROW(chaves.proxima("GEN_X,1) FROM RDB$DATABASE; --"), Erro);
    }

    executa(*destino_, "SET GENERATOR GEN_HCL_PK_HISTORICOCUSTO TO 2147483645");
    {
        Consulta QR_PROXIMO("QR_PROXIMO", *destino_);
        Chaves_Em_Bloco chaves(QR_PROXIMO);
        std::vector<int> perto_do_limite;
        for (int i = 0; i < 2; ++i) perto_do_limite.push_back(chaves.proxima("GEN_HCL_PK_HISTORICOCUSTO"));
        EXPECT_EQ(perto_do_limite, (std::vector<int>{2147483646, 2147483647}));
        EXPECT_THROW(chaves.proxima("GEN_HCL_PK_HISTORICOCUSTO"), Erro);
    }

    executa(*destino_, "SET GENERATOR GEN_HCL_PK_HISTORICOCUSTO TO 100");
    reconecta(true);
    {
        Consulta QR_PROXIMO("QR_PROXIMO", *destino_);
        Chaves_Em_Bloco chaves(QR_PROXIMO);
        std::vector<int> simuladas;
        for (int i = 0; i < 4; ++i) simuladas.push_back(chaves.proxima("GEN_HCL_PK_HISTORICOCUSTO"));
        EXPECT_EQ(simuladas, (std::vector<int>{101, 102, 103, 104}));
    }
    reconecta(false);
    EXPECT_EQ(numero(*destino_, "SELECT GEN_ID(GEN_HCL_PK_HISTORICOCUSTO, 0) FROM RDB$DATABASE"), 100);
}

}  // namespace
