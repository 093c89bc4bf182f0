// The correcting wizard takes each line as the invoice holds it: a price or a
// discount of more than two decimals stays exact unless its cell is typed,
// the rows show the invoice's currency, and nothing typed takes a quantity,
// a price or the invoice with its corrections below nothing.
#include "documents/WizardTestSupport.h"

#include "documents/DocumentCommands.h"
#include "documents/NowaFakturaKorygujaca.h"
#include "ui/CurrencyEdit.h"
#include "ui/Notebook.h"

#include <QTableWidget>

#include <vector>

namespace {

using TFiguresWizard = TeNowaFakturaKorygujaca;

struct TFiguresLine {
    const char16_t *name;
    const char *quantity, *price;
    const char *discount; // percent, 0 for none
    const char16_t *shownPrice, *shownDiscount;
};

// One pass of the wizard: a cell of a row typed, then "Dalej" twice; the
// correction's net, VAT and gross in złoty as invoiced (nullptr: only
// against the invoice's own arithmetic), or the refusal met at the first
// "Dalej", naming the row, when nothing may be issued.
struct TFiguresStep {
    int row, col;
    const char16_t *typed;
    const char *net, *vat, *gross;
    const char16_t *refusal = nullptr;
};

struct TFiguresCase {
    const char *name;
    bool grossPrices = false;
    const char *rate = nullptr; // euro at this rate; nullptr: złoty
    const char *documentDiscount = "0";
    const char16_t *shownDocumentDiscount = u"0,00";
    bool final = false; // settles advances: a line "zaliczka z faktury …" deducts one
    std::vector<TFiguresLine> lines;
    std::vector<TFiguresStep> steps;
    const char *net, *vat, *gross; // the invoice with its corrections at the end, in złoty
};

struct TFiguresTotals {
    Money net, vat, gross;
    friend bool operator==(const TFiguresTotals &, const TFiguresTotals &) = default;
};

std::ostream &operator<<(std::ostream &out, const TFiguresTotals &t)
{
    return out << MoneyToText(t.net).toStdString() << " / " << MoneyToText(t.vat).toStdString() << " / "
               << MoneyToText(t.gross).toStdString();
}

TFiguresTotals FiguresOf(const TCustomFaktura &d) { return {d.GetNetTotal(), d.GetVatTotal(), d.GetGrossTotal()}; }

TFiguresTotals FiguresOf(const char *net, const char *vat, const char *gross) { return {Zl(net), Zl(vat), Zl(gross)}; }

TFiguresTotals operator-(const TFiguresTotals &a, const TFiguresTotals &b) { return {a.net - b.net, a.vat - b.vat, a.gross - b.gross}; }

// The invoice of the case with these quantities of its lines.
std::unique_ptr<TFaktura> FiguresInvoice(const TFiguresCase &c, const std::vector<Money> &quantities)
{
    auto d = std::make_unique<TFaktura>();
    d->SetVatInvoice(true);
    d->SetGrossPrices(c.grossPrices);
    d->SetAdvanceSettled(c.final);
    d->SetNumber(QStringLiteral("FV/9/2007"));
    d->SetIssueDate(EncodeDate(2007, 6, 1));
    d->SetSaleDate(EncodeDate(2007, 6, 1));
    d->DaneKontrahenta.Edit().Firma = QStringLiteral("Nabywca");
    if (c.rate) {
        d->SetCurrencyIndex(1);
        d->SetExchangeRate(Zl(c.rate));
        d->SetRateTable(QStringLiteral("Tabela 1/A/NBP/2007"));
    }
    d->SetDiscount(Zl(c.documentDiscount));
    for (size_t i = 0; i < c.lines.size(); ++i) {
        const TFiguresLine &l = c.lines[i];
        TTowaryItem *line = AddLine(*d, "0", l.price, 22, QString::fromUtf16(l.name));
        line->SetQuantity(quantities[i]);
        line->SetDiscount(double(Zl(l.discount).Value()));
    }
    return d;
}

class CorrectionFigures : public WizardTest {
protected:
    TFaktura *Made() const { return dynamic_cast<TFaktura *>(InvoicesList()->GetItem(InvoicesList()->Count() - 1)); }
};

// Each invoice corrected in passes of one typed cell: the rows show every
// price and discount as kept, each correction states what the invoice's own
// arithmetic gives for the change typed and nothing else, and the invoice
// with its corrections ends where the goods left stand.
TEST_F(CorrectionFigures, ALineKeepsItsPriceAndDiscountsUnlessTyped)
{
    const int qty = TFiguresWizard::colIlosc, price = TFiguresWizard::colCena;
    const TFiguresCase cases[] = {
        {.name = "screws at 0,1234 net, 1 000 to 500 to nothing",
         .lines = {{u"Wkręt", "1000", "0,1234", "0", u"0,1234 zł", u""}},
         .steps = {{0, qty, u"500", "-61,70", "-13,58", "-75,28"}, {0, qty, u"0", "-61,70", "-13,57", "-75,27"}},
         .net = "0", .vat = "0", .gross = "0"},
        {.name = "fuel at 4,5678 gross, 300 to 200",
         .grossPrices = true,
         .lines = {{u"Paliwo", "300", "4,5678", "0", u"4,5678 zł", u""}},
         .steps = {{0, qty, u"200", "-374,41", "-82,37", "-456,78"}},
         .net = "748,82", .vat = "164,74", .gross = "913,56"},
        {.name = "euro: the screws left as they are, the lamp 2 to 1 to nothing",
         .rate = "4,1234",
         .lines = {{u"Wkręt", "1000", "0,0125", "0", u"0,0125 EUR", u""},
                   {u"Lampa", "2", "150", "0", u"150,00 EUR", u""}},
         .steps = {{1, qty, u"1", "-618,51", "-136,07", "-754,58"}, {1, qty, u"0", "-618,51", "-136,07", "-754,58"}},
         .net = "51,54", .vat = "11,34", .gross = "62,88"},
        {.name = "a line discount of 12,3456 %",
         .lines = {{u"Krzesło", "10", "100", "12,3456", u"100,00 zł", u"12,3456"}},
         .steps = {{0, qty, u"5", "-438,27", "-96,42", "-534,69"}},
         .net = "438,27", .vat = "96,42", .gross = "534,69"},
        {.name = "a document discount of 2,3456 %",
         .documentDiscount = "2,3456",
         .shownDocumentDiscount = u"2,3456",
         .lines = {{u"Krzesło", "10", "100", "0", u"100,00 zł", u""}},
         .steps = {{0, qty, u"5", "-488,27", "-107,42", "-595,69"}},
         .net = "488,27", .vat = "107,42", .gross = "595,69"},
        {.name = "both discounts",
         .documentDiscount = "2,3456",
         .shownDocumentDiscount = u"2,3456",
         .lines = {{u"Krzesło", "10", "100", "12,3456", u"100,00 zł", u"12,3456"}},
         .steps = {{0, qty, u"5", nullptr, nullptr, nullptr}},
         .net = "427,99", .vat = "94,16", .gross = "522,15"},
        // A quantity after below nothing is no "one more back": the wizard
        // shows what stays and refuses less than nothing.
        {.name = "two chests, one back, then -1 typed",
         .lines = {{u"Komoda", "2", "610", "0", u"610,00 zł", u""}},
         .steps = {{0, qty, u"1", "-610", "-134,20", "-744,20"},
                   {0, qty, u"-1", nullptr, nullptr, nullptr,
                    u"Wiersz 1 („Komoda”): ilość po korekcie nie może być mniejsza od zera (wpisano -1)."},
                   {0, qty, u"\u2013" u"5", nullptr, nullptr, nullptr, u"Wiersz 1 („Komoda”): ilość po korekcie"}},
         .net = "610", .vat = "134,20", .gross = "744,20"},
        {.name = "a price typed below nothing",
         .lines = {{u"Lampa", "1", "80", "0", u"80,00 zł", u""}, {u"Komoda", "2", "610", "0", u"610,00 zł", u""}},
         .steps = {{1, price, u"-610", nullptr, nullptr, nullptr,
                    u"Wiersz 2 („Komoda”): cena po korekcie nie może być mniejsza od zera (wpisano -610)."},
                   {1, price, u"0", "-1220", "-268,40", "-1488,40"}},
         .net = "80", .vat = "17,60", .gross = "97,60"},
        // A line invoiced below nothing stays as it was; the goods may not
        // all go back while it does.
        {.name = "a rebate line left as it was",
         .lines = {{u"Komoda", "2", "610", "0", u"610,00 zł", u""}, {u"Rabat", "1", "-100", "0", u"-100,00 zł", u""}},
         .steps = {{0, qty, u"0", nullptr, nullptr, nullptr,
                    u"Faktura z korektami miałaby wartość ujemną (netto -100,00 zł, brutto -122,00 zł)."},
                   {0, qty, u"1", "-610", "-134,20", "-744,20"}},
         .net = "510", .vat = "112,20", .gross = "622,20"},
        // An advance's deduction is priced below nothing by nature.
        {.name = "a final invoice's deduction raised",
         .final = true,
         .lines = {{u"Komoda", "2", "610", "0", u"610,00 zł", u""},
                   {u"zaliczka z faktury FZ/1/2007", "1", "-500", "0", u"-500,00 zł", u""}},
         .steps = {{1, price, u"-600", "-100", "-22", "-122"}},
         .net = "620", .vat = "136,40", .gross = "756,40"},
    };
    for (const TFiguresCase &c : cases) {
        SCOPED_TRACE(c.name);
        InvoicesList()->Clear();
        std::vector<Money> quantities;
        for (const TFiguresLine &l : c.lines)
            quantities.push_back(Zl(l.quantity));
        TFaktura *source = FiguresInvoice(c, quantities).release();
        InvoicesList()->Add(source);
        TFiguresTotals standing = FiguresOf(*source);
        for (const TFiguresStep &step : c.steps) {
            const QString typed = QString::fromUtf16(step.typed);
            SCOPED_TRACE(typed.toStdString());
            const qsizetype before = InvoicesList()->Count();
            seam.ExpectForm(QStringLiteral("TeNowaFakturaKorygujaca"), [&](TVqxForm &form) {
                auto &w = static_cast<TFiguresWizard &>(form);
                PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
                ASSERT_EQ(w.sg->rowCount(), int(c.lines.size()));
                for (int row = 0; row < w.sg->rowCount(); ++row) {
                    EXPECT_EQ(w.sg->item(row, TFiguresWizard::colCena)->text(), QString::fromUtf16(c.lines[row].shownPrice));
                    EXPECT_EQ(w.sg->item(row, TFiguresWizard::colRabat)->text(),
                              QString::fromUtf16(c.lines[row].shownDiscount));
                }
                EXPECT_EQ(w.ceRabatProcent->text(), QString::fromUtf16(c.shownDocumentDiscount));
                EXPECT_EQ(w.ceSumaBrutto->Value(), Money()) << "nothing typed, nothing corrected";
                w.sg->item(step.row, step.col)->setText(typed);
                if (step.refusal) {
                    seam.ExpectMessage(true, QString::fromUtf16(step.refusal));
                    PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
                    EXPECT_EQ(w.nb->PageIndex(), 1) << "the lines stay on the screen";
                    form.SetModalResult(mrCancel);
                    return;
                }
                PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
                PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
            });
            NowaKorekta(source);
            ASSERT_TRUE(seam.AllAnswered());
            if (step.refusal) {
                EXPECT_EQ(InvoicesList()->Count(), before) << "nothing issued";
                continue;
            }
            ASSERT_EQ(InvoicesList()->Count(), before + 1);
            const TFaktura &k = *Made();
            // The change typed, as the invoice's own arithmetic has it.
            std::vector<Money> after = quantities;
            if (step.col == qty)
                after[size_t(step.row)] = Zl(QString(typed).toUtf8().constData());
            std::unique_ptr<TFaktura> reference = FiguresInvoice(c, after);
            if (step.col == price)
                reference->Line(step.row)->SetPrice(Zl(QString(typed).toUtf8().constData()));
            const TFiguresTotals now = FiguresOf(*reference);
            EXPECT_EQ(FiguresOf(k), now - standing);
            if (step.net) {
                EXPECT_EQ(FiguresOf(k), FiguresOf(step.net, step.vat, step.gross));
            }
            standing = now;
            quantities = after;
            // Every line's price and discounts exactly as invoiced where they
            // were not typed, before and after.
            EXPECT_EQ(k.Discount(), source->Discount());
            EXPECT_EQ(k.DiscountBefore(), source->Discount());
            ASSERT_EQ(k.LineCount(), source->LineCount());
            for (qsizetype i = 0; i < k.LineCount(); ++i) {
                const TTowaryItem &line = *k.Line(i), &invoiced = *source->Line(i);
                EXPECT_EQ(line.PriceBefore(), invoiced.Price());
                if (!(step.col == price && i == step.row)) {
                    EXPECT_EQ(line.Price(), invoiced.Price()) << i;
                }
                EXPECT_EQ(line.Discount(), invoiced.Discount()) << i;
                EXPECT_EQ(line.DiscountBefore(), invoiced.Discount()) << i;
            }
        }
        // The invoice with its corrections.
        TFiguresTotals all{};
        for (qsizetype i = 0; i < InvoicesList()->Count(); ++i) {
            const TFiguresTotals t = FiguresOf(*dynamic_cast<TCustomFaktura *>(InvoicesList()->GetItem(i)));
            all = {all.net + t.net, all.vat + t.vat, all.gross + t.gross};
        }
        EXPECT_EQ(all, FiguresOf(c.net, c.vat, c.gross));
    }
}

} // namespace
