// The chart control and the reports module.
//
// Targets: filling a 1 × 1,024 chart value by value (1,024 SetValue calls,
// each remapping every value) under 20 ms in all; painting a 3D bar chart of
// 10 series × 100 points into an 800 × 600 buffer under 16 ms; a hit test on
// a 3D line chart of 1,024 points under 0.1 ms; the module's refill of twelve
// month groups (grid and chart filled) well within 0.3 s on one core
// (taskset -c 0 morwek_bench --benchmark_filter=^Chart/).
#include "core/Settings.h"
#include "platform/Clock.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "data/SmallRows.h"
#include "documents/DocumentFilters.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "printing/ModulWykresy.h"
#include "printing/SChart.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

void BM_FillValueByValue(benchmark::State &state)
{
    for (auto _ : state) {
        TSChart ch;
        ch.SetNSeries(1);
        ch.SetNPoint(1024);
        for (int p = 1; p <= 1024; ++p)
            ch.SetValue(1, p, p * 1.5);
        benchmark::DoNotOptimize(ch.Work(1, 1024));
    }
}
BENCHMARK(BM_FillValueByValue)->Unit(benchmark::kMillisecond);

void BM_Paint3DBars(benchmark::State &state)
{
    TSChart ch;
    ch.resize(800, 600);
    ch.SetNSeries(10);
    ch.SetNPoint(100);
    for (int s = 1; s <= 10; ++s)
        for (int p = 1; p <= 100; ++p)
            ch.SetValue(s, p, (s * 37 + p * 11) % 97);
    QImage img(800, 600, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&img);
        ch.DrawChart(painter);
    }
}
BENCHMARK(BM_Paint3DBars)->Unit(benchmark::kMillisecond);

void BM_HitTest3DLine(benchmark::State &state)
{
    TSChart ch;
    ch.resize(800, 600);
    ch.SetKind(ckLine);
    ch.SetNSeries(1);
    ch.SetNPoint(1024);
    for (int p = 1; p <= 1024; ++p)
        ch.SetValue(1, p, p % 50);
    const TSChartRect r = ch.PlotRect();
    // The last point: the search passes every other point first.
    const int x = ch.PointX(1024), y = ch.Work(1, 1024);
    TSChartHit hit;
    for (auto _ : state)
        benchmark::DoNotOptimize(ch.HitTest(x, y, hit));
    (void)r;
}
BENCHMARK(BM_HitTest3DLine)->Unit(benchmark::kMicrosecond);

// Refills a shown module with its details table as often as the state asks;
// the number of groups of the last refill.
qsizetype RefillShownModule(benchmark::State &state)
{
    TeModulWykresy form;
    form.findChild<QCheckBox *>(QStringLiteral("cbSzczegoly"))->setChecked(true);
    form.resize(1000, 700);
    form.show();
    for (auto _ : state)
        form.RefillWykres();
    return form.Groups().size();
}

// The module's own part of a refill: twelve month groups handed over by the
// grouping report, then sorting, the grid, the chart and the title.
void BM_ModuleRefillTwelveMonths(benchmark::State &state)
{
    ChartGroupSummer().Register([](tVqxList *, TStringsWithObjects &groups, TDateTime, TDateTime, int) {
        for (int m = 12; m >= 1; --m) {
            auto *row = new TPodsumowanieStawek;
            row->Klucz = QString::number(qint64(DateValue(QDate(2006, m, 1))));
            row->KluczTekst = row->Klucz;
            row->LiczbaPozycji = 2500;
            row->BruttoPln = Money::FromInteger(123456 + m);
            row->NettoPln = Money::FromInteger(100000 + m);
            row->KwotaPln = row->BruttoPln - row->NettoPln;
            row->Ilosc = Money::FromInteger(2500);
            groups.append({row->Klucz, row});
        }
        return int(groups.size());
    });
    RefillShownModule(state);
    ChartGroupSummer().Register(nullptr);
}
BENCHMARK(BM_ModuleRefillTwelveMonths)->Unit(benchmark::kMillisecond);

// A whole refill over 10,000 invoices of 3 lines of this year, grouped by
// month: the grouping report sums the lines, then grid, chart and title.
void BM_ModuleRefillTenThousandInvoices(benchmark::State &state)
{
    CurrentIdentityName = QStringLiteral("Bench");
    CurrentIdentityFolder = qEnvironmentVariable("MORWEK_HOME") + QStringLiteral("/dane/Bench/");
    QDir().mkpath(CurrentIdentityFolder);
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterSmallRowClasses();
    RegisterDocumentClasses();
    StartDocumentLists();
    const int year = ClockToday().year();
    for (int i = 0; i < 10000; ++i) {
        auto *doc = new TFaktura;
        doc->SetNumber(QStringLiteral("FV/%1/%2").arg(i + 1).arg(year));
        const TDateTime issued = EncodeDate(year, 1 + i % 12, 1 + i % 28);
        doc->SetIssueDate(issued);
        doc->SetSaleDate(issued);
        for (int l = 0; l < 3; ++l) {
            TPozycjaFields f;
            f.Name = QStringLiteral("Towar %1").arg((i + l) % 50);
            f.Unit = QStringLiteral("szt.");
            f.Quantity = Money::FromInteger(1 + (i + l) % 7);
            f.Price = Money::FromUnits(100000 + 137 * i);
            f.VatRate = Money::FromInteger(l == 2 ? 7 : 22);
            doc->AddPozycja(f);
        }
        InvoicesList()->AddRaw(doc);
    }
    ChartGroupSummer().Register([](tVqxList *documents, TStringsWithObjects &groups, TDateTime from, TDateTime to,
                                   int keyKind) { return int(SumPozycjeByGroup(documents, groups, from, to, keyKind)); });
    state.counters["groups"] = double(RefillShownModule(state));
    ChartGroupSummer().Register(nullptr);
    FreeDocumentLists();
}
BENCHMARK(BM_ModuleRefillTenThousandInvoices)->Unit(benchmark::kMillisecond);

} // namespace

MORWEK_BENCH_MAIN(argc, argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("MORWEK_HOME", home.path().toUtf8());
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
