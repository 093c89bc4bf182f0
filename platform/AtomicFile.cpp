#include "platform/AtomicFile.h"

#include <QFile>
#include <QThread>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString errnoText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

TFileStamp stampOf(const struct stat &st)
{
    TFileStamp s;
    s.Exists = true;
    s.Device = static_cast<quint64>(st.st_dev);
    s.Inode = static_cast<quint64>(st.st_ino);
    s.Size = static_cast<qint64>(st.st_size);
    s.ModifiedNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return s;
}

// The process's umask, read without changing it (umask() itself would race
// with other threads creating files).
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = status.readAll().split('\n');
        for (const QByteArray &line : lines) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint v = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return static_cast<mode_t>(v);
            }
        }
    }
    return 022;
}

bool writeAll(int fd, const QByteArray &data)
{
    const char *p = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

TFileStamp FileStampOf(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return stampOf(st);
}

TFileStamp FileStampOfOpenFile(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return {};
    return stampOf(st);
}

TReadResult ReadWholeFile(const QString &path, QByteArray &data, QString *error, TFileStamp *stamp)
{
    data.clear();
    if (stamp)
        *stamp = {};
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            return TReadResult::Missing;
        setError(error, path + QStringLiteral(": ") + errnoText(err));
        return TReadResult::Failed;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        setError(error, path + QStringLiteral(": ") + errnoText(err));
        return TReadResult::Failed;
    }
    if (stamp)
        *stamp = stampOf(st);
    data.reserve(static_cast<qsizetype>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            data.clear();
            setError(error, path + QStringLiteral(": ") + errnoText(err));
            return TReadResult::Failed;
        }
        data.append(buffer, n);
    }
    ::close(fd);
    return TReadResult::Read;
}

bool WriteFileAtomically(const QString &path, const QByteArray &data, QString *error, int newFileMode)
{
    QByteArray target = QFile::encodeName(path);
    if (target.isEmpty()) {
        setError(error, QStringLiteral("No file name"));
        return false;
    }
    // Follow a symbolic link to the file it names.
    char resolved[PATH_MAX];
    if (::realpath(target.constData(), resolved))
        target = QByteArray(resolved);

    struct stat st;
    const bool exists = ::stat(target.constData(), &st) == 0;
    if (exists) {
        if (!S_ISREG(st.st_mode)) {
            setError(error, path + QStringLiteral(": not a regular file"));
            return false;
        }
        if (::access(target.constData(), W_OK) != 0) {
            setError(error, path + QStringLiteral(": ") + errnoText(errno));
            return false;
        }
    }

    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : (slash == 0 ? QByteArray("/") : target.left(slash));
    const QByteArray base = slash < 0 ? target : target.mid(slash + 1);
    QByteArray tmpl = folder + "/." + base + ".XXXXXX";
    const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) {
        setError(error, path + QStringLiteral(": ") + errnoText(errno));
        return false;
    }

    const mode_t mode = exists ? (st.st_mode & 07777)
                               : static_cast<mode_t>(newFileMode >= 0 ? newFileMode : (0666 & ~currentUmask()));
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, data) && ::fsync(fd) == 0;
    int err = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmpl.constData(), target.constData()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmpl.constData());
        setError(error, path + QStringLiteral(": ") + errnoText(err));
        return false;
    }
    // Make the rename itself durable (best effort).
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

TFileUpdateLock::TFileUpdateLock(const QString &path, int timeoutMs, int newFileMode)
{
    const QByteArray name = QFile::encodeName(path);
    int waitedMs = 0;
    int replacedCount = 0;
    for (;;) {
        m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, static_cast<mode_t>(newFileMode));
        if (m_fd < 0 && (errno == EACCES || errno == EROFS))
            m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0) {
            m_error = path + QStringLiteral(": ") + errnoText(errno);
            return;
        }
        if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            if (err == EWOULDBLOCK || err == EINTR) {
                ::close(m_fd);
                m_fd = -1;
                if (waitedMs >= timeoutMs) {
                    m_error = path + QStringLiteral(": the file is locked by another program");
                    return;
                }
                QThread::msleep(20);
                waitedMs += 20;
                continue;
            }
            if (err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS || err == EINVAL) {
                m_locked = true;
                m_unsupported = true;
                return;
            }
            ::close(m_fd);
            m_fd = -1;
            m_error = path + QStringLiteral(": ") + errnoText(err);
            return;
        }
        // The holder before us may have replaced the file: lock what the path names now.
        struct stat mine;
        struct stat now;
        if (::fstat(m_fd, &mine) == 0 && ::stat(name.constData(), &now) == 0 && mine.st_dev == now.st_dev &&
            mine.st_ino == now.st_ino) {
            m_locked = true;
            return;
        }
        ::close(m_fd);
        m_fd = -1;
        if (++replacedCount > 1000) {
            m_error = path + QStringLiteral(": the file keeps being replaced");
            return;
        }
    }
}

TFileUpdateLock::~TFileUpdateLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing releases the flock
}
