// The transfers: 10,000 Elixir-O records, a Videotel file of 10,000
// transfers of one kind (with a filled branch list), the payments module's
// refresh over 10,000 transfers of every kind, the archive's over 50,000,
// and moving 5,000 transfers into the archive with both files written.
#include "GuiBenchMain.h"
#include "core/Dates.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "app/ListModuleParts.h"
#include "documents/DocumentListParts.h"
#include "payments/BankExport.h"
#include "payments/DefBanki.h"
#include "payments/ModulPrzelewy.h"
#include "payments/Przelewy.h"
#include "ui/VqxGrid.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace {

// Times the bank exports, the refresh of two payment modules and the move into the archive, over
// generated transfers. Each benchmark first makes this fixture, which points the global identity
// at a temporary folder and starts the global lists. Those that need transfers then fill a list,
// and only the work inside the state loop counts. The lists are reached through global functions,
// so the fixture must outlive whatever reads them; its destructor frees them at the end of the
// benchmark.
struct TBenchPrzelewy {
    QTemporaryDir home;
    explicit TBenchPrzelewy(int branches = 15000)
    {
        CurrentIdentityName = QStringLiteral("Bench");
        CurrentIdentityFolder = home.path() + QStringLiteral("/");
        RegisterListClasses();
        RegisterGenericClasses();
        StartPrzelewyLists();
        StartBankLists();
        // A branch list (15,000 branches unless told), the transfers' two last.
        for (int i = 0; i < branches; ++i) {
            auto *b = new TMalyBAnk;
            // Steps of 37 keep the numbers distinct and of eight digits: i = 14999 gives 10554963,
            // still below the two real-looking numbers added afterwards.
            b->Numer = QString::number(10000000 + i * 37);
            b->Nazwa = QStringLiteral(u"Bank Spółdzielczy nr %1").arg(i);
            BankBranchList()->AddRaw(b);
        }
        // These are the eight digits after the two check digits of PayerAccount and
        // RecipientAccount, so both parties' banks can be found. Changing an account there means
        // changing its number here.
        for (const auto &[numer, nazwa] : {std::pair{"10901014", u"Bank Alfa O. 1 w Łodzi"},
                                           std::pair{"12401053", u"Bank Beta O. w Opolu"}}) {
            auto *b = new TMalyBAnk;
            b->Numer = QLatin1String(numer);
            b->Nazwa = QString::fromUtf16(nazwa);
            BankBranchList()->AddRaw(b);
        }
    }
    ~TBenchPrzelewy()
    {
        // The body runs before the member home is destroyed, so the lists are freed while their
        // folder still exists.
        FreePrzelewyLists();
        FreeBankLists();
        FreeRetiredObjects();
    }
};

TDane Party(int i, const char *konto)
{
    TDane d;
    // Only the name and the street follow i, and the street repeats after 200: i = 205 gives "nr
    // 205" and "Łąkowa 5".
    d.Nazwa = d.Firma = QStringLiteral(u"Zakład Usługowy nr %1 Sp. z o.o.").arg(i);
    d.Adres = QStringLiteral(u"ul. Łąkowa %1").arg(i % 200);
    d.Kod = QStringLiteral("90-001");
    d.Miasto = QStringLiteral(u"Łódź");
    d.NIP = QStringLiteral("123-456-78-90");
    d.Konto = QLatin1String(konto);
    return d;
}

const char *PayerAccount = "61 1090 1014 0000 0712 1981 2874";
const char *RecipientAccount = "34 1240 1053 0000 1234 5678 9012";

// count transfers in the list: all four kinds in turn, or only ordinary ones.
void Fill(tVqxList *list, int count, bool everyKind)
{
    const TDateTime today = Today();
    for (int i = 0; i < count; ++i) {
        TCustomPrzelew *p;
        // Without everyKind the selector stays 0 and falls to the default; with it, i = 6 gives 2,
        // a TPrzelewZUS.
        switch (everyKind ? i % 4 : 0) {
        case 1:
            p = new TPrzelewPodatki;
            break;
        case 2:
            p = new TPrzelewZUS;
            break;
        case 3:
            p = new TPrzelewLokator;
            break;
        default:
            p = new TPrzelew;
        }
        p->Zleceniodawca = Party(0, PayerAccount);
        p->Odbiorca = Party(i, RecipientAccount);
        p->SetTitle(QStringLiteral("Faktura FV %1/2007 za usługi informatyczne").arg(i));
        p->SetDocDate(today - i % 300);
        // The added 1 keeps the first amount from being zero; i = 3 gives 3,703 units.
        p->SetAmount(Money::FromUnits(qint64(i % 100000) * 1234 + 1));
        // 5 and 17 share no factor with 4, so both flags fall on each of the four kinds when the
        // kinds alternate.
        p->SetPlanned(i % 5 == 0);
        p->SetReturnPayment(i % 17 == 0);
        list->AddRaw(p);
    }
}

void BM_ElixirLines10000(benchmark::State &state)
{
    TBenchPrzelewy data;
    const TDane payer = Party(0, PayerAccount), recipient = Party(1, RecipientAccount);
    const TDateTime today = Today();
    QString line;
    for (auto _ : state) {
        // One iteration is the whole batch, so the reported time is for 10,000 records; the amount
        // changes with i so that they differ.
        for (int i = 0; i < 10000; ++i)
            ElixirLine(payer, recipient, QStringLiteral(u"Faktura FV 12/2007 za usługi \"różne\""), line,
                       Money::FromUnits(1234567 + i), today);
        benchmark::DoNotOptimize(line);
    }
}

// The argument is the size of the branch list each line's bank names are
// looked up in.
void BM_VideotelFile10000(benchmark::State &state)
{
    TBenchPrzelewy data(int(state.range(0)));
    Fill(PrzelewyList(), 10000, false);
    const QString file = data.home.path() + QStringLiteral("/przelewy.txt");
    for (auto _ : state) {
        qsizetype count = 0;
        // Building the lines and writing them are both timed, and each iteration writes the same
        // path again.
        WriteVideotelFile(file, VideotelFileLines(PrzelewyList(), TVideotelKind::Ordinary, count));
        benchmark::DoNotOptimize(count);
    }
}

// The module shown over count transfers of every kind in its list.
template <class TModule> void Refresh(benchmark::State &state, tVqxList *(*list)(), int count)
{
    TBenchPrzelewy data;
    // The list comes as a function, not a pointer, because the fixture above has to start the
    // lists before one can be asked for.
    Fill(list(), count, true);
    // Declared after data, so the module is destroyed first, while the lists it shows are still
    // there.
    auto module = std::make_unique<TModule>();
    module->resize(1200, 800);
    module->show();
    for (auto _ : state) {
        module->RefreshList();
        benchmark::DoNotOptimize(module->sg->RowCount());
    }
    // Two of the grid's rows are not counted as transfers.
    state.counters["rows"] = module->sg->RowCount() - 2;
}

void BM_ModulPrzelewyRefresh10000(benchmark::State &state)
{
    Refresh<TeModulPrzelewy>(state, PrzelewyList, 10000);
}

void BM_ArchiwumPrzelewowRefresh50000(benchmark::State &state)
{
    Refresh<TeModulArchiwumPrzelewow>(state, ArchiwumPrzelewowList, 50000);
}

void BM_Move5000IntoTheArchive(benchmark::State &state)
{
    TBenchPrzelewy data;
    for (auto _ : state) {
        // A move changes both lists, so each iteration rebuilds them to 10,000 and 20,000
        // transfers with the timer stopped.
        state.PauseTiming();
        PrzelewyList()->Clear();
        ArchiwumPrzelewowList()->Clear();
        Fill(PrzelewyList(), 10000, true);
        Fill(ArchiwumPrzelewowList(), 20000, true);
        QList<TVqxPersistent *> moving;
        // Taking even indexes scatters the 5,000 moved items through the list instead of taking
        // one block. With the kinds in turn, these are the TPrzelew and TPrzelewZUS ones.
        for (int i = 0; i < 10000; i += 2)
            moving.append(PrzelewyList()->RawItem(i));
        state.ResumeTiming();
        const bool saved = MoveItemsSaved(moving, PrzelewyList(), ArchiwumPrzelewowList());
        benchmark::DoNotOptimize(saved);
    }
}

} // namespace

BENCHMARK(BM_ElixirLines10000)->Unit(benchmark::kMillisecond);
// Argument 0 leaves just the fixture's two fixed branches and 15000 gives 15,002, so the two
// figures show what the size of the branch list costs.
BENCHMARK(BM_VideotelFile10000)->Arg(0)->Arg(15000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModulPrzelewyRefresh10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiwumPrzelewowRefresh50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Move5000IntoTheArchive)->Unit(benchmark::kMillisecond);

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
