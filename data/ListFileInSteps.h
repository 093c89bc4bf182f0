#pragma once
// A list's own file written whole a part at a time, for a change of every
// entry's place (a reordering of a large list) that a journal cannot hold:
// written in one go, the image of 100,000 invoices and its flush to the disk
// would keep the window waiting for seconds.
//
// The new file's bytes are built from the entries in the order they are to
// get, a part at a time between which the caller lets the window answer,
// and appended to a temporary file beside the list's file (TPreparedDataFile
// of DataFile.h); the list in memory is not touched meanwhile, so a stop at
// any moment leaves it and its file as they were. Flush puts those bytes on
// the disk (any thread: the wait for the disk is nobody's). Only then is the
// list given its new order and the file put in place in one short step,
// exactly as a full save puts its file there (the backup copy with the
// journal beside it, the journal marked as folded into the new bytes, the
// rename, the lock passed on): a kill at any moment leaves the old file
// with its journal or the new file, never a mix. Where this cannot be done
// (a list not read whole or without a file of its own, a file changed by
// another copy, a failure), nothing is put in place and the caller saves
// the list as always.
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class tVqxList;
class TVqxPersistent;

class TListFileInSteps {
public:
    // For the list's entries as they are to be (the list's own objects; for
    // a reordering the same entries in another order, for a move those the
    // list will hold once the move is made in memory).
    TListFileInSteps(tVqxList &list, std::vector<TVqxPersistent *> entries);
    // For the list's own entries in a new order: order[i] is the position
    // the entry to stand at i has now (a permutation of the positions).
    TListFileInSteps(tVqxList &list, std::vector<qsizetype> order);
    // Whatever was prepared and not put in place goes.
    ~TListFileInSteps();
    TListFileInSteps(const TListFileInSteps &) = delete;
    TListFileInSteps &operator=(const TListFileInSteps &) = delete;

    tVqxList &List() const { return m_list; }
    // The temporary file begun with what comes before the entries; false
    // when the list cannot be written this way (error says why, when it is
    // a failure).
    bool Begin(QString &error);
    // The next entries for about budgetNs (at least one); whole once all
    // are written. False with error set when the write failed or the list's
    // entries changed since Begin (the bytes would mix two states).
    bool Step(qint64 budgetNs, bool &whole, QString &error);
    // How many entries are written, of how many.
    qsizetype Written() const { return m_next; }
    qsizetype Count() const { return qsizetype(m_entries.size()); }
    // The bytes flushed to the disk; any thread, once Step answered whole.
    bool Flush(QString &error);
    bool Flushed() const;
    // What the bytes flushed are: their size and CRC-32C.
    qint64 Size() const;
    quint32 Sum() const;
    // A second name of the bytes flushed (the waiting file of a commit of
    // several lists, CommitGroup.h), in the list's folder; whatever had
    // that name goes first. Durable with the folder's next flush.
    bool LinkFlushed(const QString &name, QString &error) const;

    // On the list's thread, once flushed, the list unchanged since Begin:
    // the list given the new order and the file put in place (PutFile). The
    // entries are put in their new places where they stand
    // (tVqxList::ReorderEntries): none given up or made again, the current
    // one current still.
    // False: nothing was put in place; the list is in its new order all the
    // same when Reordered, changed and not saved (the caller saves it as
    // always, which tells what fails).
    bool PutInPlace();
    // Whether PutInPlace gave the list its new order (it does not when the
    // list's entries changed after Begin, or nothing was flushed).
    bool Reordered() const { return m_reordered; }
    // On the list's thread, once flushed: the file put in place for the
    // list, which must hold exactly the entries written, in their order, as
    // a full save of its own file puts it there (the lock passed on, the
    // journal folded in). True when the new file took the name: nothing of
    // the list waits to be saved then. False: nothing was put in place.
    bool PutFile();
    // Either of the two in three parts, so that the file system's calls of
    // the putting (the backup copy, the journal marked, the rename, the
    // folder flushed, the journal removed) wait for nobody:
    //   PreparePut, on the list's thread, once flushed: whether the list
    //     holds exactly the entries written (reorder: in another order, as
    //     given), what the putting needs of it taken (its file and journal
    //     as it knows them, a second handle of its lock); no journal fold
    //     touches its files until FinishPut (TJournalFoldsHeld). False:
    //     nothing to put in place, nothing changed.
    //   MakePut, on any thread: the file put in place as PutFile puts it,
    //     the list's memory untouched (see SettleListFilePuts).
    //   FinishPut, on the list's thread, after MakePut: only now is the
    //     list given its new order (reorder) and what the putting left
    //     taken in. The results of PutInPlace or PutFile.
    bool PreparePut(bool reorder);
    // True when the new file took the name.
    bool MakePut();
    bool FinishPut();
    // Whether MakePut ended; with wait, waits for it.
    bool PutEnded(bool wait) const;

private:
    bool TakeInPut();
    struct TState;
    struct TPut;
    tVqxList &m_list;
    std::vector<TVqxPersistent *> m_entries;
    // The positions the entries had, when given so (else found at the put).
    std::vector<qsizetype> m_order;
    qsizetype m_next = 0;
    bool m_reordered = false;
    std::unique_ptr<TState> m_state;
    std::unique_ptr<TPut> m_put;
    bool m_putResult = false; // of the putting taken in
};

// While a putting prepared (PreparePut) is not taken in, the list's file
// and journal change under its name by this copy's own doing: a look
// whether the file changed on disk answers no for that list
// (ListFilePutUnderWay), and anything that acts on the list's file or
// journal settles it first (SettleJournalFold calls SettleListFilePuts on
// the thread that prepared it): a putting that ended is taken in
// (FinishPut); with wait, one under way is waited for first.
bool ListFilePutUnderWay(const tVqxList &list);
void SettleListFilePuts(bool wait);
