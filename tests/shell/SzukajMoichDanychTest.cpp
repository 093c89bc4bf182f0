/*
 * Drives the wizard that searches a folder tree for the program's identities and switches to the
 * chosen one, and checks the search beneath it. The fixture builds a small tree on disk in which
 * an identity is a folder holding the marker file tożsamość.dat. A wizard test queues a form
 * script and the expected messages on the seam before it calls ShowModal, because the script runs
 * inside that call. What the run left behind is checked afterwards: the stored settings, the
 * started process and the current identity.
 */
#include "BackupTestSupport.h"
#include "ScriptedDialogSeam.h"

#include "core/Exceptions.h"
#include "core/TextCase.h"
#include "app/CommandRegistry.h"
#include "shell/SzukajMoichDanych.h"
#include "ui/ClickableLabel.h"
#include "ui/DirTree.h"
#include "ui/FlatTabSet.h"
#include "ui/HtmlListBox.h"

namespace {

class SzukajMoichDanych : public TIdentityFixture {
protected:
    SzukajMoichDanych()
    {
        disk = tmp.Root() + QStringLiteral("dysk/");
        // Two identities far apart, one of them with data, and a link back up.
        const QString first = disk + QStringLiteral("stary komputer/dane/Sklep/");
        // Expected first in found although it is created second: "kopie" sorts before "stary
        // komputer".
        const QString second = disk + QStringLiteral("kopie/2006/Biuro/");
        for (const QString &folder : {first, second}) {
            QDir().mkpath(folder);
            QFile marker(folder + QStringLiteral(u"tożsamość.dat"));
            // Opening for writing creates the file, and the destructor closes it at the end of
            // each pass. The marker stays empty, so an identity has to be found by the file's name
            // alone.
            marker.open(QIODevice::WriteOnly);
        }
        // With Kasa.dat and the empty marker this folder holds 1000 + 24 = 1024 bytes. The
        // confirmation expected below stops just before the total.
        tmp.WriteFile(QStringLiteral("dysk/stary komputer/dane/Sklep/Faktury.dat"), QByteArray(1000, 'f'));
        tmp.WriteFile(QStringLiteral("dysk/stary komputer/dane/Sklep/Kasa.dat"), QByteArray(24, 'k'));
        // The link leads from below disk back to its top. A search that followed it would go round
        // in circles or list the same markers again.
        QFile::link(disk, disk + QStringLiteral("kopie/2006/wstecz"));
        // Full paths of the marker files, not of their folders, in the order the search must
        // return them.
        found = {second + QStringLiteral(u"tożsamość.dat"), first + QStringLiteral(u"tożsamość.dat")};
    }

    // Zero-based page of the wizard: 0 chooses the folder, 1 lists the identities found, 2 shows
    // the chosen one before the switch.
    static int Page(TVqxForm &f) { return FindControl<TvqxTabSetFlat>(f, QStringLiteral("ts"))->TabIndex(); }
    static void Next(TVqxForm &f) { PressButton(f, QStringLiteral("bDalej")); }
    static QString Caption(TVqxForm &f, const char *name)
    {
        return FindControl<TvqxClickableLabel>(f, QString::fromLatin1(name))->Caption();
    }

    // Ends with a slash, so that names are appended to it directly.
    QString disk;
    QStringList found;
};

} // namespace

TEST_F(SzukajMoichDanych, TheSearchFindsEveryIdentityOnceAndCanBeStopped)
{
    EXPECT_EQ(FindIdentityMarkers(disk, {}), found);
    int asked = 0;
    // The callback is asked whether to go on. It answers true at the first call (1 < 2) and false
    // at the second (2 < 2); a stopped search returns an empty list, not the part found so far.
    EXPECT_TRUE(FindIdentityMarkers(disk, [&](const QString &) { return ++asked < 2; }).isEmpty());
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(IsVirtualFileSystemFolder(QStringLiteral("/proc/1/")));
    EXPECT_TRUE(IsVirtualFileSystemFolder(QStringLiteral("/sys")));
    EXPECT_FALSE(IsVirtualFileSystemFolder(disk));
}

// Walks all three pages. The two messages are queued in the order the script raises them: the
// first by Next without a choice, the second by the last Next.
TEST_F(SzukajMoichDanych, FindsTwoIdentitiesAndSwitchesToOneByRestarting)
{
    TScriptedDialogSeam seam;
    std::unique_ptr<TeSzukajMoichDanych> form(CreateForm<TeSzukajMoichDanych>());
    seam.ExpectForm(QStringLiteral("TeSzukajMoichDanych"),
                    [&](TVqxForm &f) {
                        auto &w = static_cast<TeSzukajMoichDanych &>(f);
                        EXPECT_EQ(Caption(f, "lbAktualnaTozsamosc"), QStringLiteral("Firma"));
                        // The wizard opens at the folder of the identities in use.
                        EXPECT_EQ(w.DirTree1->Directory(), IdentitiesRootFolder);
                        w.DirTree1->SetDirectory(disk);
                        EXPECT_EQ(Caption(f, "lbDir"), disk);
                        Next(f);
                        ASSERT_EQ(Page(f), 1);
                        EXPECT_EQ(w.Found(), found);
                        EXPECT_EQ(w.lbTozsamosci->Count(), 2);
                        EXPECT_TRUE(Caption(f, "lbCzekaj").startsWith(QStringLiteral("Oto lista")));
                        Next(f); // nothing chosen
                        EXPECT_EQ(Page(f), 1);
                        w.lbTozsamosci->SetItemIndex(1);
                        Next(f);
                        ASSERT_EQ(Page(f), 2);
                        EXPECT_EQ(Caption(f, "lbWybranoTozsamosc"),
                                  disk + QStringLiteral("stary komputer/dane/Sklep/"));
                        EXPECT_EQ(w.lbPliki->Items(), (QStringList{QStringLiteral("Faktury.dat"),
                                                                   QStringLiteral("Kasa.dat"),
                                                                   QStringLiteral(u"tożsamość.dat")}));
                        // Raises the confirmation. The answer Yes stores the choice and closes the
                        // form with mrOk.
                        Next(f);
                    })
        .ExpectMessage(true, QStringLiteral(u"Wybierz jakąś tożsamość z listy."))
        .ExpectMessage(true, QStringLiteral(u"Czy użyć danych zawartych w ") + disk +
                                 QStringLiteral(u"stary komputer/dane/Sklep/?\r\n"
                                                u"Folder przechowywania tożsamości zostanie przełączony na ") +
                                 UpperText(disk) + QStringLiteral(u"STARY KOMPUTER/DANE/\r\n"
                                                                  u"Zostanie ustawiona tożsamość: SKLEP\r\n"
                                                                  u"Zostanie udostępnione razem "));
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_TRUE(seam.AllAnswered());

    // The fresh copy takes the identity from the stored choice.
    EXPECT_EQ(ReadExeIniString(QStringLiteral(u"Tożsamości"), QStringLiteral(u"Folder bieżącej tożsamości"),
                               QString()),
              disk + QStringLiteral("stary komputer/dane/Sklep/"));
    // The chosen path is split at its last folder: ".../dane/Sklep/" gives the identities folder
    // ".../dane/" and the identity "Sklep". The confirmation shows the same parts in capitals, but
    // they are stored as they are on disk.
    EXPECT_EQ(ReadExeIniString(QStringLiteral(u"Tożsamości"), QStringLiteral("Folder"), QString()),
              disk + QStringLiteral("stary komputer/dane/"));
    EXPECT_EQ(ReadExeIniString(QStringLiteral(u"Tożsamości"), QStringLiteral(u"Bieżąca tożsamość"), QString()),
              QStringLiteral("Sklep"));
    EXPECT_TRUE(DontSaveOnExit);
    // The switch is done by starting the program anew: exactly one process with one argument, and
    // one request to end this one.
    ASSERT_EQ(launcher.Started.size(), 1);
    EXPECT_EQ(launcher.Started.first(), (QStringList{ExecutablePath(), QStringLiteral("/olej")}));
    EXPECT_EQ(seam.TerminateCount, 1);
}

TEST_F(SzukajMoichDanych, WithoutIdentitiesTheWizardSaysSoAndStays)
{
    // The two identities lie beside this folder, not below it, so a search that starts here must
    // not reach them.
    QDir().mkpath(disk + QStringLiteral("pusty"));
    TScriptedDialogSeam seam;
    std::unique_ptr<TeSzukajMoichDanych> form(CreateForm<TeSzukajMoichDanych>());
    seam.ExpectForm(QStringLiteral("TeSzukajMoichDanych"),
                    [&](TVqxForm &f) {
                        auto &w = static_cast<TeSzukajMoichDanych &>(f);
                        w.DirTree1->SetDirectory(disk + QStringLiteral("pusty"));
                        Next(f);
                        ASSERT_EQ(Page(f), 1);
                        EXPECT_EQ(w.lbCzekaj->Glyph(), b_Uwaga);
                        // Just one message is queued for the whole script, and with an empty list
                        // Next must not leave page 1.
                        Next(f);
                        EXPECT_EQ(Page(f), 1);
                        // From page 1 two steps back are enough to leave the wizard, which then
                        // returns mrCancel.
                        PressButton(f, QStringLiteral("bWstecz"));
                        PressButton(f, QStringLiteral("bWstecz"));
                    })
        .ExpectMessage(true, QStringLiteral(u"Nie znalazłem żadnych tożsamości!\r\n"
                                            u"Naciśnij WSTECZ i wybierz inny folder lub dysk."));
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(CurrentIdentityName, QStringLiteral("Firma"));
    EXPECT_TRUE(launcher.Started.isEmpty());
}

TEST_F(SzukajMoichDanych, AnIdentityDirectlyBelowAVolumesTopMakesTheTopTheIdentitiesFolder)
{
    // The volume is this test's disk folder.
    SetDirTreeVolumeSource([this] { return QList<TDirVolume>{{disk, QStringLiteral("dysk"), 3}}; });
    QDir().mkpath(disk + QStringLiteral("Dom"));
    // The temporary QFile creates the marker and closes it at the end of the statement.
    QFile(disk + QStringLiteral(u"Dom/tożsamość.dat")).open(QIODevice::WriteOnly);
    TScriptedDialogSeam seam;
    std::unique_ptr<TeSzukajMoichDanych> form(CreateForm<TeSzukajMoichDanych>());
    seam.ExpectForm(QStringLiteral("TeSzukajMoichDanych"),
                    [&](TVqxForm &f) {
                        auto &w = static_cast<TeSzukajMoichDanych &>(f);
                        w.DirTree1->SetDirectory(disk + QStringLiteral("Dom"));
                        Next(f);
                        // The search started in Dom, so its marker is the first line.
                        w.lbTozsamosci->SetItemIndex(0);
                        Next(f);
                        EXPECT_TRUE(Caption(f, "lbPlikiInfo").startsWith(QStringLiteral(u"Oto lista")));
                        Next(f);
                    })
        .ExpectMessage(false, QStringLiteral(u"zostanie przełączony na ") + UpperText(disk) +
                                  QStringLiteral(u"\r\nZostanie ustawiona tożsamość: DOM\r\n"));
    // The form returns mrOk even though the question was answered No, so the result alone does not
    // tell whether the identity was switched.
    EXPECT_EQ(form->ShowModal(), mrOk);
    // The source set above captures this and would outlive the fixture, so it is cleared before
    // the test ends.
    SetDirTreeVolumeSource({});
    // No: nothing changes.
    EXPECT_EQ(CurrentIdentityName, QStringLiteral("Firma"));
    EXPECT_FALSE(DontSaveOnExit);
    EXPECT_TRUE(launcher.Started.isEmpty());
}

TEST_F(SzukajMoichDanych, RegisteredAsTheShellsCommand)
{
    RegisterFindMyData();
    EXPECT_TRUE(ShellCommands().FindMyData.IsRegistered());
    // The command table is shared by the whole process; the reset keeps this registration from
    // reaching later tests.
    ResetShellCommands();
}
