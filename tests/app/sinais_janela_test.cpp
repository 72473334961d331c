// The window as a process: SIGTERM, SIGHUP and Ctrl+C close it as its close button does, also
// after a run (when the database client library has set up its own handling of the signals),
// and a window whose screen window is destroyed from outside ends the program at the next record
// boundary instead of going on invisible.

#include "processo_filho.h"

#include <gmock/gmock.h>
#include <csignal>

using namespace unificacao;

namespace {

class Sinais_Janela : public teste::Interrupcao_Processo {
protected:
    teste::Filho inicia(const char* acao) {
        return teste::Filho(JANELA_FILHA, {caminho_origem_, caminho_destino_, QString::fromLatin1(acao)});
    }
    void limpa_destino() {
        destino_->abre();
        executa(*destino_, "DELETE FROM SCA_FUNCIONARIO");
        destino_->fecha();
    }
    // The child ended on its own, through its event loop, with the normal exit of a closed window.
    static void Fechou_Normalmente(teste::Filho& filho, const std::string& caso) {
        EXPECT_EQ(filho.termina(30), 0) << caso << "\n" << filho.erros.toStdString();
        EXPECT_TRUE(filho.saida.endsWith("fim\n")) << caso << "\n" << filho.saida.right(300).toStdString();
        EXPECT_FALSE(filho.saida.contains("erro: ")) << caso << "\n" << filho.saida.right(300).toStdString();
    }
    // The run stopped at the record whose status line was the last shown, after committing the
    // records before it.
    void Parou_No_Fim_Do_Registro(const teste::Filho& filho, const std::string& caso) {
        const QString saida = QString::fromUtf8(filho.saida);
        EXPECT_THAT(saida.toStdString(), ::testing::HasSubstr("Fim do Processamento...\n")) << caso;
        const qint64 vistos = saida.count(QStringLiteral("Funcionário: "));
        EXPECT_LT(vistos, kFuncionarios) << caso;
        EXPECT_EQ(funcionarios_no_destino(), std::max<qint64>(vistos - 1, 0)) << caso;
    }
};

TEST_F(Sinais_Janela, sinal_com_a_janela_ociosa_fecha_a_janela_tambem_depois_de_uma_execucao) {
    const struct {
        const char* acao;
        int linhas;  // of standard output once the window waits
        int sinal;
    } casos[] = {{"ociosa", 1, SIGTERM}, {"ociosa", 1, SIGHUP}, {"ociosa", 1, SIGINT},
                 {"depois", 5, SIGTERM}, {"depois", 5, SIGHUP}, {"depois", 5, SIGINT}};
    for (const auto [acao, linhas, sinal] : casos) {
        const std::string caso = std::string(acao) + " " + std::to_string(sinal);
        teste::Filho filho = inicia(acao);
        ASSERT_TRUE(filho.espera_linhas_saida(linhas)) << caso << filho.erros.toStdString();
        ASSERT_TRUE(filho.saida.endsWith("pronta\n")) << caso << filho.saida.toStdString();
        filho.sinaliza(sinal);
        Fechou_Normalmente(filho, caso);
    }
}

TEST_F(Sinais_Janela, sinal_durante_a_execucao_para_no_fim_do_registro_e_depois_fecha) {
    for (const int sinal : {SIGTERM, SIGHUP}) {
        limpa_destino();
        teste::Filho filho = inicia("durante");
        ASSERT_TRUE(filho.espera_linhas_saida(300)) << filho.erros.toStdString();
        filho.sinaliza(sinal);
        Fechou_Normalmente(filho, std::to_string(sinal));
        Parou_No_Fim_Do_Registro(filho, std::to_string(sinal));
    }
}

TEST_F(Sinais_Janela, janela_destruida_encerra_o_programa_no_fim_do_registro) {
    for (const char* acao : {"destroi", "destroi-superficie"}) {
        limpa_destino();
        teste::Filho filho = inicia(acao);
        Fechou_Normalmente(filho, acao);
        Parou_No_Fim_Do_Registro(filho, acao);
    }
    // and with no run going on, at once
    teste::Filho ociosa = inicia("destroi-ociosa");
    Fechou_Normalmente(ociosa, "destroi-ociosa");
}

}  // namespace
