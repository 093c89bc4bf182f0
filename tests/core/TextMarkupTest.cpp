#include "core/Cp1250.h"
#include "core/TextMarkup.h"

#include <gtest/gtest.h>

namespace {

QString U(const char16_t *s) { return QString::fromUtf16(s); }

const QChar kEllipsis = Cp1250ToChar(133);

} // namespace

TEST(FormatSafe, FormatsLikeFormat)
{
    EXPECT_EQ(FormatSafe(u"%s ma %d lat", {QStringLiteral("Ala"), 7}), U(u"Ala ma 7 lat"));
    const FormatArg args[] = {QStringLiteral("x"), 2.5};
    EXPECT_EQ(FormatSafe(u"%s=%f", args, 2), U(u"x=2,50"));
}

TEST(FormatSafe, CutsLongTextArguments)
{
    const QString exact(1024, QLatin1Char('a'));
    EXPECT_EQ(FormatSafe(u"[%s]", {exact}), QLatin1Char('[') + exact + QLatin1Char(']'));

    const QString longText = QString(1020, QLatin1Char('a')) + QLatin1Char(' ') + QString(100, QLatin1Char('b'));
    const QString out = FormatSafe(u"%s|%d", {longText, 5});
    EXPECT_EQ(out, QString(1020, QLatin1Char('a')) + QLatin1Char(' ') + kEllipsis + QStringLiteral("|5"));
}

TEST(FormatSafe, BadFormatGivesMessageAndFormatWithoutRaising)
{
    for (const char16_t *format : {u"%d %d", u"%q", u"abc %", u"%s"}) {
        QString out;
        EXPECT_NO_THROW(out = FormatSafe(format, {1}));
        const QStringList parts = out.split(QStringLiteral("\r\n"));
        ASSERT_EQ(parts.size(), 2) << out.toStdString();
        EXPECT_FALSE(parts[0].isEmpty());
        EXPECT_EQ(parts[1], U(format));
    }
}

TEST(TextMarkup, TruncateWithEllipsis)
{
    struct Case {
        int max;
        const char16_t *text;
        QString expected;
    };
    const Case cases[] = {
        {10, u"Ala ma kota i psa", U(u"Ala ma ") + kEllipsis},
        {10, u"abcdefghijkl", U(u"abcdefg") + kEllipsis},
        {7, u"Ala ma kota", U(u"Ala ma ") + kEllipsis}, // a cut on a blank keeps all max characters
        {10, u"krótki", U(u"krótki")},
        {6, u"krótki", U(u"krótki")},
        {0, u"bez limitu", U(u"bez limitu")},
        {-5, u"bez limitu", U(u"bez limitu")},
        {2, u"abcdef", QString(kEllipsis)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TruncateWithEllipsis(c.max, c.text), c.expected) << c.max << " " << U(c.text).toStdString();
}

TEST(TextMarkup, SimpleCellBuilders)
{
    EXPECT_EQ(TextToCellLine(u""), QString());
    EXPECT_EQ(TextToCellLine(u"a\r\nb"), U(u"a<br>b</>"));
    EXPECT_EQ(TextToCellLine(u"a\tb\nc"), U(u"a b c</>"));
    EXPECT_EQ(AmountCellHtml(u"-12,50"), U(u"<font color=\"#A61A32\">-12,50</font></b>"));
    EXPECT_EQ(AmountCellHtml(u"12,50"), U(u"12,50</b>"));
    EXPECT_EQ(AmountCellHtml(u""), QString());
    EXPECT_EQ(HtmlSchemeLink(u"N", u"12"), U(u"<A HREF=\"N:12\">12</A>"));
    EXPECT_EQ(HtmlSchemeLink(u"N", u""), QString());
    QStringList lines{QStringLiteral("a"), QString(), QStringLiteral("b")};
    UnderlineLines(lines);
    EXPECT_EQ(lines, (QStringList{U(u"<u>a</u>"), QString(), U(u"<u>b</u>")}));
}

TEST(TextMarkup, PaddingAndAppending)
{
    EXPECT_EQ(PadWithChar(QLatin1Char('0'), true, 5, u"42"), U(u"00042"));
    EXPECT_EQ(PadWithBlanks(false, 4, u"ab"), U(u"ab  "));
    EXPECT_EQ(PadWithBlanks(true, 2, u"abcd"), U(u"abcd"));
    EXPECT_EQ(PadOrUnderline(4, u""), U(u"____"));
    EXPECT_EQ(PadOrUnderline(4, u"x"), U(u"x   "));
    QString text;
    AppendLine(text, u"a");
    AppendLine(text, u"");
    AppendLine(text, u"b");
    EXPECT_EQ(text, U(u"a\r\nb"));
    AppendWithSeparator(text, u"c", u"; ");
    EXPECT_EQ(text, U(u"a\r\nb; c"));
}

TEST(TextMarkup, LinesOf50)
{
    const QString sixty = QString(50, QLatin1Char('a')) + QString(10, QLatin1Char('b'));
    EXPECT_EQ(FirstLineOf50(sixty), QString(50, QLatin1Char('a')));
    EXPECT_EQ(SecondLineOf50(sixty), QString(10, QLatin1Char('b')));

    const QString words = QString(30, QLatin1Char('a')) + QLatin1Char(' ') + QString(25, QLatin1Char('b'));
    EXPECT_EQ(FirstLineOf50(words), QString(30, QLatin1Char('a')) + QLatin1Char(' '));
    EXPECT_EQ(SecondLineOf50(words), QString(25, QLatin1Char('b')));

    // A split at the blank would leave 59 characters for the second field.
    const QString early = QStringLiteral("ab ") + QString(59, QLatin1Char('c'));
    EXPECT_EQ(FirstLineOf50(early), early.left(50));
    EXPECT_EQ(SecondLineOf50(early), early.mid(50));

    const QString longText = QString(120, QLatin1Char('x'));
    EXPECT_EQ(SecondLineOf50(longText), QString(50, QLatin1Char('x')));
    EXPECT_EQ(FirstLineOf50(u"krótki"), U(u"krótki"));
    EXPECT_EQ(SecondLineOf50(u"krótki"), QString());
}

TEST(TextMarkup, SizeText)
{
    EXPECT_EQ(SizeText(1024, false), U(u"1024 B"));
    EXPECT_EQ(SizeText(1024, true), U(u"1024 bajtów"));
    EXPECT_EQ(SizeText(1025, true), U(u"1,0 kilobajtów"));
    EXPECT_EQ(SizeText(1536, false), U(u"1,5 kB"));
    EXPECT_EQ(SizeText(1048577, false), U(u"1,0 MB"));
    EXPECT_EQ(SizeText(3LL * 1073741824, true), U(u"3,0 gigabajtów"));
}

TEST(TextMarkup, ColourShading)
{
    EXPECT_EQ(DarkerColor(0xFFFFFF), 0xF3F3F3); // 242.86 rounds to 243
    EXPECT_EQ(LighterColor(0xFFFFFF), 0xFFFFFF);
    EXPECT_EQ(LighterColor(0x0A0A0A), 0x0B0B0B); // 10.5 goes up
    EXPECT_EQ(DarkerColor(0xC08040), 61 | (122 << 8) | (183 << 16));
    EXPECT_EQ(LighterColor(0xF40000), 0xFF0000);
}

TEST(TextMarkup, NumberTests)
{
    for (const char16_t *yes : {u"0", u"-12", u"+7", u"2147483647", u"-2147483648", u"$FF", u"0x1a", u"-$10",
                                u"$FFFFFFFF"})
        EXPECT_TRUE(IsIntegerText(yes)) << U(yes).toStdString();
    for (const char16_t *no : {u"", u"-", u"$", u"0x", u"2147483648", u"-2147483649", u" 1", u"1 ", u"1,5",
                               u"12a", u"$100000000"})
        EXPECT_FALSE(IsIntegerText(no)) << U(no).toStdString();
    for (const char16_t *yes : {u"1", u"1,5", u"1.5", u"-0,25", u" 12 ", u",5", u"5."})
        EXPECT_TRUE(IsNumberText(yes)) << U(yes).toStdString();
    for (const char16_t *no : {u"", u",", u"1e5", u"1.234,5", u"12 zł", u"1-2", u"abc", u"1 2"})
        EXPECT_FALSE(IsNumberText(no)) << U(no).toStdString();
    EXPECT_TRUE(IsNotAlphaNumeric(QLatin1Char('-')));
    EXPECT_FALSE(IsNotAlphaNumeric(QChar(u'ż')));
    EXPECT_FALSE(IsNotAlphaNumeric(QLatin1Char('7')));
}

TEST(TextMarkup, NulSeparatedAndNullTerminated)
{
    const char16_t buffer[] = u"ab\0cd\0ef";
    EXPECT_EQ(NulSeparatedToLines(buffer, 6), U(u"ab\r\ncd\r\n"));
    EXPECT_EQ(NulSeparatedToLines(nullptr, 6), QString());
    EXPECT_EQ(PCharToText(u"zażółć"), U(u"zażółć"));
    EXPECT_EQ(PCharToText(nullptr), QString());
}
