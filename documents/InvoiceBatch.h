#pragma once
// The batch commands over the documents of the invoices list: the quick
// actions (one operation for each of many documents), the address labels of
// their contractors, the moves of old documents into the archive and the
// reordering of the invoices list.
#include <QList>
#include <QString>

#include <functional>

class TCustomFaktura;
class tVqxObject;

// The quick actions, in the order of their menu items.
enum TQuickAction {
    qaFaktury,
    qaOryginaly,
    qaKopie,
    qaDuplikaty,
    qaStronyAdresowe,
    qaPrzelewy,
    qaWezwania,
    qaWezwaniaNiemailowe,
    qaWezwaniaMailowe,
    qaPotwierdzeniaMailem,
    qaPotwierdzeniaWysylki,
    qaPotwierdzeniaZaplaty,
    qaCount
};

// "Vizive Vevev - " + the action's name ("Faktury", "Wezwania mailowe" …);
// an unknown action is the internal error 3043.
QString QuickActionName(int action);

// The quick action over the documents (the module has checked their number
// already): the question, the choice of documents when chooseDocuments
// (Cancel ends silently), the printer dialog once for the printing actions
// (no document opens it again), then the action for each document in turn.
// An action whose service is not there yet stops before the first document.
// A failure of one document goes to the error log as its title, a TAB and the
// message, and the next one follows; the user's cancel ends the run quietly.
// Reports what was done; returns the number of operations done.
int RunQuickAction(int action, const QList<tVqxObject *> &documents, bool chooseDocuments);

// The address labels of the documents' contractors, one per document in the
// order given (or chosen, when chooseDocuments), in the label form.
void ShowAddressLabels(const QList<tVqxObject *> &documents, bool chooseDocuments);

// Moves every document of the invoices list that the predicate picks into
// the archive: both lists relocked and committed together (a kill leaves
// each document in the one or in the other, never in both; a commit that
// cannot be made is the error, nothing moved); both lists unlocked on every
// path. The documents are picked and both lists' new files written a slice
// at a time while the window answers (Esc: the silent abort, nothing moved),
// flushed to the disk while it answers still; then the documents are moved
// in memory and the one commit only renames (a list whose file cannot be
// written ahead so is moved and written as always). The number moved.
qsizetype MoveInvoicesToArchive(const std::function<bool(const TCustomFaktura &)> &which);
// The documents of the invoices list that the predicate picks, in order.
QList<TCustomFaktura *> InvoicesPicked(const std::function<bool(const TCustomFaktura &)> &which);

// The two archive commands: the question, a backup (cancelling its file
// dialog ends the command before anything moves), the move and its report.
// Earlier years: documents issued before this year. Older than a date: the
// date and whether only paid documents go are asked first.
void MoveEarlierYearsToArchive();
void MoveOlderInvoicesToArchive();

// Reorders the invoices list by number (within the month of issue, the
// number's fields read as numbers) or by issue date; equal keys keep their
// order. The list is relocked first, then saved and unlocked. The keys are
// made and the new file written a slice at a time (Esc: the silent abort,
// the order as it was and nothing written), the file flushed to the disk
// while the window answers; the list is reordered and the file put in place
// at once after them (written whole as always when that cannot be done).
void SortInvoicesList(bool byNumber);
// The reordering alone, in memory (no lock, no save, no journal entries).
void SortInvoicesInMemory(bool byNumber);
