#pragma once
// How long a process a test waits for may say nothing before the test takes
// it as stuck. A wait for a child ends on what the child says or on its end;
// this bound only ends a wait that would never end. It is far longer than
// any step of any child takes on however busy a machine (seconds there), so
// that a slow machine only makes the waits longer, never fails them.
// Headers only.
#include <QElapsedTimer>
#include <QProcess>
#include <QtGlobal>

constexpr qint64 kChildSilenceMs = 5 * 60 * 1000;

// The silence of a child, told by how much it has said so far.
class TChildSilence {
public:
    TChildSilence() { m_quiet.start(); }
    // Whether the child, having said heard bytes so far, has said nothing
    // new for longer than kChildSilenceMs.
    bool TooLong(qint64 heard)
    {
        if (heard != m_heard) {
            m_heard = heard;
            m_quiet.restart();
        }
        return m_quiet.elapsed() > kChildSilenceMs;
    }

private:
    QElapsedTimer m_quiet;
    qint64 m_heard = 0;
};

// Waits for the child's end, its output kept for the caller: true then,
// false when it runs on silent for longer than kChildSilenceMs.
inline bool WaitForChildEnd(QProcess &child)
{
    TChildSilence silence;
    while (!child.waitForFinished(100)) {
        if (child.state() == QProcess::NotRunning)
            return true;
        if (silence.TooLong(child.bytesAvailable()))
            return false;
    }
    return true;
}
