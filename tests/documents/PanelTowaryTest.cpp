// The goods-lines panel in a small dialog that follows the wizard protocol.
#include "ScriptedDialogSeam.h"
#include "support/ErrorText.h"
#include "support/TypedNumbers.h"
#include "support/TypedVatRates.h"
#include "documents/DocumentTestSupport.h"

#include "core/Currencies.h"
#include "core/Exceptions.h"
#include "core/ExchangeRates.h"
#include "documents/DocumentLists.h"
#include "documents/NowaFaktura.h"
#include "documents/NowaFakturaZakupowa.h"
#include "documents/NoweWZ.h"
#include "documents/NoweZamowienieDlaDostawcy.h"
#include "documents/PanelTowary.h"
#include "documents/TowaryItem.h"
#include "documents/WybierzTowary.h"
#include "documents/WizardPanels.h"
#include "documents/Zamowienia.h"
#include "ui/ClickableLabel.h"
#include "ui/CurrencyEdit.h"
#include "ui/HtmlCheckListBox.h"
#include "ui/HtmlComboBox.h"
#include "ui/VqxPanel.h"

#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QCoreApplication>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A dialog with a host panel for the goods panel.
class TTestDialog : public TVqxForm {
public:
    // The kind and the box flag are the only settings a test chooses here. The other arguments of
    // PanelTowaryCreate are the same for every dialog in these tests, and a test that needs
    // another goods filter sets it afterwards with SetGoodsFilter.
    TTestDialog(int kind, bool box)
    {
        // The host panel has to exist first, because the goods panel is built inside it.
        pTowary = new TvqxPanel(this, alClient);
        panel = PanelTowaryCreate(pTowary, kind, 0, 5, 0x07FF, box);
    }
    TvqxPanel *pTowary;
    TePanelTowary *panel;
};


// Each test gets a fresh fixture, so goods, invoices and scripted answers are set up by the test
// that needs them. The helpers work on any panel passed to them, which lets one test hold several
// dialogs at once.
class PanelTowary : public DocumentTest {
protected:
    // The base class constructor has already run at this point. The lists must be started before a
    // test body calls WarehouseList or InvoicesList, as Goods does.
    PanelTowary() { StartDocumentLists(); }
    // MarginAndCurrency changes the shared CurrentRates, so the rates are finished after the test.
    // The destructor also runs when an ASSERT ends a test early.
    ~PanelTowary() override { FinishExchangeRates(); }

    // A typed row: name, quantity, unit, price, VAT, discount.
    static void Row(TePanelTowary &p, int row, const char *quantity, const char *price, const QString &vat,
                    const QString &discount = QString())
    {
        // Row 0 holds the headings, so the first line is row 1 and a table of n rows has n - 1
        // places for lines. The table is only ever grown here; writing row 1 again leaves the rows
        // below it alone.
        if (p.RowCount() <= row)
            p.sg->setRowCount(row + 1);
        p.SetCell(row, TePanelTowary::colNazwa, QStringLiteral("Towar"));
        p.SetCell(row, TePanelTowary::colIlosc, QString::fromLatin1(quantity));
        p.SetCell(row, TePanelTowary::colJm, QStringLiteral("szt."));
        p.SetCell(row, TePanelTowary::colCena, QString::fromLatin1(price));
        p.SetCell(row, TePanelTowary::colVAT, vat);
        // The discount is written even when it is the default null text, so using a row again
        // clears the discount of its earlier contents. FooterTotals relies on this: its first line
        // has 10 %, and the same row is then priced without it.
        p.SetCell(row, TePanelTowary::colRabat, discount);
        // One recalculation after all cells are in place. A test that changes a cell with SetCell
        // afterwards calls Recalculate itself before it looks at figures that depend on the
        // change.
        p.Recalculate();
    }
    static QString Caption(TvqxClickableLabel *label) { return label->Caption(); }
    // A goods record of warehouse 1: name, price, stock, VAT 22, unit "szt.".
    static TTowaryItem *Goods(const QString &name, const char *price, const char *stock)
    {
        // The list keeps this same object, not a copy, which is why tests go on changing the
        // returned record after it was added (service flag, VAT rate, PKWiU) and expect the
        // dialogs to see the change.
        auto *goods = new TTowaryItem;
        goods->SetName(name);
        goods->SetUnit(QStringLiteral("szt."));
        // The code is the first three letters in capitals, so names that begin alike, such as the
        // "Towar ..." records, share one code.
        goods->SetCode(name.left(3).toUpper());
        goods->SetPrice(Zl(price));
        goods->SetVatRate(Zl("22"));
        goods->SetQuantity(Zl(stock));
        WarehouseList(1)->Add(goods);
        return goods;
    }

    // As a member of the fixture, the script of expected messages, picks and forms starts empty
    // for each test. An expectation has to be registered before the call that opens the message or
    // dialog it answers.
    TScriptedDialogSeam seam;
};

// Follows one row through discounts, VAT texts and a document without VAT. The same row is written
// again for each step, so every step must leave the footer discount as the next one expects it.
TEST_F(PanelTowary, FooterTotals)
{
    TTestDialog d(0, true);
    TePanelTowary &p = *d.panel;
    // 3 x 1,00 less 10 % is 2,70 net; 22 % of that is 0,594, rounded to 0,59, which gives 3,29
    // gross.
    Row(p, 1, "3", "1,00", QStringLiteral("22"), QStringLiteral("10"));
    EXPECT_EQ(p.NetSum(), Zl("2,70"));
    EXPECT_EQ(Caption(p.lbNetto), QStringLiteral(u"netto:|2,70 zł"));
    EXPECT_EQ(Caption(p.lbBrutto), QStringLiteral(u"brutto:|3,29 zł"));

    Row(p, 1, "1", "100", QStringLiteral("22"));
    // The discount in the footer applies to the whole document: 100 less 5 % is 95, VAT on it is
    // 20,90 and the gross 115,90. Setting the value alone must refresh the sums, as no Recalculate
    // follows.
    p.eRabatProc->SetValue(Zl("5"));
    EXPECT_EQ(p.NetSum(), Zl("95"));
    EXPECT_EQ(p.GrossSum(), Zl("115,90"));
    // Back to no discount, otherwise the two checks below would come out 5 % too low.
    p.eRabatProc->SetValue(Money());

    // An exempt line adds no VAT, so gross equals net. The text is in capitals and without a dot,
    // although the panel itself shows this rate as "zw.".
    Row(p, 1, "1", "100", QStringLiteral("ZW"));
    EXPECT_EQ(p.GrossSum(), Zl("100"));
    Row(p, 1, "1", "100", QString());
    EXPECT_EQ(p.GrossSum(), Zl("122")) << "an empty VAT cell is 22";

    // Kind 23 makes a document without VAT: the 22 in the cell must add nothing, so net and gross
    // are both the price.
    TTestDialog bill(23, false);
    Row(*bill.panel, 1, "1", "100", QStringLiteral("22"));
    EXPECT_EQ(bill.panel->NetSum(), bill.panel->GrossSum());
}

// Guards against the footer and the saved document rounding in different places, which would show
// the user a total one grosz away from the one stored.
TEST_F(PanelTowary, FooterShowsTheFiguresOfTheDocumentItMakes)
{
    // Two rates whose VAT each ends on half a grosz: the document rounds
    // each rate's VAT, and so does the footer (0,01 + 0,06, not R(0,06)).
    TTestDialog d(0, false);
    TePanelTowary &p = *d.panel;
    // 5 % of 0,10 is 0,005, which rounds up to 0,01.
    Row(p, 1, "1", "0,10", QStringLiteral("5"));
    // 1,5 x 0,1667 is 0,25 as a line value, and 22 % of it is 0,055, rounded to 0,06. Added to the
    // 0,01 of the other rate this gives 0,07; rounding only the sum 0,060 would give 0,06. The
    // price needs its four decimals for this.
    Row(p, 2, "1,5", "0,1667", QStringLiteral("22"));
    TFaktura doc;
    p.FillDocument(doc);
    Money net, vat, gross;
    doc.GetTotals(net, vat, gross);
    EXPECT_EQ(vat, Zl("0,07"));
    EXPECT_EQ(Caption(p.lbVAT), QStringLiteral(u"VAT:|0,07 zł"));
    EXPECT_EQ(p.NetSum(), net);
    EXPECT_EQ(p.GrossSum(), gross);
}

// Gives each document class a plain function of one common type, so that the table of kinds can
// hold it as a pointer and create the document only when its case runs.
template <class T> TCustomFaktura *Make() { return new T; }

TEST_F(PanelTowary, EveryKindShowsTheFiguresOfTheDocumentItFills)
{
    // One row, 2 x 61,50 at 23 % bought at 50,00, on the panel of each kind:
    // the footer, and the document its dialog makes of the rows (its class
    // and no-VAT flag; the rest the panel fills in), by the kind's modes.
    struct TKindCase {
        int Kind;
        TCustomFaktura *(*Create)();
        bool NoVat;
        const char *Net, *Vat, *Gross;
    };
    // Net prices: 2 x 61,50 = 123, plus 23 % = 28,29. Gross prices: 123 contains 23 of VAT, so net
    // is 100. Margin: 123 less the cost 2 x 50 leaves 23, and the VAT inside it is 23 x 23 / 123 =
    // 4,30, so net is 118,70. Without VAT: 123 both ways.
    const char *net[] = {"123", "28,29", "151,29"}, *gross[] = {"100", "23", "123"},
               *margin[] = {"118,70", "4,30", "123"}, *none[] = {"123", "0", "123"};
    const auto row = [](int kind, TCustomFaktura *(*create)(), bool noVat, const char *const *figures) {
        return TKindCase{kind, create, noVat, figures[0], figures[1], figures[2]};
    };
    // Kinds 9 and 23 expect the same figures without VAT but reach them differently: for 9 the
    // document is created with the flag off, so the panel's own filling must bring it about, while
    // for 23 the flag is set on the document before it is filled. A new kind needs its own entry
    // here.
    const std::vector<TKindCase> cases = {
        row(0, Make<TFaktura>, false, net),                 row(1, Make<TFaktura>, false, gross),
        row(2, Make<TFaVATmarza>, false, margin),           row(3, Make<TFaktura>, false, gross),
        row(4, Make<TFaktura>, false, net),                 row(5, Make<TFaktura>, false, net),
        row(6, Make<TFaktura>, false, net),                 row(7, Make<TFaktura>, false, gross),
        row(8, Make<TFaktura>, false, net),                 row(9, Make<TFaktura>, false, none),
        row(10, Make<TWZtka>, false, net),                  row(11, Make<TPZtka>, false, net),
        row(12, Make<TMMka>, false, net),                   row(13, Make<TFakturaZakupowa>, false, net),
        row(14, Make<TFakturaZakupowa>, false, gross),      row(15, Make<TFaktura>, false, net),
        row(16, Make<TFaktura>, false, net),                row(17, Make<TFaktura>, false, gross),
        row(18, Make<TZamowienieDlaDostawcy>, false, net),  row(19, Make<TDowodDostawy>, false, net),
        row(20, Make<TDowodDostawy>, false, gross),         row(21, Make<TParagon>, false, net),
        row(22, Make<TParagon>, false, gross),              row(23, Make<TFaktura>, true, none),
    };
    for (const TKindCase &c : cases) {
        SCOPED_TRACE(c.Kind);
        TTestDialog d(c.Kind, false);
        TePanelTowary &p = *d.panel;
        // The purchase price goes in before Row, whose closing Recalculate then already counts it.
        // Only the margin kind uses it for its sums; the others must give the same figures in
        // spite of it.
        p.SetCell(1, TePanelTowary::colCenaZakupu, QStringLiteral("50"));
        Row(p, 1, "2", "61,50", QStringLiteral("23"));
        std::unique_ptr<TCustomFaktura> doc(c.Create());
        // The flag is set before FillDocument, in the order document first, rows second, so that
        // the totals are read from a document whose VAT mode is settled.
        doc->SetWithoutVat(c.NoVat);
        p.FillDocument(*doc);
        Money docNet, docVat, docGross;
        doc->GetTotals(docNet, docVat, docGross);
        EXPECT_EQ(docNet, Zl(c.Net));
        EXPECT_EQ(docVat, Zl(c.Vat));
        EXPECT_EQ(docGross, Zl(c.Gross));
        // The footer is compared with the document rather than with the table, so a mismatch
        // between the two shows up apart from a wrong figure.
        EXPECT_EQ(p.NetSum(), docNet);
        EXPECT_EQ(Caption(p.lbVAT), QStringLiteral("VAT:|") + MoneyToText(docVat));
        EXPECT_EQ(p.GrossSum(), docGross);
    }
}

TEST_F(PanelTowary, TypingIntoTheLastRowLeavesAnEmptyRowForTheNextLine)
{
    TTestDialog d(0, true);
    TePanelTowary &p = *d.panel;
    // Kept only for the failure text, to tell how many rows a new panel started with.
    const int rows = p.RowCount();
    for (int row = 1; row <= 3; ++row)
        Row(p, row, "1", "10", QStringLiteral("22"));
    // Three lines and the headings take four rows. Row grows the table to row + 1 at most, so the
    // fifth row has to come from the panel itself.
    EXPECT_GT(p.RowCount(), 4) << "three typed lines and room for a fourth, from " << rows << " rows";
    EXPECT_TRUE(p.IsRowEmpty(p.RowCount() - 1));
    // The spare empty row must not count as a line: 3 x 10 is 30.
    EXPECT_EQ(p.NetSum(), Zl("30"));
}

// Two ways in which the footer does not simply add up prices: VAT taken on the margin alone, and
// sums shown in złoty for a document in another currency.
TEST_F(PanelTowary, MarginAndCurrency)
{
    TTestDialog margin(2, false);
    TePanelTowary &m = *margin.panel;
    Row(m, 1, "1", "123", QStringLiteral("22"));
    // This cell is written after Row, so the sums have to be worked out again. The margin is 123 -
    // 100 = 23, the VAT inside it 23 x 22 / 122 = 4,15, and the net 123 - 4,15 = 118,85.
    m.SetCell(1, TePanelTowary::colCenaZakupu, QStringLiteral("100"));
    m.Recalculate();
    EXPECT_EQ(Caption(m.lbVAT), QStringLiteral(u"VAT:|4,15 zł"));
    EXPECT_EQ(Caption(m.lbNetto), QStringLiteral(u"netto:|118,85 zł"));

    // The currency is looked up by its code, so the test does not depend on the order of the
    // currency table. The search starts at 1 and needs EUR to be defined in order to end.
    int eur = 1;
    while (CurrencyDefinition(eur).Kod != QStringLiteral("EUR"))
        ++eur;
    // The rate is set before the panel takes the currency. At 4 zł for a euro the line of 10,00 is
    // shown as 40,00 zł, while the amount in euro stays readable in the tooltip.
    CurrentRates.SetRate(eur, Zl("4"));
    TTestDialog d(0, false);
    d.panel->SetCurrency(eur);
    Row(*d.panel, 1, "1", "10", QStringLiteral("22"));
    EXPECT_EQ(Caption(d.panel->lbNetto), QStringLiteral(u"netto:|40,00 zł"));
    EXPECT_TRUE(d.panel->lbNetto->toolTip().contains(QStringLiteral("10,00"))) << d.panel->lbNetto->toolTip().toStdString();
}

// Colours and messages have to agree on what is incomplete: yellow asks for something to be filled
// in, orange warns about stock, and an invalid colour means that the cell is not marked.
TEST_F(PanelTowary, CellColoursAndValidation)
{
    TTestDialog d(0, false);
    TePanelTowary &p = *d.panel;
    EXPECT_TRUE(ErrorTextOf([&] { p.Validate(); }).contains(QStringLiteral("Dokument musi mieć jakąś wartość!")));
    // A reduced rate with no PKWiU marks the PKWiU cell yellow; at 22 % the empty classification
    // is accepted and the mark goes away.
    Row(p, 1, "1", "10", QStringLiteral("7"));
    EXPECT_EQ(p.CellColor(1, TePanelTowary::colPKWiU), QColor(0xFF, 0xFF, 0x00));
    p.SetCell(1, TePanelTowary::colVAT, QStringLiteral("22"));
    EXPECT_FALSE(p.CellColor(1, TePanelTowary::colPKWiU).isValid());

    TTowaryItem *goods = Goods(QStringLiteral(u"Młotek"), "20", "2");
    p.AddItem(goods, false);
    // AddItem makes the new row the current one, so the row number is taken from the table instead
    // of being assumed.
    const int row = p.sg->currentRow();
    // The record has 2 in stock and the line now asks for 3, so the quantity turns orange.
    p.SetCell(row, TePanelTowary::colIlosc, QStringLiteral("3"));
    EXPECT_EQ(p.CellColor(row, TePanelTowary::colIlosc), QColor(0xFF, 0x80, 0x00));

    // A second dialog, so that only this half-filled row can cause the error. It has a name and a
    // price but no quantity, and the message must quote the name so the user can find the row.
    TTestDialog half(0, false);
    half.panel->SetCell(1, TePanelTowary::colNazwa, QStringLiteral("Gwoździe"));
    half.panel->SetCell(1, TePanelTowary::colCena, QStringLiteral("5"));
    const QString error = ErrorTextOf([&] { half.panel->Validate(); });
    EXPECT_TRUE(error.contains(QStringLiteral(u"Wypełnij poprawnie tabelę! Sprawdź wszystkie żółte pola!")));
    EXPECT_TRUE(error.contains(QStringLiteral(u"Gwoździe")));
}

// A row typed by hand with a name, a quantity and a price is never lost:
// with a unit it is a line (an empty VAT cell is 22), without one OK refuses
// and names the row and what it lacks.
TEST_F(PanelTowary, ATypedRowIsALineOrRefusedByNumber)
{
    // The row goes through three states: no unit, no unit and a price that is not a number, and
    // finally complete. The same document object is used throughout, which works only because a
    // refused FillDocument adds nothing to it.
    TTestDialog d(0, true);
    TePanelTowary &p = *d.panel;
    Row(p, 1, "2", "150", QStringLiteral("23"));
    // Makes sure that rows 2 and 3 exist before cells are written directly, as SetCell is used
    // here without the growing done by Row.
    p.sg->setRowCount(std::max(p.RowCount(), 4));
    p.SetCell(2, TePanelTowary::colNazwa, QStringLiteral("Material A"));
    p.SetCell(2, TePanelTowary::colIlosc, QStringLiteral("3"));
    p.SetCell(2, TePanelTowary::colCena, QStringLiteral("10,50"));
    p.Recalculate();
    // The Lp cell numbers the rows that count as lines, so an empty one shows that the row is
    // still left out.
    EXPECT_TRUE(p.Cell(2, TePanelTowary::colLp).isEmpty()) << "a row without a unit is not yet a line";

    TFaktura doc;
    const QString error = ErrorTextOf([&] { p.FillDocument(doc); });
    EXPECT_TRUE(error.contains(QStringLiteral(u"Wypełnij poprawnie tabelę! Sprawdź wszystkie żółte pola!")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("Material A"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral(u"Wiersz 2: brakuje: jm."))) << error.toStdString();
    // Row 1 is complete, yet it is not added either: the rows are checked before the first line
    // goes into the document.
    EXPECT_EQ(doc.LineCount(), 0);

    // Both faults of the row must be reported in one message, the missing unit first and then the
    // unreadable price with the text as typed.
    p.SetCell(2, TePanelTowary::colCena, QStringLiteral("dziesięć"));
    EXPECT_TRUE(ErrorTextOf([&] { p.Validate(); })
                    .contains(QStringLiteral(u"Wiersz 2: brakuje: jm; „dziesięć” w polu „cena” nie jest liczbą!")));
    p.SetCell(2, TePanelTowary::colCena, QStringLiteral("10,50"));

    p.SetCell(2, TePanelTowary::colJm, QStringLiteral("kg"));
    p.Recalculate();
    EXPECT_EQ(p.Cell(2, TePanelTowary::colLp), QStringLiteral("2"));
    // 2 x 150 + 3 x 10,50 = 331,50. VAT is 69 on the 300 at 23 % and 6,93 on the 31,50 at the
    // default 22 %, so the gross is 407,43.
    EXPECT_EQ(p.NetSum(), Zl("331,50"));
    EXPECT_EQ(p.GrossSum(), Zl("407,43"));
    p.FillDocument(doc);
    ASSERT_EQ(doc.LineCount(), 2);
    // Lines of a document count from 0 and table rows from 1, so Line(1) is row 2.
    EXPECT_EQ(doc.Line(1)->Name(), QStringLiteral("Material A"));
    EXPECT_EQ(doc.Line(1)->VatRate(), Zl("22")) << "the empty VAT cell is saved as 22";
    EXPECT_EQ(doc.Line(1)->Quantity(), Zl("3"));
}

// A number typed in a line's cell is read by the rule of every number box
// ("4.012" is 4012, as in the goods' stock) and a text with a dot is written
// again as the value read, so the user sees which reading was taken.
TEST_F(PanelTowary, ATypedNumberIsReadAsEveryBoxReadsItAndShownSo)
{
    // A dot before exactly three digits groups thousands, so "4.012" becomes 4012, and so does the
    // dot in "1.234,5", where a comma follows. In "10.5" the dot is a decimal sign. "4,012" has no
    // dot and stays as typed, with the value four and twelve thousandths.
    const struct {
        const char *typed, *shown, *quantity;
    } cases[] = {{"4.012", "4012", "4012"}, {"10.5", "10,5", "10,5"}, {"1.234,5", "1234,5", "1234,5"},
                 {"4,012", "4,012", "4,012"}};
    TTestDialog d(0, true);
    TePanelTowary &p = *d.panel;
    int row = 1;
    for (const auto &c : cases) {
        // Every case gets a row of its own, in table order, so that line i of the document can be
        // compared with case i below.
        Row(p, row, c.typed, "10", QStringLiteral("22"));
        EXPECT_EQ(p.Cell(row, TePanelTowary::colIlosc), QString::fromLatin1(c.shown)) << c.typed;
        ++row;
    }
    TFaktura doc;
    p.FillDocument(doc);
    ASSERT_EQ(doc.LineCount(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < doc.LineCount(); ++i)
        EXPECT_EQ(doc.Line(i)->Quantity(), Zl(cases[i].quantity)) << cases[i].typed;
}

// A line's quantity and discount typed as the table types them: the
// document takes what the cell shows (a dotted number written again as the
// value read), or refuses naming the row, the column and the text (a
// discount also above 100 %), and takes no line.
TEST_F(PanelTowary, ATypedQuantityOrDiscountIsTakenAsShownOrRefusedByName)
{
    for (const bool discount : {false, true}) {
        // The same shared table of typed numbers runs twice, once for each column.
        // On(TTypedRoad::Cell) picks the result expected when the text arrives through a table
        // cell.
        for (const TTypedNumber &row : TypedNumbers()) {
            const TTypedNumber n = row.On(TTypedRoad::Cell);
            const QString text = QString::fromUtf16(n.Text);
            SCOPED_TRACE(std::string(discount ? "rabat " : "ilość ") + text.toStdString());
            TTestDialog d(0, true);
            TePanelTowary &p = *d.panel;
            // In the quantity pass "x" is only a filler that the next SetCell replaces; in the
            // discount pass the quantity is a valid 2, so that the discount is the only thing that
            // can be refused.
            Row(p, 1, discount ? "2" : "x", "10", QStringLiteral("22"));
            p.SetCell(1, discount ? TePanelTowary::colRabat : TePanelTowary::colIlosc, text);
            // Row recalculated before the tested text was in the cell, so this is the pass that
            // reads the text and writes a dotted number again.
            p.Recalculate();
            const int col = discount ? TePanelTowary::colRabat : TePanelTowary::colIlosc;
            const QString caption = discount ? QStringLiteral("rabat %") : QStringLiteral(u"ilość");
            TFaktura doc;
            const QString error = ErrorTextOf([&] { p.FillDocument(doc); });
            // No value means the text cannot be read in a cell. The message must name row 1 and
            // the column caption, and the document must stay empty.
            if (!n.Value) {
                EXPECT_TRUE(error.contains(QStringLiteral("Wiersz 1: ") + TypedNumberRefusalPart(n, caption)))
                    << error.toStdString();
                EXPECT_EQ(doc.LineCount(), 0);
                continue;
            }
            // A readable discount can still be too large. Exactly 100 % is accepted; only values
            // above it are refused, with a message of their own.
            if (discount && TypedNumberValue(n) > Zl("100")) {
                EXPECT_TRUE(error.contains(QStringLiteral(u"w polu „rabat %” jest poza zakresem (najwyżej 100%)!")))
                    << error.toStdString();
                EXPECT_EQ(doc.LineCount(), 0);
                continue;
            }
            EXPECT_EQ(error, QString());
            // The cell is checked after FillDocument: a text with a dot has been replaced by the
            // value read, and one without a dot is expected in the form the table of numbers gives
            // for it.
            EXPECT_EQ(p.Cell(1, col), text.contains(QLatin1Char('.')) ? TypedNumberCellText(TypedNumberValue(n)) : TypedNumberShown(n));
            ASSERT_EQ(doc.LineCount(), 1);
            if (discount)
                EXPECT_EQ(Money::FromValue(doc.Line(0)->Discount()), TypedNumberValue(n));
            else
                EXPECT_EQ(doc.Line(0)->Quantity(), TypedNumberValue(n));
        }
    }
}

TEST_F(PanelTowary, RatesAreShownAndReadByTheirNames)
{
    // A line's rate shows by its name, never as its code, and every name
    // shown or typed is read back as that rate.
    const struct {
        // The names are tested in both directions: stored codes going out to cells and documents,
        // and typed texts coming in. Exempt and not subject are codes inside the rate field, so a
        // code shown as a number would look to the user like a real percentage.
        int stored;
        const char16_t *shown;
    } fromBase[] = {{kVatExempt, u"zw."}, {kVatNotSubject, u"nie podl."}, {7, u"7"}, {0, u"0"}};
    TTestDialog d(0, true);
    TePanelTowary &p = *d.panel;
    for (const auto &c : fromBase) {
        // A stock of 5 covers the single piece AddItem puts in the row.
        TTowaryItem *goods = Goods(QStringLiteral("Towar %1").arg(c.stored), "10", "5");
        goods->SetVatRate(Money::FromInteger(c.stored));
        goods->SetPkwiu(QStringLiteral("01.01")); // a classification: no yellow PKWiU
        p.AddItem(goods, false);
        EXPECT_EQ(p.Cell(p.sg->currentRow(), TePanelTowary::colVAT), QString::fromUtf16(c.shown)) << c.stored;
    }
    const struct {
        // The typed spellings differ from the shown ones in capitals, dots and the spaced percent
        // sign, and must still lead to the same rates.
        const char16_t *typed;
        int rate;
    } typed[] = {{u"zw", kVatExempt}, {u"NP.", kVatNotSubject}, {u"nie podlega", kVatNotSubject}, {u"23 %", 23}};
    TTestDialog t(0, true);
    int row = 1;
    for (const auto &c : typed)
        Row(*t.panel, row++, "1", "10", QString::fromUtf16(c.typed));
    for (TTestDialog *dialog : {&d, &t}) {
        // This goes over the blank spare rows as well: an empty VAT cell must not be marked, since
        // it stands for the default rate.
        for (int r = 1; r < dialog->panel->RowCount(); ++r)
            EXPECT_FALSE(dialog->panel->CellColor(r, TePanelTowary::colVAT).isValid()) << r;
    }
    TFaktura fromGoods, fromTyped;
    p.FillDocument(fromGoods);
    t.panel->FillDocument(fromTyped);
    ASSERT_EQ(fromGoods.LineCount(), qsizetype(std::size(fromBase)));
    for (qsizetype i = 0; i < fromGoods.LineCount(); ++i)
        EXPECT_EQ(fromGoods.Line(i)->VatRate(), Money::FromInteger(fromBase[i].stored)) << i;
    ASSERT_EQ(fromTyped.LineCount(), qsizetype(std::size(typed)));
    for (qsizetype i = 0; i < fromTyped.LineCount(); ++i)
        EXPECT_EQ(fromTyped.Line(i)->VatRate(), Money::FromInteger(typed[i].rate)) << i;

    // A text that names no rate is yellow and refused by its row, not saved at 22 %.
    Row(*t.panel, 2, "1", "10", QStringLiteral("7 proc."));
    EXPECT_EQ(t.panel->CellColor(2, TePanelTowary::colVAT), QColor(0xFF, 0xFF, 0x00));
    TFaktura refused;
    const QString error = ErrorTextOf([&] { t.panel->FillDocument(refused); });
    EXPECT_TRUE(error.startsWith(QStringLiteral(u"Wiersz 2: „7 proc.” nie jest stawką VAT!"))) << error.toStdString();
    EXPECT_EQ(refused.LineCount(), 0);
}

// "marża" is a rate of a margin invoice's line alone: goods kept at it by an
// earlier version are sold at the basic rate on any other document, told
// once, their record left as it is; a margin invoice keeps it. Each typed
// rate text is taken, or refused by its row and yellow, as the document's
// lines take it.
TEST_F(PanelTowary, MarzaIsARateOfAMarginInvoicesLineOnly)
{
    // The plain pass uses kind 0 and the margin pass kind 2. Both add their records to the same
    // warehouse, and the pass number in the name keeps them apart.
    for (const bool margin : {false, true}) {
        SCOPED_TRACE(margin ? "margin invoice" : "plain invoice");
        const TVatRateUse use = margin ? TVatRateUse::MarginLine : TVatRateUse::DocumentLine;
        TTestDialog d(margin ? 2 : 0, true);
        TePanelTowary &p = *d.panel;
        for (int i = 1; i <= 2; ++i) {
            TTowaryItem *goods = Goods(QStringLiteral("Stary %1 %2").arg(margin).arg(i), "100", "5");
            goods->SetVatRate(Money::FromInteger(kVatMargin));
            goods->SetPkwiu(QStringLiteral("01.01"));
            // Only the first of the two old records may bring up the message; the second is
            // converted to 22 without another word. The text contains "Stary 0 1" because the
            // false flag is formatted as 0 and i is 1. The expectation comes before AddItem, which
            // raises the message.
            if (!margin && i == 1)
                seam.ExpectMessage(true, QStringLiteral(u"Towar „Stary 0 1” ma w bazie stawkę „marża”, a tę stawkę ma "
                                                        u"tylko pozycja faktury VAT marża: na tym dokumencie ma "
                                                        u"stawkę 22%."));
            p.AddItem(goods, false);
            EXPECT_EQ(p.Cell(p.sg->currentRow(), TePanelTowary::colVAT), margin ? QStringLiteral(u"marża") : u"22"_qs);
            EXPECT_EQ(goods->VatRate(), Money::FromInteger(kVatMargin)) << "the record stays as it is";
        }
        EXPECT_TRUE(seam.AllAnswered()) << "told once";
        for (const TTypedVatRate &c : TypedVatRates()) {
            const QString typed = QString::fromUtf16(c.Text);
            // Rows 1 and 2 keep the old goods and row 3 is written again for each rate text, so an
            // accepted document has three lines and a refused one none.
            Row(p, 3, "1", "10", typed);
            // The table decides by use whether a text is acceptable, so the same text may be
            // refused in one pass and taken in the other.
            const bool refused = RefusedIn(c, use);
            EXPECT_EQ(p.CellColor(3, TePanelTowary::colVAT).isValid(), refused) << typed.toStdString();
            TFaktura doc;
            const QString error = ErrorTextOf([&] { p.FillDocument(doc); });
            if (refused) {
                EXPECT_TRUE(error.startsWith(QStringLiteral("Wiersz 3: ") + VatRateRefusal(c))) << error.toStdString();
                EXPECT_EQ(doc.LineCount(), 0);
                continue;
            }
            EXPECT_EQ(error, QString()) << typed.toStdString();
            ASSERT_EQ(doc.LineCount(), 3);
            EXPECT_EQ(doc.Line(0)->VatRate(), margin ? Money::FromInteger(kVatMargin) : VatBasicRate());
            EXPECT_EQ(doc.Line(2)->VatRate(), Money::FromInteger(c.Code)) << typed.toStdString();
        }
    }
}

// Checks what the panel hands over besides names and prices: the link to the goods record, the
// price mode of kind 1 (gross), VAT counted for each line and the discount of the whole document.
TEST_F(PanelTowary, FillDocumentLinksTheGoodsRecords)
{
    TTowaryItem *goods = Goods(QStringLiteral(u"Młotek"), "20", "10");
    TTestDialog d(1, true);
    d.panel->SetVatPerLine(true);
    d.panel->AddItem(goods, false);
    d.panel->eRabatProc->SetValue(Zl("3"));
    TFaktura doc;
    d.panel->FillDocument(doc);
    ASSERT_EQ(doc.LineCount(), 1);
    // The line points at the very record in the warehouse list, not at a copy with the same
    // contents. Its quantity is the 1 that AddItem fills in.
    EXPECT_EQ(doc.Line(0)->GetPowiazanyTowar(), goods);
    EXPECT_EQ(doc.Line(0)->Quantity(), Zl("1"));
    EXPECT_TRUE(doc.GrossPrices());
    EXPECT_TRUE(doc.VatPerLine());
    EXPECT_EQ(doc.Discount(), Zl("3"));
    EXPECT_EQ(goods->BookColumn(), 0) << "the goods base is not changed";
}

// The free functions PanelTowaryAddItem and PanelTowaryFillDocument take no panel: they work on
// the current one. A dialog opened over another must therefore give that place back when it
// closes, or later goods would go to a panel that no longer exists.
TEST_F(PanelTowary, AnInnerDialogLeavesTheOuterPanels)
{
    TTestDialog outer(0, false);
    {
        // Creating the inner dialog makes its panel current; the end of this block destroys it,
        // and the outer panel must be current again.
        TTestDialog inner(0, false);
        EXPECT_EQ(CurrentWizardPanels()->Towary, inner.panel);
    }
    ASSERT_TRUE(CurrentWizardPanels());
    EXPECT_EQ(CurrentWizardPanels()->Towary, outer.panel);
    TTowaryItem *goods = Goods(QStringLiteral("Klucz"), "5", "0");
    // One line in the document proves that both calls reached the outer panel. The goods have no
    // stock, which does not keep them from being added.
    PanelTowaryAddItem(goods, false);
    TFaktura doc;
    PanelTowaryFillDocument(doc);
    EXPECT_EQ(doc.LineCount(), 1);
}

TEST_F(PanelTowary, RowsFromTheBaseAndFromAnInvoice)
{
    TTowaryItem *goods = Goods(QStringLiteral("Klucz"), "5", "0");
    TTestDialog d(0, false);
    TePanelTowary &p = *d.panel;
    p.AddItem(goods, false);
    p.AddItem(goods, false);
    // Adding the same record twice gives two rows instead of a quantity of 2, and an edit in one
    // must not show in the other. Two pieces at 5 make the net sum of 10.
    EXPECT_NE(p.RowLine(1), p.RowLine(2)) << "each row its own copy";
    EXPECT_EQ(p.NetSum(), Zl("10"));

    auto *invoice = new TFaktura;
    AddLine(*invoice, "1", "1", 22, QStringLiteral("Pierwsza"));
    AddLine(*invoice, "2", "1", 22, QStringLiteral("Druga"));
    AddLine(*invoice, "3", "1", 22, QStringLiteral("Trzecia"));
    InvoicesList()->Add(invoice);
    // Answers the invoice chooser with its first entry, the only invoice in the list. It has to be
    // scripted before the click that opens the chooser.
    seam.ExpectPick(0, QStringLiteral(u"Wybierz fakturę"));
    // The copied lines go in below the current row 2, in reverse order: the third line of the
    // invoice lands in row 3 and the first in row 5. The quantities 1, 2 and 3 show that each name
    // keeps its own figures.
    p.sg->setCurrentCell(2, TePanelTowary::colNazwa);
    p.bSklonujTowaryClick();
    EXPECT_EQ(p.Cell(3, TePanelTowary::colNazwa), QStringLiteral("Trzecia"));
    EXPECT_EQ(p.Cell(4, TePanelTowary::colNazwa), QStringLiteral("Druga"));
    EXPECT_EQ(p.Cell(5, TePanelTowary::colNazwa), QStringLiteral("Pierwsza"));
    EXPECT_EQ(p.Cell(3, TePanelTowary::colIlosc), QStringLiteral("3"));

    TTestDialog small(0, false);
    // The headings and a single line. Deleting that line must clear it and keep the row, so there
    // is still a place to type in.
    small.panel->sg->setRowCount(2);
    small.panel->SetCell(1, TePanelTowary::colNazwa, QStringLiteral("X"));
    small.panel->sg->setCurrentCell(1, TePanelTowary::colNazwa);
    small.panel->Usutpozycj1Click();
    EXPECT_EQ(small.panel->RowCount(), 2);
    EXPECT_TRUE(small.panel->IsRowEmpty(1));
}

// Runs the "więcej" picker for three goods filters and checks which kind it opens on, what it
// lists, and that a checked record comes back as a row.
TEST_F(PanelTowary, MoreOpensThePickerOnWhatTheLineCanTake)
{
    // A base of services only, one of them only ever bought.
    TTowaryItem *consulting = Goods(QStringLiteral("Konsultacja"), "100", "0");
    consulting->SetIsService(true);
    TTowaryItem *rent = Goods(QStringLiteral("Najem"), "50", "0");
    rent->SetIsService(true);
    rent->SetOnlyBought(true); // only bought
    TTowaryItem *hammer = Goods(QStringLiteral("Młotek"), "20", "0");
    hammer->SetIsService(false);
    hammer->SetOnlyBought(true);

    // Under filter 5 only the service that can be sold is left. Filter 6 lets all three through,
    // and filter 1 opens on goods alone, which leaves the hammer although it is only bought.
    const struct {
        int Filter;          // the panel's goods filter
        const char16_t *Shown;  // the kind entry the picker opens on
        QStringList Listed;  // what it lists there
    } cases[] = {
        {5, u"wszystko", {QStringLiteral("Konsultacja")}},                         // a sales line
        {6, u"wszystko", {QStringLiteral("Konsultacja"), QStringLiteral("Najem"), QStringLiteral(u"Młotek")}},
        {1, u"tylko towary", {QStringLiteral(u"Młotek")}},
    };
    for (const auto &c : cases) {
        TTestDialog d(0, false);
        d.panel->SetGoodsFilter(c.Filter);
        // The lambda runs while bWiecejClick holds the picker open, so it can refer to the loop's
        // own variables. It must close the form itself, as nobody else presses a button.
        seam.ExpectForm(QStringLiteral("TeVqxWybierzTowary"), [&](TVqxForm &form) {
            auto &f = static_cast<TeVqxWybierzTowary &>(form);
            f.FillList();
            EXPECT_EQ(f.cbPokaz->currentText(), QString::fromUtf16(c.Shown)) << c.Filter;
            QStringList listed;
            for (int i = 0; i < f.lb->Count(); ++i)
                listed << dynamic_cast<TTowaryItem *>(f.lb->ItemObject(i))->Name();
            // Both sides are sorted, so the test is about which records are listed and not about
            // their order.
            std::sort(listed.begin(), listed.end());
            QStringList expected = c.Listed;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(listed, expected) << c.Filter;
            // The kind combo lists what its entry names; goods only bought
            // never reach a sales line, nor goods only sold a purchase line.
            f.cbPokaz->setCurrentIndex(3);
            // The list is rebuilt by FillList, so it is called after every change of the kind
            // before the entries are read.
            f.FillList();
            for (int i = 0; i < f.lb->Count(); ++i) {
                if (c.Filter == 5 || c.Filter == 6) {
                    EXPECT_TRUE(TowarPassesMode(*dynamic_cast<TTowaryItem *>(f.lb->ItemObject(i)), c.Filter));
                }
            }
            // "Konsultacja" and "Najem" are the two services. Filter 1 does not drop the one that
            // is only bought.
            if (c.Filter == 1) {
                EXPECT_EQ(f.lb->Count(), 2) << "\"tylko usługi\" lists the services";
            }
            f.cbPokaz->setCurrentIndex(4);
            f.FillList();
            if (f.lb->Count() > 0)
                f.lb->SetChecked(0, true);
            // OK is pressed only when there was an entry to check; an empty list ends with Cancel.
            PressButton(form, QString::fromLatin1(f.lb->Count() > 0 ? "bOK" : "bCancel"));
        });
        d.panel->bWiecejClick();
        EXPECT_TRUE(seam.AllAnswered());
        // Each case lists something, so this asks for a name in row 1: the record checked in the
        // picker must have reached the table.
        EXPECT_EQ(d.panel->Cell(1, TePanelTowary::colNazwa).isEmpty(), c.Listed.isEmpty()) << c.Filter;
    }
}

// Uses the real purchase invoice dialog, because two habits of the panel matter there: which price
// a record brings along, and which keys in the goods combo add a line.
TEST_F(PanelTowary, APurchaseTakesNoSalesPriceAndKeysThatMoveInTheChooserAddNoLine)
{
    // The three records cover the price choice: one with a purchase price, one with only a
    // register price and one with neither. Each also has a sales price, so taking it by mistake
    // would show.
    TTowaryItem *glue = Goods(QStringLiteral("Klej"), "10", "0");
    glue->SetPurchasePrice(Zl("6"));
    TTowaryItem *advice = Goods(QStringLiteral("Konsultacja"), "100", "0");
    advice->SetIsService(true);
    TTowaryItem *paint = Goods(QStringLiteral("Farba"), "30", "0");
    paint->SetRegisterPrice(Zl("21"));
    seam.ExpectForm(QStringLiteral("TeNowaFakturaZakupowa"), [&](TVqxForm &form) {
        TePanelTowary &p = *form.findChild<TePanelTowary *>();
        // Counts the rows with contents, because the table also holds blank rows that RowCount
        // includes.
        const auto lines = [&p] {
            int n = 0;
            for (int row = 1; row < p.RowCount(); ++row)
                n += p.IsRowEmpty(row) ? 0 : 1;
            return n;
        };
        // The key presses go to the combo, so the window is activated and the combo focused first.
        // EnsureGoodsCombo then fills the list before its count is read.
        form.activateWindow();
        p.cbTowary->setFocus();
        p.EnsureGoodsCombo();
        ASSERT_EQ(p.cbTowary->count(), 3);
        // Starts on the last of the three entries so that Up has somewhere to go. The sequence
        // also runs into both ends of the list, where a key no longer changes the choice.
        p.cbTowary->setCurrentIndex(2);
        for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End,
                                  Qt::Key_PageUp, Qt::Key_PageDown})
            QTest::keyClick(p.cbTowary, key);
        EXPECT_EQ(lines(), 0) << "moving in the list adds nothing";
        QTest::keyClick(p.cbTowary, Qt::Key_Insert);
        EXPECT_EQ(lines(), 1) << "Insert adds the goods chosen";

        // The purchase price, else the register price; never the sales price.
        const struct {
            TTowaryItem *Goods;
            const char *Price;
        } cases[] = {{glue, "6"}, {paint, "21"}, {advice, ""}};
        for (const auto &c : cases) {
            p.AddItem(c.Goods, false);
            const int row = p.sg->currentRow();
            EXPECT_EQ(p.Cell(row, TePanelTowary::colCena), QString::fromLatin1(c.Price)) << c.Goods->Name().toStdString();
        }
        // The service without a price is a row to complete, not a sale price.
        EXPECT_NE(ErrorTextOf([&p] { p.Validate(); }).indexOf(QStringLiteral(u"brakuje: cena")), -1);
        // The form now has rows, so cancelling asks whether to drop the changes. The answer is
        // scripted before the button is pressed.
        seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    std::unique_ptr<TVqxForm> dialog(CreateForm<TeNowaFakturaZakupowa>());
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_TRUE(seam.AllAnswered());
}

// What of the goods panel does not show whole at the dialog's present size:
// a goods chooser narrower than a goods name of ordinary length needs, a
// link narrower than its text, a control outside the panel, and two of the
// panel's controls on one spot (a click meant for one lands on the other).
QStringList ChooserLineFaults(const TePanelTowary &p)
{
    QStringList out;
    const QFontMetrics metrics = p.cbTowary->fontMetrics();
    QStyleOptionComboBox option;
    option.initFrom(p.cbTowary);
    const QSize name(metrics.horizontalAdvance(QStringLiteral(u"Farba emulsyjna biała 10 l")), metrics.height());
    // The style adds its frame and arrow to the width of the sample name, so the limit follows the
    // font and style in use instead of a fixed number of pixels.
    const int needs = p.cbTowary->style()->sizeFromContents(QStyle::CT_ComboBox, &option, name, p.cbTowary).width();
    if (p.cbTowary->width() < needs)
        out << QStringLiteral("cbTowary %1 < %2").arg(p.cbTowary->width()).arg(needs);
    for (const TvqxClickableLabel *link : {p.bSklonujTowary, p.bDodaj, p.bWiecej})
        if (link->width() < link->ContentWidth())
            out << link->objectName() + QStringLiteral(" cut");
    const std::array<const QWidget *, 12> controls{p.cbTowary, p.bSklonujTowary, p.bDodaj,  p.bWiecej,
                                                   p.cbJakSortowac, p.sg, p.lbTowarInfo, p.eMarzaProc,
                                                   p.eRabatProc, p.lbNetto, p.lbVAT, p.lbBrutto};
    std::vector<std::pair<const QWidget *, QRect>> shown;
    // Hidden controls are skipped. isVisibleTo asks about visibility inside the panel, and mapTo
    // puts every rectangle into the panel's coordinates, so controls with different parents can be
    // compared.
    for (const QWidget *w : controls)
        if (w->isVisibleTo(&p))
            shown.emplace_back(w, QRect(w->mapTo(&p, QPoint(0, 0)), w->size()));
    for (size_t i = 0; i < shown.size(); ++i) {
        // An empty rectangle is reported too, since a control squeezed to nothing would otherwise
        // never count as overlapping.
        if (shown[i].second.isEmpty() || !p.rect().contains(shown[i].second))
            out << shown[i].first->objectName() + QStringLiteral(" outside");
        // Starting at i + 1 compares each pair once and never a control with itself.
        for (size_t j = i + 1; j < shown.size(); ++j)
            if (shown[i].second.intersects(shown[j].second))
                out << shown[i].first->objectName() + QLatin1Char('/') + shown[j].first->objectName();
    }
    // The faults are returned as texts, so a failed comparison with the empty list names the
    // controls concerned.
    return out;
}

// Every kind of dialog that holds the goods panel, at the size it is made
// with (the window of a 1024 x 768 screen) and at the least it allows: the
// goods chooser has room for a goods name, the links beside it ("z
// faktury…", "dodaj", "więcej…") and the sort box show whole, and nothing of
// the panel overlaps. Where the links and the sort box leave the chooser too
// little beside them, they stand on a line of their own under it.
TEST_F(PanelTowary, TheGoodsChooserHasRoomForANameAndNothingOverlapsInEveryDialog)
{
    struct Dialog {
        QString Name;
        std::function<TVqxForm *()> Make;
    };
    const Dialog dialogs[] = {
        {QStringLiteral("TeNowaFakturaVAT"), [] { return CreateForm<TeNowaFakturaVAT>(); }},
        {QStringLiteral("TeNowaFakturaZakupowa"), [] { return CreateForm<TeNowaFakturaZakupowa>(); }},
        {QStringLiteral("TeNowePZ"), [] { return CreateForm<TeNowePZ>(); }},
        {QStringLiteral("TeNoweWZ"), [] { return CreateForm<TeNoweWZ>(); }},
        {QStringLiteral("TeNoweZamowienie"), [] { return CreateForm<TeNoweZamowienie>(); }},
        {QStringLiteral("TeNoweZamowienieDlaDostawcy"), [] { return CreateForm<TeNoweZamowienieDlaDostawcy>(); }},
    };
    for (const Dialog &dialog : dialogs) {
        SCOPED_TRACE(dialog.Name.toStdString());
        std::unique_ptr<TVqxForm> form(dialog.Make());
        ASSERT_NE(form, nullptr);
        // The size is taken before the dialog is shown, so this is the size it was made with.
        const QSize made = form->size();
        seam.ExpectForm(dialog.Name, [&](TVqxForm &f) {
            // The second size takes the larger of the set minimum and the layout's own minimum in
            // each direction, because the set minimum alone may be less than the layout needs.
            for (const QSize size : {made, f.minimumSize().expandedTo(f.minimumSizeHint())}) {
                SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
                f.resize(size);
                // A line that moves its links under the chooser asks its
                // panel for a new layout in turn.
                for (int pass = 0; pass < 3; ++pass)
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                EXPECT_EQ(ChooserLineFaults(*f.findChild<TePanelTowary *>()), QStringList());
            }
            // Nothing was entered, so cancelling is expected to close the dialog without a
            // question and no message is scripted.
            PressButton(f, QStringLiteral("bAnuluj"));
        });
        EXPECT_EQ(form->ShowModal(), mrCancel);
        EXPECT_TRUE(seam.AllAnswered());
    }
}

// Sums too large for the program must be refused and never shown as a wrong number, while a large
// sum within the range still has to be exact to the grosz.
TEST_F(PanelTowary, AmountsBeyondTheRangeAreRefused)
{
    const struct {
        const char *What;
        std::vector<std::array<const char *, 3>> Rows; // quantity, price, VAT
        bool Refused;
    } cases[] = {
        {"999 999 999,99 x 1 000 000 at 22 %", {{"1000000", "999999999,99", "22"}}, true},
        {"two lines of 500 000 000 000 000 at 0 %", {{"1000000000", "500000", "0"}, {"1000000000", "500000", "0"}}, true},
        {"800 000 000 000 000 at 22 %", {{"1000000000", "800000", "22"}}, true},
        {"2 147 483 647 x 2 147 483 647", {{"2147483647", "2147483647", "22"}}, true},
        {"999 999 999,99 x 1000 at 22 %", {{"1000", "999999999,99", "22"}}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TTestDialog d(0, false);
        TePanelTowary &p = *d.panel;
        int row = 1;
        for (const auto &r : c.Rows)
            Row(p, row++, r[0], r[1], QString::fromLatin1(r[2]));
        const QString error = ErrorTextOf([&] { p.Validate(); });
        TFaktura doc;
        if (c.Refused) {
            // Validate names the range as the cause, the footer shows a text in place of the sum,
            // and FillDocument must refuse as well, so the amount cannot reach a document by that
            // way.
            EXPECT_TRUE(error.contains(QStringLiteral("przekracza zakres kwot programu"))) << error.toStdString();
            EXPECT_EQ(Caption(p.lbBrutto), QStringLiteral("brutto:|poza zakresem")) << "no wrong sum shown";
            EXPECT_FALSE(ErrorTextOf([&] { p.FillDocument(doc); }).isEmpty());
        } else {
            EXPECT_EQ(error, QString());
            // 1000 x 999 999 999,99 is 999 999 999 990,00 net; VAT of 219 999 999 997,80 brings it
            // to 1 219 999 999 987,80. The footer groups thousands with dots, and the document
            // must hold the same value.
            EXPECT_EQ(Caption(p.lbBrutto), QStringLiteral(u"brutto:|1.219.999.999.987,80 zł"));
            p.FillDocument(doc);
            EXPECT_EQ(doc.GetGrossTotal(), Zl("1219999999987,80"));
        }
    }
}

} // namespace
