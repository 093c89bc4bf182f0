// The bank database at the size of the clearing house's branch file (15,000
// branches, about 2.5 MB): the import to a written "banki.dat", the rebuild of
// "Oddzialy.dat", 100,000 branch names of accounts, a filter by town and the
// module's search to a filled grid. One core.
#include "core/Cp1250.h"
#include "core/Settings.h"
#include "data/GenericItems.h"
#include "data/VqxList.h"
#include "payments/BazaBankow.h"
#include "payments/DefBanki.h"
#include "payments/ModulBazaBankow.h"
#include "platform/ProgramFolder.h"

#include "GuiBenchMain.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kBranches = 15000;
const char16_t *const kTowns[] = {u"WARSZAWA", u"KRAKÓW", u"ŁÓDŹ", u"WROCŁAW", u"POZNAŃ", u"GDAŃSK", u"LUBLIN",
                                  u"OPOLE", u"KIELCE", u"RZESZÓW", u"BIAŁYSTOK", u"TORUŃ", u"SZCZECIN"};
const int kBankCodes[] = {102, 105, 109, 114, 116, 124, 147, 150, 160, 175, 194, 203, 813, 856, 901, 942};

// Gives eight digits: a three-digit bank code and the index padded to five. For i = 17 the bank is
// entry 17 % 16 = 1, so the result is "10500017". The index part keeps the codes distinct as long
// as i stays below 100,000.
QString SortCode(int i)
{
    const int bank = kBankCodes[i % int(std::size(kBankCodes))];
    return QStringLiteral("%1%2").arg(bank).arg(i, 5, 10, QLatin1Char('0'));
}

// A valid NRB of the sort code: the check digits of "PL".
QString Account(const QString &sortCode, int i)
{
    // Eight digits of sort code and sixteen of account number; the two check digits put in front
    // make 26.
    const QString rest = sortCode + QStringLiteral("%1").arg(i, 16, 10, QLatin1Char('0'));
    int mod = 0;
    // The check digits are reckoned with the country code moved to the end as numbers (P = 25, L =
    // 21) and 00 in their own place. Thirty digits fit no integer type, so the remainder is
    // carried digit by digit and the intermediate value stays at 969 or less.
    for (QChar c : rest + QStringLiteral("252100"))
        mod = (mod * 10 + c.digitValue()) % 97;
    // The remainder is 0 to 96, so the result is 98 down to 2 and needs padding: a remainder of 95
    // gives "03".
    return QStringLiteral("%1").arg(98 - mod, 2, 10, QLatin1Char('0')) + rest;
}

// Empty until the branch file has been written; afterwards it is the path shared by all the
// benchmarks here.
QString g_file;

void MakeBranchFile(const QString &folder)
{
    if (!g_file.isEmpty())
        return;
    QString text;
    text.reserve(kBranches * 180);
    for (int i = 0; i < kBranches; ++i) {
        const QString code = SortCode(i);
        const QString town = QString::fromUtf16(kTowns[i % int(std::size(kTowns))]);
        // Each branch is one line of 15 columns parted by tabs, two of them empty. The twelfth
        // holds the code of the first branch in its block of 20: for i = 37 that is SortCode(20),
        // "11600020".
        text += code + QStringLiteral(",1\t") + code.left(3) + QStringLiteral(u"\tBank Spółdzielczy nr %1\t").arg(i % 700) +
                QStringLiteral(u"Bank Spółdzielczy w Miejscowości %1\tOddział w %2 nr %3\t%4\t").arg(i % 700).arg(town).arg(i % 40).arg(i % 9) +
                QStringLiteral(u"UL.DŁUGA   %1/%2\t%3-%4\t%5\t\t\t%6,0\t1\t%7\t0\r\n")
                    .arg(i % 300 + 1)
                    .arg(i % 7 + 1)
                    .arg(10 + i % 89)
                    .arg(i % 1000, 3, 10, QLatin1Char('0'))
                    .arg(town)
                    .arg(SortCode(i - i % 20))
                    .arg(i % 2);
    }
    g_file = folder + QStringLiteral("/oddzialy_bench.txt");
    QFile file(g_file);
    file.open(QIODevice::WriteOnly);
    file.write(EncodeCp1250(text));
}

// Every benchmark calls this first, and the library may enter a benchmark function several times,
// so the costly steps are guarded: the file is written once and the import runs only while the
// bank list is empty. The branch list is rebuilt after the import because it is made from the
// banks.
void Start()
{
    RegisterListClasses();
    RegisterGenericClasses();
    StartBankLists();
    MakeBranchFile(ProgramFolder());
    if (BankList()->Count() == 0) {
        ImportBankList(g_file);
        RebuildBankBranchList();
    }
}

void BM_ImportBankList(benchmark::State &state)
{
    Start();
    for (auto _ : state)
        benchmark::DoNotOptimize(ImportBankList(g_file));
    state.counters["bytes"] = double(QFile(g_file).size());
}
BENCHMARK(BM_ImportBankList)->Unit(benchmark::kMillisecond);

void BM_RebuildBankBranchList(benchmark::State &state)
{
    Start();
    for (auto _ : state)
        benchmark::DoNotOptimize(RebuildBankBranchList());
}
BENCHMARK(BM_RebuildBankBranchList)->Unit(benchmark::kMillisecond);

void BM_BankBranchName100000(benchmark::State &state)
{
    Start();
    QStringList accounts;
    // Takes every 15th branch, up to 999 * 15 = 14,985, so the thousand sort codes all differ and
    // all 16 bank codes occur. Each account is then looked up 100 times an iteration.
    for (int i = 0; i < 1000; ++i)
        accounts << Account(SortCode(i * 15 % kBranches), i);
    for (auto _ : state) {
        // Summing the lengths gives each looked-up name a use, so the calls cannot be dropped as
        // dead code.
        qsizetype found = 0;
        for (int n = 0; n < 100000; ++n)
            found += BankBranchName(accounts.at(n % 1000)).size();
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_BankBranchName100000)->Unit(benchmark::kMillisecond);

void BM_FilterBanksByTown(benchmark::State &state)
{
    Start();
    tVqxList &target = VqxWorkList(0);
    // The town is asked for in small letters while the file has it in capitals; 1,154 of the
    // 15,000 lines carry it.
    for (auto _ : state)
        benchmark::DoNotOptimize(FilterBanks(target, QStringLiteral(u"kraków"), QString(), QString(), false, false,
                                             false));
    state.counters["found"] = double(target.RawCount());
}
BENCHMARK(BM_FilterBanksByTown)->Unit(benchmark::kMillisecond);

void BM_ModuleSearchToGrid(benchmark::State &state)
{
    Start();
    TeModulBazaBankow form;
    form.FinishConstruction();
    form.resize(1000, 700);
    form.show();
    // 0: a town (about 1,150 banks); 1: every bank.
    form.eMiasto->setText(state.range(0) == 0 ? QStringLiteral("war") : QString());
    for (auto _ : state)
        form.bSzukajClick();
}
BENCHMARK(BM_ModuleSearchToGrid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

MORWEK_BENCH_MAIN(argc, argv)
{
    QTemporaryDir home;
    qputenv("MORWEK_HOME", home.path().toUtf8());
    CurrentIdentityFolder = home.path() + QStringLiteral("/");
    const int result = RunGuiBenchmarks(argc, argv);
    // The lists are freed while the temporary home still exists; it is removed when this function
    // returns.
    FreeBankLists();
    return result;
}
