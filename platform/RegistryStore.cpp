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

QString RegistryLastError;

namespace {

struct TRegKey {
    QString Path; // as first written, parts joined by '\'
    QList<QPair<QString, TRegValue>> Values;
};

struct TRegRoot {
    QList<TRegKey> Keys;
};

struct TCachedRoot {
    bool Valid = false;
    TFileStamp Stamp;
    TRegRoot Data;
};

QMutex &mutex()
{
    static QMutex m;
    return m;
}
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
            folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
            return normalizedKey(QStringLiteral(u"Software\\VQX\\Foldery programu\\") + folder + kSeparator + path);
        }
    return path;
}

bool isBelow(const QString &path, const QString &parent)
{
    if (parent.isEmpty())
        return !path.isEmpty();
    return path.size() > parent.size() + 1 && path[parent.size()] == QLatin1Char('\\') &&
           QStringView(path).left(parent.size()).compare(parent, Qt::CaseInsensitive) == 0;
}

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
        if (key.Values[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString storeFileName(int root) { return RegistryStoreFolder() + RegistryRootName(root) + QStringLiteral(".json"); }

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
        for (const auto &[name, value] : key.Values) {
            QJsonObject v;
            v.insert(QStringLiteral("name"), name);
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
    QJsonObject doc;
    doc.insert(QStringLiteral("format"), QStringLiteral("VQX registry 1"));
    doc.insert(QStringLiteral("keys"), keys);
    return QJsonDocument(doc).toJson(QJsonDocument::Indented);
}

// False when the bytes are not a store file.
bool parse(const QByteArray &bytes, TRegRoot &root)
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
        const QJsonObject ko = k.toObject();
        const QJsonValue path = ko.value(QStringLiteral("key"));
        const QJsonValue values = ko.value(QStringLiteral("values"));
        if (!path.isString() || !values.isArray())
            return false;
        TRegKey key;
        key.Path = normalizedKey(path.toString());
        for (const QJsonValue &v : values.toArray()) {
            const QJsonObject vo = v.toObject();
            const QJsonValue name = vo.value(QStringLiteral("name"));
            const QString type = vo.value(QStringLiteral("type")).toString();
            const QJsonValue data = vo.value(QStringLiteral("data"));
            if (!name.isString())
                return false;
            TRegValue value;
            if (type == QStringLiteral("string") && data.isString()) {
                value = TRegValue::String(data.toString());
            } else if (type == QStringLiteral("expand") && data.isString()) {
                value = TRegValue::ExpandString(data.toString());
            } else if (type == QStringLiteral("dword") && data.isDouble()) {
                value = TRegValue::Int(static_cast<qint32>(data.toInteger()));
            } else if (type == QStringLiteral("binary") && data.isString()) {
                const QByteArray hex = data.toString().toLatin1();
                if (hex.size() % 2 != 0)
                    return false;
                value = TRegValue::Binary(QByteArray::fromHex(hex));
            } else {
                return false;
            }
            key.Values.append({name.toString(), value});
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
    c.Valid = false;
    if (r == TReadResult::Failed) {
        RegistryLastError = error;
        return c.Data;
    }
    if (r == TReadResult::Read && !parse(bytes, c.Data))
        c.Data = {}; // read as empty; the next change keeps the damaged file aside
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
    TFileUpdateLock lock(folder + QStringLiteral(".registry.lock"), 10000, 0600);
    if (!lock.IsLocked()) {
        RegistryLastError = lock.Error();
        return TRegStatus::Failed;
    }
    const QString file = storeFileName(root);
    QByteArray bytes;
    QString error;
    const TReadResult r = ReadWholeFile(file, bytes, &error);
    if (r == TReadResult::Failed) {
        RegistryLastError = error;
        return TRegStatus::Failed;
    }
    TRegRoot data;
    if (r == TReadResult::Read && !parse(bytes, data)) {
        const QString aside =
            file + QStringLiteral(".damaged-") + ClockNow().toString(QStringLiteral("yyyyMMdd-hhmmss"));
        if (!QFile::rename(file, aside)) {
            RegistryLastError = file + QStringLiteral(": damaged and cannot be kept aside");
            return TRegStatus::Failed;
        }
        data = {};
    }
    bool changed = false;
    const TRegStatus status = change(data, changed);
    TCachedRoot &c = cache()[file];
    if (changed) {
        if (!WriteFileAtomically(file, serialize(data), &error, 0600)) {
            RegistryLastError = error;
            c.Valid = false;
            return TRegStatus::Failed;
        }
        c.Data = std::move(data);
        c.Stamp = FileStampOf(file);
        c.Valid = true;
    }
    return status;
}

TRegStatus noKey(const QString &key)
{
    RegistryLastError = QStringLiteral("Can't open key. ") + key;
    return TRegStatus::NoKey;
}

} // namespace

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
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(config) + QStringLiteral("/VQX/");
}

TRegStatus RegistryRead(int root, const QString &key, const QString &name, TRegValue &value)
{
    QMutexLocker lock(&mutex());
    const QString path = storeKey(key);
    const QString file = storeFileName(root);
    const TRegRoot &data = loadLocked(root);
    if (!cache()[file].Valid)
        return TRegStatus::Failed;
    const int k = findKey(data, path);
    if (k < 0 && !path.isEmpty())
        return noKey(key);
    if (k < 0)
        return TRegStatus::NoValue;
    const int v = findValue(data.Keys[k], name);
    if (v < 0)
        return TRegStatus::NoValue;
    value = data.Keys[k].Values[v].second;
    return TRegStatus::Ok;
}

TRegStatus RegistryWrite(int root, const QString &key, const QString &name, const TRegValue &value)
{
    QMutexLocker lock(&mutex());
    const QString path = storeKey(key);
    return changeLocked(root, [&](TRegRoot &data, bool &changed) {
        // Create the key and every key above it.
        const QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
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
            data.Keys.append(TRegKey{path, {}});
            k = data.Keys.size() - 1;
        }
        TRegKey &target = data.Keys[k];
        const int v = findValue(target, name);
        if (v < 0) {
            target.Values.append({name, value});
            changed = true;
        } else if (!(target.Values[v].second == value)) {
            target.Values[v].second = value;
            changed = true;
        }
        return TRegStatus::Ok;
    });
}

bool RegistryKeyExists(int root, const QString &key)
{
    QMutexLocker lock(&mutex());
    const QString path = storeKey(key);
    return path.isEmpty() || findKey(loadLocked(root), path) >= 0;
}

TRegStatus RegistryValueNames(int root, const QString &key, QStringList &names)
{
    names.clear();
    QMutexLocker lock(&mutex());
    const QString path = storeKey(key);
    const TRegRoot &data = loadLocked(root);
    if (!cache()[storeFileName(root)].Valid)
        return TRegStatus::Failed;
    const int k = findKey(data, path);
    if (k < 0)
        return path.isEmpty() ? TRegStatus::Ok : noKey(key);
    for (const auto &value : data.Keys[k].Values)
        names.append(value.first);
    return TRegStatus::Ok;
}

TRegStatus RegistryKeyNames(int root, const QString &key, QStringList &names)
{
    names.clear();
    QMutexLocker lock(&mutex());
    const QString path = storeKey(key);
    const TRegRoot &data = loadLocked(root);
    if (!cache()[storeFileName(root)].Valid)
        return TRegStatus::Failed;
    if (!path.isEmpty() && findKey(data, path) < 0)
        return noKey(key);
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
    QMutexLocker lock(&mutex());
    const QString path = storeKey(key);
    return changeLocked(root, [&](TRegRoot &data, bool &changed) {
        const int k = findKey(data, path);
        if (k < 0)
            return path.isEmpty() ? TRegStatus::Ok : noKey(key);
        const int v = findValue(data.Keys[k], name);
        if (v >= 0) {
            data.Keys[k].Values.removeAt(v);
            changed = true;
        }
        return TRegStatus::Ok;
    });
}

TRegStatus RegistryDeleteKeyTree(int root, const QString &key)
{
    QMutexLocker lock(&mutex());
    const QString path = storeKey(key);
    if (path.isEmpty()) {
        RegistryLastError = QStringLiteral("Can't delete a root key");
        return TRegStatus::Failed;
    }
    return changeLocked(root, [&](TRegRoot &data, bool &changed) {
        if (findKey(data, path) < 0)
            return noKey(key);
        const qsizetype before = data.Keys.size();
        data.Keys.removeIf([&](const TRegKey &k) { return samePath(k.Path, path) || isBelow(k.Path, path); });
        changed = data.Keys.size() != before;
        return TRegStatus::Ok;
    });
}

void RegistryForgetCache()
{
    QMutexLocker lock(&mutex());
    cache().clear();
}
