// The scheduler's data at size: 20,000 entries over 2007, a quarter of them
// repeated (the nine repetition kinds in turn), a fifth with a reminder.
// Prints, one figure a line (medians of 20 runs, one core):
//   - today's reminders (the selection behind "Przypomnienia na dziś:");
//   - one day's entries with their texts (the day page's selection);
//   - the snapshot of the list and the 365 days of a year through it;
//   - the 42 day plans of a month page through the snapshot;
//   - the repetition test of one entry and day.
#include "core/Dates.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/SmallRows.h"
#include "data/VqxList.h"
#include "modules/Terminarz.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Takes its own copy, so the sort leaves the caller's samples in order. An even count gives the
// upper of the two middle values: 20 samples give index 10, the eleventh smallest. The vector must
// hold at least one sample.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Times each run on its own. Whatever the work builds and destroys inside its body counts towards
// the figure.
double MedianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return Median(times);
}

} // namespace

MORWEK_BENCH_MAIN(argc, argv)
{
    // Has to be set before QApplication is constructed, because Qt picks its platform plugin
    // there. A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ResetOpcjeToDefaults();
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterPartyItemClass();
    RegisterSmallRowClasses();
    // Pins the clock inside the year the entries cover, so the selections do not depend on the day
    // of the run.
    SetFixedClock(QDateTime(QDate(2007, 6, 14), QTime(9, 0)));
    QTemporaryDir dir;
    CurrentIdentityName = QStringLiteral("Firma");
    CurrentIdentityFolder = dir.path() + QStringLiteral("/Firma/");
    QDir().mkpath(CurrentIdentityFolder);
    StartSchedulerLists();
    tVqxList &list = *SchedulerList();
    list.Count();

    std::mt19937 rng(43);
    const TDateTime first = EncodeDate(2007, 1, 1);
    for (int i = 0; i < 20000; ++i) {
        auto *e = new TTerminarzItem(int(rng() % 3));
        // The whole part picks one of 365 days and the fraction a quarter of an hour: 38 / 96 of a
        // day is 09:30.
        e->SetWhen(first + double(rng() % 365) + double(rng() % 96) / 96.0);
        e->SetWhat(QStringLiteral(u"Spotkanie w sprawie zamówienia nr %1").arg(i));
        e->SetWho(QStringLiteral(u"Jan Kowalski"));
        e->SetPlace(QStringLiteral(u"Warszawa, ul. Polna 1"));
        // The cast makes the subtraction signed; on the generator's unsigned result, values under
        // 1000 would wrap instead of going negative. The range is -1000 to 999.
        e->SetAmount(Money::FromInteger(qint64(rng() % 2000) - 1000));
        e->SetImportant(rng() % 4 == 0);
        e->SetDone(rng() % 3 == 0);
        e->SetRemind(rng() % 5 == 0);
        e->SetUrgent(rng() % 6 == 0);
        if (i % 4 == 0) {
            e->SetRepeats(true);
            // i / 4 numbers the repeated entries 0 to 4999, so the kinds run from 1 to 9 and start
            // over: entry 32 gets kind 9 and entry 36 kind 1 again.
            e->SetRepeatMode(1 + (i / 4) % 9);
        }
        list.AddRaw(e);
    }
    SortSchedulerList();
    const TDateTime today = Today();

    qsizetype count = 0;
    const double reminders = MedianMs(20, [&] {
        TStringsWithObjects found;
        count = TodaysReminders(found);
    });
    std::printf("today's reminders of 20,000 entries: %.2f ms (%lld listed; target 10 ms)\n", reminders,
                static_cast<long long>(count));

    const double day = MedianMs(20, [&] {
        TStringsWithObjects found;
        TSchedulerSwitches s;
        s.Incomes = s.PaidExpenses = s.UnpaidExpenses = false;
        count = ListSchedulerEntries(&found, today, s);
    });
    std::printf("one day's notes and plans with their texts: %.2f ms (%lld listed)\n", day,
                static_cast<long long>(count));

    const double snapshot = MedianMs(20, [&] { TSchedulerDays days(list); });
    std::printf("snapshot of the list for many days: %.2f ms\n", snapshot);

    // Built once outside the timing, so the year and month figures leave out the cost of the
    // snapshot.
    const TSchedulerDays days(list);
    const double year = MedianMs(20, [&] {
        // Without the reset the printed count would be the sum of all 20 runs.
        count = 0;
        for (int d = 0; d < 365; ++d)
            count += days.EntriesOn(first + d, TSchedulerSwitches()).size();
    });
    std::printf("the 365 days of 2007 through the snapshot: %.2f ms (%lld entries by day)\n", year,
                static_cast<long long>(count));

    const double month = MedianMs(20, [&] {
        // 1 June 2007 is a Friday, so the page starts on Monday 28 May and its six weeks end on 8
        // July.
        const TDateTime monday = FirstDayOfWeek(EncodeDate(2007, 6, 1));
        QString text;
        for (int d = 0; d < 42; ++d)
            DayPlanHtml(text, monday + d, days);
    });
    std::printf("the 42 day plans of a month page: %.2f ms\n", month);

    std::vector<const TTerminarzItem *> repeated;
    for (qsizetype i = 0, n = list.Count(); i < n; ++i)
        if (auto *e = dynamic_cast<TTerminarzItem *>(list.RawItem(i)); e && e->Repeats())
            repeated.push_back(e);
    int hits = 0;
    // One timed pass instead of a median: 365 days times 5,000 repeated entries make 1,825,000
    // tests, enough to average over. Printing hits keeps the compiler from dropping the loop.
    const auto start = Clock::now();
    for (int d = 0; d < 365; ++d)
        for (const TTerminarzItem *e : repeated)
            hits += OccursOn(*e, first + d) ? 1 : 0;
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                      (365.0 * double(repeated.size()));
    std::printf("repetition test: %.1f ns per entry and day (%d hits)\n", ns, hits);

    FreeSchedulerLists();
    return 0;
}
