#include "core/TaxScale.h"

#include "core/ErrorRoutines.h"
#include "core/TextMarkup.h"

namespace {

// One year of the scale, amounts in units of 0.0001 zł.
struct TScaleYear {
    qint64 Free;       // tax 0 up to and including this base
    qint64 Limit19;    // the 19 % bracket up to this base
    qint64 Limit30;    // the 30 % bracket up to this base
    qint64 Reduction;  // taken off the tax of the 19 % bracket
    qint64 Fixed30;    // the tax at the 30 % bracket's lower limit
    qint64 Fixed40;    // the tax at the 40 % bracket's lower limit
};

constexpr qint64 Z(qint64 zloty, qint64 grosze = 0) { return zloty * 10000 + grosze * 100; }

constexpr TScaleYear kScale[] = {
    /* 2000 */ {Z(2296), Z(32736), Z(65472), Z(436, 20), Z(5783, 64), Z(15604, 44)},
    /* 2001 */ {Z(2596), Z(37024), Z(74048), Z(493, 32), Z(6541, 24), Z(17648, 44)},
    /* 2002 */ {Z(2727), Z(37024), Z(74048), Z(518, 16), Z(6516, 40), Z(17623, 60)},
    /* 2003 */ {Z(2790), Z(37024), Z(74048), Z(530, 8), Z(6504, 48), Z(17611, 68)},
    /* 2004 */ {Z(2789, 89), Z(37024), Z(74048), Z(530, 8), Z(6504, 48), Z(17611, 68)},
    /* 2005 */ {Z(2789, 89), Z(37024), Z(74048), Z(530, 8), Z(6504, 48), Z(17611, 68)},
    /* 2006 */ {Z(2789, 89), Z(37024), Z(74048), Z(530, 8), Z(6504, 48), Z(17611, 68)},
    /* 2007 */ {Z(3013, 37), Z(43405), Z(85528), Z(572, 54), Z(7674, 41), Z(20311, 31)},
    /* 2008 */ {Z(3088, 68), Z(44490), Z(85528), Z(586, 85), Z(7866, 25), Z(20177, 65)},
};
static_assert(std::size(kScale) == kLastScaleYear - kFirstScaleYear + 1);

// amount × percent / 100, to the grosz.
Money PercentOf(Money amount, int percent) { return RoundMoneyExact(amount.Units(), percent, 100, kStepGrosz); }

} // namespace

Money RoundToWholeZloty(Money amount) { return RoundMoneyTo(amount, kStepZloty); }

Money RoundAdvance(int year, Money amount) { return year < 2006 ? RoundTo10Grosze(amount) : RoundToWholeZloty(amount); }

bool HasIncomeTaxScale(int year) { return year >= kFirstScaleYear && year <= kLastScaleYear; }

Money IncomeTaxFromScale(int year, Money base)
{
    if (!HasIncomeTaxScale(year))
        RaiseError(FormatSafe(u"Brak skali podatkowej na rok %d! Program zna skalę podatkową z lat 2000-2008.",
                              {year}));
    const TScaleYear &scale = kScale[year - kFirstScaleYear];
    const Money whole = RoundToWholeZloty(base);
    Money tax;
    if (whole <= Money::FromUnits(scale.Free))
        tax = Money();
    else if (whole <= Money::FromUnits(scale.Limit19))
        tax = PercentOf(whole, 19) - Money::FromUnits(scale.Reduction);
    else if (whole <= Money::FromUnits(scale.Limit30))
        tax = PercentOf(whole - Money::FromUnits(scale.Limit19), 30) + Money::FromUnits(scale.Fixed30);
    else
        tax = PercentOf(whole - Money::FromUnits(scale.Limit30), 40) + Money::FromUnits(scale.Fixed40);
    return tax < Money() ? Money() : tax;
}
