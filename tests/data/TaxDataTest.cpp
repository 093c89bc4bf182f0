/*
 * Checks the tax data record: its stored byte form, the skipping of an empty one, its export as a
 * delimited row, equality, completeness, and its filling from a party. The tests share one filled
 * record, built afresh by each call, so a test can change its copy and still compare with an
 * unchanged one. Filling from a party also depends on a tax office finder registered in the global
 * services. Tests that touch that registry hold a guard, so that no finder passes from one test to
 * another.
 */
#include "data/TaxData.h"
#include "core/Dane.h"
#include "core/Exceptions.h"
#include "data/Services.h"
#include "data/VqxStream.h"

#include <gtest/gtest.h>

#include <functional>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace TaxDataTestFile {

namespace {

QString S(const char16_t *text) { return QString::fromUtf16(text); }

// Nearly every text differs from the others, so a field stored or exported in the wrong place
// shows up in a comparison. The town Łódź repeats in three fields, and a mix-up among those would
// not be seen.
TSkarboweDane FullRecord()
{
    TSkarboweDane r;
    r.Osoba = 1;
    r.DataUrodzenia = 16206.5;
    r.Nazwisko = S(u"Nowak");
    r.Imie = S(u"Anna");
    r.Nazwapelna = S(u"Nowak Usługi");
    r.Kraj = S(u"Polska");
    r.Wojewodztwo = S(u"łódzkie");
    r.Powiat = S(u"Łódź");
    r.Gmina = S(u"Łódź-Bałuty");
    r.Ulica = S(u"Polna");
    r.NrDomu = S(u"1");
    r.NrLokalu = S(u"2");
    r.Miejscowosc = S(u"Łódź");
    r.KodPocztowy = S(u"90-001");
    r.Poczta = S(u"Łódź 1");
    r.NIP = S(u"5260001246");
    r.REGON = S(u"012345675");
    r.UrzadSkarbowy = S(u"US Łódź-Bałuty");
    r.AdresUrzedu = S(u"Smugowa 10");
    r.KodUrzedu = S(u"91-433");
    r.MiescowoscUrzedu = S(u"Łódź");
    r.KontoUrzeduVAT = S(u"VAT-konto");
    r.KontoUrzeduCIT = S(u"CIT-konto");
    r.KontoUrzedu3 = S(u"trzecie konto");
    r.Stanowisko = S(u"właściciel");
    // The numbered texts count from 1, and each value carries its own number: r1 to r20.
    for (int n = 1; n <= 20; ++n)
        r.ResString(n) = S(u"r") + QString::number(n);
    return r;
}

QByteArray Saved(const TSkarboweDane &record)
{
    tVqxStream stream;
    SkarboweDaneSaveToStream(record, stream);
    return stream.Bytes();
}

// Resetting on both sides gives the test an empty registry and drops its finder afterwards. A
// finder may capture the test's local variables by reference, so it must not be called once the
// test has ended.
class ServicesGuard {
public:
    ServicesGuard() { ResetServices(); }
    ~ServicesGuard() { ResetServices(); }
};

} // namespace

TEST(TaxData, StoredFormRoundTripsAllButTheUnstoredFields)
{
    const TSkarboweDane original = FullRecord();
    const QByteArray bytes = Saved(original);

    tVqxStream strings(bytes);
    QStringList leading;
    // The 41 texts are 20 from the surname to the CIT account, then the position, then 20 numbered
    // places. Place n is at index 20 + n, so r4 is at 24 and r20 at 40.
    for (int i = 0; i < 41; ++i)
        leading.append(strings.ReadString());
    EXPECT_EQ(leading.first(), S(u"Nowak"));
    // Index 23, where r3 would be, holds the full name instead. The third numbered text is
    // therefore not stored, and neither is KontoUrzedu3.
    EXPECT_EQ(leading.mid(20, 4), (QStringList{S(u"właściciel"), S(u"r1"), S(u"r2"), S(u"Nowak Usługi")}));
    EXPECT_EQ(leading[24], S(u"r4"));
    EXPECT_EQ(leading.last(), S(u"r20"));
    EXPECT_EQ(strings.ReadDouble(), 16206.5);
    EXPECT_EQ(strings.ReadByte(), 1);
    // After the texts, the date and the person byte come 200 zero bytes, which belong to the
    // record and have to be read with it.
    EXPECT_EQ(strings.Remaining(), 200);
    EXPECT_EQ(bytes.right(200), QByteArray(200, '\0'));

    TSkarboweDane read;
    // The two unstored fields are given values beforehand, because loading is expected to leave
    // them alone rather than clear them.
    read.KontoUrzedu3 = S(u"przed");
    read.ResString(3) = S(u"też przed");
    tVqxStream in(bytes);
    SkarboweDaneLoadFromStream(read, in);
    EXPECT_EQ(in.Remaining(), 0);
    TSkarboweDane expected = original;
    expected.KontoUrzedu3 = S(u"przed");
    expected.ResString(3) = S(u"też przed");
    EXPECT_EQ(read, expected);

    // Only the last zero byte is missing, so every actual value could still be read. The load must
    // raise all the same, and must not have changed the target by then.
    QByteArray cut = bytes;
    cut.chop(1);
    tVqxStream shortStream(cut);
    TSkarboweDane untouched = FullRecord();
    EXPECT_THROW(SkarboweDaneLoadFromStream(untouched, shortStream), EReadError);
    EXPECT_EQ(untouched, FullRecord()) << "a failed read leaves the record as it was";
}

TEST(TaxData, OnlyTheStoredFormOfAnEmptyRecordIsSkipped)
{
    const QByteArray empty = Saved(TSkarboweDane());
    {
        // The extra byte stands for whatever follows in the stream: skipping has to consume
        // exactly the empty record and stop before it.
        tVqxStream in(empty + QByteArray("x"));
        EXPECT_TRUE(SkipEmptySkarboweDane(in));
        EXPECT_EQ(in.Remaining(), 1);
    }
    struct TCase {
        const char *Name;
        std::function<void(TSkarboweDane &)> Set;
    };
    // Each case sets a single value, at either end of the texts or in the date and person that
    // follow them, so a check that stops early or leaves out a part would fail.
    const TCase cases[] = {
        {"the last text", [](TSkarboweDane &r) { r.ResString(20) = S(u"r20"); }},
        {"the first text", [](TSkarboweDane &r) { r.Nazwisko = S(u"Nowak"); }},
        {"a birth date", [](TSkarboweDane &r) { r.DataUrodzenia = 1; }},
        {"a person", [](TSkarboweDane &r) { r.Osoba = 1; }},
    };
    for (const TCase &c : cases) {
        TSkarboweDane record;
        c.Set(record);
        tVqxStream in(Saved(record));
        EXPECT_FALSE(SkipEmptySkarboweDane(in)) << c.Name;
        // A refused skip puts the stream back at its start, so that the same record can then be
        // loaded in the ordinary way.
        EXPECT_EQ(in.Position(), 0) << c.Name;
    }
    // Cut short in the reserved bytes: not skipped, so reading raises.
    tVqxStream cut(empty.left(empty.size() - 1));
    EXPECT_FALSE(SkipEmptySkarboweDane(cut));
    EXPECT_EQ(cut.Position(), 0);
}

TEST(TaxData, ExportHeaderRowAndEquality)
{
    const QString header = SkarboweDaneExportHeader(S(u";"));
    // There are 43 columns: 22 named ones, one with an empty name after Stanowisko, and 20
    // numbered ones. Unlike the stored form, the export has both the full name, placed first, and
    // resString3.
    EXPECT_EQ(header, S(u"Nazwapelna;Nazwisko;Imie;Kraj;Wojewodztwo;Powiat;Gmina;Ulica;NrDomu;NrLokalu;Miejscowosc;"
                        u"KodPocztowy;Poczta;NIP;REGON;UrzadSkarbowy;AdresUrzedu;KodUrzedu;MiescowoscUrzedu;"
                        u"KontoUrzeduVAT;KontoUrzeduCIT;Stanowisko;;resString1;resString2;resString3;resString4;"
                        u"resString5;resString6;resString7;resString8;resString9;resString10;resString11;"
                        u"resString12;resString13;resString14;resString15;resString16;resString17;resString18;"
                        u"resString19;resString20"));
    const QString row = SkarboweDaneExportRow(FullRecord(), S(u";"));
    EXPECT_TRUE(row.startsWith(S(u"Nowak Usługi;Nowak;Anna;Polska;")));
    // The empty column is empty in the row too, which keeps r1 under resString1. The position
    // follows directly after the CIT account, as KontoUrzedu3 is not exported.
    EXPECT_TRUE(row.endsWith(S(u";CIT-konto;właściciel;;r1;r2;r3;r4;r5;r6;r7;r8;r9;r10;r11;r12;r13;r14;r15;r16;r17;"
                               u"r18;r19;r20")));

    // Equality passes over KontoUrzedu3 but does compare the third numbered text, although neither
    // of them is stored.
    TSkarboweDane other = FullRecord();
    other.KontoUrzedu3 = S(u"inne");
    EXPECT_TRUE(SkarboweDaneEqual(FullRecord(), other));
    other.ResString(3) = S(u"inne");
    EXPECT_FALSE(SkarboweDaneEqual(FullRecord(), other));
}

TEST(TaxData, Completeness)
{
    TSkarboweDane person = FullRecord();
    EXPECT_FALSE(SkarboweDaneIncomplete(person));
    // A birth date of 0 counts as not given, which makes a person's record incomplete.
    person.DataUrodzenia = 0;
    EXPECT_TRUE(SkarboweDaneIncomplete(person));

    TSkarboweDane firm = FullRecord();
    firm.Osoba = 0;
    firm.DataUrodzenia = 0;
    firm.Imie.clear();
    EXPECT_FALSE(SkarboweDaneIncomplete(firm)) << "a firm needs no birth date or first name";
    firm.REGON.clear();
    EXPECT_TRUE(SkarboweDaneIncomplete(firm));

    TSkarboweDane noOffice = FullRecord();
    noOffice.MiescowoscUrzedu.clear();
    EXPECT_TRUE(SkarboweDaneIncomplete(noOffice));
}

TEST(TaxData, FilledFromAPartyWithItsTaxOffice)
{
    ServicesGuard services;
    QString askedNip, askedKind;
    // The finder notes what it was asked and returns an office whose account function puts the tax
    // kind into its result. Each account field then shows the kind it was requested with: "-222-2"
    // gives "konto-222-2".
    Services().FindUrzadSkarbowy.Register([&](const QString &nip, const QString &kind) {
        askedNip = nip;
        askedKind = kind;
        TUrzadSkarbowyInfo office{S(u"US Warszawa-Mokotów"), S(u"Postępu 16"), S(u"02-676"), S(u"Warszawa"),
                                  [](const QString &taxKind) { return S(u"konto") + taxKind; }};
        return std::optional<TUrzadSkarbowyInfo>(office);
    });

    TDane firm;
    firm.Firma = S(u"Kowal SA");
    firm.Nazwisko = S(u"Kowal");
    firm.Imie = S(u"Jan");
    firm.Adres = S(u"Polna 1");
    firm.Kod = S(u"00-950");
    firm.Miasto = S(u"Warszawa");
    firm.NIP = S(u"5260001246");
    firm.Regon = S(u"012345675");
    TSkarboweDane r;
    // Two fields are filled in advance to tell apart what the derivation leaves from what it
    // overwrites: the position stays, while the house number is emptied.
    r.Stanowisko = S(u"prezes");
    r.NrDomu = S(u"9");
    DaneToSkarboweDane(firm, r);

    EXPECT_EQ(askedNip, S(u"5260001246"));
    EXPECT_EQ(askedKind, S(u"-222-3"));
    EXPECT_EQ(r.Osoba, 0);
    EXPECT_EQ(r.Nazwapelna, S(u"Kowal SA"));
    EXPECT_EQ(r.Kraj, S(u"Polska"));
    // The party has a single town, which goes into all five of these fields, the first numbered
    // text among them.
    for (const QString *town : {&r.Powiat, &r.Gmina, &r.Miejscowosc, &r.Poczta, &r.ResString(1)})
        EXPECT_EQ(*town, S(u"Warszawa"));
    EXPECT_EQ(r.Ulica, S(u"Polna 1"));
    EXPECT_EQ(r.NrDomu, QString());
    EXPECT_EQ(r.KodPocztowy, S(u"00-950"));
    EXPECT_EQ(r.REGON, S(u"012345675"));
    EXPECT_EQ(r.Stanowisko, S(u"prezes")) << "fields the party does not give stay";
    EXPECT_EQ(r.UrzadSkarbowy, S(u"US Warszawa-Mokotów"));
    EXPECT_EQ(r.AdresUrzedu, S(u"Postępu 16"));
    EXPECT_EQ(r.KodUrzedu, S(u"02-676"));
    EXPECT_EQ(r.MiescowoscUrzedu, S(u"Warszawa"));
    EXPECT_EQ(r.KontoUrzedu3, S(u"konto-222-3"));
    EXPECT_EQ(r.KontoUrzeduVAT, S(u"konto-222-2"));
    EXPECT_EQ(r.KontoUrzeduCIT, S(u"konto-222-1"));

    // Any of a birth date, a PESEL or no company makes a person.
    for (auto change : {+[](TDane &d) { d.DataUrodzenia = 20000; }, +[](TDane &d) { d.PESEL = S(u"44051401359"); },
                        +[](TDane &d) { d.Firma.clear(); }}) {
        // Every round starts from a fresh copy of the firm, so each change has to make a person by
        // itself.
        TDane person = firm;
        change(person);
        TSkarboweDane p;
        DaneToSkarboweDane(person, p);
        EXPECT_EQ(p.Osoba, 1);
    }

    // No office for the NIP: the office fields keep what they held.
    Services().FindUrzadSkarbowy.Register(
        [](const QString &, const QString &) { return std::optional<TUrzadSkarbowyInfo>(); });
    // A filled record is used here because in an empty one, office fields that were kept could not
    // be told from ones that were cleared. The country set on the party replaces Polska, so the
    // party's own fields are still copied when no office is found.
    TSkarboweDane kept = FullRecord();
    firm.Kraj = S(u"Niemcy");
    DaneToSkarboweDane(firm, kept);
    EXPECT_EQ(kept.Kraj, S(u"Niemcy"));
    EXPECT_EQ(kept.UrzadSkarbowy, S(u"US Łódź-Bałuty"));
    EXPECT_EQ(kept.KontoUrzedu3, S(u"trzecie konto"));
}

TEST(TaxData, WithoutTheTaxOfficeDatabaseTheDerivationRaises)
{
    // The reset at construction is what this test relies on: with no finder registered, the
    // derivation has to raise.
    ServicesGuard services;
    TSkarboweDane r = FullRecord();
    TDane party;
    party.Firma = S(u"Kowal SA");
    try {
        DaneToSkarboweDane(party, r);
        FAIL() << "the tax office cannot be found without its database";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), S(u"%Ta część programu jest niedostępna: baza urzędów skarbowych."));
    }
    // The party's name differs from the record's, so a partial copy would show. The derivation
    // must not write to the record before it knows that the office can be looked up.
    EXPECT_EQ(r, FullRecord()) << "nothing changed";
}

} // namespace TaxDataTestFile
