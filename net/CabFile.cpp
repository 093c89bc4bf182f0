/*
 * Fronts the cabinet component: TCABFile keeps the list of files, the options and the results, and
 * hands the work to WriteCabinet, ReadCabinetContents and ExtractFromCabinet. Writing and
 * extracting pass the object itself along, so its options and event handlers are at hand there.
 * Beside it stand the test hooks, empty until set, and the sweep of leftover temporaries, which
 * tells an abandoned file from one in use by its lock.
 */
#include "net/CabFile.h"
#include "net/CabLibrary.h"
#include "net/CabReading.h"
#include "net/CabWriting.h"

#include "core/TextCase.h"
#include "platform/FileSwap.h"

#include <QDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// ---- The test seams ---------------------------------------------------------------

namespace {

std::function<void(const std::function<bool()> &)> &cabWritingHook()
{
    // Made on the first call, so setting a hook does not depend on the order in which the globals
    // of different files are initialised.
    static std::function<void(const std::function<bool()> &)> hook;
    return hook;
}

std::function<void(const std::function<bool()> &)> &cabExtractingHook()
{
    static std::function<void(const std::function<bool()> &)> hook;
    return hook;
}

std::function<void(const char *)> &archiveStepHook()
{
    static std::function<void(const char *)> hook;
    return hook;
}

} // namespace

void SetCabWritingHook(std::function<void(const std::function<bool()> &stopped)> hook)
{
    cabWritingHook() = std::move(hook);
}

const std::function<void(const std::function<bool()> &stopped)> &CabWritingHook() { return cabWritingHook(); }

void SetCabExtractingHook(std::function<void(const std::function<bool()> &stopped)> hook)
{
    cabExtractingHook() = std::move(hook);
}

const std::function<void(const std::function<bool()> &stopped)> &CabExtractingHook() { return cabExtractingHook(); }

void SetArchiveStepHook(std::function<void(const char *step)> hook) { archiveStepHook() = std::move(hook); }

void ArchiveStep(const char *step)
{
    // Calling an empty std::function throws, so the hook is tested first.
    if (archiveStepHook())
        archiveStepHook()(step);
}

// ---- Temporaries left ---------------------------------------------------------------

int RemoveLeftArchiveTemporaries(const QString &folder, int *failed)
{
    int removed = 0;
    if (failed)
        *failed = 0;
    const QStringList names = QDir(folder).entryList({ArchiveTemporaryPattern()},
                                                     QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!IsArchiveTemporaryName(name))
            continue;
        const QByteArray path = CabLocalPath(CabChildPath(folder, name));
        // O_NOFOLLOW makes a symbolic link fail to open, and O_NONBLOCK keeps a pipe of such a
        // name from hanging the sweep. A file that cannot be opened is passed over and not counted
        // in failed.
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        bool left = false;
        {
            // Not one another copy's backup has just made and is about to lock.
            const TFolderMakingLock making(folder);
            // LOCK_NB gives up at once when a writer holds the file, so a live archive is skipped,
            // not waited for.
            left = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        }
        // The name goes while fd still holds the lock; closing fd afterwards releases it.
        if (left && ::unlink(path.constData()) == 0)
            ++removed;
        else if (left && failed)
            ++*failed;
        ::close(fd);
    }
    return removed;
}

// ---- TCABFileContents -------------------------------------------------------------------

TCABFileEntry &TCABFileContents::AddEntry()
{
    // Each entry is allocated on its own, so references given out earlier survive the growth of
    // the vector.
    m_entries.push_back(std::make_unique<TCABFileEntry>());
    return *m_entries.back();
}

bool TCABFileContents::Contains(const QString &name) const
{
    for (const auto &entry : m_entries)
        if (SameTextIgnoringCase(entry->Name, name))
            return true;
    return false;
}

// ---- TCABFile ---------------------------------------------------------------------------------

TCABFile::TCABFile(QObject *owner) : QObject(owner) {}

TCABFile::~TCABFile() = default;

bool TCABFile::Compress()
{
    // Zeroed first, so that an empty list or an error does not leave the sizes of an earlier
    // archive.
    m_totalSize = 0;
    m_compressedSize = 0;
    if (m_contents.Count() == 0)
        return false; // a cabinet without files is not valid for other readers
    WriteCabinet(*this, m_totalSize, m_compressedSize);
    // Progress during the writing counts only the files before the current one: for files of 100
    // and 50 bytes it reaches 100, and this call reports the full 150.
    if (OnCompressProgress)
        OnCompressProgress(this, m_totalSize, m_totalSize);
    return true;
}

void TCABFile::ReadContents() { ReadCabinetContents(CABFile, m_contents); }

bool TCABFile::ExtractFile(const QString &name)
{
    QString wanted = name;
    // Listed names use '/', so "dane\a.dat" has to become "dane/a.dat" to match.
    wanted.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return ExtractionPass(false, wanted);
}

bool TCABFile::ExtractAll() { return ExtractionPass(true, QString()); }

bool TCABFile::ExtractionPass(bool all, const QString &wanted)
{
    return ExtractFromCabinet(*this, all, wanted, m_refused, m_failed, m_written);
}
