#pragma once
// The settlement of one bill of a contract with a natural person: from the
// gross pay, the contract's rates and the boxes that switch each contribution
// on, the contributions of both sides, health insurance, costs, income, the
// income-tax advance, the net pay and the amounts due to the tax office and
// to ZUS. One routine computes it; the settlement editor and every other
// caller go through it.
#include "core/Money.h"
#include "staff/Umowa.h"

// The rates of a contract, in percent (19,52 means 19,52 %).
struct TStawkiUmowy {
    Money Emerytalne, Rentowe, Chorobowe, Wypadkowe, FP, FGSP, Zdrowotne, ZdrowotneOdl, Koszt;
    // The income-tax advance rate; not among the default rates.
    Money Zaliczka;
};

// The nine default rates of the program (pension 19,52, disability 13,00,
// sickness 2,45, accident 1,80, Labour Fund 2,45, Guaranteed Fund 0,15,
// health 8,50, deductible health 7,75, costs 20,00); the advance rate is 0.
TStawkiUmowy DomyslneStawkiUmowy();

// What the settlement is computed from.
struct TDaneRozliczenia {
    Money Brutto;
    TStawkiUmowy Stawki;
    bool ZUS = false; // pension and disability
    bool Chorobowe = false, Wypadkowe = false, FP = false, FGSP = false, Zdrowotne = false;
    // Costs typed as a lump sum (KosztRyczalt) instead of the costs rate.
    bool KosztyRyczalt = false;
    Money KosztRyczalt;
};

// The twenty amounts of the bill. Every rate times its base is rounded once
// to the grosz and later steps use that value; the income and the advance
// are in whole złoty (RoundToWholeZloty); the advance is never below 0.
// Raises only when an amount leaves the money range.
TKwotyRachunku ComputeBillSettlement(const TDaneRozliczenia &dane);
