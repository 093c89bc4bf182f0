#pragma once
// The party record and the standard summary of a business object.
//
// TDane is a plain value (copying copies every field); TvqxStdDane is what
// every business object reports about itself for journals, details views,
// filters and number searches. Both are records only: their stored, registry
// and display forms live with the data layer.
#include "core/Dates.h"
#include "core/Money.h"

#include <QString>

// A party: the issuing firm, a contractor, a payee, an addressee.
struct TDane {
    // A value that the data layer neither stores nor reads.
    qint32 Reserved = 0;
    QString ID;       // the party's short identifier
    QString Nazwa;    // the display name
    QString Zwrot;    // the salutation ("Pan", "Pani" ...)
    QString Imie;     // first name
    QString Nazwisko; // last name
    QString Firma;    // company name
    QString Dzial;    // department
    QString Adres;    // street and house number
    QString Kod;      // postal code: two digits, "-", three digits
    QString Miasto;   // town
    QString Kraj;     // country
    QString AdresWysylki;
    QString KodWysylki;
    QString MiastoWysylki;
    QString Bank;  // the bank (branch) name, derived from Konto; never stored
    QString Konto; // bank account number
    QString NIP;
    QString euNIP;
    QString SWIFT;
    QString IBAN;
    QString Regon;
    QString PESEL;
    QString Paszport;
    QString Samochod; // car registration number
    QString Dowod;    // identity card number
    QString DowodWystawca;
    QString DowodDataW; // issue date of the identity card, as text
    QString Email;
    QString WWW;
    QString Telefon;
    QString Faks;
    QString GG; // instant-messenger number
    QString Komorka;
    QString DodatkoweDane;
    QString ImieOjcaMatki;
    QString Uzupelnienie; // a further text stored beside Regon
    QString MiejsceUrodzenia;
    TDateTime DataUrodzenia = 0; // 0 = none

    bool operator==(const TDane &) const = default;
};

// The standard summary of any business object.
struct TvqxStdDane {
    TDane Dane;        // the party of the object
    Money Kwota;       // the amount
    TDateTime Data = 0; // the date (0 = none)
    QString Tytul;     // the object's short name as plain text
    QString Numer;     // the number of the document
    QString Dokument;  // the kind of document as text
    quint32 Znacznik = 0;

    bool operator==(const TvqxStdDane &) const = default;
};

// True when Nazwa, Adres, Kod, Miasto, Email and Telefon are all empty after
// trimming blanks.
bool DaneIsEmpty(const TDane &dane);

// The export columns, each followed by the separator: ID, Nazwa, Imie,
// Nazwisko, Firma, Adres, Kod, Miasto, SWIFT (the column "Bank"), Konto, NIP,
// Regon, PESEL, Paszport, Dowod, Email, Telefon, Faks, Komorka, AdresWysylki,
// KodWysylki, MiastoWysylki, WWW, Samochod, DowodWystawca, DowodDataW,
// DodatkoweDane. In an export (quoted) a field holding a one-character
// separator, a quote or a line break is written as SeparatedField writes it
// (core/TextSearch.h); unquoted, each as it is.
QString DaneExportRow(const TDane &dane, const QString &separator, bool quoted = true);
