#pragma once
// A party's data as tax declarations need them: person or firm, the name
// parts, the declaration address in its administrative parts, the identifiers,
// the tax office with its accounts and twenty further declaration texts.
//
// Stored form: 24 string records (Nazwisko, Imie, Kraj, Wojewodztwo, Powiat,
// Gmina, Ulica, NrDomu, NrLokalu, Miejscowosc, KodPocztowy, Poczta, NIP, REGON,
// UrzadSkarbowy, AdresUrzedu, KodUrzedu, MiescowoscUrzedu, KontoUrzeduVAT,
// KontoUrzeduCIT, Stanowisko, resString1, resString2, Nazwapelna), 17 string
// records resString4 .. resString20, then 8 bytes DataUrodzenia, 1 byte Osoba
// and 200 reserved bytes (written as zeros, skipped on reading). KontoUrzedu3
// and resString3 are not stored.
#include "core/Dates.h"

#include <QString>

#include <array>

struct TDane;
class tVqxStream;

struct TSkarboweDane {
    quint8 Osoba = 0; // 1: a natural person; 0: a firm
    TDateTime DataUrodzenia = 0;
    QString Nazwisko;
    QString Imie;
    QString Nazwapelna; // the firm's full name
    QString Kraj;
    QString Wojewodztwo;
    QString Powiat;
    QString Gmina;
    QString Ulica;
    QString NrDomu;
    QString NrLokalu;
    QString Miejscowosc;
    QString KodPocztowy;
    QString Poczta;
    QString NIP;
    QString REGON;
    QString UrzadSkarbowy; // the tax office's name, street, postal code and town
    QString AdresUrzedu;
    QString KodUrzedu;
    QString MiescowoscUrzedu;
    QString KontoUrzeduVAT;
    QString KontoUrzeduCIT;
    QString KontoUrzedu3; // not stored
    QString Stanowisko;   // the position of the signing person
    // resString1 .. resString20 at indexes 0 .. 19; resString3 is not stored.
    std::array<QString, 20> resString;

    // resString1 .. resString20 by their number n.
    QString &ResString(int n) { return resString[size_t(n - 1)]; }
    const QString &ResString(int n) const { return resString[size_t(n - 1)]; }

    bool operator==(const TSkarboweDane &) const = default;
};

// Reads the stored form; KontoUrzedu3 and resString3 keep their values.
// Raises EReadError when the stream ends early.
void SkarboweDaneLoadFromStream(TSkarboweDane &record, tVqxStream &stream);
void SkarboweDaneSaveToStream(const TSkarboweDane &record, tVqxStream &stream);
// When the stored form at the stream's cursor is that of a record with every
// field empty (all its bytes but the reserved ones zero), moves past it and
// returns true; else leaves the cursor and returns false. A quick path for
// the common case, where reading would give the empty record.
bool SkipEmptySkarboweDane(tVqxStream &stream);

// "Nazwapelna", "Nazwisko", "Imie", "Kraj", "Wojewodztwo", "Powiat", "Gmina",
// "Ulica", "NrDomu", "NrLokalu", "Miejscowosc", "KodPocztowy", "Poczta", "NIP",
// "REGON", "UrzadSkarbowy", "AdresUrzedu", "KodUrzedu", "MiescowoscUrzedu",
// "KontoUrzeduVAT", "KontoUrzeduCIT", "Stanowisko", each followed by the
// separator, then for n = 1 .. 20 the separator and "resString" + n (so an
// empty column stands between "Stanowisko" and "resString1").
QString SkarboweDaneExportHeader(const QString &separator);
// The fields of the header's columns in the same shape.
QString SkarboweDaneExportRow(const TSkarboweDane &record, const QString &separator);
// The export rows with TAB as separator are equal (KontoUrzedu3 does not count).
bool SkarboweDaneEqual(const TSkarboweDane &a, const TSkarboweDane &b);
// Any of Kraj, Wojewodztwo, Powiat, Gmina, Ulica, Miejscowosc, KodPocztowy,
// Poczta, NIP, UrzadSkarbowy, MiescowoscUrzedu is empty; for a person also
// no birth date, Nazwisko or Imie; for a firm also no Nazwapelna or REGON.
bool SkarboweDaneIncomplete(const TSkarboweDane &record);

// Fills the record from a party: person or firm, name, address (the town
// standing for county, commune, town and post office; "Polska" for no
// country), identifiers, and the tax office found for the NIP through
// Services().FindUrzadSkarbowy with its accounts for "-222-3" (KontoUrzedu3),
// "-222-2" (VAT) and "-222-1" (CIT). Fields not named keep their values, and
// so do the office's fields when no office matches.
void DaneToSkarboweDane(const TDane &dane, TSkarboweDane &record);
