#pragma once
// Waits for what the event loop brings (a background step taken in, a read
// under way finishing). The bound only ends a run that would never get there:
// it is long, so that a busy machine, which takes its time, passes alike.
// Headers only.
#include <QElapsedTimer>
#include <QTest>

constexpr int kEventWaitBoundMs = 120000;

template <class TDone>
bool WaitInEventLoop(TDone done, int boundMs = kEventWaitBoundMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > boundMs)
            return false;
        QTest::qWait(10);
    }
    return true;
}
