#pragma once
// The program's one date formatter and the fixed Polish date styles.
//
// FormatDateTime reads the pattern letters the whole program is written in:
//   d dd        day of the month            ddd dddd   short / full weekday name
//   ddddd       the short date format       dddddd     the long date format
//   m mm        month number                mmm mmmm   short / full (nominative) month name
//   yy yyyy     two- / four-digit year      (y and yyy count as yy and yyyy)
//   h hh        hour                        n nn       minute
//   s ss        second                      z zzz      millisecond
//   t tt        short / long time format    c          short date and, when set, long time
//   am/pm a/p   12-hour clock with the marker written as in the pattern; ampm gives AM/PM
//   /           the date separator          :          the time separator
//   '…' "…"     literal text
// An 'm' after an 'h' (with no other letter between them) means minutes.
// Every other character is copied. An empty pattern formats as "c".
// Month and weekday names are Polish and built in; the date separator is '-'
// unless changed (see TDateSeparatorScope), the time separator ':'.
//
// The named formatters below give an empty text for date 0 unless said
// otherwise; none of them raises.
#include "core/Dates.h"

#include <QString>
#include <QStringView>

// --- conventions ---------------------------------------------------------------

QChar DateSeparator();
void SetDateSeparator(QChar separator);
QChar TimeSeparator();

// Sets the date separator for the life of the object and restores it after.
class TDateSeparatorScope {
public:
    explicit TDateSeparatorScope(QChar separator) : m_saved(DateSeparator()) { SetDateSeparator(separator); }
    ~TDateSeparatorScope() { SetDateSeparator(m_saved); }
    TDateSeparatorScope(const TDateSeparatorScope &) = delete;
    TDateSeparatorScope &operator=(const TDateSeparatorScope &) = delete;

private:
    QChar m_saved;
};

// "d/mm/yyyy": with the date separator '-' a date reads 5-01-2007.
QString ShortDateFormat();
QString LongDateFormat();  // "d mmmm yyyy"
QString ShortTimeFormat(); // "hh:nn"
QString LongTimeFormat();  // "hh:nn:ss"

// Polish names, empty outside the range. Months 1..12; weekdays as
// QDate::dayOfWeek, 1 = Monday .. 7 = Sunday.
QString LongMonthName(int month);     // "styczeń"
QString GenitiveMonthName(int month); // "stycznia"
QString ShortMonthName(int month);    // "sty"
QString LongDayName(int dayOfWeek);   // "poniedziałek"
QString ShortDayName(int dayOfWeek);  // "pon."

// --- the engine ------------------------------------------------------------------

// The value in the pattern (0 is 30 December 1899 here, not "no date");
// an empty text for a value outside the years 1..9999.
QString FormatDateTime(QStringView pattern, TDateTime value);

// The engine of the "mmmmm" styles: "-" for date 0; the first "mmmmm" becomes
// the genitive month name, the first "%r" / "%R" the month as a lower- / upper-
// case Roman numeral; then FormatDateTime; afterwards every '#' becomes '"' and
// every '`' an apostrophe, so a pattern can produce quote characters.
QString FormatDateTimeExt(QStringView pattern, TDateTime date);

// Roman numeral of 1..3998, the decimal text otherwise.
QString RomanNumeral(int number);

// --- the fixed styles --------------------------------------------------------------

QString FormatDateShort(TDateTime date);      // "d-mm-yyyy": 5-01-2007
QString FormatDateShortIfSet(TDateTime date); // the same
QString FormatDateIso(TDateTime date);        // "yyyy-mm-dd"
QString FormatDateSystem(TDateTime date);     // the short date format ("ddddd")
QString FormatDateLong(TDateTime date);       // "5 stycznia 2007"
QString FormatDateFull(TDateTime date);       // "piątek, 5 stycznia 2007"
// "piątek, 5 stycznia 2007, 9:05"; "-" for date 0.
QString FormatDateTimeFull(TDateTime date);
// "pt., 5 sty 2007, 9:05"; "-" for date 0.
QString FormatDateTimeAbbrev(TDateTime date);
// "05-01-2007 09:05:00", for journals and lock stamps; "-" for date 0.
QString FormatDateTimeStamp(TDateTime date);
// "hh:mm" of the time of day; empty when the time part is 0.
QString FormatTimeHM(TDateTime time);
// FormatDateShort when the option DataCyfrowo is set, else FormatDateLong.
QString FormatDateByOption(TDateTime date);

// One day: that day; else start + ".." + end (short or long style).
QString DateRangeShortText(TDateTime start, TDateTime end);
QString DateRangeLongText(TDateTime start, TDateTime end);
// A period in words: one day, "styczeń 2007" for a whole month, "rok 2007"
// for a whole year, else "od 3 do 17 marca 2007", "od 3 lutego do 17 marca
// 2007" or "od 3 lutego 2006 do 17 marca 2007".
QString PeriodText(TDateTime start, TDateTime end);

// The short date, in red when 0 < date < today.
QString FormatDatePastRed(TDateTime date);
// The short date of a due date: red and bold before today, navy and bold from
// today up to 13 days ahead, plain later.
QString DueDateHtml(TDateTime date);
// The same against a given today (a listing reads the clock once).
QString DueDateHtml(TDateTime date, TDateTime today);
// FormatDateShort when plain, else DueDateHtml.
QString FormatDueDate(bool plain, TDateTime date);

// A duration (days) in Polish: "2 godz. 5 min.", "40 sek.", "0,25 sek.", "0 sek.".
QString DurationText(TDateTime time);
