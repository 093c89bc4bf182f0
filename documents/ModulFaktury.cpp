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
#include "documents/InvoiceFilter.h"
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
    m_rows = std::make_unique<TInvoiceRows>(m_items, m_staged);
    m_sorts = std::make_unique<TInvoiceSorts>(m_items, *m_rows);
    m_prepTimer = new QTimer(this);
    m_prepTimer->setSingleShot(true);
    connect(m_prepTimer, &QTimer::timeout, this, [this] {
        // While a command works in slices (a printout, an export), the time
        // between its slices is the window's: the keys wait for its end
        // rather than lengthen every pause the user would meet.
        if (StepWorkRunning()) {
            m_prepTimer->start(kPrepDelayMs);
            return;
        }
        try {
            PrepareSorts();
        } catch (...) {
            // A sort makes what it needs as it comes.
            m_sorts->DropPrep();
        }
    });

    m_stageTimer = new QTimer(this);
    m_stageTimer->setSingleShot(true);
    connect(m_stageTimer, &QTimer::timeout, this, [this] { GuardedCall([this] { StageListing(TSteppedListing::kStepNs); }); });

    m_readTimer = new QTimer(this);
    m_readTimer->setSingleShot(true);
    connect(m_readTimer, &QTimer::timeout, this, [this] { ContinueRead(); });

    auto *boxes = new QWidget(pFiltr);
    SetAlign(boxes, alTop);
    auto *grid = new QGridLayout(boxes);
    grid->setContentsMargins(4, 0, 0, 0);
    grid->setVerticalSpacing(0);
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
    eHandlowiec->setEditable(true);
    textsLayout->addWidget(eHandlowiec, 0, 4);
    // The salespeople of the dictionary list, when the lists serve them.
    if (Services().TextListEntries.IsRegistered())
        GuardedCall([this] {
            for (const QString &name : Services().TextListEntries(QStringLiteral("Handlowcy.dat")))
                eHandlowiec->AddItem(name);
        });
    eHandlowiec->setCurrentText(QString());
    eHandlowiec->setProperty("KeepsEnter", true);
    eHandlowiec->lineEdit()->setProperty("KeepsEnter", true);
    connect(eHandlowiec->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { GuardedCall([this] { ApplyFilters(); }); });

    auto *columns = new QWidget(boxes);
    grid->addWidget(columns, 2, 0);
    auto *columnsLayout = new QGridLayout(columns);
    columnsLayout->setContentsMargins(0, 0, 0, 0);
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
    for (QCheckBox *b : {cbFAktury, cbRachunki, cbProFormy, cbParagony, cbKorekty, cbFaWewnetrzne, cbFaVATmarza,
                         cbFaUnijne, cbNieRozliczone, cbRozliczone, cbGotowkowe, cbPrzelewem, cbSumyuGoryTabeli,
                         cbListaTowarow})
        connect(b, &QCheckBox::toggled, this, [this] { GuardedCall([this] { ApplyFilters(); }); });
    for (QCheckBox *b : {cbIDnabywcy, cbNazwaNabywcy, cbNetto, cbVAT, cbDanePlatnosci, cbDataZamowienia, cbDataDostawy})
        connect(b, &QCheckBox::toggled, this, [this] { GuardedCall([this] { cbNazwaNabywcyClick(); }); });
    connect(cbPanelSzczegoly, &QCheckBox::toggled, this, [this] { GuardedCall([this] { sgClick(); }); });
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
    pSzczegoly->hide();
    // The grid last: it takes what the panels leave.
    sg->raise();

    SetTitles({QStringLiteral("Lp"),      QStringLiteral("Numer"),        QStringLiteral(u"Zapł."),
                             QStringLiteral("ID"),      QStringLiteral("Nabywca"),      QStringLiteral("Data"),
                             QStringLiteral("Netto"),   QStringLiteral("VAT"),          QStringLiteral("Brutto"),
                             QStringLiteral("Pozostało"), QStringLiteral("Termin"),     QStringLiteral(u"Zamówienie"),
                             QStringLiteral("Dostawa"), QStringLiteral("Towary")});
    sg->SetOnClick([this] { GuardedCall([this] { sgClick(); }); });
    // A sort orders every row: a listing still made in steps is made whole first.
    sg->SetOnBeforeClickSort([this] { GuardedCall([this] { CompleteListing(); }); });
    sg->SetOnTitleSortTaken([this](int col, bool ascending) { return TakeTitleSort(col, ascending); });
    OnUserMovesGridView(*sg, [this] { m_viewMoved = true; });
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
    AddMenuCommands();
    sg->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sg, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmFaktury->popup(sg->mapToGlobal(at)); });
}

// The rows' kept cells are freed in turns (~TInvoiceRows).
TeModulFaktury::~TeModulFaktury() = default;

tVqxList *TeModulFaktury::List() const { return InvoicesList(); }

QString TeModulFaktury::SelectionError() const { return QStringLiteral(u"Nie zaznaczono żadnej faktury!"); }

void TeModulFaktury::showEvent(QShowEvent *event)
{
    const bool bills = Opcje().TylkoRachunki;
    bNowaFaktura->setVisible(!bills);
    bNowyRachunek->setVisible(bills);
    // The view left by the last module: kept while the list is read again in
    // slices (found as the read reaches its documents); a list read again
    // whole finds its pick at once (PickLeftAgain).
    if (!IsShown()) {
        m_leftView = TInvoiceLeftView::TakeLast();
        const tVqxList *invoices = InvoicesList();
        if (!invoices || !invoices->SlicedLoadPending() || !ReadAgainInSlicesUnderWay(*invoices))
            m_leftView = {};
    }
    TeModulListy::showEvent(event);
}

void TeModulFaktury::hideEvent(QHideEvent *event)
{
    TeModulListy::hideEvent(event);
    if (!IsShown())
        return;
    TInvoiceLeftView::LeaveLast(ViewLeft());
}

TInvoiceLeftView TeModulFaktury::ViewLeft() const
{
    if (m_leftView.Pending() && !m_viewMoved)
        return m_leftView.Keys();
    return TInvoiceLeftView::OfRows(FollowedRows());
}

QString TeModulFaktury::LeftPickKey() const { return ViewLeft().PickedKey(); }

TLeftPickAgain TeModulFaktury::PickLeftAgain(TLeftPick &left)
{
    // The read in slices under way finds the left view's documents.
    if (m_leftView.Pending())
        return TLeftPickAgain::AsListed;
    return FindLeftPickAgain(left, InvoicesList(), TInvoiceLeftView::MatchesKey(left.Key));
}

TLeftPickAgain TeModulFaktury::PickLeftViewInWholeList()
{
    tVqxList *invoices = InvoicesList();
    TLeftPick left;
    left.List = invoices;
    left.File = invoices ? invoices->FileName : QString();
    left.Key = m_leftView.PickedKey();
    // Read (in slices) since it was left.
    left.ReadSince = true;
    m_leftView = {};
    const TLeftPickAgain again = FindLeftPickAgain(left, invoices, TInvoiceLeftView::MatchesKey(left.Key));
    if (again == TLeftPickAgain::Found)
        m_viewMoved = true; // the view kept from now on as the user's
    return again;
}

bool TeModulFaktury::FindLeftView(const std::function<TVqxPersistent *(qsizetype)> &document, qsizetype count,
                                  bool atEnd, TScreenRows &rows)
{
    const bool found = m_leftView.Find(document, count, atEnd, rows);
    // Its keys dropped (all found, or the read at its end): the view kept
    // from now on as the user's.
    if (!m_leftView.Pending())
        m_viewMoved = true;
    return found;
}

namespace {

constexpr size_t kFirstScreenRows = TSteppedListing::kFirstScreenRows;
constexpr qint64 kFirstScreenNs = TSteppedListing::kFirstScreenNs;
constexpr qint64 kReadSliceNs = 10'000'000;
constexpr qint64 kRelistNs = 400'000'000;
// The first slice of a listing's way down to the rows the view keeps, in the
// event that begins it (the end of a read does more there); later slices.
constexpr qint64 kSeekSliceNs = 4'000'000;
constexpr qint64 kSeekStepNs = TSteppedListing::kStepNs;
constexpr int kReadPauseMs = 100;

} // namespace

void TeModulFaktury::CollectItems(TStringsWithObjects &strings)
{
    // The rows a listing that kept the view found before it was shown.
    if (std::exchange(m_takeSought, false)) {
        strings = std::move(m_sought);
        m_sought = {};
        return;
    }
    m_pickedLeftOut = false;
    const TInvoiceFilter filter = TInvoiceFilter::OfModule(*this);
    m_rows->BeginCollection(Today());
    // The entries need no texts: the rows are written from the documents.
    tVqxList *invoices = InvoicesList();
    // A new listing ends one made in steps; the sort one of them waited
    // with is this listing's.
    m_staged.Reset();
    m_fit.Forget();
    m_readEndPending = false;
    m_readEndBefore = {};
    int sortColumn = sg->SortColumn();
    bool sortAscending = sg->SortAscending();
    if (m_sortAfterSteps >= 0) {
        sortColumn = m_sortAfterSteps;
        sortAscending = m_sortAscendingAfterSteps;
    }
    m_sortAfterSteps = -1;
    const bool whole = std::exchange(m_collectWhole, false);
    std::vector<tVqxObject *> keep = std::exchange(m_keepListed, {});
    // A screen of rows at least, when the read has only begun: read in
    // short slices until there is one (not for the whole budget, which
    // reads ten screens in the click).
    const bool read = m_read.Take(invoices, kFirstScreenRows, kFirstScreenNs);
    if (!read)
        m_heldBack.clear();
    // The read the module was opened on ended before the listing showed any
    // of it (a short file, read whole in the first take): the view left is
    // not found as the read goes on, its pick is found now.
    if (!read && m_leftView.Pending() && invoices && !invoices->NotLoaded() &&
        PickLeftViewInWholeList() == TLeftPickAgain::Gone)
        m_leftPickGone = true;
    tVqxList *source = read ? m_read.List() : invoices;
    // A title the user sorted by orders every row: while the file is read
    // that listing is made whole; of a list read whole, in steps that show
    // it at the last.
    if (!whole && (sortColumn < 0 || !read) && source && (read || !invoices->NotLoaded()) &&
        TSteppedListing::WorthSteps(read ? source->RawCount() : source->Count())) {
        m_heldBack.clear();
        // The listing picks the list's current document again: it is listed
        // at once, as the rows the view keeps (while the file is read, the
        // picked row is among those).
        if (tVqxObject *current = read ? nullptr : invoices->GetCurrent()) {
            if (filter.Passes(current))
                keep.push_back(current);
            else if (keep.empty())
                m_pickedLeftOut = true;
        }
        m_staged.Begin(source, filter.FindBack(), keep);
        strings.clear();
        if (sortColumn >= 0 && m_seekFirst) {
            // Made again keeping the view: every row found first, a step at
            // a time, the grid showing the last listing meanwhile; then
            // shown sorted (ShowRelisting), its rows summed in later steps.
            m_staged.FirstStepFindsAll();
            m_relisting.SortColumn = sortColumn;
            m_relisting.SortAscending = sortAscending;
            if (!m_staged.FirstStep(strings, keep, kFirstScreenNs, kSeekSliceNs))
                m_seekKeep = std::move(keep);
            return;
        }
        if (sortColumn >= 0) {
            // Nothing shown before the last step: its steps find every row.
            m_sortAfterSteps = sortColumn;
            m_sortAscendingAfterSteps = sortAscending;
            return;
        }
        if (m_seekFirst) {
            // Its way down to the rows the view keeps a slice at a time.
            if (!m_staged.FirstStep(strings, keep, kFirstScreenNs, kSeekSliceNs))
                m_seekKeep = std::move(keep);
            return;
        }
        m_staged.FirstStep(strings, keep, kFirstScreenNs);
        return;
    }
    std::unique_ptr<tVqxList> soFar;
    if (read) {
        soFar = tVqxList::CreateWorkList();
        for (TVqxPersistent *document : m_read.SoFar())
            if (m_heldBack.empty() || !m_heldBack.count(document->AsObject()))
                soFar->AddRaw(document);
    }
    filter.Collect(read ? soFar.get() : invoices, strings);
}

void TeModulFaktury::MakeRoomForListing(qsizetype from)
{
    const size_t items = size_t(m_items.size());
    if (m_rows->HasRoomFor(items) &&
        (m_sortAfterSteps >= 0 || sg->RowCount() + qsizetype(items) - from <= qsizetype(sg->Model().RowCapacity())))
        return;
    // Room for a row of every document the listing goes through (the
    // file's records while it is read), made once at its first step: room
    // grown by doubling copied every row kept so far into fresh memory in
    // one step, the last time most of 100,000. Room not written to costs no
    // memory the system gives; a listing that outgrows it (a journal's
    // documents) grows at least twice as much, as a vector grows by itself.
    qint64 read = 0, count = 0;
    List()->SlicedReadProgress(read, count);
    if (count == 0 && m_staged.List())
        count = m_staged.List()->RawCount();
    size_t expected = std::max(items, size_t(std::max<qint64>(count, 0)));
    if (expected < 2 * m_rows->Room() && m_rows->Room() < items)
        expected = 2 * m_rows->Room();
    // The pages of the room are mapped meanwhile on a pool thread: the
    // listing's later steps (a listing made anew at the read's end of
    // 100,000 rows in one event) write into them without a fault per page.
    m_rows->MakeRoom(expected, items);
    // The rows of a sorted listing are shown at its last step, all at once.
    if (m_sortAfterSteps < 0)
        sg->Model().ExpectRows(int(sg->RowCount() + qsizetype(expected) - from));
}

void TeModulFaktury::StageListing(qint64 budgetNs)
{
    // The read's end makes the next listing (in the next event).
    if (!m_staged.Active() || m_readEndPending)
        return;
    // A batch command changes the list under the listing: made again after it.
    if (m_batchRunning) {
        if (budgetNs >= 0)
            m_stageTimer->start(kReadPauseMs);
        else
            m_staged.Finish();
        return;
    }
    // The list read whole, or while the file is still read the documents
    // read so far (m_read).
    tVqxList *invoices = m_read.Shown() ? m_read.List() : InvoicesList();
    // A listing of a list read again, or that lost an entry, is made anew
    // (ListingAlive asks for it).
    if (!IsShown() || !invoices || invoices != m_staged.List() || (!m_staged.Seeking() && !ListingAlive())) {
        if (m_staged.Seeking()) {
            // The listing the grid shows is made anew when it is shown again.
            m_staged.Reset();
            m_sought = {};
            m_relisting = {};
            if (IsShown())
                RefreshList();
            return;
        }
        m_staged.Finish();
        return;
    }
    // Not under a dialog the user answers (a command waits for it).
    if (budgetNs >= 0 && QApplication::activeModalWidget()) {
        m_stageTimer->start(kReadPauseMs);
        return;
    }
    if (m_staged.Seeking()) {
        SeekStep(budgetNs);
        // Made whole at once when asked so (CompleteListing).
        if (budgetNs < 0 && !m_staged.Seeking())
            StageListing(-1);
        return;
    }
    // The rows are written when shown: appended with no sums (the steps sum them).
    const TGridLazyRows rows;
    TGridSums none{};
    const bool more = m_staged.Step(
        m_items, budgetNs, [this](qsizetype item) { SumListed(item); },
        [&](qsizetype from) {
            MakeRoomForListing(from);
            m_rows->FitToItems();
            // A sorted listing shows its rows at the last step.
            if (m_sortAfterSteps < 0)
                AppendGridRowsLazily(sg, &m_items, int(from), rows, none);
        });
    if (more || (m_sortAfterSteps < 0 && !MeasureColumnsForFit(budgetNs))) {
        MarkTotalsCounting();
        m_stageTimer->start(0);
        return;
    }
    if (m_sortAfterSteps >= 0) {
        // Shown sorted with the columns as they are; the next steps measure
        // them for the fit (made whole at once: here).
        FinishSortedListing();
        if (budgetNs >= 0 || !MeasureColumnsForFit(-1)) {
            m_stageTimer->start(0);
            return;
        }
    }
    m_staged.Finish();
    // While the file is read the footer counts on: the documents not read
    // yet are not summed.
    if (m_read.Shown())
        MarkTotalsCounting();
    else
        WriteTotals(m_staged.Sums());
    // Sizing brings the picked row into view: the view stays where the user
    // has it (the rows above it did not move meanwhile).
    m_fit.Fit(*sg, StretchColumn(), WrapRows());
    if (m_read.Shown()) {
        // The next listing of what is read comes a while after this one.
        m_sinceListing.start();
        return;
    }
    // What the first sorts need is made now for the whole listing.
    m_sorts->ForgetPrep();
    m_prepTimer->start(kPrepDelayMs);
}

void TeModulFaktury::CompleteListing()
{
    // The listing at the end of the read first, when it is still to come.
    if (m_readEndPending && m_read.Shown())
        EndOfRead(m_readEndBefore);
    if (m_staged.Active())
        StageListing(-1);
}

bool TeModulFaktury::TakeTitleSort(int col, bool ascending)
{
    // The buyers' names of a file just read are still being collated on
    // their own thread: the sort by buyer would wait for the whole of it in
    // one event. It is waited for a slice at a time while the window answers
    // (the rows shown stay as they are); Esc drops the click.
    if (col == TInvoiceSorts::kBuyerColumn && !TInvoiceSorts::WaitForBuyersCollatedAhead())
        return true;
    // While the file is read, a listing is made whole and sorted at once.
    if (!m_staged.Active() || m_read.Shown() || col < 0 || col >= sg->ColCount())
        return false;
    // The rows shown stay until the listing is whole, then it is shown sorted.
    m_sortAfterSteps = col;
    m_sortAscendingAfterSteps = ascending;
    MarkTotalsCounting();
    return true;
}

void TeModulFaktury::FinishSortedListing()
{
    const int col = std::exchange(m_sortAfterSteps, -1);
    const bool ascending = m_sortAscendingAfterSteps;
    tVqxList *invoices = InvoicesList();
    tVqxObject *current = invoices && !invoices->NotLoaded() ? invoices->GetCurrent() : nullptr;
    // The rows summed by the steps, written when shown. The listing stays
    // in steps until its columns are fitted: measured in the steps after
    // this one (100,000 rows measured at once hold the window), the footer's
    // sums written then.
    TGridLazyRows lazy;
    RowSources(lazy);
    lazy.Source.Alive = [this] { return ShownListingAlive(); };
    FillKeepingTitles(lazy, current);
    ShowSortedAndPicked(col, ascending, current);
}

void TeModulFaktury::SumListed(qsizetype item) { m_rows->SumListed(item, m_staged.Sums(), *sg); }

void TeModulFaktury::CollectFilteredDocuments()
{
    // The rows listed so far are the listing's: it is made whole first.
    CompleteListing();
    m_items.clear();
    m_sorts->ForgetPrep();
    m_collectWhole = true;
    CollectItems(m_items);
}

void TeModulFaktury::AfterFill()
{
    // What sorting the listing by its buyer, number, dates and amounts needs
    // is made while the user looks at the list (a sort that comes first
    // makes the rest of it itself).
    m_sorts->ForgetPrep();
    // While the file is still read, the listing is made again as documents
    // come: what a sort needs is prepared for the whole list only.
    m_shownHold = m_read.Hold();
    if (m_staged.Active()) {
        // The first screen's rows summed now (the columns are sized by the
        // rows summed); the rest of the listing, a step at a time.
        m_staged.SumUpTo(std::min(m_items.size(), qsizetype(kFirstScreenRows)),
                         [this](qsizetype item) { SumListed(item); });
        m_prepTimer->stop();
        m_stageTimer->start(0);
    }
    if (m_read.Shown()) {
        m_sinceListing.start();
        m_prepTimer->stop();
        m_readTimer->start(0);
    } else if (!m_staged.Active()) {
        m_stageTimer->stop();
        m_prepTimer->start(kPrepDelayMs);
    }
    // The shared texts stay for the rows written as they are shown.
    ShowGridColumn(cbListaTowarow->isChecked(), sg, 13);
    if (cbSumyuGoryTabeli->isChecked())
        MoveGridTotalsToTop(sg);
    ShowGridColumn(cbIDnabywcy->isChecked(), sg, 3);
    ShowGridColumn(cbNazwaNabywcy->isChecked(), sg, 4);
    ShowGridColumn(cbNetto->isChecked(), sg, 6);
    ShowGridColumn(cbVAT->isChecked(), sg, 7);
    ShowGridColumns(cbDanePlatnosci->isChecked(), sg, 9, 10);
    ShowGridColumn(cbDataZamowienia->isChecked(), sg, 11);
    ShowGridColumn(cbDataDostawy->isChecked(), sg, 12);
    if (m_read.Shown() || m_staged.Active())
        MarkTotalsCounting();
    // Not at the place the grid's last listing had (its scroll bar kept as
    // far down as the first rows reach).
    if (std::exchange(m_pickedLeftOut, false))
        sg->scrollToTop();
    // So is a listing of the few documents read so far made at once (the
    // click that opens the module on a read again): every cell of its
    // hundred rows laid out was most of that click.
    if (m_staged.Active() || m_read.Shown())
        MeasureForFirstFit();
}

void TeModulFaktury::MeasureForFirstFit()
{
    // The fit that follows measures, of each column, the few cells of the
    // rows listed whose lines have the most characters (the widest as a
    // rule), not the 32 of them it measures otherwise: measuring a cell
    // lays out its text. The listing's last step fits the columns again over
    // all its rows, none narrower than seen.
    // Only the rows summed so far are looked at (the first screen's): the
    // lines of every row listed, a way down to a view kept deep in 100,000,
    // read each document of every column again in one event.
    // (A listing made at once summed all its rows.)
    const qsizetype summed = m_staged.Active() ? m_staged.Summed() : m_items.size();
    const int first = sg->Model().FirstBodyRow();
    const int last = std::min(sg->Model().LastBodyRow(), first + int(summed) - 1);
    std::vector<int> widths(size_t(sg->ColCount()), -1);
    for (int col = 0; col < sg->ColCount(); ++col)
        if (!sg->IsHiddenColumn(col))
            widths[size_t(col)] = sg->WidestLongestCellOf(col, kFirstFitCandidates, first, last);
    sg->TakeMeasuredWidths(std::move(widths));
}

namespace {

// The totals row: the footer, or the second fixed row once moved to the top;
// -1 for none.
int TotalsRow(const TVqxGrid &sg)
{
    return sg.FixedFooters() > 0 ? sg.RowCount() - sg.FixedFooters() : sg.FixedRows() > 1 ? 1 : -1;
}

} // namespace

void TeModulFaktury::WriteTotals(const TGridSums &sums)
{
    const int row = TotalsRow(*sg);
    if (row < 0)
        return;
    sg->SetCell(row, 0, GridFooterCell(QString::number(m_items.size())));
    // As a listing made whole writes them: an amount that sums to nothing is not shown.
    for (int col : {6, 8, 9})
        sg->SetCell(row, col, sums[size_t(col)] != Money() ? GridFooterCell(MoneyToText(sums[size_t(col)])) : QString());
}

void TeModulFaktury::MarkTotalsCounting()
{
    const int row = TotalsRow(*sg);
    if (row < 0)
        return;
    sg->SetCell(row, 0, GridFooterCell(QString::number(m_items.size()) + QStringLiteral(u"…")));
    // The columns AddToSums adds to.
    for (int col : {6, 8, 9})
        sg->SetCell(row, col, GridFooterCell(ListingCountingText()));
}

void TeModulFaktury::ContinueRead()
{
    if (!m_read.ReadsOnNow(IsShown(), *m_readTimer, kReadPauseMs))
        return;
    tVqxList *invoices = InvoicesList();
    if (m_readEndPending) {
        GuardedCall([this] { EndOfRead(m_readEndBefore); });
        GuardedCall([] { RefillHelpPanel(); });
        return;
    }
    // Taken while the rows still show the documents read: the end of the
    // read may put the journal's later images in the place of some.
    const TScreenRows before = FollowedRows();
    bool ended = m_read.Ended(invoices);
    // A command waiting for the read reads it in its own slices: this turn
    // only lists what they read.
    if (!ended && !m_read.ReadByItsWait()) {
        // A failure is told as a read's is; the list is then read as any
        // list is, by the listing made anew.
        bool failed = false;
        ended = m_read.Slice(invoices, kReadSliceNs, &failed);
        // The slice that ended the read took the journal in and handed the
        // documents over: the listing of the whole list comes next.
        if (ended && !failed) {
            m_readEndPending = true;
            m_readEndBefore = before;
            m_readTimer->start(0);
            return;
        }
    }
    if (ended) {
        GuardedCall([this, &before] { EndOfRead(before); });
        GuardedCall([] { RefillHelpPanel(); });
        return;
    }
    // The listing is made again while the read goes on, but not more than a
    // fifth of the time, and not before the last one's steps are done.
    if (m_staged.Active() ||
        (m_sinceListing.isValid() && m_sinceListing.nsecsElapsed() < std::max(kRelistNs, 4 * m_listingNs))) {
        m_readTimer->start(0);
        return;
    }
    QElapsedTimer listing;
    listing.start();
    GuardedCall([this] { ListMoreRead(); });
    m_listingNs = listing.nsecsElapsed();
}

void TeModulFaktury::ApplyFilters()
{
    // The picked document of the list read whole stays picked: the listing's
    // way down to its place (a sorted listing's to its end) is taken a step
    // at a time, the grid showing the last listing meanwhile, as at the end
    // of a read.
    tVqxList *invoices = InvoicesList();
    if (IsShown() && !m_read.Shown() && invoices && !invoices->NotLoaded()) {
        TScreenRows rows{{}, invoices->GetCurrent()};
        // A command took the picked document out of the list (the archive move).
        if (std::exchange(m_leftPickGone, false))
            rows = {{}, nullptr, true};
        RelistKeepingView(true, rows);
        return;
    }
    RefreshList();
}

bool TeModulFaktury::FindHeldObjectsAgain()
{
    if (m_read.Shown() || m_readEndPending || m_staged.Seeking() || m_batchRunning)
        return false;
    return TeModulListy::FindHeldObjectsAgain();
}

QString TeModulFaktury::RowKey(const tVqxObject &object) const
{
    return TDocumentIdentity::OfEntry(&object).Text();
}

void TeModulFaktury::RelistChangedList()
{
    tVqxList *invoices = InvoicesList();
    // While the file is read in slices its read's end lists it whole.
    if (!IsShown() || m_read.Shown() || m_readEndPending || !invoices || invoices->NotLoaded()) {
        RefreshList();
        return;
    }
    // The picked document and the one at the top of the view, as noted while
    // they were the list's, found again by their identity in one pass over
    // the list as it is now. A view the user did not move follows the
    // newest documents, as the listing puts them.
    const bool moved = ViewMoved();
    const TDocumentIdentity keys[2] = {TDocumentIdentity::FromText(moved ? PickedRowKey() : QString()),
                                       TDocumentIdentity::FromText(moved ? TopRowKey() : QString())};
    tVqxObject *found[2] = {};
    const std::vector<TCustomFaktura *> documents =
        FindDocuments(keys, invoices->RawCount(), [invoices](qsizetype i) { return invoices->RawItem(i); });
    for (int k = 0; k < 2; ++k)
        found[k] = documents[size_t(k)] ? documents[size_t(k)]->AsObject() : nullptr;
    TScreenRows rows;
    if (found[1])
        rows.Shown.push_back(found[1]);
    rows.Picked = found[0];
    rows.PickGone = keys[0].Valid() && !found[0];
    if (found[0] || found[1])
        // The view kept from now on as the user's.
        m_viewMoved = true;
    RelistKeepingView(true, rows);
}

void TeModulFaktury::ListMoreRead()
{
    if (!m_read.Shown())
        return;
    TScreenRows rows = FollowedRows();
    // The view the user left, once its documents are read (unless the user
    // moved the view meanwhile).
    if (m_leftView.Pending() && m_viewMoved)
        m_leftView = {};
    if (m_leftView.Pending()) {
        m_read.TakeMoreRead(InvoicesList());
        TScreenRows left;
        if (FindLeftView([this](qsizetype i) { return m_read.SoFar()[size_t(i)]; }, qsizetype(m_read.SoFar().size()),
                         false, left)) {
            rows = std::move(left);
        }
    }
    RelistKeepingView(false, rows);
}

TeModulFaktury::TScreenRows TeModulFaktury::ScreenRows() const
{
    return {ObjectsOnGridScreen(*sg), GridSelectedObject(sg)};
}

TeModulFaktury::TScreenRows TeModulFaktury::FollowedRows() const
{
    // Not moved: the user met it as the listing put it, at the top with the
    // first row picked, and touched neither the grid nor its scroll bar.
    if (ViewMoved())
        return ScreenRows();
    return {};
}

bool TeModulFaktury::ViewMoved() const
{
    const TVqxGridModel &model = sg->Model();
    return m_viewMoved || sg->rowAt(0) > model.FirstBodyRow() ||
           (sg->currentIndex().isValid() && sg->currentIndex().row() != model.FirstBodyRow()) ||
           sg->SortColumn() >= 0;
}

void TeModulFaktury::EndOfRead(TScreenRows before)
{
    m_readEndPending = false;
    m_readEndBefore = {};
    tVqxList *invoices = InvoicesList();
    // The view left by the last module, its documents not all read before.
    if (m_leftView.Pending() && m_viewMoved)
        m_leftView = {};
    if (m_leftView.Pending() && !invoices->NotLoaded()) {
        TScreenRows left;
        if (FindLeftView([invoices](qsizetype i) { return invoices->RawItem(i); }, invoices->RawCount(), true, left))
            before = std::move(left);
    }
    TakeJournalImages(before);
    // What another copy stored before this one locked the file is read
    // now, as an opening does.
    if (invoices->Locked && !invoices->NotLoaded())
        invoices->Relock();
    RelistKeepingView(true, before);
}

void TeModulFaktury::EndReadNow()
{
    if (!m_read.Shown())
        return;
    const TScreenRows before = ScreenRows();
    tVqxList *invoices = InvoicesList();
    if (!m_read.Ended(invoices))
        invoices->Load();
    if (m_read.Ended(invoices))
        EndOfRead(before);
    if (m_staged.Seeking())
        SeekStep(-1);
}

void TeModulFaktury::TakeJournalImages(TScreenRows &rows) const
{
    m_read.TakeListImages(InvoicesList(), rows.Shown, rows.Picked);
}

void TeModulFaktury::RelistKeepingView(bool readEnded, const TScreenRows &screen)
{
    tVqxObject *picked = screen.Picked;
    m_heldBack.clear();
    // The list read whole knows the picked document as its current one,
    // which the listing picks again.
    if (readEnded && picked && !InvoicesList()->NotLoaded())
        InvoicesList()->SetCurrent(picked);
    // The document picked is gone: nothing is picked, the list's current
    // document (another one) included.
    if (screen.PickGone && !picked && !InvoicesList()->NotLoaded())
        InvoicesList()->SetCurrent(nullptr);
    // A listing made in steps lists those rows in its first, the picked
    // one with them (once the read ended, as the list's current document).
    m_keepListed = screen.Shown;
    if (!readEnded && picked)
        m_keepListed.push_back(picked);
    // Its rows found first, the grid showing what it shows until they are.
    m_sought = {};
    m_relisting = {readEnded, screen.Shown, picked, screen.PickGone && !picked};
    m_seekFirst = true;
    try {
        CollectItems(m_sought);
    } catch (...) {
        m_seekFirst = false;
        m_keepListed.clear();
        m_relisting = {};
        throw;
    }
    m_seekFirst = false;
    m_keepListed.clear();
    if (m_staged.Seeking()) {
        // The footer stays the last listing's, as its rows do.
        m_seekStamp = InvoicesList() ? InvoicesList()->EntriesStamp() : 0;
        m_prepTimer->stop();
        m_stageTimer->start(0);
        return;
    }
    ShowRelisting();
}

void TeModulFaktury::SeekStep(qint64 budgetNs)
{
    // A list read again or that lost an entry meanwhile: listed anew.
    if (!InvoicesList() || InvoicesList()->EntriesStamp() != m_seekStamp) {
        m_staged.Reset();
        m_sought = {};
        m_relisting = {};
        RefreshList();
        return;
    }
    if (!m_staged.FirstStep(m_sought, m_seekKeep, kFirstScreenNs, budgetNs < 0 ? -1 : std::min(budgetNs, kSeekStepNs))) {
        m_stageTimer->start(0);
        return;
    }
    m_seekKeep.clear();
    ShowRelisting();
}

bool TeModulFaktury::ShownListingAlive()
{
    return m_batchRunning || m_staged.Seeking() || m_readEndPending || ListingAlive();
}

void TeModulFaktury::ShowRelisting()
{
    const TRelisting relisting = std::exchange(m_relisting, {});
    if (relisting.SortColumn >= 0) {
        ShowSortedRelisting(relisting.SortColumn, relisting.SortAscending);
    } else {
        m_takeSought = true;
        RefreshList();
        m_takeSought = false;
    }
    m_sought = {};
    KeepView(relisting.ReadEnded, relisting.Shown, relisting.Picked);
    if (relisting.PickGone)
        // No row stands for the gone one: a command says that nothing is
        // picked instead of acting on the row now in its place.
        sg->setCurrentIndex({});
}

void TeModulFaktury::FinishRelisting()
{
    if (m_staged.Seeking())
        SeekStep(-1);
}

void TeModulFaktury::FillKeepingTitles(const TGridLazyRows &lazy, tVqxObject *current)
{
    FillLazilyKeepingTitles(lazy, current);
    m_fit.Forget();
}

void TeModulFaktury::ShowSortedRelisting(int col, bool ascending)
{
    tVqxList *invoices = InvoicesList();
    tVqxObject *current = invoices && !invoices->NotLoaded() ? invoices->GetCurrent() : nullptr;
    m_items = std::move(m_sought);
    m_sought = {};
    // As RefreshList lists them, but the columns as the last listing had
    // them until the later steps measured them for the fit (100,000 rows
    // measured at once hold the window), as a sorted listing's last step.
    NoteListed();
    TGridLazyRows lazy;
    LazyRows(lazy);
    FillKeepingTitles(lazy, current);
    // Found and summed whole in the first step (a short listing): fitted now.
    if (!m_staged.Active())
        FitGridColumns(sg, StretchColumn(), true, WrapRows());
    ShowSortedAndPicked(col, ascending, current);
}

void TeModulFaktury::KeepView(bool readEnded, const std::vector<tVqxObject *> &shown, tVqxObject *picked)
{
    // A listing newest first (in steps: m_staged.List) lists the documents
    // read since above the rows on the screen, which it lists with a screen
    // under them: none waits.
    if (!readEnded && m_read.Shown() && !shown.empty() && !m_staged.List()) {
        // Documents read since that came between the rows on the screen, or
        // above them where the view cannot scroll them out of sight, wait.
        const std::vector<int> rows = GridRowsOf(*sg, shown);
        const int top = rows.front();
        const int bottom = rows.back();
        if (top >= 0 && bottom >= top) {
            const std::unordered_set<const tVqxObject *> onScreen(shown.begin(), shown.end());
            // From the top row on, the listing must fill the screen for the
            // view to put that row on top.
            const bool scrolls = sg->Model().LastBodyRow() - top + 1 >= int(shown.size());
            for (int row = scrolls ? top : sg->Model().FirstBodyRow(); row <= bottom; ++row)
                if (tVqxObject *object = sg->RowObject(row); object && !onScreen.count(object))
                    m_heldBack.insert(object);
            if (!m_heldBack.empty())
                RefreshList();
        }
    }
    KeepGridView(*sg, shown, picked);
}

void TeModulFaktury::cbNazwaNabywcyClick()
{
    if (!IsShown())
        return;
    AfterFill();
    FitGridColumns(sg, StretchColumn(), true, false);
}

TCustomFaktura *TeModulFaktury::SelectedFaktura(const QString &waiting)
{
    // Nothing picked: told at once, not after the read.
    if (m_read.Shown() && !GridSelectedObject(sg))
        RaiseError(SelectionError());
    EndReadInSteps(waiting.isEmpty() ? QStringLiteral(u"Czekam na koniec odczytu faktur") : waiting);
    return SelectedAs<TCustomFaktura>();
}

void TeModulFaktury::ConfirmBatchSize()
{
    EndReadInSteps(QStringLiteral(u"Czekam na koniec odczytu faktur"));
    MakeListingWhole();
    CollectFilteredDocuments();
    const qsizetype count = m_items.size();
    if (count == 0)
        RaiseError(QStringLiteral(u"Nie ma żadnych faktur na liście."));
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
    if (DocumentsServices().NowyRachunek(nullptr))
        RefreshList();
}

void TeModulFaktury::bSklonujClick()
{
    TCustomFaktura *d = SelectedFaktura();
    // A bill and a margin invoice are cloned by their own dialogs.
    bool made;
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
    if (d->Correction())
        RaiseError(QStringLiteral(u"Nie możesz wystawić korekty do korekty!"));
    NowaKorekta(d);
    RefreshList();
}

void TeModulFaktury::Przeniezaznaczonfakturdoarchiwum1Click()
{
    TCustomFaktura *d = SelectedFaktura();
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy przenieść tę fakturę do archium?\r\n") + d->OpisHtmlDoListy()))
        return;
    // One commit of both files: the invoice is in the one or in the other.
    const bool moved = MoveFakturaSaved(d, InvoicesList(), InvoiceArchiveList());
    RefreshList();
    if (!moved)
        RaiseError(QStringLiteral(u"Nie udało się zapisać archiwum faktur; faktura została na liście."));
}

void TeModulFaktury::sgClick()
{
    ExpandCurrentGridRow(sg);
    auto *d = dynamic_cast<TCustomFaktura *>(GridSelectedObject(sg));
    // Not while the file is still read: the list would be read whole first
    // (a key or a click waiting for the rest of the file); the document
    // becomes current once the read ends, or when a command acts on it.
    if (d && !m_read.Shown())
        InvoicesList()->SetCurrent(d);
    pSzczegoly->setVisible(cbPanelSzczegoly->isChecked() && d);
    if (!pSzczegoly->isVisible() || !d)
        return;
    const QString details = DocumentDetailsHtml(*d);
    lbSzczegoly->SetCaption(details);
}

void TeModulFaktury::sgAnchorClick(int row, const QString &link)
{
    const QString kind = link.section(QLatin1Char(':'), 0, 0);
    if (kind.compare(QStringLiteral("N"), Qt::CaseInsensitive) == 0) {
        if (auto *d = dynamic_cast<TCustomFaktura *>(sg->RowObject(row)))
            DocumentsServices().ShowContractorDossier(d->DaneKontrahenta);
        return;
    }
    if (kind.compare(QStringLiteral("T"), Qt::CaseInsensitive) == 0) {
        // The link carries the line's position in the row's document.
        auto *d = dynamic_cast<TCustomFaktura *>(sg->RowObject(row));
        bool ok = false;
        const int line = link.section(QLatin1Char(':'), 1).toInt(&ok);
        if (d && ok && line >= 0 && line < d->LineCount())
            DocumentsServices().ShowDossierTowaru(d->Line(line));
        return;
    }
    // Other links only through the safe desktop route (http, https, mailto).
    OpenUrl(link);
}

void RegisterInvoicesModule() { RegisterModuleForm(212, FormClassOf<TeModulFaktury>()); }
