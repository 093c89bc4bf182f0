// The real-rate calculator: pages 2 and 3 of 500 equal instalments with a
// commission (schedule, grid, cost and the rate search), and page 2 of 500
// independent instalments (day-by-day interest and the merge), each computed
// and shown in the form.
#include "GuiBenchMain.h"

#include "core/Dates.h"
#include "modules/KalkulatorStopyRzeczywistej.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"

#include <QRadioButton>

namespace {

void Fill(TeKalkulatorStopyRzeczywistej &f, bool independent)
{
    f.ceKredytKwota->SetValue(Money::FromInteger(500000));
    f.ceKredytProcent->SetValue(Money::FromInteger(9));
    f.ceProwizja->SetValue(Money::FromInteger(2));
    f.ceOplata->SetValue(Money::FromInteger(150));
    f.ceKredytIloscRat->SetInteger(500);
    f.deKredytData->SetDate(EncodeDate(2007, 1, 15));
    f.eDataSplaty->SetDate(EncodeDate(2007, 2, 15));
    f.rbRatyNiezalezne->setChecked(independent);
    f.CheckPage0();
}

void BM_EqualInstalmentsPages2And3(benchmark::State &state)
{
    TeKalkulatorStopyRzeczywistej f;
    Fill(f, false);
    for (auto _ : state) {
        f.EnterPage(2);
        f.EnterPage(3);
    }
}

void BM_IndependentInstalmentsPage2(benchmark::State &state)
{
    TeKalkulatorStopyRzeczywistej f;
    Fill(f, true);
    f.EnterPage(1);
    for (auto _ : state)
        f.EnterPage(2);
}

} // namespace

BENCHMARK(BM_EqualInstalmentsPages2And3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndependentInstalmentsPage2)->Unit(benchmark::kMillisecond);

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
