// The view an invoices module leaves, kept by its documents' identities and
// found again among the documents of a list read again.
#include "documents/InvoiceLeftView.h"

#include "data/VqxList.h"
#include "documents/DocumentListParts.h"
#include "documents/Faktura.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace {

// The view the last module left.
TInvoiceLeftView &LastLeftView()
{
    static TInvoiceLeftView left;
    return left;
}

} // namespace

TInvoiceLeftView TInvoiceLeftView::TakeLast() { return std::exchange(LastLeftView(), {}); }

void TInvoiceLeftView::LeaveLast(TInvoiceLeftView view) { LastLeftView() = std::move(view); }

TInvoiceLeftView TInvoiceLeftView::OfRows(const TInvoiceScreenRows &rows)
{
    TInvoiceLeftView left;
    for (tVqxObject *object : rows.Shown)
        if (TDocumentIdentity identity = TDocumentIdentity::OfEntry(object); identity.Valid())
            left.m_shown.push_back(std::move(identity));
    left.m_picked = TDocumentIdentity::OfEntry(rows.Picked);
    return left;
}

TInvoiceLeftView TInvoiceLeftView::Keys() const
{
    TInvoiceLeftView left;
    left.m_shown = m_shown;
    left.m_picked = m_picked;
    return left;
}

std::function<bool(const tVqxObject &)> TInvoiceLeftView::MatchesKey(const QString &key)
{
    return [identity = TDocumentIdentity::FromText(key)](const tVqxObject &object) {
        const auto *d = AsFaktura(const_cast<tVqxObject *>(&object));
        return d && identity.Valid() && identity.Match(*d) > 0;
    };
}

bool TInvoiceLeftView::Find(const std::function<TVqxPersistent *(qsizetype)> &document, qsizetype count, bool atEnd,
                            TInvoiceScreenRows &rows)
{
    if (!Pending())
        return false;
    m_shownFound.resize(m_shown.size(), nullptr);
    m_shownMatch.resize(m_shown.size(), 0);
    // Each left document by its key and by its number (-1: the picked one),
    // until it is found as well as it can be: a document is looked at only
    // where it holds one of those keys or numbers.
    const auto wanted = [this](int k) -> const TDocumentIdentity & {
        return k < 0 ? m_picked : m_shown[size_t(k)];
    };
    const auto matchOf = [this](int k) -> int & { return k < 0 ? m_pickedMatch : m_shownMatch[size_t(k)]; };
    QHash<qint32, std::vector<int>> byKey;
    QHash<QString, std::vector<int>> byNumber;
    const auto look = [&](int k) {
        const TDocumentIdentity &identity = wanted(k);
        if (matchOf(k) >= identity.BestMatch())
            return;
        if (identity.Key != 0)
            byKey[identity.Key].push_back(k);
        byNumber[identity.Number].push_back(k);
    };
    for (size_t i = 0; i < m_shown.size(); ++i)
        look(int(i));
    if (m_picked.Valid())
        look(-1);
    const auto lookedFor = [&]() { return !byKey.isEmpty() || !byNumber.isEmpty(); };
    for (qsizetype i = m_scanned; i < count && lookedFor(); ++i) {
        TVqxPersistent *entry = document(i);
        TCustomFaktura *d = entry ? AsFaktura(entry) : nullptr;
        if (!d)
            continue;
        const qint32 key = d->RegisterKey();
        const auto byItsKey = key != 0 ? byKey.find(key) : byKey.end();
        const auto byItsNumber = byNumber.find(d->Number());
        if (byItsKey == byKey.end() && byItsNumber == byNumber.end())
            continue;
        std::vector<int> candidates;
        if (byItsKey != byKey.end())
            candidates = *byItsKey;
        if (byItsNumber != byNumber.end())
            candidates.insert(candidates.end(), byItsNumber->begin(), byItsNumber->end());
        for (const int k : candidates) {
            const TDocumentIdentity &identity = wanted(k);
            const int match = identity.Match(*d);
            // The first of the best: a later one that answers as well is not taken.
            if (match <= matchOf(k))
                continue;
            matchOf(k) = match;
            (k < 0 ? m_pickedFound : m_shownFound[size_t(k)]) = entry->AsObject();
            if (match < identity.BestMatch())
                continue;
            // Found as well as it can be: looked for no more.
            if (identity.Key != 0)
                if (auto it = byKey.find(identity.Key); it != byKey.end() && std::erase(*it, k) && it->empty())
                    byKey.erase(it);
            if (auto it = byNumber.find(identity.Number); it != byNumber.end() && std::erase(*it, k) && it->empty())
                byNumber.erase(it);
        }
    }
    m_scanned = std::max(m_scanned, count);
    if (lookedFor() && !atEnd)
        return false;
    rows = {};
    for (tVqxObject *object : m_shownFound)
        if (object)
            rows.Shown.push_back(object);
    rows.Picked = m_pickedFound;
    rows.PickGone = m_picked.Valid() && !m_pickedFound;
    *this = {};
    return !rows.Shown.empty() || rows.Picked || rows.PickGone;
}
