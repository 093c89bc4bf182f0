/*
 * Checks validators for Polish identity, tax and bank numbers, book, serial and card numbers, and
 * the functions that derive a birth date, sex or standard account form from them. Most tests send
 * a table of texts through ExpectAll, where the good rows fix the check digit rule and the bad
 * ones differ from them in a digit, a length or a separator. The account tests also try every
 * one-digit typo of four accounts. Descriptions of a PESEL depend on today's date, so those tests
 * set a fixed clock before calling.
 */
#include "core/Dates.h"
#include "core/Validators.h"
#include "support/FixedClock.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One text and the verdict expected for it.
struct Case {
    const char16_t *text;
    bool valid;
};

using Test = bool (*)(QStringView);

// Takes a plain function pointer, so a validator must have exactly this signature. A failing row
// prints its text and the remaining rows still run.
void ExpectAll(Test test, std::initializer_list<Case> cases)
{
    for (const Case &c : cases)
        EXPECT_EQ(test(c.text), c.valid) << QString::fromUtf16(c.text).toStdString();
}

} // namespace

TEST(Validators, Nip)
{
    // In 3170669070 the weighted sum is 208 and 208 mod 11 = 10, which no single digit can
    // express, so its final 0 does not pass. Letters, blanks and hyphens are skipped.
    ExpectAll(IsValidNip, {
        {u"123-456-32-18", true}, // S = 118, 118 mod 11 = 8
        {u"1234563218", true},
        {u"PL 123 456 32 18", true},
        {u"3170669070", false}, // remainder 10: no check digit, no such NIP
        {u"317-066-90-70", false},
        {u"1234563219", false},
        {u"123456321", false}, // too few digits
        {u"", false},
        {u"abcdefghij", false},
        {u"12345632181", true}, // further digits are ignored
    });
}

TEST(Validators, Regon)
{
    // Here a remainder of 10 does count as 0, unlike in a NIP. The 14-digit number needs both
    // checks: the ninth digit closes the first eight, and the last closes the first thirteen,
    // where the sum 219 leaves 10 and so expects 0.
    ExpectAll(IsValidRegon, {
        {u"123456785", true}, // S = 192, remainder 5
        {u"123-456-785", true},
        {u"961983910", true}, // remainder 10 gives 0
        {u"123456784", false},
        {u"12345678", false},
        {u"12345678500010", true}, // a local unit, both check digits hold
        {u"12345678500011", false}, // the second check digit is wrong
        {u"12345678400010", false}, // the first one is wrong
    });
}

TEST(Validators, Pesel)
{
    // The check digit fills the weighted sum up to a multiple of ten: 101 needs 9.
    ExpectAll(IsValidPesel, {
        {u"44051401359", true}, // S = 101, check 9
        {u"440514 01359", true},
        {u"02252501238", true},
        {u"44051401358", false},
        {u"4405140135", false}, // 10 digits
        {u"", false},
    });
}

TEST(Validators, BankSortCodeIsbnAndCard)
{
    ExpectAll(IsValidBankSortCode, {
        {u"10201026", true},
        {u"1090 1014", true},
        {u"11402004", true},
        {u"10201027", false},
        {u"1020102", false},
    });
    // Weighting 232805983 by 1 to 9 gives 230, and 230 mod 11 = 10, for which this function
    // expects 0 and not the letter X. IsValidIssn below does take X.
    ExpectAll(IsValidIsbn10, {
        {u"83-01-13854-8", true},
        {u"4549817410", true}, // remainder 0 expects 0, as on real books
        {u"2328059830", true}, // a check of 10 expects 0
        {u"83-01-13854-7", false},
        {u"4549817411", false},
        {u"232805983X", false}, // no 'X' check character
    });
    // In "0317-8471" the weights 8 down to 2 give 120, 120 mod 11 = 10, and 11 - 10 = 1 is the
    // last digit. For "0000-006X" the sum 12 leaves 1, so the check is 10.
    ExpectAll(IsValidIssn, {
        {u"0317-8471", true},
        {u"03178471", true},
        {u"0000-006X", true}, // a check of 10 is written X
        {u"0000-006x", true},
        {u"0000-0000", true}, // a check of 11 is written 0
        {u"1050-124X", true},
        {u"0317-8472", false},
        {u"0000-0060", false},
        {u"0317--8471", false}, // one hyphen only
        {u"0317 8471", false},
        {u"0317-847", false},
        {u"0317-84711", false},
        {u"83-01-13854-8", false}, // an ISBN is no ISSN
        {u"", false},
    });
    // The length must be exactly 16. The 15-digit row has a correct check digit and is refused for
    // its length alone.
    ExpectAll(IsValidCardNumber, {
        {u"4111 1111 1111 1111", true},
        {u"5500-0000-0000-0004", true},
        {u"4111111111111112", false},
        {u"378282246310005", false},   // 15 digits
        {u"41111111111111110", false}, // 17 digits
    });
}

TEST(Validators, BankAccounts)
{
    // An account without letters is taken as a Polish one and needs 26 digits. Blanks and hyphens
    // do not matter in either form.
    ExpectAll(IsValidBankAccount, {
        {u"61109010140000071219812874", true},
        {u"61 1090 1014 0000 0712 1981 2874", true},
        {u"PL61109010140000071219812874", true},
        {u"PL61 1090 1014 0000 0712 1981 2874", true},
        {u"PL 61 1090 1014 0000 0712 1981 2874", true},
        {u"DE89370400440532013000", true}, // its own country code
        {u"DE 89-3704-0044-0532-0130-00", true},
        {u"de89370400440532013000", true}, // a country code in small letters
        {u"de89370400440532013001", false},
        {u"DE89370400440532013001", false},
        {u"61 1090 1014 0000 0712 1981 2875", false},
        // One-digit typos of the NRB above whose own digits pass mod 97 when
        // the first two are read as a country code: they are typos, not IBANs.
        {u"61509010140000071219812874", false},
        {u"61 1000 1014 0000 0712 1981 2874", false},
        {u"61109710140000071219812874", false},
        {u"61109010140000071299812874", false},
        {u"62 1090 1014 0000 0712 1981 2874", false},
        {u"", false},
    });
}

TEST(Validators, BankAccountsInBothFormsAndEveryOneDigitTypo)
{
    // Each account in four spellings: NRB and IBAN, compact and grouped.
    const auto spellings = [](const QString &nrb) {
        // Two check digits, then six groups of four: 2 + 6 * 4 = 26.
        QString grouped = nrb.left(2);
        for (int i = 2; i < 26; i += 4)
            grouped += u' ' + nrb.mid(i, 4);
        return QStringList{nrb, grouped, u"PL"_s + nrb, u"PL"_s + grouped};
    };
    for (const QString &nrb : {u"61109010140000071219812874"_s, u"60102010260000042270201111"_s,
                              u"40249000050000400075212345"_s, u"93116022020000000012345678"_s}) {
        for (const QString &text : spellings(nrb))
            EXPECT_TRUE(IsValidBankAccount(text)) << text.toStdString();
        // A changed digit always changes the remainder mod 97: no typo passes,
        // in whichever spelling it is typed.
        for (int at = 0; at < 26; ++at)
            for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
                // The digit already there would give back the valid account, not a typo.
                if (nrb.at(at) == digit)
                    continue;
                // A fresh copy each time keeps the difference to one digit. Each account gives 26
                // * 9 = 234 typos, each in four spellings.
                QString typo = nrb;
                typo[at] = QChar(digit);
                for (const QString &text : spellings(typo))
                    EXPECT_FALSE(IsValidBankAccount(text)) << text.toStdString();
            }
    }
    ExpectAll(IsValidBankAccount, {
        // Remainders 4, 56 and 82: wrong, though "PLPL" + digits gives 1.
        {u"PL50864627417863472025845235", false},
        {u"PL54863023372408870546898731", false},
        {u"PL56314930191676952270352700", false},
        {u"PL-61-1090-1014-0000-0712-1981-2874", true},
        {u"pl61 1090 1014 0000 0712 1981 2874", true},
        {u"PLPL61109010140000071219812874", false},
        {u"PL", false},
        {u" - ", false},
    });
}

TEST(Validators, DigitsMod97InPieces)
{
    // An empty text gives 0, not an error. Valid accounts leave 1, so it cannot pass as one.
    EXPECT_EQ(DigitsMod97(u""), 0);
    EXPECT_EQ(DigitsMod97(u"96"), 96);
    EXPECT_EQ(DigitsMod97(u"97"), 0);
    // The number is far too long for a built-in integer, so the remainder has to be carried from
    // piece to piece.
    EXPECT_EQ(DigitsMod97(u"1234567890123456789012345678901234567890123456789012345678901234567890987654321"),
              74);
    // A remainder lies between 0 and 96, so -1 cannot be mistaken for one.
    EXPECT_EQ(DigitsMod97(u"12a4"), -1);
    // The first four characters move to the end and letters become numbers, P = 25 and L = 21:
    // 1090, 2521, 61. Small letters are lost instead, so a caller must raise them first.
    EXPECT_EQ(IbanToDigits(u"PL61 1090"), u"1090252161");
    EXPECT_EQ(IbanToDigits(u"pl61 1090"), u"906110")
        << "lower-case letters are dropped before the first four move";
}

TEST(Validators, OldAccountToNrb)
{
    // The account is padded to 0000000000000123 before the check digits.
    EXPECT_EQ(BankAccountToNrb(u"10201026-123", false), u"38 10201026 0000000000000123");
    EXPECT_EQ(BankAccountToNrb(u"10201026-123", true), u"PL 38 1020 1026 0000 0000 0000 0123");
    EXPECT_EQ(BankAccountToNrb(u"10901014-0000071219812874", true), u"PL 61 1090 1014 0000 0712 1981 2874");
    for (bool withCountry : {false, true})
        EXPECT_TRUE(IsValidBankAccount(BankAccountToNrb(u"10201026-123", withCountry)));
}

TEST(Validators, PeselSexAndBirthDate)
{
    // The tenth digit decides: 5 is odd and male, 4 is even and female.
    EXPECT_TRUE(PeselIsMale(u"44051401359"));
    EXPECT_FALSE(PeselIsMale(u"02252501245"));
    EXPECT_TRUE(PeselIsMale(u"440514 01359")) << "a separator does not shift the digits";
    // An empty text gives an empty answer, not the error message given for a wrong number.
    EXPECT_EQ(PeselSexText(u""), u"");
    EXPECT_EQ(PeselSexText(u"44051401358"), u"błędny Pesel!");
    EXPECT_EQ(PeselSexText(u"44051401359"), u"mężczyzna");
    EXPECT_EQ(PeselSexText(u"02252501245"), u"kobieta");

    EXPECT_EQ(PeselBirthDate(u"44051401359"), EncodeDate(1944, 5, 14));
    EXPECT_EQ(PeselBirthDate(u"02252501238"), EncodeDate(2002, 5, 25)); // month 25: May 2002
    // 0.0 means that there is no date. This number and the next have a correct check digit, so the
    // date must be tested separately.
    EXPECT_EQ(PeselBirthDate(u"90023101237"), 0.0);                      // 31 February
    EXPECT_EQ(PeselBirthDate(u"90130101234"), 0.0);                      // month 13
    EXPECT_EQ(PeselBirthDate(u"44051401358"), 0.0);                      // fails the check
}

TEST(Validators, PeselDescription)
{
    // Age is counted to this day: the birthday of 14 May has passed by 14 June 2007, hence 63. The
    // entry number comes from digits seven to ten, 0135: 135 / 2 = 67, plus one is 68.
    ScopedFixedClock clock(2007, 6, 14);
    EXPECT_EQ(PeselDescription(u"44051401359"),
              u"mężczyzna - dorosły płci męskiej\r\n"
              u"numer kolejny wpisu: 68\r\n"
              u"urodzony w niedziela, 14 maja 1944\r\n"
              u"lat 63, znak Zodiaku: Byk");
    // A failed check digit gives an empty text, while a correct one with an impossible date gives
    // the message below.
    EXPECT_EQ(PeselDescription(u"44051401358"), u"");
    const QString wrongData = QStringLiteral(
        u"Numer formalnie poprawny, ale zawiera błędne dane! (błędne określenie dnia/miesiąca urodzenia)");
    EXPECT_EQ(PeselDescription(u"90130101234"), wrongData); // month 13
    EXPECT_EQ(PeselDescription(u"90023101237"), wrongData); // 31 February
    // Month 21 stands for January of the 2000s, so whether this row is wrong depends on the clock
    // being set to 2007.
    EXPECT_EQ(PeselDescription(u"30210101231"), wrongData); // born in 2030, after today
}

TEST(Validators, PeselAgeGroupsByFullYears)
{
    // A girl born on 25 May 2002.
    struct AgeCase {
        int y, m, d;
        const char16_t *firstLine;
        // The comma is part of the prefix: without it "lat 1" would also match "lat 14" and "lat
        // 18".
        const char16_t *ageText;
    };
    // Groups change on the birthday itself. At the ages of 1, 6 and 19 the rows stand on both
    // sides of the border: on 24 May 2008 she is 5 and still "dziecko", a day later 6 and
    // "dziewczynka".
    const AgeCase cases[] = {
        {2002, 5, 25, u"noworodek płci żeńskiej", u"lat 0,"},
        {2003, 5, 24, u"noworodek płci żeńskiej", u"lat 0,"},
        {2003, 5, 25, u"dziecko płci żeńskiej", u"lat 1,"},
        {2008, 5, 24, u"dziecko płci żeńskiej", u"lat 5,"},
        {2008, 5, 25, u"dziewczynka - małoletni płci żeńskiej", u"lat 6,"},
        {2016, 5, 25, u"dziewczyna - nieletni płci żeńskiej", u"lat 14,"},
        {2021, 5, 24, u"dziewczyna - nieletni płci żeńskiej", u"lat 18,"},
        {2021, 5, 25, u"kobieta - dorosły płci żeńskiej", u"lat 19,"},
    };
    for (const AgeCase &c : cases) {
        ScopedFixedClock clock(c.y, c.m, c.d);
        const QStringList lines = PeselDescription(u"02252501245").split(QStringLiteral("\r\n"));
        // An assertion that stops the test, because the lines are indexed below and a shorter
        // answer would be read past its end.
        ASSERT_EQ(lines.size(), 4) << c.y << '-' << c.m << '-' << c.d;
        EXPECT_EQ(lines[0], QString::fromUtf16(c.firstLine)) << c.y << '-' << c.m << '-' << c.d;
        // Digits 0124 give 124 / 2 + 1 = 63, the same on each date.
        EXPECT_EQ(lines[1], u"numer kolejny wpisu: 63");
        EXPECT_TRUE(lines[3].startsWith(QString::fromUtf16(c.ageText))) << lines[3].toStdString();
    }
    // The same birth date with an odd tenth digit, 3, gives the male wording for the age of six.
    ScopedFixedClock clock(2008, 5, 25);
    EXPECT_TRUE(PeselDescription(u"02252501238").startsWith(u"chłopczyk - małoletni płci męskiej"));
}
