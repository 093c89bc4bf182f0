#pragma once
// Shared helpers of the cabinet tests: files with fixed contents and times,
// folder trees compared byte by byte, and archives written directly with the
// library (names and flags chosen by the test, as another program would).
#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QString>

#include <libgcab.h>

#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace cabtest {

inline QByteArray Bytes(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    // Half random, half repeated text: compressible, yet more than one block.
    for (int i = 0; i < size; ++i)
        bytes[i] = (i / 4096) % 2 ? char(random.generate()) : char('a' + i % 23);
    return bytes;
}

inline QString Write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

inline QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void SetModified(const QString &path, const QDateTime &stamp)
{
    struct timespec times[2] = {{0, UTIME_NOW}, {static_cast<time_t>(stamp.toSecsSinceEpoch()), 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

// Every file below root (hidden ones too), by its path relative to root.
inline QMap<QString, QByteArray> Tree(const QString &root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(root).relativeFilePath(path), Read(path));
    }
    return files;
}

// Everything below root, folders included.
inline QStringList Entries(const QString &root)
{
    QStringList names;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(root).relativeFilePath(it.next());
    names.sort();
    return names;
}

// Writes an archive holding the entries as given: raw name bytes ('/' becomes
// '\') and contents, MSZIP. With utf8Flag false the UTF-8 flag the library
// sets for names beyond ASCII is cleared again, as in archives of programs
// that store names in their code page.
inline bool WriteRawCab(const QString &path, const std::vector<std::pair<QByteArray, QByteArray>> &entries,
                        bool utf8Flag = true)
{
    GCabCabinet *cabinet = gcab_cabinet_new();
    GCabFolder *folder = gcab_folder_new(GCAB_COMPRESSION_MSZIP);
    bool ok = true;
    for (const auto &[name, data] : entries) {
        GBytes *bytes = g_bytes_new(data.constData(), data.size());
        GCabFile *file = gcab_file_new_with_bytes(name.constData(), bytes);
        GDateTime *stamp = g_date_time_new_utc(2007, 6, 14, 12, 0, 0);
        gcab_file_set_date_time(file, stamp);
        g_date_time_unref(stamp);
        gcab_file_set_attributes(file, GCAB_FILE_ATTRIBUTE_ARCH);
        ok = ok && gcab_folder_add_file(folder, file, FALSE, nullptr, nullptr);
        g_object_unref(file);
        g_bytes_unref(bytes);
    }
    ok = ok && gcab_cabinet_add_folder(cabinet, folder, nullptr);
    GFile *out = g_file_new_for_path(QFile::encodeName(path).constData());
    GFileOutputStream *stream = g_file_replace(out, nullptr, FALSE, G_FILE_CREATE_NONE, nullptr, nullptr);
    ok = ok && stream &&
         gcab_cabinet_write_simple(cabinet, G_OUTPUT_STREAM(stream), nullptr, nullptr, nullptr, nullptr);
    if (stream) {
        ok = g_output_stream_close(G_OUTPUT_STREAM(stream), nullptr, nullptr) && ok;
        g_object_unref(stream);
    }
    g_object_unref(out);
    g_object_unref(folder);
    g_object_unref(cabinet);
    if (!ok || utf8Flag)
        return ok;

    // An entry's attributes are the two bytes before its name.
    QByteArray bytes = Read(path);
    for (const auto &[name, data] : entries) {
        QByteArray stored = name;
        stored.replace('/', '\\');
        const qsizetype at = bytes.indexOf(stored + '\0');
        if (at < 2)
            return false;
        bytes[at - 2] = char(bytes[at - 2] & ~GCAB_FILE_ATTRIBUTE_NAME_IS_UTF);
    }
    return !Write(path, bytes).isEmpty();
}

} // namespace cabtest
