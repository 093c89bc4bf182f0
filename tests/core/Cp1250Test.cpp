/*
 * Checks that text passes between Unicode and Windows-1250 as expected, and that changing case and
 * sorting respect Polish letters. The two halves depend on each other: a letter whose case changes
 * has to stay within the code page, because encoding replaces what does not fit with a question
 * mark.
 */
#include "core/Cp1250.h"
#include "core/TextCase.h"

#include <QStringList>
#include <gtest/gtest.h>

TEST(Cp1250, EveryByteSurvivesDecodeThenEncode)
{
    QByteArray all(256, 0);
    for (int b = 0; b < 256; ++b)
        all[b] = static_cast<char>(b);
    const QString text = DecodeCp1250(all);
    // One character per byte is required before the comparison below means anything.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(EncodeCp1250(text), all);
    // The code page's own characters, read as Windows-1250 and never as Latin-1.
    EXPECT_EQ(Cp1250ToChar(133), QChar(0x2026));
    EXPECT_EQ(Cp1250ToChar(149), QChar(0x2022));
    EXPECT_EQ(Cp1250ToChar(150), QChar(0x2013));
    EXPECT_EQ(Cp1250ToChar(151), QChar(0x2014));
    EXPECT_EQ(Cp1250ToChar(160), QChar(0x00A0));
    EXPECT_EQ(Cp1250ToChar(255), QChar(0x02D9));
    // Windows-1250 assigns no character to 0x81; the control code of the same number lets the byte
    // survive the round trip.
    EXPECT_EQ(Cp1250ToChar(0x81), QChar(0x0081));
}

TEST(Cp1250, UnmappableCharactersBecomeQuestionMarks)
{
    EXPECT_EQ(EncodeCp1250(u"a\u4E2Db\u00E6"), QByteArray("a?b?"));
    // The emoji takes two UTF-16 units but must fold to a single question mark.
    EXPECT_EQ(FoldToCp1250(u"Zażółć \u00E6 \U0001F600!"), QStringLiteral(u"Zażółć ? ?!"));
    EXPECT_EQ(EncodeCp1250(u"Zażółć"), QByteArray("Za\xBF\xF3\xB3\xE6"));
}

TEST(TextCase, PolishLettersArePairedAndFoldStaysInsideTheCodePage)
{
    const QString lower = QStringLiteral(u"ąćęłńóśźż");
    const QString upper = QStringLiteral(u"ĄĆĘŁŃÓŚŹŻ");
    EXPECT_EQ(UpperText(lower), upper);
    EXPECT_EQ(LowerText(upper), lower);
    EXPECT_EQ(UpperText(u"zażółć gęślą jaźń"), QStringLiteral(u"ZAŻÓŁĆ GĘŚLĄ JAŹŃ"));
    // The micro sign's capital (U+039C) is not in Windows-1250: it stays.
    EXPECT_EQ(UpperChar(QChar(0xB5)), QChar(0xB5));
    // Every upper and lower case of every code-page character is a code-page character.
    for (int b = 0; b < 256; ++b) {
        const QChar c = Cp1250ToChar(static_cast<unsigned char>(b));
        EXPECT_TRUE(IsCp1250Char(UpperChar(c))) << b;
        EXPECT_TRUE(IsCp1250Char(LowerChar(c))) << b;
    }
    EXPECT_TRUE(SameTextIgnoringCase(u"Łódź", u"ŁÓDŹ"));
    EXPECT_FALSE(SameTextIgnoringCase(u"Łódź", u"Lodz"));
}

TEST(TextCase, PolishOrder)
{
    const QStringList expected = {u"ab"_qs, u"Ab"_qs, u"ąb"_qs, u"Cma"_qs, u"Ćma"_qs, u"Lublin"_qs,
                                  u"Łódź"_qs, u"Ola"_qs, u"Óla"_qs, u"Zebra"_qs, u"Źródło"_qs, u"Żary"_qs};
    // Uses every index once. A Polish letter sorts right after its plain one, and small before
    // capital only breaks a tie: ab, Ab, ąb.
    QStringList shuffled = {expected[11], expected[3], expected[0], expected[7], expected[5], expected[9],
                            expected[1], expected[10], expected[2], expected[8], expected[6], expected[4]};
    std::sort(shuffled.begin(), shuffled.end(),
              [](const QString &a, const QString &b) { return ComparePolish(a, b) < 0; });
    EXPECT_EQ(shuffled, expected);
}
