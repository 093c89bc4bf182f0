// A month of the VAT register imported again after its documents changed:
// each imported entry belongs to its document (by the document's key), so
// the register states every document once, as it is now, in the month of
// its present VAT date, and tells in one message what it struck out or had
// to leave in a closed month. Documents under one number stay apart, and so
// do typed entries, other months and closed months. A document other than a
// margin invoice kept at "marża" by an earlier version is named by every
// import that meets it.
//
// Each case: documents of June (and July) 2007, an import of both months, a
// change, an import again; after each import the register's live sums and
// the VAT-7's fields of each month, and the messages shown.
#include "RejestrVatTestSupport.h"

#include "core/Money.h"
#include "core/UiHooks.h"
#include "data/PartyRecord.h"
#include "taxes/RozliczenieVat.h"

#include <functional>
#include <vector>

namespace {

using VatAmount = TVatMonthAmount;

// What a case keeps of the documents it made, for its change.
struct TCaseDocs {
    TCustomFaktura *A = nullptr, *B = nullptr;
};

struct TImportCase {
    const char *Name; // the test's name
    std::function<void(TCaseDocs &)> Before, Between;
    // June's and July's figures after each import (ImportAgain::Figures).
    const char *June[2], *July[2];
    // Parts of the messages each import shows, one per message, in order.
    std::vector<const char *> Told[2];
};

class ImportAgain : public RejestrVatTest, public ::testing::WithParamInterface<int> {
protected:
    static TDateTime Day(int m, int d) { return EncodeDate(2007, m, d); }

    // The register's sums of the month's live entries (sales net/VAT,
    // purchases net/VAT, the grid's footer), then the VAT-7's fields: 20
    // exempt, 26/27 at 7 %, 28/29 at 22 %, 40 the base, 46/47 purchases,
    // 53 to pay.
    static std::string Figures(TMiesiacVAT &month)
    {
        Money salesNet, salesVat, buyNet, buyVat;
        for (qsizetype i = 0; i < month.EntryCount(); ++i) {
            const TWpisVAT &e = *month.Entry(i);
            if (e.StruckOut())
                continue;
            (e.IsSprzedaz() ? salesNet : buyNet) += e.Net();
            (e.IsSprzedaz() ? salesVat : buyVat) += e.Vat();
        }
        if (!month.Closed())
            RecalcMonth(&month);
        const auto t = [](Money m) { return m == Money() ? QStringLiteral("0") : CurrToStrShort(m); };
        const auto &net = month.NettoKategorii;
        const auto &vat = month.VatKategorii;
        return QStringLiteral("S %1/%2 Z %3/%4 | 20:%5 26:%6/%7 28:%8/%9 40:%10 46:%11/%12 53:%13")
            .arg(t(salesNet), t(salesVat), t(buyNet), t(buyVat), t(net[kvZwolniony]), t(net[kvStawka7]),
                 t(vat[kvStawka7]), t(net[kvStawka22]), t(vat[kvStawka22]))
            .arg(t(month.Mc(VatAmount::DeclarationNetBase)), t(month.Mc(VatAmount::OtherPurchasesNet)),
                 t(month.Mc(VatAmount::OtherPurchasesVat)), t(month.Mc(VatAmount::ToPay)))
            .toStdString();
    }

    // An entry as an import of an earlier version made it: no document key.
    static TWpisVAT &EarlierImport(TMiesiacVAT &month, const TCustomFaktura &document)
    {
        document.RebuildPodsumowanie();
        auto entry = std::make_unique<TVATodSprzedazy>();
        entry->FillFromVatRow(document, *static_cast<TPodsumowanieStawek *>(document.Podsumowanie().RawItem(0)));
        return *month.AddEntry(std::move(entry));
    }

    // A VAT invoice of 100,00 whose line an earlier version kept at "marża".
    static TFaktura &MarginLeftOnAPlainInvoice()
    {
        TFaktura &sale = Sale("FV/1", Day(6, 14), "100", "-3");
        sale.SetVatInvoice(true);
        return sale;
    }
    // The document taken off its list ("Usuń"), or moved to the invoice
    // archive as the archive move does (the same document, its key kept).
    static void Delete(TCustomFaktura *d) { (void)d->OwnerList->Remove(d); }
    static void MoveToArchive(TCustomFaktura *d) { InvoiceArchiveList()->Add(d->OwnerList->Remove(d).release()); }
    static void SetNet(TCustomFaktura *d, const char *net) { d->Line(0)->SetPrice(VatZl(net)); }
    static void SetRate(TCustomFaktura *d, int rate) { d->Line(0)->SetVatRate(Money::FromInteger(rate)); }

public:
    static const std::vector<TImportCase> &Cases();
};

constexpr const char *kNone = "S 0/0 Z 0/0 | 20:0 26:0/0 28:0/0 40:0 46:0/0 53:0";
constexpr const char *kSale100 = "S 100/22 Z 0/0 | 20:0 26:0/0 28:100/22 40:100 46:0/0 53:22";
constexpr const char *kPurchase100 = "S 0/0 Z 100/22 | 20:0 26:0/0 28:0/0 40:0 46:100/22 53:0";
constexpr const char *kSaleGone =
    "FV/1, stawka 22%, netto 100,00 zł, VAT 22,00 zł, Odbiorca: zassany dokument usunięto (nie ma go ani na liście "
    "faktur, ani w archiwum)";

const std::vector<TImportCase> &ImportAgain::Cases()
{
    static const std::vector<TImportCase> cases = {
        {"BuyersAddressCorrected",
         [](TCaseDocs &d) { d.A = &Sale("FV/1", Day(6, 14), "100", "22"); },
         [](TCaseDocs &d) { d.A->DaneKontrahenta.Edit().Adres = QStringLiteral("ul. Polna 11"); },
         {kSale100, kSale100},
         {kNone, kNone},
         {{}, {"FV/1, stawka 22%, netto 100,00 zł, VAT 22,00 zł, Odbiorca: dokument zmieniony"}}},
        {"SuppliersNipCorrected",
         [](TCaseDocs &d) { d.A = &Purchase("FZ/1", Day(6, 5), "100", "22", kzNettoVat); },
         [](TCaseDocs &d) { d.A->DaneKontrahenta.Edit().NIP = QStringLiteral("1111111111"); },
         {"S 0/0 Z 100/22 | 20:0 26:0/0 28:0/0 40:0 46:100/22 53:0",
          "S 0/0 Z 100/22 | 20:0 26:0/0 28:0/0 40:0 46:100/22 53:0"},
         {kNone, kNone},
         {{}, {"FZ/1, stawka 22%, netto 100,00 zł, VAT 22,00 zł, Dostawca: dokument zmieniony"}}},
        {"NetChangedAtTheSameRate",
         [](TCaseDocs &d) { d.A = &Sale("FV/1", Day(6, 14), "100", "22"); },
         [](TCaseDocs &d) { SetNet(d.A, "150"); },
         {kSale100, "S 150/33 Z 0/0 | 20:0 26:0/0 28:150/33 40:150 46:0/0 53:33"},
         {kNone, kNone},
         {{}, {"FV/1, stawka 22%, netto 100,00 zł, VAT 22,00 zł, Odbiorca: dokument zmieniony"}}},
        {"DateMovedToTheNextMonth",
         [](TCaseDocs &d) { d.A = &Sale("FV/1", Day(6, 14), "100", "22"); },
         [](TCaseDocs &d) { d.A->SetIssueDate(Day(7, 3)); },
         {kSale100, kNone},
         {kNone, kSale100},
         {{},
          {"FV/1, stawka 22%, netto 100,00 zł, VAT 22,00 zł, Odbiorca: dokument ma teraz datę VAT 3-07-2007: "
           "zassij go w miesiącu lipiec 2007"}}},
        {"DateMovedBackFromTheNextMonth",
         [](TCaseDocs &d) { d.A = &Sale("FV/1", Day(7, 3), "100", "22"); },
         [](TCaseDocs &d) { d.A->SetIssueDate(Day(6, 28)); },
         {kNone, kSale100},
         {kSale100, kNone},
         {{}, {"FV/1, stawka 22%, netto 100,00 zł, VAT 22,00 zł, Odbiorca (lipiec 2007): dokument ma teraz datę VAT "
               "28-06-2007"}}},
        {"TwoPurchasesOfOneSupplierUnderOneNumberAt22And7",
         [](TCaseDocs &d) {
             d.A = &Purchase("1/2007", Day(6, 7), "100", "22", kzNettoVat);
             d.B = &Purchase("1/2007", Day(6, 7), "200", "7", kzNettoVat);
         },
         nullptr,
         {"S 0/0 Z 300/36 | 20:0 26:0/0 28:0/0 40:0 46:300/36 53:0",
          "S 0/0 Z 300/36 | 20:0 26:0/0 28:0/0 40:0 46:300/36 53:0"},
         {kNone, kNone},
         {{}, {}}},
        {"TwoPurchasesOfOneSupplierUnderOneNumberBothAt22",
         [](TCaseDocs &d) {
             d.A = &Purchase("1/2007", Day(6, 7), "100", "22", kzNettoVat);
             d.B = &Purchase("1/2007", Day(6, 7), "200", "22", kzNettoVat);
         },
         [](TCaseDocs &d) { SetNet(d.B, "250"); },
         {"S 0/0 Z 300/66 | 20:0 26:0/0 28:0/0 40:0 46:300/66 53:0",
          "S 0/0 Z 350/77 | 20:0 26:0/0 28:0/0 40:0 46:350/77 53:0"},
         {kNone, kNone},
         {{}, {"1/2007, stawka 22%, netto 200,00 zł, VAT 44,00 zł, Dostawca: dokument zmieniony"}}},
        {"PlainInvoiceAtMarzaNamedByEveryImport",
         [](TCaseDocs &d) { d.A = &MarginLeftOnAPlainInvoice(); },
         nullptr,
         {"S 100/0 Z 0/0 | 20:100 26:0/0 28:0/0 40:100 46:0/0 53:0",
          "S 100/0 Z 0/0 | 20:100 26:0/0 28:0/0 40:100 46:0/0 53:0"},
         {kNone, kNone},
         {{"Faktura VAT FV/1 z dnia 14 czerwca 2007 (Odbiorca): pozycja 1 „Towar”"},
          {"Faktura VAT FV/1 z dnia 14 czerwca 2007 (Odbiorca): pozycja 1 „Towar”"}}},
        {"PlainInvoiceAtMarzaCorrectedTo22",
         [](TCaseDocs &d) { d.A = &MarginLeftOnAPlainInvoice(); },
         [](TCaseDocs &d) { SetRate(d.A, 22); },
         {"S 100/0 Z 0/0 | 20:100 26:0/0 28:0/0 40:100 46:0/0 53:0", kSale100},
         {kNone, kNone},
         {{"Popraw stawkę tych pozycji w edycji dokumentu albo skoryguj sprzedaż fakturą korygującą"},
          {"FV/1, stawka marża, netto 100,00 zł, VAT 0,00 zł, Odbiorca: dokument nie ma już tej stawki"}}},
        {"RateChangedFrom22To7",
         [](TCaseDocs &d) { d.A = &Sale("FV/1", Day(6, 14), "100", "22"); },
         [](TCaseDocs &d) { SetRate(d.A, 7); },
         {kSale100, "S 100/7 Z 0/0 | 20:0 26:100/7 28:0/0 40:100 46:0/0 53:7"},
         {kNone, kNone},
         {{}, {"FV/1, stawka 22%, netto 100,00 zł, VAT 22,00 zł, Odbiorca: dokument nie ma już tej stawki"}}},
        {"TwoBuyersUnderOneNumber",
         [](TCaseDocs &d) {
             d.A = &Sale("FV/1", Day(6, 14), "100", "22", Party("Odbiorca A"));
             d.B = &Sale("FV/1", Day(6, 14), "200", "22", Party("Odbiorca B"));
         },
         [](TCaseDocs &d) { SetNet(d.A, "150"); },
         {"S 300/66 Z 0/0 | 20:0 26:0/0 28:300/66 40:300 46:0/0 53:66",
          "S 350/77 Z 0/0 | 20:0 26:0/0 28:350/77 40:350 46:0/0 53:77"},
         {kNone, kNone},
         {{}, {"FV/1, stawka 22%, netto 100,00 zł, VAT 22,00 zł, Odbiorca A: dokument zmieniony"}}},
        {"ATypedEntryOfTheSameNumber",
         [](TCaseDocs &d) {
             d.A = &Sale("FV/1", Day(6, 14), "100", "22");
             TWpisVAT &typed = EarlierImport(Month(2007, 6), *d.A);
             typed.SetAutomatic(false);
         },
         [](TCaseDocs &d) { SetNet(d.A, "150"); },
         {"S 200/44 Z 0/0 | 20:0 26:0/0 28:200/44 40:200 46:0/0 53:44",
          "S 250/55 Z 0/0 | 20:0 26:0/0 28:250/55 40:250 46:0/0 53:55"},
         {kNone, kNone},
         {{}, {"FV/1, stawka 22%, netto 100,00 zł, VAT 22,00 zł, Odbiorca: dokument zmieniony"}}},
        {"TheSameNumberInAnotherMonth",
         [](TCaseDocs &d) {
             d.A = &Sale("FV/1", Day(6, 14), "100", "22");
             d.B = &Sale("FV/1", Day(7, 1), "50", "22");
         },
         [](TCaseDocs &d) { SetNet(d.B, "60"); },
         {kSale100, kSale100},
         {"S 50/11 Z 0/0 | 20:0 26:0/0 28:50/11 40:50 46:0/0 53:11",
          "S 60/13,2 Z 0/0 | 20:0 26:0/0 28:60/13 40:60 46:0/0 53:13"},
         {{}, {"FV/1, stawka 22%, netto 50,00 zł, VAT 11,00 zł, Odbiorca: dokument zmieniony"}}},
        {"MovedOutOfAClosedMonth",
         [](TCaseDocs &d) { d.A = &Sale("FV/1", Day(6, 14), "100", "22"); },
         [](TCaseDocs &d) {
             RecalcMonth(&Month(2007, 6));
             Month(2007, 6).SetClosed(true);
             d.A->SetIssueDate(Day(7, 3));
         },
         {kSale100, kSale100},
         {kNone, kSale100},
         {{},
          {"Te wpisy zostały w zamkniętych miesiącach",
           }}},
        {"TurnedProForma",
         [](TCaseDocs &d) { d.A = &Sale("FV/1", Day(6, 14), "100", "22"); },
         [](TCaseDocs &d) { d.A->SetProForma(true); },
         {kSale100, kNone},
         {kNone, kNone},
         {{}, {"FV/1, stawka 22%, netto 100,00 zł, VAT 22,00 zł, Odbiorca: dokumentu nie zasysa się już do rejestru "
               "VAT"}}},
        // A deleted document's entries go, in whichever open month they lie;
        // a document made again in its place is another one, entered anew.
        {"SaleDeletedAndMadeAgain",
         [](TCaseDocs &d) { d.A = &Sale("FV/1", Day(6, 14), "100", "22"); },
         [](TCaseDocs &d) {
             Delete(d.A);
             Sale("FV/1", Day(6, 14), "100", "22");
         },
         {kSale100, kSale100},
         {kNone, kNone},
         {{}, {kSaleGone}}},
        {"PurchaseDeletedAndTypedAgain",
         [](TCaseDocs &d) { d.A = &Purchase("FZ/7", Day(6, 5), "100", "22", kzNettoVat); },
         [](TCaseDocs &d) {
             Delete(d.A);
             Purchase("FZ/7", Day(6, 5), "100", "22", kzNettoVat);
         },
         {kPurchase100, kPurchase100},
         {kNone, kNone},
         {{}, {"FZ/7, stawka 22%, netto 100,00 zł, VAT 22,00 zł, Dostawca: zassany dokument usunięto (nie ma go na liście zakupów)"}}},
        {"SaleDeleted",
         [](TCaseDocs &d) { d.A = &Sale("FV/1", Day(6, 14), "100", "22"); },
         [](TCaseDocs &d) { Delete(d.A); },
         {kSale100, kNone},
         {kNone, kNone},
         {{}, {kSaleGone}}},
        {"OneOfTwoSalesUnderOneNumberDeleted",
         [](TCaseDocs &d) {
             d.A = &Sale("FV/1", Day(6, 14), "100", "22");
             d.B = &Sale("FV/1", Day(6, 14), "100", "22");
         },
         [](TCaseDocs &d) { Delete(d.B); },
         {"S 200/44 Z 0/0 | 20:0 26:0/0 28:200/44 40:200 46:0/0 53:44", kSale100},
         {kNone, kNone},
         {{}, {kSaleGone}}},
        {"SaleOfJulyDeletedWhileAPurchaseOfJuneStays",
         [](TCaseDocs &d) {
             d.A = &Sale("FV/1", Day(7, 2), "100", "22");
             d.B = &Purchase("FZ/7", Day(6, 5), "100", "22", kzNettoVat);
         },
         [](TCaseDocs &d) { Delete(d.A); },
         {kPurchase100, kPurchase100},
         // June's input VAT carried over to July.
         {"S 100/22 Z 0/0 | 20:0 26:0/0 28:100/22 40:100 46:0/0 53:0", kNone},
         {{}, {"FV/1, stawka 22%, netto 100,00 zł, VAT 22,00 zł, Odbiorca (lipiec 2007): zassany dokument usunięto"}}},
        {"SaleMovedToTheArchiveStaysAsBooked",
         [](TCaseDocs &d) { d.A = &Sale("FV/1", Day(6, 14), "100", "22"); },
         [](TCaseDocs &d) { MoveToArchive(d.A); },
         {kSale100, kSale100},
         {kNone, kNone},
         {{}, {}}},
        {"SaleOfAClosedMonthDeletedIsNamedAndLeft",
         [](TCaseDocs &d) { d.A = &Sale("FV/1", Day(6, 14), "100", "22"); },
         [](TCaseDocs &d) {
             RecalcMonth(&Month(2007, 6));
             Month(2007, 6).SetClosed(true);
             Delete(d.A);
         },
         {kSale100, kSale100},
         {kNone, kNone},
         {{}, {"Te wpisy zostały w zamkniętych miesiącach, choć ich dokumentów nie ma już ani na liście, ani w "
               "archiwum: otwórz tamten miesiąc i zassij go ponownie, a jeśli jego deklaracja jest już złożona, "
               "skoryguj ją.\r\nFV/1, stawka 22%, netto 100,00 zł, VAT 22,00 zł, Odbiorca (czerwiec 2007)"}}},
        {"EntryOfAnEarlierVersionTakenOverOnceThenFollowed",
         [](TCaseDocs &d) {
             d.A = &Sale("FV/1", Day(6, 14), "100", "22");
             EarlierImport(Month(2007, 6), *d.A);
         },
         [](TCaseDocs &d) { SetNet(d.A, "150"); },
         {kSale100, "S 150/33 Z 0/0 | 20:0 26:0/0 28:150/33 40:150 46:0/0 53:33"},
         {kNone, kNone},
         {{}, {"FV/1, stawka 22%, netto 100,00 zł, VAT 22,00 zł, Odbiorca: dokument zmieniony"}}},
        {"EntryOfAnEarlierVersionAtARateTheDocumentNoLongerHas",
         [](TCaseDocs &d) {
             d.A = &Sale("FV/1", Day(6, 14), "100", "7");
             EarlierImport(Month(2007, 6), *d.A);
             SetRate(d.A, 22);
         },
         nullptr,
         {kSale100, kSale100},
         {kNone, kNone},
         {{"FV/1, stawka 7%, netto 100,00 zł, VAT 7,00 zł, Odbiorca: dokument nie ma już tej stawki"}, {}}},
    };
    return cases;
}

TEST_P(ImportAgain, StatesEachDocumentOnceAsItIsNow)
{
    const TImportCase &c = Cases()[size_t(GetParam())];
    TMiesiacVAT &june = Month(2007, 6);
    TMiesiacVAT &july = Month(2007, 7);
    TCaseDocs docs;
    c.Before(docs);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "the first import" : "the import again");
        if (round == 1 && c.Between)
            c.Between(docs);
        const qsizetype shownBefore = m_ui.Messages().size();
        for (const char *part : c.Told[round])
            m_ui.ExpectMessage(true, QString::fromUtf8(part));
        for (TMiesiacVAT *month : {&june, &july})
            if (!month->Closed()) {
                ImportSalesInvoices(month);
                ImportPurchaseInvoices(month);
            }
        EXPECT_TRUE(m_ui.AllAnswered());
        const QStringList shown = m_ui.Messages();
        EXPECT_EQ(shown.size() - shownBefore, qsizetype(c.Told[round].size())) << "one message each";
        // The import stands whatever the answer: a message that only tells
        // offers no Anuluj.
        for (qsizetype i = shownBefore; i < shown.size(); ++i)
            EXPECT_FALSE(ParseMessageText(shown[i]).ShowCancel) << shown[i].toStdString();
        EXPECT_EQ(Figures(june), c.June[round]) << "June";
        EXPECT_EQ(Figures(july), c.July[round]) << "July";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ImportAgain, ::testing::Range(0, int(ImportAgain::Cases().size())),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(ImportAgain::Cases()[size_t(info.param)].Name);
                         });

// An entry edited by hand keeps its edits while its document stays as it
// was, and is replaced (told) once the document changes; the document's key
// survives its file and is never taken over by a document made from it.
TEST_F(RejestrVatTest, AnEntryEditedByHandIsKeptUntilItsDocumentChanges)
{
    TMiesiacVAT &june = Month(2007, 6);
    TFaktura &sale = Sale("FV/1", EncodeDate(2007, 6, 14), "100", "22");
    ASSERT_EQ(ImportSalesInvoices(&june), 1);
    const qint32 key = sale.RegisterKey();
    EXPECT_NE(key, 0);
    EXPECT_EQ(june.Entry(0)->DocumentKey(), key);
    june.Entry(0)->SetNet(VatZl("99,99"));
    EXPECT_EQ(ImportSalesInvoices(&june), 0);
    EXPECT_EQ(june.Entry(0)->Net(), VatZl("99,99"));

    // A document made from it (the generic copy) is another document, and
    // so is a copy of its stored image, which holds its key: the later one
    // in the list gets a key of its own and its own entry.
    for (const bool image : {false, true}) {
        SCOPED_TRACE(image ? "a copy of the stored image" : "the generic copy");
        auto copy = std::make_unique<TFaktura>();
        copy->CopyDataFrom(&sale);
        EXPECT_EQ(copy->RegisterKey(), 0);
        if (image)
            copy->ExtraInt = key;
        TFaktura &made = *copy;
        InvoicesList()->Add(copy.release());
        EXPECT_EQ(ImportSalesInvoices(&june), 1);
        EXPECT_NE(made.RegisterKey(), 0);
        EXPECT_NE(made.RegisterKey(), key);
        EXPECT_EQ(sale.RegisterKey(), key);
        EXPECT_EQ(ImportSalesInvoices(&june), 0);
    }
    EXPECT_EQ(june.EntryCount(), 3);
    EXPECT_EQ(june.Entry(0)->Net(), VatZl("99,99")) << "the edit kept";

    sale.Line(0)->SetPrice(VatZl("120"));
    m_ui.ExpectMessage(true,
                       QStringLiteral(u"FV/1, stawka 22%, netto 99,99 zł, VAT 22,00 zł, Odbiorca: dokument zmieniony"));
    EXPECT_EQ(ImportSalesInvoices(&june), 1);
    EXPECT_TRUE(m_ui.AllAnswered());
}

} // namespace
