/*
 * Checks how numbers become Polish words, how a noun takes the form its count needs, and which
 * word belongs to a numeric id. Most tests walk a table of inputs and compare whole strings, so a
 * changed space fails as surely as a changed word. The tests share no state and can run in any
 * order.
 */
#include "core/NumberWords.h"

#include <gtest/gtest.h>

namespace {

QString U(const char16_t *s) { return QString::fromUtf16(s); }

} // namespace

// Up to 999999999 either side of zero is spelled out, with "minus" in front of negatives; one step
// further gives the fixed "za dużo" text. 5000000000 does not fit in 32 bits: cut down to them it
// would be 705032704, which is in range and would be spelled out.
TEST(NumberWords, NumberInWords)
{
    struct Case {
        qint64 n;
        const char16_t *words;
    };
    // The space after a thousands or millions word stays even when nothing follows, as in 1000,
    // while 20 and 100 end without one. "tysiąc" goes only with a group of exactly 1, so 21000
    // takes "tysięcy" but 22000 takes "tysiące".
    const Case cases[] = {
        {0, u"zero"},
        {7, u"siedem"},
        {15, u"piętnaście"},
        {20, u"dwadzieścia"},
        {21, u"dwadzieścia jeden"},
        {100, u"sto"},
        {101, u"sto jeden"},
        {110, u"sto dziesięć"},
        {999, u"dziewięćset dziewięćdziesiąt dziewięć"},
        {1000, u"jeden tysiąc "},
        {1001, u"jeden tysiąc jeden"},
        {2000, u"dwa tysiące "},
        {5000, u"pięć tysięcy "},
        {12000, u"dwanaście tysięcy "},
        {21000, u"dwadzieścia jeden tysięcy "},
        {22000, u"dwadzieścia dwa tysiące "},
        {112000, u"sto dwanaście tysięcy "},
        {1000000, u"jeden milion "},
        {1001000, u"jeden milion jeden tysiąc "},
        {2001000, u"dwa miliony jeden tysiąc "},
        {5000020, u"pięć milionów dwadzieścia"},
        {-1500000, u"minus jeden milion pięćset tysięcy "},
        {-12, u"minus dwanaście"},
        {999999999, u"dziewięćset dziewięćdziesiąt dziewięć milionów dziewięćset dziewięćdziesiąt dziewięć "
                    u"tysięcy dziewięćset dziewięćdziesiąt dziewięć"},
        {-999999999, u"minus dziewięćset dziewięćdziesiąt dziewięć milionów dziewięćset dziewięćdziesiąt "
                     u"dziewięć tysięcy dziewięćset dziewięćdziesiąt dziewięć"},
        {1000000000, u"### za dużo! ;) ###"},
        {-1000000000, u"### za dużo! ;) ###"},
        {5000000000LL, u"### za dużo! ;) ###"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NumberInWords(c.n), U(c.words)) << c.n;
}

TEST(NumberWords, PluralFormsFollowPolishGrammar)
{
    struct Case {
        qint64 count;
        const char16_t *text;
    };
    // Counts ending in 2 to 4 take the second form unless they end in 12 to 14: 104 gives "pliki",
    // 112 "plików". The singular is for 1 alone, so 21 takes the last form, as do zero and the
    // negatives.
    const Case cases[] = {
        {0, u"0 plików"},   {1, u"1 plik"},      {2, u"2 pliki"},     {4, u"4 pliki"},
        {5, u"5 plików"},   {11, u"11 plików"},  {12, u"12 plików"},  {14, u"14 plików"},
        {21, u"21 plików"}, {22, u"22 pliki"},   {25, u"25 plików"},  {104, u"104 pliki"},
        {112, u"112 plików"}, {113, u"113 plików"}, {1002, u"1002 pliki"}, {-1, u"-1 plików"},
        {-2, u"-2 plików"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatCountWord(u"%d %s", u"plik", u"pliki", c.count, u"plików"), U(c.text)) << c.count;
    EXPECT_EQ(FormatCountWord(u"%d %s", u"dzień", u"dni", 1, u"dni"), U(u"1 dzień"));
    EXPECT_EQ(FormatCountWord(u"%d %s", u"dzień", u"dni", 2, u"dni"), U(u"2 dni"));
}

TEST(NumberWords, CountVariants)
{
    // A count of 1 drops the number and its following space but keeps earlier text such as
    // "ponad".
    EXPECT_EQ(FormatCountWordNoOne(u"%d %s", u"plik", u"pliki", 1, u"plików"), U(u"plik"));
    EXPECT_EQ(FormatCountWordNoOne(u"ponad %d %s", u"plik", u"pliki", 1, u"plików"), U(u"ponad plik"));
    EXPECT_EQ(FormatCountWordNoOne(u"ponad %d %s", u"plik", u"pliki", 3, u"plików"), U(u"ponad 3 pliki"));
    EXPECT_EQ(FormatCountWordInWords(u"%s %s", u"plik", u"pliki", 5, u"plików"), U(u"pięć plików"));
    EXPECT_EQ(FormatCountWordInWords(u"%s %s", u"plik", u"pliki", 22, u"plików"), U(u"dwadzieścia dwa pliki"));
}

TEST(NumberWords, BadFormatGivesErrorText)
{
    // A placeholder that doesn't fit its argument, number first and word second, yields the error
    // text as the result.
    EXPECT_EQ(FormatCountWord(u"%d %d", u"plik", u"pliki", 3, u"plików"), U(u"--- błąd ---"));
    EXPECT_EQ(FormatCountWord(u"%s", u"plik", u"pliki", 3, u"plików"), U(u"--- błąd ---"));
}

TEST(NumberWords, WordTable)
{
    struct Case {
        int id;
        const char16_t *word;
    };
    // Tens and hundreds carry their own trailing space, ready for a following word; 0 to 19 don't.
    // Weekdays run from Sunday at 41010, months from January at 41020. Ids in the gaps, such as
    // 38025 or 41017, give an empty string.
    const Case cases[] = {
        {38000, u"zero"},        {38019, u"dziewiętnaście"}, {38020, u"dwadzieścia "}, {38090, u"dziewięćdziesiąt "},
        {38100, u"sto "},        {38900, u"dziewięćset "},   {39000, u"zerowy"},       {39019, u"dziewiętnasty"},
        {39020, u"dwudziesty "}, {39200, u"dwieście "},      {40300, u"trzechsetny "}, {41010, u"niedzieli"},
        {41016, u"soboty"},      {41020, u"stycznia"},       {41031, u"grudnia"},      {38025, u""},
        {38150, u""},            {40000, u""},               {41017, u""},             {41032, u""},
        {0, u""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PolishWordById(c.id), U(c.word)) << c.id;
}
