// Random sequences of what a user does with the documents of June and July
// 2007 (issue, change, delete, make again, move to the archive) between
// imports of the VAT register: after the last import of both months the
// register's live entries state each document on the lists once, as it is
// now (by its key, rate and figures), the entries of archived documents stay
// as booked, nothing else is live, and the VAT-7 sums follow. The import's
// messages only tell: every one is answered "Anuluj" here, and nothing
// changes by it.
#include "RejestrVatTestSupport.h"

#include "core/Money.h"
#include "core/UiHooks.h"
#include "taxes/RozliczenieVat.h"

#include <cstdio>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace {

using VatAmount = TVatMonthAmount;

// Answers every message "Anuluj" and counts them.
class TCancellingHooks : public THeadlessUiHooks {
public:
    bool MessageDialog(const QString &text) override
    {
        ++Shown;
        if (ParseMessageText(text).ShowCancel)
            ++WithCancel;
        return false;
    }
    int Shown = 0, WithCancel = 0;
};

// (key, rate, net, VAT) of a live entry or a document's row.
using TRow = std::tuple<qint32, qint64, qint64, qint64>;

class RejestrVatSweep : public RejestrVatTest {
protected:
    static TDateTime Day(int m, int d) { return EncodeDate(2007, m, d); }

    // The rows the documents of the list now give the month's register.
    static void ExpectedRows(tVqxList *list, const TMiesiacVAT &month, bool sales, std::multiset<TRow> &rows)
    {
        for (qsizetype i = 0; i < list->Count(); ++i) {
            auto *d = dynamic_cast<TCustomFaktura *>(list->GetItem(i));
            if (!d || !IsSameMonth(d->GetVatBookingDate(), month.MonthStart()))
                continue;
            if (sales ? d->ProForma()
                      : d->PurchaseVatKind() != kzNettoVat && d->PurchaseVatKind() != kzVat)
                continue;
            d->RebuildPodsumowanie();
            for (qsizetype r = 0; r < d->Podsumowanie().RawCount(); ++r) {
                TVATodSprzedazy e;
                e.FillFromVatRow(*d, *static_cast<TPodsumowanieStawek *>(d->Podsumowanie().RawItem(r)));
                rows.insert({d->RegisterKey(), e.Rate().Units(), e.Net().Units(), e.Vat().Units()});
            }
        }
    }

    // The live entries of the months that bear one of the keys.
    static int LiveEntriesOf(const std::set<qint32> &keys, std::initializer_list<TMiesiacVAT *> months)
    {
        int count = 0;
        for (TMiesiacVAT *m : months)
            for (qsizetype i = 0; i < m->EntryCount(); ++i)
                count += !m->Entry(i)->StruckOut() && keys.contains(m->Entry(i)->DocumentKey());
        return count;
    }

    // Whether the month's register and VAT-7 state the documents.
    static bool StatesTheDocuments(TMiesiacVAT &month, const std::set<qint32> &archived)
    {
        bool same = true;
        for (const bool sales : {true, false}) {
            std::multiset<TRow> expected, live;
            ExpectedRows(sales ? InvoicesList() : PurchasesList(), month, sales, expected);
            Money vat;
            for (const TRow &r : expected)
                vat += Money::FromUnits(std::get<3>(r));
            for (qsizetype i = 0; i < month.EntryCount(); ++i) {
                const TWpisVAT &e = *month.Entry(i);
                if (e.StruckOut() || e.IsSprzedaz() != sales)
                    continue;
                if (archived.contains(e.DocumentKey()))
                    vat += e.Vat();
                else
                    live.insert({e.DocumentKey(), e.Rate().Units(), e.Net().Units(), e.Vat().Units()});
            }
            RecalcMonth(&month);
            // The declaration rounds each rate's VAT to whole złoty.
            const Money off = month.Mc(sales ? VatAmount::SalesVat : VatAmount::PurchasesVat) - vat;
            same = same && live == expected && off <= Money::FromInteger(1) && off >= Money::FromInteger(-1);
        }
        return same;
    }
};

TEST_F(RejestrVatSweep, EveryRandomSequenceWithDeletionsEndsWithTheRegisterStatingTheDocuments)
{
    TMiesiacVAT &june = Month(2007, 6);
    TMiesiacVAT &july = Month(2007, 7);
    TCancellingHooks hooks;
    TUiHooks *previous = InstallUiHooks(&hooks);
    const char *nets[] = {"100", "150", "200"};
    const char *rates[] = {"22", "7"};
    const char *numbers[] = {"FV/1", "FV/2", "1/2007"};
    int tried = 0, told = 0, wrong = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::mt19937 rng(seed);
        const auto pick = [&rng](int n) { return int(rng() % unsigned(n)); };
        // A clean register and lists for each sequence.
        for (TMiesiacVAT *m : {&june, &july})
            while (m->EntryCount() > 0)
                (void)m->Wpisy->Remove(m->Entry(0));
        for (tVqxList *list : {InvoicesList(), PurchasesList(), InvoiceArchiveList()})
            while (list->Count() > 0)
                (void)list->Remove(list->GetItem(0));
        std::vector<TCustomFaktura *> docs;
        std::set<qint32> archived;
        const int shownBefore = hooks.Shown;
        const auto issue = [&](bool sale, const char *number, TDateTime date, const char *net, const char *rate,
                               const TDane &party) -> TCustomFaktura * {
            if (sale)
                return &Sale(number, date, net, rate, party);
            return &Purchase(number, date, net, rate, pick(3) == 0 ? kzVat : kzNettoVat, party);
        };
        const auto importBoth = [&] {
            for (TMiesiacVAT *m : {&june, &july}) {
                ImportSalesInvoices(m);
                ImportPurchaseInvoices(m);
            }
        };
        int archivedLive = 0; // the entries of archived documents stay as booked
        bool deleted = false;
        const int steps = 4 + pick(6);
        for (int step = 0; step < steps || !deleted; ++step) {
            const int op = docs.empty() ? 0 : pick(9);
            if (op <= 1) {
                docs.push_back(issue(pick(3) != 0, numbers[pick(3)], Day(6 + pick(2), 1 + pick(28)), nets[pick(3)],
                                     rates[pick(2)], Party(pick(2) ? "Odbiorca A" : "Odbiorca B")));
                continue;
            }
            if (op == 2) {
                importBoth();
                continue;
            }
            if (op == 3 && pick(2)) {
                ImportSalesInvoices(pick(2) ? &june : &july);
                continue;
            }
            const size_t at = size_t(pick(int(docs.size())));
            TCustomFaktura *d = docs[at];
            const bool sale = d->OwnerList == InvoicesList();
            switch (op) {
            case 3:
            case 4: // "Usuń"
                docs.erase(docs.begin() + qsizetype(at));
                (void)d->OwnerList->Remove(d);
                deleted = true;
                break;
            case 5: { // deleted and made again as it was
                const QString number = d->Number();
                const TDane party = d->DaneKontrahenta;
                const TDateTime date = d->IssueDate();
                const Money price = d->Line(0)->Price(), rate = d->Line(0)->VatRate();
                const qint32 mode = d->PurchaseVatKind();
                (void)d->OwnerList->Remove(d);
                deleted = true;
                d = issue(sale, number.toUtf8().constData(), date, "1", "22", party);
                d->Line(0)->SetPrice(price);
                d->Line(0)->SetVatRate(rate);
                if (!sale)
                    d->SetPurchaseVatKind(mode);
                docs[at] = d;
                break;
            }
            case 6:
                d->Line(0)->SetPrice(VatZl(nets[pick(3)]));
                d->Line(0)->SetVatRate(VatZl(rates[pick(2)]));
                break;
            case 7:
                d->SetIssueDate(Day(6 + pick(2), 1 + pick(28)));
                if (sale && pick(4) == 0)
                    d->SetProForma(!d->ProForma());
                break;
            default: // the archive move, sales only
                if (sale) {
                    docs.erase(docs.begin() + qsizetype(at));
                    InvoiceArchiveList()->Add(d->OwnerList->Remove(d).release());
                    if (d->RegisterKey() != 0) {
                        archived.insert(d->RegisterKey());
                        archivedLive = LiveEntriesOf(archived, {&june, &july});
                    }
                }
                break;
            }
        }
        importBoth();
        ++tried;
        if (hooks.Shown > shownBefore)
            ++told;
        if (!StatesTheDocuments(june, archived) || !StatesTheDocuments(july, archived) ||
            LiveEntriesOf(archived, {&june, &july}) != archivedLive) {
            ++wrong;
            ADD_FAILURE() << "sequence " << seed << " ends with the register other than the documents";
        }
    }
    InstallUiHooks(previous);
    EXPECT_EQ(hooks.WithCancel, 0) << "a message that only tells offers Anuluj";
    std::printf("tried %d, told %d, false %d\n", tried, told, wrong);
    EXPECT_EQ(wrong, 0);
}

} // namespace
