#pragma once
// A write of a file the user asked for (WriteUserFileAtomically) made by a
// child process and held there once its temporary file holds the data, as
// a program killed at that moment leaves it: Kill() ends the child there.
// While held, the write is one a running copy is making.
#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QString>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

class THeldUserFileWrite {
public:
    THeldUserFileWrite(const QString &path, const QByteArray &data)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0) {
            ::close(fds[0]);
            signalFd() = fds[1];
            SetUserFileWriteHook([](const QString &) {
                [[maybe_unused]] const ssize_t told = ::write(signalFd(), "x", 1);
                for (;;)
                    ::pause();
            });
            WriteUserFileAtomically(path, data);
            ::_exit(0);
        }
        ::close(fds[1]);
        // The child's word, or its end (no word then): never a fixed wait.
        char word = 0;
        m_held = m_child > 0 && ::read(fds[0], &word, 1) == 1;
        ::close(fds[0]);
    }
    ~THeldUserFileWrite() { Kill(); }
    THeldUserFileWrite(const THeldUserFileWrite &) = delete;
    THeldUserFileWrite &operator=(const THeldUserFileWrite &) = delete;

    bool Held() const { return m_held; }
    void Kill()
    {
        if (m_child <= 0)
            return;
        ::kill(m_child, SIGKILL);
        ::waitpid(m_child, nullptr, 0);
        m_child = -1;
    }

private:
    static int &signalFd()
    {
        static int fd = -1;
        return fd;
    }
    pid_t m_child = -1;
    bool m_held = false;
};
