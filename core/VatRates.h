#pragma once
// The VAT rates the program knows, in one table (VatRates.cpp): each rate's
// stored code, its name, the lists that offer it, where the fiscal report and
// the VAT register keep its amounts, and which rate is the basic one. Every
// list of rates, every rate box and every check that names a rate reads it,
// so a rate is added or changed in that table alone.
//
// A rate's code is what documents, goods and registers store (core/Money.h):
// the percentage itself (22 = 22 %), or kVatExempt, kVatNotSubject, kVatMargin
// for the rates that carry no VAT. The table's order is the order the lists
// offer the rates in.
#include "core/Money.h"

#include <QList>
#include <QString>

#include <optional>
#include <span>

// The lists a rate is offered in (a rate may be in several).
enum class TVatRateUse : unsigned {
    // The line of a document other than a margin invoice: the rates of
    // goods; "marża" there would leave the sale untaxed.
    DocumentLine = 1u << 0,
    // Goods and services themselves: the goods base, price lists, products,
    // typed goods rows (the margin is a rate of a sale, not of goods).
    Goods = 1u << 1,
    // An item taken on commission (its margin scheme is a switch of its own).
    Commission = 1u << 2,
    // The flat-rate refund of a VAT-RR invoice: every line of one takes it.
    FarmerRefund = 1u << 3,
    // The line of a VAT margin invoice: a document line's rates and "marża",
    // the margin taxed at the basic rate.
    MarginLine = 1u << 4,
};

struct TVatRateRow {
    // The stored code: the exact percentage, or a negative code of a named
    // rate.
    Money Code;
    // The name of a rate without a percentage, as lines, summaries and
    // printouts show it ("zw."); nullptr for a percentage.
    const char16_t *Name;
    // Its short name, as price lists and fiscal reports show it ("zw");
    // nullptr for none.
    const char16_t *ShortName;
    // Further spellings a typed rate is read by, '|'-separated ("nie
    // podlega"; "%", as the short text of 0 % shows it); nullptr for none.
    // The name (also without its final dot) and the short name (also with a
    // final dot) are read as well.
    const char16_t *OtherSpellings;
    // The lists that offer it (TVatRateUse bits).
    unsigned Uses;
    // Where the fiscal report keeps its amounts (its slot 0..5); -1 for none.
    int FiscalSlot;
    // The VAT register's sales category that counts it (the index of a
    // month's per-category amounts); -1: the category of other rates.
    int RegisterCategory;
    // The rate of a line typed without one.
    bool Basic;

    constexpr bool Offered(TVatRateUse use) const { return (Uses & unsigned(use)) != 0; }
};

// Every rate, in the order they are offered.
std::span<const TVatRateRow> VatRates();
// The row of a code; nullptr for a code the table does not hold (a
// percentage typed by the user, an old stored one).
const TVatRateRow *FindVatRate(Money code);
// The codes offered for that use, in the table's order.
QList<Money> VatRateCodes(TVatRateUse use);
// The rate of a line typed without one.
Money VatBasicRate();
// Whether a rate may be used there: a rate the table names (zw., nie podl.,
// marża) only where that use offers it, any percentage anywhere.
bool VatRateAllowed(Money code, TVatRateUse use);
// The named rates that use offers, as a refusal tells them: "zw. lub nie
// podl.", "zw., nie podl. lub marża".
QString VatRateNamesText(TVatRateUse use);
// A rate as the fiscal register's report labels it: the short name of a
// named rate ("zw", "np"), else VatRateText ("22%", "0%", "marża"). A box or
// list where the user picks a rate spells it as every rate box does
// (VatRateBoxText: "zw.", "nie podl.").
QString VatRateListText(Money code);
// The code whose amounts the fiscal report keeps in that slot; nothing
// outside the report's slots.
std::optional<Money> VatRateOfFiscalSlot(int slot);
// The caption of a fiscal report's slot: VatRateListText in capitals ("22%",
// "0%", "ZW", "NP"); empty outside the report's slots.
QString FiscalSlotCaption(int slot);
