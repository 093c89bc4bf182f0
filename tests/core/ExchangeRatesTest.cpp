#include "core/ExchangeRates.h"
#include "core/IniFile.h"
#include "core/Settings.h"
#include "support/FixedClock.h"
#include "support/TempFolder.h"

#include <QFile>
#include <gtest/gtest.h>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace ExchangeRatesTestFile {

namespace {

Money M(const char *text) { return StrToMoney(QString::fromLatin1(text)); }

class ExchangeRates : public ::testing::Test {
protected:
    TTempProgramFolder tmp;
    ExchangeRates() { FinishExchangeRates(); }
    ~ExchangeRates() override { FinishExchangeRates(); }

    void CopyArchives() const
    {
        for (int year : {2004, 2005, 2006}) {
            const QString name = QStringLiteral("waluty_archiwum_%1.ini").arg(year);
            ASSERT_TRUE(QFile::copy(QStringLiteral(MORWEK_TESTS_DIR "/core/data" "/rates/") + name, tmp.Program() + name));
        }
    }

    // Stores a table for the day with the given USD rate and name.
    static void StoreDay(TDateTime day, const char *usd, const QString &name)
    {
        CurrentRates.Clear();
        CurrentRates.SetRate(16, M(usd));
        LatestRatesDate = day;
        PreviousRatesDate = 0;
        CurrentRatesTableName = name;
        ASSERT_TRUE(SaveCurrentRates());
    }
};

} // namespace

TEST_F(ExchangeRates, FilesLiveInTheProgramFolder)
{
    EXPECT_EQ(ExchangeRatesFileName(), tmp.Program() + QStringLiteral("kursy_walut.dat"));
    EXPECT_EQ(RateArchive2004FileName(), tmp.Program() + QStringLiteral("waluty_archiwum_2004.ini"));
    EXPECT_EQ(RateArchive2006FileName(), tmp.Program() + QStringLiteral("waluty_archiwum_2006.ini"));
}

TEST_F(ExchangeRates, SaveThenLoadRoundTripsAndTheEuroRowsShareRow35)
{
    const TDateTime latest = EncodeDate(2007, 3, 16);
    const TDateTime previous = EncodeDate(2007, 3, 15);
    TCurrencyRates saved;
    for (int row = 0; row <= kLastCurrencyIndex; ++row)
        saved.SetRate(row, Money::FromUnits(30000 + 17 * row)); // distinct, 0.0001 steps
    saved.SetRate(26, Money()); // a zero rate is stored as 0, not dropped
    CurrentRates = saved;
    LatestRatesDate = latest;
    PreviousRatesDate = previous;
    CurrentRatesTableName = QStringLiteral("53/A/NBP/2007");
    ASSERT_TRUE(SaveCurrentRates());

    const QString file = ExchangeRatesFileName();
    QString raw;
    ASSERT_TRUE(IniReadValue(file, u"Aktualizacja", u"Ostatnia", raw));
    EXPECT_EQ(raw, QString::number(39157));
    ASSERT_TRUE(IniReadValue(file, u"Aktualizacja", u"Przedostatnia", raw));
    EXPECT_EQ(raw, QString::number(39156));
    ASSERT_TRUE(IniReadValue(file, u"39157", u"100JPY", raw));
    EXPECT_EQ(raw, QString::number(30000 + 17 * 10));
    ASSERT_TRUE(IniReadValue(file, u"39157", u"1EUR", raw));
    EXPECT_EQ(raw, QString::number(30000 + 17 * 35));
    ASSERT_TRUE(IniReadValue(file, u"39157", u"1CYP", raw));
    EXPECT_EQ(raw, QStringLiteral("0"));
    ASSERT_TRUE(IniReadValue(file, u"39157", u"1zł", raw));
    // "Nazwa" and one key per distinct code: the euro rows write one key.
    EXPECT_EQ(IniReadSectionKeys(file, u"39157").size(), 1 + 24);

    FinishExchangeRates();
    IniForgetCachedFiles();
    LoadLatestRates();
    EXPECT_EQ(LatestRatesDate, latest);
    EXPECT_EQ(PreviousRatesDate, previous);
    EXPECT_EQ(CurrentRatesTableName, QStringLiteral("53/A/NBP/2007"));
    for (int row = 0; row <= kLastCurrencyIndex; ++row) {
        const bool euro = CurrencyDefinition(row).Kod == QStringLiteral("EUR");
        EXPECT_EQ(CurrentRates[row], euro ? saved[35] : saved[row]) << row;
    }
    EXPECT_EQ(CurrentRates[-1], Money());
}

TEST_F(ExchangeRates, LoadingTheLatestTable)
{
    // Nothing stored: no days, no name, zero rates.
    LoadLatestRates();
    EXPECT_EQ(LatestRatesDate, 0);
    EXPECT_EQ(CurrentRatesTableName, QString());
    EXPECT_EQ(CurrentRates, TCurrencyRates());

    // A previous day equal to the latest is no previous day.
    StoreDay(EncodeDate(2007, 3, 16), "3,1234", QStringLiteral("53/A/NBP/2007"));
    WriteIniString(ExchangeRatesFileName(), QStringLiteral("Aktualizacja"), QStringLiteral("Przedostatnia"),
                   QString::number(39157));
    FinishExchangeRates();
    InitExchangeRates();
    EXPECT_EQ(LatestRatesDate, 39157);
    EXPECT_EQ(PreviousRatesDate, 0);
    EXPECT_EQ(CurrentRates[16], M("3,1234"));

    // An unreadable number is a zero rate.
    WriteIniString(ExchangeRatesFileName(), QStringLiteral("39157"), QStringLiteral("1USD"), QStringLiteral("abc"));
    LoadLatestRates();
    EXPECT_EQ(CurrentRates[16], Money());
    EXPECT_EQ(CurrentRatesTableName, QStringLiteral("53/A/NBP/2007"));
}

TEST_F(ExchangeRates, DayWithoutTableGivesNoRates)
{
    CopyArchives();
    TCurrencyRates rates;
    rates.SetRate(16, M("1"));
    QString name = QStringLiteral("x");
    EXPECT_FALSE(LoadRatesOfDay(rates, name, EncodeDate(2003, 6, 2)));
    EXPECT_EQ(rates, TCurrencyRates());
    EXPECT_EQ(name, QString());
    // A year of the archives, but a day it does not have.
    EXPECT_FALSE(LoadRatesOfDay(rates, name, EncodeDate(2004, 6, 1)));
}

TEST_F(ExchangeRates, ArchivesOfTheThreeYears)
{
    CopyArchives();
    struct Case {
        int y, m, d;
        int index;
        const char *rate;
        const char *table;
    };
    const Case cases[] = {
        {2004, 1, 2, 16, "3,7204", "1/A/NBP/2004"}, // USD
        {2004, 1, 2, 1, "4,7170", "1/A/NBP/2004"},  // every euro row reads the EUR column
        {2004, 1, 2, 35, "4,7170", "1/A/NBP/2004"},
        {2004, 1, 2, 10, "3,4800", "1/A/NBP/2004"}, // per 100 JPY
        {2004, 1, 2, 30, "7,0500", "1/A/NBP/2004"}, // the LVL header field ends with a blank
        {2004, 1, 2, 19, "1,8100", "1/A/NBP/2004"},
        {2004, 1, 2, 23, "5,5300", "1/A/NBP/2004"},
        {2004, 1, 2, 0, "0", "1/A/NBP/2004"},       // złoty has no column
        {2004, 1, 5, 16, "0", "2/A/NBP/2004"},      // empty field
        {2004, 1, 5, 22, "0", "2/A/NBP/2004"},      // unreadable field
        {2004, 1, 5, 24, "2,8000", "2/A/NBP/2004"},
        {2005, 1, 3, 16, "3,0000", "1/A/NBP/2005"},
        {2005, 1, 3, 22, "4,0800", "1/A/NBP/2005"},
        {2005, 1, 3, 10, "2,9100", "1/A/NBP/2005"},
        {2005, 1, 3, 23, "4,6000", "1/A/NBP/2005"},
        {2006, 1, 2, 20, "5,3500", "1/A/NBP/2006"},
        {2006, 1, 2, 36, "0,6100", "1/A/NBP/2006"},
    };
    for (const Case &c : cases) {
        TCurrencyRates rates;
        QString name;
        ASSERT_TRUE(LoadRatesOfDay(rates, name, EncodeDate(c.y, c.m, c.d))) << c.y << '-' << c.d;
        EXPECT_EQ(rates[c.index], M(c.rate)) << c.y << '-' << c.d << " row " << c.index;
        EXPECT_EQ(name, QString::fromLatin1(c.table));
    }
    // A table of the store wins over the archive.
    StoreDay(EncodeDate(2004, 1, 2), "9,9999", QStringLiteral("z magazynu"));
    QString name;
    EXPECT_EQ(RateOfDay(name, 16, EncodeDate(2004, 1, 2)), M("9,9999"));
    EXPECT_EQ(name, QStringLiteral("z magazynu"));
}

TEST_F(ExchangeRates, FindCsvColumn)
{
    const QString header2004 = QStringLiteral(
        "1 USD;1 EUR;1 AUD;1 CYP;1 CZK;1 DKK;1 EEK;1 HKD;100 JPY;1 CAD;1 LTL;1 LVL ;1 MTL;1 NOK;1 ZAR;1 RUB;"
        "1 SKK;100 SIT;1 CHF;1 SEK;1 UAH;100 HUF;1 GBP;1 XDR;NR TAB;");
    EXPECT_EQ(FindCsvColumn(header2004, u"1 USD"), 1);
    EXPECT_EQ(FindCsvColumn(header2004, u"1 LVL"), 12);
    EXPECT_EQ(FindCsvColumn(header2004, u"1 lvl"), 12);
    EXPECT_EQ(FindCsvColumn(header2004, u"nr tab"), 25);
    EXPECT_EQ(FindCsvColumn(header2004, u"1 zł"), 0);
    EXPECT_EQ(FindCsvColumn(u";;Nr tabeli;", u"Nr tabeli"), 3);
}

TEST_F(ExchangeRates, RateOfDayFallsBackOnlyFromDaysOff)
{
    const TDateTime friday = EncodeDate(2007, 3, 16);
    StoreDay(friday, "3,1234", QStringLiteral("53/A/NBP/2007"));
    QString name;
    EXPECT_EQ(RateOfDay(name, 16, friday), M("3,1234"));
    EXPECT_EQ(RateOfDay(name, 16, EncodeDate(2007, 3, 18) + 0.5), M("3,1234")); // Sunday afternoon
    EXPECT_EQ(name, QStringLiteral("53/A/NBP/2007"));
    EXPECT_EQ(RateOfDay(name, 16, EncodeDate(2007, 3, 17)), M("3,1234")); // Saturday
    // A working day without its table has no rate.
    EXPECT_EQ(RateOfDay(name, 16, EncodeDate(2007, 3, 19)), Money());
    EXPECT_EQ(name, QString());
    // Easter Monday 2007 and the Sunday before fall back to the Friday 6 April.
    StoreDay(EncodeDate(2007, 4, 6), "3,0000", QStringLiteral("68/A/NBP/2007"));
    EXPECT_EQ(RateOfDay(name, 16, EncodeDate(2007, 4, 9)), M("3,0000"));
    EXPECT_EQ(RateOfDay(name, 16, EncodeDate(2007, 4, 8)), M("3,0000"));
}

TEST_F(ExchangeRates, ConvertCurrencyKeepsFourDecimals)
{
    CurrentRates.SetRate(16, M("3,1234"));
    CurrentRates.SetRate(10, M("2,5"));  // per 100 JPY
    CurrentRates.SetRate(22, M("3,8000"));
    CurrentRates.SetRate(19, M("1,1836")); // per 100 HUF
    struct Case {
        int from, to;
        const char *amount, *result;
    };
    const Case cases[] = {
        {16, 0, "100,00", "312,34"},
        {0, 10, "100,00", "4000,00"},
        {10, 0, "4000,00", "100,00"},
        {19, 0, "1000000,00", "11836,00"}, // at the rate as quoted, not 0,0118 per forint
        {0, 19, "11836,00", "1000000,00"},
        {19, 0, "1,00", "0,0118"},         // 0,011836 kept to 0,0001
        {16, 0, "0,55", "1,7179"},     // 1,71787 kept to 0.0001, not to the grosz
        {0, 16, "1,00", "0,3202"},     // 0,320164...
        {16, 22, "100,00", "82,1947"}, // through złoty: 312,34 / 3,8
        {0, 0, "12,3456", "12,3456"},
        {16, 0, "-100,00", "-312,34"},
        {17, 0, "100,00", "0"},  // no CHF rate
        {0, 17, "100,00", "0"},
        {-1, 0, "100,00", "0"},
        {0, -1, "100,00", "0"},
        {37, 0, "100,00", "0"},
        {0, 37, "100,00", "0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ConvertCurrency(c.from, c.to, M(c.amount)), M(c.result)) << c.from << "->" << c.to << ' ' << c.amount;
    // One rounding of the exact value, halves away from zero: 0,0003 GBP at
    // 3,5 is 10,5 units of a złoty.
    CurrentRates.SetRate(20, M("3,5"));
    EXPECT_EQ(ConvertCurrency(20, 0, M("0,0003")), M("0,0011"));
    EXPECT_EQ(ConvertCurrency(20, 0, M("-0,0003")), M("-0,0011"));
    // An amount goes once to the grosz: 0,0127 GBP is 0,04445 zł, not 0,0445
    // rounded again.
    EXPECT_EQ(ConvertCurrency(20, 0, M("0,0127")), M("0,0445"));
    EXPECT_EQ(ConvertCurrency(20, 0, M("0,0127"), kStepGrosz), M("0,04"));
    // A result beyond the money range is 0, not an error.
    CurrentRates.SetRate(17, Money::FromUnits(1));
    EXPECT_EQ(ConvertCurrency(0, 17, Money::FromInteger(900000000000000)), Money());
}

TEST_F(ExchangeRates, ConvertCurrencyOnDay)
{
    ScopedFixedClock clock(2007, 3, 20);
    StoreDay(EncodeDate(2007, 3, 16), "3,0000", QStringLiteral("53/A/NBP/2007"));
    StoreDay(EncodeDate(2007, 3, 17), "9,0000", QStringLiteral("sobota")); // a Saturday table is not used
    // Today converts at the current rates.
    CurrentRates.Clear();
    CurrentRates.SetRate(16, M("4,0000"));
    CurrentRatesTableName = QStringLiteral("55/A/NBP/2007");
    QString name;
    EXPECT_EQ(ConvertCurrencyOnDay(name, 16, 0, M("10"), EncodeDate(2007, 3, 20) + 0.25), M("40"));
    EXPECT_EQ(name, QStringLiteral("55/A/NBP/2007"));
    EXPECT_EQ(ConvertCurrencyOnDay(name, 16, 0, M("10"), EncodeDate(2007, 3, 16)), M("30"));
    EXPECT_EQ(ConvertCurrencyOnDay(name, 16, 0, M("10"), EncodeDate(2007, 3, 17)), M("30"));
    EXPECT_EQ(name, QStringLiteral("53/A/NBP/2007"));
    EXPECT_EQ(ConvertCurrencyOnDay(name, 16, 0, M("10"), EncodeDate(2007, 3, 18)), M("30"));
    // Monday 19 March has no table: the Friday's.
    EXPECT_EQ(ConvertCurrencyOnDay(name, 16, 0, M("10"), EncodeDate(2007, 3, 19)), M("30"));
    // No table at all: 0, except złoty to złoty, which needs none.
    EXPECT_EQ(ConvertCurrencyOnDay(name, 16, 0, M("10"), EncodeDate(2007, 1, 10)), Money());
    EXPECT_EQ(ConvertCurrencyOnDay(name, 0, 0, M("10"), EncodeDate(2007, 1, 10)), M("10"));
}

} // namespace ExchangeRatesTestFile
