#include "platform/SingleInstance.h"

#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The byte whose lock tells a copy that runs; what follows it is held by
// every copy to its end.
constexpr off_t kRunningByte = 0;

// An open-file-description lock of the whole file (or of len bytes from
// start; len 0: to the end): F_WRLCK, F_RDLCK or F_UNLCK.
bool setLock(int fd, short type, bool wait, off_t start = 0, off_t len = 0)
{
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = len;
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

// Whether another open file holds a lock on the running byte: a copy that
// runs (or one starting this moment, which holds the whole file).
bool runningHeld(int fd)
{
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kRunningByte;
    fl.l_len = 1;
    // Unknown counts as running: the start asks rather than waits.
    return ::fcntl(fd, F_OFD_GETLK, &fl) != 0 || fl.l_type != F_UNLCK;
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

// Whether the open file is still the one under that name (the last copy to
// end removes the file; a copy that opened it just before holds a lock on a
// file nobody else will find).
bool isCurrentFile(int fd, const QByteArray &path)
{
    struct stat opened = {};
    struct stat named = {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

} // namespace

TSingleInstanceLock::~TSingleInstanceLock() { Release(); }

TInstanceLockResult TSingleInstanceLock::Acquire(const QString &name)
{
    Release();
    m_fileName = SingleInstanceLockFile(name);
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    const QByteArray path = QFile::encodeName(m_fileName);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return TInstanceLockResult::Failed;
        TInstanceLockResult result = TInstanceLockResult::Acquired;
        if (!setLock(fd, F_WRLCK, false)) {
            if (errno != EAGAIN && errno != EACCES) {
                ::close(fd);
                return TInstanceLockResult::Failed;
            }
            // Only copies that close hold the file: nothing is held, the
            // caller asks again once they are gone.
            if (!runningHeld(fd)) {
                ::close(fd);
                return TInstanceLockResult::OthersClosing;
            }
            // Another copy runs. A copy starting right now holds the
            // exclusive lock only for a moment, so waiting for the shared
            // one is short.
            if (!setLock(fd, F_RDLCK, true)) {
                ::close(fd);
                return TInstanceLockResult::Failed;
            }
            result = TInstanceLockResult::HeldByAnother;
        }
        if (!isCurrentFile(fd, path)) {
            ::close(fd); // removed by the copy that ended meanwhile: again
            continue;
        }
        if (result == TInstanceLockResult::Acquired) {
            // Alone: record who holds it, then share it with the copies that follow.
            writePid(fd);
            setLock(fd, F_RDLCK, false);
        }
        m_fd = fd;
        return result;
    }
    return TInstanceLockResult::Failed;
}

void TSingleInstanceLock::Release()
{
    if (m_fd < 0)
        return;
    // The last copy to end removes the file: it is the only one that can turn
    // its shared lock into the exclusive one.
    const QByteArray path = QFile::encodeName(m_fileName);
    if (setLock(m_fd, F_WRLCK, false) && isCurrentFile(m_fd, path))
        ::unlink(path.constData());
    ::close(m_fd);
    m_fd = -1;
}

void TSingleInstanceLock::MarkClosing()
{
    if (m_fd >= 0)
        setLock(m_fd, F_UNLCK, false, kRunningByte, 1);
}

QString SingleInstanceLockFolder()
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = ProgramFolder();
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
