// The contribution import: the ZUS contributions paid in a month are
// deducted in it, whatever month they are for (the income-tax act deducts
// contributions paid in the tax year, and in the advances the month they
// were paid), and each record's Labour Fund part is booked in column 14 on
// its payment date.
#include "taxes/KsiazkaImport.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/UiHooks.h"
#include "data/VqxList.h"
#include "taxes/Ksiazka.h"
#include "taxes/SkladkiZUS.h"
#include "taxes/ZassaneWpisyKsiazki.h"

#include <set>
#include <vector>

namespace {

const QString kZusCrLf = QStringLiteral("\r\n");

// A record's key in the book: the month its contributions are for.
qint32 ZusRecordKey(const TSkladkiZUS &record)
{
    const QDate month = DateOf(record.MonthStart());
    return month.isValid() ? month.year() * 100 + month.month() : 0;
}

TDateTime ZusKeyMonth(qint32 key) { return EncodeDate(key / 100, key % 100, 1); }

// Whether the month deducts contributions or books a Labour Fund entry.
bool HoldsZusDeduction(const TMiesiacKsiazka &month)
{
    using Z = TZusMonthField;
    for (const Z::Slot value : {Z::zmZdrowotna, Z::zmZdrowotnaOdl, Z::zmChorobowa, Z::zmEmerytalna, Z::zmRentowa,
                                Z::zmFunduszPracy, Z::zmWypadkowa, Z::zmKonto51, Z::zmKonto52, Z::zmKonto53})
        if (month.V(value) != Money())
            return true;
    for (qsizetype i = 0; i < month.EntryCount(); ++i)
        if (const TWpisKsiazki *entry = month.Entry(i); entry && entry->Automatic() && entry->Source() == zwSkladkiZUS)
            return true;
    return false;
}

// The Labour Fund entry of an entry imported before entries kept their source.
bool StandsForZus(const TWpisKsiazki &legacy, const TWpisKsiazki &)
{
    return legacy.Description() == QStringLiteral(u"składka FP/FPŚP") && legacy.Dane.Nazwa == QStringLiteral("ZUS") &&
           legacy.DocumentNumber().isEmpty();
}

// The month's deduction restated from the records paid in it: the month's
// contribution values their sums, one Labour Fund entry per record, the
// month's entries of records no longer paid in it removed. Other open months
// that lost an entry are added to others. The number of entries added.
int StateZusMonth(TMiesiacKsiazka &month, TBookImportReport &report, std::set<TMiesiacKsiazka *> &others)
{
    const std::vector<const TSkladkiZUS *> paid = SkladkiZUSPaidInMonth(month.MonthStart());
    SetZusMonthAmounts(month, paid);

    TZassaneWpisyKsiazki entries(month, zwSkladkiZUS, report, StandsForZus,
                                 QStringLiteral(u"te same składki były wpisane drugi raz"));
    int added = 0;
    for (const TSkladkiZUS *record : paid) {
        const Money labourFund = record->LabourFundTotal();
        if (labourFund == Money())
            continue;
        auto candidate = std::make_unique<TWpisKsiazki>();
        candidate->SetAutomatic(true);
        candidate->SetSource(zwSkladkiZUS);
        candidate->SetSourceKey(ZusRecordKey(*record));
        candidate->SetDescription(QStringLiteral(u"składka FP/FPŚP"));
        candidate->SetRemarks(QStringLiteral("za ") + SkladkiZUSMonthName(record->MonthStart()));
        candidate->Dane.Nazwa = QStringLiteral("ZUS");
        candidate->SetEntryDate(record->PaymentDate());
        candidate->SetEventDate(record->PaymentDate());
        candidate->SetAmount(kkPozostaleWydatki, labourFund);
        candidate->SetImportedPrint(candidate->ImportPrint());
        added += entries.Take(ZusRecordKey(*record), std::move(candidate),
                              QStringLiteral(u"składki za %1 zapłacono %2: odlicza się je w miesiącu %3")
                                  .arg(SkladkiZUSMonthName(record->MonthStart()), FormatDateShort(record->PaymentDate()),
                                       SkladkiZUSMonthName(record->PaymentDate())));
    }
    entries.RemoveNotTaken([](qint32 key) {
        const TSkladkiZUS *record = FindSkladkiZUS(ZusKeyMonth(key));
        if (!record)
            return QStringLiteral(u"nie ma już składek za %1").arg(SkladkiZUSMonthName(ZusKeyMonth(key)));
        if (!SkladkiZUSPaid(*record))
            return QStringLiteral(u"składki za %1 nie są zapłacone").arg(SkladkiZUSMonthName(ZusKeyMonth(key)));
        return QStringLiteral(u"składki za %1 zapłacono %2: odlicza się je w miesiącu %3")
            .arg(SkladkiZUSMonthName(ZusKeyMonth(key)), FormatDateShort(record->PaymentDate()),
                 SkladkiZUSMonthName(record->PaymentDate()));
    });
    others.insert(entries.OtherMonthsChanged().begin(), entries.OtherMonthsChanged().end());
    month.Changed();
    return added;
}

} // namespace

int ImportZusDeduction(bool quiet, TMiesiacKsiazka *month, TBookImportReport *report)
{
    if (!month)
        return 0;
    if (month->Closed()) {
        if (!quiet)
            RaiseError(QStringLiteral(u"Miesiąc jest już zamknięty!"));
        return 0;
    }
    // The previous month's contributions are the ones usually paid in this
    // one: their record is offered first. A record made now was just offered
    // to the user: Anuluj on its message or its dialog ends the import as a
    // cancelled editor does, and a confirmed one is not asked again.
    bool made = false;
    bool confirmed = false;
    TSkladkiZUS *previous = FindOrCreateSkladkiZUS(AddMonths(-1, month->MonthStart()), &made, &confirmed);
    if (!quiet && !(made ? confirmed : previous->Edytuj()))
        return 0;
    const std::vector<const TSkladkiZUS *> paid = SkladkiZUSPaidInMonth(month->MonthStart());
    if (paid.empty() && !HoldsZusDeduction(*month)) {
        if (quiet)
            return 0;
        if (!SkladkiZUSPaid(*previous))
            RaiseError(QStringLiteral(u"Nie można odliczyć nie zapłaconych składek ZUS"));
        UiHooks().MessageDialog(SkladkiZUSPaidElsewhereText(month->MonthStart(), *previous));
        return 0;
    }

    TBookImportReport own;
    TBookImportReport &told = report ? *report : own;
    std::set<TMiesiacKsiazka *> others;
    const int added = StateZusMonth(*month, told, others);
    // A month that lost an entry of contributions now paid in this one is
    // restated too, so that no contribution is deducted twice.
    std::set<TMiesiacKsiazka *> restated{month};
    while (!others.empty()) {
        TMiesiacKsiazka *other = *others.begin();
        others.erase(others.begin());
        if (!restated.insert(other).second || other->Closed())
            continue;
        StateZusMonth(*other, told, others);
        other->RenumberEntries();
        GetKsiazka().ComputeMonth(other);
    }
    GetKsiazka().ComputeMonth(month);
    month->Changed();
    if (!quiet) {
        QString text = SkladkiZUSDeductedText(month->MonthStart(), paid);
        if (!told.IsEmpty())
            text += kZusCrLf + kZusCrLf + told.Text();
        UiHooks().MessageDialog(text);
    }
    return added;
}
