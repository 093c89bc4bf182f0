/*
 * Fetches the central bank's rate page and makes it the current table, formats the rates for
 * display, and fills an archive from daily quote files. A page goes through DecodeWebPage(),
 * parseBankPage() and applyParsed(); parsing changes no shared rates, so a refused page leaves the
 * current and previous tables alone. The archive path is separate: FillRatesArchive() has a
 * section written per day in the rates store, and FillRateTableList() lists those sections.
 * Parsing works in whole units of 1/10000, so binary fractions cannot shift a rate.
 */
#include "net/KursyWalut.h"

#include "core/CodePages.h"
#include "core/Cp1250.h"
#include "core/Currencies.h"
#include "core/DateParse.h"
#include "core/DateTimeFormat.h"
#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/ExchangeRates.h"
#include "core/IniFile.h"
#include "core/Money.h"
#include "core/Settings.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "core/WorkingDays.h"
#include "net/DeploymentValues.h"
#include "net/VqxDownloadFile.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <cstdint>

const int kMainCurrencies[24] = {0, 22, 16, 10, 20, 17, 3, 13, 18, 26, 31, 2, 19, 27, 29, 30, 34, 11, 24, 28, 32, 33, 36, 23};

namespace {

// The start page's display currencies (0: an empty place).
const int kDisplayCurrencies[9] = {22, 16, 10, 17, 20, 33, 2, 34, 36};

QString storeKey(int row)
{
    const TDefinicjaWaluty &c = CurrencyDefinition(row);
    return QString::number(c.Jednostki) + c.Kod;
}

QString rateText(Money rate) { return FormatSafe(u"%.04f", {rate.Value()}); }

// The charset a page names in a meta tag (or an HTTP-equiv header copy); empty when none.
QString pageCharset(const QByteArray &page)
{
    static const QRegularExpression re(QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9_\\-]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    // Latin-1 gives one character per byte, so the search works before the charset is known. A
    // charset named after the first 4096 bytes is not seen.
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(page.left(4096)));
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

// A quote file's closing rate ("3.77125") × 10000, rounded half up, read
// exactly from its digits; 0 when it is no such number.
qint64 quoteUnits(const QString &field)
{
    static const QRegularExpression number(QStringLiteral("^(\\d{1,9})(?:[.,](\\d*))?$"));
    const QRegularExpressionMatch m = number.match(field.trimmed());
    if (!m.hasMatch())
        return 0;
    // The added zeros let both cuts below work on a short or absent fraction. "3.77125" gives
    // 30000 + 7712 + 5000 less the 5000 already in 7712's place, that is 37712, and the fifth
    // digit 5 lifts it to 37713; "4" gives 40000.
    const QString fraction = m.captured(2) + QStringLiteral("00000");
    qint64 units = m.captured(1).toLongLong() * 10000 + fraction.left(4).toLongLong();
    if (fraction.at(4) >= u'5')
        ++units;
    return units;
}

// The result of one pass over the page. Problem holds the first fault only, while Missing collects
// the codes; RateCount, Problem and Missing have to be looked at before Rates may be used.
struct TParsedPage {
    TCurrencyRates Rates;
    QString Name;
    int RateCount = 0;
    // Why the table cannot replace the stored one (empty: it can).
    QString Problem;
    // The codes the stored current table has and the page lacks.
    QStringList Missing;
};

// A rate as the page writes it ("0,023325") for pageUnits units, as the
// store's units (rate × 10000) for ourUnits units, rounded half up and read
// exactly from its digits; -1 when it is no such number.
qint64 rateUnitsFor(const QString &digits, const QString &fraction, qint64 pageUnits, qint64 ourUnits)
{
    // value = digits.fraction; units = value × 10000 × ourUnits / pageUnits.
    __int128 numerator = digits.toLongLong();
    __int128 scale = 1;
    for (const QChar ch : fraction) {
        numerator = numerator * 10 + (ch.unicode() - u'0');
        scale *= 10;
    }
    numerator *= 10000 * __int128(ourUnits);
    const __int128 denominator = scale * pageUnits;
    // Adding half the denominator before dividing rounds half up. For "0,023325" per 1 unit and a
    // table of 100 units, the numerator is 23325 × 1,000,000 and the denominator 1,000,000, so
    // units is 23325, or 2.3325.
    const __int128 units = (2 * numerator + denominator) / (2 * denominator);
    return units > __int128(INT64_MAX / 2) ? -1 : qint64(units);
}

// Reads the page's rows. A row counts when its fourth field is a number: its
// third must then be "<units> <code>". Codes the currency table does not
// know are passed over (the bank lists more currencies than the program); a
// row's units are taken as written and the rate turned to the table's units
// (the yen's "1 JPY 0,023325" is 2,3325 for 100 JPY). A rate that is not
// above 0, a code listed twice or a row without units makes the page unfit.
TParsedPage parseBankPage(const QByteArray &page)
{
    static const QRegularExpression rateRe(QStringLiteral("^([-+\\x{2212}]?)\\s*(\\d{1,9})(?:[.,](\\d{1,12}))?$"));
    static const QRegularExpression codeRe(QStringLiteral("^(\\d{1,7})\\s+([A-Za-z]{3,})$"));
    TParsedPage parsed;
    QSet<QString> seen;
    const QString text = HtmlToOneLine(DecodeWebPage(page));
    const QString marker = QStringLiteral(u"tabela kursów nr");
    for (const QString &raw : text.split(QRegularExpression(QStringLiteral("\\r\\n|\\n|\\r")))) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype at = line.indexOf(marker, 0, Qt::CaseInsensitive);
        if (at >= 0) {
            QString name = CapitalizeAddress(line.mid(at).simplified());
            name.replace(QStringLiteral("Nbp"), QStringLiteral("NBP"));
            parsed.Name = name;
            continue;
        }
        const QStringList fields = line.split(u'\t');
        if (fields.size() < 4)
            continue;
        const QString rateField = fields[3].trimmed();
        // A rate with the minus sign U+2212 is let through so that it reaches the sign test below
        // and makes the page unfit, instead of being skipped like a heading.
        if (!IsNumberText(rateField) && !rateField.startsWith(QChar(0x2212)))
            continue;
        const QString codeField = fields[2].simplified();
        const QRegularExpressionMatch rate = rateRe.match(rateField);
        const QRegularExpressionMatch code = codeRe.match(codeField);
        // Units of 0 come here too, as rateUnitsFor() divides by them. A field of just "USD" makes
        // the page unfit when the table knows USD; a last word that is no known code is ignored.
        if (!code.hasMatch() || code.captured(1).toLongLong() <= 0) {
            // Another table's row is passed over; a currency's row without its units is not.
            const QString last = codeField.section(u' ', -1).toUpper();
            bool currencyRow = false;
            for (int row = 1; row <= kLastCurrencyIndex && !currencyRow; ++row)
                currencyRow = CurrencyDefinition(row).Kod == last;
            if (currencyRow && parsed.Problem.isEmpty())
                parsed.Problem = QStringLiteral(u"wiersz „%1” nie podaje liczby jednostek i kodu waluty.")
                                     .arg(fields.mid(1, 3).join(u' ').simplified());
            continue;
        }
        const QString kod = code.captured(2).toUpper();
        bool known = false;
        for (int row = 1; row <= kLastCurrencyIndex && !known; ++row)
            known = CurrencyDefinition(row).Kod == kod;
        if (!known)
            continue;
        if (seen.contains(kod)) {
            if (parsed.Problem.isEmpty())
                parsed.Problem = QStringLiteral(u"waluta %1 występuje w tabeli więcej niż raz.").arg(kod);
            continue;
        }
        // Marked before the rate is checked, so a listed currency with a bad rate is reported as a
        // problem and not as missing too. Unknown codes do not get this far, so their repeats do
        // no harm.
        seen.insert(kod);
        if (!rate.hasMatch() || (!rate.captured(1).isEmpty() && rate.captured(1) != QStringLiteral("+"))) {
            if (parsed.Problem.isEmpty())
                parsed.Problem = QStringLiteral(u"kurs waluty %1 nie jest liczbą dodatnią: %2").arg(kod, rateField);
            continue;
        }
        const qint64 pageUnits = code.captured(1).toLongLong();
        // There is no break after SetRate(): each table row with this code gets the rate, turned
        // to its own units.
        for (int row = 1; row <= kLastCurrencyIndex; ++row) {
            const TDefinicjaWaluty &c = CurrencyDefinition(row);
            if (c.Kod != kod)
                continue;
            const qint64 units = rateUnitsFor(rate.captured(2), rate.captured(3), pageUnits, c.Jednostki);
            // A positive rate can still round to nothing: 0,00001 for 1 unit, in a table of 1
            // unit, is 0.1 and becomes 0. Stored, it would read as no rate at all.
            if (units <= 0) {
                if (parsed.Problem.isEmpty())
                    parsed.Problem = QStringLiteral(u"kurs waluty %1 nie jest liczbą dodatnią: %2 za %3 %1.")
                                         .arg(kod, rateField)
                                         .arg(pageUnits);
                break;
            }
            parsed.Rates.SetRate(row, Money::FromUnits(units));
        }
        ++parsed.RateCount;
    }
    // A currency of the stored table the page lacks would be lost with it.
    for (int row = 1; row <= kLastCurrencyIndex; ++row) {
        const QString kod = CurrencyDefinition(row).Kod;
        // CurrentRates must still hold the stored table here, so parsing has to come before
        // applyParsed(). With no stored rates nothing can be missing, and two table rows sharing a
        // code yield one entry.
        if (CurrentRates[row] != Money() && !seen.contains(kod) && !parsed.Missing.contains(kod))
            parsed.Missing.append(kod);
    }
    return parsed;
}

// The reason a page was not taken, as the user and the error log read it.
QString refusedTableText(const QString &reason)
{
    return QStringLiteral(u"Pobrana tabela kursów walut nie została przyjęta: ") + reason + kCrLfText +
           QStringLiteral(u"Bieżąca tabela kursów pozostaje bez zmian.");
}

QString missingText(const QStringList &missing)
{
    return QStringLiteral(u"brakuje w niej walut, które ma tabela bieżąca: ") + missing.join(QStringLiteral(", ")) +
           QLatin1Char('.');
}

bool applyParsed(const TParsedPage &parsed)
{
    // The copy comes first: after the next assignment to CurrentRates the old values would be
    // gone, and RateCellText() needs them to show a rise or a fall.
    PreviousRates = CurrentRates;
    PreviousRatesDate = LatestRatesDate;
    CurrentRates = parsed.Rates;
    if (!parsed.Name.isEmpty())
        CurrentRatesTableName = parsed.Name;
    // The day of the download, whatever day the page names.
    LatestRatesDate = Today();
    return SaveCurrentRates();
}

} // namespace

QString CentralBankRatesUrl() { return DeploymentUrl(TDeployment::BankRatesHost, QStringLiteral("Kursy/KursyA.html")); }

QString DecodeWebPage(const QByteArray &page)
{
    // The charset is looked for in the raw bytes, before any decoding. UTF-8 text is then folded
    // to the Windows-1250 letters, the set the other two branches yield.
    const QString charset = pageCharset(page);
    if (charset == QStringLiteral("utf-8") || charset == QStringLiteral("utf8"))
        return FoldToCp1250(QString::fromUtf8(page));
    if (charset == QStringLiteral("windows-1250") || charset == QStringLiteral("cp1250"))
        return DecodeCp1250(page);
    // ISO-8859-2, and the default: its Polish letters made Windows-1250's.
    return DecodeCp1250(RecodePolishText(7, 4, page));
}

// One missing currency is enough to refuse the page, as no question is put here. A false can also
// come from SaveCurrentRates(), after the tables in memory were replaced.
bool ApplyCentralBankPage(const QByteArray &page)
{
    const TParsedPage parsed = parseBankPage(page);
    if (parsed.RateCount == 0 || !parsed.Problem.isEmpty() || !parsed.Missing.isEmpty())
        return false;
    return applyParsed(parsed);
}

// With ask, questions are put and failures raised. Without it they come back as false, and a table
// refused for its content is logged.
bool DownloadCentralBankRates(bool ask)
{
    if (IsOffline())
        return false;
    if (ask && LatestRatesDate != 0 && DateOnly(LatestRatesDate) == Today() &&
        !UiHooks().MessageDialog(QStringLiteral(u"Kursy walut już były dziś pobierane.") + kCrLfText +
                                 QStringLiteral(u"Bieżąca tabela to: ") + CurrentRatesTableName + kCrLfText +
                                 QStringLiteral(u"Pobrać kursy walut jeszcze raz?")))
        return false;
    // The destructor clears the progress display on each way out below, also when an exception
    // passes through.
    struct TClear {
        ~TClear() { UiHooks().ClearProgress(); }
    } clear;
    UiHooks().ShowProgress(1, 7, QStringLiteral("Pobieram kursy walut z NBP"));
    const QByteArray page = DownloadBytes(CentralBankRatesUrl(), ask, DownloadLimitRates);
    UiHooks().ShowProgress(2, 7, QStringLiteral(u"Analizuję kursy walut"));
    const TParsedPage parsed = page.isEmpty() ? TParsedPage() : parseBankPage(page);
    if (parsed.RateCount == 0) {
        // An empty answer or an error page: the current table stays as it is.
        if (ask)
            RaiseError(QStringLiteral(u"Nie udało się pobrać pliku!"));
        return false;
    }
    // A table that does not hold together never replaces the stored one.
    const auto refuse = [ask](const QString &reason) {
        const QString text = refusedTableText(reason);
        // Logged before RaiseError(), so the entry is made even if that call does not return. Line
        // breaks become spaces, which keeps the entry on one line.
        LogError(QString(text).replace(kCrLfText, QStringLiteral(" ")));
        if (ask)
            RaiseError(text);
        return false;
    };
    // Tested before Missing because no answer can waive a problem, while the user may accept a
    // missing currency.
    if (!parsed.Problem.isEmpty())
        return refuse(parsed.Problem);
    if (!parsed.Missing.isEmpty()) {
        // Only the user may let a currency go from the current table.
        if (!ask)
            return refuse(missingText(parsed.Missing));
        if (!UiHooks().MessageDialog(
                QStringLiteral(u"W pobranej tabeli kursów walut brakuje walut, które ma tabela bieżąca: ") +
                parsed.Missing.join(QStringLiteral(", ")) + QLatin1Char('.') + kCrLfText +
                QStringLiteral(u"Czy mimo to przyjąć pobraną tabelę? Kursów tych walut nie będzie w tabeli "
                               u"bieżącej.")))
            return false;
    }
    UiHooks().ShowProgress(5, 7, QStringLiteral("Ustawiam kursy walut NBP"));
    UiHooks().ShowProgress(6, 7, QStringLiteral(u"Zapisuję kursy walut"));
    return applyParsed(parsed);
}

bool UpdateRatesAndReport()
{
    // Called first because DownloadCentralBankRates() returns a bare false when offline, with no
    // message.
    EnsureOnline();
    if (!DownloadCentralBankRates(true))
        return false;
    QString info;
    RatesInfoText(info);
    UiHooks().MessageDialog(QStringLiteral(u"%Pobrałem kursy walut.") + kCrLfText + CurrentRatesTableName + kCrLfText +
                            HtmlToText(info));
    return true;
}

QString RateCellText(int row, bool html)
{
    const Money rate = CurrentRates[row];
    if (rate == Money())
        return QStringLiteral("-");
    const Money previous = PreviousRates[row];
    const QString text = rateText(rate);
    // There is no mark without a different rate to compare with. A rate of 3.7713 after 3.7650
    // gets " +", and after 3.7800 it gets " -".
    if (previous == Money() || previous == rate)
        return text;
    if (rate > previous)
        return html ? QStringLiteral("<font color=\"clGreen\">") + text + QStringLiteral(" +</font>")
                    : text + QStringLiteral(" +");
    return html ? QStringLiteral("<font color=\"clMaroon\">") + text + QStringLiteral(" -</font>")
                : text + QStringLiteral(" -");
}

QString RatesTableNameText()
{
    // Cuts a copy, so the stored name stays whole. "Tabela kursów nr 12/A z dnia 5 maja" becomes
    // "12/A 5 maja", with simplified() closing the gap in the middle.
    QString name = CurrentRatesTableName;
    name.remove(QStringLiteral(u"Tabela kursów nr"), Qt::CaseInsensitive);
    name.remove(QStringLiteral("z dnia"), Qt::CaseInsensitive);
    return name.simplified();
}

void RatesInfoText(QString &text)
{
    text = DateOnly(LatestRatesDate) == Today()
               ? QStringLiteral("Kursy walut:")
               : QStringLiteral("Kursy walut z ") + FormatDateLong(LatestRatesDate) + QStringLiteral(":");
    for (int row : kDisplayCurrencies) {
        if (row == 0)
            continue;
        const TDefinicjaWaluty &c = CurrencyDefinition(row);
        AppendLine(text, FormatSafe(u"%d %s  <b>%s</b>", {c.Jednostki, c.Kod, RateCellText(row, true)}));
    }
    AppendLine(text, RatesTableNameText());
}

void RatesTickerText(QString &text)
{
    // Rates are asked for without HTML, so a change shows as a plain + or - and RateCellText()
    // adds no colour tags to the ticker.
    const auto one = [](int row) {
        const TDefinicjaWaluty &c = CurrencyDefinition(row);
        return FormatSafe(u"%d %s = %s", {c.Jednostki, c.Kod, RateCellText(row, false)});
    };
    text = QStringLiteral("<b>") + one(22) + QStringLiteral("</b> :: ") + one(20) + QStringLiteral(" :: <b>") +
           one(16) + QStringLiteral("</b> :: ") + one(17) + QStringLiteral("|") + RatesTableNameText();
}

void FillRateTableList(QList<TRateTableEntry> &list, bool withArchives)
{
    list.clear();
    list.append({QStringLiteral(u"- bieżąca: ") + CurrentRatesTableName, 0});
    const QString store = ExchangeRatesFileName();
    TIniReadScope scope;
    for (const QString &section : IniReadSectionNames(store)) {
        bool ok = false;
        // Day tables are the sections named by a plain day number, as StoreQuoteFile() writes
        // them; sections with other names are passed over.
        const qint64 day = section.toLongLong(&ok);
        if (!ok || day == 0)
            continue;
        const QString name = ReadIniString(store, section, QStringLiteral("Nazwa"), QString());
        if (!name.isEmpty())
            list.append({name, TDateTime(day)});
    }
    if (!withArchives)
        return;
    const QString archives[3] = {RateArchive2006FileName(), RateArchive2005FileName(), RateArchive2004FileName()};
    for (const QString &file : archives) {
        const QStringList keys = IniReadSectionKeys(file, QStringLiteral(u"Kurs średni"));
        // Runs backwards, so the last key of a file is listed first. The key travels as written
        // inside <?…?> in the text, and the entry's date stays 0, unlike that of a stored day
        // table.
        for (qsizetype i = keys.size() - 1; i >= 0; --i) {
            TDateTime date = 0;
            if (!TryParseDateText(keys[i], date) || date == 0)
                continue;
            list.append({FormatSafe(u"%s: Archiwum: tabela z %s<?%s?>",
                                    {FormatDateIso(date), FormatDateLong(date), keys[i]}),
                         0});
        }
    }
}

QString QuoteFileUrl(TDateTime day)
{
    // Day, month and year take two digits each: 5 March 2009 asks for c050309.prn.
    return DeploymentUrl(TDeployment::QuoteHost, QStringLiteral("dane/danesesji/archiwum/waluty/pr/c") +
                                                     FormatDateTime(u"ddmmyy", day) + QStringLiteral(".prn"));
}

bool StoreQuoteFile(const QByteArray &file, TDateTime day, bool &valid)
{
    const QStringList lines = DecodeCp1250(file).toUpper().split(QRegularExpression(QStringLiteral("\\r\\n|\\n")));
    // The header line tells a quote file from some other answer, such as an error page. valid can
    // be true while the result is false: the file was right but gave no usable rate.
    valid = lines.size() > 4 && lines[0].trimmed() == QStringLiteral("<TICKER>,<DATE>,<PER>,<CLOSE>,<VOL>");
    if (!valid)
        return false;
    const QString store = ExchangeRatesFileName();
    const QString section = QString::number(qint64(DateOnly(day)));
    bool any = false;
    for (int row = 1; row <= kLastCurrencyIndex; ++row) {
        const TDefinicjaWaluty &c = CurrencyDefinition(row);
        // Tickers are looked up as code, underscore and units, for example "JPY_100". The first
        // line that matches decides, even when its rate cannot be read.
        const QString prefix = c.Kod + u'_' + QString::number(c.Jednostki);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (!lines[i].startsWith(prefix))
                continue;
            // value(3) is the <CLOSE> field, or an empty text when the line is shorter;
            // quoteUnits() makes that 0, and nothing is written.
            const qint64 units = quoteUnits(lines[i].split(u',').value(3));
            if (units > 0) {
                WriteIniString(store, section, storeKey(row), QString::number(units));
                any = true;
            }
            break;
        }
    }
    // The name goes in only with at least one rate, because FillRateTableList() offers a day's
    // section as soon as it has a name.
    if (any)
        WriteIniString(store, section, QStringLiteral("Nazwa"),
                       FormatDateIso(day) + QStringLiteral(": Archiwum: tabela z ") + FormatDateLong(day));
    return any;
}

TRatesArchiveFill FillRatesArchive(const std::function<void(TDateTime day)> &progress)
{
    TRatesArchiveFill fill;
    const TDateTime today = Today();
    {
        TIniWriteBatch batch;
        for (TDateTime day = today - 365; day <= today - 1; day += 1) {
            if (!IsWorkingDay(day))
                continue;
            ++fill.WorkingDays;
            if (progress)
                progress(day);
            const QByteArray file = DownloadBytes(QuoteFileUrl(day), false, DownloadLimitRates);
            // Tested before the file is used, so a cancelled download is not stored. The break
            // still reaches Commit(), which takes in the days handled so far.
            if (LastDownloadCancelled()) {
                fill.Cancelled = true;
                break;
            }
            bool valid = false;
            // A day with an empty answer raises WorkingDays alone, since it fails the header test;
            // a right file without usable rates raises Files but not NewTables.
            if (StoreQuoteFile(file, day, valid))
                ++fill.NewTables;
            if (valid)
                ++fill.Files;
        }
        batch.Commit();
    }
    if (LatestRatesDate != 0)
        SaveCurrentRates();
    return fill;
}
