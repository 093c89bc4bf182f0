/*
 * Holds the current and the previous rate table in global variables, loads day tables from the
 * store or the yearly archives, and converts amounts with them. LoadLatestRates reads the two day
 * numbers and gets both tables through LoadRatesOfDay, which turns to LoadArchiveRates when the
 * store has no named section for the day. The conversions end in convert, which differs only in
 * the table it is given. SaveCurrentRates writes whatever the globals hold, so the table, its name
 * and both days must be set before it is called.
 */
#include "core/ExchangeRates.h"

#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/Settings.h"
#include "core/TextCase.h"
#include "core/WorkingDays.h"
#include "platform/ProgramFolder.h"

#include <QStringList>

TCurrencyRates CurrentRates;
TDateTime LatestRatesDate = 0;
TDateTime PreviousRatesDate = 0;
TCurrencyRates PreviousRates;
QString CurrentRatesTableName;

namespace {

const QString kUpdateSection = QStringLiteral("Aktualizacja");
const QString kLatestKey = QStringLiteral("Ostatnia");
const QString kPreviousKey = QStringLiteral("Przedostatnia");
const QString kNameKey = QStringLiteral("Nazwa");
const QString kArchiveSection = QStringLiteral(u"Kurs średni");

// The column headers of the three archives: one field per column, counted from 1.
const char16_t *const kHeader2004 = u"1 USD;1 EUR;1 AUD;1 CYP;1 CZK;1 DKK;1 EEK;1 HKD;100 JPY;1 CAD;1 LTL;1 LVL ;1 MTL;"
                                    u"1 NOK;1 ZAR;1 RUB;1 SKK;100 SIT;1 CHF;1 SEK;1 UAH;100 HUF;1 GBP;1 XDR;NR TAB;";
const char16_t *const kHeader2005 = u"1 USD;1 AUD;1 HKD;1 CAD;1 EUR;100 HUF;1 CHF;1 CYP;1 GBP;1 UAH;100 JPY;1 CZK;1 DKK;"
                                    u"1 EEK;1 NOK;1 SKK;1 SEK;1 MTL;1 LTL;1 LVL;1 ZAR;1 RUB;100 SIT;1 XDR;;Nr tabeli;;;";
// The same columns as in 2005. The extra separators at the end shift nothing, because fields are
// counted from the left.
const char16_t *const kHeader2006 = u"1 USD;1 AUD;1 HKD;1 CAD;1 EUR;100 HUF;1 CHF;1 CYP;1 GBP;1 UAH;100 JPY;1 CZK;1 DKK;"
                                    u"1 EEK;1 NOK;1 SKK;1 SEK;1 MTL;1 LTL;1 LVL;1 ZAR;1 RUB;100 SIT;1 XDR;;Nr tabeli;;;"
                                    u";;;;;;;;;;";

constexpr int kFirstArchiveYear = 2004;
constexpr int kLastArchiveYear = 2006;

// Where each table row and the table number stand in one year's archive rows.
struct TColumnMap {
    std::array<int, kLastCurrencyIndex + 1> Rate{}; // rows 0..36; 0 = no column
    int TableName = 0;
};

TColumnMap buildColumnMap(const char16_t *header, QStringView tableNameField)
{
    const QString line = QString::fromUtf16(header);
    TColumnMap map;
    for (int row = 0; row <= kLastCurrencyIndex; ++row) {
        const TDefinicjaWaluty &c = CurrencyDefinition(row);
        // The header has to spell units and code exactly as the currency row does, apart from case
        // and outer blanks. "100 JPY" is column 9 in 2004 and 11 in 2005; a row that is not found
        // gets 0.
        map.Rate[row] = FindCsvColumn(line, QString::number(c.Jednostki) + QLatin1Char(' ') + c.Kod);
    }
    map.TableName = FindCsvColumn(line, tableNameField);
    return map;
}

const TColumnMap &columnMap(int year)
{
    // Built on the first call and kept. The index is year - 2004, so the year must be 2004..2006;
    // LoadArchiveRates checks that before it calls.
    static const std::array<TColumnMap, 3> maps = {
        buildColumnMap(kHeader2004, u"NR TAB"),
        buildColumnMap(kHeader2005, u"Nr tabeli"),
        buildColumnMap(kHeader2006, u"Nr tabeli"),
    };
    return maps[year - kFirstArchiveYear];
}

QString archiveFileName(int year)
{
    return ProgramFolder() + QStringLiteral("waluty_archiwum_%1.ini").arg(year);
}

// The key of a row in the store: units and code without a blank.
QString storeKey(int row)
{
    const TDefinicjaWaluty &c = CurrencyDefinition(row);
    return QString::number(c.Jednostki) + c.Kod;
}

// The cast drops the time of day, so 38353.75 and 38353 both name section "38353".
QString daySection(TDateTime date) { return QString::number(static_cast<qint64>(date)); }

// A stored rate: the integer / 10000; 0 when missing or not an integer.
Money storedRate(const QString &file, const QString &section, int row)
{
    bool ok = false;
    // A missing key reads as an empty text, which fails the conversion just as a damaged number
    // does. "38450" gives 3.8450.
    const qint64 units = ReadIniString(file, section, storeKey(row), QString()).trimmed().toLongLong(&ok);
    return ok ? Money::FromUnits(units) : Money();
}

bool isDayValue(TDateTime date) { return !DateOf(date).isNull(); }

// Rates of a day for a conversion on that day: the day's table when it is a
// working day and has one, else the previous working day's table.
bool ratesForConversion(TCurrencyRates &rates, QString &tableName, TDateTime date)
{
    // A table stored for a day that is not a working day is passed over here, whereas RateOfDay
    // would use it.
    if (IsWorkingDay(date) && LoadRatesOfDay(rates, tableName, date))
        return true;
    // Goes back one working day and no further; when that day has no table either, the rates are
    // left at zero and the name empty.
    return LoadRatesOfDay(rates, tableName, PreviousWorkingDay(date));
}

// The rate of a currency index as quoted (the złoty as 1 zł for 1 unit); a
// rate of 0 where the table has none.
TExchangeRate quotedRate(const TCurrencyRates &rates, int index)
{
    if (index == 0)
        return TExchangeRate();
    return {rates[index], CurrencyDefinition(index).Jednostki};
}

// amount × rate(from) / units(from) × units(to) / rate(to), computed exactly
// and rounded once to the step (a converted price keeps its four decimals).
Money convert(const TCurrencyRates &rates, int fromIndex, int toIndex, Money amount, qint64 step)
{
    if (fromIndex < 0 || toIndex < 0 || fromIndex > kLastCurrencyIndex || toIndex > kLastCurrencyIndex)
        return Money();
    // With USD at 4.0000 for 1 and JPY at 2.5000 for 100, 10 USD become 10 × 4 / 1 × 100 / 2.5 =
    // 1600 JPY.
    const TExchangeRate from = quotedRate(rates, fromIndex), to = quotedRate(rates, toIndex);
    // Keeps zeros out of the divisions. It holds for equal indices too: a currency without a rate
    // converts to 0 even into itself.
    if (from.Rate == Money() || to.Rate == Money() || from.Units == 0 || to.Units == 0)
        return Money();
    try {
        // A result outside the money range is raised as an Exception and turned into 0 here, as
        // conversions report failure by 0.
        return ConvertAtRates(amount, from, to, step);
    } catch (const Exception &) {
        return Money();
    }
}

} // namespace

void InitExchangeRates()
{
    FinishExchangeRates();
    LoadLatestRates();
}

void FinishExchangeRates()
{
    CurrentRates.Clear();
    PreviousRates.Clear();
    LatestRatesDate = 0;
    PreviousRatesDate = 0;
    CurrentRatesTableName.clear();
}

QString ExchangeRatesFileName() { return ProgramFolder() + QStringLiteral("kursy_walut.dat"); }
QString RateArchive2004FileName() { return archiveFileName(2004); }
QString RateArchive2005FileName() { return archiveFileName(2005); }
QString RateArchive2006FileName() { return archiveFileName(2006); }

bool SaveCurrentRates()
{
    const QString file = ExchangeRatesFileName();
    // The results of the single writes are not looked at; Commit tells whether the store was
    // written.
    TIniWriteBatch batch;
    WriteIniString(file, kUpdateSection, kLatestKey, daySection(LatestRatesDate));
    WriteIniString(file, kUpdateSection, kPreviousKey, daySection(PreviousRatesDate));
    const QString section = daySection(LatestRatesDate);
    WriteIniString(file, section, kNameKey, CurrentRatesTableName);
    for (int row = 0; row <= kLastCurrencyIndex; ++row)
        WriteIniString(file, section, storeKey(row), QString::number(CurrentRates[row].Units()));
    return batch.Commit();
}

void LoadLatestRates()
{
    const QString file = ExchangeRatesFileName();
    LatestRatesDate = ReadIniInt(file, kUpdateSection, kLatestKey, 0);
    PreviousRatesDate = ReadIniInt(file, kUpdateSection, kPreviousKey, 0);
    if (PreviousRatesDate == LatestRatesDate)
        PreviousRatesDate = 0;
    // The result is not needed: without a table the rates are zero and the name empty.
    // LatestRatesDate keeps the day read from the store even then.
    LoadRatesOfDay(CurrentRates, CurrentRatesTableName, LatestRatesDate);
    PreviousRates.Clear();
    QString previousName;
    if (PreviousRatesDate != 0)
        LoadRatesOfDay(PreviousRates, previousName, PreviousRatesDate);
}

bool MakeRatesTableCurrent(const TCurrencyRates &rates, const QString &tableName, TDateTime day)
{
    const QString file = ExchangeRatesFileName();
    const QString section = daySection(DateOnly(day));
    // Asked before anything is written, because SaveCurrentRates would create the section and its
    // name.
    const bool stored = !ReadIniString(file, section, kNameKey, QString()).isEmpty();
    // The old table and its day move to the previous ones first; after the assignments below they
    // would be lost.
    PreviousRates = CurrentRates;
    PreviousRatesDate = LatestRatesDate;
    CurrentRates = rates;
    CurrentRatesTableName = tableName;
    LatestRatesDate = DateOnly(day);
    if (!stored)
        return SaveCurrentRates();
    // The day's section is already in the store, so just the two day numbers change and its stored
    // rates stay as they are.
    TIniWriteBatch batch;
    WriteIniString(file, kUpdateSection, kLatestKey, daySection(LatestRatesDate));
    WriteIniString(file, kUpdateSection, kPreviousKey, daySection(PreviousRatesDate));
    return batch.Commit();
}

bool LoadRatesOfDay(TCurrencyRates &rates, QString &tableName, TDateTime date)
{
    rates.Clear();
    const QString file = ExchangeRatesFileName();
    const QString section = daySection(date);
    tableName = ReadIniString(file, section, kNameKey, QString());
    // The name decides whether the store has the day: a section with rates but no name counts as
    // missing. The rates are already cleared, so a failed load leaves zeros, not the caller's old
    // table.
    if (tableName.isEmpty())
        return LoadArchiveRates(rates, tableName, date);
    for (int row = 0; row <= kLastCurrencyIndex; ++row)
        rates.SetRate(row, storedRate(file, section, row));
    return true;
}

bool LoadArchiveRates(TCurrencyRates &rates, QString &tableName, TDateTime date)
{
    int year = 0, month = 0, day = 0;
    // The order matters: year is filled by DecodeDate, so the range tests must come after it.
    if (!isDayValue(date) || !DecodeDate(date, year, month, day) || year < kFirstArchiveYear ||
        year > kLastArchiveYear)
        return false;
    // 3 January 2005 is looked up as "03-01-2005", 3 January 2006 as "2006-01-03".
    const QString key = year == 2006 ? QString::asprintf("%04d-%02d-%02d", year, month, day)
                                     : QString::asprintf("%02d-%02d-%04d", day, month, year);
    const QString row = ReadIniString(archiveFileName(year), kArchiveSection, key, QString());
    if (row.isEmpty())
        return false;
    const QStringList fields = row.split(QLatin1Char(';'));
    const auto field = [&fields](int column) {
        // Column 0 (the year lacks the currency) and a column past the end of a short row both
        // give an empty text, which leaves the rate at 0.
        return column >= 1 && column <= fields.size() ? fields[column - 1].trimmed() : QString();
    };
    const TColumnMap &map = columnMap(year);
    // Cleared only now that the row is found, so a false result leaves the caller's table alone.
    rates.Clear();
    for (int r = 0; r <= kLastCurrencyIndex; ++r) {
        const QString text = field(map.Rate[r]);
        if (!text.isEmpty())
            rates.SetRate(r, StrToMoneyDef(text, Money()));
    }
    tableName = field(map.TableName);
    return true;
}

int FindCsvColumn(QStringView headerLine, QStringView name)
{
    const QString wanted = UpperText(name.trimmed());
    int number = 0;
    for (QStringView f : headerLine.split(QLatin1Char(';'))) {
        // Empty fields are counted too, which keeps the numbers in step with the data rows: "Nr
        // tabeli" of 2005 is field 26, after the empty field 25.
        ++number;
        if (UpperText(f.trimmed()) == wanted)
            return number;
    }
    return 0;
}

Money RateOfDay(QString &tableName, int index, TDateTime date)
{
    TCurrencyRates rates;
    if (!LoadRatesOfDay(rates, tableName, date)) {
        // A working day without a table gives 0 instead of an older rate; the step back is for
        // days off.
        if (IsWorkingDay(date) || !LoadRatesOfDay(rates, tableName, PreviousWorkingDay(date)))
            return Money();
    }
    // The plain table entry: the złoty gets no rate of 1 here, as it does in quotedRate.
    return rates[index];
}

Money ConvertCurrency(int fromIndex, int toIndex, Money amount, qint64 step)
{
    return convert(CurrentRates, fromIndex, toIndex, amount, step);
}

Money ConvertCurrencyOnDay(QString &tableName, int fromIndex, int toIndex, Money amount, TDateTime date)
{
    // Today is converted from memory without reading the store, whatever day the current table is
    // from.
    if (DateOnly(date) == Today()) {
        tableName = CurrentRatesTableName;
        return ConvertCurrency(fromIndex, toIndex, amount);
    }
    TCurrencyRates rates;
    // Without a table the rates cannot be used, but złoty to złoty needs none and returns the
    // amount unrounded.
    if (!ratesForConversion(rates, tableName, date))
        return fromIndex == 0 && toIndex == 0 ? amount : Money();
    return convert(rates, fromIndex, toIndex, amount, kStepUnit);
}

bool RatesForConversionOnDay(TCurrencyRates &rates, QString &tableName, TDateTime date)
{
    return ratesForConversion(rates, tableName, date);
}

Money ConvertCurrencyWith(const TCurrencyRates &rates, int fromIndex, int toIndex, Money amount)
{
    return convert(rates, fromIndex, toIndex, amount, kStepUnit);
}
