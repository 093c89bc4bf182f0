// The invoices module's bulk commands over 100,000 invoices: the move of the
// earlier years into the archive (50,000 of them move: picked, taken out of
// the invoices list and appended to the archive) and the reordering of the
// list by number key (keys, sort, list rebuilt). Saving the lists is not
// timed (a list of that size cannot be written in the 16-bit list format
// anyway), nor is making and freeing the invoices.
#include "BenchDocumentLists.h"
#include "GuiBenchMain.h"
#include "core/Dates.h"
#include "documents/InvoiceBatch.h"
#include "app/ListModuleParts.h"
#include "documents/DocumentListParts.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

namespace {

// 100,000 invoices of one line; every second one issued last year. The
// numbers run backwards within each month, so that sorting has work to do.
void FillInvoices()
{
    tVqxList *list = InvoicesList();
    const TDateTime thisYear = EncodeDate(YearOf(Today()), 1, 1);
    for (int i = 0; i < 100000; ++i) {
        auto *doc = new TFaktura;
        const int month = i % 12;
        doc->SetNumber(QStringLiteral("FV/%1/%2").arg(100000 - i).arg(month + 1));
        doc->SetVatInvoice(true);
        doc->SetIssueDate((i % 2 ? thisYear : thisYear - 365) + month * 28);
        doc->DaneKontrahenta.Edit().Firma = QStringLiteral(u"Zakład nr %1").arg(i % 5000);
        TPozycjaFields f;
        f.Name = QStringLiteral("Towar %1").arg(i % 100);
        f.Unit = QStringLiteral("szt.");
        f.Quantity = Money::FromInteger(1);
        f.Price = Money::FromInteger(i % 500 + 1);
        f.VatRate = Money::FromInteger(22);
        doc->AddPozycja(f);
        list->AddRaw(doc);
    }
}

void BM_MoveEarlierYearsToArchive(benchmark::State &state)
{
    const int year = YearOf(Today());
    for (auto _ : state) {
        TBenchDocumentLists data;
        FillInvoices();
        QElapsedTimer t;
        t.start();
        const QList<TCustomFaktura *> moving =
            InvoicesPicked([year](const TCustomFaktura &d) { return YearOf(d.IssueDate()) < year; });
        TransferFaktury(moving, InvoicesList(), InvoiceArchiveList());
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.counters["moved"] = double(InvoiceArchiveList()->RawCount());
        state.counters["left"] = double(InvoicesList()->RawCount());
    }
}

void BM_SortByNumber(benchmark::State &state)
{
    for (auto _ : state) {
        TBenchDocumentLists data;
        FillInvoices();
        QElapsedTimer t;
        t.start();
        SortInvoicesInMemory(true);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}

} // namespace

BENCHMARK(BM_MoveEarlierYearsToArchive)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_SortByNumber)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
