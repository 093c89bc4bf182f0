#include "data/DataFile.h"

#include "core/Crc32c.h"
#include "core/DateTimeFormat.h"
#include "core/FileHelpers.h"
#include "core/Dates.h"
#include "core/IniFile.h"
#include "core/ProgramInfo.h"
#include "core/Settings.h"
#include "platform/Clock.h"
#include "platform/FinishedFile.h"
#include "platform/ProgramFolder.h"
#include "platform/WholeWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

const qint64 kChunk = 1 << 20; // bytes written between two steps of the write hook
const qint64 kSmallestBackedUp = 200;
const qint64 kLockFileLimit = 64 * 1024; // a lock file holds a few short lines

std::function<void(const char *)> &writeHook()
{
    static std::function<void(const char *)> hook;
    return hook;
}

void step(const char *name)
{
    if (const auto &hook = writeHook())
        hook(name);
}

QString errnoText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

QByteArray encoded(const QString &fileName) { return QFile::encodeName(fileName); }

// The file a name stands for, a symbolic link followed (the name itself when
// it does not exist yet).
QByteArray realTarget(const QString &fileName)
{
    QByteArray target = encoded(fileName);
    char resolved[PATH_MAX];
    if (::realpath(target.constData(), resolved))
        target = QByteArray(resolved);
    return target;
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : (slash == 0 ? QByteArray("/") : path.left(slash));
}

QByteArray baseOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? path : path.mid(slash + 1);
}

bool setLock(int fd, short type)
{
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0; // the whole file, however it grows
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &fl) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

bool readOnlyMode(const struct stat &st) { return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

// A lock refused because somebody else holds the file, as opposed to a file
// system that has no such locks.
bool isConflict(int err) { return err == EAGAIN || err == EACCES || err == EWOULDBLOCK; }

// Opens and locks; the handle, or -1 with errno telling why.
int openLocked(const QByteArray &name)
{
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (!setLock(fd, F_WRLCK)) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

// A new file of a name nobody uses, "." + base + "." + random digits in the
// folder, locked at once: the lock tells the cleanup below that a running
// copy is writing it.
int createTemp(const QByteArray &folder, const QByteArray &base, QByteArray &name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + "/." + base + "." + QByteArray::number(QRandomGenerator::global()->generate64() % 1000000000000ULL);
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            setLock(fd, F_WRLCK);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// The temporary files of the file's own writes: "." + base + "." + digits
// (createTemp) or ".Kopia " + base + "." + digits (linkBackup); and those of
// the files beside it, written whole through a temporary file of six letters
// or digits (platform/AtomicFile.h): "." + base + "." + anything + "." +
// those six for its lock file, error and set-aside copies, ".Kopia " + base
// + "." + the six for its backup copy.
bool isTempNameOf(const QByteArray &entry, const QByteArray &base)
{
    const auto digits = [](char c) { return c >= '0' && c <= '9'; };
    const auto alnum = [&digits](char c) { return digits(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    for (const QByteArray &stem : {"." + base + ".", ".Kopia " + base + "."}) {
        if (!entry.startsWith(stem) || entry.size() == stem.size())
            continue;
        const QByteArray rest = entry.mid(stem.size());
        if (std::all_of(rest.begin(), rest.end(), digits))
            return true;
        const QByteArray last = rest.mid(rest.lastIndexOf('.') + 1);
        if (last.size() == 6 && std::all_of(last.begin(), last.end(), alnum))
            return true;
    }
    return false;
}

// Removes what killed saves of the file left in the folder: temporary files
// that no running copy holds locked (a copy writing one holds its lock from
// its creation until it takes the data file's name). Only called while this
// copy holds the data file's lock, so no other copy is starting a save of it
// or writing its lock file. Only regular files go, opened without following
// a link.
void removeStaleTemps(const QByteArray &folder, const QByteArray &base)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const struct dirent *e = ::readdir(dir)) {
        const QByteArray entry(e->d_name);
        if (!isTempNameOf(entry, base))
            continue;
        const QByteArray path = folder + "/" + entry;
        const int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && setLock(fd, F_WRLCK))
            ::unlink(path.constData());
        ::close(fd);
    }
    ::closedir(dir);
}

// The backup copy of a file about to be replaced: a second name for the old
// file (a hard link, which costs nothing and copies exactly), put in place by
// a rename; a real copy where the file system has no links. Called just before
// the replacement, so the old file and its copy share their data only until
// the new file takes the name.
bool linkBackup(const QByteArray &target, const struct stat &st, QString &error, const TReplaceHooks *hooks)
{
    if (st.st_size < kSmallestBackedUp)
        return true;
    // What lies beside the copy goes just before the copy is replaced.
    const auto replacing = [hooks] {
        if (hooks && hooks->BeforeBackup)
            hooks->BeforeBackup();
    };
    const QByteArray folder = folderOf(target);
    const QByteArray copy = folder + "/Kopia " + baseOf(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray temp = folder + "/.Kopia " + baseOf(target) + "." +
                                QByteArray::number(QRandomGenerator::global()->generate64() % 1000000000000ULL);
        if (::link(target.constData(), temp.constData()) == 0) {
            replacing();
            // The old file is on the disk already; the new file's rename,
            // in the same folder, flushes the folder for both names.
            const int err = PutFileInPlace(-1, temp, copy, TPutFlush::Nothing);
            if (err == 0)
                return true;
            ::unlink(temp.constData());
            error = QFile::decodeName(copy) + QStringLiteral(": ") + errnoText(err);
            return false;
        }
        if (errno != EEXIST)
            break;
    }
    replacing();
    if (BackupFileCopy(QFile::decodeName(target), false))
        return true;
    error = QFile::decodeName(copy) + QStringLiteral(": nie udało się skopiować pliku");
    return false;
}

} // namespace

QString LockFileNameOf(const QString &fileName) { return fileName + QStringLiteral(".ini"); }

bool IsDataFileBusy(const QString &fileName)
{
    if (fileName.isEmpty())
        return false;
    const QByteArray name = encoded(fileName);
    struct stat st;
    if (::stat(name.constData(), &st) != 0)
        return false;
    if (!S_ISREG(st.st_mode) || readOnlyMode(st))
        return true;
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return errno != ENOENT;
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    // A file system without these locks cannot tell: the file counts as free.
    const bool busy = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(fd);
    return busy;
}

int LockDataFile(const QString &fileName, QString *error)
{
    const int fd = openLocked(encoded(fileName));
    if (fd < 0 && error)
        *error = errnoText(errno);
    return fd;
}

bool UnlockDataFile(int handle)
{
    if (handle < 0)
        return false;
    const bool ok = setLock(handle, F_UNLCK);
    ::close(handle);
    return ok;
}

bool LockHoldsFile(int handle, const QString &fileName)
{
    struct stat held, named;
    return handle >= 0 && ::fstat(handle, &held) == 0 && ::stat(encoded(fileName).constData(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

bool WriteLockFile(const QString &fileName, QString *error)
{
    // Only the holder of the data file's lock writes its lock file, so no
    // other copy writes it at the same time. Lines another program left in
    // it are kept.
    const QString lockFile = LockFileNameOf(fileName);
    QByteArray before;
    if (ReadSideFile(lockFile, before, kLockFileLimit, error) == TReadResult::Failed)
        return false;
    TIniDocument doc = TIniDocument::Parse(before);
    const QString section = QStringLiteral("Lock");
    doc.SetValue(section, u"Data", QuoteIniValue(FormatDateTimeStamp(DateTimeValue(ClockNow()))));
    doc.SetValue(section, u"Machine", QuoteIniValue(ComputerNameText()));
    doc.SetValue(section, u"User", QuoteIniValue(UserLoginName()));
    doc.SetValue(section, u"App", QuoteIniValue(ProgramName()));
    doc.SetValue(section, u"Id", QuoteIniValue(CurrentIdentityName));
    doc.SetValue(section, u"Path", QuoteIniValue(ExecutablePath()));
    // Like the lock itself, the lock file is best effort: a failed write is
    // not an error of the lock. It only names the holder to other copies
    // (the lock is the data file's own), so it is not waited for on the
    // disk: the window's thread writes it at each lock.
    WriteSideFileUnflushed(lockFile, doc.ToBytes());
    return true;
}

void RemoveLockFile(const QString &fileName)
{
    if (!fileName.isEmpty())
        RemoveSideFile(LockFileNameOf(fileName));
}

bool OnReadOnlyFileSystem(const QString &fileName)
{
    if (fileName.isEmpty())
        return false;
    struct statvfs fs;
    if (::statvfs(encoded(fileName).constData(), &fs) != 0 &&
        ::statvfs(encoded(QFileInfo(fileName).absolutePath()).constData(), &fs) != 0)
        return false;
    return (fs.f_flag & ST_RDONLY) != 0;
}

QString ReadOnlyFileSystemText(const QString &fileName)
{
    return QStringLiteral(u"Plik bazy danych %1 nie może być zapisany: folder danych %2 leży na dysku lub w udziale "
                          u"sieciowym dostępnym tylko do odczytu.\r\nZmiany nie zostałyby zachowane. Skopiuj dane "
                          u"w miejsce, w którym można zapisywać, albo udostępnij ten dysk do zapisu i uruchom "
                          u"program ponownie.")
        .arg(fileName, QFileInfo(fileName).absolutePath());
}

namespace {

// The folders told as not writable, not told again until written.
QSet<QString> &foldersToldNotWritable()
{
    static QSet<QString> folders;
    return folders;
}

// Whether this process may write path, asked with the identity it opens
// files with (the effective and file-system ids, not the real ones).
bool writableHere(const QByteArray &path)
{
    return ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) == 0 || errno == ENOENT;
}

} // namespace

QString NotWritableText(const QString &fileName)
{
    if (fileName.isEmpty())
        return QString();
    if (OnReadOnlyFileSystem(fileName))
        return ReadOnlyFileSystemText(fileName);
    const QString folder = QFileInfo(fileName).absolutePath();
    struct stat st;
    const bool exists = ::stat(encoded(fileName).constData(), &st) == 0;
    // A save writes a new file beside the old one and renames it: the folder
    // must take new files, and a file held open for the lock must open for
    // writing.
    if (writableHere(encoded(folder)) && (!exists || !S_ISREG(st.st_mode) || writableHere(encoded(fileName))))
        return QString();
    return QStringLiteral(u"Plik bazy danych %1 nie może być zapisany: użytkownik %2 nie ma prawa zapisu w folderze "
                          u"danych %3 lub do tego pliku.\r\nZmiany nie zostałyby zachowane. Nadaj temu użytkownikowi "
                          u"prawo zapisu do folderu danych i jego plików (albo uruchom program jako użytkownik, do "
                          u"którego należą dane) i spróbuj ponownie.")
        .arg(fileName, UserLoginName(), folder);
}

bool TellNotWritableNow(const QString &fileName)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    if (foldersToldNotWritable().contains(folder))
        return false;
    foldersToldNotWritable().insert(folder);
    return true;
}

void NoteFolderWritable(const QString &fileName)
{
    if (!foldersToldNotWritable().isEmpty())
        foldersToldNotWritable().remove(QFileInfo(fileName).absolutePath());
}

QString LockInfoText(const QString &fileName)
{
    if (const QString refused = NotWritableText(fileName); !refused.isEmpty())
        return refused;
    const QString lockFile = LockFileNameOf(fileName);
    QByteArray bytes;
    QString error;
    const bool unusable = ReadSideFile(lockFile, bytes, kLockFileLimit, &error) == TReadResult::Failed;
    const TIniDocument doc = TIniDocument::Parse(bytes);
    auto value = [&doc](const char16_t *key, const QString &def) {
        QString v;
        return doc.Value(u"Lock", key, v) ? UnquoteIniValue(v) : def;
    };
    return QStringLiteral(u"Plik bazy danych %1 nie jest dostępny. Został zablokowany lub nie jest dostępny w sieci.\r\n"
                          u"Plik był ostatnio używany %2 przez program %3 na komputerze %4, przez użytkownika %5 "
                          u"pracującego w tożsamości %6.")
               .arg(fileName, value(u"Data", QString()), value(u"App", QStringLiteral("(nieznany)")),
                    value(u"Machine", QStringLiteral("(nieznanym)")), value(u"User", QStringLiteral("(nieznanego)")),
                    value(u"Id", QStringLiteral("(nieznanej)"))) +
           (unusable ? QStringLiteral("\r\n") + error : QString());
}

QString BackupCopyNameOf(const QString &fileName)
{
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    return fileName.left(slash + 1) + QStringLiteral("Kopia ") + fileName.mid(slash + 1);
}

bool BackupFileCopy(const QString &fileName, bool move)
{
    struct stat st;
    if (fileName.isEmpty() || ::stat(encoded(fileName).constData(), &st) != 0)
        return false;
    if (st.st_size < kSmallestBackedUp)
        return true;
    const QString copy = BackupCopyNameOf(fileName);
    if (move) {
        // The rename replaces an existing copy in one step.
        return PutFileInPlace(-1, encoded(fileName), encoded(copy)) == 0;
    }
    QByteArray bytes;
    if (ReadWholeFile(fileName, bytes) != TReadResult::Read)
        return false;
    // The copy holds the same data: it may be read by whom the file may.
    return WriteSideFile(copy, bytes, nullptr, int(st.st_mode & 0777));
}

QString SideFileNameOf(const QString &fileName, const QString &label)
{
    const QString base = fileName + QLatin1Char('.') + label + QLatin1Char('-') +
                         ClockNow().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString name = base;
    for (int n = 2; NameTaken(name); ++n)
        name = base + QLatin1Char('-') + QString::number(n);
    return name;
}

namespace {

// The file held for its replacement and checked to be the one expected
// (ReplaceDataFile's first part): Written when the replacement may go on.
TReplaceResult holdForReplacement(const QString &fileName, const QByteArray &target, bool &exists, struct stat &st,
                                  int lockHandle, int &heldForWrite, bool &holdsOwn, QString &error,
                                  const TFileStamp *expected, const TReplaceHooks *hooks)
{
    exists = ::stat(target.constData(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        error = fileName + QStringLiteral(u": to nie jest zwykły plik");
        return TReplaceResult::Failed;
    }

    // Hold the file for the time of the write: nobody takes it between the
    // busy test and the rename.
    const bool keepLock = lockHandle >= 0;
    holdsOwn = exists && keepLock && LockHoldsFile(lockHandle, fileName);
    heldForWrite = -1;
    if (exists && !holdsOwn) {
        if (readOnlyMode(st)) {
            error = fileName + QStringLiteral(u": plik jest tylko do odczytu");
            return TReplaceResult::Busy;
        }
        heldForWrite = openLocked(target);
        if (heldForWrite < 0) {
            const int err = errno;
            // Without locks on this file system the file is written unlocked.
            if (isConflict(err) || err == EROFS || err == EPERM || err == ETXTBSY) {
                error = errnoText(err);
                return TReplaceResult::Busy;
            }
        }
    }

    // The file held now must be the one the caller read: a save by another
    // copy since then would otherwise be lost without a word.
    if (expected) {
        // What the name holds now, and, when locked for this write, the very
        // file the lock holds (a rename between the open and the lock would
        // leave the lock on the old file).
        struct stat now;
        const bool named = ::stat(target.constData(), &now) == 0;
        const bool held = named && (heldForWrite < 0 || LockHoldsFile(heldForWrite, QFile::decodeName(target)));
        // A file gone meanwhile holds nothing that the write could lose.
        bool same = !named || (held && expected->Exists && quint64(now.st_dev) == expected->Device &&
                               quint64(now.st_ino) == expected->Inode && qint64(now.st_size) == expected->Size &&
                               qint64(now.st_mtim.tv_sec) * 1000000000LL + now.st_mtim.tv_nsec ==
                                   expected->ModifiedNs);
        // Its stamp moved, its bytes may not have (a tool set its time):
        // what it holds decides.
        if (!same && held && expected->Exists && qint64(now.st_size) == expected->Size && hooks &&
            hooks->HoldsAsRead)
            same = hooks->HoldsAsRead(FileStampOf(fileName));
        if (!same || (hooks && hooks->StillAsRead && !hooks->StillAsRead())) {
            UnlockDataFile(heldForWrite);
            heldForWrite = -1;
            error = fileName + QStringLiteral(u": plik został zmieniony przez inny program.");
            return TReplaceResult::Changed;
        }
    }
    return TReplaceResult::Written;
}

// The new file (fd, written and flushed under temp) takes the name
// (ReplaceDataFile's last part): the backup copy, the hooks, the rename, the
// lock passed on.
TReplaceResult finishReplacement(const QString &fileName, const QByteArray &target, const QByteArray &temp, int fd,
                                 bool exists, const struct stat &st, bool makeBackup, int &lockHandle,
                                 int heldForWrite, QString &error, QString *backupError, const TReplaceHooks *hooks)
{
    if (makeBackup && exists) {
        QString why;
        const bool made = linkBackup(target, st, why, hooks);
        if (!made && backupError)
            *backupError = why;
        step("backup");
        if (hooks && hooks->AfterBackup) {
            hooks->AfterBackup(made && st.st_size >= kSmallestBackedUp);
            step("backup-beside");
        }
    } else if (hooks && hooks->AfterBackup) {
        hooks->AfterBackup(false);
    }
    if (hooks && hooks->BeforeRename) {
        hooks->BeforeRename();
        step("marked");
    }
    // The file was flushed as it was written.
    const int err = PutFileInPlace(-1, temp, target, TPutFlush::Folder, [hooks] {
        step("renamed");
        if (hooks && hooks->AfterRename) {
            hooks->AfterRename();
            step("after-rename");
        }
    });
    if (err != 0) {
        ::close(fd);
        ::unlink(temp.constData());
        UnlockDataFile(heldForWrite);
        error = fileName + QStringLiteral(": ") + errnoText(err);
        return TReplaceResult::Failed;
    }
    step("folder-synced");

    if (lockHandle >= 0) {
        UnlockDataFile(lockHandle);
        lockHandle = fd;
    } else {
        UnlockDataFile(fd);
    }
    UnlockDataFile(heldForWrite);
    return TReplaceResult::Written;
}

// The new file's mode and group: those of the file it replaces, or a new
// data file's (private to its owner or to the group of a shared folder).
bool takeModeOf(int fd, bool exists, const struct stat &st, const QByteArray &folder)
{
    // The group goes first: a change of owner needs privileges, and one of
    // group only membership in it.
    if (exists) {
        [[maybe_unused]] const int grouped = ::fchown(fd, uid_t(-1), st.st_gid);
        [[maybe_unused]] const int owned = ::fchown(fd, st.st_uid, gid_t(-1));
    }
    return ::fchmod(fd, exists ? (st.st_mode & 07777) : mode_t(PrivateFileMode(QFile::decodeName(folder)))) == 0;
}

} // namespace

TReplaceResult ReplaceDataFile(const QString &fileName, const QByteArray &bytes, bool makeBackup, int &lockHandle,
                               QString &error, QString *backupError, const TFileStamp *expected,
                               const TReplaceHooks *hooks)
{
    if (backupError)
        backupError->clear();
    if (fileName.isEmpty()) {
        error = QStringLiteral("Brak nazwy pliku");
        return TReplaceResult::Failed;
    }
    const QByteArray target = realTarget(fileName);
    const QByteArray folder = folderOf(target);
    struct stat st;
    bool exists = false, holdsOwn = false;
    int heldForWrite = -1;
    const TReplaceResult held =
        holdForReplacement(fileName, target, exists, st, lockHandle, heldForWrite, holdsOwn, error, expected, hooks);
    if (held != TReplaceResult::Written)
        return held;
    // Nobody else can be saving this file now: what killed saves left goes.
    if (heldForWrite >= 0 || holdsOwn)
        removeStaleTemps(folder, baseOf(target));

    QByteArray temp;
    const int fd = createTemp(folder, baseOf(target), temp);
    if (fd < 0) {
        error = fileName + QStringLiteral(": ") + errnoText(errno);
        UnlockDataFile(heldForWrite);
        return TReplaceResult::Failed;
    }
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(temp.constData());
        UnlockDataFile(heldForWrite);
        error = fileName + QStringLiteral(": ") + errnoText(err);
        return TReplaceResult::Failed;
    };
    step("temp");
    if (!takeModeOf(fd, exists, st, folder))
        return fail(errno);
    // The lock taken at its creation passes to the new file with the name.
    for (qint64 done = 0; done < bytes.size(); done += kChunk) {
        if (!WriteWhole(fd, bytes.constData() + done, qMin(kChunk, bytes.size() - done)))
            return fail(errno);
        step("chunk");
    }
    if (::fsync(fd) != 0)
        return fail(errno);
    step("synced");
    return finishReplacement(fileName, target, temp, fd, exists, st, makeBackup, lockHandle, heldForWrite, error,
                             backupError, hooks);
}

bool BeginPreparedDataFile(const QString &fileName, TPreparedDataFile &prepared, QString &error)
{
    prepared = TPreparedDataFile();
    const QByteArray target = realTarget(fileName);
    const QByteArray folder = folderOf(target);
    struct stat st;
    const bool exists = ::stat(target.constData(), &st) == 0 && S_ISREG(st.st_mode);
    const int fd = createTemp(folder, baseOf(target), prepared.TempName);
    if (fd < 0) {
        error = fileName + QStringLiteral(": ") + errnoText(errno);
        return false;
    }
    prepared.Handle = fd;
    step("temp");
    if (!takeModeOf(fd, exists, st, folder)) {
        error = fileName + QStringLiteral(": ") + errnoText(errno);
        DropPreparedDataFile(prepared);
        return false;
    }
    return true;
}

bool AppendPreparedDataFile(TPreparedDataFile &prepared, const char *data, qint64 size, QString &error)
{
    for (qint64 done = 0; done < size; done += kChunk) {
        const qint64 n = qMin(kChunk, size - done);
        if (!WriteWhole(prepared.Handle, data + done, n)) {
            error = QFile::decodeName(prepared.TempName) + QStringLiteral(": ") + errnoText(errno);
            return false;
        }
        prepared.Sum = Crc32c(data + done, n, prepared.Sum);
        prepared.Size += n;
        step("chunk");
    }
    return true;
}

bool FlushPreparedDataFile(TPreparedDataFile &prepared, QString &error)
{
    if (::fsync(prepared.Handle) != 0) {
        error = QFile::decodeName(prepared.TempName) + QStringLiteral(": ") + errnoText(errno);
        return false;
    }
    step("synced");
    return true;
}

void DropPreparedDataFile(TPreparedDataFile &prepared)
{
    if (prepared.Handle >= 0) {
        ::unlink(prepared.TempName.constData());
        ::close(prepared.Handle);
    }
    prepared = TPreparedDataFile();
}

TReplaceResult ReplaceDataFileWith(const QString &fileName, TPreparedDataFile &prepared, bool makeBackup,
                                   int &lockHandle, QString &error, QString *backupError, const TFileStamp *expected,
                                   const TReplaceHooks *hooks)
{
    if (backupError)
        backupError->clear();
    if (fileName.isEmpty() || prepared.Handle < 0) {
        error = QStringLiteral("Brak nazwy pliku");
        DropPreparedDataFile(prepared);
        return TReplaceResult::Failed;
    }
    const QByteArray target = realTarget(fileName);
    struct stat st;
    bool exists = false, holdsOwn = false;
    int heldForWrite = -1;
    const TReplaceResult held =
        holdForReplacement(fileName, target, exists, st, lockHandle, heldForWrite, holdsOwn, error, expected, hooks);
    // Prepared for another folder (the name now a link elsewhere): refused.
    if (held == TReplaceResult::Written && folderOf(prepared.TempName) != folderOf(target)) {
        UnlockDataFile(heldForWrite);
        error = fileName + QStringLiteral(u": plik został zmieniony przez inny program.");
        DropPreparedDataFile(prepared);
        return TReplaceResult::Changed;
    }
    if (held != TReplaceResult::Written) {
        DropPreparedDataFile(prepared);
        return held;
    }
    // Held now: what killed saves left goes (the prepared file is locked,
    // so it stays).
    removeStaleTemps(folderOf(target), baseOf(target));
    const int fd = prepared.Handle;
    const QByteArray temp = prepared.TempName;
    prepared = TPreparedDataFile();
    return finishReplacement(fileName, target, temp, fd, exists, st, makeBackup, lockHandle, heldForWrite, error,
                             backupError, hooks);
}

void SetDataFileWriteHook(std::function<void(const char *step)> hook) { writeHook() = std::move(hook); }

void RemoveStaleTemporaryFiles(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    const QByteArray target = realTarget(fileName);
    struct stat st;
    if (::stat(target.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    const int held = openLocked(target);
    if (held < 0)
        return; // another copy works with the file
    removeStaleTemps(folderOf(target), baseOf(target));
    UnlockDataFile(held);
}

bool IsDataFileTemporary(const QString &fileName)
{
    const QByteArray entry = QFile::encodeName(QFileInfo(fileName).fileName());
    if (!entry.startsWith('.'))
        return false;
    // The data file's own name ends in ".dat": each place where one could
    // end is tried as the name the temporary file is made for.
    const QByteArray lower = entry.toLower();
    const QByteArray kopia(".Kopia ");
    for (qsizetype end = lower.indexOf(".dat."); end >= 0; end = lower.indexOf(".dat.", end + 1)) {
        const qsizetype baseEnd = end + 4;
        if (isTempNameOf(entry, entry.mid(1, baseEnd - 1)))
            return true;
        if (entry.startsWith(kopia) && baseEnd > kopia.size() &&
            isTempNameOf(entry, entry.mid(kopia.size(), baseEnd - kopia.size())))
            return true;
    }
    return false;
}

void RemoveStaleSettingsTemporaryFiles(const QString &iniFile)
{
    if (iniFile.isEmpty() || !NameTaken(iniFile))
        return;
    // Every write of a settings file holds its update lock from before its
    // temporary file exists until the file took its name.
    TFileUpdateLock lock(iniFile, 0);
    if (!lock.IsLocked() || lock.Unsupported())
        return;
    const QByteArray target = realTarget(iniFile);
    const QByteArray folder = folderOf(target);
    const QByteArray stem = "." + baseOf(target) + ".";
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const struct dirent *e = ::readdir(dir)) {
        const QByteArray entry(e->d_name);
        const QByteArray rest = entry.mid(stem.size());
        if (!entry.startsWith(stem) || rest.size() != 6 ||
            !std::all_of(rest.begin(), rest.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
            continue;
        const QByteArray path = folder + "/" + entry;
        struct stat st;
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(path.constData());
    }
    ::closedir(dir);
}
