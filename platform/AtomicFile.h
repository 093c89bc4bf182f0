#pragma once
// Saving a file without ever leaving a half-written one, and the lock that
// serialises read-modify-write updates between copies of the program.
//
// Every save writes a temporary file in the target's folder, flushes it to the
// disk and renames it over the target: a reader sees the old or the new
// contents, never a mixture. An update that must not lose another copy's
// change takes TFileUpdateLock first, reads, changes and saves, then unlocks.
// Nothing here raises.
#include <QByteArray>
#include <QString>

// What identifies a file's contents on disk: a save by rename gives a new
// inode, a write in place a new size or modification time. Equal stamps are
// taken to mean "unchanged since it was read".
struct TFileStamp {
    bool Exists = false;
    quint64 Device = 0;
    quint64 Inode = 0;
    qint64 Size = 0;
    qint64 ModifiedNs = 0;
    bool operator==(const TFileStamp &) const = default;
};

// The stamp of the file a path names now (Exists false when there is none).
TFileStamp FileStampOf(const QString &path);
// The stamp of an open file (Exists false when it cannot be asked).
TFileStamp FileStampOfOpenFile(int fd);

enum class TReadResult { Read, Missing, Failed };

// Reads a whole file. Missing when there is no such file; Failed when it
// exists but cannot be read (error then says why). A caller that is about to
// save must stop on Failed: the file on disk may be the only intact copy.
TReadResult ReadWholeFile(const QString &path, QByteArray &data, QString *error = nullptr, TFileStamp *stamp = nullptr);

// Replaces the file's contents: temporary file in the same folder, written,
// flushed to disk, renamed over the target. A symbolic link is followed, so the
// file it names is replaced and the link stays. An existing file keeps its
// permissions and is refused when it is not writable for us; a new file gets
// PrivateFileMode of its folder, or newFileMode when given. On failure the
// target is left as it was, the temporary file removed and error receives
// the reason. Unflushed (a file that only keeps how the screen was left),
// neither the file nor the rename is waited for on the disk.
bool WriteFileAtomically(const QString &path, const QByteArray &data, QString *error = nullptr,
                         int newFileMode = -1, bool flushed = true);

// The same for a file the user asked for (an export, a saved listing, a
// text written where the user chose): its temporary file is named "." +
// the file's name + "." + six letters or digits + UserFileTemporarySuffix
// and held locked while it is written and renamed, so that what a killed
// write left is told from the user's own files by its name, and from a
// write a running copy is making by its lock (RemoveLeftUserFileTemporaries).
// A new file gets PrivateFileMode of its folder.
bool WriteUserFileAtomically(const QString &path, const QByteArray &data, QString *error = nullptr);
inline constexpr char UserFileTemporarySuffix[] = ".morwek-zapis";
// Removes from the folder what killed writes of user files left: regular
// files of the temporary files' names that no write holds locked (nothing
// else, a link neither). The number removed.
int RemoveLeftUserFileTemporaries(const QString &folder);
// For tests: called on the writing thread once the temporary file holds the
// data, before it takes the file's name (nullptr: none).
void SetUserFileWriteHook(void (*hook)(const QString &temporary));

// Modes of new private files and folders. Every file the program creates
// holds its user's or his firm's data, or may (data files and the files
// beside them, backups and packs, declarations' data, exports, reports and
// printouts written to files, settings, logs): it may be read only by its
// owner, 0600, in folders of 0700. A folder that its group may write is
// shared by that group: a file created in it gets 0660 and a folder 0770.
// The umask plays no part. A file written again keeps the mode it has.
int PrivateFileMode(const QString &folder);
int PrivateFolderMode(const QString &parent);
// For a file that a library opens by its name and writes itself (a PDF
// printout, an image): a missing one is made empty with PrivateFileMode of
// its folder before anything goes in, and the library's write keeps that
// mode; an existing file is left as it is (never followed when it is a
// link). False when there is none and none can be made.
bool PreparePrivateFile(const QString &path);
// Creates the folder and its missing parents, each new one with
// PrivateFolderMode of the folder above it; true when the folder exists.
bool MakePrivateFolders(const QString &path);

// Files beside a data file (its lock file, error and set-aside copies) are
// used only when they are regular files: a symbolic link is never followed
// and a FIFO or device is never opened for reading or writing, so that such
// a thing put in their place neither hangs the program nor makes it read or
// rewrite another file. A refused file is named in the error; nothing is
// touched then.
//
// Reads the file: Missing when there is none; Failed (error in Polish naming
// the file) for a link, anything but a regular file, more than limit bytes,
// or a read error.
TReadResult ReadSideFile(const QString &path, QByteArray &data, qint64 limit, QString *error = nullptr);
// Replaces the file whole (temporary file renamed over it). An existing file
// keeps its mode; a new one gets mode, or PrivateFileMode of its folder when
// mode is -1. A name that holds anything but a regular file is refused.
bool WriteSideFile(const QString &path, const QByteArray &data, QString *error = nullptr, int mode = -1);
// The same, for a file that only tells something (a lock file names who
// holds its data file): written and renamed in place with no wait for the
// disk, which on a busy disk takes tens of milliseconds. While the system
// runs it is replaced whole as WriteSideFile replaces it (nobody sees half of
// it); after a power cut it may be missing, as it was before, or cut short.
bool WriteSideFileUnflushed(const QString &path, const QByteArray &data, QString *error = nullptr);
// Writes a new file under a name nobody uses (PrivateFileMode of its folder):
// refused when anything, a link included, has that name already.
bool CreateSideFile(const QString &path, const QByteArray &data, QString *error = nullptr);
// Whether anything (a dangling link included) has the name.
bool NameTaken(const QString &path);
// Deletes the file when it is a regular file; a link or anything else stays.
void RemoveSideFile(const QString &path);

// An exclusive lock (flock) held for the life of the object on the file that
// path names; the file is created empty when missing. A lock file that is
// itself replaced by WriteFileAtomically still works: after the lock is taken
// the path is checked to name the locked file, and taken again when it does
// not. Waits up to timeoutMs for another holder. On a file system without
// locks the object reports locked (there is nothing better to be had) and
// Unsupported() is true. A file it creates gets newFileMode less the umask.
class TFileUpdateLock {
public:
    explicit TFileUpdateLock(const QString &path, int timeoutMs = 10000, int newFileMode = 0666);
    ~TFileUpdateLock();
    TFileUpdateLock(const TFileUpdateLock &) = delete;
    TFileUpdateLock &operator=(const TFileUpdateLock &) = delete;

    bool IsLocked() const { return m_locked; }
    bool Unsupported() const { return m_unsupported; }
    // Why the lock could not be taken.
    const QString &Error() const { return m_error; }

private:
    int m_fd = -1;
    bool m_locked = false;
    bool m_unsupported = false;
    QString m_error;
};
