#include "bancos_teste.h"

#include "run/unificacao.h"

#include <gmock/gmock.h>

using namespace unificacao;

namespace {

// The run driven end to end by a recording operator, on databases the run connects to itself.
class Execucao : public teste::BancosTeste {
protected:
    void SetUp() override {
        BancosTeste::SetUp();
        executa(*origem_,
                "INSERT INTO SCA_EMPRESA (EMP_CODIGO, EMP_NOME) VALUES (1, 'LOJA CENTRO');"
                "INSERT INTO SCA_GRUPOPRODUTOS (GPR_PK_GRUPOPRODUTO, GPR_CODIGO, GPR_DESCRICAO, GPR_TIPO, "
                "GPR_CODIGO_USUARIO_INC, GPR_DT_INCLUSAO, GPR_HR_INCLUSAO) VALUES (1, 1, 'BEBIDAS', 'P', 0, "
                "'01.01.2020', '30.12.1899');"
                "INSERT INTO SCA_SUBGRUPO (SGR_PK_SUBGRUPO, SGR_CODIGO, SGR_DESCRICAO, SGR_CODIGO_USUARIO_INC, "
                "SGR_DT_INCLUSAO, SGR_HR_INCLUSAO) VALUES (1, 1, 'REFRIGERANTES', 0, '01.01.2020', '30.12.1899')");
        operador_.caminho_origem = caminho_origem_;
        operador_.caminho_destino = caminho_destino_;
        operador_.estab_destino = "5";
    }
    bool executa_run() { return Executa_Unificacao(base_, operador_); }
    QString grupos() {
        return texto(*origem_, "SELECT GPR_DESCRICAO || '|' || (SELECT SGR_DESCRICAO FROM SCA_SUBGRUPO) FROM SCA_GRUPOPRODUTOS");
    }

    Base_Unificacao base_;
    teste::Operador_Gravador operador_;
};

TEST_F(Execucao, sem_fases_conecta_confere_marca_registra_e_fecha) {
    operador_.sem_fases();
    operador_.contadores[Contador::Clientes] = "000042";  // what the label showed before
    EXPECT_TRUE(executa_run());
    EXPECT_EQ(operador_.status, (QStringList{"Conectando ao Banco de Origem", "Conectando ao Banco de Destino",
                                             "Incluindo o Novo Estabelecimento no Banco de Destino",
                                             "Fim do Processamento..."}));
    EXPECT_TRUE(operador_.erros.isEmpty());
    EXPECT_EQ(operador_.contadores.size(), 1u);
    EXPECT_EQ(operador_.contadores[Contador::Clientes], "000042");
    EXPECT_FALSE(operador_.em_execucao);
    EXPECT_FALSE(base_.DB_ORIGEM.aberta());
    EXPECT_FALSE(base_.DB_DESTINO.aberta());
    EXPECT_EQ(grupos(), "*BEBIDAS|*REFRIGERANTES");
    EXPECT_EQ(texto(*destino_, "SELECT EMP_NOME FROM SCA_EMPRESA WHERE EMP_CODIGO = 5"), "5 - LOJA CENTRO");

    // a second run over the same databases does not mark the origin again
    EXPECT_TRUE(executa_run());
    EXPECT_EQ(grupos(), "*BEBIDAS|*REFRIGERANTES");
    EXPECT_EQ(numero(*destino_, "SELECT COUNT(*) FROM SCA_EMPRESA"), 1);
}

TEST_F(Execucao, codigo_vazio_e_erro_de_conversao_com_ponto_depois_da_marcacao) {
    operador_.sem_fases();
    operador_.estab_origem = "";
    EXPECT_FALSE(executa_run());
    EXPECT_EQ(operador_.erros, QStringList{"'''' is not a valid integer value."});
    EXPECT_EQ(operador_.status.last(), "Fim do Processamento...");
    EXPECT_EQ(grupos(), "*BEBIDAS|*REFRIGERANTES");
    EXPECT_EQ(numero(*destino_, "SELECT COUNT(*) FROM SCA_EMPRESA"), 0);
}

TEST_F(Execucao, origem_inalcancavel_termina_sem_gravar_nada) {
    operador_.caminho_origem = pasta_->filePath("nao_existe.fdb");
    EXPECT_FALSE(executa_run());
    ASSERT_EQ(operador_.erros.size(), 1);
    EXPECT_THAT(operador_.erros[0].toStdString(), ::testing::HasSubstr("nao_existe.fdb"));
    EXPECT_FALSE(operador_.em_execucao);
    EXPECT_EQ(operador_.status.last(), "Fim do Processamento...");
    EXPECT_EQ(numero(*destino_, "SELECT COUNT(*) FROM SCA_EMPRESA"), 0);
}

TEST_F(Execucao, falha_numa_fase_fecha_tudo_e_mantem_o_que_foi_gravado) {
    executa(*origem_,
            "INSERT INTO SCA_FUNCIONARIO (FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_SENHA, FUN_VENDEDOR, FUN_OPERADOR_ECF)"
            " VALUES (1, 'ANA', 'ANA', 'X', 'S', 'N');"
            "INSERT INTO SCA_FUNCIONARIO (FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_SENHA, FUN_VENDEDOR, FUN_OPERADOR_ECF)"
            " VALUES (2, 'BIA', 'BIA', 'X', '', 'N')");
    operador_.sem_fases();
    operador_.funcionarios = true;
    EXPECT_FALSE(executa_run());
    EXPECT_EQ(operador_.erros, QStringList{"Field 'FUN_VENDEDOR' must have a value."});
    EXPECT_FALSE(base_.DB_ORIGEM.aberta());
    EXPECT_FALSE(base_.DB_DESTINO.aberta());
    EXPECT_FALSE(operador_.em_execucao);
    EXPECT_EQ(texto(*destino_, "SELECT LIST(FUN_NOME) FROM SCA_FUNCIONARIO"), "ANA");
    EXPECT_EQ(operador_.contadores[Contador::Funcionarios], "000002");
}

TEST_F(Execucao, fechar_a_janela_durante_a_execucao_para_no_proximo_ponto_de_progresso) {
    executa(*origem_,
            "INSERT INTO SCA_FUNCIONARIO (FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_SENHA, FUN_VENDEDOR, FUN_OPERADOR_ECF)"
            " VALUES (1, 'ANA', 'ANA', 'X', 'S', 'N');"
            "INSERT INTO SCA_FUNCIONARIO (FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_SENHA, FUN_VENDEDOR, FUN_OPERADOR_ECF)"
            " VALUES (2, 'BIA', 'BIA', 'X', 'S', 'N')");
    operador_.sem_fases();
    operador_.funcionarios = true;
    operador_.ao_processar = [&] {
        if (operador_.status.last() == "Funcionário: BIA") operador_.fechamento_pedido = true;
    };
    EXPECT_FALSE(executa_run());
    EXPECT_FALSE(base_.DB_DESTINO.aberta());
    EXPECT_EQ(operador_.status.last(), "Fim do Processamento...");
    EXPECT_EQ(texto(*destino_, "SELECT LIST(FUN_NOME) FROM SCA_FUNCIONARIO"), "ANA");
}

TEST(Mensagem, ponto_final_da_caixa_de_erro) {
    const std::pair<QString, QString> casos[] = {
        {"", ""}, {"Erro", "Erro."}, {"Erro.", "Erro."}, {"Erro!", "Erro!"}, {"valor 5", "valor 5."},
        {"lista:", "lista:."}, {"fim)", "fim)"}, {"ação é", "ação é."},
    };
    for (const auto& [entrada, saida] : casos) EXPECT_EQ(Mensagem_Com_Ponto(entrada), saida) << entrada.toStdString();
}

}  // namespace
