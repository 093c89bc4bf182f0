/*
 * Searches, compares and edits text, mostly ignoring case, and uses these steps to write export
 * fields, fill bracket templates and build party identifiers. TextPos decides whether and where a
 * text occurs; TextContains and the early exit of ReplaceAllText rest on it, while the equality,
 * prefix and suffix tests go through SameTextIgnoringCase. Matching is done on folded characters,
 * but results are cut from the original text, so folding has to keep every character at its
 * position. Several functions that return a QString copy their view and run the in-place routine
 * on the copy. No call depends on an earlier one: the static tables do not change once built.
 */
#include "core/TextSearch.h"

#include "core/CodePages.h"
#include "core/Cp1250.h"
#include "core/ReplaceAllLoop.h"
#include "core/SpreadsheetText.h"
#include "core/TextCase.h"

#include <QRegularExpression>

#include <array>
#include <bitset>

#include <utility>

namespace {

// Narrower than QChar::isDigit, which also accepts the decimal digits of other scripts.
bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Compacts the text in its own buffer: w never passes r, so no character is overwritten before it
// is read. With IsDigit, "a1b2" becomes "12b2" and is then cut to "12".
template <typename Keep>
void KeepOnly(QString &text, Keep keep)
{
    qsizetype w = 0;
    // Fetched once, so that a shared string detaches here and not in the loop; d stays valid
    // because the size changes only in truncate.
    QChar *d = text.data();
    for (qsizetype r = 0; r < text.size(); ++r)
        if (keep(d[r]))
            d[w++] = d[r];
    text.truncate(w);
}

bool IsFileNameSafe(QChar c)
{
    return c.isLetter() || IsDigit(c) || c == QLatin1Char('-') || c == QLatin1Char('.') ||
           c == QLatin1Char('_');
}

bool IsSafeWithBlank(QChar c) { return IsFileNameSafe(c) || c == QLatin1Char(' '); }

bool IsLetterOrDigit(QChar c) { return c.isLetter() || IsDigit(c); }

} // namespace

// Comparison and search -------------------------------------------------------

namespace {

// Short searches (markup tags, entities) compare folded characters in place
// instead of folding copies of both texts: the same first match, no
// allocation. Longer ones fold copies, so the search stays linear.
constexpr qsizetype kInPlaceSearchMax = 16;

// Has to agree with UpperText for each character. TextPos uses this function for short searches
// and UpperText for long ones, so a difference would make the answer depend on the length of the
// search.
QChar foldChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 128)
        return (u >= 'a' && u <= 'z') ? QChar(char16_t(u - 32)) : c;
    return UpperChar(c);
}

// The characters that another character folds to ('A' from 'a', 'Ł' from
// 'ł'). Any other character is matched, ignoring case, by itself alone.
struct TFoldTargets {
    // One bit for each possible UTF-16 unit, so a lookup needs no range check.
    std::bitset<65536> Shared;
    // Looks only at the 256 characters of the code page. If UpperChar ever paired a letter outside
    // them, its bit would be missing and the quick branch of indexOfFoldedInPlace would overlook
    // matches beginning with the other case.
    TFoldTargets()
    {
        for (int b = 0; b < 256; ++b) {
            const QChar c = Cp1250ToChar(static_cast<unsigned char>(b));
            const QChar u = UpperChar(c);
            if (u != c)
                Shared.set(u.unicode());
        }
    }
};

bool foldsFromItselfAlone(QChar folded)
{
    // Built on the first call and only read afterwards. The answer is false for 'A', which 'a'
    // also folds to, and true for '<'.
    static const TFoldTargets targets;
    return !targets.Shared.test(folded.unicode());
}

// Returns a 0-based index or -1. sub must have 1 to kInPlaceSearchMax characters and be no longer
// than text, which TextPos checks: folded has no more room, and folded[0] is read in any case.
qsizetype indexOfFoldedInPlace(QStringView sub, QStringView text)
{
    QChar folded[kInPlaceSearchMax];
    const qsizetype m = sub.size();
    for (qsizetype j = 0; j < m; ++j)
        folded[j] = foldChar(sub[j]);
    // The last start at which sub still fits, which keeps text[i + j] in range: 3 characters in a
    // text of 10 give 7.
    const qsizetype last = text.size() - m;
    // Starts at 1 because both loops below have already matched the first character.
    const auto matchesAt = [&](qsizetype i) {
        qsizetype j = 1;
        while (j < m && foldChar(text[i + j]) == folded[j])
            ++j;
        return j == m;
    };
    // For "<b>" in "x<B>" the fast search stops at index 1, and matchesAt then compares only 'B'
    // and '>' in folded form.
    if (foldsFromItselfAlone(folded[0])) {
        // Only that very character can begin a match: let the fast search find it.
        for (qsizetype i = text.indexOf(folded[0]); i >= 0 && i <= last; i = text.indexOf(folded[0], i + 1))
            if (matchesAt(i))
                return i;
        return -1;
    }
    for (qsizetype i = 0; i <= last; ++i)
        if (foldChar(text[i]) == folded[0] && matchesAt(i))
            return i;
    return -1;
}

} // namespace

// Adding 1 turns the 0-based index into a position and -1 into 0.
int TextPos(QStringView sub, QStringView text)
{
    if (sub.isEmpty() || sub.size() > text.size())
        return 0;
    if (sub.size() <= kInPlaceSearchMax)
        return int(indexOfFoldedInPlace(sub, text)) + 1;
    // The index found in the folded copy is returned as a position in text, so UpperText must not
    // change the number of characters.
    const QString s = UpperText(sub);
    const QString t = UpperText(text);
    return int(t.indexOf(s)) + 1;
}

bool TextEquals(QStringView a, QStringView b) { return SameTextIgnoringCase(a, b); }

bool TextContains(QStringView sub, QStringView text) { return TextPos(sub, text) > 0; }

bool TextContainsCase(QStringView sub, QStringView text)
{
    // The check for an empty sub is needed because indexOf finds an empty text at index 0.
    return !sub.isEmpty() && text.indexOf(sub) >= 0;
}

bool TextStartsWith(QStringView prefix, QStringView text)
{
    return !prefix.isEmpty() && prefix.size() <= text.size() &&
           SameTextIgnoringCase(text.left(prefix.size()), prefix);
}

bool TextEndsWith(QStringView suffix, QStringView text)
{
    return suffix.size() <= text.size() && SameTextIgnoringCase(text.right(suffix.size()), suffix);
}

bool MatchesFilter(QStringView filter, QStringView text, bool containsMode)
{
    // Must come first: both searches below answer false for an empty filter, which would then hide
    // every entry.
    if (filter.isEmpty())
        return true;
    return containsMode ? TextContains(filter, text) : TextStartsWith(filter, text);
}

int IndexOfTextInStrings(const QStringList &lines, QStringView text)
{
    for (int i = 0; i < lines.size(); ++i)
        if (SameTextIgnoringCase(lines[i], text))
            return i;
    return -1;
}

int IndexOfLineStartingWith(const QStringList &lines, QStringView prefix)
{
    for (int i = 0; i < lines.size(); ++i)
        if (TextStartsWith(prefix, lines[i]))
            return i;
    return -1;
}

int StringListIndexOfContaining(const QStringList &lines, QStringView sub)
{
    // Without this check every line would match, since contains accepts an empty text.
    if (sub.isEmpty())
        return -1;
    // Folded once before the loop; each line is folded as it is reached.
    const QString s = UpperText(sub);
    for (int i = 0; i < lines.size(); ++i)
        if (UpperText(lines[i]).contains(s))
            return i;
    return -1;
}

bool StringListHasLineContaining(const QStringList &lines, QStringView sub)
{
    return StringListIndexOfContaining(lines, sub) >= 0;
}

bool FindLineStartingWith(QStringView prefix, const QStringList &lines, QString &line)
{
    const int i = IndexOfLineStartingWith(lines, prefix);
    line = i >= 0 ? lines[i] : QString();
    return i >= 0;
}

bool HasLineStartingWith(QStringView prefix, const QStringList &lines)
{
    return IndexOfLineStartingWith(lines, prefix) >= 0;
}

// Counts exact matches only: 'a' does not count 'A'.
int CountChar(QChar ch, QStringView text) { return int(text.count(ch)); }

// Editing ---------------------------------------------------------------------

void ReplaceAllText(QStringView search, QStringView replacement, QString &text)
{
    const qsizetype m = search.size();
    // Absent even ignoring case: nothing to replace (the common case in markup).
    if (m == 0 || m > text.size() || TextPos(search, text) == 0)
        return;
    // The search resumes at the start of the inserted text, so replacing "a" by "ab" would find
    // its own output without end.
    if (search == replacement || replacement.contains(search))
        return;
    // A replacement that holds the search in another case would be found again
    // and again: then only exact occurrences are replaced.
    const bool ignoreCase = !TextContains(search, replacement);
    // The folded copies serve only for matching; what is kept is copied from text and retains its
    // case.
    const QString foldedText = ignoreCase ? UpperText(text) : QString();
    const QString foldedSearch = ignoreCase ? UpperText(search) : QString();
    const QString foldedRepl = ignoreCase ? UpperText(replacement) : QString();
    const QStringView hay = ignoreCase ? QStringView(foldedText) : QStringView(text);
    const QStringView s = ignoreCase ? QStringView(foldedSearch) : search;
    const QStringView rep = ignoreCase ? QStringView(foldedRepl) : replacement;

    // Can still fail after TextPos has found something, when matching is exact: with search "a",
    // replacement "bA" and text "A", nothing is replaced.
    const qsizetype first = hay.indexOf(s);
    if (first < 0)
        return;
    const qsizetype n = text.size();
    const qsizetype r = replacement.size();
    QString out;
    out.reserve(n);
    ReplaceEachOccurrence(
        n, m, r, first, [&](qsizetype from) { return hay.indexOf(s, from); },
        [&](qsizetype p, qsizetype i) {
            // Tests for a match that begins inside the replacement, at offset p, and runs on into
            // the source at i. For "--" to "-", p = 0 gives inReplacement = 1: the inserted dash
            // is the first half and the next source character must be the second, so "a---b" ends
            // as "a-b".
            const qsizetype inReplacement = r - p;
            return rep.mid(p) == s.left(inReplacement) && hay.mid(i, m - inReplacement) == s.mid(inReplacement);
        },
        [&](qsizetype from, qsizetype count) { out += QStringView(text).mid(from, count); },
        [&](qsizetype count) { out += replacement.left(count); });
    // Assigned only at the end, because hay may be a view of text and the callbacks read from text
    // until then.
    text = std::move(out);
}

QString ReplacedText(QStringView search, QStringView replacement, QStringView text)
{
    QString result = text.toString();
    ReplaceAllText(search, replacement, result);
    return result;
}

// The search is literal despite the name: '*' or '.' stands for itself.
void ReplaceTextPattern(QStringView search, QStringView replacement, QString &text)
{
    ReplaceAllText(search, replacement, text);
}

QString ExtractField(QChar separator, int n, QStringView text)
{
    if (n < 1)
        return QString();
    qsizetype start = 0;
    // Skips n - 1 separators. In "a;b;;d" with n = 3, start moves from 0 to 2 to 4, where the next
    // separator already stands, so the field is empty. A caller cannot tell this from a missing
    // field.
    for (int field = 1; field < n; ++field) {
        const qsizetype sep = text.indexOf(separator, start);
        if (sep < 0)
            return QString();
        start = sep + 1;
    }
    const qsizetype end = text.indexOf(separator, start);
    return (end < 0 ? text.mid(start) : text.mid(start, end - start)).toString();
}

QString SeparatedField(const QString &text, QChar separator)
{
    // An apostrophe first makes the spreadsheet show the text instead of
    // running it (a party named "=HYPERLINK(...)" must not become a link).
    const QString field = FormulaLike(text) ? u'\'' + text : text;
    // Runs on the field with its apostrophe, which therefore lands inside the quotes: "=A1;B" with
    // ';' is written as "'=A1;B" between quotes. One such character is enough to quote the whole
    // field.
    for (const QChar ch : field)
        if (ch == separator || ch == u'"' || ch == u'\r' || ch == u'\n')
            return u'"' + QString(field).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    return field;
}

void RemovePrefixInPlace(QStringView prefix, QString &text)
{
    if (TextStartsWith(prefix, text))
        text.remove(0, prefix.size());
}

QString TextWithoutPrefix(QStringView prefix, QStringView text)
{
    return (TextStartsWith(prefix, text) ? text.mid(prefix.size()) : text).toString();
}

void RemoveSuffixInPlace(QStringView suffix, QString &text)
{
    if (!suffix.isEmpty() && TextEndsWith(suffix, text))
        text.chop(suffix.size());
}

// The end is tested on what is left after the start was cut, so both cuts never share characters:
// "ababa" with affix "aba" gives "ba".
QString StripAffix(QStringView text, QStringView affix)
{
    QString result = TextWithoutPrefix(affix, text);
    RemoveSuffixInPlace(affix, result);
    return result;
}

void UnquoteInPlace(QString &text)
{
    // The length check keeps a lone quote, which is both first and last character. Doubled quotes
    // inside stay doubled, so this does not reverse SeparatedField.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2);
}

void TrimCharInPlace(QString &text, QChar ch)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text[b] == ch)
        ++b;
    // Stops at b, so a text made up of ch alone ends as an empty one.
    while (e > b && text[e - 1] == ch)
        --e;
    if (b > 0 || e < text.size())
        text = text.mid(b, e - b);
}

// Removes blanks only; tabs and line ends stay, unlike with QString::trimmed.
void TrimBlanksInPlace(QString &text) { TrimCharInPlace(text, QLatin1Char(' ')); }

QString TrimmedBlanks(QStringView text)
{
    QString result = text.toString();
    TrimBlanksInPlace(result);
    return result;
}

void DigitsOnlyInPlace(QString &text) { KeepOnly(text, IsDigit); }
void LettersOnlyInPlace(QString &text) { KeepOnly(text, [](QChar c) { return c.isLetter(); }); }
void FileNameSafeInPlace(QString &text) { KeepOnly(text, IsFileNameSafe); }
void SafeTextWithBlanksInPlace(QString &text) { KeepOnly(text, IsSafeWithBlank); }

QString DigitsOnly(QStringView text)
{
    QString r = text.toString();
    DigitsOnlyInPlace(r);
    return r;
}

QString LettersOnly(QStringView text)
{
    QString r = text.toString();
    LettersOnlyInPlace(r);
    return r;
}

QString FileNameSafeText(QStringView text)
{
    QString r = text.toString();
    FileNameSafeInPlace(r);
    return r;
}

QString SafeTextWithBlanks(QStringView text)
{
    QString r = text.toString();
    SafeTextWithBlanksInPlace(r);
    return r;
}

void SwapTexts(QString &a, QString &b) { a.swap(b); }

// Fields and special texts ----------------------------------------------------

void FillBracketFields(QStringList &lines, const QStringList &names, const QStringList &values,
                       bool bold)
{
    // Guarantees that values[i] exists for every name; surplus values are ignored.
    if (values.size() < names.size())
        return;
    for (QString &line : lines) {
        // Each name works on the line as the previous ones left it, so a value containing "[B]" is
        // itself filled when B comes later in names.
        for (int i = 0; i < names.size(); ++i) {
            const QString commented = QLatin1Char('[') + names[i] + QLatin1Char(':');
            const qsizetype at = line.indexOf(commented);
            if (at >= 0) {
                // For "[Date:dd]" colon is 5 and close is 8, so three characters go and "[Date]"
                // remains for the replacement below. Without a closing bracket the line is left as
                // it is.
                const qsizetype colon = at + commented.size() - 1;
                const qsizetype close = line.indexOf(QLatin1Char(']'), colon + 1);
                if (close >= 0)
                    line.remove(colon, close - colon);
            }
            const QString value = bold ? QStringLiteral(u"<b>") + values[i] + QStringLiteral(u"</b>") : values[i];
            // A value that itself contains "[name]" leaves the field unfilled, because
            // ReplaceAllText does nothing when the replacement holds the search.
            ReplaceAllText(QString(QLatin1Char('[') + names[i] + QLatin1Char(']')), value, line);
        }
    }
}

QString CapitalizeAddress(QStringView text)
{
    static const std::array<QStringView, 8> abbreviations = {
        u"ul. ", u"pl. ", u"al. ", u"sp. ", u"s. ", u"św. ", u"os. ", u"oś. "};
    // Everything is lowered first, so capitals inside a word are lost: "McDonald" becomes
    // "Mcdonald". The loop reads only s and writes only out, so its tests never see letters
    // already raised.
    const QString s = LowerText(text);
    const qsizetype n = s.size();
    bool startsWithAbbreviation = false;
    for (QStringView a : abbreviations)
        startsWithAbbreviation = startsWithAbbreviation || s.startsWith(a);

    QString out = s;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s[i];
        const bool wordGoesOnBefore = i > 0 && IsLetterOrDigit(s[i - 1]);
        const bool wordGoesOnAfter = i + 1 < n && IsLetterOrDigit(s[i + 1]);
        // A null character at the end of the text, so the comparisons with '/' and '.' below
        // simply fail there.
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        // Skipping the first character is enough: the abbreviation's other letters follow a letter
        // and stay low anyway.
        if (i == 0 && startsWithAbbreviation)
            continue;
        // Applies whatever the character is: "dom a1" gives "Dom a1", and a text of two letters
        // stays in lower case.
        if (i == n - 2)
            continue;
        // Only a letter before counts here, not a digit, which is why "5a" at the end becomes
        // "5A".
        if (c.isLetter() && i > 0 && s[i - 1].isLetter())
            continue;
        // Here a digit next to the letter does count, so the 'w' of "12w" is no word of its own
        // and can become a capital.
        if ((c == QLatin1Char('w') || c == QLatin1Char('z')) && !wordGoesOnBefore && !wordGoesOnAfter)
            continue;
        // "n/" (nad), "o." and "o/" (oddział) are written in lower case.
        if (!wordGoesOnBefore && ((c == QLatin1Char('n') && next == QLatin1Char('/')) ||
                                  (c == QLatin1Char('o') && (next == QLatin1Char('.') || next == QLatin1Char('/')))))
            continue;
        out[i] = UpperChar(c);
    }
    return out;
}

QString MakePartyId(QStringView name, QStringView town)
{
    const QStringView n = name.trimmed();
    const QStringView t = town.trimmed();
    if (n.isEmpty() && t.isEmpty())
        return QString();

    // The words of the name stay apart: only its letters and blanks count.
    QString reduced = n.toString();
    // Other characters vanish without parting words: "Nowak-Kowalska" counts as the single word
    // "NowakKowalska".
    KeepOnly(reduced, [](QChar c) { return c.isLetter() || c == QLatin1Char(' '); });
    const QStringList words = UpperText(PlainLettersText(reduced)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Gives an empty part when the name has too few words, so names of any length pass through the
    // same expression.
    auto word = [&words](int i, int length) { return i < words.size() ? words[i].left(length) : QString(); };
    const QString townPart = UpperText(PlainLettersText(LettersOnly(t))).left(3);

    QString id = word(0, 4) + QLatin1Char('-') + word(1, 3) + QLatin1Char('-') + word(2, 3) +
                 QLatin1Char('-') + townPart;
    id.remove(QLatin1Char(' '));
    // Missing words leave runs of dashes: "Kowalski" and "Warszawa" give "KOWA---WAR", reduced
    // here to "KOWA-WAR". A dash at either end stays, so an empty town gives "KOWA-".
    ReplaceAllText(u"--", u"-", id);
    return id;
}
