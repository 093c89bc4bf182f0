// The new-transfer dialogs: the ordinary transfer, the postal order, the
// quick wizard and the ZUS transfer, driven by their control names through
// the scripted seam; printed on the PDF printer or with "nie drukuj".
#include "support/PrintTestSupport.h"

#include "core/Dane.h"
#include "core/Settings.h"
#include "core/TextMarkup.h"
#include "data/DataLayerStartup.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "documents/PanelKontrahent.h"
#include "payments/MojNowyPrzelew.h"
#include "payments/NowyPrzelew.h"
#include "payments/NowyPrzelewZUS.h"
#include "payments/PaymentsParts.h"
#include "payments/Przelewy.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "shell/ToolbarPanel.h"
#include "support/DataFixture.h"
#include "ui/ClickableLabel.h"
#include "ui/CurrencyEdit.h"
#include "support/TypedNumbers.h"
#include "TypeText.h"
#include "ui/DateEdit.h"
#include "ui/LookupCombo.h"
#include "documents/DocumentsParts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace NowePrzelewyTestFile {

namespace {

// Opens the payment dialogs by the routes a user or another module takes and checks what ends up
// in the list of transfers and on paper. A test queues its answers in the scripted seam first and
// then calls the entry point. The queued handler runs while the dialog is open, fills the boxes
// and presses a button, which uses up the message or printer answers queued just before. The
// fixture supplies a current firm and a current contractor, and the dialogs read both. The list
// and LastPrzelew() are shared state, so counts within one test run on from dialog to dialog.
QString S(const char16_t *text) { return QString::fromUtf16(text); }
// The text is written with a decimal comma, so "121,99" is 121 zł 99 gr.
Money Zl(const char *text) { return StrToMoney(QString::fromLatin1(text)); }

// The payer. The ZUS tests rely on the REGON being filled and the PESEL left empty: the dialog
// then starts with kind R and 123456785, and clearing the REGON leaves no identifier at all.
TDane Firma()
{
    TDane d;
    d.ID = QStringLiteral("Żagiel");
    d.Nazwa = d.Firma = S(u"Pracownia Komputerowa Żagiel");
    d.Adres = S(u"ul. Żeromskiego 12");
    d.Kod = QStringLiteral("90-001");
    d.Miasto = S(u"Łódź");
    d.NIP = QStringLiteral("123-987-65-48");
    d.Regon = QStringLiteral("123456785");
    d.Konto = QStringLiteral("61 1090 1014 0000 0712 1981 2874");
    return d;
}

// The recipient. The account has to be one the dialogs accept, or the closing button would bring
// up a question about it that the tests have not queued.
TDane Testowo()
{
    TDane d;
    d.ID = QStringLiteral("Testowo");
    d.Nazwa = d.Firma = QStringLiteral("Testowo Sp. z o.o.");
    d.Adres = QStringLiteral("ul. Opolska 5");
    d.Kod = QStringLiteral("45-001");
    d.Miasto = QStringLiteral("Opole");
    d.Konto = QStringLiteral("34 1240 1053 0000 1234 5678 9012");
    return d;
}

// Sets up one firm and one contractor, both current, and holds the printer answers the tests
// share. The printer helpers just queue an answer, so they must be called before the button press
// that opens the printer dialog.
class NowePrzelewy : public TPrintTest {
protected:
    NowePrzelewy()
    {
        // The unique_ptr keeps the item until Add has returned; release() then gives up ownership,
        // so nothing here deletes the item that the list goes on using.
        auto firm = std::make_unique<tVqxItem>();
        firm->Dane = Firma();
        UsersList()->Add(firm.get());
        UsersList()->SetCurrent(firm.release());
        // AddContractor returns the position in the list. The item is fetched back from there
        // because the stored object itself is needed: it is made current, and one test changes its
        // account.
        const qsizetype at = AddContractor(Testowo());
        contractor = dynamic_cast<tVqxItem *>(ContractorsList()->GetItem(at));
        ContractorsList()->SetCurrent(contractor);
    }
    // The destructor body runs before the members are destroyed, so the forms are unregistered
    // while m_data still exists.
    ~NowePrzelewy() override { UnregisterNewDocumentForms(); }

    // The printer dialog's answers.
    void PrintWithoutPrinting()
    {
        // With cbNieDrukuj ticked the attempt still counts as a successful printout: the transfer
        // stays in the list and the dialog closes, with no file name to answer for.
        seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"), [](TVqxForm &form) {
            FindControl<QCheckBox>(form, QStringLiteral("cbNieDrukuj"))->setChecked(true);
            PressButton(form, QStringLiteral("bWydrukuj"));
        });
    }
    void PrintToPdf(const QString &file)
    {
        // The PDF printer is expected to be selected already; the handler checks it and does not
        // choose it. The file name is asked for after bWydrukuj, hence the second answer queued
        // behind this one.
        seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"), [](TVqxForm &form) {
            EXPECT_EQ(FindControl<QComboBox>(form, QStringLiteral("cbDrukarka"))->currentText(),
                      QStringLiteral("Plik PDF"));
            PressButton(form, QStringLiteral("bWydrukuj"));
        });
        seam.ExpectSaveFile(file);
    }
    // Cancelling must undo the transfer being made, so the callers check the count and the modal
    // result straight after the press.
    void CancelPrinter()
    {
        seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                        [](TVqxForm &form) { PressButton(form, QStringLiteral("bAnuluj")); });
    }

    static qsizetype Count() { return PrzelewyList()->Count(); }

    TScriptedDialogSeam seam;
    tVqxItem *contractor = nullptr;
    // Members are set up before the constructor body, so the data layer is running by the time the
    // body fills the lists. It uses tmp from the base class, which exists earlier still. Being
    // declared last, it is also destroyed first.
    TDataFixture m_data{
        tmp, {.Start = TDataSetup::TStart::DataLayer, .Parts = RegisterPaymentsParts, .ResetOptions = false}};
};

// Takes the base class so that the ordinary transfer and the postal order can share it. Date and
// contractor stay as the dialog opened them.
void Fill(TeNowyPrzelewBase &w, const QString &title, const char *amount)
{
    w.eTYtulem->setEditText(title);
    w.ceKwota->SetValue(Zl(amount));
}

// ---- The ordinary transfer -----------------------------------------------------------------

TEST_F(NowePrzelewy, CtrlShiftPPrintsTheTransferOnABlankSheetAndRemembersIt)
{
    // Number 32 is the entry of the ordinary transfer; OpenNewDocument(32) opens the same dialog
    // in a later test.
    QAction *action = NewDocRegistry()->SharedEntryAction(32);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    const QString pdf = tmp.Root() + QStringLiteral("przelew.pdf");
    // This body does not run here but inside trigger() below, while the dialog is open. The locals
    // it captures by reference are still alive then.
    seam.ExpectForm(QStringLiteral("TeNowyPrzelew"), [&](TVqxForm &form) {
        auto &w = static_cast<TeNowyPrzelew &>(form);
        TDane shown;
        // The panel is filled from the current contractor, which the fixture's constructor set;
        // nothing was passed to the dialog.
        PanelKontrahentGetDane(shown);
        EXPECT_EQ(shown.Firma, QStringLiteral("Testowo Sp. z o.o."));
        EXPECT_EQ(w.deData->Date(), EncodeDate(2007, 6, 14));
        Fill(w, QStringLiteral("Faktura FV 12/2007"), "121,99");
        // The złote are spelled out and the grosze stay a fraction: 121,99 gives "sto dwadzieścia
        // jeden" and "99/100".
        EXPECT_TRUE(w.lbKwotaSlownie->text().contains(S(u"sto dwadzieścia jeden 99/100")))
            << w.lbKwotaSlownie->text().toStdString();
        // The label shows the title in capitals, as the form prints it; the PDF is checked for the
        // same text further down.
        EXPECT_TRUE(w.lbTytulemWydruk->text().contains(QStringLiteral("FAKTURA FV 12/2007")));
        w.rbCzystaKartka->setChecked(true);
        // Both boxes are ticked here because PrintAmount() and PrintDate() of the stored transfer
        // are expected to be true afterwards.
        w.cbDrukujKwote->setChecked(true);
        w.cbDrukujDate->setChecked(true);
        EXPECT_TRUE(w.rbCzystaKartka->font().bold());
        PrintToPdf(pdf);
        PressButton(form, QStringLiteral("bZakoncz"));
    });
    action->trigger();
    // Checks inside a handler count for nothing if the dialog did not open. Stopping here on an
    // unused answer keeps such a run from passing.
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_EQ(Count(), 1);
    auto *p = dynamic_cast<TPrzelew *>(PrzelewyList()->GetItem(0));
    ASSERT_TRUE(p);
    EXPECT_EQ(LastPrzelew(), p);
    // The kind tells the forms apart: 0 here, 5 for the postal order and 3 for ZUS.
    EXPECT_EQ(p->FormKind(), 0);
    EXPECT_EQ(p->DocDate(), EncodeDate(2007, 6, 14));
    EXPECT_EQ(p->Amount(), Zl("121,99"));
    EXPECT_FALSE(p->Planned());
    EXPECT_TRUE(p->PrintAmount() && p->PrintDate());
    EXPECT_EQ(p->Zleceniodawca.Firma, S(u"Pracownia Komputerowa Żagiel"));
    EXPECT_EQ(p->Odbiorca.Firma, QStringLiteral("Testowo Sp. z o.o."));
    const QString text = PdfText(pdf);
    // The printed text is compared only if PdfText got any out of the file; with an empty result
    // the test rests on the stored transfer checked above.
    if (!text.isEmpty()) {
        EXPECT_TRUE(text.contains(QStringLiteral("TESTOWO SP. Z O.O."))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("121,99")));
        EXPECT_TRUE(text.contains(QStringLiteral("FAKTURA FV 12/2007")));
    }
    EXPECT_TRUE(QFileInfo::exists(CurrentIdentityFolder + QStringLiteral("Przelewy.dat"))) << "saved on closing";
}

// Runs the same cancelled dialog twice, changing just the date passed in. Date 0 means none was
// given and the box shows 14 June 2007; 20 June is shown as it is.
TEST_F(NowePrzelewy, ShowNewPrzelewForPrefillsAndCancelMakesNothing)
{
    struct TCase {
        TDateTime Given, Shown;
    } cases[] = {{0, EncodeDate(2007, 6, 14)}, {EncodeDate(2007, 6, 20), EncodeDate(2007, 6, 20)}};
    for (const TCase &c : cases) {
        TPrzelew earlier;
        // An earlier transfer is set as the last one so that the null check after the dialog
        // proves something: cancelling has to clear the pointer, not leave the old value.
        SetLastPrzelew(&earlier);
        seam.ExpectForm(QStringLiteral("TeNowyPrzelew"), [&](TVqxForm &form) {
            auto &w = static_cast<TeNowyPrzelew &>(form);
            EXPECT_EQ(w.deData->Date(), c.Shown);
            EXPECT_EQ(w.eTYtulem->currentText(), QStringLiteral("Pobranie 7"));
            EXPECT_EQ(w.ceKwota->Value(), Zl("12,50"));
            PressButton(form, QStringLiteral("bAnuluj"));
        });
        EXPECT_FALSE(
            DocumentsServices().ShowNewPrzelewFor(Testowo(), QStringLiteral("Pobranie 7"), Zl("12,50"), c.Given));
        EXPECT_EQ(Count(), 0);
        EXPECT_EQ(LastPrzelew(), nullptr);
    }
    ASSERT_TRUE(seam.AllAnswered());
}

// Presses the closing button twice on an account that is too short. Answering no leaves the dialog
// open and the list empty; answering yes stores the transfer with the account as it was given.
// That makes two messages, one per press.
TEST_F(NowePrzelewy, AnInvalidAccountIsAskedAboutOnceAndNoMakesNothing)
{
    TDane bad = Testowo();
    bad.Konto = QStringLiteral("12 3456");
    seam.ExpectForm(QStringLiteral("TeNowyPrzelew"), [&](TVqxForm &form) {
        auto &w = static_cast<TeNowyPrzelew &>(form);
        Fill(w, QStringLiteral("Zaliczka"), "10");
        seam.ExpectMessage(false, S(u"Nie podałeś prawidłowego konta odbiorcy!"));
        PressButton(form, QStringLiteral("bZakoncz"));
        EXPECT_EQ(Count(), 0);
        EXPECT_EQ(form.ModalResult(), mrNone) << "still open";
        // A planned transfer is stored without printing, so no printer answer is queued for the
        // second press.
        w.cbPlanuj->setChecked(true);
        seam.ExpectMessage(true, QStringLiteral("12 3456"));
        PressButton(form, QStringLiteral("bZakoncz"));
    });
    // Title and amount go in empty and are typed by the handler; the bad account comes with the
    // party passed in.
    EXPECT_TRUE(ShowNewPrzelewFor(bad, QString(), Money(), 0));
    ASSERT_TRUE(seam.AllAnswered());
    EXPECT_EQ(seam.Messages().size(), 2);
    ASSERT_EQ(Count(), 1);
    auto *p = dynamic_cast<TPrzelew *>(PrzelewyList()->GetItem(0));
    EXPECT_EQ(p->Odbiorca.Konto, QStringLiteral("12 3456"));
    EXPECT_TRUE(p->Planned()) << "planned, not printed";
    EXPECT_EQ(LastPrzelew(), p);
}

TEST_F(NowePrzelewy, AReturnPaymentSwapsThePartiesAndTheContractorsOwnAccountIsTheFirms)
{
    // The firm's own account kept for this contractor.
    contractor->SetOtherAccount(QStringLiteral("26 1020 1026 0000 1102 0000 0123"));
    // Ticking cbWplataZwrotna turns the direction round: the contractor becomes the payer and the
    // firm the recipient. The recipient's account is then the one kept with the contractor,
    // starting with 26, and not the one from Firma(), starting with 61.
    seam.ExpectForm(QStringLiteral("TeNowyPrzelew"), [&](TVqxForm &form) {
        auto &w = static_cast<TeNowyPrzelew &>(form);
        Fill(w, QStringLiteral("Zwrot"), "50");
        w.cbWplataZwrotna->setChecked(true);
        w.cbPlanuj->setChecked(true);
        PressButton(form, QStringLiteral("bZakoncz"));
    });
    EXPECT_TRUE(ShowNewPrzelew());
    ASSERT_EQ(Count(), 1);
    auto *p = dynamic_cast<TPrzelew *>(PrzelewyList()->GetItem(0));
    EXPECT_EQ(p->Zleceniodawca.Firma, QStringLiteral("Testowo Sp. z o.o."));
    EXPECT_EQ(p->Odbiorca.Firma, S(u"Pracownia Komputerowa Żagiel"));
    EXPECT_EQ(p->Odbiorca.Konto, QStringLiteral("26 1020 1026 0000 1102 0000 0123"));
    EXPECT_TRUE(p->ReturnPayment());
    EXPECT_EQ(p->Amount(), Zl("50"));
}

// The amount of a transfer handed 12 345,67, typed over as the table types
// it, "Zakończ i drukuj": the transfer is made for what the box shows once
// left, or the box is named with its text and no transfer is made.
TEST_F(NowePrzelewy, TheAmountTypedIsTransferredAsShownOrRefusedByName)
{
    // n.Value is null for a text that the box must refuse. This decides the expectations below:
    // how the dialog ends, what the call returns and whether the list grows.
    for (const TTypedNumber &row : TypedNumbers()) {
        const TTypedNumber n = row.On(TTypedRoad::Box);
        const QString text = QString::fromUtf16(n.Text);
        SCOPED_TRACE(text.toStdString());
        // The rows of the table share one list, so the count before the dialog is kept: an
        // accepted text adds 1 to it and a refused one adds nothing.
        const qsizetype before = Count();
        seam.ExpectForm(QStringLiteral("TeNowyPrzelew"), [&](TVqxForm &form) {
            auto &w = static_cast<TeNowyPrzelew &>(form);
            w.cbPlanuj->setChecked(true);
            // Leaving the box matters as much as the text, because the comparison below is with
            // the text as the box has reformatted it.
            PasteTextAndLeave(w.ceKwota, text);
            if (n.Value) {
                EXPECT_EQ(w.ceKwota->text(), TvqxNumberEdit::FormatValue(TypedNumberValue(n), w.ceKwota->DisplayFormat()));
                PressButton(form, QStringLiteral("bZakoncz"));
                return;
            }
            seam.ExpectMessage(true, TypedNumberRefusalPart(n, QStringLiteral("Kwota")));
            PressButton(form, QStringLiteral("bZakoncz"));
            EXPECT_EQ(form.ModalResult(), mrNone);
            EXPECT_EQ(Count(), before) << "no transfer of 0,00 zł";
            // The pasted text counts as a change, so giving the dialog up has to be confirmed
            // first.
            seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
            PressButton(form, QStringLiteral("bAnuluj"));
        });
        EXPECT_EQ(DocumentsServices().ShowNewPrzelewFor(Testowo(), QStringLiteral("Faktura 7"), Zl("12345,67"), 0),
                  n.Value != nullptr);
        ASSERT_TRUE(seam.AllAnswered());
        ASSERT_EQ(Count(), before + (n.Value ? 1 : 0));
        if (n.Value) {
            // A new transfer goes to the end of the list, so the last item is the one just made.
            EXPECT_EQ(dynamic_cast<TPrzelew *>(PrzelewyList()->GetItem(Count() - 1))->Amount(), TypedNumberValue(n));
        }
    }
}

// No amount is entered either, yet the title is the one thing complained about. Nothing was typed,
// so bAnuluj closes without a question.
TEST_F(NowePrzelewy, AnEmptyTitleStops)
{
    seam.ExpectForm(QStringLiteral("TeNowyPrzelew"), [&](TVqxForm &form) {
        seam.ExpectMessage(true, S(u"Musisz podać tytuł płatności!"));
        PressButton(form, QStringLiteral("bZakoncz"));
        EXPECT_EQ(form.ModalResult(), mrNone);
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    EXPECT_FALSE(ShowNewPrzelew());
    EXPECT_EQ(Count(), 0);
}

// A printout that did not take place takes the transfer out again and keeps
// the dialog open; the second try stores one transfer.
TEST_F(NowePrzelewy, ACancelledPrinterDialogLeavesTheListUnchangedInEveryPrintingForm)
{
    // Three dialogs follow one another on one list, so the counts carry over: 0 after the first
    // cancelled printout, 1 once it is repeated, still 1 after the cancelled postal order, 2 after
    // its repeat and 2 to the end.
    seam.ExpectForm(QStringLiteral("TeNowyPrzelew"), [&](TVqxForm &form) {
        Fill(static_cast<TeNowyPrzelew &>(form), QStringLiteral("Faktura 1"), "10");
        CancelPrinter();
        PressButton(form, QStringLiteral("bZakoncz"));
        EXPECT_EQ(Count(), 0);
        // Undoing the transfer has to clear this pointer as well as the list, or it would still
        // lead to the item taken out.
        EXPECT_EQ(LastPrzelew(), nullptr);
        EXPECT_EQ(form.ModalResult(), mrNone);
        PrintWithoutPrinting();
        PressButton(form, QStringLiteral("bZakoncz"));
    });
    EXPECT_TRUE(OpenNewDocument(32));
    EXPECT_EQ(Count(), 1);

    seam.ExpectForm(QStringLiteral("TeNowyPrzekazPocztowy"), [&](TVqxForm &form) {
        auto &w = static_cast<TeNowyPrzekazPocztowy &>(form);
        Fill(w, QStringLiteral("Zwrot kaucji"), "25");
        CancelPrinter();
        PressButton(form, QStringLiteral("bZakoncz"));
        EXPECT_EQ(Count(), 1);
        EXPECT_EQ(form.ModalResult(), mrNone);
        // Changed between the two tries. The stored order has to carry this setting, so the second
        // try must read the dialog afresh and not reuse the order made for the first.
        w.cbWplataZwrotna->setChecked(true);
        PrintWithoutPrinting();
        PressButton(form, QStringLiteral("bZakoncz"));
    });
    EXPECT_TRUE(ShowNewPrzekazPocztowy());
    ASSERT_EQ(Count(), 2);
    auto *order = dynamic_cast<TPrzekazPocztowy *>(PrzelewyList()->GetItem(1));
    ASSERT_TRUE(order);
    EXPECT_EQ(LastPrzelew(), order);
    EXPECT_EQ(order->FormKind(), 5);
    EXPECT_TRUE(order->ReturnPayment());
    EXPECT_EQ(order->Zleceniodawca.Firma, QStringLiteral("Testowo Sp. z o.o."));

    seam.ExpectForm(QStringLiteral("TeNowyPrzelewZUS"), [&](TVqxForm &form) {
        auto &w = static_cast<TeNowyPrzelewZUS &>(form);
        w.cb51->setChecked(true);
        w.zus51kwota->SetValue(Zl("100"));
        CancelPrinter();
        // The ZUS dialog prints with bDrukuj, where the other two use bZakoncz. It is given up
        // after the cancelled printout, so the call returns false.
        PressButton(form, QStringLiteral("bDrukuj"));
        EXPECT_EQ(Count(), 2);
        EXPECT_EQ(form.ModalResult(), mrNone);
        // The amounts typed are left only when the user agrees.
        seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    EXPECT_FALSE(ShowNewPrzelewZUS());
    EXPECT_EQ(Count(), 2);
    ASSERT_TRUE(seam.AllAnswered());
}

// The ways in from other modules ask the right to add transfers before any
// dialog is made; a cancelled login makes nothing.
TEST_F(NowePrzelewy, OutsideEntryPointsAskTheRightToAddTransfersFirst)
{
    tVqxList *list = PrzelewyList();
    list->Count();
    // With an entry in Permissions the list asks for a login before a transfer may be added. No
    // form answer is queued in this test, so the login box must be the first thing to come up.
    list->Permissions = std::make_unique<tVqxList>(list);
    auto *entry = new TVqxUprawnienie();
    entry->Login = QStringLiteral("gosc");
    entry->Haslo = QStringLiteral("tajne");
    entry->SetLevel(1);
    list->Permissions->Add(entry);
    // A cancelled login does not settle the matter for later calls: the box comes up again at the
    // next entry point, so the answer is queued anew before each of the four.
    const auto cancelLogin = [&] {
        seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &result) { result.OK = false; },
                            QStringLiteral("Logowanie"));
    };
    cancelLogin();
    // A cancelled login ends the call with EVqxIntBreak, not with a false return as a cancelled
    // dialog does, so a caller has to be ready for the exception.
    EXPECT_THROW(DocumentsServices().ShowNewPrzelewFor(Testowo(), QStringLiteral("x"), Zl("1"), 0), EVqxIntBreak);
    cancelLogin();
    EXPECT_THROW(PaymentsServices().ShowNewPrzelewZUSFor(0, Zl("1"), Money(), Money()), EVqxIntBreak);
    cancelLogin();
    EXPECT_THROW(ShowNewPrzekazPocztowy(), EVqxIntBreak);
    cancelLogin();
    EXPECT_THROW(ShowMojNowyPrzelew(), EVqxIntBreak);
    ASSERT_TRUE(seam.AllAnswered());
    EXPECT_EQ(Count(), 0);
    ResetPermissionLogins();
}

// ---- The quick wizard ------------------------------------------------------------------------

TEST_F(NowePrzelewy, TheQuickWizardCopiesAContractorAndPrintsAtOnce)
{
    // The wizard moves on with one button, bDalej1, and what a press does depends on the page: it
    // picks the contractor, leaves the recipient's data, leaves the title and finally prints from
    // the preview.
    seam.ExpectForm(QStringLiteral("TeMojNowyPrzelew"), [&](TVqxForm &form) {
        auto &w = static_cast<TeMojNowyPrzelew &>(form);
        EXPECT_TRUE(w.rbKopiujKontrahenta->isEnabled());
        EXPECT_EQ(w.eJaNazwa->text(), S(u"Pracownia Komputerowa Żagiel"));
        w.rbKopiujKontrahenta->setChecked(true);
        // Position 0 is Testowo, the one contractor the fixture added.
        seam.ExpectPick(0, QStringLiteral("Wybierz kontrahenta"));
        PressButton(form, QStringLiteral("bDalej1"));
        EXPECT_EQ(w.eNazwa->text(), QStringLiteral("Testowo Sp. z o.o."));
        EXPECT_EQ(w.eKonto->text(), QStringLiteral("34 1240 1053 0000 1234 5678 9012"));
        // isHidden() looks at the widget's own flag, so the result does not depend on the page or
        // window being on screen.
        EXPECT_TRUE(w.iZlyKonto->isHidden());
        PressButton(form, QStringLiteral("bDalej1"));
        w.eTytul->setEditText(QStringLiteral("Faktura 3"));
        PressButton(form, QStringLiteral("bDalej1"));
        EXPECT_TRUE(w.lbPodglad->text().contains(QStringLiteral("TESTOWO SP. Z O.O.")));
        // The preview puts code and town before the street and turns the address into capitals.
        EXPECT_TRUE(w.lbPodglad->text().contains(QStringLiteral("45-001 OPOLE, UL. OPOLSKA 5")));
        EXPECT_TRUE(w.lbPodglad->text().contains(QStringLiteral("FAKTURA 3")));
        // A cancelled printout: nothing stays in the list, the wizard stays.
        CancelPrinter();
        PressButton(form, QStringLiteral("bDalej1"));
        EXPECT_EQ(Count(), 0);
        EXPECT_EQ(form.ModalResult(), mrNone);
        PrintWithoutPrinting();
        PressButton(form, QStringLiteral("bDalej1"));
    });
    ToolbarServices().QuickTransfer();
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_EQ(Count(), 1);
    auto *p = dynamic_cast<TPrzelew *>(PrzelewyList()->GetItem(0));
    EXPECT_EQ(LastPrzelew(), p);
    EXPECT_EQ(p->Title(), QStringLiteral("Faktura 3"));
    // No amount was entered on the way and the wizard lets that pass: the transfer is stored with
    // 0.
    EXPECT_EQ(p->Amount(), Money());
    EXPECT_FALSE(p->PrintAmount()) << "amount 0: the form leaves it empty";
    EXPECT_EQ(p->Odbiorca.Konto, QStringLiteral("34 1240 1053 0000 1234 5678 9012"));
    EXPECT_EQ(p->Zleceniodawca.Konto, QStringLiteral("61 1090 1014 0000 0712 1981 2874"));
    EXPECT_EQ(p->DocDate(), EncodeDate(2007, 6, 14));
}

TEST_F(NowePrzelewy, TheQuickWizardCopiesAnEarlierTransfer)
{
    // Puts an earlier transfer into the list for the wizard to copy. It is the one item there,
    // hence pick 0, and the count is still 1 at the end because the copy is given up.
    NewPrzelew(0, Firma(), Testowo(), QStringLiteral("Abonament"), EncodeDate(2007, 5, 1), Zl("99"), true, true,
               false, false);
    seam.ExpectForm(QStringLiteral("TeMojNowyPrzelew"), [&](TVqxForm &form) {
        auto &w = static_cast<TeMojNowyPrzelew &>(form);
        w.rbKopiujPrzelew->setChecked(true);
        seam.ExpectPick(0, QStringLiteral("Przelew"));
        PressButton(form, QStringLiteral("bDalej1"));
        EXPECT_EQ(w.eNazwa->text(), QStringLiteral("Testowo Sp. z o.o."));
        EXPECT_EQ(w.eTytul->currentText(), QStringLiteral("Abonament"));
        EXPECT_EQ(w.eKwota->Value(), Zl("99"));
        EXPECT_TRUE(w.rbGotowka->isChecked());
        // Closes the dialog by its result and not by a button, so the remaining pages need not be
        // gone through.
        form.SetModalResult(mrCancel);
    });
    ShowMojNowyPrzelew();
    ASSERT_TRUE(seam.AllAnswered());
    EXPECT_EQ(Count(), 1);
}

// ---- ZUS ------------------------------------------------------------------------------------

TEST_F(NowePrzelewy, TheZusTransferOfTwoContributionsPrintsTwoFormsAndStoresTheDeclaration)
{
    const QString pdf = tmp.Root() + QStringLiteral("zus.pdf");
    seam.ExpectForm(QStringLiteral("TeNowyPrzelewZUS"), [&](TVqxForm &form) {
        auto &w = static_cast<TeNowyPrzelewZUS &>(form);
        // No month was given, so the dialog takes the one before the test's day: 14 June 2007
        // leads to 05 and 2007.
        EXPECT_EQ(w.ceMM->text(), QStringLiteral("05"));
        EXPECT_EQ(w.ceRR->text(), QStringLiteral("2007"));
        EXPECT_EQ(w.eDluznikTypIdUzup->currentText().left(1), QStringLiteral("R"));
        EXPECT_EQ(w.lbIDuzup->Caption(), QStringLiteral("123456785"));
        EXPECT_EQ(w.luTypWplaty->currentText().left(1), QStringLiteral("S"));
        w.cb51->setChecked(true);
        w.zus51kwota->SetValue(Zl("300"));
        w.cb53->setChecked(true);
        w.zus53kwota->SetValue(Zl("20"));
        // The caption holds markup, so it is reduced to plain text before comparing. 300 and 20
        // add up to 320,00.
        EXPECT_EQ(HtmlToText(w.lbSumaZUS->Caption()).trimmed(), S(u"razem: 320,00 zł"));
        PrintToPdf(pdf);
        PressButton(form, QStringLiteral("bDrukuj"));
    });
    EXPECT_TRUE(OpenNewDocument(34));
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_EQ(Count(), 1);
    auto *p = dynamic_cast<TPrzelewZUS *>(PrzelewyList()->GetItem(0));
    ASSERT_TRUE(p);
    EXPECT_EQ(LastPrzelew(), p);
    EXPECT_EQ(p->Amount(), Zl("320"));
    EXPECT_EQ(p->zusKwota52(), Money());
    // Month and year run together: 05 and 2007 from the two boxes make "052007".
    EXPECT_EQ(p->zusDeklaracja(), QStringLiteral("052007"));
    EXPECT_EQ(p->zusTypIDuzup(), QStringLiteral("R"));
    EXPECT_EQ(p->zusIDuzup(), QStringLiteral("123456785"));
    EXPECT_EQ(p->zusTypWplaty(), QStringLiteral("S"));
    EXPECT_EQ(p->FormKind(), 3);
    EXPECT_TRUE(p->PrintAmount());
    // section() with 1 returns what follows the first line break, here the line with the three
    // amounts. Contribution 52 was not ticked but still appears there, as 0,00.
    EXPECT_EQ(p->Title().section(QStringLiteral("\r\n"), 1), QStringLiteral("51: **300,00, 52: **0,00, 53: **20,00"));
    // The single stored transfer of 320 covers 51 and 53, yet these go on separate forms; 52 with
    // 0,00 gets none, which makes two pages.
    EXPECT_EQ(PdfPageCount(pdf), 2) << "one form per contribution";
}

// The three amounts are those of 51, 52 and 53 in that order. In the first call 300 and 20 tick
// their boxes, and the zero between them leaves 52 unticked.
TEST_F(NowePrzelewy, ShowNewPrzelewZUSForSetsTheMonthAndBoxesOnlyForAmounts)
{
    seam.ExpectForm(QStringLiteral("TeNowyPrzelewZUS"), [&](TVqxForm &form) {
        auto &w = static_cast<TeNowyPrzelewZUS &>(form);
        // A date passed in names the month itself, so 1 March gives 03. The step back by one month
        // applies when no date is given, as in the second call.
        EXPECT_EQ(w.ceMM->text(), QStringLiteral("03"));
        EXPECT_EQ(w.ceRR->text(), QStringLiteral("2007"));
        EXPECT_TRUE(w.cb51->isChecked());
        EXPECT_FALSE(w.cb52->isChecked());
        EXPECT_TRUE(w.cb53->isChecked());
        EXPECT_EQ(w.zus53kwota->Value(), Zl("20"));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    EXPECT_FALSE(PaymentsServices().ShowNewPrzelewZUSFor(EncodeDate(2007, 3, 1), Zl("300"), Money(), Zl("20")));

    // All zero: the defaults; without REGON the kind is PESEL's.
    TDane firm = Firma();
    firm.Regon.clear();
    firm.PESEL = QStringLiteral("44051401458");
    // The new data must be in place before the dialog opens, because the identifier it starts with
    // is taken from the current user.
    GetCurrentUser()->Dane = firm;
    seam.ExpectForm(QStringLiteral("TeNowyPrzelewZUS"), [&](TVqxForm &form) {
        auto &w = static_cast<TeNowyPrzelewZUS &>(form);
        EXPECT_EQ(w.ceMM->text(), QStringLiteral("05"));
        EXPECT_EQ(w.ceRR->text(), QStringLiteral("2007"));
        EXPECT_FALSE(w.cb51->isChecked() || w.cb52->isChecked() || w.cb53->isChecked());
        EXPECT_EQ(w.eDluznikTypIdUzup->currentText().left(1), QStringLiteral("P"));
        EXPECT_EQ(w.lbIDuzup->Caption(), QStringLiteral("44051401458"));
        // The checks before anything is made.
        seam.ExpectMessage(true, S(u"Wybierz przynajmniej jeden z rodzajów składek ZUS!"));
        // The checks go in order: first that a box is ticked, then that the ticked one has an
        // amount. Both leave the dialog open, so one opening meets them in turn.
        PressButton(form, QStringLiteral("bDrukuj"));
        w.cb52->setChecked(true);
        seam.ExpectMessage(true, S(u"Wpisz kwotę składek na poszczególne konta!"));
        PressButton(form, QStringLiteral("bDrukuj"));
        // Planned: stored without a printout.
        w.zus52kwota->SetValue(Zl("-5"));
        // The amount of -5 passes the check that stopped the empty box, so the transfer is stored,
        // though with PrintAmount() false.
        w.cbPlanuj->setChecked(true);
        PressButton(form, QStringLiteral("bDrukuj"));
    });
    EXPECT_TRUE(ShowNewPrzelewZUSFor(0, Money(), Money(), Money()));
    ASSERT_TRUE(seam.AllAnswered());
    ASSERT_EQ(Count(), 1);
    auto *p = dynamic_cast<TPrzelewZUS *>(PrzelewyList()->GetItem(0));
    EXPECT_EQ(p->zusTypIDuzup(), QStringLiteral("P"));
    EXPECT_EQ(p->Amount(), Zl("-5"));
    EXPECT_FALSE(p->PrintAmount()) << "a sum of 0 or less is not printed";
    EXPECT_TRUE(p->Planned());
}

// Walks through the payer checks in their order, NIP first and then the identifier. The dialog
// looks at the current user's data at the press, so the NIP can be supplied while it stays open.
TEST_F(NowePrzelewy, TheZusTransferNeedsThePayersNipAndIdentifier)
{
    TDane firm = Firma();
    firm.NIP.clear();
    GetCurrentUser()->Dane = firm;
    seam.ExpectForm(QStringLiteral("TeNowyPrzelewZUS"), [&](TVqxForm &form) {
        seam.ExpectMessage(true, S(u"Musisz podać NIP płatnika!"));
        PressButton(form, QStringLiteral("bDrukuj"));
        firm.NIP = QStringLiteral("1239876548");
        // Firma() has no PESEL either, so without the REGON nothing is left to identify the payer.
        firm.Regon.clear();
        GetCurrentUser()->Dane = firm;
        seam.ExpectMessage(true, S(u"Musisz podać identyfikator uzupełniający!"));
        PressButton(form, QStringLiteral("bDrukuj"));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    EXPECT_FALSE(ShowNewPrzelewZUS());
    ASSERT_TRUE(seam.AllAnswered());
    EXPECT_EQ(Count(), 0);
}

} // namespace

} // namespace NowePrzelewyTestFile
