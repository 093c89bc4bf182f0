/*
 * Checks two operations on a contact record: deciding whether it is empty, and writing it as one
 * separated row. Emptiness depends on six contact fields, while the row has 27 columns in a fixed
 * order that readers rely on. The quoting test sends a row through ReadSeparatedRecords, so writer
 * and reader are checked against each other.
 */
#include "core/Dane.h"
#include "support/SeparatedText.h"

#include <gtest/gtest.h>

TEST(Dane, EmptyWhenTheSixContactFieldsAreBlank)
{
    TDane dane;
    EXPECT_TRUE(DaneIsEmpty(dane));
    // Spaces alone do not count as content, and the other fields filled below must not make the
    // record non-empty either.
    dane.Nazwa = QStringLiteral("   ");
    dane.Firma = QStringLiteral("Firma bez adresu");
    dane.NIP = QStringLiteral("526-000-12-46");
    dane.Konto = QStringLiteral("1234");
    EXPECT_TRUE(DaneIsEmpty(dane)) << "only name, street, code, town, e-mail and phone count";

    // Pointers to members let one loop fill each field alone in a fresh record, proving that any
    // one of the six is enough.
    QString TDane::*const fields[] = {&TDane::Nazwa, &TDane::Adres, &TDane::Kod,
                                      &TDane::Miasto, &TDane::Email, &TDane::Telefon};
    for (QString TDane::*field : fields) {
        TDane one;
        one.*field = QStringLiteral(" x ");
        EXPECT_FALSE(DaneIsEmpty(one));
    }
}

TEST(Dane, ExportRowHasTheColumnsInOrderEachFollowedByTheSeparator)
{
    // Every field gets a different text, so two swapped columns cannot pass unnoticed.
    TDane d;
    d.ID = QStringLiteral("KOW");
    d.Nazwa = QStringLiteral("Jan Kowalski");
    d.Zwrot = QStringLiteral("Pan"); // not exported
    d.Imie = QStringLiteral("Jan");
    d.Nazwisko = QStringLiteral("Kowalski");
    d.Firma = QStringLiteral("Kowal");
    d.Dzial = QStringLiteral("dział"); // not exported
    d.Adres = QStringLiteral("Polna 1");
    d.Kod = QStringLiteral("00-950");
    d.Miasto = QStringLiteral("Warszawa");
    d.Bank = QStringLiteral("nazwa banku"); // not exported: the column "Bank" carries SWIFT
    d.SWIFT = QStringLiteral("SWIFTPL");
    d.Konto = QStringLiteral("61109010140000071219812874");
    d.NIP = QStringLiteral("5260001246");
    d.Regon = QStringLiteral("012345678");
    d.PESEL = QStringLiteral("44051401359");
    d.Paszport = QStringLiteral("AB123");
    d.Dowod = QStringLiteral("ABC123456");
    d.Email = QStringLiteral("jan@example.com");
    d.Telefon = QStringLiteral("221234567");
    d.Faks = QStringLiteral("227654321");
    d.Komorka = QStringLiteral("601000000");
    d.AdresWysylki = QStringLiteral("Leśna 2");
    d.KodWysylki = QStringLiteral("01-001");
    d.MiastoWysylki = QStringLiteral("Łódź");
    d.WWW = QStringLiteral("www.example.com");
    d.Samochod = QStringLiteral("WA 12345");
    d.DowodWystawca = QStringLiteral("Prezydent");
    d.DowodDataW = QStringLiteral("1-01-2000");
    d.DodatkoweDane = QStringLiteral("uwagi");
    // Not exported either: the row ends with the separator after DodatkoweDane.
    d.IBAN = QStringLiteral("PL61...");

    EXPECT_EQ(DaneExportRow(d, QStringLiteral("|")),
              QStringLiteral(u"KOW|Jan Kowalski|Jan|Kowalski|Kowal|Polna 1|00-950|Warszawa|SWIFTPL|"
                             u"61109010140000071219812874|5260001246|012345678|44051401359|AB123|ABC123456|"
                             u"jan@example.com|221234567|227654321|601000000|Leśna 2|01-001|Łódź|"
                             u"www.example.com|WA 12345|Prezydent|1-01-2000|uwagi|"));
    // An empty field still writes its separator, so an empty record is 27 tabs and later columns
    // never shift.
    EXPECT_EQ(DaneExportRow(TDane(), QStringLiteral("\t")), QString(27, QLatin1Char('\t')));
}

// In an export a field holding the separator, a quote or a line break is
// quoted, so a spreadsheet reads every later field in its own column; the
// journal's row (unquoted) keeps the texts as they are.
TEST(Dane, AnExportRowKeepsEachFieldInItsColumn)
{
    TDane d;
    d.ID = QStringLiteral("K1");
    // The three texts cover one danger each: the separator, quote marks, and a line break.
    d.Nazwa = QStringLiteral(u"Kowal i Syn; oddział 2");
    d.Adres = QStringLiteral(u"ul. \"Pod Lipą\" 3");
    d.DodatkoweDane = QStringLiteral(u"pierwsza\ndruga");
    d.NIP = QStringLiteral("5260001246");
    const QList<QStringList> rows = ReadSeparatedRecords(DaneExportRow(d, QStringLiteral(";")), u';');
    // The line break inside DodatkoweDane must not start a second record. The stop here also
    // protects the indexing below.
    ASSERT_EQ(rows.size(), 1);
    ASSERT_EQ(rows[0].size(), 28); // 27 fields, each followed by the separator
    EXPECT_EQ(rows[0][1], d.Nazwa);
    EXPECT_EQ(rows[0][5], d.Adres);
    // The NIP needs no quoting itself; it stands in column 10 only if the semicolon in Nazwa added
    // no column before it.
    EXPECT_EQ(rows[0][10], d.NIP);
    EXPECT_EQ(rows[0][26], d.DodatkoweDane);
    // With false as the third argument the quote marks are neither doubled nor wrapped in further
    // ones.
    EXPECT_TRUE(DaneExportRow(d, QStringLiteral(";"), false).contains(QStringLiteral(u";ul. \"Pod Lipą\" 3;")));
}
