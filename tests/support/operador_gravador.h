#pragma once
// An operator for tests: options in plain fields (the window's defaults), and everything the
// run reports recorded for assertions.

#include "base/operador.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>

namespace unificacao::teste {

class Operador_Gravador : public Operador {
public:
    // Options, with the window's defaults.
    QString caminho_origem, caminho_destino;
    QString estab_origem = "1", estab_destino = "1", empresa_destino = "1";
    bool funcionarios = true, clientes = true, clientes_duplicados = false, fornecedores = true, produtos = true;
    QString codigo_inicial_funcionario, numeracao_maxima = "0";
    bool somente_ativos = true, pela_descricao_referencia = true, pela_descricao = false, segue_sequencia = false;
    bool preco_venda = true, historico_custo = true, tributacao_federal = true, tributacao_estadual = true,
         saldo_estoque = true, renumerar = false;
    QString arquivo_duplicados;

    // What the run reported.
    QStringList status, log, mensagens, erros;
    QString resumo;  // the summary at the end of the run, kept apart from the log
    std::map<Contador, QString> contadores;
    bool em_execucao = false;
    int execucoes = 0;
    // Called at every message processing point, to act in the middle of a run.
    std::function<void()> ao_processar;
    // Called at every counter shown, to act in the middle of the record being counted.
    std::function<void(Contador)> ao_contar;
    bool fechamento_pedido = false;

    // All phase options off.
    void sem_fases() { funcionarios = clientes = fornecedores = produtos = false; }

    QString Caminho_Origem() override { return caminho_origem; }
    QString Caminho_Destino() override { return caminho_destino; }
    QString Codigo_Estab_Origem() override { return estab_origem; }
    QString Codigo_Estab_Destino() override { return estab_destino; }
    QString Codigo_Empresa_Destino() override { return empresa_destino; }
    bool Funcionarios() override { return funcionarios; }
    QString Codigo_Inicial_Funcionario() override { return codigo_inicial_funcionario; }
    void Define_Codigo_Inicial_Funcionario(const QString& t) override { codigo_inicial_funcionario = t; }
    bool Clientes() override { return clientes; }
    bool Clientes_Duplicados() override { return clientes_duplicados; }
    bool Fornecedores() override { return fornecedores; }
    bool Produtos() override { return produtos; }
    QString Numeracao_Maxima() override { return numeracao_maxima; }
    void Define_Numeracao_Maxima(const QString& t) override { numeracao_maxima = t; }
    bool Produtos_Somente_Ativos() override { return somente_ativos; }
    bool Verifica_Pela_Descricao_Referencia() override { return pela_descricao_referencia; }
    bool Verifica_Existe_Pela_Descricao() override { return pela_descricao; }
    bool Segue_Sequencia_Destino() override { return segue_sequencia; }
    bool Produtos_Preco_Venda() override { return preco_venda; }
    bool Produtos_Historico_Custo() override { return historico_custo; }
    bool Produtos_Tributacao_Federal() override { return tributacao_federal; }
    bool Produtos_Tributacao_Estadual() override { return tributacao_estadual; }
    bool Produtos_Saldo_Estoque() override { return saldo_estoque; }
    bool Renumerar_Cadastro() override { return renumerar; }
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
    void Mostra_Resumo(const QString& texto) override { resumo = texto; }
    void Mostra_Mensagem(const QString& texto) override { mensagens << texto; }
    void Mostra_Erro(const QString& texto) override { erros << texto; }
    bool Fechamento_Pedido() override { return fechamento_pedido; }
};

}  // namespace unificacao::teste
