#pragma once
// What the monthly registers (the VAT register, the lump-sum register) share:
// the register is the first item of its data list, its months are mega items
// identified by their first day in md[1], kept in an owned list in the order
// they were made, and the imports test documents' dates against a month.
#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "data/Services.h"
#include "data/VqxList.h"

#include <memory>

class tVqxMegaItem;

// The days of a calendar month, tested by number instead of by calendar
// parts (the same answer as IsSameMonth), for a walk over many documents.
class TMonthSpan {
public:
    explicit TMonthSpan(TDateTime anyDay);
    bool Contains(TDateTime date) const;

private:
    TDateTime m_first, m_next, m_month;
};

// The first month of the list whose md[1] lies in the date's month and year;
// missing: with raiseIfMissing the error "Nie ma miesiąca dla tej daty! " +
// the long date, else nullptr.
tVqxMegaItem *FindRegisterMonth(const TVqxSubList &months, bool raiseIfMissing, TDateTime date);
// Appends the month after dating it the first day of the date's month.
// Returns it; nullptr when the list refused it.
tVqxMegaItem *AddRegisterMonth(TVqxSubList &months, std::unique_ptr<tVqxMegaItem> month, TDateTime date);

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
