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
class TInvoiceListing;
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
    // the silent abort (TInvoiceListing::EndReadInSteps); the picked row
    // stays picked.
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
    // (TInvoiceListing): the newest documents on the screen at once, the older
    // ones added under them a slice at a time, the footer's count and sums
    // marked as counting until the last. This makes the rest at once (a
    // sort, an export, a batch orders and takes every row).
    void CompleteListing() override;
    // Whether the listing is still being made in steps.
    bool ListingInSteps() const;
    // The steps the last listing in steps took so far (its first included).
    int ListingSteps() const;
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
    // While the file is still read (TInvoiceListing::ContinueRead): the
    // listing made again of the documents read so far, the rows on the
    // screen kept where they are. The top row stays on top and the picked row picked at its
    // place; documents read meanwhile that sort above the top row come in
    // above it, out of view, and those that would come between the rows on
    // the screen wait for a listing that has them elsewhere (the user
    // scrolled or sorted) or for the end of the read.
    void ListMoreRead();
    // A filter changed (a box, Enter in a text, the period), or a batch
    // command changed the list (a reordering, a move to the archive): the
    // listing made again, the picked document kept picked, the grid showing
    // the last listing until the new one's first screen is found (see
    // TInvoiceListing::RelistKeepingView).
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
    // one pass over the list, then listed keeping the view as a filter's
    // listing does (TInvoiceListing::RelistKeepingView, in steps).
    bool FindsRowsAgain() const override { return true; }
    QString RowKey(const tVqxObject &object) const override;
    void RelistChangedList() override;
    void FinishRelisting() override;
    void showEvent(QShowEvent *event) override;
    // The view the user leaves is noted (TInvoiceLeftView::LeaveLast): a
    // module opened again on a list read again keeps it.
    void hideEvent(QHideEvent *event) override;
    // The pick of that view (none when the view follows the newest), found
    // again on a list read whole before the module opens, by its identity
    // (TDocumentIdentity::Match). While the file is read in slices the read
    // finds it (TInvoiceListing::FindLeftView).
    QString LeftPickKey() const override;
    TLeftPickAgain PickLeftAgain(TLeftPick &left) override;
    // A read under way read on, then the listing's steps made (TInvoiceListing).
    bool ListingIsWhole() const override;
    bool ListingWholeStep(qint64 budgetNs, TStepProgress &progress) override;

private:
    void AddMenuCommands();

    // The documents listed and their rows, the read under way, the listing
    // in steps and made again keeping the view, the sorts (TInvoiceListing):
    // it reads the grid and the list-module state of this module.
    friend class TInvoiceListing;
    std::unique_ptr<TInvoiceListing> m_listing;
    bool m_quickActionChosen = false;
};

void RegisterInvoicesModule();
