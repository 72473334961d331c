/*
 * Prints the result of a dry run as plain text: a closing sentence, the row counts for the
 * destination, those for the origin when it has any, and the records recognised as already
 * present. Escreve_Tabela lays out both tables from the counts held by the two connections, and
 * the base is only read.
 */
#include "cli/relatorio_simulacao.h"

#include <algorithm>

namespace unificacao::cli {
namespace {

const QString kIncluidas = QStringLiteral("Incluídas");
const QString kAlteradas = QStringLiteral("Alteradas");

// Goes over the map twice, to find the widest name and then to print. Rows come in the map's
// order, sorted by table name; an empty map gives one line, without headings or total.
void Escreve_Tabela(const QString& titulo, const std::map<QString, db::Linhas_Tabela>& linhas, QTextStream& saida) {
    saida << titulo << '\n';
    if (linhas.empty()) {
        saida << "  nenhuma linha\n";
        return;
    }
    const QString total_rotulo = QStringLiteral("Total");
    qsizetype largura = std::max(QStringLiteral("Tabela").size(), total_rotulo.size());
    for (const auto& [tabela, l] : linhas) largura = std::max(largura, tabela.size());
    // Nine characters, from either heading; a longer number is not cut but pushes its row out of
    // line.
    const qsizetype numero = std::max(kIncluidas.size(), kAlteradas.size());
    auto linha = [&](const QString& rotulo, const QString& incluidas, const QString& alteradas) {
        saida << "  " << rotulo.leftJustified(largura) << "  " << incluidas.rightJustified(numero) << "  "
              << alteradas.rightJustified(numero) << '\n';
    };
    linha(QStringLiteral("Tabela"), kIncluidas, kAlteradas);
    db::Linhas_Tabela total;
    for (const auto& [tabela, l] : linhas) {
        linha(tabela, QString::number(l.incluidas), QString::number(l.alteradas));
        // Two tables with 2 and 3 inclusions and 1 and 0 changes end in a total of 5 and 1.
        total.incluidas += l.incluidas;
        total.alteradas += l.alteradas;
    }
    linha(total_rotulo, QString::number(total.incluidas), QString::number(total.alteradas));
}

}  // namespace

void Escreve_Relatorio_Simulacao(const Base_Unificacao& base, bool concluida, QTextStream& saida) {
    saida << '\n'
          << (concluida ? "Simulação concluída: nada foi gravado, as transações dos dois bancos foram desfeitas.\n"
                        : "Simulação terminada com erro: nada foi gravado; as linhas abaixo são as que seriam "
                          "gravadas até o erro.\n")
          << '\n';
    Escreve_Tabela(QStringLiteral("Linhas que seriam gravadas no banco de DESTINO"),
                   base.DB_DESTINO.linhas_por_tabela(), saida);
    // the origin only ever receives the marks of its groups and subgroups: shown when there are any
    if (!base.DB_ORIGEM.linhas_por_tabela().empty()) {
        saida << '\n';
        Escreve_Tabela(QStringLiteral("Linhas que seriam gravadas no banco de ORIGEM"),
                       base.DB_ORIGEM.linhas_por_tabela(), saida);
    }

    const auto& reconhecidos = base.Reconhecidos();
    saida << '\n';
    if (reconhecidos.empty()) {
        saida << "Registros já existentes no destino: nenhum\n" << Qt::flush;
        return;
    }
    saida << "Registros já existentes no destino (não seriam incluídos): " << reconhecidos.size() << '\n';
    // A first pass sizes the tipo column, so that registro starts at the same column on each line.
    qsizetype largura = 0;
    for (const auto& r : reconhecidos) largura = std::max(largura, r.tipo.size());
    for (const auto& r : reconhecidos)
        saida << "  " << r.tipo.leftJustified(largura) << "  " << r.registro << "  -  " << r.motivo << '\n';
    saida << Qt::flush;
}

}  // namespace unificacao::cli
