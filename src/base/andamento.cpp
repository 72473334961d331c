/*
 * Counts a phase's records as a loop walks them and turns the count into a rate, a time left and a
 * line of text. The loop calls proximo before each record and conclui after the last; both end in
 * informa, which fills one Andamento and hands it to the operator. Every clock reading comes from
 * the operator's Agora, so rate and elapsed time share one clock. Texto_Andamento and its helpers
 * only format an Andamento and keep no state.
 */
#include "base/andamento.h"

#include "base/operador.h"

#include <QStringList>
#include <cmath>

namespace unificacao {
namespace {

using std::chrono::seconds;

// 1234567 as "1 234 567".
QString Milhares(std::int64_t valor) {
    QString digitos = QString::number(valor);
    for (qsizetype i = digitos.size() - 3; i > 0; i -= 3) digitos.insert(i, u' ');
    return digitos;
}

// Cut down, never rounded up: 99,96 % is not yet 100 %.
QString Percentual(std::int64_t feitos, std::int64_t total) {
    // Also keeps a total of zero away from the division. 1234 of 100000 gives 12 thousandths,
    // shown as "1,2 %".
    if (feitos >= total) return QStringLiteral("100 %");
    const std::int64_t milesimos = feitos * 1000 / total;
    return QStringLiteral("%1,%2 %").arg(milesimos / 10).arg(milesimos % 10);
}

// Whole numbers from 10 up, one decimal below, dropped when it is zero: 9.96 rounds to 100 tenths
// and reads "10", not "10,0".
QString Ritmo(double por_segundo) {
    if (por_segundo >= 10) return Milhares(std::llround(por_segundo));
    const std::int64_t decimos = std::llround(por_segundo * 10);
    if (decimos % 10 == 0) return QString::number(decimos / 10);
    return QStringLiteral("%1,%2").arg(decimos / 10).arg(decimos % 10);
}

// "menos de 1 min", "19 min", "1 h 05 min"; `cerca`: an estimate, "cerca de 19 min".
QString Duracao(seconds duracao, bool cerca) {
    if (duracao < std::chrono::minutes(1)) return QStringLiteral("menos de 1 min");
    // To the nearest minute: 89 s gives 1 and 90 s gives 2. 3570 s becomes 60 minutes and so reads
    // "1 h 00 min".
    const std::int64_t minutos = (duracao.count() + 30) / 60;
    const QString texto = minutos < 60 ? QStringLiteral("%1 min").arg(minutos)
                                       : QStringLiteral("%1 h %2 min").arg(minutos / 60).arg(static_cast<qlonglong>(minutos % 60), 2, 10, QLatin1Char('0'));
    return cerca ? QStringLiteral("cerca de ") + texto : texto;
}

}  // namespace

QString Texto_Andamento(const Andamento& a, qsizetype largura) {
    QString contagem;
    QString ritmo, tempo;
    if (a.total == 0) {
        contagem = a.fase + QStringLiteral(": nenhum na origem");
    } else {
        contagem = QStringLiteral("%1: %2 de %3 (%4)")
                       .arg(a.fase, Milhares(a.feitos), Milhares(a.total), Percentual(a.feitos, a.total));
        if (a.por_segundo) ritmo = QStringLiteral(" — ") + Ritmo(*a.por_segundo) + QStringLiteral(" por segundo");
        if (a.concluido)
            tempo = QStringLiteral(" — em ") + Duracao(a.decorrido, false);
        else if (a.restante)
            tempo = QStringLiteral(" — faltam ") + Duracao(*a.restante, true);
    }
    if (largura < 0) return contagem + ritmo + tempo;
    // Tried from the longest to the shortest; the first that fits is taken.
    for (const QString& texto : {contagem + ritmo + tempo, contagem + tempo, contagem})
        if (texto.size() <= largura) return texto;
    // One place is kept for the ellipsis, so the cut text still fits; a width of 0 has no room
    // even for that.
    return largura < 1 ? QString() : contagem.left(largura - 1).trimmed() + u'…';
}

Andamento_Fase::Andamento_Fase(Operador& operador, QString fase, std::int64_t total)
    : operador_(operador), inicio_(operador.Agora()) {
    andamento_.fase = std::move(fase);
    andamento_.total = total;
    // A phase without records is over at once: this first report is its last, and conclui then
    // does nothing.
    andamento_.concluido = total == 0;
    decimo_ = 1;
    informa(inicio_);
}

void Andamento_Fase::proximo() {
    ++iniciados_;
    andamento_.feitos = iniciados_ - 1;
    // more rows than counted at the start: this one is still to do
    if (andamento_.total < iniciados_) andamento_.total = iniciados_;
    andamento_.concluido = false;
    bool marca = false;
    // Several tenths passed at once make one report: with 5 records, the first one done passes
    // tenths 1 and 2. The last tenth is left to conclui.
    for (; decimo_ < 10 && andamento_.feitos * 10 >= andamento_.total * decimo_; ++decimo_) marca = true;
    const Relogio::time_point agora = operador_.Agora();
    if (marca || agora - ultimo_informe_ >= kIntervalo) informa(agora);
}

void Andamento_Fase::conclui() {
    if (andamento_.concluido) return;
    // rows another user removed after the count: what the loop went through is the whole phase
    andamento_.feitos = andamento_.total = iniciados_;
    andamento_.concluido = true;
    informa(operador_.Agora());
}

void Andamento_Fase::informa(Relogio::time_point agora) {
    using Segundos = std::chrono::duration<double>;
    const Segundos decorrido = agora - inicio_;
    andamento_.decorrido = std::chrono::duration_cast<seconds>(decorrido);
    andamento_.por_segundo.reset();
    andamento_.restante.reset();
    if (andamento_.concluido) {
        // Under a second the division would give a meaningless rate, so none is shown.
        if (decorrido >= seconds(1)) andamento_.por_segundo = andamento_.feitos / decorrido.count();
    } else {
        amostras_.push_back({agora, andamento_.feitos});
        // the newest sample that is at least a window old, and every one after it
        while (amostras_.size() >= 2 && agora - amostras_[1].quando >= kJanela) amostras_.pop_front();
        const Segundos janela = agora - amostras_.front().quando;
        if (janela >= seconds(1)) {
            const double ritmo = (andamento_.feitos - amostras_.front().feitos) / janela.count();
            andamento_.por_segundo = ritmo;
            // A rate of zero gives no estimate and would divide by zero. With 98766 records left
            // at 85 per second this gives 1162 s, shown as 19 min.
            if (ritmo > 0)
                andamento_.restante = seconds(std::llround((andamento_.total - andamento_.feitos) / ritmo));
        }
    }
    ultimo_informe_ = agora;
    operador_.Mostra_Andamento(andamento_);
}

}  // namespace unificacao
