#include "support/GuiTestMain.h"

#include <QApplication>
#include <gtest/gtest.h>

int RunAllGuiTests(int argc, char **argv)
{
    // gtest_discover_tests runs the binary during the build: without a display
    // the platform plugin would abort, so offscreen is the default here.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
