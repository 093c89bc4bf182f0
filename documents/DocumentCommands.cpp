#include "documents/DocumentCommands.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/EmailAddress.h"
#include "core/Options.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/DataCommit.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentsParts.h"
#include "documents/Faktura.h"
#include "documents/NowaFakturaKorygujaca.h"
#include "app/Permissions.h"

#include <QStringList>

void RefuseDeletingCorrected(const tVqxList *list, const TCustomFaktura &document)
{
    // Corrections are made from, and kept in, the invoices list and its archive.
    if (!list || (list != InvoicesList() && list != InvoiceArchiveList()))
        return;
    QStringList numbers;
    for (const TCustomFaktura *correction : EarlierCorrections(document))
        numbers << correction->Number();
    if (!numbers.isEmpty())
        RaiseError(QStringLiteral(u"Nie możesz usunąć faktury z korektami!\r\nUsuń najpierw korekty: %1.")
                       .arg(numbers.join(QStringLiteral(", "))));
}

bool DeleteDocumentAsked(tVqxList *list, TCustomFaktura *document, const QString &question)
{
    if (!list || !document)
        return false;
    RequireRight(list, TRight::Delete);
    RefuseDeletingCorrected(list, *document);
    if (!UiHooks().MessageDialog(question))
        return false;
    // What the lists hold before the deletion, should its commit not be made.
    TStepTakeBack takeBack;
    const QString number = document->Number();
    if (document->StockSettled()) {
        if (!UiHooks().MessageDialog(QStringLiteral(u"!Czy na pewno usunąć ten dokument?\r\nStany magazynowe zostaną "
                                                    u"zaktulizowane.\r\n") +
                                     document->OpisHtmlDoListy()))
            return false;
        document->RestoreStock();
    }
    RetireObject(list->Remove(document));
    // Deleted, or not saved and taken back: either way the list's objects
    // changed, and the list is shown again.
    CommitDeletionOrTakeBack(takeBack, number, list);
    return true;
}

bool CommitDeletionOrTakeBack(TStepTakeBack &takeBack, const QString &number, const tVqxList *list)
{
    // The document and the stock it gave back go to disk together; a commit
    // not made brings both back as they were (the document read again into
    // its list), so nothing shows a deletion that is not on disk.
    return takeBack.CommitOrTakeBack(
        QStringLiteral(u"Dokument %1 nie został usunięty, bo nie udało się zapisać zmian.").arg(number),
        QStringLiteral(u"Dokument i stany magazynowe są takie jak przed jego usunięciem. Usuń przyczynę i usuń "
                       u"dokument ponownie."),
        list);
}

bool CommitStockChangeOrTakeBack(TStepTakeBack &takeBack, const QString &number, bool takenOff, const tVqxList *list)
{
    return takeBack.CommitOrTakeBack(
        (takenOff ? QStringLiteral(u"Stany magazynowe dokumentu %1 nie zostały zdjęte, bo nie udało się zapisać "
                                   u"zmian.")
                  : QStringLiteral(u"Stany magazynowe dokumentu %1 nie zostały przywrócone, bo nie udało się "
                                   u"zapisać zmian."))
            .arg(number),
        QStringLiteral(u"Dokument i stany magazynowe są takie jak przed tą zmianą. Usuń przyczynę i spróbuj "
                       u"ponownie."),
        list);
}

bool EditDocumentChecked(tVqxList *list, TCustomFaktura *document)
{
    if (!list || !document)
        return false;
    RequireRight(list, TRight::Edit);
    if (!document->Edytuj())
        // Taken back when its commit was not made: the list was read again
        // without this object, and is shown again.
        return list->NotLoaded() || list->IndexOf(document) < 0;
    // The document of the list changed: noted as its change (a new image of
    // it for the journal, not written again when the editor's OK wrote it).
    if (document->OwnerList == list)
        document->Changed();
    else
        list->MarkModified();
    return true;
}

bool EditInvoiceCommand(TCustomFaktura *document) { return EditDocumentChecked(InvoicesList(), document); }

bool DeleteInvoiceCommand(TCustomFaktura *document)
{
    return DeleteDocumentAsked(InvoicesList(), document,
                               QStringLiteral(u"Czy usunąć tę fakturę?\r\n") + document->GetTitle());
}

bool InvoicePaymentsCommand(TCustomFaktura *document)
{
    document->ShowPayments();
    return true;
}

bool PrintCopyOnlyCommand(TCustomFaktura &document)
{
    // Without copies in the options the printout has nothing to print (a
    // pro-forma has no copies and prints whole): say so instead of silence.
    if (!document.ProForma() && Opcje().IleKopii <= 0) {
        UiHooks().MessageDialog(QStringLiteral(u"Nie wydrukowano niczego: w opcjach faktur liczba kopii wynosi 0!\r\n"
                                               u"Liczbę kopii ustawisz w menu Drukuj, w „Opcjach wydruków”."));
        return false;
    }
    return document.PrintCopyOnly();
}

void ConfirmPaymentByMail(TCustomFaktura *d)
{
    if (!d->Paid())
        RaiseError(QStringLiteral(u"Faktura nie jest oznaczona jako opłacona!"));
    const QString email = d->DaneKontrahenta->Email;
    if (!IsValidEmail(email))
        RaiseError(QStringLiteral(u"Klient nie ma maila lub nie wygląda on na poprawny!\r\n") + email);
    if (!UiHooks().MessageDialog(QStringLiteral(u"Potwierdzić zapłątę mailem?")))
        return;
    DocumentsServices().InvoiceLetter(d, PaymentConfirmationMail);
}

bool RunInvoiceLetter(tVqxObject *document, int letter)
{
    auto *f = dynamic_cast<TFaktura *>(document);
    if (!f)
        RaiseError(QStringLiteral(u"Dla tego dokumentu nie ma takiego pisma."));
    switch (letter) {
    case PaymentReminderPrint: return f->PrintPaymentReminder();
    case PaymentReminderMail: return f->MailPaymentReminder();
    case OrderConfirmationPrint: return f->PrintOrderConfirmation();
    case OrderConfirmationMail: return f->MailOrderConfirmation();
    case IssueConfirmationPrint: return f->PrintIssueConfirmation();
    case IssueConfirmationMail: return f->MailIssueConfirmation();
    case PaymentConfirmationPrint: return f->PrintPaymentConfirmation();
    case PaymentConfirmationMail: return f->MailPaymentConfirmation();
    case ShippingConfirmationPrint: return f->PrintShippingConfirmation();
    case ShippingConfirmationMail: return f->MailShippingConfirmation();
    case InvoiceAsEmfMail: return f->MailInvoiceAsEmf();
    default: RaiseError(QStringLiteral(u"Nieznane pismo do faktury: ") + QString::number(letter));
    }
}

QString DocumentDetailsHtml(const TCustomFaktura &d)
{
    const TDane &k = d.DaneKontrahenta;
    QString details = QStringLiteral("<b>") + EscapeMarkup(d.GetKindName()) + QStringLiteral(" ") +
                      EscapeMarkup(d.Number()) + QStringLiteral("</b><br>") + FormatDateLong(d.IssueDate()) +
                      QStringLiteral(u", termin płatności: ") + FormatDateLong(d.DueDate()) + QStringLiteral(", ") +
                      EscapeMarkup(d.PaymentForm()) + QStringLiteral("<br>") + EscapeMarkup(DaneDisplayName(k)) +
                      QStringLiteral("<br>") + EscapeMarkup(DaneAddressLine(k));
    if (IsValidEmail(k.Email))
        details += QStringLiteral("<br>") + MailtoLink(k.Email, false);
    return details;
}

QString CurrentUserShortHtml()
{
    auto *user = UsersList() ? dynamic_cast<tVqxItem *>(UsersList()->GetCurrent()) : nullptr;
    return user ? DaneShortHtml(user->Dane) : QString();
}
