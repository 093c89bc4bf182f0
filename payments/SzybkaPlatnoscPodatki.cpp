/*
 * Works out what a tax transfer carries: the due date and period, the tax-office account kind, the
 * title fields, the payer's identifier and the late-payment interest. QuickTaxPayment turns a code
 * offered by QuickTaxPayments into a filled record by way of the rule table. The chooser items are
 * plain text with a code before the colon, and ItemCode cuts that code out again for the title
 * fields. No function changes state kept between calls, but QuickTaxPayment reads today's date, so
 * its result depends on the day.
 */
#include "payments/SzybkaPlatnoscPodatki.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/Format.h"
#include "core/Validators.h"
#include "core/WorkingDays.h"
#include "core/TaxTables.h"

namespace {

struct TQuickRule {
    int Code;
    const char16_t *Formularz;
    const char16_t *Konto;
    bool Quarterly;
    int Days; // after the last day of the month or quarter paid for
};

// Codes must stay unique: the search in QuickTaxPayment runs to the end, so a later duplicate
// would win.
const TQuickRule kRules[] = {
    {150, u"VAT7", u"-222-2", false, 25}, {151, u"VAT7K", u"-222-2", true, 25},
    {160, u"PIT4R", u"-222-3", false, 20}, {170, u"PIT5", u"-222-3", false, 20},
    {171, u"PPL", u"-222-3", false, 20},   {180, u"PPE", u"-222-3", false, 20},
    {181, u"PPE", u"-222-3", true, 20},    {182, u"KP", u"-222-7", false, 7},
    {190, u"PIT8", u"-222-3", false, 20},  {191, u"PIT8B", u"-222-3", false, 20},
    {192, u"CIT2", u"-222-1", false, 20},  {195, u"AKC", u"-222-4", false, 25},
};

} // namespace

const QList<TQuickTaxPaymentItem> &QuickTaxPayments()
{
    // Each code here needs its row in kRules; without one, choosing the item gives an invalid
    // record.
    static const QList<TQuickTaxPaymentItem> items = {
        {QStringLiteral(u"VAT7 za miesiąc"), 150},    {QStringLiteral(u"RYCZAŁT za miesiąc"), 180},
        {QStringLiteral(u"PIT5 za miesiąc"), 170},    {QStringLiteral(u"PPL za miesiąc"), 171},
        {QStringLiteral(u"VAT7K za kwartał"), 151},   {QStringLiteral(u"RYCZAŁT za kwartał"), 181},
        {QStringLiteral(u"KARTA za miesiąc"), 182},   {QStringLiteral(u"PIT4R za miesiąc"), 160},
        {QStringLiteral(u"PIT8 za miesiąc"), 190},    {QStringLiteral(u"PIT8B za miesiąc"), 191},
        {QStringLiteral(u"CIT2 za miesiąc"), 192},    {QStringLiteral(u"AKC za miesiąc"), 195},
    };
    return items;
}

void QuickTaxPayment(int code, TSzybkaPlatnoscPodatki &payment)
{
    // Cleared first, so an unknown code leaves nothing of an earlier payment in a reused record.
    payment = TSzybkaPlatnoscPodatki();
    const TQuickRule *rule = nullptr;
    for (const TQuickRule &r : kRules)
        if (r.Code == code)
            rule = &r;
    if (!rule)
        return;
    // The month or quarter paid for is the one before today's; the year and
    // period are its own, whatever day the deadline falls on.
    const TDateTime periodEnd = rule->Quarterly ? FirstDayOfQuarter(Today()) - 1 : FirstDayOfMonth(Today()) - 1;
    // Counted from the period's last day, Days is the day of the next month: for code 150 on 10
    // May the period ends on 30 April, and 25 days later is 25 May.
    TDateTime due = periodEnd + rule->Days;
    // 31 December plus 20 days is 20 January; 11 more make it 31 January.
    if (code == 180 && MonthOf(due) == 1)
        due += 11; // December's lump sum is due on 31 January
    // The table's 7 days would give 7 January, so the date is replaced outright, in the year of
    // the period.
    if (code == 182 && MonthOf(due) == 1 && MonthOf(periodEnd) == 12)
        due = EncodeDate(YearOf(periodEnd), 12, 28); // December's card tax is paid before the year ends
    payment.Valid = true;
    // Moved only after the December exceptions, so that their dates are shifted off non-working
    // days too.
    payment.Termin = NextWorkingDay(false, due);
    payment.Rok = QString::number(YearOf(periodEnd));
    payment.Okres = rule->Quarterly ? QStringLiteral("K0%1").arg(QuarterOf(periodEnd))
                                    : QStringLiteral("M%1").arg(MonthOf(periodEnd), 2, 10, QLatin1Char('0'));
    payment.Formularz = QString::fromUtf16(rule->Formularz);
    payment.RodzajKonta = QString::fromUtf16(rule->Konto);
}

QStringList TaxPeriodItems()
{
    QStringList items{QStringLiteral(u"R: cały rok")};
    for (int q = 1; q <= 4; ++q)
        items.append(Format(u"K0%d: %d. kwartał roku", {q, q}));
    for (int m = 1; m <= 12; ++m)
        items.append(Format(u"M%.02d: %d. miesiąc roku - %s", {m, m, LongMonthName(m)}));
    items.append(QStringLiteral(u"D0101: pierwsza dekada stycznia"));
    items.append(QStringLiteral(u"D0201: druga dekada stycznia"));
    return items;
}

QStringList TaxAccountItems()
{
    // TaxAccountMatchesForm compares the start of these texts, so the suffix must come first and
    // be spelled as in ExpectedTaxAccountKind.
    return {QStringLiteral(u"-222-1: podatek dochodowy od osób prawnych (CIT)"),
            QStringLiteral(u"-222-2: podatek od towarów i usług (VAT)"),
            QStringLiteral(u"-222-3: podatek dochodowy od osób fizycznych (PIT)"),
            QStringLiteral(u"-222-4: podatek akcyzowy"), QStringLiteral(u"-222-7: karta podatkowa")};
}

QStringList TaxIdKindItems()
{
    // The kind number in TaxIdField and IsValidTaxId follows this order, not the type letter: kind
    // 3 is the item beginning with "1".
    return {QStringLiteral("N: NIP"), QStringLiteral("R: REGON"), QStringLiteral("P: PESEL"),
            QStringLiteral(u"1: dowód osobisty"), QStringLiteral("2: paszport")};
}

QString ExpectedTaxAccountKind(const QString &formSymbol)
{
    static const struct {
        const char16_t *Prefix;
        const char16_t *Kind;
    } rules[] = {
        {u"VAT", u"-222-2"},  {u"AKC", u"-222-4"}, {u"PIT16", u"-222-7"}, {u"PIT-16", u"-222-7"},
        {u"KARTA", u"-222-7"}, {u"KP", u"-222-7"},  {u"CIT", u"-222-1"},   {u"PIT", u"-222-3"},
        {u"PPD", u"-222-3"},  {u"PPE", u"-222-3"},
    };
    const QString symbol = formSymbol.trimmed();
    // The first matching prefix wins, so PIT16 and PIT-16 must stand before PIT: "PIT-16A" gives
    // "-222-7", while "PIT-5" falls through to "-222-3".
    for (const auto &r : rules)
        if (symbol.startsWith(QString::fromUtf16(r.Prefix), Qt::CaseInsensitive))
            return QString::fromUtf16(r.Kind);
    return QString();
}

bool TaxAccountMatchesForm(const QString &formSymbol, const QString &accountItem)
{
    const QString kind = ExpectedTaxAccountKind(formSymbol);
    return kind.isEmpty() || accountItem.startsWith(kind);
}

void RequireTaxOfficeAccount(const QString &formSymbol, const QString &accountItem, const QString &account)
{
    if (!TaxAccountMatchesForm(formSymbol, accountItem))
        RaiseError(QStringLiteral(u"Wykryłem niezgodność numeru konta z tytułem wpłaty!\r\n"
                                  u"Cofnij się i sprawdź, czy wpłacasz podatek na właściwe konto."));
    if (account.trimmed().isEmpty())
        RaiseError(QStringLiteral(u"Urząd skarbowy nie ma numeru konta dla tego rodzaju podatku!"));
}

QString ItemCode(const QString &item)
{
    const qsizetype colon = item.indexOf(u':');
    return colon < 0 ? item : item.left(colon);
}

QString TaxPeriodField(const QString &year, const QString &periodItem)
{
    // Five characters hold the longest period code, such as D0101; the whole-year item gives just
    // "07R" for 2007.
    return year.right(2) + ItemCode(periodItem).trimmed().left(5);
}

QString TaxFormField(const QString &formItem)
{
    QString result;
    // Filtered before the cut to six, so dropped characters use up no room: "PIT-16A" becomes
    // "PIT16A", not "PIT16".
    for (const QChar c : ItemCode(formItem))
        if (c.isLetterOrNumber() || c == u'.' || c == u'_')
            result += c;
    return result.left(6);
}

QString TaxLiabilityField(const QString &liabilityItem) { return ItemCode(liabilityItem).left(19); }

QString TaxIdField(int kind, const QString &text)
{
    QString result;
    for (const QChar c : text) {
        if (c.isDigit())
            result += c;
        else if (kind >= 3 && c.isLetter())
            result += c.toUpper();
    }
    return result;
}

bool IsValidTaxId(int kind, const QString &text)
{
    const QString id = TaxIdField(kind, text);
    switch (kind) {
    case 0:
        return IsValidNip(id);
    case 1:
        return IsValidRegon(id);
    case 2:
        return IsValidPesel(id);
    default:
        return id.size() > 8;
    }
}

TTaxInterest TaxInterest(bool enabled, Money liability, TDateTime paidOn, TDateTime dueDate)
{
    TTaxInterest r;
    r.Odsetki = ComputeInterest(ikTaxArrears, enabled, liability, Money(), paidOn, dueDate);
    // The limit is 6,60 zł and is itself paid. With a liability of 100 zł, interest of 7 zł makes
    // Kwota 107 zł; interest of 6 zł leaves it at 100 zł, yet Odsetki still holds the 6 zł, so
    // Placone tells whether it was added.
    r.Placone = r.Odsetki >= Money::FromUnits(66000);
    if (r.Placone) {
        r.Zobowiazanie = QStringLiteral("W TYM ODS.") + MoneyToText(r.Odsetki);
        r.Opis = QStringLiteral(u"odsetki za zwłokę wynoszą ") + MoneyToText(r.Odsetki);
        r.Kwota = liability + r.Odsetki;
    } else {
        r.Opis = QStringLiteral(u"- odsetek poniżej 6,60 zł nie płaci się.");
        r.Kwota = liability;
    }
    return r;
}
