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

int CompareGridTexts(QStringView a, QStringView b, int defaultResult)
{
    try {
        const QString x = cellText(a);
        const QString y = cellText(b);
        if (x.isEmpty() || y.isEmpty())
            return x.isEmpty() ? (y.isEmpty() ? 0 : -1) : 1;

        TDateTime dx = 0, dy = 0;
        if (TryParseDateText(x, dx) && TryParseDateText(y, dy))
            return threeWay(dx, dy);

        const bool slashes = x.contains(QLatin1Char('/')) && y.contains(QLatin1Char('/'));
        if (slashes)
            return ComparePolish(DocNumberSortKey(x), DocNumberSortKey(y));
        if (IsIntegerText(x) && IsIntegerText(y))
            return threeWay(integerValue(x), integerValue(y));
        if (IsMoneyText(x) && IsMoneyText(y))
            return threeWay(StrToMoney(x).Units(), StrToMoney(y).Units());
        return ComparePolish(x, y);
    } catch (...) {
        return defaultResult;
    }
}
