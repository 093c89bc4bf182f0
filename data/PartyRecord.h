#pragma once
// The party record's stored, registry, comparison and exchange forms, its
// completeness tests and the formal check of a party.
//
// Stored form (inside data files): 18 string records, each two fields joined
// by '|' (the 14th three fields):
//    1 ID|Kraj               7 Miasto|MiastoWysylki    13 Paszport|Samochod
//    2 Nazwa|Zwrot           8 SWIFT|ImieOjcaMatki     14 Dowod|DowodWystawca|DowodDataW
//    3 Imie|Nazwisko         9 Konto|MiejsceUrodzenia  15 Email|WWW
//    4 Firma|Dzial          10 NIP|euNIP               16 Telefon|IBAN
//    5 Adres|AdresWysylki   11 Regon|Uzupelnienie      17 Faks|GG
//    6 Kod|KodWysylki       12 PESEL|whole days of DataUrodzenia
//                                                      18 Komorka|DodatkoweDane
// A '|' typed inside a field would shift text into the next field on reading,
// so WriteDane stores it as '/'. Bank and the leading value are not stored.
#include "core/Dane.h"

#include <QString>

class TSharedDane;
class tVqxStream;

// ---- Stored form ---------------------------------------------------------

// The number of string records of the stored form.
inline constexpr int DaneStringRecordCount = 18;

// Writes the 18 string records ('|' inside a field written as '/').
void WriteDane(const TDane &dane, tVqxStream &stream);
// Reads the 18 string records into a cleared record and repairs what older
// versions stored:
// - each record splits at its first '|' (the 14th also at its second); a
//   missing part gives an empty field, except in records 3, 5, 6 and 7, where
//   a text without '|' fills both fields (an old address is also the shipping
//   address); before that, a record 3 without '|' holding exactly one blank
//   splits at the blank (first name, last name);
// - an empty Nazwa takes Firma, else Imie + " " + Nazwisko (when either is
//   given); a lone Nazwa becomes Nazwisko when it holds exactly one blank,
//   else Firma; a first name without salutation gets "Pani" when it ends
//   with "a" (ignoring case), else "Pan";
// - the birth date is read as whole days (0 when not a number);
// - an empty ID becomes MakePartyId(Nazwa, Miasto) when either is given; an
//   empty NIP takes euNIP.
// Raises EReadError when the stream ends early.
void ReadDane(TDane &dane, tVqxStream &stream);
// The same for a party kept inside a business object (data/SharedParty.h): a
// record equal in its bytes to one read lately shares that one's body.
void ReadDane(TSharedDane &dane, tVqxStream &stream);
// Writes a kept party as WriteDane of a record does, from the kept texts.
void WriteDane(const TSharedDane &dane, tVqxStream &stream);

// ---- Registry form -------------------------------------------------------

// One string value per field under the key of the current user's tree, named
// after the field; Bank, Uzupelnienie and DataUrodzenia are not kept there.
void WriteDaneToRegistry(const QString &key, const TDane &dane);
// Clears the record, then reads the values; missing ones read as empty.
void ReadDaneFromRegistry(const QString &key, TDane &dane);

// ---- Comparison and exchange rows -----------------------------------------

// The comparison row: ID, Nazwa, Zwrot, Imie, Nazwisko, Firma, Adres, Kod,
// Miasto, AdresWysylki, KodWysylki, MiastoWysylki, SWIFT, Konto, NIP, euNIP,
// SWIFT (again), Regon, PESEL, Paszport, Samochod, Dowod, DowodWystawca,
// DowodDataW, Email, WWW, Telefon, Faks, GG, Komorka, DodatkoweDane,
// ImieOjcaMatki, Uzupelnienie, MiejsceUrodzenia, Dzial, Kraj, each followed by
// TAB, then DataUrodzenia as a plain number ("39082", "39082,5").
QString DaneToTabRow(const TDane &dane);
// The comparison rows are equal ignoring case (Bank and IBAN do not count).
bool DaneEqual(const TDane &a, const TDane &b);

// The exchange row: ID, Nazwa, Imie, Nazwisko, Firma, Adres, Kod, Miasto,
// SWIFT, Konto, NIP, Regon, PESEL, Paszport, Dowod, Email, Telefon, Faks,
// Komorka, AdresWysylki, KodWysylki, MiastoWysylki, WWW joined by TAB;
// quoted (for a file others read), each field as SeparatedField writes it.
QString DaneToTextRow(const TDane &dane, bool quoted = false);
// Takes field n of the row for the n-th field of the exchange row (a missing
// one gives an empty field); the other fields of the record stay.
void DaneFromTextRow(const QString &row, TDane &dane);

// The export header matching DaneExportRow, each name followed by the separator.
QString DaneExportHeader(const QString &separator);

// ---- Tests of a record ---------------------------------------------------

// Imie, Nazwisko, Adres and Miasto have at least 3 characters after trimming
// blanks, Kod has exactly 6 and NIP passes the NIP checksum.
bool DaneIsComplete(const TDane &dane);
// All three shipping fields are given and one of them differs from the main
// street, code or town.
bool DaneHasShippingAddress(const TDane &dane);
// A copy whose street, code and town are the shipping ones where those are
// given, with the shipping fields emptied.
TDane DaneWithShippingAddress(const TDane &dane);

// A postal code as written: 6 characters, '-' third, the other five digits.
bool IsKodPocztowy(QStringView text);

// The formal check of a party, as the party editor shows it. Every failed
// check of a non-empty value puts a line "<b><font color=\"clMaroon\">" +
// value + "</font></b>: " + message at the top of the list (the last failure
// shows first); an empty value is never reported. The towns are checked
// against the postal-code service (Services().MiastaForKodPocztowy); a code
// it knows no towns for passes. With raiseOnError a failure raises the list
// as an error; with showResult the message dialog shows the verdict, the list,
// the party's short text and a disclaimer. Returns whether every check passed.
bool ValidateDane(const TDane &dane, bool showResult, bool raiseOnError);
