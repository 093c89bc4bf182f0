#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// An open-file-description lock of the whole file: F_WRLCK, F_RDLCK or F_UNLCK.
bool setLock(int fd, short type, bool wait)
{
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

void writePid(int fd)
{
    const QByteArray text = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) != 0)
        return;
    qsizetype written = 0;
    while (written < text.size()) {
        const ssize_t n = ::pwrite(fd, text.constData() + written, size_t(text.size() - written), off_t(written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        written += n;
    }
}

} // namespace

TSingleInstanceLock::~TSingleInstanceLock() { Release(); }

TInstanceLockResult TSingleInstanceLock::Acquire(const QString &name)
{
    Release();
    m_fileName = SingleInstanceLockFile(name);
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    const int fd = ::open(QFile::encodeName(m_fileName).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return TInstanceLockResult::Failed;
    if (setLock(fd, F_WRLCK, false)) {
        // Alone: record who holds it, then share it with the copies that follow.
        writePid(fd);
        setLock(fd, F_RDLCK, false);
        m_fd = fd;
        return TInstanceLockResult::Acquired;
    }
    if (errno != EAGAIN && errno != EACCES) {
        ::close(fd);
        return TInstanceLockResult::Failed;
    }
    // Another copy runs. A copy starting right now holds the exclusive lock
    // only for a moment, so waiting for the shared one is short.
    if (!setLock(fd, F_RDLCK, true)) {
        ::close(fd);
        return TInstanceLockResult::Failed;
    }
    m_fd = fd;
    return TInstanceLockResult::HeldByAnother;
}

void TSingleInstanceLock::Release()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
}

QString SingleInstanceLockFolder()
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::tempPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString SingleInstanceLockFile(const QString &name)
{
    return SingleInstanceLockFolder() + name + QStringLiteral(".lock");
}

qint64 SingleInstanceHolderPid(const QString &name)
{
    QFile file(SingleInstanceLockFile(name));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const qint64 pid = file.readLine(32).trimmed().toLongLong(&ok);
    return ok ? pid : 0;
}
