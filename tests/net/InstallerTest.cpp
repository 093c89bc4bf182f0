// The installer: the wizard's refusals, the first identity, the firm's data,
// the copy of a medium made with the program's own archive writer, the
// launchers, the log and the start of the installed program.
#include "ScriptedDialogSeam.h"

#include "core/Cp1250.h"
#include "core/Dane.h"
#include "core/FileHelpers.h"
#include "core/Settings.h"
#include "core/ShellOpen.h"
#include "data/PartyRecord.h"
#include "net/CabPack.h"
#include "net/InstallLog.h"
#include "net/InstallerCopy.h"
#include "net/TeInstaluj_MainForm.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemInfo.h"
#include "app/CommandRegistry.h"
#include "support/FixedClock.h"
#include "support/TempFolder.h"
#include "ui/FileNameEdit.h"
#include "ui/FlatTabSet.h"
#include "ui/UserDataGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// Records the programs started, and whether $MORWEK_HOME was set for them.
class TStartRecorder : public TDesktopLauncher {
public:
    // The launcher that was in place is kept and put back by the destructor, so the program is not
    // left pointing to a recorder that no longer exists.
    TStartRecorder() { m_previous = InstallDesktopLauncher(this); }
    ~TStartRecorder() override { InstallDesktopLauncher(m_previous); }
    bool OpenUrl(const QString &) override { return true; }
    bool PrintFile(const QString &) override { return false; }
    bool StartProgram(const QString &program, const QStringList &arguments) override
    {
        // Program and arguments form one list with the program first, so a test can compare the
        // whole command at once.
        Started << (QStringList{program} + arguments);
        // Read during the call, because the installer takes the variable away only for the start.
        // Afterwards it is set again.
        HomeSet = qEnvironmentVariableIsSet("MORWEK_HOME");
        return true;
    }
    QList<QStringList> Started;
    bool HomeSet = false;

private:
    TDesktopLauncher *m_previous = nullptr;
};

class Installer : public ::testing::Test {
protected:
    // Declared before medium, which is built from its root: members are initialised in the order
    // of their declaration.
    TTempProgramFolder tmp;
    ScopedFixedClock clock{2007, 6, 14, 12, 0, 0};
    TStartRecorder launcher;
    QString medium = tmp.Root() + QStringLiteral("medium/");

    Installer()
    {
        // Judges by the path alone, so no real drive is needed. 2 and 6 bring the refusal for
        // removable disks, 4 the one for network disks, and 3 lets the installation go on. The
        // slashes make the name match as a whole folder, not as part of another name.
        SetInstallerDriveTypeProbe([](const QString &folder) {
            if (folder.contains(QStringLiteral("/pendrive/")))
                return 2;
            if (folder.contains(QStringLiteral("/siec/")))
                return 4;
            return folder.contains(QStringLiteral("/ramdysk/")) ? 6 : 3;
        });
        // The installer looks for its archives in sfx/ beside the running executable, so this path
        // is what makes the medium its source. It has to be set before RunInstaller.
        OverrideExecutablePath(medium + QStringLiteral("morwek"));
        MakeMedium();
    }
    ~Installer() override
    {
        // These three settings outlive the fixture. Left as they are, the next test would meet
        // this probe and paths into a temporary folder that is gone.
        SetInstallerDriveTypeProbe({});
        OverrideExecutablePath(QString());
        SetInstallLogFolder(QString());
    }

    // The medium: the program's archive with the executable and a manual,
    // and a data archive.
    void MakeMedium()
    {
        const QString files = tmp.Root() + QStringLiteral("pliki/");
        // The packed files are made outside the medium, so the manual and the template can reach
        // the destination only by way of the archives.
        const QString exe = tmp.WriteFile(QStringLiteral("pliki/morwek"), "#!/bin/sh\n");
        const QString pdf = tmp.WriteFile(QStringLiteral("pliki/Instrukcja_obslugi.v2.pdf"), "%PDF-1.4\n");
        const QString wzorzec = tmp.WriteFile(QStringLiteral("pliki/wzorzec_kp.vqx"), "[Wzorzec]\n");
        tmp.WriteFile(QStringLiteral("medium/morwek"), "#!/bin/sh\n");
        QDir().mkpath(medium + QStringLiteral("sfx"));
        // A failed ASSERT leaves only MakeMedium, not the test, whose body would then run with an
        // incomplete medium. The two archives packed here are the "2 z 2" and the Copied count
        // that the tests expect.
        ASSERT_TRUE(PackFilesToCab({exe, pdf}, medium + QStringLiteral("sfx/morwek_sfx.cab"), false));
        ASSERT_TRUE(PackFilesToCab({wzorzec}, medium + QStringLiteral("sfx/dane_wzorce_sfx.cab"), false));
    }

    static TDane Firm()
    {
        TDane d;
        d.Firma = QStringLiteral(u"Usługi Komputerowe");
        d.Imie = QStringLiteral("Jan");
        d.Nazwisko = QStringLiteral("Kowalski");
        d.Adres = QStringLiteral("Polna 1");
        d.Kod = QStringLiteral("00-950");
        d.Miasto = QStringLiteral("Warszawa");
        // The last digit is a right check digit: 1*6+2*5+3*7+4*2+5*3+6*4+3*5+2*6+1*7 = 118, and
        // 118 mod 11 = 8. Another made-up number might not pass as a NIP.
        d.NIP = QStringLiteral("123-456-32-18");
        d.Telefon = QStringLiteral("22 123 45 67");
        d.Email = QStringLiteral("jan@example.com");
        return d;
    }

    // The pages as the tests meet them: 0 the destination, 1 the identity, 2 the firm's data, 3
    // the start of the copying, 5 the result. A successful Next on page 3 ends on 5, so no test
    // stops on 4.
    static int Page(TVqxForm &f) { return FindControl<TvqxTabSetFlat>(f, QStringLiteral("ts"))->TabIndex(); }
    // One button serves all the pages. On page 3 it asks and copies, and on page 5 it offers to
    // start the program.
    static void Next(TVqxForm &f) { PressButton(f, QStringLiteral("bDalej1")); }
    static TvqxDirectoryEdit *Edit(TVqxForm &f, const char *name)
    {
        return FindControl<TvqxDirectoryEdit>(f, QString::fromLatin1(name));
    }
    static void SetUser(TVqxForm &f, const TDane &d) { FindControl<TvqxUserData>(f, QStringLiteral("gridUser"))->ShowDane(d); }
    static void SetIdentity(TVqxForm &f, const QString &name)
    {
        FindControl<QComboBox>(f, QStringLiteral("eNazwaTozsamosci"))->setCurrentText(name);
    }
    // The folder must end with a slash, as the file name is appended directly.
    static QString Log(const QString &folder)
    {
        return DecodeCp1250(TTempProgramFolder::ReadFile(folder + QStringLiteral("instaluj.log")));
    }
};

} // namespace

TEST(InstallerLauncher, ExecIsQuotedByTheDesktopEntryRules)
{
    struct Case {
        const char16_t *program;
        const char16_t *exec;
    } const cases[] = {
        {u"/opt/vqx/morwek", u"Exec=/opt/vqx/morwek /pierwszykrok"},
        {u"/home/u/moje programy/morwek", u"Exec=\"/home/u/moje programy/morwek\" /pierwszykrok"},
        {u"/home/u/a$b\"c`d/morwek", u"Exec=\"/home/u/a\\\\$b\\\\\"c\\\\`d/morwek\" /pierwszykrok"},
        {u"/home/u/a\\b/morwek", u"Exec=\"/home/u/a\\\\\\\\b/morwek\" /pierwszykrok"},
        {u"/home/u/100%/morwek", u"Exec=/home/u/100%%/morwek /pierwszykrok"},
    };
    for (const Case &c : cases) {
        const QString text = ApplicationLauncherText(QStringLiteral("Morwek 2007"), QString::fromUtf16(c.program),
                                                     {QStringLiteral("/pierwszykrok")});
        // Compares whole lines, so anything extra after the argument fails too, which a search in
        // the full text would miss.
        EXPECT_TRUE(text.split(QLatin1Char('\n')).contains(QString::fromUtf16(c.exec))) << text.toStdString();
    }
}

TEST_F(Installer, RefusalsKeepTheWizardThenTheProgramIsInstalled)
{
    const QString home = WithTrailingBackslash(QDir::homePath());
    const QString dest = home + QStringLiteral("moje programy/");
    // This identity exists before the wizard runs and is what the names "NOWA" and "nowa" collide
    // with. The dane folder alone does not make the destination count as one holding other files.
    QDir().mkpath(dest + QStringLiteral("dane/NOWA"));
    // A plain file where ~/plik/ would need a folder, for the last refusal below.
    tmp.WriteFile(QStringLiteral("home/plik"), "x");
    QDir().mkpath(DesktopFolder());

    TScriptedDialogSeam seam;
    struct Refusal {
        QString dest;
        const char16_t *message;
    } const refusals[] = {
        {QStringLiteral("~/pendrive/vqx/"), u"Nie wolno instalować programu na dysku wymiennym lub niezapisywalnym."},
        {QStringLiteral("/mnt/ramdysk/vqx/"), u"Nie wolno instalować programu na dysku wymiennym"},
        {QStringLiteral("~/siec/vqx/"), u"Nie wolno instalować programu zdalnie na dysku sieciowym."},
        {DesktopFolder(), u"Nie wolno instalować programu wprost na Pulpicie."},
        {QStringLiteral("~/plik/"), u"Folder docelowy nie jest dostępny!"},
    };
    // The lambda is only stored here. It runs while RunInstaller shows the wizard, by which time
    // the messages queued after it are in place.
    seam.ExpectForm(QStringLiteral("TeInstaluj_MainForm"), [&](TVqxForm &f) {
        auto &form = static_cast<TeInstaluj_MainForm &>(f);
        EXPECT_EQ(Edit(f, "eDest")->Directory(), QStringLiteral("~/vqx/"));
        // isVisibleTo looks at the box's own state, whether or not the form is on the screen or
        // the box's page is the current one.
        EXPECT_FALSE(FindControl<QCheckBox>(f, QStringLiteral("cbDrukarkaWirtualna"))->isVisibleTo(&f));
        for (const Refusal &r : refusals) {
            Edit(f, "eDest")->SetDirectory(r.dest);
            Next(f);
            EXPECT_EQ(Page(f), 0) << r.dest.toStdString();
            // After a refusal for its place the field goes back to the default folder. For ~/plik/
            // only the page is checked.
            if (r.dest != QStringLiteral("~/plik/")) {
                EXPECT_EQ(Edit(f, "eDest")->Directory(), QStringLiteral("~/vqx/")) << r.dest.toStdString();
            }
        }
        // Typed without a closing slash and with ~, yet the identity folder below must come out as
        // a full path ending in dane/. The space in the name also forces quotes in the launcher
        // checked later.
        Edit(f, "eDest")->SetDirectory(QStringLiteral("~/moje programy"));
        Next(f);
        ASSERT_EQ(Page(f), 1);
        EXPECT_TRUE(form.NeedsIdentity());
        EXPECT_EQ(Edit(f, "eFolderTozsamosci")->Directory(), dest + QStringLiteral("dane/"));
        // In order: a character that is not allowed, a name that exists, the same name in other
        // case, and no name. They must stay in step with the four messages queued below.
        for (const char *name : {"Nowa/1", "NOWA", "nowa", ""}) {
            SetIdentity(f, QString::fromLatin1(name));
            Next(f);
            EXPECT_EQ(Page(f), 1) << name;
        }
        // A space passes, although the refusal speaks of letters and digits only.
        SetIdentity(f, QStringLiteral("Firma 2"));
        Next(f);
        ASSERT_EQ(Page(f), 2);
        // Only the NIP is missing, so the refusal can't come from another field.
        TDane noNip = Firm();
        noNip.NIP.clear();
        SetUser(f, noNip);
        Next(f);
        EXPECT_EQ(Page(f), 2);
        SetUser(f, Firm());
        Next(f);
        ASSERT_EQ(Page(f), 3);
        // This one call asks for consent, copies, unpacks and moves on to the result page.
        Next(f);
        ASSERT_EQ(Page(f), 5);
        EXPECT_EQ(form.Errors(), 0);
        Next(f);
    });
    // The messages follow the order of the steps above: five destinations, four names, the missing
    // NIP, then the two questions. For those two, true means yes. A step added to the lambda needs
    // its message at the same place here.
    seam.ExpectMessage(true, QStringLiteral(u"Nie wolno instalować programu na dysku wymiennym lub niezapisywalnym."))
        .ExpectMessage(true, QStringLiteral(u"Nie wolno instalować programu na dysku wymiennym"))
        .ExpectMessage(true, QStringLiteral(u"Nie wolno instalować programu zdalnie na dysku sieciowym."))
        .ExpectMessage(true, QStringLiteral(u"Nie wolno instalować programu wprost na Pulpicie."))
        .ExpectMessage(true, QStringLiteral(u"Folder docelowy nie jest dostępny!"))
        .ExpectMessage(true, QStringLiteral(u"Nazwa tożsamości może zawierać wyłącznie litery i cyfry!"))
        .ExpectMessage(true, QStringLiteral(u"Taka tożsamość już istnieje."))
        .ExpectMessage(true, QStringLiteral(u"Taka tożsamość już istnieje."))
        .ExpectMessage(true, QStringLiteral(u"Musisz podać nazwę tożsamości!"))
        .ExpectMessage(true, QStringLiteral(u"Konieczne jest podanie numeru NIP firmy."))
        .ExpectMessage(true, QStringLiteral(u"Czy rozpocząć kopiowanie plików?"))
        .ExpectMessage(true, QStringLiteral(u"Czy uruchomić teraz wybrany program?"));
    RunInstaller();
    // An ASSERT that fails inside the lambda leaves only the lambda, and the test goes on here.
    // Messages still waiting show that the wizard ended too early.
    EXPECT_TRUE(seam.AllAnswered());

    // The program and its data.
    const QString exe = dest + QStringLiteral("morwek");
    // The mask 0x7077 keeps the owner, group and other bits and drops those QFile reports for the
    // current user (0x0700). What remains must be mode 0755: anyone may run the program, only its
    // owner may change it.
    EXPECT_EQ(QFile::permissions(exe) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                   QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                   QFileDevice::ReadOther | QFileDevice::ExeOther);
    EXPECT_TRUE(QFileInfo::exists(dest + QStringLiteral("wzorzec_kp.vqx")));
    EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("morwek_sfx.cab"))); // removed at the end

    // The identity and the firm, for the installed program's folder.
    const QString identity = dest + QStringLiteral("dane/Firma 2/");
    // The key depends on the destination, because the installer runs with another program folder
    // than the program it installs.
    const QString key = InstalledIdentityRegistryKey(dest);
    EXPECT_EQ(RegReadString(1, key, QStringLiteral(u"Folder bieżącej tożsamości"), QString()), identity);
    EXPECT_EQ(RegReadString(1, key, QStringLiteral(u"Bieżąca tożsamość"), QString()), QStringLiteral("Firma 2"));
    EXPECT_TRUE(DecodeCp1250(TTempProgramFolder::ReadFile(identity + QStringLiteral(u"tożsamość.dat")))
                    .startsWith(QStringLiteral("Utworzono: ")));
    {
        // The installed program, in its own folder, reads them under the plain key.
        const QByteArray saved = qgetenv("MORWEK_HOME");
        qputenv("MORWEK_HOME", QFile::encodeName(dest));
        // Makes the changed variable take effect. It is needed again after the old value is put
        // back, in the same order.
        ResetProgramFolder();
        EXPECT_EQ(RegReadString(1, QStringLiteral(u"Software\\VQX\\Tożsamości"), QStringLiteral(u"Bieżąca tożsamość"),
                                QString()),
                  QStringLiteral("Firma 2"));
        qputenv("MORWEK_HOME", saved);
        ResetProgramFolder();
    }
    TDane stored;
    // Read with the test's own program folder in force again: unlike the identity, the firm's data
    // lies under a key that does not name the destination.
    ReadDaneFromRegistry(QStringLiteral(u"Software\\VQX\\Użytkownik"), stored);
    EXPECT_EQ(stored.NIP, Firm().NIP);

    // The launchers: the desktop, the applications menu, the manual as a link.
    const QString desktopEntry =
        DecodeCp1250(TTempProgramFolder::ReadFile(DesktopFolder() + QStringLiteral("Morwek 2007.desktop")));
    // The quotes are there because of the space in "moje programy". The line ends right after
    // them, so the desktop launcher passes no argument, unlike the first start checked at the end.
    EXPECT_TRUE(desktopEntry.contains(QStringLiteral("Exec=\"") + exe + QStringLiteral("\"\n")))
        << desktopEntry.toStdString();
    const QString menu = SpecialFolderPath(10);
    EXPECT_NE(menu, HomeFolder()); // made when missing, never the home folder
    EXPECT_TRUE(QFileInfo::exists(menu + QStringLiteral("vqx-morwek.desktop")));
    const QString link = QString::fromUtf8(
        TTempProgramFolder::ReadFile(menu + QStringLiteral("vqx/Dokumenty w PDF/Instrukcja_obslugi.desktop")));
    EXPECT_TRUE(link.contains(QStringLiteral("Type=Link"))) << link.toStdString();
    // The file Instrukcja_obslugi.v2.pdf loses everything from its first dot on, and its
    // underscore becomes a space in the shown name. The launcher's file name keeps the underscore.
    EXPECT_TRUE(link.contains(QStringLiteral("Name=Instrukcja obslugi\n"))) << link.toStdString();

    // The log.
    const QString log = Log(dest);
    for (const char *event : {"start", "copy", "sfx", "link-desktop", "link-menu", "link-pdf", "tozsamosc", "store"})
        EXPECT_TRUE(log.contains(QStringLiteral(" - ") + QString::fromLatin1(event) + QLatin1Char('\t'))) << event;
    EXPECT_TRUE(log.contains(QStringLiteral(u"Instalacja została zakończona.")));
    EXPECT_TRUE(log.contains(QStringLiteral(u"Ilość skopiowanych plików:|2 z 2")));
    // One on the desktop, one in the menu and one for the manual.
    EXPECT_TRUE(log.contains(QStringLiteral(u"Ilość utworzonych skrótów:|3")));

    // The start, by argument list, without the medium's program folder.
    ASSERT_EQ(launcher.Started.size(), 1);
    EXPECT_EQ(launcher.Started.first(), (QStringList{exe, QStringLiteral("/pierwszykrok")}));
    // The variable names the folder of the running installer. Passed on, it would make the
    // installed program take that folder for its own.
    EXPECT_FALSE(launcher.HomeSet);
    EXPECT_TRUE(qEnvironmentVariableIsSet("MORWEK_HOME"));
}

TEST_F(Installer, AnExistingIdentitySkipsItsStepAndAFailingArchiveIsCounted)
{
    // This is the wizard's default destination, so the lambda never fills in the field.
    const QString dest = WithTrailingBackslash(QDir::homePath()) + QStringLiteral("vqx/");
    const QString existing = tmp.Root() + QStringLiteral("dane/Stara/");
    QDir().mkpath(existing);
    // The value must be in place before the wizard opens, and under the destination's key. With
    // the folder it names really there, no new identity is needed.
    RegWriteString(1, InstalledIdentityRegistryKey(dest), QStringLiteral(u"Folder bieżącej tożsamości"), existing);
    // The name ends in _sfx.cab like the real archives, so the file is copied with them and fails
    // only when it is unpacked.
    tmp.WriteFile(QStringLiteral("medium/sfx/dane_zle_sfx.cab"), "to nie jest archiwum");

    TScriptedDialogSeam seam;
    seam.ExpectForm(QStringLiteral("TeInstaluj_MainForm"), [&](TVqxForm &f) {
        auto &form = static_cast<TeInstaluj_MainForm &>(f);
        EXPECT_FALSE(form.NeedsIdentity());
        Next(f);
        ASSERT_EQ(Page(f), 1);
        // No name is entered, yet the identity page lets the wizard through.
        Next(f);
        ASSERT_EQ(Page(f), 2);
        SetUser(f, Firm());
        Next(f);
        Next(f); // not yet
        EXPECT_EQ(Page(f), 3);
        // A declined question must leave the destination without the program, not just keep the
        // page.
        EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("morwek")));
        Next(f);
        ASSERT_EQ(Page(f), 5);
        EXPECT_EQ(form.Errors(), 1);
        // All three archives were copied, the broken one included. Its failure came later, in
        // unpacking, and is counted in Errors only.
        EXPECT_EQ(form.Copied(), 3);
        Next(f);
    });
    // The first false declines the copying and is followed by "Przerwano!". The question then
    // comes again with the second press and gets yes.
    seam.ExpectMessage(false, QStringLiteral(u"Czy rozpocząć kopiowanie plików?"))
        .ExpectMessage(true, QStringLiteral("Przerwano!"))
        .ExpectMessage(true, QStringLiteral(u"Czy rozpocząć kopiowanie plików?"))
        .ExpectMessage(true, QStringLiteral(u"Nie udało się rozpakować archiwum.\r\n") + dest +
                                 QStringLiteral("dane_zle_sfx.cab"))
        .ExpectMessage(false, QStringLiteral(u"Czy uruchomić teraz wybrany program?"));
    RunInstaller();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_TRUE(launcher.Started.isEmpty());
    // The folder registered beforehand must not be replaced by one inside the destination.
    EXPECT_EQ(RegReadString(1, InstalledIdentityRegistryKey(dest), QStringLiteral(u"Folder bieżącej tożsamości"),
                            QString()),
              existing);
    EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral(u"dane/Nowa/tożsamość.dat")));
    const QString log = Log(dest);
    EXPECT_TRUE(log.contains(QStringLiteral("tozsamosc\t") + existing + QStringLiteral("\t=>\tistnieje")));
    EXPECT_TRUE(log.contains(QStringLiteral(u"Instalacja nie została przeprowadzona poprawnie!")));
    EXPECT_TRUE(log.contains(QStringLiteral(u"Ilość błędów:|1")));
    // One broken archive does not keep the others from being unpacked: the program is there
    // although the log calls the installation faulty.
    EXPECT_TRUE(QFileInfo::exists(dest + QStringLiteral("morwek")));
}

// The home folder holds the user's files: the program goes there only into a
// folder of its own, and the list of what was installed is kept beside it.
TEST_F(Installer, AFolderWithOtherFilesGetsTheProgramOnlyInASubfolderOfItsOwn)
{
    const QString home = WithTrailingBackslash(QDir::homePath());
    const QString own = home + QStringLiteral("morwek/");
    const QString existing = tmp.Root() + QStringLiteral("dane/Stara/");
    QDir().mkpath(existing);
    // Registered for the subfolder, not for the typed home folder, since the subfolder becomes the
    // destination. That is why the identity page passes without a name below.
    RegWriteString(1, InstalledIdentityRegistryKey(own), QStringLiteral(u"Folder bieżącej tożsamości"), existing);
    for (const char *name : {"list.txt", "praca.log", "zdjecie.bmp"})
        tmp.WriteFile(QStringLiteral("home/") + QLatin1String(name), "moje");
    QDir().mkpath(home + QStringLiteral("Desktop")); // else the home folder stands for the desktop
    // If the desktop were the home folder itself, the wizard would refuse it as the desktop and
    // the question tested here would not come up.
    ASSERT_NE(WithTrailingBackslash(DesktopFolder()), home);

    TScriptedDialogSeam seam;
    seam.ExpectForm(QStringLiteral("TeInstaluj_MainForm"), [&](TVqxForm &f) {
        Edit(f, "eDest")->SetDirectory(QStringLiteral("~"));
        Next(f); // refused: no subfolder wanted
        EXPECT_EQ(Page(f), 0);
        // Here the field keeps what was typed, while a refused drive puts the default folder back.
        EXPECT_EQ(Edit(f, "eDest")->Directory(), QStringLiteral("~"));
        Next(f); // agreed
        ASSERT_EQ(Page(f), 1);
        // Agreeing changes the destination to the subfolder; the copying and the registry key
        // follow it.
        EXPECT_EQ(static_cast<TeInstaluj_MainForm &>(f).Destination(), own);
        Next(f);
        SetUser(f, Firm());
        Next(f);
        Next(f);
        ASSERT_EQ(Page(f), 5);
        Next(f);
    });
    const QString asked = QStringLiteral(u"Folder ") + home + QStringLiteral(u" zawiera pliki, których nie umieścił w nim instalator.");
    // The answers go with the two presses on the first page: false brings the advice to choose
    // another folder, and true accepts the subfolder, whose full path the question must name.
    seam.ExpectMessage(false, asked)
        .ExpectMessage(true, QStringLiteral(u"Wybierz pusty folder albo folder, w którym program jest już zainstalowany."))
        .ExpectMessage(true, asked + QStringLiteral(u"\r\nCzy zainstalować program w jego własnym podfolderze ") + own)
        .ExpectMessage(true, QStringLiteral(u"Czy rozpocząć kopiowanie plików?"))
        .ExpectMessage(false, QStringLiteral(u"Czy uruchomić teraz wybrany program?"));
    RunInstaller();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_TRUE(QFileInfo::exists(own + QStringLiteral("morwek")));
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("morwek_sfx.cab")));
    QStringList installed = ReadInstalledFiles(own);
    // Sorted because the order of the list is of no interest here. Capital letters come first, so
    // "Instrukcja" stands before "instaluj".
    installed.sort();
    // The installer's own log counts as installed, but the archives do not appear, since they are
    // removed once unpacked.
    EXPECT_EQ(installed, (QStringList{QStringLiteral("Instrukcja_obslugi.v2.pdf"), QStringLiteral("instaluj.log"),
                                      QStringLiteral("morwek"), QStringLiteral("wzorzec_kp.vqx")}));
    // The program's own folder passes as it is: a second install asks nothing.
    EXPECT_TRUE(ForeignEntriesOf(own).isEmpty()) << ForeignEntriesOf(own).join(u',').toStdString();
    tmp.WriteFile(QStringLiteral("home/morwek/obcy.txt"), "x");
    // A single file that is not on the list makes the folder count as holding other files again,
    // and it is reported by its name within the folder.
    EXPECT_EQ(ForeignEntriesOf(own), QStringList{QStringLiteral("obcy.txt")});
    // Compares the contents, not just the presence, so a file overwritten in the home folder would
    // show as well.
    for (const char *name : {"list.txt", "praca.log", "zdjecie.bmp"})
        EXPECT_EQ(TTempProgramFolder::ReadFile(home + QLatin1String(name)), QByteArray("moje"));
}

TEST_F(Installer, LogLinesHoldNameOldAndNewValueSeparatedByTabs)
{
    SetInstallLogFolder(tmp.Root());
    InstallLog(QStringLiteral("copy"), QStringLiteral("/a/b.cab"), QStringLiteral("/c/b.cab"));
    // The line break inside the value must become one space, or the entry would spread over two
    // lines. Without a new value the line ends with the tab after the old one and has no arrow.
    InstallLog(QStringLiteral("dane"), QStringLiteral("Jan\r\nKowalski"));
    const QStringList lines = Log(tmp.Root()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // An ASSERT, because the lines are read by index below.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral(" - copy\t/a/b.cab\t=>\t/c/b.cab"))) << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral(" - dane\tJan Kowalski\t"))) << lines.at(1).toStdString();
}

TEST_F(Installer, AMediumWithoutArchivesIsRefused)
{
    // Takes away what the constructor has put on the medium, leaving only the executable.
    QDir(medium + QStringLiteral("sfx")).removeRecursively();
    TScriptedDialogSeam seam;
    seam.ExpectForm(QStringLiteral("TeInstaluj_MainForm"), [&](TVqxForm &f) {
        Next(f);
        EXPECT_EQ(Page(f), 0);
        PressButton(f, QStringLiteral("bCofnij"));
    });
    // The message names the folder searched, which follows from the executable's path set in the
    // constructor.
    seam.ExpectMessage(true, QStringLiteral(u"Nie znalazłem plików instalacyjnych programu w folderze\r\n") + medium +
                                 QStringLiteral("sfx/"));
    RunInstaller();
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(Installer, TheMediumsOwnFolderAsDestinationKeepsItsArchives)
{
    const QString sfx = medium + QStringLiteral("sfx/");
    // Source and destination are the same folder, so there is nothing to copy, yet both archives
    // still have to be unpacked there.
    const TInstallCopyResult result = CopyInstallFiles(sfx, sfx);
    EXPECT_EQ(result.Errors, 0);
    EXPECT_EQ(result.Copied, 2);
    // An installation normally removes its archives at the end. Here they are the medium's own, so
    // none may be listed.
    EXPECT_TRUE(result.Archives.isEmpty());
    EXPECT_EQ(result.ExecutablePath, sfx + QStringLiteral("morwek"));
    // A copy of a file onto itself could leave it empty, so the size is checked and not just the
    // file's presence.
    EXPECT_GT(FileSizeOf(sfx + QStringLiteral("morwek_sfx.cab")), 0);
}
