/*
 * Exercises helpers that search, replace, split, trim and tidy Polish text, largely by comparing
 * table rows with fixed answers. Searches count positions from one and give 0 for no match, so an
 * empty search and a missing one look alike to a caller. Two tests instead build many short texts
 * from a fixed seed and hold the tested code against a slow definition: Naive for replacement, and
 * folding followed by an exact search for TextPos. The tests share no data, so they can run in any
 * order, and a failing round comes back on the next run.
 */
#include "core/TextCase.h"
#include "core/TextSearch.h"

#include <gtest/gtest.h>

namespace {

// The texts are read up to their terminating zero, so a row cannot hold a text with a zero
// character inside it.
struct ReplaceCase {
    const char16_t *search;
    const char16_t *replacement;
    const char16_t *text;
    const char16_t *expected;
};

// Declared ahead because a test calls it before its definition near the end; both unnamed
// namespaces are the same one within a source file.
QString Naive(QStringView search, QStringView replacement, QString text);

} // namespace

TEST(TextSearch, PositionsAreOneBasedAndIgnorePolishCase)
{
    // The seven characters of "Miasto " come first, so the match at index 7 is reported as 8.
    EXPECT_EQ(TextPos(u"ŁÓDŹ", u"Miasto łódź"), 8);
    EXPECT_EQ(TextPos(u"abc", u"abc"), 1);
    EXPECT_EQ(TextPos(u"x", u"abc"), 0);
    // An empty search is not found, whereas QString::indexOf would report it at index 0.
    // TextContains keeps the same rule below.
    EXPECT_EQ(TextPos(u"", u"abc"), 0);
    EXPECT_EQ(TextPos(u"Lodz", u"Łódź"), 0); // folding pairs cases, it does not strip accents

    EXPECT_TRUE(TextEquals(u"Źródło", u"źRÓDŁO"));
    EXPECT_FALSE(TextEquals(u"Źródło", u"Zrodlo"));
    EXPECT_TRUE(TextContains(u"gęś", u"ZAŻÓŁĆ GĘŚLĄ"));
    EXPECT_FALSE(TextContains(u"", u"abc"));
    EXPECT_TRUE(TextContainsCase(u"gęś", u"gęślą"));
    EXPECT_FALSE(TextContainsCase(u"GĘŚ", u"gęślą"));
}

TEST(TextSearch, StartsAndEndsWith)
{
    EXPECT_TRUE(TextStartsWith(u"ŚW.", u"św. Anny"));
    EXPECT_FALSE(TextStartsWith(u"", u"abc"));          // an empty prefix matches nothing
    EXPECT_FALSE(TextStartsWith(u"abcd", u"abc"));
    EXPECT_FALSE(TextStartsWith(u"bc", u"abc"));
    EXPECT_TRUE(TextEndsWith(u".DAT", u"Faktury.dat"));
    EXPECT_FALSE(TextEndsWith(u"x", u""));               // an empty text never ends with a longer suffix
    EXPECT_FALSE(TextEndsWith(u"zabc", u"abc"));

    // An empty filter lets a text through, unlike the empty prefix above. The last argument
    // chooses between a match anywhere (true) and one at the beginning only (false), which is why
    // "wal" finds "Kowalski" in one call and not in the other.
    EXPECT_TRUE(MatchesFilter(u"", u"cokolwiek", false));
    EXPECT_TRUE(MatchesFilter(u"wal", u"Kowalski", true));
    EXPECT_FALSE(MatchesFilter(u"wal", u"Kowalski", false));
    EXPECT_TRUE(MatchesFilter(u"KOW", u"Kowalski", false));
}

TEST(TextSearch, LineLookups)
{
    const QStringList lines = {u"Nazwa=Jan"_qs, u"ADRES=ul. Długa"_qs, u"adres2=x"_qs, u"Miasto=Łódź"_qs};
    EXPECT_EQ(IndexOfTextInStrings(lines, u"miasto=ŁÓDŹ"), 3);
    EXPECT_EQ(IndexOfTextInStrings(lines, u"Miasto"), -1);
    EXPECT_EQ(IndexOfLineStartingWith(lines, u"adres"), 1);
    EXPECT_EQ(IndexOfLineStartingWith(lines, u""), -1);
    EXPECT_EQ(StringListIndexOfContaining(lines, u"DŁUGA"), 1);
    EXPECT_EQ(StringListIndexOfContaining(lines, u"brak"), -1);
    EXPECT_TRUE(StringListHasLineContaining(lines, u"=X"));
    EXPECT_FALSE(StringListHasLineContaining({}, u"x"));

    // The out parameter is written on failure too: the second search clears it rather than leaving
    // the line found by the first. A caller cannot preload it with a default value.
    QString line = u"stare"_qs;
    EXPECT_TRUE(FindLineStartingWith(u"MIASTO=", lines, line));
    EXPECT_EQ(line, u"Miasto=Łódź"_qs);
    EXPECT_FALSE(FindLineStartingWith(u"Kod=", lines, line));
    EXPECT_TRUE(line.isEmpty());
    EXPECT_TRUE(HasLineStartingWith(u"nazwa", lines));
    EXPECT_FALSE(HasLineStartingWith(u"Kod", lines));

    EXPECT_EQ(CountChar(QLatin1Char('/'), u"1/2/2007"), 2);
    EXPECT_EQ(CountChar(QLatin1Char('/'), u""), 0);
}

TEST(TextSearch, ReplaceAllTextRules)
{
    // After a replacement the search goes on from the start of the inserted text, so that text can
    // join with what follows. In the "ab" to "xa" row, "abbb" becomes "xabb", then "xxab", then
    // "xxxa". In the first row "A---B" becomes "A--B" and then "A-B".
    const ReplaceCase cases[] = {
        {u"--", u"-", u"A---B", u"A-B"},
        {u"--", u"-", u"--a------b--", u"-a-b-"},
        {u"  ", u" ", u"a     b  c", u"a b c"},
        {u"n/", u"n/", u"Nowy Targ n/ Dunajcem", u"Nowy Targ n/ Dunajcem"},
        {u"x", u"xX", u"axb", u"axb"},                 // the replacement holds the search exactly
        {u"x", u"X", u"axbXc", u"aXbXc"},              // only case-equal: exact occurrences only
        {u"ąb", u"Y", u"ĄB ąb Ąb", u"Y Y Y"},          // otherwise ignoring Polish case
        {u"", u"y", u"abc", u"abc"},
        {u"abc", u"", u"xABCabcy", u"xy"},
        {u"aab", u"a", u"aaaaab", u"aaaa"},            // rescanning starts at the inserted replacement
        {u"aab", u"a", u"aabab", u"a"},
        {u"ab", u"xa", u"abbb", u"xxxa"},              // an occurrence begun inside the replacement
        {u"abc", u"z", u"ab", u"ab"},
        {u"[Nazwa]", u"<b>Jan</b>", u"[NAZWA]: [nazwa]", u"<b>Jan</b>: <b>Jan</b>"},
    };
    for (const auto &c : cases) {
        QString text = QString::fromUtf16(c.text);
        ReplaceAllText(QStringView(c.search), QStringView(c.replacement), text);
        EXPECT_EQ(text, QString::fromUtf16(c.expected)) << QString::fromUtf16(c.text).toStdString();
        // The returning form gets the untouched row text, since the in-place call above has
        // already changed its own copy.
        EXPECT_EQ(ReplacedText(QStringView(c.search), QStringView(c.replacement), QStringView(c.text)),
                  QString::fromUtf16(c.expected));
        // The pattern form needs a fresh copy as well, and must agree with the plain form on every
        // row, the bracketed "[Nazwa]" included: its brackets count as ordinary characters.
        QString viaPattern = QString::fromUtf16(c.text);
        ReplaceTextPattern(QStringView(c.search), QStringView(c.replacement), viaPattern);
        EXPECT_EQ(viaPattern, text);
    }
}

TEST(TextSearch, ReplaceAllTextAgreesWithTheDeleteAndInsertDefinition)
{
    // The fast form must give what deleting and inserting one occurrence at a
    // time gives, over texts made of few letters (many overlaps).
    const QStringList searches = {u"a"_qs, u"ab"_qs, u"aA"_qs, u"aba"_qs, u"bb"_qs, u"Ąa"_qs};
    // Crossed with the searches, these reach the different rules: "a" to "ba" changes nothing, "a"
    // to "A" replaces exact occurrences only, and "ab" to "b" ignores case.
    const QStringList replacements = {u""_qs, u"b"_qs, u"ba"_qs, u"bA"_qs, u"A"_qs, u"ąb"_qs, u"bab"_qs};
    const QString letters = u"aAbBąĄ"_qs;
    // Unsigned arithmetic wraps without undefined behaviour, so the sequence repeats from run to
    // run. The upper bits are used because the low bits of such a generator repeat after short
    // periods.
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) & 0x7FFF);
    };
    // Each round tries 6 searches with 7 replacements, 42 pairs on one text of 0 to 13 letters.
    // Empty texts and texts shorter than the search therefore come up as well.
    for (int round = 0; round < 400; ++round) {
        QString text;
        const int len = next() % 14;
        for (int i = 0; i < len; ++i)
            text += letters[next() % letters.size()];
        for (const QString &s : searches)
            for (const QString &r : replacements)
                EXPECT_EQ(ReplacedText(s, r, text), Naive(s, r, text))
                    << text.toStdString() << " " << s.toStdString() << "->" << r.toStdString();
    }
}

TEST(TextSearch, ReplaceAllTextCollapsesALongRun)
{
    // 200 000 dashes collapse to one (each step rescans only the inserted dash).
    QString text = u"A"_qs + QString(200000, QLatin1Char('-')) + u"B"_qs;
    // It takes 199 999 replacements to get there. Moving the whole tail at each of them would make
    // the work grow with the square of the run's length.
    ReplaceAllText(u"--", u"-", text);
    EXPECT_EQ(text, u"A-B"_qs);
}

TEST(TextSearch, Fields)
{
    // Fields are numbered from one. Number 0, a number past the last field and a field that is
    // really empty all compare equal to QString(), so a caller cannot tell them apart by the text.
    EXPECT_EQ(ExtractField(QLatin1Char('-'), 2, u"10201026-123"), u"123"_qs);
    EXPECT_EQ(ExtractField(QLatin1Char('-'), 1, u"10201026-123"), u"10201026"_qs);
    EXPECT_EQ(ExtractField(QLatin1Char('-'), 3, u"a-b"), QString());
    EXPECT_EQ(ExtractField(QLatin1Char('-'), 3, u"a-b-"), QString());
    EXPECT_EQ(ExtractField(QLatin1Char(' '), 1, u"abc"), u"abc"_qs);
    EXPECT_EQ(ExtractField(QLatin1Char(' '), 0, u"abc"), QString());
    EXPECT_EQ(ExtractField(QLatin1Char('|'), 2, u"a||c"), QString());
    EXPECT_EQ(ExtractField(QLatin1Char('|'), 3, u"a||c"), u"c"_qs);
}

// A field of an export read by a spreadsheet: the separator, a quote or a
// line break quoted; a text the spreadsheet would run as a formula shown as
// text; numbers and amounts, negative ones too, as they are.
TEST(TextSearch, SeparatedFieldsAreQuotedAndNeverRunAsFormulas)
{
    // Two steps combine here. A formula-like beginning gets an apostrophe, and a field holding a
    // separator, quote or line break is then wrapped, with inner quotes doubled. So "=1+1", a tab
    // and "x" end up with the apostrophe inside the quotes. A formula sign later in the text, as
    // in "a=b", changes nothing, and a leading minus stays bare when amounts follow.
    struct {
        const char16_t *text;
        const char16_t *field;
    } const cases[] = {
        {u"Firma", u"Firma"},
        {u"a=b", u"a=b"},
        {u"", u""},
        {u"Sklep \"Pod Lipą\"; oddział 2", u"\"Sklep \"\"Pod Lipą\"\"; oddział 2\""},
        {u"a\tb", u"\"a\tb\""},
        {u"wiersz\rdrugi", u"\"wiersz\rdrugi\""}, // a lone carriage return ends a row too
        {u"=1+1", u"'=1+1"},
        {u"=HYPERLINK(\"http://x\";\"y\")", u"\"'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")\""},
        {u"@SUM(A1:A2)", u"'@SUM(A1:A2)"},
        {u"+48 601 000 000", u"'+48 601 000 000"},
        {u"-Firma", u"'-Firma"},
        {u"-2+3+cmd|' /C calc'!A0", u"'-2+3+cmd|' /C calc'!A0"},
        {u"-\ncmd|' /C calc'!A0", u"\"'-\ncmd|' /C calc'!A0\""},
        {u"=1+1\tx", u"\"'=1+1\tx\""},
        // numbers and amounts: as they are
        {u"-12,50", u"-12,50"},
        {u"-1.234,50 zł", u"-1.234,50 zł"},
        {u"-1\u00A0234,50 PLN", u"-1\u00A0234,50 PLN"},
        {u"-0.05", u"-0.05"},
        {u"-5%", u"-5%"},
        {u"-", u"-"},
        {u"12,50", u"12,50"},
        {u"-20,00 zł\n-20,00 zł", u"\"-20,00 zł\n-20,00 zł\""},
        {u"-\n7%\n22%", u"\"-\n7%\n22%\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SeparatedField(QString::fromUtf16(c.text), u'\t'), QString::fromUtf16(c.field))
            << QString::fromUtf16(c.text).toStdString();
    // The separator decides what is wrapped: here the semicolon forces the quotes.
    EXPECT_EQ(SeparatedField(u"=1;2"_qs, u';'), u"\"'=1;2\""_qs);
}

TEST(TextSearch, PrefixesSuffixesAndQuotes)
{
    QString t = u"abab"_qs;
    // One occurrence goes, not all: "abab" without "AB" is "ab".
    RemoveSuffixInPlace(u"AB", t);
    EXPECT_EQ(t, u"ab"_qs);
    t = u"abc"_qs;
    RemoveSuffixInPlace(u"", t);
    EXPECT_EQ(t, u"abc"_qs);

    t = u"ŁÓDŹ Kaliska"_qs;
    // The prefix includes its blank, so the remaining text does not start with one.
    RemovePrefixInPlace(u"łódź ", t);
    EXPECT_EQ(t, u"Kaliska"_qs);
    EXPECT_EQ(TextWithoutPrefix(u"x", u"abc"), u"abc"_qs);
    EXPECT_EQ(TextWithoutPrefix(u"", u"abc"), u"abc"_qs);
    EXPECT_EQ(TextWithoutPrefix(u"AB", u"abc"), u"c"_qs);

    // One occurrence is removed at each end, where present. "<B>x</b>" loses only its beginning,
    // because its last three characters are "/b>" and not "<b>".
    EXPECT_EQ(StripAffix(u"\r\n\r\nx\r\n\r\n", u"\r\n"), u"\r\nx\r\n"_qs);
    EXPECT_EQ(StripAffix(u"<B>x</b>", u"<b>"), u"x</b>"_qs);
    EXPECT_EQ(StripAffix(u"ab", u"ab"), QString());

    // The quotes go only as a pair, and one pair at a time. A lone quote stays, since it cannot be
    // both the opening and the closing one.
    const struct { const char16_t *in, *out; } quotes[] = {
        {u"\"abc\"", u"abc"}, {u"\"\"x\"\"", u"\"x\""}, {u"\"abc", u"\"abc"},
        {u"\"\"", u""},       {u"\"", u"\""},          {u"", u""},
    };
    for (const auto &q : quotes) {
        QString s = QString::fromUtf16(q.in);
        UnquoteInPlace(s);
        EXPECT_EQ(s, QString::fromUtf16(q.out));
    }
}

TEST(TextSearch, TrimsAndCharacterFilters)
{
    QString t = u"  a b  "_qs;
    TrimBlanksInPlace(t);
    EXPECT_EQ(t, u"a b"_qs);
    EXPECT_EQ(TrimmedBlanks(u"\t a \t"), u"\t a \t"_qs); // only blanks
    EXPECT_EQ(TrimmedBlanks(u"   "), QString());
    t = u"//a/b//"_qs;
    TrimCharInPlace(t, QLatin1Char('/'));
    EXPECT_EQ(t, u"a/b"_qs);

    // The literal holds a zero character in the middle. QStringLiteral keeps the full length,
    // while QString::fromUtf16 without a length would stop there and lose the rest.
    const QString mixed = QStringLiteral(u"Zażółć-1 2.x_y/\"*?\u0000\tŁ\u00A0µ9");
    EXPECT_EQ(DigitsOnly(mixed), u"129"_qs);
    EXPECT_EQ(LettersOnly(mixed), QStringLiteral(u"ZażółćxyŁµ"));
    EXPECT_EQ(FileNameSafeText(mixed), QStringLiteral(u"Zażółć-12.x_yŁµ9"));
    // The only difference from the file name form is the ordinary blank between 1 and 2; the
    // no-break space is dropped by both.
    EXPECT_EQ(SafeTextWithBlanks(mixed), QStringLiteral(u"Zażółć-1 2.x_yŁµ9"));
    QString inPlace = mixed;
    DigitsOnlyInPlace(inPlace);
    EXPECT_EQ(inPlace, DigitsOnly(mixed));
    // Reloaded before each filter, because the previous one has already removed characters.
    inPlace = mixed;
    LettersOnlyInPlace(inPlace);
    EXPECT_EQ(inPlace, LettersOnly(mixed));
    inPlace = mixed;
    FileNameSafeInPlace(inPlace);
    EXPECT_EQ(inPlace, FileNameSafeText(mixed));
    inPlace = mixed;
    SafeTextWithBlanksInPlace(inPlace);
    EXPECT_EQ(inPlace, SafeTextWithBlanks(mixed));

    QString a = u"a"_qs, b = u"b"_qs;
    SwapTexts(a, b);
    EXPECT_EQ(a + b, u"ba"_qs);
}

TEST(TextSearch, FillBracketFields)
{
    const QStringList names = {u"Nazwa"_qs, u"Kwota"_qs};
    // Names and values pair up by index and are filled in that order. The first value itself
    // contains "[Kwota]", which the second name then fills: "[nazwa]" becomes "Jan [Kwota]" and
    // then "Jan 12,50 zł".
    const QStringList values = {u"Jan [Kwota]"_qs, u"12,50 zł"_qs};
    QStringList lines = {u"[nazwa] płaci [KWOTA]"_qs, u"[Nazwa:imię i nazwisko], [Nazwa: bis]"_qs,
                         u"[nazwa:mała litera] [Kwota:bez nawiasu"_qs, u"bez pól"_qs};
    // The plain field ignores case, but the form with a comment after a colon does not:
    // "[nazwa:mała litera]" stays. A field without its closing bracket stays too.
    FillBracketFields(lines, names, values, false);
    EXPECT_EQ(lines, QStringList({u"Jan 12,50 zł płaci 12,50 zł"_qs,
                                  u"Jan 12,50 zł, [Nazwa: bis]"_qs, // only the first commented field
                                  u"[nazwa:mała litera] [Kwota:bez nawiasu"_qs, u"bez pól"_qs}));

    QStringList bold = {u"Razem: [Kwota]"_qs};
    FillBracketFields(bold, names, values, true);
    EXPECT_EQ(bold, QStringList{u"Razem: <b>12,50 zł</b>"_qs});

    QStringList unchanged = {u"[Nazwa] [Kwota]"_qs};
    // Lists of unequal length leave the lines alone, even for the name that has a value.
    FillBracketFields(unchanged, names, {u"Jan"_qs}, false); // two names, one value
    EXPECT_EQ(unchanged, QStringList{u"[Nazwa] [Kwota]"_qs});
}

TEST(TextSearch, CapitalizeAddress)
{
    // Letters after a blank or a digit are raised, apart from known abbreviations and short words
    // such as "z", "w" and "n/". In "os. xy" the x is next to last and stays small, while the a of
    // "5a" is last and becomes "A".
    const struct { const char16_t *in, *out; } cases[] = {
        {u"ul. kwiatowa 5a", u"ul. Kwiatowa 5A"},
        {u"UL. KWIATOWA 5A", u"ul. Kwiatowa 5A"},
        {u"jan z kowalewa", u"Jan z Kowalewa"},
        {u"os. xy", u"os. xy"},
        {u"św. ducha 12 m 3", u"św. Ducha 12 M 3"},
        {u"ŚW. ŁUCJI", u"św. Łucji"},
        {u"al. jana pawła ii 7/9", u"al. Jana Pawła Ii 7/9"},
        {u"ulica długa", u"Ulica Długa"},             // no abbreviation: the first letter is capital
        {u"ul.długa", u"Ul.Długa"},                   // an abbreviation needs its blank
        {u"dom w lesie z ogrodem", u"Dom w Lesie z Ogrodem"},
        {u"nowy targ n/ dunajcem", u"Nowy Targ n/ Dunajcem"},
        {u"bank pko o/ kraków o. nowa huta", u"Bank Pko o/ Kraków o. Nowa Huta"},
        {u"bank", u"Bank"},
        {u"ab", u"ab"},                               // the next-to-last character stays
        {u"x", u"X"},
        {u"", u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CapitalizeAddress(c.in), QString::fromUtf16(c.out)) << QString::fromUtf16(c.in).toStdString();
}

TEST(TextSearch, MakePartyId)
{
    // The first word gives up to four letters, the second and third up to three each, and the town
    // three. Digits, dots and quotes are dropped and Polish letters lose their accents, so "P.H.U.
    // Gęś  i  Syn 2" gives PHU, GES and I; the fourth word is left out. The hyphen before the town
    // stays when the town is empty, but two blank inputs give an empty id.
    const struct { const char16_t *name, *town, *id; } cases[] = {
        {u"Kowalski", u"Warszawa", u"KOWA-WAR"},
        {u"  Jan Kowalski ", u"Łódź", u"JAN-KOW-LOD"},
        {u"Przedsiębiorstwo Handlowo-Usługowe \"Żółw\" Sp. z o.o.", u"Bielsko-Biała",
         u"PRZE-HAN-ZOL-BIE"},
        {u"P.H.U. Gęś  i  Syn 2", u"", u"PHU-GES-I-"},
        {u"Ćma", u"", u"CMA-"},
        {u"", u"Łódź", u"-LOD"},
        {u"123", u"45", u"-"},
        {u"  ", u"\t", u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MakePartyId(c.name, c.town), QString::fromUtf16(c.id)) << QString::fromUtf16(c.name).toStdString();
}

namespace {

// Replacement by the definition: delete an occurrence, insert the
// replacement, look again from the start of the inserted text.
QString Naive(QStringView search, QStringView replacement, QString text)
{
    // Without this return the loop would never end: each inserted replacement would contain the
    // next occurrence.
    if (search.isEmpty() || search == replacement || replacement.contains(search))
        return text;
    // When only case separates the search from part of the replacement, ignoring case would find
    // the inserted text again and again. With "x" to "X" the exact search passes over the new "X".
    const Qt::CaseSensitivity cs =
        TextContains(search, replacement) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    qsizetype from = 0;
    for (;;) {
        qsizetype at = -1;
        if (cs == Qt::CaseSensitive) {
            at = text.indexOf(search, from);
        } else if (const int pos = TextPos(search, QStringView(text).mid(from)); pos > 0) {
            // TextPos counts from one within the slice that begins at "from". With from = 3 and
            // pos = 1 the match is at index 3.
            at = from + pos - 1;
        }
        if (at < 0)
            return text;
        text.replace(at, search.size(), replacement.toString());
        // Staying at the start of the insertion matters: "aabab" with "aab" to "a" becomes "aab",
        // which is found again at 0 and gives "a".
        from = at;
    }
}

} // namespace

TEST(TextSearch, PositionIsTheFirstMatchOfTheFoldedTexts)
{
    // Short searches compare folded characters in place, long ones fold
    // copies: both find what the folded texts find.
    const char16_t alphabet[] = u"aAąĄzŻż<>& -bB";
    // A fixed 32-bit type makes the wrap the same on each platform, and the shift leaves values
    // from 0 to 65535. The index below is taken modulo the array size less one, which leaves out
    // the terminating zero.
    quint32 seed = 1250;
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 5000; ++round) {
        QString text, sub;
        // The search has at least one character, since an empty one follows its own rule. Lengths
        // of 1 to 20 reach both the short and the long way of searching.
        const int n = int(next() % 40), m = 1 + int(next() % 20);
        for (int i = 0; i < n; ++i)
            text += QChar(alphabet[next() % (std::size(alphabet) - 1)]);
        for (int i = 0; i < m; ++i)
            sub += QChar(alphabet[next() % (std::size(alphabet) - 1)]);
        // Random pairs seldom match, so about half of the rounds with a longer text cut the search
        // out of it. There are n - m + 1 possible starts.
        if (n > m && next() % 2) // often a real occurrence
            sub = text.mid(int(next() % (n - m + 1)), m);
        // No match gives -1 + 1 = 0, as TextPos does. The index counts in the folded text, so it
        // serves as a position in the original only if folding keeps one character for one.
        const int expected = m > n ? 0 : int(UpperText(text).indexOf(UpperText(sub))) + 1;
        ASSERT_EQ(TextPos(sub, text), expected) << sub.toStdString() << " in " << text.toStdString();
    }
}
