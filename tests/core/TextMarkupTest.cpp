/*
 * Checks the helpers that format, cut, pad, join and wrap text, build grid cells and turn markup
 * into plain text, for the larger part against literal results. The closing test compares
 * functions with each other instead: HtmlToTextFirstLine must agree with the first line of the
 * full HtmlToText conversion, and a run given by HtmlFirstLineRun must be that same line inside
 * the cell's own characters. It does so on chosen cells and on generated ones.
 */
#include "core/Cp1250.h"
#include "core/Money.h"
#include "core/TextMarkup.h"

#include <gtest/gtest.h>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace TextMarkupTestFile {

namespace {

// Reads up to the first NUL, so it cannot express a text with a NUL inside.
QString U(const char16_t *s) { return QString::fromUtf16(s); }

// One character, not three dots, which matters when the lengths below are counted.
const QChar kEllipsis = Cp1250ToChar(133);

} // namespace

TEST(FormatSafe, FormatsLikeFormat)
{
    EXPECT_EQ(FormatSafe(u"%s ma %d lat", {QStringLiteral("Ala"), 7}), U(u"Ala ma 7 lat"));
    // The overload with a pointer needs the count as well; %f gives two decimals and a comma, so
    // 2.5 becomes 2,50.
    const FormatArg args[] = {QStringLiteral("x"), 2.5};
    EXPECT_EQ(FormatSafe(u"%s=%f", args, 2), U(u"x=2,50"));
}

TEST(FormatSafe, CutsLongTextArguments)
{
    // 1024 characters are the longest argument that passes uncut.
    const QString exact(1024, QLatin1Char('a'));
    EXPECT_EQ(FormatSafe(u"[%s]", {exact}), QLatin1Char('[') + exact + QLatin1Char(']'));

    // With 1121 characters the argument is over the limit and keeps 1024 - 3 = 1021, the letters a
    // and the blank, before the ellipsis. Only the argument is cut, so "|5" still follows.
    const QString longText = QString(1020, QLatin1Char('a')) + QLatin1Char(' ') + QString(100, QLatin1Char('b'));
    const QString out = FormatSafe(u"%s|%d", {longText, 5});
    EXPECT_EQ(out, QString(1020, QLatin1Char('a')) + QLatin1Char(' ') + kEllipsis + QStringLiteral("|5"));
}

TEST(FormatSafe, BadFormatGivesMessageAndFormatWithoutRaising)
{
    // Each format fails with the single argument 1: a second argument is missing, the conversion
    // is unknown, the percent sign stands alone, or a number meets %s.
    for (const char16_t *format : {u"%d %d", u"%q", u"abc %", u"%s"}) {
        QString out;
        EXPECT_NO_THROW(out = FormatSafe(format, {1}));
        // The fallback is a message, a line break and the format as it was passed; the wording of
        // the message is left open.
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
    // A text over the limit keeps max - 3 characters plus the ellipsis, so 10 leaves "abcdefg". If
    // the last character allowed is a blank, all max stay and the result is one longer than max: 8
    // for 7. A max of 2 leaves the ellipsis alone, and zero or less means no limit.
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
    // CR LF becomes <br>, while a tab or a lone LF becomes a blank. The closing </> is added only
    // when there is text.
    EXPECT_EQ(TextToCellLine(u""), QString());
    EXPECT_EQ(TextToCellLine(u"a\r\nb"), U(u"a<br>b</>"));
    EXPECT_EQ(TextToCellLine(u"a\tb\nc"), U(u"a b c</>"));
    // The minus sign at the start selects the coloured font. The result ends with </b> but opens
    // no <b> itself, so the opening tag has to come from elsewhere.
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
    // True puts the filling on the left, false on the right. A text already longer than the width
    // is returned whole, not cut.
    EXPECT_EQ(PadWithChar(QLatin1Char('0'), true, 5, u"42"), U(u"00042"));
    EXPECT_EQ(PadWithBlanks(false, 4, u"ab"), U(u"ab  "));
    EXPECT_EQ(PadWithBlanks(true, 2, u"abcd"), U(u"abcd"));
    // Underscores fill the field only when the text is empty; otherwise blanks do.
    EXPECT_EQ(PadOrUnderline(4, u""), U(u"____"));
    EXPECT_EQ(PadOrUnderline(4, u"x"), U(u"x   "));
    QString text;
    AppendLine(text, u"a");
    // An empty line adds nothing, not even a break, so the result has one CR LF between a and b.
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

    // 56 characters do not fit, so the split moves back to the blank, which stays at the end of
    // the first part: 31 and 25 characters.
    const QString words = QString(30, QLatin1Char('a')) + QLatin1Char(' ') + QString(25, QLatin1Char('b'));
    EXPECT_EQ(FirstLineOf50(words), QString(30, QLatin1Char('a')) + QLatin1Char(' '));
    EXPECT_EQ(SecondLineOf50(words), QString(25, QLatin1Char('b')));

    // A split at the blank would leave 59 characters for the second field.
    const QString early = QStringLiteral("ab ") + QString(59, QLatin1Char('c'));
    // The 62 characters are therefore split hard into 50 and 12.
    EXPECT_EQ(FirstLineOf50(early), early.left(50));
    EXPECT_EQ(SecondLineOf50(early), early.mid(50));

    const QString longText = QString(120, QLatin1Char('x'));
    // The second field is limited to 50 as well, so the last 20 of the 120 characters appear in
    // neither field.
    EXPECT_EQ(SecondLineOf50(longText), QString(50, QLatin1Char('x')));
    EXPECT_EQ(FirstLineOf50(u"krótki"), U(u"krótki"));
    EXPECT_EQ(SecondLineOf50(u"krótki"), QString());
}

TEST(TextMarkup, SizeText)
{
    // A larger unit starts only above its threshold: 1024 is still bytes, 1025 is 1,0 kB. The flag
    // selects full Polish words, whose ending follows the number: 1 bajt, 3 bajty, 1000 bajtów.
    EXPECT_EQ(SizeText(1024, false), U(u"1024 B"));
    EXPECT_EQ(SizeText(1024, true), U(u"1024 bajty"));
    EXPECT_EQ(SizeText(1000, true), U(u"1000 bajtów"));
    EXPECT_EQ(SizeText(1, true), U(u"1 bajt"));
    EXPECT_EQ(SizeText(3, true), U(u"3 bajty"));
    EXPECT_EQ(SizeText(1025, true), U(u"1,0 kilobajta"));
    EXPECT_EQ(SizeText(2458, true), U(u"2,4 kilobajta"));
    EXPECT_EQ(SizeText(1536, false), U(u"1,5 kB"));
    EXPECT_EQ(SizeText(1048577, false), U(u"1,0 MB"));
    EXPECT_EQ(SizeText(3LL * 1073741824, true), U(u"3,0 gigabajta"));
}

TEST(TextMarkup, WeightText)
{
    // The amount is in grams and turns to kilograms only above 1000. One unit is a ten-thousandth,
    // so 2505 units are 0,2505 g.
    EXPECT_EQ(WeightText(Money::FromInteger(1500)), U(u"1,5 kg"));
    EXPECT_EQ(WeightText(Money::FromInteger(1000)), U(u"1000 g"));
    EXPECT_EQ(WeightText(Money::FromInteger(1001)), U(u"1,001 kg"));
    EXPECT_EQ(WeightText(Money::FromUnits(2505)), U(u"0,2505 g"));
    EXPECT_EQ(WeightText(Money::FromUnits(10000400)), U(u"1 kg")); // 1000,04 g: kilograms to four decimals
    EXPECT_EQ(WeightText(Money()), QString());
}

TEST(TextMarkup, ColourShading)
{
    // Each of the three bytes is divided or multiplied by 1.05 on its own and rounded: 255 / 1.05
    // = 242.86.
    EXPECT_EQ(DarkerColor(0xFFFFFF), 0xF3F3F3); // 242.86 rounds to 243
    EXPECT_EQ(LighterColor(0xFFFFFF), 0xFFFFFF);
    EXPECT_EQ(LighterColor(0x0A0A0A), 0x0B0B0B); // 10.5 goes up
    EXPECT_EQ(DarkerColor(0xC08040), 61 | (122 << 8) | (183 << 16));
    // 244 x 1.05 = 256.2 is held at 255, as a larger value would spill into another byte.
    EXPECT_EQ(LighterColor(0xF40000), 0xFF0000);
}

TEST(TextMarkup, NumberTests)
{
    // Decimal numbers must fit a signed 32-bit integer, but hexadecimal ones may use all 32 bits:
    // $FFFFFFFF passes and 2147483648 does not.
    for (const char16_t *yes : {u"0", u"-12", u"+7", u"2147483647", u"-2147483648", u"$FF", u"0x1a", u"-$10",
                                u"$FFFFFFFF"})
        EXPECT_TRUE(IsIntegerText(yes)) << U(yes).toStdString();
    for (const char16_t *no : {u"", u"-", u"$", u"0x", u"2147483648", u"-2147483649", u" 1", u"1 ", u"1,5",
                               u"12a", u"$100000000"})
        EXPECT_FALSE(IsIntegerText(no)) << U(no).toStdString();
    // Unlike the integer test, this one allows blanks at the ends, and digits may be missing on
    // one side of the separator but not on both. Exponents and a second separator are refused.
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
    // The length of 6 covers "ab" and "cd" with their NULs, each giving a line with its break;
    // "ef" lies beyond it and must not appear.
    const char16_t buffer[] = u"ab\0cd\0ef";
    EXPECT_EQ(NulSeparatedToLines(buffer, 6), U(u"ab\r\ncd\r\n"));
    EXPECT_EQ(NulSeparatedToLines(nullptr, 6), QString());
    EXPECT_EQ(PCharToText(u"zażółć"), U(u"zażółć"));
    EXPECT_EQ(PCharToText(nullptr), QString());
}

TEST(TextMarkup, HtmlToText)
{
    struct Case {
        const char16_t *html;
        const char16_t *text;
    };
    // Entities are decoded once, so &amp;lt; ends as the text &lt; and not as '<'. An empty line
    // between two <br> holds three blanks, and an underscore after a break also becomes three
    // blanks. Title, script and style vanish with their content, and longer series of plain breaks
    // shrink to two.
    const Case cases[] = {
        {u"a&nbsp;&nbsp;&nbsp;b", u"a b"},
        {u"x<br>y", u"x\r\ny"},
        {u"x<BR>y", u"x\r\ny"},
        {u"<b>t</b>", u"t"},
        {u"a<br><br>b", u"a\r\n   \r\nb"},
        {u"<hr>", u"\r\n-\r\n"},
        {u"<table><tr><td>1</td><td>2</td></tr></table>", u"\r\n\t1\t2"},
        {u"<html><head><title>T</title></head><body>tekst</body></html>", u"tekst"},
        {u"a<SCRIPT>alert(1)</script>b", u"ab"},
        {u"a<style>p{}</style>b", u"ab"},
        {u"&lt;b&gt; &amp; &copy;", u"<b> & (c)"},
        {u"&amp;lt;", u"&lt;"},
        {u"a       b   c  d", u"a b c d"},
        {u"x<br>_y", u"x\r\n   y"},
        {u"a<br><br><br><br>b", u"a\r\n   \r\n\r\n   \r\nb"},
        {u"a\r\n\r\n\r\n\r\nb", u"a\r\n\r\nb"},
        {u"a\u2013b\u2014c\u2022d\u00B7e\u02D9f", u"a-b-c-d-e f"},
        {u"1 < 2", u"1 < 2"},
        {u"", u""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HtmlToText(c.html), U(c.text)) << U(c.html).toStdString();

    QString kept = QStringLiteral("<B>t</B><br><font color=\"red\">x</font><i>y</i>");
    // With true, bold and italic tags survive in lower case, while the font tag and <br>
    // disappear, the latter without leaving a line break.
    HtmlToTextInPlace(kept, true);
    EXPECT_EQ(kept, U(u"<b>t</b>x<i>y</i>"));
}

TEST(TextMarkup, MarkupHelpers)
{
    // Tab, bar and breaks become blanks and leading blanks go, but not all runs are joined: two
    // blanks remain before "linia" and one at the end.
    EXPECT_EQ(HtmlToOneLine(u"  <b>Faktura</b>\t1|2  \r\n\r\nlinia<BR>dwa\r\n"), U(u"Faktura 1 2  linia dwa "));
    EXPECT_EQ(HtmlToOneLine(u""), QString());

    // Tags match in either case and go together with their content; the last <x> has no closing
    // tag and stays.
    QString blocks = QStringLiteral("a<x>1</X>b<X>2</x>c<x>3");
    RemoveTaggedBlocks(u"<x>", u"</x>", blocks);
    EXPECT_EQ(blocks, U(u"abc<x>3"));

    // The name matches in either case. A quoted value is trimmed, and an unquoted one ends at a
    // comma or at '>'.
    EXPECT_EQ(HtmlAttributeValue(u"href", u"<a HREF=\" plik.pdf \">x</a>"), U(u"plik.pdf"));
    EXPECT_EQ(HtmlAttributeValue(u"width", u"<td width=120,x>"), U(u"120"));
    EXPECT_EQ(HtmlAttributeValue(u"size", u"<font size=3>"), U(u"3"));
    EXPECT_EQ(HtmlAttributeValue(u"color", u"<font size=3>"), QString());

    // Both marker pairs give the trimmed text between them; without the closing marker the result
    // is empty.
    EXPECT_EQ(TextBetweenMarkers(u"Faktura <Z> 12/2007 </z> ok"), U(u"12/2007"));
    EXPECT_EQ(TextBetweenMarkers(u"x<? kod ?>y"), U(u"kod"));
    EXPECT_EQ(TextBetweenMarkers(u"x<z>bez końca"), QString());
    EXPECT_EQ(TextBetweenMarkers(u"zwykły tekst"), QString());
}

TEST(TextMarkup, CellLines)
{
    // Each line closes with </> and the cell adds another. Breaks around a line are trimmed, and
    // bold applies to the first line alone: when that is empty, the next one does not inherit it.
    EXPECT_EQ(CellTwoLines(20, u"\r\nNazwa\r\n", u"Adres", true), U(u"<b>Nazwa</></b><br>Adres</></>"));
    EXPECT_EQ(CellThreeLines(20, u"", u"b", u"c", true), U(u"b</><br>c</></>"));
    EXPECT_EQ(CellFourLines(20, u"a", u"", u"", u"d", false), U(u"a</><br>d</></>"));
    // The limit applies to the single line: 6 - 3 = 3 letters and the ellipsis.
    EXPECT_EQ(CellTwoLines(6, u"abcdefghij", u"", false), U(u"abc") + kEllipsis + U(u"</>"));

    // <br> starts at position 10, then at 20 and 30 of the text as it stands.
    const QString plain = QStringLiteral("abcdefghijklmnopqrstuvwxy");
    // An inserted <br> counts as four characters, so nine letters stand before the first one and
    // only 10 - 4 = 6 between the later ones.
    EXPECT_EQ(WrapCellThreeLines(10, plain), U(u"abcdefghi<br>jklmno<br>pqrstu<br>vwxy</>"));
    EXPECT_EQ(WrapCellThreeLines(10, u"<b>krótki</b>\r\ntekst"), U(u"krótki te<br>kst</>"));

    // The existing break becomes a comma and a blank first, and then the last blank within the
    // first 10 characters is replaced by the new break.
    EXPECT_EQ(BreakTextNear(40, 10, u"Jan Kowalski\r\nWarszawa", false), U(u"Jan\r\nKowalski, Warszawa"));
    EXPECT_EQ(BreakTextNear(40, 30, u"Jan Kowalski", true), U(u"Jan Kowalski</b>"));
    EXPECT_EQ(ShortBoldCell(30, u"Jan Kowalski Warszawa"), U(u"Jan Kowalski<br>Warszawa</b></b>"));
    // The text is first cut to 20 - 3 = 17 characters, "Jan Kowalski Wars", and the smaller limit
    // also moves the break forward to the first blank.
    EXPECT_EQ(ShortBoldCell(20, u"Jan Kowalski Warszawa"), U(u"Jan<br>Kowalski Wars") + kEllipsis + U(u"</b></b>"));

    // Old tags are removed before the strike-out is added, but right alignment found in a line is
    // put in front again. &gt; is decoded while &lt; stays, so the text does not turn into a tag.
    QStringList lines{QStringLiteral("<b>a</b>"), QStringLiteral("x align=RIGHT"), QStringLiteral("1 &lt;a href=x&gt;")};
    StrikeOutLines(lines);
    EXPECT_EQ(lines, (QStringList{U(u"<s>a</></s>"), U(u"<p align=\"alRight\"></><s>x align=RIGHT</></s>"),
                                  U(u"<s>1 &lt;a href=x></></s>")}));
}

TEST(TextMarkup, Joining)
{
    // The separator decides the spacing: a comma is followed by a blank, a bar has one on both
    // sides and a semicolon has none. Empty parts bring no separator, and parts are not trimmed.
    EXPECT_EQ(JoinTwo(u"Kraków", u"ul. Długa 1", QLatin1Char(',')), U(u"Kraków, ul. Długa 1"));
    EXPECT_EQ(JoinTwo(u"Kraków", u"", QLatin1Char(',')), U(u"Kraków"));
    EXPECT_EQ(JoinTwo(u"", u"ul. Długa 1", QLatin1Char(',')), U(u"ul. Długa 1"));
    EXPECT_EQ(JoinTwo(u"a\r\nb", u"c", QLatin1Char(';')), U(u"a;b;c"));
    EXPECT_EQ(JoinThree(u"a", u"", u"c", QLatin1Char('|')), U(u"a | c"));
    EXPECT_EQ(JoinThree(u"a ", u"b", u"c", QLatin1Char(',')), U(u"a , b, c"));
    EXPECT_EQ(JoinThree(u"", u"", u"", QLatin1Char(',')), QString());
}

TEST(TextMarkup, WordWrapText)
{
    EXPECT_EQ(WordWrapText(20, u"krótki"), U(u"krótki"));
    // The blank at the break is dropped, and the rest, "kota i psa", fills exactly 10 characters.
    EXPECT_EQ(WordWrapText(10, u"Ala ma kota i psa"), U(u"Ala ma\r\nkota i psa"));
    // A word without any delimiter is cut at the width itself.
    EXPECT_EQ(WordWrapText(6, u"abcdefghijkl"), U(u"abcdef\r\nghijkl"));
    // The delimiter begins the next line; a dash counts, a Polish letter does not.
    EXPECT_EQ(WordWrapText(8, u"żółć-gęś jaźń"), U(u"żółć\r\n-gęś\r\njaźń"));
    EXPECT_EQ(WordWrapText(0, u"abc"), U(u"abc"));
}

TEST(TextMarkup, QuotingAndNames)
{
    // Inner quotes and commas are removed instead of escaped, so only the outer quotes remain.
    EXPECT_EQ(QuotedSafeText(u"Firma \"Ala\", sp. j."), U(u"\"Firma Ala sp. j.\""));
    EXPECT_EQ(QuotedUpperText(u"ul. Długa\r\n1"), U(u"\"UL. DŁUGA1\""));
    // The path and the query are dropped and the name goes to lower case.
    EXPECT_EQ(FileNameFromUrl(u"https://example.com/Pliki/Kursy_A.XML?d=1"), U(u"kursy_a.xml"));
    EXPECT_EQ(FileNameFromUrl(u"plik.txt"), U(u"plik.txt"));
    EXPECT_EQ(PlainUrlText(u"Zażółć gęślą jaźń"), U(u"Zazolc%20gesla%20jazn"));
}

TEST(TextMarkup, SmallTexts)
{
    EXPECT_EQ(TextIf(true, u"x"), U(u"x"));
    EXPECT_EQ(TextIf(false, u"x"), QString());
    EXPECT_EQ(OkIf(true), U(u"OK"));
    EXPECT_EQ(OkIf(false), QString());
    EXPECT_EQ(YesNoText(true), U(u"tak"));
    EXPECT_EQ(YesNoText(false), U(u"nie"));

    const QStringList lines{QStringLiteral("Faktura VAT"), QStringLiteral("rachunek"), QStringLiteral("FAKTURA")};
    // The search ignores case and accepts a null list, which counts as one without lines: 0
    // matches and index -1.
    EXPECT_EQ(CountLinesContaining(&lines, u"faktura"), 2);
    EXPECT_EQ(IndexOfLineContaining(&lines, u"RACH"), 1);
    EXPECT_EQ(IndexOfLineContaining(&lines, u"paragon"), -1);
    EXPECT_EQ(CountLinesContaining(nullptr, u"x"), 0);
    EXPECT_EQ(IndexOfLineContaining(nullptr, u"x"), -1);
}

TEST(TextMarkup, EscapeMarkupKeepsDataFromBecomingMarkup)
{
    const QString name = QStringLiteral("<a href=\"file:/etc\">R&D</a>");
    const QString escaped = EscapeMarkup(name);
    // Only '&' and '<' are replaced; '>' and quotes can stay because no tag begins without '<'.
    EXPECT_EQ(escaped, QStringLiteral("&lt;a href=\"file:/etc\">R&amp;D&lt;/a>"));
    EXPECT_FALSE(escaped.contains(QLatin1Char('<')));
    // Shown as plain text, the data reads as it was.
    EXPECT_EQ(HtmlToText(escaped), name);
}

namespace {

// The first line of the whole conversion, as the grid's sort read it.
QString FirstLineOfHtmlToText(QStringView html)
{
    // This is the slow reference: convert everything, then cut at the first CR LF, or take the
    // whole text if there is none.
    QString text = HtmlToText(html);
    const qsizetype crlf = text.indexOf(QStringLiteral("\r\n"));
    return crlf < 0 ? text : text.left(crlf);
}

} // namespace

TEST(TextMarkup, HtmlToTextFirstLineIsTheFirstLineOfHtmlToText)
{
    // Cells that take the short way and cells where a later part changes the
    // first line: a tag or block running past the first break, entities,
    // blanks that meet once a tag is gone, dashes, breaks in other spellings.
    const char16_t *const cells[] = {
        u"<b>FV/12/2007</></b><br>z dnia 14-06-2007</><br>termin</>",
        u"<p align=\"alRight\"></><font color=\"#A61A32\">-12.345,67</font></b>",
        u"",
        u"Kraków\r\nul. Długa",
        u"<B>Łódź</B><BR>Lublin",
        u"a <b> b<br>c",
        u"a<font x=\"1\"><br>b>c",
        u"a <b>x</b>  y<br>",
        u"<font <hr>x</font>y<br>z",
        u"<head>a<br>b</head>c<br>d",
        u"x<!--&JAVASCRIPT>a<br>b<!--&/JAVASCRIPT>y",
        u"&lt;b&gt;<br>c",
        u"a&para;b<br>c",
        u"a – b<br>",
        u"<td>a<br>b",
        u"<br><br>.x",
        u"a<br/>b<br>c",
        u"<b >a<br>b",
        u"a<",
        u"a>b<br>c",
        u"<ind>a<br>",
    };
    // The run, where there is one, is that line, read in the cell itself.
    const auto runIsTheLine = [](const QString &cell) {
        // Having no run is a valid answer here; the table of runs below checks when one must
        // exist.
        const std::optional<QStringView> run = HtmlFirstLineRun(cell);
        if (!run)
            return true;
        // The view must lie within the cell's own buffer, which rules out one into a temporary. An
        // empty run is exempt, since its pointer may be null. The text is read only after this
        // check.
        const bool inside = run->isEmpty() || (run->data() >= cell.constData() &&
                                                run->data() + run->size() <= cell.constData() + cell.size());
        return inside && run->toString() == FirstLineOfHtmlToText(cell);
    };
    for (const char16_t *cell : cells) {
        EXPECT_EQ(HtmlToTextFirstLine(cell), FirstLineOfHtmlToText(cell)) << U(cell).toStdString();
        EXPECT_TRUE(runIsTheLine(U(cell))) << U(cell).toStdString();
    }
    // Which cells are one run: tags only around the line, nothing to convert.
    const struct {
        const char16_t *cell;
        bool run;
    } runs[] = {
        {u"<p align=\"alRight\"></><b>FV/12/2007</b><br>Faktura VAT", true},
        {u"<b>Zakład nr 7</b><br>ul. Długa 1", true},
        {u"<b></b><br>x", true},
        {u"<b>a</b>b<br>c", false},          // a tag inside the line
        {u"<b>AT&amp;T</b><br>x", false},     // an entity to decode
        {u"<b>a  b</b>", false},              // blanks to join
        {u"<td>a<br>b", false},               // no plain cell tag
    };
    for (const auto &r : runs)
        EXPECT_EQ(HtmlFirstLineRun(r.cell).has_value(), r.run) << U(r.cell).toStdString();

    // Random markup from the pieces that matter.
    const char16_t *const pieces[] = {u"<b>", u"</b>", u"</>", u"<br>", u"<BR>", u"<hr>", u"<p align=\"x\">", u"<font",
                                      u">", u"<", u" ", u"  ", u"a", u"Ż", u"&amp;", u"&para;", u"\r\n", u"–",
                                      u"<head>", u"</head>", u"<td", u"<ind", u"."};
    // The fixed seed gives the same 3000 cells on each run, so a failure can be repeated. The
    // unsigned arithmetic wraps modulo 2^32 by definition.
    quint32 seed = 2007;
    for (int round = 0; round < 3000; ++round) {
        QString cell;
        seed = seed * 1103515245u + 12345u;
        // The top four bits give 0 to 15 pieces, so empty cells occur too.
        const int count = int(seed >> 28);
        for (int i = 0; i < count; ++i) {
            seed = seed * 1103515245u + 12345u;
            // The higher bits pick the piece, because the low bits of such a generator repeat
            // after short periods.
            cell += QString::fromUtf16(pieces[(seed >> 16) % std::size(pieces)]);
        }
        // ASSERT ends the test at the first bad cell and prints it, instead of reporting up to
        // 3000 failures.
        ASSERT_EQ(HtmlToTextFirstLine(cell), FirstLineOfHtmlToText(cell)) << cell.toStdString();
        ASSERT_TRUE(runIsTheLine(cell)) << cell.toStdString();
    }
}

} // namespace TextMarkupTestFile
