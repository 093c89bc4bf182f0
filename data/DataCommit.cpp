#include "data/CommitGroup.h"
#include "data/DataCommit.h"

#include "core/ErrorLog.h"
#include "core/Exceptions.h"
#include "core/Options.h"
#include "core/OptionsSaveGate.h"
#include "core/UiHooks.h"
#include "data/DataCommitInternal.h"
#include "data/DataFile.h"
#include "data/DataLists.h"
#include "data/ListJournalHooks.h"
#include "data/LogLinesWhenDurable.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <exception>
#include <type_traits>

namespace {

// The commit of several lists; the reason why it was not made (nothing of
// it written), empty when it was.
QString GuardedCommitTogether(const QList<tVqxList *> &lists)
{
    QString notMade;
    try {
        SaveListsChangesTogether(lists, &notMade);
    } catch (const std::exception &e) {
        const auto *ours = dynamic_cast<const Exception *>(&e);
        notMade = ours ? ours->Message() : QString::fromLocal8Bit(e.what());
        LogError(QStringLiteral(u"Nie zatwierdziłem zmian kilku plików razem: ") + notMade);
    }
    return notMade;
}

// What the user is told of a commit of several lists that was not made.
QString NotSavedTogetherText(const QList<tVqxList *> &lists, const QString &why)
{
    QStringList names;
    QString reason = why;
    for (const tVqxList *list : lists) {
        names << QFileInfo(list->FileName).fileName();
        // A folder this user may not write is the cause, told as such (the
        // error of the one write tried names no more than that write).
        if (reason == why)
            if (const QString notWritable = NotWritableText(list->FileName); !notWritable.isEmpty())
                reason = notWritable;
    }
    return QStringLiteral(u"Nie zapisałem zmian w plikach: %1.\r\nZmiany te zapisuje się tylko razem, a wspólnego "
                          u"zapisu nie udało się wykonać, więc żaden z tych plików nie został zapisany osobno.\r\n"
                          u"Przyczyna: %2")
        .arg(names.join(QStringLiteral(", ")), reason);
}

// The lists of a commit that nobody held (a modal module run lets its list
// go around the dialog), held by this copy while the commit runs: their
// changes then go to the journal as a held list's do, instead of the whole
// file being written while the OK waits. Only a list read whole that holds
// the file and journal as this copy last knew them (the commit checks them
// again under the lock) and whose kind is locked at all; each is let go
// again at the end, as it was.
class THeldForCommit {
public:
    explicit THeldForCommit(const QList<tVqxList *> &lists)
    {
        for (tVqxList *list : lists) {
            if (list->Locked || list->NotLoaded() || !list->BoundToKind || list->FileName.isEmpty() ||
                IsDictionaryKind(list->Kind) || IsNotLockedKind(list->Kind) || !QFileInfo::exists(list->FileName) ||
                list->ChangedOnDisk() || !JournalAsKnown(*list))
                continue;
            // Busy for another copy: the commit goes on as without the lock.
            const int handle = LockDataFile(list->FileName);
            if (handle < 0)
                continue;
            list->LockHandle = handle;
            list->Locked = 1;
            WriteLockFile(list->FileName);
            m_held << THeld{list, list->Touched};
        }
    }
    ~THeldForCommit()
    {
        for (const THeld &held : std::as_const(m_held)) {
            if (!DataListRegister().contains(held.List))
                continue;
            held.List->Unlock();
            held.List->Touched = held.Touched;
        }
    }
    THeldForCommit(const THeldForCommit &) = delete;
    THeldForCommit &operator=(const THeldForCommit &) = delete;

private:
    struct THeld {
        tVqxList *List;
        quint8 Touched;
    };
    QList<THeld> m_held;
};

std::function<QString()> &commitRefusal()
{
    static std::function<QString()> hook;
    return hook;
}

// Steps that commit only their own list (CommitOwnStep) under way.
int &ownStepsUnderWay()
{
    static int depth = 0;
    return depth;
}

int &stepsUnderWay()
{
    static int depth = 0;
    return depth;
}

int &wholeStepsUnderWay()
{
    static int depth = 0;
    return depth;
}

} // namespace

// How many times this run a commit set out to write changed lists: a step
// during which this moved may have numbered something on disk.
quint64 &listWritesBegun()
{
    static quint64 count = 0;
    return count;
}

namespace {

// What was told, while a step was under way, of a commit of several lists
// not made: the commit that ends the step (a command that saved every list,
// a form whose OK asked for it) finds the same and tells it no second time.
QString &toldWithinTheStep()
{
    static QString text;
    return text;
}

// Tells a commit of several lists not made, once for the step.
void TellNotSavedTogether(const QString &text)
{
    // Told already within this step (a form's OK, then the form's end, then
    // the command's end): not again.
    if (!text.isEmpty() && text == toldWithinTheStep()) {
        if (stepsUnderWay() == 0)
            toldWithinTheStep().clear();
        return;
    }
    if (stepsUnderWay() > 0)
        toldWithinTheStep() = text;
    UiHooks().MessageDialog(QStringLiteral(u"!") + text +
                            QStringLiteral(u"\r\nZmiany zostały w programie: spróbuję je zapisać przy następnym "
                                           u"zatwierdzeniu zmian."));
}

QList<tVqxList *> ListsLeftUnsaved();

// The count of data changes (DataChangesCount) as the last commit that left
// changes unsaved found it, or as they were last told: a later commit tells
// again only when something changed since, so that one change is told once
// and no commit without new changes (an idle save, a dialog closed without
// any) repeats it.
quint64 &changesToldUnsaved()
{
    static quint64 count = 0;
    return count;
}

// Whether changes left unsaved were told (or found told) within the step
// under way: the commit that ends the step tells them no second time.
bool &stillUnsavedToldInStep()
{
    static bool told = false;
    return told;
}

// The short cause of changes left unsaved, as far as it is known.
QString UnsavedCause(const tVqxList &list)
{
    if (!NotWritableText(list.FileName).isEmpty())
        return QStringLiteral(u"Folder danych %1 nie przyjmuje zapisu.")
            .arg(QDir::toNativeSeparators(QFileInfo(list.FileName).absolutePath()));
    return QStringLiteral(u"Zapis tych plików się nie udał.");
}

// Tells briefly, after a commit whose new changes could not be written and
// whose failure was told before (the full text once), that they are still
// not on disk.
void TellStillUnsaved()
{
    const QList<tVqxList *> lists = ListsLeftUnsaved();
    if (lists.isEmpty())
        return;
    UiHooks().MessageDialog(QStringLiteral(u"!Nie zapisałem tych zmian na dysku. ") + UnsavedCause(*lists.first()) +
                            QStringLiteral(u"\r\nCzekają na zapis zmiany w plikach: ") + FilesLeftUnsavedText() +
                            QStringLiteral(u".\r\nZapiszę je przy następnym zatwierdzeniu zmian, gdy zapis znów "
                                           u"będzie możliwy; jeśli program zostanie wcześniej zamknięty, przepadną."));
}

// Whether nothing of the list waits to be saved (or it is there no more).
bool SavedOrGone(const tVqxList *list) { return !DataListRegister().contains(list) || ListChangesDurable(*list); }

// The lists that commits of several lists not made left marked changed: as
// long as one of them holds unsaved changes, none is written alone.
QList<tVqxList *> &leftByACommitNotMade()
{
    static QList<tVqxList *> lists;
    return lists;
}

// Makes durable the changes of the given lists (those of DataListRegister
// left unsaved): the lists of one folder (the identity's, that of the first)
// in one commit when there are several (a document and the stock it moved),
// then whatever is left one by one. A commit of several lists that could not
// be made writes none of them alone and is told (in notSaved when given,
// else shown). True when none of the given lists is left unsaved.
bool CommitListsChanges(QList<tVqxList *> changed, QString *notSaved)
{
    leftByACommitNotMade().removeIf(SavedOrGone);
    changed.removeIf(SavedOrGone);
    if (changed.isEmpty())
        return true;
    // The log lines of the changes go with the commit: noted before it, so
    // that a kill before they are written leaves them to the next start.
    NoteLogLinesBeforeCommit();
    ++listWritesBegun();
    TUiHooks &ui = UiHooks();
    ui.SetBusyCursor();
    // A message shown by this commit may commit again as it closes (the
    // message is a form of its own): that commit tells nothing of this one.
    static int depth = 0;
    struct TDepth {
        TDepth() { ++depth; }
        ~TDepth() { --depth; }
    } const nested;
    const quint64 toldBefore = SaveFailuresToldCount();
    bool toldTogether = false;
    QList<tVqxList *> together = changed;
    const QString firstFile = together.first()->FileName;
    const QString folder = QFileInfo(together.first()->FileName).absolutePath();
    together.removeIf([&folder](const tVqxList *l) { return QFileInfo(l->FileName).absolutePath() != folder; });
    const THeldForCommit held(together);
    // A joint commit not made writes none of its lists alone: the document
    // would stand on disk without the stock it moved, or the other way round.
    QList<tVqxList *> waiting;
    const QString refused = commitRefusal() ? commitRefusal()() : QString();
    if (together.size() > 1 || !refused.isEmpty()) {
        if (const QString why = refused.isEmpty() ? GuardedCommitTogether(together) : refused; !why.isEmpty()) {
            waiting = together;
            for (tVqxList *list : std::as_const(together))
                if (!leftByACommitNotMade().contains(list))
                    leftByACommitNotMade() << list;
            const QString text = NotSavedTogetherText(together, why);
            LogError(text);
            if (notSaved)
                *notSaved = text;
            else if (NotWritableText(together.first()->FileName).isEmpty() ||
                     TellNotWritableNow(together.first()->FileName)) {
                TellNotSavedTogether(text);
                toldTogether = true;
            }
        }
    }
    SaveEachDataList([&changed, &waiting](tVqxList &list) {
        if (changed.contains(&list) && !waiting.contains(&list))
            SaveListChangesDurably(list);
    });
    ui.RestoreCursor();
    leftByACommitNotMade().removeIf(SavedOrGone);
    const bool saved = std::all_of(changed.cbegin(), changed.cend(), SavedOrGone);
    // Written there: a folder that could not be written is told again when
    // it cannot be once more.
    if (saved) {
        NoteFolderWritable(firstFile);
    } else if (!notSaved) {
        // Each commit whose changes are not on disk says so: in full when
        // its failure was told just now, else briefly, once for new changes.
        // Once for a user's step: the commits of the forms and commands
        // within it, and the one that ends it, tell it no second time.
        bool told = toldTogether || SaveFailuresToldCount() != toldBefore;
        const bool newChanges = DataChangesCount() != changesToldUnsaved();
        changesToldUnsaved() = DataChangesCount();
        if (!told && newChanges && depth == 1 && !stillUnsavedToldInStep()) {
            TellStillUnsaved();
            told = true;
        }
        if (stepsUnderWay() == 0)
            stillUnsavedToldInStep() = false;
        else if (told)
            stillUnsavedToldInStep() = true;
    }
    return saved;
}

// The lists of DataListRegister with changes that are not on disk.
QList<tVqxList *> ListsLeftUnsaved()
{
    QList<tVqxList *> lists;
    for (tVqxList *list : DataListRegister())
        if (!ListChangesDurable(*list))
            lists << list;
    return lists;
}

// The gate: within a step the options record waits for the step's commit.
bool SaveChangedListsUnlessWithinAStep() { return stepsUnderWay() == 0 && CommitChangedLists(); }

// Every program and test binary that links the data layer keeps the order.
[[maybe_unused]] const bool commitGateInstalled = [] {
    SetOptionsSaveGate(&SaveChangedListsUnlessWithinAStep);
    return true;
}();

} // namespace

void SetCommitRefusalHook(std::function<QString()> hook) { commitRefusal() = std::move(hook); }

bool AnyListLeftUnsaved() { return !ListsLeftUnsaved().isEmpty(); }

QString FilesLeftUnsavedText()
{
    QStringList names;
    for (const tVqxList *list : ListsLeftUnsaved())
        names << QFileInfo(list->FileName).fileName();
    return names.join(QStringLiteral(", "));
}

QString LeftUnsavedAtTheEndText()
{
    const QList<tVqxList *> lists = ListsLeftUnsaved();
    if (lists.isEmpty())
        return QString();
    return QStringLiteral(u"!Program kończy pracę bez zmian w plikach: ") + FilesLeftUnsavedText() +
           QStringLiteral(u".\r\nNie udało się ich zapisać. ") + UnsavedCause(*lists.first()) +
           QStringLiteral(u"\r\nPliki danych są takie, jak przed tymi zmianami.");
}

bool CommitChangedLists(QString *notSaved)
{
    if (notSaved)
        notSaved->clear();
    // Within a step that commits only its own list, a form or command inside
    // it (the party editor's OK) writes nothing: what the form around the
    // step changed waits for that form's end, the step's list for the step's.
    // A save that found its file changed on disk sets the changes aside and
    // reads the list again: nothing is left unsaved, and yet none of those
    // changes is in the list on disk.
    const quint64 setAside = UnsavedChangesSetAsideCount();
    if (ownStepsUnderWay() == 0)
        CommitListsChanges(ListsLeftUnsaved(), notSaved);
    WriteLogLinesOfDurableChanges();
    return !AnyListLeftUnsaved() && UnsavedChangesSetAsideCount() == setAside;
}

namespace {

bool CommitHeldListChangesOnly(tVqxList &list)
{
    if (ListChangesDurable(list))
        return true;
    // Within a whole step the list's changes wait for the step's commit.
    if (wholeStepsUnderWay() > 0)
        return false;
    leftByACommitNotMade().removeIf(SavedOrGone);
    if (leftByACommitNotMade().contains(&list))
        return CommitListsChanges(leftByACommitNotMade(), nullptr) && ListChangesDurable(list);
    const quint64 setAside = UnsavedChangesSetAsideCount();
    NoteLogLinesBeforeCommit();
    ++listWritesBegun();
    list.SaveIfNeeded();
    return ListChangesDurable(list) && UnsavedChangesSetAsideCount() == setAside;
}

} // namespace

bool CommitHeldListChanges(tVqxList &list)
{
    const bool durable = CommitHeldListChangesOnly(list);
    WriteLogLinesOfDurableChanges();
    return durable;
}

bool CommitChangedData(QString *notSaved)
{
    const bool saved = CommitChangedLists(notSaved);
    if (saved && OptionsSaveHeldBack())
        SaveOptions();
    return saved;
}

// Every numbering counter of the options record, as it stands.
QList<QPair<TNumerFaktury *, TNumerFaktury>> CountersNow()
{
    QList<QPair<TNumerFaktury *, TNumerFaktury>> counters;
    TOpcje &o = Opcje();
    const auto note = [&counters](auto &field) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, TNumerFaktury>)
            counters << qMakePair(&field, field);
    };
#define MORWEK_NOTE_COUNTER(type, name, def) note(o.name);
    MORWEK_TOPCJE_FIELDS(MORWEK_NOTE_COUNTER)
#undef MORWEK_NOTE_COUNTER
    return counters;
}

TStepTakeBack::TStepTakeBack() : TStepTakeBack(nullptr) {}

TStepTakeBack::TStepTakeBack(const tVqxList *kept, const tVqxObject *keptObject)
    : m_setAside(UnsavedChangesSetAsideCount())
{
    // The log lines of changes on disk before the step are written now: a
    // take-back drops only what the step itself told.
    WriteLogLinesOfDurableChanges();
    m_logLinesMark = LogLinesMark();
    for (tVqxList *list : DataListRegister()) {
        const bool durable = ListChangesDurable(*list);
        if (list != kept && durable) {
            m_unchanged << list;
            continue;
        }
        if (list->NotLoaded())
            continue;
        try {
            // The kept list holds nothing unsaved: its file holds all of it
            // but what the form around the step changed in place, the kept
            // object. That object alone is imaged (a list of a hundred
            // thousand documents is not written out as an editor opens).
            const qsizetype index =
                list == kept && durable && keptObject && keptObject->OwnerList == list ? list->IndexOf(keptObject)
                                                                                        : -1;
            if (index >= 0) {
                tVqxStream image;
                image.WriteObject(keptObject, list);
                m_kept = TKeptObjectImage{list,
                                          index,
                                          image.TakeBytes(),
                                          list->EntryObjects(),
                                          DataChangeStamp(),
                                          list->EntriesStamp(),
                                          list->FileSize,
                                          list->FileDate,
                                          list->IndexOf(list->GetCurrent()),
                                          list->Touched,
                                          list->DataChanged};
                continue;
            }
            tVqxStream image;
            list->SaveDataImage(image);
            m_unsaved << TUnsavedImage{list,    image.TakeBytes(), list->IndexOf(list->GetCurrent()), durable,
                                       list->Touched, list->DataChanged};
        } catch (const std::exception &e) {
            // Not taken: the list is left as the step leaves it, as before.
            const auto *ours = dynamic_cast<const Exception *>(&e);
            LogError(QStringLiteral(u"Nie zachowałem stanu listy przed krokiem: ") + list->FileName +
                     QLatin1Char('\t') + (ours ? ours->Message() : QString::fromLocal8Bit(e.what())));
        }
    }
    m_counters = CountersNow();
    m_writesBegun = listWritesBegun();
}

bool TStepTakeBack::TakeBack() { return TakeBackTelling(nullptr); }

namespace {

// The list given up and read again from its file and journal, its lock as
// it was; what the read raised goes to notRead, when given, else is shown
// (a list that cannot be read is read at its next use).
void ReadFileAgain(tVqxList &list, QStringList *notRead)
{
    const bool wasLocked = list.Locked;
    list.DataChanged = 0;
    list.Unload();
    try {
        list.Load();
    } catch (const std::exception &e) {
        const auto *ours = dynamic_cast<const Exception *>(&e);
        if (!IsSilentAbort(e)) {
            const QString text = ours ? ours->Message() : QString::fromLocal8Bit(e.what());
            LogError(text);
            if (notRead)
                *notRead << text;
            else
                UiHooks().MessageDialog(text);
        }
    }
    if (!wasLocked)
        list.Unlock();
}

} // namespace

bool TStepTakeBack::TakeBackTelling(QStringList *notRead)
{
    bool taken = false;
    for (tVqxList *list : DataListRegister()) {
        if (!m_unchanged.contains(list) || ListChangesDurable(*list))
            continue;
        // What the step changed is given up (its objects go to the retire
        // bin: views that still show them list them anew), and the stored
        // state, the state before the step, is read again. The log lines
        // telling those changes go with them, never to be written.
        DropLogLinesOfList(*list, m_logLinesMark);
        ReadFileAgain(*list, notRead);
        taken = true;
    }
    if (taken)
        SetLastChangedKind(0);
    if (m_kept && PutBackKeptObject(notRead))
        taken = true;
    // A list that held unsaved changes before the step holds them again, and
    // nothing the step did: they are still to be saved (whole), on their own.
    for (const TUnsavedImage &before : std::as_const(m_unsaved)) {
        tVqxList *list = before.List;
        if (!DataListRegister().contains(list) || list->NotLoaded())
            continue;
        // What the step told of its changes goes; the lines of the changes
        // before it still wait for their commit.
        DropLogLinesOfList(*list, m_logLinesMark);
        try {
            tVqxStream now;
            list->SaveDataImage(now);
            if (now.TakeBytes() == before.Bytes)
                continue;
            list->ClearQuiet();
            tVqxStream image(before.Bytes);
            list->LoadDataImage(image);
        } catch (const std::exception &e) {
            const auto *ours = dynamic_cast<const Exception *>(&e);
            const QString text = ours ? ours->Message() : QString::fromLocal8Bit(e.what());
            LogError(text);
            UiHooks().MessageDialog(text);
        }
        if (before.Durable && listWritesBegun() == m_writesBegun) {
            // Nothing of it was saved since, and it held nothing unsaved then:
            // as it was, its file and journal as durable as they were.
            list->Touched = before.Touched;
            list->DataChanged = before.DataChanged;
        } else {
            // Still to be saved: now whole, the file holding none of it.
            list->MarkModified();
        }
        list->SetCurrent(before.Current >= 0 && before.Current < list->RawCount() ? list->GetItem(before.Current)
                                                                                   : nullptr);
        taken = true;
    }
    // The numbers the step took are free again: the next document takes them.
    for (const auto &[counter, before] : std::as_const(m_counters))
        *counter = before;
    return taken;
}

namespace {

// The object of record in the place of list's entry at index; the one there
// goes to the retire bin (whoever holds it finds it given up). The list's
// journal forgets what it noted of that entry's changes: the next change is
// a full save, as after any list put back from an image.
void PutRecordInPlace(tVqxList &list, qsizetype index, const QByteArray &record)
{
    tVqxStream stream(record);
    std::unique_ptr<TVqxPersistent> made = stream.ReadObject(&list);
    if (!made)
        return;
    // Read as the list's, taken in as the list's own.
    if (tVqxObject *o = made->AsObject())
        o->OwnerList = nullptr;
    std::unique_ptr<TVqxPersistent> old = list.ReplaceRaw(index, made.get());
    made.release();
    if (old)
        RetireObject(std::move(old));
    JournalEntriesGivenUp(list);
}

} // namespace

bool TStepTakeBack::PutBackKeptObject(QStringList *notRead)
{
    const TKeptObjectImage &kept = *m_kept;
    tVqxList *list = kept.List;
    if (!DataListRegister().contains(list) || list->NotLoaded())
        return false;
    // What the step told of its changes goes; the lines of the changes
    // before it were written as it began.
    DropLogLinesOfList(*list, m_logLinesMark);
    try {
        if (list->EntriesStamp() == kept.EntriesStamp &&
            list->SameEntriesUnchangedSince(kept.Entries, kept.Stamp, kept.Index)) {
            // Nothing of the list moved but (maybe) the kept object: it alone
            // is put back, when it differs from its image.
            tVqxStream now;
            now.WriteObject(list->RawItem(kept.Index), list);
            if (now.TakeBytes() == kept.Bytes)
                return false;
            PutRecordInPlace(*list, kept.Index, kept.Bytes);
        } else {
            // More of it changed: the file holds it as it was (nothing of it
            // was unsaved), the kept object as the form around the step left
            // it goes back in its place.
            ReadFileAgain(*list, notRead);
            if (list->NotLoaded())
                return true;
            // A file another copy changed meanwhile may hold other entries
            // where the object stood: the list is as read, as a list put
            // back whole would be once it found that file changed.
            if (list->FileSize == kept.FileSize && list->FileDate == kept.FileDate &&
                list->RawCount() == qsizetype(kept.Entries.size()))
                PutRecordInPlace(*list, kept.Index, kept.Bytes);
        }
    } catch (const std::exception &e) {
        const auto *ours = dynamic_cast<const Exception *>(&e);
        const QString text = ours ? ours->Message() : QString::fromLocal8Bit(e.what());
        LogError(text);
        UiHooks().MessageDialog(text);
    }
    if (listWritesBegun() == m_writesBegun) {
        list->Touched = kept.Touched;
        list->DataChanged = kept.DataChanged;
    } else {
        list->MarkModified();
    }
    list->SetCurrent(kept.Current >= 0 && kept.Current < list->RawCount() ? list->GetItem(kept.Current) : nullptr);
    return true;
}

bool TStepTakeBack::LeftUnsaved(const tVqxList *documents) const
{
    if (documents && DataListRegister().contains(const_cast<tVqxList *>(documents)) && !ListChangesDurable(*documents))
        return true;
    for (const tVqxList *list : m_unchanged)
        if (DataListRegister().contains(const_cast<tVqxList *>(list)) && !ListChangesDurable(*list))
            return true;
    return false;
}

bool TStepTakeBack::CommitOrTakeBack(const QString &notDone, const QString &asBefore, const tVqxList *documents)
{
    QString notSaved;
    QStringList saveFailures;
    // Changes of the step set aside before its end (a list read again over
    // them) are in no list: nothing of the step is committed then.
    bool setAside = UnsavedChangesSetAsideCount() != m_setAside;
    if (!setAside) {
        // What a save of one list would tell of its failure goes into the
        // one message below, as a commit of several lists not made does.
        TSaveFailuresGathered gathered;
        try {
            CommitChangedData(&notSaved);
        } catch (const std::exception &e) {
            // A commit that raised wrote none of the step's lists it left unsaved.
            const auto *ours = dynamic_cast<const Exception *>(&e);
            notSaved = ours ? ours->Message() : QString::fromLocal8Bit(e.what());
            LogError(notSaved);
        }
        saveFailures = gathered.Texts;
        // A save that set the step's changes aside instead of writing them
        // left nothing unsaved: a commit not made all the same.
        setAside = UnsavedChangesSetAsideCount() != m_setAside;
    }
    if (notSaved.isEmpty() && !setAside && !LeftUnsaved(documents)) {
        // Made: a failure of a list the step did not touch is told as it
        // would have been.
        for (const QString &failure : std::as_const(saveFailures))
            UiHooks().MessageDialog(QStringLiteral("!") + failure);
        return true;
    }
    // A list that cannot be read again now (its folder read-only, say) is
    // read at its next use; why goes into the one message, once.
    QStringList notRead;
    {
        // A journal of another program that the lists' reading again keeps
        // aside is told in it too.
        TSaveFailuresGathered gathered;
        TakeBackTelling(&notRead);
        saveFailures << gathered.Texts;
    }
    if (!notSaved.isEmpty())
        saveFailures << notSaved;
    // Each cause once: the refusal of a folder that may not be written comes
    // from the save, from the commit of several lists (within its text) and
    // from the read again; an error's own mark of its kind goes.
    QStringList causes = saveFailures + notRead;
    for (QString &cause : causes)
        cause = WithoutMessageMarkers(cause);
    QString text = QStringLiteral("!") + notDone + QStringLiteral("\r\n");
    for (qsizetype i = 0; i < causes.size(); ++i) {
        const QString &cause = causes.at(i);
        bool toldElsewhere = cause.trimmed().isEmpty();
        for (qsizetype j = 0; j < causes.size() && !toldElsewhere; ++j)
            toldElsewhere = (j < i && causes.at(j) == cause) || (causes.at(j) != cause && causes.at(j).contains(cause));
        if (!toldElsewhere)
            text += cause + QStringLiteral("\r\n");
    }
    text += asBefore;
    LogError(text);
    UiHooks().MessageDialog(text);
    // Told: the changes the take-back marked again are not told once more.
    changesToldUnsaved() = DataChangesCount();
    return false;
}

bool TStepTakeBack::CommitIssuedOrTakeBack(const QString &number, const tVqxList *documents, bool issued)
{
    if (!issued)
        return CommitOrTakeBack(
            QStringLiteral(u"Zmiana dokumentu %1 nie została zapisana, bo nie udało się jej zapisać.").arg(number),
            QStringLiteral(u"Dokument jest taki jak przed zmianą. Usuń przyczynę i zmień go ponownie."), documents);
    return CommitOrTakeBack(
        QStringLiteral(u"Dokument %1 nie został wystawiony, bo nie udało się go zapisać.").arg(number),
        QStringLiteral(u"Dokument, stany magazynowe i numeracja są takie jak przed jego wystawieniem. Usuń przyczynę "
                       u"i wystaw dokument ponownie."),
        documents);
}

TCommitStepScope::TCommitStepScope()
{
    if (stepsUnderWay()++ == 0) {
        toldWithinTheStep().clear();
        stillUnsavedToldInStep() = false;
    }
}
TCommitStepScope::~TCommitStepScope() { --stepsUnderWay(); }
bool StepUnderWay() { return stepsUnderWay() > 0; }
TWholeStepScope::TWholeStepScope() { ++wholeStepsUnderWay(); }
TWholeStepScope::~TWholeStepScope() { --wholeStepsUnderWay(); }
bool WholeStepUnderWay() { return wholeStepsUnderWay() > 0; }
void CommitOwnStep(tVqxList &list, const std::function<void()> &step)
{
    const bool nothingWaited = ListChangesDurable(list);
    std::exception_ptr raised;
    ++ownStepsUnderWay();
    try {
        step();
    } catch (...) {
        raised = std::current_exception();
    }
    --ownStepsUnderWay();
    if (nothingWaited)
        CommitListsChanges({&list}, nullptr);
    WriteLogLinesOfDurableChanges();
    if (raised)
        std::rethrow_exception(raised);
}
