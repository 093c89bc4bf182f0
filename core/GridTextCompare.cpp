#include "core/GridTextCompare.h"

#include "core/Cp1250.h"
#include "core/DateParse.h"
#include "core/Money.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>

namespace {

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


// Whether HtmlToTextFirstLine(text) is text itself: no markup, entity, line
// break, run of blanks or character the conversion replaces.
bool isPlainCellText(QStringView text)
{
    static const QChar kTouched[] = {Cp1250ToChar(150), Cp1250ToChar(151), Cp1250ToChar(149), Cp1250ToChar(255)};
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
        case u'<':
        case u'&':
        case u'\r':
        case u'\n':
        case u'\u00B7':
            return false;
        case u' ':
            if (i > 0 && text[i - 1] == QLatin1Char(' '))
                return false;
            break;
        default:
            if (c >= 128 && std::find(std::begin(kTouched), std::end(kTouched), QChar(c)) != std::end(kTouched))
                return false;
            break;
        }
    }
    return true;
}

// Fills in what the text of k is, k.Text being set.
void readSortKey(TGridSortKey &k)
{
    try {
        if (k.Text.isEmpty())
            return;
        k.IsDate = TryParseDateText(k.Text, k.Date);
        k.HasSlash = k.Text.contains(QLatin1Char('/'));
        if (k.HasSlash) {
            k.DocFields = DocNumberSortFields(k.Text);
            k.DocPlain = std::all_of(k.DocFields.begin(), k.DocFields.end(), [](int v) { return v >= 0; });
            if (!k.DocPlain)
                k.DocNumber = DocNumberSortKey(k.Text);
        }
        k.IsInteger = IsIntegerText(k.Text);
        if (k.IsInteger)
            k.Integer = integerValue(k.Text);
        Money amount;
        k.IsMoney = IsMoneyText(k.Text, &amount);
        k.MoneyUnits = RoundMoney(amount).Units();
    } catch (...) {
        k.Failed = true;
    }
}

// The document-number key as text.
QString docNumberText(const TGridSortKey &k)
{
    return k.DocPlain ? DocNumberSortKey(k.Text) : k.DocNumber;
}

} // namespace

TGridSortKey MakeGridSortKey(QStringView cell)
{
    TGridSortKey k;
    try {
        k.Text = HtmlToTextFirstLine(cell);
    } catch (...) {
        k.Failed = true;
        return k;
    }
    readSortKey(k);
    return k;
}

TGridSortKey MakeGridSortKey(const QString &cell)
{
    if (!isPlainCellText(cell))
        return MakeGridSortKey(QStringView(cell));
    TGridSortKey k;
    k.Text = cell;
    readSortKey(k);
    return k;
}

TGridSortKey MakeGridSortKeyInPlace(const QString &cell)
{
    if (isPlainCellText(cell))
        return MakeGridSortKey(cell);
    const std::optional<QStringView> run = HtmlFirstLineRun(cell);
    if (!run)
        return MakeGridSortKey(QStringView(cell));
    TGridSortKey k;
    k.Text = QString::fromRawData(run->data(), run->size());
    readSortKey(k);
    return k;
}

TGridSortKey MoneyGridSortKey(Money amount)
{
    // The text is an amount rounded to the grosz with its currency: a blank
    // before the symbol makes it no date, it holds no slash, its comma (and
    // blank) no whole number; read back it is the rounded amount.
    TGridSortKey k;
    k.Text = MoneyToText(amount);
    k.IsMoney = true;
    k.MoneyUnits = RoundMoney(amount).Units();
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
        return a.DocPlain && b.DocPlain ? threeWay(a.DocFields, b.DocFields)
                                        : QStringView(docNumberText(a)).compare(QStringView(docNumberText(b)));
    if (a.IsInteger && b.IsInteger)
        return threeWay(a.Integer, b.Integer);
    if (a.IsMoney && b.IsMoney)
        return threeWay(a.MoneyUnits, b.MoneyUnits);
    if (!a.TextKey)
        a.TextKey = PolishSortKey(a.Text);
    if (!b.TextKey)
        b.TextKey = PolishSortKey(b.Text);
    return a.TextKey->compare(*b.TextKey);
}

std::vector<int> RankByComparison(size_t n, const std::function<int(int a, int b)> &compare)
{
    std::vector<int> byOrder(n);
    std::iota(byOrder.begin(), byOrder.end(), 0);
    std::stable_sort(byOrder.begin(), byOrder.end(), [&](int a, int b) { return compare(a, b) < 0; });
    std::vector<int> rank(n);
    for (size_t i = 0; i < n; ++i) {
        const bool same = i > 0 && compare(byOrder[i - 1], byOrder[i]) == 0;
        rank[size_t(byOrder[i])] = i == 0 ? 0 : rank[size_t(byOrder[i - 1])] + (same ? 0 : 1);
    }
    return rank;
}

namespace {

enum class TKind { Mixed, Date, DocNumber, Integer, Money };

// The one rule CompareGridSortKeys applies to every pair of these keys that
// are not empty, or Mixed. A pair takes the first rule both keys qualify for
// (dates, document numbers, whole numbers, amounts), so a kind rules only
// when no key qualifies for an earlier one.
TKind commonKind(const std::vector<TGridSortKey> &keys)
{
    bool date = true, slash = true, integer = true, money = true;
    bool anyDate = false, anySlash = false, anyInteger = false;
    for (const TGridSortKey &k : keys) {
        if (k.Failed)
            return TKind::Mixed;
        if (k.Text.isEmpty())
            continue;
        date = date && k.IsDate;
        slash = slash && k.HasSlash;
        integer = integer && k.IsInteger;
        money = money && k.IsMoney;
        anyDate = anyDate || k.IsDate;
        anySlash = anySlash || k.HasSlash;
        anyInteger = anyInteger || k.IsInteger;
    }
    if (date)
        return TKind::Date;
    if (slash && !anyDate)
        return TKind::DocNumber;
    if (integer && !anyDate && !anySlash)
        return TKind::Integer;
    if (money && !anyDate && !anySlash && !anyInteger)
        return TKind::Money;
    return TKind::Mixed;
}

// Ranks by one value per key (value(i) of key i): empty keys first, all
// equal; then the others by the value, equal values sharing a rank.
template <typename Value, typename Less>
std::vector<int> rankByValue(const std::vector<TGridSortKey> &keys, Value value, Less less)
{
    using TValue = decltype(value(size_t(0)));
    std::vector<std::pair<TValue, int>> order;
    order.reserve(keys.size());
    bool anyEmpty = false;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].Text.isEmpty())
            anyEmpty = true;
        else
            order.emplace_back(value(i), int(i));
    }
    std::sort(order.begin(), order.end(), [&](const auto &a, const auto &b) { return less(a.first, b.first); });
    std::vector<int> rank(keys.size(), 0);
    int next = anyEmpty ? 0 : -1;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i == 0 || less(order[i - 1].first, order[i].first))
            ++next;
        rank[size_t(order[i].second)] = next;
    }
    return rank;
}

// The document-number keys: as their five integers when no field is
// negative (the common case); else as texts, in bytes in one block: they
// hold ASCII only, so the bytes compare in the order of the characters.
std::vector<int> rankDocNumbers(const std::vector<TGridSortKey> &keys)
{
    if (std::all_of(keys.begin(), keys.end(), [](const TGridSortKey &k) { return k.Text.isEmpty() || k.DocPlain; }))
        return rankByValue(
            keys, [&keys](size_t i) { return keys[i].DocFields; },
            [](const std::array<int, 5> &a, const std::array<int, 5> &b) { return a < b; });
    std::vector<QString> numbers(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        if (!keys[i].Text.isEmpty())
            numbers[i] = docNumberText(keys[i]);
    std::vector<size_t> start(keys.size() + 1, 0);
    for (size_t i = 0; i < keys.size(); ++i)
        start[i + 1] = start[i] + size_t(numbers[i].size());
    std::string bytes(start.back(), '\0');
    for (size_t i = 0; i < keys.size(); ++i) {
        const QString &number = numbers[i];
        for (qsizetype c = 0; c < number.size(); ++c) {
            if (number[c].unicode() >= 128)
                return rankByValue(
                    keys, [&numbers](size_t k) { return QStringView(numbers[k]); },
                    [](QStringView a, QStringView b) { return a.compare(b) < 0; });
            bytes[start[i] + size_t(c)] = char(number[c].unicode());
        }
    }
    return rankByValue(
        keys, [&](size_t i) { return std::string_view(bytes).substr(start[i], start[i + 1] - start[i]); },
        [](std::string_view a, std::string_view b) { return a < b; });
}

} // namespace

std::vector<int> RankGridSortKeys(const std::vector<TGridSortKey> &keys)
{
    const auto plainLess = [](const auto &a, const auto &b) { return a < b; };
    switch (keys.empty() ? TKind::Mixed : commonKind(keys)) {
    case TKind::Date:
        return rankByValue(keys, [&keys](size_t i) { return keys[i].Date; }, plainLess);
    case TKind::DocNumber:
        return rankDocNumbers(keys);
    case TKind::Integer:
        return rankByValue(keys, [&keys](size_t i) { return keys[i].Integer; }, plainLess);
    case TKind::Money:
        return rankByValue(keys, [&keys](size_t i) { return keys[i].MoneyUnits; }, plainLess);
    case TKind::Mixed:
        break;
    }
    return RankByComparison(keys.size(),
                            [&keys](int a, int b) { return CompareGridSortKeys(keys[size_t(a)], keys[size_t(b)], 0); });
}

int CompareGridTexts(QStringView a, QStringView b, int defaultResult)
{
    return CompareGridSortKeys(MakeGridSortKey(a), MakeGridSortKey(b), defaultResult);
}
