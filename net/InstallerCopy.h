#pragma once
// Copying the program from its installation medium into a destination folder:
// the archives of the medium's folder are copied one by one and unpacked in
// place, the program's executable gets its run permission. Used by the
// installer and by the full program update; no window of its own.
#include <QString>
#include <QStringList>

#include <functional>

// The outcome of one copy.
struct TInstallCopyResult {
    int Copied = 0;          // archives copied into the destination
    int All = 0;             // archives the medium holds
    int Errors = 0;          // failed copies and unpackings
    QStringList Messages;    // one text per error, to show the user
    QString ExecutablePath;  // the installed executable; empty when none was unpacked
    QStringList Archives;    // the copied archives, to remove when the install ends
};

// Called before each archive: its file name, how many are done, how many there are.
using TInstallCopyProgress = std::function<void(const QString &fileName, int done, int all)>;

// The archives of the medium's folder in the order they are installed: the
// program's archive ("…_sfx.cab", not beginning "dane_") and the shared data
// archives ("dane_…_sfx.cab"), sorted by name.
QStringList InstallArchivesOf(const QString &sourceFolder);

// Copies every archive of sourceFolder (a folder path, '/' optional) into
// destination (made when missing), replacing a file of the same name, and
// unpacks it there with UnpackCab (overwriting, no questions); logs "copy"
// (source, target) and "sfx" (the archive) through InstallLog. After the
// program's archive "morwek_sfx.cab" the executable "morwek" of the same name
// is given mode 0755 and becomes ExecutablePath. An archive already lying in
// the destination is unpacked there and not listed for removal. A failure
// never stops the copying: it is counted and its message kept ("Nie udało
// się rozpakować archiwum." for an archive that does not unpack). Never
// raises.
TInstallCopyResult CopyInstallFiles(const QString &sourceFolder, const QString &destination,
                                    const TInstallCopyProgress &progress = {});

// Deletes the archives a copy left behind (missing ones skipped).
void RemoveInstallArchives(const QStringList &archives);

// ---- What the installer put into a program folder ----------------------------
//
// CopyInstallFiles keeps the list of the files it put into the destination
// (every file an archive added or replaced, and "instaluj.log") in the file
// InstalledFilesListName there: one path relative to the folder per line.
// The uninstaller removes only what this list or the program's own names
// cover, so a folder the user chose that already held files loses none.
inline const QString InstalledFilesListName = QStringLiteral("zainstalowane.lst");

// The relative paths the list of that folder names (none without a list);
// a line that is absolute or climbs out with ".." is left out.
QStringList ReadInstalledFiles(const QString &programFolder);
// Adds the relative paths to the folder's list (each once) and saves it;
// false when it cannot be written.
bool AddInstalledFiles(const QString &programFolder, const QStringList &relativePaths);

// The entries at the top of an existing folder that the installer did not put
// there: neither the list, nor "instaluj.log", nor the first folder of a
// listed path, nor one of alsoOwn (names the installer made this run). Empty
// for a folder that does not exist.
QStringList ForeignEntriesOf(const QString &folder, const QStringList &alsoOwn = {});
