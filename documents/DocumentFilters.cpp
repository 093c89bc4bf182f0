/*
 * Selects documents from the lists by texts, dates, payment and kind, and sums their lines into
 * groups. The selections hand out the source's own documents, not copies, either over the whole
 * list in one call or slice by slice, where the returned position starts the next slice. A
 * document whose test raises an Exception is left out and the walk goes on. The grouped sums use
 * the same selection: each line gets a key from GetGroupKey and is added to the row of that key.
 * What a date of 0 means differs between the selections.
 */
#include "documents/DocumentFilters.h"

#include "core/DateTimeFormat.h"
#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "data/PartyRecord.h"
#include "data/SharedParty.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/TowaryItem.h"

#include <algorithm>

namespace {

// Walks back from end (the newest first) over at most count entries, handing
// each invoice to take; a document whose test throws is left out. Returns
// where the walk stopped, the end of the next walk.
template <typename Take>
qsizetype WalkBack(tVqxList &source, qsizetype end, qsizetype count, Take take)
{
    // RawCount does not load the list, so the caller must have it loaded. With end 250 and count
    // 100 the entries 249 down to 150 are looked at and 150 is returned; the walk is over when 0
    // comes back. An end beyond the list, as after deletions, is cut to its size.
    end = std::min(end, source.RawCount());
    const qsizetype stop = std::max<qsizetype>(0, end - std::max<qsizetype>(0, count));
    qsizetype at = end;
    while (at > stop) {
        --at;
        auto *doc = AsFaktura(source.RawItem(at));
        // Such an entry still uses up one of count, which limits the entries looked at and not the
        // matches: a slice may find nothing although older matches remain.
        if (!doc)
            continue;
        try {
            take(*doc);
        } catch (const Exception &) {
        }
    }
    // A negative end skips the loop and would otherwise be returned as it is.
    return std::max<qsizetype>(at, 0);
}

// Whether text contains the filter (an empty filter always passes).
bool Passes(const QString &filter, const QString &text) { return filter.isEmpty() || TextContains(filter, text); }

// The contractor / own-firm test: the tab-joined text of every field. The
// record is made only for a filter to test (a listing passes 100,000
// documents here, most often with no filter).
bool PartyPasses(const QString &filter, const TSharedDane &dane)
{
    return filter.isEmpty() || TextContains(filter, DaneToTabRow(dane.Get()));
}

// The four texts shared by every selection.
bool TextsPass(const TCustomFaktura &doc, const QString &number, const QString &contractor, const QString &lines,
               const QString &ownFirm)
{
    // An empty filter reads nothing (a listing passes 100,000 documents here).
    return (number.isEmpty() || Passes(number, doc.Number())) && PartyPasses(contractor, doc.DaneKontrahenta) &&
           PartyPasses(ownFirm, doc.DaneFirmy) && (lines.isEmpty() || TextContains(lines, doc.GetLinesText()));
}

// The whole-day test of the issue date (both ends set, both included).
bool InPeriod(const TCustomFaktura &doc, TDateTime from, TDateTime to)
{
    // One missing end switches the whole test off: with only from set, documents of every date
    // pass.
    if (from == 0 || to == 0)
        return true;
    // The time of day is dropped on both sides, so a document issued at 15:30 on the last day is
    // still inside the period.
    const TDateTime day = DateOnly(doc.IssueDate());
    return day >= DateOnly(from) && day <= DateOnly(to);
}

// Calls f for every document of the list, from the last one with reverse; a
// document whose test raises is skipped.
template <class F> void ForEachDocument(tVqxList &list, bool reverse, F f)
{
    // Loaded once here (before the entries are counted: an unread list has
    // none yet); each entry is then read without asking the file again.
    list.Count();
    // The count is taken once, before the walk, so f must not remove entries from this list. With
    // 5 entries, reverse reads the indexes 4, 3, 2, 1, 0.
    const qsizetype count = list.RawCount();
    for (qsizetype n = 0; n < count; ++n) {
        TCustomFaktura *doc = AsFaktura(list.RawItem(reverse ? count - 1 - n : n));
        if (!doc)
            continue;
        // Whatever f did before the exception stays done, so f should finish everything that can
        // raise before it changes its results.
        try {
            f(*doc);
        } catch (const Exception &) {
        }
    }
}

// The date key: the day number as text, the display by the style.
void DateKey(TDateTime date, QString &key, QString &display, const std::function<QString(TDateTime)> &text)
{
    // The time is cut off so that all documents of one day share a key. A date of 0 gives the key
    // "0" with an empty display, which keeps the undated ones together in one group.
    date = DateOnly(date);
    key = QString::number(qint64(date));
    display = date == 0 ? QString() : text(date);
}

} // namespace

// The flags form two independent pairs: 0x01 not paid and 0x02 paid, 0x04 cash and 0x08 transfer.
// A pair with neither bit set is not tested, and a document must pass both pairs: 0x05 selects
// unpaid cash documents, 0x01 the unpaid ones of every payment form.
bool MatchesPaymentFilter(const TCustomFaktura &doc, int flags)
{
    // Nothing ticked, or every box ticked (as a listing starts), passes
    // every document.
    if (flags == 0 || (flags & 0x0F) == 0x0F)
        return true;
    if (flags & 0x03) {
        if (!doc.Paid()) {
            if (!(flags & 0x01))
                return false;
        } else if (!(flags & 0x02) && doc.GetRemaining() <= Money()) {
            // Reached with 0x01 alone: a document marked paid is refused only when nothing remains
            // to be paid. One marked paid with 50 still remaining is listed among the unpaid.
            return false;
        }
    }
    if (flags & 0x0C) {
        // Only these two forms are tested, so a document that is neither cash nor transfer passes
        // whichever of the two bits is set.
        if (doc.IsCashPayment() && !(flags & 0x04))
            return false;
        if (doc.IsTransferPayment() && !(flags & 0x08))
            return false;
    }
    return true;
}

// Each bit admits one kind, and a document needs the bits of all the kinds it belongs to: a
// correction that is also an EU document needs 0x10 and 0x80 together. A document that fits none
// of the tests passes with any flags.
bool MatchesKindFilter(const TCustomFaktura &doc, int flags)
{
    if (flags == 0 || (flags & 0xFF) == 0xFF)
        return true;
    const bool proForma = doc.ProForma(), correction = doc.Correction(), eu = doc.EuDocument();
    if (proForma && !(flags & 0x04))
        return false;
    if (doc.IsRachunek() && !(flags & 0x02))
        return false;
    if (doc.IsParagon() && !(flags & 0x08))
        return false;
    if (correction && !(flags & 0x10))
        return false;
    if (doc.InternalInvoice() && !(flags & 0x20))
        return false;
    // The bit 0x01 stands for plain VAT invoices only. Corrections, pro-formas and EU documents
    // are excepted here because their own bits decide; otherwise flags of 0x10 would refuse a
    // correction that also counts as a VAT invoice.
    if (doc.IsFakturaVAT() && !correction && !proForma && !eu && !(flags & 0x01))
        return false;
    if (doc.IsFaVATmarza() && !(flags & 0x40))
        return false;
    if (eu && !(flags & 0x80))
        return false;
    return true;
}

namespace {

// The test of FilterDokumenty for one document.
bool DocumentSelected(const TCustomFaktura &doc, int paymentFlags, const TDocumentTexts &texts, int kindFlags)
{
    // An empty filter reads nothing of the document (not even its text).
    return InPeriod(doc, texts.From, texts.To) && MatchesPaymentFilter(doc, paymentFlags) &&
           MatchesKindFilter(doc, kindFlags) && (texts.Free.isEmpty() || Passes(texts.Free, doc.FreeText())) &&
           TextsPass(doc, texts.Number, texts.Contractor, texts.Lines, texts.OwnFirm);
}

} // namespace

// One slice of the list, in list order, added to target, which is not cleared here. Over 250
// entries, calls with count 100 return 100, 200 and 250; each result is the next from. The count
// covers the entries looked at, whether they match or not.
qsizetype FilterDokumentyPart(tVqxList &source, tVqxList &target, int paymentFlags, const TDocumentTexts &texts,
                              int kindFlags, qsizetype from, qsizetype count)
{
    from = std::max<qsizetype>(0, from);
    // Count loads the list, as in ForEachDocument. It is asked for the first slice only; the later
    // ones rely on that and read the raw entries.
    if (from == 0)
        source.Count();
    const qsizetype end = std::min(source.RawCount(), from + std::max<qsizetype>(0, count));
    qsizetype at = from;
    for (; at < end; ++at) {
        auto *doc = dynamic_cast<TCustomFaktura *>(source.RawItem(at));
        if (!doc)
            continue;
        try {
            if (DocumentSelected(*doc, paymentFlags, texts, kindFlags))
                target.AddRaw(doc);
        } catch (const Exception &) {
        }
    }
    return std::max(at, from);
}

qsizetype FilterDokumentyBack(tVqxList &source, TStringsWithObjects &target, int paymentFlags,
                              const TDocumentTexts &texts, int kindFlags, qsizetype end, qsizetype count)
{
    return WalkBack(source, end, count, [&](TCustomFaktura &doc) {
        // The text stays empty, so no document's text is made during the walk. Matches are
        // appended newest first, after those of the earlier slices.
        if (DocumentSelected(doc, paymentFlags, texts, kindFlags))
            target.append({QString(), &doc});
    });
}

qsizetype FilterDokumenty(tVqxList *source, tVqxList &target, int paymentFlags, bool reverse, Money *sum,
                          const TDocumentTexts &texts, int kindFlags)
{
    // The target is emptied before the source is read, so the two must not be the same list. It is
    // emptied even when there is no source, and sum is then 0.
    target.ClearQuiet();
    if (sum)
        *sum = Money();
    if (!source)
        source = InvoicesList();
    if (!source)
        return 0;
    qsizetype count = 0;
    ForEachDocument(*source, reverse, [&](TCustomFaktura &doc) {
        if (!DocumentSelected(doc, paymentFlags, texts, kindFlags))
            return;
        // The sum is złoty: a currency document without a rate adds nothing.
        const Money gross = sum && !doc.LacksExchangeRate() ? doc.GetGrossTotal() : Money();
        // The gross total is worked out before this line on purpose: if it raises, the document is
        // missing from the list, the sum and the count alike, and the three still agree.
        target.AddRaw(&doc);
        if (sum)
            *sum += gross;
        ++count;
    });
    return count;
}

qsizetype FilterDokumenty(tVqxList *source, tVqxList &target, int paymentFlags, bool reverse, Money *sum,
                          const QString &free, const QString &number, const QString &lines, const QString &contractor,
                          const QString &ownFirm, TDateTime from, TDateTime to, int kindFlags)
{
    // The fields are filled by position, with lines before contractor, while TextsPass takes
    // contractor before lines. All of them are strings, so the compiler does not notice a swap.
    return FilterDokumenty(source, target, paymentFlags, reverse, sum,
                           TDocumentTexts{free, number, lines, contractor, ownFirm, from, to}, kindFlags);
}

qsizetype SelectDokumenty(tVqxList *source, TStringsWithObjects &target, int paymentFlags, bool reverse,
                          bool listTexts, const TDocumentTexts &texts, int kindFlags)
{
    // The work list only carries the result over, as FilterDokumenty writes to a tVqxList. The
    // entries of target point at the source's documents and are valid only while those exist.
    auto work = tVqxList::CreateWorkList();
    FilterDokumenty(source, *work, paymentFlags, reverse, nullptr, texts, kindFlags);
    target.clear();
    target.reserve(work->RawCount());
    for (qsizetype i = 0; i < work->RawCount(); ++i)
        if (TCustomFaktura *doc = AsFaktura(work->RawItem(i)))
            target.append({listTexts ? doc->OpisHtmlDoListy() : doc->Number(), doc});
    return target.size();
}

qsizetype SelectDokumenty(tVqxList *source, TStringsWithObjects &target, int paymentFlags, bool reverse,
                          bool listTexts, const QString &free, const QString &number, const QString &lines,
                          const QString &contractor, const QString &ownFirm, TDateTime from, TDateTime to,
                          int kindFlags)
{
    return SelectDokumenty(source, target, paymentFlags, reverse, listTexts,
                           TDocumentTexts{free, number, lines, contractor, ownFirm, from, to}, kindFlags);
}

namespace {

// The archive's test: the issue date with its time inside the range when
// either end is set, then the texts.
bool ArchiveSelected(const TCustomFaktura &doc, const QString &number, const QString &contractor,
                     const QString &lines, TDateTime from, TDateTime to)
{
    // Unlike InPeriod, the times count: with to at midnight of a day, a document issued at 10:00
    // on that day is left out.
    if ((from != 0 || to != 0) && (doc.IssueDate() < from || doc.IssueDate() > to))
        return false;
    return TextsPass(doc, number, contractor, lines, QString());
}

} // namespace

qsizetype FilterArchiwum(tVqxList &target, const QString &number, const QString &contractor, const QString &lines,
                         TDateTime from, TDateTime to, tVqxList *source)
{
    target.ClearQuiet();
    tVqxList *archive = source ? source : InvoiceArchiveList();
    if (!archive)
        return 0;
    qsizetype count = 0;
    ForEachDocument(*archive, false, [&](TCustomFaktura &doc) {
        if (!ArchiveSelected(doc, number, contractor, lines, from, to))
            return;
        target.AddRaw(&doc);
        ++count;
    });
    return count;
}

// The archive's counterpart of FilterDokumentyBack, with the same slices and positions; here each
// entry carries the document's number as its text.
qsizetype FilterArchiwumBack(tVqxList &source, TStringsWithObjects &target, const QString &number,
                             const QString &contractor, const QString &lines, TDateTime from, TDateTime to,
                             qsizetype end, qsizetype count)
{
    return WalkBack(source, end, count, [&](TCustomFaktura &doc) {
        if (ArchiveSelected(doc, number, contractor, lines, from, to))
            target.append({doc.Number(), &doc});
    });
}

qsizetype FilterWarehouseDocs(tVqxList *source, TStringsWithObjects &target, bool wz, bool pz, bool stocktaking,
                              bool open, bool takenOver, const QString &ownFirm, const QString &contractor,
                              const QString &lines, const QString &number, TDateTime from, TDateTime to, bool atTop,
                              bool listTexts)
{
    target.clear();
    if (!source)
        source = WarehouseNotesList();
    if (!source)
        return 0;
    ForEachDocument(*source, false, [&](TCustomFaktura &doc) {
        // With none of the three ticked the type is not tested. Otherwise only the unticked types
        // are refused, so a document that is none of them passes.
        if (wz || pz || stocktaking) {
            if ((doc.IsWZtka() && !wz) || (doc.IsPZtka() && !pz) || (doc.IsRemanent() && !stocktaking))
                return;
        }
        if (open || takenOver) {
            // A document counts as open while its follow-up document is empty. With open alone,
            // one naming a follow-up is refused; with both ticked, each passes.
            if (doc.FollowUpDocument().isEmpty() ? !open : !takenOver)
                return;
        }
        if (!TextsPass(doc, number, contractor, lines, ownFirm))
            return;
        // The test is left out only when from lies after to. A 0 is not an open end here, unlike
        // in SelectZamowienia.
        if (from <= to && (DateOnly(doc.IssueDate()) < DateOnly(from) || DateOnly(doc.IssueDate()) > DateOnly(to)))
            return;
        const TStringWithObject entry{listTexts ? doc.OpisHtmlDoListy() : QString(), &doc};
        // Putting each match in front turns the list order round: A, B, C become C, B, A.
        if (atTop)
            target.prepend(entry);
        else
            target.append(entry);
    });
    return target.size();
}

qsizetype SelectZamowienia(tVqxList &target, bool confirmedOnly, TDateTime from, TDateTime to, const QString &buyer)
{
    target.ClearQuiet();
    tVqxList *orders = CustomerOrdersList();
    if (!orders)
        return 0;
    qsizetype count = 0;
    ForEachDocument(*orders, false, [&](TCustomFaktura &doc) {
        if (confirmedOnly && !doc.OrderConfirmed())
            return;
        // Each end works alone, with 0 leaving it open. The times count, so an order placed later
        // in the day than to is left out.
        if ((from != 0 && doc.IssueDate() < from) || (to != 0 && doc.IssueDate() > to))
            return;
        if (!PartyPasses(buyer, doc.DaneKontrahenta))
            return;
        target.AddRaw(&doc);
        ++count;
    });
    return count;
}

// Key kinds: 0 and 20 or more the document's title, 1 s[9], 2 and 3 the NIP
// of the contractor / own firm, 4 and 5 their names, 6 and 7 their towns, 8
// the sale date, 9 its week, 10 its month, 11 its quarter, 12 the issue
// date, 13 payment, 14 dispatch, 15 order, 16 due date, 17 the form of
// payment, 18 the line's name, 19 its code.
void GetGroupKey(const TTowaryItem &line, int keyKind, QString &key, QString &display)
{
    // Both are cleared first, so a line without a document returns an empty key and an empty
    // display, not those of the line before.
    key.clear();
    display.clear();
    const TCustomFaktura *doc = line.Document();
    if (!doc)
        return;
    // The date kinds return straight from DateKey and skip the end of this function, so a missing
    // date shows as empty text and not as "-".
    auto date = [&](TDateTime value) { DateKey(value, key, display, FormatDateLong); };
    switch (keyKind) {
    case 1: key = doc->FreeText(); break;
    case 2: key = doc->DaneKontrahenta->NIP; break;
    case 3: key = doc->DaneFirmy->NIP; break;
    case 4: key = doc->DaneKontrahenta->Nazwa; break;
    case 5: key = doc->DaneFirmy->Nazwa; break;
    case 6: key = doc->DaneKontrahenta->Miasto; break;
    case 7: key = doc->DaneFirmy->Miasto; break;
    case 8: return date(doc->SaleDate());
    case 9:
        // The key is the day number of the period's first day, so sales on a Wednesday and a
        // Friday of one week share the Monday's key. A missing date goes in as 0 without asking
        // for its week; the month and the quarter work the same way.
        return DateKey(doc->SaleDate() == 0 ? 0 : FirstDayOfWeek(doc->SaleDate()), key, display,
                       [](TDateTime monday) { return DateRangeLongText(monday, monday + 6); });
    case 10:
        return DateKey(doc->SaleDate() == 0 ? 0 : FirstDayOfMonth(doc->SaleDate()), key, display,
                       [](TDateTime first) { return FormatDateTime(u"mmmm yyyy", first); });
    case 11:
        return DateKey(doc->SaleDate() == 0 ? 0 : FirstDayOfQuarter(doc->SaleDate()), key, display,
                       [](TDateTime first) {
                           // A sale on 15 August 2024 starts from 1 July and reads "III kw. 2024".
                           return Format(u"%s kw. %d", {RomanNumeral(QuarterOf(first)), YearOf(first)});
                       });
    case 12: return date(doc->IssueDate());
    case 13: return date(doc->PaymentDate());
    case 14: return date(doc->DispatchDate());
    case 15: return date(doc->OrderDate());
    case 16: return date(doc->DueDate());
    case 17: key = doc->PaymentForm(); break;
    case 18: key = line.Name(); break;
    case 19: key = line.Code(); break;
    default: key = doc->GetTitle(); break;
    }
    // Only the display is trimmed. The key keeps its blanks, so "Kraków" and "Kraków " are two
    // groups that look alike.
    display = key.trimmed();
    if (display.isEmpty())
        display = QStringLiteral("-");
}

namespace {

// Adds every line of the selected documents (as SelectDokumenty, newest
// first) to the accumulator that rowFor gives for the line's key.
template <class RowFor>
void SumSelectedLines(tVqxList *documents, int paymentFlags, const TDocumentTexts &texts, int keyKind, int kindFlags,
                      RowFor rowFor)
{
    TStringsWithObjects selected;
    SelectDokumenty(documents, selected, paymentFlags, true, false, texts, kindFlags);
    for (const TStringWithObject &entry : selected) {
        // The cast needs no check because SelectDokumenty puts only TCustomFaktura objects into
        // the list.
        auto *doc = static_cast<TCustomFaktura *>(entry.Object);
        // The groups sum złoty: a currency document without a rate has none.
        if (doc->LacksExchangeRate())
            continue;
        doc->RebuildPodsumowanie();
        for (qsizetype i = 0; i < doc->LineCount(); ++i) {
            const TTowaryItem *line = doc->Line(i);
            if (!line)
                continue;
            QString key, display;
            GetGroupKey(*line, keyKind, key, display);
            TPodsumowanieStawek &row = rowFor(key);
            // Key and display are written for every line, since a row that rowFor has just made
            // does not have them yet.
            row.Klucz = key;
            row.KluczTekst = display;
            // Lines are counted, not documents: an invoice with three lines of one key adds 3.
            ++row.LiczbaPozycji;
            line->AddToSums(&row.NettoPln, &row.KwotaPln, &row.BruttoPln, &row.Ilosc, &row.Opis);
        }
    }
}

} // namespace

qsizetype SumPozycjeByGroup(tVqxList *documents, tVqxList &groups, int paymentFlags, const TDocumentTexts &texts,
                            int keyKind, int kindFlags)
{
    // The rows already in groups are indexed first, so the sums of several calls add up, for
    // instance over two document lists. Summing the same documents twice doubles them; for a fresh
    // result the caller passes an empty list.
    QHash<QString, TPodsumowanieStawek *> byKey;
    for (qsizetype i = 0; i < groups.RawCount(); ++i)
        if (auto *row = dynamic_cast<TPodsumowanieStawek *>(groups.RawItem(i)))
            byKey.insert(row->Klucz, row);
    SumSelectedLines(documents, paymentFlags, texts, keyKind, kindFlags, [&](const QString &key) -> TPodsumowanieStawek & {
        // For a new key the map makes a null entry, and row refers to that very entry. Assigning
        // the new row therefore also fills the map, and the next line with this key finds it.
        TPodsumowanieStawek *&row = byKey[key];
        if (!row) {
            row = new TPodsumowanieStawek;
            groups.AddRaw(row);
        }
        return *row;
    });
    // This counts everything in groups, including the rows that were there before the call.
    return groups.RawCount();
}

qsizetype SumPozycjeByGroup(tVqxList *documents, TStringsWithObjects &groups, TDateTime from, TDateTime to,
                            int keyKind)
{
    QHash<QString, TPodsumowanieStawek *> byKey;
    for (const TStringWithObject &entry : std::as_const(groups))
        if (auto *row = dynamic_cast<TPodsumowanieStawek *>(entry.Object))
            byKey.insert(row->Klucz, row);
    TDocumentTexts texts;
    texts.From = from;
    texts.To = to;
    // Flags of 0 switch the payment and kind tests off, so the period alone selects. As in
    // InPeriod, it applies only with both ends set.
    SumSelectedLines(documents, 0, texts, keyKind, 0, [&](const QString &key) -> TPodsumowanieStawek & {
        TPodsumowanieStawek *&row = byKey[key];
        if (!row) {
            row = new TPodsumowanieStawek;
            // New groups are appended as their keys first turn up. The documents come newest
            // first, so the groups of the newest documents stand at the top.
            groups.append({key, row});
        }
        return *row;
    });
    return groups.size();
}

// ---- summary rows ----

QString TPodsumowanieStawek::GetKrotkaNazwa() const
{
    return Format(u"%s/%s: brutto %s = netto %s + %s VAT",
                  {Klucz, KluczTekst, MoneyToText(BruttoPln), MoneyToText(NettoPln), MoneyToText(KwotaPln)});
}

QString TPodsumowanieStawek::OpisHtmlDoListy() const
{
    // The name and the description hold data such as "A&B" and are escaped separately; the line
    // break is joined in afterwards, so it stays markup.
    return EscapeMarkup(GetKrotkaNazwa()) + QStringLiteral("<br>") + EscapeMarkup(Opis);
}
