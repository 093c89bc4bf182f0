// The contracts module 238 and the contract editor, driven by control names:
// the contract rows and bills, copies, the number test, deleting and the
// paid mark of bills.
#include "ScriptedDialogSeam.h"
#include "UmowyTestSupport.h"

#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "app/GridService.h"
#include "staff/EdycjaUmowy.h"
#include "staff/ModulUmowy.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace ModulUmowyTestFile {

namespace {

// Tags are removed and runs of white space, line breaks included, become single spaces, so a cell
// laid out on two lines can be compared as "UM/1/2007 zlecenie".
QString Plain(const QString &cell) { return HtmlToText(cell).simplified(); }

class ModulUmowy : public UmowyTest {
protected:
    // GoogleTest builds a new fixture for each test, so the module is registered before every test
    // body.
    ModulUmowy() { RegisterContractsModule(); }

    // A settled bill of the mandate: 1.000,00 gross, ZUS 462,80, US 61,00,
    // net 682,80, dated the last day of the month; paid when asked.
    static TRachunekUmowy *Bill(TUmowa &contract, int month, bool paid)
    {
        auto bill = std::make_unique<TRachunekUmowy>(&contract);
        // For 2007 the months 1 to 3 give 31-01, 28-02 and 31-03, the dates the bill grid is
        // checked against.
        const TDateTime date = LastDayOfMonth(EncodeDate(2007, month, 1));
        bill->SetBillDate(date);
        // Fourteen days after 31-01-2007 is 14-02-2007, the due date shown in the caption of the
        // payment box.
        bill->SetDueDate(date + 14);
        // The amounts are set directly and not worked out from one another: 1.000,00 less 462,80
        // and 61,00 would be 476,20, not the net given here. The totals in the tests are sums of
        // these figures.
        bill->Kwoty[krBrutto] = Zl("1000");
        bill->Kwoty[krDlaZUS] = Zl("462,80");
        bill->Kwoty[krDlaUrzedu] = Zl("61");
        bill->Kwoty[krNetto] = Zl("682,80");
        bill->SetPaid(paid);
        // An unpaid bill has payment date 0, and the copy test expects the same of copied bills.
        bill->SetPaymentDate(paid ? date : 0);
        // The contract takes over the bill; the returned pointer is for looking at it and must not
        // be deleted by the caller.
        return contract.AddBill(std::move(bill));
    }
    // A second contract "UM/2/2007" drawn up on the day, in the list.
    static TUmowa *Second(int day)
    {
        auto contract = std::make_unique<TUmowa>();
        contract->SetNumber(QStringLiteral("UM/2/2007"));
        contract->SetDrawnUpDate(EncodeDate(2007, 1, day));
        // The pointer is kept before release() clears the unique_ptr, and it stays usable while
        // the contract is in the list.
        TUmowa *made = contract.get();
        ContractsList()->Add(contract.release());
        return made;
    }
    void Open()
    {
        // The listing test reads the grid straight after this without a refresh, so contracts and
        // bills must be in place before the call.
        module = std::make_unique<TeModulUmowy>();
        module->resize(1100, 680);
        module->show();
    }
    // Markup is lost here; a test that cares about it, such as the one for bold numbers, has to
    // read the grid cell itself.
    QString Cell(int row, int col) const { return Plain(module->sg->Cell(row, col)); }
    QString BillCell(int row, int col) const { return Plain(module->sgRachunki->Cell(row, col)); }

    // Members are destroyed in reverse order, so the module declared after the seam is gone before
    // the seam is.
    TScriptedDialogSeam seam;
    std::unique_ptr<TeModulUmowy> module;
};

TEST_F(ModulUmowy, ListsContractsWithTheirTotalsAndShowsTheBillsOfTheSelectedOne)
{
    // Mandate() already puts its contract in the list, which is why just the second one is added
    // and the grid still shows two.
    TUmowa &contract = Mandate();
    // One bill of the three is paid, so the grid's paid mark and the footer's count can be told
    // apart from a count of all bills.
    for (int month = 1; month <= 3; ++month)
        Bill(contract, month, month == 1);
    Second(12)->SetSpecificWork(true);
    Open();

    ASSERT_EQ(module->sg->RowCount(), 4); // titles, two contracts, footer
    EXPECT_EQ(Cell(1, 1), QStringLiteral("UM/1/2007 zlecenie"));
    // The raw cell is read here because Cell() would have removed the tag.
    EXPECT_TRUE(module->sg->Cell(1, 1).startsWith(QStringLiteral("<b>")));
    EXPECT_TRUE(Cell(1, 2).startsWith(QStringLiteral("Zleceniobiorca A")));
    EXPECT_EQ(Cell(2, 1), QStringLiteral(u"UM/2/2007 o dzieło"));
    const char *totals[] = {"3.000,00", "1.388,40", "183,00", "2.048,40"};
    // Columns 7 to 10 hold three times one bill's amounts, for example 3 * 462,80 = 1.388,40. The
    // second contract has no bills, so the footer in row 3 repeats the sums, with the currency
    // added.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Cell(1, 7 + i), QString::fromLatin1(totals[i]));
        EXPECT_EQ(Cell(3, 7 + i), QString::fromLatin1(totals[i]) + QStringLiteral(u" zł"));
    }

    // The first contract selected: its bills under it, one paid.
    SelectGridObject(module->sg, &contract);
    // The handler is called directly once the selection is set, and the bills below are read from
    // what it filled in.
    module->sgUmowyClick();
    EXPECT_TRUE(module->pRachunki->isVisible());
    ASSERT_EQ(module->sgRachunki->RowCount(), 5);
    // A bill is shown under its contract's number followed by its place in the contract, counted
    // from 1.
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(BillCell(row, 1), QStringLiteral("UM/1/2007/%1").arg(row));
    EXPECT_EQ(BillCell(1, 2), QStringLiteral("31-01-2007"));
    EXPECT_EQ(BillCell(2, 2), QStringLiteral("28-02-2007"));
    EXPECT_EQ(BillCell(3, 2), QStringLiteral("31-03-2007"));
    EXPECT_EQ(BillCell(1, 3), QStringLiteral("OK"));
    EXPECT_EQ(BillCell(2, 3), QString());
    // The footer of this column counts paid bills: one of three.
    EXPECT_EQ(BillCell(4, 3), QStringLiteral("1"));

    // A contract without bills hides them.
    SelectGridObject(module->sg, ContractsList()->GetItem(1));
    module->sgUmowyClick();
    EXPECT_FALSE(module->pRachunki->isVisible());
}

TEST_F(ModulUmowy, EachTextFilterLooksAtItsOwnField)
{
    TUmowa &a = Mandate();
    TUmowa *b = Second(11);
    // The subject of b repeats the contractor's name of a on purpose. A contractor filter that
    // also looked at subjects would list b, and a subject filter that looked at names would list
    // a.
    b->SetSubject(QStringLiteral("Zlecenie dla Zleceniobiorca A"));
    b->Zleceniobiorca.Nazwa = QStringLiteral("Kowalski");
    b->Zleceniodawca.Nazwa = QStringLiteral("Moja Firma");
    Open();
    // The texts are in lower case while the stored values have capitals, so matching must ignore
    // case. The last row fits both contracts and shows that the filter keeps the order of the
    // list.
    const struct {
        QLineEdit *Edit;
        const char *Text;
        std::vector<TUmowa *> Listed;
    } cases[] = {
        {module->eWykonawca, "zleceniobiorca a", {&a}},
        {module->ePrzedmiot, "zleceniobiorca a", {b}},
        {module->eNumer, "um/2", {b}},
        {module->eZleceniodawca, "moja", {&a, b}},
    };
    for (const auto &c : cases) {
        // The fields are emptied first, because text left from the previous case would go on
        // narrowing the list.
        for (QLineEdit *e : {module->eWykonawca, module->ePrzedmiot, module->eNumer, module->eZleceniodawca})
            e->clear();
        c.Edit->setText(QString::fromUtf8(c.Text));
        module->RefreshList();
        std::vector<TUmowa *> listed;
        // Row 0 holds the titles and the last row the footer, so neither is asked for its
        // contract.
        for (int row = 1; row < module->sg->RowCount() - 1; ++row)
            if (auto *contract = dynamic_cast<TUmowa *>(GridRowObject(module->sg, row)))
                listed.push_back(contract);
        EXPECT_EQ(listed, c.Listed) << c.Edit->objectName().toStdString();
    }
}

TEST_F(ModulUmowy, ACopyOneMonthLaterMovesEveryDateAndStartsItsBillsUnpaid)
{
    TUmowa &source = Mandate();
    source.SetTermFrom(EncodeDate(2007, 1, 10));
    source.SetTermTo(EncodeDate(2007, 3, 31));
    for (int month = 1; month <= 3; ++month)
        Bill(source, month, month == 1);
    Open();
    SelectGridObject(module->sg, &source);

    seam.ExpectMessage(true, QStringLiteral(u"Czy skopiować też wszystkie rachunki do tej umowy?"))
        .ExpectForm(QStringLiteral("TeEdycjaUmowy"), [](TVqxForm &form) {
            // The editor opens with the next free number already filled in; the copy does not
            // carry the number of its source. The control is a line edit in spite of its prefix.
            EXPECT_EQ(FindControl<QLineEdit>(form, QStringLiteral("lbNumer"))->text(), QStringLiteral("UM/2/2007"));
            PressButton(form, QStringLiteral("bOK"));
        });
    module->Klonmiesicpniej1Click();
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_EQ(ContractsList()->Count(), 2);
    auto *copy = dynamic_cast<TUmowa *>(ContractsList()->GetItem(1));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Number(), QStringLiteral("UM/2/2007"));
    EXPECT_EQ(copy->DrawnUpDate(), EncodeDate(2007, 2, 10));
    EXPECT_EQ(copy->TermFrom(), EncodeDate(2007, 2, 10));
    // A day the target month lacks falls back to its last one: 31-03 becomes 30-04.
    EXPECT_EQ(copy->TermTo(), EncodeDate(2007, 4, 30));
    EXPECT_EQ(copy->WorkDoneDate(), 0);
    ASSERT_EQ(copy->BillCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const TRachunekUmowy *bill = copy->Bill(i);
        const TRachunekUmowy *old = source.Bill(i);
        // The contracts have different numbers but the bills compare equal, so a bill's own number
        // does not include that of its contract.
        EXPECT_EQ(bill->Number(), old->Number());
        // AddMonths() takes the count of months first and the date second; the January bill goes
        // from 31-01 to 28-02.
        EXPECT_EQ(bill->BillDate(), AddMonths(1, old->BillDate()));
        EXPECT_EQ(bill->DueDate(), AddMonths(1, old->DueDate()));
        // The first source bill is paid, so this fails if the paid mark is copied along with the
        // amounts.
        EXPECT_FALSE(bill->Paid());
        EXPECT_EQ(bill->PaymentDate(), 0);
        EXPECT_EQ(bill->Amount(krNetto), Zl("682,80"));
    }
    // Clearing the mark in the copy must leave the source as it was, so the two can't share bill
    // objects.
    EXPECT_TRUE(source.Bill(0)->Paid());

    // Cancel in the editor adds nothing.
    seam.ExpectMessage(false, QStringLiteral(u"rachunki"))
        .ExpectForm(QStringLiteral("TeEdycjaUmowy"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bAnuluj")); });
    // The result is false when the editor is cancelled, and the count stays at the two contracts
    // from the first half.
    EXPECT_FALSE(CopyContract(source, false));
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(ContractsList()->Count(), 2);
}

TEST_F(ModulUmowy, TheEditorRefusesAnotherContractsNumberButKeepsItsOwn)
{
    TUmowa &first = Mandate();
    TUmowa *other = Second(10);
    // Pay given as a text makes the editor open with the descriptive choice, and the text is
    // longer than the five characters such pay needs, so it is no obstacle to OK.
    other->SetPayDescription(QStringLiteral("według faktur"));

    seam.ExpectForm(QStringLiteral("TeEdycjaUmowy"), [&](TVqxForm &form) {
        auto &editor = static_cast<TeEdycjaUmowy &>(form);
        EXPECT_TRUE(editor.rbWynagrodzenieOpisowe->isChecked());
        // The number differs from the first contract's in case alone and must still count as
        // taken.
        editor.lbNumer->setText(QStringLiteral("um/1/2007"));
        // The handler is called directly so that its error text can be compared; the text ends
        // with a description of the contract that already has the number.
        EXPECT_EQ(ErrorTextOf([&] { editor.bOKClick(); }),
                  QStringLiteral(u"Umowa o takim numerze już istnieje!\r\nWybierz inny numer.\r\n") +
                      first.OpisHtmlDoListy());
        // This is the contract's own number, so the search for duplicates has to leave out the
        // contract being edited.
        editor.lbNumer->setText(QStringLiteral("UM/2/2007"));
        editor.mPrzedmiot->setPlainText(QStringLiteral("Nowy przedmiot"));
        PressButton(form, QStringLiteral("bOK"));
    });
    EXPECT_TRUE(EditContract(*other));
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(other->Number(), QStringLiteral("UM/2/2007"));
    EXPECT_EQ(other->Subject(), QStringLiteral("Nowy przedmiot"));
    EXPECT_EQ(first.Number(), QStringLiteral("UM/1/2007"));
}

TEST_F(ModulUmowy, ThePayIsCheckedAsTheWizardsCheckIt)
{
    const TDateTime drawn = EncodeDate(2007, 1, 10);
    // Kind 1 is a fixed amount, 2 a monthly one, 3 a rate and 0 a description. The rows sit on the
    // limits: a first payment a day before the contract is refused and one on the day passes, 25
    // months are refused and 24 pass, four characters are refused and five pass.
    const struct {
        int Kind;
        const char *Amount;
        TDateTime First;
        int Months;
        const char *Text;
        const char16_t *Error;
    } cases[] = {
        {1, "0", 0, 0, "", u"Podaj kwotę wynagrodzenia!"},
        {1, "100", 0, 0, "", u""},
        {2, "0", drawn, 3, "", u"Podaj kwotę wypłaty!"},
        {2, "100", drawn - 1, 3, "", u"Podaj poprawną datę pierwszej wypłaty!"},
        {2, "100", drawn, 25, "", u"Podaj częstotliwość wypłaty!"},
        {2, "100", drawn, 24, "", u""},
        {3, "0", 0, 0, "godzina", u"Podaj stawkę wynagrodzenia!"},
        {3, "25", 0, 0, "", u"Podaj opis stawki!"},
        {0, "0", 0, 0, "abcd", u"Podaj opis wynagrodzenia!"},
        {0, "0", 0, 0, "abcde", u""},
    };
    for (const auto &c : cases) {
        TContractPay pay;
        pay.Kind = c.Kind;
        // The same amount goes into all three fields, so a row need not say which one its kind
        // uses.
        pay.Fixed = pay.Monthly = pay.Rate = Zl(c.Amount);
        pay.FirstPayment = c.First;
        pay.Months = c.Months;
        pay.RateText = pay.Description = QString::fromUtf8(c.Text);
        pay.DrawnUp = drawn;
        // An empty expected text stands for pay that is accepted, since no error then leaves an
        // empty string.
        EXPECT_EQ(ErrorTextOf([&] { CheckContractPay(pay); }), QString::fromUtf16(c.Error));
    }
}

TEST_F(ModulUmowy, BillsArePaidOnTheirDateAndAPaidBillIsNeverDeleted)
{
    TUmowa &contract = Mandate();
    TRachunekUmowy *bill = Bill(contract, 1, false);
    Open();
    SelectGridObject(module->sg, &contract);
    module->sgUmowyClick();
    SelectGridObject(module->sgRachunki, bill);

    seam.ExpectInputBox(
        [](const TInputBoxRequest &request, TInputBoxResult &answer) {
            EXPECT_EQ(request.DateCaption, QStringLiteral(u"Data zapłaty (termin 14-02-2007)"));
            // The box proposes 10-01-2007 and not the bill's date of 31-01; the answer replaces
            // it, and the answered date is the one stored.
            EXPECT_EQ(request.Date, EncodeDate(2007, 1, 10));
            answer.Date = EncodeDate(2007, 1, 31);
        },
        QStringLiteral(u"Czy oznaczyć ten rachunek jako zapłacony?"));
    module->bOznaczZaplaconoClick();
    ASSERT_TRUE(seam.AllAnswered());
    EXPECT_TRUE(bill->Paid());
    EXPECT_EQ(bill->PaymentDate(), EncodeDate(2007, 1, 31));
    EXPECT_EQ(BillCell(1, 3), QStringLiteral("OK"));

    // The bill is selected again because the grid was updated by the payment, and both refusals
    // below must concern this bill.
    SelectGridObject(module->sgRachunki, bill);
    EXPECT_EQ(ErrorTextOf([&] { module->bOznaczZaplaconoClick(); }), QStringLiteral(u"Rachunek już został zapłacony!"));
    // The refusal comes before any question, so no answer is prepared in the seam.
    EXPECT_EQ(ErrorTextOf([&] { module->bWykreslClick(); }), QStringLiteral(u"Nie można usunąć opłaconego rachunku!"));
    EXPECT_EQ(contract.BillCount(), 1);

    // Deleting the contract asks with "Nie" as the default answer.
    EXPECT_TRUE(LayoutMessage(QString(), QStringLiteral(u"Czy usunąć tę umowę?"), QString()).DefaultNo);
    // Answering no must leave the contract in the list; the question names it by its number.
    seam.ExpectMessage(false, QStringLiteral(u"Czy usunąć tę umowę?\r\nUM/1/2007"));
    module->bUsunUmoweClick();
    EXPECT_EQ(ContractsList()->Count(), 1);
    // A paid bill can't be deleted alone, but the contract that holds it can, and the bill goes
    // with it.
    seam.ExpectMessage(true, QStringLiteral(u"Czy usunąć tę umowę?"));
    module->bUsunUmoweClick();
    EXPECT_EQ(ContractsList()->Count(), 0);
    EXPECT_TRUE(seam.AllAnswered());
}

} // namespace

} // namespace ModulUmowyTestFile
