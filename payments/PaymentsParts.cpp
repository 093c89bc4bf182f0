/*
 * Connects the payments folder to the rest of the program at start-up. RegisterPaymentsParts runs
 * the folder's own registrations, ties the life of the transfer and bank lists to the data layer's
 * start and end, and fills slots of other folders with small adapters that turn their calls into
 * payments calls. PaymentsServices holds the slots that lead the other way in, for callers of the
 * payments dialogs.
 */
#include "payments/PaymentsParts.h"
#include "documents/Faktura.h"
#include "documents/FakturaPrintout.h"
#include "payments/HurtowePrzelewy.h"
#include "payments/Przelewy.h"
#include "payments/PrzelewForms.h"

#include "data/DataLayerStartup.h"
#include "data/Services.h"
#include "contacts/ContactsParts.h"
#include "documents/DocumentsParts.h"
#include "payments/BazaBankow.h"
#include "payments/DefBanki.h"
#include "payments/Kasa.h"
#include "payments/ModulKasa.h"
#include "payments/ModulKasaFiskalna.h"
#include "payments/ModulPrzelewy.h"
#include "payments/NowyPrzelew.h"
#include "payments/NowyPrzelewPodatki.h"
#include "payments/Przelewy.h"
#include "payments/PrzelewForms.h"

void RegisterPaymentsParts()
{
    RegisterKasaFiskalnaParts();
    RegisterPrzelewyClasses();
    RegisterBankClasses();
    RegisterPrzelewyModules();
    RegisterHurtowePrzelewy();
    InstallPrzelewTemplates();
    // The contractor pays the firm, so the contractor becomes the payer and the firm the
    // recipient. The transfer is a local object that ends with the call, and DrawF2Form opens no
    // print job, so the invoice's page must already be open.
    InvoiceTransferForm().Register([](const TCustomFaktura &doc) {
        TPrzelew transfer;
        transfer.Zleceniodawca = doc.DaneKontrahenta;
        transfer.Odbiorca = doc.DaneFirmy;
        transfer.SetTitle(doc.GetCaptionWithDue());
        transfer.SetAmount(doc.GetGrossTotal());
        transfer.SetDocDate(doc.DueDate());
        transfer.SetFormKind(26);
        transfer.SetPrintAmount(true);
        DrawF2Form(transfer);
    });
    RegisterPrzelewyPodatkoweParts();
    RegisterKasaParts();
    RegisterCashDeskModule();
    AddDataLayerStep(
        [] {
            StartPrzelewyLists();
            StartBankLists();
        },
        [] {
            FreePrzelewyLists();
            FreeBankLists();
        });
    TVqxServices &s = Services();
    s.BankBranchName.Register([](const QString &konto) { return BankBranchName(konto); });
    s.FormatAccountNumber.Register([](const QString &konto) { return FormatAccountNumber(konto); });
    ContactsServices().SplitAccountNumber.Register([](const QString &konto) {
        TBankSkladnikiNumeruKonta parts;
        SplitAccountNumber(konto, parts);
        return TAccountParts{parts.CheckDigits, parts.SortCode, parts.AccountPart, parts.IsNrb};
    });
    DocumentsServices().NewPrzelew.Register([](int formKind, const TDane &payer, const TDane &recipient, bool b1, bool b2, bool b3,
                             bool b8, Money amount, TDateTime date, const QString &title) -> tVqxObject * {
        // A document's transfer is the transfer made last, as a dialog's is.
        TPrzelew *made = NewPrzelew(formKind, payer, recipient, title, date, amount, b1, b2, b3, b8);
        SetLastPrzelew(made);
        return made;
    });
    RegisterBankDatabaseParts();
    // An object that is not a transfer, null included, fails the cast and gives false. The outcome
    // of Drukuj is read from LastPrinted after the call.
    DocumentsServices().PrintStandardForm.Register([](tVqxObject *object) {
        auto *przelew = dynamic_cast<TCustomPrzelew *>(object);
        if (!przelew)
            return false;
        przelew->Drukuj();
        return przelew->LastPrinted;
    });
    RegisterPrzelewDialogs();
}

TPaymentsServices &PaymentsServices()
{
    static TPaymentsServices services;
    // The static's initialiser runs once, so the reset hook is added once. A reset assigns fresh
    // slots to the same object, so references already handed out stay valid.
    static const bool resettable = (AddServicesReset([] { PaymentsServices() = TPaymentsServices{}; }), true);
    (void)resettable;
    return services;
}
