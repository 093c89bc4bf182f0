/*
 * Turns numbers and texts into Polish-style text, with a decimal comma and dots between thousands,
 * driven by a format string with % specifiers. Format scans the string once from left to right,
 * takes arguments through a shared position that an index can move, and hands floating values to
 * the fixed, exponent or general routine. Those three convert the value to decimal digits first
 * and round on the digits, not on the binary value. A specifier that is malformed, does not fit
 * its argument or has none left raises EConvertError quoting the whole format.
 */
#include "core/Format.h"

#include "core/Exceptions.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr QChar kDecimal = QLatin1Char(',');
constexpr QChar kThousands = QLatin1Char('.');
constexpr int kMaxDigits = 18;

// value = 0.d1 d2 d3 ... * 10^exp, digits without a sign.
struct Decimal {
    bool negative = false;
    std::string digits; // empty for zero
    int exp = 0;
};

// Prints the value with sig significant digits and collects the digits from the text. This first
// rounding hides binary noise: with sig 15, 1.005 gives "1005", which then rounds to 1,01 at two
// decimals, although the stored double lies slightly below 1.005.
Decimal toDecimal(long double v, int sig)
{
    Decimal d;
    if (v == 0 || !std::isfinite(static_cast<double>(v)))
        return d;
    d.negative = std::signbit(v);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*Le", sig - 1, std::fabs(v));
    std::string s(buf);
    const auto e = s.find('e');
    const int e10 = std::stoi(s.substr(e + 1));
    std::string digits;
    // Picking out digits only skips the decimal separator, whichever character the C locale prints
    // there.
    for (size_t i = 0; i < e; ++i)
        if (s[i] >= '0' && s[i] <= '9')
            digits.push_back(s[i]);
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    d.digits = digits;
    // The printed form has one digit before the separator while Decimal has none, hence one more
    // than the printed exponent.
    d.exp = e10 + 1;
    if (d.digits.empty())
        d.negative = false;
    return d;
}

// Keeps `keep` leading digits, rounding half away from zero.
void roundToDigits(Decimal &d, int keep)
{
    if (d.digits.empty())
        return;
    if (keep < 0) {
        d.digits.clear();
        d.negative = false;
        return;
    }
    if (static_cast<size_t>(keep) >= d.digits.size())
        return;
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i] = '0';
            --i;
        }
        // 9.996 at two decimals keeps "999", which rolls over to "1" with exp 2, giving 10,00.
        // This branch also serves a keep of 0, where there is no digit to raise.
        if (i < 0) {
            // all nines rolled over: 0.999.. * 10^e became 0.1 * 10^(e+1)
            d.digits.assign(1, '1');
            d.exp += 1;
        } else {
            d.digits[i] = static_cast<char>(d.digits[i] + 1);
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    // Without this, -0.001 at two decimals would come out as "-0,00".
    if (d.digits.empty())
        d.negative = false;
}


QString fixedText(long double value, int decimals, bool grouped, int sig)
{
    if (std::isnan(static_cast<double>(value)))
        return QStringLiteral("NAN");
    if (std::isinf(static_cast<double>(value)))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    Decimal d = toDecimal(value, sig);
    // The digits to keep are those before the comma plus the decimals, so the same decimals keep
    // more digits of a larger number.
    roundToDigits(d, d.exp + decimals);
    QString intPart, frac;
    // Places past the stored digits are filled with zeros: "12" with exp 4 gives "1200".
    for (int i = 0; i < d.exp; ++i)
        intPart.append(QLatin1Char(i < static_cast<int>(d.digits.size()) ? d.digits[i] : '0'));
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    for (int i = 0; i < decimals; ++i) {
        // A negative index is a zero between the comma and the first digit: 0.05 has exp -1, so
        // its first decimal is 0 and its second is the 5.
        const int idx = d.exp + i;
        frac.append(QLatin1Char(idx >= 0 && idx < static_cast<int>(d.digits.size()) ? d.digits[idx] : '0'));
    }
    QString out = d.negative ? QStringLiteral("-") : QString();
    out += grouped ? GroupThousands(intPart) : intPart;
    if (decimals > 0) {
        out.append(kDecimal);
        out += frac;
    }
    return out;
}

// In general form only the digits left after rounding are shown and a positive exponent has no
// sign, as in "1E20". Otherwise precision counts all mantissa digits, padded with zeros, and the
// sign is always written: 1234.5 with precision 5 and three exponent digits gives "1,2345E+003".
QString exponentText(long double value, int precision, int expDigits, bool general, int sig)
{
    Decimal d = toDecimal(value, sig);
    roundToDigits(d, precision);
    QString mant;
    int e = d.digits.empty() ? 0 : d.exp - 1;
    const std::string digits = d.digits.empty() ? std::string("0") : d.digits;
    mant.append(QLatin1Char(digits[0]));
    QString frac;
    const int fracDigits = general ? static_cast<int>(digits.size()) - 1 : precision - 1;
    for (int i = 1; i <= fracDigits; ++i)
        frac.append(QLatin1Char(i < static_cast<int>(digits.size()) ? digits[i] : '0'));
    if (!frac.isEmpty()) {
        mant.append(kDecimal);
        mant += frac;
    }
    QString exp = QString::number(std::abs(e)).rightJustified(expDigits, QLatin1Char('0'));
    QString sign = e < 0 ? QStringLiteral("-") : (general ? QString() : QStringLiteral("+"));
    return (d.negative ? QStringLiteral("-") : QString()) + mant + QLatin1Char('E') + sign + exp;
}

// Uses plain notation for exponents from -3 up to precision, so 0.0001234 stays "0,0001234" while
// 0.00001234 becomes "1,234E-5". The rounded digits serve only to choose the form and the number
// of decimals; the chosen routine converts the value again and needs the same sig.
QString generalText(long double value, int precision, int sig)
{
    if (std::isnan(static_cast<double>(value)))
        return QStringLiteral("NAN");
    if (std::isinf(static_cast<double>(value)))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (precision < 1 || precision > kMaxDigits)
        precision = 15;
    Decimal d = toDecimal(value, sig);
    roundToDigits(d, precision);
    if (d.digits.empty())
        return QStringLiteral("0");
    if (d.exp > precision || d.exp < -3)
        return exponentText(value, precision, 0, true, sig);
    const int decimals = std::max(0, static_cast<int>(d.digits.size()) - d.exp);
    return fixedText(value, decimals, false, sig);
}

[[noreturn]] void invalid(QStringView format)
{
    throw EConvertError(QStringLiteral(u"Format '%1' jest błędny lub niezgodny z argumentem").arg(format));
}

[[noreturn]] void missing(QStringView format)
{
    throw EConvertError(QStringLiteral(u"Brak argumentu dla formatu '%1'").arg(format));
}

} // namespace

// Expects bare digits, since a dot goes wherever a multiple of three characters remains: "1234567"
// gives "1.234.567", but "-123" would give "-.123". That is why fixedText adds the minus sign
// afterwards.
QString GroupThousands(QStringView digits)
{
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out.append(kThousands);
        out.append(digits[i]);
    }
    return out;
}

QString FormatFixed(long double value, int decimals, bool grouped, int significantDigits)
{
    return fixedText(value, decimals, grouped, significantDigits);
}

QString Format(QStringView format, std::initializer_list<FormatArg> args)
{
    return Format(format, args.begin(), static_cast<qsizetype>(args.size()));
}

QString Format(QStringView format, const FormatArg *args, qsizetype count)
{
    QString out;
    out.reserve(format.size() + 16);
    qsizetype next = 0;
    const qsizetype n = format.size();
    qsizetype i = 0;
    // Arguments beyond the last one used are ignored; only a missing one raises.
    auto takeArg = [&]() -> const FormatArg & {
        if (next >= count)
            missing(format);
        return args[next++];
    };
    // Reads a number or, for '*', takes it from the next argument, which must be an integer and
    // may be negative. Returns false with value 0 when neither is there. Written numbers above
    // 1000000 raise, which also keeps v from overflowing.
    auto readNumber = [&](int &value) -> bool {
        if (i < n && format[i] == QLatin1Char('*')) {
            const FormatArg &a = takeArg();
            if (a.kind() != FormatArg::Kind::Integer)
                invalid(format);
            value = static_cast<int>(a.integer());
            ++i;
            return true;
        }
        bool any = false;
        long long v = 0;
        while (i < n && format[i].isDigit() && format[i].unicode() < 128) {
            v = v * 10 + (format[i].unicode() - '0');
            if (v > 1000000)
                invalid(format);
            ++i;
            any = true;
        }
        value = static_cast<int>(v);
        return any;
    };

    while (i < n) {
        const QChar c = format[i];
        if (c != QLatin1Char('%')) {
            const qsizetype start = i;
            while (i < n && format[i] != QLatin1Char('%'))
                ++i;
            out += format.mid(start, i - start);
            continue;
        }
        ++i;
        if (i >= n)
            invalid(format);
        if (format[i] == QLatin1Char('%')) {
            out.append(QLatin1Char('%'));
            ++i;
            continue;
        }
        // [index ":"]
        {
            // Looks ahead without consuming, because only a following ':' tells an index from a
            // width: "%1:s" picks argument 1 (counted from 0), "%1s" has width 1. A '*' width must
            // not use up its argument here.
            qsizetype j = i;
            if (j < n && format[j] == QLatin1Char('*'))
                ++j;
            else
                while (j < n && format[j].unicode() >= '0' && format[j].unicode() <= '9')
                    ++j;
            if (j > i && j < n && format[j] == QLatin1Char(':')) {
                int index = 0;
                readNumber(index);
                if (index < 0)
                    invalid(format);
                // Later specifiers go on from the index, so "%1:s %s" uses arguments 1 and 2, and
                // an index may go back to reuse an argument.
                next = index;
                ++i; // the ':'
            }
        }
        bool leftAlign = false;
        if (i < n && format[i] == QLatin1Char('-')) {
            leftAlign = true;
            ++i;
        }
        int width = 0;
        readNumber(width);
        // Only a '*' width can be negative here; -5 means left-aligned in 5 columns.
        if (width < 0) {
            leftAlign = true;
            width = -width;
        }
        // -1 stands for no precision, so each type can apply its own default; a dot without digits
        // means 0.
        int precision = -1;
        if (i < n && format[i] == QLatin1Char('.')) {
            ++i;
            if (!readNumber(precision))
                precision = 0;
        }
        if (i >= n)
            invalid(format);
        const char16_t t = format[i].unicode();
        const QChar type((t >= 'A' && t <= 'Z') ? char16_t(t + 32) : t);
        ++i;
        QString piece;
        // The value comes after any '*' width and precision, so "%*.*f" expects width, precision,
        // value in that order.
        const FormatArg &a = takeArg();
        switch (type.unicode()) {
        case 'd':
        case 'u': {
            if (a.kind() != FormatArg::Kind::Integer)
                invalid(format);
            long long v = a.integer();
            unsigned long long mag;
            bool neg = false;
            if (type == QLatin1Char('u')) {
                // A negative value within the 32-bit range is shown as a 32-bit one, so -1 gives
                // 4294967295; lower values show their 64-bit pattern.
                mag = (v < 0 && v >= INT32_MIN) ? static_cast<unsigned long long>(static_cast<quint32>(v))
                                                 : static_cast<unsigned long long>(v);
            } else {
                neg = v < 0;
                // Subtracting in unsigned arithmetic also handles the lowest 64-bit value, whose
                // negation would overflow.
                mag = neg ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
            }
            QString digits = QString::number(mag);
            // Precision is a minimum digit count without the sign: "%.3d" of -5 gives "-005".
            if (precision > digits.size())
                digits = digits.rightJustified(precision, QLatin1Char('0'));
            piece = neg ? QLatin1Char('-') + digits : digits;
            break;
        }
        case 'x': {
            if (a.kind() != FormatArg::Kind::Integer)
                invalid(format);
            const long long v = a.integer();
            const unsigned long long mag = (v < 0 && v >= INT32_MIN)
                                               ? static_cast<unsigned long long>(static_cast<quint32>(v))
                                               : static_cast<unsigned long long>(v);
            piece = QString::number(mag, 16).toUpper();
            if (precision > piece.size())
                piece = piece.rightJustified(precision, QLatin1Char('0'));
            break;
        }
        case 'f':
        case 'n':
        case 'm':
            if (a.kind() == FormatArg::Kind::Text)
                invalid(format);
            // Both 'n' and 'm' group thousands: 1234.5 as 'm' gives "1.234,50 zł".
            piece = fixedText(a.floating(), precision < 0 ? 2 : std::min(precision, kMaxDigits),
                              type != QLatin1Char('f'), a.significantDigits());
            if (type == QLatin1Char('m'))
                piece += QStringLiteral(u" zł");
            break;
        case 'e':
            if (a.kind() == FormatArg::Kind::Text)
                invalid(format);
            piece = exponentText(a.floating(), (precision < 1 || precision > kMaxDigits) ? 15 : precision, 3,
                                 false, a.significantDigits());
            break;
        case 'g':
            if (a.kind() == FormatArg::Kind::Text)
                invalid(format);
            piece = generalText(a.floating(), precision < 0 ? 15 : precision, a.significantDigits());
            break;
        case 's':
            if (a.kind() != FormatArg::Kind::Text)
                invalid(format);
            piece = a.text();
            if (precision >= 0 && precision < piece.size())
                piece.truncate(precision);
            break;
        default:
            invalid(format);
        }
        // Width only pads and never cuts, while the precision of 's' does cut: "%5.2s" of "abc"
        // gives three blanks and "ab".
        if (width > piece.size())
            piece = leftAlign ? piece.leftJustified(width, QLatin1Char(' ')) : piece.rightJustified(width, QLatin1Char(' '));
        out += piece;
    }
    return out;
}
