#pragma once
// What the operator of a program run as a child reads after the progress: the lines of the error
// box, from the standard error the program wrote.

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace unificacao::teste {

inline QStringList Mensagem_Apos_Progresso(const QString& erros) {
    const QString fim = QStringLiteral("Fim do Processamento...\n");
    const qsizetype i = erros.indexOf(fim);
    EXPECT_GE(i, 0) << erros.toStdString();
    return erros.mid(i + fim.size()).trimmed().split(u'\n');
}

}  // namespace unificacao::teste
