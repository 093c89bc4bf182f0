// The credit calculator at its limit: 500 equal or decreasing instalments
// computed and shown in the schedule grid (target: under 10 ms).
#include "GuiBenchMain.h"

#include "core/Dates.h"
#include "modules/KalkulatorKredytowy.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"

#include <QRadioButton>

#include <memory>

namespace {

void CreditSchedule(benchmark::State &state, bool decreasing)
{
    std::unique_ptr<TeKalkulatorKredytowy> f(CreateForm<TeKalkulatorKredytowy>());
    f->resize(900, 640);
    f->show();
    f->ceKredytKwota->setText(QStringLiteral("250000"));
    f->ceKredytProcent->setText(QStringLiteral("7,5"));
    f->ceKredytIloscRat->SetInteger(500);
    f->ceCoIleMcy->SetInteger(1);
    f->deKredytData->SetDate(EncodeDate(2007, 1, 15));
    f->ceProwizja->setText(QStringLiteral("1,5"));
    f->ceOplata->setText(QStringLiteral("300"));
    (decreasing ? f->rbRatyMalejace : f->rbRatyStale)->setChecked(true);
    for (auto _ : state) {
        f->bObliczClick();
        f->repaint(); // the grid drawn as the user sees it
        benchmark::DoNotOptimize(f->Raty().data());
    }
}

void BM_Credit500Equal(benchmark::State &state) { CreditSchedule(state, false); }
void BM_Credit500Decreasing(benchmark::State &state) { CreditSchedule(state, true); }

BENCHMARK(BM_Credit500Equal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Credit500Decreasing)->Unit(benchmark::kMillisecond);

} // namespace

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
