// Staff records and the contract wizards at size. Prints, one figure a line:
//   - "Kadry.dat" of 2,000 employees with 3 employment contracts each: its
//     size and the load and save throughput through real files (medians);
//   - module 213 refilled over those 2,000 employees;
//   - each contract wizard made and shown offscreen over 20,000 contractors.
#include "BenchFileLoad.h"
#include "core/Dates.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/SmallRows.h"
#include "data/VqxList.h"
#include "platform/Clock.h"
#include "app/GridService.h"
#include "staff/ModulKadry.h"
#include "staff/NowaUmowa.h"
#include "staff/NowaUmowaCywilna.h"
#include "staff/Pracownik.h"
#include "staff/Umowa.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>

namespace {

using bench::LoadSeconds;
using bench::Median;
using bench::Seconds;
using bench::ThreadSeconds;
using Clock = std::chrono::steady_clock;

// Measures the employees' file, the staff module and the contract wizards over random but
// repeatable data. The main part first saves and loads a list of its own through a temporary file.
// It then sets an identity, starts the shared lists and fills them for the module, and only after
// that adds the 20,000 contractors the wizards work with. One random generator serves the whole
// run, so the order of these steps decides what data each one gets.
TPracownik *NewEmployee(std::mt19937 &rng, int number)
{
    auto *e = new TPracownik;
    // The contractor is made only for its Dane; once that is copied, the rest is freed when the
    // function returns.
    std::unique_ptr<tVqxItem> party(bench::NewContractor(rng, number));
    e->Dane = party->Dane;
    e->DaneSkarbowe.Osoba = 1;
    e->DaneSkarbowe.Nazwisko = e->Dane.Nazwisko;
    e->DaneSkarbowe.UrzadSkarbowy = QStringLiteral(u"Urząd Skarbowy Łódź-Bałuty");
    e->SetJobTitle(QStringLiteral("Magazynier"));
    // Gives the first day of a month from 2000 to 2006, so each hire lies before the fixed clock's
    // January 2007.
    e->SetHireDate(EncodeDate(2000 + int(rng() % 7), 1 + int(rng() % 12), 1));
    for (int c = 0; c < 3; ++c) {
        auto *contract = new TUmowa;
        // Three numbers in a row belong to one employee, and none repeats in a batch: employee 5
        // has 16, 17 and 18.
        contract->SetNumber(QStringLiteral("UM/%1/2007").arg(number * 3 + c + 1));
        contract->SetHasTaxData(true);
        contract->SetEmployment(true);
        contract->SetMonthlyPayMode(true);
        contract->SetMonthlyPay(Money::FromInteger(2000 + int(rng() % 3000)));
        // The contracts cover 2005, 2006 and 2007 in turn, a whole year each; on the fixed date of
        // 10 January 2007 the third is the one running.
        contract->SetTermFrom(EncodeDate(2005 + c, 1, 1));
        contract->SetTermTo(EncodeDate(2005 + c, 12, 31));
        contract->SetSubject(QStringLiteral(u"Prace magazynowe i porządkowe"));
        // The employee's own data is used here and for the tax data below, so both must be filled
        // before this loop.
        contract->Zleceniobiorca = e->Dane;
        contract->Zleceniodawca.Nazwa = contract->Zleceniodawca.Firma = QStringLiteral("Moja Firma");
        contract->DaneSkarbowe = e->DaneSkarbowe;
        e->Umowy().AddRaw(contract);
    }
    return e;
}

// The median time of making and showing a form (its first paint included).
double ShowSeconds(const std::function<TVqxForm *()> &make)
{
    std::vector<double> times;
    for (int i = 0; i < 7; ++i) {
        const auto start = Clock::now();
        // The form is made afresh in each run and freed at the end of the loop body, after the
        // time is taken, so closing it does not count.
        std::unique_ptr<TVqxForm> form(make());
        form->show();
        // Showing only queues the paint; the events are handled here so that it falls within the
        // measured time.
        QApplication::processEvents();
        times.push_back(Seconds(start));
    }
    return Median(times);
}

} // namespace

MORWEK_BENCH_MAIN(argc, argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ResetOpcjeToDefaults();
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterPartyItemClass();
    RegisterSmallRowClasses();
    RegisterContractClasses();
    RegisterKadryClasses();
    SetFixedClock(QDateTime(QDate(2007, 1, 10), QTime(9, 0)));
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/Kadry.dat");
    // A fixed seed gives the same sequence on each run, so the figures compare like with like. An
    // added or removed draw changes all the data made after it.
    std::mt19937 rng(213);

    {
        tVqxList list;
        for (int e = 0; e < 2000; ++e)
            list.AddRaw(NewEmployee(rng, e));
        std::vector<double> saves, loads, saveCpu, loadCpu;
        for (int i = 0; i < 5; ++i) {
            const auto start = Clock::now();
            // Read just inside the wall clock's span, so the two figures describe the same save.
            const double cpu = ThreadSeconds();
            list.SaveToFile(file, false);
            saveCpu.push_back(ThreadSeconds() - cpu);
            saves.push_back(Seconds(start));
        }
        // The originals are let go before the loads, which then do not run beside a second full
        // set of employees.
        list.FreeItems();
        const double mb = double(QFile(file).size()) / 1e6;
        for (int i = 0; i < 5; ++i) {
            const double cpu = ThreadSeconds();
            // The wall time is what LoadSeconds returns, while the CPU time is taken around the
            // whole call.
            loads.push_back(LoadSeconds(file));
            loadCpu.push_back(ThreadSeconds() - cpu);
        }
        std::printf("Kadry.dat: 2,000 employees x 3 contracts, %.1f MB\n", mb);
        std::printf("save: %.1f MB/s (median %.3f s wall), %.1f MB/s of CPU time\n", mb / Median(saves),
                    Median(saves), mb / Median(saveCpu));
        std::printf("load: %.1f MB/s (median %.3f s wall), %.1f MB/s of CPU time\n", mb / Median(loads),
                    Median(loads), mb / Median(loadCpu));
    }

    // The module and the wizards work on the kind lists of an identity.
    CurrentIdentityName = QStringLiteral("Firma");
    // The identity is set before the shared lists start; the file part above needs none, as it
    // uses a list and a path of its own.
    CurrentIdentityFolder = dir.path() + QStringLiteral("/Firma/");
    QDir().mkpath(CurrentIdentityFolder);
    StartContractLists();
    StartKadry();
    tVqxList &employees = *KadryList();
    employees.Count();
    // The numbers start from 0 again, but the generator has moved on, so the random parts differ
    // from those of the first batch.
    for (int e = 0; e < 2000; ++e)
        employees.AddRaw(NewEmployee(rng, e));
    {
        TeModulKadry module;
        module.resize(1000, 700);
        module.show();
        employees.SetCurrent(static_cast<tVqxObject *>(employees.RawItem(1)));
        std::vector<double> refill;
        for (int i = 0; i < 20; ++i) {
            const auto start = Clock::now();
            module.RefreshList();
            refill.push_back(Seconds(start));
        }
        std::vector<double> fit;
        for (int i = 0; i < 20; ++i) {
            const auto start = Clock::now();
            // Fits the columns of the grid left by the last refresh, to show how much of the
            // refill goes into this step alone.
            FitGridColumns(module.sg, 1, true, false);
            fit.push_back(Seconds(start));
        }
        std::printf("module 213 refill, 2,000 employees: %.2f ms (median), of which fitting the columns %.2f ms\n",
                    Median(refill) * 1000, Median(fit) * 1000);
        // Changed outside the timed loop, so whatever the switch itself sets off is not measured.
        module.cbPokazSzczegoly->setChecked(false);
        // Emptied so that the times with details do not enter the second median.
        refill.clear();
        for (int i = 0; i < 20; ++i) {
            const auto start = Clock::now();
            module.RefreshList();
            refill.push_back(Seconds(start));
        }
        std::printf("module 213 refill without details: %.2f ms (median)\n", Median(refill) * 1000);
    }

    // Made only after the module's block, so its figures are taken before the 20,000 contractors
    // exist.
    CreatePartyLists();
    auto *user = new tVqxItem;
    user->Dane.Nazwa = user->Dane.Firma = QStringLiteral("Moja Firma");
    UsersList()->AddRaw(user);
    for (int i = 0; i < 20000; ++i)
        ContractorsList()->AddRaw(bench::NewContractor(rng, i));
    // Both are asked once ahead of the timed part, after the lists they concern are filled; the
    // results are not used.
    DefaultUser();
    DefaultContractor();
    // Each row pairs a printed name with a function that makes the form, since the forms are of
    // different types and the timing needs one common call. A further wizard takes one more row.
    const struct {
        const char *Name;
        std::function<TVqxForm *()> Make;
    } wizards[] = {
        {"TeNowaUmowaZlecenie", [] { return CreateForm<TeNowaUmowaZlecenie>(); }},
        {"TeNowaUmowaoDzielo", [] { return CreateForm<TeNowaUmowaoDzielo>(); }},
        {"TeNowaUmowaoPrace", [] { return CreateForm<TeNowaUmowaoPrace>(); }},
        {"TeNowaUmowaCywilna", [] { return CreateForm<TeNowaUmowaCywilna>(); }},
    };
    for (const auto &w : wizards)
        std::printf("%s shown, 20,000 contractors: %.2f ms (median)\n", w.Name, ShowSeconds(w.Make) * 1000);

    // The module and the forms are gone by now. The employees are cleared while their list still
    // exists, and FreeKadry comes before FreeContractLists, the reverse of their start.
    employees.ClearQuiet();
    FreeKadry();
    FreeContractLists();
    FreePartyLists();
    FreeRetiredObjects();
    return 0;
}
