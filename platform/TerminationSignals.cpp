/*
 * Turns SIGTERM, SIGHUP and SIGINT into a callback run from the Qt event loop. The signal handler
 * writes a byte into one end of a socket pair; a notifier on the other end reads it, sets the flag
 * and then runs the callback. Until the event loop gets to that byte, TerminationRequested stays
 * false.
 */
#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
bool g_requested = false;

std::function<void()> &callback()
{
    static std::function<void()> cb;
    return cb;
}

// Only async-signal-safe work here: one byte into the pipe.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
}

} // namespace

void InstallTerminationHandler(std::function<void()> onTerminate)
{
    callback() = std::move(onTerminate);
    // Once the pair exists, a further call only replaces the callback; the notifier and signal
    // actions stay in place.
    if (g_pipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char byte = 0;
        if (::read(g_pipe[0], &byte, 1) != 1)
            return;
        g_requested = true;
        if (callback())
            callback()();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int sig : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(sig, &action, nullptr);
}

bool TerminationRequested() { return g_requested; }
