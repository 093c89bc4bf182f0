#pragma once
// Three small documents kept in lists of their own: the correction note and
// the general order (a generic record and one party) and the fiscal-register
// daily report (a generic record alone).
#include "core/Dane.h"
#include "data/GenericItems.h"
#include "data/VqxList.h"
#include "documents/DocumentsParts.h"

// A generic record followed by one party (its stored form); not stored
// under an identifier of its own.
class TPartyGenericItem : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()
    TDane Dane; // the party the document is sent to
    // s[0], the number of every document of this kind.
    QString Number() const { return GetStr(0); }
    void SetNumber(const QString &value) { SetStr(0, value); }
    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
};

// A correction note's stored fields, each read and written by name through
// its accessor (s text, i integer, x extended flag, c amount, b boolean, d date):
//   s[0]  Number             number of the note
//   s[1]  WrongText          the wrong text found on the invoice
//   s[2]  CorrectText        the correct text
//   s[3]  InvoiceNumber      number of the corrected invoice
//   s[4]  InvoiceKind        kind name of the corrected document
//   d[0]  NoteDate           date of the note
//   d[1]  InvoiceIssueDate   issue date of the corrected document
//   d[2]  InvoiceSaleDate    sale date of the corrected document
//   b[0]  Returned           returned (a note for a sale, issued by the contractor)
//   b[3]  Done               dealt with (handed on in the summary)
class TNotaKorygujaca : public TPartyGenericItem {
public:
    VQX_DECLARE_CLASS()
    // ---- stored fields, by name (the table above; Number is the base's) ----
    QString WrongText() const { return GetStr(1); }
    void SetWrongText(const QString &value) { SetStr(1, value); }
    QString CorrectText() const { return GetStr(2); }
    void SetCorrectText(const QString &value) { SetStr(2, value); }
    QString InvoiceNumber() const { return GetStr(3); }
    void SetInvoiceNumber(const QString &value) { SetStr(3, value); }
    QString InvoiceKind() const { return GetStr(4); }
    void SetInvoiceKind(const QString &value) { SetStr(4, value); }
    TDateTime NoteDate() const { return GetDate(0); }
    void SetNoteDate(TDateTime value) { SetDate(0, value); }
    TDateTime InvoiceIssueDate() const { return GetDate(1); }
    void SetInvoiceIssueDate(TDateTime value) { SetDate(1, value); }
    TDateTime InvoiceSaleDate() const { return GetDate(2); }
    void SetInvoiceSaleDate(TDateTime value) { SetDate(2, value); }
    bool Returned() const { return GetBool(0); }
    void SetReturned(bool value) { SetBool(0, value); }
    bool Done() const { return GetBool(3); }
    void SetDone(bool value) { SetBool(3, value); }

    QString OpisHtmlDoListy() const override;
    TDateTime GetStdData() const override { return NoteDate(); }
    void GetStdDane(TvqxStdDane &dane) const override;
    // The correcting-note dialog on this note; true on OK.
    bool Edytuj() override;
    // The note's printout, its two copies (DocumentsServices().PrintDocument).
    void Drukuj() override;
};

// A general order's stored fields, each read and written by name through
// its accessor (s text, i integer, x extended flag, c amount, b boolean, d date):
//   s[0]  Number             number
//   s[1]  Text               text of the order
//   s[2]  Remarks            remarks
//   d[0]  OrderDate          order date
//   b[0]  Done               done
class TZamowienieOgolne : public TPartyGenericItem {
public:
    VQX_DECLARE_CLASS()
    // ---- stored fields, by name (the table above; Number is the base's) ----
    QString Text() const { return GetStr(1); }
    void SetText(const QString &value) { SetStr(1, value); }
    QString Remarks() const { return GetStr(2); }
    void SetRemarks(const QString &value) { SetStr(2, value); }
    TDateTime OrderDate() const { return GetDate(0); }
    void SetOrderDate(TDateTime value) { SetDate(0, value); }
    bool Done() const { return GetBool(0); }
    void SetDone(bool value) { SetBool(0, value); }

    QString OpisHtmlDoListy() const override;
    void GetStdDane(TvqxStdDane &dane) const override;
    // The general-order dialog on this order; true on OK.
    bool Edytuj() override;
    // A letter to the order's party (Services().PrintLetter) with the heading
    // "Zamówienie ogólne " + number and LetterText as its body.
    void Drukuj() override;
    // The letter's body in print markup: the ordering firm (the current
    // user), the date, the number, the text and the remarks (data escaped),
    // and the issuing person.
    QString LetterText() const;
};

// Clears target and adds, in list order, every general order of the general
// orders list whose party data contain partyText, whose Text contains
// text (both ignoring case; empty texts do not filter) and, when both dates
// are set, whose OrderDate lies within them (whole days, both ends
// included): its short name with the order as object. Returns the count.
qsizetype SelectZamowieniaOgolne(TStringsWithObjects &target, const QString &partyText, const QString &text,
                                 TDateTime from, TDateTime to);
inline qsizetype SelectGeneralOrders(TStringsWithObjects &target, const QString &partyText, const QString &text,
                                     TDateTime from, TDateTime to)
{
    return SelectZamowieniaOgolne(target, partyText, text, from, to);
}

// A fiscal-register daily report. Its stored fields, each read and written
// by name through its accessor
// (s text, i integer, x extended flag, c amount, b boolean, d date):
//   s[0]  Number             report number
//   s[1]  Remarks            remarks
//   d[0]  ReportDate         date of the report
// Per rate in the order 22 %, 7 %, 3 %, 0 %, exempt, not subject: the net amount
// c[0..5], the VAT c[6..8] (the first three rates only) and the gross amount,
// kept as a floating-point number of złoty in d[1..6] (GetNet, GetVat,
// GetGross).
class TRaportFiskalny : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()
    static constexpr int RateCount = 6;
    // ---- stored fields, by name (the table above) ----
    QString Number() const { return GetStr(0); }
    void SetNumber(const QString &value) { SetStr(0, value); }
    QString Remarks() const { return GetStr(1); }
    void SetRemarks(const QString &value) { SetStr(1, value); }
    TDateTime ReportDate() const { return GetDate(0); }
    void SetReportDate(TDateTime value) { SetDate(0, value); }

    // The net, VAT and gross totals (GetNetTotal, GetVatTotal and
    // GetGrossTotal); the gross total is the sum of GetGross.
    Money GetSumaKwot1() const;
    Money GetSumaKwot2() const;
    Money GetSumaLiczb() const;
    Money GetNetTotal() const { return GetSumaKwot1(); }
    Money GetVatTotal() const { return GetSumaKwot2(); }
    Money GetGrossTotal() const { return GetSumaLiczb(); }
    // The amounts of rate 0..5; the VAT of the last three is 0 (none is
    // kept). The gross amount is read and written through one conversion
    // rounding to the nearest 0,0001 zł, so 1.234,56 stays 1.234,56.
    Money GetNet(int rate) const { return GetCurr(rate); }
    void SetNet(int rate, Money amount) { SetCurr(rate, amount); }
    Money GetVat(int rate) const { return rate < 3 ? GetCurr(6 + rate) : Money(); }
    void SetVat(int rate, Money amount);
    Money GetGross(int rate) const;
    void SetGross(int rate, Money amount);
    // The fiscal-report editor (DocumentsServices().EditRaportFiskalny).
    bool Edytuj() override;
};
