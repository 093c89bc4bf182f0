/*
 * Runs the setup wizard: a form of six pages whose Next button performs the work of the page being
 * left. The chosen folder is checked and the medium's archives are found, then an identity folder
 * is made when the destination has none, the firm's data is stored, and the files are copied and
 * launchers written. A step refuses by raising an error, so the code after a check relies on
 * RaiseError not returning. The steps share the destination field and the counters that
 * ShowSummary reports, and each builds on what earlier ones left, so their order matters. Leaving
 * the wizard at its end removes the archives and offers to start the program.
 */
#include "net/TeInstaluj_MainForm.h"

#include "core/Dane.h"
#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/EmailAddress.h"
#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/FileHelpers.h"
#include "core/ProgramInfo.h"
#include "core/Settings.h"
#include "core/ShellOpen.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "data/PartyRecord.h"
#include "net/InstallLog.h"
#include "net/InstallerCopy.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemInfo.h"
#include "app/CommandRegistry.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/FileNameEdit.h"
#include "ui/FlatTabSet.h"
#include "ui/Notebook.h"
#include "ui/Progress3D.h"
#include "ui/SlotGuard.h"
#include "ui/UserDataGrid.h"
#include "ui/VqxPanel.h"
#include "ui/WizardButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

namespace {

// Holds no program folder, unlike the key of the identities, so the firm's data is shared by
// installations in different folders and is offered again on the next run.
const QString kUserKey = QStringLiteral(u"Software\\VQX\\Użytkownik");
// The launcher names are fixed, so installing again replaces the earlier launcher instead of
// adding a second one.
const QString kDesktopLauncher = QStringLiteral("Morwek 2007.desktop");
const QString kMenuLauncher = QStringLiteral("vqx-morwek.desktop");
// The product family's folder of the applications menu.
const QString kMenuFamily = QStringLiteral("vqx/");
// Ends in a slash, as kMenuFamily does, because CreateLaunchers joins menu folder, family, this
// folder and file name without adding separators.
const QString kPdfFolder = QStringLiteral("Dokumenty w PDF/");

// Values are the page indexes of the notebook, so they must follow the order of the page() calls
// in the constructor. The navigation also compares them by size (current < pgKopiowanie, page >=
// pgPodsumowanie), so a page inserted in one place only would shift both the steps and the ways
// back.
enum { pgFolder, pgTozsamosc, pgUzytkownik, pgPodsumowanie, pgKopiowanie, pgKoniec };

// Returns a reference to the one stored function, so that SetInstallerDriveTypeProbe can assign
// through it. A function-local static is built on first use and so does not depend on the
// initialisation order of other globals.
std::function<int(const QString &)> &driveTypeProbe()
{
    static std::function<int(const QString &)> probe;
    return probe;
}

int driveTypeOf(const QString &folder)
{
    // An empty probe means that the real drive type is asked for; setting an empty function
    // therefore restores the normal behaviour.
    return driveTypeProbe() ? driveTypeProbe()(folder) : DriveTypeOfPath(folder);
}

// "~" and "~/…" name the home folder.
QString expandHome(const QString &text)
{
    // Only "~" itself and "~/" are expanded: "~/vqx/" becomes the home folder plus "/vqx/", while
    // "~abc" stays an ordinary relative name.
    QString path = text.trimmed();
    if (path == QStringLiteral("~") || path.startsWith(QStringLiteral("~/")))
        path = QDir::homePath() + path.mid(1);
    // A relative path is resolved against the current directory, and cleanPath drops "..", doubled
    // slashes and the final slash, which is then put back. Callers append file names directly and
    // need that ending. Empty text stays empty, so that DestinationStep can refuse it instead of
    // getting the current directory.
    return path.isEmpty() ? path : WithTrailingBackslash(QDir::cleanPath(QDir(path).absolutePath()));
}

// Compares after giving both paths the same ending, so "/home/u/vqx" and "/home/u/VQX/" count as
// one folder. An empty first path matches nothing, which makes the first LogStart go ahead while
// m_logFolder is still unset.
bool sameFolder(const QString &a, const QString &b)
{
    return !a.isEmpty() && SameTextIgnoringCase(WithTrailingBackslash(a), WithTrailingBackslash(b));
}

// A folder exists and a file can be made in it.
bool isWritableFolder(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    // A real file is created because permission bits alone do not reveal, for instance, a file
    // system mounted read-only. The name is appended directly, so the folder must end in a
    // separator.
    QFile probe(folder + QStringLiteral(".instaluj-proba"));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}

// One argument of an Exec line: quoted when it holds a reserved character,
// '"', '`', '$' and '\' escaped inside the quotes.
QString execArgument(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument has to be quoted too, or it would vanish from the command line.
    bool quote = argument.isEmpty();
    for (QChar c : argument)
        quote = quote || reserved.contains(c);
    QString text = argument;
    // A single percent sign starts a field code in an Exec line, so "100%" must be written
    // "100%%". This is done whether or not the argument gets quotes.
    text.replace(QLatin1Char('%'), QStringLiteral("%%"));
    if (!quote)
        return text;
    QString quoted;
    for (QChar c : std::as_const(text)) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A string value of a desktop entry: backslashes doubled, line breaks escaped.
QString entryValue(QString value)
{
    // Backslashes go first: doubled after the other replacements, they would also double the
    // backslash of a fresh "\n" and turn the line break into plain text.
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    value.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    value.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    value.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    return value;
}

// Type and Name open both kinds of launcher. Only the name passes through entryValue, as the type
// is one of two fixed words given by the callers below.
QString entryHeader(const QString &type, const QString &name)
{
    return QStringLiteral("[Desktop Entry]\nType=") + type + QStringLiteral("\nName=") + entryValue(name) +
           QLatin1Char('\n');
}

// Writes a launcher; true when written. Executable, as desktops ask of
// launchers they are to trust.
bool writeLauncher(const QString &fileName, const QString &text)
{
    // The folder is made first because the menu's subfolders for the PDF launchers may not exist
    // yet.
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
        return false;
    if (!WriteFileAtomically(fileName, text.toUtf8()))
        return false;
    // Adds the owner's execute bit to the permissions the file already has. The result is not
    // checked: a launcher that is written but could not be marked still counts as written.
    QFile::setPermissions(fileName, QFile::permissions(fileName) | QFileDevice::ExeOwner);
    return true;
}

// A caption, the label as high as its lines (none wrap: the texts are short).
void setCaption(TvqxClickableLabel *l, const QString &text)
{
    l->SetCaption(text);
    // Counts CR LF pairs only, so lines must be joined that way: a text with two pairs gets three
    // line heights plus 4 pixels, while a bare line feed would add no height and its line could be
    // cut off.
    l->setFixedHeight(l->fontMetrics().lineSpacing() * int(text.count(QStringLiteral("\r\n")) + 1) + 4);
}

TvqxClickableLabel *label(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *l = new TvqxClickableLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    SetAlign(l, alTop);
    setCaption(l, text);
    return l;
}

QCheckBox *check(QWidget *parent, const char *name, const QString &text, bool on)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(on);
    SetAlign(c, alTop);
    return c;
}

TvqxDirectoryEdit *folderEdit(QWidget *parent, const char *name, const QString &caption)
{
    // The caption above the field gets no object name, so that only the field itself can be found
    // by name.
    label(parent, "", caption)->setObjectName(QString());
    auto *e = new TvqxDirectoryEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->DialogText = caption;
    SetAlign(e, alTop);
    return e;
}

QWidget *page(TNotebook *nb, const QString &name)
{
    QWidget *p = nb->AddPage(name);
    p->setContentsMargins(12, 10, 12, 10);
    new TDockLayout(p);
    return p;
}

// The first parameter (after the switch itself) when it names a folder, else
// the executable's "sfx/".
QString mediumFolder()
{
    // Drops the program's own name, and then the switch if it comes first, so the folder may be
    // given with or without "/instaluj" before it.
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (!arguments.isEmpty() && SameTextIgnoringCase(arguments.first(), QStringLiteral("/instaluj")))
        arguments.removeFirst();
    if (!arguments.isEmpty() && QFileInfo(arguments.first()).isDir())
        return WithTrailingBackslash(QFileInfo(arguments.first()).absoluteFilePath());
    return WithTrailingBackslash(QFileInfo(ExecutablePath()).absolutePath()) + QStringLiteral("sfx/");
}

} // namespace

QString DefaultInstallDestinationText() { return QStringLiteral("~/vqx/"); }

void SetInstallerDriveTypeProbe(std::function<int(const QString &)> probe) { driveTypeProbe() = std::move(probe); }

// Builds the key under which one program folder keeps its identity, so that installations in
// different folders do not see each other's. ReadIdentityState and IdentityStep both go through
// here, and the folder's ending is evened out first, since the two must arrive at the same key.
QString InstalledIdentityRegistryKey(const QString &programFolder)
{
    return QStringLiteral(u"Software\\VQX\\Foldery programu\\") + WithTrailingBackslash(programFolder) +
           QStringLiteral(u"\\Software\\VQX\\Tożsamości");
}

// Escapes the command twice, as the format has two layers: execArgument quotes for the Exec line,
// then entryValue escapes the whole line as a string value. A program "/opt/a$b" becomes
// "/opt/a\$b" in quotes and is stored with two backslashes before the dollar sign. Path makes the
// program's own folder the working directory.
QString ApplicationLauncherText(const QString &name, const QString &program, const QStringList &arguments)
{
    QStringList exec{execArgument(program)};
    for (const QString &argument : arguments)
        exec += execArgument(argument);
    return entryHeader(QStringLiteral("Application"), name) + QStringLiteral("Exec=") + entryValue(exec.join(u' ')) +
           QStringLiteral("\nPath=") + entryValue(QFileInfo(program).absolutePath()) +
           QStringLiteral("\nTerminal=false\nCategories=Office;Finance;\n");
}

// The file is named by a fully encoded URL, so a blank in "Opis programu.pdf" is stored as "%20".
// The percent sign is not doubled here, because field codes exist only in Exec lines.
QString LinkLauncherText(const QString &name, const QString &fileName)
{
    return entryHeader(QStringLiteral("Link"), name) + QStringLiteral("URL=") +
           entryValue(QUrl::fromLocalFile(fileName).toString(QUrl::FullyEncoded)) + QLatin1Char('\n');
}

// Shows the wizard modally and returns after it is closed; the form is destroyed on the way out,
// also when an exception passes through.
void RunInstaller()
{
    std::unique_ptr<TeInstaluj_MainForm> form(CreateForm<TeInstaluj_MainForm>());
    form->ShowModal();
}

// Puts the wizard into the command registry, so that code which starts it needs only the registry
// and not this form.
void RegisterInstaller() { ShellCommands().RunInstaller.Register(&RunInstaller); }

// Builds the pages in the order of the page enum, connects the two buttons, and calls FormCreate
// last, because that fills in controls of several pages. Without a source folder the medium is
// looked for through mediumFolder.
TeInstaluj_MainForm::TeInstaluj_MainForm(QWidget *parent, const QString &sourceFolder)
    : TVqxForm(parent), m_source(sourceFolder.isEmpty() ? mediumFolder() : WithTrailingBackslash(sourceFolder))
{
    setWindowTitle(QStringLiteral(u"Instalacja programu ") + ProgramName());
    resize(640, 500);

    ts = new TvqxTabSetFlat(this);
    ts->setObjectName(QStringLiteral("ts"));
    SetAlign(ts, alTop);
    const TWizardButtonStrip buttons = AddWizardButtonStrip(this, QStringLiteral("bDalej1"), QStringLiteral("bCofnij"));
    bDalej1 = buttons.Next;
    bCofnij = buttons.Back;
    nb = new TNotebook(this);
    nb->setObjectName(QStringLiteral("nb"));
    SetAlign(nb, alClient);

    QWidget *p = page(nb, QStringLiteral(u"Folder|Gdzie zainstalować?"));
    eDest = folderEdit(p, "eDest", QStringLiteral(u"Folder docelowy programu:"));
    label(p, "lbSkroty", QStringLiteral(u"Utwórz skróty do programu:"));
    cbSkrotyNaPulpicie = check(p, "cbSkrotyNaPulpicie", QStringLiteral(u"na Pulpicie"), true);
    cbSkrotyMenuStart = check(p, "cbSkrotyMenuStart", QStringLiteral(u"w menu aplikacji"), true);
    cbSkrotyGrupaProgramy =
        check(p, "cbSkrotyGrupaProgramy", QStringLiteral(u"w grupie programów VQX (z dokumentami w PDF)"), true);
    // Printing to PDF needs no printer of its own here: the box never shows.
    cbDrukarkaWirtualna = check(p, "cbDrukarkaWirtualna", QStringLiteral(u"Zainstaluj drukarkę wirtualną"), false);
    cbDrukarkaWirtualna->setVisible(false);

    p = page(nb, QStringLiteral(u"Tożsamość|Folder z danymi"));
    lbTozsamoscInfo = label(p, "lbTozsamoscInfo");
    pTozsamosc = new TvqxPanel(p, alTop);
    pTozsamosc->setObjectName(QStringLiteral("pTozsamosc"));
    pTozsamosc->setFixedHeight(110);
    eFolderTozsamosci = folderEdit(pTozsamosc, "eFolderTozsamosci", QStringLiteral(u"Folder tożsamości:"));
    label(pTozsamosc, "", QStringLiteral(u"Nazwa tożsamości:"))->setObjectName(QString());
    eNazwaTozsamosci = new QComboBox(pTozsamosc);
    eNazwaTozsamosci->setObjectName(QStringLiteral("eNazwaTozsamosci"));
    eNazwaTozsamosci->setEditable(true);
    eNazwaTozsamosci->addItems({QStringLiteral("Nowa"), QStringLiteral("Firma"), QStringLiteral("Domowa")});
    SetAlign(eNazwaTozsamosci, alTop);

    p = page(nb, QStringLiteral(u"Użytkownik|Dane firmy"));
    label(p, "lbUzytkownik",
          QStringLiteral(u"Podaj dane swojej firmy. Będą one widoczne na wystawianych dokumentach."));
    gridUser = new TvqxUserData(p);
    gridUser->setObjectName(QStringLiteral("gridUser"));
    gridUser->SettypDanych(typCustom);
    SetAlign(gridUser, alClient);

    p = page(nb, QStringLiteral(u"Podsumowanie|Sprawdź ustawienia"));
    lbProgramy = label(p, "lbProgramy", ProgramName());
    lbRazem = label(p, "lbRazem");
    lbWybraneAplikacje = label(p, "lbWybraneAplikacje");

    p = page(nb, QStringLiteral(u"Kopiowanie|Kopiowanie plików"));
    lbProszeCzekac = label(p, "lbProszeCzekac", QStringLiteral(u"Proszę czekać, trwa kopiowanie plików..."));
    Animate1 = label(p, "Animate1");
    RarBar1 = new TRarBar(p);
    RarBar1->setObjectName(QStringLiteral("RarBar1"));
    RarBar1->setMinimumHeight(60);
    SetAlign(RarBar1, alTop);

    p = page(nb, QStringLiteral(u"Koniec|Wynik instalacji"));
    lbPodsumowanie = label(p, "lbPodsumowanie");
    lbStronaWWW = label(p, "lbStronaWWW", QStringLiteral(u"Odwiedź naszą stronę internetową"));
    lbStronaWWW->SetOnClick([] { OpenUrl(MakerSiteAddress()); });

    ts->SetNotebook(nb);
    bDalej1->SetTabSetFlat(ts);
    bCofnij->SetTabSetFlat(ts);
    bDalej1->SetOnDalej([this](int pageIndex, TvqxDAlejWstecz, bool &allow) { bDalej1Dalej(pageIndex, allow); });
    // Both buttons share this handler and kind tells the direction. Going back is allowed by it
    // from pages 0 to 3 and refused on 4 and 5.
    const auto nextTab = [this](int current, int &next, TvqxDAlejWstecz kind, bool &allow) {
        if (kind == dwDalej)
            bDalej1GetNextTab(current, next, allow);
        else
            allow = current < pgKopiowanie; // no way back once the files are copied
    };
    bDalej1->SetOnGetNextTab(nextTab);
    bCofnij->SetOnGetNextTab(nextTab);
    bDalej1->SetOnAfterFastEnd([this] { bDalej1AfterFastEnd(); });
    FormCreate();
}

// Read from the field on each call and never stored, so a change to the field reaches all later
// steps. Code that settles on another folder must write it back into the field.
QString TeInstaluj_MainForm::Destination() const { return expandHome(eDest->Directory()); }

void TeInstaluj_MainForm::FormCreate()
{
    eDest->SetDirectory(DefaultInstallDestinationText());
    const QString dest = Destination();
    // The folder must exist now, because the installation log is started in it before the user has
    // chosen anything.
    QDir().mkpath(dest);
    ts->SetTabIndex(pgFolder);
    // Comes before LogStart, which writes the identity's folder and state into the new log.
    ReadIdentityState();
    TDane user;
    ReadDaneFromRegistry(kUserKey, user);
    gridUser->ShowDane(user);
    LogStart(dest);
}

// The log lives in the destination: a log begun in another folder begins
// again in the chosen one.
void TeInstaluj_MainForm::LogStart(const QString &dest)
{
    // Passing the first page again with the same folder leaves the running log alone; only a
    // changed destination repeats the opening entries.
    if (sameFolder(m_logFolder, dest))
        return;
    m_logFolder = dest;
    SetInstallLogFolder(dest);
    InstallLog(QStringLiteral("start"), m_source, dest);
    InstallLog(QStringLiteral("tozsamosc"), m_identityFolder,
               m_needIdentity ? QStringLiteral("nowa") : QStringLiteral("istnieje"));
    TDane user;
    ReadDaneFromRegistry(kUserKey, user);
    InstallLog(QStringLiteral("dane"), user.Nazwa);
}

// Qt sends a show event again whenever a hidden window reappears. FormShow must run once only,
// since repeating it during the copying would hide the progress bar.
void TeInstaluj_MainForm::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        GuardedCall([this] { FormShow(); });
    }
}

void TeInstaluj_MainForm::FormShow()
{
    UiHooks().RestoreCursor();
    RarBar1->setVisible(false);
    Animate1->setVisible(false);
}

// Whether the destination already has an identity: its stored folder exists.
void TeInstaluj_MainForm::ReadIdentityState()
{
    // The key depends on the destination, so this must be read again after the destination field
    // changes. A stored path whose folder has since been deleted counts as no identity, and a new
    // one is then asked for.
    const QString folder =
        RegReadString(1, InstalledIdentityRegistryKey(Destination()), QStringLiteral(u"Folder bieżącej tożsamości"),
                      QString());
    const bool exists = m_identityMade || (!folder.isEmpty() && QFileInfo(folder).isDir());
    m_identityFolder = exists ? folder : QString();
    if (exists)
        setCaption(lbTozsamoscInfo, QStringLiteral(u"Już masz utworzoną tożsamość.") + kCrLfText + folder);
    else
        setCaption(lbTozsamoscInfo, QStringLiteral(u"Zostanie utworzona nowa tożsamość.") + kCrLfText +
                                    QStringLiteral(u"Nazwę i lokalizację tożsamości będziesz mógł później "
                                                   u"zmienić w programie."));
    m_needIdentity = !exists;
    // The same flag hides the input fields and makes bDalej1Dalej skip IdentityStep, so hidden
    // fields are never checked.
    pTozsamosc->setVisible(m_needIdentity);
}

// Runs the step that belongs to the page being left. It does not use allow to refuse: a step that
// fails raises an error out of this handler. The copying and final pages have no work here.
void TeInstaluj_MainForm::bDalej1Dalej(int pageIndex, bool &allow)
{
    allow = true;
    switch (pageIndex) {
    case pgFolder:
        DestinationStep();
        break;
    case pgTozsamosc:
        if (m_needIdentity)
            IdentityStep();
        break;
    case pgUzytkownik:
        UserStep();
        break;
    case pgPodsumowanie:
        CopyStep();
        break;
    default:
        break;
    }
}

// CopyStep switches to page 4 while it works, so the page given here may be the summary or the
// copying page; the test sends both to the final page. For earlier pages next keeps the value it
// came with.
void TeInstaluj_MainForm::bDalej1GetNextTab(int page, int &next, bool &allow)
{
    allow = true;
    // After the summary the copying has been done: the final page follows.
    if (page >= pgPodsumowanie)
        next = pgKoniec;
}

void TeInstaluj_MainForm::DestinationStep()
{
    QString dest = Destination();
    // Puts the default folder back before raising, so the refused path does not stay in the field.
    // The code after a call to it has no return of its own.
    const auto refuse = [this](const QString &message) {
        eDest->SetDirectory(DefaultInstallDestinationText());
        RaiseError(message);
    };
    if (dest.isEmpty() || sameFolder(dest, DesktopFolder()) || sameFolder(dest, CommonDesktopFolder()))
        refuse(QStringLiteral(u"Nie wolno instalować programu wprost na Pulpicie.") + kCrLfText +
               QStringLiteral(u"Wybierz inny folder."));
    // Checked before anything is created, so a refused drive gets no new folder.
    const int drive = driveTypeOf(dest);
    if (drive == 2 || drive == 5 || drive == 6)
        refuse(QStringLiteral(u"Nie wolno instalować programu na dysku wymiennym lub niezapisywalnym.") + kCrLfText +
               QStringLiteral(u"Wybierz inny folder."));
    if (drive == 4)
        refuse(QStringLiteral(u"Nie wolno instalować programu zdalnie na dysku sieciowym.") + kCrLfText +
               QStringLiteral(u"Wybierz folder lokalny.") + kCrLfText +
               QStringLiteral(u"Zobacz w instrukcji, jak zainstalować program w środowisku sieciowym."));
    // A folder that already holds files the installer did not put there (the
    // home folder, a documents folder) is not the program's own: the
    // uninstaller could not tell the program's files from the user's there.
    // The program goes into a folder of its own below it when the user agrees.
    // "dane" is where the installer puts the identities (their own marker
    // files tell them to the uninstaller).
    const QStringList alsoOwn{QStringLiteral("dane")};
    if (!ForeignEntriesOf(dest, alsoOwn).isEmpty()) {
        const QString own = dest + QStringLiteral("morwek/");
        if (!UiHooks().MessageDialog(
                QStringLiteral(u"Folder %1 zawiera pliki, których nie umieścił w nim instalator.").arg(dest) +
                kCrLfText + QStringLiteral(u"Czy zainstalować program w jego własnym podfolderze %1?").arg(own)))
            RaiseError(QStringLiteral(u"Wybierz pusty folder albo folder, w którym program jest już zainstalowany."));
        if (!ForeignEntriesOf(own).isEmpty())
            RaiseError(QStringLiteral(u"Folder %1 też zawiera pliki, których nie umieścił w nim instalator.").arg(own) +
                       kCrLfText + QStringLiteral(u"Wybierz pusty folder."));
        // The field is updated together with the local value, because ReadIdentityState and the
        // later steps ask Destination(). With "/home/u/Dokumenty/" chosen, both now hold
        // "/home/u/Dokumenty/morwek/".
        eDest->SetDirectory(own);
        dest = own;
    }
    // Made only after the refusals above, and before the test below, which needs an existing
    // folder. A failed creation is not checked here, as that test reports it.
    QDir().mkpath(dest);
    if (!isWritableFolder(dest))
        RaiseError(QStringLiteral(u"Folder docelowy nie jest dostępny!") + kCrLfText + dest + kCrLfText +
                   QStringLiteral(u"Wybierz inny folder!"));

    // Must precede LogStart, which logs the identity state of the folder just chosen.
    ReadIdentityState();
    LogStart(dest);
    m_archives = InstallArchivesOf(m_source);
    // A medium without the program's archives would "install" nothing and call it done.
    if (m_archives.isEmpty())
        RaiseError(QStringLiteral(u"Nie znalazłem plików instalacyjnych programu w folderze") + kCrLfText + m_source);
    // Starts from zero because the user may come back to this page; otherwise the sizes would be
    // added a second time.
    m_totalSize = 0;
    for (const QString &archive : std::as_const(m_archives))
        m_totalSize += FileSizeOf(m_source + archive);
    // Until an identity has been made, the proposed folder follows the destination, so passing
    // this page again replaces a path typed there earlier. Afterwards the field is left alone
    // unless it is empty.
    if (eFolderTozsamosci->Directory().isEmpty() || !m_identityMade)
        eFolderTozsamosci->SetDirectory(dest + QStringLiteral("dane/"));
    if (eNazwaTozsamosci->currentText().isEmpty())
        eNazwaTozsamosci->setCurrentText(QStringLiteral("Nowa"));
}

// Makes the identity folder first and records it in the registry only once it exists, so a failure
// leaves no entry pointing to a missing folder.
void TeInstaluj_MainForm::IdentityStep()
{
    const QString name = eNazwaTozsamosci->currentText().trimmed();
    // The name becomes a folder name. It is compared with its filtered form and refused if they
    // differ, rather than silently changed.
    if (name != SafeTextWithBlanks(name))
        RaiseError(QStringLiteral(u"Nazwa tożsamości może zawierać wyłącznie litery i cyfry!"));
    if (name.isEmpty())
        RaiseError(QStringLiteral(u"Musisz podać nazwę tożsamości!") + kCrLfText + QStringLiteral("Na przykład: NOWA"));
    const QString root = expandHome(eFolderTozsamosci->Directory());
    const QString folder = root + name + QLatin1Char('/');
    // Catches a file of that name as well as a folder; the loop then adds folders that differ only
    // in case, such as "firma" beside an existing "Firma".
    bool taken = QFileInfo::exists(folder);
    // A folder differing only in letter case is the same identity to the program.
    for (const QString &existing : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        taken = taken || SameTextIgnoringCase(existing, name);
    if (taken)
        RaiseError(QStringLiteral(u"Taka tożsamość już istnieje.") + kCrLfText +
                   QStringLiteral(u"Wybierz inną nazwę tożsamości."));
    QDir().mkpath(folder);
    if (!QFileInfo(folder).isDir())
        RaiseError(QStringLiteral(u"Folder nie mógł zostać utworzony!") + kCrLfText + QStringLiteral(u"Wybierz inny folder.") +
                   kCrLfText + folder);
    const QString key = InstalledIdentityRegistryKey(Destination());
    RegWriteString(1, key, QStringLiteral("Folder"), root);
    RegWriteString(1, key, QStringLiteral(u"Bieżąca tożsamość"), name);
    RegWriteString(1, key, QStringLiteral(u"Folder bieżącej tożsamości"), folder);
    AppendLineToFile(folder + IdentityMarkerFileName(), QStringLiteral("Utworzono: ") + FormatDateTimeFull(Now()));
    InstallLog(QStringLiteral("tozsamosc"), name, folder);
    // Set before ReadIdentityState, which then clears m_needIdentity, so going back and on again
    // does not try to create the same identity twice.
    m_identityMade = true;
    ++m_records;
    ReadIdentityState();
}

// Checks the firm's data from the general to the particular, stores it, and prepares the texts of
// the summary page. Nothing is stored until the checks have passed, and the summary needs the
// archive list and total size from DestinationStep.
void TeInstaluj_MainForm::UserStep()
{
    TDane dane;
    gridUser->GetDane(dane);
    const QString incomplete =
        QStringLiteral(u"Konieczne jest podanie pełnych i prawidłowych danych użytkownika.") + kCrLfText +
        QStringLiteral(u"Użytkownik to wystawca wszystkich dokumentów w programie - faktur, przelewów, umów itd. "
                       u"Dane użytkownika możesz zmienić w dowolnym momencie.");
    if (DaneIsEmpty(dane))
        RaiseError(incomplete);
    // The firm's own fields are named first, so that a missing NIP is told as such.
    if (dane.Firma.trimmed().isEmpty())
        RaiseError(QStringLiteral(u"Konieczne jest podanie danych firmy.") + kCrLfText +
                   QStringLiteral(u"Programy VQX przeznaczone są dla firm."));
    if (dane.NIP.trimmed().isEmpty())
        RaiseError(QStringLiteral(u"Konieczne jest podanie numeru NIP firmy."));
    if (dane.Telefon.trimmed().isEmpty())
        RaiseError(QStringLiteral(u"Konieczne jest podanie kontaktowego numeru telefonu."));
    if (!DaneIsComplete(dane))
        RaiseError(incomplete);
    // The address is optional: an empty one passes, and only one that was given must be valid.
    if (!dane.Email.trimmed().isEmpty() && !IsValidEmail(dane.Email.trimmed()))
        RaiseError(QStringLiteral(u"Adres e-mail został podany nieprawidłowo.") + kCrLfText + dane.Email);
    WriteDaneToRegistry(kUserKey, dane);
    InstallLog(QStringLiteral("store"), kUserKey, dane.Nazwa);
    ++m_records;

    const QString dest = Destination();
    QStringList launchers;
    if (cbSkrotyNaPulpicie->isChecked())
        launchers += QStringLiteral(u"na Pulpicie");
    // Either box leads to the same menu launcher in CreateLaunchers, so the two share one entry
    // here.
    if (cbSkrotyMenuStart->isChecked() || cbSkrotyGrupaProgramy->isChecked())
        launchers += QStringLiteral(u"w menu aplikacji");
    // The bar separates a caption from its value, and CopyStep later turns it into a line break.
    // The space shown is twice the size of the archives: 30 MB of archives is given as 60 MB.
    setCaption(lbRazem, QStringLiteral(u"Folder docelowy:|") + dest + kCrLfText + QStringLiteral(u"Ilość plików:|") +
                        QString::number(m_archives.size()) + kCrLfText + QStringLiteral(u"Potrzebne miejsce na dysku:|") +
                        SizeToText(2 * m_totalSize) + kCrLfText + QStringLiteral(u"Użytkownik:|") + dane.Nazwa);
    setCaption(lbWybraneAplikacje, QStringLiteral(u"Skróty:|") +
                                   (launchers.isEmpty() ? QStringLiteral("brak") : launchers.join(QStringLiteral(", "))));
}

void TeInstaluj_MainForm::CopyStep()
{
    // The question reuses the text UserStep put into the label, so the user confirms the same
    // figures the page shows.
    QString summary = lbRazem->Caption();
    summary.replace(QLatin1Char('|'), kCrLfText);
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy rozpocząć kopiowanie plików?") + kCrLfText + summary))
        RaiseError(QStringLiteral("Przerwano!"));
    // Moves to the copying page from inside the button's handler, as the copying runs to its end
    // before this method returns.
    ts->SetTabIndex(pgKopiowanie);
    CopyFiles();
    ShowSummary();
}

void TeInstaluj_MainForm::CopyFiles()
{
    RarBar1->setVisible(true);
    Animate1->setVisible(true);
    const QString dest = Destination();
    const TInstallCopyResult result =
        CopyInstallFiles(m_source, dest, [this](const QString &name, int done, int all) {
            UiHooks().ShowProgress(done, all, name);
            Animate1->SetCaption(name);
            RarBar1->SetMax(all);
            RarBar1->SetProgress(done);
        });
    // These assignments replace the counters, while CreateLaunchers adds its failures to m_errors;
    // the launchers must therefore come afterwards, or their errors would be lost.
    m_copied = result.Copied;
    m_all = result.All;
    m_errors = result.Errors;
    m_executable = result.ExecutablePath;
    // Replaces the names found on the medium with the list the copying reports. This is the list
    // handed to RemoveInstallArchives at the end.
    m_archives = result.Archives;
    for (const QString &message : result.Messages)
        UiHooks().MessageDialog(message);
    RarBar1->SetProgress(RarBar1->Max());
    // An empty path means there is no program to point to: no launchers are made, and the end of
    // the wizard does not offer to start it.
    if (!m_executable.isEmpty())
        CreateLaunchers();
    UiHooks().ClearProgress();
    RarBar1->setVisible(false);
    Animate1->setVisible(false);
}

void TeInstaluj_MainForm::CreateLaunchers()
{
    const QString title = ProgramName();
    const QString program = ApplicationLauncherText(title, m_executable, {});
    // Logs before writing, so a failed attempt is in the log too. One launcher that cannot be
    // written is enough to make ShowSummary report the installation as not done properly.
    const auto make = [&](const char *event, const QString &fileName, const QString &text, const QString &name) {
        InstallLog(QString::fromLatin1(event), fileName, name);
        if (writeLauncher(fileName, text))
            ++m_shortcuts;
        else
            ++m_errors;
    };
    if (cbSkrotyNaPulpicie->isChecked())
        make("link-desktop", DesktopFolder() + kDesktopLauncher, program, title);
    // A fresh home has no applications folder yet: without it the menu
    // folder falls back to the home folder, where no menu looks.
    if (cbSkrotyMenuStart->isChecked() || cbSkrotyGrupaProgramy->isChecked())
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation));
    const QString menu = SpecialFolderPath(10);
    // Ticking both boxes still writes one launcher; the group box adds the PDF documents on top of
    // it.
    if (cbSkrotyMenuStart->isChecked() || cbSkrotyGrupaProgramy->isChecked())
        make("link-menu", menu + kMenuLauncher, program, title);
    if (!cbSkrotyGrupaProgramy->isChecked())
        return;
    UiHooks().SetProgressText(QStringLiteral(u"Tworzę skróty do dokumentów PDF"));
    const QString dest = Destination();
    // Looks at the copied files, so the copying must be over. Only the destination folder itself
    // is searched, not its subfolders.
    const QStringList pdfs = QDir(dest).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    for (const QString &pdf : pdfs) {
        // Takes the part before the first dot and shows underscores as blanks:
        // "Opis_programu.v2.pdf" appears as "Opis programu". The launcher's file name is built
        // from the same part with the underscores left in.
        QString name = pdf.section(QLatin1Char('.'), 0, 0);
        name.replace(QLatin1Char('_'), QLatin1Char(' '));
        make("link-pdf", menu + kMenuFamily + kPdfFolder + FileNameSafeText(pdf.section(QLatin1Char('.'), 0, 0)) +
                             QStringLiteral(".desktop"),
             LinkLauncherText(name, dest + pdf), name);
    }
}

// Reports the counters in one text, shown on the final page and also written to the log, so it
// must run after the copying and the launchers.
void TeInstaluj_MainForm::ShowSummary()
{
    const QString counts = QStringLiteral(u"Ilość skopiowanych plików:|") + QString::number(m_copied) +
                           QStringLiteral(" z ") + QString::number(m_all) + kCrLfText +
                           QStringLiteral(u"Ilość utworzonych skrótów:|") + QString::number(m_shortcuts) + kCrLfText +
                           QStringLiteral(u"Ilość zapisanych dodatkowych informacji:|") + QString::number(m_records);
    QString text;
    if (m_errors == 0)
        text = QStringLiteral(u"Instalacja została zakończona.") + kCrLfText +
               QStringLiteral(u"Dziękujemy za cierpliwość. Życzymy miłego dnia.") + kCrLfText + kCrLfText + counts;
    else
        text = QStringLiteral(u"Instalacja nie została przeprowadzona poprawnie!") + kCrLfText +
               QStringLiteral(u"Uruchom ponownie komputer i spróbuj ponowić instalację.") + kCrLfText +
               QStringLiteral(u"Jeśli to nie pomoże, napisz do działu pomocy technicznej VQX.") + kCrLfText + kCrLfText +
               counts + kCrLfText + QStringLiteral(u"Ilość błędów:|") + QString::number(m_errors);
    setCaption(lbPodsumowanie, text);
    InstallLog(QStringLiteral("koniec"), text);
}

void TeInstaluj_MainForm::bDalej1AfterFastEnd()
{
    UiHooks().SetProgressText(QStringLiteral(u"Usuwam pliki tymczasowe"));
    RemoveInstallArchives(m_archives);
    // Emptied so that a second call would have nothing left to remove.
    m_archives.clear();
    UiHooks().ClearProgress();
    // The question is asked only when there is a program to start, since the empty path is tested
    // first.
    if (m_executable.isEmpty() ||
        !UiHooks().MessageDialog(QStringLiteral(u"Czy uruchomić teraz wybrany program?") + kCrLfText + ProgramName()))
        return;
    // The installed program finds its own folder: the medium's $MORWEK_HOME
    // must not reach it.
    const QByteArray home = qgetenv("MORWEK_HOME");
    // qgetenv returns an empty value both for an unset variable and for one set to nothing, so
    // this flag is needed to put back exactly the earlier state.
    const bool hadHome = qEnvironmentVariableIsSet("MORWEK_HOME");
    // A started process inherits the environment of this one, so the variable has to be gone
    // before the start. It is restored right afterwards for the rest of this process.
    qunsetenv("MORWEK_HOME");
    const bool started = ShellRun(m_executable, {QStringLiteral("/pierwszykrok")});
    if (hadHome)
        qputenv("MORWEK_HOME", home);
    InstallLog(QStringLiteral("uruchom"), m_executable, started ? QStringLiteral("/pierwszykrok") : QString());
    if (!started)
        UiHooks().MessageDialog(QStringLiteral(u"%Nie udało się uruchomić programu.") + kCrLfText + m_executable);
}
