#pragma once
// Reading dates typed by users, stored as numbers or sent by web servers.
// Every routine gives 0 (or false) for a text it cannot read; none raises.
#include "core/Dates.h"

#include <QStringView>

// A date typed or stored in one of the program's forms, or 0:
//  - a whole number within ten years of today is a day number;
//  - "yyyymmdd" (eight digits);
//  - "yyyy-mm-dd" or "dd-mm-yyyy" with a year from 1991 to 2099;
//  - otherwise the short date format ("d-mm-yyyy", the date separator
//    between the parts; a two-digit year falls within the 50 years before
//    this year and the 49 after it; with two parts the year is this year).
TDateTime ParseDateFlexible(QStringView text);

// True, with the date, when the text has no blank, exactly two '-' and
// ParseDateFlexible reads a date from it.
bool TryParseDateText(QStringView text, TDateTime &date);

// Date and time of a "Last-Modified" header text such as
// "Last-Modified: Tue, 15 Nov 1994 12:45:26 GMT", or 0.
TDateTime ParseServerDate(QStringView text);
