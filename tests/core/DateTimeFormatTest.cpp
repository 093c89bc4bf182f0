/*
 * Checks how date values become Polish text: letter patterns, fixed styles, ranges and periods,
 * marks on due dates, and durations. Results also depend on shared state, namely the date
 * separator, the DataCyfrowo option and the clock. Tests that change it use a scope object or
 * reset it at the end, because later tests in the same process expect the defaults.
 */
#include "core/DateTimeFormat.h"

#include "core/Options.h"
#include "support/FixedClock.h"

#include <gtest/gtest.h>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace DateTimeFormatTestFile {

namespace {

TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }
// Whole days and the fraction of a day are simply added, as both share one number.
TDateTime DT(int y, int m, int d, int hh, int mm, int ss = 0, int ms = 0)
{
    return EncodeDate(y, m, d) + EncodeTime(hh, mm, ss, ms);
}
QString U(const char16_t *s) { return QString::fromUtf16(s); }

} // namespace

TEST(DateTimeFormat, PatternLetters)
{
    // Friday, 5 January 2007, 09:05:07.045
    const TDateTime t = DT(2007, 1, 5, 9, 5, 7, 45);
    // Odd letter counts go up to the next known form: y reads as yy and yyy as yyyy. A slash
    // stands for the date separator, so it prints as a dash here. An empty pattern equals c, an
    // unclosed quote runs to the end, and an unknown sign such as % is kept.
    const struct {
        const char16_t *pattern;
        const char16_t *expected;
    } cases[] = {
        {u"d dd", u"5 05"},
        {u"m mm mmm mmmm", u"1 01 sty styczeń"},
        {u"yy yyyy y yyy", u"07 2007 07 2007"},
        {u"h:m:s", u"9:5:7"},
        {u"hh:mm:ss", u"09:05:07"},
        {u"hh:nn", u"09:05"},
        {u"z zzz", u"45 045"},
        {u"ddd dddd", u"pt. piątek"},
        {u"ddddd", u"5-01-2007"},
        {u"dddddd", u"5 styczeń 2007"},
        {u"dd/mm/yyyy", u"05-01-2007"},
        {u"c", u"5-01-2007 09:05:07"},
        {u"", u"5-01-2007 09:05:07"},
        {u"t|tt", u"09:05|09:05:07"},
        // 'm' after 'h' is minutes, also across quotes and separators; another letter ends that.
        {u"hh 'mm' mm", u"09 mm 05"},
        {u"h x mm", u"9 x 01"},
        {u"dd-mm hh:mm", u"05-01 09:05"},
        {u"\"Faktura\" d 'r.' yyyy", u"Faktura 5 r. 2007"},
        {u"\"open", u"open"},
        {u"Fv%", u"Fv%"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatDateTime(c.pattern, t), U(c.expected)) << QString::fromUtf16(c.pattern).toStdString();
}

TEST(DateTimeFormat, TwelveHourClock)
{
    // The marker comes after the hour yet changes it, so the hour cannot be written without
    // looking ahead: 21 becomes 9, and 0 becomes 12. The marker's case follows the pattern, except
    // ampm, which gives AM. Inside quotes it is plain text and the hour stays 21.
    EXPECT_EQ(FormatDateTime(u"h am/pm", DT(2007, 1, 5, 21, 30)), U(u"9 pm"));
    EXPECT_EQ(FormatDateTime(u"hh:mm AM/PM", DT(2007, 1, 5, 0, 15)), U(u"12:15 AM"));
    EXPECT_EQ(FormatDateTime(u"h a/p", DT(2007, 1, 5, 12, 0)), U(u"12 p"));
    EXPECT_EQ(FormatDateTime(u"h ampm", DT(2007, 1, 5, 11, 0)), U(u"11 AM"));
    EXPECT_EQ(FormatDateTime(u"h 'am/pm' h", DT(2007, 1, 5, 21, 0)), U(u"21 am/pm 21"));
}

TEST(DateTimeFormat, DateSeparatorCanBeSetForAWhile)
{
    const TDateTime t = D(2007, 1, 5);
    {
        // Lives only to the end of the inner block; the checks after it prove that its end brings
        // the dash back.
        TDateSeparatorScope slash(QLatin1Char('/'));
        EXPECT_EQ(FormatDateTime(u"ddddd", t), U(u"5/01/2007"));
        EXPECT_EQ(FormatDateTime(u"mm/yyyy", t), U(u"01/2007"));
        // A literal '-' stays what it is.
        EXPECT_EQ(FormatDateShort(t), U(u"5-01-2007"));
    }
    EXPECT_EQ(DateSeparator(), QLatin1Char('-'));
    EXPECT_EQ(FormatDateTime(u"ddddd", t), U(u"5-01-2007"));
}

TEST(DateTimeFormat, ExtendedPatterns)
{
    // Five m give the month in the genitive, %R and %r its Roman number in capital or small
    // letters.
    EXPECT_EQ(FormatDateTimeExt(u"d mmmmm yyyy, %R", D(2007, 3, 1)), U(u"1 marca 2007, III"));
    // Only the first %R is replaced; the second stays in the text as written.
    EXPECT_EQ(FormatDateTimeExt(u"%r %R mmmmm %R", D(2007, 12, 1)), U(u"xii XII grudnia %R"));
    // A # turns into a double quote and a backtick into an apostrophe.
    EXPECT_EQ(FormatDateTimeExt(u"#d#`", D(2007, 3, 1)), U(u"\"1\"'"));
    EXPECT_EQ(FormatDateTimeExt(u"d mmmmm", 0), U(u"-"));
}

TEST(DateTimeFormat, RomanNumerals)
{
    // 3998 is the largest number checked in Roman form; 3999, zero and negative numbers come back
    // as ordinary digits.
    const struct {
        int n;
        const char *roman;
    } cases[] = {
        {1, "I"},    {4, "IV"},         {9, "IX"},    {14, "XIV"}, {49, "XLIX"}, {400, "CD"}, {1994, "MCMXCIV"},
        {3998, "MMMCMXCVIII"}, {3999, "3999"}, {0, "0"}, {-5, "-5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RomanNumeral(c.n), QLatin1String(c.roman)) << c.n;
}

TEST(DateTimeFormat, FixedStyles)
{
    const TDateTime t = DT(2007, 1, 5, 9, 5, 7);
    EXPECT_EQ(FormatDateShort(D(2007, 1, 5)), U(u"5-01-2007"));
    EXPECT_EQ(FormatDateShortIfSet(t), U(u"5-01-2007"));
    EXPECT_EQ(FormatDateIso(t), U(u"2007-01-05"));
    EXPECT_EQ(FormatDateSystem(t), U(u"5-01-2007"));
    EXPECT_EQ(FormatDateLong(t), U(u"5 stycznia 2007"));
    EXPECT_EQ(FormatDateFull(t), U(u"piątek, 5 stycznia 2007"));
    EXPECT_EQ(FormatDateTimeFull(t), U(u"piątek, 5 stycznia 2007, 9:05"));
    EXPECT_EQ(FormatDateTimeAbbrev(t), U(u"pt., 5 sty 2007, 9:05"));
    EXPECT_EQ(FormatDateTimeStamp(t), U(u"05-01-2007 09:05:07"));
    EXPECT_EQ(FormatTimeHM(t), U(u"09:05"));
    // A time of exactly midnight counts as no time, so it gives an empty text and not 00:00.
    EXPECT_EQ(FormatTimeHM(D(2007, 1, 5)), QString());

    // Date 0 is no date: empty, or "-" where the style says so.
    for (auto style : {FormatDateShort, FormatDateShortIfSet, FormatDateIso, FormatDateSystem, FormatDateLong,
                       FormatDateFull, FormatDateByOption, FormatDatePastRed, DueDateHtml})
        EXPECT_EQ(style(0), QString());
    // The list holds function pointers of one type, so a style with another signature needs its
    // own check.
    for (auto style : {FormatDateTimeFull, FormatDateTimeAbbrev, FormatDateTimeStamp})
        EXPECT_EQ(style(0), U(u"-"));
}

TEST(DateTimeFormat, DateByOption)
{
    Opcje().DataCyfrowo = true;
    EXPECT_EQ(FormatDateByOption(D(2007, 1, 5)), U(u"5-01-2007"));
    Opcje().DataCyfrowo = false;
    EXPECT_EQ(FormatDateByOption(D(2007, 1, 5)), U(u"5 stycznia 2007"));
    // The options are shared by the whole process. The checks above do not stop the test when they
    // fail, so this reset is still reached.
    ResetOpcjeToDefaults();
}

TEST(DateTimeFormat, RangesAndPeriods)
{
    // The second value is the same day at 18:00; only the days are compared, so no range is
    // written.
    EXPECT_EQ(DateRangeShortText(D(2007, 1, 5), DT(2007, 1, 5, 18, 0)), U(u"5-01-2007"));
    EXPECT_EQ(DateRangeShortText(D(2007, 1, 5), D(2007, 1, 7)), U(u"5-01-2007..7-01-2007"));
    EXPECT_EQ(DateRangeLongText(D(2007, 1, 5), D(2007, 2, 7)), U(u"5 stycznia 2007..7 lutego 2007"));

    // The shortest form wins: a single day, a whole month, a whole year. Otherwise the first date
    // drops whatever it shares with the second, the month and year or just the year. February 2008
    // is whole only when it ends on the 29th.
    const struct {
        TDateTime start, end;
        const char16_t *text;
    } cases[] = {
        {D(2007, 3, 3), D(2007, 3, 3), u"3 marca 2007"},
        {D(2007, 1, 1), D(2007, 1, 31), u"styczeń 2007"},
        {D(2008, 2, 1), D(2008, 2, 29), u"luty 2008"},
        {D(2007, 1, 1), D(2007, 12, 31), u"rok 2007"},
        {D(2007, 3, 3), D(2007, 3, 17), u"od 3 do 17 marca 2007"},
        {D(2007, 2, 3), D(2007, 3, 17), u"od 3 lutego do 17 marca 2007"},
        {D(2006, 2, 3), D(2007, 3, 17), u"od 3 lutego 2006 do 17 marca 2007"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PeriodText(c.start, c.end), U(c.text));
}

TEST(DateTimeFormat, DueAndPastDatesAreMarked)
{
    // The clock stands at 15:00, so a date due today is already behind the current moment but must
    // not count as past.
    ScopedFixedClock clock(2007, 1, 10, 15, 0);
    const QString red = QStringLiteral("<font color=\"#A61A32\"><b>%1</b></font>");
    const QString navy = QStringLiteral("<font color=\"clNavy\"><b>%1</b></font>");
    EXPECT_EQ(DueDateHtml(D(2007, 1, 9)), red.arg(u"9-01-2007"));
    EXPECT_EQ(DueDateHtml(D(2007, 1, 10)), navy.arg(u"10-01-2007"));
    // Navy covers today and the 13 days after it: 10 + 13 is the 23rd, while the 24th is plain.
    EXPECT_EQ(DueDateHtml(D(2007, 1, 23)), navy.arg(u"23-01-2007"));
    EXPECT_EQ(DueDateHtml(D(2007, 1, 24)), U(u"24-01-2007"));
    // True as the first argument leaves even a past date unmarked.
    EXPECT_EQ(FormatDueDate(true, D(2007, 1, 9)), U(u"9-01-2007"));
    EXPECT_EQ(FormatDueDate(false, D(2007, 1, 9)), red.arg(u"9-01-2007"));

    EXPECT_EQ(FormatDatePastRed(D(2007, 1, 9)), U(u"<font color=\"#A61A32\">9-01-2007</font>"));
    EXPECT_EQ(FormatDatePastRed(D(2007, 1, 10)), U(u"10-01-2007"));
}

TEST(DateTimeFormat, Durations)
{
    // Durations are fractions of a day, so a second is 1/86400.
    const double second = 1.0 / 86400;
    // Seconds vanish once there is a full minute, and minutes are left out when zero. Decimals
    // appear only for a broken number of seconds, where 0.996 rounds to 1,00. Hours are not turned
    // into days: 26 stays 26.
    const struct {
        double time;
        const char16_t *text;
    } cases[] = {
        {2 * 3600 * second + 5 * 60 * second, u"2 godz. 5 min."},
        {3600 * second + 30 * second, u"1 godz."},
        {5 * 60 * second + 30 * second, u"5 min."},
        {40 * second, u"40 sek."},
        {0.25 * second, u"0,25 sek."},
        {1.5 * second, u"1,50 sek."},
        {0.996 * second, u"1,00 sek."},
        {0, u"0 sek."},
        {26 * 3600 * second, u"26 godz."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DurationText(c.time), U(c.text)) << QString::fromUtf16(c.text).toStdString();
}

} // namespace DateTimeFormatTestFile
