#include "core/DateParse.h"

#include "core/DateTimeFormat.h"
#include "support/FixedClock.h"

#include <gtest/gtest.h>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace DateParseTestFile {

namespace {

TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }

} // namespace

TEST(DateParse, FlexibleForms)
{
    ScopedFixedClock clock(2007, 4, 1);
    const struct {
        const char16_t *text;
        TDateTime date;
    } cases[] = {
        {u"2007-03-15", D(2007, 3, 15)},
        {u"15-03-2007", D(2007, 3, 15)},
        {u"20070315", D(2007, 3, 15)},
        {u"1991-01-01", D(1991, 1, 1)},
        {u"2021-01-01", D(2021, 1, 1)}, // years up to 2099 are read
        {u"31-12-2099", D(2099, 12, 31)},
        {u"39000", 39000},              // a day number within ten years of today
        {u"12345", 0},
        {u"2007-02-30", 0},
        {u"2007-13-01", 0},
        {u"20071301", 0},
        {u"1990-05-05", 0},
        {u"2100-01-01", 0},
        // The short date format, with two-digit years in a sliding century.
        {u"15-03-07", D(2007, 3, 15)},
        {u"15-03-60", D(1960, 3, 15)},
        {u"15-03-50", D(2050, 3, 15)},
        {u"15-03", D(2007, 3, 15)},
        {u" 5-1-1985 ", D(1985, 1, 5)},
        {u"15-03-2007 10:00", 0},
        {u"abc", 0},
        {u"", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseDateFlexible(c.text), c.date) << QString::fromUtf16(c.text).toStdString();
}

TEST(DateParse, ShortDateFollowsTheDateSeparator)
{
    ScopedFixedClock clock(2007, 4, 1);
    TDateSeparatorScope slash(QLatin1Char('/'));
    EXPECT_EQ(ParseDateFlexible(u"15/03/1985"), D(1985, 3, 15));
}

TEST(DateParse, TryParseDateText)
{
    ScopedFixedClock clock(2007, 4, 1);
    TDateTime date = -1;
    EXPECT_TRUE(TryParseDateText(u"15-03-2007", date));
    EXPECT_EQ(date, D(2007, 3, 15));
    date = -1;
    for (const char16_t *text : {u"15-03-2007 ", u"15/03/2007", u"2007-13-01", u"39000", u"1-2-3-4", u""})
        EXPECT_FALSE(TryParseDateText(text, date)) << QString::fromUtf16(text).toStdString();
    EXPECT_EQ(date, -1);
}

TEST(DateParse, ServerDates)
{
    const TDateTime stamp = D(2006, 11, 15) + EncodeTime(12, 45, 26);
    EXPECT_EQ(ParseServerDate(u"Last-Modified: Wed, 15 Nov 2006 12:45:26 GMT"), stamp);
    EXPECT_EQ(ParseServerDate(u"Wed, 15 Nov 2006 12:45:26 GMT"), stamp);
    // Without the closing " GMT" the last token, the time, is not read.
    EXPECT_EQ(ParseServerDate(u"Wed, 15 Nov 2006 12:45:26"), D(2006, 11, 15));
    EXPECT_EQ(ParseServerDate(u"Wed, 15 Nov 1994 12:45:26 GMT"), 0);
    EXPECT_EQ(ParseServerDate(u"Wed, 15 Nov 2006 25:45:26 GMT"), 0);
    EXPECT_EQ(ParseServerDate(u"Wed, 15 Nov 2006 ab:45:26 GMT"), 0);
    EXPECT_EQ(ParseServerDate(u"Wed, 31 Feb 2006 12:45:26 GMT"), 0);
    EXPECT_EQ(ParseServerDate(u"garbage"), 0);
}

} // namespace DateParseTestFile
