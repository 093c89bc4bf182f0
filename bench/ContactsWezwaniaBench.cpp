// The collective demand's check list over 100,000 invoices of three lines
// for 5,000 buyers (NIPs written with and without hyphens, a third paid,
// due dates spread around today): the invoices of one buyer collected, and
// the whole first page of the dialog filled.
#include "BenchDocumentLists.h"
#include "GuiBenchMain.h"
#include "contacts/WezwaniaDoZaplaty.h"
#include "core/Dates.h"
#include "ui/HtmlCheckListBox.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Makes a ten-digit number from the buyer's: 42 gives 1000000000 + 332598 = 1000332598, or
// 100-033-25-98 with hyphens.
QString Nip(int buyer, bool hyphens)
{
    const QString digits = QStringLiteral("%1").arg(1000000000LL + buyer * 7919LL);
    if (!hyphens)
        return digits;
    return digits.left(3) + u'-' + digits.mid(3, 3) + u'-' + digits.mid(6, 2) + u'-' + digits.mid(8);
}

struct TBenchData : TBenchDocumentLists {
    // Points at an invoice held by the list, so it may be used only while the list keeps it; null
    // when no invoice qualified.
    TFaktura *chosen = nullptr;
    TBenchData()
    {
        tVqxList *list = InvoicesList();
        for (int i = 0; i < 100000; ++i) {
            auto *doc = new TFaktura;
            doc->SetNumber(QStringLiteral("FV/%1/2007").arg(i));
            doc->SetVatInvoice(true);
            doc->SetIssueDate(Today() - 60);
            // Due dates run from 14 days ahead to 45 days back; an invoice is overdue when i % 60
            // is above 14.
            doc->SetDueDate(Today() + 14 - i % 60);
            doc->DaneKontrahenta.Edit().Firma = QStringLiteral(u"Zakład nr %1").arg(i % 5000);
            // 5000 is even, so i and the buyer's number have the same parity: even buyers are
            // written plain and odd ones with hyphens.
            doc->DaneKontrahenta.Edit().NIP = Nip(i % 5000, i % 2);
            AddBenchLines(*doc, i);
            if (i % 3 == 0) {
                // The payment equals the gross total, so the lines must have been added before it.
                doc->Wplaty().AddRaw(
                    NewWplata(QStringLiteral("wpłata"), doc->GetGrossTotal(), Today(), false, false, true).release());
                doc->SetPaymentsStored(true);
            }
            list->AddRaw(doc);
            // The first unpaid, overdue invoice of buyer 42: i = 42 is paid, 5042 is due in 12
            // days, and 10042, due 8 days ago, is taken.
            if (!chosen && i % 5000 == 42 && doc->DueDate() < Today() && i % 3 != 0)
                chosen = doc;
        }
    }
};

void BM_CollectiveDemandInvoices(benchmark::State &state)
{
    TBenchData data;
    // The plain form of buyer 42's number, who has 20 invoices, 7 of them paid.
    const QString nip = QStringLiteral("%1").arg(1000000000LL + 42 * 7919LL);
    qsizetype found = 0;
    for (auto _ : state) {
        found = CollectiveDemandInvoices(nip).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = double(found);
}

void BM_CollectiveDemandCheckList(benchmark::State &state)
{
    TBenchData data;
    if (!data.chosen) {
        // SkipWithError does not leave the function, hence the return.
        state.SkipWithError("no invoice chosen");
        return;
    }
    int count = 0;
    for (auto _ : state) {
        // A new dialog for each run, so building and destroying it is timed along with filling the
        // list.
        std::unique_ptr<TeNoweWezwanieDoFaktur> form(CreateForm<TeNoweWezwanieDoFaktur>(data.chosen));
        form->FormShow();
        count = form->lbFaktury->Count();
        benchmark::DoNotOptimize(count);
    }
    state.counters["listed"] = count;
}

} // namespace

BENCHMARK(BM_CollectiveDemandInvoices)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CollectiveDemandCheckList)->Unit(benchmark::kMillisecond)->Iterations(5);

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
