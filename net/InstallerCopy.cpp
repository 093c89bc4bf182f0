#include "net/InstallerCopy.h"

#include "core/FileHelpers.h"
#include "net/CabPack.h"
#include "net/InstallLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace {

const QString archiveSuffix = QStringLiteral("_sfx.cab");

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
    if (!QDir().mkpath(dest)) {
        result.Errors = 1;
        result.Messages += copyFailedText(dest, QStringLiteral(u"Nie mogę utworzyć folderu."));
        return result;
    }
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
            if (!inPlace && !copyOver(source + name, target, reason)) {
                ++result.Errors;
                result.Messages += copyFailedText(dest, reason);
                continue;
            }
            ++result.Copied;
            if (!inPlace)
                result.Archives += target;
            InstallLog(QStringLiteral("sfx"), target);
            if (!unpacked(target, dest)) {
                ++result.Errors;
                result.Messages += unpackFailedText(target);
                continue;
            }
            if (isDataArchive(name))
                continue;
            const QString executable = dest + name.left(name.size() - archiveSuffix.size());
            if (!QFileInfo::exists(executable))
                continue;
            QFile::setPermissions(executable, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                  QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther);
            result.ExecutablePath = executable;
        } catch (const std::exception &e) {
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
