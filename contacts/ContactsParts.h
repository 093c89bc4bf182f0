#pragma once
// The public header of the contacts folder: its registration, and what
// other folders call of it (TContactsServices).
#include "data/Services.h"

struct TDane;
class tVqxItem;

// The contacts folder's registration: the party editor (bare records and
// party items), the contractor chooser, the contractors module, the tax-office,
// postal-code and dialling-code databases with their forms, and the services
// the data layer and the shell call.
void RegisterContactsParts();
// Frees the reference lists of the contacts folder (tax offices, postal codes,
// dialling codes): the end of the program, between tests.
void FreeContactsLists();

// The parts of a bank account number (SplitAccountNumber of the payments
// folder): an NRB's check digits, sort code and account part, or the sort
// code and account part of the older form "sort code-account".
struct TAccountParts {
    QString CheckDigits;
    QString SortCode;
    QString AccountPart;
    bool Nrb = false;
};

// The entry points of the contacts folder that other folders call (the
// postal code of an address, the post book, the tax-data editor), and the
// account-number split of payments/ that contacts calls.
// Each is a slot (data/Services.h) that the folder named in its section
// registers at start-up and tests may replace with a fake; ResetServices()
// empties them.
struct TContactsServices {
    // ---- Registered by contacts/ ----

    // The postal code of a town, street and house number (0: none); raises
    // when nothing is found, asks the user to choose among several hits.
    TService<QString(const QString &town, const QString &street, int house)> FindKodPocztowyForAdres{
        u"baza kodów pocztowych"};

    // A registered letter to the recipient added to the last dispatch list
    // of the post book (a first list offered when the book is empty), each
    // through its editor; true when the item was added. Registered with the
    // post book.
    TService<bool(const TDane &recipient)> AddToPostBook{u"książka nadawcza"};

    // The tax-data editor on the party item's tax record (the item's party
    // for the standard-data fill); true on OK, the item then holds the
    // edited record. The item is marked changed also after Cancel.
    TService<bool(tVqxItem *item)> EditPartyTaxData{u"edycja danych skarbowych"};

    // ---- Registered by payments/ ----

    // The parts of an account number; never raises for a malformed number.
    TService<TAccountParts(const QString &konto)> SplitAccountNumber{u"zapis numerów kont bankowych"};
};

// The slots in force.
TContactsServices &ContactsServices();
