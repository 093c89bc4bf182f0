// The cash desk: "Kasa.dat" of one desk with 20 archived reports of 5,000
// entries read and written (rate and the memory the read takes), collecting
// a year of its entries (all, and by a client text), the receipt wizard
// shown over a report of 10,000 entries with 20,000 contractors, recording
// into that report, and a KP's printout filled and recorded.
#include "GuiBenchMain.h"
#include "core/Dates.h"
#include "core/Money.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"
#include "payments/Kasa.h"
#include "payments/NoweKasoweWplata.h"
#include "app/PrintTemplates.h"
#include "ui/CurrencyEdit.h"
#include "ui/LookupCombo.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

// Derives a contractor from n alone, so the same n gives the same data wherever it is called. For
// n = 1234 the name ends in "nr 1234", the house number is 1234 % 200 + 1 = 35, the postcode
// 90-234 and the NIP 5260001234.
TDane Party(int n)
{
    TDane d;
    d.ID = QStringLiteral("K%1").arg(n);
    d.Firma = d.Nazwa = QStringLiteral(u"Zakład Usług Remontowych nr %1").arg(n);
    d.Miasto = QStringLiteral(u"Łódź");
    d.Adres = QStringLiteral(u"ul. Długa %1").arg(n % 200 + 1);
    // Padded with zeros to three digits, so n = 7 gives 90-007.
    d.Kod = QStringLiteral("90-%1").arg(n % 1000, 3, 10, QLatin1Char('0'));
    d.NIP = QString::number(5260000000LL + n);
    return d;
}

// Builds entry n without adding it to a report; the caller owns the result. When n divides by 3 it
// is a TKW, otherwise a TKP, but the number text begins with KP for both.
std::unique_ptr<TWpisKasowy> Entry(int n, const TDane &cashier)
{
    std::unique_ptr<TWpisKasowy> w;
    if (n % 3)
        w = std::make_unique<TKP>();
    else
        w = std::make_unique<TKW>();
    w->SetNumber(QStringLiteral("KP/%1/2007").arg(n));
    w->SetTitleLine(1, QStringLiteral("Faktura VAT nr FV/%1/2007").arg(n));
    // The amounts repeat after 500 entries: n = 0 gives 19,900 units and n = 499 gives 5,009,900.
    w->SetLineAmount(1, Money::FromUnits(10000LL * (n % 500 + 1) + 9900));
    // Adds 0 to 364 days, which stays within 2007. BM_CollectWpisyKasoweYear asks for exactly that
    // year, so no entry falls outside its dates.
    w->SetDocDate(EncodeDate(2007, 1, 1) + (n % 365));
    // Multiples of 97 are cancelled, entry 0 among them.
    w->SetCancelled(n % 97 == 0);
    w->Kasjer = cashier;
    // The remainder keeps clients within the 20,000 contractors that TCashSetup creates from the
    // same Party numbers.
    w->Klient = Party(n % 20000);
    return w;
}

// One desk: 20 archived reports of 5,000 entries and a current one of `current`.
std::unique_ptr<TKasa> BigDesk(int current)
{
    auto kasa = std::make_unique<TKasa>();
    kasa->Kasjer = Party(0);
    kasa->RaportBiezacy().SetNumber(1);
    // Runs on across the reports, so the archived entries are numbered 0 to 99,999 and the current
    // ones start at 100,000.
    int n = 0;
    for (int r = 0; r < 20; ++r) {
        for (int i = 0; i < 5000; ++i)
            kasa->RaportBiezacy().Wpisy().AddRaw(Entry(n++, kasa->Kasjer).release());
        // Closing moves the filled report to the archive, so RaportBiezacy() is asked for again at
        // each use; a reference kept from before this call would not follow the change.
        kasa->ZamknijRaport(false);
    }
    for (int i = 0; i < current; ++i)
        kasa->RaportBiezacy().Wpisy().AddRaw(Entry(n++, kasa->Kasjer).release());
    return kasa;
}

// Writes the list into a stream and returns its bytes. No file is opened here, so the save
// benchmark measures building the image and not the disk.
QByteArray Image(tVqxList &list)
{
    tVqxStream stream;
    list.SaveDataImage(stream);
    return stream.Bytes();
}

// Resident memory of the process in KB, from the second field of statm, which counts pages. The
// factor assumes pages of 4 KB: 25,600 pages give 102,400. Where the file can't be opened the
// result is 0, and the growth worked out from it is 0 too.
long RssKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * 4 : 0;
}

void BM_KasaDatSave(benchmark::State &state)
{
    RegisterKasaClasses();
    tVqxList list;
    // The list takes over the desk from release(). Building it happens before the loop and is not
    // timed.
    list.AddRaw(BigDesk(0).release());
    qint64 bytes = 0;
    for (auto _ : state)
        bytes += Image(list).size();
    state.SetBytesProcessed(bytes);
}

void BM_KasaDatLoad(benchmark::State &state)
{
    RegisterKasaClasses();
    QByteArray image;
    {
        // The source list lives in this block alone, so it is destroyed before the first memory
        // reading and only the image stays.
        tVqxList list;
        list.AddRaw(BigDesk(0).release());
        image = Image(list);
    }
    // Called once the source desk is gone, and again after each loaded list, so that objects still
    // waiting to be freed don't blur the next starting figure.
    FreeRetiredObjects();
    long peak = 0;
    for (auto _ : state) {
        const long before = RssKb();
        auto list = std::make_unique<tVqxList>();
        tVqxStream stream(image);
        list->LoadDataImage(stream);
        // The largest growth is kept because the allocator may hold on to freed pages: a later
        // pass can reuse them and show less growth than the first.
        peak = std::max(peak, RssKb() - before);
        // Freeing the loaded desk is kept out of the load time.
        state.PauseTiming();
        list.reset();
        FreeRetiredObjects();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(qint64(state.iterations()) * image.size());
    state.counters["file_MB"] = image.size() / 1e6;
    // Growth in KB turned into bytes and divided by the image size. An image of 52,428,800 bytes
    // and a growth of 153,600 KB give 3.0.
    state.counters["rss_growth_x_file"] = peak * 1024.0 / image.size();
}

void BM_CollectWpisyKasoweYear(benchmark::State &state)
{
    RegisterKasaClasses();
    std::unique_ptr<TKasa> kasa = BigDesk(0);
    auto target = tVqxList::CreateWorkList();
    // Argument 1 narrows by client. The text occurs in the names of contractors 1234 and 12340 to
    // 12349, who have five entries each among the 100,000, so 55 entries carry it.
    const QString client = state.range(0) ? QStringLiteral("nr 1234") : QString();
    for (auto _ : state)
        benchmark::DoNotOptimize(CollectWpisyKasowe(*target, kasa.get(), nullptr, EncodeDate(2007, 1, 1),
                                                    EncodeDate(2007, 12, 31), QString(), client, QString(), false));
    state.counters["entries"] = double(target->RawCount());
    // Emptied while the desk whose entries were collected still exists.
    target->ClearQuiet();
}

// The program folder with 20,000 contractors, a user and the desks list
// holding one desk with a current report of 10,000 entries.
struct TCashSetup {
    // As a member it outlives the destructor's body, so the folder is still there while the lists
    // are freed.
    QTemporaryDir Home;
    TCashSetup()
    {
        CurrentIdentityName = QStringLiteral("Bench");
        // Set before the lists are created, so that code going by these globals finds the
        // temporary folder. The slash is added because path() ends without one.
        CurrentIdentityFolder = Home.path() + QStringLiteral("/");
        RegisterListClasses();
        RegisterGenericClasses();
        RegisterPartyItemClass();
        RegisterKasaClasses();
        CreatePartyLists();
        for (int i = 0; i < 20000; ++i) {
            auto *item = new tVqxItem;
            item->Dane = Party(i);
            ContractorsList()->AddRaw(item);
        }
        auto *user = new tVqxItem;
        user->Dane = Party(0);
        UsersList()->AddRaw(user);
        StartKasaLists();
        auto kasa = std::make_unique<TKasa>();
        kasa->SetCurrent(true);
        kasa->RaportBiezacy().SetNumber(1);
        for (int i = 0; i < 10000; ++i)
            kasa->RaportBiezacy().Wpisy().AddRaw(Entry(i, kasa->Kasjer).release());
        KasaList()->Add(kasa.release());
    }
    ~TCashSetup()
    {
        // Undoes the setup in reverse, cash lists before party lists, and frees the retired
        // objects once both are gone.
        FreeKasaLists();
        FreePartyLists();
        FreeRetiredObjects();
    }
};

void BM_WizardShown(benchmark::State &state)
{
    TCashSetup setup;
    for (auto _ : state) {
        TeNoweKasoweWplata form;
        // Called after the constructor has returned and before the form is filled or shown;
        // BM_WizardZapisz keeps the same order.
        form.FinishConstruction();
        form.SetPrefill(Party(7), QStringLiteral("Faktura VAT nr FV/7/2007"), Money::FromInteger(100));
        form.show();
        // Handles the events that show() leaves pending, so the time includes them and not just
        // the call. Building and destroying the form are timed as well.
        QApplication::processEvents();
    }
}

void BM_WizardZapisz(benchmark::State &state)
{
    TCashSetup setup;
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<TeNoweKasoweWplata>();
        form->FinishConstruction();
        form->SetOutside();
        form->eTytulem[0]->setCurrentText(QStringLiteral("Zaliczka"));
        form->eKwota[0]->SetValue(Money::FromInteger(10));
        state.ResumeTiming();
        form->bZapiszClick();
        // The click alone is timed; preparing the form and destroying it are not.
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
    // The report starts with 10,000 entries and is not reset between passes, so 20 clicks that
    // each record one entry end at 10,020.
    state.counters["entries"] = double(DefaultKasa()->RaportBiezacy().Wpisy().RawCount());
}

void BM_KpFilledAndRecorded(benchmark::State &state)
{
    TCashSetup setup;
    // Must come before the loop, where LoadPrintTemplate looks a template up by pattern.
    InstallProgramTemplates();
    TKasa *kasa = DefaultKasa();
    for (auto _ : state) {
        auto kp = std::make_unique<TKP>();
        kp->Klient = Party(3);
        kp->Kasjer = kasa->Kasjer;
        kp->SetNumber(QStringLiteral("KP/1/2007"));
        kp->SetTitleLine(1, QStringLiteral("Faktura VAT nr FV/3/2007"));
        kp->SetLineAmount(1, Money::FromInteger(121));
        kp->SetDocDate(Today());
        QStringList fields;
        kp->FillStdPola(fields);
        // Added to the fields the entry filled in itself, in the form name=value, before the
        // template is loaded.
        fields << QStringLiteral("CO=KP");
        benchmark::DoNotOptimize(LoadPrintTemplate(QStringLiteral("wzorzec_kp*.vqx"), fields));
        // Hands the entry to the desk, so kp must not be used afterwards; the printout is filled
        // first for that reason. Entries stay in the report, which grows with the passes.
        DodajWpis(*kasa, std::move(kp));
    }
}

} // namespace

// A fixed count stops the library from calling the function again with more passes to reach its
// minimum time, which would rebuild the 100,000 entries on each call.
BENCHMARK(BM_KasaDatSave)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_KasaDatLoad)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CollectWpisyKasoweYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WizardShown)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WizardZapisz)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_KpFilledAndRecorded)->Unit(benchmark::kMillisecond)->Iterations(50);

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
