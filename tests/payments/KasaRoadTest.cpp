// The road from a VAT invoice paid in cash to its receipt: the invoice
// dialog's OK opens the receipt wizard prefilled, the receipt is numbered,
// printed and recorded in the current desk, and read back after a restart.
#include "ScriptedDialogSeam.h"
#include "documents/DocumentTestSupport.h"
#include "documents/InvoiceDialogSupport.h"

#include "contacts/ContactsParts.h"
#include "core/Dates.h"
#include "data/PartyItem.h"
#include "data/VqxStream.h"
#include "documents/DocumentsParts.h"
#include "documents/NowaFaktura.h"
#include "documents/PanelKontrahent.h"
#include "documents/PanelPlatnosci.h"
#include "documents/PanelTowary.h"
#include "payments/Kasa.h"
#include "payments/NoweKasoweWplata.h"
#include "payments/PaymentsParts.h"
#include "app/PrintEngine.h"
#include "app/PrintPage.h"
#include "app/PrintTemplates.h"
#include "printing/PrintingStartup.h"
#include "app/NewDocRegistry.h"
#include "ui/ClickableLabel.h"
#include "ui/CurrencyEdit.h"
#include "ui/LookupCombo.h"

#include "support/SellerData.h"
#include <QLabel>
#include <QTableWidget>

namespace {

// Plays one cash sale from end to end: the fixture sets up the lists, the print templates and a
// seller, and the test drives the invoice dialog, whose OK opens the receipt wizard within the
// same call. Handlers given to the seam beforehand fill in and check both forms, and the recorded
// entry is then followed through the desk, the printout, the stored bytes and a second reading.
// The lists are started in the constructor and freed in the destructor, so pointers to their
// objects must not be kept longer.
class KasaRoad : public DocumentTest {
protected:
    KasaRoad()
    {
        RegisterPartyItemClass();
        RegisterDocumentsParts();
        RegisterContactsParts();
        RegisterPaymentsParts();
        RegisterPrintingParts();
        StartDocumentLists();
        CreatePartyLists();
        StartKasaLists();
        InstallProgramTemplates();
        // This party's name later stands in the desk's description, "(bez nazwy): Moja Firma", and
        // on the printed receipt.
        auto *user = new tVqxItem;
        user->Dane.Firma = user->Dane.Nazwa = QStringLiteral("Moja Firma");
        user->Dane.ID = QStringLiteral("FIRMA");
        CompleteSellerData(user->Dane);
        UsersList()->Add(user);
    }
    ~KasaRoad() override
    {
        UnregisterNewDocumentForms();
        FreeKasaLists();
        FreeDocumentLists();
        FreePartyLists();
        FreeRetiredObjects();
    }

    // As a member it is made before the constructor's body runs and destroyed after the
    // destructor's body, so it is there throughout setup and teardown.
    TScriptedDialogSeam seam;
};

TEST_F(KasaRoad, ACashInvoiceEndsInItsPrintedAndRecordedReceipt)
{
    TDane buyer;
    buyer.ID = QStringLiteral("ZENIT");
    buyer.Firma = buyer.Nazwa = QStringLiteral("Hurtownia Zenit");
    buyer.Miasto = QStringLiteral("Nysa");
    bool wizardSeen = false;
    seam.ExpectForm(QStringLiteral("TeNowaFakturaVAT"), [&](TVqxForm &form) {
        PanelKontrahentSetDane(buyer);
        // 3 × 33,33 gives 99,99 net; with 22% tax, 21,9978 rounded to 22,00, the gross is the
        // 121,99 expected below.
        TypeGoodsLine(form, 1, QStringLiteral("Projekt strony"), QStringLiteral("3"), QStringLiteral("szt."),
                      QStringLiteral("33,33"));
        // The default terms: cash, paid at issue.
        PanelPlatnosciSetTerms(0, 0, false, QStringLiteral(u"gotówką"), true);
        // Queued before OK is pressed, because the wizard opens while that press is still being
        // handled.
        seam.ExpectForm(QStringLiteral("TeNoweKasoweWplata"), [&](TVqxForm &wizard) {
            wizardSeen = true;
            auto &w = static_cast<TeNoweKasoweWplata &>(wizard);
            EXPECT_EQ(w.eTytulem[0]->currentText(),
                      QStringLiteral("Faktura VAT nr Faktura/1/2007 z dnia 14 czerwca 2007"));
            // The form's rows count from 0; with one row filled the total equals it.
            EXPECT_EQ(w.eKwota[0]->Value(), Zl("121,99"));
            EXPECT_EQ(w.eRazem->Value(), Zl("121,99"));
            EXPECT_EQ(w.lbSlownie->text(), QStringLiteral(u"sto dwadzieścia jeden 99/100"));
            EXPECT_EQ(wizard.findChild<TvqxClickableLabel *>(QStringLiteral("lbNumer"))->Caption(),
                      QStringLiteral("KP/1/2007"));
            TDane shown;
            PanelKontrahentGetDane(shown);
            EXPECT_EQ(shown.Firma, buyer.Firma);
            PressButton(wizard, QStringLiteral("bOK"));
        });
        // Stays in force until the handler returns, and so covers the printing that the OK press
        // sets off.
        TPrintSwitches quiet(true, true);
        PressButton(form, QStringLiteral("bOK"));
    });
    ASSERT_TRUE(NowaFakturaVATDialog());
    ASSERT_TRUE(seam.AllAnswered());
    // Checks inside a handler that did not run would pass unnoticed; the flag proves that the
    // wizard's did run.
    ASSERT_TRUE(wizardSeen);

    TKasa *kasa = DefaultKasa();
    ASSERT_EQ(kasa->RaportBiezacy().Wpisy().RawCount(), 1);
    auto *kp = dynamic_cast<TKP *>(kasa->RaportBiezacy().Wpis(0));
    ASSERT_TRUE(kp);
    EXPECT_EQ(LastKP(), kp);
    EXPECT_EQ(kp->Number(), QStringLiteral("KP/1/2007"));
    EXPECT_EQ(kp->Wplaty(), Zl("121,99"));
    EXPECT_EQ(kp->RunningBalance(), Zl("121,99"));
    EXPECT_EQ(Opcje().NumerKP.Numer, 1);
    EXPECT_EQ(kasa->OpisHtmlDoListy(), QStringLiteral("(bez nazwy): Moja Firma"));
    EXPECT_TRUE(kasa->RaportBiezacy().GetSummaryText().endsWith(
        QStringLiteral(u"Saldo początkowe: 0,00 zł · Wpłaty: 121,99 zł · Wypłaty: 0,00 zł · Saldo końcowe: 121,99 zł")));
    ASSERT_FALSE(LastPrintoutPages().empty());
    const QString page = PageTexts(*LastPrintoutPages().front()).join(u'\n');
    for (const QString &text : {QStringLiteral("KP/1/2007"), QStringLiteral(u"121,99 zł"),
                                QStringLiteral(u"sto dwadzieścia jeden 99/100"),
                                QStringLiteral("Faktura VAT nr Faktura/1/2007 z dnia 14 czerwca 2007"),
                                QStringLiteral("Moja Firma"), QStringLiteral("Hurtownia Zenit")})
        EXPECT_TRUE(page.contains(text)) << text.toStdString();

    // Saved and read again: the same entry, stored as a KP.
    ASSERT_TRUE(KasaList()->Save());
    const QByteArray stored = TTempProgramFolder::ReadFile(CurrentIdentityFolder + QStringLiteral("Kasa.dat"));
    // The class identifier 8485 is 0x2125, stored low byte first as 25 21; then come the length 9
    // as 09 00 and the nine characters of the number.
    EXPECT_TRUE(stored.contains(QByteArray::fromHex("2521") + QByteArray::fromHex("0900") + "KP/1/2007"));
    FreeKasaLists();
    // Freeing the desks also clears the last receipt; kp must not be used from here on, so the
    // entry is looked up anew.
    EXPECT_EQ(LastKP(), nullptr);
    StartKasaLists();
    auto *again = dynamic_cast<TKP *>(DefaultKasa()->RaportBiezacy().Wpis(0));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Number(), QStringLiteral("KP/1/2007"));
    EXPECT_EQ(again->Klient.Firma, buyer.Firma);
    EXPECT_EQ(again->Position(), 1);
    EXPECT_EQ(again->ReportNumber(), 1);
}

} // namespace
