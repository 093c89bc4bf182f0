#pragma once
// The longest time the window's event loop did not answer, as the window
// system finds it: a thread of its own pings the loop (an event posted to an
// object of the window's thread, answered when the loop comes to it) and
// waits for the answer before it pings again, a millisecond later. The
// longest time between two answers is the longest freeze the user met (at
// most a millisecond and the ping's way more, never less: a freeze that
// began just after an answer is counted from there), whatever the loop was
// doing: a click's handler, a timer's step, a nested loop's work.
//
//   bench::TFreezeProbe probe;      // on the window's thread, pinging from now
//   ... click, then wait in the event loop until the listing is whole ...
//   const double ms = probe.LongestMs();
//
// Restart() forgets what was found (a wait that began before counts from
// then on); Stop() ends the pings, takes in a wait still unanswered and gives
// the longest; Start() forgets what was found and pings (again).
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace bench {

// The machine's load while the row ran (the one-minute average), as a counter.
inline void ReportLoad(benchmark::State &state)
{
    double load[1] = {0};
    if (getloadavg(load, 1) == 1)
        state.counters["load1"] = load[0];
}

class TFreezeProbe {
public:
    TFreezeProbe() : m_answerer(this)
    {
        m_thread = std::thread([this] { Ping(); });
    }
    ~TFreezeProbe() { Stop(); }
    TFreezeProbe(const TFreezeProbe &) = delete;
    TFreezeProbe &operator=(const TFreezeProbe &) = delete;

    // The longest time without an answer found so far, in ms (the time
    // since the last answer counted to now).
    double LongestMs() const
    {
        std::lock_guard lock(m_mutex);
        return m_stopped ? m_longestMs : std::max(m_longestMs, Ms(Clock::now() - m_lastAnswer));
    }
    // How many pings were answered: a freeze is only seen by a probe that pinged.
    int Answered() const
    {
        std::lock_guard lock(m_mutex);
        return m_answered;
    }
    // What was found is forgotten; the time without an answer counts from now.
    void Restart()
    {
        std::lock_guard lock(m_mutex);
        m_longestMs = 0;
        m_answered = 0;
        m_lastAnswer = Clock::now();
    }
    // From now on: what was found is forgotten, and a stopped probe pings again.
    void Start()
    {
        bool stopped;
        {
            std::lock_guard lock(m_mutex);
            stopped = m_stopped;
        }
        if (!stopped) {
            Restart();
            return;
        }
        if (m_thread.joinable())
            m_thread.join();
        std::lock_guard lock(m_mutex);
        m_stopped = false;
        m_longestMs = 0;
        m_answered = 0;
        m_lastAnswer = Clock::now();
        m_thread = std::thread([this] { Ping(); });
    }
    // Ends the pings; the longest wait found (LongestMs).
    double Stop()
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopped)
                return m_longestMs;
            m_longestMs = std::max(m_longestMs, Ms(Clock::now() - m_lastAnswer));
            m_stopped = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return LongestMs();
    }

private:
    using Clock = std::chrono::steady_clock;
    static double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

    // Lives on the window's thread: answers each ping as the loop delivers it.
    class TAnswerer : public QObject {
    public:
        explicit TAnswerer(TFreezeProbe *probe) : m_probe(probe) {}
        bool event(QEvent *e) override
        {
            if (e->type() != PingType())
                return QObject::event(e);
            m_probe->Answer();
            return true;
        }

    private:
        TFreezeProbe *m_probe;
    };

    static QEvent::Type PingType()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

    void Answer()
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_waiting || m_stopped)
                return;
            const auto now = Clock::now();
            m_longestMs = std::max(m_longestMs, Ms(now - m_lastAnswer));
            m_lastAnswer = now;
            m_waiting = false;
            ++m_answered;
        }
        m_changed.notify_all();
    }

    void Ping()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stopped) {
            m_waiting = true;
            lock.unlock();
            QCoreApplication::postEvent(&m_answerer, new QEvent(PingType()));
            lock.lock();
            m_changed.wait(lock, [this] { return !m_waiting || m_stopped; });
            if (m_stopped)
                break;
            m_changed.wait_for(lock, std::chrono::milliseconds(1), [this] { return m_stopped; });
        }
        m_waiting = false;
    }

    TAnswerer m_answerer;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_thread;
    Clock::time_point m_lastAnswer = Clock::now();
    double m_longestMs = 0;
    int m_answered = 0;
    bool m_waiting = false;
    bool m_stopped = false;
};

} // namespace bench
