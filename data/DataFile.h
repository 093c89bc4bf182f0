#pragma once
// Data files on disk: the lock that keeps other copies of the program from
// writing a file in use, the lock file that tells who holds it, the busy test,
// the backup copy and the safe replacement of a data file.
//
// Locks. A copy of the program that works with a data file holds it open with
// an exclusive open-file-description lock (F_OFD_SETLK, write lock over the
// whole file) and leaves beside it the lock file "<data file>.ini" with one
// section [Lock]: Data (when the lock was taken, "dd-mm-yyyy hh:mm:ss"),
// Machine, User, App, Id (the identity) and Path (the executable), written in
// that order through the settings store's INI writer. Another copy finds the
// file busy and reads the lock file to tell the user who holds it. Locks on a
// file are tied to the open file: they end when the holder closes it or dies,
// so a lock file left behind by a crash names the last holder while the file
// itself is free again.
//
// Replacement. A data file is never written in place: the new contents go to
// a temporary file in the same folder, which is flushed to the disk and then
// renamed over the data file, so that the name always holds either the old or
// the new file. The old file is kept as "Kopia " + its name when it has more
// than 199 bytes. The lock travels with the replacement: the temporary file
// is locked before it is renamed, so no other copy can take the new file
// between the rename and the relock.
//
// Nothing here raises; failures are answered and described.
#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QString>

#include <functional>

// "<data file>.ini".
QString LockFileNameOf(const QString &fileName);

// True when the file exists and another open file holds a lock on it, when it
// cannot be opened for writing, or when it is read-only (no write permission
// for anybody). A lock taken through another open file of this same process
// (another list, or the list asking) counts as well.
bool IsDataFileBusy(const QString &fileName);

// Opens the file for reading and writing and takes the exclusive lock: the
// open file (the lock handle), or -1 with the reason in error (the file is
// missing, busy, or the file system refuses locks).
int LockDataFile(const QString &fileName, QString *error = nullptr);
// Releases the lock and closes the handle; true when the release succeeded.
// Nothing for -1.
bool UnlockDataFile(int handle);
// Whether the handle still holds the file the name names now (a replacement by
// another program gives the name a new file).
bool LockHoldsFile(int handle, const QString &fileName);

// Writes the lock file of the data file: who holds it, where and since when.
// False, with the reason naming it, when the lock file in place cannot be
// used: one that is not a regular file (a link, a FIFO) or is too large is
// left as it is (see ReadSideFile in platform/AtomicFile.h). A failed write
// is ignored.
bool WriteLockFile(const QString &fileName, QString *error = nullptr);
// Deletes the lock file (nothing when there is none or it is not a regular file).
void RemoveLockFile(const QString &fileName);
// Who holds the file, read from its lock file: "Plik bazy danych <name> nie
// jest dostępny. …" with "(nieznanym)", "(nieznanego)", "(nieznany)",
// "(nieznanej)" for a missing machine, user, program or identity. A lock file
// that cannot be used adds a line telling why. A file on a file system
// mounted read-only, or one this user may not write, is held by nobody: the
// text says it cannot be written there (NotWritableText) instead.
QString LockInfoText(const QString &fileName);
// Whether the file (or, when it is missing, its folder) lies on a file
// system mounted read-only, where no copy of the program can write it.
bool OnReadOnlyFileSystem(const QString &fileName);
// What the user is told of a data file on a read-only file system.
QString ReadOnlyFileSystemText(const QString &fileName);
// Why no copy of the program run by this user can write the data file (or,
// when it is missing, create it): its folder lies on a read-only file
// system, or the folder or the file is not writable for this user (a folder
// made by another account). Told as such, with what to do, never as a file
// held by another program to wait for. Empty when it can be written.
QString NotWritableText(const QString &fileName);
// A folder nobody can write here is told once, not at every commit that
// finds it so: true the first time for the file's folder (then told), false
// after that (only logged) until a save in that folder succeeds again
// (NoteFolderWritable).
bool TellNotWritableNow(const QString &fileName);
void NoteFolderWritable(const QString &fileName);

// The file's folder + "Kopia " + its name.
QString BackupCopyNameOf(const QString &fileName);
// The backup copy kept before a data file is overwritten. False for a missing
// file; true without a copy for a file of 199 bytes or less. Otherwise the
// file is copied over "Kopia " + its name (move: moved there, an old copy
// deleted first); true when done. The copy is written whole before it takes
// the name, so an existing copy is never left half replaced.
bool BackupFileCopy(const QString &fileName, bool move);

// A name of its own beside the data file for a copy that must not be lost:
// the data file's name + "." + label + "-" + "yyyymmdd_hhnnss" of now, with
// "-2", "-3" … added while such a file exists.
QString SideFileNameOf(const QString &fileName, const QString &label);

enum class TReplaceResult { Written, Busy, Failed, Changed };

// What a caller adds to a replacement, run while the file is held for it:
// StillAsRead is asked with the expected stamp (false: Changed, nothing
// written), for what lies beside the file; HoldsAsRead is asked when the
// file held differs from the expected stamp but not in size (now: its
// stamp), whether it still holds what the caller read or wrote (true: no
// change); BeforeBackup runs just before the backup copy is replaced by a
// new one (with makeBackup, a copy to be made); BeforeRename runs once the new
// bytes are on the disk under their temporary name, just before they take
// the file's name; AfterRename runs once the new file has the name, before
// anybody else can take it.
struct TReplaceHooks {
    std::function<bool()> StillAsRead;
    std::function<bool(const TFileStamp &now)> HoldsAsRead;
    std::function<void()> BeforeBackup;
    std::function<void()> AfterRename;
    std::function<void()> BeforeRename;
    // Once the old file is the backup copy (made true) or no copy was made
    // of it (false), before BeforeRename.
    std::function<void(bool made)> AfterBackup;
};

// Replaces the data file with the bytes (a missing file is created). lockHandle
// is the lock the caller holds on the file, or -1: on success a held lock now
// holds the new file (the old handle is released); without one, the file is
// locked for the time of the write and released after. Busy: another program
// holds the file or it is read-only. Failed: error says why; the data file is
// left as it was. With makeBackup the old file becomes the backup copy (as
// BackupFileCopy) just before the new one takes its name; backupError tells
// when that copy could not be made (the file is written all the same).
// With expected (the file as the caller last read or wrote it; Exists false:
// there was none), Changed when the file held for the write is another one
// now: another program saved it meanwhile, and nothing is written. hooks:
// see TReplaceHooks.
// The new file keeps the mode and group of the file it replaces; a new data
// file gets PrivateFileMode of its folder. Temporary files that killed saves
// left beside the file, and that no running copy holds, are removed.
TReplaceResult ReplaceDataFile(const QString &fileName, const QByteArray &bytes, bool makeBackup, int &lockHandle,
                               QString &error, QString *backupError = nullptr,
                               const TFileStamp *expected = nullptr, const TReplaceHooks *hooks = nullptr);

// The new bytes of a data file written and flushed beside it ahead of its
// replacement, as ReplaceDataFile writes them (a temporary file of the
// file's own, locked from its creation so that no cleanup takes it, with the
// mode and group of the file it is to replace), by any thread: so that a
// long write waits for nobody, and the replacement itself (ReplaceDataFileWith,
// on the thread that owns the list) only renames it. Size and Sum (CRC-32C)
// tell what it holds. Dropped: closed and removed.
struct TPreparedDataFile {
    QByteArray TempName;
    int Handle = -1;
    qint64 Size = 0;
    quint32 Sum = 0;
};
bool BeginPreparedDataFile(const QString &fileName, TPreparedDataFile &prepared, QString &error);
bool AppendPreparedDataFile(TPreparedDataFile &prepared, const char *data, qint64 size, QString &error);
bool FlushPreparedDataFile(TPreparedDataFile &prepared, QString &error);
void DropPreparedDataFile(TPreparedDataFile &prepared);
// ReplaceDataFile with the bytes prepared (flushed): the same checks, backup
// copy, hooks and passing of the lock; the prepared file is used up
// whatever the result (dropped unless it took the name).
TReplaceResult ReplaceDataFileWith(const QString &fileName, TPreparedDataFile &prepared, bool makeBackup,
                                   int &lockHandle, QString &error, QString *backupError = nullptr,
                                   const TFileStamp *expected = nullptr, const TReplaceHooks *hooks = nullptr);

// At start-up: removes what killed writes left beside the data file (the
// temporary files of its saves and of the files beside it: its lock file,
// backup, error and set-aside copies), while this copy holds the file's lock
// for the time of it; nothing when another copy holds the file. Only regular
// files of those names go, never what a link names.
void RemoveStaleTemporaryFiles(const QString &fileName);
// The same for a settings file written through the INI engine (".vqx.ini."
// and six letters or digits), under the file's update lock.
void RemoveStaleSettingsTemporaryFiles(const QString &iniFile);
// Whether the file's name is one of a temporary file of a data file's
// write or of a file beside it, as the cleanup above knows them (a save's, a
// journal fold's prepared file, a killed save's leftover): no file of the
// data set, one that comes and goes while the program runs, and is written
// meanwhile by a thread of its own.
bool IsDataFileTemporary(const QString &fileName);

// Test seam: called between the steps of ReplaceDataFile with the step's name
// ("temp" created, "chunk" of data written, "synced", "backup" made,
// "backup-beside" after its AfterBackup hook, "marked" after its
// BeforeRename hook, "renamed", "after-rename" after its AfterRename hook,
// "folder-synced" once the folder is flushed;
// BeginPreparedDataFile, AppendPreparedDataFile and FlushPreparedDataFile
// call it too, from the thread that calls them),
// so that a test can stop or kill the writing process at each of them. Empty
// by default.
void SetDataFileWriteHook(std::function<void(const char *step)> hook);
