// The contracts module 238 and the income module 249 at size. Prints, one
// figure a line (medians):
//   - module 238 refilled over 10,000 contracts of 12 bills each (the whole
//     period), and the bills grid of a contract of 24 bills;
//   - module 249, "- wszyscy" over the year 2007 of those contracts: the
//     listing, and the persons rebuilt.
#include "BenchFileLoad.h"
#include "core/Dates.h"
#include "core/Money.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/VqxList.h"
#include "platform/Clock.h"
#include "app/GridService.h"
#include "staff/ModulUmowy.h"
#include "staff/ModulUmowyPrzychody.h"
#include "staff/Umowa.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxComboBox.h"
#include "ui/VqxGrid.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

namespace {

using bench::Median;
using bench::Seconds;
using Clock = std::chrono::steady_clock;

// Measures how fast the two contract modules fill their grids and how much of that goes into
// single steps. The main part fixes the options, the clock and a temporary identity, then starts
// the shared contract list and fills it. Each module is made in its own block after the options
// choose its period, and its refresh is timed through MedianMs. The steps are then called directly
// on the same list and grid, to set beside the figure for the whole.
TUmowa *MakeContract(int number, int bills)
{
    auto *contract = new TUmowa;
    contract->SetNumber(QStringLiteral("UM/%1/2007").arg(number));
    contract->SetSubject(QStringLiteral(u"Prace porządkowe w magazynie nr %1").arg(number % 50));
    contract->SetDrawnUpDate(EncodeDate(2007, 1, 1) + number % 365);
    // The term runs from the drawn-up date to the year's end, so each contract lies within 2007; a
    // remainder of 364 leaves a term of one day.
    contract->SetTermFrom(contract->DrawnUpDate());
    contract->SetTermTo(EncodeDate(2007, 12, 31));
    contract->SetHasTaxData(true);
    contract->SetMonthlyPayMode(true);
    contract->SetSpecificWork(number % 3 == 0);
    // Multiples of 6 are also multiples of 3, so a contract with author's rights is always
    // specific work too: 6 has both, 3 only the latter.
    contract->SetAuthorsRights(number % 6 == 0);
    contract->SetMonthlyPay(Money::FromInteger(1000 + number % 500));
    // The agreed number of payments equals the number of bills made below.
    contract->SetMonthlyPayments(bills);
    contract->Zleceniodawca.Nazwa = contract->Zleceniodawca.Firma = QStringLiteral("Moja Firma");
    TDane &d = contract->Zleceniobiorca;
    d.Imie = QStringLiteral("Jan");
    d.Nazwisko = QStringLiteral("Kowalski %1").arg(number);
    d.Nazwa = QStringLiteral("Jan Kowalski %1").arg(number);
    d.Adres = QStringLiteral("ul. Polna %1").arg(number % 100);
    d.Kod = QStringLiteral("90-002");
    d.Miasto = QStringLiteral(u"Łódź");
    // Distinct for numbers up to 99999, so no two of the 10,000 contracts share a person.
    d.PESEL = QStringLiteral("700101%1").arg(number, 5, 10, QLatin1Char('0'));
    contract->DaneSkarbowe.UrzadSkarbowy = QStringLiteral(u"Urząd Skarbowy Łódź-Górna");
    for (int b = 1; b <= bills; ++b) {
        auto *bill = new TRachunekUmowy(contract);
        // Built on the contract's number, which must be set by now: bill 3 of contract 7 is
        // "UM/7/2007/3".
        bill->SetNumber(contract->Number() + QStringLiteral("/%1").arg(b));
        // With 24 bills the dates run on into the next year: bill 13 falls in January 2008 and
        // bill 24 in December 2008.
        bill->SetBillDate(AddMonths(b - 1, EncodeDate(2007, 1, 31)));
        bill->SetDueDate(bill->BillDate() + 14);
        for (int i = 0; i < krKwotCount; ++i)
            bill->Kwoty[size_t(i)] = Money::FromUnits(10000000 - i * 123456);
        bill->SetPaid(b < 6);
        // An unpaid bill gets 0 as its payment date; the first five are paid on their bill date.
        bill->SetPaymentDate(b < 6 ? bill->BillDate() : 0);
        contract->Rachunki().AddRaw(bill);
    }
    return contract;
}

// Calls run the given number of times and times each call alone. The callers use 9 or 21, odd
// numbers, so one measured time lies in the middle.
template <class F> double MedianMs(int runs, F run)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        run();
        times.push_back(Seconds(start));
    }
    return Median(times) * 1000;
}

} // namespace

MORWEK_BENCH_MAIN(argc, argv)
{
    // Must come before QApplication, which reads the platform as it is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ResetOpcjeToDefaults();
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterPartyItemClass();
    RegisterContractClasses();
    SetFixedClock(QDateTime(QDate(2007, 6, 14), QTime(9, 0)));
    QTemporaryDir dir;
    CurrentIdentityName = QStringLiteral("Firma");
    CurrentIdentityFolder = dir.path() + QStringLiteral("/Firma/");
    QDir().mkpath(CurrentIdentityFolder);
    StartContractLists();
    tVqxList &list = *ContractsList();
    list.Count();
    // The large contract goes in first because the bills grid below takes it from index 0. With
    // the others that makes 24 + 9,999 x 12 = 120,012 bills.
    list.AddRaw(MakeContract(0, 24));
    for (int c = 1; c < 10000; ++c)
        list.AddRaw(MakeContract(c, 12));

    {
        // The whole period: every contract listed.
        Opcje().WybierajRok = false;
        // The period options are set before the module is made; the next block swaps the same two
        // flags to choose the year.
        Opcje().WybierajWszystko = true;
        TeModulUmowy module;
        module.resize(1100, 700);
        module.show();
        // An ordinary contract of 12 bills is made current, so the refill is not measured with the
        // 24-bill one selected.
        list.SetCurrent(static_cast<tVqxObject *>(list.RawItem(1)));
        const double refill = MedianMs(9, [&] { module.RefreshList(); });
        std::printf("module 238 refill, 10,000 contracts of 12 bills: %.1f ms, %d rows\n", refill,
                    module.sg->RowCount() - 2);
        auto *big = static_cast<TUmowa *>(list.RawItem(0));
        const double bills = MedianMs(21, [&] { module.FillBills(big); });
        std::printf("bills grid of a 24-bill contract: %.2f ms, %d rows\n", bills, module.sgRachunki->RowCount() - 2);
    }
    {
        Opcje().WybierajWszystko = false;
        Opcje().WybierajRok = true;
        TeModulUmowyPrzychody module;
        module.resize(1100, 700);
        module.show();
        // Relies on "- wszyscy" being the last entry of the box; an entry added after it would
        // change what is measured.
        module.cbKto->setCurrentIndex(module.cbKto->count() - 1); // "- wszyscy"
        const double listing = MedianMs(9, [&] { module.RefreshList(); });
        std::printf("module 249 listing, \"- wszyscy\", 2007: %.1f ms, %d rows\n", listing, module.sg->RowCount() - 2);
        TPrzychodyFiltr f;
        // The dates are taken from the module's own bar, so the direct call below collects over
        // the same period as the listing.
        module.belka->GetDates(f.Od, f.Do);
        TStringsWithObjects rows;
        TPrzychodySumy sums;
        const double collect = MedianMs(9, [&] { ListContractIncome(list, f, rows, sums); });
        // Works on the grid as the last refresh left it, so it must come after the listing.
        const double fit = MedianMs(9, [&] { FitGridColumns(module.sg, 1, true, false); });
        std::printf("  of which the bills collected %.1f ms, the columns fitted %.1f ms\n", collect, fit);
        TStringsWithObjects persons;
        const double rebuild = MedianMs(9, [&] { CollectContractPersons(list, false, persons); });
        std::printf("module 249 persons of 10,000 contracts: %.2f ms, %lld persons\n", rebuild,
                    static_cast<long long>(persons.size()));
    }
    // Both modules went with their blocks, so nothing shown still refers to the contracts when
    // they are cleared.
    list.ClearQuiet();
    FreeContractLists();
    return 0;
}
