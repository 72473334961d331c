/*
 * Collects what a run did into a Relatorio_Execucao and renders it twice, as plain text for the
 * operator and as an HTML page for a file. Inicio clears the object and takes the options, Fim
 * adds the outcome and the counts held by the base, and Texto_Resumo and Pagina_Relatorio then
 * only read it. Both renderings share the outcome sentence, the section titles and the totals, so
 * they cannot disagree on these. Verifica_Arquivo_Relatorio tests the path without harming an
 * earlier report, and Grava_Relatorio writes the finished page.
 */
#include "run/relatorio_execucao.h"

#include "util/erro.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <algorithm>
#include <cerrno>

namespace unificacao {
namespace {

// Column captions shared by the text table and the page; the text table also takes the width of
// its number columns from them.
const QString kIncluidas = QStringLiteral("Incluídas");
const QString kAlteradas = QStringLiteral("Alteradas");

// Sums both columns over the tables. The two callers return early on an empty map, so a total row
// appears only under at least one table row.
db::Linhas_Tabela Total(const std::map<QString, db::Linhas_Tabela>& linhas) {
    db::Linhas_Tabela total;
    for (const auto& [tabela, l] : linhas) {
        total.incluidas += l.incluidas;
        total.alteradas += l.alteradas;
    }
    return total;
}

// The first line of the summary: what happened and what the rows below are.
QString Desfecho(const Relatorio_Execucao& r) {
    // A dry run is answered first and without looking at the row maps: its rows are what would
    // have been written, so the real run's wording about rows staying in the databases must not be
    // reached.
    if (r.simulacao) {
        switch (r.desfecho) {
            case Desfecho_Execucao::Concluida:
                return QStringLiteral("Simulação concluída: nada foi gravado, as transações dos dois bancos foram "
                                      "desfeitas.");
            case Desfecho_Execucao::Erro:
                return QStringLiteral("Simulação terminada com erro: nada foi gravado; as linhas abaixo são as que "
                                      "seriam gravadas até o erro.");
            case Desfecho_Execucao::Interrompida:
                return QStringLiteral("Simulação interrompida: nada foi gravado; as linhas abaixo são as que seriam "
                                      "gravadas até a interrupção.");
        }
    }
    // The run commits phase by phase, so an error or interruption can leave finished work behind.
    // Rows in either database, even just the marks in the origin, are enough to tell the operator
    // that something was written.
    const bool nada = r.linhas_destino.empty() && r.linhas_origem.empty();
    switch (r.desfecho) {
        case Desfecho_Execucao::Concluida:
            return QStringLiteral("Unificação concluída: as linhas abaixo foram gravadas nos bancos de dados.");
        case Desfecho_Execucao::Erro:
            return nada ? QStringLiteral("Unificação terminada com erro: nada foi gravado nos bancos de dados.")
                        : QStringLiteral("Unificação terminada com erro: as linhas abaixo foram gravadas antes do "
                                         "erro e ficam nos bancos; execute novamente para continuar.");
        case Desfecho_Execucao::Interrompida:
            return nada ? QStringLiteral("Unificação interrompida: nada foi gravado nos bancos de dados.")
                        : QStringLiteral("Unificação interrompida: as linhas abaixo foram gravadas antes da "
                                         "interrupção e ficam nos bancos; execute novamente para continuar.");
    }
    // Reached only by a value outside the three enumerators, since each case above returns.
    return {};
}

// The caller picks the spelling of the database: capitals in the text summary, lower case on the
// page. The name is read as Latin-1, which suits the plain literals passed here.
QString Titulo_Linhas(const Relatorio_Execucao& r, const char* banco) {
    return (r.simulacao ? QStringLiteral("Linhas que seriam gravadas no banco de %1")
                        : QStringLiteral("Linhas gravadas no banco de %1"))
        .arg(QString::fromLatin1(banco));
}

// Ends without a colon or a count, which both callers append.
QString Titulo_Reconhecidos(const Relatorio_Execucao& r) {
    return r.simulacao ? QStringLiteral("Registros já existentes no destino (não seriam incluídos)")
                       : QStringLiteral("Registros já existentes no destino (não incluídos)");
}

// ---- summary

void Escreve_Tabela(const QString& titulo, const std::map<QString, db::Linhas_Tabela>& linhas, QTextStream& saida) {
    saida << titulo << '\n';
    if (linhas.empty()) {
        saida << "  nenhuma linha\n";
        return;
    }
    const QString total_rotulo = QStringLiteral("Total");
    // The first column is as wide as its longest cell, with the header and the total label counted
    // in. If the longest table name has 18 characters, a line takes 2 + 18 + 2 + 9 + 2 + 9 = 42.
    qsizetype largura = std::max(QStringLiteral("Tabela").size(), total_rotulo.size());
    for (const auto& [tabela, l] : linhas) largura = std::max(largura, tabela.size());
    const qsizetype numero = std::max(kIncluidas.size(), kAlteradas.size());
    // Header, table rows and total go through the same lambda, which keeps them aligned. The
    // justified calls pad but do not cut, so a number wider than its caption shifts its line and
    // loses no digit.
    auto linha = [&](const QString& rotulo, const QString& incluidas, const QString& alteradas) {
        saida << "  " << rotulo.leftJustified(largura) << "  " << incluidas.rightJustified(numero) << "  "
              << alteradas.rightJustified(numero) << '\n';
    };
    linha(QStringLiteral("Tabela"), kIncluidas, kAlteradas);
    for (const auto& [tabela, l] : linhas) linha(tabela, QString::number(l.incluidas), QString::number(l.alteradas));
    const db::Linhas_Tabela total = Total(linhas);
    linha(total_rotulo, QString::number(total.incluidas), QString::number(total.alteradas));
}

// ---- page

// Text from the databases or the operator, safe inside an element or a quoted attribute. Control
// characters other than tab and line feed are shown as a replacement mark.
QString Html(const QString& texto) {
    QString r;
    // Room for some growth by entities: 80 characters reserve 90. It is a hint, and the string
    // still grows beyond it when needed.
    r.reserve(texto.size() + texto.size() / 8);
    // Works on UTF-16 units; both halves of a surrogate pair fall to the default branch and are
    // copied unchanged.
    for (const QChar c : texto) {
        switch (c.unicode()) {
            // Each input character is looked at once, so the ampersands of the entities added here
            // are not escaped again. Running text through Html twice would do that: "<" would
            // become "&amp;lt;".
            case u'&': r += QStringLiteral("&amp;"); break;
            case u'<': r += QStringLiteral("&lt;"); break;
            case u'>': r += QStringLiteral("&gt;"); break;
            case u'"': r += QStringLiteral("&quot;"); break;
            case u'\'': r += QStringLiteral("&#39;"); break;
            case u'\t':
            case u'\n': r += c; break;
            // Dropped so that a CR LF pair leaves a single line break: "a<b" followed by CR LF
            // becomes "a&lt;b" and LF.
            case u'\r': break;
            default: r += (c.unicode() < 0x20 || c.unicode() == 0x7F) ? QChar(0xFFFD) : c;
        }
    }
    return r;
}

// "31/01/2024 14:05:09 (UTC-03:00)": the moment as it was recorded, with its offset.
QString Horario(const QDateTime& momento) {
    if (!momento.isValid()) return QStringLiteral("—");
    const int deslocamento = momento.offsetFromUtc();
    // The sign is taken from the offset itself and the digits from its absolute value, so an
    // offset between zero and minus one hour keeps its minus. For example -12600 seconds gives 210
    // minutes and reads "UTC-03:30".
    const int minutos = std::abs(deslocamento) / 60;
    return momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) +
           QStringLiteral(" (UTC%1%2:%3)")
               .arg(deslocamento < 0 ? QStringLiteral("-") : QStringLiteral("+"))
               .arg(minutos / 60, 2, 10, QLatin1Char('0'))
               .arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

QString Duracao(const QDateTime& inicio, const QDateTime& fim) {
    if (!inicio.isValid() || !fim.isValid()) return QStringLiteral("—");
    // A clock set back during the run would give a negative span, shown as zero. Hours are neither
    // padded nor wrapped into days: 3725 seconds read "1:02:05" and 90000 read "25:00:00".
    const qint64 segundos = std::max<qint64>(0, inicio.secsTo(fim));
    return QStringLiteral("%1:%2:%3")
        .arg(segundos / 3600)
        .arg(segundos / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(segundos % 60, 2, 10, QLatin1Char('0'));
}

// The page's whole style sheet, embedded so that the file stands alone. Its class names must match
// those written by Pagina and Pagina_Relatorio. The print rules keep the background colours, avoid
// splitting rows and cards between sheets, and repeat table headers on each sheet.
const char* const kEstilo = R"(
:root{--borda:#d0d7de;--fundo:#f3f5f7;--fraco:#57606a}
*{box-sizing:border-box}
body{font-family:"DejaVu Sans",Verdana,Arial,sans-serif;font-size:13px;color:#1f2328;line-height:1.4;
 max-width:1040px;margin:24px auto;padding:0 20px}
h1{font-size:21px;margin:0 0 2px}
.sub{color:var(--fraco);margin:0 0 12px}
h2{font-size:15px;margin:22px 0 8px;padding-bottom:3px;border-bottom:2px solid var(--borda)}
.desfecho{margin:12px 0;padding:8px 12px;border-left:6px solid;border-radius:3px;font-weight:bold}
.ok{background:#e7f4ea;border-color:#1a7f37}
.aviso{background:#fff5e0;border-color:#bf8700}
.erro{background:#fdecea;border-color:#cf222e}
.desfecho pre{font-weight:normal;margin-top:6px}
dl{display:grid;grid-template-columns:max-content 1fr;gap:3px 18px;margin:0}
dt{color:var(--fraco)}
dd{margin:0;overflow-wrap:anywhere}
ul.opcoes{columns:2;column-gap:32px;list-style:none;margin:0;padding:0}
ul.opcoes li{break-inside:avoid;display:flex;justify-content:space-between;gap:12px;
 border-bottom:1px dotted var(--borda);padding:1px 0}
ul.opcoes b{white-space:nowrap}
.cartoes{display:flex;flex-wrap:wrap;gap:8px}
.cartao{flex:1 1 120px;border:1px solid var(--borda);border-radius:4px;padding:6px 10px;background:var(--fundo)}
.cartao .n{display:block;font-size:20px;font-weight:bold}
.cartao.falha .n{color:#cf222e}
table{border-collapse:collapse;width:100%;margin:2px 0 6px}
th,td{border:1px solid var(--borda);padding:2px 8px;text-align:left;vertical-align:top}
.lado{display:flex;flex-wrap:wrap;gap:0 32px;align-items:flex-start}
.lado>section{flex:0 1 auto;min-width:360px}
th{background:var(--fundo)}
.num{text-align:right;white-space:nowrap;font-variant-numeric:tabular-nums}
tr.total td{font-weight:bold;background:var(--fundo)}
pre{white-space:pre-wrap;overflow-wrap:anywhere;margin:0;font-family:"DejaVu Sans Mono",monospace;font-size:12px}
.vazio{color:var(--fraco);font-style:italic;margin:2px 0}
footer{margin-top:24px;color:var(--fraco);font-size:11px}
@page{size:A4;margin:14mm}
@media print{
 body{max-width:none;margin:0;padding:0;font-size:9.5pt}
 .desfecho,.cartao,th,tr.total td{-webkit-print-color-adjust:exact;print-color-adjust:exact}
 h2{break-after:avoid}
 tr,.cartao,.desfecho{break-inside:avoid}
 thead{display:table-header-group}
}
)";

// Builds the page by appending, so the order of the calls is the order on the page. The methods
// escape the texts they are given; markup added through html() is taken as it is.
class Pagina {
public:
    void titulo(const QString& texto) { html_ += QStringLiteral("<h2>%1</h2>\n").arg(Html(texto)); }
    void vazio(const QString& texto) { html_ += QStringLiteral("<p class=\"vazio\">%1</p>\n").arg(Html(texto)); }
    void campos(const std::vector<std::pair<QString, QString>>& campos) {
        html_ += QStringLiteral("<dl>\n");
        for (const auto& [nome, valor] : campos)
            html_ += QStringLiteral("<dt>%1</dt><dd>%2</dd>\n").arg(Html(nome), Html(valor));
        html_ += QStringLiteral("</dl>\n");
    }
    // Page counterpart of Escreve_Tabela: the same captions, the same total and the same words for
    // an empty map.
    void linhas(const std::map<QString, db::Linhas_Tabela>& linhas) {
        if (linhas.empty()) return vazio(QStringLiteral("nenhuma linha"));
        html_ += QStringLiteral("<table>\n<thead><tr><th>Tabela</th><th class=\"num\">%1</th><th class=\"num\">%2</th>"
                                "</tr></thead>\n<tbody>\n")
                     .arg(kIncluidas, kAlteradas);
        // classe goes into the tag unescaped and brings its own leading space, or is empty for a
        // normal row. It must therefore stay a literal from this code; the label is data and is
        // escaped.
        auto linha = [&](const QString& classe, const QString& rotulo, const db::Linhas_Tabela& l) {
            html_ += QStringLiteral("<tr%1><td>%2</td><td class=\"num\">%3</td><td class=\"num\">%4</td></tr>\n")
                         .arg(classe, Html(rotulo), QString::number(l.incluidas), QString::number(l.alteradas));
        };
        for (const auto& [tabela, l] : linhas) linha(QString(), tabela, l);
        linha(QStringLiteral(" class=\"total\""), QStringLiteral("Total"), Total(linhas));
        html_ += QStringLiteral("</tbody>\n</table>\n");
    }
    // A table of text cells; the cells of column `preformatado` keep their line breaks.
    void tabela(const QStringList& cabecalho, const std::vector<QStringList>& linhas, int preformatado = -1) {
        html_ += QStringLiteral("<table>\n<thead><tr>");
        for (const QString& c : cabecalho) html_ += QStringLiteral("<th>%1</th>").arg(Html(c));
        html_ += QStringLiteral("</tr></thead>\n<tbody>\n");
        for (const QStringList& linha : linhas) {
            html_ += QStringLiteral("<tr>");
            // preformatado is a column index counted from 0; its default of -1 equals no index, so
            // no cell is preformatted.
            for (qsizetype i = 0; i < linha.size(); ++i)
                html_ += (i == preformatado ? QStringLiteral("<td><pre>%1</pre></td>") : QStringLiteral("<td>%1</td>"))
                             .arg(Html(linha[i]));
            html_ += QStringLiteral("</tr>\n");
        }
        html_ += QStringLiteral("</tbody>\n</table>\n");
    }
    // Gives callers the buffer itself for markup the methods do not cover. Whoever appends a value
    // here has to pass it through Html first, unless it is a number or a literal.
    QString& html() { return html_; }

private:
    QString html_;
};

}  // namespace

// The object is replaced by a fresh one before anything is filled in, so a reused report carries
// no rows, failures or message over from an earlier run. Fields set before this call are lost.
void Relatorio_Execucao::Inicio(Operador& operador, bool simulacao_) {
    *this = Relatorio_Execucao{};
    simulacao = simulacao_;
    inicio = Agora_Local();
    // Read once, so that the paths, the codes and the options in the report come from the same
    // state of the operator's choices.
    const Opcoes_Unificacao lidas = operador.Opcoes();
    origem = lidas.caminho_origem;
    destino = lidas.caminho_destino;
    codigos = Codigos_Execucao(lidas);
    opcoes = Opcoes_Execucao(lidas);
}

// Executa_Unificacao_Com_Resultado calls this after Finaliza_Unificacao, so the end time includes
// the last commit or rollback and the row counts are read once the connections are finished with.
// The caller may still change desfecho and mensagem afterwards, when the log cannot take its last
// lines, so the page should be rendered after the run returns.
void Relatorio_Execucao::Fim(const Base_Unificacao& base, Desfecho_Execucao desfecho_, const QString& mensagem_) {
    fim = Agora_Local();
    desfecho = desfecho_;
    mensagem = mensagem_;
    // A copy, so later changes to the base's context do not alter the report.
    contadores = base.contexto;
    linhas_destino = base.DB_DESTINO.linhas_por_tabela();
    linhas_origem = base.DB_ORIGEM.linhas_por_tabela();
    reconhecidos = base.Reconhecidos();
    falhas = base.Falhas();
    estabelecimento_existente = base.Estabelecimento_Existente;
}

QString Texto_Resumo(const Relatorio_Execucao& r) {
    QString texto;
    QTextStream saida(&texto);
    saida << Desfecho(r) << "\n\n";
    Escreve_Tabela(Titulo_Linhas(r, "DESTINO"), r.linhas_destino, saida);
    // the origin only ever receives the marks of its groups and subgroups: shown when there are any
    if (!r.linhas_origem.empty()) {
        saida << '\n';
        Escreve_Tabela(Titulo_Linhas(r, "ORIGEM"), r.linhas_origem, saida);
    }
    saida << '\n';
    // With no recognised records a single line says so; otherwise the title carries the count and
    // one line per record follows.
    if (r.reconhecidos.empty()) {
        saida << "Registros já existentes no destino: nenhum";
    } else {
        saida << Titulo_Reconhecidos(r) << ": " << r.reconhecidos.size();
        // Width of the type column, so that the record names start at the same position.
        qsizetype largura = 0;
        for (const auto& reconhecido : r.reconhecidos) largura = std::max(largura, reconhecido.tipo.size());
        // The line break goes before each record, which leaves none after the last one.
        for (const auto& reconhecido : r.reconhecidos)
            saida << "\n  " << reconhecido.tipo.leftJustified(largura) << "  " << reconhecido.registro << "  -  "
                  << reconhecido.motivo;
    }
    saida.flush();
    return texto;
}

// Renders the report in reading order: outcome, databases and times, codes and options, counters,
// rows, recognised records, failed records. It changes nothing in the report, so repeated calls
// give the same page.
QString Pagina_Relatorio(const Relatorio_Execucao& r) {
    Pagina p;
    const QString titulo =
        r.simulacao ? QStringLiteral("Relatório da simulação da unificação") : QStringLiteral("Relatório da unificação");
    // The title marker stands twice, for the browser's title and the heading. All three values are
    // filled in by one arg() call, so percent signs in the style sheet are not taken for markers.
    p.html() += QStringLiteral("<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n"
                               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                               "<title>%1</title>\n<style>%2</style>\n</head>\n<body>\n<h1>%1</h1>\n"
                               "<p class=\"sub\">%3</p>\n")
                    .arg(Html(titulo), QString::fromUtf8(kEstilo), Html(Horario(r.inicio)));

    // Failed records change the banner only of a run that reached its end. A completed run with 3
    // failures turns from "ok" to "aviso" and says so in the banner; a run ended by an error stays
    // "erro" without that sentence, and its failures still appear in the card and the list.
    const bool com_falhas = r.desfecho == Desfecho_Execucao::Concluida && r.contadores.Falhas > 0;
    const QString classe = r.desfecho == Desfecho_Execucao::Erro ? QStringLiteral("erro")
                           : (r.desfecho == Desfecho_Execucao::Interrompida || com_falhas) ? QStringLiteral("aviso")
                                                                                             : QStringLiteral("ok");
    p.html() += QStringLiteral("<div class=\"desfecho %1\">%2").arg(classe, Html(Desfecho(r)));
    if (com_falhas)
        p.html() += QStringLiteral("<br>Registros com falha, que não foram incluídos: %1 (lista no fim).")
                        .arg(r.contadores.Falhas);
    // The error may span several lines, such as the record's name followed by the database's
    // message; the pre element keeps them apart.
    if (!r.mensagem.isEmpty()) p.html() += QStringLiteral("<pre>%1</pre>").arg(Html(r.mensagem));
    p.html() += QStringLiteral("</div>\n");

    p.titulo(QStringLiteral("Bancos de dados e horários"));
    p.campos({{QStringLiteral("Banco de origem"), r.origem},
              {QStringLiteral("Banco de destino"), r.destino},
              {QStringLiteral("Início"), Horario(r.inicio)},
              {QStringLiteral("Fim"), Horario(r.fim)},
              {QStringLiteral("Duração"), Duracao(r.inicio, r.fim)}});

    p.titulo(QStringLiteral("Estabelecimento e opções"));
    // campos takes pairs of texts, so the codes are converted from Parametro_Execucao, keeping
    // their order.
    std::vector<std::pair<QString, QString>> codigos;
    for (const auto& [nome, valor] : r.codigos) codigos.emplace_back(nome, valor);
    p.campos(codigos);
    // Shown only when the run merged into an establishment the destination already had; the field
    // is empty when a new one was created.
    if (!r.estabelecimento_existente.isEmpty())
        p.html() += QStringLiteral("<p class=\"desfecho aviso\">%1</p>\n").arg(Html(r.estabelecimento_existente));
    p.html() += QStringLiteral("<ul class=\"opcoes\" style=\"margin-top:8px\">\n");
    for (const auto& [nome, valor] : r.opcoes)
        p.html() += QStringLiteral("<li><span>%1</span><b>%2</b></li>\n").arg(Html(nome), Html(valor));
    p.html() += QStringLiteral("</ul>\n");

    p.titulo(r.simulacao ? QStringLiteral("Registros que seriam importados") : QStringLiteral("Registros importados"));
    p.html() += QStringLiteral("<div class=\"cartoes\">\n");
    for (const auto& [nome, valor] : Contadores_Execucao(r.contadores))
        p.html() += QStringLiteral("<div class=\"cartao\">%1<span class=\"n\">%2</span></div>\n")
                        .arg(Html(nome), QString::number(valor));
    // The failure card is written apart from the imported counters because it alone changes its
    // class, which colours the number red once it is above zero.
    p.html() += QStringLiteral("<div class=\"cartao%1\">Com falha<span class=\"n\">%2</span></div>\n")
                    .arg(r.contadores.Falhas > 0 ? QStringLiteral(" falha") : QString(),
                         QString::number(r.contadores.Falhas));
    p.html() += QStringLiteral("</div>\n");

    // the origin's few rows beside the destination's
    p.html() += QStringLiteral("<div class=\"lado\">\n<section>\n");
    p.titulo(Titulo_Linhas(r, "destino"));
    p.linhas(r.linhas_destino);
    p.html() += QStringLiteral("</section>\n");
    // An origin without rows gets no section at all, while the destination's section stays and
    // says that there are none.
    if (!r.linhas_origem.empty()) {
        p.html() += QStringLiteral("<section>\n");
        p.titulo(Titulo_Linhas(r, "origem"));
        p.linhas(r.linhas_origem);
        p.html() += QStringLiteral("</section>\n");
    }
    p.html() += QStringLiteral("</div>\n");

    // The count comes from the list shown below it, so title and table agree.
    p.titulo(QStringLiteral("%1: %2").arg(Titulo_Reconhecidos(r), QString::number(r.reconhecidos.size())));
    if (r.reconhecidos.empty()) {
        p.vazio(QStringLiteral("nenhum"));
    } else {
        std::vector<QStringList> linhas;
        for (const auto& reconhecido : r.reconhecidos)
            linhas.push_back({reconhecido.tipo, reconhecido.registro, reconhecido.motivo});
        p.tabela({QStringLiteral("Tipo"), QStringLiteral("Registro da origem"), QStringLiteral("Motivo")}, linhas);
    }

    // Counts the entries of the list, whereas the card and the banner above show the counter kept
    // in contadores.
    p.titulo(QStringLiteral("Registros com falha (não incluídos): %1").arg(r.falhas.size()));
    if (r.falhas.empty()) {
        p.vazio(QStringLiteral("nenhum"));
    } else {
        std::vector<QStringList> linhas;
        for (const auto& falha : r.falhas) linhas.push_back({falha.registro, falha.mensagem});
        // Column 1 is the message, kept preformatted because an error text can hold line breaks.
        p.tabela({QStringLiteral("Registro"), QStringLiteral("Mensagem")}, linhas, 1);
    }

    p.html() += QStringLiteral("<footer>Unificação da Base de Dados — relatório gravado ao fim da execução, %1.</footer>\n"
                               "</body>\n</html>\n")
                    .arg(Html(Horario(r.fim)));
    return p.html();
}

namespace {

// Common wording for a report that cannot be written, so that the check before the run and the
// writing after it both name the file.
QString Falha_Relatorio(const QString& caminho, const QString& motivo) {
    return QStringLiteral("Não foi possível gravar o relatório da unificação %1: %2").arg(caminho, motivo);
}

// Call it straight after the failed operation, with errno set to 0 before that operation: an older
// value could otherwise report a full disk that has nothing to do with this file. An exhausted
// user quota is told as lack of space too.
QString Motivo(const QFileDevice& arquivo) {
    if (errno == ENOSPC || errno == EDQUOT) return QStringLiteral("não há espaço livre no disco");
    return arquivo.errorString();
}

}  // namespace

void Grava_Relatorio(const Relatorio_Execucao& relatorio, const QString& caminho) {
    // The page is complete in memory before the file is opened, so a failure while rendering it
    // leaves an existing report untouched.
    const QByteArray conteudo = Pagina_Relatorio(relatorio).toUtf8();
    QSaveFile arquivo(caminho);
    // a folder where a new file cannot be created still lets an existing report be rewritten
    arquivo.setDirectWriteFallback(true);
    errno = 0;
    if (!arquivo.open(QIODevice::WriteOnly)) throw Erro(Falha_Relatorio(caminho, Motivo(arquivo)));
    // Opening may have set errno even though it succeeded; it is cleared again so that Motivo sees
    // only what writing or committing left.
    errno = 0;
    // A short write is a failure, and commit() has to succeed as well: QSaveFile puts the new
    // content in place only there, and an error held back during writing may surface at that
    // point.
    if (arquivo.write(conteudo) != conteudo.size() || !arquivo.commit())
        throw Erro(Falha_Relatorio(caminho, Motivo(arquivo)));
}

void Verifica_Arquivo_Relatorio(const QString& caminho) {
    QFile arquivo(caminho);
    errno = 0;
    // Append mode tests write access without truncating, so the report of an earlier run survives
    // the check. Nothing is written, and the file closes when the function returns.
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Append)) throw Erro(Falha_Relatorio(caminho, Motivo(arquivo)));
}

}  // namespace unificacao
