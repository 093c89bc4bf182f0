#pragma once
// What a finished step of the user changed goes to disk at once.
//
// A document, contractor, goods record, cash entry, register entry, payment …
// added, changed or deleted through a dialog that the user closed with OK is
// on disk when the dialog closes, and so is the numbering counter that
// numbered it, never ahead of it: the form base commits when a modal form
// ends with OK, every command the user gives (a command label or button, a
// menu item, a double click, a link: RunCommand of ui/SlotGuard.h) commits
// when it returns, whatever it changed after its dialogs closed, and the
// options record (which holds the counters) is written only after the data
// lists it numbers were saved (the gate of core/OptionsSaveGate.h, installed
// here for every program that links the data layer).
//
// A list whose only changes are documents appended to it (the new-document
// dialogs) or documents of it changed through their own Changed (a payment,
// a document marked paid or edited) has their new images appended to the
// journal beside its file and flushed (ListJournal.h); any other changed
// list is written whole through the atomic replacement of DataFile.h. Several
// lists changed by one step (a document and the goods whose stock it moved)
// are committed together (SaveListsChangesTogether of CommitGroup.h). So a
// crash at any moment leaves every data file, with its journal, as it was
// before the step or as it is after, all of them alike.

#include "core/NumerFaktury.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QPair>

#include <functional>
#include <optional>
#include <vector>

class tVqxList;
class tVqxObject;
class TVqxPersistent;

// Makes the changes of every list of DataListRegister durable (journal or
// full save; a failure is shown and logged by the save and leaves the list
// marked changed), then the options record when a write of it was held
// back and the lists' commit was made. True when no list is left unsaved
// and no save set its changes aside (a file changed on disk: the changes go
// to a file of their own and the list is read again, so they are not in it).
// Nothing is asked or written when nothing changed. Several lists whose commit together cannot be made
// are none of them written alone (their changes stay, marked): the user is
// told which files were not saved and why, or, with notSaved, that text is
// put there for the caller to tell (and to take its step back).
bool CommitChangedData(QString *notSaved = nullptr);

// The lists' part of CommitChangedData, without the options record: every
// list of DataListRegister that holds changes not on disk, those of one
// folder in one commit, told alike when that commit cannot be made. Also the
// first part of every save of all lists (SaveAllLists of DataLists.h: the
// save the user asks for, the end of the program, the save before files are
// copied, packed or replaced), so that no road writes alone a list that a
// commit not made left marked changed. True when no list is left unsaved
// and no changes were set aside.
bool CommitChangedLists(QString *notSaved = nullptr);

// The changes of one list that are not on disk yet, saved as the list is let
// go (SaveAndUnlock of VqxList.h: a module left, a list held for a step):
// the list written whole, alone, unless a commit of several lists that was
// not made left it marked with others (the invoices of a sale with the stock
// it took off): then those lists are committed again together, none of them
// written alone when that cannot be made (told). Within a whole step
// (TWholeStepScope) nothing is written: the step commits it. True when the
// list's changes are durable (not set aside).
bool CommitHeldListChanges(tVqxList &list);

// Whether a list of DataListRegister holds changes that are not on disk.
bool AnyListLeftUnsaved();
// The names of the files whose changes are not on disk ("Kontrahenci.dat,
// Towary.dat"); empty when none.
QString FilesLeftUnsavedText();
// What the program's end tells of the changes it leaves unsaved (the files
// and why); empty when none is left.
QString LeftUnsavedAtTheEndText();

// Test seam: asked as each commit of changed lists begins; a reason given
// makes it a commit not made, as one of several lists refused before
// anything was written: none of its lists is written, and the reason is
// told as that refusal's. Empty (none) by default.
void SetCommitRefusalHook(std::function<QString()> hook);

// A step that may have to be taken back when its commit is not made (a
// document issued with the stock it moves): made before the step, it notes
// the lists of DataListRegister that hold nothing unsaved, and the numbering
// counters of the options record. TakeBack, after a commit that left some of
// those lists unsaved, reads each such list again from its file and journal,
// which still hold it as it was before the step (no part of a commit not
// made was written), so that nothing of the step stays in memory to be shown
// as done, and sets each counter the step moved back where it was (the
// record on disk never went ahead of the data it numbers); a list that held
// unsaved changes before the step (a save refused earlier) is put back as it
// was then, from an image of it taken as the step began, so that what the
// step did to it is never written later, alone, with those changes. Its lock
// is as it was.
// True when a list was read again; a list that cannot be read is shown and
// left unloaded (it is read at its next use).
class TStepTakeBack {
public:
    TStepTakeBack();
    // The same, and kept (a list a form around the step holds changed in
    // place, maybe not yet marked as such) put back from its image as it
    // is now, not read again from its file. Given keptObject, the object of
    // kept that form changed (the document an editor opens), and kept
    // holding nothing unsaved, only that object is imaged, with the list's
    // order of entries: whatever else of kept the step changes is as its
    // file holds it, so a take-back that finds more than that object
    // changed reads the list again and puts the object's image back in its
    // place. The image costs one object, not the list.
    explicit TStepTakeBack(const tVqxList *kept, const tVqxObject *keptObject = nullptr);
    bool TakeBack();
    // Whether the step left a list it found with nothing unsaved holding
    // changes that are not on disk: there is something of it to commit.
    bool ChangedAList() const { return LeftUnsaved(nullptr); }
    // The end of the step: its commit (CommitChangedData). Made: true.
    // Not made (a list the step changed is left unsaved, or documents, the
    // list the step added its document to, whatever it held before; or a
    // save, during the step or its commit, set changes aside in a file of
    // their own and read its list again, so that they are in no list on
    // disk): the step is taken back, the user is told in one message what
    // was not done (notDone), why (what the failed saves would have shown
    // on their own goes into it), and that everything is as before it
    // (asBefore), and false, so that the caller closes its form as
    // cancelled, never as done.
    bool CommitOrTakeBack(const QString &notDone, const QString &asBefore, const tVqxList *documents = nullptr);
    // The same for a step that issued the document numbered number, or
    // (issued false) changed it.
    bool CommitIssuedOrTakeBack(const QString &number, const tVqxList *documents = nullptr, bool issued = true);

private:
    bool LeftUnsaved(const tVqxList *documents) const;
    // TakeBack; what a list that could not be read again raised goes to
    // notRead, when given, instead of being shown.
    bool TakeBackTelling(QStringList *notRead);

    // UnsavedChangesSetAsideCount as the step began.
    quint64 m_setAside;
    // LogLinesMark as the step began (LogLinesWhenDurable.h).
    quint64 m_logLinesMark = 0;

    // A list left unsaved before the step: its image then, its current entry.
    struct TUnsavedImage {
        tVqxList *List;
        QByteArray Bytes;
        qsizetype Current;
        // A list imaged with nothing unsaved (the kept one): its marks then.
        bool Durable = false;
        quint8 Touched = 0;
        quint8 DataChanged = 0;
    };
    // ListWritesBegunCount as the step began.
    quint64 m_writesBegun = 0;

    // The kept list imaged by its kept object alone: the object's place and
    // record, the entries then, DataChangeStamp and EntriesStamp then, the
    // file's size and time as the list knew them, the current entry and the
    // marks.
    struct TKeptObjectImage {
        tVqxList *List = nullptr;
        qsizetype Index = -1;
        QByteArray Bytes;
        std::vector<const TVqxPersistent *> Entries;
        quint64 Stamp = 0;
        quint64 EntriesStamp = 0;
        qint64 FileSize = 0;
        double FileDate = 0;
        qsizetype Current = -1;
        quint8 Touched = 0;
        quint8 DataChanged = 0;
    };
    // Puts the kept list back from m_kept; true when anything was put back.
    bool PutBackKeptObject(QStringList *notRead);

    QList<tVqxList *> m_unchanged;
    QList<TUnsavedImage> m_unsaved;
    std::optional<TKeptObjectImage> m_kept;
    QList<QPair<TNumerFaktury *, TNumerFaktury>> m_counters;
};

// A step of the user under way (a modal form running, a command given): a
// save of the options record asked meanwhile (the number of a document
// taken, say) is held back instead of committing the data lists half way
// through the step (the document without the stock it moves); the commit
// at the step's end writes the lists, then the options record. Nested
// steps count.
class TCommitStepScope {
public:
    TCommitStepScope();
    ~TCommitStepScope();
    TCommitStepScope(const TCommitStepScope &) = delete;
    TCommitStepScope &operator=(const TCommitStepScope &) = delete;
};
// Whether a step of the user is under way (a TCommitStepScope lives): its
// code may hold objects its lists gave up, also while an event loop of its
// own runs.
bool StepUnderWay();

// A step that changes stored objects as it goes and commits them once, whole,
// at its own end, with its take-back (TStepTakeBack): the document editor,
// whose line commands put the document's stock back, change a line in the
// line editor and take the stock again. While one runs, nothing inside it
// commits on its own: neither a form's end (TVqxForm::ShowModal) nor a
// command's (a button's, a link's: CommitCommandChanges of ui/SlotGuard.h)
// nor a list let go (SaveAndUnlock), so that no half of the step (the line
// without the stock it moves) is on disk before the whole is, and a commit
// not made is told once, by the step. A step that commits one list of its own
// (CommitOwnStep: a new party typed in its editor) still does. Nested ones
// count.
class TWholeStepScope {
public:
    TWholeStepScope();
    ~TWholeStepScope();
    TWholeStepScope(const TWholeStepScope &) = delete;
    TWholeStepScope &operator=(const TWholeStepScope &) = delete;
};
bool WholeStepUnderWay();

// Runs a step that changes one list and must be on disk as it ends, whatever
// the form or command around it does next, and makes durable what it did to
// the list, as a confirmed change is: a step the program takes on its own as
// a module opens or shows a period (the month of a register, the
// contributions record of last month, the default cash desk made when there
// is none: a module opened and left as it opened leaves nothing waiting to be
// saved), or a new party typed and confirmed in its editor from within
// whatever form asked for it (NewDaneItem of PartyItem.h). Only that list is
// saved, and only when it had nothing unsaved before the step, so the step
// never writes another's half-done change: the unsaved changes of the form
// around it, of this list or any other, wait for that form's own commit: a
// form or command within the step (the party editor, whose OK would commit
// every changed list) commits nothing while the step runs. Whatever the
// step raises goes on after the save.
void CommitOwnStep(tVqxList &list, const std::function<void()> &step);
