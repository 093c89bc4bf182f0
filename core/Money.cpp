#include "core/Money.h"

#include "core/Cp1250.h"
#include "core/Currencies.h"
#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/NumberWords.h"
#include "core/Options.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/VatRates.h"

#include <QDate>
#include <QRegularExpression>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace {

constexpr qint64 kUnitsPerZloty = 10000;
constexpr long double kTwoTo63 = 9223372036854775808.0L;

[[noreturn]] void raiseOutOfRange() { throw Exception(QStringLiteral(u"Kwota poza zakresem!")); }

// A count of units given as a long double, to the nearest unit (an exact
// half to the even unit, the rounding mode of the FPU).
Money fromUnitsValue(long double units)
{
    if (!std::isfinite(units))
        raiseOutOfRange();
    const long double r = std::nearbyint(units);
    if (r < -kTwoTo63 || r >= kTwoTo63)
        raiseOutOfRange();
    return Money::FromUnits(static_cast<qint64>(r));
}

Money fromWideUnits(__int128 units)
{
    if (units < std::numeric_limits<qint64>::min() || units > std::numeric_limits<qint64>::max())
        raiseOutOfRange();
    return Money::FromUnits(static_cast<qint64>(units));
}

quint64 magnitude(qint64 v) { return v < 0 ? 0ULL - static_cast<quint64>(v) : static_cast<quint64>(v); }

// ---- Exact products of money ----------------------------------------------------
//
// Magnitudes of the factors fit 128 bits; their product is kept in 256 bits
// (two halves), so no product of two money values, nor of one with a rate
// and a currency's units, is ever cut short.

using TUnsigned128 = unsigned __int128;

TUnsigned128 magnitude128(__int128 v) { return v < 0 ? TUnsigned128(0) - TUnsigned128(v) : TUnsigned128(v); }

struct TWideProduct {
    TUnsigned128 High = 0;
    TUnsigned128 Low = 0;
};

TWideProduct multiplyWide(TUnsigned128 a, TUnsigned128 b)
{
    constexpr TUnsigned128 kLow64 = ~quint64(0);
    const TUnsigned128 a0 = a & kLow64, a1 = a >> 64, b0 = b & kLow64, b1 = b >> 64;
    const TUnsigned128 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const TUnsigned128 middle = (p00 >> 64) + (p01 & kLow64) + (p10 & kLow64);
    return {p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64), (p00 & kLow64) | (middle << 64)};
}

// product / divisor with its remainder; false when the quotient does not fit
// 128 bits (far outside the money range).
bool divideWide(TWideProduct product, TUnsigned128 divisor, TUnsigned128 &quotient, TUnsigned128 &remainder)
{
    if (product.High == 0) {
        quotient = product.Low / divisor;
        remainder = product.Low % divisor;
        return true;
    }
    if (product.High >= divisor)
        return false;
    // Long division, one bit of the low half at a time.
    TUnsigned128 r = product.High, q = 0;
    for (int bit = 127; bit >= 0; --bit) {
        const bool carry = (r >> 127) != 0;
        r = (r << 1) | ((product.Low >> bit) & 1);
        q <<= 1;
        if (carry || r >= divisor) {
            r -= divisor;
            q |= 1;
        }
    }
    quotient = q;
    remainder = r;
    return true;
}

constexpr quint64 kPow10[] = {1, 10, 100, 1000, 10000};


// An amount with 0..4 decimals, worked on the exact count of units: the
// dropped digits round half away from zero, as Format does. Exact over the
// whole money range, where a floating value would lose the last of its 19
// digits.
QString decimalText(Money amount, int decimals, bool grouped)
{
    const quint64 mag = magnitude(amount.Units());
    const quint64 drop = kPow10[4 - decimals];
    quint64 kept = mag / drop;
    if (drop > 1 && (mag % drop) * 2 >= drop)
        ++kept;
    // The digits are written into a buffer and the text made in one or two
    // allocations, with room for a currency after it: listings make this
    // text for every amount of every row.
    char16_t digits[24];
    qsizetype start = 24;
    for (quint64 whole = kept / kPow10[decimals]; start == 24 || whole != 0; whole /= 10)
        digits[--start] = char16_t(u'0' + whole % 10);
    const QStringView whole(digits + start, 24 - start);
    const bool minus = amount.Units() < 0 && kept != 0;
    QString out;
    out.reserve(whole.size() * 4 / 3 + decimals + 8);
    if (minus)
        out.append(QLatin1Char('-'));
    if (grouped && whole.size() > 3)
        out += GroupThousands(whole);
    else
        out += whole;
    if (decimals > 0) {
        out.append(QLatin1Char(','));
        quint64 fraction = kept % kPow10[decimals];
        char16_t fractionDigits[4];
        for (int i = decimals - 1; i >= 0; --i, fraction /= 10)
            fractionDigits[i] = char16_t(u'0' + fraction % 10);
        out += QStringView(fractionDigits, decimals);
    }
    return out;
}

// Four decimals when the fourth is used, else three: the form of prices
// that have more than two decimals.
int priceDecimals(Money amount) { return amount.Units() % 10 == 0 ? 3 : 4; }

QString symbolOrX(int index)
{
    return IsCurrencyIndex(index) ? CurrencyDefinition(index).Kod : QStringLiteral("X");
}

QString redWhenNegative(Money amount, const QString &text)
{
    if (amount == Money())
        return QString();
    if (amount < Money())
        return QStringLiteral("<font color=\"#A61A32\">") + text + QStringLiteral("</font>");
    return text;
}

// A 32-bit integer as typed: leading blanks, an optional sign, decimal
// digits and nothing after them.
std::optional<int> readInteger(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    if (i >= text.size())
        return std::nullopt;
    qint64 v = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        v = v * 10 + (c - u'0');
        if (v > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        v = -v;
    if (v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(v);
}

// A number made only of '-', digits and ',': an optional leading '-', digits
// with at most one ',' among them. Decimals beyond the fourth round to the
// nearest unit (an exact half to the even unit).
std::optional<Money> readDecimal(QStringView text)
{
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == QLatin1Char('-');
    if (negative)
        ++i;
    __int128 units = 0;
    int decimals = 0;
    bool comma = false, anyDigit = false;
    bool roundDigitSeen = false;
    int roundDigit = 0;
    bool stickyNonZero = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char(',')) {
            if (comma)
                return std::nullopt;
            comma = true;
            continue;
        }
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return std::nullopt;
        anyDigit = true;
        const int d = c.unicode() - u'0';
        if (comma && decimals >= 4) {
            if (!roundDigitSeen) {
                roundDigitSeen = true;
                roundDigit = d;
            } else if (d != 0) {
                stickyNonZero = true;
            }
            continue;
        }
        units = units * 10 + d;
        if (comma)
            ++decimals;
        if (units > (static_cast<__int128>(1) << 64))
            return std::nullopt;
    }
    if (!anyDigit)
        return std::nullopt;
    for (; decimals < 4; ++decimals)
        units *= 10;
    if (roundDigit > 5 || (roundDigit == 5 && (stickyNonZero || (units & 1) != 0)))
        ++units;
    if (negative)
        units = -units;
    if (units < std::numeric_limits<qint64>::min() || units > std::numeric_limits<qint64>::max())
        return std::nullopt;
    return Money::FromUnits(static_cast<qint64>(units));
}

std::optional<Money> parseMoney(QStringView text)
{
    const bool grosze = text.contains(QStringLiteral("gr"), Qt::CaseInsensitive);
    if (grosze) {
        // "1 zł 50 gr" would otherwise run its digits together into 150 zł;
        // an amount in two units is refused rather than misread.
        const QString upper = UpperText(text);
        if (upper.contains(UpperText(CurrencySymbol())) || upper.contains(QStringLiteral(u"ZŁ"))
            || upper.contains(QStringLiteral("PLN")))
            return std::nullopt;
    }
    // Only signs, commas and digits count; a dot is the decimal comma in a
    // text without a comma, else a thousands separator (dropped).
    const bool dotIsComma = text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char(','));
    QVarLengthArray<char16_t, 64> kept;
    for (const QChar c : text) {
        if (c == QLatin1Char('.') && dotIsComma)
            kept.append(u',');
        else if (c == QLatin1Char('-') || c == QLatin1Char(',') || (c.unicode() >= u'0' && c.unicode() <= u'9'))
            kept.append(c.unicode());
    }
    std::optional<Money> value = readDecimal(QStringView(kept.constData(), kept.size()));
    if (value && grosze) // the number counts grosze: 5 gr is 0,05 zł
        value = Money::FromUnits(static_cast<qint64>(std::nearbyint(value->Units() / 100.0L)));
    return value;
}

} // namespace

// --- Money -------------------------------------------------------------------

Money Money::FromInteger(qint64 zloty)
{
    return fromWideUnits(static_cast<__int128>(zloty) * kUnitsPerZloty);
}

Money Money::FromValue(long double value) { return fromUnitsValue(value * 10000.0L); }

Money Money::operator-() const { return fromWideUnits(-static_cast<__int128>(m_units)); }

Money &Money::operator+=(Money other)
{
    *this = fromWideUnits(static_cast<__int128>(m_units) + other.m_units);
    return *this;
}

Money &Money::operator-=(Money other)
{
    *this = fromWideUnits(static_cast<__int128>(m_units) - other.m_units);
    return *this;
}

Money operator*(Money a, Money b) { return RoundMoneyExact(a.m_units, b.m_units, kUnitsPerZloty, kStepUnit); }

Money operator/(Money a, Money b) { return RoundMoneyExact(a.m_units, kUnitsPerZloty, b.m_units, kStepUnit); }

// An amount is formatted as its value in złoty with 18 significant digits.
FormatArg::FormatArg(const Money &m) : m_kind(Kind::Float), m_float(m.Value()), m_digits(18) {}

// --- Rounding and arithmetic -------------------------------------------------

qint64 RoundHalfUp(long double x)
{
    if (!std::isfinite(x))
        throw Exception(QStringLiteral("Liczba poza zakresem!"));
    const long double fraction = std::fabs(x - std::trunc(x));
    const long double r = std::nearbyint(fraction > 0.499999L && fraction < 0.500001L ? x + 0.1L : x);
    if (r < -kTwoTo63 || r >= kTwoTo63)
        throw Exception(QStringLiteral("Liczba poza zakresem!"));
    return static_cast<qint64>(r);
}

Money RoundMoneyExact(__int128 a, __int128 b, __int128 divisor, qint64 step)
{
    if (divisor == 0)
        throw Exception(QStringLiteral("Dzielenie przez zero"));
    if (step < 1)
        step = 1;
    if (a == 0 || b == 0)
        return Money();
    const bool negative = ((a < 0) != (b < 0)) != (divisor < 0);
    const TUnsigned128 d = magnitude128(divisor);
    // Nearly every amount (a price times a quantity, a rate of a net sum)
    // is worked out in 64 bits: the same steps, without the wide division.
    {
        constexpr TUnsigned128 k64 = std::numeric_limits<quint64>::max();
        const TUnsigned128 ma = magnitude128(a), mb = magnitude128(b);
        quint64 product = 0, units = 0;
        if (ma <= k64 && mb <= k64 && d <= k64 && !__builtin_mul_overflow(quint64(ma), quint64(mb), &product)) {
            const quint64 d64 = quint64(d), s = quint64(step);
            quint64 quotient, remainder, whole, rest;
            // The divisors money is nearly always divided by (a złoty's units,
            // 100 % of a rate or a discount, none) and its usual step (the
            // grosz) are divided as constants: by a multiplication, not the
            // processor's division, which a listing of many documents asks
            // for several times a document.
            const auto divide = [](quint64 n, quint64 by, quint64 &q, quint64 &r) {
                switch (by) {
                case 1:
                    q = n, r = 0;
                    return;
                case 100:
                    q = n / 100, r = n % 100;
                    return;
                case 10000:
                    q = n / 10000, r = n % 10000;
                    return;
                case 1000000:
                    q = n / 1000000, r = n % 1000000;
                    return;
                default:
                    q = n / by, r = n % by;
                    return;
                }
            };
            divide(product, d64, quotient, remainder);
            divide(quotient, s, whole, rest);
            if (2 * rest >= s || (2 * rest + 1 == s && remainder >= d64 - remainder))
                ++whole;
            if (!__builtin_mul_overflow(whole, s, &units)) {
                if (units > quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0))
                    raiseOutOfRange();
                return Money::FromUnits(negative ? static_cast<qint64>(quint64(0) - units)
                                                 : static_cast<qint64>(units));
            }
        }
    }
    TUnsigned128 quotient = 0, remainder = 0;
    if (!divideWide(multiplyWide(magnitude128(a), magnitude128(b)), d, quotient, remainder))
        raiseOutOfRange();
    // The exact value in steps is whole + (rest + remainder / d) / step, with
    // remainder / d below 1: at least half a step exactly when 2·rest
    // reaches the step, or falls one short of it and remainder / d is at
    // least one half.
    const TUnsigned128 s = static_cast<TUnsigned128>(step);
    TUnsigned128 whole = quotient / s;
    const TUnsigned128 rest = quotient % s;
    if (2 * rest >= s || (2 * rest + 1 == s && remainder >= d - remainder))
        ++whole;
    const TUnsigned128 units = whole * s; // whole <= 2^128 / step, so this fits
    if (units / s != whole)
        raiseOutOfRange();
    constexpr TUnsigned128 kLimit = static_cast<TUnsigned128>(std::numeric_limits<qint64>::max());
    if (units > kLimit + (negative ? 1 : 0))
        raiseOutOfRange();
    return Money::FromUnits(negative ? static_cast<qint64>(TUnsigned128(0) - units) : static_cast<qint64>(units));
}

Money RoundMoneyTo(Money amount, qint64 step)
{
    try {
        return RoundMoneyExact(amount.Units(), 1, 1, step);
    } catch (const Exception &) {
        return amount;
    }
}

Money RoundMoney(Money amount) { return RoundMoneyTo(amount, kStepGrosz); }

Money RoundTo10Grosze(Money amount) { return RoundMoneyTo(amount, kStep10Grosze); }

Money MoneyProduct(Money a, Money b, qint64 step) { return RoundMoneyExact(a.Units(), b.Units(), kUnitsPerZloty, step); }

Money MoneyBeforeDiscount(Money value, Money discountPercent, qint64 step)
{
    constexpr __int128 kHundredPercent = 100 * kUnitsPerZloty;
    return RoundMoneyExact(value.Units(), kHundredPercent, kHundredPercent - discountPercent.Units(), step);
}

Money MoneyAtRate(Money value, Money rate, qint64 per, qint64 step)
{
    return RoundMoneyExact(value.Units(), rate.Units(), static_cast<__int128>(kUnitsPerZloty) * per, step);
}

Money ConvertAtRates(Money amount, const TExchangeRate &from, const TExchangeRate &to, qint64 step)
{
    return RoundMoneyExact(static_cast<__int128>(amount.Units()) * from.Rate.Units(), to.Units,
                           static_cast<__int128>(from.Units) * to.Rate.Units(), step);
}

Money TExchangeRate::ToZloty(Money amount, qint64 step) const
{
    return MoneyAtRate(amount, Rate, Units, step);
}

Money TExchangeRate::FromZloty(Money amount, qint64 step) const
{
    return ConvertAtRates(amount, TExchangeRate(), *this, step);
}

Money MoneyAfterDiscount(Money value, Money discountPercent, qint64 step)
{
    constexpr __int128 kHundredPercent = 100 * kUnitsPerZloty;
    return RoundMoneyExact(value.Units(), kHundredPercent - discountPercent.Units(), kHundredPercent, step);
}

Money RoundUpToEnding(Money value, Money ending)
{
    constexpr qint64 kTen = 10 * kUnitsPerZloty;
    __int128 result = static_cast<__int128>(value.Units() / kTen) * kTen + ending.Units();
    if (result < value.Units())
        result += (value.Units() - result + kTen - 1) / kTen * kTen;
    try {
        return fromWideUnits(result);
    } catch (const Exception &) {
        return value;
    }
}

int RoundUpToMultiple(int value, int step)
{
    if (value == step)
        return value;
    if (step <= 0)
        step = 1;
    const int rest = value % step;
    if (rest <= 0)
        return value;
    const qint64 next = static_cast<qint64>(value) - rest + step;
    return next > std::numeric_limits<int>::max() ? value : static_cast<int>(next);
}

int MaxInteger(int a, int b) { return a > b ? a : b; }

namespace {

constexpr __int128 kHundredPercentUnits = 100 * kUnitsPerZloty;

// rate × gross / (rate + 100) and net × rate / 100, exactly, to the step.
Money vatFromGross(Money gross, Money rate, qint64 step)
{
    if (rate <= Money())
        return Money();
    return RoundMoneyExact(gross.Units(), rate.Units(), kHundredPercentUnits + rate.Units(), step);
}

Money vatFromNet(Money net, Money rate, qint64 step)
{
    if (rate <= Money())
        return Money();
    return RoundMoneyExact(net.Units(), rate.Units(), kHundredPercentUnits, step);
}

} // namespace

Money VatFromGross(Money gross, Money rate) { return vatFromGross(gross, rate, kStepUnit); }

Money VatFromNet(Money net, Money rate) { return vatFromNet(net, rate, kStepUnit); }

Money VatFromGrossRounded(Money gross, Money rate) { return vatFromGross(gross, rate, kStepGrosz); }

Money VatFromNetRounded(Money net, Money rate) { return vatFromNet(net, rate, kStepGrosz); }

Money GrossFromNet(Money net, Money rate)
{
    if (rate <= Money())
        return RoundMoney(net);
    return RoundMoneyExact(net.Units(), kHundredPercentUnits + rate.Units(), kHundredPercentUnits, kStepGrosz);
}

void DateToYearMonthClamped(int minYear, int maxYear, int &year, int &month, double date)
{
    QDate day;
    if (std::isfinite(date) && std::fabs(date) < 1.0e8)
        day = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::trunc(date)));
    year = day.isValid() ? day.year() : minYear;
    month = day.isValid() ? day.month() : 1;
    if (year < minYear)
        year = minYear;
    if (year > maxYear)
        year = maxYear;
    month = std::clamp(month, 1, 12);
}

// --- VAT rate codes ----------------------------------------------------------

namespace {

// The named rate a lower-case text spells: its name (without its final dot
// too), its short name (with a final dot too) or one of its other spellings.
std::optional<Money> namedVatRate(const QString &t)
{
    for (const TVatRateRow &row : VatRates()) {
        if (row.Name) {
            const QString name = QString::fromUtf16(row.Name);
            if (t == name || (name.endsWith(QLatin1Char('.')) && t == name.chopped(1)))
                return row.Code;
        }
        if (row.ShortName) {
            const QString shortName = QString::fromUtf16(row.ShortName);
            if (t == shortName || t == shortName + QLatin1Char('.'))
                return row.Code;
        }
        if (row.OtherSpellings)
            for (const QString &other : QString::fromUtf16(row.OtherSpellings).split(QLatin1Char('|')))
                if (t == other)
                    return row.Code;
    }
    return std::nullopt;
}

} // namespace

Money VatRateFromText(QStringView text) { return CheckedVatRateText(text); }

Money VatRateFromText(QStringView text, TVatRateUse use) { return CheckedVatRateText(text, use); }

QString VatRateShortText(Money code)
{
    if (const TVatRateRow *row = FindVatRate(code); row && row->ShortName)
        return QString::fromUtf16(row->ShortName);
    return CurrToStrShort(code) + QLatin1Char('%');
}

QString VatRateText(Money code)
{
    if (code < Money::FromInteger(kVatMargin))
        return QStringLiteral("-");
    const qint64 whole = RoundHalfUp(code.Value());
    if (const TVatRateRow *row = FindVatRate(Money::FromInteger(whole)); row && row->Name)
        return QString::fromUtf16(row->Name);
    if (!code.IsWhole())
        return decimalText(code, 2, false) + QLatin1Char('%');
    return QString::number(whole) + QLatin1Char('%');
}

std::optional<Money> ReadVatRateText(QStringView text)
{
    // A named rate is read whole, its words as the table spells them (blanks
    // between them as typed); a lone "-" is the margin scheme.
    const QString t = LowerText(text.toString().simplified());
    if (const std::optional<Money> named = namedVatRate(t))
        return named;
    if (t == QStringLiteral("-"))
        return Money::FromInteger(kVatMargin);
    static const QRegularExpression number(QStringLiteral("^(-?[0-9]{1,3}(?:[.,][0-9]{1,4})?)\\s*%?$"));
    const QRegularExpressionMatch m = number.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const Money rate = StrToMoneyDef(m.captured(1), Money::FromInteger(-1000));
    if (FindVatRate(rate) || (rate >= Money() && rate <= Money::FromInteger(100)))
        return rate;
    return std::nullopt;
}

std::optional<Money> ReadVatRateCell(QStringView text) { return ReadVatRateCell(text, TVatRateUse::DocumentLine); }

std::optional<Money> ReadVatRateCell(QStringView text, TVatRateUse use)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return VatBasicRate();
    const std::optional<Money> rate = ReadVatRateText(t);
    if (rate && !VatRateAllowed(*rate, use))
        return std::nullopt;
    return rate;
}

Money CheckedVatRateText(QStringView text) { return CheckedVatRateText(text, TVatRateUse::DocumentLine); }

Money CheckedVatRateText(QStringView text, TVatRateUse use)
{
    const QStringView t = text.trimmed();
    if (const std::optional<Money> rate = ReadVatRateCell(t, use))
        return *rate;
    QString choices = QStringLiteral("Wpisz procent (np. 22) albo ") + VatRateNamesText(use);
    if (!choices.endsWith(QLatin1Char('.')))
        choices += QLatin1Char('.');
    const std::optional<Money> elsewhere = ReadVatRateText(t);
    if (!elsewhere)
        throw EConvertError(Format(u"„%s” nie jest stawką VAT! %s", {t.toString(), choices}));
    // A rate of another place: "marża" is the margin invoice's alone (taken
    // on any other line it would leave the sale untaxed).
    if (*elsewhere == Money::FromInteger(kVatMargin))
        throw EConvertError(Format(u"„%s” nie jest tu stawką VAT! Stawkę marża ma tylko pozycja faktury VAT marża. %s",
                                   {t.toString(), choices}));
    throw EConvertError(Format(u"„%s” nie jest tu stawką VAT! %s", {t.toString(), choices}));
}

QString VatRateCellText(Money code)
{
    if (const TVatRateRow *row = FindVatRate(code); row && row->Name)
        return VatRateText(code);
    const QString number = CurrToStrShort(code);
    return number.isEmpty() ? QStringLiteral("0") : number;
}

// --- Amount texts ------------------------------------------------------------

QString CurrencySymbol() { return Opcje().UzywajSkrotuPLN ? QStringLiteral("PLN") : QStringLiteral(u"zł"); }

QString MoneyToText(Money amount)
{
    QString text = decimalText(RoundMoney(amount), 2, true);
    text += QLatin1Char(' ');
    text += CurrencySymbol();
    return text;
}

QString MoneyTextOrEmpty(Money amount) { return amount == Money() ? QString() : MoneyToText(amount); }

QString MoneyTextOrDash(Money amount) { return amount == Money() ? QStringLiteral("-") : MoneyToText(amount); }

QString MoneyToNumberText(Money amount)
{
    return amount == Money() ? QString() : decimalText(RoundMoney(amount), 2, true);
}

QString MoneyToTextDash(Money amount)
{
    if (!amount.IsWhole())
        return MoneyToText(amount);
    return decimalText(amount, 0, true) + QLatin1Char(',') + Cp1250ToChar(0x96) + QLatin1Char(' ')
           + CurrencySymbol();
}

QString PriceToNumberText(Money amount)
{
    return decimalText(amount, amount.HasAtMostTwoDecimals() ? 2 : priceDecimals(amount), true);
}

QString PriceToText(Money amount)
{
    if (amount.HasAtMostTwoDecimals())
        return MoneyToText(amount);
    return PriceToNumberText(amount) + QLatin1Char(' ') + CurrencySymbol();
}

QString EuroToText(Money amount)
{
    return Cp1250ToChar(0x80) + QLatin1Char(' ') + decimalText(RoundMoney(amount), 2, true);
}

QString EuroPriceToText(Money amount)
{
    if (amount.HasAtMostTwoDecimals())
        return EuroToText(amount);
    return Cp1250ToChar(0x80) + QLatin1Char(' ') + decimalText(amount, priceDecimals(amount), true);
}

bool IsEuroCurrencyIndex(int index)
{
    switch (index) {
    case 1:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 12:
    case 14:
    case 15:
    case 21:
    case 22:
    case 25:
        return true;
    default:
        return false;
    }
}

QString CurrencySymbolOf(int index) { return index == 0 ? CurrencySymbol() : symbolOrX(index); }

QString MoneyToTextIn(int index, Money amount)
{
    const Money rounded = RoundMoney(amount);
    if (index == 0)
        return MoneyToText(rounded);
    if (IsEuroCurrencyIndex(index) && Opcje().EuroJakoEUR)
        return EuroToText(rounded);
    const QString code = (index >= 0 && index <= kLastCurrencyIndex) ? CurrencyDefinition(index).Kod
                                                                      : QStringLiteral("X");
    return decimalText(rounded, 2, true) + QLatin1Char(' ') + code;
}

QString PriceToTextIn(int index, Money amount)
{
    if (amount.HasAtMostTwoDecimals())
        return MoneyToTextIn(index, amount);
    return decimalText(amount, priceDecimals(amount), true) + QLatin1Char(' ') + symbolOrX(index);
}

QString CurrToStrShort(Money amount)
{
    if (amount == Money())
        return QString();
    if (amount.IsWhole())
        return QString::number(amount.Units() / kUnitsPerZloty);
    QString text = decimalText(amount, 4, false);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

QString IntToStrOrEmpty(qint64 value) { return value == 0 ? QString() : QString::number(value); }

QString AmountWithStars(Money amount) { return QStringLiteral("**") + decimalText(amount, 2, false); }

namespace {
QString dotText(bool negative, quint64 grosze)
{
    return (negative && grosze != 0 ? QStringLiteral("-") : QString()) + QString::number(grosze / 100)
           + QLatin1Char('.') + QString::number(grosze % 100).rightJustified(2, QLatin1Char('0'));
}
} // namespace

QString MoneyToDotTextExport(Money amount)
{
    const Money rounded = RoundMoney(amount);
    return dotText(rounded < Money(), magnitude(rounded.Units()) / 100);
}

// The bank form rounds to the grosz as every amount does, so it is the
// export form.
QString MoneyToDotText(Money amount) { return MoneyToDotTextExport(amount); }

QString MoneyPriceHtml(Money amount) { return redWhenNegative(amount, PriceToText(amount)); }

QString PriceNumberHtml(Money amount) { return redWhenNegative(amount, PriceToNumberText(amount)); }

QString EuroPriceHtml(Money amount) { return redWhenNegative(amount, EuroPriceToText(amount)); }

QString CurrencyPriceHtml(int index, Money amount) { return redWhenNegative(amount, PriceToTextIn(index, amount)); }

QString MoneyHtmlCell(Money amount) { return AmountCellHtml(MoneyToText(amount)); }

QString EuroHtmlCell(Money amount) { return AmountCellHtml(EuroToText(amount)); }

// --- Amounts in words --------------------------------------------------------

QString AmountInWords(Money amount)
{
    QString out;
    try {
        // The sign of the amount to the grosz: -0,004 zł is no "minus zero".
        const Money rounded = RoundMoney(amount);
        if (rounded < Money())
            out = QStringLiteral("minus ");
        const quint64 grosze = magnitude(rounded.Units()) / 100;
        out += Format(u"%s %s/100", {NumberInWords(grosze / 100),
                                     QString::number(grosze % 100).rightJustified(2, QLatin1Char('0'))});
    } catch (const std::exception &) {
        // what was built so far stands
    }
    return out;
}

QString AmountInDigitWords(Money amount)
{
    static const char16_t *const kDigitWords[] = {u"zer", u"jed", u"dwa", u"trz", u"czt",
                                                  u"pie", u"sze", u"sie", u"osi", u"dzi"};
    const Money rounded = RoundMoney(amount);
    const quint64 units = magnitude(rounded.Units());
    const QString zloty = QString::number(units / kUnitsPerZloty);
    const QString grosze = QString::number(units % kUnitsPerZloty / 100).rightJustified(2, QLatin1Char('0'));
    QString out = rounded < Money() ? QStringLiteral("-") : QString();
    auto digits = [&](const QString &number) {
        for (qsizetype i = 0; i < number.size(); ++i) {
            if (i > 0)
                out += QLatin1Char('*');
            out += QString::fromUtf16(kDigitWords[number[i].unicode() - u'0']);
        }
    };
    digits(zloty);
    out += QStringLiteral(u"*zł*");
    digits(grosze);
    out += QStringLiteral("*gr");
    return out;
}

// --- Parsing -----------------------------------------------------------------

Money StrToMoneyDef(QStringView text, Money defaultValue)
{
    if (text.isEmpty())
        return defaultValue;
    return parseMoney(text).value_or(defaultValue);
}

Money StrToMoney(QStringView text)
{
    if (text.isEmpty())
        return Money();
    if (const std::optional<Money> value = parseMoney(text))
        return *value;
    throw EConvertError(Format(u"„%s” nie jest liczbą!", {text}));
}

Money StrToMoneyOrZero(QStringView text) { return StrToMoneyDef(text, Money()); }

namespace {

bool isTypedDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

bool isNumberSeparator(QChar c) { return c == QLatin1Char(',') || c == QLatin1Char('.'); }

// Whether the unit text standing before or after a number holds a dash other
// than a word's own hyphen ("m-c"): such a dash ("5-", "- zł -5") is no unit.
bool strayDash(QStringView unit)
{
    for (qsizetype i = 0; i < unit.size(); ++i)
        if (IsTypedMinusSign(unit[i]) &&
            !(i > 0 && unit[i - 1].isLetter() && i + 1 < unit.size() && unit[i + 1].isLetter()))
            return true;
    return false;
}

// The whole part of a number with a decimal comma may be grouped by dots
// only into thousands: "1.234", "12.345.678", never "1.23" or "0.123".
bool groupsThousands(QStringView whole)
{
    static const QRegularExpression grouped(QStringLiteral("^[1-9][0-9]{0,2}(?:\\.[0-9]{3})+$"));
    return !whole.contains(QLatin1Char('.')) || grouped.match(whole.toString()).hasMatch();
}

// Whether the character at the end (last) or the start of a text beside a
// number is one of a number's the typed rule does not read: a digit of
// another script, a fraction, a superscript, or the '?' standing for a
// character the code page could not hold.
bool foreignNumberChar(QStringView side, bool last)
{
    if (side.isEmpty())
        return false;
    char32_t c = last ? side.back().unicode() : side.front().unicode();
    if (last && side.size() > 1 && side.back().isLowSurrogate() && side[side.size() - 2].isHighSurrogate())
        c = QChar::surrogateToUcs4(side[side.size() - 2], side.back());
    else if (!last && side.size() > 1 && side.front().isHighSurrogate() && side[1].isLowSurrogate())
        c = QChar::surrogateToUcs4(side.front(), side[1]);
    return c == u'?' || (QChar::isNumber(c) && !(c >= u'0' && c <= u'9'));
}

// Whether a text holds, anywhere, a digit of another script (a fullwidth
// one, an Arabic-Indic one) or the '?' a grid cell keeps for a character its
// code page lacks (such a digit among them): "1/٢", "7e３", "٣m2" or "1/?" is
// no number, never the number of its plain digits with the rest for a unit.
// A superscript or a fraction in a unit standing apart ("5 m²") is the
// unit's.
bool holdsForeignDigit(QStringView text)
{
    for (const char32_t c : text.toUcs4())
        if (c == u'?' || (QChar::isDigit(c) && !(c >= u'0' && c <= u'9')))
            return true;
    return false;
}

// The text ReadTypedNumber gives the money reader: the sign, the number
// ungrouped, then the letters of its unit (for the money reader's grosze).
// The number runs from its first digit to its last, with a separator against
// either end (",5", "5,", "0.234,"); a separator before it after a word
// ("szt.5") and anything beyond a blank ("szt. 5", "1.5 zł,") is its unit's.
// The dash nearest before the number, blanks between, is its minus ("–5",
// "- 5 zł"); a '?' anywhere stands for a character the code page could not
// hold (a minus sign or a digit pasted into a grid cell) and makes no number.
// Nothing for a text of no number's shape.
std::optional<QString> typedNumberShape(QStringView text)
{
    if (holdsForeignDigit(text))
        return std::nullopt;
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isTypedDigit(text[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    if (first < 0)
        return std::nullopt;
    // A letter or a '/' between digits makes no number of them ("1e3", "1/2",
    // "1 zł 50"): only digits, separators and blanks stand there.
    for (qsizetype i = first; i <= last; ++i) {
        const QChar c = text[i];
        if (!isTypedDigit(c) && !isNumberSeparator(c) && c != QLatin1Char(' ') && c != QChar(0xA0))
            return std::nullopt;
    }
    qsizetype begin = first, end = last + 1;
    if (begin > 0 && isNumberSeparator(text[begin - 1]) && (begin == 1 || !text[begin - 2].isLetter()))
        --begin;
    if (end < text.size() && isNumberSeparator(text[end]))
        ++end;
    QStringView before = text.left(begin).trimmed();
    const QStringView after = text.mid(end);
    // A digit of another script, a fraction or a superscript ("1٣", "5½",
    // "2²") beside the number, or in the word that follows it with no blank
    // between ("1e³"), makes no number: never the number of the digits
    // without it.
    const qsizetype blank = after.indexOf(u' ');
    const QStringView attached = blank < 0 ? after : after.left(blank);
    if (foreignNumberChar(before, true) || foreignNumberChar(after.trimmed(), false))
        return std::nullopt;
    for (const char32_t c : attached.toUcs4())
        if (QChar::isNumber(c) && !(c >= u'0' && c <= u'9'))
            return std::nullopt;
    bool negative = false;
    if (!before.isEmpty() && IsTypedMinusSign(before.back())) {
        negative = true;
        before.chop(1);
    } else if (!before.isEmpty() && before.back() == QLatin1Char('+')) {
        before.chop(1);
    }
    if (strayDash(before) || strayDash(after) || before.contains(QLatin1Char('+')))
        return std::nullopt;

    QString number = text.mid(begin, end - begin).toString();
    number.remove(QLatin1Char(' '));
    number.remove(QChar(0xA0));
    const qsizetype comma = number.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        if (number.indexOf(QLatin1Char('.'), comma) >= 0)
            return std::nullopt; // "1,234.5": the other convention, read no way
        // Before a comma dots only group thousands: "1.23,4" is no number.
        if (!groupsThousands(QStringView(number).left(comma)))
            return std::nullopt;
        number.remove(QLatin1Char('.'));
    } else if (groupsThousands(number)) {
        // Without a comma: dots that group thousands are thousands
        // separators ("4.012", "12.345.678").
        number.remove(QLatin1Char('.'));
    } else if (number.count(QLatin1Char('.')) > 1) {
        return std::nullopt; // "1.23.4": dots that group nothing
    }
    // else a lone dot that cannot group thousands is the decimal comma.

    // The unit's letters only: its dots and commas are no part of the number.
    QString unit;
    for (const QStringView part : {before, after})
        for (const QChar c : part)
            if (c.isLetter() || c.isSpace())
                unit += c;
    return QString((negative ? QStringLiteral("-") : QString()) + number + QLatin1Char(' ') + unit);
}

// Whether a text of a number's shape has more whole złoty than money holds.
bool beyondMoneyRange(QStringView shaped)
{
    QString whole;
    for (const QChar c : shaped) {
        if (c == QLatin1Char(',') || (c == QLatin1Char('.') && !shaped.contains(QLatin1Char(','))))
            break;
        if (isTypedDigit(c) && !(whole.isEmpty() && c == QLatin1Char('0')))
            whole += c;
    }
    const QString limit = QString::number(std::numeric_limits<qint64>::max() / kUnitsPerZloty);
    return whole.size() > limit.size() || (whole.size() == limit.size() && whole >= limit);
}

} // namespace

bool IsTypedMinusSign(QChar c)
{
    switch (c.unicode()) {
    case u'-':
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2212:
    case 0xFE63:
    case 0xFF0D:
        return true;
    default:
        return false;
    }
}

std::optional<Money> ReadTypedNumber(QStringView text)
{
    const std::optional<QString> shaped = typedNumberShape(text);
    if (!shaped)
        return std::nullopt;
    return parseMoney(*shaped);
}

QString TypedNumberRefusal(QStringView text, QStringView field)
{
    if (text.trimmed().isEmpty() || ReadTypedNumber(text))
        return QString();
    const QString where = field.isEmpty() ? QString() : Format(u" w polu „%s”", {field});
    const std::optional<QString> shaped = typedNumberShape(text);
    if (shaped && beyondMoneyRange(*shaped)) {
        const QString limit = GroupThousands(QString::number(std::numeric_limits<qint64>::max() / kUnitsPerZloty));
        return Format(u"„%s”%s jest poza zakresem liczb (od -%s do %s)!", {text.trimmed(), where, limit, limit});
    }
    return Format(u"„%s”%s nie jest liczbą!", {text.trimmed(), where});
}

bool TypedNumberBeyondRange(QStringView text)
{
    if (ReadTypedNumber(text))
        return false;
    const std::optional<QString> shaped = typedNumberShape(text);
    return shaped && beyondMoneyRange(*shaped);
}

Money TypedNumber(QStringView text) { return CheckedTypedNumber(text, {}); }

Money CheckedTypedNumber(QStringView text, QStringView field)
{
    if (text.trimmed().isEmpty())
        return Money();
    if (const std::optional<Money> value = ReadTypedNumber(text))
        return *value;
    throw EConvertError(TypedNumberRefusal(text, field));
}

void RefuseDiscountOutOfRange(Money percent, QStringView field)
{
    if (percent <= Money::FromInteger(100))
        return;
    const QString where = field.isEmpty() ? QString() : Format(u" w polu „%s”", {field});
    throw EConvertError(QStringLiteral("Rabat ") + CurrToStrShort(percent) + QLatin1Char('%') + where +
                        QStringLiteral(u" jest poza zakresem (najwyżej 100%)!"));
}

Money TypedNumberDef(QStringView text, Money defaultValue) { return ReadTypedNumber(text).value_or(defaultValue); }

QString TypedNumberCellText(Money value)
{
    const QString text = CurrToStrShort(value);
    return text.isEmpty() ? QStringLiteral("0") : text;
}

bool TypedNumberHasDot(QStringView text) { return text.contains(QLatin1Char('.')) && ReadTypedNumber(text).has_value(); }

bool IsMoneyText(QStringView text, Money *value)
{
    // The letters, all together, must spell the currency symbol: matched as
    // they come, so that no text is built for each cell of a sorted column.
    bool digit = false;
    QString symbol;
    qsizetype letters = 0;
    bool lettersMatch = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() >= u'0' && c.unicode() <= u'9') {
            digit = true;
        } else if (c.isLetter()) {
            if (letters == 0)
                symbol = CurrencySymbol();
            lettersMatch = lettersMatch && letters < symbol.size() && symbol[letters] == c;
            ++letters;
        } else if (c == QLatin1Char('-') && i > 0) {
            return false;
        }
    }
    if (!digit || (letters > 0 && (!lettersMatch || letters != symbol.size())))
        return false;
    const std::optional<Money> parsed = parseMoney(text);
    if (parsed && value)
        *value = *parsed;
    return parsed.has_value();
}

// --- Document numbers --------------------------------------------------------

std::array<int, 5> DocNumberSortFields(QStringView number)
{
    // Where each field begins: the text is split at every '/'.
    QVarLengthArray<qsizetype, 16> starts{0};
    for (qsizetype i = number.indexOf(QLatin1Char('/')); i >= 0; i = number.indexOf(QLatin1Char('/'), i + 1))
        starts.append(i + 1);
    const qsizetype n = starts.size() - 1; // the number of '/'
    const auto field = [&](qsizetype f) { // 1-based
        const qsizetype begin = starts[f - 1];
        const qsizetype end = f <= n ? starts[f] - 1 : number.size();
        return number.mid(begin, end - begin);
    };
    std::array<int, 5> values{};
    for (qsizetype f = n + 1, i = 0; f >= n - 3; --f, ++i)
        values[size_t(i)] = f >= 1 ? readInteger(field(f)).value_or(0) : 0;
    return values;
}

QString DocNumberSortKey(QStringView number)
{
    if (!number.contains(QLatin1Char('/')))
        return number.toString();
    // Built in one text, as grids sort many numbers.
    char16_t key[5 * 12]; // five fields of at most 11 characters, blanks between
    qsizetype length = 0;
    for (const int value : DocNumberSortFields(number)) {
        char digits[16];
        const qsizetype written = std::to_chars(digits, digits + sizeof digits, value).ptr - digits;
        if (length > 0)
            key[length++] = u' ';
        for (qsizetype pad = written; pad < 10; ++pad) // the sign counts, as in rightJustified
            key[length++] = u'0';
        for (qsizetype i = 0; i < written; ++i)
            key[length++] = char16_t(digits[i]);
    }
    return QString(reinterpret_cast<const QChar *>(key), length);
}
