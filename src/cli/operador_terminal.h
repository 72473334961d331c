#pragma once
// The operator of a run started from the command line: the options are fixed for the whole
// run, progress goes to standard error, the run log and the summary to standard output.

#include "cli/argumentos.h"
#include "base/operador.h"
#include "run/registro_execucao.h"

#include <QElapsedTimer>
#include <QTextStream>
#include <array>
#include <optional>

namespace unificacao::cli {

enum class Progresso {
    Linhas,      // one line per status text (a pipe or a file)
    Linha_Viva,  // one line rewritten in place (a terminal)
};

// Asked from a signal handler (Ctrl+C, SIGTERM, SIGHUP): the run stops at the next record boundary,
// after its closing steps have committed the records completed.
void Pede_Interrupcao() noexcept;
bool Interrupcao_Pedida();
void Limpa_Interrupcao();

class Operador_Terminal : public Operador {
public:
    // `largura`: columns of the terminal, for the live line.
    Operador_Terminal(Opcoes_Cli opcoes, QTextStream& saida, QTextStream& erros, Progresso progresso,
                      int largura = 80);

    Opcoes_Unificacao Opcoes() override { return static_cast<const Opcoes_Unificacao&>(opcoes_); }
    void Define_Codigo_Inicial_Funcionario(const QString& texto) override { opcoes_.codigo_inicial_funcionario = texto; }
    void Define_Numeracao_Maxima(const QString& texto) override { opcoes_.numeracao_maxima = texto; }
    // Beside the program, or in the user's data folder when the program's folder cannot be written.
    QString Arquivo_Duplicados() override;
    QString Aviso_Inicio() override;

    void Inicio_Execucao() override {}
    void Fim_Execucao() override {}
    void Mostra_Status(const QString& texto) override;
    void Processa_Mensagens() override {}
    void Mostra_Contador(Contador contador, const QString& texto) override;
    void Registra_Log(const QString& linha) override;
    // In the live line, ahead of the status, and once more as a line of its own when the phase
    // ends; without a terminal, a line at the start, at every tenth of the way and at the end.
    void Mostra_Andamento(const Andamento& andamento) override;
    // To the run log at once; to standard output after the counters (Resumo).
    void Mostra_Resumo(const QString& texto) override;
    void Mostra_Mensagem(const QString& texto) override;
    // Kept until the run has ended: `Escreve_Erro` then tells an interruption from a failure.
    void Mostra_Erro(const QString& texto) override;
    bool Fechamento_Pedido() override { return Interrupcao_Pedida(); }

    // The run's log, which also gets every line of the run log.
    void Define_Registro(Registro_Execucao* registro) { registro_ = registro; }

    // Ends the live line, leaving the last status on screen.
    void Termina_Progresso();
    // The error that ended the run, or the interruption message, on standard error.
    void Escreve_Erro(bool interrompida);
    // "Registros Importados" with the five counters as the window shows them.
    void Escreve_Resumo();
    // The run's summary of rows and recognised records.
    const QString& Resumo() const { return resumo_; }

private:
    void desenha(bool sempre);
    void apaga_linha_viva();
    void redesenha();
    QString linha_viva() const;

    Opcoes_Cli opcoes_;
    QTextStream& saida_;
    QTextStream& erros_;
    Progresso progresso_;
    int largura_;
    std::array<QString, 5> contadores_;
    QString status_;
    std::optional<Andamento> andamento_;  // of the phase in progress, for the live line
    int decimo_escrito_ = -1;             // the last tenth written as a line, -1 when none of this phase
    QString erro_;
    QString resumo_;
    bool na_tela_ = false;   // the live line is on screen, not yet ended
    bool pendente_ = false;  // a change not drawn yet (redraws are limited to a few per second)
    QElapsedTimer desenho_;
    Registro_Execucao* registro_ = nullptr;
};

}  // namespace unificacao::cli
