#pragma once
// Whoever drives a run: the window, the command line or a test. The run reads each option at
// the moment its step is reached and reports progress only through this interface.

#include "base/andamento.h"
#include "base/opcoes_unificacao.h"

#include <QString>

namespace unificacao {

enum class Contador { Funcionarios, Clientes, Fornecedores, Produtos, Produtos_Estab };

class Operador {
public:
    virtual ~Operador() = default;

    // The run's options as they stand now. The run asks again at each step that reads one, so an
    // option changed while it goes (a check box of the window) counts from the next step on.
    virtual Opcoes_Unificacao Opcoes() = 0;
    // The cleaned texts of the two limits, shown back where the operator typed them.
    virtual void Define_Codigo_Inicial_Funcionario(const QString& texto) = 0;
    virtual void Define_Numeracao_Maxima(const QString& texto) = 0;
    // Where the duplicates report of the client phase is written. A place rather than an option:
    // the window finds it by trying, when asked, whether the program's folder can be written.
    virtual QString Arquivo_Duplicados() = 0;

    // Progress.
    virtual void Inicio_Execucao() = 0;         // button disabled, log cleared
    virtual void Fim_Execucao() = 0;            // button enabled
    virtual void Mostra_Status(const QString& texto) = 0;
    virtual void Processa_Mensagens() = 0;      // lets the window repaint and answer clicks
    virtual void Mostra_Contador(Contador contador, const QString& texto) = 0;
    virtual void Registra_Log(const QString& linha) = 0;
    // How far the product or client phase is (Andamento_Fase says when it is told); by default
    // not shown.
    virtual void Mostra_Andamento(const Andamento&) {}
    // The clock the progress is measured by; a test drives its own.
    virtual Relogio::time_point Agora() { return Relogio::now(); }
    // What the run wrote and recognised, once it has ended (several lines): by default an entry
    // of the log pane, and so of the run log.
    virtual void Mostra_Resumo(const QString& texto) { Registra_Log(texto); }
    virtual void Mostra_Mensagem(const QString& texto) = 0;  // a modal message box
    virtual void Mostra_Erro(const QString& texto) = 0;      // the error box that ends a failed run
    // A question the run asks before it writes anything (Sim/Não); false ends the run there. By
    // default yes: the command line was given every code explicitly.
    virtual bool Confirma(const QString& pergunta) {
        (void)pergunta;
        return true;
    }
    // True once the operator asked to close while a run is in progress.
    virtual bool Fechamento_Pedido() { return false; }
    // A line the run writes to its log right after the log's heading (where the reports went when
    // the program's folder cannot be written); empty: none.
    virtual QString Aviso_Inicio() { return {}; }
};

}  // namespace unificacao
