// The VAT register at full size. Prints, one figure a line:
//   - "Rejestry VAT.dat" of 24 months x 5,000 entries with contractors: the
//     file's size, load and save throughput through real files (medians of
//     several runs, one core; the save flushes the file to the disk), the
//     save's image built in memory, and how far one load raises the peak resident
//     memory (in a child process of its own), against the file size;
//   - the sales import of a month from 100,000 three-line documents (2,000
//     of them booked in the month, two rates each) into an empty month, and
//     the same import again with every row already in the month (wall and
//     CPU time of this thread, medians).
#include "BenchDocumentLists.h"
#include "BenchFileLoad.h"
#include "BenchMonthImport.h"
#include "BenchParties.h"
#include "core/Dates.h"
#include "core/Money.h"
#include "data/GenericSlotAccess.h"
#include "data/VqxStream.h"
#include "documents/TowaryItem.h"
#include "taxes/RejestrVat.h"
#include "taxes/RejestrVatImport.h"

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

constexpr int kMonths = 24, kEntriesPerMonth = 5000;

std::unique_ptr<tVqxList> MakeRegisterList()
{
    std::mt19937 rng(2007);
    auto list = std::make_unique<tVqxList>();
    auto *reg = new TRejestrVAT;
    list->AddRaw(reg);
    for (int m = 0; m < kMonths; ++m) {
        TMiesiacVAT *month = reg->AddMonth(AddMonths(m, EncodeDate(2006, 1, 1)));
        for (int k = 0; k < KategorieVATCount; ++k)
            month->NettoKategorii[k] = Money::FromUnits(qint64(rng() % 100000000));
        // Every third amount of the month's settlement, whatever its name.
        for (int n = 1; n <= 52; n += 3)
            NumberedSlots(*month).SetMCurr(n, Money::FromUnits(qint64(rng() % 100000000)));
        for (int i = 0; i < kEntriesPerMonth; ++i) {
            std::unique_ptr<TWpisVAT> entry;
            if (i % 3 == 0)
                entry = std::make_unique<TVATodZakupow>();
            else
                entry = std::make_unique<TVATodSprzedazy>();
            std::unique_ptr<tVqxItem> party(bench::NewContractor(rng, i));
            entry->Dane = party->Dane;
            entry->SetTitle(i % 3 ? QStringLiteral("Faktura VAT") : QStringLiteral("Faktura zakupowa"));
            entry->SetNumber(QStringLiteral("FV/%1/%2").arg(i + 1).arg(m + 1));
            entry->SetDocDate(month->MonthStart() + i % 28);
            const Money net = Money::FromUnits(qint64(rng() % 100000000));
            entry->SetNet(net);
            entry->SetRate(Money::FromInteger(i % 2 ? 22 : 7));
            entry->SetVat(Money::FromUnits(net.Units() / 5));
            entry->SetGross(net + entry->Vat());
            entry->SetAutomatic(true);
            month->AddEntry(std::move(entry));
        }
    }
    return list;
}

void FileFigures(const QString &folder)
{
    const QString file = folder + QStringLiteral("/Rejestry VAT.dat");
    auto list = MakeRegisterList();
    std::vector<double> saves, loads;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        list->SaveToFile(file, false);
        saves.push_back(Seconds(start));
    }
    // The image alone, without the disk: what the objects' writers cost.
    std::vector<double> images;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        tVqxStream stream;
        list->SaveDataImage(stream);
        images.push_back(Seconds(start));
    }
    list.reset();
    FreeRetiredObjects();
    const double mb = double(QFile(file).size()) / 1e6;
    for (int i = 0; i < 5; ++i)
        loads.push_back(LoadSeconds(file));
    std::printf("register file: %d months x %d entries with contractors, %.1f MB\n", kMonths, kEntriesPerMonth, mb);
    std::printf("save: %.1f MB/s (median %.3f s)\n", mb / Median(saves), Median(saves));
    std::printf("save image in memory: %.1f MB/s\n", mb / Median(images));
    std::printf("load: %.1f MB/s (median %.3f s)\n", mb / Median(loads), Median(loads));
    const qint64 rise = PeakRiseOfLoad(file);
    std::printf("peak memory rise of one load: %.1f MB = %.2f x the file\n", double(rise) / 1e6,
                double(rise) / 1e6 / mb);
}

// 100,000 documents of three lines: 2,000 booked in June 2007 (rates 22 and
// 7), the others spread over the other months.
void MakeInvoices()
{
    std::mt19937 rng(14);
    tVqxList *list = InvoicesList();
    list->Count();
    for (int i = 0; i < 100000; ++i) {
        auto doc = std::make_unique<TFaktura>();
        const bool june = i % 50 == 0;
        doc->SetNumber(QStringLiteral("Faktura/%1/2007").arg(i + 1));
        doc->SetIssueDate(june ? EncodeDate(2007, 6, 1 + i % 28) : EncodeDate(2006 + i % 2, 1 + i % 5, 1 + i % 28));
        std::unique_ptr<tVqxItem> party(bench::NewContractor(rng, i % 500));
        doc->DaneKontrahenta = party->Dane;
        for (int l = 0; l < 3; ++l) {
            TPozycjaFields f;
            f.Name = QStringLiteral("Towar %1").arg(l);
            f.Unit = QStringLiteral("szt.");
            f.Quantity = Money::FromInteger(1 + l);
            f.Price = Money::FromUnits(qint64(rng() % 10000000));
            f.VatRate = Money::FromInteger(l == 2 ? 7 : 22);
            doc->AddPozycja(f);
        }
        list->AddRaw(doc.release());
    }
}

} // namespace

MORWEK_BENCH_MAIN(argc, argv)
{
    QCoreApplication app(argc, argv);
    TBenchDocumentLists lists;
    RegisterRejestrVatClasses();
    FileFigures(lists.home.path());
    MakeInvoices();
    bench::PrintMonthImportFigures<TMiesiacVAT>("sales import", EncodeDate(2007, 6, 1), &ImportSalesInvoices);
    return 0;
}
