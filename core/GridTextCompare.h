#pragma once
// The sort order of grid cells.
#include <QStringView>

// Compares two grid cell texts: markup is dropped and only the first line
// counts; an empty text sorts first; two dates compare as dates; two whole
// numbers as numbers ("10" after "9"); two amounts as amounts; two document
// numbers (both holding '/') by their sort keys, so "1/2007" comes after
// "12/2006"; anything else in Polish order. Returns a negative, zero or
// positive value; on any error it returns defaultResult (never raises).
int CompareGridTexts(QStringView a, QStringView b, int defaultResult);
