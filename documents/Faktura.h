#pragma once
// The document class family: every sales, purchase and warehouse document is
// a TCustomFaktura (a generic record with fixed meanings of its indexed
// fields), with the own firm and the contractor, its lines, its VAT-rate
// summary and its payments. Amounts are always derived from the lines.
//
// Its stored fields, each read and written by name through its accessor
// (s text, i integer, x extended flag, c amount, b boolean, d date; the
// slots not listed are not used by documents):
//   s[0]  Number             document number as rendered
//   s[1]  CorrectionTitle    title of a correction
//   s[2]  PaymentForm        form of payment ("got" cash, "przelew" transfer)
//   s[3]  TextAfterLines     text printed after the lines
//   s[4]  FollowUpDocument   the follow-up document that took it over (empty: open)
//   s[5]  RateTable          exchange-rate table text
//   s[6]  PayerText          another payer, as a party text row (empty: the buyer pays)
//   s[7]  TextBeforeLines    text printed before the lines
//   s[8]  TextAtBottom       text printed at the bottom
//   s[9]  FreeText           free text (searched, a grouping key)
//   s[10] DeliveryForm       form of delivery
//   i[1]  CurrencyIndex      currency (0 złoty, 1..36 a row of the currency table)
//   i[3]  PurchaseVatKind    VAT kind of a purchase
//   i[5]  SourceWarehouse    MM transfer: the warehouse the goods leave
//   i[6]  TargetWarehouse    MM transfer: the warehouse the goods enter
//   i[7]  CorrectedKey       correction: the key of the corrected document (0: stored without it)
//   x[0]  EuDocument         EU document
//   x[1]  EuSecondKind       EU document of the second kind (lines without a rate)
//   x[2]  InternalInvoice    internal invoice
//   x[3]  PaymentsStored     the payments sub-list is stored
//   x[4]  MarkedPaid         marked paid when issued
//   x[5]  AdvanceInvoice     advance invoice
//   x[6]  AdvanceSettled     advance: its final invoice issued; else a final invoice
//   c[3]  Discount           document discount in percent
//   c[4]  DiscountBefore     document discount in percent before correction
//   c[5]  OldAmountToPay     amount still to pay of the older format
//   c[6]  ExchangeRate       exchange rate, as stored (0: none; GetExchangeRate)
//   c[7]  NetWeight          net weight in kg
//   c[8]  GrossWeight        gross weight in kg
//   b[0]  VatInvoice         VAT invoice (RW on a WZ note, PW on a PZ note)
//   b[1]  ProForma           pro-forma
//   b[2]  Correction         correction
//   b[3]  StockSettled       stock already settled by this document
//   b[4]  WithoutVat         without VAT
//   b[5]  SaleDateAsMonth    sale date printed as a month
//   b[6]  Paid               paid (stocktaking: settled)
//   b[7]  GrossPrices        prices are gross
//   b[8]  OrderConfirmed     order confirmed
//   b[9]  RrInvoice          RR invoice (W on a WZ note, P on a PZ note)
//   b[10] VatPerLine         VAT computed per line
//   d[0]  IssueDate          issue date
//   d[1]  SaleDate           sale date (advance or settlement date)
//   d[2]  DueDate            due date (0: none)
//   d[3]  PaymentDate        payment date
//   d[4]  CorrectedIssueDate correction: issue date of the corrected document
//   d[5]  OrderDate          order date
//   d[6]  DispatchDate       dispatch date
//   d[7]  StockDate          stocktaking: date of the stock levels
//   d[8]  KpirBookingDate    booking date for the book, as stored (GetKpirBookingDate)
//   d[10] VatBookingDate     booking date for the VAT register, as stored (GetVatBookingDate)
//   ExtraInt RegisterKey     the document's own key in the registers that take it in (0: none yet)
//
// Totals (Get...Total) rebuild the summary first; the six without
// "InCurrency" are in złoty, each summary row converted at the document's
// rate; a correction (Correction) reports after minus before.
#include "core/Dane.h"
#include "data/GenericItems.h"
#include "data/SharedParty.h"

#include <functional>
#include <memory>

class TCustomFaktura;

// How a purchase invoice is booked (PurchaseVatKind, the choice of the
// purchase dialogs): not at all, its gross, its net and VAT, its net only, or
// its VAT only.
enum TKsiegowanieZakupu : qint32 {
    kzNieKsieguj = 0,
    kzBrutto = 1,
    kzNettoVat = 2,
    kzNetto = 3,
    kzVat = 4,
};
class TTowaryItem;
struct TVatAmounts;
struct TVatModes;

// One row of a document's VAT-rate summary: ten złoty columns, then the
// same ten in the document's currency. Never stored.
class TPodsumowanieStawek : public TVqxCommonObject {
public:
    VQX_DECLARE_CLASS()
    const TCustomFaktura *Dokument = nullptr;
    Money Ilosc;
    Money Stawka;
    Money SumaCenPln, SumaCenZakupuPln, NettoPln, KwotaPln, BruttoPln;
    Money PrzedKorektaSumaCenPln, PrzedKorektaSumaCenZakupuPln, PrzedKorektaNettoPln, PrzedKorektaKwotaPln,
        PrzedKorektaBruttoPln;
    Money SumaCen, SumaCenZakupu, Netto, Kwota, Brutto;
    Money PrzedKorektaSumaCen, PrzedKorektaSumaCenZakupu, PrzedKorektaNetto, PrzedKorektaKwota, PrzedKorektaBrutto;
    // Of a margin invoice: the taxable margin (VAT included), the sum of the
    // lines' margins, each never below nothing (TVatAmounts::Margin); in
    // złoty and in the currency, now and before a correction. 0 otherwise.
    Money SumaMarzyPln, PrzedKorektaSumaMarzyPln, SumaMarzy, PrzedKorektaSumaMarzy;
    QString Opis, Klucz, KluczTekst;
    qint32 LiczbaPozycji = 0;

    // The row's złoty print fields under the prefix (MoneyToText).
    void GetStdPola(const QString &prefix, QStringList &strings) const override;
    // Whether every column in the document's currency is 0.
    bool CurrencyColumnsZero() const;
    void ClearCurrencyColumns();
    // "Klucz/KluczTekst: brutto … = netto … + … VAT"; with "<br>" and Opis.
    QString GetKrotkaNazwa() const override;
    QString OpisHtmlDoListy() const override;
};

// The fields of AddPozycjaEx, by name.
struct TPozycjaFields {
    QString Name, Pkwiu, Unit, Code, Description;
    Money Quantity, VatRate, Price, Discount, RegisterPrice, PurchasePrice;
    qint32 Int1 = 0, Int2 = 0;
};

class TCustomFaktura : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()
    TCustomFaktura();
    ~TCustomFaktura() override;

    // ---- stored fields, by name (the table above) ----
    QString Number() const { return GetStr(0); }
    void SetNumber(const QString &value) { SetStr(0, value); }
    QString CorrectionTitle() const { return GetStr(1); }
    void SetCorrectionTitle(const QString &value) { SetStr(1, value); }
    QString PaymentForm() const { return GetStr(2); }
    void SetPaymentForm(const QString &value) { SetStr(2, value); }
    QString TextAfterLines() const { return GetStr(3); }
    void SetTextAfterLines(const QString &value) { SetStr(3, value); }
    QString FollowUpDocument() const { return GetStr(4); }
    void SetFollowUpDocument(const QString &value) { SetStr(4, value); }
    QString RateTable() const { return GetStr(5); }
    void SetRateTable(const QString &value) { SetStr(5, value); }
    QString PayerText() const { return GetStr(6); }
    void SetPayerText(const QString &value) { SetStr(6, value); }
    QString TextBeforeLines() const { return GetStr(7); }
    void SetTextBeforeLines(const QString &value) { SetStr(7, value); }
    QString TextAtBottom() const { return GetStr(8); }
    void SetTextAtBottom(const QString &value) { SetStr(8, value); }
    QString FreeText() const { return GetStr(9); }
    void SetFreeText(const QString &value) { SetStr(9, value); }
    QString DeliveryForm() const { return GetStr(10); }
    void SetDeliveryForm(const QString &value) { SetStr(10, value); }
    qint32 CurrencyIndex() const { return GetInt(1); }
    void SetCurrencyIndex(qint32 value) { SetInt(1, value); }
    qint32 PurchaseVatKind() const { return GetInt(3); }
    void SetPurchaseVatKind(qint32 value) { SetInt(3, value); }
    qint32 SourceWarehouse() const { return GetInt(5); }
    void SetSourceWarehouse(qint32 value) { SetInt(5, value); }
    qint32 TargetWarehouse() const { return GetInt(6); }
    void SetTargetWarehouse(qint32 value) { SetInt(6, value); }
    // Of a correction: the key (RegisterKey) of the document it corrects,
    // which ties it to that document whatever its number and dates become.
    // 0 for a correction stored without it: its FollowUpDocument and
    // CorrectedIssueDate name the document.
    qint32 CorrectedKey() const { return GetInt(7); }
    void SetCorrectedKey(qint32 value) { SetInt(7, value); }
    bool EuDocument() const { return GetExtFlag(0) != 0; }
    void SetEuDocument(bool value) { SetExtFlag(0, value ? 1 : 0); }
    bool EuSecondKind() const { return GetExtFlag(1) != 0; }
    void SetEuSecondKind(bool value) { SetExtFlag(1, value ? 1 : 0); }
    bool InternalInvoice() const { return GetExtFlag(2) != 0; }
    void SetInternalInvoice(bool value) { SetExtFlag(2, value ? 1 : 0); }
    bool PaymentsStored() const { return GetExtFlag(3) != 0; }
    void SetPaymentsStored(bool value) { SetExtFlag(3, value ? 1 : 0); }
    bool MarkedPaid() const { return GetExtFlag(4) != 0; }
    void SetMarkedPaid(bool value) { SetExtFlag(4, value ? 1 : 0); }
    bool AdvanceInvoice() const { return GetExtFlag(5) != 0; }
    void SetAdvanceInvoice(bool value) { SetExtFlag(5, value ? 1 : 0); }
    bool AdvanceSettled() const { return GetExtFlag(6) != 0; }
    void SetAdvanceSettled(bool value) { SetExtFlag(6, value ? 1 : 0); }
    Money Discount() const { return GetCurr(3); }
    void SetDiscount(Money value) { SetCurr(3, value); }
    Money DiscountBefore() const { return GetCurr(4); }
    void SetDiscountBefore(Money value) { SetCurr(4, value); }
    Money OldAmountToPay() const { return GetCurr(5); }
    void SetOldAmountToPay(Money value) { SetCurr(5, value); }
    Money ExchangeRate() const { return GetCurr(6); }
    void SetExchangeRate(Money value) { SetCurr(6, value); }
    Money NetWeight() const { return GetCurr(7); }
    void SetNetWeight(Money value) { SetCurr(7, value); }
    Money GrossWeight() const { return GetCurr(8); }
    void SetGrossWeight(Money value) { SetCurr(8, value); }
    bool VatInvoice() const { return GetBool(0); }
    void SetVatInvoice(bool value) { SetBool(0, value); }
    bool ProForma() const { return GetBool(1); }
    void SetProForma(bool value) { SetBool(1, value); }
    bool Correction() const { return GetBool(2); }
    void SetCorrection(bool value) { SetBool(2, value); }
    bool StockSettled() const { return GetBool(3); }
    void SetStockSettled(bool value) { SetBool(3, value); }
    bool WithoutVat() const { return GetBool(4); }
    void SetWithoutVat(bool value) { SetBool(4, value); }
    bool SaleDateAsMonth() const { return GetBool(5); }
    void SetSaleDateAsMonth(bool value) { SetBool(5, value); }
    bool Paid() const { return GetBool(6); }
    void SetPaid(bool value) { SetBool(6, value); }
    bool GrossPrices() const { return GetBool(7); }
    void SetGrossPrices(bool value) { SetBool(7, value); }
    bool OrderConfirmed() const { return GetBool(8); }
    void SetOrderConfirmed(bool value) { SetBool(8, value); }
    bool RrInvoice() const { return GetBool(9); }
    void SetRrInvoice(bool value) { SetBool(9, value); }
    bool VatPerLine() const { return GetBool(10); }
    void SetVatPerLine(bool value) { SetBool(10, value); }
    TDateTime IssueDate() const { return GetDate(0); }
    void SetIssueDate(TDateTime value) { SetDate(0, value); }
    TDateTime SaleDate() const { return GetDate(1); }
    void SetSaleDate(TDateTime value) { SetDate(1, value); }
    TDateTime DueDate() const { return GetDate(2); }
    void SetDueDate(TDateTime value) { SetDate(2, value); }
    // The due date of a document that follows this one and is issued on
    // `issue` (the final invoice of an advance, a correction): this one's
    // payment term in whole days (its due date less its issue date; none
    // without a due date or for one before the issue) counted from `issue`,
    // so never before it.
    TDateTime DueDateFollowing(TDateTime issue) const;
    TDateTime PaymentDate() const { return GetDate(3); }
    void SetPaymentDate(TDateTime value) { SetDate(3, value); }
    TDateTime CorrectedIssueDate() const { return GetDate(4); }
    void SetCorrectedIssueDate(TDateTime value) { SetDate(4, value); }
    TDateTime OrderDate() const { return GetDate(5); }
    void SetOrderDate(TDateTime value) { SetDate(5, value); }
    TDateTime DispatchDate() const { return GetDate(6); }
    void SetDispatchDate(TDateTime value) { SetDate(6, value); }
    TDateTime StockDate() const { return GetDate(7); }
    void SetStockDate(TDateTime value) { SetDate(7, value); }
    TDateTime KpirBookingDate() const { return GetDate(8); }
    void SetKpirBookingDate(TDateTime value) { SetDate(8, value); }
    TDateTime VatBookingDate() const { return GetDate(10); }
    void SetVatBookingDate(TDateTime value) { SetDate(10, value); }
    // The key by which a register that takes the document in (the VAT
    // register's imported entries) knows it, whatever its number, parties,
    // figures and dates become: 0 until an import first gives it one, kept
    // in the generic record's spare 32-bit value. The generic copy
    // (CopyDataFrom) never takes it over, so a document made from another
    // one is a document of its own.
    qint32 RegisterKey() const { return ExtraInt; }
    // Sets it, noting the document changed.
    void SetRegisterKey(qint32 key)
    {
        if (ExtraInt == key)
            return;
        ExtraInt = key;
        Changed();
    }

    // The parties, read through -> or as const TDane &, changed through
    // Edit(); equal parties of a list share one body (data/SharedParty.h).
    TSharedDane DaneFirmy;       // the own firm (the farmer on an RR invoice)
    TSharedDane DaneKontrahenta; // the contractor

    // The sub-lists, made on first use: lines (TTowaryItem), the summary
    // (TPodsumowanieStawek) and the payments (TWplata).
    tVqxList &Pozycje() const;
    tVqxList &Podsumowanie() const;
    tVqxList &Wplaty() const;
    // The line at index (nullptr for an entry that is no line); the count.
    qsizetype LineCount() const;
    TTowaryItem *Line(qsizetype index) const;

    // ---- storage ----
    // Generic record, own firm, contractor, lines, then payments when flag 3.
    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;

    // ---- common object ----
    void GetStdDane(TvqxStdDane &dane) const override;
    QString GetKrotkaNazwa() const override;
    bool Edytuj() override;
    void Drukuj() override;
    // The generic copy; from another document also both parties and copies
    // of its lines (appended), then the summary rebuilt.
    void CopyDataFrom(const tVqxObject *other) override;
    // The generic comparison and, for another document, equal parties and
    // equal line texts; the number of a document does not count.
    bool IsSame(const TvqxGenericItem *other) const override;

    // ---- lines ----
    TTowaryItem *AddPozycjaEx(const TPozycjaFields &fields);
    TTowaryItem *AddPozycja(TPozycjaFields fields);
    // KpirBookingDate / VatBookingDate when set and within a year of IssueDate, else IssueDate.
    TDateTime GetKpirBookingDate() const;
    TDateTime GetVatBookingDate() const;

    // ---- calculation ----
    // Every amount of the calculation is exact within the range of money; a
    // line value, a sum or a total that would leave it raises
    // EAmountOutOfRange (documents/AmountOutOfRange.h) with a message naming the
    // line or the document, and no line or row is ever left out instead. A
    // failed rebuild leaves every figure of the summary at 0.
    //
    // The rows are the VAT summary's (documents/VatSummary.h, which states
    // the rule) under the document's modes (VatModes); a row already in the
    // list keeps its place and a new rate's row is appended.
    void RebuildPodsumowanie() const;
    // The document's flags as the VAT summary's modes (documents/VatSummary.h):
    // WithoutVat, the prices with or without VAT (PricesIncludeVat), the
    // margin scheme, VatPerLine, Discount and DiscountBefore, the exchange
    // rate.
    TVatModes VatModes() const;
    // The pricing part of those modes for a document with these flags and of
    // a margin invoice's class or not: the one rule behind VatModes, which
    // the goods panel asks for the document it fills (GoodsKindOf).
    static TVatModes VatModesOf(bool noVat, bool grossPrices, bool margin, bool perLine);
    // Whether the prices typed include the VAT: with gross prices, and
    // always in the margin scheme, where the price is what the buyer pays
    // and the VAT is within the margin (a margin invoice stored with net
    // prices is read so too). The amounts, the printout's columns and the
    // editor follow it.
    static bool PricesIncludeVat(bool grossPrices, bool margin) { return grossPrices || margin; }
    bool PricesIncludeVat() const;
    // The check of a document as it is typed or taken in: every line
    // (TTowaryItem::CheckAmounts), the summary and every total, in złoty and
    // in the currency, and the discount amount. Raises EAmountOutOfRange with
    // the message of the first amount that leaves the range of money.
    void CheckAmounts() const;
    Money GetNetTotal() const;
    Money GetGrossTotal() const;
    Money GetVatTotal() const;
    // The three at once, from one rebuild of the summary.
    void GetTotals(Money &net, Money &vat, Money &gross) const;
    // The same three figures summed from the lines alone: the summary rows
    // are neither rebuilt nor touched, and a document of a few rates costs
    // no allocation (a listing of many documents). Raises as GetTotals.
    void SumTotals(Money &net, Money &vat, Money &gross) const;
    // Asks the processor to fetch ahead what a listing reads of the document
    // (SumTotals, GetPaidAmount and the cells it counts), a stage at a time
    // (0: the document's own parts, read nothing; 1: its values, buyer and
    // sub-lists; 2: its lines and payments; 3: the lines' values), so that a
    // listing walking many documents waits less on memory. Reads nothing
    // else and changes nothing.
    void PrefetchTotals(int stage) const;
    // Asks the processor to fetch the block the document's numbers (its
    // flags, amounts and dates) are kept in, as a walk testing many
    // documents reads them. Reads nothing else and changes nothing.
    void PrefetchNumbers() const;
    // SumTotals and GetPaidAmount at once, as a listing asks every document.
    // They are kept on the document until it, its lines or its payments
    // change (ChangedAt; while it is Untraced, until anything stored
    // changes: DataChangeStamp): a listing made again reads them instead of
    // every line and payment. Raises as SumTotals (nothing kept then).
    void ListedTotals(Money &net, Money &vat, Money &gross, Money &paid) const;
    // Whether ListedTotals would read them kept (nothing else is read).
    bool ListedTotalsKept() const;
    Money GetNetTotalBefore() const;
    Money GetGrossTotalBefore() const;
    Money GetVatTotalBefore() const;
    Money GetNetTotalInCurrency() const;
    Money GetGrossTotalInCurrency() const;
    Money GetVatTotalInCurrency() const;
    Money GetNetTotalBeforeInCurrency() const;
    Money GetGrossTotalBeforeInCurrency() const;
    Money GetVatTotalBeforeInCurrency() const;
    // Other names of the currency totals.
    Money GetNetTotalPln() const { return GetNetTotalInCurrency(); }
    Money GetGrossTotalPln() const { return GetGrossTotalInCurrency(); }
    Money GetVatTotalPln() const { return GetVatTotalInCurrency(); }
    Money GetNetTotalBeforePln() const { return GetNetTotalBeforeInCurrency(); }
    Money GetGrossTotalBeforePln() const { return GetGrossTotalBeforeInCurrency(); }
    Money GetVatTotalBeforePln() const { return GetVatTotalBeforeInCurrency(); }
    // The document's rate as quoted: ExchangeRate złoty for the quotation
    // units (1 or 100); 1 zł for 1 unit without a currency or a rate.
    TExchangeRate GetExchangeRate() const;
    // A document in a currency (index 1..36) without a rate above 0: its
    // amounts exist in the currency only, and no złoty figure may be made of
    // them (GetExchangeRate counts 1 zł for a unit then).
    bool LacksExchangeRate() const
    {
        return CurrencyIndex() > 0 && CurrencyIndex() <= 36 && ExchangeRate() <= Money();
    }
    // The rate shared by every summary row; -101 when they differ, -100
    // without rows or without VAT.
    Money GetCommonVatRate() const;
    Money GetTotalQuantity() const;
    Money SumQuantities() const { return GetTotalQuantity(); }
    Money GetRegisterValue() const;
    Money SumQuantityByPriceBefore() const;
    // The document discount in złoty (no rebuild); with lines also the line
    // discounts. At 100 % the rows' values before the discount.
    Money GetDiscountAmount(bool withLines) const;
    Money GetMarginTotal() const;
    // The figure of złoty amounts (a line's share, a summary row) that the
    // book and the lump-sum register take of the document: the net; the
    // gross for a purchase booked gross (VAT kind 1); nothing for a purchase
    // of a kind other than 1 to 3; the margin (value less VAT less purchase)
    // for a margin invoice.
    Money RegisterFigure(const TVatAmounts &amounts) const;
    // Each line's part of that figure of the whole document, after less
    // before a correction, in the order of Line(i) (0 for an empty place).
    // The parts of one rate add up to its summary row as the invoice and the
    // VAT register show it (each rate's row converted and discounted once):
    // each line's own share (TTowaryItem::GetValuePln) and the difference of
    // rounding the lines alone given to the line of the largest share of the
    // rate (the first of equal ones). Raises as the summary does.
    QList<Money> LineValuesPln() const;
    // A final invoice: issued to settle advance invoices (not itself one),
    // or a correction of one (the correcting wizard gives it the mark).
    bool IsFinalInvoice() const { return AdvanceSettled() && !AdvanceInvoice(); }
    // Whether the line is a final invoice's deduction of an advance invoiced
    // before ("zaliczka z faktury …", priced below zero): money, never goods,
    // so no stock road (ChangeLinesStock) makes a goods record of it.
    bool IsAdvanceDeduction(const TTowaryItem &line) const;
    // The parts LineValuesPln gives of the sale the document makes: for a
    // final invoice the whole delivery, its lines as if no advance were
    // deducted (each deduction's part 0); for any other document
    // LineValuesPln. Raises as the summary does.
    QList<Money> SaleLineValuesPln() const;
    // The gross of that sale: a final invoice's without its deductions.
    Money SaleGrossTotal() const;

    // ---- kinds, names, captions ----
    bool IsSprzedaz() const;
    bool IsZakup() const;
    bool IsFakturaVAT() const;
    bool IsFaVATKomis() const;
    bool IsFaVATmarza() const;
    bool IsRachunek() const;
    bool IsFaktura() const { return IsRachunek(); }
    bool IsParagon() const;
    bool IsDowodDostawy() const;
    bool IsZamowienieDlaDostawcy() const;
    bool IsFakturaZakupowa() const;
    bool IsWZtka() const;
    bool IsPZtka() const;
    bool IsMMka() const;
    bool IsRemanent() const;
    bool IsWarehouseDocument() const;
    bool MovesStock() const { return IsWarehouseDocument(); }
    // An RR invoice: RrInvoice outside WZ and PZ notes.
    bool IsRR() const;
    // The documents whose stock operation adds goods: PZ notes, purchase
    // and RR invoices.
    bool AddsStock() const;
    bool IsCashPayment() const;
    bool IsTransferPayment() const;
    bool PrintsWithoutPrices() const;
    QString GetKindName() const;
    QString GetFirmaCaption() const;
    QString GetKontrahentCaption() const;
    QString GetStatusCaption() const;
    QString GetCaptionWithDue() const;
    QString GetTitle() const;

    // ---- texts ----
    // The lines, one "%s (%g %s)" (with "[code] " first while
    // KodyTowarowNaListach is on) per line, joined by CR LF.
    QString GetLinesText() const;
    // An amount / a price in the document's currency.
    QString FormatAmount(Money amount) const;
    QString FormatPrice(Money price) const;
    // At most six lines as links "T:<index>" (code first while
    // KodyTowarowNaListach is on), " ...i inne" for more; one grid cell.
    QString GetLinesHtml() const;
    // Each line's name cut to 50 characters, joined by CR LF.
    QString GetLineNamesText() const;
    // "%n" of the total quantity, "-" for 0.
    QString GetTotalQuantityText() const;
    // The unit of every line compared without case ("X" when two differ),
    // and the exact shared unit (empty when they differ or it is "-").
    QString GetCommonUnit() const;
    QString GetSingleUnit() const;
    // Column switches of the lines grid.
    bool ShowsQuantities() const;
    bool HasLineDiscount() const;
    bool NeedsPkwiuColumn() const;
    // The '|'-separated header row of the lines grid (GetGridRow's columns).
    QString GetLinesGridHeader() const;
    QString GetLinesHtmlTable() const { return GetLinesGridHeader(); }
    // "<b>title</b>", the contractor, "<b>gross</b> (net)" in cell markup.
    QString OpisHtmlDoListy() const override;
    // The generic row, own firm, contractor, lines, net, gross and VAT.
    QString ExportRow(QChar separator) const override;
    QString ExportHeader(QChar separator) const override;

    // ---- payments ----
    Money GetPaymentsTotal() const;
    Money GetPaidAmount() const;
    QString GetPaymentsText() const;
    Money GetRemaining() const;
    bool IsOverdue() const;
    QString GetPaymentStatusHtml() const;
    QString GetRemainingText() const;
    bool NewPrzelewDialog();
    bool SettleRemaining();
    bool CreatePrzelew(const QString &title, bool cash, bool dated, Money amount);
    // The document paid in full, as the user marks it: paid (b[6]) on the
    // date, and what remains to pay recorded at once as a payment of that
    // date (cash or by transfer, titled with the caption and due date), so
    // the listing, the settlements and the next reading of the file agree.
    // A document with nothing left to pay gets no further payment. A
    // document in a currency without a rate is refused, changing nothing
    // (its payment would have no złoty amount).
    void RecordPaidInFull(TDateTime date, bool cash, bool transfer);
    // The paid mark taken off (a transfer that bounced): what RecordPaidInFull
    // recorded goes with it, so the mark and the payments agree. The
    // payments the mark recorded are taken back, never one the user entered
    // or changed, nor one a cash document was made for; the mark is
    // cleared.
    void TakeBackPaidInFull();
    // Refuses, telling where to remove a payment, to take the mark off a
    // document that the payments left after TakeBackPaidInFull still pay:
    // `gross` is its gross total in złoty as it is being saved. A document
    // with nothing to pay (0) is never paid by its payments.
    void RefuseUnpaidWhilePaidByPayments(Money gross) const;
    // Whether the paid mark stands for a payment: a warehouse note's mark says
    // the note is done, and an order is paid only by what its payments and
    // advances record.
    bool PaidMarkIsPayment() const;
    // What is still owed of a gross total in złoty after every payment
    // recorded: what remains when it goes the total's way (above 0 on a
    // positive total, below 0 on a document in minus); 0 when the payments
    // pay it, paid beyond it included.
    Money OwedAfterPayments(Money gross) const;
    // The total of a paid document changed and the user says the
    // difference was settled as well: it is recorded as a payment of the
    // date (below 0 an overpayment given back), taken back with the mark
    // as the mark's own payment is, and the document stays paid on that
    // date. Refused, changing nothing, for a currency document without a
    // rate.
    void RecordPaidDifference(Money difference, TDateTime date, bool cash, bool transfer);
    // The paid marks ("zapłacono" and "rozliczony") taken off a document
    // whose payments no longer pay it; the payments stay as recorded.
    void TakeOffPaidMarks();
    bool CreateKP(Money amount);
    bool CreateKW(Money amount);
    bool ShowPayments();

    // ---- printing ----
    // The print fields of the templates, KEY=value (texts from data escaped
    // for the print markup).
    void GetPolaWydruku(QStringList &strings) const;
    // The template of the mask filled with the print fields, its first line
    // section ("[TOWAR-", "[VAT-"; for a correction also "[KTOWAR-",
    // "[KVAT-") repeated once per line or VAT row.
    QString FillTemplate(const QString &mask) const;
    // The document's form printout (variant 0 the document, 1 the duplicate);
    // true when printed.
    bool PrintDocument(int variant);
    bool PrintDuplicate() { return PrintDocument(1); }
    // The form printout in a layout variant of the options (0..5) with the
    // configured copies; duplicate: a duplicate made today. True when printed.
    bool PrintWithCopies(bool duplicate, int copiesMarking);
    bool PrintFirstCopyOnly();
    bool PrintOriginalOnly() { return PrintFirstCopyOnly(); }
    bool PrintCopyOnly();
    bool PrintWarrantyCard();
    // mode 0 preview and print, 1 e-mail to the buyer, 2 as a letter.
    bool PrintGermanInvoice(int mode);
    bool PrintEnglishInvoice(int mode);
    // False unless a VAT invoice, a bill or forced.
    bool PrintAsLetter(bool force, const QString &body, const QString &senderBlock);
    // The parties' blocks of the printouts, in the print markup (data
    // escaped), in the invoice font. The own firm: without ID and vehicle,
    // with its account, mobile numbers and contact lines by the options, the
    // correspondence address when it has one and, on an RR invoice (where it
    // is the farmer), the identity card and PESEL. The contractor: ID and
    // contact lines by the options, the vehicle, the account on an RR invoice
    // or by the option. Both in the EU form on an EU document.
    QString GetFirmaBlock() const;
    QString GetKontrahentBlock() const;
    bool ShowHtmlPreview(const QString &markup);
    int GetPrintLayoutCode() const;
    // Asks and mails the body (plain text) to the contractor; false when the
    // address is not valid, the user says no or the mail failed (shown).
    bool SendEmailToBuyer(const QString &subject, const QString &body, const QString &attachment);

    // ---- stock ----
    // A correction moves the stock by the change of each line (quantity
    // less quantity before), not by its quantities: they are what the
    // corrected invoice is left with, whose own stock stays booked.
    Money StockQuantity(const TTowaryItem &line) const;
    void TakeStockOff();
    void AddStock();
    void RestoreStock();
    void MoveStock(tVqxList *source, tVqxList *target);
    // A new goods record (of no document, in no list) copied from one of the
    // document's lines. A goods base keeps its prices in złoty: the prices of
    // a line in a currency are converted at the document's rate as quoted,
    // each to the grosz, and a line in euro also gives the record its euro
    // price. Raises, making nothing, for a document in a currency without a
    // rate, whose line prices have no złoty value.
    std::unique_ptr<TTowaryItem> NewGoodsRecordOf(const TTowaryItem &line) const;

protected:
    // Reads the own fields after the generic record (TExFaktura adds its own).
    void LoadDocumentBody(tVqxStream &stream);

private:
    // How ChangeLinesStock changes the goods record of every line.
    struct TStockChange {
        bool DropForeignLink;   // a link outside warehouse 1 is dropped first
        bool NewKeepsQuantity;  // a record made for a line starts with its quantity
        int Sign;               // -1 takes the quantity off, 1 adds it
        bool Settled;           // StockSettled afterwards
        bool TakePurchasePrice; // the record takes the line's purchase price in złoty
    };
    // Changes the stock of every line's goods record (services stay) and
    // counts the records changed and made; each record changed tells its own
    // list (Changed).
    void ChangeLinesStock(const TStockChange &how, int &changed, int &added);
    // Finds (or makes) the goods record of a line in warehouse 1; isNew
    // tells whether it was made. dropForeignLink: a link to a record outside
    // warehouse 1 is dropped first.
    TTowaryItem *GoodsRecordOf(TTowaryItem &line, bool dropForeignLink, bool &isNew, Money newStock);
    // The goods record GoodsRecordOf would find, nil when it would make one.
    TTowaryItem *FoundGoodsRecordOf(TTowaryItem &line, bool dropForeignLink);
    // Raises NewGoodsRecordOf's error when the document lacks a rate and a
    // line has no record yet (found tells), before any stock has changed.
    void RefuseNewRecordsWithoutRate(const std::function<bool(TTowaryItem &)> &found);
    // RebuildPodsumowanie's work once the rows are cleared.
    void BuildPodsumowanie(tVqxList &rows) const;
    // The sum of a summary column, the summary rebuilt first.
    Money SumOfColumn(Money TPodsumowanieStawek::*column) const;
    // A correction's total: after - before, both in złoty or both in the
    // document's currency; other documents: after.
    Money CorrectionTotal(Money after, Money (TCustomFaktura::*before)() const) const;
    // Old records: the payments made from OldAmountToPay and Paid (never
    // from Paid for an order of the customer orders list).
    void MigrateOldPayments();
    // Read marked paid while its payments leave part of it owed: read as
    // owing (the marks off, the payments as stored).
    void ReadOwingAsUnpaid();

    mutable std::unique_ptr<tVqxList> m_pozycje;
    mutable std::unique_ptr<tVqxList> m_podsumowanie;
    mutable std::unique_ptr<tVqxList> m_wplaty;
    // What ListedTotals gave, and the DataChangeStamp it was worked out at
    // (0: never; the stamp starts at 1).
    struct TListed {
        quint64 Stamp = 0;
        Money Net, Vat, Gross, Paid;
    };
    mutable TListed m_listed;
};

// While one lives, its document is only read (a printout laid out): the rate
// rows are built once and every total is read from them, instead of being
// built again for each total asked. Nothing may change the document
// meanwhile; the next rebuild after it ends builds the rows anew.
class TKeptPodsumowanie {
public:
    explicit TKeptPodsumowanie(const TCustomFaktura &document);
    ~TKeptPodsumowanie();
    TKeptPodsumowanie(const TKeptPodsumowanie &) = delete;
    TKeptPodsumowanie &operator=(const TKeptPodsumowanie &) = delete;

private:
    const TCustomFaktura *m_previous;
    bool m_previousBuilt;
};

class TFaEksport : public TCustomFaktura {
public:
    VQX_DECLARE_CLASS()
};

class TFaktura : public TCustomFaktura {
public:
    VQX_DECLARE_CLASS()
    // Confirmations from the program's templates.
    QString FillOrderConfirmation() const;
    QString FillIssueConfirmation() const;
    QString FillDispatchConfirmation() const;
    QString FillPaymentConfirmation() const;
    QString FillOfferForOrder() const;
    bool PrintIssueConfirmation();
    bool PrintOrderConfirmation();
    bool PrintPaymentConfirmation();
    bool PrintDispatchConfirmation();
    bool PrintShippingConfirmation() { return PrintDispatchConfirmation(); }
    bool EmailIssueConfirmation();
    bool EmailOrderConfirmation();
    bool EmailPaymentConfirmation();
    bool EmailDispatchConfirmation();
    bool EmailDocumentWithConfirmation();
    bool EmailOfferForOrder();
    // The confirmation sent once a document is issued: only when the options
    // ask for it and the buyer's address passes; one message, the document
    // attached when the options say so. True when a message went; raises what
    // the mail raised.
    bool SendIssueConfirmationByOptions();
    // The same for runs that must not stop on mail: a failure is only logged
    // with the document's number ("ERR@MAIL: "), the document stays issued.
    void SendIssueConfirmationLogged();
    bool MailIssueConfirmation() { return EmailIssueConfirmation(); }
    bool MailOrderConfirmation() { return EmailOrderConfirmation(); }
    bool MailPaymentConfirmation() { return EmailPaymentConfirmation(); }
    bool MailShippingConfirmation() { return EmailDispatchConfirmation(); }
    bool MailInvoiceAsEmf() { return EmailDocumentWithConfirmation(); }
    bool MailOffer() { return EmailOfferForOrder(); }
    bool PrintPaymentDemand();
    bool EmailPaymentDemand();
    bool PrintPaymentReminder() { return PrintPaymentDemand(); }
    // The document's form printout titled "Oferta" or "Kosztorys", in the
    // options' layout variant with its copies; true when printed.
    bool PrintOffer();
    bool PrintCostEstimate();
    bool MailPaymentReminder() { return EmailPaymentDemand(); }
    // Merges lines equal in name, PKWiU, unit, code, price and rate (after
    // asking); true when the count changed.
    bool Compact();
    bool CompactLines() { return Compact(); }
};

// The object as a document, nullptr for another kind: a plain invoice (the
// class of nearly every entry of a listing) without a dynamic cast.
TCustomFaktura *AsFaktura(TVqxPersistent *object);

class TParagon : public TFaktura {
public:
    VQX_DECLARE_CLASS()
};
class TDowodDostawy : public TFaktura {
public:
    VQX_DECLARE_CLASS()
};
class TWZtka : public TFaktura {
public:
    VQX_DECLARE_CLASS()
};
class TPZtka : public TFaktura {
public:
    VQX_DECLARE_CLASS()
};
class TMMka : public TPZtka {
public:
    VQX_DECLARE_CLASS()
};
class TZamowienieDlaDostawcy : public TPZtka {
public:
    VQX_DECLARE_CLASS()
};
class TFakturaZakupowa : public TPZtka {
public:
    VQX_DECLARE_CLASS()
};
class TFaVATKomis : public TFaktura {
public:
    VQX_DECLARE_CLASS()
};
class TFaVATmarza : public TFaktura {
public:
    VQX_DECLARE_CLASS()
    // The purchase cost, and the margin and the sale, gross and less the
    // VAT on the margin. Each is the same whether the invoice is kept in
    // gross or net prices, with VAT per rate or per line: the net total is
    // not used, as with VAT per line it leaves the purchase out already.
    Money GetKosztZakupu() const;
    Money GetWartoscMarzyNetto() const;
    Money GetWartoscMarzyBrutto() const;
    Money GetWartoscSprzedazyNetto() const;
};
class TRemanent : public TFaktura {
public:
    VQX_DECLARE_CLASS()
    // A settled stocktaking (Paid) prints its settlement, a prepared one its
    // count sheet.
    void Drukuj() override;
    // The count sheet ("Spis z natury") and the settlement (the valued
    // sheet with its settlement page); true when printed.
    bool DrukujArkuszSpisu();
    bool DrukujRozliczenieSpisu();
};

// The extended invoice: a document record followed by 31 values of each kind.
class TExFaktura : public TFaktura {
public:
    VQX_DECLARE_CLASS()
    TvqxValueBlock<31> Ex;
    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
};

// The document a kind code of the goods panel stands for (the price
// variants of the new-document dialogs), as far as its VAT goes: prices that
// include VAT (its b[7]), no VAT (a bill, or VAT the buyer settles: the
// lines go in at the rate 0) and a margin invoice (always priced gross).
struct TGoodsKind {
    bool GrossPrices = false;
    bool NoVat = false;
    bool Margin = false;
};
TGoodsKind GoodsKindOf(int kind);

// The correcting-invoice wizard for the document (a later part of this
// folder registers it; until then the call raises its error).
void NowaKorekta(TCustomFaktura *document);

// Clears target, then adds up the summaries of every document of documents:
// one row per rate, the ten złoty columns summed. A document whose amounts
// leave the range of money empties target and raises EAmountOutOfRange, its
// short name before the message.
void MergePodsumowania(tVqxList &documents, tVqxList &target);
inline void SumVatSummaries(tVqxList &documents, tVqxList &target) { MergePodsumowania(documents, target); }
// The sum of the line values of every line of the list.
Money SumWartoscPozycji(tVqxList &list);

// A working copy of a document for trying changes before they are written:
// the same class, the generic fields and copies of the lines (no parties, no
// payments); the caller owns it.
std::unique_ptr<TCustomFaktura> CalculationCopy(const TCustomFaktura &document);
class EAmountOutOfRange;
// Stops the import of documents into a register at a document whose amounts
// leave the range of money: the progress strip cleared, then the error with
// the document's short name, the reason and what to do. Entries taken from
// earlier documents stay; importing again after the document is put right
// adds the rest.
[[noreturn]] void RefuseImportedDocument(const TCustomFaktura &document, const EAmountOutOfRange &reason);
// An import takes a document's złoty figures: a currency document without a
// rate has none, and is refused naming it, the import stopped as above.
void RefuseImportWithoutRate(const TCustomFaktura &document);
// This document's amounts in złoty, or why not: empty when its totals are
// złoty (a złoty document, or a currency one with its rate); else the
// sentence that names the document and its currency and says that its
// amounts cannot be turned into złoty. Every road that makes złoty of a
// document's amounts (printouts, receipts, transfers, lists and their sums,
// reports, exports) asks this.
QString WhyNoZlotyAmounts(const TCustomFaktura &document);
// One of the document's złoty figures as text (MoneyToText); for a currency
// document without a rate, whose figures are the currency's, named in it.
QString AmountTextOf(const TCustomFaktura &document, Money amount);
// A command that makes a złoty amount of a document (a printout, a receipt,
// a transfer, a reminder) refuses a currency document without a rate: the
// error is WhyNoZlotyAmounts with where to put the rate.
void RequireExchangeRate(const TCustomFaktura &document);
// A road that makes a document of another (an order, WZ notes, a copy, a
// periodic or subscription invoice) asks for the rate of a currency document
// that has none, as the new-document dialogs do: the current table's rate
// proposed, four decimals kept. A rate above 0 is written (with the table's
// name when it is the table's rate); 0 stops the road with the message that
// asks for it; Cancel stops it silently. Nothing is asked of a document that
// has its rate.
void AskExchangeRateIfMissing(TCustomFaktura &document);
// The message that asks for the rate of a currency (index 1..36).
QString MissingRateMessage(int currency);
// CheckAmounts as a dialog's check: the message raised through RaiseError,
// so the dialog stays open with the user's entries.
void RefuseAmountsOutOfRange(const TCustomFaktura &document);
