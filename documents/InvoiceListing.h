#pragma once
// Internal to its folder.
// The listing of the invoices module: the documents its filter passes, found
// and shown in steps while the window answers, and their rows (TInvoiceRows)
// and sorts (TInvoiceSorts). It lists the documents read so far while the
// invoices file is still read in slices (TShownListRead) and goes on with
// the read, makes every listing of a list read whole in steps
// (TSteppedListing: the newest documents on the screen at once, the rest
// appended under them, the footer counting until the last), makes a listing
// again keeping the view (the rows on the screen and the pick; the grid
// shows the last listing until the new one's first screen is found), and
// finds again the view the last module left (TInvoiceLeftView). The module
// (TeModulFaktury) is its view: the grid, the boxes and the commands; the
// listing reads the module's grid and list-module state and calls the
// module's overridable parts (CollectItems, LazyRows, WrapRows ...) as the
// list-module kit does, so that a module derived from it lists as its own.
#include "app/ModulListy.h"
#include "app/ShownListRead.h"
#include "app/SteppedListing.h"
#include "documents/InvoiceLeftView.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>
#include <unordered_set>
#include <vector>

class QTimer;
class TeModulFaktury;
class TInvoiceRows;
class TInvoiceSorts;
struct TGridLazyRows;
struct TStepProgress;

class TInvoiceListing {
public:
    // The listing of module (its timers are the module's children).
    explicit TInvoiceListing(TeModulFaktury &module);
    ~TInvoiceListing();
    TInvoiceListing(const TInvoiceListing &) = delete;
    TInvoiceListing &operator=(const TInvoiceListing &) = delete;

    TInvoiceRows &Rows() { return *m_rows; }
    TInvoiceSorts &Sorts() { return *m_sorts; }

    // The documents the module's filter passes into strings (the module's
    // CollectItems): the rows a listing that kept the view found before it
    // was shown; else a listing in steps begun (its first step's rows), or
    // every document at once (a short list, a collection of the whole
    // listing, a listing sorted by a title while the file is read).
    void Collect(TStringsWithObjects &strings);
    // The module's items collected whole at once, a listing still made in
    // steps made whole first (the module's CollectFilteredDocuments).
    void CollectWhole();
    // The rows of a listing shown as the grid reads them (the module's LazyRows).
    bool ShownRows(TGridLazyRows &rows);
    // After the grid was filled, before and after the module shows its
    // columns (the module's AfterFill): the listing's steps, the read and
    // the sorts' preparation going on; the footer marked as counting, the
    // view put at the top when the pick was left out, the first fit measured.
    void Filled();
    void ColumnsShown();
    // A listing still made in steps made whole now; the listing at the end
    // of a read first, when it is still to come.
    void CompleteListing();
    // Whether the listing is still being made in steps.
    bool InSteps() const { return m_staged.Active() || m_readEndPending; }
    // The steps the last listing in steps took so far (its first included).
    int Steps() const { return m_staged.Steps(); }
    // Whether the listing is whole: no read under way, no steps to make.
    bool IsWhole() const { return !m_read.Shown() && !m_staged.Active(); }
    // A slice of making it whole: the read under way read on, then the
    // listing's steps made (ListingWholeStep of the list-module kit).
    bool WholeStep(qint64 budgetNs, TStepProgress &progress);
    // Whether a read, the end of a read or a way down to the rows the view
    // keeps is under way: the held objects are found again later.
    bool Busy() const { return m_read.Shown() || m_readEndPending || m_staged.Seeking(); }
    // Whether the invoices file is still read (the rows are the documents
    // read so far).
    bool ReadUnderWay() const { return m_read.Shown(); }
    // While the file is read (ContinueRead): the listing made again of the
    // documents read so far, the rows on the screen kept where they are
    // (TeModulFaktury::ListMoreRead).
    void ListMoreRead();
    // A filter changed, or a batch command changed the list: the listing
    // made again, the picked document kept picked (RelistKeepingView).
    void ApplyFilters();
    // A list read again listed anew in place, the picked row and the top
    // row found again by their identity (RelistKeepingView, in steps).
    void RelistChangedList();
    // A listing made anew in steps made whole now (a command waits for the
    // row it acts on).
    void FinishRelisting();
    // A read still under way read to its end now, the view kept (EndOfRead).
    // Raises as a load does.
    void EndReadNow();
    // The same a slice at a time (StepWork.h), the strip showing text and how
    // much of the file is read; Esc: the silent abort, the read going on as
    // before.
    void EndReadInSteps(const QString &text);
    // A title clicked: while a listing is made in steps, it is made a sorted
    // listing (its rows all found before they are shown sorted); true when
    // the click is taken so (or dropped: Esc while the buyers' names were
    // waited for).
    bool TakeTitleSort(int col, bool ascending);
    // The user moved the grid's view or pick.
    void NoteViewMoved() { m_viewMoved = true; }

    // The module shown the first time: the view left by the last module,
    // kept while the list is read again in slices (found as the read reaches
    // its documents); a list read again whole finds its pick at once
    // (PickLeftAgain).
    void TakeLeftView();
    // The module hidden: the view it leaves noted for the next opening.
    void LeaveView() const;
    // The key of the pick of that view (none when the view follows the newest).
    QString LeftPickKey() const;
    // The left pick found again on a list read whole before the module
    // opens, by its identity (TDocumentIdentity::Match); while the file is
    // read in slices the read finds it (FindLeftView).
    TLeftPickAgain PickLeftAgain(TLeftPick &left);

private:
    // The view the module leaves now: still to be found, or the rows the
    // user has (none when the view follows the newest).
    TInvoiceLeftView ViewLeft() const;
    // The row source of the listing (its writer, sort texts and ranks, line
    // lengths), without making it a new listing.
    void RowSources(TGridLazyRows &rows);
    // A slice of what the first sorts of a listing need, begun a while after
    // the listing (TInvoiceSorts::PrepareSlice); the next slice waits for the
    // events that came meanwhile.
    void PrepareSorts();

    static constexpr size_t kFirstScreenRows = TSteppedListing::kFirstScreenRows;
    static constexpr qint64 kFirstScreenNs = TSteppedListing::kFirstScreenNs;
    static constexpr qint64 kReadSliceNs = 10'000'000;
    static constexpr qint64 kRelistNs = 400'000'000;
    // The first slice of a listing's way down to the rows the view keeps, in
    // the event that begins it (the end of a read does more there); later
    // slices.
    static constexpr qint64 kSeekSliceNs = 4'000'000;
    static constexpr qint64 kSeekStepNs = TSteppedListing::kStepNs;
    static constexpr int kReadPauseMs = 100;
    // The first slice of the read after a listing is shown is short: the
    // window system's events (a click, a ping) wait for it after the paint.
    static constexpr qint64 kReadSliceAfterListingNs = 1'000'000;
    bool m_sliceAfterListing = false;
    static constexpr int kPrepDelayMs = 300;

    TeModulFaktury &m_module;
    QTimer *m_prepTimer = nullptr;
    bool m_viewMoved = false; // by the user (NoteViewMoved)

    // The invoices file may still be read in slices when the module opens
    // (the start page began it): the listing is then made of the documents
    // read so far, with the footer's count and sums marked as counting, and
    // made again as more come, sorted and filtered as the user chose, while
    // the module goes on with the read a slice at a time (ContinueRead).
    // Once the read ends (here, or because a command read the list whole) the
    // listing is made of the whole list (EndOfRead). A journal beside the file
    // is read at the end of the read: the documents it appends come then, and
    // a document it changes is then a new object in the place of the one read.
    void ContinueRead();
    // The footer's count and sums marked as counting.
    void MarkTotalsCounting();
    // A listing in steps (TSteppedListing). Every listing of a list read
    // whole is made so (the opening's, a filter's, a refresh after a command
    // or another program's change, the one at the end of a read), unless the
    // user sorted by a title (a sort orders every row); a listing made
    // meanwhile ends it, and a collection of the batch commands completes it
    // first. Its find routine filters by the module's filters as they were
    // when it began.
    TSteppedListing m_staged;
    // A sorted listing of a list read whole is made in steps too: its rows
    // are found and summed a step at a time with none of them shown (a sort
    // orders every row; the footer counts meanwhile), and once they are all
    // found the listing is shown whole, sorted by this column (-1: not
    // sorted so) in this order, its columns fitted after. A title clicked while a listing is made in steps makes
    // it such a listing (TakeTitleSort).
    int m_sortAfterSteps = -1;
    bool m_sortAscendingAfterSteps = true;
    // The step of a sorted listing that found its last rows: the rows shown
    // sorted, the picked one in view, the columns as they were until the
    // steps after it measured them for the fit (MeasureColumnsForFit).
    void FinishSortedListing();
    // A collection of the whole listing at once (CollectWhole).
    bool m_collectWhole = false;
    // The listing leaves out the document picked before it (its filters do
    // not pass it): no row is picked, and the view starts at the top.
    bool m_pickedLeftOut = false;
    // The documents the next listing's first step lists, besides the list's
    // current one (the rows on the screen at the end of a read).
    std::vector<tVqxObject *> m_keepListed;
    // A listing made again keeping the view (RelistKeepingView) finds its
    // rows before the grid shows them: when the rows the view keeps lie deep
    // in the list (the user moved the view while the file was read), the way
    // down to them is taken a step at a time (TSteppedListing::Seeking), the
    // grid showing the last listing meanwhile (its documents stay: m_shownHold
    // and the retire bin keep them), and the listing is shown once its first
    // step is done (ShowRelisting).
    TStringsWithObjects m_sought;
    std::vector<tVqxObject *> m_seekKeep;
    quint64 m_seekStamp = 0;
    bool m_seekFirst = false;
    bool m_takeSought = false;
    struct TRelisting {
        bool ReadEnded = false;
        std::vector<tVqxObject *> Shown;
        tVqxObject *Picked = nullptr;
        bool PickGone = false;
        // A listing sorted by a title: every row found before it is shown
        // (-1: not sorted so).
        int SortColumn = -1;
        bool SortAscending = true;
    } m_relisting;
    // One step of that way down (budgetNs negative: to its end), the
    // listing shown when it is done.
    void SeekStep(qint64 budgetNs);
    void ShowRelisting();
    // The rows found shown sorted by that column, the picked one in view.
    void ShowSortedRelisting(int col, bool ascending);
    // m_items filled into the grid through lazy, current picked, the titles
    // kept (the fill clears them) and the columns left to be measured in
    // the later steps for the fit.
    void FillKeepingTitles(const TGridLazyRows &lazy, tVqxObject *current);
    // The rows of the listing shown still stand for their documents: also
    // while the next listing seeks its way down (the grid shows this one),
    // and while a batch command runs (RunKeepingListing).
    bool ShownListingAlive();
    // The columns of a listing made whole in steps measured for its last
    // fit one at a time, each a pass over the listing's rows (a step's time
    // at most, then the next step): true once every one is (m_fit).
    bool MeasureColumnsForFit(qint64 budgetNs);
    TColumnFitInSteps m_fit;
    QTimer *m_stageTimer = nullptr;
    // Before the fit of a listing's first step: the columns measured
    // quickly and handed to the grid for it (TVqxGrid::TakeMeasuredWidths).
    void MeasureForFirstFit();
    static constexpr int kFirstFitCandidates = 3;
    // A step of a listing in steps: the rows listed summed, then the
    // documents found appended as rows; the last one writes the footer and
    // fits the columns.
    void StageListing(qint64 budgetNs);
    // Before a step appends the documents found from item from on: room for
    // a row of every document the listing goes through (the file's records
    // while it is read), made when the rows no longer fit (once, at the
    // listing's first step), so that the rows, totals and cells kept of
    // 100,000 documents are not copied whole into fresh memory in one step
    // each time their room doubles.
    void MakeRoomForListing(qsizetype from);
    // Adds the listing's item to m_staged.Sums() (TInvoiceRows::SumListed).
    void SumListed(qsizetype item);
    // The footer's count and sums of the listing made whole.
    void WriteTotals(const TGridSums &sums);
    // The rows on the screen, top to bottom, and the picked one.
    using TScreenRows = TInvoiceScreenRows;
    TScreenRows ScreenRows() const;
    // The rows a listing made again while the read goes on keeps: those of
    // ScreenRows once the user moved the view or the pick; none while the
    // view is as the listing put it (it follows the newest documents, as a
    // listing opened then would show them: at the top, the first picked).
    TScreenRows FollowedRows() const;
    // Whether the user moved the view or the pick, or sorted by a title.
    bool ViewMoved() const;
    // The read ended in the last slice; its listing comes in the next event
    // (EndOfRead of the rows taken before that slice), the grid showing what
    // it shows until then.
    bool m_readEndPending = false;
    TScreenRows m_readEndBefore;
    // The read ended: the listing of the whole list, the rows that were on
    // the screen before (taken while the rows still gave their objects) kept
    // there, each as the list now holds its document (TakeJournalImages).
    void EndOfRead(TScreenRows before);
    // One slice of that: true once the read ended (EndOfRead done). The
    // strip counts the whole wait on one scale: the documents read, then the
    // entries the listing at the read's end looks at on its way down to the
    // rows the view keeps (WayAfterRead).
    bool ReadStep(qint64 budgetNs, TStepProgress &progress, const QString &text);
    // The entries the listing at the end of a read of count documents looks
    // at before it reaches the rows (as they lie among the documents read so
    // far): every entry for a listing sorted by a title, none for a list
    // listed at once.
    qsizetype WayAfterRead(const TScreenRows &rows, qsizetype count) const;
    // The documents of rows listed during the read as the list read whole
    // holds them: where the journal's later image of a document took the
    // place of the object read, that image (found by the document's place in
    // the file, its index in the documents read and in the list). Nothing changes
    // when the list was read again meanwhile.
    void TakeJournalImages(TScreenRows &rows) const;
    // The listing made again keeping the rows on the screen (ListMoreRead);
    // readEnded: the listing of the whole list, nothing held back.
    void RelistKeepingView(bool readEnded, const TScreenRows &screen);
    // The view put back once that listing is shown.
    void KeepView(bool readEnded, const std::vector<tVqxObject *> &shown, tVqxObject *picked);
    // Documents read that the listing leaves out while the read goes on:
    // they would have come between the rows on the screen.
    std::unordered_set<const tVqxObject *> m_heldBack;
    // A module opened again while its list is read again (another copy
    // changed it) shows the rows the user left on the screen and the pick:
    // the documents are new objects then, found by their identity
    // (DocumentIdentity.h: the key, else the number, kind and date of issue)
    // as the read reaches them (FindLeftView). Until all are read the
    // listing follows the newest; once they are, the listing keeps them on
    // the screen, picked as left. Dropped when the user moves the view.
    TInvoiceLeftView m_leftView;
    // The left view's pick found in the list read whole, made current; the
    // left view dropped. Gone: none current (and the fill's pick cleared).
    TLeftPickAgain PickLeftViewInWholeList();
    // Looks for the left view among the documents read (TInvoiceLeftView::
    // Find): true with its rows once every left document is found, or at the
    // end of the read whatever was found; the keys then dropped and the view
    // kept from then on as the user's.
    bool FindLeftView(const std::function<TVqxPersistent *(qsizetype)> &document, qsizetype count, bool atEnd,
                      TScreenRows &rows);
    QTimer *m_readTimer = nullptr;
    // The read the last collection showed, its documents read so far (the
    // work list a listing in steps looks at).
    TShownListRead m_read;
    std::shared_ptr<const void> m_shownHold; // that of the listing the grid shows
    QElapsedTimer m_sinceListing;
    qint64 m_listingNs = 0; // what the last listing of a read under way cost

    // The rows of the listing the grid shows, and its sorts (made last, gone
    // first: the rows' kept cells are handed over to be freed in turns
    // before the rest of the listing goes).
    std::unique_ptr<TInvoiceRows> m_rows;
    std::unique_ptr<TInvoiceSorts> m_sorts;
};
