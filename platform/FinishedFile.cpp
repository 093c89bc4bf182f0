#include "platform/FinishedFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool flushedByName(const QByteArray &path, bool folder)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : O_NOFOLLOW));
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

} // namespace

bool PutFinishedFileInPlace(const QString &temporary, const QString &target, TFinishedFileMode mode, QString *error)
{
    const QByteArray from = QFile::encodeName(temporary);
    const QByteArray to = QFile::encodeName(target);
    const auto fail = [&](const QString &what) {
        if (error)
            *error = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    };
    struct stat replaced {};
    if (mode == TFinishedFileMode::KeepTarget && ::stat(to.constData(), &replaced) == 0)
        ::chmod(from.constData(), replaced.st_mode & 07777);
    if (!flushedByName(from, false))
        return fail(temporary);
    if (::rename(from.constData(), to.constData()) != 0)
        return fail(target);
    // The rename on the disk as well (a folder that cannot be flushed
    // changes nothing of what is in place now).
    flushedByName(QFile::encodeName(QFileInfo(target).absolutePath()), true);
    return true;
}
