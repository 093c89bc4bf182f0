#include "core/CodePages.h"

#include "core/Cp1250.h"
#include "core/Exceptions.h"

#include <gtest/gtest.h>

namespace {

QByteArray Cp(QStringView text) { return EncodeCp1250(text); }

// The letters Ą ą Ć ć Ę ę Ł ł Ń ń Ó ó Ś ś Ź ź Ż ż in Windows-1250.
const QString kLetters = QStringLiteral(u"ĄąĆćĘęŁłŃńÓóŚśŹźŻż");

} // namespace

TEST(CodePages, WindowsToPlainLettersAndIso)
{
    const QByteArray zazolc = Cp(u"Zażółć gęślą jaźń");
    EXPECT_EQ(RecodePolishText(4, 1, zazolc), QByteArray("Zazolc gesla jazn"));
    EXPECT_EQ(PlainLettersText(u"Zażółć GĘŚLĄ jaźń 123 ä"), QStringLiteral(u"Zazolc GESLA jazn 123 ä"));

    // Only ą, ś and ź differ between Windows-1250 and ISO-8859-2.
    const QByteArray iso = RecodePolishText(4, 7, zazolc);
    ASSERT_EQ(iso.size(), zazolc.size());
    QByteArray expected = zazolc;
    expected.replace('\xB9', '\xB1').replace('\x9C', '\xB6').replace('\x9F', '\xBC');
    EXPECT_EQ(iso, expected);
    EXPECT_EQ(RecodePolishText(7, 4, iso), zazolc);
}

TEST(CodePages, EveryEncodingRoundTripsThePolishLetters)
{
    const QByteArray windows = Cp(kLetters) + QByteArray("xyz 09");
    for (int enc = 2; enc <= 7; ++enc) {
        const QByteArray there = RecodePolishText(4, enc, windows);
        EXPECT_EQ(there.right(6), QByteArray("xyz 09")) << enc;
        EXPECT_EQ(RecodePolishText(enc, 4, there), windows) << enc;
    }
    // Mazovia's Ą is 0x8F, Latin2's Ć too: a dBase import of either gives 1250's letters.
    EXPECT_EQ(RecodePolishText(3, 4, QByteArray("\x8F\x86")), Cp(u"Ąą"));
    EXPECT_EQ(RecodePolishText(2, 4, QByteArray("\x8F\x86\x9D\x88")), Cp(u"ĆćŁł"));
}

TEST(CodePages, PlainLettersAsSourceAndTrivialCases)
{
    // Plain letters serve only as a target: read as a source, every plain letter
    // with a Polish counterpart becomes it (Ż wins over Ź, coming later).
    EXPECT_EQ(RecodePolishText(1, 4, QByteArray("Zaza")), Cp(u"Żążą"));
    EXPECT_EQ(RecodePolishText(4, 4, QByteArray("\xB9x")), QByteArray("\xB9x"));
    EXPECT_EQ(RecodePolishText(2, 5, QByteArray()), QByteArray());
}

TEST(CodePages, EncodingOutsideTheRangeIsRejected)
{
    for (const auto &[from, to] : {std::pair{0, 4}, std::pair{4, 8}, std::pair{-1, -1}, std::pair{8, 8}})
        EXPECT_THROW(RecodePolishText(from, to, QByteArray("abc")), Exception) << from << "->" << to;
    try {
        RecodePolishText(4, 9, QByteArray());
        FAIL();
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(u"9"_qs));
    }
}

TEST(CodePages, Utf8AndQuotedPrintableToWindows)
{
    const struct {
        QByteArray in;
        QString out;
    } cases[] = {
        {QByteArray("=C5=82"), u"ł"_qs},
        {QByteArray("=C3=93"), u"ó"_qs},            // the capital's code gives the small letter
        {QByteArray("=c5=82=c4=85"), u"łą"_qs},      // hex codes ignoring case
        {QByteArray("=C5=9B"), u"=9B"_qs},           // ś in quoted-printable is not known
        {QByteArray("=C5=9A"), u"=9A"_qs},
        {QByteArray("Za=C5=BC=C3=B3=C5=82=C4=87=20g=C4=99=C5=9Bl=C4=85=20"), u"Zażółć gę=9Blą"_qs},
        {QByteArray("=A6wi=C4=99to"), u"Święto"_qs},
        {QByteArray("Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84"),
         u"Zażółć gęślą jaźń"_qs},
        // The low quote and the dash are known, the closing quote stays as its bytes.
        {QByteArray("  \xE2\x80\x9ETak\xE2\x80\x9D \xE2\x80\x93 nie  "),
         DecodeCp1250("\"Tak\xE2\x80\x9D - nie")},
        {QByteArray("\xC3\xA3"), QStringLiteral(u"\u0102\u0141")}, // ã is not ó: high bytes match exactly
        {QByteArray("==C5=82"), u"=ł"_qs},
        {QByteArray(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DecodeCp1250(Utf8QpToCp1250(c.in)), c.out) << c.in.toStdString();
}
