/*
 * Composes a plain-text report about the screen, printers, system version and folders. Display
 * facts come from a callback installed at run time; the folders come from the settings globals,
 * read anew on each call, so the text follows the identity in use at that moment. ProgramPathsText
 * stands alone and also supplies the end of the full description.
 */
#include "core/SystemDescription.h"

#include "core/FileHelpers.h"
#include "core/Format.h"
#include "core/Settings.h"
#include "core/SystemVersion.h"
#include "platform/ProgramFolder.h"

#include <QFileInfo>
#include <QMutex>

namespace {

QMutex &descriptionMutex()
{
    static QMutex m;
    return m;
}
std::function<TDisplayFacts()> &source()
{
    static std::function<TDisplayFacts()> s;
    return s;
}

QString driveText(const QString &path) { return DriveTypeName(path) + QLatin1Char(' ') + DriveOfPath(path); }

const QString kLineEnd = QStringLiteral("\r\n");

} // namespace

void SetDisplayFactsSource(std::function<TDisplayFacts()> facts)
{
    QMutexLocker lock(&descriptionMutex());
    source() = std::move(facts);
}

TDisplayFacts DisplayFacts()
{
    std::function<TDisplayFacts()> facts;
    {
        QMutexLocker lock(&descriptionMutex());
        // Copied under the lock and called after it is released: a source that itself calls
        // SetDisplayFactsSource would otherwise deadlock, and replacing the source does not
        // disturb a call in progress.
        facts = source();
    }
    if (!facts)
        return {};
    try {
        return facts();
    } catch (...) {
        // A failing source counts as none, so the description still appears, with "Ekran 0 x 0".
        return {};
    }
}

QString ProgramPathsText()
{
    const QString exe = ExecutablePath();
    const QString exeFolder = WithTrailingBackslash(QFileInfo(exe).absolutePath());
    return QStringLiteral(u"ścieżka programu:|") + driveText(exe) + kLineEnd + exeFolder + kLineEnd +
           QStringLiteral(u"ścieżka danych:|") + driveText(IdentitiesRootFolder) + kLineEnd + IdentitiesRootFolder;
}

QString SystemDescriptionText(const TDisplayFacts &display, const QString &versionName,
                              const QString &versionNameEx, const QStringList &linesBeforePaths)
{
    QString text = Format(u"Ekran %d x %d", {display.ScreenWidth, display.ScreenHeight});
    // A depth of 24 gives "Ekran 1920 x 1080, 24-bit"; 0 leaves the depth out.
    if (display.ColourDepth > 0)
        text += Format(u", %d-bit", {display.ColourDepth});
    // With no printers the join is empty, which leaves a blank line under the heading.
    text += kLineEnd + QStringLiteral("Drukarka:") + kLineEnd + display.Printers.join(kLineEnd);
    text += kLineEnd + QStringLiteral("Wersja Windows: ") + versionName;
    text += kLineEnd + QStringLiteral("Ex: ") + versionNameEx;
    text += kLineEnd + QStringLiteral(u"Folder bieżącej tożsamości: ") + CurrentIdentityFolder;
    for (const QString &line : linesBeforePaths)
        text += kLineEnd + line;
    QString paths = ProgramPathsText();
    paths.replace(QLatin1Char('|'), QLatin1Char(' '));
    return text + kLineEnd + paths;
}

QString SystemDescriptionText()
{
    return SystemDescriptionText(DisplayFacts(), WindowsVersionName(), WindowsVersionNameEx());
}
