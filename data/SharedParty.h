#pragma once
// A party kept inside a business object, held as one pointer to a body that
// equal parties share: a document list carries the own firm on every
// document and the same contractor on many, and a full record is close to a
// kilobyte of text headers, most of them empty. Copying a TSharedDane shares
// the body; changing goes through Edit, which first gives this holder a body
// of its own (copy on write), so a change never reaches another holder.
//
// Reading is through the TDane it stands for: the conversion to const
// TDane &, Get, * and ->. A holder that never got a party reads as an empty
// record.
#include "core/Dane.h"

#include <QExplicitlySharedDataPointer>
#include <QSharedData>

class tVqxStream;

class TSharedDane {
public:
    TSharedDane() = default;
    TSharedDane(const TDane &dane);
    TSharedDane(TDane &&dane);
    TSharedDane &operator=(const TDane &dane);
    TSharedDane &operator=(TDane &&dane);

    const TDane &Get() const { return m_body ? m_body->Dane : Empty(); }
    operator const TDane &() const { return Get(); }
    const TDane &operator*() const { return Get(); }
    const TDane *operator->() const { return &Get(); }

    // The record to change, no longer shared with any other holder. The
    // reference is good until this holder is next assigned or copied from.
    TDane &Edit();

    bool operator==(const TSharedDane &other) const { return m_body == other.m_body || Get() == other.Get(); }
    bool operator==(const TDane &other) const { return Get() == other; }

    // Whether both read the one body (equal parties read from a file do).
    bool SharesBodyWith(const TSharedDane &other) const { return m_body && m_body == other.m_body; }

    // The body of a party read from the stored form, given by ReadDane.
    struct TBody : QSharedData {
        TDane Dane;
    };
    explicit TSharedDane(QExplicitlySharedDataPointer<TBody> body) : m_body(std::move(body)) {}

private:
    static const TDane &Empty();
    QExplicitlySharedDataPointer<TBody> m_body;
};

// Reads the stored party (as ReadDane of data/PartyRecord.h does); a record
// equal in its bytes to one read lately shares that one's body. Writing is
// WriteDane of data/PartyRecord.h, through the conversion.
void ReadDane(TSharedDane &dane, tVqxStream &stream);
