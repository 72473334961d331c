/*
 * Shows a command-line run's progress on one stream, and its log lines and counter table on
 * another. The Mostra_ methods store the status, counters and phase progress; linha_viva lays them
 * out in one line and desenha rewrites it in place, with a minimum interval between ordinary
 * redraws. Other output first wipes that line through apaga_linha_viva and brings it back with
 * redesenha. Error and summary texts are kept for the caller to fetch or print once the live line
 * has ended. A process-wide flag carries the request to interrupt.
 */
#include "cli/operador_terminal.h"

#include "base/pasta_dados.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <csignal>

namespace unificacao::cli {
namespace {

// A signal handler may portably store only to a lock-free atomic or to this type, so the handler's
// whole work is one assignment and the run polls the flag.
volatile std::sig_atomic_t interrupcao = 0;

constexpr qint64 kIntervaloDesenhoMs = 100;
constexpr qsizetype kLarguraStatus = 50;
const QString kApagaLinha = QStringLiteral("\r\x1b[K");

struct Rotulo {
    const char* resumo;  // the window's label
    const char* curto;   // in the live line
};
// In the order of the window's group box, indexed by Contador.
const Rotulo kRotulos[] = {
    {"Funcionários:", "Func"},
    {"Clientes:", "Cli"},
    {"Fornecedores:", "Forn"},
    {"Produtos:", "Prod"},
    {"Produtos por Estab:", "Estab"},
};

// At most `largura` characters, "…" in place of what is cut.
QString Encurta(const QString& texto, qsizetype largura) {
    // The ellipsis counts towards the width: at 10, a 12-character text keeps 9 characters plus
    // the mark. The width must be at least 1, since left() with a negative length returns the
    // whole text.
    return texto.size() > largura ? texto.left(largura - 1) + u'…' : texto;
}

}  // namespace

void Pede_Interrupcao() noexcept { interrupcao = 1; }
bool Interrupcao_Pedida() { return interrupcao != 0; }
void Limpa_Interrupcao() { interrupcao = 0; }

Operador_Terminal::Operador_Terminal(Opcoes_Cli opcoes, QTextStream& saida, QTextStream& erros, Progresso progresso,
                                     int largura)
    : opcoes_(std::move(opcoes)), saida_(saida), erros_(erros), progresso_(progresso), largura_(largura) {
    // A counter the run never updates still prints as zeros in the final table.
    contadores_.fill(QStringLiteral("000000"));
}

QString Operador_Terminal::Arquivo_Duplicados() {
    if (!opcoes_.arquivo_duplicados.isEmpty()) return opcoes_.arquivo_duplicados;
    return QDir(Escolhe_Pasta_Dados(QCoreApplication::applicationDirPath()).pasta)
        .filePath(QStringLiteral("Duplicados.txt"));
}

QString Operador_Terminal::Aviso_Inicio() {
    // only a report that is written and whose place was not chosen
    if (!opcoes_.clientes || !opcoes_.clientes_duplicados || !opcoes_.arquivo_duplicados.isEmpty()) return {};
    const QString aviso =
        Aviso_Pasta_Dados(Escolhe_Pasta_Dados(QCoreApplication::applicationDirPath()), {QStringLiteral("Duplicados.txt")});
    if (aviso.isEmpty()) return {};
    return aviso + QStringLiteral(" Para gravá-lo em outro lugar, use --duplicados-arquivo.");
}

void Operador_Terminal::Mostra_Status(const QString& texto) {
    status_ = texto;
    if (progresso_ == Progresso::Linhas) {
        erros_ << texto << '\n' << Qt::flush;
        return;
    }
    desenha(false);
}

// Without a live line the value is only stored, and it appears when Escreve_Resumo prints the
// table.
void Operador_Terminal::Mostra_Contador(Contador contador, const QString& texto) {
    contadores_[static_cast<size_t>(contador)] = texto;
    if (progresso_ == Progresso::Linha_Viva) desenha(false);
}

void Operador_Terminal::Registra_Log(const QString& linha) {
    // The run's own log gets the line as it came; only the copy for the stream has its line ends
    // reduced to a single line feed.
    if (registro_) registro_->Linha_Log(linha);
    QString texto = linha;
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Both streams may lead to the same terminal, so the live line has to go before the log text
    // is written, or the two would share a row.
    apaga_linha_viva();
    saida_ << texto << '\n' << Qt::flush;
    redesenha();
}

void Operador_Terminal::Mostra_Andamento(const Andamento& andamento) {
    if (progresso_ == Progresso::Linhas) {
        // An empty phase counts as complete, which also avoids dividing by zero. With 37 of 120
        // done, 370 / 120 gives tenth 3, written only if the last tenth written was lower.
        const int decimo = andamento.total == 0 ? 10 : static_cast<int>(andamento.feitos * 10 / andamento.total);
        if (!andamento.concluido && decimo <= decimo_escrito_) return;
        erros_ << Texto_Andamento(andamento) << '\n' << Qt::flush;
        // Back to -1 at the end of a phase, so that the next one can write its tenth 0.
        decimo_escrito_ = andamento.concluido ? -1 : decimo;
        return;
    }
    if (!andamento.concluido) {
        andamento_ = andamento;
        desenha(false);
        return;
    }
    // what the phase did stays on screen; the live line goes on without it
    andamento_.reset();
    apaga_linha_viva();
    erros_ << Texto_Andamento(andamento, std::max(largura_ - 1, 1)) << '\n' << Qt::flush;
    // Set here too because apaga_linha_viva leaves it alone when no line was on screen; redesenha
    // draws only when something is pending.
    pendente_ = true;
    redesenha();
}

void Operador_Terminal::Mostra_Resumo(const QString& texto) {
    resumo_ = texto;
    if (registro_) registro_->Linha_Log(texto);
}

void Operador_Terminal::Mostra_Mensagem(const QString& texto) {
    apaga_linha_viva();
    erros_ << texto << '\n' << Qt::flush;
    redesenha();
}

void Operador_Terminal::Mostra_Erro(const QString& texto) {
    Termina_Progresso();
    erro_ = texto;
}

// An interruption takes precedence over the stored error, which is dropped unprinted. Either way
// the text is cleared, so a second call does not repeat it.
void Operador_Terminal::Escreve_Erro(bool interrompida) {
    // the engine's own text for an interruption speaks of the window
    if (interrompida)
        erros_ << "Unificação interrompida a pedido do operador.\n" << Qt::flush;
    else if (!erro_.isEmpty())
        erros_ << erro_ << '\n' << Qt::flush;
    erro_.clear();
}

void Operador_Terminal::Termina_Progresso() {
    if (progresso_ != Progresso::Linha_Viva) return;
    // A change held back by the redraw interval is drawn now, so the line left on screen shows the
    // latest state.
    if (pendente_) desenha(true);
    if (na_tela_) erros_ << '\n' << Qt::flush;
    na_tela_ = false;
}

void Operador_Terminal::Escreve_Resumo() {
    qsizetype largura = 0;
    // Measured in characters after decoding, because an accented letter takes two bytes in UTF-8.
    // The widest label has 19 characters, so the values start after a 20-character column.
    for (const auto& r : kRotulos) largura = std::max(largura, QString::fromUtf8(r.resumo).size());
    saida_ << "Registros Importados\n";
    for (size_t i = 0; i < contadores_.size(); ++i)
        saida_ << "  " << QString::fromUtf8(kRotulos[i].resumo).leftJustified(largura + 1) << contadores_[i] << '\n';
    saida_ << Qt::flush;
}

QString Operador_Terminal::linha_viva() const {
    // without the leading zeros of the labels: the live line has little room
    QString contadores;
    for (size_t i = 0; i < contadores_.size(); ++i) {
        // "000120" becomes "120", and "000000" keeps its last zero.
        QString valor = contadores_[i];
        while (valor.size() > 1 && valor.front() == u'0') valor.remove(0, 1);
        contadores += QStringLiteral(" %1 %2").arg(QString::fromUtf8(kRotulos[i].curto), valor);
    }
    if (andamento_) {
        // how far the phase is comes first; the record's name and the counters take the room left
        const qsizetype livre = std::max(largura_ - 1, 1);
        const QString andamento = Texto_Andamento(*andamento_, livre);
        // The 3 is the " | " separator. In 80 columns, a 30-character progress text leaves 79 - 30
        // - 3 = 46. Five one-digit counters take 35, so the status would get 46 - 35 - 2 = 9; that
        // is under 10, so the counters are dropped and the status gets all 46.
        const qsizetype resto = livre - andamento.size() - 3;
        if (resto < 10) return andamento;
        const qsizetype cabe = std::min<qsizetype>(resto - contadores.size() - 2, kLarguraStatus);
        if (cabe < 10) return andamento + QStringLiteral(" | ") + Encurta(status_, resto);
        return andamento + QStringLiteral(" | ") + Encurta(status_, cabe).leftJustified(cabe) + QStringLiteral(" |") +
               contadores;
    }
    // the cursor must stay on the line, so one column is kept free; the counters keep their place
    // while the status text changes
    const qsizetype cabe = std::min<qsizetype>(largura_ - 1 - contadores.size() - 2, kLarguraStatus);
    // Too narrow for a padded status: everything is joined and cut to one column less than the
    // terminal.
    if (cabe < 10) return (status_ + QStringLiteral(" |") + contadores).left(std::max(largura_ - 1, 1));
    return Encurta(status_, cabe).leftJustified(cabe) + QStringLiteral(" |") + contadores;
}

void Operador_Terminal::desenha(bool sempre) {
    // The first draw passes because the timer is not yet valid. No timer event draws a skipped
    // change: it waits for the next draw or for Termina_Progresso.
    if (!sempre && desenho_.isValid() && desenho_.elapsed() < kIntervaloDesenhoMs) {
        pendente_ = true;
        return;
    }
    // The new text goes over the old one and only the leftover tail is erased. The carriage return
    // reaches just the start of the current row, so the line must never wrap.
    erros_ << '\r' << linha_viva() << "\x1b[K" << Qt::flush;
    na_tela_ = true;
    pendente_ = false;
    desenho_.start();
}

void Operador_Terminal::apaga_linha_viva() {
    if (progresso_ != Progresso::Linha_Viva || !na_tela_) return;
    erros_ << kApagaLinha << Qt::flush;
    na_tela_ = false;
    pendente_ = true;  // drawn again after the message
}

void Operador_Terminal::redesenha() {
    if (progresso_ == Progresso::Linha_Viva && pendente_) desenha(true);
}

}  // namespace unificacao::cli
