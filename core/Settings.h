#pragma once
// The settings store: every persistent setting of the program outside its data
// files goes through these routines — INI files with the system's value
// quoting, the executable's settings file, the shared settings file of the
// current identity (where the options live), the registry store, the program
// mode and a few locations.
//
// No routine here raises: reads give their default, INI writes that cannot be
// done are lost, registry failures leave their text in RegistryLastError.
// Paths use '/'; folders end with '/'.
#include "core/IniFile.h"
#include "core/Money.h"
#include "platform/RegistryStore.h"

#include <QString>
#include <QStringList>

// ---- Process-wide state ----------------------------------------------------

// The executable's settings file (program folder + executable name + ".ini");
// set by InitSettingsStore.
extern QString ExeIniFileName;
// The folder holding one sub-folder per identity; empty until an identity is chosen.
extern QString IdentitiesRootFolder;
// The current identity; not empty means an identity is in use.
extern QString CurrentIdentityName;
// The current identity's data folder, with a trailing '/'.
extern QString CurrentIdentityFolder;
// The marker file of an identity folder.
QString IdentityMarkerFileName();
// The last result of SharedIniFileName / NipExceptionsFileName (empty before the first call).
extern QString SharedIniFileCache;
extern QString NipExceptionsFileCache;
// Nothing is to be saved at exit (after an identity switch, a refused password ...).
extern bool DontSaveOnExit;
// The identity must not be set up (a refused program password).
extern bool DontTouchIdentity;

// Start-up of the store: fixes ExeIniFileName and sends the registry
// store's warnings to the error log.
void InitSettingsStore();
// End of the program (and between tests): clears every text and flag above.
void FinishSettingsStore();

// ---- Values ----------------------------------------------------------------

// "True" / "False".
QString BoolText(bool value);
// True for "1", "true", "tak", "yes" (ignoring case), false for anything else.
bool ParseBoolText(const QString &text);

// The system's quoting of every INI value it writes, and its reverse.
// Quote: the empty text becomes "" ; every '"' becomes '~' (so the empty text
// is stored as ~~); a value holding a blank or a tab is wrapped in '"'.
// Unquote: one pair of enclosing '"' goes from a text longer than two; ~~
// becomes empty; every '~' becomes '"'; "" becomes empty. A '~' therefore
// cannot be stored: it reads back as '"'.
QString QuoteIniValue(const QString &value);
QString UnquoteIniValue(const QString &stored);

// ---- INI files (file name first) -------------------------------------------

// The default as given when Section or Key is empty; otherwise the stored value
// or, when the key is missing, the default — either one unquoted (so a quoted
// default loses its quotes: callers that must keep a value as it is check that
// the key exists first).
QString ReadIniString(const QString &file, const QString &section, const QString &key, const QString &def);
// Nothing when Section is empty; otherwise stores the quoted value.
void WriteIniString(const QString &file, const QString &section, const QString &key, const QString &value);
// The profile functions' integer read: the default when the key is missing or
// empty, else the leading integer of the value (0 when it has none).
int ReadIniInt(const QString &file, const QString &section, const QString &key, int def);
void WriteIniInt(const QString &file, const QString &section, const QString &key, int value);
bool ReadIniBool(const QString &file, const QString &section, const QString &key, bool def);
// Clears the list and fills it with the section names, in file order.
void IniSectionNames(const QString &file, QStringList &list);
// Clears the list and fills it with the key names of the section, in file order.
void IniSectionKeys(const QString &file, const QString &section, QStringList &list);
// Removes a key (for a setting that moves elsewhere).
void DeleteIniKey(const QString &file, const QString &section, const QString &key);

// ---- The executable's settings file (ExeIniFileName) -------------------------

QString ReadExeIniString(const QString &section, const QString &key, const QString &def);
void WriteExeIniString(const QString &section, const QString &key, const QString &value);
// Through the decimal text; a text that is not an integer gives the default.
int ReadExeIniInt(const QString &section, const QString &key, int def);
void WriteExeIniInt(const QString &section, const QString &key, int value);
bool ReadExeIniBool(const QString &section, const QString &key, bool def);
void WriteExeIniBool(const QString &section, const QString &key, bool value);

// ---- The shared settings file (SharedIniFileName) ----------------------------
// Reads give the default and writes do nothing while IsSharedIniAvailable is false.

QString ReadSharedString(const QString &section, const QString &key, const QString &def);
void WriteSharedString(const QString &section, const QString &key, const QString &value);
int ReadSharedInt(const QString &section, const QString &key, int def);
void WriteSharedInt(const QString &section, const QString &key, int value);
// A counter that only grows, however many copies of the program raise it at
// once: under the shared file's lock its value (0 when missing) becomes the
// larger of it and atLeast, plus add. The value it became; -1 when nothing
// was stored (the shared file not available or not written, or the value
// would pass limit).
qint64 RaiseSharedInt(const QString &section, const QString &key, qint64 atLeast, qint64 add, qint64 limit);
bool ReadSharedBool(const QString &section, const QString &key, bool def);
void WriteSharedBool(const QString &section, const QString &key, bool value);
// Stored as an integer of hundredths (grosze), the amount rounded to the
// grosz first (RoundMoney); the default is rounded so too.
Money ReadSharedMoney(const QString &section, const QString &key, Money def);
void WriteSharedMoney(const QString &section, const QString &key, Money value);

// The shared file for a routine that reads many keys of it (the options'
// load): whether it is available and its name are settled once, and the file
// is checked on disk once, for the reader's life. Each read answers as the
// ReadShared routine of its name does.
class TSharedIniReader {
public:
    TSharedIniReader();
    QString String(const QString &section, const QString &key, const QString &def) const;
    int Int(const QString &section, const QString &key, int def) const;
    bool Bool(const QString &section, const QString &key, bool def) const;
    // True when the key is stored: value receives it unquoted.
    bool Stored(const QString &section, const QString &key, QString &value) const;

private:
    TIniReadScope m_scope;
    QString m_file; // empty while the shared file is not available
};

// Switches in the section "Opcje" of the shared file. The Var forms use the
// variable's current value as the default and store the result in it.
bool ReadOptionBool(const QString &key, bool def);
void ReadOptionBoolVar(const QString &key, bool &value);
void WriteOptionBool(const QString &key, bool value);
void ReadOptionIntVar(const QString &key, int &value);

// ---- Registry (root codes of RegistryStore.h; Key is a path below the root) ----
// A read never creates a missing key. Routines that report errors leave
// "Can't open key. " + Key, or the failure's message, in RegistryLastError.

// True when the key opens; the list receives the names of its values / sub-keys.
bool RegValueNames(int root, const QString &key, QStringList &list);
bool RegKeyNames(int root, const QString &key, QStringList &list);
// Deletes every key below the key, then the key itself.
bool RegDeleteKeyTree(int root, const QString &key);
// Deletes the value; true unless the store failed (a missing key only sets RegistryLastError).
bool RegDeleteValueOf(int root, const QString &key, const QString &name);
// A string value as it is; an integer as its decimal text; a binary value as
// the decimal text of its first four bytes read as an integer (the default when
// it has fewer). Anything missing gives the default. A result of exactly two
// double quotes is the empty text.
QString RegReadString(int root, const QString &key, const QString &name, const QString &def);
// A string value read as an integer (the default when it is not one), an
// integer, a four-byte binary value; any other type gives the default.
int RegReadInt(int root, const QString &key, const QString &name, int def);
bool RegReadBool(int root, const QString &key, const QString &name, bool def);
// Creates the key when missing. An empty text is written as two double quotes.
void RegWriteString(int root, const QString &key, const QString &name, const QString &value);
void RegWriteInt(int root, const QString &key, const QString &name, int value);
void RegWriteBool(int root, const QString &key, const QString &name, bool value);

// ---- Program mode and locations --------------------------------------------

// The executable's name ends with "instaluj" (or "instaluj.exe"), or a
// parameter contains "/usuwator" or "/instaluj" (ignoring case).
bool IsInstallerRun();
bool IsIdentitySetupSkipped();
bool IsSettingsSaveSkipped();
// In an installer run: an identity is in use. Otherwise: the shared file
// exists or an identity is in use.
bool IsSharedIniAvailable();
// The program folder; the documents folder instead when the program folder is
// on the desktop or on a read-only medium.
QString SharedIniDefaultFolder();
// The identity's "vqx.ini", else "vqx.ini" in SharedIniDefaultFolder. When the
// name changes it is recorded in the executable's settings file (section
// "Nowe Ustawienia", keys "vqx.ini" and "Plik"). While the application object
// is being destroyed the last name is kept.
QString SharedIniFileName();
// "wyjatki.nip" in the program folder (recorded in the shared file, section
// "Wyjątki NIP", key "Plik").
QString NipExceptionsFileName();
// The configured backup folder when it exists, else IdentitiesRootFolder when
// set, else the default data folder; with a trailing '/'.
QString BackupFolder();

// ---- Data kinds ------------------------------------------------------------

// The data-file names of the 79 data kinds, index = kind.
const QStringList &DataFileNames();
// The kinds whose files live in the program folder (shared reference data).
bool IsProgramFolderKind(int kind);
// The kind's file name without ".dat" ("Faktury"); empty for kind 0 and for a
// kind without a name. Used as the display name of a data kind.
QString DataFileBaseName(int kind);
