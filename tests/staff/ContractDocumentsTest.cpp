// The contract documents: the contract text's fields as data, every contract
// template filled, and the bill, receipt and settlements laid out.
#include "ContractPrintSupport.h"

#include "core/Cp1250.h"
#include "data/PrintFields.h"
#include "platform/ProgramFolder.h"
#include "staff/CivilContracts.h"
#include "staff/ContractDocuments.h"
#include "data/DataLayerStartup.h"
#include "staff/EdycjaRozliczeniaUmowy.h"
#include "staff/StaffSlots.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"

#include <QCheckBox>
#include "staff/Umowa.h"

#include <QPrinter>

#include <memory>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace ContractDocumentsTestFile {

namespace {

// The dot is the decimal sign here. In the C locale stold stops at a comma, so "97,6" would
// quietly become 97.
Money Zl(const char *text) { return Money::FromValue(std::stold(text)); }

// Looks a value up by its key, for checks where the value alone matters. The key is UTF-16 because
// many keys hold Polish letters.
QString Value(const QStringList &f, const char16_t *key) { return PrintFieldValue(f, QString::fromUtf16(key)); }
// Compares a whole KEY=value line, so a right value under a wrong key, or one with extra text
// after it, does not count as found.
bool Has(const QStringList &f, const char16_t *line) { return f.contains(QString::fromUtf16(line)); }

class ContractDocuments : public TPrintTest {
protected:
    // The state set here is a cash mandate paid monthly. The tests change one trait after another
    // on this object, so a later step in a test builds on what the earlier ones left.
    ContractDocuments()
    {
        InstallContractTemplates();
        // The mandate of the main road: 1.000,00 a month, three payments from
        // 31-01-2007, 14 days, in cash.
        c = std::make_unique<TUmowa>();
        c->SetNumber(QStringLiteral("UM/1/2007"));
        c->SetPlace(QStringLiteral("Opole"));
        c->SetSubject(QStringLiteral("prowadzenie zajęć"));
        c->SetDrawnUpDate(EncodeDate(2007, 1, 10));
        c->SetTermFrom(EncodeDate(2007, 1, 10));
        c->SetTermTo(EncodeDate(2007, 3, 31));
        c->SetFirstPaymentDate(EncodeDate(2007, 1, 31));
        c->SetMonthlyPayMode(true);
        c->SetMonthlyPay(Zl("1000"));
        c->SetMonthlyPayments(3);
        c->SetDaysToPay(14);
        c->SetCopies(2);
        c->SetCostsRate(Zl("20"));
        c->Zleceniodawca.Firma = QStringLiteral("Pracownia Stron");
        c->Zleceniodawca.Imie = QStringLiteral("Jan");
        c->Zleceniodawca.Nazwisko = QStringLiteral("Nowak");
        c->Zleceniobiorca.Imie = QStringLiteral("Zleceniobiorca");
        c->Zleceniobiorca.Nazwisko = QStringLiteral("A");
        c->Zleceniobiorca.Miasto = QStringLiteral("Nysa");
    }

    // A bill with the settlement of 1.000,00 gross, every box, default rates.
    TRachunekUmowy &AddBill(int number, TDateTime billDate)
    {
        // The bill is built with a pointer to its contract and then moved into it. The contract
        // owns it from there on, so the returned reference is good only while the contract keeps
        // the bill.
        auto bill = std::make_unique<TRachunekUmowy>(c.get());
        bill->SetNumber(QStringLiteral("UM/1/2007/") + QString::number(number));
        bill->SetBillDate(billDate);
        // The amounts agree with one another: 97.60 + 65 + 24.50 = 187.10, 97.60 + 65 + 18 + 24.50
        // + 1.50 = 206.60, and these two with 69.10 give 462.80. The net is 1000 - 187.10 - 69.10
        // - 61 = 682.80. Changing one figure means changing those built on it and the texts the
        // tests expect.
        const char *amounts[krKwotCount] = {"1000",  "97.6", "97.6", "65",   "65",  "24.5",  "18",
                                            "187.1", "206.6", "69.1", "63",   "162.58", "650", "123.5",
                                            "61",    "682.8", "61",   "462.8", "24.5", "1.5"};
        // The array takes its size from krKwotCount. If that number grows and no text is added
        // above, the new places hold null pointers, which Zl cannot turn into a string.
        for (int i = 0; i < krKwotCount; ++i)
            bill->SetAmount(i, Zl(amounts[i]));
        return *c->AddBill(std::move(bill));
    }

    static bool NoKeyLeft(const QString &text)
    {
        // Digits are not in the pattern, so a bracket with a number in it is not taken for a key;
        // a paragraph sign alone in brackets is, which shows that numbering did not happen.
        return !text.contains(QRegularExpression(QStringLiteral(u"\\[[A-ZĄĆĘŁŃÓŚŹŻ#§-]+\\]")));
    }

    std::unique_ptr<TUmowa> c;
};

TEST_F(ContractDocuments, TheMandateKeyList)
{
    // The loops print the line they looked for on failure, since a bare true or false would not
    // tell which key is wrong.
    const QStringList f = ContractTextFields(*c);
    for (const char16_t *line : {u"ZLECENIE=TAK", u"WYNAGRODZENIE-KWOTOWE=TAK", u"WYNAGRODZENIE=1.000,00 zł",
                                 u"FORMUŁA-PŁATNOŚCI=przez 3 miesiące od 31 stycznia 2007",
                                 u"KOSZTY-UZYSKANIA-PROCENT=20,00%", u"WYPŁATA-JAK=w gotówce do rąk Wykonawcy",
                                 u"WYPŁATA-ILEDNI=14", u"ILE-EGZ=2", u"NUMER=UM/1/2007", u"MIEJSCOWOŚĆ=Opole",
                                 u"NAZWA-UMOWY=zlecenie", u"TERMIN-DO=31 marca 2007", u"DATA=10 stycznia 2007",
                                 u"WYKONAWCA-NAZWISKO=A", u"ZLECENIODAWCA-FIRMA=Pracownia Stron"})
        EXPECT_TRUE(Has(f, line)) << QString::fromUtf16(line).toStdString();
    // Flag keys only when they hold.
    for (const char16_t *line : {u"DZIEŁO=TAK", u"PRACA=TAK", u"WYNAGRODZENIE-STAWKA=TAK", u"PRAWA-AUTORSKIE=TAK",
                                 u"KLAUZULA-KC=TAK", u"WYNAGRODZENIE-TAJNE=TAK"})
        EXPECT_FALSE(Has(f, line)) << QString::fromUtf16(line).toStdString();
    // Without additional provisions the value is empty, so a template that places the key gets no
    // stray paragraph from it.
    EXPECT_EQ(Value(f, u"DODATKOWE"), QString());
    // The star leaves room for further templates of the same kind beside the standard one; taking
    // it out gives the standard file's name, as the template test below does.
    EXPECT_EQ(ContractTemplateMask(*c), QStringLiteral("wzorzec_umowa_zlecenie*.vqx"));
}

TEST_F(ContractDocuments, KindsPaysAndClausesOfTheKeyList)
{
    // Polish has three forms for counted months. One gives "miesiąc", the fixture's three give
    // "miesiące" in the test above, and five give "miesięcy", so the three numbers cover the
    // forms.
    c->SetMonthlyPayments(1);
    EXPECT_TRUE(Has(ContractTextFields(*c), u"FORMUŁA-PŁATNOŚCI=przez 1 miesiąc od 31 stycznia 2007"));
    c->SetMonthlyPayments(5);
    EXPECT_TRUE(Has(ContractTextFields(*c), u"FORMUŁA-PŁATNOŚCI=przez 5 miesięcy od 31 stycznia 2007"));

    // Specific work, fixed pay, by transfer, every clause.
    c->SetSpecificWork(true);
    // The test does not switch the monthly mode off, yet the fixed amount and "jednorazowo" are
    // expected, so a fixed payment must win over the monthly one set in the fixture.
    c->SetFixedPayMode(true);
    c->SetFixedPay(Zl("2500"));
    c->SetByTransfer(true);
    // Seven flags are raised and seven keys expected below. The keys do not repeat the slot names,
    // so a new clause needs its slot here and its key in the list.
    for (TUmowa::Slot flag : {TUmowa::AuthorsRightsSlot, TUmowa::ClauseDamageSlot, TUmowa::ClauseTermSlot,
                              TUmowa::ClauseFaultSlot, TUmowa::ClauseWrittenFormSlot, TUmowa::ClauseInstructionsSlot,
                              TUmowa::ClauseCivilCodeSlot})
        c->SetMBool(flag, true);
    QStringList f = ContractTextFields(*c);
    for (const char16_t *line : {u"DZIEŁO=TAK", u"WYNAGRODZENIE=2.500,00 zł", u"FORMUŁA-PŁATNOŚCI=jednorazowo",
                                 u"WYPŁATA-JAK=w formie przelewu na rachunek bankowy Wykonawcy",
                                 u"PRAWA-AUTORSKIE=TAK", u"KLAUZULA-SZKODA=TAK", u"KLAUZULA-TERMIN=TAK",
                                 u"KLAUZULA-WINA=TAK", u"KLAUZULA-FORMAPISEMNA=TAK", u"KLAUZULA-EMAIL=TAK",
                                 u"KLAUZULA-KC=TAK"})
        EXPECT_TRUE(Has(f, line)) << QString::fromUtf16(line).toStdString();
    EXPECT_FALSE(Has(f, u"ZLECENIE=TAK"));
    EXPECT_EQ(ContractTemplateMask(*c), QStringLiteral("wzorzec_umowa_o_dzielo*.vqx"));

    // Employment without an end, by rate, the employment clauses.
    c->SetSpecificWork(false);
    c->SetEmployment(true);
    // Both other modes are cleared before the rate is switched on, so the amount shown can come
    // from the rate of 25,00 alone.
    c->SetFixedPayMode(false);
    c->SetMonthlyPayMode(false);
    c->SetRateMode(true);
    c->SetPayRate(Zl("25"));
    c->SetRateDescription(QStringLiteral("godzinę"));
    // Zero stands for no end date. Employment turns it into "na czas nieokreślony", while the
    // mandate checked further down leaves the value empty.
    c->SetTermTo(0);
    for (TUmowa::Slot flag : {TUmowa::PaySecretSlot, TUmowa::ClauseWorkRulesSlot, TUmowa::ClauseNoCompetitionSlot,
                              TUmowa::ClauseSecrecySlot, TUmowa::ClauseComputerSlot, TUmowa::ClauseInternetSlot,
                              TUmowa::ClauseGoodNameSlot, TUmowa::ClauseNoticeSlot})
        c->SetMBool(flag, true);
    f = ContractTextFields(*c);
    for (const char16_t *line :
         {u"PRACA=TAK", u"TERMIN-DO=na czas nieokreślony", u"WYNAGRODZENIE-STAWKA=TAK", u"WYNAGRODZENIE=25,00 zł",
          u"STAWKA=25,00 zł", u"STAWKA-ZA=godzinę", u"FORMUŁA-PŁATNOŚCI=co miesiąc", u"WYNAGRODZENIE-TAJNE=TAK",
          u"KLAUZULA-REGULAMIN=TAK", u"KLAUZULA-KONKURENCJA=TAK", u"KLAUZULA-TAJEMNICA=TAK",
          u"KLAUZULA-KOMPUTER=TAK", u"KLAUZULA-INTERNET=TAK", u"KLAUZULA-DOBREIMIE=TAK",
          u"KLAUZULA-WYPOWIEDZENIE=TAK"})
        EXPECT_TRUE(Has(f, line)) << QString::fromUtf16(line).toStdString();
    EXPECT_EQ(ContractTemplateMask(*c), QStringLiteral("wzorzec_umowa_o_prace*.vqx"));
    // A mandate without an end keeps an empty end.
    c->SetEmployment(false);
    EXPECT_TRUE(Has(ContractTextFields(*c), u"TERMIN-DO="));

    // Described pay: its description is the formula; data escaped.
    c->SetRateMode(false);
    // With fixed, monthly and rate modes all off, the pay counts as described. The description
    // then takes the place of the payment formula, and the amount reads 0,00 zł because there is
    // none to show.
    c->SetPayDescription(QStringLiteral("<b>X</b> & Co"));
    f = ContractTextFields(*c);
    EXPECT_TRUE(Has(f, u"WYNAGRODZENIE-OPISOWE=TAK"));
    EXPECT_EQ(Value(f, u"FORMUŁA-PŁATNOŚCI"), QStringLiteral("&lt;b>X&lt;/b> &amp; Co"));
    EXPECT_EQ(Value(f, u"WYNAGRODZENIE"), QStringLiteral(u"0,00 zł"));
}

TEST_F(ContractDocuments, AdditionalProvisionsAreParagraphsOfOneValue)
{
    // Each line of the input becomes one paragraph with a bracketed paragraph sign in front, to be
    // numbered when the template is filled. The typed text is escaped, while the tag closing bold
    // that the list adds itself stays real markup.
    c->SetAdditionalProvisions(QStringLiteral("Pierwsze\r\nDrugie <i> & Co"));
    EXPECT_EQ(Value(ContractTextFields(*c), u"DODATKOWE"),
              QStringLiteral(u"</b>[§] Pierwsze\r\n</b>[§] Drugie &lt;i> &amp; Co"));
}

TEST_F(ContractDocuments, EveryContractTemplateFillsLeavingNoKey)
{
    // Checked before the loop, so a template that was not installed is reported by name and not as
    // a puzzling empty text.
    for (const char *name : {"wzorzec_umowa_zlecenie.vqx", "wzorzec_umowa_o_dzielo.vqx", "wzorzec_umowa_o_prace.vqx"})
        ASSERT_TRUE(QFile::exists(ProgramFolder() + QString::fromLatin1(name))) << name;
    c->SetAdditionalProvisions(QStringLiteral("Pierwsze\r\nDrugie"));
    for (int kind = 0; kind < 3; ++kind) {
        // Both flags are set in each round, which also clears the kind of the round before: 0 is
        // the mandate, 1 specific work and 2 employment.
        c->SetSpecificWork(kind == 1);
        c->SetEmployment(kind == 2);
        const QString file = ProgramFolder() + ContractTemplateMask(*c).remove(QLatin1Char('*'));
        const QString text = FillPrintTemplate(DecodeCp1250(TTempProgramFolder::ReadFile(file)), ContractTextFields(*c));
        EXPECT_TRUE(NoKeyLeft(text)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("UM/1/2007"))) << kind;
        // The additional provisions are numbered paragraphs after the others.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral(u"§ (\\d+)\\. Pierwsze\r\n</b>§ (\\d+)\\. Drugie")).match(text);
        // A fatal check, because the captured numbers would be empty without a match. They must be
        // above 3, since the template's own paragraphs come first, and must follow each other by
        // one.
        ASSERT_TRUE(m.hasMatch()) << text.toStdString();
        EXPECT_GT(m.captured(1).toInt(), 3);
        EXPECT_EQ(m.captured(2).toInt(), m.captured(1).toInt() + 1);
    }
    // Two copies per side: two printed.
    c->SetEmployment(false);
    EXPECT_EQ(ProposedCopies(tmp.Root() + QStringLiteral("umowa.pdf"), [&] { return PrintContractText(*c); }), 2);
    EXPECT_EQ(CurrentPrinter().copyCount(), 1);
}

TEST_F(ContractDocuments, TheBillsPaymentParagraphFollowsItsDates)
{
    TRachunekUmowy &bill = AddBill(1, EncodeDate(2007, 1, 31));
    const QString p4 = QStringLiteral(u"w ciągu 14 dni - to jest do dnia 14 lutego 2007.");
    const QString p5 = QStringLiteral(u"nastąpić do dnia 20 lutego 2007.");
    const QString p6 = QStringLiteral(u"od daty wystawienia niniejszego rachunku.");
    // Pairs the two dates with the one sentence they must bring out. No due date means 31 January
    // plus 14 days, the 14th of February; a due date takes the place of that count; and with no
    // bill date the sentence counts from the day of issue, even though a due date is set.
    const struct {
        TDateTime BillDate, DueDate;
        const QString *Shown;
    } cases[] = {
        {EncodeDate(2007, 1, 31), 0, &p4},
        {EncodeDate(2007, 1, 31), EncodeDate(2007, 2, 20), &p5},
        {0, EncodeDate(2007, 2, 20), &p6},
    };
    for (const auto &k : cases) {
        bill.SetBillDate(k.BillDate);
        bill.SetDueDate(k.DueDate);
        const QString text = BillMarkup(*c, bill);
        for (const QString *p : {&p4, &p5, &p6})
            EXPECT_EQ(text.contains(*p), p == k.Shown) << p->toStdString() << "\n" << text.toStdString();
    }
    // The last case left the bill without a date, so the sentence counts from the date of issue.
    // One day needs the singular "dnia" where fourteen took "dni".
    c->SetDaysToPay(1);
    EXPECT_TRUE(BillMarkup(*c, bill).contains(QStringLiteral(u"w ciągu 1 dnia od daty")));
}

TEST_F(ContractDocuments, TheReceiptSectionOnlyInCashNumberedAgain)
{
    TRachunekUmowy &bill = AddBill(1, EncodeDate(2007, 1, 31));
    c->Zleceniobiorca.Nazwisko = QStringLiteral("<b>X</b> & Co");
    QString text = BillMarkup(*c, bill);
    EXPECT_TRUE(text.contains(QStringLiteral("<titlefont>Rachunek UM/1/2007/1</font>")));
    EXPECT_TRUE(text.contains(QStringLiteral("&lt;b>X&lt;/b> &amp; Co")));
    EXPECT_TRUE(text.contains(QStringLiteral("do umowy zlecenia nr UM/1/2007")));
    const qsizetype receipt = text.indexOf(QStringLiteral("Pokwitowanie"));
    // indexOf gives -1 when the heading is missing. Stopping here keeps the checks on the rest of
    // the text from running over the wrong part.
    ASSERT_GT(receipt, 0);
    // The receipt starts its paragraphs at 1 again, whatever number the bill had reached, and has
    // three of them: the checks below want a third and no fourth.
    EXPECT_TRUE(text.mid(receipt).startsWith(QStringLiteral(u"Pokwitowanie<br><br><textfont><b> § 1</b>")));
    EXPECT_TRUE(text.mid(receipt).contains(QStringLiteral(u"<b>682,80 zł</b> (słownie: sześćset osiemdziesiąt dwa 80/100)")));
    EXPECT_TRUE(text.mid(receipt).contains(QStringLiteral(u"<b> § 3</b>")));
    EXPECT_FALSE(text.mid(receipt).contains(QStringLiteral(u"<b> § 4</b>")));
    // Paid by transfer: no receipt; the account and its bank.
    bill.SetByTransfer(true);
    c->SetByTransfer(true);
    c->Zleceniobiorca.Konto = QStringLiteral("12 1020 0000");
    // The bank's name comes through a service slot, so the test puts in its own. The angle
    // brackets in the answer show that a name from outside is escaped like typed data.
    Services().BankBranchName.Register([](const QString &) { return QStringLiteral("Bank <Testowy>"); });
    text = BillMarkup(*c, bill);
    EXPECT_FALSE(text.contains(QStringLiteral("Pokwitowanie")));
    EXPECT_TRUE(text.contains(QStringLiteral(u"rachunek bankowy Wykonawcy - <b>12 1020 0000</b> w Bank &lt;Testowy>.")));
    // Only the contract is set back to cash here, and the bill keeps its transfer flag. The
    // receipt still says the pay was taken in cash, so its sentence follows the contract.
    c->SetByTransfer(false);

    text = ReceiptMarkup(*c, bill);
    EXPECT_TRUE(text.contains(QStringLiteral("do rachunku UM/1/2007/1 z dnia 31 stycznia 2007")));
    EXPECT_TRUE(text.contains(QStringLiteral(u"Wynagrodzenie otrzymałem w gotówce.")));
    c->SetByTransfer(true);
    EXPECT_FALSE(ReceiptMarkup(*c, bill).contains(QStringLiteral(u"otrzymałem w gotówce")));
}

TEST_F(ContractDocuments, SettlementsOfABillAndOfTheContract)
{
    TRachunekUmowy &bill = AddBill(1, EncodeDate(2007, 1, 31));
    bill.SetPaid(true);
    bill.SetPaymentDate(EncodeDate(2007, 1, 31));
    // A second bill with the same amounts and no payment. It gives the contract's settlement one
    // paid and one unpaid line to tell apart.
    AddBill(2, EncodeDate(2007, 2, 28));
    QString text = BillSettlementMarkup(*c, bill);
    EXPECT_TRUE(text.contains(QStringLiteral(u"Suma dla ZUS:|<p align=\"alRight\"></>462,80 zł")));
    EXPECT_TRUE(text.contains(QStringLiteral(u"Pozostaje do wypłaty netto:|<p align=\"alRight\"></>682,80 zł")));
    EXPECT_TRUE(text.contains(QStringLiteral(u"Wypłacono:|<p align=\"alRight\"></>31 stycznia 2007")));
    EXPECT_TRUE(text.contains(QStringLiteral(u"Osoba odpowiedzialna:|<p align=\"alRight\"></>Jan Nowak")));

    text = ContractSettlementMarkup(*c);
    EXPECT_TRUE(text.contains(QStringLiteral(u"Podsumowanie rachunków:| ")));
    EXPECT_TRUE(text.contains(QStringLiteral(u"- UM/1/2007/1|z dnia 31 stycznia 2007 - zapłata: 31 stycznia 2007")));
    // The line break right after the colon proves that an unpaid bill shows no date at all, not
    // even an empty one in some format.
    EXPECT_TRUE(text.contains(QStringLiteral(u"- UM/1/2007/2|z dnia 28 lutego 2007 - zapłata: \r\n")));
    // Two bills of 682,80 make 1.365,60. The unpaid one is counted too.
    EXPECT_TRUE(text.contains(QStringLiteral(u"Wypłaty netto:|<p align=\"alRight\"></>1.365,60 zł")));
    EXPECT_FALSE(text.contains(QStringLiteral("Wypłacono:")));

    // No contributions: no contribution rows.
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 17, 18, 19})
        bill.SetAmount(i, Money());
    text = BillSettlementMarkup(*c, bill);
    EXPECT_FALSE(text.contains(QStringLiteral("ZUS")));
    EXPECT_TRUE(text.contains(QStringLiteral(u"Dochód:|")));
}

// The main road: the mandate's automatic bills through the settlement
// editor, the first paid; its bill with the receipt and its settlement
// printed to "Plik PDF".
TEST_F(ContractDocuments, TheMainRoadsBillAndItsSettlementPrintToPdf)
{
    ScopedFixedClock today(2007, 1, 10);
    // The automatic bills open the settlement editor and the bill prints itself, so both parts are
    // registered before either happens. They are taken back at the end of this test, as the
    // fixture has no cleanup of its own.
    RegisterBillSettlement();
    RegisterContractDocuments();
    for (TUmowa::Slot flag : {TUmowa::PensionDisabilityDueSlot, TUmowa::SicknessDueSlot, TUmowa::AccidentDueSlot, TUmowa::HealthDueSlot, TUmowa::LabourFundDueSlot, TUmowa::GuaranteedFundDueSlot})
        c->SetMBool(flag, true);
    const TStawkiUmowy rates = DomyslneStawkiUmowy();
    const std::pair<TUmowa::Slot, Money> fields[] = {
        {TUmowa::PensionRateSlot, rates.Emerytalne},     {TUmowa::DisabilityRateSlot, rates.Rentowe},
        {TUmowa::SicknessRateSlot, rates.Chorobowe},     {TUmowa::AccidentRateSlot, rates.Wypadkowe},
        {TUmowa::LabourFundRateSlot, rates.FP},          {TUmowa::GuaranteedFundRateSlot, rates.FGSP},
        {TUmowa::HealthRateSlot, rates.Zdrowotne},       {TUmowa::DeductibleHealthRateSlot, rates.ZdrowotneOdl},
        {TUmowa::CostsRateSlot, rates.Koszt},            {TUmowa::AdvanceRateSlot, Zl("19")}};
    // The rates go in by slot. All but the advance come from the program's defaults; the 19
    // percent advance is given by hand.
    for (const auto &[field, rate] : fields)
        c->SetMCurr(field, rate);
    {
        // The block ends this seam before printing, since ProposedCopies sets up a seam of its own
        // with other expectations.
        TScriptedDialogSeam seam;
        seam.ExpectMessage(true, QStringLiteral(u"Czy wystawić automatycznie rachunki"));
        // The form is expected once although three bills are made, so the editor opens for one of
        // them. The net and ZUS figures it shows are worked out from the rates, and they equal the
        // ones AddBill writes in by hand.
        seam.ExpectForm(QStringLiteral("TeEdycjaRozliczeniaUmowy"), [](TVqxForm &form) {
            auto &d = dynamic_cast<TeEdycjaRozliczeniaUmowy &>(form);
            EXPECT_EQ(d.ceNetto->text(), QStringLiteral("682,80"));
            EXPECT_EQ(d.ceZUS->text(), QStringLiteral("462,80"));
            d.cbZaplacono->setChecked(true);
            d.eDataZaplaty->SetDate(EncodeDate(2007, 1, 31));
            PressButton(form, QStringLiteral("bOK"));
        });
        EXPECT_EQ(c->MakeAutomaticBills(), 3);
        EXPECT_TRUE(seam.AllAnswered());
    }
    ASSERT_EQ(c->BillCount(), 3);
    TRachunekUmowy &bill = *c->Bill(0);
    EXPECT_TRUE(bill.Paid());

    const QString pdf = tmp.Root() + QStringLiteral("rachunek.pdf");
    // Drukuj reports nothing back, so the lambda returns true for the helper, which expects the
    // print to succeed. The bill is proposed in 1 copy, although its contract is set to 2.
    EXPECT_EQ(ProposedCopies(pdf, [&] {
                  bill.Drukuj();
                  return true;
              }),
              1);
    ASSERT_TRUE(QFile::exists(pdf));
    QString text = PdfText(pdf).simplified(); // empty without poppler-utils
    if (!text.isEmpty()) {
        // The text was simplified first, so line breaks and runs of spaces in the PDF do not split
        // the phrases.
        for (const char16_t *shown : {u"Rachunek UM/1/2007/1", u"1.000,00 zł", u"Pokwitowanie", u"682,80 zł",
                                      u"sześćset osiemdziesiąt dwa 80/100", u"Zleceniobiorca A"})
            EXPECT_TRUE(text.contains(QString::fromUtf16(shown))) << QString::fromUtf16(shown).toStdString() << "\n"
                                                                  << text.toStdString();
    }
    const QString settlement = tmp.Root() + QStringLiteral("rozliczenie.pdf");
    ProposedCopies(settlement, [&] {
        bill.PrintBillSettlement();
        return true;
    });
    text = PdfText(settlement).simplified();
    if (!text.isEmpty()) {
        EXPECT_TRUE(text.contains(QStringLiteral(u"Suma dla ZUS: 462,80 zł"))) << text.toStdString();
    }
    // Clears the slots and the data layer steps, so the registrations made here do not reach the
    // tests that follow.
    ResetStaffSlots();
    ClearDataLayerSteps();
}

} // namespace

} // namespace ContractDocumentsTestFile
