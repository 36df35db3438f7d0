// Test entry: a Qt application on the offscreen platform (widgets where the test needs
// windows), the packaged fonts pinned, then every GoogleTest case of the executable.
#include <gtest/gtest.h>

#include <QtGlobal>
#ifdef VX5_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#include "common/TestSupport.h"

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    vx5test::PinFonts();
    return RUN_ALL_TESTS();
}
