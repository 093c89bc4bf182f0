/*
 * Checks the party record TDane through its forms (a stream of '|'-joined records, registry
 * values, tab rows, an export row) and through the completeness and formal checks made on it. Most
 * tests start from one full party, so that a dropped or swapped field shows as an inequality.
 * Small helpers turn a party into stream bytes, bytes into plain strings, and hand-made strings
 * into a party, so writing and reading can each be tested without the other. The validation tests
 * depend on services reached through Services(), so a guard resets these around each test, and
 * where ages matter the clock is fixed as well.
 */
#include "data/PartyRecord.h"
#include "core/Dates.h"
#include "core/Exceptions.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "data/Services.h"
#include "data/SharedParty.h"
#include "data/VqxStream.h"
#include "support/FixedClock.h"
#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace PartyRecordTestFile {

namespace {

// Reads up to the terminating zero, so a text with a zero inside would be cut. UTF-16 literals
// keep the Polish letters independent of the narrow character set of the build.
QString S(const char16_t *text) { return QString::fromUtf16(text); }

// A party with every field different from the others.
TDane FullParty()
{
    TDane d;
    // Not zero on purpose: the stream and the registry do not carry this field, and the tests
    // expect it back as 0.
    d.Reserved = 77;
    d.ID = S(u"KOW-WAR");
    d.Nazwa = S(u"Kowalski i Syn");
    d.Zwrot = S(u"Pan");
    d.Imie = S(u"Jan");
    d.Nazwisko = S(u"Kowalski");
    d.Firma = S(u"Kowalski i Syn Sp. z o.o.");
    d.Dzial = S(u"Dział zakupów");
    d.Adres = S(u"Polna 1");
    d.Kod = S(u"00-950");
    d.Miasto = S(u"Warszawa");
    d.Kraj = S(u"Polska");
    d.AdresWysylki = S(u"Leśna 2");
    d.KodWysylki = S(u"90-001");
    d.MiastoWysylki = S(u"Łódź");
    d.Bank = S(u"nazwa banku");
    d.Konto = S(u"61109010140000071219812874");
    d.NIP = S(u"5260001246");
    d.euNIP = S(u"PL5260001246");
    d.SWIFT = S(u"WBKPPLPP");
    d.IBAN = S(u"PL61109010140000071219812874");
    d.Regon = S(u"012345675");
    d.PESEL = S(u"44051401359");
    d.Paszport = S(u"AB1234567");
    d.Samochod = S(u"WA 12345");
    d.Dowod = S(u"ABC123456");
    d.DowodWystawca = S(u"Prezydent m.st. Warszawy");
    d.DowodDataW = S(u"1-02-2003");
    d.Email = S(u"jan@kowalski.pl");
    d.WWW = S(u"www.kowalski.pl");
    d.Telefon = S(u"22 123 45 67");
    d.Faks = S(u"22 765 43 21");
    d.GG = S(u"1234567");
    d.Komorka = S(u"601 000 000");
    d.DodatkoweDane = S(u"uwagi");
    d.ImieOjcaMatki = S(u"Adam, Ewa");
    d.Uzupelnienie = S(u"uzupełnienie");
    d.MiejsceUrodzenia = S(u"Radom");
    // 14 May 1944 is day 16206, and 0.75 adds a part of a day. The fraction tells the forms apart:
    // the stream stores 16206, the comparison row shows 16206,75.
    d.DataUrodzenia = EncodeDate(1944, 5, 14) + 0.75;
    return d;
}

// Each call uses a new stream, so the result holds exactly one party and two results can be
// compared byte by byte.
QByteArray Written(const TDane &dane)
{
    tVqxStream stream;
    WriteDane(dane, stream);
    return stream.Bytes();
}

// Splits the bytes with the stream's own string reading and not with ReadDane, so the caller sees
// the raw records before any repair is made to them.
QStringList RecordsOf(const QByteArray &bytes)
{
    tVqxStream stream(bytes);
    QStringList records;
    while (stream.Remaining() > 0)
        records.append(stream.ReadString());
    return records;
}

// Feeds hand-made records to ReadDane, which allows forms that WriteDane does not produce. The
// check for leftover bytes proves that reading takes exactly the records given. It does not stop
// the test, so the party is still returned.
TDane ReadFrom(const QStringList &records)
{
    tVqxStream out;
    for (const QString &record : records)
        out.WriteString(record);
    tVqxStream in(out.Bytes());
    TDane dane;
    ReadDane(dane, in);
    EXPECT_EQ(in.Remaining(), 0);
    return dane;
}

// 18 empty records with some of them set (1-based record numbers).
QStringList OldRecords(std::initializer_list<std::pair<int, QString>> set)
{
    // Eighteen null strings, one for each record that ReadDane takes. The numbers in the set must
    // lie in 1 to 18, as the index n - 1 is not checked; when a number is repeated, the later text
    // wins.
    QStringList records(18);
    for (const auto &[n, text] : set)
        records[n - 1] = text;
    return records;
}

// Resets on entry, so that registrations left by an earlier test cannot matter, and on exit, so
// that handlers registered here do not outlive the test, also when it ends early. Declare it
// before the first registration.
class ServicesGuard {
public:
    ServicesGuard() { ResetServices(); }
    ~ServicesGuard() { ResetServices(); }
};

} // namespace

// ---- Stored form ---------------------------------------------------------------

TEST(PartyRecord, StoredFormIsEighteenRecordsOfBarJoinedFields)
{
    // The pairs are part of the format and do not follow the meaning: SWIFT shares a record with
    // ImieOjcaMatki, the account with the birth place, the phone with the IBAN. Record 14 alone
    // holds three fields. Reserved and Bank appear nowhere.
    EXPECT_EQ(RecordsOf(Written(FullParty())),
              (QStringList{S(u"KOW-WAR|Polska"), S(u"Kowalski i Syn|Pan"), S(u"Jan|Kowalski"),
                           S(u"Kowalski i Syn Sp. z o.o.|Dział zakupów"), S(u"Polna 1|Leśna 2"), S(u"00-950|90-001"),
                           S(u"Warszawa|Łódź"), S(u"WBKPPLPP|Adam, Ewa"), S(u"61109010140000071219812874|Radom"),
                           S(u"5260001246|PL5260001246"), S(u"012345675|uzupełnienie"), S(u"44051401359|16206"),
                           S(u"AB1234567|WA 12345"), S(u"ABC123456|Prezydent m.st. Warszawy|1-02-2003"),
                           S(u"jan@kowalski.pl|www.kowalski.pl"), S(u"22 123 45 67|PL61109010140000071219812874"),
                           S(u"22 765 43 21|1234567"), S(u"601 000 000|uwagi")}));
}

TEST(PartyRecord, WriteAndReadKeepEveryStoredField)
{
    const TDane original = FullParty();
    tVqxStream in(Written(original));
    TDane read;
    // A stale value in the target: ReadDane has to clear a field the stream does not carry, not
    // leave it as it was.
    read.Bank = S(u"stary bank");
    ReadDane(read, in);

    TDane expected = original;
    expected.Reserved = 0;                            // never stored
    expected.Bank.clear();                            // derived from the account, never stored
    expected.DataUrodzenia = EncodeDate(1944, 5, 14); // whole days only
    EXPECT_EQ(read, expected);
}

TEST(PartyRecord, BarInsideAFieldIsStoredAsSlashAndShiftsNothing)
{
    // The bar parts the fields, so a raw one would move the rest: "A|B|Pan" would no longer give
    // "Pan" as the second field. The change is one-way, since the reader gets "A/B" back. Record
    // 14 is the harder case, with two fields changed before the date: "X/Y|Urząd /
    // Gmina|1-02-2003".
    TDane d = FullParty();
    d.Nazwa = S(u"A|B");
    d.Dowod = S(u"X|Y");
    d.DowodWystawca = S(u"Urząd | Gmina");
    tVqxStream in(Written(d));
    TDane read;
    ReadDane(read, in);
    EXPECT_EQ(read.Nazwa, S(u"A/B"));
    EXPECT_EQ(read.Zwrot, S(u"Pan"));
    EXPECT_EQ(read.Dowod, S(u"X/Y"));
    EXPECT_EQ(read.DowodWystawca, S(u"Urząd / Gmina"));
    EXPECT_EQ(read.DowodDataW, S(u"1-02-2003"));
}

TEST(PartyRecord, EmptyRecordReadsBackEmpty)
{
    tVqxStream in(Written(TDane()));
    // Starts from a full party, so a field that reading forgets to overwrite would show. The
    // repairs of old records must not invent a name, an identifier or a salutation out of nothing
    // either.
    TDane read = FullParty();
    ReadDane(read, in);
    EXPECT_EQ(read, TDane());
}

TEST(PartyRecord, ShortStreamRaisesReadError)
{
    QByteArray bytes = Written(FullParty());
    // The cut falls at the end of the last record, so the records before it are whole and the
    // error has to come from the very last text.
    bytes.chop(3);
    tVqxStream in(bytes);
    TDane read;
    EXPECT_THROW(ReadDane(read, in), EReadError);
}

TEST(PartyRecord, RepeatedRecordsReadAsEachAloneAndShareTheirTexts)
{
    // The own firm on every document, other parties between its copies: each
    // reads as it does alone, and equal records share their texts.
    TDane firm = FullParty();
    // These three lines bring the party to the state reading gives (no Reserved, no Bank, a whole
    // day), so that the read parties can be compared with the sequence directly.
    firm.Reserved = 0;
    firm.Bank.clear();
    firm.DataUrodzenia = EncodeDate(1944, 5, 14);
    TDane buyer;
    buyer.ID = S(u"NOW-KRA");
    // Both are set because reading repairs a lone name: with Nazwa alone, "Nowak" would come back
    // with a company too and differ from the sequence.
    buyer.Nazwa = buyer.Firma = S(u"Nowak");
    buyer.Miasto = S(u"Kraków");
    TDane other = buyer;
    other.Adres = S(u"Długa 3");
    // Covers a repeat directly after its twin, a repeat after other parties and one after an empty
    // party. The last two kinds of buyer differ in Adres only, so a reader that matched parties by
    // identifier or name would return the wrong address.
    const TDane sequence[] = {firm, buyer, firm, firm, other, other, buyer, TDane(), firm, other, firm};
    tVqxStream out;
    for (const TDane &d : sequence)
        WriteDane(d, out);
    tVqxStream in(out.Bytes());
    std::vector<TDane> read(std::size(sequence));
    for (size_t i = 0; i < read.size(); ++i) {
        ReadDane(read[i], in);
        EXPECT_EQ(read[i], sequence[i]) << "party " << i;
    }
    EXPECT_EQ(in.Remaining(), 0);
    // Equal values are already proved above; isSharedWith asks whether both strings use the same
    // buffer. Indexes 0 and 10 are the firm, 4 and 9 the buyer with an address, 1 and 6 the plain
    // buyer.
    EXPECT_TRUE(read[0].Firma.isSharedWith(read[10].Firma));
    EXPECT_TRUE(read[4].Adres.isSharedWith(read[9].Adres));
    EXPECT_TRUE(read[1].Nazwa.isSharedWith(read[6].Nazwa));
    // A record cut short still fails, also after the same party was read.
    QByteArray cut = Written(firm);
    // The same firm was read in full just before, so recognising a known party must not hide that
    // its last bytes are missing.
    cut.chop(3);
    tVqxStream shortIn(cut);
    TDane failed;
    EXPECT_THROW(ReadDane(failed, shortIn), EReadError);
}

TEST(PartyRecord, SharedPartiesReadEqualRecordsIntoOneBodyAndChangeApart)
{
    TDane firm = FullParty();
    firm.Reserved = 0;
    firm.Bank.clear();
    firm.DataUrodzenia = EncodeDate(1944, 5, 14);
    TDane buyer;
    buyer.ID = S(u"NOW-KRA");
    buyer.Nazwa = buyer.Firma = S(u"Nowak");
    buyer.Miasto = S(u"Kraków");
    const TDane sequence[] = {firm, buyer, firm, TDane(), firm};
    tVqxStream out;
    for (const TDane &d : sequence)
        WriteDane(d, out);
    tVqxStream in(out.Bytes());
    std::vector<TSharedDane> read(std::size(sequence));
    for (size_t i = 0; i < read.size(); ++i) {
        ReadDane(read[i], in);
        EXPECT_EQ(read[i].Get(), sequence[i]) << "party " << i;
    }
    EXPECT_EQ(in.Remaining(), 0);
    // Holders of equal records must point at one body, even with other parties read in between.
    // Equal contents alone would not prove this.
    EXPECT_TRUE(read[0].SharesBodyWith(read[2]));
    EXPECT_TRUE(read[0].SharesBodyWith(read[4]));
    EXPECT_FALSE(read[0].SharesBodyWith(read[1]));

    // A change reaches only the holder changed; the stored form follows it.
    read[2].Edit().Nazwa = S(u"Inna nazwa");
    EXPECT_FALSE(read[2].SharesBodyWith(read[0]));
    EXPECT_EQ(read[0]->Nazwa, firm.Nazwa);
    EXPECT_EQ(read[4]->Nazwa, firm.Nazwa);
    EXPECT_EQ(read[2]->Nazwa, S(u"Inna nazwa"));
    tVqxStream again;
    WriteDane(read[2], again);
    TDane changed = firm;
    changed.Nazwa = S(u"Inna nazwa");
    // Writing must use the changed record: bytes or texts kept from the reading would still carry
    // the old name.
    EXPECT_EQ(again.Bytes(), Written(changed));

    // A copy shares until either changes; a holder takes its own record back.
    TSharedDane copy = read[1];
    EXPECT_TRUE(copy.SharesBodyWith(read[1]));
    copy.Edit().Miasto = S(u"Radom");
    EXPECT_EQ(read[1]->Miasto, S(u"Kraków"));
    // The holder is assigned the record got from itself. This must work even if that record lies
    // in the body being replaced, so the old body may not go before the new one is built.
    copy = copy.Get();
    EXPECT_EQ(copy->Miasto, S(u"Radom"));
    EXPECT_EQ(TSharedDane().Get(), TDane());
    TSharedDane empty;
    // A holder that was never given a record can be edited at once.
    empty.Edit().NIP = S(u"5260001246");
    EXPECT_EQ(empty->NIP, S(u"5260001246"));

    // A party read after a holder changed its copy is still the stored one.
    tVqxStream firmAgain(Written(firm));
    TSharedDane fresh;
    ReadDane(fresh, firmAgain);
    EXPECT_EQ(fresh.Get(), firm);
}

// Every text field of a party, by name.
#define PARTY_TEXT_FIELDS(F)                                                                                      \
    F(ID) F(Nazwa) F(Zwrot) F(Imie) F(Nazwisko) F(Firma) F(Dzial) F(Adres) F(Kod) F(Miasto) F(Kraj)             \
        F(AdresWysylki) F(KodWysylki) F(MiastoWysylki) F(Bank) F(Konto) F(NIP) F(euNIP) F(SWIFT) F(IBAN) F(Regon)  \
            F(PESEL) F(Paszport) F(Samochod) F(Dowod) F(DowodWystawca) F(DowodDataW) F(Email) F(WWW) F(Telefon)   \
                F(Faks) F(GG) F(Komorka) F(DodatkoweDane) F(ImieOjcaMatki) F(Uzupelnienie) F(MiejsceUrodzenia)

TEST(PartyRecord, SharedPartyKeepsEveryFieldApartBeforeAndAfterAChange)
{
    // A shared body keeps only the texts in use: each field, read whole,
    // through -> or through Text, must be its own, with every field set and
    // with gaps between the set ones, before a change and after one.
#define PARTY_FIELD_POINTER(name) &TDane::name,
    // Expands to one member pointer per name, in the order of the list. The position matters
    // below: the text put into a field carries its index, ID being 0 and Kraj 10.
    QString TDane::*const fields[] = {PARTY_TEXT_FIELDS(PARTY_FIELD_POINTER)};
#undef PARTY_FIELD_POINTER
    // Ties the list to the class: a text field added to one and not to the other stops the test
    // here, before the loops run over an incomplete list.
    ASSERT_EQ(std::size(fields), TSharedDane::TextCount);
    // Step 1 fills all 37 fields. Step 3 fills indexes 0, 3, 6 up to 36, which leaves two empty
    // fields between set ones, so a wrong offset into the kept texts would return a neighbour's
    // text.
    for (size_t step : {size_t(1), size_t(3)}) {
        TDane party;
        party.Reserved = 5;
        // The half day must survive: unlike the stream, a shared body keeps the date as given.
        party.DataUrodzenia = 39082.5;
        for (size_t i = 0; i < std::size(fields); i += step)
            party.*fields[i] = QStringLiteral(u"pole %1 ż").arg(i);
        TSharedDane shared(party);
        // Taken before the first change, so it holds the original body for the checks after the
        // rounds.
        TSharedDane other = shared;
        // The first round checks the body as built, the second the body after the change. The
        // change made at the end of the second round sets the same values again, so party still
        // describes the holder after the loop.
        for (int round = 0; round < 2; ++round) {
            const char *when = round ? "changed" : "kept";
            EXPECT_EQ(shared.Get(), party) << when << ", every " << step;
            // The right side has been built separately from the party, so equality has to compare
            // contents and not just bodies.
            EXPECT_TRUE(shared == TSharedDane(party)) << when << ", every " << step;
            EXPECT_EQ(shared->Reserved, party.Reserved);
            EXPECT_EQ(shared->DataUrodzenia, party.DataUrodzenia);
// Reads the field by both routes, through -> and by member pointer. The field name goes into the
// message because all expansions report the same source line.
#define PARTY_FIELD_CHECK(name)                                                                                   \
    EXPECT_EQ(shared->name, party.name) << #name << ", " << when << ", every " << step;                          \
    EXPECT_EQ(shared.Text(&TDane::name), party.name) << #name << ", " << when << ", every " << step;
            PARTY_TEXT_FIELDS(PARTY_FIELD_CHECK)
#undef PARTY_FIELD_CHECK
            // The change: one field taken from another read in the same
            // expression, one cleared, one set, through Edit.
            shared.Edit().Adres = shared->Firma;
            // The plain party follows each change as the reference. With step 1 Adres goes from
            // "pole 7 ż" to "pole 5 ż"; with step 3 indexes 5 and 7 are both unset, so an empty
            // text is assigned to an empty one.
            party.Adres = party.Firma;
            shared.Edit().Nazwa.clear();
            shared.Edit().Kraj = QStringLiteral("Niemcy");
            party.Nazwa.clear();
            party.Kraj = QStringLiteral("Niemcy");
        }
        // The holder the body was shared with saw no change, nor does a copy
        // of the changed holder changed in its turn reach it.
        EXPECT_NE(other.Get(), party);
        // Kraj has index 10, which step 1 sets and step 3 passes over. A name put before it in the
        // list changes the number expected here.
        EXPECT_EQ(other->Kraj, step == 1 ? QStringLiteral(u"pole 10 ż") : QString());
        TSharedDane copy = shared;
        copy.Edit().Miasto = QStringLiteral("Radom");
        EXPECT_EQ(shared->Miasto, party.Miasto);
        EXPECT_FALSE(copy == shared);
    }
}

TEST(PartyRecord, OldRecordsAreRepairedOnReading)
{
    // Names: two words split at the blank; three words fill both fields.
    TDane d = ReadFrom(OldRecords({{2, S(u"x|")}, {3, S(u"Jan Kowalski")}}));
    EXPECT_EQ(d.Imie, S(u"Jan"));
    EXPECT_EQ(d.Nazwisko, S(u"Kowalski"));
    d = ReadFrom(OldRecords({{2, S(u"x|")}, {3, S(u"Jan Maria Kowalska")}}));
    EXPECT_EQ(d.Imie, S(u"Jan Maria Kowalska"));
    EXPECT_EQ(d.Nazwisko, S(u"Jan Maria Kowalska"));

    // An address, code or town without '|' is the shipping one too; other records split plainly.
    d = ReadFrom(OldRecords({{1, S(u"ID1")},
                             {5, S(u"Polna 1")},
                             {6, S(u"00-950")},
                             {7, S(u"Warszawa")},
                             {16, S(u"221234567")},
                             {14, S(u"ABC|Urząd")}}));
    // The bar makes the difference: a written "Kraków|" says that the shipping town is empty,
    // while "Warszawa" with no bar stands for both towns.
    EXPECT_EQ(d.AdresWysylki, S(u"Polna 1"));
    EXPECT_EQ(d.KodWysylki, S(u"00-950"));
    EXPECT_EQ(d.MiastoWysylki, S(u"Warszawa"));
    EXPECT_EQ(d.Kraj, QString());
    EXPECT_EQ(d.Telefon, S(u"221234567"));
    EXPECT_EQ(d.IBAN, QString());
    EXPECT_EQ(d.DowodWystawca, S(u"Urząd"));
    // One bar where the record has room for two: the missing last field reads as empty and the
    // issuer keeps its place.
    EXPECT_EQ(d.DowodDataW, QString());

    // A company with a NIP only: the name from the company, the identifier from name and town.
    d = ReadFrom(OldRecords({{4, S(u"Kowal SA")}, {7, S(u"Łódź|")}, {10, S(u"5260001246")}}));
    EXPECT_EQ(d.Nazwa, S(u"Kowal SA"));
    // The expected value comes from MakePartyId too, so this fixes which texts go into the
    // identifier, not how it looks.
    EXPECT_EQ(d.ID, MakePartyId(u"Kowal SA", u"Łódź"));
    EXPECT_EQ(d.NIP, S(u"5260001246"));

    // The name of a person when there is no company; an empty NIP takes the EU number.
    d = ReadFrom(OldRecords({{1, S(u"A")}, {3, S(u"Jan|Nowak")}, {10, S(u"|DE123456789")}}));
    EXPECT_EQ(d.Nazwa, S(u"Jan Nowak"));
    EXPECT_EQ(d.NIP, S(u"DE123456789"));

    // A lone name: one blank makes a last name, anything else a company.
    d = ReadFrom(OldRecords({{1, S(u"A")}, {2, S(u"Jan Nowak")}}));
    // The whole text goes into the last name; the split at the blank seen above belongs to record
    // 3, not to a name from record 2. "Nowak i Syn" has two blanks and so becomes a company.
    EXPECT_EQ(d.Nazwisko, S(u"Jan Nowak"));
    EXPECT_EQ(d.Firma, QString());
    d = ReadFrom(OldRecords({{1, S(u"A")}, {2, S(u"Nowak i Syn")}}));
    EXPECT_EQ(d.Firma, S(u"Nowak i Syn"));
    EXPECT_EQ(d.Nazwisko, QString());

    // The birth date: whole days; not a number gives none.
    EXPECT_EQ(ReadFrom(OldRecords({{1, S(u"A")}, {12, S(u"44051401359|16206")}})).DataUrodzenia, 16206.0);
    // Text that is no number gives 0, the value for no date, and raises nothing, so the rest of
    // the party is still read.
    EXPECT_EQ(ReadFrom(OldRecords({{1, S(u"A")}, {12, S(u"44051401359|abc")}})).DataUrodzenia, 0.0);
}

// The cases fix the rules: letter case does not matter, a salutation already stored is kept, and
// without a first name none is added.
TEST(PartyRecord, SalutationFollowsTheFirstName)
{
    const struct {
        const char16_t *Names, *Zwrot, *Expected;
    } cases[] = {
        {u"Anna|Nowak", u"", u"Pani"}, {u"ANNA|Nowak", u"", u"Pani"}, {u"Jan|Nowak", u"", u"Pan"},
        {u"Anna|Nowak", u"Dr", u"Dr"}, {u"|Nowak", u"", u""},
    };
    for (const auto &c : cases) {
        // The bar after "x" is always there, so "x" stays the name and only the part behind it is
        // the salutation, also when that part is empty.
        const TDane d = ReadFrom(OldRecords({{1, S(u"A")}, {2, S(u"x|") + S(c.Zwrot)}, {3, S(c.Names)}}));
        EXPECT_EQ(d.Zwrot, S(c.Expected)) << QString::fromUtf16(c.Names).toStdString();
    }
}

// ---- Registry form ---------------------------------------------------------------

TEST(PartyRecord, RegistryFormKeepsAllButBankUzupelnienieAndBirthDate)
{
    TTempProgramFolder folder;
    const QString key = S(u"Software\\VQX\\Użytkownik");
    WriteDaneToRegistry(key, FullParty());

    // The target starts full, with a stale salutation, so reading has to replace what the key
    // holds and clear what it does not hold.
    TDane read = FullParty();
    read.Zwrot = S(u"stary");
    ReadDaneFromRegistry(key, read);
    TDane expected = FullParty();
    expected.Reserved = 0;
    expected.Bank.clear();
    expected.Uzupelnienie.clear();
    expected.DataUrodzenia = 0;
    EXPECT_EQ(read, expected);

    // A key that does not exist empties the party as well; old values must not pass for stored
    // ones.
    TDane missing = FullParty();
    ReadDaneFromRegistry(S(u"Software\\VQX\\Nikt"), missing);
    EXPECT_EQ(missing, TDane());
}

// ---- Rows --------------------------------------------------------------------------

TEST(PartyRecord, ComparisonRowIgnoresCaseBankAndIban)
{
    TDane a = FullParty();
    TDane b = a;
    b.Nazwa = b.Nazwa.toUpper();
    b.Bank = S(u"inny bank");
    b.IBAN.clear();
    EXPECT_TRUE(DaneEqual(a, b));

    // One more letter counts as a difference where a change of case does not. A field left out of
    // the comparison row would make two different parties equal.
    for (QString TDane::*field : {&TDane::Kraj, &TDane::Dzial, &TDane::Uzupelnienie, &TDane::GG}) {
        TDane c = a;
        c.*field += QLatin1Char('x');
        EXPECT_FALSE(DaneEqual(a, c));
    }
    TDane c = a;
    c.DataUrodzenia += 1;
    EXPECT_FALSE(DaneEqual(a, c));

    const QString row = DaneToTabRow(a);
    EXPECT_EQ(row.count(QLatin1Char('\t')), 36);
    EXPECT_TRUE(row.startsWith(S(u"KOW-WAR\tKowalski i Syn\tPan\tJan\t")));
    // The row keeps the part of the day, with a decimal comma. A party without a birth date ends
    // in "0", not in an empty column.
    EXPECT_TRUE(row.endsWith(S(u"\tDział zakupów\tPolska\t16206,75")));
    EXPECT_TRUE(DaneToTabRow(TDane()).endsWith(S(u"\t\t0")));
}

TEST(PartyRecord, TextRowCarriesTwentyThreeFields)
{
    const TDane a = FullParty();
    const QString row = DaneToTextRow(a);
    EXPECT_EQ(row.count(QLatin1Char('\t')), 22);
    EXPECT_TRUE(row.startsWith(S(u"KOW-WAR\tKowalski i Syn\tJan\tKowalski\t")));
    EXPECT_TRUE(row.endsWith(S(u"\tLeśna 2\t90-001\tŁódź\twww.kowalski.pl")));

    // Zwrot and GG have no column in this row, so their values must survive the reading.
    TDane b;
    b.Zwrot = S(u"Pani");
    b.GG = S(u"99");
    DaneFromTextRow(row, b);
    EXPECT_EQ(b.Nazwa, a.Nazwa);
    EXPECT_EQ(b.WWW, a.WWW);
    EXPECT_EQ(b.Zwrot, S(u"Pani")) << "fields outside the row stay";
    EXPECT_EQ(b.GG, S(u"99"));

    // A short row is accepted. The party still holds "Jan" from the row before, so an empty first
    // name afterwards proves that missing columns clear their fields.
    DaneFromTextRow(S(u"X\tY"), b);
    EXPECT_EQ(b.ID, S(u"X"));
    EXPECT_EQ(b.Nazwa, S(u"Y"));
    EXPECT_EQ(b.Imie, QString());
}

TEST(PartyRecord, ExportHeaderMatchesTheRow)
{
    const QString header = DaneExportHeader(S(u";"));
    EXPECT_TRUE(header.startsWith(S(u"id;Nazwa;Imie;Nazwisko;Firma;Adres;Kod;Miasto;Bank;Konto;NIP;Regon;PEsel;")));
    EXPECT_TRUE(header.endsWith(S(u";www;samochod;dowodWystawca;dowodDataW;dodatkoweDane;")));
    // The separator also follows the last name, so the counts equal the numbers of columns. An
    // empty party is used because a ';' inside a text would be counted too.
    EXPECT_EQ(header.count(QLatin1Char(';')), DaneExportRow(TDane(), S(u";")).count(QLatin1Char(';')));
}

// ---- Tests of a record --------------------------------------------------------------

TEST(PartyRecord, CompletenessAndShippingAddress)
{
    TDane d;
    d.Imie = S(u" Jan ");
    d.Nazwisko = S(u"Nowak");
    d.Adres = S(u"Polna 1");
    d.Kod = S(u"00-950");
    d.Miasto = S(u"Łódź");
    d.NIP = S(u"526-000-12-46");
    EXPECT_TRUE(DaneIsComplete(d));
    TDane bad = d;
    // Four characters with the blanks but two letters without them: the length is taken after
    // trimming, and " Jan " passes with three.
    bad.Imie = S(u" Al ");
    EXPECT_FALSE(DaneIsComplete(bad));
    bad = d;
    // The last digit is the check digit: 5*6 + 2*5 + 6*7 + 1*5 + 2*6 + 4*7 = 127, and 127 modulo
    // 11 is 6, so a final 7 is wrong. The number above, with dashes, is the valid one.
    bad.NIP = S(u"5260001247");
    EXPECT_FALSE(DaneIsComplete(bad));

    EXPECT_FALSE(DaneHasShippingAddress(d));
    d.AdresWysylki = d.Adres;
    d.KodWysylki = d.Kod;
    d.MiastoWysylki = d.Miasto;
    EXPECT_FALSE(DaneHasShippingAddress(d)) << "the same address";
    d.AdresWysylki = S(u"Leśna 2");
    EXPECT_TRUE(DaneHasShippingAddress(d));
    d.KodWysylki.clear();
    EXPECT_FALSE(DaneHasShippingAddress(d)) << "one part missing";

    const TDane shipped = DaneWithShippingAddress(d);
    EXPECT_EQ(shipped.Adres, S(u"Leśna 2"));
    // Each part is replaced by itself: the address comes from the shipping fields while the empty
    // shipping code leaves the main code. No check for a complete shipping address is made first.
    EXPECT_EQ(shipped.Kod, S(u"00-950")) << "no shipping code: the main one stays";
    EXPECT_EQ(shipped.Miasto, S(u"Łódź"));
    EXPECT_TRUE(shipped.AdresWysylki.isEmpty() && shipped.KodWysylki.isEmpty() && shipped.MiastoWysylki.isEmpty());
}

TEST(PartyRecord, PostalCodeFormat)
{
    EXPECT_TRUE(IsKodPocztowy(u"00-950"));
    // Each text breaks one rule of two digits, a dash and three digits: nothing at all, no dash,
    // the dash misplaced, a letter, a digit too many, a blank for the dash.
    for (const char16_t *bad : {u"", u"00950", u"0-0950", u"00-95a", u"00-9500", u"00 950"})
        EXPECT_FALSE(IsKodPocztowy(bad)) << QString::fromUtf16(bad).toStdString();
}

// ---- The formal check ----------------------------------------------------------------

namespace {

// The value is inserted as it is, so a caller must pass markup characters already escaped, in the
// form the message shows them.
QString Line(const char16_t *value, const char16_t *message)
{
    return S(u"<b><font color=\"clMaroon\">") + S(value) + S(u"</font></b>: ") + S(message);
}

// The raised message (without the leading '%').
QString Raised(const TDane &dane)
{
    // The second argument shows the verdict to the user, the third raises it as an exception. An
    // empty result therefore means that the party passed. A service that is not registered raises
    // too, and its text would be returned here like a verdict.
    try {
        ValidateDane(dane, false, true);
    } catch (const Exception &e) {
        return e.Message().mid(1);
    }
    return QString();
}

} // namespace

TEST(PartyRecord, ValidateEmptyPartyPassesWithoutAnyService)
{
    ServicesGuard services;
    // With the services reset, a lookup of a town would raise, so passing proves that empty fields
    // are not looked up.
    EXPECT_TRUE(ValidateDane(TDane(), false, true));
}

TEST(PartyRecord, ValidateReportsTheLastFailureFirst)
{
    ServicesGuard services;
    ScopedFixedClock clock(2007, 6, 14);
    // Knows a single code, with two towns in one comma-separated text; for any other code it
    // answers with an empty text.
    Services().MiastaForKodPocztowy.Register(
        [](const QString &kod) { return kod == S(u"30-001") ? S(u"Kraków, Kraków-Podgórze") : QString(); });

    TDane d;
    // Has markup characters to show the escaping: the message must carry "A&lt;b>&amp;C", with '<'
    // and '&' replaced and '>' left.
    d.Firma = S(u"A<b>&C");
    d.Kod = S(u"30-001");
    d.Miasto = S(u"Warszawa");
    d.Adres = S(u"Polna");
    d.KodWysylki = S(u"123");
    d.MiastoWysylki = S(u"Łódź");
    // The ninth digit checks the first eight: 1*9 + 2*2 + 3*3 + 4*4 + 5*5 + 6*6 + 7*7 = 148, and
    // 148 modulo 11 is 5. The 8 here is wrong, while 012345675 used elsewhere is valid.
    d.Regon = S(u"012345678");
    d.Email = S(u"jan@x");
    d.Komorka = S(u"60100000");
    EXPECT_FALSE(ValidateDane(d, false, false));
    // The lines stand in reverse order of the checks, so a new check changes the list at the place
    // that mirrors its turn. No line names Łódź: its code "123" is reported as malformed, and the
    // service knows no town for it.
    EXPECT_EQ(Raised(d),
              QStringList({
                              Line(u"60100000", u"Numer telefonu komórkowego musi mieć przynajmniej 9 cyfr."),
                              Line(u"jan@x", u"Nieprawidłowo zapisany adres email."),
                              Line(u"012345678", u"Nieprawidłowo zapisany numer Regon."),
                              Line(u"A&lt;b>&amp;C", u"Firma powinna mieć podany numer NIP."),
                              Line(u"Warszawa", u"Miejscowość niezgodna z kodem pocztowym. Wg bazy: Kraków, "
                                                u"Kraków-Podgórze"),
                              Line(u"Polna", u"Nieprawidłowo zapisany adres. Należy podać adres i nr domu."),
                              Line(u"123", u"Nieprawidłowo zapisany kod pocztowy."),
                          })
                  .join(S(u"\r\n")));

    // The town passes ignoring case; a code the database does not know passes any town.
    d = TDane();
    d.Kod = S(u"30-001");
    d.Miasto = S(u"KRAKÓW");
    d.AdresWysylki = S(u"ul. Długa 5/7");
    d.KodWysylki = S(u"99-999");
    d.MiastoWysylki = S(u"Gdziekolwiek");
    EXPECT_TRUE(ValidateDane(d, false, true));
}

TEST(PartyRecord, ValidatePersonChecks)
{
    ServicesGuard services;
    // The limit of 13 years is counted from this day, so it falls on 14 June 1994: a birth on 20
    // June 1994 is six days too late, one on 1 June passes. The PESEL cases rest on its first six
    // digits, 440514, which mean 14 May 1944.
    ScopedFixedClock clock(2007, 6, 14);
    const struct {
        const char16_t *Pesel, *Nazwisko;
        TDateTime Birth;
        const char16_t *Expected; // the raised message, empty when the party passes
    } cases[] = {
        {u"44051401359", u"Nowak", EncodeDate(1944, 5, 14), u""},
        {u"44051401359", u"", EncodeDate(1944, 5, 14),
         u"<b><font color=\"clMaroon\">44051401359</font></b>: podano numer PESEL, musi być podane nazwisko."},
        {u"44051401359", u"Nowak", EncodeDate(1944, 5, 15),
         u"<b><font color=\"clMaroon\">15-05-1944</font></b>: Jeśli podano numer PESEL, data urodzenia musi być z "
         u"nim zgodna."},
        {u"", u"Nowak", EncodeDate(1994, 6, 20),
         u"<b><font color=\"clMaroon\">20-06-1994</font></b>: Kontrahent musi mieć przynajmniej 13 lat, by mieć "
         u"choćby częściową zdolność do czynności prawnych."},
        {u"", u"Nowak", EncodeDate(1994, 6, 1), u""},
    };
    for (const auto &c : cases) {
        TDane d;
        d.PESEL = S(c.Pesel);
        d.Nazwisko = S(c.Nazwisko);
        d.DataUrodzenia = c.Birth;
        EXPECT_EQ(Raised(d), S(c.Expected));
    }
}

TEST(PartyRecord, ValidateNumbers)
{
    ServicesGuard services;
    TDane d;
    d.NIP = S(u"5260001247");
    d.Konto = S(u"61109010140000071219812875");
    // Eight characters but only six digits: dashes do not count towards the seven required.
    d.Telefon = S(u"12-34-56");
    d.Faks = S(u"123456");
    EXPECT_EQ(Raised(d),
              QStringList({
                              Line(u"123456", u"Numer faksu musi mieć przynajmniej 7 cyfr."),
                              Line(u"12-34-56", u"Numer telefonu musi mieć przynajmniej 7 cyfr."),
                              Line(u"61109010140000071219812875",
                                   u"Numer konta musi być zapisany w nowym 26-cyfrowym formacie IBAN (NRB), z "
                                   u"poprawnie wpisaną liczbą kontrolną."),
                              Line(u"5260001247", u"Nieprawidłowo zapisany numer NIP."),
                          })
                  .join(S(u"\r\n")));
    d = TDane();
    d.Regon = S(u"012345675");
    EXPECT_EQ(Raised(d), Line(u"012345675", u"Jeśli podano numer REGON, musi być podana nazwa firmy."));
}

TEST(PartyRecord, ValidateShowsTheVerdictTheListAndTheShortText)
{
    ServicesGuard services;
    // A town is given below, so the service must be registered. Its empty answer means an unknown
    // code, which lets the town pass.
    Services().MiastaForKodPocztowy.Register([](const QString &) { return QString(); });
    TScriptedUiHooks ui;
    ui.ExpectMessage(true).ExpectMessage(true);

    TDane d;
    d.Nazwa = S(u"Kowal");
    d.Firma = S(u"Kowal");
    d.Adres = S(u"Polna 1");
    d.Kod = S(u"00-950");
    d.Miasto = S(u"Warszawa");
    EXPECT_FALSE(ValidateDane(d, true, false));
    // The only change between the two calls, and it turns the verdict round. The number then also
    // appears in the short text of the second message.
    d.NIP = S(u"5260001246");
    EXPECT_TRUE(ValidateDane(d, true, false));

    const QString disclaimer =
        S(u"<font size=\"7pt\">Informacje są wynikiem automatycznego testu kilku parametrów. Weryfikowana jest "
          u"jedynie formalna poprawość niektórych danych. Informacja bez gwarancji i odpowiedzialności. Wynik "
          u"weryfikacji jest jedynie sugestią i nie może być podstawą jakichkolwiek decyzji.</font>");
    // Stops the test when a message is missing, as the indexes below would otherwise run past the
    // end of the list.
    ASSERT_EQ(ui.Messages().size(), 2);
    EXPECT_EQ(ui.Messages()[0], S(u"%<font color=\"clRed\">Uwaga: Weryfikacja <b>NEGATYWNIE</b>.</font>\r\n") +
                                    Line(u"Kowal", u"Firma powinna mieć podany numer NIP.") +
                                    S(u"\r\nKowal<br>Polna 1, 00-950 Warszawa\r\n") + disclaimer);
    EXPECT_EQ(ui.Messages()[1], S(u"%<b>OK</b>: Firma zweryfikowana poprawnie.\r\n") +
                                    S(u"Kowal<br>Polna 1, 00-950 Warszawa<br>NIP: 5260001246\r\n") + disclaimer);
    // Reports, not questions: OK alone.
    for (const QString &message : ui.Messages()) {
        QString headline, body;
        SplitMessageText(message, headline, body);
        EXPECT_FALSE(LayoutMessage(S(u"Morwek"), headline, body).ShowCancel) << message.toStdString();
    }
}

TEST(PartyRecord, ValidateWithoutThePostalCodeServiceRaisesClearly)
{
    ServicesGuard services;
    TDane d;
    d.Miasto = S(u"Warszawa");
    try {
        // Raises although the raising flag is off: a missing service is no verdict on the party,
        // so it must not come back as plain false. The town is looked up even with no postal code
        // given.
        ValidateDane(d, false, false);
        FAIL() << "a town cannot be checked without the postal-code database";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), S(u"%Ta część programu jest niedostępna: baza kodów pocztowych."));
    }
}

} // namespace PartyRecordTestFile
