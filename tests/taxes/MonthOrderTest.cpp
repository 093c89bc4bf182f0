// Figures carried from month to month over a year (the book's year-to-date
// income, tax and advances, the VAT excess carried forward, the lump-sum
// months) depend on the entries alone: random years of entries, some months
// never opened and some closed, give the same figures in every month whether
// the months are computed in order, in reverse, only the last one, or each
// twice.
#include "RyczaltTestSupport.h"

#include "data/GenericSlotAccess.h"
#include "taxes/Ksiazka.h"
#include "taxes/RozliczenieVat.h"

#include <functional>
#include <random>

namespace {

enum class TRegister { Book, Vat, LumpSum };

struct TCase {
    const char *Name;
    TRegister Kind;
    int Year;
    bool Flat; // the book's method
};

const TCase kCases[] = {
    {"book on the scale, 2007", TRegister::Book, 2007, false},
    {"book on the flat rate, 2007", TRegister::Book, 2007, true},
    {"book on the scale, 2005 (advances to 10 grosze)", TRegister::Book, 2005, false},
    {"book on the scale of a year the scale lacks", TRegister::Book, 2009, false},
    {"VAT register, monthly and quarterly", TRegister::Vat, 2007, false},
    {"lump-sum register", TRegister::LumpSum, 2007, false},
};

enum class TOrder { InOrder, Reverse, LastOnly, EachTwice };

// The months computed in the order's sequence; last is the year's last
// month that exists.
// Every amount a month stores, 1..last, by its number: the months are
// compared whole, whatever their amounts are named.
void StoredAmounts(const tVqxMegaItem &month, int last, const std::function<void(int, Money)> &visit)
{
    for (int n = 1; n <= last; ++n)
        visit(n, NumberedSlots(month).GetMCurr(n));
}

std::vector<int> Sequence(TOrder order, int last)
{
    std::vector<int> months;
    switch (order) {
    case TOrder::InOrder:
        for (int m = 1; m <= 12; ++m)
            months.push_back(m);
        break;
    case TOrder::Reverse:
        for (int m = 12; m >= 1; --m)
            months.push_back(m);
        break;
    case TOrder::LastOnly:
        months.push_back(last);
        break;
    case TOrder::EachTwice:
        for (int m = 1; m <= 12; ++m)
            months.insert(months.end(), {m, m});
        break;
    }
    return months;
}

class MonthOrder : public RyczaltTest {
protected:
    // A whole number of złoty from lo to hi, with random grosze.
    static Money Amount(std::mt19937 &rng, int lo, int hi)
    {
        std::uniform_int_distribution<int> zl(lo, hi), gr(0, 99);
        return Money::FromInteger(zl(rng)) + Money::FromUnits(qint64(gr(rng)) * 100);
    }
    static bool Chance(std::mt19937 &rng, int percent) { return int(rng() % 100) < percent; }

    // The year of the case made from the seed: months that exist hold
    // random entries, the others were never opened. Returns how many of the
    // first months are to be closed (computed in order first).
    static int MakeYear(const TCase &c, unsigned seed)
    {
        std::mt19937 rng(seed);
        KsiazkaList()->Clear();
        GetRejestrVAT().Miesiace->Clear();
        GetRyczalt().Miesiace->Clear();
        const int closedPrefix = Chance(rng, 40) ? 1 + int(rng() % 6) : 0;
        if (c.Kind == TRegister::Vat && Chance(rng, 50)) {
            // December of the year before carries its excess into January.
            TMiesiacVAT &december = VatTest::Month(c.Year - 1, 12);
            Purchase(december, "5000,00", "1100,00");
        }
        for (int m = 1; m <= 12; ++m) {
            if (Chance(rng, 35))
                continue; // never opened
            const int entries = int(rng() % 5);
            switch (c.Kind) {
            case TRegister::Book: {
                TMiesiacKsiazka *month = GetKsiazka().GetMonth(EncodeDate(c.Year, m, 1), false, true);
                month->SetLinearTax(c.Flat);
                for (int i = 0; i < entries; ++i) {
                    auto entry = std::make_unique<TWpisKsiazki>();
                    entry->SetEntryDate(month->MonthStart());
                    entry->SetAmount(kkSprzedazTowarow, Amount(rng, 0, 30000));
                    entry->SetAmount(Chance(rng, 50) ? kkZakupTowarow : kkPozostaleWydatki, Amount(rng, 0, 25000));
                    entry->SetCancelled(Chance(rng, 10));
                    month->AddEntry(std::move(entry));
                }
                if (Chance(rng, 50)) { // the contributions as their import sets them
                    month->SetV(TZusMonthField::zmEmerytalna, Amount(rng, 100, 600));
                    month->SetV(TZusMonthField::zmZdrowotnaOdl, Amount(rng, 100, 200));
                }
                if (Chance(rng, 20))
                    month->SetV(TBookMonthValue::StockAtMonthEnd, Amount(rng, 0, 8000));
                break;
            }
            case TRegister::Vat: {
                TMiesiacVAT &month = VatTest::Month(c.Year, m);
                for (int i = 0; i < entries; ++i) {
                    const Money net = Amount(rng, 0, 9000);
                    const Money vat = RoundMoneyExact(net.Units(), 22, 100, kStepGrosz);
                    auto entry = Chance(rng, 50) ? std::unique_ptr<TWpisVAT>(std::make_unique<TVATodSprzedazy>())
                                                 : std::unique_ptr<TWpisVAT>(std::make_unique<TVATodZakupow>());
                    entry->SetDocDate(month.MonthStart());
                    entry->SetNet(net);
                    entry->SetRate(Money::FromInteger(22));
                    entry->SetVat(vat);
                    entry->SetFixedAsset(Chance(rng, 20));
                    entry->SetStruckOut(Chance(rng, 10));
                    month.AddEntry(std::move(entry));
                }
                if (Chance(rng, 20))
                    month.SetMc(TVatMonthAmount::OtherPurchasesCorrection, Amount(rng, 0, 300));
                break;
            }
            case TRegister::LumpSum: {
                TMiesiacRyczalt &month = RyczaltTest::Month(c.Year, m);
                for (int i = 0; i < entries; ++i) {
                    auto entry = std::make_unique<TWpisRyczalt>();
                    entry->SetEntryDate(month.MonthStart());
                    entry->SetRevenue(1 + int(rng() % 6), Amount(rng, 0, 20000));
                    month.AddEntry(std::move(entry));
                }
                if (Chance(rng, 50)) {
                    month.SetMc(TZusMonthField::zmEmerytalna, Amount(rng, 100, 600));
                    month.SetMc(TZusMonthField::zmZdrowotnaOdl, Amount(rng, 100, 200));
                }
                break;
            }
            }
        }
        return closedPrefix;
    }

    // Computes the month of the year as its module's recomputation does.
    static void Compute(const TCase &c, int m)
    {
        if (m < 1)
            return; // a year without months
        const TDateTime date = EncodeDate(c.Year, m, 1);
        switch (c.Kind) {
        case TRegister::Book:
            GetKsiazka().ComputeMonth(GetKsiazka().GetMonth(date, false, true));
            break;
        case TRegister::Vat:
            RecalcMonth(GetRejestrVAT().FindMonth(false, date));
            break;
        case TRegister::LumpSum:
            GetRyczalt().RecalcMonth(GetRyczalt().FindMonth(false, date));
            break;
        }
    }

    // Closes the first months (those that exist), computed in order, as the
    // modules close them.
    static void ClosePrefix(const TCase &c, int months)
    {
        for (int m = 1; m <= months; ++m) {
            const TDateTime date = EncodeDate(c.Year, m, 1);
            TMiesiacRejestru *month = c.Kind == TRegister::Book ? static_cast<TMiesiacRejestru *>(
                                                                      GetKsiazka().GetMonth(date, false, false))
                                      : c.Kind == TRegister::Vat ? static_cast<TMiesiacRejestru *>(
                                                                       GetRejestrVAT().FindMonth(false, date))
                                                                 : GetRyczalt().FindMonth(false, date);
            if (!month)
                continue;
            Compute(c, m);
            month->SetClosed(true);
        }
    }

    // The year's last month that exists (December for the book, whose
    // computation makes the months it needs); 0 for none.
    static int LastMonth(const TCase &c)
    {
        for (int m = 12; m >= 1; --m) {
            const TDateTime date = EncodeDate(c.Year, m, 1);
            if (c.Kind == TRegister::Book || (c.Kind == TRegister::Vat && GetRejestrVAT().FindMonth(false, date)) ||
                (c.Kind == TRegister::LumpSum && GetRyczalt().FindMonth(false, date)))
                return m;
        }
        return 0;
    }

    // Every figure of the months from..to of the year, and for the VAT
    // register the sums of each quarter among them whose months all exist.
    static QStringList Figures(const TCase &c, int from, int to)
    {
        QStringList figures;
        const auto add = [&figures](int m, const char *what, int n, Money value) {
            if (value != Money())
                figures << QStringLiteral("%1 %2%3 %4").arg(m).arg(QLatin1String(what)).arg(n).arg(MoneyToText(value));
        };
        for (int m = from; m <= to; ++m) {
            const TDateTime date = EncodeDate(c.Year, m, 1);
            switch (c.Kind) {
            case TRegister::Book:
                if (const TMiesiacKsiazka *month = GetKsiazka().GetMonth(date, false, false)) {
                    figures << QStringLiteral("%1 flat %2").arg(m).arg(month->LinearTax());
                    StoredAmounts(*month, 250, [&](int n, Money value) { add(m, "V", n, value); });
                    for (qsizetype i = 0; i < month->EntryCount(); ++i)
                        figures << QStringLiteral("%1 Lp %2").arg(m).arg(month->Entry(i)->OrdinalNumber());
                } else {
                    figures << QStringLiteral("%1 missing").arg(m);
                }
                break;
            case TRegister::Vat:
                if (const TMiesiacVAT *month = GetRejestrVAT().FindMonth(false, date)) {
                    StoredAmounts(*month, 52, [&](int n, Money value) { add(m, "mc", n, value); });
                    for (int k = 0; k < KategorieVATCount; ++k) {
                        add(m, "net", k, month->NettoKategorii[size_t(k)]);
                        add(m, "vat", k, month->VatKategorii[size_t(k)]);
                    }
                } else {
                    figures << QStringLiteral("%1 missing").arg(m);
                }
                if (m % 3 == 0 && m - 2 >= from) {
                    TMiesiacVAT *first = nullptr, *second = nullptr, *third = nullptr;
                    GetRejestrVAT().GetQuarterMonths(false, date, first, second, third);
                    if (first && second && third) {
                        TMiesiacVAT quarter;
                        SumQuarter(*first, *second, *third, quarter);
                        StoredAmounts(quarter, 52, [&](int n, Money value) { add(m / 3, "Q mc", n, value); });
                    }
                }
                break;
            case TRegister::LumpSum:
                if (const TMiesiacRyczalt *month = GetRyczalt().FindMonth(false, date))
                    StoredAmounts(*month, 110, [&](int n, Money value) { add(m, "mc", n, value); });
                else
                    figures << QStringLiteral("%1 missing").arg(m);
                break;
            }
        }
        return figures;
    }
};

TEST_F(MonthOrder, EveryMonthsFiguresAreTheSameWhateverOrderTheMonthsAreComputedIn)
{
    const struct {
        TOrder Order;
        const char *Name;
    } orders[] = {{TOrder::Reverse, "in reverse"}, {TOrder::LastOnly, "only the last"}, {TOrder::EachTwice, "each twice"}};
    Opcje().CiaglaNumeracjaKPiR = true; // the book's numbers run on through the year
    std::mt19937 seeds(20070702);
    for (const TCase &c : kCases) {
        SCOPED_TRACE(c.Name);
        for (int round = 0; round < 12; ++round) {
            const unsigned seed = seeds();
            SCOPED_TRACE(seed);
            // The figures of the months the order computes: for the last
            // month alone, the months its computation takes in (the book's
            // and the VAT register's earlier months), else only that month.
            const auto run = [&](TOrder order, bool lastAlone) {
                ClosePrefix(c, MakeYear(c, seed));
                const int last = LastMonth(c);
                for (int m : Sequence(order, last))
                    Compute(c, m);
                return !lastAlone ? Figures(c, 1, 12)
                                  : Figures(c, c.Kind == TRegister::LumpSum ? last : 1, last);
            };
            const QStringList inOrder = run(TOrder::InOrder, false);
            const QStringList inOrderLast = run(TOrder::InOrder, true);
            for (const auto &o : orders) {
                const bool lastAlone = o.Order == TOrder::LastOnly;
                const QStringList expected = lastAlone ? inOrderLast : inOrder;
                const QStringList other = run(o.Order, lastAlone);
                EXPECT_EQ(other, expected) << o.Name << "\n" << other.join(u'\n').toStdString() << "\nin order:\n"
                                           << expected.join(u'\n').toStdString();
            }
        }
    }
}

} // namespace
