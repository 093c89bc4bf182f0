// Printing: layout and recording of a 5,000-row table of six cells (about 100
// A4 pages) and of 100 pages of markup paragraphs, replay of the recorded
// pages to the PDF printer (file written) and into 100 % preview images.
//
// Targets on one core (taskset -c 0 morwek_bench --benchmark_filter=^Print/): recording >= 250
// pages/s (the table under 0.4 s), PDF replay >= 150 pages/s, preview images
// >= 100 pages/s (a page turn under 30 ms).
#include "core/Options.h"
#include "GuiBenchMain.h"
#include "app/PrintEngine.h"
#include "app/PrintMarkup.h"
#include "app/PrintPage.h"
#include "app/TablePrint.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

namespace {

// Times the two halves of printing apart: drawing made-up rows or paragraphs into pages, and
// replaying pages already recorded. The recording benchmarks open, fill and drop a printout on
// each turn, while the replay ones take one finished set of pages out before the loop and then
// only read it. All of them share the state behind PrintState(), so a printout has to be opened
// before anything is drawn and abandoned only after its pages are counted or moved out.
QStringList TableRows()
{
    QStringList rows{QStringLiteral("Lp|Nazwa kontrahenta|Miasto|NIP|Data|Kwota")};
    for (int i = 1; i <= 5000; ++i)
        rows << QStringLiteral("<p align=\"alRight\"></>%1|<b>Kontrahent %1</b> sp. z o.o.|Warszawa|%2|14-06-2007|"
                               "<p align=\"alRight\"></>%3,00")
                    .arg(i)
                    .arg(5260000000LL + i)
                    .arg(i * 7);
    return rows;
}

QString Paragraphs()
{
    QString text;
    for (int i = 0; i < 3900; ++i)
        text += QStringLiteral("<b>Punkt %1.</b> Strony ustalają, że wszelkie zmiany niniejszej umowy wymagają formy "
                               "pisemnej pod rygorem nieważności, a spory rozstrzyga sąd właściwy dla siedziby "
                               "zleceniodawcy.\r\n")
                    .arg(i + 1);
    return text;
}

// Records into the open printout, then drops it (nothing sent): the pages made.
template <class Draw> size_t Record(bool preview, Draw draw)
{
    // The switches stay in force until the function returns, so they cover opening, drawing and
    // abandoning alike.
    TPrintSwitches switches(true, preview);
    BeginPrintDocument(nullptr, TPrintKind::Tabela, QStringLiteral("Benchmark"));
    draw();
    // Counted before the printout is abandoned, while its pages are still there.
    const size_t pages = PrintState().Pages.size();
    AbandonPrintDocument();
    return pages;
}

// Runs once with the preview switch off (argument 0) and once with it on (argument 1). The rows
// are built before the loop, so building them is not timed.
void BM_RecordTable(benchmark::State &state)
{
    const QStringList rows = TableRows();
    size_t pages = 0;
    for (auto _ : state)
        pages += Record(state.range(0) != 0, [&] {
            // The text area is read inside the lambda, because Record opens the printout first and
            // only then calls draw.
            int y = PrintState().TextRect.Top;
            PrintTableEx(y, PrintState().TextRect, rows, TTableSettings());
        });
    // The sum over all turns gives the rate when divided by time, and the size of one printout
    // when divided by turns: 10 turns of 100 pages sum to 1,000, and "pages" shows 100.
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
    state.counters["pages"] = double(pages) / state.iterations();
}
BENCHMARK(BM_RecordTable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RecordParagraphs(benchmark::State &state)
{
    const QString text = Paragraphs();
    size_t pages = 0;
    for (auto _ : state)
        pages += Record(false, [&] { PrintMarkupEx(nullptr, TPrintKind::Wydruk, QString(), text, nullptr, -1, 2, -1); });
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
    state.counters["pages"] = double(pages) / state.iterations();
}
BENCHMARK(BM_RecordParagraphs)->Unit(benchmark::kMillisecond);

// The table's pages, recorded once for the replay benchmarks.
std::vector<std::unique_ptr<TPrintPage>> RecordedTable(bool preview)
{
    TPrintSwitches switches(true, preview);
    BeginPrintDocument(nullptr, TPrintKind::Tabela, QStringLiteral("Benchmark"));
    int y = PrintState().TextRect.Top;
    PrintTableEx(y, PrintState().TextRect, TableRows(), TTableSettings());
    // The caller becomes the owner, so the pages outlive the printout. A moved-from vector is only
    // promised to be valid, so the clear makes sure the list is empty before the printout is
    // abandoned.
    std::vector<std::unique_ptr<TPrintPage>> pages = std::move(PrintState().Pages);
    PrintState().Pages.clear();
    AbandonPrintDocument();
    return pages;
}

void BM_ReplayToPdf(benchmark::State &state)
{
    const auto pages = RecordedTable(false);
    // Borrowed pointers: the vector pages keeps ownership and has to live as long as this list is
    // used.
    std::vector<const TPrintPage *> list;
    for (const auto &p : pages)
        list.push_back(p.get());
    QTemporaryDir dir;
    size_t count = 0;
    for (auto _ : state) {
        // Each turn writes to the same file name, in a folder that QTemporaryDir removes when the
        // benchmark ends.
        SendPagesToPrinter(list, QStringLiteral("Benchmark"), 1, dir.filePath(QStringLiteral("b.pdf")));
        count += list.size();
    }
    state.counters["pages/s"] = benchmark::Counter(double(count), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplayToPdf)->Unit(benchmark::kMillisecond);

void BM_PreviewImages(benchmark::State &state)
{
    const auto pages = RecordedTable(true);
    size_t count = 0;
    for (auto _ : state) {
        // DoNotOptimize keeps the compiler from dropping the work on an image that nothing reads.
        for (const auto &p : pages)
            benchmark::DoNotOptimize(RenderPageImage(*p, 1.0));
        count += pages.size();
    }
    state.counters["pages/s"] = benchmark::Counter(double(count), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PreviewImages)->Unit(benchmark::kMillisecond);

} // namespace

MORWEK_BENCH_MAIN(argc, argv)
{
    TPrintBenchWorld world(argc, argv);
    // Set before any benchmark runs, since text widths, and with them line and page breaks, depend
    // on the font.
    Opcje().TextFont.Name = Opcje().OpisFont.Name = QStringLiteral("DejaVu Sans");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    ResetPrinters();
    return 0;
}
