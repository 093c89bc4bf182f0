#pragma once
// The central bank's average exchange rates: the current table in memory, the
// rate store "kursy_walut.dat" in the program folder (one section per
// downloaded day), the read-only yearly archives of 2004, 2005 and 2006, and
// conversions between currencies at the current rates or on a day.
//
// A rate is a money value: the price in złoty of the row's units of the
// currency (core/Currencies.h), so the rate of the JPY row is the price of
// 100 JPY. Currency indices run from -1 (none) through 0 (złoty) to 36.
//
// No routine here raises: a missing store or archive, a missing day or an
// unreadable number gives zero rates, and a conversion that needs a zero rate
// gives 0.
#include "core/Currencies.h"
#include "core/Dates.h"
#include "core/Money.h"

#include <QString>
#include <QStringView>
#include <array>

// One rate table, indexed -1..36; 0 where a rate is unknown.
class TCurrencyRates {
public:
    // The rate of the row; 0 for an index outside -1..36.
    Money operator[](int index) const { return IsCurrencyIndex(index) ? m_rates[index + 1] : Money(); }
    // Sets the rate of the row; an index outside -1..36 is ignored.
    void SetRate(int index, Money rate)
    {
        if (IsCurrencyIndex(index))
            m_rates[index + 1] = rate;
    }
    // Every rate 0.
    void Clear() { m_rates.fill(Money()); }

    friend bool operator==(const TCurrencyRates &, const TCurrencyRates &) = default;

private:
    std::array<Money, kLastCurrencyIndex - kFirstCurrencyIndex + 1> m_rates{};
};

// ---- The current table -------------------------------------------------------
// Filled at start-up from the store, and by the rate download, which then calls
// SaveCurrentRates.

extern TCurrencyRates CurrentRates;
// Day of the latest table; 0 when there is none.
extern TDateTime LatestRatesDate;
// Day of the table before it; 0 when there is none or it equals the latest.
extern TDateTime PreviousRatesDate;
// The table before the current one (the rise and fall marks compare with it):
// loaded from PreviousRatesDate at start-up, set by the rate download.
extern TCurrencyRates PreviousRates;
// The latest table's name (the bank's table number text); empty when neither
// the store nor an archive has that day.
extern QString CurrentRatesTableName;

// Start-up: clears the current table and loads the latest one from the store
// (a failure leaves zero rates).
void InitExchangeRates();
// End of the program (and between tests): clears the current table, its days
// and its name.
void FinishExchangeRates();

// ---- Files ------------------------------------------------------------------------

// The program folder + "kursy_walut.dat".
QString ExchangeRatesFileName();
// The program folder + "waluty_archiwum_2004.ini" (2005, 2006 the same way).
QString RateArchive2004FileName();
QString RateArchive2005FileName();
QString RateArchive2006FileName();

// ---- The store ----------------------------------------------------------------------
// Section "Aktualizacja": "Ostatnia" and "Przedostatnia", the day numbers of
// the latest and the previous table (whole days since 30 December 1899). One
// section per stored day, named by its day number: "Nazwa", the table's name,
// and one key per currency, units and code without a blank ("1USD",
// "100JPY"), holding the rate × 10000. The euro rows share the key "1EUR":
// the last of them written (row 35) wins, and all of them read it back.

// Writes "Aktualizacja" (both days) and, in the latest day's section, "Nazwa"
// and the keys of rows 0..36 of CurrentRates, zero rates included. False when
// the store could not be written.
bool SaveCurrentRates();
// Makes a stored table current with its own day, the former current table
// becoming the previous one, and saves: "Aktualizacja" always, the day's
// section only when the store has none yet (a table of an archive); no other
// section changes. False when the store could not be written.
bool MakeRatesTableCurrent(const TCurrencyRates &rates, const QString &tableName, TDateTime day);
// Reads the latest and the previous day (0 when unreadable; a previous day
// equal to the latest becomes 0), then the latest day's table into
// CurrentRates and CurrentRatesTableName (LoadRatesOfDay), and the previous
// day's into PreviousRates.
void LoadLatestRates();
// Clears the rates and loads the table of the day: from the store when its
// section there has a name (a missing rate is 0), else from the yearly archive
// (LoadArchiveRates). The table name is the one found, empty when none. True
// when a table was found.
bool LoadRatesOfDay(TCurrencyRates &rates, QString &tableName, TDateTime date);
// The day's row of the archive of its year (2004..2006 only), section
// "Kurs średni", key "dd-mm-yyyy" (2004, 2005) or "yyyy-mm-dd" (2006): the
// ';'-separated rates with ',' as the decimal separator and the table number.
// Rows whose currency the year has no column for, and empty or unreadable
// fields, stay 0. False for another year or a missing day (rates and name then
// untouched).
bool LoadArchiveRates(TCurrencyRates &rates, QString &tableName, TDateTime date);
// The 1-based number of the first ';'-separated field of the header line that
// equals the name, both trimmed of blanks, ignoring case; 0 when none.
int FindCsvColumn(QStringView headerLine, QStringView name);

// ---- Rates and conversions ----------------------------------------------------------

// The rate of the currency in the table of the day; when that day has no table
// and is not a working day, the table of the previous working day (a Sunday
// takes the Friday's). 0 when no table is found, and for an index outside
// 0..36. The table name is that of the table used, empty when none.
Money RateOfDay(QString &tableName, int index, TDateTime date);
// The amount converted at the current rates: multiplied by rate / units of the
// source currency unless it is the złoty, divided by rate / units of the target
// unless it is the złoty, computed exactly and rounded once to the step (halves
// away from zero): by default to 0.0001, not to the grosz, as a price keeps
// its four decimals; kStepGrosz for an amount. 0 when an index is outside
// 0..36, a needed rate is 0, or the result leaves the money range.
Money ConvertCurrency(int fromIndex, int toIndex, Money amount, qint64 step = kStepUnit);
// For today: ConvertCurrency, with the current table's name. For another day:
// the day's table when it is a working day and has one, else the table of the
// previous working day; 0 when neither exists (a złoty amount converted to
// złoty needs no table and comes back unchanged).
Money ConvertCurrencyOnDay(QString &tableName, int fromIndex, int toIndex, Money amount, TDateTime date);

// The table a conversion on a day uses (ConvertCurrencyOnDay): the day's
// table when it is a working day and has one, else the previous working day's.
// False when neither exists. Lets a caller that converts often on one day load
// the table once.
bool RatesForConversionOnDay(TCurrencyRates &rates, QString &tableName, TDateTime date);
// The amount converted with a given table, as ConvertCurrency does with the
// current one.
Money ConvertCurrencyWith(const TCurrencyRates &rates, int fromIndex, int toIndex, Money amount);
