#pragma once
// The record of a commit of several lists ("zatwierdzenie.grupa" beside the
// lists' files, CommitGroup.h): what it says of each list's part, written
// and read by one pair of routines. Its bytes are the table at the head of
// CommitGroup.cpp, beside the code that writes and reads them. For the
// commit and its tests only, not for other folders.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Internal to its folder: data/ and tests/data/ only (the LayerOrder check).

// How one list's changes are made durable by the commit; the value is the
// byte the record stores.
// Not exported from the data library: what follows is linked only by the
// folder's own units and its tests (which link its objects), never by a
// declaration written elsewhere.
#pragma GCC visibility push(hidden)
enum class TCommitPartKind : quint8 {
    // Its records appended to its journal, confirmed once the commit is made.
    JournalAppended = 1,
    // Its file written whole: the new bytes wait beside it ("<file>.grupa")
    // until the commit is made.
    FileWrittenWhole = 2,
};

// What a file holds: its size and the CRC-32C of its bytes (size -1: there
// is no file).
struct TFileContent {
    qint64 Size = 0;
    quint32 Sum = 0;
    bool operator==(const TFileContent &) const = default;
};

// One list's part of the commit.
struct TCommitPart {
    TCommitPartKind Kind = TCommitPartKind::JournalAppended;
    // The list's file: its bare name in the record's folder.
    QString File;
    // JournalAppended: the start of the journal's header (it names the
    // content the journal extends), the length the commit confirms it to
    // and the turn of that confirmation.
    QByteArray JournalName;
    qint64 Length = 0;
    quint32 Turn = 0;
    // FileWrittenWhole: the file it replaces (Size -1: none yet) and the new
    // one.
    TFileContent Replaced;
    TFileContent New;
    bool operator==(const TCommitPart &) const = default;

    static TCommitPart Journal(const QString &file, const QByteArray &journalName, qint64 length, quint32 turn)
    {
        TCommitPart part;
        part.File = file;
        part.JournalName = journalName;
        part.Length = length;
        part.Turn = turn;
        return part;
    }
    static TCommitPart WholeFile(const QString &file, TFileContent replaced, TFileContent written)
    {
        TCommitPart part;
        part.Kind = TCommitPartKind::FileWrittenWhole;
        part.File = file;
        part.Replaced = replaced;
        part.New = written;
        return part;
    }
};

enum class TCommitRecordRead {
    Read,
    // Cut short, changed, of an unknown form or kind of part.
    Damaged,
    // Whole, but naming something other than a file beside it, or one file
    // twice.
    Elsewhere,
};

struct TCommitRecord {
    QList<TCommitPart> Parts;
    bool operator==(const TCommitRecord &) const = default;

    // The record's bytes, always of the current form.
    QByteArray Bytes() const;
    // The record that bytes hold, of the current form or the one before
    // (whose paths are taken by their last part, the file beside the
    // record); for Elsewhere, the names it gives that are no file beside it
    // are in elsewhere.
    static TCommitRecordRead Read(const QByteArray &bytes, TCommitRecord &record, QStringList &elsewhere);
};

#pragma GCC visibility pop
