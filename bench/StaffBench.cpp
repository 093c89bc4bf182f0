// The contracts file at full size: 10,000 contracts with 12 bills each.
// Prints, one figure a line:
//   - the file's size, and load and save throughput through real files
//     (medians of several runs), and how far one load raises the peak
//     resident memory against the file's size;
//   - the totals of every contract's bills;
//   - the contracts module's filter with a contractor text.
#include "BenchFileLoad.h"
#include "core/Dates.h"
#include "core/Money.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/VqxList.h"
#include "staff/Umowa.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

namespace {

using bench::LoadSeconds;
using bench::Median;
using bench::PeakRiseOfLoad;
using bench::Seconds;
using Clock = std::chrono::steady_clock;

// Measures the contracts file and two calculations over its contracts at full size. The main part
// builds 10,000 contracts in memory and saves them several times to one temporary file. It then
// loads that file for the throughput and the peak memory, so the saves have to come first. The
// bill totals and the filter work on the list still in memory, not on a loaded copy.
TUmowa *MakeContract(int number)
{
    auto *contract = new TUmowa;
    contract->SetNumber(QStringLiteral("UM/%1/2007").arg(number));
    contract->SetPlace(QStringLiteral("Warszawa"));
    contract->SetSubject(QStringLiteral(u"Prace porządkowe w magazynie nr %1").arg(number % 50));
    // The remainder runs from 0 to 364, so the dates cover 2007 from 1 January to 31 December and
    // then start again.
    contract->SetDrawnUpDate(EncodeDate(2007, 1, 1) + number % 365);
    contract->SetFirstPaymentDate(EncodeDate(2007, 1, 31));
    contract->SetHasTaxData(true);
    contract->SetMonthlyPayMode(true);
    contract->SetSpecificWork(number % 3 == 0);
    contract->SetPensionDisabilityDue(true);
    contract->SetHealthDue(true);
    contract->SetMonthlyPay(Money::FromInteger(1000 + number % 500));
    contract->SetPensionRate(Money::FromUnits(195200));
    contract->SetCostsRate(Money::FromInteger(20));
    contract->SetDaysToPay(14);
    contract->SetMonthlyPayments(12);
    contract->Zleceniodawca.Nazwa = contract->Zleceniodawca.Firma = QStringLiteral("Moja Firma");
    contract->Zleceniodawca.ID = QStringLiteral("MOJA");
    contract->Zleceniobiorca.Imie = QStringLiteral("Jan");
    contract->Zleceniobiorca.Nazwisko = QStringLiteral("Kowalski %1").arg(number);
    contract->Zleceniobiorca.Nazwa = QStringLiteral("Jan Kowalski %1").arg(number);
    contract->Zleceniobiorca.Miasto = QStringLiteral(u"Łódź");
    // The number is padded to five digits, which keeps the length at eleven: 42 gives 70010100042.
    contract->Zleceniobiorca.PESEL = QStringLiteral("700101%1").arg(number, 5, 10, QLatin1Char('0'));
    contract->DaneSkarbowe.Osoba = 1;
    // Copied from the party, so the surname above must be set first.
    contract->DaneSkarbowe.Nazwisko = contract->Zleceniobiorca.Nazwisko;
    contract->DaneSkarbowe.Imie = QStringLiteral("Jan");
    for (int b = 1; b <= 12; ++b) {
        auto *bill = new TRachunekUmowy(contract);
        // Months are counted from 31 January each time, not from the bill before, so the day of a
        // short month is not carried on to later bills.
        bill->SetBillDate(AddMonths(b - 1, EncodeDate(2007, 1, 31)));
        // Reads the bill date back, so it must follow SetBillDate.
        bill->SetDueDate(bill->BillDate() + 14);
        // Each amount is 123,456 units below the one before, so the kinds differ: index 2 holds
        // 9,753,088.
        for (int i = 0; i < krKwotCount; ++i)
            bill->Kwoty[size_t(i)] = Money::FromUnits(10000000 - i * 123456);
        // Bills 1 to 5 are paid and 6 to 12 are not.
        bill->SetPaid(b < 6);
        contract->Rachunki().AddRaw(bill);
    }
    return contract;
}

} // namespace

MORWEK_BENCH_MAIN(argc, argv)
{
    QCoreApplication app(argc, argv);
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterPartyItemClass();
    RegisterContractClasses();
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/Umowy.dat");

    tVqxList list;
    for (int c = 0; c < 10000; ++c)
        list.AddRaw(MakeContract(c));
    std::vector<double> saves, loads;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        // Each run writes the same path again; the file left by the fifth is the one loaded below.
        list.SaveToFile(file, false);
        saves.push_back(Seconds(start));
    }
    // Megabytes here are millions of bytes. The size can only be taken once the file is saved, and
    // the figures below are worked out from it.
    const double mb = double(QFile(file).size()) / 1e6;
    for (int i = 0; i < 5; ++i)
        loads.push_back(LoadSeconds(file));
    std::printf("contracts file: 10000 contracts with 12 bills, %.1f MB\n", mb);
    // Throughput is the size over the median time: 50 MB in 0.25 s would be 200 MB/s.
    std::printf("save: %.1f MB/s (median %.3f s)\n", mb / Median(saves), Median(saves));
    std::printf("load: %.1f MB/s (median %.3f s)\n", mb / Median(loads), Median(loads));
    const qint64 rise = PeakRiseOfLoad(file);
    // The rise comes in bytes; divided by the file's size it shows how many times over a load
    // holds the data.
    std::printf("peak memory of a load: %.1f MB = %.2f x the file\n", double(rise) / 1e6, double(rise) / 1e6 / mb);

    {
        std::vector<double> times;
        Money total;
        // The total is not reset between runs, so the printed sum is that of 20 passes; printing
        // it also keeps the work from being optimised away. The cast relies on the list holding
        // nothing but TUmowa.
        for (int run = 0; run < 20; ++run) {
            const auto start = Clock::now();
            for (qsizetype i = 0; i < list.RawCount(); ++i)
                total += SumContractBills(*static_cast<TUmowa *>(list.RawItem(i)))[krBrutto];
            times.push_back(Seconds(start));
        }
        std::printf("SumContractBills over all: %.2f ms (median; total %s)\n", Median(times) * 1000,
                    qPrintable(MoneyToText(total)));
    }
    {
        TContractFilter filter;
        filter.Tekst = QStringLiteral("kowalski 99");
        std::vector<double> times;
        // The same output is handed to each run, and the count printed is its size after the
        // tenth.
        TStringsWithObjects out;
        for (int run = 0; run < 10; ++run) {
            const auto start = Clock::now();
            FilterContracts(list, out, filter);
            times.push_back(Seconds(start));
        }
        std::printf("FilterContracts with a contractor text: %.2f ms (median; %lld found)\n", Median(times) * 1000,
                    qlonglong(out.size()));
    }
    return 0;
}
