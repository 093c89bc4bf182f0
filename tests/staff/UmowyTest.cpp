// Contracts and bills: automatic bills, the three mended faults, lookups,
// totals, the filter and the book's import of paid bills.
#include "UmowyTestSupport.h"

#include "ScriptedDialogSeam.h"
#include "core/ErrorRoutines.h"
#include "core/TextMarkup.h"
#include "taxes/Ksiazka.h"
#include "taxes/KsiazkaImport.h"
#include "ui/VqxForm.h"
#include "documents/DocumentsParts.h"

namespace {

const QString kConfirm = QStringLiteral(u"Czy wystawić automatycznie rachunki do tej umowy?");
// Asked after the first question, and just when the contract already has bills, so a second run
// needs both answers scripted.
const QString kReplace = QStringLiteral(u"Są już rachunki do tej umowy! Czy kontynuować?");

} // namespace

TEST_F(UmowyTest, MonthlyBillsFollowTheFirstAndOnlyTheFirstIsPaid)
{
    TUmowa &contract = Mandate();
    Editor(true);
    m_ui.ExpectMessage(true, kConfirm);
    EXPECT_EQ(contract.MakeAutomaticBills(), 3);
    ASSERT_EQ(contract.BillCount(), 3);
    // The dates keep to the end of the month: 31 January, 28 February, then 31 March again.
    // Counting from the bill before would have left March on the 28th.
    const struct {
        const char *number;
        TDateTime date;
    } expected[] = {{"UM/1/2007/1", EncodeDate(2007, 1, 31)},
                    {"UM/1/2007/2", EncodeDate(2007, 2, 28)},
                    {"UM/1/2007/3", EncodeDate(2007, 3, 31)}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TRachunekUmowy &bill = *contract.Bill(i);
        EXPECT_EQ(bill.Number(), QString::fromUtf8(expected[i].number));
        EXPECT_EQ(bill.BillDate(), expected[i].date);
        // Payment is due 14 days after the bill's own date, so the February bill is due on 14
        // March.
        EXPECT_EQ(bill.DueDate(), expected[i].date + 14);
        EXPECT_EQ(bill.Amount(krBrutto), Zl("1000"));
        EXPECT_EQ(bill.Amount(krNetto), Zl("682,80"));
        EXPECT_EQ(bill.Paid(), i == 0);
        EXPECT_EQ(bill.PaymentDate(), i == 0 ? EncodeDate(2007, 1, 31) : 0.0);
        EXPECT_EQ(&bill.OwnerContract(), &contract);
    }
    // The editor is opened for the first bill alone, and the other two take over its amounts.
    EXPECT_EQ(m_editorRuns, 1);
    EXPECT_EQ(SumContractBills(contract)[krBrutto], Zl("3000"));
    EXPECT_TRUE(m_ui.AllAnswered());

    // in a leap year February has its 29th
    contract.SetFirstPaymentDate(EncodeDate(2008, 1, 31));
    m_ui.ExpectMessage(true, kConfirm).ExpectMessage(true, kReplace);
    EXPECT_EQ(contract.MakeAutomaticBills(), 3);
    EXPECT_EQ(contract.Bill(1)->BillDate(), EncodeDate(2008, 2, 29));
}

TEST_F(UmowyTest, PayByRateOrInWordsMakesNoBillsAndAnsweringNoChangesNothing)
{
    TUmowa &contract = Mandate();
    Editor(true);
    contract.SetMonthlyPayMode(false);
    // With monthly pay off, neither setting of the rate mode gives a fixed sum to bill. The method
    // returns 0 before asking anything, so no answer is scripted.
    for (int rate : {3, -1}) {
        contract.SetRateMode(rate == 3);
        EXPECT_EQ(contract.MakeAutomaticBills(), 0);
    }
    contract.SetMonthlyPayMode(true);
    m_ui.ExpectMessage(false, kConfirm);
    EXPECT_EQ(contract.MakeAutomaticBills(), 0);
    EXPECT_EQ(contract.BillCount(), 0);
    EXPECT_EQ(contract.RachunkiIfMade(), nullptr); // the list is made on first use
    EXPECT_EQ(SumContractBills(contract), TKwotyRachunku{});
    EXPECT_EQ(m_editorRuns, 0);
}

TEST_F(UmowyTest, CancelInTheEditorKeepsTheOldBillsPaidOnesIncluded)
{
    TUmowa &contract = Mandate();
    Editor(true);
    m_ui.ExpectMessage(true, kConfirm);
    contract.MakeAutomaticBills();
    // Kept to compare addresses later: equal contents would not prove that the old bill itself
    // survived.
    TRachunekUmowy *paid = contract.Bill(0);

    // No to the replacement question: nothing happens
    m_ui.ExpectMessage(true, kConfirm).ExpectMessage(false, kReplace);
    EXPECT_EQ(contract.MakeAutomaticBills(), 0);

    // From here the editor is cancelled. Both questions are answered Yes, so the cancelling alone
    // has to save the old bills.
    Editor(false);
    m_ui.ExpectMessage(true, kConfirm).ExpectMessage(true, kReplace);
    EXPECT_THROW(contract.MakeAutomaticBills(), Exception);
    ASSERT_EQ(contract.BillCount(), 3);
    // The same object is still in place, so the old bills may be dropped only after the editor has
    // accepted the new settlement.
    EXPECT_EQ(contract.Bill(0), paid);
    EXPECT_TRUE(paid->Paid());
    // One run made the bills and one was cancelled. The No to the replacement question came before
    // the editor was opened.
    EXPECT_EQ(m_editorRuns, 2);
}

TEST_F(UmowyTest, ThePrintedPitAccountComesFromTheTaxDataThenStringFiftySixThenTheOffice)
{
    TUmowa &contract = Mandate();
    // Each row blanks one more source. The account in the tax data wins over string 56, that one
    // wins over the office found by the contractor's NIP, and a NIP that finds no office gives an
    // empty account.
    const struct {
        const char *taxData;
        const char *string56;
        const char *nip;
        const char *account;
    } cases[] = {
        {"11 2222", "33 4444", "5260250274", "11 2222"},
        {"", "33 4444", "5260250274", "33 4444"},
        {"", "", "5260250274", "11 1010 1010 0000 0000 0000-222-3"},
        {"", "", "1111111111", ""},
        {"", "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.account);
        // The same contract serves all rows, so all three sources are set anew each time, empty
        // ones included.
        contract.DaneSkarbowe.KontoUrzedu3 = QString::fromUtf8(c.taxData);
        contract.SetOldOfficeAccount(QString::fromUtf8(c.string56));
        contract.Zleceniobiorca.NIP = QString::fromUtf8(c.nip);
        EXPECT_EQ(contract.PitAccount(), QString::fromUtf8(c.account));
    }
}

TEST_F(UmowyTest, ABillWithoutContractAndACancelledChooserSayWhy)
{
    TRachunekUmowy loose;
    loose.SetBillDate(EncodeDate(2007, 1, 31));
    EXPECT_EQ(ErrorTextOf([&] { loose.OwnerContract(); }),
              QStringLiteral(u"Rachunek nie jest powiązany z umową!\r\nRachunek z dnia 31-01-2007 - "));
    // The first 36 characters are the sentence about the missing contract, so the editor fails for
    // the same reason as the lookup of the owner.
    EXPECT_EQ(ErrorTextOf([&] { loose.Edytuj(); }).left(36), QStringLiteral(u"Rachunek nie jest powiązany z umową!"));

    EXPECT_EQ(NextContractNumber(), QStringLiteral("UM/1/2007"));
    TUmowa &contract = Mandate();
    TScriptedDialogSeam seam;
    // A pick of -1 stands for a cancelled chooser, which is reported by an exception and not by a
    // null contract.
    seam.ExpectPick(-1);
    EXPECT_EQ(ErrorTextOf([] { ChooseContract(QStringLiteral("Umowy")); }), QStringLiteral(u"Nie wybrałeś umowy!"));
    seam.ExpectPick(0);
    EXPECT_EQ(ChooseContract(QStringLiteral("Umowy")), &contract);
    // Choosing a contract also makes it the current one.
    EXPECT_EQ(CurrentContract(), &contract);
    // The number is typed in small letters on purpose, as the lookup ignores case.
    EXPECT_EQ(FindContractByNumber(QStringLiteral("um/1/2007")), &contract);
    EXPECT_EQ(FindContractByNumber(QStringLiteral("UM/2/2007")), nullptr);
    EXPECT_EQ(NextContractNumber(), QStringLiteral("UM/2/2007"));

    // The contract's Edytuj is the contract editor of its slot.
    seam.ExpectForm(QStringLiteral("TeEdycjaUmowy"), [](TVqxForm &form) { PressButton(form, QStringLiteral("bAnuluj")); });
    EXPECT_FALSE(contract.Edytuj());
    EXPECT_TRUE(seam.AllAnswered());
    // An empty slot means that the editor is not available, and Edytuj then says so in an
    // exception instead of returning false.
    StaffSlots().EditContract.Register(nullptr);
    EXPECT_EQ(ErrorTextOf([&] { contract.Edytuj(); }),
              QStringLiteral(u"Ta część programu jest niedostępna: edycja umów."));
}

TEST_F(UmowyTest, MarkupFromDataIsEscapedAndTitlesArePlainText)
{
    TUmowa &contract = Mandate();
    contract.Zleceniobiorca.Nazwa = QStringLiteral("<b>X</b> & Co");
    contract.SetSubject(QStringLiteral(u"Usługi A & B"));
    // "<" and "&" are escaped while ">" stays as it is. That is enough for HtmlToText to give back
    // the original name, as the next check shows.
    EXPECT_EQ(contract.OpisHtmlDoListy(), QStringLiteral(u"Umowa zlecenie nr UM/1/2007 z 10-01-2007 - "
                                                         u"&lt;b>X&lt;/b> &amp; Co, Usługi A &amp; B"));
    EXPECT_EQ(HtmlToText(contract.OpisHtmlDoListy()),
              QStringLiteral(u"Umowa zlecenie nr UM/1/2007 z 10-01-2007 - <b>X</b> & Co, Usługi A & B"));

    Editor(true);
    m_ui.ExpectMessage(true, kConfirm);
    contract.MakeAutomaticBills();
    QString title;
    Money amount;
    DocumentsServices().ShowNewKWFor.Register([&](const TDane &, const QString &t, Money a) {
        title = t;
        amount = a;
        return true;
    });
    EXPECT_TRUE(contract.Bill(0)->NewCashPayoutForBill());
    EXPECT_EQ(title, QStringLiteral(u"Rachunek z dnia 31-01-2007 - Umowa zlecenie nr UM/1/2007 z 10-01-2007 - "
                                    u"<b>X</b> & Co, Usługi A & B"));
    EXPECT_EQ(amount, Zl("682,80"));
    TDateTime due = 0;
    DocumentsServices().ShowNewPrzelewFor.Register([&](const TDane &, const QString &t, Money, TDateTime d) {
        title = t;
        due = d;
        return false;
    });
    EXPECT_FALSE(contract.Bill(1)->NewTransferForBill());
    EXPECT_TRUE(title.startsWith(QStringLiteral("Rachunek z dnia 28-02-2007 - ")));
    EXPECT_EQ(due, EncodeDate(2007, 3, 14));
}

TEST_F(UmowyTest, TheFilterTestsEachBoxPairTheTextAndTheDates)
{
    TUmowa &mandate = Mandate();
    // The second contract starts as a copy of the same sample and is then changed in kind, state,
    // way of payment, number, date and contractor, so that a filter can tell the two apart. The
    // subject and the principal stay common to both.
    TUmowa &work = Mandate();
    work.SetNumber(QStringLiteral("UM/2/2007"));
    work.SetSpecificWork(true);
    work.SetWorkDone(true);
    work.SetByTransfer(true);
    work.SetDrawnUpDate(EncodeDate(2007, 3, 1));
    work.Zleceniobiorca.Nazwa = QStringLiteral("Wykonawca Dzieła");

    struct Case {
        const char *name;
        std::function<void(TContractFilter &)> set;
        std::vector<TUmowa *> expected;
    };
    // Ticking both boxes of a pair gives the same list as ticking neither. The date cases use 1
    // February, which lies between 10 January and 1 March, the days the two contracts were drawn
    // up.
    const Case cases[] = {
        {"none", [](TContractFilter &) {}, {&mandate, &work}},
        {"specific work", [](TContractFilter &f) { f.Odzielo = true; }, {&work}},
        {"other kinds", [](TContractFilter &f) { f.Zlecenia = true; }, {&mandate}},
        {"both kinds", [](TContractFilter &f) { f.Odzielo = f.Zlecenia = true; }, {&mandate, &work}},
        {"done", [](TContractFilter &f) { f.Wykonane = true; }, {&work}},
        {"not done", [](TContractFilter &f) { f.NieWykonane = true; }, {&mandate}},
        {"transfer", [](TContractFilter &f) { f.Przelewem = true; }, {&work}},
        {"cash", [](TContractFilter &f) { f.Gotowka = true; }, {&mandate}},
        {"text of the contractor", [](TContractFilter &f) { f.Tekst = QStringLiteral(u"dzieła"); }, {&work}},
        {"text of the principal", [](TContractFilter &f) { f.Tekst = QStringLiteral("moja firma"); }, {&mandate, &work}},
        {"text of the subject", [](TContractFilter &f) { f.Tekst = QStringLiteral(u"PORZĄDKOWE"); }, {&mandate, &work}},
        {"text of the number", [](TContractFilter &f) { f.Tekst = QStringLiteral("um/2"); }, {&work}},
        {"from", [](TContractFilter &f) { f.Od = EncodeDate(2007, 2, 1); }, {&work}},
        {"to", [](TContractFilter &f) { f.Do = EncodeDate(2007, 2, 1); }, {&mandate}},
        {"backwards", [](TContractFilter &f) { f.Wstecz = true; }, {&work, &mandate}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh filter for every case keeps one case's settings out of the next.
        TContractFilter filter;
        c.set(filter);
        TStringsWithObjects out;
        FilterContracts(*ContractsList(), out, filter);
        std::vector<TUmowa *> got;
        for (const auto &entry : out)
            got.push_back(static_cast<TUmowa *>(entry.Object));
        // The order is compared as well, without which the backwards case would prove nothing.
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(UmowyTest, ThePaidBillOfJanuaryIsBookedAsWagesOnce)
{
    TUmowa &contract = Mandate();
    Editor(true);
    m_ui.ExpectMessage(true, kConfirm);
    contract.MakeAutomaticBills();

    TMiesiacKsiazka &january = *GetKsiazka().GetMonth(EncodeDate(2007, 1, 1), false, true);
    m_ui.ExpectMessage(true, QStringLiteral(u"Zassałem wynagrodzenia.\r\nIlość nowych wpisów: 1"));
    // Three bills exist but just the January one is paid, so one entry is made.
    EXPECT_EQ(ImportContractWages(false, &january), 1);
    ASSERT_EQ(january.EntryCount(), 1);
    const TWpisKsiazki &entry = *january.Entry(0);
    EXPECT_EQ(entry.EventDate(), EncodeDate(2007, 1, 31));
    EXPECT_EQ(entry.DocumentNumber(), QStringLiteral("UM/1/2007/1"));
    // The gross amount is booked as wages, not the 682,80 paid out.
    EXPECT_EQ(entry.Amount(kkWynagrodzenia), Zl("1000"));
    EXPECT_EQ(entry.Dane.Nazwa, QStringLiteral("Zleceniobiorca A"));
    EXPECT_EQ(entry.Description(), HtmlToText(contract.OpisHtmlDoListy()));
    m_ui.ExpectMessage(true, QStringLiteral(u"Zassałem wynagrodzenia.\r\nIlość nowych wpisów: 0"));
    // The second run finds the same bill already booked and adds nothing, so the import can be
    // repeated.
    EXPECT_EQ(ImportContractWages(false, &january), 0);
    // February's bill is not paid: nothing
    TMiesiacKsiazka &february = *GetKsiazka().GetMonth(EncodeDate(2007, 2, 1), false, true);
    EXPECT_EQ(ImportContractWages(true, &february), 0);
}
