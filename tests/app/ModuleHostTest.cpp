// The module host and opening modules in a small main window: embedding with
// the kind's list locked, menus merged, closing with the list saved and
// unlocked, the 25-tab rule, modal runs, and modules not built yet.
#include "ScriptedDialogSeam.h"

#include "core/Cp1250.h"
#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/Settings.h"
#include "data/CommitGroup.h"
#include "data/DataCommit.h"
#include "data/DataFile.h"
#include "data/DataLayerStartup.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "data/ListJournal.h"
#include "data/Services.h"
#include "app/ListModuleParts.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "support/DataFixture.h"
#include "support/ErrorText.h"
#include "support/FixedClock.h"
#include "support/TempFolder.h"
#include "ui/FlatTabSet.h"
#include "ui/MenuItem.h"
#include "ui/VqxForm.h"
#include "ui/VqxPanel.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The top-level menu items a test module form brings: caption and group index.
QList<QPair<QString, int>> formMenu;

} // namespace

// A module form: OK and Cancel buttons, and a menu bar as the test sets it.
class TTestModuleForm : public TVqxForm {
    Q_OBJECT
public:
    explicit TTestModuleForm(QWidget *parent = nullptr) : TVqxForm(parent)
    {
        setWindowTitle(QStringLiteral("Moduł testowy"));
        auto *ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("bOK"));
        SetButtonModalResult(ok, mrOk);
        auto *cancel = new QPushButton(QStringLiteral("Anuluj"), this);
        cancel->setObjectName(QStringLiteral("bAnuluj"));
        SetButtonModalResult(cancel, mrCancel);
        if (!formMenu.isEmpty()) {
            auto *bar = new QMenuBar(this);
            bar->setObjectName(QStringLiteral("MainMenu1"));
            for (const auto &[caption, group] : std::as_const(formMenu)) {
                auto *item = new TVqxMenuItem(caption, bar);
                item->SetGroupIndex(group);
                item->setMenu(new QMenu(caption, bar));
                bar->addAction(item);
            }
        }
    }
};

class TTestStartPage : public TVqxForm {
    Q_OBJECT
public:
    explicit TTestStartPage(QWidget *parent = nullptr) : TVqxForm(parent) {}
};

namespace {

QString HostTestText(const char16_t *text) { return QString::fromUtf16(text); }

QStringList VisibleTexts(const QMenuBar *bar)
{
    QStringList out;
    for (const QAction *a : bar->actions())
        if (a->isVisible())
            out << a->text();
    return out;
}

void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

int LiveForms(const char *className)
{
    int n = 0;
    for (QWidget *w : QApplication::allWidgets())
        if (qstrcmp(w->metaObject()->className(), className) == 0)
            ++n;
    return n;
}

// The main window as the host sees it: a menu bar, the host panel, the tab
// set and the module popup.
class TTestMainWindow : public QWidget {
public:
    explicit TTestMainWindow(const QStringList &menus)
    {
        bar = new QMenuBar(this);
        for (const QString &title : menus) {
            QMenu *menu = bar->addMenu(title);
            if (title == QStringLiteral("Moduły")) {
                runModule = menu->addMenu(QStringLiteral("Uruchom moduł"));
                selected = menu->addMenu(QStringLiteral("Wybrane moduły"));
            }
        }
        ts = new TvqxTabSetFlat(this);
        pMain = new TvqxPanel(this);
        pMain->setObjectName(QStringLiteral("pMain"));
        popup = new QMenu(this);
        resize(800, 600);
    }

    void Fill(bool withPanel = true)
    {
        ModuleHostWindow().MainMenu = bar;
        ModuleHostWindow().HostPanel = withPanel ? pMain : nullptr;
        ModuleHostWindow().ModulePopup = popup;
    }

    QMenuBar *bar;
    QMenu *runModule = nullptr;
    QMenu *selected = nullptr;
    TvqxTabSetFlat *ts;
    TvqxPanel *pMain;
    QMenu *popup;
};

const QStringList FourMenus{QStringLiteral("Plik"), QStringLiteral("Moduły"), QStringLiteral("Kalkulatory"),
                            QStringLiteral("Pomoc")};

class ModuleHostTest : public ::testing::Test {
protected:
    ModuleHostTest()
    {
        // The cash desk's list (kind 5), as its unit makes it at start-up.
        m_kasa = tVqxList::CreateForKind<tVqxGenericLIst>(5);
        formMenu = {{QStringLiteral("Kasa"), 0}};
        RegisterModuleForm(214, FormClassOf<TTestModuleForm>());
        ModuleHostHooks().ShowModuleInTopPanel = [this](int kind, int id, const QString &name, const QString &) {
            m_topPanel << QStringLiteral("%1/%2/%3").arg(kind).arg(id).arg(name);
        };
    }
    ~ModuleHostTest() override
    {
        FreeModuleRegistry();
        ResetModuleHost();
        m_window.reset();
        FlushDeletes();
        UnregisterModuleForms();
        formMenu.clear();
        m_kasa.reset();
    }

    void Init(bool withPanel = true)
    {
        m_window = std::make_unique<TTestMainWindow>(FourMenus);
        m_window->Fill(withPanel);
        InitModules(m_window->runModule, m_window->selected, m_window->ts, FormClassOf<TTestStartPage>());
    }

    // The names stored in the cash desk's file.
    int StoredCount() const
    {
        tVqxGenericLIst list;
        list.LoadFromFile(m_kasa->FileName, false);
        return int(list.RawCount());
    }

    TTempProgramFolder m_home;
    ScopedFixedClock m_clock{2007, 6, 14};
    TScriptedDialogSeam m_seam;
    std::unique_ptr<tVqxGenericLIst> m_kasa;
    std::unique_ptr<TTestMainWindow> m_window;
    QStringList m_topPanel;
    TDataFixture m_data{m_home, {.Start = TDataSetup::TStart::DataLayer}};
};

} // namespace

TEST_F(ModuleHostTest, OpeningAModuleEmbedsItLocksItsListAndMergesItsMenu)
{
    Init();
    TvqxTabSetFlat *ts = m_window->ts;
    ASSERT_EQ(ts->Items().size(), 18);
    EXPECT_EQ(ts->TabIndex(), 0);
    EXPECT_FALSE(m_kasa->Locked);

    // 214 is the fourth module of the standard layout.
    OpenModule(214);
    EXPECT_EQ(ts->TabIndex(), 3);
    auto *form = qobject_cast<TTestModuleForm *>(EmbeddedForm());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(PanelForm(m_window->pMain), form);
    EXPECT_TRUE(form->IsEmbedded());
    EXPECT_EQ(form->parentWidget(), m_window->pMain);
    EXPECT_EQ(form->HelpContext(), 9005);
    EXPECT_EQ(PanelList(m_window->pMain), m_kasa.get());
    EXPECT_TRUE(m_kasa->Locked);
    EXPECT_TRUE(IsDataFileBusy(m_kasa->FileName));
    EXPECT_EQ(m_topPanel.last(), QStringLiteral("5/214/Kasa"));

    // The main menu's items are numbered, the form's item goes between.
    EXPECT_EQ(VisibleTexts(m_window->bar), (QStringList{QStringLiteral("Plik"), QStringLiteral("Moduły"),
                                                         QStringLiteral("Kasa"), QStringLiteral("Kalkulatory"),
                                                         QStringLiteral("Pomoc")}));
    QList<int> groups;
    for (const QAction *a : m_window->bar->actions())
        groups << a->property("GroupIndex").toInt();
    EXPECT_EQ(groups, (QList<int>{150, 150, 195, 250, 250}));
    EXPECT_TRUE(FindMainMenu(form)->isHidden());

    // Work in the module, then back to the start page: the module goes, its
    // list is saved and unlocked, its menu leaves the main menu.
    m_kasa->Add(new TvqxGenericItem);
    ShowStartPage();
    EXPECT_EQ(ts->TabIndex(), 0);
    EXPECT_NE(qobject_cast<TTestStartPage *>(EmbeddedForm()), nullptr);
    EXPECT_EQ(PanelList(m_window->pMain), nullptr);
    EXPECT_FALSE(m_kasa->Locked);
    EXPECT_FALSE(IsDataFileBusy(m_kasa->FileName));
    EXPECT_FALSE(m_kasa->NeedsSave());
    EXPECT_EQ(StoredCount(), 1);
    EXPECT_EQ(VisibleTexts(m_window->bar), FourMenus);
    FlushDeletes();
    EXPECT_EQ(LiveForms("TTestModuleForm"), 0);

    // The tab set's own click does the same.
    ts->SetTabIndex(3);
    EXPECT_NE(qobject_cast<TTestModuleForm *>(EmbeddedForm()), nullptr);
    EXPECT_TRUE(m_kasa->Locked);
    CloseEmbeddedForm(m_window->pMain);
    EXPECT_EQ(EmbeddedForm(), nullptr);
    EXPECT_EQ(PanelForm(m_window->pMain), nullptr);
    EXPECT_FALSE(m_kasa->Locked);
}

TEST_F(ModuleHostTest, TheFirstOpeningOfAModuleGoesToTheLogWithItsTimes)
{
    const auto openings = [] {
        QCoreApplication::processEvents();
        const QString log = DecodeCp1250(TTempProgramFolder::ReadFile(ErrorLogFileName()));
        QStringList lines;
        for (const QString &line : log.split(QStringLiteral("\r\n")))
            if (line.contains(QStringLiteral(u"OK OtwartoModuł: ")))
                lines << line.section(QStringLiteral(" - "), 2);
        return lines;
    };
    Init();
    EXPECT_TRUE(openings().isEmpty()); // the start page is no module of a data kind
    OpenModule(214);
    const QStringList lines = openings();
    ASSERT_EQ(lines.size(), 1);
    const QRegularExpression line(QStringLiteral(u"^OK OtwartoModuł: Moduł testowy, \\d+,\\d{3} s "
                                                 u"\\(\\d+,\\d{3} s od uruchomienia programu\\)$"));
    EXPECT_TRUE(line.match(lines.first()).hasMatch()) << lines.first().toStdString();
    // Opened again: not logged again.
    ShowStartPage();
    OpenModule(214);
    EXPECT_EQ(openings().size(), 1);
    // Opened after another copy wrote the module's file anew: its list is
    // read again, and that opening is logged as the first one was.
    ShowStartPage();
    {
        tVqxGenericLIst other;
        other.AddRaw(new TvqxGenericItem);
        other.AddRaw(new TvqxGenericItem);
        ASSERT_TRUE(other.SaveToFile(m_kasa->FileName, false));
    }
    OpenModule(214);
    EXPECT_EQ(m_kasa->Count(), 2);
    ASSERT_EQ(openings().size(), 2);
    EXPECT_TRUE(line.match(openings().last()).hasMatch()) << openings().last().toStdString();
    ShowStartPage();
    OpenModule(214);
    EXPECT_EQ(openings().size(), 2);
}

TEST_F(ModuleHostTest, AHostPanelDestroyedWithAModuleSavesAndUnlocksItsList)
{
    Init();
    OpenModule(214);
    m_kasa->Add(new TvqxGenericItem);
    ASSERT_TRUE(m_kasa->Locked);
    m_window.reset();
    EXPECT_EQ(EmbeddedForm(), nullptr);
    EXPECT_FALSE(m_kasa->Locked);
    EXPECT_EQ(StoredCount(), 1);
    EXPECT_EQ(LiveForms("TTestModuleForm"), 0);
}

// Leaving a module whose list's changes are already durable (each OK put them
// in the journal beside the file) gives up the lock and leaves the file as it
// is: writing it whole, which folds the journal in, is left to the end of the
// program, where nobody waits for the next tab. A change not durable yet is
// saved on leaving as before.
TEST_F(ModuleHostTest, LeavingAModuleLeavesItsJournalToTheEndOfTheProgram)
{
    Init();
    const QString journal = JournalNameOf(m_kasa->FileName);
    OpenModule(214);
    m_kasa->Add(new TvqxGenericItem);
    ASSERT_TRUE(CommitChangedData());
    ASSERT_TRUE(QFileInfo::exists(journal));
    const TFileStamp written = FileStampOf(m_kasa->FileName);
    ShowStartPage();
    EXPECT_FALSE(m_kasa->Locked);
    EXPECT_FALSE(IsDataFileBusy(m_kasa->FileName));
    EXPECT_TRUE(FileStampOf(m_kasa->FileName) == written);
    EXPECT_TRUE(QFileInfo::exists(journal));
    EXPECT_EQ(StoredCount(), 0);

    // Back in the module the list is the one read, nothing set aside; the
    // end of the program folds the journal in.
    OpenModule(214);
    EXPECT_EQ(m_kasa->Count(), 1);
    ShowStartPage();
    EXPECT_TRUE(m_kasa->NeedsSave());
    SaveAllLists();
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_EQ(StoredCount(), 1);
    EXPECT_FALSE(m_kasa->NeedsSave());

    // Another copy folds the journal in meanwhile (it read the file with it
    // and wrote it whole): back in the module this copy reads the file
    // again, and sets nothing aside, as its change is in the file.
    OpenModule(214);
    m_kasa->Add(new TvqxGenericItem);
    ASSERT_TRUE(CommitChangedData());
    ShowStartPage();
    {
        tVqxGenericLIst other;
        other.AddRaw(new TvqxGenericItem);
        other.AddRaw(new TvqxGenericItem);
        ASSERT_TRUE(other.SaveToFile(m_kasa->FileName, false));
        ASSERT_TRUE(QFile::remove(journal));
    }
    OpenModule(214);
    EXPECT_EQ(m_kasa->Count(), 2);
    EXPECT_FALSE(m_kasa->NeedsSave());
    ShowStartPage();

    // A change not made durable is saved when the module is left.
    OpenModule(214);
    m_kasa->Add(new TvqxGenericItem);
    ShowStartPage();
    EXPECT_EQ(StoredCount(), 3);
    EXPECT_FALSE(m_kasa->NeedsSave());
    EXPECT_TRUE(QDir(QFileInfo(m_kasa->FileName).absolutePath())
                    .entryList({QStringLiteral("*niezapisane*")}, QDir::Files)
                    .isEmpty());
}

// A modal run of a module, and a step that holds the list while it works
// (TListHeld), give the list up as leaving a module does: what their OK made
// durable in the journal stays there, the file untouched, and the list is
// relocked after a modal run when it was locked before. The modal run lets
// the list go around its dialog; its OK's commit holds the file for itself
// meanwhile, so that the record goes to the journal too instead of the whole
// file being written while the OK waits.
TEST_F(ModuleHostTest, AModalRunAndAStepHoldingTheListLeaveTheirJournalBesideTheFile)
{
    Init();
    const QString journal = JournalNameOf(m_kasa->FileName);
    const TFileStamp written = FileStampOf(m_kasa->FileName);
    OpenModule(214);
    m_seam.ExpectForm(QStringLiteral("TTestModuleForm"), [&](TVqxForm &form) {
        EXPECT_FALSE(m_kasa->Locked);
        m_kasa->Add(new TvqxGenericItem);
        ASSERT_TRUE(CommitChangedData());
        EXPECT_TRUE(QFileInfo::exists(journal));
        EXPECT_FALSE(m_kasa->Locked);
        EXPECT_FALSE(IsDataFileBusy(m_kasa->FileName));
        PressButton(form, QStringLiteral("bOK"));
    });
    EXPECT_TRUE(RunModalForKind(FormClassOf<TTestModuleForm>(), 5));
    EXPECT_TRUE(m_kasa->Locked);
    EXPECT_TRUE(FileStampOf(m_kasa->FileName) == written);
    EXPECT_TRUE(QFileInfo::exists(journal));
    EXPECT_EQ(StoredCount(), 0);

    ShowStartPage();
    {
        TListHeld held(m_kasa.get());
        EXPECT_TRUE(m_kasa->Locked);
        m_kasa->Add(new TvqxGenericItem);
        ASSERT_TRUE(CommitChangedData());
    }
    EXPECT_FALSE(m_kasa->Locked);
    EXPECT_FALSE(IsDataFileBusy(m_kasa->FileName));
    EXPECT_TRUE(FileStampOf(m_kasa->FileName) == written);
    EXPECT_EQ(StoredCount(), 0);
    EXPECT_EQ(m_kasa->Count(), 2);

    // What no OK made durable (the dialog was cancelled) is saved when the
    // run ends, the journal folded in with it.
    m_seam.ExpectForm(QStringLiteral("TTestModuleForm"), [&](TVqxForm &form) {
        m_kasa->Add(new TvqxGenericItem);
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    EXPECT_FALSE(RunModalForKind(FormClassOf<TTestModuleForm>(), 5));
    EXPECT_EQ(StoredCount(), 3);
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_TRUE(m_seam.Messages().isEmpty());
}

// A sort of a stored list writes it at once (SaveListSorted): the list the
// module shown holds is held again after the step, so no other copy takes
// it while the module shows it; a list no module holds is given up. A save
// that fails is told, and the list is given up all the same.
TEST_F(ModuleHostTest, ASortedListIsWrittenAtOnceAndTheModulesHoldIsKept)
{
    Init();
    const auto numbers = [this] {
        QList<int> out;
        for (qsizetype i = 0; i < m_kasa->Count(); ++i)
            out << static_cast<TvqxGenericItem *>(m_kasa->GetItem(i))->ExtraInt;
        return out;
    };
    const auto sortDescending = [this] {
        m_kasa->Sort([](tVqxObject *a, tVqxObject *b) {
            return static_cast<TvqxGenericItem *>(b)->ExtraInt - static_cast<TvqxGenericItem *>(a)->ExtraInt;
        });
    };
    for (int n : {1, 3, 2}) {
        auto *item = new TvqxGenericItem;
        item->ExtraInt = n;
        m_kasa->Add(item);
    }
    ASSERT_TRUE(m_kasa->Save());

    OpenModule(214);
    ASSERT_EQ(PanelList(m_window->pMain), m_kasa.get());
    SaveListSorted(*m_kasa, sortDescending);
    EXPECT_TRUE(m_kasa->Locked);
    EXPECT_TRUE(IsDataFileBusy(m_kasa->FileName));
    EXPECT_FALSE(m_kasa->NeedsSave());
    tVqxGenericLIst stored;
    stored.LoadFromFile(m_kasa->FileName, false);
    ASSERT_EQ(stored.RawCount(), 3);
    EXPECT_EQ(static_cast<TvqxGenericItem *>(stored.RawItem(0))->ExtraInt, 3);
    EXPECT_EQ(numbers(), (QList<int>{3, 2, 1}));
    // A step that holds it for itself leaves it held by the module too.
    {
        const TListHeld held(m_kasa.get());
    }
    EXPECT_TRUE(m_kasa->Locked);
    ShowStartPage();
    EXPECT_FALSE(m_kasa->Locked);

    // No module holds it: given up after the sort, also when its save fails
    // (the new file vanishes before it takes the old one's place).
    const QString name = QFileInfo(m_kasa->FileName).fileName();
    SetDataFileWriteHook([name](const char *step) {
        if (QByteArray(step) != "synced")
            return;
        QDir folder(QFileInfo(CurrentIdentityFolder + QStringLiteral("/")).absolutePath());
        for (const QString &entry : folder.entryList(QDir::Files | QDir::Hidden))
            if (entry.startsWith(u'.' + name + u'.'))
                folder.remove(entry);
    });
    m_seam.ExpectMessage(true, QStringLiteral(u"Niestety, zapisanie danych nie było możliwe."));
    SaveListSorted(*m_kasa, [&] {
        m_kasa->Sort([](tVqxObject *a, tVqxObject *b) {
            return static_cast<TvqxGenericItem *>(a)->ExtraInt - static_cast<TvqxGenericItem *>(b)->ExtraInt;
        });
    });
    SetDataFileWriteHook({});
    EXPECT_TRUE(m_seam.AllAnswered());
    EXPECT_FALSE(m_kasa->Locked);
    EXPECT_FALSE(IsDataFileBusy(m_kasa->FileName));
    EXPECT_TRUE(m_kasa->NeedsSave()) << "the new order waits for the next save";
}

// Entries moved between a list and its archive from a module's command
// (MoveItemsAndHoldAgain): the list the shown module holds is held again
// afterwards, when the move was made and when it raised (the commit of both
// files stopped by an error after their parts were written: nothing moved).
TEST_F(ModuleHostTest, AMoveHoldsTheShownModulesListAgainAlsoWhenItRaises)
{
    Init();
    auto archive = tVqxList::CreateForKind<tVqxGenericLIst>(7);
    for (int n : {1, 2}) {
        auto *item = new TvqxGenericItem;
        item->ExtraInt = n;
        m_kasa->Add(item);
    }
    ASSERT_TRUE(m_kasa->Save());
    OpenModule(214);
    ASSERT_TRUE(m_kasa->Locked);
    for (const bool raises : {false, true}) {
        SCOPED_TRACE(raises ? "the move raises" : "the move is made");
        if (raises)
            SetCommitGroupHook([](const char *step) {
                if (QByteArray(step) == "written")
                    RaiseError(QStringLiteral(u"Przerwane"));
            });
        bool moved = false;
        const QString error = ErrorTextOf([&] {
            moved = MoveItemsAndHoldAgain({m_kasa->RawItem(0)}, m_kasa.get(), archive.get(), m_kasa.get());
        });
        SetCommitGroupHook({});
        EXPECT_EQ(error, raises ? QStringLiteral(u"Przerwane") : QString());
        EXPECT_EQ(moved, !raises);
        EXPECT_TRUE(m_kasa->Locked);
        EXPECT_TRUE(IsDataFileBusy(m_kasa->FileName));
        EXPECT_FALSE(archive->Locked);
        EXPECT_EQ(m_kasa->Count(), 1);
        EXPECT_EQ(archive->Count(), 1);
    }
    EXPECT_TRUE(m_seam.Messages().isEmpty());
}

TEST_F(ModuleHostTest, AModuleWithoutTabGetsOneAfterTheStartTab)
{
    RegisterModuleForm(203, FormClassOf<TTestModuleForm>());
    Init();
    TvqxTabSetFlat *ts = m_window->ts;
    OpenModule(203);
    ASSERT_EQ(ts->Items().size(), 19);
    EXPECT_EQ(ts->Items().at(1), HostTestText(u"Archiwum przelewów"));
    EXPECT_EQ(ts->TabIndex(), 1);
    EXPECT_EQ(ModuleRegistry()->TabModuleId(1), 203);
    EXPECT_EQ(ModuleRegistry()->TabModuleId(2), 217);
    TVqxForm *form = EmbeddedForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->HelpContext(), 9002);

    // Opening it again while its tab is selected changes nothing.
    const int shown = m_topPanel.size();
    OpenModule(203);
    EXPECT_EQ(EmbeddedForm(), form);
    EXPECT_EQ(ts->TabIndex(), 1);
    EXPECT_EQ(m_topPanel.size(), shown);

    // The menus choose modules the same way.
    QAction *item = nullptr;
    for (QAction *a : m_window->selected->actions())
        if (a->property("Tag").toInt() == 214)
            item = a;
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_EQ(ts->TabIndex(), 4);
    EXPECT_EQ(m_window->selected->defaultAction(), item);
    EXPECT_TRUE(m_kasa->Locked);
}

TEST_F(ModuleHostTest, AtMostTwentyFiveTabs)
{
    // 21 modules in the layout: 22 tabs with the start tab.
    QList<int> ids;
    for (int id = 201; id <= 221; ++id)
        ids << id;
    SaveTabLayout(TabLayoutOf(ids), TabLayoutSection());
    for (int id = FirstModuleId; id <= LastModuleId; ++id)
        RegisterModuleForm(id, FormClassOf<TTestModuleForm>());
    Init();
    TvqxTabSetFlat *ts = m_window->ts;
    ASSERT_EQ(ts->Items().size(), 22);

    for (int id : {222, 223, 224})
        OpenModule(id);
    ASSERT_EQ(ts->Items().size(), 25);
    EXPECT_EQ(ts->Items().at(1), HostTestText(u"Prasówka"));
    EXPECT_EQ(ts->Items().at(3), HostTestText(u"Obrazy"));

    // The 26th: shown without tab, no tab selected.
    OpenModule(225);
    EXPECT_EQ(ts->Items().size(), 25);
    EXPECT_EQ(ts->TabIndex(), -1);
    EXPECT_NE(PanelForm(m_window->pMain), nullptr);
    EXPECT_EQ(m_topPanel.last(), QStringLiteral("32/225/Prenumerata"));

    OpenModule(223);
    EXPECT_EQ(ts->TabIndex(), 2);
    EXPECT_EQ(m_topPanel.last(), QStringLiteral("6/223/Poczta"));
}

TEST_F(ModuleHostTest, WithAnEmptyLayoutModulesOpenWithoutTabs)
{
    SaveTabLayout(TTabLayout{}, TabLayoutSection());
    Init();
    EXPECT_TRUE(m_window->ts->Items().isEmpty());
    OpenModule(214);
    EXPECT_TRUE(m_window->ts->Items().isEmpty());
    EXPECT_NE(qobject_cast<TTestModuleForm *>(PanelForm(m_window->pMain)), nullptr);
    EXPECT_TRUE(m_kasa->Locked);
    EXPECT_EQ(m_topPanel.last(), QStringLiteral("5/214/Kasa"));
}

TEST_F(ModuleHostTest, AModuleNotBuiltYetSaysSo)
{
    Init();
    TvqxTabSetFlat *ts = m_window->ts;
    OpenModule(214);
    const QString message = HostTestText(u"%Moduł „Faktury” nie jest jeszcze dostępny w tej wersji programu.");
    try {
        OpenModule(212);
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), message);
    }
    EXPECT_EQ(ts->Items().size(), 18);
    EXPECT_EQ(ts->TabIndex(), 3);
    EXPECT_NE(PanelForm(m_window->pMain), nullptr);

    // Its tab stays; choosing it tells why and keeps the current tab and
    // its form.
    const QString top = m_topPanel.last();
    TVqxForm *shown = PanelForm(m_window->pMain);
    m_seam.ExpectMessage(true, message.mid(1));
    ts->SetTabIndex(4);
    EXPECT_TRUE(m_seam.AllAnswered());
    EXPECT_EQ(ts->TabIndex(), 3);
    EXPECT_EQ(PanelForm(m_window->pMain), shown);
    EXPECT_TRUE(m_kasa->Locked);
    EXPECT_EQ(m_topPanel.last(), top);
}

TEST_F(ModuleHostTest, ABusyDataFileKeepsTheFormOut)
{
    Init();
    QString error;
    int handle = LockDataFile(m_kasa->FileName, &error);
    ASSERT_GE(handle, 0) << error.toStdString();
    m_seam.ExpectMessage(true, HostTestText(u"Poczekaj, aż plik będzie wolny."));
    m_window->ts->SetTabIndex(3);
    EXPECT_TRUE(m_seam.AllAnswered());
    EXPECT_EQ(PanelForm(m_window->pMain), nullptr);
    EXPECT_EQ(EmbeddedForm(), nullptr);
    EXPECT_FALSE(m_kasa->Locked);
    FlushDeletes();
    EXPECT_EQ(LiveForms("TTestModuleForm"), 0);

    // The body under the tab tells why and offers to try again; while the
    // file is still held, trying again tells the same.
    auto body = [this] {
        QWidget *w = m_window->pMain->findChild<QWidget *>(QStringLiteral("pNieOtwarto"));
        return w && !w->isHidden() ? w : nullptr;
    };
    ASSERT_TRUE(body());
    const QString reason = body()->findChild<QLabel *>(QStringLiteral("lbPowod"))->text();
    EXPECT_TRUE(reason.contains(HostTestText(u"Poczekaj, aż plik będzie wolny.")));
    // The message box's mark of the raised error is not shown as text.
    EXPECT_FALSE(reason.contains(QLatin1Char('%'))) << reason.toStdString();
    auto again = [&] { body()->findChild<QPushButton *>(QStringLiteral("bSprobujPonownie"))->click(); };
    m_seam.ExpectMessage(true, HostTestText(u"Poczekaj, aż plik będzie wolny."));
    again();
    EXPECT_TRUE(m_seam.AllAnswered());
    FlushDeletes();
    ASSERT_TRUE(body()) << "still held: the reason stays";
    EXPECT_EQ(PanelForm(m_window->pMain), nullptr);

    // Freed: trying again opens the module in place of the reason, and the
    // title panel shows it as a module opened at the first try does.
    ModuleHostHooks().SetTopPanelLabels = [this](const QString &module, const QString &hint) {
        m_topPanel << module + QLatin1Char('/') + hint;
    };
    m_topPanel.clear();
    UnlockDataFile(handle);
    again();
    FlushDeletes();
    EXPECT_EQ(m_topPanel, QStringList{QStringLiteral("5/214/Kasa")});
    EXPECT_EQ(body(), nullptr);
    ASSERT_NE(PanelForm(m_window->pMain), nullptr);
    EXPECT_EQ(PanelForm(m_window->pMain)->metaObject()->className(), QByteArray("TTestModuleForm"));
    EXPECT_TRUE(m_kasa->Locked);
    EXPECT_EQ(m_window->ts->TabIndex(), 3);

    // Another module in the panel takes the reason away too.
    m_window->ts->SetTabIndex(0);
    ASSERT_GE((handle = LockDataFile(m_kasa->FileName, &error)), 0);
    m_seam.ExpectMessage(true, HostTestText(u"Poczekaj, aż plik będzie wolny."));
    m_window->ts->SetTabIndex(3);
    ASSERT_TRUE(body());
    m_window->ts->SetTabIndex(0);
    FlushDeletes();
    EXPECT_EQ(body(), nullptr);
    UnlockDataFile(handle);
}

TEST_F(ModuleHostTest, MenusMergeByGroupIndex)
{
    struct TCase {
        QStringList MainMenus;
        QList<QPair<QString, int>> FormMenu;
        QStringList Merged;
        QList<int> Groups; // of the main bar's items, merged ones included
    };
    const TCase cases[] = {
        // Three items: only the last is numbered.
        {{QStringLiteral("Plik"), QStringLiteral("Moduły"), QStringLiteral("Pomoc")},
         {{QStringLiteral("Kasa"), 0}},
         {QStringLiteral("Plik"), QStringLiteral("Moduły"), QStringLiteral("Kasa"), QStringLiteral("Pomoc")},
         {0, 0, 195, 250}},
        // A form item of the same group index takes the place of the main ones.
        {FourMenus,
         {{QStringLiteral("Kasa"), 0}, {QStringLiteral("Raport"), 250}},
         {QStringLiteral("Plik"), QStringLiteral("Moduły"), QStringLiteral("Kasa"), QStringLiteral("Raport")},
         {150, 150, 195, 250, 250, 250}},
        {FourMenus,
         {{QStringLiteral("Edycja"), 160}, {QStringLiteral("Kasa"), 0}},
         {QStringLiteral("Plik"), QStringLiteral("Moduły"), QStringLiteral("Edycja"), QStringLiteral("Kasa"),
          QStringLiteral("Kalkulatory"), QStringLiteral("Pomoc")},
         {150, 150, 160, 195, 250, 250}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Merged.join(QLatin1Char(' ')).toStdString());
        formMenu = c.FormMenu;
        TTestMainWindow window(c.MainMenus);
        window.Fill();
        TVqxForm *form = EmbedForm(FormClassOf<TTestModuleForm>(), window.pMain, 0);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(VisibleTexts(window.bar), c.Merged);
        QList<int> groups;
        for (const QAction *a : window.bar->actions())
            groups << a->property("GroupIndex").toInt();
        EXPECT_EQ(groups, c.Groups);
        CloseEmbeddedForm(window.pMain);
        EXPECT_EQ(VisibleTexts(window.bar), c.MainMenus);
        EXPECT_FALSE(FindMainMenu(form)->isHidden());
        FlushDeletes();
    }
}

TEST_F(ModuleHostTest, ModalRunsUnlockTheListAndLockItAgain)
{
    Init();
    OpenModule(214); // the list is locked while the module is shown
    ASSERT_TRUE(m_kasa->Locked);
    QStringList help;
    ModuleHostHooks().FillHelpPanel = [&](TVqxForm *form, int kind) {
        help << (form ? QString::fromLatin1(form->metaObject()->className()) : QStringLiteral("-")) +
                    QLatin1Char('/') + QString::number(kind);
    };
    ModuleHostHooks().HelpPanelSubject = [&] { return THelpPanelSubject{EmbeddedForm(), 5}; };

    m_seam.ExpectForm(QStringLiteral("TTestModuleForm"), [&](TVqxForm &form) {
        EXPECT_EQ(form.HelpContext(), 3005);
        EXPECT_FALSE(m_kasa->Locked);
        m_kasa->Add(new TvqxGenericItem);
        PressButton(form, QStringLiteral("bOK"));
    });
    EXPECT_TRUE(RunModalForKind(FormClassOf<TTestModuleForm>(), 5));
    EXPECT_TRUE(m_kasa->Locked);
    // The OK made the record durable in the journal beside the file.
    EXPECT_EQ(m_kasa->Count(), 1);
    EXPECT_TRUE(ListChangesDurable(*m_kasa));
    EXPECT_TRUE(QFileInfo::exists(JournalNameOf(m_kasa->FileName)));
    EXPECT_EQ(help, (QStringList{QStringLiteral("TTestModuleForm/5"), QStringLiteral("TTestModuleForm/5")}));
    FlushDeletes();
    EXPECT_EQ(LiveForms("TTestModuleForm"), 1); // the embedded one

    m_seam.ExpectForm(QStringLiteral("TTestModuleForm"),
                      [](TVqxForm &form) { PressButton(form, QStringLiteral("bAnuluj")); });
    EXPECT_FALSE(RunModalForKind(FormClassOf<TTestModuleForm>(), 5));

    // Kept: the form stays after its run.
    CloseEmbeddedForm(m_window->pMain);
    EXPECT_FALSE(m_kasa->Locked);
    m_seam.ExpectForm(QStringLiteral("TTestModuleForm"), [&](TVqxForm &form) {
        EXPECT_EQ(form.HelpContext(), 9005);
        EXPECT_FALSE(m_kasa->Locked);
        PressButton(form, QStringLiteral("bOK"));
    });
    RunFormForKind(FormClassOf<TTestModuleForm>(), 5);
    EXPECT_FALSE(m_kasa->Locked);
    FlushDeletes();
    EXPECT_EQ(LiveForms("TTestModuleForm"), 1);
    ResetModuleHost();
    EXPECT_EQ(LiveForms("TTestModuleForm"), 0);
}

TEST_F(ModuleHostTest, WithoutHostPanelModulesRunModally)
{
    Init(false);
    m_seam.ExpectForm(QStringLiteral("TTestModuleForm"), [&](TVqxForm &form) {
        EXPECT_EQ(form.HelpContext(), 9000);
        PressButton(form, QStringLiteral("bOK"));
    });
    OpenModule(214);
    EXPECT_TRUE(m_seam.AllAnswered());
    EXPECT_EQ(EmbeddedForm(), nullptr);
}

#include "ModuleHostTest.moc"
