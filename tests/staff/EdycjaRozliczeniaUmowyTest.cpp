// The settlement editor of a bill, driven by its control names.
#include "ScriptedDialogSeam.h"

#include "core/DateTimeFormat.h"
#include "data/Services.h"
#include "documents/DocumentsParts.h"
#include "staff/EdycjaRozliczeniaUmowy.h"
#include "staff/StaffSlots.h"
#include "staff/Umowa.h"
#include "support/ErrorText.h"
#include "support/FixedClock.h"
#include "support/TempFolder.h"
#include "ui/ClickableLabel.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace EdycjaRozliczeniaUmowyTestFile {

namespace {

// Reads the Polish form with a decimal comma, so rates such as "19,52" and amounts such as
// "682,80" can be written as the form shows them. Rates are held as Money too.
Money Zl(const char *text) { return StrToMoney(QString::fromUtf8(text)); }

// The cast is to a reference, so a form of another class throws std::bad_cast instead of giving a
// null pointer that every script would have to check.
TeEdycjaRozliczeniaUmowy &Editor(TVqxForm &form) { return dynamic_cast<TeEdycjaRozliczeniaUmowy &>(form); }

// Each test gets a fresh contract with one unsettled bill, opens the editor through production
// calls, and compares the controls with sums worked out from the rates set here.
class EdycjaRozliczeniaUmowy : public ::testing::Test {
protected:
    EdycjaRozliczeniaUmowy() : m_clock(2007, 1, 10)
    {
        RegisterBillSettlement();
        // A mandate of 1.000,00 a month with every contribution, the default
        // rates and a 19 % advance.
        contract.SetNumber(QStringLiteral("UM/1/2007"));
        contract.SetSubject(QStringLiteral("Prace porządkowe"));
        contract.SetDrawnUpDate(EncodeDate(2007, 1, 10));
        contract.Zleceniobiorca.Nazwa = contract.Zleceniobiorca.Firma = QStringLiteral("Zleceniobiorca A");
        contract.SetMonthlyPayMode(true);
        contract.SetMonthlyPay(Zl("1000"));
        for (TUmowa::Slot flag : {TUmowa::PensionDisabilityDueSlot, TUmowa::SicknessDueSlot, TUmowa::AccidentDueSlot, TUmowa::HealthDueSlot, TUmowa::LabourFundDueSlot, TUmowa::GuaranteedFundDueSlot})
            contract.SetMBool(flag, true);
        // The pension and disability rates cover both parties together. On 1000, 19,52 % is
        // 195,20, shown as 97,60 for each side, and 13 % is 130, shown as 65 for each side.
        const struct {
            TUmowa::Slot Field;
            const char *Rate;
        } rates[] = {{TUmowa::PensionRateSlot, "19,52"},   {TUmowa::DisabilityRateSlot, "13"},
                     {TUmowa::SicknessRateSlot, "2,45"},   {TUmowa::AccidentRateSlot, "1,8"},
                     {TUmowa::LabourFundRateSlot, "2,45"}, {TUmowa::GuaranteedFundRateSlot, "0,15"},
                     {TUmowa::HealthRateSlot, "8,5"},      {TUmowa::DeductibleHealthRateSlot, "7,75"},
                     {TUmowa::CostsRateSlot, "20"},        {TUmowa::AdvanceRateSlot, "19"}};
        for (const auto &r : rates)
            contract.SetMCurr(r.Field, Zl(r.Rate));
        auto made = std::make_unique<TRachunekUmowy>(&contract);
        made->SetBillDate(EncodeDate(2007, 1, 31));
        made->SetDueDate(EncodeDate(2007, 2, 14));
        // The contract takes ownership and the fixture keeps a borrowed pointer, valid only while
        // the contract keeps this bill. Only its dates were set, so krNetto is still zero, which
        // the Cancel tests rely on.
        bill = contract.AddBill(std::move(made));
    }
    ~EdycjaRozliczeniaUmowy() override
    {
        // The destructor body runs before the members are destroyed, so the registrations are
        // reset while the contract and the seam still exist, and the next test starts from its
        // own.
        ResetStaffSlots();
        ResetServices();
    }

    // The text of every amount field by name.
    static void ExpectTexts(TeEdycjaRozliczeniaUmowy &d,
                            std::initializer_list<std::pair<const char *, const char *>> expected)
    {
        // Compares the displayed text, not the value, so formatting counts: "1.000,00" and "1000"
        // differ. A failed ASSERT leaves only this helper, so the calling script still goes on to
        // press the button that closes the form.
        for (const auto &[name, text] : expected) {
            auto *edit = d.findChild<TvqxNumberEdit *>(QString::fromLatin1(name));
            ASSERT_TRUE(edit) << name;
            EXPECT_EQ(edit->text(), QString::fromUtf8(text)) << name;
        }
    }

    // Members are built in this order and destroyed in reverse, so the folder and the fixed clock
    // are in place before the contract is created and outlast it.
    TTempProgramFolder m_home;
    ScopedFixedClock m_clock;
    TScriptedDialogSeam seam;
    TUmowa contract;
    TRachunekUmowy *bill = nullptr;
};

TEST_F(EdycjaRozliczeniaUmowy, AllBoxesAtTheDefaultRatesSettleTheBillAndOkStoresIt)
{
    // The script is queued first and runs while Edytuj() has the form open, so it must end by
    // pressing a button.
    seam.ExpectForm(QStringLiteral("TeEdycjaRozliczeniaUmowy"), [](TVqxForm &form) {
        TeEdycjaRozliczeniaUmowy &d = Editor(form);
        EXPECT_EQ(d.eNumer->text(), QStringLiteral("UM/1/2007/1"));
        EXPECT_EQ(d.eDataWystawienia->Date(), EncodeDate(2007, 1, 31));
        EXPECT_TRUE(d.lbDaneUmowy->Caption().contains(QStringLiteral("Zleceniobiorca A")));
        // The payee's share is 97,60 + 65 + 24,50 = 187,10, leaving 812,90 as the base. Costs are
        // 20 % of it, 162,58, and the income 650,32 rounds to 650. Health is 8,5 % of the base,
        // 69,10, of which 63,00 is deductible. Tax 123,50 less 63,00 is 60,50, rounded up to 61.
        // The net is 1000 - 187,10 - 69,10 - 61 = 682,80, and ceZUS is 187,10 + 206,60 + 69,10 =
        // 462,80.
        ExpectTexts(d, {{"ceBrutto", "1.000,00"},
                        {"ceEmerytalneZleceniobiorca", "97,60"},
                        {"ceEmerytalneZleceniodawca", "97,60"},
                        {"ceRentoweZleceniobiorca", "65,00"},
                        {"ceRentoweZleceniodawca", "65,00"},
                        {"ceChorobowe", "24,50"},
                        {"ceWypadkowe", "18,00"},
                        {"ceFP", "24,50"},
                        {"ceFGSP", "1,50"},
                        {"ceZUSzleceniobiorca", "187,10"},
                        {"ceZUSzleceniodawca", "206,60"},
                        {"ceKoszt", "162,58"},
                        {"ceDochod", "650,00"},
                        {"ceZdrowotne", "69,10"},
                        {"ceZdrowotneOdl", "63,00"},
                        {"cePodatek", "123,50"},
                        {"ceZaliczka", "61,00"},
                        {"ceNetto", "682,80"},
                        {"ceSkarbowy", "61,00"},
                        {"ceZUS", "462,80"}});
        // Costs are calculated from the rate here, so the field is locked; ticking cbKosztyRyczalt
        // unlocks it.
        EXPECT_TRUE(d.ceKoszt->isReadOnly());
        // The tick needs a payment date with it, since OK refuses a paid bill without one.
        d.cbZaplacono->setChecked(true);
        d.eDataZaplaty->SetDate(EncodeDate(2007, 1, 31));
        d.mDopisekRachunek->setPlainText(QStringLiteral("za styczeń"));
        PressButton(form, QStringLiteral("bOK"));
    });
    ASSERT_TRUE(bill->Edytuj());
    EXPECT_TRUE(bill->Paid());
    EXPECT_EQ(bill->PaymentDate(), EncodeDate(2007, 1, 31));
    EXPECT_EQ(bill->BillNote(), QStringLiteral("za styczeń"));
    // Listed in the order of the bill's amount indexes, not of the controls above: the two fund
    // contributions, 24,50 and 1,50, come last. The loop reads krKwotCount entries, so a new
    // amount needs a value here at its own position.
    const char *stored[] = {"1000",   "97,60",  "97,60", "65",  "65", "24,50", "18",     "187,10", "206,60", "69,10",
                            "63",     "162,58", "650",   "123,50", "61", "682,80", "61", "462,80", "24,50",  "1,50"};
    for (int i = 0; i < krKwotCount; ++i)
        EXPECT_EQ(bill->Amount(i), Zl(stored[i])) << i;
    EXPECT_EQ(contract.AdvanceRate(), Zl("19"));
    EXPECT_TRUE(contract.PensionDisabilityDue());
}

TEST_F(EdycjaRozliczeniaUmowy, EveryChangeRecomputes)
{
    // The initializer lists live as long as this array because it is initialised directly from
    // braces. Copying the cases into a container would leave the copied lists pointing at arrays
    // that may be gone.
    const struct {
        const char *Name;
        std::function<void(TeEdycjaRozliczeniaUmowy &)> Change;
        // Holds only the fields that matter to the case. A gross of 2000 gives ceZUS 925,59 and
        // not twice 462,80, because health is rounded afresh: 8,5 % of 1625,80 is 138,19.
        std::initializer_list<std::pair<const char *, const char *>> Expected;
    } cases[] = {
        {"no boxes",
         [](TeEdycjaRozliczeniaUmowy &d) {
             // With no contributions the base is the whole 1000: costs 200, income 800, tax 152
             // with nothing to deduct, net 848.
             for (QCheckBox *b : {d.cbZUS, d.cbChorobowe, d.cbWypadkowe, d.cbFP, d.cbFGSP, d.cbZdrowotne})
                 b->setChecked(false);
         },
         {{"ceZUSzleceniobiorca", "0,00"}, {"ceKoszt", "200,00"}, {"ceZaliczka", "152,00"}, {"ceNetto", "848,00"},
          {"ceZUS", "0,00"}}},
        {"the gross",
         [](TeEdycjaRozliczeniaUmowy &d) { d.ceBrutto->SetValue(Zl("2000")); },
         {{"ceEmerytalneZleceniobiorca", "195,20"}, {"ceZUS", "925,59"}}},
        {"a rate",
         [](TeEdycjaRozliczeniaUmowy &d) { d.ceZaliczkaProc->SetValue(Zl("30")); },
         {{"cePodatek", "195,00"}, {"ceZaliczka", "132,00"}}},
        // 5 % of 650 is 32,50, below the deductible 63,00: no advance.
        {"tax below the deductible health",
         [](TeEdycjaRozliczeniaUmowy &d) { d.ceZaliczkaProc->SetValue(Zl("5")); },
         {{"cePodatek", "32,50"}, {"ceZaliczka", "0,00"}, {"ceNetto", "743,80"}}},
        {"typed lump-sum costs stay when the costs rate changes",
         [](TeEdycjaRozliczeniaUmowy &d) {
             d.cbKosztyRyczalt->setChecked(true);
             EXPECT_FALSE(d.ceKoszt->isReadOnly());
             // Typed as a user would, so the text stays "300" without decimals. The income is
             // 812,90 - 300 = 512,90, rounded to 513; tax 97,47 less 63,00 is 34,47, rounded down
             // to 34.
             d.ceKoszt->setText(QStringLiteral("300"));
             // At 50 % the calculated costs would be 406,45, so this shows that the rate no longer
             // overwrites the typed sum.
             d.ceKosztProc->SetValue(Zl("50"));
         },
         {{"ceKoszt", "300"}, {"ceDochod", "513,00"}, {"ceZaliczka", "34,00"}, {"ceNetto", "709,80"}}},
        {"the default rates keep the advance rate",
         [](TeEdycjaRozliczeniaUmowy &d) {
             d.ceEmerytalneProc->SetValue(Zl("10"));
             d.ceKosztProc->SetValue(Zl("50"));
             // Puts back the two rates just spoilt, and the net returns to 682,80, so the click
             // recalculates as well.
             d.vqxClickableLabel1Click();
         },
         {{"ceEmerytalneProc", "19,52"}, {"ceKosztProc", "20,00"}, {"ceZaliczkaProc", "19,00"},
          {"ceNetto", "682,80"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        seam.ExpectForm(QStringLiteral("TeEdycjaRozliczeniaUmowy"), [&](TVqxForm &form) {
            TeEdycjaRozliczeniaUmowy &d = Editor(form);
            c.Change(d);
            ExpectTexts(d, c.Expected);
            // The question appears during the press of bAnuluj, so its answer has to be queued
            // before it, and only when the form reports a change.
            if (form.DataChanged()) // leaving what was typed asks first
                seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
            PressButton(form, QStringLiteral("bAnuluj"));
        });
        EXPECT_FALSE(EditBillSettlement(contract, *bill));
        // An untouched net also keeps the cases independent, as they all reopen the same bill.
        EXPECT_EQ(bill->Amount(krNetto), Money()) << "Cancel keeps the bill";
    }
    EXPECT_EQ(contract.AdvanceRate(), Zl("19")) << "Cancel keeps the contract";
}

TEST_F(EdycjaRozliczeniaUmowy, AReopenedBillFollowsTheContractsNewRates)
{
    // Stores the outcome of an earlier settlement, so a form that merely showed the saved amounts
    // would display 682,80 and fail.
    bill->SetAmount(krBrutto, Zl("1000"));
    bill->SetAmount(krNetto, Zl("682,80"));
    contract.SetAdvanceRate(Zl("30"));
    contract.SetHealthDue(false);
    seam.ExpectForm(QStringLiteral("TeEdycjaRozliczeniaUmowy"), [](TVqxForm &form) {
        // Without health there is nothing to deduct, so the advance equals the tax, 30 % of 650 =
        // 195. The net is 1000 - 187,10 - 195 = 617,90.
        ExpectTexts(Editor(form), {{"ceZdrowotne", "0,00"}, {"cePodatek", "195,00"}, {"ceZaliczka", "195,00"},
                                   {"ceNetto", "617,90"}});
        PressButton(form, QStringLiteral("bOK"));
    });
    ASSERT_TRUE(EditBillSettlement(contract, *bill));
    EXPECT_EQ(bill->Amount(krNetto), Zl("617,90"));
}

TEST_F(EdycjaRozliczeniaUmowy, OkRefusesAnIncompleteBillAndChangesNothing)
{
    const struct {
        std::function<void(TeEdycjaRozliczeniaUmowy &)> Spoil;
        const char16_t *Message;
    } cases[] = {
        {[](TeEdycjaRozliczeniaUmowy &d) { d.eDataWystawienia->SetDate(0); },
         u"Musisz podać datę wystawienia rachunku!"},
        {[](TeEdycjaRozliczeniaUmowy &d) { d.ceBrutto->SetValue(Money()); }, u"Musisz podać sumę brutto umowy!"},
        // Every contribution at 100 % leaves nothing to pay out.
        {[](TeEdycjaRozliczeniaUmowy &d) {
             d.cbZUS->setChecked(false);
             d.cbZdrowotne->setChecked(false);
             // With the other two boxes cleared, sickness alone takes 1000 of the 1000, so the net
             // is zero, which OK treats as missing.
             d.ceChoroboweProc->SetValue(Zl("100"));
         },
         u"Musisz podać sumę netto do wypłaty!"},
        {[](TeEdycjaRozliczeniaUmowy &d) { d.cbZaplacono->setChecked(true); },
         u"Musisz podać datę zapłaty rachunku!"},
    };
    for (const auto &c : cases) {
        seam.ExpectForm(QStringLiteral("TeEdycjaRozliczeniaUmowy"), [&](TVqxForm &form) {
            TeEdycjaRozliczeniaUmowy &d = Editor(form);
            c.Spoil(d);
            // Taken after the spoiling change, so the later comparison covers only what the
            // refused OK does.
            const QString before = d.ceNetto->text();
            // Calls the handler directly, so that the refusal comes back to ErrorTextOf as text to
            // compare.
            EXPECT_EQ(ErrorTextOf([&] { d.bOKClick(); }), QString::fromUtf16(c.Message));
            EXPECT_EQ(d.ceNetto->text(), before);
            EXPECT_EQ(form.ModalResult(), mrNone) << "the form stays open";
            if (form.DataChanged()) // leaving what was typed asks first
                seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
            PressButton(form, QStringLiteral("bAnuluj"));
        });
        EXPECT_FALSE(EditBillSettlement(contract, *bill));
    }
    // The gross matches the contract's monthly pay; the zero typed in the second case never
    // reached the bill.
    EXPECT_EQ(bill->Amount(krBrutto), Zl("1000"));
    EXPECT_EQ(bill->Amount(krNetto), Money());
    EXPECT_FALSE(contract.SicknessRate() == Zl("100"));
}

TEST_F(EdycjaRozliczeniaUmowy, NewBillIsAddedOnlyOnOkAndPrintSettingsOpen)
{
    int settings = 0;
    DocumentsServices().ShowPrintSettings.Register([&] { ++settings; });
    seam.ExpectForm(QStringLiteral("TeEdycjaRozliczeniaUmowy"), [](TVqxForm &form) {
        TeEdycjaRozliczeniaUmowy &d = Editor(form);
        // The number is already the next in line while the form is open, although the bill joins
        // the contract only on OK.
        EXPECT_EQ(d.eNumer->text(), QStringLiteral("UM/1/2007/2"));
        PressButton(form, QStringLiteral("vqxColorButton1"));
        // No question is queued, as opening the print settings is not a change to the bill.
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    EXPECT_FALSE(NewBillForContract(contract));
    EXPECT_EQ(contract.BillCount(), 1);
    EXPECT_EQ(settings, 1);
    seam.ExpectForm(QStringLiteral("TeEdycjaRozliczeniaUmowy"), [](TVqxForm &form) {
        Editor(form).eDataWystawienia->SetDate(EncodeDate(2007, 2, 28));
        PressButton(form, QStringLiteral("bOK"));
    });
    EXPECT_TRUE(NewBillForContract(contract));
    ASSERT_EQ(contract.BillCount(), 2);
    EXPECT_EQ(contract.Bill(1)->Amount(krNetto), Zl("682,80"));
}

TEST_F(EdycjaRozliczeniaUmowy, AutomaticBillsTakeTheSettlementOfTheFirst)
{
    contract.SetMonthlyPayments(3);
    contract.SetDaysToPay(14);
    contract.SetFirstPaymentDate(EncodeDate(2007, 1, 31));
    // The two questions are queued in the order in which they are asked, ahead of the form.
    seam.ExpectMessage(true, QStringLiteral(u"Czy wystawić automatycznie rachunki"));
    seam.ExpectMessage(true, QStringLiteral(u"Są już rachunki do tej umowy!"));
    // Only one form is queued for three bills: the user settles the first, and the others take
    // their amounts from it.
    seam.ExpectForm(QStringLiteral("TeEdycjaRozliczeniaUmowy"), [](TVqxForm &form) {
        TeEdycjaRozliczeniaUmowy &d = Editor(form);
        ExpectTexts(d, {{"ceBrutto", "1.000,00"}, {"ceNetto", "682,80"}, {"ceZUS", "462,80"}});
        d.cbZaplacono->setChecked(true);
        d.eDataZaplaty->SetDate(EncodeDate(2007, 1, 31));
        PressButton(form, QStringLiteral("bOK"));
    });
    ASSERT_EQ(contract.MakeAutomaticBills(), 3);
    // Three bills and not four, so the fixture's bill is replaced rather than kept. The loop
    // therefore reads through the contract and leaves the old pointer alone.
    ASSERT_EQ(contract.BillCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const TRachunekUmowy &b = *contract.Bill(i);
        EXPECT_EQ(b.Number(), QStringLiteral("UM/1/2007/") + QString::number(i + 1));
        EXPECT_EQ(b.Amount(krNetto), Zl("682,80")) << i;
        EXPECT_EQ(b.Amount(krDlaZUS), Zl("462,80")) << i;
        // The amounts are carried over to the later bills, but the payment entered in the form
        // stays with the first.
        EXPECT_EQ(b.Paid(), i == 0) << i;
    }
    EXPECT_EQ(contract.Bill(0)->PaymentDate(), EncodeDate(2007, 1, 31));
}

} // namespace

} // namespace EdycjaRozliczeniaUmowyTestFile
