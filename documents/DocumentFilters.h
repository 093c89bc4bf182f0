#pragma once
// Selecting documents for the lists, registers and reports: the payment and
// kind filter flags, the text and date tests, the grouping report and the
// goods of a group.
//
// Texts are searched ignoring case as parts of the field; an empty text does
// not filter. The issue-date range of FilterDokumenty and SumPozycjeByGroup
// applies only when both ends are set and compares whole days, both ends
// included.
#include "core/Dates.h"
#include "data/VqxList.h"

class Money;
class TCustomFaktura;
class TTowaryItem;

// Payment flags: 0x01 unpaid shown, 0x02 settled shown, 0x04 cash shown,
// 0x08 transfer shown (0 accepts everything; without 0x01 and 0x02 the paid
// state is not tested, without 0x04 and 0x08 the form of payment is not).
bool MatchesPaymentFilter(const TCustomFaktura &document, int flags);
// Kind flags: 0x01 plain VAT invoices, 0x02 bills, 0x04 pro-formas, 0x08
// receipts, 0x10 corrections, 0x20 internal, 0x40 margin, 0x80 EU documents;
// 0 accepts everything, other kinds always pass.
bool MatchesKindFilter(const TCustomFaktura &document, int flags);

// The texts and period of the selections.
struct TDocumentTexts {
    QString Free;       // s[9]
    QString Number;     // s[0]
    QString Lines;      // GetLinesText
    QString Contractor; // every field of the contractor
    QString OwnFirm;    // every field of the own firm
    TDateTime From = 0, To = 0;
};

// Clears target (and the sum), then adds (without journal) every document of
// source (nullptr: the invoices list) that passes the flags, the texts and
// the period, newest first with reverse; adds up their gross totals. A
// document whose test fails is skipped. Returns the count.
qsizetype FilterDokumenty(tVqxList *source, tVqxList &target, int paymentFlags, bool reverse, Money *sum,
                          const QString &free, const QString &number, const QString &lines, const QString &contractor,
                          const QString &ownFirm, TDateTime from, TDateTime to, int kindFlags);
qsizetype FilterDokumenty(tVqxList *source, tVqxList &target, int paymentFlags, bool reverse, Money *sum,
                          const TDocumentTexts &texts, int kindFlags);
// FilterDokumenty over a part of source (not reversed, no sum): adds to
// target, without clearing it, every passing document among the entries from
// position from on, at most count of them; returns the position after the
// last entry looked at. Only a part from 0 reads the list first (Count): a
// list read again meanwhile would have other entries at the positions.
qsizetype FilterDokumentyPart(tVqxList &source, tVqxList &target, int paymentFlags, const TDocumentTexts &texts,
                              int kindFlags, qsizetype from, qsizetype count);
// The same part newest first, into strings: appends to target (each
// document with an empty text) every passing document among the count
// entries before position end, from end - 1 down; returns the position of
// the last entry looked at (end when none was). A document whose test fails
// is skipped.
qsizetype FilterDokumentyBack(tVqxList &source, TStringsWithObjects &target, int paymentFlags,
                              const TDocumentTexts &texts, int kindFlags, qsizetype end, qsizetype count);
// FilterDokumenty, then target gets each document's list text (listTexts) or
// number, the document attached.
qsizetype SelectDokumenty(tVqxList *source, TStringsWithObjects &target, int paymentFlags, bool reverse,
                          bool listTexts, const QString &free, const QString &number, const QString &lines,
                          const QString &contractor, const QString &ownFirm, TDateTime from, TDateTime to,
                          int kindFlags);
qsizetype SelectDokumenty(tVqxList *source, TStringsWithObjects &target, int paymentFlags, bool reverse,
                          bool listTexts, const TDocumentTexts &texts, int kindFlags);
inline qsizetype SelectDokumentyToStrings(tVqxList *source, TStringsWithObjects &target, int paymentFlags,
                                          bool reverse, bool listTexts, const TDocumentTexts &texts, int kindFlags)
{
    return SelectDokumenty(source, target, paymentFlags, reverse, listTexts, texts, kindFlags);
}
// The invoice archive from the first document on: the number, contractor and
// lines texts, and the issue date with its time inside the range when either
// end is set. Given a source, its documents instead (the archive's read so
// far).
qsizetype FilterArchiwum(tVqxList &target, const QString &number, const QString &contractor, const QString &lines,
                         TDateTime from, TDateTime to, tVqxList *source = nullptr);
// The same test over a part of source, newest first, into strings (as
// FilterDokumentyBack): appends every passing document (its number as the
// text) among the count entries before position end, from end - 1 down;
// returns the position of the last entry looked at (end when none was).
qsizetype FilterArchiwumBack(tVqxList &source, TStringsWithObjects &target, const QString &number,
                             const QString &contractor, const QString &lines, TDateTime from, TDateTime to,
                             qsizetype end, qsizetype count);
// Warehouse notes (source nullptr: the notes list) as list texts: the kind
// flags (any given: WZ, PZ, stocktaking need theirs), open / taken over (by
// the follow-up reference s[4]), the texts and the range (when the start is
// not after the end); at the top or appended. Without listTexts the entries
// get only their documents (a grid with its own row formatter needs no text).
qsizetype FilterWarehouseDocs(tVqxList *source, TStringsWithObjects &target, bool wz, bool pz, bool stocktaking,
                              bool open, bool takenOver, const QString &ownFirm, const QString &contractor,
                              const QString &lines, const QString &number, TDateTime from, TDateTime to, bool atTop,
                              bool listTexts = true);
// The customer orders (confirmed only when asked) in the period (each end
// when given) whose contractor data contain the buyer text.
qsizetype SelectZamowienia(tVqxList &target, bool confirmedOnly, TDateTime from, TDateTime to, const QString &buyer);

// The grouping key of a line by the key kind (0..19, see the .cpp) and its
// display text; both empty for a line without a document.
void GetGroupKey(const TTowaryItem &line, int keyKind, QString &key, QString &display);
// The lines of the selected documents (as SelectDokumenty, newest first)
// summed into one TPodsumowanieStawek per key (Klucz, KluczTekst), which
// groups owns; a key met first appends its row. Returns the number of groups.
qsizetype SumPozycjeByGroup(tVqxList *documents, tVqxList &groups, int paymentFlags, const TDocumentTexts &texts,
                            int keyKind, int kindFlags);
// The same for the reports: every document of the period (when both ends are
// set), no other filter, into accumulators that the caller owns from then on,
// each entry's text its key; groups already there go on summing.
qsizetype SumPozycjeByGroup(tVqxList *documents, TStringsWithObjects &groups, TDateTime from, TDateTime to,
                            int keyKind);
