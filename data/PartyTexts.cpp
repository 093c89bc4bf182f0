/*
 * Turns the fields of one party into text in three layers. Plain lines come first, and the cell
 * and print markup is then put together from those lines or from the fields, with values escaped
 * as they go in between the tags. AddDaneStdPola sits on top: it runs the block builders and
 * appends their results, with the single fields, as KEY=value lines for the template filler. No
 * state is kept between calls, but print options and bank data are read through Opcje() and
 * Services() at the moment of the call.
 */
#include "data/PartyTexts.h"

#include "data/SharedParty.h"

#include "core/Cp1250.h"
#include "core/DateTimeFormat.h"
#include "core/EmailAddress.h"
#include "core/Options.h"
#include "core/TextMarkup.h"
#include "data/PartyRecord.h"
#include "data/Services.h"

namespace {

// Add it outside EscapeMarkup; passed through there it would print as text instead of breaking the
// line.
const QString kBr = QStringLiteral("<br>");

// The given parts joined by the separator.
QString JoinGiven(std::initializer_list<QString> parts, const QString &separator)
{
    QString out;
    for (const QString &part : parts)
        if (!part.isEmpty())
            AppendWithSeparator(out, part, separator);
    return out;
}

// The label and the value when the value is given, else nothing.
QString Labelled(const QString &label, const QString &value) { return value.isEmpty() ? QString() : label + value; }

} // namespace

// ---- Plain texts -------------------------------------------------------------

namespace {

// Of a party record or of the fields a shared party hands out.
template <class Party> QString displayNameOf(const Party &dane)
{
    // Never empty: a party with neither company nor names gives a lone blank, so callers that care
    // test the fields or DaneIsEmpty, not this result.
    return dane.Firma.isEmpty() ? dane.Nazwisko + QLatin1Char(' ') + dane.Imie : dane.Firma;
}

template <class Party> QString addressLineOf(const Party &dane)
{
    // The inner join comes out empty when both code and town are missing, and the outer one then
    // drops it with its comma. "00-001", "Warszawa", "Prosta 1" give "00-001 Warszawa, Prosta 1";
    // without the code, "Warszawa, Prosta 1".
    return JoinGiven({JoinGiven({dane.Kod, dane.Miasto}, QStringLiteral(" ")), dane.Adres}, QStringLiteral(", "));
}

} // namespace

QString DaneDisplayName(const TDane &dane) { return displayNameOf(dane); }

namespace {

// The three fields of a shared party its display name reads, found alone: a
// sort of 100,000 rows by buyer asks for it 100,000 times.
struct TNameFields {
    // The member names must stay those of TDane, because displayNameOf reads them by name. Being
    // references, they must not be kept beyond the strings they are bound to.
    const QString &Firma, &Nazwisko, &Imie;
};

} // namespace

QString DaneDisplayName(const TSharedDane &dane)
{
    // Values are matched to the members by position. All three are strings, so a swapped pair
    // would still compile and show the wrong name.
    return displayNameOf(
        TNameFields{dane.Text(&TDane::Firma), dane.Text(&TDane::Nazwisko), dane.Text(&TDane::Imie)});
}

QString DanePersonName(const TDane &dane)
{
    // Without this test two empty names would give a lone blank. The first name leads here, while
    // DaneDisplayName puts the last name first.
    if (dane.Imie.isEmpty() && dane.Nazwisko.isEmpty())
        return QString();
    return dane.Imie + QLatin1Char(' ') + dane.Nazwisko;
}

QString DaneAddressLine(const TDane &dane) { return addressLineOf(dane); }

// The operator is called by name to get the object it returns, since addressLineOf reads its
// fields with a dot. A temporary returned here lives until the whole expression is done, thus
// until the line is built.
QString DaneAddressLine(const TSharedDane &dane) { return addressLineOf(dane.operator->()); }

QString DaneShippingAddressLine(const TDane &dane) { return DaneAddressLine(DaneWithShippingAddress(dane)); }

QString DanePhonesText(const TDane &dane)
{
    return JoinGiven({dane.Telefon, dane.Komorka, dane.Faks}, QStringLiteral(", "));
}

QString DaneDetailsText(const TDane &dane)
{
    // The order of the entries is the order of the output lines. The pointers refer to fields of
    // the caller's record, so nothing is copied before it is known to be given.
    const std::pair<const char16_t *, const QString *> lines[] = {
        {u"Imię: ", &dane.Imie},       {u"Nazwisko: ", &dane.Nazwisko}, {u"Firma: ", &dane.Firma},
        {u"Dział: ", &dane.Dzial},     {u"Adres: ", &dane.Adres},       {u"Kod: ", &dane.Kod},
        {u"Miasto: ", &dane.Miasto},   {u"Konto: ", &dane.Konto},       {u"NIP: ", &dane.NIP},
        {u"REGON: ", &dane.Regon},     {u"PESEL: ", &dane.PESEL},       {u"Email: ", &dane.Email},
        {u"WWW: ", &dane.WWW},         {u"Telefon: ", &dane.Telefon},   {u"Faks: ", &dane.Faks},
        {u"GG: ", &dane.GG},           {u"Komórka: ", &dane.Komorka},
    };
    QString text;
    // The ID has brackets instead of a label, so it stays out of the table: "12" gives "[12]" and
    // a line end.
    if (!dane.ID.isEmpty())
        text += QLatin1Char('[') + dane.ID + QLatin1Char(']') + kCrLfText;
    for (const auto &[label, field] : lines)
        if (!field->isEmpty())
            text += QString::fromUtf16(label) + *field + kCrLfText;
    return text;
}

QString DaneListLine(const TDane &dane)
{
    // Byte 149 of code page 1250 is the bullet character.
    const QString bullet = QStringLiteral(" ") + Cp1250ToChar(149) + QLatin1Char(' ');
    // The separators are fixed, unlike in DaneAddressLine: an empty field leaves its comma, blank
    // or bullet in place.
    return QLatin1Char('(') + dane.ID + QStringLiteral(") ") + dane.Nazwa + bullet + dane.Adres +
           QStringLiteral(", ") + dane.Kod + QLatin1Char(' ') + dane.Miasto + bullet + dane.NIP +
           QLatin1Char(' ') + dane.Regon;
}

// ---- Cell markup -----------------------------------------------------------------

QString DanePhonesHtml(const TDane &dane)
{
    // The number text is tested before the icon is added, so a party without numbers gets no icon
    // on its own.
    const QString phones = DanePhonesText(dane);
    return phones.isEmpty() ? QString() : QStringLiteral("<IMG src=\"res://GRID_PHONE\"> ") + EscapeMarkup(phones);
}

QString DaneShortHtml(const TDane &dane)
{
    if (DaneIsEmpty(dane))
        return QStringLiteral("(-)");
    QString name = dane.Nazwa;
    // Nazwa is tried first, which DaneDisplayName does not read at all, so the two can show
    // different names for one party.
    if (name.isEmpty())
        name = dane.Firma;
    if (name.isEmpty())
        name = dane.Imie + QLatin1Char(' ') + dane.Nazwisko;
    QString html = EscapeMarkup(name);
    // One given field brings in all the separators: a town "Opole" alone gives "<br>,  Opole",
    // with two blanks after the comma.
    if (!dane.Adres.isEmpty() || !dane.Kod.isEmpty() || !dane.Miasto.isEmpty())
        html += kBr + EscapeMarkup(dane.Adres) + QStringLiteral(", ") + EscapeMarkup(dane.Kod) + QLatin1Char(' ') + EscapeMarkup(dane.Miasto);
    if (!dane.NIP.isEmpty())
        html += QStringLiteral("<br>NIP: ") + EscapeMarkup(dane.NIP);
    return html;
}

QString DaneAddressBlockHtmlEx(const TDane &dane, bool withSalutation)
{
    QString html;
    // The last name decides on the whole line; a first name or salutation without it is not shown.
    // In the same way Dzial appears only beneath a company.
    if (!dane.Nazwisko.isEmpty()) {
        if (withSalutation && !dane.Zwrot.isEmpty())
            html += EscapeMarkup(dane.Zwrot) + QLatin1Char(' ');
        html += EscapeMarkup(dane.Imie) + QLatin1Char(' ') + EscapeMarkup(dane.Nazwisko) + kBr;
    }
    if (!dane.Firma.isEmpty()) {
        html += EscapeMarkup(dane.Firma) + kBr;
        if (!dane.Dzial.isEmpty())
            html += EscapeMarkup(dane.Dzial) + kBr;
    }
    // The choice is made field by field, so a shipping address given in part is completed from the
    // main one.
    auto either = [](const QString &shipping, const QString &main) { return EscapeMarkup(shipping.isEmpty() ? main : shipping); };
    html += either(dane.AdresWysylki, dane.Adres) + QStringLiteral("<br><b>") + either(dane.KodWysylki, dane.Kod) +
            QLatin1Char(' ') + either(dane.MiastoWysylki, dane.Miasto);
    return html;
}

QString DaneAddressBlockHtml(const TDane &dane) { return DaneAddressBlockHtmlEx(dane, true); }

QString DaneSummaryHtml(const TDane &dane)
{
    // The link around the mail icon, followed by a blank, leads the name.
    QString html = MailtoLink(dane.Email, false) + EscapeMarkup(DaneDisplayName(dane)) + kBr + EscapeMarkup(DaneAddressLine(dane)) + kBr +
                   EscapeMarkup(DanePhonesText(dane));
    if (!dane.Konto.isEmpty()) {
        html += kBr + EscapeMarkup(dane.Konto);
        // The bank service is asked only for a party with an account and with the option on.
        if (Opcje().DrukujNazweBanku)
            html += kBr + EscapeMarkup(Services().BankHeadOfficeName(dane.Konto));
    }
    return html;
}

// ---- Print markup and template fields ----------------------------------------------

QString FormatDaneHtml(const TDane &dane, bool showId, bool invoiceFont, bool showCar, bool showMobile,
                       bool showContacts, bool showAccount, bool foreign)
{
    // Leaves before the font tag is written, so the "(-)" carries no font of its own.
    if (DaneIsEmpty(dane))
        return QStringLiteral("(-)");
    // Byte 150 of code page 1250 is the en dash; it parts both the identifiers and the contacts.
    const QString dashes = QStringLiteral("  ") + Cp1250ToChar(150) + QStringLiteral("  ");

    QString html = invoiceFont ? QStringLiteral("<fakturatextfont>") : QStringLiteral("<textfont>");
    if (showId)
        html += QStringLiteral("ID: ") + EscapeMarkup(dane.ID) + kBr;
    html += QStringLiteral("</i><b>") + EscapeMarkup(DaneDisplayName(dane)) + QStringLiteral("</b><br>");
    // A foreign party without a country falls to the domestic order, street first. With one, the
    // line reads like "Niemcy, 10115 Berlin, Hauptstr. 1".
    if (foreign && !dane.Kraj.isEmpty())
        html += EscapeMarkup(dane.Kraj) + QStringLiteral(", ") + EscapeMarkup(dane.Kod) + QLatin1Char(' ') + EscapeMarkup(dane.Miasto) +
                QStringLiteral(", ") + EscapeMarkup(dane.Adres) + kBr;
    else
        html += EscapeMarkup(dane.Adres) + QStringLiteral(", ") + EscapeMarkup(dane.Kod) + QLatin1Char(' ') + EscapeMarkup(dane.Miasto) + kBr;
    if (!dane.DodatkoweDane.isEmpty())
        html += EscapeMarkup(dane.DodatkoweDane) + kBr;

    // The EU number replaces the NIP only if all three conditions hold; a foreign party without
    // one still shows its NIP.
    QString ids = foreign && invoiceFont && !dane.euNIP.isEmpty() ? QStringLiteral("NIP UE: ") + EscapeMarkup(dane.euNIP)
                                                                   : Labelled(QStringLiteral("NIP: "), EscapeMarkup(dane.NIP));
    AppendWithSeparator(ids, Labelled(QStringLiteral("REGON: "), EscapeMarkup(dane.Regon)), dashes);
    // An empty Firma marks a person, the same test that makes displayNameOf use the personal
    // names.
    if (dane.Firma.isEmpty())
        AppendWithSeparator(ids, Labelled(QStringLiteral("PESEL: "), EscapeMarkup(dane.PESEL)), dashes);
    if (!ids.isEmpty())
        html += ids + kBr;

    // showContacts matters only in the invoice font; in the ordinary text font the contact lines
    // are always considered.
    if (showContacts || !invoiceFont) {
        QString contacts = Labelled(QStringLiteral("tel.: "), EscapeMarkup(dane.Telefon));
        if (showMobile) {
            AppendWithSeparator(contacts, Labelled(QStringLiteral("kom.: "), EscapeMarkup(dane.Komorka)), dashes);
            AppendWithSeparator(contacts, Labelled(QStringLiteral("GG: "), EscapeMarkup(dane.GG)), dashes);
        }
        AppendWithSeparator(contacts, Labelled(QStringLiteral("faks: "), EscapeMarkup(dane.Faks)), dashes);
        if (!contacts.isEmpty())
            html += contacts + kBr;
        // Byte 160 is the no-break space, which keeps a label on the same line as the start of its
        // value.
        const QChar nbsp = Cp1250ToChar(160);
        auto underlined = [&](const char16_t *label, const QString &value) {
            if (!value.isEmpty())
                html += QString::fromUtf16(label) + nbsp + QStringLiteral("<U>") + EscapeMarkup(value) +
                        QStringLiteral("</U>") + kBr;
        };
        underlined(u"e-mail:", dane.Email);
        underlined(u"WWW:", dane.WWW);
    }

    // Konto decides for the foreign form too: IBAN and SWIFT are printed only when Konto is
    // filled.
    if (showAccount && !dane.Konto.isEmpty()) {
        if (foreign) {
            html += QStringLiteral("IBAN: ") + EscapeMarkup(dane.IBAN) + QStringLiteral("<br>SWIFT: ") + EscapeMarkup(dane.SWIFT);
        } else {
            html += QStringLiteral("konto: ") + EscapeMarkup(Services().FormatAccountNumber(dane.Konto));
            if (Opcje().DrukujNazweBanku) {
                const QString bank = Services().BankHeadOfficeName(dane.Konto);
                // A bank without a known name leaves out the label as well.
                if (!bank.isEmpty())
                    html += QStringLiteral("<br>bank: ") + EscapeMarkup(bank);
            }
        }
    }
    // The account text ends without a break, so this line brings its own in front.
    if (invoiceFont && showCar && !dane.Samochod.isEmpty())
        html += QStringLiteral("<br>numer rejestracyjny pojazdu: ") + EscapeMarkup(dane.Samochod);
    return html;
}

QString DaneHtmlForDocument(const TDane &dane, bool foreign)
{
    const TOpcje &o = Opcje();
    // The flags go by position: no ID, invoice font, no vehicle, then the two options and the
    // account. As the font is the invoice one, the second option really decides on the contacts.
    return FormatDaneHtml(dane, false, true, false, o.DrukujNumerKomorki, o.NaFakturzeWszystkieDostepneDane, true,
                          foreign);
}

void AddDaneStdPola(QStringList &strings, const QString &prefix, const TDane &dane, bool invoiceFont, bool foreign,
                    bool showAccount)
{
    auto add = [&](const char16_t *name, const QString &value) {
        const QString key = QString::fromUtf16(name);
        // The filler splits a line at its first '=', so a value may hold that sign but a prefix or
        // name must not. "NABYWCA" and "NIP" make "NABYWCA-NIP=" and the value.
        strings.append((prefix.isEmpty() ? key : prefix + QLatin1Char('-') + key) + QLatin1Char('=') + value);
    };
    // Plain fields go into print markup as well.
    auto addText = [&](const char16_t *name, const QString &value) { add(name, EscapeMarkup(value)); };

    // The bare prefix is itself a key, so "[NABYWCA]" prints the short form, the same text as
    // KRÓTKIEDANE below.
    strings.append(prefix + QLatin1Char('=') + DaneShortHtml(dane));
    // Goes through add, not addText, because escaping would print its tags as text. The name
    // inside is already in "<b>", so the filler puts no further bold around the block.
    add(u"PEŁNEDANE",
        FormatDaneHtml(dane, Opcje().DrukujIDkontrahenta, invoiceFont, true, false, true, showAccount, foreign));
    add(u"DANE", DaneSummaryHtml(dane));
    addText(u"NAZWA", dane.Nazwa);
    add(u"NAZWAADRES", DaneAddressBlockHtml(dane));
    // The same text as NAZWAADRES, since that block already prefers the shipping fields.
    add(u"DANEWYSYŁKI", DaneAddressBlockHtml(dane));
    add(u"KRÓTKIEDANE", DaneShortHtml(dane));
    addText(u"IMIĘNAZWISKO", DanePersonName(dane));
    addText(u"ZWROT", dane.Zwrot);
    addText(u"IMIĘ", dane.Imie);
    addText(u"NAZWISKO", dane.Nazwisko);
    addText(u"FIRMA", dane.Firma);
    addText(u"DZIAŁ", dane.Dzial);
    addText(u"ULICA", dane.Adres);
    addText(u"KOD", dane.Kod);
    addText(u"MIASTO", dane.Miasto);
    addText(u"KONTO", dane.Konto);
    // Only a party with an account asks the bank list for its branch.
    addText(u"BANK", dane.Konto.trimmed().isEmpty() ? QString() : Services().BankBranchName(dane.Konto));
    addText(u"NIP", dane.NIP);
    // Two spellings of one field; templates may use either key.
    addText(u"NIP-EU", dane.euNIP);
    addText(u"NIP-UE", dane.euNIP);
    addText(u"IBAN", dane.IBAN);
    addText(u"SWIFT", dane.SWIFT);
    addText(u"REGON", dane.Regon);
    addText(u"PESEL", dane.PESEL);
    addText(u"SAMOCHÓD", dane.Samochod);
    addText(u"EMAIL", dane.Email);
    addText(u"WWW", dane.WWW);
    addText(u"TELEFON", dane.Telefon);
    addText(u"FAKS", dane.Faks);
    addText(u"KOMÓRKA", dane.Komorka);
    // The only date formatted here; DowodDataW below is passed on as the text it holds.
    addText(u"DATA-URODZENIA", FormatDateShort(dane.DataUrodzenia));
    addText(u"MIEJSCE-URODZENIA", dane.MiejsceUrodzenia);
    addText(u"IMIONA-RODZICÓW", dane.ImieOjcaMatki);
    addText(u"DOWÓD", dane.Dowod);
    addText(u"DOWÓD-WYSTAWCA", dane.DowodWystawca);
    addText(u"DOWÓD-DATAWYSTAWIENIA", dane.DowodDataW);
}
