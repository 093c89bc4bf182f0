// The contribution import: the previous month's paid ZUS contributions are
// deducted in the month, and their Labour Fund part is booked in column 14.
#include "taxes/KsiazkaImport.h"

#include "core/ErrorRoutines.h"
#include "taxes/Ksiazka.h"
#include "taxes/SkladkiZUS.h"

bool ImportZusDeduction(bool quiet, TMiesiacKsiazka *month)
{
    if (!month)
        return false;
    if (month->Closed()) {
        if (!quiet)
            RaiseError(QStringLiteral(u"Miesiąc jest już zamknięty!"));
        return false;
    }
    // The contributions of the previous month are deducted in this one.
    // A record made now was just offered to the user: Anuluj on its message
    // or its dialog ends the import as a cancelled editor does, and a
    // confirmed one is not asked again.
    bool made = false;
    bool confirmed = false;
    TSkladkiZUS *record = FindOrCreateSkladkiZUS(AddMonths(-1, month->MonthStart()), &made, &confirmed);
    if (!quiet && !(made ? confirmed : record->Edytuj()))
        return false;
    if (!record->Paid() || record->PaymentDate() == 0) {
        if (!quiet)
            RaiseError(QStringLiteral(u"Nie można odliczyć nie zapłaconych składek ZUS"));
        return false;
    }
    SetZusMonthAmounts(*month, *record);
    const Money labourFund = record->LabourFundTotal();

    bool added = false;
    if (labourFund != Money()) {
        auto candidate = std::make_unique<TWpisKsiazki>();
        candidate->SetAutomatic(true);
        candidate->SetDescription(QStringLiteral(u"składka FP/FPŚP"));
        candidate->Dane.Nazwa = QStringLiteral("ZUS");
        candidate->SetEntryDate(record->PaymentDate());
        candidate->SetEventDate(record->PaymentDate());
        candidate->SetAmount(kkPozostaleWydatki, labourFund);
        added = TAutomaticEntries(*month).Add(std::move(candidate));
    }
    GetKsiazka().ComputeMonth(month);
    month->Changed();
    return added;
}
