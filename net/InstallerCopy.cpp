/*
 * Installs a program from a folder of "_sfx.cab" archives: each is copied to the destination,
 * unpacked there and, for a program archive, its executable made runnable. The destination is
 * snapshotted before and after each unpacking, and the difference ends up in the list file kept by
 * AddInstalledFiles. ForeignEntriesOf reads that list back to tell installed entries from others.
 * Copied archives stay in the destination until the caller passes the result's Archives to
 * RemoveInstallArchives.
 */
#include "net/InstallerCopy.h"

#include "core/FileHelpers.h"
#include "net/CabPack.h"
#include "net/InstallLog.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <tuple>

#include <exception>

namespace {

const QString archiveSuffix = QStringLiteral("_sfx.cab");

// The files below a folder (relative paths) with what tells a rewritten one:
// its size, its modification and its status change time.
using TFolderSnapshot = QHash<QString, std::tuple<qint64, qint64, qint64>>;

TFolderSnapshot snapshotOf(const QString &folder)
{
    TFolderSnapshot snapshot;
    const QDir root(folder);
    // Without FollowSymlinks the walk does not descend into linked folders, so files reached
    // through such a link never enter the snapshot.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // The status change time catches a file rewritten at the same size whose modification time
        // was set back to its old value.
        snapshot.insert(root.relativeFilePath(info.filePath()),
                        {info.size(), info.lastModified().toMSecsSinceEpoch(),
                         info.metadataChangeTime().toMSecsSinceEpoch()});
    }
    return snapshot;
}

// The files added or rewritten between two snapshots.
QStringList changedBetween(const TFolderSnapshot &before, const TFolderSnapshot &after)
{
    QStringList changed;
    // Only the later snapshot is walked, so a file deleted in between is not reported.
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const auto was = before.constFind(it.key());
        if (was == before.cend() || was.value() != it.value())
            changed += it.key();
    }
    return changed;
}

const QString installLogName = QStringLiteral("instaluj.log");

bool isDataArchive(const QString &name) { return name.startsWith(QStringLiteral("dane_"), Qt::CaseInsensitive); }

QString unpackFailedText(const QString &target)
{
    return QStringLiteral(u"Nie udało się rozpakować archiwum.\r\n") + target +
           QStringLiteral(u"\r\nInstalacja może nie zostać zakończona poprawnie.\r\n"
                          u"Zalecamy ponowne uruchomienie instalatora.");
}

QString copyFailedText(const QString &destination, const QString &reason)
{
    return QStringLiteral(u"Wystąpił błąd podczas kopiowania plików!\r\n") + destination + QStringLiteral("\r\n") +
           reason;
}

// Copies one archive over its target; false (with the reason) when that fails.
bool copyOver(const QString &source, const QString &target, QString &reason)
{
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        reason = QStringLiteral(u"Nie mogę usunąć pliku ") + target;
        return false;
    }
    const qint64 written = LzCopyFile(source, target);
    if (written < 0) {
        reason = QStringLiteral(u"Nie mogę skopiować pliku ") + source;
        return false;
    }
    return true;
}

// UnpackCab without raising: a damaged archive is a failed one.
bool unpacked(const QString &archive, const QString &folder)
{
    try {
        return UnpackCab(archive, folder, true, false);
    } catch (...) {
        return false;
    }
}

} // namespace

QStringList InstallArchivesOf(const QString &sourceFolder)
{
    QDir dir(sourceFolder);
    QStringList archives;
    const QStringList names = dir.entryList({QStringLiteral("*") + archiveSuffix}, QDir::Files, QDir::Name);
    for (const QString &name : names)
        if (name.endsWith(archiveSuffix, Qt::CaseInsensitive))
            archives += name;
    return archives;
}

TInstallCopyResult CopyInstallFiles(const QString &sourceFolder, const QString &destination,
                                    const TInstallCopyProgress &progress)
{
    TInstallCopyResult result;
    const QString source = WithTrailingBackslash(sourceFolder);
    const QString dest = WithTrailingBackslash(destination);
    const QStringList archives = InstallArchivesOf(source);
    result.All = archives.size();
    // mkpath also succeeds for a folder that already exists. On failure the function returns
    // before the record below is set up, so no list is written.
    if (!QDir().mkpath(dest)) {
        result.Errors = 1;
        result.Messages += copyFailedText(dest, QStringLiteral(u"Nie mogę utworzyć folderu."));
        return result;
    }
    // Must be declared before the record, which holds a reference to it: locals are destroyed in
    // reverse order, so the names are still alive when the record's destructor saves them.
    QStringList installed;
    // Whatever way the loop ends, the list names what was put there.
    struct TRecord {
        const QString &Dest;
        QStringList &Installed;
        ~TRecord()
        {
            // An exception leaving a destructor would terminate the program, so it has to end
            // here.
            try {
                if (QFileInfo::exists(Dest + installLogName))
                    Installed += installLogName;
                // An archive may itself carry a file of the list's name; the list must not name
                // itself.
                Installed.removeAll(InstalledFilesListName);
                AddInstalledFiles(Dest, Installed);
            } catch (...) {
                // The list is a help for the uninstaller: without it, it removes less.
            }
        }
    } record{dest, installed};
    for (int i = 0; i < archives.size(); ++i) {
        const QString &name = archives.at(i);
        if (progress)
            progress(name, i, archives.size());
        const QString target = dest + name;
        try {
            QString reason;
            InstallLog(QStringLiteral("copy"), source + name, target);
            // The medium's folder as the destination: its archive is unpacked
            // where it lies, and never removed afterwards.
            const bool inPlace = QFileInfo(source + name).canonicalFilePath() == QFileInfo(target).canonicalFilePath();
            // canonicalFilePath is empty for a missing file, so a first install never looks in
            // place and gets copied. Links are resolved, so two spellings of one folder compare
            // equal. Without this test copyOver would remove the target, which is then the source
            // itself, before reading it.
            if (!inPlace && !copyOver(source + name, target, reason)) {
                ++result.Errors;
                result.Messages += copyFailedText(dest, reason);
                continue;
            }
            // Counts an archive already in place too. One that later fails to unpack stays counted
            // here and also adds to Errors.
            ++result.Copied;
            if (!inPlace)
                result.Archives += target;
            InstallLog(QStringLiteral("sfx"), target);
            // Taken after the copy and after the log line, so neither the archive itself nor that
            // write to the log shows up as something the archive unpacked.
            const TFolderSnapshot before = snapshotOf(dest);
            const bool done = unpacked(target, dest);
            // What the archive wrote is the program's, even when it stopped halfway.
            installed += changedBetween(before, snapshotOf(dest));
            if (!done) {
                ++result.Errors;
                result.Messages += unpackFailedText(target);
                continue;
            }
            if (isDataArchive(name))
                continue;
            // "morwek_sfx.cab" has 14 characters and the suffix 8, so the first 6 remain:
            // "morwek".
            const QString executable = dest + name.left(name.size() - archiveSuffix.size());
            if (!QFileInfo::exists(executable))
                continue;
            QFile::setPermissions(executable, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                  QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther);
            // With several program archives the last one in name order wins.
            result.ExecutablePath = executable;
        } catch (const std::exception &e) {
            // Caught inside the loop, so an exception costs only the archive at hand and the next
            // one is still tried.
            ++result.Errors;
            result.Messages += copyFailedText(dest, QString::fromUtf8(e.what()));
        } catch (...) {
            ++result.Errors;
            result.Messages += copyFailedText(dest, QString());
        }
    }
    return result;
}

void RemoveInstallArchives(const QStringList &archives)
{
    for (const QString &archive : archives)
        QFile::remove(archive);
}

// ---- What the installer put into a program folder ----------------------------

QStringList ReadInstalledFiles(const QString &programFolder)
{
    QStringList paths;
    const QString text = ReadTextFile(WithTrailingBackslash(programFolder) + InstalledFilesListName);
    for (QString line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // trimmed also drops the CR of a CR LF line end. Cleaning comes before the checks because
        // it brings a climb to the front: "a/../../b" becomes "../b" and is refused, while the raw
        // line would pass the "../" test.
        line = QDir::cleanPath(line.trimmed());
        if (line.isEmpty() || line == QStringLiteral(".") || line.startsWith(QLatin1Char('/')) ||
            line == QStringLiteral("..") || line.startsWith(QStringLiteral("../")))
            continue;
        if (!paths.contains(line))
            paths += line;
    }
    return paths;
}

bool AddInstalledFiles(const QString &programFolder, const QStringList &relativePaths)
{
    // The old list is merged, not replaced, so a second install keeps the names of the first.
    // Lines that ReadInstalledFiles refuses disappear with the next save.
    QStringList paths = ReadInstalledFiles(programFolder);
    const qsizetype before = paths.size();
    for (const QString &path : relativePaths)
        if (!path.isEmpty() && !paths.contains(path))
            paths += path;
    const QString file = WithTrailingBackslash(programFolder) + InstalledFilesListName;
    // Nothing new means no rewrite, but a missing list is still created, even an empty one.
    if (paths.size() == before && QFileInfo::exists(file))
        return true;
    return SaveTextFile(file, paths.join(QLatin1Char('\n')));
}

QStringList ForeignEntriesOf(const QString &folder, const QStringList &alsoOwn)
{
    const QDir dir(folder);
    if (!dir.exists())
        return {};
    QSet<QString> own{InstalledFilesListName, installLogName};
    for (const QString &name : alsoOwn)
        own.insert(name);
    // Only the first part counts: "bin/plugins/x" makes "bin" own, so whatever else lies inside
    // that folder is not reported as foreign.
    for (const QString &path : ReadInstalledFiles(folder))
        own.insert(path.section(QLatin1Char('/'), 0, 0));
    QStringList foreign;
    for (const QString &name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        if (!own.contains(name))
            foreign += name;
    return foreign;
}
