#include "net/CabWriting.h"
#include "net/CabLibrary.h"

#include "core/ErrorRoutines.h"
#include "core/FileHelpers.h"
#include "platform/AtomicFile.h"
#include "platform/FileSwap.h"
#include "platform/FinishedFile.h"
#include "platform/WorkPlaces.h"
#include "ui/StepWork.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <future>
#include <mutex>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// The temporary file of an archive being written: "CAB" + random + this
// ending. Held locked (flock) while it is written, so that what a killed
// run left is told from a run under way by the lock, and from any other
// file by its name.
namespace {

const QString kTemporaryEnding = QStringLiteral(".morwek-archiwum.tmp");

} // namespace

bool IsArchiveTemporaryName(const QString &name)
{
    return name.startsWith(QLatin1String("CAB")) && name.endsWith(kTemporaryEnding) &&
           name.size() > 3 + kTemporaryEnding.size();
}

QString ArchiveTemporaryPattern() { return QStringLiteral("CAB*") + kTemporaryEnding; }

namespace {

// The makers' address named in the advice of the error messages.
const char16_t kSupportAddress[] = u"pomoc@morwek.example";

// A cabinet folder holds at most 65535 data blocks of 32 KB.
constexpr qint64 kBlockSize = 32768;
constexpr qint64 kMaxBlocks = 65535;
constexpr qint64 kMaxCabinetSize = 0x7FFFFFFF;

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
        return QStringLiteral(u"Nieznany błąd.");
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

// ---- Writing ---------------------------------------------------------------------------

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

// A new file beside the archive for writing it, locked. Archives hold data
// files: private to the owner (or the group of a shared folder) from their
// creation on.
TGObject<GFileOutputStream> CreateTemporary(const QString &folder, TCompressState &state, TGError &error)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path =
            CabChildPath(folder, QStringLiteral("CAB") + QString::number(QRandomGenerator::global()->generate64(), 36) +
                              kTemporaryEnding);
        TGObject<GFile> file(g_file_new_for_path(CabLocalPath(path).constData()));
        // A cleaning by another copy waits until the new file is locked.
        const TFolderMakingLock making(folder);
        TGObject<GFileOutputStream> stream(g_file_create(file.get(), G_FILE_CREATE_PRIVATE, nullptr, error.Out()));
        if (stream) {
            ::chmod(CabLocalPath(path).constData(), mode_t(PrivateFileMode(folder)));
            const int lock = ::open(CabLocalPath(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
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
        const int fd = ::open(CabLocalPath(path).constData(), O_RDONLY | O_CLOEXEC);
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
        TGObject<GFile> file(g_file_new_for_path(CabLocalPath(source.Path).constData()));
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
    if (CabWritingHook())
        CabWritingHook()([&] { return bool(g_cancellable_is_cancelled(cancel)); });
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
        if (::stat(CabLocalPath(sources[i].Path).constData(), &now) != 0 || now.st_size != packedSizes[i])
            RaiseCabError(2, 0, QStringLiteral(u"Plik zmienił się w czasie pakowania: ") + sources[i].Path);
    }
    const qint64 size = QFileInfo(temporary).size();
    if (size > kMaxCabinetSize)
        RaiseCabError(8, 0, QStringLiteral(u"Archiwum byłoby większe niż 2 GB."));
    // On the disk before it takes the archive's name.
    ArchiveStep("fsync");
    const int fd = ::open(CabLocalPath(temporary).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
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
    // The file was flushed on the writing thread.
    const int err = PutFileInPlace(-1, CabLocalPath(temporary), CabLocalPath(target), TPutFlush::Folder,
                                   [] { ArchiveStep("fsync-folder"); });
    if (err != 0)
        RaiseCabError(6, err, QStringLiteral("Archiwum: ") + target);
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

void WriteCabinet(TCABFile &cab, qint64 &totalSize, qint64 &compressedSize)
{
    const std::vector<TSource> sources = CheckSources(cab.CABFileContents(), totalSize);
    std::vector<qint64> packedSizes;
    TGObject<GCabCabinet> cabinet = BuildCabinet(sources, cab.CompressionType, packedSizes);
    const QString target = QFileInfo(cab.CABFile).absoluteFilePath();
    // What killed writes of archives left in the folder goes first.
    RemoveLeftArchiveTemporaries(QFileInfo(target).absolutePath());

    // Written beside the archive under a temporary name and renamed when
    // complete, so a failure or a stop never leaves a cut archive under the
    // real name. The folder is remembered until then, so that the next
    // start removes what a kill left there, wherever the archive went.
    TWorkPlace place(TWorkKind::Backup, QFileInfo(target).absolutePath());
    TCompressState state;
    TRemoveTemporary removeTemporary{state, place};
    compressedSize = WriteInSteps(&cab, cabinet.get(), sources, packedSizes, target, state);
    PutArchiveInPlace(state.Path(&TCompressState::Temporary), target);
    removeTemporary.Kept = true;
}
