#pragma once
// The texts built from a party record: plain and cell-markup lines for grids,
// lists and pickers, the party block of printouts in the print markup, and
// the template fields KEY=value through which templates print a party.
//
// Routines whose name ends in Html (and FormatDaneHtml, AddDaneStdPola)
// build markup: every text taken from the party is escaped there
// (EscapeMarkup), so a '<' or '&' typed in a name prints as typed. The plain
// texts are the fields as they are.
//
// Bank names and grouped account numbers come from the payments services
// (data/Services.h), which raise while payments/ has not registered them.
#include "core/Dane.h"

class TSharedDane;

#include <QString>
#include <QStringList>

// ---- Plain texts -----------------------------------------------------------

// Firma; when empty, Nazwisko + " " + Imie.
QString DaneDisplayName(const TDane &dane);
// The same of a document's shared party, read from its kept fields (no
// record made).
QString DaneDisplayName(const TSharedDane &dane);
// Imie + " " + Nazwisko; empty when both are empty.
QString DanePersonName(const TDane &dane);
// Kod and Miasto joined by a blank, then ", " and Adres; an empty part is
// left out with its separator.
QString DaneAddressLine(const TDane &dane);
QString DaneAddressLine(const TSharedDane &dane);
// DaneAddressLine of DaneWithShippingAddress.
QString DaneShippingAddressLine(const TDane &dane);
// The non-empty of Telefon, Komorka, Faks joined by ", ".
QString DanePhonesText(const TDane &dane);
// One line per given field, each ended by CR LF: "[ID]", "Imię: ", "Nazwisko: ",
// "Firma: ", "Dział: ", "Adres: ", "Kod: ", "Miasto: ", "Konto: ", "NIP: ",
// "REGON: ", "PESEL: ", "Email: ", "WWW: ", "Telefon: ", "Faks: ", "GG: ",
// "Komórka: " followed by the field.
QString DaneDetailsText(const TDane &dane);
// The pickers' line "(ID) Nazwa • Adres, Kod Miasto • NIP Regon".
QString DaneListLine(const TDane &dane);

// ---- Cell markup -------------------------------------------------------------

// The phone icon, a blank and DanePhonesText; empty when there is no number.
QString DanePhonesHtml(const TDane &dane);
// "(-)" for an empty party; else the name (Nazwa, else Firma, else Imie +
// " " + Nazwisko), "<br>Adres, Kod Miasto" when any of the three is given and
// "<br>NIP: " + NIP when there is one.
QString DaneShortHtml(const TDane &dane);
// The envelope block: [Zwrot + " " when withSalutation] Imie + " " + Nazwisko
// + "<br>" when there is a last name; Firma + "<br>" (and Dzial + "<br>")
// when there is a company; then the street, "<br><b>", the code, a blank and
// the town, each the shipping one when given.
QString DaneAddressBlockHtmlEx(const TDane &dane, bool withSalutation);
QString DaneAddressBlockHtml(const TDane &dane);
// The mail link, DaneDisplayName, "<br>", DaneAddressLine, "<br>",
// DanePhonesText; "<br>" + Konto when there is an account, followed by
// "<br>" + the bank's name when the option DrukujNazweBanku is on.
QString DaneSummaryHtml(const TDane &dane);

// ---- Print markup and template fields ------------------------------------------

// The party block of printouts: "(-)" for an empty party; else the text font
// tag ("<fakturatextfont>" with invoiceFont, else "<textfont>"), the ID line,
// the name and address (the country first when foreign and given), the
// additional data, the identifiers line (NIP or, foreign on an invoice, the
// EU number; REGON; PESEL of a person), the contact lines (when showContacts
// or not invoiceFont; mobile and GG with showMobile), the account (IBAN and
// SWIFT when foreign, else the grouped account and the bank's name) and, on
// an invoice with showCar, the vehicle's registration number.
QString FormatDaneHtml(const TDane &dane, bool showId, bool invoiceFont, bool showCar, bool showMobile,
                       bool showContacts, bool showAccount, bool foreign);
// The party block of a document printout: FormatDaneHtml without ID and
// vehicle, in the invoice font, with the account, mobile numbers by the
// option DrukujNumerKomorki and contact lines by NaFakturzeWszystkieDostepneDane.
QString DaneHtmlForDocument(const TDane &dane, bool foreign);

// Appends the party's template fields as KEY=value lines: first prefix + "="
// + DaneShortHtml, then prefix + "-" + each name (the name alone for an empty
// prefix): PEŁNEDANE, DANE, NAZWA, NAZWAADRES, DANEWYSYŁKI, KRÓTKIEDANE,
// IMIĘNAZWISKO, ZWROT, IMIĘ, NAZWISKO, FIRMA, DZIAŁ, ULICA, KOD, MIASTO,
// KONTO, BANK, NIP, NIP-EU, NIP-UE, IBAN, SWIFT, REGON, PESEL, SAMOCHÓD,
// EMAIL, WWW, TELEFON, FAKS, KOMÓRKA, DATA-URODZENIA, MIEJSCE-URODZENIA,
// IMIONA-RODZICÓW, DOWÓD, DOWÓD-WYSTAWCA, DOWÓD-DATAWYSTAWIENIA. Templates are
// print markup, so the plain values are escaped too.
void AddDaneStdPola(QStringList &strings, const QString &prefix, const TDane &dane, bool invoiceFont, bool foreign,
                    bool showAccount);
