#pragma once
// The tax-office database: the offices with their addresses, base bank
// account and the NIP prefixes they serve, in the shared reference list of
// data kind 21 ("skarbowe.dat", program folder; read on first use, never
// locked, saved only by the module's apply command). It answers which office
// serves a NIP, which account of the office receives a tax, and what party
// record to print on a transfer to it.
//
// Tax kinds are account suffixes: "-222-1" CIT, "-222-2" VAT, "-222-3" PIT,
// "-222-4" excise, "-222-7" other. The NIP exception file (an INI file,
// NipExceptionsFileName) binds a NIP to an office for one tax kind (section
// named by the kind) or for all (section "Wyjątki"); the value is the office's
// base account or its name and town joined by "|".
#include "core/Dane.h"
#include "data/GenericItems.h"
#include "data/ReservedBytes.h"

#include <QList>

class tVqxList;

class TUrzadSkarbowy : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()
    QString Nazwa, Adres, Kod, Miasto, Konto, NIP1, NIP2, ListaNIP, Str9, StaraWlasciwosc, Wojewodztwo, Str12;
    quint8 Bajt13 = 0;
    QString WlasciwoscPIT, WlasciwoscVAT, MiastaGminy, ID, Str18;
    quint8 Bajt19 = 0;
    quint8 UrzadCelny = 0;
    TReservedBytes<233> Rezerwa;

    // Only the office's own fields are stored (the generic values are not).
    // Reading moves an old competence text into both competence texts, gives
    // an office without competence and towns its town as the towns text and
    // an office without identifier the plate code of its town. Writing binds
    // every NIP of the NIP list to this office under "Wyjątki".
    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    QString ExportRow(QChar separator) const override;
    QString OpisHtmlDoListy() const override;
    // TaxAccountNumber of the base account and the tax suffix.
    QString TaxAccount(const QString &suffix) const;
    // The name when it holds the town (ignoring case), else name + " " + town.
    QString ShortName() const;
};

// The account of a tax at an office with the base account: the old-style
// "sort code-office number" + the suffix's digits + "000000" made an NRB,
// without blanks. An NRB base account gives its office number only when its
// account part has the form of such an account (six digits, "222", a digit,
// six zeros); any other NRB gives no account (empty). Needs the payments
// folder's account split.
QString TaxAccountNumber(const QString &baseAccount, const QString &suffix);
// The sort code of 2003 for an old NBP branch sort code (unchanged when not listed).
QString NewNbpSortCode(const QString &oldCode);

// The tax-office list (kind 21), made on first use.
tVqxList *UrzedySkarboweList();
// Frees the contacts folder's reference lists (the end of the program, tests).
void FreeUrzedySkarboweList();

void FindUrzedySkarbowe(QList<TUrzadSkarbowy *> &result, const QString &nip, const QString &taxKind);
TUrzadSkarbowy *FindUrzadSkarbowy(const QString &nip, const QString &taxKind);
// "" for an empty NIP, "BŁĘDNY NIP" for an invalid one, else the short names
// of the matching offices joined by ", ".
QString UrzedySkarboweForNip(const QString &nip, const QString &taxKind);
// The office found for the NIP (PIT) with its accounts and towns, one per line.
QString UrzadSkarbowyKontaText(const QString &nip);
TDane UrzadSkarbowyToDane(const TUrzadSkarbowy &office);
TDane UrzadSkarbowyToDanePit(const TUrzadSkarbowy &office);
// Every office as (short name or list line, office), cleared first.
void ListUrzedySkarbowe(TStringsWithObjects &strings, bool shortNames);
// The pick list of all offices, the one of the NIP preselected; "Baza urzędów
// jest pusta!" for an empty base; Cancel is the silent abort.
TUrzadSkarbowy *ChooseUrzadSkarbowy(const QString &nip);
// Binds a NIP to the office for a tax kind after asking (see the module);
// true once the binding is stored.
bool AssignNipToUrzadSkarbowy(const QString &defaultNip, TUrzadSkarbowy *office, const QString &taxKind);
TUrzadSkarbowy *FindUrzadSkarbowyById(const QString &id);
// Every office's base account gets the 2003 sort code (in memory, the list
// not marked).
void ChangeSortCodes2003();

// Saves a reference list of the program folder; one whose file is still
// missing (none ships with the program) is written new. False on failure.
bool SaveReferenceList(tVqxList &list);

// Registers class 2503 and the services the data layer and the party editor call.
void RegisterUrzedySkarbowe();
