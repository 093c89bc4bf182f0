/*
 * Picks the offscreen Qt platform, unless the environment names one, before the application object
 * exists.
 */
#include "support/TestMain.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int RunAllTests(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
