// Documents: the VAT summary of a long document and its totals, reading and
// writing invoices files of 1,000, 10,000 and 100,000 VAT invoices (3 lines, one payment,
// realistic parties), and the goods chooser lines of a 20,000-record
// warehouse.
//
// A kind list of invoices keeps the 16-bit list form of its data file (at
// most 32,767 documents), so the 100,000 invoices are read and written as the
// body of a 32-bit list: the document records, which are what is measured,
// are the same. Throughput is bytes of the image per second; the peak
// benchmarks report how far one load or one save raises the peak resident
// memory, against the image size.
#include "BenchParties.h"
#include "core/Dates.h"
#include "platform/MemoryPolicy.h"
#include "core/Money.h"
#include "data/GenericItems.h"
#include "data/SmallRows.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/TowaryItem.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <map>
#include <random>

namespace {

using bench::Digits;
using bench::kCities;
using bench::kFirms;
using bench::kNames;
using bench::Pick;

const char16_t *const kGoods[] = {u"Śruba stalowa M8", u"Wkręt do drewna", u"Farba emulsyjna biała 10 l",
                                  u"Kabel miedziany 3x2,5", u"Usługa montażu", u"Papier ksero A4",
                                  u"Młotek ślusarski", u"Taśma izolacyjna", u"Zawias meblowy", u"Klej montażowy"};

// The fields come from the generator passed in, so the same seed and order of calls give the same
// party. Adding, removing or reordering a draw changes the parties and invoices made after it, and
// with them the image sizes.
TDane NewParty(std::mt19937 &rng)
{
    TDane d;
    d.Nazwisko = Pick(rng, kNames);
    d.Imie = QStringLiteral("Jan");
    d.Zwrot = QStringLiteral("Pan");
    d.Firma = Pick(rng, kFirms) + QStringLiteral(u" „") + d.Nazwisko + QStringLiteral(u"”");
    d.Nazwa = d.Firma;
    // First three letters of the surname in capitals, then three digits: Kowalski with 123 would
    // give KOW123. Nothing here keeps the IDs unique.
    d.ID = d.Nazwisko.left(3).toUpper() + Digits(rng, 3);
    d.Adres = QStringLiteral(u"ul. Długa %1/%2").arg(rng() % 200 + 1).arg(rng() % 40 + 1);
    d.AdresWysylki = d.Adres;
    d.Kod = Digits(rng, 2) + u'-' + Digits(rng, 3);
    d.KodWysylki = d.Kod;
    d.Miasto = Pick(rng, kCities);
    d.MiastoWysylki = d.Miasto;
    d.NIP = Digits(rng, 10);
    d.Konto = Digits(rng, 26);
    d.Telefon = QStringLiteral("+48 %1 %2").arg(Digits(rng, 2), Digits(rng, 7));
    d.Email = QStringLiteral("biuro@") + d.Nazwisko.left(4).toLower() + QStringLiteral(".pl");
    return d;
}

// Builds one VAT invoice with three lines and a payment of the whole gross total. The seller is
// passed in, so that all invoices of a list share one, while the buyer is new each time.
TFaktura *NewInvoice(std::mt19937 &rng, int number, const TDane &seller)
{
    auto *doc = new TFaktura;
    doc->SetNumber(QStringLiteral("FV/%1/2007").arg(number));
    doc->SetPaymentForm(QStringLiteral("przelew 14 dni"));
    doc->SetVatInvoice(true);
    // Days stop at 28, so the date exists in every month, February included.
    const TDateTime issued = EncodeDate(2007, 1 + int(rng() % 12), 1 + int(rng() % 28));
    doc->SetIssueDate(issued);
    doc->SetSaleDate(issued);
    doc->SetDueDate(issued + 14);
    doc->DaneFirmy = seller;
    doc->DaneKontrahenta = NewParty(rng);
    static const int rates[] = {22, 7, 3, 0};
    for (int i = 0; i < 3; ++i) {
        TPozycjaFields f;
        f.Name = Pick(rng, kGoods);
        f.Unit = QStringLiteral("szt.");
        f.Code = QStringLiteral("KOD%1").arg(rng() % 5000);
        f.Quantity = Money::FromInteger(1 + qint64(rng() % 20));
        f.Price = Money::FromUnits(qint64(rng() % 5000000));
        f.VatRate = Money::FromInteger(rates[rng() % 4]);
        doc->AddPozycja(f);
    }
    // Must follow the loop above, because the gross total is read here and has to cover all three
    // lines. The payment is dated 10 days after issue, inside the 14-day term. release() gives up
    // the smart pointer's ownership, and the raw pointer goes to the document's payment list.
    doc->Wplaty().AddRaw(NewWplata(QStringLiteral("wpłata"), doc->GetGrossTotal(), issued + 10, false, false, true)
                             .release());
    return doc;
}

// The seed is fixed, so the load and save benchmarks work on the same invoices for a given count.
// A shorter list is the beginning of a longer one: the first 1,000 of 10,000 invoices equal the
// list made for 1,000. Classes are registered before any object is made.
std::unique_ptr<TVqxList32> MakeInvoices(int count)
{
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterSmallRowClasses();
    RegisterDocumentClasses();
    std::mt19937 rng(2007);
    const TDane seller = NewParty(rng);
    auto list = std::make_unique<TVqxList32>();
    for (int i = 0; i < count; ++i)
        list->AddRaw(NewInvoice(rng, i + 1, seller));
    return list;
}

// The image of count invoices, made once for each count.
const QByteArray &InvoicesImage(int count)
{
    static std::map<int, QByteArray> images;
    // Indexing inserts an empty array for a new count, and emptiness then means that the image is
    // still to be built. References into a std::map stay valid when other counts are added, so
    // callers may keep the returned one.
    QByteArray &image = images[count];
    if (image.isEmpty()) {
        auto list = MakeInvoices(count);
        tVqxStream s;
        list->SaveDataImage(s);
        image = s.TakeBytes();
    }
    return image;
}

// Returns the number that follows key, which must include the colon. From "VmHWM:   350000 kB" it
// cuts the key, trims the spaces and takes the part before the next space, 350000. The result is
// -1 if the file cannot be opened or no line starts with the key.
qint64 StatusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(strlen(key))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The rise of the peak resident memory over work, in bytes (this process).
template <class Work> qint64 PeakRiseOf(Work work)
{
    // Memory freed earlier but still resident could be reused by work without raising the peak, so
    // it is returned before the baseline is taken.
    GiveFreedMemoryBack();
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5"); // peak := current
    // QFile buffers the write, so closing is what makes sure the reset has reached the kernel
    // before the baseline is read.
    clear.close();
    const qint64 before = StatusKb("VmRSS:");
    work();
    // The status values are in kB, hence the factor. With 200,000 before and a peak of 350,000 the
    // result is 150,000 * 1024 = 153,600,000 bytes.
    return (StatusKb("VmHWM:") - before) * 1024;
}

// ---- the summary ----

TFaktura &LongDocument()
{
    // Built on the first call and kept until the process ends, so both summary benchmarks measure
    // the same document and the building is not repeated.
    static TFaktura *doc = [] {
        auto *d = new TFaktura;
        d->SetDiscount(Money::FromInteger(5));
        static const int rates[] = {22, 7, 3, 0};
        std::mt19937 rng(17);
        for (int i = 0; i < 1000; ++i) {
            TPozycjaFields f;
            f.Name = QStringLiteral("Towar %1").arg(i);
            f.Quantity = Money::FromUnits(qint64(1 + rng() % 100000));
            f.Price = Money::FromUnits(qint64(rng() % 10000000));
            // The index picks the rate, so the 1,000 lines split evenly, 250 to each of the four
            // rates. The discounts of 0 to 9 on the lines come on top of the document's own 5.
            f.VatRate = Money::FromInteger(rates[i % 4]);
            d->AddPozycja(f)->SetDiscount(double(rng() % 10));
        }
        return d;
    }();
    return *doc;
}

void BM_RebuildPodsumowanie(benchmark::State &state)
{
    TFaktura &doc = LongDocument();
    for (auto _ : state) {
        doc.RebuildPodsumowanie();
        benchmark::DoNotOptimize(doc.Podsumowanie().RawCount());
    }
}
BENCHMARK(BM_RebuildPodsumowanie)->Unit(benchmark::kMicrosecond);

void BM_SixZlotyTotals(benchmark::State &state)
{
    TFaktura &doc = LongDocument();
    for (auto _ : state) {
        // All six results go into one sum that is handed to DoNotOptimize, so none of the calls
        // can be dropped as unused.
        Money sum = doc.GetNetTotal() + doc.GetGrossTotal() + doc.GetVatTotal() + doc.GetNetTotalBefore() +
                    doc.GetGrossTotalBefore() + doc.GetVatTotalBefore();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SixZlotyTotals)->Unit(benchmark::kMicrosecond);

// ---- the invoices file ----

void BM_LoadInvoices(benchmark::State &state)
{
    // The image is fetched before the loop, so building it on first use is not timed.
    const QByteArray &image = InvoicesImage(int(state.range(0)));
    for (auto _ : state) {
        auto list = std::make_unique<TVqxList32>();
        tVqxStream s(image);
        list->LoadDataImage(s);
        benchmark::DoNotOptimize(list->RawCount());
        // Destroying up to 100,000 invoices would distort the load time, so the list is emptied
        // while the clock stands still.
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(qint64(state.iterations()) * image.size());
    state.counters["image_MB"] = double(image.size()) / 1e6;
}
// Each Arg becomes state.range(0) and gives a row of its own. Iterations are fixed at three, so
// the library does not search for a count itself.
BENCHMARK(BM_LoadInvoices)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_SaveInvoices(benchmark::State &state)
{
    auto list = MakeInvoices(int(state.range(0)));
    qint64 bytes = 0;
    for (auto _ : state) {
        // A new stream on each pass, so the growth of its buffer from empty is part of every
        // measured save.
        tVqxStream s;
        list->SaveDataImage(s);
        QByteArray out = s.TakeBytes();
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(qint64(state.iterations()) * bytes);
    state.counters["image_MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_SaveInvoices)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_PeakMemoryLoadInvoices(benchmark::State &state)
{
    // The image is in memory before PeakRiseOf takes its baseline, so its own bytes are not part
    // of the rise.
    const QByteArray &image = InvoicesImage(int(state.range(0)));
    qint64 rise = 0;
    for (auto _ : state) {
        // Declared outside the lambda so that the loaded list outlives the measured work and is
        // freed only after the peak has been read. The stream ends with the lambda, but the peak
        // still includes it.
        std::unique_ptr<TVqxList32> list;
        rise = PeakRiseOf([&] {
            list = std::make_unique<TVqxList32>();
            tVqxStream s(image);
            list->LoadDataImage(s);
        });
    }
    state.counters["image_MB"] = double(image.size()) / 1e6;
    state.counters["peak_MB"] = double(rise) / 1e6;
    state.counters["peak_per_file"] = double(rise) / double(image.size());
}
BENCHMARK(BM_PeakMemoryLoadInvoices)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_PeakMemorySaveInvoices(benchmark::State &state)
{
    // The list exists before the baseline is taken, so the rise covers what saving adds and not
    // the invoices themselves.
    auto list = MakeInvoices(int(state.range(0)));
    qint64 rise = 0, bytes = 0;
    for (auto _ : state)
        rise = PeakRiseOf([&] {
            tVqxStream s;
            list->SaveDataImage(s);
            bytes = s.Size();
        });
    state.counters["image_MB"] = double(bytes) / 1e6;
    state.counters["peak_MB"] = double(rise) / 1e6;
    state.counters["peak_per_file"] = double(rise) / double(bytes);
}
BENCHMARK(BM_PeakMemorySaveInvoices)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(1000)->Arg(10000)->Arg(100000);

// ---- goods chooser lines ----

void BM_ListTowaryEx(benchmark::State &state)
{
    std::mt19937 rng(20000);
    tVqxList goods;
    for (int i = 0; i < 20000; ++i) {
        auto *t = new TTowaryItem;
        // Ten goods with 1,000 possible suffixes give at most 10,000 names, so some of the 20,000
        // records must share one. The codes K0 to K19999 are unique.
        t->SetName(Pick(rng, kGoods) + QStringLiteral(" %1").arg(rng() % 1000));
        t->SetUnit(QStringLiteral("szt."));
        t->SetCode(QStringLiteral("K%1").arg(i));
        t->SetGroup(Pick(rng, kCities));
        t->SetProducer(Pick(rng, kNames));
        t->SetPrice(Money::FromUnits(qint64(rng() % 1000000)));
        t->SetQuantity(Money::FromInteger(qint64(rng() % 100)));
        goods.AddRaw(t);
    }
    TStringsWithObjects strings;
    for (auto _ : state)
        benchmark::DoNotOptimize(ListTowaryEx(&goods, strings, 0, 0, 0, QString(), 0));
}
BENCHMARK(BM_ListTowaryEx)->Unit(benchmark::kMillisecond);

} // namespace

MORWEK_BENCH_DEFAULT_MAIN()
