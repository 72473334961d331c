// The report page: text from customer data is only ever text, the page needs nothing from
// elsewhere, and its times read the same on a machine of any zone.

#include "run/relatorio_execucao.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <cstdlib>
#include <ctime>
#include <gmock/gmock.h>
#include <set>

using namespace unificacao;
using ::testing::HasSubstr;

namespace {

// Markup is put in the path, the message, the recognised records and the failures, and must come
// out escaped in each place.
TEST(Relatorio_Pagina, nomes_hostis_dos_bancos_sao_texto_e_a_pagina_nao_busca_nada_fora) {
    Relatorio_Execucao r;
    r.origem = "/dados/<b>loja</b>.fdb";
    r.destino = "servidor:/dados/d.fdb";
    r.desfecho = Desfecho_Execucao::Erro;
    r.mensagem = "</pre><style>@import url(http://exemplo.com/a.css)</style>";
    r.linhas_destino = {{"SCA_CLIENTE", {1, 0}}};
    r.reconhecidos = {{"Cliente", "7 - <script>alert('x')</script> & \"ANA\"", "pelo nome <img src=x onerror=alert(1)>"}};
    r.falhas = {{"Produto: 9 - </td><script src=\"http://exemplo.com/x.js\"></script>", "linha 1\nlinha 2 <iframe>"}};
    r.contadores.Falhas = 1;

    const QString pagina = Pagina_Relatorio(r);

    // All five special characters appear in this one cell, so a single comparison covers <, >, &,
    // and both kinds of quotes.
    EXPECT_THAT(pagina.toStdString(),
                HasSubstr("<td>7 - &lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;ANA&quot;</td>"));
    EXPECT_THAT(pagina.toStdString(), HasSubstr("<pre>linha 1\nlinha 2 &lt;iframe&gt;</pre>"));
    EXPECT_THAT(pagina.toStdString(), HasSubstr("/dados/&lt;b&gt;loja&lt;/b&gt;.fdb"));
    // every tag is one of the page's own, none with an address or a handler
    const std::set<QString> proprias = {"!DOCTYPE", "html", "head", "meta", "title", "style", "body", "h1", "h2",
                                        "p", "div", "br", "pre", "dl", "dt", "dd", "ul", "li", "span", "b",
                                        "table", "thead", "tbody", "tr", "th", "td", "section", "footer"};
    // Group 1 is the closing slash, group 2 the tag name and group 3 the attributes. Escaped text
    // has no '<' left, so any hostile tag that got through would be matched here and fail one of
    // the two checks.
    static const QRegularExpression etiqueta(QStringLiteral("<(/?)([^\\s>/]+)([^>]*)>"));
    static const QRegularExpression endereco(QStringLiteral("\\b(src|href|on\\w+)\\s*="));
    for (const QRegularExpressionMatch& m : etiqueta.globalMatch(pagina)) {
        EXPECT_TRUE(proprias.contains(m.captured(2))) << m.captured(0).toStdString();
        EXPECT_FALSE(m.captured(3).contains(endereco)) << m.captured(0).toStdString();
    }
    // The message holds a <style> of its own, so a second match would mean that it was not
    // escaped.
    EXPECT_EQ(pagina.count("<style>"), 1);
    // Only the style block is searched, because the escaped message may still show "url(" and
    // "@import" as harmless words elsewhere on the page.
    const QString estilo = pagina.section("<style>", 1).section("</style>", 0, 0);
    EXPECT_FALSE(estilo.contains("url(") || estilo.contains("@import")) << estilo.toStdString();
    EXPECT_THAT(estilo.toStdString(), HasSubstr("@media print"));
}

TEST(Relatorio_Pagina, horarios_com_o_deslocamento_registrado_em_qualquer_fuso_da_maquina) {
    Relatorio_Execucao r;
    r.inicio = QDateTime(QDate(2024, 1, 31), QTime(23, 59, 30), QTimeZone(-3 * 3600));
    // 95 seconds after 23:59:30 on 31 January is 00:01:05 on 1 February, so the end crosses both a
    // day and a month, and the duration reads 0:01:35.
    r.fim = r.inicio.addSecs(95);
    const QByteArray fuso_original = qgetenv("TZ");
    for (const char* fuso : {"UTC", "Asia/Tokyo", "America/Sao_Paulo"}) {
        SCOPED_TRACE(fuso);
        qputenv("TZ", fuso);
        // Makes the C library read TZ again, so that the new zone is in force before the page is
        // built.
        tzset();
        const std::string pagina = Pagina_Relatorio(r).toStdString();
        EXPECT_THAT(pagina, HasSubstr("<dt>Início</dt><dd>31/01/2024 23:59:30 (UTC-03:00)</dd>"));
        EXPECT_THAT(pagina, HasSubstr("<dt>Fim</dt><dd>01/02/2024 00:01:05 (UTC-03:00)</dd>"));
        EXPECT_THAT(pagina, HasSubstr("<dt>Duração</dt><dd>0:01:35</dd>"));
    }
    // A null value means that TZ was not set at all, which differs from set but empty, so it is
    // removed again rather than written as "".
    if (fuso_original.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", fuso_original);
    // The zone belongs to the whole process, so later tests would otherwise run in the last one
    // tried.
    tzset();
}

}  // namespace
