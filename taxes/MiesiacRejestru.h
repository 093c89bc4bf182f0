#pragma once
// What the month registers (the VAT register, the lump-sum register, the
// income and expense book) share. A register is the first item of its data
// list and keeps its months in an owned list, in the order they were made
// (TMonthRegister); a month (TMiesiacRejestru) is a mega item identified by
// its first day in md[1], closed by mb[1], and keeps its entries, generic
// items, in an owned list. Each register stores these lists in a layout of
// its own: the stream code stays with the register and its month.
#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "data/GenericItems.h"
#include "data/Services.h"
#include "data/VqxList.h"

#include <functional>
#include <memory>
#include <unordered_set>

// The days of a calendar month, tested by number instead of by calendar
// parts (the same answer as IsSameMonth), for a walk over many documents.
class TMonthSpan {
public:
    explicit TMonthSpan(TDateTime anyDay);
    bool Contains(TDateTime date) const;

private:
    TDateTime m_first, m_next, m_month;
};

// An import's walk over a document list: visit is called for each item in
// list order and returns false to end the walk. The progress strip "Zasysam
// faktury" moves on while it walks and is cleared at the end.
void WalkImportedList(tVqxList *list, const std::function<bool(TVqxPersistent *item)> &visit);
// The keys the documents of an archive hold: an imported entry whose
// document was moved there stays as it was booked.
std::unordered_set<qint32> ArchivedKeys(tVqxList &archive);
// The largest of what largestIn gives for each object of a register's list
// (0 for none), the list read when it was not (its lock, when the read took
// it, let go again): what a register's entries hold of documents' keys.
qint32 LargestOverList(tVqxList *list, const std::function<qint32(TVqxPersistent *)> &largestIn);

class TCustomFaktura;

// Whether an imported entry bears the document's number (ignoring case).
bool SameDocumentNumber(const QString &entryNumber, const TCustomFaktura &document);
// Whether the archive is needed to tell whose an imported entry is: no
// document of the list holds its key (holder nullptr: deleted, moved to the
// archive, or made again from nothing), or one of another number does
// (renumbered, or given the key of an archived document by an earlier
// version).
bool NeedsArchiveToTell(const QString &entryNumber, const TCustomFaktura *holder);
// Whether an imported entry of the key is the own of the list's document
// that holds the key: by the key, unless the entry bears another number
// than the document and the archive (its keys, ArchivedKeys) holds a
// document of that key too: an earlier version gave an archived document's
// key again to a new one, and the entry is the archived document's, to be
// left as it was booked.
bool EntryOwnedBy(const QString &entryNumber, qint32 key, const TCustomFaktura &holder,
                  const std::unordered_set<qint32> &archived);
// The heading an import's message gives the entries it left to archived
// documents (EntryOwnedBy false), each named with the list's document of
// the same key.
QString LeftToArchivedText();

// A calendar month of a register: md[1] the first day (its identity), mb[1]
// closed, ms[1] a text the register adds to the month's name; its entries in
// register order. Never stored as such: each register's month class is.
class TMiesiacRejestru : public tVqxMegaItem {
public:
    VQX_DECLARE_CLASS()
    TMiesiacRejestru();
    ~TMiesiacRejestru() override;

    TVqxSubList Wpisy{this}; // the entries, in register order

    // The first day of the month.
    TDateTime MonthStart() const { return GetMDate(1); }
    void SetMonthStart(TDateTime firstDay) { SetMDate(1, firstDay); }
    int Year() const;
    int Month() const;
    bool Closed() const { return GetMBool(1); }
    void SetClosed(bool closed) { SetMBool(1, closed); }
    QString Note() const { return GetMStr(1); }
    void SetNote(const QString &text) { SetMStr(1, text); }

    // A closed month stops with "Miesiąc jest już zamknięty!".
    void RequireOpen() const;

    // The entries (without making the list when there is none).
    qsizetype EntryCount() const;

protected:
    // The entry at the index as E (nullptr outside the list or for another
    // class); the exact class is told without a dynamic cast, for the long
    // passes over a year's entries.
    template <class E> E *EntryAs(qsizetype index) const
    {
        const tVqxList *list = Wpisy.IfMade();
        if (!list || index < 0 || index >= list->RawCount())
            return nullptr;
        TVqxPersistent *item = list->RawItem(index);
        if (item && &item->ClassType() == &E::Class)
            return static_cast<E *>(item);
        return dynamic_cast<E *>(item);
    }
    // Appends the entry (the list marks the change). Returns it; nullptr when
    // the list refused it (the entry is then freed here, never handed back).
    template <class E> E *AppendEntry(std::unique_ptr<E> entry)
    {
        E *added = entry.get();
        if (!added || Wpisy->Add(added) < 0)
            return nullptr;
        entry.release();
        return added;
    }
    // The item that owns the month's list as R; nullptr while in none.
    template <class R> R *OwnerAs() const
    {
        return OwnerList && OwnerList->Owner ? dynamic_cast<R *>(OwnerList->Owner->AsObject()) : nullptr;
    }
};

// The first month of the list whose md[1] lies in the date's month and year;
// missing: with raiseIfMissing the error "Nie ma miesiąca dla tej daty! " +
// the long date, else nullptr.
TMiesiacRejestru *FindRegisterMonth(const TVqxSubList &months, bool raiseIfMissing, TDateTime date);
// Appends the month after dating it the first day of the date's month.
// Returns it; nullptr when the list refused it.
TMiesiacRejestru *AddRegisterMonth(TVqxSubList &months, std::unique_ptr<TMiesiacRejestru> month, TDateTime date);

// The months of a register, kept beside the register's own item base (the
// registers derive from different items). M is the register's month class.
template <class M> class TMonthRegister {
public:
    explicit TMonthRegister(TVqxPersistent *owner) : Miesiace(owner) {}

    TVqxSubList Miesiace; // the months, in the order they were made

    qsizetype MonthCount() const
    {
        const tVqxList *list = Miesiace.IfMade();
        return list ? list->RawCount() : 0;
    }
    M *MonthAt(qsizetype index) const
    {
        const tVqxList *list = Miesiace.IfMade();
        return list && index >= 0 && index < list->RawCount() ? dynamic_cast<M *>(list->RawItem(index)) : nullptr;
    }
    // The first month of the date's month and year; missing: with
    // raiseIfMissing the error "Nie ma miesiąca dla tej daty! " + the long
    // date, else nullptr.
    M *FindMonth(bool raiseIfMissing, TDateTime date) const
    {
        return dynamic_cast<M *>(FindRegisterMonth(Miesiace, raiseIfMissing, date));
    }
    // Appends a new month dated the first day of the date's month. Returns
    // it; nullptr when the list refused it.
    M *AddMonth(TDateTime date) { return AddMonthFrom(std::make_unique<M>(), date); }
    // The month of the date, appended when missing (a module's opening of a
    // month).
    M *FindOrAddMonth(TDateTime date)
    {
        M *found = FindMonth(false, date);
        return found ? found : AddMonth(date);
    }

protected:
    // Appends a month the register prepared (dated here).
    M *AddMonthFrom(std::unique_ptr<M> month, TDateTime date)
    {
        return static_cast<M *>(AddRegisterMonth(Miesiace, std::move(month), date));
    }
};

// The register R: the first item of its list, made and added when the list is
// empty. Before the data layer started (no list) the "not available" error
// with the service's name; a first item of another class stops with
// wrongFile + the list's file name.
template <class R> R &FirstRegisterItem(tVqxList *list, const char16_t *service, const QString &wrongFile)
{
    if (!list)
        RaiseServiceUnavailable(service);
    if (list->Count() > 0) {
        if (auto *found = dynamic_cast<R *>(list->GetItem(0)))
            return *found;
        RaiseError(wrongFile + list->FileName);
    }
    auto created = std::make_unique<R>();
    R *added = created.get();
    list->Add(added);
    created.release();
    return *added;
}
