#include "data/ListJournal.h"

#include "core/ErrorLog.h"
#include "data/DataFile.h"
#include "data/JournalFormat.h"
#include "data/JournalInternal.h"
#include "data/ListJournalHooks.h"
#include "data/VqxList.h"
#include "platform/AtomicFile.h"
#include "platform/FinishedFile.h"
#include "platform/WholeWrite.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Journals removed, kept aside as found, and copied beside a backup copy of
// their file.

namespace {

using JournalFormat::kHeaderSize;
using JournalInternal::errnoText;
using JournalInternal::journalStates;
using JournalInternal::removeJournal;
using JournalInternal::TJournalOwner;
using JournalInternal::TJournalRemoval;
using JournalInternal::TKeptAs;

} // namespace

namespace {

std::function<int(const char *, const QString &)> &journalCallFaults()
{
    static std::function<int(const char *, const QString &)> faults;
    return faults;
}

// The error number the test seam makes the call fail with (0: none).
int journalCallFault(const char *call, const QString &path)
{
    const auto &faults = journalCallFaults();
    return faults ? faults(call, path) : 0;
}

QString removalReasonText(TJournalRemoval why)
{
    switch (why) {
    case TJournalRemoval::FoldedIntoFileWritten:
        return QStringLiteral(u"dołączony do zapisanego pliku");
    case TJournalRemoval::MarkNamesFileRead:
        return QStringLiteral(u"oznaczony jako dołączony do obecnego pliku");
    case TJournalRemoval::NothingConfirmed:
        return QStringLiteral(u"bez potwierdzonych zapisów");
    case TJournalRemoval::KeptAsideFirst:
        return QStringLiteral(u"odłożony wcześniej w osobnym pliku");
    case TJournalRemoval::BackupCopyReplaced:
        return QStringLiteral(u"dziennik zastępowanej kopii pliku");
    case TJournalRemoval::ReplacedByRestore:
        return QStringLiteral(u"plik odtworzono z kopii, a dziennik jest w kopii bezpieczeństwa");
    }
    return QString();
}

} // namespace

void JournalInternal::SetJournalCallFaults(std::function<int(const char *call, const QString &path)> faults)
{
    journalCallFaults() = std::move(faults);
}

bool JournalInternal::removeJournal(const QString &journal, TJournalRemoval why)
{
    const QByteArray name = QFile::encodeName(journal);
    struct stat st;
    if (::lstat(name.constData(), &st) != 0)
        return errno == ENOENT;
    // Anything but a regular file stays (a link, a folder).
    if (!S_ISREG(st.st_mode))
        return false;
    const int fault = journalCallFault("remove", journal);
    if (fault == 0 && ::unlink(name.constData()) == 0)
        return true;
    const int err = fault != 0 ? fault : errno;
    if (err == ENOENT)
        return true;
    LogError(QStringLiteral(u"Nie udało się usunąć dziennika ") + journal + QStringLiteral(" (") +
             removalReasonText(why) + QStringLiteral("): ") + QString::fromLocal8Bit(std::strerror(err)));
    return false;
}

QString JournalInternal::keepAside(const QString &path, const QByteArray &bytes, bool haveBytes, TKeptAs what,
                                   QString &error)
{
    const QString aside = SideFileNameOf(path, QStringLiteral(u"oryginał"));
    if (const int fault = journalCallFault("keep aside", path)) {
        error = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(fault));
        return QString();
    }
    // A journal still in use is copied: it stays with what it confirmed.
    if (what == TKeptAs::JournalInUse)
        return CreateSideFile(aside, bytes, &error) ? aside : QString();
    struct stat st;
    const QByteArray from = QFile::encodeName(path);
    // Only a regular file is moved; the rename moves the name, never what a
    // link names.
    if (::lstat(from.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::rename(from.constData(), QFile::encodeName(aside).constData()) == 0) {
        const int fd = ::open(QFile::encodeName(QFileInfo(aside).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
        return aside;
    }
    error = path + QStringLiteral(": ") + errnoText();
    if (haveBytes && CreateSideFile(aside, bytes, &error)) {
        if (what == TKeptAs::Journal)
            removeJournal(path, TJournalRemoval::KeptAsideFirst);
        else
            RemoveSideFile(path);
        return aside;
    }
    return QString();
}

void JournalBesideBackup(tVqxList &list, bool made)
{
    if (list.FileName.isEmpty())
        return;
    const QString copy = JournalNameOf(BackupCopyNameOf(list.FileName));
    const auto &states = journalStates();
    const auto it = states.find(&list);
    const QString journal = JournalNameOf(list.FileName);
    QByteArray bytes;
    // The journal as this copy knows it (what it confirmed, when it is its
    // own), which names the file now the backup copy by what it holds; not
    // one left as folded in already (its removal failed), which the copy
    // holds.
    if (made && it != states.end() && it->second.Known.Exists && it->second.Owner != TJournalOwner::RemovalFailed &&
        FileStampOf(journal) == it->second.Known &&
        ReadSideFile(journal, bytes, JournalCeilingBytes) == TReadResult::Read) {
        if (it->second.Owner == TJournalOwner::Own && it->second.Confirmed >= kHeaderSize)
            bytes.truncate(qsizetype(qMin<qint64>(bytes.size(), it->second.Confirmed)));
        QString error;
        if (!WriteSideFile(copy, bytes, &error))
            LogError(QStringLiteral(u"Nie udało się zrobić kopii dziennika pliku ") + list.FileName +
                     QLatin1Char('\t') + error);
        return;
    }
    // A journal of an earlier backup copy names no file now.
    if (made)
        RemoveJournalOfBackupCopy(list.FileName);
}

void RemoveJournalOfBackupCopy(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    const QString copy = JournalNameOf(BackupCopyNameOf(fileName));
    if (removeJournal(copy, TJournalRemoval::BackupCopyReplaced))
        return;
    // One that cannot be removed would stand beside the new copy as if it
    // were that copy's: it is renamed aside, kept as every journal is that
    // belongs to no file.
    struct stat st;
    const QByteArray from = QFile::encodeName(copy);
    if (::lstat(from.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    const QString aside = SideFileNameOf(copy, QStringLiteral(u"oryginał"));
    if (::rename(from.constData(), QFile::encodeName(aside).constData()) == 0)
        LogError(QStringLiteral(u"Dziennik dawnej kopii zapasowej odłożony jako ") + aside);
    else
        LogError(QStringLiteral(u"Nie udało się odłożyć dziennika dawnej kopii zapasowej ") + copy +
                 QStringLiteral(": ") + errnoText());
}

bool RemoveJournalOfRestoredFile(const QString &dataFile)
{
    return removeJournal(JournalNameOf(dataFile), TJournalRemoval::ReplacedByRestore);
}

QString KeepJournalAside(const QString &journal, QString &error)
{
    QByteArray bytes;
    const bool haveBytes = ReadSideFile(journal, bytes, JournalCeilingBytes, &error) == TReadResult::Read;
    return keepAside(journal, bytes, haveBytes, TKeptAs::Journal, error);
}

TJournalCopy JournalCopyPlanOf(const tVqxList &list)
{
    TJournalCopy copy;
    if (list.FileName.isEmpty())
        return copy;
    copy.Journal = JournalNameOf(list.FileName);
    copy.Copy = JournalNameOf(BackupCopyNameOf(list.FileName));
    const auto &states = journalStates();
    const auto it = states.find(&list);
    if (it == states.end() || !it->second.Known.Exists || it->second.Owner == TJournalOwner::RemovalFailed)
        return copy;
    copy.Known = it->second.Known;
    if (it->second.Owner == TJournalOwner::Own && it->second.Confirmed >= kHeaderSize)
        copy.Length = it->second.Confirmed;
    return copy;
}

bool PrepareJournalCopy(TJournalCopy &copy)
{
    DropJournalCopy(copy);
    QByteArray bytes;
    if (!copy.Known.Exists || FileStampOf(copy.Journal) != copy.Known ||
        ReadSideFile(copy.Journal, bytes, JournalCeilingBytes) != TReadResult::Read ||
        FileStampOf(copy.Journal) != copy.Known)
        return false;
    if (copy.Length >= 0)
        bytes.truncate(qsizetype(qMin<qint64>(bytes.size(), copy.Length)));
    // Named as the temporary files of the files beside a data file are, so
    // that a kill leaves nothing the next cleanup misses.
    const QFileInfo info(copy.Copy);
    QByteArray temp = QFile::encodeName(info.path() + QStringLiteral("/.") + info.fileName()) + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock lock;
    std::memset(&lock, 0, sizeof lock);
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    copy.TempName = temp;
    copy.Handle = fd;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0 || ::fchmod(fd, mode_t(PrivateFileMode(info.path()))) != 0 ||
        !WriteWhole(fd, bytes.constData(), bytes.size()) || ::fsync(fd) != 0) {
        DropJournalCopy(copy);
        return false;
    }
    return true;
}

bool PutJournalCopyBesideBackup(TJournalCopy &copy, bool made, const TFileStamp &known)
{
    if (!made) {
        DropJournalCopy(copy);
        return true;
    }
    if (copy.Handle < 0 && copy.Known.Exists)
        PrepareJournalCopy(copy);
    // Flushed as it was prepared, and made durable with the data file's
    // rename, in the same folder.
    if (copy.Handle >= 0 && copy.Known == known && FileStampOf(copy.Journal) == copy.Known &&
        PutFileInPlace(copy.Handle, copy.TempName, QFile::encodeName(copy.Copy), TPutFlush::Nothing) == 0) {
        ::close(copy.Handle);
        copy.Handle = -1;
        copy.TempName.clear();
        return true;
    }
    const bool none = !copy.Known.Exists;
    DropJournalCopy(copy);
    removeJournal(copy.Copy, TJournalRemoval::BackupCopyReplaced);
    return none;
}

TJournalPutPlan JournalPutPlanOf(const tVqxList &list)
{
    TJournalPutPlan plan;
    plan.Copy = JournalCopyPlanOf(list);
    const auto &states = journalStates();
    const auto it = states.find(&list);
    if (list.FileName.isEmpty() || it == states.end())
        return plan;
    plan.Known = it->second.Known;
    plan.MayGo = it->second.Owner != TJournalOwner::KeptInPlace;
    return plan;
}

void DropJournalCopy(TJournalCopy &copy)
{
    if (copy.Handle >= 0) {
        ::unlink(copy.TempName.constData());
        ::close(copy.Handle);
    }
    copy.Handle = -1;
    copy.TempName.clear();
}
