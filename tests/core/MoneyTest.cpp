/*
 * Checks amounts held as whole counts of 0.0001, the VAT and discount arithmetic on them, and the
 * Polish texts they are read from and written to. Tests mostly walk through tables of inputs with
 * exact expected results, and M turns the literals into amounts. Where a text has to be refused,
 * the table holds a marker number that no valid result can equal, and the loop tests for it before
 * converting. Tests that depend on the program's shared options use a fixture that resets them
 * before and after.
 */
#include "core/Cp1250.h"
#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/Money.h"
#include "core/Options.h"
#include "core/VatRates.h"
#include "support/ErrorText.h"
#include "support/TypedNumbers.h"

#include <gtest/gtest.h>

#include <ostream>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace MoneyTestFile {

// Readable failure output for amounts (inline: other test files may print
// them too).
inline void PrintTo(const Money &m, std::ostream *os) { *os << "Money(" << m.Units() << " units)"; }

namespace {

// Takes long double because an amount such as 922337203685477.5807 has more digits than a double
// can hold.
Money M(long double value) { return Money::FromValue(value); }
QString T(const char16_t *text) { return QString::fromUtf16(text); }

// Options changed by a test go back to their defaults afterwards.
class MoneyTexts : public ::testing::Test {
protected:
    // Resetting beforehand gives a known start whatever ran earlier; resetting afterwards keeps a
    // switch such as UzywajSkrotuPLN from changing the texts other tests expect.
    void SetUp() override { ResetOpcjeToDefaults(); }
    void TearDown() override { ResetOpcjeToDefaults(); }
};

// Byte 0x80 of Windows-1250 is the euro sign.
const QString kEuro = Cp1250ToChar(0x80);

} // namespace

TEST(Money, SumsAreExactAndProductsRoundOnceHalfAwayFromZero)
{
    // In units this is 1000 + 2000 = 3000, with no binary fraction involved; the same sum in
    // double misses 0.3.
    EXPECT_EQ(M(0.1L) + M(0.2L), M(0.3L));
    // One whole is 10000 units, so -3 is -30000.
    EXPECT_EQ(Money::FromInteger(-3).Units(), -30000);
    EXPECT_EQ(M(2.345L).Units(), 23450);
    // Multiplying two counts of units gives a result 10000 times too large, so it is divided back:
    // 1 × 5000 / 10000 = 0.5, which rounds away from zero to 1.
    EXPECT_EQ(M(0.0001L) * M(0.5L), Money::FromUnits(1));    // 0.5 unit -> 1
    EXPECT_EQ(M(-0.0001L) * M(0.5L), Money::FromUnits(-1));  // -0.5 unit -> -1
    EXPECT_EQ(M(0.0003L) * M(0.5L), Money::FromUnits(2));     // 1.5 units -> 2
    EXPECT_EQ(M(0.0001L) * M(0.4999L), Money());              // 0.4999 unit -> 0
    // 33333.33 units round to 33333. The next quotient, -66666.67, goes to -66667.
    EXPECT_EQ(Money::FromInteger(10) / Money::FromInteger(3), M(3.3333L));
    EXPECT_EQ(Money::FromInteger(-20) / Money::FromInteger(3), M(-6.6667L));
    EXPECT_EQ(Money::FromInteger(1) / Money::FromInteger(-8), M(-0.125L));
    EXPECT_LT(M(-0.0001L), Money());
    // %m writes a currency amount with thousands dots and the symbol: 12345000 units are 1234.50.
    EXPECT_EQ(Format(u"%m|%.4f", {Money::FromUnits(12345000), M(-0.0125L)}), QStringLiteral(u"1.234,50 zł|-0,0125"));
}

TEST(Money, LeavingTheRangeOrDividingByZeroRaises)
{
    // The largest amount is 9223372036854775807 units, or 922337203685477.5807.
    const Money max = Money::FromUnits(std::numeric_limits<qint64>::max());
    EXPECT_THROW(max + Money::FromUnits(1), Exception);
    // The smallest qint64 lies one further from zero than the largest, so its negation does not
    // fit.
    EXPECT_THROW(-Money::FromUnits(std::numeric_limits<qint64>::min()), Exception);
    EXPECT_THROW(max * Money::FromInteger(2), Exception);
    EXPECT_THROW(Money::FromInteger(1) / Money(), Exception);
    // 10^15 wholes would need 10^19 units, while 64 bits with a sign hold about 9.22 × 10^18.
    EXPECT_THROW(Money::FromInteger(1000000000000000LL), Exception);
}

TEST(Money, RoundHalfUpSendsHalvesTowardsPlusInfinity)
{
    // Halves go up, not away from zero as amounts do, so -2.5 gives -2. A value a hair below the
    // half still counts as one: 2.4999995 gives 3, while 2.499998 gives 2.
    const struct {
        long double x;
        qint64 expected;
    } cases[] = {
        {2.5L, 3}, {3.5L, 4}, {-2.5L, -2}, {-3.5L, -3}, {2.4999995L, 3}, {2.499998L, 2},
        {-2.4999995L, -2}, {-2.6L, -3}, {0.4L, 0}, {-0.4L, 0},
        {3000000000.5L, 3000000001}, // beyond 32 bits
    };
    for (const auto &c : cases)
        EXPECT_EQ(RoundHalfUp(c.x), c.expected) << static_cast<double>(c.x);
    EXPECT_EQ(RoundTiesUp(-0.5L), 0);
    // The result is a qint64, so a value far beyond its range raises an error.
    EXPECT_THROW(RoundHalfUp(1e30L), Exception);
}

TEST(Money, RoundMoneyAndRoundTo10Grosze)
{
    // Both results come from the raw amount. -0.0499 is -0.05 to the grosz but 0 to ten grosze;
    // rounding the already rounded -0.05 would give -0.1.
    const struct {
        long double amount, grosz, tenGrosze;
    } cases[] = {
        // Halves go away from zero, so a negative amount mirrors the positive one.
        {2.3450L, 2.35L, 2.3L},   {-2.3450L, -2.35L, -2.3L}, {2.3449L, 2.34L, 2.3L},
        {0.0050L, 0.01L, 0.0L},   {-0.0050L, -0.01L, 0.0L},  {1.25L, 1.25L, 1.3L},
        {-1.25L, -1.25L, -1.3L},  {-0.0049L, 0.0L, 0.0L},    {99.9950L, 100.0L, 100.0L},
        {-0.05L, -0.05L, -0.1L},  {-0.0499L, -0.05L, 0.0L},
        {123456789012.3450L, 123456789012.35L, 123456789012.3L},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(RoundMoney(M(c.amount)), M(c.grosz)) << static_cast<double>(c.amount);
        EXPECT_EQ(RoundTo10Grosze(M(c.amount)), M(c.tenGrosze)) << static_cast<double>(c.amount);
    }
    // The ends of the range cannot round further and come back unchanged.
    const Money max = Money::FromUnits(std::numeric_limits<qint64>::max());
    // The ending 5807 goes down to 5800, which still fits.
    EXPECT_EQ(RoundMoney(max).Units(), 9223372036854775800LL);
    // The nearest multiple of 1000 units would end in 6000, past the largest amount, so the amount
    // is returned as it is.
    EXPECT_EQ(RoundTo10Grosze(max), max);
}

TEST(Money, VatArithmetic)
{
    // The tax inside a gross amount is gross × rate / (100 + rate): 122 × 22 / 122 = 22.
    EXPECT_EQ(VatFromGrossRounded(M(122), M(22)), M(22));
    // A rate of -1 is a code and not a percentage, so no tax is worked out from it.
    EXPECT_EQ(VatFromNetRounded(M(100), M(-1)), Money());
    EXPECT_EQ(GrossFromNet(M(10), M(7)), M(10.70L));
    EXPECT_EQ(VatFromGross(M(100), M(23)), M(18.6992L)); // 18.699187 to the unit
    EXPECT_EQ(VatFromGrossRounded(M(100), M(23)), M(18.70L));
    // 0.05 × 22 / 100 = 0.011 is kept to four decimals here; the Rounded variant below cuts it to
    // 0.01.
    EXPECT_EQ(VatFromNet(M(0.05L), M(22)), M(0.011L));
    EXPECT_EQ(VatFromNetRounded(M(0.05L), M(22)), M(0.01L));
    EXPECT_EQ(VatFromNetRounded(M(0.25L), M(22)), M(0.06L)); // 0.055 rounds up
    // Zero and the special codes must all give no tax, whichever way it is worked out.
    for (int code : {0, kVatExempt, kVatNotSubject, kVatMargin}) {
        EXPECT_EQ(VatFromGross(M(122), Money::FromInteger(code)), Money());
        EXPECT_EQ(VatFromNet(M(100), Money::FromInteger(code)), Money());
        // Without tax the gross equals the net, but it is still rounded to the grosz: 10.005
        // becomes 10.01.
        EXPECT_EQ(GrossFromNet(M(10.005L), Money::FromInteger(code)), M(10.01L));
    }
    EXPECT_EQ(GrossFromNet(M(0.05L), M(50)), M(0.08L));   // 0.075 up
    EXPECT_EQ(GrossFromNet(M(-0.05L), M(50)), M(-0.08L)); // -0.075 away from zero
    EXPECT_EQ(GrossFromNet(M(7.5L), M(7.5L)), M(8.06L));  // 8.0625
}

TEST(Money, VatIsRoundedOnceFromItsExactValue)
{
    // Several rows sit just under half a grosz. 900.44 at 23 gives 168.374959; a first rounding to
    // 168.3750 would push it on to 168.38 where 168.37 is right.
    const struct {
        bool fromGross;
        long double amount, rate, vat;
    } cases[] = {
        {true, 12.38L, 23, 2.31L},    // 2.314959...: a step through 2.3150 would give 2.32
        {true, 900.44L, 23, 168.37L}, // 168.374959...
        {true, 0.08L, 23, 0.01L},     // 0.014959...
        {true, -12.38L, 23, -2.31L},  // a correction mirrors the document
        {true, 100.00L, 22, 18.03L},
        {true, 122.00L, 22, 22.00L},
        {false, -0.10L, 5, -0.01L},   // -0.005: halves away from zero
        {false, 0.10L, 5, 0.01L},
        {false, -24.90L, 5, -1.25L},  // -1.245
        {false, 99.99L, 22, 22.00L},  // 3 × 33,33 at 22 %: 21.9978
        {false, 100.00L, 7.5L, 7.50L},
        {false, 100.00L, -1, 0.00L},
    };
    for (const auto &c : cases) {
        // The flag picks the direction: tax contained in a gross amount, or tax added to a net
        // one.
        const Money vat = c.fromGross ? VatFromGrossRounded(M(c.amount), M(c.rate)) : VatFromNetRounded(M(c.amount), M(c.rate));
        EXPECT_EQ(vat, M(c.vat)) << (c.fromGross ? "gross " : "net ") << static_cast<double>(c.amount) << " at "
                                 << static_cast<double>(c.rate);
    }
    // The worked line: 3 × 33,33 at 22 % is 99,99 net, 22,00 VAT, 121,99 gross.
    const Money net = MoneyProduct(M(33.33L), M(3), kStepGrosz);
    EXPECT_EQ(net, M(99.99L));
    EXPECT_EQ(net + VatFromNetRounded(net, M(22)), M(121.99L));
    // Going straight to the gross must agree with net plus rounded VAT: 99.99 × 1.22 = 121.9878,
    // which is 121.99 as well.
    EXPECT_EQ(GrossFromNet(net, M(22)), M(121.99L));
}

TEST(Money, ProductsAndDiscountsRoundOnceToTheirStep)
{
    // 0,0033 × 1,5 = 0,00495: below half a grosz, though 0,0050 after a step
    // through 0,0001.
    EXPECT_EQ(MoneyProduct(M(0.0033L), M(1.5L), kStepGrosz), Money());
    EXPECT_EQ(MoneyProduct(M(-0.0033L), M(3.5L), kStepGrosz), M(-0.01L)); // -0.01155
    // The step sets the precision of the result: kStepUnit keeps four decimals where kStepGrosz
    // keeps two.
    EXPECT_EQ(MoneyProduct(M(1.2345L), M(0.5L), kStepUnit), M(0.6173L));   // 0.61725: a unit price
    EXPECT_EQ(MoneyAfterDiscount(M(99.99L), M(10), kStepGrosz), M(89.99L)); // 89.991
    // 0.15 × 0.90 = 0.135 is an exact half and goes away from zero; the negative amount below
    // mirrors it.
    EXPECT_EQ(MoneyAfterDiscount(M(0.15L), M(10), kStepGrosz), M(0.14L));   // 0.135 -> 0.14
    EXPECT_EQ(MoneyAfterDiscount(M(-0.15L), M(10), kStepGrosz), M(-0.14L));
    EXPECT_EQ(MoneyAfterDiscount(M(10), M(-5), kStepGrosz), M(10.50L)); // a negative discount raises the price
    // The inverse of the discount: 90 / (1 - 0.10) = 100.
    EXPECT_EQ(MoneyBeforeDiscount(M(90), M(10), kStepGrosz), M(100));
    EXPECT_EQ(MoneyBeforeDiscount(M(1), M(66.6667L), kStepGrosz), M(3.00L)); // 2,99999…
    // After a discount of 100% nothing is left to divide by, so the original price cannot be
    // found.
    EXPECT_THROW(MoneyBeforeDiscount(M(1), M(100), kStepGrosz), Exception);
    // A rate quoted per 100 units: 3,2100 for 100 gives 0,0321 per unit.
    EXPECT_EQ(MoneyAtRate(M(1), M(3.21L), 100, kStepUnit), M(0.0321L));
    // The third argument is the number of currency units the rate is quoted for, here 1, so 10 ×
    // 4.0123 is not divided any further.
    EXPECT_EQ(MoneyAtRate(M(10), M(4.0123L), 1, kStepGrosz), M(40.12L));     // 40,123
    EXPECT_EQ(MoneyAtRate(M(-0.125L), M(1), 1, kStepGrosz), M(-0.13L));      // half away from zero
}

TEST(Money, RoundMoneyExactWorksBeyond128Bits)
{
    // Each row asks for a × b / divisor, rounded to a multiple of step and given in units. With 3,
    // 1, 2 and step 3 the quotient 1.5 is half a step and goes to 3; 7 / 5 = 1.4 stays below the
    // half and goes to 0.
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    // There are no literals of 128 bits, so the larger operands are built by multiplying this one.
    const __int128 e17 = 100000000000000000LL;
    const struct {
        __int128 a, b, divisor;
        qint64 step;
        qint64 units;
    } cases[] = {
        {25, 1, 1, 10, 30},   {-25, 1, 1, 10, -30}, {24, 1, 1, 10, 20},  {25, -1, 1, 10, -30},
        {25, 1, -1, 10, -30}, {3, 1, 2, 3, 3},      {7, 1, 5, 3, 0},     {3, 1, 2, 1, 2},
        {-3, 1, 2, 1, -2},    {kMin, 1, 1, 1, kMin}, {kMax, kMax, kMax, 1, kMax},
        // A product just past 64 bits, and one past a divisor of 64 bits.
        {(__int128(1) << 32) + 1, __int128(1) << 32, __int128(1) << 32, 1, (qint64(1) << 32) + 1},
        {__int128(1) << 40, -(__int128(1) << 30), __int128(1) << 20, 1, -(qint64(1) << 50)},
        {__int128(1) << 62, 6, (__int128(1) << 64) + 2, 1, 1}, // 1.4999…
        // The product needs more than 128 bits: 100001·10^29 × 10^5 / (2·10^34) = 50000.5 units.
        {100001 * e17 * 1000000000000LL, 100000, 2 * e17 * e17, 1, 50001},
        {-100001 * e17 * 1000000000000LL, 100000, 2 * e17 * e17, 1, -50001},
        {static_cast<__int128>(kMax) * kMax, 1000, static_cast<__int128>(kMax) * 1000, 1, kMax},
    };
    // The operands are narrowed to 64 bits for printing, so a failure in one of the large rows
    // shows only their low part.
    for (const auto &c : cases)
        EXPECT_EQ(RoundMoneyExact(c.a, c.b, c.divisor, c.step).Units(), c.units)
            << static_cast<long long>(c.a) << " " << static_cast<long long>(c.b) << " step " << c.step;
    // A zero divisor raises an error and does not give a result.
    EXPECT_THROW(RoundMoneyExact(1, 1, 0, 1), Exception);
    EXPECT_THROW(RoundMoneyExact(kMax, 2, 1, 1), Exception);
    // The quotient is 2^63, one more than the largest qint64.
    EXPECT_THROW(RoundMoneyExact(kMin, -1, 1, 1), Exception);
    // Both factors are 10^35. They fit in 128 bits, but the result of 10^70 is far outside the
    // range of an amount.
    EXPECT_THROW(RoundMoneyExact(e17 * e17 * 10, e17 * e17 * 10, 1, 1), Exception);
    EXPECT_THROW(RoundMoneyExact(kMax, 1, 1, 1000), Exception); // rounds up past the end
}

TEST(Money, RoundingUpToEndingsAndMultiples)
{
    // Finds the next price with the given ending, which repeats every ten: 123.40 goes up to
    // 129.99. An amount already on the ending stays, and 130 has to go on to 139.99.
    EXPECT_EQ(RoundUpToEnding(M(123.40L), M(9.99L)), M(129.99L));
    EXPECT_EQ(RoundUpToEnding(M(129.99L), M(9.99L)), M(129.99L));
    EXPECT_EQ(RoundUpToEnding(M(130), M(9.99L)), M(139.99L));
    EXPECT_EQ(RoundUpToEnding(M(123.40L), M(-50)), M(130));
    EXPECT_EQ(RoundUpToEnding(M(-123.40L), M(9.99L)), M(-110.01L));

    // A step of zero or less leaves the value alone, and so does a value that is negative or
    // already a multiple. Otherwise it goes up, 7 by fives to 10.
    const struct {
        int value, step, expected;
    } cases[] = {{7, 5, 10}, {10, 5, 10}, {5, 5, 5}, {7, 0, 7}, {7, -3, 7}, {-7, 5, -7}, {0, 0, 0}, {1, 1000, 1000}};
    for (const auto &c : cases)
        EXPECT_EQ(RoundUpToMultiple(c.value, c.step), c.expected) << c.value << " " << c.step;
    EXPECT_EQ(MaxInteger(-3, 2), 2);
}

TEST(Money, YearAndMonthOfADateAreClamped)
{
    // Both are output arguments, overwritten by each call below.
    int year = 0, month = 0;
    // The last argument counts days from 30 December 1899, with the time of day as its fraction:
    // .75 is 18:00 and must not move the date.
    DateToYearMonthClamped(2000, 2010, year, month, 39156.75); // 15 March 2007, evening
    EXPECT_EQ(year, 2007);
    EXPECT_EQ(month, 3);
    DateToYearMonthClamped(2000, 2010, year, month, 0); // 30 December 1899
    // Only the year is pulled into the range. The month stays that of the real date, so December
    // 1899 becomes December 2000.
    EXPECT_EQ(year, 2000);
    EXPECT_EQ(month, 12);
    DateToYearMonthClamped(2000, 2005, year, month, 39156);
    // The same at the upper end: 2007 is cut to 2005 and March stays.
    EXPECT_EQ(year, 2005);
    EXPECT_EQ(month, 3);
}

// The reader of a typed rate reads through the table of rates and the rate
// rules: each text the program shows for a rate is that rate ("marża",
// "7,50%", "-3%"), a text holding "zw" is exempt, one holding "nie" not
// subject, a lone "-" the margin scheme, the empty text the basic rate; a
// text no rule reads is refused naming it, never taken for the basic rate
// (here on a margin invoice's line, which takes every rate).
TEST(Money, VatRateCodesFromText)
{
    const struct {
        const char16_t *text;
        long double code; // 1000: refused
    } cases[] = {
        {u"", 22},          {u"ZW", -1},      {u"zw.", -1},   {u"NP.", -2},   {u"np", -2},  {u"nie podlega", -2},
        {u"marża", -3},     {u"MARZA", -3},   {u"-3%", -3},   {u"7%", 7},     {u"8%", 8},   {u"22", 22},
        {u"0%", 0},         {u"%", 0},        {u"7,5%", 7.5L},  {u"7,50%", 7.5L}, {u" 5%", 5},  {u"5 %", 5},
        {u"zwolniony", -1}, {u"Zwolnione", -1}, {u"niepodlegający", -2}, {u"-", -3},
        {u"abc", 1000},     {u"-5", 1000},    {u"7 proc.", 1000}, {u"101", 1000},
    };
    // The marker 1000 cannot be mistaken for a rate, since 101 is already refused.
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        // The message must quote the text exactly as typed, so the whole sentence is compared.
        if (c.code == 1000) {
            EXPECT_EQ(ErrorTextOf([&] { VatRateFromText(text, TVatRateUse::MarginLine); }),
                      QStringLiteral(u"„%1” nie jest stawką VAT! Wpisz procent (np. 22) albo zw., nie podl. lub marża.")
                          .arg(text))
                << text.toStdString();
            continue;
        }
        EXPECT_EQ(VatRateFromText(text, TVatRateUse::MarginLine), M(c.code)) << text.toStdString();
    }
}

TEST(Money, VatRatesAsTypedAndShown)
{
    // A rate a user types or a cell shows: names and percentages, nothing
    // else; every cell text reads back as its rate.
    const struct {
        const char16_t *text;
        long double code; // 1000: no rate
    } cases[] = {
        {u"zw", -1},  {u"ZW.", -1},   {u"nie podl.", -2}, {u"NP", -2},        {u"nie podlega", -2},
        {u"marża", -3}, {u"Marza", -3}, {u"22", 22},      {u"22%", 22},       {u" 7,5 % ", 7.5L},
        {u"0", 0},    {u"-1", -1},    {u"-2", -2},        {u"-3", -3},        {u"0,125%", 0.125L},
        {u"zwolniony", -1}, {u"niepodlegające", -2}, {u"-", -3},
        {u"", 1000},  {u"-5", 1000},  {u"101", 1000},     {u"7 proc.", 1000}, {u"22 zł", 1000},
        {u"abc", 1000}, {u"7%%", 1000},
    };
    for (const auto &c : cases) {
        // This reader reports failure through an empty optional and not an error, and to it an
        // empty text is no rate, unlike VatRateFromText, which takes it for the basic one.
        const std::optional<Money> rate = ReadVatRateText(QString::fromUtf16(c.text));
        if (c.code == 1000) {
            EXPECT_FALSE(rate) << QString::fromUtf16(c.text).toStdString();
            continue;
        }
        // Has to stop the test on failure, because the lines below dereference the optional.
        ASSERT_TRUE(rate) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(*rate, M(c.code)) << QString::fromUtf16(c.text).toStdString();
        // What a cell shows must read back as the same rate: -2 is shown as "nie podl.", and that
        // text gives -2 again.
        EXPECT_EQ(ReadVatRateText(VatRateCellText(*rate)), *rate) << VatRateCellText(*rate).toStdString();
    }
    EXPECT_EQ(VatRateCellText(M(-2)), QStringLiteral("nie podl."));
    EXPECT_EQ(VatRateCellText(M(-1)), QStringLiteral("zw."));
    EXPECT_EQ(VatRateCellText(M(22)), QStringLiteral("22"));
    EXPECT_EQ(VatRateCellText(M(0)), QStringLiteral("0"));
    // An empty text stands for the basic rate, 22, while an unreadable one raises an error.
    EXPECT_EQ(CheckedVatRateText(u""), M(22));
    EXPECT_THROW(CheckedVatRateText(u"7 proc."), EConvertError);
}

// A typed number by the one rule of every box and cell: ',' is the decimal
// comma and '.' groups thousands; a lone '.' that cannot group them is the
// decimal comma; a text that mixes the two conventions is no number.
TEST(Money, ATypedNumberHasOneValueWhereverItIsTyped)
{
    // Three digits after a lone '.' make it a thousands mark, so "4.012" is 4012. In "10.50" the
    // group is too short and in "0.125" it would follow a zero, so there it is the decimal comma.
    // The dot column is true only when the text has a '.' and also reads as a number: "1.23.4" has
    // false.
    const struct {
        const char16_t *text;
        long double value; // 1e18: no number
        bool dot;          // written again as the value read
    } cases[] = {
        {u"4.012", 4012, true},        {u"1.500", 1500, true},      {u"-4.012", -4012, true},
        {u"12.345.678", 12345678, true}, {u"4.012 zł", 4012, true}, {u"1 234.567", 1234.567L, true},
        {u"10.50", 10.5L, true},       {u"0.125", 0.125L, true},    {u"4.0125", 4.0125L, true},
        {u"0.500", 0.5L, true},        {u"1.5", 1.5L, true},
        {u"1.234,5", 1234.5L, true},   {u"4,012", 4.012L, false},   {u"4012", 4012, false},
        {u"-12,5", -12.5L, false},     {u"50 gr", 0.5L, false},
        {u"1,234.5", 1e18L, false},    {u"1.23.4", 1e18L, false},   {u"4.012.5", 1e18L, false},
        {u"abc", 1e18L, false},        {u"", 1e18L, false},
        // A unit or currency stands before or after the number, never
        // between its digits: no digits are run together into another number.
        {u"4.012 szt", 4012, true},    {u"zł 12,5", 12.5L, false},  {u"1 234,5", 1234.5L, false},
        {u"1e3", 1e18L, false},        {u"1/2", 1e18L, false},      {u"1 zł 50", 1e18L, false},
        {u"12a5", 1e18L, false},       {u"999999999999999", 1e18L, false},
        // A character beside the digits that is none of them, blanks between
        // or not, before or after, or the '?' a cell keeps for it; a unit's
        // own stays a unit.
        {u"5 \u00BD", 1e18L, false},   {u"5,?", 1e18L, false},      {u"\u00BD5", 1e18L, false},
        {u"1\U0001D7D3", 1e18L, false}, {u"? 5", 1e18L, false},     {u"5 m\u00B2", 5, false},
        // Such a character after a '/' or a letter, or before them.
        {u"1/\uFF12", 1e18L, false},   {u"7e\uFF13", 1e18L, false},  {u"1e\u00B3", 1e18L, false},
        {u"\u0663m2", 1e18L, false},   {u"1/?", 1e18L, false},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        // An empty optional means the text is no number; the functions below turn that into a
        // default, an error or a message.
        const std::optional<Money> read = ReadTypedNumber(text);
        EXPECT_EQ(TypedNumberHasDot(text), c.dot) << text.toStdString();
        // The marker has to be tested before M sees it, because 1e18 is more than an amount can
        // hold.
        if (c.value == 1e18L) {
            EXPECT_FALSE(read) << text.toStdString();
            // No row has the value -7, so getting it back proves that the default was used.
            EXPECT_EQ(TypedNumberDef(text, M(-7)), M(-7)) << text.toStdString();
            // An empty text is left out because it is not refused: TypedNumber takes it as zero,
            // as checked after the loop.
            if (!text.isEmpty()) {
                EXPECT_EQ(ErrorTextOf([&] { TypedNumber(text); }), TypedNumberRefusal(text)) << text.toStdString();
                EXPECT_EQ(ErrorTextOf([&] { CheckedTypedNumber(text, u"Ilość"); }), TypedNumberRefusal(text, u"Ilość"));
            }
            continue;
        }
        EXPECT_EQ(read, M(c.value)) << text.toStdString();
        EXPECT_EQ(TypedNumber(text), M(c.value)) << text.toStdString();
    }
    EXPECT_EQ(TypedNumber(u""), Money());
    EXPECT_EQ(TypedNumberRefusal(u""), QString());
    // An empty refusal means the text is acceptable.
    EXPECT_EQ(TypedNumberRefusal(u"4.012"), QString());
}

// A refused text is named in quotes with the field it was typed in, and a
// number of more whole złoty than money holds with the range.
TEST(Money, ARefusedNumberIsNamedWithItsFieldOrTheRange)
{
    // The cases come from a table in the test support code. An entry with a value must be read,
    // and one without must be refused, both with and without a field name.
    for (const TTypedNumber &n : TypedNumbers()) {
        const QString text = QString::fromUtf16(n.Text);
        SCOPED_TRACE(text.toStdString());
        if (n.Value) {
            EXPECT_EQ(CheckedTypedNumber(text, u"Kwota"), TypedNumberValue(n));
            continue;
        }
        EXPECT_EQ(ErrorTextOf([&] { CheckedTypedNumber(text, u"Kwota"); }), TypedNumberRefusalPart(n, QStringLiteral("Kwota")));
        EXPECT_EQ(TypedNumberRefusal(text), TypedNumberRefusalPart(n));
    }
    // The limit counts whole złoty: 9223372036854775807 units / 10000 leave 922337203685477. One
    // more on the negative side, below, is out of range.
    EXPECT_EQ(TypedNumber(u"922.337.203.685.477"), Money::FromInteger(922337203685477));
    EXPECT_EQ(TypedNumberRefusal(u"-922337203685478"),
              QStringLiteral(u"„-922337203685478” jest poza zakresem liczb (od -922.337.203.685.477 do 922.337.203.685.477)!"));
    // Cell text carries no thousands dots, so the 4012 read from "4.012" is written back as plain
    // digits.
    EXPECT_EQ(TypedNumberCellText(TypedNumber(u"4.012")), QStringLiteral("4012"));
    EXPECT_EQ(TypedNumberCellText(Money()), QStringLiteral("0"));
}

TEST(Money, ADiscountAbove100PercentIsRefusedWithTheRange)
{
    // ErrorTextOf gives an empty text when nothing is raised, so exactly 100 is still accepted.
    EXPECT_EQ(ErrorTextOf([] { RefuseDiscountOutOfRange(Money::FromInteger(100), u"Rabat %"); }), QString());
    EXPECT_EQ(ErrorTextOf([] { RefuseDiscountOutOfRange(Money::FromInteger(-90)); }), QString()) << "a surcharge";
    // Half a percent above the limit is refused, and the message names both the value and the
    // field.
    EXPECT_EQ(ErrorTextOf([] { RefuseDiscountOutOfRange(TypedNumber(u"100,5"), u"Rabat %"); }),
              QStringLiteral(u"Rabat 100,5% w polu „Rabat %” jest poza zakresem (najwyżej 100%)!"));
}

TEST(Money, VatRateTexts)
{
    // The short form drops trailing zeros, "7,5%", while the long one has up to two decimals, so
    // 0.125 becomes "0,13%". For -5, which is no known code, the short form prints the number and
    // the long one a dash.
    const struct {
        long double code;
        const char16_t *shortText, *text;
    } cases[] = {
        {22, u"22%", u"22%"},    {7.5L, u"7,5%", u"7,50%"}, {0, u"%", u"0%"},
        {-1, u"zw", u"zw."},     {-2, u"np", u"nie podl."}, {-3, u"-3%", u"marża"},
        {-5, u"-5%", u"-"},      {0.125L, u"0,125%", u"0,13%"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(VatRateShortText(M(c.code)), QString::fromUtf16(c.shortText)) << static_cast<double>(c.code);
        EXPECT_EQ(VatRateText(M(c.code)), QString::fromUtf16(c.text)) << static_cast<double>(c.code);
    }
}

TEST_F(MoneyTexts, StandardAmountTexts)
{
    // A whole amount ends with ",–" (the en dash of the code page).
    const auto dashed = [](const char16_t *whole) {
        return QString::fromUtf16(whole) + QLatin1Char(',') + Cp1250ToChar(0x96) + QStringLiteral(u" zł");
    };
    // The price columns keep up to four decimals where the amount columns round to two. The dash
    // is only for amounts that are exactly whole: -0.004 shows as "0,00 zł" in both amount
    // columns, without a dash and without a minus.
    const struct {
        long double amount;
        QString text, dashText, price, priceNumber;
    } cases[] = {
        {1234.5L, T(u"1.234,50 zł"), T(u"1.234,50 zł"), T(u"1.234,50 zł"), T(u"1.234,50")},
        {-12, T(u"-12,00 zł"), dashed(u"-12"), T(u"-12,00 zł"), T(u"-12,00")},
        {0, T(u"0,00 zł"), dashed(u"0"), T(u"0,00 zł"), T(u"0,00")},
        {1234, T(u"1.234,00 zł"), dashed(u"1.234"), T(u"1.234,00 zł"), T(u"1.234,00")},
        {-0.004L, T(u"0,00 zł"), T(u"0,00 zł"), T(u"-0,004 zł"), T(u"-0,004")},
        {12.345L, T(u"12,35 zł"), T(u"12,35 zł"), T(u"12,345 zł"), T(u"12,345")},
        {0.0125L, T(u"0,01 zł"), T(u"0,01 zł"), T(u"0,0125 zł"), T(u"0,0125")},
        {1234567.8901L, T(u"1.234.567,89 zł"), T(u"1.234.567,89 zł"), T(u"1.234.567,8901 zł"), T(u"1.234.567,8901")},
        {-2.345L, T(u"-2,35 zł"), T(u"-2,35 zł"), T(u"-2,345 zł"), T(u"-2,345")}, // mirrors 2,345
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<double>(c.amount));
        EXPECT_EQ(MoneyToText(M(c.amount)), c.text);
        EXPECT_EQ(MoneyToTextDash(M(c.amount)), c.dashText);
        EXPECT_EQ(PriceToText(M(c.amount)), c.price);
        EXPECT_EQ(PriceToNumberText(M(c.amount)), c.priceNumber);
    }
    // Bytes of Windows-1250: 0x96 is the en dash and 0xB3 is "ł". The blank after \x96 also ends
    // the escape, which would otherwise take in any hex digits that follow.
    EXPECT_EQ(EncodeCp1250(MoneyToTextDash(Money())), QByteArray("0,\x96 z\xB3"));

    // Zero has several forms: nothing here, "-" in the next function, and nothing again in the
    // number without a currency.
    EXPECT_EQ(MoneyTextOrEmpty(Money()), QString());
    EXPECT_EQ(MoneyTextOrDash(Money()), QStringLiteral("-"));
    EXPECT_EQ(MoneyTextOrDash(M(1)), QStringLiteral(u"1,00 zł"));
    EXPECT_EQ(MoneyToNumberText(Money()), QString());
    EXPECT_EQ(MoneyToNumberText(M(-1234.565L)), QStringLiteral("-1.234,57"));
    // The euro sign goes before the amount, while "zł" and "PLN" go after it.
    EXPECT_EQ(EuroToText(M(1234.505L)), kEuro + QStringLiteral(" 1.234,51"));
    EXPECT_EQ(EuroPriceToText(M(1.5L)), kEuro + QStringLiteral(" 1,50"));
    EXPECT_EQ(EuroPriceToText(M(1.2345L)), kEuro + QStringLiteral(" 1,2345"));

    // The texts follow the option at once. The fixture puts it back after the test.
    Opcje().UzywajSkrotuPLN = true;
    EXPECT_EQ(CurrencySymbol(), QStringLiteral("PLN"));
    EXPECT_EQ(MoneyToText(M(1234.5L)), QStringLiteral("1.234,50 PLN"));
    EXPECT_EQ(PriceToText(M(1.234L)), QStringLiteral("1,234 PLN"));
}

TEST_F(MoneyTexts, AmountsInCurrencies)
{
    // The first argument of the calls below is an index of a currency: 0 is the złoty, 16 is USD
    // and 22 is EUR.
    const Money amount = M(1234.5L);
    EXPECT_EQ(MoneyToTextIn(0, amount), QStringLiteral(u"1.234,50 zł"));
    EXPECT_EQ(MoneyToTextIn(16, M(1234.495L)), QStringLiteral("1.234,50 USD"));
    EXPECT_EQ(MoneyToTextIn(22, amount), QStringLiteral("1.234,50 EUR"));
    // An index with no currency gives "X" and no error; a negative one is treated the same way.
    EXPECT_EQ(MoneyToTextIn(40, amount), QStringLiteral("1.234,50 X"));
    EXPECT_EQ(MoneyToTextIn(-1, amount), QStringLiteral("1.234,50 X"));
    EXPECT_EQ(CurrencySymbolOf(10), QStringLiteral("JPY"));
    EXPECT_EQ(CurrencySymbolOf(99), QStringLiteral("X"));

    // With this option on, 22 changes from "EUR" after the amount to the euro sign before it, and
    // 1 is written the same way. Index 35 keeps its letters; it is not among the euro indexes
    // listed in the loop below.
    Opcje().EuroJakoEUR = true;
    Opcje().UzywajSkrotuPLN = true;
    EXPECT_TRUE(MoneyToTextIn(35, amount).endsWith(QStringLiteral(" EUR")));
    EXPECT_EQ(MoneyToTextIn(22, amount), kEuro + QStringLiteral(" 1.234,50"));
    EXPECT_EQ(MoneyToTextIn(1, amount), kEuro + QStringLiteral(" 1.234,50"));
    EXPECT_EQ(MoneyToTextIn(0, amount), QStringLiteral("1.234,50 PLN"));
    EXPECT_EQ(CurrencySymbolOf(0), QStringLiteral("PLN"));
    // A price in złoty names the table's "zł" whatever the option.
    EXPECT_EQ(PriceToTextIn(0, M(1.2345L)), QStringLiteral(u"1,2345 zł"));
    EXPECT_EQ(PriceToTextIn(16, M(1.234L)), QStringLiteral("1,234 USD"));
    EXPECT_EQ(PriceToTextIn(22, M(1.5L)), kEuro + QStringLiteral(" 1,50"));

    // Starts below zero, so the answer for an index that names nothing is checked as well: it is
    // no euro currency.
    for (int i = -1; i <= 36; ++i) {
        const bool euro = i == 1 || (i >= 4 && i <= 9) || i == 12 || i == 14 || i == 15 || i == 21 || i == 22 || i == 25;
        EXPECT_EQ(IsEuroCurrencyIndex(i), euro) << i;
    }
}

TEST_F(MoneyTexts, ShortAndExportTexts)
{
    // None of these forms groups thousands. The short one keeps up to four decimals and leaves
    // zero empty; the others round to two, so 1234.995 stays "1234,995" in one and becomes 1235.00
    // in the rest.
    const struct {
        long double amount;
        const char16_t *shortText, *dot, *dotExport, *stars;
    } cases[] = {
        {0, u"", u"0.00", u"0.00", u"**0,00"},
        {22, u"22", u"22.00", u"22.00", u"**22,00"},
        {7.5L, u"7,5", u"7.50", u"7.50", u"**7,50"},
        {1234.56L, u"1234,56", u"1234.56", u"1234.56", u"**1234,56"},
        {0.05L, u"0,05", u"0.05", u"0.05", u"**0,05"},
        {1234.995L, u"1234,995", u"1235.00", u"1235.00", u"**1235,00"},
        {0.0125L, u"0,0125", u"0.01", u"0.01", u"**0,01"},
        {-0.0125L, u"-0,0125", u"-0.01", u"-0.01", u"**-0,01"},
        {-0.005L, u"-0,005", u"-0.01", u"-0.01", u"**-0,01"}, // half a grosz away from zero
        // beyond the 32-bit integer range
        {30000000.99L, u"30000000,99", u"30000000.99", u"30000000.99", u"**30000000,99"},
        {5000000000.5L, u"5000000000,5", u"5000000000.50", u"5000000000.50", u"**5000000000,50"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<double>(c.amount));
        EXPECT_EQ(CurrToStrShort(M(c.amount)), QString::fromUtf16(c.shortText));
        EXPECT_EQ(MoneyToDotText(M(c.amount)), QString::fromUtf16(c.dot));
        EXPECT_EQ(MoneyToDotTextExport(M(c.amount)), QString::fromUtf16(c.dotExport));
        EXPECT_EQ(AmountWithStars(M(c.amount)), QString::fromUtf16(c.stars));
    }
    // Zero gives an empty text here, as in CurrToStrShort above.
    EXPECT_EQ(IntToStrOrEmpty(0), QString());
    EXPECT_EQ(IntToStrOrEmpty(-12), QStringLiteral("-12"));
}

TEST_F(MoneyTexts, NegativeCellsAreRed)
{
    // A zero price gives no text at all, while the cell function further down writes a zero in
    // full.
    EXPECT_EQ(MoneyPriceHtml(Money()), QString());
    EXPECT_EQ(MoneyPriceHtml(M(1.5L)), QStringLiteral(u"1,50 zł"));
    // The colour wraps the number together with its currency, and only for amounts below zero.
    EXPECT_EQ(MoneyPriceHtml(M(-1.234L)), QStringLiteral(u"<font color=\"#A61A32\">-1,234 zł</font>"));
    EXPECT_EQ(PriceNumberHtml(M(-2)), QStringLiteral(u"<font color=\"#A61A32\">-2,00</font>"));
    EXPECT_EQ(EuroPriceHtml(M(2)), kEuro + QStringLiteral(" 2,00"));
    EXPECT_EQ(CurrencyPriceHtml(16, M(-2)), QStringLiteral(u"<font color=\"#A61A32\">-2,00 USD</font>"));
    // The cell text ends with a closing bold tag that it does not open, so whoever places it in a
    // page has to open one first.
    EXPECT_EQ(MoneyHtmlCell(M(-12.5L)), QStringLiteral(u"<font color=\"#A61A32\">-12,50 zł</font></b>"));
    EXPECT_EQ(MoneyHtmlCell(Money()), QStringLiteral(u"0,00 zł</b>"));
    EXPECT_EQ(EuroHtmlCell(M(3)), kEuro + QStringLiteral(" 3,00</b>"));
}

TEST(Money, AmountInWords)
{
    // The sign is decided after rounding to the grosz: -0.004 becomes a plain zero, but -0.005
    // becomes -0.01 and keeps "minus" in front of "zero". 999999999.99 is still spelled out, while
    // 1000000000 gives the notice instead of words.
    const struct {
        long double amount;
        const char16_t *words;
    } cases[] = {
        {1234.05L, u"jeden tysiąc dwieście trzydzieści cztery 05/100"},
        {0, u"zero 00/100"},
        {-12.5L, u"minus dwanaście 50/100"},
        {-0.004L, u"zero 00/100"},
        {0.005L, u"zero 01/100"},
        {-0.005L, u"minus zero 01/100"},
        {1000, u"jeden tysiąc  00/100"}, // the thousand keeps its blank
        {112000.99L, u"sto dwanaście tysięcy  99/100"},
        // beyond the 32-bit integer range
        {21474836.48L, u"dwadzieścia jeden milionów czterysta siedemdziesiąt cztery tysiące osiemset trzydzieści sześć 48/100"},
        {999999999.99L, u"dziewięćset dziewięćdziesiąt dziewięć milionów dziewięćset dziewięćdziesiąt dziewięć tysięcy "
                        u"dziewięćset dziewięćdziesiąt dziewięć 99/100"},
        {1000000000, u"### za dużo! ;) ### 00/100"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AmountInWords(M(c.amount)), QString::fromUtf16(c.words)) << static_cast<double>(c.amount);
}

TEST(Money, AmountInDigitWords)
{
    // Each digit is written as the first three letters of its name, and the grosze have two digits
    // even when they are zero.
    EXPECT_EQ(AmountInDigitWords(M(1234.50L)), QStringLiteral(u"jed*dwa*trz*czt*zł*pie*zer*gr"));
    EXPECT_EQ(AmountInDigitWords(Money()), QStringLiteral(u"zer*zł*zer*zer*gr"));
    // Rounded before it is split into digits: -5.045 becomes -5.05, so the grosze read zero, five.
    EXPECT_EQ(AmountInDigitWords(M(-5.0450L)), QStringLiteral(u"-pie*zł*zer*pie*gr"));
    EXPECT_EQ(AmountInDigitWords(M(67.089L)), QStringLiteral(u"sze*sie*zł*zer*dzi*gr"));
    EXPECT_EQ(AmountInDigitWords(M(-0.004L)), QStringLiteral(u"zer*zł*zer*zer*gr")); // no "-" for a zero
}

TEST_F(MoneyTexts, ParsingTypedAmounts)
{
    // Here a lone '.' is the decimal point even before three digits, so "12.345" is 12.345,
    // whereas ReadTypedNumber would take it for 12345. Digits past the fourth decimal round half
    // to even: 0,00005 gives 0, 0,00015 gives 0.0002, and 0,000051, being over the half, gives
    // 0.0001.
    const struct {
        const char16_t *text;
        long double amount;
    } cases[] = {
        {u"1.234,56 zł", 1234.56L}, {u"1234.56", 1234.56L}, {u"50 gr", 0.50L},   {u"5 gr", 0.05L},
        {u"150 GR", 1.50L},         {u"-12,5", -12.5L},      {u"12.345", 12.345L}, {u"1.234.567,8", 1234567.8L},
        {u"0,00005", 0.0L},         {u"0,00015", 0.0002L},   {u"0,000051", 0.0001L}, {u",5", 0.5L},
        {u"PLN 7", 7.0L},           {u"922337203685477,5807", 922337203685477.5807L},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(StrToMoney(QString::fromUtf16(c.text)), M(c.amount));
        EXPECT_TRUE(StrToMoneyDef(QString::fromUtf16(c.text), M(-1)) == M(c.amount));
    }
    // An empty text is zero for this function, but in the next one it yields the default.
    EXPECT_EQ(StrToMoney(u""), Money());
    EXPECT_EQ(StrToMoneyDef(u"", M(3)), M(3));

    // Texts that are no amount: the default, or the conversion error.
    for (const char16_t *bad : {u"12.345.678", u"abc", u"1-2", u"1,2,3", u"-", u"1 zł 50 gr", u"999999999999999"}) {
        // Several dots without a decimal comma are refused here, although "1.234.567,8" in the
        // table above is accepted.
        const QString text = QString::fromUtf16(bad);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(StrToMoneyDef(text, M(-7)), M(-7));
        EXPECT_EQ(StrToMoneyOrZero(text), Money());
        // The error is caught by hand because its message is checked too; a call that raises
        // nothing is reported as a failure.
        try {
            StrToMoney(text);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral(u"„") + text + QStringLiteral(u"” nie jest liczbą!"));
        }
    }
}

TEST_F(MoneyTexts, MoneyTextsAsTyped)
{
    // Stricter than StrToMoney: only a plain number, with or without the current currency symbol,
    // passes. "50 gr" is refused although StrToMoney reads it as 0.50.
    const struct {
        const char16_t *text;
        bool expected;
    } cases[] = {
        {u"1.234,56 zł", true}, {u"-12", true},        {u"12", true},      {u"", false},
        {u"zł", false},         {u"12 PLN", false},    {u"1-2", false},    {u"12-", false},
        {u"50 gr", false},      {u"12,3,4", false},    {u"1 zł 50 gr", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsMoneyText(QString::fromUtf16(c.text)), c.expected) << QString::fromUtf16(c.text).toStdString();
    // Switching the symbol turns the answers round: "PLN" is now accepted and "zł" is not.
    Opcje().UzywajSkrotuPLN = true;
    EXPECT_TRUE(IsMoneyText(u"12 PLN"));
    EXPECT_FALSE(IsMoneyText(u"12 zł"));
}

TEST(Money, DocumentNumberSortKeys)
{
    // A number without a slash is its own key. Otherwise the parts are taken from the last to the
    // first, at most five, each padded to ten characters: "FV/12/2007" gives 2007, 12 and three
    // zeros. A part that is no number, or is too large like 99999999999, counts as 0, and of six
    // parts the first is dropped.
    const struct {
        const char16_t *number, *key;
    } cases[] = {
        {u"FV 12", u"FV 12"},
        {u"FV/12/2007", u"0000002007 0000000012 0000000000 0000000000 0000000000"},
        {u"12/2006", u"0000002006 0000000012 0000000000 0000000000 0000000000"},
        {u"-5/x", u"0000000000 00000000-5 0000000000 0000000000 0000000000"},
        {u"1/2/3/4/5/6", u"0000000006 0000000005 0000000004 0000000003 0000000002"},
        {u"A/ 7/", u"0000000000 0000000007 0000000000 0000000000 0000000000"},
        {u"1/99999999999", u"0000000000 0000000001 0000000000 0000000000 0000000000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DocNumberSortKey(QString::fromUtf16(c.number)), QString::fromUtf16(c.key));
    // Year first, then the running number.
    EXPECT_LT(DocNumberSortKey(u"12/2006"), DocNumberSortKey(u"1/2007"));
    // Compared as plain text, "10/2007" would come before "9/2007"; the padding makes it
    // 0000000009 against 0000000010.
    EXPECT_LT(DocNumberSortKey(u"9/2007"), DocNumberSortKey(u"10/2007"));
}

} // namespace MoneyTestFile
