#pragma once
#include <array>
// Money values, the one rounding rule of the program, VAT arithmetic, the
// VAT rate codes and the standard amount texts and their parsing.
//
// A VAT rate code is a money value equal to the percentage (22 = 22 %); the
// special codes are -1 exempt, -2 not subject and -3 margin scheme, and a code
// of 0 or below carries no VAT. A currency index is a row of the currency
// table (core/Currencies.h): -1 none, 0 złoty, 1..36 foreign currencies.
//
// Texts use the system's separators: grouped texts "1.234,50", plain texts
// "1234,50". Two options change them: UzywajSkrotuPLN writes "PLN" instead of
// "zł", EuroJakoEUR writes the euro rows with "€" instead of their code.
//
// Except where a routine says otherwise, the routines here never raise; the
// few that can only fail when a result leaves the money range say so.
#include <QString>

#include <optional>
#include <QStringView>
#include <QtGlobal>
#include <compare>

// A signed count of 0.0001 zł. Sums and differences are exact; a product or
// quotient of two amounts is computed exactly and rounded once to the unit
// through RoundMoneyExact (halves away from zero). There is no product with a
// floating factor and no implicit conversion to or from floating point.
//
// A result outside the money range (about ±922 337 203 685 477 zł), and a
// division by zero, raise the base Exception.
class Money {
public:
    constexpr Money() = default;

    static constexpr Money FromUnits(qint64 units)
    {
        Money m;
        m.m_units = units;
        return m;
    }
    // A whole number of złoty.
    static Money FromInteger(qint64 zloty);
    // The nearest unit to a value in złoty (half a unit to the even unit).
    static Money FromValue(long double value);

    constexpr qint64 Units() const { return m_units; }
    // The value in złoty.
    long double Value() const { return static_cast<long double>(m_units) / 10000.0L; }

    // Whether the amount has no fraction of a złoty / at most two decimals.
    constexpr bool IsWhole() const { return m_units % 10000 == 0; }
    constexpr bool HasAtMostTwoDecimals() const { return m_units % 100 == 0; }

    friend constexpr bool operator==(Money, Money) = default;
    friend constexpr auto operator<=>(Money, Money) = default;

    Money operator-() const;
    Money &operator+=(Money other);
    Money &operator-=(Money other);
    friend Money operator+(Money a, Money b) { return a += b; }
    friend Money operator-(Money a, Money b) { return a -= b; }

    friend Money operator*(Money a, Money b);
    friend Money operator/(Money a, Money b);

private:
    qint64 m_units = 0;
};

// --- Rounding and arithmetic -------------------------------------------------

// The nearest integer, where a half, or anything within 0.000001 of a half,
// goes towards plus infinity, for negative x as well: 2.5 -> 3, -2.5 -> -2,
// 2.4999995 -> 3, 2.499998 -> 2. Computed in 64 bits; raises the base
// Exception only for a value outside the 64-bit range (or not a number).
// Not for money: amounts round through RoundMoneyExact.
qint64 RoundHalfUp(long double x);
// Another name for RoundHalfUp.
inline qint64 RoundTiesUp(long double x) { return RoundHalfUp(x); }

// Steps of rounding money, in units of 0.0001 zł.
constexpr qint64 kStepUnit = 1;        // 0,0001: unit prices, rates, converted prices
constexpr qint64 kStepGrosz = 100;     // 0,01: amounts
constexpr qint64 kStep10Grosze = 1000; // 0,10
constexpr qint64 kStepZloty = 10000;   // whole złoty

// The one rounding rule of money. The exact value a × b / divisor, counted in
// units of 0.0001 zł, is rounded once to a multiple of step units, a half step
// away from zero (the rule of the VAT act applied to the magnitude, so that a
// correction mirrors what it reverses). Worked in 128-bit integers, widened
// where a product needs more, so nothing is lost on the way. Every money
// product and quotient (VAT, price × quantity, discounts, conversions at a
// rate) and every rounding of an amount comes here. Raises the base Exception
// for a divisor of 0 and for a result outside the money range.
Money RoundMoneyExact(__int128 a, __int128 b, __int128 divisor, qint64 step);
// The amount to a multiple of step units, halves away from zero; the amount
// unchanged when the result would leave the money range.
Money RoundMoneyTo(Money amount, qint64 step);
// The amount to the grosz, halves away from zero: 2,3450 -> 2,35;
// -2,3450 -> -2,35. The amount unchanged at the very ends of the range.
Money RoundMoney(Money amount);
// The amount to 10 grosze, halves away from zero.
Money RoundTo10Grosze(Money amount);
// a × b (a price times a quantity, an amount times a rate) rounded once to the
// step. Raises as RoundMoneyExact.
Money MoneyProduct(Money a, Money b, qint64 step);
// value × (100 - discount) / 100, the discount in percent, rounded once to the
// step. Raises as RoundMoneyExact.
Money MoneyAfterDiscount(Money value, Money discountPercent, qint64 step);
// value × 100 / (100 - discount): the value before a discount in percent,
// rounded once to the step. Raises as RoundMoneyExact (also for 100 %).
Money MoneyBeforeDiscount(Money value, Money discountPercent, qint64 step);
// value × rate / per: an amount converted at a rate quoted for `per` units of
// a currency (1 or 100), rounded once to the step. Raises as RoundMoneyExact.
Money MoneyAtRate(Money value, Money rate, qint64 per, qint64 step);

// An exchange rate as quoted and printed: Rate złoty for Units units of a
// currency (the yen and the forint are quoted per 100). Amounts convert from
// the rate so written, never from a rate per unit cut to four decimals:
// 1 000 000 HUF at 1,1836 zł / 100 HUF is 11 836,00 zł.
struct TExchangeRate {
    Money Rate = Money::FromInteger(1);
    qint64 Units = 1;

    // 1 zł for 1 unit: the złoty itself, or a document without a rate.
    bool IsOne() const { return Units == 1 && Rate == Money::FromInteger(1); }
    // amount × Rate ÷ Units, rounded once to the step. Raises as
    // RoundMoneyExact.
    Money ToZloty(Money amount, qint64 step) const;
    // amount × Units ÷ Rate, rounded once to the step. Raises as
    // RoundMoneyExact (also for a rate of 0).
    Money FromZloty(Money amount, qint64 step) const;

    friend bool operator==(const TExchangeRate &, const TExchangeRate &) = default;
};
// An amount in one currency in another, through the złoty:
// amount × from.Rate × to.Units ÷ (from.Units × to.Rate), the product exact,
// rounded once to the step. Raises as RoundMoneyExact.
Money ConvertAtRates(Money amount, const TExchangeRate &from, const TExchangeRate &to, qint64 step);
// The smallest of 10·k + ending (k whole, starting at the tens of the value)
// that is not below the value: 123,40 with ending 9,99 gives 129,99. Gives the
// value unchanged when the result would leave the money range.
Money RoundUpToEnding(Money value, Money ending);
// The value when it is a multiple of step (or not positive modulo step), else
// the next multiple of step above it; a step of 0 or below counts as 1.
int RoundUpToMultiple(int value, int step);
int MaxInteger(int a, int b);

// VAT in a gross amount: rate × gross / (rate + 100), to the unit; 0 for a
// rate of 0 or below (exempt, not subject, margin). The VAT routines raise
// only when the result leaves the money range.
Money VatFromGross(Money gross, Money rate);
// VAT on a net amount: net × rate / 100, to the unit; 0 for a rate of 0 or
// below.
Money VatFromNet(Money net, Money rate);
// The same VAT rounded once to the grosz from its exact value (gross 12,38 at
// 23 % gives 2,31; net -0,10 at 5 % gives -0,01). The VAT of every document
// line and rate sum comes from these two.
Money VatFromGrossRounded(Money gross, Money rate);
Money VatFromNetRounded(Money net, Money rate);
// net × (100 + rate) / 100 rounded once to the grosz; the net to the grosz for
// a rate of 0 or below.
Money GrossFromNet(Money net, Money rate);

// Year and month of a date (days since 30 December 1899), the year clamped to
// minYear..maxYear. A date that is no day at all gives minYear and January.
void DateToYearMonthClamped(int minYear, int maxYear, int &year, int &month, double date);

// --- VAT rate codes ----------------------------------------------------------

constexpr int kVatExempt = -1;     // "zw"
constexpr int kVatNotSubject = -2; // "np"
constexpr int kVatMargin = -3;     // "marża"

// Where a rate is typed (core/VatRates.h): the lists of rates each place
// offers, and the rates it takes.
enum class TVatRateUse : unsigned;

// The rate code of a typed text: the basic rate (22, core/VatRates.h) for an
// empty text, else ReadVatRateText; a text no rule reads raises a conversion
// error naming it ("„7 proc.” nie jest stawką VAT! …"), so that a rate the
// user wrote otherwise is never taken for the basic one; so does a rate the
// place does not take ("marża" anywhere but on a margin invoice's line),
// with the rates it may use. Without a use: the line of a document other
// than a margin invoice. The same reader as CheckedVatRateText.
Money VatRateFromText(QStringView text);
Money VatRateFromText(QStringView text, TVatRateUse use);
// "np", "zw" or the short number and '%' ("22%", "7,5%"; 0 gives "%").
QString VatRateShortText(Money code);
// "marża", "nie podl.", "zw.", "22%" or with two decimals "7,50%"; a code
// below -3 gives "-".
QString VatRateText(Money code);
// The rate code of a rate as a user types it or a grid shows it, ignoring
// case: a rate's name read whole ("zw", "zw.", "zwolniony", "np", "nie podl.",
// "nie podlega", "marża", "marza"), never for holding "zw" or "nie" alone
// ("zwykła", "nie 22" are no rates); a lone "-" is the margin scheme; or a
// percentage from 0 to 100 with or without '%' ("22", "7,5 %"), the codes -1
// to -3 written as numbers too. Nothing for an empty text or any other one
// ("7 proc.", "abc"), so that a text no rate reads is never taken for 22 %.
// It reads every rate, wherever it may be used.
std::optional<Money> ReadVatRateText(QStringView text);
// The rate of a typed rate cell: the basic rate for an empty text, else
// ReadVatRateText; nothing for a text no rate reads or a rate the place
// does not take (without a use: a line of a document other than a margin
// invoice).
std::optional<Money> ReadVatRateCell(QStringView text);
std::optional<Money> ReadVatRateCell(QStringView text, TVatRateUse use);
// The same; a text no rate reads, or a rate the place does not take, raises
// a conversion error naming it and the rates the place takes.
Money CheckedVatRateText(QStringView text);
Money CheckedVatRateText(QStringView text, TVatRateUse use);
// A rate code as a grid cell or a rate box shows it: "zw.", "nie podl." and
// "marża" for the codes -1 to -3, else the short number ("22", "7,5", "0");
// ReadVatRateText reads every such text back.
QString VatRateCellText(Money code);

// --- Amount texts ------------------------------------------------------------

// "PLN" when the option UzywajSkrotuPLN is set, else "zł".
QString CurrencySymbol();
// The standard amount text, to the grosz and grouped: "1.234,50 zł".
QString MoneyToText(Money amount);
// MoneyToText, but an empty text / "-" for 0.
QString MoneyTextOrEmpty(Money amount);
QString MoneyTextOrDash(Money amount);
// To the grosz and grouped without symbol; an empty text for 0.
QString MoneyToNumberText(Money amount);
// Whole amounts as "1.234,– zł" (the en dash), others as MoneyToText.
QString MoneyToTextDash(Money amount);
// A price, not rounded: two decimals when it has no more, else three or
// four: "12,345 zł", "0,0125 zł".
QString PriceToText(Money amount);
// The same without symbol.
QString PriceToNumberText(Money amount);
// "€ 1.234,50" (to the cent).
QString EuroToText(Money amount);
// A euro price with two, three or four decimals as for PriceToText.
QString EuroPriceToText(Money amount);

// Whether the currency index is one of the euro rows 1, 4..9, 12, 14, 15, 21,
// 22 and 25 (row 35 is written with its code "EUR" always).
bool IsEuroCurrencyIndex(int index);
// CurrencySymbol for index 0, else the row's code; "X" for an index outside
// -1..36.
QString CurrencySymbolOf(int index);
// An amount to the cent in a currency: MoneyToText for index 0, EuroToText for
// a euro row when EuroJakoEUR is set, else "1.234,50 USD" (" X" for an index
// outside 0..36).
QString MoneyToTextIn(int index, Money amount);
// A price in a currency: MoneyToTextIn for at most two decimals, else three or
// four decimals and the row's code (index 0 writes "zł"; "X" outside -1..36).
QString PriceToTextIn(int index, Money amount);

// The shortest text: empty for 0, "22" for whole amounts, "7,5" or "0,0125"
// otherwise (no grouping).
QString CurrToStrShort(Money amount);
// Empty for 0, else the decimal text.
QString IntToStrOrEmpty(qint64 value);
// "**1234,56": two stars and the amount with two decimals, plain (transfer
// forms).
QString AmountWithStars(Money amount);
// Bank export form "1234.56": the amount to the grosz (RoundMoney), a dot
// and two grosz digits. A negative amount gets a leading '-'.
QString MoneyToDotText(Money amount);
// The same form for data exports, the amount taken through RoundMoney.
QString MoneyToDotTextExport(Money amount);

// Cell texts for grids and labels: empty for 0, the text for a positive
// amount, the text in the red of negative amounts for a negative one.
QString MoneyPriceHtml(Money amount);
QString PriceNumberHtml(Money amount);
QString EuroPriceHtml(Money amount);
QString CurrencyPriceHtml(int index, Money amount);
// MoneyToText / EuroToText as an amount cell (red when negative, closed with
// "</b>").
QString MoneyHtmlCell(Money amount);
QString EuroHtmlCell(Money amount);

// --- Amounts in words --------------------------------------------------------

// "minus " for a negative amount, then the złoty in words, a blank and the
// grosze as "05/100". Never raises: a failure leaves the text built so far.
QString AmountInWords(Money amount);
// The amount boxes of transfer forms: every digit as a three-letter word,
// joined by stars: 1234,50 gives "jed*dwa*trz*czt*zł*pie*zer*gr"; a negative
// amount gets a leading "-".
QString AmountInDigitWords(Money amount);

// --- Parsing -----------------------------------------------------------------

// An amount typed by the user: "1.234,56 zł", "1234.56", "-12,5", "50 gr".
// Dots are decimal points in a text without a comma, else thousands
// separators; letters and blanks are ignored; decimals beyond the fourth
// round to the nearest unit. A text with "gr" counts grosze ("5 gr" is
// 0,05); a text with "gr" and also "zł", "PLN" or the currency symbol is
// refused. Gives the default for an empty text and for any text that is no
// amount; never raises.
Money StrToMoneyDef(QStringView text, Money defaultValue);
// The same; 0 for an empty text; raises EConvertError "„<text>” nie jest
// liczbą!" for a text that is no amount.
Money StrToMoney(QStringView text);
// StrToMoneyDef with 0 as the default.
Money StrToMoneyOrZero(QStringView text);
// Whether the text is an amount as typed: it holds a digit, its letters are
// none or exactly the currency symbol, a '-' stands only first, and StrToMoney
// accepts it. value, when given, receives the amount of a text that is one.
bool IsMoneyText(QStringView text, Money *value = nullptr);

// A number typed in a quantity or amount box or a grid cell, by the one rule
// of the program's number format: ',' is the decimal comma and '.' groups
// thousands, so "4.012" is four thousand twelve wherever it is typed, as
// "1.234,5" and "12.345.678" are. A dot that cannot group thousands (not
// followed by exactly three digits, or after a first group of 0) in a text
// without a comma is the decimal comma, as StrToMoney reads it: "10.50",
// "0.125", "4.0125". A text with a '.' after its comma ("1,234.5"), or with
// dots that neither group thousands nor stand alone ("1.23.4"), is no number;
// so is a text with a letter or a '/' between its digits ("1e3", "1/2", "1 zł
// 50"): a unit or a currency stands only before or after the number, and
// blanks may group its digits. Before a comma dots only group thousands
// ("1.23,4", "0.123,5" and "0.234," are no numbers). A unit's dot or comma is
// never the number's ("szt. 5" is 5, "1.5 zł," is 1,5), nor is a word's
// hyphen its minus ("m-c 2" is 2); the dash nearest before the number is its
// minus, whichever dash it is typed with ("–5", "−5" and "- 5" are -5), and a
// dash elsewhere ("5-") makes no number. Nor does a digit of another script,
// a fraction or a superscript beside the number ("1٣", "5½", "2²"), or the
// '?' a grid cell keeps for such a character (or a minus) its code page
// lacks ("5?", "?5"). A number beyond the money range is none. Otherwise as StrToMoney. Nothing for an empty text or a text that
// is no number.
std::optional<Money> ReadTypedNumber(QStringView text);
// Whether a character is a dash a minus is typed with: the hyphen-minus, the
// en dash the Polish keyboard gives for AltGr+'-', the minus sign and their
// kin. Before a number (blanks between) each is its minus: "–5" is -5.
bool IsTypedMinusSign(QChar c);
// Why the rule refuses a typed text, naming it (and the field, when given):
// "„1,234.5” w polu „Ilość” nie jest liczbą!", or for a number of more whole
// złoty than money holds "„999999999999999” … jest poza zakresem liczb (od
// -922.337.203.685.477 do 922.337.203.685.477)!". Empty for an empty text or
// one the rule reads.
QString TypedNumberRefusal(QStringView text, QStringView field = {});
// Whether the rule refuses the text only for its size: a number of more whole
// złoty than money holds ("999999999999999").
bool TypedNumberBeyondRange(QStringView text);
// The same; 0 for an empty text; raises EConvertError with TypedNumberRefusal
// for a text that is no number.
Money TypedNumber(QStringView text);
// TypedNumber for the text of a named field: the refusal names the field.
Money CheckedTypedNumber(QStringView text, QStringView field);
// A discount in percent above 100 would make a line or a document worth
// less than nothing: raises EConvertError naming the discount, the field (when
// given) and the range, "Rabat 150% w polu „Rabat %” jest poza zakresem
// (najwyżej 100%)!".
void RefuseDiscountOutOfRange(Money percent, QStringView field = {});
// The same; the default for an empty text or one that is no number.
Money TypedNumberDef(QStringView text, Money defaultValue);
// The text a number cell shows for the value taken from what was typed: the
// shortest text ("4012", "10,5"), "0" for 0.
QString TypedNumberCellText(Money value);
// Whether the text, a number by the rule above, holds a '.' (its thousands
// grouped, or the decimal comma written as a point): such a text is written
// again as the value read, so the user sees which reading was taken.
bool TypedNumberHasDot(QStringView text);

// --- Document numbers --------------------------------------------------------

// The sort key of a document number: a text without '/' unchanged; otherwise
// the last five '/'-separated fields from the last backwards, each read as an
// integer (0 when not one), left-padded with '0' to 10 characters and joined
// by blanks, so that year and running number order the documents:
// "FV/12/2007" gives "0000002007 0000000012 0000000000 0000000000 0000000000".
QString DocNumberSortKey(QStringView number);
// The five integers of DocNumberSortKey for a number holding '/', in the
// order they stand in the key (the last field first).
std::array<int, 5> DocNumberSortFields(QStringView number);
