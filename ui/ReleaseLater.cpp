#include "ui/ReleaseLater.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// Set once the releasing thread is gone at the end of the process: a
// hand-off after that (from another static's destructor) frees at once.
bool g_laterReleaserGone = false;

class TLaterReleaser {
public:
    ~TLaterReleaser()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        // The thread frees what is left before it ends: nothing handed off
        // outlives the process.
        if (m_thread.joinable())
            m_thread.join();
        m_queue.clear();
        g_laterReleaserGone = true;
    }

    void HandOff(std::unique_ptr<TReleaseJob> job)
    {
        std::unique_lock lock(m_mutex);
        if (m_stopping || !StartThread()) {
            lock.unlock();
            job.reset();
            return;
        }
        m_queue.push_back(std::move(job));
        lock.unlock();
        m_wake.notify_one();
    }

    void Wait()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_queue.empty() && m_busy == 0; });
    }

    std::size_t Pending()
    {
        std::lock_guard lock(m_mutex);
        return m_queue.size() + m_busy;
    }

private:
    // Under the lock.
    bool StartThread()
    {
        if (m_thread.joinable())
            return true;
        try {
            m_thread = std::thread([this] { Run(); });
        } catch (...) {
            return false;
        }
        return true;
    }

    void Run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            std::unique_ptr<TReleaseJob> job = std::move(m_queue.front());
            m_queue.pop_front();
            ++m_busy;
            lock.unlock();
            job.reset();
            lock.lock();
            --m_busy;
            if (m_queue.empty() && m_busy == 0)
                m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::unique_ptr<TReleaseJob>> m_queue;
    std::size_t m_busy = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

TLaterReleaser &laterReleaser()
{
    static TLaterReleaser instance;
    return instance;
}

} // namespace

void HandOffRelease(std::unique_ptr<TReleaseJob> job)
{
    if (!job)
        return;
    if (g_laterReleaserGone)
        job.reset();
    else
        laterReleaser().HandOff(std::move(job));
}

void WaitForReleases()
{
    if (!g_laterReleaserGone)
        laterReleaser().Wait();
}

std::size_t PendingReleases() { return g_laterReleaserGone ? 0 : laterReleaser().Pending(); }

namespace {

// The hand-offs freed in turns of the event loop, a step of the first in
// each turn.
struct TTurnReleases {
    std::deque<std::function<bool()>> Steps;
    // The application a turn is posted to (none: nothing posted; another
    // one: the turn went with the application it was posted to).
    QPointer<QCoreApplication> PostedTo;
};

TTurnReleases &turnReleases()
{
    static TTurnReleases releases;
    return releases;
}

void postTurnRelease();

void runTurnRelease()
{
    TTurnReleases &r = turnReleases();
    r.PostedTo = nullptr;
    if (r.Steps.empty())
        return;
    bool done = true;
    try {
        done = r.Steps.front()();
    } catch (...) {
    }
    if (done)
        r.Steps.pop_front();
    if (!r.Steps.empty())
        postTurnRelease();
}

void postTurnRelease()
{
    TTurnReleases &r = turnReleases();
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || r.PostedTo == app)
        return;
    r.PostedTo = app;
    QTimer::singleShot(0, app, runTurnRelease);
}

} // namespace

void HandOffReleaseInTurns(std::function<bool()> step)
{
    if (!step)
        return;
    if (!QCoreApplication::instance()) {
        while (!step()) {
        }
        return;
    }
    turnReleases().Steps.push_back(std::move(step));
    postTurnRelease();
}

std::size_t PendingReleasesInTurns() { return turnReleases().Steps.size(); }
