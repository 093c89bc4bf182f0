// Party items and the party lists: the stored form with its tax record and
// reserved bytes, the moves of older files, the default and current entries,
// the first-user and first-contractor prompts, filters and sorting.
#include "DataTestSupport.h"

#include "core/Cp1250.h"
#include "core/Dates.h"
#include "core/Exceptions.h"
#include "core/Settings.h"
#include "data/DataCommit.h"
#include "data/DataLayerStartup.h"
#include "data/DataLists.h"
#include "data/ListJournal.h"
#include "data/PartyItem.h"
#include "data/PartyRecord.h"
#include "data/Services.h"
#include "support/DataFixture.h"
#include "support/FixedClock.h"
#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <functional>
#include <optional>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace PartyItemTestFile {

namespace {

QString S(const char16_t *text) { return QString::fromUtf16(text); }

// A party as the stored form keeps it (so that it reads back unchanged).
TDane Party(const QString &name, const QString &town = S(u"Warszawa"))
{
    TDane d;
    d.ID = name.left(3).toUpper();
    d.Nazwa = name;
    d.Zwrot = S(u"Pan");
    d.Imie = S(u"Jan");
    d.Nazwisko = S(u"Kowalski");
    d.Firma = name;
    d.Adres = S(u"Polna 1");
    d.Kod = S(u"00-950");
    d.Miasto = town;
    d.NIP = S(u"5260001246");
    d.Telefon = S(u"22 123 45 67");
    d.Email = S(u"biuro@firma.pl");
    return d;
}

class PartyItemTest : public ::testing::Test {
protected:
    QString PathOf(int kind) const { return CurrentIdentityFolder + DataFileNames().at(kind); }
    // Writes a kind's data file holding the items (the list takes them).
    void WriteList(int kind, std::initializer_list<tVqxItem *> items) const { WriteList(kind, QList(items)); }
    void WriteList(int kind, const QList<tVqxItem *> &items) const
    {
        tVqxList list;
        for (tVqxItem *item : items)
            list.AddRaw(item);
        tVqxStream s;
        list.SaveDataImage(s);
        m_home.WriteFile(QStringLiteral("dane/Firma/") + DataFileNames().at(kind), s.TakeBytes());
    }
    static tVqxItem *NewParty(const QString &name, quint8 isDefault = 0)
    {
        auto *item = new tVqxItem;
        item->Dane = Party(name);
        item->Domyslny = isDefault;
        return item;
    }
    static QStringList NamesOf(tVqxList &list)
    {
        QStringList names;
        for (qsizetype i = 0; i < list.RawCount(); ++i)
            names << static_cast<tVqxItem *>(list.RawItem(i))->Dane.Nazwa;
        return names;
    }
    // The party editor answers with the party given (or cancels).
    void FakeEditor(std::optional<TDane> answer)
    {
        Services().EditDane.Register([answer, this](TDane &dane) {
            ++m_editorCalls;
            if (!answer)
                return false;
            dane = *answer;
            return true;
        });
    }

    TTempProgramFolder m_home;
    ScopedFixedClock m_clock{2007, 6, 14, 12, 0, 0};
    TScriptedUiHooks m_ui;
    int m_editorCalls = 0;
    TDataFixture m_data{m_home, {.Start = TDataSetup::TStart::ByTest}};
};

} // namespace

TEST_F(PartyItemTest, StoredFormRoundTripsWithTaxRecordAndReservedBytes)
{
    tVqxItem item;
    item.Dane = Party(S(u"Łódzka Spółka"));
    item.Dane.ImieOjcaMatki = S(u"Adam, Ewa");
    item.Dane.MiejsceUrodzenia = S(u"Radom");
    item.Dane.DataUrodzenia = EncodeDate(1960, 2, 29);
    item.Domyslny = 1;
    item.StalyRabat = 5;
    item.StalaMarza = -7;
    item.StalyTerminPlatnosci = 14;
    for (size_t i = 0; i < item.Rezerwa.size(); ++i)
        item.Rezerwa[i] = quint8(i * 7 + 3);
    item.Skarbowe->Osoba = 1;
    item.Skarbowe->Nazwisko = S(u"Kowalski");
    item.Skarbowe->UrzadSkarbowy = S(u"Urząd Skarbowy Warszawa-Mokotów");
    item.Skarbowe->ResString(20) = S(u"ostatni");
    item.SetGroup(S(u"hurt"));
    item.SetPayByTransfer(true);
    item.Lista1->AddRaw(new tVqxItem); // transient: never stored

    const QByteArray bytes = SavedBytes(item);

    // The layout: Domyslny, the party, the generic record, then the fixed
    // values with the tax-record byte (1) and the two sub-list bytes (0).
    tVqxStream dane;
    WriteDane(item.Dane, dane);
    tVqxStream generic;
    item.TvqxGenericItem::SaveToStream(generic);
    const qsizetype fixedAt = 1 + dane.Size() + generic.Size();
    EXPECT_EQ(quint8(bytes.at(0)), 1);
    EXPECT_EQ(bytes.mid(fixedAt, 15), Bytes({5, 0, 0, 0, 0xF9, 0xFF, 0xFF, 0xFF, 1, 14, 0, 0, 0, 0, 0}));
    EXPECT_EQ(bytes.mid(fixedAt + 15, 232),
              QByteArray(reinterpret_cast<const char *>(item.Rezerwa.data()), 232));

    tVqxItem back;
    tVqxStream in(bytes);
    back.LoadFromStream(in);
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_EQ(back.Dane, item.Dane);
    EXPECT_EQ(back.Domyslny, 1);
    EXPECT_EQ(back.StalyRabat, 5);
    EXPECT_EQ(back.StalaMarza, -7);
    EXPECT_EQ(back.StalyTerminPlatnosci, 14);
    EXPECT_EQ(back.Rezerwa, item.Rezerwa);
    EXPECT_EQ(back.Skarbowe, item.Skarbowe);
    EXPECT_EQ(back.Group(), S(u"hurt"));
    EXPECT_TRUE(back.PayByTransfer());
    EXPECT_TRUE(back.IsSame(&item));
    EXPECT_EQ(back.Lista1->RawCount(), 0);
    EXPECT_EQ(back.Lista2->RawCount(), 0);
    EXPECT_EQ(SavedBytes(back), bytes);
}

TEST_F(PartyItemTest, ReadingWithoutTaxRecordOrWithSubListBodies)
{
    tVqxItem item;
    item.Dane = Party(S(u"Alfa"));
    item.Skarbowe->NIP = S(u"5260001246");
    QByteArray bytes = SavedBytes(item);
    tVqxStream dane;
    WriteDane(item.Dane, dane);
    tVqxStream generic;
    item.TvqxGenericItem::SaveToStream(generic);
    const qsizetype fixedAt = 1 + dane.Size() + generic.Size();
    const qsizetype taxAt = fixedAt + 15 + 232;

    // No tax record: the byte 0, nothing after the reserved bytes.
    {
        QByteArray old = bytes.left(taxAt);
        old[fixedAt + 8] = 0;
        tVqxItem back;
        back.Skarbowe->NIP = S(u"stare");
        tVqxStream in(old);
        back.LoadFromStream(in);
        EXPECT_EQ(in.Remaining(), 0);
        EXPECT_EQ(back.Skarbowe, TSkarboweDane());
    }
    // Both sub-lists stored (empty bodies) after the tax record: read, and
    // the next object begins right after them.
    {
        QByteArray withLists = bytes;
        withLists[fixedAt + 13] = 1;
        withLists[fixedAt + 14] = 1;
        withLists += Bytes({0, 0, 0, 0, 0, 0}) + Bytes({0, 0, 7, 0, 0, 0}) + Bytes({0x2A});
        tVqxItem back;
        tVqxStream in(withLists);
        back.LoadFromStream(in);
        EXPECT_EQ(back.Lista2->ListValue, 7);
        EXPECT_EQ(in.ReadByte(), 0x2A);
        EXPECT_EQ(back.Skarbowe->NIP, S(u"5260001246"));
    }
}

TEST_F(PartyItemTest, AnEmptyTaxRecordIsNotHeldInMemoryAndStoresTheSameBytes)
{
    tVqxItem item;
    item.Dane = Party(S(u"Alfa"));
    const tVqxItem &unused = item;
    EXPECT_EQ(unused.Skarbowe->NIP, QString());
    EXPECT_FALSE(item.Skarbowe.IsMade()) << "reading leaves an unused record unmade";
    const QByteArray bytes = SavedBytes(item);

    tVqxItem back;
    back.Skarbowe->NIP = S(u"stare");
    tVqxStream in(bytes);
    back.LoadFromStream(in);
    EXPECT_FALSE(back.Skarbowe.IsMade()) << "a stored record with every field empty";
    EXPECT_EQ(back.Skarbowe, TSkarboweDane());
    EXPECT_EQ(SavedBytes(back), bytes);

    back.Skarbowe->NIP = S(u"5260001246");
    tVqxStream again(SavedBytes(back));
    tVqxItem withNip;
    withNip.LoadFromStream(again);
    EXPECT_TRUE(withNip.Skarbowe.IsMade());
    EXPECT_EQ(withNip.Skarbowe->NIP, S(u"5260001246"));
    EXPECT_FALSE(withNip.IsSame(&item));
}

TEST_F(PartyItemTest, OlderItemsMoveGenericFieldsIntoThePartyAndMarkTheirList)
{
    struct TCase {
        const char *Name;
        std::function<void(tVqxItem &)> Old;
        std::function<void(const tVqxItem &)> Check;
    };
    const double born = EncodeDate(1950, 3, 1);
    const TCase cases[] = {
        {"string 1 to parents' names",
         [](tVqxItem &i) { i.SetOldParentsName(S(u"Jan i Anna")); },
         [](const tVqxItem &i) {
             EXPECT_EQ(i.Dane.ImieOjcaMatki, S(u"Jan i Anna"));
             EXPECT_EQ(i.OldParentsName(), QString());
         }},
        {"string 3 to birthplace",
         [](tVqxItem &i) { i.SetOldBirthPlace(S(u"Kraków")); },
         [](const tVqxItem &i) {
             EXPECT_EQ(i.Dane.MiejsceUrodzenia, S(u"Kraków"));
             EXPECT_EQ(i.OldBirthPlace(), QString());
         }},
        {"date 0 to birth date",
         [born](tVqxItem &i) { i.SetOldBirthDate(born); },
         [born](const tVqxItem &i) {
             EXPECT_EQ(i.Dane.DataUrodzenia, born);
             EXPECT_EQ(i.OldBirthDate(), 0);
         }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        tVqxItem *old = NewParty(S(u"Stara"));
        c.Old(*old);
        WriteList(3, {old});
        auto list = tVqxList::CreateForKind(3);
        ASSERT_EQ(list->Count(), 1);
        c.Check(*static_cast<tVqxItem *>(list->GetItem(0)));
        EXPECT_TRUE(list->DataChanged);

        // Saved, the moved form reads back without changes.
        ASSERT_TRUE(list->Save());
        list.reset();
        auto again = tVqxList::CreateForKind(3);
        ASSERT_EQ(again->Count(), 1);
        c.Check(*static_cast<tVqxItem *>(again->GetItem(0)));
        EXPECT_FALSE(again->DataChanged);
    }

    // A field already set in the party keeps the generic one where it is.
    tVqxItem *kept = NewParty(S(u"Nowsza"));
    kept->Dane.ImieOjcaMatki = S(u"Adam");
    kept->SetOldParentsName(S(u"inne"));
    WriteList(3, {kept});
    auto list = tVqxList::CreateForKind(3);
    auto *read = static_cast<tVqxItem *>(list->GetItem(0));
    EXPECT_EQ(read->Dane.ImieOjcaMatki, S(u"Adam"));
    EXPECT_EQ(read->OldParentsName(), S(u"inne"));
    EXPECT_FALSE(list->DataChanged);
}

TEST_F(PartyItemTest, StartMakesTheDefaultEntriesCurrent)
{
    WriteList(4, {NewParty(S(u"Pierwsza")), NewParty(S(u"Druga"))});
    WriteList(3, {NewParty(S(u"Klient A")), NewParty(S(u"Klient B"), 1)});
    StartDataLayer();

    // No default user: the first entry becomes it, the list stays unmarked.
    ASSERT_NE(CurrentUserDane(), nullptr);
    EXPECT_EQ(CurrentUserDane()->Nazwa, S(u"Pierwsza"));
    EXPECT_EQ(static_cast<tVqxItem *>(UsersList()->GetItem(0))->Domyslny, 1);
    EXPECT_FALSE(UsersList()->DataChanged);
    ASSERT_NE(CurrentContractorDane(), nullptr);
    EXPECT_EQ(CurrentContractorDane()->Nazwa, S(u"Klient B"));
    EXPECT_EQ(GetCurrentContractor(), ContractorsList()->GetItem(1));

    UsersList()->SetCurrent(UsersList()->GetItem(1));
    EXPECT_EQ(GetCurrentUser()->Dane.Nazwa, S(u"Druga"));
    EXPECT_EQ(CurrentUserDane(), &GetCurrentUser()->Dane);
}

// The issuer after a restart is the firm the user worked as last (kept in
// the registry as it is shown); a user without any data, left by an earlier
// run, is never the issuer while a firm is there.
TEST_F(PartyItemTest, TheStartTakesTheFirmWorkedAsLastNeverAnEmptyUser)
{
    const QString key = S(u"Software\\VQX\\Użytkownik");
    const struct {
        const char *What;
        std::function<QList<tVqxItem *>()> Users;
        QString WorkedAs; // the registry's firm; empty: none kept
        QString Issuer;
    } rows[] = {
        {"an empty user first, nothing kept",
         [] { return QList<tVqxItem *>{new tVqxItem, NewParty(S(u"Firma"))}; },
         QString(), S(u"Firma")},
        {"an empty user flagged default", [] {
             auto *empty = new tVqxItem;
             empty->Domyslny = 1;
             return QList<tVqxItem *>{empty, NewParty(S(u"Firma"))};
         },
         QString(), S(u"Firma")},
        {"the second firm worked as last",
         [] { return QList<tVqxItem *>{NewParty(S(u"Pierwsza"), 1), NewParty(S(u"Druga"))}; },
         S(u"Druga"), S(u"Druga")},
        {"the firm kept is not in this data set",
         [] { return QList<tVqxItem *>{NewParty(S(u"Pierwsza")), NewParty(S(u"Druga"), 1)}; },
         S(u"Obca"), S(u"Druga")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.What);
        FinishDataLayer();
        WriteList(4, row.Users());
        RegDeleteKeyTree(1, key);
        if (!row.WorkedAs.isEmpty())
            WriteDaneToRegistry(key, Party(row.WorkedAs));
        StartDataLayer();
        ASSERT_NE(GetCurrentUser(), nullptr);
        EXPECT_EQ(GetCurrentUser()->Dane.Nazwa, row.Issuer);
        EXPECT_FALSE(UsersList()->DataChanged);
    }
}

// An invoice is refused while its seller lacks the name, the address or the
// NIP, with a message that names each missing part.
TEST_F(PartyItemTest, AnInvoiceNeedsTheSellersNameAddressAndNip)
{
    const struct {
        const char *What;
        std::function<void(TDane &)> Change;
        QString Missing; // empty: accepted
    } rows[] = {
        {"complete", [](TDane &) {}, QString()},
        {"a person without a firm", [](TDane &d) { d.Nazwa.clear(); d.Firma.clear(); }, QString()},
        {"empty", [](TDane &d) { d = TDane(); }, S(u"brakuje: nazwy, adresu, NIP.")},
        {"no NIP", [](TDane &d) { d.NIP = S(u"  "); }, S(u"brakuje: NIP.")},
        {"no town", [](TDane &d) { d.Miasto.clear(); }, S(u"brakuje: adresu.")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.What);
        TDane seller = Party(S(u"Firma"));
        row.Change(seller);
        if (row.Missing.isEmpty()) {
            EXPECT_NO_THROW(RequireSellerData(seller, S(u"Faktura VAT")));
            continue;
        }
        try {
            RequireSellerData(seller, S(u"Faktura VAT"));
            ADD_FAILURE() << "accepted";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().contains(S(u"Faktura VAT nie może być wystawiona bez danych sprzedawcy")));
            EXPECT_TRUE(e.Message().contains(row.Missing)) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(S(u"Użytkownicy"))) << e.Message().toStdString();
        }
    }
}

TEST_F(PartyItemTest, GetOrCreateCurrentUserGivesAUserOrStops)
{
    StartDataLayer(); // empty lists
    const QString key = S(u"Software\\VQX\\Użytkownik");

    // Complete data in the registry: the first user comes from them.
    {
        TDane stored = Party(S(u"Firma z rejestru"));
        stored.Imie = S(u"Jan");
        WriteDaneToRegistry(key, stored);
        m_ui.ExpectMessage(true, S(u"Wprowadziłem dane pierwszego użytkownika.\r\n"));
        tVqxItem *user = GetOrCreateCurrentUser();
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(user->Dane.Nazwa, S(u"Firma z rejestru"));
        EXPECT_EQ(UsersList()->Count(), 1);
        EXPECT_TRUE(UsersList()->DataChanged);
        // Now there is one: no question, the same user.
        EXPECT_EQ(GetOrCreateCurrentUser(), user);
        EXPECT_TRUE(m_ui.AllAnswered());
    }

    UsersList()->Clear();
    RegDeleteKeyTree(1, key);

    // Incomplete data and a No: nothing stored, the operation stopped.
    {
        m_ui.ExpectMessage(false, S(u"Nie ma jeszcze danych użytkownika"));
        EXPECT_THROW(GetOrCreateCurrentUser(), Exception);
        EXPECT_EQ(UsersList()->Count(), 0);
        EXPECT_EQ(m_editorCalls, 0);
    }

    UsersList()->Clear();

    // Yes: entered in the party editor; the data go to the registry.
    {
        FakeEditor(Party(S(u"Wpisana Firma")));
        m_ui.ExpectMessage(true, S(u"Nie ma jeszcze danych użytkownika"));
        tVqxItem *user = GetOrCreateCurrentUser();
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(user->Dane.Nazwa, S(u"Wpisana Firma"));
        EXPECT_EQ(UsersList()->Count(), 1);
        TDane stored;
        ReadDaneFromRegistry(key, stored);
        EXPECT_EQ(stored.Nazwa, S(u"Wpisana Firma"));
    }

    UsersList()->Clear();
    RegDeleteKeyTree(1, key);

    // Yes, then Cancel in the editor: the same.
    {
        FakeEditor(std::nullopt);
        m_ui.ExpectMessage(true, S(u"Nie ma jeszcze danych użytkownika"));
        EXPECT_THROW(GetOrCreateCurrentUser(), Exception);
        EXPECT_EQ(UsersList()->Count(), 0);
    }
}

TEST_F(PartyItemTest, AtTheStartNoFirmGivenStoresNoUserAndIsAskedForAgain)
{
    StartDataLayer(); // empty lists
    const QString key = S(u"Software\\VQX\\Użytkownik");
    // Starts one after another: Yes and Cancel twice, then Yes and the firm.
    struct {
        std::optional<TDane> typed;
        qsizetype users;
    } const starts[] = {{std::nullopt, 0}, {std::nullopt, 0}, {Party(S(u"Wpisana Firma")), 1}};
    for (const auto &start : starts) {
        FakeEditor(start.typed);
        m_ui.ExpectMessage(true, S(u"Nie ma jeszcze danych użytkownika"));
        tVqxItem *user = GetOrCreateCurrentUserAtStart();
        EXPECT_TRUE(m_ui.AllAnswered());
        EXPECT_EQ(user != nullptr, start.typed.has_value());
        EXPECT_EQ(UsersList()->Count(), start.users);
        EXPECT_FALSE(start.users == 0 && UsersList()->DataChanged) << "nothing to store";
    }
    ASSERT_NE(GetCurrentUser(), nullptr);
    EXPECT_EQ(GetCurrentUser()->Dane.Nazwa, S(u"Wpisana Firma"));
    TDane stored;
    ReadDaneFromRegistry(key, stored);
    EXPECT_EQ(stored.Nazwa, S(u"Wpisana Firma"));
    // A firm there: no question.
    EXPECT_EQ(GetOrCreateCurrentUserAtStart(), GetCurrentUser());

    // A No stores nothing either: the next start asks again.
    UsersList()->Clear();
    RegDeleteKeyTree(1, key);
    for (int start = 0; start < 2; ++start) {
        m_ui.ExpectMessage(false, S(u"Nie ma jeszcze danych użytkownika"));
        EXPECT_EQ(GetOrCreateCurrentUserAtStart(), nullptr);
        EXPECT_EQ(UsersList()->Count(), 0);
    }
    EXPECT_TRUE(m_ui.AllAnswered());
}

// A new party typed from within a form (a document's dialog, a chooser) is
// on disk when its editor has closed, since the form may still be left
// without OK; and only the party: another list the form changed and has not
// committed (here the firm's own data) is not written half way, alone, but
// waits for the form's own end. Nor is the party list when the form had
// changed it already: the new party then waits with the form's change.
TEST_F(PartyItemTest, ANewPartyTypedWithinAFormIsSavedAloneAndTheFormsChangesWait)
{
    WriteList(4, {NewParty(S(u"Moja Firma"))});
    WriteList(3, {NewParty(S(u"Klient A"))});
    StartDataLayer();
    // A kind's stored state: its file with the journal beside it.
    const auto stored = [this](int kind) {
        return TTempProgramFolder::ReadFile(PathOf(kind)) + TTempProgramFolder::ReadFile(JournalNameOf(PathOf(kind)));
    };
    const auto moveToKrakow = [](tVqxList &list) {
        auto *party = static_cast<tVqxItem *>(list.GetItem(0));
        TDane dane = party->Dane;
        dane.Miasto = S(u"Kraków");
        party->SetDane(dane);
        party->Changed();
    };
    const QByteArray users = stored(4);
    {
        const TCommitStepScope form;
        moveToKrakow(*UsersList());
        FakeEditor(Party(S(u"Nowy Klient")));
        ASSERT_NE(NewDaneItem(*ContractorsList()), nullptr);
        EXPECT_TRUE(ListChangesDurable(*ContractorsList()));
        EXPECT_TRUE(stored(3).contains("Nowy Klient"));
        EXPECT_FALSE(ListChangesDurable(*UsersList())) << "the form's change waits for its end";
        EXPECT_TRUE(stored(4) == users) << "the firm's data written half way";

        moveToKrakow(*ContractorsList());
        const QByteArray contractors = stored(3);
        FakeEditor(Party(S(u"Trzeci Klient")));
        ASSERT_NE(NewDaneItem(*ContractorsList()), nullptr);
        EXPECT_FALSE(ListChangesDurable(*ContractorsList()));
        EXPECT_TRUE(stored(3) == contractors);
        EXPECT_TRUE(stored(4) == users);
    }
    EXPECT_TRUE(m_ui.Messages().isEmpty()) << m_ui.Messages().join(u'\n').toStdString();
}

TEST_F(PartyItemTest, RequireCurrentContractorAsksForTheFirstOne)
{
    StartDataLayer();
    const QString stop = S(u"Przerwano!\r\nNie możesz kontynuować bez podania danych kontrahenta!");
    m_ui.ExpectMessage(false, S(u"Nie podałeś jeszcze danych żadnego kontrahenta!"));
    try {
        RequireCurrentContractor();
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(stop)) << e.Message().toStdString();
    }

    // Yes, but the editor is cancelled: the same stop.
    FakeEditor(std::nullopt);
    m_ui.ExpectMessage(true, S(u"Nie podałeś jeszcze danych żadnego kontrahenta!"));
    EXPECT_THROW(RequireCurrentContractor(), Exception);
    EXPECT_EQ(ContractorsList()->Count(), 0);

    FakeEditor(Party(S(u"Nowy Klient")));
    m_ui.ExpectMessage(true, S(u"Nie podałeś jeszcze danych żadnego kontrahenta!"));
    tVqxItem *contractor = RequireCurrentContractor();
    ASSERT_NE(contractor, nullptr);
    EXPECT_EQ(contractor->Dane.Nazwa, S(u"Nowy Klient"));
    EXPECT_EQ(RequireCurrentContractor(), contractor); // no question now
    EXPECT_EQ(CurrentContractorDane(), &contractor->Dane);
}

// The first firm (or contractor) is still typed in its editor when a button
// there asks for "the user" (the tax data copied from it): the editor open is
// where that party comes from, so no second editor opens, nothing is asked,
// and the editor is not stopped with "Przerwano!": the user is told to finish.
TEST_F(PartyItemTest, TheFirstPartyAskedForWhileItIsTypedIsNeitherAskedAgainNorAborted)
{
    StartDataLayer(); // empty lists
    struct {
        const char16_t *Name;
        std::function<tVqxItem *()> Ask;
        const char16_t *Question;
        const char16_t *Told;
    } const cases[] = {
        {u"użytkownik", [] { return GetOrCreateCurrentUser(); }, u"Nie ma jeszcze danych użytkownika",
         u"Dane Twojej firmy nie są jeszcze zapisane."},
        {u"kontrahent", [] { return RequireCurrentContractor(); }, u"Nie podałeś jeszcze danych żadnego kontrahenta!",
         u"Dane pierwszego kontrahenta nie są jeszcze zapisane."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.Name).toStdString());
        QString told;
        int asked = 0;
        Services().EditDane.Register([&](TDane &dane) {
            ++m_editorCalls;
            try {
                c.Ask();
            } catch (const EVqxIntBreak &) {
                told = S(u"(przerwane bez słowa)");
            } catch (const Exception &e) {
                told = e.Message();
            }
            ++asked;
            dane = Party(S(u"Pierwsza Firma"));
            return true;
        });
        m_ui.ExpectMessage(true, QString::fromUtf16(c.Question));
        tVqxItem *made = c.Ask();
        EXPECT_TRUE(m_ui.AllAnswered()); // one question only, before the editor
        EXPECT_EQ(asked, 1);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->Dane.Nazwa, S(u"Pierwsza Firma"));
        EXPECT_TRUE(told.contains(QString::fromUtf16(c.Told))) << told.toStdString();
        EXPECT_FALSE(told.contains(S(u"Przerwano"))) << told.toStdString();
    }
    EXPECT_EQ(UsersList()->Count(), 1);
    EXPECT_EQ(ContractorsList()->Count(), 1);
}

TEST_F(PartyItemTest, EditingGoesThroughThePartyEditorService)
{
    tVqxItem item;
    item.Dane = Party(S(u"Alfa"));
    try {
        item.Edytuj();
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(S(u"Ta część programu jest niedostępna: edytor danych kontrahenta.")));
    }

    // An edit of only the letter case or of the IBAN is kept and marks the list.
    StartDataLayer();
    AddContractor(Party(S(u"alfa")));
    auto *stored = static_cast<tVqxItem *>(ContractorsList()->GetItem(0));
    ASSERT_TRUE(ContractorsList()->Save());
    TDane edited = stored->Dane;
    edited.Nazwa = S(u"Alfa");
    edited.IBAN = S(u"PL61109010140000071219812874");
    FakeEditor(edited);
    EXPECT_TRUE(stored->Edytuj());
    EXPECT_EQ(stored->Dane.Nazwa, S(u"Alfa"));
    EXPECT_EQ(stored->Dane.IBAN, edited.IBAN);
    EXPECT_TRUE(ContractorsList()->DataChanged);

    FakeEditor(std::nullopt);
    EXPECT_FALSE(stored->Edytuj());
    EXPECT_EQ(stored->Dane.Nazwa, S(u"Alfa"));
    EXPECT_FALSE(EditDaneItem(nullptr));
}

TEST_F(PartyItemTest, ContractorsAreAddedAndFoundByTheirParty)
{
    StartDataLayer();
    const TDane alfa = Party(S(u"Alfa"));
    EXPECT_FALSE(ContractorExists(alfa));
    EXPECT_EQ(AddContractor(Party(S(u"Beta"))), 0);
    EXPECT_EQ(AddContractor(alfa), 1);
    EXPECT_TRUE(ContractorsList()->DataChanged);
    TDane other = alfa;
    other.Nazwa = S(u"ALFA"); // the comparison ignores case
    EXPECT_EQ(FindContractorByDane(other), ContractorsList()->GetItem(1));
    other.Miasto = S(u"Radom");
    EXPECT_FALSE(ContractorExists(other));
}

TEST_F(PartyItemTest, FiltersKeepThePartiesThatPassEveryTest)
{
    StartDataLayer();
    auto add = [](const QString &firma, const QString &nazwisko, const QString &group, const QString &seller) {
        TDane d = Party(firma.isEmpty() ? nazwisko : firma);
        d.Firma = firma;
        d.Nazwisko = nazwisko;
        ContractorsList()->Add(new tVqxItem);
        auto *item = static_cast<tVqxItem *>(ContractorsList()->GetCurrent());
        item->Dane = d;
        item->SetGroup(group);
        item->SetSalesperson(seller);
    };
    add(S(u"Łódzka Spółka"), S(u"Nowak"), S(u"hurt"), S(u"Ewa"));
    add(QString(), S(u"Lis"), S(u"detal"), S(u"Piotr"));
    add(S(u"Alfa"), S(u"Lewandowski"), S(u"hurt"), S(u"Piotr"));
    add(QString(), QString(), S(u"hurt"), S(u"Ewa")); // no name at all

    auto target = tVqxList::CreateWorkList();
    struct TCase {
        QString Name, Sales, Group, Text;
        QStringList Kept;
    };
    const TCase cases[] = {
        {S(u"L"), {}, {}, {}, {S(u"Łódzka Spółka"), S(u"Lis")}}, // Ł counts as L; the company, else the last name
        {S(u"l"), {}, {}, {}, {S(u"Łódzka Spółka"), S(u"Lis")}},
        {S(u"L"), {}, {}, S(u"alfa"), {S(u"Alfa")}}, // a text filter sets the name filter aside
        {{}, {}, S(u"HURT"), {}, {S(u"Łódzka Spółka"), S(u"Alfa"), QString()}},
        {{}, S(u"piotr"), S(u"hurt"), {}, {S(u"Alfa")}},
        {{}, {}, {}, {}, {S(u"Łódzka Spółka"), S(u"Lis"), S(u"Alfa"), QString()}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name.toStdString() + "/" + c.Sales.toStdString() + "/" + c.Group.toStdString() + "/" +
                     c.Text.toStdString());
        EXPECT_EQ(FilterParties(ContractorsList(), *target, c.Name, c.Sales, c.Group, c.Text), c.Kept.size());
        EXPECT_EQ(NamesOf(*target), c.Kept);
    }
    EXPECT_EQ(FilterContractors(*target, {}, S(u"detal"), {}), 1);
    EXPECT_EQ(FilterUsers(*target, {}), 0);

    TStringsWithObjects strings{{S(u"stare"), nullptr}};
    FillContractorStrings(&strings, {}, S(u"hurt"), S(u"ewa"));
    ASSERT_EQ(strings.size(), 2);
    EXPECT_EQ(strings.at(0).Object, ContractorsList()->GetItem(0));
    EXPECT_TRUE(strings.at(0).Text.contains(S(u"Łódzka Spółka")));
    FillAllContractorStrings(&strings);
    EXPECT_EQ(strings.size(), 4);
    FillAllContractorStrings(nullptr);
}

TEST_F(PartyItemTest, ComparePartyItemsBySelectedField)
{
    tVqxItem a, b;
    a.Dane = Party(S(u"Łukasz"));
    b.Dane = Party(S(u"lucyna"));
    a.SetGroup(S(u"detal"));
    b.SetGroup(S(u"Hurt"));
    b.Dane.Miasto = S(u"WARSZAWA");

    PartySortField = 1; // Polish order ignoring case: L before Ł
    EXPECT_GT(ComparePartyItems(&a, &b), 0);
    PartySortField = 18; // the group
    EXPECT_LT(ComparePartyItems(&a, &b), 0);
    PartySortField = 6; // same town but for case
    EXPECT_EQ(ComparePartyItems(&a, &b), 0);
    PartySortField = 20;
    EXPECT_EQ(ComparePartyItems(&a, &b), 0);
    PartySortField = 1;
    EXPECT_EQ(ComparePartyItems(&a, nullptr), 0);
    TvqxGenericItem plain;
    EXPECT_EQ(ComparePartyItems(&a, &plain), 0);
    PartySortField = 0;
}

TEST_F(PartyItemTest, ListDescriptionAndGridRow)
{
    tVqxItem item;
    item.Dane = Party(S(u"Alfa & <Beta>"));
    item.Dane.Firma = S(u"Alfa & <Beta>");
    item.Dane.ID = S(u"ALF");
    item.Dane.euNIP = S(u"PL5260001246");
    item.Dane.DodatkoweDane = S(u"stały klient");
    EXPECT_EQ(item.OpisHtmlDoListy(),
              S(u"<b>ALF</b>: </b>Alfa &amp; &lt;Beta></b><br>Polna 1, 00-950 </b>Warszawa</b>"
                u"<br><b>5260001246</b> PL5260001246<br>email: <a href=\"mailto:biuro@firma.pl\">biuro@firma.pl</a>"
                u"<br>stały klient"));

    // A name that differs from the company: person, name, company.
    item.Dane.Nazwa = S(u"Sklep Alfa");
    item.Dane.Email.clear();
    item.Dane.NIP.clear();
    item.Dane.euNIP.clear();
    item.Dane.DodatkoweDane.clear();
    item.Dane.AdresWysylki = S(u"Leśna 2");
    item.Dane.KodWysylki = S(u"90-001");
    item.Dane.MiastoWysylki = S(u"Łódź");
    EXPECT_EQ(item.OpisHtmlDoListy(),
              S(u"<b>ALF</b>: Jan Kowalski, </b>Sklep Alfa</b> Alfa &amp; &lt;Beta><br>Polna 1, 00-950 "
                u"</b>Warszawa</b><br>adres do korespondencji: Leśna 2 90-001, Łódź"));

    // No company, the name is the last name: first and last name.
    item.Dane.Firma.clear();
    item.Dane.Nazwa = S(u"Kowalski");
    EXPECT_TRUE(item.OpisHtmlDoListy().startsWith(S(u"<b>ALF</b>: </b>Jan Kowalski</b><br>")));

    struct TCells : TRowWriter {
        QMap<int, QString> Cells;
        void SetCell(int column, const QString &text) override { Cells[column] = text; }
    } row;
    TGridSums sums{};
    item.Dane.PESEL = S(u"44051401359");
    item.SetSgRow(row, sums);
    EXPECT_EQ(row.Cells, (QMap<int, QString>{{1, S(u"44051401359")}, {2, S(u"Kowalski")}, {3, S(u"22 123 45 67")}}));
    EXPECT_EQ(item.GetKrotkaNazwa(), S(u"Kowalski"));
}

TEST_F(PartyItemTest, CopyAndComparison)
{
    tVqxItem source;
    source.Dane = Party(S(u"Alfa"));
    source.StalyRabat = 3;
    source.StalaMarza = 4;
    source.StalyTerminPlatnosci = 30;
    source.Domyslny = 1;
    source.Znacznik = 9;
    source.Rezerwa[0] = 0xAB;
    source.Skarbowe->REGON = S(u"012345675");
    source.SetSalesperson(S(u"Ewa"));

    tVqxItem copy;
    copy.CopyDataFrom(&source);
    EXPECT_EQ(copy.Dane, source.Dane);
    EXPECT_EQ(copy.Skarbowe, source.Skarbowe);
    EXPECT_EQ(copy.Domyslny, 1);
    EXPECT_EQ(copy.Znacznik, 9);
    EXPECT_EQ(copy.Rezerwa, source.Rezerwa);
    EXPECT_EQ(copy.Salesperson(), S(u"Ewa"));
    EXPECT_TRUE(copy.IsSame(&source));

    copy.StalyTerminPlatnosci = 7;
    EXPECT_FALSE(copy.IsSame(&source));
    copy.StalyTerminPlatnosci = 30;
    copy.Skarbowe->REGON.clear();
    EXPECT_FALSE(copy.IsSame(&source));
    TvqxGenericItem plain;
    EXPECT_FALSE(source.IsSame(&plain));

    // The export row ends with the party's columns and one more separator.
    const QString row = source.ExportRow(QLatin1Char(';'));
    EXPECT_TRUE(row.startsWith(source.TvqxGenericItem::ExportRow(QLatin1Char(';'))));
    EXPECT_TRUE(row.endsWith(DaneExportRow(source.Dane, QStringLiteral(";")) + QLatin1Char(';')));
    EXPECT_EQ(GetTextRow(source), DaneToTextRow(source.Dane));

    // The bank's name of the template fields comes from the payments folder.
    Services().BankBranchName.Register([](const QString &) { return S(u"Bank Testowy"); });
    Services().BankHeadOfficeName.Register([](const QString &) { return S(u"Bank Testowy"); });
    Services().FormatAccountNumber.Register([](const QString &konto) { return konto; });
    QStringList fields;
    source.AddStdPola(QStringLiteral("NABYWCA"), fields);
    ASSERT_GE(fields.size(), 2);
    EXPECT_TRUE(fields.at(0).startsWith(QStringLiteral("NABYWCA=")));
    EXPECT_TRUE(fields.contains(QStringLiteral("NABYWCA-NIP=5260001246")));
}

} // namespace PartyItemTestFile
