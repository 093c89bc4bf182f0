/*
 * Holds what the monthly registers share: finding and adding a month, refusing a closed one,
 * walking a document list during an import, and telling whose an imported entry is. For the last,
 * an import gathers ArchivedKeys when NeedsArchiveToTell asks for them and passes them to
 * EntryOwnedBy. Lookups go through IfMade and so do not create a missing sublist.
 */
#include "taxes/MiesiacRejestru.h"

#include "core/DateTimeFormat.h"
#include "core/UiHooks.h"
#include "documents/Faktura.h"

#include <algorithm>

// The members are initialised in the order of their declaration, and m_next is computed from
// m_first, so that order must stay. For 15 February 2008 the span runs from 1 February up to, but
// not including, 1 March.
TMonthSpan::TMonthSpan(TDateTime anyDay)
    : m_first(FirstDayOfMonth(anyDay)), m_next(AddMonths(1, m_first)), m_month(anyDay)
{
}

bool TMonthSpan::Contains(TDateTime date) const
{
    // Days before 1900 count their time of day backwards: the calendar decides.
    if (m_first < 1 || date < 1)
        return IsSameMonth(date, m_month);
    // The open upper end keeps the last day whole: 29 February 18:00 is still below 1 March 0:00.
    return date >= m_first && date < m_next;
}

// The count is taken once before the walk, so visit must not remove items from the list. A null
// list has a count of 0 and only clears the strip. For 200 items the strip is redrawn at 0, 64,
// 128 and 192.
void WalkImportedList(tVqxList *list, const std::function<bool(TVqxPersistent *item)> &visit)
{
    const qsizetype count = list ? list->Count() : 0;
    const QString progress = QStringLiteral("Zasysam faktury");
    // The progress strip redraws on every call: a step of the bar is enough
    // for a long list.
    constexpr qsizetype kProgressStep = 64;
    constexpr qsizetype kAhead = 8;
    for (qsizetype i = 0; i < count; ++i) {
        if (i % kProgressStep == 0)
            UiHooks().ShowProgress(int(i), int(count), progress);
        // A long list lies scattered over the heap: ask for the documents a
        // few places ahead so that the memory's delays overlap.
        if (i + kAhead < count)
            __builtin_prefetch(list->RawItem(i + kAhead));
        if (!visit(list->RawItem(i)))
            break;
    }
    UiHooks().ClearProgress();
}

// Only items derived from TCustomFaktura have a register key, and the class test is what makes the
// static_cast valid. A key of 0 is left out, so it never counts as archived.
std::unordered_set<qint32> ArchivedKeys(tVqxList &archive)
{
    std::unordered_set<qint32> keys;
    const qsizetype count = archive.Count();
    for (qsizetype i = 0; i < count; ++i) {
        TVqxPersistent *item = archive.RawItem(i);
        if (item && item->InheritsFrom(TCustomFaktura::Class))
            if (const qint32 key = static_cast<const TCustomFaktura *>(item)->RegisterKey(); key != 0)
                keys.insert(key);
    }
    return keys;
}

bool SameDocumentNumber(const QString &entryNumber, const TCustomFaktura &document)
{
    return entryNumber.compare(document.Number(), Qt::CaseInsensitive) == 0;
}

// The null test comes first, as the comparison needs a document.
bool NeedsArchiveToTell(const QString &entryNumber, const TCustomFaktura *holder)
{
    return !holder || !SameDocumentNumber(entryNumber, *holder);
}

// Say an entry "12/2007" has key 40 and the list's document with key 40 is "15/2007". If 40 is
// among the archived keys, the entry is not that document's; if it is not, the document was merely
// renumbered and still owns the entry.
bool EntryOwnedBy(const QString &entryNumber, qint32 key, const TCustomFaktura &holder,
                  const std::unordered_set<qint32> &archived)
{
    return SameDocumentNumber(entryNumber, holder) || !archived.contains(key);
}

QString LeftToArchivedText()
{
    return QStringLiteral(u"Te wpisy zostały bez zmian: należą do dokumentów z archiwum, choć dokument z listy o "
                          u"innym numerze ma ten sam klucz (nadany przez wcześniejszą wersję programu); tamten "
                          u"dokument jest zasysany osobno.");
}

// ---------------------------------------------------------------------------
// TMiesiacRejestru

VQX_DEFINE_CLASS(TMiesiacRejestru, tVqxMegaItem)

TMiesiacRejestru::TMiesiacRejestru() = default;
TMiesiacRejestru::~TMiesiacRejestru() = default;

int TMiesiacRejestru::Year() const { return YearOf(MonthStart()); }

int TMiesiacRejestru::Month() const { return MonthOf(MonthStart()); }

// Raises instead of returning a result, so callers simply place it before the change.
void TMiesiacRejestru::RequireOpen() const
{
    if (Closed())
        RaiseError(QStringLiteral(u"Miesiąc jest już zamknięty!"));
}

qsizetype TMiesiacRejestru::EntryCount() const
{
    const tVqxList *list = Wpisy.IfMade();
    return list ? list->RawCount() : 0;
}

// ---------------------------------------------------------------------------
// The months of a register

TMiesiacRejestru *FindRegisterMonth(const TVqxSubList &months, bool raiseIfMissing, TDateTime date)
{
    if (const tVqxList *list = months.IfMade())
        for (qsizetype i = 0; i < list->RawCount(); ++i)
            if (auto *month = dynamic_cast<TMiesiacRejestru *>(list->RawItem(i));
                month && IsSameMonth(month->MonthStart(), date))
                return month;
    if (raiseIfMissing)
        RaiseError(QStringLiteral(u"Nie ma miesiąca dla tej daty! ") + FormatDateLong(date));
    return nullptr;
}

// The month stays owned by the unique_ptr until the list has accepted it, so a refused one is
// freed here. Whether the date already has a month is not looked at; FindOrAddMonth searches
// first.
TMiesiacRejestru *AddRegisterMonth(TVqxSubList &months, std::unique_ptr<TMiesiacRejestru> month, TDateTime date)
{
    TMiesiacRejestru *added = month.get();
    if (!added)
        return nullptr;
    added->SetMonthStart(FirstDayOfMonth(date));
    if (months->Add(added) < 0)
        return nullptr;
    month.release();
    return added;
}

qint32 LargestOverList(tVqxList *list, const std::function<qint32(TVqxPersistent *)> &largestIn)
{
    qint32 largest = 0;
    if (!list)
        return largest;
    const bool wasLocked = list->Locked;
    // Count reads a list that is not loaded yet, after which the raw access below is enough. The
    // lock is let go only if it was not held before, so a caller's own lock survives.
    const qsizetype count = list->NotLoaded() ? list->Count() : list->RawCount();
    if (!wasLocked && list->Locked)
        list->Unlock();
    for (qsizetype r = 0; r < count; ++r)
        largest = std::max(largest, largestIn(list->RawItem(r)));
    return largest;
}
