/*
 * Resolves the folder the program keeps its data in and the paths built from it. ProgramFolder
 * looks at $MORWEK_HOME anew on each call; without it the folder is worked out by
 * resolveWithoutEnvironment and remembered until ResetProgramFolder or OverrideExecutablePath
 * clears it. One mutex guards the overridden path, the remembered folder and the flag that it lies
 * beside the executable. That mutex is not recursive, so nothing here calls ExecutablePath or
 * ProgramFolder while holding it.
 */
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
    // applicationFilePath needs the application object; before there is one, the kernel's link to
    // the running file is read instead.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    const QString link = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return link;
}

QString userDataFolder()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative path counts as unset. "/home/u/data/" gives "/home/u/data/morwek/".
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return withSlash(QDir::cleanPath(data)) + QStringLiteral("morwek/");
}

// Earlier versions kept their folder beside the executable: one that holds the
// executable's settings file or an identity is the user's, and stays in use.
bool holdsEarlierProgramData(const QString &folder)
{
    if (QFileInfo::exists(folder + ExecutableFileName() + QStringLiteral(".ini")))
        return true;
    const QDir identities(folder + QStringLiteral("dane"));
    // Hidden and system entries count as well: a folder with just a dot-file in it is not empty.
    return identities.exists() &&
           !identities.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty();
}

// Never a fresh folder beside the executable: that is usually the build
// folder, and a rebuild or a clean clone would take the user's books with it.
QString resolveWithoutEnvironment(bool &besideExecutable)
{
    const QString exeFolder = QFileInfo(ExecutablePath()).absolutePath();
    besideExecutable = !exeFolder.isEmpty() && ::access(QFile::encodeName(exeFolder).constData(), W_OK) == 0 &&
                       holdsEarlierProgramData(withSlash(exeFolder));
    if (besideExecutable)
        return withSlash(exeFolder);
    const QString folder = userDataFolder();
    QDir().mkpath(folder);
    return folder;
}

bool &resolvedBesideExecutable()
{
    static bool beside = false;
    return beside;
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
    // Worked out with the mutex free, as ExecutablePath takes it. Two threads may both get here;
    // each then stores its own result.
    bool beside = false;
    const QString folder = resolveWithoutEnvironment(beside);
    QMutexLocker lock(&mutex());
    resolvedFolder() = folder;
    resolvedBesideExecutable() = beside;
    return folder;
}

bool ProgramFolderBesideExecutable()
{
    if (!qEnvironmentVariable("MORWEK_HOME").isEmpty())
        return false;
    // Called for its effect: it sets the flag when no folder is remembered. Clearing the folder
    // leaves the flag alone, so the flag is read only after this call.
    ProgramFolder();
    QMutexLocker lock(&mutex());
    return resolvedBesideExecutable();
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
    // The folder depends on where the executable lies, so the next call must resolve it again.
    resolvedFolder().clear();
}

QString ExeSettingsFileName() { return ProgramFolder() + ExecutableFileName() + QStringLiteral(".ini"); }

QString DefaultIdentitiesRoot() { return ProgramFolder() + QStringLiteral("dane/"); }

void ResetProgramFolder()
{
    QMutexLocker lock(&mutex());
    resolvedFolder().clear();
}
