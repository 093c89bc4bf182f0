#include "core/GridTextCompare.h"

#include "core/DateParse.h"
#include "core/Money.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"

namespace {

QString cellText(QStringView cell)
{
    QString t = cell.toString();
    HtmlToTextInPlace(t, false);
    const qsizetype crlf = t.indexOf(QStringLiteral("\r\n"));
    if (crlf >= 0)
        t.truncate(crlf);
    return t;
}

// The value of a text IsIntegerText accepts.
qint32 integerValue(const QString &t)
{
    QStringView v = t;
    bool negative = false;
    if (!v.isEmpty() && (v[0] == QLatin1Char('-') || v[0] == QLatin1Char('+'))) {
        negative = v[0] == QLatin1Char('-');
        v = v.mid(1);
    }
    qint64 magnitude = 0;
    if (v.startsWith(QLatin1Char('$')))
        magnitude = static_cast<qint32>(v.mid(1).toString().toUInt(nullptr, 16));
    else if (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        magnitude = static_cast<qint32>(v.mid(2).toString().toUInt(nullptr, 16));
    else
        magnitude = v.toString().toLongLong();
    return static_cast<qint32>(negative ? -magnitude : magnitude);
}

template <typename T>
int threeWay(T x, T y)
{
    return x < y ? -1 : (y < x ? 1 : 0);
}

} // namespace

TGridSortKey MakeGridSortKey(QStringView cell)
{
    TGridSortKey k;
    try {
        k.Text = cellText(cell);
        if (k.Text.isEmpty())
            return k;
        k.IsDate = TryParseDateText(k.Text, k.Date);
        k.HasSlash = k.Text.contains(QLatin1Char('/'));
        if (k.HasSlash)
            k.DocNumberKey = PolishSortKey(DocNumberSortKey(k.Text));
        k.IsInteger = IsIntegerText(k.Text);
        if (k.IsInteger)
            k.Integer = integerValue(k.Text);
        k.IsMoney = IsMoneyText(k.Text);
        if (k.IsMoney)
            k.MoneyUnits = StrToMoney(k.Text).Units();
        k.TextKey = PolishSortKey(k.Text);
    } catch (...) {
        k.Failed = true;
    }
    return k;
}

int CompareGridSortKeys(const TGridSortKey &a, const TGridSortKey &b, int defaultResult)
{
    if (a.Failed || b.Failed)
        return defaultResult;
    if (a.Text.isEmpty() || b.Text.isEmpty())
        return a.Text.isEmpty() ? (b.Text.isEmpty() ? 0 : -1) : 1;
    if (a.IsDate && b.IsDate)
        return threeWay(a.Date, b.Date);
    if (a.HasSlash && b.HasSlash)
        return a.DocNumberKey->compare(*b.DocNumberKey);
    if (a.IsInteger && b.IsInteger)
        return threeWay(a.Integer, b.Integer);
    if (a.IsMoney && b.IsMoney)
        return threeWay(a.MoneyUnits, b.MoneyUnits);
    return a.TextKey->compare(*b.TextKey);
}

int CompareGridTexts(QStringView a, QStringView b, int defaultResult)
{
    return CompareGridSortKeys(MakeGridSortKey(a), MakeGridSortKey(b), defaultResult);
}
