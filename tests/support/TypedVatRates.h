#pragma once
// The rates a user types in a rate box and what each must become, for every
// box that reads a typed rate: the words of the named rates, read whole
// ("zwolniony", "niepodlegający"; never a text merely holding "zw" or "nie",
// as "zwykła" or "nie 22"), whole numbers, the empty text, and texts no rule
// reads, which are refused by name and never taken for
// the basic rate. A named rate a place does not offer ("marża" anywhere but
// on a margin invoice's line, "nie podl." on the consignment card) is
// refused there by name too.
#include "core/Money.h"
#include "core/VatRates.h"

#include <QString>

#include <span>

struct TTypedVatRate {
    const char16_t *Text;
    int Code;     // the rate code read
    bool Refused; // no rule reads the text: refused, naming it
};

inline std::span<const TTypedVatRate> TypedVatRates()
{
    static constexpr TTypedVatRate rates[] = {
        {u"zwolniony", kVatExempt, false},  {u"zwolnione", kVatExempt, false},
        {u"ZW", kVatExempt, false},         {u"np.", kVatNotSubject, false},
        {u"nie podlega", kVatNotSubject, false}, {u"niepodlegający", kVatNotSubject, false},
        {u"marża", kVatMargin, false},      {u"MARZA", kVatMargin, false},
        {u"-", kVatMargin, false},
        {u"7", 7, false},                   {u"7%", 7, false},
        {u"3 %", 3, false},                 {u"", 22, false},
        {u"7 proc.", 0, true},              {u"abc", 0, true},
        {u"101", 0, true},
        // A named rate is read whole: a word merely holding "zw" or "nie" is none.
        {u"zw", kVatExempt, false},         {u"zw.", kVatExempt, false},
        {u"nie  podl.", kVatNotSubject, false},
        {u"niezwolniony", 0, true},         {u"nie zwolniony", 0, true},
        {u"zwykła", 0, true},               {u"zwrot", 0, true},
        {u"22 zw", 0, true},                {u"nie 22", 0, true},
    };
    return rates;
}

// Whether a place of that use refuses the text: no rule reads it, or it
// names a rate the place does not offer ("marża" off a margin invoice's
// line, "nie podl." on the consignment card). Stated here, not asked of the
// table, so that a table that offered them elsewhere would fail.
inline bool RefusedIn(const TTypedVatRate &rate, TVatRateUse use)
{
    return rate.Refused || (rate.Code == kVatMargin && use != TVatRateUse::MarginLine) ||
           (rate.Code == kVatNotSubject && use == TVatRateUse::Commission);
}

// The message a refused text is named in.
inline QString VatRateRefusal(const TTypedVatRate &rate)
{
    return QStringLiteral(u"„") + QString::fromUtf16(rate.Text) +
           (rate.Refused ? QStringLiteral(u"” nie jest stawką VAT!") : QStringLiteral(u"” nie jest tu stawką VAT!"));
}
