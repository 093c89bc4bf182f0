// The title, help, toolbar and information panels: made at the main form's
// show, hidden for good on request, the help panel's description of a form,
// and the information panel's notices with a fixed clock.
#include "ShellTestSupport.h"

#include "core/Dates.h"
#include "core/FileHelpers.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "data/DataLists.h"
#include "data/ListJournal.h"
#include "data/PartyItem.h"
#include "shell/HelpPanel.h"
#include "net/TeWaluty.h"
#include "net/BackupArchives.h"
#include "shell/InfoPanels.h"
#include "shell/MainMorwek.h"
#include "app/ModuleHost.h"
#include "app/PrinterDialog.h"
#include "shell/TeStart.h"
#include "shell/ToolbarPanel.h"
#include "shell/TopPanel.h"
#include "ui/ClickableLabel.h"
#include "ui/HtmlListBox.h"
#include "ui/TabSet.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QDir>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <memory>

namespace {

// Forms of the tests: a module and an embedded wizard panel.
class THelpTestModule : public TVqxForm {
    Q_OBJECT
public:
    // Gives the help panel four rows to show: the title, the tool tip and the two lines of the
    // label named iHelp. The ampersand in the tool tip is there to tell a row's HTML form from its
    // plain text.
    explicit THelpTestModule(QWidget *parent = nullptr) : TVqxForm(parent)
    {
        setWindowTitle(QStringLiteral("Faktury"));
        setToolTip(QStringLiteral(u"Wystawianie & przeglądanie"));
        auto *info = new TVqxInfoLabel(this);
        info->setObjectName(QStringLiteral("iHelp"));
        info->SetInfoText({QStringLiteral("Pierwsza linia"), QStringLiteral("Druga linia")});
    }
};
// Carries a title but neither tool tip nor iHelp label. FillHelpPanel must pass it over even when
// it is called with a data kind.
class TTestGoodsPanel : public TVqxForm {
    Q_OBJECT
public:
    explicit TTestGoodsPanel(QWidget *parent = nullptr) : TVqxForm(parent) { setWindowTitle(QStringLiteral("X")); }
};

// Start() builds the whole main form for the tests that need it. The others put the panels on a
// bare window of their own and leave form null.
class Panels : public TShellTest {
protected:
    Panels()
    {
        RegisterTopPanel();
        RegisterHelpPanel();
        RegisterInfoPanel();
    }
    ~Panels() override
    {
        // The form goes while the hooks are still in place. Clearing them afterwards keeps a hook
        // set by one test, which may refer to that test's locals, from being called in the next.
        form.reset();
        ModuleHostHooks() = {};
    }
    // ASSERT_TRUE returns from the function it stands in, so this has to be a void method and
    // cannot move into the constructor.
    void Start()
    {
        // Expected before StartProgramUnits() runs, because the message comes up during that call
        // and the seam must already hold its answer, here yes. AllAnswered() at the end proves
        // that it was really shown.
        seam.ExpectMessage(true, QStringLiteral(u"Utworzyłem nową tożsamość"));
        ASSERT_TRUE(StartProgramUnits());
        AddIssuingFirm();
        form.reset(CreateForm<TeMain_Morwek>());
        form->show();
        ASSERT_TRUE(seam.AllAnswered());
    }
    std::unique_ptr<TeMain_Morwek> form;
};

TEST_F(Panels, TheShowMakesTitleAndHelpPanelsOnce)
{
    Start();
    TeTopPanel *top = TopPanel();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->parentWidget()->height(), 45);
    // The start page is the form shown.
    EXPECT_EQ(top->lbModul->Caption(), QStringLiteral(u"Strona główna"));
    ASSERT_NE(HelpPanel(), nullptr);
    EXPECT_EQ(HelpPanelHost()->width(), 208);
    EXPECT_TRUE(HelpPanelHost()->isVisibleTo(form.get()));

    // A second show must find the existing panels. The unchanged pointer rules out a replacement,
    // and the child counts of 1 rule out a second panel beside the first.
    form->ShowAgain();
    EXPECT_EQ(TopPanel(), top);
    EXPECT_EQ(form->findChildren<TeTopPanel *>().size(), 1);
    EXPECT_EQ(form->findChildren<TeVqxHelpPanel *>().size(), 1);

    ShowModuleInTopPanel(7, 233, QStringLiteral(u"Sprzedaż"), QStringLiteral(u"Rejestr sprzedaży"));
    EXPECT_EQ(top->Kind, 7);
    EXPECT_EQ(top->lbModul->Caption(), QStringLiteral(u"Sprzedaż"));
    // Kind 0 stands for the start page: the hint passed in, "y", is ignored and the fixed text
    // appears instead.
    ShowModuleInTopPanel(0, 0, QStringLiteral("x"), QStringLiteral("y"));
    EXPECT_EQ(top->lbHint->Caption(), QStringLiteral(u"Główna strona programu"));

    // With an identity, the data file of the kind is described.
    ASSERT_FALSE(DataListRegister().isEmpty());
    const int kind = DataListRegister().first()->Kind;
    THelpTestModule module;
    FillHelpPanel(&module, kind);
    EXPECT_TRUE(HelpPanel()->lbBaza->Caption().contains(QStringLiteral("pozycji: ")))
        << HelpPanel()->lbBaza->Caption().toStdString();
    // Additions journalled beside the file count in its size.
    const QString file = DataListRegister().first()->FileName;
    // Measured before the journal exists, so that the expected figure is this size plus the 2000
    // journal bytes, shown as one sum and not as two sizes.
    const qint64 fileSize = FileSizeOf(file);
    {
        // The inner block closes the file, which flushes the bytes to disk. Without it the panel
        // could measure the journal before its 2000 bytes are there.
        QFile journal(JournalNameOf(file));
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        journal.write(QByteArray(2000, 'x'));
    }
    FillHelpPanel(&module, kind);
    const QString caption = HelpPanel()->lbBaza->Caption();
    // The caption was copied first, so the journal can go before the check. Its bytes are mere
    // filler and must not lie beside the file when a list is saved and loaded further down.
    QFile::remove(JournalNameOf(file));
    EXPECT_TRUE(caption.contains(QStringLiteral("\r\n") + SizeToText(fileSize + 2000) + QStringLiteral("\r\n")))
        << caption.toStdString();
    // A list still read in slices (its module shows what is read so far) is
    // described without being read whole; once read, with its count.
    tVqxList *reading = nullptr; // the first party list
    // The class is compared by address, so a list of a derived class does not match. The test adds
    // plain tVqxItem entries and needs a list of exactly one of these two classes.
    for (tVqxList *list : DataListRegister())
        if (!reading && !IsDictionaryKind(list->Kind) &&
            (&list->ClassType() == &tVqxList::Class || &list->ClassType() == &TVqxList32::Class))
            reading = list;
    ASSERT_NE(reading, nullptr);
    const int readKind = reading->Kind;
    // The list may already hold entries, so the later counts are checked against this number plus
    // the 50 added here.
    const qsizetype held = reading->Count();
    for (int i = 0; i < 50; ++i) {
        auto *party = new tVqxItem;
        party->Dane.Firma = party->Dane.Nazwa = QStringLiteral(u"Firma %1").arg(i);
        reading->AddRaw(party);
    }
    // The order matters: Save() puts the 50 new entries on disk, Unload() drops them from memory,
    // and only then does the sliced load have a file to read from the start.
    ASSERT_TRUE(reading->Save());
    reading->Unload();
    ASSERT_TRUE(reading->StartSlicedLoad());
    FillHelpPanel(&module, readKind);
    EXPECT_TRUE(HelpPanel()->lbBaza->Caption().endsWith(QStringLiteral(u"pozycji: wczytuję…")))
        << HelpPanel()->lbBaza->Caption().toStdString();
    // Checked straight after the description, this proves that FillHelpPanel did not finish the
    // load. It must stay above the Count() call, which returns the full number and after which the
    // panel shows a figure.
    EXPECT_TRUE(reading->SlicedLoadPending());
    EXPECT_EQ(reading->Count(), held + 50);
    FillHelpPanel(&module, readKind);
    EXPECT_TRUE(HelpPanel()->lbBaza->Caption().endsWith(QStringLiteral(u"pozycji: ") + QString::number(held + 50)))
        << HelpPanel()->lbBaza->Caption().toStdString();

    ToggleHelpPanel();
    EXPECT_TRUE(HelpPanelHost()->isHidden());
    ToggleHelpPanel();
    EXPECT_FALSE(HelpPanelHost()->isHidden());
}

TEST_F(Panels, OptionsKeepThePanelsAway)
{
    ResetOpcjeToDefaults();
    Opcje().UkryjPanel = true;
    Opcje().UkryjHelpPanel = true;
    QWidget window;
    auto *host = new TvqxPanel(&window, alClient);
    AddTopPanel(host);
    AddHelpPanel(host);
    // The two options work differently: a hidden title panel is not made at all, while the help
    // panel is made and kept hidden, so it exists and can still be asked for.
    EXPECT_EQ(TopPanel(), nullptr);
    ASSERT_NE(HelpPanel(), nullptr);
    // The window of this test is never shown, so isVisible() would be false in either case.
    // isHidden() tells whether the host itself was hidden.
    EXPECT_TRUE(HelpPanelHost()->isHidden());
}

TEST_F(Panels, HidingAPanelAsksWhetherForGood)
{
    // Either answer hides the help panel now. The answer decides only whether the option is set,
    // which keeps the panel away from later starts as well.
    for (const bool answer : {false, true}) {
        ResetOpcjeToDefaults();
        QWidget window;
        auto *host = new TvqxPanel(&window, alClient);
        AddTopPanel(host);
        AddHelpPanel(host);
        seam.ExpectMessage(answer, QStringLiteral(u"Czy ukryć panel Pomocy na stałe?"));
        HelpPanel()->bHelpZamknijClick();
        EXPECT_TRUE(HelpPanelHost()->isHidden());
        EXPECT_EQ(Opcje().UkryjHelpPanel, answer);
        seam.ExpectMessage(answer, QStringLiteral(u"Czy ukryć ten panel na stałe?"));
        TopPanel()->UkryjPanelClick();
        EXPECT_EQ(Opcje().UkryjPanel, answer);
        EXPECT_TRUE(seam.AllAnswered());
        CloseEmbeddedForm(TopPanel()->parentWidget());
        CloseEmbeddedForm(HelpPanelHost());
        // Objects given to deleteLater() are destroyed once control is back in an event loop,
        // which does not happen inside this test. Sending the events by hand removes the old
        // panels before the next pass makes new ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Panels, TheHelpPanelDescribesFormsButNotPanels)
{
    QWidget window;
    auto *host = new TvqxPanel(&window, alClient);
    AddHelpPanel(host);
    TeVqxHelpPanel *help = HelpPanel();
    ASSERT_NE(help, nullptr);

    THelpTestModule module;
    // With kind 0 there is no data file to describe: the lbBaza label stays hidden, the form gets
    // no help context and the title no tool tip.
    FillHelpPanel(&module, 0);
    EXPECT_EQ(help->Form, &module);
    ASSERT_EQ(help->lb->Count(), 4);
    EXPECT_EQ(help->lb->ItemText(0), QStringLiteral(u"bieżący moduł:<br><b>Faktury"));
    // The rows are HTML, so the ampersand of the tool tip has to arrive escaped. PlainText() at
    // the end of the test gives it back as a bare character.
    EXPECT_EQ(help->lb->ItemText(1), QStringLiteral(u"Wystawianie &amp; przeglądanie"));
    EXPECT_EQ(help->lb->ItemText(3), QStringLiteral("Druga linia"));
    EXPECT_FALSE(help->lbBaza->isVisibleTo(help));
    EXPECT_EQ(module.HelpContext(), 0);
    EXPECT_TRUE(help->lbTytul->toolTip().isEmpty());

    // An embedded wizard panel never replaces the description.
    TTestGoodsPanel goods;
    FillHelpPanel(&goods, 7);
    EXPECT_EQ(help->Form, &module);
    EXPECT_EQ(help->lb->Count(), 4);

    // A form without help context gets kind + 4000; the data file is described.
    THelpTestModule second;
    FillHelpPanel(&second, 11);
    EXPECT_EQ(second.HelpContext(), 4011);
    EXPECT_EQ(help->lbTytul->toolTip(), QStringLiteral("4011"));
    EXPECT_TRUE(help->lbBaza->isVisibleTo(help));

    EXPECT_TRUE(help->PlainText().contains(QStringLiteral(u"Wystawianie & przeglądanie")));
}

// A module whose form could not be opened (its panel shows why) is the one
// the help panel names, not the one shown before it.
TEST_F(Panels, TheHelpPanelNamesAModuleThatCouldNotOpen)
{
    QWidget window;
    auto *host = new TvqxPanel(&window, alClient);
    auto *modules = new TvqxPanel(&window, alClient);
    AddHelpPanel(host);
    TeVqxHelpPanel *help = HelpPanel();
    ASSERT_NE(help, nullptr);
    THelpTestModule before;
    FillHelpPanel(&before, 0);
    // ModuleHostWindow() is shared by the whole program, so its panel is remembered here and put
    // back after the call. A QPointer turns null by itself if that panel is deleted meanwhile.
    const QPointer<QWidget> hostPanel = ModuleHostWindow().HostPanel;
    ModuleHostWindow().HostPanel = modules;
    // The host panel is empty at this point, so there is no form to describe. The help panel has
    // to build its two rows from the caption and hint passed here, and its Form becomes null.
    ModuleHostHooks().ShowModuleInTopPanel(5, 214, QStringLiteral("Kasa"), QStringLiteral("Kasa i raport kasowy"));
    // Put back before the checks: a failing ASSERT leaves the test at once, and the host would
    // then keep a pointer to a panel that dies with this test's window.
    ModuleHostWindow().HostPanel = hostPanel;
    EXPECT_EQ(help->Form, nullptr);
    ASSERT_EQ(help->lb->Count(), 2);
    EXPECT_EQ(help->lb->ItemText(0), QStringLiteral(u"bieżący moduł:<br><b>Kasa"));
    EXPECT_EQ(help->lb->ItemText(1), QStringLiteral("Kasa i raport kasowy"));
    EXPECT_FALSE(help->lbBaza->isVisibleTo(help));
}

TEST_F(Panels, AHiddenDialogHandsTheHelpPanelBack)
{
    QWidget window;
    auto *host = new TvqxPanel(&window, alClient);
    AddHelpPanel(host);
    TeVqxHelpPanel *help = HelpPanel();
    ASSERT_NE(help, nullptr);
    THelpTestModule module;
    FillHelpPanel(&module, 0);

    // Whatever is in front when the dialog goes; here the module again.
    int asked = 0;
    ModuleHostHooks().ActiveFormChange = [&] {
        ++asked;
        FillHelpPanel(&module, 0);
    };
    THelpTestModule dialog;
    dialog.setWindowTitle(QStringLiteral("Edycja"));
    dialog.show();
    FillHelpPanel(&dialog, 0);
    EXPECT_EQ(help->Form, &dialog);
    dialog.hide();
    // Events are processed before counting, so that a hand-back queued by the hide is counted just
    // like a direct one. Exactly one call is expected.
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(help->Form, &module);
    // The hook refers to asked and module, which are locals of this test. It is removed before
    // they are destroyed, so closing the forms cannot call it.
    ModuleHostHooks().ActiveFormChange = nullptr;
}

// The print dialogs name themselves in the help panel while open (the focus
// change does that); once closed, by any button, the panel names the module
// behind them again, even where no focus change comes back.
TEST_F(Panels, APrintDialogHandsTheHelpPanelBackHoweverItCloses)
{
    QWidget window;
    auto *host = new TvqxPanel(&window, alClient);
    AddHelpPanel(host);
    TeVqxHelpPanel *help = HelpPanel();
    ASSERT_NE(help, nullptr);
    THelpTestModule module;
    const struct {
        const char *dialog, *button;
        bool range;
    } cases[] = {
        {"TeVqxPrinterDialog", "bAnuluj", false},
        {"TeVqxPrinterDialog", "bPodglad", false},
        {"TePrintRange", "bAnuluj", true},
        {"TePrintRange", "bOK", true},
    };
    // Each pass describes the module first, lets the dialog take over the panel, and then checks
    // that the module is back. The range flag picks which of the two dialogs is opened.
    for (const auto &c : cases) {
        FillHelpPanel(&module, 0);
        // The callback runs while the dialog is open and plays the user. The direct FillHelpPanel
        // call in it stands for the focus change, and the button press ends the dialog.
        seam.ExpectForm(QString::fromLatin1(c.dialog), [&](TVqxForm &form) {
            FillHelpPanel(&form, 0);
            EXPECT_EQ(help->lb->ItemText(0), QStringLiteral(u"bieżący moduł:<br><b>Drukowanie"));
            PressButton(form, QString::fromLatin1(c.button));
        });
        if (c.range) {
            int first = 0, last = 0;
            AskPrintRange(3, first, last);
        } else {
            ShowPrinterDialog(QStringLiteral("Wydruk"));
        }
        EXPECT_TRUE(seam.AllAnswered()) << c.dialog << " " << c.button;
        EXPECT_EQ(help->Form, &module) << c.dialog << " " << c.button;
        EXPECT_EQ(help->lb->ItemText(0), QStringLiteral(u"bieżący moduł:<br><b>Faktury")) << c.dialog << " " << c.button;
    }
}

class InfoPanelNotices : public TShellTest {
protected:
    // The options are set before the page and its panel are made, so neither exchange rates nor
    // the update check can compete with the backup reminder. The interval of 7 days is what the
    // dates in the tests below are measured against.
    InfoPanelNotices()
    {
        // Only the backup reminder is asked for here.
        OpcjeProgramu().PobierzKursyWalut = false;
        OpcjeProgramu().AktualizacjeAutomatyczne = false;
        OpcjeProgramu().KopiaZapasowaCoIle = 7;
        page.reset(CreateForm<TeStart>());
        panel = AddInfoPanel(page.get());
    }
    std::unique_ptr<TeStart> page;
    // A child of the page, as the findChildren check below shows. It is therefore destroyed with
    // the page and must not be deleted here.
    TeVqxGornyPanel *panel = nullptr;
};

TEST_F(InfoPanelNotices, EveryShowOfTheStartPageKeepsItsOnePanel)
{
    ASSERT_NE(panel, nullptr);
    // Adding the panel again hands back the existing one, so the call may be repeated at each show
    // of the page.
    EXPECT_EQ(AddInfoPanel(page.get()), panel);
    EXPECT_EQ(page->findChildren<TeVqxGornyPanel *>().size(), 1);
}

TEST_F(InfoPanelNotices, ADoubleClickOnTheRateLineOpensTheCurrencyModule)
{
    RegisterTeWaluty();
    auto *rates = page->findChild<TvqxClickableLabel *>(QStringLiteral("lbWalutyStr"));
    ASSERT_NE(rates, nullptr);
    // The form is expected before the double click, since the click opens it and waits for its
    // result. Cancelling closes it again without further input.
    seam.ExpectForm(QStringLiteral("TeWaluty"), [](TVqxForm &form) { form.SetModalResult(mrCancel); });
    QTest::mouseDClick(rates, Qt::LeftButton);
    EXPECT_TRUE(seam.AllAnswered());
}

// A notice coming or going moves nothing under the pointer: every entry of
// the new-document tree keeps its place on the page, so a double click
// meant for one entry never lands on another.
TEST_F(InfoPanelNotices, TheNewDocumentTreeStaysPutWhileANoticeComesAndGoes)
{
    ASSERT_NE(panel, nullptr);
    page->resize(1024, 700);
    // Item rectangles mean something only after the tree has been laid out, hence the fixed size,
    // the show, the expanding and the event processing before the first measurement.
    page->show();
    page->tv->expandAll();
    QApplication::processEvents();
    // Positions are taken in page coordinates, not in those of the tree's viewport. A notice that
    // pushed the whole tree down would leave the viewport positions unchanged and go unnoticed.
    // Items without a valid rectangle are left out.
    const auto places = [this] {
        QList<QPair<QString, QRect>> out;
        for (QTreeWidgetItemIterator it(page->tv); *it; ++it) {
            const QRect at = page->tv->visualItemRect(*it);
            if (at.isValid())
                out.append({(*it)->text(0), QRect(page->tv->viewport()->mapTo(page.get(), at.topLeft()), at.size())});
        }
        return out;
    };
    const QList<QPair<QString, QRect>> quiet = places();
    // Guards the comparison below: two empty lists would be equal and prove nothing.
    ASSERT_GT(quiet.size(), 1);
    for (const int notice : {NoticeBackup, NoticeNone, NoticeBackup}) {
        panel->SetNotice(notice);
        QApplication::processEvents();
        EXPECT_EQ(places(), quiet) << "notice " << notice;
    }
}

TEST_F(InfoPanelNotices, TheBackupReminderComesAfterTheInterval)
{
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->pp->parentWidget(), page.get());
    EXPECT_EQ(panel->Notice(), NoticeNone);
    EXPECT_TRUE(panel->lbInfo->Caption().startsWith(QStringLiteral("Morwek 2007|")));
    EXPECT_TRUE(panel->lbData->Caption().contains(QStringLiteral("14 czerwca 2007")));

    const int today = int(Today());
    // With the interval of 7 days, 6 days ago is not yet due and 7 days ago is, so the limit
    // itself counts. The case that is due stands last because the texts checked after the loop are
    // those of its reminder.
    struct {
        int daysAgo;
        int notice;
    } const cases[] = {{6, NoticeNone}, {7, NoticeBackup}, {0, NoticeNone}, {30, NoticeBackup}};
    for (const auto &c : cases) {
        StoreLastBackupDate(today - c.daysAgo);
        // Clears what the previous case left, so each result comes from its own date.
        panel->SetNotice(NoticeNone);
        panel->CheckNotice();
        EXPECT_EQ(panel->Notice(), c.notice) << c.daysAgo;
    }
    EXPECT_EQ(panel->lbInfo->Caption(), QStringLiteral(u"Czas wykonać kopię zapasową."));
    EXPECT_EQ(panel->cbCheckBox->text(), QStringLiteral(u"nie dzisiaj"));
    EXPECT_EQ(panel->bButton->Caption(), QStringLiteral(u"Wykonaj kopię"));
}

// A fresh start holds nothing to keep: no backup reminder on a data set of
// no files or of empty lists; a journal of additions or a list with entries
// brings it. Without an identity's folder nothing is known: it reminds.
TEST_F(InfoPanelNotices, NoBackupReminderWhileTheDataSetHoldsNothing)
{
    const QString nameBefore = CurrentIdentityName, folderBefore = CurrentIdentityFolder;
    // The guard restores the identity on any way out, including a failing ASSERT that returns in
    // the middle of the test.
    const auto back = qScopeGuard([&] {
        CurrentIdentityName = nameBefore;
        CurrentIdentityFolder = folderBefore;
    });
    // Day 0 lies far more than 7 days back, so by date a backup is due throughout this test. What
    // changes the outcome below is the identity and the content of its data files.
    StoreLastBackupDate(0);
    CurrentIdentityName.clear();
    panel->CheckNotice();
    EXPECT_EQ(panel->Notice(), NoticeBackup) << "no identity: nothing known";

    CurrentIdentityName = QStringLiteral("Nowa");
    CurrentIdentityFolder = tmp.Root() + QStringLiteral("dane/Nowa/");
    ASSERT_TRUE(QDir().mkpath(CurrentIdentityFolder));
    const auto noticeNow = [this] {
        panel->SetNotice(NoticeNone);
        panel->CheckNotice();
        return panel->Notice();
    };
    EXPECT_EQ(noticeNow(), NoticeNone) << "no data file";
    // The path is asked for after the identity has been switched, so that the file lies in the new
    // folder.
    const QString file = DataFilePath(7);
    // The lists a fresh start makes: empty, in the 16- and the 32-bit form.
    ASSERT_TRUE(tVqxList::CreateForKind<tVqxGenericLIst>(7));
    ASSERT_TRUE(QFileInfo::exists(file));
    const QString wide = DataFilePath(5);
    TVqxList32 wideList;
    ASSERT_TRUE(wideList.SaveToFile(wide, false));
    EXPECT_EQ(noticeNow(), NoticeNone) << "empty lists";
    {
        QFile journal(JournalNameOf(file));
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        journal.write(QByteArray(40, 'x'));
    }
    EXPECT_EQ(noticeNow(), NoticeBackup) << "additions beside it";
    // Removed so that the last case is decided by the list file alone and not by leftover
    // additions.
    QFile::remove(JournalNameOf(file));
    {
        // A small list of one entry: its count 1 first.
        QFile one(file);
        ASSERT_TRUE(one.open(QIODevice::WriteOnly));
        // The length is given because the bytes contain zeros; without it QByteArray would stop
        // after the first byte. Opening with WriteOnly has already cut off the empty list that was
        // there.
        one.write(QByteArray("\x01\x00\x00\x00\x00\x00\x01\x00", 8));
    }
    EXPECT_EQ(noticeNow(), NoticeBackup) << "a list with an entry";
}

// A backup made another way than through the reminder (the menu, the
// restore's own copy) ends it at the next check.
TEST_F(InfoPanelNotices, TheReminderGoesOnceABackupIsMadeAnotherWay)
{
    StoreLastBackupDate(int(Today()) - 10);
    panel->CheckNotice();
    ASSERT_EQ(panel->Notice(), NoticeBackup);
    panel->CheckNotice();
    EXPECT_EQ(panel->Notice(), NoticeBackup) << "still due";
    StoreLastBackupDate(int(Today()));
    // The notice is not reset by hand here, unlike in the tests above: CheckNotice() itself has to
    // withdraw a reminder that is no longer due.
    panel->CheckNotice();
    EXPECT_EQ(panel->Notice(), NoticeNone);
}

TEST_F(InfoPanelNotices, DecliningTheBackupStoresTodayAndNoAnswerKeepsTheReminder)
{
    StoreLastBackupDate(int(Today()) - 10);
    panel->CheckNotice();
    ASSERT_EQ(panel->Notice(), NoticeBackup);

    seam.ExpectMessage(false, QStringLiteral(u"Czy na pewno nie chcesz dziś wykonać kopii zapasowej?"));
    panel->cbCheckBox->click();
    // Answering no must also untick the box. Otherwise the next click would untick it instead of
    // asking again.
    EXPECT_FALSE(panel->cbCheckBox->isChecked());
    EXPECT_EQ(panel->Notice(), NoticeBackup);

    seam.ExpectMessage(true, QStringLiteral(u"Czy na pewno nie chcesz dziś wykonać kopii zapasowej?"));
    panel->cbCheckBox->click();
    EXPECT_EQ(panel->Notice(), NoticeNone);
    // Confirming stores today as the date of the last backup although none was made, and so the
    // next check finds nothing due. The value read from the ini proves that the date was written
    // there too; its default of 0 would betray a missing entry.
    EXPECT_EQ(LastBackupDate(), int(Today()));
    EXPECT_EQ(ReadExeIniInt(QStringLiteral("-"), QStringLiteral("Kopia zapasowa - data"), 0), int(Today()));
    panel->CheckNotice();
    EXPECT_EQ(panel->Notice(), NoticeNone);
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(InfoPanelNotices, TheBackupButtonRunsTheBackupThroughTheShell)
{
    bool asked = false;
    ShellCommands().MakeBackup.Register([&](bool askFirst, bool choosePlace, bool exe, bool dictionaries,
                                            bool archives) {
        // True for one exact set of arguments: ask first, let the user choose the place, include
        // the archives, but neither the program nor the dictionaries.
        asked = askFirst && choosePlace && !exe && !dictionaries && archives;
    });
    // Set directly, without dates, because the button acts on the notice shown at the moment.
    panel->SetNotice(NoticeBackup);
    panel->bButtonClick();
    EXPECT_TRUE(asked);
    EXPECT_EQ(panel->Notice(), NoticeNone);
}

TEST_F(InfoPanelNotices, NetworkNoticesAreOfferedOncePerRunAndSayWhenUnavailable)
{
    OpcjeProgramu().AktualizacjeAutomatyczne = true;
    // A backup dated today is not due, so the check moves on to the update notice that was
    // switched on above.
    StoreLastBackupDate(int(Today()));
    panel->CheckNotice();
    ASSERT_EQ(panel->Notice(), NoticeUpdateCheck);
    EXPECT_TRUE(panel->lbInfo->Caption().contains(QStringLiteral(u"niedostępna")));
    // No update service is registered yet, so the button merely dismisses the notice. The check
    // after it must not bring the notice up a second time.
    panel->bButtonClick();
    EXPECT_EQ(panel->Notice(), NoticeNone);
    panel->CheckNotice();
    EXPECT_EQ(panel->Notice(), NoticeNone);

    // With the service, an update found is offered.
    InfoPanelServices().CheckForUpdate.Register(
        [] { return TUpdateOffer{true, QStringLiteral("2,1 MB"), QStringLiteral("14-06-2007"), QStringLiteral("s1")}; });
    // Set directly, since CheckNotice() has just shown that it no longer offers this one. With a
    // service registered, the check runs within the call and the notice becomes NoticeUpdate, its
    // size and date joined in the caption.
    panel->SetNotice(NoticeUpdateCheck);
    EXPECT_EQ(panel->Notice(), NoticeUpdate);
    EXPECT_EQ(panel->lbInfo->Caption(), QStringLiteral(u"Jest nowa aktualizacja.|2,1 MB, 14-06-2007"));
    EXPECT_EQ(panel->bButton->Caption(), QStringLiteral("Pobierz!"));
    // Registering an empty function removes the service again, so that tests running later do not
    // find an update on offer.
    InfoPanelServices().CheckForUpdate.Register({});
}

} // namespace

#include "PanelsTest.moc"
