#include "core/Cp1250.h"
#include "core/DateTimeFormat.h"
#include "core/NumberPatterns.h"
#include "core/Options.h"
#include "support/FixedClock.h"

#include <gtest/gtest.h>

namespace {

class NumberPatterns : public ::testing::Test {
protected:
    ScopedFixedClock clock{2007, 3, 15, 9, 30};
    NumberPatterns() { ResetOpcjeToDefaults(); }
    ~NumberPatterns() override { ResetOpcjeToDefaults(); }

    static TNumerFaktury Number(const char16_t *przed, int numer, const char16_t *po)
    {
        TNumerFaktury n;
        SetNumerFaktury(QString::fromUtf16(przed), numer, QString::fromUtf16(po), n);
        return n;
    }
};

} // namespace

TEST_F(NumberPatterns, NumberTextWithTheDefaultOption)
{
    ASSERT_TRUE(Opcje().NiePrzetwarzajPrefiksu);
    EXPECT_EQ(NumerFakturyToText(Number(u"\"Faktura/\"", 15, u"\"/\"yyyy")), QStringLiteral("Faktura/15/2007"));
    // The text before is taken as it stands, quotes removed: no date letters.
    EXPECT_EQ(NumerFakturyToText(Number(u"FV/mm/\"d\"", 7, u"")), QStringLiteral("FV/mm/d7"));
}

TEST_F(NumberPatterns, NumberTextWithPatternsOnBothSides)
{
    Opcje().NiePrzetwarzajPrefiksu = false;
    struct Case {
        const char16_t *przed;
        int numer;
        const char16_t *po;
        const char16_t *text;
    };
    const Case cases[] = {
        {u"FV/mm/", 3, u"", u"FV/03/3"},
        {u"\"Faktura/\"", 15, u"\"/\"yyyy", u"Faktura/15/2007"},
        {u"Faktura/", 15, u"/yyyy", u"Faktura/15/2007"}, // the word needs no quotes
        {u"", 0, u"", u"0"},
        {u"R/", -5, u"/yy", u"R/-5/07"},
        {u"", 12, u"/%R/yyyy", u"12/III/2007"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NumerFakturyToText(Number(c.przed, c.numer, c.po)), QString::fromUtf16(c.text))
            << QString::fromUtf16(c.przed).toStdString();
}

TEST_F(NumberPatterns, PatternLetters)
{
    const TDateTime date = EncodeDate(2007, 3, 5) + EncodeTime(14, 7, 9, 42);
    struct Case {
        const char16_t *pattern;
        const char16_t *text;
    };
    const Case cases[] = {
        {u"cChHtTnNsSaApP", u"cChHtTnNsSaApP"}, // never a date or time letter
        {u"am/pm", u"a3/p3"}, // a and p literal, m still the month
        {u"d.m.yy", u"5.3.07"},
        {u"dd/mm/yyyy", u"05/03/2007"}, // '/' is a slash, whatever the date separator
        {u"zzz", u"042"},
        {u"mmmmm", u"marca"},
        {u"%r-%R", u"iii-III"},
        {u"\"dd\"-dd", u"dd-05"},
        {u"#x# `y`", u"\"x\" '07'"},
        {u"", u""},
    };
    ASSERT_EQ(DateSeparator(), QLatin1Char('-'));
    for (const Case &c : cases)
        EXPECT_EQ(FormatNumberPattern(QString::fromUtf16(c.pattern), date), QString::fromUtf16(c.text))
            << QString::fromUtf16(c.pattern).toStdString();
    EXPECT_EQ(DateSeparator(), QLatin1Char('-')); // restored
    // Date 0 is today.
    EXPECT_EQ(FormatNumberPattern(u"dd-mm-yyyy", 0), QStringLiteral("15-03-2007"));
}

TEST_F(NumberPatterns, StandInCharactersComeOutAsLetters)
{
    // Characters of the stand-in codes already in a pattern come out as the
    // letters they stand for (204 and 205 as well); the Polish capitals
    // between them stay.
    QString pattern;
    for (int code : {192, 193, 199, 204, 205, 210, 198, 202, 209})
        pattern += Cp1250ToChar(static_cast<unsigned char>(code));
    const QString expected = QStringLiteral("cCntTP") + QString::fromUtf16(u"ĆĘŃ");
    EXPECT_EQ(FormatNumberPattern(pattern, EncodeDate(2007, 3, 5)), expected);
}
