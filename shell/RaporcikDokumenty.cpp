#include "shell/RaporcikDokumenty.h"

#include "net/BackupArchives.h"

#include "core/DateTimeFormat.h"
#include "core/Format.h"
#include "core/GridTextCompare.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "data/CommonObject.h"
#include "data/DataLists.h"
#include "data/VqxList.h"
#include "app/CommandRegistry.h"
#include "app/GridService.h"
#include "app/NewDocRegistry.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/FormPlacement.h"
#include "ui/HtmlComboBox.h"
#include "ui/MenuItem.h"
#include "ui/SlotGuard.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QEvent>
#include <QFileInfo>
#include <QMenu>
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

} // namespace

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
    connect(cbCo, qOverload<int>(&QComboBox::activated), this, [this] { GuardedCall([this] { Refresh(); }); });
}

TeRaporcik_Dokumenty::~TeRaporcik_Dokumenty() = default;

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
    if (!ListsToRead()) {
        Refresh();
        return;
    }
    lbIle->ShowWait(QStringLiteral(u"Wyszukuję dane..."));
    if (m_refreshPosted)
        return;
    m_refreshPosted = true;
    QTimer::singleShot(kDeferredFillMs, this, [this] { ReadNextListOrFill(); });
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
    const int choice = cbCo->ItemIndex();
    tVqxList *next = nullptr;
    if (MissingSources(choice).isEmpty() && !busyForOthers(KindFaktury) && !busyForOthers(KindKasa) &&
        !busyForOthers(KindPrzelewy))
        next = NextListToRead(choice);
    if (next) {
        bool read = false;
        GuardedCall([&] {
            if (next->SlicedLoadPending() || next->StartSlicedLoad())
                next->ContinueSlicedLoad(kSliceNs);
            else
                next->Count();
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
    QList<int> kinds;
    switch (choice) {
    case 1: kinds = {KindPrzelewy}; break;
    case 2: kinds = {KindKasa}; break;
    case 3:
    case 4: kinds = {KindFaktury}; break;
    case 5:
    case 6: break;
    default: kinds = {KindFaktury, KindKasa, KindPrzelewy};
    }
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
    if (busyForOthers(KindFaktury) || busyForOthers(KindKasa) || busyForOthers(KindPrzelewy)) {
        lbIle->SetCaption(QStringLiteral(u"&Plik bazy danych jest chwilowo zajęty.\r\n") + LockedListNames());
        sg->hide();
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
        return;
    }
    lbIle->ShowWait(QStringLiteral(u"Wyszukuję dane..."));
    tVqxList &work = VqxWorkList(0);
    work.Clear();
    double start = 0, end = 0;
    belka->GetDates(start, end);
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
    lbIle->ShowWait(QStringLiteral(u"Przygotowuję dane..."));
    // Each object is described once: the sort's comparisons would otherwise
    // describe (and total) every document again for each comparison.
    // The numbers' sort keys are made once too: many documents of one day
    // would otherwise have their numbers read again in every comparison.
    struct TDescribed {
        TDigestEntry Entry;
        tVqxObject *Object;
        TGridSortKey NumberKey;
    };
    std::vector<TDescribed> described;
    described.reserve(size_t(work.Count()));
    for (qsizetype i = 0; i < work.Count(); ++i)
        if (tVqxObject *object = work.GetItem(i)) {
            TDigestEntry entry = src.Describe(object);
            TGridSortKey key =
                entry.Kind == TDigestEntryKind::Document ? MakeGridSortKey(entry.Number) : TGridSortKey();
            described.push_back({std::move(entry), object, std::move(key)});
        }
    // The order of DigestEntryBefore, with the keys made above.
    std::stable_sort(described.begin(), described.end(), [](const TDescribed &a, const TDescribed &b) {
        if (a.Entry.Date != b.Entry.Date)
            return a.Entry.Date > b.Entry.Date;
        const bool docA = a.Entry.Kind == TDigestEntryKind::Document;
        const bool docB = b.Entry.Kind == TDigestEntryKind::Document;
        if (docA != docB)
            return docA;
        return docA && CompareGridSortKeys(a.NumberKey, b.NumberKey, 0) > 0;
    });
    work.Clear();
    for (const TDescribed &d : described)
        work.Add(d.Object);
    lbIle->ShowWait(QStringLiteral(u"Wypełniam tabelkę..."));
    // The rows come in the order just sorted: each row takes its object's
    // description from there rather than describing (and totalling) it again.
    m_described.clear();
    m_described.reserve(described.size());
    for (TDescribed &d : described)
        m_described.push_back({d.Object, std::move(d.Entry)});
    m_nextDescribed = 0;
    try {
        FillGridFromListEx(sg, &work, true, nullptr, [this](tVqxObject *object, TRowWriter &row, TGridSums &sums) {
            FormatRow(object, row, sums);
        });
    } catch (...) {
        m_described.clear();
        throw;
    }
    m_described.clear();
    SetTitles();
    m_contentWidths.clear();
    for (int c = 0; c < sg->ColCount(); ++c)
        m_contentWidths.append(sg->ColWidth(c));
    FitColumns();
    lbIle->RestoreText(Format(QStringLiteral(u"Ilość wyświetlonych dokumentów: %d|menu"), {int(work.Count())}));
    for (int kind : {KindFaktury, KindKasa, KindPrzelewy, KindZamowienia})
        if (tVqxList *list = FindListByKind(kind))
            list->Unlock();
}

void TeRaporcik_Dokumenty::SetTitles()
{
    const QStringList titles{QStringLiteral("Lp."), QStringLiteral("Numer"), QStringLiteral("Data"),
                             QStringLiteral("Kwota"), QStringLiteral("Kontrahent")};
    for (int c = 0; c < titles.size(); ++c)
        sg->SetCell(0, c, titles.at(c));
}

void TeRaporcik_Dokumenty::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    TDigestEntry described;
    if (m_nextDescribed < m_described.size() && m_described[m_nextDescribed].first == object)
        described = std::move(m_described[m_nextDescribed++].second);
    else
        described = DigestSources().Describe(object);
    const TDigestEntry &e = described;
    const QString number = EscapeMarkup(e.Number);
    const QString kindName = EscapeMarkup(e.KindName);
    switch (e.Kind) {
    case TDigestEntryKind::Document:
        row.SetCell(1, Format(QStringLiteral("<A HREF=\"F:%s\">%s</A>"), {number, number}) +
                           QStringLiteral("<br>") + kindName + QStringLiteral("</>"));
        row.SetCell(2, cbCo->ItemIndex() == 4
                           ? QStringLiteral("<p align=\"alRight\"></><b></>") + DueDateHtml(e.PaymentDate)
                           : rightAligned(FormatDateShort(e.Date)));
        row.SetCell(3, rightAligned(MoneyToText(e.Amount)));
        sums[3] += e.Amount;
        break;
    case TDigestEntryKind::Transfer:
        row.SetCell(1, QStringLiteral("<IMG src=\"res://QB_PRZELEW\" align=\"bottom\">") +
                           Format(QStringLiteral("<A HREF=\"P:PRZELEW\">%s %s</A>"), {kindName, number}));
        row.SetCell(2, rightAligned(FormatDateShort(e.Date)));
        row.SetCell(3, rightAligned(MoneyToText(-e.Amount)));
        sums[3] -= e.Amount;
        break;
    case TDigestEntryKind::CashEntry: {
        const QString icon = e.Receipt ? QStringLiteral("<IMG src=\"res://GRID_KP\" align=\"bottom\">")
                                       : QStringLiteral("<IMG src=\"res://GRID_KW\" align=\"bottom\">");
        row.SetCell(1, icon + Format(QStringLiteral("<A HREF=\"K:%s\">%s %s</A>"), {number, kindName, number}));
        row.SetCell(2, rightAligned(FormatDateShort(e.Date)));
        const Money signedAmount = e.Receipt ? e.Amount : -e.Amount;
        row.SetCell(3, rightAligned(MoneyToText(signedAmount)));
        sums[3] += signedAmount;
        break;
    }
    }
    row.SetCell(4, partyCell(e));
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
        DigestSources().GoodsDossier(ok ? goods : 0);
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
