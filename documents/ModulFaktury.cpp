/*
 * Shows the invoices in a grid with filter boxes, column boxes and a details panel, and runs the
 * commands on the picked document. The form owns the widgets, the column layout and the commands,
 * while m_listing collects, sorts and fills the rows, possibly in steps while the file is still
 * being read; many of the base class's hooks simply pass on to it. Single-document commands get
 * their invoice through SelectedFaktura, which first ends a read in progress. Batches start with
 * ConfirmBatchSize, which makes the listing whole before counting. Commands that change documents
 * end with RefreshList, which rebuilds the rows.
 */
#include "documents/ModulFaktury.h"

#include "platform/MemoryPolicy.h"

#include "ui/ReleaseLater.h"

#include "core/ErrorRoutines.h"
#include "core/GridTextCompare.h"
#include "core/Options.h"
#include "core/ShellOpen.h"
#include "core/TextCase.h"
#include "core/UiHooks.h"
#include "data/ListJournal.h"
#include "data/ListReread.h"
#include "data/SharedParty.h"
#include "data/Services.h"
#include "documents/BuyerNameOrder.h"
#include "documents/DocumentsParts.h"
#include "documents/DocumentCommands.h"
#include "documents/DocumentFilters.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "app/ListModuleParts.h"
#include "documents/DocumentListParts.h"
#include "documents/InvoiceListing.h"
#include "documents/InvoiceRows.h"
#include "documents/InvoiceSorts.h"
#include "documents/NowaFaktura.h"
#include "documents/TowaryItem.h"
#include "app/GridService.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/LookupCombo.h"
#include "ui/SlotGuard.h"
#include "ui/StepWork.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QElapsedTimer>
#include <QStringBuilder>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <thread>
#include <unordered_map>
#include <utility>

TeModulFaktury::TeModulFaktury(QWidget *parent) : TeModulListy(parent)
{
    setObjectName(QStringLiteral("TeModulFaktury"));
    setWindowTitle(QStringLiteral("Faktury"));
    // Made before the boxes and fields below, because later handlers go through it. Its
    // constructor receives a form whose filter widgets do not exist yet, so it must not read them.
    m_listing = std::make_unique<TInvoiceListing>(*this);

    auto *boxes = new QWidget(pFiltr);
    SetAlign(boxes, alTop);
    auto *grid = new QGridLayout(boxes);
    grid->setContentsMargins(4, 0, 0, 0);
    grid->setVerticalSpacing(0);
    // Running position shared by the box helper, six to a row: the seventh box has at = 6 and
    // lands in row 1, column 0. The twelve kind boxes fill two full rows.
    int at = 0;
    const auto box = [&](QWidget *parent, QGridLayout *layout, const char *name, const QString &caption, bool on) {
        auto *b = new QCheckBox(caption, parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setChecked(on);
        layout->addWidget(b, at / 6, at % 6);
        ++at;
        return b;
    };
    pFiltrJakie = new TvqxPanel(boxes);
    pFiltrJakie->setObjectName(QStringLiteral("pFiltrJakie"));
    grid->addWidget(pFiltrJakie, 0, 0);
    auto *kinds = new QGridLayout;
    auto *kindsHost = new QWidget(pFiltrJakie);
    SetAlign(kindsHost, alClient);
    kindsHost->setLayout(kinds);
    kinds->setContentsMargins(0, 0, 0, 0);
    cbFAktury = box(kindsHost, kinds, "cbFAktury", QStringLiteral("faktury VAT"), true);
    cbRachunki = box(kindsHost, kinds, "cbRachunki", QStringLiteral("rachunki"), true);
    cbProFormy = box(kindsHost, kinds, "cbProFormy", QStringLiteral("pro-formy"), true);
    cbParagony = box(kindsHost, kinds, "cbParagony", QStringLiteral("paragony"), true);
    cbKorekty = box(kindsHost, kinds, "cbKorekty", QStringLiteral("korekty"), true);
    cbFaWewnetrzne = box(kindsHost, kinds, "cbFaWewnetrzne", QStringLiteral(u"wewnętrzne"), true);
    cbFaVATmarza = box(kindsHost, kinds, "cbFaVATmarza", QStringLiteral(u"VAT marża"), true);
    cbFaUnijne = box(kindsHost, kinds, "cbFaUnijne", QStringLiteral("unijne"), true);
    cbNieRozliczone = box(kindsHost, kinds, "cbNieRozliczone", QStringLiteral("nierozliczone"), true);
    cbRozliczone = box(kindsHost, kinds, "cbRozliczone", QStringLiteral("rozliczone"), true);
    cbGotowkowe = box(kindsHost, kinds, "cbGotowkowe", QStringLiteral(u"gotówkowe"), true);
    cbPrzelewem = box(kindsHost, kinds, "cbPrzelewem", QStringLiteral("przelewem"), true);
    // Measured only after the boxes are in the layout; taken earlier, the size hint would not
    // include their two rows.
    pFiltrJakie->setFixedHeight(kindsHost->sizeHint().height() + 2);

    auto *texts = new QWidget(boxes);
    grid->addWidget(texts, 1, 0);
    auto *textsLayout = new QGridLayout(texts);
    textsLayout->setContentsMargins(0, 0, 0, 0);
    const auto edit = [&](const char *name, const QString &placeholder, int column) {
        auto *e = new QLineEdit(texts);
        e->setObjectName(QString::fromLatin1(name));
        e->setPlaceholderText(placeholder);
        textsLayout->addWidget(e, 0, column);
        e->installEventFilter(this);
        // Enter applies the typed filter (the forms' Enter moves the focus on).
        e->setProperty("KeepsEnter", true);
        connect(e, &QLineEdit::returnPressed, this, [this] { GuardedCall([this] { ApplyFilters(); }); });
        return e;
    };
    eSprzedawca = edit("eSprzedawca", QStringLiteral("sprzedawca"), 0);
    eNabywca = edit("eNabywca", QStringLiteral("nabywca"), 1);
    eTowar = edit("eTowar", QStringLiteral("towar"), 2);
    eNumer = edit("eNumer", QStringLiteral("numer"), 3);
    eHandlowiec = new TvqxLuCombo(texts);
    eHandlowiec->setObjectName(QStringLiteral("eHandlowiec"));
    // Has to come before the lineEdit() calls below: a combo box has no line edit until it is
    // editable, and they would get a null pointer.
    eHandlowiec->setEditable(true);
    textsLayout->addWidget(eHandlowiec, 0, 4);
    // The salespeople of the dictionary list, when the lists serve them.
    if (Services().TextListEntries.IsRegistered())
        GuardedCall([this] {
            for (const QString &name : Services().TextListEntries(QStringLiteral("Handlowcy.dat")))
                eHandlowiec->AddItem(name);
        });
    // A combo box selects the first item added to it, so the text is cleared after filling.
    // Otherwise the first salesperson would stand in the field as a filter nobody chose.
    eHandlowiec->setCurrentText(QString());
    eHandlowiec->setProperty("KeepsEnter", true);
    // The typing goes to the inner line edit, not to the combo, so the property is set on both for
    // Enter to stay in the field.
    eHandlowiec->lineEdit()->setProperty("KeepsEnter", true);
    connect(eHandlowiec->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { GuardedCall([this] { ApplyFilters(); }); });

    auto *columns = new QWidget(boxes);
    grid->addWidget(columns, 2, 0);
    auto *columnsLayout = new QGridLayout(columns);
    columnsLayout->setContentsMargins(0, 0, 0, 0);
    // The count starts again for the second grid. Without the reset its first box would land in
    // row 2; now the ten boxes take one full row and four places of the next.
    at = 0;
    cbIDnabywcy = box(columns, columnsLayout, "cbIDnabywcy", QStringLiteral("ID nabywcy"), false);
    cbNazwaNabywcy = box(columns, columnsLayout, "cbNazwaNabywcy", QStringLiteral("nabywca"), true);
    cbNetto = box(columns, columnsLayout, "cbNetto", QStringLiteral("netto"), true);
    cbVAT = box(columns, columnsLayout, "cbVAT", QStringLiteral("VAT"), true);
    cbDanePlatnosci = box(columns, columnsLayout, "cbDanePlatnosci", QStringLiteral(u"płatność"), true);
    cbDataZamowienia = box(columns, columnsLayout, "cbDataZamowienia", QStringLiteral(u"data zamówienia"), false);
    cbDataDostawy = box(columns, columnsLayout, "cbDataDostawy", QStringLiteral("data dostawy"), false);
    cbListaTowarow = box(columns, columnsLayout, "cbListaTowarow", QStringLiteral(u"lista towarów"), false);
    cbSumyuGoryTabeli = box(columns, columnsLayout, "cbSumyuGoryTabeli", QStringLiteral(u"sumy u góry"), false);
    cbPanelSzczegoly = box(columns, columnsLayout, "cbPanelSzczegoly", QStringLiteral(u"szczegóły"), false);
    // These boxes rebuild the listing. Two of them look like mere layout but need it too: the
    // goods list changes what FormatRow writes, and AfterFill only moves the totals to the top,
    // never back. All are connected after their starting state is set, so building the form
    // triggers nothing.
    for (QCheckBox *b : {cbFAktury, cbRachunki, cbProFormy, cbParagony, cbKorekty, cbFaWewnetrzne, cbFaVATmarza,
                         cbFaUnijne, cbNieRozliczone, cbRozliczone, cbGotowkowe, cbPrzelewem, cbSumyuGoryTabeli,
                         cbListaTowarow})
        connect(b, &QCheckBox::toggled, this, [this] { GuardedCall([this] { ApplyFilters(); }); });
    // These only show or hide columns of rows already present, so they skip the filtering and go
    // to cbNazwaNabywcyClick.
    for (QCheckBox *b : {cbIDnabywcy, cbNazwaNabywcy, cbNetto, cbVAT, cbDanePlatnosci, cbDataZamowienia, cbDataDostawy})
        connect(b, &QCheckBox::toggled, this, [this] { GuardedCall([this] { cbNazwaNabywcyClick(); }); });
    connect(cbPanelSzczegoly, &QCheckBox::toggled, this, [this] { GuardedCall([this] { sgClick(); }); });
    // Computed after all three rows of the filter area are in place: a size hint of 100 gives 28 +
    // 100 + 4 = 132.
    pFiltr->setFixedHeight(28 + boxes->sizeHint().height() + 4);

    pPrzyciski = new TvqxPanel(this, alLeft);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    pPrzyciski->setFixedWidth(150);
    const auto button = [this](const char *name, const QString &caption, TVqxGlyphType glyph,
                               std::function<void()> click) {
        return AddCommandLabel(pPrzyciski, name, caption, glyph, std::move(click));
    };
    bNowaFaktura = button("bNowaFaktura", QStringLiteral("Nowa faktura VAT"), b_Write, [this] { bNowaFakturaClick(); });
    bNowyRachunek = button("bNowyRachunek", QStringLiteral("Nowy rachunek"), b_Write, [this] { bNowyRachunekClick(); });
    // Hidden only until the first showing; showEvent then decides which of the two "new" buttons
    // is seen.
    bNowyRachunek->hide();
    // Ctrl+N issues what the module's "new" button issues: a bill when only
    // bills are issued.
    SetNewDocumentCommand([this] {
        if (Opcje().TylkoRachunki)
            bNowyRachunekClick();
        else
            bNowaFakturaClick();
    });
    bSklonuj = button("bSklonuj", QStringLiteral("Sklonuj"), b_Copy, [this] { bSklonujClick(); });
    bEdytuj = button("bEdytuj", QStringLiteral("Edytuj"), b_Write, [this] { Edycjafaktury1Click(); });
    bUsunFakture = button("bUsunFakture", QStringLiteral(u"Usuń"), b_Usun, [this] { bUsunFaktureClick(); });
    bDrukuj = button("bDrukuj", QStringLiteral("Drukuj"), b_Drukuj, [this] { bDrukujFaktureClick(); });
    bRozliczenieZaplaty =
        button("bRozliczenieZaplaty", QStringLiteral(u"Zapłata"), b_Dodaj, [this] { Zapacono1Click(); });
    bKorekta = button("bKorekta", QStringLiteral("Korekta"), b_Write, [this] { bZrobKorekteClick(); });
    bDrukujWykaz = button("bDrukujWykaz", QStringLiteral("Wykaz faktur"), b_Drukuj_Wykaz,
                          [this] { PrintListing(QStringLiteral("Wykaz faktur")); });
    pSzczegoly = new TvqxPanel(this, alBottom);
    pSzczegoly->setObjectName(QStringLiteral("pSzczegoly"));
    lbSzczegoly = new TvqxClickableLabel(pSzczegoly);
    lbSzczegoly->setObjectName(QStringLiteral("lbSzczegoly"));
    SetAlign(lbSzczegoly, alClient);
    pSzczegoly->setFixedHeight(110);
    // Stays hidden until sgClick finds both the details box ticked and a document picked.
    pSzczegoly->hide();
    // The grid last: it takes what the panels leave.
    sg->raise();

    // The positions here are the column numbers used in AfterFill: 3 is the buyer's ID, 9 and 10
    // are the payment pair, 13 is the goods. A title inserted in the middle shifts every later
    // index there.
    SetTitles({QStringLiteral("Lp"),      QStringLiteral("Numer"),        QStringLiteral(u"Zapł."),
                             QStringLiteral("ID"),      QStringLiteral("Nabywca"),      QStringLiteral("Data"),
                             QStringLiteral("Netto"),   QStringLiteral("VAT"),          QStringLiteral("Brutto"),
                             QStringLiteral("Pozostało"), QStringLiteral("Termin"),     QStringLiteral(u"Zamówienie"),
                             QStringLiteral("Dostawa"), QStringLiteral("Towary")});
    sg->SetOnClick([this] { GuardedCall([this] { sgClick(); }); });
    // A sort orders every row: a listing still made in steps is made whole first.
    sg->SetOnBeforeClickSort([this] { GuardedCall([this] { CompleteListing(); }); });
    // A click on a title is offered to the listing first, and its answer tells the grid whether
    // the sort has been taken over.
    sg->SetOnTitleSortTaken([this](int col, bool ascending) { return m_listing->TakeTitleSort(col, ascending); });
    OnUserMovesGridView(*sg, [this] { m_listing->NoteViewMoved(); });
    // The column is not used: the address alone says what the link opens, and the row says for
    // which document.
    connect(sg, &TVqxGrid::AnchorClicked, this, [this](int row, int, const QString &address) {
        GuardedCall([this, row, address] { sgAnchorClick(row, address); });
    });

    pmFaktury = new QMenu(this);
    pmFaktury->setObjectName(QStringLiteral("pmFaktury"));
    const auto item = [this](const char *name, const QString &caption, std::function<void()> click) {
        AddCommandItem(pmFaktury, name, caption, std::move(click));
    };
    item("Nowafaktura1", QStringLiteral("Nowa faktura VAT"), [this] { bNowaFakturaClick(); });
    item("Edycjafaktury1", QStringLiteral("Edycja faktury"), [this] { Edycjafaktury1Click(); });
    item("Usufaktur2", QStringLiteral(u"Usuń fakturę"), [this] { bUsunFaktureClick(); });
    item("Zapacono1", QStringLiteral(u"Zapłacono…"), [this] { Zapacono1Click(); });
    item("Przeniezaznaczonfakturdoarchiwum1", QStringLiteral(u"Przenieś zaznaczoną fakturę do archiwum"),
         [this] { Przeniezaznaczonfakturdoarchiwum1Click(); });
    item("Zapiszdoplikutekstowego1", QStringLiteral("Zapisz do pliku tekstowego"), [this] { ExportToTxt(); });
    item("ZapiszdoplikuHTM1", QStringLiteral("Zapisz do pliku HTM"), [this] { ExportToHtml(); });
    // Called once pmFaktury exists and has its own items, so further commands come after these.
    AddMenuCommands();
    sg->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sg, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmFaktury->popup(sg->mapToGlobal(at)); });
}

// The rows' kept cells are freed in turns (~TInvoiceRows).
TeModulFaktury::~TeModulFaktury() = default;

bool TeModulFaktury::ListingInSteps() const { return m_listing->InSteps(); }

int TeModulFaktury::ListingSteps() const { return m_listing->Steps(); }

// Set through a static call, so it is not tied to this form's listing, unlike
// BuyersGatheredForSorts, which asks m_listing.
void TeModulFaktury::LimitBuyersGatheredInSlice(qsizetype buyers)
{
    TInvoiceSorts::LimitBuyersGatheredInSlice(buyers);
}

qsizetype TeModulFaktury::BuyersGatheredForSorts() const { return m_listing->Sorts().BuyersGathered(); }

tVqxList *TeModulFaktury::List() const { return InvoicesList(); }

QString TeModulFaktury::SelectionError() const { return QStringLiteral(u"Nie zaznaczono żadnej faktury!"); }

void TeModulFaktury::showEvent(QShowEvent *event)
{
    // Read at every showing, so a changed option takes effect the next time the module is shown.
    // Exactly one of the two buttons is visible.
    const bool bills = Opcje().TylkoRachunki;
    bNowaFaktura->setVisible(!bills);
    bNowyRachunek->setVisible(bills);
    // The view left by the last module: kept while the list is read again in
    // slices (found as the read reaches its documents); a list read again
    // whole finds its pick at once (PickLeftAgain).
    if (!IsShown())
        m_listing->TakeLeftView();
    // Called after the IsShown test above, so that the test still sees the state from before this
    // showing.
    TeModulListy::showEvent(event);
}

void TeModulFaktury::hideEvent(QHideEvent *event)
{
    // The base class goes first because the test below needs the state after it has handled the
    // event. If the module no longer counts as shown, there is nothing to leave; otherwise the
    // view is recorded for the next showing.
    TeModulListy::hideEvent(event);
    if (!IsShown())
        return;
    m_listing->LeaveView();
}

QString TeModulFaktury::LeftPickKey() const { return m_listing->LeftPickKey(); }

TLeftPickAgain TeModulFaktury::PickLeftAgain(TLeftPick &left) { return m_listing->PickLeftAgain(left); }

void TeModulFaktury::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    // The goods box is passed along with each row because it changes the row's content, not just
    // the visibility of column 13.
    m_listing->Rows().FormatRow(object, cbListaTowarow->isChecked(), row, sums);
}

void TeModulFaktury::CollectItems(TStringsWithObjects &strings) { m_listing->Collect(strings); }

bool TeModulFaktury::LazyRows(TGridLazyRows &rows) { return m_listing->ShownRows(rows); }

void TeModulFaktury::CompleteListing() { m_listing->CompleteListing(); }

void TeModulFaktury::CollectFilteredDocuments() { m_listing->CollectWhole(); }

// Runs after a filling and also from cbNazwaNabywcyClick, where no new rows were made, so it reads
// the state of the boxes afresh each time. The listing hears of the filling first and of the
// visible columns last, when all of them are settled.
void TeModulFaktury::AfterFill()
{
    m_listing->Filled();
    // The shared texts stay for the rows written as they are shown.
    ShowGridColumn(cbListaTowarow->isChecked(), sg, 13);
    if (cbSumyuGoryTabeli->isChecked())
        MoveGridTotalsToTop(sg);
    ShowGridColumn(cbIDnabywcy->isChecked(), sg, 3);
    ShowGridColumn(cbNazwaNabywcy->isChecked(), sg, 4);
    ShowGridColumn(cbNetto->isChecked(), sg, 6);
    ShowGridColumn(cbVAT->isChecked(), sg, 7);
    // One box governs two columns, the amount left to pay and the payment term.
    ShowGridColumns(cbDanePlatnosci->isChecked(), sg, 9, 10);
    ShowGridColumn(cbDataZamowienia->isChecked(), sg, 11);
    ShowGridColumn(cbDataDostawy->isChecked(), sg, 12);
    m_listing->ColumnsShown();
}

void TeModulFaktury::ListMoreRead() { m_listing->ListMoreRead(); }

void TeModulFaktury::ApplyFilters() { m_listing->ApplyFilters(); }

// While the listing is busy or a batch runs, the answer is false and the base class's search is
// not started, so it cannot cut into either of them.
bool TeModulFaktury::FindHeldObjectsAgain()
{
    if (m_listing->Busy() || m_batchRunning)
        return false;
    return TeModulListy::FindHeldObjectsAgain();
}

QString TeModulFaktury::RowKey(const tVqxObject &object) const
{
    // The key is the document's identity written as text rather than its pointer, so a row can be
    // matched by key even when the object behind it is another one.
    return TDocumentIdentity::OfEntry(&object).Text();
}

void TeModulFaktury::RelistChangedList() { m_listing->RelistChangedList(); }

void TeModulFaktury::FinishRelisting() { m_listing->FinishRelisting(); }

bool TeModulFaktury::ListingIsWhole() const { return m_listing->IsWhole(); }

bool TeModulFaktury::ListingWholeStep(qint64 budgetNs, TStepProgress &progress)
{
    return m_listing->WholeStep(budgetNs, progress);
}

void TeModulFaktury::cbNazwaNabywcyClick()
{
    // Before the module is shown there is nothing to adjust: AfterFill reads the same boxes when
    // the grid is filled.
    if (!IsShown())
        return;
    AfterFill();
    // Hidden or returned columns change the free width, so the columns are fitted again with the
    // buyer or other stretch column taking part.
    FitGridColumns(sg, StretchColumn(), true, false);
}

// Gives a command its invoice in three steps: refuse at once if nothing is picked, let a read in
// progress end, then ask for the selection. The first check keeps no pointer, so the command works
// on the object that is selected after the read, not on one seen before it.
TCustomFaktura *TeModulFaktury::SelectedFaktura(const QString &waiting)
{
    // Nothing picked: told at once, not after the read.
    if (m_listing->ReadUnderWay() && !GridSelectedObject(sg))
        RaiseError(SelectionError());
    // An empty text means the general waiting message; a command can pass its own to say what
    // follows the wait.
    m_listing->EndReadInSteps(waiting.isEmpty() ? QStringLiteral(u"Czekam na koniec odczytu faktur") : waiting);
    return SelectedAs<TCustomFaktura>();
}

// Prepares a batch over the whole filtered listing. The order matters: the read has to end before
// the listing can be made whole, and m_items is counted only after the documents are collected
// again, or the count would cover just the part made so far.
void TeModulFaktury::ConfirmBatchSize()
{
    m_listing->EndReadInSteps(QStringLiteral(u"Czekam na koniec odczytu faktur"));
    MakeListingWhole();
    CollectFilteredDocuments();
    const qsizetype count = m_items.size();
    if (count == 0)
        RaiseError(QStringLiteral(u"Nie ma żadnych faktur na liście."));
    // The question comes only above the limit: 30 invoices go straight on, 31 ask first. A refusal
    // raises the user abort, so the caller's batch does not continue past this call.
    if (count > 30 && !UiHooks().MessageDialog(QStringLiteral(u"Bardzo dużo faktur - ") + QString::number(count) +
                                               QStringLiteral(u".\r\nCzy chcesz kontynuować?")))
        RaiseUserAbort();
}

void TeModulFaktury::bNowaFakturaClick()
{
    if (NowaFakturaVATDialog())
        RefreshList();
}

void TeModulFaktury::bNowyRachunekClick()
{
    // Null means there is no source document; bSklonujClick calls the same function with the bill
    // to copy.
    if (DocumentsServices().NowyRachunek(nullptr))
        RefreshList();
}

void TeModulFaktury::bSklonujClick()
{
    TCustomFaktura *d = SelectedFaktura();
    // A bill and a margin invoice are cloned by their own dialogs.
    bool made;
    // Whatever is neither a bill nor a margin invoice falls to the last branch and is cloned by
    // the VAT invoice dialog. A new kind with its own dialog needs a test before it.
    if (d->IsRachunek())
        made = DocumentsServices().NowyRachunek(d);
    else if (d->InheritsFrom(TFaVATmarza::Class))
        made = DocumentsServices().NowaFakturaVATmarzaFrom(d);
    else
        made = NowaFakturaVATFrom(d);
    if (made)
        RefreshList();
}

void TeModulFaktury::Edycjafaktury1Click()
{
    // The longer waiting text tells the user that the edit still follows once the read has ended.
    if (EditInvoiceCommand(SelectedFaktura(QStringLiteral(u"Czekam na koniec odczytu faktur, potem otworzę wybraną"))))
        RefreshList();
}

void TeModulFaktury::bUsunFaktureClick()
{
    if (DeleteInvoiceCommand(SelectedFaktura()))
        RefreshList();
}

void TeModulFaktury::Zapacono1Click()
{
    if (InvoicePaymentsCommand(SelectedFaktura()))
        RefreshList();
}

void TeModulFaktury::bDrukujFaktureClick() { SelectedFaktura()->Drukuj(); }

void TeModulFaktury::bZrobKorekteClick()
{
    TCustomFaktura *d = SelectedFaktura();
    // Checked before the dialog opens, since a correction may only be made to an original
    // document.
    if (d->Correction())
        RaiseError(QStringLiteral(u"Nie możesz wystawić korekty do korekty!"));
    NowaKorekta(d);
    // No result is taken from NowaKorekta, so the list is refreshed whichever way it returns.
    RefreshList();
}

void TeModulFaktury::Przeniezaznaczonfakturdoarchiwum1Click()
{
    TCustomFaktura *d = SelectedFaktura();
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy przenieść tę fakturę do archium?\r\n") + d->OpisHtmlDoListy()))
        return;
    // One commit of both files: the invoice is in the one or in the other.
    const bool moved = MoveFakturaSaved(d, InvoicesList(), InvoiceArchiveList());
    // Comes before the error because RaiseError leaves the method; this way the grid is up to date
    // whether or not the move succeeded.
    RefreshList();
    if (!moved)
        RaiseError(QStringLiteral(u"Nie udało się zapisać archiwum faktur; faktura została na liście."));
}

// Serves both a click in the grid and a toggle of the details box, so it may run with no document
// picked. It asks the grid directly instead of calling SelectedFaktura, which would raise an error
// or wait for the read on a simple click.
void TeModulFaktury::sgClick()
{
    ExpandCurrentGridRow(sg);
    auto *d = dynamic_cast<TCustomFaktura *>(GridSelectedObject(sg));
    // Not while the file is still read: the list would be read whole first
    // (a key or a click waiting for the rest of the file); the document
    // becomes current once the read ends, or when a command acts on it.
    if (d && !m_listing->ReadUnderWay())
        InvoicesList()->SetCurrent(d);
    // The panel needs both the ticked box and a document; a picked row of another kind hides it.
    pSzczegoly->setVisible(cbPanelSzczegoly->isChecked() && d);
    if (!pSzczegoly->isVisible() || !d)
        return;
    // Reached only when the panel is really visible, so the details are not built for nothing.
    // isVisible is also false while the module itself is hidden.
    const QString details = DocumentDetailsHtml(*d);
    lbSzczegoly->SetCaption(details);
}

void TeModulFaktury::sgAnchorClick(int row, const QString &link)
{
    // The part before the first colon is the kind, compared without regard to case: "T:2" gives
    // "T", while a web address gives its scheme and falls through to OpenUrl.
    const QString kind = link.section(QLatin1Char(':'), 0, 0);
    if (kind.compare(QStringLiteral("N"), Qt::CaseInsensitive) == 0) {
        if (auto *d = dynamic_cast<TCustomFaktura *>(sg->RowObject(row)))
            DocumentsServices().ShowContractorDossier(d->DaneKontrahenta);
        // Returns even when the row holds no invoice, so an "N" link never reaches OpenUrl.
        return;
    }
    if (kind.compare(QStringLiteral("T"), Qt::CaseInsensitive) == 0) {
        // The link carries the line's position in the row's document.
        auto *d = dynamic_cast<TCustomFaktura *>(sg->RowObject(row));
        bool ok = false;
        // "T:2" opens the third line, as positions count from 0. For "T:" or "T:x" toInt yields 0
        // with ok false, so ok must be tested too, or the first line would open. The range check
        // covers a link whose position the document does not have.
        const int line = link.section(QLatin1Char(':'), 1).toInt(&ok);
        if (d && ok && line >= 0 && line < d->LineCount())
            DocumentsServices().ShowDossierTowaru(d->Line(line));
        return;
    }
    // Other links only through the safe desktop route (http, https, mailto).
    OpenUrl(link);
}

// The form class is registered under module number 212, which must stay distinct from other
// modules' numbers, such as 210 of the supplier orders.
void RegisterInvoicesModule() { RegisterModuleForm(212, FormClassOf<TeModulFaktury>()); }
