#include "run/registro_execucao.h"

#include "base/base_unificacao.h"
#include "util/erro.h"
#include "util/texto.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cerrno>

namespace unificacao {
namespace {

QString Sim_Nao(bool valor) { return valor ? QStringLiteral("sim") : QStringLiteral("não"); }

QString Ou_Vazio(const QString& texto) { return texto.isEmpty() ? QStringLiteral("(vazio)") : texto; }

// The local time with its offset: the same line reads the same on a machine of another zone.
QString Agora() {
    const QDateTime agora = QDateTime::currentDateTime();
    return agora.toOffsetFromUtc(agora.offsetFromUtc()).toString(Qt::ISODate);
}

QStringList Linhas(const QString& texto) {
    static const QRegularExpression quebra(QStringLiteral("\r\n|\n|\r"));
    return texto.split(quebra);
}

}  // namespace

void Registro_Execucao::abre(const QString& caminho) {
    fecha();
    falha_.clear();
    arquivo_.setFileName(caminho);
    if (!arquivo_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        throw Erro(QStringLiteral("Não foi possível abrir o arquivo de log %1: %2")
                       .arg(caminho, arquivo_.errorString()));
}

void Registro_Execucao::fecha() {
    if (arquivo_.isOpen()) arquivo_.close();
}

void Registro_Execucao::escreve(const QString& texto) {
    // after a failure nothing more is tried: the failure itself ends the run
    if (!aberto() || !falha_.isEmpty()) return;
    const QByteArray linha = (Agora() + u' ' + texto + u'\n').toUtf8();
    errno = 0;
    if (arquivo_.write(linha) != linha.size() || !arquivo_.flush()) {
        const QString motivo = (errno == ENOSPC || errno == EDQUOT) ? QStringLiteral("não há espaço livre no disco")
                                                                    : arquivo_.errorString();
        falha_ = QStringLiteral("Não foi possível gravar o arquivo de log %1: %2. A unificação foi encerrada; libere "
                                "espaço ou escolha outro arquivo e execute novamente.")
                     .arg(arquivo_.fileName(), motivo);
        throw Encerra_Execucao(falha_);
    }
}

void Registro_Execucao::Inicio(Operador& o, bool simulacao) {
    escreve(simulacao ? QStringLiteral("==== Início da unificação (simulação: nada será gravado nos bancos de dados)")
                      : QStringLiteral("==== Início da unificação"));
    escreve(QStringLiteral("Banco de origem: ") + o.Caminho_Origem());
    escreve(QStringLiteral("Banco de destino: ") + o.Caminho_Destino());
    escreve(QStringLiteral("Código do Estabelecimento na Origem: ") + Ou_Vazio(o.Codigo_Estab_Origem()));
    escreve(QStringLiteral("Código do Estabelecimento no Destino: ") + Ou_Vazio(o.Codigo_Estab_Destino()));
    escreve(QStringLiteral("Código da Empresa no Destino: ") + Ou_Vazio(o.Codigo_Empresa_Destino()));
    // the window's captions, in the order of its option box
    const std::pair<const char*, QString> opcoes[] = {
        {"Clientes", Sim_Nao(o.Clientes())},
        {"Identificar Duplicados", Sim_Nao(o.Clientes_Duplicados())},
        {"Fornecedores", Sim_Nao(o.Fornecedores())},
        {"Funcionários", Sim_Nao(o.Funcionarios())},
        {"código inicial", Ou_Vazio(o.Codigo_Inicial_Funcionario())},
        {"Produtos", Sim_Nao(o.Produtos())},
        {"Preço de Venda", Sim_Nao(o.Produtos_Preco_Venda())},
        {"Histórico do Custo", Sim_Nao(o.Produtos_Historico_Custo())},
        {"Tributação Estadual", Sim_Nao(o.Produtos_Tributacao_Estadual())},
        {"Tributação Federal", Sim_Nao(o.Produtos_Tributacao_Federal())},
        {"Saldo em Estoque", Sim_Nao(o.Produtos_Saldo_Estoque())},
        {"Importar Somente Produtos Ativos", Sim_Nao(o.Produtos_Somente_Ativos())},
        {"Renumerar todo o Cadastro Produtos", Sim_Nao(o.Renumerar_Cadastro())},
        {"Verificar se Produto Existe pela Descrição/Referência", Sim_Nao(o.Verifica_Pela_Descricao_Referencia())},
        {"Verificar se Produto Existe pela Descrição", Sim_Nao(o.Verifica_Existe_Pela_Descricao())},
        {"Seguir sequência numérica dos produtos de destino", Sim_Nao(o.Segue_Sequencia_Destino())},
        {"Gerar um novo número se código for maior que", Ou_Vazio(o.Numeracao_Maxima())},
    };
    for (const auto& [nome, valor] : opcoes) escreve(QStringLiteral("Opção %1: %2").arg(QString::fromUtf8(nome), valor));
    if (o.Clientes_Duplicados()) escreve(QStringLiteral("Relatório de duplicados: ") + o.Arquivo_Duplicados());
}

void Registro_Execucao::Linha_Log(const QString& entrada) {
    for (const QString& linha : Linhas(entrada)) escreve(QStringLiteral("Log: ") + linha);
}

void Registro_Execucao::Fim(const Contexto_Unificacao& c, Desfecho_Execucao desfecho, const QString& mensagem) {
    const std::pair<const char*, std::int32_t> contadores[] = {
        {"Funcionários", c.Funcionarios}, {"Clientes", c.Clientes},         {"Fornecedores", c.Fornecedores},
        {"Produtos", c.Produtos},         {"Produtos por Estab", c.Produtos_Estab},
    };
    for (const auto& [nome, valor] : contadores)
        escreve(QStringLiteral("Registros Importados - %1: %2")
                    .arg(QString::fromUtf8(nome), util::Zeros_Esquerda(valor, 6)));
    escreve(QStringLiteral("Registros com falha: %1").arg(util::Zeros_Esquerda(c.Falhas, 6)));
    switch (desfecho) {
        case Desfecho_Execucao::Concluida: escreve(QStringLiteral("Unificação concluída")); break;
        case Desfecho_Execucao::Interrompida:
            escreve(QStringLiteral("Unificação interrompida a pedido do operador"));
            break;
        case Desfecho_Execucao::Erro:
            escreve(QStringLiteral("Unificação terminada por erro:"));
            for (const QString& linha : Linhas(mensagem)) escreve(QStringLiteral("Erro: ") + linha);
            break;
    }
    escreve(QStringLiteral("==== Fim da unificação"));
}

}  // namespace unificacao
