// The documents module (250) over 50,000 correction notes and 50,000
// complaint reports with parties, of which 10,000 lie in the year shown: a
// refresh (filter and grid). One core.
#include "core/Dates.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/SmallRows.h"
#include "data/VqxList.h"
#include "documents/DocumentLists.h"
#include "documents/SmallDocuments.h"
#include "modules/ModulDokumenty.h"
#include "modules/ZgloszenieReklamacyjne.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"

#include "GuiBenchMain.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

// No fixed clock is set in this benchmark, so the shown year follows the day of the run. The item
// dates are derived from it and keep their share in that year.
int ThisYear() { return YearOf(Today()); }

// Names and e-mails repeat after 2,000 parties, phones after 1,000 and streets after 200. For
// example, 2001 gives firm nr 1, street number 2 and a phone ending in 1.
TDane Party(int i)
{
    TDane d;
    d.Firma = d.Nazwa = QStringLiteral(u"Zakład Usług nr %1").arg(i % 2000);
    d.Miasto = QStringLiteral(u"Łódź");
    d.Kod = QStringLiteral("90-001");
    d.Adres = QStringLiteral(u"ul. Długa %1").arg(i % 200 + 1);
    d.Telefon = QStringLiteral("42 555 %1").arg(i % 1000);
    d.Email = QStringLiteral("biuro%1@example.pl").arg(i % 2000);
    return d;
}

// One item in ten lies in this year, the others years before.
TDateTime DateOf(int i, int year)
{
    // Items outside this year spread over the five years before it. With year 2007, i = 13 gives
    // 2007 - 1 - 3 = 2003, month 2, day 14. Days stop at 28, so the date is valid in any month.
    return EncodeDate(i % 10 == 0 ? year : year - 1 - i % 5, 1 + i % 12, 1 + i % 28);
}

void MakeItems()
{
    CurrentIdentityName = QStringLiteral("Bench");
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterSmallRowClasses();
    RegisterDocumentClasses();
    RegisterPartyItemClass();
    StartDocumentLists();
    StartComplaintsList();
    // Items already present mean an earlier call filled both lists; filling again would double the
    // data.
    if (ComplaintsList()->RawCount() > 0)
        return;
    const int year = ThisYear();
    for (int i = 0; i < 50000; ++i) {
        auto *n = new TNotaKorygujaca;
        n->Dane = Party(i);
        n->SetNumber(QStringLiteral("Nota/%1/2007").arg(i + 1));
        n->SetWrongText(QStringLiteral("ul. Polna 1"));
        n->SetCorrectText(QStringLiteral("ul. Polna 11"));
        n->SetInvoiceNumber(QStringLiteral("FV/%1/2007").arg(i + 1));
        n->SetNoteDate(DateOf(i, year));
        CorrectionNotesList()->AddRaw(n);
        auto *z = new TZgloszenieReklamacyjne;
        // The shift by 7 gives the complaint another party than the note made in the same round.
        z->Dane = Party(i + 7);
        z->SetNumber(QStringLiteral("ZR/%1/2007").arg(i + 1));
        z->SetGoods(QStringLiteral("Czajnik elektryczny %1").arg(i % 50));
        z->SetGoodsValue(Money::FromInteger(100 + i % 300));
        // The shift by 5 moves this year's complaints to i = 5, 15, 25 and so on, while this
        // year's notes sit at 0, 10, 20. Each list has 5,000 of them, which makes the 10,000 in
        // the year.
        z->SetAcceptedDate(DateOf(i + 5, year));
        ComplaintsList()->AddRaw(z);
    }
}

void BM_DocumentsModuleRefresh(benchmark::State &state)
{
    MakeItems();
    TeModulDokumenty form;
    form.FinishConstruction();
    form.resize(1280, 800);
    form.show();
    form.belka->SelectYear();
    // One refresh before the loop keeps the work of a first fill out of the measured time.
    form.RefreshList();
    for (auto _ : state)
        form.RefreshList();
    state.counters["rows"] = double(form.sg->RowCount() - 2);
}

} // namespace

// The iteration count is fixed at 5 instead of being chosen by the library from the elapsed time.
BENCHMARK(BM_DocumentsModuleRefresh)->Unit(benchmark::kMillisecond)->Iterations(5);

MORWEK_BENCH_MAIN(argc, argv)
{
    // The temporary folder lives until the benchmarks have returned. Both paths are set before
    // they start, so the lists work in this folder and not in a user's data.
    QTemporaryDir home;
    qputenv("MORWEK_HOME", home.path().toUtf8());
    CurrentIdentityFolder = home.path() + QStringLiteral("/");
    return RunGuiBenchmarks(argc, argv);
}
