#pragma once
// One class for a line of a document and a record of a goods base.
//
// As a line it belongs to a document (its owner, never stored) and computes
// its values by that document's flags: prices net or gross, no VAT, margin
// scheme, correction, currency. As a goods record it has no owner, its
// quantity c[2] is the stock on hand, and every stock change goes through
// ZmienStan, which writes the stock-movement log.
//
// Fields: s[0] name, s[1] description, s[2] PKWiU, s[3] unit, s[4] code (the
// goods key), s[5] number of the document that last changed the stock, s[6]
// group, s[7] producer, s[8] packaging, s[9] remarks, s[10] picture file;
// c[0] price, c[1] VAT rate code, c[2] quantity / stock, c[3] register price,
// c[4] purchase price, c[5] price before correction, c[6] rate before
// correction, c[7] quantity before correction, c[8] and c[9] the second and
// third sale price, c[10] price in euro; b[0] service, b[1] only bought,
// b[2] only sold; d[1] discount in percent, d[2] discount before correction,
// d[3] minimum stock; i[1] lump-sum category, i[2] book column, i[5] pieces,
// i[6] parts; ExtraInt is the tag written to the stock log.
#include "data/GenericItems.h"
#include "documents/AmountOutOfRange.h"
#include "documents/VatSummary.h"

class TCustomFaktura;

class TTowaryItem : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()
    TTowaryItem() = default;
    explicit TTowaryItem(TCustomFaktura *faktura) : Faktura(faktura) {}

    // The document whose lines hold this line; nullptr for a goods record.
    // Set by the constructor and again by every summary rebuild.
    TCustomFaktura *Faktura = nullptr;

    // The owner document, else the document that owns the list holding the
    // line (a line read from a file before its document's first rebuild).
    TCustomFaktura *Document() const;

    // The goods record linked to the line, while that record is still in a
    // goods list (kinds 9..13); nullptr otherwise.
    TTowaryItem *GetPowiazanyTowar() const;
    void SetPowiazanyTowar(TTowaryItem *towar) { m_powiazanyTowar = towar; }

    // The generic record; then i[0] and i[4] of older files move into d[1]
    // and d[2]. An empty code is made by the list that was read
    // (RepairEmptyCodes), once the list is complete.
    void LoadFromStream(tVqxStream &stream) override;
    // The name.
    QString GetKrotkaNazwa() const override;
    // The description for lists and choosers, in cell markup (texts escaped).
    QString OpisHtmlDoListy() const override;
    // The goods editor (a service of a later part of this folder).
    bool Edytuj() override;
    // The line's print fields under the prefix.
    void GetStdPola(const QString &prefix, QStringList &strings) const override;
    // Copies every generic field; on a line of a document with a currency
    // and a rate the prices c[0], c[3], c[4], c[8], c[9] are brought into the
    // document's currency (see the .cpp) and c[10] set.
    void CopyDataFrom(const tVqxObject *other) override;

    // ---- values (money) ----
    // Each value raises the base exception with the line's message
    // (LineOutOfRangeMessage) when it leaves the range of money; none of them
    // gives a wrong or empty value instead.
    // R(R(c[2] x c[0]) x (1 - d[1]/100)); 0 when the quantity is above
    // 2147483647 or the price outside -2147483647..2147483647.
    Money GetWartosc() const;
    Money GetValueBefore() const;
    Money GetPurchaseValue() const;
    Money GetPurchaseValueBefore() const;
    // c[0] x (1 - d[1]/100) to 0.0001.
    Money GetDiscountedPrice() const;
    Money GetNet() const;
    Money GetVat() const;
    Money GetGross() const;
    Money GetNetBefore() const;
    Money GetVatBefore() const;
    Money GetGrossBefore() const;
    // The line's VAT when a document discount in percent applies to its
    // value (in the margin scheme the purchase value is not discounted): the
    // VAT of the exact discounted value, rounded once to the grosz, halves
    // away from zero. The same before correction, from the value and rate
    // before it.
    Money GetVatAfterDiscount(Money discountPercent) const;
    Money GetVatBeforeAfterDiscount(Money discountPercent) const;
    // The line as the VAT summary takes it (documents/VatSummary.h), and the
    // modes its figures follow: its document's, or net prices without one.
    TVatLine VatLine() const;
    // The same with the name read in place (TVatLine::NameAt): valid while
    // the line is not changed, for summing many lines.
    TVatLine VatLineInPlace() const;
    // Asks the processor to fetch the values VatLineInPlace reads.
    void PrefetchValues() const { __builtin_prefetch(&Values()); }
    TVatModes VatModes() const;
    // The check of a line as it is typed or taken in: raises the base
    // exception with a Polish message naming the line when its quantity or a
    // price lies outside the bounds above (the line would count for nothing)
    // or when one of its values leaves the range of money.
    void CheckAmounts() const;
    // The line's value for registers: net (or by the VAT kind of a purchase
    // invoice), after the document discount, in złoty; its share of the
    // document's złoty totals (TVatSummary::LineShare), the margin net in
    // the margin scheme.
    Money GetValuePln() const;
    // Adds the line's contribution (after minus before) to each accumulator
    // given and its name to names; nothing without a document. Net, VAT and
    // gross are the line's share of its document's totals in złoty (after
    // the document discount; TVatSummary::LineShare).
    void AddToSums(Money *net, Money *vat, Money *gross, Money *quantity, QString *names) const;
    // name|code CR LF "cena: " price, unit and rate, "|magazyn: " stock.
    QString GetPriceText(int priceKind) const;

    // The line's row of the document's lines grid ('|'-separated cells; the
    // document's GetLinesGridHeader names them); the row before correction.
    QString GetGridRow(const TCustomFaktura &document, int rowNumber) const;
    QString GetKorektaGridRow(const TCustomFaktura &document, int rowNumber) const;
    // What the whole document decides about the columns of its rows (each
    // answer reads every line): taken once when many rows are made, so that a
    // document of thousands of lines costs no more than its lines.
    struct TGridColumns {
        bool Pkwiu = false;      // NeedsPkwiuColumn
        bool Quantities = false; // ShowsQuantities
        bool Discount = false;   // HasLineDiscount
    };
    static TGridColumns GridColumnsOf(const TCustomFaktura &document);
    QString GetGridRow(const TCustomFaktura &document, int rowNumber, const TGridColumns &columns) const;
    QString GetKorektaGridRow(const TCustomFaktura &document, int rowNumber, const TGridColumns &columns) const;
    QString GetPrintRow(const TCustomFaktura &document, int rowNumber) const { return GetGridRow(document, rowNumber); }
    QString GetPrintRowBefore(const TCustomFaktura &document, int rowNumber) const
    {
        return GetKorektaGridRow(document, rowNumber);
    }

    // Appends the stock-log line for the change and adds delta to c[2].
    // source: the document making the change, or nullptr.
    void ZmienStan(const TvqxGenericItem *source, Money delta);
    void ChangeStock(const TvqxGenericItem *source, Money delta) { ZmienStan(source, delta); }

private:
    TTowaryItem *m_powiazanyTowar = nullptr;
};

// The message of an amount beyond the range of money in the line's value.
QString LineOutOfRangeMessage(const TTowaryItem &line);

// The quantity c[2] "%g" (2, 1,5).
QString TowaryItemGetIloscText(const TTowaryItem &item);
// The rate c[1] as its rate text.
QString TowaryItemGetStawkaText(const TTowaryItem &item);

// The stock-movement log, "ruch_towarow.log" in the current identity's folder.
QString StockLogFile();

// Gives every goods record or line of the list with an empty code and a name
// a code MakeKodTowaru would make, unique among the codes of the list itself
// and, for another list, of warehouse 1. Codes are looked up in an index.
void RepairEmptyCodes(tVqxList &list);

// While one lives, the codes of warehouse 1 that RepairEmptyCodes needs are
// gathered once for every list read (the lines of many documents), not once
// per list. Scopes nest; the outermost one owns the codes.
class TGoodsCodesScope {
public:
    TGoodsCodesScope();
    ~TGoodsCodesScope();
    TGoodsCodesScope(const TGoodsCodesScope &) = delete;
    TGoodsCodesScope &operator=(const TGoodsCodesScope &) = delete;

private:
    bool m_owner = false;
};

// A list of documents: its read gathers warehouse 1's codes once (for each
// part, when it is read in slices).
class TDocumentsList : public tVqxList {
public:
    VQX_DECLARE_CLASS()
    void LoadFromStream(tVqxStream &stream) override;
    bool ReadsListBodyOnly() const override { return true; }
    void WithReadingScope(const std::function<void()> &read) override;
};

// A goods list (warehouses 1..5): after reading, empty codes are repaired.
class TTowaryList : public tVqxList {
public:
    VQX_DECLARE_CLASS()
    void LoadFromStream(tVqxStream &stream) override;
};
