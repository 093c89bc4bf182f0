#pragma once
// The sort order of grid cells.
#include <QCollatorSortKey>
#include <QString>
#include <QStringView>

#include <array>
#include <functional>
#include <optional>
#include <vector>

// What a cell's text is, worked out once, so that sorting many rows does not
// strip markup and parse dates and amounts again at every comparison.
struct TGridSortKey {
    QString Text;            // the first line of the cell, markup dropped
    bool Failed = false;     // reading the cell raised: comparisons give the default
    bool HasSlash = false;
    bool IsDate = false;
    double Date = 0;
    bool IsInteger = false;
    qint32 Integer = 0;
    bool IsMoney = false;
    qint64 MoneyUnits = 0;
    // The document-number sort key (DocNumberSortKey): digits, blanks and
    // minus signs only, in which the Polish collation is the order of the
    // characters' codes, so it is compared as it stands. When no field is
    // negative every field takes its ten digits, and the key compares as its
    // five integers: then only they are kept (DocPlain) and the text is made
    // when a comparison with a key that has a negative field needs it.
    std::array<int, 5> DocFields{};
    bool DocPlain = false;
    QString DocNumber;
    // Polish collation of Text, made when a comparison first needs it (a
    // column of amounts, dates or numbers never does).
    mutable std::optional<QCollatorSortKey> TextKey;
};

TGridSortKey MakeGridSortKey(QStringView cell);
// The same; a cell that is plain text already is shared, not copied.
TGridSortKey MakeGridSortKey(const QString &cell);
// The same for keys that live no longer than the cell stays unchanged (one
// sort): when the cell's first line is one run of its characters between
// plain tags (a number, a name or an amount in bold above a second line),
// the key's text refers to those characters instead of a copy of them.
TGridSortKey MakeGridSortKeyInPlace(const QString &cell);
class Money;
// MakeGridSortKey(MoneyToText(amount)), made from the amount without reading
// its text back: a sort of 100,000 amounts parses none.
TGridSortKey MoneyGridSortKey(Money amount);
int CompareGridSortKeys(const TGridSortKey &a, const TGridSortKey &b, int defaultResult);

// Ranks of n items (0, 1, ...) in the order a three-way comparison of their
// numbers gives: a stable sort, and an item that compares equal to the one
// before it in that order shares its rank.
std::vector<int> RankByComparison(size_t n, const std::function<int(int a, int b)> &compare);
// RankByComparison of the keys by CompareGridSortKeys (default 0), the same
// ranks; sooner when every key that is not empty holds one kind of value
// (amounts, whole numbers, dates or document numbers).
std::vector<int> RankGridSortKeys(const std::vector<TGridSortKey> &keys);

// Compares two grid cell texts: markup is dropped and only the first line
// counts; an empty text sorts first; two dates compare as dates; two whole
// numbers as numbers ("10" after "9"); two amounts as amounts; two document
// numbers (both holding '/') by their sort keys, so "1/2007" comes after
// "12/2006"; anything else in Polish order. Returns a negative, zero or
// positive value; on any error it returns defaultResult (never raises).
int CompareGridTexts(QStringView a, QStringView b, int defaultResult);
