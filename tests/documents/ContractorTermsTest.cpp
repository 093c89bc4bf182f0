// The payment terms a contractor keeps, from the party editor through the
// stored contractors list to the payment panel of a new document, and the
// terms of a document made on the basis of another.
#include "ScriptedDialogSeam.h"
#include "documents/DocumentTestSupport.h"
#include "documents/InvoiceDialogSupport.h"

#include "contacts/ContactsParts.h"
#include "contacts/EdycjaDanych.h"
#include "data/DataLists.h"
#include "data/PartyItem.h"
#include "documents/DocumentsParts.h"
#include "documents/MojaNowaFaktura.h"
#include "documents/NowaFaktura.h"
#include "documents/NowaFakturaWarianty.h"
#include "documents/PanelPlatnosci.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/VqxComboBox.h"

#include "support/SellerData.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <functional>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace ContractorTermsTestFile {

namespace {

// Takes payment terms through the real dialogs by scripted answers: a contractor typed in the
// party editor or a source invoice supplies the terms, a new document dialog shows them, and the
// finished document is then read from the invoices list as its current item. The fixture builds
// the lists and registrations and takes them down again, with Start and Finish kept apart so that
// a test can drop the lists and read them back midway. Answers are queued on the seam before the
// call that opens the dialog, since the scripts run inside that call.
class ContractorTerms : public DocumentTest {
protected:
    ContractorTerms()
    {
        RegisterPartyItemClass();
        RegisterDocumentsParts();
        RegisterContactsParts();
        Start();
        // Unpaid transfers would open the settlement and payment dialogs.
        Opcje().PoFakturzeDrukujPoleceniePrzelewu = false;
        Opcje().PoFakturzeRozliczenieZaplaty = false;
        Opcje().PoFakturzeKPjesliGotowka = false;
        Opcje().WeryfikujKontrahenta = false;
        Opcje().PytajoMagazyn = false;
        // A bill is always printed.
        DocumentsServices().PrintFakturaFormAuto.Register([](tVqxObject *, bool) { return true; });
    }
    // The lists go last, after the module host and the registrations have been taken down.
    ~ContractorTerms() override
    {
        ResetModuleHost();
        FreeModuleRegistry();
        UnregisterModuleForms();
        UnregisterNewDocumentForms();
        ResetPermissionLogins();
        Finish();
    }
    void Start()
    {
        StartDocumentLists();
        CreatePartyLists();
    }
    // Pointers to items taken from the lists before this call must not be used after it; a test
    // that calls Start again has to look its items up anew.
    void Finish()
    {
        FreeDocumentLists();
        FreePartyLists();
        FreeRetiredObjects();
    }
    // A contractor entered in the party editor, as a user would.
    void EnterContractor(const QString &firm, QRadioButton *TeEdycjaDanych::*payment, int days)
    {
        // The script runs inside NewDaneItem below. The payment argument is a pointer to a member
        // of the editor, so the caller names a radio button without having a form, and f.*payment
        // finds it on the one that opens.
        seam.ExpectForm(QStringLiteral("TeEdycjaDanych"), [=](TVqxForm &form) {
            auto &f = static_cast<TeEdycjaDanych &>(form);
            f.eFirma->setText(firm);
            f.eMiasto->setText(QStringLiteral("Opole"));
            (f.*payment)->setChecked(true);
            f.ceStalyTerminPlatnosci->SetInteger(days);
            f.bZastosujClick();
        });
        // A fatal check leaves only this helper, not the test that called it, so a test goes on to
        // its own checks after a failure here.
        ASSERT_NE(NewDaneItem(*ContractorsList()), nullptr);
    }
    // The first item of that name wins, and nullptr comes back when there is none. Names have to
    // differ within a test for the right contractor to be found.
    static tVqxItem *ContractorNamed(const QString &firm)
    {
        for (qsizetype i = 0; i < ContractorsList()->Count(); ++i)
            if (auto *item = dynamic_cast<tVqxItem *>(ContractorsList()->GetItem(i)); item && item->Dane.Firma == firm)
                return item;
        return nullptr;
    }
    // The form must hold a payment panel: the result of findChild is used without a check.
    static TPlatnosc PanelTerms(TVqxForm &form) { return form.findChild<TePanelPlatnosci *>()->GetPlatnosc(); }
    // The dialog as it opens: its terms; then a line and OK.
    void ExpectDialog(const QString &formClass, TPlatnosc &shown)
    {
        // The terms are read before anything is typed, so shown holds what the dialog opened with.
        // It is captured by reference and has to outlive the call that opens the dialog. Goods are
        // typed only when the first row is empty, because a copy arrives with its source's lines.
        seam.ExpectForm(formClass, [&shown](TVqxForm &form) {
            shown = PanelTerms(form);
            if (form.findChild<TePanelTowary *>()->Cell(1, TePanelTowary::colNazwa).isEmpty())
                TypeGoodsLine(form, 1, QStringLiteral("Projekt"), QStringLiteral("1"), QStringLiteral("szt."),
                              QStringLiteral("100"));
            PressButton(form, QStringLiteral("bOK"));
        });
    }
    TScriptedDialogSeam seam;
};

TEST_F(ContractorTerms, TransferTermsOfAStoredContractorGiveAnUnpaidInvoiceDueInTheirDays)
{
    auto *user = new tVqxItem;
    user->Dane.Firma = QStringLiteral("Moja Firma");
    CompleteSellerData(user->Dane);
    UsersList()->Add(user);
    // The two contractors differ in both the form of payment and the days (transfer in 14, cash in
    // 3), so terms taken from the wrong one show in either figure.
    EnterContractor(QStringLiteral("Odbiorca"), &TeEdycjaDanych::rbPlatnoscPrzelew, 14);
    EnterContractor(QStringLiteral(u"Gotówkowy"), &TeEdycjaDanych::rbPlatnoscGotowka, 3);
    // Stored and read back, as after a restart.
    SaveAllLists();
    Finish();
    Start();
    // Found by name again, since the items entered before Finish are gone; what is checked here
    // came from the stored list.
    tVqxItem *transfer = ContractorNamed(QStringLiteral("Odbiorca"));
    ASSERT_NE(transfer, nullptr);
    EXPECT_TRUE(transfer->PayByTransfer());
    EXPECT_EQ(transfer->StalyTerminPlatnosci, 14);
    ContractorsList()->SetCurrent(transfer);

    // Invoices and bills open with the current contractor's terms.
    const struct {
        const char *FormClass;
        std::function<bool()> Open;
    } roads[] = {{"TeNowaFakturaVAT", [] { return NowaFakturaVATDialog(); }},
                 {"TeNowyRachunek", [] { return DocumentsServices().NowyRachunek(nullptr); }}};
    // Each road gets a fresh shown, so terms left from the first dialog cannot satisfy the checks
    // on the second.
    for (const auto &road : roads) {
        SCOPED_TRACE(road.FormClass);
        TPlatnosc shown;
        ExpectDialog(QString::fromLatin1(road.FormClass), shown);
        ASSERT_TRUE(road.Open());
        ASSERT_TRUE(seam.AllAnswered());
        EXPECT_EQ(shown.Rodzaj, 1);
        EXPECT_EQ(shown.IleDni, 14);
        EXPECT_TRUE(shown.Przelew);
        auto *made = dynamic_cast<TCustomFaktura *>(InvoicesList()->GetCurrent());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->PaymentForm(), QStringLiteral("przelewem"));
        EXPECT_EQ(made->IssueDate(), Today());
        // Dates count in days, so adding 14 gives the day two weeks on.
        EXPECT_EQ(made->DueDate(), Today() + 14);
        // A date of zero means that no payment day is set.
        EXPECT_EQ(made->PaymentDate(), 0.0);
        EXPECT_FALSE(made->MarkedPaid()) << "not paid";
        EXPECT_FALSE(made->Paid());
        EXPECT_EQ(made->Wplaty().Count(), 0) << "no payment recorded";
    }
    auto *source = dynamic_cast<TFaktura *>(InvoicesList()->GetItem(0));
    ASSERT_NE(source, nullptr);

    // A copy for the same buyer keeps the source's terms, even when they
    // were changed on the invoice and another contractor is current. (The
    // terms are looked at here, not the stock, which the first invoices
    // took below zero: no stock question.)
    Opcje().StanyMagazynowe = false;
    // Thirty days match neither contractor (14 and 3), so a copy due in 30 can only have taken its
    // terms from the source.
    source->SetDueDate(source->IssueDate() + 30);
    ContractorsList()->SetCurrent(ContractorNamed(QStringLiteral(u"Gotówkowy")));
    seam.ExpectMessage(true, QStringLiteral(u"Czy skopiować także dane Nabywcy?"));
    TPlatnosc shown;
    ExpectDialog(QStringLiteral("TeNowaFakturaVAT"), shown);
    ASSERT_TRUE(NowaFakturaVATFrom(source));
    ASSERT_TRUE(seam.AllAnswered());
    auto *copy = dynamic_cast<TCustomFaktura *>(InvoicesList()->GetCurrent());
    // The current document must be a new one; otherwise the checks below would compare the source
    // with itself.
    ASSERT_NE(copy, source);
    EXPECT_EQ(copy->DaneKontrahenta->Firma, QStringLiteral("Odbiorca"));
    EXPECT_EQ(copy->PaymentForm(), QStringLiteral("przelewem"));
    EXPECT_EQ(copy->DueDate(), Today() + 30);
    EXPECT_FALSE(copy->MarkedPaid());

    // For the current contractor instead: its own terms (cash, 3 days).
    seam.ExpectMessage(false, QStringLiteral(u"Czy skopiować także dane Nabywcy?"));
    ExpectDialog(QStringLiteral("TeNowaFakturaVAT"), shown);
    ASSERT_TRUE(NowaFakturaVATFrom(source));
    ASSERT_TRUE(seam.AllAnswered());
    auto *forOther = dynamic_cast<TCustomFaktura *>(InvoicesList()->GetCurrent());
    EXPECT_EQ(forOther->DaneKontrahenta->Firma, QStringLiteral(u"Gotówkowy"));
    EXPECT_EQ(forOther->PaymentForm(), QStringLiteral(u"gotówką"));
    // The source is still due in 30 days, so 3 shows that its terms were left behind together with
    // its buyer.
    EXPECT_EQ(forOther->DueDate(), Today() + 3);
}

TEST_F(ContractorTerms, TheQuickWizardTakesTheTermsOfTheCopiedContractor)
{
    auto *user = new tVqxItem;
    user->Dane.Firma = QStringLiteral("Moja Firma");
    CompleteSellerData(user->Dane);
    UsersList()->Add(user);
    // The seller is made current here, since this test does not go through the store and reload of
    // the one above.
    UsersList()->SetCurrent(user);
    EnterContractor(QStringLiteral("Odbiorca"), &TeEdycjaDanych::rbPlatnoscPrzelew, 14);
    seam.ExpectForm(QStringLiteral("TeMojaNowaFaktura"), [this](TVqxForm &form) {
        auto &w = static_cast<TeMojaNowaFaktura &>(form);
        // Ticked on purpose at the start: the check further down that it is clear then proves that
        // the contractor's transfer terms changed it.
        w.cbZaplacono->setChecked(true);
        w.rbKopiujKontrahenta->setChecked(true);
        // Queued from within the running script, just before the press that asks for the pick.
        // Index 0 is the only contractor entered.
        seam.ExpectPick(0, QStringLiteral("Wybierz kontrahenta"));
        PressButton(form, QStringLiteral("bDalej1"));
        EXPECT_EQ(w.eNazwa->text(), QStringLiteral("Odbiorca"));
        PressButton(form, QStringLiteral("bDalej1"));
        w.goods.eTowar->setEditText(QStringLiteral("Projekt"));
        w.goods.cbJM->setEditText(QStringLiteral("szt."));
        w.goods.eCena->SetValue(Zl("100"));
        w.eIlosc->SetValue(Zl("1"));
        w.goods.cbVAT->setEditText(QStringLiteral("22%"));
        w.vqxClickableLabel6Click();
        PressButton(form, QStringLiteral("bDalej1"));
        // Nothing in this script chose transfer or typed a date, so both come from the copied
        // contractor: today plus its 14 days.
        EXPECT_TRUE(w.rbPrzelew->isChecked());
        EXPECT_FALSE(w.cbZaplacono->isChecked());
        EXPECT_EQ(w.eTerminPlatnosci->Date(), Today() + 14);
        PressButton(form, QStringLiteral("bDalej1"));
    });
    MojaNowaFaktura();
    ASSERT_TRUE(seam.AllAnswered());
    auto *made = dynamic_cast<TCustomFaktura *>(InvoicesList()->GetCurrent());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->PaymentForm(), QStringLiteral("przelewem"));
    EXPECT_EQ(made->DueDate(), Today() + 14);
    EXPECT_FALSE(made->MarkedPaid());
}

TEST_F(ContractorTerms, ACopyOfAPaidInvoiceIsPaidAtIssue)
{
    auto *user = new tVqxItem;
    user->Dane.Firma = QStringLiteral("Moja Firma");
    CompleteSellerData(user->Dane);
    UsersList()->Add(user);
    auto *source = new TFaktura;
    source->SetVatInvoice(true);
    source->SetNumber(QStringLiteral("Faktura/9/2007"));
    // Issue, due and payment day are all ten days back, so a copy that merely carried the dates
    // over would not show today.
    source->SetIssueDate(Today() - 10);
    source->SetDueDate(Today() - 10);
    source->SetPaymentDate(Today() - 10);
    source->SetPaymentForm(QStringLiteral(u"gotówką"));
    source->SetMarkedPaid(true);
    source->DaneKontrahenta.Edit().Firma = QStringLiteral("Klient");
    AddLine(*source, "1", "10", 22);
    InvoicesList()->Add(source);
    seam.ExpectMessage(true, QStringLiteral(u"Czy skopiować także dane Nabywcy?"));
    TPlatnosc shown;
    ExpectDialog(QStringLiteral("TeNowaFakturaVAT"), shown);
    ASSERT_TRUE(NowaFakturaVATFrom(source));
    ASSERT_TRUE(seam.AllAnswered());
    // Kind 0 goes with cash, as kind 1 went with transfer in the first test.
    EXPECT_EQ(shown.Rodzaj, 0);
    EXPECT_TRUE(shown.Gotowka);
    auto *copy = dynamic_cast<TCustomFaktura *>(InvoicesList()->GetCurrent());
    ASSERT_NE(copy, source);
    EXPECT_TRUE(copy->MarkedPaid());
    // Paid on the copy's own day of issue, not on the source's payment day ten days earlier.
    EXPECT_EQ(copy->PaymentDate(), Today());
    // The paid mark comes with one recorded payment, where the unpaid transfer documents of the
    // first test have none.
    EXPECT_EQ(copy->Wplaty().Count(), 1);
}

} // namespace

} // namespace ContractorTermsTestFile
