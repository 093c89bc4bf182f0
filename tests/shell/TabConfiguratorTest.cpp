// The tab configurator: its limits, the moves, the descriptions switch, the
// standard layout, Cancel, and OK storing the layout (with the identity's
// override) and rebuilding the main window's tabs.
#include "ShellTestSupport.h"

#include "core/Settings.h"
#include "shell/MainMorwek.h"
#include "shell/TabConfigurator.h"
#include "ui/FlatTabSet.h"
#include "ui/HtmlListBox.h"
#include "ui/MenuItem.h"

#include <QCheckBox>

#include <memory>

namespace {

// Registers the configurator before any main window exists, as one test opens it from that
// window's menu. Start is called by each test itself, after which the test sets the layout it
// needs.
class TabConfigurator : public TShellTest {
protected:
    TabConfigurator() { RegisterTabConfigurator(); }
    // Destroys the main window before the base fixture begins its own teardown.
    ~TabConfigurator() override { form.reset(); }
    // The message is queued before the start-up that raises it, and the issuing firm is added
    // before the window is made. A failed ASSERT leaves only this helper, not the test that called
    // it.
    void Start()
    {
        seam.ExpectMessage(true, QStringLiteral(u"Utworzyłem nową tożsamość"));
        ASSERT_TRUE(StartProgramUnits());
        AddIssuingFirm();
        form.reset(CreateForm<TeMain_Morwek>());
        form->show();
        ASSERT_TRUE(seam.AllAnswered());
    }
    // The layout stored in the section (identity override or the common one).
    static QList<int> StoredIds(const QString &section)
    {
        QList<int> ids;
        // Positions are stored under the keys "0", "1" and so on. A missing key reads as 0 and is
        // skipped, so a section without a layout gives an empty list.
        for (int i = 0; i < TabLayoutPositions; ++i)
            if (const int id = ReadSharedInt(section, QString::number(i), 0))
                ids << id;
        return ids;
    }
    static QList<int> ShownIds(TeModulyKonfiguruj &f)
    {
        QList<int> ids;
        // The ids come from the object behind each line and not from its text, which changes with
        // the descriptions switch.
        for (int i = 0; i < f.lbWyswietlone->Count(); ++i)
            ids << TeModulyKonfiguruj::ModuleIdOfLine(f.lbWyswietlone->ItemObject(i));
        return ids;
    }
    std::unique_ptr<TeMain_Morwek> form;
};

// Consecutive ids from the first module on: a count of 3 gives FirstModuleId, FirstModuleId + 1
// and FirstModuleId + 2.
QList<int> FirstModules(int count)
{
    QList<int> ids;
    for (int id = FirstModuleId; ids.size() < count; ++id)
        ids << id;
    return ids;
}

// Tries both limits from each side: 3 and 20 tabs are accepted, 3 - 1 = 2 and 20 + 1 = 21 are
// refused with their message.
TEST_F(TabConfigurator, OkKeepsTheLimits)
{
    Start();
    struct {
        int layoutTabs;
        int include; // modules moved in (+) or out (-) before OK
        bool accepted;
        QString message;
    } const cases[] = {
        {3, 0, true, {}},
        {20, 0, true, {}},
        {3, -1, false, QStringLiteral(u"Musisz pozostawić przynajmniej trzy zakładki!")},
        {20, 1, false, QStringLiteral(u"Przekroczyłeś maksymalną dostępną ilość zakładek!\r\nMasz 21 zakładek, może "
                                      u"być najwyżej 20")},
    };
    for (const auto &c : cases) {
        // Set anew for every case, because an accepted one leaves its own layout behind.
        ModuleRegistry()->CurrentLayout = TabLayoutOf(FirstModules(c.layoutTabs));
        // The script runs inside RunTabConfigurator below, while c is still the current case.
        seam.ExpectForm(QStringLiteral("TeModulyKonfiguruj"), [&](TVqxForm &f) {
            auto &k = static_cast<TeModulyKonfiguruj &>(f);
            EXPECT_EQ(k.windowTitle(), QStringLiteral(u"Morwek 2007: Konfigurator modułów"));
            if (c.include > 0) {
                k.lbDostepne->SetItemIndex(0);
                PressButton(k, QStringLiteral("IncludeBtn"));
            } else if (c.include < 0) {
                k.lbWyswietlone->SetItemIndex(0);
                PressButton(k, QStringLiteral("ExcludeBtn"));
            }
            if (!c.accepted) {
                seam.ExpectMessage(true, c.message);
                PressButton(k, QStringLiteral("bOK"));
                // A result of 0 means the refused dialog is still open, so the script has to leave
                // it by Cancel.
                EXPECT_EQ(k.ModalResult(), 0);
                PressButton(k, QStringLiteral("bAnuluj"));
            } else {
                PressButton(k, QStringLiteral("bOK"));
            }
        });
        EXPECT_EQ(RunTabConfigurator(), c.accepted) << c.layoutTabs << " " << c.include;
        EXPECT_TRUE(seam.AllAnswered());
        if (c.accepted) {
            EXPECT_EQ(StoredIds(QStringLiteral("Nowa:Morwek 2007")), FirstModules(c.layoutTabs));
        }
    }
}

TEST_F(TabConfigurator, CancelLeavesLayoutAndWindowAlone)
{
    Start();
    // Copies taken before the dialog opens, to compare with the state after it.
    const TTabLayout before = ModuleRegistry()->CurrentLayout;
    const QStringList tabs = form->ts->Items();
    seam.ExpectForm(QStringLiteral("TeModulyKonfiguruj"), [](TVqxForm &f) {
        auto &k = static_cast<TeModulyKonfiguruj &>(f);
        // Moves every tab out. This must stay within the dialog: after Cancel the registry, the
        // window's tabs and the stored section are as before.
        PressButton(k, QStringLiteral("ExAllBtn"));
        PressButton(k, QStringLiteral("bAnuluj"));
    });
    EXPECT_FALSE(OpenTabConfigurator());
    EXPECT_EQ(ModuleRegistry()->CurrentLayout, before);
    EXPECT_EQ(form->ts->Items(), tabs);
    EXPECT_TRUE(StoredIds(QStringLiteral("Nowa:Morwek 2007")).isEmpty());
}

TEST_F(TabConfigurator, MovesSurviveTheDescriptionsSwitchAndRestoreBringsTheStandard)
{
    Start();
    ModuleRegistry()->CurrentLayout = TabLayoutOf({201, 202, 203, 204});
    seam.ExpectForm(QStringLiteral("TeModulyKonfiguruj"), [&](TVqxForm &f) {
        auto &k = static_cast<TeModulyKonfiguruj &>(f);
        // Four modules and the fixed Start tab, which is not part of the layout.
        EXPECT_EQ(k.tsTest->Items().size(), 5);
        EXPECT_EQ(k.tsTest->Items().first(), QStringLiteral(u"Start|Tu będzie główna strona programu"));
        // The other modules: 51 in all less the 4 shown.
        EXPECT_EQ(k.lbDostepne->Count(), 47);
        k.lbWyswietlone->SetItemIndex(0);
        // Moves 201 below 202, giving 202, 201, 203, 204; the selection goes with the moved line.
        PressButton(k, QStringLiteral("bWdol"));
        EXPECT_EQ(k.lbWyswietlone->ItemIndex(), 1);
        k.lbWyswietlone->SetItemIndex(3);
        PressButton(k, QStringLiteral("bWdol")); // not past the end
        PressButton(k, QStringLiteral("ExcludeBtn"));
        k.lbDostepne->SetItemIndex(k.lbDostepne->Count() - 1); // 204, moved to the end
        k.lbWyswietlone->SetItemIndex(0);
        PressButton(k, QStringLiteral("IncludeBtn")); // right after the selected line
        EXPECT_EQ(ShownIds(k), (QList<int>{202, 204, 201, 203}));
        // The switch changes the text of the lines, here to one with a bold start, and must keep
        // their order.
        k.cbOpisy->click();
        EXPECT_EQ(ShownIds(k), (QList<int>{202, 204, 201, 203}));
        EXPECT_TRUE(k.lbWyswietlone->ItemText(0).startsWith(QStringLiteral("<b>")));

        // The first argument is the answer given: No keeps the four tabs, and Yes to the same
        // question puts the standard layout into Working.
        seam.ExpectMessage(false, QStringLiteral(u"Czy przywrócić standardowy układ zakładek?"));
        PressButton(k, QStringLiteral("bPrzywroc"));
        EXPECT_EQ(ShownIds(k).size(), 4);
        seam.ExpectMessage(true, QStringLiteral(u"Czy przywrócić standardowy układ zakładek?"));
        PressButton(k, QStringLiteral("bPrzywroc"));
        EXPECT_EQ(k.Working, StandardTabLayout());
        // Cancel asks before it drops the changes; Yes closes the dialog, which then reports
        // false.
        seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
        PressButton(k, QStringLiteral("bAnuluj"));
    });
    EXPECT_FALSE(RunTabConfigurator());
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(TabConfigurator, OkFromTheMenuStoresTheLayoutAndRebuildsTheTabs)
{
    Start();
    seam.ExpectForm(QStringLiteral("TeModulyKonfiguruj"), [](TVqxForm &f) {
        auto &k = static_cast<TeModulyKonfiguruj &>(f);
        // Takes lines off the end until five are left, so those kept are the first five of the
        // standard layout.
        while (k.lbWyswietlone->Count() > 5) {
            k.lbWyswietlone->SetItemIndex(k.lbWyswietlone->Count() - 1);
            PressButton(k, QStringLiteral("ExcludeBtn"));
        }
        PressButton(k, QStringLiteral("bOK"));
    });
    // The menu command returns only when the dialog is closed, so its effects can be checked right
    // after it.
    form->Konfiguruj1->trigger();
    EXPECT_TRUE(seam.AllAnswered());
    const QList<int> kept = TabLayoutIds(StandardTabLayout()).mid(0, 5);
    EXPECT_EQ(StoredIds(QStringLiteral("Nowa:Morwek 2007")), kept);
    // OK writes the layout twice, to the identity's section with the "Nowa:" prefix and to the
    // common one.
    EXPECT_EQ(StoredIds(QStringLiteral("Morwek 2007")), kept);
    // The five tabs kept and the Start tab, in the window that was already open.
    EXPECT_EQ(form->ts->Items().size(), 6);
    EXPECT_EQ(TabLayoutIds(ModuleRegistry()->CurrentLayout), kept);
}

} // namespace
