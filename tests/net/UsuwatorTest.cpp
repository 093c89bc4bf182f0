// The uninstaller: its lists, profiles, confined removal, opinion and wizard,
// in a temporary home with the clock at 14-06-2007.
#include "ScriptedDialogSeam.h"

#include "core/ProgramInfo.h"
#include "core/Settings.h"
#include "core/TextMarkup.h"
#include "net/InstallerCopy.h"
#include "net/TeUsuwator_MainForm.h"
#include "net/Usuwator.h"
#include "platform/ProgramFolder.h"
#include "platform/RegistryStore.h"
#include "app/CommandRegistry.h"
#include "shell/VqxDm.h"
#include "support/FixedClock.h"
#include "support/TempFolder.h"
#include "ui/ClickableLabel.h"
#include "ui/FlatTabSet.h"
#include "ui/HtmlCheckListBox.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>
#include <QSet>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Noon keeps each date clear of midnight. The clock also stands at noon, as the name
// Usuwator_KopiaZapasowa_070614_1200.cab in a wizard test shows, so ages come out as whole days:
// 10-06-2007 is 4 days old and 01-05-2007 is 44.
QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0)); }

// Each test gets a fresh program folder and home in which the program's own files lie next to
// foreign ones. The expected lists, counts and sizes below are tied to the files seeded here, so
// adding or renaming one changes several tests.
class Usuwator : public ::testing::Test {
protected:
    Usuwator()
    {
        // The applications menu inside the home, as on a usual desktop.
        qputenv("XDG_DATA_HOME", QFile::encodeName(tmp.Home() + QStringLiteral(".local/share")));
        for (const char *folder : {"Desktop", "Documents", ".local/share/applications"})
            QDir().mkpath(tmp.Home() + QLatin1String(folder));
        // The members declared at the end of the class are already built when this body runs, so
        // exe can be used here. From now on the uninstaller takes the temporary "morwek" for the
        // running program.
        OverrideExecutablePath(exe);
        // The identities' root is a global, so its old value is kept for the destructor to put
        // back.
        m_savedRoot = IdentitiesRootFolder;
        IdentitiesRootFolder = tmp.Program() + QStringLiteral("dane/");

        // The three bytes "ELF" count in the summary test, which expects 3 + 2 * 16 bytes for the
        // program and two launchers.
        tmp.WriteFile(QStringLiteral("program/morwek"), "ELF");
        tmp.WriteFile(QStringLiteral("program/morwek.ini"), "[Opcje]\r\n");
        // Firma is 163 days old by its marker and settings. Faktury.dat below is 13 days old, and
        // the age tabs must not take the identity's age from it. Nowa, at 4 days, is the young
        // identity.
        Put(QStringLiteral("program/dane/Firma/tożsamość.dat"), "Utworzono: 2007-01-02\r\n", day(2007, 1, 2));
        Put(QStringLiteral("program/dane/Firma/vqx.ini"), "[Firma]\r\n", day(2007, 1, 2));
        Put(QStringLiteral("program/dane/Firma/Faktury.dat"), QByteArray(1000, 'f'), day(2007, 6, 1));
        Put(QStringLiteral("program/dane/Nowa/tożsamość.dat"), "Utworzono: 2007-06-10\r\n", day(2007, 6, 10));
        // The two backups lie on either side of the age limit of the free-disk-space profile: it
        // ticks the one of 44 days and leaves the one of 4 days.
        Put(QStringLiteral("program/dane/vqxKopia_Firma_20070501_120000.cab"), "MSCF", day(2007, 5, 1));
        Put(QStringLiteral("program/dane/vqxKopia_Firma_20070610_120000.cab"), "MSCF", day(2007, 6, 10));
        Put(QStringLiteral("home/Desktop/Morwek 2007.desktop"), "[Desktop Entry]\n", day(2007, 1, 2));
        // A foreign launcher with the same bytes and date as the program's own, so the scan can
        // tell it apart only by its name. The editor's launcher below plays the same part in the
        // applications menu.
        Put(QStringLiteral("home/Desktop/Notatki.desktop"), "[Desktop Entry]\n", day(2007, 1, 2));
        Put(QStringLiteral("home/.local/share/applications/vqx-morwek.desktop"), "[Desktop Entry]\n", day(2007, 1, 2));
        // A launcher in a subfolder is listed by its path from the applications folder. The
        // whole-package profile takes it and the single-program profile leaves it.
        Put(QStringLiteral("home/.local/share/applications/vqx/Dokumenty w PDF/Instrukcja.desktop"),
            "[Desktop Entry]\n", day(2007, 1, 2));
        Put(QStringLiteral("home/.local/share/applications/edytor.desktop"), "[Desktop Entry]\n", day(2007, 1, 2));
        // The first three names must appear among the other files. The scan must leave out
        // czytaj.md, which outlives even the removal of the whole family.
        for (const char *name : {"instaluj.log", "morwek_instalacja.cab", "morwek_sfx.cab.stamp", "czytaj.md"})
            Put(QStringLiteral("program/") + QLatin1String(name), "x", day(2007, 6, 1));
        RegisterUninstall();
        // Another program whose path begins with this one's.
        RegWriteString(2, UninstallEntriesKey() + QStringLiteral(u"\\VQX | Morwek2"), QStringLiteral("UninstallString"),
                       exe + QStringLiteral("2 /usuwator"));
    }
    ~Usuwator() override
    {
        IdentitiesRootFolder = m_savedRoot;
        OverrideExecutablePath(QString());
    }

    // A void helper, because the ASSERT macros return from the function they stand in and do not
    // compile in a constructor. A failure here ends Put, not its caller.
    void Put(const QString &relative, const QByteArray &bytes, const QDateTime &time)
    {
        QFile f(tmp.WriteFile(relative, bytes));
        // Qt sets a file's time only while the file is open. ReadWrite keeps the bytes just
        // written, where WriteOnly alone would truncate them.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(time, QFileDevice::FileModificationTime);
    }

    // The names of the ticked items of a list, sorted.
    static QStringList Ticked(const TUsuwator &u, TUsuwatorLista list)
    {
        QStringList names;
        for (const TUsuwatorPozycja &item : u.List(list))
            if (item.Checked)
                names.append(item.Name);
        // Sorting frees the checks from the order of the scan. It goes by character code, so the
        // expected lists must too: "Dziennik" comes before "instaluj", and "vqx-morwek" before
        // "vqx/Dokumenty".
        names.sort();
        return names;
    }
    // Ticks only the item of a list with that name.
    static void TickOnly(TUsuwator &u, TUsuwatorLista list, const QString &name)
    {
        // This profile clears the ticks of every list. It has to come first, since the loop below
        // touches one list and would leave ticks standing in the others. A name that matches
        // nothing leaves nothing ticked.
        u.ApplyProfile(upWybraneSkladniki);
        for (TUsuwatorPozycja &item : u.List(list))
            item.Checked = item.Name == name;
    }
    QStringList UninstallKeys() const
    {
        QStringList keys;
        // The names come back without the parent path, so the tests compare with "VQX | Morwek2"
        // and not with a full key.
        RegKeyNames(2, UninstallEntriesKey(), keys);
        return keys;
    }

    // Must stay declared before exe, which is built from it; members are initialised in the order
    // of declaration.
    TTempProgramFolder tmp;
    ScopedFixedClock clock{2007, 6, 14};
    TScriptedDialogSeam seam;
    const QString exe = tmp.Program() + QStringLiteral("morwek");
    QString m_savedRoot;
};

TEST_F(Usuwator, ListsComeFromTheProgramsOwnPlaces)
{
    TUsuwator u;
    u.Scan();
    // An ASSERT, because at(0) below must not be reached with an empty list.
    ASSERT_EQ(u.List(ulProgramy).size(), 1); // "morwek2" is not on the disk
    EXPECT_EQ(u.List(ulProgramy).at(0).Path, exe);
    // Text is the markup shown in the list, with the path on its second line, while Name holds the
    // plain "Morwek 2007" that the profile test compares.
    EXPECT_EQ(u.List(ulProgramy).at(0).Text, QStringLiteral("<b>Morwek 2007</b><br>") + exe);
    ASSERT_EQ(u.List(ulTozsamosci).size(), 2);
    EXPECT_EQ(u.List(ulTozsamosci).at(0).Path, tmp.Program() + QStringLiteral("dane/Firma/"));
    // Faktury.dat alone has 1000 bytes. The lower bound keeps the check independent of the length
    // of the marker and the settings.
    EXPECT_GE(u.List(ulTozsamosci).at(0).Size, 1000);
    EXPECT_EQ(u.List(ulKopie).size(), 2);
    QStringList launchers;
    for (const TUsuwatorPozycja &item : u.List(ulSkroty))
        launchers.append(item.Name);
    launchers.sort();
    EXPECT_EQ(launchers, QStringList({QStringLiteral("Morwek 2007.desktop"), QStringLiteral("vqx-morwek.desktop"),
                                      QStringLiteral("vqx/Dokumenty w PDF/Instrukcja.desktop")}));
    QStringList others;
    for (const TUsuwatorPozycja &item : u.List(ulInnePliki))
        others.append(item.Name);
    others.sort();
    EXPECT_EQ(others, QStringList({QStringLiteral("instaluj.log"), QStringLiteral("morwek_instalacja.cab"),
                                   QStringLiteral("morwek_sfx.cab.stamp")}));
}

TEST_F(Usuwator, ProfilesAndAgeTabsTickAsTheTable)
{
    TUsuwator u;
    u.Scan();
    const QStringList allLaunchers{QStringLiteral("Morwek 2007.desktop"), QStringLiteral("vqx-morwek.desktop"),
                                   QStringLiteral("vqx/Dokumenty w PDF/Instrukcja.desktop")};
    const QStringList allOthers{QStringLiteral("instaluj.log"), QStringLiteral("morwek_instalacja.cab"),
                                QStringLiteral("morwek_sfx.cab.stamp")};
    const QStringList allBackups{QStringLiteral("vqxKopia_Firma_20070501_120000.cab"),
                                 QStringLiteral("vqxKopia_Firma_20070610_120000.cab")};
    // A row gives the names expected to be ticked in each list after its profile. The
    // single-program row has no identities, so the user's data stays, and the free-disk-space row
    // leaves the program and its launchers alone.
    struct TCase {
        TUsuwatorProfil Profile;
        QStringList Programs, Identities, Backups, Launchers, Others;
    } cases[] = {
        {upWybranyProgram, {QStringLiteral("Morwek 2007")}, {}, {},
         {QStringLiteral("Morwek 2007.desktop"), QStringLiteral("vqx-morwek.desktop")}, {}},
        {upMiejsceNaDysku, {}, {}, {QStringLiteral("vqxKopia_Firma_20070501_120000.cab")}, {}, allOthers},
        {upCalyPakiet, {QStringLiteral("Morwek 2007")}, {QStringLiteral("Firma"), QStringLiteral("Nowa")}, allBackups,
         allLaunchers, allOthers},
        {upWybraneSkladniki, {}, {}, {}, {}, {}},
    };
    // The rows share one object, so each profile must also clear what the row before it ticked.
    // The empty profile comes last, right after the one that ticks everything, and the summary
    // check after the loop relies on that.
    for (const TCase &c : cases) {
        SCOPED_TRACE(int(c.Profile));
        u.ApplyProfile(c.Profile);
        EXPECT_EQ(Ticked(u, ulProgramy), c.Programs);
        EXPECT_EQ(Ticked(u, ulTozsamosci), c.Identities);
        EXPECT_EQ(Ticked(u, ulKopie), c.Backups);
        EXPECT_EQ(Ticked(u, ulSkroty), c.Launchers);
        EXPECT_EQ(Ticked(u, ulInnePliki), c.Others);
    }
    EXPECT_EQ(u.SummaryText(), QStringLiteral(u"Wybierz komponenty, które chcesz usunąć.\r\nNa razie nic nie wybrano"));

    // Age tabs: an identity is as young as the newer of its marker and settings.
    const struct {
        // Tab 0 ticks both identities, tabs 1 and 3 pass Firma at 163 days but not Nowa at 4, and
        // tab 4 passes neither.
        int Tab;
        QStringList Identities;
    } ages[] = {{0, {QStringLiteral("Firma"), QStringLiteral("Nowa")}},
                {1, {QStringLiteral("Firma")}},
                {3, {QStringLiteral("Firma")}},
                {4, {}}};
    for (const auto &a : ages) {
        u.CheckByAge(ulTozsamosci, a.Tab);
        EXPECT_EQ(Ticked(u, ulTozsamosci), a.Identities) << a.Tab;
    }
    // The marker still says 02-01-2007, but the settings are now one day old and the newer time
    // counts. Firma drops out of tab 1, where Nowa was too young already, so nothing is ticked.
    Put(QStringLiteral("program/dane/Firma/vqx.ini"), "[Firma]\r\n", day(2007, 6, 13));
    // The new file time gets into the list through a scan; CheckByAge is then asked again for the
    // same tab.
    u.ScanList(ulTozsamosci);
    u.CheckByAge(ulTozsamosci, 1);
    EXPECT_TRUE(Ticked(u, ulTozsamosci).isEmpty());
}

TEST_F(Usuwator, OnlyThisProgramRemovesTheExecutableItsSettingsLaunchersAndEntry)
{
    TUsuwator u;
    u.Scan();
    u.ApplyProfile(upWybranyProgram);
    // Three files are counted: the program with 3 bytes and two launchers with 16 bytes each, 35
    // in all. The settings file morwek.ini is not in this sum, although the removal takes it
    // along.
    EXPECT_EQ(u.SummaryText(),
              QStringLiteral(u"Do usunięcia:|") + SizeText(3 + 2 * 16, true) +
                  QStringLiteral(u"\r\n1 program, 0 tożsamości, 0 innych plików, 0 kopii zapasowych|3 pliki"));
    const TUsuwatorWynik result = u.Remove(false);

    EXPECT_TRUE(result.Failed.isEmpty());
    // These are morwek and morwek.ini. Launchers are counted apart, so the summary's three files
    // and the result's two files plus two shortcuts do not contradict each other.
    EXPECT_EQ(result.Files, 2);
    EXPECT_EQ(result.Shortcuts, 2);
    EXPECT_EQ(result.Folders, 0);
    EXPECT_EQ(result.RegistryBranches, 1);
    for (const char *gone : {"program/morwek", "program/morwek.ini", "home/Desktop/Morwek 2007.desktop",
                             "home/.local/share/applications/vqx-morwek.desktop"})
        EXPECT_FALSE(QFileInfo::exists(tmp.Root() + QLatin1String(gone))) << gone;
    for (const char *kept : {"program/dane/Firma/Faktury.dat", "program/dane/vqxKopia_Firma_20070501_120000.cab",
                             "program/instaluj.log", "home/Desktop/Notatki.desktop",
                             "home/.local/share/applications/vqx/Dokumenty w PDF/Instrukcja.desktop"})
        EXPECT_TRUE(QFileInfo::exists(tmp.Root() + QLatin1String(kept))) << kept;
    // The entry of "morwek2" stays, and so does the program's key.
    EXPECT_EQ(UninstallKeys(), QStringList{QStringLiteral("VQX | Morwek2")});
    // Removing one program leaves the family's common key; the whole-family wizard test expects it
    // gone.
    EXPECT_TRUE(RegistryKeyExists(1, QStringLiteral(u"Software\\VQX")));
    // Sections 0 to 4 are the first five lines; whatever follows them in the text is not compared.
    EXPECT_EQ(TUsuwator::FinishedText(result).section(QStringLiteral("\r\n"), 0, 4),
              QStringLiteral(u"Zakończyłem usuwanie.\r\nUsuniętych plików: 2\r\nUsuniętych folderów: 0\r\n"
                             u"Usuniętych skrótów: 2\r\nUsuniętych gałęzi Rejestru: 1"));
}

// A program folder the user also keeps files in (an older install into the
// home folder): the free-disk-space profile lists and removes only what the
// installer's list names and the files the program names itself.
TEST_F(Usuwator, FreeDiskSpaceLeavesTheUsersFilesInTheProgramFolder)
{
    // Several of these share an extension with the program's own files: praca.log with
    // instaluj.log, moje.stamp with morwek_sfx.cab.stamp, notatki.txt with pomoc.txt. A scan that
    // went by extension would take them.
    const QStringList users{QStringLiteral("notatki.txt"), QStringLiteral("praca.log"), QStringLiteral("zdjecie.bmp"),
                            QStringLiteral("rysunek.emf"), QStringLiteral("stary.wmf"), QStringLiteral("moje.stamp")};
    for (const QString &name : users)
        Put(QStringLiteral("program/") + name, "moje", day(2007, 1, 2));
    // pomoc.txt becomes the program's through the installer's list below. The two dated logs are
    // not on that list and must be known by their names.
    for (const char *name : {"pomoc.txt", "morwek-2007-06.log", "Dziennik-2007-06.log"})
        Put(QStringLiteral("program/") + QLatin1String(name), "x", day(2007, 6, 1));
    // A list naming something outside the folder is not followed.
    ASSERT_TRUE(AddInstalledFiles(tmp.Program(), {QStringLiteral("morwek"), QStringLiteral("pomoc.txt"),
                                                  QStringLiteral("../home/Desktop/Notatki.desktop")}));
    EXPECT_EQ(ReadInstalledFiles(tmp.Program()), (QStringList{QStringLiteral("morwek"), QStringLiteral("pomoc.txt")}));

    TUsuwator u;
    u.Scan();
    u.ApplyProfile(upMiejsceNaDysku);
    // The list also names "morwek", yet it is missing here: the executable belongs to the
    // programs, which this profile does not tick.
    EXPECT_EQ(Ticked(u, ulInnePliki),
              (QStringList{QStringLiteral("Dziennik-2007-06.log"), QStringLiteral("instaluj.log"),
                           QStringLiteral("morwek-2007-06.log"), QStringLiteral("morwek_instalacja.cab"),
                           QStringLiteral("morwek_sfx.cab.stamp"), QStringLiteral("pomoc.txt")}));
    const TUsuwatorWynik result = u.Remove(false);
    EXPECT_TRUE(result.Failed.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(tmp.Program() + QStringLiteral("pomoc.txt")));
    // Comparing the bytes also catches a file that was emptied or rewritten but still exists.
    for (const QString &name : users)
        EXPECT_EQ(TTempProgramFolder::ReadFile(tmp.Program() + name), QByteArray("moje")) << name.toStdString();
}

TEST_F(Usuwator, ALinkInAnIdentityGoesItsTargetStays)
{
    // This folder lies beside the home and the program folder, so a removal that followed a link
    // would show here.
    const QString outside = tmp.Root() + QStringLiteral("obce/");
    tmp.WriteFile(QStringLiteral("obce/wazne.txt"), "dane");
    const QString identity = tmp.Program() + QStringLiteral("dane/Firma/");
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("wazne.txt"), identity + QStringLiteral("plik")));
    ASSERT_TRUE(QFile::link(outside, identity + QStringLiteral("folder")));
    // A broken link does not exist for QFileInfo::exists, which looks at the target. If the
    // removal skipped it for that reason, the identity folder would not be empty and could not go.
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("nie_ma"), identity + QStringLiteral("zerwany")));

    TUsuwator u;
    u.Scan();
    TickOnly(u, ulTozsamosci, QStringLiteral("Firma"));
    const TUsuwatorWynik result = u.Remove(false);

    EXPECT_TRUE(result.Failed.isEmpty());
    EXPECT_FALSE(QFileInfo(identity).exists());
    // The link to a folder counts as a file, because the link itself is deleted and its target is
    // not entered. That is also why the folder count is 1, for Firma itself.
    EXPECT_EQ(result.Files, 6); // three files, three links
    EXPECT_EQ(result.Folders, 1);
    EXPECT_EQ(TTempProgramFolder::ReadFile(outside + QStringLiteral("wazne.txt")), QByteArray("dane"));
    EXPECT_TRUE(QFileInfo::exists(tmp.Program() + QStringLiteral("dane/Nowa/tożsamość.dat")));
}

TEST_F(Usuwator, RemovalIsConfinedToTheHomeAndTheProgramFolder)
{
    const QString home = tmp.Home();
    QDir().mkpath(tmp.Root() + QStringLiteral("obce/sub"));
    // The name begins with "home", so a plain comparison of beginnings without the separator would
    // let home2/x through.
    QDir().mkpath(tmp.Root() + QStringLiteral("home2"));
    ASSERT_TRUE(QFile::link(tmp.Root() + QStringLiteral("obce"), home + QStringLiteral("skrot")));
    // A path is judged by where its parent folder really lies, and its last part is not followed.
    // So home/skrot may go, while home/skrot/sub leads to obce and may not. The home and its usual
    // folders are refused however they are spelled, and so are a path with a missing parent and a
    // relative one.
    const struct {
        QString Path;
        bool Removable;
    } cases[] = {
        {home, false},
        {home + QStringLiteral("Desktop/"), false},
        {home + QStringLiteral("Documents"), false},
        {home + QStringLiteral(".local/share/applications"), false},
        {home + QStringLiteral("Desktop/../Desktop"), false},
        {home + QStringLiteral("Desktop/Morwek 2007.desktop"), true},
        {home + QStringLiteral("nie_ma/plik"), false},
        {home + QStringLiteral("skrot"), true},           // the link itself
        {home + QStringLiteral("skrot/sub"), false},      // through the link, outside
        {tmp.Program() + QStringLiteral("morwek"), true},
        {tmp.Root() + QStringLiteral("obce/sub"), false},
        {tmp.Root() + QStringLiteral("home2/x"), false},  // a name that only begins like the home
        {QStringLiteral("/etc/passwd"), false},
        {QStringLiteral("morwek"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsRemovablePath(c.Path), c.Removable) << c.Path.toStdString();
}

// A store entry can name any file: the uninstaller lists and removes as a
// program only the running executable or what the installer's list names,
// right in the program folder, whatever the entry says.
TEST_F(Usuwator, AStoreEntryNeverGetsAFileOutsideTheInstallersListRemoved)
{
    const QString key = tmp.Home() + QStringLiteral(".ssh/id_rsa");
    Put(QStringLiteral("home/.ssh/id_rsa"), "klucz", day(2007, 1, 2));
    // This file lies right in the program folder but is not on the installer's list, so its place
    // alone must not be enough.
    Put(QStringLiteral("program/obcy"), "ELF", day(2007, 1, 2));
    Put(QStringLiteral("program/morwek2"), "ELF", day(2007, 1, 2));
    ASSERT_TRUE(AddInstalledFiles(tmp.Program(), {QStringLiteral("morwek2")}));
    const struct {
        // The row that really deletes its file comes last. The first two rows share the key file,
        // which must still be there for the check after the loop.
        const char *what;
        QString named, path; // what the entry names, the file it reaches
        bool listed;
    } cases[] = {
        {"a home file", key, key, false},
        {"a home file by ..", tmp.Program() + QStringLiteral("../home/.ssh/id_rsa"), key, false},
        {"a file of the program folder outside the list", tmp.Program() + QStringLiteral("obcy"),
         tmp.Program() + QStringLiteral("obcy"), false},
        {"the installer's program by ..", tmp.Program() + QStringLiteral("dane/../morwek2"),
         tmp.Program() + QStringLiteral("morwek2"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString entry = UninstallEntriesKey() + QStringLiteral(u"\\VQX | Obcy");
        // The entry carries the name of the genuine program, so a familiar name must not earn it a
        // place in the list.
        RegWriteString(2, entry, QStringLiteral("DisplayName"), QStringLiteral("VQX | Morwek 2007"));
        RegWriteString(2, entry, QStringLiteral("UninstallString"), c.named + QStringLiteral(" /usuwator"));
        TUsuwator u;
        // Just the programs are scanned, so the removal below has no identities, backups or
        // launchers to work on.
        u.ScanList(ulProgramy);
        QStringList paths; // as the files they reach
        for (const TUsuwatorPozycja &item : u.List(ulProgramy))
            paths.append(QFileInfo(item.Path).canonicalFilePath());
        // Canonical paths resolve ".." and links, so dane/../morwek2 and morwek2 compare as the
        // same file.
        EXPECT_EQ(paths.contains(QFileInfo(c.path).canonicalFilePath()), c.listed) << paths.join(u'|').toStdString();
        EXPECT_TRUE(paths.contains(QFileInfo(exe).canonicalFilePath()));
        // Even ticked by hand, only the installer's program goes.
        u.ApplyProfile(upWybraneSkladniki);
        // The item goes straight into the list, past the scan, so Remove has to make its own
        // check. It is added after the profile, which would otherwise clear its tick; the profile
        // also unticks the running program, which must survive the loop.
        u.List(ulProgramy).append({QStringLiteral("x"), c.named, QStringLiteral("Morwek 2007"), 1, 0, true});
        const TUsuwatorWynik result = u.Remove(false);
        EXPECT_EQ(QFileInfo::exists(c.path), !c.listed);
        EXPECT_EQ(result.Failed.size(), c.listed ? 0 : 1);
        if (!c.listed) {
            // Section 2 onwards skips the heading and the line with the count. The report shows
            // the path as the entry spelled it, not as resolved.
            EXPECT_EQ(TUsuwator::FailedText(result).section(QStringLiteral("\r\n"), 2),
                      c.named + QStringLiteral(u" - nie jest programem zainstalowanym w folderze programu"));
        }
        // The next row writes the same key and must not find values left from this one.
        RegDeleteKeyTree(2, entry);
    }
    EXPECT_EQ(TTempProgramFolder::ReadFile(key), QByteArray("klucz"));
    EXPECT_TRUE(QFileInfo::exists(exe));
}

TEST_F(Usuwator, WhatCannotGoIsListedWithoutWaiting)
{
    const QString locked = tmp.Program() + QStringLiteral("dane/Firma/zablokowane/");
    tmp.WriteFile(QStringLiteral("program/dane/Firma/zablokowane/plik.dat"), "x");
    // Deleting a file needs write permission on its folder. Without it plik.dat can still be found
    // and read, but not removed.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    TUsuwator u;
    u.Scan();
    TickOnly(u, ulTozsamosci, QStringLiteral("Firma"));
    // Added after TickOnly, which would clear its tick. It gives a second kind of failure: a path
    // refused before any attempt to delete it.
    u.List(ulInnePliki).append({QStringLiteral("x"), QStringLiteral("/etc/hostname"), QStringLiteral("hostname"), 1,
                                0, true});
    const TUsuwatorWynik result = u.Remove(false);
    // The permission comes back before the first check, because a failed ASSERT would leave the
    // test with a folder that the temporary home could not clean up.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString refused = QStringLiteral(u"/etc/hostname - poza folderem domowym i folderem programu");
    // Permissions do not hold root back, so plik.dat goes and the refused path is the single
    // failure. That much is checked before the rest is skipped.
    if (::geteuid() == 0) {
        EXPECT_EQ(TUsuwator::FailedText(result),
                  QStringLiteral(u"Nie wszystkie pliki mogły zostać usunięte.\r\nIlość plików: 1\r\n") + refused);
        GTEST_SKIP() << "root writes anywhere";
    }

    // The folders that stay because of plik.dat add no lines of their own; one failure stands for
    // the locked file and one for the refused path.
    ASSERT_EQ(result.Failed.size(), 2);
    EXPECT_EQ(TUsuwator::FailedText(result),
              QStringLiteral(u"Nie wszystkie pliki mogły zostać usunięte.\r\nIlość plików: 2\r\n") + locked +
                  QStringLiteral(u"plik.dat - brak uprawnień\r\n") + refused);
    // One file that cannot go does not stop the removal of the rest of the identity.
    EXPECT_FALSE(QFileInfo::exists(tmp.Program() + QStringLiteral("dane/Firma/Faktury.dat")));
    EXPECT_TRUE(QFileInfo::exists(locked + QStringLiteral("plik.dat")));
}

TEST_F(Usuwator, TheOpinionHoldsNoPartyDataOrFolder)
{
    // A global that other tests would see, so it is cleared right after the text is made and
    // before any check can fail.
    CurrentIdentityName = QStringLiteral("Firma Kowalski");
    TUsuwator u;
    u.Scan();
    // With everything ticked, the identity "Firma" and the backups that carry its name are part of
    // the removal, so an opinion that named the items would give them away.
    u.ApplyProfile(upCalyPakiet);
    // The answer comes as the markup of a button. The bold tags must vanish and the line break
    // become a space, giving "Pakiet VQX wszystko".
    const QString opinion = u.OpinionText({QStringLiteral(u"<b>chcę odinstalować cały Pakiet VQX<br></b>wszystko")});
    CurrentIdentityName.clear();
    EXPECT_TRUE(opinion.startsWith(QStringLiteral(u"\r\n\r\n-----Do usunięcia:\r\n"))) << opinion.toStdString();
    EXPECT_TRUE(opinion.contains(QStringLiteral(u"chcę odinstalować cały Pakiet VQX wszystko")));
    EXPECT_TRUE(opinion.contains(ProgramVersionText()));
    for (const QString &secret : {tmp.Root(), QStringLiteral("Kowalski"), QStringLiteral("Firma"), QDir::homePath()})
        EXPECT_FALSE(opinion.contains(secret)) << secret.toStdString();
}

// The wizard as the user goes through it: whole family, backup first.
TEST_F(Usuwator, WizardBacksUpAndRemovesTheWholeFamily)
{
    RegisterUninstaller();
    // The form and its messages are queued first, in the order they must appear; the steps in the
    // lambda run later, when RunUninstaller shows the form.
    seam.ExpectForm(QStringLiteral("TeUsuwator_MainForm"),
                    [&](TVqxForm &f) {
                        auto &w = static_cast<TeUsuwator_MainForm &>(f);
                        EXPECT_EQ(w.windowTitle(), QStringLiteral("VQX | Morwek 2007 | Usuwator"));
                        EXPECT_TRUE(w.rbWybranyProgram->text().startsWith(
                            QStringLiteral(u"chcę odinstalować tylko Morwek 2007\nzostanie usunięty")));
                        EXPECT_TRUE(w.cbNajpierwKopia->isChecked());
                        // This step leaves the first page and brings the wizard to the profiles,
                        // with the lists already filled.
                        PressButton(f, QStringLiteral("bDalej1"));
                        EXPECT_EQ(w.lbTozsamosci->Count(), 2);
                        // Without a profile the wizard shows the first queued message and stays on
                        // page 1.
                        PressButton(f, QStringLiteral("bDalej1")); // no profile
                        EXPECT_EQ(w.ts->TabIndex(), 1);
                        // click() sends the signals of a real click, which setChecked() would not
                        // do in full.
                        w.rbCalyPakiet->click();
                        PressButton(f, QStringLiteral("bDalej1"));
                        // The whole family needs no choice of items, so the wizard jumps from page
                        // 1 straight to the last one, 7.
                        EXPECT_EQ(w.ts->TabIndex(), 7);
                        // The last step makes the backup, asks, removes and reports, which uses up
                        // the three messages left.
                        PressButton(f, QStringLiteral("bDalej1"));
                    })
        .ExpectMessage(true, QStringLiteral(u"Wybierz jeden z dostępnych profili deinstalacji!"))
        .ExpectMessage(true, QStringLiteral(u"%Wykonałem kopię zapasową. Teraz możesz bezpiecznie usunąć pliki\r\n") +
                                 tmp.Home() + QStringLiteral("Desktop/Usuwator_KopiaZapasowa_070614_1200.cab"))
        .ExpectMessage(true, QStringLiteral(u"Czy rozpocząć usuwanie?\r\nDo usunięcia:\r\n"))
        .ExpectMessage(true, QStringLiteral(u"Zakończyłem usuwanie.\r\nUsuniętych plików: "));
    ShellCommands().RunUninstaller();
    // The command table is shared by the process, so the registration must not reach the next
    // test.
    ResetShellCommands();

    // The backup is made before the removal and lies on the Desktop, beyond what the lists cover,
    // so it outlives the data it holds.
    EXPECT_TRUE(QFileInfo::exists(tmp.Home() + QStringLiteral("Desktop/Usuwator_KopiaZapasowa_070614_1200.cab")));
    EXPECT_FALSE(QFileInfo::exists(tmp.Program() + QStringLiteral("dane")));
    EXPECT_FALSE(QFileInfo::exists(exe));
    EXPECT_TRUE(QFileInfo::exists(tmp.Program() + QStringLiteral("czytaj.md")));
    EXPECT_TRUE(QFileInfo::exists(tmp.Home() + QStringLiteral("Desktop/Notatki.desktop")));
    // The program's own subfolder goes once its launcher is gone, while the shared applications
    // folder above it has to stay.
    EXPECT_FALSE(QFileInfo::exists(tmp.Home() + QStringLiteral(".local/share/applications/vqx")));
    EXPECT_TRUE(QFileInfo(tmp.Home() + QStringLiteral(".local/share/applications")).isDir());
    EXPECT_FALSE(RegistryKeyExists(1, QStringLiteral(u"Software\\VQX")));
    // Here the entry of "morwek2" goes too, unlike after the removal of a single program.
    EXPECT_TRUE(UninstallKeys().isEmpty());
}

// The main road: only this program, the lists skipped, the e-mail checked and
// the opinion declined; the identity and its data stay.
TEST_F(Usuwator, WizardRemovesOnlyThisProgram)
{
    RegisterUninstaller();
    seam.ExpectForm(QStringLiteral("TeUsuwator_MainForm"),
                    [&](TVqxForm &f) {
                        auto &w = static_cast<TeUsuwator_MainForm &>(f);
                        PressButton(f, QStringLiteral("bDalej1"));
                        w.rbWybranyProgram->click();
                        PressButton(f, QStringLiteral("bDalej1"));
                        // A failed ASSERT leaves the lambda alone, so the steps meant for page 7
                        // are not pressed on another page.
                        ASSERT_EQ(w.ts->TabIndex(), 7);
                        EXPECT_TRUE(w.lbDoUsuniecia->Caption().startsWith(QStringLiteral(u"Do usunięcia:\r\n")));
                        // An unfinished address turns the field yellow as soon as it is typed, and
                        // the next step is then refused with a message.
                        w.eEmail->setText(QStringLiteral("jan@"));
                        EXPECT_EQ(w.eEmail->palette().color(QPalette::Base), QColor(Qt::yellow));
                        PressButton(f, QStringLiteral("bDalej1"));
                        EXPECT_EQ(w.ts->TabIndex(), 7);
                        // The address is optional: an empty field is white again and lets the
                        // wizard go on.
                        w.eEmail->clear();
                        EXPECT_EQ(w.eEmail->palette().color(QPalette::Base), QColor(Qt::white));
                        // The text brings up the question about sending the opinion, which quotes
                        // it. The other wizard test writes nothing and expects no such question.
                        w.mInput->setPlainText(QStringLiteral(u"Nie potrzebuję"));
                        PressButton(f, QStringLiteral("bDalej1"));
                    })
        .ExpectMessage(true, QStringLiteral(u"Jeśli już podajesz adres e-mail, podaj go poprawnie."))
        .ExpectMessage(true, QStringLiteral(u"Czy rozpocząć usuwanie?"))
        .ExpectMessage(false, QStringLiteral(u"Czy przesłać Twoją opinię do VQX?\r\nOpinia jest anonimowa i "
                                             u"dobrowolna.\r\nNie potrzebuję"))
        .ExpectMessage(true, QStringLiteral(u"Zakończyłem usuwanie.\r\nUsuniętych plików: 2\r\n"));
    ShellCommands().RunUninstaller();
    ResetShellCommands();

    EXPECT_FALSE(QFileInfo::exists(exe));
    EXPECT_TRUE(QFileInfo::exists(tmp.Program() + QStringLiteral("dane/Firma/Faktury.dat")));
    EXPECT_TRUE(QFileInfo::exists(tmp.Program() + QStringLiteral("dane/Firma/tożsamość.dat")));
    // The box for a backup is not touched here, yet no archive and no backup message are expected,
    // since this profile removes no identity.
    EXPECT_TRUE(QDir(tmp.Home() + QStringLiteral("Desktop")).entryList({QStringLiteral("*.cab")}).isEmpty());
}

} // namespace
