#include "core/VatRates.h"

#include <QStringList>

#include <array>

namespace {

constexpr Money Percent(qint64 whole) { return Money::FromUnits(whole * 10000); }

constexpr unsigned kLine = unsigned(TVatRateUse::DocumentLine);
constexpr unsigned kGoods = unsigned(TVatRateUse::Goods);
constexpr unsigned kCommission = unsigned(TVatRateUse::Commission);
constexpr unsigned kFarmerRefund = unsigned(TVatRateUse::FarmerRefund);
constexpr unsigned kMarginLine = unsigned(TVatRateUse::MarginLine);
// A document line's rates: every document, a margin invoice too.
constexpr unsigned kLines = kLine | kMarginLine;

// The register's sales categories (taxes' TKategoriaVAT, stored as indices
// of a month's amounts).
constexpr int kRegisterExempt = 0, kRegister0 = 3, kRegister3 = 4, kRegister7 = 5, kRegister22 = 9;

// The whole words a user writes for the named rates besides their names:
// a text is read as a rate only when it is one of them, never because it
// holds "zw" or "nie" ("zwykła", "niezwolniony" and "nie 22" are no rates).
constexpr const char16_t *kExemptWords = u"zwol.|zwoln.|zwolniony|zwolniona|zwolnione|zwolnienie|zwolniony z vat";
constexpr const char16_t *kNotSubjectWords =
    u"n.p.|nie podl|nie podlega|niepodlega|nie podlega vat|nie podlegający|niepodlegający|nie podlegajacy|"
    u"niepodlegajacy|nie podlegające|niepodlegające|nie podlegajace|niepodlegajace";

// clang-format off
constexpr std::array kRates{
    //           code                    name           short     other spellings              offered in                      fiscal  register         basic
    TVatRateRow{Percent(22),             nullptr,       nullptr,  nullptr,                     kLines | kGoods | kCommission,  0,      kRegister22,     true},
    TVatRateRow{Percent(7),              nullptr,       nullptr,  nullptr,                     kLines | kGoods | kCommission,  1,      kRegister7,      false},
    TVatRateRow{Percent(3),              nullptr,       nullptr,  nullptr,                     kLines | kGoods | kCommission,  2,      kRegister3,      false},
    TVatRateRow{Percent(0),              nullptr,       nullptr,  u"%",                        kLines | kGoods | kCommission,  3,      kRegister0,      false},
    TVatRateRow{Percent(kVatExempt),     u"zw.",        u"zw",    kExemptWords,                kLines | kGoods | kCommission,  4,      kRegisterExempt, false},
    TVatRateRow{Percent(kVatNotSubject), u"nie podl.",  u"np",    kNotSubjectWords,            kLines | kGoods,                5,      kRegisterExempt, false},
    TVatRateRow{Percent(kVatMargin),     u"marża",      nullptr,  u"marza",                    kMarginLine,                    -1,     kRegisterExempt, false},
    TVatRateRow{Percent(5),              nullptr,       nullptr,  nullptr,                     kFarmerRefund,                  -1,     -1,              false},
};
// clang-format on

constexpr int rowsWith(auto matches)
{
    int count = 0;
    for (const TVatRateRow &row : kRates)
        count += matches(row) ? 1 : 0;
    return count;
}

// The fiscal report keeps six rates, one in each of its slots, whatever the
// table offers elsewhere; a line typed without a rate takes one basic rate.
constexpr int kFiscalSlots = 6;
static_assert([] {
    for (int slot = 0; slot < kFiscalSlots; ++slot)
        if (rowsWith([slot](const TVatRateRow &row) { return row.FiscalSlot == slot; }) != 1)
            return false;
    return rowsWith([](const TVatRateRow &row) { return row.FiscalSlot >= kFiscalSlots; }) == 0;
}(), "every slot of the fiscal report needs exactly one rate");
static_assert(rowsWith([](const TVatRateRow &row) { return row.Basic; }) == 1, "one rate is the basic one");
static_assert(rowsWith([](const TVatRateRow &row) { return row.Offered(TVatRateUse::FarmerRefund); }) == 1,
              "a VAT-RR invoice has one flat rate");

} // namespace

std::span<const TVatRateRow> VatRates() { return kRates; }

const TVatRateRow *FindVatRate(Money code)
{
    for (const TVatRateRow &row : kRates)
        if (row.Code == code)
            return &row;
    return nullptr;
}

QList<Money> VatRateCodes(TVatRateUse use)
{
    QList<Money> codes;
    for (const TVatRateRow &row : kRates)
        if (row.Offered(use))
            codes << row.Code;
    return codes;
}

Money VatBasicRate()
{
    for (const TVatRateRow &row : kRates)
        if (row.Basic)
            return row.Code;
    return Money();
}

bool VatRateAllowed(Money code, TVatRateUse use)
{
    const TVatRateRow *row = FindVatRate(code);
    return !row || !row->Name || row->Offered(use);
}

QString VatRateNamesText(TVatRateUse use)
{
    QStringList names;
    for (const TVatRateRow &row : kRates)
        if (row.Name && row.Offered(use))
            names << QString::fromUtf16(row.Name);
    if (names.size() < 2)
        return names.join(QString());
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" lub ") + last;
}

QString VatRateListText(Money code)
{
    if (const TVatRateRow *row = FindVatRate(code); row && row->ShortName)
        return QString::fromUtf16(row->ShortName);
    return VatRateText(code);
}

std::optional<Money> VatRateOfFiscalSlot(int slot)
{
    for (const TVatRateRow &row : kRates)
        if (slot >= 0 && row.FiscalSlot == slot)
            return row.Code;
    return std::nullopt;
}

QString FiscalSlotCaption(int slot)
{
    const std::optional<Money> code = VatRateOfFiscalSlot(slot);
    return code ? VatRateListText(*code).toUpper() : QString();
}
