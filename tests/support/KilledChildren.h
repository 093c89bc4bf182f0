#pragma once
// Children of a test binary killed with SIGKILL at random moments, several
// at a time: each lane is an identity folder with one child at a time. A
// round starts a child in every lane, waits until each says "READY", kills
// each at a random moment within a window after that, and hands every lane
// to the caller's check. A round in which no lane got anything done widens
// the window (on a loaded machine a step takes longer), so that the kills
// keep falling among the first steps. Headers only.
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>

struct TKillLane {
    QString Folder;
    std::unique_ptr<QProcess> Child;
    QByteArray Out; // everything the child printed in this round
    std::chrono::steady_clock::time_point KillAt;
};

// Reads the child's output until it holds line; false on timeout or when the
// child ended.
inline bool ReadChildUntil(QProcess &child, QByteArray &out, const QByteArray &line, int timeoutMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!out.contains(line)) {
        if (timer.elapsed() > timeoutMs || child.state() == QProcess::NotRunning)
            return false;
        child.waitForReadyRead(100);
        out += child.readAllStandardOutput();
    }
    return true;
}

// start: starts the lane's child (its folder given). check: looks at the
// lane after the kill (its Out complete) and returns whether the child got
// a step done. Stops at the first round with a test failure.
inline void RunKillRounds(std::vector<TKillLane> &lanes, int kills, std::mt19937 &rng,
                          const std::function<void(QProcess &, const QString &)> &start,
                          const std::function<bool(TKillLane &)> &check,
                          std::chrono::microseconds window = std::chrono::microseconds(250000))
{
    const int lanesCount = int(lanes.size());
    for (int round = 0; round < (kills + lanesCount - 1) / lanesCount; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        for (TKillLane &l : lanes) {
            l.Child = std::make_unique<QProcess>();
            l.Out.clear();
            start(*l.Child, l.Folder);
        }
        for (TKillLane &l : lanes) {
            ASSERT_TRUE(ReadChildUntil(*l.Child, l.Out, "READY\n"))
                << l.Out.constData() << l.Child->readAllStandardError().constData();
            l.KillAt = std::chrono::steady_clock::now() + std::chrono::microseconds(rng() % window.count());
        }
        std::vector<TKillLane *> order;
        for (TKillLane &l : lanes)
            order.push_back(&l);
        std::sort(order.begin(), order.end(), [](TKillLane *a, TKillLane *b) { return a->KillAt < b->KillAt; });
        for (TKillLane *l : order) {
            std::this_thread::sleep_until(l->KillAt);
            ::kill(pid_t(l->Child->processId()), SIGKILL);
        }
        bool done = false;
        for (TKillLane &l : lanes) {
            SCOPED_TRACE(l.Folder.toStdString());
            l.Child->waitForFinished();
            l.Out += l.Child->readAllStandardOutput();
            done = check(l) || done;
        }
        if (::testing::Test::HasFailure())
            return;
        if (!done)
            window = std::min(window * 5 / 4, std::chrono::microseconds(2000000));
    }
}
