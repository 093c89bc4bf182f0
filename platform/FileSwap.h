#pragma once
// Files of a folder replaced as one: a kill at any moment leaves the folder
// wholly old or wholly new once the next run has looked at it.
//
// The new files are written into a working folder inside the folder
// (".morwek-zamiana-" + six letters or digits), held locked (flock) by the
// swap that made it. Once all are there, they are flushed, and a record of
// the swap (each file's place, the name its old file is set aside under)
// is flushed and takes its name beside the working folder (the working
// folder's name + ".zapis"). Only then is each old file renamed aside and
// the new one into its name. When all are in place the folders are flushed,
// the old files go, then the record, then the working folder. A swap that
// fails on the way puts every old file back and takes away the new ones,
// the files it placed where none existed included.
//
// The folder is remembered in the program folder (TWorkPlace, WorkPlaces.h)
// before the working folder is made, and that entry is on the disk before
// the record; it goes once nothing of the swap is left. So the next start
// finds a swap killed in any folder, not only in the current identity's.
//
// FinishLeftSwaps, at the next start or before the next swap into the
// folder, finishes a swap whose record it finds (or undoes it when it
// cannot be finished) and removes working folders that no swap holds.
// A swap under way (its working folder locked by a running copy) is never
// touched.
// Nothing but those is ever touched: the files named in a record, and in a
// working folder only the files a swap writes there.
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TFileSwap {
public:
    // Remembers root for the next start and makes the working folder in it
    // (a folder that exists); see IsValid.
    explicit TFileSwap(const QString &root);
    // Removes the working folder with what is left in it.
    ~TFileSwap();
    TFileSwap(const TFileSwap &) = delete;
    TFileSwap &operator=(const TFileSwap &) = delete;

    bool IsValid() const;
    // Why the working folder could not be made.
    QString Error() const;
    // The working folder; StagedName gives the name of the n-th file to write there.
    QString Folder() const;
    QString StagedName(int n) const;
    // The file written as Folder()/StagedName(n) goes to dest, a path inside
    // root (a sub-folder that exists); added in the order of n from 0.
    void Add(const QString &dest);
    // Flushes the new files, writes the record, puts them in place. True when
    // all are in place; false (error set) with the folder as it was.
    bool PutInPlace(QString *error = nullptr);

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> d;
};

// What swaps killed in root left: each recorded swap no run holds is
// finished, or undone when it cannot be finished, and each working folder
// no run holds is removed. Gives a line for each swap finished or undone
// and for each thing that could not be dealt with (kept as it is), for the
// error log; problems, when given, receives the lines of the latter alone.
// Nothing raises.
QStringList FinishLeftSwaps(const QString &root, QStringList *problems = nullptr);
// The same, counting the swaps finished and those undone.
struct TLeftSwapsDealtWith {
    int Finished = 0;
    int Undone = 0;
};
QStringList FinishLeftSwaps(const QString &root, QStringList *problems, TLeftSwapsDealtWith &dealtWith);

// Working folders a run makes beside the user's files (mkdtemp's prefix +
// "XXXXXX") and holds locked while it works in them: whether name is one
// made from prefix (six letters or digits after it), and the folder opened
// and locked without waiting (flock): -1 when it is no folder or another run
// holds it (busy, when given, then true). The caller closes what it gets.
bool IsTemporaryFolderName(const QString &name, const QString &prefix);
int LockFolderWithoutWaiting(const QString &folder, bool *busy = nullptr);

// Held on a folder (flock on the folder itself, waiting for it) while a run
// makes a working folder or file there and locks it, and while a cleaning
// locks what earlier runs left there: a cleaning then never takes a working
// folder another running copy has made and not yet locked for its own. Held
// for those few calls only. A folder that cannot be opened is not held (the
// making or cleaning goes on as it would without).
class TFolderMakingLock {
public:
    explicit TFolderMakingLock(const QString &folder);
    ~TFolderMakingLock();
    TFolderMakingLock(const TFolderMakingLock &) = delete;
    TFolderMakingLock &operator=(const TFolderMakingLock &) = delete;

private:
    int m_fd = -1;
};

// For tests: called before each call of a swap that changes the disk or
// flushes it (PutInPlace and FinishLeftSwaps alike; the remembered folder's
// entry flushed and removed too), with the call's name ("fsync", "rename",
// "unlink", "rmdir", "record") and the path it is about (a rename's new
// name); false makes the call fail as the system would.
// Empty by default.
void SetFileSwapHook(std::function<bool(const char *call, const QString &path)> hook);
