/*
 * Checks the EAN-13 helpers against literal codes: the computed check digit, the validity test,
 * which ignores blanks but wants all 13 digits, and the Polish description, which gives either an
 * error text or the organisation behind the prefix.
 */
#include "core/EanCodes.h"

#include <gtest/gtest.h>

TEST(EanCodes, CheckDigitAndValidity)
{
    EXPECT_EQ(EanCheckDigit(u"590123412345"), 7); // S = 83
    EXPECT_EQ(EanCheckDigit(u"5901234123457"), 7); // the 13th digit is not read
    // S = 4 + 3*7 + 5 = 30 is already a multiple of ten, so the digit has to wrap to 0 instead of
    // coming out as 10.
    EXPECT_EQ(EanCheckDigit(u"475000000000"), 0);
    EXPECT_EQ(EanCheckDigit(u"59012341234"), 0); // fewer than 12 digits

    struct Case {
        const char16_t *code;
        bool valid;
    };
    const Case cases[] = {
        {u"5901234123457", true},
        {u"5 901234 123457", true},
        {u"0012345678905", true},
        {u"5901234123458", false},
        {u"590123412345", false}, // 12 digits
        {u"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsValidEan13(c.code), c.valid) << QString::fromUtf16(c.code).toStdString();
}

TEST(EanCodes, DescriptionNamesThePrefixOrganisation)
{
    struct Case {
        const char16_t *code;
        const char16_t *description;
    };
    // 1300000000000 and 1310000000009 sit on either side of a prefix range end: the second has a
    // correct check digit (S = 11, so 9) but no known organisation.
    const Case cases[] = {
        {u"5901234123457", u"Kod OK, EAN Poland (Polska)"},
        {u"5901234123458", u"<b>Numer błędny."},
        {u"0012345678905", u"Kod OK, UCC (USA i Kanada)"},
        {u"1300000000000", u"Kod OK, UCC (USA i Kanada)"},
        {u"1310000000009", u"Kod OK, Nieokreślona organizacja wydająca."},
        {u"4750000000000", u"Kod OK, EAN Latvia  (Łotwa)"},
        {u"9771234567898", u"Kod OK, ISSN (Periodyki)"},
        {u"9788301138547", u"Kod OK, ISBN (Książki)"},
        {u"9990000000005", u"Kod OK, Kupony"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EanDescription(c.code), QString::fromUtf16(c.description))
            << QString::fromUtf16(c.code).toStdString();
}
