#include "support/GuiTestMain.h"

#include "ui/VqxApplication.h"

#include <gtest/gtest.h>

int RunAllGuiTests(int argc, char **argv)
{
    // gtest_discover_tests runs the binary during the build: without a display
    // the platform plugin would abort, so offscreen is the default here.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    // The program's own application object, so its last net under every event
    // is the one the tests run under.
    TVqxApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
