#include "core/NumberPatterns.h"

#include "core/Cp1250.h"
#include "core/DateTimeFormat.h"
#include "core/Options.h"

namespace {

// The letters that stay literal and the Windows-1250 codes that stand in for
// them while the formatter runs; 198, 202 and 209 are skipped because they
// are Polish capitals (Ć, Ę, Ń).
struct TPlaceholder {
    char16_t Letter;
    unsigned char Code;
};
constexpr TPlaceholder kPlaceholders[] = {
    {u'c', 192}, {u'C', 193}, {u'h', 194}, {u'H', 195}, {u't', 196}, {u'T', 197}, {u'n', 199},
    {u'N', 200}, {u's', 201}, {u'S', 203}, {u'a', 206}, {u'A', 207}, {u'p', 208}, {u'P', 210},
};
// Two more codes of the range that come back as letters.
constexpr TPlaceholder kExtraBack[] = {{u't', 204}, {u'T', 205}};

QChar placeholderOf(QChar letter)
{
    for (const TPlaceholder &p : kPlaceholders)
        if (letter == QChar(p.Letter))
            return Cp1250ToChar(p.Code);
    return letter;
}

QChar letterOf(QChar ch)
{
    const int code = CharToCp1250(ch);
    if (code < 192 || code > 210)
        return ch;
    for (const TPlaceholder &p : kPlaceholders)
        if (code == p.Code)
            return QChar(p.Letter);
    for (const TPlaceholder &p : kExtraBack)
        if (code == p.Code)
            return QChar(p.Letter);
    return ch;
}

} // namespace

QString FormatNumberPattern(QStringView pattern, TDateTime date)
{
    if (pattern.isEmpty())
        return QString();
    if (date == 0)
        date = Today();
    QString protectedPattern = pattern.toString();
    for (QChar &ch : protectedPattern)
        ch = placeholderOf(ch);
    QString out;
    {
        TDateSeparatorScope slash(QLatin1Char('/'));
        out = FormatDateTimeExt(protectedPattern, date);
    }
    for (QChar &ch : out)
        ch = letterOf(ch);
    return out;
}

QString NumerFakturyToText(const TNumerFaktury &number)
{
    const TDateTime today = Today();
    QString before;
    if (Opcje().NiePrzetwarzajPrefiksu) {
        before = number.Przed;
        before.remove(QLatin1Char('"'));
    } else {
        before = FormatNumberPattern(number.Przed, today);
    }
    return before + QString::number(number.Numer) + FormatNumberPattern(number.Po, today);
}
