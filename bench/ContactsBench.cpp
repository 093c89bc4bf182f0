// The contractors module over 20,000 contractors (a refresh, a keystroke in
// the text filter, sorting by name, the rest point after the list was read
// again) and a postal-code base of real size
// (22,000 codes, 60,000 streets, 45,000 villages, 9,000 post offices):
// loading it, a street search in a city with streets, a loose town search
// with villages and the town of a postal code. One core.
#include "BenchParties.h"
#include "BenchRestPoint.h"
#include "contacts/KodyPocztowe.h"
#include "contacts/ModulKontrahenci.h"
#include "contacts/UrzedySkarbowe.h"
#include "core/Settings.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/VqxList.h"
#include "ui/VqxGrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

// Indexed with i % 7 by both data builders, so the remainder must change together with the number
// of entries.
const char16_t *const kCities[] = {u"Warszawa", u"Kraków", u"Łódź", u"Wrocław", u"Poznań", u"Gdańsk", u"Lublin"};

// Fills the shared contractors list. The benchmarks of this module call it first; when the list
// already holds contractors nothing is added, so it does not grow to 40,000 when several of them
// run in one process.
void MakeContractors()
{
    CurrentIdentityName = QStringLiteral("Bench");
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterPartyItemClass();
    CreatePartyLists();
    if (ContractorsList()->RawCount() > 0)
        return;
    for (int i = 0; i < 20000; ++i) {
        auto *item = new tVqxItem;
        TDane &d = item->Dane;
        // 7919 shares no factor with 20000, so each number from 0 to 19999 comes up exactly once,
        // but out of order: i = 1, 2, 3 give 7919, 15838, 3757. Sorting by name therefore has real
        // work to do.
        d.Firma = QStringLiteral(u"Zakład Usług nr %1").arg((i * 7919) % 20000);
        d.Nazwa = d.Firma;
        d.Miasto = QString::fromUtf16(kCities[i % 7]);
        d.Adres = QStringLiteral(u"ul. Długa %1").arg(i % 200 + 1);
        // Padded to three digits, so i = 7 gives 00-007; the codes repeat after 1,000 contractors.
        d.Kod = QStringLiteral("00-%1").arg(i % 1000, 3, 10, QLatin1Char('0'));
        d.NIP = QStringLiteral("%1").arg(5260000000LL + i);
        d.Email = QStringLiteral("biuro%1@firma.pl").arg(i);
        d.Telefon = QStringLiteral("22 555 %1").arg(i % 10000);
        ContractorsList()->AddRaw(item);
    }
}

// The form is built and shown before the loop, so only the refresh itself is timed.
void BM_ContractorsModuleRefresh(benchmark::State &state)
{
    MakeContractors();
    TeModulKontrahenci form;
    form.FinishConstruction();
    form.show();
    for (auto _ : state)
        form.Refresh();
}

// The module shown with a contractor deep in the list picked, the list read
// again (its contractors given up, as many read anew, as after another
// copy's change), then the idle tick's rest point as the program meets it
// (bench/BenchRestPoint.h): the longest the window stood still, against S
// (SQLite reading 100,000 invoices, in the row; goal at most 0.02 S).
void BM_ContractorsModuleAfterReadAgain(benchmark::State &state)
{
    MakeContractors();
    const std::vector<double> s = bench::SqliteInvoiceReadsMs(100000, 1);
    // Without any SQLite reading the yardstick passed on to the report is 0.
    const double sMs = s.empty() ? 0 : bench::Median(s);
    TeModulKontrahenci form;
    form.FinishConstruction();
    form.resize(1200, 800);
    form.show();
    std::vector<double> ms;
    for (auto _ : state) {
        // Picks the middle row, then calls the click handler directly, so the form has a current
        // contractor before the list changes under it.
        form.sg->SelectRow(form.sg->RowCount() / 2);
        form.sgClick();
        std::vector<tVqxItem *> again;
        for (qsizetype i = 0, n = ContractorsList()->RawCount(); i < n; ++i) {
            auto *item = new tVqxItem;
            // The data must be copied before Clear gives the old items up. As the copies are made
            // while the old items still exist, none of them can share an old item's address.
            item->Dane = static_cast<tVqxItem *>(ContractorsList()->RawItem(i))->Dane;
            again.push_back(item);
        }
        ContractorsList()->Clear();
        for (tVqxItem *item : again)
            ContractorsList()->AddRaw(item);
        const double freeze = bench::RestPointFreezeMs();
        // The library takes seconds, so 20 ms is handed over as 0.02. With UseManualTime on the
        // registration this is the time reported, which keeps the rebuilding of the list out of
        // the figure.
        state.SetIterationTime(freeze / 1e3);
        ms.push_back(freeze);
    }
    bench::ReportFreezes(state, ms, sMs);
}

// A whole word is set in one call to stand for a keystroke. The texts alternate, Kraków first,
// because QLineEdit signals no change when the same text is set again.
void BM_ContractorsModuleKeystroke(benchmark::State &state)
{
    MakeContractors();
    TeModulKontrahenci form;
    form.FinishConstruction();
    form.show();
    int n = 0;
    for (auto _ : state)
        form.eNazwa->setText(n++ % 2 ? QStringLiteral(u"Łódź") : QStringLiteral(u"Kraków"));
}

// The key starts at 0, so the runs sort by 9, 1, 9, 1 and so on; the four registered iterations
// give two of each.
void BM_ContractorsSortByName(benchmark::State &state)
{
    MakeContractors();
    TeModulKontrahenci form;
    int key = 0;
    for (auto _ : state) {
        // Alternating keys, so that every run really reorders the list.
        form.SortBy(key == 1 ? 1 : 9);
        key = key == 1 ? 9 : 1;
    }
}

// ---- The postal-code base --------------------------------------------------------------

void MakePostalBase()
{
    // The flag is needed because the lists are dropped at the end of the build, so their count
    // could not tell that the base has been made.
    static bool made = false;
    if (made)
        return;
    made = true;
    RegisterPostalCodes();
    tVqxList *codes = Kody2005List();
    tVqxList *towns = MiastaList();
    int streets = 0, villages = 0, offices = 0;
    for (int i = 0; i < 22000; ++i) {
        auto *k = new TKod2005;
        // The number runs through the codes in order: i = 0 is 10-000, i = 10500 is 20-500 and the
        // last, i = 21999, is 31-999.
        k->Kod = QStringLiteral("%1-%2").arg(10 + i / 1000, 2, 10, QLatin1Char('0')).arg(i % 1000, 3, 10, QLatin1Char('0'));
        // The first 6,000 codes belong to the seven cities; with ten streets each they reach the
        // limit of 60,000 exactly at the last one.
        const bool city = i < 6000;
        k->Miasto = city ? QString::fromUtf16(kCities[i % 7]) : QStringLiteral(u"Miejscowość %1").arg(i);
        k->Powiat = quint16(1 + i % 379);
        // Derived from the county just set, so that the two fields agree.
        k->Wojewodztwo = quint16(CountyVoivodeship(k->Powiat));
        if (city) {
            k->MaUlice = 1;
            k->Ulice = std::make_unique<tVqxList>(k);
            for (int s = 0; s < 10 && streets < 60000; ++s, ++streets) {
                auto *u = new TUlica2005;
                u->Nazwa = QStringLiteral("Ulica %1").arg(streets);
                u->Od1 = 1, u->Do1 = 99, u->Od2 = 2, u->Do2 = 30001;
                k->Ulice->AddRaw(u);
            }
        } else if (villages < 45000) {
            // Three villages a code use up the 45,000 after 15,000 codes, so i = 6000 to 20999
            // have villages and the last 1,000 codes have none.
            k->MaWsie = 1;
            for (int v = 0; v < 3 && villages < 45000; ++v, ++villages)
                k->Wsie << QStringLiteral(u"Wieś %1").arg(villages);
        }
        // Every other code gets one office until 9,000 are made, the last at i = 17998.
        if (offices < 9000 && i % 2 == 0) {
            k->MaUrzedy = 1;
            k->Urzedy = std::make_unique<tVqxList>(k);
            auto *o = new TUrzad2005;
            o->Nazwa = k->Miasto + QStringLiteral(" %1").arg(1 + offices % 40);
            o->Adres = QStringLiteral(u"ul. Pocztowa 1");
            k->Urzedy->AddRaw(o);
            ++offices;
        }
        codes->AddRaw(k);
        auto *m = new TMiasto;
        m->Kod = k->Kod;
        m->Miasto = k->Miasto;
        towns->AddRaw(m);
    }
    // Both lists are written out and then dropped, so the benchmarks start from the stored base
    // and not from the objects built here.
    SaveReferenceList(*codes);
    SaveReferenceList(*towns);
    FreePostalCodeLists();
}

void BM_PostalBaseLoad(benchmark::State &state)
{
    MakePostalBase();
    for (auto _ : state) {
        // Dropping the lists inside the loop makes the next access load the codes again; the time
        // of dropping them is therefore part of the figure.
        FreePostalCodeLists();
        benchmark::DoNotOptimize(Kody2005List()->Count());
    }
}

// Street numbers 50000 to 50009 also begin with 5000; they belong to the code with i = 5000, which
// is a Łódź one, as 5000 % 7 is 2.
void BM_PostalStreetSearch(benchmark::State &state)
{
    MakePostalBase();
    std::unique_ptr<tVqxList> hits = tVqxList::CreateWorkList();
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchPostalCodes(*hits, QStringLiteral(u"Łódź"), QStringLiteral("Ulica 5000"), 7,
                                                   false, false, false, true, 0, 0));
}

// Of the 45,000 village names 6,111 begin with this text: 4, 40 to 49, 400 to 499, 4000 to 4999
// and 40000 to 44999.
void BM_PostalLooseTownSearch(benchmark::State &state)
{
    MakePostalBase();
    std::unique_ptr<tVqxList> hits = tVqxList::CreateWorkList();
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchPostalCodes(*hits, QStringLiteral(u"Wieś 4"), QString(), 0, true, true, false,
                                                   false, 0, 0));
}

void BM_MiastaForKodPocztowy(benchmark::State &state)
{
    MakePostalBase();
    // Called once before the loop, so that loading the lists falls outside the timing. The code is
    // the one of i = 10500, whose town is Miejscowość 10500.
    MiastaForKodPocztowy(QStringLiteral("20-500"));
    for (auto _ : state)
        benchmark::DoNotOptimize(MiastaForKodPocztowy(QStringLiteral("20-500")));
}

} // namespace

BENCHMARK(BM_ContractorsModuleRefresh)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ContractorsModuleAfterReadAgain)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_ContractorsModuleKeystroke)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ContractorsSortByName)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_PostalBaseLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PostalStreetSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostalLooseTownSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MiastaForKodPocztowy)->Unit(benchmark::kMicrosecond);

MORWEK_BENCH_MAIN(argc, argv)
{
    QTemporaryDir home;
    // Set before any list is touched, so the benchmarks' files go to the temporary folder, which
    // is removed when main returns.
    qputenv("MORWEK_HOME", home.path().toUtf8());
    // QApplication reads this when it is constructed, so it must be set first; a platform given
    // from outside is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CurrentIdentityFolder = home.path() + QStringLiteral("/");
    return morwek_bench::DefaultSuiteMain(argc, argv);
}
