// The manual page of unificacao-cli against its --help: the same options, each with the same
// default (or, for a required one, none).

#include "cli/argumentos.h"

#include <QFile>
#include <QRegularExpression>
#include <gmock/gmock.h>
#include <map>

using namespace unificacao;

namespace {

// Option name -> the text that describes it, on one line.
using Descricoes = std::map<QString, QString>;

QString Uma_Linha(QString texto) { return texto.simplified(); }

QStringList Nomes_De_Opcao(const QString& texto) {
    static const QRegularExpression nome(QStringLiteral("(?<![\\w-])(--[a-z0-9-]+|-h)(?![\\w-])"));
    QStringList nomes;
    for (const auto& achado : nome.globalMatch(texto)) nomes << achado.captured(1);
    return nomes;
}

// An option line is indented two spaces and names its options before a gap of two or more; the
// lines indented further carry on its description, up to a blank or unindented line.
Descricoes Opcoes_Da_Ajuda(const QString& ajuda) {
    static const QRegularExpression opcao(QStringLiteral("^  (-[^ ].*?)(?:  +(.*))?$"));
    Descricoes descricoes;
    QStringList atuais;
    for (const QString& linha : ajuda.split(u'\n')) {
        const auto achado = opcao.match(linha);
        if (achado.hasMatch()) {
            atuais = Nomes_De_Opcao(achado.captured(1));
            for (const QString& nome : atuais) descricoes[nome] = achado.captured(2);
        } else if (linha.startsWith(QStringLiteral("    ")) && !atuais.isEmpty()) {
            for (const QString& nome : atuais) descricoes[nome] += u'\n' + linha.trimmed();
        } else {
            atuais.clear();
        }
    }
    return descricoes;
}

// The text a reader sees of one roff line: escapes resolved, a font macro's words without it.
QString Texto_Roff(QString linha) {
    static const QRegularExpression fonte(QStringLiteral("^\\.(B|I|BI|IB|BR|RB|IR|RI)\\s+"));
    if (const auto achado = fonte.match(linha); achado.hasMatch()) {
        linha = linha.mid(achado.capturedLength());
        // the words alternate between fonts and are written together: quotes only group them
        QString junto;
        bool entre_aspas = false;
        for (QChar c : linha) {
            if (c == u'"')
                entre_aspas = !entre_aspas;
            else if (c != u' ' || entre_aspas)
                junto += c;
        }
        linha = junto;
    }
    return linha.replace(QStringLiteral("\\-"), QStringLiteral("-"))
        .replace(QStringLiteral("\\(lq"), QStringLiteral("\""))
        .replace(QStringLiteral("\\(rq"), QStringLiteral("\""))
        .replace(QStringLiteral("\\e"), QStringLiteral("\\"))
        .remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]")));
}

// The entries (.TP, the options on the next line, then their paragraph) of the OPÇÕES section.
Descricoes Opcoes_Da_Pagina(const QString& pagina) {
    Descricoes descricoes;
    bool na_secao = false, proxima_e_rotulo = false;
    QStringList atuais;
    for (const QString& linha : pagina.split(u'\n')) {
        if (linha.startsWith(QStringLiteral(".SH"))) {
            na_secao = linha.contains(QStringLiteral("OPÇÕES"));
            atuais.clear();
            continue;
        }
        if (!na_secao) continue;
        if (linha.startsWith(QStringLiteral(".TP"))) {
            proxima_e_rotulo = true;
            atuais.clear();
        } else if (proxima_e_rotulo) {
            proxima_e_rotulo = false;
            atuais = Nomes_De_Opcao(Texto_Roff(linha));
            for (const QString& nome : atuais) descricoes[nome];
        } else if (linha.startsWith(QStringLiteral(".SS")) || linha.startsWith(QStringLiteral(".PP"))) {
            atuais.clear();
        } else if (!linha.startsWith(u'.') || Texto_Roff(linha) != linha) {
            for (const QString& nome : atuais) descricoes[nome] += u'\n' + Texto_Roff(linha);
        }
    }
    return descricoes;
}

// What a description says of the option's default: "obrigatório", or each phrase after "padrão"
// up to the end of its clause. A bare "(padrão)" marks the value its line starts with.
QStringList Padroes(const QString& descricao) {
    if (descricao.contains(QStringLiteral("obrigatório"))) return {QStringLiteral("obrigatório")};
    static const QRegularExpression padrao(QStringLiteral("padrão(?:\\s*:|\\s+é)?\\s*(.*?)\\s*(?:[);]|\\.\\s|\\.$|$)"),
                                           QRegularExpression::DotMatchesEverythingOption);
    QStringList padroes;
    for (const QString& linha : descricao.split(u'\n')) {
        if (linha.contains(QStringLiteral("(padrão)"))) padroes << linha.section(u' ', 0, 0);
    }
    for (const auto& achado : padrao.globalMatch(Uma_Linha(descricao)))
        if (!achado.captured(1).isEmpty()) padroes << achado.captured(1);
    padroes.sort();
    return padroes;
}

Descricoes Le_Pagina() {
    QFile arquivo(QStringLiteral(UNIFICACAO_PAGINA_CLI));
    if (!arquivo.open(QIODevice::ReadOnly)) throw std::runtime_error("página de manual ausente: " UNIFICACAO_PAGINA_CLI);
    return Opcoes_Da_Pagina(QString::fromUtf8(arquivo.readAll()));
}

TEST(Pagina_Manual, cada_opcao_da_ajuda_esta_na_pagina_com_o_mesmo_padrao_e_nenhuma_outra) {
    const Descricoes ajuda = Opcoes_Da_Ajuda(cli::Texto_Uso());
    const Descricoes pagina = Le_Pagina();
    // the reading itself: every option the parser knows is found in the help
    ASSERT_GE(ajuda.size(), 30u);
    EXPECT_THAT(Padroes(ajuda.at("--origem")), ::testing::ElementsAre("obrigatório"));
    EXPECT_THAT(Padroes(ajuda.at("--verificar")), ::testing::ElementsAre("descricao-referencia"));
    EXPECT_THAT(Padroes(ajuda.at("--espera-bloqueio")), ::testing::ElementsAre("30"));

    for (const auto& [nome, descricao] : ajuda) {
        SCOPED_TRACE(nome.toStdString());
        const auto entrada = pagina.find(nome);
        if (entrada == pagina.end()) {
            ADD_FAILURE() << "ausente da página de manual";
            continue;
        }
        EXPECT_EQ(Padroes(entrada->second).join(" | ").toStdString(), Padroes(descricao).join(" | ").toStdString())
            << "página: " << Uma_Linha(entrada->second).toStdString() << "\najuda: " << Uma_Linha(descricao).toStdString();
    }
    for (const auto& [nome, descricao] : pagina) EXPECT_TRUE(ajuda.count(nome)) << nome.toStdString() << " só na página";
}

}  // namespace
