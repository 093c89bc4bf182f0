/*
 * Works out a year's income tax for one person or a couple and turns the result into the numbered
 * fields of two declarations. GeneratePITroczny drives it: each person's sources are summed, the
 * tax is computed from the sums, and both forms are filled from that one result, so their figures
 * agree. For separate filing the spouse's part stays at zero, which lets the formulas add both
 * people without a test. The warning flags only report; they change no amount.
 */
#include "taxes/PITroczny.h"

#include "core/Exceptions.h"
#include "printing/DeklaracjeHtml.h"
#include "app/PrintTemplates.h"
#include "taxes/DaneDeklaracji.h"
#include "core/TaxScale.h"

#include <exception>

namespace {

const QString Pit37 = QStringLiteral("pit_37");
const QString PitO = QStringLiteral("pit_O");

// The limits of the warnings, in zloty and grosze.
const Money PracaKosztyLimit = Money::FromUnits(2300'9400);
// FromInteger takes whole zloty, whereas FromUnits above counts ten-thousandths: 2300'9400 is
// 2300.94 zloty.
const Money InternetLimit = Money::FromInteger(760);
const Money RehabilitacyjneLimit = Money::FromInteger(2280);

// Only one of Dochod and Strata is filled, and the other keeps its zero. Revenue 1000 with costs
// 1200 gives a loss of 200 and no income; equal amounts give an income of 0.
TPITZrodlo Zrodlo(const TPITKwoty &k)
{
    TPITZrodlo z;
    z.Przychod = k.Przychod;
    z.Koszty = k.Koszty;
    z.Zaliczka = k.Zaliczka;
    if (k.Przychod >= k.Koszty)
        z.Dochod = k.Przychod - k.Koszty;
    else
        z.Strata = k.Koszty - k.Przychod;
    return z;
}

Money Positive(Money amount) { return amount > Money() ? amount : Money(); }

// Half of an amount: typed amounts have at most two decimals, so half of one
// is exact in the units of money; an odd unit rounds away from zero.
Money Half(Money amount) { return RoundMoneyExact(amount.Units(), 1, 2, kStepUnit); }

const QString X = QStringLiteral("X");

} // namespace

TPITOsoba ComputePITOsoba(const TPITOsobaDane &d)
{
    TPITOsoba o;
    o.StosunekPracy = Zrodlo(d.StosunekPracy);
    o.Umowy = Zrodlo(d.Umowy);
    o.PrawaAut = Zrodlo(d.PrawaAut);
    o.Inne = Zrodlo(d.Inne);
    o.EmeryturyPrzychod = d.EmeryturyPrzychod;
    // Pensions have no costs, so the income is the whole revenue.
    o.EmeryturyDochod = d.EmeryturyPrzychod;
    o.EmeryturyZaliczka = d.EmeryturyZaliczka;
    // The incomes are added source by source and losses are left out, so a loss does not lower
    // another source's income. An income of 500 beside a loss of 200 totals 500, although total
    // revenue less total costs is 300.
    for (const TPITZrodlo *z : {&o.StosunekPracy, &o.Umowy, &o.PrawaAut, &o.Inne}) {
        o.Razem.Przychod += z->Przychod;
        o.Razem.Koszty += z->Koszty;
        o.Razem.Dochod += z->Dochod;
        o.Razem.Zaliczka += z->Zaliczka;
    }
    o.Razem.Przychod += o.EmeryturyPrzychod;
    o.Razem.Dochod += o.EmeryturyDochod;
    o.Razem.Zaliczka += o.EmeryturyZaliczka;
    o.Spoleczne = d.Spoleczne;
    o.Zdrowotne = d.Zdrowotne;
    o.Rehabilitacyjne = d.Rehabilitacyjne;
    o.Internet = d.Internet;
    o.Ulgi = d.Rehabilitacyjne + d.Internet;
    return o;
}

Money OnePercentOfTax(Money tax)
{
    // Trunc(tax x 0,01 x 10) / 10: the units of the tax / 100, cut towards 0
    // to a multiple of 10 grosze.
    const qint64 onePercent = tax.Units() / 100;
    // A tax of 1234 zloty has 1 percent of 12.34, which is cut to 12.30.
    return Money::FromUnits(onePercent - onePercent % kStep10Grosze);
}

TPITrocznyWynik ComputePITroczny(const TPITrocznyDane &dane)
{
    TPITrocznyWynik w;
    const bool joint = dane.WspolnieZMalzonkiem;
    w.Podatnik = ComputePITOsoba(dane.Podatnik);
    if (joint)
        w.Malzonek = ComputePITOsoba(dane.Malzonek);
    const TPITOsoba &p = w.Podatnik;
    const TPITOsoba &m = w.Malzonek;

    w.PracaKosztyZaDuzo = p.StosunekPracy.Koszty > PracaKosztyLimit;
    w.SpoleczneZaDuzo = p.Spoleczne > p.Razem.Dochod;
    w.SpoleczneMalzZaDuzo = joint && m.Spoleczne > m.Razem.Dochod;
    // Tested on the couple's pooled sums, unlike the contributions above: contributions of 1500
    // against an own income of 1000 set SpoleczneZaDuzo, but with a spouse's income of 3000 this
    // flag stays off.
    w.PITOZaDuzo = p.Ulgi + m.Ulgi + p.Spoleczne + m.Spoleczne > p.Razem.Dochod + m.Razem.Dochod;
    w.InternetZaDuzo = p.Internet > InternetLimit || m.Internet > InternetLimit;
    w.RehabilitacyjneZaDuzo = p.Rehabilitacyjne > RehabilitacyjneLimit || m.Rehabilitacyjne > RehabilitacyjneLimit;

    // The deductions are not capped, so this is negative exactly when PITOZaDuzo is set.
    w.Dochod = p.Razem.Dochod - p.Spoleczne - p.Ulgi + (m.Razem.Dochod - m.Spoleczne - m.Ulgi);
    // A couple is taxed on half the joint income and the tax is then doubled: 60000 together gives
    // a base of 30000 and twice the tax on it. Halving comes before rounding, so that the base is
    // in whole zloty.
    w.Podstawa = RoundToWholeZloty(joint ? Half(w.Dochod) : w.Dochod);
    const Money tax = IncomeTaxFromScale(kPITrocznyRok, w.Podstawa);
    w.PodatekWgUstawy = joint ? tax + tax : tax;

    const Money health = p.Zdrowotne + m.Zdrowotne;
    w.ZdrowotneZaDuzo = health > w.PodatekWgUstawy;
    // The health contributions cannot take the tax below zero: a tax of 500 with contributions of
    // 700 leaves 0.
    w.PoOdliczeniach = w.PodatekWgUstawy < health ? Money() : w.PodatekWgUstawy - health;
    w.Nalezny = RoundToWholeZloty(w.PoOdliczeniach);
    // Computed even when the deduction is not chosen; only the next line depends on the choice.
    w.Odliczenie1proc = OnePercentOfTax(w.Nalezny);
    w.NaleznyPo1proc = dane.Odliczenie1proc ? w.Nalezny - w.Odliczenie1proc : w.Nalezny;
    w.SumaZaliczek = p.Razem.Zaliczka + m.Razem.Zaliczka;
    // At most one of these two is above zero. With 1000 due and 1200 paid in advances, nothing is
    // left to pay and 200 is overpaid; equal sums give zero in both.
    w.DoZaplaty = Positive(w.NaleznyPo1proc - w.SumaZaliczek);
    w.Nadplata = Positive(w.SumaZaliczek - w.NaleznyPo1proc);
    return w;
}

bool HasPITO(const TPITrocznyWynik &wynik) { return wynik.Podatnik.Ulgi != Money() || wynik.Malzonek.Ulgi != Money(); }

TDaneDeklaracji PIT37Data(const TPITrocznyDane &dane, const TPITrocznyWynik &w, const TPITrocznyIdentity &id)
{
    // The lettered keys are placed right after their number. The helpers below take an int, so a
    // lettered key has to be set through d directly.
    QStringList keys;
    for (int n = 1; n <= 125; ++n) {
        keys << QString::number(n);
        if (n == 6)
            keys << QStringLiteral("6A") << QStringLiteral("6B") << QStringLiteral("6C");
        else if (n == 8)
            keys << QStringLiteral("8A");
        else if (n == 120)
            keys << QStringLiteral("120A");
        else if (n == 121)
            keys << QStringLiteral("121A") << QStringLiteral("121B");
    }
    TDaneDeklaracji d(keys);
    const auto set = [&d](int key, const QString &value) { d.Set(QString::number(key), value); };
    const auto amount = [&d](int key, Money value) { d.SetAmount(QString::number(key), value); };
    // A zero date means none was given, and its field is left unset.
    const auto date = [&d](int key, TDateTime value) {
        if (value != 0)
            d.SetDate(QString::number(key), value);
    };
    const bool joint = dane.WspolnieZMalzonkiem;

    set(1, id.Podatnik.NIP);
    if (joint)
        set(2, id.Malzonek.NIP);
    set(5, QString::number(kPITrocznyRok));
    // One mark is set: 6 for separate filing, 6A for a couple, or 6B when the spouse has died.
    if (!joint)
        set(6, X);
    else
        d.Set(id.MalzonekZmarl ? QStringLiteral("6B") : QStringLiteral("6A"), X);
    set(7, id.NazwaUrzedu);
    set(8, X);
    set(9, id.Podatnik.Nazwisko);
    set(10, id.Podatnik.Imie);
    date(11, id.Podatnik.DataUrodzenia);
    // The order is that of the form's fields, because the index is added to the first key of each
    // address block: NrDomu, index 4, goes to 16 and 28.
    const QString address[] = {id.Wojewodztwo, id.Powiat,      id.Gmina,      id.Ulica, id.NrDomu,
                               id.NrLokalu,    id.KodPocztowy, id.Miejscowosc, id.Poczta};
    for (int i = 0; i < 9; ++i) {
        set(12 + i, address[i]);
        set(24 + i, address[i]);
    }
    if (joint) {
        set(21, id.Malzonek.Nazwisko);
        set(22, id.Malzonek.Imie);
        date(23, id.Malzonek.DataUrodzenia);
    }

    // The 27 figures of a person from its first key on.
    const auto person = [&amount](int key, const TPITOsoba &o) {
        // key is person's own copy and is advanced by every amount written, so the order of the
        // calls fixes the field numbers. Four sources of five, three pension figures and four
        // totals make 27: the taxpayer fills 33 to 59 and the spouse 60 to 86. Adding or dropping
        // a value shifts all that follow.
        const auto source = [&](const TPITZrodlo &z) {
            for (Money value : {z.Przychod, z.Koszty, z.Dochod, z.Strata, z.Zaliczka})
                amount(key++, value);
        };
        source(o.StosunekPracy);
        // ComputePITOsoba makes the pension income and revenue equal, so these two fields show the
        // same figure.
        for (Money value : {o.EmeryturyDochod, o.EmeryturyPrzychod, o.EmeryturyZaliczka})
            amount(key++, value);
        source(o.Umowy);
        source(o.PrawaAut);
        source(o.Inne);
        for (Money value : {o.Razem.Przychod, o.Razem.Koszty, o.Razem.Dochod, o.Razem.Zaliczka})
            amount(key++, value);
    };
    person(33, w.Podatnik);
    person(60, w.Malzonek);
    amount(87, w.Podatnik.Spoleczne);
    amount(88, w.Malzonek.Spoleczne);
    amount(89, w.Podatnik.IncomeAfterContributions());
    amount(90, w.Malzonek.IncomeAfterContributions());
    amount(91, w.Podatnik.Ulgi);
    amount(92, w.Malzonek.Ulgi);
    amount(97, w.Dochod);
    amount(98, w.Podstawa);
    amount(99, w.PodatekWgUstawy);
    amount(101, w.PodatekWgUstawy);
    amount(102, w.Podatnik.Zdrowotne);
    amount(103, w.Malzonek.Zdrowotne);
    amount(106, w.PoOdliczeniach);
    amount(110, w.Nalezny);
    if (dane.Odliczenie1proc)
        amount(111, w.Odliczenie1proc);
    amount(112, w.NaleznyPo1proc);
    amount(113, w.SumaZaliczek);
    amount(114, w.DoZaplaty);
    amount(115, w.Nadplata);
    // The number of PIT-O attached: one whenever either spouse has reliefs.
    if (HasPITO(w))
        set(116, QStringLiteral("1"));
    return d;
}

TDaneDeklaracji PITOData(const TPITrocznyDane &dane, const TPITrocznyWynik &w, const TPITrocznyIdentity &id)
{
    TDaneDeklaracji d(NumberedDeclarationKeys(67, {}));
    const auto set = [&d](int key, const QString &value) { d.Set(QString::number(key), value); };
    const auto amount = [&d](int key, Money value) { d.SetAmount(QString::number(key), value); };
    const bool joint = dane.WspolnieZMalzonkiem;
    set(1, id.Podatnik.NIP);
    set(3, QString::number(kPITrocznyRok));
    set(4, QStringLiteral("1"));
    set(5, id.Podatnik.Nazwisko);
    set(6, id.Podatnik.Imie);
    if (id.Podatnik.DataUrodzenia != 0)
        d.SetDate(QStringLiteral("7"), id.Podatnik.DataUrodzenia);
    if (joint) {
        set(2, id.Malzonek.NIP);
        set(8, id.Malzonek.Nazwisko);
        set(9, id.Malzonek.Imie);
        if (id.Malzonek.DataUrodzenia != 0)
            d.SetDate(QStringLiteral("10"), id.Malzonek.DataUrodzenia);
    }
    // For each person the two reliefs add up to the total below: 15 and 19 give 21, 16 and 20 give
    // 22. The totals are the ones PIT-37 carries in 91 and 92.
    amount(15, w.Podatnik.Rehabilitacyjne);
    amount(16, w.Malzonek.Rehabilitacyjne);
    amount(19, w.Podatnik.Internet);
    amount(20, w.Malzonek.Internet);
    amount(21, w.Podatnik.Ulgi);
    amount(22, w.Malzonek.Ulgi);
    return d;
}

void InstallPITrocznyTemplates()
{
    for (const QString &form : {Pit37, PitO})
        InstallProgramTemplate(form + QStringLiteral(".vqx"), form + QStringLiteral(".vqx"));
}

void GeneratePITroczny(const TPITrocznyDane &dane, const TPITrocznyIdentity &id)
{
    const TPITrocznyWynik wynik = ComputePITroczny(dane);
    InstallPITrocznyTemplates();
    // The PIT-37 page offered and not printed raises its message; the PIT-O
    // is made all the same, and the message shown after it.
    std::exception_ptr pit37Error;
    try {
        GenerateDeclaration(PIT37Data(dane, wynik, id).Lines(), Pit37);
    } catch (const std::exception &e) {
        // The error is held back only when a PIT-O still has to be made. A silent abort, or a
        // return without reliefs, ends here at once, and so no PIT-O follows.
        if (IsSilentAbort(e) || !HasPITO(wynik))
            throw;
        pit37Error = std::current_exception();
    }
    if (HasPITO(wynik))
        GenerateDeclaration(PITOData(dane, wynik, id).Lines(), PitO);
    // Rethrown from the saved pointer, so the caller gets the exception with its original type.
    if (pit37Error)
        std::rethrow_exception(pit37Error);
}
