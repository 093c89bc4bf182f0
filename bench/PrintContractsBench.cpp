// The contract documents: a bill with its receipt and the settlement of a
// contract with 24 bills, each laid out and recorded, and the mandate's
// template filled and recorded.
//
// Targets on one core (taskset -c 0 morwek_bench --benchmark_filter=^PrintContracts/): each under
// 20 ms, the mandate template under 30 ms.
#include "GuiBenchMain.h"
#include "core/Options.h"
#include "platform/ProgramFolder.h"
#include "app/PrintEngine.h"
#include "app/PrintMarkup.h"
#include "app/PrintTemplates.h"
#include "staff/CivilContracts.h"
#include "staff/ContractDocuments.h"
#include "staff/Umowa.h"

#include <QTemporaryDir>

#include <memory>

namespace {

std::unique_ptr<TUmowa> Mandate(int bills)
{
    auto c = std::make_unique<TUmowa>();
    c->SetNumber(QStringLiteral("UM/1/2007"));
    c->SetPlace(QStringLiteral("Opole"));
    c->SetSubject(QStringLiteral(u"prowadzenie zajęć"));
    c->SetAdditionalProvisions(QStringLiteral(u"Pierwsze postanowienie.\r\nDrugie postanowienie."));
    c->SetDrawnUpDate(EncodeDate(2007, 1, 10));
    c->SetFirstPaymentDate(EncodeDate(2007, 1, 31));
    c->SetMonthlyPayMode(true);
    c->SetMonthlyPay(Money::FromInteger(1000));
    c->SetMonthlyPayments(bills);
    c->SetDaysToPay(14);
    c->SetCopies(2);
    c->SetCostsRate(Money::FromInteger(20));
    c->Zleceniodawca.Firma = QStringLiteral("Pracownia Stron");
    c->Zleceniobiorca.Imie = QStringLiteral("Zleceniobiorca");
    c->Zleceniobiorca.Nazwisko = QStringLiteral("A");
    for (int i = 0; i < bills; ++i) {
        auto bill = std::make_unique<TRachunekUmowy>(c.get());
        bill->SetNumber(QStringLiteral("UM/1/2007/%1").arg(i + 1));
        bill->SetBillDate(EncodeDate(2007, 1, 31) + 30 * i);
        for (int k = 0; k < krKwotCount; ++k)
            bill->SetAmount(k, Money::FromUnits(10000LL * (k + 1) * 37));
        c->AddBill(std::move(bill));
    }
    return c;
}

// Lays out and records the markup into a printout of its own, then drops it.
void Record(const QString &text)
{
    TPrintSwitches switches(true, false);
    BeginPrintDocument(nullptr, TPrintKind::Umowa, QStringLiteral("Benchmark"));
    PrintMarkupEx(nullptr, TPrintKind::Umowa, QString(), text, &Opcje().TextFont, -1, 2, -1);
    AbandonPrintDocument();
}

void BM_BillWithReceipt(benchmark::State &state)
{
    const auto c = Mandate(1);
    for (auto _ : state)
        Record(BillMarkup(*c, *c->Bill(0)));
}
BENCHMARK(BM_BillWithReceipt)->Unit(benchmark::kMillisecond);

void BM_ContractSettlement24Bills(benchmark::State &state)
{
    const auto c = Mandate(24);
    for (auto _ : state)
        Record(ContractSettlementMarkup(*c));
}
BENCHMARK(BM_ContractSettlement24Bills)->Unit(benchmark::kMillisecond);

void BM_MandateTemplate(benchmark::State &state)
{
    QTemporaryDir home;
    qputenv("MORWEK_HOME", (home.path() + QStringLiteral("/")).toUtf8());
    ResetProgramFolder();
    InstallContractTemplates();
    const auto c = Mandate(3);
    for (auto _ : state)
        Record(LoadPrintTemplate(ContractTemplateMask(*c), ContractTextFields(*c)));
    qunsetenv("MORWEK_HOME");
    ResetProgramFolder();
}
BENCHMARK(BM_MandateTemplate)->Unit(benchmark::kMillisecond);

} // namespace

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
