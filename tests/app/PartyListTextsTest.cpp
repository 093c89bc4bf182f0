/*
 * Checks how a list of parties becomes text for choosers, group lists and a printed block, and
 * which entry ends up selected. The tests build parties in memory with one helper, pass them to
 * the conversion functions and compare the resulting strings, attached objects and indexes. The
 * last test goes through the shared user and contractor lists, which have to be created before use
 * and are freed when the fixture ends. A bank branch service registered by the fixture supplies
 * the branch name in the account texts.
 */
#include "core/Settings.h"
#include "data/DataLayerStartup.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/Services.h"
#include "app/PartyListTexts.h"
#include "support/DataFixture.h"
#include "support/TempFolder.h"
#include "ui/HtmlCheckListBox.h"
#include "ui/HtmlComboBox.h"
#include "ui/HtmlListBox.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a party with a fixed address, so only the names, group and default flag differ between
// entries. The caller receives a bare pointer and hands it to a list; no test deletes one itself.
tVqxItem *party(const QString &nazwa, const QString &firma, const QString &imie, const QString &nazwisko,
                const QString &group = QString(), quint8 isDefault = 0)
{
    auto *item = new tVqxItem;
    // The ID is the first three letters of nazwa in capitals: "Klient A" gives "KLI", which the
    // plain combo box test looks for. An empty nazwa leaves the ID empty.
    item->Dane.ID = nazwa.left(3).toUpper();
    item->Dane.Nazwa = nazwa;
    item->Dane.Firma = firma;
    item->Dane.Imie = imie;
    item->Dane.Nazwisko = nazwisko;
    item->Dane.Adres = QStringLiteral("Polna 1");
    item->Dane.Kod = QStringLiteral("00-950");
    item->Dane.Miasto = QStringLiteral("Warszawa");
    item->SetGroup(group);
    item->Domyslny = isDefault;
    return item;
}

// Drops the attached objects so that a whole result can be compared at once, order included.
QStringList textsOf(const TStringsWithObjects &strings)
{
    QStringList texts;
    for (const TStringWithObject &s : strings)
        texts << s.Text;
    return texts;
}

class PartyListTexts : public ::testing::Test {
protected:
    PartyListTexts()
    {
        // The stub derives the branch from the first two characters of the account, so "12 1020
        // 0000" has to show up as "Oddział 12". Members are constructed before this body runs, so
        // the data fixture already exists here.
        Services().BankBranchName.Register([](const QString &konto) {
            return QStringLiteral(u"Oddział ") + konto.left(2);
        });
    }
    // The body runs before the members are destroyed, so the shared lists go while the data
    // fixture and its folder still exist.
    ~PartyListTexts() override { FreePartyLists(); }

    // Must stay declared above m_data, which is constructed from it.
    TTempProgramFolder m_home;
    TDataFixture m_data{m_home};
};

} // namespace

TEST_F(PartyListTexts, ShortNamesDescriptionsAccountsAndOneLine)
{
    tVqxList list;
    list.AddRaw(party(QStringLiteral("Alfa"), QStringLiteral("Alfa SA"), QString(), QString(), QString(), 1));
    list.AddRaw(party(QString(), QStringLiteral("A&B <C>"), QString(), QString()));
    list.AddRaw(new TvqxGenericItem); // not a party: skipped
    list.AddRaw(party(QString(), QString(), QStringLiteral("Jan"), QStringLiteral("Nowak"), QString(), 1));
    list.AddRaw(party(QString(), QString(), QString(), QString()));
    static_cast<tVqxItem *>(list.RawItem(0))->Dane.Konto = QStringLiteral("12 1020 0000");

    TStringsWithObjects strings;
    // Two parties carry the default flag, at text positions 0 and 2. The result is 2, so the last
    // flagged one wins.
    EXPECT_EQ(PartiesToStringsSimple(&list, strings, true, false, true, false), 2);
    // Short names fall back from Nazwa to Firma and then to first name and surname, with HTML
    // characters escaped. A party with no names still gets an entry, a single space.
    EXPECT_EQ(textsOf(strings), QStringList({QStringLiteral("Alfa"), QStringLiteral("A&amp;B &lt;C>"),
                                             QStringLiteral("Jan Nowak"), QStringLiteral(" ")}));
    // Text position and list position differ once an item is skipped: text 2 belongs to raw item
    // 3. The attached object is what leads back to the party.
    EXPECT_EQ(strings[2].Object, list.RawItem(3));

    // With clear off the entries follow the ones there, and so does the index.
    strings = {{QStringLiteral("x"), nullptr}};
    // One entry was there already, so the default party at position 2 is reported as 1 + 2 = 3,
    // and the size is 1 + 4 = 5.
    EXPECT_EQ(PartiesToStringsSimple(&list, strings, false, true, false, false), 3);
    ASSERT_EQ(strings.size(), 5);
    EXPECT_EQ(strings[1].Text, static_cast<tVqxItem *>(list.RawItem(0))->OpisHtmlDoListy() +
                                   QStringLiteral(u"<br>konto 12 1020 0000 (Oddział 12)"));
    EXPECT_FALSE(strings[2].Text.contains(QStringLiteral("konto"))); // no account, no account line

    // One line: plain text, the party's own characters as typed.
    PartiesToStringsSimple(&list, strings, true, true, false, true);
    EXPECT_EQ(strings[0].Text.count(QStringLiteral("<")), 0);
    EXPECT_TRUE(strings[0].Text.endsWith(QStringLiteral(u"Warszawa, konto 12 1020 0000 (Oddział 12)")))
        << strings[0].Text.toStdString();
    EXPECT_TRUE(strings[1].Text.contains(QStringLiteral("A&B <C>"))) << strings[1].Text.toStdString();
    EXPECT_FALSE(strings[1].Text.contains(QLatin1Char('\n')));

    // A null list still empties the strings when clear is on, and -1 means no default party.
    EXPECT_EQ(PartiesToStringsSimple(nullptr, strings, true, false, false, false), -1);
    EXPECT_TRUE(strings.isEmpty());

    // These are copies, so the swap leaves the parties in the list as they were.
    TDane a = static_cast<tVqxItem *>(list.RawItem(0))->Dane;
    TDane b = static_cast<tVqxItem *>(list.RawItem(1))->Dane;
    SwapDane(a, b);
    EXPECT_EQ(a.Firma, QStringLiteral("A&B <C>"));
    EXPECT_EQ(b.Konto, QStringLiteral("12 1020 0000"));
}

TEST_F(PartyListTexts, GroupFilterAndDistinctGroups)
{
    tVqxList list;
    list.AddRaw(party(QStringLiteral("A"), QString(), QString(), QString(), QStringLiteral("Hurt")));
    list.AddRaw(party(QStringLiteral("B"), QString(), QString(), QString(), QStringLiteral(u"hurtownia Łódź")));
    list.AddRaw(party(QStringLiteral("C"), QString(), QString(), QString(), QStringLiteral("Detal")));
    list.AddRaw(party(QStringLiteral("D"), QString(), QString(), QString(), QStringLiteral("HURT")));
    list.AddRaw(party(QStringLiteral("E"), QString(), QString(), QString()));

    TStringsWithObjects strings;
    // The filter ignores case and matches part of the group name: "hURT" finds "Hurt", "hurtownia
    // Łódź" and "HURT", but neither "Detal" nor the empty group.
    PartiesToStrings(&list, strings, true, false, true, true, QStringLiteral("hURT"), true);
    EXPECT_EQ(textsOf(strings), QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D")}));
    // Matches in the middle of the name, and case is folded for Polish letters too.
    PartiesToStrings(&list, strings, true, false, true, true, QStringLiteral(u"ŁÓDŹ"), true);
    EXPECT_EQ(textsOf(strings), QStringList({QStringLiteral("B")}));
    // With the last argument false the group text is ignored and all five parties come back.
    PartiesToStrings(&list, strings, true, false, true, true, QStringLiteral("Hurt"), false);
    EXPECT_EQ(strings.size(), 5);

    QStringList groups{QStringLiteral("DETAL")};
    // Here whole names are compared without case: "Detal" counts as the "DETAL" already present
    // and "HURT" as "Hurt", while "hurtownia Łódź" stays separate. The empty group is kept as an
    // entry of its own.
    CollectPartyGroups(&list, groups, false);
    EXPECT_EQ(groups, QStringList({QStringLiteral("DETAL"), QStringLiteral("Hurt"), QStringLiteral(u"hurtownia Łódź"),
                                   QString()}));
    // After clearing, groups come in order of first appearance and keep the first spelling met, so
    // "Detal" now replaces "DETAL".
    CollectPartyGroups(&list, groups, true);
    EXPECT_EQ(groups, QStringList({QStringLiteral("Hurt"), QStringLiteral(u"hurtownia Łódź"), QStringLiteral("Detal"),
                                   QString()}));
}

TEST_F(PartyListTexts, ThePrintedBlockShowsContactsWithoutTheInvoiceFontAndTheVehicleWithIt)
{
    // Returns the account unchanged, so the block can be searched for the number as typed.
    Services().FormatAccountNumber.Register([](const QString &konto) { return konto; });
    TDane d;
    d.ID = QStringLiteral("ALF");
    d.Firma = QStringLiteral("Alfa");
    d.Adres = QStringLiteral("Polna 1");
    d.Telefon = QStringLiteral("22 123");
    d.Komorka = QStringLiteral("600 100");
    d.Samochod = QStringLiteral("WA 12345");
    d.Konto = QStringLiteral("12 1020");
    // Both flags differ between the two calls, so the expectations below describe each pair of
    // flags, not a single flag.
    const QString plain = DrawDaneTextMarkup(d, true, false);
    const QString invoice = DrawDaneTextMarkup(d, false, true);
    EXPECT_TRUE(plain.contains(QStringLiteral("ID: ALF")));
    EXPECT_TRUE(plain.contains(QStringLiteral("22 123")));
    // With both numbers filled in, this block prints Telefon and leaves Komorka out.
    EXPECT_FALSE(plain.contains(QStringLiteral("600 100")));
    EXPECT_FALSE(plain.contains(QStringLiteral("WA 12345")));
    EXPECT_TRUE(plain.contains(QStringLiteral("konto: 12 1020")));
    EXPECT_FALSE(invoice.contains(QStringLiteral("ID: ")));
    EXPECT_FALSE(invoice.contains(QStringLiteral("22 123")));
    EXPECT_TRUE(invoice.contains(QStringLiteral("WA 12345")));
    EXPECT_TRUE(invoice.contains(QStringLiteral("konto: 12 1020")));
}

TEST_F(PartyListTexts, ChoosersAreFilledAndTheCurrentPartySelected)
{
    CreatePartyLists();
    tVqxList *users = UsersList();
    tVqxList *contractors = ContractorsList();
    users->Add(party(QStringLiteral("Pierwsza"), QString(), QString(), QString()));
    users->Add(party(QStringLiteral("Druga"), QString(), QString(), QString()));
    users->Add(party(QStringLiteral("Trzecia"), QString(), QString(), QString()));
    // The middle party is current, so a selection that fell back to the first or last entry would
    // be noticed.
    users->SetCurrent(users->GetItem(1));
    contractors->Add(party(QStringLiteral("Klient A"), QString(), QString(), QString()));
    contractors->Add(party(QStringLiteral("Klient B"), QString(), QString(), QString()));
    // Only the second contractor has an account, which lets the check list show both cases: an
    // account line and none.
    static_cast<tVqxItem *>(contractors->GetItem(1))->Dane.Konto = QStringLiteral("34 5678");
    contractors->SetCurrent(contractors->GetItem(1));

    TvqxHTMLComboBox htmlCombo;
    FillControlFromList(&htmlCombo, users, true);
    ASSERT_EQ(htmlCombo.Count(), 3);
    EXPECT_EQ(htmlCombo.ItemIndex(), 1);
    EXPECT_EQ(htmlCombo.GetSelectedItem(), users->GetItem(1));
    EXPECT_TRUE(htmlCombo.ItemText(0).contains(QStringLiteral("<b>"))); // markup entries
    // Filling again with clear on replaces the entries; appending would give six.
    FillControlFromList(&htmlCombo, users, true);
    EXPECT_EQ(htmlCombo.Count(), 3);

    // The check list shows the account; the current contractor is selected.
    TvqxHtmlCheckListBox checkList;
    FillControlFromList(&checkList, contractors, true);
    ASSERT_EQ(checkList.Count(), 2);
    EXPECT_EQ(checkList.ItemIndex(), 1);
    EXPECT_TRUE(checkList.ItemText(1).contains(QStringLiteral(u"konto 34 5678 (Oddział 34)")));
    EXPECT_FALSE(checkList.ItemText(0).contains(QStringLiteral("konto")));

    // Clear off: the new entries follow and the current user's own entry is
    // selected, not the one at its position in the list.
    TvqxHTMListbox listBox;
    listBox.Add(QStringLiteral("jeden"));
    listBox.Add(QStringLiteral("dwa"));
    FillControlFromList(&listBox, users, false);
    ASSERT_EQ(listBox.Count(), 5);
    // Two entries were there before, so the current user at list position 1 lands at 2 + 1 = 3.
    EXPECT_EQ(listBox.ItemIndex(), 3);
    EXPECT_EQ(listBox.ItemObject(3), users->GetItem(1));

    // No current user: nothing selected. Another list: its first party.
    users->SetCurrent(nullptr);
    FillControlFromList(&htmlCombo, users, true);
    EXPECT_EQ(htmlCombo.ItemIndex(), -1);
    tVqxList other;
    other.AddRaw(party(QStringLiteral("X"), QString(), QString(), QString()));
    other.AddRaw(party(QStringLiteral("Y"), QString(), QString(), QString()));
    FillControlFromList(&htmlCombo, &other, false);
    EXPECT_EQ(htmlCombo.Count(), 5);
    // The three users stay, so the first party of the appended list sits at index 3.
    EXPECT_EQ(htmlCombo.ItemIndex(), 3);

    // A plain combo box gets one line of plain text with the party attached.
    QComboBox plain;
    FillControlFromList(&plain, contractors, true);
    ASSERT_EQ(plain.count(), 2);
    EXPECT_EQ(plain.currentIndex(), 1);
    EXPECT_FALSE(plain.itemText(0).contains(QLatin1Char('<')));
    EXPECT_TRUE(plain.itemText(0).startsWith(QStringLiteral("KLI:"))) << plain.itemText(0).toStdString();
    EXPECT_TRUE(plain.itemText(0).contains(QStringLiteral("Klient A, Polna 1")));
    // The party pointer is stored as a void pointer under Qt::UserRole + 1; code reading the
    // selection back must use the same role and type.
    EXPECT_EQ(plain.itemData(1, Qt::UserRole + 1).value<void *>(), contractors->GetItem(1));

    // Other controls are left alone.
    QLineEdit edit;
    FillControlFromList(&edit, users, true);
    // A null control is accepted and ignored, like a control of an unsupported kind.
    FillControlFromList(nullptr, users, true);
    EXPECT_TRUE(edit.text().isEmpty());
}
