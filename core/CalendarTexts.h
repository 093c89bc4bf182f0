#pragma once
// Texts that describe a calendar day to the user: name days, the sun's sign,
// the holiday or observance, the week and day of the year, the user's own
// odd-day notes and whether the day is a working day.
//
// All data are built in; the only file read is the optional odd-days file.
// Nothing here raises: a date of 0 (no date) gives empty texts and sign 0.
#include "core/Dates.h"

#include <QString>

// The name days of a month (1..12) and day (1..31): two or three first names
// in the genitive separated by ", " ("Izydora, Makarego"); empty for a month
// or day outside those ranges and for days a month does not have (29 February
// has no names either).
QString NameDaysOf(int month, int day);
// NameDaysOf of the date's month and day.
QString NameDaysText(TDateTime date);

// The zodiac sign the sun is in on the day: 1 Baran (from 21 March),
// 2 Byk, 3 Bliźnięta, 4 Rak, 5 Lew, 6 Panna, 7 Waga, 8 Skorpion,
// 9 Strzelec, 10 Koziorożec, 11 Wodnik, 12 Ryby; 0 for date 0.
int ZodiacSignOf(TDateTime date);
// The sign's name in the nominative ("Baran"); empty for date 0.
QString ZodiacSignName(TDateTime date);
// The sign's name in the genitive ("Barana"); empty for date 0.
QString ZodiacSignGenitive(TDateTime date);
// The sign's picture of the glyph store, as the ordinal of TVqxGlyphType
// (core does not see the widget layer): b_Zodiak_Baran (182) to b_Zodiak_Ryby
// (193) by sign, b_None (0) for date 0.
int ZodiacGlyph(TDateTime date);

// The holiday or observance of the day; empty when there is none. The movable
// feasts (Easter Sunday, Easter Monday, Corpus Christi, of every year) come
// first, so on 26 May 2005 "Boże Ciało" wins over "Dzień Matki"; then the
// fixed days ("Nowy Rok", "Zielone Świątki" on 11 June of every year, ...).
// 15 August is a public holiday without a name here.
QString HolidayName(TDateTime date);

// The user's note for the day from the optional INI file "dziwnedni.vqx" in
// the program folder (section = month number, key = day number), with each
// word capitalised as an address is; empty when the file or key is missing.
QString OddDayText(TDateTime date);

// HolidayName followed by "<br>" when there is one, then
// "<week> tydzień, <day> dzień roku, słońce w znaku <sign in the genitive>".
QString DayInfoHtml(TDateTime date);
// Five plain lines joined by CR LF, an empty part leaving an empty line:
// the full date; "<week> tydzień, <day> dzień roku, słońce w znaku <sign>";
// the name days; the odd-day note; the holiday.
QString DayInfoText(TDateTime date);
// "<b>wtorek</b>, 1 stycznia 2007", then "<br>imieniny <names>" when the day
// has name days, "<br><b><holiday></b>" when it has a holiday, and
// ", <week> tydzień, <day> dzień roku, słońce w znaku <sign>".
QString DayDescriptionHtml(TDateTime date);
// DayDescriptionHtml followed by ", dzień roboczy" when the day is a working
// day (Saturday counted as free), else by ", najbliższy dzień roboczy: " and
// the full date of the next one.
QString DayDescriptionWithWorkday(TDateTime date);
