/*
 * Runs the dialog in which a workshop order is entered or edited: its customer, car, dates, costs,
 * flags and two grids of lines, one for labour and one for parts. The constructor builds the
 * widgets and either loads the given order through LoadOrder or sets up numbering and default
 * dates. While the user types, the grid rows are read through ReadRow into a running VAT summary,
 * where unreadable rows are skipped. Store reads the same rows strictly, makes its checks before
 * it touches the order, then writes all fields back and closes the dialog. Tables of member
 * pointers tie widgets to the order's accessors, so loading and saving walk the same lists. Copies
 * of the lines behind the grid rows stay in m_picked, because the rows only point at them.
 */
#include "modules/NoweZlecenieWarsztatowe.h"

#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/Options.h"
#include "data/PartyItem.h"
#include "documents/DocumentsParts.h"
#include "modules/ModulesParts.h"
#include "data/VqxList.h"
#include "documents/PanelKontrahent.h"
#include "documents/PanelNumer.h"
#include "documents/TowaryItem.h"
#include "documents/VatSummary.h"
#include "documents/WybierzTowary.h"
#include "modules/NowySamochodWarsztatowy.h"
#include "modules/Warsztat.h"
#include "modules/WarsztatUi.h"
#include "core/Dates.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DockLayout.h"
#include "ui/EditGrid.h"
#include "ui/LookupCombo.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

using namespace warsztat_ui;

namespace {

// Where a grid keeps the cells of a line (-1: no such column).
struct TLineColumns {
    // Named in the messages of RowsToSave, so the user knows which of the two grids to look at.
    const char16_t *Table; // "Usługi", "Części"
    // Written to each saved line by AddLines, so the grid a line sits in decides whether it is a
    // service, whatever its source record said.
    bool Service;
    int Code, Name, Quantity, Unit, Price, Rate, Description;
    // Must stay one above the highest index, since ReadRow looks for text only in columns below
    // it.
    int Count;
};
// Labour has no code column, so its cells sit one place to the left of the parts: the price is
// column 3 here and column 4 in kParts. The titles given to LineGrid must follow the same order.
const TLineColumns kLabour{u"Usługi", true, -1, 0, 1, 2, 3, 4, 5, 6};
const TLineColumns kParts{u"Części", false, 0, 1, 2, 3, 4, 5, 6, 7};

// One grid row as read.
struct TLineRow {
    // An unfilled row is passed over by the save without a message, while a filled one must be
    // readable.
    bool Filled = false; // any cell holds text
    bool Valid = false;  // a name and a readable quantity and price
    QString Code, Name, Unit, Description, RateText;
    Money Quantity, Price;
    // The rate read through the table of rates, as it is shown ("marża",
    // "zw.", "22%"; an empty cell is the basic rate); nothing for a text no
    // rate reads.
    std::optional<Money> Rate;
    // Not owned. It points at a copy held in m_picked and is null for a row typed by hand.
    const tVqxObject *Source = nullptr; // the goods record or line the row came from
};

// Gives an empty text for a column the grid lacks, so ReadRow can ask for the code of a labour
// row. Trimming makes a cell of blanks count as empty.
QString CellText(const TVqxEditGrid &grid, int row, int col)
{
    return col < 0 ? QString() : grid.Text(row, col).trimmed();
}

// Reads a row without ever refusing it; what could not be read shows in Valid and Rate. Both the
// lenient Summary and the strict RowsToSave build on it, which keeps the shown total and the saved
// lines in step.
TLineRow ReadRow(const TVqxEditGrid &grid, const TLineColumns &c, int row)
{
    TLineRow r;
    for (int col = 0; col < c.Count && !r.Filled; ++col)
        r.Filled = !CellText(grid, row, col).isEmpty();
    r.Code = CellText(grid, row, c.Code);
    r.Name = CellText(grid, row, c.Name);
    r.Unit = CellText(grid, row, c.Unit);
    r.Description = CellText(grid, row, c.Description);
    r.RateText = CellText(grid, row, c.Rate);
    r.Rate = ReadVatRateCell(r.RateText);
    r.Source = grid.RowObject(row);
    // The quantity and price by the typed-number rule of every box and cell
    // ("4.012" is 4012), in the summary and the save alike.
    const std::optional<Money> quantity = ReadTypedNumber(CellText(grid, row, c.Quantity));
    const std::optional<Money> price = ReadTypedNumber(CellText(grid, row, c.Price));
    // An unreadable number becomes a default Money here, so Quantity and Price mean something only
    // when Valid is set.
    r.Quantity = quantity.value_or(Money());
    r.Price = price.value_or(Money());
    // The rate is left out of Valid on purpose of the callers: Summary and RowsToSave each test
    // Rate separately, and the latter has its own message for it.
    r.Valid = !r.Name.isEmpty() && quantity && price;
    return r;
}

// Fills the visible cells only; the caller attaches the row's object afterwards. The quantity
// comes as text because a loaded line shows its own while goods picked from the base start at 1.
void SetRowCells(TVqxEditGrid &grid, const TLineColumns &c, int row, const TTowaryItem &line, const QString &quantity)
{
    if (c.Code >= 0)
        grid.SetText(row, c.Code, line.Code());
    grid.SetText(row, c.Name, line.Name());
    grid.SetText(row, c.Quantity, quantity);
    grid.SetText(row, c.Unit, line.Unit());
    // A price of four decimals is shown with them, so that it is saved again as it was.
    grid.SetText(row, c.Price, PriceToText(line.Price()));
    grid.SetText(row, c.Rate, TowaryItemGetStawkaText(line));
    grid.SetText(row, c.Description, line.Description());
}

// Builds an empty grid laid out by the given columns. Row 0 holds the titles, so lines start at
// row 1 everywhere in this code.
TVqxEditGrid *LineGrid(QWidget *parent, const char *name, const TLineColumns &c, const QStringList &titles)
{
    auto *grid = new TVqxEditGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetColCount(c.Count);
    // The title row and one empty row to type into, the state KeepEmptyLastRow goes on preserving.
    grid->SetRowCount(2);
    grid->SetFixedRows(1);
    grid->RightColumns = {c.Quantity, c.Price, c.Rate};
    // Keeps the title row from being edited.
    grid->CanEditCell = [](int row, int) { return row >= 1; };
    for (int col = 0; col < c.Count; ++col)
        grid->SetCell(0, col, grid->AlignmentMark(col) + titles.value(col));
    grid->SetColWidth(c.Name, 220);
    grid->SetColWidth(c.Description, 200);
    grid->setMinimumHeight(80);
    return grid;
}

// The grid always ends with an empty row to type into.
void KeepEmptyLastRow(TVqxEditGrid &grid, const TLineColumns &c)
{
    // Adds at most one row a call and removes none. With the title and one empty row, typing into
    // row 1 makes three rows; editing row 1 again adds nothing, as row 2 is still empty.
    if (ReadRow(grid, c, grid.RowCount() - 1).Filled)
        grid.SetRowCount(grid.RowCount() + 1);
}

// The rows of the grid, the save's check first: a filled row that cannot be
// read stops with its number and the table's name.
QList<TLineRow> RowsToSave(const TVqxEditGrid &grid, const TLineColumns &c)
{
    // Lines are collected in grid order, and nothing outside this list changes, so Store can call
    // this for both grids before it touches the order.
    QList<TLineRow> rows;
    for (int row = 1; row < grid.RowCount(); ++row) {
        TLineRow r = ReadRow(grid, c, row);
        // Blank rows are dropped but still counted: with row 2 blank, a bad line below it is
        // reported as row 3, the place where the user sees it.
        if (!r.Filled)
            continue;
        // A quantity or price the rule refuses is named with its text.
        for (const auto &[col, field] : {std::pair{c.Quantity, u"Ilość"}, std::pair{c.Price, u"Cena"}})
            if (const QString refusal = TypedNumberRefusal(CellText(grid, row, col), field); !refusal.isEmpty())
                RaiseError(Format(u"Wiersz %d w tabeli „%s”: %s", {row, QString::fromUtf16(c.Table), refusal}));
        // Reached when neither number drew a refusal above, for example when quantity and price
        // are fine but the name is empty.
        if (!r.Valid)
            RaiseError(Format(u"Wiersz %d w tabeli „%s” nie ma poprawnej nazwy, ilości lub ceny.",
                              {row, QString::fromUtf16(c.Table)}));
        // The rate text is run through the checking reader for the sake of its exception, whose
        // message is raised again with the row and table in front.
        if (!r.Rate) {
            try {
                CheckedVatRateText(r.RateText);
            } catch (const Exception &e) {
                RaiseError(Format(u"Wiersz %d w tabeli „%s”: %s", {row, QString::fromUtf16(c.Table), e.Message()}));
            }
        }
        rows.append(std::move(r));
    }
    return rows;
}

// Turns read rows into new order lines and hands each to the list. Needs rows whose Rate holds a
// value, and Source objects that are still alive.
void AddLines(tVqxList &lines, const QList<TLineRow> &rows, const TLineColumns &c)
{
    for (const TLineRow &r : rows) {
        auto line = std::make_unique<TTowaryItem>();
        // The copy comes first and the cells after it: fields the grid has no column for are
        // carried over, while what the user typed wins. In the other order the copy would undo the
        // edits.
        if (r.Source)
            line->CopyDataFrom(r.Source);
        line->SetIsService(c.Service);
        // Labour rows have no code cell, so a code brought by the copied source stays instead of
        // being blanked.
        if (c.Code >= 0)
            line->SetCode(r.Code);
        line->SetName(r.Name);
        line->SetQuantity(r.Quantity);
        line->SetPrice(r.Price);
        line->SetUnit(r.Unit);
        line->SetVatRate(*r.Rate);
        line->SetDescription(r.Description);
        lines.Add(line.release());
    }
}

// Like the other small builders below, it gives the new widget to its Qt parent, which deletes it;
// the pointer returned is only for use.
TvqxPanel *host(QWidget *parent, const char *name, TAlign align)
{
    auto *panel = new TvqxPanel(parent, align);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

QCheckBox *box(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QCheckBox(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QPlainTextEdit *memo(QWidget *parent, const char *name)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setMaximumHeight(46);
    return m;
}

// An empty caption leaves the text that the button's kind brings along, as for bAnuluj.
TvqxColorButton *bottomButton(QWidget *panel, TBitBtnKind kind, const char *name, const QString &caption)
{
    auto *b = new TvqxColorButton(kind, panel);
    b->setObjectName(QString::fromLatin1(name));
    if (!caption.isEmpty())
        b->setText(caption);
    SetAlign(b, alRight);
    return b;
}

// The order's fields the dialog edits, by their accessors.
using TOrder = TZlecenieWarsztatowe;

// The combos of the order and the dictionaries they feed.
struct TComboField {
    // A pointer to a member of the form, applied with this->* when the tables are walked. The
    // members named must be accessible from this namespace or the tables do not compile.
    TvqxLuCombo *TeNoweZlecenieWarsztatowe::*Combo;
    QString (TOrder::*Get)() const;
    void (TOrder::*Set)(const QString &);
    TWorkshopDictionary Dictionary;
};
// An entry here is all a combo needs to be loaded by LoadOrder, written by Store and have its text
// remembered in its dictionary. The widget itself still has to be created in the constructor.
const TComboField kCombos[] = {
    {&TeNoweZlecenieWarsztatowe::eNumerRej, &TOrder::Registration, &TOrder::SetRegistration,
     TWorkshopDictionary::NumeryRej},
    {&TeNoweZlecenieWarsztatowe::eMarka, &TOrder::Make, &TOrder::SetMake, TWorkshopDictionary::Marki},
    {&TeNoweZlecenieWarsztatowe::eModel, &TOrder::Model, &TOrder::SetModel, TWorkshopDictionary::Modele},
    {&TeNoweZlecenieWarsztatowe::eNrSilnika, &TOrder::EngineNumber, &TOrder::SetEngineNumber,
     TWorkshopDictionary::NumerySilnika},
    {&TeNoweZlecenieWarsztatowe::eNrNadwozia, &TOrder::BodyNumber, &TOrder::SetBodyNumber,
     TWorkshopDictionary::NumeryNadwozia},
    {&TeNoweZlecenieWarsztatowe::eMechanik, &TOrder::Mechanic, &TOrder::SetMechanic, TWorkshopDictionary::Mechanicy},
    {&TeNoweZlecenieWarsztatowe::eAwaria, &TOrder::Fault, &TOrder::SetFault, TWorkshopDictionary::Awarie},
    {&TeNoweZlecenieWarsztatowe::ePrzeglad, &TOrder::InspectionKind, &TOrder::SetInspectionKind,
     TWorkshopDictionary::Przeglady},
};

// Ties a check box to its getter and setter; LoadOrder uses the first and Store the second, so a
// box listed here cannot be loaded yet forgotten at the save.
struct TBoxField {
    QCheckBox *TeNoweZlecenieWarsztatowe::*Box;
    bool (TOrder::*Get)() const;
    void (TOrder::*Set)(bool);
};
// The finished flag is not here: it goes through SetZakonczone.
const TBoxField kBoxes[] = {
    {&TeNoweZlecenieWarsztatowe::cbCzekaNaCzesci, &TOrder::WaitingForParts, &TOrder::SetWaitingForParts},
    {&TeNoweZlecenieWarsztatowe::cbGwarancyjna, &TOrder::WarrantyRepair, &TOrder::SetWarrantyRepair},
    {&TeNoweZlecenieWarsztatowe::cbPrzelewem, &TOrder::ByTransfer, &TOrder::SetByTransfer},
    {&TeNoweZlecenieWarsztatowe::cbPrzeglad, &TOrder::InspectionOrdered, &TOrder::SetInspectionOrdered},
    {&TeNoweZlecenieWarsztatowe::cbZaplacono, &TOrder::Paid, &TOrder::SetPaid},
    {&TeNoweZlecenieWarsztatowe::cbWystawionoFakture, &TOrder::Invoiced, &TOrder::SetInvoiced},
    {&TeNoweZlecenieWarsztatowe::cbMoznaWykonacNieZgloszone, &TOrder::UnreportedAllowed, &TOrder::SetUnreportedAllowed},
    {&TeNoweZlecenieWarsztatowe::cbZgodaNaJazdeProbna, &TOrder::TestDrive, &TOrder::SetTestDrive},
    {&TeNoweZlecenieWarsztatowe::cbCenyBrutto, &TOrder::GrossPrices, &TOrder::SetGrossPrices},
};

// Ties a date edit to the order. Store reads these through CheckedDate in one pass and sets them
// in a later one.
struct TDateField {
    TvqxDateEdit *TeNoweZlecenieWarsztatowe::*Edit;
    TDateTime (TOrder::*Get)() const;
    void (TOrder::*Set)(TDateTime);
};
// Store keeps the checked dates in an array indexed like this table, so an entry's place does not
// matter as long as both loops walk the same table.
const TDateField kDates[] = {
    {&TeNoweZlecenieWarsztatowe::eData, &TOrder::OrderDate, &TOrder::SetOrderDate},
    {&TeNoweZlecenieWarsztatowe::eTerminWykonania, &TOrder::Deadline, &TOrder::SetDeadline},
    {&TeNoweZlecenieWarsztatowe::eTerminPlatnosci, &TOrder::PaymentDue, &TOrder::SetPaymentDue},
    {&TeNoweZlecenieWarsztatowe::eDataZaplaty, &TOrder::PaymentDate, &TOrder::SetPaymentDate},
    {&TeNoweZlecenieWarsztatowe::eDataFaktury, &TOrder::InvoiceDate, &TOrder::SetInvoiceDate},
};

// Same scheme for the two cost limits, with CheckedValue as the check before the save.
struct TAmountField {
    TvqxNumberEdit *TeNoweZlecenieWarsztatowe::*Edit;
    Money (TOrder::*Get)() const;
    void (TOrder::*Set)(Money);
};
const TAmountField kAmounts[] = {
    {&TeNoweZlecenieWarsztatowe::eKosztSzacunkowy, &TOrder::EstimatedCost, &TOrder::SetEstimatedCost},
    {&TeNoweZlecenieWarsztatowe::eKosztMaksymalny, &TOrder::MaximumCost, &TOrder::SetMaximumCost},
};

} // namespace

// A null order means a new one, which Store creates later; otherwise the given order is edited in
// place. The dialog does not delete it, so it must outlive the dialog.
TeNoweZlecenieWarsztatowe::TeNoweZlecenieWarsztatowe(TZlecenieWarsztatowe *order, QWidget *parent)
    : TVqxForm(parent), m_order(order), m_picked(std::make_unique<tVqxList>())
{
    setObjectName(QStringLiteral("TeNoweZlecenieWarsztatowe"));
    setWindowTitle(order ? QStringLiteral("Zlecenie warsztatowe") : QStringLiteral("Nowe zlecenie warsztatowe"));
    tVqxList &orders = WorkshopOrdersListOrError();

    auto *pDolny = host(this, "pDolny", alBottom);
    bAnuluj = bottomButton(pDolny, bkCancel, "bAnuluj", QString());
    bZapiszDrukuj = bottomButton(pDolny, bkCustom, "bZapiszDrukuj", QStringLiteral("Zapisz i drukuj"));
    bZapiszZlecenie = bottomButton(pDolny, bkOK, "bZapiszZlecenie", QStringLiteral("Zapisz"));
    // These buttons must not close the dialog by themselves. Store sets mrOk as its last step, so
    // a check that raises leaves the dialog open with the typed data.
    for (TvqxColorButton *b : {bZapiszDrukuj, bZapiszZlecenie})
        b->SetModalResult(mrNone);
    // Store reports refusals by raising, and Qt does not support exceptions leaving a slot, hence
    // the guard around the call.
    bZapiszZlecenie->SetOnClick([this] { GuardedCall([this] { bZapiszZlecenieClick(); }); });
    bZapiszDrukuj->SetOnClick([this] { GuardedCall([this] { bZapiszDrukujClick(); }); });
    pDolny->setFixedHeight(bZapiszZlecenie->sizeHint().height() + 8);

    pLewy = host(this, "pLewy", alLeft);
    pLewy->setFixedWidth(300);
    pNumer = host(this, "pNumer", alTop);
    auto *pSrodek = new QWidget(this);
    pSrodek->setObjectName(QStringLiteral("pSrodek"));
    SetAlign(pSrodek, alClient);
    auto *column = new QVBoxLayout(pSrodek);

    auto *fields = new QWidget(pSrodek);
    auto *g = new QGridLayout(fields);
    g->setContentsMargins(0, 0, 0, 0);
    eData = DateEdit(fields, "eData");
    eTerminWykonania = DateEdit(fields, "eTerminWykonania");
    eTerminPlatnosci = DateEdit(fields, "eTerminPlatnosci");
    eDataZaplaty = DateEdit(fields, "eDataZaplaty");
    eDataFaktury = DateEdit(fields, "eDataFaktury");
    cbZakonczone = box(fields, "cbZakonczone", QStringLiteral(u"zakończone"));
    cbCzekaNaCzesci = box(fields, "cbCzekaNaCzesci", QStringLiteral(u"czeka na części"));
    cbGwarancyjna = box(fields, "cbGwarancyjna", QStringLiteral(u"naprawa gwarancyjna"));
    cbPrzeglad = box(fields, "cbPrzeglad", QStringLiteral(u"przegląd:"));
    cbPrzelewem = box(fields, "cbPrzelewem", QStringLiteral(u"płatne przelewem"));
    cbZaplacono = box(fields, "cbZaplacono", QStringLiteral(u"zapłacono"));
    cbWystawionoFakture = box(fields, "cbWystawionoFakture", QStringLiteral(u"wystawiono fakturę nr"));
    cbCenyBrutto = box(fields, "cbCenyBrutto", QStringLiteral("ceny brutto"));
    cbMoznaWykonacNieZgloszone =
        box(fields, "cbMoznaWykonacNieZgloszone", QStringLiteral(u"można wykonać prace nie zgłoszone"));
    cbZgodaNaJazdeProbna = box(fields, "cbZgodaNaJazdeProbna", QStringLiteral(u"zgoda na jazdę próbną"));
    ePrzeglad = DictionaryCombo(fields, "ePrzeglad", TWorkshopDictionary::Przeglady);
    eMechanik = DictionaryCombo(fields, "eMechanik", TWorkshopDictionary::Mechanicy);
    eNumerRej = DictionaryCombo(fields, "eNumerRej", TWorkshopDictionary::NumeryRej);
    eNrSilnika = DictionaryCombo(fields, "eNrSilnika", TWorkshopDictionary::NumerySilnika);
    eNrNadwozia = DictionaryCombo(fields, "eNrNadwozia", TWorkshopDictionary::NumeryNadwozia);
    eMarka = DictionaryCombo(fields, "eMarka", TWorkshopDictionary::Marki);
    eModel = DictionaryCombo(fields, "eModel", TWorkshopDictionary::Modele);
    eAwaria = DictionaryCombo(fields, "eAwaria", TWorkshopDictionary::Awarie);
    eNumerFaktury = new QLineEdit(fields);
    eNumerFaktury->setObjectName(QStringLiteral("eNumerFaktury"));
    eStanLicznika = IntegerEdit(fields, "eStanLicznika");
    eKosztSzacunkowy = AmountEdit(fields, "eKosztSzacunkowy");
    eKosztMaksymalny = AmountEdit(fields, "eKosztMaksymalny");
    eUwagi = memo(fields, "eUwagi");
    eCzynnosci = memo(fields, "eCzynnosci");
    bWybierzzBazy = Link(fields, "bWybierzzBazy", QStringLiteral(u"<u>Wybierz z bazy…</u>"),
                         [this] { bWybierzzBazyClick(); });
    bNowySamochod = Link(fields, "bNowySamochod", QStringLiteral(u"<u>Nowy samochód…</u>"),
                         [this] { bNowySamochodClick(); });

    // Two fields share a grid line: the left one is placed at row, the right one at row++. Labels
    // take columns 0 and 2, the edits columns 1 and 3, which are the ones that stretch.
    int row = 0;
    AddRow(g, row, 0, QStringLiteral("Data zlecenia:"), eData);
    AddRow(g, row++, 2, QStringLiteral("Termin wykonania:"), eTerminWykonania);
    AddRow(g, row, 0, QStringLiteral("Nr rejestracyjny:"), eNumerRej);
    auto *carLinks = new QWidget(fields);
    auto *carLinksLayout = new QHBoxLayout(carLinks);
    carLinksLayout->setContentsMargins(0, 0, 0, 0);
    carLinksLayout->addWidget(bWybierzzBazy);
    carLinksLayout->addWidget(bNowySamochod);
    carLinksLayout->addStretch(1);
    g->addWidget(carLinks, row++, 2, 1, 2);
    AddRow(g, row, 0, QStringLiteral("Marka:"), eMarka);
    AddRow(g, row++, 2, QStringLiteral("Model:"), eModel);
    AddRow(g, row, 0, QStringLiteral("Nr silnika:"), eNrSilnika);
    AddRow(g, row++, 2, QStringLiteral("Nr nadwozia:"), eNrNadwozia);
    AddRow(g, row, 0, QStringLiteral("Stan licznika (km):"), eStanLicznika);
    AddRow(g, row++, 2, QStringLiteral("Mechanik:"), eMechanik);
    AddRow(g, row, 0, QStringLiteral("Koszt szacunkowy:"), eKosztSzacunkowy);
    AddRow(g, row++, 2, QStringLiteral("Koszt maksymalny:"), eKosztMaksymalny);
    AddRow(g, row, 0, QStringLiteral(u"Termin płatności:"), eTerminPlatnosci);
    AddRow(g, row++, 2, QStringLiteral(u"Data zapłaty:"), eDataZaplaty);
    g->addWidget(cbWystawionoFakture, row, 0);
    g->addWidget(eNumerFaktury, row, 1);
    AddRow(g, row++, 2, QStringLiteral("z dnia:"), eDataFaktury);
    g->addWidget(cbPrzeglad, row, 0);
    g->addWidget(ePrzeglad, row++, 1, 1, 3);
    AddRow(g, row++, 0, QStringLiteral(u"Opis uszkodzenia:"), eAwaria, 3);
    AddRow(g, row, 0, QStringLiteral("Do wykonania:"), eCzynnosci);
    AddRow(g, row++, 2, QStringLiteral("Uwagi:"), eUwagi);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    column->addWidget(fields);

    auto *flags = new QWidget(pSrodek);
    auto *fl = new QGridLayout(flags);
    fl->setContentsMargins(0, 0, 0, 0);
    // The boxes for the inspection and the issued invoice are missing here because they stand in
    // the field grid above, beside the edits they belong to.
    const QList<QCheckBox *> boxes{cbZakonczone, cbCzekaNaCzesci, cbGwarancyjna, cbCenyBrutto,
                                   cbPrzelewem, cbZaplacono, cbMoznaWykonacNieZgloszone, cbZgodaNaJazdeProbna};
    for (int i = 0; i < boxes.size(); ++i)
        fl->addWidget(boxes.at(i), i / 3, i % 3);
    column->addWidget(flags);

    auto *commands = new QWidget(pSrodek);
    auto *cl = new QHBoxLayout(commands);
    cl->setContentsMargins(0, 0, 0, 0);
    bWstawUslugi = Link(commands, "bWstawUslugi", QStringLiteral(u"<u>Wstaw usługi i części z bazy…</u>"),
                        [this] { bWstawUslugiClick(); });
    bMagazyn = Link(commands, "bMagazyn", QStringLiteral(u"<u>Baza towarów i usług…</u>"), [this] { bMagazynClick(); });
    cl->addWidget(bWstawUslugi);
    cl->addWidget(bMagazyn);
    cl->addStretch(1);
    column->addWidget(commands);

    const QString rate = QStringLiteral("VAT");
    sgUslugi = LineGrid(pSrodek, "sgUslugi", kLabour,
                        {QStringLiteral(u"Usługa"), QStringLiteral(u"Ilość"), QStringLiteral("J.m."),
                         QStringLiteral("Cena"), rate, QStringLiteral("Opis")});
    sgTowary = LineGrid(pSrodek, "sgTowary", kParts,
                        {QStringLiteral("Kod"), QStringLiteral(u"Część"), QStringLiteral(u"Ilość"),
                         QStringLiteral("J.m."), QStringLiteral("Cena"), rate, QStringLiteral("Opis")});
    for (auto [grid, columns] : {std::pair{sgUslugi, &kLabour}, std::pair{sgTowary, &kParts}}) {
        // Plain variables for the lambdas, as C++17 does not let them capture structured bindings.
        // The columns pointer refers to a constant of this file, so it stays valid after the loop.
        TVqxEditGrid *gr = grid;
        const TLineColumns *c = columns;
        // A quantity or price typed with a '.' ("4.012") is written again as
        // the value read, as a document's line cells are.
        gr->ValidateCell = [c](int, int col, QString &text) {
            if ((col == c->Quantity || col == c->Price) && TypedNumberHasDot(text))
                text = TypedNumberCellText(TypedNumber(text));
            // Any text is accepted while typing. A number that cannot be read drops its row from
            // the summary and is refused only by RowsToSave.
            return true;
        };
        gr->CellEdited = [this, gr, c](int, int) {
            // The row is added first, so text typed into the last line at once gets a new empty
            // line below it; then the totals are worked out again.
            KeepEmptyLastRow(*gr, *c);
            sgClick();
        };
        gr->SetOnClick([this] { GuardedCall([this] { sgClick(); }); });
    }
    column->addWidget(new QLabel(QStringLiteral(u"<b>Usługi</b>"), pSrodek));
    column->addWidget(sgUslugi, 1);
    column->addWidget(new QLabel(QStringLiteral(u"<b>Części</b>"), pSrodek));
    column->addWidget(sgTowary, 1);
    lbPodsumowanie = new QLabel(pSrodek);
    lbPodsumowanie->setObjectName(QStringLiteral("lbPodsumowanie"));
    column->addWidget(lbPodsumowanie);

    panelKontrahent = PanelKontrahentCreate(pLewy, 6, false);
    // Only a new order gets the numbering panel. For an existing one panelNumer is not created,
    // and Store then leaves the number alone.
    if (m_order) {
        pNumer->hide();
        LoadOrder(*m_order);
    } else {
        panelNumer = PanelNumerCreate(pNumer, &Opcje().NumerSerwis, &orders);
        // The panel may be absent; the strip then shrinks to nothing and the new order is stored
        // with an empty number.
        pNumer->setFixedHeight(panelNumer ? panelNumer->sizeHint().height() : 0);
        // A date is a count of days with the time as its fraction, so floor leaves the bare day
        // and adding a whole number moves by days: 45000.75 becomes 45000, and a term of 7 gives
        // 45007.
        const TDateTime today = std::floor(Today());
        eData->SetDate(today);
        eTerminWykonania->SetDate(today + Opcje().SerwisTerminWykonania);
    }
    // Shows the totals of the loaded lines, or of the empty grids, before the first edit.
    sgClick();
    resize(1000, 720);
}

// Defined here, where tVqxList is a complete type, as deleting the list through m_picked requires.
TeNoweZlecenieWarsztatowe::~TeNoweZlecenieWarsztatowe() = default;

// Copies the order into the widgets and does not alter it. Called from the constructor once all
// widgets exist, since the tables reach them through member pointers.
void TeNoweZlecenieWarsztatowe::LoadOrder(const TZlecenieWarsztatowe &o)
{
    // The customer panel can be null, so its use is guarded here and in Store.
    if (panelKontrahent)
        panelKontrahent->SetDane(o.Dane);
    m_wasFinished = o.Finished();
    cbZakonczone->setChecked(m_wasFinished);
    for (const TComboField &c : kCombos)
        (this->*c.Combo)->setCurrentText((o.*c.Get)());
    for (const TBoxField &b : kBoxes)
        (this->*b.Box)->setChecked((o.*b.Get)());
    for (const TDateField &d : kDates)
        (this->*d.Edit)->SetDate((o.*d.Get)());
    for (const TAmountField &a : kAmounts)
        (this->*a.Edit)->SetValue((o.*a.Get)());
    eStanLicznika->SetInteger(o.Odometer());
    eNumerFaktury->setText(o.InvoiceNumber());
    eUwagi->setPlainText(o.Remarks());
    eCzynnosci->setPlainText(o.WorkToDo());
    for (auto [grid, c, lines] : {std::tuple{sgUslugi, &kLabour, &o.Uslugi()}, std::tuple{sgTowary, &kParts, &o.Czesci()}}) {
        const qsizetype n = lines->RawCount();
        // One row for the titles and one empty row at the end: three lines give five rows, with
        // the lines in rows 1 to 3.
        grid->SetRowCount(int(n) + 2);
        for (qsizetype i = 0; i < n; ++i) {
            const auto *line = dynamic_cast<const TTowaryItem *>(lines->RawItem(i));
            if (!line)
                continue;
            // the row keeps a copy of its line: what the grid does not show survives a save
            auto copy = std::make_unique<TTowaryItem>();
            copy->CopyDataFrom(line);
            SetRowCells(*grid, *c, int(i) + 1, *line, TowaryItemGetIloscText(*line));
            // The row gets the bare pointer and m_picked takes the object on the next line. Store
            // empties the order's own lists before refilling them, so a row must not point at a
            // line in there.
            grid->SetRowObject(int(i) + 1, copy.get());
            m_picked->Add(copy.release());
        }
    }
}

// Puts the chosen goods at the top of the grid they belong to, services in labour and the rest in
// parts. If nothing is confirmed, the grids stay as they were.
void TeNoweZlecenieWarsztatowe::bWstawUslugiClick()
{
    std::unique_ptr<tVqxList> chosen = tVqxList::CreateWorkList();
    if (!ChooseTowary(chosen.get()))
        return;
    for (qsizetype i = 0; i < chosen->RawCount(); ++i) {
        const auto *goods = dynamic_cast<const TTowaryItem *>(chosen->RawItem(i));
        if (!goods)
            continue;
        const bool service = goods->IsService();
        TVqxEditGrid &grid = service ? *sgUslugi : *sgTowary;
        // The new row is added at the end and moved under the titles, so the empty row for typing
        // remains last. Since each item goes to row 1, choosing A and then B leaves B above A.
        grid.SetRowCount(grid.RowCount() + 1);
        grid.MoveRow(grid.RowCount() - 1, 1);
        auto copy = std::make_unique<TTowaryItem>();
        copy->CopyDataFrom(goods);
        // Set on the copy before the cells are filled, so the rate shown is the one worked out by
        // m_goodsRate; the goods record itself is not changed.
        copy->SetVatRate(m_goodsRate.Of(*goods));
        SetRowCells(grid, service ? kLabour : kParts, 1, *copy, QStringLiteral("1"));
        grid.SetRowObject(1, copy.get());
        // Kept for the life of the dialog, as the row still needs the object after the list of
        // chosen goods is gone.
        m_picked->Add(copy.release());
    }
    for (TVqxEditGrid *grid : {sgUslugi, sgTowary})
        grid->AutoSizeColumns(false, 8);
    sgClick();
}

void TeNoweZlecenieWarsztatowe::bMagazynClick() { DocumentsServices().ShowModulTowary(); }

// Overwrites the car fields of the dialog only; the order receives them at Store. The odometer is
// left for the user, as it is not taken from the car.
void TeNoweZlecenieWarsztatowe::ShowCar(const TSamochodWarsztatowy &car)
{
    eNumerRej->setCurrentText(car.RegistrationNumber());
    eMarka->setCurrentText(car.Make());
    eModel->setCurrentText(car.Model());
    // the car keeps the engine in bs5 and the body in bs4, the order the other way round
    eNrSilnika->setCurrentText(car.EngineNumber());
    eNrNadwozia->setCurrentText(car.BodyNumber());
}

void TeNoweZlecenieWarsztatowe::bWybierzzBazyClick()
{
    // A null result means no car was chosen, and the fields keep their contents.
    if (TSamochodWarsztatowy *car = ChooseWorkshopCar())
        ShowCar(*car);
}

void TeNoweZlecenieWarsztatowe::bNowySamochodClick()
{
    if (!NewWorkshopCar())
        return;
    // The new car is not returned by its dialog but fetched as the current item of the car list.
    if (auto *car = dynamic_cast<TSamochodWarsztatowy *>(WorkshopCarsListOrError().GetCurrent()))
        ShowCar(*car);
}

// Adds up both grids as they stand, without raising, so it can run after every edit.
TWorkshopSummary TeNoweZlecenieWarsztatowe::Summary() const
{
    // The rows as the order's lines will be: the VAT of each line rounded.
    TVatModes modes;
    modes.GrossPrices = cbCenyBrutto->isChecked();
    // Rounding per line can differ from rounding the sum: two net lines of 10.02 at 22% give 2.20
    // each, 4.40 together, while 22% of 20.04 would round to 4.41.
    modes.PerLine = true;
    TVatSummary summary(modes);
    for (auto [grid, c] : {std::pair{sgUslugi, &kLabour}, std::pair{sgTowary, &kParts}})
        for (int row = 1; row < grid->RowCount(); ++row) {
            const TLineRow r = ReadRow(*grid, *c, row);
            // A half-typed row, or one whose rate text cannot be read, simply does not count yet.
            if (!r.Valid || !r.Rate)
                continue;
            TVatLine line;
            line.Name = r.Name;
            line.Quantity = r.Quantity;
            line.Price = r.Price;
            line.Rate = *r.Rate;
            summary.Add(line);
        }
    const TVatAmounts total = summary.Total();
    return {total.Net, total.Vat, total.Gross};
}

// Works out and shows the totals again. Besides grid clicks it serves the constructor, cell edits
// and the insertion of goods, so it must stay cheap and free of side effects.
void TeNoweZlecenieWarsztatowe::sgClick()
{
    const TWorkshopSummary s = Summary();
    lbPodsumowanie->setText(Format(u"Wartość netto: <b>%s</b>, VAT %s, brutto: <b>%s</b>",
                                   {MoneyToText(s.Net), MoneyToText(s.Vat), MoneyToText(s.Gross)}));
}

// Writes the dialog into the order in two stages, first reading and checking, then assigning. A
// new step that can refuse input belongs in the first stage, or an order could be left half
// changed.
void TeNoweZlecenieWarsztatowe::Store()
{
    // Every check before anything changes: the dialog keeps what was typed.
    if (!m_order && (!panelKontrahent || !panelKontrahent->GetItem()))
        RaiseError(QStringLiteral(u"Wybierz lub utwórz nowego kontrahenta."));
    if (panelNumer)
        panelNumer->Sprawdz();
    // Held as values read from the cells, so the order's lists can be cleared later without losing
    // them.
    const QList<TLineRow> labour = RowsToSave(*sgUslugi, kLabour);
    const QList<TLineRow> parts = RowsToSave(*sgTowary, kParts);
    TDateTime dates[std::size(kDates)];
    for (size_t i = 0; i < std::size(kDates); ++i)
        dates[i] = (this->*kDates[i].Edit)->CheckedDate();
    Money amounts[std::size(kAmounts)];
    for (size_t i = 0; i < std::size(kAmounts); ++i)
        amounts[i] = (this->*kAmounts[i].Edit)->CheckedValue();
    const int odometer = eStanLicznika->CheckedInteger();
    tVqxList &orders = WorkshopOrdersListOrError();

    // From here on the order is written.
    TZlecenieWarsztatowe *order = m_order;
    if (!order) {
        RaiseIf(!GetOrCreateCurrentUser(), QStringLiteral(u"Nie ma danych firmy!"));
        order = new TZlecenieWarsztatowe;
        orders.Add(order);
        // Remembered so that another Store from this dialog updates the same order instead of
        // adding a second one.
        m_order = order;
        order->SetNumber(panelNumer ? panelNumer->Number() : QString());
    }
    if (panelKontrahent)
        panelKontrahent->GetDane(order->Dane);
    for (size_t i = 0; i < std::size(kDates); ++i)
        (order->*kDates[i].Set)(dates[i]);
    for (size_t i = 0; i < std::size(kAmounts); ++i)
        (order->*kAmounts[i].Set)(amounts[i]);
    order->SetOdometer(odometer);
    for (const TComboField &c : kCombos)
        (order->*c.Set)((this->*c.Combo)->currentText().trimmed());
    for (const TBoxField &b : kBoxes)
        (order->*b.Set)((this->*b.Box)->isChecked());
    order->SetFinished(cbZakonczone->isChecked());
    order->SetInvoiceNumber(eNumerFaktury->text().trimmed());
    order->SetRemarks(eUwagi->toPlainText());
    order->SetWorkToDo(eCzynnosci->toPlainText());
    // The old lines are replaced as a whole, so rows emptied in the grid vanish from the order.
    // AddLines can still copy from the rows' sources, because those live in m_picked.
    order->Uslugi().Clear();
    order->Czesci().Clear();
    AddLines(order->Uslugi(), labour, kLabour);
    AddLines(order->Czesci(), parts, kParts);
    // Comes after all setters and both line lists, so whoever is told of the change finds the
    // complete order.
    order->Changed();
    if (panelNumer) {
        // The number is committed only once the order carries it and its data; a refused save does
        // not get this far.
        panelNumer->Commit();
        // an order saved again from the same dialog keeps its number
        panelNumer = nullptr;
        pNumer->hide();
    }
    // SetCurrent is asked only for an order the list holds.
    if (orders.IndexOf(order) >= 0)
        orders.SetCurrent(order);
    // Done after the order is written, so texts from a refused save do not enter the dictionaries.
    for (const TComboField &c : kCombos)
        Remember(this->*c.Combo, c.Dictionary);
    SetModalResult(mrOk);
}

void TeNoweZlecenieWarsztatowe::bZapiszZlecenieClick() { Store(); }

void TeNoweZlecenieWarsztatowe::bZapiszDrukujClick()
{
    // When Store raises, the printing below is not reached. When it returns, m_order is set even
    // if the dialog was opened for a new order.
    Store();
    // the order is stored and its number taken: the printout comes last
    m_order->PrintReceipt();
}

// ---- Entry points ---------------------------------------------------------------------

bool EditWorkshopOrderDialog(TZlecenieWarsztatowe *order)
{
    if (!order)
        return false;
    TeNoweZlecenieWarsztatowe form(order);
    return form.ShowModal() == mrOk;
}

bool NewWorkshopOrder()
{
    // Asked before the form is built, so a user without the right to add orders does not get to
    // fill one in.
    RequireRight(&WorkshopOrdersListOrError(), TRight::Add);
    TeNoweZlecenieWarsztatowe form(nullptr);
    return form.ShowModal() == mrOk;
}

// Makes the dialog reachable through the service and document registries, so callers need not know
// its class. It has to run before either registry is asked for it.
void RegisterWorkshopOrderDialog()
{
    ModulesServices().EditWorkshopOrder.Register([](tVqxObject *order) {
        // An object that is not a workshop order becomes null in the cast, and the dialog function
        // answers false.
        return EditWorkshopOrderDialog(dynamic_cast<TZlecenieWarsztatowe *>(order));
    });
    RegisterNewDocumentForm(58, {&TeNoweZlecenieWarsztatowe::staticMetaObject,
                                 [] { return static_cast<TVqxForm *>(new TeNoweZlecenieWarsztatowe(nullptr)); }});
}
