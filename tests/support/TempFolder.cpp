/*
 * Points four environment variables at folders below a temporary root for the life of an object
 * and puts them back when it ends. The constructor and the destructor both change the variables
 * first and drop the caches second, so that nothing cached under the old values is used with the
 * new ones. The file helpers append relative paths to Root(), which ends in a slash.
 */
#include "support/TempFolder.h"

#include "core/IniFile.h"
#include "core/Settings.h"
#include "platform/ProgramFolder.h"
#include "platform/RegistryStore.h"
#include "platform/SystemInfo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const char *const kVariables[4] = {"MORWEK_HOME", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};

// Finishes the settings store without starting it again: the constructor does that afterwards, the
// destructor does not.
void resetCaches()
{
    IniForgetCachedFiles();
    RegistryForgetCache();
    ResetProgramFolder();
    ClearProgramArgumentsOverride();
    OverrideExecutablePath(QString());
    FinishSettingsStore();
}
} // namespace

TTempProgramFolder::TTempProgramFolder()
{
    const char *folders[4] = {"program", "home", "config", "data"};
    for (int i = 0; i < 4; ++i) {
        // qgetenv gives an empty array for an unset variable and for an empty one alike, so the
        // difference is kept here for the destructor.
        m_had[i] = qEnvironmentVariableIsSet(kVariables[i]);
        m_saved[i] = qgetenv(kVariables[i]);
        const QString path = Root() + QLatin1String(folders[i]);
        QDir().mkpath(path);
        qputenv(kVariables[i], QFile::encodeName(path));
    }
    resetCaches();
    InitSettingsStore();
}

TTempProgramFolder::~TTempProgramFolder()
{
    for (int i = 0; i < 4; ++i) {
        if (m_had[i])
            qputenv(kVariables[i], m_saved[i]);
        else
            qunsetenv(kVariables[i]);
    }
    resetCaches();
}

QString TTempProgramFolder::Root() const { return m_dir.path() + QLatin1Char('/'); }
QString TTempProgramFolder::Program() const { return Root() + QStringLiteral("program/"); }
QString TTempProgramFolder::Home() const { return Root() + QStringLiteral("home/"); }
QString TTempProgramFolder::Config() const { return Root() + QStringLiteral("config/"); }

QString TTempProgramFolder::WriteFile(const QString &relative, const QByteArray &bytes) const
{
    const QString path = Root() + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

QByteArray TTempProgramFolder::ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray TTempProgramFolder::FileSum(const QString &path)
{
    // A missing file gives the same sum as an empty one.
    return QCryptographicHash::hash(ReadFile(path), QCryptographicHash::Sha1);
}
