// The real-rate calculator: the schedules of its three kinds, the merge, the
// cost, the real annual rate (the halving search against the walk), page 1's
// edits, and the form's outputs (mail).
#include "core/DateTimeFormat.h"
#include "core/Options.h"
#include "data/Services.h"
#include "modules/KalkulatorStopyRzeczywistej.h"
#include "app/CommandRegistry.h"
#include "app/NewDocRegistry.h"
#include "ScriptedDialogSeam.h"
#include "support/ErrorText.h"
#include "support/TypedNumbers.h"
#include "support/FixedClock.h"
#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"
#include "ui/ClickableLabel.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/EditGrid.h"
#include "ui/FlatTabSet.h"
#include "ui/WizardButton.h"

#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace RealRateTestFile {

namespace {

// Takes amounts as a user types them, with a decimal comma, so "400,01" is exact and no
// floating-point value is involved.
Money Zl(const char *text) { return StrToMoney(QString::fromUtf8(text)); }

// The loan is granted on 15 January 2007 unless a test sets another date afterwards. Only the
// inputs are filled in; ComputePage1 or ComputePage2 must be called before a schedule is read.
TStopaRzeczywista Loan(const char *amount, const char *rate, const char *commission, int n, TDateTime first,
                       TRodzajRat kind = rrStale, const char *fees = "0")
{
    TStopaRzeczywista k;
    k.Kwota = Zl(amount);
    k.Procent = Zl(rate);
    k.ProwizjaProc = Zl(commission);
    k.Oplata = Zl(fees);
    k.IloscRat = n;
    k.DataUdzielenia = EncodeDate(2007, 1, 15);
    k.PierwszaSplata = first;
    k.Rodzaj = kind;
    return k;
}

QString RateText(const TStopaRzeczywista &k)
{
    // The rate is a fraction, so its units are multiplied by 100 to give percent: 0,1714 becomes
    // 17,14 %. When there is no rate the result is the message the form shows.
    const std::optional<Money> rate = k.RealRate();
    return rate ? PercentPlainText(Money::FromUnits(rate->Units() * 100)) : NoRealRateMessage;
}

// The folder and the clock are members, so they are in place before the constructor's body resets
// the options. Their state is therefore the same for each test, whatever ran before.
class RealRateTest : public ::testing::Test {
protected:
    RealRateTest() : m_clock(2007, 1, 15, 9, 0, 0) { ResetOpcjeToDefaults(); }
    ~RealRateTest() override { ResetServices(); }
    TTempProgramFolder m_home;
    ScopedFixedClock m_clock;
};

} // namespace

TEST_F(RealRateTest, EqualInstalmentsGiveTheCostAndTheRealRate)
{
    // Twelve instalments of about 888,49 repay 10 661,85, so the interest is 661,85. The 2 %
    // commission adds 200, giving 861,85, or 8,62 % of the loan. The second row has no commission,
    // and its rate falls to 12,74 %.
    struct TCase {
        const char *Commission;
        const char *Cost;
        const char *CostPercent;
        const char *Rate;
    } cases[] = {{"2", "861,85 zł", "8,62 %", "17,14 %"}, {"0", "661,85 zł", "6,62 %", "12,74 %"}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Commission);
        TStopaRzeczywista k = Loan("10000", "12", c.Commission, 12, EncodeDate(2007, 2, 15));
        EXPECT_EQ(TStopaRzeczywista::OkresText(k.IloscRat), QStringLiteral("1 rok "));
        k.ComputePage2();
        ASSERT_EQ(k.Harmonogram.size(), 12u);
        EXPECT_EQ(MoneyToText(k.TotalCost()), QString::fromUtf8(c.Cost));
        EXPECT_EQ(PercentPlainText(k.CostPercent()), QString::fromUtf8(c.CostPercent));
        EXPECT_EQ(RateText(k), QString::fromUtf8(c.Rate));
    }
}

TEST_F(RealRateTest, ReadOutsAndTermWords)
{
    TStopaRzeczywista k = Loan("10000", "12", "2", 12, EncodeDate(2007, 2, 15));
    // Monthly compounding: 1,01 to the power of 12 is 1,1268, hence 12,68 % a year from a nominal
    // 12 %.
    EXPECT_EQ(k.ProcEfektywnyText(), QStringLiteral("efektywne: 12,68%"));
    EXPECT_EQ(k.MonthlyRateText(), QStringLiteral(u"miesięczne 1,00%"));
    EXPECT_EQ(MoneyToText(k.CommissionAmount()), QStringLiteral(u"200,00 zł"));
    EXPECT_EQ(TStopaRzeczywista::OkresText(18), QStringLiteral(u"1 rok 6 miesięcy"));
    // With no months left over the text still ends in a space, which the comparison expects.
    EXPECT_EQ(TStopaRzeczywista::OkresText(24), QStringLiteral("2 lata "));
}

TEST_F(RealRateTest, EveryKindKeepsEveryRowWhenTheFirstRepaymentIsLate)
{
    // The first repayment falls two months after granting, not one. A schedule may hold rows that
    // carry interest alone, so the rows with principal are counted instead of the size of the
    // schedule.
    for (TRodzajRat kind : {rrStale, rrMalejace, rrNiezalezne}) {
        SCOPED_TRACE(int(kind));
        TStopaRzeczywista k = Loan("10000", "12", "2", 12, EncodeDate(2007, 3, 15), kind);
        k.ComputePage2();
        Money principal;
        int withPrincipal = 0;
        for (const TRataStopy &r : k.Harmonogram) {
            principal += r.Kapital;
            // The comparison gives 0 or 1, so the sum is the number of rows that repay principal.
            withPrincipal += r.Kapital != Money();
        }
        EXPECT_EQ(withPrincipal, 12);
        EXPECT_EQ(MoneyToText(principal), QStringLiteral(u"10.000,00 zł"));
        EXPECT_EQ(k.Harmonogram.back().Data, EncodeDate(2008, 2, 15) + (kind == rrNiezalezne ? 0 : 0));
    }
}

TEST_F(RealRateTest, DecreasingInterestCountsTheDaysOfEachPeriodInItsYear)
{
    // 2008 has 366 days; the first period 15-01 … 15-02-2008 is 31 days of 12 000,00.
    TStopaRzeczywista k = Loan("12000", "10", "0", 12, EncodeDate(2008, 2, 15), rrMalejace);
    // Overrides the date set by Loan, so that the whole first period lies in the leap year.
    k.DataUdzielenia = EncodeDate(2008, 1, 15);
    k.ComputePage2();
    ASSERT_EQ(k.Harmonogram.size(), 12u);
    EXPECT_EQ(k.Harmonogram[0].Kapital, Zl("1000"));
    // 12 000 × 0,10 × 31 / 366 is about 101,64.
    EXPECT_EQ(k.Harmonogram[0].Odsetki, Money::FromValue(12000.0L * 0.10L * 31 / 366));
    // The first part of 1000 has been repaid, so interest runs on 11 000. From 15 February to 15
    // March 2008 there are 29 days, which gives about 87,16.
    EXPECT_EQ(k.Harmonogram[1].Odsetki, Money::FromValue(11000.0L * 0.10L * 29 / 366));
}

TEST_F(RealRateTest, IndependentInstalmentsChargeNoInterestAfterFullRepayment)
{
    TStopaRzeczywista k = Loan("3000", "12", "0", 3, EncodeDate(2007, 2, 15), rrNiezalezne);
    // Page 1 must be computed first: it makes the rows that SetKapitalAmount changes. ComputePage2
    // then has to keep the typed amounts and not divide the loan anew.
    k.ComputePage1();
    ASSERT_EQ(k.Kapital.size(), 3u);
    // Everything repaid with the first two instalments: the third repays 0.
    EXPECT_TRUE(k.SetKapitalAmount(0, Zl("2000")));
    // The last row takes what the others leave: 3000 - 2000 - 1000 = 0.
    EXPECT_EQ(k.Kapital[2].Kapital, Money());
    k.ComputePage2();
    Money interest;
    // (93 000 + 28 000) × 0,12 / 365 is about 39,78. Interest charged after the second repayment
    // would raise the sum.
    for (const TRataStopy &r : k.Harmonogram)
        interest += r.Odsetki;
    // 15-01 … 14-02: 31 days of 3000, then 28 days of 1000, then nothing.
    EXPECT_EQ(interest, Money::FromValue((3000.0L * 31 + 1000.0L * 28) * 0.12L / 365));
    // A second visit starts from page 1's schedule again, not the merged rows.
    const auto first = k.Harmonogram;
    // Computing twice more shows that repeated visits add up nothing: number of rows, dates,
    // principal and interest all stay the same.
    for (int visit = 0; visit < 2; ++visit) {
        k.ComputePage2();
        ASSERT_EQ(k.Harmonogram.size(), first.size());
        for (size_t i = 0; i < first.size(); ++i) {
            EXPECT_EQ(k.Harmonogram[i].Data, first[i].Data);
            EXPECT_EQ(k.Harmonogram[i].Kapital, first[i].Kapital);
            EXPECT_EQ(k.Harmonogram[i].Odsetki, first[i].Odsetki);
        }
    }
}

TEST_F(RealRateTest, IndependentEditsAboveTheAmountAreRefused)
{
    TStopaRzeczywista k = Loan("1000", "12", "0", 3, EncodeDate(2007, 2, 15), rrNiezalezne);
    k.ComputePage1();
    EXPECT_TRUE(k.SetKapitalAmount(0, Zl("600")));
    // After an edit only the last row is worked out again, from the amount less the other rows;
    // the second one keeps its share.
    EXPECT_EQ(k.Kapital[2].Kapital, Zl("1000") - Zl("600") - k.Kapital[1].Kapital);
    const auto before = k.Kapital;
    // 600 + 400,01 is 1000,01, one grosz above the loan, so the edit is refused.
    EXPECT_FALSE(k.SetKapitalAmount(1, Zl("400,01")));
    EXPECT_FALSE(k.SetKapitalAmount(2, Zl("1"))); // the last row is not typed
    EXPECT_FALSE(k.SetKapitalAmount(1, Zl("-1")));
    EXPECT_FALSE(k.SetKapitalDate(1, EncodeDate(2007, 1, 15))); // not after granting
    // A refused edit must leave the rows untouched, including the last one, which an accepted edit
    // would have recalculated.
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(k.Kapital[i].Kapital, before[i].Kapital);
}

TEST_F(RealRateTest, FiveHundredIndependentInstalmentsWork)
{
    // 500 is the largest number of instalments allowed; PreparingRefusesBadLoans shows 501 being
    // refused.
    TStopaRzeczywista k = Loan("500000", "9", "1", 500, EncodeDate(2007, 2, 15), rrNiezalezne);
    k.ComputePage2();
    // 500 000 divides evenly into 500 parts, and the total has to match to the grosz after the
    // merge.
    EXPECT_EQ(k.SchedulePrincipalTotal(), Zl("500000"));
    EXPECT_TRUE(k.RealRate().has_value());
}

TEST_F(RealRateTest, HalvingFindsTheWalksRate)
{
    // The rows spread over the three kinds, low and very high rates, with and without fees, and
    // first periods shorter and longer than a month.
    struct TCase {
        const char *Amount, *Rate, *Commission, *Fees;
        int N;
        TRodzajRat Kind;
        TDateTime First;
    } cases[] = {
        {"10000", "12", "2", "0", 12, rrStale, EncodeDate(2007, 2, 15)},
        {"10000", "12", "0", "0", 12, rrStale, EncodeDate(2007, 3, 15)},
        {"5000", "0,5", "0", "0", 6, rrStale, EncodeDate(2007, 2, 15)},
        {"20000", "18", "5", "300", 36, rrMalejace, EncodeDate(2007, 2, 1)},
        {"1000", "30", "10", "200", 2, rrMalejace, EncodeDate(2007, 3, 20)},
        {"7000", "7", "1", "0", 5, rrNiezalezne, EncodeDate(2007, 2, 15)},
        {"1000", "200", "10", "50", 3, rrStale, EncodeDate(2007, 2, 15)},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.Amount) + " " + c.Rate);
        TStopaRzeczywista k = Loan(c.Amount, c.Rate, c.Commission, c.N, c.First, c.Kind, c.Fees);
        k.ComputePage2();
        // Asserted first, because two empty results would compare equal and the check below would
        // prove nothing.
        ASSERT_TRUE(k.RealRateByWalk().has_value());
        EXPECT_EQ(k.RealRate(), k.RealRateByWalk());
    }
}

TEST_F(RealRateTest, ARepaymentOnTheDayOfGrantingHasNoRate)
{
    // The single repayment falls on the day the money is paid out. No time passes between the two,
    // so no yearly rate can be worked out and the result must be empty.
    TStopaRzeczywista k = Loan("10000", "12", "2", 1, EncodeDate(2007, 1, 15));
    k.ComputePage2();
    EXPECT_FALSE(k.RealRate().has_value());
}

TEST_F(RealRateTest, PreparingRefusesBadLoans)
{
    // In the second row neither cost is too high alone: 50 % of 1000 is 500, and with fees of 600
    // it makes 1100, more than the loan. The last row is meant to exceed the range of the
    // calculation and must end in a message, not in a wrong figure.
    struct TCase {
        const char *Amount, *Rate, *Commission, *Fees;
        int N;
        const char *Message;
    } cases[] = {
        {"0", "12", "0", "0", 12, "Zła kwota kredytu!"},
        {"1000", "12", "50", "600", 12, "Opłaty przekroczyły sumę kredytu!"},
        {"1000", "12", "0", "0", 501, "Max 500 rat!"},
        {"900000000000000", "999", "0", "0", 1, "Zbyt duże liczby. Podziel sumę kredytu przez tysiąc i operuj na zaokrągleniach."},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Message);
        TStopaRzeczywista k = Loan(c.Amount, c.Rate, c.Commission, c.N, EncodeDate(2007, 2, 15), rrStale, c.Fees);
        EXPECT_EQ(ErrorTextOf([&] { k.ComputePage2(); }), QString::fromUtf8(c.Message));
    }
}

// ---- The form --------------------------------------------------------------------------

namespace {

// The first repayment is passed as text, so a test can type any date. The kind of instalments is
// not touched, so a choice made earlier stays after a refill.
void Fill(TeKalkulatorStopyRzeczywistej &f, int n, const QString &first)
{
    f.ceKredytKwota->SetValue(Zl("10000"));
    f.ceKredytProcent->SetValue(Zl("12"));
    f.ceProwizja->SetValue(Zl("2"));
    f.ceKredytIloscRat->SetInteger(n);
    f.deKredytData->SetDate(EncodeDate(2007, 1, 15));
    f.eDataSplaty->setText(first);
}

} // namespace

TEST_F(RealRateTest, TheFormShowsThePagesAndMailsTheLoan)
{
    TScriptedUiHooks ui;
    TScriptedDialogSeam seam;
    TeKalkulatorStopyRzeczywistej f;
    Fill(f, 12, QStringLiteral("15-02-2007"));
    // The term's words appear as soon as the field is filled, before CheckPage0 is called.
    EXPECT_EQ(f.lbKredytIloscRat->Caption(), QStringLiteral("1 rok "));
    f.CheckPage0();
    // Page 2 computes the schedule, from which page 3 then takes the rate.
    f.EnterPage(2);
    EXPECT_EQ(f.lbKosztCalkowity->Caption(), QStringLiteral(u"861,85 zł"));
    EXPECT_EQ(f.lbKosztCalkProc->Caption(), QStringLiteral("8,62 %"));
    f.EnterPage(3);
    EXPECT_EQ(f.lbStopaRzeczywista->Caption(), QStringLiteral("17,14 %"));
    EXPECT_TRUE(f.Description().startsWith(QStringLiteral("Suma kredytu: ")));

    // An address without the right form is refused with the typed text in the message. The sender
    // is registered only further down, so this part does not depend on it.
    seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &r) { r.OK = true; r.Text[0] = QStringLiteral("x"); },
                      QStringLiteral(u"Komu wysłać mailem?"));
    EXPECT_EQ(ErrorTextOf([&] { f.Wylijmailem1Click(); }),
              QStringLiteral(u"Nie podano poprawnego adresu e-mail!\r\nx"));

    QString subject, body, to;
    // The handler stands in for the mail program and keeps what it was given. It refers to local
    // variables, so it must be taken off before the test ends.
    ShellCommands().SendMail.Register([&](const QString &, const QString &address, const QString &s, const QString &b,
                                          const QString &) {
        to = address;
        subject = s;
        body = b;
        return true;
    });
    seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &r) {
        r.OK = true;
        r.Text[0] = QStringLiteral("jan@example.pl");
    });
    f.Wylijmailem1Click();
    EXPECT_EQ(to, QStringLiteral("jan@example.pl"));
    EXPECT_EQ(subject, QStringLiteral("Kredyt"));
    EXPECT_TRUE(body.contains(QStringLiteral(u"Harmonogram spłat kredytu:")));
    // An empty function clears the slot. Left registered, the handler would write to variables
    // that no longer exist.
    ShellCommands().SendMail.Register({});
}

TEST_F(RealRateTest, TheFormRefusesAFirstRepaymentOnTheDayOfGrantingWithoutRate)
{
    TScriptedUiHooks ui;
    TeKalkulatorStopyRzeczywistej f;
    // CheckPage0 accepts the day of granting itself as the first repayment; a day earlier is
    // refused in the wizard test. So the missing rate has to be shown as a message on page 3.
    Fill(f, 1, QStringLiteral("15-01-2007"));
    f.CheckPage0();
    f.EnterPage(3);
    EXPECT_EQ(f.lbStopaRzeczywista->Caption(), NoRealRateMessage);
}

TEST_F(RealRateTest, ThePrincipalGridTakesDatesAndPartsButNotTheRunningSum)
{
    TScriptedUiHooks ui;
    TeKalkulatorStopyRzeczywistej f;
    Fill(f, 3, QStringLiteral("15-02-2007"));
    f.rbRatyNiezalezne->setChecked(true);
    f.CheckPage0();
    f.EnterPage(1);
    // Row 0 holds the titles and rows 1 to 3 the instalments, so row 4 is the total.
    EXPECT_EQ(f.sgKapital->PlainCell(4, 3), QStringLiteral(u"10.000,00 zł"));
    EXPECT_FALSE(f.sgKapital->CanEditCell(1, 4));
    // The last instalment's amount is the remainder of the others and cannot be typed.
    EXPECT_FALSE(f.sgKapital->CanEditCell(3, 3));
    EXPECT_TRUE(f.sgKapital->TypeCell(1, 3, QStringLiteral("5000")));
    // 5000 + 5000,01 would exceed the loan of 10 000 by one grosz.
    EXPECT_FALSE(f.sgKapital->TypeCell(2, 3, QStringLiteral("5000,01")));
    EXPECT_TRUE(f.sgKapital->TypeCell(2, 1, QStringLiteral("20-03-2007")));
    // Grid row 2 is element 1 of Kapital, because of the title row.
    EXPECT_EQ(f.Kredyt.Kapital[1].Data, EncodeDate(2007, 3, 20));
    EXPECT_EQ(f.Kredyt.Kapital[2].Kapital, Zl("5000") - f.Kredyt.Kapital[1].Kapital);
    f.EnterPage(2);
    // The typed parts and the moved date must still add up to the whole loan in the schedule.
    EXPECT_EQ(f.Kredyt.SchedulePrincipalTotal(), Zl("10000"));
}

TEST_F(RealRateTest, TheShellSlotAndTheNewDocumentEntryAreFilled)
{
    RegisterKalkulatorStopyRzeczywistej();
    EXPECT_TRUE(ShellCommands().RealRateCalculator.IsRegistered());
    EXPECT_TRUE(IsNewDocumentFormRegistered(22));
    // ShellCommands and the form registry are reached without an object of the test, so what is
    // registered here is taken back before the next test.
    UnregisterNewDocumentForms();
    ShellCommands().RealRateCalculator.Register({});
}

// The commission typed as the table types it: "Dalej" computes the loan with
// the value read, or names the box and the text and stays on the page; the
// page's figures are never those of a commission of 0.
TEST_F(RealRateTest, ACommissionTheRuleRefusesIsNamedAtDalejAndShowsNoFigures)
{
    TScriptedUiHooks ui;
    TeKalkulatorStopyRzeczywistej f;
    f.show();
    for (const TTypedNumber &row : TypedNumbers()) {
        // The shared table has rows for several ways of entering a number; On gives the row as it
        // applies to an edit box.
        const TTypedNumber n = row.On(TTypedRoad::Box);
        const QString text = QString::fromUtf16(n.Text);
        SCOPED_TRACE(text.toStdString());
        // The refill puts a valid 2 % back first, so each row starts with figures shown and blank
        // labels can come only from the text typed next.
        Fill(f, 12, QStringLiteral("15-02-2007"));
        f.ceProwizja->setText(text);
        // A row with a value is accepted: the label must show that percentage of 10 000, rounded
        // to the grosz. The rest of the loop is only for refused texts.
        if (n.Value) {
            EXPECT_EQ(f.lbProwizja->Caption(), MoneyToText(MoneyAtRate(Zl("10000"), TypedNumberValue(n), 100, kStepGrosz)));
            continue;
        }
        // The figures must be blank, not 0,00, since a zero would look like a loan without
        // commission.
        for (const TvqxClickableLabel *figure : {f.lbProwizja, f.lbKredytProcEf, f.lbKredytProcMc})
            EXPECT_EQ(figure->Caption(), QString()) << figure->objectName().toStdString();
        ui.ExpectMessage(true, TypedNumberRefusalPart(n, QStringLiteral("Prowizja (%)")));
        QTest::mouseClick(f.bDalej, Qt::LeftButton);
        // Still on the first page: the refused commission kept the wizard from moving on.
        EXPECT_EQ(f.ts->TabIndex(), 0);
        ASSERT_TRUE(ui.AllAnswered());
    }
    // Read again, the figures are back: 2 % of 10 000 zł.
    Fill(f, 12, QStringLiteral("15-02-2007"));
    EXPECT_EQ(f.lbProwizja->Caption(), QStringLiteral(u"200,00 zł"));
}

TEST_F(RealRateTest, TheWizardSkipsThePrincipalPageOfEqualInstalmentsAndStopsOnBadInputs)
{
    TScriptedUiHooks ui;
    TeKalkulatorStopyRzeczywistej f;
    f.show();
    Fill(f, 12, QStringLiteral("15-02-2007"));
    QTest::mouseClick(f.bDalej, Qt::LeftButton);
    // Straight from page 0 to page 2, since equal instalments leave nothing to enter on the
    // principal page.
    EXPECT_EQ(f.ts->TabIndex(), 2);
    EXPECT_EQ(f.lbKosztCalkowity->Caption(), QStringLiteral(u"861,85 zł"));
    QTest::mouseClick(f.bAnuluj, Qt::LeftButton);
    // bAnuluj leads back to the first page here, so the same form can be used for the next part.
    EXPECT_EQ(f.ts->TabIndex(), 0);

    f.rbRatyNiezalezne->setChecked(true);
    QTest::mouseClick(f.bDalej, Qt::LeftButton);
    EXPECT_EQ(f.ts->TabIndex(), 1);
    // One title row, 12 instalments and the total make 14.
    EXPECT_EQ(f.sgKapital->RowCount(), 14);
    QTest::mouseClick(f.bAnuluj, Qt::LeftButton);

    // Each Spoil breaks one field of a loan that is otherwise valid, so the message can be traced
    // to that field alone. 14-01-2007 is one day before granting.
    struct TCase {
        std::function<void()> Spoil;
        const char *Message;
    } cases[] = {
        {[&] { f.ceKredytProcent->SetValue(Money()); }, "Podaj stopę odsetek."},
        {[&] { f.eDataSplaty->setText(QStringLiteral("14-01-2007")); }, "Podaj poprawną datę pierwszej spłaty!"},
        {[&] { f.ceKredytIloscRat->SetInteger(501); }, "Max 500 rat!"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Message);
        // Refilled in each round, so the field spoiled in the previous one is good again. The
        // independent instalments chosen above stay chosen.
        Fill(f, 12, QStringLiteral("15-02-2007"));
        c.Spoil();
        ui.ExpectMessage(true, QString::fromUtf8(c.Message));
        QTest::mouseClick(f.bDalej, Qt::LeftButton);
        EXPECT_EQ(f.ts->TabIndex(), 0);
    }
    EXPECT_TRUE(ui.AllAnswered());
}

} // namespace RealRateTestFile
