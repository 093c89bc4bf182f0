#pragma once
// The automatic imports into a book month: sales and purchase documents, the
// previous month's paid ZUS contributions, paid contract bills and the cars'
// mileage costs. Imported entries are marked automatic (b[2]) so that they
// can be deleted and imported again; a candidate equal to an automatic entry
// already in the month is dropped, so a repeated import adds nothing.
//
// Every import takes a quiet flag: quiet (the combined import) shows no
// summary, warning or question, and the contribution import then also no
// error and no editor.
#include "core/Dates.h"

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

// Removes every automatic entry of an open month (0 for a closed one) and
// tells, unless quiet, how many went and how many stayed. The number removed.
int DeleteAutomaticEntries(TMiesiacKsiazka &month, bool quiet);

// The list imports: the number of entries added; 0 at once for nullptr. A
// closed month is refused ("Miesiąc jest już zamknięty!", quiet: 0).
int ImportSales(bool quiet, TMiesiacKsiazka *month);
int ImportPurchases(bool quiet, TMiesiacKsiazka *month);
// These two read the slots of ZrodlaKsiazki() and raise their "niedostępna"
// error while the slot is empty, quiet or not.
int ImportContractWages(bool quiet, TMiesiacKsiazka *month);
int ImportMileageCosts(bool quiet, TMiesiacKsiazka *month);
// The previous month's paid contributions deducted in the month, and their
// Labour Fund entry; true when that entry was added.
bool ImportZusDeduction(bool quiet, TMiesiacKsiazka *month);

// The combined import of the month of the date ("Zasysanie"): the sources and
// the deleting of the automatic entries chosen in the check-box dialog (preset
// from the options "Zasysanie-…", written back), run quiet in order, refresh
// called after them, then the summary with the result. A ticked source whose
// slot is empty shows "niedostępne" and adds nothing. Nothing on Cancel.
void ImportCombined(TDateTime date, const std::function<void()> &refresh);
