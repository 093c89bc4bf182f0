/*
 * Gives tests that open payment forms a ready world: a current user, a current contractor and one
 * tax office. The constructor first registers the parts and clears state that could outlive a
 * test, then creates the party lists and fills them. The destructor frees those lists and resets
 * the same printers and NIP cache, so the next test starts clean. Tests queue their dialog scripts
 * on the seam before calling the code that opens a form.
 */
#pragma once
// The fixture of the tax-transfer and collective-order tests: the payments
// fixture with the firm as the current user, one contractor, a tax office
// serving the firm's NIP, the printing parts and the scripted dialog seam.
#include "PrzelewyTestSupport.h"
#include "ScriptedDialogSeam.h"

#include "contacts/UrzedySkarbowe.h"
#include "core/DateTimeFormat.h"
#include "core/Settings.h"
#include "data/PartyItem.h"
#include "data/VqxList.h"
#include "payments/NowyPrzelewPodatki.h"
#include "app/PrintEngine.h"
#include "printing/PrintingStartup.h"
#include "app/NewDocRegistry.h"
#include "ui/ClickableLabel.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/LookupCombo.h"
#include "ui/Notebook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

class TaxTransferTest : public PrzelewyTest {
protected:
    TaxTransferTest()
    {
        RegisterPartyItemClass();
        RegisterUrzedySkarbowe();
        NipExceptionsFileCache.clear();
        ResetPrinters();
        RegisterPrintingParts();
        RegisterPaymentsParts();
        CreatePartyLists();
        auto *user = new tVqxItem;
        user->Dane = Firm();
        UsersList()->Add(user);
        // Runs after Add, so the users list already holds the firm; DefaultContractor() below
        // follows its own Add in the same way.
        DefaultUser();
        auto *contractor = new tVqxItem;
        contractor->Dane.ID = QStringLiteral("TESTOWO");
        contractor->Dane.Nazwa = contractor->Dane.Firma = QStringLiteral("Testowo Sp. z o.o.");
        contractor->Dane.Adres = QStringLiteral("ul. Opolska 5");
        contractor->Dane.Kod = QStringLiteral("45-001");
        contractor->Dane.Miasto = QStringLiteral("Opole");
        contractor->Dane.Konto = QStringLiteral("34124010530000123456789012");
        ContractorsList()->Add(contractor);
        DefaultContractor();
        office = new TUrzadSkarbowy;
        office->Nazwa = QStringLiteral(u"Urząd Skarbowy Łódź-Bałuty");
        office->Adres = QStringLiteral("ul. Smugowa 10/12");
        office->Kod = QStringLiteral("91-433");
        office->Miasto = QStringLiteral(u"Łódź");
        office->Konto = QStringLiteral("10101078-123");
        // Equals the first three digits of the NIP in Firm(), 123-987-65-48; change one and the
        // office no longer serves the firm.
        office->NIP1 = QStringLiteral("123");
        UrzedySkarboweList()->Add(office);
    }
    // Runs before the base destructor, so the transfer and bank lists still exist while the forms,
    // offices and parties go.
    ~TaxTransferTest() override
    {
        UnregisterNewDocumentForms();
        FreeUrzedySkarboweList();
        FreePartyLists();
        ResetPrinters();
        NipExceptionsFileCache.clear();
    }

    static TDane Firm()
    {
        TDane d;
        d.ID = QStringLiteral("ZAGIEL");
        d.Nazwa = d.Firma = QStringLiteral(u"Pracownia Komputerowa Żagiel");
        d.Adres = QStringLiteral(u"ul. Żeromskiego 12");
        d.Kod = QStringLiteral("90-001");
        d.Miasto = QStringLiteral(u"Łódź");
        d.NIP = QStringLiteral("123-987-65-48");
        d.Regon = QStringLiteral("123456785");
        d.Paszport = QStringLiteral("AB 1234567");
        d.Konto = QStringLiteral("61109010140000071219812874");
        return d;
    }

    TScriptedDialogSeam seam;
    // Handed to the office list in the constructor and not deleted here, so it must not be used
    // after FreeUrzedySkarboweList().
    TUrzadSkarbowy *office = nullptr;
};
