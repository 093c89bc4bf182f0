// The scheduler module's pages at size, one core. 20,000 entries spread over
// 2007 (notes, plans and financial entries in turn), every fourth of them
// repeated, the repetition kinds 1..9 in turn, some important, urgent,
// reminded and done. Prints the median time of building (and fitting) each
// page around Wednesday 14 March 2007: the day, the month, the year, and the
// tasks of the whole year.
#include "BenchFileLoad.h"
#include "core/Dates.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/SmallRows.h"
#include "data/VqxList.h"
#include "modules/ModulTerminarz.h"
#include "modules/Terminarz.h"
#include "platform/Clock.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Fills the list from a fixed seed and sorts it once at the end, not after each entry.
void Fill(tVqxList &list, int count)
{
    std::mt19937 rng(235);
    const TDateTime first = EncodeDate(2007, 1, 1);
    for (int i = 0; i < count; ++i) {
        // Kinds go by i % 3 and repetitions by i % 4. For repeated entries this ties the two
        // together: repetition kinds 1, 4 and 7 fall on entry kind 0, kinds 2, 5 and 8 on 1, and
        // kinds 3, 6 and 9 on 2.
        const int kind = i % 3;
        const TDateTime when = first + int(rng() % 365) + double(rng() % 96) / 96.0;
        Money amount;
        // Only financial entries get an amount, between 1 and 2000 with either sign and so never
        // zero; the others keep the default Money value.
        if (kind == SchedulerFinance)
            amount = Money::FromInteger((rng() % 2 ? 1 : -1) * (1 + int(rng() % 2000)));
        auto *e = new TTerminarzItem(kind);
        e->SetWhat(QStringLiteral(u"Wpis nr %1 – spotkanie w sprawie umowy").arg(i));
        e->SetWho(QStringLiteral("Jan Kowalski"));
        e->SetPlace(QStringLiteral(u"Warszawa, ul. Długa 1"));
        e->SetWhen(when);
        e->SetCreated(when - 30);
        e->SetAmount(amount);
        e->SetImportant(rng() % 5 == 0);
        e->SetDone(rng() % 4 == 0);
        e->SetRemind(rng() % 6 == 0);
        e->SetUrgent(rng() % 7 == 0);
        if (i % 4 == 0) {
            e->SetRepeats(true);
            // Entries 0, 4, 8 and so on get kinds 1, 2, 3; after kind 9 at entry 32, entry 36
            // starts again at 1.
            e->SetRepeatMode(1 + (i / 4) % 9);
        }
        list.AddRaw(e);
    }
    list.MarkModified();
    SortSchedulerList();
}

// Takes the callable as a template argument, so the call does not go through a std::function.
// Needs at least one run to have a median.
template <class F> double MedianMs(int runs, F &&f)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        f();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return bench::Median(times);
}

} // namespace

MORWEK_BENCH_MAIN(argc, argv)
{
    // The default must be set ahead of QApplication, which loads the platform plugin in its
    // constructor.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ResetOpcjeToDefaults();
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterPartyItemClass();
    RegisterSmallRowClasses();
    RegisterSchedulerClasses();
    SetFixedClock(QDateTime(QDate(2007, 3, 14), QTime(9, 0)));
    QTemporaryDir dir;
    CurrentIdentityName = QStringLiteral("Firma");
    CurrentIdentityFolder = dir.path() + QStringLiteral("/Firma/");
    QDir().mkpath(CurrentIdentityFolder);
    StartSchedulerLists();
    tVqxList &list = *SchedulerList();
    list.Count();
    Fill(list, 20000);
    {
        // The block ends the module's life before the list it reads is cleared and the scheduler's
        // lists are freed.
        TeModulTerminarz m;
        m.resize(900, 640);
        m.show();
        // Switching to the page happens outside the timing; the figure is the median of ten
        // refreshes of a page already shown.
        const auto page = [&](int index) {
            m.ShowPage(index);
            return MedianMs(10, [&] { m.Refresh(); });
        };
        const double day = page(tpDzien);
        // Read straight after the day page, while its grid still holds that page's rows. The two
        // rows taken off are not counted as entries.
        const int dayRows = m.sgDzis->RowCount() - 2;
        const double week = page(tpTydzien);
        const double month = page(tpMiesiac);
        // Has to stay the last page before the tasks, because the tasks are listed for the period
        // this page leaves in the bar.
        const double year = page(tpRok);
        // the tasks of the year the year page put the bar in
        m.ShowPage(tpZadania);
        const double tasks = MedianMs(5, [&] { m.Refresh(); });
        const int taskRows = m.sgZadania->RowCount() - 2;
        // Fill has already sorted the list, so this is the cost of sorting entries that are in
        // order, not shuffled ones.
        const double sort = MedianMs(10, [] { SortSchedulerList(); });
        const double index = MedianMs(10, [&] { TSchedulerDays days(list); });
        // FitGrid is timed for the day grid, so the day page has to be in front again after the
        // tasks page.
        m.ShowPage(tpDzien);
        const double fit = MedianMs(10, [&] { m.FitGrid(); });
        // The numbers are fixed text: 5,000 is a quarter of the 20,000 passed to Fill. Change them
        // together with that call or with the i % 4 rule.
        std::printf("20,000 entries, 5,000 repeated (kinds 1..9)\n");
        std::printf("of which: sorting the list %.2f ms, the day index %.2f ms, fitting the day grid %.2f ms\n",
                    sort, index, fit);
        std::printf("day page: %.2f ms (median), %d rows\n", day, dayRows);
        std::printf("week page: %.2f ms (median)\n", week);
        std::printf("month page: %.2f ms (median)\n", month);
        std::printf("year page: %.2f ms (median)\n", year);
        std::printf("tasks of the year: %.2f ms (median), %d rows\n", tasks, taskRows);
    }
    list.ClearQuiet();
    FreeSchedulerLists();
    FreeRetiredObjects();
    return 0;
}
