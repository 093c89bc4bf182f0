// The module table, the tab layout and its storage, the presets, and the
// menus and tabs the registry builds.
#include "ScriptedDialogSeam.h"

#include "core/Cp1250.h"
#include "core/ErrorLog.h"
#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/Settings.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "support/DataFixture.h"
#include "support/FixedClock.h"
#include "support/TempFolder.h"
#include "ui/FlatTabSet.h"
#include "ui/MenuItem.h"
#include "ui/VqxForm.h"

#include <QDir>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// A form whose only content is its window title, so that tests can tell it from the start form and
// from a plain QWidget. It stands for a form that has no tab of its own.
class TeModulProba : public TVqxForm {
    Q_OBJECT
public:
    explicit TeModulProba(QWidget *parent = nullptr) : TVqxForm(parent) { setWindowTitle(QStringLiteral("Próba")); }
};

// The form class handed to BuildModuleTabs as the start page. It is a separate class from
// TeModulProba so that a qobject_cast on the panel's form shows which of the two is up.
class TeStartProba : public TVqxForm {
    Q_OBJECT
public:
    explicit TeStartProba(QWidget *parent = nullptr) : TVqxForm(parent) { setWindowTitle(QStringLiteral("Start")); }
};

namespace {

QString S(const char16_t *text) { return QString::fromUtf16(text); }

// The visible entries of a menu: "-" for a separator, "Title>" for a submenu.
QStringList Entries(const QMenu *menu)
{
    // Hidden actions are left out, so a submenu that was built but made invisible does not show up
    // in the result. Order is kept, which lets callers check positions.
    QStringList out;
    for (const QAction *a : menu->actions()) {
        if (!a->isVisible())
            continue;
        if (a->isSeparator())
            out << QStringLiteral("-");
        else if (a->menu())
            out << a->text() + QLatin1Char('>');
        else
            out << a->text();
    }
    return out;
}

QList<int> Tags(const QMenu *menu)
{
    // Only TVqxMenuItem actions count; other actions are passed over. Unlike Entries, this does
    // not look at visibility, so a hidden item would still give its tag.
    QList<int> tags;
    for (const QAction *a : menu->actions())
        if (auto *item = qobject_cast<const TVqxMenuItem *>(a))
            tags << item->Tag();
    return tags;
}

QMenu *Submenu(const QMenu *menu, const QString &title)
{
    // The title has to match exactly, and the first match wins. Visibility plays no part. Null
    // comes back when no submenu carries the title.
    for (const QAction *a : menu->actions())
        if (a->menu() && a->text() == title)
            return a->menu();
    return nullptr;
}

// Shared setup for the tests that touch the registry, the host or stored settings. The members
// give each test its own program folder, date and scripted dialogs; the destructor clears the
// process-wide state, so nothing carries over to the next test.
class ModuleRegistryTest : public ::testing::Test {
protected:
    ~ModuleRegistryTest() override
    {
        // A destructor body runs before the members are destroyed, so the program folder and the
        // dialog seam still exist while the registry and the host are torn down.
        FreeModuleRegistry();
        ResetModuleHost();
        UnregisterModuleForms();
    }

    static QString Section() { return QStringLiteral("Morwek 2007"); }
    static QString IdentitySection() { return QStringLiteral("Firma:Morwek 2007"); }
    static int Stored(const QString &section, int pos)
    {
        // The fallback is -1 because 0 is a real stored value, an emptied position. A missing key
        // therefore cannot pass for an empty one.
        return ReadIniInt(SharedIniFileName(), section, QString::number(pos), -1);
    }

    // Declared first because m_data is built from it: members are constructed in declaration order
    // and destroyed in reverse, so the folder outlives the data placed on it.
    TTempProgramFolder m_home;
    ScopedFixedClock m_clock{2007, 6, 14};
    TScriptedDialogSeam m_seam;
    TDataFixture m_data{m_home};
};

} // namespace

TEST(ModuleTable, HoldsTheFiftyOneModulesAsGiven)
{
    struct TCase {
        int Id;
        const char16_t *ShortName, *Name;
        const char *FormClass;
        int Group;
        const char16_t *Hint;
        int Kind;
    };
    // A sample of rows, compared letter by letter, so any change to a text in the table has to be
    // made here too. The class names do not follow from the short names: 240 uses "TeWaluty",
    // without the "Modul" part.
    const TCase cases[] = {
        {201, u"Abonament", u"Abonament", "TeModulAbonamenty", 1, u"Wykaz umów abonamentowych", 62},
        {202, u"Archiwum", u"Archiwum faktur", "TeModulArchiwumFaktur", 0, u"Archwialne faktury i rachunki", 8},
        {215, u"Kilometrówka", u"Kilometrówka", "TeModulSamochody", 8, u"Rejestr samochodów do kilometrówki", 35},
        {222, u"Obrazy", u"Obrazy", "TeModulOBrazki", 10, u"Przeglądanie obrazów w formacie JPEG", 0},
        {228, u"Raporty", u"Raporty i wykresy", "TeModulWykresy", 14, u"Raporty obrotów, wykresy sprzedaży itp.", 0},
        // The lump-sum module works on "Ryczałt.dat", not on the invoices.
        {231, u"Ryczałt", u"Ryczałt", "TeModulRyczalt", 8, u"Ewidencja sprzedaży ryczałtowca", 43},
        {234, u"ŚT", u"Środki trwałe", "TeModulSrodkiTrwale", 8, u"Rejestr środków trwałych", 50},
        {240, u"Waluty", u"Waluty", "TeWaluty", 12, u"Kursy walut", 0},
        {248, u"Użytkownicy", u"Użytkownicy", "TeModulUzytkownicy", 12, u"Baza użytkowników w programie", 4},
        {251, u"Kasa Fiskalna", u"Kasa Fiskalna", "TeModulKasaFiskalna", 8, u"Raporty dobowe z kasy fiskalnej", 78},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Id);
        const TModul &m = GetModul(c.Id);
        EXPECT_EQ(m.Id, c.Id);
        EXPECT_EQ(m.ShortName, S(c.ShortName));
        EXPECT_EQ(m.Name, S(c.Name));
        EXPECT_EQ(m.FormClassName, QString::fromLatin1(c.FormClass));
        EXPECT_EQ(m.Group, c.Group);
        EXPECT_EQ(m.Hint, S(c.Hint));
        EXPECT_EQ(m.Kind, c.Kind);
    }
    // The sample above covers ten rows; this loop goes over the whole range and proves that a
    // lookup by id lands on the row with that id, and that its group has a name.
    for (int id = FirstModuleId; id <= LastModuleId; ++id) {
        EXPECT_EQ(GetModul(id).Id, id);
        EXPECT_FALSE(ModuleGroupName(GetModul(id).Group).isEmpty()) << id;
    }
    EXPECT_EQ(ModuleGroupName(0), S(u"Sprzedaż"));
    EXPECT_EQ(ModuleGroupName(14), S(u"Raporty"));
    // The ids run from 201 to 251, which makes 251 - 201 + 1 = 51.
    EXPECT_EQ(DefaultModuleSet().count(), 51u);
}

TEST_F(ModuleRegistryTest, AnIdentifierOutsideTheTableIsAnInternalError)
{
    // 200 and 252 are the nearest ids on either side of the range 201 to 251, so an off-by-one in
    // the bounds check shows here. 0 is the value an empty layout position holds.
    for (int id : {0, 200, 252}) {
        // The expected message has to be scripted before the call that raises it.
        m_seam.ExpectMessage(true, QStringLiteral(u"Niewłaściwy ID modułu: ") + QString::number(id));
        EXPECT_THROW(GetModul(id), EVqxIntBreak);
    }
    // The log is read as raw bytes and decoded from code page 1250 before the search.
    EXPECT_TRUE(DecodeCp1250(TTempProgramFolder::ReadFile(ErrorLogFileName())).contains(QStringLiteral("INT ERR: 3047")));

    // Opening one does nothing at all.
    OpenModule(300);
    // No message is scripted for these calls, in contrast to GetModul, which reports the same id
    // 200 and throws.
    OpenModule(200);

    m_seam.ExpectMessage(true, QStringLiteral("Not Menu Item"));
    QObject notAMenuItem;
    EXPECT_THROW(ModuleRegistry()->ModuleMenuClick(&notAMenuItem), EVqxIntBreak);
}

TEST_F(ModuleRegistryTest, LayoutsAreStoredPerIdentityOverThePlainSection)
{
    const TTabLayout layout = TabLayoutOf({212, 217, 214});
    SaveTabLayout(layout, Section());
    // All positions are checked, not just the three given ids: the unused ones must be written as
    // well, or an older layout could show through them.
    for (int pos = 0; pos < TabLayoutPositions; ++pos) {
        EXPECT_EQ(Stored(Section(), pos), layout[size_t(pos)]) << pos;
        EXPECT_EQ(Stored(IdentitySection(), pos), layout[size_t(pos)]) << pos;
    }
    // The standard layout is passed as the default and has 17 ids, so this also proves that stored
    // empty positions win over the default instead of being filled from it.
    EXPECT_EQ(LoadTabLayout(StandardTabLayout()), layout);

    // Stored values: 5 and 300 are no modules and keep the default of their
    // position, 0 empties it, the identity's section wins — and an invalid
    // value there keeps the default, not the plain section's value.
    const TTabLayout standard = StandardTabLayout();
    struct TStored {
        int Pos;
        int Plain;
        int Identity; // -1: not stored
        int Expected;
    };
    // At position 3 both values are valid and the identity's 236 beats 212. At position 4 the
    // identity's 999 is no module, so the result is the standard value and not the plain 243. At
    // position 5 the identity's 0 empties the tab although the plain section names 201.
    const TStored cases[] = {
        {0, 5, -1, standard[0]},  {1, 300, -1, standard[1]}, {2, 0, -1, 0},
        {3, 212, 236, 236},       {4, 243, 999, standard[4]}, {5, 201, 0, 0},
    };
    // The save above filled every position in both sections. Without this clearing, positions
    // meant to be missing would still hold those values.
    for (int pos = 0; pos < TabLayoutPositions; ++pos) {
        DeleteIniKey(SharedIniFileName(), Section(), QString::number(pos));
        DeleteIniKey(SharedIniFileName(), IdentitySection(), QString::number(pos));
    }
    for (const TStored &c : cases) {
        WriteSharedInt(Section(), QString::number(c.Pos), c.Plain);
        // A 0 is written, since it means an empty position; only -1 leaves the key out, so that
        // the plain section is consulted.
        if (c.Identity >= 0)
            WriteSharedInt(IdentitySection(), QString::number(c.Pos), c.Identity);
    }
    TTabLayout loaded = LoadTabLayout(standard);
    for (const TStored &c : cases)
        EXPECT_EQ(loaded[size_t(c.Pos)], c.Expected) << c.Pos;
    // These positions have no key in either section after the clearing, so they must come back as
    // the default.
    for (int pos = 6; pos < TabLayoutPositions; ++pos)
        EXPECT_EQ(loaded[size_t(pos)], standard[size_t(pos)]) << pos;
}

TEST_F(ModuleRegistryTest, PresetsBecomeTheStoredLayout)
{
    const QList<TModulePreset> &presets = ModulePresets();
    // Fatal on purpose: the lines below index up to preset 5.
    ASSERT_EQ(presets.size(), 6);
    EXPECT_EQ(presets.at(0).ItemName, QStringLiteral("StandardowyzestawMorwka1"));
    EXPECT_EQ(presets.at(0).Ids,
              (QList<int>{217, 227, 214, 212, 236, 233, 243, 220, 226, 201, 238, 223, 219, 239, 208, 213, 235}));
    EXPECT_EQ(TabLayoutIds(StandardTabLayout()), presets.at(0).Ids);
    EXPECT_EQ(presets.at(2).Ids, (QList<int>{217, 227, 214, 223, 238, 209, 235}));
    EXPECT_EQ(presets.at(5).ItemName, QStringLiteral("Serwiswarsztatdrobnasprzeda1"));
    EXPECT_EQ(presets.at(5).Ids, (QList<int>{217, 212, 220, 236, 232, 241, 216, 210, 202, 243, 244, 208}));

    // Nothing stored: the standard layout, which is also the default.
    TeVqx_dm_Moduly *registry = ModuleRegistry();
    registry->InitTabLayout();
    EXPECT_EQ(registry->CurrentLayout, StandardTabLayout());
    EXPECT_EQ(registry->DefaultLayout, StandardTabLayout());
    // The start tab is not counted: the same layout gives 18 tabs when BuildModuleTabs adds it.
    EXPECT_EQ(LayoutTabCount(), 17);

    registry->ApplyModulePreset(2);
    EXPECT_EQ(TabLayoutIds(registry->CurrentLayout), presets.at(2).Ids);
    // Preset 2 has seven ids, so position 6 holds the last one, 235, and position 7 is the first
    // empty one. The explicit 0 there matters: with no key, loading would put the standard
    // layout's module back.
    EXPECT_EQ(Stored(IdentitySection(), 6), 235);
    EXPECT_EQ(Stored(Section(), 7), 0);

    // The next show of the main form reads it back; the default stays.
    FreeModuleRegistry();
    // The registry was just freed, so the old pointer must not be used and a new instance is
    // fetched. What it holds can only have come from the stored settings.
    ModuleRegistry()->InitTabLayout();
    EXPECT_EQ(TabLayoutIds(ModuleRegistry()->CurrentLayout), presets.at(2).Ids);
    EXPECT_EQ(ModuleRegistry()->DefaultLayout, StandardTabLayout());
    EXPECT_EQ(LayoutTabCount(), 7);
    // 209 is in preset 2 but not in the standard layout, and 212 the other way round, so the pair
    // tells the two layouts apart.
    EXPECT_TRUE(LayoutContains(ModuleRegistry()->CurrentLayout, 209));
    EXPECT_FALSE(LayoutContains(ModuleRegistry()->CurrentLayout, 212));
}

TEST_F(ModuleRegistryTest, TheModuleMenuGroupsArchivesDatabasesAndAddOns)
{
    QMenu menu;
    menu.addAction(QStringLiteral("stara pozycja"));
    TeVqx_dm_Moduly *registry = ModuleRegistry();
    // The set of enabled modules has to be loaded before building, because the menu is made from
    // it.
    registry->LoadDefaultModuleSet();
    registry->BuildModuleMenu(&menu);
    registry->BuildModuleMenu(&menu); // rebuilt at every show: nothing doubles

    const QStringList entries = Entries(&menu);
    // The submenus hold 2 + 4 + 3 = 9 modules, leaving 42 at the top level; three submenus and a
    // separator make 46. The old entry added above is not among them, so building also clears the
    // menu.
    ASSERT_EQ(entries.size(), 4 + 51 - 9);
    EXPECT_EQ(entries.mid(0, 4), (QStringList{QStringLiteral("Archiwa>"), QStringLiteral("Bazy danych>"),
                                              QStringLiteral("Dodatki>"), QStringLiteral("-")}));
    // In a QMenu the text after the tab character is drawn in the shortcut column, which is how
    // the hint gets its own column.
    EXPECT_EQ(entries.at(4), S(u"Abonament\tWykaz umów abonamentowych"));
    QList<int> expected;
    for (int id = FirstModuleId; id <= LastModuleId; ++id)
        if (!QList<int>{202, 203, 204, 205, 206, 207, 222, 224, 246}.contains(id))
            expected << id;
    EXPECT_EQ(Tags(&menu), expected);
    EXPECT_EQ(Tags(Submenu(&menu, QStringLiteral("Archiwa"))), (QList<int>{202, 203}));
    EXPECT_EQ(Tags(Submenu(&menu, QStringLiteral("Bazy danych"))), (QList<int>{204, 205, 206, 207}));
    EXPECT_EQ(Tags(Submenu(&menu, QStringLiteral("Dodatki"))), (QList<int>{222, 224, 246}));
    EXPECT_EQ(Submenu(&menu, QStringLiteral("Dodatki"))->menuAction()->statusTip(),
              S(u"Dodatkowe moduły. Gadżety przydatne w pracy."));
    const QAction *faktury = nullptr;
    for (const QAction *a : menu.actions())
        if (a->property("Tag").toInt() == 212)
            faktury = a;
    ASSERT_NE(faktury, nullptr);
    EXPECT_EQ(faktury->text(), S(u"Faktury\tFaktury krajowe i unijne, rachunki"));
    EXPECT_EQ(faktury->statusTip(), S(u"Faktury: Faktury krajowe i unijne, rachunki"));

    // Without any database module enabled, its submenu is hidden.
    registry->EnabledModules.reset(204).reset(205).reset(206).reset(207);
    // EnabledModules is indexed by the module id itself, with no offset. The rebuild reads the
    // changed set, and Entries then skips the hidden submenu, so the separator moves up to index
    // 2.
    registry->BuildModulePopup(&menu);
    EXPECT_EQ(Entries(&menu).mid(0, 3),
              (QStringList{QStringLiteral("Archiwa>"), QStringLiteral("Dodatki>"), QStringLiteral("-")}));
}

TEST_F(ModuleRegistryTest, SelectedModulesMenuAndTabsFollowTheLayout)
{
    TeVqx_dm_Moduly *registry = ModuleRegistry();
    registry->InitTabLayout();
    QMenu selected;
    registry->BuildSelectedModulesMenu(&selected);
    const QList<QAction *> items = selected.actions();
    ASSERT_EQ(items.size(), 17);
    // The order is that of the layout, not of the ids as in the full module menu.
    EXPECT_EQ(Tags(&selected), TabLayoutIds(StandardTabLayout()));
    EXPECT_EQ(items.at(0)->text(), QStringLiteral("Kontrahenci"));
    EXPECT_EQ(items.at(0)->statusTip(), QStringLiteral("Kontrahenci: Baza kontrahentów"));
    // The keys run from F2 for the first item to F9 for the eighth; the ninth and later get none.
    EXPECT_EQ(items.at(0)->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(items.at(7)->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_TRUE(items.at(8)->shortcut().isEmpty());

    TvqxTabSetFlat tabs;
    registry->BuildModuleTabs(&tabs, FormClassOf<TeStartProba>());
    // One start tab plus the 17 modules of the standard layout. Each item is a caption and a hint
    // joined by "|".
    ASSERT_EQ(tabs.Items().size(), 18);
    EXPECT_EQ(tabs.Items().at(0), S(u"Start|Główna strona programu"));
    EXPECT_EQ(tabs.Items().at(1), S(u"Kontrahenci|Baza kontrahentów"));
    EXPECT_EQ(tabs.Items().at(17), S(u"Terminarz|Terminarz, kalendarz, planowanie"));
    // The start tab takes index 0, so tab n belongs to the n-th module: tab 4 is the fourth, 212.
    // The answer is 0 both for the start tab and for an index past the end, here 18.
    EXPECT_EQ(registry->TabModuleId(0), 0);
    EXPECT_EQ(registry->TabModuleId(4), 212);
    EXPECT_EQ(registry->TabModuleId(18), 0);

    // An empty layout builds no tabs at all, not even the start tab.
    registry->CurrentLayout = {};
    TvqxTabSetFlat empty; // with the tabs of its design
    // Makes sure there is something to remove; otherwise the check for emptiness below would prove
    // nothing.
    ASSERT_FALSE(empty.Items().isEmpty());
    registry->BuildModuleTabs(&empty, FormClassOf<TeStartProba>());
    EXPECT_TRUE(empty.Items().isEmpty());
}

TEST_F(ModuleRegistryTest, TheTitlePanelShowsTheShownForm)
{
    QStringList shown;
    // Records each call as "module/hint" instead of touching a real panel, so both the texts and
    // the order of calls can be compared.
    ModuleHostHooks().SetTopPanelLabels = [&](const QString &module, const QString &hint) {
        shown << module + QLatin1Char('/') + hint;
    };
    TeVqx_dm_Moduly *registry = ModuleRegistry();
    TeModulProba module;
    TeStartProba start;
    QWidget other;
    registry->ShowFormCaption(&module);
    registry->ShowFormCaption(&start);
    registry->ShowFormCaption(&other);
    registry->ShowFormCaption(nullptr);
    // A TVqxForm gives its window title and a single space as hint. A plain widget and a null
    // pointer both fall back to the program's name and "-".
    EXPECT_EQ(shown, (QStringList{S(u"Próba/ "), QStringLiteral("Start/ "), QStringLiteral("Morwek 2007/-"),
                                  QStringLiteral("Morwek 2007/-")}));

    // It is the host's handler of shown forms.
    shown.clear();
    // Called through the hook, not the registry, to prove that the two are connected; the test
    // itself never assigns this hook.
    ModuleHostHooks().FormShown(&module);
    EXPECT_EQ(shown, QStringList{S(u"Próba/ ")});
}

TEST_F(ModuleRegistryTest, AClickOnTheChosenTabBringsItsFormBackAfterAFormWithoutATab)
{
    QWidget host;
    // The host panel must be set before any ShowModuleForm, since the forms are looked up in it
    // afterwards.
    ModuleHostWindow().HostPanel = &host;
    TeVqx_dm_Moduly *registry = ModuleRegistry();
    registry->InitTabLayout();
    TvqxTabSetFlat tabs;
    tabs.resize(1200, 24);
    registry->BuildModuleTabs(&tabs, FormClassOf<TeStartProba>());
    ShowModuleForm(FormClassOf<TeStartProba>());
    TVqxForm *start = PanelForm(&host);
    ASSERT_NE(qobject_cast<TeStartProba *>(start), nullptr);
    const QPoint startTab = tabs.TabRect(0).center();

    // The tab's own form shown: the click keeps that very form.
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, startTab);
    // Compares pointers, so a newly created form of the same class would fail here.
    EXPECT_EQ(PanelForm(&host), start);

    // A form shown without a tab (the users base) leaves "Start" chosen; a
    // click on it shows the start page again.
    ShowModuleForm(FormClassOf<TeModulProba>());
    ASSERT_NE(qobject_cast<TeModulProba *>(PanelForm(&host)), nullptr);
    // The chosen index stays 0 although another form is up. The next click therefore changes no
    // index, and the form can only return if a click on the already chosen tab is handled too.
    EXPECT_EQ(tabs.TabIndex(), 0);
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, startTab);
    // Only the class is checked this time, so the start page may be a new object.
    EXPECT_NE(qobject_cast<TeStartProba *>(PanelForm(&host)), nullptr);
    EXPECT_EQ(tabs.TabIndex(), 0);
}

#include "ModuleRegistryTest.moc"
