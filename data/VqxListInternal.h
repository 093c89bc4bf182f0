#pragma once
// Internal to its folder: what the units of the stored lists (VqxList.cpp,
// VqxListFile.cpp, VqxListRead.cpp, VqxListSave.cpp, VqxListAside.cpp)
// share, and nothing outside them uses.
#include "data/VqxList.h"

#include <QByteArray>
#include <QString>
#include <vector>

// The waiting records of a list: for each, its class, where its body (the
// bytes after the class identifier) lies in the file that was read, and the
// body's first byte; an entry's Where is its record's number in the table.
// The bodies are not copied: the list keeps the file open (a handle of its
// own, so a file replaced by a save meanwhile is still the one read) and
// reads them again when the entries are made, through one window that
// making entries one after another reuses. The whole goes, the file's
// handle with it, when none waits.
// Hidden, as everything here: not exported from the data library.
struct __attribute__((visibility("hidden"))) tVqxList::TDeferredRecords {
    static constexpr qint64 kWindowBytes = qint64(256) * 1024;
    static constexpr qint64 kLargestBody = qint64(1) << 20;
    struct TRecord {
        const TVqxClass *Class;
        qint64 Offset;
        quint32 Length;
        quint8 FirstByte;
    };
    std::vector<TRecord> Records;
    qsizetype Waiting = 0;
    int Fd = -1;
    QString Path;
    qint64 End = 0; // where the last waiting body ends
    QByteArray Window;
    qint64 WindowStart = 0;
    qint64 WindowSize = 0;

    TDeferredRecords() = default;
    TDeferredRecords(const TDeferredRecords &) = delete;
    TDeferredRecords &operator=(const TDeferredRecords &) = delete;
    ~TDeferredRecords();

    // The body of record, read from the file when the window does not hold it.
    const char *BodyOf(const TRecord &record);
};

// Not exported from the data library: what follows is linked only by the
// folder's own units and its tests (which link its objects), never by a
// declaration written elsewhere.
#pragma GCC visibility push(hidden)
// A number that moves whenever Lock waits for the file or tells the user
// something: a window's loop may have run meanwhile (and anything shown
// looked at a list's entries).
quint64 LockMessagesTold();

// What a save tells of its failure: gathered for the step's one message
// while that is asked for, else shown.
inline void TellSaveFailure(const QString &text) { TellOrGatherForTheStep(text); }

#pragma GCC visibility pop
