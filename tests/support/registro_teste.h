#pragma once
// Reading a run log in tests: its lines without the time each one begins with.

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace unificacao::teste {

// Every line must begin with its local time and UTC offset; the rest of each line is returned.
inline QStringList Linhas_Do_Registro(const QString& caminho) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "registro ausente: " << caminho.toStdString();
        return {};
    }
    const QByteArray bytes = arquivo.readAll();
    EXPECT_TRUE(QString::fromUtf8(bytes).toUtf8() == bytes) << "o registro não é UTF-8";
    static const QRegularExpression hora(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(Z|[+-]\\d\\d:\\d\\d) "));
    QStringList linhas;
    for (const QString& linha : QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts)) {
        const auto m = hora.match(linha);
        EXPECT_TRUE(m.hasMatch()) << linha.toStdString();
        linhas << linha.mid(m.capturedLength());
    }
    EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith('\n'));
    return linhas;
}

}  // namespace unificacao::teste
