// A currency document without a rate is never taken as złoty: the document
// lists name its amounts in its currency and leave them out of their złoty
// footers, and the commands that would make złoty of it (a cash receipt, a
// transfer, a reminder, a printout) refuse it naming it. The roads that make a
// document of another ask for a missing rate.
#include "documents/ListModuleTestSupport.h"
#include "support/SellerData.h"
#include "support/ErrorText.h"

#include "core/ExchangeRates.h"
#include "documents/DocumentLists.h"
#include "documents/FakturaPrintout.h"
#include "documents/ModulArchiwumFaktur.h"
#include "documents/ModulFaktury.h"
#include "documents/ModulRozliczenia.h"
#include "documents/ModulUE.h"
#include "documents/ModulZaliczki.h"
#include "documents/RejestrMarzy.h"
#include "documents/RejestrSprzedazy.h"
#include "documents/RejestrZakupow.h"
#include "documents/TowaryItem.h"
#include "documents/Zamowienia.h"

#include <QAction>
#include <functional>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace CurrencyWithoutRateTestFile {

namespace {

constexpr int kHuf = 19; // quoted per 100 HUF

class CurrencyWithoutRate : public ListModuleTest {
protected:
    CurrencyWithoutRate() { host->resize(1400, 700); }
    ~CurrencyWithoutRate() override { FinishExchangeRates(); }

    // A document of the class in the list: one line of the price at 22 %,
    // in forints without a rate when forints, else in złoty.
    template <class T = TFaktura>
    static T *Document(tVqxList *list, const char *number, const char *price, bool forints)
    {
        auto *d = new T;
        d->SetVatInvoice(true);
        d->SetNumber(QString::fromLatin1(number));
        d->SetIssueDate(Today());
        d->SetSaleDate(Today());
        d->SetPaymentForm(QStringLiteral("przelew"));
        d->DaneKontrahenta.Edit().Firma = d->DaneKontrahenta.Edit().Nazwa = QStringLiteral("Kontrahent");
        d->DaneFirmy.Edit().Firma = QStringLiteral("Moja Firma");
        CompleteSellerData(d->DaneFirmy.Edit());
        if (forints)
            d->SetCurrencyIndex(kHuf);
        AddLine(*d, "1", price, 22, QStringLiteral("Usługa"));
        list->Add(d);
        return d;
    }
    static QString FooterOf(const TVqxGrid &sg, int col) { return Plain(sg.Cell(sg.RowCount() - 1, col)); }
    // The module closed, the host kept for the next one.
    void CloseModule()
    {
        ResetModuleHost();
        ModuleHostWindow().HostPanel = host.get();
    }
};

// Each list module, the columns its footer sums, and how a document gets into
// it. The footer with the forint document added equals the footer without it;
// the forint document's amounts are named in forints, none in złoty.
TEST_F(CurrencyWithoutRate, ListsNameItsAmountsInItsCurrencyAndLeaveThemOutOfTheirZlotyFooters)
{
    using TMake = std::function<TCustomFaktura *(const char *number, const char *price, bool forints)>;
    const TMake invoice = [](const char *n, const char *p, bool f) { return Document(InvoicesList(), n, p, f); };
    const struct {
        const char *module;
        int id;
        std::initializer_list<int> columns; // the amount columns, summed in the footer
        TMake make;
    } cases[] = {
        {"invoices", 212, {6, 8}, invoice},
        {"sales register", 233, {5, 7, 8}, invoice},
        {"settlements", 229, {5}, invoice},
        {"advance invoices", 247, {5},
         [](const char *n, const char *p, bool f) {
             TCustomFaktura *d = Document(InvoicesList(), n, p, f);
             d->SetAdvanceInvoice(true);
             return d;
         }},
        {"intra-EU invoices", 237, {8},
         [](const char *n, const char *p, bool f) {
             TCustomFaktura *d = Document(InvoicesList(), n, p, f);
             d->SetEuDocument(true);
             return d;
         }},
        {"margin register", 221, {4, 5, 6, 8, 9, 10},
         [](const char *n, const char *p, bool f) {
             auto *d = Document<TFaVATmarza>(InvoicesList(), n, p, f);
             d->SetGrossPrices(true);
             d->Line(0)->SetPurchasePrice(Zl(f ? "600000" : "6"));
             return d;
         }},
        {"purchase register", 243, {4, 5},
         [](const char *n, const char *p, bool f) { return Document<TFakturaZakupowa>(PurchasesList(), n, p, f); }},
        {"invoice archive", 202, {4},
         [](const char *n, const char *p, bool f) { return Document(InvoiceArchiveList(), n, p, f); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.module);
        c.make("Z/1", "10", false);
        auto *m = Open<TeModulListy>(c.id);
        ASSERT_NE(m, nullptr);
        TVqxGrid &sg = *m->sg;
        QStringList zloty;
        for (int col : c.columns) {
            zloty << FooterOf(sg, col);
            EXPECT_TRUE(zloty.back().contains(QStringLiteral(u"zł"))) << col << ": " << zloty.back().toStdString();
        }

        const TCustomFaktura *forints = c.make("H/1", "1000000", true);
        ASSERT_TRUE(forints->LacksExchangeRate());
        m->RefreshList();
        int i = 0;
        for (int col : c.columns)
            EXPECT_EQ(FooterOf(sg, col), zloty.at(i++)) << "column " << col;
        const int row = RowOf(sg, forints);
        ASSERT_GT(row, 0);
        for (int col : c.columns)
            EXPECT_TRUE(Plain(sg.Cell(row, col)).contains(QStringLiteral("HUF"))) << col << ": "
                                                                                  << sg.Cell(row, col).toStdString();
        for (int col = 0; col < sg.ColCount(); ++col)
            EXPECT_FALSE(Plain(sg.Cell(row, col)).contains(QStringLiteral(u"zł"))) << col << ": "
                                                                                   << sg.Cell(row, col).toStdString();
        CloseModule();
        for (tVqxList *list : {InvoicesList(), PurchasesList(), InvoiceArchiveList()})
            list->Clear();
    }
}

// The commands of the modules that make złoty of the selected document refuse
// a forint one without a rate, naming it; nothing is handed on (a printout
// begun would ask the scripted seam for a printer, which fails the test).
TEST_F(CurrencyWithoutRate, ModuleCommandsRefuseItNamingIt)
{
    RegisterFakturaPrint(); // the real printout, which refuses before any sheet
    int handedOn = 0;
    DocumentsServices().ShowNewKPFor.Register([&](const TDane &, const QString &, Money) { return ++handedOn, false; });
    DocumentsServices().ShowNewPrzelewFor.Register(
        [&](const TDane &, const QString &, Money, TDateTime) { return ++handedOn, false; });
    DocumentsServices().NewPrzelew.Register([&](auto &&...) -> tVqxObject * { return ++handedOn, nullptr; });
    const struct {
        int module;
        const char *action;
    } cases[] = {
        {229, "bDrukujKPdoFaktury"},        // settlements: KP do faktury
        {229, "Przelewdofaktury1"},         // settlements: Przelew do faktury
        {212, "bDrukujKPdoFaktury"},        // invoices: the same receipt
        {212, "Drukujsamoryginafaktury1"},  // invoices: Drukuj sam oryginał faktury
        {247, "Drukujsamoryginafaktury1"},  // advance invoices
        {221, "Drukujsamoryginafaktury1"},  // margin register
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        TCustomFaktura *d = c.module == 221 ? Document<TFaVATmarza>(InvoicesList(), "H/1", "1000000", true)
                                            : Document(InvoicesList(), "H/1", "1000000", true);
        d->SetAdvanceInvoice(c.module == 247);
        auto *m = Open<TeModulListy>(c.module);
        ASSERT_NE(m, nullptr);
        m->sg->SelectRow(RowOf(*m->sg, d));
        auto *action = m->findChild<QAction *>(QString::fromLatin1(c.action));
        ASSERT_NE(action, nullptr);
        seam.ExpectMessage(true, QStringLiteral(u"Dokument ") + d->GetKrotkaNazwa() +
                                     QStringLiteral(u" jest w walucie HUF bez kursu, więc jego kwot nie da się "
                                                    u"przeliczyć na złote.\r\nPodaj kurs w edycji dokumentu"));
        action->trigger();
        EXPECT_TRUE(seam.AllAnswered());
        EXPECT_EQ(handedOn, 0);
        CloseModule();
        InvoicesList()->Clear();
    }
}

// A road that makes a document of another asks for the rate the other lacks,
// as the new-document dialogs do: the table's rate proposed, four decimals
// kept, the table named only for its own rate; 0 is refused, Cancel stops.
TEST_F(CurrencyWithoutRate, AnOrderFulfilledByAnInvoiceAsksForTheMissingRate)
{
    CurrentRates.SetRate(kHuf, Zl("1,2"));
    CurrentRatesTableName = QStringLiteral("240/A/NBP/2007");
    const struct {
        const char *typed; // nullptr: Cancel
        const char *rate;  // the invoice's; nullptr: no invoice made
        const char16_t *table;
        const char16_t *error;
    } cases[] = {
        {"1,1836", "1,1836", u"", nullptr},
        {"1,2", "1,2", u"240/A/NBP/2007", nullptr},
        {"0", nullptr, nullptr, u"Podaj kurs waluty HUF (ile złotych za 100 HUF)"},
        {nullptr, nullptr, nullptr, u""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "Cancel");
        TFaktura *order = Document(CustomerOrdersList(), "Z/1", "1000000", true);
        order->SetOrderConfirmed(true);
        seam.ExpectForm(QStringLiteral("TeRealizacjaZamowienia"), [&](TVqxForm &form) {
            seam.ExpectInputBox(
                [&](const TInputBoxRequest &request, TInputBoxResult &answer) {
                    EXPECT_EQ(Money::FromUnits(request.Amount[0]), Zl("1,2")) << "the table's rate proposed";
                    EXPECT_TRUE(request.AmountCaption[0].contains(QStringLiteral(u"ile złotych za 100 HUF")));
                    answer.OK = c.typed != nullptr;
                    if (c.typed)
                        answer.Amount[0] = Zl(c.typed).Units();
                },
                QStringLiteral("Kurs waluty HUF"));
            const QString error = ErrorTextOf([&] { static_cast<TeRealizacjaZamowienia &>(form).bWystawFaktureClick(); });
            if (c.error) {
                EXPECT_TRUE(error.startsWith(QString::fromUtf16(c.error))) << error.toStdString();
                PressButton(form, QStringLiteral("bAnuluj"));
            } else
                EXPECT_EQ(error, QString());
        });
        RealizujZamowienie(order);
        EXPECT_TRUE(seam.AllAnswered());
        if (!c.rate) {
            EXPECT_EQ(InvoicesList()->Count(), 0) << "no invoice without a rate";
            EXPECT_TRUE(order->OrderConfirmed()) << "the order still pending";
            EXPECT_TRUE(order->LacksExchangeRate());
        } else {
            EXPECT_EQ(order->ExchangeRate(), Zl(c.rate)) << "the order fulfilled at the rate given";
            ASSERT_EQ(InvoicesList()->Count(), 1);
            auto *made = dynamic_cast<TCustomFaktura *>(InvoicesList()->GetItem(0));
            EXPECT_EQ(made->CurrencyIndex(), kHuf);
            EXPECT_EQ(made->ExchangeRate(), Zl(c.rate));
            EXPECT_EQ(made->RateTable(), QString::fromUtf16(c.table));
        }
        InvoicesList()->Clear();
        CustomerOrdersList()->Clear();
    }
}

} // namespace

} // namespace CurrencyWithoutRateTestFile
