// Subscriptions at size. Prints, one figure a line (medians of a few runs):
//   - 1,000 due subscriptions of 3 lines invoiced into an invoices list of
//     100,000 documents, without printing or mail, the final save left out
//     (target: under 2 s);
//   - the "to invoice" selection over 10,000 subscriptions of 3 lines.
#include "BenchDocumentLists.h"
#include "BenchParties.h"
#include "core/Dates.h"
#include "data/VqxList.h"
#include "documents/TowaryItem.h"
#include "modules/Abonament.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QDateTime>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Measures with the steady clock, which keeps running although main() fixes the program's date and
// time.
double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Sorts its own copy, so the caller's figures keep their order. The list must not be empty. Three
// runs give the element at index 1 and five the one at index 2; an even count would give the upper
// of the two middle ones.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Returns a subscription the caller must hand to a list. Prices come from rng, so the order of
// calls decides the data.
TAbonament *NewSubscription(std::mt19937 &rng, int number)
{
    auto *a = new TAbonament;
    a->SetNewFormat(true);
    a->SetName(QStringLiteral("Abonament %1").arg(number));
    a->SetLocation(QStringLiteral("Warszawa"));
    // Needed just for its data, which is copied in the next line; the contractor itself is freed
    // on return.
    std::unique_ptr<tVqxItem> party(bench::NewContractor(rng, number));
    a->Dane = party->Dane;
    for (int l = 0; l < 3; ++l) {
        auto *line = new TTowaryItem;
        line->SetName(QStringLiteral(u"Usługa %1").arg(l));
        // The remainder is 0 to 89, so prices run from 10 to 99; the quantities of the three lines
        // are 1, 2 and 3.
        line->SetPrice(Money::FromInteger(10 + int(rng() % 90)));
        line->SetVatRate(Money::FromInteger(22));
        line->SetQuantity(Money::FromInteger(1 + l));
        a->Pozycje().AddRaw(line);
    }
    a->SetTryb(TBillingMode::FullCurrentMonths);
    a->SetStart(EncodeDate(2007, 1, 1));
    // The mode and the start date must be set by now, as the first period is worked out from them.
    // Its four dates are then stored as the next invoice to issue.
    const TAbonamentOkres p = a->GetNextPeriod();
    a->SetNextInvoice(p.Next);
    a->SetNextFor(p.For);
    a->SetNextFrom(p.From);
    a->SetNextTo(p.To);
    return a;
}

void FillInvoices(tVqxList &invoices, int count)
{
    for (int i = 1; i <= count; ++i) {
        auto *f = new TFaktura;
        f->SetNumber(QStringLiteral("FV/%1/2006").arg(i));
        f->SetVatInvoice(true);
        // The month stays within 1 to 12 and the day within 1 to 28, so the date is valid in
        // February too: i = 13 gives 14 February 2006.
        f->SetIssueDate(EncodeDate(2006, 1 + i % 12, 1 + i % 28));
        TPozycjaFields line;
        line.Name = QStringLiteral(u"Usługa");
        line.Quantity = Money::FromInteger(1);
        line.Price = Money::FromInteger(100);
        line.VatRate = Money::FromInteger(22);
        f->AddPozycja(line);
        invoices.AddRaw(f);
    }
}

} // namespace

MORWEK_BENCH_MAIN(argc, argv)
{
    // Qt chooses its platform plugin when the application object is built, so this has to come
    // first. A value set from outside is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ResetOpcjeToDefaults();
    TBenchDocumentLists lists;
    StartSubscriptions();
    // Fixes "today" at the end of January 2007, so which subscriptions are due doesn't depend on
    // the day of the run.
    SetFixedClock(QDateTime(QDate(2007, 1, 31), QTime(9, 0)));
    auto firm = std::make_unique<tVqxItem>();
    firm->Dane.Nazwa = QStringLiteral("Moja Firma");
    UsersList()->Add(firm.get());
    // The list gets the pointer first through get(); release() then gives up ownership, so the
    // firm is not freed twice.
    UsersList()->SetCurrent(firm.release());
    // A fixed seed makes the generated data the same in every run of the program.
    std::mt19937 rng(43);

    tVqxList &invoices = *InvoicesList();
    invoices.Count();
    std::vector<double> runs;
    for (int run = 0; run < 3; ++run) {
        // The previous run added its own invoices, so the list is rebuilt; otherwise the second
        // run would start from 101,000 documents instead of 100,000.
        invoices.FreeItems();
        FillInvoices(invoices, 100000);
        Opcje().NumerFa.Numer = 0;
        tVqxList &subscriptions = *SubscriptionsList();
        subscriptions.FreeItems();
        // Borrowed pointers: the subscriptions belong to the list, and this selection ends with
        // the run, before the next one frees them.
        QList<TAbonament *> due;
        for (int i = 0; i < 1000; ++i) {
            TAbonament *a = NewSubscription(rng, i);
            subscriptions.AddRaw(a);
            due << a;
        }
        const auto start = Clock::now();
        const QList<TFaktura *> made = InvoiceEach(due, false);
        runs.push_back(Seconds(start));
        // A shortfall is printed because invoicing fewer subscriptions would make the time look
        // better than it is.
        if (made.size() != 1000)
            std::printf("only %lld invoices made\n", static_cast<long long>(made.size()));
    }
    std::printf("invoice 1,000 due subscriptions into 100,000 invoices: %.0f ms (median of 3; target < 2000 ms)\n",
                Median(runs) * 1000);

    tVqxList &subscriptions = *SubscriptionsList();
    // Drops the 1,000 subscriptions left from the last run, so the selection works over exactly
    // 10,000.
    subscriptions.FreeItems();
    for (int i = 0; i < 10000; ++i)
        subscriptions.AddRaw(NewSubscription(rng, i));
    auto target = tVqxList::CreateWorkList();
    TSubscriptionFilter filter;
    filter.ToInvoice = true;
    std::vector<double> selects;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        SelectSubscriptions(*target, filter);
        selects.push_back(Seconds(start));
    }
    std::printf("select the due ones of 10,000 subscriptions of 3 lines: %.0f ms (median of 5)\n",
                Median(selects) * 1000);
    // The selection is emptied before the subscriptions it was filled from are freed.
    target->ClearQuiet();
    FreeSubscriptions();
    return 0;
}
