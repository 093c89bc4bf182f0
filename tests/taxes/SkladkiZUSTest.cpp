// The owner's ZUS contributions: the record and its list, the contributions
// dialog (rates, bases, the rates file), and the ZUS module.
#include "KsiazkaTestSupport.h"
#include "ScriptedDialogSeam.h"

#include "core/DateTimeFormat.h"
#include "data/GenericSlotAccess.h"
#include "data/VqxList.h"
#include "platform/ProgramFolder.h"
#include "app/ModuleRegistry.h"
#include "taxes/ModulSkladkiZUS.h"
#include "taxes/NoweSkladkiZUS.h"
#include "taxes/SkladkiZUS.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "net/NetParts.h"
#include "payments/PaymentsParts.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>

#include <memory>

namespace {

// Drives the contributions dialog, the record list and the module window with scripted answers,
// then checks what the records hold. A test first queues its answers on the seam and then calls
// the code that opens a window; the queued lambda runs inside the open form, fills fields and
// presses the button that decides the call's result. OK carries the fields into a record of the
// shared SkladkiZUSList(), while Cancel leaves the record as it was. The expected default months
// presume a current date in July 2007.
class SkladkiZUS : public KsiazkaTest {
protected:
    // The destructor body runs before the seam member and the base fixture are destroyed, so the
    // forms are unregistered while both still exist.
    ~SkladkiZUS() override { UnregisterModuleForms(); }

    // An unchecked cast: it is valid just for a form that was expected under the name
    // TeNoweSkladkiZUS.
    static TeNoweSkladkiZUS &Dialog(TVqxForm &form) { return static_cast<TeNoweSkladkiZUS &>(form); }

    // A record of the month with its amounts, appended to the list.
    static TSkladkiZUS *Add(int year, int month, bool paid = false)
    {
        // The unique_ptr owns the record until release() hands it to the list below; the plain
        // pointer is taken before that, because r is empty afterwards.
        auto r = std::make_unique<TSkladkiZUS>();
        r->SetMonthStart(EncodeDate(year, month, 1));
        r->SetPaymentDue(SkladkiZUSDueDate(r->MonthStart()));
        // The amounts are set directly, with no bases or rates behind them. The four social ones
        // give 195,20 + 130 + 24,50 + 18 = 367,70, the total the module test looks for; the
        // deductible 155 is part of the health 180 and is not added to it.
        r->SetAmount(szEmerytalna, Zl("195,20"));
        r->SetAmount(szRentowa, Zl("130"));
        r->SetAmount(szChorobowa, Zl("24,50"));
        r->SetAmount(szWypadkowa, Zl("18"));
        r->SetAmount(szFunduszPracy, Zl("24,50"));
        r->SetAmount(szZdrowotna, Zl("180"));
        r->SetAmount(szZdrowotnaOdl, Zl("155"));
        r->SetPaid(paid);
        // An unpaid record keeps no payment date, which the refusal test relies on when it ticks
        // the paid box alone.
        if (paid)
            r->SetPaymentDate(EncodeDate(year, month, 28));
        TSkladkiZUS *added = r.get();
        SkladkiZUSList().Add(r.release());
        return added;
    }

    // Writes the list and reads it again from its file, as a restart does.
    static void RestartZus()
    {
        // A failed assertion here leaves just this helper, not the test that called it. After a
        // successful run the old list is gone, so a caller must look its record up again instead
        // of using an earlier pointer.
        ASSERT_TRUE(SkladkiZUSList().Save());
        FreeSkladkiZUSList();
        FreeRetiredObjects();
        StartSkladkiZUSList();
    }

    // Replaces the whole rates file, since WriteOnly truncates what was there. The QFile closes
    // when the helper returns, so the text is on disk before the dialog reads it.
    static void WriteRatesFile(const QByteArray &text)
    {
        QFile f(StawkiZUSFileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // Holds the queued answers; an expectation has to be added before the call that opens the form
    // or message it answers.
    TScriptedDialogSeam seam;
};

// Comparing the shown text rather than the value also checks the format, such as the two decimals
// and the thousands dot in "1.723,30".
QString Text(TvqxNumberEdit *edit) { return edit->text(); }

TEST_F(SkladkiZUS, TheStandardRatesComputeTheAmountsAndOkStoresThem)
{
    // This only queues the script; the lambda runs later, inside NewSkladkiZUS().
    seam.ExpectForm(QStringLiteral("TeNoweSkladkiZUS"), [](TVqxForm &form) {
        TeNoweSkladkiZUS &d = Dialog(form);
        // A new record: this month, due on the 10th of the next one.
        EXPECT_EQ(d.eMiesiac->Date(), EncodeDate(2007, 7, 1));
        EXPECT_EQ(d.eTermin->Date(), EncodeDate(2007, 8, 10));
        EXPECT_EQ(d.lbMiesiac->text(), QStringLiteral("lipiec 2007"));
        // The two bases differ so that an amount computed from the wrong one shows: 9 % of 2000 is
        // 180, while 9 % of 1000 would be 90.
        d.ePodstawaSpoleczne->SetValue(Zl("1000"));
        d.ePodstawaZdrowotne->SetValue(Zl("2000"));
        PressButton(form, QStringLiteral("bStandardowe"));
        // The last four rows are totals. e51 is the social sum 195,20 + 100 + 24,50 + 18 = 337,70,
        // e52 the health 180 and e53 the labour fund 24,50; eRazem adds these three to 542,20. The
        // deductible 155 enters none of them.
        const struct {
            TvqxNumberEdit *Edit;
            const char *Text;
        } expected[] = {{d.eEmerytalne, "195,20"}, {d.eRentowe, "100,00"}, {d.eChorobowe, "24,50"},
                        {d.eWypadkowe, "18,00"},   {d.eFP, "24,50"},      {d.eZdrowotne, "180,00"},
                        {d.eZdrowotneOdl, "155,00"}, {d.e51, "337,70"},   {d.e52, "180,00"},
                        {d.e53, "24,50"},          {d.eRazem, "542,20"}};
        for (const auto &e : expected)
            EXPECT_EQ(Text(e.Edit), QString::fromUtf8(e.Text)) << e.Edit->objectName().toStdString();
        EXPECT_EQ(Text(d.eEmerytalneProc), QStringLiteral("19,52"));
        d.mUwagi->setPlainText(QStringLiteral("lipiec"));
        PressButton(form, QStringLiteral("bOK"));
    });
    ASSERT_TRUE(NewSkladkiZUS());
    ASSERT_EQ(SkladkiZUSList().Count(), 1);
    // The new record is expected to be the list's current one, and the cast is checked because the
    // list hands out a more general type.
    auto *r = dynamic_cast<TSkladkiZUS *>(SkladkiZUSList().GetCurrent());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->MonthStart(), EncodeDate(2007, 7, 1));
    EXPECT_EQ(r->Remarks(), QStringLiteral("lipiec"));
    // Rates are stored in hundredths of a percent, so 19,52 % is 1952. The array is indexed by
    // TSkladkaZUS and slot 0 is a filler, as the loop starts at 1. The accident rate 180 comes
    // last here, unlike its place among the dialog's fields.
    const int rates[] = {0, 1952, 1000, 245, 245, 900, 775, 180};
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(r->Rate(TSkladkaZUS(i)), rates[i]) << i;
    EXPECT_EQ(r->SocialBase(), Zl("1000"));
    EXPECT_EQ(r->HealthBase(), Zl("2000"));
    EXPECT_EQ(r->SocialTotal(), Zl("337,70"));
    EXPECT_EQ(r->HealthTotal(), Zl("180"));
    EXPECT_EQ(r->LabourFundTotal(), Zl("24,50"));
    EXPECT_FALSE(r->Paid());
}

// The disability rate in force: 13 % until June 2007, 10 % from July 2007,
// 6 % from January 2008; the health rate of the year: 8,50 % in 2005,
// 8,75 % in 2006, 9 % from 2007 (7,75 % deductible); the other standard
// rates stay.
TEST_F(SkladkiZUS, TheStandardRatesFollowTheMonthOfTheContributions)
{
    // The amounts follow from the bases 1000 and 2000 typed below. For June 2007, 13 % of 1000 is
    // 130 and the social total 367,70; a month later 10 % gives 100 and 337,70. The rows sit on
    // both sides of each change, so a limit moved by one month fails.
    const struct {
        int Year, Month;
        const char *Rate, *Disability, *Social, *HealthRate, *Health;
    } cases[] = {
        {2005, 1, "13,00", "130,00", "367,70", "8,50", "170,00"},
        {2005, 12, "13,00", "130,00", "367,70", "8,50", "170,00"},
        {2006, 1, "13,00", "130,00", "367,70", "8,75", "175,00"},
        {2006, 12, "13,00", "130,00", "367,70", "8,75", "175,00"},
        {2007, 1, "13,00", "130,00", "367,70", "9,00", "180,00"},
        {2007, 6, "13,00", "130,00", "367,70", "9,00", "180,00"},
        {2007, 7, "10,00", "100,00", "337,70", "9,00", "180,00"},
        {2007, 12, "10,00", "100,00", "337,70", "9,00", "180,00"},
        {2008, 1, "6,00", "60,00", "297,70", "9,00", "180,00"},
        {2008, 12, "6,00", "60,00", "297,70", "9,00", "180,00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.Year) + "-" + std::to_string(c.Month));
        // This function gives percentages as Money, 13,00 for 13 %, whereas the record keeps the
        // integer 1300; StawkaProcent below converts the latter for the comparison.
        const std::array<Money, 8> rates = StandardoweStawkiZUS(EncodeDate(c.Year, c.Month, 1));
        EXPECT_EQ(rates[szRentowa], Zl(c.Rate));
        EXPECT_EQ(rates[szEmerytalna], Zl("19,52"));
        EXPECT_EQ(rates[szWypadkowa], Zl("1,80"));
        EXPECT_EQ(rates[szZdrowotna], Zl(c.HealthRate));
        EXPECT_EQ(rates[szZdrowotnaOdl], Zl("7,75"));
        // Capturing c by reference is sound because NewSkladkiZUS() runs the form within the same
        // pass of the loop.
        seam.ExpectForm(QStringLiteral("TeNoweSkladkiZUS"), [&c](TVqxForm &form) {
            TeNoweSkladkiZUS &d = Dialog(form);
            // The month has to be set before bStandardowe is pressed, as the button picks the
            // rates by the month in this field.
            d.eMiesiac->SetDate(EncodeDate(c.Year, c.Month, 1));
            d.ePodstawaSpoleczne->SetValue(Zl("1000"));
            d.ePodstawaZdrowotne->SetValue(Zl("2000"));
            PressButton(form, QStringLiteral("bStandardowe"));
            EXPECT_EQ(Text(d.eRentoweProc), QString::fromLatin1(c.Rate));
            EXPECT_EQ(Text(d.eRentowe), QString::fromLatin1(c.Disability));
            EXPECT_EQ(Text(d.eEmerytalne), QStringLiteral("195,20"));
            EXPECT_EQ(Text(d.eZdrowotneProc), QString::fromLatin1(c.HealthRate));
            EXPECT_EQ(Text(d.eZdrowotne), QString::fromLatin1(c.Health));
            EXPECT_EQ(Text(d.eZdrowotneOdl), QStringLiteral("155,00"));
            EXPECT_EQ(Text(d.e51), QString::fromLatin1(c.Social));
            PressButton(form, QStringLiteral("bOK"));
        });
        ASSERT_TRUE(NewSkladkiZUS());
        // Each pass adds one more record, so the current one is read rather than a fixed index.
        auto *r = dynamic_cast<TSkladkiZUS *>(SkladkiZUSList().GetCurrent());
        ASSERT_TRUE(r);
        EXPECT_EQ(StawkaProcent(r->Rate(szRentowa)), Zl(c.Rate));
        EXPECT_EQ(r->Amount(szRentowa), Zl(c.Disability));
        EXPECT_EQ(r->Amount(szZdrowotna), Zl(c.Health));
    }

    // Without a month the rates in force are unknown: the dialog asks for it.
    seam.ExpectForm(QStringLiteral("TeNoweSkladkiZUS"), [this](TVqxForm &form) {
        TeNoweSkladkiZUS &d = Dialog(form);
        d.eMiesiac->SetDate(0);
        // 7 is none of the standard disability rates 13, 10 and 6, so a refusal that had already
        // filled the fields would show in the check below.
        d.eRentoweProc->SetValue(Zl("7"));
        // The handler is called directly so that ErrorTextOf can return the text of the error it
        // raises; the dialog stays open for the steps that follow.
        EXPECT_EQ(ErrorTextOf([&] { d.bStandardoweClick(); }),
                  QStringLiteral(u"Wybierz miesiąc, za który płacisz składki!"));
        EXPECT_EQ(Text(d.eRentoweProc), QStringLiteral("7,00"));
        // The question is queued only if the form counts itself as changed, because otherwise
        // Cancel would not ask and the answer would be left over.
        if (form.DataChanged())
            seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    EXPECT_FALSE(NewSkladkiZUS());
}

TEST_F(SkladkiZUS, TheReducedBaseIsKeptAndTickedAgainOnReopening)
{
    // May 2007 still has the 13 % disability rate, which the reduced amounts below depend on.
    TSkladkiZUS *r = Add(2007, 5);
    seam.ExpectForm(QStringLiteral("TeNoweSkladkiZUS"), [](TVqxForm &form) {
        TeNoweSkladkiZUS &d = Dialog(form);
        EXPECT_FALSE(d.cbObnizone->isChecked());
        d.ePodstawaSpoleczne->SetValue(Zl("1000"));
        d.ePodstawaObnizone->SetValue(Zl("300"));
        d.ePodstawaZdrowotne->SetValue(Zl("1000"));
        // Typing a reduced base is not enough; this tick makes the calculation use it and OK keep
        // it.
        d.cbObnizone->setChecked(true);
        PressButton(form, QStringLiteral("bStandardowe"));
        PressButton(form, QStringLiteral("bOK"));
    });
    ASSERT_TRUE(r->Edytuj());
    // The reduced base 300 applies to three contributions: 19,52 % gives 58,56, 13 % gives 39 and
    // 2,45 % gives 7,35. The accident and labour fund amounts stay on the full 1000, at 18 and
    // 24,50, and health on its own base, at 90.
    const struct {
        TSkladkaZUS Which;
        const char *Amount;
    } reduced[] = {{szEmerytalna, "58,56"}, {szRentowa, "39"},     {szChorobowa, "7,35"},
                   {szWypadkowa, "18"},     {szFunduszPracy, "24,50"}, {szZdrowotna, "90"}};
    for (const auto &c : reduced)
        EXPECT_EQ(r->Amount(c.Which), Zl(c.Amount)) << c.Which;
    EXPECT_EQ(r->ReducedBase(), Zl("300"));

    RestartZus();
    // The pointer from before the restart is no longer usable. The search goes by month, so the
    // 20th finds the record that starts on the 1st.
    r = FindSkladkiZUS(EncodeDate(2007, 5, 20));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->ReducedBase(), Zl("300"));
    seam.ExpectForm(QStringLiteral("TeNoweSkladkiZUS"), [](TVqxForm &form) {
        TeNoweSkladkiZUS &d = Dialog(form);
        EXPECT_TRUE(d.cbObnizone->isChecked()) << "a record with a reduced base";
        EXPECT_EQ(Text(d.ePodstawaObnizone), QStringLiteral("300,00"));
        // Recalculating must give the same figures as before the restart: 58,56 from the reduced
        // base and 18,00 from the full one. With the box left unticked the first would be 195,20.
        PressButton(form, QStringLiteral("bPrzeliczSkladki"));
        EXPECT_EQ(Text(d.eEmerytalne), QStringLiteral("58,56")) << "still the reduced base";
        EXPECT_EQ(Text(d.eWypadkowe), QStringLiteral("18,00"));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    EXPECT_FALSE(r->Edytuj());
}

TEST_F(SkladkiZUS, TheReducedBaseSurvivesItsDateFieldToTheGrosz)
{
    // The cases cover an ordinary amount, the smallest one, a large one whose last grosz needs the
    // precision of the date's double, and zero.
    const char *bases[] = {"1234,56", "0,01", "99999999,99", "0"};
    for (const char *base : bases) {
        TSkladkiZUS r;
        r.SetReducedBase(Zl(base));
        EXPECT_EQ(r.ReducedBase(), Zl(base)) << base;
    }
    // The date slot the reduced base is kept in, written raw: what a
    // truncating writer may have left.
    constexpr int kReducedBaseSlot = 4;
    TSkladkiZUS r;
    // The value lies just under 1234,56, so reading it has to round to the grosz; cutting off the
    // decimals would give 1234,55.
    NumberedSlots(r).SetDate(kReducedBaseSlot, 1234.5599999);
    EXPECT_EQ(r.ReducedBase(), Zl("1234,56"));
}

TEST_F(SkladkiZUS, AMonthsRecordIsDueOnTheTenthOfTheNextMonthOrTheNextWorkingDay)
{
    // The months are given by various days, the 1st, the 14th and the 31st, because the day must
    // not matter: the record starts on the 1st either way.
    const struct {
        TDateTime Month, Due;
    } cases[] = {
        {EncodeDate(2006, 9, 1), EncodeDate(2006, 10, 10)},  // a Tuesday
        {EncodeDate(2007, 2, 14), EncodeDate(2007, 3, 12)},  // the 10th a Saturday
        {EncodeDate(2007, 5, 31), EncodeDate(2007, 6, 11)},  // the 10th a Sunday
        {EncodeDate(2006, 12, 1), EncodeDate(2007, 1, 10)},  // into the next year
    };
    for (const auto &c : cases) {
        // The message comes before the form, and both are queued ahead of the call that makes the
        // record.
        seam.ExpectMessage(true, QStringLiteral(u"Wprowadziłem nową pozycję składek ZUS za ") +
                                     FormatDateTime(u"mmmm yyyy", c.Month));
        seam.ExpectForm(QStringLiteral("TeNoweSkladkiZUS"), [&](TVqxForm &form) {
            EXPECT_EQ(Dialog(form).eTermin->Date(), c.Due);
            EXPECT_EQ(Dialog(form).eMiesiac->Date(), FirstDayOfMonth(c.Month));
            // Cancel drops just the edits. The record is already in the list by then, so the call
            // still returns it and the count below reaches four.
            PressButton(form, QStringLiteral("bAnuluj"));
        });
        TSkladkiZUS *r = FindOrCreateSkladkiZUS(c.Month);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->MonthStart(), FirstDayOfMonth(c.Month));
        EXPECT_EQ(r->PaymentDue(), c.Due) << FormatDateShort(c.Month).toStdString();
        EXPECT_TRUE(r->Automatic());
        EXPECT_FALSE(r->Paid());
        // The 4th of the month still finds the record. No message or form is queued for this
        // second call, as finding a record opens nothing.
        EXPECT_EQ(FindOrCreateSkladkiZUS(FirstDayOfMonth(c.Month) + 3), r) << "found, not made again";
    }
    EXPECT_EQ(SkladkiZUSList().Count(), 4);

    QList<TSkladkiZUS *> found;
    // The bounds are given in reverse and still select December 2006 and February 2007, so their
    // order does not matter.
    FilterSkladkiZUS(found, EncodeDate(2007, 2, 28), EncodeDate(2006, 12, 1));
    EXPECT_EQ(found.size(), 2);
    // A bound of 0 is open: this takes September and December 2006. The result is 2 and not 4
    // because the list passed in is refilled, not appended to.
    FilterSkladkiZUS(found, 0, EncodeDate(2007, 1, 1));
    EXPECT_EQ(found.size(), 2);
    FilterSkladkiZUS(found, 0, 0);
    EXPECT_EQ(found.size(), 4);
}

TEST_F(SkladkiZUS, OkRefusesAnIncompleteRecord)
{
    // Each case breaks one thing in an otherwise acceptable record. The same record serves the
    // three of them, which works because a refused and cancelled dialog leaves it unchanged.
    const struct {
        std::function<void(TeNoweSkladkiZUS &)> Spoil;
        const char16_t *Message;
    } cases[] = {
        {[](TeNoweSkladkiZUS &d) { d.eMiesiac->SetDate(0); }, u"Wybierz miesiąc, za który płacisz składki!"},
        {[](TeNoweSkladkiZUS &d) { d.eTermin->SetDate(0); }, u"Wprowadź termin płatności!"},
        {[](TeNoweSkladkiZUS &d) { d.cbZaplacono->setChecked(true); },
         u"Jeśli składki zostały opłacone, to podaj datę zapłaty!"},
    };
    TSkladkiZUS *r = Add(2007, 5);
    for (const auto &c : cases) {
        seam.ExpectForm(QStringLiteral("TeNoweSkladkiZUS"), [&](TVqxForm &form) {
            TeNoweSkladkiZUS &d = Dialog(form);
            c.Spoil(d);
            // A changed amount is typed as well, so that a partial save before the refusal would
            // turn the stored 195,20 into 1.
            d.eEmerytalne->SetValue(Zl("1"));
            EXPECT_EQ(ErrorTextOf([&] { d.bOKClick(); }), QString::fromUtf16(c.Message));
            if (form.DataChanged()) // leaving what was typed asks first
                seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
            PressButton(form, QStringLiteral("bAnuluj"));
        });
        EXPECT_FALSE(EditSkladkiZUS(r));
        EXPECT_EQ(r->Amount(szEmerytalna), Zl("195,20")) << "unchanged";
    }
}

TEST_F(SkladkiZUS, TheRatesFileFillsTheMonthsBasesThroughTheDownload)
{
    QStringList fetched, reported;
    // Replaces the download with a function that notes the requested path and writes the rates
    // file itself, so the dialog then reads known contents.
    NetServices().DownloadFile.Register([&](const QString &file, const QString &) {
        fetched.append(file);
        // No "procEmerytalne": the file's default, not the standard button's.
        WriteRatesFile("[Procent]\r\nprocRentowe=1300\r\nprocChorobowe=245\r\nprocWypadkowe=167\r\n"
                       "procFunduszPracy=245\r\nprocZdrowotne=900\r\nprocZdrowotneOdl=775\r\n"
                       "[2007-05]\r\npodstawa=172330\r\npodstawaObnizone=28200\r\npodstawaZdrowotne=229474\r\n"
                       "[2007-06]\r\npodstawa=1\r\n");
        return true;
    });
    // The report gets the bare file name, whereas the download is asked for the full path in the
    // program folder; the checks at the end hold both forms.
    NetServices().ReportDownloadToMaker.Register([&](const QString &name) { reported.append(name); });
    TSkladkiZUS *r = Add(2007, 5);
    seam.ExpectForm(QStringLiteral("TeNoweSkladkiZUS"), [&](TVqxForm &form) {
        TeNoweSkladkiZUS &d = Dialog(form);
        // The typed 1 % shows that the download computes from the file's rates: 1 % of 1.723,30
        // would be 17,23, not 336,04.
        d.eEmerytalneProc->SetValue(Zl("1"));
        seam.ExpectMessage(true, QStringLiteral(u"Pomyślnie zaktualizowałem stawki ZUS."));
        PressButton(form, QStringLiteral("bPobierzWWW"));
        // The file holds amounts in grosze, so 172330 becomes 1.723,30. The base comes from the
        // section of the record's month, 2007-05; the next section would give 0,01.
        EXPECT_EQ(Text(d.ePodstawaSpoleczne), QStringLiteral("1.723,30"));
        EXPECT_EQ(Text(d.ePodstawaObnizone), QStringLiteral("282,00"));
        EXPECT_EQ(Text(d.ePodstawaZdrowotne), QStringLiteral("2.294,74"));
        // The file's fallback rate is 19,50 %: 1.723,30 x 0,1950 = 336,0435, rounded to 336,04.
        // The standard 19,52 % would give 336,39.
        EXPECT_EQ(Text(d.eEmerytalne), QStringLiteral("336,04")) << "19,50 % of 1.723,30";
        EXPECT_EQ(Text(d.eRentowe), QStringLiteral("224,03"));
        EXPECT_EQ(Text(d.eWypadkowe), QStringLiteral("28,78"));
        EXPECT_EQ(Text(d.eZdrowotne), QStringLiteral("206,53"));
        EXPECT_EQ(Text(d.eZdrowotneOdl), QStringLiteral("177,84"));
        EXPECT_EQ(Text(d.eEmerytalneProc), QStringLiteral("1,00")) << "the rate edits keep their values";
        PressButton(form, QStringLiteral("bOK"));
    });
    ASSERT_TRUE(r->Edytuj());
    EXPECT_EQ(fetched, QStringList{ProgramFolder() + QStringLiteral("stawki.vqx")});
    EXPECT_EQ(reported, QStringList{QStringLiteral("stawki.vqx")});
    EXPECT_EQ(r->SocialBase(), Zl("1723,30"));
    EXPECT_EQ(r->Amount(szEmerytalna), Zl("336,04"));
    EXPECT_EQ(r->ReducedBase(), Money()) << "not ticked: no reduced base kept, so none is used on reopening";
    EXPECT_FALSE(r->Automatic());
}

TEST_F(SkladkiZUS, AFailedFetchChangesNothing)
{
    TSkladkiZUS *r = Add(2007, 6);
    int downloads = 0;
    // June has a social base but no health base, and May has both. The fetch must be refused
    // rather than fall back on the other month or fill in half of the bases.
    const auto noBases = [&](const QString &, const QString &) {
        ++downloads;
        WriteRatesFile("[Procent]\r\nprocEmerytalne=1952\r\n[2007-05]\r\npodstawa=172330\r\npodstawaZdrowotne=1\r\n"
                       "[2007-06]\r\npodstawa=172330\r\n");
        return true;
    };
    // The cases run in order and each Setup replaces the download left by the one before: none
    // registered, one that fails, and one that delivers an incomplete file.
    const struct {
        std::function<void()> Setup;
        const char16_t *Message;
    } cases[] = {
        {[] { NetServices().DownloadFile.Register(nullptr); }, u"Ta część programu jest niedostępna: pobieranie plików."},
        {[] { NetServices().DownloadFile.Register([](const QString &, const QString &) { return false; }); },
         u"Nie udało się pobrać stawek ZUS.\r\nAlbo nie masz połączenia z internetem, albo serwer VQX nie jest "
         u"dostępny."},
        {[&] { NetServices().DownloadFile.Register(noBases); },
         u"Nie udało się pobrać stawek za 2007-06!\r\nStawki nie zostały jeszcze wprowadzone"},
    };
    for (const auto &c : cases) {
        c.Setup();
        seam.ExpectForm(QStringLiteral("TeNoweSkladkiZUS"), [&](TVqxForm &form) {
            TeNoweSkladkiZUS &d = Dialog(form);
            // The three texts are joined into one string, so a change in an amount, a base or the
            // total breaks the comparison after the error.
            const QString before = Text(d.eEmerytalne) + Text(d.ePodstawaSpoleczne) + Text(d.eRazem);
            EXPECT_TRUE(ErrorTextOf([&] { d.bPobierzWWWClick(); }).startsWith(QString::fromUtf16(c.Message)));
            EXPECT_EQ(Text(d.eEmerytalne) + Text(d.ePodstawaSpoleczne) + Text(d.eRazem), before);
            PressButton(form, QStringLiteral("bAnuluj"));
        });
        EXPECT_FALSE(r->Edytuj());
    }
    // Only the last case counts its calls, so 1 means one fetch for one click, with no retry after
    // the incomplete file.
    EXPECT_EQ(downloads, 1);
    EXPECT_EQ(r->Amount(szEmerytalna), Zl("195,20"));
}

TEST_F(SkladkiZUS, TheModuleMakesLastMonthsRecordOnce)
{
    std::unique_ptr<TeModulSkladkiZUS> m(CreateForm<TeModulSkladkiZUS>());
    m->belka->SelectMonth();
    // Queued before show(), because showing the module is what makes the record for June and opens
    // its dialog.
    seam.ExpectMessage(true, QStringLiteral(u"Wprowadziłem nową pozycję składek ZUS za czerwiec 2007"));
    seam.ExpectForm(QStringLiteral("TeNoweSkladkiZUS"), [](TVqxForm &form) {
        EXPECT_EQ(Dialog(form).eTermin->Date(), EncodeDate(2007, 7, 10));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    m->show();
    ASSERT_EQ(SkladkiZUSList().Count(), 1);
    m->hide();
    m.reset();
    // A new window over the same list: the June record survives the first window, and nothing is
    // queued, so neither showing nor refreshing may announce another.
    std::unique_ptr<TeModulSkladkiZUS> again(CreateForm<TeModulSkladkiZUS>());
    again->show();
    again->RefreshList();
    EXPECT_EQ(SkladkiZUSList().Count(), 1) << "opened again: nothing made";
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(SkladkiZUS, TheModuleListsPaysAndRefusesASecondAutomaticRecord)
{
    // June already has its record here, so opening the module adds none and the grid holds just
    // these two months.
    Add(2007, 6, true)->SetRemarks(QStringLiteral("<zapłacone>"));
    TSkladkiZUS *may = Add(2007, 5);
    std::unique_ptr<TeModulSkladkiZUS> m(CreateForm<TeModulSkladkiZUS>());
    // The year has to be selected to bring both May and June into the grid.
    m->belka->SelectYear();
    m->show();
    TVqxGrid &sg = *m->sg;
    ASSERT_EQ(sg.RowCount(), 4) << "the title, two months and the footer";
    const int row = sg.RowOfObject(may);
    ASSERT_GT(row, 0);
    EXPECT_EQ(sg.PlainCell(row, 1), QStringLiteral("maj 2007"));
    EXPECT_EQ(sg.PlainCell(row, 2), QStringLiteral("195,20 zł"));
    EXPECT_TRUE(sg.Cell(row, 6).contains(QStringLiteral("367,70"))) << "the social total";
    EXPECT_EQ(sg.PlainCell(row, 9), QStringLiteral("24,50 zł"));
    EXPECT_EQ(sg.PlainCell(row, 11), QString()) << "not paid";
    const int june = sg.RowOfObject(FindSkladkiZUS(EncodeDate(2007, 6, 1)));
    EXPECT_EQ(sg.PlainCell(june, 10), QStringLiteral("10-07-2007"));
    EXPECT_EQ(sg.PlainCell(june, 11), QStringLiteral("28-06-2007"));
    // The remark contains angle brackets to show that it reaches the cell as plain text and is not
    // swallowed as markup.
    EXPECT_EQ(sg.PlainCell(june, 12), QStringLiteral("<zapłacone>"));
    // The footer adds both months, paid or not: 2 x 367,70 = 735,40.
    EXPECT_TRUE(sg.PlainCell(sg.RowCount() - 1, 6).contains(QStringLiteral("735,40")));

    TDateTime paidMonth = 0;
    Money paid[3];
    // Catches the three sums the module hands over for the transfer: social, health and labour
    // fund. Health goes in full, 180, not as the deductible 155.
    PaymentsServices().ShowNewPrzelewZUSFor.Register([&](TDateTime month, Money a, Money b, Money c) {
        paidMonth = month;
        paid[0] = a;
        paid[1] = b;
        paid[2] = c;
        return true;
    });
    sg.SelectRow(row);
    m->bDrukujClick();
    EXPECT_EQ(paidMonth, EncodeDate(2007, 5, 1));
    EXPECT_EQ(paid[0], Zl("367,70"));
    EXPECT_EQ(paid[1], Zl("180"));
    EXPECT_EQ(paid[2], Zl("24,50"));

    seam.ExpectMessage(true, QStringLiteral(u"Czy na pewno usunąć ten wpis?\r\nSkładki ZUS za maj 2007"));
    m->bUsunClick();
    // The deleted record is searched for by month, as the pointer in may must not be used after
    // the deletion.
    EXPECT_FALSE(FindSkladkiZUS(EncodeDate(2007, 5, 1)));
    EXPECT_EQ(SkladkiZUSList().Count(), 1);
    EXPECT_EQ(sg.RowCount(), 3);

    // Selecting the month starts from the current one, July, so one step back reaches June.
    m->belka->SelectMonth();
    m->belka->GoPrevious(); // June 2007, which has its record
    EXPECT_EQ(ErrorTextOf([&] { m->vqxClickableLabel2Click(); }),
              QStringLiteral(u"W danym miesiącu można wprowadzić automatycznie tylko jedną płatność ZUS."));
    EXPECT_TRUE(seam.AllAnswered());
}

} // namespace
