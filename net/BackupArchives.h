#pragma once
// The regular backup of the current identity: every data file of the
// identity (and, on request, the executable, the shared reference files and
// the archive kinds) packed, without folders, into one cabinet archive; the
// day of the last backup that drives the reminder; and the names of the data
// files this program holds locked.
//
// The copy kept before a data file is overwritten ("Kopia " + its name) is
// the data layer's BackupFileCopy (data/DataFile.h).
//
// Backups never hold the per-user password file (the mail password, kept
// beside the registry store): every list of files packed here is cleaned of
// it first.
#include <QString>
#include <QStringList>

#include <memory>

// The day of the last backup (days since 30 December 1899), 0 when none:
// the executable's settings file, section "-", key "Kopia zapasowa - data".
int LastBackupDate();
// Stores the day of the last backup (also when the user declined one today).
void StoreLastBackupDate(int day);
// True when the current identity's data set holds nothing to back up: no
// data file of any kind (the dictionaries, which come with the program, not
// counted), or only empty lists (written without a header) with no journal of
// additions beside them. False without an identity's folder. The reminder to
// make a backup waits while it is true.
bool DataSetHoldsNothing();
// The archive made last in this run (empty before the first).
QString LastBackupFile();

// Makes a backup (see the header comment):
//  1. saves every list and releases every lock;
//  2. with askFirst asks whether to make it now: No stores today as the last
//     backup day and gives false;
//  3. with askFirst or choosePlace the save dialog gives the archive's name
//     (cancel is the silent abort);
//  4. a name that exists gets a random number below 100 before its
//     extension ("…42.cab"), until it is free;
//  5. packs the files (PackStoredFilesToCab: each data file with its journal
//     of additions, as stored); on success the name becomes LastBackupFile
//     and today the last backup day;
//  6. logs the result and, with choosePlace, shows it with the archive's
//     name and size. A data file left out (another copy kept changing it,
//     or it cannot be read) is named in a warning, shown also without
//     choosePlace; such an archive is kept but counts as no backup.
// True when the archive was written whole.
bool MakeBackup(bool askFirst, bool choosePlace, bool includeExe, bool includeDictionaries, bool includeArchives);

// BackupFolder + "vqxKopia_" + the current identity's name made file-safe and
// cut to 30 characters + "_" + now as "yyyymmdd_hhnnss" + ".cab".
QString BackupArchiveName();
// The name itself when no such file exists; otherwise the name with a random
// number below 100 put before its extension, repeated until it is free.
QString FreeArchiveName(const QString &name);
// The data kinds a backup leaves out unless asked: the archive kinds.
bool IsArchiveKind(int kind);
// What MakeBackup packs: the executable (includeExe); the existing data file
// of every kind 0..78 (dictionary kinds with includeDictionaries, archive
// kinds with includeArchives); the shared settings file when one is in use;
// the NIP exceptions file when it exists. Never the password file.
QStringList BackupFileList(bool includeExe, bool includeDictionaries, bool includeArchives);

// The data files of an archive being made, taken as stored: each data file
// ("*.dat") with its journal of additions beside it ("<file>.dopisane"),
// taken whole under the file's lock (TakeStoredState, data/StoredState.h),
// the data files of a folder as one state of it (TakeTogether: no half of a
// commit of several lists), and copied into a private working folder beside the archive, from which
// they are packed, so that neither changes while it is packed. The folder
// goes with the object.
class TStoredFiles {
public:
    // Raises when the working folder cannot be made.
    explicit TStoredFiles(const QString &cabFile);
    ~TStoredFiles();
    TStoredFiles(const TStoredFiles &) = delete;
    TStoredFiles &operator=(const TStoredFiles &) = delete;

    // Takes the data files among files as one state of their folders
    // (TakeStoredStatesTogether, data/StoredState.h): a commit of several
    // lists cut short is finished first, and no commit of another copy falls
    // between two of them. Take then gives what was taken. A file not taken
    // is named in NotTaken. Raises when a copy cannot be written.
    void TakeTogether(const QStringList &files);
    // What to pack for the file: for a data file its copy and its journal's
    // copy (named as the originals) from the working folder, for any other
    // file a copy of it read once, whole (so one that another copy of the
    // program writes meanwhile is packed as one state of it). Empty for a data file that is gone, or that
    // could not be taken (another copy of the program kept changing it, or
    // it cannot be read): then it is named in NotTaken with the reason.
    // Raises when a copy cannot be written.
    QStringList Take(const QString &file);
    // "<file name> - <reason>" for each data file not taken; the files of a
    // folder another copy kept changing in one line, "<names> - <reason>".
    QStringList NotTaken;
    // Removes the working folder with the copies (hundreds of megabytes take
    // a while) on a thread of its own while the window answers; the object
    // removes it at once otherwise, when it goes.
    void RemoveCopies();

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> d;
};

// Removes from the folder what killed backups left there: their working
// folders (".vqxKopia-" + six letters or digits) and the temporary files of
// their archives (RemoveLeftArchiveTemporaries), none that a backup under
// way holds; nothing else. The next backup into the folder and the start of
// the program (for the backup folder; for any other folder a backup went to,
// LeftWork.h) call it. The number removed; failed, when given, receives the
// number of such things that could not be removed.
int RemoveLeftBackupWork(const QString &folder, int *failed = nullptr);

// Packs the files into the new archive cabFile, as PackFilesToCab does
// (with or without their folders), each data file as stored (TStoredFiles):
// with its journal of additions, neither changing while it is packed. A data
// file that could not be taken is left out and named in notTaken; the other
// files are packed all the same. Errors as PackFilesToCab's.
bool PackStoredFilesToCab(const QStringList &files, const QString &cabFile, bool storeFolders,
                          QStringList &notTaken);

// The per-user password file, which no backup or package may hold.
QString PasswordFileName();
// The files without the password file (compared as canonical paths).
QStringList WithoutPasswordFile(const QStringList &files);

// The data-file names (up to their first '.') of every registered data list
// that holds its lock, joined by " | ".
QString LockedListNames();

// Registers the backup as the shell's backup command.
void RegisterBackupCommands();
