/*
 * Changes letter case within Windows-1250 and compares texts in Polish order. Case changes go
 * character by character, by arithmetic for ASCII and through two tables built on first use for
 * the rest. Comparisons and sort keys use collators held per thread.
 */
#include "core/TextCase.h"

#include "core/Cp1250.h"

#include <QCollator>
#include <QLocale>
#include <array>

namespace {

struct CaseTables {
    std::array<char16_t, 256> upper{}; // by Windows-1250 byte
    std::array<char16_t, 256> lower{};
    CaseTables()
    {
        for (int b = 0; b < 256; ++b) {
            const QChar c = Cp1250ToChar(static_cast<unsigned char>(b));
            const QChar u = c.toUpper();
            const QChar l = c.toLower();
            // Falls back to the character itself when its other case lies outside the code page,
            // so a conversion never leaves Windows-1250.
            upper[b] = IsCp1250Char(u) ? u.unicode() : c.unicode();
            lower[b] = IsCp1250Char(l) ? l.unicode() : c.unicode();
        }
    }
};

const CaseTables &tables()
{
    static const CaseTables t;
    return t;
}

QCollator makeCollator(Qt::CaseSensitivity cs)
{
    // The locale is fixed, so the order does not depend on the user's settings. With numeric mode
    // off, "10" sorts before "9".
    QCollator c(QLocale(QLocale::Polish, QLocale::Poland));
    c.setCaseSensitivity(cs);
    c.setNumericMode(false);
    return c;
}

} // namespace

QChar UpperChar(QChar ch)
{
    const char16_t u = ch.unicode();
    if (u < 128)
        return (u >= 'a' && u <= 'z') ? QChar(char16_t(u - 32)) : ch;
    // A negative byte means the character is not in the code page; it is returned unchanged.
    const int b = CharToCp1250(ch);
    return b < 0 ? ch : QChar(tables().upper[b]);
}

QChar LowerChar(QChar ch)
{
    const char16_t u = ch.unicode();
    if (u < 128)
        return (u >= 'A' && u <= 'Z') ? QChar(char16_t(u + 32)) : ch;
    const int b = CharToCp1250(ch);
    return b < 0 ? ch : QChar(tables().lower[b]);
}

QString UpperText(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        d[i] = UpperChar(text[i]);
    return out;
}

QString LowerText(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        d[i] = LowerChar(text[i]);
    return out;
}

bool SameTextIgnoringCase(QStringView a, QStringView b)
{
    // Folding maps one character to one character, so texts of different length can never be
    // equal.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && UpperChar(a[i]) != UpperChar(b[i]))
            return false;
    return true;
}

namespace {
const QCollator &polishCollator()
{
    // A collator is not to be used by two threads at once (it sets itself
    // up on first use): each thread that collates has its own.
    thread_local const QCollator c = makeCollator(Qt::CaseSensitive);
    return c;
}
} // namespace

int ComparePolish(QStringView a, QStringView b) { return polishCollator().compare(a, b); }

// The key comes from the same collator as ComparePolish; keys from differently configured
// collators would not be comparable.
QCollatorSortKey PolishSortKey(QStringView text) { return polishCollator().sortKey(text.toString()); }

int ComparePolishIgnoringCase(QStringView a, QStringView b)
{
    thread_local const QCollator c = makeCollator(Qt::CaseInsensitive);
    return c.compare(a, b);
}
