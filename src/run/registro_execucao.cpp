/*
 * Keeps the text log of a run: the options at the start, the log lines as they come, and the
 * counters and outcome at the end. abre must come first, since without an open file the writing
 * methods do nothing. Inicio, Linha_Log and Fim all go through escreve, which stamps each line and
 * flushes it. The first failed write is remembered in falha_ and ends the run by an exception;
 * later writes are then skipped until abre is called again.
 */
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

// An option left empty is written as a visible word, so it cannot be taken for a line cut short.
QString Ou_Vazio(const QString& texto) { return texto.isEmpty() ? QStringLiteral("(vazio)") : texto; }

// The local time with its offset: the same line reads the same on a machine of another zone.
QString Agora() { return Agora_Local().toString(Qt::ISODate); }

// "\r\n" stands first in the pattern so that a Windows line end counts as one break: "a\r\nb"
// gives two lines, not three with an empty one between. An empty text gives one empty line, so its
// entry is still written.
QStringList Linhas(const QString& texto) {
    static const QRegularExpression quebra(QStringLiteral("\r\n|\n|\r"));
    return texto.split(quebra);
}

}  // namespace

// Qt writes a plain local time in ISO format without an offset. Converting it to a fixed offset
// keeps the same clock time and makes the text end in, for instance, "-03:00".
QDateTime Agora_Local() {
    const QDateTime agora = QDateTime::currentDateTime();
    return agora.toOffsetFromUtc(agora.offsetFromUtc());
}

// These entries are kept apart from the options because Inicio writes them without the "Opção"
// prefix.
std::vector<Parametro_Execucao> Codigos_Execucao(const Opcoes_Unificacao& o) {
    return {{QStringLiteral("Código do Estabelecimento na Origem"), Ou_Vazio(o.estab_origem)},
            {QStringLiteral("Código do Estabelecimento no Destino"), Ou_Vazio(o.estab_destino)},
            {QStringLiteral("Código da Empresa no Destino"), Ou_Vazio(o.empresa_destino)}};
}

std::vector<Parametro_Execucao> Opcoes_Execucao(const Opcoes_Unificacao& o) {
    // the window's captions, in the order of its option box
    return {
        {QStringLiteral("Clientes"), Sim_Nao(o.clientes)},
        {QStringLiteral("Identificar Duplicados"), Sim_Nao(o.clientes_duplicados)},
        {QStringLiteral("Fornecedores"), Sim_Nao(o.fornecedores)},
        {QStringLiteral("Funcionários"), Sim_Nao(o.funcionarios)},
        {QStringLiteral("código inicial"), Ou_Vazio(o.codigo_inicial_funcionario)},
        {QStringLiteral("Produtos"), Sim_Nao(o.produtos)},
        {QStringLiteral("Preço de Venda"), Sim_Nao(o.preco_venda)},
        {QStringLiteral("Histórico do Custo"), Sim_Nao(o.historico_custo)},
        {QStringLiteral("Tributação Estadual"), Sim_Nao(o.tributacao_estadual)},
        {QStringLiteral("Tributação Federal"), Sim_Nao(o.tributacao_federal)},
        {QStringLiteral("Saldo em Estoque"), Sim_Nao(o.saldo_estoque)},
        {QStringLiteral("Importar Somente Produtos Ativos"), Sim_Nao(o.somente_ativos)},
        {QStringLiteral("Renumerar todo o Cadastro Produtos"), Sim_Nao(o.renumerar)},
        {QStringLiteral("Verificar se Produto Existe pela Descrição/Referência"),
         Sim_Nao(o.pela_descricao_referencia)},
        {QStringLiteral("Verificar se Produto Existe pela Descrição"), Sim_Nao(o.pela_descricao)},
        {QStringLiteral("Seguir sequência numérica dos produtos de destino"), Sim_Nao(o.segue_sequencia)},
        {QStringLiteral("Gerar um novo número se código for maior que"), Ou_Vazio(o.numeracao_maxima)},
    };
}

// The order here is the order in which Fim writes the counters. The failure count is not among
// them; Fim writes it on its own line.
std::vector<Contador_Execucao> Contadores_Execucao(const Contexto_Unificacao& c) {
    return {{QStringLiteral("Funcionários"), c.Funcionarios},
            {QStringLiteral("Clientes"), c.Clientes},
            {QStringLiteral("Fornecedores"), c.Fornecedores},
            {QStringLiteral("Produtos"), c.Produtos},
            {QStringLiteral("Produtos por Estab"), c.Produtos_Estab}};
}

// Opens the log for appending, so the lines of earlier runs in the same file are kept. A file
// still open is closed first, and the remembered failure is cleared, as escreve would otherwise
// write nothing to the new file.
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
    // Cleared so that a disk-full code left by some earlier call is not blamed for this failure.
    errno = 0;
    // A write may merely fill Qt's buffer, so the flush is what brings a full disk to light on
    // this very line. It also hands each line to the system at once, so it is not lost if the
    // program ends abruptly. The length compared is in UTF-8 bytes, not characters.
    if (arquivo_.write(linha) != linha.size() || !arquivo_.flush()) {
        const QString motivo = (errno == ENOSPC || errno == EDQUOT) ? QStringLiteral("não há espaço livre no disco")
                                                                    : arquivo_.errorString();
        // The failure is stored before the exception is thrown. A call to Fim while the run is
        // being ended then returns quietly instead of throwing a second time.
        falha_ = QStringLiteral("Não foi possível gravar o arquivo de log %1: %2. A unificação foi encerrada; libere "
                                "espaço ou escolha outro arquivo e execute novamente.")
                     .arg(arquivo_.fileName(), motivo);
        throw Encerra_Execucao(falha_);
    }
}

// Writes the head of a run from one reading of the options, so the paths, codes and choices shown
// belong together.
void Registro_Execucao::Inicio(Operador& o, bool simulacao) {
    escreve(simulacao ? QStringLiteral("==== Início da unificação (simulação: nada será gravado nos bancos de dados)")
                      : QStringLiteral("==== Início da unificação"));
    const Opcoes_Unificacao opcoes = o.Opcoes();
    escreve(QStringLiteral("Banco de origem: ") + opcoes.caminho_origem);
    escreve(QStringLiteral("Banco de destino: ") + opcoes.caminho_destino);
    for (const auto& [nome, valor] : Codigos_Execucao(opcoes)) escreve(nome + QStringLiteral(": ") + valor);
    for (const auto& [nome, valor] : Opcoes_Execucao(opcoes)) escreve(QStringLiteral("Opção %1: %2").arg(nome, valor));
    // The report's file is asked for when the search for duplicates is switched on; otherwise the
    // line is left out.
    if (opcoes.clientes_duplicados) escreve(QStringLiteral("Relatório de duplicados: ") + o.Arquivo_Duplicados());
}

void Registro_Execucao::Linha_Log(const QString& entrada) {
    // A text of several lines is split so that each line in the file carries its own time and
    // prefix.
    for (const QString& linha : Linhas(entrada)) escreve(QStringLiteral("Log: ") + linha);
}

// The counters are written whatever the outcome, so an interrupted or failed run also shows how
// far it got. The message is used for the error outcome alone and ignored for the other two.
void Registro_Execucao::Fim(const Contexto_Unificacao& c, Desfecho_Execucao desfecho, const QString& mensagem) {
    for (const auto& [nome, valor] : Contadores_Execucao(c))
        escreve(QStringLiteral("Registros Importados - %1: %2").arg(nome, util::Zeros_Esquerda(valor, 6)));
    escreve(QStringLiteral("Registros com falha: %1").arg(util::Zeros_Esquerda(c.Falhas, 6)));
    switch (desfecho) {
        case Desfecho_Execucao::Concluida: escreve(QStringLiteral("Unificação concluída")); break;
        case Desfecho_Execucao::Interrompida:
            escreve(QStringLiteral("Unificação interrompida a pedido do operador"));
            break;
        case Desfecho_Execucao::Erro:
            escreve(QStringLiteral("Unificação terminada por erro:"));
            // The engine's messages can span several lines; each gets the prefix, so a search for
            // "Erro:" finds the whole text.
            for (const QString& linha : Linhas(mensagem)) escreve(QStringLiteral("Erro: ") + linha);
            break;
    }
    escreve(QStringLiteral("==== Fim da unificação"));
}

}  // namespace unificacao
