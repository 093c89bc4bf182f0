/*
 * Fills a grid with the consignment items that pass the text filters and the check box, and runs
 * commands on the selected row. A refresh passes through CollectItems, which reads the filters and
 * clears the per-refresh state, then FormatRow, which writes an item's cells, adds to the footer
 * sums and counts sold items, and last AfterFill, which puts that count in the footer. Editing,
 * deleting, selling and returning take the selected item, ask the register for the right, act and
 * refresh. Links written by FormatRow come back to sgAnchorClick when clicked.
 */
#include "modules/ModulKomis.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "core/Money.h"
#include "core/TextMarkup.h"
#include "core/VatRates.h"
#include "data/DataCommit.h"
#include "data/DocumentNumbers.h"
#include "data/PartyTexts.h"
#include "documents/DocumentsParts.h"
#include "data/SmallRows.h"
#include "documents/DocumentCommands.h"
#include "documents/DocumentLists.h"
#include "modules/Komis.h"
#include "app/GridService.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStringBuilder>

using namespace komis;

namespace {

// The kind letter and the text form the address, and the text is also what the user sees: kind F
// with 12/5 gives the address F:12/5 shown as 12/5. sgAnchorClick depends on this
// letter-colon-value form. An empty text gives no link at all, so a cell never holds an empty
// anchor.
QString Link(QChar kind, const QString &text)
{
    const QString escaped = EscapeMarkup(text);
    return text.isEmpty() ? QString()
                          : QStringLiteral("<A HREF=\"") % kind % QLatin1Char(':') % escaped % QStringLiteral("\">") %
                                escaped % QStringLiteral("</A>");
}

} // namespace

TeModulKomis::TeModulKomis(QWidget *parent) : TeModulListy(parent)
{
    setObjectName(QStringLiteral("TeModulKomis"));
    setWindowTitle(QStringLiteral("Komis"));
    resize(1000, 600);
    // The register filters by its texts, not by a period.
    belka->hide();
    auto *filters = new QWidget(pFiltr);
    filters->setObjectName(QStringLiteral("pFiltry"));
    SetAlign(filters, alClient);
    auto *row = new QHBoxLayout(filters);
    row->setContentsMargins(4, 2, 4, 2);
    // Adds a caption and its field to the filter row. Stretch 1 on the fields alone lets the three
    // share the spare width equally, while captions and the check box keep their own size.
    const auto edit = [filters, row](const char *name, const QString &caption) {
        row->addWidget(new QLabel(caption, filters));
        auto *e = new QLineEdit(filters);
        e->setObjectName(QString::fromLatin1(name));
        row->addWidget(e, 1);
        return e;
    };
    eNumer = edit("eNumer", QStringLiteral("Numer umowy:"));
    eKlient = edit("eKlient", QStringLiteral("Komitent:"));
    eTowar = edit("eTowar", QStringLiteral("Towar:"));
    cbTylkoNieSprzedane = new QCheckBox(QStringLiteral(u"tylko bieżące"), filters);
    cbTylkoNieSprzedane->setObjectName(QStringLiteral("cbTylkoNieSprzedane"));
    row->addWidget(cbTylkoNieSprzedane);
    pFiltr->setFixedHeight(32);
    // Connected once all four filter widgets exist, because a refresh reads every one of them in
    // CollectItems. The grid is refilled on each text change, so on each keystroke.
    for (QLineEdit *e : {eNumer, eKlient, eTowar})
        ConnectGuarded(e, &QLineEdit::textChanged, this, [this] { RefreshList(); });
    ConnectGuarded(cbTylkoNieSprzedane, &QCheckBox::toggled, this, [this] { RefreshList(); });

    pPrzyciski = new TvqxPanel(this, alLeft);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    pPrzyciski->setFixedWidth(170);
    bNowy = AddCommandLabel(pPrzyciski, "bNowy", QStringLiteral("Nowy towar"), b_Dodaj, [this] { bNowyClick(); });
    SetNewDocumentCommand([this] { bNowyClick(); });
    bEdytuj = AddCommandLabel(pPrzyciski, "bEdytuj", QStringLiteral("Edytuj"), b_Write, [this] { bEdytujClick(); });
    bUsun = AddCommandLabel(pPrzyciski, "bUsun", QStringLiteral(u"Usuń"), b_Usun, [this] { bUsunClick(); });
    bWgore = AddCommandLabel(pPrzyciski, "bWgore", QStringLiteral(u"W górę"), b_W_Gore, [this] { bWgoreClick(); });
    bWdol = AddCommandLabel(pPrzyciski, "bWdol", QStringLiteral(u"W dół"), b_W_Dol, [this] { bWdolClick(); });
    bDrukujUmowe = AddCommandLabel(pPrzyciski, "bDrukujUmowe", QStringLiteral(u"Drukuj umowę"), b_Drukuj,
                                   [this] { bDrukujUmoweClick(); });
    bSprzedaj = AddCommandLabel(pPrzyciski, "bSprzedaj", QStringLiteral(u"Sprzedaj na fakturę"), b_Nowy,
                                [this] { bSprzedajClick(); });
    bZwrot = AddCommandLabel(pPrzyciski, "bZwrot", QStringLiteral(u"Zwrot komitentowi"), b_Wroc,
                             [this] { bZwrotClick(); });
    bDrukujRejestr = AddCommandLabel(pPrzyciski, "bDrukujRejestr", QStringLiteral("Drukuj rejestr"), b_Drukuj_Wykaz,
                                     [this] { bDrukujRejestrClick(); });

    // The position of a title is the column number used by FormatRow, the sums, AfterFill and
    // StretchColumn: Komitent is 7, Sprzedaż is 11. Inserting or moving a title means renumbering
    // all of those.
    SetTitles({QStringLiteral("Lp"), QStringLiteral("Towar"), QStringLiteral(u"Przyjęto"),
               kCellRight % QStringLiteral(u"Wartość"), kCellRight % QStringLiteral("Cena"),
               kCellRight % QStringLiteral("Prowizja"), QStringLiteral("Termin"), QStringLiteral("Komitent"),
               kCellRight % QStringLiteral("Cena umowna"), kCellRight % QStringLiteral("Prowizja umowna"),
               QStringLiteral(u"Obniżka"), QStringLiteral(u"Sprzedaż"), QStringLiteral("Faktura"),
               QStringLiteral("Zwrot")});
    sg->raise();
    // Rows of four lines: the consignor's block.
    sg->SetDefaultRowHeight(4 * fontMetrics().height() + 6);
    sg->SetOnClick([this] { GuardedCall([this] { ExpandCurrentGridRow(sg); }); });
    connect(sg, &QAbstractItemView::doubleClicked, this, [this] { GuardedCall([this] { bEdytujClick(); }); });
    connect(sg, &TVqxGrid::AnchorClicked, this, [this](int row, int, const QString &address) {
        GuardedCall([this, row, &address] { sgAnchorClick(row, address); });
    });
}

tVqxList *TeModulKomis::List() const { return KomisList(); }

void TeModulKomis::CollectItems(TStringsWithObjects &strings)
{
    TKomisFilter filter;
    filter.Numer = eNumer->text();
    filter.Klient = eKlient->text();
    filter.Towar = eTowar->text();
    filter.TylkoBiezace = cbTylkoNieSprzedane->isChecked();
    FilterKomis(strings, filter);
    // Both belong to a single refresh: FormatRow adds to the count row by row, so without the
    // reset the sold items of earlier refreshes would be counted again.
    m_sold = 0;
    m_dates.clear();
}

// A date of 0 stands for no date and gives an empty cell, so FormatRow can pass sale, return or
// reduction dates without testing them.
QString TeModulKomis::DateOrEmpty(TDateTime date)
{
    if (date == 0)
        return QString();
    // A register holds few distinct dates: each is formatted once a refresh.
    auto found = m_dates.constFind(date);
    // On a miss the formatted text is stored and the iterator moved to it, so both paths return
    // through the same line. Two hundred rows accepted on one date format it once.
    if (found == m_dates.constEnd())
        found = m_dates.insert(date, FormatDateShort(date));
    return *found;
}

QString TeModulKomis::SelectionError() const { return QStringLiteral(u"Zaznacz na liście jakiś towar!"); }

// Column 0 is not written here. An object that is not a TKomis leaves its row unwritten and adds
// nothing to the sums.
void TeModulKomis::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    const auto *k = dynamic_cast<const TKomis *>(object);
    if (!k)
        return;
    const TDane &d = k->Dane;
    row.SetCell(1, CellTwoLines(0, EscapeMarkup(k->Name()), EscapeMarkup(k->Pkwiu()), true));
    row.SetCell(2, DateOrEmpty(k->AcceptedDate()));
    row.SetCell(3, kCellRight % MoneyToTextDash(k->GoodsValue()));
    const Money price = k->CurrentPrice();
    // What remains of the current price after the consignor's share: a price of 120.00 with 100.00
    // for the consignor gives 20.00. Column 9 shows the commission from CommissionAtPrice instead,
    // next to the agreed price in column 8.
    const Money commission = price - k->ConsignorAmount();
    const Money atPrice = k->CommissionAtPrice();
    row.SetCell(4, kCellRightBold % MoneyToText(price));
    row.SetCell(5, kCellRightBold % MoneyToText(commission));
    row.SetCell(6, DateOrEmpty(k->Term()));
    // Only the NIP is a link among the identity numbers on the fourth line; the other two are
    // plain escaped text.
    row.SetCell(7, CellFourLines(0, EscapeMarkup(DaneDisplayName(d)), EscapeMarkup(DaneAddressLine(d)),
                                 EscapeMarkup(DanePhonesText(d)),
                                 JoinThree(Link(u'K', d.NIP), EscapeMarkup(d.PESEL), EscapeMarkup(d.Dowod), u','),
                                 true));
    row.SetCell(8, kCellRight % MoneyToText(k->Price()));
    row.SetCell(9, kCellRight % MoneyToText(atPrice));
    // The cell shows the date of the reduction, while the footer of the same column adds up the
    // reduced prices, and only for rows where the reduction applies.
    if (k->ReducedPriceApplies()) {
        row.SetCell(10, DateOrEmpty(k->ReductionDate()));
        sums[10] += k->ReducedPrice();
    }
    if (k->Sold()) {
        row.SetCell(11, DateOrEmpty(k->SaleDate()));
        // The number stands above the date in one cell. Without a number Link gives nothing and
        // just the date line remains.
        row.SetCell(12, Link(u'F', k->InvoiceNumber()) % QStringLiteral("<br>") %
                            DateOrEmpty(k->InvoiceDate()));
        ++m_sold;
    }
    row.SetCell(13, DateOrEmpty(k->ReturnDate()));
    // The index into sums is the column whose footer shows the total, so each of these must match
    // the SetCell with the same number above.
    sums[3] += k->GoodsValue();
    sums[4] += price;
    sums[5] += commission;
    sums[8] += k->Price();
    sums[9] += atPrice;
}

void TeModulKomis::AfterFill()
{
    // The footer counts the sold items (the totals are money).
    const int footer = sg->RowCount() - 1;
    // The test for a footer row keeps the count from overwriting an item when the last row is not
    // a footer. With nothing sold the footer cell is left as it was filled.
    if (m_sold > 0 && sg->Model().IsFooterRow(footer))
        sg->SetCell(footer, 11, GridFooterCell(QString::number(m_sold)));
}

// Callers use the result without a null test, relying on the selection error being raised when no
// item is selected.
TKomis *TeModulKomis::SelectedKomis() { return SelectedAs<TKomis>(); }

void TeModulKomis::bNowyClick()
{
    tVqxList &list = KomisListOrError();
    RequireRight(&list, TRight::Add);
    auto item = std::make_unique<TKomis>();
    // Defaults are set before the dialog opens, so the user sees them and can change them there.
    item->SetMarginScheme(true);
    item->SetVatRate(VatBasicRate());
    item->SetAcceptedDate(Today());
    // The unique_ptr is moved into EditAndAdd, so this plain pointer is the way to reach the
    // record afterwards. It may be used only when that call returns true and the list holds the
    // record.
    TKomis *raw = item.get();
    // The record joins its list after its dialog closed (the contract number
    // it took waits for the command's end): what the lists hold before it,
    // should its commit not be made.
    TStepTakeBack takeBack;
    if (EditAndAdd(list, std::move(item))) {
        list.SetCurrent(raw);
        // Read before the commit, since a failed one takes the record out of the list again while
        // the message still has to name its contract.
        const QString number = raw->ContractNumber();
        takeBack.CommitOrTakeBack(
            QStringLiteral(u"Przyjęcie w komis%1 nie zostało wprowadzone, bo nie udało się go zapisać.")
                .arg(number.isEmpty() ? QString() : QStringLiteral(u" (umowa %1)").arg(number)),
            QStringLiteral(u"Lista komisu i numeracja umów są takie jak przed jego wprowadzeniem. Usuń przyczynę i "
                           u"wprowadź przyjęcie ponownie."),
            &list);
    }
    RefreshList();
}

// Selection comes before the right, so with no row selected the user is told to select one,
// whatever rights he has. Double-clicking the grid also ends here.
void TeModulKomis::bEdytujClick()
{
    TKomis *k = SelectedKomis();
    RequireRight(&KomisListOrError(), TRight::Edit);
    k->Edytuj();
    RefreshList();
}

void TeModulKomis::bUsunClick()
{
    TKomis *k = SelectedKomis();
    RequireRight(&KomisListOrError(), TRight::Delete);
    // The item must not be used after this call; the refresh then drops its row from the grid.
    DeleteKomis(*k);
    RefreshList();
}

void TeModulKomis::Move(bool up)
{
    TKomis *k = SelectedKomis();
    tVqxList &list = KomisListOrError();
    RequireRight(&list, TRight::Edit);
    // Gets both the grid and the list, so the order changes in the two together; unlike the other
    // changing commands, no refresh follows.
    MoveGridItem(sg, &list, k, up);
}

void TeModulKomis::bWgoreClick() { Move(true); }

void TeModulKomis::bWdolClick() { Move(false); }

void TeModulKomis::bDrukujRejestrClick()
{
    // Prints the grid as it is filled, so active filters narrow the printed register too.
    PrintGrid(sg, QStringLiteral("Rejestr komisu"), CurrentUserShortHtml(), true);
}

void TeModulKomis::bDrukujUmoweClick()
{
    SelectedKomis()->PrintContract();
    RefreshList();
}

void TeModulKomis::bSprzedajClick()
{
    TKomis *k = SelectedKomis();
    RequireRight(&KomisListOrError(), TRight::Edit);
    // Its result is not read, so it can stop the sale only by raising. It has to come before
    // SellOnInvoice, which starts the actual sale.
    RequireSellable(*k);
    k->SellOnInvoice();
    RefreshList();
}

void TeModulKomis::bZwrotClick()
{
    TKomis *k = SelectedKomis();
    RequireRight(&KomisListOrError(), TRight::Edit);
    ReturnToConsignor(*k);
    RefreshList();
}

void TeModulKomis::sgAnchorClick(int row, const QString &address)
{
    // Splits at the first colon, so a value may contain colons itself: F:12/5 gives kind F and
    // value 12/5. Without a colon left(-1) returns the whole address as the kind, and the value is
    // empty.
    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    const QString kind = address.left(colon);
    const QString value = colon < 0 ? QString() : address.mid(colon + 1);
    if (kind.startsWith(QLatin1Char('F'), Qt::CaseInsensitive)) {
        // A number that matches no invoice does nothing.
        if (TvqxGenericItem *invoice = FindDocumentByNumber(InvoicesList(), value, true))
            invoice->PokazSzczegoly();
    } else if (kind.startsWith(QLatin1Char('K'), Qt::CaseInsensitive)) {
        // The dossier comes from the clicked row's object, not from the NIP in the address. The
        // cast gives null for a row without an item, and the click is then ignored.
        if (auto *k = dynamic_cast<TKomis *>(GridRowObject(sg, row)))
            DocumentsServices().ShowContractorDossier(k->Dane);
    }
}
