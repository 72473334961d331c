// The window tests need one application object for the whole binary; this main takes the place
// of gtest's own.

#include "base/pasta_dados.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    // also when the binary is only asked for its list of tests, without a display
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The user's settings and data folders of the process are its own: the window's remembered
    // options and its reports never reach the real user's.
    QTemporaryDir usuario;
    qputenv("XDG_CONFIG_HOME", usuario.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", usuario.filePath(QStringLiteral("dados")).toUtf8());
    QApplication aplicacao(argc, argv);
    unificacao::Define_Identidade_Aplicacao();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
