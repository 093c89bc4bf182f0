/*
 * Looks up yearly interest rates by day and computes late-payment interest from them. The
 * compiled-in rows are turned once into lists of day serials, which RateOn searches and
 * DailyInterest sums over a period. ComputeInterest checks the dates, picks the calculation by
 * kind and then applies the final rounding and the lower bound of zero. Rates and amounts both
 * travel as integers in units of 0.0001, so no floating point enters the sums. The rows must stay
 * in ascending date order, because the search takes the last one that fits.
 */
#include "core/TaxTables.h"

#include "core/TaxScale.h"

#include <cmath>
#include <span>
#include <utility>
#include <vector>

namespace {

struct TRateRow {
    int Date;    // yyyymmdd
    qint64 Rate; // percent per year, in units of 0.0001
};

// Adding 0.5 before the cut rounds to the nearest unit, so a product that lands just below a whole
// number is not cut one unit short. It works for rates of zero or more: 65.88 becomes 658800.
constexpr qint64 P(double percent) { return qint64(percent * 10000 + 0.5); }

// Interest on tax arrears, ascending by date.
constexpr TRateRow TaxArrearsRates[] = {
    {19900601, P(91.5)},   {19900701, P(65.88)},  {19901016, P(84.18)},  {19901126, P(109.8)},
    {19910201, P(142.74)}, {19910501, P(117.12)}, {19910708, P(98.82)},  {19910802, P(87.84)},
    {19910915, P(73.2)},   {19930301, P(69.54)},  {19940513, P(65.88)},  {19950221, P(69.54)},
    {19950529, P(58.56)},  {19950918, P(54.9)},   {19960108, P(51.24)},  {19980101, P(54)},
    {19980521, P(52)},     {19980717, P(48)},     {19981029, P(44)},     {19981210, P(40)},
    {19990121, P(34)},     {19991118, P(41)},     {20000224, P(43)},     {20000831, P(46)},
    {20010301, P(44)},     {20010329, P(42)},     {20010628, P(39)},     {20010823, P(37)},
    {20011026, P(34)},     {20011129, P(31)},     {20020131, P(27)},     {20020426, P(25)},
    {20020530, P(24)},     {20020627, P(23)},     {20020829, P(21)},     {20020926, P(20)},
    {20021024, P(18)},     {20021128, P(17.5)},   {20030130, P(17)},     {20030227, P(16)},
    {20030327, P(15.5)},   {20030425, P(14.5)},   {20030529, P(14)},     {20030626, P(13.5)},
    {20040701, P(14.5)},   {20040729, P(15)},     {20040826, P(16)},     {20050331, P(15)},
    {20050428, P(14)},     {20050630, P(13)},     {20050728, P(12.5)},   {20050901, P(12)},
    {20060201, P(11.5)},   {20060301, P(11)},     {20070426, P(11.5)},
};
// The count catches a row lost or added by accident. It does not check the dates or their order.
static_assert(std::size(TaxArrearsRates) == 55);

// Statutory interest, ascending by date.
constexpr TRateRow StatutoryRates[] = {
    {19650101, P(8)},   {19890321, P(55)},  {19890715, P(99)},  {19891101, P(120)}, {19900101, P(720)},
    {19900201, P(480)}, {19900301, P(216)}, {19900401, P(216)}, {19900501, P(144)}, {19900701, P(60)},
    {19901201, P(90)},  {19910301, P(140)}, {19910915, P(80)},  {19920815, P(60)},  {19930501, P(54)},
    {19951215, P(46)},  {19970101, P(35)},  {19980415, P(33)},  {19990201, P(24)},  {19990515, P(21)},
    {20001101, P(30)},  {20011215, P(20)},  {20020725, P(16)},  {20030201, P(13)},  {20030925, P(12.25)},
    {20050110, P(13.5)}, {20051015, P(11.5)},
};
static_assert(std::size(StatutoryRates) == 27);

using TRateDays = std::vector<std::pair<qint64, qint64>>; // (first day, rate)

// The table's rows with their dates as day serials, rows without a date left out.
TRateDays ToDays(std::span<const TRateRow> table)
{
    TRateDays days;
    for (const TRateRow &row : table) {
        const TDateTime from = row.Date > 0 ? DateFromYmdInt(row.Date) : 0;
        if (from > 0)
            days.emplace_back(qint64(std::trunc(from)), row.Rate);
    }
    return days;
}

const TRateDays &TaxArrearsDays()
{
    // Built on first use; C++ guarantees that a local static is initialised once even when threads
    // race for it.
    static const TRateDays days = ToDays(TaxArrearsRates);
    return days;
}

const TRateDays &StatutoryDays()
{
    static const TRateDays days = ToDays(StatutoryRates);
    return days;
}

// The rate of the newest row in force on the day (units of 0.0001 %).
qint64 RateOn(const TRateDays &table, qint64 day)
{
    // The loop does not stop at the first match: each later row that has begun overrides the
    // earlier one. A day before the first row keeps 0.
    qint64 rate = 0;
    for (const auto &[from, rowRate] : table)
        if (from <= day)
            rate = rowRate;
    return rate;
}

// The exact sum of amount × rate(d) / (100 × D) over the days after dateFrom
// up to dateTo, rounded once to the step (the exact quotient rounded by the
// money rule, so a sum in whole złoty agrees with RoundToWholeZloty).
Money DailyInterest(const TRateDays &table, Money amount, TDateTime dateTo, TDateTime dateFrom, qint64 step)
{
    // A start date of 0 means no date; without this test the loop would run over every day since
    // serial 0.
    if (dateFrom == 0)
        return Money();
    // From the 10th to the 12th the days counted are the 11th and 12th. Equal dates make the first
    // day later than the last, hence zero.
    const qint64 first = qint64(std::trunc(dateFrom)) + 1;
    const qint64 last = qint64(std::trunc(dateTo));
    if (last < first)
        return Money();
    // For 1000 zł over 10 days at 11.5 % in 2007 the sum is 10 × 115000 = 1150000. Times 10000000
    // units and divided by 1000000 × 365 this gives about 31507 units, 3.15 zł to the grosz.
    __int128 rateDays = 0; // the sum of rate(d), in units of 0.0001 %
    // Each day is looked up by itself, so a rate that changes within the period applies from its
    // own first day.
    for (qint64 d = first; d <= last; ++d)
        rateDays += RateOn(table, d);
    // amount (0.0001 zł) × rate (0.0001 %) / (100 % × 10000 × D) gives 0.0001 zł
    return RoundMoneyExact(amount.Units(), rateDays, __int128(1000000) * DaysInYearOf(YearOf(dateTo)), step);
}

} // namespace

// The Money returned holds a percentage, not an amount: 11.5 % comes back as 11.50.
Money InterestRateTaxArrears(TDateTime day) { return Money::FromUnits(RateOn(TaxArrearsDays(), qint64(std::trunc(day)))); }

Money InterestRateStatutory(TDateTime day) { return Money::FromUnits(RateOn(StatutoryDays(), qint64(std::trunc(day)))); }

int InterestKindFromIndex(int index)
{
    switch (index) {
    case 1:
        return ikTaxArrears;
    case 2:
        return ikStatutory;
    default:
        return ikContractual;
    }
}

Money StatutoryInterest(Money amount, TDateTime dateTo, TDateTime dateFrom)
{
    return DailyInterest(StatutoryDays(), amount, dateTo, dateFrom, kStepGrosz);
}

Money TaxArrearsInterest(Money amount, TDateTime dateTo, TDateTime dateFrom)
{
    return DailyInterest(TaxArrearsDays(), amount, dateTo, dateFrom, kStepZloty);
}

Money ComputeInterest(int kind, bool enabled, Money amount, Money annualRate, TDateTime dateTo, TDateTime dateFrom)
{
    // The order test compares the full values, time of day included, before the days are cut to
    // whole numbers.
    if (!enabled || dateTo < dateFrom || dateTo == 0 || dateFrom == 0)
        return Money();
    // Equals the number of days DailyInterest would sum, since the start day is left out there
    // too.
    const qint64 days = qint64(std::trunc(dateTo)) - qint64(std::trunc(dateFrom));
    Money value;
    switch (kind) {
    case ikTaxArrears:
        value = TaxArrearsInterest(amount, dateTo, dateFrom);
        break;
    case ikStatutory:
        value = StatutoryInterest(amount, dateTo, dateFrom);
        break;
    // Any unknown kind is treated as contractual; annualRate is used in this branch alone.
    default:
        // rate (0.0001 %) × days × amount (0.0001 zł) / (100 % × 10000 × D)
        value = RoundMoneyExact(__int128(annualRate.Units()) * days, amount.Units(),
                                __int128(1000000) * DaysInYearOf(YearOf(dateTo)), kStepGrosz);
        break;
    }
    value = RoundMoney(value);
    // A negative amount would give negative interest; the cut to zero is made here and not in
    // StatutoryInterest or TaxArrearsInterest.
    if (value < Money())
        value = Money();
    // Interest on tax arrears is due in whole złoty.
    if (kind == ikTaxArrears)
        value = RoundToWholeZloty(value);
    return value;
}

QList<TInterestRateRow> InterestRateRows(int kind)
{
    // Stays empty for a kind without a history, so the loop below adds nothing.
    std::span<const TRateRow> table;
    if (kind == ikTaxArrears)
        table = TaxArrearsRates;
    else if (kind == ikStatutory)
        table = StatutoryRates;
    QList<TInterestRateRow> rows;
    rows.reserve(qsizetype(table.size()));
    // Reads the raw table and not the day lists, so a row without a date would appear here with
    // From 0, although the calculations skip it.
    for (const TRateRow &row : table)
        rows.append({row.Date > 0 ? DateFromYmdInt(row.Date) : 0, Money::FromUnits(row.Rate)});
    return rows;
}
