#pragma once
// The lists of the data kinds: where each kind's data file lives, the
// registers that hold the kind lists, and the operations on all of them.
//
// A kind list (tVqxList::CreateForKind) joins DictionaryListRegister (the
// dictionary kinds: shared reference data in the program folder) or
// DataListRegister (every other kind with a file) and the table of lists by
// kind; it leaves them when it is destroyed.
#include "data/VqxList.h"

#include <QList>
#include <QString>

#include <functional>

// The data file of a kind: a dictionary kind's in the program folder; any
// other kind's in the current identity's folder. Empty for kind 0, for kinds
// outside 0..78 and while the identity must not be set up. Without a usable
// identity folder the identity chooser runs first; when there is still none,
// the user is told that the program cannot work and the program stops. An
// existing file whose name differs in letter case is found.
QString DataFilePath(int kind);

// The shell's identity choice, run by DataFilePath when no identity folder is
// usable. Until one is installed, DataFilePath stops with an error there.
void SetIdentityChooser(std::function<void()> chooser);

// The registers, in order of joining.
const QList<tVqxList *> &DataListRegister();
const QList<tVqxList *> &DictionaryListRegister();
// The list made last for the kind (the table of lists by kind), or nullptr.
tVqxList *ListOfKind(int kind);
// The first list of the kind in DataListRegister, else in
// DictionaryListRegister, else nullptr.
tVqxList *FindListByKind(int kind);

// Used by tVqxList: entering the table of lists by kind and the register of
// its kind when bound to a kind, leaving all of them when destroyed.
void EnterKindTable(tVqxList *list);
void EnterListRegister(tVqxList *list);
void LeaveListRegisters(tVqxList *list);

// Calls save for every list of DataListRegister, lists that a save adds or
// removes included or skipped; a failure is logged ("ERR@SAVE: " + file + TAB
// + message) and the others are saved all the same.
void SaveEachDataList(const std::function<void(tVqxList &)> &save);
// What a save of every list does with a list whose changes are all durable
// in the journal beside its file (ListJournal.h): writes the file whole,
// folding the journal in (a save the user asked for, the end of the program,
// before files are copied or moved), or leaves it as it is stored (a save the
// program makes on its own while the user works, as after a printout: the
// user would wait for the whole file to be written).
enum class TJournalled { FoldIn, Leave };
// Saves every list of DataListRegister that needs it: first every change not
// on disk yet through one commit (CommitChangedLists of DataCommit.h: the
// lists of the identity's folder together, so that a commit of several lists
// that cannot be made writes none of them alone, told to the user or, with
// notSaved, put there for the caller to tell), then, with FoldIn, each
// journal folded into its file. A failure is logged ("ERR@SAVE: " + file +
// TAB + message) and the others are saved all the same. Busy cursor
// meanwhile; clears the progress strip. True when no list is left unsaved.
bool SaveAllLists(TJournalled journalled = TJournalled::FoldIn, QString *notSaved = nullptr);
// "Zapisuję bazy danych" in the progress strip, SaveAllLists, then the
// options record (not in an installer run, when saving settings is skipped, or
// while no shared settings file is known); while a list is left unsaved the
// record waits for the commit that writes it (its counters may number it).
void SaveAllData(TJournalled journalled = TJournalled::FoldIn);
// Whether any list of DataListRegister has unsaved changes.
bool AnyListNeedsSave();
// Locks every list of DataListRegister that is not locked and whose file is
// not busy; unlocks every locked one.
void LockAllLists();
void UnlockAllLists();

// Writes the list as text: the first entry's ExportHeader, then every
// object's ExportRow, each line flattened (FlattenText); asks before replacing
// an existing file; tells the size and Describe of the list afterwards, or the
// failure. True when written.
bool ExportListToText(tVqxList *list, const QString &fileName, QChar separator);
