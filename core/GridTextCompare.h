#pragma once
// The sort order of grid cells.
#include <QCollatorSortKey>
#include <QString>
#include <QStringView>

#include <optional>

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
    std::optional<QCollatorSortKey> TextKey;      // Polish collation of Text
    std::optional<QCollatorSortKey> DocNumberKey; // of the document-number sort key
};

TGridSortKey MakeGridSortKey(QStringView cell);
int CompareGridSortKeys(const TGridSortKey &a, const TGridSortKey &b, int defaultResult);

// Compares two grid cell texts: markup is dropped and only the first line
// counts; an empty text sorts first; two dates compare as dates; two whole
// numbers as numbers ("10" after "9"); two amounts as amounts; two document
// numbers (both holding '/') by their sort keys, so "1/2007" comes after
// "12/2006"; anything else in Polish order. Returns a negative, zero or
// positive value; on any error it returns defaultResult (never raises).
int CompareGridTexts(QStringView a, QStringView b, int defaultResult);
