// The new-transfer dialog: made and shown offscreen with 20,000 contractors
// (the party panel shows the current one), and a planned finish into a
// transfers list of 10,000 (made, added, remembered; the dialog closes).
#include "GuiBenchMain.h"
#include "core/Dates.h"
#include "core/Money.h"
#include "core/Settings.h"
#include "data/DataLayerStartup.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/VqxList.h"
#include "payments/NowyPrzelew.h"
#include "payments/PaymentsParts.h"
#include "payments/Przelewy.h"
#include "ui/CurrencyEdit.h"
#include "ui/LookupCombo.h"

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QTemporaryDir>

#include <memory>

namespace {

// Makes a party that depends only on n, so equal numbers give equal records. Party(1234) has the
// postal code "90-234" and the NIP 5260001234; that sum is too large for 32 bits, hence the LL.
// The account number is the same for every party.
TDane Party(int n)
{
    TDane d;
    d.ID = QStringLiteral("K%1").arg(n);
    d.Firma = d.Nazwa = QStringLiteral(u"Zakład Usług Remontowych nr %1").arg(n);
    d.Miasto = QStringLiteral(u"Łódź");
    d.Adres = QStringLiteral(u"ul. Długa %1").arg(n % 200 + 1);
    d.Kod = QStringLiteral("90-%1").arg(n % 1000, 3, 10, QLatin1Char('0'));
    d.NIP = QStringLiteral("%1").arg(5260000000LL + n);
    d.Konto = QStringLiteral("34124010530000123456789012");
    return d;
}

// A program folder with an identity, the payments parts, a firm and the
// contractors; everything freed at the end.
class TBenchData {
public:
    // The classes and payments parts are registered before the data layer starts, and the lists
    // are filled only after that. The firm takes number 0 and the contractors count from 1, so no
    // contractor repeats the firm's ID.
    explicit TBenchData(int contractors)
    {
        CurrentIdentityName = QStringLiteral("Bench");
        CurrentIdentityFolder = m_home.path() + QStringLiteral("/");
        RegisterListClasses();
        RegisterGenericClasses();
        RegisterPartyItemClass();
        RegisterPaymentsParts();
        StartDataLayer();
        auto *firm = new tVqxItem;
        firm->Dane = Party(0);
        UsersList()->Add(firm);
        UsersList()->SetCurrent(firm);
        for (int i = 1; i <= contractors; ++i) {
            auto *item = new tVqxItem;
            item->Dane = Party(i);
            ContractorsList()->AddRaw(item);
        }
        // Chooses an entry from the middle of the list: index 10,000 when there are 20,000
        // contractors.
        ContractorsList()->SetCurrent(ContractorsList()->GetItem(contractors / 2));
    }
    // The data layer is shut down while its folder is still there, since m_home is destroyed only
    // after this body. Clearing the steps keeps this object's registrations from piling up with
    // those of the next one.
    ~TBenchData()
    {
        FinishDataLayer();
        ClearDataLayerSteps();
        FreeRetiredObjects();
    }

private:
    QTemporaryDir m_home;
};

void BM_NowyPrzelewShown(benchmark::State &state)
{
    TBenchData data(20000);
    for (auto _ : state) {
        auto form = std::make_unique<TeNowyPrzelew>();
        form->FinishConstruction();
        form->show();
        // show() leaves part of the work, such as painting, to queued events; handling them here
        // brings that work into the measured time.
        QApplication::processEvents();
        benchmark::DoNotOptimize(form->ceKwota->Value());
    }
}

void BM_PlannedFinishInto10000(benchmark::State &state)
{
    TBenchData data(100);
    tVqxList *list = PrzelewyList();
    // The recipients go round contractors 1 to 100 and the amounts run from 1 to 900, so the list
    // holds many repeated payees, as for i = 0 and i = 100, which both pay Party(1).
    for (int i = 0; i < 10000; ++i)
        NewPrzelew(0, Party(0), Party(i % 100 + 1), QStringLiteral("Faktura %1").arg(i), EncodeDate(2007, 6, 14),
                   Money::FromInteger(i % 900 + 1), false, true, true, i % 4 == 0);
    auto form = std::make_unique<TeNowyPrzelew>();
    form->FinishConstruction();
    form->show();
    form->eTYtulem->setEditText(QStringLiteral("Faktura FV 12/2007"));
    form->ceKwota->SetValue(Money::FromInteger(121));
    // Selects the planned finish; the form is filled in once, before the loop, so only the click
    // is measured.
    form->cbPlanuj->setChecked(true);
    for (auto _ : state) {
        form->bZakonczClick();
        benchmark::DoNotOptimize(list->Count());
        state.PauseTiming();
        // Takes out the transfer just added, so that every click meets a list of 10,000 instead of
        // one that grows to 10,200 over the 200 iterations. Remove hands over ownership, and the
        // reset destroys the object while the timer is still stopped.
        std::unique_ptr<TVqxPersistent> gone = list->Remove(LastPrzelew());
        gone.reset();
        state.ResumeTiming();
    }
    // The dialog must go before data, whose destructor shuts down the lists the dialog works with.
    form.reset();
}

} // namespace

BENCHMARK(BM_NowyPrzelewShown)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlannedFinishInto10000)->Unit(benchmark::kMicrosecond)->Iterations(200);

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
