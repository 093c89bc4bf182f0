#include "data/VqxList.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/FileHelpers.h"
#include "core/Format.h"
#include "core/NumberWords.h"
#include "core/Settings.h"
#include "core/UiHooks.h"
#include "data/CommitGroup.h"
#include "data/DataFile.h"
#include "data/DataLists.h"
#include "data/DocumentNumbers.h"
#include "data/JournalFold.h"
#include "data/ListFileInSteps.h"
#include "data/ListJournal.h"
#include "data/ListJournalHooks.h"
#include "data/VqxListInternal.h"
#include "data/VqxStream.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

// A kind list and its data file: binding to the kind, the file's lock,
// loading (and loading again when the file changed on disk), the password,
// the description.

namespace {

quint64 g_lockMessages = 0;

} // namespace

quint64 LockMessagesTold() { return g_lockMessages; }

bool tVqxList::WatchesFile() const { return Kind != 0 && !IsDictionaryKind(Kind); }

bool tVqxList::ChangedOnDisk() const
{
    if (FileName.isEmpty() || FileDate == 0 || FileSize == 0)
        return false;
    // The fold's own new file taking the name is no change by another copy,
    // nor one a reordering or a commit puts there.
    if (JournalFoldPutsInPlace(*this) || ListFilePutUnderWay(*this))
        return false;
    const TFileStamp now = FileStampOf(FileName);
    const TFileStamp &read = m_file->Stamp;
    if (!now.Exists || (now.ModifiedNs == read.ModifiedNs && now.Size == read.Size && now.Inode == read.Inode &&
                        now.Device == read.Device))
        return false;
    // A save by another program renames a new file over the name (a new
    // identity even when size and time happen to agree); a backup or
    // synchronising tool may set its time alone. What it holds decides.
    return !FileHoldsWhatListKnows(*this, now);
}

void tVqxList::TakeFileStamp(const TFileStamp &stamp)
{
    m_file->Stamp = stamp;
    FileSize = stamp.Exists ? stamp.Size : 0;
    FileDate = stamp.Exists ? DateTimeValue(QDateTime::fromMSecsSinceEpoch(stamp.ModifiedNs / 1000000)) : 0;
}

// ---------------------------------------------------------------------------
// tVqxList: kind lists and their files

void tVqxList::BindToKind(int kind)
{
    Kind = quint8(qBound(0, kind, DataKindCount - 1));
    if (Kind == 0)
        return;
    EnterKindTable(this);
    QString path = DataFilePath(Kind);
    if (path.isEmpty())
        return;
    if (!path.contains(QLatin1Char('/')))
        path.prepend(ProgramFolder());
    TUiHooks &ui = UiHooks();
    ui.SetBusyCursor();
    if (QFileInfo::exists(path)) {
        FileName = path;
        Unloaded = 1;
    } else if (!IsInstallerRun()) {
        FileName = path;
        if (IsDictionaryKind(Kind)) {
            Unloaded = 1;
        } else {
            SaveToFile(path, true);
            LogError(QStringLiteral(u"Utworzyłem pustą bazę: ") + path);
        }
    }
    TakeFileStamp(FileStampOf(path));
    EnterListRegister(this);
    BoundToKind = 1;
    ui.RestoreCursor();
}

bool tVqxList::IsFileBusy()
{
    if (FileName.isEmpty())
        return false;
    if (Locked && LockHoldsFile(LockHandle, FileName))
        return true;
    return IsDataFileBusy(FileName);
}

QString tVqxList::GetLockInfo() { return LockInfoText(FileName); }

void tVqxList::Lock()
{
    SettleJournalFold(true);
    if (FileName.isEmpty() || !QFileInfo::exists(FileName))
        return;
    if (Locked) {
        if (LockHoldsFile(LockHandle, FileName))
            return;
        // Another program put a new file under the name: the lock holds the
        // old one, which nobody uses any more.
        Unlock();
    }
    if (IsFileBusy()) {
        ++g_lockMessages;
        WaitForFile();
    }
    QString error;
    const int handle = LockDataFile(FileName, &error);
    if (handle < 0) {
        ++g_lockMessages;
        UiHooks().MessageDialog(QStringLiteral(u"Nie udało się zablokować pliku danych! Jeśli pracujesz w sieci, może "
                                               u"nastąpić utrata danych - zamknij program na wszystkich "
                                               u"stanowiskach.\r\n") +
                                error);
        return;
    }
    LockHandle = handle;
    Locked = 1;
    // The lock holds either way; a lock file that is not a file (a link, a
    // FIFO) is left alone and named to the user.
    QString lockFileError;
    if (!WriteLockFile(FileName, &lockFileError)) {
        ++g_lockMessages;
        UiHooks().MessageDialog(QStringLiteral(u"!Nie udało się zapisać informacji o blokadzie pliku danych.\r\n") +
                                lockFileError);
    }
}

void tVqxList::Unlock()
{
    // The fold putting the file in place passes the lock on.
    SettleJournalFold(true);
    if (!Locked || LockHandle < 0)
        return;
    // Closing the handle ends the lock even when the release itself failed.
    UnlockDataFile(LockHandle);
    Locked = 0;
    LockHandle = -1;
    RemoveLockFile(FileName);
    Touched = 0;
}

void tVqxList::WaitForFile()
{
    Unlock();
    if (!IsFileBusy())
        return;
    // Waiting does not make a folder writable that this user may not write
    // (or a read-only file system): that is told as it is.
    if (const QString refused = NotWritableText(FileName); !refused.isEmpty())
        RaiseError(refused);
    RaiseError(GetLockInfo() + QStringLiteral(u"\r\nPoczekaj, aż plik będzie wolny."));
}

void tVqxList::Relock()
{
    if (Locked)
        Unlock();
    if (FileName.isEmpty() || !QFileInfo::exists(FileName))
        return;
    if (IsFileBusy())
        WaitForFile();
    if (NotLoaded())
        Load();
    Lock();
    // What another copy stored since this one read the file (the file
    // written whole, or additions journalled beside it) is read again now,
    // under the lock, before anything is numbered or written from the list.
    // Load reads only a file nobody holds, and locks it again.
    if (Locked && WatchesFile() && (ChangedOnDisk() || !JournalAsKnown(*this))) {
        Unlock();
        Load();
    }
}

void tVqxList::Unload()
{
    DropSlicedLoad();
    Unlock();
    // Grids, selections and modules may still point to the objects: they
    // wait in the retire bin until those let them go.
    GiveUpEntries();
    Unloaded = 1;
}

void tVqxList::Load()
{
    // A list without a file has nothing to read and stays as it is.
    if (FileName.isEmpty())
        return;
    // A read in slices under way whose file this copy locked meanwhile (a
    // module shows what is read so far) is finished now under that lock:
    // the lock is this copy's own, not another's that the file waits for.
    if (SlicedLoadPending() && NotLoaded() && Locked) {
        ContinueSlicedLoad(-1);
        return;
    }
    // A dictionary is shared reference data that no copy locks or writes: a
    // read-only one (shipped so, or on read-only media) is read all the same.
    if (!IsDictionaryKind(Kind) && IsFileBusy()) {
        WaitForFile();
        return;
    }
    // A read in slices under way is finished now, so the list is never
    // handed out half read nor read twice.
    if (SlicedLoadPending() && NotLoaded()) {
        ContinueSlicedLoad(-1);
        return;
    }
    DropSlicedLoad();
    TUiHooks &ui = UiHooks();
    if (!QFileInfo::exists(FileName)) {
        if (IsDictionaryKind(Kind)) {
            // A dictionary that is not there yet (a first start) is an empty
            // list, without a word to the user; its file is written when
            // something is added. No file is made here: the seeding of a
            // shipped list, which looks for a missing file, still runs.
            Unloaded = 0;
            TakeFileStamp({});
        } else if (Kind != 0 && Unloaded && QFileInfo(FileName).absoluteDir().exists()) {
            // The file was deleted: the kind has no data yet. Loaded empty,
            // the list is saved again when something is added. A journal
            // left beside the file's name is kept aside and told first.
            KeepAsideJournalWithoutFile(*this);
            Unloaded = 0;
            TakeFileStamp({});
        }
        return;
    }
    // A reload must not drop what this copy changed and did not save.
    // Changes in the journal are saved: the file is read with it (leaving a
    // module and the end of the program leave the journal beside the file),
    // or another copy read it and folded it in.
    const bool reload = !NotLoaded();
    if (reload && DataChanged && !ListChangesDurable(*this) && !SetAsideUnsavedChanges())
        return;
    ui.SetProgressText(QStringLiteral(u"Odczytuję ") + FileName);
    ui.ShowStatusText(QStringLiteral(u"Odczytuję bazę danych ") + FileName);
    ClearQuiet();
    try {
        LoadFromFile(FileName, false);
    } catch (...) {
        ui.ClearProgress();
        throw;
    }
    if (reload)
        DataChanged = 0;
    const quint64 told = g_lockMessages;
    if (!IsDictionaryKind(Kind) && !IsNotLockedKind(Kind) && DataListRegister().contains(this))
        Lock();
    ui.ClearProgress();
    Unloaded = 0;
    Touched = 1;
    // Documents appended since the file was last written whole. Nothing
    // outside the list saw the objects just read, unless the read asked
    // the user something or the lock told something (a window's loop ran).
    if (Kind != 0 && !IsDictionaryKind(Kind))
        JournalAfterRead(*this, m_readCutShort || told != g_lockMessages ? RawCount() : 0);
    CatchUpNumbering(*this);
}

bool tVqxList::LoadFromFile(const QString &fileName, bool onlyIfEmpty)
{
    SettleJournalFold(true);
    if (onlyIfEmpty && RawCount() > 0)
        return true;
    DropSlicedLoad();
    SetDataLastErrorText(QString());
    // A commit of several lists cut short is finished before any of them is read.
    if (Kind != 0 && !IsDictionaryKind(Kind))
        CompleteCommitGroup(*this, fileName);
    // The file is read as the objects are made from it, never held whole.
    tVqxStream stream;
    TFileStamp stamp;
    QString error;
    const TReadResult result = stream.OpenFile(fileName, &error, &stamp);
    if (result == TReadResult::Missing)
        return false;
    // What the file holds ties a journal beside it to it: summed as read.
    if (Kind != 0 && !IsDictionaryKind(Kind))
        stream.KeepContentSum();
    Unloaded = 0;
    m_partialOriginalPending = false;
    TUiHooks &ui = UiHooks();
    ui.SetBusyCursor();
    m_file->SourceName = fileName;
    try {
        if (result == TReadResult::Failed)
            throw EReadError(QStringLiteral(u"Nie mogę odczytać pliku ") + error);
        if (ReadHeader(stream))
            CheckPassword();
        // Objects of classes registered for it may be made on first use.
        m_deferReading = true;
        LoadFromStream(stream);
        m_deferReading = false;
        // A read that ends before the file does, or runs out of file inside
        // an object, is a read in part, however whole the list looks.
        if (!m_readCutShort && (stream.Remaining() > 0 || stream.EndedInsideBlock()))
            KeepOrRefuseUnreadRest(stream);
        // What the file holds ties a journal beside it to it.
        if (Kind != 0 && !IsDictionaryKind(Kind))
            JournalNoteFileRead(*this, stream);
    } catch (...) {
        m_deferReading = false;
        // What was read must never be saved over the file.
        Unloaded = 1;
        m_file->SourceName.clear();
        ui.RestoreCursor();
        throw;
    }
    m_file->SourceName.clear();
    m_partialOriginalPending = m_readCutShort;
    FileName = fileName;
    TakeFileStamp(stamp);
    ui.RestoreCursor();
    FileRead();
    return true;
}

void tVqxList::CheckPassword()
{
    if (Password.isEmpty())
        return;
    const QString text = QStringLiteral(u"Hasło blokuje dostęp do bazy danych.\r\n") + SourceName();
    const QString expected = Password;
    if (UiHooks().AskPassword(text, [&expected](const QString &entry) { return entry == expected; }))
        return;
    Unloaded = 1;
    RaiseError(text);
}

namespace {

// "baza zawiera 1 pozycję", "… 2 pozycje", "… 5 pozycji".
QString CountText(qsizetype count)
{
    return FormatCountWord(u"baza zawiera %d %s", u"pozycję", u"pozycje", count, u"pozycji");
}

} // namespace

QString tVqxList::Describe()
{
    const QString head = NotLoaded() ? QStringLiteral(u"(baza nie jest wczytana do pamięci)")
                                     : CountText(RawCount());
    return head + QStringLiteral("\r\n") + FileInfoText(FileName);
}

QString tVqxGenericLIst::Describe()
{
    const QString size = SizeToText(FileSizeOf(FileName));
    const QString saved = FormatDateTime(u"dddd, d mmmm yyyy h:mm:ss", FileDateTimeOf(FileName));
    QString text = NotLoaded()
                       ? Format(QStringLiteral(u"(baza nie jest załadowana do pamięci)\r\nplik zajmuje %s, ostatnio "
                                               u"zapisana: %s\r\nw pliku %s"),
                                {size, saved, FileName})
                       : CountText(RawCount()) + Format(QStringLiteral(u"\r\nzajmuje %s, ostatnio zapisana: %s\r\nw "
                                                                       u"pliku %s"),
                                                        {size, saved, FileName});
    if (IsFileBusy())
        text += QStringLiteral("\r\n") + GetLockInfo();
    return text;
}
