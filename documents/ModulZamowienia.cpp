/*
 * Shows the customer orders of a period in a grid and runs the commands on the selected order and
 * on its advances. CollectItems picks the orders and resets two counters, FormatRow writes a row
 * for each order and raises the counters, and AfterFill puts them in the footer, so the three have
 * to run in that order. Clicking a row makes its order the current one of the list and opens a
 * lower panel when that order has advances. Commands that change advances or payments end in
 * Changed, which marks the data modified and rebuilds both grids; the others call RefreshList at
 * most.
 */
#include "documents/ModulZamowienia.h"

#include "core/DateTimeFormat.h"
#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/ShellOpen.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/PartyItem.h"
#include "data/PartyRecord.h"
#include "data/PartyTexts.h"
#include "documents/DocumentsParts.h"
#include "data/SmallRows.h"
#include "documents/DocumentLists.h"
#include "documents/EdycjaFaktury.h"
#include "documents/DocumentListParts.h"
#include "documents/Faktura.h"
#include "documents/NowaFakturaWarianty.h"
#include "documents/Zamowienia.h"
#include "documents/ZaplataZaFakture.h"
#include "app/GridService.h"
#include "app/ModuleRegistry.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStringBuilder>

namespace {

} // namespace

TeModulZamowienia::TeModulZamowienia(QWidget *parent) : TeModulListy(parent)
{
    setObjectName(QStringLiteral("TeModulZamowienia"));
    setWindowTitle(QStringLiteral(u"Zamówienia"));

    // Runs from a Qt signal, and an exception must not pass through Qt's signal delivery, so the
    // refresh goes through GuardedCall.
    const auto refresh = [this] { GuardedCall([this] { RefreshList(); }); };
    auto *filters = new TvqxPanel(pFiltr, alTop);
    eKlient = AddFilterEdit(filters, "eKlient", QStringLiteral(u"klient…"), [this] { RefreshList(); });
    eKlient->setFixedWidth(220);
    cbTylkoOczekujace = AddFilterBox(filters, "cbTylkoOczekujace", QStringLiteral(u"tylko oczekujące"), false);
    cbTresc = AddFilterBox(filters, "cbTresc", QStringLiteral(u"pokaż treść zamówień"), false);
    // Both heights derive from the edit field, so they are set after it exists. With a size hint
    // of 22 the filter row becomes 26 high and pFiltr 28 + 26 + 6 = 60.
    filters->setFixedHeight(eKlient->sizeHint().height() + 4);
    pFiltr->setFixedHeight(28 + filters->height() + 6);
    for (QCheckBox *b : {cbTylkoOczekujace, cbTresc})
        connect(b, &QCheckBox::toggled, this, refresh);

    pPrzyciski = new TvqxPanel(this, alLeft);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    pPrzyciski->setFixedWidth(170);
    const auto button = [this](const char *name, const QString &caption, TVqxGlyphType glyph,
                               std::function<void()> click) {
        AddCommandLabel(pPrzyciski, name, caption, glyph, std::move(click));
    };
    button("bNoweZamowienie", QStringLiteral(u"Nowe zamówienie"), b_Dodaj, [this] { Wprowadzamwienie1Click(); });
    SetNewDocumentCommand([this] { Wprowadzamwienie1Click(); });
    button("bZamowieniezNetu", QStringLiteral(u"Zamówienie z internetu"), b_Dodaj,
           [this] { Nowezamwieniezesklepuinternetowego1Click(); });
    button("bZrealizuj", QStringLiteral(u"Zrealizuj (faktura)"), b_OKgreen,
           [this] { ZrealizujOczekujacaFakture1Click(); });
    button("bZmienZamowienia", QStringLiteral(u"Zmień"), b_Write, [this] { bZmienZamowieniaClick(); });
    button("bSkopiuj", QStringLiteral(u"Skopiuj"), b_Dodaj, [this] { bSkopiujClick(); });
    // The buyer is copied into a local, so the pro-forma gets the address of that copy and not of
    // the order's own record. The pointer is good only until this handler returns. The items are
    // passed as the order's own list.
    button("bProForma", QStringLiteral(u"Pro-forma"), b_Write, [this] {
        TCustomFaktura *o = SelectedOrder();
        const TDane buyer = o->DaneKontrahenta;
        NowaFakturaProForma(&o->Pozycje(), &buyer);
    });
    button("bDrukujFakture", QStringLiteral(u"Drukuj zamówienie"), b_Drukuj, [this] { SelectedOrder()->Drukuj(); });
    // The order printed as an offer or a cost estimate for the client.
    const auto order = [this]() -> TFaktura & {
        // The offer and the cost estimate are called on TFaktura, while the selection is a
        // TCustomFaktura. An object of another class gives the same error as an empty selection,
        // and the dereference below relies on RaiseError not returning.
        auto *f = dynamic_cast<TFaktura *>(SelectedOrder());
        if (!f)
            RaiseError(SelectionError());
        return *f;
    };
    button("bDrukujOferte", QStringLiteral(u"Drukuj ofertę"), b_Drukuj, [order] { order().PrintOffer(); });
    button("bKosztorys", QStringLiteral(u"Kosztorys"), b_Drukuj, [order] { order().PrintCostEstimate(); });
    // An order that is not a TFaktura is passed over without a message here, unlike in the two
    // print commands above. The list is refreshed in either case.
    button("bPotwierdzenieMailem", QStringLiteral(u"Potwierdź mailem"), b_Koperta, [this] {
        if (auto *f = dynamic_cast<TFaktura *>(SelectedOrder()))
            f->MailOrderConfirmation();
        RefreshList();
    });
    button("bPrzelewDoZamowienia", QStringLiteral(u"Przelew"), b_Bank_NBP,
           [this] { SelectedOrder()->SettleRemaining(); });
    button("bDrukujWykaz", QStringLiteral(u"Wykaz"), b_Drukuj_Wykaz,
           [this] { PrintGrid(sg, QStringLiteral(u"Wykaz zamówień"), QString(), true); });
    button("bUsunZamowienie", QStringLiteral(u"Usuń"), b_Usun, [this] { bUsunZamowienieClick(); });

    pZaliczki = new TvqxPanel(this, alBottom);
    pZaliczki->setObjectName(QStringLiteral("pZaliczki"));
    pZaliczki->setFixedHeight(170);
    auto *zaliczkiPrzyciski = new TvqxPanel(pZaliczki, alLeft);
    zaliczkiPrzyciski->setFixedWidth(170);
    // These buttons sit inside pZaliczki, so they appear and vanish with it, as sgClick decides.
    const auto advance = [zaliczkiPrzyciski](const char *name, const QString &caption, TVqxGlyphType glyph,
                                             std::function<void()> click) {
        AddCommandLabel(zaliczkiPrzyciski, name, caption, glyph, std::move(click));
    };
    advance("bDodajZaliczke", QStringLiteral(u"Dodaj zaliczkę"), b_Dodaj, [this] { bDodajZaliczkeClick(); });
    advance("bZmienZaliczke", QStringLiteral(u"Zmień"), b_Write, [this] { bZmienZaliczkeClick(); });
    advance("bUsunZaliczke", QStringLiteral(u"Usuń"), b_Usun, [this] { bUsunZaliczkeClick(); });
    advance("bZaplacono", QStringLiteral(u"Zapłacono"), b_OKgreen, [this] { bZaplaconoClick(); });
    advance("bKP", QStringLiteral(u"KP"), b_KP, [this] { bKPClick(); });
    advance("bPrzelewDoZaliczki", QStringLiteral(u"Przelew"), b_Bank_NBP, [this] { bPrzelewDoZaliczkiClick(); });
    advance("bFakturaDoZaliczki", QStringLiteral(u"Faktura zaliczkowa"), b_Write,
            [this] { bFakturaDoZaliczkiClick(); });
    advance("bDrukujZaliczki", QStringLiteral(u"Drukuj wykaz"), b_Drukuj, [this] { bDrukujZaliczkiClick(); });
    sgZaliczki = new TVqxGrid(pZaliczki);
    sgZaliczki->setObjectName(QStringLiteral("sgZaliczki"));
    SetAlign(sgZaliczki, alClient);
    pZaliczki->hide();
    sg->raise();

    // The position of a title is the column number that FormatRow, AfterFill and StretchColumn use
    // as a plain constant. Counting from 0, the client is 4, the value 6, the number of advances 7
    // and the contents 10; a title put in between means changing all of them.
    SetTitles({QStringLiteral("Lp"), QStringLiteral("Numer"), QStringLiteral("Data"), QStringLiteral("Stan"),
               QStringLiteral("Klient"), QStringLiteral(u"Data sprzedaży"), QStringLiteral(u"Wartość"),
               QStringLiteral("Zal."), QStringLiteral("Zaliczki"), QStringLiteral("Faktura"),
               QStringLiteral(u"Treść")});
    // Three lines are needed by the client cell (name, address, mail with phone) and by the value
    // cell (gross, VAT, net).
    SetGridRowLines(sg, 3);
    sg->SetOnClick([this] { GuardedCall([this] { sgClick(); }); });
    // Only mail links, like those FormatRow makes for the client, are opened; a click on another
    // kind of link does nothing. The test ignores case, so "MAILTO:" works as well.
    connect(sg, &TVqxGrid::AnchorClicked, this, [](int, int, const QString &address) {
        GuardedCall([address] {
            if (address.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive))
                OpenUrl(address);
        });
    });

    pmZamowienia = new QMenu(this);
    pmZamowienia->setObjectName(QStringLiteral("pmZamowienia"));
    const auto item = [this](const char *name, const QString &caption, std::function<void()> click) {
        AddCommandItem(pmZamowienia, name, caption, std::move(click));
    };
    item("Wprowadzamwienie1", QStringLiteral(u"Wprowadź zamówienie"), [this] { Wprowadzamwienie1Click(); });
    item("Nowezamwieniezesklepuinternetowego1", QStringLiteral(u"Nowe zamówienie ze sklepu internetowego"),
         [this] { Nowezamwieniezesklepuinternetowego1Click(); });
    item("ZrealizujOczekujacaFakture1", QStringLiteral(u"Zrealizuj zamówienie (wystaw fakturę)"),
         [this] { ZrealizujOczekujacaFakture1Click(); });
    item("MenuItem14", QStringLiteral(u"Edytuj zamówienie"), [this] { MenuItem14Click(); });
    item("MenuItem16", QStringLiteral(u"Usuń zamówienie"), [this] { MenuItem16Click(); });
    item("Patnoci1", QStringLiteral(u"Płatności…"), [this] { Patnoci1Click(); });
    item("Potwierdwystawieniefakturymailem1", QStringLiteral(u"Potwierdź wystawienie faktury mailem"), [this] {
        if (auto *f = dynamic_cast<TFaktura *>(SelectedOrder()))
            f->MailIssueConfirmation();
    });
    // The confirmation with the order itself attached as the program's page
    // file (PDF).
    item("WylijpotwierdzeniemailemjakoEMF1", QStringLiteral(u"Wyślij potwierdzenie mailem jako PDF"),
         [this] {
             if (auto *f = dynamic_cast<TFaktura *>(SelectedOrder()))
                 f->MailInvoiceAsEmf();
         });
    item("Wylijofertmailem1", QStringLiteral(u"Wyślij ofertę mailem"), [this] {
        if (auto *f = dynamic_cast<TFaktura *>(SelectedOrder()))
            f->MailOffer();
    });
    item("duplikatfaktury1", QStringLiteral(u"Duplikat"), [this] { SelectedOrder()->PrintDuplicate(); });
    item("Wydrukujwezwaniedozapaty1", QStringLiteral(u"Wydrukuj wezwanie do zapłaty"), [this] {
        if (auto *f = dynamic_cast<TFaktura *>(SelectedOrder()))
            f->PrintPaymentReminder();
    });
    item("Wylijmailem1", QStringLiteral(u"Wyślij wykaz mailem"), [this] {
        MailGridAsHtml(sg, QStringLiteral(u"Wykaz zamówien"), FormatDateTime(LongDateFormat(), Today()));
    });
    item("Towaryiusugi1", QStringLiteral(u"Towary i usługi"), [] { DocumentsServices().ShowModulTowary(); });
    item("vqxClickableLabel6", QStringLiteral(u"Opcje wydruków"), [] { DocumentsServices().ShowPrintSettings(); });
    pmZamowienia->addSeparator();
    item("Wyjcie1", QStringLiteral(u"Wyjście"), [this] { Wyjcie1Click(); });
    // With this policy Qt sends a signal instead of handling the menu itself. The point comes in
    // local coordinates and popup wants screen ones, hence the mapping.
    sg->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sg, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmZamowienia->popup(sg->mapToGlobal(at)); });
}

void TeModulZamowienia::Wyjcie1Click() { LeaveModule(*this); }

tVqxList *TeModulZamowienia::List() const { return CustomerOrdersList(); }

QString TeModulZamowienia::SelectionError() const { return QStringLiteral(u"Nie zaznaczono żadnego zamówienia!"); }

// An order has to pass each filter that is on: pending, period, client. The text search comes
// last, so it runs only for orders that passed the cheaper tests. Without a list nothing is added.
void TeModulZamowienia::CollectItems(TStringsWithObjects &strings)
{
    tVqxList *list = CustomerOrdersList();
    if (!list)
        return;
    const bool pendingOnly = cbTylkoOczekujace->isChecked();
    const TOkres period = belka->GetRange();
    // Trimmed and lowered once for the whole loop; a field holding only spaces becomes empty and
    // switches the client filter off.
    const QString client = LowerText(eKlient->text().trimmed());
    m_dates.Start();
    // FormatRow adds to these for each row, so without the reset a second refresh would count on
    // from the first.
    m_fulfilled = m_advances = 0;
    // Count loads the list once; the entries are then read directly (each
    // GetItem would ask the disk again whether the file changed).
    list->Count();
    const qsizetype count = list->RawCount();
    for (qsizetype i = 0; i < count; ++i) {
        auto *order = dynamic_cast<TCustomFaktura *>(list->RawItem(i));
        if (!order || (pendingOnly && !order->OrderConfirmed()))
            continue;
        const TDateTime entered = order->IssueDate();
        // Both ends of the period belong to it, and an end of 0 means no upper limit. For a period
        // from 45000 to 45030 an order entered at 45030 stays and one at 45031 is left out; with
        // the end at 0 both stay. The test uses IssueDate, while column 2 shows OrderDate.
        if (entered < period.Start || (period.End != 0 && entered > period.End))
            continue;
        // The typed text may occur anywhere in the text made of the client's record, so it is not
        // limited to the name. Both sides are lowered, which makes case irrelevant.
        if (!client.isEmpty() && !LowerText(DaneToTabRow(order->DaneKontrahenta)).contains(client))
            continue;
        strings.append({QString(), order});
    }
}

void TeModulZamowienia::AfterFill()
{
    // FormatRow fills column 10 under the same check box, so a visible column has its contents and
    // a hidden one costs no work.
    ShowGridColumn(cbTresc->isChecked(), sg, 10);
    // Columns 3 and 7 count (fulfilled orders, advances): numbers, not money.
    const int footer = sg->RowCount() - 1;
    // The footer is the last row. With a single row its index would be 0, the title row, which
    // must not be overwritten.
    if (footer < 1)
        return;
    sg->SetCell(footer, 3, GridFooterCell(QString::number(m_fulfilled)));
    sg->SetCell(footer, 7, GridFooterCell(QString::number(m_advances)));
}

// Called once for each collected order. Besides writing the cells it raises m_fulfilled and
// m_advances, so a further call for the same order without CollectItems in between would count it
// twice.
void TeModulZamowienia::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    auto *o = dynamic_cast<TCustomFaktura *>(object);
    if (!o)
        return;
    // A true OrderConfirmed is read throughout this module as "still waiting": the pending filter
    // keeps such orders and fulfilling demands it. False means the order has been fulfilled.
    const bool pending = o->OrderConfirmed();
    row.SetCell(1, u"<b></>" % EscapeMarkup(o->Number()));
    row.SetCell(2, m_dates.Short(o->OrderDate()));
    if (!pending) {
        row.SetCell(3, QStringLiteral("<b></>OK"));
        ++m_fulfilled;
    }
    const TDane &k = o->DaneKontrahenta;
    // Cells are read as markup, so names, addresses and phone numbers are escaped; a "<" in a name
    // would otherwise be taken for a tag.
    row.SetCell(4, u"<b>" % EscapeMarkup(DaneDisplayName(k)) % u"</b><br>" % EscapeMarkup(DaneAddressLine(k)) %
                       u"<br>" % MailtoLink(k.Email, false) % EscapeMarkup(k.Telefon));
    if (pending)
        row.SetCell(5, m_dates.Due(o->SaleDate()));
    Money net, vat, gross;
    o->GetTotals(net, vat, gross);
    const TListAmounts a(*o);
    // Gross comes first in bold, then VAT, then net, but only gross goes into the column's sum.
    // The index of sums is the column number, so it has to change together with the cell's.
    row.SetCell(6, kCellRight % u"<b>" % a.Cell(gross, MoneyToText) % u"</b><br>" % a.Cell(vat, MoneyToText) % u"<br>" %
                       a.Cell(net, MoneyToText));
    a.AddTo(sums[6], gross);
    // Only the advances: payments recorded in the order's payments dialog
    // are payments, whatever their flags mean.
    if (o->PaymentsStored()) {
        const int advances = ZaliczkiCount(*o);
        if (advances > 0) {
            row.SetCell(7, kCellRight % QString::number(advances));
            row.SetCell(8, kCellRight % MoneyPriceHtml(ZaliczkiSum(*o)));
            // Counts advances and not orders: an order with 2 and another with 3 give 5 in the
            // footer. Orders without advances leave columns 7 and 8 empty.
            m_advances += advances;
        }
    }
    row.SetCell(9, EscapeMarkup(o->FollowUpDocument()));
    if (cbTresc->isChecked())
        row.SetCell(10, o->GetLinesHtml());
}

TCustomFaktura *TeModulZamowienia::SelectedOrder() { return SelectedAs<TCustomFaktura>(); }

// An empty selection is reported by the grid's helper; the second test turns away a row whose
// object is not an advance, so callers may use the result without checking it.
TRata *TeModulZamowienia::SelectedZaliczka()
{
    auto *advance = dynamic_cast<TRata *>(GridSelectedObjectOrError(sgZaliczki));
    if (!IsZaliczka(advance))
        RaiseError(QStringLiteral(u"Zaznacz na liście jakiś element!"));
    return advance;
}

// Runs on a click and again from Changed, so it must cope with having no order under the current
// row: the panel is then hidden and nothing else is touched.
void TeModulZamowienia::sgClick()
{
    ExpandCurrentGridRow(sg);
    auto *o = dynamic_cast<TCustomFaktura *>(GridSelectedObject(sg));
    if (o)
        CustomerOrdersList()->SetCurrent(o);
    // PaymentsStored is asked first, as in FormatRow, so the advances are counted only for an
    // order that has stored payments.
    const bool show = o && o->PaymentsStored() && ZaliczkiCount(*o) > 0;
    pZaliczki->setVisible(show);
    if (!show)
        return;
    TStringsWithObjects advances;
    const tVqxList &rows = o->Wplaty();
    // Wplaty holds ordinary payments as well. From five entries of which two are advances, the
    // lower grid gets those two.
    for (qsizetype i = 0; i < rows.RawCount(); ++i)
        if (IsZaliczka(rows.RawItem(i)))
            advances.append({QString(), dynamic_cast<tVqxObject *>(rows.RawItem(i))});
    // Must equal the number of titles below. The paid count goes to column 2, the state, and
    // column 5, the title, is the one passed to FitGridColumns.
    sgZaliczki->SetColCount(7);
    FillGridFromStrings(sgZaliczki, &advances, true, nullptr);
    const QStringList titles = {QStringLiteral("Lp"),    QStringLiteral("Nr"),    QStringLiteral("Stan"),
                                QStringLiteral("Kwota"), QStringLiteral("Data"),  QStringLiteral(u"Tytuł"),
                                QStringLiteral(u"Zamówienie")};
    for (int i = 0; i < titles.size(); ++i)
        sgZaliczki->SetCell(0, i, titles.at(i));
    // The paid advances are counted: a number, not money.
    int paid = 0;
    for (const TStringWithObject &a : advances)
        if (const auto *advance = dynamic_cast<const TRata *>(a.Object))
            paid += advance->Paid() && !advance->Cancelled();
    sgZaliczki->SetCell(sgZaliczki->RowCount() - 1, 2, GridFooterCell(QString::number(paid)));
    FitGridColumns(sgZaliczki, 5, true, false);
}

// The common end of the commands that alter advances or payments. The flag on the order is brought
// up to date before the grid is drawn again, and both the payments and the orders list are marked
// modified. sgClick comes last because it reads the current row, which RefreshList has just
// rebuilt.
void TeModulZamowienia::Changed(TCustomFaktura &order)
{
    UpdateZaliczkiFlag(order);
    order.Wplaty().MarkModified();
    CustomerOrdersList()->MarkModified();
    RefreshList();
    sgClick();
}

void TeModulZamowienia::bDodajZaliczkeClick()
{
    TCustomFaktura *o = SelectedOrder();
    RequireRight(CustomerOrdersList(), TRight::Edit);
    // The advance belongs to the unique_ptr until the dialog is accepted, so cancelling frees it
    // and leaves the order untouched. On acceptance release hands it to the payments list.
    auto advance = std::make_unique<TRata>();
    advance->SetRowDate(Today());
    // Numbered one above the present count: an order with three advances offers 4. The dialog
    // opens after this, with number and date already filled in.
    advance->SetNumber(ZaliczkiCount(*o) + 1);
    if (!advance->Edytuj())
        return;
    o->Wplaty().Add(advance.release());
    Changed(*o);
}

void TeModulZamowienia::bZmienZaliczkeClick()
{
    TCustomFaktura *o = SelectedOrder();
    RequireRight(CustomerOrdersList(), TRight::Edit);
    // The dialog works on the stored advance itself, not on a copy; Changed follows only when
    // Edytuj reports true.
    if (SelectedZaliczka()->Edytuj())
        Changed(*o);
}

void TeModulZamowienia::bUsunZaliczkeClick()
{
    TCustomFaktura *o = SelectedOrder();
    RequireRight(CustomerOrdersList(), TRight::Edit);
    // Changed is skipped when the removal did not take place, so nothing is marked modified then.
    if (ConfirmAndRemove(o->Wplaty(), SelectedZaliczka()))
        Changed(*o);
}

void TeModulZamowienia::bDrukujZaliczkiClick()
{
    PrintGrid(sgZaliczki, QStringLiteral("Wykaz zaliczek"),
              QStringLiteral("Zamówienie:<br>") + SelectedOrder()->OpisHtmlDoListy(), false);
}

void TeModulZamowienia::bZaplaconoClick()
{
    TCustomFaktura *o = SelectedOrder();
    RequireRight(CustomerOrdersList(), TRight::Edit);
    if (ZaliczkaZaplacono(*o, *SelectedZaliczka()))
        Changed(*o);
}

void TeModulZamowienia::bKPClick()
{
    TCustomFaktura *o = SelectedOrder();
    RequireRight(CustomerOrdersList(), TRight::Edit);
    TRata *advance = SelectedZaliczka();
    GetOrCreateCurrentUser();
    // The advance becomes paid only when the KP form reports success; a cancelled form leaves its
    // state and date as they were.
    if (!DocumentsServices().ShowNewKPFor(o->DaneKontrahenta, ZaliczkaTitle(*o, *advance), advance->Amount()))
        return;
    advance->SetPaid(true);
    // Replaces the date the advance had before with the day of payment.
    advance->SetRowDate(Today());
    Changed(*o);
}

// Unlike the KP command, this passes DaneFirmy as the party, does not mark the advance paid and
// changes nothing in the order, so neither the Edit right nor Changed is involved.
void TeModulZamowienia::bPrzelewDoZaliczkiClick()
{
    TCustomFaktura *o = SelectedOrder();
    TRata *advance = SelectedZaliczka();
    GetOrCreateCurrentUser();
    DocumentsServices().ShowNewPrzelewFor(o->DaneFirmy, ZaliczkaTitle(*o, *advance), advance->Amount(),
                                 advance->RowDate());
}

void TeModulZamowienia::bFakturaDoZaliczkiClick()
{
    TCustomFaktura *o = SelectedOrder();
    FakturaDoZaliczki(*o, *SelectedZaliczka());
}

void TeModulZamowienia::Wprowadzamwienie1Click()
{
    OpenNewDocument(51);
    // The outcome of the form is not looked at: the list is read again whether or not an order was
    // entered.
    RefreshList();
}

void TeModulZamowienia::Nowezamwieniezesklepuinternetowego1Click()
{
    OpenNewDocument(54);
    RefreshList();
}

void TeModulZamowienia::ZrealizujOczekujacaFakture1Click()
{
    TCustomFaktura *o = SelectedOrder();
    // Keeps an order from being fulfilled a second time; the list is refreshed afterwards because
    // the order's state and follow-up document are shown in its row.
    if (!o->OrderConfirmed())
        RaiseError(QStringLiteral(u"Zamówienie zostało już zrealizowane, nie można go zrealizować!"));
    RealizujZamowienie(o);
    RefreshList();
}

// The button passes true and is refused for a fulfilled order, while the menu item passes false
// and opens it as well. The rest of the way is shared.
void TeModulZamowienia::EditOrder(bool checkPending)
{
    TCustomFaktura *o = SelectedOrder();
    if (checkPending && !o->OrderConfirmed())
        RaiseError(QStringLiteral(u"Zamówienie zostało już zrealizowane, nie można go zmienić!"));
    if (EditDocumentChecked(CustomerOrdersList(), o))
        RefreshList();
}

void TeModulZamowienia::bZmienZamowieniaClick() { EditOrder(true); }

void TeModulZamowienia::MenuItem14Click() { EditOrder(false); }

// The button passes true, so an order with advances stops with an error before the question. The
// menu item passes false and goes straight to the question, which is asked on both ways.
void TeModulZamowienia::DeleteOrder(bool checkAdvances)
{
    TCustomFaktura *o = SelectedOrder();
    if (checkAdvances && ZaliczkiCount(*o) > 0)
        RaiseError(QStringLiteral(u"To zamówienie ma wprowadzone zaliczki!\r\nNie można usunąć takiego zamówienia."));
    if (DeleteDocumentAsked(CustomerOrdersList(), o,
                            QStringLiteral(u"Czy usunąć to zamówienie?\r\n") + o->GetTitle()))
        RefreshList();
}

void TeModulZamowienia::bUsunZamowienieClick() { DeleteOrder(true); }

void TeModulZamowienia::MenuItem16Click() { DeleteOrder(false); }

void TeModulZamowienia::bSkopiujClick()
{
    TCustomFaktura *o = SelectedOrder();
    // The right to add is checked before the question, so a user without it is not asked in vain.
    RequireAddRight(CustomerOrdersList());
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy skopiować to zamówienie?\r\n") + o->OpisHtmlDoListy()))
        return;
    CopyZamowienie(*o);
    RefreshList();
}

void TeModulZamowienia::Patnoci1Click()
{
    TCustomFaktura *o = SelectedOrder();
    RequireRight(CustomerOrdersList(), TRight::Edit);
    // The payments dialog can alter advances too, so it ends in Changed, which updates the
    // advances flag and the lower panel, and not in a plain refresh.
    if (EditPayments(o))
        Changed(*o);
}

void RegisterOrdersModule() { RegisterModuleForm(244, FormClassOf<TeModulZamowienia>()); }
