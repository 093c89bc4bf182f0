#pragma once
// The program's own file and system services: whole text files, special
// folders, drives, path texts, file times and sizes, safe copies and names,
// file dialogs and file searches.
//
// Paths use '/'; folders end with '/'. The routines named "…Backslash" keep
// their names and work on '/'. Unless a routine says it raises, it never
// does: it catches internally and gives the default its comment names.
// The desktop folder is platform/SystemInfo.h's DesktopFolder.
#include "core/Dates.h"

#include <QString>
#include <QStringList>

#include <functional>

// ---- The user and the machine -------------------------------------------------

// The registry value "Logon User Name" of the current user's key
// "Software\Microsoft\Windows\CurrentVersion\Explorer" when set, else the
// system's login name (empty when that fails).
QString UserLoginName();
// The machine's host name; empty when the system cannot give it.
QString ComputerNameText();
// Makes ComputerNameText report another name (tests); an empty name puts back
// the real one.
void OverrideComputerNameText(const QString &name);

// ---- Special folders ----------------------------------------------------------

// Codes of SpecialFolderPath: 0 recycle bin, 1 control panel, 2 desktop,
// 3 common desktop, 4 my computer, 5 fonts, 6 network neighbourhood folder,
// 7 network, 8 my documents, 9 printers, 10 programs, 11 common programs,
// 12 recent, 13 send to, 14 start menu, 15 common start menu, 16 startup,
// 17 templates, 18 favourites; any other code is "my computer".
//
// The folder the desktop gives for the code, with a trailing '/': desktop,
// fonts, documents, templates and the application menus (programs and start
// menus, common ones included) come from the user's standard folders, the
// common desktop is the user's desktop; every code without such a folder,
// and every folder the desktop cannot give, is the home folder.
QString SpecialFolderPath(int code);
QString MyDocumentsFolder();     // code 8
QString StartMenuFolder();       // code 14
QString CommonStartMenuFolder(); // code 15
QString CommonDesktopFolder();   // code 3

// ProgramFolder; MyDocumentsFolder instead when the program folder is (ignoring
// case) the desktop or the common desktop folder.
QString DefaultDataBaseFolder();

// ---- Drives -------------------------------------------------------------------
// A "drive" is the mounted file system that holds the path: its mount point.

// The mount point of the file system holding the path (of its nearest existing
// folder when the path does not exist yet), with a trailing '/'; the path's
// folder when the system cannot tell.
QString PathDriveRoot(const QString &path);
// PathDriveRoot without its trailing '/' ("/home"); the root stays "/".
QString DriveOfPath(const QString &path);

// Drive types: 1 unknown, 2 removable, 3 fixed, 4 network, 5 CD/DVD, 6 RAM.
// The type of the file system holding the path's folder.
int DriveTypeOfPath(const QString &path);
// The type of a mounted file system from its type name ("ext4", "nfs4",
// "tmpfs", "iso9660" …) and whether its device is removable; empty type: 1.
int DriveTypeOfFileSystem(const QString &fileSystemType, bool removableDevice);
// 1 "dysk nieznany", 2 "dysk wymienny", 3 "dysk stały", 4 "dysk sieciowy",
// 5 "napęd CD-ROM", 6 "dysk ulotny RAM", any other "nie rozpoznano".
QString DriveTypeText(int driveType);
// DriveTypeText of DriveTypeOfPath.
QString DriveTypeName(const QString &path);

// ---- Path texts -----------------------------------------------------------------

// The path with '/' added when it does not end in one; an empty path stays empty.
QString WithTrailingBackslash(const QString &path);
void EnsureTrailingBackslash(QString &path);
// Removes one final '/'.
void RemoveTrailingBackslash(QString &path);
// For a folder longer than "/": with a trailing '/' added, when it then holds
// more than one '/', the folder one level up with a trailing '/' ("/a/b/"
// gives "/a/", "/a/" gives "/"); otherwise the folder as given.
QString ParentFolderOf(const QString &folder);
// The path's folder ("/a/" of "/a/b.txt"); when the path holds more than one
// '/', the text up to and including the last '/' before its final character
// (so "/a/b/" gives "/a/").
QString ParentFolderPath(const QString &path);
// The file's folder without the leading '/' of the root ("home/u/" of
// "/home/u/f.txt"): a path that is the same on every machine, whatever is
// mounted where.
QString FolderWithoutDrive(const QString &fileName);

// ---- Text files (Windows-1250, CR LF; read with either line end) ------------

// The file's lines, each followed by CR LF; empty when the file is missing or
// cannot be read.
QString ReadTextFile(const QString &fileName);
QString LoadTextFileIfExists(const QString &fileName);
// False for an empty name. Otherwise replaces the file (temporary file in the
// same folder, renamed over it) with the text, its line ends written as CR LF,
// and one CR LF after it; true. A failed write raises the base exception.
bool SaveTextFile(const QString &fileName, const QString &text);
// Before a file the user asked for (SaveTextFile, an export written on a
// thread with WriteUserFileAtomically) is written into its folder: what
// killed writes of this program left there goes, and the folder is
// remembered for the start (RemoveLeftUserFileWrites). Nothing raises.
void PrepareUserFileFolder(const QString &fileName);
// At the start: what killed writes of an earlier run left in the folders
// written to (the last ones remembered) goes. Only the temporary files of
// those writes, by their name (AtomicFile.h), none a write under way holds.
void RemoveLeftUserFileWrites();

// ---- File properties ------------------------------------------------------------

// One time of a file: the raw value (100-nanosecond intervals since
// 1 January 1601, UTC), the same time as a date value and split into parts,
// all in UTC (no local conversion).
struct TFileTimeRecord {
    qint64 Raw = 0;
    TDateTime DateTime = 0;
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};
// Zeroes the record, then, for an existing file, fills it from its creation
// (kind 0; the last write when the file system keeps no creation time),
// last-access (1) or last-write (2) time.
void GetFileTimes(const QString &fileName, int kind, TFileTimeRecord &times);
// DateTime of GetFileTimes kind 1.
TDateTime FileLastAccessTime(const QString &fileName);
// The file's last-write local date and time; 0 when the file is missing.
TDateTime FileDateTimeOf(const QString &fileName);
// The size in bytes; 0 when the file is missing.
qint64 FileSizeOf(const QString &fileName);
// Up to 1024: "%d B"; up to 1024²: "%.2f kB"; up to 1024³: "%.2f MB"; above:
// "%.2f GB" ("1024 B", "1,00 kB").
QString SizeToText(qint64 bytes);
// "plik: " name, "w folderze: " folder, "wielkość pliku: " SizeToText,
// "ostatnio zapisany: " the relative date of its last write; joined by CR LF.
QString FileInfoText(const QString &fileName);
// True when the file exists, can be opened for writing, no other open file
// holds a lock on it (the data-file locks), and its own modification time can
// be written back: the file is writable and not in use.
bool CanRestampFile(const QString &fileName);
// For an existing file that cannot be written for its owner: gives the owner
// write permission and returns whether that worked; true in all other cases.
bool ClearFileReadOnly(const QString &fileName);
// The sum of the sizes of the listed files that exist. With showProgress the
// progress strip shows "Rozmiar plików: " + the size so far (long words) at
// every 50th entry and is cleared at the end.
qint64 TotalFilesSize(const QStringList &files, bool showProgress);

// ---- Copies and names -----------------------------------------------------------

// Copies Source to Dest (replacing it): the number of bytes written, or a
// negative error: the system's error code of the failing open, read or write
// negated, or -7 (also for an empty name). A failed copy leaves no Dest.
qint64 LzCopyFile(const QString &source, const QString &dest);
// Keeps a copy "Kopia " + the file's name in its folder and returns the copy's
// name. Empty when the file is missing, or when an existing copy cannot be
// deleted first (nothing is copied then). A failed copy raises
// "Błąd biblioteki LZ %d" with LzCopyFile's code. An empty file is copied.
QString MakeCopyOfFile(const QString &fileName);
// A file name (without folder) made from a text such as a document's title
// and number: every character a file name cannot hold ('/', backslash, ':', '*',
// '?', '"', '<', '>', '|') becomes '-', control characters become blanks,
// runs of blanks become one, and blanks and dots are trimmed from both ends
// ("Faktura VAT Faktura/2/2026" gives "Faktura VAT Faktura-2-2026"). Empty
// when nothing is left.
QString FileNameFromText(const QString &text);
// Folder + Prefix + Name + Suffix, each of the three first reduced to letters,
// digits, '-', '.' and '_'; while that file exists, Folder + Prefix + a random
// number (0..2147483646) + Name + Suffix. A result ending in ".exe", ".bat",
// ".com", ".pif", ".vbs" or ".js" (ignoring case) gets ".safe" appended.
QString SafeUniqueFileName(const QString &folder, const QString &name, const QString &prefix,
                           const QString &suffix = QString());

// ---- Dialogs (through the UI hooks) ---------------------------------------------
// Filters are "Description|*.ext;*.ext2|…"; the start name gives the folder and,
// when it has one, the name.

// The chosen existing file, or empty; with abortIfNone an empty result raises
// the silent abort.
QString AskOpenFileNameEx(const QString &title, const QString &fileName, const QString &filter, bool abortIfNone);
QString AskOpenFileName(const QString &title, const QString &fileName, const QString &filter);
// The chosen name to save under (the dialog asks before overwriting); cancel
// raises the silent abort.
QString AskSaveFileName(const QString &title, const QString &fileName, const QString &filter);
// The chosen folder; cancel raises the silent abort.
QString AskFolder(const QString &folder, const QString &caption);

// ---- File searches --------------------------------------------------------------

// Searches every folder of the ';'-separated Folders (missing ones skipped) for
// every mask of the ';'-separated Masks (matched ignoring case; "*.*" is every
// file), in sub-folders too when recursive (links to folders are not followed).
// Every file found is counted once and its full name added to list (when given;
// a name already there is not added again, clearFirst empties the list first);
// onFound (when given) is called after each file. Busy cursor meanwhile; with
// showProgress the strip shows "Wyszukuję w " + each folder and at the end
// "Wyszukałem %d plików" (Polish plural), then is cleared. Returns the count.
int FindFilesEx(QStringList *list, const QString &masks, const QString &folders,
                const std::function<void(const QString &)> &onFound, bool showProgress, bool clearFirst,
                bool recursive);
// FindFilesEx with progress and clearing, without recursion.
int FindFiles(QStringList *list, const QString &masks, const QString &folders);

// A template file: an empty folder or mask is taken from defaultPath (its folder
// / its name). No file found raises "Nie znalazłem pliku wzorca.\r\n" + folder +
// mask; one file is the result; several are offered in the pick dialog
// "Wybierz plik" with the title (cancel raises the silent abort). fileName, when
// it is among them, is the entry chosen at the start; it receives the result.
void ChooseTemplateFile(const QString &folder, const QString &mask, bool recursive, QString &fileName,
                        const QString &title, const QString &defaultPath);
