// The new-contract wizards and the civil-law wizard, driven by their control
// names.
#include "StaffWizardSupport.h"

#include "core/Dates.h"
#include "app/PrintEngine.h"
#include "printing/PrintingStartup.h"
#include "app/ModuleRegistry.h"
#include "staff/CivilContracts.h"
#include "staff/NowaUmowa.h"
#include "staff/NowaUmowaCywilna.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/Notebook.h"
#include "ui/VqxPanel.h"
#include "ui/WizardButton.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <functional>
#include <memory>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace NowaUmowaTestFile {

namespace {

// The text uses a decimal comma, as in "19,52", and the tests use it for percentages as well as
// amounts.
Money Zl(const char *text) { return StrToMoney(QString::fromUtf8(text)); }

// A reference cast throws when the form is of another class, so a wrong wizard stops the handler
// instead of being filled in by mistake.
TeNowaUmowa &Wizard(TVqxForm &form) { return dynamic_cast<TeNowaUmowa &>(form); }

// The mandate of the examples: 10-01-2007 to 31-03-2007, 1.000,00 a month
// from 31-01-2007 for 3 months.
void FillMonthlyMandate(TeNowaUmowa &w)
{
    // These values pass the page checks, so a test can break one of them and know which check must
    // answer. The first payment has to stay on or after the date drawn up, 10-01-2007.
    w.eTerminOd->SetDate(EncodeDate(2007, 1, 10));
    w.eTerminDo->SetDate(EncodeDate(2007, 3, 31));
    w.mPrzedmiot->setPlainText(QStringLiteral("Projekt strony internetowej"));
    w.rbStalaKwotaCoMiesiac->setChecked(true);
    w.eKwotaCoMiesiac->SetValue(Zl("1000"));
    w.ePierwszaWyplata->SetDate(EncodeDate(2007, 1, 31));
    w.eStalaKwotaPrzezIleMiesiecy->setValue(3);
}

void Trigger(TVqxForm &form, const char *action)
{
    QAction *a = form.findChild<QAction *>(QString::fromLatin1(action));
    // ASSERT_TRUE returns from this function alone: an unknown action name marks the test as
    // failed, but the caller goes on with its next step.
    ASSERT_TRUE(a) << action;
    a->trigger();
}

class NowaUmowa : public StaffWizardTest {};

TEST_F(NowaUmowa, AMonthlyMandateWalksThePagesAndGetsItsThreeBills)
{
    // With true the editor accepts the bills it is given, which is what lets the three bills reach
    // the contract.
    BillEditor(true);
    seam.ExpectForm(QStringLiteral("TeNowaUmowaZlecenie"), [](TVqxForm &form) {
        TeNowaUmowa &w = Wizard(form);
        // The defaults of a new wizard.
        EXPECT_EQ(w.ceEmerytalneProc->Value(), Zl("19,52"));
        EXPECT_EQ(w.ceKosztProc->Value(), Zl("20"));
        EXPECT_EQ(w.ceZaliczkaProc->Value(), Zl("19"));
        EXPECT_EQ(w.ceIleKopii->value(), 2);
        EXPECT_EQ(w.ceWyplataDni->value(), 14);
        EXPECT_FALSE(w.cbPrzelewem->isChecked());
        for (QCheckBox *b : {w.cbZUS, w.cbChorobowe, w.cbWypadkowe, w.cbZdrowotne, w.cbFP, w.cbFGSP})
            EXPECT_FALSE(b->isChecked());
        EXPECT_EQ(w.eDataSporzadzenia->Date(), EncodeDate(2007, 1, 10));
        FillMonthlyMandate(w);
        // Four presses lead from page 0 to page 4, and the data filled in above has to be complete
        // because the button checks the page being left.
        for (int page = 0; page < 4; ++page)
            PressButton(form, QStringLiteral("bDalej"));
        EXPECT_EQ(w.nb->PageIndex(), 4);
        // The preset ticks the ZUS, sickness, health and FP boxes but leaves FGSP alone. The two
        // boxes set after it complete the six contributions that are all expected to be due below.
        Trigger(form, "Standardowaumowazlecenie1");
        w.cbWypadkowe->setChecked(true);
        w.cbFGSP->setChecked(true);
        PressButton(form, QStringLiteral("bDrukujUmowe"));
    });
    // The answers are prepared before the wizard opens, because both messages appear while
    // OpenNewDocument() is still running.
    seam.ExpectMessage(true, QStringLiteral(u"Ostrzeżenie: Nie podano pełnych danych skarbowych kontrahenta!"));
    seam.ExpectMessage(true, QStringLiteral(u"Czy wystawić automatycznie rachunki"));
    ASSERT_TRUE(OpenNewDocument(43));
    EXPECT_TRUE(seam.AllAnswered());

    ASSERT_EQ(ContractsList()->Count(), 1);
    const auto *c = dynamic_cast<TUmowa *>(ContractsList()->GetItem(0));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Number(), QStringLiteral("UM/1/2007"));
    EXPECT_EQ(c->Zleceniobiorca.Nazwisko, QStringLiteral("Zleceniobiorca"));
    EXPECT_EQ(c->Zleceniodawca.Nazwa, QStringLiteral("Moja Firma"));
    EXPECT_EQ(c->Subject(), QStringLiteral("Projekt strony internetowej"));
    // The flags are checked together, so exactly one way of paying is on and the contract is
    // neither a specific work nor an employment.
    EXPECT_TRUE(c->HasTaxData() && c->MonthlyPayMode() && !c->FixedPayMode() && !c->IsSpecificWork() && !c->IsEmployment());
    EXPECT_FALSE(c->AuthorsRights());
    EXPECT_EQ(c->MonthlyPay(), Zl("1000"));
    EXPECT_EQ(c->MonthlyPayments(), 3);
    EXPECT_EQ(c->Copies(), 2);
    EXPECT_EQ(c->DaysToPay(), 14);
    EXPECT_EQ(c->CostsRate(), Zl("20"));
    EXPECT_EQ(c->AdvanceRate(), Zl("19"));
    EXPECT_EQ(c->GuaranteedFundRate(), Zl("0,15"));
    const TUmowa::Slot dues[] = {TUmowa::PensionDisabilityDueSlot, TUmowa::SicknessDueSlot, TUmowa::AccidentDueSlot,
                                 TUmowa::HealthDueSlot, TUmowa::LabourFundDueSlot, TUmowa::GuaranteedFundDueSlot};
    for (size_t i = 0; i < std::size(dues); ++i)
        EXPECT_TRUE(c->GetMBool(dues[i])) << "contribution due " << i;
    ASSERT_EQ(c->BillCount(), 3);
    // Three monthly payments beginning on 31-01-2007 put the last one on 31-03-2007.
    EXPECT_EQ(c->Bill(2)->BillDate(), EncodeDate(2007, 3, 31));
    EXPECT_EQ(CurrentContract(), c);
    // Making the contract uses up UM/1/2007, so the next number offered moves on by one.
    EXPECT_EQ(NextContractNumber(), QStringLiteral("UM/2/2007"));
}

TEST_F(NowaUmowa, PageChecksRefuseWhatIsMissing)
{
    // Each row changes one thing in a valid mandate and names the page whose check must notice it;
    // a null message means the page is accepted.
    const struct {
        const char *Name;
        int Page;
        std::function<void(TeNowaUmowa &)> Change;
        const char16_t *Message;
    } cases[] = {
        {"first payment before the date drawn up", 3,
         [](TeNowaUmowa &w) { w.ePierwszaWyplata->SetDate(EncodeDate(2007, 1, 9)); },
         u"Podaj poprawną datę pierwszej wypłaty!"},
        {"25 months", 3, [](TeNowaUmowa &w) { w.eStalaKwotaPrzezIleMiesiecy->setValue(25); },
         u"Podaj częstotliwość wypłaty!"},
        {"no monthly amount", 3, [](TeNowaUmowa &w) { w.eKwotaCoMiesiac->SetValue(Money()); }, u"Podaj kwotę wypłaty!"},
        {"no fixed amount", 3, [](TeNowaUmowa &w) { w.rbStalaKwota->setChecked(true); }, u"Podaj kwotę wynagrodzenia!"},
        {"rate without description", 3,
         [](TeNowaUmowa &w) {
             // The rate gets a real amount, because a zero one would be refused before its
             // description is looked at.
             w.rbWynagrodzenieWgStawki->setChecked(true);
             w.eStawka->SetValue(Zl("50"));
         },
         u"Podaj opis stawki!"},
        {"4-character subject", 1, [](TeNowaUmowa &w) { w.mPrzedmiot->setPlainText(QStringLiteral("abcd")); },
         u"Wpisz przedmiot umowy!"},
        {"a valid page", 3, [](TeNowaUmowa &) {}, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // A new wizard for every row keeps the fault of one case out of the next.
        std::unique_ptr<TeNowaUmowaZlecenie> w(CreateForm<TeNowaUmowaZlecenie>());
        FillMonthlyMandate(*w);
        c.Change(*w);
        // The page is checked without being turned to, so the test depends neither on the current
        // page nor on the buttons.
        EXPECT_EQ(ErrorTextOf([&] { w->CheckPage(c.Page); }), c.Message ? QString::fromUtf16(c.Message) : QString());
    }
}

TEST_F(NowaUmowa, CtrlTabSkipsTheChecksButMakingTheContractRunsThem)
{
    std::unique_ptr<TeNowaUmowaZlecenie> w(CreateForm<TeNowaUmowaZlecenie>());
    FillMonthlyMandate(*w);
    // Four characters are one too few for a subject, but turning the pages this way must get past
    // it.
    w->mPrzedmiot->setPlainText(QStringLiteral("abcd"));
    for (int i = 0; i < 4; ++i)
        TvqxDalejWsteczButton::TurnPage(w.get(), true);
    EXPECT_EQ(w->nb->PageIndex(), 4);
    seam.ExpectMessage(true, QStringLiteral(u"Ostrzeżenie"));
    // The button reports the failed check as a message, where a direct call of CheckPage() would
    // hand the error to the caller.
    seam.ExpectMessage(true, QStringLiteral(u"Wpisz przedmiot umowy!"));
    PressButton(*w, QStringLiteral("bDrukujUmowe"));
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(ContractsList()->Count(), 0);
    // After the refusal the wizard has made nothing, and Made() says so with a null pointer.
    EXPECT_EQ(w->Made(), nullptr);
}

TEST_F(NowaUmowa, CancelInTheAutomaticBillsKeepsTheContractAndClosesWithOk)
{
    // With false the editor is cancelled, which must cost the bills but not the contract.
    BillEditor(false);
    seam.ExpectForm(QStringLiteral("TeNowaUmowaZlecenie"), [](TVqxForm &form) {
        FillMonthlyMandate(Wizard(form));
        // The button is pressed without turning a page, which works because making the contract
        // checks the pages itself.
        PressButton(form, QStringLiteral("bDrukujUmowe"));
    });
    seam.ExpectMessage(true, QStringLiteral(u"Ostrzeżenie"));
    seam.ExpectMessage(true, QStringLiteral(u"Czy wystawić automatycznie rachunki"));
    EXPECT_TRUE(NewMandateContract());
    // The editor did run once, so the contract has no bills because of the cancel and not because
    // the question was skipped.
    EXPECT_EQ(m_editorRuns, 1);
    ASSERT_EQ(ContractsList()->Count(), 1);
    EXPECT_EQ(static_cast<TUmowa *>(ContractsList()->GetItem(0))->BillCount(), 0);
}

TEST_F(NowaUmowa, PresetsSetCostsThenBoxesThenTheAuthorsRightsRule)
{
    // Presets are applied in the order listed, and a later one must undo what an earlier one set:
    // author's rights followed by a stranger goes from 50 back to 20 with the box cleared. On the
    // employment wizard the action exists but leaves the starting values alone.
    const struct {
        const char *Name;
        std::function<TeNowaUmowa *()> Make;
        std::vector<const char *> Presets;
        const char *Costs;
        bool Boxes, Fgsp, Authors;
    } cases[] = {
        {"mandate", [] { return CreateForm<TeNowaUmowaZlecenie>(); }, {"Standardowaumowazlecenie1"}, "20", true, false,
         false},
        {"student", [] { return CreateForm<TeNowaUmowaZlecenie>(); },
         {"Standardowaumowazlecenie1", "UmowazleceniezestudentembezZUS1"}, "20", false, false, false},
        {"author's rights after a stranger", [] { return CreateForm<TeNowaUmowaoDzielo>(); },
         {"Umowaodzieozosobobc1", "Umowaodzieozprawamiautorskimi1"}, "50", false, false, true},
        {"employee with ZUS: the box's rule", [] { return CreateForm<TeNowaUmowaoDzielo>(); },
         {"UmowaodzieozpracownikiemZUS1"}, "50", true, true, true},
        {"stranger after author's rights", [] { return CreateForm<TeNowaUmowaoDzielo>(); },
         {"Umowaodzieozprawamiautorskimi2", "Umowaodzieozosobobc1"}, "20", false, false, false},
        {"employment: nothing", [] { return CreateForm<TeNowaUmowaoPrace>(); }, {"Standardowaumowazlecenie1"}, "20",
         false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Make() returns a bare pointer from CreateForm(), and the unique_ptr frees the wizard at
        // the end of the row.
        std::unique_ptr<TeNowaUmowa> w(c.Make());
        for (const char *preset : c.Presets)
            Trigger(*w, preset);
        EXPECT_EQ(w->ceKosztProc->Value(), Zl(c.Costs));
        // These four boxes go on and off together. FGSP has its own column because the mandate
        // preset leaves it off while the employee preset ticks it.
        for (QCheckBox *b : {w->cbZUS, w->cbChorobowe, w->cbZdrowotne, w->cbFP})
            EXPECT_EQ(b->isChecked(), c.Boxes) << b->objectName().toStdString();
        EXPECT_EQ(w->cbFGSP->isChecked(), c.Fgsp);
        // A wizard may have no author's rights box; a null pointer then counts as not ticked.
        EXPECT_EQ(w->cbPrawaAutorskie && w->cbPrawaAutorskie->isChecked(), c.Authors);
    }
}

TEST_F(NowaUmowa, TheContractEntriesAndTheStaffModuleAreRegistered)
{
    for (int entry = 43; entry <= 46; ++entry)
        EXPECT_TRUE(IsNewDocumentFormRegistered(entry)) << entry;
    EXPECT_TRUE(IsModuleFormRegistered(213));
}

TEST_F(NowaUmowa, ACivilContractClosesOnlyWhenPrintedWithBothSidesCopies)
{
    // The printers are reset here and again at the end, so that the setup of this test neither
    // meets an earlier one nor stays for a later one.
    ResetPrinters();
    RegisterPrintingParts();
    InstallContractTemplates();
    const QString pdf = m_home.Root() + QStringLiteral("umowa.pdf");
    int proposed = 0;
    seam.ExpectForm(QStringLiteral("TeNowaUmowaCywilna"), [](TVqxForm &form) {
        auto &w = dynamic_cast<TeNowaUmowaCywilna &>(form);
        // A loan shows its own panels.
        w.cbRodzajUmowy->setCurrentIndex(TeNowaUmowaCywilna::Pozyczka);
        // isHidden() tells whether the panel itself was hidden, so it also works for panels on a
        // page that is not showing.
        EXPECT_FALSE(w.pOdsetki->isHidden());
        EXPECT_TRUE(w.pCzynsz->isHidden());
        w.cbRodzajUmowy->setCurrentIndex(TeNowaUmowaCywilna::Sprzedaz);
        EXPECT_FALSE(w.pWartosc->isHidden());
        EXPECT_TRUE(w.pOdsetki->isHidden());
        w.mOpis->setPlainText(QStringLiteral("rower"));
        w.eWartosc->SetValue(Zl("500"));
        w.eIleEgz->setValue(2);
        // The number typed is for one side: 2 copies for each of the two sides make 4, and the
        // printer dialog must later propose the same 4.
        EXPECT_EQ(w.lbIleEgz->text(), QStringLiteral("4 egz."));
        PressButton(form, QStringLiteral("bDalej"));
        PressButton(form, QStringLiteral("bDalej"));
        PressButton(form, QStringLiteral("vqxColorButton1"));
        // The first press meets the cancelled printer dialog, so the wizard must stay open with no
        // result; the second press prints and closes it.
        EXPECT_EQ(form.ModalResult(), mrNone);
        PressButton(form, QStringLiteral("vqxColorButton1"));
    });
    // The two printer dialogs are answered in this order, cancel and then print, to match the two
    // presses in the wizard above.
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bAnuluj")); });
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"), [&proposed](TVqxForm &form) {
        // The proposed count is copied out here because the dialog no longer exists when it is
        // checked.
        proposed = FindControl<QSpinBox>(form, QStringLiteral("ceKopie"))->value();
        PressButton(form, QStringLiteral("bWydrukuj"));
    });
    seam.ExpectSaveFile(pdf, QStringLiteral("PDF"));
    EXPECT_TRUE(OpenNewDocument(46));
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(proposed, 4);
    ResetPrinters();
}

} // namespace

} // namespace NowaUmowaTestFile
