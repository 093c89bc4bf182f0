/*
 * Finds identities on disk by their marker file and lets the user switch the program to one of
 * them in a three-page wizard. The folder walk is a plain function that reports to a callback; the
 * wizard uses that callback to show progress, keep the window answering and stop on request. Data
 * flows page by page: the folder picked in the tree gives m_found, the row picked from it gives
 * m_folder and m_files, and the last step passes m_folder to SwitchIdentity. The search runs on
 * the window's own thread, so m_searching and m_cancelled are what tie it to the stop button and
 * to closing the window.
 */
#include "shell/SzukajMoichDanych.h"

#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/FileHelpers.h"
#include "core/RelativeDates.h"
#include "core/Settings.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/DataLists.h"
#include "app/CommandRegistry.h"
#include "shell/IdentityChoice.h"
#include "app/ModuleHost.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/DirTree.h"
#include "ui/DockLayout.h"
#include "ui/FlatTabSet.h"
#include "ui/HtmlListBox.h"
#include "ui/Notebook.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"
#include "ui/WizardButton.h"
#include "ui/WizardSteps.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

TvqxClickableLabel *label(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *l = new TvqxClickableLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->SetCaption(text);
    SetAlign(l, alTop);
    return l;
}

// The widget's font can only be read in place, so the weight is changed on a copy that is then set
// back.
TvqxClickableLabel *title(QWidget *parent, const QString &text)
{
    TvqxClickableLabel *l = label(parent, "", text);
    QFont bold = l->font();
    bold.setBold(true);
    l->setFont(bold);
    return l;
}

// A mount point of /proc/self/mounts: blanks, tabs and backslashes come octal-escaped.
QString unescapeMountPath(const QByteArray &field)
{
    // Bytes are collected first and decoded together at the end, because a non-ASCII character of
    // a path may span several bytes.
    QByteArray out;
    for (int i = 0; i < field.size(); ++i) {
        // Three digits must follow the backslash. For "My\040Disk" the digits 040 read in base 8
        // give 32, a blank; i moves on by 3 and the loop adds 1, so all four characters are used
        // up. Anything that is not octal keeps its backslash as it stands.
        if (field.at(i) == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(char(code));
                i += 3;
                continue;
            }
        }
        out.append(field.at(i));
    }
    return QFile::decodeName(out);
}

// The mount points of virtual file systems, each with a trailing '/'.
QStringList virtualMountPoints()
{
    static const QSet<QByteArray> virtualTypes{
        "proc",       "sysfs",    "devtmpfs", "devpts",   "cgroup",    "cgroup2",     "debugfs",
        "tracefs",    "securityfs", "pstore", "bpf",      "configfs",  "fusectl",     "mqueue",
        "hugetlbfs",  "binfmt_misc", "efivarfs", "autofs", "rpc_pipefs", "nsfs",     "selinuxfs"};
    // These two are listed outright, so the walk stays out of them even when the mount table
    // cannot be opened.
    QStringList points{QStringLiteral("/proc/"), QStringLiteral("/sys/")};
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (mounts.open(QIODevice::ReadOnly)) {
        // Files under /proc report a size of 0, so a loop that tests for the end of the file could
        // stop at once; readAll reads until nothing more comes.
        const QList<QByteArray> lines = mounts.readAll().split('\n');
        for (const QByteArray &line : lines) {
            const QList<QByteArray> fields = line.split(' ');
            // The fields are device, mount point and type. The size test also drops the empty
            // piece after the last line break.
            if (fields.size() >= 3 && virtualTypes.contains(fields.at(2)))
                points.append(WithTrailingBackslash(unescapeMountPath(fields.at(1))));
        }
    }
    return points;
}

// Both sides end with a separator, so "/proc" matches the point "/proc/" while "/processes" does
// not. The comparison respects case, as Linux paths do.
bool underAny(const QString &folder, const QStringList &points)
{
    const QString f = WithTrailingBackslash(folder);
    for (const QString &p : points)
        if (f.startsWith(p))
            return true;
    return false;
}

} // namespace

// Reads the mount table anew at each call; a loop over many folders should take the points once,
// as FindIdentityMarkers does.
bool IsVirtualFileSystemFolder(const QString &folder) { return underAny(folder, virtualMountPoints()); }

// Walks the tree depth first with its own stack instead of recursion, so deep folders cost no call
// stack. Returns the full paths of the marker files, sorted. An empty keepGoing means the walk
// cannot be interrupted; when it returns false, what was found so far is still sorted and
// returned.
QStringList FindIdentityMarkers(const QString &root, const std::function<bool(const QString &folder)> &keepGoing)
{
    const QString marker = UpperText(IdentityMarkerFileName());
    const QStringList virtualPoints = virtualMountPoints();
    QStringList found;
    QSet<QString> visited;
    QStringList pending{WithTrailingBackslash(root)};
    while (!pending.isEmpty()) {
        const QString folder = pending.takeLast();
        // Tested as a folder is taken from the stack, so it covers the root too: a search started
        // inside a virtual file system finds nothing.
        if (underAny(folder, virtualPoints))
            continue;
        // The canonical path is empty when the folder no longer exists, for example when it was
        // removed after its parent was listed. The set holds real paths, so one folder reached
        // under two names is read once.
        const QString real = QFileInfo(folder).canonicalFilePath();
        if (real.isEmpty() || visited.contains(real))
            continue;
        visited.insert(real);
        // Asked only for folders about to be read, after the skips above, so a caller's count
        // matches the folders really searched.
        if (keepGoing && !keepGoing(folder))
            break;
        // The names come in reverse because the stack gives back the last one added: with a and b
        // inside, b is pushed first and a is visited first. Hidden entries are included, so an
        // identity below a dot folder is found too.
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                       QDir::Name | QDir::Reversed);
        for (const QFileInfo &entry : entries) {
            // This has to come before isDir(), which follows links. Skipping links keeps the walk
            // below the root and out of loops; a marker that is itself a link is not reported
            // either.
            if (entry.isSymLink())
                continue;
            if (entry.isDir())
                pending.append(entry.absoluteFilePath() + QLatin1Char('/'));
            else if (UpperText(entry.fileName()) == marker)
                found.append(entry.absoluteFilePath());
        }
    }
    std::sort(found.begin(), found.end(),
              [](const QString &a, const QString &b) { return ComparePolishIgnoringCase(a, b) < 0; });
    return found;
}

void RegisterFindMyData() { ShellCommands().FindMyData.Register(FormClassOf<TeSzukajMoichDanych>()); }

// ---- The wizard -----------------------------------------------------------------------------

TeSzukajMoichDanych::TeSzukajMoichDanych(QWidget *parent) : TVqxForm(parent)
{
    setWindowTitle(QStringLiteral("Szukaj moich danych"));
    resize(640, 460);

    ts = new TvqxTabSetFlat(this);
    ts->setObjectName(QStringLiteral("ts"));
    SetAlign(ts, alTop);

    const TWizardButtonStrip buttons = AddWizardButtonStrip(this, QStringLiteral("bDalej"), QStringLiteral("bWstecz"));
    bDalej = buttons.Next;
    bWstecz = buttons.Back;

    wt = new TVqxWizardTree(this);
    wt->setObjectName(QStringLiteral("wt"));
    wt->setFixedWidth(150);
    SetAlign(wt, alLeft);

    nb = new TNotebook(this);
    nb->setObjectName(QStringLiteral("nb"));
    SetAlign(nb, alClient);

    // Page 0: where to look.
    QWidget *page = nb->AddPage(QStringLiteral(u"Folder|Gdzie szukać"));
    page->setContentsMargins(8, 8, 8, 8);
    new TDockLayout(page);
    auto *pAktualne = new TvqxPanel(page, alBottom);
    title(pAktualne, QStringLiteral(u"Folder przechowywania tożsamości:"));
    lbAktualnyFolderTozsamosci = label(pAktualne, "lbAktualnyFolderTozsamosci");
    title(pAktualne, QStringLiteral(u"Bieżąca tożsamość:"));
    lbAktualnaTozsamosc = label(pAktualne, "lbAktualnaTozsamosc");
    title(pAktualne, QStringLiteral(u"Folder bieżącej tożsamości:"));
    lbAktualnyFolderWybranejTozsamosci = label(pAktualne, "lbAktualnyFolderWybranejTozsamosci");
    // Called after the last label is added, since the height is taken from the controls inside.
    pAktualne->FitHeightToControls();
    title(page, QStringLiteral(u"Wybierz folder lub dysk, w którym mam szukać danych:"));
    lbDir = label(page, "lbDir");
    DirTree1 = new TDirTree(page);
    DirTree1->setObjectName(QStringLiteral("DirTree1"));
    SetAlign(DirTree1, alClient);
    ConnectGuarded(DirTree1, &TDirTree::Change, this, [this] { DirTree1Change(); });

    // Page 1: the identities found.
    page = nb->AddPage(QStringLiteral(u"Tożsamości|Znalezione tożsamości"));
    page->setContentsMargins(8, 8, 8, 8);
    new TDockLayout(page);
    lbCzekaj = label(page, "lbCzekaj");
    lbCzekaj->SetWordWrap(true);
    bPrzerwij = new TvqxColorButton(bkCustom, page);
    bPrzerwij->setObjectName(QStringLiteral("bPrzerwij"));
    bPrzerwij->setText(QStringLiteral("Przerwij szukanie"));
    bPrzerwij->setFixedSize(150, bPrzerwij->sizeHint().height() + 4);
    SetAlign(bPrzerwij, alBottom);
    // SetSearching shows it only while a search runs.
    bPrzerwij->hide();
    // Sets a flag and nothing more: the click arrives while Search handles pending events, and the
    // callback then returns false, which ends the walk.
    bPrzerwij->SetOnClick([this] { m_cancelled = true; });
    TVqxForm::SetCancelButton(bPrzerwij);
    lbTozsamosci = new TvqxHTMListbox(page);
    lbTozsamosci->setObjectName(QStringLiteral("lbTozsamosci"));
    SetAlign(lbTozsamosci, alClient);

    // Page 2: the data of the chosen identity.
    page = nb->AddPage(QStringLiteral(u"Dane|Dane wybranej tożsamości"));
    page->setContentsMargins(8, 8, 8, 8);
    new TDockLayout(page);
    title(page, QStringLiteral(u"Wybrana tożsamość:"));
    lbWybranoTozsamosc = label(page, "lbWybranoTozsamosc");
    lbPlikiInfo = label(page, "lbPlikiInfo");
    auto *pPodsumowanie = new TvqxPanel(page, alBottom);
    title(pPodsumowanie, QStringLiteral("Ostatnia aktualizacja danych:"));
    lbPlikiData = label(pPodsumowanie, "lbPlikiData");
    title(pPodsumowanie, QStringLiteral(u"Rozmiar danych:"));
    lbPlikiRozmiar = label(pPodsumowanie, "lbPlikiRozmiar");
    pPodsumowanie->FitHeightToControls();
    lbPliki = new TvqxHTMListbox(page);
    lbPliki->setObjectName(QStringLiteral("lbPliki"));
    SetAlign(lbPliki, alClient);

    ts->SetNotebook(nb);
    wt->SetTabSetFlat(ts);
    bDalej->SetTabSetFlat(ts);
    bWstecz->SetTabSetFlat(ts);
    // The page number means different things in the two hooks: in bDalejDalej page 1 is the page
    // being left, whose choice is checked, while in bDalejAfterDalej page 1 is the one just
    // reached, where the search starts.
    bDalej->SetOnDalej([this](int pageIndex, TvqxDAlejWstecz, bool &allow) { bDalejDalej(pageIndex, allow); });
    bDalej->SetOnAfterDalej([this](int pageIndex, TvqxDAlejWstecz, bool &) { bDalejAfterDalej(pageIndex); });
    bDalej->SetOnAfterFastEnd([this] { bDalejAfterFastEnd(); });
    // Comes last because it selects the first tab, which needs the notebook, its pages and the
    // links above in place.
    FormCreate();
}

void TeSzukajMoichDanych::FormCreate() { ts->SetTabIndex(0); }

void TeSzukajMoichDanych::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    // Qt sends a show event again whenever a hidden window is shown, but the saving and the
    // starting folder belong to the first time only.
    if (!m_shown) {
        m_shown = true;
        GuardedCall([this] { FormShow(); });
    }
}

void TeSzukajMoichDanych::closeEvent(QCloseEvent *event)
{
    // Closing the window while searching stops the search first.
    if (m_searching) {
        // Search is still on the call stack below this event, using the form's members, so the
        // form must not go away now. The request only stops the search; the user closes the window
        // again afterwards.
        m_cancelled = true;
        event->ignore();
        return;
    }
    TVqxForm::closeEvent(event);
}

void TeSzukajMoichDanych::FormShow()
{
    // The search reads data files as they lie on disk: every change in them
    // first (with the options record), then the files let go.
    SaveAllData();
    UnlockAllLists();
    lbAktualnyFolderTozsamosci->SetCaption(IdentitiesRootFolder);
    lbAktualnaTozsamosc->SetCaption(CurrentIdentityName);
    lbAktualnyFolderWybranejTozsamosci->SetCaption(CurrentIdentityFolder);
    if (!IdentitiesRootFolder.isEmpty())
        DirTree1->SetDirectory(IdentitiesRootFolder);
    // Called directly so that the label is set even when the root folder is empty and the tree was
    // not moved.
    DirTree1Change();
}

void TeSzukajMoichDanych::DirTree1Change()
{
    const QString dir = DirTree1->Directory();
    // "?" stands for no usable folder; Search skips the walk for the same value.
    lbDir->SetCaption(dir == QStringLiteral("?") ? QString() : dir);
}

// Pending events are handled during a search, so whatever could change the page or start a second
// search is disabled. On page 1 only the list is disabled, not the page, because the stop button
// lies there and has to stay usable.
void TeSzukajMoichDanych::SetSearching(bool on)
{
    m_searching = on;
    for (QWidget *w : std::initializer_list<QWidget *>{ts, wt, bDalej, bWstecz, lbTozsamosci, nb->Page(0)})
        w->setEnabled(!on);
    bPrzerwij->setVisible(on);
}

void TeSzukajMoichDanych::Search()
{
    const QString root = DirTree1->Directory();
    lbTozsamosci->Clear();
    m_found.clear();
    // A flag left from a stopped search would end the new one at its first folder.
    m_cancelled = false;
    lbCzekaj->ShowWait(QStringLiteral(u"Trwa wyszukiwanie danych...\r\nProszę czekać, to może chwilę potrwać."));
    SetSearching(true);
    int folders = 0;
    try {
        if (root != QStringLiteral("?"))
            m_found = FindIdentityMarkers(root, [this, &folders](const QString &folder) {
                // True for folders 1, 51, 101 and so on: the text appears at once, and the cost of
                // redrawing is spread over 50 folders. A click on the stop button therefore waits
                // for the next such folder.
                if (++folders % 50 == 1) {
                    UiHooks().SetProgressText(QStringLiteral(u"Wyszukuję w ") + folder);
                    QCoreApplication::processEvents();
                }
                return !m_cancelled;
            });
    } catch (...) {
        // Without this a failed search would leave the controls disabled, and closeEvent would go
        // on refusing to close the window.
        SetSearching(false);
        UiHooks().ClearProgress();
        throw;
    }
    SetSearching(false);
    UiHooks().ClearProgress();
    QStringList shown;
    // Built in the order of m_found, so a row's index in the list is also its index there;
    // bDalejDalej relies on that. The list shows markup, hence the escaping.
    for (const QString &f : std::as_const(m_found))
        shown.append(EscapeMarkup(f));
    lbTozsamosci->SetItems(shown);
    if (!m_found.isEmpty())
        lbCzekaj->ShowInfo(QStringLiteral(u"Oto lista znalezionych tożsamości:\r\n"
                                          u"Wybierz tożsamość, którą chcesz odczytać."));
    else
        lbCzekaj->ShowWarning(QStringLiteral(u"Nie znalazłem żadnych tożsamości!\r\n"
                                             u"Naciśnij WSTECZ i wybierz inny folder lub dysk."));
}

void TeSzukajMoichDanych::bDalejAfterDalej(int page)
{
    if (page == 1)
        Search();
}

// Checks the choice made on page 1 and fills page 2 before it is shown. The errors are raised
// before m_folder is touched, so a rejected choice changes nothing.
void TeSzukajMoichDanych::bDalejDalej(int page, bool &allow)
{
    allow = true;
    if (page != 1)
        return;
    // The label still holds the warning that Search left there, so the error repeats that text.
    if (m_found.isEmpty())
        RaiseError(lbCzekaj->Caption());
    const int index = lbTozsamosci->ItemIndex();
    // The index is negative when no row is chosen.
    if (index < 0 || index >= m_found.size())
        RaiseError(QStringLiteral(u"Wybierz jakąś tożsamość z listy."));
    // path() drops the marker's file name, so what remains is the identity's own folder.
    m_folder = WithTrailingBackslash(QFileInfo(m_found.at(index)).path());
    lbWybranoTozsamosc->SetCaption(m_folder);
    lbPlikiInfo->ShowWait(QStringLiteral(u"Trwa wyszukiwanie danych w wybranej tożsamości"));
    m_files.clear();
    FindFiles(&m_files, QStringLiteral("*.dat"), m_folder);
    std::sort(m_files.begin(), m_files.end(),
              [](const QString &a, const QString &b) { return ComparePolishIgnoringCase(a, b) < 0; });
    QStringList shown;
    for (const QString &f : std::as_const(m_files))
        shown.append(EscapeMarkup(QFileInfo(f).fileName()));
    lbPliki->SetItems(shown);
    if (!m_files.isEmpty())
        lbPlikiInfo->ShowInfo(QStringLiteral("Oto lista znalezionych danych:"));
    else
        lbPlikiInfo->ShowWarning(QStringLiteral(u"Nie znalazłem żadnych danych!"));
    // With no files both values stay 0 and the captions are made from that. The total is 64-bit,
    // as the sizes together may pass 2 GB.
    TDateTime newest = 0;
    qint64 total = 0;
    for (int i = 0; i < m_files.size(); ++i) {
        UiHooks().ShowProgress(i + 1, int(m_files.size()), QFileInfo(m_files.at(i)).fileName());
        newest = std::max(newest, FileDateTimeOf(m_files.at(i)));
        total += FileSizeOf(m_files.at(i));
    }
    lbPlikiData->SetCaption(RelativeDateText(newest));
    lbPlikiRozmiar->SetCaption(SizeText(total, true));
    UiHooks().ClearProgress();
}

// Runs at the wizard's last step: splits m_folder into the root and the identity's name, asks, and
// switches. The figures in the question come from the captions and m_files that bDalejDalej
// filled.
void TeSzukajMoichDanych::bDalejAfterFastEnd()
{
    const QString folder = m_folder;
    const QString parent = ParentFolderPath(folder);
    // For "/srv/dane/Firma/" the part after the parent is "Firma/"; removing the slashes leaves
    // "Firma", whether or not the parent path ends with one.
    QString name = folder.mid(parent.size());
    name.remove(QLatin1Char('/'));
    // The folders are tested again because the disk may have changed since the search, such as a
    // removable drive taken out.
    if (folder.isEmpty() || name.isEmpty() || !QFileInfo(folder).isDir() || !QFileInfo(parent).isDir())
        RaiseError(QStringLiteral(u"Wybierz jakiś folder tożsamości!"));
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy użyć danych zawartych w ") + folder + QStringLiteral("?\r\n") +
                                 QStringLiteral(u"Folder przechowywania tożsamości zostanie przełączony na ") +
                                 UpperText(parent) + QStringLiteral("\r\n") +
                                 QStringLiteral(u"Zostanie ustawiona tożsamość: ") + UpperText(name) +
                                 QStringLiteral("\r\n") + QStringLiteral(u"Zostanie udostępnione razem ") +
                                 lbPlikiRozmiar->Caption() + QStringLiteral(" danych w ") +
                                 QString::number(m_files.size()) + QStringLiteral(" plikach\r\n") +
                                 QStringLiteral("Ostatnia aktualizacja danych: ") + lbPlikiData->Caption()))
        return;
    // The root is a global that SwitchIdentity relies on, so it is set before the call. If the
    // switch fails, the old value returns and the running program keeps its own root.
    const QString oldRoot = IdentitiesRootFolder;
    IdentitiesRootFolder = parent;
    LogError(QStringLiteral("Wyszukano tożsamość ") + name + QStringLiteral(" w folderze ") + folder);
    try {
        // Stores the three values and starts the fresh copy, which uses them.
        SwitchIdentity(name, folder);
    } catch (...) {
        IdentitiesRootFolder = oldRoot;
        throw;
    }
}
