#pragma once
// Writes every byte of a buffer to an open file, going on after a short write
// or a signal: at the file's position, or at offset (pwrite) when one is
// given. False, with errno set, on the first failed write.
#include <QtGlobal>

#include <cerrno>
#include <unistd.h>

inline bool WriteWhole(int fd, const char *p, qint64 left, qint64 offset = -1)
{
    while (left > 0) {
        const ssize_t n = offset < 0 ? ::write(fd, p, size_t(left)) : ::pwrite(fd, p, size_t(left), off_t(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
        if (offset >= 0)
            offset += n;
    }
    return true;
}
