/*
 * Turns requests to open, print, dial or start something into calls on one replaceable launcher
 * object. The routines check or rebuild their input first, then fetch the launcher through
 * DesktopLauncher and pass its answer back, with a catch-all that makes an exception a plain
 * false. Web addresses run through NormalizeUrl and a strict parse, while phone and messenger
 * numbers are rebuilt from their digits and go round that path. The mutex covers choosing the
 * launcher, not using it, so an installed object must outlive every call still running on it.
 */
#include "core/ShellOpen.h"

#include "core/ErrorRoutines.h"
#include "core/TextMarkup.h"

#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace {

QMutex &launcherMutex()
{
    static QMutex m;
    return m;
}
TSystemDesktopLauncher &systemLauncher()
{
    static TSystemDesktopLauncher l;
    return l;
}
// Null stands for the system launcher. The pointer itself is returned by reference so that
// InstallDesktopLauncher can assign it; both users hold launcherMutex.
TDesktopLauncher *&installed()
{
    static TDesktopLauncher *l = nullptr;
    return l;
}

// A file the desktop would run rather than show.
bool isProgramFile(const QFileInfo &info)
{
    // Folders normally carry execute permission on Unix, so without this early answer the next
    // test would refuse them.
    if (info.isDir())
        return false;
    if (info.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther))
        return true;
    // Catches programs without an execute bit: "Setup.EXE" with mode 0644 passes the permission
    // test and is stopped here.
    static const char *const programEndings[] = {".desktop", ".exe", ".bat", ".com", ".pif", ".vbs", ".js",
                                                 ".cmd",     ".msi", ".scr", ".jar", ".sh",  ".appimage"};
    for (const char *ending : programEndings)
        if (info.fileName().endsWith(QLatin1String(ending), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

TDesktopLauncher &DesktopLauncher()
{
    QMutexLocker lock(&launcherMutex());
    return installed() ? *installed() : systemLauncher();
}

TDesktopLauncher *InstallDesktopLauncher(TDesktopLauncher *launcher)
{
    QMutexLocker lock(&launcherMutex());
    // The result is never null, so a caller can keep it and hand it back later. Ownership does not
    // move: nothing here deletes a launcher.
    TDesktopLauncher *previous = installed() ? installed() : &systemLauncher();
    // The system launcher is stored as null, so handing back the previous one restores the initial
    // state exactly.
    installed() = launcher == &systemLauncher() ? nullptr : launcher;
    return previous;
}

bool TSystemDesktopLauncher::OpenUrl(const QString &url)
{
    // True means that xdg-open was started, not that the address was opened.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {url});
}

bool TSystemDesktopLauncher::PrintFile(const QString &fileName)
{
    // The "--" ends lp's options, so a name beginning with '-' is still taken as a file.
    return QProcess::startDetached(QStringLiteral("lp"), {QStringLiteral("--"), fileName});
}

bool TSystemDesktopLauncher::StartProgram(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool ShellOpenFile(const QString &fileName)
{
    try {
        const QFileInfo info(fileName);
        if (fileName.isEmpty() || !info.exists() || isProgramFile(info))
            return false;
        return DesktopLauncher().OpenUrl(QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded));
    } catch (...) {
        return false;
    }
}

bool ShellPrintFile(const QString &fileName)
{
    try {
        const QFileInfo info(fileName);
        // isFile also refuses folders, which ShellOpenFile accepts.
        if (fileName.isEmpty() || !info.isFile() || isProgramFile(info))
            return false;
        return DesktopLauncher().PrintFile(info.absoluteFilePath());
    } catch (...) {
        return false;
    }
}

bool ShellRun(const QString &program, const QStringList &arguments)
{
    try {
        if (program.isEmpty())
            return false;
        return DesktopLauncher().StartProgram(program, arguments);
    } catch (...) {
        return false;
    }
}

void StartDesktopCalculator()
{
    static const char *const calculators[] = {"gnome-calculator", "kcalc",  "mate-calc",
                                              "galculator",       "qalculate-gtk", "xcalc"};
    for (const char *name : calculators) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(name));
        // A calculator that is found but does not start lets the loop try the next name.
        if (!path.isEmpty() && ShellRun(path))
            return;
    }
    RaiseError(QStringLiteral(u"Nie znalazłem programu kalkulatora."));
}

QString NormalizeUrl(const QString &url)
{
    // Returned before any prefixing, so OpenUrl still sees the ending and refuses it.
    if (url.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        return url;
    QString result = url;
    static const char *const schemes[] = {"http://", "https://", "mailto:", "ftp://", "gg:"};
    bool hasScheme = false;
    for (const char *scheme : schemes)
        hasScheme = hasScheme || result.contains(QLatin1String(scheme), Qt::CaseInsensitive);
    if (!hasScheme)
        result.prepend(QStringLiteral("http://"));
    return PlainUrlText(result);
}

bool OpenUrl(const QString &url)
{
    try {
        // An address of another scheme ("file://", "smb://" ...) would only be
        // disguised by the "http://" that NormalizeUrl puts in front.
        static const QRegularExpression otherScheme(QStringLiteral("^\\s*([A-Za-z][A-Za-z0-9+.-]*)://"));
        const QRegularExpressionMatch match = otherScheme.match(url);
        if (match.hasMatch() && match.captured(1).compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 &&
            match.captured(1).compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
            return false;
        const QString address = NormalizeUrl(url);
        if (address.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
            return false;
        const QUrl parsed(address, QUrl::StrictMode);
        const QString scheme = parsed.scheme().toLower();
        // The final word on schemes: "gg:123" gets through NormalizeUrl without a prefix and is
        // refused here.
        if (!parsed.isValid() ||
            (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto")))
            return false;
        // A mailto address has no host, so only web addresses must name one.
        if (scheme != QLatin1String("mailto") && parsed.host().isEmpty())
            return false;
        // Sends the parsed form rather than the caller's text, so what was checked is what gets
        // opened.
        return DesktopLauncher().OpenUrl(parsed.toString(QUrl::FullyEncoded));
    } catch (...) {
        return false;
    }
}

QString MakerSiteAddress() { return QStringLiteral("https://www.morwek.example/"); }

QString ProductShortCode() { return QStringLiteral("m2007"); }

bool OpenMakerPage(const QString &page)
{
    return OpenUrl(MakerSiteAddress() + page + QLatin1Char('/') + ProductShortCode() + QLatin1Char('/'));
}

namespace {

// scheme + the digits of number; with keepPlus a '+' before the first digit
// (blanks aside) is kept. Empty when there are no digits.
QString DigitsAddress(const QString &scheme, const QString &number, bool keepPlus)
{
    // Keeps ASCII digits only: " +48 (22) 123" with keepPlus gives "+4822123", without it
    // "4822123".
    QString digits;
    const QString trimmed = number.trimmed();
    if (keepPlus && trimmed.startsWith(QLatin1Char('+')))
        digits += QLatin1Char('+');
    for (QChar ch : trimmed)
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            digits += ch;
    // A lone '+' counts as no number.
    if (digits.isEmpty() || digits == QLatin1String("+"))
        return QString();
    return scheme + digits;
}

// Goes round OpenUrl, whose scheme list would refuse "tel:" and "gg:". An empty address is how
// DigitsAddress reports a number without digits.
bool HandDigitsAddress(const QString &address)
{
    try {
        return !address.isEmpty() && DesktopLauncher().OpenUrl(address);
    } catch (...) {
        return false;
    }
}

} // namespace

bool tapiRequestMakeCall(const QString &destination, const QString &, const QString &, const QString &)
{
    return HandDigitsAddress(DigitsAddress(QStringLiteral("tel:"), destination, true));
}

bool OpenMessenger(const QString &number)
{
    QString n = number.trimmed();
    if (n.startsWith(QLatin1String("gg:"), Qt::CaseInsensitive))
        n.remove(0, 3);
    // "GG:12 345" ends up as "gg:12345".
    return HandDigitsAddress(DigitsAddress(QStringLiteral("gg:"), n, false));
}
