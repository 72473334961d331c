#pragma once
// The options of a run: the window's paths, codes and check boxes, the command line's flags. Each
// starts as the window shows it at its first start, and that default is written here only.

#include <QString>

namespace unificacao {

struct Opcoes_Unificacao {
    // no database is named until the operator names one
    QString caminho_origem;
    QString caminho_destino;
    // The codes are the edits' texts: the run converts and checks them when it reaches them.
    QString estab_origem = QStringLiteral("1");
    QString estab_destino = QStringLiteral("1");
    QString empresa_destino = QStringLiteral("1");

    bool funcionarios = true;
    QString codigo_inicial_funcionario;  // empty: every employee of the origin
    bool clientes = true;
    bool clientes_duplicados = false;
    bool fornecedores = true;

    bool produtos = true;
    bool preco_venda = true;
    bool historico_custo = true;
    bool tributacao_estadual = true;
    bool tributacao_federal = true;
    bool saldo_estoque = true;
    bool somente_ativos = true;
    bool renumerar = false;
    // How a product without a barcode in common is recognised in the destination (the window
    // keeps at most one of the two checked).
    bool pela_descricao_referencia = true;
    bool pela_descricao = false;
    bool segue_sequencia = false;
    QString numeracao_maxima = QStringLiteral("0");  // 0: no limit
};

}  // namespace unificacao
