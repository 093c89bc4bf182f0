/*
 * Prices a consignment by choosing one of four constant step tables and walking it upwards until a
 * step covers the weight. Each table must stay in ascending weight order, because the first
 * fitting step wins. Surcharges are added only after a step has been found.
 */
#include "core/PostalFee.h"

namespace {

// The argument is in grosze, not whole złoty: Zl(135) gives 13500 units, which is 1.35 zł.
constexpr Money Zl(qint64 grosze) { return Money::FromUnits(grosze * 100); }

const TPostalStep kLetters[] = {
    {50, Zl(135), Zl(210)},   {100, Zl(155), Zl(230)},  {350, Zl(170), Zl(260)},
    {500, Zl(210), Zl(300)},  {1000, Zl(430), Zl(580)}, {2000, Zl(580), Zl(730)},
};
const TPostalStep kParcels[] = {
    {1000, Zl(650), Zl(800)},     {2000, Zl(800), Zl(950)},     {5000, Zl(950), Zl(1100)},
    {10000, Zl(1500), Zl(1750)},  {15000, Zl(1900), Zl(2100)},  {20000, Zl(2700), Zl(3000)},
    {30000, Zl(3000), Zl(3300)},
};
const TPostalStep kCodAccount[] = {
    {500, Zl(800), Zl(1000)},     {1000, Zl(1000), Zl(1200)},   {2000, Zl(1150), Zl(1350)},
    {5000, Zl(1300), Zl(1500)},   {10000, Zl(1900), Zl(2200)},  {15000, Zl(2500), Zl(2700)},
    {20000, Zl(3300), Zl(3500)},  {30000, Zl(3600), Zl(4000)},
};
const TPostalStep kCodMoneyOrder[] = {
    {500, Zl(1100), Zl(1350)},    {1000, Zl(1300), Zl(1500)},   {2000, Zl(1500), Zl(1800)},
    {5000, Zl(1700), Zl(2000)},   {10000, Zl(2400), Zl(2700)},  {15000, Zl(2900), Zl(3300)},
    {20000, Zl(3800), Zl(4100)},  {30000, Zl(4200), Zl(4800)},
};

// The row count is deduced from the array type, so a new row needs no other change. The tariff
// only points at the rows, so the array must outlive it.
template <size_t N> constexpr TPostalTariff Tariff(const TPostalStep (&steps)[N], const char16_t *title)
{
    return {steps, int(N), title};
}

} // namespace

const TPostalTariff PostalTariffLetters = Tariff(kLetters, u"Listy");
const TPostalTariff PostalTariffParcels = Tariff(kParcels, u"Paczki");
const TPostalTariff PostalTariffCodAccount = Tariff(kCodAccount, u"Pobranie na konto");
const TPostalTariff PostalTariffCodMoneyOrder = Tariff(kCodMoneyOrder, u"Pobranie przekazem");
const Money RegisteredSurcharge = Zl(220);
const Money ReturnReceiptSurcharge = Zl(190);

const TPostalTariff &PostalTariffFor(bool parcel, bool paidToAccount, bool cashOnDelivery)
{
    if (cashOnDelivery)
        return paidToAccount ? PostalTariffCodAccount : PostalTariffCodMoneyOrder;
    return parcel ? PostalTariffParcels : PostalTariffLetters;
}

Money PostalFee(int weightGrams, bool parcel, bool registered, Money /*amount*/, bool paidToAccount,
                bool cashOnDelivery, bool returnReceipt, bool priority)
{
    const TPostalTariff &tariff = PostalTariffFor(parcel, paidToAccount, cashOnDelivery);
    for (int i = 0; i < tariff.Count; ++i) {
        const TPostalStep &step = tariff.Steps[i];
        // The limit is inclusive. A normal letter of 120 g passes the 50 and 100 steps and stops
        // at 350 for 1.70; registered (2.20) with return receipt (1.90) it costs 5.80.
        if (step.UpToGrams <= 0 || step.UpToGrams < weightGrams)
            continue;
        Money fee = priority ? step.Priority : step.Normal;
        if (registered && !cashOnDelivery && !parcel)
            fee += RegisteredSurcharge;
        if (returnReceipt)
            fee += ReturnReceiptSurcharge;
        return fee;
    }
    // Zero cannot be mistaken for a real fee, since every row of the tables is priced above it.
    return Money();
}
