#include "net/CabFile.h"

#include "core/Cp1250.h"
#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/FileHelpers.h"
#include "core/TextCase.h"
#include "platform/AtomicFile.h"
#include "platform/FileSwap.h"
#include "platform/WorkPlaces.h"
#include "ui/StepWork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <libgcab.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <exception>
#include <future>
#include <mutex>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A work on a thread of its own cancelled when the window's side leaves
// another way than at its end (an error of this thread): it stops at its next
// block instead of being waited for to its end.
struct TCancelUnlessEnded {
    GCancellable *Cancel;
    bool Ended = false;
    ~TCancelUnlessEnded()
    {
        if (!Ended)
            g_cancellable_cancel(Cancel);
    }
};

// The makers' address named in the advice of the error messages.
const char16_t kSupportAddress[] = u"pomoc@morwek.example";

// A cabinet folder holds at most 65535 data blocks of 32 KB.
constexpr qint64 kBlockSize = 32768;
constexpr qint64 kMaxBlocks = 65535;
constexpr qint64 kMaxCabinetSize = 0x7FFFFFFF;

// ---- GLib ownership --------------------------------------------------------------

template <typename T>
struct TGObjectUnref {
    void operator()(T *object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <typename T>
using TGObject = std::unique_ptr<T, TGObjectUnref<T>>;

class TGError {
public:
    TGError() = default;
    TGError(const TGError &) = delete;
    TGError &operator=(const TGError &) = delete;
    ~TGError() { Clear(); }
    GError **Out()
    {
        Clear();
        return &m_error;
    }
    bool IsSet() const { return m_error != nullptr; }
    int Code() const { return m_error ? m_error->code : 0; }
    bool Matches(GQuark domain, int code) const { return m_error && g_error_matches(m_error, domain, code); }
    // The library's text, folded into the program's character set.
    QString Text() const { return m_error ? FoldToCp1250(QString::fromUtf8(m_error->message)) : QString(); }

private:
    void Clear()
    {
        if (m_error)
            g_error_free(m_error);
        m_error = nullptr;
    }
    GError *m_error = nullptr;
};

QByteArray LocalPath(const QString &path) { return QFile::encodeName(path); }

// ---- Error messages --------------------------------------------------------------

QString KindText(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral(u"Brak błędu.");
    case 1:
        return QStringLiteral(u"Nie można otworzyć pliku, który miał być spakowany.");
    case 2:
        return QStringLiteral(u"Nie można odczytać pliku, który miał być spakowany.");
    case 3:
        return QStringLiteral(u"Brak pamięci.");
    case 4:
        return QStringLiteral(u"Nie można utworzyć pliku tymczasowego.");
    case 5:
        return QStringLiteral(u"Nieznany typ kompresji.");
    case 6:
        return QStringLiteral(u"Nie można utworzyć pliku archiwum.");
    case 7:
        return QStringLiteral(u"Przerwano operację.");
    case 8:
        return QStringLiteral(u"Nie udało się skompresować danych.");
    default:
        return QStringLiteral("Unknown error");
    }
}

[[noreturn]] void RaiseCabError(int kind, int code, const QString &detail)
{
    QString text = QString::number(code) + QStringLiteral(": ") + KindText(kind) + QStringLiteral("\r\n");
    if (!detail.isEmpty())
        text += detail + QStringLiteral("\r\n");
    text += QStringLiteral(u"Jeśli ten błąd jest nieoczekiwany, poinformuj o nim producenta ") +
            QStringLiteral(u"programu. Opisz dokładnie problem maile na adres ") + QString::fromUtf16(kSupportAddress) +
            QStringLiteral(" ") + QStringLiteral(u"albo użyj opcji Kontaktu Technicznego w programie.");
    throw ECABFileError(text);
}

QString WithReason(const QString &detail, const TGError &error)
{
    return error.IsSet() ? detail + QStringLiteral(" (") + error.Text() + QLatin1Char(')') : detail;
}

// ---- Names and dates inside the archive -------------------------------------------

// The entry's name: UTF-8 with the archive's flag, else Windows-1250; '/'
// between folders.
QString EntryName(GCabFile *file)
{
    const QByteArray raw(gcab_file_get_name(file));
    QString name = (gcab_file_get_attributes(file) & GCAB_FILE_ATTRIBUTE_NAME_IS_UTF) ? QString::fromUtf8(raw)
                                                                                        : DecodeCp1250(raw);
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name;
}

// The name under which an entry is packed: RelPath, '\', the file name.
QString PackedName(const TCABFileEntry &entry, const QString &fileName)
{
    QString folder = entry.RelPath;
    folder.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (folder.startsWith(QLatin1Char('\\')))
        folder.remove(0, 1);
    if (folder.isEmpty())
        return fileName;
    if (!folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('\\');
    return folder + fileName;
}

// Stores the local time of the file's last write (the archive's fields hold
// a local time, with 2-second steps, from 1980 to 2107).
void SetEntryDate(GCabFile *file, time_t when)
{
    struct tm t {};
    localtime_r(&when, &t);
    int year = t.tm_year + 1900, month = t.tm_mon + 1, day = t.tm_mday;
    int hour = t.tm_hour, minute = t.tm_min, second = t.tm_sec;
    if (year < 1980) {
        year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    } else if (year > 2107) {
        year = 2107, month = 12, day = 31, hour = 23, minute = 59, second = 58;
    }
    if (second > 59)
        second = 59; // a leap second
    GDateTime *fields = g_date_time_new_utc(year, month, day, hour, minute, second);
    if (!fields)
        return;
    gcab_file_set_date_time(file, fields);
    g_date_time_unref(fields);
}

// The stored date and time as a local time; invalid when the fields do not
// form one.
QDateTime EntryDateTime(GCabFile *file)
{
    GDateTime *fields = gcab_file_get_date_time(file);
    if (!fields)
        return QDateTime();
    const QDate date(g_date_time_get_year(fields), g_date_time_get_month(fields), g_date_time_get_day_of_month(fields));
    const QTime time(g_date_time_get_hour(fields), g_date_time_get_minute(fields), g_date_time_get_second(fields));
    g_date_time_unref(fields);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

TDateTime EntryDate(GCabFile *file)
{
    const QDateTime stamp = EntryDateTime(file);
    return stamp.isValid() ? DateValue(stamp.date()) + EncodeTime(stamp.time().hour(), stamp.time().minute(),
                                                                     stamp.time().second())
                           : 0;
}

// ---- Reading an archive -------------------------------------------------------------

struct TLoadedCabinet {
    TGObject<GFile> File;
    TGObject<GFileInputStream> Stream;
    TGObject<GCabCabinet> Cabinet;
    std::vector<GCabFile *> Files; // owned by the cabinet, in the archive's order
};

bool LoadCabinet(const QString &path, TLoadedCabinet &cab)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    TGError error;
    cab.File.reset(g_file_new_for_path(LocalPath(path).constData()));
    cab.Stream.reset(g_file_read(cab.File.get(), nullptr, error.Out()));
    if (!cab.Stream)
        return false;
    cab.Cabinet.reset(gcab_cabinet_new());
    if (!gcab_cabinet_load(cab.Cabinet.get(), G_INPUT_STREAM(cab.Stream.get()), nullptr, error.Out()))
        return false;
    GPtrArray *folders = gcab_cabinet_get_folders(cab.Cabinet.get());
    for (guint i = 0; folders && i < folders->len; ++i) {
        GSList *files = gcab_folder_get_files(GCAB_FOLDER(g_ptr_array_index(folders, i)));
        for (GSList *l = files; l; l = l->next)
            cab.Files.push_back(GCAB_FILE(l->data));
        g_slist_free(files);
    }
    return true;
}

// ---- Confining extraction to the target --------------------------------------------

// The entry's path below the target, parts joined by '/'; empty when the name
// is absolute, names a drive, holds "..", or has no file name.
QString SafeRelativePath(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')))
        return QString();
    const QStringList parts = name.split(QLatin1Char('/'));
    QStringList kept;
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (i == 0 && part.size() >= 2 && part.at(1) == QLatin1Char(':') && part.at(0).isLetter())
            return QString(); // "C:\…" or "C:…"
        if (part == QLatin1String(".."))
            return QString();
        if (part.isEmpty() || part == QLatin1String(".")) {
            if (i == parts.size() - 1)
                return QString();
            continue;
        }
        kept.append(part);
    }
    return kept.join(QLatin1Char('/'));
}

bool IsInside(const QString &root, const QString &path)
{
    if (root == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

QString Child(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

enum class TFolderResult { Ready, Outside, Failed };

// Finds or makes the folders below root one level at a time, so that a
// symbolic link on the way is followed only when it stays inside root.
TFolderResult PrepareFolder(const QString &root, const QString &relative, QString &folder)
{
    folder = root;
    if (relative.isEmpty())
        return TFolderResult::Ready;
    for (const QString &part : relative.split(QLatin1Char('/'))) {
        const QString next = Child(folder, part);
        const QByteArray local = LocalPath(next);
        struct stat st {};
        if (::lstat(local.constData(), &st) != 0) {
            if (::mkdir(local.constData(), 0777) != 0 && errno != EEXIST)
                return TFolderResult::Failed;
            if (::lstat(local.constData(), &st) != 0)
                return TFolderResult::Failed;
        }
        if (S_ISLNK(st.st_mode)) {
            const QString resolved = QFileInfo(next).canonicalFilePath();
            if (resolved.isEmpty() || !IsInside(root, resolved))
                return TFolderResult::Outside;
            if (!QFileInfo(resolved).isDir())
                return TFolderResult::Failed;
            folder = resolved;
        } else if (S_ISDIR(st.st_mode)) {
            folder = next;
        } else {
            return TFolderResult::Failed;
        }
    }
    return TFolderResult::Ready;
}

void SetLastWriteTime(const QString &path, const QDateTime &stamp)
{
    if (!stamp.isValid())
        return;
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_NOW;
    times[1].tv_sec = static_cast<time_t>(stamp.toSecsSinceEpoch());
    times[1].tv_nsec = 0;
    ::utimensat(AT_FDCWD, LocalPath(path).constData(), times, AT_SYMLINK_NOFOLLOW);
}

// ---- The extraction pass ----------------------------------------------------------

struct TJob {
    QString Name;
    QString Staged;
    QString Dest;
    qint64 Size = 0;
    QDateTime Stamp;
};

// What the extraction will take, decided on the calling thread before the
// library writes anything (the questions are asked there).
struct TExtractState {
    TCABFile *Self = nullptr;
    bool All = false;
    QString WantedUpper;
    QString Root;
    QString Staging;
    std::vector<TJob> Jobs;
    QHash<const GCabFile *, size_t> JobOf; // the entries taken: their job
    QSet<QString> Claimed;
    // The archive's entries (upper case), and the answer given for each
    // entry whose partner asked already.
    QSet<QString> Names;
    QHash<QString, bool> PairAnswers;
    QStringList Refused;
    QStringList Failed;
    bool Matched = false;
};

// Decides whether the entry is taken and where it goes; true when taken.
bool TakeFile(GCabFile *file, TExtractState &state)
{
    const QString name = EntryName(file);
    if (!state.All && UpperText(name) != state.WantedUpper)
        return FALSE;
    state.Matched = true;

    const QString relative = SafeRelativePath(name);
    if (relative.isEmpty()) {
        state.Refused.append(name);
        return FALSE;
    }
    const int slash = relative.lastIndexOf(QLatin1Char('/'));
    QString folder;
    switch (PrepareFolder(state.Root, slash < 0 ? QString() : relative.left(slash), folder)) {
    case TFolderResult::Outside:
        state.Refused.append(name);
        return FALSE;
    case TFolderResult::Failed:
        state.Failed.append(name);
        return FALSE;
    case TFolderResult::Ready:
        break;
    }
    const QString dest = Child(folder, relative.mid(slash + 1));

    struct stat st {};
    const bool onDisk = ::lstat(LocalPath(dest).constData(), &st) == 0;
    if (onDisk && S_ISDIR(st.st_mode)) {
        state.Failed.append(name);
        return FALSE;
    }
    // An entry written with its partner or not at all: one answer for both.
    const QString partner = state.All && state.Self->PartnerOf ? state.Self->PartnerOf(name) : QString();
    const auto answered = state.PairAnswers.constFind(UpperText(name));
    if (answered != state.PairAnswers.cend()) {
        if (!answered.value()) {
            state.Failed.append(name);
            return FALSE;
        }
    } else if (!partner.isEmpty() && state.Names.contains(UpperText(partner))) {
        const QString partnerDest = Child(folder, partner.mid(partner.lastIndexOf(QLatin1Char('/')) + 1));
        struct stat partnerSt {};
        const bool partnerThere =
            ::lstat(LocalPath(partnerDest).constData(), &partnerSt) == 0 || state.Claimed.contains(partnerDest);
        bool overwrite = true;
        if ((onDisk || partnerThere || state.Claimed.contains(dest)) && state.Self->OnOverWritePair)
            state.Self->OnOverWritePair(dest, partnerDest, state.Self, overwrite);
        state.PairAnswers.insert(UpperText(partner), overwrite);
        if (!overwrite) {
            state.Failed.append(name);
            return FALSE;
        }
    } else if (onDisk || state.Claimed.contains(dest)) {
        bool overwrite = true;
        if (state.Self->OnOverWriteFile)
            state.Self->OnOverWriteFile(dest, state.Self, overwrite);
        if (!overwrite) {
            state.Failed.append(name);
            return FALSE;
        }
    }

    const QString staged = QString::number(state.Jobs.size() + 1);
    gcab_file_set_extract_name(file, staged.toUtf8().constData());
    state.JobOf.insert(file, state.Jobs.size());
    state.Jobs.push_back({name, Child(state.Staging, staged), dest, gcab_file_get_size(file), EntryDateTime(file)});
    state.Claimed.insert(dest);
    return true;
}

// The extracting thread's view: which entries it takes (fixed before it
// starts), and the job of the file it writes now, read by the calling
// thread between its slices.
struct TExtractRun {
    const QHash<const GCabFile *, size_t> *JobOf = nullptr;
    std::atomic<qint64> Current{-1};
};

gboolean OnExtractFile(GCabFile *file, gpointer data)
{
    auto &run = *static_cast<TExtractRun *>(data);
    const auto job = run.JobOf->constFind(file);
    if (job == run.JobOf->cend())
        return FALSE;
    run.Current = qint64(job.value());
    return TRUE;
}

// The new files put in place all together or none (TFileSwap): each with
// its mode and the date the archive states while still in the working
// folder, so that the rename takes them along. False, everything as
// before, when one could not be put in place (error then says why). The
// put-in-place flushes the new files, its record and the folders, so it
// runs on a thread of its own while the window answers; nothing stops it
// once begun.
bool PlaceAll(TFileSwap &swap, const std::vector<TJob> &jobs, int fileMode)
{
    for (const TJob &job : jobs) {
        if (fileMode >= 0)
            ::chmod(LocalPath(job.Staged).constData(), mode_t(fileMode));
        SetLastWriteTime(job.Staged, job.Stamp);
        swap.Add(job.Dest);
    }
    QString error;
    const bool placed = RunOnThreadInSteps<bool>(QStringLiteral(u"Zastępuję pliki w folderze docelowym"),
                                                 [&swap, &error] { return swap.PutInPlace(&error); });
    if (!placed)
        LogError(error);
    return placed;
}

std::function<void(const std::function<bool()> &)> &cabExtractingHook()
{
    static std::function<void(const std::function<bool()> &)> hook;
    return hook;
}

// ---- Writing ---------------------------------------------------------------------------

std::function<void(const std::function<bool()> &)> &cabWritingHook()
{
    static std::function<void(const std::function<bool()> &)> hook;
    return hook;
}

std::function<void(const char *)> &archiveStepHook()
{
    static std::function<void(const char *)> hook;
    return hook;
}

// The writing thread's state, read by the calling thread between its slices.
struct TCompressState {
    GCabFile *Current = nullptr; // the writing thread's own
    std::atomic<qint64> Done{0}; // the bytes of the files handed over before the current one
    mutable std::mutex Mutex;
    QString CurrentPath; // under Mutex
    QString Temporary;   // under Mutex: the file being written, once made
    int TemporaryLock = -1; // under Mutex: held on it while it is this run's

    QString Path(QString TCompressState::*which) const
    {
        std::lock_guard lock(Mutex);
        return this->*which;
    }
    void SetPath(QString TCompressState::*which, const QString &path)
    {
        std::lock_guard lock(Mutex);
        this->*which = path;
    }
};

gboolean OnWriteFile(GCabFile *file, gpointer data)
{
    auto &state = *static_cast<TCompressState *>(data);
    if (state.Current)
        state.Done += gcab_file_get_size(state.Current);
    state.Current = file;
    if (GFile *source = gcab_file_get_file(file)) {
        char *path = g_file_get_path(source);
        state.SetPath(&TCompressState::CurrentPath, QFile::decodeName(path));
        g_free(path);
    }
    return TRUE;
}

// The temporary file of an archive being written: "CAB" + random + this
// ending. Held locked (flock) while it is written, so that what a killed
// run left is told from a run under way by the lock, and from any other
// file by its name.
const QString kTemporaryEnding = QStringLiteral(".morwek-archiwum.tmp");

bool IsArchiveTemporaryName(const QString &name)
{
    return name.startsWith(QLatin1String("CAB")) && name.endsWith(kTemporaryEnding) &&
           name.size() > 3 + kTemporaryEnding.size();
}

// A new file beside the archive for writing it, locked. Archives hold data
// files: private to the owner (or the group of a shared folder) from their
// creation on.
TGObject<GFileOutputStream> CreateTemporary(const QString &folder, TCompressState &state, TGError &error)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path =
            Child(folder, QStringLiteral("CAB") + QString::number(QRandomGenerator::global()->generate64(), 36) +
                              kTemporaryEnding);
        TGObject<GFile> file(g_file_new_for_path(LocalPath(path).constData()));
        // A cleaning by another copy waits until the new file is locked.
        const TFolderMakingLock making(folder);
        TGObject<GFileOutputStream> stream(g_file_create(file.get(), G_FILE_CREATE_PRIVATE, nullptr, error.Out()));
        if (stream) {
            ::chmod(LocalPath(path).constData(), mode_t(PrivateFileMode(folder)));
            const int lock = ::open(LocalPath(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            if (lock >= 0)
                ::flock(lock, LOCK_EX);
            std::lock_guard guard(state.Mutex);
            state.Temporary = path;
            state.TemporaryLock = lock;
        }
        if (stream || !error.Matches(G_IO_ERROR, G_IO_ERROR_EXISTS))
            return stream;
    }
    return nullptr;
}

// Whatever ends the writing, the temporary file it began is gone unless it
// was put in place; its lock goes with it.
// Once nothing of the writing is left beside the archive, the folder is
// no longer remembered for the next start.
struct TRemoveTemporary {
    TCompressState &State;
    TWorkPlace &Place;
    bool Kept = false;
    ~TRemoveTemporary()
    {
        std::lock_guard guard(State.Mutex);
        bool gone = true;
        if (!Kept && !State.Temporary.isEmpty())
            gone = QFile::remove(State.Temporary) || !QFileInfo::exists(State.Temporary);
        if (State.TemporaryLock >= 0)
            ::close(State.TemporaryLock);
        State.TemporaryLock = -1;
        if (gone)
            Place.Forget();
    }
};

// A file to pack, checked before anything is written.
struct TSource {
    QString Path;
    QByteArray Name; // inside the archive, UTF-8
    struct stat Stat;
};

// The list's files, each opened and checked (a regular file, a name of its
// own in the archive); the total of their sizes.
std::vector<TSource> CheckSources(const TCABFileContents &contents, qint64 &totalSize)
{
    std::vector<TSource> sources;
    QSet<QByteArray> names;
    totalSize = 0;
    for (int i = 0; i < contents.Count(); ++i) {
        const TCABFileEntry &entry = contents.GetEntry(i);
        const QString path = QFileInfo(entry.Name).absoluteFilePath();
        TSource source{path, {}, {}};
        const int fd = ::open(LocalPath(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            RaiseCabError(1, errno, QStringLiteral("Plik: ") + path);
        const int statResult = ::fstat(fd, &source.Stat);
        const int statError = errno;
        ::close(fd);
        if (statResult != 0)
            RaiseCabError(2, statError, QStringLiteral("Plik: ") + path);
        if (!S_ISREG(source.Stat.st_mode))
            RaiseCabError(1, EISDIR, QStringLiteral("Plik: ") + path);
        const QString packed = PackedName(entry, QFileInfo(path).fileName());
        source.Name = packed.toUtf8();
        if (names.contains(source.Name))
            RaiseCabError(8, 0, QStringLiteral(u"Dwa pliki o tej samej nazwie w archiwum: ") + packed);
        names.insert(source.Name);
        totalSize += source.Stat.st_size;
        sources.push_back(source);
    }
    if ((totalSize + kBlockSize - 1) / kBlockSize > kMaxBlocks)
        RaiseCabError(8, 0, QStringLiteral(u"Pliki do spakowania zajmują więcej niż 2 GB."));
    return sources;
}

// The cabinet of one folder holding the files (strong compression, LZX, is
// not written: MSZIP stands in for it); packedSizes the sizes its entries
// record.
TGObject<GCabCabinet> BuildCabinet(const std::vector<TSource> &sources, TCompressionType type,
                                   std::vector<qint64> &packedSizes)
{
    TGObject<GCabCabinet> cabinet(gcab_cabinet_new());
    TGObject<GCabFolder> folder(gcab_folder_new(type == typNone ? GCAB_COMPRESSION_NONE : GCAB_COMPRESSION_MSZIP));
    TGError error;
    packedSizes.clear();
    for (const TSource &source : sources) {
        TGObject<GFile> file(g_file_new_for_path(LocalPath(source.Path).constData()));
        TGObject<GCabFile> cabFile(gcab_file_new_with_file(source.Name.constData(), file.get()));
        SetEntryDate(cabFile.get(), source.Stat.st_mtime);
        if (!gcab_folder_add_file(folder.get(), cabFile.get(), FALSE, nullptr, error.Out()))
            RaiseCabError(1, error.Code(), WithReason(QStringLiteral("Plik: ") + source.Path, error));
        guint32 attributes = GCAB_FILE_ATTRIBUTE_ARCH;
        for (char c : source.Name)
            if (static_cast<unsigned char>(c) >= 0x80)
                attributes |= GCAB_FILE_ATTRIBUTE_NAME_IS_UTF;
        gcab_file_set_attributes(cabFile.get(), attributes);
        packedSizes.push_back(gcab_file_get_size(cabFile.get()));
    }
    qint64 packedTotal = 0;
    for (qint64 size : packedSizes)
        packedTotal += size;
    if ((packedTotal + kBlockSize - 1) / kBlockSize > kMaxBlocks)
        RaiseCabError(8, 0, QStringLiteral(u"Pliki do spakowania zajmują więcej niż 2 GB."));
    if (!gcab_cabinet_add_folder(cabinet.get(), folder.get(), error.Out()))
        RaiseCabError(8, error.Code(), error.Text());
    return cabinet;
}

// The writing thread's work: the cabinet into a new temporary file beside
// the archive, closed and flushed; its size. Raises for a failure, a stop,
// a file whose size changed since it was added (the entries record each
// file's size then and the library reads each file to its end: it would
// shift every later file of the archive), or an archive too large.
qint64 WriteTemporary(GCabCabinet *cabinet, const std::vector<TSource> &sources,
                      const std::vector<qint64> &packedSizes, const QString &target, GCancellable *cancel,
                      TCompressState &state)
{
    TGError failure; // this thread's own
    TGObject<GFileOutputStream> out = CreateTemporary(QFileInfo(target).absolutePath(), state, failure);
    if (!out)
        RaiseCabError(6, failure.Code(), WithReason(QStringLiteral("Archiwum: ") + target, failure));
    const QString temporary = state.Path(&TCompressState::Temporary);
    if (cabWritingHook())
        cabWritingHook()([&] { return bool(g_cancellable_is_cancelled(cancel)); });
    const bool written =
        gcab_cabinet_write_simple(cabinet, G_OUTPUT_STREAM(out.get()), OnWriteFile, &state, cancel, failure.Out());
    if (!written) {
        g_output_stream_close(G_OUTPUT_STREAM(out.get()), nullptr, nullptr);
        const QString current = state.Path(&TCompressState::CurrentPath);
        RaiseCabError(8, failure.Code(),
                      WithReason(current.isEmpty() ? QStringLiteral("Archiwum: ") + target
                                                   : QStringLiteral("Plik: ") + current,
                                 failure));
    }
    if (!g_output_stream_close(G_OUTPUT_STREAM(out.get()), nullptr, failure.Out()))
        RaiseCabError(6, failure.Code(), WithReason(QStringLiteral("Archiwum: ") + target, failure));
    for (size_t i = 0; i < sources.size(); ++i) {
        struct stat now {};
        if (::stat(LocalPath(sources[i].Path).constData(), &now) != 0 || now.st_size != packedSizes[i])
            RaiseCabError(2, 0, QStringLiteral(u"Plik zmienił się w czasie pakowania: ") + sources[i].Path);
    }
    const qint64 size = QFileInfo(temporary).size();
    if (size > kMaxCabinetSize)
        RaiseCabError(8, 0, QStringLiteral(u"Archiwum byłoby większe niż 2 GB."));
    // On the disk before it takes the archive's name.
    ArchiveStep("fsync");
    const int fd = ::open(LocalPath(temporary).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const bool flushed = fd >= 0 && ::fsync(fd) == 0;
    const int flushError = errno;
    if (fd >= 0)
        ::close(fd);
    if (!flushed)
        RaiseCabError(6, flushError, QStringLiteral("Archiwum: ") + target);
    return size;
}

// The complete temporary file takes the archive's name, and the folder is
// flushed.
void PutArchiveInPlace(const QString &temporary, const QString &target)
{
    ArchiveStep("rename");
    if (::rename(LocalPath(temporary).constData(), LocalPath(target).constData()) != 0)
        RaiseCabError(6, errno, QStringLiteral("Archiwum: ") + target);
    ArchiveStep("fsync-folder");
    const int dir = ::open(LocalPath(QFileInfo(target).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// The writing (tens of megabytes compressed take seconds) runs on a thread
// of its own while this thread waits a slice at a time: the window answers,
// the strip shows how far it is, and Esc stops it (the silent abort).
qint64 WriteInSteps(TCABFile *self, GCabCabinet *cabinet, const std::vector<TSource> &sources,
                    const std::vector<qint64> &packedSizes, const QString &target, TCompressState &state)
{
    TGObject<GCancellable> cancel(g_cancellable_new());
    std::future<qint64> writing = std::async(std::launch::async, [&] {
        return WriteTemporary(cabinet, sources, packedSizes, target, cancel.get(), state);
    });
    // Left another way than whole (an error of this thread): the writing
    // stops at its next block instead of being waited for to its end.
    TCancelUnlessEnded cancelUnlessWhole{cancel.get()};
    const QString text = self->ProgressText.isEmpty() ? QStringLiteral(u"Pakuję ") + QFileInfo(target).fileName()
                                                      : self->ProgressText;
    const qint64 total = self->TotalSize();
    const bool whole = RunInSteps([&](qint64 budgetNs, TStepProgress &progress) {
        const bool ended =
            writing.wait_for(std::chrono::nanoseconds(std::max<qint64>(budgetNs, 0))) == std::future_status::ready;
        // The files handed over so far, and the archive's bytes written.
        const qint64 done = state.Done;
        const QString temporary = state.Path(&TCompressState::Temporary);
        const qint64 written = temporary.isEmpty() ? 0 : QFileInfo(temporary).size();
        progress = {done, total, text + QStringLiteral(u" - zapisano ") + SizeToText(written)};
        if (self->OnCompressProgress)
            self->OnCompressProgress(self, done, total);
        return ended;
    });
    if (!whole) {
        // Stopped by the user: the thread ends at its next block.
        g_cancellable_cancel(cancel.get());
        writing.wait();
        RaiseUserAbort();
    }
    const qint64 size = writing.get();
    cancelUnlessWhole.Ended = true;
    return size;
}

} // namespace

// ---- The test seams ---------------------------------------------------------------

void SetCabWritingHook(std::function<void(const std::function<bool()> &stopped)> hook)
{
    cabWritingHook() = std::move(hook);
}

void SetCabExtractingHook(std::function<void(const std::function<bool()> &stopped)> hook)
{
    cabExtractingHook() = std::move(hook);
}

void SetArchiveStepHook(std::function<void(const char *step)> hook) { archiveStepHook() = std::move(hook); }

void ArchiveStep(const char *step)
{
    if (archiveStepHook())
        archiveStepHook()(step);
}

int RemoveLeftArchiveTemporaries(const QString &folder, int *failed)
{
    int removed = 0;
    if (failed)
        *failed = 0;
    const QStringList names = QDir(folder).entryList({QStringLiteral("CAB*") + kTemporaryEnding},
                                                     QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!IsArchiveTemporaryName(name))
            continue;
        const QByteArray path = LocalPath(Child(folder, name));
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        bool left = false;
        {
            // Not one another copy's backup has just made and is about to lock.
            const TFolderMakingLock making(folder);
            left = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        }
        if (left && ::unlink(path.constData()) == 0)
            ++removed;
        else if (left && failed)
            ++*failed;
        ::close(fd);
    }
    return removed;
}

// ---- TCABFileContents -------------------------------------------------------------------

TCABFileEntry &TCABFileContents::AddEntry()
{
    m_entries.push_back(std::make_unique<TCABFileEntry>());
    return *m_entries.back();
}

bool TCABFileContents::Contains(const QString &name) const
{
    for (const auto &entry : m_entries)
        if (SameTextIgnoringCase(entry->Name, name))
            return true;
    return false;
}

// ---- TCABFile ---------------------------------------------------------------------------------

TCABFile::TCABFile(QObject *owner) : QObject(owner) {}

TCABFile::~TCABFile() = default;

bool TCABFile::Compress()
{
    m_totalSize = 0;
    m_compressedSize = 0;
    if (m_contents.Count() == 0)
        return false; // a cabinet without files is not valid for other readers

    const std::vector<TSource> sources = CheckSources(m_contents, m_totalSize);
    std::vector<qint64> packedSizes;
    TGObject<GCabCabinet> cabinet = BuildCabinet(sources, CompressionType, packedSizes);
    const QString target = QFileInfo(CABFile).absoluteFilePath();
    // What killed writes of archives left in the folder goes first.
    RemoveLeftArchiveTemporaries(QFileInfo(target).absolutePath());

    // Written beside the archive under a temporary name and renamed when
    // complete, so a failure or a stop never leaves a cut archive under the
    // real name. The folder is remembered until then, so that the next
    // start removes what a kill left there, wherever the archive went.
    TWorkPlace place(TWorkKind::Backup, QFileInfo(target).absolutePath());
    TCompressState state;
    TRemoveTemporary removeTemporary{state, place};
    m_compressedSize = WriteInSteps(this, cabinet.get(), sources, packedSizes, target, state);
    PutArchiveInPlace(state.Path(&TCompressState::Temporary), target);
    removeTemporary.Kept = true;

    if (OnCompressProgress)
        OnCompressProgress(this, m_totalSize, m_totalSize);
    return true;
}

void TCABFile::ReadContents()
{
    m_contents.Clear();
    TLoadedCabinet cab;
    if (!LoadCabinet(CABFile, cab))
        return;
    for (GCabFile *file : cab.Files) {
        TCABFileEntry &entry = m_contents.AddEntry();
        entry.Name = EntryName(file);
        entry.DisplayName = entry.Name.section(QLatin1Char('/'), -1);
        entry.Size = gcab_file_get_size(file);
        entry.Date = EntryDate(file);
    }
}

bool TCABFile::ExtractFile(const QString &name)
{
    QString wanted = name;
    wanted.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return ExtractionPass(false, wanted);
}

bool TCABFile::ExtractAll() { return ExtractionPass(true, QString()); }

bool TCABFile::ExtractionPass(bool all, const QString &wanted)
{
    m_refused.clear();
    m_failed.clear();
    m_written = 0;
    TLoadedCabinet cab;
    if (!LoadCabinet(CABFile, cab))
        return false;

    TExtractState state;
    state.Self = this;
    state.All = all;
    state.WantedUpper = UpperText(wanted);
    for (GCabFile *file : cab.Files)
        state.Names.insert(UpperText(EntryName(file)));

    const QString target = TargetPath.isEmpty() ? QDir::currentPath() : QFileInfo(TargetPath).absoluteFilePath();
    QDir().mkpath(target);
    state.Root = QFileInfo(target).canonicalFilePath();
    // What an earlier extraction killed on the way left here is finished
    // (or undone) and removed first.
    if (!state.Root.isEmpty())
        for (const QString &line : FinishLeftSwaps(state.Root))
            LogError(line);
    std::unique_ptr<TFileSwap> swap;
    if (!state.Root.isEmpty())
        swap = std::make_unique<TFileSwap>(state.Root);
    if (!swap || !swap->IsValid()) {
        for (GCabFile *file : cab.Files) {
            const QString entryName = EntryName(file);
            if (all || UpperText(entryName) == state.WantedUpper)
                m_failed.append(entryName);
        }
        return false;
    }
    state.Staging = swap->Folder();

    // What is taken, and every question about it, first, on this thread.
    for (GCabFile *file : cab.Files)
        TakeFile(file, state);

    // Then the archive is unpacked into the working folder on a thread of
    // its own (hundreds of megabytes take seconds) while this thread waits a
    // slice at a time: the window answers, the strip shows how far it is,
    // and Esc stops it. Nothing is put in place before it ended whole.
    bool passed = true;
    if (!state.Jobs.empty()) {
        qint64 total = 0;
        for (const TJob &job : state.Jobs)
            total += job.Size;
        TExtractRun run;
        run.JobOf = &state.JobOf;
        TGObject<GFile> stagingFolder(g_file_new_for_path(LocalPath(state.Staging).constData()));
        TGObject<GCancellable> cancel(g_cancellable_new());
        std::future<bool> extracting = std::async(std::launch::async, [&] {
            if (cabExtractingHook())
                cabExtractingHook()([&] { return bool(g_cancellable_is_cancelled(cancel.get())); });
            TGError error; // this thread's own
            return bool(gcab_cabinet_extract(cab.Cabinet.get(), stagingFolder.get(), OnExtractFile, nullptr, &run,
                                             cancel.get(), error.Out()));
        });
        // Left another way than at its end (an error of this thread): the
        // unpacking stops at its next write instead of being waited for.
        TCancelUnlessEnded cancelUnlessEnded{cancel.get()};
        const QString text =
            ProgressText.isEmpty() ? QStringLiteral(u"Wypakowuję ") + QFileInfo(CABFile).fileName() : ProgressText;
        qint64 shownJob = -1;
        const bool ended = RunInSteps([&](qint64 budgetNs, TStepProgress &progress) {
            const bool done =
                extracting.wait_for(std::chrono::nanoseconds(std::max<qint64>(budgetNs, 0))) == std::future_status::ready;
            const qint64 current = run.Current;
            qint64 before = 0;
            for (qint64 i = 0; i < current; ++i)
                before += state.Jobs[size_t(i)].Size;
            if (current >= 0) {
                const TJob &job = state.Jobs[size_t(current)];
                const qint64 written = std::min(job.Size, QFileInfo(job.Staged).size());
                progress = {before + written, total, text + QStringLiteral(" - ") + job.Name};
                if (OnDecompressProgress) {
                    if (current != shownJob)
                        OnDecompressProgress(this, job.Name, job.Size, 0);
                    OnDecompressProgress(this, job.Name, job.Size, written);
                }
                shownJob = current;
            } else {
                progress = {0, total, text};
            }
            return done;
        });
        if (!ended) {
            // Stopped by the user: the thread ends at its next write, and
            // nothing it wrote is put in place.
            g_cancellable_cancel(cancel.get());
            extracting.wait();
            cancelUnlessEnded.Ended = true;
            for (const TJob &job : state.Jobs)
                state.Failed.append(job.Name);
            m_refused = state.Refused;
            m_failed = state.Failed;
            RaiseUserAbort();
        }
        passed = extracting.get();
        cancelUnlessEnded.Ended = true;
        // Each file taken whole, as the archive states its size.
        for (const TJob &job : state.Jobs) {
            struct stat st {};
            passed = passed && ::lstat(LocalPath(job.Staged).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
                     st.st_size == job.Size;
        }
    }

    // All of them put in place, or none (a damaged archive, a failure of the
    // file system): then the folder is as it was.
    if (passed && PlaceAll(*swap, state.Jobs, FileMode)) {
        m_written = int(state.Jobs.size());
        if (OnDecompressProgress)
            for (const TJob &job : state.Jobs)
                OnDecompressProgress(this, job.Name, job.Size, job.Size);
    } else {
        for (const TJob &job : state.Jobs)
            state.Failed.append(job.Name);
    }
    m_refused = state.Refused;
    m_failed = state.Failed;

    if (all)
        return !cab.Files.empty() && m_written == static_cast<int>(cab.Files.size());
    return state.Matched && m_written > 0 && m_refused.isEmpty() && m_failed.isEmpty();
}
