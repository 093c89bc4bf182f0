// The correspondence journal over 20,000 items: a module refresh (filter and
// grid) with no filter, and with a text filter. One core.
#include "contacts/Korespondencja.h"
#include "contacts/ModulKorespondencja.h"
#include "core/Dates.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/VqxList.h"
#include "ui/VqxGrid.h"

#include "GuiBenchMain.h"

#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QTemporaryDir>

namespace {

// Fills the shared journal once for both benchmarks: a list that already holds items is left as it
// is, though the registrations above the check are run again.
void MakeItems()
{
    CurrentIdentityName = QStringLiteral("Bench");
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterPartyItemClass();
    Opcje().WybierajWszystko = true;
    StartCorrespondenceLists();
    tVqxList *list = CorrespondenceList();
    if (list->RawCount() > 0)
        return;
    for (int i = 0; i < 20000; ++i) {
        auto *k = new TKorespondencja;
        // Even items are incoming and odd ones outgoing, so an item is exactly one of the two.
        k->SetBBool(TKorespondencja::bPrzychodzaca, i % 2 == 0);
        k->SetBBool(TKorespondencja::bWychodzaca, i % 2 == 1);
        // i % 6 runs from 0 to 5 and the second remainder keeps the index within 0 to 4. For 5 the
        // index is 0 but the value false, so every sixth item has no channel set.
        k->SetBBool(TKorespondencja::Channels[size_t(i % 6 % 5)], i % 6 != 5);
        k->SetBBool(TKorespondencja::bPilna, i % 7 == 0);
        k->SetBStr(TKorespondencja::sNumer, QStringLiteral("Kor-P/%1/2007").arg(i + 1));
        k->SetBStr(TKorespondencja::sMiejsce, QStringLiteral("Opole"));
        k->SetBStr(TKorespondencja::sDotyczy, QStringLiteral(u"Sprawa nr %1").arg(i % 300));
        k->SetBStr(TKorespondencja::sGrupa, QStringLiteral("Grupa %1").arg(i % 10));
        k->SetBStr(TKorespondencja::sTresc,
                   QStringLiteral(u"Uprzejmie informujemy, że przesyłka numer %1 została nadana.").arg(i));
        // Days stop at 28, so the date exists in February as well.
        k->SetBDate(TKorespondencja::dSporzadzenia, EncodeDate(2007, 1 + i % 12, 1 + i % 28));
        k->SetBCurr(TKorespondencja::cKwota, Money::FromInteger(i % 500));
        // 2,000 different names over 20,000 items, ten items to a name.
        k->Korespondent.Firma = k->Korespondent.Nazwa = QStringLiteral(u"Zakład Usług nr %1").arg(i % 2000);
        k->Korespondent.Miasto = QStringLiteral(u"Łódź");
        k->Korespondent.Adres = QStringLiteral(u"ul. Długa %1").arg(i % 200 + 1);
        list->AddRaw(k);
    }
}

void BM_CorrespondenceModuleRefresh(benchmark::State &state)
{
    MakeItems();
    TeModulKorespondencja form;
    form.FinishConstruction();
    form.resize(1280, 800);
    form.show();
    for (auto _ : state)
        form.RefreshList();
    // Read after the loop, so it adds nothing to the time; it shows how much the grid held.
    state.counters["rows"] = double(form.sg->RowCount());
}

void BM_CorrespondenceModuleTextFilter(benchmark::State &state)
{
    MakeItems();
    TeModulKorespondencja form;
    form.FinishConstruction();
    form.resize(1280, 800);
    form.show();
    // Set before the loop, so whatever the change itself sets off is not timed. Of the 2,000
    // correspondent names 1,111 contain this text (1, 10 to 19, 100 to 199, 1000 to 1999), and
    // they stand on 11,110 items.
    form.eKto->setText(QStringLiteral(u"nr 1"));
    for (auto _ : state)
        form.RefreshList();
    state.counters["rows"] = double(form.sg->RowCount());
}

} // namespace

BENCHMARK(BM_CorrespondenceModuleRefresh)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CorrespondenceModuleTextFilter)->Unit(benchmark::kMillisecond)->Iterations(5);

MORWEK_BENCH_MAIN(argc, argv)
{
    QTemporaryDir home;
    // The variable and the folder are set before the forms and lists are made; the temporary
    // folder lasts until the benchmarks have returned.
    qputenv("MORWEK_HOME", home.path().toUtf8());
    CurrentIdentityFolder = home.path() + QStringLiteral("/");
    return RunGuiBenchmarks(argc, argv);
}
