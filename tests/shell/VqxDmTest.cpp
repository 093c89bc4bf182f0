// The main data module's commands, caption, colours, current user and
// registry entries, after a real start in a temporary program folder.
#include "ShellTestSupport.h"
#include "support/EventWait.h"

#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/Settings.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "data/DataCommit.h"
#include "data/ListJournal.h"
#include "data/PartyItem.h"
#include "data/RetiredObjects.h"
#include "data/TextLists.h"
#include "net/CabFile.h"
#include "net/VqxDownloadFile.h"
#include "platform/MemoryPolicy.h"
#include "shell/IdentityChoice.h"
#include "shell/VqxDm.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/FlatTabSet.h"
#include "ui/GlyphStore.h"
#include "ui/UserDataGrid.h"
#include "app/GridService.h"
#include "app/HeldListObjects.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"
#include "ui/WinColors.h"
#include "ui/SlotGuard.h"
#include "ui/VqxApplication.h"
#include "ui/VqxForm.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <string_view>

namespace {

// The tests below read and write this key under root 1, for both the User Agent text and the
// offline flag, while the uninstall entry is kept under root 2.
const QString kInternetSettings = QStringLiteral(u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");

// Waits in the event loop (none of its own) until the timer of the freeing
// slices has fired turns times: false when it does not run.
bool SliceTurnsPass(int turns)
{
    // The timer is found by its object name among the application's children, so a change of that
    // name makes this function return false and the tests that assert on it stop.
    auto *timer = QCoreApplication::instance()->findChild<QTimer *>(QStringLiteral("FreeSliceTimer"));
    // A stopped timer would never fire, so the function answers at once instead of waiting for
    // turns that cannot come.
    if (!timer || !timer->isActive())
        return false;
    int seen = 0;
    const QMetaObject::Connection counted = QObject::connect(timer, &QTimer::timeout, [&seen] { ++seen; });
    const bool passed = WaitInEventLoop([&seen, turns] { return seen >= turns; });
    // The connected lambda holds a reference to the local counter. It must be disconnected before
    // the function returns, or the next timeout would write to a dead stack variable.
    QObject::disconnect(counted);
    return passed;
}

// Starts the whole program anew for each test. The base class supplies the temporary folder, the
// scripted dialogs and the recorded launches. A constructor cannot use the fatal assertions, so
// the outcome of the start is kept in a flag that each test asserts before anything else.
class VqxDm : public TShellTest {
protected:
    VqxDm()
    {
        // The expected message has to be queued before the start, because the start itself reports
        // the identity it has just made.
        seam.ExpectMessage(true, QStringLiteral(u"Utworzyłem nową tożsamość"));
        started = StartProgramUnits();
        dm = TqVqx_dm::Instance();
    }

    // The folder of the identity that the start creates. It ends with a slash, so a file name can
    // be appended directly.
    QString Identity() const { return tmp.Program() + QStringLiteral("dane/Nowa/"); }

    bool started = false;
    // Borrowed from the module's own instance and not owned here. After FinishProgramUnits the
    // instance is null, so a test that ends the program must not use this pointer any more.
    TqVqx_dm *dm = nullptr;
};

} // namespace

// Needs no started program, hence no fixture. Each byte of the colour is multiplied or divided by
// 1.05 on its own, rounded to the nearest whole number and capped at 255. For 0x64C8F5 the bytes
// 100, 200, 245 become 105, 210, 255 when lightened and 95, 190, 233 when darkened.
TEST(VqxDmColours, LighterAndDarkerWorkOnEachComponent)
{
    struct TCase {
        quint32 color, lighter, darker;
    };
    const TCase cases[] = {
        {0x000000, 0x000000, 0x000000},
        {0xFFFFFF, 0xFFFFFF, 0xF3F3F3},    // 255 stays; 255 / 1.05 = 242.9
        {0x64C8F5, 0x69D2FF, 0x5FBEE9},    // 245 * 1.05 is capped at 255
        {0x0A0014, 0x0B0015, 0x0A0013},    // 10 * 1.05 = 10.5 rounds up; 20 / 1.05 = 19.05
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.color);
        EXPECT_EQ(LighterColor(c.color), c.lighter);
        EXPECT_EQ(DarkerColor(c.color), c.darker);
    }
}

// Walks the caption through its parts: the product text, then the identity if there is one, then a
// starred name of a list that has unsaved changes. The steps build on each other, since a list
// changed in one step stays changed until something saves it.
TEST_F(VqxDm, TheCaptionShowsTheIdentityAndTheChangedData)
{
    ASSERT_TRUE(started);
    // A bare widget plays the main window, so the title can be read without building the real
    // form.
    QWidget window;
    TVqxApplication::SetMainForm(&window);
    struct TCase {
        QString identity;
        bool changed;
        QString caption;
    };
    // 40 characters, which is over the 32 that the caption allows for an identity. The expected
    // text comes from the same truncating function, and a separate check below confirms that the
    // result ends with the ellipsis character.
    const QString forty = QStringLiteral("Przedsiębiorstwo Handlowo-Usługowe Kowal");
    ASSERT_EQ(forty.size(), 40);
    const TCase cases[] = {
        {QStringLiteral("Nowa"), false, QStringLiteral(u"VQX® | Morwek 2007  | Nowa")},
        {forty, false, QStringLiteral(u"VQX® | Morwek 2007  | ") + TruncateWithEllipsis(32, forty)},
        {QString(), false, QStringLiteral(u"VQX® | Morwek 2007")},
        {QStringLiteral("Nowa"), true, QStringLiteral(u"VQX® | Morwek 2007  | Nowa  | *Użytkownicy")},
    };
    for (const TCase &c : cases) {
        CurrentIdentityName = c.identity;
        // This row has to stay last. The firm it adds leaves the users list changed, so a row
        // after it would find the mark in its caption too.
        if (c.changed) {
            // The firm entered: the users list changed.
            AddIssuingFirm();
        }
        UpdateMainCaption();
        EXPECT_EQ(window.windowTitle(), c.caption);
    }
    EXPECT_TRUE(TruncateWithEllipsis(32, forty).endsWith(QChar(0x2026)));

    // One list saved while another still waits: the mark keeps a name.
    TDane dane;
    dane.Nazwa = QStringLiteral("Beta");
    AddContractor(dane);
    UpdateMainCaption();
    // Two lists are changed now, yet the caption names just one of them, the contractors. Once
    // that list is saved, the mark moves to the users list, which has been waiting since the table
    // above.
    EXPECT_EQ(window.windowTitle(), QStringLiteral(u"VQX® | Morwek 2007  | Nowa  | *Kontrahenci"));
    ContractorsList()->SaveIfNeeded();
    ASSERT_FALSE(ContractorsList()->DataChanged);
    UpdateMainCaption();
    EXPECT_EQ(window.windowTitle(), QStringLiteral(u"VQX® | Morwek 2007  | Nowa  | *Użytkownicy"));
    // Everything saved: no mark at all.
    dm->SaveAllLists();
    // No caption update is called between the save and this check, so SaveAllLists has to refresh
    // the title itself.
    EXPECT_EQ(window.windowTitle(), QStringLiteral(u"VQX® | Morwek 2007  | Nowa"));
    // The window is a local variable, so the application must let go of it before it is destroyed
    // at the end of the test.
    TVqxApplication::SetMainForm(nullptr);
}

TEST_F(VqxDm, DataKeptInItsJournalLeavesNoMarkInTheCaption)
{
    // A command's additions to a list that is not the shown module's go to
    // the journal beside its file: they are on disk, and the caption no
    // longer names them once the command is over.
    ASSERT_TRUE(started);
    QWidget window;
    TVqxApplication::SetMainForm(&window);
    CurrentIdentityName = QStringLiteral("Nowa");
    // Clears the changes left by the start, so that the mark seen later can come only from the
    // contractor added below.
    dm->SaveAllLists();
    ASSERT_EQ(window.windowTitle(), QStringLiteral(u"VQX® | Morwek 2007  | Nowa"));
    ContractorsList()->Relock();
    TDane dane;
    dane.Nazwa = QStringLiteral("Beta");
    AddContractor(dane);
    UpdateMainCaption();
    // Before the command's changes are committed the list is still named; this shows that the
    // later disappearance of the mark is due to the journal.
    EXPECT_EQ(window.windowTitle(), QStringLiteral(u"VQX® | Morwek 2007  | Nowa  | *Kontrahenci"));
    CommitCommandChanges();
    // The changed flag stays set after the commit, so the caption cannot depend on that flag
    // alone. It also has to take into account that the changes are already durable in the journal.
    ASSERT_TRUE(ContractorsList()->DataChanged) << "journalled, the file itself written later";
    ASSERT_TRUE(ListChangesDurable(*ContractorsList()));
    // The tick refreshes the caption by itself; the test makes no call to UpdateMainCaption after
    // the commit.
    dm->Timer1Timer();
    EXPECT_EQ(window.windowTitle(), QStringLiteral(u"VQX® | Morwek 2007  | Nowa"));
    ContractorsList()->Unlock();
    TVqxApplication::SetMainForm(nullptr);
}

// Follows the label from no user, through a user without an identifier, to the two layouts of the
// caption. The text before the bar describes the user and the part after it is the link that
// changes the user.
TEST_F(VqxDm, TheCurrentUserGetsAnIdentifierOnceAndShowsInItsLabel)
{
    ASSERT_TRUE(started);
    TvqxClickableLabel label;
    AssignLastUser(&label);
    EXPECT_EQ(label.Caption(), QStringLiteral(u"(brak)|zmień<&5>"));

    TDane dane;
    dane.Nazwa = QStringLiteral("Jan Kowalski");
    dane.Miasto = QStringLiteral(u"Łódź");
    AddContractor(dane); // a contractor is not the user
    // The contractor added above has the same data but must not count as the user. The item is
    // handed to the users list as a raw pointer after release, so the unique_ptr no longer deletes
    // it.
    auto item = std::make_unique<tVqxItem>();
    item->Dane = dane;
    UsersList()->Add(item.release());
    dm->ShowCurrentUser();
    tVqxItem *user = GetCurrentUser();
    ASSERT_NE(user, nullptr);
    // The expected identifier is computed from the same name and town with the program's own
    // function, so the test does not depend on the exact form of the identifier.
    const QString id = MakePartyId(dane.Nazwa, dane.Miasto);
    EXPECT_EQ(user->Dane.ID, id);
    EXPECT_EQ(label.Caption(), id + QStringLiteral(u"|zmień<&5>"));
    EXPECT_EQ(label.Glyph(), b_Ludki);
    EXPECT_TRUE(label.toolTip().endsWith(QStringLiteral(u"- naciśnij Alt+5 aby wybrać lub zmienić użytkownika")));

    // Docked at the top and sizing itself: the name above the identifier, which stays.
    SetAlign(&label, alTop);
    label.SetAutoSize(true);
    dm->ShowCurrentUser();
    // The name and the identifier are separated by a carriage return and line feed, and the link
    // part still follows the bar. In the narrower layout above the identifier stood alone.
    EXPECT_EQ(label.Caption(), dane.Nazwa + QStringLiteral("\r\n") + id + QStringLiteral(u"|zmień<&5>"));

    // The label's click runs the user chooser, not there yet.
    seam.ExpectMessage(true, QStringLiteral(u"niedostępna: wybór użytkownika"));
    // Activate stands for the click. The message was queued first, because the chooser's absence
    // is reported during this call.
    label.Activate();
    EXPECT_TRUE(seam.AllAnswered());
}

// Ends the program inside the test to reach the state without a module. The call must both show
// the message with number 3049 and throw, so a caller cannot carry on with a label that nobody
// will fill in.
TEST_F(VqxDm, AssigningAUserLabelWithoutTheModuleIsAnInternalError)
{
    ASSERT_TRUE(started);
    FinishProgramUnits();
    ASSERT_EQ(TqVqx_dm::Instance(), nullptr);
    TvqxClickableLabel label;
    seam.ExpectMessage(true, QStringLiteral("3049"));
    EXPECT_THROW(AssignLastUser(&label), EVqxIntBreak);
}

// The order of preference is .chm, .hlp, .htm, .pdf. Each row of the table lacks the file that won
// in the row before, so the next one in the order has to be chosen, until none is left and the
// online address is opened.
TEST_F(VqxDm, TheManualIsTheFirstLocalFileElseTheOnlinePage)
{
    ASSERT_TRUE(started);
    struct TCase {
        QStringList present;
        QString opened; // empty: the on-line page
    };
    const TCase cases[] = {
        {{QStringLiteral(".pdf"), QStringLiteral(".htm"), QStringLiteral(".hlp"), QStringLiteral(".chm")},
         QStringLiteral(".chm")},
        {{QStringLiteral(".pdf"), QStringLiteral(".htm"), QStringLiteral(".hlp")}, QStringLiteral(".hlp")},
        {{QStringLiteral(".pdf"), QStringLiteral(".htm")}, QStringLiteral(".htm")},
        {{QStringLiteral(".pdf")}, QStringLiteral(".pdf")},
        {{}, QString()},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.opened.toStdString());
        // Files written for the previous row are removed first; a leftover .chm would win in every
        // later row and hide the order being tested.
        for (const char *ext : {".chm", ".hlp", ".htm", ".pdf"})
            QFile::remove(tmp.Program() + QStringLiteral("morwek") + QLatin1String(ext));
        for (const QString &ext : c.present)
            tmp.WriteFile(QStringLiteral("program/morwek") + ext, "x");
        // Earlier launches are dropped so that the size check counts just the one made for this
        // row.
        launcher.Urls.clear();
        dm->ShowManual();
        ASSERT_EQ(launcher.Urls.size(), 1);
        if (c.opened.isEmpty())
            EXPECT_EQ(launcher.Urls.first(), MakerSiteAddress() + QStringLiteral("instrukcja/") + ProductShortCode() +
                                                 QLatin1Char('/'));
        else
            EXPECT_EQ(QUrl(launcher.Urls.first()).toLocalFile(), tmp.Program() + QStringLiteral("morwek") + c.opened);
    }
}

// Seeds the store with values from an earlier installation, registers twice and then checks which
// values are replaced, kept, removed or added.
TEST_F(VqxDm, TheUninstallEntryAndTheUserAgentMarkGoToTheStore)
{
    ASSERT_TRUE(started);
    const QString key = QStringLiteral(u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VQX | Morwek");
    // Two old values with different fates: RegCompany must be gone after the registration, while
    // the existing InstallDate must survive it.
    RegWriteString(2, key, QStringLiteral("RegCompany"), QStringLiteral("Firma"));
    RegWriteString(2, key, QStringLiteral("InstallDate"), QStringLiteral("20050101"));
    RegWriteString(1, kInternetSettings, QStringLiteral("User Agent"),
                   QStringLiteral("Mozilla/4.0 (compatible; MSIE 6.0)"));
    RegisterUninstall();
    RegisterUninstall(); // the mark is made once
    const QString exe = tmp.Program() + QStringLiteral("morwek");
    EXPECT_EQ(RegReadString(2, key, QStringLiteral("DisplayName"), {}), QStringLiteral("VQX | Morwek 2007"));
    EXPECT_EQ(RegReadString(2, key, QStringLiteral("UninstallString"), {}), exe + QStringLiteral(" /usuwator"));
    EXPECT_EQ(RegReadString(2, key, QStringLiteral("DisplayVersion"), {}), QStringLiteral("14 czerwca 2007 (2007.06.14)"));
    EXPECT_EQ(RegReadString(2, key, QStringLiteral("DisplayIcon"), {}), exe + QStringLiteral(",0"));
    EXPECT_EQ(RegReadString(2, key, QStringLiteral("InstallDate"), {}), QStringLiteral("20050101"));
    // The default is returned when the value does not exist, so getting the default back proves
    // that the old company name was deleted.
    EXPECT_EQ(RegReadString(2, key, QStringLiteral("RegCompany"), QStringLiteral("brak")), QStringLiteral("brak"));
    EXPECT_TRUE(RegReadString(2, key, QStringLiteral("Readme"), {}).endsWith(QStringLiteral("morwek")));
    EXPECT_EQ(RegReadString(1, QStringLiteral(u"Software\\VQX\\ścieżki"), QStringLiteral("Morwek 2007"), {}), exe);
    // The mark goes in before the closing bracket of the text that was there, and appears once
    // although the registration ran twice.
    EXPECT_EQ(RegReadString(1, kInternetSettings, QStringLiteral("User Agent"), {}),
              QStringLiteral("Mozilla/4.0 (compatible; MSIE 6.0; VQX)"));

    // With the date removed, the next registration fills it in. The value 20070614 is the same day
    // as the one in DisplayVersion above.
    RegDeleteValueOf(2, key, QStringLiteral("InstallDate"));
    RegisterUninstall();
    EXPECT_EQ(RegReadString(2, key, QStringLiteral("InstallDate"), {}), QStringLiteral("20070614"));
}

// Each switch asks first and takes effect only on a yes. The state lives in the registry as text,
// and the menu item's check mark has to agree with it.
TEST_F(VqxDm, TheOfflineStateIsSwitchedAfterTheQuestion)
{
    ASSERT_TRUE(started);
    QMenu file;
    dm->BuildFileMenu(&file);
    ASSERT_NE(dm->OfflineItem(), nullptr);
    const QString offline = QStringLiteral("GlobalUserOffline");

    // The question is answered with no here, so the state must stay online.
    seam.ExpectMessage(false, QStringLiteral(u"Aktualnie pracujesz w trybie online."));
    dm->ToggleOffline();
    EXPECT_FALSE(IsOffline());
    seam.ExpectMessage(true, QStringLiteral(u"Czy chcesz teraz przejść do trybu offline?"));
    dm->ToggleOffline();
    EXPECT_EQ(RegReadString(1, kInternetSettings, offline, {}), QStringLiteral("True"));
    EXPECT_TRUE(dm->OfflineItem()->isChecked());
    seam.ExpectMessage(true, QStringLiteral(u"Czy chcesz teraz przejść do trybu online?"));
    dm->ToggleOffline();
    EXPECT_FALSE(IsOffline());

    // The check mark follows the store when the menu opens.
    RegWriteString(1, kInternetSettings, offline, QStringLiteral("True"));
    // The signal is emitted by hand, so the handler that reads the store again runs without the
    // menu being shown.
    Q_EMIT file.aboutToShow();
    EXPECT_TRUE(dm->OfflineItem()->isChecked());
}

TEST_F(VqxDm, ADictionaryIsPickedAndEdited)
{
    ASSERT_TRUE(started);
    const QList<TStringListRegisterEntry> &lists = StringListRegister();
    // The scripted pick answers with a position, so the dictionary's index is looked up by file
    // name. The test then keeps working when the register is reordered.
    qsizetype grupy = -1;
    for (qsizetype i = 0; i < lists.size(); ++i)
        if (lists.at(i).Name == QStringLiteral("Grupy.dat"))
            grupy = i;
    ASSERT_GE(grupy, 0);
    seam.ExpectPick(int(grupy), QStringLiteral(u"Słowniki danych\nWybierz słownik, który chcesz edytować"));
    seam.ExpectEditTextList(
        [](QStringList &lines) {
            // Given in the wrong order on purpose. The checks below expect Detal before Hurt,
            // which shows that the edited list is sorted before it is kept.
            lines = {QStringLiteral("Hurt"), QStringLiteral("Detal")};
            return true;
        },
        QStringLiteral("Grupy.dat"));
    dm->EditDictionaries();
    EXPECT_EQ(DataTextList(TDataTextList::Grupy)->Strings(), (QStringList{QStringLiteral("Detal"), QStringLiteral("Hurt")}));
    // The file is read right after the edit, so the change must have been saved without waiting.
    // Each line, the last one included, ends with a carriage return and line feed.
    EXPECT_EQ(ReadText(DataTextList(TDataTextList::Grupy)->FileName), QStringLiteral("Detal\r\nHurt\r\n"));

    // Cancelled: nothing changes.
    seam.ExpectPick(-1);
    dm->EditDictionaries();
    EXPECT_EQ(DataTextList(TDataTextList::Grupy)->Count(), 2);
}

TEST_F(VqxDm, BackupsAskNothingBeforeTheirWorkExists)
{
    ASSERT_TRUE(started);
    seam.ExpectMessage(true, QStringLiteral(u"niedostępna: kopie zapasowe."));
    // No input box is scripted yet, so the missing work has to be reported before the user is
    // asked what to back up.
    GuardedCall([this] { dm->BackupDialog(); });
    EXPECT_TRUE(seam.AllAnswered());

    // With the work there: the three boxes decide what goes into the backup.
    QList<QList<bool>> backups;
    ShellCommands().MakeBackup.Register([&backups](bool ask, bool place, bool exe, bool dict, bool data) {
        backups << QList<bool>{ask, place, exe, dict, data};
    });
    seam.ExpectInputBox([](const TInputBoxRequest &request, TInputBoxResult &r) {
        EXPECT_EQ(request.BoolCaption[0], QStringLiteral("Zachowaj plik EXE"));
        // The first box is ticked and the third cleared; the second is left as it was offered.
        r.Bool[0] = true;
        r.Bool[2] = false;
    }, QStringLiteral(u"Wykonaj kopię zapasową"));
    dm->BackupDialog();
    seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &) {});
    dm->BackupDialog(false);
    // The values are ask, place, exe, dictionaries, data. The first call gives exe true and data
    // false from the boxes changed above. The second call leaves the boxes alone and gets exe
    // false, dictionaries true, data true. Its argument false turns ask into true, and the earlier
    // choices are not carried over.
    EXPECT_EQ(backups, (QList<QList<bool>>{{false, true, true, true, false}, {true, true, false, true, true}}));
}

// Packs a prepared folder through the scripted dialogs, then opens the resulting cabinet and
// compares its entries with the files that should and should not be there.
TEST_F(VqxDm, TheProgramFolderIsPackedWithItsFolders)
{
    ASSERT_TRUE(started);
    tmp.WriteFile(QStringLiteral("program/morwek"), "ELF");
    tmp.WriteFile(QStringLiteral("program/stary.exe"), "MZ");
    tmp.WriteFile(QStringLiteral("program/dane/Nowa/Faktury.dat"), "x");
    tmp.WriteFile(QStringLiteral("program/dane/Nowa/dzwonek.wav"), "RIFF");
    tmp.WriteFile(QStringLiteral("program/dane/Nowa/notatki.txt"), "nie");
    const QString target = tmp.Root() + QStringLiteral("kopia.cab");
    seam.ExpectInputBox([](const TInputBoxRequest &request, TInputBoxResult &) {
        // The three boxes are offered ticked, and the handler changes nothing, so the copy is made
        // with everything included.
        EXPECT_EQ(request.Bool, (std::array<bool, 3>{true, true, true}));
    }, QStringLiteral(u"Wykonaj kopię folderu VQX"));
    seam.ExpectSaveFile(target, QStringLiteral(u" - Gdzie zapisać kopię?"));
    seam.ExpectMessage(true, QStringLiteral(u"Kopia została wykonana pomyślnie.\r\nplik: kopia.cab"));
    dm->PackProgramFolder();

    TCABFile cab;
    cab.CABFile = target;
    cab.ReadContents();
    QStringList names;
    for (int i = 0; i < cab.CABFileContents().Count(); ++i)
        names << cab.CABFileContents().GetEntry(i).Name;
    const QString folder = tmp.Program().mid(1); // stored without the leading '/'
    // The last of these names, morwek.ini, is not written by this test; it comes from the start of
    // the program. The count must be exactly one, so a file found by two search patterns and
    // stored twice would fail here.
    for (const QString &file : {QStringLiteral("morwek"), QStringLiteral("stary.exe"),
                                QStringLiteral("dane/Nowa/Faktury.dat"), QStringLiteral("dane/Nowa/dzwonek.wav"),
                                QStringLiteral("morwek.ini")})
        EXPECT_EQ(names.count(folder + file), 1) << file.toStdString();
    // The text file lies in the same folder as the packed ones, so its absence shows that files in
    // the identity folder are selected by kind and not taken wholesale.
    EXPECT_EQ(names.count(folder + QStringLiteral("dane/Nowa/notatki.txt")), 0);
    // The save dialog names the number of files found.
    bool titled = false;
    for (const auto &shown : seam.Shown())
        if (shown.Kind == TScriptedDialogSeam::TKind::SaveFile)
            titled = shown.Text == QStringLiteral(u"Plików: ") + QString::number(names.size()) +
                                       QStringLiteral(u" - Gdzie zapisać kopię?");
    EXPECT_TRUE(titled);
}

// A switch records the new identity, starts a second copy of the program and ends this one. The
// launcher and the dialog seam merely record the start and the termination, so the test can go on
// and look at what was left behind.
TEST_F(VqxDm, SwitchingTheIdentityStartsTheProgramAgain)
{
    ASSERT_TRUE(started);
    const QString other = tmp.Program() + QStringLiteral("dane/Druga/");
    QDir().mkpath(other);
    SwitchIdentity(QStringLiteral("Druga"), other);
    ASSERT_EQ(launcher.Started.size(), 1);
    EXPECT_EQ(launcher.Started.first(), (QStringList{tmp.Program() + QStringLiteral("morwek"), QStringLiteral("/olej")}));
    // The flag must be set by now, so that this run does not save again on its way out after the
    // new copy has been started.
    EXPECT_TRUE(DontSaveOnExit);
    EXPECT_EQ(seam.TerminateCount, 1);
    EXPECT_EQ(ReadExeIniString(QStringLiteral(u"Tożsamości"), QStringLiteral(u"Bieżąca tożsamość"), {}),
              QStringLiteral("Druga"));
    // What this run had was saved before it ended.
    EXPECT_TRUE(QFileInfo::exists(Identity() + QStringLiteral("vqx.ini")));

    // Without a new copy this one goes on, and says so.
    DontSaveOnExit = false;
    launcher.StartSucceeds = false;
    seam.ExpectMessage(true, QStringLiteral(u"Nie udało się ponownie uruchomić programu."));
    GuardedCall([&] { SwitchIdentity(QStringLiteral("Nowa"), Identity()); });
    EXPECT_FALSE(DontSaveOnExit);
    // Still one from the first switch: a failed start must not end the program that is running.
    EXPECT_EQ(seam.TerminateCount, 1);
}

// An ordinary tick leaves changed lists unsaved. Only after a deferred save was requested does the
// tick write them, and it clears the request so that later ticks do not save again.
TEST_F(VqxDm, TheTimerSavesAfterAPrintout)
{
    ASSERT_TRUE(started);
    AddIssuingFirm();
    ASSERT_TRUE(AnyListNeedsSave());
    dm->Timer1Timer();
    EXPECT_TRUE(AnyListNeedsSave());
    RequestDeferredSave();
    dm->Timer1Timer();
    EXPECT_FALSE(DeferredSaveRequested());
    EXPECT_FALSE(AnyListNeedsSave());
}

// Builds one panel for each docking place, applies the palette to the form and checks the colour
// each place gets. The variants are derived: right is a darker left, and a tall bottom panel is a
// lighter low one.
TEST_F(VqxDm, TheCustomPaletteColoursAFormByWhereItsPartsDock)
{
    ASSERT_TRUE(started);
    TVqxForm form;
    auto panel = [&form](TAlign align, int height = 20, int tag = 0) {
        auto *p = new TvqxPanel(&form, align);
        p->SetParentColor(false);
        // An arbitrary starting colour that no branch of the scheme is expected to give, so a
        // panel that was skipped can be recognised. Inheriting the parent's colour is turned off
        // for the same reason.
        p->SetColor(0x123456);
        p->resize(100, height);
        p->SetTag(tag);
        return p;
    };
    TvqxPanel *top = panel(alTop);
    TvqxPanel *low = panel(alBottom, 60);
    // Differs from the panel above only in height, 150 against 60. The limit between the plain and
    // the lighter bottom colour lies somewhere between the two.
    TvqxPanel *high = panel(alBottom, 150);
    TvqxPanel *left = panel(alLeft);
    TvqxPanel *right = panel(alRight);
    // Docked left like the one above, but the tag 999 exempts it from colouring, so it keeps the
    // starting colour.
    TvqxPanel *kept = panel(alLeft, 20, 999);
    TvqxPanel *client = panel(alClient);
    auto *grid = new TVqxGrid(client);
    auto *tabs = new TvqxTabSetFlat(&form);

    // Both settings are needed: the standard palette has to be switched off and a palette of
    // choice put in place before the custom colours are used.
    Opcje().PaletaStandardowa = false;
    Paleta() = PaletteChoices().first();
    ASSERT_TRUE(UsesCustomPalette());
    const TPaleta &pal = Paleta();
    ApplyColourScheme(&form);
    EXPECT_EQ(top->Color(), quint32(pal.Dolny));
    EXPECT_EQ(low->Color(), quint32(pal.Dolny));
    EXPECT_EQ(high->Color(), LighterColor(quint32(pal.Dolny)));
    EXPECT_EQ(left->Color(), quint32(pal.Lewy));
    EXPECT_EQ(right->Color(), DarkerColor(quint32(pal.Lewy)));
    EXPECT_EQ(kept->Color(), 0x123456u);
    EXPECT_EQ(client->Color(), clWhite);
    EXPECT_EQ(tabs->Color(), LighterColor(quint32(pal.TabSet)));
    EXPECT_EQ(grid->BandColor2(), LighterColor(quint32(pal.Lewy)));
    EXPECT_EQ(grid->SelectionColor(), quint32(pal.Toolbar));
    EXPECT_EQ(grid->SelectionTextColor(), clWhite);
}

// The popup is shared by the party grids, so the module remembers which grid it was last opened
// for, and the menu items act on that one. What the menu offers depends on the kind of party in
// the grid.
TEST_F(VqxDm, ThePartyGridPopupShowsTheItemOfItsKindOfParty)
{
    ASSERT_TRUE(started);
    // Every party grid gets the popup when it is made; a right click opens it.
    TvqxUserData grid;
    grid.resize(200, 200);
    grid.show();
    {
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), grid.viewport()->mapToGlobal(QPoint(5, 5)));
        // The event is delivered synchronously and the test goes on while the popup is open, so
        // the menu must be opened without a loop of its own; a blocking menu would hang here.
        QApplication::sendEvent(grid.viewport(), &click);
        EXPECT_EQ(QApplication::activePopupWidget(), dm->stdUserDataMenu);
        // Closed before the next block, which checks that no popup is active.
        dm->stdUserDataMenu->close();
        EXPECT_EQ(dm->UserDataGrid(), &grid);
    }
    // A grid whose form gives it a menu of its own (or none) keeps it.
    TvqxUserData own;
    own.setContextMenuPolicy(Qt::CustomContextMenu);
    bool ownMenu = false;
    QObject::connect(&own, &QWidget::customContextMenuRequested, [&ownMenu] { ownMenu = true; });
    own.resize(200, 200);
    own.show();
    {
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), own.viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(own.viewport(), &click);
        EXPECT_TRUE(ownMenu);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        // The click on the second grid did not reach the module, so the remembered grid is still
        // the first one.
        EXPECT_EQ(dm->UserDataGrid(), &grid);
    }

    // Called directly, this sets the remembered grid and the visibility of the items without
    // opening the menu.
    dm->stdUserDataMenuPopup(&grid); // a grid of its own party
    EXPECT_TRUE(dm->udEdytujDane->isVisible());
    EXPECT_FALSE(dm->udWybierzUyztkownika->isVisible());
    EXPECT_FALSE(dm->udWybierzKontrahenta->isVisible());
    TDane dane;
    dane.Nazwa = QStringLiteral("Stara nazwa");
    grid.ShowDane(dane);
    // Stands in for the editor. Returning true accepts the change, and the new name must then
    // appear in the grid that the popup was opened for.
    Services().EditDane.Register([](TDane &d) {
        d.Nazwa = QStringLiteral("Nowa nazwa");
        return true;
    });
    dm->udEdytujDane->trigger();
    EXPECT_EQ(grid.ShownDane().Nazwa, QStringLiteral("Nowa nazwa"));

    // The same grid now shows a client, so editing gives way to choosing a contractor.
    grid.SettypDanych(typKlient);
    dm->stdUserDataMenuPopup(&grid);
    EXPECT_FALSE(dm->udEdytujDane->isVisible());
    EXPECT_TRUE(dm->udWybierzKontrahenta->isVisible());
    seam.ExpectMessage(true, QStringLiteral(u"niedostępna: wybór kontrahenta."));
    dm->udWybierzKontrahenta->trigger();
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(VqxDm, OwnsTheGridServiceWhosePopupServesTheGrids)
{
    ASSERT_TRUE(started);
    ASSERT_NE(TGridService::Instance(), nullptr);
    TVqxGrid grid;
    PrepareGrid(&grid, 3, true);
    EXPECT_EQ(grid.PopupMenu(), TGridService::Instance()->stdSgPopupMenu());
}

// The objects a command's lists gave up are freed by the idle tick once
// nothing holds them: while a form other than the main window lives (its
// grids, boxes and members may point to them), while a work list refers to
// one, or while a step runs (its event loop ticking), they wait and stay
// readable; once that lets go the next tick frees them. The program's end
// frees what still waits.
TEST_F(VqxDm, TheIdleTickFreesGivenUpObjectsOnceNothingHoldsThem)
{
    ASSERT_TRUE(started);
    struct TCase {
        const char *name;
        // Makes something hold the given-up object; the returned call lets it go.
        std::function<std::function<void()>(tVqxObject *given)> hold;
    };
    const TCase cases[] = {
        {"nothing that the program can see holds it", [](tVqxObject *) { return std::function<void()>([] {}); }},
        {"a form is shown beside the main window",
         [](tVqxObject *) {
             // A std::function needs a copyable lambda, so the form is held by a shared_ptr and
             // not a unique_ptr. The returned call owns the form, and resetting it there destroys
             // it.
             auto form = std::make_shared<TVqxForm>();
             form->show();
             return std::function<void()>([form]() mutable { form.reset(); });
         }},
        {"a hidden form's grid shows it",
         [](tVqxObject *given) {
             auto form = std::make_shared<TVqxForm>();
             auto *grid = new TVqxGrid(form.get());
             grid->SetRowCount(3);
             // The form is never shown, so it is its existence that has to keep the object alive
             // and not its visibility.
             grid->SetRowObject(2, given);
             return std::function<void()>([form]() mutable { form.reset(); });
         }},
        {"the first work list refers to it",
         [](tVqxObject *given) {
             // The work lists outlive a case, so the returned call must empty them; a leftover
             // entry would hold an object in the cases after it.
             VqxWorkList(0).Add(given);
             return std::function<void()>([] { VqxWorkList(0).Clear(); });
         }},
        {"the third work list alone refers to it",
         [](tVqxObject *given) {
             VqxWorkList(2).Add(given);
             return std::function<void()>([] { VqxWorkList(2).Clear(); });
         }},
    };
    // Runs parallel to the cases above, by index. A case added there needs its value at the same
    // place here.
    const bool nothingHolds[] = {true, false, false, false, false};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TCase &c = cases[i];
        SCOPED_TRACE(c.name);
        for (const char *name : {"Alfa", "Beta"}) {
            TDane dane;
            // The case's name is part of the contractor's name, so every round adds new
            // contractors instead of repeating those of the round before.
            dane.Nazwa = QString::fromLatin1(name) + QString::fromLatin1(c.name);
            AddContractor(dane);
        }
        ContractorsList()->SaveIfNeeded();
        auto *first = static_cast<tVqxItem *>(ContractorsList()->GetItem(0));
        ASSERT_NE(first, nullptr);
        // Copied before the list gives its objects up, so the comparison below does not depend on
        // the object it checks.
        const QString name = first->Dane.Nazwa;
        // A command that gives the list's objects up (read again later).
        RunCommand([] { ContractorsList()->Unload(); });
        ASSERT_TRUE(ObjectRetired(first));
        const std::function<void()> letGo = c.hold(first);
        dm->Timer1Timer();
        if (nothingHolds[i]) {
            // From here on the object may be gone, so the pointer serves only as an address to ask
            // about and is not read through.
            EXPECT_FALSE(ObjectRetired(first)) << "freed at the first tick";
        } else {
            EXPECT_TRUE(ObjectRetired(first)) << "kept while held";
            EXPECT_EQ(first->Dane.Nazwa, name); // freed, a sanitizer build says so
            letGo();
            // Carries out deletions that Qt has postponed, so that nothing of the closed form is
            // left when the next tick looks for holders.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            dm->Timer1Timer();
            EXPECT_FALSE(ObjectRetired(first)) << "freed once let go";
        }
        EXPECT_EQ(RetiredObjectCount(), 0);
        // The next case's contractors are read anew.
        ContractorsList()->Relock();
    }
    // A step under way, its own event loop ticking, frees nothing.
    auto *held = static_cast<tVqxItem *>(ContractorsList()->GetItem(0));
    ASSERT_NE(held, nullptr);
    RunCommand([this, held] {
        ContractorsList()->Unload();
        // The tick runs inside the command, as it would if the command opened an event loop of its
        // own.
        dm->Timer1Timer();
        EXPECT_TRUE(ObjectRetired(held)) << "kept while the step runs";
        EXPECT_FALSE(held->Dane.Nazwa.isEmpty());
    });
    dm->Timer1Timer();
    EXPECT_FALSE(ObjectRetired(held)) << "freed once the step ended";
    ContractorsList()->Relock();
    // What still waits at the end (a form alive) is freed by the program's end.
    auto form = std::make_unique<TVqxForm>();
    auto *waiting = static_cast<tVqxItem *>(ContractorsList()->GetItem(0));
    ASSERT_NE(waiting, nullptr);
    RunCommand([] { ContractorsList()->Unload(); });
    dm->Timer1Timer();
    ASSERT_TRUE(ObjectRetired(waiting));
    // The form goes away with no tick after it, so the object is still waiting when the program
    // ends and only the shutdown can free it.
    form.reset();
    FinishProgramUnits();
    EXPECT_EQ(RetiredObjectCount(), 0) << "the program's end frees what waited";
}

// What the idle tick lets go of is freed a slice at a time from the event
// loop, not in the tick: the first slice in the tick, the rest in the turns
// after it, none while a command, a step or a dialog is open (however many
// turns of the slices' timer pass), and then the rest once the program is
// at rest again.
TEST_F(VqxDm, WhatTheIdleTickLetsGoIsFreedInSlicesFromTheEventLoop)
{
    ASSERT_TRUE(started);
    LimitFreeSlice(1); // one object a slice
    struct TRestore {
        // Lifts the limit again even when a fatal assertion leaves the test early, so that later
        // tests do not free one object at a time.
        ~TRestore() { LimitFreeSlice(0); }
    } restore;
    for (int i = 0; i < 2000; ++i) {
        TDane dane;
        dane.Nazwa = QStringLiteral("Kontrahent %1").arg(i);
        AddContractor(dane);
    }
    ContractorsList()->SaveIfNeeded();
    // Taken before the list is unloaded and used as the exact number of objects to follow; it may
    // exceed 2000 if the list held others already.
    const qsizetype count = ContractorsList()->RawCount();
    ASSERT_GE(count, 2000);
    RunCommand([] { ContractorsList()->Unload(); });
    ASSERT_EQ(RetiredObjectCount(), count);
    dm->Timer1Timer();
    EXPECT_EQ(RetiredObjectCount(), 0) << "nothing holds them: out of the bin";
    // An object passes through two counts: it first leaves the retired bin, then waits as released
    // until a slice frees it. With 2000 objects and one a slice, the bin is empty after the tick
    // and 1999 are still released.
    EXPECT_EQ(ReleasedObjectCount(), count - 1) << "one slice in the tick";
    RunCommand([this] {
        const qsizetype waiting = ReleasedObjectCount();
        // A fatal assertion inside a lambda leaves just the lambda. The helper also confirms that
        // the timer keeps running, so the slices are skipped in its turns and not halted by
        // stopping it.
        ASSERT_TRUE(SliceTurnsPass(3));
        dm->Timer1Timer();
        EXPECT_EQ(ReleasedObjectCount(), waiting) << "no slice while a command runs";
    });
    // Whatever is open that may hold them pauses the slices however many
    // turns of their timer pass; they go on once it closes.
    struct TOpen {
        const char *name;
        std::function<std::function<void()>()> open; // returns the close
    };
    const TOpen opens[] = {
        {"a modal dialog",
         [] {
             auto dialog = std::make_shared<QDialog>();
             dialog->setModal(true);
             dialog->show();
             return std::function<void()>([dialog] { dialog->hide(); });
         }},
        {"a step",
         [] {
             // A scope object normally ends with its block. Kept in a shared_ptr, it stays open
             // after this function returns and ends when the returned call resets it.
             auto step = std::make_shared<TCommitStepScope>();
             return std::function<void()>([step]() mutable { step.reset(); });
         }},
        {"a whole step",
         [] {
             auto step = std::make_shared<TWholeStepScope>();
             return std::function<void()>([step]() mutable { step.reset(); });
         }},
    };
    for (const TOpen &o : opens) {
        SCOPED_TRACE(o.name);
        // Without objects left to free, an unchanged count below would prove nothing. One object a
        // slice makes the supply last through all the cases.
        ASSERT_GT(ReleasedObjectCount(), 0);
        const qsizetype waiting = ReleasedObjectCount();
        const std::function<void()> close = o.open();
        ASSERT_TRUE(SliceTurnsPass(3));
        dm->Timer1Timer();
        EXPECT_EQ(ReleasedObjectCount(), waiting) << "no slice while it is open";
        close();
        // At rest again: the next turn frees a slice.
        EXPECT_TRUE(WaitInEventLoop([waiting] { return ReleasedObjectCount() < waiting; }));
    }
    // Waits for the freeing to end before the list is read again, and names the remaining count if
    // it does not.
    EXPECT_TRUE(WaitInEventLoop([] { return !FreeingUnderWay(); })) << ReleasedObjectCount() << " still wait";
    EXPECT_EQ(ReleasedObjectCount(), 0);
    ContractorsList()->Relock();
}

// Once the last slice has freed a list of many objects, what the allocator
// keeps of that memory goes back to the system (the program's resident size
// falls back after a list was read again).
TEST_F(VqxDm, TheLastSliceGivesTheFreedMemoryBack)
{
    ASSERT_TRUE(started);
    for (int i = 0; i < 12000; ++i) {
        TDane dane;
        dane.Nazwa = QStringLiteral("Kontrahent %1").arg(i);
        AddContractor(dane);
    }
    ContractorsList()->SaveIfNeeded();
    RunCommand([] { ContractorsList()->Unload(); });
    // Freeing that is already under way must finish before the counter is read, or its own
    // give-back would be counted with the one tested here.
    ASSERT_TRUE(WaitInEventLoop([] { return !FreeingUnderWay(); }));
    const long long before = FreedMemoryGiveBacks();
    dm->Timer1Timer();
    EXPECT_EQ(RetiredObjectCount(), 0);
    ASSERT_TRUE(WaitInEventLoop([] { return !FreeingUnderWay(); })) << ReleasedObjectCount() << " still wait";
    // Exactly one more: the memory is given back after the last slice and not after each of them.
    EXPECT_EQ(FreedMemoryGiveBacks(), before + 1);
    ContractorsList()->Relock();
}
