// The progress of a phase that walks many records: what it says, and when it says it.

#include "base/andamento.h"
#include "operador_gravador.h"

#include <gtest/gtest.h>

using namespace unificacao;
using namespace std::chrono_literals;

namespace {

TEST(Texto_Andamento, contagem_percentual_ritmo_e_tempo_em_portugues) {
    auto a = [](std::int64_t feitos, std::int64_t total) {
        Andamento r;
        r.fase = "Produtos";
        r.feitos = feitos;
        r.total = total;
        return r;
    };
    // Rate and time are set by hand, so only the wording is tested. Percentages are cut, not
    // rounded: 99 999 of 100 000 is 99.999 % and reads 99,9. The 3929 s are 65.5 minutes and read
    // 1 h 05 min.
    const struct {
        Andamento andamento;
        double por_segundo;  // < 0: none yet
        std::chrono::seconds restante;  // 0: none
        const char* esperado;
    } casos[] = {
        {a(1234, 100000), 85, 1161s, "Produtos: 1 234 de 100 000 (1,2 %) — 85 por segundo — faltam cerca de 19 min"},
        {a(3, 10), -1, 0s, "Produtos: 3 de 10 (30,0 %)"},  // the first second: no rate yet
        {a(99999, 100000), 0.5, 2s, "Produtos: 99 999 de 100 000 (99,9 %) — 0,5 por segundo — faltam menos de 1 min"},
        {a(10, 5000), 1234.4, 3929s, "Produtos: 10 de 5 000 (0,2 %) — 1 234 por segundo — faltam cerca de 1 h 05 min"},
        {a(50, 100), 0, 0s, "Produtos: 50 de 100 (50,0 %) — 0 por segundo"},  // stalled: no time left
        {a(0, 0), -1, 0s, "Produtos: nenhum na origem"},
    };
    // Taken by value because the table is const and the optional fields are filled in here; the
    // sentinels leave them unset.
    for (auto caso : casos) {
        if (caso.por_segundo >= 0) caso.andamento.por_segundo = caso.por_segundo;
        if (caso.restante > 0s) caso.andamento.restante = caso.restante;
        EXPECT_EQ(Texto_Andamento(caso.andamento).toStdString(), caso.esperado);
    }

    // A finished phase tells the time it took: 1176 s is 19.6 minutes and reads 20, while the 1161
    // s above, 19.35 minutes, read 19.
    Andamento fim = a(100000, 100000);
    fim.concluido = true;
    fim.por_segundo = 85;
    fim.decorrido = 1176s;
    EXPECT_EQ(Texto_Andamento(fim).toStdString(), "Produtos: 100 000 de 100 000 (100 %) — 85 por segundo — em 20 min");
}

// The full text has 76 characters and fits in 79. Without the rate it has 59, without the time as
// well 34, and at 20 it is cut to 19, ellipsis included, with no space before it.
TEST(Texto_Andamento, numa_largura_estreita_sai_o_ritmo_depois_o_tempo_depois_corta) {
    Andamento a;
    a.fase = "Clientes";
    a.feitos = 1234;
    a.total = 100000;
    a.por_segundo = 85;
    a.restante = 1161s;
    EXPECT_EQ(Texto_Andamento(a, 79).toStdString(),
              "Clientes: 1 234 de 100 000 (1,2 %) — 85 por segundo — faltam cerca de 19 min");
    EXPECT_EQ(Texto_Andamento(a, 60).toStdString(), "Clientes: 1 234 de 100 000 (1,2 %) — faltam cerca de 19 min");
    EXPECT_EQ(Texto_Andamento(a, 40).toStdString(), "Clientes: 1 234 de 100 000 (1,2 %)");
    EXPECT_EQ(Texto_Andamento(a, 20).toStdString(), "Clientes: 1 234 de…");
}

// A phase walked on a clock the test moves: `passo` per record.
struct Fase_Simulada {
    teste::Operador_Gravador operador;
    Fase_Simulada() { operador.agora = Relogio::time_point{}; }
    // proximo runs before the clock moves, so call n comes at (n - 1) * passo and can report only
    // n - 1 records done; the last record is counted by a later call or by conclui.
    void percorre(Andamento_Fase& fase, std::int64_t registros, Relogio::duration passo) {
        for (std::int64_t i = 0; i < registros; ++i) {
            fase.proximo();
            *operador.agora += passo;
        }
    }
};

TEST(Andamento_Fase, contada_no_inicio_em_cada_decimo_e_no_fim_e_poucas_vezes_por_segundo) {
    Fase_Simulada s;
    Andamento_Fase fase(s.operador, "Produtos", 10000);
    s.percorre(fase, 10000, 1ms);  // 10 s
    fase.conclui();

    const auto& informes = s.operador.andamentos;
    // 4 a second, the 9 tenths between, the start and the end
    EXPECT_LE(informes.size(), 10u * 4 + 9 + 2);
    std::vector<std::int64_t> decimos;
    for (size_t i = 0; i < informes.size(); ++i) {
        EXPECT_LE(informes[i].feitos, informes[i].total);
        if (i > 0) {
            EXPECT_GE(informes[i].feitos, informes[i - 1].feitos);
        }
        // A tenth of 10 000 is 1000. The list must hold each multiple exactly once, so a missing
        // tenth and one reported twice both fail.
        if (informes[i].feitos % 1000 == 0) decimos.push_back(informes[i].feitos);
    }
    EXPECT_EQ(decimos, (std::vector<std::int64_t>{0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000}));
    EXPECT_EQ(Texto_Andamento(informes.back()).toStdString(),
              "Produtos: 10 000 de 10 000 (100 %) — 1 000 por segundo — em menos de 1 min");
}

TEST(Andamento_Fase, tempo_restante_depois_de_alguns_registros_nunca_antes_de_um_segundo) {
    Fase_Simulada s;
    Andamento_Fase fase(s.operador, "Clientes", 1000);
    s.percorre(fase, 5, 500ms);
    const auto& informes = s.operador.andamentos;
    // The calls come at 0, 0.5, 1, 1.5 and 2 s. This is an ASSERT because the lines below index
    // into the list.
    ASSERT_EQ(informes.size(), 5u);  // the start, then one per record from the second on
    EXPECT_FALSE(informes[0].por_segundo);
    EXPECT_FALSE(informes[1].por_segundo);  // half a second in
    EXPECT_EQ(Texto_Andamento(informes.back()).toStdString(),
              "Clientes: 4 de 1 000 (0,4 %) — 2 por segundo — faltam cerca de 8 min");
    // At 2 s 4 records are done, 2 a second; the 996 left take 498 s, or 8.3 minutes.
    EXPECT_EQ(informes.back().restante, 498s);

    // a clock that does not move (a phase done within the same instant) divides by nothing
    Fase_Simulada parada;
    Andamento_Fase instantanea(parada.operador, "Clientes", 3);
    parada.percorre(instantanea, 3, 0s);
    instantanea.conclui();
    for (const Andamento& a : parada.operador.andamentos) {
        EXPECT_FALSE(a.por_segundo);
        EXPECT_FALSE(a.restante);
    }
    EXPECT_EQ(Texto_Andamento(parada.operador.andamentos.back()).toStdString(),
              "Clientes: 3 de 3 (100 %) — em menos de 1 min");
}

TEST(Andamento_Fase, ritmo_dos_ultimos_segundos_e_no_fim_o_da_fase_inteira) {
    Fase_Simulada s;
    Andamento_Fase fase(s.operador, "Produtos", 1000);
    s.percorre(fase, 300, 100ms);  // 30 s at 10 a second
    s.percorre(fase, 60, 1s);      // a minute at 1 a second
    // A copy, because conclui adds to the list it comes from. At the last call 359 records are
    // done in 89 s, so an average over the whole phase would give about 4 a second, not 1.
    const Andamento ultimo = s.operador.andamentos.back();
    ASSERT_TRUE(ultimo.por_segundo);
    EXPECT_NEAR(*ultimo.por_segundo, 1.0, 0.05);  // the fast start is forgotten
    // The 641 records left take 641 s at 1 a second; the margin of 40 covers the 5 % allowed in
    // the rate, about 34 s.
    EXPECT_NEAR(static_cast<double>(ultimo.restante->count()), 1000 - ultimo.feitos, 40);
    fase.conclui();
    // Once concluded, the rate is that of all 360 records over the 90 s.
    EXPECT_NEAR(*s.operador.andamentos.back().por_segundo, 360.0 / 90, 0.05);
}

TEST(Andamento_Fase, selecao_lida_aos_poucos_termina_com_o_que_o_laco_percorreu) {
    const struct {
        std::int64_t contados, percorridos;
    } casos[] = {{3, 5}, {5, 3}};  // rows another user added, or removed, after the count
    for (const auto& caso : casos) {
        Fase_Simulada s;
        Andamento_Fase fase(s.operador, "Clientes", caso.contados);
        // With 3 counted and 5 walked the total has to grow on the way, as feitos may not pass it;
        // with 5 counted and 3 walked it must end at 3.
        s.percorre(fase, caso.percorridos, 1s);
        fase.conclui();
        for (const Andamento& a : s.operador.andamentos) EXPECT_LE(a.feitos, a.total);
        const Andamento& fim = s.operador.andamentos.back();
        EXPECT_TRUE(fim.concluido);
        EXPECT_EQ(fim.feitos, caso.percorridos);
        EXPECT_EQ(fim.total, caso.percorridos);
    }
}

TEST(Andamento_Fase, fase_sem_registros_diz_uma_vez_que_nao_ha_nenhum) {
    Fase_Simulada s;
    Andamento_Fase fase(s.operador, "Clientes", 0);
    fase.conclui();
    // Starting and concluding an empty phase must not each report; the single report is the
    // concluded one.
    ASSERT_EQ(s.operador.andamentos.size(), 1u);
    EXPECT_TRUE(s.operador.andamentos[0].concluido);
    EXPECT_EQ(Texto_Andamento(s.operador.andamentos[0]).toStdString(), "Clientes: nenhum na origem");
}

}  // namespace
