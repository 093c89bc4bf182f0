#include "shell/RaporcikDokumenty.h"

#include "net/BackupArchives.h"

#include "core/Dates.h"
#include "core/DateTimeFormat.h"
#include "core/Format.h"
#include "core/Options.h"
#include "core/GridTextCompare.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "data/CommonObject.h"
#include "data/DataLists.h"
#include "data/ListReread.h"
#include "data/VqxList.h"
#include "app/CommandRegistry.h"
#include "app/GridService.h"
#include "app/HeldListObjects.h"
#include "app/NewDocRegistry.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/FormPlacement.h"
#include "ui/HtmlComboBox.h"
#include "ui/MenuItem.h"
#include "ui/ModalRunEnd.h"
#include "ui/ReleaseLater.h"
#include "ui/SlotGuard.h"
#include "ui/StepWork.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QMenu>
#include <QSet>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// The kinds whose lists the digest reads: invoices, cash desk, transfers, orders.
constexpr int KindFaktury = 7;
constexpr int KindKasa = 5;
constexpr int KindPrzelewy = 1;
constexpr int KindZamowienia = 17;

// Where the lists the digest reads stand: a list that gave up an entry, or
// was read again, has another stamp, and the objects the digest holds from it
// may be gone.
using TListStamps = std::array<quint64, 4>;

TListStamps digestListStamps()
{
    TListStamps stamps{};
    const int kinds[] = {KindFaktury, KindKasa, KindPrzelewy, KindZamowienia};
    for (size_t i = 0; i < stamps.size(); ++i)
        if (const tVqxList *list = ListOfKind(kinds[i]))
            stamps[i] = list->EntriesStamp();
    return stamps;
}

bool busyForOthers(int kind)
{
    tVqxList *list = FindListByKind(kind);
    return list && !list->Locked && list->IsFileBusy();
}

QString rightAligned(const QString &text) { return QStringLiteral("<p align=\"alRight\"></>") + text; }

QString partyCell(const TDigestEntry &e)
{
    const QString nip = e.PartyNip.isEmpty()
                            ? QString()
                            : Format(QStringLiteral("<A HREF=\"N:%s\">NIP: %s</A>"),
                                     {EscapeMarkup(e.PartyNip), EscapeMarkup(e.PartyNip)});
    const QString mail = e.PartyEmail.isEmpty() ? QString()
                                                : QStringLiteral("<A HREF=\"mailto:") + EscapeMarkup(e.PartyEmail) +
                                                      QStringLiteral("\">") + EscapeMarkup(e.PartyEmail) +
                                                      QStringLiteral("</A>");
    QStringList lines;
    for (const QString &line : {nip, EscapeMarkup(e.PartyName), EscapeMarkup(e.PartyAddress), mail})
        if (!line.isEmpty())
            lines << line;
    return lines.join(QStringLiteral("<br>")) + QStringLiteral("</>");
}

TVqxMenuItem *popupItem(QMenu *menu, const char *name, const QString &caption, std::function<void()> command)
{
    TVqxMenuItem *item = AddMenuItem(menu, caption, QString(), {}, std::move(command));
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

// The kinds of lists the digest of cbCo's choice is made of.
QList<int> DigestKinds(int choice)
{
    switch (choice) {
    case 1: return {KindPrzelewy};
    case 2: return {KindKasa};
    case 3:
    case 4: return {KindFaktury};
    case 5:
    case 6: return {KindZamowienia};
    default: return {KindFaktury, KindKasa, KindPrzelewy};
    }
}

} // namespace

// What describing and sorting a period has done so far.
struct TeRaporcik_Dokumenty::TFillWork {
    bool DueDates = false;
    double Today = 0;
    // The invoices of the period are being collected a part at a time (the
    // part source): the next position of the list, the period and the
    // payment filter, and whether the cash entries and transfers follow.
    bool Collecting = false;
    qsizetype NextInvoice = 0;
    double Start = 0, End = 0;
    quint8 PaymentFilter = 0;
    bool CashAndTransfers = false;
    std::unique_ptr<tVqxList> Found;
    // The first part covers this many entries of the list, however long it
    // takes (a short list is collected at once), each further part this many.
    static constexpr qsizetype kFirstPart = 2048;
    static constexpr qsizetype kPart = 1024;
    // Where the lists stood when the last turn of the work ended: another
    // stamp in the next turn means an object held here may be gone.
    TListStamps Stamps{};
    // The objects of the period, in the sources' order, and the next to describe.
    std::vector<tVqxObject *> Objects;
    size_t NextObject = 0;
    // The payments of listed documents have been left out of the footer,
    // and the footer's sum made (Total).
    bool PaymentsMatched = false;
    Money Total;
    // Their rows, and the sort keys of the documents' numbers (made once: many
    // documents of one day would otherwise have their numbers read again in
    // every comparison).
    std::vector<TDigestRow> Rows;
    std::vector<TGridSortKey> NumberKeys;
    // The sort: runs of kRun rows sorted first, then merged in pairs, the
    // width doubling each pass (a stable merge sort taken apart into steps).
    static constexpr size_t kRun = 2048;
    // Up to this many entries are described and sorted in one go (a few
    // milliseconds).
    static constexpr size_t kAtOnce = 500;
    std::vector<quint32> Order;
    std::vector<quint32> Merged;
    bool Sorting = false;
    size_t Width = 0; // 0 while the runs are sorted
    size_t At = 0;    // the next run, or the next pair of the pass
    // The length of the last date cell made (many rows share a date).
    // What the rows are made of, taken as the work began (KeyValid: the
    // digest may be kept), and the data change stamp as its last turn ended:
    // the work's own turns read documents not read before, which counts as
    // a change; what changes between its turns is another's.
    TKey Key;
    bool KeyValid = false;
    quint64 DataAt = 0;
    // "Wypełniam tabelkę..." shown for a long fill, in the turn before it.
    bool FillSaid = false;
    // Described and sorted: the grid may be filled.
    bool Prepared = false;
    // The grid has room for the rows (taken in a turn before the fill's).
    bool RoomMade = false;
    bool HasLastDate = false;
    double LastDate = 0;
    int LastDateLength = 0;

    // What a long period holds (rows, sort keys and positions of up to
    // 100,000 documents: texts and numbers only) is freed on the releasing
    // thread: a work dropped as the page is hidden mid-fill (a module opened
    // over it) freed it all in that turn, the unmapping of its blocks
    // included, and the click that opened the module waited for it.
    ~TFillWork()
    {
        if (Objects.size() <= kAtOnce && Rows.size() <= kAtOnce)
            return;
        ReleaseLater(Rows);
        ReleaseLater(NumberKeys);
        ReleaseLater(Objects);
        ReleaseLater(Order);
        ReleaseLater(Merged);
    }
};

QList<const char16_t *> TeRaporcik_Dokumenty::MissingSources(int choice)
{
    const TDigestSources &src = DigestSources();
    QList<const char16_t *> missing;
    const auto need = [&](const auto &service) {
        if (!service.IsRegistered())
            missing << service.Description();
    };
    switch (choice) {
    case 1: need(src.Transfers); break;
    case 2: need(src.CashEntries); break;
    case 3:
    case 4: need(src.Invoices); break;
    case 5:
    case 6: need(src.Orders); break;
    default:
        need(src.Invoices);
        need(src.CashEntries);
        need(src.Transfers);
    }
    if (missing.isEmpty())
        need(src.Describe);
    return missing;
}

TeRaporcik_Dokumenty::TeRaporcik_Dokumenty(QWidget *parent) : TVqxForm(parent)
{
    setObjectName(QStringLiteral("TeRaporcik_Dokumenty"));
    setWindowTitle(QStringLiteral(u"Ostatnie dokumenty"));

    // The whole period bar on a row of its own (length, previous, today,
    // next, the period in words), the document kind and the count below it.
    belka = new TVqxBelkaFiltrujaca(this);
    belka->setObjectName(QStringLiteral("belka"));
    SetAlign(belka, alTop);
    auto *top = new TvqxPanel(this, alTop);
    top->setObjectName(QStringLiteral("pGora"));
    cbCo = new TvqxHTMLComboBox(top);
    cbCo->setObjectName(QStringLiteral("cbCo"));
    SetAlign(cbCo, alLeft);
    cbCo->SetItems(QStringList{QStringLiteral(u"Wszystkie dokumenty"), QStringLiteral(u"Przelewy"),
                               QStringLiteral(u"Kasa"), QStringLiteral(u"Faktury"),
                               QStringLiteral(u"Faktury niezapłacone"), QStringLiteral(u"Zamówienia"),
                               QStringLiteral(u"Zamówienia potwierdzone")});
    cbCo->SetItemIndex(0);
    // As wide as its longest entry, so "Zamówienia potwierdzone" shows whole.
    int widest = 0;
    for (int i = 0; i < cbCo->count(); ++i)
        widest = std::max(widest, cbCo->fontMetrics().horizontalAdvance(cbCo->itemText(i)));
    cbCo->resize(widest + 40, cbCo->height());
    lbIle = new TvqxClickableLabel(top);
    lbIle->setObjectName(QStringLiteral("lbIle"));
    SetAlign(lbIle, alClient);
    lbIle->SetInnerBorder(4);
    // Room for the count's text on two lines when the column is narrow.
    lbIle->SetWordWrap(true);
    top->setFixedHeight(std::max(30, 2 * lbIle->fontMetrics().height() + 10));

    auto *buttons = new TvqxPanel(this, alBottom);
    buttons->setObjectName(QStringLiteral("pPrzyciski"));
    // The print and mail commands get a row of their own above the new
    // documents, so both rows fit the middle column of the start page.
    auto *printButtons = new TvqxPanel(this, alBottom);
    printButtons->setObjectName(QStringLiteral("pWydruki"));
    QWidget *row = buttons;
    const auto button = [&](TvqxClickableLabel *&label, const char *name, const QString &caption,
                            TVqxGlyphType glyph, std::function<void()> click) {
        label = new TvqxClickableLabel(row);
        label->setObjectName(QString::fromLatin1(name));
        SetAlign(label, alLeft);
        label->SetTextAndGlyph(caption, glyph);
        label->SetInnerBorder(4);
        label->SetOnClick(std::move(click));
    };
    button(bNowaFaktura, "bNowaFaktura", QStringLiteral(u"Nowa faktura"), b_Write, [this] { NewDocument(5); });
    button(bNowyPrzelew, "bNowyPrzelew", QStringLiteral(u"Przelew"), b_Przelew, [this] { NewDocument(32); });
    button(bPrzelewPodatkowy, "bPrzelewPodatkowy", QStringLiteral(u"Podatkowy"), b_Przelew_Podatki,
           [this] { NewDocument(33); });
    button(bPrzelewZUS, "bPrzelewZUS", QStringLiteral(u"ZUS"), b_Przelew_ZUS, [this] { NewDocument(34); });
    button(bWplataDoKasy, "bWplataDoKasy", QStringLiteral(u"KP"), b_Dodaj, [this] { NewDocument(49); });
    button(bWyplatazKasy, "bWyplatazKasy", QStringLiteral(u"KW"), b_Usun, [this] { NewDocument(50); });
    row = printButtons;
    button(bDrukuj, "bDrukuj", QStringLiteral(u"Drukuj"), b_Drukuj, [this] { bDrukujClick(); });
    button(bDrukujWykaz, "bDrukujWykaz", QStringLiteral(u"Wykaz"), b_Drukuj_Wykaz, [this] { bDrukujWykazClick(); });
    button(bMailemZalacznik, "bMailemZalacznik", QStringLiteral(u"E-mail"), b_Mail, [this] { Wylijmailem1Click(); });
    buttons->setFixedHeight(std::max(bNowaFaktura->sizeHint().height() + 4, 24));
    printButtons->setFixedHeight(std::max(bDrukuj->sizeHint().height() + 4, 24));

    sg = new TVqxGrid(this);
    sg->setObjectName(QStringLiteral("sg"));
    SetAlign(sg, alClient);
    sg->SetColCount(5);
    sg->SetRowCount(2);
    sg->SetFixedRows(1);
    SetTitles();
    sg->SetCellColorHook([](int row, int col, bool, TGridCellStyle &style) {
        if (row > 0 && (col == 1 || col == 3))
            style.Font.setBold(true);
    });
    connect(sg, &TVqxGrid::AnchorClicked, this,
            [this](int row, int, const QString &link) { GuardedCall([&] { sgAnchorClick(row, link); }); });
    connect(sg, &QAbstractItemView::doubleClicked, this, [this] { GuardedCall([this] { sgDblClick(); }); });
    sg->SetOnClick([this] { ExpandCurrentGridRow(sg); });
    sg->installEventFilter(this);
    FitColumns();

    pm = new QMenu(this);
    pm->setObjectName(QStringLiteral("pm"));
    popupItem(pm, "miNowaFaktura", QStringLiteral(u"Nowa faktura VAT"), [this] { NewDocument(5); });
    popupItem(pm, "miFakturaKrokPoKroku", QStringLiteral(u"Faktura krok po kroku"), [this] { NewDocument(14); });
    popupItem(pm, "miPolecenieprzelewu1", QStringLiteral(u"Polecenie przelewu"), [this] { NewDocument(32); });
    popupItem(pm, "miPrzelewpodatkowy1", QStringLiteral(u"Przelew podatkowy"), [this] { NewDocument(33); });
    popupItem(pm, "miPrzelewZUS1", QStringLiteral(u"Przelew ZUS"), [this] { NewDocument(34); });
    popupItem(pm, "miWpatadokasy1", QStringLiteral(u"Wpłata do kasy"), [this] { NewDocument(49); });
    popupItem(pm, "miWypatazkasy1", QStringLiteral(u"Wypłata z kasy"), [this] { NewDocument(50); });
    pm->addSeparator();
    popupItem(pm, "Wylijmailem1", QStringLiteral(u"Wyślij e-mailem"), [this] { Wylijmailem1Click(); });
    popupItem(pm, "Zapiszdoplikutekstowego1", QStringLiteral(u"Zapisz do pliku tekstowego"),
              [this] { ExportGridToTxt(sg); });
    sg->SetPopupMenu(pm);

    fs = new TFormPlacement(this);
    fs->setObjectName(QStringLiteral("fs"));

    belka->SetOnChange([this](TVqxBelkaFiltrujaca *) { Refresh(); });
    m_modalEndedCall = AddModalRunEndedCall([this] {
        if (m_shown)
            PostGuardedOnce(this, m_staleCheckPosted, [this] { RefreshWhenStale(); });
    });
    connect(cbCo, qOverload<int>(&QComboBox::activated), this, [this] { GuardedCall([this] { Refresh(); }); });
}

struct TeRaporcik_Dokumenty::TKept {
    TKey Key;
    std::vector<TDigestRow> Rows;
    std::vector<quint32> Order;
    bool DueDates = false;
    double Today = 0;
    Money Total;
    std::vector<int> Widths;
};

std::unique_ptr<TeRaporcik_Dokumenty::TKept> &TeRaporcik_Dokumenty::Kept()
{
    static std::unique_ptr<TKept> kept;
    return kept;
}

void TeRaporcik_Dokumenty::ForgetKeptDigest()
{
    if (std::unique_ptr<TKept> kept = std::move(Kept())) {
        ReleaseLater(kept->Rows);
        ReleaseLater(kept->Order);
    }
}

TeRaporcik_Dokumenty::TKey TeRaporcik_Dokumenty::KeyNow(int choice, double start, double end, bool &valid)
{
    TKey key;
    key.Choice = choice;
    key.Start = start;
    key.End = end;
    key.Today = Today();
    key.Stamps = digestListStamps();
    key.Data = DataChangeStamp();
    key.MpNames = Opcje().FakturyMP;
    const QList<int> kinds = DigestKinds(choice);
    // Only what was made of lists read, as this copy holds them: a list
    // another copy changed is read again by the fill, not shown as kept.
    valid = true;
    for (int kind : kinds) {
        const tVqxList *list = ListOfKind(kind);
        if (!list || list->NotLoaded() || StoredStateChangedByOthers(*list))
            valid = false;
    }
    return key;
}

bool TeRaporcik_Dokumenty::TakeKept(const TKey &key)
{
    std::unique_ptr<TKept> &kept = Kept();
    if (!kept || !(kept->Key == key))
        return false;
    const std::unique_ptr<TKept> taken = std::move(kept);
    if (sg)
        sg->Model().HandOffRows();
    ReleaseLater(m_rows);
    ReleaseLater(m_rowOrder);
    m_rows = std::move(taken->Rows);
    m_rowOrder = std::move(taken->Order);
    m_rowsDueDates = taken->DueDates;
    m_rowsToday = taken->Today;
    m_rowsKey = key;
    m_rowsKeyValid = true;
    m_filledFromKept = true;
    ShowRows(taken->Total, std::move(taken->Widths));
    return true;
}

TeRaporcik_Dokumenty::~TeRaporcik_Dokumenty()
{
    RemoveModalRunEndedCall(m_modalEndedCall);
    // The digest of 100,000 rows is freed while the next form shows, not in
    // the turn that closed this one. The grid lets go of its rows first: no
    // row is then written from the rows handed off.
    if (sg)
        sg->Model().HandOffRows();
    // The start page's digest, made of data nothing changed since, waits for
    // the next page's (the rows handed off are read again only once the
    // key still holds).
    bool valid = false;
    if (m_keptForNextPage && m_rowsKeyValid &&
        KeyNow(m_rowsKey.Choice, m_rowsKey.Start, m_rowsKey.End, valid) == m_rowsKey && valid) {
        auto kept = std::make_unique<TKept>();
        kept->Key = m_rowsKey;
        kept->Rows = std::move(m_rows);
        kept->Order = std::move(m_rowOrder);
        kept->DueDates = m_rowsDueDates;
        kept->Today = m_rowsToday;
        kept->Total = m_rowsTotal;
        kept->Widths = std::move(m_rowsWidths);
        ForgetKeptDigest();
        Kept() = std::move(kept);
    }
    ReleaseLater(m_rows);
    ReleaseLater(m_rowOrder);
}

void TeRaporcik_Dokumenty::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    GuardedCall([this] { FormShow(); });
}

bool TeRaporcik_Dokumenty::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == sg && event->type() == QEvent::Resize)
        FitColumns();
    return TVqxForm::eventFilter(watched, event);
}

void TeRaporcik_Dokumenty::FitColumns()
{
    // The least widths keep the titles and the usual numbers, dates and
    // amounts whole while the grid is still empty.
    static constexpr int least[] = {36, 110, 76, 90, 120};
    const int cols = std::min<int>(sg->ColCount(), std::size(least));
    int used = 0;
    QList<int> widths;
    for (int c = 0; c < cols; ++c) {
        const int content = c < m_contentWidths.size() ? m_contentWidths.at(c) : 0;
        widths.append(std::max(least[c], content));
        used += widths.last();
    }
    if (cols == 0)
        return;
    // The grid's own width: its viewport is sized only after the grid's
    // resize event, which is when this runs.
    int inner = sg->contentsRect().width();
    if (sg->verticalScrollBar()->isVisible())
        inner -= sg->verticalScrollBar()->width();
    const int room = inner - used;
    if (room > 0)
        widths.last() += room;
    for (int c = 0; c < cols; ++c)
        sg->SetColWidth(c, widths.at(c));
}

void TeRaporcik_Dokumenty::FormShow()
{
    m_shown = true;
    // Right after the start the lists the digest reports are still on disk,
    // and the invoices alone may be tens of thousands: the page is shown
    // first, with the wait text, and the digest fills once the event loop
    // has drawn it.
    // The start page's digest of a long list is made (or its kept rows
    // shown) in a turn after the page is drawn: the click that shows the
    // page does not wait for it. A short one is made at once, as ever.
    const tVqxList *invoices = ListOfKind(KindFaktury);
    const bool longList = invoices && invoices->RawCount() > qsizetype(TFillWork::kAtOnce);
    if (!ListsToRead() && !(m_keptForNextPage && longList)) {
        Refresh();
        return;
    }
    // Painted with the page, after the show; while a list is still read,
    // at once as before (the read's slices follow in the next turns).
    if (ListsToRead())
        lbIle->ShowWait(QStringLiteral(u"Wyszukuję dane..."));
    else
        lbIle->MarkWait(QStringLiteral(u"Wyszukuję dane..."));
    if (m_refreshPosted)
        return;
    m_refreshPosted = true;
    QTimer::singleShot(ListsToRead() ? kDeferredFillMs : 0, this, [this] { ReadNextListOrFill(); });
}

void TeRaporcik_Dokumenty::ReadNextListOrFill()
{
    // The lists the chosen view reports are read a slice in each turn of the
    // event loop, so the page is drawn and answers between them; the fill
    // follows. A list is handed out only when read whole: opening its module
    // meanwhile reads the rest at once. A list that cannot be read in slices
    // (a password, say) is read in one turn. A list whose file another copy
    // holds, or whose part of the program is missing, is left to the fill,
    // which says so.
    // A page hidden meanwhile (a module opened over it) reads and fills no
    // further: its next show goes on from where this stopped.
    if (!isVisible()) {
        m_refreshPosted = false;
        return;
    }
    // A command's wait (a backup from the reminder, a restore) may hold the
    // files: the reads and the fill wait for its end quietly, never reading,
    // failing or telling anything inside it.
    if (StepWorkRunning()) {
        QTimer::singleShot(kDeferredFillMs, this, [this] { ReadNextListOrFill(); });
        return;
    }
    const int choice = cbCo->ItemIndex();
    tVqxList *next = nullptr;
    if (MissingSources(choice).isEmpty() && !busyForOthers(KindFaktury) && !busyForOthers(KindKasa) &&
        !busyForOthers(KindPrzelewy))
        next = NextListToRead(choice);
    if (next) {
        bool read = false;
        GuardedCall([&] {
            ReadSliceOrWhole(*next, kSliceNs);
            read = true;
        });
        // A read that failed was reported (or refused) as the fill would
        // have: the fill stops there as well.
        if (!read) {
            m_refreshPosted = false;
            return;
        }
        QTimer::singleShot(0, this, [this] { ReadNextListOrFill(); });
        return;
    }
    m_refreshPosted = false;
    GuardedCall([this] { Refresh(); });
}

tVqxList *TeRaporcik_Dokumenty::NextListToRead(int choice)
{
    // The orders list is left to the fill to read.
    QList<int> kinds = DigestKinds(choice);
    kinds.removeAll(KindZamowienia);
    for (int kind : kinds) {
        tVqxList *list = FindListByKind(kind);
        if (list && list->NotLoaded() && !list->FileName.isEmpty() && QFileInfo::exists(list->FileName))
            return list;
    }
    return nullptr;
}

bool TeRaporcik_Dokumenty::ListsToRead()
{
    for (int kind : {KindFaktury, KindKasa, KindPrzelewy}) {
        tVqxList *list = FindListByKind(kind);
        if (list && list->NotLoaded() && !list->FileName.isEmpty() && QFileInfo::exists(list->FileName))
            return true;
    }
    return false;
}

void TeRaporcik_Dokumenty::NewDocument(int entry)
{
    OpenNewDocument(entry);
    Refresh();
}

void TeRaporcik_Dokumenty::Refresh()
{
    if (!lbIle || !sg || !belka)
        return;
    // A fill under way gives way to this one (its columns' measuring too).
    m_work.reset();
    m_fitting = false;
    QElapsedTimer turn;
    turn.start();
    if (busyForOthers(KindFaktury) || busyForOthers(KindKasa) || busyForOthers(KindPrzelewy)) {
        lbIle->SetCaption(QStringLiteral(u"&Plik bazy danych jest chwilowo zajęty.\r\n") + LockedListNames());
        sg->hide();
        NoteShownState();
        return;
    }
    sg->show();
    if (!m_shown)
        return;
    TDigestSources &src = DigestSources();
    const int choice = cbCo->ItemIndex();
    // Before the documents' own parts are there, the page still opens: the
    // count label says what is missing and the grid stays empty.
    for (const auto *service : MissingSources(choice)) {
        PrepareGrid(sg, 0, true);
        SetTitles();
        m_contentWidths.clear();
        FitColumns();
        lbIle->SetCaption(QStringLiteral(u"Ta część programu jest niedostępna: ") +
                          QString::fromUtf16(service) + QStringLiteral("."));
        NoteShownState();
        return;
    }
    double start = 0, end = 0;
    belka->GetDates(start, end);
    bool keyValid = false;
    const TKey key = KeyNow(choice, start, end, keyValid);
    m_rowsKeyValid = false;
    m_filledFromKept = false;
    if (m_keptForNextPage && keyValid && TakeKept(key))
        return;
    lbIle->ShowWait(QStringLiteral(u"Wyszukuję dane..."));
    // A long invoices list is looked through in parts, in turns of the event
    // loop like the describing that follows.
    if ((choice == 0 || choice == 3 || choice == 4) && src.InvoicesPart.IsRegistered()) {
        auto fill = std::make_unique<TFillWork>();
        fill->DueDates = choice == 4;
        fill->Today = Today();
        fill->Collecting = true;
        fill->Start = start;
        fill->End = end;
        fill->PaymentFilter = choice == 4 ? 0x01 : 0;
        fill->CashAndTransfers = choice == 0;
        fill->Found = tVqxList::CreateWorkList();
        fill->Key = key;
        fill->KeyValid = keyValid;
        m_work = std::move(fill);
        ContinueFill(turn, false);
        return;
    }
    tVqxList &work = VqxWorkList(0);
    work.Clear();
    switch (choice) {
    case 1: src.Transfers(start, end, work); break;
    case 2: src.CashEntries(start, end, work); break;
    case 3: src.Invoices(start, end, 0, work); break;
    case 4: src.Invoices(start, end, 0x01, work); break;
    case 5: src.Orders(false, work); break;
    case 6: src.Orders(true, work); break;
    default: {
        src.Invoices(start, end, 0, work);
        tVqxList &cash = VqxWorkList(1);
        tVqxList &transfers = VqxWorkList(2);
        cash.Clear();
        transfers.Clear();
        src.CashEntries(start, end, cash);
        src.Transfers(start, end, transfers);
        for (tVqxList *extra : {&cash, &transfers}) {
            for (qsizetype i = 0; i < extra->Count(); ++i)
                work.Add(extra->GetItem(i));
            extra->Clear();
        }
    }
    }
    // The objects are the digest's own from here: the work lists are scratch
    // lists others fill while the work goes on over several turns.
    auto fill = std::make_unique<TFillWork>();
    fill->DueDates = choice == 4;
    fill->Today = Today();
    fill->Key = key;
    fill->KeyValid = keyValid;
    fill->Objects.reserve(size_t(work.Count()));
    for (qsizetype i = 0; i < work.Count(); ++i)
        if (tVqxObject *object = work.GetItem(i))
            fill->Objects.push_back(object);
    work.Clear();
    // The report keeps no file locked while it describes what it read.
    for (int kind : {KindFaktury, KindKasa, KindPrzelewy, KindZamowienia})
        if (tVqxList *list = FindListByKind(kind))
            list->Unlock();
    lbIle->ShowWait(QStringLiteral(u"Przygotowuję dane..."));
    m_work = std::move(fill);
    // The first slice has what is left of this turn's share after the search.
    ContinueFill(turn, false);
}

bool TeRaporcik_Dokumenty::CollectSlice(TFillWork &work, const QElapsedTimer &turn)
{
    TDigestSources &src = DigestSources();
    while (work.Collecting) {
        const qsizetype part = work.NextInvoice == 0 ? TFillWork::kFirstPart : TFillWork::kPart;
        tVqxList &found = *work.Found;
        found.ClearQuiet();
        const qsizetype next = src.InvoicesPart(work.Start, work.End, work.PaymentFilter, work.NextInvoice, part, found);
        for (qsizetype i = 0; i < found.RawCount(); ++i)
            if (TVqxPersistent *entry = found.RawItem(i))
                if (tVqxObject *object = entry->AsObject())
                    work.Objects.push_back(object);
        found.ClearQuiet();
        // The report keeps no file locked between its turns.
        if (tVqxList *list = FindListByKind(KindFaktury))
            list->Unlock();
        if (next < work.NextInvoice + part) {
            work.Collecting = false;
            if (work.CashAndTransfers) {
                tVqxList &cash = VqxWorkList(1);
                tVqxList &transfers = VqxWorkList(2);
                cash.Clear();
                transfers.Clear();
                src.CashEntries(work.Start, work.End, cash);
                src.Transfers(work.Start, work.End, transfers);
                for (tVqxList *extra : {&cash, &transfers}) {
                    for (qsizetype i = 0; i < extra->Count(); ++i)
                        if (tVqxObject *object = extra->GetItem(i))
                            work.Objects.push_back(object);
                    extra->Clear();
                }
                for (int kind : {KindKasa, KindPrzelewy})
                    if (tVqxList *list = FindListByKind(kind))
                        list->Unlock();
            }
            lbIle->ShowWait(QStringLiteral(u"Przygotowuję dane..."));
            return true;
        }
        work.NextInvoice = next;
        if (turn.nsecsElapsed() >= kSliceNs)
            return false;
    }
    return true;
}

void TeRaporcik_Dokumenty::LeaveOutPaymentsOfListed(std::vector<TDigestRow> &rows)
{
    // A cash entry or transfer made for a document carries the document's
    // title as its own: the money it moves is the document's amount, which
    // the footer already holds once.
    QSet<QString> pays;
    for (const TDigestRow &row : rows)
        if (row.Entry.Kind != TDigestEntryKind::Document && !row.Entry.Pays.isEmpty())
            pays.insert(row.Entry.Pays);
    const TDigestSources &src = DigestSources();
    if (pays.isEmpty() || !src.DocumentTitle.IsRegistered())
        return;
    QSet<QString> listed;
    for (const TDigestRow &row : rows)
        if (row.Entry.Kind == TDigestEntryKind::Document)
            if (const QString title = src.DocumentTitle(row.Object); pays.contains(title))
                listed.insert(title);
    for (TDigestRow &row : rows)
        if (row.Entry.Kind != TDigestEntryKind::Document && listed.contains(row.Entry.Pays))
            row.Signed = Money();
}

bool TeRaporcik_Dokumenty::PrepareSlice(TFillWork &work, const QElapsedTimer &turn)
{
    if (work.Collecting && !CollectSlice(work, turn))
        return false;
    if (work.Objects.size() > TFillWork::kAtOnce && !work.RoomMade) {
        // The grid's room for many rows is taken in a turn of its own share,
        // not in the fill's.
        if (turn.nsecsElapsed() >= kSliceNs / 2)
            return false;
        sg->Model().ReserveRows(int(work.Objects.size()) + 2);
        work.RoomMade = true;
    }
    // A short period is described at once, however busy the machine: what
    // Refresh shows then does not depend on the time a turn took.
    const bool atOnce = work.Objects.size() <= TFillWork::kAtOnce;
    const auto timeUp = [&] { return !atOnce && turn.nsecsElapsed() >= kSliceNs; };
    TDigestSources &src = DigestSources();
    if (work.Rows.empty()) {
        work.Rows.reserve(work.Objects.size());
        work.NumberKeys.reserve(work.Objects.size());
    }
    // Each object is described once: the sort's comparisons would otherwise
    // describe (and total) every document again for each comparison.
    while (work.NextObject < work.Objects.size()) {
        tVqxObject *object = work.Objects[work.NextObject++];
        TDigestRow row;
        row.Object = object;
        row.Entry = src.Describe(object);
        const TDigestEntry &e = row.Entry;
        row.Signed = e.Kind == TDigestEntryKind::Transfer || (e.Kind == TDigestEntryKind::CashEntry && !e.Receipt)
                         ? -e.Amount
                         : e.Amount;
        for (int col = 1; col <= 4; ++col) {
            if (col == 2) {
                if (e.Kind == TDigestEntryKind::Document && work.DueDates)
                    row.LineLengths[2] = CellLineLength(e, 2, true, work.Today);
                else {
                    if (!work.HasLastDate || e.Date != work.LastDate) {
                        work.HasLastDate = true;
                        work.LastDate = e.Date;
                        work.LastDateLength = CellLineLength(e, 2, false, work.Today);
                    }
                    row.LineLengths[2] = work.LastDateLength;
                }
                continue;
            }
            row.LineLengths[size_t(col)] = CellLineLength(e, col, work.DueDates, work.Today);
        }
        work.NumberKeys.push_back(e.Kind == TDigestEntryKind::Document ? MakeGridSortKey(e.Number) : TGridSortKey());
        work.Rows.push_back(std::move(row));
        if (timeUp())
            return false;
    }
    if (!work.PaymentsMatched) {
        work.PaymentsMatched = true;
        LeaveOutPaymentsOfListed(work.Rows);
        // A currency document without a rate has no złoty to add.
        for (const TDigestRow &row : work.Rows)
            if (row.Entry.Currency == 0)
                work.Total += row.Signed;
    }
    // The order of DigestEntryBefore, with the keys made above.
    const auto before = [&work](quint32 ia, quint32 ib) {
        const TDigestEntry &a = work.Rows[ia].Entry;
        const TDigestEntry &b = work.Rows[ib].Entry;
        if (a.Date != b.Date)
            return a.Date > b.Date;
        const bool docA = a.Kind == TDigestEntryKind::Document;
        const bool docB = b.Kind == TDigestEntryKind::Document;
        if (docA != docB)
            return docA;
        return docA && CompareGridSortKeys(work.NumberKeys[ia], work.NumberKeys[ib], 0) > 0;
    };
    const size_t n = work.Rows.size();
    if (!work.Sorting) {
        work.Sorting = true;
        work.Order.resize(n);
        for (size_t i = 0; i < n; ++i)
            work.Order[i] = quint32(i);
        work.Merged.resize(n);
    }
    while (work.Width == 0 && work.At < n) {
        const size_t end = std::min(n, work.At + TFillWork::kRun);
        std::stable_sort(work.Order.begin() + qsizetype(work.At), work.Order.begin() + qsizetype(end), before);
        work.At = end;
        if (work.At >= n) {
            work.Width = TFillWork::kRun;
            work.At = 0;
        }
        if (timeUp())
            return false;
    }
    if (work.Width == 0)
        work.Width = TFillWork::kRun; // no rows
    while (work.Width < n) {
        // One pass merges each pair of neighbouring runs of Width rows; the
        // first of two equal rows stays first.
        const size_t from = work.At;
        const size_t middle = std::min(n, from + work.Width);
        const size_t end = std::min(n, from + 2 * work.Width);
        std::merge(work.Order.begin() + qsizetype(from), work.Order.begin() + qsizetype(middle),
                   work.Order.begin() + qsizetype(middle), work.Order.begin() + qsizetype(end),
                   work.Merged.begin() + qsizetype(from), before);
        work.At = end;
        if (work.At >= n) {
            work.Order.swap(work.Merged);
            work.Width *= 2;
            work.At = 0;
        }
        if (timeUp() && work.Width < n)
            return false;
    }
    return true;
}

void TeRaporcik_Dokumenty::ContinueFill(const QElapsedTimer &turn, bool later)
{
    if (!m_work)
        return;
    if (later && m_work->Stamps != digestListStamps()) {
        // A list gave up an entry or was read again between the turns: the
        // work may hold a freed object. The digest starts over.
        m_work.reset();
        Refresh();
        return;
    }
    // Data changed between two turns (not by the work's own reading of what
    // it describes): the rows may mix the two states, and are not kept.
    if (later && m_work->DataAt != DataChangeStamp())
        m_work->KeyValid = false;
    bool done = m_work->Prepared;
    if (!done) {
        try {
            done = m_work->Prepared = PrepareSlice(*m_work, turn);
        } catch (...) {
            m_work.reset();
            throw;
        }
    }
    m_work->Stamps = digestListStamps();
    m_work->DataAt = DataChangeStamp();
    // A fill that was not done at once (a long period, or one that took
    // turns) gets a turn of its own when this turn's slice has had its
    // share: the page answers between the two.
    const bool sliced = later || m_work->Objects.size() > TFillWork::kAtOnce;
    // A long fill says so, painted before the turn that fills.
    const bool sayFill = sliced && done && !m_work->FillSaid;
    if (sayFill) {
        m_work->FillSaid = true;
        lbIle->MarkWait(QStringLiteral(u"Wypełniam tabelkę..."));
    }
    if (!done || sayFill || (sliced && turn.nsecsElapsed() >= kSliceNs / 4)) {
        if (!m_fillPosted) {
            m_fillPosted = true;
            QTimer::singleShot(0, this, [this] {
                m_fillPosted = false;
                if (!m_work)
                    return;
                if (!isVisible()) {
                    m_work.reset();
                    return;
                }
                QElapsedTimer next;
                next.start();
                GuardedCall([&] { ContinueFill(next, true); });
            });
        }
        return;
    }
    const std::unique_ptr<TFillWork> work = std::move(m_work);
    FillFromWork(*work);
}

void TeRaporcik_Dokumenty::FillFromWork(TFillWork &work)
{
    if (!work.FillSaid)
        lbIle->ShowWait(QStringLiteral(u"Wypełniam tabelkę..."));
    // The rows are written when the grid first reads them (drawn, sized,
    // exported, printed): from the descriptions made above, never describing
    // (and totalling) a document again. The grid's order is the sorted one.
    // The rows stay where they were described; the grid's items are their
    // positions in the sorted order (moving them costs more than the fill).
    m_rows = std::move(work.Rows);
    m_rowOrder = std::move(work.Order);
    m_rowsDueDates = work.DueDates;
    m_rowsToday = work.Today;
    // Kept only when nothing changed between the work's turns; the key is
    // the data as the work leaves it.
    bool valid = false;
    m_rowsKey = KeyNow(work.Key.Choice, work.Key.Start, work.Key.End, valid);
    m_rowsKeyValid = work.KeyValid && valid && m_rowsKey.Today == work.Key.Today &&
                     m_rowsKey.MpNames == work.Key.MpNames && m_rowsKey.Today == work.Today;
    // These rows take the place of any kept before: one digest is held.
    if (m_keptForNextPage && m_rowsKeyValid)
        ForgetKeptDigest();
    ShowRows(work.Total, {});
}

void TeRaporcik_Dokumenty::ShowRows(const Money &total, std::vector<int> keptWidths)
{
    m_rowsTotal = total;
    m_rowsWidths.clear();
    const auto rowOf = [this](int item) -> const TDigestRow * {
        return item >= 0 && size_t(item) < m_rowOrder.size() ? &m_rows[m_rowOrder[size_t(item)]] : nullptr;
    };
    m_rowStamps = digestListStamps();
    TGridLazyRows lazy;
    lazy.Source.Alive = [this] { return RowsAlive(); };
    lazy.Source.Write = [this, rowOf](tVqxObject *, int item, TRowWriter &writer) {
        if (const TDigestRow *row = rowOf(item))
            for (int col = 1; col <= 4; ++col)
                writer.SetCell(col, CellText(row->Entry, col, m_rowsDueDates, m_rowsToday));
    };
    lazy.Source.SortText = [this, rowOf](tVqxObject *, int item, int col, QString &text) {
        const TDigestRow *row = rowOf(item);
        if (!row || col < 1 || col > 4)
            return false;
        text = CellText(row->Entry, col, m_rowsDueDates, m_rowsToday);
        return true;
    };
    lazy.Source.LineLength = [rowOf](tVqxObject *, int item, int col) {
        const TDigestRow *row = rowOf(item);
        return row && col >= 1 && col <= 4 ? row->LineLengths[size_t(col)] : -1;
    };
    // The footer's sum was made with the descriptions; the columns of a long
    // digest are measured in the turns that follow (a pass over every row
    // each), the rows shown meanwhile in the columns as they were.
    const bool many = m_rowOrder.size() > TFillWork::kAtOnce;
    FillGridLazily(
        sg, int(m_rowOrder.size()), [rowOf](int item) { return rowOf(item)->Object; }, false, nullptr, lazy);
    if (total != Money())
        sg->SetCell(sg->RowCount() - sg->FixedFooters(), 3, GridFooterCell(MoneyToText(total)));
    SetTitles();
    ++m_fitRound;
    m_fitting = false;
    if (many && keptWidths.size() == size_t(sg->ColCount())) {
        // The widths a fit of these very rows measured.
        m_rowsWidths = keptWidths;
        sg->TakeMeasuredWidths(std::move(keptWidths));
        AutoSizeGridColumns(sg);
        TakeContentWidths();
    } else if (many) {
        m_fitting = true;
        m_fitNext = 0;
        m_fitWidths.assign(size_t(sg->ColCount()), -1);
        FitColumns();
        QTimer::singleShot(0, this, [this, round = m_fitRound] {
            if (round == m_fitRound)
                GuardedCall([this] { MeasureNextColumn(); });
        });
    } else {
        AutoSizeGridColumns(sg);
        TakeContentWidths();
    }
    lbIle->RestoreText(Format(QStringLiteral(u"Ilość wyświetlonych dokumentów: %d|menu"), {int(m_rowOrder.size())}));
    NoteShownState();
}

void TeRaporcik_Dokumenty::NoteShownState()
{
    m_shownData = DataChangeStamp();
    m_shownStamps = digestListStamps();
}

void TeRaporcik_Dokumenty::RefreshWhenStale()
{
    // Only at rest: a dialog still open (one inside another, a step not
    // ended) may hold changes it has not confirmed; its own end looks again.
    // A read or a refresh still to come reads the lists as they are then.
    if (!m_shown || !isVisible() || !ProgramAtRest() || m_refreshPosted || m_refreshQueued)
        return;
    const bool changed = m_work ? m_work->DataAt != DataChangeStamp() || m_work->Stamps != digestListStamps()
                                : m_shownData != DataChangeStamp() || m_shownStamps != digestListStamps();
    if (changed)
        Refresh();
}

void TeRaporcik_Dokumenty::MeasureNextColumn()
{
    if (!m_fitting)
        return;
    if (m_fitNext < m_fitWidths.size()) {
        const int col = int(m_fitNext++);
        if (!sg->IsHiddenColumn(col))
            m_fitWidths[size_t(col)] = sg->WidestCellOf(col);
        QTimer::singleShot(0, this, [this, round = m_fitRound] {
            if (round == m_fitRound)
                GuardedCall([this] { MeasureNextColumn(); });
        });
        return;
    }
    m_fitting = false;
    m_rowsWidths = m_fitWidths;
    sg->TakeMeasuredWidths(std::exchange(m_fitWidths, {}));
    AutoSizeGridColumns(sg);
    TakeContentWidths();
}

void TeRaporcik_Dokumenty::TakeContentWidths()
{
    m_contentWidths.clear();
    for (int c = 0; c < sg->ColCount(); ++c)
        m_contentWidths.append(sg->ColWidth(c));
    FitColumns();
}

bool TeRaporcik_Dokumenty::RowsAlive()
{
    if (m_rowStamps == digestListStamps())
        return true;
    // Asked while the grid paints or sorts: the digest is made anew after it.
    PostGuardedOnce(this, m_refreshQueued, [this] { Refresh(); });
    return false;
}

void TeRaporcik_Dokumenty::SetTitles()
{
    const QStringList titles{QStringLiteral("Lp."), QStringLiteral("Numer"), QStringLiteral("Data"),
                             QStringLiteral("Kwota"), QStringLiteral("Kontrahent")};
    for (int c = 0; c < titles.size(); ++c)
        sg->SetCell(0, c, titles.at(c));
}

QString TeRaporcik_Dokumenty::CellText(const TDigestEntry &e, int col, bool dueDates, double today)
{
    switch (col) {
    case 1: {
        const QString number = EscapeMarkup(e.Number);
        const QString kindName = EscapeMarkup(e.KindName);
        switch (e.Kind) {
        case TDigestEntryKind::Document:
            return Format(QStringLiteral("<A HREF=\"F:%s\">%s</A>"), {number, number}) + QStringLiteral("<br>") +
                   kindName + QStringLiteral("</>");
        case TDigestEntryKind::Transfer:
            return QStringLiteral("<IMG src=\"res://QB_PRZELEW\" align=\"bottom\">") +
                   Format(QStringLiteral("<A HREF=\"P:PRZELEW\">%s %s</A>"), {kindName, number});
        case TDigestEntryKind::CashEntry: {
            const QString icon = e.Receipt ? QStringLiteral("<IMG src=\"res://GRID_KP\" align=\"bottom\">")
                                           : QStringLiteral("<IMG src=\"res://GRID_KW\" align=\"bottom\">");
            return icon + Format(QStringLiteral("<A HREF=\"K:%s\">%s %s</A>"), {number, kindName, number});
        }
        }
        return QString();
    }
    case 2:
        if (e.Kind == TDigestEntryKind::Document && dueDates)
            return QStringLiteral("<p align=\"alRight\"></><b></>") + DueDateHtml(e.PaymentDate, today);
        return rightAligned(FormatDateShort(e.Date));
    case 3:
        switch (e.Kind) {
        case TDigestEntryKind::Document:
            return rightAligned(e.Currency ? MoneyToTextIn(e.Currency, e.Amount) : MoneyToText(e.Amount));
        case TDigestEntryKind::Transfer: return rightAligned(MoneyToText(-e.Amount));
        case TDigestEntryKind::CashEntry: return rightAligned(MoneyToText(e.Receipt ? e.Amount : -e.Amount));
        }
        return QString();
    case 4: return partyCell(e);
    default: return QString();
    }
}

int TeRaporcik_Dokumenty::CellLineLength(const TDigestEntry &e, int col, bool dueDates, double today)
{
    // The usual cells are counted from their texts: a document's number and
    // kind, the party's lines. A '>' in a link's target would end its tag
    // early: such a cell, and the other kinds' rarer cells, are made and read.
    if (col == 1 && e.Kind == TDigestEntryKind::Document && !e.Number.contains(u'>'))
        return std::max(GridPlainLongestLineLength(e.Number), GridPlainLongestLineLength(e.KindName));
    if (col == 4 && !e.PartyNip.contains(u'>') && !e.PartyEmail.contains(u'>')) {
        int longest = 0;
        if (!e.PartyNip.isEmpty())
            longest = GridPlainLongestLineLength(QStringLiteral("NIP: ") + e.PartyNip);
        for (const QString *line : {&e.PartyName, &e.PartyAddress, &e.PartyEmail})
            longest = std::max(longest, GridPlainLongestLineLength(*line));
        return longest;
    }
    const QString text = CellText(e, col, dueDates, today);
    return text.isEmpty() ? -2 : GridLongestLineLength(text);
}

void TeRaporcik_Dokumenty::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    const TDigestEntry e = DigestSources().Describe(object);
    for (int col = 1; col <= 4; ++col)
        row.SetCell(col, CellText(e, col, cbCo->ItemIndex() == 4, Today()));
    switch (e.Kind) {
    case TDigestEntryKind::Document:
        if (e.Currency == 0)
            sums[3] += e.Amount;
        break;
    case TDigestEntryKind::Transfer: sums[3] -= e.Amount; break;
    case TDigestEntryKind::CashEntry: sums[3] += e.Receipt ? e.Amount : -e.Amount; break;
    }
}

void TeRaporcik_Dokumenty::sgAnchorClick(int row, const QString &link)
{
    const QString what = UpperText(link.section(QLatin1Char(':'), 0, 0));
    const QString value = link.section(QLatin1Char(':'), 1);
    tVqxObject *object = GridRowObject(sg, row);
    if (what == u"F" || what == u"K" || what == u"P") {
        if (auto *common = dynamic_cast<TVqxCommonObject *>(object))
            common->PokazSzczegoly();
    } else if (what == u"N") {
        if (object)
            DigestSources().ContractorDossier(DigestSources().Describe(object).PartyNip);
    } else if (what == u"T") {
        bool ok = false;
        const int goods = value.toInt(&ok);
        DigestSources().GoodsDossier(object, ok ? goods : 0);
    }
}

void TeRaporcik_Dokumenty::bDrukujClick()
{
    if (auto *common = dynamic_cast<TVqxCommonObject *>(GridSelectedObjectOrError(sg)))
        common->Drukuj();
}

void TeRaporcik_Dokumenty::sgDblClick()
{
    if (auto *common = dynamic_cast<TVqxCommonObject *>(GridSelectedObject(sg)))
        common->PokazSzczegoly();
}

void TeRaporcik_Dokumenty::bDrukujWykazClick()
{
    PrintGridEx(sg, QStringLiteral(u"Wykaz dokumentów"), belka->GetPeriodText(), false, 6);
}

void TeRaporcik_Dokumenty::Wylijmailem1Click()
{
    tVqxObject *object = GridSelectedObjectOrError(sg);
    QString file;
    try {
        file = DigestSources().PrintToFile(object);
    } catch (...) {
    }
    auto *common = dynamic_cast<TVqxCommonObject *>(object);
    ShellCommands().SendMail(QString(), QString(), common ? common->GetKrotkaNazwa() : QString(),
                        common ? common->OpisHtmlDoListy() : QString(), file);
}
