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
class TInvoiceRows;
class TInvoiceSorts;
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
    static void LimitBuyersGatheredInSlice(qsizetype buyers);
    // How many of the listing's buyers were taken for it so far (-1: none
    // is being taken).
    qsizetype BuyersGatheredForSorts() const;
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

    // The row source of the listing as the grid reads it: the rows' cells,
    // totals and line lengths (m_rows), the sorts' ranks (m_sorts).
    std::unique_ptr<TInvoiceRows> m_rows;
    std::unique_ptr<TInvoiceSorts> m_sorts;
    // A slice of what the first sorts of a listing need, begun a while after
    // the listing (TInvoiceSorts::PrepareSlice); the next slice waits for the
    // events that came meanwhile.
    void PrepareSorts();
    static constexpr int kPrepDelayMs = 300;
    QTimer *m_prepTimer = nullptr;
    bool m_quickActionChosen = false;
};

void RegisterInvoicesModule();
