#pragma once
// The automatic imports into a book month: sales and purchase documents, the
// ZUS contributions paid in the month, paid contract bills and the cars'
// mileage costs. Imported entries are marked automatic (b[2]) so that they
// can be deleted and imported again.
//
// An entry of a document belongs to it by the document's key (given to a
// document without one as it is imported, as the VAT register's import
// does), and one of ZUS contributions to its record by the record's month;
// so a month imported again states each source once, as it is now:
// - an entry made from the same figures stays, whatever was edited in it by
//   hand;
// - an entry whose source changed is replaced in its place (its number and
//   its cancelled mark kept);
// - an entry whose document lies in another month now, is no longer taken
//   in, or is gone (neither on its list nor, of sales, in the invoice
//   archive) is removed; so are the contributions no longer paid in the
//   month; in a closed month such an entry is left and named;
// - an entry imported before entries kept their source is taken for the
//   document of its number and counterparty (the Labour Fund entry for the
//   contributions) once and then carries the key; a second one of the same
//   document is removed;
// - an entry of a sale bearing another number than the list's document of
//   its key, while the invoice archive holds that key too (an earlier
//   version gave an archived sale's key again to a new one), is the
//   archived sale's: it stays as it is, in any month, and is named;
// - entries typed by hand are never touched.
// What was replaced, removed or left is told in the import's one message.
// Contract bills and mileage keep the duplicate test: a candidate equal to
// an automatic entry already in the month is dropped.
//
// Every import takes a quiet flag: quiet (the combined import) shows no
// summary, warning or question, and the contribution import then also no
// error and no editor.
#include "core/Dates.h"

#include <QStringList>

#include <functional>
#include <memory>

class TCustomFaktura;
class TMiesiacKsiazka;
class TWpisKsiazki;
struct TRachunekDoKsiazki;
struct TUmowaDoKsiazki;

// Fills the entry from a sale or purchase document: automatic, the
// contractor, the line names, the number, "marża" for a margin invoice, the
// book date, the VAT-invoice flag, and each line's part of the document's
// złoty value as the invoice and the VAT register show it (after the
// document discount; TCustomFaktura::SaleLineValuesPln: a final invoice's
// whole sale, its advances' deductions left out) in the column of its book
// code (i[2]), so the columns add up to the invoice. A line without a code
// first takes the option's default for the document's side (which changes the
// line, and so marks the document's list modified). False for a document
// that is neither a sale nor a purchase, and for a purchase invoice of VAT
// kind 0 (nothing of its lines is filled then).
bool FillFromInvoice(TWpisKsiazki &entry, TCustomFaktura &document);
// Fills the entry from a paid bill of a contract: automatic, the contract's
// party and short name, the bill's number, the payment date, the gross pay
// in column 13. False for an unpaid bill or one that belongs to no contract.
bool FillFromContractBill(TWpisKsiazki &entry, const TUmowaDoKsiazki &contract, const TRachunekDoKsiazki &bill);

// Whether two entries are the same for the duplicate test: document number,
// counterparty (DaneEqual), description and the eight amounts.
bool SameAutomaticEntry(const TWpisKsiazki &a, const TWpisKsiazki &b);
// Whether an automatic entry of the month is the same as the candidate;
// hand-made entries never count.
bool HasSameAutomaticEntry(const TMiesiacKsiazka &month, const TWpisKsiazki &candidate);

// Adds candidates to a month, dropping those an automatic entry of the month
// already matches. The month's automatic entries are put in an index once, on
// the first candidate, so a long import compares each candidate with the few
// entries of its own key only.
class TAutomaticEntries {
public:
    explicit TAutomaticEntries(TMiesiacKsiazka &month);
    ~TAutomaticEntries();
    TAutomaticEntries(const TAutomaticEntries &) = delete;
    TAutomaticEntries &operator=(const TAutomaticEntries &) = delete;

    bool Contains(const TWpisKsiazki &candidate);
    // Appends the candidate unless the month has the same automatic entry;
    // true when it was appended.
    bool Add(std::unique_ptr<TWpisKsiazki> candidate);

private:
    struct TIndex;
    TMiesiacKsiazka &m_month;
    std::unique_ptr<TIndex> m_index;
};

// What an import changed in the book beside the entries it added: the
// entries it replaced, removed, and left in closed months, and those it left
// to archived sales whose key a document of the list holds too, each named.
struct TBookImportReport {
    QStringList Replaced, Removed, LeftClosed, LeftArchived;
    bool IsEmpty() const
    {
        return Replaced.isEmpty() && Removed.isEmpty() && LeftClosed.isEmpty() && LeftArchived.isEmpty();
    }
    // The paragraphs of the message, each list under its heading; empty when
    // nothing changed.
    QString Text() const;
};

// Removes every automatic entry of an open month (0 for a closed one) and
// tells, unless quiet, how many went and how many stayed. The number removed.
int DeleteAutomaticEntries(TMiesiacKsiazka &month, bool quiet);

// The list imports: the number of entries added; 0 at once for nullptr. A
// closed month is refused ("Miesiąc jest już zamknięty!", quiet: 0). The
// document imports restate the month as above: interactive, the summary
// and what changed in one message; quiet, what changed goes to the report
// (nullptr: not told).
int ImportSales(bool quiet, TMiesiacKsiazka *month, TBookImportReport *report = nullptr);
int ImportPurchases(bool quiet, TMiesiacKsiazka *month, TBookImportReport *report = nullptr);
// These two read the slots of ZrodlaKsiazki() and raise their "niedostępna"
// error while the slot is empty, quiet or not.
int ImportContractWages(bool quiet, TMiesiacKsiazka *month);
int ImportMileageCosts(bool quiet, TMiesiacKsiazka *month);
// The contributions paid in the month (by their payment date, whatever
// month they are for) deducted in it, each record's Labour Fund part an
// entry of its own dated the payment; an unpaid record deducts nothing. The
// previous month's record, the one usually paid in the month, is made when
// missing and, interactive, offered in its dialog first (Anuluj: nothing
// changes). Nothing paid in a month that deducts nothing yet: interactive,
// "Nie można odliczyć nie zapłaconych składek ZUS" when that record is
// unpaid, else the month it was paid in is named. A month that deducted
// contributions no longer paid in it is restated; so is another open month
// that held an entry of contributions now paid in this one. The number of
// entries added.
int ImportZusDeduction(bool quiet, TMiesiacKsiazka *month, TBookImportReport *report = nullptr);

// The combined import of the month of the date ("Zasysanie"): the sources and
// the deleting of the automatic entries chosen in the check-box dialog (preset
// from the options "Zasysanie-…", written back), run quiet in order, refresh
// called after them, then the summary with the result. A ticked source whose
// slot is empty shows "niedostępne" and adds nothing. Nothing on Cancel.
void ImportCombined(TDateTime date, const std::function<void()> &refresh);
