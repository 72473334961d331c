// When completed records are committed: by default at the first record completed a second or more
// after the last commit, never at each record; with a count, at every Nth record.
#include "bancos_teste.h"

#include <chrono>
#include <thread>

namespace unificacao::teste {
namespace {

class Confirmacao : public FaseTeste {
protected:
    // One brand, written as a record of its own.
    void registro(int chave) {
        base_.Em_Registro([&] {
            base_.DB_DESTINO.executa(QStringLiteral("INSERT INTO SCA_MARCA (MAR_PK_MARCA, MAR_DESCRICAO, "
                                                    "MAR_CODIGO_USUARIO_INC, MAR_DT_INCLUSAO, MAR_HR_INCLUSAO) "
                                                    "VALUES (?, 'MARCA', 1, '2020-01-01', '1899-12-30 08:00:00')"),
                                     {db::Valor(std::int64_t{chave})});
        });
    }
    // What another connection sees committed.
    qint64 confirmadas() { return numero(*destino_, QStringLiteral("SELECT COUNT(*) FROM SCA_MARCA")); }
};

TEST_F(Confirmacao, por_padrao_confirma_o_primeiro_registro_concluido_um_segundo_depois_da_ultima_confirmacao) {
    using Relogio = std::chrono::steady_clock;
    // a machine so loaded that two records take a second cannot tell the policy apart
    const auto dentro_do_intervalo = [](Relogio::time_point desde) {
        return Relogio::now() - desde < Base_Unificacao::kIntervaloConfirmacao;
    };
    base_.Confirmar_A_Cada = 0;
    auto inicio = Relogio::now();
    base_.DB_DESTINO.commit_retaining();  // the second counts from here

    registro(1);
    registro(2);
    if (!dentro_do_intervalo(inicio)) GTEST_SKIP() << "dois registros levaram mais de um segundo";
    EXPECT_EQ(confirmadas(), 0);  // completed, not yet committed: a kill now loses them both

    std::this_thread::sleep_for(Base_Unificacao::kIntervaloConfirmacao + std::chrono::milliseconds(50));
    EXPECT_EQ(confirmadas(), 0);  // time alone commits nothing: the next completed record does
    inicio = Relogio::now();
    registro(3);
    EXPECT_EQ(confirmadas(), 3);

    registro(4);
    if (!dentro_do_intervalo(inicio)) GTEST_SKIP() << "dois registros levaram mais de um segundo";
    EXPECT_EQ(confirmadas(), 3);  // the second starts again at that commit
    base_.Confirma_Registros();   // as a phase's end does
    EXPECT_EQ(confirmadas(), 4);
}

TEST_F(Confirmacao, a_cada_n_registros_confirma_no_n_esimo) {
    base_.Confirmar_A_Cada = 3;
    base_.DB_DESTINO.commit_retaining();
    registro(1);
    registro(2);
    EXPECT_EQ(confirmadas(), 0);
    registro(3);
    EXPECT_EQ(confirmadas(), 3);
    registro(4);
    EXPECT_EQ(confirmadas(), 3);
}

}  // namespace
}  // namespace unificacao::teste
