#pragma once
// The VAT summary of a set of lines: the one place that says how lines come
// to net, VAT and gross, per line and per VAT rate. Documents, the goods
// panel's footer, the workshop and service orders and the grouping report
// all sum their lines here, and the VAT register's entry takes its VAT from
// here; no widgets, no data files.
//
// A line's value is R(R(quantity x price) x (100 - discount) / 100), each R
// to the grosz (a quantity above 2147483647, or a price outside
// -2147483647..2147483647, gives the line no value). The price is net or
// gross by the modes. Every amount is exact within the range of money; one
// that leaves it raises EAmountOutOfRange (documents/AmountOutOfRange.h): a line's
// own figure with the line's message, a sum with the document's.
//
// The rule of a row (one per rate, in the order the rates are first met):
// - the row's value is the sum of its lines' values, then the document
//   discount applied once to the sum;
// - VAT per rate (the default): the VAT is computed once from the row's value
//   (VAT on net, or VAT out of gross; in the margin scheme with gross prices
//   out of the row's taxable margin, below), rounded to the grosz; net or
//   gross follows by adding or subtracting it; without VAT net = gross =
//   value;
// - the margin scheme taxes each supply on its own: a line's margin is its
//   value (after the document discount) less its purchase value, never
//   below nothing (a returned line's never above nothing), so a line sold at
//   a loss neither lowers the tax nor eats another line's margin; the row's
//   taxable margin is the sum of its lines' margins, rounded once to the
//   grosz, and the VAT in it is taken out of that exact sum;
// - VAT per line: net, VAT and gross are the sums of the lines' own figures
//   (each line's VAT rounded to the grosz); with a document discount the
//   net (gross with gross prices) is discounted once and the VAT is the sum
//   of each line's VAT taken from its exact discounted value;
// - a correction's figures before it are summed the same way from the
//   lines' quantity, price, discount and rate before it, each line's into
//   the row of its rate before, with the document discount before it (VAT
//   per line as VAT per rate);
// - a row whose figures are all 0 is left out;
// - in złoty, a row's net, VAT and purchase value are each converted once
//   from the currency at the rate as quoted (amount x rate / units, rounded
//   once to the grosz); a figure that is their sum in the currency (the
//   gross, the value) is the same sum of their złoty figures, so the złoty
//   row adds up as the currency row does.
#include "core/Money.h"

#include <QList>
#include <QString>

#include <array>
#include <vector>

// How a set of lines is priced and taxed.
struct TVatModes {
    bool NoVat = false;       // no VAT at all: net = gross = value
    bool GrossPrices = false; // prices include VAT: the VAT is taken out of the value
    bool Margin = false;      // margin scheme: a line's VAT only on its value less its purchase value
    bool PerLine = false;     // VAT rounded per line and summed, not once per rate
    Money Discount;           // document discount in percent
    Money DiscountBefore;     // document discount before a correction, in percent
    TExchangeRate ExchangeRate; // the document's rate as quoted (1 zł for 1 unit without one)
};

// One line as the summary sees it. Rate is a VAT rate code (core/Money.h).
struct TVatLine {
    QString Name; // names the line in the message of an amount out of range
    // When set, the name is read here instead, and only for that message (a
    // document's line summed among many: its text is not copied).
    const QString *NameAt = nullptr;
    Money Quantity, Price, Discount, Rate;
    Money PurchasePrice; // unit purchase price (margin scheme)
    // The line before a correction; all 0 for other documents.
    Money QuantityBefore, PriceBefore, DiscountBefore, RateBefore;
};

// A row's figures in one currency. Value is the sum of the line values
// after the document discount; Purchase the sum of the purchase values;
// Margin, in the margin scheme only, the taxable margin (the VAT included):
// the sum of the lines' margins, each never below nothing, so the taxable
// amount of the VAT register is Margin - Vat.
struct TVatAmounts {
    Money Value, Purchase, Net, Vat, Gross;
    Money Margin;
};

// One row of the summary: the figures in the document's currency and in
// złoty, now and before a correction.
struct TVatRow {
    Money Rate;
    TVatAmounts Now, Before;
    TVatAmounts NowPln, BeforePln;
};

class TVatSummary {
public:
    explicit TVatSummary(const TVatModes &modes = TVatModes());

    const TVatModes &Modes() const { return m_modes; }

    // Adds a line; its own figures are computed here, so a line whose value
    // leaves the range of money raises at once, naming the line.
    void Add(const TVatLine &line);
    // The rows, in the order the rates were first met (rows of all zeros
    // left out). Raises when a sum leaves the range of money.
    const QList<TVatRow> &Rows() const;
    // The sums over the rows, in the document's currency and in złoty.
    TVatAmounts Total() const;
    TVatAmounts TotalPln() const;
    // Calls f(row) for each row of Rows(), in that order, without making
    // the list. Raises as Rows().
    template <class F> void ForEachRow(F f) const
    {
        Close();
        for (int i = 0; i < m_closedRows.Size(); ++i)
            f(static_cast<const TVatRow &>(m_closedRows[i]));
    }

    // The rate of a currency quoted at `quoted` złoty for `units` of its
    // units, kept as quoted; 1 zł for 1 unit when there is no usable
    // quotation (no rate, no units).
    static TExchangeRate ExchangeRateOf(Money quoted, int units);

    // The VAT of one rate's value: on it with net prices, out of it with
    // gross prices; rounded once to the grosz, 0 for a rate of 0 or below.
    // A row's VAT (VAT per rate) and that of one amount at one rate (the VAT
    // register's entry, the equipment's VAT, the goods list's price with
    // VAT) come from here.
    static Money VatOf(Money value, Money rate, bool grossPrices);

    // One line's share of its document's totals, in złoty, after less before
    // a correction: the summary of the line alone by these modes (document
    // discount, VAT per line or per rate, exchange rate). Reports that add
    // up lines of many documents by some key sum these shares, so a line
    // counts as its document counts it (with VAT per rate the shares of one
    // rate's lines may miss the row's VAT by the grosz of rounding each).
    // Raises as Add and Total.
    TVatAmounts LineShare(const TVatLine &line) const;

    // The rate a line's rate code is taxed at by these modes: its own, but
    // in the margin scheme the code "marża" names the scheme, not a rate (a
    // goods record kept so, a line typed so), and the margin is taxed at the
    // basic rate. Rows, line figures and line shares all take it.
    Money TaxedRate(Money rate) const;

    // ---- one line by the modes ----
    // These raise the base Exception (not yet naming the line) when an
    // amount leaves the range of money.
    static Money LineValue(Money quantity, Money price, Money discountPercent);
    Money Value(const TVatLine &line) const;
    Money Purchase(const TVatLine &line) const;
    Money ValueBefore(const TVatLine &line) const;
    Money PurchaseBefore(const TVatLine &line) const;
    // Net and VAT follow the margin scheme; gross does not (in the margin
    // scheme it is the value with gross prices, value + VAT with net ones).
    Money Net(const TVatLine &line) const;
    Money Vat(const TVatLine &line) const;
    Money Gross(const TVatLine &line) const;
    // The same before a correction (in the margin scheme from the line's
    // value and purchase value before it).
    Money NetBefore(const TVatLine &line) const;
    Money VatBefore(const TVatLine &line) const;
    Money GrossBefore(const TVatLine &line) const;
    // The line's VAT when a document discount in percent applies to its
    // value (in the margin scheme the purchase value is not discounted): the
    // VAT of the exact discounted value, rounded once to the grosz.
    Money VatAfterDiscount(const TVatLine &line, Money discountPercent) const;
    Money VatBeforeAfterDiscount(const TVatLine &line, Money discountPercent) const;

private:
    // A few items kept in place (a document has one to three rates, so a
    // summary of it allocates nothing), the rest on the heap.
    template <class T> class TFew {
    public:
        int Size() const { return m_size; }
        T &operator[](int i) { return i < kInPlace ? m_inPlace[size_t(i)] : m_more[size_t(i - kInPlace)]; }
        const T &operator[](int i) const
        {
            return i < kInPlace ? m_inPlace[size_t(i)] : m_more[size_t(i - kInPlace)];
        }
        T &Append()
        {
            if (m_size < kInPlace) {
                m_inPlace[size_t(m_size)] = T();
                return m_inPlace[size_t(m_size++)];
            }
            ++m_size;
            return m_more.emplace_back();
        }
        void Clear()
        {
            m_size = 0;
            m_more.clear();
        }

    private:
        static constexpr int kInPlace = 3;
        std::array<T, kInPlace> m_inPlace{};
        std::vector<T> m_more;
        int m_size = 0;
    };
    struct TAccumulator {
        TVatRow Row;
        Money DiscountedVat, DiscountedVatBefore;
        // The taxable margins of the lines, exact, in units x 100 % (the
        // document discount applied to each line's value without rounding).
        __int128 MarginUnits = 0, MarginUnitsBefore = 0;
    };
    TAccumulator &RowOf(Money rate);
    void Close() const;
    // Adds f(row) over the closed rows (the document's message when a sum
    // leaves the range of money).
    template <class F> TVatAmounts SumRows(F f) const;

    TVatModes m_modes;
    TFew<TAccumulator> m_rows;
    mutable TFew<TVatRow> m_closedRows;
    mutable QList<TVatRow> m_result; // Rows(), made when asked
    mutable bool m_closed = false;
    mutable bool m_listed = false;
};
