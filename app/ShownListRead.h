#pragma once
// A list module's view of its list's read in slices while it goes on
// (tVqxList::StartSlicedLoad): the documents read so far, kept in the file's
// order and as a work list a listing looks at as it looks at the list read
// whole, added to as more is read. The module reads on a slice at a time
// between the turns of the event loop, and a command that needs the list
// read whole reads the rest a slice at a time with the progress strip
// (StepWork.h). The hold keeps the objects the rows show alive even when the
// read is dropped (the list given up, the program closing); finished, they
// are the list's own entries.
#include "data/VqxList.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

class QTimer;
struct TStepProgress;

class TShownListRead {
public:
    // The read under way of the list that a view may show (nullptr: none,
    // the list is read or is to be read at once).
    static std::shared_ptr<const void> UnderWay(const tVqxList *list);

    // Takes in what the list's read under way read since the last take (a
    // new read: from its start; none: everything dropped). While fewer than
    // firstRows are read, reads on in short slices for up to firstNs, so
    // that the first listing has a screen of rows. True while a read is
    // shown.
    bool Take(tVqxList *list, size_t firstRows, qint64 firstNs);
    // The documents read since the last take appended to the documents
    // read so far (not to the work list); from the first of those on.
    qsizetype TakeMoreRead(const tVqxList *list);
    // Forgets the read (its objects freed with the last hold on them).
    void Drop();

    // The read the last take showed (nullptr: none).
    const std::shared_ptr<const void> &Hold() const { return m_hold; }
    bool Shown() const { return m_hold != nullptr; }
    const std::vector<TVqxPersistent *> &SoFar() const { return m_soFar; }
    // The documents of the last take as a work list (nullptr: no read shown).
    tVqxList *List() const { return m_list.get(); }
    // Whether the read the last take showed is no longer under way (it
    // ended, or was dropped).
    bool Ended(const tVqxList *list) const { return UnderWay(list) != m_hold; }

    // The objects of rows shown during the read as the list read whole
    // holds them: where a journal's later image of a document took the
    // place of the object read, that image (found by the document's place
    // in the file, its index in the documents read and in the list).
    // Nothing changes when the list was read again meanwhile (none of the
    // objects read is its then), nor after Drop.
    void TakeListImages(const tVqxList *list, std::vector<tVqxObject *> &shown, tVqxObject *&picked) const;

    // Reads on for about budgetNs; an error is told as a read's is (the
    // list is then read as any list is, when next used). Whether the read
    // the last take showed is over (ended, failed or dropped); failed, when
    // given, tells whether the slice raised.
    bool Slice(tVqxList *list, qint64 budgetNs, bool *failed = nullptr) const;
    // A test makes every slice read the least a slice reads (each given no
    // time); false: as the program.
    static void UseSmallestSlices(bool smallest) { s_smallest = smallest; }
    // A test holds every view's read where it is while held answers true:
    // a slice then reads nothing (the read neither ends nor fails), so that
    // what the test looks at "during the read" does not depend on how fast
    // the machine reads. Empty: as the program.
    static void HoldReadsWhile(std::function<bool()> held) { s_held = std::move(held); }
    // Whether the view reads on now: a read shown and the view shown, no
    // dialog the user answers open and no other command's wait under way
    // (StepWork.h; a wait whose slices read on here is the read's own). A
    // command waits for them: the timer that reads on is then started again
    // after pauseMs.
    bool ReadsOnNow(bool viewShown, QTimer &timer, int pauseMs) const;
    // Whether the wait under way is one whose slices read on here (a command
    // waiting for this read): the view's own turns between them then read
    // nothing more, the window not standing still for both at once.
    bool ReadByItsWait() const;
    // How far the read under way got, with the text of what waits for it.
    static void Progress(const tVqxList *list, const QString &text, TStepProgress &progress);

private:
    std::shared_ptr<const void> m_hold;
    std::vector<TVqxPersistent *> m_soFar;
    std::unique_ptr<tVqxList> m_list;
    // The wait whose slices read on here last (StepWorkUnderWay).
    mutable quint64 m_waitedBy = 0;
    static inline bool s_smallest = false;
    static inline std::function<bool()> s_held;
};
