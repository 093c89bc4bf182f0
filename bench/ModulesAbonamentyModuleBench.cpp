// The subscriptions module at size. Prints, one figure a line: module 201
// refreshed over 10,000 subscriptions of 3 service lines each (half of them
// due), with the "to invoice" filter and with all shown (medians).
#include "BenchFileLoad.h"
#include "core/Dates.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "data/DataLayerStartup.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/SmallRows.h"
#include "data/VqxList.h"
#include "documents/DocumentLists.h"
#include "documents/TowaryItem.h"
#include "modules/Abonament.h"
#include "modules/ModulAbonamenty.h"
#include "platform/Clock.h"
#include "ui/VqxGrid.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QRadioButton>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <random>

namespace {

using bench::Median;
using bench::Seconds;
using Clock = std::chrono::steady_clock;

// Builds one subscription from number, while rng feeds the contractor and the prices. With the
// fixed seed 43 the same 10,000 items come out in each run, so the figures of two runs can be
// compared.
TAbonament *NewSubscription(std::mt19937 &rng, int number)
{
    auto *a = new TAbonament;
    a->SetNewFormat(true);
    // The generated contractor serves just as a source for Dane and is deleted when the function
    // returns.
    std::unique_ptr<tVqxItem> party(bench::NewContractor(rng, number));
    a->Dane = party->Dane;
    a->SetName(QStringLiteral(u"Abonament internetowy %1").arg(number));
    a->SetLocation(QStringLiteral("Warszawa"));
    a->SetContractNumber(QStringLiteral("U/%1/2006").arg(number));
    a->SetPaymentForm(QStringLiteral("przelew"));
    // Periods of 1, 2 and 3 months take turns: number 4 gives 1 + 4 % 3 = 2 months.
    a->SetMonthsPerPeriod(1 + number % 3);
    a->SetFullCurrentMonth(true);
    // Half started last year (due now), half start next month.
    a->SetStart(number % 2 ? EncodeDate(2006, 1 + number % 12, 1) : EncodeDate(2007, 7, 1));
    a->SetContractDate(EncodeDate(2006, 1, 1));
    // Numbers ending in 0 are inactive. They are even, so they fall in the half that starts on 1
    // July 2007, and the half already due stays active.
    a->SetIsActive(number % 10 != 0);
    for (int k = 0; k < 3; ++k) {
        auto *line = new TTowaryItem;
        line->SetName(QStringLiteral(u"Usługa %1").arg(k + 1));
        line->SetUnit(QStringLiteral("szt."));
        // Whole prices from 20 to 119. The remainder is taken before the cast, so a large unsigned
        // draw cannot turn negative.
        line->SetPrice(Money::FromInteger(20 + int(rng() % 100)));
        line->SetVatRate(Money::FromInteger(22));
        line->SetQuantity(Money::FromInteger(1 + k));
        line->SetIsService(true);
        a->Pozycje().AddRaw(line);
    }
    // Asked for last, once the start, the period length and the lines are set. The result is
    // copied into the item and flagged as computed, so the item enters the list with its next
    // period filled in.
    const TAbonamentOkres next = a->GetNextPeriod();
    a->SetNextInvoice(next.Next);
    a->SetNextFor(next.For);
    a->SetNextFrom(next.From);
    a->SetNextTo(next.To);
    a->SetPeriodComputed(true);
    return a;
}

} // namespace

MORWEK_BENCH_MAIN(argc, argv)
{
    // Qt reads this variable when QApplication is constructed, so the default has to be in place
    // before that. A platform chosen by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ResetOpcjeToDefaults();
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterPartyItemClass();
    RegisterSmallRowClasses();
    RegisterDocumentClasses();
    RegisterAbonamentClasses();
    // This day lies between the two start dates used above, 2006 and 1 July 2007. Fixing it keeps
    // the due half the same whatever day the benchmark is run.
    SetFixedClock(QDateTime(QDate(2007, 6, 14), QTime(9, 0)));
    QTemporaryDir dir;
    CurrentIdentityName = QStringLiteral("Firma");
    CurrentIdentityFolder = dir.path() + QStringLiteral("/Firma/");
    QDir().mkpath(CurrentIdentityFolder);
    StartDocumentLists();
    StartSubscriptions();
    std::mt19937 rng(43);
    tVqxList &list = *SubscriptionsList();
    list.Count();
    for (int i = 0; i < 10000; ++i)
        list.AddRaw(NewSubscription(rng, i));
    {
        // The inner block destroys the module before the list it shows is emptied and freed below.
        TeModulAbonamenty module;
        module.resize(1200, 700);
        module.show();
        // Selects a filter first, outside the timed part, then times ten refreshes. The median
        // keeps a single slow run from moving the figure.
        const auto measure = [&](QRadioButton *filter, const char *what) {
            filter->setChecked(true);
            std::vector<double> fills;
            for (int i = 0; i < 10; ++i) {
                const auto start = Clock::now();
                module.RefreshList();
                fills.push_back(Seconds(start));
            }
            // Seconds become milliseconds by the factor 1000, and two grid rows are left out of
            // the printed count.
            std::printf("module 201 fill, 10,000 subscriptions x 3 lines, %s: %.1f ms (median), %d rows\n", what,
                        Median(fills) * 1000, module.sg->RowCount() - 2);
        };
        measure(module.rbDoFakturowania, "\"to invoice\"");
        measure(module.rbWszystkie, "all");
    }
    list.ClearQuiet();
    FreeSubscriptions();
    FreeDocumentLists();
    return 0;
}
