#pragma once
// An operator for tests: the options in a plain value (the window's defaults), and everything the
// run reports recorded for assertions.

#include "base/operador.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace unificacao::teste {

class Operador_Gravador : public Operador {
public:
    // Read by the run at each step, so a test may change one in the middle of a run.
    Opcoes_Unificacao opcoes;
    QString arquivo_duplicados;  // empty: beside the test program

    // What the run reported.
    QStringList status, log, mensagens, erros;
    QString resumo;  // the summary at the end of the run, kept apart from the log
    std::map<Contador, QString> contadores;
    std::vector<Andamento> andamentos;  // every report of the phases' progress
    // The clock of the progress; unset, the steady clock. A test moves it on by itself.
    std::optional<Relogio::time_point> agora;
    bool em_execucao = false;
    int execucoes = 0;
    // Called at every message processing point, to act in the middle of a run.
    std::function<void()> ao_processar;
    // Called at every counter shown, to act in the middle of the record being counted.
    std::function<void(Contador)> ao_contar;
    bool fechamento_pedido = false;
    // The questions the run asked, and the answer given to each.
    QStringList perguntas;
    bool resposta = true;

    // All phase options off.
    void sem_fases() { opcoes.funcionarios = opcoes.clientes = opcoes.fornecedores = opcoes.produtos = false; }

    Opcoes_Unificacao Opcoes() override { return opcoes; }
    void Define_Codigo_Inicial_Funcionario(const QString& t) override { opcoes.codigo_inicial_funcionario = t; }
    void Define_Numeracao_Maxima(const QString& t) override { opcoes.numeracao_maxima = t; }
    QString Arquivo_Duplicados() override { return arquivo_duplicados; }

    void Inicio_Execucao() override {
        em_execucao = true;
        ++execucoes;
        log.clear();
    }
    void Fim_Execucao() override { em_execucao = false; }
    void Mostra_Status(const QString& texto) override { status << texto; }
    void Processa_Mensagens() override {
        if (ao_processar) ao_processar();
    }
    void Mostra_Contador(Contador c, const QString& texto) override {
        contadores[c] = texto;
        if (ao_contar) ao_contar(c);
    }
    void Registra_Log(const QString& linha) override { log << linha; }
    void Mostra_Andamento(const Andamento& andamento) override { andamentos.push_back(andamento); }
    Relogio::time_point Agora() override { return agora ? *agora : Relogio::now(); }
    void Mostra_Resumo(const QString& texto) override { resumo = texto; }
    void Mostra_Mensagem(const QString& texto) override { mensagens << texto; }
    void Mostra_Erro(const QString& texto) override { erros << texto; }
    bool Confirma(const QString& pergunta) override {
        perguntas << pergunta;
        return resposta;
    }
    bool Fechamento_Pedido() override { return fechamento_pedido; }
};

}  // namespace unificacao::teste
