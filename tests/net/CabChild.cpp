#include "CabChild.h"

#include "net/BackupArchives.h"
#include "net/CabFile.h"
#include "net/CabPack.h"
#include "platform/FileSwap.h"
#include "ui/StepWork.h"
#include "support/sync/FlushingChild.h"

#include <QCoreApplication>
#include <QDir>

#include <csignal>
#include <cstdio>

namespace {

int calls = 0;
int stopAt = 0;

void counted()
{
    if (++calls == stopAt)
        ::raise(SIGKILL);
}

int place(const QString &archive, const QString &folder)
{
    SetFileSwapHook([](const char *, const QString &) {
        counted();
        return true;
    });
    const bool ok = UnpackCab(archive, folder, true, false);
    std::printf("CALLS %d\n", calls);
    return ok ? 0 : 1;
}

int finishSwaps(const QString &folder)
{
    SetFileSwapHook([](const char *, const QString &) {
        counted();
        return true;
    });
    FinishLeftSwaps(folder);
    std::printf("CALLS %d\n", calls);
    return 0;
}

// The backup stops at the step of that name (its first call), "write" being
// the writing thread's start: the same step whatever else the machine makes
// it count on the way.
QByteArray stopAtStep;

void reached(const char *step)
{
    ++calls;
    if (stopAtStep == step) {
        // Said first, so that a child found dead without it died of
        // something else on the way.
        std::printf("STOP %s\n", step);
        std::fflush(stdout);
        ::raise(SIGKILL);
    }
}

int backup(const QString &folder, const QString &archive)
{
    SetArchiveStepHook([](const char *step) { reached(step); });
    SetCabWritingHook([](const std::function<bool()> &) { reached("write"); });
    QStringList files;
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        files.append(folder + QLatin1Char('/') + name);
    QStringList notTaken;
    const bool ok = PackStoredFilesToCab(files, archive, false, notTaken) && notTaken.isEmpty();
    std::printf("CALLS %d\n", calls);
    return ok ? 0 : 1;
}

} // namespace

int RunCabChild(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(2);
    if (args.size() != 4)
        return 2;
    stopAt = args[3].toInt();
    stopAtStep = args[3].toUtf8();
    if (args[0] == QLatin1String("place"))
        return place(args[1], args[2]);
    if (args[0] == QLatin1String("finish"))
        return finishSwaps(args[1]);
    if (args[0] == QLatin1String("backup"))
        return backup(args[1], args[2]);
    if (args[0] == QLatin1String("wait")) {
        // A wait in steps whose work takes several slices, the events
        // turning between them, in a process without windows.
        int slices = 0;
        WaitInStepsOrAbort(QStringLiteral(u"Czekam"), [&slices](qint64) { return ++slices > 3; });
        std::printf("SLICES %d\n", slices);
        return slices > 3 ? 0 : 1;
    }
    return 2;
}

void StartCabChild(QProcess &process, const QStringList &arguments)
{
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FlushForReal(process);
    process.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--cab-child")} + arguments);
    process.waitForStarted(-1);
}
