// The main window after a real start: its menus, tabs and start page, the
// errors of menu commands, the keyboard and closing.
#include "ShellTestSupport.h"

#include "app/StartPageServices.h"
#include "core/ErrorRoutines.h"
#include "core/PasswordHash.h"
#include "core/ProgramInfo.h"
#include "core/Settings.h"
#include "data/PartyItem.h"
#include "shell/HasloProgramu.h"
#include "shell/InfoPanels.h"
#include "shell/MainMorwek.h"
#include "shell/TeStart.h"
#include "shell/VqxDm.h"
#include "ui/ClickableLabel.h"
#include "ui/FlatTabSet.h"
#include "ui/MenuItem.h"
#include "ui/VqxPanel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMap>
#include <QMenuBar>
#include <QSet>
#include <QSignalSpy>
#include <QStatusTipEvent>
#include <QTest>

#include <memory>

namespace {

// A module form of the tests.
class TTestModule : public TVqxForm {
    Q_OBJECT
public:
    explicit TTestModule(QWidget *parent = nullptr) : TVqxForm(parent) {}
};

const QString kPasswordRefused = QStringLiteral(u"Aby uruchomić program konieczne jest podanie prawidłowego hasła.");

class MainWindow : public TShellTest {
protected:
    // A first start in the temporary folder (identity "Nowa", no issuing firm
    // entered) and the main window shown.
    void Start()
    {
        seam.ExpectMessage(true, QStringLiteral(u"Utworzyłem nową tożsamość"));
        ASSERT_TRUE(StartProgramUnits());
        AddIssuingFirm();
        form.reset(CreateForm<TeMain_Morwek>());
        form->show();
        ASSERT_TRUE(seam.AllAnswered());
    }

    // The captions of the menu's run-time items ("-" for a separator).
    static QStringList RunTimeCaptions(const QMenu *menu)
    {
        QStringList captions;
        for (QAction *a : menu->actions())
            if (auto *item = qobject_cast<TVqxMenuItem *>(a); item && item->Tag() == RunTimeMenuTag)
                captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
        return captions;
    }
    // The start with a program password set; entries are typed at the
    // question, which comes first, before any data file is read.
    void StartWithPassword(const QStringList &entries)
    {
        InitSettingsStore();
        WriteExeIniString(ProgramName(), QStringLiteral("Pwd"), HashPassword(QStringLiteral("tajne"), 1000));
        seam.ExpectPassword(entries);
        if (!entries.contains(QStringLiteral("tajne"))) {
            seam.ExpectMessage(true, kPasswordRefused);
            ASSERT_FALSE(StartProgramUnits());
            ASSERT_TRUE(seam.AllAnswered());
            return;
        }
        seam.ExpectMessage(true, QStringLiteral(u"Utworzyłem nową tożsamość"));
        ASSERT_TRUE(StartProgramUnits());
        AddIssuingFirm();
        form.reset(CreateForm<TeMain_Morwek>());
        form->show();
        ASSERT_TRUE(seam.AllAnswered());
    }

    static QAction *Item(const QMenu *menu, const QString &caption)
    {
        for (QAction *a : menu->actions())
            if (a->text() == caption)
                return a;
        ADD_FAILURE() << "no item " << caption.toStdString();
        return nullptr;
    }

    ~MainWindow() override { form.reset(); }

    std::unique_ptr<TeMain_Morwek> form;
};

} // namespace

TEST_F(MainWindow, ShowsItsMenusTabsAndTheStartPage)
{
    Start();
    // The issuing firm of the first start is on disk: no list is left unsaved.
    EXPECT_EQ(form->windowTitle(), QStringLiteral(u"VQX® | Morwek 2007  | Nowa"));
    EXPECT_EQ(form->minimumSize(), QSize(900, 600));

    const QStringList file = {
        QStringLiteral("Zachowaj zmienione bazy"),
        QStringLiteral("-"),
        QStringLiteral(u"Przełącz tożsamość..."),
        QStringLiteral("Szukaj moich danych..."),
        QStringLiteral("-"),
        QStringLiteral(u"Ustaw hasło programu..."),
        QStringLiteral(u"Pokaż bieżący rejestr zdarzeń..."),
        QStringLiteral("-"),
        QStringLiteral(u"&Ustawienia ogólne..."),
        QStringLiteral(u"&Ustawienia fakturowania..."),
        QStringLiteral(u"&Ustawienia drukarki..."),
        QStringLiteral("-"),
        QStringLiteral(u"Wykonaj kopię &zapasową..."),
        QStringLiteral(u"Zrób kopię całego folderu VQX..."),
        QStringLiteral(u"&Odtwórz dane z kopii zapasowej..."),
        QStringLiteral("-"),
        QStringLiteral(u"&Pracuj w trybie offline"),
        QStringLiteral("-"),
        QStringLiteral(u"Wyjście"),
    };
    EXPECT_EQ(RunTimeCaptions(form->Plik1), file);
    EXPECT_EQ(form->Plik1->actions().first()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(form->Plik1->actions().first()->statusTip(),
              QStringLiteral("Zachowuje wszystkie bazy zmienione danych na dysku"));
    const QStringList help = RunTimeCaptions(form->Pomoc1);
    EXPECT_EQ(help.size(), 15);
    EXPECT_EQ(help.first(), QStringLiteral(u"&Napisz do VQX..."));
    EXPECT_EQ(help.last(), QStringLiteral(u"&O programie"));
    EXPECT_EQ(Item(form->Pomoc1, QStringLiteral(u"Aktualizuj program..."))->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_A));

    // The tabs of the standard layout after the start tab, the start page in the host panel.
    ASSERT_EQ(form->ts->Items().size(), 18);
    EXPECT_EQ(form->ts->Items().first(), QStringLiteral(u"Start|Główna strona programu"));
    EXPECT_EQ(form->ts->TabIndex(), 0);
    EXPECT_NE(qobject_cast<TeStart *>(EmbeddedForm()), nullptr);
    EXPECT_EQ(EmbeddedForm()->parentWidget(), form->pMain);
    EXPECT_FALSE(form->Uruchommodu1->actions().isEmpty());
    EXPECT_EQ(form->Wybranemoduy1->actions().size(), 17);
    EXPECT_EQ(form->Wybierztypowyzestaw1->actions().size(), 6);
    EXPECT_FALSE(RunTimeCaptions(form->Bazydanych1).isEmpty());

    // The hint of an item under the mouse: its first line in the status line.
    QStatusTipEvent tip(QStringLiteral("Zamyka program\r\nna dobre"));
    QCoreApplication::sendEvent(form->MainMenu1, &tip);
    EXPECT_EQ(form->lbSb->Caption(), QStringLiteral("Zamyka program"));

    // Every show rebuilds the menus: nothing doubles, and the error log item
    // follows the file.
    QFile::remove(ErrorLogFileName());
    form->ShowAgain();
    QStringList withoutLog = file;
    withoutLog.removeAll(QStringLiteral(u"Pokaż bieżący rejestr zdarzeń..."));
    EXPECT_EQ(RunTimeCaptions(form->Plik1), withoutLog);
    EXPECT_EQ(RunTimeCaptions(form->Pomoc1), help);
    EXPECT_EQ(form->ts->Items().size(), 18);
}

TEST_F(MainWindow, AnErrorInAMenuCommandIsLoggedAndShownTheSilentAbortIsNot)
{
    Start();
    QFile::remove(ErrorLogFileName());
    const QString message = QStringLiteral(u"%Ta część programu jest niedostępna: szukanie moich danych.");
    seam.ExpectMessage(true, message);
    Item(form->Plik1, QStringLiteral("Szukaj moich danych..."))->trigger();
    EXPECT_TRUE(seam.AllAnswered());
    // The log keeps the message without the dialog's markers.
    EXPECT_EQ(LogLines(), QStringList{QStringLiteral("ERR: ") + message.mid(1)});

    QFile::remove(ErrorLogFileName());
    int shown = 0;
    ShellCommands().ShowAbout.Register([&shown] {
        ++shown;
        RaiseUserAbort();
    });
    const qsizetype messages = seam.Messages().size();
    Item(form->Pomoc1, QStringLiteral(u"&O programie"))->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(seam.Messages().size(), messages);
    EXPECT_TRUE(LogLines().isEmpty());
}

TEST_F(MainWindow, ClosingOnAModuleTabFirstReturnsToTheStartPage)
{
    Start();
    RegisterModuleForm(236, FormClassOf<TTestModule>());
    QSignalSpy closed(form.get(), &TeMain_Morwek::Closed);
    for (const bool returnFirst : {true, false}) {
        SCOPED_TRACE(returnFirst);
        Opcje().AutomatyczniePowracajNaStroneStartowa = returnFirst;
        if (!form->isVisible())
            form->show();
        OpenModule(236);
        ASSERT_GT(form->ts->TabIndex(), 0);
        ASSERT_NE(qobject_cast<TTestModule *>(EmbeddedForm()), nullptr);
        form->close();
        if (returnFirst) {
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(form->ts->TabIndex(), 0);
            EXPECT_NE(qobject_cast<TeStart *>(EmbeddedForm()), nullptr);
            EXPECT_EQ(closed.count(), 0);
            form->close();
        }
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(EmbeddedForm(), nullptr);
        EXPECT_EQ(PanelForm(form->pMain), nullptr);
    }
    EXPECT_EQ(closed.count(), 2);
}

// The start page is made anew at every return to it: the information
// panel's button shows its caption on one line at each showing of a narrow
// window, not only once later events have laid it out again.
TEST_F(MainWindow, TheInfoPanelsButtonFitsItsCaptionAtEveryShowOfTheStartPage)
{
    // The page's information panel as the program's start places it.
    StartPageHooks().CreateInfoPanel.Register([](QWidget *middle) {
        QWidget *page = middle;
        while (page && !qobject_cast<TeStart *>(page))
            page = page->parentWidget();
        AddInfoPanel(page ? page : middle->window());
    });
    Start();
    RegisterModuleForm(236, FormClassOf<TTestModule>());
    form->resize(900, 700);
    for (int show = 1; show <= 3; ++show) {
        SCOPED_TRACE(show);
        if (show > 1) {
            OpenModule(236);
            ASSERT_GT(form->ts->TabIndex(), 0);
            ShowStartPage();
        }
        QApplication::processEvents();
        TeVqxGornyPanel *panel = InfoPanel();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->bButton->isVisible());
        EXPECT_GE(panel->bButton->width(), panel->bButton->sizeHint().width())
            << panel->bButton->Caption().toStdString();
    }
}

TEST_F(MainWindow, CtrlTabTurnsTheTabsRoundAndExitCloses)
{
    Start();
    // Backwards from the start tab: the last tab, whose module is not there
    // yet; the start tab, its page and its menus stay.
    const int menus = form->MainMenu1->actions().size();
    seam.ExpectMessage(true, QStringLiteral(u"Moduł „Terminarz” nie jest jeszcze dostępny"));
    QTest::keyClick(form.get(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(form->ts->TabIndex(), 0);
    EXPECT_NE(qobject_cast<TeStart *>(EmbeddedForm()), nullptr);
    EXPECT_EQ(form->MainMenu1->actions().size(), menus);

    QSignalSpy closed(form.get(), &TeMain_Morwek::Closed);
    Item(form->Plik1, QStringLiteral(u"Wyjście"))->trigger();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainWindow, AModulePresetRebuildsTheTabsAndIsKept)
{
    Start();
    const QStringList file = RunTimeCaptions(form->Plik1);
    const QStringList help = RunTimeCaptions(form->Pomoc1);
    auto *preset = form->Wybierztypowyzestaw1->findChild<QAction *>(QStringLiteral("Kasaprzelewy1"));
    ASSERT_NE(preset, nullptr);
    preset->trigger();
    // The menus built at run time are built again, not added to.
    EXPECT_EQ(RunTimeCaptions(form->Plik1), file);
    EXPECT_EQ(RunTimeCaptions(form->Pomoc1), help);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->ts->Items().size(), 8);
    EXPECT_EQ(form->Wybranemoduy1->actions().size(), 7);
    EXPECT_EQ(form->ts->TabIndex(), 0);
    EXPECT_EQ(ReadSharedInt(QStringLiteral("Nowa:Morwek 2007"), QStringLiteral("6"), 0), 235);
}

TEST_F(MainWindow, ASetPasswordIsAskedUntilRightAndCancelEndsWithoutSaving)
{
    StartWithPassword({QStringLiteral("zle"), QStringLiteral("Tajne"), QStringLiteral("tajne")});
    EXPECT_TRUE(ProgramPasswordAccepted());
    EXPECT_FALSE(RunTimeCaptions(form->Plik1).isEmpty());
    EXPECT_EQ(seam.TerminateCount, 0);
    form.reset();
    FinishProgramUnits();
    QDir(tmp.Program() + QStringLiteral("dane")).removeRecursively();
    QFile::remove(tmp.Program() + QStringLiteral("morwek.ini"));

    StartWithPassword({QStringLiteral("zle")});
    EXPECT_EQ(seam.TerminateCount, 1);
    EXPECT_TRUE(DontSaveOnExit);
    EXPECT_TRUE(DontTouchIdentity);
    // Nothing was read or made: no identity.
    EXPECT_FALSE(QFileInfo::exists(tmp.Program() + QStringLiteral("dane/Nowa")));
    FinishProgramUnits();
    // Nothing of the settings was written at the end.
    EXPECT_FALSE(QFileInfo::exists(tmp.Program() + QStringLiteral("dane/Nowa/vqx.ini")));
    EXPECT_FALSE(ReadText(tmp.Program() + QStringLiteral("morwek.ini")).contains(QStringLiteral("[Opcje]")));
}

TEST_F(MainWindow, AnUnreadableSettingsFileHoldingThePasswordStopsTheStart)
{
    // The settings file is there but cannot be read (here: a folder in its
    // place, which no right lets one read as a file).
    InitSettingsStore();
    const QString ini = ExeIniFileName;
    QFile::remove(ini);
    ASSERT_TRUE(QDir().mkpath(ini));
    seam.ExpectMessage(true, QStringLiteral(u"%Teraz nastąpi zamknięcie programu!\r\nNie można odczytać pliku "
                                            u"ustawień programu, w którym zapisane jest hasło programu:\r\n") +
                                 ini);
    EXPECT_FALSE(StartProgramUnits());
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(seam.TerminateCount, 1);
    EXPECT_TRUE(DontTouchIdentity);
    EXPECT_EQ(UsersList(), nullptr); // no data file was touched
    FinishProgramUnits();
    QDir(ini).removeRecursively();
}

TEST_F(MainWindow, APresetAsksThePasswordAgainAndACancelThenKeepsTheWork)
{
    StartWithPassword({QStringLiteral("tajne")});
    auto *preset = form->Wybierztypowyzestaw1->findChild<QAction *>(QStringLiteral("Kasaprzelewy1"));
    ASSERT_NE(preset, nullptr);
    seam.ExpectPassword({QStringLiteral("tajne")});
    preset->trigger();
    EXPECT_EQ(form->ts->Items().size(), 8);

    seam.ExpectPassword({});
    seam.ExpectMessage(true, kPasswordRefused);
    form->ShowAgain();
    EXPECT_EQ(seam.TerminateCount, 1);
    // The password was given in this run: the work is still saved at the end.
    EXPECT_FALSE(DontSaveOnExit);
    EXPECT_FALSE(DontTouchIdentity);
    form.reset();
    FinishProgramUnits();
    EXPECT_TRUE(QFileInfo::exists(tmp.Program() + QStringLiteral("dane/Nowa/vqx.ini")));
}

TEST_F(MainWindow, AFinishedUpdateIsReportedAtEveryShow)
{
    SetProgramArguments({QStringLiteral("/olej"), QStringLiteral("/AKTUALIZACJA")});
    seam.ExpectMessage(true, QStringLiteral(u"Utworzyłem nową tożsamość"));
    ASSERT_TRUE(StartProgramUnits());
    const QString report = QStringLiteral(u"Aktualizacja programu została zakończona pomyślnie!\r\nMorwek 2007\r\n"
                                          u"2007.06.14\r\n14 czerwca 2007\r\nfolder programu: ") +
                           tmp.Program();
    seam.ExpectMessage(true, report);
    AddIssuingFirm();
    form.reset(CreateForm<TeMain_Morwek>());
    form->show();
    seam.ExpectMessage(true, report);
    form->ShowAgain();
    EXPECT_TRUE(seam.AllAnswered());
}

#include "MainMorwekTest.moc"

namespace {

// Every action reachable from the menu (submenus included), each once.
void CollectActions(const QMenu *menu, QSet<QAction *> &into)
{
    for (QAction *a : menu->actions()) {
        into.insert(a);
        if (a->menu() && a->menu() != menu)
            CollectActions(a->menu(), into);
    }
}

// The shortcuts that sit on more than one action of the main menu.
QStringList DoubledShortcuts(const QMenuBar *bar)
{
    QSet<QAction *> actions;
    for (QAction *top : bar->actions()) {
        actions.insert(top);
        if (top->menu())
            CollectActions(top->menu(), actions);
    }
    QMap<QString, QStringList> owners;
    for (QAction *a : std::as_const(actions))
        for (const QKeySequence &key : a->shortcuts())
            if (!key.isEmpty())
                owners[key.toString()] << a->text();
    QStringList doubled;
    for (auto it = owners.cbegin(); it != owners.cend(); ++it)
        if (it.value().size() > 1)
            doubled << it.key() + QStringLiteral(": ") + it.value().join(QStringLiteral(" / "));
    return doubled;
}

} // namespace

TEST_F(MainWindow, NoShortcutSitsOnTwoActions)
{
    Start();
    // The start page's menus merged into the main menu.
    EXPECT_EQ(DoubledShortcuts(form->MainMenu1), QStringList());
    // The party commands are one action in both menus that show them.
    QAction *usersInDatabases = Item(form->Bazydanych1, QStringLiteral(u"Baza użytkowników..."));
    ASSERT_NE(usersInDatabases, nullptr);
    EXPECT_EQ(usersInDatabases->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F5));
    int menusShowingIt = 0;
    for (QMenu *menu : form->findChildren<QMenu *>())
        menusShowingIt += menu->actions().contains(usersInDatabases);
    EXPECT_GE(menusShowingIt, 2);
    // After another show (a preset rebuilds the menus) still none.
    form->ShowAgain();
    EXPECT_EQ(DoubledShortcuts(form->MainMenu1), QStringList());
}
