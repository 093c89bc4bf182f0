#pragma once
// Folding the journal beside a data file into the file where no one waits.
//
// A journal (ListJournal.h) lets an OK append instead of writing a large
// file whole; folding it into the file still writes the file whole (well
// over a hundred megabytes at 100,000 invoices). Done inside an OK, at the
// end of a run or at the next start, somebody would wait for that. It is
// done here while the program is idle instead, so that a file at rest is
// never far behind its journal (a copy of the data files alone holds what
// was confirmed up to the last idle moment) and a journal seldom grows to
// its bound.
//
// FoldJournalsStep, which the shell calls from a timer whenever no dialog
// runs, picks a list whose journal waits to be folded in
// (JournalWaitsForFold: this copy's own, as it knows it, every change of the
// list durable, so that the list holds exactly its file with the journal),
// builds the list's image a part at a time on this thread (each part within
// the time given: the window stays responsive) and hands each part to a
// thread of its own, which writes it to a temporary file beside the data
// file and at the end flushes it to the disk, then copies the journal
// folded in (as far as it was confirmed) under a temporary name beside the
// backup copy and flushes that too. Once written, and the list still as
// it was, the same thread puts the new file in the data file's place, as a
// full save puts its file there: the backup copy made (the journal's copy
// renamed beside it), the journal marked as folded into the new file and
// flushed, the rename, the journal removed, the folder flushed; the lock
// passes to the new file (the lock file beside it, which names the holder,
// stays as it is: the holder is the same). None of the file system's calls
// is made on this thread: it only takes what the putting left (the new
// file's stamp and lock, the journal as left) once it ended.
//
// While the file is put in place, the list's stored state belongs to the
// fold: anything that acts on the journal or the file of the list (a
// change noted, an append, a save, a read, its lock taken or given up)
// first waits for the putting to end and takes it in (SettleJournalFold),
// and a look whether the file changed on disk answers no for the fold's own
// list (JournalFoldPutsInPlace). The window only waits when the user acts on
// that very list within those few moments; paging through it waits for
// nothing.
//
// Anything noted of the list before the putting (a change, an append of an
// OK, a read, a write, its entries given up) drops the fold: the temporary
// file is removed and nothing else was touched; the fold begins again at a
// later idle moment from the list as it then is. A kill at any moment leaves the
// file and its journal as they were (a temporary file left is removed by the
// next save), or the new file with the journal marked as folded into it,
// which the next reading drops without a word: nothing is lost and nothing
// is told.
#include <QtGlobal>

enum class TFoldStep {
    Idle,    // no journal waits to be folded in
    Working, // a fold is under way: call again
    Folded,  // a journal was folded into its file by this step
    Dropped, // the fold under way was dropped (the list changed, or it failed)
};

// One step of the fold, taking about budgetNs of this thread (the writing
// thread works meanwhile; the writer of a fold dropped is told to stop and
// let go later, never waited for here). With waitForWriter the step waits
// for the writing thread when all is handed over, and for the writers of
// folds dropped (tests drive a whole fold by calling it until it answers
// anything but Working).
TFoldStep FoldJournalsStep(qint64 budgetNs, bool waitForWriter = false);
// Whether a fold is under way or a journal waits for one.
bool JournalFoldWanted();
// How many folds were put in place since the program started. A putting
// that ended is taken in by whatever acts on its list first, so a step may
// never answer Folded for it: this counts it all the same.
quint64 JournalFoldsDone();
// Drops the fold under way, if any (the end of the program, a list given up
// before its fold ended): the writing thread stops, its file goes; a file
// being put in place is waited for and taken in.
void DropJournalFold();
// On the window's thread: a putting in place that ended is taken in by the
// list; with wait, one under way is waited for first. Nothing on another
// thread, nor while no putting is under way.
void SettleJournalFold(bool wait);
// Whether the fold puts the list's file in place now (after taking in one
// that ended): its file and journal change under the list's name by the
// fold's own doing, and the list waits (SettleJournalFold) before it acts
// on them.
class tVqxList;
bool JournalFoldPutsInPlace(const tVqxList &list);

// While one lives (on the window's thread), no fold is begun, carried on or
// handed over to be put in place (a putting under way as it began was
// waited for and taken in): the files of a commit of several lists that
// another thread makes stay as that commit found them. A fold under way
// goes on after it, and is dropped then when its list changed.
class TJournalFoldsHeld {
public:
    TJournalFoldsHeld();
    ~TJournalFoldsHeld();
    TJournalFoldsHeld(const TJournalFoldsHeld &) = delete;
    TJournalFoldsHeld &operator=(const TJournalFoldsHeld &) = delete;
};
