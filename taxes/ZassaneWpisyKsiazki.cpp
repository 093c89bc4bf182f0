/*
 * Brings the automatic entries of one book month into line with the candidates an import makes
 * from one source. The constructor indexes the existing entries by source key; Take then keeps,
 * restates, adopts or adds one entry per candidate; RemoveNotTaken and RemoveGone clear what no
 * candidate claimed, so they belong after the last Take. SetDocuments, when used, must come before
 * these calls, because Owns consults the documents. Replacements, removals and entries left alone
 * are written as text to m_report.
 */
#include "taxes/ZassaneWpisyKsiazki.h"

#include "core/DateTimeFormat.h"
#include "data/PartyTexts.h"
#include "documents/DocumentIdentity.h"
#include "documents/Faktura.h"
#include "taxes/KsiazkaImport.h"
#include "taxes/MiesiacRejestru.h"

#include <algorithm>

namespace {

// "przychód 100,00 zł, koszty 20,00 zł": the entry's revenue, costs and
// other amount, those that are not 0.
QString BookAmountsText(const TWpisKsiazki &entry)
{
    QStringList parts;
    if (entry.RevenueTotal() != Money())
        parts << QStringLiteral(u"przychód ") + MoneyToText(entry.RevenueTotal());
    if (entry.CostTotal() != Money())
        parts << QStringLiteral("koszty ") + MoneyToText(entry.CostTotal());
    if (entry.Amount(kkInne) != Money())
        parts << QStringLiteral("inne ") + MoneyToText(entry.Amount(kkInne));
    // An entry whose three amounts are all 0 gets the formatted zero, so a report line does not
    // end empty.
    return parts.isEmpty() ? MoneyToText(Money()) : parts.join(QStringLiteral(", "));
}

} // namespace

// Indexes the whole book when the month belongs to one, since the same source key may have an
// entry in another month. Entries of unknown source are collected only from the month itself, and
// only when a legacy test was given. Entries not marked automatic are passed over and so never
// changed here.
TZassaneWpisyKsiazki::TZassaneWpisyKsiazki(TMiesiacKsiazka &month, TZrodloWpisu source, TBookImportReport &report,
                                           TLegacyTest legacy, QString duplicate)
    : m_month(month), m_source(source), m_report(report), m_legacyTest(std::move(legacy)),
      m_duplicate(std::move(duplicate))
{
    const auto take = [this](TMiesiacKsiazka &m) {
        for (qsizetype i = 0; i < m.EntryCount(); ++i) {
            TWpisKsiazki *entry = m.Entry(i);
            if (!entry || !entry->Automatic())
                continue;
            if (entry->Source() == m_source && entry->SourceKey() != 0) {
                m_largestKey = std::max(m_largestKey, entry->SourceKey());
                // The size before the insertion serves as a running number, so Order follows the
                // months and entries as they are scanned.
                m_keyed.emplace(entry->SourceKey(), TPlaced{&m, entry, m_keyed.size()});
            } else if (entry->Source() == zwNieznane && &m == &m_month && m_legacyTest) {
                m_legacy.push_back(entry);
            }
        }
    };
    if (TKsiazka *book = month.Ksiazka()) {
        for (qsizetype i = 0; i < book->MonthCount(); ++i)
            if (TMiesiacKsiazka *m = book->MonthAt(i))
                take(*m);
    } else {
        take(month);
    }
}

bool TZassaneWpisyKsiazki::HasEntryWhere(const std::function<bool(qint32 key, const TWpisKsiazki &entry)> &test) const
{
    return std::any_of(m_keyed.begin(), m_keyed.end(),
                       [&test](const auto &placed) { return test(placed.first, *placed.second.Entry); });
}

// Only the addresses are kept, so both objects must outlive the later calls to Take and
// RemoveNotTaken.
void TZassaneWpisyKsiazki::SetDocuments(const TDocumentKeys &keys, const std::unordered_set<qint32> &archived)
{
    m_keys = &keys;
    m_archived = &archived;
}

// Tells whether an entry found by its key may be treated as this source's. Without document keys,
// or when no document holds the key, the answer is yes; otherwise EntryOwnedBy decides. A refusal
// is reported once, even if both Take and RemoveNotTaken ask about the same entry.
bool TZassaneWpisyKsiazki::Owns(const TMiesiacKsiazka &month, const TWpisKsiazki &entry)
{
    if (!m_keys || !m_archived)
        return true;
    const TCustomFaktura *holder = m_keys->Holder(entry.SourceKey());
    if (!holder || EntryOwnedBy(entry.DocumentNumber(), entry.SourceKey(), *holder, *m_archived))
        return true;
    const QString text = EntryText(month, entry) + QStringLiteral(u" — ten sam klucz ma %1").arg(holder->Number());
    if (!m_report.LeftArchived.contains(text))
        m_report.LeftArchived << text;
    return false;
}

// Returns copies of the placements, so Take can call Remove, which erases from m_keyed, while it
// loops over the result.
std::vector<TZassaneWpisyKsiazki::TPlaced> TZassaneWpisyKsiazki::KeyedEntries(qint32 key) const
{
    std::vector<TPlaced> own;
    const auto [first, last] = m_keyed.equal_range(key);
    for (auto it = first; it != last; ++it)
        own.push_back(it->second);
    std::sort(own.begin(), own.end(), [](const TPlaced &a, const TPlaced &b) { return a.Order < b.Order; });
    return own;
}

// Returns 1 only when a new entry was added; keeping, restating or adopting one gives 0, and so
// does an AddEntry that returns null. The candidate is consumed either way: moved into the month
// or destroyed on return.
int TZassaneWpisyKsiazki::Take(qint32 key, std::unique_ptr<TWpisKsiazki> candidate, const QString &elsewhere)
{
    // Marked before any early return, so RemoveNotTaken and RemoveGone spare this key's entries
    // whatever happens below.
    m_taken.insert(key);
    const quint32 print = candidate->ImportedPrint();
    std::vector<TWpisKsiazki *> here;
    for (const TPlaced &p : KeyedEntries(key)) {
        if (!Owns(*p.Month, *p.Entry))
            continue;
        // The source's entry is to stand in m_month only: one in another open month is removed,
        // one in a closed month is just reported.
        if (p.Month == &m_month)
            here.push_back(p.Entry);
        else if (p.Month->Closed())
            Leave(*p.Month, *p.Entry, elsewhere);
        else
            Remove(*p.Month, p.Entry, elsewhere);
    }
    // Of two entries of one source (a copy of an entry) the one made from the
    // same figures is kept, else the first.
    TWpisKsiazki *present = here.empty() ? nullptr : here.front();
    for (TWpisKsiazki *entry : here)
        if (entry->ImportedPrint() == print) {
            present = entry;
            break;
        }
    for (TWpisKsiazki *entry : here)
        if (entry != present)
            Remove(m_month, entry, m_duplicate);
    if (present) {
        m_takenEntries.push_back(present);
        // Equal prints leave the entry untouched and unreported. Otherwise the old text is taken
        // first, because Restate overwrites the amounts: "FV 7, przychód 100,00 zł → przychód
        // 120,00 zł".
        if (present->ImportedPrint() != print) {
            const QString before = EntryText(m_month, *present);
            Restate(*present, *candidate);
            m_report.Replaced << before + QStringLiteral(u" → ") + BookAmountsText(*present);
        }
        return 0;
    }
    // An entry of no known source that stands for the candidate's source: the
    // one with the same figures first, else the first.
    auto found = m_legacy.end();
    for (auto it = m_legacy.begin(); it != m_legacy.end(); ++it) {
        if (!m_legacyTest(**it, *candidate))
            continue;
        if (found == m_legacy.end())
            found = it;
        if (SameAutomaticEntry(**it, *candidate)) {
            found = it;
            break;
        }
    }
    if (found != m_legacy.end()) {
        TWpisKsiazki *legacy = *found;
        // Taken off the list so that no later candidate adopts it again and RemoveNotTaken does
        // not remove it as a duplicate.
        m_legacy.erase(found);
        const bool same = SameAutomaticEntry(*legacy, *candidate);
        const QString before = EntryText(m_month, *legacy);
        // Done even when the figures agree; only the report line depends on same, which therefore
        // has to be worked out before this overwrites the entry.
        Restate(*legacy, *candidate);
        if (!same)
            m_report.Replaced << before + QStringLiteral(u" → ") + BookAmountsText(*legacy);
        m_keyed.emplace(key, TPlaced{&m_month, legacy, m_keyed.size()});
        m_takenEntries.push_back(legacy);
        return 0;
    }
    TWpisKsiazki *added = m_month.AddEntry(std::move(candidate));
    if (!added)
        return 0;
    m_keyed.emplace(key, TPlaced{&m_month, added, m_keyed.size()});
    m_takenEntries.push_back(added);
    return 1;
}

void TZassaneWpisyKsiazki::RemoveNotTaken(const std::function<QString(qint32 key)> &why)
{
    // Collected first and removed afterwards, because Remove changes the month's entries that this
    // loop walks by index.
    std::vector<TWpisKsiazki *> leftOver;
    for (qsizetype i = 0; i < m_month.EntryCount(); ++i) {
        TWpisKsiazki *entry = m_month.Entry(i);
        if (entry && entry->Automatic() && entry->Source() == m_source && entry->SourceKey() != 0 &&
            !m_taken.contains(entry->SourceKey()) && Owns(m_month, *entry))
            leftOver.push_back(entry);
    }
    // An empty reason from why keeps the entry.
    for (TWpisKsiazki *entry : leftOver)
        if (const QString reason = why(entry->SourceKey()); !reason.isEmpty())
            Remove(m_month, entry, reason);
    // An entry of unknown source that stands for one already taken would count the same document
    // twice, so it goes as a duplicate.
    std::vector<TWpisKsiazki *> seconds;
    for (TWpisKsiazki *legacy : m_legacy)
        if (std::any_of(m_takenEntries.begin(), m_takenEntries.end(),
                        [&](const TWpisKsiazki *taken) { return m_legacyTest(*legacy, *taken); }))
            seconds.push_back(legacy);
    for (TWpisKsiazki *legacy : seconds) {
        // Dropped from m_legacy before Remove destroys the entry, so the list holds no pointer to
        // a freed object.
        m_legacy.erase(std::find(m_legacy.begin(), m_legacy.end(), legacy));
        Remove(m_month, legacy, m_duplicate);
    }
}

// Covers all indexed months, unlike RemoveNotTaken, and does not ask Owns. Entries in closed
// months are only reported.
void TZassaneWpisyKsiazki::RemoveGone(const std::function<bool(qint32 key)> &gone, const QString &reason)
{
    std::vector<TPlaced> orphans;
    for (const auto &[key, placed] : m_keyed)
        if (!m_taken.contains(key) && gone(key))
            orphans.push_back(placed);
    // Sorted by Order so that the report does not depend on how m_keyed arranges its keys.
    std::sort(orphans.begin(), orphans.end(), [](const TPlaced &a, const TPlaced &b) { return a.Order < b.Order; });
    for (const TPlaced &p : orphans) {
        if (p.Month->Closed())
            Leave(*p.Month, *p.Entry, reason);
        else
            Remove(*p.Month, p.Entry, reason);
    }
}

QString TZassaneWpisyKsiazki::EntryText(const TMiesiacKsiazka &month, const TWpisKsiazki &entry) const
{
    QStringList parts;
    parts << (entry.DocumentNumber().isEmpty() ? entry.Description() : entry.DocumentNumber());
    QString party = DaneDisplayName(entry.Dane).trimmed();
    if (party.isEmpty())
        party = entry.Dane.Nazwa.trimmed();
    if (!party.isEmpty())
        parts << party;
    parts << BookAmountsText(entry);
    QString text = parts.join(QStringLiteral(", "));
    if (&month != &m_month)
        text += QStringLiteral(u" (%1)").arg(FormatDateTime(u"mmmm yyyy", month.MonthStart()));
    return text;
}

// Takes over the candidate's data but keeps the entry's place in the numbering and its cancelled
// mark, both saved first because the copy may overwrite them.
void TZassaneWpisyKsiazki::Restate(TWpisKsiazki &entry, const TWpisKsiazki &candidate)
{
    const int number = entry.OrdinalNumber();
    const bool cancelled = entry.Cancelled();
    entry.CopyDataFrom(&candidate);
    entry.SetOrdinalNumber(number);
    entry.SetCancelled(cancelled);
}

// Does not test whether the month is closed; for other months the callers do that. The entry
// pointer is invalid afterwards.
void TZassaneWpisyKsiazki::Remove(TMiesiacKsiazka &month, TWpisKsiazki *entry, const QString &why)
{
    if (!entry)
        return;
    // The text is built while the entry still exists.
    m_report.Removed << EntryText(month, *entry) + QStringLiteral(": ") + why;
    for (auto it = m_keyed.begin(); it != m_keyed.end(); ++it)
        if (it->second.Entry == entry) {
            m_keyed.erase(it);
            break;
        }
    if (&month != &m_month)
        m_otherMonths.insert(&month);
    // Holds the removed entry until the function ends, so it is destroyed only after the month has
    // been told of the change.
    std::unique_ptr<TVqxPersistent> freed = month.Wpisy->Remove(entry);
    month.Changed();
}

void TZassaneWpisyKsiazki::Leave(const TMiesiacKsiazka &month, const TWpisKsiazki &entry, const QString &why)
{
    m_report.LeftClosed << EntryText(month, entry) + QStringLiteral(": ") + why;
}
