/*
 * Turns typed loan terms into a repayment schedule, its total cost and the yearly rate the
 * borrower really pays. Prepare copies the inputs into A, C, F, N and D0, and the later steps read
 * those fields, not the typed ones. ComputePage1 splits the principal into Kapital, which the user
 * may edit. ComputePage2 builds rows for the chosen kind, adding interest, and Merge folds them
 * into Harmonogram, one row a day. RealRate then searches a grid of yearly factors for the one
 * that discounts Harmonogram down to A. Merge also overwrites N with its own row count.
 */
#include "modules/StopaRzeczywista.h"

#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/NumberWords.h"
#include "core/TextMarkup.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// A floating-point result kept to 0,0001 zł; outside the money range (or not
// a number) the "too big" message.
Money ToMoney4(long double value)
{
    // A count of 0,0001 steps in a signed 64-bit number ends near 9.22e14, so the limit keeps just
    // below it. The isfinite test is needed because a comparison with a NaN is false and would let
    // it through.
    if (!std::isfinite(value) || std::fabs(value) > 9.0e14L)
        RaiseError(TooLargeNumbersMessage);
    return Money::FromValue(value);
}

long double Percent(Money m) { return m.Value(); }

int WholeDays(TDateTime date) { return int(std::floor(date)); }

// The search grid: x = 1 + k × 0,0001, from k = 1 (0,01 %) up to x = 1001.
constexpr qint64 kFirstStep = 1;
constexpr qint64 kLastStep = 10000000;

// Computed afresh from the integer k, not by adding 0,0001 again and again, so rounding errors do
// not pile up. k = 1714 gives 1.1714, a rate of 17,14 %.
long double GridX(qint64 k) { return (10000.0L + k) / 10000.0L; }

} // namespace

void WithinMoneyRange(const std::function<void()> &call)
{
    try {
        call();
    } catch (const Exception &e) {
        // The two messages are recognised by their exact text, so they must stay in step with the
        // code that raises them. Other exceptions go on unchanged.
        const QString m = e.Message();
        if (m == QStringLiteral("Kwota poza zakresem!") || m == QStringLiteral("Liczba poza zakresem!"))
            RaiseError(TooLargeNumbersMessage);
        throw;
    }
}

QString PercentPlainText(Money value)
{
    QString text = CurrToStrShort(RoundMoney(value));
    return (text.isEmpty() ? QStringLiteral("0") : text) + QStringLiteral(" %");
}

// ---- Read-outs -----------------------------------------------------------------

static Money MonthlyRate4(Money annual) { return ToMoney4(annual.Value() / 12.0L / 100.0L); }

// The monthly rate is rounded to four places before it is compounded. 12 % a year gives 0,0100 a
// month, 1.01 to the 12th power less 1 is 0.126825, kept as 0,1268 and shown as 12,68 %.
QString TStopaRzeczywista::ProcEfektywnyText() const
{
    long double q4 = 1.0L + MonthlyRate4(Procent).Value();
    Money eff = ToMoney4(std::pow(q4, 12.0L) - 1.0L);
    return FormatSafe(u"efektywne: %f%%", {double(100.0L * eff.Value())});
}

QString TStopaRzeczywista::MonthlyRateText() const
{
    return FormatSafe(u"miesięczne %f%%", {double(100.0L * MonthlyRate4(Procent).Value())});
}

// Splits months into years and a remainder, leaving out a part that is zero: 18 gives 1 and 6, and
// 0 gives an empty text.
QString TStopaRzeczywista::OkresText(int n)
{
    QString text;
    if (n / 12 > 0)
        text += FormatCountWord(u"%d %s ", u"rok", u"lata", n / 12, u"lat");
    if (n % 12 > 0)
        text += FormatCountWord(u"%d %s", u"miesiąc", u"miesiące", n % 12, u"miesięcy");
    return text;
}

// Both factors are in 0,0001 units, so the divisor holds 100 for the percent and 10000 for the
// second scale. 1000,00 at 2 %: 10 000 000 × 20 000 / 1 000 000 = 200 000 units, which is 20,00.
Money TStopaRzeczywista::CommissionAmount() const { return RoundMoneyExact(Kwota.Units(), ProwizjaProc.Units(), 100LL * 10000, kStepGrosz); }

// ---- Preparing -----------------------------------------------------------------

void TStopaRzeczywista::CheckInputs() const
{
    // A zero amount passes here and is refused later by Prepare.
    if (Kwota < Money())
        RaiseError(QStringLiteral(u"Zła kwota kredytu!"));
    if (IloscRat > MaxCreditInstalments)
        RaiseError(QStringLiteral(u"Max 500 rat!"));
    if (DataUdzielenia == 0)
        RaiseError(QStringLiteral(u"Podaj datę udzielenia kredytu!"));
    // Compares whole days, so a first payment on the granting day itself is accepted whatever the
    // times.
    if (PierwszaSplata == 0 || WholeDays(PierwszaSplata) < WholeDays(DataUdzielenia))
        RaiseError(QStringLiteral(u"Podaj poprawną datę pierwszej spłaty!"));
    if (Procent <= Money())
        RaiseError(QStringLiteral(u"Podaj stopę odsetek."));
}

bool TStopaRzeczywista::Prepare()
{
    // Cleared first so that a raise below leaves the loan marked as not computed. It is set again
    // before the tests for nothing to schedule, so a false result still has Obliczony true and A,
    // C, F and D0 filled.
    Obliczony = false;
    C = CommissionAmount();
    F = Oplata;
    A = Kwota < Money() ? -Kwota : Kwota;
    if (A == Money())
        RaiseError(QStringLiteral(u"Zła kwota kredytu!"));
    if (A - C - F < Money())
        RaiseError(QStringLiteral(u"Opłaty przekroczyły sumę kredytu!"));
    if (IloscRat > MaxCreditInstalments)
        RaiseError(QStringLiteral(u"Max 500 rat!"));
    N = std::max(IloscRat, 0);
    D0 = DateOnly(DataUdzielenia);
    Obliczony = true;
    if (N == 0)
        return false;
    // M, Q and P are each kept to four places. At 0,05 % a year the monthly rate of about 0,00004
    // becomes 0 and Q is 1, so the test below returns false before Q - 1 would divide by zero.
    M = MonthlyRate4(Procent).Value();
    long double q = 1.0L + M;
    Q = ToMoney4(std::pow(q, (long double)N)).Value();
    if (Q <= 1.0L)
        return false;
    P = ToMoney4(A.Value() * (q - 1.0L) * Q / (Q - 1.0L)).Value();
    return true;
}

void TStopaRzeczywista::BuildDates(std::vector<TRataStopy> &rows) const
{
    // Each date is one month after the row before it, not counted from a fixed start. Dni counts
    // from D0, so Prepare has to run first.
    TDateTime previous = AddMonths(-1, DateOnly(PierwszaSplata));
    for (TRataStopy &row : rows) {
        previous = AddMonths(1, previous);
        row.Data = previous;
        row.Dni = WholeDays(row.Data) - WholeDays(D0);
    }
}

void TStopaRzeczywista::BuildPrincipal(std::vector<TRataStopy> &rows) const
{
    Money rem = A;
    // Needs N above 0. The last row takes the remainder, so the parts add up to A: 1000 in three
    // gives 333,3333 twice and 333,3334.
    Money part = ToMoney4(A.Value() / N);
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].Kapital = i + 1 == rows.size() ? rem : part;
        rows[i].Odsetki = Money();
        // Here Pozostalo is the principal before the payment, which the decreasing kind uses as
        // its interest base. Page 1 replaces it through RecountOutstanding with the value after
        // the payment.
        rows[i].Pozostalo = rem;
        rem -= rows[i].Kapital;
    }
}

void TStopaRzeczywista::RecountOutstanding(std::vector<TRataStopy> &rows) const
{
    Money rem = A;
    for (TRataStopy &row : rows) {
        rem -= row.Kapital;
        row.Pozostalo = rem;
    }
}

// ---- Page 1 --------------------------------------------------------------------

void TStopaRzeczywista::ComputePage1()
{
    Kapital.clear();
    // The result is ignored on purpose: equal principal parts need no annuity factor, so a rate
    // too small for one still gets its rows.
    Prepare();
    if (!Obliczony || N == 0)
        return;
    Kapital.resize(N);
    BuildDates(Kapital);
    BuildPrincipal(Kapital);
    RecountOutstanding(Kapital);
}

bool TStopaRzeczywista::SetKapitalDate(int row, TDateTime date)
{
    // The date must fall after the granting day, but the rows need not stay in date order, as the
    // schedule groups them by day later.
    if (row < 0 || row >= int(Kapital.size()) || WholeDays(date) <= WholeDays(D0))
        return false;
    Kapital[row].Data = DateOnly(date);
    Kapital[row].Dni = WholeDays(date) - WholeDays(D0);
    return true;
}

bool TStopaRzeczywista::SetKapitalAmount(int row, Money amount)
{
    // The last row takes what the others leave of A.
    if (row < 0 || row + 1 >= int(Kapital.size()) || amount < Money())
        return false;
    // The other rows are summed with the new amount before anything is written, so a refusal
    // leaves the rows untouched. With 1000 in three parts, 500 in row 0 makes the others 833,3333
    // and the last row 166,6667.
    Money others;
    for (int i = 0; i + 1 < int(Kapital.size()); ++i)
        others += i == row ? amount : Kapital[i].Kapital;
    if (others > A)
        return false;
    Kapital[row].Kapital = amount;
    Kapital.back().Kapital = A - others;
    RecountOutstanding(Kapital);
    return true;
}

Money TStopaRzeczywista::PrincipalTotal() const
{
    Money sum;
    for (const TRataStopy &row : Kapital)
        sum += row.Kapital;
    return sum;
}

// ---- Page 2 --------------------------------------------------------------------

void TStopaRzeczywista::ComputePage2()
{
    WithinMoneyRange([this] { ComputeSchedule(); });
}

void TStopaRzeczywista::ComputeSchedule()
{
    // Emptied first, so a raise or an early return leaves no schedule from earlier inputs.
    Harmonogram.clear();
    std::vector<TRataStopy> rows;
    if (Rodzaj == rrNiezalezne) {
        // Always from the principal schedule of page 1 (edited or not).
        if (Kapital.empty() || !Obliczony)
            ComputePage1();
        if (Kapital.empty())
            return;
        // Works on a copy, because interest rows are appended below and Kapital must keep just the
        // edited principal rows.
        rows = Kapital;
        const long double yearly = Percent(Procent) / 100.0L;
        // Principal outstanding by day: A less every part due on or before it.
        std::map<int, Money> dueByDay;
        for (const TRataStopy &r : rows)
            dueByDay[WholeDays(r.Data)] += r.Kapital;
        auto it = dueByDay.begin();
        Money outstanding = A;
        const TDateTime first = DateOnly(PierwszaSplata);
        int from = WholeDays(AddMonths(-1, first));
        // The days before `from` only move the outstanding principal on.
        for (; it != dueByDay.end() && it->first < from; ++it)
            outstanding -= it->second;
        // One interest row per instalment (N may hold the last merge's count).
        const int instalments = int(Kapital.size());
        for (int i = 1; i <= instalments; ++i) {
            TRataStopy interest;
            interest.Data = AddMonths(i, first);
            const int to = WholeDays(interest.Data); // the period ends the day before
            // The divisor follows the year of the period's last day, so a period ending on 1
            // January is still divided by the length of the old year.
            const int daysInYear = DaysInYearOf(YearOf(to - 1));
            long double sum = 0;
            for (int day = from; day < to; ++day) {
                // Parts due on this day come off before its interest is counted, so a payment day
                // bears interest on the reduced principal.
                for (; it != dueByDay.end() && it->first <= day; ++it)
                    outstanding -= it->second;
                if (outstanding > Money())
                    sum += outstanding.Value();
            }
            // The sum is principal times days, rounded once per period. 1000 outstanding for 30
            // days at 12 % gives 30 000 × 0.12 / 365, about 9,86.
            interest.Odsetki = ToMoney4(sum * yearly / daysInYear);
            interest.Dni = to - WholeDays(D0);
            rows.push_back(interest);
            from = to;
        }
    } else {
        if (!Prepare())
            return;
        rows.resize(N);
        BuildDates(rows);
        if (Rodzaj == rrStale) {
            // Taken unrounded from Procent, unlike the four-place M of Prepare, so the rows do not
            // carry that rounding. Prepare has already refused a factor of 1, so q_n - 1 is above
            // zero.
            const long double m = Percent(Procent) / 12.0L / 100.0L;
            const long double q = 1.0L + m;
            const long double q_n = std::pow(q, (long double)N);
            const long double p = (q - 1.0L) * q_n / (q_n - 1.0L) * A.Value();
            long double qi = 1.0L; // q^(i-1)
            for (TRataStopy &row : rows) {
                // Interest and principal add up to the constant payment p before rounding. For
                // 1000 at 12 % in 12 instalments p is about 88,85: the first row has 10,00
                // interest and 78,85 principal.
                row.Odsetki = ToMoney4((q_n - qi) * p / q_n);
                row.Kapital = ToMoney4(qi * (q - 1.0L) / (q_n - 1.0L) * A.Value());
                qi *= q;
            }
        } else {
            BuildPrincipal(rows);
            TDateTime previous = D0;
            const long double yearly = Percent(Procent) / 100.0L;
            for (TRataStopy &row : rows) {
                const long double days = WholeDays(row.Data) - WholeDays(previous);
                // Interest runs on the principal before this payment, for the actual days since
                // the previous one or since D0 for the first row. 1000 at 12 % over 31 days of a
                // 365-day year gives about 10,19.
                row.Odsetki = ToMoney4(row.Pozostalo.Value() * yearly * days / DaysInYearOf(YearOf(row.Data)));
                previous = row.Data;
            }
        }
    }
    Merge(rows);
}

void TStopaRzeczywista::Merge(const std::vector<TRataStopy> &rows)
{
    // Every row counts, whatever its date.
    std::map<int, TRataStopy> byDay;
    for (const TRataStopy &r : rows) {
        TRataStopy &m = byDay[WholeDays(r.Data)];
        m.Kapital += r.Kapital;
        m.Odsetki += r.Odsetki;
    }
    Harmonogram.clear();
    Money rem = A;
    // The map runs in day order, which makes the outstanding principal correct row by row. Days
    // with neither principal nor interest are dropped.
    for (auto &[day, row] : byDay) {
        if (row.Kapital == Money() && row.Odsetki == Money())
            continue;
        row.Data = day;
        row.Dni = day - WholeDays(D0);
        rem -= row.Kapital;
        row.Pozostalo = rem;
        Harmonogram.push_back(row);
    }
    // From here N counts merged rows, not instalments; Prepare sets it back from IloscRat.
    N = int(Harmonogram.size());
}

Money TStopaRzeczywista::SchedulePrincipalTotal() const
{
    Money sum;
    for (const TRataStopy &row : Harmonogram)
        sum += row.Kapital;
    return sum;
}

Money TStopaRzeczywista::InterestTotal() const
{
    Money sum;
    for (const TRataStopy &row : Harmonogram)
        sum += row.Odsetki;
    return sum;
}

Money TStopaRzeczywista::TotalCost() const { return InterestTotal() + C + F; }

Money TStopaRzeczywista::CostPercent() const
{
    if (A == Money())
        return Money();
    // The factor 100 × 10000 makes the quotient a percentage in 0,0001 units. A cost of 85,50 on
    // 1000 gives 855 000 × 1 000 000 / 10 000 000 = 85 500 units, which is 8,55.
    return RoundMoneyExact(TotalCost().Units(), 100LL * 10000, A.Units(), kStepGrosz);
}

// ---- Page 3 --------------------------------------------------------------------

std::vector<TStopaRzeczywista::TFlow> TStopaRzeczywista::Flows() const
{
    std::vector<TFlow> flows;
    flows.reserve(Harmonogram.size() + 1);
    // Commission and fees count as paid on day 0 and so are not discounted. The other flows use a
    // year of 365 days, leap years included.
    flows.push_back({double((C + F).Value()), 0.0});
    for (const TRataStopy &row : Harmonogram)
        flows.push_back({double((row.Kapital + row.Odsetki).Value()), row.Dni / 365.0});
    return flows;
}

// The sum of the flows discounted at x a year: amount / x^(days / 365).
double TStopaRzeczywista::Discounted(const std::vector<TFlow> &flows, double x)
{
    // The power is computed as exp(-years × ln x), so the logarithm is taken once for the whole
    // sum. x must be above 0, which the grid ensures.
    const double lx = std::log(x);
    double s = 0;
    for (const TFlow &f : flows)
        s += f.Years == 0.0 ? f.Amount : f.Amount * std::exp(-f.Years * lx);
    return s;
}

std::optional<Money> TStopaRzeczywista::RealRate() const
{
    std::optional<Money> rate;
    WithinMoneyRange([&] { rate = SearchRate(); });
    return rate;
}

std::optional<Money> TStopaRzeczywista::SearchRate() const
{
    if (!Obliczony || Harmonogram.empty())
        return Money();
    if (A - C - F < Money())
        RaiseError(QStringLiteral(u"Opłaty przekroczyły sumę kredytu!"));
    const double a = double(A.Value());
    const std::vector<TFlow> flows = Flows();
    // A step fits when the discounted payments exceed the loan by at most 0,01. One payment of
    // 1100 after 365 days for 1000 without fees first fits at k = 1000, a rate of 10 %.
    auto fits = [&](qint64 k) { return Discounted(flows, double(GridX(k))) - a <= 0.01; };
    // Besides giving the no-rate answer, this secures the rule of the halving below, that hi is a
    // step that fits.
    if (!fits(kLastStep))
        return std::nullopt;
    // S falls as x grows: the first grid point that fits, by halving.
    qint64 lo = kFirstStep, hi = kLastStep;
    // The answer stays within lo..hi, and ten million steps need at most 24 halvings. Payments
    // that do not exceed the amount already fit at k = 1, so the smallest rate found is 0,0001.
    while (lo < hi) {
        qint64 mid = lo + (hi - lo) / 2;
        if (fits(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return Money::FromUnits(lo);
}

std::optional<Money> TStopaRzeczywista::RealRateByWalk() const
{
    if (!Obliczony || Harmonogram.empty())
        return Money();
    const double a = double(A.Value());
    const std::vector<TFlow> flows = Flows();
    // Agrees with the halving as long as the sum falls while x grows. It may evaluate the flows
    // ten million times.
    for (qint64 k = kFirstStep; k <= kLastStep; ++k)
        if (Discounted(flows, double(GridX(k))) - a <= 0.01)
            return Money::FromUnits(k);
    return std::nullopt;
}
