#include "core/Scrambler.h"

#include "core/Cp1250.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Fixes the scrambler's shift for the life of the fixture.
class ScramblerTest : public ::testing::Test {
protected:
    void TearDown() override { SetScrambleRandomSource({}); }
    static void FixShift(int k)
    {
        SetScrambleRandomSource([k](int n) {
            EXPECT_EQ(n, 32);
            return k;
        });
    }
};

bool IsForbiddenInScrambled(QChar ch)
{
    const int code = CharToCp1250(ch);
    return code < 0 || ch.category() == QChar::Other_Control || code == 0xA0 || code == '"' || code == '~';
}

// What a text is expected to come back as: control characters other than CR
// and LF, and the codes 251 to 255, as blanks.
QString Expected(const QString &text)
{
    QString out = text;
    for (QChar &ch : out) {
        const int code = CharToCp1250(ch);
        const bool crlf = ch == u'\r' || ch == u'\n';
        if ((ch.category() == QChar::Other_Control && !crlf) || code >= 251)
            ch = u' ';
    }
    return out;
}

QString AllCodes()
{
    QByteArray all(256, 0);
    for (int b = 0; b < 256; ++b)
        all[b] = static_cast<char>(b);
    return DecodeCp1250(all);
}

} // namespace

TEST_F(ScramblerTest, EveryCodeUnderEveryShiftRoundTripsWithoutForbiddenOutput)
{
    const QString all = AllCodes();
    for (int k = 0; k < 32; ++k) {
        FixShift(k);
        const QString scrambled = ScrambleText(all);
        ASSERT_EQ(scrambled.size(), all.size() + 1);
        EXPECT_EQ(CharToCp1250(scrambled[0]), 224 + k);
        for (QChar ch : scrambled)
            EXPECT_FALSE(IsForbiddenInScrambled(ch)) << "shift " << k << " code " << CharToCp1250(ch);
        EXPECT_EQ(UnscrambleText(scrambled), Expected(all)) << "shift " << k;
    }
    // CR and LF survive; TAB, NUL, DEL and the undefined bytes come back as blanks.
    FixShift(7);
    EXPECT_EQ(UnscrambleText(ScrambleText(QStringLiteral(u"a\r\nb\tc\u0000d\u007F\u0081e\u02D9"))),
              QStringLiteral(u"a\r\nb c d  e "));
}

TEST_F(ScramblerTest, RandomTextsRoundTrip)
{
    QRandomGenerator rng(2007);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes(rng.bounded(1, 40), 0);
        for (char &b : bytes)
            b = static_cast<char>(rng.bounded(256));
        const QString text = DecodeCp1250(bytes);
        const QString scrambled = ScrambleText(text);
        for (QChar ch : scrambled)
            ASSERT_FALSE(IsForbiddenInScrambled(ch));
        ASSERT_EQ(UnscrambleText(scrambled), Expected(text));
    }
}

TEST_F(ScramblerTest, StoredFormIsFixed)
{
    // Files and settings hold scrambled texts: the form must never change.
    FixShift(5);
    const QByteArray stored("\xE5\xE2\xCC" "j" "\xC6" "-e" "\xFB\xEA\xB6");
    EXPECT_EQ(EncodeCp1250(ScrambleText(u"Hasło 123")), stored);
    EXPECT_EQ(UnscrambleText(DecodeCp1250(stored)), QStringLiteral(u"Hasło 123"));
    FixShift(0);
    EXPECT_EQ(EncodeCp1250(ScrambleText(u"\r\n")), QByteArray("\xE0" "W'"));
}

TEST_F(ScramblerTest, SameTextScramblesDifferentlyUnderDifferentShifts)
{
    FixShift(1);
    const QString a = ScrambleText(u"tajne");
    FixShift(2);
    const QString b = ScrambleText(u"tajne");
    EXPECT_NE(a, b);
    EXPECT_EQ(UnscrambleText(a), UnscrambleText(b));
}

TEST_F(ScramblerTest, UnscrambleLeavesPlainTextsAlone)
{
    EXPECT_EQ(ScrambleText(u""), QString());
    EXPECT_EQ(UnscrambleText(u""), QString());
    EXPECT_EQ(UnscrambleText(u"\"\""), QStringLiteral(u"\"\""));
    EXPECT_EQ(UnscrambleText(u"Hasło"), QStringLiteral(u"Hasło"));     // 'H' lies below the threshold
    EXPECT_EQ(UnscrambleText(u"Źdźbło"), QStringLiteral(u"Źdźbło"));   // 'Ź' is 0x8F
    // A plain text that begins at or above the threshold is taken as scrambled.
    EXPECT_NE(UnscrambleText(u"ósemka"), QStringLiteral(u"ósemka"));
    EXPECT_EQ(UnscrambleText(u"ó").size(), 0);
    // A character no scrambled text holds comes back as a blank.
    EXPECT_EQ(UnscrambleText(DecodeCp1250("\xE0\"~\t")), QStringLiteral(u"   "));
}
