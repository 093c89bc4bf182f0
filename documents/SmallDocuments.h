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
    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
};

// s[0] number, s[1] wrong text, s[2] correct text, s[3] number of the
// corrected invoice, d[0] date, b[3] a flag handed on in the summary.
// Further fields written by its dialog: s[4] kind name of the corrected
// document, b[0] returned (a note for a sale), d[1] and d[2] issue and sale
// date of the corrected document.
class TNotaKorygujaca : public TPartyGenericItem {
public:
    VQX_DECLARE_CLASS()
    QString OpisHtmlDoListy() const override;
    TDateTime GetStdData() const override { return GetDate(0); }
    void GetStdDane(TvqxStdDane &dane) const override;
    // The correcting-note dialog on this note; true on OK.
    bool Edytuj() override;
    // The note's printout, its two copies (DocumentsServices().PrintDocument).
    void Drukuj() override;
};

// s[0] number, s[1] text of the order, s[2] remarks, d[0] order date.
// b[0] done.
class TZamowienieOgolne : public TPartyGenericItem {
public:
    VQX_DECLARE_CLASS()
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
// orders list whose party data contain partyText, whose text s[1] contains
// text (both ignoring case; empty texts do not filter) and, when both dates
// are set, whose date d[0] lies within them (whole days, both ends
// included): its short name with the order as object. Returns the count.
qsizetype SelectZamowieniaOgolne(TStringsWithObjects &target, const QString &partyText, const QString &text,
                                 TDateTime from, TDateTime to);
inline qsizetype SelectGeneralOrders(TStringsWithObjects &target, const QString &partyText, const QString &text,
                                     TDateTime from, TDateTime to)
{
    return SelectZamowieniaOgolne(target, partyText, text, from, to);
}

// Money values c[0]..c[8] and numbers d[1]..d[6] of the cash register.
// A fiscal-register daily report: d[0] date, s[0] number, s[1] remarks; per
// rate in the order 22 %, 7 %, 3 %, 0 %, exempt, not subject: the net amount
// c[0..5], the VAT c[6..8] (the first three rates only) and the gross amount,
// kept as a floating-point number of złoty in d[1..6].
class TRaportFiskalny : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()
    static constexpr int RateCount = 6;
    // The net, VAT and gross totals (GetNetTotal, GetVatTotal and
    // GetGrossTotal); the gross total is the sum of GetBrutto.
    Money GetSumaKwot1() const;
    Money GetSumaKwot2() const;
    Money GetSumaLiczb() const;
    Money GetNetTotal() const { return GetSumaKwot1(); }
    Money GetVatTotal() const { return GetSumaKwot2(); }
    Money GetGrossTotal() const { return GetSumaLiczb(); }
    // The amounts of rate 0..5; the VAT of the last three is 0 (none is
    // kept). The gross amount is read and written through one conversion
    // rounding to the nearest 0,0001 zł, so 1.234,56 stays 1.234,56.
    Money GetNetto(int rate) const { return GetCurr(rate); }
    void SetNetto(int rate, Money amount) { SetCurr(rate, amount); }
    Money GetVat(int rate) const { return rate < 3 ? GetCurr(6 + rate) : Money(); }
    void SetVat(int rate, Money amount);
    Money GetBrutto(int rate) const;
    void SetBrutto(int rate, Money amount);
    // The fiscal-report editor (DocumentsServices().EditRaportFiskalny).
    bool Edytuj() override;
};
