/*
 * Shows supplier orders (TCustomFaktura) and general orders (TZamowienieOgolne) in one grid,
 * though they live in two separate lists. CollectItems gathers both for the chosen period,
 * FormatRow writes each row by the object's dynamic type and counts the ones marked "OK", and
 * AfterFill puts that count in the footer. The commands act on the selected object and use the
 * same type test to pick the list, the right and the dialog. Adding, editing and deleting refresh
 * the grid only when the called function reports a change.
 */
#include "documents/ModulDostawcyZamowienia.h"

#include "core/DateTimeFormat.h"
#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/TextMarkup.h"
#include "core/Dates.h"
#include "data/PartyTexts.h"
#include "documents/DocumentsParts.h"
#include "data/SmallRows.h"
#include "documents/DocumentCommands.h"
#include "documents/DocumentFilters.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "app/ListModuleParts.h"
#include "documents/DocumentListParts.h"
#include "documents/NoweZamowienieDlaDostawcy.h"
#include "documents/NoweZamowienieOgolne.h"
#include "documents/SmallDocuments.h"
#include "app/GridService.h"
#include "app/ModuleRegistry.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QMenu>
#include <QStringBuilder>

namespace {

const QString ListTitle = QStringLiteral(u"Wykaz zamówień");

// The party cell: the mail link directly followed by the name, then the
// one-line address, each cut to 50 characters (cut before escaping, so a cut
// never splits an entity).
QString PartyCell(const TDane &k)
{
    return MailtoLink(k.Email, false) % u"<b>" % EscapeMarkup(TruncateWithEllipsis(50, DaneDisplayName(k))) %
           u"</b><br>" % EscapeMarkup(TruncateWithEllipsis(50, DaneAddressLine(k))) % u"</>";
}

// The text is escaped before TextToCellLine reshapes it, so a "<" typed in a goods name is already
// an entity by then and cannot act as markup.
QString LinesCell(const QString &text) { return TextToCellLine(EscapeMarkup(text)) % u"<b></>"; }

} // namespace

TeModulDostawcyZamowienia::TeModulDostawcyZamowienia(QWidget *parent) : TeModulListy(parent)
{
    setObjectName(QStringLiteral("TeModulDostawcyZamowienia"));
    setWindowTitle(QStringLiteral(u"Zamówienia dla dostawców"));
    // A second pointer to the base class's grid, not another grid; both names always mean the same
    // widget.
    sgZamowienia = sg;
    sg->setObjectName(QStringLiteral("sgZamowienia"));

    auto *boxes = new TvqxPanel(pFiltr, alTop);
    cbTylkoNieRozliczone =
        AddFilterBox(boxes, "cbTylkoNieRozliczone", QStringLiteral(u"tylko nierozliczone"), false);
    // The heights build on each other: with a size hint of 20 the box panel gets 24, and the
    // filter panel below gets 28 + 24 + 4 = 56. A second row of boxes would need both lines
    // changed.
    boxes->setFixedHeight(cbTylkoNieRozliczone->sizeHint().height() + 4);
    pFiltr->setFixedHeight(28 + boxes->height() + 4);
    // Connected after the box has been made, so creating it starts no refresh.
    connect(cbTylkoNieRozliczone, &QCheckBox::toggled, this, [this] { GuardedCall([this] { RefreshList(); }); });

    pPrzyciski = new TvqxPanel(this, alLeft);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    pPrzyciski->setFixedWidth(170);
    const auto button = [this](const char *name, const QString &caption, TVqxGlyphType glyph,
                               std::function<void()> click) {
        return AddCommandLabel(pPrzyciski, name, caption, glyph, std::move(click));
    };
    bNowe = button("bNowe", QStringLiteral(u"Nowe zamówienie"), b_Write, [this] { bNoweClick(); });
    // The new-document command shares the handler of bNowe, so it starts a supplier order, not a
    // general one.
    SetNewDocumentCommand([this] { bNoweClick(); });
    bZamowienieOgolne = button("bZamowienieOgolne", QStringLiteral(u"Zamówienie ogólne"), b_Write,
                               [this] { bZamowienieOgolneClick(); });
    bZmien = button("bZmien", QStringLiteral(u"Zmień"), b_Write, [this] { bZmienClick(); });
    bUsun = button("bUsun", QStringLiteral(u"Usuń"), b_Usun, [this] { bUsunZamowienieClick(); });
    bDrukujZamowienie =
        button("bDrukujZamowienie", QStringLiteral("Drukuj"), b_Drukuj, [this] { bDrukujZamowienieClick(); });
    bDrukujWykaz = button("bDrukujWykaz", ListTitle, b_Drukuj_Wykaz, [this] { bDrukujWykazClick(); });
    bMailem = button("bMailem", QStringLiteral(u"Wyślij mailem"), b_Koperta, [this] { Wylijmailem1Click(); });
    bZapiszdoTXT = button("bZapiszdoTXT", QStringLiteral("Zapisz do TXT"), b_Zapisz, [this] { ExportToTxt(); });
    bZapiszdoHTM = button("bZapiszdoHTM", QStringLiteral("Zapisz do HTM"), b_Zapisz, [this] { bZapiszdoHTMClick(); });
    // Raised once the panels exist, so that the docking gives the grid the space they leave.
    sg->raise();

    // The order of the titles fixes the column numbers used elsewhere: "Rozl." is 2 for the footer
    // count, "Brutto / netto" is 6 for the sums and "Towary" is 8 for StretchColumn. A title added
    // in the middle shifts the indexes in FormatRow, AfterFill and the header.
    SetTitles({QStringLiteral("Lp"), QStringLiteral("Data"), QStringLiteral("Rozl."), QStringLiteral("Dostawca"),
               QStringLiteral(u"Data sprzedaży"), QStringLiteral("Dostawa"), QStringLiteral("Brutto / netto"),
               QStringLiteral(u"Płatność"), QStringLiteral("Towary")});
    // Two text lines per row match the cells FormatRow builds with CellTwoLines and PartyCell.
    SetGridRowLines(sg, 2);
    sg->SetOnClick([this] { GuardedCall([this] { ExpandCurrentGridRow(sg); }); });
    connect(sg, &TVqxGrid::doubleClicked, this, [this] { GuardedCall([this] { bZmienClick(); }); });

    pmZamowienia = new QMenu(this);
    pmZamowienia->setObjectName(QStringLiteral("pmZamowienia"));
    const auto item = [this](const char *name, const QString &caption, std::function<void()> click) {
        AddCommandItem(pmZamowienia, name, caption, std::move(click));
    };
    item("Nowe1", QStringLiteral(u"Nowe zamówienie dla dostawcy"), [this] { bNoweClick(); });
    item("Zamowienieogolne1", QStringLiteral(u"Nowe zamówienie ogólne"), [this] { bZamowienieOgolneClick(); });
    item("Zmien1", QStringLiteral(u"Zmień"), [this] { bZmienClick(); });
    item("Usun1", QStringLiteral(u"Usuń"), [this] { bUsunZamowienieClick(); });
    item("bDrukujFakture", QStringLiteral(u"Drukuj zamówienie"), [this] { bDrukujZamowienieClick(); });
    item("Przelewdofaktury1", QStringLiteral(u"Przelew do zamówienia"), [this] { Przelewdofaktury1Click(); });
    item("Wykaz1", ListTitle, [this] { bDrukujWykazClick(); });
    item("Wylijmailem1", QStringLiteral(u"Wyślij wykaz mailem"), [this] { Wylijmailem1Click(); });
    item("Towaryiusugi1", QStringLiteral(u"Towary i usługi"), [] { DocumentsServices().ShowModulTowary(); });
    item("vqxClickableLabel6", QStringLiteral(u"Opcje wydruków"), [] { DocumentsServices().ShowPrintSettings(); });
    sg->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the point in the grid's own coordinates while popup expects screen
    // coordinates, hence the mapping.
    connect(sg, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmZamowienia->popup(sg->mapToGlobal(at)); });
}

// Names the supplier orders only. Commands on a general order therefore have to address
// GeneralOrdersList themselves, as bZmienClick and bUsunZamowienieClick do.
tVqxList *TeModulDostawcyZamowienia::List() const { return SupplierOrdersList(); }

void TeModulDostawcyZamowienia::CollectItems(TStringsWithObjects &strings)
{
    // FormatRow only adds to this count, so it has to start from zero with each collection, or the
    // footer would grow with every refresh.
    m_done = 0;
    const TOkres period = belka->GetRange();
    TDocumentTexts texts;
    texts.From = period.Start;
    texts.To = period.End;
    // The box travels as bit 0x01 of the filter value; unticked it is 0 and does not narrow the
    // orders.
    SelectDokumentyToStrings(SupplierOrdersList(), strings, cbTylkoNieRozliczone->isChecked() ? 0x01 : 0, true,
                             false, texts, 0);
    // The general orders of the period follow, whatever the settled filter.
    TStringsWithObjects general;
    SelectGeneralOrders(general, QString(), QString(), period.Start, period.End);
    // Appended as a block, so the two kinds are not merged by date: a general order stands below
    // every supplier order, even a newer one.
    strings.append(general);
}

// The object's type decides which cells are filled. An object of neither type gets no cells here
// and adds nothing to the sums or the count.
void TeModulDostawcyZamowienia::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    if (auto *d = dynamic_cast<TCustomFaktura *>(object)) {
        const bool settled = d->Paid();
        row.SetCell(1, FormatDateShort(d->OrderDate()));
        if (settled) {
            row.SetCell(2, QStringLiteral("OK"));
            ++m_done;
        }
        row.SetCell(3, PartyCell(d->DaneKontrahenta));
        row.SetCell(4, kCellRight % DueDateHtml(d->SaleDate()));
        row.SetCell(5, kCellRight %
                           CellTwoLines(0, DueDateHtml(d->DispatchDate()), EscapeMarkup(d->DeliveryForm()), true));
        Money net, vat, gross;
        // The VAT is received because GetTotals returns three amounts together, but the listing
        // does not show it.
        d->GetTotals(net, vat, gross);
        const TListAmounts a(*d);
        row.SetCell(6, kCellRight % CellTwoLines(0, a.Cell(gross, MoneyToText), a.Cell(net, MoneyToText), true));
        if (!settled)
            row.SetCell(7, CellTwoLines(0, DueDateHtml(d->DueDate()), EscapeMarkup(d->PaymentForm()), true));
        // The payment cell above is filled for unsettled orders only; a settled one shows "OK" in
        // column 2 and leaves column 7 empty.
        row.SetCell(8, LinesCell(d->GetLinesText()));
        // Only the gross goes to the column's total, although the cell also shows the net on its
        // second line.
        a.AddTo(sums[6], gross);
        return;
    }
    if (auto *o = dynamic_cast<TZamowienieOgolne *>(object)) {
        // A general order fills columns 1, 2, 3 and 8 only. It has no amounts here, so it counts
        // among the "OK" rows without touching the total of column 6.
        row.SetCell(1, FormatDateShort(o->OrderDate()));
        if (o->Done()) {
            row.SetCell(2, QStringLiteral("OK"));
            ++m_done;
        }
        row.SetCell(3, PartyCell(o->Dane));
        row.SetCell(8, LinesCell(o->Text()));
    }
}

// The last row is taken as the footer, so a grid of one row or none is left alone. When no row is
// marked, the cell is emptied rather than showing 0.
void TeModulDostawcyZamowienia::AfterFill()
{
    // The footer counts the rows marked "OK": a count, not an amount.
    if (sg->RowCount() > 1)
        sg->SetCell(sg->RowCount() - 1, 2, m_done ? GridFooterCell(QString::number(m_done)) : QString());
}

void TeModulDostawcyZamowienia::bNoweClick()
{
    if (NoweZamowienieDlaDostawcy())
        RefreshList();
}

void TeModulDostawcyZamowienia::bZamowienieOgolneClick()
{
    if (EdytujZamowienieOgolne(nullptr))
        RefreshList();
}

void TeModulDostawcyZamowienia::bZmienClick()
{
    tVqxObject *object = SelectedObject();
    if (auto *d = dynamic_cast<TCustomFaktura *>(object)) {
        // The supplier order's list is handed to EditDocumentChecked, whereas the general order's
        // branch below requires the right and marks the list by itself.
        if (EditDocumentChecked(SupplierOrdersList(), d))
            RefreshList();
        return;
    }
    if (auto *o = dynamic_cast<TZamowienieOgolne *>(object)) {
        // Required before the dialog opens, so that nobody types changes that the right would then
        // refuse.
        RequireRight(GeneralOrdersList(), TRight::Edit);
        if (EdytujZamowienieOgolne(o)) {
            // The dialog gets the list's own object, so the list has to be told of the change; a
            // cancelled dialog leaves it unmarked.
            GeneralOrdersList()->MarkModified();
            RefreshList();
        }
    }
}

void TeModulDostawcyZamowienia::bUsunZamowienieClick()
{
    tVqxObject *object = SelectedObject();
    // The right and the removal both use the list picked here, so an order is never checked
    // against one list and removed from the other.
    tVqxList *list = dynamic_cast<TCustomFaktura *>(object) ? SupplierOrdersList() : GeneralOrdersList();
    RequireRight(list, TRight::Delete);
    if (ConfirmAndRemove(*list, object))
        RefreshList();
}

void TeModulDostawcyZamowienia::bDrukujZamowienieClick()
{
    if (auto *d = dynamic_cast<TCustomFaktura *>(SelectedObject()))
        d->Drukuj();
    else if (auto *o = dynamic_cast<TZamowienieOgolne *>(SelectedObject()))
        o->Drukuj();
}

void TeModulDostawcyZamowienia::Przelewdofaktury1Click()
{
    // Only a supplier order can be settled. RaiseError leaves the method, so SettleRemaining is
    // not reached with a null pointer.
    auto *d = dynamic_cast<TCustomFaktura *>(SelectedObject());
    if (!d)
        RaiseError(QStringLiteral(u"Opcja zapłaty nie jest dostępna do zamówienia ogólnego."));
    d->SettleRemaining();
}

// The date is the day the listing is made, not the period chosen in the filter bar.
QString TeModulDostawcyZamowienia::Subtitle(const QString &prefix) const { return prefix + FormatDateFull(Today()); }

void TeModulDostawcyZamowienia::bDrukujWykazClick()
{
    PrintGrid(sg, ListTitle, Subtitle(QStringLiteral(u"Wykaz zamówień dla dostawców na ")), true);
}

void TeModulDostawcyZamowienia::Wylijmailem1Click()
{
    MailGridAsHtml(sg, ListTitle, Subtitle(QStringLiteral(u"Wykaz zamówien dla dostawców na ")));
}

void TeModulDostawcyZamowienia::bZapiszdoHTMClick()
{
    ExportGridToHtml(sg, ListTitle, Subtitle(QStringLiteral(u"Wykaz zamówien dla dostawców na ")));
}

void RegisterSupplierOrdersModule() { RegisterModuleForm(210, FormClassOf<TeModulDostawcyZamowienia>()); }
