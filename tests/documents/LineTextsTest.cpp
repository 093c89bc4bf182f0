// The line texts, the lines grid, the filters and the grouping report.
#include "DocumentTestSupport.h"

#include "core/Dates.h"
#include "documents/DocumentFilters.h"

namespace {

using LineTextsTest = DocumentTest;

// Builds documents in memory and checks three things: the texts a document makes of its lines, the
// filter that picks documents into a work list, and the report that sums lines into groups. The
// text tests need only a document. The filter and grouping tests call StartDocumentLists first and
// put their documents into InvoicesList(), which is read even where the calls pass nullptr as the
// source. Expected sums come from lines of net 100 at 22 %, or from the document's own totals.
TTowaryItem *AddUnitLine(TCustomFaktura &doc, const QString &name, const char *quantity, const QString &unit)
{
    TPozycjaFields f;
    f.Name = name;
    f.Unit = unit;
    f.Quantity = Zl(quantity);
    f.Price = Zl("10");
    f.VatRate = Zl("22");
    return doc.AddPozycja(f);
}

TEST_F(LineTextsTest, LinksUnitsAndQuantityColumns)
{
    TFaktura doc;
    // Eight lines against a limit of six links: the last two names are dropped and the text ends
    // with the "and others" phrase instead.
    for (int i = 1; i <= 8; ++i)
        AddUnitLine(doc, QStringLiteral("Towar %1").arg(i), "1", QStringLiteral("-"));
    const QString html = doc.GetLinesHtml();
    EXPECT_EQ(html.count(QStringLiteral("<A HREF=")), 6);
    EXPECT_TRUE(html.endsWith(QStringLiteral(" ...i inne</>"))) << html.toStdString();
    // Lines of quantity 1 with the unit "-" do not bring up the quantity column. The RR flag set
    // below does so with the same lines.
    EXPECT_FALSE(doc.ShowsQuantities());
    EXPECT_FALSE(doc.GetLinesGridHeader().contains(QStringLiteral(u"ilość")));
    doc.SetRrInvoice(true);
    EXPECT_TRUE(doc.ShowsQuantities());
    EXPECT_TRUE(doc.GetLinesGridHeader().contains(QStringLiteral(u"<right>ilość|jm")));

    TFaktura units;
    EXPECT_EQ(units.GetCommonUnit(), QString());
    AddUnitLine(units, QStringLiteral("A"), "2", QStringLiteral("szt."));
    // The unit differs only in letter case, so it still counts as common, and the first line's
    // spelling is the one returned.
    AddUnitLine(units, QStringLiteral("B"), "3", QStringLiteral("Szt."));
    EXPECT_EQ(units.GetCommonUnit(), QStringLiteral("szt."));
    // Two lines give no single unit, even though they share a common one.
    EXPECT_EQ(units.GetSingleUnit(), QString());
    AddUnitLine(units, QStringLiteral("C"), "1", QStringLiteral("kg"));
    // Units that really differ give the mark "X", not an empty text; empty is the answer for a
    // document without lines.
    EXPECT_EQ(units.GetCommonUnit(), QStringLiteral("X"));
}

TEST_F(LineTextsTest, GridRowsMatchTheHeaderAndEscapeTexts)
{
    TFaktura doc;
    // The name holds the grid's own column separator as well as markup characters, so both the
    // splitting into cells and the escaping are put to the test.
    TTowaryItem *line = AddUnitLine(doc, QStringLiteral("Kabel <b>|</b> & wtyk"), "2", QStringLiteral("m"));
    line->SetDiscount(10);
    doc.SetVatPerLine(true);
    const QString header = doc.GetLinesGridHeader();
    const QString row = line->GetGridRow(doc, 1);
    // Cells are divided by "|", so a bar left in the name would shift every later cell by one
    // column. The row shows "/" in its place; "<" and "&" are escaped while ">" stays.
    EXPECT_EQ(header.count(QLatin1Char('|')), row.count(QLatin1Char('|'))) << row.toStdString();
    EXPECT_TRUE(row.startsWith(QStringLiteral("<right>1|Kabel &lt;b>/&lt;/b> &amp; wtyk|<right>2|m|")))
        << row.toStdString();
    EXPECT_TRUE(row.contains(QStringLiteral("|<right>10%|")));
    // The correction's row goes under the same header, so it must have as many separators.
    EXPECT_EQ(header.count(QLatin1Char('|')), line->GetKorektaGridRow(doc, 1).count(QLatin1Char('|')));
}

TEST_F(LineTextsTest, KindAndPaymentFlags)
{
    StartDocumentLists();
    tVqxList *invoices = InvoicesList();
    // Each document is worth 100 net and 122 gross. The kind flags are set after the adding, on
    // the object already in the list. All share one issue date, so a date range below takes in all
    // five or none.
    auto add = [&](auto *doc, bool paid) {
        AddLine(*doc, "1", "100", 22);
        doc->SetPaid(paid);
        doc->SetIssueDate(EncodeDate(2007, 3, 1));
        invoices->Add(doc);
        return doc;
    };
    TFaktura *plain = add(new TFaktura, false);
    TFaktura *correction = add(new TFaktura, true);
    correction->SetCorrection(true);
    TFaktura *proForma = add(new TFaktura, true);
    proForma->SetProForma(true);
    TFaktura *eu = add(new TFaktura, true);
    eu->SetEuDocument(true);
    TFaktura *paid = add(new TFaktura, true);

    auto target = tVqxList::CreateWorkList();
    // The last argument filters by kind: 0x01 leaves the two documents with no kind flag set. The
    // 0 given for payment filters nothing.
    EXPECT_EQ(FilterDokumenty(nullptr, *target, 0, false, nullptr, TDocumentTexts{}, 0x01), 2);
    EXPECT_EQ(target->IndexOf(plain), 0);
    EXPECT_EQ(target->IndexOf(paid), 1);
    Money sum;
    // Payment flag 0x02 keeps the four paid documents, and the true after it reverses their order.
    // The unpaid one, found by the call before, is gone, so the target is refilled and not added
    // to. The sum is gross: 4 × 122 = 488.
    EXPECT_EQ(FilterDokumenty(nullptr, *target, 0x02, true, &sum, TDocumentTexts{}, 0), 4);
    EXPECT_EQ(target->IndexOf(plain), -1);
    EXPECT_EQ(target->IndexOf(paid), 0) << "newest first";
    EXPECT_EQ(sum, Zl("488"));

    // Every box ticked, as a listing starts: every document; one less, not.
    EXPECT_EQ(FilterDokumenty(nullptr, *target, 0x0F, false, nullptr, TDocumentTexts{}, 0xFF), 5);
    EXPECT_EQ(FilterDokumenty(nullptr, *target, 0x0E, false, nullptr, TDocumentTexts{}, 0xFF), 4);
    EXPECT_EQ(target->IndexOf(plain), -1);
    // 0x7F lacks only the bit 0x80, and the EU document is the one that drops out.
    EXPECT_EQ(FilterDokumenty(nullptr, *target, 0x0F, false, nullptr, TDocumentTexts{}, 0x7F), 4);
    EXPECT_EQ(target->IndexOf(eu), -1);

    TDocumentTexts texts;
    texts.From = EncodeDate(2007, 3, 1);
    texts.To = EncodeDate(2007, 3, 1);
    // Both limits fall on the issue date itself, so the range includes its two ends.
    EXPECT_EQ(FilterDokumenty(nullptr, *target, 0, false, nullptr, texts, 0), 5);
    texts.To = EncodeDate(2007, 2, 28);
    texts.From = EncodeDate(2007, 2, 1);
    EXPECT_EQ(FilterDokumenty(nullptr, *target, 0, false, nullptr, texts, 0), 0);
    texts.To = 0;
    EXPECT_EQ(FilterDokumenty(nullptr, *target, 0, false, nullptr, texts, 0), 5) << "an open range does not filter";

    // Looked through in parts of any size, the list gives the same documents
    // in the same order.
    for (const int flags : {0, 0x01, 0x02})
        for (const qsizetype part : {1, 2, 4, 5, 100}) {
            SCOPED_TRACE(testing::Message() << flags << " " << part);
            // The whole list filtered in one call is the reference for the parts below.
            FilterDokumenty(nullptr, *target, flags, false, nullptr, TDocumentTexts{}, 0);
            auto parts = tVqxList::CreateWorkList();
            qsizetype from = 0, next = 0, calls = 0;
            // The call returns the position reached in the source, not the number of matches. A
            // full part may have more after it, a shorter one is the end. Five documents in parts
            // of 2 give 2, 4, 5, and 5 is not 6, so the loop stops; in parts of 5 a second call
            // returns 5 again and ends it.
            while ((next = FilterDokumentyPart(*invoices, *parts, flags, TDocumentTexts{}, 0, from, part)) ==
                   from + part) {
                from = next;
                // Parts of 1 need five full calls, so ten means the position no longer moves as it
                // should, and the test stops instead of looping on.
                ASSERT_LT(++calls, 10);
            }
            EXPECT_EQ(next, invoices->RawCount());
            ASSERT_EQ(parts->RawCount(), target->RawCount());
            for (qsizetype i = 0; i < target->RawCount(); ++i)
                EXPECT_EQ(parts->RawItem(i), target->RawItem(i)) << i;
        }
}

TEST_F(LineTextsTest, GroupingByQuarter)
{
    StartDocumentLists();
    // The first two dates fall in the first quarter and 2 April in the second, so three documents
    // make two groups.
    for (auto [month, day] : {std::pair{2, 15}, std::pair{3, 30}, std::pair{4, 2}}) {
        auto *doc = new TFaktura;
        AddLine(*doc, "1", "100", 22);
        doc->SetSaleDate(EncodeDate(2007, month, day));
        InvoicesList()->Add(doc);
    }
    tVqxList groups;
    // Grouping 11 is by quarter, and the later quarter comes first.
    EXPECT_EQ(SumPozycjeByGroup(nullptr, groups, 0, TDocumentTexts{}, 11, 0), 2);
    auto *first = dynamic_cast<TPodsumowanieStawek *>(groups.RawItem(0));
    auto *second = dynamic_cast<TPodsumowanieStawek *>(groups.RawItem(1));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->KluczTekst, QStringLiteral("II kw. 2007"));
    EXPECT_EQ(second->KluczTekst, QStringLiteral("I kw. 2007"));
    EXPECT_EQ(second->LiczbaPozycji, 2);
    EXPECT_EQ(second->NettoPln, Zl("200"));
    EXPECT_EQ(second->BruttoPln, Zl("244"));

    // The reports' form: the period limits, and a second list goes on summing
    // into the groups it finds; the caller owns the accumulators.
    TStringsWithObjects report;
    EXPECT_EQ(SumPozycjeByGroup(InvoicesList(), report, EncodeDate(1990, 1, 1), EncodeDate(1990, 1, 2), 11), 0);
    EXPECT_EQ(SumPozycjeByGroup(InvoicesList(), report, 0, 0, 11), 2);
    // The same documents summed again still give two groups, but the counts double: April from 1
    // to 2, the first quarter from 2 to 4, and its gross from 244 to 488.
    EXPECT_EQ(SumPozycjeByGroup(InvoicesList(), report, 0, 0, 11), 2);
    ASSERT_EQ(report.size(), 2);
    auto *april = static_cast<TPodsumowanieStawek *>(report[0].Object);
    auto *march = static_cast<TPodsumowanieStawek *>(report[1].Object);
    EXPECT_EQ(report[0].Text, april->Klucz);
    EXPECT_EQ(april->LiczbaPozycji, 2);
    EXPECT_EQ(march->LiczbaPozycji, 4);
    EXPECT_EQ(march->BruttoPln, Zl("488"));
    for (const TStringWithObject &entry : report)
        delete entry.Object;
}

// A group counts a line as its document counts it: after the document
// discount and in złoty, so a group of whole documents shows their totals.
TEST_F(LineTextsTest, GroupsCountLinesAfterTheDocumentDiscountInZloty)
{
    StartDocumentLists();
    auto *euro = new TFaktura;
    euro->SetCurrencyIndex(1);
    euro->SetExchangeRate(Zl("4"));
    euro->SetDiscount(Zl("10"));
    AddLine(*euro, "1", "100", 22);
    // 3 × 0,35 is 1,05, less 10 % is 0,945, rounded to 0,95 euro. Rounding only after the
    // conversion would give 363,78 in all and not 363,80, so the order of the steps shows in the
    // total.
    AddLine(*euro, "3", "0,35", 7);
    euro->SetSaleDate(EncodeDate(2007, 5, 4));
    InvoicesList()->Add(euro);
    auto *perLine = new TFaktura;
    perLine->SetVatPerLine(true);
    perLine->SetDiscount(Zl("50"));
    // Half of 0,65 is 0,325, between two whole grosze, so the group must round this line as the
    // document does.
    AddLine(*perLine, "1", "0,65", 23);
    perLine->SetSaleDate(EncodeDate(2007, 5, 5));
    InvoicesList()->Add(perLine);

    tVqxList groups;
    ASSERT_EQ(SumPozycjeByGroup(nullptr, groups, 0, TDocumentTexts{}, 11, 0), 1);
    auto *quarter = dynamic_cast<TPodsumowanieStawek *>(groups.RawItem(0));
    ASSERT_TRUE(quarter);
    Money net, vat, gross;
    euro->GetTotals(net, vat, gross);
    EXPECT_EQ(net, Zl("363,80")) << "90 and 0,95 euro at 4";
    // The expected amounts are the documents' own totals in złoty, so any difference in rounding
    // between report and document fails here.
    EXPECT_EQ(quarter->NettoPln, net + perLine->GetNetTotal());
    EXPECT_EQ(quarter->KwotaPln, vat + perLine->GetVatTotal());
    EXPECT_EQ(quarter->BruttoPln, gross + perLine->GetGrossTotal());
    // Quantities are added as entered, 1 + 3 + 1, untouched by discount or rate.
    EXPECT_EQ(quarter->Ilosc, Zl("5"));
}

} // namespace
