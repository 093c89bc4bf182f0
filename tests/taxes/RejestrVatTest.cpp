#include "RejestrVatTestSupport.h"

#include "core/DateTimeFormat.h"
#include "support/StoredCopy.h"
#include "taxes/Ksiazka.h"
#include "taxes/KsiazkaImport.h"
#include "taxes/RozliczenieVat.h"

#include <map>

using VatAmount = TVatMonthAmount;

namespace {

TDateTime Day(int y, int m, int d) { return EncodeDate(y, m, d); }

} // namespace

TEST(RejestrVatCategory, RatesAndFlagsGiveTheirCategories)
{
    struct Case {
        const char *rate;
        bool eksport, wewnatrz;
        int category;
    } cases[] = {
        {"22", false, false, kvStawka22}, {"7", false, false, kvStawka7},   {"3", false, false, kvStawka3},
        {"3,5", false, false, kvStawka3}, {"0", false, false, kvStawka0},   {"12", false, false, kvInne},
        {"5", false, false, kvInne},      {"-1", false, false, kvZwolniony}, {"-2", false, false, kvZwolniony},
        {"-3", false, false, kvZwolniony}, {"-4", false, false, kvInne},     {"22", true, true, kvEksport},
        {"0", false, true, kvWewnatrzwspolnotowa},
    };
    for (const Case &c : cases) {
        TVATodSprzedazy entry;
        entry.SetRate(VatZl(c.rate));
        entry.SetExport(c.eksport);
        entry.SetIntraCommunity(c.wewnatrz);
        EXPECT_EQ(entry.GetCategory(), c.category) << c.rate << " " << c.eksport << c.wewnatrz;
    }
    EXPECT_EQ(KategoriaVATName(kvInne), QStringLiteral("inne"));
    EXPECT_EQ(KategoriaVATName(kvStawka3), QStringLiteral("3%"));
    EXPECT_EQ(KategoriaVATName(kvWewnatrzwspolnotowa), QStringLiteral(u"nie podlega - wymiana wewnątrzwspólnotowa"));
    EXPECT_EQ(KategoriaVATName(10), QString());
}

TEST_F(RejestrVatTest, MonthsAreFoundByYearAndMonthAndAMissingOneIsNamed)
{
    TMiesiacVAT &june = Month(2007, 6);
    Month(2007, 4);
    EXPECT_EQ(GetRejestrVAT().FindMonth(true, Day(2007, 6, 30)), &june);
    EXPECT_EQ(GetRejestrVAT().FindMonth(false, Day(2006, 6, 1)), nullptr);
    EXPECT_EQ(ErrorTextOf([] { GetRejestrVAT().FindMonth(true, Day(2007, 5, 14)); }),
              QStringLiteral(u"Nie ma miesiąca dla tej daty! ") + FormatDateLong(Day(2007, 5, 14)));

    TMiesiacVAT *first = nullptr, *second = nullptr, *third = nullptr;
    GetRejestrVAT().GetQuarterMonths(false, Day(2007, 5, 20), first, second, third);
    EXPECT_EQ(first, GetRejestrVAT().FindMonth(false, Day(2007, 4, 1)));
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(third, &june);
    EXPECT_THROW(GetRejestrVAT().GetQuarterMonths(true, Day(2007, 5, 20), first, second, third), Exception);
    EXPECT_TRUE(june.GetKrotkaNazwa().startsWith(QStringLiteral("czerwiec 2007")));
}

TEST_F(RejestrVatTest, SalesOfTheMonthEnterOnceByRowAndProFormaAndOtherMonthsStayOut)
{
    TMiesiacVAT &june = Month(2007, 6);
    TFaktura &sale = Sale("Faktura/1/2007", Day(2007, 6, 14), "100", "22");
    AddLine(sale, "2", "50", "7");
    Sale("Faktura/2/2007", Day(2007, 7, 1), "10", "22");
    TFaktura &booked = Sale("Faktura/3/2007", Day(2007, 7, 1), "30", "22");
    booked.SetVatBookingDate(Day(2007, 6, 30)); // booked for VAT in June
    Sale("PF/1/2007", Day(2007, 6, 3), "40", "22").SetProForma(true);

    EXPECT_EQ(ImportSalesInvoices(&june), 3);
    ASSERT_EQ(june.EntryCount(), 3);
    const TWpisVAT &first = *june.Entry(0);
    EXPECT_TRUE(first.IsSprzedaz());
    EXPECT_TRUE(first.Automatic());
    EXPECT_EQ(first.Title(), sale.GetKindName());
    EXPECT_EQ(first.Number(), QStringLiteral("Faktura/1/2007"));
    EXPECT_EQ(first.DocDate(), Day(2007, 6, 14));
    EXPECT_EQ(first.Dane.Nazwa, QStringLiteral("Odbiorca"));
    EXPECT_EQ(june.Entry(2)->Number(), QStringLiteral("Faktura/3/2007"));
    EXPECT_EQ(june.Entry(2)->DocDate(), Day(2007, 6, 30));

    // the 22 % row and the 7 % row, each with its own amounts
    Money net22, vat22, net7, vat7, gross7;
    for (qsizetype i = 0; i < 2; ++i) {
        const TWpisVAT &e = *june.Entry(i);
        if (e.Rate() == VatZl("22")) {
            net22 = e.Net();
            vat22 = e.Vat();
        } else {
            net7 = e.Net();
            vat7 = e.Vat();
            gross7 = e.Gross();
        }
    }
    EXPECT_EQ(net22, VatZl("100"));
    EXPECT_EQ(vat22, VatZl("22"));
    EXPECT_EQ(net7, VatZl("100"));
    EXPECT_EQ(vat7, VatZl("7"));
    EXPECT_EQ(gross7, VatZl("107"));

    // unchanged documents add nothing the second time
    EXPECT_EQ(ImportSalesInvoices(&june), 0);
    EXPECT_EQ(june.EntryCount(), 3);
    EXPECT_EQ(ImportSalesInvoices(nullptr), 0);
}

TEST_F(RejestrVatTest, EditedEntriesStayFoundAndStruckOutOnesAreImportedAgain)
{
    TMiesiacVAT &june = Month(2007, 6);
    Sale("Faktura/1/2007", Day(2007, 6, 14), "100", "22");
    ASSERT_EQ(ImportSalesInvoices(&june), 1);
    TWpisVAT &entry = *june.Entry(0);

    // remarks, date and amounts edited by hand: the document is still in the month
    entry.SetRemarks(QStringLiteral("zapłacono"));
    entry.SetDocDate(Day(2007, 6, 20));
    entry.SetNet(VatZl("99,99"));
    EXPECT_TRUE(june.ContainsSame(*june.Entry(0)) == false); // an entry is never its own duplicate
    EXPECT_EQ(ImportSalesInvoices(&june), 0);

    // struck out: the row comes anew, the struck one stays
    entry.SetStruckOut(true);
    EXPECT_EQ(ImportSalesInvoices(&june), 1);
    ASSERT_EQ(june.EntryCount(), 2);
    EXPECT_TRUE(june.Entry(0)->StruckOut());
    EXPECT_FALSE(june.Entry(1)->StruckOut());
    EXPECT_EQ(june.Entry(1)->Net(), VatZl("100"));
    EXPECT_EQ(ImportSalesInvoices(&june), 0);

    // a typed entry of the same number is no import of it
    june.Entry(1)->SetAutomatic(false);
    EXPECT_EQ(ImportSalesInvoices(&june), 1);
}

TEST_F(RejestrVatTest, ADocumentBeyondTheRangeOfMoneyStopsTheImportByName)
{
    TMiesiacVAT &june = Month(2007, 6);
    Sale("Faktura/1/2007", Day(2007, 6, 14), "100", "22");
    // 800 000 000 000 000 net at 22 %: the line's gross leaves the range of money.
    TFaktura &huge = Sale("Faktura/2/2007", Day(2007, 6, 15), "800000", "22");
    huge.Line(0)->SetQuantity(VatZl("1000000000"));
    const QString error = ErrorTextOf([&] { ImportSalesInvoices(&june); });
    EXPECT_TRUE(error.startsWith(QStringLiteral(u"Nie mogę zassać dokumentu "))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("Faktura/2/2007")));
    EXPECT_TRUE(error.contains(QStringLiteral(u"Wartość pozycji „Towar” przekracza zakres kwot programu")))
        << error.toStdString();
    ASSERT_EQ(june.EntryCount(), 1) << "nothing of the refused document";
    EXPECT_EQ(june.Entry(0)->Number(), QStringLiteral("Faktura/1/2007"));

    huge.Line(0)->SetQuantity(VatZl("1"));
    EXPECT_EQ(ImportSalesInvoices(&june), 1) << "the rest comes in once it is put right";
}

TEST_F(RejestrVatTest, ACurrencyDocumentWithoutARateIsRefusedNotBookedAsZloty)
{
    TMiesiacVAT &june = Month(2007, 6);
    Sale("Faktura/1/2007", Day(2007, 6, 14), "100", "22");
    // 1 000 000 HUF issued without a rate: no złoty figure exists.
    TFaktura &forints = Sale("Faktura/2/2007", Day(2007, 6, 15), "1000000", "22");
    forints.SetCurrencyIndex(19);
    forints.SetExchangeRate(Money());
    const QString error = ErrorTextOf([&] { ImportSalesInvoices(&june); });
    EXPECT_TRUE(error.startsWith(QStringLiteral(u"Nie mogę zassać dokumentu "))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("Faktura/2/2007")));
    EXPECT_TRUE(error.contains(QStringLiteral(u"w walucie HUF bez kursu"))) << error.toStdString();
    ASSERT_EQ(june.EntryCount(), 1) << "nothing of the refused document";

    forints.SetExchangeRate(VatZl("1,1836"));
    EXPECT_EQ(ImportSalesInvoices(&june), 1);
    ASSERT_EQ(june.EntryCount(), 2);
    EXPECT_EQ(june.Entry(1)->Net(), VatZl("11836"));
}

TEST_F(RejestrVatTest, PurchasesByBookingModeAndSupplier)
{
    TMiesiacVAT &june = Month(2007, 6);
    struct Case {
        int mode;
        bool imported;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, false}, {4, true}};
    for (const Case &c : cases) {
        const QByteArray number = QByteArray::number(c.mode) + "/FZ";
        Purchase(number.constData(), Day(2007, 6, 5), "10", "22", c.mode);
    }
    // two suppliers' invoices of the same number and amounts
    Purchase("1/2007", Day(2007, 6, 7), "50", "22", 2, Party("Hurtownia A", "1111111111"));
    Purchase("1/2007", Day(2007, 6, 7), "50", "22", 2, Party("Hurtownia B", "2222222222"));

    EXPECT_EQ(ImportPurchaseInvoices(&june), 4);
    QStringList numbers;
    for (qsizetype i = 0; i < june.EntryCount(); ++i) {
        const TWpisVAT &e = *june.Entry(i);
        EXPECT_TRUE(e.IsZakup());
        EXPECT_FALSE(e.IsSprzedaz());
        EXPECT_FALSE(e.FixedAsset());
        numbers << e.Number() + QLatin1Char(' ') + e.Dane.Nazwa;
    }
    EXPECT_EQ(numbers, QStringList({QStringLiteral("2/FZ Dostawca"), QStringLiteral("4/FZ Dostawca"),
                                    QStringLiteral("1/2007 Hurtownia A"), QStringLiteral("1/2007 Hurtownia B")}));
    EXPECT_EQ(ImportPurchaseInvoices(&june), 0);
    // the same number as a sale is another entry
    Sale("1/2007", Day(2007, 6, 7), "50", "22", Party("Hurtownia A", "1111111111"));
    EXPECT_EQ(ImportSalesInvoices(&june), 1);
}

TEST_F(RejestrVatTest, ForeignCurrencyAndCorrectionsEnterInZloty)
{
    TMiesiacVAT &june = Month(2007, 6);
    TFaktura &euro = Sale("FA/EUR/1", Day(2007, 6, 10), "100", "22");
    euro.SetCurrencyIndex(1);            // EUR
    euro.SetExchangeRate(VatZl("4")); // 4,0000 zł per euro
    TFaktura &correction = Sale("KOR/1", Day(2007, 6, 11), "20", "22");
    TTowaryItem &line = *correction.Line(0);
    line.SetQuantity(Money());         // quantity after: 0
    line.SetQuantityBefore(VatZl("1"));      // quantity before: 1
    line.SetPriceBefore(VatZl("20"));     // price before
    line.SetVatRateBefore(VatZl("22"));     // rate before

    EXPECT_EQ(ImportSalesInvoices(&june), 2);
    ASSERT_EQ(june.EntryCount(), 2);
    EXPECT_EQ(june.Entry(0)->Net(), VatZl("400"));
    EXPECT_EQ(june.Entry(0)->Vat(), VatZl("88"));
    EXPECT_EQ(june.Entry(0)->Gross(), VatZl("488"));
    EXPECT_EQ(june.Entry(1)->Net(), VatZl("-20"));
    EXPECT_EQ(june.Entry(1)->Vat(), VatZl("-4,40"));
    EXPECT_EQ(june.Entry(1)->Gross(), VatZl("-24,40"));
}

// A correction enters the register and its month by the rows of its rates,
// with VAT per line as with VAT per rate: a rate changed 22 % -> 0 % lowers
// the 22 % base and VAT and raises the 0 % base; a discount granted lowers
// its rate's base and VAT by the discount.
TEST_F(RejestrVatTest, CorrectionsEnterTheMonthByTheRowsOfTheirRatesWithVatPerLineToo)
{
    for (bool perLine : {false, true}) {
        SCOPED_TRACE(perLine ? "VAT per line" : "VAT per rate");
        const int monthNumber = perLine ? 5 : 6;
        TMiesiacVAT &month = Month(2007, monthNumber);
        TFaktura &rateChange = Sale(perLine ? "KOR/1/L" : "KOR/1", Day(2007, monthNumber, 11), "100", "0");
        TFaktura &discount = Sale(perLine ? "KOR/2/L" : "KOR/2", Day(2007, monthNumber, 12), "100", "22");
        discount.SetDiscount(VatZl("10"));
        for (TFaktura *doc : {&rateChange, &discount}) {
            doc->SetCorrection(true);
            doc->SetVatPerLine(perLine);
            TTowaryItem &line = *doc->Line(0);
            line.SetQuantityBefore(VatZl("1"));
            line.SetPriceBefore(VatZl("100"));
            line.SetVatRateBefore(VatZl("22"));
        }
        EXPECT_EQ(ImportSalesInvoices(&month), 3);
        ASSERT_EQ(month.EntryCount(), 3);
        const struct {
            int Rate;
            const char *Net, *Vat, *Gross;
        } entries[] = {{0, "100", "0", "100"}, {22, "-100", "-22", "-122"}, {22, "-10", "-2,20", "-12,20"}};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const TWpisVAT &e = *month.Entry(i);
            EXPECT_EQ(e.Rate(), Money::FromInteger(entries[i].Rate));
            EXPECT_EQ(e.Net(), VatZl(entries[i].Net));
            EXPECT_EQ(e.Vat(), VatZl(entries[i].Vat));
            EXPECT_EQ(e.Gross(), VatZl(entries[i].Gross));
        }
        RecalcMonth(&month);
        EXPECT_EQ(month.NettoKategorii[kvStawka0], VatZl("100"));
        EXPECT_EQ(month.VatKategorii[kvStawka0], Money());
        EXPECT_EQ(month.NettoKategorii[kvStawka22], VatZl("-110"));
        EXPECT_EQ(month.VatKategorii[kvStawka22], VatZl("-24")) << "-24,20 in whole złoty";
    }
}

// A correction enters only the rates whose figures it changes: a rate it
// leaves as it was has no entry of zeros.
TEST_F(RejestrVatTest, ACorrectionEntersOnlyTheRatesItChanges)
{
    struct TCorrectedLine {
        const char *Quantity, *Price, *Rate;             // after
        const char *QuantityBefore, *PriceBefore, *RateBefore;
    };
    const struct {
        const char *What;
        std::vector<TCorrectedLine> Lines;
        std::vector<int> Rates; // of the entries, in order
    } cases[] = {
        {"the 22 % line's price lowered",
         {{"1", "80", "22", "1", "100", "22"}, {"2", "50", "7", "2", "50", "7"}, {"1", "10", "0", "1", "10", "0"}},
         {22}},
        {"the 7 % line's quantity raised",
         {{"1", "100", "22", "1", "100", "22"}, {"3", "50", "7", "2", "50", "7"}, {"1", "10", "0", "1", "10", "0"}},
         {7}},
        {"a line moved from 22 % to 7 %",
         {{"1", "100", "7", "1", "100", "22"}, {"2", "50", "7", "2", "50", "7"}, {"1", "10", "0", "1", "10", "0"}},
         {7, 22}},
        {"nothing changed", {{"1", "100", "22", "1", "100", "22"}, {"2", "50", "7", "2", "50", "7"}}, {}},
    };
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TMiesiacVAT &month = Month(2007, 1 + number);
        const QByteArray name = "KOR/" + QByteArray::number(++number);
        auto doc = std::make_unique<TFaktura>();
        doc->SetNumber(QString::fromLatin1(name));
        doc->SetIssueDate(Day(2007, number, 15));
        doc->DaneKontrahenta = Party("Odbiorca");
        doc->SetCorrection(true);
        for (const TCorrectedLine &l : c.Lines) {
            TTowaryItem &line = *AddLine(*doc, l.Quantity, l.Price, l.Rate);
            line.SetQuantityBefore(VatZl(l.QuantityBefore));
            line.SetPriceBefore(VatZl(l.PriceBefore));
            line.SetVatRateBefore(VatZl(l.RateBefore));
        }
        InvoicesList()->Add(doc.release());
        EXPECT_EQ(ImportSalesInvoices(&month), int(c.Rates.size()));
        std::vector<int> rates;
        for (qsizetype i = 0; i < month.EntryCount(); ++i)
            rates.push_back(int(month.Entry(i)->Rate().Units() / 10000));
        EXPECT_EQ(rates, c.Rates);
    }
}

// A margin sale is taxed on each supply's margin (its price less its
// purchase, never below nothing) less the VAT in it: the entry carries that
// as its net, so the month's base and the VAT-7's are the margins'. A line
// sold at a loss neither enters a negative base nor lowers another line's
// margin, and a correction enters the change of the line's margin. The
// invoice itself shows the VAT the entry takes, per rate and per line. The
// price typed is what the buyer pays whatever the invoice's price mode: a
// margin invoice switched to net prices (as the editor once allowed, and as
// stored invoices may still be) is figured, registered and booked as one in
// gross prices, and reads so from its file.
TEST_F(RejestrVatTest, AMarginSaleEntersEachLinesMarginLessVatAsTheTaxableAmount)
{
    struct TMarginLine {
        const char *Price, *Purchase;
        const char *Quantity = "1";
        const char *PriceBefore = nullptr; // a correction's line: the price it corrects
    };
    const struct {
        const char *What;
        std::vector<TMarginLine> Lines;
        const char *Net, *Vat, *Gross; // the register's entry: taxable amount, VAT, margin
        const char *Pays;              // the invoice's gross: what the buyer pays
        const char *Discount = "0";
    } cases[] = {
        {"1 220,00 bought for 1 000,00", {{"1220", "1000"}}, "180,33", "39,67", "220", "1220"},
        {"two pieces of 61,00 bought for 50,00 each", {{"61", "50", "2"}}, "18,03", "3,97", "22", "122"},
        {"sold at its purchase price", {{"500", "500"}}, "0", "0", "0", "500"},
        {"900,00 sold below its purchase of 1 000,00", {{"900", "1000"}}, "0", "0", "0", "900"},
        {"1 220 over 1 000 and 500 over 600", {{"1220", "1000"}, {"500", "600"}}, "180,33", "39,67", "220", "1720"},
        {"the same with 10 % off the invoice", {{"1220", "1000"}, {"500", "600"}}, "80,33", "17,67", "98", "1548",
         "10"},
        {"corrected from 1 220,00 to 900,00 over 1 000,00", {{"900", "1000", "1", "1220"}}, "-180,33", "-39,67",
         "-220", "-320"},
        {"corrected from 1 100,00 to 1 220,00 over 1 000,00", {{"1220", "1000", "1", "1100"}}, "98,36", "21,64",
         "120", "120"},
    };
    // Every figure of an invoice, its register entries and its book entry.
    struct TFigures {
        Money Net, Vat, Gross, EntryNet, EntryVat, EntryGross, Booked, Margin;
        bool operator==(const TFigures &) const = default;
    };
    const auto figuresOf = [](const TCustomFaktura &d) {
        TFigures f;
        d.GetTotals(f.Net, f.Vat, f.Gross);
        for (const Money part : d.SaleLineValuesPln())
            f.Booked += part;
        f.Margin = d.GetMarginTotal();
        return f;
    };
    struct TMode {
        const char *Name;
        bool Gross, PerLine;
    };
    const TMode modes[] = {
        {"gross prices, VAT per rate", true, false},
        {"gross prices, VAT per line", true, true},
        {"net prices, VAT per rate", false, false},
        {"net prices, VAT per line", false, true},
    };
    std::map<std::pair<std::string, bool>, TFigures> grossFigures; // by case and VAT per line
    std::vector<std::pair<QString, TFigures>> made;
    for (int m = 0; m < 4; ++m) {
        const TMode &mode = modes[m];
        const int year = 2002 + m;
        int number = 0;
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.What) + ", " + mode.Name);
            TMiesiacVAT &month = Month(year, 1 + number);
            const QString name = QStringLiteral("FM/%1/%2").arg(year).arg(++number);
            auto doc = std::make_unique<TFaVATmarza>();
            TFaVATmarza &margin = *doc;
            margin.SetNumber(name);
            margin.SetIssueDate(Day(year, number, 14));
            margin.DaneKontrahenta = Party("Odbiorca");
            margin.SetGrossPrices(mode.Gross);
            margin.SetVatPerLine(mode.PerLine);
            margin.SetDiscount(VatZl(c.Discount));
            for (const TMarginLine &l : c.Lines) {
                TTowaryItem &line = *AddLine(margin, l.Quantity, l.Price, "22");
                line.SetPurchasePrice(VatZl(l.Purchase));
                if (l.PriceBefore) {
                    margin.SetCorrection(true);
                    line.SetQuantityBefore(VatZl(l.Quantity));
                    line.SetPriceBefore(VatZl(l.PriceBefore));
                    line.SetVatRateBefore(VatZl("22"));
                }
            }
            InvoicesList()->Add(doc.release());
            ImportSalesInvoices(&month);
            TFigures f = figuresOf(margin);
            for (qsizetype i = 0; i < month.EntryCount(); ++i) {
                f.EntryNet += month.Entry(i)->Net();
                f.EntryVat += month.Entry(i)->Vat();
                f.EntryGross += month.Entry(i)->Gross();
            }
            EXPECT_EQ(f.EntryNet, VatZl(c.Net));
            EXPECT_EQ(f.EntryVat, VatZl(c.Vat));
            EXPECT_EQ(f.EntryGross, VatZl(c.Gross));
            EXPECT_EQ(f.Vat, VatZl(c.Vat)) << "the invoice's own VAT";
            EXPECT_EQ(f.Gross, VatZl(c.Pays)) << "the buyer pays the price typed";
            // The net prices change nothing of it: every figure is that of
            // the same invoice in gross prices.
            const auto key = std::make_pair(std::string(c.What), mode.PerLine);
            if (mode.Gross)
                grossFigures[key] = f;
            else
                EXPECT_EQ(f, grossFigures[key]);
            made.emplace_back(name, f);
        }
    }
    // Read from the file, each invoice (a net-price one included) gives the
    // same figures.
    ASSERT_TRUE(SaveAllLists());
    const std::unique_ptr<tVqxList> stored = ReadStoredCopy(*InvoicesList());
    for (const auto &[name, figures] : made) {
        SCOPED_TRACE(name.toStdString());
        const TCustomFaktura *read = nullptr;
        for (qsizetype i = 0; i < stored->Count(); ++i)
            if (auto *d = dynamic_cast<const TCustomFaktura *>(stored->GetItem(i)); d && d->Number() == name)
                read = d;
        ASSERT_NE(read, nullptr);
        TFigures f = figuresOf(*read);
        f.EntryNet = figures.EntryNet;
        f.EntryVat = figures.EntryVat;
        f.EntryGross = figures.EntryGross;
        EXPECT_EQ(f, figures);
    }

    // A month of an ordinary sale of 1 000,00 net and a margin sale of
    // 1 220,00 over 1 000,00 in net prices: the VAT-7 declares 1 180 / 260,
    // the margin's 180,33 / 39,67 beside the sale's 1 000 / 220.
    TMiesiacVAT &march = Month(2007, 3);
    Sale("FV/3", Day(2007, 3, 2), "1000", "22");
    TFaVATmarza &net = Document<TFaVATmarza>(InvoicesList(), "FM/3", Day(2007, 3, 5), "1220", "22");
    net.SetGrossPrices(false);
    net.Line(0)->SetPurchasePrice(VatZl("1000"));
    EXPECT_EQ(net.GetGrossTotal(), VatZl("1220"));
    EXPECT_EQ(ImportSalesInvoices(&march), 2);
    RecalcMonth(&march);
    EXPECT_EQ(march.NettoKategorii[kvStawka22], VatZl("1180"));
    EXPECT_EQ(march.VatKategorii[kvStawka22], VatZl("260"));
    EXPECT_EQ(march.Mc(VatAmount::DeclarationNetBase), VatZl("1180")) << "the VAT-7's base";

    // A month of an ordinary sale of 1 000,00 net and the margin sale at a
    // loss: the loss takes nothing off the ordinary sale's base.
    TMiesiacVAT &april = Month(2007, 4);
    Sale("FV/1", Day(2007, 4, 2), "1000", "22");
    TFaVATmarza &loss = Document<TFaVATmarza>(InvoicesList(), "FM/8", Day(2007, 4, 3), "900", "22");
    loss.SetGrossPrices(true);
    loss.Line(0)->SetPurchasePrice(VatZl("1000"));
    EXPECT_EQ(ImportSalesInvoices(&april), 2);
    RecalcMonth(&april);
    EXPECT_EQ(april.NettoKategorii[kvStawka22], VatZl("1000"));
    EXPECT_EQ(april.VatKategorii[kvStawka22], VatZl("220"));
    EXPECT_EQ(april.Mc(VatAmount::DeclarationNetBase), VatZl("1000")) << "the VAT-7's base";

    // The road through the imports: June with the margin sale above and a
    // final invoice of 4 000,00 (a sale of 5 000,00 less May's advance of
    // 1 000,00): 4 180 at 22 %, not 5 180.
    TMiesiacVAT &may = Month(2007, 5), &june = Month(2007, 6);
    TFaktura &advance = Sale("ZAL/1", Day(2007, 5, 10), "1000", "22");
    advance.SetAdvanceInvoice(true);
    advance.SetAdvanceSettled(true);
    TFaktura &closing = Sale("FK/1", Day(2007, 6, 20), "5000", "22");
    closing.SetAdvanceSettled(true);
    AddLine(closing, "1", "-1000", "22")->SetName(QStringLiteral("zaliczka z faktury ZAL/1"));
    TFaVATmarza &margin = Document<TFaVATmarza>(InvoicesList(), "FM/9", Day(2007, 6, 14), "1220", "22");
    margin.SetGrossPrices(true);
    margin.Line(0)->SetPurchasePrice(VatZl("1000"));
    EXPECT_EQ(ImportSalesInvoices(&may), 1);
    EXPECT_EQ(ImportSalesInvoices(&june), 2);
    RecalcMonth(&may);
    RecalcMonth(&june);
    EXPECT_EQ(may.NettoKategorii[kvStawka22], VatZl("1000")) << "the advance's tax point is its receipt";
    EXPECT_EQ(june.NettoKategorii[kvStawka22], VatZl("4180"));
    EXPECT_EQ(june.VatKategorii[kvStawka22], VatZl("920")) << "880,00 + 39,67 in whole złoty";
    EXPECT_EQ(june.Mc(VatAmount::DeclarationNetBase), VatZl("4180")) << "the VAT-7's base";
}

// A goods record kept at "marża" (a rate box offered it as a goods rate)
// sold on a margin invoice, 610,00 over 500,00: "marża" names the scheme, not
// a rate, and the margin of 110,00 bears the basic rate's 22/122 of it,
// 19,84, on every road: the invoice, its VAT register entry (at 22 %, not
// exempt), the VAT-7 (22 % sales, none exempt, 20 zł to pay) and the book
// (the margin less its VAT, 90,16). VAT per rate and per line alike.
TEST_F(RejestrVatTest, AMarginSaleOfGoodsKeptAtMarzaIsTaxedAtTheBasicRate)
{
    for (const bool perLine : {false, true}) {
        SCOPED_TRACE(perLine ? "VAT per line" : "VAT per rate");
        const int monthNumber = perLine ? 9 : 8;
        TMiesiacVAT &month = Month(2007, monthNumber);
        TFaVATmarza &margin = Document<TFaVATmarza>(InvoicesList(), perLine ? "FM/2" : "FM/1",
                                                    Day(2007, monthNumber, 14), "610", "-3");
        margin.SetGrossPrices(true);
        margin.SetVatPerLine(perLine);
        margin.Line(0)->SetPurchasePrice(VatZl("500"));
        ASSERT_EQ(margin.Line(0)->VatRate(), Money::FromInteger(kVatMargin)) << "the record's rate stays stored";

        Money net, vat, gross;
        margin.GetTotals(net, vat, gross);
        EXPECT_EQ(vat, VatZl("19,84")) << "the invoice's VAT";
        EXPECT_EQ(gross, VatZl("610"));
        EXPECT_EQ(margin.GetCommonVatRate(), VatZl("22"));

        ASSERT_EQ(ImportSalesInvoices(&month), 1);
        const TWpisVAT &entry = *month.Entry(0);
        EXPECT_EQ(entry.GetCategory(), kvStawka22);
        EXPECT_EQ(entry.Net(), VatZl("90,16"));
        EXPECT_EQ(entry.Vat(), VatZl("19,84"));
        RecalcMonth(&month);
        EXPECT_EQ(month.NettoKategorii[kvZwolniony], Money()) << "VAT-7 field 20";
        EXPECT_EQ(month.NettoKategorii[kvStawka22], VatZl("90")) << "VAT-7 field 28";
        EXPECT_EQ(month.VatKategorii[kvStawka22], VatZl("20")) << "VAT-7 field 29";
        EXPECT_EQ(month.Mc(VatAmount::ToPay), VatZl("20")) << "VAT-7 field 53";

        TWpisKsiazki booked;
        ASSERT_TRUE(FillFromInvoice(booked, margin));
        EXPECT_EQ(booked.Amount(kkSprzedazTowarow), VatZl("90,16")) << "the book";
    }
}

// On a margin invoice only "marża" names the scheme and takes the basic
// rate on the margin; a line at "zw." or "nie podl." stays untaxed, exempt
// in the register, whatever its margin (610,00 over 500,00).
TEST_F(RejestrVatTest, OnAMarginInvoiceOnlyMarzaTakesTheBasicRate)
{
    const struct {
        const char *Rate;
        const char *Vat, *EntryNet;
        int Category;
    } cases[] = {
        {"-3", "19,84", "90,16", kvStawka22},
        {"-1", "0", "110", kvZwolniony},
        {"-2", "0", "110", kvZwolniony},
    };
    int monthNumber = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Rate);
        ++monthNumber;
        TMiesiacVAT &month = Month(2007, monthNumber);
        const QByteArray number = "FM/" + QByteArray::number(monthNumber);
        TFaVATmarza &margin =
            Document<TFaVATmarza>(InvoicesList(), number.constData(), Day(2007, monthNumber, 14), "610", c.Rate);
        margin.SetGrossPrices(true);
        margin.Line(0)->SetPurchasePrice(VatZl("500"));
        Money net, vat, gross;
        margin.GetTotals(net, vat, gross);
        EXPECT_EQ(vat, VatZl(c.Vat)) << "the invoice's VAT";
        EXPECT_EQ(gross, VatZl("610"));
        ASSERT_EQ(ImportSalesInvoices(&month), 1);
        const TWpisVAT &entry = *month.Entry(0);
        EXPECT_EQ(entry.GetCategory(), c.Category);
        EXPECT_EQ(entry.Vat(), VatZl(c.Vat));
        EXPECT_EQ(entry.Net(), VatZl(c.EntryNet));
    }
}

// A month imported again after its entries were made by an earlier version
// (a margin sale at "marża" entered exempt, the whole margin of 110,00 as
// its net): the import strikes out the entry at the rate the invoice no
// longer has, names it, and enters the sale at 22 %; the VAT-7 states the
// sale once. A third import changes nothing and says nothing.
TEST_F(RejestrVatTest, AMonthImportedAgainStatesEachSaleOnce)
{
    TMiesiacVAT &month = Month(2007, 9);
    TFaVATmarza &margin = Document<TFaVATmarza>(InvoicesList(), "FM/9", Day(2007, 9, 14), "610", "-3");
    margin.SetGrossPrices(true);
    margin.Line(0)->SetPurchasePrice(VatZl("500"));
    Sale("Faktura/1/2007", Day(2007, 9, 20), "100", "22"); // another sale, left as it is
    ASSERT_EQ(ImportSalesInvoices(&month), 2);
    // The earlier version's entry of the margin sale.
    TWpisVAT *old = nullptr;
    for (qsizetype i = 0; i < month.EntryCount(); ++i)
        if (month.Entry(i)->Number() == QStringLiteral("FM/9"))
            old = month.Entry(i);
    ASSERT_NE(old, nullptr);
    old->SetRate(Money::FromInteger(kVatMargin));
    old->SetNet(VatZl("110"));
    old->SetVat(Money());
    old->SetGross(VatZl("110"));
    RecalcMonth(&month);
    ASSERT_EQ(month.NettoKategorii[kvZwolniony], VatZl("110")) << "as the earlier version left it";

    m_ui.ExpectMessage(true, QStringLiteral(u"FM/9, stawka marża, netto 110,00 zł, VAT 0,00 zł"));
    EXPECT_EQ(ImportSalesInvoices(&month), 1);
    EXPECT_TRUE(m_ui.AllAnswered());
    EXPECT_TRUE(old->StruckOut()) << "kept, struck out";
    EXPECT_EQ(ImportSalesInvoices(&month), 0);
    EXPECT_EQ(m_ui.Messages().size(), 1) << "the next import has nothing to say";
    ASSERT_EQ(month.EntryCount(), 3);
    int live = 0;
    for (qsizetype i = 0; i < month.EntryCount(); ++i)
        live += month.Entry(i)->StruckOut() ? 0 : 1;
    EXPECT_EQ(live, 2);

    RecalcMonth(&month);
    EXPECT_EQ(month.NettoKategorii[kvZwolniony], Money()) << "VAT-7 field 20";
    EXPECT_EQ(month.NettoKategorii[kvStawka22], VatZl("190")) << "VAT-7 field 28";
    EXPECT_EQ(month.VatKategorii[kvStawka22], VatZl("42")) << "VAT-7 field 29";
    EXPECT_EQ(month.Mc(VatAmount::DeclarationNetBase), VatZl("190")) << "VAT-7 field 40";
    EXPECT_EQ(month.Mc(VatAmount::ToPay), VatZl("42")) << "VAT-7 field 53";
}

TEST_F(RejestrVatTest, FiscalReportsMakeOneEntryPerRateAtTheTopAndAreRecomputed)
{
    TMiesiacVAT &june = Month(2007, 6);
    Sale("Faktura/1/2007", Day(2007, 6, 14), "100", "22");
    ImportSalesInvoices(&june);
    Report(Day(2007, 6, 1), "100", "22", "122");
    TRaportFiskalny &second = Report(Day(2007, 6, 2), "50", "11", "61,01");
    Report(Day(2007, 7, 1), "1000", "220", "1220");

    EXPECT_EQ(ImportFiscalReports(&june), 1);
    ASSERT_EQ(june.EntryCount(), 2);
    const TWpisVAT &fiscal = *june.Entry(0);
    EXPECT_EQ(&fiscal.ClassType(), &TVATodKasyFiskalnej::Class);
    EXPECT_TRUE(fiscal.IsSprzedaz());
    EXPECT_TRUE(fiscal.Automatic());
    EXPECT_EQ(fiscal.Title(), QStringLiteral(u"Obrót miesięczny na kasie fiskalnej"));
    EXPECT_EQ(fiscal.DocDate(), Day(2007, 6, 30));
    EXPECT_EQ(fiscal.Rate(), VatZl("22"));
    EXPECT_EQ(fiscal.Net(), VatZl("150"));
    EXPECT_EQ(fiscal.Vat(), VatZl("33"));
    EXPECT_EQ(fiscal.Gross(), VatZl("183,01"));

    // a report deleted: the entry is lowered, never doubled
    std::unique_ptr<TVqxPersistent> gone = FiscalReportsList()->Remove(&second);
    EXPECT_EQ(ImportFiscalReports(&june), 0);
    ASSERT_EQ(june.EntryCount(), 2);
    EXPECT_EQ(june.Entry(0)->Net(), VatZl("100"));
    EXPECT_EQ(june.Entry(0)->Gross(), VatZl("122"));

    // a second rate is made on top; a rate without turnover keeps a zeroed entry
    Report(Day(2007, 6, 3), "0", "0", "0", "10", "0,70", "10,70");
    EXPECT_EQ(ImportFiscalReports(&june), 1);
    ASSERT_EQ(june.EntryCount(), 3);
    EXPECT_EQ(june.Entry(0)->Rate(), VatZl("7"));
    EXPECT_EQ(june.Entry(0)->Vat(), VatZl("0,70"));
    EXPECT_EQ(ImportFiscalReports(nullptr), 0);
}

TEST_F(RejestrVatTest, AClosedMonthRefusesEveryImport)
{
    TMiesiacVAT &june = Month(2007, 6);
    Sale("Faktura/1/2007", Day(2007, 6, 14), "100", "22");
    june.SetClosed(true);
    for (auto import : {ImportSalesInvoices, ImportPurchaseInvoices, ImportFiscalReports})
        EXPECT_EQ(ErrorTextOf([&] { import(&june); }), QStringLiteral(u"Miesiąc jest już zamknięty!"));
    EXPECT_EQ(june.EntryCount(), 0);
}

TEST_F(RejestrVatTest, TheViewOptionsChooseEntries)
{
    TMiesiacVAT &june = Month(2007, 6);
    auto add = [&](std::unique_ptr<TWpisVAT> e, const char *number, bool fixedAsset = false) {
        e->SetNumber(QString::fromLatin1(number));
        e->SetFixedAsset(fixedAsset);
        june.AddEntry(std::move(e));
    };
    add(std::make_unique<TVATodSprzedazy>(), "S");
    add(std::make_unique<TVATodKasyFiskalnej>(), "K");
    add(std::make_unique<TVATodZakupow>(), "T");
    add(std::make_unique<TVATodZakupow>(), "ST", true);
    june.Entry(0)->SetStruckOut(true);

    struct Case {
        bool sales, fixedAssets, otherPurchases, purchases;
        const char *numbers;
    } cases[] = {
        {false, false, false, false, "S K T ST"}, {true, false, false, false, "S K"},
        {false, true, false, false, "ST"},        {false, false, true, false, "T"},
        {false, false, false, true, "T ST"},
    };
    auto work = tVqxList::CreateWorkList();
    for (const Case &c : cases) {
        const int count = SelectMonthEntries(&june, work.get(), c.sales, c.fixedAssets, c.otherPurchases, c.purchases);
        QStringList numbers;
        for (qsizetype i = 0; i < work->RawCount(); ++i)
            numbers << static_cast<TWpisVAT *>(work->RawItem(i))->Number();
        EXPECT_EQ(numbers.join(QLatin1Char(' ')), QString::fromLatin1(c.numbers));
        EXPECT_EQ(count, numbers.size());
        EXPECT_EQ(SelectMonthEntries(&june, nullptr, c.sales, c.fixedAssets, c.otherPurchases, c.purchases), count);
    }
    EXPECT_EQ(june.Entry(0)->OwnerList, june.Wpisy.IfMade());
}
