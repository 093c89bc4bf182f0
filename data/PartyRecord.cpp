/*
 * Turns a TDane party record into its text forms and back, and tests its contents. Stored data
 * leaves through WriteDaneFields as '|'-joined stream records. On reading, ReadPartyBody first
 * looks for the same bytes among the few parties its thread read lately, and on a miss lets
 * ReadDaneFields decode and repair them. Writer and reader walk the records in one fixed order, so
 * a change to one needs the matching change in the other. The registry and row forms are driven by
 * tables of member pointers, whose order is the order of the values. ValidateDane gathers failed
 * checks as markup lines, which it can raise or show.
 */
#include "data/PartyRecord.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/Money.h"
#include "core/Settings.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "core/Validators.h"
#include "data/PartyTexts.h"
#include "data/Services.h"
#include "data/SharedParty.h"
#include "data/VqxStream.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

const QChar kBar = QLatin1Char('|');
const QChar kTab = QLatin1Char('\t');
constexpr int kCurrentUserRoot = 1;

// A field as it goes into a record: a '|' would split the field on reading and
// a NUL would end the whole record, so '|' becomes '/' and NUL is dropped.
QString StoredField(const QString &field)
{
    QString out = field;
    out.replace(kBar, QLatin1Char('/'));
    out.remove(QChar(0));
    return out;
}

void WriteRecord(tVqxStream &stream, std::initializer_list<const QString *> fields)
{
    QString record;
    // A flag, not a test for an empty record, decides about the '|': an empty ID with Kraj "PL"
    // must still give "|PL", or "PL" would be read back as the ID.
    bool first = true;
    for (const QString *field : fields) {
        if (!first)
            record += kBar;
        record += StoredField(*field);
        first = false;
    }
    stream.WriteString(record);
}

// Without '|' the first field takes the whole text and the second is empty.
void PlainSplit(const QString &text, QString &first, QString &second)
{
    const qsizetype bar = text.indexOf(kBar);
    if (bar < 0) {
        first = text;
        second.clear();
    } else {
        // first is assigned before second is cut from text, so text must not be the same string as
        // first.
        first = text.left(bar);
        second = text.mid(bar + 1);
    }
}

// The position of the first '|' in a stored record's bytes, or -1.
qsizetype BarIn(QByteArrayView record)
{
    // An empty view may hold a null pointer, which memchr must not be given even with size 0. The
    // search is for a single byte, so it relies on an encoding where that byte is never part of
    // another character.
    const void *bar = record.isEmpty() ? nullptr : std::memchr(record.data(), '|', size_t(record.size()));
    return bar ? static_cast<const char *>(bar) - record.data() : -1;
}

// How a field is made from its bytes: as it is, or shared with equal values
// that repeat from party to party.
using TDecode = QString (*)(QByteArrayView);
constexpr TDecode kPlain = &tVqxStream::DecodeText;
// Passed for salutation, country, department, towns and the birth day number, whose values tend to
// recur between parties; names, numbers and addresses use kPlain.
constexpr TDecode kRepeated = &tVqxStream::DecodeRepeatedText;

// A stored record split at its first '|' straight into the two fields
// (without '|' the first takes the whole text and the second is empty).
void PlainSplit(QByteArrayView record, QString &first, QString &second, TDecode decodeFirst = kPlain,
                TDecode decodeSecond = kPlain)
{
    // Just the first '|' counts: "a|b|c" gives "a" and "b|c". The record with three fields depends
    // on this and splits the rest again.
    const qsizetype bar = BarIn(record);
    first = decodeFirst(bar < 0 ? record : record.first(bar));
    second = bar < 0 ? QString() : decodeSecond(record.sliced(bar + 1));
}

// Without '|' both fields take the whole text.
void CopyingSplit(QByteArrayView record, QString &first, QString &second, TDecode decode = kPlain)
{
    // A '|' with nothing after it leaves second empty. That keeps a shipping field stored as empty
    // ("Warszawa|") apart from a text without '|' ("Warszawa"), which fills both fields.
    if (BarIn(record) >= 0) {
        PlainSplit(record, first, second, decode, decode);
    } else {
        first = decode(record);
        second = first;
    }
}

void CopyingSplit(const QString &text, QString &first, QString &second)
{
    if (text.contains(kBar)) {
        PlainSplit(text, first, second);
    } else {
        first = text;
        second = text;
    }
}

QString WholeDaysText(TDateTime date)
{
    // The time of day is cut off towards zero: 39082.75 is written as "39082". The bound of 1e9
    // also keeps the number inside the range of the toInt that reads it back.
    const double days = std::trunc(date);
    if (!std::isfinite(days) || std::fabs(days) > 1e9)
        return QStringLiteral("0");
    return QString::number(qint64(days));
}

// The date value as an amount is written: "39082", "39082,5", "0".
QString DateNumberText(TDateTime date)
{
    // Values that are not finite or are too large skip the conversion to Money and are written by
    // QString::number, so the row still gets some text for them.
    if (!std::isfinite(date) || std::fabs(date) > 1e12)
        return QString::number(date);
    // Two dates that convert to the same Money give the same text, and so count as equal in
    // DaneEqual.
    const Money value = Money::FromValue(date);
    return value == Money() ? QStringLiteral("0") : CurrToStrShort(value);
}

// Pairs the name of a registry value with the member that holds it, so one table serves both
// writing and reading. Renaming an entry makes values saved under the old name read as empty. Name
// must end with a zero, as fromUtf16 is called without a length.
struct TNamedField {
    const char16_t *Name;
    QString TDane::*Field;
};

// The registry form, in the order it is written.
const TNamedField kRegistryFields[] = {
    {u"ID", &TDane::ID},
    {u"Nazwa", &TDane::Nazwa},
    {u"Zwrot", &TDane::Zwrot},
    {u"Imie", &TDane::Imie},
    {u"Nazwisko", &TDane::Nazwisko},
    {u"Firma", &TDane::Firma},
    {u"Dzial", &TDane::Dzial},
    {u"Adres", &TDane::Adres},
    {u"Kod", &TDane::Kod},
    {u"Miasto", &TDane::Miasto},
    {u"Kraj", &TDane::Kraj},
    {u"AdresWysylki", &TDane::AdresWysylki},
    {u"KodWysylki", &TDane::KodWysylki},
    {u"MiastoWysylki", &TDane::MiastoWysylki},
    {u"Konto", &TDane::Konto},
    {u"NIP", &TDane::NIP},
    {u"euNIP", &TDane::euNIP},
    {u"SWIFT", &TDane::SWIFT},
    {u"IBAN", &TDane::IBAN},
    {u"Regon", &TDane::Regon},
    {u"PESEL", &TDane::PESEL},
    {u"Paszport", &TDane::Paszport},
    {u"Samochod", &TDane::Samochod},
    {u"Dowod", &TDane::Dowod},
    {u"DowodWystawca", &TDane::DowodWystawca},
    {u"DowodDataW", &TDane::DowodDataW},
    {u"Email", &TDane::Email},
    {u"WWW", &TDane::WWW},
    {u"Telefon", &TDane::Telefon},
    {u"Faks", &TDane::Faks},
    {u"GG", &TDane::GG},
    {u"Komorka", &TDane::Komorka},
    {u"DodatkoweDane", &TDane::DodatkoweDane},
    {u"ImieOjcaMatki", &TDane::ImieOjcaMatki},
    {u"MiejsceUrodzenia", &TDane::MiejsceUrodzenia},
};

// The columns of the comparison row. DaneEqual sees a field just when it is listed here, so a new
// member of TDane that should count as a difference has to be added.
QString TDane::*const kTabRowFields[] = {
    &TDane::ID,           &TDane::Nazwa,         &TDane::Zwrot,         &TDane::Imie,
    &TDane::Nazwisko,     &TDane::Firma,         &TDane::Adres,         &TDane::Kod,
    &TDane::Miasto,       &TDane::AdresWysylki,  &TDane::KodWysylki,    &TDane::MiastoWysylki,
    &TDane::SWIFT,        &TDane::Konto,         &TDane::NIP,           &TDane::euNIP,
    &TDane::SWIFT,        &TDane::Regon,         &TDane::PESEL,         &TDane::Paszport,
    &TDane::Samochod,     &TDane::Dowod,         &TDane::DowodWystawca, &TDane::DowodDataW,
    &TDane::Email,        &TDane::WWW,           &TDane::Telefon,       &TDane::Faks,
    &TDane::GG,           &TDane::Komorka,       &TDane::DodatkoweDane, &TDane::ImieOjcaMatki,
    &TDane::Uzupelnienie, &TDane::MiejsceUrodzenia, &TDane::Dzial,      &TDane::Kraj,
};

// The columns of the exchange row, used for writing and for reading by position. Inserting a field
// anywhere but at the end shifts the later columns of rows already written.
QString TDane::*const kTextRowFields[] = {
    &TDane::ID,       &TDane::Nazwa,   &TDane::Imie,    &TDane::Nazwisko,     &TDane::Firma,
    &TDane::Adres,    &TDane::Kod,     &TDane::Miasto,  &TDane::SWIFT,        &TDane::Konto,
    &TDane::NIP,      &TDane::Regon,   &TDane::PESEL,   &TDane::Paszport,     &TDane::Dowod,
    &TDane::Email,    &TDane::Telefon, &TDane::Faks,    &TDane::Komorka,      &TDane::AdresWysylki,
    &TDane::KodWysylki, &TDane::MiastoWysylki, &TDane::WWW,
};

// The first 23 names follow the order of kTextRowFields, with "Bank" standing where that table has
// SWIFT; four more names come after them.
const char16_t *const kExportHeader[] = {
    u"id",         u"Nazwa",        u"Imie",          u"Nazwisko",      u"Firma",    u"Adres",
    u"Kod",        u"Miasto",       u"Bank",          u"Konto",         u"NIP",      u"Regon",
    u"PEsel",      u"Paszport",     u"Dowod",         u"email",         u"telefon",  u"faks",
    u"komorka",    u"AdresWysylki", u"KodWysylki",    u"MiastoWysylki", u"www",      u"samochod",
    u"dowodWystawca", u"dowodDataW", u"dodatkoweDane",
};

int DigitCount(QStringView text)
{
    // Counts ASCII digits and passes over everything else, so a number may be written with blanks,
    // dashes or a prefix: "+48 22 123-45-67" counts 11.
    int count = 0;
    for (QChar ch : text)
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            ++count;
    return count;
}

// A street with a house number: something of a name and at least one digit.
bool LooksLikeStreet(QStringView text)
{
    bool named = false;
    for (QChar ch : text)
        if (ch.isLetterOrNumber() || ch == QLatin1Char('-') || ch == QLatin1Char('.') || ch == QLatin1Char('_'))
            named = true;
    return named && DigitCount(text) > 0;
}

QString LinesText(const QStringList &lines) { return lines.join(kCrLfText); }

} // namespace

// ---- Stored form -------------------------------------------------------------

namespace {

// The stored records from a record or from a shared body's fields (the
// fields by the same names).
template <class Fields> void WriteDaneFields(const Fields &d, tVqxStream &stream)
{
    // Held in a local because WriteRecord takes pointers to its fields, and this one must live
    // until its record is written.
    const QString days = WholeDaysText(d.DataUrodzenia);
    // Each call makes one record, and ReadDaneFields takes them by position without any names.
    // Neither the order of the calls nor the fields paired in them can change here alone.
    WriteRecord(stream, {&d.ID, &d.Kraj});
    WriteRecord(stream, {&d.Nazwa, &d.Zwrot});
    WriteRecord(stream, {&d.Imie, &d.Nazwisko});
    WriteRecord(stream, {&d.Firma, &d.Dzial});
    WriteRecord(stream, {&d.Adres, &d.AdresWysylki});
    WriteRecord(stream, {&d.Kod, &d.KodWysylki});
    WriteRecord(stream, {&d.Miasto, &d.MiastoWysylki});
    WriteRecord(stream, {&d.SWIFT, &d.ImieOjcaMatki});
    WriteRecord(stream, {&d.Konto, &d.MiejsceUrodzenia});
    WriteRecord(stream, {&d.NIP, &d.euNIP});
    WriteRecord(stream, {&d.Regon, &d.Uzupelnienie});
    WriteRecord(stream, {&d.PESEL, &days});
    WriteRecord(stream, {&d.Paszport, &d.Samochod});
    WriteRecord(stream, {&d.Dowod, &d.DowodWystawca, &d.DowodDataW});
    WriteRecord(stream, {&d.Email, &d.WWW});
    WriteRecord(stream, {&d.Telefon, &d.IBAN});
    WriteRecord(stream, {&d.Faks, &d.GG});
    WriteRecord(stream, {&d.Komorka, &d.DodatkoweDane});
}

} // namespace

void WriteDane(const TDane &dane, tVqxStream &stream) { WriteDaneFields(dane, stream); }

// operator->() is called by hand to get an object whose members bear the same names as those of
// TDane, which is all the template asks for.
void WriteDane(const TSharedDane &dane, tVqxStream &stream) { WriteDaneFields(dane.operator->(), stream); }

namespace {

// The string records of one stored party.
constexpr int kPartyRecords = 18;

// Parties read lately, by their stored bytes: a document list carries the
// own firm on every document, and equal records then share one party body
// instead of each holding copies. A party met again moves to the front; a
// new one goes second, so parties met once never push out the one that
// repeats most.
struct TRecentParty {
    // A copy of its own, because the bytes peeked at belong to the stream. An unused slot has a
    // null Body.
    QByteArray Bytes;
    QExplicitlySharedDataPointer<TSharedDane::TBody> Body;
};
// Longer parties are read but not remembered, which limits the stored bytes kept per thread to 4 ×
// 2048 = 8192.
constexpr qsizetype kLongestRecentParty = 2048;
// One list per thread, so searching and reordering it needs no lock. The pointers do not copy on
// write by themselves: a change made in place to a body would show in every holder and in later
// reads of the same bytes.
thread_local std::array<TRecentParty, 4> recentParties;

// Declared ahead because ReadPartyBody calls it before its definition further down, in the same
// unnamed namespace.
TDane ReadDaneFields(tVqxStream &stream);

// The body of the stored party at the stream, shared with an equal one read
// lately; the stream moves past the record. With whole, the record is also
// given whole there (and a body is made only to be remembered: else the
// result is null).
QExplicitlySharedDataPointer<TSharedDane::TBody> ReadPartyBody(tVqxStream &stream, TDane *whole = nullptr)
{
    // The look ahead leaves the stream where it is: a hit skips these bytes afterwards, and a miss
    // reads them record by record.
    const QByteArrayView stored = stream.PeekStringRecords(kPartyRecords);
    const bool remember = !stored.isEmpty() && stored.size() <= kLongestRecentParty;
    if (remember) {
        for (auto it = recentParties.begin(); it != recentParties.end(); ++it) {
            // The null test passes over slots not filled yet. Equality is by stored bytes, not by
            // fields, so two records that would be repaired to the same party still get separate
            // bodies.
            if (!it->Body || it->Bytes != stored)
                continue;
            // Brings the hit to the front and moves those before it back by one: with A B C D, a
            // hit on C gives C A B D. After this the iterator no longer points at the hit, hence
            // front() below.
            std::rotate(recentParties.begin(), it, it + 1);
            stream.SkipPeeked(stored.size());
            if (whole)
                *whole = recentParties.front().Body->Whole();
            return recentParties.front().Body;
        }
    }
    // Read into a local first: if the stream ends early and the read raises, neither the caller's
    // record nor the list of recent parties has been touched.
    TDane dane = ReadDaneFields(stream);
    // The caller wants the plain record and nothing will be remembered, so the fields are moved
    // out and no body is allocated. This is the one path with a null result.
    if (whole && !remember) {
        *whole = std::move(dane);
        return {};
    }
    QExplicitlySharedDataPointer<TSharedDane::TBody> body(new TSharedDane::TBody);
    // The copy has to come before Take, which is handed the record as a moved value.
    if (whole)
        *whole = dane;
    body->Take(std::move(dane));
    if (remember) {
        // The last slot comes round to second place to be overwritten, and the front stays: with A
        // B C D, a new E gives A E B C, and D is dropped.
        std::rotate(recentParties.begin() + 1, recentParties.end() - 1, recentParties.end());
        auto slot = recentParties.begin() + 1;
        // The buffer of the party it replaces is reused.
        slot->Bytes.resize(stored.size());
        // stored is used here after the fields were read, so the stream has to keep those bytes in
        // place while ReadDaneFields runs.
        std::memcpy(slot->Bytes.data(), stored.data(), size_t(stored.size()));
        slot->Body = body;
    }
    return body;
}

} // namespace

void ReadDane(TDane &dane, tVqxStream &stream) { ReadPartyBody(stream, &dane); }

// Without a record to fill, ReadPartyBody makes a body even for a party too long to remember, so
// the pointer is not null here.
void ReadDane(TSharedDane &dane, tVqxStream &stream) { dane = TSharedDane(ReadPartyBody(stream)); }

namespace {

TDane ReadDaneFields(tVqxStream &stream)
{
    // Each field is made once, from the record's bytes in the stream.
    TDane d;
    PlainSplit(stream.ReadStringBytes(), d.ID, d.Kraj, kPlain, kRepeated);
    PlainSplit(stream.ReadStringBytes(), d.Nazwa, d.Zwrot, kPlain, kRepeated);

    // Read as text, not as bytes, because the blank may have to become a '|' before the split.
    // "Jan Kowalski" gives "Jan" and "Kowalski"; "Jan Maria Kowalski" has two blanks, so both
    // fields take the whole text.
    QString names = stream.ReadString();
    if (!names.contains(kBar) && names.count(QLatin1Char(' ')) == 1)
        names.replace(QLatin1Char(' '), kBar);
    CopyingSplit(names, d.Imie, d.Nazwisko);

    // A firm's name is mostly its display name too: the two then share one text.
    {
        const QByteArrayView record = stream.ReadStringBytes();
        const qsizetype bar = BarIn(record);
        // Split by hand because this decoder also takes Nazwa, which TDecode has no room for.
        // Nazwa must already be read, and is still as stored at this point.
        d.Firma = tVqxStream::DecodeText(bar < 0 ? record : record.first(bar), d.Nazwa);
        d.Dzial = bar < 0 ? QString() : tVqxStream::DecodeRepeatedText(record.sliced(bar + 1));
    }
    // The order of these repairs matters. Nazwa is filled from Firma first and from the person's
    // names second; the reverse step below runs just when all three sources are empty, so it works
    // from a stored Nazwa and not from one made up here.
    if (d.Nazwa.isEmpty())
        d.Nazwa = d.Firma;
    if (d.Nazwa.isEmpty() && !(d.Imie.isEmpty() && d.Nazwisko.isEmpty()))
        d.Nazwa = d.Imie + QLatin1Char(' ') + d.Nazwisko;
    // With nothing but Nazwa stored, one blank is taken as the sign of a person: "Jan Kowalski"
    // goes whole into Nazwisko, while "Hurtownia" or a name of three words goes into Firma.
    if (d.Imie.isEmpty() && d.Nazwisko.isEmpty() && d.Firma.isEmpty() && !d.Nazwa.isEmpty()) {
        if (d.Nazwa.count(QLatin1Char(' ')) == 1)
            d.Nazwisko = d.Nazwa;
        else
            d.Firma = d.Nazwa;
    }
    // A stored salutation is kept. Otherwise "Anna" gets "Pani" and "Jan" gets "Pan".
    if (!d.Imie.isEmpty() && d.Zwrot.isEmpty())
        d.Zwrot = TextEndsWith(u"a", d.Imie) ? QStringLiteral("Pani") : QStringLiteral("Pan");

    CopyingSplit(stream.ReadStringBytes(), d.Adres, d.AdresWysylki);
    CopyingSplit(stream.ReadStringBytes(), d.Kod, d.KodWysylki);
    CopyingSplit(stream.ReadStringBytes(), d.Miasto, d.MiastoWysylki, kRepeated);
    PlainSplit(stream.ReadStringBytes(), d.SWIFT, d.ImieOjcaMatki);
    PlainSplit(stream.ReadStringBytes(), d.Konto, d.MiejsceUrodzenia);
    PlainSplit(stream.ReadStringBytes(), d.NIP, d.euNIP);
    PlainSplit(stream.ReadStringBytes(), d.Regon, d.Uzupelnienie);

    QString days;
    PlainSplit(stream.ReadStringBytes(), d.PESEL, days, kPlain, kRepeated);
    bool isNumber = false;
    const int whole = days.toInt(&isNumber);
    // A text that is not a whole number, such as an empty one or "39082,5", gives 0, which
    // ValidateDane takes as no birth date.
    d.DataUrodzenia = isNumber ? whole : 0;

    PlainSplit(stream.ReadStringBytes(), d.Paszport, d.Samochod);
    QString issue;
    PlainSplit(stream.ReadStringBytes(), d.Dowod, issue);
    // Second split of the three-part record: "A|B|C" first gave Dowod "A" and issue "B|C", which
    // now becomes DowodWystawca "B" and DowodDataW "C".
    PlainSplit(issue, d.DowodWystawca, d.DowodDataW);
    PlainSplit(stream.ReadStringBytes(), d.Email, d.WWW);
    PlainSplit(stream.ReadStringBytes(), d.Telefon, d.IBAN);
    PlainSplit(stream.ReadStringBytes(), d.Faks, d.GG);
    PlainSplit(stream.ReadStringBytes(), d.Komorka, d.DodatkoweDane);

    // Has to follow the repairs of Nazwa, since the new ID is made from the repaired name.
    if (d.ID.isEmpty() && !(d.Nazwa.isEmpty() && d.Miasto.isEmpty()))
        d.ID = MakePartyId(d.Nazwa, d.Miasto);
    // DaneIsComplete and ValidateDane look at NIP alone, so a party stored with just an euNIP is
    // tested by that number.
    if (d.NIP.isEmpty())
        d.NIP = d.euNIP;
    return d;
}

} // namespace

// ---- Registry form -----------------------------------------------------------

void WriteDaneToRegistry(const QString &key, const TDane &dane)
{
    // Empty fields are written too, so a value left from an earlier save under the same key is
    // overwritten.
    for (const TNamedField &f : kRegistryFields)
        RegWriteString(kCurrentUserRoot, key, QString::fromUtf16(f.Name), dane.*f.Field);
}

void ReadDaneFromRegistry(const QString &key, TDane &dane)
{
    // Fields outside the table, such as DataUrodzenia, would otherwise keep what the caller's
    // record held before.
    dane = TDane();
    for (const TNamedField &f : kRegistryFields)
        dane.*f.Field = RegReadString(kCurrentUserRoot, key, QString::fromUtf16(f.Name), QString());
}

// ---- Comparison and exchange rows ----------------------------------------------

QString DaneToTabRow(const TDane &dane)
{
    // Each field is followed by a TAB, even an empty one, so a value keeps its column and the date
    // stands last.
    QString row;
    for (QString TDane::*field : kTabRowFields) {
        row += dane.*field;
        row += kTab;
    }
    row += DateNumberText(dane.DataUrodzenia);
    return row;
}

// Builds both rows in full, so a call costs two strings of all the listed fields; mind this when
// comparing long lists.
bool DaneEqual(const TDane &a, const TDane &b) { return TextEquals(DaneToTabRow(a), DaneToTabRow(b)); }

QString DaneToTextRow(const TDane &dane, bool quoted)
{
    QStringList fields;
    for (QString TDane::*field : kTextRowFields)
        fields.append(quoted ? SeparatedField(dane.*field, kTab) : dane.*field);
    return fields.join(kTab);
}

void DaneFromTextRow(const QString &row, TDane &dane)
{
    int n = 1;
    for (QString TDane::*field : kTextRowFields)
        dane.*field = ExtractField(kTab, n++, row);
}

QString DaneExportHeader(const QString &separator)
{
    // The separator also follows the last name: with ";" the header ends in "dodatkoweDane;".
    QString header;
    for (const char16_t *name : kExportHeader) {
        header += QString::fromUtf16(name);
        header += separator;
    }
    return header;
}

// ---- Tests of a record ---------------------------------------------------------

bool DaneIsComplete(const TDane &dane)
{
    // Trimming serves the count alone: " Jan " counts 3 and passes, "Al" counts 2 and fails. The
    // record itself is not changed.
    for (const QString *field : {&dane.Imie, &dane.Nazwisko, &dane.Adres, &dane.Miasto})
        if (TrimmedBlanks(*field).size() < 3)
            return false;
    // Kod is measured untrimmed and by length only; its pattern is the matter of IsKodPocztowy.
    return dane.Kod.size() == 6 && IsValidNip(dane.NIP);
}

bool DaneHasShippingAddress(const TDane &dane)
{
    if (dane.AdresWysylki.isEmpty() || dane.KodWysylki.isEmpty() || dane.MiastoWysylki.isEmpty())
        return false;
    // An exact comparison: a difference in case or blanks is enough to make it a separate shipping
    // address.
    return dane.AdresWysylki != dane.Adres || dane.KodWysylki != dane.Kod || dane.MiastoWysylki != dane.Miasto;
}

TDane DaneWithShippingAddress(const TDane &dane)
{
    TDane out = dane;
    // Each field is replaced on its own. With just MiastoWysylki given, the result has the
    // shipping town beside the main street and code, although DaneHasShippingAddress returns false
    // for such a record.
    if (!dane.AdresWysylki.isEmpty())
        out.Adres = dane.AdresWysylki;
    if (!dane.KodWysylki.isEmpty())
        out.Kod = dane.KodWysylki;
    if (!dane.MiastoWysylki.isEmpty())
        out.Miasto = dane.MiastoWysylki;
    // With these emptied, DaneHasShippingAddress returns false for the copy, so the address is not
    // taken for a second one.
    out.AdresWysylki.clear();
    out.KodWysylki.clear();
    out.MiastoWysylki.clear();
    return out;
}

bool IsKodPocztowy(QStringView text)
{
    // The length is tested first, so text[2] exists when it is read.
    if (text.size() != 6 || text[2] != QLatin1Char('-'))
        return false;
    // One of the six characters is the '-', so five digits mean that all the others are digits:
    // "00-950" passes, "00-95a" counts 4 and fails.
    return DigitCount(text) == 5;
}

// ---- The formal check ------------------------------------------------------------

bool ValidateDane(const TDane &d, bool showResult, bool raiseOnError)
{
    bool result = true;
    QStringList lines;
    // A check runs only for a value that is given: an empty one reports nothing.
    auto fail = [&](const QString &value, const QString &message) {
        // The value is escaped because it is party data placed inside markup. The message goes in
        // as markup, so a caller that puts data into it has to escape that part itself, as
        // townCheck does.
        lines.prepend(QStringLiteral("<b><font color=\"clMaroon\">") + EscapeMarkup(value) +
                      QStringLiteral("</font></b>: ") + message);
        result = false;
    };
    auto check = [&](const QString &value, const std::function<bool()> &passes, const QString &message) {
        if (!value.isEmpty() && !passes())
            fail(value, message);
    };
    // The towns the postal-code database knows for the code must begin with the town.
    auto townCheck = [&](const QString &town, const QString &code) {
        if (town.isEmpty())
            return;
        // Asked on every validation with a town given, also when nothing is shown, and even if the
        // code has failed its own pattern check.
        const QString towns = Services().MiastaForKodPocztowy(code);
        // The town is the prefix looked for and the service's text is what gets searched, so a
        // shortened town still passes.
        if (!towns.isEmpty() && !TextStartsWith(town, towns))
            fail(town, QStringLiteral(u"Miejscowość niezgodna z kodem pocztowym. Wg bazy: ") + EscapeMarkup(towns));
    };

    const QString badCode = QStringLiteral(u"Nieprawidłowo zapisany kod pocztowy.");
    const QString badStreet = QStringLiteral(u"Nieprawidłowo zapisany adres. Należy podać adres i nr domu.");
    // The birth date is checked through its text, because check takes a string: an empty text
    // skips both date checks below.
    const QString birthDate = FormatDateShort(d.DataUrodzenia);

    // fail puts its line on top, so the order of these calls is the reverse of the order in which
    // failures are shown.
    check(d.Kod, [&] { return IsKodPocztowy(d.Kod); }, badCode);
    check(d.KodWysylki, [&] { return d.MiastoWysylki.isEmpty() || IsKodPocztowy(d.KodWysylki); }, badCode);
    check(d.Adres, [&] { return LooksLikeStreet(d.Adres); }, badStreet);
    check(d.AdresWysylki, [&] { return LooksLikeStreet(d.AdresWysylki); }, badStreet);
    townCheck(d.Miasto, d.Kod);
    townCheck(d.MiastoWysylki, d.KodWysylki);
    check(d.NIP, [&] { return IsValidNip(d.NIP); }, QStringLiteral(u"Nieprawidłowo zapisany numer NIP."));
    // Here and in the REGON and PESEL checks below, one field demands another. The line shows the
    // value that is given, and the message names what it requires.
    check(d.Firma, [&] { return !TrimmedBlanks(d.NIP).isEmpty(); },
          QStringLiteral(u"Firma powinna mieć podany numer NIP."));
    check(d.Regon, [&] { return IsValidRegon(d.Regon); }, QStringLiteral(u"Nieprawidłowo zapisany numer Regon."));
    check(d.PESEL, [&] { return IsValidPesel(d.PESEL); }, QStringLiteral(u"Nieprawidłowo zapisany numer PESEL."));
    check(d.Email, [&] { return IsValidEmail(d.Email); }, QStringLiteral(u"Nieprawidłowo zapisany adres email."));
    check(d.Regon, [&] { return !TrimmedBlanks(d.Firma).isEmpty(); },
          QStringLiteral(u"Jeśli podano numer REGON, musi być podana nazwa firmy."));
    check(d.PESEL, [&] { return !TrimmedBlanks(d.Nazwisko).isEmpty(); },
          QStringLiteral(u"podano numer PESEL, musi być podane nazwisko."));
    check(birthDate, [&] { return d.PESEL.isEmpty() || PeselBirthDate(d.PESEL) == DateOnly(d.DataUrodzenia); },
          QStringLiteral(u"Jeśli podano numer PESEL, data urodzenia musi być z nim zgodna."));
    // 4745 is 13 × 365 days and has to be exceeded, so 4746 days is the first age that passes. A
    // date of 0 means none was given and passes.
    check(birthDate, [&] { return d.DataUrodzenia == 0 || Today() - d.DataUrodzenia > 4745; },
          QStringLiteral(u"Kontrahent musi mieć przynajmniej 13 lat, by mieć choćby częściową zdolność do "
                         u"czynności prawnych."));
    check(d.Konto, [&] { return IsValidBankAccount(d.Konto); },
          QStringLiteral(u"Numer konta musi być zapisany w nowym 26-cyfrowym formacie IBAN (NRB), z poprawnie "
                         u"wpisaną liczbą kontrolną."));
    // Only the number of digits is tested: "22 123-45-67" has 9 and passes. Mobile numbers below
    // need 9 rather than 7.
    check(d.Telefon, [&] { return DigitCount(d.Telefon) >= 7; },
          QStringLiteral(u"Numer telefonu musi mieć przynajmniej 7 cyfr."));
    check(d.Faks, [&] { return DigitCount(d.Faks) >= 7; },
          QStringLiteral(u"Numer faksu musi mieć przynajmniej 7 cyfr."));
    check(d.Komorka, [&] { return DigitCount(d.Komorka) >= 9; },
          QStringLiteral(u"Numer telefonu komórkowego musi mieć przynajmniej 9 cyfr."));

    // Comes before the party's short text and the disclaimer are added, so the error carries the
    // failed checks alone. Raising leaves the method, so no dialog appears then, even with
    // showResult.
    if (!result && raiseOnError)
        RaiseError(LinesText(lines));

    lines.append(DaneShortHtml(d));
    lines.append(QStringLiteral(
        u"<font size=\"7pt\">Informacje są wynikiem automatycznego testu kilku parametrów. Weryfikowana jest "
        u"jedynie formalna poprawość niektórych danych. Informacja bez gwarancji i odpowiedzialności. Wynik "
        u"weryfikacji jest jedynie sugestią i nie może być podstawą jakichkolwiek decyzji.</font>"));
    if (showResult) {
        const QString verdict =
            result ? QStringLiteral("<b>OK</b>: Firma zweryfikowana poprawnie.")
                   : QStringLiteral("<font color=\"clRed\">Uwaga: Weryfikacja <b>NEGATYWNIE</b>.</font>");
        // A report of the check: OK alone ('%'), nothing to cancel.
        UiHooks().MessageDialog(u'%' + verdict + kCrLfText + LinesText(lines));
    }
    return result;
}
