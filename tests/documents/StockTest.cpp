// Stock operations of documents on warehouse 1 and the stock-movement log.
#include "DocumentTestSupport.h"
#include "data/DataCommit.h"
#include "support/ErrorText.h"

#include "core/Cp1250.h"
#include "documents/GoodsLookup.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Runs the stock operations of sales, purchases and warehouse moves against goods in warehouse 1
// and checks the quantities, prices and log lines they leave. A test puts goods into the warehouse
// list, builds a document whose lines carry goods codes, calls one of the document's stock methods
// and reads the records back. The code on a line links it to its record, so helpers give both
// sides matching codes. Log lines can be read only after a commit, which the log helper performs
// itself. Goods, options and lists are shared state, set up afresh by the fixture's constructor.
class StockTest : public DocumentTest {
protected:
    StockTest()
    {
        StartDocumentLists();
        // Without this option the stock methods change nothing, as NothingWithoutStockKeeping
        // shows.
        Opcje().StanyMagazynowe = true;
        Opcje().PytajoMagazyn = false;
    }
    // The list holds the record afterwards; the returned pointer is for checking it. The three
    // prices differ from each other so that a log line shows which one went into which field.
    TTowaryItem *Goods(const QString &code, const char *stock)
    {
        auto *t = new TTowaryItem;
        t->SetName(QStringLiteral("Towar ") + code);
        t->SetCode(code);
        t->SetQuantity(Zl(stock));
        t->SetPrice(Zl("12,5"));
        t->SetRegisterPrice(Zl("11"));
        t->SetPurchasePrice(Zl("9"));
        t->ExtraInt = 77;
        WarehouseList(1)->Add(t);
        return t;
    }
    // The name is built as Goods() builds it, so line and record agree in both code and name. The
    // line is returned so that a test can still change its prices or unit.
    static TTowaryItem *CodedLine(TCustomFaktura &doc, const QString &code, const char *quantity)
    {
        TTowaryItem *line = AddLine(doc, quantity, "10", 22, QStringLiteral("Towar ") + code);
        line->SetCode(code);
        return line;
    }
    // Calling this has an effect: it commits the pending changes before reading. A log that cannot
    // be opened gives an empty list, and the empty piece after the last line break is dropped.
    static QStringList LogLines()
    {
        // The log as the end of the command or form leaves it: its commit writes
        // the lines of the changes it made durable.
        EXPECT_TRUE(CommitChangedData());
        QFile f(StockLogFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return DecodeCp1250(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

TEST_F(StockTest, TakingOffLogsEveryChange)
{
    TTowaryItem *goods = Goods(QStringLiteral("ABC"), "10");
    TFaktura doc;
    doc.SetNumber(QStringLiteral("FV/12/2006"));
    // Lower case on purpose: the line must still find the record ABC.
    CodedLine(doc, QStringLiteral("abc"), "3");
    doc.TakeStockOff();
    EXPECT_EQ(goods->Quantity(), Zl("7"));
    EXPECT_EQ(goods->LastStockDocument(), QStringLiteral("FV/12/2006"));
    EXPECT_TRUE(doc.StockSettled());
    EXPECT_TRUE(WarehouseList(1)->NeedsSave());
    // Has to stand before LogLines(), whose commit writes the file.
    EXPECT_FALSE(QFileInfo::exists(StockLogFile())) << "nothing told before the change is on disk";
    // After the time and code come the stock before, the change and the stock after (10 - 3 = 7),
    // then price, register price, purchase price, the document's class and number, and ExtraInt.
    EXPECT_EQ(LogLines(), QStringList({QStringLiteral("14-06-2007 10:20:30\tABC\t10\t-3\t7\t12,5\t11\t9\t"
                                                      "TFaktura#FV/12/2006\t77\t")}));
}

TEST_F(StockTest, MissingGoodsAreCreatedAndServicesNeverChange)
{
    TFaktura doc;
    CodedLine(doc, QStringLiteral("NEW"), "4");
    TTowaryItem *service = CodedLine(doc, QStringLiteral("SRV"), "1");
    // A line with the unit "-" yields a service record, whose quantity stays at 1 where goods
    // would drop to 0.
    service->SetUnit(QStringLiteral("-"));
    doc.TakeStockOff();
    tVqxList &goods = *WarehouseList(1);
    ASSERT_EQ(goods.Count(), 2);
    TTowaryItem *made = FindTowarByCode(&goods, QStringLiteral("NEW"), false);
    ASSERT_TRUE(made);
    // The new record starts with the line's own quantity, which is then taken off: 4 - 4 = 0. The
    // log line below shows the same three numbers.
    EXPECT_EQ(made->Quantity(), Money());
    // The record is made from a document line but must not point back to the document.
    EXPECT_EQ(made->Faktura, nullptr);
    TTowaryItem *madeService = FindTowarByCode(&goods, QStringLiteral("SRV"), false);
    ASSERT_TRUE(madeService);
    EXPECT_TRUE(madeService->IsService());
    EXPECT_EQ(madeService->Quantity(), Zl("1"));
    // One line for two document lines, since the service is not logged.
    ASSERT_EQ(LogLines().size(), 1);
    EXPECT_TRUE(LogLines()[0].contains(QStringLiteral("\tNEW\t4\t-4\t0\t")));
}

TEST_F(StockTest, SecondTakeOffAsksEvenWithoutQuestions)
{
    TTowaryItem *goods = Goods(QStringLiteral("ABC"), "10");
    TFaktura doc;
    CodedLine(doc, QStringLiteral("ABC"), "2");
    doc.TakeStockOff();
    TScriptedUiHooks ui;
    // The first argument is the answer. No leaves the stock at 10 - 2 = 8; Yes further down takes
    // another 2 off, giving 6.
    ui.ExpectMessage(false, QStringLiteral(u"Uwaga: stany magazynowe z tego dokumentu były już rozliczane. "
                                           u"Rozliczyć mimo wszystko?"));
    doc.TakeStockOff();
    EXPECT_EQ(goods->Quantity(), Zl("8"));
    ui.ExpectMessage(true, QStringLiteral(u"były już rozliczane"));
    doc.TakeStockOff();
    EXPECT_EQ(goods->Quantity(), Zl("6"));
}

TEST_F(StockTest, RestoreTakesBackWhatTheDocumentDid)
{
    TTowaryItem *goods = Goods(QStringLiteral("ABC"), "10");
    TFaktura sale;
    CodedLine(sale, QStringLiteral("ABC"), "2");
    // Restoring works on a document that was never settled: it adds the sale's 2 to 10.
    sale.RestoreStock();
    EXPECT_EQ(goods->Quantity(), Zl("12"));
    EXPECT_FALSE(sale.StockSettled());
    TFakturaZakupowa purchase;
    CodedLine(purchase, QStringLiteral("ABC"), "5");
    // A purchase is reversed the other way, 12 - 5 = 7.
    purchase.RestoreStock();
    EXPECT_EQ(goods->Quantity(), Zl("7"));
    TFaktura rr;
    rr.SetVatInvoice(true);
    // With both flags set, a TFaktura is restored like a purchase, so the stock falls from 7 to 6
    // instead of rising.
    rr.SetRrInvoice(true);
    CodedLine(rr, QStringLiteral("ABC"), "1");
    rr.RestoreStock();
    EXPECT_EQ(goods->Quantity(), Zl("6"));
    TMMka mm;
    CodedLine(mm, QStringLiteral("ABC"), "1");
    // A move concerns two warehouses, so this one-sided restore throws and leaves the stock alone.
    EXPECT_THROW(mm.RestoreStock(), Exception);
    EXPECT_EQ(goods->Quantity(), Zl("6"));
}

TEST_F(StockTest, PurchaseAddsStockAndItsPriceInZloty)
{
    // The price in złoty at the rate as quoted, once to 0,0001.
    const struct {
        const char *Code;
        int Currency;
        const char *Rate, *Price, *Zloty;
    } cases[] = {
        {"EUR", 1, "4", "2,5", "10"},
        {"HUF", 19, "1,1836", "1234,5678", "14,6123"}, // per 100 HUF: 14,61234..., not 14,5679 at 0,0118
    };
    for (const auto &c : cases) {
        const QString code = QString::fromLatin1(c.Code);
        TTowaryItem *goods = Goods(code, "1");
        TFakturaZakupowa purchase;
        purchase.SetCurrencyIndex(c.Currency);
        purchase.SetExchangeRate(Zl(c.Rate));
        // The line's sale price is 10, so the expected 4 x 2,5 = 10 in the EUR row can come only
        // from the purchase price; the sale price would give 40.
        CodedLine(purchase, code, "5")->SetPurchasePrice(Zl(c.Price));
        purchase.AddStock();
        EXPECT_EQ(goods->Quantity(), Zl("6"));
        EXPECT_EQ(goods->PurchasePrice(), Zl(c.Zloty)) << c.Code;
    }
}

TEST_F(StockTest, NothingWithoutStockKeeping)
{
    Opcje().StanyMagazynowe = false;
    TTowaryItem *goods = Goods(QStringLiteral("ABC"), "10");
    TFaktura doc;
    CodedLine(doc, QStringLiteral("ABC"), "3");
    // No message is scripted.
    TScriptedUiHooks ui; // nothing may be asked
    doc.TakeStockOff();
    doc.AddStock();
    doc.RestoreStock();
    EXPECT_EQ(goods->Quantity(), Zl("10"));
    EXPECT_TRUE(LogLines().isEmpty());
}

TEST_F(StockTest, LinesWithoutCodesGetRecordsOfTheirOwn)
{
    // A record with an empty code must not be taken as the match for lines whose code is empty
    // too.
    TTowaryItem *unrelated = Goods(QString(), "10");
    TFaktura doc;
    AddLine(doc, "1", "10", 22, QStringLiteral(u"Usługa A"));
    AddLine(doc, "2", "10", 22, QStringLiteral(u"Usługa B"));
    doc.TakeStockOff();
    EXPECT_EQ(unrelated->Quantity(), Zl("10"));
    tVqxList &goods = *WarehouseList(1);
    ASSERT_EQ(goods.Count(), 3);
    // The codes given to the new records are written back to the lines, and they differ, so each
    // line finds its own record.
    EXPECT_NE(doc.Line(0)->Code(), doc.Line(1)->Code());
    for (int i = 0; i < 2; ++i) {
        TTowaryItem *record = FindTowarByCode(&goods, doc.Line(i)->Code(), false);
        ASSERT_TRUE(record);
        EXPECT_EQ(record, doc.Line(i)->GetPowiazanyTowar());
        EXPECT_EQ(record->Name(), doc.Line(i)->Name());
    }
}

TEST_F(StockTest, LinkToARemovedRecordCountsAsNone)
{
    TTowaryItem *goods = Goods(QStringLiteral("ABC"), "10");
    TFaktura doc;
    TTowaryItem *line = CodedLine(doc, QStringLiteral("ABC"), "1");
    doc.TakeStockOff();
    EXPECT_EQ(line->GetPowiazanyTowar(), goods);
    // The record stays alive in this pointer, so the link turns null because of the removal, not
    // because the record was destroyed.
    std::unique_ptr<TVqxPersistent> removed = WarehouseList(1)->Remove(goods);
    EXPECT_EQ(line->GetPowiazanyTowar(), nullptr);
}

TEST_F(StockTest, MoveBetweenWarehouses)
{
    TTowaryItem *from = Goods(QStringLiteral("ABC"), "10");
    TMMka mm;
    CodedLine(mm, QStringLiteral("ABC"), "4");
    mm.MoveStock(WarehouseList(1), WarehouseList(2));
    // A repeated move asks nothing and moves again: 10 - 4 - 4 = 2 here, and 0 + 4 + 4 = 8 in
    // warehouse 2, where the first move made the record.
    mm.MoveStock(WarehouseList(1), WarehouseList(2));
    EXPECT_EQ(from->Quantity(), Zl("2"));
    TTowaryItem *to = FindTowarByCode(WarehouseList(2), QStringLiteral("ABC"), false);
    ASSERT_TRUE(to);
    EXPECT_EQ(to->Quantity(), Zl("8"));
}

TEST_F(StockTest, GoodsMadeFromACurrencyLineKeepZlotyPrices)
{
    // A goods base keeps złoty: a line's prices in a currency are converted
    // at the document's rate as quoted, each to the grosz (halves up).
    const struct {
        const char *Code;
        int Currency;
        const char *Rate, *Price, *Purchase, *Zloty, *PurchaseZloty, *Euro;
    } cases[] = {
        {"PLN", 0, "0", "10000", "9000", "10000", "9000", "0"},
        {"EUR", 22, "4,215", "12,34", "10", "52,01", "42,15", "12,34"},       // the typed price is the euro price
        {"EUR-AT-1", 22, "1", "12,34", "10", "12,34", "10", "12,34"},         // a rate of 1 converts nothing
        {"HUF", 19, "1,1836", "10000", "8000", "118,36", "94,69", "0"},       // per 100 HUF
        {"HUF-HALF", 19, "1,1836", "1250", "1", "14,8", "0,01", "0"},         // 14,795 and 0,011836
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Code);
        const QString code = QString::fromLatin1(c.Code);
        TFaktura sale;
        sale.SetCurrencyIndex(c.Currency);
        sale.SetExchangeRate(Zl(c.Rate));
        TTowaryItem *line = CodedLine(sale, code, "1");
        line->SetPrice(Zl(c.Price));
        line->SetPurchasePrice(Zl(c.Purchase));
        line->SetRegisterPrice(Zl(c.Purchase));
        sale.TakeStockOff();
        TTowaryItem *made = FindTowarByCode(WarehouseList(1), code, false);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->Price(), Zl(c.Zloty));
        EXPECT_EQ(made->PurchasePrice(), Zl(c.PurchaseZloty));
        EXPECT_EQ(made->RegisterPrice(), Zl(c.PurchaseZloty));
        // The euro price is filled only for the euro rows and takes the typed price unconverted.
        EXPECT_EQ(made->EuroPrice(), Zl(c.Euro));
        EXPECT_EQ(made->Name(), line->Name());
        // The document itself keeps its line as typed.
        EXPECT_EQ(line->Price(), Zl(c.Price));
    }
}

TEST_F(StockTest, CurrencyWithoutRateMakesNoGoodsAndChangesNoStock)
{
    TTowaryItem *known = Goods(QStringLiteral("ABC"), "10");
    TFaktura sale;
    sale.SetNumber(QStringLiteral("FV/3/2026"));
    sale.SetCurrencyIndex(16);
    // The known goods come first, so an unchanged stock of 10 proves that the lines are checked
    // before the first one is applied.
    CodedLine(sale, QStringLiteral("ABC"), "2");
    CodedLine(sale, QStringLiteral("NEW"), "1")->SetPrice(Zl("250"));
    const QString error = ErrorTextOf([&] { sale.TakeStockOff(); });
    EXPECT_EQ(error, QStringLiteral(u"Nie mogę dodać do bazy towarów pozycji „Towar NEW” z dokumentu FV/3/2026: "
                                    u"dokument jest w walucie USD bez kursu, a ceny w bazie towarów są w złotych.\r\n"
                                    u"Wpisz kurs waluty w dokumencie."));
    EXPECT_EQ(WarehouseList(1)->Count(), 1);
    EXPECT_EQ(known->Quantity(), Zl("10"));
    EXPECT_FALSE(sale.StockSettled());
    EXPECT_TRUE(LogLines().isEmpty());

    // Lines whose goods are all in the base need no rate.
    TFaktura knownOnly;
    knownOnly.SetCurrencyIndex(16);
    CodedLine(knownOnly, QStringLiteral("ABC"), "2");
    knownOnly.TakeStockOff();
    EXPECT_EQ(known->Quantity(), Zl("8"));
    EXPECT_EQ(known->Price(), Zl("12,5"));

    // A move between warehouses refuses the same way before moving anything.
    TMMka mm;
    mm.SetCurrencyIndex(16);
    CodedLine(mm, QStringLiteral("ABC"), "1");
    // ABC is known in warehouse 1 but not in 2, so the move would have to make a record there and
    // needs the rate.
    EXPECT_THROW(mm.MoveStock(WarehouseList(1), WarehouseList(2)), Exception);
    EXPECT_EQ(known->Quantity(), Zl("8"));
    EXPECT_EQ(WarehouseList(2)->Count(), 0);
}

} // namespace
