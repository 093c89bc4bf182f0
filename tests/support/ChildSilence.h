#pragma once
// How long a process a test waits for may say nothing before the test takes
// it as stuck. A wait for a child ends on what the child says or on its end;
// this bound only ends a wait that would never end. The silence is counted by
// the child's own work, not by the clock: a child starved of the processor
// (a busy or slow machine, a low priority) says nothing for a long time while
// doing nothing wrong, so only the processor time it spent since it last said
// something counts. A child that spins without a word uses it up; one that
// waits forever uses none, and its wait is ended by the suite's own timeout
// (a hang), never by the clock here: a child that works all along, however
// slowly it is given the processor, is waited for. Headers only.
#include <QFile>
#include <QProcess>
#include <QtGlobal>

#include <unistd.h>

// Processor time a silent child may spend: far beyond any step of any child.
constexpr qint64 kChildSilenceCpuMs = 2 * 60 * 1000;

// The processor time (user and system) a process has used, in milliseconds;
// -1 when it cannot be read (the process is gone).
inline qint64 ChildCpuMs(qint64 pid)
{
    if (pid <= 0)
        return -1;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The command name may hold spaces and brackets: the fields start after
    // its last ')'. utime and stime are the 14th and 15th fields.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const qint64 ticks = fields.at(11).toLongLong() + fields.at(12).toLongLong();
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    return ticks * 1000 / (perSecond > 0 ? perSecond : 100);
}

// The silence of a child, told by how much it has said so far.
class TChildSilence {
public:
    // No child yet (a place kept for one): never silent for too long.
    TChildSilence() = default;
    explicit TChildSilence(const QProcess &child, qint64 cpuBoundMs = kChildSilenceCpuMs)
        : m_child(&child), m_cpuBoundMs(cpuBoundMs)
    {
    }
    // Whether the child, having said heard bytes so far, has spent more than
    // its bound of processor time since it last said something new. Its end
    // is the caller's to see.
    bool TooLong(qint64 heard)
    {
        const qint64 cpu = m_child ? ChildCpuMs(m_child->processId()) : -1;
        if (heard != m_heard) {
            m_heard = heard;
            m_cpuAtLastWord = cpu;
            return false;
        }
        if (m_cpuAtLastWord < 0)
            m_cpuAtLastWord = cpu; // the first reading of a child just started
        else if (cpu >= 0 && cpu - m_cpuAtLastWord > m_cpuBoundMs)
            return true;
        return false;
    }

private:
    const QProcess *m_child = nullptr;
    qint64 m_cpuBoundMs = kChildSilenceCpuMs;
    qint64 m_heard = 0;
    qint64 m_cpuAtLastWord = -1;
};

// Waits for the child's end, its output kept for the caller: true then,
// false when it runs on silent for longer than it may.
inline bool WaitForChildEnd(QProcess &child)
{
    TChildSilence silence(child);
    while (!child.waitForFinished(100)) {
        if (child.state() == QProcess::NotRunning)
            return true;
        if (silence.TooLong(child.bytesAvailable()))
            return false;
    }
    return true;
}
