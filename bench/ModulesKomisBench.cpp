// The consignment register at size. Prints, one figure a line, module 216
// refreshed over 20,000 items (a third sold, a tenth returned), with the
// only-current box off and on, and with a goods text typed: wall and CPU
// time of the refresh, and the column fitting alone.
#include "BenchFileLoad.h"
#include "core/Dates.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/VqxList.h"
#include "modules/Komis.h"
#include "modules/ModulKomis.h"
#include "platform/Clock.h"
#include "app/GridService.h"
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

// Builds one consignment item. number decides whether it is sold, returned or still current, and
// rng supplies the contractor, prices and acceptance date, repeatable through the fixed seed 42.
TKomis *NewItem(std::mt19937 &rng, int number)
{
    using namespace komis;
    auto *k = new TKomis;
    std::unique_ptr<tVqxItem> party(bench::NewContractor(rng, number));
    k->Dane = party->Dane;
    k->SetName(QStringLiteral(u"Towar używany nr %1").arg(number));
    k->SetPkwiu(QStringLiteral("36.14.1"));
    k->SetContractNumber(QStringLiteral("KOMIS/%1/2007").arg(number + 1));
    // Whole prices from 100 to 5,099; a sold item below reuses the same value as its sale price.
    const Money price = Money::FromInteger(100 + int(rng() % 5000));
    k->SetGoodsValue(price);
    k->SetPrice(price);
    k->SetForConsignor(Money::FromInteger(80 + int(rng() % 80)));
    k->SetVatRate(Money::FromInteger(22));
    k->SetMarginScheme(true);
    k->SetAcceptedDate(EncodeDate(2007, 1 + int(rng() % 6), 1 + int(rng() % 28)));
    k->SetTerm(EncodeDate(2007, 9, 30));
    // The sold test comes first, so a number that fits both, such as 21, is sold and not returned.
    // Of the numbers 0 to 19,999 this makes 6,667 sold, 1,334 returned and 11,999 neither.
    if (number % 3 == 0) {
        k->SetSold(true);
        k->SetSalePrice(price);
        k->SetInvoiceNumber(QStringLiteral("FVM/%1/2007").arg(number));
        k->SetSaleDate(EncodeDate(2007, 6, 1));
    } else if (number % 10 == 1) {
        k->SetReturned(true);
        k->SetReturnDate(EncodeDate(2007, 6, 2));
    }
    return k;
}

} // namespace

MORWEK_BENCH_MAIN(argc, argv)
{
    // Has to precede the QApplication, which picks its platform plugin on construction.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ResetOpcjeToDefaults();
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterPartyItemClass();
    RegisterKomisClasses();
    // The fixed day lies before the term of 30 September 2007 that the items share, so none is
    // past its term whenever the benchmark runs.
    SetFixedClock(QDateTime(QDate(2007, 6, 14), QTime(9, 0)));
    QTemporaryDir dir;
    CurrentIdentityName = QStringLiteral("Firma");
    CurrentIdentityFolder = dir.path() + QStringLiteral("/Firma/");
    QDir().mkpath(CurrentIdentityFolder);
    StartKomis();
    tVqxList &list = *KomisList();
    list.Count();
    std::mt19937 rng(42);
    for (int i = 0; i < 20000; ++i)
        list.AddRaw(NewItem(rng, i));
    {
        // The block ends the module's life before the list is emptied and freed.
        TeModulKomis module;
        module.resize(1000, 700);
        module.show();
        // Times 15 refreshes under whatever filter is set at the call. Wall time includes waiting
        // and other processes, CPU time does not, so a gap between the two points to a disturbed
        // run.
        const auto measure = [&module](const char *what) {
            std::vector<double> times, cpu;
            for (int i = 0; i < 15; ++i) {
                const auto start = Clock::now();
                const double thread = ThreadSeconds();
                module.RefreshList();
                cpu.push_back(ThreadSeconds() - thread);
                times.push_back(Seconds(start));
            }
            // Fitting is timed in a loop of its own, on the grid the last refresh left. Its figure
            // is therefore a separate measurement set beside the refresh, not a part cut out of
            // the same runs.
            std::vector<double> fit;
            for (int i = 0; i < 15; ++i) {
                const auto start = Clock::now();
                FitGridColumns(module.sg, 7, true, false);
                fit.push_back(Seconds(start));
            }
            std::printf("module 216 refresh, 20,000 items, %s: %.2f ms (median wall), %.2f ms of CPU time, of "
                        "which fitting the columns %.2f ms; %d rows\n",
                        what, Median(times) * 1000, Median(cpu) * 1000, Median(fit) * 1000,
                        module.sg->RowCount() - 2);
        };
        measure("all");
        // The box is ticked outside measure(), so a refresh it may set off itself is not in the
        // times.
        module.cbTylkoNieSprzedane->setChecked(true);
        measure("only current");
        // Unticked again so that the text filter is measured without the box.
        module.cbTylkoNieSprzedane->setChecked(false);
        // 11,111 of the 20,000 names contain this text: the numbers beginning with 1, from 1
        // through 10 to 19 and up to 10000 to 19999.
        module.eTowar->setText(QStringLiteral("nr 1"));
        measure("goods text \"nr 1\"");
    }
    // list refers to the object KomisList() returned, so it is emptied before FreeKomis().
    list.ClearQuiet();
    FreeKomis();
    return 0;
}
