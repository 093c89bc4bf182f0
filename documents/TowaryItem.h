#pragma once
// One class for a line of a document and a record of a goods base.
//
// As a line it belongs to a document (its owner, never stored) and computes
// its values by that document's flags: prices net or gross, no VAT, margin
// scheme, correction, currency. As a goods record it has no owner, its
// Quantity is the stock on hand, and every stock change goes through
// ZmienStan, which writes the stock-movement log.
//
// Its stored fields, each read and written by name through its accessor
// (s text, i integer, x extended flag, c amount, b boolean, d date):
//   s[0]  Name               name
//   s[1]  Description        description
//   s[2]  Pkwiu              PKWiU
//   s[3]  Unit               unit
//   s[4]  Code               code (the goods key)
//   s[5]  LastStockDocument  number of the document that last changed the stock
//   s[6]  Group              group
//   s[7]  Producer           producer or supplier
//   s[8]  Packaging          packaging
//   s[9]  Remarks            remarks
//   s[10] PictureFile        picture file
//   i[0]  OldDiscount        discount of older files (moved into d[1] on load)
//   i[1]  LumpSumCategory    lump-sum category
//   i[2]  BookColumn         book column
//   i[4]  OldDiscountBefore  discount before correction of older files (into d[2])
//   i[5]  PiecesPerPackage   pieces per package
//   i[6]  Parts              parts
//   c[0]  Price              price
//   c[1]  VatRate            VAT rate code
//   c[2]  Quantity           quantity; of a goods record the stock
//   c[3]  RegisterPrice      register price
//   c[4]  PurchasePrice      purchase price
//   c[5]  PriceBefore        price before correction
//   c[6]  VatRateBefore      rate before correction
//   c[7]  QuantityBefore     quantity before correction
//   c[8]  SecondPrice        the second sale price
//   c[9]  ThirdPrice         the third sale price
//   c[10] EuroPrice          price in euro
//   b[0]  IsService          service (never changes stock)
//   b[1]  OnlyBought         only bought
//   b[2]  OnlySold           only sold
//   d[1]  Discount           discount in percent
//   d[2]  DiscountBefore     discount in percent before correction
//   d[3]  MinimumStock       minimum stock
// ExtraInt is the tag written to the stock log.
#include "data/GenericItems.h"
#include "documents/AmountOutOfRange.h"
#include "documents/VatSummary.h"

class TCustomFaktura;

class TTowaryItem : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()
    VQX_GENERIC_SLOTS(TTowaryItem, TvqxGenericItem)
    TTowaryItem() = default;
    explicit TTowaryItem(TCustomFaktura *faktura) : Faktura(faktura) {}

    // ---- stored fields, by name (the table above) ----
    QString Name() const { return GetStr(0); }
    void SetName(const QString &value) { SetStr(0, value); }
    QString Description() const { return GetStr(1); }
    void SetDescription(const QString &value) { SetStr(1, value); }
    QString Pkwiu() const { return GetStr(2); }
    void SetPkwiu(const QString &value) { SetStr(2, value); }
    QString Unit() const { return GetStr(3); }
    void SetUnit(const QString &value) { SetStr(3, value); }
    QString Code() const { return GetStr(4); }
    void SetCode(const QString &value) { SetStr(4, value); }
    QString LastStockDocument() const { return GetStr(5); }
    void SetLastStockDocument(const QString &value) { SetStr(5, value); }
    QString Group() const { return GetStr(6); }
    void SetGroup(const QString &value) { SetStr(6, value); }
    QString Producer() const { return GetStr(7); }
    void SetProducer(const QString &value) { SetStr(7, value); }
    QString Packaging() const { return GetStr(8); }
    void SetPackaging(const QString &value) { SetStr(8, value); }
    QString Remarks() const { return GetStr(9); }
    void SetRemarks(const QString &value) { SetStr(9, value); }
    QString PictureFile() const { return GetStr(10); }
    void SetPictureFile(const QString &value) { SetStr(10, value); }
    qint32 OldDiscount() const { return GetInt(0); }
    void SetOldDiscount(qint32 value) { SetInt(0, value); }
    qint32 LumpSumCategory() const { return GetInt(1); }
    void SetLumpSumCategory(qint32 value) { SetInt(1, value); }
    qint32 BookColumn() const { return GetInt(2); }
    void SetBookColumn(qint32 value) { SetInt(2, value); }
    qint32 OldDiscountBefore() const { return GetInt(4); }
    void SetOldDiscountBefore(qint32 value) { SetInt(4, value); }
    qint32 PiecesPerPackage() const { return GetInt(5); }
    void SetPiecesPerPackage(qint32 value) { SetInt(5, value); }
    qint32 Parts() const { return GetInt(6); }
    void SetParts(qint32 value) { SetInt(6, value); }
    // The prices by their slots, for a price chosen in the goods module.
    static constexpr TvqxSlot<TTowaryItem> PriceSlot = 0, RegisterPriceSlot = 3, PurchasePriceSlot = 4,
                                           SecondPriceSlot = 8, ThirdPriceSlot = 9, EuroPriceSlot = 10;
    Money Price() const { return GetCurr(0); }
    void SetPrice(Money value) { SetCurr(0, value); }
    Money VatRate() const { return GetCurr(1); }
    void SetVatRate(Money value) { SetCurr(1, value); }
    Money Quantity() const { return GetCurr(2); }
    void SetQuantity(Money value) { SetCurr(2, value); }
    Money RegisterPrice() const { return GetCurr(3); }
    void SetRegisterPrice(Money value) { SetCurr(3, value); }
    Money PurchasePrice() const { return GetCurr(4); }
    void SetPurchasePrice(Money value) { SetCurr(4, value); }
    Money PriceBefore() const { return GetCurr(5); }
    void SetPriceBefore(Money value) { SetCurr(5, value); }
    Money VatRateBefore() const { return GetCurr(6); }
    void SetVatRateBefore(Money value) { SetCurr(6, value); }
    Money QuantityBefore() const { return GetCurr(7); }
    void SetQuantityBefore(Money value) { SetCurr(7, value); }
    Money SecondPrice() const { return GetCurr(8); }
    void SetSecondPrice(Money value) { SetCurr(8, value); }
    Money ThirdPrice() const { return GetCurr(9); }
    void SetThirdPrice(Money value) { SetCurr(9, value); }
    Money EuroPrice() const { return GetCurr(10); }
    void SetEuroPrice(Money value) { SetCurr(10, value); }
    bool IsService() const { return GetBool(0); }
    void SetIsService(bool value) { SetBool(0, value); }
    bool OnlyBought() const { return GetBool(1); }
    void SetOnlyBought(bool value) { SetBool(1, value); }
    bool OnlySold() const { return GetBool(2); }
    void SetOnlySold(bool value) { SetBool(2, value); }
    double Discount() const { return GetDate(1); }
    void SetDiscount(double value) { SetDate(1, value); }
    double DiscountBefore() const { return GetDate(2); }
    void SetDiscountBefore(double value) { SetDate(2, value); }
    double MinimumStock() const { return GetDate(3); }
    void SetMinimumStock(double value) { SetDate(3, value); }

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

    // The generic record; then OldDiscount and OldDiscountBefore of older
    // files move into Discount and DiscountBefore. An empty code is made by the list that was read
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
    // and a rate the prices (Price, RegisterPrice, PurchasePrice, SecondPrice,
    // ThirdPrice) are brought into its currency (see the .cpp), EuroPrice set.
    void CopyDataFrom(const tVqxObject *other) override;

    // ---- values (money) ----
    // Each value raises the base exception with the line's message
    // (LineOutOfRangeMessage) when it leaves the range of money; none of them
    // gives a wrong or empty value instead.
    // R(R(Quantity x Price) x (1 - Discount/100)); 0 when the quantity is above
    // 2147483647 or the price outside -2147483647..2147483647.
    Money GetWartosc() const;
    Money GetValueBefore() const;
    Money GetPurchaseValue() const;
    Money GetPurchaseValueBefore() const;
    // Price x (1 - Discount/100) to 0.0001.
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
    // Asks the processor to fetch the values VatLineInPlace reads (the block
    // its numbers are kept in, apart from the line).
    void PrefetchValues() const { PrefetchNumberBlock(Values()); }
    // The same for an item's numbers: the address of the first one kept is
    // where their block starts (nothing is read from it).
    static void PrefetchNumberBlock(const TvqxGenericValues &values)
    {
        bool first = true;
        values.Numbers.ForEachKept([&first](int, const quint64 &value) {
            if (first)
                __builtin_prefetch(&value);
            first = false;
        });
    }
    TVatModes VatModes() const;
    // The check of a line as it is typed or taken in: raises the base
    // exception with a Polish message naming the line when its quantity or a
    // price lies outside the bounds above (the line would count for nothing)
    // or when one of its values leaves the range of money.
    void CheckAmounts() const;
    // The line's value for registers: net (or by the VAT kind of a purchase
    // invoice), after the document discount, in złoty; its share of the
    // document's złoty totals (TVatSummary::LineShare), the margin net in
    // the margin scheme (TCustomFaktura::RegisterFigure). The line taken
    // alone: the book and the lump-sum register take the document's parts
    // (TCustomFaktura::LineValuesPln), which add up to its summary rows.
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

    // Appends the stock-log line for the change and adds delta to Quantity.
    // source: the document making the change, or nullptr. The line is
    // written once the change is on disk (the commit of the record's list:
    // LogLinesWhenDurable.h), at once for a record of no committed list.
    void ZmienStan(const TvqxGenericItem *source, Money delta);
    void ChangeStock(const TvqxGenericItem *source, Money delta) { ZmienStan(source, delta); }

private:
    TTowaryItem *m_powiazanyTowar = nullptr;
};

// The prices a line keeps in its document's currency, each read and written
// by name (the euro price is set apart).
struct TCurrencyPrice {
    Money (TTowaryItem::*Get)() const;
    void (TTowaryItem::*Set)(Money);
};
inline constexpr TCurrencyPrice kCurrencyPrices[] = {{&TTowaryItem::Price, &TTowaryItem::SetPrice},
                                                     {&TTowaryItem::RegisterPrice, &TTowaryItem::SetRegisterPrice},
                                                     {&TTowaryItem::PurchasePrice, &TTowaryItem::SetPurchasePrice},
                                                     {&TTowaryItem::SecondPrice, &TTowaryItem::SetSecondPrice},
                                                     {&TTowaryItem::ThirdPrice, &TTowaryItem::SetThirdPrice}};

// The message of an amount beyond the range of money in the line's value.
QString LineOutOfRangeMessage(const TTowaryItem &line);

// The quantity "%g" (2, 1,5).
QString TowaryItemGetIloscText(const TTowaryItem &item);
// The VAT rate as its rate text.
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
// part, when it is read in slices) and raises the data folder's mark of
// document keys to the keys it holds. Once the invoices list is read, its
// buyers' names are collated on a thread of their own (TBuyerNameOrder), so
// that the first sort by buyer finds them in order. A document without a key
// that enters the list by Add or Insert (a new one, whatever command made
// it) gets its key there (GiveKeyToAddedDocument); a read, or the journal's
// documents put back after it, gives none.
class TDocumentsList : public tVqxList {
public:
    VQX_DECLARE_CLASS()
    qsizetype Add(TVqxPersistent *object) override;
    void Insert(qsizetype index, TVqxPersistent *object) override;
    void LoadFromStream(tVqxStream &stream) override;
    bool ReadsListBodyOnly() const override { return true; }
    void WithReadingScope(const std::function<void()> &read) override;

protected:
    void FileRead() override;
};

// A goods list (warehouses 1..5): after reading, empty codes are repaired.
// Its stored form is its body alone, so it is read in slices as well; such
// a read reads the body without LoadFromStream, and the codes are repaired
// once it is the list's (FileRead).
class TTowaryList : public tVqxList {
public:
    VQX_DECLARE_CLASS()
    void LoadFromStream(tVqxStream &stream) override;
    bool ReadsListBodyOnly() const override { return true; }

protected:
    void FileRead() override;
};
