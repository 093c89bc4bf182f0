// The correcting-invoice wizard's recalculation over a correction of 1,000
// lines: every grid row read back into its line, the totals rebuilt and
// shown (goal: under 5 ms on one core).
#include "GuiBenchMain.h"
#include "core/Money.h"
#include "data/GenericItems.h"
#include "data/SmallRows.h"
#include "data/VqxList.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/NowaFakturaKorygujaca.h"
#include "documents/TowaryItem.h"

#include <benchmark/benchmark.h>

#include <QTableWidget>

#include <memory>

namespace {

void BM_CorrectionRecalculate(benchmark::State &state)
{
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterSmallRowClasses();
    RegisterDocumentClasses();
    TFaktura source;
    source.SetVatInvoice(true);
    source.SetNumber(QStringLiteral("Faktura/1/2007"));
    const int rates[] = {22, 7, 3, 0};
    for (int i = 0; i < 1000; ++i) {
        TPozycjaFields f;
        f.Name = QStringLiteral(u"Towar próbny %1").arg(i);
        f.Unit = QStringLiteral("szt.");
        f.Quantity = Money::FromInteger(i % 9 + 1);
        f.Price = StrToMoney(QStringLiteral("%1,%2").arg(i % 300 + 1).arg(i % 100, 2, 10, QLatin1Char('0')));
        f.VatRate = Money::FromInteger(rates[i % 4]);
        source.AddPozycja(f);
    }
    std::unique_ptr<TeNowaFakturaKorygujaca> wizard(CreateForm<TeNowaFakturaKorygujaca>(&source));
    wizard->vqxDalejWsteczButton2Dalej(0);
    // Every row corrected by one piece, so that every line differs.
    for (int row = 0; row < wizard->sg->rowCount(); ++row) {
        QTableWidgetItem *cell = wizard->sg->item(row, TeNowaFakturaKorygujaca::colIlosc);
        const QSignalBlocker quiet(wizard->sg);
        cell->setText(QString::number(row % 9));
    }
    for (auto _ : state) {
        wizard->Recalculate();
        benchmark::DoNotOptimize(wizard->Korekta()->Discount());
    }
    state.counters["net"] = double(wizard->Korekta()->GetNetTotal().Value());
}

} // namespace

BENCHMARK(BM_CorrectionRecalculate)->Unit(benchmark::kMillisecond);

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
