#pragma once
// What the document list modules do alike: deleting a document (the right,
// the module's question and the undoing of its stock effect) and the short
// details of the selected document.
#include <QString>

class tVqxList;
class TCustomFaktura;
class TStepTakeBack;

// Refuses (the error naming them) deleting a document of the invoices list
// or of the archive that corrections of either correct (EarlierCorrections):
// its corrections are deleted first, so that none is left correcting
// nothing, and the stock goes back by each one's change, then by the
// invoice's own lines.
void RefuseDeletingCorrected(const tVqxList *list, const TCustomFaktura &document);

// Asks RequireRight(Delete) of the list, refuses a corrected invoice
// (RefuseDeletingCorrected), then asks question; when the document's
// stock was settled (b[3]), asks again and undoes it (RestoreStock: a
// document that added goods takes them back off, any other puts them back).
// A No to either question changes nothing (false). Removes the document from
// the list and commits the deletion with the stock it gave back
// (CommitDeletionOrTakeBack); true either way: the list is to be shown
// again (the document gone, or the list read again as it was).
bool DeleteDocumentAsked(tVqxList *list, TCustomFaktura *document, const QString &question);

// The end of a module command that deleted the document numbered number
// (with the stock it gave back) from list, or took its stock off or put it
// back (takenOff): its commit (TStepTakeBack::CommitOrTakeBack, DataCommit.h,
// the take-back made before the command changed anything). True when made;
// else everything is as before the command, told in one message.
bool CommitDeletionOrTakeBack(TStepTakeBack &takeBack, const QString &number, const tVqxList *list);
bool CommitStockChangeOrTakeBack(TStepTakeBack &takeBack, const QString &number, bool takenOff, const tVqxList *list);

// Asks RequireRight(Edit) of the list, then opens the document's editor;
// on OK marks the list modified and returns true; true also when the
// editor's commit was not made and the list was read again (to be shown
// again).
bool EditDocumentChecked(tVqxList *list, TCustomFaktura *document);

// What the invoice modules (invoices, margin register) do on their selected
// document of the invoices list, each true when the list is to be shown
// again: "Edycja faktury" (EditDocumentChecked), "Usuń fakturę"
// (DeleteDocumentAsked with "Czy usunąć tę fakturę?" and its title) and
// "Zapłacono…" (the payments dialog; always true).
bool EditInvoiceCommand(TCustomFaktura *document);
bool DeleteInvoiceCommand(TCustomFaktura *document);
bool InvoicePaymentsCommand(TCustomFaktura *document);

// The user's "print the copy alone": with no copies set in the invoice
// options the user is told why nothing is printed; else PrintCopyOnly.
bool PrintCopyOnlyCommand(TCustomFaktura &document);

// The payment confirmation mailed to the buyer: only for a document marked
// paid (b[6]) whose contractor has a valid e-mail address (else the error),
// after asking.
void ConfirmPaymentByMail(TCustomFaktura *document);

// The letter of that kind (TInvoiceLetter) for the document: its payment
// reminder, confirmations or mailed invoice; a document that is no invoice
// of the TFaktura family gets an error. True when the letter was printed or
// sent (false for a cancelled box or a No).
class tVqxObject;
bool RunInvoiceLetter(tVqxObject *document, int letter);

// The details panel's text: kind and number, issue and due date, payment
// form, the contractor with address and a mail link (data escaped).
QString DocumentDetailsHtml(const TCustomFaktura &document);

// The current user's short party text for the subtitles of printed
// registers; empty without a current user.
QString CurrentUserShortHtml();
