#pragma once
// Pieces the document list modules share: their command labels, menu items,
// check boxes and text filters made alike, the details panel of the selected
// document, and deleting a document after asking (with its stock undone when
// it had settled stock).
#include "ui/DockLayout.h"
#include "ui/GlyphStore.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QWidget;
class TVqxPersistent;
class TCustomFaktura;
class TVqxGrid;
class TvqxHTMListbox;
class TvqxClickableLabel;
class TvqxPanel;
class tVqxList;
class tVqxObject;

// A clickable command label docked in the panel (at the top unless told);
// its click runs guarded (an error is shown, the form stays), and what it
// changed is saved when it ends (CommitChangedData).
TvqxClickableLabel *AddCommandLabel(QWidget *panel, const char *name, const QString &caption, TVqxGlyphType glyph,
                                    TAlign align, std::function<void()> click);
inline TvqxClickableLabel *AddCommandLabel(QWidget *panel, const char *name, const QString &caption,
                                           TVqxGlyphType glyph, std::function<void()> click)
{
    return AddCommandLabel(panel, name, caption, glyph, alTop, std::move(click));
}
// A menu item of that component name whose click runs as the label's does.
QAction *AddCommandItem(QMenu *menu, const char *name, const QString &caption, std::function<void()> click);
// A named check box docked at the left of the panel.
QCheckBox *AddFilterBox(QWidget *panel, const char *name, const QString &caption, bool checked);
// A named text filter docked at the left of the panel, with the hint text;
// Enter runs the refresh (guarded).
QLineEdit *AddFilterEdit(QWidget *panel, const char *name, const QString &placeholder,
                         std::function<void()> refresh);

// Every row of the grid as high as that many lines of its font (the cells
// of a list module hold two or three lines each).
void SetGridRowLines(TVqxGrid *grid, int lines);

// The dates of one listing: each date formatted once, and today read once
// (a listing of thousands of rows compares every due date with it).
class TListingDates {
public:
    // Forgets the texts and reads today's date; at the start of a listing.
    void Start();
    // "d-mm-yyyy" (FormatDateShort).
    QString Short(double date);
    // The short date, in red when it is before today (FormatDatePastRed).
    QString PastRed(double date);
    // The due date coloured by how near it is (DueDateHtml).
    QString Due(double date) const;

private:
    double m_today = 0;
    QHash<double, QString> m_texts;
};

// Entries moved from one list to another in memory: those of from (in their
// order; what is not in from is left alone) taken out of from and appended
// to to, without journal entries (they stay the same objects), membership
// looked up in a set; and the undo of that, which gives both lists back what
// they held before.
struct TFakturyTransfer {
    std::vector<TVqxPersistent *> FromBefore;
    qsizetype ToBefore = 0;
};
TFakturyTransfer TransferItems(const QList<TVqxPersistent *> &items, tVqxList *from, tVqxList *to);
void UndoTransferFaktury(const TFakturyTransfer &transfer, tVqxList *from, tVqxList *to);
// After a commit of both lists that did not answer made: true when a part of
// it is durable all the same (the commit was made; what is not written yet
// is finished at the next read), else the transfer undone and false.
bool TransferMadeOrUndone(const TFakturyTransfer &transfer, tVqxList *from, tVqxList *to);
// The same as one commit of both lists (both relocked and read first;
// SaveListsChangesTogether of data/CommitGroup.h), so that a kill at any
// moment leaves the entries in from or in to, never in both or in neither.
// False when the commit could not be made: nothing was written, and both
// hold what they held before. Both lists are unlocked at the end.
bool MoveItemsSaved(const QList<TVqxPersistent *> &items, tVqxList *from, tVqxList *to);
// MoveItemsSaved from a module's command: the list the shown module holds
// (shown, one of the two; null: none) is held again afterwards, also when the
// move raises, so that no other copy takes it while the module shows it. A
// failure to hold it again is told, never put in the place of the move's
// result or error.
bool MoveItemsAndHoldAgain(const QList<TVqxPersistent *> &items, tVqxList *from, tVqxList *to, tVqxList *shown);

// A kind list held for a step: relocked (read again under its lock, so no
// change another copy stored is lost; made current for documents added in a
// dialog), then saved and unlocked when the scope ends, whatever happened
// (changes the step's OK journalled stay in the journal: SaveAndUnlock). A
// failed save is always told (by the list's own message, or by the guard
// when it raises), never thrown past the step nor put in the place of the
// error that ended it. A list the module shown in the host panel holds is
// held again afterwards. A null list holds nothing.
class TListHeld {
public:
    explicit TListHeld(tVqxList *list);
    ~TListHeld();
    TListHeld(const TListHeld &) = delete;
    TListHeld &operator=(const TListHeld &) = delete;
    tVqxList *List() const { return m_list; }

private:
    tVqxList *m_list;
};

// A stored list put in order and written at once: held for the step
// (TListHeld), sort reorders it, and the whole list is saved as the step
// ends, a failed save told by TListHeld's rule.
void SaveListSorted(tVqxList &list, const std::function<void()> &sort);
// Goes through a stored list's entries a slice at a time (ForEachInSteps,
// the strip showing text): each(i) for every index, the list read first.
// An entry taken out or added between two slices ends the work with
// ListChangedText(); Esc is the silent abort. A command gathers what its
// change needs this way and changes the list only after the last slice,
// so that a stop leaves the list as it was.
void ForListEntriesInSteps(tVqxList &list, const QString &text, const std::function<void(qsizetype)> &each);

