#include "net/LeftWork.h"

#include "net/BackupArchives.h"
#include "platform/WorkPlaces.h"

namespace {

// A backup's folder: clean once nothing it could take was left there.
bool leftBackupRemoved(const QString &folder)
{
    int failed = 0;
    RemoveLeftBackupWork(folder, &failed);
    return failed == 0;
}

} // namespace

TLeftWorkElsewhere FinishLeftWorkElsewhere()
{
    TLeftWorkElsewhere left;
    const QStringList lines = ForEachLeftWorkPlace([&left](TWorkKind kind, const QString &folder) {
        if (kind == TWorkKind::Backup)
            return leftBackupRemoved(folder);
        QStringList problems;
        TLeftSwapsDealtWith dealtWith;
        left.Lines += FinishLeftSwaps(folder, &problems, dealtWith);
        left.Problems += problems;
        if (dealtWith.Finished > 0 && !left.Finished.contains(folder))
            left.Finished.append(folder);
        if (dealtWith.Undone > 0 && !left.Undone.contains(folder))
            left.Undone.append(folder);
        return problems.isEmpty();
    });
    left.Lines += lines;
    return left;
}

QStringList RemoveLeftBackupWorkElsewhere()
{
    return ForEachLeftWorkPlace([](TWorkKind kind, const QString &folder) {
        // A restore's entry is the start's: it stays as it is.
        return kind == TWorkKind::Backup && leftBackupRemoved(folder);
    });
}
