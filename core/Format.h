#pragma once
// The program's one formatter of messages and numbers.
//
// Format strings follow the conventions the whole program is written in:
//   "%" [index ":"] ["-"] [width] ["." precision] type
// with the types d (integer; precision = least digits), u, x (hexadecimal,
// upper case), e, f, g, n (thousands separated), m (amount with "zł"), s (text;
// precision = most characters) and "%%" for a percent sign. Index, width and
// precision may be '*' (taken from the next argument). Numbers use '.' for
// thousands and ',' for decimals; %f, %n and %m default to 2 decimals, %e and
// %g to 15 significant digits. Decimal rounding goes half away from zero on
// the 18 significant digits of the value.
//
// A bad format or an argument of the wrong kind raises EConvertError; a
// missing argument too.
#include <QString>
#include <QStringView>
#include <concepts>
#include <initializer_list>

class Money;

// One argument of Format.
class FormatArg {
public:
    enum class Kind { Integer, Float, Text };

    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char16_t>)
    FormatArg(T v) : m_kind(Kind::Integer), m_int(static_cast<long long>(v)) {}
    // A double carries 15 reliable decimal digits, a long double 18: decimal
    // rounding works on those, so 2.675 prints as 2,68 as the user typed it.
    template <std::floating_point T>
    FormatArg(T v)
        : m_kind(Kind::Float), m_float(static_cast<long double>(v)),
          m_digits(std::same_as<T, long double> ? 18 : 15) {}
    FormatArg(const QString &v) : m_kind(Kind::Text), m_text(v) {}
    FormatArg(QStringView v) : m_kind(Kind::Text), m_text(v.toString()) {}
    FormatArg(const char16_t *v) : m_kind(Kind::Text), m_text(QString::fromUtf16(v)) {}
    FormatArg(QChar v) : m_kind(Kind::Text), m_text(v) {}
    FormatArg(char16_t v) : m_kind(Kind::Text), m_text(QChar(v)) {}
    FormatArg(char v) : m_kind(Kind::Text), m_text(QChar::fromLatin1(v)) {}
    FormatArg(bool) = delete;
    // An amount: formatted as its value in złoty (%f, %n, %m, %s is refused).
    FormatArg(const Money &m);

    Kind kind() const { return m_kind; }
    long long integer() const { return m_int; }
    long double floating() const { return m_kind == Kind::Integer ? static_cast<long double>(m_int) : m_float; }
    const QString &text() const { return m_text; }
    int significantDigits() const { return m_digits; }

private:
    Kind m_kind;
    long long m_int = 0;
    long double m_float = 0;
    int m_digits = 18;
    QString m_text;
};

QString Format(QStringView format, std::initializer_list<FormatArg> args);
QString Format(QStringView format, const FormatArg *args, qsizetype count);

// A run of digits with the thousands separator '.' between groups of three.
QString GroupThousands(QStringView digits);

// Decimal text of a floating value with a fixed number of decimals, using the
// system's separators; thousands separated when grouped. -0 comes out as 0.
// significantDigits (15 or 18) is the precision the value is rounded at first.
QString FormatFixed(long double value, int decimals, bool grouped, int significantDigits = 18);
