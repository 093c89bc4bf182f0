#include "net/BackupArchives.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/FileHelpers.h"
#include "core/Settings.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "data/DataLists.h"
#include "data/ListJournal.h"
#include "data/StoredState.h"
#include "platform/AtomicFile.h"
#include "platform/FileSwap.h"
#include "platform/WholeWrite.h"
#include "platform/WorkPlaces.h"
#include "net/LeftWork.h"
#include "net/CabFile.h"
#include "net/CabPack.h"
#include "platform/ProgramFolder.h"
#include "platform/RegistryStore.h"
#include "app/CommandRegistry.h"
#include "ui/StepWork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString BackupSection = QStringLiteral("-");
const QString BackupDateKey = QStringLiteral("Kopia zapasowa - data");

QString &LastFile()
{
    static QString file;
    return file;
}

void StoreTodayAsLastBackup() { StoreLastBackupDate(int(Today())); }

QString CanonicalOrAbsolute(const QString &file)
{
    const QFileInfo info(file);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

bool IsDataFileName(const QString &file) { return file.endsWith(QStringLiteral(".dat"), Qt::CaseInsensitive); }

// The copy's time of last change set to the original's.
void SetStagedModified(const QString &path, qint64 modifiedNs)
{
    if (modifiedNs <= 0)
        return;
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_NOW;
    times[1].tv_sec = time_t(modifiedNs / 1000000000);
    times[1].tv_nsec = long(modifiedNs % 1000000000);
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW);
}

// A new private file holding the bytes, its time of last change set.
bool WriteStagedFile(const QString &path, const QByteArray &bytes, qint64 modifiedNs, QString &error)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool ok = fd >= 0 && WriteWhole(fd, bytes.constData(), bytes.size());
    const int err = errno;
    if (fd >= 0 && ::close(fd) != 0)
        ok = false;
    if (!ok) {
        error = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err));
        return false;
    }
    SetStagedModified(path, modifiedNs);
    return true;
}

} // namespace

int LastBackupDate() { return ReadExeIniInt(BackupSection, BackupDateKey, 0); }

void StoreLastBackupDate(int day) { WriteExeIniInt(BackupSection, BackupDateKey, day); }

QString LastBackupFile() { return LastFile(); }

bool IsArchiveKind(int kind) { return kind == 2 || kind == 8 || kind == 42 || kind == 45 || kind == 47; }

QString PasswordFileName() { return RegistryStoreFolder() + QStringLiteral("hasla.ini"); }

QStringList WithoutPasswordFile(const QStringList &files)
{
    const QString secret = CanonicalOrAbsolute(PasswordFileName());
    QStringList kept;
    for (const QString &file : files)
        if (CanonicalOrAbsolute(file) != secret)
            kept.append(file);
    return kept;
}

QString BackupArchiveName()
{
    const QString identity = FileNameSafeText(CurrentIdentityName).left(30);
    return BackupFolder() + QStringLiteral("vqxKopia_") + identity + QLatin1Char('_') +
           FormatDateTime(u"yyyymmdd\"_\"hhnnss", Now()) + QStringLiteral(".cab");
}

QString FreeArchiveName(const QString &name)
{
    QString result = name;
    while (QFileInfo::exists(result)) {
        // The number goes before the extension, so that the name still
        // matches the "*.cab" of the restore dialogs.
        const int slash = result.lastIndexOf(QLatin1Char('/'));
        int dot = result.lastIndexOf(QLatin1Char('.'));
        if (dot <= slash + 1)
            dot = int(result.size());
        result.insert(dot, QString::number(QRandomGenerator::global()->bounded(100)));
    }
    return result;
}

QStringList BackupFileList(bool includeExe, bool includeDictionaries, bool includeArchives)
{
    QStringList files;
    if (includeExe)
        files.append(ExecutablePath());
    for (int kind = 0; kind < DataKindCount; ++kind) {
        if (IsDictionaryKind(kind) && !includeDictionaries)
            continue;
        if (IsArchiveKind(kind) && !includeArchives)
            continue;
        const QString file = DataFilePath(kind);
        if (!file.isEmpty() && QFileInfo(file).isFile())
            files.append(file);
    }
    if (IsSharedIniAvailable()) {
        const QString shared = SharedIniFileName();
        if (QFileInfo(shared).isFile())
            files.append(shared);
    }
    const QString nip = NipExceptionsFileName();
    if (QFileInfo(nip).isFile())
        files.append(nip);
    return WithoutPasswordFile(files);
}

namespace {

// The working folder of a backup: ".vqxKopia-" and six letters or digits.
const QString kWorkPrefix = QStringLiteral(".vqxKopia-");

bool IsBackupWorkName(const QString &name) { return IsTemporaryFolderName(name, kWorkPrefix); }

// The folder opened and locked (flock, without waiting); -1 when it is no
// folder or another backup holds it.
int LockWorkFolder(const QString &folder) { return LockFolderWithoutWaiting(folder); }

} // namespace

int RemoveLeftBackupWork(const QString &folder, int *failed)
{
    int removed = RemoveLeftArchiveTemporaries(folder, failed);
    const QStringList names =
        QDir(folder).entryList({kWorkPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (!IsBackupWorkName(name))
            continue;
        const QString work = folder + QLatin1Char('/') + name;
        int lock = -1;
        {
            // Not one another copy's backup has just made and is about to lock.
            const TFolderMakingLock making(folder);
            lock = LockWorkFolder(work);
        }
        if (lock < 0)
            continue;
        // Only copies this program made are inside; a link there is removed, never followed.
        if (QDir(work).removeRecursively())
            ++removed;
        else if (failed)
            ++*failed;
        ::close(lock);
    }
    return removed;
}

bool DataSetHoldsNothing()
{
    // Without an identity's folder nothing is known (and nothing is asked).
    if (CurrentIdentityName.isEmpty() || CurrentIdentityFolder.isEmpty() || !QFileInfo(CurrentIdentityFolder).isDir())
        return false;
    for (int kind = 0; kind < DataKindCount; ++kind) {
        // The dictionaries come with the program: they are no data of the user's.
        if (IsDictionaryKind(kind))
            continue;
        const QString file = DataFilePath(kind);
        if (file.isEmpty())
            continue;
        if (QFileInfo::exists(JournalNameOf(file)))
            return false;
        const QFileInfo info(file);
        if (!info.isFile())
            continue;
        // An empty list as written without a header: a few bytes that begin
        // with its count of 0 (the low bytes of the 16- or 32-bit form), its
        // value and what its kind keeps after the entries (a sort order). A
        // file this small whose count is not 0 holds entries; a larger one,
        // or one with a header, holds data or may.
        if (info.size() < 2 || info.size() > 64)
            return false;
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray count = f.read(2);
        if (count.size() != 2 || count.at(0) != 0 || count.at(1) != 0)
            return false;
    }
    return true;
}

struct TStoredFiles::TPrivate {
    explicit TPrivate(const QString &folder)
        : Place(TWorkKind::Backup, folder), Making(std::in_place, folder),
          Work(folder + QStringLiteral("/.vqxKopia-XXXXXX"))
    {
        if (Work.isValid())
            Lock = LockWorkFolder(Work.path());
        Making.reset();
    }
    ~TPrivate()
    {
        // The folder stays remembered for the next start while the copies
        // are there.
        const bool gone = !Work.isValid() || Work.remove() || !QFileInfo::exists(Work.path());
        if (Lock >= 0)
            ::close(Lock);
        if (gone)
            Place.Forget();
    }
    // The folder remembered, from before Work is made until it is gone, so
    // that the next start removes what a kill left there, wherever it was.
    TWorkPlace Place;
    // Held while Work is made and locked (a cleaning by another copy waits).
    std::optional<TFolderMakingLock> Making;
    QTemporaryDir Work;                // private (0700), removed with the object
    int Lock = -1;                     // held on Work while it is this backup's
    QHash<QString, QStringList> Taken; // a data file (as its path leads) -> what is packed for it
    int Staged = 0;                    // folders made in Work
};

TStoredFiles::TStoredFiles(const QString &cabFile)
{
    // Beside the archive, which needs the room anyway; what killed backups
    // left there goes first.
    const QString folder = QFileInfo(cabFile).absolutePath();
    RemoveLeftBackupWork(folder);
    // And what killed backups left in any other folder they went to.
    for (const QString &line : RemoveLeftBackupWorkElsewhere())
        LogError(line);
    d = std::make_unique<TPrivate>(folder);
    if (!d->Work.isValid() || d->Lock < 0)
        RaiseError(QStringLiteral(u"Nie mogę utworzyć folderu roboczego kopii zapasowej.\r\n") + folder +
                   QStringLiteral("\r\n") + d->Work.errorString());
}

TStoredFiles::~TStoredFiles() = default;

void TStoredFiles::RemoveCopies()
{
    ArchiveStep("remove-copies");
    RunOnThreadInSteps<bool>(QStringLiteral(u"Usuwam pliki robocze kopii zapasowej"),
                             [this] { return d->Work.remove(); });
}

namespace {

// The file's copies in a folder of their own in the working folder, so that
// two files of one name stay two (and meet in an archive without folders
// as two, which it refuses).
// Writes the copies (false, with error, when one cannot be written).
bool WriteStoredStateCopy(const QString &folder, const QString &copy, const TStoredState &state, QString &error)
{
    if (!QDir().mkdir(folder)) {
        error = folder;
        return false;
    }
    return WriteStagedFile(copy, state.File, state.FileStamp.ModifiedNs, error) &&
           (!state.HasJournal || WriteStagedFile(JournalNameOf(copy), state.Journal, 0, error));
}

QStringList StageStoredState(const QString &work, int index, const QString &file, const TStoredState &state)
{
    QString error;
    const QString folder = work + QLatin1Char('/') + QString::number(index);
    const QString copy = folder + QLatin1Char('/') + QFileInfo(file).fileName();
    if (!WriteStoredStateCopy(folder, copy, state, error))
        RaiseError(QStringLiteral(u"Nie mogę przygotować pliku do kopii zapasowej.\r\n") + error);
    QStringList packed{copy};
    if (state.HasJournal)
        packed.append(JournalNameOf(copy));
    return packed;
}

// The same for the data files taken together, whose copies were written
// as they were read (never held whole): each copy given the original's time
// and its journal's copy written beside it, on a thread of its own while the
// window answers (Esc stops the backup once that ended). What is packed for
// each, in order.
QList<QStringList> StageStoredStates(const QList<TStoredFileState *> &states)
{
    QList<QStringList> packed;
    for (const TStoredFileState *one : states) {
        packed << QStringList{one->State.CopyTo};
        if (one->State.HasJournal)
            packed.last().append(JournalNameOf(one->State.CopyTo));
    }
    const QString error = RunOnThreadInStepsOrAbort<QString>(
        QStringLiteral(u"Przygotowuję pliki do kopii zapasowej"), [&states] {
            QString failure;
            for (const TStoredFileState *one : states) {
                const TStoredState &state = one->State;
                SetStagedModified(state.CopyTo, state.FileStamp.ModifiedNs);
                if (state.HasJournal && !WriteStagedFile(JournalNameOf(state.CopyTo), state.Journal, 0, failure))
                    return failure;
            }
            return QString();
        });
    if (!error.isEmpty())
        RaiseError(QStringLiteral(u"Nie mogę przygotować pliku do kopii zapasowej.\r\n") + error);
    return packed;
}

} // namespace

void TStoredFiles::TakeTogether(const QStringList &files)
{
    QStringList data, keys;
    for (const QString &file : files) {
        if (!IsDataFileName(file) || !QFileInfo(file).isFile())
            continue;
        const QString key = QFileInfo(file).canonicalFilePath();
        if (d->Taken.contains(key) || keys.contains(key))
            continue;
        data << file;
        keys << key;
    }
    if (data.isEmpty())
        return;
    // Each file copied as it is read into a folder of its own in the working
    // folder (two files of one name stay two).
    QStringList copies;
    for (const QString &file : std::as_const(data)) {
        const QString folder = d->Work.path() + QLatin1Char('/') + QString::number(d->Staged++);
        if (!QDir().mkdir(folder))
            RaiseError(QStringLiteral(u"Nie mogę przygotować pliku do kopii zapasowej.\r\n") + folder);
        copies << folder + QLatin1Char('/') + QFileInfo(file).fileName();
    }
    QList<TStoredFileState> taken;
    QString error;
    // The files (tens of megabytes) read under their locks on a thread of
    // their own while the window answers; Esc stops the backup once the
    // round of reads under way ended.
    const TStoredStateReads onThread = [](const std::function<void()> &reads) {
        RunOnThreadInStepsOrAbort<bool>(QStringLiteral(u"Odczytuję pliki do kopii zapasowej"), [&reads] {
            reads();
            return true;
        });
    };
    if (TakeStoredStatesTogether(data, taken, error, 30000, onThread, copies) != TStoredStateResult::Taken) {
        // One reason for all of them: named once, after their names.
        QStringList names;
        for (const QString &file : std::as_const(data)) {
            names << QFileInfo(file).fileName();
            LogError(QStringLiteral(u"Kopia zapasowa bez pliku ") + file + QStringLiteral(": ") + error);
        }
        NotTaken.append(names.join(QStringLiteral(", ")) + QStringLiteral(" - ") + error);
        for (const QString &key : std::as_const(keys))
            d->Taken.insert(key, {});
        return;
    }
    QList<TStoredFileState *> toStage;
    QStringList stagedKeys;
    for (int i = 0; i < taken.size(); ++i) {
        TStoredFileState &one = taken[i];
        switch (one.Result) {
        case TStoredStateResult::Missing:
            d->Taken.insert(keys.at(i), {});
            break;
        case TStoredStateResult::Busy:
        case TStoredStateResult::Failed:
            NotTaken.append(QFileInfo(one.FileName).fileName() + QStringLiteral(" - ") + one.Error);
            LogError(QStringLiteral(u"Kopia zapasowa bez pliku ") + one.FileName + QStringLiteral(": ") + one.Error);
            d->Taken.insert(keys.at(i), {});
            break;
        case TStoredStateResult::Taken:
            toStage << &one;
            stagedKeys << keys.at(i);
            break;
        }
    }
    if (toStage.isEmpty())
        return;
    const QList<QStringList> packed = StageStoredStates(toStage);
    for (qsizetype i = 0; i < packed.size(); ++i)
        d->Taken.insert(stagedKeys.at(i), packed.at(i));
}

QStringList TStoredFiles::Take(const QString &file)
{
    if (!QFileInfo(file).isFile())
        return {file};
    if (!IsDataFileName(file)) {
        // Read once, whole, and packed from that copy: a file another copy
        // of the program writes meanwhile (its settings, replaced whole with
        // each number taken; a log) is packed as one state of it, never half
        // of two, and never makes the whole backup fail.
        TStoredState state;
        state.FileStamp = FileStampOf(file);
        QFile read(file);
        if (!read.open(QIODevice::ReadOnly))
            RaiseError(QStringLiteral(u"Nie mogę odczytać pliku do kopii zapasowej.\r\n") + file +
                       QStringLiteral("\r\n") + read.errorString());
        state.File = read.readAll();
        return StageStoredState(d->Work.path(), d->Staged++, file, state);
    }
    const QString key = QFileInfo(file).canonicalFilePath();
    if (!d->Taken.contains(key))
        TakeTogether({file});
    return d->Taken.value(key);
}

bool PackStoredFilesToCab(const QStringList &files, const QString &cabFile, bool storeFolders,
                          QStringList &notTaken)
{
    notTaken.clear();
    if (QFileInfo(cabFile).exists() || QFileInfo(cabFile).isSymLink())
        RaiseError(QStringLiteral(u"Nie mogę utworzyć archiwum - plik istnieje.\r\n") + cabFile);
    TStoredFiles stored(cabFile);
    // All of them as one state of their folders.
    stored.TakeTogether(files);
    QStringList packed, storedAs;
    for (const QString &file : files) {
        // A copy stands for the file in the file's folder.
        for (const QString &taken : stored.Take(file)) {
            packed.append(taken);
            storedAs.append(QFileInfo(file).absolutePath() + QLatin1Char('/') + QFileInfo(taken).fileName());
        }
    }
    notTaken = stored.NotTaken;
    const bool packedWhole = PackFilesToCab(packed, cabFile, storeFolders, storedAs);
    stored.RemoveCopies();
    return packedWhole;
}

namespace {

// What a backup of the files takes at most: the archive packs them, so it is
// never larger than they are together (its own few bytes aside).
QString BackupSizeText(const QStringList &files)
{
    qint64 total = 0;
    for (const QString &file : files)
        total += std::max<qint64>(FileSizeOf(file), 0);
    return SizeToText(total);
}

} // namespace

bool MakeBackup(bool askFirst, bool choosePlace, bool includeExe, bool includeDictionaries, bool includeArchives)
{
    SaveAllLists();
    UnlockAllLists();

    QString archive = BackupArchiveName();
    if (askFirst &&
        !UiHooks().MessageDialog(
            QStringLiteral(u"Pora wykonać kopię zapasową. Czy mam ją zrobić teraz?\r\n"
                           u"Kopia zapasowa zajmie nie więcej niż %1 i będzie zawierać wszystkie pliki danych, "
                           u"używane przez nasze programy. Zalecamy zrobienie takiej kopii. Zawsze będziesz mógł ją "
                           u"usunąć...")
                .arg(BackupSizeText(BackupFileList(includeExe, includeDictionaries, includeArchives))))) {
        StoreTodayAsLastBackup();
        return false;
    }
    if (askFirst || choosePlace)
        archive = AskSaveFileName(QStringLiteral("Lokalizacja kopii zapasowej"), archive,
                                  QStringLiteral("Pliki kopii zapasowych|vqxkopia*.cab;*.vqx|Wszystkie pliki|*.*"));

    UiHooks().SetProgressText(QStringLiteral(u"Wykonuję kopię zapasową..."));
    archive = FreeArchiveName(archive);
    LogError(QStringLiteral("Kopia zapasowa ") + archive);

    bool ok = false;
    QString reason;
    QStringList notTaken;
    try {
        ok = PackStoredFilesToCab(BackupFileList(includeExe, includeDictionaries, includeArchives), archive,
                                  false, notTaken);
    } catch (const EVqxIntBreak &) {
        UiHooks().ClearProgress();
        throw;
    } catch (const Exception &e) {
        // The lists stay saved and unlocked; the failure is reported below.
        reason = e.Message();
    }
    // An archive without some of the data is kept (it holds the rest) but
    // is no backup of them: the reminder is not put off by it.
    const bool whole = ok && notTaken.isEmpty();
    if (whole) {
        LastFile() = archive;
        StoreTodayAsLastBackup();
    }
    UiHooks().ClearProgress();

    const QString text = whole ? QStringLiteral(u"Kopia zapasowa została wykonana pomyślnie.")
                         : ok  ? QStringLiteral(u"Kopia zapasowa nie zawiera wszystkich danych!")
                               : QStringLiteral(u"Nie udało się wykonać kopii zapasowej!");
    const QString left =
        notTaken.isEmpty()
            ? QString()
            : QStringLiteral(u"\r\nNie ma w niej plików danych, których nie udało się odczytać w całości:\r\n") +
                  notTaken.join(QStringLiteral("\r\n"));
    LogError((reason.isEmpty() ? text : text + QStringLiteral(" - ") + reason) + left);
    // A backup that failed, or holds not all the data, is always told.
    if (choosePlace || !whole) {
        // Good news only: OK, no Cancel.
        QString shown = (whole ? QStringLiteral("%") : QStringLiteral("!")) + text + QStringLiteral("\r\n") + archive;
        if (ok)
            shown += QStringLiteral("\r\n- zajmuje: ") + SizeToText(FileSizeOf(archive));
        if (!reason.isEmpty())
            shown += QStringLiteral("\r\n") + reason;
        UiHooks().MessageDialog(shown + left);
    }
    return whole;
}

QString LockedListNames()
{
    QStringList names;
    for (tVqxList *list : DataListRegister()) {
        if (!list || list->Kind == 0 || !list->Locked)
            continue;
        const QString name = QFileInfo(list->FileName).fileName();
        names.append(name.section(QLatin1Char('.'), 0, 0));
    }
    return names.join(QStringLiteral(" | "));
}

void RegisterBackupCommands()
{
    ShellCommands().MakeBackup.Register(
        [](bool askFirst, bool choosePlace, bool exe, bool dictionaries, bool archives) {
            MakeBackup(askFirst, choosePlace, exe, dictionaries, archives);
        });
}
