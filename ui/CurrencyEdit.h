#pragma once
// The number edits of the forms: amounts, percentages and whole numbers.
//
// A number edit holds its value as text and reads it exactly through the
// money routines (core/Money.h): no floating point stands between what the
// user typed and the amount. The display format says how a value is written
// back into the edit, in the program's number pattern:
//   [","] "0" ["." zeros and hashes] [suffix]
// a leading ',' groups thousands ('.'), each '0' after the point is a decimal
// always written, each '#' one written only when it is not a trailing zero,
// and the rest (" %") is written after the number. "0.00" writes 1234,50,
// "0.####" 12,5, "0.#### %" 12,5 %, ",0.00" 1.234,50, "0" 12.
//
// The number of decimals of the format is the precision of the edit: a value
// read back is the one the edit shows, so a value with more decimals is
// rounded to them by the rounding of money (halves away from zero; four
// decimals are the money's own unit, where a fifth decimal typed rounds half
// to even). CheckedInteger reads a count: its halves go up (RoundHalfUp).
// When the user leaves the edit, its text is written again in the display
// format (a grouped format groups only while the edit has no focus).
//
// The edit reads its text as its format writes it, so that every text it
// shows reads back as the value shown: the suffix (a unit such as " kg",
// " m2", " szt.", or " %") is taken off exactly and is never part of the
// number. The number is read by the program's one rule for typed numbers
// (ReadTypedNumber, core/Money.h), the same in every box of every format:
// ',' is the decimal comma and '.' groups thousands ("4.012" is 4012,
// "1.234,5"), and a lone '.' that cannot group thousands is the decimal
// comma ("10.50", "0.125"). The text written again when the edit loses the
// focus shows which reading was taken.
//
// Typing is limited to what a number can hold: digits, one decimal comma or
// point, '.' as a thousands separator, a leading '-', blanks and, after them,
// the format's suffix as shown. An edit whose format has no decimals takes no
// ',' and, unless it groups thousands, no '.'. Of these texts the validator
// accepts only those the rule reads; the others ("1,234.5", "1.23.4", a
// number beyond the money range) are numbers still being typed, and a box
// left holding one is refused by name at the OK (RefuseUnreadableNumbers)
// and by CheckedValue, before anything is stored.
#include "core/Money.h"
#include "ui/DockLayout.h"

#include <QLineEdit>

#include <limits>
#include <optional>

class TvqxNumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TvqxNumberEdit(QWidget *parent = nullptr);

    TAlign Align() const { return AlignOf(this); }
    void SetAlign(TAlign align) { ::SetAlign(this, align); }

    QString DisplayFormat() const { return m_displayFormat; }
    // Sets the format and writes the value again in it.
    void SetDisplayFormat(const QString &format);
    // The decimals of the display format (0 to 4).
    int DecimalPlaces() const { return m_decimals; }

    // The value shown, for what is worked out while the user types (a sum,
    // a hint): an empty text is 0; a text that is no number gives 0. A text
    // the rule refuses never reaches what a command stores: the check of the
    // confirming button (RefuseUnreadableNumbers) stops the command first.
    Money Value() const;
    // The value; a text that is no number stops the operation with an error
    // naming the field and the text (Refusal).
    Money CheckedValue() const;
    // Why the text is no number, naming the text and the field: "„1,234.5” w
    // polu „Ilość” nie jest liczbą!", or the range for a number beyond it
    // (TypedNumberRefusal, core/Money.h); empty when it reads as a number.
    QString Refusal() const;
    // The field the box stands for, as the user sees it named: the name set,
    // else the caption of its row of a form layout or of a label whose buddy
    // it is (without '&' and the closing ':'), else its accessible name.
    QString FieldName() const;
    void SetFieldName(const QString &name) { m_fieldName = name; }
    // The box holds a rate the options keep in hundredths (KeptRateRefusal):
    // a number beyond the range of money is refused with the range of that
    // field, by every check of the box.
    void SetKeptRate(bool keptRate) { m_keptRate = keptRate; }
    bool KeptRate() const { return m_keptRate; }
    // The value as a whole number; a text that is no number, or a number
    // outside the range (by default the 32-bit one), stops the operation with
    // an error naming the text, the field and the range.
    int CheckedInteger(int min = std::numeric_limits<int>::min(), int max = std::numeric_limits<int>::max()) const;
    // Writes the value in the display format (rounded to its decimals).
    void SetValue(Money value);
    void SetInteger(int value) { SetValue(Money::FromInteger(value)); }

    // The text of a value in a display format (rounded to its decimals).
    static QString FormatValue(Money value, const QString &format);
    // The value of a text in a display format, rounded to its decimals: the
    // text read as FormatValue writes it, so that every text the box shows
    // reads back as the value shown; nothing for a text that is no number.
    static std::optional<Money> ParseValue(const QString &text, const QString &format);
    // The value rounded to the decimals of the edit.
    Money RoundToDecimals(Money value) const;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // The value rounded to the decimals; nothing for a text that is no number.
    std::optional<Money> ReadValue() const;
    // Writes the text again in the display format when it reads as a number.
    void Reformat(bool grouped);

    QString m_displayFormat;
    QString m_fieldName;
    int m_decimals = 2;
    bool m_keptRate = false;
};

// Stops the command when an enabled number box inside the area holds a text
// the rule refuses: the first such box (in the order of creation) gets the
// focus with its text selected, its page of a tab widget shown, and the error
// names the field and the text (Refusal). A command that stores what the
// boxes of its form hold calls it before anything is stored; every button
// that confirms a form (the default one, or one whose modal result is OK or
// "Tak") calls it for its form before its own click handler runs.
void RefuseUnreadableNumbers(QWidget *area);
// The first box RefuseUnreadableNumbers would name, without a word: what a
// form works out while the user types (a calculator's figures) is not shown
// for a text the rule refuses. Null when every box reads.
TvqxNumberEdit *FirstUnreadableNumber(QWidget *area);

// A rate in per cent that the options keep in whole hundredths of a per cent
// (a 32-bit field of their file: -21.474.836,48 to 21.474.836,47). Why the
// text of the box cannot become that rate as the box shows it, naming the
// text and the field: no number (Refusal), a decimal finer than the
// hundredth ("12,345", never cut to 12,34 or rounded unseen), or a rate
// beyond the field, told with its range. Empty when it can. Such a box
// shows the two decimals the file keeps ("0.00", "0.00 %") and is marked
// SetKeptRate.
QString KeptRateRefusal(const TvqxNumberEdit &box);
// The rate the box shows, to be kept; raises with KeptRateRefusal.
Money CheckedKeptRate(const TvqxNumberEdit &box);

// The calculator edit of amounts, percentages and whole numbers: two decimals
// ("0.00") unless a form sets another format.
class TvqxRxCalcEdit : public TvqxNumberEdit {
    Q_OBJECT
public:
    explicit TvqxRxCalcEdit(QWidget *parent = nullptr);
};

// The amount edit: grouped thousands and two decimals (",0.00").
class TvqxCurrencyEdit : public TvqxNumberEdit {
    Q_OBJECT
public:
    explicit TvqxCurrencyEdit(QWidget *parent = nullptr);
};

// The exchange-rate edit: four decimals (",0.0000"), as the bank quotes a
// rate; a rate typed with them is kept with them, never cut to the grosz.
class TvqxRateEdit : public TvqxNumberEdit {
    Q_OBJECT
public:
    explicit TvqxRateEdit(QWidget *parent = nullptr);
};
