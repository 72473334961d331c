// The window tests need one application object for the whole binary; this main takes the place
// of gtest's own.

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    // also when the binary is only asked for its list of tests, without a display
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacao(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
