#pragma once
// Document numbers from their patterns.
//
// A number is the text before, the sequence number and the text after
// (TNumerFaktury). The two texts are date patterns of FormatDateTimeExt with
// these differences, so that a word such as Faktura needs no quotes:
// - the letters c, C, h, H, t, T, n, N, s, S, a, A, p and P are literal text;
// - '/' is always a slash;
// - what stays active: d, m, y and z with their repetitions, "mmmmm" (the
//   genitive month), "%r" / "%R" (the Roman month), ':' (the time separator)
//   and quoted text; after rendering '#' becomes '"' and '`' an apostrophe.
// The letters are kept out of the formatter's way by standing in for them with
// the Windows-1250 characters of codes 192..210 that are no Polish letters, so
// any of those characters already in a pattern comes out as the Latin letter
// it stands for. Nothing here raises.
#include "core/Dates.h"
#include "core/NumerFaktury.h"

#include <QString>
#include <QStringView>

// One pattern rendered for the date (today when the date is 0); an empty
// pattern gives an empty text.
QString FormatNumberPattern(QStringView pattern, TDateTime date);

// The document number, always with today's date (not the document's): the
// text before — with the option NiePrzetwarzajPrefiksu set, Przed with every
// '"' removed and nothing else interpreted, else the rendered pattern — then
// Numer in decimal (a negative number keeps its sign), then the rendered Po.
QString NumerFakturyToText(const TNumerFaktury &number);
