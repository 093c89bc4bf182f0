/*
 * Enters and edits service orders: the equipment, the labour and parts lines, and the settlement.
 * FormShow loads an existing order or sets default dates, and the two line grids are read back as
 * TServiceRowText rows, which feed both the running summary and the saved lines. Save first checks
 * all input and writes it to a trial order, then adds or changes the real one, commits it and
 * prints the receipt last. m_new, fixed at construction, decides whether a number is issued and an
 * order added. RegisterNoweZlecenieSerwisowe offers the dialog as a service slot and as a new
 * document.
 */
#include "modules/NoweZlecenieSerwisowe.h"

#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/Options.h"
#include "core/Money.h"
#include "core/TextMarkup.h"
#include "data/DataCommit.h"
#include "data/PartyItem.h"
#include "documents/DocumentsParts.h"
#include "modules/ModulesParts.h"
#include "data/TextLists.h"
#include "data/VqxList.h"
#include "documents/PanelKontrahent.h"
#include "documents/VatSummary.h"
#include "documents/PanelNumer.h"
#include "documents/TowaryItem.h"
#include "documents/WybierzTowary.h"
#include "modules/ZlecenieSerwisowe.h"
#include "app/ModuleHost.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/ComboTextLists.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DockLayout.h"
#include "ui/EditGrid.h"
#include "ui/FlatTabSet.h"
#include "ui/LookupCombo.h"
#include "ui/NamedWidget.h"
#include "ui/Notebook.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {


TvqxPanel *Host(QWidget *parent, const char *name, TAlign align)
{
    auto *panel = new TvqxPanel(parent, align);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

QCheckBox *Box(QWidget *parent, const char *name, const QString &caption)
{
    return named(new QCheckBox(caption, parent), name);
}

TvqxColorButton *BottomButton(QWidget *parent, const char *name, TBitBtnKind kind, const QString &caption,
                              TVqxGlyphType glyph)
{
    auto *button = named(new TvqxColorButton(kind, parent), name);
    button->SetCaptionGlyph(caption, glyph);
    SetAlign(button, alRight);
    return button;
}

// The control with its caption before it in the grid layout's row.
void AddLabelled(QGridLayout *g, int row, int col, const QString &caption, QWidget *w, int span)
{
    // The caption takes column col and the control starts in the next one. With col 0 and span 3
    // the control covers columns 1 to 3, the whole width of these four-column pages; with col 2
    // and span 1 it stands in column 3.
    auto *label = new QLabel(caption, w->parentWidget());
    label->setBuddy(w);
    g->addWidget(label, row, col);
    g->addWidget(w, row, col + 1, 1, span);
}

// A lines grid: the titles in row 0, one empty line under them; every body
// cell typed into; an entry in the last row opens a new empty one.
TVqxEditGrid *LinesGrid(QWidget *parent, const char *name, const QStringList &titles, const QList<int> &widths,
                        QSet<int> right)
{
    auto *grid = named(new TVqxEditGrid(parent), name);
    grid->SetColCount(titles.size());
    grid->SetRowCount(2);
    grid->SetFixedRows(1);
    grid->RightColumns = std::move(right);
    grid->CanEditCell = [](int row, int) { return row >= 1; };
    for (int c = 0; c < titles.size(); ++c) {
        grid->SetCell(0, c, grid->AlignmentMark(c) + titles.at(c));
        // A column without a width in the list gets 80.
        grid->SetColWidth(c, widths.value(c, 80));
    }
    return grid;
}

// The row's cells by the grid's columns (code -1 for the labour grid).
struct TColumns {
    int Code, Name, Quantity, Unit, Price, Rate, Description;
};
// Values in the order of the struct's members. The labour grid has no code column, so everything
// sits one column further left than in the parts grid: the name is column 0 here and 1 there. Both
// must follow the titles given to LinesGrid in the constructor.
constexpr TColumns kUslugiCols{-1, 0, 1, 2, 3, 4, 5};
constexpr TColumns kTowaryCols{0, 1, 2, 3, 4, 5, 6};

// Empty rows are kept in the result, so list index i always stands for grid row i + 1. RowsToLines
// finds the goods record and CheckRows the row number by that rule; dropping blanks here would
// shift both.
QList<TServiceRowText> GridRows(const TVqxEditGrid &grid, const TColumns &c)
{
    QList<TServiceRowText> rows;
    rows.reserve(grid.RowCount());
    // A column of -1 reads as an empty text, which lets one loop serve both grids.
    const auto cell = [&grid](int row, int col) { return col < 0 ? QString() : grid.Text(row, col).trimmed(); };
    for (int r = 1; r < grid.RowCount(); ++r)
        rows.append({cell(r, c.Code), cell(r, c.Name), cell(r, c.Quantity), cell(r, c.Unit), cell(r, c.Price),
                     cell(r, c.Rate), cell(r, c.Description)});
    return rows;
}

// Writes the lines of the list into the grid, one row each, and one empty
// row when there are none.
void FillGrid(TVqxEditGrid &grid, const tVqxList &lines, const TColumns &c)
{
    const qsizetype count = lines.RawCount();
    // One title row and at least one body row: no lines give 2 rows, three lines give 4. A filled
    // grid therefore has no spare row at first; KeepEmptyLastRow adds it once the last row is
    // edited.
    grid.SetRowCount(1 + std::max<qsizetype>(count, 1));
    for (qsizetype i = 0; i < count; ++i) {
        const auto *line = dynamic_cast<const TTowaryItem *>(lines.RawItem(i));
        if (!line)
            continue;
        // The row comes from the item's index, so an item of another type leaves its row blank and
        // the later lines keep their places.
        const int r = int(i) + 1;
        if (c.Code >= 0)
            grid.SetText(r, c.Code, line->Code());
        grid.SetText(r, c.Name, line->Name());
        grid.SetText(r, c.Quantity, TowaryItemGetIloscText(*line));
        grid.SetText(r, c.Unit, line->Unit());
        grid.SetText(r, c.Price, PriceToNumberText(line->Price()));
        grid.SetText(r, c.Rate, TowaryItemGetStawkaText(*line));
        grid.SetText(r, c.Description, line->Description());
    }
}

// An empty row after the last one typed into, so there is always one to
// type a new line into.
void KeepEmptyLastRow(TVqxEditGrid &grid, int editedRow)
{
    // With 2 rows, an entry in row 1 makes a third; a further edit of row 1 adds nothing, as it is
    // no longer the last.
    if (editedRow == grid.RowCount() - 1)
        grid.SetRowCount(grid.RowCount() + 1);
}

// Makes the document lines of the grid's complete rows in the list.
void RowsToLines(const TVqxEditGrid &grid, const TColumns &c, bool service, tVqxList &lines)
{
    const QList<TServiceRowText> rows = GridRows(grid, c);
    for (int i = 0; i < rows.size(); ++i) {
        const TServiceRowText &row = rows.at(i);
        // The spare empty row ends up here too, and makes no line.
        if (!row.IsComplete())
            continue;
        auto line = std::make_unique<TTowaryItem>();
        // The goods record is copied first, so that the line carries the data the grid has no
        // column for, and the setters below then replace what the user could see and change. The
        // other order would lose the typed values.
        if (const tVqxObject *goods = grid.RowObject(i + 1))
            line->CopyDataFrom(goods);
        line->SetIsService(service);
        line->SetName(row.Name);
        line->SetQuantity(TypedNumber(row.Quantity));
        line->SetUnit(row.Unit);
        line->SetPrice(TypedNumber(row.Price));
        if (c.Code >= 0)
            line->SetCode(row.Code);
        line->SetDescription(row.Description);
        // CheckRows has refused a text no rate reads: never taken for 22 %.
        const std::optional<Money> rate = ServiceLineRate(row.Rate, Opcje().TylkoRachunki);
        // With no readable rate CheckedVatRateText is called for its refusal, so the line is not
        // given a silent default.
        line->SetVatRate(rate ? *rate : CheckedVatRateText(row.Rate));
        // The line is released to the list only when complete; an error raised above still frees
        // it through the unique_ptr.
        lines.Add(line.release());
    }
}

void SetTexts(TVqxEditGrid &grid, int row, const TColumns &c, const TTowaryItem &goods)
{
    if (c.Code >= 0)
        grid.SetText(row, c.Code, goods.Code());
    grid.SetText(row, c.Name, goods.Name());
    // A picked item starts with a quantity of 1, whatever quantity the record itself holds.
    grid.SetText(row, c.Quantity, QStringLiteral("1"));
    grid.SetText(row, c.Unit, goods.Unit());
    grid.SetText(row, c.Price, PriceToNumberText(goods.Price()));
    grid.SetText(row, c.Rate, TowaryItemGetStawkaText(goods));
    grid.SetText(row, c.Description, goods.Description());
}

// A new row 1 holding the goods record: the rows below move down one.
void InsertGoodsRow(TVqxEditGrid &grid, const TColumns &c, TTowaryItem *goods)
{
    const int count = grid.RowCount();
    grid.SetRowCount(count + 1);
    // Runs from the bottom up so that no row is overwritten before it is copied. With 3 rows the
    // grid grows to 4, row 3 takes row 2, then row 2 takes row 1. Going downwards would repeat row
    // 1 in all of them.
    for (int r = count; r > 1; --r) {
        for (int col = 0; col < grid.ColCount(); ++col)
            grid.SetText(r, col, grid.Text(r - 1, col));
        // The goods record moves with its texts; left behind, it would be copied into the wrong
        // line by RowsToLines.
        grid.SetRowObject(r, grid.RowObject(r - 1));
    }
    for (int col = 0; col < grid.ColCount(); ++col)
        grid.SetText(1, col, QString());
    grid.SetRowObject(1, goods);
    SetTexts(grid, 1, c, *goods);
}

// Member pointers instead of widgets let one static table serve any instance of the dialog.
// RememberTexts walks it, so a combo with a dictionary that is added to the form needs an entry
// here to have its texts remembered.
const QList<std::pair<TvqxLuCombo *TeNoweZlecenieSerwisowe::*, const char16_t *>> &DictionaryCombos()
{
    using F = TeNoweZlecenieSerwisowe;
    static const QList<std::pair<TvqxLuCombo * F::*, const char16_t *>> combos = {
        {&F::cbMechanik, kSerwisMechanicy}, {&F::eMarka, kSerwisMarki},      {&F::eModel, kSerwisModele},
        {&F::eTypSprzetu, kSerwisTypy},     {&F::eNazwa, kSerwisNazwy},      {&F::cbGwarant, kSerwisGwaranci},
        {&F::eAwaria, kSerwisAwarie}};
    return combos;
}

} // namespace

// ---- Rows and their sums ----------------------------------------------------

bool TServiceRowText::IsEmpty() const
{
    return Code.isEmpty() && Name.isEmpty() && Quantity.isEmpty() && Unit.isEmpty() && Price.isEmpty() &&
           Rate.isEmpty() && Description.isEmpty();
}

// The rate is left out on purpose of this test: a name with quantity "2" and price "15" is
// complete, and whether its rate reads is asked separately through ServiceLineRate.
bool TServiceRowText::IsComplete() const
{
    return !Name.isEmpty() && ReadTypedNumber(Quantity) && ReadTypedNumber(Price);
}

// Quantity is looked at before price, so with both wrong the user hears of the quantity first. An
// empty result means neither was refused.
QString TServiceRowText::NumberRefusal() const
{
    const QString quantity = TypedNumberRefusal(Quantity, u"Ilość");
    return !quantity.isEmpty() ? quantity : TypedNumberRefusal(Price, u"Cena");
}

// When only bills are issued the typed text is ignored and the rate is the "not subject" one, so
// there is always a result. Otherwise a text that does not read gives nullopt, and the caller
// decides: the summary skips the row, saving refuses it.
std::optional<Money> ServiceLineRate(const QString &rateText, bool billsOnly)
{
    if (billsOnly)
        return Money::FromInteger(kVatNotSubject);
    return ReadVatRateCell(rateText);
}

// Made to run while the user is still typing: a row that is incomplete or has an unreadable rate
// is left out of the sum and raises nothing. Saving is stricter, since CheckRows refuses such
// rows.
TServiceSummary SummarizeServiceRows(const QList<TServiceRowText> &rows, bool grossPrices, bool billsOnly)
{
    // The rows as the order's lines will be: the VAT of each line rounded.
    TVatModes modes;
    modes.GrossPrices = grossPrices;
    modes.PerLine = true;
    TVatSummary summary(modes);
    for (const TServiceRowText &row : rows) {
        TVatLine line;
        if (!row.IsComplete())
            continue;
        // The two optionals may be dereferenced because IsComplete has just read the same texts
        // successfully.
        line.Quantity = *ReadTypedNumber(row.Quantity);
        line.Price = *ReadTypedNumber(row.Price);
        const std::optional<Money> rate = ServiceLineRate(row.Rate, billsOnly);
        if (!rate)
            continue;
        line.Name = row.Name;
        line.Rate = *rate;
        summary.Add(line);
    }
    const TVatAmounts total = summary.Total();
    return {total.Net, total.Vat, total.Gross};
}

QString ServiceSummaryText(const TServiceSummary &summary)
{
    // The gross figure is added up from the two amounts printed beside it, so the line is
    // consistent in itself: 100 net and 23 VAT show 123.
    return FormatSafe(QStringLiteral(u"Wartość netto: <b>%s</b>, VAT %s, brutto: <b>%s</b>"),
                      {MoneyToText(summary.Net), MoneyToText(summary.Vat), MoneyToText(summary.Net + summary.Vat)});
}

// ---- The dialog ---------------------------------------------------------------

TeNoweZlecenieSerwisowe::TeNoweZlecenieSerwisowe(TZlecenieSerwisowe *order, QWidget *parent)
    : TVqxForm(parent), m_order(order), m_new(order == nullptr)
{
    setObjectName(QStringLiteral("TeNoweZlecenieSerwisowe"));
    // m_new was set from the null pointer in the initialiser list and does not change afterwards,
    // although Save later points m_order at the order it makes.
    setWindowTitle(m_new ? QStringLiteral("Nowe zlecenie serwisowe") : QStringLiteral("Zlecenie serwisowe"));

    pDolny = Host(this, "pDolny", alBottom);
    bAnuluj = BottomButton(pDolny, "bAnuluj", bkCancel, QStringLiteral("Anuluj"), b_Anuluj);
    bZapiszDrukuj = BottomButton(pDolny, "bZapiszDrukuj", bkCustom, QStringLiteral("Zapisz i drukuj kwit"), b_Drukuj);
    // Both save buttons carry mrNone, so a click alone does not close the dialog; Save sets the
    // result when the order is stored or its commit fails. After a refused entry the dialog thus
    // stays open with the input intact.
    bZapiszDrukuj->SetModalResult(mrNone);
    bZapiszDrukuj->SetOnClick([this] { GuardedCall([this] { bZapiszDrukujClick(); }); });
    bZapiszZlecenie = BottomButton(pDolny, "bZapiszZlecenie", bkOK, QStringLiteral("Zapisz"), b_OK);
    bZapiszZlecenie->SetModalResult(mrNone);
    bZapiszZlecenie->SetDefault(true);
    bZapiszZlecenie->SetOnClick([this] { GuardedCall([this] { bZapiszZlecenieClick(); }); });
    pDolny->setFixedHeight(bZapiszZlecenie->sizeHint().height() + 8);

    pLewy = Host(this, "pLewy", alLeft);
    pLewy->setFixedWidth(300);
    auto *pPrawy = Host(this, "pPrawy", alClient);
    pNumer = Host(pPrawy, "pNumer", alTop);
    ts = named(new TvqxTabSetFlat(pPrawy), "ts");
    SetAlign(ts, alTop);
    nb = named(new TNotebook(pPrawy), "nb");
    SetAlign(nb, alClient);

    // ---- Page 0: the equipment and the order ----
    QWidget *page = nb->AddPage(QStringLiteral(u"Sprzęt i zlecenie"));
    {
        auto *g = new QGridLayout(page);
        int row = 0;
        // Captures row by reference, so a field lands in whatever row the counter has reached; the
        // ++row between the calls is what starts a new line.
        const auto add = [&](const QString &caption, QWidget *w, int col, int span = 1) {
            AddLabelled(g, row, col, caption, w, span);
        };
        eNazwa = NewDictionaryCombo(page, "eNazwa", kSerwisNazwy);
        add(QStringLiteral("Nazwa sprzętu:"), eNazwa, 0);
        eTypSprzetu = NewDictionaryCombo(page, "eTypSprzetu", kSerwisTypy);
        add(QStringLiteral("Typ:"), eTypSprzetu, 2);
        ++row;
        eMarka = NewDictionaryCombo(page, "eMarka", kSerwisMarki);
        add(QStringLiteral("Marka:"), eMarka, 0);
        eModel = NewDictionaryCombo(page, "eModel", kSerwisModele);
        add(QStringLiteral("Model:"), eModel, 2);
        ++row;
        eNumerFabryczny = named(new QLineEdit(page), "eNumerFabryczny");
        add(QStringLiteral("Nr fabryczny:"), eNumerFabryczny, 0);
        eWartoscSprzetu = named(new TvqxCurrencyEdit(page), "eWartoscSprzetu");
        add(QStringLiteral("Wartość sprzętu:"), eWartoscSprzetu, 2);
        ++row;
        eAwaria = NewDictionaryCombo(page, "eAwaria", kSerwisAwarie);
        add(QStringLiteral("Zgłoszona awaria:"), eAwaria, 0, 3);
        ++row;
        eWykonac = named(new QPlainTextEdit(page), "eWykonac");
        // Tab goes on to the next field, as in the one-line edits, instead of being typed into the
        // text.
        eWykonac->setTabChangesFocus(true);
        add(QStringLiteral("Do wykonania:"), eWykonac, 0, 3);
        // This row and the remarks row have the same stretch, so they share the spare height of
        // the page.
        g->setRowStretch(row, 1);
        ++row;
        eUwagi = named(new QPlainTextEdit(page), "eUwagi");
        eUwagi->setTabChangesFocus(true);
        add(QStringLiteral("Uwagi:"), eUwagi, 0, 3);
        g->setRowStretch(row, 1);
        ++row;
        eData = named(new TvqxDateEdit(page), "eData");
        add(QStringLiteral("Data zlecenia:"), eData, 0);
        eTerminWykonania = named(new TvqxDateEdit(page), "eTerminWykonania");
        add(QStringLiteral("Termin wykonania:"), eTerminWykonania, 2);
        ++row;
        eKosztSzacunkowy = named(new TvqxCurrencyEdit(page), "eKosztSzacunkowy");
        add(QStringLiteral("Koszt szacunkowy:"), eKosztSzacunkowy, 0);
        eKosztMaksymalny = named(new TvqxCurrencyEdit(page), "eKosztMaksymalny");
        add(QStringLiteral("Koszt maksymalny:"), eKosztMaksymalny, 2);
        ++row;
        cbMechanik = NewDictionaryCombo(page, "cbMechanik", kSerwisMechanicy);
        add(QStringLiteral("Serwisant:"), cbMechanik, 0);
        eDataWykonania = named(new TvqxDateEdit(page), "eDataWykonania");
        add(QStringLiteral("Data wykonania:"), eDataWykonania, 2);
        ++row;
        auto *boxes = new QWidget(page);
        auto *bl = new QGridLayout(boxes);
        bl->setContentsMargins(0, 0, 0, 0);
        cbGwarancyjna = Box(boxes, "cbGwarancyjna", QStringLiteral("naprawa gwarancyjna"));
        cbMoznaWykonacNieZgloszone =
            Box(boxes, "cbMoznaWykonacNieZgloszone", QStringLiteral("można usunąć usterki niezgłoszone"));
        cbCzekaNaCzesci = Box(boxes, "cbCzekaNaCzesci", QStringLiteral("czeka na części"));
        cbZakonczone = Box(boxes, "cbZakonczone", QStringLiteral("zakończone"));
        bl->addWidget(cbGwarancyjna, 0, 0);
        bl->addWidget(cbMoznaWykonacNieZgloszone, 0, 1);
        bl->addWidget(cbCzekaNaCzesci, 1, 0);
        bl->addWidget(cbZakonczone, 1, 1);
        g->addWidget(boxes, row++, 0, 1, 4);
        g->setColumnStretch(1, 1);
        g->setColumnStretch(3, 1);
    }

    // ---- Page 1: labour and parts ----
    page = nb->AddPage(QStringLiteral(u"Usługi i części"));
    {
        auto *column = new QVBoxLayout(page);
        auto *links = new QWidget(page);
        auto *ll = new QHBoxLayout(links);
        ll->setContentsMargins(0, 0, 0, 0);
        lbWstawUslugi = named(new TvqxClickableLabel(links), "lbWstawUslugi");
        lbWstawUslugi->SetCaption(QStringLiteral(u"<u>Wstaw z bazy towarów i usług…</u>"));
        lbWstawUslugi->SetOnClick([this] { GuardedCall([this] { bWstawUslugiClick(); }); });
        lbMagazyn = named(new TvqxClickableLabel(links), "lbMagazyn");
        lbMagazyn->SetCaption(QStringLiteral(u"<u>Baza towarów i usług…</u>"));
        lbMagazyn->SetOnClick([this] { GuardedCall([this] { bMagazynClick(); }); });
        cbCenyBrutto = Box(links, "cbCenyBrutto", QStringLiteral("ceny brutto"));
        ll->addWidget(lbWstawUslugi);
        ll->addWidget(lbMagazyn);
        ll->addStretch(1);
        ll->addWidget(cbCenyBrutto);
        column->addWidget(links);
        column->addWidget(new QLabel(QStringLiteral(u"<b>Usługi</b>"), page));
        // The titles stand in the order of kUslugiCols, through which the cells are read and
        // written.
        sgUslugi = LinesGrid(page, "sgUslugi",
                             {QStringLiteral("Nazwa"), QStringLiteral(u"Ilość"), QStringLiteral("J.m."),
                              QStringLiteral("Cena"), QStringLiteral("VAT"), QStringLiteral("Opis")},
                             {180, 60, 50, 80, 55, 140}, {UQuantity, UPrice});
        column->addWidget(sgUslugi, 1);
        column->addWidget(new QLabel(QStringLiteral(u"<b>Części</b>"), page));
        sgTowary = LinesGrid(page, "sgTowary",
                             {QStringLiteral("Kod"), QStringLiteral("Nazwa"), QStringLiteral(u"Ilość"),
                              QStringLiteral("J.m."), QStringLiteral("Cena"), QStringLiteral("VAT"),
                              QStringLiteral("Opis")},
                             {65, 150, 55, 45, 75, 50, 100}, {TQuantity, TPrice});
        column->addWidget(sgTowary, 1);
        lbPodsumowanie = named(new QLabel(page), "lbPodsumowanie");
        lbPodsumowanie->setTextFormat(Qt::RichText);
        column->addWidget(lbPodsumowanie);
        for (TVqxEditGrid *grid : {sgUslugi, sgTowary}) {
            // A quantity or price typed with a '.' ("4.012") is written again
            // as the value read, as a document's line cells are, so the user
            // sees which reading was taken.
            const TColumns &c = grid == sgUslugi ? kUslugiCols : kTowaryCols;
            // The column map is copied into the handler, which outlives this loop pass.
            grid->ValidateCell = [c](int, int col, QString &text) {
                if ((col == c.Quantity || col == c.Price) && TypedNumberHasDot(text))
                    text = TypedNumberCellText(TypedNumber(text));
                // No entry is refused here, so the user can leave a half-filled row and come back
                // to it; wrong numbers are reported by CheckRows on saving.
                return true;
            };
            grid->CellEdited = [this, grid](int row, int) {
                // The spare row is added before the sums are redone; being empty, it does not
                // affect them.
                KeepEmptyLastRow(*grid, row);
                sgClick();
            };
            grid->SetOnClick([this] { GuardedCall([this] { sgClick(); }); });
        }
        // The same prices mean other amounts once they are read as gross, so the summary is redone
        // at each switch.
        connect(cbCenyBrutto, &QCheckBox::toggled, this, [this] { GuardedCall([this] { sgClick(); }); });
    }

    // ---- Page 2: warranty, inspection and settlement ----
    page = nb->AddPage(QStringLiteral(u"Gwarancja i rozliczenie"));
    {
        auto *g = new QGridLayout(page);
        int row = 0;
        const auto add = [&](const QString &caption, QWidget *w, int col, int span = 1) {
            AddLabelled(g, row, col, caption, w, span);
        };
        cbGwarant = NewDictionaryCombo(page, "cbGwarant", kSerwisGwaranci);
        add(QStringLiteral("Gwarant:"), cbGwarant, 0);
        ++row;
        cbGwarancja = Box(page, "cbGwarancja", QStringLiteral("udzielono gwarancji na naprawę"));
        g->addWidget(cbGwarancja, row, 0, 1, 2);
        eGwarancjaDo = named(new TvqxDateEdit(page), "eGwarancjaDo");
        add(QStringLiteral("Gwarancja do:"), eGwarancjaDo, 2);
        ++row;
        cbPrzeglad = Box(page, "cbPrzeglad", QStringLiteral("wymagany przegląd"));
        g->addWidget(cbPrzeglad, row, 0, 1, 2);
        ePrzegladDo = named(new TvqxDateEdit(page), "ePrzegladDo");
        add(QStringLiteral("Przegląd do:"), ePrzegladDo, 2);
        ++row;
        cbWykonanoPrzeglad = Box(page, "cbWykonanoPrzeglad", QStringLiteral("wykonano przegląd"));
        g->addWidget(cbWykonanoPrzeglad, row, 0, 1, 2);
        eCenaPrzegladu = named(new TvqxCurrencyEdit(page), "eCenaPrzegladu");
        add(QStringLiteral("Cena przeglądu:"), eCenaPrzegladu, 2);
        ++row;
        cbWystawionoFakture = Box(page, "cbWystawionoFakture", QStringLiteral("wystawiono fakturę"));
        g->addWidget(cbWystawionoFakture, row, 0, 1, 2);
        eNumerFaktury = named(new QLineEdit(page), "eNumerFaktury");
        add(QStringLiteral("Numer faktury:"), eNumerFaktury, 2);
        ++row;
        eDataFaktury = named(new TvqxDateEdit(page), "eDataFaktury");
        add(QStringLiteral("Data faktury:"), eDataFaktury, 0);
        eTerminPlatnosci = named(new TvqxDateEdit(page), "eTerminPlatnosci");
        add(QStringLiteral("Termin płatności:"), eTerminPlatnosci, 2);
        ++row;
        cbPrzelewem = Box(page, "cbPrzelewem", QStringLiteral("płatne przelewem"));
        g->addWidget(cbPrzelewem, row, 0, 1, 2);
        eDataZaplaty = named(new TvqxDateEdit(page), "eDataZaplaty");
        add(QStringLiteral("Data zapłaty:"), eDataZaplaty, 2);
        ++row;
        cbZaplacono = Box(page, "cbZaplacono", QStringLiteral("zapłacono"));
        // The counter is moved on so that the stretch below goes to an empty row under the last
        // field, which keeps the fields together at the top.
        g->addWidget(cbZaplacono, row++, 0, 1, 2);
        g->setRowStretch(row, 1);
        g->setColumnStretch(1, 1);
        g->setColumnStretch(3, 1);
    }
    // The tabs are connected after the three pages have been added, and the first page is chosen
    // to start with.
    ts->SetNotebook(nb);
    ts->SetTabIndex(0);

    PanelKontrahentCreate(pLewy, 2, false);
    // Only a new order gets a working number panel. An existing one keeps its number, and Save
    // accordingly leaves the panel alone when m_new is false.
    if (m_new)
        PanelNumerCreate(pNumer, &Opcje().NumerSerwis, ServiceOrdersList());
    else
        pNumer->hide();
    resize(960, 640);
}

TeNoweZlecenieSerwisowe::~TeNoweZlecenieSerwisowe() = default;

// Runs FormShow once. The flag is set before the call, so showing the dialog again neither reloads
// the order over the user's input nor repeats a loading that failed.
void TeNoweZlecenieSerwisowe::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        GuardedCall([this] { FormShow(); });
    }
}

void TeNoweZlecenieSerwisowe::FormShow()
{
    const TDateTime today = Today();
    eData->SetDate(today);
    // The option is a number of days: with 7, an order opened on 10 March gets 17 March. For an
    // existing order both dates are replaced by its own below.
    eTerminWykonania->SetDate(today + Opcje().SerwisTerminWykonania);
    if (m_order) {
        const TZlecenieSerwisowe &o = *m_order;
        PanelKontrahentSetDane(o.Klient);
        eNazwa->setCurrentText(o.EquipmentName());
        eNumerFabryczny->setText(o.SerialNumber());
        cbGwarant->setCurrentText(o.Warrantor());
        eNumerFaktury->setText(o.InvoiceNumber());
        eMarka->setCurrentText(o.Make());
        eModel->setCurrentText(o.Model());
        eTypSprzetu->setCurrentText(o.EquipmentType());
        eAwaria->setCurrentText(o.Fault());
        eWykonac->setPlainText(o.WorkToDo());
        eUwagi->setPlainText(o.Remarks());
        cbMechanik->setCurrentText(o.Mechanic());
        eData->SetDate(o.OrderDate());
        eTerminWykonania->SetDate(o.Deadline());
        eDataWykonania->SetDate(o.CompletionDate());
        eDataFaktury->SetDate(o.InvoiceDate());
        eTerminPlatnosci->SetDate(o.PaymentDue());
        eDataZaplaty->SetDate(o.PaymentDate());
        eGwarancjaDo->SetDate(o.WarrantyUntil());
        ePrzegladDo->SetDate(o.InspectionDue());
        eWartoscSprzetu->SetValue(o.EquipmentValue());
        eKosztMaksymalny->SetValue(o.MaximumCost());
        eKosztSzacunkowy->SetValue(o.EstimatedCost());
        eCenaPrzegladu->SetValue(o.InspectionPrice());
        cbZakonczone->setChecked(o.Finished());
        cbPrzelewem->setChecked(o.ByTransfer());
        cbGwarancyjna->setChecked(o.WarrantyRepair());
        cbZaplacono->setChecked(o.Paid());
        cbCzekaNaCzesci->setChecked(o.WaitingForParts());
        cbWystawionoFakture->setChecked(o.Invoiced());
        cbMoznaWykonacNieZgloszone->setChecked(o.UnreportedAllowed());
        cbGwarancja->setChecked(o.WarrantyGranted());
        cbPrzeglad->setChecked(o.InspectionRequired());
        cbWykonanoPrzeglad->setChecked(o.InspectionDone());
        cbCenyBrutto->setChecked(o.GrossPrices());
        FillGrid(*sgUslugi, o.Uslugi(), kUslugiCols);
        FillGrid(*sgTowary, o.Czesci(), kTowaryCols);
    }
    // With bills only, the rate has no say in the sums or the stored lines, as ServiceLineRate
    // does not look at the text, so its column is hidden in both grids.
    if (Opcje().TylkoRachunki) {
        sgUslugi->HideColumn(URate);
        sgTowary->HideColumn(TRate);
    }
    // Needed even though the gross box may already have caused a summary: setChecked fires toggled
    // before the grids are filled, and not at all when the state stays the same.
    sgClick();
}

QList<TServiceRowText> TeNoweZlecenieSerwisowe::UslugiRows() const { return GridRows(*sgUslugi, kUslugiCols); }

QList<TServiceRowText> TeNoweZlecenieSerwisowe::GoodsRows() const { return GridRows(*sgTowary, kTowaryCols); }

// Sums labour and parts together from the cells as they stand now, and not from the order, so the
// label also shows changes that are not yet saved.
void TeNoweZlecenieSerwisowe::sgClick()
{
    QList<TServiceRowText> rows = UslugiRows();
    rows += GoodsRows();
    lbPodsumowanie->setText(ServiceSummaryText(SummarizeServiceRows(rows, cbCenyBrutto->isChecked(), Opcje().TylkoRachunki)));
}

void TeNoweZlecenieSerwisowe::bWstawUslugiClick()
{
    // Holds the chosen records while they are put into the grids; a cancelled choice leaves the
    // grids as they are.
    const std::unique_ptr<tVqxList> chosen = tVqxList::CreateWorkList();
    if (!ChooseTowary(chosen.get()))
        return;
    // Each record goes in at row 1, so within a grid the last one chosen ends on top: A, B, C
    // appear as C, B, A.
    for (qsizetype i = 0; i < chosen->RawCount(); ++i) {
        auto *goods = dynamic_cast<TTowaryItem *>(chosen->RawItem(i));
        if (!goods)
            continue;
        TVqxEditGrid &grid = goods->IsService() ? *sgUslugi : *sgTowary;
        const TColumns &c = goods->IsService() ? kUslugiCols : kTowaryCols;
        InsertGoodsRow(grid, c, goods);
        // InsertGoodsRow has just written the record's own rate into row 1. It is overwritten only
        // where m_goodsRate gives a different one, and this must happen before the next record
        // pushes the row down.
        if (const Money rate = m_goodsRate.Of(*goods); rate != goods->VatRate())
            grid.SetText(1, c.Rate, VatRateText(rate));
    }
    sgClick();
}

void TeNoweZlecenieSerwisowe::bMagazynClick() { DocumentsServices().ShowModulTowary(); }

void TeNoweZlecenieSerwisowe::CheckRows() const
{
    const std::pair<QList<TServiceRowText>, QString> grids[] = {{UslugiRows(), QStringLiteral(u"Usługi")},
                                                                 {GoodsRows(), QStringLiteral(u"Części")}};
    const bool billsOnly = Opcje().TylkoRachunki;
    for (const auto &[rows, title] : grids)
        for (int i = 0; i < rows.size(); ++i) {
            const TServiceRowText &row = rows.at(i);
            // Blank rows are allowed anywhere, among them the spare one at the end.
            if (row.IsEmpty())
                continue;
            // The exact reason for a bad number comes before the general message below, which is
            // then left for cases such as a missing name. The row is given as i + 1, which counts
            // from the first row under the titles.
            if (const QString refusal = row.NumberRefusal(); !refusal.isEmpty())
                RaiseError(FormatSafe(QStringLiteral(u"Wiersz %d w tabeli „%s”: %s"), {i + 1, title, refusal}));
            if (!row.IsComplete())
                RaiseError(FormatSafe(QStringLiteral(u"Wiersz %d w tabeli „%s” nie ma poprawnej nazwy, ilości lub ceny."),
                                      {i + 1, title}));
            if (!ServiceLineRate(row.Rate, billsOnly)) {
                // CheckedVatRateText is called only for its message, which is raised again with
                // the row and table in front, so the user can find the cell. With bills only this
                // branch is not reached, since a rate is always returned.
                try {
                    CheckedVatRateText(row.Rate);
                } catch (const Exception &e) {
                    RaiseError(FormatSafe(QStringLiteral(u"Wiersz %d w tabeli „%s”: %s"), {i + 1, title, e.Message()}));
                }
            }
        }
}

void TeNoweZlecenieSerwisowe::bZapiszZlecenieClick() { Save(false); }

void TeNoweZlecenieSerwisowe::bZapiszDrukujClick() { Save(true); }

// The order of steps matters: every refusal comes before the first change to a list, the fields
// and lines come before the commit, and the receipt after it. A step moved across these borders
// could leave a partly written order in the list or print one that was not stored.
void TeNoweZlecenieSerwisowe::Save(bool print)
{
    // An existing order already has its client, so a chosen contractor is demanded only for a new
    // one.
    if (m_new)
        RaiseWhen(!GetCurrentContractor(), QStringLiteral(u"Wybierz lub utwórz nowego kontrahenta."));
    RaiseWhen(eNazwa->currentText().trimmed().isEmpty() && eTypSprzetu->currentText().trimmed().isEmpty() &&
                  eModel->currentText().trimmed().isEmpty(),
              QStringLiteral(u"Wpisz dane sprzętu."));
    // A date of 0 is an empty field. The order date is the only one that must be filled in; the
    // dates checked below are not refused here for being empty.
    RaiseWhen(eData->CheckedDate() == 0, QStringLiteral(u"Wpisz datę zlecenia!"));
    // The values are not used here: the calls are made so that text which does not read is refused
    // now, while nothing has been changed.
    for (TvqxNumberEdit *edit : {eWartoscSprzetu, eKosztMaksymalny, eKosztSzacunkowy, eCenaPrzegladu})
        edit->CheckedValue();
    for (TvqxDateEdit *edit : {eTerminWykonania, eDataWykonania, eDataFaktury, eTerminPlatnosci, eDataZaplaty,
                               eGwarancjaDo, ePrzegladDo})
        edit->CheckedDate();
    CheckRows();
    {
        // The order as it will be stored, read whole before anything is
        // added to a list: a field or row that does not read leaves no order
        // behind (nor a half-written change of this one).
        TZlecenieSerwisowe probe;
        WriteFields(probe);
        WriteLines(probe);
    }
    // The number is checked while the list is still untouched and is taken from the panel only
    // further down, after the order has been added.
    if (m_new)
        PanelNumerSprawdz();

    // What the lists hold before the order is stored, should its commit not
    // be made.
    TStepTakeBack takeBack;
    TZlecenieSerwisowe *order = m_order;
    if (m_new) {
        tVqxList &list = ServiceOrdersListOrError();
        auto made = std::make_unique<TZlecenieSerwisowe>();
        order = made.get();
        // From here the list holds the order and the plain pointer only refers to it, so it must
        // not be deleted in this method.
        list.Add(made.release());
        m_order = order;
    }
    // Set here because WriteFields leaves out the order date, the client and the number.
    order->SetOrderDate(eData->Date());
    PanelKontrahentGetDane(order->Klient);
    if (m_new) {
        QString number;
        PanelNumerGetNumer(number);
        order->SetNumber(number);
    }
    WriteFields(*order);
    WriteLines(*order);
    RememberTexts();
    tVqxList *owner = order->OwnerList;
    if (owner)
        owner->SetCurrent(order);
    // Guarded, so that a failure in confirming the number is dealt with on the spot and does not
    // keep the order from being committed.
    if (m_new)
        GuardedCall([] { PanelNumerCommit(); });
    order->Changed();
    // On disk, or taken back with its number (a change of an order: as it
    // was) and the dialog closed as cancelled.
    if (!takeBack.CommitIssuedOrTakeBack(order->Number(), owner, m_new)) {
        // A new order that was taken back is no longer there to refer to, so the dialog lets go of
        // the pointer before it closes.
        m_order = nullptr;
        SetModalResult(mrCancel);
        return;
    }
    // Set before printing, so the dialog counts as accepted whatever becomes of the receipt.
    SetModalResult(mrOk);
    // The order is stored and its number taken: the receipt comes last, and a
    // printout cancelled or failed leaves both as they are.
    if (print)
        GuardedCall([order] { order->PrintReceipt(); });
}

// Serves both the trial order and the real one in Save, so a field added here is tested before
// anything is stored. The one-line texts are trimmed, while the work and remarks texts keep their
// spacing and line breaks.
void TeNoweZlecenieSerwisowe::WriteFields(TZlecenieSerwisowe &o) const
{
    o.SetEquipmentName(eNazwa->currentText().trimmed());
    o.SetSerialNumber(eNumerFabryczny->text().trimmed());
    o.SetWarrantor(cbGwarant->currentText().trimmed());
    o.SetInvoiceNumber(eNumerFaktury->text().trimmed());
    o.SetMake(eMarka->currentText().trimmed());
    o.SetModel(eModel->currentText().trimmed());
    o.SetEquipmentType(eTypSprzetu->currentText().trimmed());
    o.SetFault(eAwaria->currentText().trimmed());
    o.SetWorkToDo(eWykonac->toPlainText());
    o.SetRemarks(eUwagi->toPlainText());
    o.SetMechanic(cbMechanik->currentText().trimmed());
    o.SetDeadline(eTerminWykonania->Date());
    // Finished now: completed today unless a date was typed.
    const bool newlyFinished = cbZakonczone->isChecked() && !o.Finished();
    // Ticking "finished" on an open order with no completion date stores today; a typed date wins,
    // and an order that was already finished keeps what the field shows, even when empty. The old
    // state has to be read before SetFinished below changes it.
    o.SetCompletionDate(newlyFinished && eDataWykonania->Date() == 0 ? Today() : eDataWykonania->Date());
    o.SetInvoiceDate(eDataFaktury->Date());
    o.SetPaymentDue(eTerminPlatnosci->Date());
    o.SetPaymentDate(eDataZaplaty->Date());
    o.SetWarrantyUntil(eGwarancjaDo->Date());
    o.SetInspectionDue(ePrzegladDo->Date());
    o.SetEquipmentValue(eWartoscSprzetu->CheckedValue());
    o.SetMaximumCost(eKosztMaksymalny->CheckedValue());
    o.SetEstimatedCost(eKosztSzacunkowy->CheckedValue());
    o.SetInspectionPrice(eCenaPrzegladu->CheckedValue());
    o.SetFinished(cbZakonczone->isChecked());
    o.SetByTransfer(cbPrzelewem->isChecked());
    o.SetWarrantyRepair(cbGwarancyjna->isChecked());
    o.SetPaid(cbZaplacono->isChecked());
    o.SetWaitingForParts(cbCzekaNaCzesci->isChecked());
    o.SetInvoiced(cbWystawionoFakture->isChecked());
    o.SetUnreportedAllowed(cbMoznaWykonacNieZgloszone->isChecked());
    o.SetWarrantyGranted(cbGwarancja->isChecked());
    o.SetInspectionRequired(cbPrzeglad->isChecked());
    o.SetInspectionDone(cbWykonanoPrzeglad->isChecked());
    o.SetGrossPrices(cbCenyBrutto->isChecked());
}

void TeNoweZlecenieSerwisowe::WriteLines(TZlecenieSerwisowe &o) const
{
    // The old lines are freed and all lines made anew from the grids, so saving twice does not
    // double them. A pointer to a line held from before is no longer valid after this.
    o.Uslugi().FreeItems();
    o.Czesci().FreeItems();
    RowsToLines(*sgUslugi, kUslugiCols, true, o.Uslugi());
    RowsToLines(*sgTowary, kTowaryCols, false, o.Czesci());
}

// Adds the combo texts to their dictionaries for later orders. A dictionary that is not registered
// is passed over without an error.
void TeNoweZlecenieSerwisowe::RememberTexts()
{
    for (const auto &[member, name] : DictionaryCombos())
        if (TVqxStringList *list = FindRegisteredStringList(QString::fromUtf16(name)))
            RememberComboText(*list, this->*member);
}

// ---- Entry points -----------------------------------------------------------------

void RegisterNoweZlecenieSerwisowe()
{
    ModulesServices().EditServiceOrder.Register([](tVqxObject *object) {
        // The cast gives null both for no object and for an object of another type. Only the
        // second is an error; null itself means a new order, so the two are told apart by testing
        // object as well.
        auto *order = dynamic_cast<TZlecenieSerwisowe *>(object);
        if (object && !order)
            RaiseError(QStringLiteral(u"To nie jest zlecenie serwisowe."));
        TeNoweZlecenieSerwisowe form(order);
        return form.ShowModal() == mrOk;
    });
    RegisterNewDocumentForm(57, {&TeNoweZlecenieSerwisowe::staticMetaObject, [] {
                                     // The right is asked before the form is made, so a user
                                     // without it is stopped before typing anything. The form is
                                     // made with new and handed to the caller.
                                     RequireAddRight(ServiceOrdersList());
                                     return static_cast<TVqxForm *>(new TeNoweZlecenieSerwisowe);
                                 }});
}
