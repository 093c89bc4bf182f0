#pragma once
// A party kept inside a business object, held as one pointer to a body that
// equal parties share: a document list carries the own firm on every
// document and the same contractor on many. Copying a TSharedDane shares the
// body; changing goes through Edit, which first gives this holder a body of
// its own (copy on write), so a change never reaches another holder.
//
// The body keeps only the party's non-empty texts (a full record is close to
// a kilobyte of text headers, most of them empty, and a list of documents
// holds a buyer on each). Reading a field is through -> (x->Nazwa, a
// reference to the kept text, good while the body is) or Text; the whole
// record is made on request: Get, *, and the conversion to TDane (which
// binds to const TDane & parameters and local references).
//
// Its stored form is read and written by ReadDane and WriteDane of
// data/PartyRecord.h.
#include "core/Dane.h"
#include "data/GenericItems.h"

#include <QExplicitlySharedDataPointer>
#include <QSharedData>

#include <memory>

// Every field of a party as a reference to the field kept by a party body,
// as TSharedDane's -> hands them out.
struct TDaneFields {
    const qint32 &Reserved;
    const QString &ID, &Nazwa, &Zwrot, &Imie, &Nazwisko, &Firma, &Dzial, &Adres, &Kod, &Miasto, &Kraj,
        &AdresWysylki, &KodWysylki, &MiastoWysylki, &Bank, &Konto, &NIP, &euNIP, &SWIFT, &IBAN, &Regon, &PESEL,
        &Paszport, &Samochod, &Dowod, &DowodWystawca, &DowodDataW, &Email, &WWW, &Telefon, &Faks, &GG, &Komorka,
        &DodatkoweDane, &ImieOjcaMatki, &Uzupelnienie, &MiejsceUrodzenia;
    const TDateTime &DataUrodzenia;

    const TDaneFields *operator->() const { return this; }
};

class TSharedDane {
public:
    TSharedDane() = default;
    TSharedDane(const TDane &dane);
    TSharedDane(TDane &&dane);
    TSharedDane(const TSharedDane &) = default;
    TSharedDane(TSharedDane &&) noexcept = default;
    // Every assignment and Edit is a change of what the holder's object
    // stores (NotePartyChange).
    TSharedDane &operator=(const TSharedDane &other);
    TSharedDane &operator=(TSharedDane &&other) noexcept;
    TSharedDane &operator=(const TDane &dane);
    TSharedDane &operator=(TDane &&dane);

    // The whole record (a holder that never got a party reads as an empty one).
    TDane Get() const;
    operator TDane() const { return Get(); }
    TDane operator*() const { return Get(); }
    // One field, without making the record.
    TDaneFields operator->() const;
    const QString &Text(QString TDane::*field) const;

    // The record to change, no longer shared with any other holder. The
    // reference is good until this holder is next assigned or copied from.
    TDane &Edit();
    // Whether the record was given out by Edit: it may still change through
    // that reference, unnoticed, so nothing worked out from it is kept.
    bool IsEdited() const { return m_body && m_body->Edited; }

    bool operator==(const TSharedDane &other) const;
    bool operator==(const TDane &other) const { return Get() == other; }

    // Whether both read the one body (equal parties read from a file do).
    bool SharesBodyWith(const TSharedDane &other) const { return m_body && m_body == other.m_body; }
    // The body read, as a key: equal for holders that share it (nullptr for
    // none); good as long as a holder keeps that body.
    const void *BodyKey() const { return m_body.data(); }

    // A number worked out from the party's texts by an owner of many
    // parties (such as the place of its name in a sort order), kept with the
    // body under that owner's mark: a body not given out by Edit never
    // changes, so the number stays true while the body lives, and a body
    // made anew (or copied) carries none. KeptNumber gives -1 when none is
    // kept under that mark, or the record was given out by Edit.
    int KeptNumber(quint64 mark) const
    {
        return m_body && !m_body->Edited && m_body->KeptMark == mark ? m_body->Kept : -1;
    }
    void KeepNumber(quint64 mark, int number) const
    {
        if (m_body && !m_body->Edited) {
            m_body->KeptMark = mark;
            m_body->Kept = number;
        }
    }

    // Asks the processor to fetch what reading the party's name (the firm,
    // surname and first name) needs, one stage of it: 0 the body, 1 the
    // block of its texts (the body fetched), 2 the three texts' characters
    // (the block fetched). A walk over many parties calls the stages for
    // parties ahead of the one it reads, so their fetches overlap. Reads
    // only what the stage before fetched; changes nothing.
    void PrefetchName(int stage) const;

    // The number of text fields of a party.
    static constexpr size_t TextCount = 37;
    // The body of a party: its non-empty texts, or, once changed through
    // Edit, the whole record (the texts kept before stay while the body
    // does, so references to them stay good).
    struct TBody : QSharedData {
        TBody() = default;
        TBody(const TBody &other);
        // Beside the reference count (a body is allocated for every buyer
        // of a document list read: 56 bytes, not 64).
        qint32 Reserved = 0;
        TvqxSparseTexts<TextCount> Texts;
        TDateTime DataUrodzenia = 0;
        std::unique_ptr<TDane> Edited;
        mutable quint64 KeptMark = 0; // KeepNumber's
        mutable int Kept = -1;
        void Take(TDane &&dane);
        TDane Whole() const;
    };
    explicit TSharedDane(QExplicitlySharedDataPointer<TBody> body) : m_body(std::move(body)) {}

private:
    QExplicitlySharedDataPointer<TBody> m_body;
};
