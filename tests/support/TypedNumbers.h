#pragma once
// The numbers a user types in a number box or a grid cell and what each must
// become, for every road that takes a typed number: read by the one rule of
// the program's number format ("4.012" is 4012), or refused by name before
// anything is stored: the other convention ("1,234.5"), dots that group
// nothing ("1.23.4"), a letter or a '/' between digits ("1e3", "1/2"), a
// character of a number that is none of its digits, beside them or not ("5½",
// which a cell holds as "5?"; "1/２") and a number beyond the range of money.
#include "core/Cp1250.h"
#include "core/Money.h"

#include <QString>

#include <deque>
#include <span>

// Where a text is typed: a number box (its validator writes a dash typed
// for the minus as '-', and it takes no unit but its own), a grid cell
// (folded into Windows-1250 as it enters, a minus sign the code page lacks
// written as '-' first: a pasted "−5" is minus five, never "?5"), or a grid
// cell edited in a number box (folded, then the dash written as '-').
enum class TTypedRoad { Box, Cell, NumberCell };

struct TTypedNumber {
    const char16_t *Text;
    const char *Value;  // the value taken, as a plain text ("4012", "10,5"); nullptr: refused
    bool Range = false; // refused as beyond the range (named with it), not as no number
    bool Unit = false;  // a unit's word stands beside the number: a box, which takes only its own, refuses it
    const char16_t *Shown = nullptr; // the text as the road holds it, when not as typed

    // The row as a road sees it: the text it holds and what it takes.
    TTypedNumber On(TTypedRoad road) const
    {
        TTypedNumber row = *this;
        const auto minusWritten = [](QString text) {
            for (QChar &c : text)
                if (IsTypedMinusSign(c))
                    c = QLatin1Char('-');
            return text;
        };
        const QString typed = QString::fromUtf16(Text);
        QString held = typed;
        if (road == TTypedRoad::Box) {
            held = minusWritten(typed);
            if (Unit)
                row.Value = nullptr;
        } else {
            // The cell keeps what the code page holds: a dash it lacks is
            // the minus, written as '-'; any other character it lacks stands
            // as '?', no number.
            QString kept = typed;
            for (QChar &c : kept)
                if (IsTypedMinusSign(c) && !IsCp1250Char(c))
                    c = QLatin1Char('-');
            const QString folded = FoldToCp1250(kept);
            if (folded != kept)
                row.Value = nullptr;
            held = road == TTypedRoad::NumberCell ? minusWritten(folded) : folded;
        }
        if (held != QString::fromUtf16(row.Text))
            row.Shown = Kept(held);
        return row;
    }

private:
    // A text kept for as long as the tests run (rows hold plain pointers).
    static const char16_t *Kept(const QString &text)
    {
        static std::deque<QString> kept;
        kept.push_back(text);
        return reinterpret_cast<const char16_t *>(kept.back().utf16());
    }
};

// The text as the road holds it (and names it when refused).
inline QString TypedNumberShown(const TTypedNumber &number)
{
    return QString::fromUtf16(number.Shown ? number.Shown : number.Text);
}

inline std::span<const TTypedNumber> TypedNumbers()
{
    static constexpr TTypedNumber numbers[] = {
        {u"4.012", "4012"},  {u"1.234,5", "1234,5"}, {u"10.50", "10,5"},   {u"3", "3"},
        {u"1,234.5", nullptr}, {u"1.23.4", nullptr}, {u"1e3", nullptr},    {u"1/2", nullptr},
        {u"999999999999999", nullptr, true},
        // A minus typed with AltGr+'-' (the en dash) or pasted as the minus
        // sign, a fullwidth or a figure dash, in a cell as in a box.
        {u"\u20135", "-5"}, {u"\u22125", "-5"}, {u"\u2212 1.234,5", "-1234,5"}, {u"\uFF0D5", "-5"},
        {u"\u20127", "-7"},
        // A unit's dot or comma is no part of the number, nor a word's hyphen its minus.
        {u"szt. 5", "5", false, true}, {u"godz. 3", "3", false, true}, {u"ok. 1.234", "1234", false, true},
        {u"m-c 2", "2", false, true}, {u"1.5 zł,", "1,5", false, true},
        // Dots before a comma that group no thousands.
        {u"1.23,4", nullptr}, {u"12.34,5", nullptr}, {u"0.123,5", nullptr}, {u"0.234,", nullptr},
        // A fraction, a digit of another script or a superscript right after
        // the digits (a cell holds it as '?'): never the number without it.
        {u"5\u00BD", nullptr}, {u"1\u0663", nullptr}, {u"1\uFF15", nullptr}, {u"2\u00B2", nullptr},
        // Such a character after a '/' or a letter, or before a letter: no
        // number either, never the plain digits with the rest for a unit.
        {u"1/\uFF12", nullptr}, {u"1/\u0662", nullptr}, {u"7e\uFF13", nullptr}, {u"1e\u00B3", nullptr},
        {u"\u0663m2", nullptr},
    };
    return numbers;
}

// Whole numbers no numbering scheme counts (0 to 2.147.483.646: the
// next document takes the number after it): the next number of a document
// kind in the options, the number of a new document in its dialog. Each is
// refused naming the field and the range, never wrapped into another.
inline std::span<const char16_t *const> SchemeNumbersBeyondRange()
{
    static constexpr const char16_t *numbers[] = {u"99999999999", u"4294967296", u"2147483648", u"2147483647",
                                                  u"-1", u"\u20135"};
    return numbers;
}

// The refusal of such a number typed in a box of the field.
inline QString SchemeNumberRefusal(const char16_t *text, const QString &field)
{
    return QStringLiteral(u"„") + TypedNumberShown(TTypedNumber{text, nullptr}.On(TTypedRoad::Box)) +
           QStringLiteral(u"” w polu „") + field + QStringLiteral(u"” jest poza zakresem (od 0 do 2.147.483.646)!");
}

inline Money TypedNumberValue(const TTypedNumber &number) { return StrToMoney(QString::fromLatin1(number.Value)); }

// The part of the message that names a refused text: "„1e3” w polu „Ilość”"
// (the field left out when empty), then what is wrong with it.
inline QString TypedNumberRefusalPart(const TTypedNumber &number, const QString &field = QString())
{
    return QStringLiteral(u"„") + TypedNumberShown(number) + QStringLiteral(u"”") +
           (field.isEmpty() ? QString() : QStringLiteral(u" w polu „") + field + QStringLiteral(u"”")) +
           (number.Range ? QStringLiteral(u" jest poza zakresem liczb (od -922.337.203.685.477 do 922.337.203.685.477)!")
                         : QStringLiteral(u" nie jest liczbą!"));
}

// A rate in per cent typed in a box of the kept interest rate (the options'
// "Odsetki ustawowe (% rocznie)", a payment demand's rate, the interest
// calculator's own rate), which the options keep in whole hundredths of a
// per cent in a 32-bit field: kept as the box shows it, or refused naming the
// text and the field, the rate before it staying. The tax calculator takes
// the same texts as its gross: a figure for each number, none for the rest.
struct TKeptRateText {
    enum TRefused { No, NoNumber, Finer, Range };
    const char16_t *Text;
    const char *Kept; // nullptr: refused
    TRefused Refused = No;
    bool Number = true; // the typed rule reads it (a gross of the tax calculator)
};

inline std::span<const TKeptRateText> KeptRateTexts()
{
    using R = TKeptRateText;
    static constexpr TKeptRateText texts[] = {
        {u"13,5", "13,5"},
        {u"0,05", "0,05"},
        {u"21474836,47", "21474836,47"},
        {u"-21474836,48", "-21474836,48"},
        {u"1,234.5", nullptr, R::NoNumber, false},
        {u"1.23.4", nullptr, R::NoNumber, false},
        {u"12,345", nullptr, R::Finer},
        {u"0,005", nullptr, R::Finer},
        {u"8,0001", nullptr, R::Finer},
        {u"21474836,48", nullptr, R::Range},
        {u"-21474836,49", nullptr, R::Range},
        {u"99999999", nullptr, R::Range},
        {u"999999999999999", nullptr, R::Range, false},
    };
    return texts;
}

// What the box tells for a refused rate typed as the row's text.
inline QString KeptRateRefusalText(const TKeptRateText &row, const QString &field)
{
    const QString named =
        QStringLiteral(u"„") + QString::fromUtf16(row.Text) + QStringLiteral(u"” w polu „") + field + QStringLiteral(u"”");
    switch (row.Refused) {
    case TKeptRateText::NoNumber:
        return named + QStringLiteral(u" nie jest liczbą!");
    case TKeptRateText::Finer:
        return named + QStringLiteral(u" ma więcej niż dwa miejsca po przecinku: stopę zapamiętuję z dokładnością do 0,01 %.");
    case TKeptRateText::Range:
        return named + QStringLiteral(u" jest poza zakresem (od -21.474.836,48 do 21.474.836,47)!");
    case TKeptRateText::No:
        break;
    }
    return QString();
}
