/*
 * Keeps sets of data files as folders below IdentitiesRootFolder and lets a form create, pick,
 * retire and back them up. Refresh reads the folder names into m_names and shows them in
 * lbTozsamosci in the same order; the handlers turn the selected index back into a name through
 * SelectedIdentity and build the path from it. The current choice lives in the globals
 * CurrentIdentityName and CurrentIdentityFolder. Picking works in two ways: with pEdycja shown it
 * ends in SwitchIdentity, with pEdycja hidden it sets the globals and closes the form with mrOk.
 */
#include "shell/ModulTozsamosci.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/FileHelpers.h"
#include "core/Format.h"
#include "core/Settings.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/DataLists.h"
#include "platform/ProgramFolder.h"
#include "net/BackupArchives.h"
#include "app/CommandRegistry.h"
#include "shell/IdentityChoice.h"
#include "shell/ModulTozsamosci_DodajTozsamosc.h"
#include "app/ModuleHost.h"
#include "shell/OdtwarzanieKopiiZapasowych.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/DialogSeam.h"
#include "ui/DockLayout.h"
#include "ui/FormPlacement.h"
#include "ui/HtmlListBox.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace {

TvqxClickableLabel *label(QWidget *parent, const char *name, const QString &text, TAlign align = alTop)
{
    auto *l = new TvqxClickableLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->SetCaption(text);
    SetAlign(l, align);
    return l;
}

TvqxColorButton *button(QWidget *parent, const char *name, const QString &caption, std::function<void()> onClick)
{
    auto *b = new TvqxColorButton(bkCustom, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    // The size hint depends on the caption, so the height is fixed after setText.
    b->setFixedHeight(b->sizeHint().height() + 4);
    SetAlign(b, alTop);
    b->SetOnClick(std::move(onClick));
    return b;
}

// Relies on IdentitiesRootFolder ending in a slash, which lbFolderTozsamosciClick ensures before
// it stores a folder: "/x/dane/" and "Anna" give "/x/dane/Anna/".
QString folderOfIdentity(const QString &name) { return IdentitiesRootFolder + name + QLatin1Char('/'); }

// Copies a folder tree; false at the first file that cannot be copied.
bool copyTree(const QString &from, const QString &to)
{
    // mkpath also succeeds when the folder exists. It runs before the loop, so an empty source
    // folder still gets its counterpart.
    if (!QDir().mkpath(to))
        return false;
    // Lists one level; the recursion below goes deeper. Hidden and System bring in dot files and
    // dangling links too, which would otherwise be lost when MoveIdentityToOld removes the source
    // after the copy.
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString target = to + QLatin1Char('/') + info.fileName();
        // Tested before isDir, because isDir follows links: a link to a folder would be copied as
        // a whole tree, and one to a parent folder would recurse without end.
        if (info.isSymLink()) {
            if (!QFile::link(info.symLinkTarget(), target))
                return false;
        } else if (info.isDir()) {
            if (!copyTree(info.filePath(), target))
                return false;
        } else if (LzCopyFile(info.filePath(), target) < 0) {
            return false;
        }
    }
    return true;
}

} // namespace

// ---- Routines -----------------------------------------------------------------------

void CheckIdentitiesFolder()
{
    // An empty setting gets its own test first, since isDir is false for an empty path as well and
    // the user would be told that a folder never chosen does not exist.
    if (IdentitiesRootFolder.isEmpty())
        RaiseError(QStringLiteral(u"Nie wybrałeś folderu, w którym mają być przechowywane tożsamości.\r\n"
                                  u"Wybierz opcję Przygotuj folder, aby utworzyć i wybrać odpowiedni folder."));
    if (!QFileInfo(IdentitiesRootFolder).isDir())
        RaiseError(QStringLiteral(u"Wskazany folder nie istnieje. Wybierz inny folder do przechowywania "
                                  u"tożsamości.\r\n") +
                   IdentitiesRootFolder);
}

bool AddIdentityDialog(QString *createdName)
{
    // The dialog may take over the current data files, so edits still in memory are written and
    // the lists unlocked before it opens. This happens even if the dialog is then cancelled.
    SaveAllData();
    UnlockAllLists();
    std::unique_ptr<TeModulTozsamosci_DodajTozsamosc> form(CreateForm<TeModulTozsamosci_DodajTozsamosc>());
    const bool created = form->ShowModal() == mrOk;
    // A caller that needs no name passes null; after a cancel the caller's string stays as it was.
    if (created && createdName)
        *createdName = form->CreatedName();
    return created;
}

void AppendIdentityEvent(const QString &folder, const QString &event)
{
    AppendLineToFile(WithTrailingBackslash(folder) + IdentityMarkerFileName(),
                     event + QStringLiteral(": ") + FormatDateTimeFull(Now()));
}

QString MoveIdentityToOld(const QString &folder)
{
    QString source = folder;
    // QFileInfo::fileName is empty for a path ending in a slash, and folderOfIdentity delivers
    // such a path. Without this step the target would have no name of its own.
    RemoveTrailingBackslash(source);
    const QString old = ProgramFolder() + QStringLiteral("stare/");
    if (!QDir().mkpath(old))
        RaiseError(QStringLiteral(u"Nie udało się utworzyć folderu ") + old);
    const QString name = QFileInfo(source).fileName();
    QString target = old + name;
    // Counts up to the first free name: with "Anna" and "Anna (2)" already in "stare", n = 2 finds
    // a taken name and n = 3 gives "Anna (3)". A plain file of that name counts as taken too.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = old + name + QStringLiteral(" (%1)").arg(n);
    // Within one file system this moves the whole tree in one step; a failure for whatever reason
    // falls through to copying.
    if (QDir().rename(source, target))
        return target;
    // Another file system: copied whole first, the original removed only then.
    if (!copyTree(source, target)) {
        // Drops the partial copy, so a failed move leaves the source as the one place of the data
        // and the same target name free for another try.
        QDir(target).removeRecursively();
        RaiseError(QStringLiteral(u"Nie udało się przenieść folderu tożsamości.\r\n") + source +
                   QStringLiteral("\r\n") + target);
    }
    QDir(source).removeRecursively();
    return target;
}

void RegisterIdentitiesModule() { ShellCommands().Identities.Register(FormClassOf<TeModulTozsamosci>()); }

// ---- The form -------------------------------------------------------------------------

TeModulTozsamosci::TeModulTozsamosci(QWidget *parent) : TVqxForm(parent)
{
    setWindowTitle(QStringLiteral(u"Tożsamości"));
    resize(620, 420);
    setContentsMargins(8, 8, 8, 8);

    auto *pGora = new TvqxPanel(this, alTop);
    pGora->setObjectName(QStringLiteral("pGora"));
    label(pGora, "lbBiezacaTozsamoscTytul", QStringLiteral(u"Bieżąca tożsamość:"));
    lbBiezacaTozsamosc = label(pGora, "lbBiezacaTozsamosc", QString());
    lbFolderBiezacejTozsamosci = label(pGora, "lbFolderBiezacejTozsamosci", QString());
    label(pGora, "lbFolderTozsamosciTytul", QStringLiteral(u"Folder przechowywania tożsamości:"));
    lbFolderTozsamosci = label(pGora, "lbFolderTozsamosci", QString());
    lbFolderTozsamosci->SetOnClick([this] { lbFolderTozsamosciClick(); });
    bListaBaz = label(pGora, "bListaBaz", QString());
    bListaBaz->SetOnClick([this] { bListaBazClick(); });
    // The captions are still empty here; Refresh fits the height again once they are filled.
    pGora->FitHeightToControls();

    auto *pDol = new TvqxPanel(this, alBottom);
    pDol->setObjectName(QStringLiteral("pDol"));
    bZamknij = new TvqxColorButton(bkClose, pDol);
    bZamknij->setObjectName(QStringLiteral("bZamknij"));
    bZamknij->setFixedWidth(100);
    SetAlign(bZamknij, alRight);
    pDol->setFixedHeight(bZamknij->sizeHint().height() + 6);

    // The visibility of this panel is also a mode switch: bWybierzClick reads it to decide between
    // restarting on the picked identity and merely handing the choice back.
    pEdycja = new TvqxPanel(this, alRight);
    pEdycja->setObjectName(QStringLiteral("pEdycja"));
    pEdycja->setFixedWidth(230);
    bWybierz = button(pEdycja, "bWybierz", QStringLiteral(u"Wybierz"), [this] { bWybierzClick(); });
    cbMonitujoKopieZapasowa = new QCheckBox(QStringLiteral(u"Zrób kopię przed przełączeniem"), pEdycja);
    cbMonitujoKopieZapasowa->setObjectName(QStringLiteral("cbMonitujoKopieZapasowa"));
    SetAlign(cbMonitujoKopieZapasowa, alTop);
    bDodaj = button(pEdycja, "bDodaj", QStringLiteral(u"Dodaj nową..."), [this] { bDodajClick(); });
    bUsun = button(pEdycja, "bUsun", QStringLiteral(u"Usuń"), [this] { bUsunClick(); });
    bPokaz = button(pEdycja, "bPokaz", QStringLiteral(u"Pokaż pliki"), [this] { bPokazClick(); });
    bKopiaZapasowa =
        button(pEdycja, "bKopiaZapasowa", QStringLiteral(u"Kopia zapasowa..."), [this] { bKopiaZapasowaClick(); });

    label(this, "lbTozsamosciTytul", QStringLiteral(u"Tożsamości:"));
    lbTozsamosci = new TvqxHTMListbox(this);
    lbTozsamosci->setObjectName(QStringLiteral("lbTozsamosci"));
    SetAlign(lbTozsamosci, alClient);
    // Picking by double click also works while pEdycja is hidden, when bWybierz is hidden along
    // with it.
    ConnectGuarded(lbTozsamosci, &TvqxCustomListBox::DblClick, this, [this] { bWybierzClick(); });

    fs = new TFormPlacement(this, QStringLiteral("TeModulTozsamosci"));
    fs->setObjectName(QStringLiteral("fs"));
}

void TeModulTozsamosci::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    // Runs at every show event, so the list is read anew when the form reappears.
    GuardedCall([this] { FormShow(); });
}

void TeModulTozsamosci::FormShow() { Refresh(); }

QString TeModulTozsamosci::SelectedIdentity() const
{
    // The name is taken from m_names and not from the list's own text, which is escaped markup.
    // Both ends are tested, so no selection gives an empty name instead of an index error.
    const int index = lbTozsamosci->ItemIndex();
    return index >= 0 && index < m_names.size() ? m_names.at(index) : QString();
}

void TeModulTozsamosci::Refresh()
{
    lbBiezacaTozsamosc->SetCaption(CurrentIdentityName.isEmpty() ? QStringLiteral("(brak)") : CurrentIdentityName);
    lbFolderBiezacejTozsamosci->SetCaption(CurrentIdentityFolder);
    lbFolderTozsamosci->SetCaption(IdentitiesRootFolder.isEmpty()
                                       ? QStringLiteral(u"kliknij aby wybrać folder")
                                       : IdentitiesRootFolder + QStringLiteral(u"|zmień"));

    m_names.clear();
    ListIdentities(false, m_names);
    QStringList shown;
    // Stays -1 when the current identity is not among the folders, and then no row is selected.
    int current = -1;
    for (int i = 0; i < m_names.size(); ++i) {
        // The list box renders markup, so a '&' or '<' in a name must be escaped. One entry is
        // added per name, which keeps row i and m_names[i] the same identity.
        shown.append(EscapeMarkup(m_names.at(i)));
        // The first match wins: with "Anna" and "anna" both present, the earlier one is selected.
        if (current < 0 && SameTextIgnoringCase(m_names.at(i), CurrentIdentityName))
            current = i;
    }
    lbTozsamosci->SetItems(shown);
    lbTozsamosci->SetItemIndex(current);

    bListaBaz->SetCaption(Format(u"Baz danych: %d, używanych %d, słowników: %d|pokaż listę plików",
                                 {DataKindCount, int(DataListRegister().size()),
                                  int(DictionaryListRegister().size())}));
    // The captions set the labels' heights: the panel over the list follows,
    // so no line is cut by the next one.
    if (auto *top = findChild<TvqxPanel *>(QStringLiteral("pGora")))
        top->FitHeightToControls();
}

void TeModulTozsamosci::lbFolderTozsamosciClick()
{
    QString folder = IdentitiesRootFolder.isEmpty() ? ProgramFolder() + QStringLiteral("dane") : IdentitiesRootFolder;
    const QString chosen =
        UiHooks().AskFolder(folder, QStringLiteral(u"Wybierz folder dla przechowywania tożsamości."));
    // An empty answer keeps the suggested folder and goes on; the question further down is where
    // the choice can still be refused.
    if (!chosen.isEmpty())
        folder = chosen;
    // The tests below compare with the slash in place, and the identity paths are built by
    // appending a name directly to this folder.
    EnsureTrailingBackslash(folder);
    // The top folder of a volume (the file system's root or a mount point).
    if (folder == QStringLiteral("/") || (QFileInfo(folder).isDir() && PathDriveRoot(folder) == folder))
        RaiseError(QStringLiteral(u"Nie możesz wybrać głównego katalogu dysku. Wybierz podkatalog."));
    // The result of mkpath is not used: the isDir test after it decides, and it covers a folder
    // that existed before as well as a new one. A No to the question leaves a folder made here on
    // disk.
    QDir().mkpath(folder);
    if (!QFileInfo(folder).isDir())
        RaiseError(QStringLiteral(u"Nie udało się utworzyć folderu. Wybierz inną lokalizację.\r\n") + folder);
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy wybrać ten folder do przechowywania tożsamości?\r\n") + folder))
        return;
    // Only the root changes. The current name and folder are passed on as they are, so choosing a
    // root does not switch the identity.
    IdentitiesRootFolder = folder;
    StoreIdentityChoice(CurrentIdentityName, CurrentIdentityFolder);
    UiHooks().MessageDialog(QStringLiteral(u"%Ustawiłem folder tożsamości.\r\n") + folder +
                            QStringLiteral(u"\r\nMożesz teraz utworzyć nową tożsamość lub wybrać już istniejącą."));
    Refresh();
}

void TeModulTozsamosci::bDodajClick()
{
    // Checked before the dialog, because the new folder is made below this root.
    CheckIdentitiesFolder();
    QString name;
    if (!AddIdentityDialog(&name))
        return;
    // The data lists now live in the new folder: the program restarts on the
    // new identity, as when one is chosen, so that the caption, the options
    // and the data always name the same identity.
    if (!name.isEmpty()) {
        SwitchIdentity(name, IdentitiesRootFolder + name + QLatin1Char('/'));
        return;
    }
    Refresh();
}

void TeModulTozsamosci::bUsunClick()
{
    CheckIdentitiesFolder();
    const QString name = SelectedIdentity();
    if (name.isEmpty())
        RaiseError(QStringLiteral(u"Nie wybrałeś tożsamości do usunięcia!"));
    // The current identity's folder holds data in use, so it must not be moved away. Letter case
    // is ignored: with "Anna" current, "anna" is refused too.
    if (SameTextIgnoringCase(name, CurrentIdentityName))
        RaiseError(QStringLiteral(u"Nie możesz usunąć bieżącej tożsamości!\r\n"
                                  u"Wybierz lub utwórz inną tożsamość, a następnie usuń obecną."));
    if (!UiHooks().MessageDialog(
            QStringLiteral(u"Czy chcesz usunąć wybraną tożsamość?\r\n"
                           u"Informacja o tożsamości zostanie usunięta, dane na dysku pozostaną.")))
        return;
    const QString moved = MoveIdentityToOld(folderOfIdentity(name));
    // Logged after the move, because only then is the real place known; it may carry a number such
    // as "Anna (2)".
    LogError(QStringLiteral(u"Usunięto tożsamość ") + name + QStringLiteral(u" do folderu ") + moved);
    Refresh();
}

void TeModulTozsamosci::bPokazClick()
{
    const QString name = SelectedIdentity();
    if (name.isEmpty())
        RaiseError(QStringLiteral(u"Nie wybrałeś tożsamości!"));
    const QString folder = IdentitiesRootFolder + name;
    QStringList files;
    FindFilesEx(&files, QStringLiteral("*.*"), folder, {}, false, true, false);
    // Plain sorting by character code: capitals come before small letters, unlike the Polish order
    // used in bListaBazClick.
    files.sort();
    DialogSeam().ShowMessageList(QStringLiteral(u"Pliki w tożsamości"),
                                 QStringLiteral(u"Pliki tożsamości \"") + name + QStringLiteral(u"\" w folderze \"") +
                                     folder + QStringLiteral("\":"),
                                 files.join(QStringLiteral("\r\n")));
}

void TeModulTozsamosci::bKopiaZapasowaClick()
{
    const QString name = SelectedIdentity();
    if (name.isEmpty())
        RaiseError(QStringLiteral(u"Nie wybrałeś tożsamości!"));
    // Suggests a file beside the identity folders, for "Anna" "kopia_Anna.cab" in the root, so
    // that the archive does not land inside the folder being packed.
    const QString archive =
        AskSaveFileName(QStringLiteral(u"Gdzie zapisać kopię zapasową?"),
                        IdentitiesRootFolder + QStringLiteral("kopia_") + name + QStringLiteral(".cab"),
                        QStringLiteral(u"Pliki archiwum CAB|*.cab|Pliki VQX|*.vqx|Inne pliki|*.*"));
    BackupIdentity(folderOfIdentity(name), archive);
}

void TeModulTozsamosci::bListaBazClick()
{
    QStringList files;
    for (int kind = 0; kind < DataKindCount; ++kind) {
        // Kinds kept in the program folder are left out of the list, as are kinds without a path.
        if (IsProgramFolderKind(kind))
            continue;
        const QString file = DataFilePath(kind);
        if (!file.isEmpty())
            files.append(file);
    }
    // Comparing with "< 0" makes equal names compare false, as std::sort demands of its ordering.
    std::sort(files.begin(), files.end(),
              [](const QString &a, const QString &b) { return ComparePolishIgnoringCase(a, b) < 0; });
    DialogSeam().ShowMessageList(QStringLiteral(u"Używane pliki baz danych"),
                                 QStringLiteral(u"Lista zarejestrowanych plików baz danych:"),
                                 files.join(QStringLiteral("\r\n")));
}

void TeModulTozsamosci::bWybierzClick()
{
    // Runs in both modes and before the selection is checked, so a backup made below reads files
    // that already hold the latest edits.
    SaveAllLists();
    UnlockAllLists();
    const QString name = SelectedIdentity();
    if (name.isEmpty())
        RaiseError(QStringLiteral(u"Nie wybrałeś tożsamości!"));
    // isHidden reports whether the panel itself was hidden; isVisible would also be false while
    // the whole form is not shown.
    const bool editing = !pEdycja->isHidden();
    // With the panel hidden the current identity may be picked, which simply confirms it.
    if (editing && SameTextIgnoringCase(name, CurrentIdentityName))
        RaiseError(QStringLiteral(u"Ta tożsamość jest już wybrana!"));
    if (editing) {
        // A cancelled save dialog is the silent abort: the switch ends there.
        if (cbMonitujoKopieZapasowa->isChecked())
            MakeBackup(true, true, false, false, true);
        // The last save of this run: SwitchIdentity ends the process without another one.
        SaveAllData();
    }

    const QString folder = folderOfIdentity(name);
    // A folder can vanish after Refresh filled the list, so the disk is asked again.
    if (!QFileInfo(folder).isDir()) {
        const QString text = QStringLiteral(u"Wybrany folder tożsamości nie istnieje!\r\n"
                                            u"Musisz wybrać inną tożsamość.\r\n") +
                             folder;
        if (editing)
            RaiseError(text);
        UiHooks().MessageDialog(text);
    }

    // The marker line and the log entry come before SwitchIdentity, since nothing after that call
    // can be counted on to run.
    AppendIdentityEvent(folder, QStringLiteral("Wybrano"));
    LogError(QStringLiteral(u"Wybrano tożsamość ") + name + QStringLiteral(u" w folderze ") + folder);
    if (editing) {
        // This run's data were saved under its own identity above; the new
        // one is used by the fresh copy only.
        SwitchIdentity(name, folder);
        return;
    }
    // No restart in this mode: the globals take the choice at once, it is stored for later runs,
    // and mrOk tells the opener that one was made.
    CurrentIdentityName = name;
    CurrentIdentityFolder = folder;
    StoreIdentityChoice(name, folder);
    SetModalResult(mrOk);
}
