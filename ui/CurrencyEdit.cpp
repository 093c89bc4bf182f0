#include "ui/CurrencyEdit.h"

#include "core/Cp1250.h"
#include "core/ErrorRoutines.h"
#include "core/Format.h"
#include "core/TextSearch.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QLabel>
#include <QStackedWidget>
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


// The number of a text the box shows or the user typed: the unit of the
// format taken off its end, exactly as the format writes it (ignoring case,
// with or without the blank before it), so that no letter or digit of the
// unit joins the number ("5 m2" is 5). A unit that starts with a digit is
// taken off only after a blank: "52" in a box of the unit "2" is 52.
QString numberPartOf(const QString &text, const TPattern &p)
{
    QString t = text.trimmed();
    const QString unit = p.Suffix.trimmed();
    if (!unit.isEmpty() && TextEndsWith(unit, t)) {
        const QString rest = t.chopped(unit.size());
        if (!unit.front().isDigit() || rest.isEmpty() || rest.back().isSpace())
            t = rest.trimmed();
    }
    return t;
}

bool isNumberBlank(QChar c) { return c == QLatin1Char(' ') || c == QChar(0xA0); }

// Whether the text holds only what a number of the box is written with: a
// minus first (any dash it is typed with), digits, a decimal comma, '.' and blanks; and a digit.
bool isNumberBody(QStringView t)
{
    bool digit = false;
    int commas = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.unicode() >= u'0' && c.unicode() <= u'9')
            digit = true;
        else if (c == QLatin1Char(','))
            ++commas;
        else if (!(IsTypedMinusSign(c) && i == 0) && c != QLatin1Char('.') && !isNumberBlank(c))
            return false;
    }
    return digit && commas <= 1;
}

// The value of a text in a format, not yet rounded to its decimals; nothing
// for a text that is no number. The unit of the format is no part of the
// number; the rest is read by the program's one rule for typed numbers
// (ReadTypedNumber): ',' is the decimal comma and '.' groups thousands
// ("4.012" is 4012 in every box), a lone '.' that cannot group them is the
// decimal comma ("10.50").
std::optional<Money> parseNumberText(const QString &text, const TPattern &p)
{
    const QString t = numberPartOf(text, p);
    if (t.isEmpty())
        return Money();
    if (!isNumberBody(t))
        return std::nullopt;
    return ReadTypedNumber(t);
}

// Lets through what a number can hold, folded into Windows-1250 first.
class TNumberValidator : public QValidator {
public:
    TNumberValidator(const TvqxNumberEdit *edit) : QValidator(const_cast<TvqxNumberEdit *>(edit)), m_edit(edit) {}

    State validate(QString &input, int &pos) const override
    {
        // A minus typed as a dash (AltGr+'-' gives the en dash) or pasted as
        // the minus sign is the box's minus, never folded away into a '?'.
        for (QChar &c : input)
            if (IsTypedMinusSign(c))
                c = QLatin1Char('-');
        const QString folded = FoldToCp1250(input);
        if (folded != input) {
            pos = int(FoldToCp1250(QStringView(input).left(qBound(0, pos, int(input.size())))).size());
            input = folded;
        }
        const TPattern p = parsePattern(m_edit->DisplayFormat());
        // Acceptable is what the box reads, by the rule its value and the
        // check read it; the rest of what may be typed for a number is a
        // number not yet finished ("1.23" on the way to "1.234.567"), kept
        // for the check at the OK to refuse by name if it stays so.
        const State shape = typedNumber(input, p) ? Acceptable : unitState(input, p);
        if (shape == Invalid)
            return Invalid;
        return shape == Acceptable && parseNumberText(input, p) ? Acceptable : Intermediate;
    }

private:
    // The number may be followed by the unit, as the box shows it ("1.000
    // szt.", "5 m2", "12,5 %"), or by its beginning while it is being typed.
    static State unitState(const QString &input, const TPattern &p)
    {
        QString t = input;
        while (!t.isEmpty() && t.back().isSpace())
            t.chop(1);
        const QString unit = p.Suffix.trimmed();
        for (qsizetype k = unit.size(); k > 0; --k)
            if (TextEndsWith(QStringView(unit).left(k), t) && typedNumber(QStringView(t).chopped(k), p))
                return k == unit.size() ? Acceptable : Intermediate;
        return Invalid;
    }

    // Whether the text holds only what may be typed for a number of the
    // format: digits, a '-' before them, one decimal comma and '.' where the
    // format has decimals, '.' as the thousands separator where it groups
    // them, and blanks.
    static bool typedNumber(QStringView text, const TPattern &p)
    {
        const bool decimals = p.MaxDecimals > 0;
        bool digitOrSign = false;
        int commas = 0;
        for (const QChar c : text) {
            if (c.isDigit() && c.unicode() < 128) {
                digitOrSign = true;
            } else if (c == QLatin1Char('-')) {
                if (digitOrSign)
                    return false;
                digitOrSign = true;
            } else if (c == QLatin1Char(',')) {
                if (!decimals || ++commas > 1)
                    return false;
            } else if (c == QLatin1Char('.')) {
                if (!decimals && !p.Grouped)
                    return false;
            } else if (!isNumberBlank(c)) {
                return false;
            }
        }
        return true;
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
    // The value is read in the format it was written in, before the new one
    // (another unit) writes it again.
    const std::optional<Money> value = ReadValue();
    m_displayFormat = format;
    m_decimals = parsePattern(format).MaxDecimals;
    if (value)
        SetValue(*value);
    // else a text that is no number stays as typed, for the check to name it
}

std::optional<Money> TvqxNumberEdit::ParseValue(const QString &text, const QString &format)
{
    const TPattern p = parsePattern(format);
    const std::optional<Money> value = parseNumberText(text, p);
    if (!value)
        return std::nullopt;
    return roundTo(*value, p.MaxDecimals);
}

std::optional<Money> TvqxNumberEdit::ReadValue() const { return ParseValue(text(), m_displayFormat); }

Money TvqxNumberEdit::Value() const { return ReadValue().value_or(Money()); }

Money TvqxNumberEdit::CheckedValue() const
{
    const std::optional<Money> value = ReadValue();
    if (!value)
        RaiseError(Refusal());
    return *value;
}

namespace {

// A rate kept in hundredths of a per cent in an int.
constexpr qint64 kUnitsPerHundredth = 100;
const Money kLowestKeptRate = Money::FromUnits(qint64(std::numeric_limits<int>::min()) * kUnitsPerHundredth);
const Money kHighestKeptRate = Money::FromUnits(qint64(std::numeric_limits<int>::max()) * kUnitsPerHundredth);

// The refusal of a rate beyond that field, with its range written as the
// box writes a rate.
QString keptRateBeyondRange(const TvqxNumberEdit &box)
{
    const QString field = box.FieldName();
    const QString where = field.isEmpty() ? QString() : Format(u" w polu „%s”", {field});
    return Format(u"„%s”%s jest poza zakresem (od %s do %s)!",
                  {box.text().trimmed(), where, TvqxNumberEdit::FormatValue(kLowestKeptRate, QStringLiteral(",0.00")),
                   TvqxNumberEdit::FormatValue(kHighestKeptRate, QStringLiteral(",0.00"))});
}

} // namespace

QString TvqxNumberEdit::Refusal() const
{
    if (ReadValue())
        return QString();
    const QString field = FieldName();
    const QString number = numberPartOf(text(), parsePattern(m_displayFormat));
    if (m_keptRate && TypedNumberBeyondRange(number))
        return keptRateBeyondRange(*this);
    const QString refusal = TypedNumberRefusal(number, field);
    if (!refusal.isEmpty())
        return refusal;
    // A number the rule reads beside what the box does not take ("5 kg" in
    // a box of pieces, "1e3") is refused as typed.
    if (field.isEmpty())
        return Format(u"„%s” nie jest liczbą!", {text().trimmed()});
    return Format(u"„%s” w polu „%s” nie jest liczbą!", {text().trimmed(), field});
}

QString TvqxNumberEdit::FieldName() const
{
    const auto clean = [](QString caption) {
        caption.remove(QLatin1Char('&'));
        caption = caption.trimmed();
        while (caption.endsWith(QLatin1Char(':')))
            caption.chop(1);
        return caption.trimmed();
    };
    if (!m_fieldName.isEmpty())
        return m_fieldName;
    // The caption of the form row the box stands in (the box itself or the
    // row widget that holds it beside its unit).
    // A form layout may stand inside another layout of the widget it lays out.
    for (const QWidget *w = this; w && !w->isWindow(); w = w->parentWidget())
        if (const QWidget *parent = w->parentWidget())
            for (const QFormLayout *form : parent->findChildren<QFormLayout *>())
                if (auto *label = qobject_cast<QLabel *>(form->labelForField(const_cast<QWidget *>(w))))
                    return clean(label->text());
    // A label whose buddy it is.
    if (const QWidget *top = window())
        for (const QLabel *label : top->findChildren<QLabel *>())
            if (label->buddy() == this)
                return clean(label->text());
    return clean(accessibleName());
}
int TvqxNumberEdit::CheckedInteger(int min, int max) const
{
    // A whole number typed here is a count, not an amount: halves go up.
    const qint64 whole = RoundHalfUp(static_cast<long double>(CheckedValue().Units()) / 10000.0L);
    if (whole < min || whole > max) {
        // Never wrapped into another number: the box is named with its range.
        const auto grouped = [](qint64 n) {
            return (n < 0 ? QStringLiteral("-") : QString()) + GroupThousands(QString::number(n < 0 ? -n : n));
        };
        const QString field = FieldName();
        const QString where = field.isEmpty() ? QString() : Format(u" w polu „%s”", {field});
        RaiseError(Format(u"„%s”%s jest poza zakresem (od %s do %s)!",
                          {text().trimmed(), where, grouped(min), grouped(max)}));
    }
    return int(whole);
}

QString KeptRateRefusal(const TvqxNumberEdit &box)
{
    const QString field = box.FieldName();
    const QString where = field.isEmpty() ? QString() : Format(u" w polu „%s”", {field});
    const TPattern p = parsePattern(box.DisplayFormat());
    const std::optional<Money> exact = parseNumberText(box.text(), p);
    if (!exact)
        return TypedNumberBeyondRange(numberPartOf(box.text(), p)) ? keptRateBeyondRange(box) : box.Refusal();
    if (*exact < kLowestKeptRate || *exact > kHighestKeptRate)
        return keptRateBeyondRange(box);
    const QString shown = box.text().trimmed();
    if (exact->Units() % kUnitsPerHundredth != 0)
        return Format(u"„%s”%s ma więcej niż dwa miejsca po przecinku: stopę zapamiętuję z dokładnością do 0,01 %%.",
                      {shown, where});
    return QString();
}

Money CheckedKeptRate(const TvqxNumberEdit &box)
{
    const QString refusal = KeptRateRefusal(box);
    if (!refusal.isEmpty())
        RaiseError(refusal);
    return box.Value();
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

namespace {
// Whether the box is hidden inside the area other than as a page not shown
// (a hidden part of a form stores nothing; a page of a tab widget does).
bool HiddenIn(const QWidget *box, const QWidget *area)
{
    for (const QWidget *w = box; w && w != area; w = w->parentWidget())
        if (w->isHidden() && !qobject_cast<const QStackedWidget *>(w->parentWidget()))
            return true;
    return false;
}
} // namespace

TvqxNumberEdit *FirstUnreadableNumber(QWidget *area)
{
    if (!area)
        return nullptr;
    for (TvqxNumberEdit *box : area->findChildren<TvqxNumberEdit *>())
        if (box->isEnabled() && !box->isReadOnly() && !HiddenIn(box, area) && !box->Refusal().isEmpty())
            return box;
    return nullptr;
}

void RefuseUnreadableNumbers(QWidget *area)
{
    TvqxNumberEdit *box = FirstUnreadableNumber(area);
    if (!box)
        return;
    // The page the box lies on is shown, so the user sees what is named.
    for (QWidget *w = box; w && w != area; w = w->parentWidget())
        if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget()))
            stack->setCurrentWidget(w);
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    RaiseError(box->Refusal());
}
