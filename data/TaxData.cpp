/*
 * Reads, writes, exports, compares, checks and fills in a TSkarboweDane record. Loading, skipping
 * and saving share one fixed layout: strings in the order of kStoredFields and the resString
 * loops, then the date, Osoba and a reserved block, so a change to one must be made in the other
 * two. The export has its own column order, and the comparison is built on the export row. Loading
 * and filling in both work on a local record and assign it at the end.
 */
#include "data/TaxData.h"

#include "core/Dane.h"
#include "core/TextSearch.h"
#include "data/Services.h"
#include "data/VqxStream.h"

namespace {

// Size of the block closing each stored record: its content is dropped on reading and written as
// zeros.
constexpr int kReservedBytes = 200;

using TField = QString TSkarboweDane::*;

// The first 21 of the 24 leading string records; resString1, resString2 and
// Nazwapelna follow them.
const TField kStoredFields[] = {
    &TSkarboweDane::Nazwisko,      &TSkarboweDane::Imie,           &TSkarboweDane::Kraj,
    &TSkarboweDane::Wojewodztwo,   &TSkarboweDane::Powiat,         &TSkarboweDane::Gmina,
    &TSkarboweDane::Ulica,         &TSkarboweDane::NrDomu,         &TSkarboweDane::NrLokalu,
    &TSkarboweDane::Miejscowosc,   &TSkarboweDane::KodPocztowy,    &TSkarboweDane::Poczta,
    &TSkarboweDane::NIP,           &TSkarboweDane::REGON,          &TSkarboweDane::UrzadSkarbowy,
    &TSkarboweDane::AdresUrzedu,   &TSkarboweDane::KodUrzedu,      &TSkarboweDane::MiescowoscUrzedu,
    &TSkarboweDane::KontoUrzeduVAT, &TSkarboweDane::KontoUrzeduCIT, &TSkarboweDane::Stanowisko,
};

// One export column: its heading and the member that supplies the value, kept together so that
// header and row cannot drift apart.
struct TColumn {
    const char16_t *Name;
    TField Field;
};

const TColumn kExportColumns[] = {
    {u"Nazwapelna", &TSkarboweDane::Nazwapelna},
    {u"Nazwisko", &TSkarboweDane::Nazwisko},
    {u"Imie", &TSkarboweDane::Imie},
    {u"Kraj", &TSkarboweDane::Kraj},
    {u"Wojewodztwo", &TSkarboweDane::Wojewodztwo},
    {u"Powiat", &TSkarboweDane::Powiat},
    {u"Gmina", &TSkarboweDane::Gmina},
    {u"Ulica", &TSkarboweDane::Ulica},
    {u"NrDomu", &TSkarboweDane::NrDomu},
    {u"NrLokalu", &TSkarboweDane::NrLokalu},
    {u"Miejscowosc", &TSkarboweDane::Miejscowosc},
    {u"KodPocztowy", &TSkarboweDane::KodPocztowy},
    {u"Poczta", &TSkarboweDane::Poczta},
    {u"NIP", &TSkarboweDane::NIP},
    {u"REGON", &TSkarboweDane::REGON},
    {u"UrzadSkarbowy", &TSkarboweDane::UrzadSkarbowy},
    {u"AdresUrzedu", &TSkarboweDane::AdresUrzedu},
    {u"KodUrzedu", &TSkarboweDane::KodUrzedu},
    {u"MiescowoscUrzedu", &TSkarboweDane::MiescowoscUrzedu},
    {u"KontoUrzeduVAT", &TSkarboweDane::KontoUrzeduVAT},
    {u"KontoUrzeduCIT", &TSkarboweDane::KontoUrzeduCIT},
    {u"Stanowisko", &TSkarboweDane::Stanowisko},
};

} // namespace

void SkarboweDaneLoadFromStream(TSkarboweDane &record, tVqxStream &stream)
{
    // Every field but the two that are not stored is read: only those two
    // are taken over from the record.
    TSkarboweDane r;
    // Neither is in the stream, so without these two lines loading would blank what the record
    // already held.
    r.KontoUrzedu3 = record.KontoUrzedu3;
    r.ResString(3) = record.ResString(3);
    for (TField field : kStoredFields)
        r.*field = stream.ReadString();
    r.ResString(1) = stream.ReadString();
    r.ResString(2) = stream.ReadString();
    r.Nazwapelna = stream.ReadString();
    // Starts at 4 because resString3 is not stored; reading it here would shift everything after
    // it.
    for (int n = 4; n <= 20; ++n)
        r.ResString(n) = stream.ReadString();
    r.DataUrodzenia = stream.ReadDouble();
    r.Osoba = stream.ReadByte();
    char reserved[kReservedBytes];
    stream.ReadBuffer(reserved, kReservedBytes);
    // Assigned only now, so a read that raises part way leaves the caller's record as it was.
    record = std::move(r);
}

bool SkipEmptySkarboweDane(tVqxStream &stream)
{
    // The empty text is a string record of two zero bytes: the stored fields,
    // resString1, resString2, Nazwapelna and resString4 .. 20, then the date
    // (8 bytes) and Osoba. The reserved bytes are skipped as reading does,
    // but only when they are all there (else reading raises).
    constexpr qint64 strings = qint64(std::size(kStoredFields)) + 20;
    // 21 + 20 = 41 strings of 2 bytes, 8 for the date and 1 for Osoba make 91; with the reserved
    // block an empty record takes 291 bytes.
    constexpr qint64 fieldBytes = strings * 2 + 8 + 1;
    if (stream.Remaining() < fieldBytes + kReservedBytes || !stream.SkipZeros(fieldBytes))
        return false;
    stream.SetPosition(stream.Position() + kReservedBytes);
    return true;
}

void SkarboweDaneSaveToStream(const TSkarboweDane &record, tVqxStream &stream)
{
    for (TField field : kStoredFields)
        stream.WriteString(record.*field);
    stream.WriteString(record.ResString(1));
    stream.WriteString(record.ResString(2));
    stream.WriteString(record.Nazwapelna);
    for (int n = 4; n <= 20; ++n)
        stream.WriteString(record.ResString(n));
    stream.WriteDouble(record.DataUrodzenia);
    stream.WriteByte(record.Osoba);
    const char reserved[kReservedBytes] = {};
    stream.WriteBuffer(reserved, kReservedBytes);
}

QString SkarboweDaneExportHeader(const QString &separator)
{
    QString header;
    for (const TColumn &column : kExportColumns)
        header += QString::fromUtf16(column.Name) + separator;
    // Each column above ends with a separator and each resString starts with one, so an empty
    // column lies between them: with ";" the text runs "Stanowisko;;resString1".
    // SkarboweDaneExportRow must keep the same shape.
    for (int n = 1; n <= 20; ++n)
        header += separator + QStringLiteral("resString") + QString::number(n);
    return header;
}

QString SkarboweDaneExportRow(const TSkarboweDane &record, const QString &separator)
{
    // Each field as an export's reader takes it (SeparatedField).
    const auto field = [&separator](const QString &text) {
        // SeparatedField takes a single character, so with a separator of any other length the
        // text goes in unchanged.
        return separator.size() == 1 ? SeparatedField(text, separator.at(0)) : text;
    };
    QString row;
    for (const TColumn &column : kExportColumns)
        row += field(record.*column.Field) + separator;
    for (int n = 1; n <= 20; ++n)
        row += separator + field(record.ResString(n));
    return row;
}

// Two records are equal when their export rows match, so DataUrodzenia, Osoba and KontoUrzedu3,
// which are not exported, do not count, while resString3 does.
bool SkarboweDaneEqual(const TSkarboweDane &a, const TSkarboweDane &b)
{
    const QString tab = QStringLiteral("\t");
    return SkarboweDaneExportRow(a, tab) == SkarboweDaneExportRow(b, tab);
}

bool SkarboweDaneIncomplete(const TSkarboweDane &r)
{
    for (const QString *field : {&r.Kraj, &r.Wojewodztwo, &r.Powiat, &r.Gmina, &r.Ulica, &r.Miejscowosc,
                                 &r.KodPocztowy, &r.Poczta, &r.NIP, &r.UrzadSkarbowy, &r.MiescowoscUrzedu})
        if (field->isEmpty())
            return true;
    // A person (Osoba 1) needs a birth date and both names; any other value needs the full name
    // and REGON instead.
    if (r.Osoba == 1)
        return r.DataUrodzenia == 0 || r.Nazwisko.isEmpty() || r.Imie.isEmpty();
    return r.Nazwapelna.isEmpty() || r.REGON.isEmpty();
}

void DaneToSkarboweDane(const TDane &dane, TSkarboweDane &record)
{
    // Starting from the present record keeps what is not set below, such as Stanowisko and
    // resString2 to resString20.
    TSkarboweDane r = record;
    // A birth date or a PESEL makes it a person even when Firma is filled; 0 needs Firma with
    // neither of them.
    r.Osoba = (dane.DataUrodzenia != 0 || !dane.PESEL.isEmpty() || dane.Firma.isEmpty()) ? 1 : 0;
    r.DataUrodzenia = dane.DataUrodzenia;
    r.Nazwisko = dane.Nazwisko;
    r.Nazwapelna = dane.Firma;
    r.Imie = dane.Imie;
    r.Kraj = dane.Kraj.isEmpty() ? QStringLiteral("Polska") : dane.Kraj;
    // Nothing in dane supplies this one, so SkarboweDaneIncomplete reports the record until it is
    // entered.
    r.Wojewodztwo.clear();
    r.Powiat = dane.Miasto;
    r.Gmina = dane.Miasto;
    r.Miejscowosc = dane.Miasto;
    r.Poczta = dane.Miasto;
    r.ResString(1) = dane.Miasto;
    r.Ulica = dane.Adres;
    r.NrDomu.clear();
    r.NrLokalu.clear();
    r.KodPocztowy = dane.Kod;
    r.NIP = dane.NIP;
    r.REGON = dane.Regon;

    // When no office is found for the NIP, the office fields and accounts keep their earlier
    // values.
    if (const std::optional<TUrzadSkarbowyInfo> office =
            Services().FindUrzadSkarbowy(dane.NIP, QStringLiteral("-222-3"))) {
        r.UrzadSkarbowy = office->Nazwa;
        r.AdresUrzedu = office->Adres;
        r.KodUrzedu = office->Kod;
        r.MiescowoscUrzedu = office->Miasto;
        // Konto may be empty, and calling it then would throw; the accounts stay as they were.
        if (office->Konto) {
            r.KontoUrzedu3 = office->Konto(QStringLiteral("-222-3"));
            r.KontoUrzeduVAT = office->Konto(QStringLiteral("-222-2"));
            r.KontoUrzeduCIT = office->Konto(QStringLiteral("-222-1"));
        }
    }
    record = r;
}
