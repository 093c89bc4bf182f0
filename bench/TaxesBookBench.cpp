// The income and expense book at full size: 12 months of 5,000 entries, each
// with its counterparty. Prints, one figure a line:
//   - the file's size, and load and save throughput through real files
//     (LoadFromFile / SaveToFile, which flushes the file to the disk; medians
//     of several runs, one core), and the save's image built in memory;
//   - how far one load from the file raises the peak resident memory (in a
//     child process of its own), against the file size;
//   - ComputeMonth of December with its column-total pass over the year, on
//     the book read from its file.
#include "BenchFileLoad.h"
#include "BenchParties.h"
#include "core/Dates.h"
#include "core/Money.h"
#include "data/GenericItems.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"
#include "taxes/Ksiazka.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <random>

namespace {

using bench::LoadSeconds;
using bench::Median;
using bench::PeakRiseOfLoad;
using bench::Seconds;
using bench::ThreadSeconds;
using Clock = std::chrono::steady_clock;

constexpr int kEntriesPerMonth = 5000;

// The book of 2007: every month flat-rate, entries of sales and costs.
std::unique_ptr<tVqxList> MakeBookList()
{
    std::mt19937 rng(2007);
    auto list = std::make_unique<tVqxList>();
    auto *book = new TKsiazka;
    list->AddRaw(book);
    for (int m = 1; m <= 12; ++m) {
        TMiesiacKsiazka *month = book->GetMonth(EncodeDate(2007, m, 1), false, true);
        month->SetLinearTax(true);
        for (int i = 0; i < kEntriesPerMonth; ++i) {
            auto entry = std::make_unique<TWpisKsiazki>();
            std::unique_ptr<tVqxItem> party(bench::NewContractor(rng, i));
            entry->Dane = party->Dane;
            entry->SetEntryDate(EncodeDate(2007, m, 1 + i % 28));
            entry->SetEventDate(EncodeDate(2007, m, 1 + i % 28));
            entry->SetDocumentNumber(QStringLiteral("FV/%1/%2/2007").arg(i + 1).arg(m));
            entry->SetDescription(i % 2 ? QStringLiteral(u"Sprzedaż towarów") : QStringLiteral(u"Zakup materiałów"));
            const Money amount = Money::FromUnits(qint64(rng() % 100000000));
            entry->SetAmount(i % 2 ? kkSprzedazTowarow : (i % 3 ? kkZakupTowarow : kkPozostaleWydatki), amount);
            entry->SetFromVatInvoice(true);
            month->AddEntry(std::move(entry));
        }
        month->RenumberEntries();
    }
    return list;
}

} // namespace

MORWEK_BENCH_MAIN(argc, argv)
{
    QCoreApplication app(argc, argv);
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterKsiazkaClasses();
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral(u"/Książki Przychodów i Rozchodów.dat");

    auto list = MakeBookList();
    std::vector<double> saves, loads;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        list->SaveToFile(file, false);
        saves.push_back(Seconds(start));
    }
    const double mb = double(QFile(file).size()) / 1e6;
    // The image alone, without the disk: what the objects' writers cost.
    std::vector<double> images;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        tVqxStream stream;
        list->SaveDataImage(stream);
        images.push_back(Seconds(start));
    }
    for (int i = 0; i < 5; ++i)
        loads.push_back(LoadSeconds(file));
    std::printf("book file: 12 months x %d entries with parties, %.1f MB\n", kEntriesPerMonth, mb);
    std::printf("save: %.1f MB/s (median %.3f s)\n", mb / Median(saves), Median(saves));
    std::printf("save image in memory: %.1f MB/s\n", mb / Median(images));
    std::printf("load: %.1f MB/s (median %.3f s)\n", mb / Median(loads), Median(loads));
    const qint64 rise = PeakRiseOfLoad(file);
    std::printf("peak memory rise of one load: %.1f MB = %.2f x the file\n", double(rise) / 1e6,
                double(rise) / 1e6 / mb);

    // The book as the program has it after a start: read from its file.
    list = std::make_unique<tVqxList>();
    list->LoadFromFile(file, false);
    auto *book = dynamic_cast<TKsiazka *>(list->GetItem(0));
    TMiesiacKsiazka *december = book->GetMonth(EncodeDate(2007, 12, 1), true, false);
    std::vector<double> computes, cpu;
    for (int i = 0; i < 20; ++i) {
        const auto start = Clock::now();
        const double startCpu = ThreadSeconds();
        book->ComputeMonth(december);
        cpu.push_back(ThreadSeconds() - startCpu);
        computes.push_back(Seconds(start));
    }
    std::printf("ComputeMonth of December with the column-total pass: %.2f ms wall, %.2f ms CPU (medians)\n",
                Median(computes) * 1000, Median(cpu) * 1000);
    return 0;
}
