#pragma once
// The annual income-tax return of an employee-type taxpayer for the tax year
// 2006, alone or jointly with a spouse: the income per source, the tax base,
// the tax by the 2006 scale, the deduction of the health contributions, the
// 1 % transfer and the amount to pay or to refund; and the data lines of the
// forms PIT-37 and PIT-O made from them.
//
// Every amount is money; the tax base and the tax due are whole złoty
// (RoundToWholeZloty). For a joint return the base is half the joint income
// and the tax twice the tax on that half. Without a spouse the spouse's
// amounts count as 0.
#include "core/Dates.h"
#include "core/Money.h"

#include <QString>

class TDaneDeklaracji;

// The tax year of the return.
constexpr int kPITrocznyRok = 2006;

// Revenue, costs and advance of one source as typed.
struct TPITKwoty {
    Money Przychod, Koszty, Zaliczka;
};

// What one person typed, per source.
struct TPITOsobaDane {
    TPITKwoty StosunekPracy, Umowy, PrawaAut, Inne;
    Money EmeryturyPrzychod, EmeryturyZaliczka;
    Money Spoleczne, Zdrowotne;
    Money Rehabilitacyjne, Internet;
};

// One source's figures: income is revenue - costs when revenue is not
// below the costs, else 0; the loss the other way round.
struct TPITZrodlo {
    Money Przychod, Koszty, Dochod, Strata, Zaliczka;
};

// One person's figures: the sources, the pensions (income = revenue), the
// grand totals (Strata stays 0), the contributions and the reliefs.
struct TPITOsoba {
    TPITZrodlo StosunekPracy, Umowy, PrawaAut, Inne, Razem;
    Money EmeryturyPrzychod, EmeryturyDochod, EmeryturyZaliczka;
    Money Spoleczne, Zdrowotne;
    Money Rehabilitacyjne, Internet, Ulgi;
    // Income less the social contributions (PIT-37's keys 89 and 90).
    Money IncomeAfterContributions() const { return Razem.Dochod - Spoleczne; }
};

struct TPITrocznyDane {
    TPITOsobaDane Podatnik, Malzonek;
    bool WspolnieZMalzonkiem = false;
    bool Odliczenie1proc = false;
};

struct TPITrocznyWynik {
    TPITOsoba Podatnik, Malzonek;
    Money Dochod;           // income - social contributions - reliefs, both spouses
    Money Podstawa;         // whole złoty; half the joint income for a joint return
    Money PodatekWgUstawy;  // by the scale; twice the tax on the base for a joint return
    Money PoOdliczeniach;   // less both health contributions, never below 0
    Money Nalezny;          // whole złoty
    Money Odliczenie1proc;  // 1 % of the tax due, cut down to 10 grosze
    Money NaleznyPo1proc;   // the tax due less the 1 % when it is transferred
    Money SumaZaliczek;
    Money DoZaplaty, Nadplata;
    // Warnings.
    bool PracaKosztyZaDuzo = false;      // employment costs above 2.300,94
    bool SpoleczneZaDuzo = false;        // social contributions above the income
    bool SpoleczneMalzZaDuzo = false;
    bool PITOZaDuzo = false;             // reliefs and contributions above both incomes
    bool InternetZaDuzo = false;         // either internet relief above 760,00
    bool RehabilitacyjneZaDuzo = false;  // either rehabilitation relief above 2.280,00
    bool ZdrowotneZaDuzo = false;        // both health contributions above the tax
};

// The income of the typed figures of one person.
TPITOsoba ComputePITOsoba(const TPITOsobaDane &dane);
// The whole return.
TPITrocznyWynik ComputePITroczny(const TPITrocznyDane &dane);
// 1 % of the tax, cut down (not rounded) to 10 grosze: 1.234,00 gives 12,30.
Money OnePercentOfTax(Money tax);

// The identity of a person on the forms.
struct TPITOsobaIdentity {
    QString NIP, Nazwisko, Imie;
    TDateTime DataUrodzenia = 0;
};

struct TPITrocznyIdentity {
    TPITOsobaIdentity Podatnik, Malzonek;
    bool MalzonekZmarl = false;
    // The taxpayer's address.
    QString Wojewodztwo, Powiat, Gmina, Ulica, NrDomu, NrLokalu, KodPocztowy, Miejscowosc, Poczta;
    QString NazwaUrzedu;
};

// The lines of PIT-37 (keys 1 .. 125 with the lettered ones) and of PIT-O
// (keys 1 .. 67). The identity's spouse appears only for a joint return.
TDaneDeklaracji PIT37Data(const TPITrocznyDane &dane, const TPITrocznyWynik &wynik, const TPITrocznyIdentity &id);
TDaneDeklaracji PITOData(const TPITrocznyDane &dane, const TPITrocznyWynik &wynik, const TPITrocznyIdentity &id);
// Whether the return has reliefs, and with them a PIT-O.
bool HasPITO(const TPITrocznyWynik &wynik);

// Writes the forms' data and renders them (GenerateDeclaration): PIT-37,
// then PIT-O when there are reliefs. The templates "pit_37.vqx" and
// "pit_O.vqx" are seeded first where missing. A PIT-37 page that was not
// printed still lets the PIT-O be made; its message follows afterwards.
void GeneratePITroczny(const TPITrocznyDane &dane, const TPITrocznyIdentity &id);

// The templates written into the program folder where missing.
void InstallPITrocznyTemplates();
