#pragma once
// The single-instance guard: a lock file in the user's runtime folder stands in
// for the named mutex that the system makes from the executable's path.
//
// Every running copy of the program holds a shared lock on the file for its
// whole run, so the lock "exists" while any copy runs, the way a named mutex
// exists while any copy holds a handle to it. A starting copy first tries the
// exclusive lock: when it gets it no other copy runs (a file left behind by a
// copy that died holds no lock, so it is recognised as stale and taken over);
// it writes its process id into the file and keeps a shared lock. When
// another copy holds the file, the starting copy still joins with a shared
// lock and is told so. The last copy to end removes the file (it alone can
// take the exclusive lock then); a copy that opened the file just before
// finds it gone and opens it anew.
//
// A copy whose windows are gone and that only finishes its work (the last
// saves) gives up the first byte of its shared lock (MarkClosing) and keeps
// the rest until it ends. So a starting copy that cannot take the exclusive
// lock tells the two apart: a lock on the first byte is a copy that runs; a
// lock on the rest alone is a copy that closes, which the start waits for
// instead of asking whether to run a second copy beside it.
//
// The locks are open-file-description locks: they belong to the open file,
// not to the process, so two locks in one process see each other, and they
// are released when the process ends however it ends. The file is not handed
// to programs this one starts.
#include <QString>
#include <QtGlobal>

enum class TInstanceLockResult {
    Acquired,      // no other copy runs
    HeldByAnother, // another copy runs (this one holds a shared lock all the same)
    OthersClosing, // no other copy runs, but one or more still finish their work
                   // (this one holds nothing: ask again once they are gone)
    Failed,        // the lock file could not be made or locked
};

class TSingleInstanceLock {
public:
    TSingleInstanceLock() = default;
    ~TSingleInstanceLock();
    TSingleInstanceLock(const TSingleInstanceLock &) = delete;
    TSingleInstanceLock &operator=(const TSingleInstanceLock &) = delete;

    // Takes the lock of that name (letters, digits, '-', '.' and '_'; the
    // caller makes it so). A lock held already is released first.
    TInstanceLockResult Acquire(const QString &name);
    // Gives the lock up; nothing when none is held.
    void Release();
    // This copy's windows are gone: it only finishes its work. A copy that
    // starts from now on waits for it instead of being told another runs.
    void MarkClosing();
    bool IsHeld() const { return m_fd >= 0; }
    // The lock file (empty before Acquire).
    QString FileName() const { return m_fileName; }

private:
    int m_fd = -1;
    QString m_fileName;
};

// The folder of the lock files, with a trailing '/': the user's runtime folder
// ($XDG_RUNTIME_DIR), else the program folder.
QString SingleInstanceLockFolder();
// The lock file of that name: the folder + name + ".lock".
QString SingleInstanceLockFile(const QString &name);
// The process id written by the copy that took the lock last; 0 when the file
// is missing or holds none.
qint64 SingleInstanceHolderPid(const QString &name);
