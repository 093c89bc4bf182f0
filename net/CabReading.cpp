#include "net/CabReading.h"
#include "net/CabLibrary.h"

#include "core/Cp1250.h"
#include "core/Dates.h"
#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/TextCase.h"
#include "platform/FileSwap.h"
#include "ui/StepWork.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

// ---- Loading an archive -------------------------------------------------------------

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
    cab.File.reset(g_file_new_for_path(CabLocalPath(path).constData()));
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
enum class TFolderResult { Ready, Outside, Failed };

// Finds or makes the folders below root one level at a time, so that a
// symbolic link on the way is followed only when it stays inside root.
TFolderResult PrepareFolder(const QString &root, const QString &relative, QString &folder)
{
    folder = root;
    if (relative.isEmpty())
        return TFolderResult::Ready;
    for (const QString &part : relative.split(QLatin1Char('/'))) {
        const QString next = CabChildPath(folder, part);
        const QByteArray local = CabLocalPath(next);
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
    ::utimensat(AT_FDCWD, CabLocalPath(path).constData(), times, AT_SYMLINK_NOFOLLOW);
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
    const QString dest = CabChildPath(folder, relative.mid(slash + 1));

    struct stat st {};
    const bool onDisk = ::lstat(CabLocalPath(dest).constData(), &st) == 0;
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
        const QString partnerDest = CabChildPath(folder, partner.mid(partner.lastIndexOf(QLatin1Char('/')) + 1));
        struct stat partnerSt {};
        const bool partnerThere =
            ::lstat(CabLocalPath(partnerDest).constData(), &partnerSt) == 0 || state.Claimed.contains(partnerDest);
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
    state.Jobs.push_back({name, CabChildPath(state.Staging, staged), dest, gcab_file_get_size(file), EntryDateTime(file)});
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
            ::chmod(CabLocalPath(job.Staged).constData(), mode_t(fileMode));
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
} // namespace

void ReadCabinetContents(const QString &path, TCABFileContents &contents)
{
    contents.Clear();
    TLoadedCabinet loaded;
    if (!LoadCabinet(path, loaded))
        return;
    for (GCabFile *file : loaded.Files) {
        TCABFileEntry &entry = contents.AddEntry();
        entry.Name = EntryName(file);
        entry.DisplayName = entry.Name.section(QLatin1Char('/'), -1);
        entry.Size = gcab_file_get_size(file);
        entry.Date = EntryDate(file);
    }
}

bool ExtractFromCabinet(TCABFile &cab, bool all, const QString &wanted, QStringList &refused, QStringList &failed,
                        int &writtenCount)
{
    refused.clear();
    failed.clear();
    writtenCount = 0;
    TLoadedCabinet loaded;
    if (!LoadCabinet(cab.CABFile, loaded))
        return false;

    TExtractState state;
    state.Self = &cab;
    state.All = all;
    state.WantedUpper = UpperText(wanted);
    for (GCabFile *file : loaded.Files)
        state.Names.insert(UpperText(EntryName(file)));

    const QString target = cab.TargetPath.isEmpty() ? QDir::currentPath() : QFileInfo(cab.TargetPath).absoluteFilePath();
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
        for (GCabFile *file : loaded.Files) {
            const QString entryName = EntryName(file);
            if (all || UpperText(entryName) == state.WantedUpper)
                failed.append(entryName);
        }
        return false;
    }
    state.Staging = swap->Folder();

    // What is taken, and every question about it, first, on this thread.
    for (GCabFile *file : loaded.Files)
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
        TGObject<GFile> stagingFolder(g_file_new_for_path(CabLocalPath(state.Staging).constData()));
        TGObject<GCancellable> cancel(g_cancellable_new());
        std::future<bool> extracting = std::async(std::launch::async, [&] {
            if (CabExtractingHook())
                CabExtractingHook()([&] { return bool(g_cancellable_is_cancelled(cancel.get())); });
            TGError error; // this thread's own
            return bool(gcab_cabinet_extract(loaded.Cabinet.get(), stagingFolder.get(), OnExtractFile, nullptr, &run,
                                             cancel.get(), error.Out()));
        });
        // Left another way than at its end (an error of this thread): the
        // unpacking stops at its next write instead of being waited for.
        TCancelUnlessEnded cancelUnlessEnded{cancel.get()};
        const QString text =
            cab.ProgressText.isEmpty() ? QStringLiteral(u"Wypakowuję ") + QFileInfo(cab.CABFile).fileName() : cab.ProgressText;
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
                if (cab.OnDecompressProgress) {
                    if (current != shownJob)
                        cab.OnDecompressProgress(&cab, job.Name, job.Size, 0);
                    cab.OnDecompressProgress(&cab, job.Name, job.Size, written);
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
            refused = state.Refused;
            failed = state.Failed;
            RaiseUserAbort();
        }
        passed = extracting.get();
        cancelUnlessEnded.Ended = true;
        // Each file taken whole, as the archive states its size.
        for (const TJob &job : state.Jobs) {
            struct stat st {};
            passed = passed && ::lstat(CabLocalPath(job.Staged).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
                     st.st_size == job.Size;
        }
    }

    // All of them put in place, or none (a damaged archive, a failure of the
    // file system): then the folder is as it was.
    if (passed && PlaceAll(*swap, state.Jobs, cab.FileMode)) {
        writtenCount = int(state.Jobs.size());
        if (cab.OnDecompressProgress)
            for (const TJob &job : state.Jobs)
                cab.OnDecompressProgress(&cab, job.Name, job.Size, job.Size);
    } else {
        for (const TJob &job : state.Jobs)
            state.Failed.append(job.Name);
    }
    refused = state.Refused;
    failed = state.Failed;

    if (all)
        return !loaded.Files.empty() && writtenCount == static_cast<int>(loaded.Files.size());
    return state.Matched && writtenCount > 0 && refused.isEmpty() && failed.isEmpty();
}
