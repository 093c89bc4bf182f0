#include "support/ChildSilence.h"

#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

struct TStartedChild {
    QProcess Process;
    explicit TStartedChild(const QString &script)
    {
        Process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
        Process.waitForStarted(-1);
    }
    ~TStartedChild()
    {
        Process.kill();
        Process.waitForFinished(-1);
    }
};

} // namespace

// A child's silence is its own work without a word, not the clock: a child
// that waits (as a starved one does) is never taken for stuck by its silence
// alone, one that spins without a word is, however slowly it is given the
// processor.
TEST(ChildSilence, ASilentChildIsStuckByTheProcessorTimeItSpendsNotByTheClock)
{
    constexpr qint64 bound = 150;
    TStartedChild spinning(QStringLiteral("while :; do :; done"));
    TStartedChild waiting(QStringLiteral("sleep 600"));
    TChildSilence spinningSilence(spinning.Process, bound), waitingSilence(waiting.Process, bound);
    // Bounded by the spinning child's own work, never by the clock.
    bool stuck = false;
    while (!(stuck = spinningSilence.TooLong(0)) && ChildCpuMs(spinning.Process.processId()) < 20 * bound) {
        EXPECT_FALSE(waitingSilence.TooLong(0));
        ASSERT_EQ(spinning.Process.state(), QProcess::Running);
        QThread::msleep(20);
    }
    EXPECT_TRUE(stuck);
    EXPECT_GT(ChildCpuMs(spinning.Process.processId()), bound);
    EXPECT_FALSE(waitingSilence.TooLong(0));

    // A word starts the count again.
    EXPECT_FALSE(spinningSilence.TooLong(1));
    EXPECT_FALSE(spinningSilence.TooLong(1));
}

// A child that works all along without a word, given the processor in
// bits as on a starved machine, is waited for as long as it works within
// its bound: no clock ends the wait, however long its work takes.
TEST(ChildSilence, AChildThatWorksSlowlyAllAlongIsWaitedFor)
{
    TStartedChild slow(
        QStringLiteral("while :; do i=0; while [ $i -lt 3000 ]; do i=$((i+1)); done; sleep 0.05; done"));
    TChildSilence silence(slow.Process, 60 * 1000);
    const qint64 pid = slow.Process.processId();
    // Until it has worked a while, in many bits (the bound is far away).
    while (ChildCpuMs(pid) < 300) {
        ASSERT_FALSE(silence.TooLong(0)) << ChildCpuMs(pid) << " ms of work";
        ASSERT_EQ(slow.Process.state(), QProcess::Running);
        QThread::msleep(50);
    }
    EXPECT_FALSE(silence.TooLong(0));
}
