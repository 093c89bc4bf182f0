#include "documents/VatSummary.h"

#include "core/Exceptions.h"
#include "core/VatRates.h"
#include "documents/AmountOutOfRange.h"

namespace {

// The bound of the factors of a line value (see the header).
constexpr qint64 kVatLineFactorBound = 2147483647LL * 10000;

// How one figure of a line is taken.
enum class TVatLineMode { Net, NoVat, Margin, Gross };

TVatLineMode VatLineModeOf(const TVatModes &modes, bool allowMargin)
{
    if (modes.NoVat)
        return TVatLineMode::NoVat;
    if (allowMargin && modes.Margin)
        return TVatLineMode::Margin;
    return modes.GrossPrices ? TVatLineMode::Gross : TVatLineMode::Net;
}

// The margin scheme's taxable base of one supply (one line): the sale value
// less the purchase value, never below nothing. A sale under its purchase
// price has no margin to tax (base 0, VAT 0), and being a supply of its own
// it takes nothing off another line's margin; a return (negative value)
// mirrors the sale it reverses, so its base is never above nothing. Without
// a value the purchase tells which way the line goes. Every margin base of
// the summary comes from here, in the exact wide units of LineMarginUnits.
template <class T> T MarginTaxBase(T value, T purchase)
{
    const T none{};
    const T margin = value - purchase;
    const bool returned = value < none || (value == none && purchase < none);
    if (returned)
        return margin < none ? margin : none;
    return margin > none ? margin : none;
}

constexpr __int128 kMarginHundred = 100 * 10000; // 100 % in units

// One line's taxable margin, exact, counted in units x 100 %: its value with
// a discount in percent applied (not rounded) less its purchase value, which
// no discount touches.
__int128 LineMarginUnits(Money value, Money purchase, Money discountPercent)
{
    return MarginTaxBase<__int128>(static_cast<__int128>(value.Units()) * (kMarginHundred - discountPercent.Units()),
                                   static_cast<__int128>(purchase.Units()) * kMarginHundred);
}

// A margin of LineMarginUnits (or a sum of them) to the grosz, rounded once.
Money MarginOfUnits(__int128 margin) { return RoundMoneyExact(margin, 1, kMarginHundred, kStepGrosz); }

// The VAT in such a margin (the margin includes it), rounded once to the
// grosz from the exact margin; 0 for a rate of 0 or below.
Money VatOfMarginUnits(__int128 margin, Money rate)
{
    if (rate <= Money())
        return Money();
    return RoundMoneyExact(margin, rate.Units(), kMarginHundred * (kMarginHundred + rate.Units()), kStepGrosz);
}

Money VatOfLineValue(TVatLineMode mode, Money value, Money purchase, Money rate)
{
    switch (mode) {
    case TVatLineMode::NoVat:
        return Money();
    case TVatLineMode::Margin:
        return VatOfMarginUnits(LineMarginUnits(value, purchase, Money()), rate);
    case TVatLineMode::Gross:
        return TVatSummary::VatOf(value, rate, true);
    case TVatLineMode::Net:
        break;
    }
    return TVatSummary::VatOf(value, rate, false);
}

Money NetOfLineValue(TVatLineMode mode, Money value, Money vat, Money purchase)
{
    switch (mode) {
    case TVatLineMode::Margin:
        return value - vat - purchase;
    case TVatLineMode::Gross:
        return value - vat;
    default:
        return value;
    }
}

Money GrossOfLineValue(TVatLineMode mode, Money value, Money vat) { return mode == TVatLineMode::Net ? value + vat : value; }

// The VAT of value x (100 - percent) / 100 (less the purchase value in the
// margin scheme), rounded once to the grosz from its exact value.
Money DiscountedVatOfLineValue(TVatLineMode mode, Money value, Money purchase, Money rate, Money percent)
{
    if (mode == TVatLineMode::NoVat || rate <= Money())
        return Money();
    if (mode == TVatLineMode::Margin)
        return VatOfMarginUnits(LineMarginUnits(value, purchase, percent), rate);
    constexpr __int128 kHundred = kMarginHundred;
    // The discounted base, counted in units x 100 %.
    const __int128 base = static_cast<__int128>(value.Units()) * (kHundred - percent.Units());
    const __int128 divisor = mode == TVatLineMode::Net ? kHundred * kHundred : kHundred * (kHundred + rate.Units());
    return RoundMoneyExact(base, rate.Units(), divisor, kStepGrosz);
}

// The discounted sum R(value x (100 - percent) / 100).
Money DiscountedSum(Money value, Money percent) { return MoneyAfterDiscount(value, percent, kStepGrosz); }

// VAT per line with a document discount: the base (net, or gross with gross
// prices) is discounted once, the VAT is the sum of the discounted lines'
// VAT and the third figure follows, so the discounted row adds up.
void DiscountPerLine(TVatAmounts &a, Money discount, Money discountedVat, bool noVat, bool grossPrices,
                     Money purchase)
{
    if (noVat) {
        a.Net = a.Gross = DiscountedSum(a.Net, discount);
    } else if (grossPrices) {
        a.Gross = DiscountedSum(a.Gross, discount);
        a.Vat = discountedVat;
        a.Net = a.Gross - a.Vat - purchase;
    } else {
        a.Net = DiscountedSum(a.Net, discount);
        a.Vat = discountedVat;
        a.Gross = a.Net + a.Vat;
    }
}

// f() of the summary's sums: an amount beyond the range of money raises the
// document's message (a line's own message passes unchanged).
template <class F> auto SummaryAmount(F f) -> decltype(f())
{
    return WithinMoneyRange(f, DocumentOutOfRangeMessage);
}

bool AllZero(const TVatAmounts &a)
{
    return a.Value == Money() && a.Purchase == Money() && a.Net == Money() && a.Vat == Money() &&
           a.Gross == Money() && a.Margin == Money();
}

void AddAmounts(TVatAmounts &sum, const TVatAmounts &a)
{
    sum.Value += a.Value;
    sum.Purchase += a.Purchase;
    sum.Net += a.Net;
    sum.Vat += a.Vat;
    sum.Gross += a.Gross;
    sum.Margin += a.Margin;
}

TVatAmounts InZloty(const TVatAmounts &a, const TExchangeRate &rate)
{
    const bool one = rate.IsOne();
    // At 1 zł for 1 unit an amount already in whole grosze (nearly every
    // one) is its own rounding.
    auto pln = [&](Money v) {
        if (one)
            return v.Units() % kStepGrosz == 0 ? v : RoundMoney(v);
        return rate.ToZloty(v, kStepGrosz);
    };
    TVatAmounts z;
    z.Net = pln(a.Net);
    z.Vat = pln(a.Vat);
    z.Purchase = pln(a.Purchase);
    z.Margin = pln(a.Margin);
    // A figure that in the currency is net, net + VAT or net + VAT +
    // purchase (the margin scheme's gross) is that sum in złoty as well.
    const __int128 net = a.Net.Units(), withVat = net + a.Vat.Units(), withPurchase = withVat + a.Purchase.Units();
    auto sumOfParts = [&](Money v) {
        if (v.Units() == net)
            return z.Net;
        if (v.Units() == withVat)
            return z.Net + z.Vat;
        if (v.Units() == withPurchase)
            return z.Net + z.Vat + z.Purchase;
        return pln(v);
    };
    z.Gross = sumOfParts(a.Gross);
    z.Value = sumOfParts(a.Value);
    return z;
}

} // namespace

TVatSummary::TVatSummary(const TVatModes &modes) : m_modes(modes) {}

TExchangeRate TVatSummary::ExchangeRateOf(Money quoted, int units)
{
    if (quoted == Money() || units < 1)
        return TExchangeRate();
    return {quoted, units};
}

Money TVatSummary::VatOf(Money value, Money rate, bool grossPrices)
{
    return grossPrices ? VatFromGrossRounded(value, rate) : VatFromNetRounded(value, rate);
}

// ---- one line ----

Money TVatSummary::TaxedRate(Money rate) const
{
    if (m_modes.Margin && !m_modes.NoVat && rate == Money::FromInteger(kVatMargin))
        return VatBasicRate();
    return rate;
}

Money TVatSummary::LineValue(Money quantity, Money price, Money discountPercent)
{
    if (quantity.Units() > kVatLineFactorBound || price.Units() > kVatLineFactorBound ||
        price.Units() < -kVatLineFactorBound)
        return Money();
    // Most lines have no purchase price and nothing before correction.
    if (quantity == Money() || price == Money())
        return Money();
    const Money value = MoneyProduct(quantity, price, kStepGrosz);
    return discountPercent == Money() ? value : MoneyAfterDiscount(value, discountPercent, kStepGrosz);
}

Money TVatSummary::Value(const TVatLine &l) const { return LineValue(l.Quantity, l.Price, l.Discount); }

Money TVatSummary::Purchase(const TVatLine &l) const { return LineValue(l.Quantity, l.PurchasePrice, Money()); }

Money TVatSummary::ValueBefore(const TVatLine &l) const
{
    return LineValue(l.QuantityBefore, l.PriceBefore, l.DiscountBefore);
}

Money TVatSummary::PurchaseBefore(const TVatLine &l) const
{
    return LineValue(l.QuantityBefore, l.PurchasePrice, Money());
}

Money TVatSummary::Vat(const TVatLine &l) const
{
    const TVatLineMode mode = VatLineModeOf(m_modes, true);
    return VatOfLineValue(mode, Value(l), mode == TVatLineMode::Margin ? Purchase(l) : Money(), TaxedRate(l.Rate));
}

Money TVatSummary::Net(const TVatLine &l) const
{
    const TVatLineMode mode = VatLineModeOf(m_modes, true);
    const Money purchase = mode == TVatLineMode::Margin ? Purchase(l) : Money();
    const Money value = Value(l);
    return NetOfLineValue(mode, value, VatOfLineValue(mode, value, purchase, TaxedRate(l.Rate)), purchase);
}

Money TVatSummary::Gross(const TVatLine &l) const
{
    const TVatLineMode mode = VatLineModeOf(m_modes, false);
    const Money value = Value(l);
    return GrossOfLineValue(mode, value, VatOfLineValue(mode, value, Money(), TaxedRate(l.Rate)));
}

Money TVatSummary::VatBefore(const TVatLine &l) const
{
    const TVatLineMode mode = VatLineModeOf(m_modes, true);
    return VatOfLineValue(mode, ValueBefore(l), mode == TVatLineMode::Margin ? PurchaseBefore(l) : Money(),
                          TaxedRate(l.RateBefore));
}

Money TVatSummary::NetBefore(const TVatLine &l) const
{
    const TVatLineMode mode = VatLineModeOf(m_modes, true);
    const Money purchase = mode == TVatLineMode::Margin ? PurchaseBefore(l) : Money();
    const Money value = ValueBefore(l);
    return NetOfLineValue(mode, value, VatOfLineValue(mode, value, purchase, TaxedRate(l.RateBefore)), purchase);
}

Money TVatSummary::GrossBefore(const TVatLine &l) const
{
    const TVatLineMode mode = VatLineModeOf(m_modes, false);
    const Money value = ValueBefore(l);
    return GrossOfLineValue(mode, value, VatOfLineValue(mode, value, Money(), TaxedRate(l.RateBefore)));
}

Money TVatSummary::VatAfterDiscount(const TVatLine &l, Money discountPercent) const
{
    const TVatLineMode mode = VatLineModeOf(m_modes, true);
    return DiscountedVatOfLineValue(mode, Value(l), mode == TVatLineMode::Margin ? Purchase(l) : Money(),
                                    TaxedRate(l.Rate), discountPercent);
}

Money TVatSummary::VatBeforeAfterDiscount(const TVatLine &l, Money discountPercent) const
{
    const TVatLineMode mode = VatLineModeOf(m_modes, true);
    return DiscountedVatOfLineValue(mode, ValueBefore(l), mode == TVatLineMode::Margin ? PurchaseBefore(l) : Money(),
                                    TaxedRate(l.RateBefore), discountPercent);
}

// ---- the rows ----

TVatSummary::TAccumulator &TVatSummary::RowOf(Money rate)
{
    for (int i = 0; i < m_rows.Size(); ++i)
        if (m_rows[i].Row.Rate == rate)
            return m_rows[i];
    TAccumulator &a = m_rows.Append();
    a.Row.Rate = rate;
    return a;
}

void TVatSummary::Add(const TVatLine &line)
{
    m_closed = false;
    m_listed = false;
    const bool perLine = m_modes.PerLine;
    // With VAT per line and a document discount each line's VAT is taken
    // from its discounted value: now with the discount now, before a
    // correction with the discount before it.
    const bool perLineDiscount = perLine && m_modes.Discount != Money();
    const bool perLineDiscountBefore = perLine && m_modes.DiscountBefore != Money();
    const bool margin = VatLineModeOf(m_modes, true) == TVatLineMode::Margin;
    // The line's own figures first: one beyond the range names the line.
    Money value, purchase, valueBefore, purchaseBefore;
    Money net, vat, gross, netBefore, vatBefore, grossBefore, vatDiscounted, vatBeforeDiscounted;
    WithinMoneyRange(
        [&] {
            value = Value(line);
            purchase = Purchase(line);
            valueBefore = ValueBefore(line);
            purchaseBefore = PurchaseBefore(line);
            if (perLine) {
                net = Net(line);
                vat = Vat(line);
                gross = Gross(line);
                netBefore = NetBefore(line);
                vatBefore = VatBefore(line);
                grossBefore = GrossBefore(line);
            }
            if (perLineDiscount)
                vatDiscounted = VatAfterDiscount(line, m_modes.Discount);
            if (perLineDiscountBefore)
                vatBeforeDiscounted = VatBeforeAfterDiscount(line, m_modes.DiscountBefore);
            return 0;
        },
        [&line] { return LineOutOfRangeMessage(line.NameAt ? *line.NameAt : line.Name); });
    // A row per rate met, the rate before a correction too: what the line
    // was before goes to the row of its rate before, as VAT per rate sums it.
    const Money rate = TaxedRate(line.Rate), rateBefore = TaxedRate(line.RateBefore);
    RowOf(rate);
    RowOf(rateBefore);
    TAccumulator &a = RowOf(rate);
    TAccumulator &b = RowOf(rateBefore);
    SummaryAmount([&] {
        if (perLine) {
            a.Row.Now.Net += net;
            a.Row.Now.Vat += vat;
            a.Row.Now.Gross += gross;
            b.Row.Before.Net += netBefore;
            b.Row.Before.Vat += vatBefore;
            b.Row.Before.Gross += grossBefore;
        }
        if (perLineDiscount)
            a.DiscountedVat += vatDiscounted;
        if (perLineDiscountBefore)
            b.DiscountedVatBefore += vatBeforeDiscounted;
        if (margin) {
            // Each line's margin on its own, with the discount of its side.
            a.MarginUnits += LineMarginUnits(value, purchase, m_modes.Discount);
            b.MarginUnitsBefore += LineMarginUnits(valueBefore, purchaseBefore, m_modes.DiscountBefore);
        }
        a.Row.Now.Value += value;
        a.Row.Now.Purchase += purchase;
        b.Row.Before.Value += valueBefore;
        b.Row.Before.Purchase += purchaseBefore;
        return 0;
    });
}

void TVatSummary::Close() const
{
    if (m_closed)
        return;
    m_closedRows.Clear();
    m_listed = false;
    const TVatModes &m = m_modes;
    const Money discount = m.Discount, discountBefore = m.DiscountBefore;
    const bool noVat = m.NoVat, gross = m.GrossPrices, margin = m.Margin;
    for (int i = 0; i < m_rows.Size(); ++i) {
        const TAccumulator &acc = m_rows[i];
        TVatRow r = acc.Row;
        TVatAmounts &now = r.Now, &before = r.Before;
        SummaryAmount([&] {
            if (margin && !noVat) {
                now.Margin = MarginOfUnits(acc.MarginUnits);
                before.Margin = MarginOfUnits(acc.MarginUnitsBefore);
            }
            if (discount != Money())
                now.Value = DiscountedSum(now.Value, discount);
            if (discountBefore != Money())
                before.Value = DiscountedSum(before.Value, discountBefore);
            if (m.PerLine) {
                // In the margin scheme the line's net leaves out its
                // purchase value, which no discount touches.
                if (discount != Money())
                    DiscountPerLine(now, discount, acc.DiscountedVat, noVat, gross,
                                    margin ? now.Purchase : Money());
                if (discountBefore != Money())
                    DiscountPerLine(before, discountBefore, acc.DiscountedVatBefore, noVat, gross,
                                    margin ? before.Purchase : Money());
                return 0;
            }
            if (noVat) {
                now.Net = now.Gross = now.Value;
                now.Vat = Money();
                before.Net = before.Gross = before.Value;
                before.Vat = Money();
            } else if (gross) {
                // The margin scheme taxes the lines' margins; the row's net
                // keeps the purchase.
                now.Vat = margin ? VatOfMarginUnits(acc.MarginUnits, r.Rate) : VatOf(now.Value, r.Rate, true);
                now.Gross = now.Value;
                now.Net = now.Gross - now.Vat;
                before.Vat = margin ? VatOfMarginUnits(acc.MarginUnitsBefore, r.Rate)
                                    : VatOf(before.Value, r.Rate, true);
                before.Gross = before.Value;
                before.Net = before.Gross - before.Vat;
            } else {
                now.Vat = VatOf(now.Value, r.Rate, false);
                now.Net = now.Value;
                now.Gross = now.Net + now.Vat;
                before.Vat = VatOf(before.Value, r.Rate, false);
                before.Net = before.Value;
                before.Gross = before.Net + before.Vat;
            }
            return 0;
        });
        if (AllZero(now) && AllZero(before))
            continue;
        SummaryAmount([&] {
            r.NowPln = InZloty(now, m.ExchangeRate);
            r.BeforePln = InZloty(before, m.ExchangeRate);
            return 0;
        });
        m_closedRows.Append() = r;
    }
    m_closed = true;
}

const QList<TVatRow> &TVatSummary::Rows() const
{
    Close();
    if (!m_listed) {
        m_result.clear();
        m_result.reserve(m_closedRows.Size());
        for (int i = 0; i < m_closedRows.Size(); ++i)
            m_result.append(m_closedRows[i]);
        m_listed = true;
    }
    return m_result;
}

template <class F> TVatAmounts TVatSummary::SumRows(F f) const
{
    Close();
    return SummaryAmount([&] {
        TVatAmounts sum;
        for (int i = 0; i < m_closedRows.Size(); ++i)
            AddAmounts(sum, f(m_closedRows[i]));
        return sum;
    });
}

TVatAmounts TVatSummary::Total() const
{
    return SumRows([](const TVatRow &r) -> const TVatAmounts & { return r.Now; });
}

TVatAmounts TVatSummary::TotalPln() const
{
    return SumRows([](const TVatRow &r) -> const TVatAmounts & { return r.NowPln; });
}

TVatAmounts TVatSummary::LineShare(const TVatLine &line) const
{
    TVatSummary alone(m_modes);
    alone.Add(line);
    alone.Close();
    return SummaryAmount([&alone] {
        TVatAmounts share;
        for (int i = 0; i < alone.m_closedRows.Size(); ++i) {
            const TVatRow &r = alone.m_closedRows[i];
            AddAmounts(share, r.NowPln);
            share.Value -= r.BeforePln.Value;
            share.Purchase -= r.BeforePln.Purchase;
            share.Net -= r.BeforePln.Net;
            share.Vat -= r.BeforePln.Vat;
            share.Gross -= r.BeforePln.Gross;
            share.Margin -= r.BeforePln.Margin;
        }
        return share;
    });
}
