#include "data/LogLinesWhenDurable.h"

#include "core/Cp1250.h"
#include "core/Crc32c.h"
#include "core/ErrorLog.h"
#include "data/DataFile.h"
#include "data/DataLists.h"
#include "data/JournalFormat.h"
#include "data/JournalInternal.h"
#include "data/ListJournal.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"
#include "platform/AtomicFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TWaitingLogLine {
    quint64 Mark;
    const tVqxList *List;
    QString File;
    QString Line;
};

QList<TWaitingLogLine> &waitingLogLines()
{
    static QList<TWaitingLogLine> lines;
    return lines;
}

quint64 &logLinesGiven()
{
    static quint64 given = 0;
    return given;
}

bool listIsCommitted(const tVqxList *list)
{
    return list && DataListRegister().contains(const_cast<tVqxList *>(list));
}

// The records of waiting lines: "wiersze_logow.czeka" in a folder of data
// files, all numbers little-endian:
//
//   magic   12 bytes  "VQXWIERSZE01"
//   lists    4        then each: the data file's bare name (length 4, UTF-8),
//                     its size 8 (-1: none) and CRC-32C 4, its journal's
//                     confirmed length 8 (-1: none, or nothing confirmed in
//                     it; below -1: a journal whose confirmation cannot be
//                     read, -2 - its size) and turn 4
//   logs     4        then each: the log's name (length 4, UTF-8; bare when
//                     it lies in the folder, else the full path) and its
//                     length 8 as the record was written
//   lines    4        then each: its list 4, its log 4, the text (length 4,
//                     UTF-8)
//   check    4        CRC-32C of everything before it
constexpr char kRecordMagic[12] = {'V', 'Q', 'X', 'W', 'I', 'E', 'R', 'S', 'Z', 'E', '0', '1'};
constexpr qint64 kRecordLimit = qint64(64) << 20;
// The part of a log read past its length noted, to find the lines there.
constexpr qint64 kLogTailLimit = qint64(64) << 20;

QString recordNameIn(const QString &folder) { return folder + QStringLiteral("/wiersze_logow.czeka"); }

// What a list's stored state was: its file and how far its journal is
// confirmed. A commit moves it; nothing else of this copy does while the
// record lies there.
struct TStateMark {
    qint64 FileSize = -1;
    quint32 FileSum = 0;
    qint64 JournalLength = -1;
    quint32 Turn = 0;
    bool operator==(const TStateMark &) const = default;
};

struct TLinesRecord {
    struct TListPart {
        QString File; // bare name in the folder
        TStateMark Mark;
    };
    struct TLogPart {
        QString File; // bare name, or the full path
        qint64 Length = 0;
    };
    struct TLine {
        quint32 List = 0;
        quint32 Log = 0;
        QString Text;
    };
    QList<TListPart> Lists;
    QList<TLogPart> Logs;
    QList<TLine> Lines;
};

std::function<void(const char *)> &linesHook()
{
    static std::function<void(const char *)> hook;
    return hook;
}

void linesStep(const char *step)
{
    if (linesHook())
        linesHook()(step);
}

// The records this copy wrote and has not removed yet: its commits are
// under way, nobody else's to settle.
QSet<QString> &recordsInFlight()
{
    static QSet<QString> records;
    return records;
}

// How far the journal beside file is confirmed (its header read).
void journalMarkOf(const QString &file, TStateMark &mark)
{
    mark.JournalLength = -1;
    mark.Turn = 0;
    const int fd = ::open(QFile::encodeName(JournalNameOf(file)).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return;
    struct stat st;
    QByteArray start;
    if (::fstat(fd, &st) == 0) {
        start.resize(qsizetype(qMin<qint64>(JournalFormat::kHeaderSize, st.st_size)));
        const ssize_t n = ::pread(fd, start.data(), size_t(start.size()), 0);
        start.resize(n < 0 ? 0 : qsizetype(n));
        const JournalFormat::TConfirmed confirmed = JournalFormat::slotsConfirm(start, st.st_size);
        if (confirmed.Valid && confirmed.Length <= JournalFormat::kHeaderSize) {
            // Nothing confirmed in it: a commit's appends cut short before
            // it was made hold no change, as no journal holds none.
        } else if (confirmed.Valid) {
            mark.JournalLength = confirmed.Length;
            mark.Turn = confirmed.Turn;
        } else {
            mark.JournalLength = -2 - qint64(st.st_size);
        }
    }
    ::close(fd);
}

// The stored state of file as the disk holds it; false when it cannot be read.
bool markOnDisk(const QString &file, TStateMark &mark)
{
    mark = TStateMark();
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st;
        const bool read = ::fstat(fd, &st) == 0 && SumOpenFileBytes(fd, 0, st.st_size, mark.FileSum);
        mark.FileSize = st.st_size;
        ::close(fd);
        if (!read)
            return false;
    } else if (errno != ENOENT) {
        return false;
    }
    journalMarkOf(file, mark);
    return true;
}

// The stored state of a list as this copy knows its file (summed once, then
// known from its reads and writes) and its journal's header.
bool markOfList(tVqxList &list, TStateMark &mark)
{
    JournalInternal::TJournalState &state = JournalInternal::stateOf(list);
    const QFileInfo info(list.FileName);
    if (!info.exists())
        return markOnDisk(list.FileName, mark);
    if (!JournalInternal::knowContent(list, state) || state.ContentSize != info.size())
        return markOnDisk(list.FileName, mark);
    mark = TStateMark();
    mark.FileSize = state.ContentSize;
    mark.FileSum = state.ContentSum;
    journalMarkOf(list.FileName, mark);
    return true;
}

void putText(QByteArray &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    JournalFormat::putUInt32(out, quint32(utf8.size()));
    out += utf8;
}

QByteArray recordBytes(const TLinesRecord &record)
{
    using JournalFormat::putUInt32;
    using JournalFormat::putUInt64;
    QByteArray out(kRecordMagic, sizeof kRecordMagic);
    putUInt32(out, quint32(record.Lists.size()));
    for (const TLinesRecord::TListPart &list : record.Lists) {
        putText(out, list.File);
        putUInt64(out, quint64(list.Mark.FileSize));
        putUInt32(out, list.Mark.FileSum);
        putUInt64(out, quint64(list.Mark.JournalLength));
        putUInt32(out, list.Mark.Turn);
    }
    putUInt32(out, quint32(record.Logs.size()));
    for (const TLinesRecord::TLogPart &log : record.Logs) {
        putText(out, log.File);
        putUInt64(out, quint64(log.Length));
    }
    putUInt32(out, quint32(record.Lines.size()));
    for (const TLinesRecord::TLine &line : record.Lines) {
        putUInt32(out, line.List);
        putUInt32(out, line.Log);
        putText(out, line.Text);
    }
    putUInt32(out, Crc32c(out.constData(), out.size()));
    return out;
}

// Reads the record; false when it is damaged.
class TRecordReader {
public:
    explicit TRecordReader(const QByteArray &bytes) : m_bytes(bytes), m_end(bytes.size() - 4) {}
    bool Take(quint32 &value)
    {
        if (m_end - m_at < 4)
            return false;
        value = JournalFormat::takeUInt32(m_bytes.constData() + m_at);
        m_at += 4;
        return true;
    }
    bool Take(qint64 &value)
    {
        if (m_end - m_at < 8)
            return false;
        value = qint64(qFromLittleEndian<quint64>(m_bytes.constData() + m_at));
        m_at += 8;
        return true;
    }
    bool Take(QString &text)
    {
        quint32 length = 0;
        if (!Take(length) || m_end - m_at < qint64(length))
            return false;
        text = QString::fromUtf8(m_bytes.constData() + m_at, qsizetype(length));
        m_at += length;
        return true;
    }
    bool AtEnd() const { return m_at == m_end; }

private:
    const QByteArray &m_bytes;
    qint64 m_end;
    qint64 m_at = sizeof kRecordMagic;
};

bool readRecord(const QByteArray &bytes, TLinesRecord &record)
{
    if (bytes.size() < qint64(sizeof kRecordMagic) + 16 ||
        !bytes.startsWith(QByteArray(kRecordMagic, sizeof kRecordMagic)) ||
        Crc32c(bytes.constData(), bytes.size() - 4) != JournalFormat::takeUInt32(bytes.constData() + bytes.size() - 4))
        return false;
    TRecordReader r(bytes);
    quint32 count = 0;
    if (!r.Take(count))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        TLinesRecord::TListPart list;
        qint64 length = 0;
        if (!r.Take(list.File) || !r.Take(list.Mark.FileSize) || !r.Take(list.Mark.FileSum) || !r.Take(length) ||
            !r.Take(list.Mark.Turn))
            return false;
        list.Mark.JournalLength = length;
        record.Lists << list;
    }
    if (!r.Take(count))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        TLinesRecord::TLogPart log;
        if (!r.Take(log.File) || !r.Take(log.Length))
            return false;
        record.Logs << log;
    }
    if (!r.Take(count))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        TLinesRecord::TLine line;
        if (!r.Take(line.List) || !r.Take(line.Log) || !r.Take(line.Text))
            return false;
        if (line.List >= quint32(record.Lists.size()) || line.Log >= quint32(record.Logs.size()))
            return false;
        record.Lines << line;
    }
    return r.AtEnd();
}

// A data file's name within the folder only: a record names nothing else.
bool bareName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'));
}

QString logNameIn(const QString &folder, const QString &log)
{
    return QFileInfo(log).absolutePath() == folder ? QFileInfo(log).fileName() : QFileInfo(log).absoluteFilePath();
}

QString logPathIn(const QString &folder, const QString &name)
{
    return name.contains(QLatin1Char('/')) ? name : folder + QLatin1Char('/') + name;
}

void flushFile(const QString &file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Appends to log those of lines (in their order) that its part past from
// does not hold, so that a line appended before a kill is not appended
// again; every line appended as AppendLineToFile appends it.
void appendLinesOnce(const QString &log, qint64 from, const QStringList &lines)
{
    QByteArray tail;
    QFile file(log);
    if (file.open(QIODevice::ReadOnly) && file.size() > from && file.seek(from))
        tail = file.read(kLogTailLimit);
    file.close();
    qsizetype at = 0;
    for (const QString &line : lines) {
        const QByteArray bytes = EncodeCp1250(line) + QByteArrayLiteral("\r\n");
        // A line of the log begins at the length noted or after a line's end.
        qsizetype found = tail.indexOf(bytes, at);
        while (found > 0 && tail.at(found - 1) != '\n')
            found = tail.indexOf(bytes, found + 1);
        if (found >= 0) {
            at = found + bytes.size();
            continue;
        }
        AppendLineToFile(log, line);
        linesStep("appended");
    }
}

void noteFolder(const QString &folder);

// The lines due, written: those of a folder whose record holds them once
// each (against the log's length noted there), the others appended; the
// logs flushed, then the records of folders where no line waits any more
// removed, the others written anew.
void writeDueLines(const QList<TWaitingLogLine> &due)
{
    if (due.isEmpty())
        return;
    // Their changes on disk, nothing of them written yet.
    linesStep("due");
    QSet<QString> logs;
    QSet<QString> folders;
    for (const TWaitingLogLine &line : due) {
        logs << line.File;
        const QString folder = QFileInfo(line.List->FileName).absolutePath();
        const QString record = recordNameIn(folder);
        if (!recordsInFlight().contains(record)) {
            AppendLineToFile(line.File, line.Line);
            continue;
        }
        folders << folder;
    }
    for (const QString &folder : std::as_const(folders)) {
        QByteArray bytes;
        TLinesRecord record;
        const bool read = ReadSideFile(recordNameIn(folder), bytes, kRecordLimit) == TReadResult::Read &&
                          readRecord(bytes, record);
        // Per log, in the order given.
        QList<QString> order;
        QHash<QString, QStringList> lines;
        for (const TWaitingLogLine &line : due) {
            if (QFileInfo(line.List->FileName).absolutePath() != folder)
                continue;
            if (!lines.contains(line.File))
                order << line.File;
            lines[line.File] << line.Line;
        }
        for (const QString &log : std::as_const(order)) {
            qint64 from = -1;
            if (read)
                for (const TLinesRecord::TLogPart &part : std::as_const(record.Logs))
                    if (logPathIn(folder, part.File) == QFileInfo(log).absoluteFilePath())
                        from = part.Length;
            if (from < 0) {
                for (const QString &line : std::as_const(lines[log]))
                    AppendLineToFile(log, line);
            } else {
                appendLinesOnce(log, from, lines[log]);
            }
        }
    }
    if (folders.isEmpty())
        return;
    for (const QString &log : std::as_const(logs))
        flushFile(log);
    linesStep("flushed");
    for (const QString &folder : std::as_const(folders)) {
        const bool waiting = std::any_of(waitingLogLines().cbegin(), waitingLogLines().cend(),
                                         [&folder](const TWaitingLogLine &line) {
                                             return QFileInfo(line.List->FileName).absolutePath() == folder;
                                         });
        // Still lines of changes to come: the record anew, so that a line
        // equal to one just written is not taken for it later.
        if (waiting) {
            noteFolder(folder);
            continue;
        }
        RemoveSideFile(recordNameIn(folder));
        recordsInFlight().remove(recordNameIn(folder));
    }
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The record of folder written anew with the lines waiting there now and
// each list's stored state as it is now (flushed), or removed when no line
// waits there.
void noteFolder(const QString &folder)
{
    const QString name = recordNameIn(folder);
    TLinesRecord record;
    QHash<const tVqxList *, quint32> listAt;
    QHash<QString, quint32> logAt;
    QSet<const tVqxList *> unknown;
    for (const TWaitingLogLine &line : std::as_const(waitingLogLines())) {
        if (!listIsCommitted(line.List) || line.List->FileName.isEmpty() ||
            QFileInfo(line.List->FileName).absolutePath() != folder || unknown.contains(line.List))
            continue;
        if (!listAt.contains(line.List)) {
            TStateMark mark;
            if (!markOfList(*const_cast<tVqxList *>(line.List), mark)) {
                // Its state cannot be told apart later: its lines wait in
                // memory only, as before.
                LogError(QStringLiteral(u"Nie zapisałem wierszy czekających na zapis zmian pliku: ") +
                         line.List->FileName);
                unknown << line.List;
                continue;
            }
            listAt.insert(line.List, quint32(record.Lists.size()));
            record.Lists << TLinesRecord::TListPart{QFileInfo(line.List->FileName).fileName(), mark};
        }
        const QString log = QFileInfo(line.File).absoluteFilePath();
        if (!logAt.contains(log)) {
            logAt.insert(log, quint32(record.Logs.size()));
            const QFileInfo info(log);
            record.Logs << TLinesRecord::TLogPart{logNameIn(folder, log), info.exists() ? info.size() : 0};
        }
        record.Lines << TLinesRecord::TLine{listAt.value(line.List), logAt.value(log), line.Line};
    }
    if (record.Lines.isEmpty()) {
        if (recordsInFlight().contains(name)) {
            RemoveSideFile(name);
            recordsInFlight().remove(name);
        }
        return;
    }
    QString error;
    if (!WriteSideFile(name, recordBytes(record), &error)) {
        LogError(QStringLiteral(u"Nie zapisałem wierszy czekających na zapis zmian: ") + error);
        return;
    }
    syncFolder(folder);
    recordsInFlight() << name;
    linesStep("noted");
}

QString folderOf(const QString &path) { return QFileInfo(path + QStringLiteral("/")).absolutePath(); }

} // namespace

void AppendLogLineWhenDurable(const tVqxList *list, const QString &file, const QString &line)
{
    ++logLinesGiven();
    if (!listIsCommitted(list)) {
        AppendLineToFile(file, line);
        return;
    }
    waitingLogLines().append(TWaitingLogLine{logLinesGiven(), list, file, line});
}

void WriteLogLinesOfDurableChanges()
{
    QList<TWaitingLogLine> &lines = waitingLogLines();
    if (lines.isEmpty())
        return;
    // Taken off the queue before they are written: a write never runs a
    // commit, but a line is written once whatever happens.
    QList<TWaitingLogLine> due;
    lines.removeIf([&due](const TWaitingLogLine &waiting) {
        // A list that left the register went through SettleLogLinesOfList.
        if (!listIsCommitted(waiting.List) || !ListChangesDurable(*waiting.List))
            return false;
        due.append(waiting);
        return true;
    });
    writeDueLines(due);
}

quint64 LogLinesMark() { return logLinesGiven(); }

void DropLogLinesOfList(const tVqxList &list, quint64 sinceMark)
{
    const qsizetype dropped = waitingLogLines().removeIf(
        [&list, sinceMark](const TWaitingLogLine &waiting) { return waiting.List == &list && waiting.Mark > sinceMark; });
    // The record of the folder tells no given-up change: a later commit of
    // the list (killed before its lines) would have them appended.
    if (dropped > 0 && !list.FileName.isEmpty()) {
        const QString folder = QFileInfo(list.FileName).absolutePath();
        if (recordsInFlight().contains(recordNameIn(folder)))
            noteFolder(folder);
    }
}

void SettleLogLinesOfList(const tVqxList &list)
{
    if (listIsCommitted(&list) && ListChangesDurable(list)) {
        QList<TWaitingLogLine> due;
        waitingLogLines().removeIf([&list, &due](const TWaitingLogLine &waiting) {
            if (waiting.List != &list)
                return false;
            due.append(waiting);
            return true;
        });
        writeDueLines(due);
        return;
    }
    DropLogLinesOfList(list);
}

void NoteLogLinesBeforeCommit()
{
    // Lines of changes durable already go now: the record judges a line by
    // a change of its list's state still to come.
    WriteLogLinesOfDurableChanges();
    QSet<QString> folders;
    for (const TWaitingLogLine &line : std::as_const(waitingLogLines()))
        if (listIsCommitted(line.List) && !line.List->FileName.isEmpty())
            folders << QFileInfo(line.List->FileName).absolutePath();
    // A record of this copy in a folder where nothing waits any more goes.
    for (const QString &record : QSet<QString>(recordsInFlight()))
        folders << QFileInfo(record).absolutePath();
    for (const QString &folder : std::as_const(folders))
        noteFolder(folder);
}

void SettleLogLinesLeftIn(const QString &folderGiven)
{
    const QString folder = folderOf(folderGiven);
    const QString name = recordNameIn(folder);
    if (recordsInFlight().contains(name) || !NameTaken(name))
        return;
    // A commit of several lists there is finished first: until then its
    // lists' states are not what the commit left.
    if (NameTaken(JournalInternal::groupNameIn(folder)))
        return;
    QByteArray bytes;
    QString error;
    if (ReadSideFile(name, bytes, kRecordLimit, &error) != TReadResult::Read) {
        LogError(error);
        return;
    }
    TLinesRecord record;
    bool named = readRecord(bytes, record);
    for (const TLinesRecord::TListPart &list : std::as_const(record.Lists))
        named = named && bareName(list.File);
    // Lines go to logs only, never to another file it might name.
    for (const TLinesRecord::TLogPart &log : std::as_const(record.Logs))
        named = named && (bareName(log.File) || log.File.startsWith(QLatin1Char('/'))) &&
                log.File.endsWith(QStringLiteral(".log"), Qt::CaseInsensitive) && !log.File.contains(QChar(u'\0'));
    if (!named) {
        // Which of its lines tell changes on disk is not known: kept aside
        // as found, never deleted.
        const QString aside =
            name + QStringLiteral(u".oryginał-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
        LogError(QStringLiteral(u"Uszkodzony zapis wierszy czekających na zapis zmian, odłożony jako: ") + aside);
        if (!QFile::rename(name, aside))
            LogError(QStringLiteral(u"Nie odłożyłem uszkodzonego zapisu: ") + name);
        return;
    }
    // Another copy that holds a file it names is committing now.
    for (const TLinesRecord::TListPart &list : std::as_const(record.Lists)) {
        const QString file = folder + QLatin1Char('/') + list.File;
        if (IsDataFileBusy(file) && !JournalInternal::thisCopyHolds(file))
            return;
    }
    QList<bool> moved;
    for (const TLinesRecord::TListPart &list : std::as_const(record.Lists)) {
        TStateMark now;
        if (!markOnDisk(folder + QLatin1Char('/') + list.File, now)) {
            LogError(QStringLiteral(u"Nie odczytałem pliku, by dopisać czekające wiersze: ") + list.File);
            return;
        }
        moved << (now != list.Mark);
    }
    for (qsizetype log = 0; log < record.Logs.size(); ++log) {
        QStringList lines;
        for (const TLinesRecord::TLine &line : std::as_const(record.Lines))
            if (line.Log == quint32(log) && moved.at(line.List))
                lines << line.Text;
        if (lines.isEmpty())
            continue;
        const QString path = logPathIn(folder, record.Logs.at(log).File);
        appendLinesOnce(path, record.Logs.at(log).Length, lines);
        flushFile(path);
    }
    linesStep("flushed");
    RemoveSideFile(name);
}

void SetLogLinesHook(std::function<void(const char *step)> hook) { linesHook() = std::move(hook); }
