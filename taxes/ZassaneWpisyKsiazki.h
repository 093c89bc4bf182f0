#pragma once
// One import's dealings with the book's automatic entries of one source
// (TZrodloWpisu): the entries by their source's key in every month of the
// book, the month's automatic entries of no known source (imported before
// entries kept their source), and what was replaced, removed or left in a
// closed month on the way, noted in the import's report. Used by the
// document imports and the contributions' import alike (KsiazkaImport.h
// tells the rules).
#include "taxes/Ksiazka.h"

#include <QString>

#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TDocumentKeys;
struct TBookImportReport;

class TZassaneWpisyKsiazki {
public:
    // Whether an entry of no known source stands for the candidate's source
    // (its document, its record).
    using TLegacyTest = std::function<bool(const TWpisKsiazki &legacy, const TWpisKsiazki &candidate)>;

    // duplicate: the reason given for a second entry of one source.
    TZassaneWpisyKsiazki(TMiesiacKsiazka &month, TZrodloWpisu source, TBookImportReport &report,
                         TLegacyTest legacy, QString duplicate);

    // The largest key the book's entries of the source hold.
    qint32 LargestKey() const { return m_largestKey; }
    // Whether the test holds for some entry of the source, in any month (its
    // document not on the list, or one of another number there).
    bool HasEntryWhere(const std::function<bool(qint32 key, const TWpisKsiazki &entry)> &test) const;
    // The documents of the list by key and the keys of the archive's
    // (both kept by the caller for the import): from now on an entry of a
    // key is its document's own only by EntryOwnedBy; one that is not (an
    // archived document's whose key an earlier version gave again) is never
    // replaced nor removed, and is named in the report. Without it every
    // entry of a key is its source's.
    void SetDocuments(const TDocumentKeys &keys, const std::unordered_set<qint32> &archived);

    // Brings the candidate (its source, key and print set) into the month:
    // the month's entry of the key kept when made from the same figures,
    // else replaced; without one, an entry of no known source that stands
    // for it taken over; else the candidate appended. The key's entries in
    // other months are removed (open) or named (closed), with elsewhere as
    // the reason; those of another source are left (SetDocuments). 1 when
    // the candidate was appended.
    int Take(qint32 key, std::unique_ptr<TWpisKsiazki> candidate, const QString &elsewhere);

    // After the walk: each entry of the month whose key was not taken is
    // removed with the reason why() gives (empty: it stays), unless it is
    // another source's (SetDocuments); an entry of no
    // known source that stands for a source taken in (a second entry of
    // it) is removed.
    void RemoveNotTaken(const std::function<QString(qint32 key)> &why);
    // Every entry of the source, in every month, whose key was not taken and
    // gone() says is gone: removed in an open month, named in a closed one.
    void RemoveGone(const std::function<bool(qint32 key)> &gone, const QString &reason);

    // The open months other than the import's that lost an entry.
    const std::set<TMiesiacKsiazka *> &OtherMonthsChanged() const { return m_otherMonths; }

    // "FV/1, Klient, przychód 100,00 zł", with the month when it is not the
    // import's.
    QString EntryText(const TMiesiacKsiazka &month, const TWpisKsiazki &entry) const;

private:
    struct TPlaced {
        TMiesiacKsiazka *Month;
        TWpisKsiazki *Entry;
        size_t Order; // the book's order: months as made, entries as listed
    };

    std::vector<TPlaced> KeyedEntries(qint32 key) const;
    // Whether the entry is its key's source's own; one that is not is named
    // once in the report.
    bool Owns(const TMiesiacKsiazka &month, const TWpisKsiazki &entry);
    // The candidate's figures written into the entry, its place, number and
    // cancelled mark kept.
    static void Restate(TWpisKsiazki &entry, const TWpisKsiazki &candidate);
    void Remove(TMiesiacKsiazka &month, TWpisKsiazki *entry, const QString &why);
    void Leave(const TMiesiacKsiazka &month, const TWpisKsiazki &entry, const QString &why);

    TMiesiacKsiazka &m_month;
    TZrodloWpisu m_source;
    TBookImportReport &m_report;
    TLegacyTest m_legacyTest;
    QString m_duplicate;
    std::unordered_multimap<qint32, TPlaced> m_keyed;
    std::vector<TWpisKsiazki *> m_legacy; // the month's, not yet taken over
    std::vector<TWpisKsiazki *> m_takenEntries; // the month's entries of the sources taken in
    std::unordered_set<qint32> m_taken;
    std::set<TMiesiacKsiazka *> m_otherMonths;
    qint32 m_largestKey = 0;
    const TDocumentKeys *m_keys = nullptr;
    const std::unordered_set<qint32> *m_archived = nullptr;
};
