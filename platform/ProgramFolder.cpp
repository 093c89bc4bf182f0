#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <unistd.h>

namespace {

QMutex &mutex()
{
    static QMutex m;
    return m;
}
QString &overriddenExe()
{
    static QString s;
    return s;
}
QString &resolvedFolder()
{
    static QString s;
    return s;
}

QString withSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString realExecutablePath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    const QString link = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return link;
}

QString resolveWithoutEnvironment()
{
    const QString exeFolder = QFileInfo(ExecutablePath()).absolutePath();
    if (!exeFolder.isEmpty() && ::access(QFile::encodeName(exeFolder).constData(), W_OK) == 0)
        return withSlash(exeFolder);
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    const QString folder = withSlash(QDir::cleanPath(data)) + QStringLiteral("morwek/");
    QDir().mkpath(folder);
    return folder;
}

} // namespace

QString ProgramFolder()
{
    const QString home = qEnvironmentVariable("MORWEK_HOME");
    if (!home.isEmpty())
        return withSlash(QDir::cleanPath(QDir(home).absolutePath()));
    {
        QMutexLocker lock(&mutex());
        if (!resolvedFolder().isEmpty())
            return resolvedFolder();
    }
    const QString folder = resolveWithoutEnvironment();
    QMutexLocker lock(&mutex());
    resolvedFolder() = folder;
    return folder;
}

QString ExecutablePath()
{
    {
        QMutexLocker lock(&mutex());
        if (!overriddenExe().isEmpty())
            return overriddenExe();
    }
    return realExecutablePath();
}

QString ExecutableFileName() { return QFileInfo(ExecutablePath()).fileName(); }

void OverrideExecutablePath(const QString &path)
{
    QMutexLocker lock(&mutex());
    overriddenExe() = path;
    resolvedFolder().clear();
}

QString ExeSettingsFileName() { return ProgramFolder() + ExecutableFileName() + QStringLiteral(".ini"); }

QString DefaultIdentitiesRoot() { return ProgramFolder() + QStringLiteral("dane/"); }

void ResetProgramFolder()
{
    QMutexLocker lock(&mutex());
    resolvedFolder().clear();
}
