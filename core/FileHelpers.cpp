/*
 * Gathers what the program needs around files: user and computer names, folders, drive types, path
 * texts, text files, file times, copies, file dialogs and searches. Paths use '/', and a folder
 * text normally keeps its trailing slash, because names are simply appended to it; folderPart,
 * namePart and WithTrailingBackslash carry that rule. Saving a text first records its folder
 * through PrepareUserFileFolder, so that RemoveLeftUserFileWrites can later clear what an
 * interrupted write left there. Cancelled dialogs leave through RaiseUserAbort, except where the
 * caller asks for an empty result. The computer name override is shared state and is guarded by a
 * mutex.
 */
#include "core/FileHelpers.h"

#include "core/Cp1250.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/NumberWords.h"
#include "core/RelativeDates.h"
#include "core/Settings.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "platform/AtomicFile.h"
#include "platform/FinishedFile.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>
#include <QStorageInfo>
#include <QTimeZone>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Guards computerNameOverride. A static inside a function is created at first use, so the order in
// which files are initialised does not matter.
QMutex &mutex()
{
    static QMutex m;
    return m;
}
// Returns a reference to the shared text, so the caller must hold mutex() for as long as it uses
// it.
QString &computerNameOverride()
{
    static QString s;
    return s;
}

// Keeps the trailing slash: "/a/b.txt" gives "/a/". Without a slash lastIndexOf gives -1, the
// length becomes 0 and the folder is empty.
QString folderPart(const QString &path) { return path.left(path.lastIndexOf(QLatin1Char('/')) + 1); }
// "/a/b.txt" gives "b.txt", a path without a slash comes back whole, and a path ending with a
// slash gives an empty name.
QString namePart(const QString &path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// The storage of the nearest existing folder of the path.
QStorageInfo storageOf(const QString &path)
{
    // Made absolute first, so that a relative path also climbs through real folders.
    QString p = QDir::cleanPath(QDir(path).absolutePath());
    while (!QFileInfo::exists(p)) {
        const QString up = QFileInfo(p).path();
        // The root is its own parent; without this test the loop could not end there.
        if (up == p)
            break;
        p = up;
    }
    return QStorageInfo(p);
}

// Whether the block device of a mounted file system says it is removable.
bool isRemovableDevice(const QByteArray &device)
{
    // Network shares and memory file systems name a source that is no device file, so they are not
    // removable here.
    if (!device.startsWith("/dev/"))
        return false;
    // Links to the device are followed to its real name, of which the last part is kept, such as
    // "sdb1".
    const QString name = QFileInfo(QFile::decodeName(device)).canonicalFilePath().section(QLatin1Char('/'), -1);
    if (name.isEmpty())
        return false;
    // The link must be resolved: only in the real device tree is the folder above a partition that
    // of its disk.
    const QString sys = QFileInfo(QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
    if (sys.isEmpty())
        return false;
    // A partition keeps the flag in its disk's folder, one level up.
    for (const QString &folder : {sys, QFileInfo(sys).path()}) {
        QFile f(folder + QStringLiteral("/removable"));
        // The first flag file that opens decides. A whole disk has its own; for a partition the
        // second folder is reached.
        if (f.open(QIODevice::ReadOnly))
            return f.readAll().trimmed() == "1";
    }
    return false;
}

// Turns errno into a negative result, so that LzCopyFile can return a byte count or a failure in
// one number: errno 2 becomes -2. An errno of 0 still gives a failure, -7.
int errorCode(int error) { return error > 0 ? -error : -7; }

// Shows the busy cursor for the life of the object, so the cursor comes back on every way out of
// the scope, exceptions included.
class TBusyCursor {
public:
    TBusyCursor() { UiHooks().SetBusyCursor(); }
    ~TBusyCursor()
    {
        // An exception leaving a destructor would end the program, so a failing hook is ignored.
        try {
            UiHooks().RestoreCursor();
        } catch (...) {
        }
    }
    // A copy would restore the cursor a second time.
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;
};

} // namespace

// ---- The user and the machine -------------------------------------------------

QString UserLoginName()
{
    const QString name = RegReadString(1, QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer"),
                                       QStringLiteral("Logon User Name"), QString());
    // The stored name goes first; an empty one counts as missing and the system's user name is
    // taken.
    return name.isEmpty() ? UserName() : name;
}

QString ComputerNameText()
{
    {
        // The inner block releases the lock before ComputerName is called.
        QMutexLocker lock(&mutex());
        if (!computerNameOverride().isEmpty())
            return computerNameOverride();
    }
    return ComputerName();
}

void OverrideComputerNameText(const QString &name)
{
    QMutexLocker lock(&mutex());
    // An empty name removes the override, since ComputerNameText ignores an empty one.
    computerNameOverride() = name;
}

// ---- Special folders ----------------------------------------------------------

QString SpecialFolderPath(int code)
{
    // Several codes share a folder: the common desktop is the user's own, and both start menu
    // functions give the applications folder.
    switch (code) {
    case 2:
    case 3:
        return StandardFolder(QStandardPaths::DesktopLocation);
    case 5:
        return StandardFolder(QStandardPaths::FontsLocation);
    case 8:
        return StandardFolder(QStandardPaths::DocumentsLocation);
    case 10:
    case 11:
    case 14:
    case 15:
        return StandardFolder(QStandardPaths::ApplicationsLocation);
    case 17:
        return StandardFolder(QStandardPaths::TemplatesLocation);
    default:
        // An unknown code gives the home folder, not an error.
        return HomeFolder();
    }
}

QString MyDocumentsFolder() { return SpecialFolderPath(8); }
QString StartMenuFolder() { return SpecialFolderPath(14); }
QString CommonStartMenuFolder() { return SpecialFolderPath(15); }
QString CommonDesktopFolder() { return SpecialFolderPath(3); }

QString DefaultDataBaseFolder()
{
    const QString program = ProgramFolder();
    // Without a desktop folder of its own the desktop is the home folder: that
    // one does not count, or a program kept in the home folder would move its
    // data away.
    const QString home = HomeFolder();
    // The whole folder has to match, so a program in a subfolder of the desktop keeps its data
    // beside itself.
    for (const QString &desktop : {DesktopFolder(), CommonDesktopFolder()})
        if (desktop != home && SameTextIgnoringCase(program, desktop))
            return MyDocumentsFolder();
    return program;
}

// ---- Drives -------------------------------------------------------------------

QString PathDriveRoot(const QString &path)
{
    if (path.isEmpty())
        return QString();
    // The path need not exist yet: with "/media/usb" mounted, "/media/usb/new/x.txt" gives
    // "/media/usb/".
    const QStorageInfo storage = storageOf(path);
    if (!storage.isValid() || storage.rootPath().isEmpty())
        return folderPart(path);
    return WithTrailingBackslash(storage.rootPath());
}

QString DriveOfPath(const QString &path)
{
    QString root = PathDriveRoot(path);
    // The root "/" is left alone, as removing its slash would leave an empty text.
    if (root.size() > 1)
        RemoveTrailingBackslash(root);
    return root;
}

int DriveTypeOfFileSystem(const QString &fileSystemType, bool removableDevice)
{
    // The numbers returned here are those DriveTypeText puts into words. The tests go from special
    // file systems to ordinary ones, and the removable flag counts just for what is left at the
    // end.
    const QString type = fileSystemType.toLower();
    if (type.isEmpty())
        return 1;
    if (type == QLatin1String("tmpfs") || type == QLatin1String("ramfs") || type == QLatin1String("devtmpfs"))
        return 6;
    if (type == QLatin1String("iso9660") || type == QLatin1String("udf"))
        return 5;
    // Compared whole, so that a type such as "nfsd" is not taken for "nfs".
    static const char *const network[] = {"nfs",  "nfs4", "cifs",  "smb3",      "smbfs", "ncpfs", "afs",
                                          "ceph", "9p",   "davfs", "glusterfs", "coda",  "lustre"};
    for (const char *n : network)
        if (type == QLatin1String(n))
            return 4;
    static const char *const networkFuse[] = {"fuse.sshfs", "fuse.davfs", "fuse.rclone", "fuse.s3fs",
                                              "fuse.glusterfs", "fuse.cephfs", "fuse.smbnetfs", "fuse.curlftpfs"};
    // Here the beginning is enough, so a longer type name with one of these prefixes also counts
    // as network.
    for (const char *n : networkFuse)
        if (type.startsWith(QLatin1String(n)))
            return 4;
    // A type not named above, other FUSE types included, is taken as a local disk.
    return removableDevice ? 2 : 3;
}

int DriveTypeOfPath(const QString &path)
{
    if (path.isEmpty())
        return 1;
    // The last part counts as a file name: "/media/usb" asks about "/media/", so a folder must be
    // passed with its trailing slash. A bare file name asks about the current folder.
    const QString folder = folderPart(path);
    const QStorageInfo storage = storageOf(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (!storage.isValid())
        return 1;
    return DriveTypeOfFileSystem(QString::fromLatin1(storage.fileSystemType()), isRemovableDevice(storage.device()));
}

QString DriveTypeText(int driveType)
{
    switch (driveType) {
    case 1:
        return QStringLiteral("dysk nieznany");
    case 2:
        return QStringLiteral("dysk wymienny");
    case 3:
        return QStringLiteral(u"dysk stały");
    case 4:
        return QStringLiteral("dysk sieciowy");
    case 5:
        return QStringLiteral(u"napęd CD-ROM");
    case 6:
        return QStringLiteral("dysk ulotny RAM");
    default:
        return QStringLiteral("nie rozpoznano");
    }
}

QString DriveTypeName(const QString &path) { return DriveTypeText(DriveTypeOfPath(path)); }

// ---- Path texts -----------------------------------------------------------------

QString WithTrailingBackslash(const QString &path)
{
    QString p = path;
    EnsureTrailingBackslash(p);
    return p;
}

void EnsureTrailingBackslash(QString &path)
{
    // An empty path stays empty; with a slash added it would mean the root folder.
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
}

void RemoveTrailingBackslash(QString &path)
{
    // Takes off one slash at most and turns "/" into an empty text, which callers have to allow
    // for.
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
}

QString ParentFolderOf(const QString &folder)
{
    if (folder.size() <= 1)
        return folder;
    // The slash is added and cut again so that both spellings work: "/a/b" and "/a/b/" give "/a/".
    // A text with no parent to cut to, such as "ab", comes back as it was.
    QString f = WithTrailingBackslash(folder);
    if (f.count(QLatin1Char('/')) <= 1)
        return folder;
    f.chop(1);
    return folderPart(f);
}

QString ParentFolderPath(const QString &path)
{
    // The search starts before the last character, so a trailing slash does not find itself:
    // "/a/b/" and "/a/b" both give "/a/".
    if (path.count(QLatin1Char('/')) > 1)
        return path.left(path.lastIndexOf(QLatin1Char('/'), path.size() - 2) + 1);
    return folderPart(path);
}

QString FolderWithoutDrive(const QString &fileName)
{
    QString folder = folderPart(fileName);
    // "/home/x/a.txt" gives "home/x/", a relative folder that can be appended to another one.
    while (folder.startsWith(QLatin1Char('/')))
        folder.remove(0, 1);
    return folder;
}

// ---- Text files -----------------------------------------------------------------

QString ReadTextFile(const QString &fileName)
{
    QByteArray bytes;
    // A missing file, an unreadable one and an empty one all give an empty text; the caller cannot
    // tell them apart.
    if (fileName.isEmpty() || ReadWholeFile(fileName, bytes) != TReadResult::Read)
        return QString();
    QString text = DecodeCp1250(bytes);
    // The pairs go first; otherwise the '\r' step would make two line ends out of one. "a\rb\nc"
    // ends up as "a\r\nb\r\nc\r\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

QString LoadTextFileIfExists(const QString &fileName) { return ReadTextFile(fileName); }

bool SaveTextFile(const QString &fileName, const QString &text)
{
    if (fileName.isEmpty())
        return false;
    QString t = text;
    // The same order of steps as in ReadTextFile. An empty text is saved as a single line end.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // One line end after the last line; a text that already ends with one
    // would otherwise grow by an empty line at every read and save.
    if (!t.endsWith(QStringLiteral("\r\n")))
        t += QStringLiteral("\r\n");
    QString error;
    PrepareUserFileFolder(fileName);
    // A failed write is raised, so false is left for an empty file name alone.
    if (!WriteUserFileAtomically(fileName, EncodeCp1250(t), &error))
        throw Exception(QStringLiteral(u"Nie mogę zapisać pliku %1: %2").arg(fileName, error));
    return true;
}

namespace {

// Where the folders written to are remembered: the last few, newest first.
const QString kWrittenFoldersKey = QStringLiteral(u"Software\\VQX\\Zapisane pliki");
const QString kWrittenFoldersName = QStringLiteral("Foldery");
constexpr qsizetype kWrittenFoldersKept = 16;

QStringList writtenFolders()
{
    // A missing value splits into an empty list, because empty parts are skipped.
    return RegReadString(1, kWrittenFoldersKey, kWrittenFoldersName, QString()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

void PrepareUserFileFolder(const QString &fileName)
{
    // Remembering the folder is a side task: whatever fails here, the save that follows must still
    // run.
    try {
        const QString folder = QFileInfo(fileName).absolutePath();
        RemoveLeftUserFileTemporaries(folder);
        QStringList folders = writtenFolders();
        // value(0) gives an empty text for an empty list. Repeated saves into one folder stop here
        // and do not write the list again.
        if (folders.value(0) == folder)
            return;
        // Removed before it is put in front, so a folder stands in the list once; the cut to 16
        // then drops the oldest.
        folders.removeAll(folder);
        folders.prepend(folder);
        RegWriteString(1, kWrittenFoldersKey, kWrittenFoldersName, folders.mid(0, kWrittenFoldersKept).join(u'\n'));
    } catch (...) {
    }
}

void RemoveLeftUserFileWrites()
{
    // Exceptions are caught outside the loop, so a raised one ends the whole round and the
    // remaining folders wait for the next call.
    try {
        for (const QString &folder : writtenFolders())
            RemoveLeftUserFileTemporaries(folder);
    } catch (...) {
    }
}

// ---- File properties ------------------------------------------------------------

void GetFileTimes(const QString &fileName, int kind, TFileTimeRecord &times)
{
    // Reset first, so that the early returns do not leave values of another file in the record.
    times = TFileTimeRecord();
    const QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.exists())
        return;
    QDateTime time;
    switch (kind) {
    case 0:
        time = info.fileTime(QFileDevice::FileBirthTime);
        // Not every file system records a creation time; the modification time stands in for it.
        if (!time.isValid())
            time = info.fileTime(QFileDevice::FileModificationTime);
        break;
    case 1:
        time = info.fileTime(QFileDevice::FileAccessTime);
        break;
    case 2:
        time = info.fileTime(QFileDevice::FileModificationTime);
        break;
    default:
        return;
    }
    if (!time.isValid())
        return;
    const QDateTime utc = time.toUTC();
    // Milliseconds between 1 January 1601 and 1 January 1970.
    constexpr qint64 kEpochOffsetMs = 11644473600000LL;
    // Counts 100-nanosecond steps from 1601, 10000 to a millisecond: midnight of 1 January 1970
    // gives 11644473600000 × 10000 = 116444736000000000.
    times.Raw = (utc.toMSecsSinceEpoch() + kEpochOffsetMs) * 10000;
    // Built from the UTC date and clock but without the UTC mark, so DateTime is meant to be read
    // in UTC like the fields below.
    times.DateTime = DateTimeValue(QDateTime(utc.date(), utc.time()));
    times.Year = utc.date().year();
    times.Month = utc.date().month();
    times.Day = utc.date().day();
    times.Hour = utc.time().hour();
    times.Minute = utc.time().minute();
    times.Second = utc.time().second();
    times.Millisecond = utc.time().msec();
}

TDateTime FileLastAccessTime(const QString &fileName)
{
    TFileTimeRecord times;
    GetFileTimes(fileName, 1, times);
    return times.DateTime;
}

TDateTime FileDateTimeOf(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.exists())
        return 0;
    // Local time, while GetFileTimes works in UTC; do not compare the two results directly.
    return DateTimeValue(info.lastModified().toLocalTime());
}

qint64 FileSizeOf(const QString &fileName)
{
    const QFileInfo info(fileName);
    // 0 stands for a missing file as well as for an empty one.
    return !fileName.isEmpty() && info.exists() ? info.size() : 0;
}

QString SizeToText(qint64 bytes)
{
    // The limits belong to the smaller unit: 1024 is shown in bytes, 1025 in kB. The divisors are
    // floating point, so 1536 / 1024.0 keeps its half and gives 1.5.
    if (bytes <= 1024)
        return Format(u"%d B", {bytes});
    if (bytes <= 1048576)
        return Format(u"%.2f kB", {bytes / 1024.0});
    if (bytes <= 1073741824)
        return Format(u"%.2f MB", {bytes / 1048576.0});
    return Format(u"%.2f GB", {bytes / 1073741824.0});
}

QString FileInfoText(const QString &fileName)
{
    return QStringLiteral("plik: ") + namePart(fileName) + QStringLiteral("\r\nw folderze: ") + folderPart(fileName) +
           QStringLiteral(u"\r\nwielkość pliku: ") + SizeToText(FileSizeOf(fileName)) +
           QStringLiteral("\r\nostatnio zapisany: ") + RelativeDateText(FileDateTimeOf(fileName));
}

bool CanRestampFile(const QString &fileName)
{
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return false;
    // Opened for writing but without truncation, so the content is not touched by the test.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    // Does not wait: a lock held elsewhere makes the answer false at once. On Linux the two kinds
    // of lock generally do not see each other, so both are tried.
    bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (ok) {
        // Zeroed, so start and length are 0, which means the whole file; this kind of lock also
        // requires l_pid to be 0.
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        ok = ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
    }
    if (ok) {
        struct stat st;
        ok = ::fstat(fd, &st) == 0;
        if (ok) {
            // Writes back the times just read: this proves that the times may be set while leaving
            // them as they were.
            const struct timespec own[2] = {st.st_atim, st.st_mtim};
            ok = ::futimens(fd, own) == 0;
        }
    }
    ::close(fd); // releases both locks
    return ok;
}

bool ClearFileReadOnly(const QString &fileName)
{
    const QFileInfo info(fileName);
    // With no file there is nothing to clear, which counts as success.
    if (fileName.isEmpty() || !info.isFile())
        return true;
    const QFileDevice::Permissions permissions = info.permissions();
    if (permissions & QFileDevice::WriteOwner)
        return true;
    // Adds the owner's write permission and keeps the others.
    return QFile::setPermissions(fileName, permissions | QFileDevice::WriteOwner);
}

qint64 TotalFilesSize(const QStringList &files, bool showProgress)
{
    qint64 total = 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        total += FileSizeOf(files.at(i));
        // Reports at files 0, 50, 100 and so on, to keep the display from slowing the count.
        if (showProgress && i % 50 == 0)
            UiHooks().ShowProgress(int(i), int(files.size()),
                                   QStringLiteral(u"Rozmiar plików: ") + SizeText(total, true));
    }
    if (showProgress)
        UiHooks().ClearProgress();
    return total;
}

// ---- Copies and names -----------------------------------------------------------

qint64 LzCopyFile(const QString &source, const QString &dest)
{
    // Copies the bytes unchanged and returns their number, or a negative code on failure.
    if (source.isEmpty() || dest.isEmpty())
        return -7;
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errorCode(errno);
    struct stat sourceStat = {};
    if (::fstat(in, &sourceStat) != 0 || S_ISDIR(sourceStat.st_mode)) {
        // errno is saved before close, which may change it. The record was zeroed, so after a
        // failed fstat the directory test is false and errno is taken.
        const int e = S_ISDIR(sourceStat.st_mode) ? EISDIR : errno;
        ::close(in);
        return errorCode(e);
    }
    // A copy onto itself would truncate the only copy.
    struct stat destStat;
    // Device and inode are compared, not names, so a link to the source is recognised too. When
    // the target does not exist stat fails and the copy goes on.
    if (::stat(QFile::encodeName(dest).constData(), &destStat) == 0 && destStat.st_dev == sourceStat.st_dev &&
        destStat.st_ino == sourceStat.st_ino) {
        ::close(in);
        return -7;
    }
    // Written beside the target and renamed over it: a failed copy leaves the
    // target as it was.
    QByteArray temp = QFile::encodeName(dest) + ".XXXXXX";
    // Replaces the X characters in temp with the name really used, which the rename and the
    // clean-up below rely on.
    const int out = ::mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        return errorCode(e);
    }
    qint64 total = 0;
    int failure = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0) {
            // A signal interrupted the read before it brought data; it is simply repeated.
            if (errno == EINTR)
                continue;
            failure = errno;
            break;
        }
        if (n == 0)
            break;
        // A write may take less than asked: if 40960 of 65536 bytes go out, the next one starts at
        // buffer + 40960 with 24576 left.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                failure = errno;
                break;
            }
            done += w;
        }
        // The break above leaves just the write loop; this one ends the copying.
        if (failure)
            break;
        total += n;
    }
    ::close(in);
    // The temporary file was created for its owner alone, so it gets the source's permissions
    // before it takes the target's name.
    if (!failure && ::fchmod(out, sourceStat.st_mode & 07777) != 0)
        failure = errno;
    // Flushed, renamed over the target and the folder flushed; closed after,
    // when a close has nothing left to write.
    if (!failure)
        failure = PutFileInPlace(out, temp, QFile::encodeName(dest));
    ::close(out);
    if (failure) {
        ::unlink(temp.constData());
        return errorCode(failure);
    }
    return total;
}

QString MakeCopyOfFile(const QString &fileName)
{
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return QString();
    const QString copy = folderPart(fileName) + QStringLiteral("Kopia ") + namePart(fileName);
    // An earlier "Kopia " file is replaced; if it cannot be removed the result is an empty name.
    if (QFileInfo(copy).exists() && !QFile::remove(copy))
        return QString();
    const qint64 written = LzCopyFile(fileName, copy);
    // RaiseError does not return, so a copy that failed is not reported by an empty name.
    if (written < 0)
        RaiseError(Format(u"Błąd biblioteki LZ %d", {written}));
    return copy;
}

QString FileNameFromText(const QString &text)
{
    QString name;
    name.reserve(text.size());
    for (const QChar ch : text) {
        // These characters are separators or not allowed in names on some file systems.
        if (QStringView(u"/\\:*?\"<>|").contains(ch))
            name += QLatin1Char('-');
        else if (ch.unicode() < 32 || ch.unicode() == 127)
            name += QLatin1Char(' ');
        else
            name += ch;
    }
    // Joins runs of blanks, including those that replaced control characters.
    name = name.simplified();
    // A leading dot hides the file, trailing dots and blanks are dropped by
    // some file systems.
    qsizetype b = 0;
    qsizetype e = name.size();
    while (b < e && (name[b] == u'.' || name[b] == u' '))
        ++b;
    // Dots and blanks are cut in whatever mixture they come: "a . ." gives "a". A text made of
    // nothing else gives an empty name, which the caller must expect.
    while (e > b && (name[e - 1] == u'.' || name[e - 1] == u' '))
        --e;
    return name.mid(b, e - b);
}

QString SafeUniqueFileName(const QString &folder, const QString &name, const QString &prefix, const QString &suffix)
{
    const QString safeName = FileNameSafeText(name);
    const QString safePrefix = FileNameSafeText(prefix);
    const QString safeSuffix = FileNameSafeText(suffix);
    // Plain joining: the folder must bring its own trailing slash.
    QString result = folder + safePrefix + safeName + safeSuffix;
    // A taken name gets a random number between prefix and name, drawn again until no such file
    // exists.
    while (QFileInfo::exists(result))
        result = folder + safePrefix + QString::number(QRandomGenerator::global()->bounded(2147483647)) + safeName +
                 safeSuffix;
    static const char *const risky[] = {".exe", ".bat", ".com", ".pif", ".vbs", ".js"};
    for (const char *ending : risky)
        if (result.endsWith(QLatin1String(ending), Qt::CaseInsensitive)) {
            // "raport.EXE" becomes "raport.EXE.safe", so the name no longer ends like a program or
            // script.
            result += QStringLiteral(".safe");
            break;
        }
    return result;
}

// ---- Dialogs --------------------------------------------------------------------

QString AskOpenFileNameEx(const QString &title, const QString &fileName, const QString &filter, bool abortIfNone)
{
    const QString chosen = UiHooks().AskOpenFileName(title, fileName, filter);
    // An empty answer means the dialog was cancelled. Without abortIfNone it is passed on, and the
    // caller has to test for it.
    if (chosen.isEmpty() && abortIfNone)
        RaiseUserAbort();
    return chosen;
}

QString AskOpenFileName(const QString &title, const QString &fileName, const QString &filter)
{
    // Cancelling raises, so callers get a name that is not empty.
    return AskOpenFileNameEx(title, fileName, filter, true);
}

QString AskSaveFileName(const QString &title, const QString &fileName, const QString &filter)
{
    const QString chosen = UiHooks().AskSaveFileName(title, fileName, filter);
    if (chosen.isEmpty())
        RaiseUserAbort();
    return chosen;
}

QString AskFolder(const QString &folder, const QString &caption)
{
    const QString chosen = UiHooks().AskFolder(folder, caption);
    if (chosen.isEmpty())
        RaiseUserAbort();
    return chosen;
}

// ---- File searches --------------------------------------------------------------

namespace {

// The state of one search. The pointers are borrowed from FindFilesEx and are valid for its call;
// list and onFound may be null.
struct TFileSearch {
    QStringList masks;
    QStringList *list = nullptr;
    const std::function<void(const QString &)> *onFound = nullptr;
    bool showProgress = false;
    bool recursive = false;
    // Full paths already reported. A file matched by two masks, or reached through overlapping
    // folders, counts once; the size is the result of the search.
    QSet<QString> found;

    void Search(const QString &folder)
    {
        if (showProgress)
            UiHooks().SetProgressText(QStringLiteral(u"Wyszukuję w ") + folder);
        const QDir dir(folder);
        for (const QString &mask : masks) {
            // One mask at a time, so in each folder the files come mask by mask, sorted by name
            // within a mask.
            const QStringList names =
                dir.entryList({mask}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
            for (const QString &name : names) {
                const QString full = folder + name;
                if (found.contains(full))
                    continue;
                found.insert(full);
                // The list may hold entries from before when it was not cleared. Such a file is
                // not added again but is still counted and passed to onFound.
                if (list && !list->contains(full))
                    list->append(full);
                // Calling an empty std::function would throw, and FindFiles passes one.
                if (onFound && *onFound)
                    (*onFound)(full);
            }
        }
        if (!recursive)
            return;
        // Links to folders are left out; one pointing to a folder above would make the search go
        // round without end.
        const QStringList subfolders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                                                     QDir::Name | QDir::IgnoreCase);
        for (const QString &sub : subfolders)
            Search(folder + sub + QLatin1Char('/'));
    }
};

} // namespace

int FindFilesEx(QStringList *list, const QString &masks, const QString &folders,
                const std::function<void(const QString &)> &onFound, bool showProgress, bool clearFirst,
                bool recursive)
{
    // Declared first, so the cursor is also restored when onFound raises.
    TBusyCursor busy;
    if (clearFirst && list)
        list->clear();
    TFileSearch search;
    search.list = list;
    search.onFound = &onFound;
    search.showProgress = showProgress;
    search.recursive = recursive;
    for (QString mask : masks.split(QLatin1Char(';'))) {
        mask = mask.trimmed();
        // For QDir "*.*" would leave out names without a dot.
        if (mask == QLatin1String("*.*"))
            mask = QStringLiteral("*");
        if (!mask.isEmpty())
            search.masks.append(mask);
    }
    if (!search.masks.isEmpty())
        for (const QString &f : folders.split(QLatin1Char(';'))) {
            const QString folder = f.trimmed();
            // Folders that do not exist are passed over silently, and with no masks nothing is
            // searched and the count is 0.
            if (!folder.isEmpty() && QFileInfo(folder).isDir())
                search.Search(WithTrailingBackslash(folder));
        }
    const int count = int(search.found.size());
    if (showProgress) {
        UiHooks().SetProgressText(FormatCountWord(u"Wyszukałem %d %s", u"plik", u"pliki", count, u"plików"));
        UiHooks().ClearProgress();
    }
    return count;
}

int FindFiles(QStringList *list, const QString &masks, const QString &folders)
{
    return FindFilesEx(list, masks, folders, {}, true, true, false);
}

void ChooseTemplateFile(const QString &folder, const QString &mask, bool recursive, QString &fileName,
                        const QString &title, const QString &defaultPath)
{
    // An empty folder or mask is taken from the default path: "/wzory/faktura.txt" gives "/wzory/"
    // and "faktura.txt".
    const QString f = folder.isEmpty() ? folderPart(defaultPath) : folder;
    const QString m = mask.isEmpty() ? namePart(defaultPath) : mask;
    QStringList files;
    FindFilesEx(&files, m, f, {}, false, true, recursive);
    if (files.isEmpty())
        RaiseError(QStringLiteral(u"Nie znalazłem pliku wzorca.\r\n") + f + m);
    // A single match is taken without asking.
    if (files.size() == 1) {
        fileName = files.first();
        return;
    }
    // fileName is also an input: the file it names is preselected, and if it is not in the list,
    // indexOf's -1 becomes 0, the first entry.
    const int start = int(qMax<qsizetype>(0, files.indexOf(fileName)));
    const int chosen = UiHooks().PickFromList(files, QStringLiteral("Wybierz plik"), title, start);
    // An index outside the list means that nothing was picked; fileName then keeps its old value.
    if (chosen < 0 || chosen >= files.size())
        RaiseUserAbort();
    fileName = files.at(chosen);
}
