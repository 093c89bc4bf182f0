#include "data/LogLinesWhenDurable.h"

#include "core/ErrorLog.h"
#include "data/DataLists.h"
#include "data/ListJournal.h"

#include <QList>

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
    for (const TWaitingLogLine &line : std::as_const(due))
        AppendLineToFile(line.File, line.Line);
}

quint64 LogLinesMark() { return logLinesGiven(); }

void DropLogLinesOfList(const tVqxList &list, quint64 sinceMark)
{
    waitingLogLines().removeIf(
        [&list, sinceMark](const TWaitingLogLine &waiting) { return waiting.List == &list && waiting.Mark > sinceMark; });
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
        for (const TWaitingLogLine &line : std::as_const(due))
            AppendLineToFile(line.File, line.Line);
        return;
    }
    DropLogLinesOfList(list);
}
