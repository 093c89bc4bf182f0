/*
 * Builds one tab-separated line per installer step and hands it to LogToFile. The target folder is
 * state shared by the whole process, so SetInstallLogFolder must run before the first line that
 * belongs outside the program folder.
 */
#include "net/InstallLog.h"

#include "core/ErrorLog.h"
#include "core/FileHelpers.h"
#include "platform/ProgramFolder.h"

namespace {

QString &logFolder()
{
    static QString folder;
    return folder;
}

QString flat(QString value)
{
    // The CR LF pair goes first so that it becomes one blank; replaced singly, its two characters
    // would leave two.
    value.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

} // namespace

void SetInstallLogFolder(const QString &folder) { logFolder() = WithTrailingBackslash(folder); }

QString InstallLogFileName()
{
    return (logFolder().isEmpty() ? ProgramFolder() : logFolder()) + QStringLiteral("instaluj.log");
}

void InstallLog(const QString &name, const QString &oldValue, const QString &newValue)
{
    const QChar tab = QLatin1Char('\t');
    QString line = flat(name) + tab + flat(oldValue) + tab;
    if (!newValue.isEmpty())
        line += QStringLiteral("=>") + tab + flat(newValue);
    LogToFile(InstallLogFileName(), line);
}
