// The service module and the order dialog at size. Prints, one figure a line:
//   - module 232 refreshed over 50,000 orders and 50,000 archived ones, the
//     client text "Kowalski" and the archive on (wall and CPU time of the
//     thread, medians);
//   - the order dialog's summary over 200 rows (100 labour, 100 parts).
#include "BenchFileLoad.h"
#include "BenchParties.h"
#include "core/Dates.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/SmallRows.h"
#include "data/VqxList.h"
#include "documents/DocumentLists.h"
#include "documents/TowaryItem.h"
#include "modules/ModulSerwis.h"
#include "modules/NoweZlecenieSerwisowe.h"
#include "modules/ZlecenieSerwisowe.h"
#include "platform/Clock.h"
#include "ui/EditGrid.h"
#include "ui/VqxGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <random>

namespace {

using bench::Median;
using bench::Seconds;
using bench::ThreadSeconds;
using Clock = std::chrono::steady_clock;

// The caller gets a bare pointer and has to hand the line to a list, as NewOrder does with AddRaw.
TTowaryItem *NewLine(const QString &name, int quantity, int price, bool service)
{
    auto *line = new TTowaryItem;
    line->SetName(name);
    line->SetUnit(QStringLiteral("szt."));
    line->SetQuantity(Money::FromInteger(quantity));
    line->SetPrice(Money::FromInteger(price));
    line->SetVatRate(Money::FromInteger(22));
    line->SetIsService(service);
    return line;
}

// Builds one order with one labour line and one parts line. The random values are drawn from the
// caller's generator, so adding or removing a draw here changes all the orders made after it.
TZlecenieSerwisowe *NewOrder(std::mt19937 &rng, int number)
{
    auto *o = new TZlecenieSerwisowe;
    // Only the party data goes into the order; the contractor itself is freed when this function
    // returns.
    std::unique_ptr<tVqxItem> party(bench::NewContractor(rng, number));
    o->Klient = party->Dane;
    o->SetNumber(QStringLiteral("%1/2007").arg(number));
    o->SetEquipmentName(rng() % 2 ? QStringLiteral("Pralka") : QStringLiteral("Lodówka"));
    o->SetEquipmentType(QStringLiteral("AGD"));
    o->SetMake(QStringLiteral("Marka %1").arg(rng() % 20));
    o->SetModel(QStringLiteral("M%1").arg(rng() % 100));
    o->SetSerialNumber(QStringLiteral("SN%1").arg(number));
    o->SetFault(QStringLiteral("Nie wiruje, głośno pracuje"));
    o->SetWorkToDo(QStringLiteral("Wymiana paska i łożysk"));
    // Offsets run from 0 to 529 days, so the latest possible date is 14 June 2007, the very day
    // the clock is pinned to in the main function. No order is dated in the future.
    o->SetOrderDate(EncodeDate(2006, 1, 1) + int(rng() % 530));
    o->SetDeadline(o->OrderDate() + 7);
    o->SetFinished(rng() % 2);
    // Labour and parts go into separate lists of the order: 1 x 100 of labour and 2 x 15 of parts,
    // 130 before VAT.
    o->Uslugi().AddRaw(NewLine(QStringLiteral("Robocizna"), 1, 100, true));
    o->Czesci().AddRaw(NewLine(QStringLiteral("Pasek"), 2, 15, false));
    return o;
}

} // namespace

MORWEK_BENCH_MAIN(argc, argv)
{
    // Qt reads the platform name while QApplication is being constructed, so the default has to be
    // in place first.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ResetOpcjeToDefaults();
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterPartyItemClass();
    RegisterSmallRowClasses();
    RegisterDocumentClasses();
    RegisterZlecenieSerwisowe();
    SetFixedClock(QDateTime(QDate(2007, 6, 14), QTime(9, 0)));
    QTemporaryDir dir;
    CurrentIdentityName = QStringLiteral("Firma");
    // The identity folder lies in a temporary directory that is removed when dir is destroyed, so
    // the run keeps away from real program data.
    CurrentIdentityFolder = dir.path() + QStringLiteral("/Firma/");
    QDir().mkpath(CurrentIdentityFolder);
    StartServiceOrders();
    std::mt19937 rng(42);

    tVqxList &main = ServiceOrdersListOrError();
    tVqxList &archive = ServiceArchiveListOrError();
    main.Count();
    archive.Count();
    for (int i = 0; i < 50000; ++i)
        main.AddRaw(NewOrder(rng, i + 1));
    // Numbering goes on from the main list, 50001 to 100000, so no order number occurs in both
    // lists.
    for (int i = 0; i < 50000; ++i)
        archive.AddRaw(NewOrder(rng, 50001 + i));
    {
        // The module lives in its own block so that it is destroyed before the lists it shows are
        // emptied and freed.
        TeModulSerwis module;
        module.resize(1200, 700);
        module.show();
        // Both filters are set before the loop, so the ten timed refreshes all run under the same
        // conditions.
        module.cbArchiwumTez->setChecked(true);
        module.eKlient->setText(QStringLiteral("Kowalski"));
        std::vector<double> wall, cpu;
        for (int i = 0; i < 10; ++i) {
            const auto start = Clock::now();
            // The CPU reading is taken inside the wall-clock span. Wall time well above CPU time
            // means the thread was waiting or was not scheduled.
            const double t = ThreadSeconds();
            module.Refresh();
            cpu.push_back(ThreadSeconds() - t);
            wall.push_back(Seconds(start));
        }
        std::printf("module 232 refresh, 50,000 + 50,000 archived orders, client text and archive on: %.1f ms "
                    "(median wall), %.1f ms CPU, %d rows\n",
                    Median(wall) * 1000, Median(cpu) * 1000, module.sg->RowCount() - 2);
    }
    {
        TeNoweZlecenieSerwisowe form;
        for (TVqxEditGrid *grid : {form.sgUslugi, form.sgTowary}) {
            const bool parts = grid == form.sgTowary;
            // Row 0 is left as the form made it; the loop below fills rows 1 to 100.
            grid->SetRowCount(101);
            for (int r = 1; r <= 100; ++r) {
                // The parts grid has its columns one place further right. Labour uses columns 0,
                // 1, 3 and 4 for name, quantity, price and VAT; parts use 1, 2, 4 and 5.
                const int c = parts ? 1 : 0;
                grid->SetText(r, c, QStringLiteral("Pozycja %1").arg(r));
                grid->SetText(r, c + 1, QStringLiteral("2"));
                grid->SetText(r, c + 3, QStringLiteral("15,50"));
                // Rows divisible by 3 get the 7% rate, 33 of the 100 in each grid, so the summary
                // has two rates to deal with.
                grid->SetText(r, c + 4, r % 3 ? QStringLiteral("22%") : QStringLiteral("7%"));
            }
        }
        std::vector<double> wall;
        for (int i = 0; i < 50; ++i) {
            const auto start = Clock::now();
            // Called directly, with no mouse event, so only the handler's own work is timed.
            form.sgClick();
            wall.push_back(Seconds(start));
        }
        std::printf("order dialog summary, 200 rows: %.3f ms (median)\n", Median(wall) * 1000);
    }
    main.ClearQuiet();
    archive.ClearQuiet();
    FreeServiceOrders();
    return 0;
}
