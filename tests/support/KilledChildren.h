#pragma once
// Children of a test binary killed with SIGKILL at random moments, several
// at a time: each lane is an identity folder with one child at a time. Each
// lane on its own starts a child, waits until it says "READY", kills it at a
// random moment among its first steps, hands the lane to the caller's check
// and starts the next child at once: no lane waits for the others, so the
// children keep the cores busy however far apart their kills fall. The
// moment is chosen by what the child has done, not by a clock: a random
// number of its step lines (every line but "READY" and the "MSG …" of a
// message), then a random part of the time a step takes (as the children of
// the test have taken it so far), so that on a busy machine the kills fall
// among the same steps as on a calm one, only later. The kills go on until
// the caller has those it needs; they stop with a failure only when the
// children get nothing done at all.
// Headers only.
#include "support/ChildSilence.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

struct TKillLane {
    QString Folder;
    std::unique_ptr<QProcess> Child;
    QByteArray Out; // everything the lane's current child printed
};

// Reads the child's output until it holds line: true then, false when the
// child ended without printing it, or said nothing for far longer than any
// of its steps takes (ChildSilence.h). It waits as long as the child says
// something now and then, so a slow machine only makes it wait longer.
inline bool ReadChildUntil(QProcess &child, QByteArray &out, const QByteArray &line)
{
    TChildSilence silence(child);
    for (;;) {
        out += child.readAllStandardOutput();
        if (out.contains(line))
            return true;
        if (child.state() == QProcess::NotRunning) {
            out += child.readAllStandardOutput();
            return out.contains(line);
        }
        if (silence.TooLong(out.size()))
            return false;
        child.waitForReadyRead(100);
    }
}

// Sends the child SIGKILL without waiting for its end. Never a pid of 0: a
// child that ended already has none, and a kill of 0 would hit the test's
// own process group.
inline void SignalKillChild(QProcess &child)
{
    const qint64 pid = child.processId();
    if (pid > 0 && child.state() != QProcess::NotRunning)
        ::kill(pid_t(pid), SIGKILL);
}

// Kills the child (SIGKILL) and waits until it has ended.
inline void KillChild(QProcess &child)
{
    SignalKillChild(child);
    child.waitForFinished(-1);
}

// The step lines among the complete lines of a child's output: every line
// but "READY" and the lines of messages ("MSG …").
inline int KillStepLines(const QByteArray &out)
{
    int steps = 0;
    qsizetype from = 0;
    for (qsizetype end = out.indexOf('\n'); end >= 0; from = end + 1, end = out.indexOf('\n', from)) {
        const QByteArray line = out.mid(from, end - from);
        if (!line.isEmpty() && line != "READY" && !line.startsWith("MSG "))
            ++steps;
    }
    return steps;
}

// How the kills are placed: after a random number of step lines from 0 to
// MostSteps, a random part of Step (the time a step takes, at first the
// caller's guess, then as the children have taken it).
struct TKillPlan {
    int MostSteps = 6;
    std::chrono::microseconds Step{250000};
    // Kills one after another (in all lanes) with no step done before any of
    // them before the run gives up: the program makes no progress at all.
    int MostIdleKills = 100;
    // A bound far past what any caller needs, should the kills it waits for
    // never fall although the children get their steps done.
    int MostKills = 1600;
};

// start: starts the lane's child (its folder given). check: looks at the
// lane after the kill (its Out complete) and returns whether the child got
// a step done. enough: whether the caller has the kills it needs, given the
// kills so far (asked before each child is started; the children running
// then are still killed and checked). Stops at the first test failure.
inline void RunKills(std::vector<TKillLane> &lanes, std::mt19937 &rng,
                     const std::function<void(QProcess &, const QString &)> &start,
                     const std::function<bool(TKillLane &)> &check, const std::function<bool(int kills)> &enough,
                     TKillPlan plan = TKillPlan())
{
    using Clock = std::chrono::steady_clock;
    struct TPlaced {
        bool Running = false;
        bool Ready = false;  // "READY" seen
        bool Killed = false; // sent SIGKILL, its end not yet seen
        int Steps = 0;       // the step lines to wait for
        double Part = 0;     // of a step's time after the last of them
        int Seen = 0;        // step lines seen so far
        Clock::time_point LastLine;
        std::optional<Clock::time_point> KillAt;
        TChildSilence Silence; // before "READY"
    };
    // The time a step takes: a running mean of the gaps between step lines.
    double stepUs = double(plan.Step.count());
    int kills = 0, idle = 0;
    std::vector<TPlaced> placed(lanes.size());
    const auto launch = [&](size_t i) {
        TKillLane &l = lanes[i];
        l.Child = std::make_unique<QProcess>();
        l.Out.clear();
        placed[i] = TPlaced();
        placed[i].Running = true;
        start(*l.Child, l.Folder);
        placed[i].Silence = TChildSilence(*l.Child);
    };
    // On a failure the children still running are killed at once.
    const auto killAll = [&] {
        for (size_t i = 0; i < lanes.size(); ++i)
            if (placed[i].Running) {
                KillChild(*lanes[i].Child);
                placed[i].Running = false;
            }
    };
    for (size_t i = 0; i < lanes.size() && !enough(kills); ++i)
        launch(i);
    for (bool running = true; running;) {
        running = false;
        for (size_t i = 0; i < lanes.size(); ++i) {
            TKillLane &l = lanes[i];
            TPlaced &p = placed[i];
            if (!p.Running)
                continue;
            running = true;
            if (!p.Killed) {
                l.Child->waitForReadyRead(2);
                l.Out += l.Child->readAllStandardOutput();
                const Clock::time_point now = Clock::now();
                if (!p.Ready) {
                    // However long the start takes: only its end without the
                    // line fails, or a silence far longer than a start takes.
                    if (!l.Out.contains("READY\n")) {
                        if (l.Child->state() != QProcess::NotRunning && p.Silence.TooLong(l.Out.size())) {
                            ADD_FAILURE() << "a child stayed silent past its bound before \"READY\" in " << l.Folder.toStdString() << ":\n"
                                          << l.Out.constData();
                            killAll();
                            return;
                        }
                        if (l.Child->state() != QProcess::NotRunning)
                            continue;
                        l.Out += l.Child->readAllStandardOutput();
                        if (!l.Out.contains("READY\n")) {
                            ADD_FAILURE() << "a child ended before \"READY\" in " << l.Folder.toStdString() << ":\n"
                                          << l.Out.constData() << l.Child->readAllStandardError().constData();
                            p.Running = false;
                            killAll();
                            return;
                        }
                    }
                    p.Ready = true;
                    p.Steps = int(rng() % unsigned(plan.MostSteps + 1));
                    p.Part = double(rng() % 1000) / 1000.0;
                    p.LastLine = now;
                }
                const int seen = KillStepLines(l.Out);
                if (seen > p.Seen) {
                    const double gap =
                        double(std::chrono::duration_cast<std::chrono::microseconds>(now - p.LastLine).count());
                    stepUs = 0.8 * stepUs + 0.2 * gap / double(seen - p.Seen);
                    p.Seen = seen;
                    p.LastLine = now;
                }
                if (!p.KillAt && p.Seen >= p.Steps)
                    p.KillAt = p.LastLine + std::chrono::microseconds(qint64(p.Part * stepUs));
                // A child that prints nothing for far longer than its steps
                // take (and a minute at least) is stuck: it is killed, and
                // counts as one without a step.
                const auto stuckAfter = std::chrono::microseconds(qint64(std::max(60e6, 100 * stepUs)));
                if (!(p.KillAt && now >= *p.KillAt) && now - p.LastLine <= stuckAfter &&
                    l.Child->state() != QProcess::NotRunning)
                    continue;
                SignalKillChild(*l.Child);
                p.Killed = true;
            }
            // A killed child takes a while to end (its memory given back):
            // the other lanes go on meanwhile, and the check waits for its
            // end, after which it writes nothing more.
            if (l.Child->state() != QProcess::NotRunning && !l.Child->waitForFinished(2))
                continue;
            p.Running = false;
            l.Out += l.Child->readAllStandardOutput();
            ++kills;
            bool done = false;
            {
                SCOPED_TRACE(testing::Message() << "kill " << kills << " in " << l.Folder.toStdString());
                done = check(l);
            }
            if (::testing::Test::HasFailure()) {
                killAll();
                return;
            }
            idle = done ? 0 : idle + 1;
            if (idle >= plan.MostIdleKills) {
                ADD_FAILURE() << "no child got a step done in " << idle << " kills one after another";
                killAll();
                return;
            }
            if (enough(kills))
                continue;
            if (kills >= plan.MostKills) {
                ADD_FAILURE() << "the kills needed did not fall in " << kills << " kills";
                killAll();
                return;
            }
            launch(i);
        }
    }
}
