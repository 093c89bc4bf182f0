#include "platform/FileSwap.h"

#include "platform/WorkPlaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <optional>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kWorkPrefix = QStringLiteral(".morwek-zamiana-");
const QString kRecordSuffix = QStringLiteral(".zapis");
const QByteArray kRecordHead = "MORWEK-ZAMIANA 1";
const QByteArray kRecordEnd = "KONIEC";
// The record as it is written inside the working folder, before it takes
// its name beside it.
const QString kRecordInWork = QStringLiteral("zapis");
constexpr qint64 kRecordLimit = 16 * 1024 * 1024;

std::function<bool(const char *, const QString &)> &swapHook()
{
    static std::function<bool(const char *, const QString &)> hook;
    return hook;
}

QByteArray local(const QString &path) { return QFile::encodeName(path); }

// Every call that changes the disk or flushes it passes here: a test may
// make it fail (or stop the process) before it is made.
bool allowed(const char *call, const QString &path)
{
    if (swapHook() && !swapHook()(call, path)) {
        errno = EIO;
        return false;
    }
    return true;
}

bool exists(const QString &path)
{
    struct stat st {};
    return ::lstat(local(path).constData(), &st) == 0;
}

bool renamed(const QString &from, const QString &to)
{
    return allowed("rename", to) && ::rename(local(from).constData(), local(to).constData()) == 0;
}

bool unlinked(const QString &path)
{
    return allowed("unlink", path) && ::unlink(local(path).constData()) == 0;
}

bool flushedPath(const QString &path, bool folder)
{
    if (!allowed("fsync", path))
        return false;
    const int fd = ::open(local(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | (folder ? O_DIRECTORY : 0));
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QString child(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// ".morwek-zamiana-" and six letters or digits.
bool isWorkName(const QString &name) { return IsTemporaryFolderName(name, kWorkPrefix); }

// The files a swap writes in its working folder: the new files (numbered)
// and the record before it takes its name.
bool isWorkFile(const QString &name)
{
    if (name == kRecordInWork)
        return true;
    if (name.isEmpty())
        return false;
    for (QChar c : name)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The working folder opened and locked without waiting: -1 when it is not a
// folder or another swap holds it (busy then true).
int lockWork(const QString &folder, bool &busy) { return LockFolderWithoutWaiting(folder, &busy); }

// Removes the files a swap writes in its working folder, then the folder;
// anything else found there keeps it. True when it is gone.
bool removeWork(const QString &folder)
{
    const QDir dir(folder);
    bool ok = true;
    for (const QString &name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        struct stat st {};
        const QString path = child(folder, name);
        if (!isWorkFile(name) || ::lstat(local(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
            ok = false;
            continue;
        }
        ok = unlinked(path) && ok;
    }
    return ok && allowed("rmdir", folder) && ::rmdir(local(folder).constData()) == 0;
}

struct TEntry {
    QString Staged;
    QString Dest;
    QString Aside;
};

// The swap's state: its root, its working folder and the files.
struct TSwapState {
    QString Root;
    QString Work;
    QString Record;
    std::vector<TEntry> Entries;
};

QString idOf(const QString &work) { return QFileInfo(work).fileName().mid(kWorkPrefix.size()); }

QString asideOf(const QString &dest, const QString &id)
{
    const QFileInfo info(dest);
    return child(info.path(), QLatin1Char('.') + info.fileName() + QStringLiteral(".morwek-stary-") + id);
}

QString relativeTo(const QString &root, const QString &path)
{
    QString rel = path.mid(root.size());
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    return rel;
}

QByteArray recordText(const TSwapState &swap)
{
    QByteArray text = kRecordHead + '\n';
    for (const TEntry &e : swap.Entries)
        text += QUrl::toPercentEncoding(relativeTo(swap.Root, e.Dest)) + '\t' +
                QUrl::toPercentEncoding(relativeTo(swap.Root, e.Aside)) + '\n';
    return text + kRecordEnd + '\n';
}

// Reads back what recordText wrote; false for anything else (a relative
// name leading out of the root included).
bool parseRecord(const QByteArray &text, TSwapState &swap)
{
    QList<QByteArray> lines = text.split('\n');
    if (lines.size() < 3 || lines.first() != kRecordHead || !lines.last().isEmpty() ||
        lines.at(lines.size() - 2) != kRecordEnd)
        return false;
    const auto safe = [](const QString &rel) {
        if (rel.isEmpty() || rel.startsWith(QLatin1Char('/')))
            return false;
        for (const QString &part : rel.split(QLatin1Char('/')))
            if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
                return false;
        return true;
    };
    for (qsizetype i = 1; i < lines.size() - 2; ++i) {
        const QList<QByteArray> fields = lines.at(i).split('\t');
        if (fields.size() != 2)
            return false;
        const QString dest = QString::fromUtf8(QByteArray::fromPercentEncoding(fields.at(0)));
        const QString aside = QString::fromUtf8(QByteArray::fromPercentEncoding(fields.at(1)));
        if (!safe(dest) || !safe(aside))
            return false;
        swap.Entries.push_back({child(swap.Work, QString::number(i)), child(swap.Root, dest), child(swap.Root, aside)});
    }
    return true;
}

// Each old file aside and the new one into its name, in order; a file
// already in place is passed over. False at the first call that fails, or
// when a new file is neither in the working folder nor in its place.
bool forward(const TSwapState &swap)
{
    for (const TEntry &e : swap.Entries) {
        const bool dest = exists(e.Dest);
        if (!exists(e.Staged)) {
            if (!dest)
                return false;
            continue;
        }
        if (dest) {
            // A file where the old one was set aside already is nobody's
            // this swap knows of: it is not destroyed.
            if (exists(e.Aside) || !renamed(e.Dest, e.Aside))
                return false;
        }
        if (!renamed(e.Staged, e.Dest))
            return false;
    }
    return true;
}

// Undoes forward, in the reverse order: each new file in place goes back
// to the working folder and the old one back to its name. False when a call
// failed (it goes on with the others).
bool back(const TSwapState &swap)
{
    bool ok = true;
    for (auto e = swap.Entries.rbegin(); e != swap.Entries.rend(); ++e) {
        if (!exists(e->Staged) && exists(e->Dest) && !renamed(e->Dest, e->Staged)) {
            ok = false;
            continue;
        }
        if (exists(e->Aside) && !renamed(e->Aside, e->Dest))
            ok = false;
    }
    return ok;
}

QStringList foldersOf(const TSwapState &swap)
{
    QStringList folders{swap.Root};
    for (const TEntry &e : swap.Entries) {
        const QString folder = QFileInfo(e.Dest).path();
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

// A folder that is no longer one (it was moved away meanwhile) holds
// nothing of the swap: only a failed flush of one there counts.
bool flushFolders(const TSwapState &swap)
{
    bool ok = true;
    for (const QString &folder : foldersOf(swap)) {
        struct stat st {};
        if (::stat(local(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode))
            ok = flushedPath(folder, true) && ok;
    }
    return ok;
}

// After forward: the renames on the disk, the old files gone (only those
// whose new file is in place), then the record, then the working folder.
bool endForward(const TSwapState &swap)
{
    if (!flushFolders(swap))
        return false;
    for (const TEntry &e : swap.Entries)
        if (exists(e.Aside) && exists(e.Dest) && !unlinked(e.Aside))
            return false;
    if (!flushFolders(swap) || !unlinked(swap.Record) || !flushedPath(swap.Root, true))
        return false;
    removeWork(swap.Work);
    return true;
}

// After back: the same without old files to remove.
bool endBack(const TSwapState &swap)
{
    if (!flushFolders(swap) || !unlinked(swap.Record) || !flushedPath(swap.Root, true))
        return false;
    removeWork(swap.Work);
    return true;
}

// Finishes the swap (or undoes it); the line for the log, ok false when the
// swap is still there, finished whether it was carried out (not undone).
QString finish(const TSwapState &swap, bool &ok, bool &finished)
{
    ok = true;
    finished = false;
    if (forward(swap)) {
        finished = true;
        if (endForward(swap))
            return QStringLiteral(u"Dokończyłem przerwane zastępowanie plików w folderze ") + swap.Root;
        ok = false;
        return QStringLiteral(u"Nie udało się dokończyć zastępowania plików w folderze ") + swap.Root +
               QStringLiteral(u"; jego zapis pozostał: ") + swap.Record;
    }
    if (back(swap) && endBack(swap))
        return QStringLiteral(u"Wycofałem przerwane zastępowanie plików w folderze ") + swap.Root;
    ok = false;
    return QStringLiteral(u"Nie udało się ani dokończyć, ani wycofać zastępowania plików w folderze ") + swap.Root +
           QStringLiteral(u"; jego zapis pozostał: ") + swap.Record;
}

} // namespace

struct TFileSwap::TPrivate {
    TSwapState Swap;
    // The folder remembered for the next start, from before anything is
    // made there until nothing of the swap is left.
    std::optional<TWorkPlace> Place;
    int Lock = -1;
    QString Error;
    bool Recorded = false;
};

TFileSwap::TFileSwap(const QString &root) : d(std::make_unique<TPrivate>())
{
    d->Swap.Root = root;
    while (d->Swap.Root.size() > 1 && d->Swap.Root.endsWith(QLatin1Char('/')))
        d->Swap.Root.chop(1);
    d->Place.emplace(TWorkKind::Swap, d->Swap.Root);
    if (!d->Place->IsValid()) {
        d->Error = d->Place->Error();
        return;
    }
    QByteArray pattern = local(child(d->Swap.Root, kWorkPrefix + QStringLiteral("XXXXXX")));
    const TFolderMakingLock making(d->Swap.Root);
    if (!::mkdtemp(pattern.data())) {
        d->Error = d->Swap.Root + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    d->Swap.Work = QFile::decodeName(pattern);
    d->Swap.Record = d->Swap.Work + kRecordSuffix;
    bool busy = false;
    d->Lock = lockWork(d->Swap.Work, busy);
    if (d->Lock < 0) {
        d->Error = d->Swap.Work + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        ::rmdir(pattern.constData());
        d->Swap.Work.clear();
    }
}

TFileSwap::~TFileSwap()
{
    // A recorded swap, or a working folder that could not go, is the next
    // start's: the folder stays remembered for it.
    bool left = d->Recorded;
    if (!d->Swap.Work.isEmpty() && !d->Recorded && exists(d->Swap.Work))
        left = !removeWork(d->Swap.Work);
    if (d->Lock >= 0)
        ::close(d->Lock);
    if (d->Place && !left && allowed("unlink", d->Place->Entry()))
        d->Place->Forget();
}

bool TFileSwap::IsValid() const { return d->Lock >= 0; }

QString TFileSwap::Error() const { return d->Error; }

QString TFileSwap::Folder() const { return d->Swap.Work; }

QString TFileSwap::StagedName(int n) const { return QString::number(n + 1); }

void TFileSwap::Add(const QString &dest)
{
    const int n = int(d->Swap.Entries.size());
    d->Swap.Entries.push_back({child(d->Swap.Work, StagedName(n)), dest, asideOf(dest, idOf(d->Swap.Work))});
}

bool TFileSwap::PutInPlace(QString *error)
{
    const auto fail = [&](const QString &what) {
        const QString text = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        if (error)
            *error = text;
        d->Error = text;
        return false;
    };
    if (!IsValid())
        return fail(d->Swap.Root);
    if (d->Swap.Entries.empty())
        return true;
    // The new files and the working folder on the disk before the record
    // says they are there.
    for (const TEntry &e : d->Swap.Entries)
        if (!flushedPath(e.Staged, false))
            return fail(e.Staged);
    if (!flushedPath(d->Swap.Work, true))
        return fail(d->Swap.Work);
    // The folder remembered on the disk before the record it leads to.
    if (!allowed("fsync", d->Place->Entry()) || !d->Place->Flush())
        return fail(d->Place->Entry());
    const QString draft = child(d->Swap.Work, kRecordInWork);
    {
        const QByteArray text = recordText(d->Swap);
        if (!allowed("record", draft))
            return fail(draft);
        const int fd = ::open(local(draft).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return fail(draft);
        qint64 done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(fd, text.constData() + done, size_t(text.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        const bool written = done == text.size() && allowed("fsync", draft) && ::fsync(fd) == 0;
        ::close(fd);
        if (!written)
            return fail(draft);
    }
    // From the record's rename on, the next start finishes the swap.
    if (!renamed(draft, d->Swap.Record))
        return fail(d->Swap.Record);
    d->Recorded = true;
    if (!flushedPath(d->Swap.Root, true)) {
        // The record may not be on the disk: nothing was moved yet.
        const int saved = errno;
        if (unlinked(d->Swap.Record))
            d->Recorded = false;
        errno = saved;
        return fail(d->Swap.Root);
    }
    if (forward(d->Swap)) {
        if (!endForward(d->Swap)) {
            // Every file is in place: what is left beside them goes at the next start.
            return true;
        }
        d->Recorded = false;
        return true;
    }
    const int saved = errno;
    if (back(d->Swap) && endBack(d->Swap))
        d->Recorded = false;
    errno = saved;
    return fail(QStringLiteral(u"Nie udało się podmienić plików w folderze ") + d->Swap.Root);
}

QStringList FinishLeftSwaps(const QString &rootPath, QStringList *problems)
{
    TLeftSwapsDealtWith dealtWith;
    return FinishLeftSwaps(rootPath, problems, dealtWith);
}

QStringList FinishLeftSwaps(const QString &rootPath, QStringList *problems, TLeftSwapsDealtWith &dealtWith)
{
    const auto problem = [&](const QString &line) {
        if (problems)
            problems->append(line);
        return line;
    };
    QStringList lines;
    QString root = rootPath;
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return lines;
    const QStringList names =
        QDir(root).entryList({kWorkPrefix + QLatin1Char('*')}, QDir::AllEntries | QDir::Hidden | QDir::System |
                                                                   QDir::NoDotAndDotDot);
    QSet<QString> recorded;
    for (const QString &name : names) {
        if (!name.endsWith(kRecordSuffix) || !isWorkName(name.chopped(kRecordSuffix.size())))
            continue;
        TSwapState swap;
        swap.Root = root;
        swap.Work = child(root, name.chopped(kRecordSuffix.size()));
        swap.Record = child(root, name);
        recorded.insert(QFileInfo(swap.Work).fileName());
        struct stat st {};
        if (::lstat(local(swap.Record).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kRecordLimit)
            continue;
        bool busy = false;
        const int lock = lockWork(swap.Work, busy);
        if (busy)
            continue; // a swap under way
        QFile file(swap.Record);
        QByteArray text;
        if (file.open(QIODevice::ReadOnly))
            text = file.readAll();
        bool ok = false, finished = false;
        if (!parseRecord(text, swap))
            lines.append(problem(QStringLiteral(u"Zapis zastępowania plików jest nieczytelny, pozostawiłem go: ") +
                                 swap.Record));
        else if (const QString line = finish(swap, ok, finished); ok) {
            lines.append(line);
            ++(finished ? dealtWith.Finished : dealtWith.Undone);
        } else
            lines.append(problem(line));
        if (lock >= 0)
            ::close(lock);
    }
    for (const QString &name : names) {
        if (!isWorkName(name) || recorded.contains(name))
            continue;
        bool busy = false;
        const QString work = child(root, name);
        int lock = -1;
        {
            // Not one another copy has just made and is about to lock.
            const TFolderMakingLock making(root);
            lock = lockWork(work, busy);
        }
        if (lock < 0)
            continue;
        if (!removeWork(work))
            lines.append(problem(QStringLiteral(u"Nie udało się usunąć folderu roboczego przerwanego odtwarzania: ") + work));
        ::close(lock);
    }
    return lines;
}

void SetFileSwapHook(std::function<bool(const char *call, const QString &path)> hook) { swapHook() = std::move(hook); }

bool IsTemporaryFolderName(const QString &name, const QString &prefix)
{
    if (!name.startsWith(prefix) || name.size() != prefix.size() + 6)
        return false;
    for (QChar c : name.mid(prefix.size()))
        if (!(c.isLetterOrNumber() && c.unicode() < 128))
            return false;
    return true;
}

TFolderMakingLock::TFolderMakingLock(const QString &folder)
{
    m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    while (::flock(m_fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
    }
}

TFolderMakingLock::~TFolderMakingLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int LockFolderWithoutWaiting(const QString &folder, bool *busy)
{
    if (busy)
        *busy = false;
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (busy)
            *busy = errno == EWOULDBLOCK;
        ::close(fd);
        return -1;
    }
    return fd;
}
