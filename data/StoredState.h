#pragma once
// The taking of a data file's stored state, the file with its journal
// (ListJournal.h), for a copy of it, and of several files as one state of
// their folders, with no commit of several lists (CommitGroup.h) half in and
// half out of what is taken. Nothing here writes a data file or a journal
// (only a commit cut short is finished first).
#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The stored state of a data file taken whole for a copy of it (a backup,
// the safety copy of a restore): the file's bytes and those of its journal.
// The journal names the file by what it holds, so the pair read back from
// the copy, anywhere, is read as the list was stored.
struct TStoredState {
    QByteArray File;
    TFileStamp FileStamp; // of the file read
    bool HasJournal = false;
    QByteArray Journal;
    // Given before the taking: the file's bytes go into a new private file
    // of this name a part at a time as they are read, never held whole
    // (hundreds of megabytes), and File stays empty; CopySize and CopySum
    // (CRC-32C) tell what the copy holds. A taking that ends otherwise than
    // Taken leaves no copy.
    QString CopyTo;
    qint64 CopySize = 0;
    quint32 CopySum = 0;
};
enum class TStoredStateResult { Taken, Missing, Busy, Failed };
// Takes the file and its journal under the file's lock: nobody writes
// either while they are read. A file another copy of the program holds (it
// may append to the journal or write the file whole meanwhile) is read
// while that copy holds it, and taken when the reads make one state: the
// name still names the file read (a data file is never written in place,
// only replaced), and its journal extends exactly that file with whole
// records (a journal is only ever appended to). A journal that stays as it
// is but does not extend the file whole (damaged, of another form of the
// file) is taken as it lies: the copy read back keeps it aside as the file
// itself would. Reads that never agree within waitMs give Busy, with who
// holds the file in error; Failed: the file or its journal cannot be read
// (error says why); Missing: there is no such file.
TStoredStateResult TakeStoredState(const QString &fileName, TStoredState &state, QString &error, int waitMs = 5000);
// Test seam: called each time the reads of a file another copy holds did
// not make one state, before it is read again, so that a test can change
// the file between any two reads whatever the machine's speed. Empty by
// default.
void SetStoredStateRetryHook(std::function<void()> hook);

// Several data files taken as above, as one state of their folders: a commit
// of several lists cut short is finished first (FinishPendingCommit), then
// the files are taken and looked at again until no commit lay between
// (nothing changed between the two, and no record of a commit was there at
// the start of either), so that no commit falls half in and half out of
// what is taken. Each file's own result is in taken (a file not taken goes
// into no copy). Busy, with taken empty and error saying why and what to do
// (who holds the files; close that copy or wait for it, and try again), when
// another copy kept committing for waitMs.
struct TStoredFileState {
    QString FileName;
    TStoredStateResult Result = TStoredStateResult::Missing;
    TStoredState State;
    QString Error;
};
// runReads, when given, runs each round of the reads (each file taken under
// its lock, then looked at again; no message, no list touched): on a thread
// of its own while the window answers. The finishing of a commit cut short
// stays on the caller's thread.
using TStoredStateReads = std::function<void(const std::function<void()> &reads)>;
// copies, when given, names for each file the new file its bytes go into
// (TStoredState::CopyTo).
TStoredStateResult TakeStoredStatesTogether(const QStringList &fileNames, QList<TStoredFileState> &taken,
                                            QString &error, int waitMs = 30000,
                                            const TStoredStateReads &runReads = {},
                                            const QStringList &copies = {});
