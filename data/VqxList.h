#pragma once
// Stored objects and the lists that hold them.
//
// tVqxObject is the base of every stored business object; tVqxList an ordered
// list of them with the list body and data-file header of the stored format.
// Lists come in a 16-bit form (tVqxList, tVqxSortedList) and a 32-bit form
// (TVqxList32). A list of the 16-bit form that grows past 32767 objects is
// written in the 32-bit form behind a mark (WideListMark) and read back from
// it; while it fits, it keeps the 16-bit form, so files stay as they were.
// A stored list holds at most MaxEntries objects: one more is refused when
// it is added, never lost at saving.
//
// Ownership. A list is either an owning list (the default) or a work list
// (CreateWorkList, the three VqxWorkList lists): a work list only refers to
// objects that other lists own. An owning list adopts an object added to it
// when the object belongs to no list yet (its OwnerList becomes this list) and
// frees the objects it adopted when it is destroyed; an object that already
// belongs to another list is only referred to. Delete and Remove hand an
// adopted object back to the caller (as a unique_ptr; empty when the list did
// not own it). Clear and ClearQuiet give the adopted objects up: they go to
// the retire bin, freed once nothing holds them (RetiredObjects.h): grids,
// choice boxes, modules' members, dialogs or other lists may point to them or
// to objects inside them; one added to an owning list again leaves the bin.
// A list keeps its current item only while that item is in it.
//
// Positions are 0-based. Null objects are never entries: adding nullptr does
// nothing and answers -1.
//
// Kind lists. A list made by CreateForKind is bound to the data file of its
// kind (DataLists.h): it starts unloaded, reads its file on first use, reads
// it again when another program changed it, holds the file's lock while it
// works with it (DataFile.h; not for dictionary kinds and the not-locked
// kinds) and writes it back through Save. Reading asks the file password when
// the file has one. Saving never raises: a failure is shown, logged and leaves
// DataChanged set; the data file itself is only ever replaced whole, never
// left half written. Data that a read or a reload would otherwise drop are
// first kept in a file of their own beside the data file:
//   - after a read that kept only part of a damaged file (an object failed,
//     the entries did not meet the count the file states, the body ended
//     before the file did, or the file ended inside an object: the user is
//     asked keep-or-stop each time), the file as it was
//     is copied to "<data file>.oryginał-<time>" before the first save;
//   - when the file changed on disk while this copy had unsaved changes (an
//     unlocked list), those are written to "<data file>.niezapisane-<time>"
//     before the file is read again. A save finds that too: it never replaces
//     a file that another copy saved after this one read it, but sets this
//     copy's data aside in the same way and reads the file again.
// The user is told the name each time.
#include "data/ClassRegistry.h"
#include "data/OnDemand.h"
#include "data/ReservedBytes.h"
#include "platform/AtomicFile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class tVqxStream;
class tVqxObject;
class tVqxList;

// The root of everything the object stream can write: objects and lists.
class TVqxPersistent {
public:
    TVqxPersistent() = default;
    virtual ~TVqxPersistent() = default;
    TVqxPersistent(const TVqxPersistent &) = delete;
    TVqxPersistent &operator=(const TVqxPersistent &) = delete;

    static const TVqxClass Class;
    virtual const TVqxClass &ClassType() const;
    QString ClassName() const { return ClassType().ClassName(); }
    bool InheritsFrom(const TVqxClass &cls) const { return ClassType().InheritsFrom(cls); }

    // Reads and writes the body of the object record (no class identifier).
    virtual void LoadFromStream(tVqxStream &stream) = 0;
    virtual void SaveToStream(tVqxStream &stream) const = 0;

    virtual tVqxObject *AsObject() { return nullptr; }
    virtual const tVqxObject *AsObject() const { return nullptr; }
    virtual tVqxList *AsList() { return nullptr; }
    virtual const tVqxList *AsList() const { return nullptr; }
};

// A number that changes whenever what an item stores may have changed: a
// value of a generic (big, mega) or small item set (their setters call
// Changed, which notes it also while SuppressChanged holds), such an item
// read or its values written in place, a party given to a holder or given
// out to be changed (TSharedDane), and an entry an owning list gains,
// loses, moves, sorts or reads. Dictionary items, whose fields are written
// directly, are not followed. What is worked out from followed stored
// values alone and kept (a document's listed totals, the invoices
// listing's cells) stays good while this number does. Objects are changed
// on the GUI thread only.
quint64 DataChangeStamp();
void NoteDataChange();
// Notes a change of what changed stores (an item, or an owning list's
// entries): the stamp moves, and changed and every object above it (its
// list's owner, that one's list's owner, ...) take the new stamp as their
// ChangedAt. Objects take it, lists pass it on.
void NoteChangeOf(TVqxPersistent *changed);
// Whether what was worked out of object's stored values (and those below
// it) at the stamp kept still holds: nothing changed since, or, while the
// object is traced, nothing of it or below it (ChangedAt). 0: never kept.
bool UnchangedSince(const tVqxObject &object, quint64 kept);
// The DataChangeStamp of the last change of any party held by an object
// (TSharedDane), and the note of one.
quint64 PartyChangeStamp();
void NotePartyChange();

// The base stored object.
class tVqxObject : public TVqxPersistent {
public:
    VQX_DECLARE_CLASS()
    tVqxObject() = default;

    // The list that holds (owns) the object; nullptr while it is in none.
    tVqxList *OwnerList = nullptr;
    // The DataChangeStamp of the last change of this object or of anything
    // below it (the entries of lists it owns, theirs, ...), as NoteChangeOf
    // tells it; 0 before any. Parties held are not covered.
    quint64 ChangedAt = 0;
    // While non-zero, Changed does nothing (set around bulk filling).
    // (The two flags come last: a derived class's first small field takes
    // the room after them, as a generic item's ExtraInt does.)
    quint8 SuppressChanged = 0;
    // Set for good once a list below this object holds an entry that
    // another list owns: that entry's changes go up its own owner's way,
    // not here, so ChangedAt does not cover it.
    quint8 Untraced = 0;

    tVqxObject *AsObject() override { return this; }
    const tVqxObject *AsObject() const override { return this; }

    // The object's own fields; nothing in the base.
    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    // One export row: every field followed by the separator; empty here.
    virtual QString ExportRow(QChar separator) const;
    // The plain text of the object; empty here.
    virtual QString GetText() const;
    // The column names matching ExportRow; empty here.
    virtual QString ExportHeader(QChar separator) const;
    // Replaces every CR LF of text by one blank (the separator is not used).
    virtual void FlattenText(QString &text, QChar separator) const;
    // Tells the owner list that the data changed (MarkModified), unless
    // SuppressChanged is set; what that raises is swallowed.
    virtual void Changed();
    // Whether the object may be removed from its list; true here.
    virtual bool CanDelete() const;
    // Reads the object from a file holding exactly its SaveToStream bytes;
    // true. A missing, unreadable or short file raises.
    virtual bool LoadFromFile(const QString &fileName);
    // Writes the object's SaveToStream bytes to a file (through a temporary
    // file renamed over it); true. A write failure raises.
    virtual bool SaveToFile(const QString &fileName) const;
};

// A text with an object attached, as list boxes and pickers take them.
struct TStringWithObject {
    QString Text;
    tVqxObject *Object = nullptr;
};
using TStringsWithObjects = QList<TStringWithObject>;

// Called with GetItem results (nullptr for an entry that is not an object).
using TVqxPredicate = std::function<bool(tVqxObject *)>;
using TVqxProcedure = std::function<void(tVqxObject *)>;
// Negative, zero or positive as a sorts before, with or after b.
using TVqxCompare = std::function<int(tVqxObject *a, tVqxObject *b)>;

// The fields every list has: its file and kind.
class tVqxCommonList : public TVqxPersistent {
public:
    static const TVqxClass Class;
    const TVqxClass &ClassType() const override;

    QString FileName;             // full path of the data file; empty without one
    qint64 FileSize = 0;          // the file's size when last read or written
    double FileDate = 0;          // the file's modification time then (days since 30 Dec 1899)
    TVqxPersistent *Owner = nullptr; // object or list told of changes, or nullptr
    quint8 Kind = 0;              // data kind 0..78; 0 for sub-lists and work lists
    quint8 Unloaded = 0;          // the file has not been read (or a read failed)
};

class tVqxList : public tVqxCommonList {
public:
    VQX_DECLARE_CLASS()
    // An owning list without file or kind; owner is told of its changes.
    explicit tVqxList(TVqxPersistent *owner = nullptr);
    // A work list: refers to objects, never owns, marks or sets owners.
    static std::unique_ptr<tVqxList> CreateWorkList();
    ~tVqxList() override;

    tVqxList *AsList() override { return this; }
    const tVqxList *AsList() const override { return this; }

    quint8 BoundToKind = 0;  // made for a data kind
    quint8 Locked = 0;       // holds the lock of its file
    int LockHandle = -1;     // the open file that forms the lock
    quint8 DataChanged = 0;  // changed since the last successful save (kind lists)
    quint8 Touched = 0;      // marked or loaded since the lock was released
    quint8 HasHeader = 0;    // read with, or last written with, a header
    qint32 ListValue = 0;    // the value stored after the object count
    // Header string 1: the file password (empty: none); held on demand, as
    // the lists a document owns (its lines, its payments) never have one.
    TOnDemandText Password;
    // Header strings 2 to 4, nearly always empty: each is allocated only
    // while it holds text (assign and compare them as texts).
    TOnDemand<QString> HeaderText2, HeaderText3, HeaderText4;
    TReservedBytes<513> HeaderBlock; // kept as read; allocated only when not all zeros
    std::unique_ptr<tVqxList> Permissions; // TVqxUprawnienie entries of the header

    bool IsWorkList() const { return m_workList; }

    // A number that changes whenever an entry leaves the list (taken out,
    // given up, freed, or the list read again) or the entries are put in
    // another order as a whole (ReorderEntries); no two lists ever share
    // one. Whoever holds objects taken from the list with its stamp knows,
    // while the list still gives that stamp, that each of them is still
    // there (and alive).
    quint64 EntriesStamp() const { return m_entriesStamp; }
    // The entries' objects as they stand, in order (nullptr for an entry
    // whose making is put off): what SameEntriesUnchangedSince compares.
    std::vector<const TVqxPersistent *> EntryObjects() const;
    // Whether the list holds the entries objects gave, in that order, and
    // none of them but the one at except is known changed after the stamp
    // (its ChangedAt, or not traced); an entry waiting then may have been
    // made since (making it changes nothing).
    bool SameEntriesUnchangedSince(const std::vector<const TVqxPersistent *> &objects, quint64 stamp,
                                   qsizetype except) const;

    // A list of the given class bound to a data kind: its file is
    // DataFilePath(kind) (a name without folder is put in the program
    // folder). An existing file is not read now; a missing one is written
    // empty at once (not for dictionary kinds, nor in an installer run). The
    // list joins the register of its kind; kind 0 gives an unbound list
    // without file. DataFilePath may stop the operation (no identity folder).
    template <class L = tVqxList> static std::unique_ptr<L> CreateForKind(int kind)
    {
        auto list = std::make_unique<L>();
        list->BindToKind(kind);
        return list;
    }

    // The entry at index when it is an object (Count() may load); else nullptr.
    virtual tVqxObject *GetItem(qsizetype index);
    // The current item: the object last added, or the last one of a 16-bit
    // load, or the one set; nullptr when none.
    virtual tVqxObject *GetCurrent();
    // Makes object current when it is in the list; otherwise no current item.
    virtual void SetCurrent(tVqxObject *object);
    // Marks the list touched (and a kind list changed) and tells the owner.
    virtual void MarkModified();
    virtual bool IsModified() const { return Touched || DataChanged; }
    // The lock of the data file (see DataFile.h). Lock: nothing when held
    // already or without a file; a file busy for another program stops the
    // operation with the who-holds-it text; a lock that cannot be taken is
    // reported and the list works unlocked. Unlock: releases the lock,
    // deletes the lock file and clears Touched; nothing when not locked.
    virtual void Lock();
    virtual void Unlock();
    // The file exists and cannot be written now: another copy of the program
    // (or this list) holds it, or it is read-only.
    virtual bool IsFileBusy();
    // Who holds the file, from its lock file.
    virtual QString GetLockInfo();
    // Releases this list's lock; stops the operation with GetLockInfo and
    // "Poczekaj, aż plik będzie wolny." when the file is still busy.
    virtual void WaitForFile();
    // Takes the lock again: releases it, and when the file exists waits for
    // it (WaitForFile), loads the list when not loaded and locks it.
    virtual void Relock();
    // SaveIfNeeded, then Unlock (also when the save raises); a list that a
    // commit of several lists not made left marked changed is committed with
    // the others again instead, never written alone (CommitHeldListChanges,
    // DataCommit.h); changes already durable in the journal
    // beside the file (ListJournal.h) stay there: the file is written whole,
    // folding the journal in, only by a save of every changed list (Ctrl+S,
    // the end of the program) or by the commit that would grow the journal
    // past its bound.
    virtual void SaveAndUnlock();
    // Unlock, give every entry up (to the retire bin), mark the list unloaded.
    virtual void Unload();

    // The number of entries, reading the file first when the list is not
    // loaded or when the file changed on disk (kind lists).
    virtual qsizetype Count();
    // The number of entries; never loads.
    qsizetype RawCount() const { return qsizetype(m_items.size()); }
    // The entry at index, without loading or checks; nullptr out of range.
    // An entry whose making was put off (see RegisterDeferredReading) is
    // made now.
    TVqxPersistent *RawItem(qsizetype index) const;
    // For an entry whose making is still put off: its class and the first
    // byte of its stored body (the byte after the class identifier), and
    // true. That byte is kept beside the entry, so a walk over the waiting
    // entries for it touches none of their stored bytes. False for an entry
    // that is made (or an index out of range); nothing is made either way.
    bool WaitingEntry(qsizetype index, const TVqxClass *&cls, quint8 &firstByte) const;
    // The position of object, or -1.
    virtual qsizetype IndexOf(const TVqxPersistent *object);
    // Save when NeedsSave.
    virtual void SaveIfNeeded();
    // A changed kind list that was read and is not a dictionary.
    virtual bool NeedsSave() const;
    // Reads the data file in place of the entries (which are given up). A
    // list without a file has nothing to read. A busy file is not read: the
    // operation stops with the who-holds-it text (WaitForFile). A missing file
    // of a dictionary kind sets the application hint and leaves the list
    // unloaded; a missing file of another kind whose folder exists leaves it
    // loaded and empty, so that what is added is saved. Locks the file after
    // reading (kind lists of the register, except dictionary and not-locked
    // kinds). A read error propagates and leaves the list marked unloaded, so
    // nothing of it overwrites the file.
    virtual void Load();
    virtual bool NotLoaded() const { return Unloaded && m_items.empty(); }

    // Reading the data file in slices, so that a large file is read between
    // turns of the event loop rather than in one wait. StartSlicedLoad
    // begins for a kind list that is not loaded, whose file exists, is not
    // held by another copy and has no password, and whose class reads only
    // the list body (ReadsListBodyOnly); false when it did not begin (Load
    // reads such a list as always). ContinueSlicedLoad reads records for
    // about the given time and answers true once the list is loaded. Until
    // then the list stays unloaded and empty: the records read wait aside
    // and become the list's entries all at once, as a Load would have made
    // them. Whatever loads the list meanwhile (Count, GetItem, Load, Relock)
    // reads the rest at once, so the list is never seen half read; Unload,
    // reading a file by name and destroying the list drop the read. A
    // failure passes on as Load's does (the list stays unloaded).
    bool StartSlicedLoad();
    bool ContinueSlicedLoad(qint64 budgetNs);
    bool SlicedLoadPending() const { return m_file.Value().Sliced != nullptr; }
    // A read in slices under way seen while it goes on, by a view that shows
    // what is read so far (the list itself stays unread until the end).
    // The read's identity while it is under way (nullptr: none); a hold on it
    // keeps the objects it read alive even when the read is dropped, and
    // finished they are the list's own entries, the same objects.
    std::shared_ptr<const void> SlicedReadHold() const;
    // The objects read so far that the read keeps whatever follows (all but
    // the last one read, which a damaged record after it may still drop, and
    // none from the first one whose making was put off), in the file's
    // order, from index from on, appended to objects; the index after the
    // last one given (from when none, 0 when no read is under way).
    qsizetype SlicedReadSoFar(std::vector<TVqxPersistent *> &objects, qsizetype from = 0) const;
    // How far the read under way got: the records read and those the file
    // states; both 0 when none is under way.
    void SlicedReadProgress(qint64 &read, qint64 &count) const;
    // A kind list whose file other programs may change.
    virtual bool WatchesFile() const;
    // The file exists, the size and time remembered from the last read or
    // write are not zero, and the file now differs (time, size or identity).
    virtual bool ChangedOnDisk() const;

    // Writes the list to its file (DataFilePath of the kind when the list has
    // no file name, or one without folder) with a backup copy; true when
    // written. Nothing (false) while the list is unloaded. Never raises.
    virtual bool Save();
    // Writes the data-file image to fileName: the old file is kept as
    // "Kopia " + its name when makeBackup, the new one written whole beside it
    // and renamed over it. Asks before creating a missing folder (or saving in
    // the program folder instead). A file busy for another program, or any
    // failure, is shown and logged and gives false: the file stays as it was,
    // what was built goes to fileName + ".err". On success DataChanged is
    // cleared and the file's name, size and time are taken over. Never
    // raises (a password question or folder question answered no included).
    virtual bool SaveToFile(const QString &fileName, bool makeBackup);
    // Reads a data file (header, password question, body) into the list;
    // with onlyIfEmpty, a list with entries is left alone (true). False for a
    // missing file. Errors propagate; the list is then marked unloaded.
    virtual bool LoadFromFile(const QString &fileName, bool onlyIfEmpty);
    // Asks the file password when the list has one; a wrong or no answer
    // marks the list unloaded and stops the operation.
    virtual void CheckPassword();
    // What the list holds and where: "(baza nie jest wczytana do pamięci)" or
    // "baza zawiera N pozycji", then the file's description.
    virtual QString Describe();

    // The first entry from the front (direction 0) or the back (1) for which
    // predicate holds; nullptr when none or for another direction.
    virtual tVqxObject *FindFirst(const TVqxPredicate &predicate, int direction);
    // Clears target and adds (AddRaw) every entry for which predicate holds;
    // returns target's count.
    virtual qsizetype Filter(tVqxList &target, const TVqxPredicate &predicate);
    // Calls procedure for every entry from the front (0) or the back (1).
    virtual void ForEach(const TVqxProcedure &procedure, int direction);
    tVqxObject *Locate(const TVqxPredicate &predicate, int direction) { return FindFirst(predicate, direction); }
    void Iterate(const TVqxProcedure &procedure, int direction) { ForEach(procedure, direction); }
    // Empties strings and adds each common object's short name (shortNames)
    // or list description with the object attached.
    virtual void FillStrings(TStringsWithObjects &strings, bool shortNames);
    // Appends the template fields of every common object.
    virtual void AddStdPola(const QString &prefix, QStringList &strings);

    // The list body: count, ListValue, the object records. A list of the
    // 16-bit form reads a body of the 32-bit form behind WideListMark too.
    // A record of no object (class identifier 0) leaves no entry, except in
    // the body of a kind list's data file, where the program writes none:
    // there it means the entries do not meet the count the file states, and
    // is damage like a record that fails.
    void LoadFromStream(tVqxStream &stream) override;
    // A list of the 16-bit form is written in that form while it holds at
    // most 32767 entries, and past that in the 32-bit form behind
    // WideListMark. Raises EvqxException, writing nothing, for a list of
    // more than MaxEntries entries.
    void SaveToStream(tVqxStream &stream) const override;
    // The most entries a list that is stored may hold: adding one more
    // (Add, AddRaw, Insert) stops the operation with a message and adds
    // nothing. Work lists have no such limit.
    virtual qsizetype MaxEntries() const { return 0x7fffffff; }

    // Whether LoadFromStream reads the list body and nothing more (what a
    // subclass adds around it goes through WithReadingScope): such a list
    // can be read in slices. True for tVqxList and TVqxList32 themselves.
    virtual bool ReadsListBodyOnly() const;
    // Runs read, the reading of (a part of) the body, within what the
    // class sets up for reading its records; just runs it here.
    virtual void WithReadingScope(const std::function<void()> &read) { read(); }

    // Frees the adopted objects now and empties the list.
    virtual void FreeItems();
    // Loads when needed, gives the entries up and marks the list modified.
    virtual void Clear();
    // Gives the entries up; nothing else.
    virtual void ClearQuiet();
    // AddRaw of every entry of list (nothing for nullptr).
    virtual void AddAll(const tVqxList *list);
    // Loads when needed, appends, makes the object current and marks the list.
    virtual qsizetype Add(TVqxPersistent *object);
    // Add when object is not in the list yet; its position either way.
    virtual qsizetype AddUnique(TVqxPersistent *object);
    // Appends and makes the object current; no load, no mark.
    virtual qsizetype AddRaw(TVqxPersistent *object);
    // Loads when needed, inserts at index (0..Count), marks the list.
    virtual void Insert(qsizetype index, TVqxPersistent *object);
    // Takes the entry out (an object whose CanDelete is false stops the
    // operation with an error and stays) and marks the list.
    [[nodiscard]] virtual std::unique_ptr<TVqxPersistent> Delete(qsizetype index);
    // Moves an entry and marks the list.
    virtual void Move(qsizetype from, qsizetype to);
    // Delete of object's position; nothing when it is not in the list.
    [[nodiscard]] virtual std::unique_ptr<TVqxPersistent> Remove(TVqxPersistent *object);
    // Orders the entries (stable); does not mark the list.
    void Sort(const TVqxCompare &compare);
    // Puts the entries in another order: order[i] is the position the entry
    // at position i now stands at; the same entries, owned as they were,
    // none made or given up, the current one current still (so no holder
    // of an entry ever finds it freed). False, and nothing changed, when
    // order is not a permutation of the positions. Like a list read again
    // for whoever holds positions: EntriesStamp moves; the journal notes a
    // new order (no mark, no journal entries).
    bool ReorderEntries(const std::vector<qsizetype> &order);
    // Moves the entries at positions (ascending, each once) to the end of
    // to, in their order; the others keep theirs. An entry this list owned
    // is owned by to then, a reference stays one: nothing is given up or
    // freed, whoever holds an entry keeps it alive. This list's EntriesStamp
    // moves (entries left it); the current entries as a refill leaves them
    // (this list's the last entry left in it, to's the last one moved); no
    // mark, no journal entries. False, and nothing changed, for positions
    // out of order or range; to full (MaxEntries) stops the operation first.
    bool MoveEntriesTo(tVqxList &to, const std::vector<qsizetype> &positions);
    // Puts object in the place of the entry at index (0..RawCount-1) and
    // makes it current when that entry was; no load, no mark, no journal.
    // The entry is handed back (empty when the list did not own it, or when
    // its making was put off: it is not made for this).
    [[nodiscard]] std::unique_ptr<TVqxPersistent> ReplaceRaw(qsizetype index, TVqxPersistent *object);

    // The data-file image: an optional header, then the list body.
    // The header is written when the list has a password or a permission list.
    bool NeedsHeader() const { return Permissions || !Password.isEmpty(); }
    // At the image's start: reads the header when the magic is there (true),
    // else leaves the stream where it was (false).
    bool ReadHeader(tVqxStream &stream);
    // Writes the header (creating an empty permission list when none).
    void WriteHeader(tVqxStream &stream);
    // Header when there is one, then the body; asks no password.
    void LoadDataImage(tVqxStream &stream);
    // Sets HasHeader, writes the header when needed, then the body.
    void SaveDataImage(tVqxStream &stream);
    // The same image built a part at a time, for a list whose stored form
    // is its body alone (ReadsListBodyOnly): SaveImageHead writes what comes
    // before the entries (the header, the count), SaveImagePart the entries
    // from index from on for about budgetNs (at least one), and answers the
    // index after the last one written. An entry whose making was put off is
    // written from its stored bytes, as it lies in the file, without being
    // made. The caller sees to it that the entries do not change between
    // the parts.
    void SaveImageHead(tVqxStream &stream);
    // The same for an image of count entries (the list's entries as they
    // are to be once a change under way is made).
    void SaveImageHead(tVqxStream &stream, qsizetype count);
    qsizetype SaveImagePart(tVqxStream &stream, qsizetype from, qint64 budgetNs) const;
    // A fold that puts a new file in the place of the list's file on a
    // thread of its own (JournalFold.h): what it needs of the list (the file
    // as this copy last read or wrote it; a second handle of the list's
    // lock, to pass on to the new file, or -1 when the list holds none;
    // false when the list has no file of its own), and, once it ended, what
    // it left: inPlace, the new file (its stamp, size and CRC-32C) under the
    // name and handle its lock (when the list held one); nothing of the list
    // waits to be saved then.
    bool BeginFoldedFile(TFileStamp &expected, int &lockHandle) const;
    void EndFoldedFile(bool inPlace, int handle, const TFileStamp &file, qint64 size, quint32 sum);
    // A partial read not yet saved over (its file is kept aside first).
    bool PartialReadPending() const { return m_partialOriginalPending; }

protected:
    // The steps of CreateForKind after construction.
    void BindToKind(int kind);
    // Called when the list's file was read into it (LoadFromFile done, or a
    // read in slices finished): what a subclass works out from what was read
    // starts here. Nothing here.
    virtual void FileRead() {}
    // Whether the last body read was cut short by the keep-or-stop question
    // (what follows the body is then not read).
    bool ReadCutShort() const { return m_readCutShort; }

    // The 32-bit form of the body.
    bool m_wideCount = false;
    // The count and ListValue before the entries (SaveToStream).
    void SaveBodyHead(tVqxStream &stream, qsizetype count) const;

private:
    // Item is nullptr while the entry's making is put off: Where is then the
    // number of its waiting record (see TDeferredRecords in VqxListInternal.h).
    struct TEntry {
        TVqxPersistent *Item;
        bool Owned;
        quint32 Where = 0;
    };
    struct TDeferredRecords;
    // Where the reading of a list body stands (see LoadFromStream): the
    // body's first words, then the records a part at a time, then its end.
    struct TBodyRead;
    void BeginBody(tVqxStream &stream, TBodyRead &read);
    // Reads the records up to (not including) number upTo; stops early when
    // the user chose to keep what was read after a failure.
    void ReadRecords(tVqxStream &stream, TBodyRead &read, qint64 upTo);
    void EndBody(tVqxStream &stream, TBodyRead &read);
    // Whether the record at the stream's position is of the family of the
    // list's records; when not, the entry read before it is dropped and the
    // read ends there as a failure (kept in part when the user chooses so;
    // false) or raises EReadError.
    bool RecordOfTheListsFamily(tVqxStream &stream, TBodyRead &read);
    // A record found damaged where an entry should begin: the entry read
    // before it is dropped (its end was misplaced) and the read ends there,
    // kept in part when the user chooses so, or raises EReadError.
    void StopAtDamagedRecord(TBodyRead &read, const QString &message);
    // Removes the entry read last (made or waiting).
    void DropLastEntryRead();
    // A read ended in a failure: the entry read last of the body is not
    // known to be whole (a damaged field of its own may have shifted where
    // it ended, and no whole object followed it), so it is dropped. Entries
    // read before it are kept.
    void DropLastEntryOfBody(const TBodyRead &read);
    // Whether the stream at its position holds one whole object record of
    // the family of the list's entries (read to try, then given up; the
    // position is left as it was). A line of an invoice where an invoice
    // should begin is no whole next entry.
    bool WholeObjectFollows(tVqxStream &stream);
    // A read in slices under way (StartSlicedLoad).
    struct TSlicedLoad;
    void DropSlicedLoad();
    // The end of a sliced read: the records read become the entries and the
    // list is loaded as Load leaves it.
    void FinishSlicedLoad(TSlicedLoad &sliced);
    // The entry's object, made first when its making was put off.
    TVqxPersistent *EntryItem(size_t index) const;
    // Every entry made (before sorting or writing the list).
    void MakeDeferredEntries() const;
    // At an object record of a class registered for deferred reading whose
    // body its skipper accepts: keeps the record's bytes, adds an entry to be
    // made on first use and returns true. Otherwise the stream is left where
    // it was and false is returned.
    bool DeferRecord(tVqxStream &stream);
    // Adopts object when it belongs to no list; whether this list owns it now.
    bool Adopt(TVqxPersistent *object);
    // Takes every entry out of the list, with what was noted of their
    // changes, and hands them over to be disposed of; the data's change is
    // noted unless noteChange is false (the list goes with what owns it,
    // which nothing can reach).
    std::vector<TEntry> TakeAllEntries(bool noteChange = true);
    // Gives up every entry (adopted ones go to the retire bin).
    void GiveUpEntries();
    // Deletes every entry the list owns (noteChange: TakeAllEntries).
    void FreeOwnedEntries(bool noteChange = true);
    void CheckIndex(qsizetype index, qsizetype limit) const;
    // Takes the entry out; a failure of the deletion's journal entry stops
    // the operation only when journalErrorsStop.
    std::unique_ptr<TVqxPersistent> TakeOut(qsizetype index, bool journalErrorsStop);
    // The keep-or-stop question after an object of a 16-bit kind list failed
    // to read: true to keep what was read.
    bool KeepPartialRead(qint64 read, qint64 count, const QString &message);
    // Whether a failed read asks keep-or-stop (a 16-bit kind list that is
    // not a dictionary) instead of passing the error on.
    bool AsksOnFailure() const;
    // After a body that did not end with the file (or ended inside an
    // object): the keep-or-stop question when the list asks, else EReadError;
    // nothing for a dictionary, which is never written back.
    void KeepOrRefuseUnreadRest(tVqxStream &stream);
    // Stops the operation with a message when the list is full (MaxEntries),
    // or has no room for more entries.
    void CheckRoomForOneMore() const;
    void CheckRoomFor(qsizetype more) const;
    // Before a reload: unsaved changes of this copy go to a file of their own
    // (true: the reload may go on).
    bool SetAsideUnsavedChanges();
    // Before the first save after a partial read: the file as it was goes to
    // a file of its own. False (with the reason) when that failed.
    bool KeepOriginalOfPartialRead(const QString &fileName, QString &error);
    // Shows, logs and writes fileName + ".err" for a failed save.
    void ReportSaveFailure(const QString &fileName, const QByteArray &built, const QString &message);
    // The steps of one pass of SaveToFile: decide (the file written, and
    // whether it is the list's own, whose journal the save folds in), write
    // (the image; the original of a partial read kept first), put in place
    // (the lock handed over, the file replaced), and after (what the result
    // leaves: the file's name, stamp, lock and journal, the messages, the
    // changes kept or set aside). TSavePlan carries what each step left.
    struct TSavePlan;
    enum class TSaveEnd { Written, NotWritten, JournalKeptAside };
    bool DecideSave(TSavePlan &plan);
    bool WriteSaveImage(TSavePlan &plan);
    void PutSaveInPlace(TSavePlan &plan);
    TSaveEnd AfterSave(TSavePlan &plan);
    // The file gone and a journal beside its name: kept aside (the next pass
    // writes a new base) or, when it cannot be, a failure.
    TSaveEnd AfterJournalWithoutFile(const TSavePlan &plan);
    // Another copy saved the file: this copy's changes set aside, file read again.
    void AfterChangedOnDisk(const TSavePlan &plan);
    // Busy or failed: told (a folder not writable once), the file as it was.
    void AfterNotWritten(const TSavePlan &plan);
    void AfterWritten(TSavePlan &plan);
    // Lock, except that a file busy by now leaves the list unlocked.
    void RelockAfterSave();
    void TakeFileStamp(const TFileStamp &stamp);
    // An owning list's entries changed (NoteDataChange); a work list's
    // entries are only references, and changing them changes no data.
    void NoteEntriesChanged() const
    {
        if (!m_workList)
            NoteChangeOf(const_cast<tVqxList *>(this));
    }
    // The name of the file being read, for messages.
    QString SourceName() const { return m_file->SourceName.isEmpty() ? FileName : m_file->SourceName; }

    // The flags first: they share the word of m_wideCount.
    bool m_workList = false;
    bool m_readCutShort = false;
    bool m_partialOriginalPending = false; // a partial read not yet saved over
    bool m_deferReading = false;           // a file is being read: records may wait
    // Entries are made from waiting records on first use, also through const
    // access, hence mutable.
    mutable std::vector<TEntry> m_items;
    mutable std::unique_ptr<TDeferredRecords> m_deferred;
    tVqxObject *m_current = nullptr;
    quint64 m_entriesStamp;
    // What only a list with a file of its own uses: sub-lists and work
    // lists, by far the most lists, carry a null pointer.
    struct TFileState {
        TFileStamp Stamp;   // the file as last read or written
        QString SourceName; // the file being read
        qint64 StatedCount = 0; // the object count the file's body gave
        // The family of the body's entries (its first record's) when the list
        // checks it: only an object of it follows an entry whole.
        const TVqxClass *EntryFamily = nullptr;
        std::shared_ptr<TSlicedLoad> Sliced; // a read in slices under way
        bool operator==(const TFileState &) const = default;
    };
    TOnDemand<TFileState> m_file;
};

// A list that stores a sort order after its body.
class tVqxSortedList : public tVqxList {
public:
    VQX_DECLARE_CLASS()
    explicit tVqxSortedList(TVqxPersistent *owner = nullptr) : tVqxList(owner) {}
    quint8 SortOrder = 0;
    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
};

// The list of generic items.
class tVqxGenericLIst : public tVqxSortedList {
public:
    VQX_DECLARE_CLASS()
    explicit tVqxGenericLIst(TVqxPersistent *owner = nullptr) : tVqxSortedList(owner) {}
    // The count (or that the list is not loaded), the file's size, time of
    // saving and name, and who holds the file when it is busy.
    QString Describe() override;
};

// A list whose body counts its objects in 32 bits: for kinds that may hold
// more than 32767 objects. Never written as an object record.
class TVqxList32 : public tVqxList {
public:
    VQX_DECLARE_CLASS()
    explicit TVqxList32(TVqxPersistent *owner = nullptr);
};

// One permission entry of a data-file header. Its texts are stored scrambled;
// the further texts and bytes have no meaning here and are kept as read.
class TVqxUprawnienie : public tVqxObject {
public:
    VQX_DECLARE_CLASS()
    QString Login;
    QString Haslo;
    std::array<QString, 4> ExtraText;
    quint8 AllowEdit = 0;
    quint8 AllowAdd = 0;
    quint8 AllowDelete = 0;
    quint8 AllowAdmin = 0;
    std::array<quint8, 251> ExtraBytes{};

    // 4 administrator, 3 delete, 2 edit, else 1 (add only).
    int Level() const;
    // Sets the flags of a level 1..4 (clamped): 1 add; 2 also edit; 3 also
    // delete; 4 also administer.
    void SetLevel(int level);
    // Edits the entry in the input box "Edycja uprawnienia" (login, level,
    // password twice): true when stored, false on Cancel. An empty login or
    // password, or two different passwords, stop the operation with the
    // message and change nothing.
    bool Edit();

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
};

// Deferred reading. Reading a data file (LoadFromFile) need not make every
// object at once: for a class registered here, an object record whose body
// skipBody accepts is kept as its bytes, and the object is made from them
// when the list first hands it out (RawItem, GetItem, walking, sorting,
// writing, taking it out). skipBody moves past a body without making
// anything and returns true only when reading that body would make the
// object from exactly those bytes with no effect beyond the object itself
// (nothing marked, nothing asked, nothing nested); for anything else it
// returns false (or raises EReadError) and the object is read at once, as
// always. The 16-bit form's last object is made at once (it becomes
// current). Registering a class again replaces its skipper.
using TVqxBodySkipper = bool (*)(tVqxStream &stream);
void RegisterDeferredReading(const TVqxClass &cls, TVqxBodySkipper skipBody);

// Creates an owning list (with owner) when list is empty, then reads a list
// body into it.
void LoadNestedList(std::unique_ptr<tVqxList> &list, tVqxStream &stream, TVqxPersistent *owner);

// A sub-list an object owns, made on first use: until something asks for it
// the object carries only a null pointer. Reached through -> or *, which make
// the list (an owning list whose owner is told of its changes).
class TVqxSubList {
public:
    explicit TVqxSubList(TVqxPersistent *owner) : m_owner(owner) {}
    ~TVqxSubList();
    TVqxSubList(const TVqxSubList &) = delete;
    TVqxSubList &operator=(const TVqxSubList &) = delete;

    tVqxList &Get() const;
    tVqxList *operator->() const { return &Get(); }
    tVqxList &operator*() const { return Get(); }
    // The list when it was made, else nullptr (nothing is made).
    tVqxList *IfMade() const { return m_list.get(); }
    // Frees the list; the next use makes a new, empty one.
    void Reset();
    // Reads a list body into the list (made first).
    void LoadBody(tVqxStream &stream);

private:
    TVqxPersistent *m_owner;
    mutable std::unique_ptr<tVqxList> m_list;
};

// The magic at the start of a data file with a header (12 characters and a zero byte).
inline constexpr char DataFileMagic[13] = {'V', 'Q', 'X', 'L', 'I', 'S', 'T', '@', '2', '0', '0', '6', '\0'};

// Marks the body of a 16-bit list written in the 32-bit form: as a 16-bit
// body it could not be read (its first record's class identifier would be
// 65535), so no file of the 16-bit form begins with it.
inline constexpr char WideListMark[8] = {'V', 'Q', 'X', 'L', '3', '2', '\xFF', '\xFF'};

// Data kinds 0..78.
inline constexpr int DataKindCount = 79;
// Shared reference data in the program folder: never locked, never saved.
bool IsDictionaryKind(int kind);
// Kinds whose lists stay unlocked after loading.
bool IsNotLockedKind(int kind);

// The text of the last data-file error (a failed read or save); empty after a
// successful read.
QString DataLastErrorText();
void SetDataLastErrorText(const QString &text);

// How many times this run set a list's unsaved changes aside in a file of
// their own and read the list again (the file changed on disk: a save that
// may not replace it, or a read again): changes that are then in no list. A
// commit during which this moved is a commit not made (DataCommit.h).
quint64 UnsavedChangesSetAsideCount();

// While one lives (the commit that ends a step which tells the user in one
// message what was not done), what a save of a list would show of its
// failure (the file could not be written, was busy, or had changed on disk
// and the changes went to a file of their own) is gathered here instead,
// without the leading mark of the message's kind, for that one message.
// Questions are still asked. The innermost one gathers.
class TSaveFailuresGathered {
public:
    TSaveFailuresGathered();
    ~TSaveFailuresGathered();
    TSaveFailuresGathered(const TSaveFailuresGathered &) = delete;
    TSaveFailuresGathered &operator=(const TSaveFailuresGathered &) = delete;
    QStringList Texts;

private:
    TSaveFailuresGathered *m_outer;
};

// Shows a message of the data files (a save's failure, a journal kept aside
// as the list is read again over a save that set its changes aside), or,
// while a TSaveFailuresGathered lives, gathers it for the step's one message.
void TellOrGatherForTheStep(const QString &text);
// How many messages TellOrGatherForTheStep showed or gathered this run.
quint64 SaveFailuresToldCount();

// The kind of the list changed last (0: none since the last save) and its
// name for the status line (empty for none).
int LastChangedKind();
QString LastChangedKindName();
void SetLastChangedKind(int kind);
// How many times this run a list of a data kind was marked changed: a commit
// can tell whether anything changed since an earlier one.
quint64 DataChangesCount();

// The three work lists (index 0..2), scratch targets of filters and pickers.
tVqxList &VqxWorkList(int index);

// Objects given up by lists wait here until nothing holds them (RetiredObjects.h).
void RetireObject(std::unique_ptr<TVqxPersistent> object);
// Frees every retired object. Only where nothing may point to them: at the
// program's end, every module and list gone (a test: between its cases).
void FreeRetiredObjects();
qsizetype RetiredObjectCount();

// Registers tVqxList (50 and 100), tVqxSortedList (700), tVqxObject (101) and
// TVqxUprawnienie (2999). Repeating it changes nothing.
void RegisterListClasses();
