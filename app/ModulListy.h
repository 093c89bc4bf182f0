#pragma once
// The list-module base: a form bound to one list of a data kind that holds
// no data of its own, a period bar and the form's filter controls over a
// grid of one row per object with money totals in the footer. A refresh
// collects the objects passing the filters into the scratch list and hands
// them to the grid service with the form's row formatter (FormatRow), or
// with its sums and row source when its rows are written as they are read
// (LazyRows), reselecting the list's current item. Rows written when read
// keep to the listing they came from: once its list loses an entry or is
// read again (a document deleted, the file changed by another copy) they
// give no object and write nothing until the refresh that follows at
// once. The selected object is
// the object of the grid's current row, made current in the list. Exports
// and the printed listing go through the grid service; the window
// placement is kept.
//
// A list read again (a step taken back, another copy's change of its file)
// gives its objects up: a module whose rows are all it holds of its lists
// (FindsRowsAgain) lists them anew where it stands, its filters and sort as
// they are, the picked row and the row at the top of the view found again by
// key (RowKey), and holds nothing given up from then on; any other is opened
// anew at the rest point (app/HeldListObjects.h).
#include "app/GridService.h"
#include "app/HeldListObjects.h"
#include "core/ErrorRoutines.h"
#include "data/RowWriter.h"
#include "data/VqxList.h"
#include "app/ListModuleParts.h"
#include "ui/DockLayout.h"
#include "ui/StepWork.h"
#include "ui/VqxForm.h"

#include <QTimer>

#include <functional>

class QAction;
class QMenu;
class TFormPlacement;
class TvqxClickableLabel;

class TVqxBelkaFiltrujaca;
struct TGridLazyRows;
class TVqxGrid;
class TvqxPanel;

// The columns of a listing whose rows are written only when read, fitted to
// its rows a slice at a time while the window answers: 20,000 rows written
// and measured at once hold the window a third of a second. The listing is
// shown at once with the widths its columns had; each slice writes a run of
// rows and widens the columns their cells need (WidenGridColumnsFor: never
// narrower than they are, the stretch column taking the rest). Every row is
// the grid's from the fill on: a command acts on the row picked whatever the
// slices reached.
class TColumnsFitInSlices {
public:
    TColumnsFitInSlices();
    // A new fill of the grid: its columns fitted from its first body row on,
    // the slices run by the event loop. Word wrap as given, the title and
    // footer rows sized to their content (the body rows size themselves as
    // they are shown).
    void Begin(TVqxGrid *grid, int stretchColumn, bool wordWrap);
    // One slice of budgetNs (negative: the rest at once); true once every
    // row was fitted.
    bool Slice(qint64 budgetNs);
    // The slices left undone (the grid filled another way, or going away).
    void Stop();
    bool Active() const { return m_grid != nullptr; }
    // The body rows fitted so far and those to fit, for a progress strip.
    qint64 Done() const;
    qint64 Total() const;
    // How long a slice run by the event loop takes at most.
    static constexpr qint64 kSliceNs = 8'000'000;

private:
    QTimer m_timer;
    TVqxGrid *m_grid = nullptr;
    int m_stretch = -1;
    int m_next = 0;
    TGridLongestLines m_longest;
};

// The row nearest to near, looking outward from it (a list read again mostly
// holds its rows where it held them), among first..last, that matches; -1
// when none does. near is taken into the range first.
int RowNearestOutward(int near, int first, int last, const std::function<bool(int row)> &matches);
// The row that answers best to what is looked for (match: 0 not at all, best
// at most), among first..last, looking outward from near as RowNearestOutward
// does: a row answering best ends the search, and among rows answering alike
// the nearest is taken. -1 when none answers at all.
int RowAnsweringBest(int near, int first, int last, int best, const std::function<int(int row)> &match);

// The pick a list module left when it was hidden (closed, or another tab
// shown): the key of the row picked (as the module's RowKey gives it), the
// entry's place in its list then, the list's file and the retire generation
// then. Shown again on a list that gave objects up since (read again after
// another copy's change, an entry taken out), the module picks the entry of
// that key again, or none when the list holds none: a command then says that
// nothing is picked instead of acting on the entry the reading made current.
struct TLeftPick {
    const tVqxList *List = nullptr;
    QString File;
    QString Key;
    qsizetype Place = -1;
    quint64 Generation = 0;
    // The list is known to have been read since (no generation compared).
    bool ReadSince = false;
    bool Pending() const { return List && !Key.isEmpty(); }
};
// The pick left on list: picked (nullptr for none) and its key; its place
// looked up only while the list is read whole.
TLeftPick LeftPickOn(tVqxList *list, const tVqxObject *picked, const QString &key);
// The pick the module of that name left last, taken (none after).
void NoteLeftPick(const QByteArray &module, const TLeftPick &pick);
TLeftPick TakeLeftPick(const QByteArray &module);
enum class TLeftPickAgain {
    AsListed, // nothing to find: the listing picks the list's current entry
    Found,    // the entry of the key, made the list's current one
    Gone,     // no entry has the key: none current, none to be picked
};
// The left pick looked for in list as it is now: AsListed when none is left,
// the list is another or not read whole, or nothing was given up since it
// was left (the entries then are those left, the current one picked as
// ever); else the list's current entry first (the pick made it current,
// and it stays so unless the list was read again), then outward from the
// left place (an entry mostly keeps its place), each compared by matches.
// A gone pick is looked for in every entry (at 100,000 invoices a few tens
// of milliseconds, within the click that read the list whole).
TLeftPickAgain FindLeftPickAgain(const TLeftPick &left, tVqxList *list,
                                 const std::function<bool(const tVqxObject &)> &matches);

class TeModulListy : public TVqxForm, public THoldsListObjects {
    Q_OBJECT
public:
    explicit TeModulListy(QWidget *parent = nullptr);
    ~TeModulListy() override;

    // The rest point: rows listed before the list was read again are listed
    // anew (RelistChangedList); true once the rows are the list's own.
    bool FindHeldObjectsAgain() override;
    bool FindsHeldObjectsAgain() const override { return FindsRowsAgain(); }

    // Writes cells 1..n of the object's row and adds its amounts to the sums.
    virtual void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) = 0;
    // Nothing until the form was shown; else collects, fills and fits.
    void RefreshList();
    // The object of the current row (made current in the list), else the
    // error of the form (SelectionError).
    tVqxObject *SelectedObject();
    // The selected object as a T; the error of the form for none or another kind.
    template <class T> T *SelectedAs()
    {
        auto *object = dynamic_cast<T *>(SelectedObject());
        if (!object)
            RaiseError(SelectionError());
        return object;
    }
    bool IsShown() const { return m_shown; }
    // A form that makes its listing in steps makes the rest of it now (a
    // sort orders every row).
    virtual void CompleteListing() {}
    // The listing made whole a slice at a time while the window answers,
    // with the progress strip (StepWork.h; Esc: the silent abort): the
    // exports, the printed listing and the batch commands call it first,
    // as they hold every row. Nothing for a listing made whole already.
    void MakeListingWhole();

    // A filter changed (Enter in a text, a box, the period): the listing
    // made again. A form that makes its listings in steps keeps the view
    // (the rows on the screen, the pick) and shows the last listing until
    // the new one is found; the default lists at once (RefreshList).
    virtual void ApplyFilters() { RefreshList(); }
    // A command that changes the list, then the listing made again
    // (ApplyFilters); the grid keeps the last listing meanwhile (its rows'
    // documents stay: one the command moved, deleted or replaced is kept
    // by its new list or the retire bin), also when the command raises.
    void RunKeepingListing(const std::function<void()> &command);

    // Exports and the listing of the grid.
    void ExportToTxt();
    void ExportToHtml();
    void PrintListing(const QString &title);

    TVqxGrid *sg = nullptr;
    TVqxBelkaFiltrujaca *belka = nullptr;
    TvqxPanel *pFiltr = nullptr;
    TFormPlacement *fs = nullptr;

protected:
    // The list the form works on.
    virtual tVqxList *List() const = 0;
    // The objects passing the filters into strings (cleared first).
    virtual void CollectItems(TStringsWithObjects &strings) = 0;
    // Whether the listing is whole (nothing left for MakeListingWhole): by
    // default, once its columns were fitted to every row (FitsInSlices).
    virtual bool ListingIsWhole() const { return !m_fit.Active(); }
    // A slice of making the listing whole (MakeListingWhole): true once it
    // is; progress tells how far it got. The default fits the columns of a
    // form that fits them in slices, else completes the listing at once.
    virtual bool ListingWholeStep(qint64 budgetNs, TStepProgress &progress);
    // A form whose rows are written only when read (LazyRows) and whose
    // columns are fitted to them in slices after the listing is shown
    // (TColumnsFitInSlices), not all at once at the fill. None by default.
    virtual bool FitsInSlices() const { return false; }
    // The columns fitted to the rows (FitGridColumns), or begun to be in
    // slices by a form that fits them so.
    void FitColumnsToRows();
    // After the grid was filled: columns shown, totals placed.
    virtual void AfterFill() {}
    virtual QString SelectionError() const;
    // The stretch column of FitGridColumns.
    virtual int StretchColumn() const { return 1; }
    // Whether the rows are sized to their wrapped content.
    virtual bool WrapRows() const { return false; }
    // A form whose rows are written only when read gives their sums and
    // source here (true); the default writes every row with FormatRow.
    virtual bool LazyRows(TGridLazyRows &rows)
    {
        Q_UNUSED(rows);
        return false;
    }

    void showEvent(QShowEvent *event) override;
    // The pick left (LeftPickKey) noted for the next show (TLeftPick).
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The key of the pick the module leaves when hidden, by a module whose
    // rows are entries of List() (PickedRowKey, as a rule); empty for none.
    // None by default.
    virtual QString LeftPickKey() const { return {}; }
    // The left pick (taken at the show) found again in the list read whole:
    // made current (Found), or none current and the next fill's pick to be
    // cleared (Gone). On a list not read whole yet the default finds
    // nothing (a module that shows its read under way finds it itself).
    virtual TLeftPickAgain PickLeftAgain(TLeftPick &left);
    // The next listing (RefreshList) picks no row: the pick the module left
    // is gone.
    bool m_leftPickGone = false;

    // The title row, written again after every fill (the fill clears it).
    void SetTitles(const QStringList &titles);

    TStringsWithObjects m_items;

    // Whether the list still holds every object the grid was filled with
    // (the same list, no entry gone since: tVqxList::EntriesStamp); when not,
    // a refresh follows at the next turn of the event loop.
    bool ListingAlive();
    // The rows shown are the list's own from now on (a read shown while under
    // way ended with the objects its rows show): ListingAlive answers for
    // the list as it now is, no refresh follows.
    void ListingIsTheListsOwn();
    // The grid lists the list as it is now (a listing shown without
    // RefreshList, its rows found while the grid showed the last one).
    void NoteListed();

    // A list the rows were listed from changed under them (an entry gone,
    // the list read again): the listing made anew, after the event that
    // found it (ListingAlive), or at the rest point. The default: the rows
    // found again by key (RelistFindingRows) where the module finds them,
    // else RefreshList.
    virtual void RelistChangedList();
    // A listing made anew in steps (RelistChangedList) is made whole now: a
    // command waits for the row it acts on. Nothing by default.
    virtual void FinishRelisting() {}
    // Whether the rows of the grid are all the module holds of its lists'
    // objects, each row's object known by RowKey: a list read again is then
    // listed anew in place, the module not opened anew. None by default.
    virtual bool FindsRowsAgain() const { return false; }
    // What tells the row's object from the others of its list, as the file
    // keeps it (its number, its position), empty when nothing does.
    virtual QString RowKey(const tVqxObject &object) const
    {
        Q_UNUSED(object);
        return {};
    }
    // How well a row's object answers to a key RowKey gave (the picked row's,
    // the top row's) once the rows are listed anew: 0 not at all, at most
    // BestRowMatch(key); the row answering best is taken, the nearest to
    // where the key's row was among rows answering alike. By default a row
    // answers when its key is the same text.
    virtual int RowMatch(const QString &key, const tVqxObject &object) const { return RowKey(object) == key ? 1 : 0; }
    virtual int BestRowMatch(const QString &key) const
    {
        Q_UNUSED(key);
        return 1;
    }
    // The listing made anew (RefreshList, its filters and sort kept), the
    // row picked before picked again by its key (no row picked when it is
    // gone) and the row that was at the top of the view put there again (the
    // view where it was when that row is gone).
    void RelistFindingRows();
    // The keys of the picked row and of the row at the top of the view, as
    // noted while the rows were the list's (a list read again takes the
    // objects from the rows at once: they are noted as the pick and the view
    // move); empty for none.
    QString PickedRowKey() const { return m_pickedKey; }
    QString TopRowKey() const { return m_topKey; }
    // Whether the rows were listed from the list as it is now (no refresh
    // queued by it).
    bool ListedFromTheListAsItIs() const;
    // m_items filled into the grid through lazy, current picked, the titles
    // kept (the fill clears them), then AfterFill; the columns as they are.
    void FillLazilyKeepingTitles(const TGridLazyRows &lazy, tVqxObject *current);
    // A command runs (RunKeepingListing): the rows shown stand for their
    // documents meanwhile, the listing's steps wait.
    bool m_batchRunning = false;

    // The grid sorted by that column as a title click sorts it (none when
    // the column is not the grid's), the current object picked again and the
    // picked row put in the middle of the view.
    void ShowSortedAndPicked(int column, bool ascending, const tVqxObject *current);

private:

    // Notes the keys of the picked row and the top row while the rows are
    // the list's own (FindsRowsAgain).
    void NoteHeldRowKeys();

    bool m_shown = false;
    TColumnsFitInSlices m_fit;
    QString m_pickedKey, m_topKey;
    const tVqxList *m_listedFrom = nullptr;
    quint64 m_listedStamp = 0;
    bool m_refreshQueued = false;
    QStringList m_titles;
};
