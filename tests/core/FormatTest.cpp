/*
 * Checks the text formatter with Polish separators: a table pairs each format and its arguments
 * with the expected text, and a second test lists calls that must raise EConvertError.
 */
#include "core/Exceptions.h"
#include "core/Format.h"

#include <gtest/gtest.h>

TEST(Format, ConversionsWithTheSystemSeparators)
{
    struct Case {
        const char16_t *format;
        std::initializer_list<FormatArg> args;
        const char16_t *expected;
    };
    // Rounding goes by the decimal value, halves away from zero: 2.675 gives "2,68" although its
    // binary form lies slightly below. A result that rounds to zero loses its minus, so -0.4 gives
    // "0". In "%*d" the first argument is the width.
    const Case cases[] = {
        {u"%s ma %d lat", {QStringLiteral("Ala"), 7}, u"Ala ma 7 lat"},
        {u"%.5d", {42}, u"00042"},
        {u"%.3d", {-7}, u"-007"},
        {u"[%5d|%-5d]", {12, 12}, u"[   12|12   ]"},
        {u"%f", {1234.5}, u"1234,50"},
        {u"%.3f", {0.0005}, u"0,001"},
        {u"%.2f", {0.125}, u"0,13"},
        {u"%.2f", {2.675}, u"2,68"},
        {u"%.0f", {-0.4}, u"0"},
        {u"%n", {1234567.891}, u"1.234.567,89"},
        {u"%.0n", {-1234567.0}, u"-1.234.567"},
        {u"%m", {1234.5}, u"1.234,50 zł"},
        {u"%g", {0.5}, u"0,5"},
        {u"%g", {100.0}, u"100"},
        {u"%g", {1e20}, u"1E20"},
        {u"%g", {0.00001}, u"1E-5"},
        {u"%e", {1234.5}, u"1,23450000000000E+003"},
        {u"%x", {255}, u"FF"},
        {u"%.4x", {255}, u"00FF"},
        {u"%x", {-1}, u"FFFFFFFF"},
        {u"%.3s", {QStringLiteral("abcdef")}, u"abc"},
        {u"100%%", {}, u"100%"},
        {u"%1:s %0:s", {QStringLiteral("a"), QStringLiteral("b")}, u"b a"},
        {u"%*d", {4, 7}, u"   7"},
        {u"%d", {10000000000LL}, u"10000000000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Format(c.format, c.args), QString::fromUtf16(c.expected)) << QString::fromUtf16(c.format).toStdString();
}

TEST(Format, BadFormatsAndArgumentsRaiseConversionErrors)
{
    // Kinds are not converted into one another: 1.5 does not fit "%d", nor 5 "%s".
    EXPECT_THROW(Format(u"%d", {1.5}), EConvertError);
    EXPECT_THROW(Format(u"%s", {5}), EConvertError);
    EXPECT_THROW(Format(u"%f", {QStringLiteral("x")}), EConvertError);
    EXPECT_THROW(Format(u"%d %d", {1}), EConvertError);
    EXPECT_THROW(Format(u"%q", {1}), EConvertError);
    EXPECT_THROW(Format(u"abc %", {}), EConvertError);
}
