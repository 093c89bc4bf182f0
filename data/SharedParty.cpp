/*
 * Holds a party record in a reference-counted body that copies of the holder share. A body keeps
 * its texts packed by position in kBodyTexts or, once Edit() has run, a whole TDane in Edited,
 * which then takes precedence. Take fills the packed form, and Whole turns either form back into a
 * TDane. Assignments and Edit() report through NotePartyChange, and a holder without a body reads
 * as an empty record.
 */
#include "data/SharedParty.h"

#include "data/VqxList.h"

namespace {

// The text fields of a party in the order the body keeps them.
QString TDane::*const kBodyTexts[TSharedDane::TextCount] = {
    &TDane::ID,           &TDane::Nazwa,         &TDane::Zwrot,        &TDane::Imie,          &TDane::Nazwisko,
    &TDane::Firma,        &TDane::Dzial,         &TDane::Adres,        &TDane::Kod,           &TDane::Miasto,
    &TDane::Kraj,         &TDane::AdresWysylki,  &TDane::KodWysylki,   &TDane::MiastoWysylki, &TDane::Bank,
    &TDane::Konto,        &TDane::NIP,           &TDane::euNIP,        &TDane::SWIFT,         &TDane::IBAN,
    &TDane::Regon,        &TDane::PESEL,         &TDane::Paszport,     &TDane::Samochod,      &TDane::Dowod,
    &TDane::DowodWystawca, &TDane::DowodDataW,   &TDane::Email,        &TDane::WWW,           &TDane::Telefon,
    &TDane::Faks,         &TDane::GG,            &TDane::Komorka,      &TDane::DodatkoweDane, &TDane::ImieOjcaMatki,
    &TDane::Uzupelnienie, &TDane::MiejsceUrodzenia,
};

size_t BodyTextIndex(QString TDane::*field)
{
    for (size_t i = 0; i < TSharedDane::TextCount; ++i)
        if (kBodyTexts[i] == field)
            return i;
    // TextCount doubles as "not found"; Text() answers such a field from the empty record.
    return TSharedDane::TextCount;
}

const TDane &NoPartyRecord()
{
    static const TDane empty;
    return empty;
}

} // namespace

// Runs when Edit() detaches a shared body: the copy gets a TDane of its own, so changes to it do
// not reach the other holders.
TSharedDane::TBody::TBody(const TBody &other)
    : QSharedData(other), Reserved(other.Reserved), DataUrodzenia(other.DataUrodzenia),
      Edited(other.Edited ? std::make_unique<TDane>(*other.Edited) : nullptr)
{
    // A changed record is read whole: its kept texts are not needed.
    if (!Edited)
        Texts = other.Texts;
}

void TSharedDane::TBody::Take(TDane &&dane)
{
    Texts.AssignFrom([&dane](size_t i) -> QString & { return dane.*kBodyTexts[i]; });
    // A list of documents holds a buyer on each: the party's own texts take
    // one block between them.
    Texts.PackInOneBlock();
    Reserved = dane.Reserved;
    DataUrodzenia = dane.DataUrodzenia;
    // Left in place, an earlier edited record would hide the texts just taken.
    Edited.reset();
}

TDane TSharedDane::TBody::Whole() const
{
    if (Edited)
        return *Edited;
    TDane d;
    d.Reserved = Reserved;
    d.DataUrodzenia = DataUrodzenia;
    // A body made by Edit() for an empty holder has no packed texts; the fields of d then keep
    // their defaults.
    if (!Texts.IsEmpty())
        for (size_t i = 0; i < TextCount; ++i)
            d.*kBodyTexts[i] = Texts[i];
    return d;
}

TSharedDane::TSharedDane(const TDane &dane) : TSharedDane(TDane(dane)) {}

TSharedDane::TSharedDane(TDane &&dane) : m_body(new TBody) { m_body->Take(std::move(dane)); }

TSharedDane &TSharedDane::operator=(const TDane &dane)
{
    // The record may be this holder's own: the new body is filled first.
    return *this = TDane(dane);
}

TSharedDane &TSharedDane::operator=(TDane &&dane)
{
    // A new body, not a refill of the present one: other holders sharing the old body keep their
    // values.
    QExplicitlySharedDataPointer<TBody> body(new TBody);
    body->Take(std::move(dane));
    m_body.swap(body);
    NotePartyChange();
    return *this;
}

TSharedDane &TSharedDane::operator=(const TSharedDane &other)
{
    // Shares the body without copying texts; a later Edit() on either holder separates them.
    m_body = other.m_body;
    NotePartyChange();
    return *this;
}

TSharedDane &TSharedDane::operator=(TSharedDane &&other) noexcept
{
    m_body = std::move(other.m_body);
    NotePartyChange();
    return *this;
}

TDane TSharedDane::Get() const { return m_body ? m_body->Whole() : TDane(); }

const QString &TSharedDane::Text(QString TDane::*field) const
{
    if (m_body && m_body->Edited)
        return (*m_body->Edited).*field;
    const size_t index = BodyTextIndex(field);
    if (!m_body || index >= TextCount)
        return NoPartyRecord().*field;
    return m_body->Texts[index];
}

// Stage 0 fetches the body, stage 1 its texts, any other stage the characters of the name fields.
// Each stage reads what the one before fetched, so they are called in that order.
void TSharedDane::PrefetchName(int stage) const
{
    if (stage == 0) {
        __builtin_prefetch(m_body.data());
        return;
    }
    if (!m_body || m_body->Edited)
        return;
    if (stage == 1) {
        m_body->Texts.Prefetch();
        return;
    }
    // Looked up once and kept: positions 5, 4 and 3 of kBodyTexts.
    static const size_t kName[] = {BodyTextIndex(&TDane::Firma), BodyTextIndex(&TDane::Nazwisko),
                                   BodyTextIndex(&TDane::Imie)};
    for (const size_t index : kName)
        __builtin_prefetch(m_body->Texts[index].constData());
}

TDaneFields TSharedDane::operator->() const
{
    const TDane &whole = m_body && m_body->Edited ? *m_body->Edited : NoPartyRecord();
    // The explicit return type passes on a reference to the stored text, not a copy.
    auto text = [&](size_t i) -> const QString & {
        return m_body && !m_body->Edited ? m_body->Texts[i] : whole.*kBodyTexts[i];
    };
    const qint32 &reserved = m_body && !m_body->Edited ? m_body->Reserved : whole.Reserved;
    const TDateTime &born = m_body && !m_body->Edited ? m_body->DataUrodzenia : whole.DataUrodzenia;
    // Arguments go by position, so kBodyTexts must keep its order: text(9), for example, is
    // Miasto.
    return TDaneFields{reserved, text(0),  text(1),  text(2),  text(3),  text(4),  text(5),  text(6),
                       text(7),  text(8),  text(9),  text(10), text(11), text(12), text(13), text(14),
                       text(15), text(16), text(17), text(18), text(19), text(20), text(21), text(22),
                       text(23), text(24), text(25), text(26), text(27), text(28), text(29), text(30),
                       text(31), text(32), text(33), text(34), text(35), text(36), born};
}

TDane &TSharedDane::Edit()
{
    // Noted as the reference is handed out, since writes through it are not seen here.
    NotePartyChange();
    if (!m_body)
        m_body = new TBody;
    else
        m_body.detach();
    // The kept texts stay until the body goes: a field read through -> in
    // the same expression (x.Edit().Nazwa = x->Firma) must stay valid.
    if (!m_body->Edited)
        m_body->Edited = std::make_unique<TDane>(m_body->Whole());
    // For the edit at hand only: once this holder is copied the body is shared again, and a write
    // through an older reference would show in both.
    return *m_body->Edited;
}

bool TSharedDane::operator==(const TSharedDane &other) const
{
    if (m_body == other.m_body)
        return true;
    // Two packed bodies are compared in place; any other pair is compared as whole records, so an
    // edited body can equal a packed one.
    const bool plain = m_body && other.m_body && !m_body->Edited && !other.m_body->Edited;
    if (plain)
        return m_body->Texts == other.m_body->Texts && m_body->Reserved == other.m_body->Reserved &&
               m_body->DataUrodzenia == other.m_body->DataUrodzenia;
    return Get() == other.Get();
}
