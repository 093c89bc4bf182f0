#include "core/Dane.h"

#include <gtest/gtest.h>

TEST(Dane, EmptyWhenTheSixContactFieldsAreBlank)
{
    TDane dane;
    EXPECT_TRUE(DaneIsEmpty(dane));
    dane.Nazwa = QStringLiteral("   ");
    dane.Firma = QStringLiteral("Firma bez adresu");
    dane.NIP = QStringLiteral("526-000-12-46");
    dane.Konto = QStringLiteral("1234");
    EXPECT_TRUE(DaneIsEmpty(dane)) << "only name, street, code, town, e-mail and phone count";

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
    d.IBAN = QStringLiteral("PL61...");

    EXPECT_EQ(DaneExportRow(d, QStringLiteral("|")),
              QStringLiteral(u"KOW|Jan Kowalski|Jan|Kowalski|Kowal|Polna 1|00-950|Warszawa|SWIFTPL|"
                             u"61109010140000071219812874|5260001246|012345678|44051401359|AB123|ABC123456|"
                             u"jan@example.com|221234567|227654321|601000000|Leśna 2|01-001|Łódź|"
                             u"www.example.com|WA 12345|Prezydent|1-01-2000|uwagi|"));
    EXPECT_EQ(DaneExportRow(TDane(), QStringLiteral("\t")), QString(27, QLatin1Char('\t')));
}
