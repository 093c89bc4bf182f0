/*
 * Checks the Polish texts for a calendar day: zodiac sign, name days, holiday, and the
 * descriptions that join them. Expected values are mostly whole strings, so a change in wording,
 * order or line breaks fails a test. Date 0 stands for no date and has to give an empty text or
 * the number 0. The last test also needs a temporary program folder, because the odd days come
 * from a file there.
 */
#include "core/CalendarTexts.h"

#include "core/Cp1250.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace CalendarTextsTestFile {

namespace {

// EncodeDate gives 0 for a day that does not exist, so a mistyped date here would quietly test the
// no-date case.
TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }
QString U(const char16_t *text) { return QString::fromUtf16(text); }

} // namespace

TEST(CalendarTexts, ZodiacSignsChangeOnTheirFirstDays)
{
    // Most rows stand on the two sides of a change: 20 March is still sign 12, 21 March is sign 1.
    // Counting starts at Baran, so sign 10 spans the turn of the year and must match both 22
    // December and 20 January.
    const struct {
        int month, day, sign;
        const char16_t *name;
    } cases[] = {
        {3, 20, 12, u"Ryby"},       {3, 21, 1, u"Baran"},       {2, 20, 11, u"Wodnik"},
        {2, 21, 12, u"Ryby"},       {10, 23, 7, u"Waga"},       {10, 24, 8, u"Skorpion"},
        {1, 1, 10, u"Koziorożec"},  {1, 20, 10, u"Koziorożec"}, {1, 21, 11, u"Wodnik"},
        {12, 21, 9, u"Strzelec"},   {12, 22, 10, u"Koziorożec"}, {5, 22, 3, u"Bliźnięta"},
    };
    for (const auto &c : cases) {
        const TDateTime date = EncodeDate(2007, c.month, c.day);
        EXPECT_EQ(ZodiacSignOf(date), c.sign) << c.month << "-" << c.day;
        EXPECT_EQ(ZodiacSignName(date), QString::fromUtf16(c.name)) << c.month << "-" << c.day;
    }
    // Read as a real day, 0 would be 30 December 1899 and fall in sign 10; it has to be caught as
    // no date.
    EXPECT_EQ(ZodiacSignOf(0), 0);
    EXPECT_EQ(ZodiacSignName(0), QString());
}

TEST(CalendarTexts, ZodiacGenitivesAndGlyphsFollowTheSign)
{
    EXPECT_EQ(ZodiacSignGenitive(D(2007, 3, 21)), U(u"Barana"));
    EXPECT_EQ(ZodiacSignGenitive(D(2007, 6, 14)), U(u"Bliźniąt"));
    EXPECT_EQ(ZodiacSignGenitive(D(2007, 8, 1)), U(u"Lwa"));
    EXPECT_EQ(ZodiacSignGenitive(D(2007, 12, 31)), U(u"Koziorożca"));
    EXPECT_EQ(ZodiacSignGenitive(D(2007, 3, 1)), U(u"Ryb"));
    EXPECT_EQ(ZodiacSignGenitive(0), QString());
    // The codes run as 181 + sign: sign 1 gives 182, sign 10 gives 191, sign 12 gives 193. No date
    // must give 0, not 181.
    EXPECT_EQ(ZodiacGlyph(D(2007, 3, 21)), 182); // b_Zodiak_Baran
    EXPECT_EQ(ZodiacGlyph(D(2007, 3, 20)), 193); // b_Zodiak_Ryby
    EXPECT_EQ(ZodiacGlyph(D(2007, 1, 1)), 191);  // b_Zodiak_Koziorozec
    EXPECT_EQ(ZodiacGlyph(0), 0);                // b_None
}

TEST(CalendarTexts, NameDaysBySlot)
{
    // Empty names are expected for days a month lacks, such as 31 April, and for numbers outside
    // the calendar, such as month 13 or day 0. Neither may reach into a neighbouring entry.
    const struct {
        int month, day;
        const char16_t *names;
    } cases[] = {
        {1, 1, u"Mieczysława"},
        {1, 6, u"Kacpra, Melchiora, Baltazara"},
        {2, 28, u"Romana, Prokopa"},
        {2, 29, u""},
        {2, 30, u""},
        {4, 31, u""},
        {6, 14, u"Elizy, Bazylego, Waleriana"},
        {8, 15, u"Marii"},
        {10, 20, u"Ireny, Jana Kantego"},
        {11, 31, u""},
        {12, 31, u"Melanii, Sylwestra"},
        {13, 1, u""},
        {0, 1, u""},
        {1, 0, u""},
        {1, 32, u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NameDaysOf(c.month, c.day), U(c.names)) << c.month << "-" << c.day;

    // Every day a month has carries names, except 29 February.
    for (int month = 1; month <= 12; ++month)
        for (int day = 1; day <= QDate(2007, month, 1).daysInMonth(); ++day)
            EXPECT_FALSE(NameDaysOf(month, day).isEmpty()) << month << "-" << day;

    // 2008 is a leap year, so its 29 February is a real date and the empty text comes from the
    // name days themselves. The loop above uses 2007, whose February stops at 28, and so never
    // asks for that day.
    EXPECT_EQ(NameDaysText(D(2008, 3, 19)), U(u"Józefa, Bogdana"));
    EXPECT_EQ(NameDaysText(D(2008, 2, 29)), QString());
    EXPECT_EQ(NameDaysText(0), QString());
}

TEST(CalendarTexts, HolidayNames)
{
    // Corpus Christi falls 60 days after Easter: 27 March 2005 + 60 is 26 May, the day that
    // carries Dzień Matki in 2007.
    const struct {
        TDateTime date;
        const char16_t *name;
    } cases[] = {
        {D(2007, 1, 1), u"Nowy Rok"},
        {D(2007, 6, 11), u"Zielone Świątki"},
        {D(1999, 6, 11), u"Zielone Świątki"},
        {D(2007, 5, 26), u"Dzień Matki"},
        {D(2005, 5, 26), u"Boże Ciało"}, // the feast wins over the observance
        {D(2009, 6, 11), u"Boże Ciało"},
        {D(2005, 3, 27), u"Wielkanoc"},
        {D(2005, 3, 28), u"Lany Poniedziałek"},
        // The movable feasts are computed for every year.
        {D(2006, 4, 16), u"Wielkanoc"},
        {D(2026, 6, 4), u"Boże Ciało"},
        {D(2007, 8, 15), u""},
        {D(2007, 5, 1), u"św. Józefa Robotnika albo Święto Pracy"},
        {D(2007, 11, 1), u"Wszystkich Świętych albo Święto Zmarłych"},
        {D(2007, 12, 26), u"św. Szczepana"},
        {D(2007, 12, 31), u"Sylwester"},
        {D(2007, 7, 4), u""},
        {0, u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HolidayName(c.date), U(c.name)) << DateOf(c.date).toString(Qt::ISODate).toStdString();
}

TEST(CalendarTexts, DayDescriptionsOfNewYear2007)
{
    const TDateTime newYear = D(2007, 1, 1);
    EXPECT_EQ(DayDescriptionHtml(newYear),
              U(u"<b>poniedziałek</b>, 1 stycznia 2007<br>imieniny Mieczysława<br><b>Nowy Rok</b>, "
                u"1 tydzień, 1 dzień roku, słońce w znaku Koziorożca"));
    // Compared with DayDescriptionHtml, so only the added ending is tested here; the body is
    // pinned just above.
    EXPECT_EQ(DayDescriptionWithWorkday(newYear),
              DayDescriptionHtml(newYear) + U(u", najbliższy dzień roboczy: wtorek, 2 stycznia 2007"));
    EXPECT_EQ(DayDescriptionWithWorkday(D(2007, 1, 2)),
              DayDescriptionHtml(D(2007, 1, 2)) + U(u", dzień roboczy"));
    // Saturday is not a working day here.
    EXPECT_TRUE(DayDescriptionWithWorkday(D(2007, 1, 13))
                    .endsWith(U(u", najbliższy dzień roboczy: poniedziałek, 15 stycznia 2007")));
    // Christmas Eve is a working day until 2024 and a holiday from 2025.
    EXPECT_TRUE(DayDescriptionWithWorkday(D(2024, 12, 24)).endsWith(U(u", dzień roboczy")));
    // 24 December 2025 is a Wednesday. Two days of Christmas and a weekend follow, so the search
    // has to pass four more days before Monday the 29th.
    EXPECT_TRUE(DayDescriptionWithWorkday(D(2025, 12, 24))
                    .endsWith(U(u", najbliższy dzień roboczy: poniedziałek, 29 grudnia 2025")));
    // The holiday and its line break appear only when there is a holiday; on 4 July the text
    // starts with the week.
    EXPECT_EQ(DayInfoHtml(newYear), U(u"Nowy Rok<br>1 tydzień, 1 dzień roku, słońce w znaku Koziorożca"));
    EXPECT_EQ(DayInfoHtml(D(2007, 7, 4)), U(u"27 tydzień, 185 dzień roku, słońce w znaku Raka"));
    EXPECT_EQ(DayDescriptionHtml(0), QString());
    EXPECT_EQ(DayInfoText(0), QString());
}

TEST(CalendarTexts, DayInfoTextKeepsEmptyLinesAndReadsTheOddDaysFile)
{
    TTempProgramFolder folder;
    EXPECT_EQ(OddDayText(D(2007, 6, 14)), QString());
    // Five fields are joined by four line breaks: date, week line, name days, odd day, holiday.
    // The last two are empty here but keep their places, hence the double break at the end.
    EXPECT_EQ(DayInfoText(D(2007, 6, 14)),
              U(u"czwartek, 14 czerwca 2007\r\n24 tydzień, 165 dzień roku, słońce w znaku Bliźniąt\r\n"
                u"Elizy, Bazylego, Waleriana\r\n\r\n"));

    // Sections are months and keys are days. The file is written after the first lookups, so
    // remembering that it was absent would break the lines below. The text is stored in small
    // letters and comes back with each word capitalised.
    folder.WriteFile(QStringLiteral("program/dziwnedni.vqx"),
                     EncodeCp1250(U(u"[6]\r\n14=dzień bez krawata\r\n[12]\r\n24=wigilijny wieczór\r\n")));
    EXPECT_EQ(OddDayText(D(2007, 6, 14)), U(u"Dzień Bez Krawata"));
    EXPECT_EQ(OddDayText(D(2007, 6, 15)), QString());
    EXPECT_EQ(DayInfoText(D(2007, 12, 24)),
              U(u"poniedziałek, 24 grudnia 2007\r\n52 tydzień, 358 dzień roku, słońce w znaku Koziorożca\r\n"
                u"Adama, Ewy\r\nWigilijny Wieczór\r\nWigilia"));
}

} // namespace CalendarTextsTestFile
