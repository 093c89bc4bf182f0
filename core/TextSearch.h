#pragma once
// Text search, comparison, editing and fields.
//
// Positions are 1-based (0 means "not found"). "Ignoring case" means comparing
// the case-folded forms of both texts (UpperText, Windows-1250 letters paired),
// never Qt's own upper case. A letter is what QChar::isLetter accepts, a digit is
// '0'..'9'. None of these routines raises.
#include <QString>
#include <QStringList>
#include <QStringView>

// Comparison and search -------------------------------------------------------

// Position (1-based) of sub in text ignoring case; 0 when absent or sub is empty.
int TextPos(QStringView sub, QStringView text);
// Equal ignoring case.
bool TextEquals(QStringView a, QStringView b);
// sub occurs in text ignoring case / exactly. An empty sub occurs nowhere.
bool TextContains(QStringView sub, QStringView text);
bool TextContainsCase(QStringView sub, QStringView text);
// text starts with prefix ignoring case; an empty prefix matches nothing.
bool TextStartsWith(QStringView prefix, QStringView text);
// text ends with suffix ignoring case; a text never ends with a longer suffix,
// every text ends with the empty suffix.
bool TextEndsWith(QStringView suffix, QStringView text);
// True for an empty filter; else TextContains (containsMode) or TextStartsWith.
bool MatchesFilter(QStringView filter, QStringView text, bool containsMode);

// Index (0-based) of the first line equal to text ignoring case, -1 when none.
int IndexOfTextInStrings(const QStringList &lines, QStringView text);
// Index of the first line starting with prefix / containing sub (ignoring case), -1 when none.
int IndexOfLineStartingWith(const QStringList &lines, QStringView prefix);
int StringListIndexOfContaining(const QStringList &lines, QStringView sub);
bool StringListHasLineContaining(const QStringList &lines, QStringView sub);
// The first line starting with prefix into line (empty when none); whether one was found.
bool FindLineStartingWith(QStringView prefix, const QStringList &lines, QString &line);
bool HasLineStartingWith(QStringView prefix, const QStringList &lines);

// Occurrences of ch in text.
int CountChar(QChar ch, QStringView text);

// Editing ---------------------------------------------------------------------

// Replaces every occurrence of search by replacement:
// - nothing happens when search is empty, equal to the replacement, or
//   contained in the replacement exactly;
// - when the replacement contains the search only ignoring case, occurrences
//   are matched exactly, otherwise ignoring case;
// - after each replacement the search goes on from the start of the inserted
//   replacement, so "--" -> "-" turns any run of dashes into one dash.
void ReplaceAllText(QStringView search, QStringView replacement, QString &text);
QString ReplacedText(QStringView search, QStringView replacement, QStringView text);
// The same as ReplaceAllText.
void ReplaceTextPattern(QStringView search, QStringView replacement, QString &text);

// The n-th field (n from 1) between separator characters; empty when n < 1 or
// the text has fewer than n - 1 separators.
QString ExtractField(QChar separator, int n, QStringView text);
// One field of a line of a file whose fields the separator parts (an export
// read by a spreadsheet or another program), written as such a reader takes
// it: a field holding the separator, a '"' or a line break goes between
// quotes, its quotes doubled; any other field as it is. A text a spreadsheet
// would run as a formula (beginning with '=', '+', '-' or '@'; a negative
// number or amount such as "-12,50" or "-1.234,50 zł" is no such text) gets
// an apostrophe first, so that it is shown as text.
QString SeparatedField(const QString &text, QChar separator);
// The prefix removed once from the start when TextStartsWith.
void RemovePrefixInPlace(QStringView prefix, QString &text);
QString TextWithoutPrefix(QStringView prefix, QStringView text);
// The suffix removed once from the end when TextEndsWith.
void RemoveSuffixInPlace(QStringView suffix, QString &text);
// The affix removed once at the start and once at the end, ignoring case.
QString StripAffix(QStringView text, QStringView affix);
// One '"' removed at each end when the text (of two or more characters) starts
// and ends with one.
void UnquoteInPlace(QString &text);

// ch (or the blank) removed repeatedly at both ends.
void TrimCharInPlace(QString &text, QChar ch);
void TrimBlanksInPlace(QString &text);
QString TrimmedBlanks(QStringView text);

// Keep only digits; only letters; letters, digits, '-', '.', '_'; letters,
// digits, blank, '-', '.', '_'. Every other character (NUL included) is dropped.
void DigitsOnlyInPlace(QString &text);
void LettersOnlyInPlace(QString &text);
void FileNameSafeInPlace(QString &text);
void SafeTextWithBlanksInPlace(QString &text);
QString DigitsOnly(QStringView text);
QString LettersOnly(QStringView text);
QString FileNameSafeText(QStringView text);
QString SafeTextWithBlanks(QStringView text);

void SwapTexts(QString &a, QString &b);

// Fields and special texts ----------------------------------------------------

// Fills the fields "[name]" of every line: for each name in order, the first
// "[name:comment]" of the line (name in exact case) first loses ":comment",
// then every "[name]" (ignoring case) becomes the value, in <b>…</b> when bold.
// Nothing happens when there are fewer values than names.
void FillBracketFields(QStringList &lines, const QStringList &names, const QStringList &values,
                       bool bold);

// An address or a name with each word's first letter capital: "ul. kwiatowa 5a"
// gives "ul. Kwiatowa 5A", "jan z kowalewa" gives "Jan z Kowalewa". These stay
// in lower case: the abbreviations "ul.", "pl.", "al.", "sp.", "s.", "św.", "os.", "oś."
// (followed by a blank) at the start, the one-letter words "w" and "z", the
// words "n/", "o." and "o/", and the next-to-last character of the text.
QString CapitalizeAddress(QStringView text);

// The default identifier of a party: up to 4, 3 and 3 letters of the first three
// words of the name and up to 3 letters of the town, as plain capital letters
// joined by '-', never two dashes in a row ("Jan Kowalski", "Łódź" gives
// "JAN-KOW-LOD"; "Kowalski", "Warszawa" gives "KOWA-WAR"). Only letters and
// blanks of the name count; both texts empty give an empty identifier.
QString MakePartyId(QStringView name, QStringView town);
