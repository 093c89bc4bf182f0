/*
 * Keeps trees of keys and typed values, one JSON file for each root, in the user's configuration
 * folder. Reading goes through loadLocked, which parses a file again only when its stamp differs
 * from the cached one. Changing functions hand a lambda to changeLocked, which reads the file
 * afresh under a lock file, runs the lambda and writes the whole root back if something changed.
 * One mutex guards the cache, the waiting warnings and the sink, and the helpers named Locked
 * expect it held. Keys and value names are compared without regard to case.
 */
#include "platform/RegistryStore.h"

#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMutex>

#include <algorithm>
#include <cmath>
#include <limits>

// Set along with each Failed or NoKey status. Success and NoValue leave the earlier text standing,
// so it is worth reading only right after one of those two.
QString RegistryLastError;

namespace {

// A value as stored. One that could not be read (wrong type, bad text, a
// number out of range) keeps its stored form in Raw and the reason in Error:
// it is written back untouched, and reading it fails with that reason.
struct TStoredValue {
    QString Name;
    TRegValue Value;
    QJsonValue Raw;
    // Empty means that Value holds the value and Raw is unused; otherwise Raw counts and Value
    // does not.
    QString Error;
};

struct TRegKey {
    QString Path; // as first written, parts joined by '\'
    QList<TStoredValue> Values;
};

struct TRegRoot {
    // A flat list: the tree exists only in the paths. The root's own values sit in a key with an
    // empty path.
    QList<TRegKey> Keys;
    QJsonArray UnreadableKeys; // key entries that are no key at all, kept as stored
};

struct TCachedRoot {
    // False before the first read and after a failed read or write. Data is then empty or out of
    // date and must not be taken for the store's contents.
    bool Valid = false;
    TFileStamp Stamp;
    TRegRoot Data;
};

QMutex &registryMutex()
{
    static QMutex m;
    return m;
}
// Keyed by the full file name, not the root number, so that a changed XDG_CONFIG_HOME leads to an
// entry of its own.
QHash<QString, TCachedRoot> &cache()
{
    static QHash<QString, TCachedRoot> c;
    return c;
}

const QString kSeparator = QStringLiteral("\\");

// "\Software\\VQX\" -> "Software\VQX".
QString normalizedKey(const QString &key)
{
    QStringList parts = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('\\'));
}

bool samePath(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Keys whose values name a folder or file of the program folder they were
// written for (the identity chosen last, the identities folder, the shared
// settings file): each program folder keeps its own, so a second program
// folder never opens the first one's data.
const char16_t *const kPerFolderKeys[] = {u"Software\\VQX\\Tożsamości", u"vqx.ini"};

// The stored path of a key: normalized, and a per-folder key moved below
// "Software\VQX\Foldery programu\" + the program folder.
QString storeKey(const QString &key)
{
    const QString path = normalizedKey(key);
    for (const char16_t *perFolder : kPerFolderKeys)
        if (samePath(path, QString::fromUtf16(perFolder))) {
            QString folder = ProgramFolder();
            // The folder must stay one part of the key, and '\' would split it. With the folder
            // "/home/u/m/" the key "vqx.ini" is stored as "Software\VQX\Foldery
            // programu\/home/u/m/\vqx.ini".
            folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
            return normalizedKey(QStringLiteral(u"Software\\VQX\\Foldery programu\\") + folder + kSeparator + path);
        }
    return path;
}

bool isBelow(const QString &path, const QString &parent)
{
    // Every key but the root's own is below the root.
    if (parent.isEmpty())
        return !path.isEmpty();
    // The length test comes first, so the index stays in range and something follows the
    // separator. "Software\VQX" is below "Software"; "Software2\VQX" is not, having '2' where '\'
    // must stand.
    return path.size() > parent.size() + 1 && path[parent.size()] == QLatin1Char('\\') &&
           QStringView(path).left(parent.size()).compare(parent, Qt::CaseInsensitive) == 0;
}

// The index of the first key with this path, or -1. Callers treat -1 for an empty path apart,
// since the root exists even without an entry.
int findKey(const TRegRoot &root, const QString &path)
{
    for (int i = 0; i < root.Keys.size(); ++i)
        if (samePath(root.Keys[i].Path, path))
            return i;
    return -1;
}

int findValue(const TRegKey &key, const QString &name)
{
    for (int i = 0; i < key.Values.size(); ++i)
        if (key.Values[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// ---- Warnings ----------------------------------------------------------------------
// Values skipped while reading a store are reported once the lock is let go,
// so the sink may do what it likes.

TRegistryWarningSink &warningSink()
{
    static TRegistryWarningSink sink = nullptr;
    return sink;
}

QStringList &pendingWarnings()
{
    static QStringList warnings;
    return warnings;
}

// Declared before the lock in every reading routine: reports on leaving it.
struct TReportWarnings {
    // Takes the mutex itself, which is not recursive: an object declared after the caller's lock
    // would be destroyed while that lock is still held, and would wait for ever.
    ~TReportWarnings()
    {
        QStringList warnings;
        TRegistryWarningSink sink = nullptr;
        {
            QMutexLocker lock(&registryMutex());
            // Swapped out under the lock, so each warning is reported once even when several
            // threads leave a reading routine together.
            warnings.swap(pendingWarnings());
            sink = warningSink();
        }
        for (const QString &text : std::as_const(warnings)) {
            if (sink)
                sink(text);
            else
                qWarning("%s", qUtf8Printable(text));
        }
    }
};

QString storeFileName(int root) { return RegistryStoreFolder() + RegistryRootName(root) + QStringLiteral(".json"); }

// readValue compares with these same words; a word changed on one side alone makes values already
// stored unreadable.
QString typeName(TRegValueType t)
{
    switch (t) {
    case TRegValueType::String:
        return QStringLiteral("string");
    case TRegValueType::ExpandString:
        return QStringLiteral("expand");
    case TRegValueType::Integer:
        return QStringLiteral("dword");
    case TRegValueType::Binary:
        return QStringLiteral("binary");
    }
    return {};
}

QByteArray serialize(const TRegRoot &root)
{
    QJsonArray keys;
    for (const TRegKey &key : root.Keys) {
        QJsonArray values;
        for (const TStoredValue &stored : key.Values) {
            if (!stored.Error.isEmpty()) {
                // Written back exactly as it was found, so a change elsewhere in the root does not
                // lose it.
                values.append(stored.Raw);
                continue;
            }
            const TRegValue &value = stored.Value;
            QJsonObject v;
            v.insert(QStringLiteral("name"), stored.Name);
            v.insert(QStringLiteral("type"), typeName(value.Type));
            switch (value.Type) {
            case TRegValueType::String:
            case TRegValueType::ExpandString:
                v.insert(QStringLiteral("data"), value.Text);
                break;
            case TRegValueType::Integer:
                v.insert(QStringLiteral("data"), value.Integer);
                break;
            case TRegValueType::Binary:
                v.insert(QStringLiteral("data"), QString::fromLatin1(value.Bytes.toHex()));
                break;
            }
            values.append(v);
        }
        QJsonObject k;
        k.insert(QStringLiteral("key"), key.Path);
        k.insert(QStringLiteral("values"), values);
        keys.append(k);
    }
    // These go after the readable keys, wherever they stood in the file before.
    for (const QJsonValue &k : root.UnreadableKeys)
        keys.append(k);
    QJsonObject doc;
    doc.insert(QStringLiteral("format"), QStringLiteral("VQX registry 1"));
    doc.insert(QStringLiteral("keys"), keys);
    return QJsonDocument(doc).toJson(QJsonDocument::Indented);
}

// A stored value read into value; an empty text when it is readable, else
// why not. A number must be a whole one within 32 bits and binary data whole
// pairs of hexadecimal digits: anything else is an error for the value, never
// a different number or different bytes.
QString readValue(const QJsonObject &stored, TRegValue &value)
{
    const QString type = stored.value(QStringLiteral("type")).toString();
    const QJsonValue data = stored.value(QStringLiteral("data"));
    if (type == QStringLiteral("string") || type == QStringLiteral("expand")) {
        if (!data.isString())
            return QStringLiteral("the data is not a text");
        value = type == QStringLiteral("string") ? TRegValue::String(data.toString())
                                                 : TRegValue::ExpandString(data.toString());
        return QString();
    }
    if (type == QStringLiteral("dword")) {
        const double number = data.toDouble();
        if (!data.isDouble() || number != std::trunc(number) || number < std::numeric_limits<qint32>::min()
            || number > std::numeric_limits<qint32>::max())
            return QStringLiteral("the data is not a 32-bit integer");
        value = TRegValue::Int(static_cast<qint32>(number));
        return QString();
    }
    if (type == QStringLiteral("binary")) {
        const QString hex = data.toString();
        const bool digitsOnly = std::all_of(hex.cbegin(), hex.cend(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        });
        // Checked beforehand because fromHex skips characters that are no digits and accepts an
        // odd count. "0aFF" gives the two bytes 0A and FF, "0aF" is refused, and an empty text is
        // a valid value of no bytes.
        if (!data.isString() || hex.size() % 2 != 0 || !digitsOnly)
            return QStringLiteral("the data is not hexadecimal bytes");
        value = TRegValue::Binary(QByteArray::fromHex(hex.toLatin1()));
        return QString();
    }
    return QStringLiteral("unknown type '") + type + QLatin1Char('\'');
}

// False when the bytes are not a store file. A key or value that cannot be
// read is kept as stored and reported in warnings; the rest still counts.
bool parse(const QByteArray &bytes, TRegRoot &root, const QString &file, QStringList &warnings)
{
    root = {};
    if (bytes.trimmed().isEmpty())
        return true; // a new, empty file
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonValue keys = doc.object().value(QStringLiteral("keys"));
    if (!keys.isArray())
        return false;
    for (const QJsonValue &k : keys.toArray()) {
        // An entry that is no object turns into an empty one here, so the test below catches it as
        // well.
        const QJsonObject ko = k.toObject();
        const QJsonValue path = ko.value(QStringLiteral("key"));
        const QJsonValue values = ko.value(QStringLiteral("values"));
        if (!path.isString() || !values.isArray()) {
            root.UnreadableKeys.append(k);
            warnings << file + QStringLiteral(": an entry that is no key was skipped");
            continue;
        }
        TRegKey key;
        // Normalized on reading too, since lookups compare whole paths: a stored "\Software\\VQX\"
        // is then found as "Software\VQX".
        key.Path = normalizedKey(path.toString());
        for (const QJsonValue &v : values.toArray()) {
            TStoredValue stored;
            const QJsonObject vo = v.toObject();
            const QJsonValue name = vo.value(QStringLiteral("name"));
            stored.Name = name.toString();
            // A value that fails still joins the key's list with its error, so that it keeps its
            // place and RegistryRead can say what is wrong with it.
            stored.Error = name.isString() ? readValue(vo, stored.Value) : QStringLiteral("the value has no name");
            if (!stored.Error.isEmpty()) {
                stored.Raw = v;
                warnings << file + QStringLiteral(": value '") + stored.Name + QStringLiteral("' of key '") + key.Path
                                + QStringLiteral("' was skipped: ") + stored.Error;
            }
            key.Values.append(std::move(stored));
        }
        root.Keys.append(std::move(key));
    }
    return true;
}

// The root as it is on disk now (cached while the file is unchanged); the mutex is held.
const TRegRoot &loadLocked(int root)
{
    const QString file = storeFileName(root);
    TCachedRoot &c = cache()[file];
    const TFileStamp stamp = FileStampOf(file);
    if (c.Valid && c.Stamp == stamp)
        return c.Data;
    QByteArray bytes;
    TFileStamp readStamp;
    QString error;
    const TReadResult r = ReadWholeFile(file, bytes, &error, &readStamp);
    c.Data = {};
    // Stays false when the read fails, so the next call tries the file again instead of keeping
    // the failure.
    c.Valid = false;
    if (r == TReadResult::Failed) {
        RegistryLastError = error;
        return c.Data;
    }
    // Warnings are gathered only when the file is really parsed; calls answered from the cache do
    // not repeat them.
    if (r == TReadResult::Read && !parse(bytes, c.Data, file, pendingWarnings()))
        c.Data = {}; // read as empty; the next change keeps the damaged file aside
    // The stamp handed out by the read itself, not the one taken before it, so that it belongs to
    // the bytes just parsed.
    c.Stamp = readStamp;
    c.Valid = true;
    return c.Data;
}

// Runs a change of one root under the lock; the mutex is held. The change
// returns the status to report and whether it changed anything.
template <typename Change>
TRegStatus changeLocked(int root, Change change)
{
    const QString folder = RegistryStoreFolder();
    if (!QDir().mkpath(folder)) {
        RegistryLastError = folder + QStringLiteral(": cannot create the folder");
        return TRegStatus::Failed;
    }
    // The mutex covers this process only. The lock file is taken before the read and kept until
    // after the write, so that another running copy taking it too cannot have its change
    // overwritten.
    TFileUpdateLock lock(folder + QStringLiteral(".registry.lock"), 10000, 0600);
    if (!lock.IsLocked()) {
        RegistryLastError = lock.Error();
        return TRegStatus::Failed;
    }
    const QString file = storeFileName(root);
    QByteArray bytes;
    QString error;
    // Read from the disk, not from the cache, so that the change is made to the newest contents.
    const TReadResult r = ReadWholeFile(file, bytes, &error);
    if (r == TReadResult::Failed) {
        RegistryLastError = error;
        return TRegStatus::Failed;
    }
    TRegRoot data;
    QStringList alreadyReported; // reported when the store was last read
    if (r == TReadResult::Read && !parse(bytes, data, file, alreadyReported)) {
        const QString aside =
            file + QStringLiteral(".damaged-") + ClockNow().toString(QStringLiteral("yyyyMMdd-hhmmss"));
        // QFile::rename does not replace an existing file. When the damaged file cannot be moved,
        // the change is given up and the file stays, rather than being written over with a nearly
        // empty store.
        if (!QFile::rename(file, aside)) {
            RegistryLastError = file + QStringLiteral(": damaged and cannot be kept aside");
            return TRegStatus::Failed;
        }
        data = {};
    }
    bool changed = false;
    // The lambda must set changed for each edit it makes: without it the edit is dropped with data
    // and nothing is written, whatever the status.
    const TRegStatus status = change(data, changed);
    TCachedRoot &c = cache()[file];
    if (changed) {
        if (!WriteFileAtomically(file, serialize(data), &error, 0600)) {
            RegistryLastError = error;
            // The cache entry is dropped, so the next read goes to the disk to find what is there.
            c.Valid = false;
            return TRegStatus::Failed;
        }
        c.Data = std::move(data);
        // Taken while the lock file is still held, so that it is the stamp of the file just
        // written; the next read is then answered from the cache.
        c.Stamp = FileStampOf(file);
        c.Valid = true;
    }
    return status;
}

TRegStatus noKey(const QString &key)
{
    // Callers pass the key as they were given it, not the stored path, so the message shows what
    // was asked for.
    RegistryLastError = QStringLiteral("Can't open key. ") + key;
    return TRegStatus::NoKey;
}

} // namespace

void SetRegistryWarningSink(TRegistryWarningSink sink)
{
    QMutexLocker lock(&registryMutex());
    warningSink() = sink;
}

// The name is also the store's file name: root 1 lives in "HKEY_CURRENT_USER.json". Any number
// outside 1 to 4 shares the HKEY_CLASSES_ROOT file.
QString RegistryRootName(int root)
{
    switch (root) {
    case 1:
        return QStringLiteral("HKEY_CURRENT_USER");
    case 2:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    case 3:
        return QStringLiteral("HKEY_USERS");
    case 4:
        return QStringLiteral("HKEY_DYN_DATA");
    default:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    }
}

QString RegistryStoreFolder()
{
    // Looked up on each call; a relative path counts as unset.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(config) + QStringLiteral("/VQX/");
}

TRegStatus RegistryRead(int root, const QString &key, const QString &name, TRegValue &value)
{
    TReportWarnings report;
    QMutexLocker lock(&registryMutex());
    const QString path = storeKey(key);
    const QString file = storeFileName(root);
    const TRegRoot &data = loadLocked(root);
    // An unreadable file must not pass for an empty store, or callers would take NoKey for an
    // answer and fall back as if nothing had been saved.
    if (!cache()[file].Valid)
        return TRegStatus::Failed;
    const int k = findKey(data, path);
    if (k < 0 && !path.isEmpty())
        return noKey(key);
    // The root itself exists even when no value was ever written to it, so only the value is
    // missing.
    if (k < 0)
        return TRegStatus::NoValue;
    const int v = findValue(data.Keys[k], name);
    if (v < 0)
        return TRegStatus::NoValue;
    const TStoredValue &stored = data.Keys[k].Values[v];
    if (!stored.Error.isEmpty()) {
        RegistryLastError = QStringLiteral("Invalid value '") + stored.Name + QStringLiteral("': ") + stored.Error;
        return TRegStatus::Failed;
    }
    // Assigned on success alone: with any other status the caller's value keeps what it held, such
    // as a default.
    value = stored.Value;
    return TRegStatus::Ok;
}

TRegStatus RegistryWrite(int root, const QString &key, const QString &name, const TRegValue &value)
{
    QMutexLocker lock(&registryMutex());
    const QString path = storeKey(key);
    return changeLocked(root, [&](TRegRoot &data, bool &changed) {
        // Create the key and every key above it.
        const QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
        // RegistryKeyNames lists only keys with an entry of their own, so the parents need theirs.
        // "Software\VQX\A" makes sure of "Software", "Software\VQX" and "Software\VQX\A".
        QString sofar;
        for (const QString &part : parts) {
            sofar = sofar.isEmpty() ? part : sofar + kSeparator + part;
            if (findKey(data, sofar) < 0) {
                data.Keys.append(TRegKey{sofar, {}});
                changed = true;
            }
        }
        int k = findKey(data, path);
        if (k < 0) { // the root's own values
            // Reached for an empty path only, as the loop has made any other key. The new key has
            // no values, so the value is added below and that sets changed.
            data.Keys.append(TRegKey{path, {}});
            k = data.Keys.size() - 1;
        }
        TRegKey &target = data.Keys[k];
        const int v = findValue(target, name);
        if (v < 0) {
            target.Values.append({name, value, {}, {}});
            changed = true;
        } else if (!target.Values[v].Error.isEmpty() || !(target.Values[v].Value == value)) {
            // The name keeps its first spelling. An unreadable value is replaced too, its error
            // and stored form cleared; an equal readable value is left alone, which saves the
            // write.
            target.Values[v] = {target.Values[v].Name, value, {}, {}};
            changed = true;
        }
        return TRegStatus::Ok;
    });
}

bool RegistryKeyExists(int root, const QString &key)
{
    TReportWarnings report;
    QMutexLocker lock(&registryMutex());
    const QString path = storeKey(key);
    // A store that cannot be read gives false here, the same as a missing key.
    return path.isEmpty() || findKey(loadLocked(root), path) >= 0;
}

TRegStatus RegistryValueNames(int root, const QString &key, QStringList &names)
{
    // Emptied first, so after a failure the caller holds no names from an earlier call.
    names.clear();
    TReportWarnings report;
    QMutexLocker lock(&registryMutex());
    const QString path = storeKey(key);
    const TRegRoot &data = loadLocked(root);
    if (!cache()[storeFileName(root)].Valid)
        return TRegStatus::Failed;
    const int k = findKey(data, path);
    if (k < 0)
        return path.isEmpty() ? TRegStatus::Ok : noKey(key);
    // Unreadable values are listed as well; reading one of them then fails with its reason.
    for (const auto &value : data.Keys[k].Values)
        names.append(value.Name);
    return TRegStatus::Ok;
}

TRegStatus RegistryKeyNames(int root, const QString &key, QStringList &names)
{
    names.clear();
    TReportWarnings report;
    QMutexLocker lock(&registryMutex());
    const QString path = storeKey(key);
    const TRegRoot &data = loadLocked(root);
    if (!cache()[storeFileName(root)].Valid)
        return TRegStatus::Failed;
    if (!path.isEmpty() && findKey(data, path) < 0)
        return noKey(key);
    // The length of the parent and its separator. Under "Software" it is 9: "Software\VQX" leaves
    // "VQX", a direct child, while "Software\VQX\A" leaves "VQX\A" and is passed over.
    const qsizetype skip = path.isEmpty() ? 0 : path.size() + 1;
    for (const TRegKey &k : data.Keys) {
        if (!isBelow(k.Path, path))
            continue;
        const QString rest = k.Path.mid(skip);
        if (!rest.contains(QLatin1Char('\\')))
            names.append(rest);
    }
    return TRegStatus::Ok;
}

TRegStatus RegistryDeleteValue(int root, const QString &key, const QString &name)
{
    QMutexLocker lock(&registryMutex());
    const QString path = storeKey(key);
    return changeLocked(root, [&](TRegRoot &data, bool &changed) {
        const int k = findKey(data, path);
        if (k < 0)
            return path.isEmpty() ? TRegStatus::Ok : noKey(key);
        const int v = findValue(data.Keys[k], name);
        // A value that is not there counts as deleted: the status is Ok and the file is not
        // written.
        if (v >= 0) {
            data.Keys[k].Values.removeAt(v);
            changed = true;
        }
        return TRegStatus::Ok;
    });
}

TRegStatus RegistryDeleteKeyTree(int root, const QString &key)
{
    QMutexLocker lock(&registryMutex());
    const QString path = storeKey(key);
    // Every key is below the empty path, so going on would clear the whole root.
    if (path.isEmpty()) {
        RegistryLastError = QStringLiteral("Can't delete a root key");
        return TRegStatus::Failed;
    }
    return changeLocked(root, [&](TRegRoot &data, bool &changed) {
        if (findKey(data, path) < 0)
            return noKey(key);
        const qsizetype before = data.Keys.size();
        // The keys below have entries of their own and must go along with the key, or they would
        // stay in the store without a parent.
        data.Keys.removeIf([&](const TRegKey &k) { return samePath(k.Path, path) || isBelow(k.Path, path); });
        changed = data.Keys.size() != before;
        return TRegStatus::Ok;
    });
}

void RegistryForgetCache()
{
    QMutexLocker lock(&registryMutex());
    // The next read of each root parses its file again, whatever its stamp, and so reports its
    // skipped values once more.
    cache().clear();
}
