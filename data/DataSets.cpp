#include "data/DataSets.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/FileHelpers.h"
#include "core/FileNameResolver.h"
#include "core/Settings.h"
#include "core/TextCase.h"
#include "core/UiHooks.h"
#include "data/DataFile.h"
#include "data/DataLists.h"
#include "data/ListJournalHooks.h"
#include "data/StoredState.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

QString BareName(const QString &path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// A path in the form in which two paths are compared: links resolved where
// the path exists, folded case.
QString ComparablePath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.exists() ? info.canonicalFilePath() : QString();
    return UpperText(canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical);
}

// The file lies in the folder or below it (ignoring case).
bool LiesIn(const QString &file, const QString &folder)
{
    return ComparablePath(file).startsWith(WithTrailingBackslash(ComparablePath(folder)));
}

// Shown and logged; the operation goes on.
void Report(const QString &text)
{
    LogError(text);
    UiHooks().MessageDialog(text);
}

void RefuseMissingFolder(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        RaiseError(QStringLiteral(u"Folder docelowy nie istnieje!\r\n") + folder);
}

// The whole data set must be able to move: every registered data list has a
// file, a kind, and lies outside the target folder.
void RefuseOverlap(const QString &folder, const QString &message)
{
    for (const tVqxList *list : DataListRegister())
        if (list->Kind == 0 || list->FileName.isEmpty() || !QFileInfo(list->FileName).isFile() ||
            LiesIn(list->FileName, folder))
            RaiseError(message);
}

// The path in folder of the file name; an existing file whose name differs in
// letter case is found, so that it is the one replaced.
QString TargetIn(const QString &folder, const QString &name) { return ResolveExistingFileName(folder + name); }

// The data files and the shared settings file of a data set that folder holds.
QStringList DataSetFilesIn(const QString &folder)
{
    QStringList names;
    for (int kind = 1; kind < DataKindCount; ++kind) {
        const QString name = DataFileNames().value(kind);
        if (name.isEmpty() || IsDictionaryKind(kind))
            continue;
        const QString path = TargetIn(folder, name);
        if (QFileInfo(path).isFile())
            names << BareName(path);
    }
    const QString ini = TargetIn(folder, QStringLiteral("vqx.ini"));
    if (QFileInfo(ini).isFile())
        names << BareName(ini);
    return names;
}

// Another data set in the target folder is replaced only when the user says so.
void AskBeforeReplacing(const QString &folder)
{
    const QStringList names = DataSetFilesIn(folder);
    if (names.isEmpty())
        return;
    const QString text =
        QStringLiteral(u"?W folderze docelowym są już pliki innego zestawu danych. Czy chcesz je zastąpić?\r\n") +
        folder + QStringLiteral(u"\r\nPliki: ") + names.join(QStringLiteral(", ")) +
        QStringLiteral(u"\r\nKażdy zastępowany plik zachowam jako kopię o nazwie \"Kopia \" + nazwa pliku.");
    if (!UiHooks().MessageDialog(text))
        RaiseUserAbort();
}

// Renames a name beside a data file (a journal) without following a link;
// false with the reason in error.
bool RenameBeside(const QString &from, const QString &to, QString &error)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    error = from + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

// The journal beside a file replaced goes with it into its "Kopia " pair:
// "Kopia <name>.dopisane" names the copy by what it holds, as the journal
// named the file, so the copy reads back with it as the file stood. A
// journal of the copy this one replaces belongs to no file any more: it is
// kept aside as found ("<name>.oryginał-<time>"), never deleted. False
// (with the reason) when a journal could not be moved.
bool JournalGoesWithCopy(const QString &target, const QString &copy, QString &error)
{
    const QString journal = JournalNameOf(target);
    const QString copyJournal = JournalNameOf(copy);
    if (NameTaken(copyJournal)) {
        const QString aside = KeepJournalAside(copyJournal, error);
        if (aside.isEmpty())
            return false;
        Report(QStringLiteral(u"Kopia pliku %1 zastępuje starszą kopię, więc dziennik tamtej kopii zachowałem w "
                              u"niezmienionej postaci w pliku:\r\n%2")
                   .arg(target, aside));
    }
    return !NameTaken(journal) || RenameBeside(journal, copyJournal, error);
}

// A journal in the target folder beside no data file belongs to no file the
// new data set writes: it is kept aside as found and the user told. False
// (reported) when it could not be.
bool KeepAsideJournalAlone(const QString &target)
{
    const QString journal = JournalNameOf(target);
    if (!NameTaken(journal))
        return true;
    QString error;
    const QString aside = KeepJournalAside(journal, error);
    if (aside.isEmpty()) {
        Report(QStringLiteral(u"Nie udało się odłożyć dziennika ") + journal +
               QStringLiteral(u", więc nie zastąpiłem pliku ") + target + QStringLiteral("\r\n") + error);
        return false;
    }
    Report(QStringLiteral(u"W folderze docelowym leżał dziennik dopisanych danych %1 bez swojego pliku danych. "
                          u"Zachowałem go w niezmienionej postaci w pliku:\r\n%2")
               .arg(journal, aside));
    return true;
}

// A file about to be replaced: it must not be in use by another program, and
// its "Kopia " copy must be made, its journal beside it. False (reported)
// when it cannot be replaced.
bool ReadyToReplace(const QString &target)
{
    if (!QFileInfo(target).isFile())
        return KeepAsideJournalAlone(target);
    if (IsDataFileBusy(target)) {
        Report(QStringLiteral(u"Nie mogę zapisać pliku ") + target + QStringLiteral("\r\n") + LockInfoText(target));
        return false;
    }
    QString copy;
    QString reason;
    try {
        copy = MakeCopyOfFile(target);
    } catch (const Exception &e) {
        reason = e.Message();
    }
    if (!copy.isEmpty() && JournalGoesWithCopy(target, copy, reason))
        return true;
    Report(QStringLiteral(u"Nie udało się zrobić kopii pliku ") + target +
           QStringLiteral(u", więc go nie zastąpiłem.") + (reason.isEmpty() ? QString() : QStringLiteral("\r\n") + reason));
    return false;
}

// Copies the data file source over target (target kept as its "Kopia " copy
// first, with its journal), with the journal beside it: the two are its
// stored state, taken together under its lock. The target is replaced whole
// or left as it was. False (reported) on failure.
bool CopyReplacing(const QString &source, const QString &target)
{
    if (!ReadyToReplace(target))
        return false;
    TStoredState state;
    QString error;
    // A new data file is private, like every data file the program creates.
    const int mode = PrivateFileMode(QFileInfo(target).absolutePath());
    if (TakeStoredState(source, state, error) == TStoredStateResult::Taken &&
        WriteFileAtomically(target, state.File, &error, mode)) {
        const QString journal = JournalNameOf(target);
        if (!state.HasJournal || WriteFileAtomically(journal, state.Journal, &error, mode))
            return true;
    }
    Report(QStringLiteral(u"Nie udało się skopiować pliku ") + source + QStringLiteral(u" do ") + target +
           QStringLiteral("\r\n") + error);
    return false;
}

// The kinds whose registered data list was dealt with.
QSet<int> KindsOf(const QList<tVqxList *> &lists)
{
    QSet<int> kinds;
    for (const tVqxList *list : lists)
        kinds.insert(list->Kind);
    return kinds;
}

// The settings store records path as the shared settings file.
void RecordSharedSettingsFile(const QString &path)
{
    RegWriteString(1, QStringLiteral("vqx.ini"), QStringLiteral("Plik"), path);
    WriteExeIniString(QStringLiteral("Nowe Ustawienia"), QStringLiteral("vqx.ini"), path);
    WriteExeIniString(QStringLiteral("Nowe Ustawienia"), QStringLiteral("Plik"), path);
}

// What the settings file of a data set made from the current data takes
// with it, by name.
std::map<QString, std::function<void(const QString &)>> &carriedSettings()
{
    static std::map<QString, std::function<void(const QString &)>> carried;
    return carried;
}

} // namespace

void CarryIntoNewDataSets(const QString &name, std::function<void(const QString &settingsFile)> carry)
{
    if (carry)
        carriedSettings()[name] = std::move(carry);
    else
        carriedSettings().erase(name);
}

void CopyDataFilesTo(const QString &folderName)
{
    SaveAllLists();
    const QString folder = WithTrailingBackslash(folderName);
    RefuseMissingFolder(folder);
    TUiHooks &ui = UiHooks();
    const QString defaultFolder = WithTrailingBackslash(DefaultDataBaseFolder());
    for (int kind = 0; kind < DataKindCount; ++kind) {
        const QString name = DataFileNames().value(kind);
        if (name.isEmpty() || IsDictionaryKind(kind))
            continue;
        const QString source = RegReadString(1, QStringLiteral(u"Software\\VQX\\ścieżki"), DataFileBaseName(kind),
                                             defaultFolder + name);
        if (!QFileInfo(source).isFile())
            continue;
        ui.ShowProgress(kind, DataKindCount - 1, QStringLiteral(u"Kopiuję ") + name);
        CopyReplacing(source, TargetIn(folder, name));
    }
    ui.ClearProgress();
}

void RelocateDataFiles(const QString &folderName)
{
    SaveAllData();
    const QString folder = WithTrailingBackslash(folderName);
    RefuseMissingFolder(folder);
    RefuseOverlap(folder, QStringLiteral(u"Nie mogę skopiować baz, foldery się nakładają!"));
    AskBeforeReplacing(folder);

    const QList<tVqxList *> lists = DataListRegister();
    for (tVqxList *list : lists) {
        const QString target = TargetIn(folder, BareName(list->FileName));
        if (list->Unloaded) {
            // Nothing of it in memory: its file moves as it is.
            if (CopyReplacing(list->FileName, target))
                list->FileName = target;
        } else if (ReadyToReplace(target)) {
            // Saved there, the list takes the new file (and its lock) over;
            // a failed save is reported and leaves it on its old file.
            list->SaveToFile(target, false);
        }
        list->Touched = 1;
    }

    // The kinds without a list in memory.
    const QSet<int> done = KindsOf(lists);
    for (int kind = 1; kind < DataKindCount; ++kind) {
        if (IsDictionaryKind(kind) || done.contains(kind) || DataFileNames().value(kind).isEmpty())
            continue;
        const QString source = DataFilePath(kind);
        if (source.isEmpty() || !QFileInfo(source).isFile() || LiesIn(source, folder))
            continue;
        CopyReplacing(source, TargetIn(folder, BareName(source)));
    }

    const QString ini = TargetIn(folder, QStringLiteral("vqx.ini"));
    if (ReadyToReplace(ini)) {
        QString error;
        if (!WriteFileAtomically(ini, QByteArrayLiteral("[Auto]\r\n"), &error))
            Report(QStringLiteral(u"Nie udało się zapisać pliku ") + ini + QStringLiteral("\r\n") + error);
        else
            for (const auto &[name, carry] : carriedSettings())
                carry(ini);
    }
    RecordSharedSettingsFile(ini);
}

void CreateNewDataSet(const QString &folderName)
{
    SaveAllData();
    const QString folder = WithTrailingBackslash(folderName);
    RefuseMissingFolder(folder);
    RefuseOverlap(folder, QStringLiteral(u"Nie mogę utworzyć nowych baz, foldery się nakładają!"));
    AskBeforeReplacing(folder);

    const QList<tVqxList *> lists = DataListRegister();
    for (tVqxList *list : lists) {
        const QString target = TargetIn(folder, BareName(list->FileName));
        // A list that cannot move keeps its data and its file.
        if (!ReadyToReplace(target))
            continue;
        // The file replaced is kept as its copy: out of the way, so that the
        // list never reads it back as its own.
        if (QFileInfo(target).isFile() && !QFile::remove(target)) {
            Report(QStringLiteral(u"Nie udało się usunąć pliku ") + target);
            continue;
        }
        const bool wasLocked = list->Locked;
        list->Unlock();
        // The name changes before the list is emptied, so that the empty list
        // is never written over the old data set.
        list->FileName = target;
        JournalNoteNewFile(*list);
        list->ClearQuiet();
        list->Unloaded = 0;
        list->MarkModified();
        // A failed save is reported; the list stays changed and is saved
        // there later.
        list->SaveToFile(target, false);
        if (wasLocked) {
            try {
                list->Lock();
            } catch (const std::exception &) {
                // Busy by now: the list works unlocked.
            }
        }
        list->Touched = 1;
    }

    // The kinds without a list in memory start empty as well: a file of
    // another data set is kept as its copy and removed. The kind's list
    // writes its own empty file when it is first made.
    const QSet<int> done = KindsOf(lists);
    for (int kind = 1; kind < DataKindCount; ++kind) {
        const QString name = DataFileNames().value(kind);
        if (IsDictionaryKind(kind) || done.contains(kind) || name.isEmpty())
            continue;
        const QString current = DataFilePath(kind);
        if (!current.isEmpty() && LiesIn(current, folder))
            continue;
        const QString target = TargetIn(folder, name);
        if (ReadyToReplace(target) && QFileInfo(target).isFile() && !QFile::remove(target))
            Report(QStringLiteral(u"Nie udało się usunąć pliku ") + target);
    }

    const QString ini = TargetIn(folder, QStringLiteral("vqx.ini"));
    if (ReadyToReplace(ini))
        WriteIniString(ini, QStringLiteral("Utworzono"), QStringLiteral("Data"), FormatDateTimeFull(Now()));
    RecordSharedSettingsFile(ini);
}
