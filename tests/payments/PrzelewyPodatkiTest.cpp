// Tax transfers: the quick payments and their due dates, the title fields,
// the account check, the interest, and the full dialog and quick wizard
// driven by their control names.
#include "PrzelewyPodatkiTestSupport.h"

#include "payments/SzybkaPlatnoscPodatki.h"
#include "payments/PaymentsParts.h"

#include <QListWidget>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace PrzelewyPodatkiTestFile {

namespace {

// Takes UTF-16 literals so that Polish letters survive; the fromLatin1 calls below handle plain
// ASCII only.
QString S(const char16_t *text) { return QString::fromUtf16(text); }

} // namespace

TEST(TaxPaymentTables, QuickPaymentsCountFromThePreviousMonthOrQuarter)
{
    // Y, M and D are the day taken as today, and the strings are the expected answer. Rok is the
    // year of the period paid, not of the due date: on 15 January 2010 code 180 is due on
    // 01-02-2010 but pays M12 of 2009.
    struct TCase {
        int Y, M, D, Code;
        const char *Termin, *Rok, *Okres, *Formularz, *Konto;
    } cases[] = {
        {2007, 3, 3, 150, "26-03-2007", "2007", "M02", "VAT7", "-222-2"}, // 25 March is a Sunday
        {2007, 6, 14, 151, "25-04-2007", "2007", "K01", "VAT7K", "-222-2"},
        {2007, 6, 14, 182, "08-06-2007", "2007", "M05", "KP", "-222-7"}, // 7 June 2007 is Corpus Christi
        {2007, 1, 15, 182, "28-12-2006", "2006", "M12", "KP", "-222-7"},
        {2010, 1, 15, 180, "01-02-2010", "2009", "M12", "PPE", "-222-3"}, // 31 January 2010 is a Sunday
        {2007, 6, 14, 181, "20-04-2007", "2007", "K01", "PPE", "-222-3"},
        {2007, 6, 14, 192, "20-06-2007", "2007", "M05", "CIT2", "-222-1"},
        {2007, 6, 14, 195, "25-06-2007", "2007", "M05", "AKC", "-222-4"},
    };
    for (const TCase &c : cases) {
        // Must stand before QuickTaxPayment, which counts from the current day. Its scope is one
        // pass, so each row gets its own date.
        ScopedFixedClock clock(c.Y, c.M, c.D);
        TSzybkaPlatnoscPodatki p;
        QuickTaxPayment(c.Code, p);
        SCOPED_TRACE(testing::Message() << c.Code << " on " << c.D << "-" << c.M << "-" << c.Y);
        EXPECT_TRUE(p.Valid);
        // Termin is a day count from 30 December 1899, and the cast drops any time of day. For the
        // first row 39167 days lead to 26-03-2007.
        EXPECT_EQ(QDate::fromString(QString::fromLatin1(c.Termin), QStringLiteral("dd-MM-yyyy")), QDate(1899, 12, 30).addDays(qint64(p.Termin)));
        EXPECT_EQ(p.Rok, QString::fromLatin1(c.Rok));
        EXPECT_EQ(p.Okres, QString::fromLatin1(c.Okres));
        EXPECT_EQ(p.Formularz, QString::fromLatin1(c.Formularz));
        EXPECT_EQ(p.RodzajKonta, QString::fromLatin1(c.Konto));
    }
    TSzybkaPlatnoscPodatki unknown;
    QuickTaxPayment(999, unknown);
    EXPECT_FALSE(unknown.Valid);
    // Stops here on a wrong size, since first() and last() need a list that is not empty. The
    // order matters too: the wizard tests pick payments by row number.
    ASSERT_EQ(QuickTaxPayments().size(), 12);
    EXPECT_EQ(QuickTaxPayments().first().Caption, S(u"VAT7 za miesiąc"));
    EXPECT_EQ(QuickTaxPayments().last().Code, 195);
}

TEST(TaxPaymentTables, TitleFieldsAccountsAndIdentifiers)
{
    // Position 0 is the whole year, 1 to 4 the quarters, 5 to 16 the months, and the ten-day
    // periods start at 17. That is why position 9 below gives M05.
    const QStringList periods = TaxPeriodItems();
    ASSERT_EQ(periods.size(), 19);
    EXPECT_EQ(periods.at(0), S(u"R: cały rok"));
    EXPECT_EQ(periods.at(1), S(u"K01: 1. kwartał roku"));
    EXPECT_EQ(periods.at(5), S(u"M01: 1. miesiąc roku - styczeń"));
    EXPECT_EQ(periods.at(18), S(u"D0201: druga dekada stycznia"));
    // The field joins the last two digits of the year with the part of the item before the colon:
    // 2007 and "R: cały rok" give 07R.
    EXPECT_EQ(TaxPeriodField(QStringLiteral("2007"), periods.at(0)), QStringLiteral("07R"));
    EXPECT_EQ(TaxPeriodField(QStringLiteral("2007"), periods.at(9)), QStringLiteral("07M05"));
    EXPECT_EQ(TaxPeriodField(QStringLiteral("2007"), periods.at(17)), QStringLiteral("07D0101"));
    // Hyphens, spaces and everything from the colon on are dropped, and at most six characters
    // stay: ABCDEFGH becomes ABCDEF.
    EXPECT_EQ(TaxFormField(QStringLiteral("VAT-7")), QStringLiteral("VAT7"));
    EXPECT_EQ(TaxFormField(QStringLiteral("PIT 4R: zaliczki")), QStringLiteral("PIT4R"));
    EXPECT_EQ(TaxFormField(QStringLiteral("ABCDEFGH")), QStringLiteral("ABCDEF"));
    // Unlike the form field, this one keeps spaces and punctuation. It also ends at the colon, and
    // the 22 characters before it in the second case are cut to 19.
    EXPECT_EQ(TaxLiabilityField(QStringLiteral("W TYM ODS.7,00 zł")), S(u"W TYM ODS.7,00 zł"));
    EXPECT_EQ(TaxLiabilityField(QStringLiteral("DECYZJA 12345678901234: opis")), QStringLiteral("DECYZJA 12345678901"));

    const QStringList accounts = TaxAccountItems();
    // Account is a position in TaxAccountItems. The prefix alone does not decide: PIT-4R belongs
    // to account 2 but PIT-16 to account 4. A symbol tied to no account, such as ZUS or an empty
    // one, passes. So the failure of lower-case cit2 on account 2 shows that letter case is
    // ignored; an unknown symbol would have passed.
    struct TMatch {
        const char *Symbol;
        int Account;
        bool Matches;
    } matches[] = {
        {"VAT7", 1, true},   {"PIT-4R", 1, false}, {"PIT-4R", 2, true}, {"PIT-16", 4, true}, {"PIT16", 2, false},
        {"KARTA", 4, true},  {"KP", 2, false},     {"CIT2", 0, true},   {"cit2", 2, false},  {"AKC", 3, true},
        {"PPE", 2, true},    {"PPD", 1, false},    {"ZUS", 1, true},    {"", 0, true},
    };
    for (const TMatch &m : matches)
        EXPECT_EQ(TaxAccountMatchesForm(QString::fromLatin1(m.Symbol), accounts.at(m.Account)), m.Matches)
            << m.Symbol << " / " << accounts.at(m.Account).toStdString();

    // Field is what remains after cleaning and Valid the verdict on the text. The last digit of a
    // NIP is a check digit: the weighted sum of 123987654 is 195, which leaves 8 when divided by
    // 11, so the number ending in 48 passes and the one ending in 49 fails.
    struct TId {
        int Kind;
        const char *Text, *Field;
        bool Valid;
    } ids[] = {
        {0, "123-987-65-48", "1239876548", true}, {0, "123-987-65-49", "1239876549", false},
        {1, "123456785", "123456785", true},      {2, "44051401359", "44051401359", true},
        {3, "abc 123456", "ABC123456", true},     {4, "AB 1234567", "AB1234567", true},
        {4, "AB-12", "AB12", false},
    };
    for (const TId &id : ids) {
        // Cleaning does not depend on validity: AB-12 still becomes AB12 although it is refused as
        // an identifier.
        EXPECT_EQ(TaxIdField(id.Kind, QString::fromLatin1(id.Text)), QString::fromLatin1(id.Field)) << id.Text;
        EXPECT_EQ(IsValidTaxId(id.Kind, QString::fromLatin1(id.Text)), id.Valid) << id.Text;
    }
    // The item text starts with the character that goes into the identifier type box; the dialog
    // test below expects the same 2 for kind 4.
    EXPECT_EQ(TaxIdKindItems().at(4).left(1), QStringLiteral("2"));
}

TEST(TaxPaymentTables, InterestUnder660IsNotPaid)
{
    const Money liability = StrToMoney(u"1000");
    const TDateTime due = EncodeDate(2007, 6, 25);
    // From 25 June to 15 July is 20 days. The interest comes to 6, under the 6,60 limit, so
    // Odsetki still reports it while Kwota stays at the bare liability.
    const TTaxInterest small = TaxInterest(true, liability, EncodeDate(2007, 7, 15), due);
    EXPECT_EQ(small.Odsetki, StrToMoney(u"6"));
    EXPECT_FALSE(small.Placone);
    EXPECT_EQ(small.Opis, S(u"- odsetek poniżej 6,60 zł nie płaci się."));
    EXPECT_EQ(small.Zobowiazanie, QString());
    EXPECT_EQ(small.Kwota, liability);
    // One more day, 21 in all, is enough: the interest is rounded to 7, is payable, and is added
    // to give 1007.
    const TTaxInterest paid = TaxInterest(true, liability, EncodeDate(2007, 7, 16), due);
    EXPECT_TRUE(paid.Placone);
    EXPECT_EQ(paid.Zobowiazanie, S(u"W TYM ODS.7,00 zł"));
    EXPECT_EQ(paid.Opis, S(u"odsetki za zwłokę wynoszą 7,00 zł"));
    EXPECT_EQ(paid.Kwota, StrToMoney(u"1007"));
    // With the first argument false no interest is added, however late the payment; here it is 189
    // days late.
    EXPECT_EQ(TaxInterest(false, liability, EncodeDate(2007, 12, 31), due).Kwota, liability);
    // Paying five days early must give zero, not a negative interest that would lower the amount.
    EXPECT_EQ(TaxInterest(true, liability, EncodeDate(2007, 6, 20), due).Odsetki, Money()) << "paid before the due date";
}

// ---- The full dialog ---------------------------------------------------------------

TEST_F(TaxTransferTest, VatForMayPlannedToTheOfficeOfTheFirm)
{
    // The script is only stored here and runs when ShowNewPrzelewPodatki opens the form, so it
    // must be registered before that call. The cast relies on the form name given to ExpectForm.
    seam.ExpectForm(QStringLiteral("TeNowyPrzelewPodatki"), [&](TVqxForm &f) {
        auto &form = static_cast<TeNowyPrzelewPodatki &>(f);
        EXPECT_TRUE(form.lbUser->Caption().contains(S(u"Pracownia Komputerowa Żagiel")));
        EXPECT_EQ(form.eID->text(), QStringLiteral("123-987-65-48"));
        // The edit box keeps the dashes as typed, while the preview shows the cleaned number that
        // goes into the title.
        EXPECT_EQ(form.qrID->text(), QStringLiteral("1239876548"));
        EXPECT_EQ(form.qrRodzajID->text(), QStringLiteral("N"));
        EXPECT_TRUE(form.cbOkres->currentText().startsWith(QStringLiteral("M05")));
        // Choosing the quick payment fills the due date, payment date, year, period, form and
        // account together; the checks below follow that one change.
        form.cbSzybkaPlatnosc->setCurrentIndex(form.cbSzybkaPlatnosc->findText(S(u"VAT7 za miesiąc")));
        EXPECT_EQ(form.deTermin->text(), QStringLiteral("25-06-2007"));
        EXPECT_EQ(form.deData->text(), QStringLiteral("25-06-2007"));
        EXPECT_EQ(form.cbRok->currentText(), QStringLiteral("2007"));
        EXPECT_EQ(form.qrOkres->text(), QStringLiteral("07M05"));
        EXPECT_EQ(form.qrFormularz->text(), QStringLiteral("VAT7"));
        EXPECT_TRUE(form.cbKonto->currentText().startsWith(QStringLiteral("-222-2")));
        EXPECT_EQ(form.SelectedOffice(), office);
        EXPECT_EQ(form.lbKonto->text(), QStringLiteral("43101010780001232222000000"));
        // The dot groups thousands and the comma marks decimals. The total follows at once and
        // equals the liability, as no interest is involved.
        form.ceKwotaZobow->setText(QStringLiteral("1.000,00"));
        EXPECT_EQ(form.ceKwota->Value(), Zl("1000"));
        EXPECT_TRUE(form.lbKwotaSlownie->text().startsWith(S(u"jeden tysiąc"))) << form.lbKwotaSlownie->text().toStdString();
        // A planned transfer is stored without printing, so this test scripts no printer dialog.
        form.cbPlanuj->setChecked(true);
        // The same button first turns to page 1 and then, pressed there, finishes the dialog.
        PressButton(form, QStringLiteral("bZakonczDalej"));
        EXPECT_EQ(form.nb->PageIndex(), 1);
        PressButton(form, QStringLiteral("bZakonczDalej"));
    });
    EXPECT_TRUE(ShowNewPrzelewPodatki());
    ASSERT_EQ(PrzelewyList()->Count(), 1);
    auto *p = dynamic_cast<TPrzelewPodatki *>(PrzelewyList()->GetItem(0));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(LastPrzelew(), p);
    // Built from the form, period and identifier fields, in that order.
    EXPECT_EQ(p->Title(), QStringLiteral("VAT7 07M05 1239876548"));
    EXPECT_EQ(p->Amount(), Zl("1000"));
    // The document carries the payment date chosen in the dialog, not the day it was entered.
    EXPECT_EQ(p->DocDate(), EncodeDate(2007, 6, 25));
    EXPECT_TRUE(p->Planned());
    EXPECT_EQ(p->FormKind(), 36);
    EXPECT_EQ(p->podTypID(), QStringLiteral("N"));
    EXPECT_EQ(p->Odbiorca.Konto, QStringLiteral("43101010780001232222000000"));
    EXPECT_EQ(p->Zleceniodawca.NIP, QStringLiteral("123-987-65-48"));
}

TEST_F(TaxTransferTest, WrongAccountStopsForAnOfficeNotForAContractorAndCancelMakesNothing)
{
    seam.ExpectForm(QStringLiteral("TeNowyPrzelewPodatki"), [&](TVqxForm &f) {
        auto &form = static_cast<TeNowyPrzelewPodatki &>(f);
        // Position 1 is the account that the table test pairs with VAT7, so typing PIT-4R later
        // creates the mismatch.
        form.cbKonto->setCurrentIndex(1);
        form.cbPlanuj->setChecked(true);
        PressButton(form, QStringLiteral("bZakonczDalej"));
        form.cbFormularz->setEditText(QStringLiteral("PIT-4R"));
        PressButton(form, QStringLiteral("bZakonczDalej"));
        EXPECT_EQ(form.nb->PageIndex(), 1) << "the stop keeps the dialog open";
        EXPECT_EQ(PrzelewyList()->Count(), 0);
        // The first press returns to page 0 and the second leaves the dialog, which makes the call
        // return false.
        PressButton(form, QStringLiteral("bWstecz"));
        PressButton(form, QStringLiteral("bWstecz"));
    });
    seam.ExpectMessage(true, S(u"Wykryłem niezgodność numeru konta z tytułem wpłaty!"));
    EXPECT_FALSE(ShowNewPrzelewPodatki());
    EXPECT_EQ(LastPrzelew(), nullptr);

    seam.ExpectForm(QStringLiteral("TeNowyPrzelewPodatki"), [&](TVqxForm &f) {
        auto &form = static_cast<TeNowyPrzelewPodatki &>(f);
        form.cbKonto->setCurrentIndex(1);
        form.cbKontrahenci->setCurrentIndex(0);
        // Qt signals a change of index only when the value differs, so the handler is called
        // directly; row 0 then counts as chosen even if it was already current.
        form.cbKontrahenci->Change(form.cbKontrahenci);
        EXPECT_TRUE(form.rbKontrahent->isChecked());
        // This is the contractor's own account, not one derived from the tax kind, so the account
        // check does not apply. The same PIT-4R entry that was stopped above goes through without
        // a message.
        EXPECT_EQ(form.lbKonto->text(), QStringLiteral("34124010530000123456789012"));
        form.cbPlanuj->setChecked(true);
        PressButton(form, QStringLiteral("bZakonczDalej"));
        form.cbFormularz->setEditText(QStringLiteral("PIT-4R"));
        PressButton(form, QStringLiteral("bZakonczDalej"));
    });
    EXPECT_TRUE(ShowNewPrzelewPodatki());
    ASSERT_EQ(PrzelewyList()->Count(), 1);
    auto *p = static_cast<TCustomPrzelew *>(PrzelewyList()->GetItem(0));
    EXPECT_EQ(p->Odbiorca.Nazwa, QStringLiteral("Testowo Sp. z o.o."));
    EXPECT_EQ(p->Title(), QStringLiteral("PIT4R 07M05 1239876548"));
}

TEST_F(TaxTransferTest, OfficeWithoutTheAccountStops)
{
    // Changed before the dialog opens, because the form reads the account from this office.
    office->Konto = QStringLiteral("61109010140000071219812874"); // an NRB of no tax-office form
    seam.ExpectForm(QStringLiteral("TeNowyPrzelewPodatki"), [&](TVqxForm &f) {
        auto &form = static_cast<TeNowyPrzelewPodatki &>(f);
        form.cbPlanuj->setChecked(true);
        form.cbFormularz->setEditText(QStringLiteral("PIT5"));
        PressButton(form, QStringLiteral("bZakonczDalej"));
        // The first press only turns the page; the check for the account runs on this second one
        // and leaves the dialog on page 1.
        PressButton(form, QStringLiteral("bZakonczDalej"));
        EXPECT_EQ(form.nb->PageIndex(), 1);
        PressButton(form, QStringLiteral("bWstecz"));
        PressButton(form, QStringLiteral("bWstecz"));
    });
    seam.ExpectMessage(true, S(u"Urząd skarbowy nie ma numeru konta dla tego rodzaju podatku!"));
    EXPECT_FALSE(ShowNewPrzelewPodatki());
    EXPECT_EQ(PrzelewyList()->Count(), 0);
}

TEST_F(TaxTransferTest, InterestPassportAndTheBooksEntryPoint)
{
    seam.ExpectForm(QStringLiteral("TeNowyPrzelewPodatki"), [&](TVqxForm &f) {
        auto &form = static_cast<TeNowyPrzelewPodatki &>(f);
        // These values are there before the script touches anything: they come from the code 170
        // and the amount 500 passed to ShowNewPrzelewPodatkiFor below.
        EXPECT_EQ(form.cbFormularz->currentText(), QStringLiteral("PIT5"));
        EXPECT_TRUE(form.cbKonto->currentText().startsWith(QStringLiteral("-222-3")));
        EXPECT_EQ(form.ceKwota->text(), QStringLiteral("500,00"));
        // Compared with the VAT7 account of the same office, the kind digit changes from 2 to 3
        // and the leading check digits from 43 to 90, so the whole number is worked out anew.
        EXPECT_EQ(form.lbKonto->text(), QStringLiteral("90101010780001232223000000"));

        form.cbOdsetki->setChecked(true);
        form.deTermin->SetDate(EncodeDate(2007, 6, 25));
        form.ceKwotaZobow->setText(QStringLiteral("1.000,00"));
        // 20 days late: the note about small interest appears and the total stays at 1000.
        form.deData->SetDate(EncodeDate(2007, 7, 15));
        EXPECT_EQ(form.lbMaleOdsetki->text(), S(u"- odsetek poniżej 6,60 zł nie płaci się."));
        EXPECT_EQ(form.ceKwota->Value(), Zl("1000"));
        // 21 days late: the interest passes the limit, so the liability text and the total must
        // both change with the date alone.
        form.deData->SetDate(EncodeDate(2007, 7, 16));
        EXPECT_EQ(form.cbZobow->currentText(), S(u"W TYM ODS.7,00 zł"));
        EXPECT_EQ(form.qrZobow->text(), S(u"W TYM ODS.7,00 zł"));
        EXPECT_EQ(form.ceKwota->Value(), Zl("1007"));

        // Changing the identifier kind also loads the stored number of that kind, here the
        // passport, into the edit box.
        form.cbRodzajID->setCurrentIndex(4);
        EXPECT_EQ(form.eID->text(), QStringLiteral("AB 1234567"));
        EXPECT_EQ(form.qrID->text(), QStringLiteral("AB1234567"));
        EXPECT_EQ(form.qrRodzajID->text(), QStringLiteral("2"));
        // One press is enough, as the dialog never left page 0.
        PressButton(form, QStringLiteral("bWstecz"));
    });
    EXPECT_FALSE(PaymentsServices().ShowNewPrzelewPodatkiFor(170, Zl("500")));
    EXPECT_EQ(PrzelewyList()->Count(), 0);
}

TEST_F(TaxTransferTest, PrintedAtOnceOrTakenOutAgainWhenThePrinterDialogIsCancelled)
{
    seam.ExpectForm(QStringLiteral("TeNowyPrzelewPodatki"), [&](TVqxForm &f) {
        auto &form = static_cast<TeNowyPrzelewPodatki &>(f);
        form.cbSzybkaPlatnosc->setCurrentIndex(form.cbSzybkaPlatnosc->findText(S(u"VAT7 za miesiąc")));
        form.ceKwotaZobow->setText(QStringLiteral("100"));
        PressButton(form, QStringLiteral("bZakonczDalej"));
        // The transfer is not planned, so finishing asks for a printer. That dialog is scripted
        // below to cancel, and the checks that follow see the state after it has closed.
        PressButton(form, QStringLiteral("bZakonczDalej"));
        EXPECT_EQ(PrzelewyList()->Count(), 0) << "the unprinted transfer is taken out";
        EXPECT_EQ(LastPrzelew(), nullptr);
        EXPECT_EQ(form.nb->PageIndex(), 1) << "the form stays open";
        {
            // Only one printer dialog is scripted, so the second attempt has to print without
            // asking. The inner block limits the switches to this press.
            TPrintSwitches quiet(true, true);
            PressButton(form, QStringLiteral("bZakonczDalej"));
        }
    });
    // Registered after the main form but used while that form is still open, during its second
    // button press.
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bAnuluj")); });
    EXPECT_TRUE(ShowNewPrzelewPodatki());
    ASSERT_EQ(PrzelewyList()->Count(), 1);
    auto *p = static_cast<TCustomPrzelew *>(PrzelewyList()->GetItem(0));
    EXPECT_FALSE(p->Planned());
    EXPECT_EQ(LastPrzelew(), p);
}

// ---- The quick wizard ---------------------------------------------------------------

TEST_F(TaxTransferTest, QuickWizardPaysTheOwnOfficeWithTheNipDigits)
{
    seam.ExpectForm(QStringLiteral("TeMojNowyPrzelewPodatki"), [&](TVqxForm &f) {
        auto &form = static_cast<TeMojNowyPrzelewPodatki &>(f);
        EXPECT_EQ(form.eJaNazwa->text(), S(u"Pracownia Komputerowa Żagiel"));
        EXPECT_EQ(form.SelectedOffice(), office) << "the office of the NIP";
        // isHidden reads the widget's own hide flag, while isVisible would also be false when a
        // parent is not shown. The double negation here means that the warning mark must be off.
        EXPECT_FALSE(!form.iZlyJaNIP->isHidden());
        // The first quarter's VAT is late: its interest is added to the
        // liability typed, never to an amount that already holds it.
        form.eKwota->setText(QStringLiteral("1.000,00"));
        form.cbSzybkaPlatnosc->setCurrentRow(4);
        // Kept as a variable so that the later return to row 4 can be compared with exactly this
        // sum.
        const Money withInterest = form.eKwota->Value();
        EXPECT_GT(withInterest, Zl("1006.6"));
        EXPECT_TRUE(form.cbZobow->currentText().startsWith(QStringLiteral("W TYM ODS.")));
        // Moving to a payment that is not late must take the interest off again and bring back the
        // 1000 that was typed.
        form.cbSzybkaPlatnosc->setCurrentRow(0);
        EXPECT_EQ(form.eKwota->Value(), Zl("1000"));
        EXPECT_EQ(form.cbZobow->currentText(), QString());
        // If interest were counted on the amount shown with interest, it would grow with each
        // visit to this row; the equal sum rules that out.
        form.cbSzybkaPlatnosc->setCurrentRow(4);
        EXPECT_EQ(form.eKwota->Value(), withInterest);
        // Typed while the late payment is selected, this becomes the new liability, so row 0 then
        // shows 250 and not the earlier 1000.
        form.eKwota->setText(QStringLiteral("250,00"));
        form.cbSzybkaPlatnosc->setCurrentRow(0);
        EXPECT_EQ(form.eKonto->text(), QStringLiteral("43101010780001232222000000"));
        EXPECT_FALSE(!form.iZlyKonto->isHidden());
        EXPECT_EQ(form.qrOkres->text(), QStringLiteral("07M05"));
        EXPECT_EQ(form.qrFormularz->text(), QStringLiteral("VAT7"));
        EXPECT_TRUE(form.lbPodglad->text().contains(QStringLiteral("**250,00")));
        // Only the check digit is wrong, which must turn the mark on. The valid number is put back
        // before the wizard goes on.
        form.eJaNIP->setText(QStringLiteral("123-987-65-49"));
        EXPECT_TRUE(!form.iZlyJaNIP->isHidden());
        form.eJaNIP->setText(QStringLiteral("123-987-65-48"));
        // Lives to the end of the script, so the last step prints without a printer dialog.
        TPrintSwitches quiet(true, true);
        // Two presses go through pages 0 and 1 to page 2, and the third prints and closes.
        for (int i = 0; i < 3; ++i)
            PressButton(form, QStringLiteral("bDalej1"));
    });
    EXPECT_TRUE(ShowMojNowyPrzelewPodatki());
    ASSERT_EQ(PrzelewyList()->Count(), 1);
    auto *p = dynamic_cast<TPrzelewPodatki *>(PrzelewyList()->GetItem(0));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->podID(), QStringLiteral("1239876548"));
    EXPECT_EQ(p->podTypID(), QStringLiteral("N"));
    EXPECT_EQ(p->Title(), QStringLiteral("VAT7 07M05 1239876548"));
    EXPECT_EQ(p->Amount(), Zl("250"));
    // No payment date is set in this script, and the document gets 14 June, not the due date of 25
    // June.
    EXPECT_EQ(p->DocDate(), EncodeDate(2007, 6, 14));
    EXPECT_EQ(LastPrzelew(), p);
}

TEST_F(TaxTransferTest, QuickWizardKeepsNothingWhenThePrintoutIsCancelled)
{
    seam.ExpectForm(QStringLiteral("TeMojNowyPrzelewPodatki"), [&](TVqxForm &f) {
        auto &form = static_cast<TeMojNowyPrzelewPodatki &>(f);
        form.eKwota->setText(QStringLiteral("250,00"));
        form.cbSzybkaPlatnosc->setCurrentRow(0);
        for (int i = 0; i < 3; ++i)
            PressButton(form, QStringLiteral("bDalej1"));
        // Checked after the third press, when the printer dialog has been cancelled: the list is
        // empty again and the wizard still stands on its last page.
        EXPECT_EQ(PrzelewyList()->Count(), 0);
        EXPECT_EQ(form.nb->PageIndex(), 2);
        // Three presses are needed: from page 2 to 1, from 1 to 0, and out of the wizard.
        PressButton(form, QStringLiteral("bWstecz1"));
        PressButton(form, QStringLiteral("bWstecz1"));
        PressButton(form, QStringLiteral("bWstecz1"));
    });
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bAnuluj")); });
    EXPECT_FALSE(ShowMojNowyPrzelewPodatki());
    EXPECT_EQ(PrzelewyList()->Count(), 0);
}

TEST_F(TaxTransferTest, NewDocumentEntriesOpenTheDialogs)
{
    // Only registration is checked for these entries; 33 alone is opened below, and it leads to
    // the full tax dialog.
    for (int entry : {17, 33, 55})
        EXPECT_TRUE(IsNewDocumentFormRegistered(entry)) << entry;
    seam.ExpectForm(QStringLiteral("TeNowyPrzelewPodatki"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bWstecz")); });
    // False because the script leaves the dialog at once, so the result of the dialog reaches the
    // caller of OpenNewDocument.
    EXPECT_FALSE(OpenNewDocument(33));
}

} // namespace PrzelewyPodatkiTestFile
