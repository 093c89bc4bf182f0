/*
 * Works out a bill's amounts in one downward pass: contributions from the gross pay, then costs,
 * income, tax and health insurance from what is left, and last the net pay and the sums due. Later
 * amounts read earlier ones out of the result array, so the order of the statements matters. A
 * contribution whose box is off counts as zero.
 */
#include "staff/RozliczenieRachunku.h"

#include "core/TaxScale.h"

namespace {

// rate % × base × share, rounded once to the grosz. The rate and the base
// are counted in units of 0,0001 zł: rate × base / 10 000 is money units,
// a further / 100 the percent and / share the split between the sides.
Money PartOf(Money rate, Money base, int share = 1)
{
    // For 19,52 % of 1000 zł split in two: 195 200 × 10 000 000 / (1 000 000 × 2) = 976 000 units,
    // which is 97,60 zł.
    return RoundMoneyExact(rate.Units(), base.Units(), __int128(1000000) * share, kStepGrosz);
}

Money When(bool on, Money amount) { return on ? amount : Money(); }

} // namespace

TStawkiUmowy DomyslneStawkiUmowy()
{
    auto percent = [](qint64 hundredths) { return Money::FromUnits(hundredths * 100); };
    TStawkiUmowy s;
    s.Emerytalne = percent(1952);
    s.Rentowe = percent(1300);
    s.Chorobowe = percent(245);
    s.Wypadkowe = percent(180);
    s.FP = percent(245);
    s.FGSP = percent(15);
    s.Zdrowotne = percent(850);
    s.ZdrowotneOdl = percent(775);
    s.Koszt = percent(2000);
    return s;
}

TKwotyRachunku ComputeBillSettlement(const TDaneRozliczenia &d)
{
    const TStawkiUmowy &s = d.Stawki;
    const Money g = d.Brutto;
    TKwotyRachunku k{};
    k[krBrutto] = g;
    // Pension and disability are split in halves between the two sides.
    k[krEmerytalnaZleceniobiorca] = When(d.ZUS, PartOf(s.Emerytalne, g, 2));
    // Copied, so the two halves agree to the grosz.
    k[krEmerytalnaZleceniodawca] = k[krEmerytalnaZleceniobiorca];
    k[krRentowaZleceniobiorca] = When(d.ZUS, PartOf(s.Rentowe, g, 2));
    k[krRentowaZleceniodawca] = k[krRentowaZleceniobiorca];
    k[krChorobowa] = When(d.Chorobowe, PartOf(s.Chorobowe, g));
    k[krWypadkowa] = When(d.Wypadkowe, PartOf(s.Wypadkowe, g));
    k[krFunduszPracy] = When(d.FP, PartOf(s.FP, g));
    k[krFGSP] = When(d.FGSP, PartOf(s.FGSP, g));
    const Money z = k[krEmerytalnaZleceniobiorca] + k[krRentowaZleceniobiorca] + k[krChorobowa];
    k[krSkladkiZleceniobiorcy] = z;
    k[krSkladkiZleceniodawcy] = k[krEmerytalnaZleceniodawca] + k[krRentowaZleceniodawca] + k[krWypadkowa] + k[krFunduszPracy] +
                            k[krFGSP];
    const Money afterZus = g - z;
    k[krKoszty] = d.KosztyRyczalt ? RoundMoney(d.KosztRyczalt) : PartOf(s.Koszt, afterZus);
    // With gross 1000, contributions 187,10 and costs of 20 % of 812,90 = 162,58 the difference is
    // 650,32, taken as 650.
    k[krDochod] = RoundToWholeZloty(g - k[krKoszty] - z);
    k[krPodatek] = PartOf(s.Zaliczka, k[krDochod]);
    k[krZdrowotna] = When(d.Zdrowotne, PartOf(s.Zdrowotne, afterZus));
    k[krZdrowotnaOdliczana] = When(d.Zdrowotne, PartOf(s.ZdrowotneOdl, afterZus));
    // A deductible part above the tax makes this negative, and the bill then gets 0.
    const Money advance = RoundToWholeZloty(k[krPodatek] - k[krZdrowotnaOdliczana]);
    k[krZaliczka] = advance < Money() ? Money() : advance;
    k[krDlaUrzedu] = k[krZaliczka];
    // The client's contributions do not lower the net pay; they enter the sum for ZUS below.
    k[krNetto] = g - z - k[krZdrowotna] - k[krZaliczka];
    k[krDlaZUS] = z + k[krSkladkiZleceniodawcy] + k[krZdrowotna];
    return k;
}
