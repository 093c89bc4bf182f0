/*
 * Drives the identities module's form against a scripted dialog seam and checks what its commands
 * leave in folders, settings and program state. The fixture adds two identities to the base
 * fixture's data, then creates the form and refreshes it, so tests start with "Firma" current and
 * selected. A test queues the expected dialogs with their answers first, then runs the command,
 * because the command consumes them while it runs. Refusals are read from the raised exception;
 * effects are read back from marker files, the ini file, the registry and the launcher's list of
 * started programs.
 */
#include "BackupTestSupport.h"
#include "ScriptedDialogSeam.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/Exceptions.h"
#include "core/FileHelpers.h"
#include "platform/ProgramFolder.h"
#include "app/CommandRegistry.h"
#include "shell/ModulTozsamosci.h"
#include "shell/ModulTozsamosci_DodajTozsamosc.h"
#include "ui/ClickableLabel.h"
#include "ui/HtmlListBox.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace {

class ModulTozsamosci : public TIdentityFixture {
protected:
    ModulTozsamosci()
    {
        // Both identities must exist before Refresh below, since the tests read the list without
        // refreshing it first.
        AddIdentity(QStringLiteral("Druga"));
        AddIdentity(QStringLiteral("Zakład nr 2"));
        form.reset(CreateForm<TeModulTozsamosci>());
        form->Refresh();
    }

    void Select(const QString &name)
    {
        const int index = form->lbTozsamosci->IndexOf(name);
        // A failed ASSERT returns from this helper only: the calling test goes on with the earlier
        // selection, its failure already recorded.
        ASSERT_GE(index, 0) << name.toStdString();
        form->lbTozsamosci->SetItemIndex(index);
    }
    // The message of the error a handler raises.
    template <class F> static QString ErrorOf(F handler)
    {
        // Handlers are called directly here so that their exception arrives as it was raised, with
        // the leading % of its message. Exceptions of other types pass through.
        try {
            handler();
        } catch (const Exception &e) {
            return e.Message();
        }
        // Nothing raised gives an empty string, so a comparison with an expected message fails
        // then as well.
        return QString();
    }
    QString Marker(const QString &name) const
    {
        // The name is appended straight to the root folder, so the root must end with a slash.
        return ReadTextFile(IdentitiesRootFolder + name + QStringLiteral(u"/tożsamość.dat"));
    }

    // Declared before the form because members are destroyed in reverse order: the form goes
    // first, while the seam still exists.
    TScriptedDialogSeam seam;
    std::unique_ptr<TeModulTozsamosci> form;
};

} // namespace

TEST_F(ModulTozsamosci, TheListShowsTheIdentitiesWithTheCurrentOneSelected)
{
    EXPECT_EQ(form->objectName(), QStringLiteral("TeModulTozsamosci"));
    // "Firma" comes from the base fixture and is expected between the two names added later, so
    // the list follows the alphabet and not the order of adding.
    EXPECT_EQ(form->lbTozsamosci->Items(),
              (QStringList{QStringLiteral("Druga"), QStringLiteral("Firma"), QStringLiteral(u"Zakład nr 2")}));
    EXPECT_EQ(form->SelectedIdentity(), QStringLiteral("Firma"));
    EXPECT_EQ(form->lbBiezacaTozsamosc->Caption(), QStringLiteral("Firma"));
    EXPECT_EQ(form->lbFolderBiezacejTozsamosci->Caption(), CurrentIdentityFolder);
    EXPECT_EQ(form->lbFolderTozsamosci->Caption(), IdentitiesRootFolder + QStringLiteral(u"|zmień"));
    // Just the beginning is compared; what follows the count in the caption is left open.
    EXPECT_TRUE(form->bListaBaz->Caption().startsWith(QStringLiteral("Baz danych: 79, ")));

    // The form takes these globals over in Refresh. With both empty it must show its placeholder
    // texts and no identities.
    CurrentIdentityName.clear();
    IdentitiesRootFolder.clear();
    form->Refresh();
    EXPECT_EQ(form->lbBiezacaTozsamosc->Caption(), QStringLiteral("(brak)"));
    EXPECT_EQ(form->lbFolderTozsamosci->Caption(), QStringLiteral(u"kliknij aby wybrać folder"));
    EXPECT_EQ(form->lbTozsamosci->Count(), 0);
}

TEST_F(ModulTozsamosci, ANewIdentityNeedsAGoodNameAndAFreeFolder)
{
    // Reused for five attempts in the same open form, so a refused name is simply replaced by the
    // next one.
    const auto typeAndPress = [](TVqxForm &f, const QString &name) {
        auto *edit = FindControl<QLineEdit>(f, QStringLiteral("eNazwa"));
        edit->setText(name);
        PressButton(f, QStringLiteral("bOK"));
    };
    seam.ExpectForm(QStringLiteral("TeModulTozsamosci_DodajTozsamosc"),
                    [&](TVqxForm &f) {
                        EXPECT_EQ(f.Control<TvqxClickableLabel>(QStringLiteral("lbFolderTozsamosci"))->Caption(),
                                  IdentitiesRootFolder);
                        // Four refusals, in the order of the messages queued below: "ab" has two
                        // characters where three are needed, the slash in "Biuro/2" is neither
                        // letter nor digit, "Druga" already has a folder, and "DRUGA" differs from
                        // it in case alone yet is refused too.
                        typeAndPress(f, QStringLiteral("ab"));
                        typeAndPress(f, QStringLiteral("Biuro/2"));
                        typeAndPress(f, QStringLiteral("Druga"));
                        typeAndPress(f, QStringLiteral("DRUGA"));
                        // A refusal must leave the form open, otherwise the fifth name could not
                        // be typed.
                        EXPECT_EQ(f.ModalResult(), mrNone);
                        // The space is accepted although the refusal message speaks of letters and
                        // digits only.
                        typeAndPress(f, QStringLiteral("Nowe biuro"));
                    })
        .ExpectMessage(true, QStringLiteral(u"Wpisz nazwę nowej tożsamości, nie mniej niż 3 znaki!"))
        .ExpectMessage(true, QStringLiteral(u"Nazwa tożsamości może zawierać wyłącznie litery i cyfry!"))
        .ExpectMessage(true, QStringLiteral(u"Nie udało się utworzyć tożsamości. Wpisz inną nazwę!"))
        .ExpectMessage(true, QStringLiteral(u"Nie udało się utworzyć tożsamości. Wpisz inną nazwę!"));
    PressButton(*form, QStringLiteral("bDodaj"));
    EXPECT_TRUE(seam.AllAnswered());

    const QString folder = IdentitiesRootFolder + QStringLiteral("Nowe biuro/");
    // Compared whole, so creating writes one line and adds no "Wybrano: " line. It holds only
    // while Now() formats the same as when the marker was written.
    EXPECT_EQ(Marker(QStringLiteral("Nowe biuro")),
              QStringLiteral("Utworzono: ") + FormatDateTimeFull(Now()) + QStringLiteral("\r\n"));
    // A new empty data set: its own shared settings file.
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("vqx.ini")).isFile());
    EXPECT_FALSE(QFileInfo::exists(IdentitiesRootFolder + QStringLiteral("ab")));
    // The program restarts on the new identity, as when one is chosen.
    ASSERT_EQ(launcher.Started.size(), 1);
    EXPECT_EQ(launcher.Started.first(), (QStringList{ExecutablePath(), QStringLiteral("/olej")}));
    EXPECT_EQ(seam.TerminateCount, 1);
    EXPECT_EQ(RegReadString(1, QStringLiteral(u"Software\\VQX\\Tożsamości"), QStringLiteral(u"Bieżąca tożsamość"),
                            QString()),
              QStringLiteral("Nowe biuro"));
    EXPECT_EQ(ReadExeIniString(QStringLiteral(u"Tożsamości"), QStringLiteral(u"Folder bieżącej tożsamości"),
                               QString()),
              folder);
}

TEST_F(ModulTozsamosci, SwitchingStoresTheChoiceAndRestartsTheProgram)
{
    // The current identity is still selected after the fixture's Refresh, so choosing it is
    // refused.
    EXPECT_EQ(ErrorOf([&] { form->bWybierzClick(); }), QStringLiteral(u"%Ta tożsamość jest już wybrana!"));
    form->lbTozsamosci->SetItemIndex(-1);
    EXPECT_EQ(ErrorOf([&] { form->bWybierzClick(); }), QStringLiteral(u"%Nie wybrałeś tożsamości!"));
    // Checked before the real switch, so that the single start counted below belongs to that
    // switch.
    EXPECT_TRUE(launcher.Started.isEmpty());

    Select(QStringLiteral("Druga"));
    PressButton(*form, QStringLiteral("bWybierz"));
    const QString folder = IdentitiesRootFolder + QStringLiteral("Druga/");
    ASSERT_EQ(launcher.Started.size(), 1);
    EXPECT_EQ(launcher.Started.first(), (QStringList{ExecutablePath(), QStringLiteral("/olej")}));
    EXPECT_EQ(seam.TerminateCount, 1);
    EXPECT_TRUE(DontSaveOnExit);
    EXPECT_EQ(ReadExeIniString(QStringLiteral(u"Tożsamości"), QStringLiteral(u"Bieżąca tożsamość"), QString()),
              QStringLiteral("Druga"));
    EXPECT_EQ(ReadExeIniString(QStringLiteral(u"Tożsamości"), QStringLiteral(u"Folder bieżącej tożsamości"),
                               QString()),
              folder);
    EXPECT_EQ(RegReadString(1, QStringLiteral(u"Software\\VQX\\Tożsamości"), QStringLiteral(u"Bieżąca tożsamość"),
                            QString()),
              QStringLiteral("Druga"));
    // Only the end is compared, because the marker may hold earlier lines that the switch must
    // keep.
    EXPECT_TRUE(Marker(QStringLiteral("Druga")).endsWith(QStringLiteral("Wybrano: ") + FormatDateTimeFull(Now()) +
                                                          QStringLiteral("\r\n")));
}

TEST_F(ModulTozsamosci, ABackupBeforeSwitchingThatIsCancelledStopsTheSwitch)
{
    form->cbMonitujoKopieZapasowa->setChecked(true);
    Select(QStringLiteral("Druga"));
    // The empty path stands for a save dialog that was cancelled. The switch must then stop before
    // it stores or starts anything.
    seam.ExpectMessage(true, QStringLiteral(u"Pora wykonać kopię zapasową")).ExpectSaveFile(QString());
    PressButton(*form, QStringLiteral("bWybierz"));
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_TRUE(launcher.Started.isEmpty());
    EXPECT_EQ(seam.TerminateCount, 0);
    EXPECT_EQ(CurrentIdentityName, QStringLiteral("Firma"));
    EXPECT_FALSE(DontSaveOnExit);
}

TEST_F(ModulTozsamosci, ARemovedIdentityMovesToTheOldFolder)
{
    // The selection is still the current identity, which has to be refused before any question is
    // asked; none is queued here.
    EXPECT_EQ(ErrorOf([&] { form->bUsunClick(); }),
              QStringLiteral(u"%Nie możesz usunąć bieżącej tożsamości!\r\n"
                             u"Wybierz lub utwórz inną tożsamość, a następnie usuń obecną."));
    Select(QStringLiteral(u"Zakład nr 2"));
    // A file of known content shows later that the identity's data was moved along with its
    // folder.
    const QString data = WriteData(QStringLiteral(u"Zakład nr 2/Faktury.dat"), QByteArray(300, 'z'));
    // Answered with no first: the identity must stay untouched.
    seam.ExpectMessage(false, QStringLiteral(u"Czy chcesz usunąć wybraną tożsamość?"));
    PressButton(*form, QStringLiteral("bUsun"));
    EXPECT_TRUE(QFileInfo::exists(data));

    // An older removed identity of the same name is kept as well.
    QDir().mkpath(ProgramFolder() + QStringLiteral(u"stare/Zakład nr 2"));
    seam.ExpectMessage(true, QStringLiteral(u"Czy chcesz usunąć wybraną tożsamość?"));
    PressButton(*form, QStringLiteral("bUsun"));
    EXPECT_FALSE(QFileInfo::exists(IdentitiesRootFolder + QStringLiteral(u"Zakład nr 2")));
    // "stare/Zakład nr 2" is already taken, so the moved folder gets " (2)" after its name.
    EXPECT_EQ(Read(ProgramFolder() + QStringLiteral(u"stare/Zakład nr 2 (2)/Faktury.dat")), QByteArray(300, 'z'));
    // The test does not call Refresh, so the command itself has to bring the list up to date.
    EXPECT_EQ(form->lbTozsamosci->Items(), (QStringList{QStringLiteral("Druga"), QStringLiteral("Firma")}));
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(ModulTozsamosci, TheIdentitiesFolderIsChosenButNeverAVolumesTop)
{
    // A volume's top is refused straight after the folder dialog, without the confirming question.
    seam.ExpectFolder(QStringLiteral("/"));
    EXPECT_EQ(ErrorOf([&] { form->lbFolderTozsamosciClick(); }),
              QStringLiteral(u"%Nie możesz wybrać głównego katalogu dysku. Wybierz podkatalog."));

    // Given without a closing slash and not created by the test: the command has to make the
    // folder and store the path with the slash, since identity names are appended to it directly.
    const QString chosen = tmp.Root() + QStringLiteral(u"nowe/tożsamości");
    seam.ExpectFolder(chosen)
        .ExpectMessage(true, QStringLiteral(u"Czy wybrać ten folder do przechowywania tożsamości?"))
        .ExpectMessage(true, QStringLiteral(u"Ustawiłem folder tożsamości."));
    form->lbFolderTozsamosciClick();
    EXPECT_EQ(IdentitiesRootFolder, chosen + QLatin1Char('/'));
    EXPECT_TRUE(QFileInfo(chosen).isDir());
    EXPECT_EQ(ReadExeIniString(QStringLiteral(u"Tożsamości"), QStringLiteral("Folder"), QString()),
              chosen + QLatin1Char('/'));
    EXPECT_EQ(form->lbTozsamosci->Count(), 0);
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(ModulTozsamosci, FilesAndBackupNeedASelectedIdentity)
{
    form->lbTozsamosci->SetItemIndex(-1);
    EXPECT_EQ(ErrorOf([&] { form->bPokazClick(); }), QStringLiteral(u"%Nie wybrałeś tożsamości!"));
    EXPECT_EQ(ErrorOf([&] { form->bKopiaZapasowaClick(); }), QStringLiteral(u"%Nie wybrałeś tożsamości!"));
    Select(QStringLiteral("Druga"));
    seam.ExpectMessageList(true, QStringLiteral(u"Pliki w tożsamości\nPliki tożsamości \"Druga\" w folderze \"") +
                                     IdentitiesRootFolder + QStringLiteral("Druga\":"));
    form->bPokazClick();

    const QString archive = tmp.Root() + QStringLiteral("druga.cab");
    // The answers lead down one path: the input box is left without OK, strong compression is
    // declined, and compression as such is accepted.
    seam.ExpectSaveFile(archive, QStringLiteral(u"Gdzie zapisać kopię zapasową?"))
        .ExpectMessage(true, QStringLiteral("Kopia zapasowa folderu ") + IdentitiesRootFolder + QStringLiteral("Druga"))
        .ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &r) { r.OK = false; })
        .ExpectMessage(false, QStringLiteral("Mocna kompresja?"))
        .ExpectMessage(true, QStringLiteral(u"Kompresować w ogóle?"))
        .ExpectMessage(true, QStringLiteral(u"Wykonałem kopię zapasową."));
    form->bKopiaZapasowaClick();
    // The archive lists !!kopia.vqx beside the identity's own marker file.
    EXPECT_EQ(ArchiveNames(archive), (QStringList{QStringLiteral("!!kopia.vqx"), QStringLiteral(u"tożsamość.dat")}));
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(ModulTozsamosci, ZamknijAndEscCloseTheModule)
{
    for (const bool esc : {false, true}) {
        // Queued before ShowModal, which returns only after the form is left. The callback leaves
        // it by the button in the first round and by Esc in the second; both must end in mrCancel.
        seam.ExpectForm(QStringLiteral("TeModulTozsamosci"), [esc](TVqxForm &f) {
            if (esc)
                QTest::keyClick(&f, Qt::Key_Escape);
            else
                PressButton(f, QStringLiteral("bZamknij"));
            EXPECT_FALSE(f.isVisible());
        });
        std::unique_ptr<TeModulTozsamosci> module(CreateForm<TeModulTozsamosci>());
        EXPECT_EQ(module->ShowModal(), mrCancel);
        EXPECT_TRUE(seam.AllAnswered());
    }
}

TEST_F(ModulTozsamosci, RegisteredAsTheShellsCommand)
{
    RegisterIdentitiesModule();
    EXPECT_TRUE(ShellCommands().Identities.IsRegistered());
    // The registration outlives this test's form, so it is undone here. EXPECT above, unlike
    // ASSERT, lets this line run even when the check fails.
    ResetShellCommands();
}
