/*
 * Answers questions about the running system, plays reminder sounds, sleeps for a period and
 * describes a program file. PlaySoundFile sorts a name into stop, beep, open or play and hands it
 * to the object soundOutput() returns, which is the installed output or else a built-in one that
 * runs external programs. The state kept between calls is the installed pointer and, in the
 * built-in output, the process of the last sound. Neither is guarded by a lock. The version,
 * waiting and program-information functions keep no state here.
 */
#include "core/SystemVersion.h"

#include "core/Format.h"
#include "core/ProgramInfo.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

#include <cmath>
#include <memory>

namespace {

const QString kCompanyName = QStringLiteral("VQX");

// The default output: the system's command-line sound player and the
// desktop's file opener, both started with argument lists.
class TDefaultSoundOutput final : public TSoundOutput {
public:
    void Beep() override {}

    void PlayFile(const QString &fileName, bool wait) override
    {
        // Stopping comes before the search for a player, so the earlier sound ends even when no
        // player is found.
        Stop();
        const QString player = findPlayer();
        if (player.isEmpty())
            return;
        m_player = std::make_unique<QProcess>();
        m_player->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // An absolute path, so a name beginning with '-' is never read as an option.
        m_player->start(player, {QFileInfo(fileName).absoluteFilePath()});
        // A player that never ends must not hold the program's end for ever.
        if (wait && m_player->waitForStarted())
            m_player->waitForFinished(60000);
    }

    void Stop() override
    {
        if (!m_player)
            return;
        // The kill is followed by a bounded wait so that the process has normally ended before its
        // QProcess is destroyed; a QProcess destroyed while running prints a warning and kills the
        // process itself.
        if (m_player->state() != QProcess::NotRunning) {
            m_player->kill();
            m_player->waitForFinished(1000);
        }
        m_player.reset();
    }

    void OpenFile(const QString &fileName) override
    {
        // A directory or a missing file is ignored. The opener is started detached, so Stop has no
        // hold on it.
        if (QFileInfo(fileName).isFile())
            QProcess::startDetached(QStringLiteral("xdg-open"), {QFileInfo(fileName).absoluteFilePath()});
    }

private:
    static QString findPlayer()
    {
        // The order is the preference: the first name found on the PATH wins. The search runs
        // again for every sound.
        for (const char *name : {"pw-play", "paplay", "aplay"}) {
            const QString path = QStandardPaths::findExecutable(QLatin1String(name));
            if (!path.isEmpty())
                return path;
        }
        return QString();
    }

    // Null until the first sound and after Stop. A player that has ended by itself stays here
    // until the next Stop or PlayFile.
    std::unique_ptr<QProcess> m_player;
};

TSoundOutput *&installedOutput()
{
    // Handed out by reference so that InstallSoundOutput can assign through it. The output is not
    // owned and never deleted here: whoever installs one must keep it alive until it is replaced.
    static TSoundOutput *output = nullptr;
    return output;
}

TSoundOutput &soundOutput()
{
    // Never destroyed: a sound may still play while the program ends.
    static TDefaultSoundOutput *const fallback = new TDefaultSoundOutput;
    TSoundOutput *output = installedOutput();
    return output ? *output : *fallback;
}

bool isRunningExecutable(const QString &fileName)
{
    // Canonical paths resolve symbolic links, so a link to the executable also matches. The path
    // of a missing file is empty, and without the emptiness test two unresolvable paths would
    // count as equal.
    const QString file = QFileInfo(fileName).canonicalFilePath();
    return !file.isEmpty() && file == QFileInfo(ExecutablePath()).canonicalFilePath();
}

} // namespace

// ---- System version -----------------------------------------------------------

int WindowsVersionCodeOf(int platformId, int major, int minor)
{
    // Platform 2 with version 5.1 gives 20000 + 500 + 1 = 20501. The remainder keeps a large minor
    // number from spilling into the major digits.
    return platformId * 10000 + major * 100 + minor % 100;
}

QString WindowsVersionNameOfCode(int code)
{
    switch (code) {
    case 10400: return QStringLiteral("Windows 95");
    case 10410: return QStringLiteral("Windows 98");
    case 10490: return QStringLiteral("Windows Me");
    case 20351: return QStringLiteral("Windows NT 3.51");
    case 20400: return QStringLiteral("Windows NT 4.0");
    case 20500: return QStringLiteral("Windows 2000");
    case 20501: return QStringLiteral("Windows XP");
    case 20502: return QStringLiteral("Windows Server 2003");
    case 20600: return QStringLiteral("Windows Vista");
    default: return QStringLiteral("Windows v.") + QString::number(code);
    }
}

QString WindowsVersionNameExOf(int major, int minor, const QString &servicePack)
{
    QString name;
    // The exact minor numbers must be tested before the branch for the whole major version: 4.10
    // is named here, while 4.1 falls through to "Windows 98/Me 4.1".
    if (major == 4 && minor == 0)
        name = QStringLiteral("Windows NT 4.0");
    else if (major == 4 && minor == 10)
        name = QStringLiteral("Windows 98");
    else if (major == 4 && minor == 90)
        name = QStringLiteral("Windows 98/Me");
    else if (major == 4)
        name = Format(u"Windows 98/Me %d.%d", {major, minor});
    else if (major == 5 && minor == 0)
        name = QStringLiteral("Windows 2000");
    else if (major == 5 && minor == 1)
        name = QStringLiteral("Windows XP");
    else if (major == 5 && minor == 2)
        name = QStringLiteral("Windows 2003");
    else if (major == 5)
        name = Format(u"Windows XP %d.%d", {major, minor});
    else if (major == 6)
        name = Format(u"Windows Vista %d.%d", {major, minor});
    else
        name = Format(u"Windows %d.%d", {major, minor});
    if (!servicePack.isEmpty())
        name += QLatin1Char(' ') + servicePack;
    return name;
}

int WindowsVersionCode() { return 0; }

QString WindowsVersionName() { return QSysInfo::prettyProductName(); }

QString WindowsVersionNameEx()
{
    const QString name = QSysInfo::prettyProductName();
    const QString kernel = QSysInfo::kernelVersion();
    if (name.isEmpty() && kernel.isEmpty())
        return QStringLiteral("NN");
    if (kernel.isEmpty())
        return name;
    return name + QLatin1Char(' ') + QSysInfo::kernelType() + QLatin1Char(' ') + kernel;
}

// ---- Sounds -----------------------------------------------------------------------

TSoundOutput *InstallSoundOutput(TSoundOutput *output)
{
    TSoundOutput *previous = installedOutput();
    // Takes effect with the next sound, because soundOutput() reads the pointer at each call. The
    // previous output is not stopped.
    installedOutput() = output;
    return previous;
}

void PlaySoundFile(const QString &fileName)
{
    QString name = fileName;
    // Quotes go before the tests below, so a name made only of quotes counts as empty and stops
    // the sound, and a quoted "*" still beeps.
    name.remove(QLatin1Char('"'));
    TSoundOutput &output = soundOutput();
    if (name.isEmpty())
        output.Stop();
    else if (name.startsWith(QLatin1Char('*')))
        output.Beep();
    else if (name.endsWith(QStringLiteral(".rmi"), Qt::CaseInsensitive))
        output.OpenFile(name);
    else
        output.PlayFile(name, QCoreApplication::closingDown());
}

// ---- Waiting -------------------------------------------------------------------------

qint64 WaitPeriodMilliseconds(double seconds)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, also ends
    // here.
    if (!(seconds >= 0) || seconds >= 24.0 * 3600)
        return 1;
    const qint64 whole = static_cast<qint64>(std::trunc(seconds));
    // Both parts are cut, not rounded: 2.75 gives 2 whole seconds and 750, so 2750. Zero seconds
    // gives 0.
    const qint64 msec = static_cast<qint64>(std::trunc((seconds - static_cast<double>(whole)) * 1000));
    return whole * 1000 + msec;
}

void WaitSeconds(double seconds)
{
    // The longest period is below 86400000 milliseconds, so the cast also fits a 32-bit unsigned
    // long.
    QThread::msleep(static_cast<unsigned long>(WaitPeriodMilliseconds(seconds)));
}

// ---- Program information ----------------------------------------------------------------

TNazwaAplikacji GetProgramInfo(const QString &fileName)
{
    TNazwaAplikacji info;
    if (isRunningExecutable(fileName)) {
        info.Firma = kCompanyName;
        info.Produkt = ProgramName();
        info.Wersja = ProgramVersionText();
        info.OpisPliku = ProgramName();
    }
    // Only the running executable has these fields filled, so any other file takes its title from
    // its name.
    if (!info.Firma.isEmpty() || !info.Produkt.isEmpty()) {
        info.Tytul = Format(u"%s (%s) %s", {info.Produkt, info.Firma, info.Wersja});
    } else {
        const QString name = QFileInfo(fileName).fileName();
        // "setup.tar.gz" gives "setup". Without a dot indexOf returns -1, and left(-1) keeps the
        // whole name.
        info.Tytul = name.left(name.indexOf(QLatin1Char('.')));
    }
    info.Opis = QStringLiteral("Nazwa programu: ") + info.Produkt + QStringLiteral("\r\nProducent: ") + info.Firma +
                QStringLiteral("\r\nWersja: ") + info.Wersja;
    return info;
}
