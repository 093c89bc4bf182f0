#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <csignal>

TEST(TerminationSignals, EachSignalReachesTheCallbackThroughTheEventLoop)
{
    int calls = 0;
    InstallTerminationHandler([&calls] { ++calls; });
    EXPECT_FALSE(TerminationRequested());
    for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
        const int before = calls;
        ASSERT_EQ(::raise(sig), 0);
        // Nothing runs inside the signal handler itself.
        EXPECT_EQ(calls, before);
        QElapsedTimer timer;
        timer.start();
        // However long a busy machine takes; the bound only ends a run
        // whose signal never comes.
        while (calls == before && timer.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(calls, before + 1) << "signal " << sig;
    }
    EXPECT_TRUE(TerminationRequested());
    InstallTerminationHandler({});
}
