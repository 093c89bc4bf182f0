#pragma once
// Internal to its folder.
// What a document must pass to be listed in the invoices module: the kinds
// and payment states ticked in its filter boxes (the bits of
// TCustomFaktura::MatchesKindFilter and MatchesPaymentFilter), the texts
// typed for the seller, the buyer, the goods and the number, the
// salesperson, and the period of the bar. Taken from the boxes when a
// listing begins: a listing made in steps filters by them as they were then.
#include "app/SteppedListing.h"
#include "documents/DocumentFilters.h"

class TeModulFaktury;

class TInvoiceFilter {
public:
    // The filter the module's boxes set now. The kind and payment boxes
    // filter nothing while their panel is hidden or disabled.
    static TInvoiceFilter OfModule(const TeModulFaktury &module);

    int KindFlags() const { return m_kindFlags; }
    int PaymentFlags() const { return m_paymentFlags; }
    const TDocumentTexts &Texts() const { return m_texts; }

    // Whether document passes. A picked document the filter leaves out is
    // not looked for: the way down to its place would test every document
    // above it in one event, to list none of them there.
    bool Passes(tVqxObject *document) const;
    // The find routine of a listing in steps (newest first, a part of the
    // list at a time).
    TSteppedListing::TFindBack FindBack() const;
    // Every document of source that passes, newest first, into strings
    // (cleared first), each entry its document with no text: the rows are
    // written from the documents.
    void Collect(tVqxList *source, TStringsWithObjects &strings) const;

private:
    int m_paymentFlags = 0;
    int m_kindFlags = 0;
    TDocumentTexts m_texts;
};
