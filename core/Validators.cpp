#include "core/Validators.h"

#include "core/CalendarTexts.h"
#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/TextSearch.h"

#include <algorithm>
#include <array>
#include <exception>

namespace {

int DigitAt(const QString &digits, int position) // 1-based
{
    return digits.at(position - 1).unicode() - u'0';
}

template <std::size_t N>
int WeightedSum(const QString &digits, const std::array<int, N> &weights)
{
    int sum = 0;
    for (std::size_t i = 0; i < N; ++i)
        sum += DigitAt(digits, static_cast<int>(i) + 1) * weights[i];
    return sum;
}

constexpr std::array<int, 10> kPeselWeights{1, 3, 7, 9, 1, 3, 7, 9, 1, 3};
constexpr std::array<int, 9> kNipWeights{6, 5, 7, 2, 3, 4, 5, 6, 7};
constexpr std::array<int, 8> kRegonWeights{8, 9, 2, 3, 4, 5, 6, 7};
constexpr std::array<int, 13> kRegon14Weights{2, 4, 8, 5, 0, 9, 7, 3, 6, 1, 2, 4, 8};
constexpr std::array<int, 7> kSortCodeWeights{7, 1, 3, 9, 7, 11, 3};
constexpr std::array<int, 9> kIsbnWeights{10, 9, 8, 7, 6, 5, 4, 3, 2};

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool IsAsciiUpper(QChar c) { return c >= u'A' && c <= u'Z'; }

// Digits 7..10 of a PESEL as a number; -1 for fewer than 10 digits.
int PeselSerialField(const QString &digits)
{
    if (digits.size() < 10)
        return -1;
    return digits.mid(6, 4).toInt();
}

struct PeselDate {
    int year = 0;
    int month = 0;
    int day = 0;
    bool inRange = false; // month 1..12 and day 1..31
};

PeselDate ReadPeselDate(const QString &digits)
{
    PeselDate d;
    d.year = digits.mid(0, 2).toInt();
    d.month = digits.mid(2, 2).toInt();
    d.day = digits.mid(4, 2).toInt();
    if (d.month >= 21) {
        d.year += 2000;
        d.month -= 20;
    } else {
        d.year += 1900;
    }
    d.inRange = d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31;
    return d;
}

QString AgeGroup(int years, bool male)
{
    if (years <= 0)
        return QStringLiteral(u"noworodek");
    if (years <= 5)
        return QStringLiteral(u"dziecko");
    if (years <= 13)
        return male ? QStringLiteral(u"chłopczyk - małoletni") : QStringLiteral(u"dziewczynka - małoletni");
    if (years <= 18)
        return male ? QStringLiteral(u"chłopiec - nieletni") : QStringLiteral(u"dziewczyna - nieletni");
    return male ? QStringLiteral(u"mężczyzna - dorosły") : QStringLiteral(u"kobieta - dorosły");
}

// Full years from the birth date to the day.
int FullYears(QDate birth, QDate day)
{
    int years = day.year() - birth.year();
    if (day.month() < birth.month() || (day.month() == birth.month() && day.day() < birth.day()))
        --years;
    return years;
}

} // namespace

bool IsValidPesel(QStringView text)
{
    const QString d = DigitsOnly(text);
    if (d.size() < 11)
        return false;
    return DigitAt(d, 11) == (10 - WeightedSum(d, kPeselWeights) % 10) % 10;
}

bool IsValidNip(QStringView text)
{
    const QString d = DigitsOnly(text);
    if (d.size() < 10)
        return false;
    // A remainder of 10 has no check digit: no such number is issued.
    const int remainder = WeightedSum(d, kNipWeights) % 11;
    return remainder != 10 && DigitAt(d, 10) == remainder;
}

bool IsValidRegon(QStringView text)
{
    const QString d = DigitsOnly(text);
    if (d.size() < 9)
        return false;
    if (DigitAt(d, 9) != WeightedSum(d, kRegonWeights) % 11 % 10)
        return false;
    // A local unit's number carries a second check digit over all 13 digits.
    if (d.size() == 14)
        return DigitAt(d, 14) == WeightedSum(d, kRegon14Weights) % 11 % 10;
    return true;
}

bool IsValidBankSortCode(QStringView text)
{
    const QString d = DigitsOnly(text);
    if (d.size() < 8)
        return false;
    return DigitAt(d, 8) == WeightedSum(d, kSortCodeWeights) % 10;
}

bool IsValidIsbn10(QStringView text)
{
    const QString d = DigitsOnly(text);
    if (d.size() < 10)
        return false;
    // A remainder of 0 gives the check digit 0, as on every real ISBN; the one
    // that would need 'X' (10) is taken as 0, since only digits are typed here.
    const int check = (11 - WeightedSum(d, kIsbnWeights) % 11) % 11;
    return DigitAt(d, 10) == check % 10;
}

bool IsValidIssn(QStringView text)
{
    QString code = text.toString();
    if (code.count(QLatin1Char('-')) > 1)
        return false;
    code.remove(QLatin1Char('-'));
    if (code.size() != 8)
        return false;
    int sum = 0;
    for (int i = 0; i < 7; ++i) {
        const char16_t c = code.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        sum += (c - u'0') * (8 - i);
    }
    const int check = 11 - sum % 11;
    const QChar last = code.at(7).toUpper();
    if (check == 10)
        return last == QLatin1Char('X');
    return last == QLatin1Char(char('0' + check % 11));
}

bool IsValidCardNumber(QStringView text)
{
    const QString d = DigitsOnly(text);
    if (d.size() != 16)
        return false;
    int sum = 0;
    for (int i = 1; i <= 16; ++i) {
        int product = DigitAt(d, i) * (i % 2 == 1 ? 2 : 1);
        if (product > 9)
            product -= 9;
        sum += product;
    }
    return sum % 10 == 0;
}

int DigitsMod97(QStringView digits)
{
    for (QChar c : digits)
        if (!IsAsciiDigit(c))
            return -1;
    // Eight digits at a time: the remainder (at most two digits) followed by
    // as many unread digits as fit.
    int remainder = 0;
    int remainderLength = 0;
    qsizetype pos = 0;
    while (pos < digits.size()) {
        const qsizetype take = std::min<qsizetype>(8 - remainderLength, digits.size() - pos);
        long long number = remainder;
        for (qsizetype i = 0; i < take; ++i)
            number = number * 10 + (digits.at(pos + i).unicode() - u'0');
        pos += take;
        remainder = static_cast<int>(number % 97);
        remainderLength = remainder < 10 ? 1 : 2;
    }
    return remainder;
}

QString IbanToDigits(QStringView text)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text)
        if (IsAsciiDigit(c) || IsAsciiUpper(c))
            kept += c;
    const QString moved = kept.mid(4) + kept.left(4);
    QString result;
    result.reserve(moved.size() * 2);
    for (QChar c : moved) {
        if (IsAsciiDigit(c))
            result += c;
        else
            result += QString::number(c.unicode() - u'A' + 10);
    }
    return result;
}

bool IsValidBankAccount(QStringView text)
{
    // Blanks and dashes only group the digits. A Polish account (NRB) begins
    // with its check digits and is tested with "PL" in front; an account that
    // begins with letters already carries its country code and is tested as
    // it stands. Putting "PL" before a text that has one would test "PLPL...",
    // which passes about one mistyped account in a hundred. The country code
    // is read whatever the case of its letters.
    QString compact = text.toString();
    compact.remove(QLatin1Char(' '));
    compact.remove(QLatin1Char('-'));
    if (compact.isEmpty())
        return false;
    if (IsAsciiDigit(compact.at(0)))
        return DigitsMod97(IbanToDigits(QStringLiteral(u"PL") + compact)) == 1;
    for (int i = 0; i < 2 && i < compact.size(); ++i)
        compact[i] = compact.at(i).toUpper();
    if (compact.size() < 2 || !IsAsciiUpper(compact.at(0)) || !IsAsciiUpper(compact.at(1)))
        return false;
    return DigitsMod97(IbanToDigits(compact)) == 1;
}

QString BankAccountToNrb(QStringView oldAccount, bool withCountry)
{
    const qsizetype dash = oldAccount.indexOf(u'-');
    const QString sortCode = dash < 0 ? QString() : oldAccount.left(dash).toString();
    QString account = oldAccount.mid(dash + 1).toString();
    if (account.size() < 16)
        account = QString(16 - account.size(), u'0') + account;

    // Letters become two digits and everything else is dropped, as in the
    // ISO form, but without moving the country code.
    QString digits;
    for (QChar c : sortCode + account + QStringLiteral("PL00")) {
        if (IsAsciiDigit(c))
            digits += c;
        else if (IsAsciiUpper(c))
            digits += QString::number(c.unicode() - u'A' + 10);
    }
    digits.truncate(30);

    const int check = 98 - DigitsMod97(digits);
    QString result = QStringLiteral("%1").arg(check, 2, 10, QLatin1Char('0')) + u' '
                     + DigitsOnly(sortCode + account);
    if (withCountry) {
        result.prepend(QStringLiteral("PL "));
        for (int pos = 11; pos <= 46; pos += 5)
            if (pos <= result.size())
                result.insert(pos - 1, u' ');
    } else if (12 <= result.size()) {
        result.insert(11, u' ');
    }
    return result;
}

bool PeselIsMale(QStringView text)
{
    const int serial = PeselSerialField(DigitsOnly(text));
    return serial >= 0 && serial % 2 == 1;
}

QString PeselSexText(QStringView text)
{
    if (text.isEmpty())
        return QString();
    if (!IsValidPesel(text))
        return QStringLiteral(u"błędny Pesel!");
    return PeselIsMale(text) ? QStringLiteral(u"mężczyzna") : QStringLiteral(u"kobieta");
}

double PeselBirthDate(QStringView text)
{
    if (!IsValidPesel(text))
        return 0;
    const PeselDate d = ReadPeselDate(DigitsOnly(text));
    if (!d.inRange)
        return 0;
    return EncodeDate(d.year, d.month, d.day);
}

QString PeselDescription(QStringView text)
{
    try {
        if (!IsValidPesel(text))
            return QString();
        const QString digits = DigitsOnly(text);
        const PeselDate d = ReadPeselDate(digits);
        const QDate birth(d.year, d.month, d.day);
        const QDate today = DateOf(Today());
        // A day that does not exist (31 February) or a birth after today is
        // as wrong as a month out of range.
        if (!d.inRange || !birth.isValid() || !today.isValid() || birth > today)
            return QStringLiteral(u"Numer formalnie poprawny, ale zawiera błędne dane! "
                                  u"(błędne określenie dnia/miesiąca urodzenia)");

        const bool male = PeselSerialField(digits) % 2 == 1;
        const int years = FullYears(birth, today);
        const double birthValue = DateValue(birth);
        return Format(u"%s płci %s\r\nnumer kolejny wpisu: %d\r\nurodzony w %s\r\nlat %d, znak Zodiaku: %s",
                      {AgeGroup(years, male),
                       male ? QStringLiteral(u"męskiej") : QStringLiteral(u"żeńskiej"),
                       PeselSerialField(digits) / 2 + 1,
                       FormatDateTimeExt(u"dddd, d mmmmm yyyy", birthValue),
                       years,
                       ZodiacSignName(birthValue)});
    } catch (const Exception &e) {
        return e.Message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}
