#pragma once
// The numbers a user types in a number box or a grid cell and what each must
// become, for every road that takes a typed number: read by the one rule of
// the program's number format ("4.012" is 4012), or refused by name before
// anything is stored: the other convention ("1,234.5"), dots that group
// nothing ("1.23.4"), a letter or a '/' between digits ("1e3", "1/2") and a
// number beyond the range of money.
#include "core/Money.h"

#include <QString>

#include <span>

struct TTypedNumber {
    const char16_t *Text;
    const char *Value;  // the value taken, as a plain text ("4012", "10,5"); nullptr: refused
    bool Range = false; // refused as beyond the range (named with it), not as no number
};

inline std::span<const TTypedNumber> TypedNumbers()
{
    static constexpr TTypedNumber numbers[] = {
        {u"4.012", "4012"},  {u"1.234,5", "1234,5"}, {u"10.50", "10,5"},   {u"3", "3"},
        {u"1,234.5", nullptr}, {u"1.23.4", nullptr}, {u"1e3", nullptr},    {u"1/2", nullptr},
        {u"999999999999999", nullptr, true},
    };
    return numbers;
}

inline Money TypedNumberValue(const TTypedNumber &number) { return StrToMoney(QString::fromLatin1(number.Value)); }

// The part of the message that names a refused text: "„1e3” w polu „Ilość”"
// (the field left out when empty), then what is wrong with it.
inline QString TypedNumberRefusalPart(const TTypedNumber &number, const QString &field = QString())
{
    return QStringLiteral(u"„") + QString::fromUtf16(number.Text) + QStringLiteral(u"”") +
           (field.isEmpty() ? QString() : QStringLiteral(u" w polu „") + field + QStringLiteral(u"”")) +
           (number.Range ? QStringLiteral(u" jest poza zakresem liczb (od -922.337.203.685.477 do 922.337.203.685.477)!")
                         : QStringLiteral(u" nie jest liczbą!"));
}
