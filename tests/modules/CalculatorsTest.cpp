// The credit, interest and tax calculators: the figures of a known loan and
// year, the refusals, the rate lists, the option of one's own rate, the
// printouts and the text file of a schedule, and the shell's entries.
#include "support/PrintTestSupport.h"
#include "support/ErrorText.h"
#include "support/TypedNumbers.h"

#include "core/Cp1250.h"
#include "core/Dates.h"
#include "core/Settings.h"
#include "modules/KalkulatorKredytowy.h"
#include "modules/KalkulatorOdsetkowy.h"
#include "modules/KalkulatorPodatkowy.h"
#include "app/CommandRegistry.h"
#include "app/NewDocRegistry.h"
#include "support/DataFixture.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/HtmlListBox.h"
#include "ui/TabSet.h"
#include "ui/VqxGrid.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include <iostream>
#include <memory>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace CalculatorsTestFile {

namespace {

// Amounts are written as a user types them, with a decimal comma, and read by the program's own
// conversion.
Money Zl(const char *text) { return StrToMoney(QString::fromUtf8(text)); }
// Gives the amount in the program's own format, so the expected labels do not depend on how
// separators and currency are written.
QString Txt(const char *zl) { return MoneyToText(Zl(zl)); }
QString U(const char *text) { return QString::fromUtf8(text); }

// The calculators are forms without stored documents, so a test makes one, fills its boxes and
// reads its labels. The base class supplies the temporary folder and the printing.
class Calculators : public TPrintTest {
protected:
    ~Calculators() override
    {
        // Takes back what RegisterKalkulatoryFinansowe puts into the shell in the last test, so no
        // entry outlives it.
        ResetShellCommands();
        UnregisterNewDocumentForms();
    }
    // Queues the two answers of a PDF printout, the printer dialog and then the file name. It has
    // to be called before the print command, which asks for both before it returns.
    void ExpectPdf(const QString &pdf)
    {
        seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                        [](TVqxForm &form) { PressButton(form, QStringLiteral("bWydrukuj")); });
        seam.ExpectSaveFile(pdf, QStringLiteral("PDF"));
    }
    TScriptedDialogSeam seam;
    TDataFixture m_data{
        tmp, {.Folder = QStringLiteral("program/dane/Firma/"), .IdentitiesRoot = true, .ResetOptions = false}};
};

// The loan of the examples: 10.000,00 at 12 %, 12 monthly instalments from
// 15-01-2007, commission 2 %, fees 50,00.
std::unique_ptr<TeKalkulatorKredytowy> Loan(const char *amount = "10000", int count = 12, bool decreasing = false)
{
    // Only the boxes are filled here; nothing is counted until the caller uses bObliczClick. The
    // form belongs to the caller and goes with the returned pointer.
    std::unique_ptr<TeKalkulatorKredytowy> f(CreateForm<TeKalkulatorKredytowy>());
    f->ceKredytKwota->setText(U(amount));
    f->ceKredytProcent->setText(QStringLiteral("12"));
    f->ceKredytIloscRat->SetInteger(count);
    f->ceCoIleMcy->SetInteger(1);
    f->deKredytData->SetDate(EncodeDate(2007, 1, 15));
    f->ceProwizja->setText(QStringLiteral("2"));
    f->ceOplata->setText(QStringLiteral("50"));
    (decreasing ? f->rbRatyMalejace : f->rbRatyStale)->setChecked(true);
    return f;
}

} // namespace

TEST_F(Calculators, CreditEqualInstalmentsOfTheExampleLoan)
{
    auto f = Loan();
    f->bObliczClick();
    ASSERT_TRUE(f->Computed());
    // Twelve months at 1 % each, compounded: 1,01 to the power of 12 is 1,1268, hence 12,68 %
    // effective.
    EXPECT_EQ(f->lbKredytProcent->text(), U("efektywne: 12,68%, miesięczne 1,00%"));
    // 2 % of 10.000,00. Together with the fees of 50,00 it is taken off the payout: 10.000 - 200 -
    // 50 = 9.750.
    EXPECT_EQ(f->lbProwizja->text(), Txt("200"));
    EXPECT_EQ(f->lbDoWziecia->text(), U("suma do wypłaty: ") + Txt("9750"));
    TVqxGrid &g = *f->sgRaty;
    // The titles, 12 instalments and the row of totals.
    ASSERT_EQ(g.RowCount(), 14);
    EXPECT_EQ(g.PlainCell(1, 0), QStringLiteral("1"));
    // The first instalment falls one month after the loan's date, and the next column counts the
    // days between: 31 from 15 January to 15 February.
    EXPECT_EQ(g.PlainCell(1, 1), QStringLiteral("15-02-2007"));
    EXPECT_EQ(g.PlainCell(1, 2), QStringLiteral("31"));
    // The equal instalment is about 888,49. The first month's interest is 1 % of 10.000,00, so
    // 100,00, and the remaining 788,49 repays the loan.
    EXPECT_EQ(g.PlainCell(1, 3), Txt("788,49"));
    EXPECT_EQ(g.PlainCell(1, 4), Txt("100"));
    EXPECT_EQ(g.PlainCell(12, 1), QStringLiteral("15-01-2008"));
    EXPECT_EQ(g.PlainCell(13, 0), QString());
    // The totals must agree among themselves: 10.000,01 of capital and 661,85 of interest make
    // 10.661,86. The capital is one grosz above the loan because its parts are rounded one by one.
    EXPECT_EQ(g.PlainCell(13, 5), Txt("10661,86"));
    EXPECT_EQ(g.PlainCell(13, 6), Txt("10000,01"));
    EXPECT_EQ(g.PlainCell(13, 7), Txt("661,85"));
    EXPECT_EQ(g.CellAlignment(1, 3), Qt::AlignRight);
    // Interest, commission and fees together: 661,85 + 200 + 50 = 911,85, which is 9,12 % of the
    // loan.
    EXPECT_EQ(f->lbKosztCalkowity->text(), Txt("911,85"));
    EXPECT_EQ(f->lbKosztCalkProc->text(), QStringLiteral("9,12 %"));
}

TEST_F(Calculators, CreditDecreasingPartsSumToTheAmountAndFollowTheDays)
{
    auto f = Loan("10000", 12, true);
    f->bObliczClick();
    ASSERT_TRUE(f->Computed());
    Money sum;
    // The instalments are counted from 1, as in the grid.
    for (int i = 1; i <= 12; ++i)
        sum += f->Raty()[size_t(i)].Kapital;
    EXPECT_EQ(sum, Zl("10000"));
    // 10.000 / 12 rounds to 833,33. Eleven such parts make 9.166,63, so the last one takes the
    // remaining 833,37 and the sum comes out exact.
    EXPECT_EQ(f->Raty()[1].Kapital, Zl("833,33"));
    EXPECT_EQ(f->Raty()[12].Kapital, Zl("833,37"));
    // 10.000,00 × 12 % × 31 / 365, kept to 0,0001
    EXPECT_EQ(f->Raty()[1].Odsetki, Zl("101,9178"));
    // February's 28 days on 9.166,67
    EXPECT_EQ(f->Raty()[2].Odsetki, Zl("84,3836"));
}

TEST_F(Calculators, CreditRefusalsAndClearedResults)
{
    // Each row spoils one input of the example loan. The fees of 9.900 alone would still fit into
    // 10.000; only with the commission of 200 do they exceed it, so the row also shows that both
    // are counted. The two rows beyond money stop the calculation with a message instead of an
    // overflowing figure.
    struct TCase {
        const char *Name;
        const char *Amount;
        const char *Rate;
        int Count;
        const char *Fees;
        QString Error;
    } cases[] = {
        {"501 instalments", "10000", "12", 501, "50", QStringLiteral("Max 500 rat!")},
        {"no amount", "0", "12", 12, "50", U("Zła kwota kredytu!")},
        {"fees above the amount", "10000", "12", 12, "9900", U("Opłaty przekroczyły sumę kredytu!")},
        {"amount beyond money", "100000000000000", "12", 12, "0", TooLargeNumbersMessage},
        {"instalments beyond money", "1000000000", "10000000", 500, "0", TooLargeNumbersMessage},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto f = Loan(c.Amount, c.Count);
        f->ceKredytProcent->setText(U(c.Rate));
        f->ceOplata->setText(U(c.Fees));
        EXPECT_EQ(ErrorTextOf([&] { f->bObliczClick(); }), c.Error);
        // After a refusal the form must not count as computed, or its printouts could be asked for
        // figures that do not exist.
        EXPECT_FALSE(f->Computed());
    }
    // 500 are allowed; a rate of 0 or 0 instalments then clear the results
    for (const char *change : {"rate 0", "0 instalments"}) {
        SCOPED_TRACE(change);
        auto f = Loan("10000", 500);
        f->bObliczClick();
        ASSERT_TRUE(f->Computed());
        // 500 instalments with the titles and the totals; together with the refusal of 501 above
        // this fixes the limit.
        EXPECT_EQ(f->sgRaty->RowCount(), 502);
        // The first letter of the label tells which box is emptied.
        if (change[0] == 'r')
            f->ceKredytProcent->setText(QStringLiteral("0"));
        else
            f->ceKredytIloscRat->SetInteger(0);
        // No error this time: a zero makes the calculator drop its earlier results quietly.
        f->bObliczClick();
        EXPECT_FALSE(f->Computed());
        EXPECT_EQ(f->lbDoWziecia->text(), QString());
        EXPECT_EQ(f->lbKosztCalkowity->text(), QString());
        EXPECT_EQ(f->lbKosztCalkProc->text(), QString());
        // The form was not shown in this test, so isVisible() would be false in any case.
        // isVisibleTo asks whether the grid itself was hidden.
        EXPECT_FALSE(f->sgRaty->isVisibleTo(f.get()));
    }
    auto f = Loan();
    // A form that is filled but not yet calculated has no instalments to hand over.
    EXPECT_EQ(ErrorTextOf([&] { f->bWprowadzClick(); }), U("Nie ma przeliczonych rat kredytu!"));
}

TEST_F(Calculators, CreditPrintsAndSavesItsTextFile)
{
    auto f = Loan();
    f->bObliczClick();
    const QString pdf = tmp.Root() + QStringLiteral("harmonogram.pdf");
    ExpectPdf(pdf);
    f->Drukujharmonogram1Click();
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = PdfText(pdf); // empty without poppler-utils
    if (!text.isEmpty()) {
        EXPECT_TRUE(text.contains(QStringLiteral("788,49"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Suma kredytu"))) << text.toStdString();
    }
    const QString info = tmp.Root() + QStringLiteral("informacje.pdf");
    ExpectPdf(info);
    // A printout of its own beside the schedule, with its own pair of answers.
    f->Drukujinformacj1Click();
    EXPECT_TRUE(QFile::exists(info));

    const QString file = tmp.Root() + QStringLiteral("kredyt.txt");
    seam.ExpectSaveFile(file, U("Gdzie zapisać"));
    f->Zachowajdoplikutekstowego1Click();
    const QByteArray bytes = TTempProgramFolder::ReadFile(file);
    EXPECT_TRUE(bytes.startsWith("Suma kredytu: "));
    // The file is written in cp1250, so the expected text is encoded the same way and compared as
    // bytes.
    EXPECT_TRUE(bytes.contains(EncodeCp1250(U("Opłaty dodatkowe: 50\r\n"))));
    EXPECT_TRUE(bytes.contains(EncodeCp1250(U("- Raty stałe.\r\nHarmonogram spłat kredytu:\r\nNr\tTermin"))));
    // The row of totals leaves its first five columns empty: five tabs stand before the sum that
    // the grid shows in column 5.
    EXPECT_TRUE(bytes.contains(EncodeCp1250(QStringLiteral("\t\t\t\t\t") + Txt("10661,86"))));
    EXPECT_FALSE(bytes.contains("\n\n")) << "every line ends with CR LF";
    // a cancelled save writes nothing
    QFile::remove(file);
    seam.ExpectSaveFile(QString());
    EXPECT_THROW(f->Zachowajdoplikutekstowego1Click(), EVqxIntBreak);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(Calculators, InterestByTheTwoTablesAndOwnRate)
{
    // Set before the form is made, because the box of the own rate takes its value from the
    // option.
    Opcje().StawkaOdsetek = Zl("24");
    std::unique_ptr<TeKalkulatorOdsetkowy> f(CreateForm<TeKalkulatorOdsetkowy>());
    f->show();
    f->ceKwotaGlowna->setText(QStringLiteral("1000"));
    f->ceJuzZaplacono->setText(QStringLiteral("400"));
    f->deTErminPlatnosci->SetDate(EncodeDate(2007, 5, 1));
    f->deDataWystawienia->SetDate(EncodeDate(2007, 6, 14));
    // 30 days to the end of May and 14 in June.
    EXPECT_EQ(f->lbIleDni->text(), QStringLiteral("44 dni"));
    struct TCase {
        // All three tabs count 44 days on the 600,00 still owed. Own rate: 600 x 24 % x 44 / 365 =
        // 17,36. The second tab at 11,5 % gives 8,32; the first has the same rate but rounds to
        // whole złotys, hence 8. The own rate has no table, so its list is empty.
        int Tab;
        const char *Interest;
        const char *Total;
        int Rates;
        const char *Newest;
    } cases[] = {
        {0, "8", "608", 55, "<b>11,5%</b> od 26 kwietnia 2007"},
        {1, "8,32", "608,32", 27, "<b>11,5%</b> od 15 października 2005"},
        {2, "17,36", "617,36", 0, ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Tab);
        f->ts->SetTabIndex(c.Tab);
        f->bPrzeliczClick();
        EXPECT_EQ(f->lbOdsetki->text(), Txt(c.Interest));
        EXPECT_EQ(f->lbRazem->text(), Txt(c.Total));
        EXPECT_EQ(f->lb->Count(), c.Rates);
        if (c.Rates > 0) {
            EXPECT_EQ(f->lb->ItemText(0), U(c.Newest));
        }
        // The box of the own rate belongs to the third tab only. The check needs the form shown,
        // as it was above.
        EXPECT_EQ(f->ceStopaOdsetek->isVisible(), c.Tab == 2);
    }
    // The loop ended on the third tab, so the words are those of 617,36.
    EXPECT_TRUE(f->lbRazemSlownie->text().contains(U("sześćset siedemnaście")));
    // a payment before the due date carries no interest
    f->deDataWystawienia->SetDate(EncodeDate(2007, 4, 20));
    EXPECT_EQ(f->lbIleDni->text(), QStringLiteral("-11 dni"));
    f->bPrzeliczClick();
    EXPECT_EQ(f->lbOdsetki->text(), Txt("0"));

    // the own rate typed is the option's as the calculator closes, kept after a restart
    f->ceStopaOdsetek->setText(QStringLiteral("13,5"));
    f->hide();
    EXPECT_EQ(Opcje().StawkaOdsetek, Zl("13,5"));
    ResetOpcjeToDefaults();
    LoadOptions();
    EXPECT_EQ(Opcje().StawkaOdsetek, Zl("13,5"));
}

// Interest runs only on what is still owed: a payment reaching or passing
// the amount leaves none on any tab (not a negative figure taken off the
// total), while an amount still owed beside the same payment bears it.
TEST_F(Calculators, NoInterestOnNothingOwedOnAnyTab)
{
    Opcje().StawkaOdsetek = Zl("24");
    std::unique_ptr<TeKalkulatorOdsetkowy> f(CreateForm<TeKalkulatorOdsetkowy>());
    f->show();
    f->deTErminPlatnosci->SetDate(EncodeDate(2007, 1, 1));
    f->deDataWystawienia->SetDate(EncodeDate(2007, 12, 31));
    // The three figures of a row stand in the order of the tabs and are indexed by them. From 1
    // January to 31 December there are 364 days, so 1.000,00 at 24 % bears 239,34. Where more was
    // paid than owed the total is the bare difference, for example 1000 - 1500 = -500.
    const struct {
        const char *Amount, *Paid;
        const char *Interest[3]; // tax arrears, statutory, own rate
        const char *Total[3];
    } cases[] = {
        {"1000", "1500", {"0", "0", "0"}, {"-500", "-500", "-500"}},
        {"1000", "1000", {"0", "0", "0"}, {"0", "0", "0"}},
        {"0,01", "1000000", {"0", "0", "0"}, {"-999999,99", "-999999,99", "-999999,99"}},
        // the same days on an amount owed: interest as before
        {"2500", "1500", {"113", "114,68", "239,34"}, {"1113", "1114,68", "1239,34"}},
    };
    for (const auto &c : cases) {
        f->ceKwotaGlowna->setText(U(c.Amount));
        f->ceJuzZaplacono->setText(U(c.Paid));
        for (int tab = 0; tab < 3; ++tab) {
            SCOPED_TRACE(std::string(c.Amount) + " / " + c.Paid + ", tab " + std::to_string(tab));
            f->ts->SetTabIndex(tab);
            f->bPrzeliczClick();
            EXPECT_EQ(f->lbOdsetki->text(), Txt(c.Interest[tab]));
            EXPECT_EQ(f->lbRazem->text(), Txt(c.Total[tab]));
        }
    }
    // a negative rate of one's own charges nothing either
    f->ceStopaOdsetek->setText(QStringLiteral("-5"));
    f->bPrzeliczClick();
    EXPECT_EQ(f->lbOdsetki->text(), Txt("0"));
}

// The own rate typed key by key: kept as the calculator closes, from the
// whole text as the box shows it, never from what was readable on the way to
// it ("1,23" of "1,234.5"). A rate it cannot keep shows no figures, is told
// by name as the calculator closes with the rate that stays, on disk too.
TEST_F(Calculators, TheInterestCalculatorKeepsOnlyAWholeRateItCanKeep)
{
    int tried = 0, told = 0, falseKept = 0;
    for (const TKeptRateText &row : KeptRateTexts()) {
        const QString text = QString::fromUtf16(row.Text);
        SCOPED_TRACE(text.toStdString());
        Opcje().StawkaOdsetek = Zl("24");
        // Saved so that the disk holds 24 as well: a refused rate must be found unchanged there
        // when the options are loaded below.
        SaveOptions();
        std::unique_ptr<TeKalkulatorOdsetkowy> f(CreateForm<TeKalkulatorOdsetkowy>());
        f->show();
        EXPECT_EQ(f->ceStopaOdsetek->text(), U("24,00 %"));
        f->ceKwotaGlowna->setText(QStringLiteral("1000"));
        f->deTErminPlatnosci->SetDate(EncodeDate(2007, 5, 1));
        f->deDataWystawienia->SetDate(EncodeDate(2007, 6, 14));
        f->ts->SetTabIndex(2);
        // Typed key by key, so the box passes through every shorter text on the way and the form
        // reacts to each. Setting the whole text at once would miss a value caught halfway.
        f->ceStopaOdsetek->clear();
        QTest::keyClicks(f->ceStopaOdsetek, text);
        ASSERT_EQ(f->ceStopaOdsetek->text(), text);
        ++tried;
        const QString refusal = KeptRateRefusalText(row, QStringLiteral("Stopa roczna"));
        // Two ways through the loop. A text that can be kept must show the same interest as its
        // plain number set directly. One that cannot must empty the figures and put the reason
        // where the amount in words stands.
        if (row.Kept) {
            const QString interest = f->lbOdsetki->text();
            EXPECT_NE(interest, QString());
            f->ceStopaOdsetek->SetValue(Zl(row.Kept));
            EXPECT_EQ(f->lbOdsetki->text(), interest) << "the figure of the rate shown";
        } else {
            EXPECT_EQ(f->lbOdsetki->text(), QString());
            EXPECT_EQ(f->lbRazem->text(), QString());
            EXPECT_EQ(f->lbRazemSlownie->text(), refusal);
            // Queued before the form is hidden, since the message comes while the calculator
            // closes. It names the rate that stays.
            seam.ExpectMessage(true, refusal + U("\r\nZapamiętana stopa roczna zostaje: 24,00 %."));
        }
        const qsizetype shown = seam.Messages().size();
        f->hide();
        // Counts the messages given while closing, for the summary printed at the end.
        told += int(seam.Messages().size() - shown);
        EXPECT_TRUE(seam.AllAnswered());
        ResetOpcjeToDefaults();
        LoadOptions();
        // Memory was reset just before, so this is the rate on the disk: the new one if it was
        // kept, otherwise the 24 saved at the start of the round.
        const Money expected = Zl(row.Kept ? row.Kept : "24");
        EXPECT_EQ(Opcje().StawkaOdsetek, expected);
        falseKept += Opcje().StawkaOdsetek != expected ? 1 : 0;
    }
    std::cout << "kalkulator odsetek: tried " << tried << ", told " << told << ", false " << falseKept << std::endl;
    EXPECT_EQ(falseKept, 0);
}

// The same texts typed key by key as the yearly gross: the figures of the
// value read, or for a text the rule refuses none at all, neither beside the
// boxes nor in the contribution boxes the gross fills ("1,234" on the way to
// "1,234.5" left 0,12 / 0,08 / 0,03 / 0,10 there).
TEST_F(Calculators, TheTaxCalculatorFillsNoBoxForAGrossItCannotRead)
{
    std::unique_ptr<TeKalkulatorPodatkowy> f(CreateForm<TeKalkulatorPodatkowy>());
    f->show();
    f->cbFormula->setCurrentIndex(2);
    // The contribution boxes are filled from the gross, so a refused text must leave them as empty
    // as the labels.
    const QList<TvqxNumberEdit *> contributions = {f->eZUSemerytalny, f->eZUSrentowy, f->eZUSchorobowy,
                                                   f->eZUSzdrowotny};
    int tried = 0, told = 0, falseShown = 0;
    for (const TKeptRateText &row : KeptRateTexts()) {
        const QString text = QString::fromUtf16(row.Text);
        SCOPED_TRACE(text.toStdString());
        f->eBrutto->clear();
        QTest::keyClicks(f->eBrutto, text);
        ASSERT_EQ(f->eBrutto->text(), text);
        ++tried;
        // For a readable text the box's own value is set again: equal figures show that the typed
        // text and its number lead to the same result.
        if (row.Number) {
            const QString income = f->lbDochod->text(), pension = f->eZUSemerytalny->text();
            EXPECT_NE(income, QString());
            f->eBrutto->SetValue(f->eBrutto->Value());
            EXPECT_EQ(f->lbDochod->text(), income);
            EXPECT_EQ(f->eZUSemerytalny->text(), pension);
            continue;
        }
        // Counts the labels and boxes that still show something; for a refused gross not one of
        // the seven may.
        int shown = 0;
        for (const QLabel *figure : {f->lbDochod, f->lbZUS, f->lbNetto})
            shown += figure->text().isEmpty() ? 0 : 1;
        for (const TvqxNumberEdit *box : contributions)
            shown += box->text().isEmpty() ? 0 : 1;
        EXPECT_EQ(shown, 0);
        falseShown += shown > 0 ? 1 : 0;
        // The tax label carries the refusal, which begins with the text as typed and names the
        // box.
        EXPECT_TRUE(f->lbPodatek->text().startsWith(U("„") + text + U("” w polu „Przychód roczny brutto”")))
            << f->lbPodatek->text().toStdString();
        told += f->lbPodatek->text().contains(text) ? 1 : 0;
    }
    // The monthly pay typed key by key: the gross it made goes with it; a
    // gross typed by hand stays beside a pay that is no number.
    f->eBrutto->clear();
    f->eWynagrodzenie->setText(QStringLiteral("2000"));
    // Twelve months at 2.000. This gross was made by the monthly pay, which is why it disappears
    // below when the pay becomes unreadable.
    ASSERT_EQ(f->eBrutto->Value(), Zl("24000"));
    f->eWynagrodzenie->clear();
    QTest::keyClicks(f->eWynagrodzenie, QStringLiteral("1,234.5"));
    EXPECT_EQ(f->eBrutto->text(), QString());
    for (const TvqxNumberEdit *box : contributions)
        EXPECT_EQ(box->text(), QString()) << box->objectName().toStdString();
    f->eWynagrodzenie->clear();
    // The pay is emptied first and the gross then typed by hand, so it no longer depends on the
    // pay and survives the unreadable text that follows.
    f->eBrutto->setText(QStringLiteral("50000"));
    f->eWynagrodzenie->setText(QStringLiteral("1.23.4"));
    EXPECT_EQ(f->eBrutto->text(), QStringLiteral("50000"));
    std::cout << "kalkulator podatkowy: tried " << tried << ", told " << told << ", false " << falseShown << std::endl;
    EXPECT_EQ(falseShown, 0);
}

TEST_F(Calculators, TaxOfAnEmployeeAndOfALumpSum)
{
    std::unique_ptr<TeKalkulatorPodatkowy> f(CreateForm<TeKalkulatorPodatkowy>());
    f->show();
    EXPECT_EQ(f->lbRok->text(), QStringLiteral("2007"));
    // Rates of the year 2007 shown above; another year may bring others.
    EXPECT_EQ(f->eZUSemerytalnyProc->Value(), Zl("9,76"));
    EXPECT_EQ(f->eZUSzdrowotnyProc->Value(), Zl("7,75"));
    f->cbFormula->setCurrentIndex(2);
    EXPECT_TRUE(f->cbFormula->currentText().contains(U("1.443,09 zł")));
    f->eBrutto->setText(QStringLiteral("100000"));
    // The pension and disability parts are counted on at most 64.620,00: 9,76 % of it is 6.306,91
    // and 6,5 % is 4.200,30. The other two take the full 100.000,00, so 2,45 % and 7,75 % give
    // 2.450 and 7.750.
    EXPECT_EQ(f->eZUSemerytalny->Value(), Zl("6306,91"));
    EXPECT_EQ(f->eZUSrentowy->Value(), Zl("4200,30"));
    EXPECT_EQ(f->eZUSchorobowy->Value(), Zl("2450"));
    EXPECT_EQ(f->eZUSzdrowotny->Value(), Zl("7750"));
    // The gross less the first three contributions and the 1.443,09 named in the chosen formula:
    // 100.000 - 6.306,91 - 4.200,30 - 2.450 - 1.443,09 = 85.599,70. The health part is not taken
    // off here. The net below is this income less the tax of 12.590.
    EXPECT_EQ(f->lbDochod->text(), Txt("85599,70"));
    EXPECT_EQ(f->lbPodatek->text(), Txt("12590"));
    EXPECT_EQ(f->lbNetto->text(), Txt("73009,70"));
    // All four contributions, the health part included: 6.306,91 + 4.200,30 + 2.450 + 7.750.
    EXPECT_EQ(f->lbZUS->text(), Txt("20707,21"));
    // a pension typed by hand stays and counts
    f->eZUSemerytalny->setText(QStringLiteral("5000"));
    EXPECT_EQ(f->eZUSemerytalny->Value(), Zl("5000"));
    EXPECT_EQ(f->lbDochod->text(), Txt("86906,61"));
    // monthly pay makes the yearly gross
    f->eWynagrodzenie->setText(QStringLiteral("2000"));
    EXPECT_EQ(f->eBrutto->Value(), Zl("24000"));

    f->cbFormula->setCurrentIndex(5);
    EXPECT_TRUE(f->cbRodzajRyczaltu->isVisible());
    // With the lump sum the contributions are no longer typed, so the box is locked.
    EXPECT_TRUE(f->eZUSemerytalny->isReadOnly());
    f->cbRodzajRyczaltu->setCurrentIndex(f->cbRodzajRyczaltu->findText(QStringLiteral("5,5 %"), Qt::MatchStartsWith));
    // Emptied before the new gross is typed, as the pay had filled that box itself.
    f->eWynagrodzenie->clear();
    f->eBrutto->setText(QStringLiteral("60000"));
    EXPECT_EQ(f->lbDochod->text(), Txt("54452,64"));
    // 5,5 % of 54.452,64 is 2.994,90, and the income less this tax is the net of 51.457,74.
    EXPECT_EQ(f->lbPodatek->text(), Txt("2994,90"));
    EXPECT_EQ(f->lbNetto->text(), Txt("51457,74"));
    EXPECT_EQ(f->lbZUS->text(), Txt("6722,30"));
}

// The gross typed as the table types it: the figures are those of the value
// read, or, for a text the rule refuses, none at all (never the figures of a
// gross of 0): the tax's place names the box and the text.
TEST_F(Calculators, TheTaxCalculatorShowsNoFiguresForAGrossItCannotRead)
{
    std::unique_ptr<TeKalkulatorPodatkowy> f(CreateForm<TeKalkulatorPodatkowy>());
    f->show();
    f->cbFormula->setCurrentIndex(2);
    for (const TTypedNumber &row : TypedNumbers()) {
        // The table keeps texts for several ways of entry; the form of the row meant for an edit
        // box is taken.
        const TTypedNumber n = row.On(TTypedRoad::Box);
        const QString text = QString::fromUtf16(n.Text);
        SCOPED_TRACE(text.toStdString());
        f->eBrutto->setText(text);
        if (!n.Value) {
            for (const QLabel *figure : {f->lbDochod, f->lbZUS, f->lbNetto})
                EXPECT_EQ(figure->text(), QString()) << figure->objectName().toStdString();
            EXPECT_EQ(f->lbPodatek->text(), TypedNumberRefusalPart(n, U("Przychód roczny brutto")));
            continue;
        }
        // The figures of the typed text are kept and the same number is then set as a value; any
        // difference would mean that the text was read as something else.
        const QString income = f->lbDochod->text(), tax = f->lbPodatek->text();
        f->eBrutto->SetValue(TypedNumberValue(n));
        EXPECT_EQ(f->lbDochod->text(), income);
        EXPECT_EQ(f->lbPodatek->text(), tax);
        EXPECT_NE(income, QString());
    }
}

TEST_F(Calculators, TaxInAYearOutsideTheScaleShowsTheScalesMessage)
{
    // Set before the form is made, so that it opens in 2026. The clock goes back when the test
    // ends.
    ScopedFixedClock later(2026, 3, 2);
    std::unique_ptr<TeKalkulatorPodatkowy> f(CreateForm<TeKalkulatorPodatkowy>());
    f->show();
    f->cbFormula->setCurrentIndex(1);
    f->eBrutto->setText(QStringLiteral("50000"));
    EXPECT_EQ(f->lbPodatek->text(), U("Brak skali podatkowej na rok 2026! Program zna skalę podatkową z lat 2000-2008."));
    EXPECT_EQ(f->lbNetto->text(), QString());
    // The lump sum needs no tax scale, so this formula still gives a net figure in the same year,
    // and the message of the scale does not block the whole calculator.
    f->cbFormula->setCurrentIndex(5);
    EXPECT_EQ(f->lbNetto->text(), Txt("40674,17"));
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(Calculators, TheShellsCommandsAndEntriesOpenTheCalculators)
{
    RegisterKalkulatoryFinansowe();
    for (int entry : {18, 19, 21})
        EXPECT_TRUE(IsNewDocumentFormRegistered(entry)) << entry;
    // Each calculator is only opened and closed again; the form name in the expectation proves
    // that the right one came.
    const auto close = [](TVqxForm &form) { PressButton(form, QStringLiteral("bZamknij")); };
    seam.ExpectForm(QStringLiteral("TeKalkulatorKredytowy"), close);
    EXPECT_FALSE(ShellCommands().CreditCalculator());
    seam.ExpectForm(QStringLiteral("TeKalkulatorOdsetkowy"), close);
    EXPECT_FALSE(ShellCommands().InterestCalculator());
    seam.ExpectForm(QStringLiteral("TeKalkulatorPodatkowy"), close);
    EXPECT_FALSE(ShellCommands().TaxCalculator());
    seam.ExpectForm(QStringLiteral("TeKalkulatorOdsetkowy"), close);
    // Entry 19 must lead to the same form as the shell's interest command above.
    OpenNewDocument(19);
    EXPECT_TRUE(seam.AllAnswered());
}

} // namespace CalculatorsTestFile
