#include "ui/CurrencyEdit.h"

#include "core/Cp1250.h"
#include "core/ErrorRoutines.h"
#include "core/Format.h"

#include <QFocusEvent>
#include <QValidator>

#include <limits>

namespace {

// A display format taken apart.
struct TPattern {
    bool Grouped = false;
    int MinDecimals = 0;
    int MaxDecimals = 0;
    QString Suffix;
};

TPattern parsePattern(const QString &format)
{
    TPattern p;
    qsizetype i = 0;
    while (i < format.size() && QStringLiteral("0#,").contains(format[i])) {
        if (format[i] == QLatin1Char(','))
            p.Grouped = true;
        ++i;
    }
    if (i < format.size() && format[i] == QLatin1Char('.')) {
        ++i;
        while (i < format.size() && (format[i] == QLatin1Char('0') || format[i] == QLatin1Char('#'))) {
            if (format[i] == QLatin1Char('0'))
                ++p.MinDecimals;
            ++p.MaxDecimals;
            ++i;
        }
    }
    // The money unit is 0.0001: a fifth decimal can never be other than 0.
    p.MaxDecimals = qMin(p.MaxDecimals, 4);
    p.MinDecimals = qMin(p.MinDecimals, p.MaxDecimals);
    p.Suffix = format.mid(i);
    return p;
}

Money roundTo(Money value, int decimals)
{
    qint64 step = 1;
    for (int d = decimals; d < 4; ++d)
        step *= 10;
    return RoundMoneyTo(value, step);
}


// Whether StrToMoney reads the text (with a digit in it).
bool IsNumberText(const QString &text)
{
    const Money marker = Money::FromUnits(std::numeric_limits<qint64>::min());
    return StrToMoneyDef(text, marker) != marker;
}

// Lets through what a number can hold, folded into Windows-1250 first.
class TNumberValidator : public QValidator {
public:
    TNumberValidator(const TvqxNumberEdit *edit) : QValidator(const_cast<TvqxNumberEdit *>(edit)), m_edit(edit) {}

    State validate(QString &input, int &pos) const override
    {
        const QString folded = FoldToCp1250(input);
        if (folded != input) {
            pos = int(FoldToCp1250(QStringView(input).left(qBound(0, pos, int(input.size())))).size());
            input = folded;
        }
        const bool decimals = m_edit->DecimalPlaces() > 0;
        const bool percent = m_edit->DisplayFormat().contains(QLatin1Char('%'));
        bool digitOrSign = false;
        int commas = 0;
        for (const QChar c : std::as_const(input)) {
            if (c.isDigit() && c.unicode() < 128) {
                digitOrSign = true;
            } else if (c == QLatin1Char('-')) {
                if (digitOrSign)
                    return Invalid;
                digitOrSign = true;
            } else if (c == QLatin1Char(',')) {
                if (!decimals || ++commas > 1)
                    return Invalid;
            } else if (c == QLatin1Char('.')) {
                if (!decimals)
                    return Invalid;
            } else if (c == QLatin1Char('%')) {
                if (!percent)
                    return Invalid;
            } else if (c != QLatin1Char(' ') && c != QChar(0xA0)) {
                return Invalid;
            }
        }
        return Acceptable;
    }

private:
    const TvqxNumberEdit *m_edit;
};

} // namespace

TvqxNumberEdit::TvqxNumberEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new TNumberValidator(this));
    SetDisplayFormat(QStringLiteral("0.00"));
}

void TvqxNumberEdit::SetDisplayFormat(const QString &format)
{
    const Money value = Value();
    m_displayFormat = format;
    m_decimals = parsePattern(format).MaxDecimals;
    SetValue(value);
}

std::optional<Money> TvqxNumberEdit::ReadValue() const
{
    const QString text = this->text().trimmed();
    if (text.isEmpty())
        return Money();
    if (!IsNumberText(text))
        return std::nullopt;
    return RoundToDecimals(StrToMoneyOrZero(text));
}

Money TvqxNumberEdit::Value() const { return ReadValue().value_or(Money()); }

Money TvqxNumberEdit::CheckedValue() const
{
    const std::optional<Money> value = ReadValue();
    if (!value)
        RaiseError(Format(u"%s nie jest liczbą!", {text().trimmed()}));
    return *value;
}

int TvqxNumberEdit::CheckedInteger() const
{
    // A whole number typed here is a count, not an amount: halves go up.
    const qint64 whole = RoundHalfUp(static_cast<long double>(CheckedValue().Units()) / 10000.0L);
    if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
        RaiseError(Format(u"%s nie jest poprawną liczbą całkowitą!", {text().trimmed()}));
    return int(whole);
}

void TvqxNumberEdit::SetValue(Money value)
{
    const bool grouped = !hasFocus();
    QString format = m_displayFormat;
    if (!grouped)
        format.remove(QLatin1Char(','));
    setText(FormatValue(value, format));
}

Money TvqxNumberEdit::RoundToDecimals(Money value) const { return roundTo(value, m_decimals); }

QString TvqxNumberEdit::FormatValue(Money value, const QString &format)
{
    const TPattern p = parsePattern(format);
    const qint64 units = roundTo(value, p.MaxDecimals).Units();
    const quint64 magnitude = units < 0 ? quint64(0) - quint64(units) : quint64(units);
    QString whole = QString::number(magnitude / 10000);
    QString fraction = QString::number(magnitude % 10000).rightJustified(4, QLatin1Char('0')).left(p.MaxDecimals);
    while (fraction.size() > p.MinDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString text = p.Grouped ? GroupThousands(whole) : whole;
    if (!fraction.isEmpty())
        text += QLatin1Char(',') + fraction;
    if (magnitude != 0)
        text.prepend(units < 0 ? QStringLiteral("-") : QString());
    return text + p.Suffix;
}

void TvqxNumberEdit::Reformat(bool grouped)
{
    const std::optional<Money> value = ReadValue();
    if (!value)
        return; // not a number: left as typed, for the check to name it
    QString format = m_displayFormat;
    if (!grouped)
        format.remove(QLatin1Char(','));
    // A text selected whole stays so: what the user types next replaces it
    // (a box focused to be filled in, across the message that asked for it).
    const bool whole = hasSelectedText() && selectedText() == text();
    setText(FormatValue(*value, format));
    if (whole)
        selectAll();
}

void TvqxNumberEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (m_displayFormat.contains(QLatin1Char(',')))
        Reformat(false);
}

void TvqxNumberEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    Reformat(true);
}

TvqxRxCalcEdit::TvqxRxCalcEdit(QWidget *parent) : TvqxNumberEdit(parent) {}

TvqxCurrencyEdit::TvqxCurrencyEdit(QWidget *parent) : TvqxNumberEdit(parent)
{
    SetDisplayFormat(QStringLiteral(",0.00"));
}

TvqxRateEdit::TvqxRateEdit(QWidget *parent) : TvqxNumberEdit(parent)
{
    SetDisplayFormat(QStringLiteral(",0.0000"));
}
