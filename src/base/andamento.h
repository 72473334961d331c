#pragma once
// How far a phase that walks many records is: records done of records to do, the rate and the
// time left, measured on a steady clock (a change of the machine's clock or time zone during a
// run changes nothing).

#include <QString>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>

namespace unificacao {

class Operador;

using Relogio = std::chrono::steady_clock;

// What the operator is shown of a phase.
struct Andamento {
    QString fase;            // "Produtos", "Clientes"
    std::int64_t feitos = 0;
    std::int64_t total = 0;  // never below `feitos`
    // Records per second over the last few seconds; none until a second has passed. At the end,
    // over the whole phase.
    std::optional<double> por_segundo;
    std::optional<std::chrono::seconds> restante;  // only while the rate is above zero
    std::chrono::seconds decorrido{0};             // since the phase started
    bool concluido = false;
};

// "Produtos: 1 234 de 100 000 (1,2 %) — 85 por segundo — faltam cerca de 19 min"; at the end
// "... (100 %) — 85 por segundo — em 19 min"; a phase without records "Produtos: nenhum na origem".
// With `largura`, the text keeps within it: the rate goes first, then the time, then it is cut.
QString Texto_Andamento(const Andamento& andamento, qsizetype largura = -1);

// The progress of one phase, told to the operator at its start, at every tenth of the way, at
// most a few times a second in between, and at its end. Cheap per record: a count and a look at
// the clock.
class Andamento_Fase {
public:
    static constexpr std::chrono::milliseconds kIntervalo{250};  // between two reports
    static constexpr std::chrono::seconds kJanela{30};           // the rate is measured over it

    // `total`: the records the phase's selection holds (for a selection read as the loop goes,
    // counted once at its start: rows another user adds or removes meanwhile only move the end).
    Andamento_Fase(Operador& operador, QString fase, std::int64_t total);
    Andamento_Fase(const Andamento_Fase&) = delete;
    Andamento_Fase& operator=(const Andamento_Fase&) = delete;

    // The loop begins its next record: those before it are done.
    void proximo();
    // The loop has gone through every record.
    void conclui();

private:
    void informa(Relogio::time_point agora);

    Operador& operador_;
    Andamento andamento_;
    std::int64_t iniciados_ = 0;
    int decimo_ = 0;  // the next tenth of the way to report
    Relogio::time_point inicio_, ultimo_informe_;
    struct Amostra {
        Relogio::time_point quando;
        std::int64_t feitos;
    };
    std::deque<Amostra> amostras_;  // one per report, the oldest at most a window old
};

}  // namespace unificacao
