#pragma once
// The central bank's average rates from the web: the download of the current
// table, the fill of the store with the last year's tables from the financial
// data server's daily quote files, and the texts of the start page and the
// top panel.
#include "core/Dates.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// The 24 main currencies (rows of the currency table) in the order of the
// form's grid and the choosers.
extern const int kMainCurrencies[24];

// Downloads the bank's page of table A and makes it the current table (the
// former becomes the previous one), dated today, and saves it. Offline:
// false at once. ask: asks before a second download on one day, and a
// failure raises "Nie udało się pobrać pliku!"; without it a failure gives
// false. A page without rates changes nothing and counts as failed.
bool DownloadCentralBankRates(bool ask);
// The road of the "update" commands: EnsureOnline, the download with the
// question, and on success "Pobrałem kursy walut." with the table's name and
// the rates as text. True when rates were downloaded.
bool UpdateRatesAndReport();
// The page's address on the bank's server.
QString CentralBankRatesUrl();
// The bytes of a web page as text: decoded by the charset its meta tag or
// header names (ISO-8859-2 when none), folded into the program's characters.
QString DecodeWebPage(const QByteArray &page);
// The parsing and saving half of the download: true, with the current table
// replaced and saved, when the page held at least one rate.
bool ApplyCentralBankPage(const QByteArray &page);

// "Kursy walut:" (or "Kursy walut z <long date>:") and one line per display
// currency, with the rise in green and the fall in maroon, then the table's
// name text.
void RatesInfoText(QString &text);
// "<b>EUR</b> :: GBP :: <b>USD</b> :: CHF" with their rates, "|", the name text.
void RatesTickerText(QString &text);
// The current table's name without "Tabela kursów nr" and "z dnia".
QString RatesTableNameText();
// "%.04f" of the rate with " +" for a rise and " -" for a fall against the
// previous table ("-" for no rate); html colours the marks.
QString RateCellText(int row, bool html);

// One entry of the table list: its text and the day it stands for (0 for
// the current table and for archive entries, whose date is in the text).
struct TRateTableEntry {
    QString Text;
    TDateTime Day = 0;
};
// "- bieżąca: " + the current name, then the stored tables, then (withArchives)
// the archive tables of 2006, 2005 and 2004 from the last to the first.
void FillRateTableList(QList<TRateTableEntry> &list, bool withArchives);

// The address of the financial data server's quote file of the day.
QString QuoteFileUrl(TDateTime day);
// Counts of an archive fill.
struct TRatesArchiveFill {
    int WorkingDays = 0;
    int Files = 0;
    int NewTables = 0;
    bool Cancelled = false;
};
// Reads one daily quote file into the store's section of the day (through the
// caller's write batch); true when it held at least one rate. valid tells
// whether the file had the quote layout.
bool StoreQuoteFile(const QByteArray &file, TDateTime day, bool &valid);
// Fetches the quote files of the working days from today - 365 to yesterday
// into the store (no message per day; a cancel of a download ends the fill
// with the counts so far), then saves the current table. progress is told of
// each day.
TRatesArchiveFill FillRatesArchive(const std::function<void(TDateTime day)> &progress);
