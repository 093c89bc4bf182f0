#pragma once
// The invoices module (module 212): the sales documents of the invoices list
// for a period, filtered by kind, payment, parties, goods, number and
// salesperson, one row per document with its totals; new, clone, edit,
// delete, payments, printouts and the move to the archive.
#include "app/ModulListy.h"
#include "app/ShownListRead.h"
#include "app/SteppedListing.h"
#include "data/SharedParty.h"
#include "documents/BuyerNameOrder.h"
#include "documents/DocumentIdentity.h"
#include "documents/DocumentFilters.h"
#include "documents/DocumentListParts.h"
#include "documents/InvoiceLeftView.h"

#include <QHash>
#include <QList>
#include <QElapsedTimer>
#include <QPair>

#include <functional>
#include <memory>
#include <typeinfo>
#include <optional>
#include <unordered_set>
#include <vector>

class QCheckBox;
class QLineEdit;
class QMenu;
class QTimer;
class TCustomFaktura;
class TvqxClickableLabel;
class TvqxLuCombo;

class TeModulFaktury : public TeModulListy {
    Q_OBJECT
    // Opened while the start page still reads the invoices file in slices,
    // the module shows what is read so far and goes on with the read.
    Q_CLASSINFO("ShowsListWhileRead", "1")
public:
    explicit TeModulFaktury(QWidget *parent = nullptr);
    ~TeModulFaktury() override;

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;
    void CollectFilteredDocuments();
    // A read of the file still under way is ended first, so that the
    // document a command acts on is the list's own as read whole: read on a
    // slice at a time while the window answers, the progress strip saying
    // what the command waits for (waiting, or the command's own text), Esc
    // the silent abort (EndReadInSteps); the picked row stays picked.
    TCustomFaktura *SelectedFaktura(const QString &waiting = QString());
    // Before a batch over the listed documents (all of them: a read under
    // way is ended and the listing made whole first, in steps): none is an
    // error, more than 30 asks (a refusal is the silent abort).
    void ConfirmBatchSize();

    void bNowaFakturaClick();
    void bSklonujClick();
    void Edycjafaktury1Click();
    void bUsunFaktureClick();
    void Zapacono1Click();
    void bDrukujFaktureClick();
    void bZrobKorekteClick();
    void Przeniezaznaczonfakturdoarchiwum1Click();
    void cbNazwaNabywcyClick();
    void sgClick();
    void sgAnchorClick(int row, const QString &link);
    void pmFakturyPopup();
    void WystawfakturVATdotejproformy2Click();
    void Potwierdzapatmaile1Click();
    void Drukujdowddostawydotejfaktury1Click();
    // A new bill (the button that replaces the VAT invoice's when the firm
    // issues bills only).
    void bNowyRachunekClick();
    // Runs the popup command of that item name, as its menu item does (the
    // errors raised reach the caller).
    void Command(const QString &itemName);
    // The opening's listing of a list read whole is made in steps
    // (StageListing): the newest documents on the screen at once, the older
    // ones added under them a slice at a time, the footer's count and sums
    // marked as counting until the last. This makes the rest at once (a
    // sort, an export, a batch orders and takes every row).
    void CompleteListing() override;
    // Whether the listing is still being made in steps.
    bool ListingInSteps() const { return m_staged.Active() || m_readEndPending; }
    // The steps the last listing in steps took so far (its first included).
    int ListingSteps() const { return m_staged.Steps(); }
    // At most that many of the list's entries looked at in each step, the
    // first one's included (0: as many as the step's time allows); a test
    // makes the steps small.
    static void LimitListingStep(qsizetype entries) { TSteppedListing::LimitStep(entries); }
    // At most that many buyers taken in each slice of what the first sorts
    // need (0: as many as the slice's time allows); a test makes them small.
    static void LimitBuyersGatheredInSlice(qsizetype buyers) { s_gatherStepLimit = buyers; }
    // How many of the listing's buyers were taken for it so far (-1: none
    // is being taken).
    qsizetype BuyersGatheredForSorts() const
    {
        return m_buyersGathered.Count < 0 ? -1 : qsizetype(m_buyersGathered.Parties.size());
    }
    // The documents of the last collection (ConfirmBatchSize), in list order.
    QList<tVqxObject *> ListedDocuments() const;
    // While the file is still read (see ContinueRead): the listing made
    // again of the documents read so far, the rows on the screen kept where
    // they are. The top row stays on top and the picked row picked at its
    // place; documents read meanwhile that sort above the top row come in
    // above it, out of view, and those that would come between the rows on
    // the screen wait for a listing that has them elsewhere (the user
    // scrolled or sorted) or for the end of the read.
    void ListMoreRead();
    // A filter changed (a box, Enter in a text, the period), or a batch
    // command changed the list (a reordering, a move to the archive): the
    // listing made again, the picked document kept picked, the grid showing
    // the last listing until the new one's first screen is found (see
    // RelistKeepingView).
    void ApplyFilters() override;
    // The rest point: a read under way, a listing still finding its rows or a
    // command running wait for a later tick (the grid shows the last
    // listing's rows meanwhile); else as every list module.
    bool FindHeldObjectsAgain() override;

    // The batch commands over the listed documents. The quick action of that
    // number (InvoiceBatch.h) and the address labels concern all listed
    // documents or, with Dlawybranychfaktur1 ticked, those chosen in a dialog.
    void Drukujfaktury1Click(int action);
    void Dlawszystkichfaktur2Click();
    void Dlawybranychfaktur1Click();
    bool QuickActionForChosen() const { return m_quickActionChosen; }
    void Nalepkiadresowe1Click();
    void ZapiszfiltrowanefakturydoCRM1Click();
    void Przeniedoarchiwum1Click();
    void Przeniedoarchiwumfakturystarszeni1Click();
    void Posortujfakturywgnumeru1Click();
    void Posortujfakturywgdatywystawienia1Click();

    QCheckBox *cbFAktury, *cbRachunki, *cbProFormy, *cbParagony, *cbKorekty, *cbFaWewnetrzne, *cbFaVATmarza,
        *cbFaUnijne;
    QCheckBox *cbNieRozliczone, *cbRozliczone, *cbGotowkowe, *cbPrzelewem;
    QCheckBox *cbIDnabywcy, *cbNazwaNabywcy, *cbNetto, *cbVAT, *cbDanePlatnosci, *cbDataZamowienia, *cbDataDostawy,
        *cbListaTowarow, *cbSumyuGoryTabeli, *cbPanelSzczegoly;
    QLineEdit *eSprzedawca, *eNabywca, *eTowar, *eNumer;
    TvqxLuCombo *eHandlowiec;
    TvqxPanel *pFiltrJakie, *pSzczegoly, *pPrzyciski;
    TvqxClickableLabel *bNowaFaktura, *bNowyRachunek, *bSklonuj, *bEdytuj, *bUsunFakture, *bDrukuj, *bRozliczenieZaplaty,
        *bKorekta, *bDrukujWykaz, *lbSzczegoly;
    QMenu *pmFaktury;

protected:
    tVqxList *List() const override;
    void CollectItems(TStringsWithObjects &strings) override;
    void AfterFill() override;
    QString SelectionError() const override;
    int StretchColumn() const override { return 4; }
    // The rows are written when shown: a listing of 100,000 documents sums
    // their totals and formats only the rows a user sees (or exports,
    // prints, searches); sorting and column sizing read the documents.
    bool LazyRows(TGridLazyRows &rows) override;
    // A list read again (another copy's change, a take-back) is listed anew
    // in place: the rows on the screen and the picked one, once the user
    // moved the view, found again by their identity (DocumentIdentity.h) in
    // one pass over the list (FindLeftView), then listed keeping the view
    // as a filter's listing does (RelistKeepingView, in steps).
    bool FindsRowsAgain() const override { return true; }
    QString RowKey(const tVqxObject &object) const override;
    void RelistChangedList() override;
    void FinishRelisting() override;
    void showEvent(QShowEvent *event) override;
    // The view the user leaves is noted (TInvoiceLeftView::LeaveLast): a module opened again
    // on a list read again keeps it.
    void hideEvent(QHideEvent *event) override;
    // The pick of that view (none when the view follows the newest), found
    // again on a list read whole before the module opens, by its identity
    // (TDocumentIdentity::Match). While the file is read in slices the read
    // finds it (FindLeftView).
    QString LeftPickKey() const override;
    TLeftPickAgain PickLeftAgain(TLeftPick &left) override;
    // A read under way read on, then the listing's steps made (StageListing).
    bool ListingIsWhole() const override { return !m_read.Shown() && !m_staged.Active(); }
    bool ListingWholeStep(qint64 budgetNs, TStepProgress &progress) override;

private:
    void AddMenuCommands();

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
    bool TakeTitleSort(int col, bool ascending);
    // Waits, a slice at a time while the window answers, for the buyers'
    // names still being collated on their own thread (TBuyerNameOrder::
    // CollateAhead), so that a sort by buyer finds them placed; false when
    // the user stopped the wait (Esc).
    bool WaitForBuyersCollatedAhead();
    static constexpr int kBuyerColumn = 4;
    // The step of a sorted listing that found its last rows: the rows shown
    // sorted, the picked one in view, the columns as they were until the
    // steps after it measured them for the fit (MeasureColumnsForFit).
    void FinishSortedListing();
    // The row source of the listing (its writer, sort texts and ranks, line
    // lengths), without making it a new listing.
    void RowSources(TGridLazyRows &rows);
    // A collection of the whole listing at once (CollectFilteredDocuments).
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
    bool MeasureColumnsForFit(qint64 budgetNs) { return m_fit.Measure(*sg, budgetNs); }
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
    // Adds the listing's item to m_staged.Sums() (its totals worked out when
    // its row was not written yet).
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
    bool m_viewMoved = false; // by the user (OnUserMovesGridView)
    // The read ended in the last slice; its listing comes in the next event
    // (EndOfRead of the rows taken before that slice), the grid showing what
    // it shows until then.
    bool m_readEndPending = false;
    TScreenRows m_readEndBefore;
    // The read ended: the listing of the whole list, the rows that were on
    // the screen before (taken while the rows still gave their objects) kept
    // there, each as the list now holds its document (TakeJournalImages).
    void EndOfRead(TScreenRows before);
    // A read still under way read to its end now, the view kept (EndOfRead).
    // Raises as a load does.
    void EndReadNow();
    // The same a slice at a time (StepWork.h), the strip showing text and how
    // much of the file is read; Esc: the silent abort, the read going on as
    // before.
    void EndReadInSteps(const QString &text);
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
    // The view the module leaves now: still to be found, or the rows the
    // user has (none when the view follows the newest).
    TInvoiceLeftView ViewLeft() const;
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

    // A document's totals as the listing summed them, by its entry in the
    // listing; Failed when working them out raised.
    struct TRowTotals {
        Money Net, Vat, Gross, Remaining;
        bool Failed = true;
        // The listing they were worked out for (m_listings): those of an
        // earlier listing are not worked out for this one.
        quint64 Listing = 0;
    };
    void SumRow(tVqxObject *object, int item, TGridSums &sums);
    // The item's totals worked out and kept (Failed when that raised).
    const TRowTotals &WorkOutTotals(const TCustomFaktura &d, int item);
    void WriteRow(tVqxObject *object, int item, TRowWriter &row);
    bool SortText(tVqxObject *object, int item, int col, QString &text);
    // The ranks of a column's cells by the listing's item, when they are
    // known without ranking the texts (TGridRowSource::SortRanks).
    bool SortRanks(int col, std::vector<int> &rankByItem, int &ranks);
    // Makes the kept sort keys of the number, date or an amount's column
    // (TKeptSortKeys) for the listing's items from from on, until budgetNs
    // has passed (negative: every one); the item after the last one seen,
    // or -1 when a document cannot give its key.
    qsizetype KeepSortKeys(int col, size_t from, qint64 budgetNs);
    // A slice of what the first sorts of a listing need, begun a while after
    // the listing: the buyers placed in the order of their names
    // (TBuyerNamePrep), then the kept keys of the number, the gross amount,
    // the dates, the net amount and the VAT. The next slice waits for the events that came meanwhile.
    void PrepareSorts();
    // The buyers of the listing taken a slice at a time for TBuyerNamePrep
    // (100,000 of them take tens of milliseconds): true when all are taken.
    // A listing made anew meanwhile starts them again (ForgetSortsPrep).
    bool GatherBuyers(qint64 budgetNs);
    // What was prepared for the last listing's sorts is dropped: a new one
    // prepares from its first buyer.
    void ForgetSortsPrep();
    static constexpr int kPrepDelayMs = 300;
    QTimer *m_prepTimer = nullptr;
    std::unique_ptr<TBuyerNamePrep> m_buyerPrep;
    struct TBuyersGathered {
        std::vector<TSharedDane> Parties; // held: their names stay as taken
        qsizetype Count = -1; // the listing's items when the first was taken; -1: none taken
        bool Unranked = false; // one of them is not placed in the order yet
    } m_buyersGathered;
    static inline qsizetype s_gatherStepLimit = 0;
    int m_prepColumn = 0; // the column being prepared; 0: none
    size_t m_prepNext = 0;
    int LineLength(tVqxObject *object, int item, int col);
    // The same with the data's change stamp and the numbering option read
    // once for a whole column.
    int LineLength(tVqxObject *object, int item, int col, quint64 stamp, bool mp);
    // The lengths of a whole column for column sizing (TGridRowSource::LineLengths).
    bool ColumnLineLengths(int col, std::vector<int> &lengthByItem);
    // The buyer kept cells were counted from: copied, never assigned (a
    // party's assignment is a change it notes).
    class TKeptBuyer {
    public:
        TKeptBuyer() = default;
        TKeptBuyer(const TKeptBuyer &other) { *this = other; }
        TKeptBuyer(TKeptBuyer &&other) noexcept = default;
        TKeptBuyer &operator=(TKeptBuyer &&other) noexcept = default;
        TKeptBuyer &operator=(const TKeptBuyer &other)
        {
            if (this != &other) {
                m_party.reset();
                if (other.m_party)
                    m_party.emplace(*other.m_party);
            }
            return *this;
        }
        void Hold(const TSharedDane &party)
        {
            m_party.reset();
            m_party.emplace(party);
        }
        void Release() { m_party.reset(); }
        bool Is(const TSharedDane &party) const { return m_party && m_party->SharesBodyWith(party); }

    private:
        std::optional<TSharedDane> m_party;
    };
    // What column sizing counts of a document's own cells: the longest lines
    // of its number and kind, its buyer's ID and e-mail, and its buyer; its
    // paid mark and the dates of its issue, sale and due cells (the order and
    // dispatch dates, mostly hidden, are read when shown). Kept by the document's place
    // in the listing while the kind names' option stays, the document has
    // not changed (ChangedAt) and its buyer is the one they were counted
    // from: a listing made again reads no document when nothing changed at
    // all (DataChangeStamp), and only each document's stamps after a change
    // elsewhere. Stamp: the DataChangeStamp of before the work, or of the
    // last check that found them good. The buyer's two are kept only when
    // its record was not given out to be changed (TSharedDane::IsEdited);
    // else they are counted when asked. The buyer they were counted from is
    // held (Buyer): a party gets a new body whenever it is given a record,
    // and a body held twice is never changed in place (Edit detaches it),
    // so the same body is the same buyer, and another buyer's change (after
    // which a party does not tell its holder) leaves this row's kept. The
    // buyer's two outlive a change of the document while its buyer is still
    // the body held (a file read again marks every document changed).
    struct TKeptCells {
        const tVqxObject *Document = nullptr;
        quint64 Stamp = 0;
        TKeptBuyer Buyer;
        bool Mp = false;
        bool Paid = false;
        bool PartyKept = false;
        static constexpr int kNotCounted = -3;
        int Number = 0, Id = kNotCounted, Party = 0;
        double Issued = 0, Sold = 0, Due = 0;
    };
    // The lengths of the buyer's ID and e-mail cell and of its name and
    // address cell (-1: to be read).
    int IdLineLength(const TCustomFaktura &d);
    int PartyLineLength(const TCustomFaktura &d);
    // The cells of the listing's item (kept, or worked out now and kept);
    // nullptr for an object of no document. Raises as reading the document.
    // The ID's length is counted first when its column asks (it is mostly
    // hidden).
    TKeptCells *CellsOf(tVqxObject *object, int item);
    TKeptCells *CellsOf(tVqxObject *object, int item, quint64 stamp, bool mp);
    // The length of the column's cell from the item's cells (nullptr: none).
    int LineLengthOf(tVqxObject *object, int item, int col, TKeptCells *cells);
    // The length the lines column (13) gives for a row.
    int LinesColumnLength(tVqxObject *object) const;
    // Cells 1..5 (number to dates), then the amounts' cells 6..13.
    void WriteLeadingCells(const TCustomFaktura &d, TRowWriter &row);
    void WriteAmountCells(const TCustomFaktura &d, const TRowTotals &totals, bool lines, TRowWriter &row);
    // Adds a row to the footer's złoty sums (net, gross, remaining).
    static void AddToSums(const TCustomFaktura &d, const TRowTotals &totals, TGridSums &sums);
    const TRowTotals *TotalsOf(int item) const;

    // The short text of a date; one listing formats each date once.
    QString DateText(double date);
    // The cells that many rows share (dates, amounts, an empty ID), each
    // made once per listing and shared by the rows that show it, so a list
    // of 100,000 documents makes and keeps far fewer texts. Each keeps the
    // length of its longest line once column sizing asked for it.
    struct TSharedCell {
        QString Text;
        int Length = -3; // not counted yet
    };
    // The cell's longest line as column sizing counts it; -2 for an empty one.
    static int SharedLineLength(TSharedCell &cell);
    // The cells of amounts, mostly distinct (as many as the documents): one
    // hash of them all would grow by moving every cell at once each time it
    // doubles, tens of milliseconds in the event that reads a row (a
    // printout's, an export's). Kept in two generations of a bounded size
    // instead, the older dropped as a third begins.
    struct TAmountCells {
        static constexpr qsizetype kGeneration = 32768;
        QHash<qint64, TSharedCell> Current, Previous;
        TSharedCell *Find(qint64 key);
        TSharedCell &Insert(qint64 key, TSharedCell cell);
        void Clear();
    };
    // The longest line of an amount's cell (remaining: the remaining amount's
    // bold one), counted without making the cell: its text is the amount
    // rounded to the grosz, so its length follows from the sign and the
    // number of digits in złoty. Each of those is counted once per listing,
    // from the cell of its first amount: a listing of 100,000 distinct
    // amounts makes a few dozen cells to size its columns, not 100,000.
    int MoneyLineLength(Money amount, bool remaining);
    TSharedCell &RightDateShared(double date);
    TSharedCell &DueDateShared(double due);
    TSharedCell &IssueDatesShared(double issued, double sold);
    TSharedCell &MoneyShared(Money amount);
    TSharedCell &RemainingShared(Money amount);
    // A right-aligned date cell; the bare alignment for an unset date.
    QString RightDateCell(double date) { return RightDateShared(date).Text; }
    QString IssueDatesCell(double issued, double sold) { return IssueDatesShared(issued, sold).Text; }
    QString DueDateCellOf(double due) { return DueDateShared(due).Text; }
    QString MoneyCellOf(Money amount) { return MoneyShared(amount).Text; }
    QString RemainingCellOf(Money amount) { return RemainingShared(amount).Text; }
    QString IdCellOf(const QString &id, const QString &email);
    void ForgetSharedCells();

    // Today's date, read once per listing (each row compares its due date).
    double m_today = 0;
    bool m_quickActionChosen = false;
    QHash<double, QString> m_dateTexts;
    TSharedCell m_unsetDateCell;
    QHash<double, TSharedCell> m_rightDateCells;
    QHash<double, TSharedCell> m_dueDateCells;
    QHash<QPair<double, double>, TSharedCell> m_issueDateCells;
    TAmountCells m_moneyCells;
    TAmountCells m_remainingCells;
    TSharedCell m_emptyIdCell;
    std::vector<TRowTotals> m_rowTotals; // of the listing the grid shows
    bool m_linesShown = false;           // the listing shows the lines column
    std::vector<TKeptCells> m_keptCells; // by the listing's item
    TKeptCells m_lastCells;              // of an item out of m_keptCells
    // Column sizing asks the shown columns one after another, each for every
    // document: the first ask counts all of them in one pass over the
    // listing (each document's kept cells read once, not once a column).
    // The others are given while nothing has changed since at all (the
    // DataChangeStamp of the pass), in the same listing (Listing, counted
    // by m_listings) under the same numbering option; each is given once.
    struct TColumnLengths {
        quint64 Stamp = 0;
        quint64 Listing = 0;
        bool Mp = false;
        std::vector<int> ByItem[14];
        bool Counted[14] = {};
    };
    TColumnLengths m_columnLengths;
    // The same counted a row at a time as the steps of a listing in steps
    // sum its rows (the shown columns, as of the listing's first sum): the
    // last step's column sizing takes them while nothing changed since
    // (Stamp) and the listing is the one they were counted for.
    TColumnLengths m_stepLengths;
    void CountStepLengths(tVqxObject *object, qsizetype item);
    quint64 m_listings = 0; // listings made (or documents collected) so far
    // MoneyLineLength's lengths by [remaining][negative][digits - 1]; 0: not counted yet.
    int m_moneyLengths[2][2][19] = {};
    // The longest line of the mail link of a valid address; -1: not counted yet.
    int m_mailLinkLength = -1;
};

void RegisterInvoicesModule();
