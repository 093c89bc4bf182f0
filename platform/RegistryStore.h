#pragma once
// The registry of the program: keys and typed values of the system's registry
// routines, kept per user in $XDG_CONFIG_HOME/VQX/ (~/.config/VQX/), one file
// per root. Keys are paths of names separated by '\', matched ignoring case,
// stored as first written. Several copies of the program may run: every change
// is made under a lock file and saved whole (temporary file, flush, rename),
// so a reader never sees half a file and two writers never lose each other's
// values. A store file that cannot be understood is kept aside under a new
// name ("….damaged-yyyymmdd-hhmmss") before a fresh one is started; one that
// cannot be read is never overwritten.
//
// A value that cannot be read (a wrong type, data that is not its type's text,
// a number outside 32 bits) is skipped, not the store: it stays in the file as
// it was, reading it fails with the reason, and the skip is reported through
// the warning sink when the store is read.
//
// The values that name a folder or file of the program (key
// "Software\VQX\Tożsamości": the identities folder, the identity chosen last
// and its folder; key "vqx.ini": the shared settings file) belong to the
// program folder they were written for: the store keeps them per program
// folder, below "Software\VQX\Foldery programu\" + the program folder, and
// callers read and write them under their plain keys.
//
// Nothing here raises. A failure leaves its text in RegistryLastError.
#include <QByteArray>
#include <QString>
#include <QStringList>

// "Can't open key. " + the key when a key cannot be opened (or created), or
// the message of the last failure. Set on failure only; the system's registry
// routines clear it where they start.
extern QString RegistryLastError;

// Root codes: 1 current user, 2 local machine, 3 users, 4 dynamic data, any
// other value (0 is used) classes root.
QString RegistryRootName(int root);
// The store's folder, with a trailing '/'.
QString RegistryStoreFolder();

enum class TRegValueType { String, ExpandString, Integer, Binary };

struct TRegValue {
    TRegValueType Type = TRegValueType::String;
    QString Text;       // String, ExpandString
    qint32 Integer = 0; // Integer
    QByteArray Bytes;   // Binary

    static TRegValue String(const QString &text) { return {TRegValueType::String, text, 0, {}}; }
    static TRegValue ExpandString(const QString &text) { return {TRegValueType::ExpandString, text, 0, {}}; }
    static TRegValue Int(qint32 value) { return {TRegValueType::Integer, {}, value, {}}; }
    static TRegValue Binary(const QByteArray &bytes) { return {TRegValueType::Binary, {}, 0, bytes}; }
    bool operator==(const TRegValue &) const = default;
};

enum class TRegStatus {
    Ok,
    NoKey,   // the key does not exist (RegistryLastError: "Can't open key. " + key)
    NoValue, // the key exists, the value does not
    Failed   // the store could not be read or written (RegistryLastError says why)
};

TRegStatus RegistryRead(int root, const QString &key, const QString &name, TRegValue &value);
// Creates the key (and the keys above it) when missing.
TRegStatus RegistryWrite(int root, const QString &key, const QString &name, const TRegValue &value);
bool RegistryKeyExists(int root, const QString &key);
// The names of the key's values / of its direct sub-keys, in the order they were made.
TRegStatus RegistryValueNames(int root, const QString &key, QStringList &names);
TRegStatus RegistryKeyNames(int root, const QString &key, QStringList &names);
// Ok also when the value was not there; NoKey when the key is missing.
TRegStatus RegistryDeleteValue(int root, const QString &key, const QString &name);
// Deletes the key and everything below it. Ok also when it was not there.
TRegStatus RegistryDeleteKeyTree(int root, const QString &key);

// Where skipped values are reported (one line each); until one is set they
// go to qWarning. Start-up points it at the error log.
using TRegistryWarningSink = void (*)(const QString &text);
void SetRegistryWarningSink(TRegistryWarningSink sink);

// Drops the cached store files (tests; the files are not touched).
void RegistryForgetCache();
