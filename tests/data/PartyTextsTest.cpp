/*
 * Checks the texts built from a party record (TDane): plain address and phone lines, HTML blocks,
 * and the NAME=value fields for printing. Most tests start from the filled record of Company(),
 * change or clear a few fields and compare the whole result, so separators and order are pinned
 * too. The formatters also read state shared by the process, the options from Opcje() and the
 * callbacks in Services(). The fixture resets both around each test and installs fake bank
 * callbacks, so a test that switches an option on does not affect the next one.
 */
#include "data/PartyTexts.h"
#include "core/Cp1250.h"
#include "core/Dates.h"
#include "core/EmailAddress.h"
#include "core/Exceptions.h"
#include "core/Options.h"
#include "data/Services.h"

#include <QStringList>
#include <gtest/gtest.h>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace PartyTextsTestFile {

namespace {

// Reads up to the terminating zero, so a literal with an embedded zero would be cut there. The u""
// literals keep Polish letters independent of the compiler's narrow character set.
QString S(const char16_t *text) { return QString::fromUtf16(text); }

// Code 150 in Windows-1250 is the en dash. Two spaces on each side belong to the expected
// separator, so trimming them would break the comparisons.
const QString kDash = S(u"  ") + Cp1250ToChar(150) + S(u"  ");
const QString kNbsp = Cp1250ToChar(160);

// Domestic and foreign data are both filled in (NIP and euNIP, Konto and IBAN), so an expected
// text shows which of them the formatter chose. The shipping fields, birth date and identity
// document stay unset; tests that need them set them on their own copy.
TDane Company()
{
    TDane d;
    d.ID = S(u"KOW");
    d.Nazwa = S(u"Kowal");
    // The ampersand makes escaping visible: HTML results must contain &amp;amp; here.
    d.Firma = S(u"Kowal & Syn");
    d.Dzial = S(u"Zakupy");
    d.Imie = S(u"Jan");
    d.Nazwisko = S(u"Kowal");
    d.Zwrot = S(u"Pan");
    d.Adres = S(u"Polna 1");
    d.Kod = S(u"00-950");
    d.Miasto = S(u"Warszawa");
    d.Kraj = S(u"Niemcy");
    d.NIP = S(u"5260001246");
    d.euNIP = S(u"DE123");
    d.Regon = S(u"012345675");
    d.PESEL = S(u"44051401359");
    d.Telefon = S(u"221234567");
    d.Komorka = S(u"601000000");
    d.GG = S(u"123");
    d.Faks = S(u"227654321");
    d.Email = S(u"a@b.pl");
    d.WWW = S(u"www.b.pl");
    d.Konto = S(u"61109010140000071219812874");
    d.IBAN = S(u"PL61109010140000071219812874");
    d.SWIFT = S(u"WBKPPLPP");
    d.Samochod = S(u"WA 1");
    d.DodatkoweDane = S(u"uwagi");
    return d;
}

// Fake payments services and the options at their defaults, for each test.
class PartyTexts : public ::testing::Test {
protected:
    // The reset has to come before the registrations, because ResetServices() drops registered
    // callbacks.
    void SetUp() override
    {
        ResetOpcjeToDefaults();
        ResetServices();
        // The brackets mark an account number that went through this callback; a number without
        // them was printed as stored.
        Services().FormatAccountNumber.Register([](const QString &konto) { return S(u"[") + konto + S(u"]"); });
        // Head office and branch return different texts, so a test can tell which callback
        // supplied the bank name. The "<" also shows whether the name was escaped.
        Services().BankHeadOfficeName.Register([](const QString &) { return S(u"Bank <X>"); });
        Services().BankBranchName.Register(
            [](const QString &konto) { return konto.isEmpty() ? S(u"-") : S(u"Oddział 1"); });
    }
    void TearDown() override
    {
        ResetServices();
        ResetOpcjeToDefaults();
    }
};

} // namespace

// Without a company the display name is surname first, while the person name is first name first.
// Once Firma is set it takes over the display name.
TEST_F(PartyTexts, NamesAndAddressLines)
{
    TDane d;
    d.Imie = S(u"Jan");
    d.Nazwisko = S(u"Nowak");
    EXPECT_EQ(DaneDisplayName(d), S(u"Nowak Jan"));
    EXPECT_EQ(DanePersonName(d), S(u"Jan Nowak"));
    d.Firma = S(u"Nowak SA");
    EXPECT_EQ(DaneDisplayName(d), S(u"Nowak SA"));
    EXPECT_EQ(DanePersonName(TDane()), QString());

    // Postcode and town are joined by a space and come before the street. The comma appears only
    // when there is something on both sides of it.
    const struct {
        const char16_t *Adres, *Kod, *Miasto, *Expected;
    } lines[] = {
        {u"", u"", u"Łódź", u"Łódź"},
        {u"Polna 1", u"", u"", u"Polna 1"},
        {u"Polna 1", u"90-001", u"Łódź", u"90-001 Łódź, Polna 1"},
        {u"Polna 1", u"90-001", u"", u"90-001, Polna 1"},
        {u"", u"", u"", u""},
    };
    for (const auto &c : lines) {
        TDane a;
        a.Adres = S(c.Adres);
        a.Kod = S(c.Kod);
        a.Miasto = S(c.Miasto);
        EXPECT_EQ(DaneAddressLine(a), S(c.Expected));
    }
    // Only the shipping street is set, so postcode and town are taken from the main address.
    TDane shipped = Company();
    shipped.AdresWysylki = S(u"Leśna 2");
    EXPECT_EQ(DaneShippingAddressLine(shipped), S(u"00-950 Warszawa, Leśna 2"));
}

TEST_F(PartyTexts, PhonesDetailsAndListLine)
{
    TDane d;
    EXPECT_EQ(DanePhonesHtml(d), QString());
    // The fax is assigned before the phone on purpose: the output order is fixed by the formatter,
    // phone first.
    d.Faks = S(u"22 7");
    d.Telefon = S(u"22 1");
    EXPECT_EQ(DanePhonesText(d), S(u"22 1, 22 7"));
    EXPECT_EQ(DanePhonesHtml(d), S(u"<IMG src=\"res://GRID_PHONE\"> 22 1, 22 7"));

    d.ID = S(u"NOW");
    d.Imie = S(u"Jan");
    d.Komorka = S(u"601");
    // Empty fields leave no line, and each line, the last included, ends with CR LF. The mobile
    // number follows the fax here, unlike in the summary HTML, where it precedes it.
    EXPECT_EQ(DaneDetailsText(d), S(u"[NOW]\r\nImię: Jan\r\nTelefon: 22 1\r\nFaks: 22 7\r\nKomórka: 601\r\n"));
    EXPECT_EQ(DaneDetailsText(TDane()), QString());

    const QString bullet = Cp1250ToChar(149);
    EXPECT_EQ(DaneListLine(Company()),
              S(u"(KOW) Kowal ") + bullet + S(u" Polna 1, 00-950 Warszawa ") + bullet + S(u" 5260001246 012345675"));
}

TEST_F(PartyTexts, ShortHtml)
{
    EXPECT_EQ(DaneShortHtml(TDane()), S(u"(-)"));
    TDane d;
    d.Firma = S(u"A<b>");
    d.Email = S(u"x@y.pl");
    // Only "<" is replaced; ">" stays as it is, so the expected text is A&amp;lt;b> and not a
    // fully escaped form.
    EXPECT_EQ(DaneShortHtml(d), S(u"A&lt;b>")) << "the company stands for the missing name";
    d.Miasto = S(u"Łódź");
    d.NIP = S(u"526");
    EXPECT_EQ(DaneShortHtml(d), S(u"A&lt;b><br>,  Łódź<br>NIP: 526"));
    EXPECT_EQ(DaneShortHtml(Company()), S(u"Kowal<br>Polna 1, 00-950 Warszawa<br>NIP: 5260001246"));
}

TEST_F(PartyTexts, AddressBlock)
{
    TDane d = Company();
    EXPECT_EQ(DaneAddressBlockHtml(d),
              S(u"Pan Jan Kowal<br>Kowal &amp; Syn<br>Zakupy<br>Polna 1<br><b>00-950 Warszawa"));
    d.AdresWysylki = S(u"Leśna 2");
    d.MiastoWysylki = S(u"Łódź");
    d.Dzial.clear();
    // The false argument leaves out the salutation "Pan". Shipping values replace the main ones
    // field by field: street and town change, while 00-950 remains from the main address. The
    // cleared department leaves no empty line.
    EXPECT_EQ(DaneAddressBlockHtmlEx(d, false), S(u"Jan Kowal<br>Kowal &amp; Syn<br>Leśna 2<br><b>00-950 Łódź"));
    // Without a surname the person line disappears, although the first name and salutation are
    // still set.
    d.Nazwisko.clear();
    d.Firma.clear();
    EXPECT_EQ(DaneAddressBlockHtml(d), S(u"Leśna 2<br><b>00-950 Łódź"));
}

TEST_F(PartyTexts, SummaryHtml)
{
    const TDane d = Company();
    // The link is built with MailtoLink() itself, so this test checks its place in the summary and
    // not its markup. The account has no brackets: the summary prints it without the formatting
    // callback.
    const QString start = MailtoLink(u"a@b.pl", false) +
                          S(u"Kowal &amp; Syn<br>00-950 Warszawa, Polna 1<br>221234567, 601000000, 227654321<br>"
                            u"61109010140000071219812874");
    EXPECT_EQ(DaneSummaryHtml(d), start);
    Opcje().DrukujNazweBanku = true;
    EXPECT_EQ(DaneSummaryHtml(d), start + S(u"<br>Bank &lt;X>"));
    // The bank option is still on, but without an account number there is no bank line.
    TDane noAccount = d;
    noAccount.Konto.clear();
    EXPECT_FALSE(DaneSummaryHtml(noAccount).contains(S(u"Bank")));
}

TEST_F(PartyTexts, FormatDaneHtmlDomesticWithEverything)
{
    Opcje().DrukujNazweBanku = true;
    // The flags are positional, so check each against the expected text when changing the
    // signature. With the last one false the country and EU number are left out, even though the
    // record has them, and the account is printed through the callback, in brackets. PESEL is
    // filled in but absent beside REGON.
    EXPECT_EQ(FormatDaneHtml(Company(), true, true, true, true, true, true, false),
              S(u"<fakturatextfont>ID: KOW<br></i><b>Kowal &amp; Syn</b><br>Polna 1, 00-950 Warszawa<br>uwagi<br>"
                u"NIP: 5260001246") +
                  kDash + S(u"REGON: 012345675<br>tel.: 221234567") + kDash + S(u"kom.: 601000000") + kDash +
                  S(u"GG: 123") + kDash + S(u"faks: 227654321<br>e-mail:") + kNbsp + S(u"<U>a@b.pl</U><br>WWW:") +
                  kNbsp +
                  S(u"<U>www.b.pl</U><br>konto: [61109010140000071219812874]<br>bank: Bank &lt;X>"
                    u"<br>numer rejestracyjny pojazdu: WA 1"));
}

TEST_F(PartyTexts, FormatDaneHtmlForeign)
{
    // On an invoice: the country first, the EU number instead of the NIP, IBAN and SWIFT.
    EXPECT_EQ(FormatDaneHtml(Company(), false, true, false, false, false, true, true),
              S(u"<fakturatextfont></i><b>Kowal &amp; Syn</b><br>Niemcy, 00-950 Warszawa, Polna 1<br>uwagi<br>"
                u"NIP UE: DE123") +
                  kDash + S(u"REGON: 012345675<br>IBAN: PL61109010140000071219812874<br>SWIFT: WBKPPLPP"));

    // Without a country the domestic order; outside an invoice the domestic NIP and the contacts.
    TDane d = Company();
    // With the company and REGON cleared, the name falls back to surname first and PESEL appears
    // after the NIP.
    d.Kraj.clear();
    d.Firma.clear();
    d.Regon.clear();
    d.Komorka.clear();
    d.Email.clear();
    d.WWW.clear();
    EXPECT_EQ(FormatDaneHtml(d, false, false, true, false, false, false, true),
              S(u"<textfont></i><b>Kowal Jan</b><br>Polna 1, 00-950 Warszawa<br>uwagi<br>NIP: 5260001246") + kDash +
                  S(u"PESEL: 44051401359<br>tel.: 221234567") + kDash + S(u"faks: 227654321<br>"));

    // An empty record gives the bare placeholder, without a font tag, even with each flag on.
    EXPECT_EQ(FormatDaneHtml(TDane(), true, true, true, true, true, true, true), S(u"(-)"));
}

TEST_F(PartyTexts, DocumentBlockFollowsThePrintOptions)
{
    TDane d = Company();
    Opcje().DrukujNumerKomorki = false;
    Opcje().NaFakturzeWszystkieDostepneDane = false;
    // The block is a finished string, so it has to be built again after the options change. The
    // account is expected even with both options off.
    QString html = DaneHtmlForDocument(d, false);
    EXPECT_FALSE(html.contains(S(u"tel.:")));
    EXPECT_FALSE(html.contains(S(u"ID:")));
    EXPECT_FALSE(html.contains(S(u"pojazdu")));
    EXPECT_TRUE(html.contains(S(u"konto: [")));
    Opcje().DrukujNumerKomorki = true;
    Opcje().NaFakturzeWszystkieDostepneDane = true;
    html = DaneHtmlForDocument(d, false);
    EXPECT_TRUE(html.contains(S(u"kom.: 601000000")));
    EXPECT_TRUE(html.contains(S(u"tel.: 221234567")));
}

TEST_F(PartyTexts, PrintFieldsInOrder)
{
    TDane d = Company();
    d.DataUrodzenia = EncodeDate(1944, 5, 14);
    d.Dowod = S(u"ABC");
    // The existing entry proves that fields are appended to the list and not written over it. It
    // also shifts the indexes below by one: the bare prefix is at 1, PEŁNEDANE at 2.
    QStringList fields = {S(u"INNE=1")};
    AddDaneStdPola(fields, S(u"NABYWCA"), d, true, false, true);

    QStringList keys;
    // Cuts at the first equals sign, so values that contain one, such as HTML attributes, do not
    // disturb the key.
    for (const QString &line : fields)
        keys.append(line.left(line.indexOf(QLatin1Char('='))));
    QStringList expected = {S(u"INNE"), S(u"NABYWCA")};
    for (const char16_t *name : {u"PEŁNEDANE",
                                 u"DANE",
                                 u"NAZWA",
                                 u"NAZWAADRES",
                                 u"DANEWYSYŁKI",
                                 u"KRÓTKIEDANE",
                                 u"IMIĘNAZWISKO",
                                 u"ZWROT",
                                 u"IMIĘ",
                                 u"NAZWISKO",
                                 u"FIRMA",
                                 u"DZIAŁ",
                                 u"ULICA",
                                 u"KOD",
                                 u"MIASTO",
                                 u"KONTO",
                                 u"BANK",
                                 u"NIP",
                                 u"NIP-EU",
                                 u"NIP-UE",
                                 u"IBAN",
                                 u"SWIFT",
                                 u"REGON",
                                 u"PESEL",
                                 u"SAMOCHÓD",
                                 u"EMAIL",
                                 u"WWW",
                                 u"TELEFON",
                                 u"FAKS",
                                 u"KOMÓRKA",
                                 u"DATA-URODZENIA",
                                 u"MIEJSCE-URODZENIA",
                                 u"IMIONA-RODZICÓW",
                                 u"DOWÓD",
                                 u"DOWÓD-WYSTAWCA",
                                 u"DOWÓD-DATAWYSTAWIENIA"})
        expected.append(S(u"NABYWCA-") + S(name));
    EXPECT_EQ(keys, expected);

    // Composite fields are compared with the functions that build them, so a change of their
    // layout needs correcting only in the tests of those functions.
    EXPECT_EQ(fields[1], S(u"NABYWCA=") + DaneShortHtml(d));
    EXPECT_EQ(fields[2], S(u"NABYWCA-PEŁNEDANE=") + FormatDaneHtml(d, false, true, true, false, true, true, false));
    EXPECT_TRUE(fields.contains(S(u"NABYWCA-DANE=") + DaneSummaryHtml(d)));
    EXPECT_TRUE(fields.contains(S(u"NABYWCA-NAZWAADRES=") + DaneAddressBlockHtml(d)));
    EXPECT_TRUE(fields.contains(S(u"NABYWCA-FIRMA=Kowal &amp; Syn")));
    EXPECT_TRUE(fields.contains(S(u"NABYWCA-IMIĘNAZWISKO=Jan Kowal")));
    // This field takes the branch name, whereas the summary and the full block print the head
    // office.
    EXPECT_TRUE(fields.contains(S(u"NABYWCA-BANK=Oddział 1")));
    EXPECT_TRUE(fields.contains(S(u"NABYWCA-NIP-UE=DE123")));
    EXPECT_TRUE(fields.contains(S(u"NABYWCA-DATA-URODZENIA=14-05-1944")));
    EXPECT_TRUE(fields.contains(S(u"NABYWCA-DOWÓD=ABC")));

    // The option to print identifiers reaches the full block; no prefix gives the names alone.
    Opcje().DrukujIDkontrahenta = true;
    QStringList plain;
    AddDaneStdPola(plain, QString(), TDane(), false, false, false);
    EXPECT_EQ(plain[0], S(u"=(-)"));
    EXPECT_EQ(plain[1], S(u"PEŁNEDANE=(-)"));
    // The list was empty, so index 0 is the bare prefix and the 31st name is at 31. An unset date
    // gives an empty value.
    EXPECT_EQ(plain[31], S(u"DATA-URODZENIA="));
    EXPECT_EQ(plain.last(), S(u"DOWÓD-DATAWYSTAWIENIA="));
    // Cleared because the call appends; index 1 is then the full block of this call.
    fields.clear();
    AddDaneStdPola(fields, S(u"N"), d, false, false, false);
    EXPECT_TRUE(fields[1].startsWith(S(u"N-PEŁNEDANE=<textfont>ID: KOW<br>")));
}

TEST_F(PartyTexts, MissingPaymentsServiceRaisesInsteadOfGuessing)
{
    // Removes the callbacks that SetUp() registered, so formatting the domestic account has
    // nothing to call.
    ResetServices();
    TDane d = Company();
    try {
        FormatDaneHtml(d, false, true, false, false, false, true, false);
        FAIL() << "an account cannot be grouped without the payments services";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), S(u"%Ta część programu jest niedostępna: zapis numerów kont bankowych."));
    }
    // Without an account the formatting service is not needed, so the same call must succeed while
    // the services are still missing.
    d.Konto.clear();
    EXPECT_NO_THROW(FormatDaneHtml(d, false, true, false, false, false, true, false));
}

} // namespace PartyTextsTestFile
