#pragma once
// The imports into a month of the VAT register: the sales and purchase
// documents of the month and the fiscal-register reports.
class TMiesiacVAT;
class TWpisVAT;

// An imported entry that a new import of the same document row finds: same
// class, imported, not struck out, the same rate, and the same document: by
// its key when both entries carry one, else (an entry imported before
// documents had keys) by the number and title (ignoring case) and the
// contractor.
bool IsSameImported(const TWpisVAT &present, const TWpisVAT &candidate);

// The imports into a month; each returns the number of entries it added
// (0 for nullptr). A closed month stops with "Miesiąc jest już zamknięty!".
// Sales: the documents of the invoices list booked in the month (pro-forma
// skipped), one entry per summary row. Purchases: the same over the purchase
// invoices of booking mode 2 or 4.
//
// An imported entry belongs to its document by the document's key (given to
// a document without one as it is imported), so a month imported again
// states each document once, as it is now:
// - a row whose entry (same key and rate) was made from the same figures
//   adds nothing, whatever was edited in that entry by hand;
// - an entry whose document changed (figures, date, contractor, number), no
//   longer has its rate, lies in another month now or is no longer taken in
//   is struck out (kept, left out of every sum) and the document's row
//   entered as it is; an entry of the document in another open month is
//   struck out there, one in a closed month is left and named;
// - an entry imported before documents had keys is taken for the document's
//   row by its number, title, rate and contractor once and then carries the
//   key; such an entry of the document's number and contractor at a rate it
//   no longer has is struck out;
// - an entry whose document neither the list nor (of sales) the invoice
//   archive holds any longer, in any month, is struck out: a document
//   deleted and made again is another document, entered anew; one in a
//   closed month is left and named; entries of documents moved to the
//   archive stay as they are;
// - documents under one number stay apart, and so do typed entries.
// All that was struck out or left is told in one message; a document other
// than a margin invoice with a line at "marża" (kept so by an earlier
// version: it enters untaxed) is named in another, with what to do. Both
// only tell (OK alone): the import stands.
int ImportSalesInvoices(TMiesiacVAT *month);
int ImportPurchaseInvoices(TMiesiacVAT *month);
// Fiscal-register reports of the month: one entry per rate at the top of
// the month, recomputed from the reports on every import.
int ImportFiscalReports(TMiesiacVAT *month);
