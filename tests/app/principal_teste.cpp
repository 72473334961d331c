// The window tests need one application object for the whole binary; this main takes the place
// of gtest's own.

#include "base/pasta_dados.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    // also when the binary is only asked for its list of tests, without a display
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The user's settings and data folders of the process are its own: the window's remembered
    // options and its reports never reach the real user's.
    QTemporaryDir usuario;
    // A screen with room for the whole window (the offscreen one is smaller), so that the layout
    // is tested at its full size; the tests of smaller screens give their area to the window.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        QFile tela(usuario.filePath(QStringLiteral("tela.json")));
        if (tela.open(QIODevice::WriteOnly))
            tela.write(R"({"screens": [{"name": "tela", "x": 0, "y": 0, "width": 1920, "height": 1080,
                           "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + tela.fileName().toUtf8());
    }
    qputenv("XDG_CONFIG_HOME", usuario.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", usuario.filePath(QStringLiteral("dados")).toUtf8());
    QApplication aplicacao(argc, argv);
    unificacao::Define_Identidade_Aplicacao();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
