#pragma once
// The postal fee of one consignment from the four built-in tariff tables:
// letters, parcels, and cash-on-delivery consignments whose collected money
// goes to a bank account or is paid out by postal money order. The tables
// are compiled in; nothing changes them at run time.
#include "core/Money.h"

// One weight step of a tariff: up to that many grams, the normal and the
// priority fee.
struct TPostalStep {
    qint32 UpToGrams;
    Money Normal;
    Money Priority;
};

struct TPostalTariff {
    const TPostalStep *Steps;
    int Count;
    const char16_t *Title; // the price list's title
};

extern const TPostalTariff PostalTariffLetters;
extern const TPostalTariff PostalTariffParcels;
extern const TPostalTariff PostalTariffCodAccount;
extern const TPostalTariff PostalTariffCodMoneyOrder;
extern const Money RegisteredSurcharge;    // registered letter (letters only)
extern const Money ReturnReceiptSurcharge; // return receipt, every consignment

// The table a consignment is priced from: cash on delivery (to an account or
// by money order) before parcel, else letters.
const TPostalTariff &PostalTariffFor(bool parcel, bool paidToAccount, bool cashOnDelivery);

// The fee: the first step whose upper weight is at least the weight (steps of
// 0 g or less passed over), its priority or normal fee, the registered
// surcharge for a letter and the return-receipt surcharge. Heavier than the
// last step: 0, without surcharges. The amount to collect does not count.
Money PostalFee(int weightGrams, bool parcel, bool registered, Money amount, bool paidToAccount,
                bool cashOnDelivery, bool returnReceipt, bool priority);
