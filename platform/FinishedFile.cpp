#include "platform/FinishedFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file (or folder) flushed; false with errno set.
bool flushedFile(int fd, const QByteArray &path, bool folder)
{
    if (fd >= 0)
        return ::fsync(fd) == 0;
    const int opened = ::open(path.constData(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : O_NOFOLLOW));
    if (opened < 0)
        return false;
    const bool ok = ::fsync(opened) == 0;
    const int saved = errno;
    ::close(opened);
    errno = saved;
    return ok;
}

QByteArray folderOfPath(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : (slash == 0 ? QByteArray("/") : path.left(slash));
}

} // namespace

int PutFileInPlace(int fd, const QByteArray &temporary, const QByteArray &target, TPutFlush flush,
                   const std::function<void()> &renamed)
{
    if (flush == TPutFlush::FileAndFolder && !flushedFile(fd, temporary, false))
        return errno;
    if (::rename(temporary.constData(), target.constData()) != 0)
        return errno;
    if (renamed)
        renamed();
    // The rename on the disk as well (a folder that cannot be flushed
    // changes nothing of what is in place now).
    if (flush != TPutFlush::Nothing)
        flushedFile(-1, folderOfPath(target), true);
    return 0;
}

bool PutFinishedFileInPlace(const QString &temporary, const QString &target, TFinishedFileMode mode, QString *error)
{
    const QByteArray from = QFile::encodeName(temporary);
    const QByteArray to = QFile::encodeName(target);
    const auto fail = [&](const QString &what, int err) {
        if (error)
            *error = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err));
        return false;
    };
    struct stat replaced {};
    if (mode == TFinishedFileMode::KeepTarget && ::stat(to.constData(), &replaced) == 0)
        ::chmod(from.constData(), replaced.st_mode & 07777);
    // Flushed here, so that a failure names the file that failed.
    if (!flushedFile(-1, from, false))
        return fail(temporary, errno);
    if (const int err = PutFileInPlace(-1, from, to, TPutFlush::Folder))
        return fail(target, err);
    return true;
}
