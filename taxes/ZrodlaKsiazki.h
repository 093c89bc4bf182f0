#pragma once
// The records of later folders that the book's imports read: the contracts
// with their bills (filled by staff/) and the cars with the month records of
// their mileage log (filled by modules/). Each is a slot that the owning
// folder registers at start-up; until it does, a call raises "Ta część
// programu jest niedostępna: umowy i rachunki." or "… ewidencja przebiegu
// pojazdów.", never an empty walk that would look like a run.
#include "core/Dane.h"
#include "data/Services.h"

#include <QList>

#include <functional>

// One bill of a contract, as the book reads it.
struct TRachunekDoKsiazki {
    bool Zaplacony = false;    // the bill's paid flag
    TDateTime DataZaplaty = 0; // its payment date
    Money Brutto;              // the gross pay
    QString Numer;             // the bill's number
    QString OpisListy;         // the bill's list description
};

// One record of the contracts list.
struct TUmowaDoKsiazki {
    bool JestUmowa = true; // the record is a contract (its bills may be booked)
    TDane Dane;            // the contract's party
    QString KrotkaNazwa;   // the contract's short name
    QString OpisListy;     // the contract's list description
    // The contract's bills in their order; may raise for a damaged record,
    // which skips that contract only.
    std::function<QList<TRachunekDoKsiazki>()> Rachunki;
};

// One month of a car's mileage log.
struct TMiesiacPojazdu {
    bool Zamkniety = false;
    Money DoZaksiegowania; // the amount to book
};

// One car of the cars list.
struct TPojazdDoKsiazki {
    TDane Dane;        // the car's party
    QString Nazwa;     // mega string 1 of the car
    QString OpisListy; // the car's list description
    // The car's record of the month (year, month 1..12); raises for a year
    // the log keeps no slots for (outside 2002..2010), which skips the car.
    std::function<TMiesiacPojazdu(int year, int month)> CarMonthRecord;
};

struct TZrodlaKsiazki {
    // Calls each for every record of the contracts list (kind 27), in order.
    TService<void(const std::function<void(const TUmowaDoKsiazki &)> &each)> Umowy{u"umowy i rachunki"};
    // Calls each for every car of the cars list (kind 35), in order.
    TService<void(const std::function<void(const TPojazdDoKsiazki &)> &each)> Pojazdy{
        u"ewidencja przebiegu pojazdów"};
};

// The slots in force.
TZrodlaKsiazki &ZrodlaKsiazki();
// Empties both slots (the end of the program, between tests).
void ResetZrodlaKsiazki();
