/*
 * Shows the civil-law and employment contracts that pass the filters and, below them, the bills of
 * the selected contract, with commands for both. Filter packs the boxes, texts and dates into one
 * structure, CollectItems passes it to FilterContracts, and FormatRow writes each contract with
 * the totals of its bills. A click on a contract runs sgUmowyClick, which fills the bills' grid.
 * SelectedContract also sets the shared CurrentContract, and m_billsOf remembers whose bills are
 * in the lower grid; both must be cleared before a contract is removed. The bill grid helpers at
 * the top are free functions that take the grid as a parameter.
 */
#include "staff/ModulUmowy.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "core/Money.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/PartyTexts.h"
#include "app/AppServices.h"
#include "documents/DocumentsParts.h"
#include "data/SmallRows.h"
#include "app/ListModuleParts.h"
#include "documents/DocumentListParts.h"
#include "app/GridService.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "staff/EdycjaRozliczeniaUmowy.h"
#include "staff/EdycjaUmowy.h"
#include "staff/ModulUmowyPrzychody.h"
#include "staff/StaffSlots.h"
#include "staff/Umowa.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/InputBoxes.h"
#include "ui/SlotGuard.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QStringBuilder>

namespace {

// The new-document entries of the three contract wizards and the civil-law
// wizard.
constexpr int kEntryZlecenie = 43, kEntryDzielo = 44, kEntryPraca = 45, kEntryCywilna = 46;
// The paid-mark column of the bills grid.
constexpr int kPaidColumn = 3;

} // namespace

// Gives 22 titles, columns 0 to 21: four here, fifteen amounts from the loop and three at the end.
// ShowBillColumns and kPaidColumn count on these positions, so a title put in the middle shifts
// them.
QStringList BillGridTitles()
{
    QStringList titles = {QStringLiteral("Lp"), QStringLiteral("Numer"), QStringLiteral("Data"),
                          QStringLiteral(u"Zapł.")};
    // Brutto lands in column 4, Emerytalne to Zdrow. odl. in 5 to 13, Koszty to Zaliczka in 14 to
    // 17 and Netto in 18. All of them get the right-align mark.
    for (const char16_t *t : {u"Brutto", u"Emerytalne", u"Rentowe", u"Chorobowe", u"Wypadkowe", u"FP", u"FGŚP",
                              u"Składki zlec.", u"Zdrowotne", u"Zdrow. odl.", u"Koszty", u"Dochód", u"Podatek",
                              u"Zaliczka", u"Netto"})
        titles << kCellRight % QString::fromUtf16(t);
    titles << QStringLiteral(u"Data zapłaty") << kCellRight % QStringLiteral("Dla US") << kCellRight % QStringLiteral("Dla ZUS");
    return titles;
}

// Counts the paid bills and writes the number in the last row, which must already be the footer,
// so it runs after the fill. With two of three bills paid it writes 2; with none paid the cell is
// left empty.
void WritePaidBillsCount(TVqxGrid *grid, const TStringsWithObjects &rows)
{
    int paid = 0;
    for (const TStringWithObject &entry : rows)
        if (const auto *bill = dynamic_cast<const TRachunekUmowy *>(entry.Object))
            paid += bill->Paid() ? 1 : 0;
    grid->SetCell(grid->RowCount() - 1, kPaidColumn, paid ? GridFooterCell(QString::number(paid)) : QString());
}

// The column count is set before the fill, so that cells have somewhere to go. Titles and the paid
// count are written after it, and the widths are fitted last, when all the texts are in place.
void FillBillsGrid(TVqxGrid *grid, TStringsWithObjects &bills, const tVqxObject *select)
{
    // Built on the first call and kept, so later fills reuse the same list.
    static const QStringList titles = BillGridTitles();
    grid->SetColCount(int(titles.size()));
    FillGridFromStrings(grid, &bills, false, select);
    for (int c = 0; c < titles.size(); ++c)
        grid->SetCell(0, c, titles.at(c));
    WritePaidBillsCount(grid, bills);
    FitGridColumns(grid, -1, false, false);
}

// The ends of the last two groups are fixed by BillGridTitles: PIT stops at column 17 and the
// payout group is 18 to 21. The caller gives the ZUS range and the first PIT column.
void ShowBillColumns(TVqxGrid *grid, bool zus, int zusFirst, int zusLast, bool pit, int pitFirst, bool payout)
{
    ShowGridColumns(zus, grid, zusFirst, zusLast);
    ShowGridColumns(pit, grid, pitFirst, 17);
    ShowGridColumns(payout, grid, 18, 21);
}

TeModulUmowy::TeModulUmowy(QWidget *parent) : TeModulListy(parent)
{
    setObjectName(QStringLiteral("TeModulUmowy"));
    setWindowTitle(QStringLiteral("Umowy"));
    resize(1100, 680);

    // The filters: four texts, the kind, done and payment pairs, backwards;
    // then the column boxes.
    const auto refresh = [this] { GuardedCall([this] { RefreshList(); }); };
    auto *texts = new TvqxPanel(pFiltr, alTop);
    texts->setObjectName(QStringLiteral("pFiltrTeksty"));
    eNumer = AddFilterEdit(texts, "eNumer", QStringLiteral("numer…"), [this] { RefreshList(); });
    ePrzedmiot = AddFilterEdit(texts, "ePrzedmiot", QStringLiteral("przedmiot…"), [this] { RefreshList(); });
    eWykonawca = AddFilterEdit(texts, "eWykonawca", QStringLiteral("wykonawca…"), [this] { RefreshList(); });
    eZleceniodawca =
        AddFilterEdit(texts, "eZleceniodawca", QStringLiteral("zleceniodawca…"), [this] { RefreshList(); });
    for (QLineEdit *e : {eNumer, ePrzedmiot, eWykonawca, eZleceniodawca})
        e->setFixedWidth(150);
    // The row height follows the edit's own size hint plus 4 pixels, so it keeps up with the font
    // in use.
    texts->setFixedHeight(eNumer->sizeHint().height() + 4);
    auto *boxes = new TvqxPanel(pFiltr, alTop);
    boxes->setObjectName(QStringLiteral("pFiltrPola"));
    cbOdzielo = AddFilterBox(boxes, "cbOdzielo", QStringLiteral(u"o dzieło"), false);
    cbZleceina = AddFilterBox(boxes, "cbZleceina", QStringLiteral("zlecenia"), false);
    cbWykonane = AddFilterBox(boxes, "cbWykonane", QStringLiteral("wykonane"), false);
    cbNieWykonane = AddFilterBox(boxes, "cbNieWykonane", QStringLiteral("niewykonane"), false);
    cbPrzelewem = AddFilterBox(boxes, "cbPrzelewem", QStringLiteral("przelewem"), false);
    cbGotowka = AddFilterBox(boxes, "cbGotowka", QStringLiteral(u"gotówką"), false);
    cbWstecz = AddFilterBox(boxes, "cbWstecz", QStringLiteral("od najnowszych"), false);
    boxes->setFixedHeight(cbOdzielo->sizeHint().height() + 4);
    auto *columns = new TvqxPanel(pFiltr, alTop);
    columns->setObjectName(QStringLiteral("pKolumny"));
    cbPesel = AddFilterBox(columns, "cbPesel", QStringLiteral("PESEL"), false);
    cbNIP = AddFilterBox(columns, "cbNIP", QStringLiteral("NIP"), false);
    cbDaty = AddFilterBox(columns, "cbDaty", QStringLiteral("daty"), true);
    cbKwoty = AddFilterBox(columns, "cbKwoty", QStringLiteral("kwoty"), true);
    cbRzus = AddFilterBox(columns, "cbRzus", QStringLiteral("rachunki: ZUS"), true);
    cbRpit = AddFilterBox(columns, "cbRpit", QStringLiteral("PIT"), true);
    cbRwyplata = AddFilterBox(columns, "cbRwyplata", QStringLiteral(u"wypłata"), true);
    columns->setFixedHeight(cbPesel->sizeHint().height() + 4);
    // Adds up the three rows, so their heights must be set before this line. With rows of 26
    // pixels it gives 28 + 3 * 26 + 8 = 114. A fourth row has to be added to the sum or it will
    // not fit.
    pFiltr->setFixedHeight(28 + texts->height() + boxes->height() + columns->height() + 8);
    // These boxes change which contracts are listed or their order, so they refill the list. They
    // are connected after their starting state is set, which keeps the constructor from refilling.
    for (QCheckBox *b : {cbOdzielo, cbZleceina, cbWykonane, cbNieWykonane, cbPrzelewem, cbGotowka, cbWstecz})
        connect(b, &QCheckBox::toggled, this, refresh);
    // These boxes only show or hide columns of the filled grid, so no refill is needed.
    for (QCheckBox *b : {cbPesel, cbNIP, cbDaty, cbKwoty})
        connect(b, &QCheckBox::toggled, this, [this] { GuardedCall([this] { cbWykonawcaClick(); }); });
    // The same for the bills' grid, through cbRClick.
    for (QCheckBox *b : {cbRzus, cbRpit, cbRwyplata})
        connect(b, &QCheckBox::toggled, this, [this] { GuardedCall([this] { cbRClick(); }); });

    // The contract commands.
    pPrzyciski = new TvqxPanel(this, alLeft);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    pPrzyciski->setFixedWidth(190);
    // Ties each label to pPrzyciski, so that the lines below give only the name, caption, glyph
    // and handler.
    const auto button = [this](const char *name, const QString &caption, TVqxGlyphType glyph,
                               std::function<void()> click) {
        AddCommandLabel(pPrzyciski, name, caption, glyph, std::move(click));
    };
    button("bUmowaZlecenie", QStringLiteral("Nowa umowa zlecenie"), b_Dodaj, [this] { NewContract(kEntryZlecenie); });
    // The module's general new-document command opens the same entry, 43, as the first button.
    SetNewDocumentCommand([this] { NewContract(kEntryZlecenie); });
    button("bUmowaOdzielo", QStringLiteral(u"Nowa umowa o dzieło"), b_Dodaj, [this] { NewContract(kEntryDzielo); });
    button("bUmowaoPrace", QStringLiteral(u"Nowa umowa o pracę"), b_Dodaj, [this] { NewContract(kEntryPraca); });
    button("bNowaNaToSamo", QStringLiteral("Kopia umowy"), b_Copy, [this] { bNowaNaToSamoClick(); });
    button("bEdycjaUmowy", QStringLiteral(u"Zmień umowę"), b_Write, [this] { bEdycjaUmowyClick(); });
    button("bOznaczWykonana", QStringLiteral("Oznacz jako wykonana"), b_OKgreen, [this] { bOznaczWykonanaClick(); });
    button("bDrukujUmowe", QStringLiteral(u"Drukuj umowę"), b_Drukuj, [this] { bDrukujUmoweClick(); });
    button("bDrukujRozliczenieCalejUmowy", QStringLiteral("Rozliczenie umowy"), b_Drukuj,
           [this] { bDrukujRozliczenieCalejUmowyClick(); });
    button("bDrukujWykaz", QStringLiteral(u"Wykaz umów"), b_Drukuj_Wykaz, [this] { bDrukujWykazClick(); });
    button("bUsunUmowe", QStringLiteral(u"Usuń umowę"), b_Usun, [this] { bUsunUmoweClick(); });
    button("vqxClickableLabel14", QStringLiteral("Przychody z umów"), b_Suma, [this] { vqxClickableLabel14Click(); });

    // The bills of the selected contract.
    pRachunki = new TvqxPanel(this, alBottom);
    pRachunki->setObjectName(QStringLiteral("pRachunki"));
    pRachunki->setFixedHeight(210);
    auto *billCommands = new TvqxPanel(pRachunki, alLeft);
    billCommands->setObjectName(QStringLiteral("pPrzyciskiRachunki"));
    billCommands->setFixedWidth(190);
    // Works like the button helper above, but on the bills' own panel.
    const auto billButton = [billCommands](const char *name, const QString &caption, TVqxGlyphType glyph,
                                           std::function<void()> click) {
        AddCommandLabel(billCommands, name, caption, glyph, std::move(click));
    };
    billButton("bNowyRachunek", QStringLiteral("Nowy rachunek"), b_Dodaj, [this] { bNowyRachunekClick(); });
    billButton("bEdycjaRachunku", QStringLiteral("Rozliczenie rachunku"), b_Write,
               [this] { bEdycjaRachunkuClick(); });
    billButton("bOznaczZaplacono", QStringLiteral(u"Zapłacono"), b_OKgreen, [this] { bOznaczZaplaconoClick(); });
    billButton("bDrukujRachunek", QStringLiteral("Drukuj rachunek"), b_Drukuj, [this] { bDrukujRachunekClick(); });
    billButton("bDrukujPokwitowanie", QStringLiteral("Pokwitowanie"), b_Drukuj,
               [this] { bDrukujPokwitowanieClick(); });
    billButton("bDrukujRozliczenie", QStringLiteral("Rozliczenie"), b_Drukuj, [this] { bDrukujRozliczenieClick(); });
    billButton("bPrzelew", QStringLiteral("Przelew"), b_Przelew, [this] { bPrzelewClick(); });
    billButton("bKW", QStringLiteral(u"Wypłata KW"), b_KW, [this] { bKWClick(); });
    billButton("bWykresl", QStringLiteral(u"Usuń rachunek"), b_Usun, [this] { bWykreslClick(); });
    sgRachunki = new TVqxGrid(pRachunki);
    sgRachunki->setObjectName(QStringLiteral("sgRachunki"));
    SetAlign(sgRachunki, alClient);
    sgRachunki->SetRowCount(2);
    sgRachunki->SetFixedRows(1);
    connect(sgRachunki, &QAbstractItemView::doubleClicked, this,
            [this] { GuardedCall([this] { bEdycjaRachunkuClick(); }); });
    // Stays hidden until sgUmowyClick finds a contract that has bills.
    pRachunki->hide();
    sg->raise();

    // The order fixes the column numbers in FormatRow and cbWykonawcaClick, from Numer in 1 to
    // Netto in 10.
    SetTitles({QStringLiteral("Lp"), QStringLiteral("Numer"), QStringLiteral("Wykonawca"), QStringLiteral("PESEL"),
               QStringLiteral("NIP"), kCellRight % QStringLiteral("Data"), kCellRight % QStringLiteral("Termin"),
               kCellRight % QStringLiteral("Brutto"), kCellRight % QStringLiteral("ZUS"), kCellRight % QStringLiteral("US"),
               kCellRight % QStringLiteral("Netto")});
    // Two lines a row, because FormatRow builds columns 1 to 6 with CellTwoLines.
    SetGridRowLines(sg, 2);
    sg->SetOnClick([this] { GuardedCall([this] { sgUmowyClick(); }); });
    connect(sg, &QAbstractItemView::doubleClicked, this, [this] { GuardedCall([this] { bEdycjaUmowyClick(); }); });

    // The menu: what the buttons do and the rest of the contract commands.
    pmUmowy = new QMenu(this);
    pmUmowy->setObjectName(QStringLiteral("pmUmowy"));
    const auto item = [this](const char *name, const QString &caption, std::function<void()> click) {
        AddCommandItem(pmUmowy, name, caption, std::move(click));
    };
    // The civil-law wizard is offered only in this menu; the other three contract kinds have
    // buttons.
    item("Drukujumowcywilnoprawn1", QStringLiteral(u"Umowa cywilnoprawna..."), [this] { NewContract(kEntryCywilna); });
    item("Klonmiesicpniej1", QStringLiteral(u"Kopia umowy miesiąc później"), [this] { Klonmiesicpniej1Click(); });
    item("Wstawrachunkiautomatycznie1", QStringLiteral("Wstaw rachunki automatycznie"),
         [this] { Wstawrachunkiautomatycznie1Click(); });
    item("bDrukujWykazRachunkow", QStringLiteral(u"Wykaz rachunków do umowy"),
         [this] { bDrukujWykazRachunkowClick(); });
    item("Usufaktur2", QStringLiteral(u"Usuń umowę"), [this] { bUsunUmoweClick(); });
    pmUmowy->addSeparator();
    item("Opcjewydrukw1", QStringLiteral(u"Opcje wydruków"), [] { DocumentsServices().ShowPrintSettings(); });
    item("Kopertynowe1", QStringLiteral(u"Koperta do wykonawcy"), [this] { Kopertynowe1Click(); });
    item("Nowakoperta1", QStringLiteral("Nowa koperta"), [] { AppServices().ShowEnvelopeForm(nullptr); });
    item("stronadresowdofaktury1", QStringLiteral("Strona adresowa do wykonawcy"),
         [this] { stronadresowdofaktury1Click(); });
    item("Stronaadresowadowezwaniadozapaty1", QStringLiteral("Strona adresowa"),
         [this] { stronadresowdofaktury1Click(); });
    item("Wyjcie1", QStringLiteral(u"Wyjście"), [this] { LeaveModule(*this); });
    // With this policy Qt sends the request as a signal instead of handling the menu itself. For
    // an item view the point is given in viewport coordinates, so it is mapped through the
    // viewport and not through the grid.
    sg->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sg, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmUmowy->popup(sg->viewport()->mapToGlobal(at)); });
    auto *more = AddCommandLabel(pPrzyciski, "bWiecej", QStringLiteral(u"Więcej..."), b_Funkcja, [this] {
        // Opens 20 pixels in from the panel's left edge and halfway down it: for a panel 600
        // pixels high, at point (20, 300).
        pmUmowy->popup(pPrzyciski->mapToGlobal(QPoint(20, pPrzyciski->height() / 2)));
    });
    more->setToolTip(QStringLiteral(u"Kopie, rachunki automatyczne, koperty, strony adresowe"));
}

tVqxList *TeModulUmowy::List() const { return ContractsList(); }

// Takes a snapshot of the filter controls at the moment of the refill. The texts are trimmed, so a
// box holding only spaces counts as empty.
TContractFilter TeModulUmowy::Filter()
{
    TContractFilter f;
    f.Odzielo = cbOdzielo->isChecked();
    f.Zlecenia = cbZleceina->isChecked();
    f.Wykonane = cbWykonane->isChecked();
    f.NieWykonane = cbNieWykonane->isChecked();
    f.Przelewem = cbPrzelewem->isChecked();
    f.Gotowka = cbGotowka->isChecked();
    f.Wstecz = cbWstecz->isChecked();
    f.Numer = eNumer->text().trimmed();
    f.Przedmiot = ePrzedmiot->text().trimmed();
    f.Wykonawca = eWykonawca->text().trimmed();
    f.Zleceniodawca = eZleceniodawca->text().trimmed();
    // The bar writes the two ends of the chosen period straight into Od and Do.
    belka->GetDates(f.Od, f.Do);
    return f;
}

void TeModulUmowy::CollectItems(TStringsWithObjects &strings)
{
    strings.clear();
    // With no contracts' list the grid is simply emptied; no error is raised.
    if (tVqxList *list = ContractsList())
        FilterContracts(*list, strings, Filter());
}

// Writes columns 1 to 10 of one contract and adds its four amounts to the footer sums. Texts typed
// by users go through EscapeMarkup, since the cells are read as markup.
void TeModulUmowy::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    const auto *c = dynamic_cast<const TUmowa *>(object);
    if (!c)
        return;
    const TDane &d = c->Zleceniobiorca;
    row.SetCell(1, CellTwoLines(0, EscapeMarkup(c->Number()), c->ContractKindText(), true));
    row.SetCell(2, CellTwoLines(0, EscapeMarkup(DaneDisplayName(d)), EscapeMarkup(DaneAddressLine(d)), true));
    row.SetCell(3, CellTwoLines(0, EscapeMarkup(d.PESEL), EscapeMarkup(d.Dowod), false));
    row.SetCell(4, CellTwoLines(0, EscapeMarkup(d.NIP), EscapeMarkup(c->DaneSkarbowe.UrzadSkarbowy), false));
    row.SetCell(5, kCellRight % CellTwoLines(0, FormatDateShortIfSet(c->DrawnUpDate()),
                                         FormatDateShortIfSet(c->WorkDoneDate()), true));
    const TDateTime end = c->TermTo();
    // Once the work is done the end date is written plainly; while it is open the date goes
    // through FormatDatePastRed, so the two states can look different.
    row.SetCell(6, kCellRight % CellTwoLines(0, FormatDateShortIfSet(c->TermFrom()),
                                         c->WorkDone() ? FormatDateShortIfSet(end) : FormatDatePastRed(end),
                                         false));
    // The contract's amounts come from its bills, added up again for each row, so a changed bill
    // shows after the next refill.
    const TKwotyRachunku totals = SumContractBills(*c);
    // The order must follow the titles of columns 7 to 10: Brutto, ZUS, US, Netto.
    const Money amounts[4] = {totals[krBrutto], totals[krDlaZUS], totals[krDlaUrzedu], totals[krNetto]};
    for (int i = 0; i < 4; ++i) {
        // Brutto (i = 0, column 7) and Netto (i = 3, column 10) are set in bold, the two
        // deductions between them are not.
        const bool bold = i == 0 || i == 3;
        row.SetCell(7 + i, kCellRight % (bold ? QStringLiteral("<b></>") : QString()) % PriceNumberHtml(amounts[i]));
        // The sum has the same index as the column, so the footer total lands under the amounts it
        // adds.
        sums[size_t(7 + i)] += amounts[i];
    }
}

// Applies the column boxes again after a refill.
void TeModulUmowy::AfterFill() { cbWykonawcaClick(); }

// PESEL is column 3, NIP 4, the dates 5 and 6, the amounts 7 to 10. Columns 0 to 2 have no box and
// are not touched.
void TeModulUmowy::cbWykonawcaClick()
{
    ShowGridColumn(cbPesel->isChecked(), sg, 3);
    ShowGridColumn(cbNIP->isChecked(), sg, 4);
    ShowGridColumns(cbDaty->isChecked(), sg, 5, 6);
    ShowGridColumns(cbKwoty->isChecked(), sg, 7, 10);
}

void TeModulUmowy::cbRClick()
{
    // ZUS covers columns 5 to 13 and PIT starts at 14; the remaining limits are inside
    // ShowBillColumns.
    ShowBillColumns(sgRachunki, cbRzus->isChecked(), 5, 13, cbRpit->isChecked(), 14, cbRwyplata->isChecked());
}

// Gives the contract of the current row or raises the selection error, so callers use the result
// without a null check.
TUmowa *TeModulUmowy::SelectedContract()
{
    auto *c = dynamic_cast<TUmowa *>(SelectedObject());
    if (!c)
        RaiseError(SelectionError());
    // A side effect that the handlers share: whatever contract a command works on also becomes the
    // current one.
    CurrentContract() = c;
    return c;
}

TRachunekUmowy *TeModulUmowy::SelectedBill()
{
    // Called first so that a missing contract is reported before a missing bill, and so that the
    // contract is made current for the bill commands.
    SelectedContract();
    auto *bill = dynamic_cast<TRachunekUmowy *>(GridSelectedObjectOrError(sgRachunki));
    if (!bill)
        RaiseError(QStringLiteral(u"Zaznacz na liście jakiś element!"));
    return bill;
}

// Refills the bills' grid for a contract that must not be null. Empty bill entries are skipped.
void TeModulUmowy::FillBills(TUmowa *contract)
{
    // The old selection is kept only when the grid already shows this contract; with another one
    // it would point to a bill that is not in the new rows. The test has to come before m_billsOf
    // is changed on the next line.
    const tVqxObject *selected = m_billsOf == contract ? GridSelectedObject(sgRachunki) : nullptr;
    m_billsOf = contract;
    TStringsWithObjects bills;
    bills.reserve(contract->BillCount());
    for (int i = 0; i < contract->BillCount(); ++i)
        if (TRachunekUmowy *bill = contract->Bill(i))
            bills.append({QString(), bill});
    FillBillsGrid(sgRachunki, bills, selected);
    // The fill sets the column count and widths again, so the column boxes are applied after it.
    cbRClick();
}

// Expands the clicked row and shows the bills' panel only for a contract with at least one bill.
// An empty selection hides the panel and raises no error.
void TeModulUmowy::sgUmowyClick()
{
    ExpandCurrentGridRow(sg);
    auto *c = dynamic_cast<TUmowa *>(GridSelectedObject(sg));
    const bool show = c && c->BillCount() > 0;
    pRachunki->setVisible(show);
    if (show)
        FillBills(c);
}

void TeModulUmowy::NewContract(int entry)
{
    // The Add right of the contracts' list is asked for entries 43 to 45; entry 46 is passed on
    // without this question.
    if (entry != kEntryCywilna)
        RequireRight(ContractsList(), TRight::Add);
    OpenNewDocument(entry);
    RefreshList();
}

void TeModulUmowy::bNowaNaToSamoClick()
{
    TUmowa *c = SelectedContract();
    RequireRight(ContractsList(), TRight::Add);
    // The second argument tells the two copy commands apart: false here, true in
    // Klonmiesicpniej1Click for a copy one month later.
    CopyContract(*c, false);
    RefreshList();
}

void TeModulUmowy::Klonmiesicpniej1Click()
{
    TUmowa *c = SelectedContract();
    RequireRight(ContractsList(), TRight::Add);
    CopyContract(*c, true);
    RefreshList();
}

void TeModulUmowy::bEdycjaUmowyClick()
{
    TUmowa *c = SelectedContract();
    RequireRight(ContractsList(), TRight::Edit);
    // The result of the editor is not used here; the list is refilled whether or not anything
    // changed.
    c->Edytuj();
    RefreshList();
}

void TeModulUmowy::bUsunUmoweClick()
{
    TUmowa *c = SelectedContract();
    tVqxList *list = ContractsList();
    RequireRight(list, TRight::Delete);
    // The question deletes: its default answer is "Nie".
    if (UiHooks().MessageDialog(QStringLiteral(u"Czy usunąć tę umowę?\r\n") + c->Number())) {
        // SelectedContract has just made this contract the current one, so the shared pointer must
        // be dropped before the object goes.
        if (CurrentContract() == c)
            CurrentContract() = nullptr;
        // FillBills compares this pointer with the contract it is given. Left behind, it could
        // match a new contract created at the same address.
        if (m_billsOf == c)
            m_billsOf = nullptr;
        // The grid may still show it until the refill: retired, not freed.
        RetireObject(list->Remove(c));
    }
    RefreshList();
}

void TeModulUmowy::bOznaczWykonanaClick()
{
    TUmowa *c = SelectedContract();
    RequireRight(ContractsList(), TRight::Edit);
    // Checked before the question, so a finished contract is refused at once and its earlier date
    // is not overwritten.
    RaiseWhen(c->WorkDone(), QStringLiteral(u"Umowa jest już oznaczona jako zrealizowana!"));
    if (UiHooks().MessageDialog(QStringLiteral(u"Czy oznaczyć umowę jako wykonaną?"))) {
        c->SetWorkDone(true);
        // The date is set together with the mark and is today's, not asked for; FormatRow shows it
        // under the date the contract was drawn up.
        c->SetWorkDoneDate(Today());
        c->Changed();
    }
    RefreshList();
}

void TeModulUmowy::bDrukujUmoweClick() { SelectedContract()->Drukuj(); }

void TeModulUmowy::bDrukujRozliczenieCalejUmowyClick() { SelectedContract()->PrintContractSettlement(); }

void TeModulUmowy::Wstawrachunkiautomatycznie1Click()
{
    TUmowa *c = SelectedContract();
    // Bills are part of their contract, so adding them asks for the Edit right and not for Add.
    // bNowyRachunekClick does the same.
    RequireRight(ContractsList(), TRight::Edit);
    c->MakeAutomaticBills();
    RefreshList();
}

void TeModulUmowy::bNowyRachunekClick()
{
    TUmowa *c = SelectedContract();
    RequireRight(ContractsList(), TRight::Edit);
    NewBillForContract(*c);
    RefreshList();
}

void TeModulUmowy::bEdycjaRachunkuClick()
{
    TRachunekUmowy *bill = SelectedBill();
    RequireRight(ContractsList(), TRight::Edit);
    // SelectedBill has already checked the contract, so this call gives the one whose row is
    // current.
    StaffSlots().EditBillSettlement(*SelectedContract(), *bill);
    RefreshList();
}

// Removes one bill. A paid bill is refused outright, a contract with fixed or monthly pay gives a
// warning first, and only then does ConfirmAndRemove run.
void TeModulUmowy::bWykreslClick()
{
    TUmowa *c = SelectedContract();
    TRachunekUmowy *bill = SelectedBill();
    RequireRight(ContractsList(), TRight::Delete);
    RaiseWhen(bill->Paid(), QStringLiteral(u"Nie można usunąć opłaconego rachunku!"));
    // The warning says that bills of a contract with a set schedule should not be deleted by hand.
    // Declining it leaves before anything is removed and without a refill.
    if ((c->FixedPayMode() || c->MonthlyPayMode()) &&
        !UiHooks().MessageDialog(
            QStringLiteral(u"Nie powinno się ręcznie usuwać rachunku przy umowie z ustalonym harmonogramem!")))
        return;
    // The bill leaves the contract's own Rachunki list, so the contract is told of the change, and
    // only if the removal took place.
    if (ConfirmAndRemove(c->Rachunki(), bill))
        c->Changed();
    RefreshList();
}

// Marks a bill as paid on a date the user confirms. A bill already paid is refused before the box
// opens, so its date is kept.
void TeModulUmowy::bOznaczZaplaconoClick()
{
    TUmowa *c = SelectedContract();
    TRachunekUmowy *bill = SelectedBill();
    RequireRight(ContractsList(), TRight::Edit);
    RaiseWhen(bill->Paid(), QStringLiteral(u"Rachunek już został zapłacony!"));
    TvqxInputBoxResult answer;
    // Of the fields this box can offer, the date is the one given a caption. The caption names the
    // due date, and the field starts at today.
    InputBoxMulti(QStringLiteral(u"Czy oznaczyć ten rachunek jako zapłacony?"), QString(), QString(), QString(),
                  QString(), QString(), QString(),
                  QStringLiteral(u"Data zapłaty (termin ") + FormatDateShort(bill->DueDate()) + u')', Today(),
                  QString(), Money(), QString(), false, QString(), false, QString(), false, answer);
    if (answer.OK) {
        bill->SetPaid(true);
        // The date comes from the answer, so a payment made earlier can be entered with its real
        // day. Cancelling leaves the bill as it was.
        bill->SetPaymentDate(answer.Data);
        c->Changed();
    }
    RefreshList();
}

void TeModulUmowy::bDrukujRachunekClick() { SelectedBill()->Drukuj(); }

void TeModulUmowy::bDrukujPokwitowanieClick() { SelectedBill()->PrintReceipt(); }

void TeModulUmowy::bDrukujRozliczenieClick() { SelectedBill()->PrintBillSettlement(); }

void TeModulUmowy::bPrzelewClick()
{
    // The bill makes its own transfer; this handler only finds the bill and refills the list
    // afterwards. bKWClick does the same for a cash payout.
    SelectedBill()->NewTransferForBill();
    RefreshList();
}

void TeModulUmowy::bKWClick()
{
    SelectedBill()->NewCashPayoutForBill();
    RefreshList();
}

void TeModulUmowy::bDrukujWykazClick()
{
    PrintGrid(sg, QStringLiteral(u"Wykaz umów"), QStringLiteral(u"Wykaz umów na ") + FormatDateFull(Today()),
              true);
}

void TeModulUmowy::bDrukujWykazRachunkowClick()
{
    TUmowa *c = SelectedContract();
    // The grid may hold another contract's bills, or none if the panel was not opened, so it is
    // filled for this contract before printing.
    FillBills(c);
    PrintGrid(sgRachunki, QStringLiteral(u"Wykaz rachunków do umowy za ") + belka->GetPeriodText(),
              c->OpisHtmlDoListy(), true);
}

void TeModulUmowy::vqxClickableLabel14Click() { ShowModuleForm(FormClassOf<TeModulUmowyPrzychody>()); }

void TeModulUmowy::Kopertynowe1Click()
{
    const TUmowa *c = SelectedContract();
    // Passes the address of the contractor's data, so the form can start from it; the menu's "Nowa
    // koperta" passes null instead.
    AppServices().ShowEnvelopeForm(&c->Zleceniobiorca);
}

void TeModulUmowy::stronadresowdofaktury1Click()
{
    const TUmowa *c = SelectedContract();
    AppServices().ShowAddressPageForm(c->Zleceniobiorca);
}

// Registers the contract editor and then this module under number 238.
void RegisterContractsModule()
{
    RegisterContractEditor();
    RegisterModuleForm(238, FormClassOf<TeModulUmowy>());
}
