/*
 * Answers questions about the user, the machine and the command line by asking Qt and POSIX at
 * each call, except that the user name is kept after the first lookup. Folder results get their
 * trailing slash from one helper, and the desktop check relies on that slash for its prefix
 * comparison. Program arguments come from a mutex-guarded override when one is set, otherwise from
 * the running QCoreApplication.
 */
#include "platform/SystemInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSysInfo>

#include <optional>
#include <pwd.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

QMutex &systemInfoMutex()
{
    static QMutex m;
    return m;
}
std::optional<QStringList> &argumentsOverride()
{
    static std::optional<QStringList> a;
    return a;
}

QString withSlashUnlessEmpty(QString folder)
{
    // An empty name stays empty; adding the slash would turn it into "/", the root folder.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

QString UserName()
{
    // The effective user never changes while the program runs, and the log
    // asks for it on every line: look it up once.
    static const QString name = [] {
        std::vector<char> buffer(16384);
        struct passwd pw;
        struct passwd *result = nullptr;
        // getpwuid_r also returns 0 when the user has no entry, leaving result null, so both are
        // tested. pw_name points into buffer and must be copied before the lambda returns.
        if (::getpwuid_r(::geteuid(), &pw, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_name)
            return QString::fromLocal8Bit(result->pw_name);
        return qEnvironmentVariable("USER");
    }();
    return name;
}

QString ComputerName() { return QSysInfo::machineHostName(); }

QString HomeFolder() { return withSlashUnlessEmpty(QDir::homePath()); }

QString StandardFolder(QStandardPaths::StandardLocation location)
{
    const QString folder = QStandardPaths::writableLocation(location);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return HomeFolder();
    return withSlashUnlessEmpty(QDir::cleanPath(folder));
}

QString DocumentsFolder() { return StandardFolder(QStandardPaths::DocumentsLocation); }

QString DesktopFolder() { return StandardFolder(QStandardPaths::DesktopLocation); }

bool IsOnReadOnlyFileSystem(const QString &path)
{
    // The path itself may not exist yet: ask about the nearest existing folder.
    QString p = QDir::cleanPath(QDir(path).absolutePath());
    // With only /mnt/cd existing, /mnt/cd/a/b climbs to /mnt/cd. The root is its own parent, which
    // ends the climb.
    while (!p.isEmpty() && !QFileInfo::exists(p)) {
        const QString up = QFileInfo(p).path();
        if (up == p)
            break;
        p = up;
    }
    struct statvfs fs;
    if (::statvfs(QFile::encodeName(p).constData(), &fs) != 0)
        return false;
    return (fs.f_flag & ST_RDONLY) != 0;
}

QStringList ProgramArguments()
{
    {
        QMutexLocker lock(&systemInfoMutex());
        // An override holding an empty list still counts as set and gives no arguments.
        if (argumentsOverride())
            return *argumentsOverride();
    }
    if (!QCoreApplication::instance())
        return {};
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    return args;
}

void SetProgramArguments(const QStringList &arguments)
{
    QMutexLocker lock(&systemInfoMutex());
    argumentsOverride() = arguments;
}

void ClearProgramArgumentsOverride()
{
    QMutexLocker lock(&systemInfoMutex());
    argumentsOverride().reset();
}

bool IsInsideDesktopFolder(const QString &path)
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty() || !QFileInfo(desktop).isDir())
        return false;
    const QString d = withSlashUnlessEmpty(QDir::cleanPath(desktop));
    if (d == HomeFolder() || d == QStringLiteral("/"))
        return false;
    // The slash on both sides keeps /home/u/Desktop2 from matching /home/u/Desktop, while the
    // desktop folder itself still counts as inside.
    const QString p = withSlashUnlessEmpty(QDir::cleanPath(QDir(path).absolutePath()));
    return p.startsWith(d, Qt::CaseInsensitive);
}
