// The chart control and the reports module.
//
// Targets: filling a 1 × 1,024 chart value by value (1,024 SetValue calls,
// each remapping every value) under 20 ms in all; painting a 3D bar chart of
// 10 series × 100 points into an 800 × 600 buffer under 16 ms; a hit test on
// a 3D line chart of 1,024 points under 0.1 ms; the module's refill of twelve
// month groups (grid and chart filled) well within 0.3 s on one core
// (taskset -c 0 bench_ChartBench).
#include "documents/Faktura.h"
#include "printing/ModulWykresy.h"
#include "printing/SChart.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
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
    TeModulWykresy form;
    form.findChild<QCheckBox *>(QStringLiteral("cbSzczegoly"))->setChecked(true);
    form.resize(1000, 700);
    form.show();
    for (auto _ : state)
        form.RefillWykres();
    ChartGroupSummer().Register(nullptr);
}
BENCHMARK(BM_ModuleRefillTwelveMonths)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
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
