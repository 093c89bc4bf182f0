#pragma once
// Children of a test binary killed with SIGKILL at random moments, several
// at a time: each lane is an identity folder with one child at a time. A
// round starts a child in every lane, waits until each says "READY", and
// kills each at a random moment among its first steps, then hands every
// lane to the caller's check. The moment is chosen by what the child has
// done, not by a clock: a random number of its step lines (every line but
// "READY" and the "MSG …" of a message), then a random part of the time a
// step takes (as the children of the test have taken it so far), so that on
// a busy machine the kills fall among the same steps as on a calm one, only
// later. The rounds go on until the caller has the kills it needs; they
// stop with a failure only when the children get nothing done at all.
// Headers only.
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
    QByteArray Out; // everything the child printed in this round
};

// Reads the child's output until it holds line: true then, false when the
// child ended without printing it. It waits as long as the child runs, so a
// slow machine only makes it wait longer.
inline bool ReadChildUntil(QProcess &child, QByteArray &out, const QByteArray &line)
{
    for (;;) {
        out += child.readAllStandardOutput();
        if (out.contains(line))
            return true;
        if (child.state() == QProcess::NotRunning) {
            out += child.readAllStandardOutput();
            return out.contains(line);
        }
        child.waitForReadyRead(100);
    }
}

// Kills the child (SIGKILL) and waits until it has ended. Never a pid of 0:
// a child that ended already has none, and a kill of 0 would hit the test's
// own process group.
inline void KillChild(QProcess &child)
{
    const qint64 pid = child.processId();
    if (pid > 0 && child.state() != QProcess::NotRunning)
        ::kill(pid_t(pid), SIGKILL);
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

// How the kills of a round are placed: after a random number of step lines
// from 0 to MostSteps, a random part of Step (the time a step takes, at
// first the caller's guess, then as the children have taken it).
struct TKillPlan {
    int MostSteps = 6;
    std::chrono::microseconds Step{250000};
    // Rounds one after another in which no child got a step done before the
    // run gives up: the program makes no progress at all.
    int MostIdleRounds = 25;
    // A bound far past what any caller needs, should the kills it waits for
    // never fall although the children get their steps done.
    int MostRounds = 400;
};

// start: starts the lane's child (its folder given). check: looks at the
// lane after the kill (its Out complete) and returns whether the child got
// a step done. enough: whether the caller has the kills it needs, given the
// kills so far (asked before each round). Stops at the first round with a
// test failure.
inline void RunKillRounds(std::vector<TKillLane> &lanes, std::mt19937 &rng,
                          const std::function<void(QProcess &, const QString &)> &start,
                          const std::function<bool(TKillLane &)> &check, const std::function<bool(int kills)> &enough,
                          TKillPlan plan = TKillPlan())
{
    using Clock = std::chrono::steady_clock;
    struct TPlaced {
        int Steps = 0;     // the step lines to wait for
        double Part = 0;   // of a step's time after the last of them
        int Seen = 0;      // step lines seen so far
        Clock::time_point LastLine;
        std::optional<Clock::time_point> KillAt;
        bool Over = false; // killed, or ended on its own
    };
    // The time a step takes: a running mean of the gaps between step lines.
    double stepUs = double(plan.Step.count());
    int kills = 0, idle = 0;
    for (int round = 0; !enough(kills); ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        for (TKillLane &l : lanes) {
            l.Child = std::make_unique<QProcess>();
            l.Out.clear();
            start(*l.Child, l.Folder);
        }
        std::vector<TPlaced> placed(lanes.size());
        for (size_t i = 0; i < lanes.size(); ++i) {
            TKillLane &l = lanes[i];
            ASSERT_TRUE(ReadChildUntil(*l.Child, l.Out, "READY\n"))
                << l.Out.constData() << l.Child->readAllStandardError().constData();
            placed[i].Steps = int(rng() % unsigned(plan.MostSteps + 1));
            placed[i].Part = double(rng() % 1000) / 1000.0;
            placed[i].LastLine = Clock::now();
        }
        for (bool waiting = true; waiting;) {
            waiting = false;
            for (size_t i = 0; i < lanes.size(); ++i) {
                TKillLane &l = lanes[i];
                TPlaced &p = placed[i];
                if (p.Over)
                    continue;
                waiting = true;
                l.Child->waitForReadyRead(2);
                l.Out += l.Child->readAllStandardOutput();
                const Clock::time_point now = Clock::now();
                const int seen = KillStepLines(l.Out);
                if (seen > p.Seen) {
                    const double gap = double(std::chrono::duration_cast<std::chrono::microseconds>(now - p.LastLine).count());
                    stepUs = 0.8 * stepUs + 0.2 * gap / double(seen - p.Seen);
                    p.Seen = seen;
                    p.LastLine = now;
                }
                if (!p.KillAt && p.Seen >= p.Steps)
                    p.KillAt = p.LastLine + std::chrono::microseconds(qint64(p.Part * stepUs));
                // A child that prints nothing for far longer than its steps
                // take (and a minute at least) is stuck: it is killed, and
                // its round counts as one without a step.
                const auto stuckAfter = std::chrono::microseconds(qint64(std::max(60e6, 100 * stepUs)));
                if ((p.KillAt && now >= *p.KillAt) || now - p.LastLine > stuckAfter ||
                    l.Child->state() == QProcess::NotRunning) {
                    KillChild(*l.Child);
                    p.Over = true;
                }
            }
        }
        bool done = false;
        for (TKillLane &l : lanes) {
            SCOPED_TRACE(l.Folder.toStdString());
            l.Out += l.Child->readAllStandardOutput();
            ++kills;
            done = check(l) || done;
        }
        if (::testing::Test::HasFailure())
            return;
        idle = done ? 0 : idle + 1;
        ASSERT_LT(idle, plan.MostIdleRounds) << "no child got a step done in " << idle
                                             << " rounds one after another (" << kills << " kills)";
        ASSERT_TRUE(round + 1 < plan.MostRounds || enough(kills))
            << "the kills needed did not fall in " << kills << " kills";
    }
}
