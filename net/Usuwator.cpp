/*
 * Finds the installed programs of one family and their files, lets a profile or an age mark them,
 * and removes what is marked. ScanList fills one of five lists in m_lists; ApplyProfile and
 * CheckByAge set Checked on the items, which SummaryText and Remove read. The program scan also
 * collects m_productNames, which the shortcut scan matches against, so programs have to be scanned
 * first. PackChosenIdentities is a separate step that has to come before Remove, since it reads
 * files that Remove deletes. TRemover asks IsRemovablePath before deleting and gathers counts and
 * failures in one TUsuwatorWynik.
 */
#include "net/Usuwator.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/FileHelpers.h"
#include "core/Format.h"
#include "core/NumberWords.h"
#include "core/ProgramInfo.h"
#include "core/Settings.h"
#include "core/ShellOpen.h"
#include "core/SystemVersion.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "net/CabPack.h"
#include "net/InstallerCopy.h"
#include "platform/ProgramFolder.h"
#include "platform/RegistryStore.h"
#include "platform/SystemInfo.h"
#include "net/BackupArchives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The leading space belongs to the suffix: cutting the suffix off by its length then leaves the
// path without a trailing space.
const QString kUsuwator = QStringLiteral(" /usuwator");

// ---- Files without following links ------------------------------------------------

struct TEntry {
    bool Exists = false;
    bool IsDir = false; // a real folder, never a link to one
    qint64 Size = 0;
    TDateTime Date = 0;
};

// Uses lstat, so a link is described itself, and a link whose target is gone still exists. A path
// that cannot be examined for any reason comes back with Exists false. Folders get size 0, so sums
// of sizes count file contents only.
TEntry entryOf(const QString &path)
{
    TEntry e;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return e;
    e.Exists = true;
    e.IsDir = S_ISDIR(st.st_mode);
    e.Size = e.IsDir ? 0 : qint64(st.st_size);
    e.Date = DateTimeValue(QDateTime::fromSecsSinceEpoch(qint64(st.st_mtime)));
    return e;
}

// The files of a folder tree (links as themselves, never followed): their
// number and total size.
void treeFiles(const QString &folder, const std::function<void(const QString &, const TEntry &)> &onFile)
{
    // Folders still to read are kept in a list instead of recursing, so a deep tree does not use
    // up the call stack. The last one added is read next, which means the order of the files is
    // not sorted.
    QStringList pending{folder};
    while (!pending.isEmpty()) {
        const QString dir = pending.takeLast();
        // System is needed for QDir to list broken links and special files as well.
        const QStringList names =
            QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QString &name : names) {
            const QString path = WithTrailingBackslash(dir) + name;
            const TEntry e = entryOf(path);
            // A link to a folder has IsDir false, so it is handed to onFile and not entered.
            if (e.IsDir)
                pending.append(path);
            else if (e.Exists)
                onFile(path, e);
        }
    }
}

// The canonical form of a folder ("" when it does not exist), without a trailing '/'.
QString canonicalFolder(const QString &folder)
{
    if (folder.isEmpty())
        return QString();
    return QFileInfo(folder).canonicalFilePath();
}

// The path with the links of its folder resolved, the last name kept as it is.
QString resolvedPath(const QString &path)
{
    // Trailing slashes go first, otherwise the last name would be empty. If "/home/u/menu" is a
    // link to "/data/m", then "/home/u/menu/x.desktop" becomes "/data/m/x.desktop", while
    // x.desktop itself is not resolved even if it is a link.
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const int slash = p.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    const QString name = p.mid(slash + 1);
    // "." and ".." name another folder, so they cannot be kept as a last name and the whole path
    // is resolved: "/home/u/a/.." gives "/home/u". The empty name is the case of "/".
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return canonicalFolder(p);
    const QString parent = canonicalFolder(slash == 0 ? QStringLiteral("/") : p.left(slash));
    // A folder that does not exist makes the result empty, which callers treat as a refusal or a
    // stop. The last name itself does not have to exist.
    if (parent.isEmpty())
        return QString();
    return parent == QStringLiteral("/") ? QLatin1Char('/') + name : parent + QLatin1Char('/') + name;
}

// Whether path lies strictly inside root, compared name by name.
bool strictlyInside(const QString &path, const QString &root)
{
    // Without this test an empty root would split into no names and each non-empty path would
    // count as inside it.
    if (root.isEmpty())
        return false;
    const QStringList p = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList r = root.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (p.size() <= r.size())
        return false;
    // Whole names are compared, so "/home/ann2/x" is not inside "/home/ann", although the text
    // begins the same way.
    for (int i = 0; i < r.size(); ++i)
        if (p.at(i) != r.at(i))
            return false;
    return true;
}

// Ignores doubled and trailing slashes but not case. It resolves no links, so both paths should be
// in resolved form already.
bool sameComponents(const QString &a, const QString &b)
{
    return a.split(QLatin1Char('/'), Qt::SkipEmptyParts) == b.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// The folders that never go themselves.
QStringList protectedFolders()
{
    QStringList folders{HomeFolder(), DesktopFolder()};
    for (int code : {2, 3, 8, 10, 11, 14, 15})
        folders.append(SpecialFolderPath(code));
    // The root folder is on the list from the start. The others are added in canonical form,
    // because the paths compared with them have their links resolved; folders that do not exist
    // drop out.
    QStringList resolved{QStringLiteral("/")};
    for (const QString &f : std::as_const(folders)) {
        const QString c = canonicalFolder(f);
        if (!c.isEmpty() && !resolved.contains(c))
            resolved.append(c);
    }
    return resolved;
}

QString errnoReason(int code)
{
    switch (code) {
    case EACCES:
    case EPERM:
        return QStringLiteral(u"brak uprawnień");
    case EROFS:
        return QStringLiteral(u"nośnik tylko do odczytu");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral(u"plik jest w użyciu");
    // POSIX lets rmdir report a folder that is not empty with either of these two codes.
    case ENOTEMPTY:
    case EEXIST:
        return QStringLiteral(u"folder nie jest pusty");
    default:
        return QStringLiteral(u"błąd systemu nr ") + QString::number(code);
    }
}

// Removes entries with the *at calls, so that nothing on the way is followed
// as a link, and counts them.
class TRemover {
public:
    // Keeps a reference to the result, which therefore has to outlive the remover.
    explicit TRemover(TUsuwatorWynik &result) : m_result(result) {}

    // Removes the path (a folder with everything in it); true when it is gone.
    // asShortcut counts a removed file as a shortcut.
    bool Remove(const QString &path, bool asShortcut)
    {
        // Checked before anything is opened; a refused path is recorded with its reason and
        // nothing is touched.
        QString reason;
        if (!IsRemovablePath(path, &reason)) {
            fail(path, reason);
            return false;
        }
        const QString resolved = resolvedPath(path);
        // The check above has refused an empty path and the root folder, so there is a slash with
        // a name after it here.
        const int slash = resolved.lastIndexOf(QLatin1Char('/'));
        const QString parent = slash == 0 ? QStringLiteral("/") : resolved.left(slash);
        // The parent is held open and the entry is then addressed by name within it, so renaming a
        // folder higher up does not redirect the deletion.
        const int parentFd = ::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (parentFd < 0) {
            // With the parent gone the entry is gone too. That counts as success, but no counter
            // is raised.
            if (errno == ENOENT)
                return true;
            fail(path, errnoReason(errno));
            return false;
        }
        const bool ok = removeAt(parentFd, QFile::encodeName(resolved.mid(slash + 1)), path, asShortcut);
        ::close(parentFd);
        return ok;
    }

    // Removes the folder of a removed path when it is empty now, and so on up.
    void RemoveEmptyFolders(const QString &path)
    {
        // The last name may already be deleted, since only its folder is resolved here. If that
        // folder is gone as well, the text is empty, no slash is found and the loop ends.
        QString folder = resolvedPath(path);
        for (;;) {
            const int slash = folder.lastIndexOf(QLatin1Char('/'));
            if (slash <= 0)
                return;
            folder = folder.left(slash);
            // Climbs until a folder is not empty or may not be removed. After
            // "/home/u/vqx/dane/a.ini" it can remove "/home/u/vqx/dane" and then "/home/u/vqx",
            // and stops at the home folder "/home/u", which is protected.
            if (!IsRemovablePath(folder) || !QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                                     QDir::Hidden | QDir::System))
                return;
            // rmdir refuses a folder that has received a file since the test above, so that file
            // stays and the folder is reported.
            if (::rmdir(QFile::encodeName(folder).constData()) != 0) {
                fail(folder, errnoReason(errno));
                return;
            }
            ++m_result.Folders;
        }
    }

private:
    void fail(const QString &path, const QString &reason) { m_result.Failed.append({path, reason}); }

    // Removes one entry of an open folder, going down into a real folder first. shown is the path
    // used in reports; the system calls use only dirFd and name. An entry found missing counts as
    // removed without raising a counter.
    bool removeAt(int dirFd, const QByteArray &name, const QString &shown, bool asShortcut)
    {
        struct stat st {};
        if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                return true;
            fail(shown, errnoReason(errno));
            return false;
        }
        // Links take this branch as well: unlinkat removes the link and leaves its target alone.
        if (!S_ISDIR(st.st_mode)) {
            if (::unlinkat(dirFd, name.constData(), 0) != 0) {
                if (errno == ENOENT)
                    return true;
                fail(shown, errnoReason(errno));
                return false;
            }
            ++(asShortcut ? m_result.Shortcuts : m_result.Files);
            return true;
        }
        // If the folder was swapped for a link after fstatat looked at it, O_NOFOLLOW makes this
        // open fail instead of entering the target.
        const int fd = ::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            fail(shown, errnoReason(errno));
            return false;
        }
        // On success the DIR takes over fd, so closedir closes it. Only the failure branch closes
        // fd itself.
        DIR *dir = ::fdopendir(fd);
        if (!dir) {
            fail(shown, errnoReason(errno));
            ::close(fd);
            return false;
        }
        // All names are read before the first deletion, because POSIX leaves open what readdir
        // returns when the folder changes during the reading.
        QList<QByteArray> names;
        while (dirent *d = ::readdir(dir)) {
            const QByteArray n(d->d_name);
            if (n != "." && n != "..")
                names.append(n);
        }
        bool all = true;
        const QString base = WithTrailingBackslash(shown);
        // The call stands before "&& all", so one failure does not keep the remaining entries from
        // being tried. Files inside a folder count as files, not as shortcuts.
        for (const QByteArray &n : std::as_const(names))
            all = removeAt(fd, n, base + QFile::decodeName(n), false) && all;
        ::closedir(dir); // closes fd
        // A folder that still holds something is not tried, so the report names the entry that
        // failed and not its parents as well.
        if (!all)
            return false;
        if (::unlinkat(dirFd, name.constData(), AT_REMOVEDIR) != 0) {
            fail(shown, errnoReason(errno));
            return false;
        }
        ++m_result.Folders;
        return true;
    }

    TUsuwatorWynik &m_result;
};

// ---- Where the lists come from ------------------------------------------------------------

QString vqxHomeFolder() { return WithTrailingBackslash(HomeFolder()) + QStringLiteral("vqx/"); }

// The executable's path of an uninstall entry's "UninstallString" (empty
// when it is not one of this family's).
QString executableOfUninstallString(const QString &text)
{
    // The length test also refuses a text made of the suffix alone. "/home/u/vqx/abc /usuwator"
    // gives "/home/u/vqx/abc"; the case of the suffix does not matter.
    if (text.size() <= kUsuwator.size() || !text.endsWith(kUsuwator, Qt::CaseInsensitive))
        return QString();
    return text.left(text.size() - kUsuwator.size());
}

// The store's uninstall entries of this family: key name → executable.
QList<QPair<QString, QString>> uninstallEntries()
{
    QList<QPair<QString, QString>> entries;
    QStringList keys;
    // A failed read of the key names gives an empty list, not an error.
    if (!RegKeyNames(2, UninstallEntriesKey(), keys))
        return entries;
    for (const QString &key : std::as_const(keys)) {
        const QString exe = executableOfUninstallString(
            RegReadString(2, UninstallEntriesKey() + QLatin1Char('\\') + key, QStringLiteral("UninstallString"),
                          QString()));
        if (!exe.isEmpty())
            entries.append({key, exe});
    }
    return entries;
}

// Compares canonical paths, so a link to the running program counts as the program itself. A path
// that no longer exists gives false, so callers have to ask before deleting the file.
bool isRunningExecutable(const QString &path)
{
    const QString a = canonicalFolder(path);
    return !a.isEmpty() && a == canonicalFolder(ExecutablePath());
}

// The settings file of a program.
QString settingsFileOf(const QString &exe)
{
    // For a program that is not running the name is the executable's with ".ini" added:
    // "/home/u/vqx/abc" has "/home/u/vqx/abc.ini".
    return isRunningExecutable(exe) ? ExeSettingsFileName() : exe + QStringLiteral(".ini");
}

// The identities folders in use, stored or default.
QStringList identityRoots()
{
    QStringList roots{IdentitiesRootFolder};
    // An exception while reading the stored folders is swallowed, so the roots collected so far
    // and the defaults below are still searched.
    try {
        roots.append(ReadExeIniString(QStringLiteral(u"Tożsamości"), QStringLiteral("Folder"), QString()));
        roots.append(RegReadString(1, QStringLiteral(u"Software\\VQX\\Tożsamości"), QStringLiteral("Folder"),
                                   QString()));
    } catch (...) {
    }
    roots.append(DefaultIdentitiesRoot());
    roots.append(vqxHomeFolder() + QStringLiteral("dane/"));
    QStringList unique;
    QSet<QString> seen;
    for (const QString &r : std::as_const(roots)) {
        // The same folder can come from several sources or through a link; its canonical form is
        // kept once, in the order found. The slash added at the end is needed by scanIdentities,
        // which appends names directly.
        const QString c = canonicalFolder(r);
        if (!c.isEmpty() && !seen.contains(c)) {
            seen.insert(c);
            unique.append(WithTrailingBackslash(c));
        }
    }
    return unique;
}

bool containsIgnoringCase(const QString &text, const QString &part)
{
    // Each text contains the empty text, so without this test an empty name would match
    // everything.
    return !part.isEmpty() && UpperText(text).contains(UpperText(part));
}

// Gives the matching files sorted by name, then the links that the first listing left out. It
// looks only in the folder itself, not below it.
QStringList filesMatching(const QString &folder, const QStringList &masks)
{
    QStringList out;
    if (folder.isEmpty())
        return out;
    QDir dir(folder);
    // The masks are stored in dir, so they apply to the second listing below as well.
    dir.setNameFilters(masks);
    const QStringList names = dir.entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    for (const QString &n : names)
        out.append(WithTrailingBackslash(folder) + n);
    // Links to nothing are not "files" to QDir: they are launchers too.
    for (const QString &n : dir.entryList(QDir::System | QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot,
                                          QDir::Name)) {
        const QString p = WithTrailingBackslash(folder) + n;
        if (!out.contains(p) && QFileInfo(p).isSymLink() && !entryOf(p).IsDir)
            out.append(p);
    }
    return out;
}

TUsuwatorPozycja fileItem(const QString &path)
{
    const TEntry e = entryOf(path);
    TUsuwatorPozycja item;
    // Text is shown as markup and needs escaping, while Path stays raw because it is used to reach
    // the file.
    item.Text = EscapeMarkup(path);
    item.Path = path;
    item.Name = QFileInfo(path).fileName();
    item.Size = e.Size;
    item.Date = e.Date;
    return item;
}

// Dates count in days and the comparison is strict: exactly 14 days is not older than 14. A date
// of 0 counts as old.
bool olderThan(TDateTime date, int days) { return Now() - date > days; }

// Whether a program named by the store, the dates key or "~/vqx/" is one the
// uninstaller may remove: a file right in the program folder (its folder's
// links resolved) that the installer's list names, or the running program's
// own executable. A store entry can name any file ("~/.ssh/id_rsa /usuwator"):
// such a name is never a program to remove.
bool isInstalledProgram(const QString &path)
{
    const QString real = resolvedPath(path);
    const QString folder = canonicalFolder(ProgramFolder());
    const int slash = real.lastIndexOf(QLatin1Char('/'));
    // The folder has to be the program folder itself; a file in one of its subfolders does not
    // qualify.
    if (real.isEmpty() || folder.isEmpty() || slash < 0 || !sameComponents(real.left(slash), folder))
        return false;
    const QString name = real.mid(slash + 1);
    return name == ExecutableFileName() || ReadInstalledFiles(ProgramFolder()).contains(name);
}

} // namespace

QString UninstallEntriesKey() { return QStringLiteral(u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"); }

// Decides on the resolved path, so links in the folders above cannot disguise where an entry lies.
// With the home folder "/home/u" and the program folder "/home/u/vqx", "/home/u/a.txt" passes,
// "/home/u" is refused as protected and "/etc/x" as outside. reason may be null and is written
// only on refusal.
bool IsRemovablePath(const QString &path, QString *reason)
{
    auto refuse = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (!path.startsWith(QLatin1Char('/')))
        return refuse(QStringLiteral(u"niepełna ścieżka"));
    const QString resolved = resolvedPath(path);
    if (resolved.isEmpty())
        return refuse(QStringLiteral(u"folder nie istnieje"));
    for (const QString &f : protectedFolders())
        if (sameComponents(resolved, f))
            return refuse(QStringLiteral(u"folder chroniony"));
    // A program folder that does not exist gives an empty root, and nothing lies inside that, so
    // it does not widen what is allowed.
    if (!strictlyInside(resolved, canonicalFolder(HomeFolder())) &&
        !strictlyInside(resolved, canonicalFolder(ProgramFolder())))
        return refuse(QStringLiteral(u"poza folderem domowym i folderem programu"));
    return true;
}

// Falls back to ProgramName when the executable carries no product name. scanShortcuts and
// ApplyProfile match items by this text.
QString TUsuwator::ProductName()
{
    const QString product = GetProgramInfo(ExecutablePath()).Produkt;
    return product.isEmpty() ? ProgramName() : product;
}

// ---- Scanning --------------------------------------------------------------------------------

void TUsuwator::Scan(const TProgress &progress)
{
    // Indexed by the list number, so the texts have to follow the order of TUsuwatorLista.
    static const char16_t *const texts[ulIlosc] = {u"Wyszukuję programy", u"Wyszukuję tożsamości",
                                                  u"Wyszukuję kopie zapasowe", u"Wyszukuję skróty",
                                                  u"Wyszukuję programy i pliki"};
    for (int list = 0; list < ulIlosc; ++list) {
        if (progress)
            progress(QString::fromUtf16(texts[list]));
        ScanList(TUsuwatorLista(list));
    }
}

void TUsuwator::ScanList(TUsuwatorLista list)
{
    // A new scan replaces the items, so check marks set earlier on this list are lost. Scanning
    // ulSkroty alone uses the product names left by the latest program scan.
    m_lists[list].clear();
    switch (list) {
    case ulProgramy:
        scanPrograms();
        break;
    case ulTozsamosci:
        scanIdentities();
        break;
    case ulKopie:
        scanBackups();
        break;
    case ulSkroty:
        scanShortcuts();
        break;
    case ulInnePliki:
        scanOtherFiles();
        break;
    default:
        break;
    }
}

void TUsuwator::scanPrograms()
{
    m_productNames.clear();
    // Candidates with the product name their source knows (may be empty).
    QList<QPair<QString, QString>> candidates;
    QHash<QString, QString> storeNames; // canonical executable -> product named by its entry
    for (const auto &entry : uninstallEntries()) {
        QString name = RegReadString(2, UninstallEntriesKey() + QLatin1Char('\\') + entry.first,
                                     QStringLiteral("DisplayName"), QString());
        // The prefix is six characters long: "VQX | Abc" becomes "Abc".
        if (name.startsWith(QStringLiteral("VQX | ")))
            name = name.mid(6);
        candidates.append({entry.second, name});
        const QString real = canonicalFolder(entry.second);
        // Lets a program get its name from another entry that leads to the same file, for instance
        // when the first entry has no DisplayName.
        if (!real.isEmpty() && !name.isEmpty())
            storeNames.insert(real, name);
    }
    QStringList dated;
    // Here the names of the values are themselves the program paths.
    RegValueNames(1, QStringLiteral(u"Software\\VQX\\Daty"), dated);
    for (const QString &path : std::as_const(dated))
        candidates.append({path, QString()});
    const QString vqx = vqxHomeFolder();
    const QStringList inVqx = QDir(vqx).entryList(QDir::Files | QDir::Executable, QDir::Name);
    for (const QString &n : inVqx)
        candidates.append({vqx + n, QString()});

    QSet<QString> seen;
    const QString ownFile = ExecutableFileName();
    for (const auto &candidate : std::as_const(candidates)) {
        const QString &path = candidate.first;
        if (!path.startsWith(QLatin1Char('/')))
            continue;
        const TEntry e = entryOf(path);
        const QString real = canonicalFolder(path);
        // real joins seen only once a candidate is listed, so one dropped for lack of a product
        // name does not block a later candidate for the same file.
        if (!e.Exists || e.IsDir || real.isEmpty() || seen.contains(real) || !isInstalledProgram(path))
            continue;
        // The executable's own product name wins, then the name from the candidate's source, then
        // one from any uninstall entry for the same file. The running program's file name is the
        // last resort, and a file still without a name is not listed.
        QString product = GetProgramInfo(path).Produkt;
        if (product.isEmpty())
            product = candidate.second;
        if (product.isEmpty())
            product = storeNames.value(real);
        const QString fileName = QFileInfo(path).fileName();
        if (product.isEmpty() && fileName == ownFile)
            product = ProgramName();
        if (product.isEmpty())
            continue;
        seen.insert(real);
        TUsuwatorPozycja item = fileItem(path);
        item.Text = Format(QStringLiteral("<b>%s</b><br>%s"), {EscapeMarkup(product), EscapeMarkup(path)});
        item.Name = product;
        const TEntry settings = entryOf(settingsFileOf(path));
        // The date of the settings file replaces that of the executable when there is such a file.
        if (settings.Exists)
            item.Date = settings.Date;
        m_lists[ulProgramy].append(item);
        if (!m_productNames.contains(product))
            m_productNames.append(product);
    }
}

void TUsuwator::scanIdentities()
{
    const QString marker = IdentityMarkerFileName();
    QSet<QString> seen;
    for (const QString &root : identityRoots()) {
        // Every identity folder below the root; links are not followed.
        QStringList pending{root};
        while (!pending.isEmpty()) {
            const QString folder = pending.takeLast();
            const QStringList names =
                QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
            bool isIdentity = false;
            QStringList subfolders;
            for (const QString &n : names) {
                const QString path = folder + n;
                const TEntry e = entryOf(path);
                if (e.IsDir)
                    subfolders.append(path + QLatin1Char('/'));
                else if (e.Exists && SameTextIgnoringCase(n, marker))
                    isIdentity = true;
            }
            // A root is not listed as an identity even when it holds the marker; removing it would
            // take along everything stored below it.
            if (isIdentity && folder != root) {
                const QString real = canonicalFolder(folder);
                // One root can lie inside another, so the same identity may be reached twice.
                if (seen.contains(real))
                    continue;
                seen.insert(real);
                TUsuwatorPozycja item;
                item.Path = folder;
                // The trailing slash has to go first, because QFileInfo gives an empty file name
                // for a path that ends with one.
                item.Name = QFileInfo(folder.chopped(1)).fileName();
                item.Text = EscapeMarkup(folder);
                treeFiles(folder, [&item](const QString &, const TEntry &e) { item.Size += e.Size; });
                // Both the marker and the identity's settings must be old.
                item.Date = entryOf(folder + marker).Date;
                const TEntry ini = entryOf(folder + QStringLiteral("vqx.ini"));
                // The later of the two dates counts, so recent use of either file keeps the
                // identity from looking old. Without vqx.ini the marker's date stands alone.
                if (ini.Exists)
                    item.Date = std::max(item.Date, ini.Date);
                m_lists[ulTozsamosci].append(item);
                continue; // an identity's own folders are its data
            }
            // Reached for folders that are not identities, and for the root, whose subfolders are
            // searched on.
            pending.append(subfolders);
        }
    }
    // The walk returns folders in no useful order, so the list is sorted by path with Polish
    // collation.
    std::sort(m_lists[ulTozsamosci].begin(), m_lists[ulTozsamosci].end(),
              [](const TUsuwatorPozycja &a, const TUsuwatorPozycja &b) {
                  return ComparePolishIgnoringCase(a.Path, b.Path) < 0;
              });
}

void TUsuwator::scanBackups()
{
    QStringList folders;
    // If BackupFolder throws, the identity folders are searched all the same.
    try {
        folders.append(BackupFolder());
    } catch (...) {
    }
    folders.append(identityRoots());
    QSet<QString> seen;
    for (const QString &folder : std::as_const(folders)) {
        const QString real = canonicalFolder(folder);
        if (real.isEmpty() || seen.contains(real))
            continue;
        seen.insert(real);
        // The folder itself is searched, not its subfolders. The same folder may appear both as
        // backup folder and as identity root, hence the check against seen.
        for (const QString &f : filesMatching(WithTrailingBackslash(real), {QStringLiteral("vqxKopia*.cab")}))
            m_lists[ulKopie].append(fileItem(f));
    }
}

void TUsuwator::scanShortcuts()
{
    const QString home = canonicalFolder(HomeFolder());
    QSet<QString> seen;
    auto add = [this, &seen](const QString &path, const QString &name) {
        // The last name is not resolved, so a launcher that is a link and the launcher it points
        // to are two separate items.
        const QString real = resolvedPath(path);
        if (!seen.contains(real)) {
            seen.insert(real);
            TUsuwatorPozycja item = fileItem(path);
            item.Name = name;
            m_lists[ulSkroty].append(item);
        }
    };
    // The applications menus: launchers whose path below the menu names VQX.
    for (int code : {14, 15}) {
        const QString menu = canonicalFolder(SpecialFolderPath(code));
        if (menu.isEmpty() || menu == home) // no menu folder: the home folder is no menu
            continue;
        QStringList found;
        treeFiles(menu, [&found](const QString &path, const TEntry &) {
            if (path.endsWith(QStringLiteral(".desktop"), Qt::CaseInsensitive))
                found.append(path);
        });
        std::sort(found.begin(), found.end());
        for (const QString &path : std::as_const(found)) {
            // Drops the menu's own path and the slash after it: below "/home/u/apps" the file
            // "/home/u/apps/VQX/a.desktop" becomes "VQX/a.desktop". Only this part is searched for
            // VQX, so a menu that itself lies in a folder of that name does not match as a whole.
            const QString below = path.mid(menu.size() + 1);
            if (containsIgnoringCase(below, QStringLiteral("VQX")))
                add(path, below);
        }
    }
    // The desktop: launchers named after one of the programs.
    QStringList names = m_productNames;
    // The running program's launchers are found even when the program scan did not list it.
    if (!names.contains(ProductName()))
        names.append(ProductName());
    for (int code : {2, 3}) {
        const QString desktop = canonicalFolder(SpecialFolderPath(code));
        if (desktop.isEmpty())
            continue;
        for (const QString &path : filesMatching(WithTrailingBackslash(desktop), {QStringLiteral("*.desktop")})) {
            const QString fileName = QFileInfo(path).fileName();
            for (const QString &name : std::as_const(names))
                if (containsIgnoringCase(fileName, name)) {
                    add(path, fileName);
                    // One matching name is enough; the next file follows.
                    break;
                }
        }
    }
}

void TUsuwator::scanOtherFiles()
{
    static const QStringList masks{QStringLiteral("*.log"),   QStringLiteral("*.txt"),
                                   QStringLiteral("*instalacja.cab"), QStringLiteral("dane*.vqx"),
                                   QStringLiteral("*.stamp"), QStringLiteral("*.emf"),
                                   QStringLiteral("*.wmf"),   QStringLiteral("*.bmp")};
    // The program folder may hold the user's own files (a folder chosen by
    // hand, the home folder of an older install): only what the installer put
    // there, by its list, and the files the program names itself are listed.
    QSet<QString> installed;
    // Names with a slash lie in subfolders, and only files directly in the program folder are
    // looked at below.
    for (const QString &path : ReadInstalledFiles(ProgramFolder()))
        if (!path.contains(QLatin1Char('/')))
            installed.insert(path);
    QString exeBase = ExecutableFileName();
    // Cuts at the first dot: "abc.x.bin" gives "abc", and a name without a dot stays whole.
    exeBase.truncate(exeBase.indexOf(QLatin1Char('.')) >= 0 ? exeBase.indexOf(QLatin1Char('.')) : exeBase.size());
    const QStringList ownMasks{QStringLiteral("instaluj.log"),      QStringLiteral("Dziennik-*.log"),
                               exeBase + QStringLiteral("-*.log"),  QStringLiteral("NapiszDoVQX_*.txt"),
                               QStringLiteral("*instalacja.cab"),  QStringLiteral("dane*.vqx"),
                               QStringLiteral("*_sfx.cab.stamp")};
    const auto own = [&](const QString &name) {
        if (installed.contains(name))
            return true;
        for (const QString &mask : ownMasks)
            if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(mask),
                                   QRegularExpression::CaseInsensitiveOption)
                    .match(name)
                    .hasMatch())
                return true;
        // A server stamp of a file the program keeps.
        return name.endsWith(QStringLiteral(".stamp"), Qt::CaseInsensitive) && installed.contains(name.chopped(6));
    };
    // Two filters apply: masks limits the kinds of file, then own drops those that cannot be tied
    // to the program.
    for (const QString &f : filesMatching(ProgramFolder(), masks))
        if (own(QFileInfo(f).fileName()))
            m_lists[ulInnePliki].append(fileItem(f));
}

// ---- Choosing ----------------------------------------------------------------------------------

void TUsuwator::ApplyProfile(TUsuwatorProfil profile)
{
    // The profile sets Checked on each item of each list, so it overrides marks made before.
    const QString product = ProductName();
    const QString shortName = ExecutableFileName();
    // A program by its product name; a launcher also by the executable's short name.
    auto namesThis = [&](int list, const TUsuwatorPozycja &item) {
        return containsIgnoringCase(item.Name, product) ||
               (list == ulSkroty && containsIgnoringCase(item.Name, shortName));
    };
    for (int list = 0; list < ulIlosc; ++list)
        for (TUsuwatorPozycja &item : m_lists[list]) {
            bool on = false;
            switch (profile) {
            case upWybranyProgram:
                on = (list == ulProgramy || list == ulSkroty) && namesThis(list, item);
                break;
            case upMiejsceNaDysku:
                // Takes programs with 2005 or 2006 in their product name, backups more than 14
                // days old and all other files. Identities and shortcuts stay unmarked.
                on = (list == ulProgramy && (item.Name.contains(QStringLiteral("2005")) ||
                                             item.Name.contains(QStringLiteral("2006")))) ||
                     (list == ulKopie && olderThan(item.Date, 14)) || list == ulInnePliki;
                break;
            case upCalyPakiet:
                on = true;
                break;
            case upWybraneSkladniki:
                // Nothing is marked, which leaves the choice to be made item by item.
                break;
            }
            item.Checked = on;
        }
}

void TUsuwator::CheckByAge(TUsuwatorLista list, int tab)
{
    static const int days[] = {0, 14, 30, 90};
    // Tab 0 marks everything, tabs 1 to 3 mark what is older than 14, 30 or 90 days, and any other
    // tab clears the list. With tab 2 an item 31 days old is marked and one 20 days old is not.
    for (TUsuwatorPozycja &item : m_lists[list])
        item.Checked = tab == 0 || (tab >= 1 && tab <= 3 && olderThan(item.Date, days[tab]));
}

bool TUsuwator::AnythingChosen() const
{
    for (const auto &list : m_lists)
        for (const TUsuwatorPozycja &item : list)
            if (item.Checked)
                return true;
    return false;
}

int TUsuwator::ChosenFileCount() const
{
    int files = 0;
    for (int list = 0; list < ulIlosc; ++list)
        for (const TUsuwatorPozycja &item : m_lists[list]) {
            if (!item.Checked)
                continue;
            // An identity is a folder, so the files in it are counted from the disk at each call.
            // One identity with 12 files and two backups give 14.
            if (list == ulTozsamosci)
                treeFiles(item.Path, [&files](const QString &, const TEntry &) { ++files; });
            else
                ++files;
        }
    return files;
}

QString TUsuwator::SummaryText() const
{
    if (!AnythingChosen())
        return QStringLiteral(u"Wybierz komponenty, które chcesz usunąć.\r\nNa razie nic nie wybrano");
    int counts[ulIlosc] = {};
    qint64 total = 0;
    for (int list = 0; list < ulIlosc; ++list)
        for (const TUsuwatorPozycja &item : m_lists[list])
            if (item.Checked) {
                ++counts[list];
                total += item.Size;
            }
    // The "|" separates parts of the text, and OpinionText turns it into line breaks.
    // FormatCountWord takes the Polish forms for one, a few and many, the last after the number: 1
    // program, 2 programy, 5 programów.
    return QStringLiteral(u"Do usunięcia:|") + SizeText(total, true) + QStringLiteral("\r\n") +
           FormatCountWord(u"%d %s, ", u"program", u"programy", counts[ulProgramy], u"programów") +
           FormatCountWord(u"%d %s, ", u"tożsamość", u"tożsamości", counts[ulTozsamosci], u"tożsamości") +
           FormatCountWord(u"%d %s, ", u"inny plik", u"inne pliki", counts[ulInnePliki], u"innych plików") +
           FormatCountWord(u"%d %s", u"kopia zapasowa", u"kopie zapasowe", counts[ulKopie], u"kopii zapasowych") +
           QLatin1Char('|') + FormatCountWord(u"%d %s", u"plik", u"pliki", ChosenFileCount(), u"plików");
}

// ---- Removing ----------------------------------------------------------------------------------

QString TUsuwator::PackChosenIdentities()
{
    // Copies the marked identities into one archive on the desktop and returns its path, or an
    // empty text when they hold no files. Remove makes no copy of its own, so the order of the two
    // calls is up to the caller.
    QStringList files;
    for (const TUsuwatorPozycja &item : std::as_const(m_lists[ulTozsamosci]))
        if (item.Checked)
            treeFiles(item.Path, [&files](const QString &path, const TEntry &) {
                // A link's target is not the identity's data.
                if (!QFileInfo(path).isSymLink())
                    files.append(path);
            });
    if (files.isEmpty())
        return QString();
    files = WithoutPasswordFile(files);
    // The name carries the time to the minute: 5 March 2024, 14:07 gives "240305_1407".
    const QString cab = FreeArchiveName(WithTrailingBackslash(DesktopFolder()) +
                                        QStringLiteral("Usuwator_KopiaZapasowa_") +
                                        FormatDateTime(QStringLiteral("yymmdd_hhnn"), Now()) + QStringLiteral(".cab"));
    bool packed = false;
    try {
        packed = PackFilesToCab(files, cab, true);
    } catch (const EVqxIntBreak &) {
        throw;
    } catch (...) {
        packed = false;
    }
    if (!packed || !QFileInfo::exists(cab))
        RaiseError(QStringLiteral(u"Nie udało się wykonać kopii zapasowej!\r\nByć może zabrakło miejsca na dysku."));
    return cab;
}

// Goes through the lists in order and carries on after a failure, so one entry that cannot be
// removed ends up in Failed while the rest still go. Items keep their place in m_lists; a new scan
// is needed to drop the removed ones.
TUsuwatorWynik TUsuwator::Remove(bool wholeFamily, const TProgress &progress)
{
    TUsuwatorWynik result;
    TRemover remover(result);
    for (int list = 0; list < ulIlosc; ++list)
        for (const TUsuwatorPozycja &item : std::as_const(m_lists[list])) {
            if (!item.Checked)
                continue;
            if (progress)
                progress(item.Path);
            if (list == ulProgramy) {
                // Tested again at the moment of removal, since the installer's list or the folder
                // may have changed after the scan.
                if (!isInstalledProgram(item.Path)) {
                    result.Failed.append({item.Path, QStringLiteral(u"nie jest programem zainstalowanym w folderze "
                                                                    u"programu")});
                    continue;
                }
                // The entries naming this executable, known before it goes.
                const QString real = canonicalFolder(item.Path);
                QStringList entryKeys;
                for (const auto &entry : uninstallEntries()) {
                    const QString text = RegReadString(2, UninstallEntriesKey() + QLatin1Char('\\') + entry.first,
                                                       QStringLiteral("UninstallString"), QString());
                    // The space after the path keeps "/home/u/vqx/abc" from matching the entry of
                    // "/home/u/vqx/abc2". The canonical path is tried too, for entries that name
                    // the file without the link.
                    if (text.startsWith(item.Path + QLatin1Char(' ')) ||
                        (!real.isEmpty() && text.startsWith(real + QLatin1Char(' '))))
                        entryKeys.append(entry.first);
                }
                // Has to be worked out before the executable goes: afterwards isRunningExecutable
                // could no longer recognise it and the running program would get the wrong
                // settings name.
                const QString settings = settingsFileOf(item.Path);
                // Settings and uninstall entries go only once the executable is gone, so a program
                // that could not be deleted keeps both.
                if (remover.Remove(item.Path, false)) {
                    if (entryOf(settings).Exists && remover.Remove(settings, false))
                        remover.RemoveEmptyFolders(settings);
                    for (const QString &key : std::as_const(entryKeys))
                        if (RegDeleteKeyTree(2, UninstallEntriesKey() + QLatin1Char('\\') + key))
                            ++result.RegistryBranches;
                }
            } else {
                remover.Remove(item.Path, list == ulSkroty);
            }
            remover.RemoveEmptyFolders(item.Path);
        }
    if (wholeFamily) {
        // The existence test keeps an absent branch from being counted as removed.
        if (RegistryKeyExists(1, QStringLiteral(u"Software\\VQX")) &&
            RegDeleteKeyTree(1, QStringLiteral(u"Software\\VQX")))
            ++result.RegistryBranches;
        QStringList keys;
        // Read afresh, because the entries of the programs removed above are already gone.
        RegKeyNames(2, UninstallEntriesKey(), keys);
        for (const QString &key : std::as_const(keys))
            if (key.startsWith(QStringLiteral("VQX"), Qt::CaseInsensitive) &&
                RegDeleteKeyTree(2, UninstallEntriesKey() + QLatin1Char('\\') + key))
                ++result.RegistryBranches;
    }
    return result;
}

QString TUsuwator::OpinionText(const QStringList &profileCaptions) const
{
    QString text = QStringLiteral("\r\n\r\n-----") + SummaryText().replace(QLatin1Char('|'), QStringLiteral("\r\n")) +
                   QStringLiteral("\r\n\r\n-----");
    // replace changes the string it is called on, so it works on a copy of the caption.
    for (const QString &caption : profileCaptions)
        text += QStringLiteral("\r\n") + HtmlToText(QString(caption).replace(QStringLiteral("<br>"), QStringLiteral(" ")));
    text += QStringLiteral("\r\n") + ProgramVersionText() + QStringLiteral("\r\n") + WindowsVersionName();
    return text;
}

QString TUsuwator::FinishedText(const TUsuwatorWynik &result)
{
    return QStringLiteral(u"Zakończyłem usuwanie.\r\nUsuniętych plików: ") + QString::number(result.Files) +
           QStringLiteral(u"\r\nUsuniętych folderów: ") + QString::number(result.Folders) +
           QStringLiteral(u"\r\nUsuniętych skrótów: ") + QString::number(result.Shortcuts) +
           QStringLiteral(u"\r\nUsuniętych gałęzi Rejestru: ") + QString::number(result.RegistryBranches) +
           QStringLiteral(u"\r\nZapraszamy na naszą stronę: ") + MakerSiteAddress();
}

QString TUsuwator::FailedText(const TUsuwatorWynik &result)
{
    // An empty result tells the caller that there is nothing to report.
    if (result.Failed.isEmpty())
        return QString();
    QString text = QStringLiteral(u"Nie wszystkie pliki mogły zostać usunięte.\r\nIlość plików: ") +
                   QString::number(result.Failed.size());
    for (const TUsuwatorBlad &f : result.Failed)
        text += QStringLiteral("\r\n") + f.Path + QStringLiteral(" - ") + f.Reason;
    return text;
}
