#pragma once
// Check-digit tests and descriptions of the Polish identifiers a firm types
// every day: PESEL, NIP, REGON, bank sort codes, bank accounts (NRB and IBAN),
// ISBN-10 and payment-card numbers. EAN codes live in EanCodes.h, registration
// plates in RegistrationPlates.h.
//
// Every routine here is a pure function that never raises: a text that cannot
// be read simply fails the test. The check-digit tests first drop every
// character that is not '0'..'9', so "123-456-32-18" and "1234563218" are the
// same NIP; a test then needs at least its number of digits and ignores any
// further digits. Digit positions below are 1-based, counted from the left.
#include <QString>
#include <QStringView>

// PESEL: 11 digits, weights 1 3 7 9 1 3 7 9 1 3, digit 11 = (10 - S mod 10) mod 10.
bool IsValidPesel(QStringView text);
// NIP: 10 digits, weights 6 5 7 2 3 4 5 6 7, digit 10 = S mod 11; a remainder
// of 10 makes the number invalid (unlike REGON, where it counts as 0).
bool IsValidNip(QStringView text);
// REGON: 9 digits, weights 8 9 2 3 4 5 6 7, digit 9 = (S mod 11) mod 10.
// A number of exactly 14 digits (a local unit) must also hold its second
// check: weights 2 4 8 5 0 9 7 3 6 1 2 4 8, digit 14 = (S mod 11) mod 10.
bool IsValidRegon(QStringView text);
// Bank sort code: 8 digits, weights 7 1 3 9 7 11 3, digit 8 = S mod 10.
bool IsValidBankSortCode(QStringView text);
// ISBN-10 without the 'X' check character: weights 10..2 on digits 1..9,
// digit 10 = (11 - S mod 11) mod 11, where a check of 10 is written 0.
bool IsValidIsbn10(QStringView text);
// ISSN: eight characters, at most one '-' among them ("0317-8471"); seven
// digits weighted 8 down to 2, the eighth = 11 - S mod 11, where 10 is
// written 'X' (or 'x') and 11 as 0. Unlike the tests above, no other
// character is dropped.
bool IsValidIssn(QStringView text);
// Payment card: exactly 16 digits and the Luhn sum (weights 2 1 2 1 ... from
// the left, products above 9 count minus 9) divisible by 10.
bool IsValidCardNumber(QStringView text);

// Remainder mod 97 of a decimal digit string of any length, computed in
// pieces of at most 8 digits. 0 for an empty text; -1 when the text holds
// anything but digits.
int DigitsMod97(QStringView digits);
// The ISO 13616 digit form of an account: every character other than '0'..'9'
// and 'A'..'Z' is dropped (separators and lower-case letters alike), the first
// four remaining characters move to the end and each letter 'A'..'Z' becomes
// "10".."35".
QString IbanToDigits(QStringView text);
// True when the mod-97 test (DigitsMod97 of IbanToDigits equal to 1) holds.
// Blanks and dashes aside, a text that begins with a digit (an NRB) is tested
// with "PL" in front; one that begins with two letters (its own country code,
// in either case) is tested as it stands; any other text fails.
bool IsValidBankAccount(QStringView text);
// The 26-digit account number of an old-style account "sort code-account":
// the account part is padded on the left with '0' to 16 characters and the
// two check digits computed. withCountry gives "PL cc dddd dddd dddd dddd dddd
// dddd"; otherwise "cc ssssssss aaaaaaaaaaaaaaaa". Without a '-' the whole text
// is the account part.
QString BankAccountToNrb(QStringView oldAccount, bool withCountry);

// PESEL digits 7..10, read as a number, are odd. False for fewer than 10 digits.
bool PeselIsMale(QStringView text);
// "" for an empty text, "błędny Pesel!" when the number fails the test, else
// "mężczyzna" or "kobieta".
QString PeselSexText(QStringView text);
// The birth date (a date value), 0 when the number fails the test or its
// date digits do not form a date. A month of 21 or more means the years 2000..2099.
double PeselBirthDate(QStringView text);
// A four-line description (sex and age group, serial number, birth date, age
// and zodiac sign), age counted to today. "" when the number fails the test; a
// note about wrong data when the birth digits do not form a date or the date
// lies after today. Returns an error's message instead of raising.
QString PeselDescription(QStringView text);
