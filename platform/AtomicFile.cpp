#include "platform/AtomicFile.h"

#include "platform/FinishedFile.h"
#include "platform/WholeWrite.h"

#include <QFile>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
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

// Reads the open file to its end and closes it. Failed (error set) on a read
// error or when more than limit bytes come (limit < 0: no limit).
TReadResult readToEnd(int fd, qint64 limit, const QString &path, QByteArray &data, QString *error)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || (limit >= 0 && data.size() + n > limit)) {
            setError(error, n < 0 ? path + QStringLiteral(": ") + errnoText(errno)
                                  : path + QStringLiteral(u": plik jest za duży (dopuszczalne %1 bajtów).").arg(limit));
            ::close(fd);
            data.clear();
            return TReadResult::Failed;
        }
        data.append(buffer, n);
    }
    ::close(fd);
    return TReadResult::Read;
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
    return readToEnd(fd, -1, path, data, error);
}

namespace {

QByteArray folderPart(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : (slash == 0 ? QByteArray("/") : path.left(slash));
}

QByteArray basePart(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? path : path.mid(slash + 1);
}

// Writes data to a new temporary file beside target, with the mode: its
// handle, open, with its name in temp; or -1 with errno set (nothing left
// behind then).
int writeTemporary(const QByteArray &target, const QByteArray &data, mode_t mode, QByteArray &temp)
{
    temp = folderPart(target) + "/." + basePart(target) + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::fchmod(fd, mode) == 0 && WriteWhole(fd, data.constData(), data.size()))
        return fd;
    const int err = errno;
    ::unlink(temp.constData());
    ::close(fd);
    errno = err;
    return -1;
}

// Makes a name durable (best effort).
void syncFolderOf(const QByteArray &target)
{
    const int dirFd = ::open(folderPart(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

// Replaces the file the target names (the name itself, never a file a link
// there points to) with data in a file of the mode; false with error set.
// Unflushed, neither the file nor the rename is waited for on the disk.
bool replaceWith(const QByteArray &target, const QByteArray &data, mode_t mode, const QString &path, QString *error,
                 bool flushed = true)
{
    QByteArray temp;
    const int fd = writeTemporary(target, data, mode, temp);
    int err = fd < 0 ? errno : 0;
    if (fd >= 0 && flushed) {
        // Closed after the rename: once flushed, a close has nothing left
        // to write.
        err = PutFileInPlace(fd, temp, target, TPutFlush::FileAndFolder);
        ::close(fd);
    } else if (fd >= 0) {
        // Unflushed, the close comes first: on a network file system it
        // reports what the writes could not.
        err = ::close(fd) == 0 ? PutFileInPlace(-1, temp, target, TPutFlush::Nothing) : errno;
    }
    if (err != 0) {
        if (fd >= 0)
            ::unlink(temp.constData());
        setError(error, path + QStringLiteral(": ") + errnoText(err));
        return false;
    }
    return true;
}

QString notRegularText(const QString &path)
{
    return path + QStringLiteral(u": to nie jest zwykły plik (jest dowiązaniem symbolicznym, kolejką, urządzeniem "
                                 u"lub folderem), więc go nie używam.");
}

bool isGroupShared(const QByteArray &folder)
{
    struct stat st;
    return ::stat(folder.constData(), &st) == 0 && (st.st_mode & S_IWGRP);
}

// The file a path names, a symbolic link followed to the file it names;
// empty, with the error set, for no name.
QByteArray fileToReplace(const QString &path, QString *error)
{
    QByteArray target = QFile::encodeName(path);
    if (target.isEmpty()) {
        setError(error, QStringLiteral("No file name"));
        return {};
    }
    char resolved[PATH_MAX];
    if (::realpath(target.constData(), resolved))
        target = QByteArray(resolved);
    return target;
}

} // namespace

bool WriteFileAtomically(const QString &path, const QByteArray &data, QString *error, int newFileMode, bool flushed)
{
    const QByteArray target = fileToReplace(path, error);
    if (target.isEmpty())
        return false;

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

    const mode_t mode = exists ? (st.st_mode & 07777)
                               : static_cast<mode_t>(newFileMode >= 0 ? newFileMode
                                                                      : PrivateFileMode(QFile::decodeName(folderPart(target))));
    return replaceWith(target, data, mode, path, error, flushed);
}

namespace {

std::atomic<void (*)(const QString &)> userFileWriteHook{nullptr};

// The OFD lock of a user file's temporary file: held by the open file, so
// another thread of this process is kept out as another process is.
bool lockTemporary(int fd, bool wait)
{
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    return ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0;
}

bool isUserTemporaryName(const QByteArray &entry)
{
    const QByteArray suffix(UserFileTemporarySuffix);
    // "." + at least one character of a name + "." + six + the suffix
    if (!entry.startsWith('.') || !entry.endsWith(suffix) || entry.size() < 1 + 1 + 7 + suffix.size())
        return false;
    const QByteArray six = entry.mid(entry.size() - suffix.size() - 6, 6);
    return entry.at(entry.size() - suffix.size() - 7) == '.' &&
           std::all_of(six.begin(), six.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
           });
}

} // namespace

bool WriteUserFileAtomically(const QString &path, const QByteArray &data, QString *error)
{
    const QByteArray target = fileToReplace(path, error);
    if (target.isEmpty())
        return false;
    struct stat st;
    const bool exists = ::stat(target.constData(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        setError(error, path + QStringLiteral(": not a regular file"));
        return false;
    }
    if (exists && ::access(target.constData(), W_OK) != 0) {
        setError(error, path + QStringLiteral(": ") + errnoText(errno));
        return false;
    }
    const mode_t mode = exists ? (st.st_mode & 07777) : mode_t(PrivateFileMode(QFile::decodeName(folderPart(target))));
    const qsizetype suffix = qsizetype(std::strlen(UserFileTemporarySuffix));
    QByteArray temp = folderPart(target) + "/." + basePart(target) + ".XXXXXX" + UserFileTemporarySuffix;
    const int fd = ::mkostemps(temp.data(), int(suffix), O_CLOEXEC);
    if (fd < 0) {
        setError(error, path + QStringLiteral(": ") + errnoText(errno));
        return false;
    }
    // Locked from its making until it has the file's name (or is gone).
    lockTemporary(fd, false);
    bool ok = ::fchmod(fd, mode) == 0 && WriteWhole(fd, data.constData(), data.size());
    int err = ok ? 0 : errno;
    if (ok)
        if (auto *hook = userFileWriteHook.load())
            hook(QFile::decodeName(temp));
    if (ok && (err = PutFileInPlace(fd, temp, target, TPutFlush::FileAndFolder)) != 0)
        ok = false;
    if (!ok)
        ::unlink(temp.constData());
    ::close(fd);
    if (!ok) {
        setError(error, path + QStringLiteral(": ") + errnoText(err));
        return false;
    }
    return true;
}

int RemoveLeftUserFileTemporaries(const QString &folder)
{
    const QByteArray dirName = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    DIR *dir = ::opendir(dirName.constData());
    if (!dir)
        return 0;
    int removed = 0;
    while (const struct dirent *e = ::readdir(dir)) {
        const QByteArray entry(e->d_name);
        if (!isUserTemporaryName(entry))
            continue;
        const QByteArray name = dirName + "/" + entry;
        const int fd = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && lockTemporary(fd, false) && ::unlink(name.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

void SetUserFileWriteHook(void (*hook)(const QString &temporary)) { userFileWriteHook = hook; }

bool PreparePrivateFile(const QString &path)
{
    const QByteArray target = QFile::encodeName(path);
    if (target.isEmpty())
        return false;
    const mode_t mode = mode_t(PrivateFileMode(QFile::decodeName(folderPart(target))));
    const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd >= 0) {
        // Exactly the mode: open takes the umask off.
        ::fchmod(fd, mode);
        ::close(fd);
        return true;
    }
    // One there already is written in place, its mode as it is.
    return errno == EEXIST;
}

int PrivateFileMode(const QString &folder) { return isGroupShared(QFile::encodeName(folder)) ? 0660 : 0600; }

int PrivateFolderMode(const QString &parent) { return isGroupShared(QFile::encodeName(parent)) ? 0770 : 0700; }

bool MakePrivateFolders(const QString &path)
{
    const QByteArray full = QFile::encodeName(path);
    struct stat st;
    for (qsizetype at = 1; at <= full.size(); ++at) {
        if (at < full.size() && full[at] != '/')
            continue;
        const QByteArray folder = full.left(at);
        if (::stat(folder.constData(), &st) == 0)
            continue;
        const mode_t mode = static_cast<mode_t>(PrivateFolderMode(QFile::decodeName(folderPart(folder))));
        if (::mkdir(folder.constData(), mode) != 0 && errno != EEXIST)
            return false;
        // Exactly the mode (mkdir takes the umask off); a set-group bit the
        // folder inherited stays.
        if (::stat(folder.constData(), &st) == 0)
            ::chmod(folder.constData(), mode | (st.st_mode & S_ISGID));
    }
    return ::stat(full.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

TReadResult ReadSideFile(const QString &path, QByteArray &data, qint64 limit, QString *error)
{
    data.clear();
    // Non-blocking, so that opening a FIFO never waits for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT)
            return TReadResult::Missing;
        setError(error, err == ELOOP ? notRegularText(path) : path + QStringLiteral(": ") + errnoText(err));
        return TReadResult::Failed;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        setError(error, notRegularText(path));
        return TReadResult::Failed;
    }
    // The size is checked again while reading: the file may grow meanwhile.
    data.reserve(static_cast<qsizetype>(qMin<qint64>(st.st_size, limit)));
    return readToEnd(fd, limit, path, data, error);
}

namespace {

bool writeSideFile(const QString &path, const QByteArray &data, QString *error, int mode, bool flushed)
{
    const QByteArray target = QFile::encodeName(path);
    struct stat st;
    const bool exists = ::lstat(target.constData(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        setError(error, notRegularText(path));
        return false;
    }
    const mode_t newMode = static_cast<mode_t>(
        mode >= 0 ? mode : (exists ? int(st.st_mode & 07777) : PrivateFileMode(QFile::decodeName(folderPart(target)))));
    // The rename replaces the name itself: whatever was put there meanwhile,
    // nothing it points to is written.
    return replaceWith(target, data, newMode, path, error, flushed);
}

} // namespace

bool WriteSideFile(const QString &path, const QByteArray &data, QString *error, int mode)
{
    return writeSideFile(path, data, error, mode, true);
}

bool WriteSideFileUnflushed(const QString &path, const QByteArray &data, QString *error)
{
    return writeSideFile(path, data, error, -1, false);
}

bool CreateSideFile(const QString &path, const QByteArray &data, QString *error)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temp;
    const int fd = writeTemporary(target, data, mode_t(PrivateFileMode(QFile::decodeName(folderPart(target)))), temp);
    int err = fd < 0 ? errno : 0;
    if (fd >= 0) {
        // A hard link never replaces an existing name: the file is flushed
        // before it takes one, and the folder after. A file system without
        // them gets a rename after a last look at the name.
        bool linked = false;
        if (::fsync(fd) != 0) {
            err = errno;
        } else if (::link(temp.constData(), target.constData()) == 0) {
            linked = true;
        } else {
            err = errno;
            if (err != EEXIST && !NameTaken(path))
                err = PutFileInPlace(fd, temp, target, TPutFlush::Folder);
        }
        ::unlink(temp.constData());
        ::close(fd);
        if (linked)
            syncFolderOf(target);
    }
    if (err != 0) {
        setError(error, err == EEXIST ? path + QStringLiteral(u": taki plik już istnieje.")
                                      : path + QStringLiteral(": ") + errnoText(err));
        return false;
    }
    return true;
}

bool NameTaken(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

void RemoveSideFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode))
        ::unlink(name.constData());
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
