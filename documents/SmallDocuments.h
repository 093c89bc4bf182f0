#pragma once
// Three small documents kept in lists of their own: the correction note and
// the general order (a generic record and one party) and the fiscal-register
// daily report (a generic record alone).
#include "core/Dane.h"
#include "data/GenericItems.h"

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
class TNotaKorygujaca : public TPartyGenericItem {
public:
    VQX_DECLARE_CLASS()
    QString OpisHtmlDoListy() const override;
    void GetStdDane(TvqxStdDane &dane) const override;
};

// s[0] number, s[1] text of the order, s[2] remarks, d[0] order date.
class TZamowienieOgolne : public TPartyGenericItem {
public:
    VQX_DECLARE_CLASS()
    QString OpisHtmlDoListy() const override;
    void GetStdDane(TvqxStdDane &dane) const override;
};

// Money values c[0]..c[8] and numbers d[1]..d[6] of the cash register.
class TRaportFiskalny : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()
    Money GetSumaKwot1() const;
    Money GetSumaKwot2() const;
    Money GetSumaLiczb() const;
};
