#include "documents/ModulFaktury.h"

#include "core/DateTimeFormat.h"
#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/GridTextCompare.h"
#include "core/Options.h"
#include "core/ShellOpen.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/ListJournal.h"
#include "data/PartyTexts.h"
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
#include <functional>
#include <unordered_map>
#include <utility>

namespace {

QString MoneyCell(Money amount) { return kCellRight % MoneyHtmlCell(amount); }

} // namespace

TeModulFaktury::TeModulFaktury(QWidget *parent) : TeModulListy(parent)
{
    setObjectName(QStringLiteral("TeModulFaktury"));
    setWindowTitle(QStringLiteral("Faktury"));
    m_prepTimer = new QTimer(this);
    m_prepTimer->setSingleShot(true);
    connect(m_prepTimer, &QTimer::timeout, this, [this] {
        try {
            PrepareSorts();
        } catch (...) {
            m_buyerPrep.reset(); // a sort makes what it needs as it comes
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
        connect(e, &QLineEdit::returnPressed, this, [this] { GuardedCall([this] { RefreshList(); }); });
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
            [this] { GuardedCall([this] { RefreshList(); }); });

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
        connect(b, &QCheckBox::toggled, this, [this] { GuardedCall([this] { RefreshList(); }); });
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

TeModulFaktury::~TeModulFaktury() = default;

tVqxList *TeModulFaktury::List() const { return InvoicesList(); }

QString TeModulFaktury::SelectionError() const { return QStringLiteral(u"Nie zaznaczono żadnej faktury!"); }

void TeModulFaktury::showEvent(QShowEvent *event)
{
    const bool bills = Opcje().TylkoRachunki;
    bNowaFaktura->setVisible(!bills);
    bNowyRachunek->setVisible(bills);
    TeModulListy::showEvent(event);
}

int TeModulFaktury::KindFlags() const
{
    int flags = 0, bit = 1;
    for (QCheckBox *b : {cbFAktury, cbRachunki, cbProFormy, cbParagony, cbKorekty, cbFaWewnetrzne, cbFaVATmarza,
                         cbFaUnijne}) {
        if (b->isChecked())
            flags |= bit;
        bit <<= 1;
    }
    return flags;
}

int TeModulFaktury::PaymentFlags() const
{
    int flags = 0, bit = 1;
    for (QCheckBox *b : {cbNieRozliczone, cbRozliczone, cbGotowkowe, cbPrzelewem}) {
        if (b->isChecked())
            flags |= bit;
        bit <<= 1;
    }
    return flags;
}

namespace {

constexpr size_t kFirstScreenRows = TSteppedListing::kFirstScreenRows;
constexpr qint64 kFirstScreenNs = TSteppedListing::kFirstScreenNs;
constexpr qint64 kReadSliceNs = 25'000'000;
constexpr qint64 kFirstRowsSliceNs = 2'000'000;
constexpr qint64 kRelistNs = 400'000'000;
// The first slice of a listing's way down to the rows the view keeps, in the
// event that begins it (the end of a read does more there); later slices.
constexpr qint64 kSeekSliceNs = 4'000'000;
constexpr qint64 kSeekStepNs = TSteppedListing::kStepNs;
constexpr int kReadPauseMs = 100;
const QString kTotalsCountingText = QStringLiteral(u"liczę…");

// The read in slices of the invoices file whose documents read so far a
// listing shows; nullptr when the list is read (or is to be read at once).
// A journal beside the file changes nothing here: what it appends comes at
// the end of the read, and what it changes takes the place of the document
// read, whose row the listing made then shows in its place (EndOfRead).
std::shared_ptr<const void> ReadShownWhileUnderWay(const tVqxList *invoices)
{
    if (!invoices || !invoices->NotLoaded() || !invoices->SlicedLoadPending())
        return nullptr;
    return invoices->SlicedReadHold();
}

} // namespace

void TeModulFaktury::CollectItems(TStringsWithObjects &strings)
{
    // The rows a listing that kept the view found before it was shown.
    if (std::exchange(m_takeSought, false)) {
        strings = std::move(m_sought);
        m_sought = {};
        return;
    }
    // A hidden filter panel filters nothing.
    const bool filters = pFiltrJakie->isVisibleTo(this) && pFiltrJakie->isEnabled();
    TDocumentTexts texts;
    texts.OwnFirm = eSprzedawca->text();
    texts.Contractor = eNabywca->text();
    texts.Lines = eTowar->text();
    texts.Number = eNumer->text();
    texts.Free = eHandlowiec->currentText();
    const TOkres period = belka->GetRange();
    m_today = Today();
    ForgetSharedCells();
    ++m_listings;
    texts.From = period.Start;
    texts.To = period.End;
    // The entries need no texts: the rows are written from the documents.
    tVqxList *invoices = InvoicesList();
    std::shared_ptr<const void> read = ReadShownWhileUnderWay(invoices);
    // A new listing ends one made in steps; the sort one of them waited
    // with is this listing's.
    m_staged.Reset();
    m_fitWidths.clear();
    m_fitNext = 0;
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
    if (read) {
        if (read != m_readHold) {
            m_readSoFar.clear();
            m_readList.reset();
        }
        invoices->SlicedReadSoFar(m_readSoFar, qsizetype(m_readSoFar.size()));
        // A screen of rows at least, when the read has only begun: read in
        // short slices until there is one (not for the whole budget, which
        // reads ten screens in the click).
        QElapsedTimer reading;
        reading.start();
        while (read && m_readSoFar.size() < kFirstScreenRows && reading.nsecsElapsed() < kFirstScreenNs) {
            invoices->ContinueSlicedLoad(kFirstRowsSliceNs);
            read = ReadShownWhileUnderWay(invoices);
            if (read)
                invoices->SlicedReadSoFar(m_readSoFar, qsizetype(m_readSoFar.size()));
        }
    }
    m_readHold = read;
    if (read) {
        // The documents read so far in the file's order, as a list the
        // listing looks at as it looks at the list read whole; only what
        // was read since the last listing is added.
        if (!m_readList)
            m_readList = tVqxList::CreateWorkList();
        for (qsizetype i = m_readList->RawCount(); i < qsizetype(m_readSoFar.size()); ++i)
            m_readList->AddRaw(m_readSoFar[size_t(i)]);
    } else {
        m_readSoFar = {};
        m_readList.reset();
        m_heldBack.clear();
    }
    tVqxList *source = read ? m_readList.get() : invoices;
    // A title the user sorted by orders every row: while the file is read
    // that listing is made whole; of a list read whole, in steps that show
    // it at the last.
    if (!whole && (sortColumn < 0 || !read) && source && (read || !invoices->NotLoaded()) &&
        TSteppedListing::WorthSteps(read ? source->RawCount() : source->Count())) {
        m_heldBack.clear();
        const int paymentFlags = filters ? PaymentFlags() : 0;
        const int kindFlags = filters ? KindFlags() : 0;
        // The listing picks the list's current document again: it is listed
        // at once, as the rows the view keeps (while the file is read, the
        // picked row is among those).
        if (tVqxObject *current = read ? nullptr : invoices->GetCurrent())
            keep.push_back(current);
        m_staged.Begin(
            source,
            [texts, paymentFlags, kindFlags](tVqxList &list, TStringsWithObjects &target, qsizetype end,
                                             qsizetype count) {
                return FilterDokumentyBack(list, target, paymentFlags, texts, kindFlags, end, count);
            },
            keep);
        strings.clear();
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
    auto work = tVqxList::CreateWorkList();
    std::unique_ptr<tVqxList> soFar;
    if (read) {
        soFar = tVqxList::CreateWorkList();
        for (TVqxPersistent *document : m_readSoFar)
            if (m_heldBack.empty() || !m_heldBack.count(document->AsObject()))
                soFar->AddRaw(document);
    }
    FilterDokumenty(read ? soFar.get() : invoices, *work, filters ? PaymentFlags() : 0, true, nullptr, texts,
                    filters ? KindFlags() : 0);
    strings.clear();
    strings.reserve(work->RawCount());
    // FilterDokumenty puts only documents there: each is taken as it is,
    // not tested again (which reads every one of them once more).
    for (qsizetype i = 0, count = work->RawCount(); i < count; ++i)
        if (TVqxPersistent *doc = work->RawItem(i))
            strings.append({QString(), static_cast<TCustomFaktura *>(doc)});
}

void TeModulFaktury::StageListing(qint64 budgetNs)
{
    // The read's end makes the next listing (in the next event).
    if (!m_staged.Active() || m_readEndPending)
        return;
    // The list read whole, or while the file is still read the documents
    // read so far (m_readList).
    tVqxList *invoices = m_readHold ? m_readList.get() : InvoicesList();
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
            m_rowTotals.resize(size_t(m_items.size()));
            m_keptCells.resize(size_t(m_items.size()));
            // A sorted listing shows its rows at the last step.
            if (m_sortAfterSteps < 0)
                AppendGridRowsLazily(sg, &m_items, int(from), rows, none);
        });
    if (more || (m_sortAfterSteps < 0 && !MeasureColumnsForFit(budgetNs))) {
        MarkTotalsCounting();
        m_stageTimer->start(0);
        return;
    }
    m_staged.Finish();
    if (m_sortAfterSteps >= 0) {
        FinishSortedListing();
        return;
    }
    // While the file is read the footer counts on: the documents not read
    // yet are not summed.
    if (m_readHold)
        MarkTotalsCounting();
    else
        WriteTotals(m_staged.Sums());
    // Sizing brings the picked row into view: the view stays where the user
    // has it (the rows above it did not move meanwhile).
    const int top = sg->rowAt(0);
    sg->TakeMeasuredWidths(std::exchange(m_fitWidths, {}));
    m_fitNext = 0;
    FitColumnsKeepingSeen(*sg, StretchColumn(), WrapRows());
    if (sg->Model().IsBodyRow(top) && sg->rowAt(0) != top)
        static_cast<QAbstractItemView *>(sg)->scrollTo(sg->Model().index(top, 0), QAbstractItemView::PositionAtTop);
    if (m_readHold) {
        // The next listing of what is read comes a while after this one.
        m_sinceListing.start();
        return;
    }
    // What the first sorts need is made now for the whole listing.
    m_buyerPrep.reset();
    m_prepColumn = 4;
    m_prepNext = 0;
    m_prepTimer->start(kPrepDelayMs);
}

void TeModulFaktury::CompleteListing()
{
    // The listing at the end of the read first, when it is still to come.
    if (m_readEndPending && m_readHold)
        EndOfRead(m_readEndBefore);
    if (m_staged.Active())
        StageListing(-1);
}

bool TeModulFaktury::TakeTitleSort(int col, bool ascending)
{
    // While the file is read, a listing is made whole and sorted at once.
    if (!m_staged.Active() || m_readHold || col < 0 || col >= sg->ColCount())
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
    // The rows summed by the steps, written when shown; the fill clears the titles.
    QStringList titles;
    for (int c = 0; c < sg->ColCount(); ++c)
        titles.append(sg->Cell(0, c));
    TGridLazyRows lazy;
    RowSources(lazy);
    lazy.Source.Alive = [this] { return ShownListingAlive(); };
    FillGridFromStringsLazily(sg, &m_items, false, current, lazy);
    for (int c = 0; c < titles.size(); ++c)
        sg->SetCell(0, c, titles.at(c));
    AfterFill();
    WriteTotals(m_staged.Sums());
    FitGridColumns(sg, StretchColumn(), true, WrapRows());
    ShowSortedAndPicked(col, ascending, current);
}

void TeModulFaktury::SumListed(qsizetype item)
{
    tVqxObject *object = m_items.at(item).Object;
    const TRowTotals *t = TotalsOf(int(item));
    const TCustomFaktura *d = AsFaktura(object);
    if (!d || !t)
        return;
    try {
        if (t->Failed)
            SumRow(object, int(item), m_staged.Sums());
        else {
            // Worked out when its row was written, before this step came to it.
            AddToSums(*d, *t, m_staged.Sums());
            CellsOf(object, int(item));
        }
    } catch (...) {
        // A document that raises stays out of the sums, as its row's amounts.
    }
    CountStepLengths(object, item);
}

void TeModulFaktury::CountStepLengths(tVqxObject *object, qsizetype item)
{
    TColumnLengths &kept = m_stepLengths;
    if (kept.Listing != m_listings || item == 0) {
        kept = TColumnLengths();
        kept.Listing = m_listings;
        kept.Stamp = DataChangeStamp();
        kept.Mp = Opcje().FakturyMP;
        for (int c = 1; c < 14; ++c)
            kept.Counted[c] = !sg->IsHiddenColumn(c);
    }
    if (kept.Listing == 0 || size_t(item) != kept.ByItem[1].size())
        return;
    try {
        TKeptCells *cells = CellsOf(object, int(item), kept.Stamp, kept.Mp);
        for (int c = 1; c < 14; ++c)
            if (kept.Counted[c])
                kept.ByItem[c].push_back(c == 13 ? LinesColumnLength(object)
                                                 : LineLengthOf(object, int(item), c, cells));
        kept.ByItem[1].resize(size_t(item) + 1, -1); // the count, when the number's column is hidden
    } catch (...) {
        kept.Listing = 0; // counted when sizing asks
    }
}

void TeModulFaktury::CollectFilteredDocuments()
{
    // The rows listed so far are the listing's: it is made whole first.
    CompleteListing();
    m_items.clear();
    m_collectWhole = true;
    CollectItems(m_items);
}

void TeModulFaktury::AfterFill()
{
    // What sorting the listing by its buyer, number, gross amount and dates
    // needs is made while the user looks at the list (a sort that comes
    // first makes the rest of it itself).
    m_buyerPrep.reset();
    m_prepColumn = 4;
    m_prepNext = 0;
    // While the file is still read, the listing is made again as documents
    // come: what a sort needs is prepared for the whole list only.
    m_shownHold = m_readHold;
    if (m_staged.Active()) {
        // The first screen's rows summed now (the columns are sized by the
        // rows summed); the rest of the listing, a step at a time.
        m_staged.SumUpTo(std::min(m_items.size(), qsizetype(kFirstScreenRows)),
                         [this](qsizetype item) { SumListed(item); });
        m_prepTimer->stop();
        m_stageTimer->start(0);
    }
    if (m_readHold) {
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
    if (m_readHold || m_staged.Active())
        MarkTotalsCounting();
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
        sg->SetCell(row, col, GridFooterCell(kTotalsCountingText));
}

void TeModulFaktury::ContinueRead()
{
    if (!m_readHold || !IsShown())
        return;
    // Not under a dialog the user answers (a command waits for it).
    if (QApplication::activeModalWidget()) {
        m_readTimer->start(kReadPauseMs);
        return;
    }
    tVqxList *invoices = InvoicesList();
    if (m_readEndPending) {
        GuardedCall([this] { EndOfRead(m_readEndBefore); });
        GuardedCall([] { RefillHelpPanel(); });
        return;
    }
    // Taken while the rows still show the documents read: the end of the
    // read may put the journal's later images in the place of some.
    const TScreenRows before = FollowedRows();
    bool ended = ReadShownWhileUnderWay(invoices) != m_readHold;
    if (!ended) {
        // A failure is told as a read's is; the list is then read as any
        // list is, by the listing made anew.
        bool failed = true;
        GuardedCall([&] {
            invoices->ContinueSlicedLoad(kReadSliceNs);
            failed = false;
        });
        ended = failed || ReadShownWhileUnderWay(invoices) != m_readHold;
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

void TeModulFaktury::ListMoreRead()
{
    if (m_readHold)
        RelistKeepingView(false, FollowedRows());
}

TeModulFaktury::TScreenRows TeModulFaktury::ScreenRows() const
{
    return {ObjectsOnGridScreen(*sg), GridSelectedObject(sg)};
}

TeModulFaktury::TScreenRows TeModulFaktury::FollowedRows() const
{
    // Not moved: the user met it as the listing put it, at the top with the
    // first row picked, and touched neither the grid nor its scroll bar.
    const TVqxGridModel &model = sg->Model();
    const bool moved = m_viewMoved || sg->rowAt(0) > model.FirstBodyRow() ||
                       (sg->currentIndex().isValid() && sg->currentIndex().row() != model.FirstBodyRow()) ||
                       sg->SortColumn() >= 0;
    if (moved)
        return ScreenRows();
    return {};
}

void TeModulFaktury::EndOfRead(TScreenRows before)
{
    m_readEndPending = false;
    m_readEndBefore = {};
    tVqxList *invoices = InvoicesList();
    TakeJournalImages(before);
    // What another copy stored before this one locked the file is read
    // now, as an opening does.
    if (invoices->Locked && !invoices->NotLoaded())
        invoices->Relock();
    RelistKeepingView(true, before);
}

void TeModulFaktury::EndReadNow()
{
    if (!m_readHold)
        return;
    const TScreenRows before = ScreenRows();
    tVqxList *invoices = InvoicesList();
    if (ReadShownWhileUnderWay(invoices) == m_readHold)
        invoices->Load();
    if (ReadShownWhileUnderWay(invoices) != m_readHold)
        EndOfRead(before);
    if (m_staged.Seeking())
        SeekStep(-1);
}

void TeModulFaktury::TakeJournalImages(TScreenRows &rows) const
{
    const tVqxList *invoices = InvoicesList();
    if (!invoices || invoices->NotLoaded() || m_readSoFar.empty())
        return;
    // Each object the read gave stands at its place in the file, which is
    // its index in the list read whole. The list holds what this read made
    // unless it was read again meanwhile: then none of them is there.
    const qsizetype places = std::min(qsizetype(m_readSoFar.size()), invoices->RawCount());
    bool ours = false;
    for (qsizetype i = 0; i < places && !ours; ++i) {
        const TVqxClass *cls = nullptr;
        quint8 first = 0;
        ours = !invoices->WaitingEntry(i, cls, first) && invoices->RawItem(i) == m_readSoFar[size_t(i)];
    }
    if (!ours)
        return;
    // The objects read are only compared: those the journal replaced are
    // the list's no more.
    std::unordered_map<const TVqxPersistent *, qsizetype> placeOf;
    for (tVqxObject *object : rows.Shown)
        placeOf.emplace(object, -1);
    if (rows.Picked)
        placeOf.emplace(rows.Picked, -1);
    size_t found = 0;
    for (qsizetype i = 0; i < places && found < placeOf.size(); ++i)
        if (const auto it = placeOf.find(m_readSoFar[size_t(i)]); it != placeOf.end()) {
            it->second = i;
            ++found;
        }
    const auto now = [&](tVqxObject *object) {
        const auto it = placeOf.find(object);
        if (it == placeOf.end() || it->second < 0)
            return object;
        TVqxPersistent *entry = invoices->RawItem(it->second);
        return entry && entry->AsObject() ? entry->AsObject() : object;
    };
    for (tVqxObject *&object : rows.Shown)
        object = now(object);
    rows.Picked = rows.Picked ? now(rows.Picked) : nullptr;
}

void TeModulFaktury::RelistKeepingView(bool readEnded, const TScreenRows &screen)
{
    tVqxObject *picked = screen.Picked;
    m_heldBack.clear();
    // The list read whole knows the picked document as its current one,
    // which the listing picks again.
    if (readEnded && picked && !InvoicesList()->NotLoaded())
        InvoicesList()->SetCurrent(picked);
    // A listing made in steps lists those rows in its first, the picked
    // one with them (once the read ended, as the list's current document).
    m_keepListed = screen.Shown;
    if (!readEnded && picked)
        m_keepListed.push_back(picked);
    // Its rows found first, the grid showing what it shows until they are.
    m_sought = {};
    m_relisting = {readEnded, screen.Shown, picked};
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
        m_seekStamp = InvoicesList() ? InvoicesList()->EntriesStamp() : 0;
        m_prepTimer->stop();
        MarkTotalsCounting();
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

bool TeModulFaktury::ShownListingAlive() { return m_staged.Seeking() || m_readEndPending || ListingAlive(); }

bool TeModulFaktury::MeasureColumnsForFit(qint64 budgetNs)
{
    // Steps limited by entries (a test's) measure them in one.
    if (TSteppedListing::StepLimited())
        budgetNs = -1;
    // Begun in the step after the one that listed the last rows.
    if (m_fitWidths.size() != size_t(sg->ColCount())) {
        m_fitWidths.assign(size_t(sg->ColCount()), -1);
        m_fitNext = 0;
        if (budgetNs >= 0)
            return false;
    }
    QElapsedTimer timer;
    timer.start();
    while (m_fitNext < sg->ColCount()) {
        const int col = m_fitNext++;
        if (!sg->IsHiddenColumn(col))
            m_fitWidths[size_t(col)] = sg->WidestCellOf(col);
        if (budgetNs >= 0 && timer.nsecsElapsed() >= budgetNs && m_fitNext < sg->ColCount())
            return false;
    }
    return true;
}

void TeModulFaktury::ShowRelisting()
{
    const TRelisting relisting = std::exchange(m_relisting, {});
    m_takeSought = true;
    RefreshList();
    m_takeSought = false;
    m_sought = {};
    KeepView(relisting.ReadEnded, relisting.Shown, relisting.Picked);
}

void TeModulFaktury::KeepView(bool readEnded, const std::vector<tVqxObject *> &shown, tVqxObject *picked)
{
    // A listing newest first (in steps: m_staged.List) lists the documents
    // read since above the rows on the screen, which it lists with a screen
    // under them: none waits.
    if (!readEnded && m_readHold && !shown.empty() && !m_staged.List()) {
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
    // The picked document stays picked, then the top row goes back on top.
    if (picked) {
        const int row = sg->RowOfObject(picked);
        if (sg->Model().IsBodyRow(row)) {
            sg->SelectRow(row);
            sg->Click();
        }
    }
    const int top = shown.empty() ? -1 : sg->RowOfObject(shown.front());
    if (sg->Model().IsBodyRow(top)) {
        // The scroll range of the new listing first.
        sg->doItemsLayout();
        static_cast<QAbstractItemView *>(sg)->scrollTo(sg->Model().index(top, 0), QAbstractItemView::PositionAtTop);
    }
}

void TeModulFaktury::cbNazwaNabywcyClick()
{
    if (!IsShown())
        return;
    AfterFill();
    FitGridColumns(sg, StretchColumn(), true, false);
}

QString TeModulFaktury::DateText(double date)
{
    auto it = m_dateTexts.constFind(date);
    if (it == m_dateTexts.constEnd())
        it = m_dateTexts.insert(date, FormatDateShort(date));
    return it.value();
}

TeModulFaktury::TSharedCell &TeModulFaktury::RightDateShared(double date)
{
    if (date == 0) {
        if (m_unsetDateCell.Text.isNull())
            m_unsetDateCell.Text = kCellRight;
        return m_unsetDateCell;
    }
    auto it = m_rightDateCells.find(date);
    if (it == m_rightDateCells.end())
        it = m_rightDateCells.insert(date, {kCellRight % DateText(date)});
    return it.value();
}

// The due date, red once past (today given: the listing reads the clock once).
static QString DueDateCell(const QString &text, TDateTime date, TDateTime today)
{
    if (date > 0 && DateOnly(date) < today)
        return u"<font color=\"#A61A32\">" % text % u"</font>";
    return text;
}

TeModulFaktury::TSharedCell &TeModulFaktury::DueDateShared(double due)
{
    auto it = m_dueDateCells.find(due);
    if (it == m_dueDateCells.end())
        it = m_dueDateCells.insert(due, {DueDateCell(DateText(due), due, m_today)});
    return it.value();
}

TeModulFaktury::TSharedCell &TeModulFaktury::IssueDatesShared(double issued, double sold)
{
    const QPair<double, double> key(issued, sold);
    auto it = m_issueDateCells.find(key);
    if (it == m_issueDateCells.end())
        it = m_issueDateCells.insert(key, {kCellRight % u"<b>" % DateText(issued) % u"</b><br>" % DateText(sold)});
    return it.value();
}

TeModulFaktury::TSharedCell &TeModulFaktury::MoneyShared(Money amount)
{
    auto it = m_moneyCells.find(amount.Units());
    if (it == m_moneyCells.end())
        it = m_moneyCells.insert(amount.Units(), {MoneyCell(amount)});
    return it.value();
}

TeModulFaktury::TSharedCell &TeModulFaktury::RemainingShared(Money amount)
{
    auto it = m_remainingCells.find(amount.Units());
    if (it == m_remainingCells.end())
        it = m_remainingCells.insert(amount.Units(), {kCellRight % u"<b>" % MoneyHtmlCell(amount)});
    return it.value();
}

static QString IdCell(const QString &id, const QString &email)
{
    return u"<b>" % EscapeMarkup(id) % u"</b><br>" % MailtoLink(email, false);
}

QString TeModulFaktury::IdCellOf(const QString &id, const QString &email)
{
    // Most contractors have neither: that cell is one text for all of them.
    if (!id.isEmpty() || !email.isEmpty())
        return IdCell(id, email);
    if (m_emptyIdCell.Text.isNull())
        m_emptyIdCell.Text = IdCell(QString(), QString());
    return m_emptyIdCell.Text;
}

void TeModulFaktury::ForgetSharedCells()
{
    m_dateTexts.clear();
    m_unsetDateCell = {};
    m_rightDateCells.clear();
    m_dueDateCells.clear();
    m_issueDateCells.clear();
    m_moneyCells.clear();
    m_remainingCells.clear();
    m_emptyIdCell = {};
    std::fill_n(&m_moneyLengths[0][0][0], sizeof m_moneyLengths / sizeof(int), 0);
    m_mailLinkLength = -1;
}

void TeModulFaktury::WriteLeadingCells(const TCustomFaktura &d, TRowWriter &row)
{
    // Each cell is put together in one allocation (QStringBuilder's %).
    row.SetCell(1, NumberKindCell(d));
    row.SetCell(2, d.Paid() ? QStringLiteral("OK") : QString());
    const TDane &k = d.DaneKontrahenta;
    row.SetCell(3, IdCellOf(k.ID, k.Email));
    QString party = u"<b>" % EscapeMarkup(DaneDisplayName(k)) % u"</b><br>" % EscapeMarkup(DaneAddressLine(k));
    if (!k.NIP.isEmpty()) {
        const QString nip = EscapeMarkup(k.NIP);
        party += u"<br>NIP: <a href=\"N:" % nip % u"\">" % nip % u"</a>";
    }
    row.SetCell(4, party);
    row.SetCell(5, IssueDatesCell(d.IssueDate(), d.SaleDate()));
}

void TeModulFaktury::WriteAmountCells(const TCustomFaktura &d, const TRowTotals &t, bool lines, TRowWriter &row)
{
    if (d.LacksExchangeRate()) {
        // No rate: the amounts are the currency's, and so they are named.
        const int currency = d.CurrencyIndex();
        row.SetCell(6, kCellRight % MoneyToTextIn(currency, t.Net));
        row.SetCell(7, kCellRight % MoneyToTextIn(currency, t.Vat));
        row.SetCell(8, kCellRight % MoneyToTextIn(currency, t.Gross));
    } else {
        row.SetCell(6, MoneyCellOf(t.Net));
        row.SetCell(7, MoneyCellOf(t.Vat));
        row.SetCell(8, MoneyCellOf(t.Gross));
    }
    row.SetCell(9, t.Remaining == Money() ? QString() : RemainingCellOf(t.Remaining));
    row.SetCell(10, t.Remaining > Money() ? DueDateCellOf(d.DueDate()) : QString());
    row.SetCell(11, RightDateCell(d.OrderDate()));
    row.SetCell(12, RightDateCell(d.DispatchDate()));
    // The lines column is shown only when asked for: not made otherwise.
    row.SetCell(13, lines ? d.GetLinesHtml() : QString());
}

void TeModulFaktury::AddToSums(const TCustomFaktura &d, const TRowTotals &t, TGridSums &sums)
{
    // The footer sums złoty: a currency document without a rate has none.
    if (d.LacksExchangeRate())
        return;
    sums[6] += t.Net;
    sums[8] += t.Gross;
    sums[9] += t.Remaining;
}

void TeModulFaktury::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    TCustomFaktura *d = AsFaktura(object);
    if (!d)
        return;
    WriteLeadingCells(*d, row);
    TRowTotals t;
    d->GetTotals(t.Net, t.Vat, t.Gross);
    // Without a rate the złoty paid cannot be set against the currency's gross.
    t.Remaining = d->LacksExchangeRate() ? Money() : RoundMoney(t.Gross) - d->GetPaidAmount();
    t.Failed = false;
    WriteAmountCells(*d, t, cbListaTowarow->isChecked(), row);
    AddToSums(*d, t, sums);
}

bool TeModulFaktury::LazyRows(TGridLazyRows &rows)
{
    // A new listing: its totals and shared texts are made anew.
    ForgetSharedCells();
    ++m_listings;
    m_rowTotals.assign(size_t(m_items.size()), TRowTotals());
    // What was kept stays by its place: a listing made again of the same
    // documents finds each where it was.
    m_keptCells.resize(size_t(m_items.size()));
    m_linesShown = cbListaTowarow->isChecked();
    // A listing made in steps sums its rows in its steps (StageListing).
    if (!m_staged.Active())
        rows.Sum = [this](tVqxObject *object, int item, TGridSums &sums) { SumRow(object, item, sums); };
    RowSources(rows);
    rows.Source.Alive = [this] { return ShownListingAlive(); };
    return true;
}

void TeModulFaktury::RowSources(TGridLazyRows &rows)
{
    rows.Source.Write = [this](tVqxObject *object, int item, TRowWriter &row) { WriteRow(object, item, row); };
    rows.Source.SortText = [this](tVqxObject *object, int item, int col, QString &text) {
        return SortText(object, item, col, text);
    };
    rows.Source.LineLength = [this](tVqxObject *object, int item, int col) { return LineLength(object, item, col); };
    rows.Source.LineLengths = [this](int col, std::vector<int> &lengthByItem) {
        return ColumnLineLengths(col, lengthByItem);
    };
    rows.Source.SortRanks = [this](int col, std::vector<int> &rankByItem, int &ranks) {
        return SortRanks(col, rankByItem, ranks);
    };
}

const TeModulFaktury::TRowTotals *TeModulFaktury::TotalsOf(int item) const
{
    return item >= 0 && size_t(item) < m_rowTotals.size() ? &m_rowTotals[size_t(item)] : nullptr;
}

void TeModulFaktury::SumRow(tVqxObject *object, int item, TGridSums &sums)
{
    TCustomFaktura *d = AsFaktura(object);
    if (!d || item < 0 || size_t(item) >= m_rowTotals.size())
        return;
    // The documents are summed in the listing's order: the next ones are
    // fetched meanwhile, each a stage nearer (a listing of 100,000 waits on
    // memory more than it computes).
    const auto ahead = [this, item](int distance) -> const TCustomFaktura * {
        const qsizetype at = qsizetype(item) + distance;
        return at < m_items.size() ? AsFaktura(m_items.at(at).Object) : nullptr;
    };
    // Three documents between stages: measured faster at 100,000 than two
    // or four.
    if (item + 15 < m_items.size())
        __builtin_prefetch(m_items.at(item + 15).Object); // its class is read at the first stage
    for (const auto &[distance, stage] : {std::pair{12, 0}, std::pair{9, 1}, std::pair{6, 2}, std::pair{3, 3}})
        if (const TCustomFaktura *next = ahead(distance))
            next->PrefetchTotals(stage);
    // A document that raises stays out of the sums, as its row's amounts.
    AddToSums(*d, WorkOutTotals(*d, item), sums);
    // What column sizing counts of the document, while it is at hand: read
    // later, after the whole listing, each document is fetched again.
    try {
        CellsOf(object, item);
    } catch (...) {
        // Counted again when sizing asks (and raises there as it does here).
    }
}

const TeModulFaktury::TRowTotals &TeModulFaktury::WorkOutTotals(const TCustomFaktura &d, int item)
{
    TRowTotals &kept = m_rowTotals[size_t(item)];
    TRowTotals t;
    Money paid;
    d.ListedTotals(t.Net, t.Vat, t.Gross, paid);
    t.Remaining = d.LacksExchangeRate() ? Money() : RoundMoney(t.Gross) - paid;
    t.Failed = false;
    kept = t;
    return kept;
}

void TeModulFaktury::WriteRow(tVqxObject *object, int item, TRowWriter &row)
{
    TCustomFaktura *d = AsFaktura(object);
    if (!d)
        return;
    WriteLeadingCells(*d, row);
    const TRowTotals *t = TotalsOf(item);
    // A row of a listing made in steps shown before a step summed it.
    if (t && t->Failed && m_staged.Active() && item >= m_staged.Summed()) {
        try {
            t = &WorkOutTotals(*d, item);
        } catch (...) {
        }
    }
    // A document whose totals could not be worked out keeps the cells it
    // got before them, as when every row was written at once.
    if (!t || t->Failed)
        return;
    WriteAmountCells(*d, *t, m_linesShown, row);
}

bool TeModulFaktury::SortText(tVqxObject *object, int item, int col, QString &text)
{
    TCustomFaktura *d = AsFaktura(object);
    if (!d)
        return false;
    // The first line of the cell is what sorting reads.
    switch (col) {
    case 1:
        text = EscapeMarkupOrShare(d->Number());
        return true;
    case 2:
        text = d->Paid() ? QStringLiteral("OK") : QString();
        return true;
    case 4:
        text = BuyerSortText(d->DaneKontrahenta);
        return true;
    case 5:
        text = IssueDatesCell(d->IssueDate(), d->SaleDate());
        return true;
    case 11:
        text = RightDateCell(d->OrderDate());
        return true;
    case 12:
        text = RightDateCell(d->DispatchDate());
        return true;
    default:
        break;
    }
    const TRowTotals *t = TotalsOf(item);
    if (!t || t->Failed)
        return false;
    // An amount's cell is its text in markup: the text alone is sorted, made
    // for this sort and not kept (nearly every amount is another).
    switch (col) {
    case 6:
        text = MoneyToText(t->Net);
        return true;
    case 7:
        text = MoneyToText(t->Vat);
        return true;
    case 8:
        text = MoneyToText(t->Gross);
        return true;
    case 9:
        text = t->Remaining == Money() ? QString() : MoneyToText(t->Remaining);
        return true;
    case 10:
        text = t->Remaining > Money() ? DueDateCellOf(d->DueDate()) : QString();
        return true;
    default:
        return false;
    }
}

namespace {

// The sort keys of a column's cells (the number, the issue dates, the gross
// amount: cells worked out of the document's stored values alone), kept by
// the listing's item for the process: a click after the listing was made
// again, or in a module opened again, ranks the kept keys and reads only the
// documents' stamps. Each key stays while its document has not changed
// since the keys were last found good: they are checked (or made) in rounds
// over the whole listing from its first item, at once or in slices, and a
// whole round makes them good as of the oldest DataChangeStamp of its
// passes (Stamp: one stamp for the column, not one a document).
//
// Kept small, as they are kept for 100,000 documents in five columns: an
// amount's key as its amount in grosz alone (MoneyGridSortKey: every such
// key is an amount, and amounts rank by that value), the dates' key as the
// place of its pair of dates among the distinct pairs' keys, a number's key
// as its five fields when it is a plain document number (DocPlain, no date:
// such keys rank by those fields, empty ones first), else whole.
struct TKeptSortKeys {
    std::vector<const tVqxObject *> Documents;
    quint64 Stamp = 0;
    quint64 RoundStamp = 0; // of the round under way (RoundOpen)
    bool RoundOpen = false;
    std::vector<std::array<int, 5>> Fields; // a plain number's
    std::vector<char> Whole;                // the number's key is in Keys (else: empty, or Fields)
    std::vector<char> Empty;
    std::unordered_map<size_t, TGridSortKey> Keys;
    std::vector<qint64> Units; // an amount's
    std::vector<int> DatesAt;       // the dates': their place in Dates
    std::vector<TGridSortKey> Dates;
    QHash<QPair<double, double>, int> DatesPlace;
};

// Ranks by value (order: each value with its item, in any order; rank: by
// item): equal values share one; the items left out of order (empty keys)
// hold 0, and the ranks of the others start at 1 when there are any.
template <class Value>
void RankByValues(std::vector<std::pair<Value, int>> &order, size_t count, std::vector<int> &rank)
{
    std::sort(order.begin(), order.end());
    rank.assign(count, 0);
    int next = order.size() < count ? 0 : -1;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i == 0 || order[i - 1].first != order[i].first)
            ++next;
        rank[size_t(order[i].second)] = next;
    }
}

// The ranks of the first count values (0, 1, ...), equal values sharing one:
// the ranks RankGridSortKeys gives their amounts' keys.
void RankValues(const std::vector<qint64> &values, size_t count, std::vector<int> &rank)
{
    std::vector<std::pair<qint64, int>> order(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = {values[i], int(i)};
    RankByValues(order, count, rank);
}

// The ranks RankGridSortKeys gives the keys of the first count numbers:
// plain numbers alone (and empty ones) rank by their fields; with any other
// among them, every key is made whole again from its number and ranked.
void RankNumbers(const TKeptSortKeys &kept, size_t count, std::vector<int> &rank,
                 const std::function<QString(size_t item)> &number)
{
    const auto whole = kept.Whole.begin();
    if (std::find(whole, whole + qsizetype(count), 1) == whole + qsizetype(count)) {
        std::vector<std::pair<std::array<int, 5>, int>> order;
        order.reserve(count);
        for (size_t i = 0; i < count; ++i)
            if (!kept.Empty[i])
                order.emplace_back(kept.Fields[i], int(i));
        RankByValues(order, count, rank);
        return;
    }
    std::vector<TGridSortKey> keys(count);
    for (size_t i = 0; i < count; ++i)
        keys[i] = kept.Whole[i] ? kept.Keys.at(i) : MakeGridSortKey(number(i));
    rank = RankGridSortKeys(keys);
}

TKeptSortKeys *KeptSortKeysOf(int col)
{
    static TKeptSortKeys number, dates, net, vat, gross;
    switch (col) {
    case 1:
        return &number;
    case 5:
        return &dates;
    case 6:
        return &net;
    case 7:
        return &vat;
    case 8:
        return &gross;
    default:
        return nullptr;
    }
}

} // namespace

qsizetype TeModulFaktury::KeepSortKeys(int col, size_t from, qint64 budgetNs)
{
    TKeptSortKeys *kept = KeptSortKeysOf(col);
    if (!kept)
        return -1;
    QElapsedTimer timer;
    timer.start();
    const size_t count = size_t(m_items.size());
    kept->Documents.resize(count, nullptr);
    if (col == 5)
        kept->DatesAt.resize(count, -1);
    else if (col >= 6 && col <= 8)
        kept->Units.resize(count, 0);
    else {
        kept->Fields.resize(count);
        kept->Whole.resize(count, 0);
        kept->Empty.resize(count, 0);
    }
    const quint64 stamp = DataChangeStamp();
    if (from == 0) {
        kept->RoundOpen = true;
        kept->RoundStamp = stamp;
    } else {
        kept->RoundStamp = std::min(kept->RoundStamp, stamp);
    }
    // A document that cannot give its key ends the round unfinished.
    const auto fail = [kept] {
        kept->RoundOpen = false;
        return qsizetype(-1);
    };
    QString text;
    constexpr size_t kBetweenLooks = 512; // keys made between looks at the clock
    for (size_t i = from; i < count; ++i) {
        if (budgetNs >= 0 && (i - from) % kBetweenLooks == kBetweenLooks - 1 && timer.nsecsElapsed() >= budgetNs)
            return qsizetype(i);
        tVqxObject *object = m_items.at(qsizetype(i)).Object;
        const TCustomFaktura *d = AsFaktura(object);
        if (!d)
            return fail();
        if (kept->Documents[i] == object && UnchangedSince(*d, kept->Stamp))
            continue;
        kept->Documents[i] = nullptr; // until its key is made
        if (col == 5) {
            // The dates' cells are shared by the rows of one pair of dates:
            // the key of each is made once.
            const QPair<double, double> dates(d->IssueDate(), d->SaleDate());
            auto at = kept->DatesPlace.find(dates);
            if (at == kept->DatesPlace.end()) {
                at = kept->DatesPlace.insert(dates, int(kept->Dates.size()));
                kept->Dates.push_back(MakeGridSortKey(IssueDatesCell(dates.first, dates.second)));
            }
            kept->DatesAt[i] = *at;
        } else if (col >= 6 && col <= 8) {
            const TRowTotals *t = TotalsOf(int(i));
            if (!t || t->Failed)
                return fail();
            kept->Units[i] = RoundMoney(col == 6 ? t->Net : col == 7 ? t->Vat : t->Gross).Units();
        } else {
            if (!SortText(object, int(i), col, text))
                return fail();
            TGridSortKey key = MakeGridSortKey(text);
            const bool empty = !key.Failed && key.Text.isEmpty();
            const bool plain = !key.Failed && !empty && key.HasSlash && key.DocPlain && !key.IsDate;
            kept->Empty[i] = empty;
            kept->Whole[i] = !empty && !plain;
            if (plain)
                kept->Fields[i] = key.DocFields;
            if (kept->Whole[i])
                kept->Keys[i] = std::move(key);
            else
                kept->Keys.erase(i);
        }
        kept->Documents[i] = object;
    }
    if (kept->RoundOpen)
        kept->Stamp = kept->RoundStamp;
    kept->RoundOpen = false;
    return qsizetype(count);
}

bool TeModulFaktury::SortRanks(int col, std::vector<int> &rankByItem, int &ranks)
{
    if (TKeptSortKeys *kept = KeptSortKeysOf(col)) {
        if (KeepSortKeys(col, 0, -1) < 0)
            return false;
        const size_t count = size_t(m_items.size());
        if (col == 5) {
            const std::vector<int> rankOfDates = RankGridSortKeys(kept->Dates);
            rankByItem.resize(count);
            for (size_t i = 0; i < count; ++i)
                rankByItem[i] = rankOfDates[size_t(kept->DatesAt[i])];
        } else if (col >= 6 && col <= 8) {
            RankValues(kept->Units, count, rankByItem);
        } else {
            QString text;
            RankNumbers(*kept, count, rankByItem, [&](size_t item) {
                text.clear();
                SortText(m_items.at(qsizetype(item)).Object, int(item), col, text);
                return text;
            });
        }
        rankByItem.resize(count);
        ranks = rankByItem.empty() ? 0 : *std::max_element(rankByItem.begin(), rankByItem.end()) + 1;
        return true;
    }
    if (col != 4)
        return false;
    // What was being prepared is not waited for: the sort places them now.
    m_buyerPrep.reset();
    const size_t count = size_t(m_items.size());
    std::vector<const TSharedDane *> parties(count);
    for (size_t i = 0; i < count; ++i) {
        if (i + 16 < count)
            __builtin_prefetch(m_items.at(qsizetype(i) + 16).Object); // its class is read here
        const TCustomFaktura *d = AsFaktura(m_items.at(qsizetype(i)).Object);
        if (!d)
            return false;
        parties[i] = &d->DaneKontrahenta;
    }
    return TBuyerNameOrder::Instance().Rank(parties, rankByItem, ranks);
}

void TeModulFaktury::PrepareSorts()
{
    if (!IsShown() || !ListingAlive()) {
        m_buyerPrep.reset();
        return;
    }
    // A slice short enough that typing and clicks are not held up.
    constexpr qint64 kSliceNs = 15'000'000;
    if (m_prepColumn == 4) {
        // The names collated on their own thread serve: not collated twice.
        if (!TBuyerNameOrder::Instance().TakeAhead(false)) {
            constexpr int kLookAgainMs = 50;
            m_prepTimer->start(kLookAgainMs);
            return;
        }
        if (!m_buyerPrep) {
            const TBuyerNameOrder &order = TBuyerNameOrder::Instance();
            std::vector<TSharedDane> parties;
            parties.reserve(size_t(m_items.size()));
            bool unranked = false;
            for (const auto &item : m_items) {
                const TCustomFaktura *d = AsFaktura(item.Object);
                if (!d)
                    return;
                parties.push_back(d->DaneKontrahenta);
                unranked = unranked || order.RankOf(d->DaneKontrahenta) < 0;
            }
            if (unranked)
                m_buyerPrep = std::make_unique<TBuyerNamePrep>(std::move(parties));
        }
        if (m_buyerPrep && !m_buyerPrep->Step(kSliceNs)) {
            m_prepTimer->start(0);
            return;
        }
        m_buyerPrep.reset();
        m_prepColumn = 1;
        m_prepNext = 0;
    } else {
        const qsizetype next = KeepSortKeys(m_prepColumn, m_prepNext, kSliceNs);
        if (next < 0)
            return; // a sort by this column tells the user
        m_prepNext = size_t(next);
        if (m_prepNext < size_t(m_items.size())) {
            m_prepTimer->start(0);
            return;
        }
        // The number, then the gross amount, the dates, the net amount, the VAT.
        static constexpr int kAfter[] = {0, 8, 0, 0, 0, 6, 7, 0, 5};
        m_prepColumn = kAfter[m_prepColumn];
        m_prepNext = 0;
    }
    if (m_prepColumn != 0)
        m_prepTimer->start(0);
}

namespace {

// The length of a cell, -2 for an empty one (TGridRowSource).
int CellLineLength(const QString &cell) { return cell.isEmpty() ? -2 : GridLongestLineLength(cell); }

// GridPlainLongestLineLength of texts written one after another, counted
// without joining them.
class TPlainLines {
public:
    TPlainLines &operator<<(QStringView text)
    {
        for (const QChar ch : text) {
            if (ch == u'\n' || ch == u'\r') {
                m_longest = std::max(m_longest, m_line);
                m_line = 0;
            } else {
                ++m_line;
            }
        }
        return *this;
    }
    int Longest() const { return std::max(m_longest, m_line); }

private:
    int m_longest = 0;
    int m_line = 0;
};

// The fields of a party that its name and address lines show.
struct TNameAndAddress {
    const QString &Firma, &Nazwisko, &Imie, &Kod, &Miasto, &Adres;
};

// The longest lines of DaneDisplayName and DaneAddressLine (data/PartyTexts.h),
// counted from the fields a document's shared party keeps.
int DisplayNameLength(const TNameAndAddress &k)
{
    TPlainLines lines;
    if (!k.Firma.isEmpty())
        lines << k.Firma;
    else
        lines << k.Nazwisko << u" " << k.Imie;
    return lines.Longest();
}

int AddressLineLength(const TNameAndAddress &k)
{
    // The postcode and town joined by a space, then the street after ", ";
    // an empty part leaves out its separator.
    TPlainLines lines;
    const bool place = !k.Kod.isEmpty() || !k.Miasto.isEmpty();
    lines << k.Kod;
    if (!k.Kod.isEmpty() && !k.Miasto.isEmpty())
        lines << u" ";
    lines << k.Miasto;
    if (place && !k.Adres.isEmpty())
        lines << u", ";
    lines << k.Adres;
    return lines.Longest();
}

} // namespace

int TeModulFaktury::SharedLineLength(TSharedCell &cell)
{
    if (cell.Length == -3) // counted once per listing
        cell.Length = CellLineLength(cell.Text);
    return cell.Length;
}

int TeModulFaktury::MoneyLineLength(Money amount, bool remaining)
{
    // A listed amount is nearly always in whole grosze already (its own
    // rounding), and its digits are counted by comparisons, not divisions:
    // sizing asks this of five columns of every document.
    const qint64 units = amount.Units() % kStepGrosz == 0 ? amount.Units() : RoundMoney(amount).Units();
    const bool negative = units < 0;
    const quint64 zloty = (negative ? 0 - quint64(units) : quint64(units)) / quint64(Money::FromInteger(1).Units());
    int digits = 1;
    for (quint64 bound = 10; digits < 19 && zloty >= bound; bound *= 10)
        ++digits;
    int &length = m_moneyLengths[remaining][negative][digits - 1];
    if (length == 0)
        length = CellLineLength(remaining ? kCellRight % u"<b>" % MoneyHtmlCell(amount) : MoneyCell(amount));
    return length;
}

int TeModulFaktury::IdLineLength(const TCustomFaktura &d)
{
    // The party's fields as the document keeps them, only those the cell
    // shows: no record is made.
    const TSharedDane &buyer = d.DaneKontrahenta;
    const QString &idText = buyer.Text(&TDane::ID), &email = buyer.Text(&TDane::Email);
    if (idText.isEmpty() && email.isEmpty()) {
        IdCellOf(idText, email);
        return SharedLineLength(m_emptyIdCell);
    }
    // The ID in bold over the mail link: the link's line is the same for
    // every valid address (the address is in its tag), so it is counted
    // once per listing and the cell is not made.
    int link = 0;
    if (IsValidEmail(email)) {
        if (m_mailLinkLength < 0)
            m_mailLinkLength = GridLongestLineLength(MailtoLink(email, false));
        link = m_mailLinkLength;
    }
    return std::max(GridPlainLongestLineLength(idText), link);
}

int TeModulFaktury::PartyLineLength(const TCustomFaktura &d)
{
    const TSharedDane &buyer = d.DaneKontrahenta;
    const QString &nip = buyer.Text(&TDane::NIP);
    if (nip.contains(u'>'))
        return -1; // it would end the link's tag early: that cell is read
    const TNameAndAddress k{buyer.Text(&TDane::Firma), buyer.Text(&TDane::Nazwisko), buyer.Text(&TDane::Imie),
                            buyer.Text(&TDane::Kod),   buyer.Text(&TDane::Miasto),   buyer.Text(&TDane::Adres)};
    int party = std::max(DisplayNameLength(k), AddressLineLength(k));
    if (!nip.isEmpty())
        party = std::max(party, int(QStringView(u"NIP: ").size()) + GridPlainLongestLineLength(nip));
    return party;
}

TeModulFaktury::TKeptCells *TeModulFaktury::CellsOf(tVqxObject *object, int item)
{
    return CellsOf(object, item, DataChangeStamp(), Opcje().FakturyMP);
}

TeModulFaktury::TKeptCells *TeModulFaktury::CellsOf(tVqxObject *object, int item, quint64 stamp, bool mp)
{
    TKeptCells &cells =
        item >= 0 && size_t(item) < m_keptCells.size() ? m_keptCells[size_t(item)] : m_lastCells;
    const bool same = cells.Document == object && cells.Mp == mp;
    if (same && cells.Stamp != 0 && cells.Stamp == stamp)
        return &cells; // nothing changed at all: the document is not read
    const TCustomFaktura *d = AsFaktura(object);
    if (!d)
        return nullptr;
    // Something changed since: kept still if it was not this document (nor
    // anything below it) and its buyer is the one counted.
    if (same && UnchangedSince(*d, cells.Stamp) && (!cells.PartyKept || cells.Buyer.Is(d->DaneKontrahenta))) {
        cells.Stamp = stamp;
        return &cells;
    }
    TKeptCells fresh;
    fresh.Document = object;
    fresh.Stamp = stamp;
    fresh.Mp = mp;
    fresh.Number = std::max(GridPlainLongestLineLength(d->Number()), GridPlainLongestLineLength(d->GetKindName()));
    fresh.Paid = d->Paid();
    fresh.PartyKept = !d->DaneKontrahenta.IsEdited();
    if (fresh.PartyKept && same && cells.PartyKept && cells.Buyer.Is(d->DaneKontrahenta)) {
        // The document changed but its buyer is the body they were counted
        // from (held here, so never changed in place): they still hold.
        fresh.Buyer = cells.Buyer;
        fresh.Id = cells.Id;
        fresh.Party = cells.Party;
    } else if (fresh.PartyKept) {
        fresh.Buyer.Hold(d->DaneKontrahenta);
        fresh.Party = PartyLineLength(*d); // the ID's when its column asks
    }
    fresh.Issued = d->IssueDate();
    fresh.Sold = d->SaleDate();
    fresh.Due = d->DueDate();
    cells = fresh;
    return &cells;
}

int TeModulFaktury::LineLength(tVqxObject *object, int item, int col)
{
    return LineLength(object, item, col, DataChangeStamp(), Opcje().FakturyMP);
}

int TeModulFaktury::LineLength(tVqxObject *object, int item, int col, quint64 stamp, bool mp)
{
    if (col == 13)
        return LinesColumnLength(object);
    return LineLengthOf(object, item, col, CellsOf(object, item, stamp, mp));
}

int TeModulFaktury::LinesColumnLength(tVqxObject *object) const
{
    // The lines are measured as they are written (-1), and only when shown.
    return AsFaktura(object) ? (m_linesShown ? -1 : -2) : -1;
}

bool TeModulFaktury::ColumnLineLengths(int col, std::vector<int> &lengthByItem)
{
    const size_t count = size_t(m_items.size());
    // A stamp read before the column can only be older than one read
    // later: cells kept under it are checked again, never trusted longer.
    const quint64 stamp = DataChangeStamp();
    const bool mp = Opcje().FakturyMP;
    TColumnLengths &kept = m_columnLengths;
    const auto counted = [&](int c) {
        return c >= 0 && c < 14 && kept.Counted[c] && kept.Stamp == stamp && kept.Listing == m_listings &&
               kept.Mp == mp && kept.ByItem[c].size() == count;
    };
    // While the listing is made in steps, the rows summed (their cells kept
    // as they were summed) size the columns; the last step sizes them anew,
    // from what its steps counted when nothing changed since.
    // Its columns measured for the last fit (MeasureColumnsForFit): every
    // row is listed and summed.
    const bool whole = !m_staged.Active() || (m_staged.Next() == 0 && size_t(m_staged.Summed()) == count);
    const size_t sized = whole ? count : std::min(count, size_t(m_staged.Summed()));
    // While the file is read the data changes as documents are made, not
    // the documents listed (a command on one waits for the read's end): the
    // lengths counted by the steps hold.
    if (TColumnLengths &steps = m_stepLengths; whole && col > 0 && col < 14 && steps.Counted[col] &&
        steps.Listing == m_listings && (steps.Stamp == stamp || m_readHold) && steps.Mp == mp &&
        steps.ByItem[col].size() == count) {
        lengthByItem.swap(steps.ByItem[col]);
        steps.ByItem[col].assign(lengthByItem.begin(), lengthByItem.end()); // asked again by the next fit
        return true;
    }
    if (!counted(col) && col > 0 && col < 14) {
        // This column and the shown ones after it, in one pass.
        for (int c = 0; c < 14; ++c) {
            kept.Counted[c] = false;
            kept.ByItem[c].clear();
        }
        std::vector<int> cols;
        for (int c = col; c < 14; ++c)
            if (c == col || !sg->IsHiddenColumn(c))
                cols.push_back(c);
        try {
            for (const int c : cols)
                kept.ByItem[c].assign(count, -2);
            for (size_t i = 0; i < sized; ++i) {
                tVqxObject *object = m_items.at(qsizetype(i)).Object;
                TKeptCells *cells = CellsOf(object, int(i), stamp, mp);
                for (const int c : cols)
                    kept.ByItem[c][i] = c == 13 ? LinesColumnLength(object) : LineLengthOf(object, int(i), c, cells);
            }
            for (const int c : cols)
                kept.Counted[c] = true;
            kept.Stamp = stamp;
            kept.Listing = m_listings;
            kept.Mp = mp;
        } catch (...) {
            // Counted column by column: the column asked raises as it would.
            for (const int c : cols)
                kept.ByItem[c].clear();
        }
    }
    if (counted(col)) {
        lengthByItem.swap(kept.ByItem[col]);
        kept.ByItem[col].clear();
        kept.Counted[col] = false;
        return true;
    }
    lengthByItem.assign(count, -2);
    for (size_t i = 0; i < sized; ++i)
        lengthByItem[i] = LineLength(m_items.at(qsizetype(i)).Object, int(i), col, stamp, mp);
    return true;
}

int TeModulFaktury::LineLengthOf(tVqxObject *object, int item, int col, TKeptCells *cells)
{
    if (!cells)
        return -1;
    switch (col) {
    case 1:
        return cells->Number;
    case 2:
        return cells->Paid ? 2 : -2;
    case 3:
    case 4: {
        if (cells->PartyKept && col == 4)
            return cells->Party; // the document is not read
        if (cells->PartyKept && cells->Id != TKeptCells::kNotCounted)
            return cells->Id;
        const TCustomFaktura *d = AsFaktura(object);
        if (!d)
            return -1;
        if (!cells->PartyKept)
            return col == 3 ? IdLineLength(*d) : PartyLineLength(*d);
        cells->Id = IdLineLength(*d);
        return cells->Id;
    }
    case 5:
        return SharedLineLength(IssueDatesShared(cells->Issued, cells->Sold));
    case 11:
    case 12: {
        // Columns mostly hidden: their dates are read from the document
        // when shown, not kept for every row.
        const TCustomFaktura *d = AsFaktura(object);
        if (!d)
            return -1;
        return SharedLineLength(RightDateShared(col == 11 ? d->OrderDate() : d->DispatchDate()));
    }
    default:
        break;
    }
    const TRowTotals *t = TotalsOf(item);
    if (!t || t->Failed)
        return -1;
    // Amounts named in a currency without a rate are measured as written.
    if (col >= 6 && col <= 8 && AsFaktura(object) && AsFaktura(object)->LacksExchangeRate())
        return -1;
    switch (col) {
    case 6:
        return MoneyLineLength(t->Net, false);
    case 7:
        return MoneyLineLength(t->Vat, false);
    case 8:
        return MoneyLineLength(t->Gross, false);
    case 9:
        return t->Remaining == Money() ? -2 : MoneyLineLength(t->Remaining, true);
    case 10:
        return t->Remaining > Money() ? SharedLineLength(DueDateShared(cells->Due)) : -2;
    default:
        return -1;
    }
}

TCustomFaktura *TeModulFaktury::SelectedFaktura(const QString &waiting)
{
    // Nothing picked: told at once, not after the read.
    if (m_readHold && !GridSelectedObject(sg))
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
    if (d && !m_readHold)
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
