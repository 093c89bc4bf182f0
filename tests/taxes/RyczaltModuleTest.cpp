// The lump-sum module and its entry dialog: an entry typed in the dialog,
// the ZUS contributions paid in the month deducted in it, the PIT
// buttons of December, the closed month's refusals and the payments.
#include "RyczaltTestSupport.h"

#include "core/IniFile.h"
#include "core/TextMarkup.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "taxes/ModulRyczalt.h"
#include "taxes/NowyWpisRyczalt.h"
#include "taxes/SkladkiZUS.h"
#include "ui/ClickableLabel.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/VqxGrid.h"
#include "app/AppServices.h"
#include "payments/PaymentsParts.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <memory>

using LumpSum = TLumpSumMonthAmount;

namespace {

// Replaces the payment windows and the printing with recorders, so a test reads from the lists
// what a command would have opened or printed. Figure and Cell look into the module that Open made
// last.
class RyczaltModule : public RyczaltTest {
protected:
    RyczaltModule()
    {
        PaymentsServices().ShowNewPrzelewPodatkiFor.Register([this](int code, Money amount) {
            TaxPayments << qMakePair(code, amount);
            return true;
        });
        PaymentsServices().ShowNewPrzelewZUSFor.Register([this](TDateTime month, Money a51, Money a52, Money a53) {
            // The month travels as its whole day number inside a Money, so that one list holds all
            // four arguments; an expected value has to be built the same way.
            ZusPayments << QList<Money>{Money::FromInteger(int(month)), a51, a52, a53};
            return true;
        });
        AppServices().PrintGridTable.Register(
            [this](TVqxGrid &, const QString &title, const QString &subtitle, bool landscape, int) {
                Listings << QStringList{title, HtmlToText(subtitle), landscape ? QStringLiteral("poziomo") : QString()};
                return true;
            });
    }
    // The window goes before the recording lists and the base fixture, whatever the order of the
    // members.
    ~RyczaltModule() override { module.reset(); }

    TeModulRyczalt &Open(int year, int month)
    {
        // The new module is built before the old one is destroyed, so two exist for a moment when
        // a test calls Open again. A reference from an earlier call is dead afterwards.
        module = std::make_unique<TeModulRyczalt>();
        module->resize(1200, 700);
        module->show();
        module->SetCurrentDate(EncodeDate(year, month, 10));
        return *module;
    }
    QString Figure(const char *name) const
    {
        return module->findChild<TvqxClickableLabel *>(QString::fromLatin1(name))->Caption();
    }
    // Row 0 holds the titles, so the first entry is row 1 and, with a single entry, the footer is
    // row 2. Markup is removed and runs of spaces are collapsed before the comparison.
    QString Cell(int row, int column) const { return HtmlToText(module->sg->Cell(row, column)).simplified(); }
    QList<QPair<int, Money>> TaxPayments;
    QList<QList<Money>> ZusPayments;
    QList<QStringList> Listings;
    std::unique_ptr<TeModulRyczalt> module;
};

TEST_F(RyczaltModule, AnEntryOfTheTenPercentCategoryStandsApartFromColumnNine)
{
    TeModulRyczalt &m = Open(2007, 6);
    // The answer has to be waiting before the command runs: the dialog opens inside
    // bNowyWpisClick, and this function then plays the user.
    m_seam.ExpectForm(QStringLiteral("TeNowyWpisRyczalt"), [](TVqxForm &form) {
        auto &f = static_cast<TeNowyWpisRyczalt &>(form);
        // The dialog offers 2 July although the module stands at June; the entry still lands in
        // June, as the count below shows.
        EXPECT_EQ(f.eDataWpisu->Date(), EncodeDate(2007, 7, 2));
        f.eNumerDokumentu->setText(QStringLiteral("R/7"));
        f.mTresc->setPlainText(QStringLiteral("Najem lokalu"));
        f.cbRyczalt10->setChecked(true);
        f.eRyczalt10->setText(QStringLiteral("1000"));
        // An amount without its box ticked is not stored.
        f.eSprzedaz30->setText(QStringLiteral("500"));
        PressButton(form, QStringLiteral("bZapisz"));
    });
    m.bNowyWpisClick();
    ASSERT_TRUE(m_seam.AllAnswered());
    TMiesiacRyczalt &june = m.MiesiacRyczalt();
    ASSERT_EQ(june.Wpisy->Count(), 1);
    auto *entry = dynamic_cast<TWpisRyczalt *>(june.Wpisy->GetItem(0));
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->Automatic()) << "hand-made";
    // Amount 6 is fed by eRyczalt10 and amount 1 by eSprzedaz30. The 500 typed there is dropped
    // because cbSprzedaz3 was left unticked.
    EXPECT_EQ(entry->Revenue(6), Zl("1000"));
    EXPECT_EQ(entry->Revenue(1), Money());
    EXPECT_EQ(Cell(1, 3), QStringLiteral("R/7"));
    EXPECT_EQ(Cell(1, 10), QStringLiteral(u"1.000,00 zł"));
    EXPECT_EQ(Cell(1, 9), QString()) << "nothing in the five columns";
    EXPECT_EQ(HtmlToText(m.sg->Cell(2, 10)).simplified(), QStringLiteral(u"1.000,00 zł")) << "footer";
    EXPECT_EQ(HtmlToText(m.sg->Cell(2, 9)).simplified(), QString()) << "footer";
    EXPECT_EQ(Cell(1, 13), QStringLiteral("Najem lokalu"));
    EXPECT_EQ(Figure("lbObrot10"), QStringLiteral(u"1.000,00 zł"));
    EXPECT_EQ(Figure("lbPodatek10"), QStringLiteral(u"100,00 zł"));
    EXPECT_EQ(Figure("lbPodatekDoZaplaty"), QStringLiteral(u"100,00 zł"));
    // The new entry's dialog kept its place.
    EXPECT_GT(ReadExeIniInt(QStringLiteral("TeNowyWpisRyczalt"), QStringLiteral("Width"), 0), 0);

    // Editing writes into the entry and makes no second one.
    m_seam.ExpectForm(QStringLiteral("TeNowyWpisRyczalt"), [](TVqxForm &form) {
        auto &f = static_cast<TeNowyWpisRyczalt &>(form);
        EXPECT_TRUE(f.cbRyczalt10->isChecked());
        EXPECT_FALSE(f.cbSprzedaz3->isChecked());
        EXPECT_EQ(f.mTresc->toPlainText(), QStringLiteral("Najem lokalu"));
        f.cbSprzedaz3->setChecked(true);
        f.eSprzedaz30->setText(QStringLiteral("200"));
        PressButton(form, QStringLiteral("bZapisz"));
    });
    m.sg->SetCurrentCell(1, 3);
    m.bEdycjaClick();
    ASSERT_TRUE(m_seam.AllAnswered());
    ASSERT_EQ(june.Wpisy->Count(), 1);
    // Read through the pointer taken before the edit: the same object has changed, it was not
    // replaced.
    EXPECT_EQ(entry->Revenue(1), Zl("200"));
    // Column 8 shows amount 1 and column 9 the sum of its group, so it reads 200 and not 1.200:
    // the 1.000 of column 10 stays out.
    EXPECT_EQ(Cell(1, 9), QStringLiteral("200,00 zł"));
    EXPECT_EQ(Cell(1, 8), QStringLiteral("200,00 zł"));

    // Struck out: kept, drawn struck through, out of the sums and the tax.
    m_seam.ExpectMessage(true, QStringLiteral(u"Czy na pewno anulować zaznaczone wpisy?\r\nNajem lokalu"));
    // The question is answered yes. Striking out leaves the entry in the list, which is why the
    // count below stays 1 while the footer empties and the tax falls to 0.
    m.bWykreslClick();
    ASSERT_TRUE(m_seam.AllAnswered());
    ASSERT_EQ(june.Wpisy->Count(), 1);
    EXPECT_TRUE(m.sg->Cell(1, 10).contains(QStringLiteral("<s>")));
    EXPECT_EQ(HtmlToText(m.sg->Cell(2, 10)).simplified(), QString());
    EXPECT_EQ(Figure("lbObrot10"), QStringLiteral("0,00 zł"));
    EXPECT_EQ(Figure("lbPodatekDoZaplaty"), QStringLiteral("0,00 zł"));
}

// The command offers April's record, usually paid in May, and deducts what
// was paid in May: April's record paid then, and nothing when it was paid
// later or not at all.
TEST_F(RyczaltModule, TheZusCommandDeductsTheContributionsPaidInTheMonth)
{
    struct TCase {
        TDateTime Paid; // 0: not paid
        const char16_t *Error, *Message;
        const char *Deduction; // mc[41]
    };
    // Three outcomes: an unpaid record ends in an error, one paid in May is deducted, and one paid
    // on 5 June is only reported, with the month it belongs to.
    const TCase cases[] = {
        {0, u"Nie można odliczyć nie zapłaconych składek ZUS", nullptr, "0"},
        {EncodeDate(2007, 5, 10), u"",
         u"Odliczyłem składki ZUS zapłacone w miesiącu maj 2007:\r\n- za kwiecień 2007, zapłacone 10-05-2007: "
         u"społeczne 600,00 zł, zdrowotna do odliczenia 170,00 zł, FP 20,00 zł",
         "600"},
        {EncodeDate(2007, 6, 5), u"",
         u"W miesiącu maj 2007 nie zapłacono żadnych składek ZUS, więc nie ma czego odliczyć. Składki za kwiecień "
         u"2007 zapłacono 5-06-2007: odlicza się je w miesiącu czerwiec 2007.",
         "0"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Paid);
        // April's record, paid or not.
        auto record = std::make_unique<TSkladkiZUS>();
        record->SetMonthStart(EncodeDate(2007, 4, 1));
        // The four social amounts, 300 + 150 + 50 + 100, make the 600 to be deducted from revenue.
        record->SetAmount(szEmerytalna, Zl("300"));
        record->SetAmount(szRentowa, Zl("150"));
        record->SetAmount(szChorobowa, Zl("50"));
        record->SetAmount(szWypadkowa, Zl("100"));
        record->SetAmount(szFunduszPracy, Zl("20"));
        record->SetAmount(szZdrowotna, Zl("200"));
        // Of the 200 of health only this 170 is set against the tax; the payment further down
        // still carries the full 200.
        record->SetAmount(szZdrowotnaOdl, Zl("170"));
        record->SetPaymentDue(EncodeDate(2007, 5, 15));
        record->SetPaid(c.Paid != 0);
        record->SetPaymentDate(c.Paid);
        SkladkiZUSList().Clear();
        // release() gives the record up to the list, so the local pointer is empty from here on.
        SkladkiZUSList().Add(record.release());

        TeModulRyczalt &m = Open(2007, 5);
        // With the contributions deducted, 10.000 less 600 is 9.400; 3 % of that is 282, and less
        // 170 of health 112 remains. The other two cases deduct nothing.
        Entry(m.MiesiacRyczalt(), 1, "10000");
        m.RefreshList();
        m_seam.ExpectForm(QStringLiteral("TeNoweSkladkiZUS"),
                          [](TVqxForm &form) { PressButton(form, QStringLiteral("bOK")); });
        if (c.Message)
            m_seam.ExpectMessage(true, QString::fromUtf16(c.Message));
        EXPECT_EQ(ErrorTextOf([&] { m.bZassijZUSClick(); }), QString::fromUtf16(c.Error));
        EXPECT_TRUE(m_seam.AllAnswered());
        const TMiesiacRyczalt &may = m.MiesiacRyczalt();
        EXPECT_EQ(may.Mc(LumpSum::ZusDeduction), Zl(c.Deduction));
        EXPECT_EQ(Figure("lbDochodZUSOdlMc"), MoneyToText(Zl(c.Deduction)));
        // The string_view makes this a comparison of characters; two plain const char pointers
        // would be compared by address.
        if (c.Deduction != std::string_view("0")) {
            EXPECT_EQ(may.Mc(TZusMonthField::zmZdrowotnaOdl), Zl("170"));
            EXPECT_EQ(Figure("lbZUS51"), QStringLiteral(u"600,00 zł"));
            EXPECT_EQ(Figure("lbZUS52"), QStringLiteral(u"200,00 zł"));
            EXPECT_EQ(Figure("lbZUS53"), QStringLiteral(u"20,00 zł"));
            // 3 % of 9.400 less 170 of health.
            EXPECT_EQ(Figure("lbPodatekDoZaplaty"), QStringLiteral(u"112,00 zł"));
            m_seam.ExpectMessage(true, QStringLiteral(u"Czy na pewno? ZUS powinien być odliczony"));
            m.bPrzelewZUSClick();
            // Just one of the cases pays, so a size of 1 holds although the list is not emptied
            // between them. The payment is for April, the month of the record, though May is
            // shown.
            ASSERT_EQ(ZusPayments.size(), 1);
            EXPECT_EQ(ZusPayments.front(), (QList<Money>{Money::FromInteger(int(EncodeDate(2007, 4, 1))), Zl("600"),
                                                        Zl("200"), Zl("20")}));
        }
        // The module goes before the months it shows. Without the clearing, the next case would
        // find this May again, with its entry and its deduction.
        module.reset();
        GetRyczalt().Miesiace->Clear();
    }
}

TEST_F(RyczaltModule, ThePitButtonsShowOnlyInDecember)
{
    for (const auto &[month, shown] : {std::pair{11, false}, {12, true}, {1, false}}) {
        TeModulRyczalt &m = Open(2007, month);
        // isVisibleTo asks for the button's state relative to the module, whether or not the
        // window is really on screen.
        EXPECT_EQ(m.bDrukujPIT28->isVisibleTo(&m), shown) << month;
        EXPECT_EQ(m.bDrukujPIT28A->isVisibleTo(&m), shown) << month;
    }
}

TEST_F(RyczaltModule, AClosedMonthRefusesChangesAndAnOpenOneItsTaxPayment)
{
    TeModulRyczalt &m = Open(2007, 6);
    // Category 5 is taxed at 20 %: 1.000 gives the 200 expected here and in the payment at the
    // end.
    Entry(m.MiesiacRyczalt(), 5, "1000");
    m.RefreshList();
    EXPECT_EQ(Figure("lbPodatekDoZaplaty"), QStringLiteral(u"200,00 zł"));
    EXPECT_EQ(ErrorTextOf([&] { m.vqxClickableLabel1Click(); }),
              QStringLiteral(u"Miesiąc nie jest jeszcze zamknięty!"));
    // Both questions are answered yes in this order: closing first, then printing, which ends in
    // Listings.
    m_seam.ExpectMessage(true, QStringLiteral(u"Czy zamknąć ten miesiąc?"))
        .ExpectMessage(true, QStringLiteral(u"Czy wydrukować rejestr?"));
    m.bZamknijMiesiacClick();
    ASSERT_TRUE(m_seam.AllAnswered());
    ASSERT_TRUE(m.MonthClosed());
    ASSERT_EQ(Listings.size(), 1);
    EXPECT_EQ(Listings.front().at(0), QStringLiteral(u"Ryczałt czerwiec 2007"));
    EXPECT_TRUE(Listings.front().at(1).contains(QStringLiteral("Jan Kowalski")));
    EXPECT_EQ(Listings.front().at(2), QStringLiteral("poziomo"));
    // The commands are called through member pointers. No form is announced for them, as each has
    // to refuse before it opens anything; bNowyWpisClick words its refusal differently.
    for (const auto &[what, command, message] :
         {std::tuple{"import", &TeModulRyczalt::bZassijClick, u"Miesiąc jest już zamknięty!"},
          {"ZUS", &TeModulRyczalt::bZassijZUSClick, u"Miesiąc jest już zamknięty!"},
          {"new entry", &TeModulRyczalt::bNowyWpisClick, u"Ten miesiąc jest już zamknięty!"},
          {"recompute", &TeModulRyczalt::Przeliczmiesic1Click, u"Miesiąc jest już zamknięty!"}})
        EXPECT_EQ(ErrorTextOf([&] { (m.*command)(); }), QString::fromUtf16(message)) << what;
    m.vqxClickableLabel1Click();
    ASSERT_EQ(TaxPayments.size(), 1);
    EXPECT_EQ(TaxPayments.front(), qMakePair(180, Zl("200")));
}

TEST_F(RyczaltModule, WhileShownTheModuleHoldsItsOwnFileAndNotTheInvoices)
{
    QWidget host;
    host.resize(1000, 700);
    host.show();
    ModuleHostWindow().HostPanel = &host;
    OpenModule(231);
    EXPECT_NE(qobject_cast<TeModulRyczalt *>(EmbeddedForm()), nullptr);
    EXPECT_TRUE(RyczaltList()->Locked);
    EXPECT_FALSE(InvoicesList()->Locked);
    // The lock is looked at only after both calls, so the test fixes the state at the end and not
    // which of the two releases the list.
    ResetModuleHost();
    FreeModuleRegistry();
    EXPECT_FALSE(RyczaltList()->Locked);
}

} // namespace
