#include "data/VqxList.h"

#include "core/ErrorLog.h"
#include "core/Exceptions.h"
#include "core/FileHelpers.h"
#include "core/Settings.h"
#include "core/UiHooks.h"
#include "data/ClassRegistry.h"
#include "data/DataCommit.h"
#include "data/DataFile.h"
#include "data/DataLists.h"
#include "data/JournalFold.h"
#include "data/ListJournal.h"
#include "data/ListJournalHooks.h"
#include "data/VqxListInternal.h"
#include "data/VqxStream.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <fcntl.h>
#include <new>
#include <unistd.h>

// Saving a list: Save and SaveToFile in their steps (decide, write, put in
// place, after), the commit at SaveAndUnlock, the stored form written, and
// the file a fold puts in place.

bool tVqxList::Save()
{
    if (Unloaded)
        return false;
    // The lock is not given up for the write: it passes to the new file
    // (DataFile.h), so no other copy can take the file in between. Releasing
    // and taking it again would clear Touched, and so does this.
    if (Locked)
        Touched = 0;
    QString name = FileName;
    try {
        if ((name.isEmpty() || !name.contains(QLatin1Char('/'))) && Kind != 0)
            name = DataFilePath(Kind);
    } catch (const std::exception &e) {
        if (!IsSilentAbort(e)) {
            const auto *ours = dynamic_cast<const Exception *>(&e);
            LogError(QStringLiteral("ERR@SAVE: ") + FileName + QLatin1Char('\t') +
                     (ours ? ours->Message() : QString::fromLocal8Bit(e.what())));
        }
        return false;
    }
    if (!name.isEmpty())
        return SaveToFile(name, true);

    // No name at all: the data are kept in a file of their own.
    QString written;
    try {
        const QString folder = DefaultDataBaseFolder();
        written = SafeUniqueFileName(folder, QStringLiteral("err.vqx.dat"), QString());
        tVqxStream stream;
        SaveDataImage(stream);
        if (!CreateSideFile(written, stream.TakeBytes()))
            written.clear();
    } catch (const Exception &) {
        written.clear();
    }
    LogError(QStringLiteral(u"Nie udało się zapisać baz danych! ") + QString::number(Kind) + QLatin1Char(' ') +
             written);
    UiHooks().MessageDialog(QStringLiteral(u"Nie udało się zapisać baz danych. Błąd wewnętrzny - brak nazwy. Zgłoś "
                                           u"ten problem do Studio VQX. Plik został zapisany jako ") +
                            written);
    return false;
}

// What one pass of a save decided and did, step by step.
struct tVqxList::TSavePlan {
    // Asked for.
    QString FileName;
    bool MakeBackup = false;
    // The pass after a journal found beside no file was kept aside: such a
    // journal found again is a failure, never a reason for a third pass.
    bool SecondPass = false;

    // Decided (DecideSave).
    QString Target;          // the file written: FileName, or one in the program folder
    bool OwnFile = false;    // the file this list read or wrote last
    bool Journalled = false; // that file of a kind list: its journal is folded in
    QElapsedTimer Saving;

    // Written (WriteSaveImage).
    QByteArray Bytes;

    // Put in place (PutSaveInPlace).
    bool WasLocked = false; // the list held a lock as the file was replaced
    bool OwnLock = false;   // that lock was its own file's: it passes to the new file
    int Handle = -1;
    QString Error;
    QString BackupError;
    TReplaceResult Result = TReplaceResult::Failed;
};

namespace {

// The file a save writes: fileName, unless its folder is missing; then the
// user is asked whether to make the folder, and, when it is still missing,
// whether to save in the program folder instead.
QString SaveTargetAsked(const QString &fileName)
{
    TUiHooks &ui = UiHooks();
    QString target = fileName;
    try {
        const QFileInfo info(target);
        const QString question = target + QStringLiteral(u": taka ścieżka nie istnieje. Zapisanie pliku nie będzie "
                                                         u"możliwe. \r\n");
        if (!info.exists() && !info.absoluteDir().exists() &&
            ui.MessageDialog(question + QStringLiteral(u"Czy mam spróbować utworzyć taką ścieżkę?"))) {
            MakePrivateFolders(info.absolutePath());
            LogError(QStringLiteral(u"Błędna ścieżka: ") + target);
            if (info.absoluteDir().exists()) {
                ui.MessageDialog(QStringLiteral(u"Ścieżka została utworzona pomyślnie."));
                LogError(QStringLiteral(u"UTWORZONO OK: ") + target);
            }
        }
        if (!QFileInfo(target).absoluteDir().exists() &&
            ui.MessageDialog(question +
                             QStringLiteral(u"Czy mam spróbować zapisać plik w bieżącym katalogu programu?"))) {
            LogError(QStringLiteral(u"Błędna ścieżka: ") + target);
            target = ProgramFolder() + QFileInfo(target).fileName();
            LogError(QStringLiteral(u"ZAPISANO: ") + target);
        }
    } catch (const std::exception &) {
        // A question the hooks could not ask: the save goes on and fails
        // when the folder is missing.
    }
    return target;
}

} // namespace

bool tVqxList::SaveToFile(const QString &fileName, bool makeBackup)
{
    // At most two passes. A journal found beside no file (the file moved
    // away by hand) is kept aside, and the second pass writes the list as a
    // new base; in that pass such a journal is a failure.
    bool lockedBeforeKeptAside = false;
    for (const bool secondPass : {false, true}) {
        TSavePlan plan;
        plan.FileName = fileName;
        plan.MakeBackup = makeBackup;
        plan.SecondPass = secondPass;
        if (!DecideSave(plan) || !WriteSaveImage(plan))
            return false;
        PutSaveInPlace(plan);
        const TSaveEnd end = AfterSave(plan);
        if (end != TSaveEnd::JournalKeptAside) {
            // The lock the first pass gave up with the journal kept aside
            // is taken again on the file the second one wrote.
            if (end == TSaveEnd::Written && lockedBeforeKeptAside)
                RelockAfterSave();
            return end == TSaveEnd::Written;
        }
        lockedBeforeKeptAside = plan.WasLocked;
    }
    return false; // not reached: the second pass keeps nothing aside
}

bool tVqxList::DecideSave(TSavePlan &plan)
{
    // Not while the fold puts the file in place: its file and journal first.
    SettleJournalFold(true);
    // What a read left unloaded (or that failed) is never written over a file.
    if (Unloaded)
        return false;
    if (plan.FileName.isEmpty()) {
        LogError(QStringLiteral(u"INTERR: Brak nazwy pliku!\r\n") + DataFileBaseName(Kind));
        return false;
    }
    plan.Saving.start();
    plan.Target = SaveTargetAsked(plan.FileName);
    // The kind of save. The file this list read (or wrote last), with the
    // journal beside it as this copy knows it, is the only stored state it
    // may replace: that save folds the journal in (marked so before the
    // rename, removed after it, while the file is still held). Any other
    // file is written whole as a copy, and the journal known so far stays
    // with the file it belongs to.
    plan.OwnFile = plan.Target == FileName;
    plan.Journalled = plan.OwnFile && Kind != 0;
    return true;
}

bool tVqxList::WriteSaveImage(TSavePlan &plan)
{
    if (!KeepOriginalOfPartialRead(plan.Target, plan.Error)) {
        ReportSaveFailure(plan.Target, QByteArray(),
                          QStringLiteral(u"Nie udało się zachować oryginału częściowo odczytanego pliku: ") +
                              plan.Error);
        return false;
    }
    tVqxStream stream;
    // The new image is about as large as the file it replaces (with the
    // journal beside it): room for that at once spares copying a doubling
    // buffer and touching up to twice the image's memory; room not written
    // to is never touched.
    if (const qint64 known = QFileInfo(plan.Target).size() + QFileInfo(JournalNameOf(plan.Target)).size(); known > 0)
        stream.Reserve(known + known / 8);
    UiHooks().ShowStatusText(QStringLiteral(u"Tworzę listę ") + DataFileBaseName(Kind));
    try {
        SaveDataImage(stream);
    } catch (const Exception &e) {
        ReportSaveFailure(plan.Target, stream.TakeBytes(), e.Message());
        return false;
    } catch (const std::bad_alloc &) {
        ReportSaveFailure(plan.Target, QByteArray(), QStringLiteral(u"Za mało pamięci."));
        return false;
    }
    plan.Bytes = stream.TakeBytes();
    return true;
}

void tVqxList::PutSaveInPlace(TSavePlan &plan)
{
    UiHooks().ShowStatusText(QStringLiteral(u"Zapisuję do pliku ") + plan.Target);
    // The list's own lock passes to the new file; a lock on another file is
    // given up for the write and taken again on the file written.
    plan.WasLocked = Locked;
    plan.OwnLock = Locked && plan.OwnFile;
    if (plan.WasLocked && !plan.OwnLock)
        Unlock();
    plan.Handle = plan.OwnLock ? LockHandle : -1;
    TReplaceHooks hooks;
    if (plan.Journalled) {
        hooks.StillAsRead = [this] { return JournalAsKnown(*this); };
        hooks.HoldsAsRead = [this](const TFileStamp &now) { return FileHoldsWhatListKnows(*this, now); };
        // The journal of the copy about to be replaced names no file then.
        hooks.BeforeBackup = [this] { RemoveJournalOfBackupCopy(FileName); };
        // The backup copy holds the state replaced: the file with its journal.
        hooks.AfterBackup = [this](bool made) { JournalBesideBackup(*this, made); };
        hooks.BeforeRename = [this, &plan] { JournalBeforeWrite(*this, plan.Bytes); };
        hooks.AfterRename = [this] { JournalAfterWrite(*this); };
    }
    plan.Result = ReplaceDataFile(plan.Target, plan.Bytes, plan.MakeBackup, plan.Handle, plan.Error,
                                  &plan.BackupError, plan.OwnFile ? &m_file->Stamp : nullptr, &hooks);
}

tVqxList::TSaveEnd tVqxList::AfterSave(TSavePlan &plan)
{
    switch (plan.Result) {
    case TReplaceResult::Written:
        AfterWritten(plan);
        return TSaveEnd::Written;
    case TReplaceResult::Changed:
        // No file there: what was found changed is the journal beside its
        // name, which no file holds.
        if (plan.Journalled && !NameTaken(plan.Target))
            return AfterJournalWithoutFile(plan);
        AfterChangedOnDisk(plan);
        return TSaveEnd::NotWritten;
    case TReplaceResult::Busy:
    case TReplaceResult::Failed:
        break;
    }
    AfterNotWritten(plan);
    return TSaveEnd::NotWritten;
}

tVqxList::TSaveEnd tVqxList::AfterJournalWithoutFile(const TSavePlan &plan)
{
    // The file moved away by hand: reading it again would read nothing. The
    // journal is kept aside and told, and the list is written as a new base
    // (the next pass); a journal that stays there is a failure shown, never
    // a save that seems to have worked.
    if (plan.OwnLock)
        Unlock();
    if (!plan.SecondPass && KeepAsideJournalWithoutFile(*this))
        return TSaveEnd::JournalKeptAside;
    ReportSaveFailure(plan.Target, plan.Bytes,
                      JournalNameOf(plan.Target) + QStringLiteral(u": dziennik leży obok pliku, którego nie ma, i nie "
                                                                  u"udało się go odłożyć."));
    DataChanged = 1;
    return TSaveEnd::NotWritten;
}

void tVqxList::AfterChangedOnDisk(const TSavePlan &plan)
{
    // Another copy saved the file after this one read it. Its work stays:
    // this copy's data are set aside in a file of their own (the user is
    // told its name, and the count of such set-asides moves) and the file
    // is read again.
    LogError(plan.Error);
    SetDataLastErrorText(plan.Error);
    DataChanged = 1;
    // The lock held (another copy wrote the journal beside the file before
    // this one took it) is given up for the read, which takes it again.
    if (plan.OwnLock)
        Unlock();
    try {
        Load();
    } catch (const std::exception &e) {
        // Busy again by now: the data stay here, still to be saved.
        if (const auto *ours = dynamic_cast<const Exception *>(&e); ours && !IsSilentAbort(e))
            TellSaveFailure(ours->Message());
    }
    if (plan.WasLocked && !plan.OwnLock)
        RelockAfterSave();
}

void tVqxList::AfterNotWritten(const TSavePlan &plan)
{
    const QString &target = plan.Target;
    if (plan.Result == TReplaceResult::Busy) {
        const QString text = QStringLiteral(u"Nie mogę zapisać pliku ") + target + QStringLiteral("\r\n") +
                             LockInfoText(target);
        SetDataLastErrorText(text);
        LogError(text);
        // Not writable here: told once, as below.
        if (NotWritableText(target).isEmpty() || TellNotWritableNow(target))
            TellSaveFailure(text);
    } else if (const QString notWritable = NotWritableText(target); !notWritable.isEmpty()) {
        // A folder this user may not write is told as such, once: every
        // later commit finds it the same, and a message at each would leave
        // the user no way out but to make it writable.
        SetDataLastErrorText(notWritable);
        LogError(QStringLiteral(u"Nie udało się zapisać pliku ") + target + QLatin1Char('\t') + plan.Error);
        if (TellNotWritableNow(target))
            TellSaveFailure(QStringLiteral("!") + notWritable);
    } else {
        ReportSaveFailure(target, plan.Bytes, plan.Error);
    }
    if (plan.WasLocked && !plan.OwnLock)
        RelockAfterSave();
}

void tVqxList::AfterWritten(TSavePlan &plan)
{
    const QString &target = plan.Target;
    if (!plan.BackupError.isEmpty())
        LogError(QStringLiteral(u"Nie udało się zrobić kopii pliku ") + target + QLatin1Char('\t') + plan.BackupError);
    // Written to another file: the journal known so far stays with the file
    // it belongs to.
    if (Kind != 0 && target != FileName)
        JournalNoteNewFile(*this);
    FileName = target;
    TakeFileStamp(FileStampOf(target));
    NoteFolderWritable(target);
    if (Kind != 0)
        JournalNoteFileWritten(*this, plan.Bytes);
    if (plan.OwnLock) {
        LockHandle = plan.Handle;
        WriteLockFile(target);
    } else if (plan.WasLocked) {
        RelockAfterSave();
    }
    UiHooks().ShowStatusText(QStringLiteral("OK ") + target + QStringLiteral("  [") + QString::number(RawCount()) +
                             QLatin1Char(']'));
    // A save a user waits for (a large list) goes to the log with its time.
    constexpr double kNoticedSeconds = 0.25;
    const double seconds = double(plan.Saving.nsecsElapsed()) / 1e9;
    if (seconds >= kNoticedSeconds)
        LogError(QStringLiteral(u"OK Zapisano: ") + target + QStringLiteral("  [") + QString::number(RawCount()) +
                 QStringLiteral("], ") + LogSecondsText(seconds));
    DataChanged = 0;
    SetLastChangedKind(0);
    // Written without the journal's hooks (another file): its state ends
    // as a journalled save's does at the rename.
    if (Kind != 0 && !plan.Journalled)
        JournalAfterWrite(*this);
}

void tVqxList::RelockAfterSave()
{
    try {
        Lock();
    } catch (const std::exception &) {
        // Busy by now: the list works unlocked, as after a failed lock.
    }
}

void tVqxList::SaveAndUnlock()
{
    // Changes already durable (each OK appended them to the journal beside
    // the file) are not folded into the file here: that writes the whole
    // file, well over a hundred megabytes at 100,000 invoices, while the
    // window waits for whatever comes after the step. The journal stays
    // beside the file, where every copy that takes the lock reads it with
    // the file, until a full save folds it in.
    // The lock goes also when the save raises (the error is passed on).
    struct TUnlockAtEnd {
        tVqxList &List;
        ~TUnlockAtEnd()
        {
            try {
                List.Unlock();
            } catch (...) {
                // Unlock closes the handle whatever happens.
            }
        }
    } unlock{*this};
    // Alone, unless a commit of several lists not made left it marked with
    // others: then with them, never written alone.
    CommitHeldListChanges(*this);
}

// ---------------------------------------------------------------------------
// The stored form written

void tVqxList::SaveToStream(tVqxStream &stream) const
{
    const qsizetype count = RawCount();
    SaveBodyHead(stream, count);
    // A kind list tells its progress in the status line every hundredth object.
    const bool progress = Kind != 0 && !m_workList;
    const QString kindName = progress ? DataFileBaseName(Kind) : QString();
    TUiHooks &ui = UiHooks();
    for (qsizetype i = 0; i < count; ++i) {
        if (progress && i % 100 == 0) {
            const qint64 percent = (qint64(i) * 200 + count) / (2 * qint64(count)); // a half rounds up
            ui.ShowStatusText(QStringLiteral(u"Tworzę listę ") + kindName + QStringLiteral("  ") + QString::number(i) +
                              QStringLiteral(" | ") + QString::number(percent) + QStringLiteral(" %"));
        }
        stream.WriteObject(EntryItem(size_t(i)), this);
    }
}

void tVqxList::SaveBodyHead(tVqxStream &stream, qsizetype count) const
{
    if (count > MaxEntries())
        throw EvqxException(QStringLiteral(u"Lista ma za dużo pozycji (%1) do zapisania: mieści najwyżej %2 pozycji.")
                                .arg(count)
                                .arg(MaxEntries()));
    if (m_wideCount) {
        if (count > 0x7fffffff)
            throw EvqxException(QStringLiteral(u"Lista ma za dużo pozycji (%1) do zapisania.").arg(count));
        stream.WriteInt32(qint32(count));
        stream.WriteInt32(ListValue);
        stream.WriteInt32(0);
    } else if (count > 32767) {
        // Past the 16-bit form's limit: the 32-bit form behind its mark. A
        // list that fits keeps the 16-bit form, so the files of every list
        // that never grew that far stay as they were.
        stream.WriteBuffer(WideListMark, sizeof WideListMark);
        stream.WriteInt32(qint32(count));
        stream.WriteInt32(ListValue);
        stream.WriteInt32(0);
    } else {
        stream.WriteInt16(qint16(count));
        stream.WriteInt32(ListValue);
    }
}

void tVqxList::SaveImageHead(tVqxStream &stream) { SaveImageHead(stream, RawCount()); }

void tVqxList::SaveImageHead(tVqxStream &stream, qsizetype count)
{
    HasHeader = NeedsHeader() ? 1 : 0;
    if (HasHeader)
        WriteHeader(stream);
    SaveBodyHead(stream, count);
}

qsizetype tVqxList::SaveImagePart(tVqxStream &stream, qsizetype from, qint64 budgetNs) const
{
    QElapsedTimer timer;
    timer.start();
    qsizetype i = std::max<qsizetype>(from, 0);
    const qsizetype count = RawCount();
    while (i < count) {
        const TEntry &e = m_items[size_t(i)];
        if (!e.Item) {
            // As the file holds it: the class identifier, then the body.
            const TDeferredRecords::TRecord &record = m_deferred->Records[e.Where];
            const tVqxRecObject *entry = FindStreamClass(*record.Class);
            if (!entry)
                throw EvqxException(QStringLiteral(u"Klasa %1 nie jest zarejestrowana w strumieniu obiektów.")
                                        .arg(record.Class->ClassName()));
            stream.WriteWord(entry->Id);
            stream.WriteBuffer(m_deferred->BodyOf(record), qint64(record.Length));
        } else {
            stream.WriteObject(e.Item, this);
        }
        ++i;
        // The clock asked after every entry: one may be large.
        if (timer.nsecsElapsed() >= budgetNs)
            break;
    }
    return i;
}

bool tVqxList::BeginFoldedFile(TFileStamp &expected, int &lockHandle) const
{
    lockHandle = -1;
    if (Unloaded || FileName.isEmpty() || Kind == 0)
        return false;
    expected = m_file->Stamp;
    // A file whose stamp alone moved (its bytes as read) is put in place over
    // as it is now.
    if (const TFileStamp now = FileStampOf(FileName); now.Exists && !(now == expected) &&
                                                      FileHoldsWhatListKnows(*this, now))
        expected = now;
    if (!Locked || !LockHoldsFile(LockHandle, FileName))
        return true;
    // The same lock (one open file description): released with the old file
    // when the new one takes the name.
    lockHandle = ::fcntl(LockHandle, F_DUPFD_CLOEXEC, 0);
    return lockHandle >= 0;
}

void tVqxList::EndFoldedFile(bool inPlace, int handle, const TFileStamp &file, qint64 size, quint32 sum)
{
    if (!inPlace)
        return;
    if (handle >= 0) {
        // The old lock was released through its second handle.
        ::close(LockHandle);
        LockHandle = handle;
    }
    TakeFileStamp(file);
    JournalNoteFileWritten(*this, size, sum);
    // Every change was durable (in the journal now folded in): nothing of
    // the list waits to be saved.
    DataChanged = 0;
    if (LastChangedKind() == Kind)
        SetLastChangedKind(0);
}

void tVqxList::WriteHeader(tVqxStream &stream)
{
    stream.WriteBuffer(DataFileMagic, sizeof DataFileMagic);
    stream.WriteScrambled(Password.Value());
    stream.WriteScrambled(HeaderText2.Value());
    stream.WriteScrambled(HeaderText3.Value());
    stream.WriteScrambled(HeaderText4.Value());
    stream.WriteBuffer(HeaderBlock.data(), qint64(HeaderBlock.size()));
    if (!Permissions)
        Permissions = std::make_unique<tVqxList>(this);
    Permissions->SaveToStream(stream);
}

void tVqxList::SaveDataImage(tVqxStream &stream)
{
    HasHeader = NeedsHeader() ? 1 : 0;
    if (HasHeader)
        WriteHeader(stream);
    SaveToStream(stream);
}
