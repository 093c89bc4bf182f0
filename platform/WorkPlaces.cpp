/*
 * Keeps one small locked file per work under way and lets a later start find the ones whose lock
 * nobody holds. The constructor makes, locks and fills an entry; Forget removes it, while the
 * destructor only drops the lock, so the entry outlives a kill. ForEachLeftWorkPlace takes the
 * entries it can lock, parses them and passes each folder to the caller's cleaning. Both sides
 * hold TFolderMakingLock on the places folder while an entry is made or probed, so a file that
 * exists but is not locked yet is not mistaken for a left one.
 */
#include "platform/WorkPlaces.h"

#include "platform/AtomicFile.h"
#include "platform/FileSwap.h"
#include "platform/ProgramFolder.h"
#include "platform/WholeWrite.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kPlacePrefix = QStringLiteral("praca-");
const QByteArray kPlaceHead = "MORWEK-PRACA 1";
const QByteArray kPlaceEnd = "KONIEC";
// A bound for a damaged or foreign file: readLocked stops once it has passed this size, so with
// its 4096-byte buffer it returns at most 65536 + 4096 = 69632 bytes.
constexpr qint64 kPlaceLimit = 64 * 1024;

QByteArray placeKindWord(TWorkKind kind) { return kind == TWorkKind::Swap ? "zamiana" : "kopia"; }

QByteArray placeText(TWorkKind kind, const QString &folder)
{
    // The folder is percent-encoded so that a line feed in its name cannot split the entry:
    // "/dom/a b" becomes "%2Fdom%2Fa%20b".
    return kPlaceHead + '\n' + placeKindWord(kind) + '\n' + QUrl::toPercentEncoding(folder) + '\n' + kPlaceEnd + '\n';
}

// Reads back what placeText wrote: false for anything else, a folder that
// is not absolute or not in its plain form ("a/../b", "a//b") included.
bool parsePlace(const QByteArray &text, TWorkKind &kind, QString &folder)
{
    // Four lines that each end in a line feed split into five parts, the last one empty, so an
    // entry cut short fails the test.
    const QList<QByteArray> lines = text.split('\n');
    if (lines.size() != 5 || lines.at(0) != kPlaceHead || lines.at(3) != kPlaceEnd || !lines.at(4).isEmpty())
        return false;
    if (lines.at(1) == placeKindWord(TWorkKind::Swap))
        kind = TWorkKind::Swap;
    else if (lines.at(1) == placeKindWord(TWorkKind::Backup))
        kind = TWorkKind::Backup;
    else
        return false;
    folder = QString::fromUtf8(QByteArray::fromPercentEncoding(lines.at(2)));
    return folder.startsWith(QLatin1Char('/')) && QDir::cleanPath(folder) == folder && !folder.contains(QChar(0));
}

QString plainFolder(const QString &folder)
{
    QString plain = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // Links are resolved because ForEachLeftWorkPlace rejects an entry whose folder is itself a
    // link. A folder that does not exist has no canonical path and keeps the cleaned absolute one.
    const QString canonical = QFileInfo(plain).canonicalFilePath();
    return canonical.isEmpty() ? plain : canonical;
}

// A new file's name is kept in its folder, so fsync on the file alone need not bring the entry
// back after a power cut.
bool flushPlacesFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QByteArray readLocked(int fd)
{
    QByteArray text;
    char buffer[4096];
    while (text.size() <= kPlaceLimit) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, n);
    }
    return text;
}

} // namespace

QString WorkPlacesFolder() { return ProgramFolder() + QStringLiteral("prace w toku/"); }

TWorkPlace::TWorkPlace(TWorkKind kind, const QString &folder)
{
    const QString places = WorkPlacesFolder();
    if (!MakePrivateFolders(places)) {
        m_error = places + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    QByteArray pattern = QFile::encodeName(places + kPlacePrefix + QStringLiteral("XXXXXX"));
    // A start that looks at the entries meanwhile waits until this one is locked.
    const TFolderMakingLock making(places);
    // mkostemp replaces the six X in place, so from here on pattern holds the real path.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        m_error = places + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    const QByteArray text = placeText(kind, plainFolder(folder));
    if (::flock(fd, LOCK_EX) != 0 || !WriteWhole(fd, text.constData(), text.size())) {
        m_error = QFile::decodeName(pattern) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(pattern.constData());
        ::close(fd);
        return;
    }
    // Set only once the entry is locked and whole; each earlier exit leaves -1, which the other
    // methods test.
    m_fd = fd;
    m_entry = QFile::decodeName(pattern);
}

TWorkPlace::~TWorkPlace()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool TWorkPlace::Flush()
{
    if (m_fd < 0)
        return true;
    return ::fsync(m_fd) == 0 && flushPlacesFolder(WorkPlacesFolder());
}

void TWorkPlace::Forget()
{
    if (m_fd < 0)
        return;
    // Removed while still held: no start takes it for a killed run's meanwhile.
    ::unlink(QFile::encodeName(m_entry).constData());
    ::close(m_fd);
    m_fd = -1;
    m_entry.clear();
}

QStringList ForEachLeftWorkPlace(const std::function<bool(TWorkKind kind, const QString &folder)> &clean)
{
    QStringList lines;
    const QString places = WorkPlacesFolder();
    const QStringList names = QDir(places).entryList({kPlacePrefix + QLatin1Char('*')},
                                                     QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!IsTemporaryFolderName(name, kPlacePrefix))
            continue;
        const QString entry = places + name;
        const QByteArray path = QFile::encodeName(entry);
        // O_NOFOLLOW refuses a link under an entry's name, and O_NONBLOCK keeps open from hanging
        // on a pipe.
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        bool left = false;
        {
            // Not one another copy has just made and is about to lock.
            const TFolderMakingLock making(places);
            // Refused at once while a work holds its entry. When granted, the lock stays with fd
            // until the close, so clean runs with the entry held but without TFolderMakingLock,
            // and new works can start meanwhile.
            left = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        }
        if (!left) {
            ::close(fd); // a work under way (or no file of ours)
            continue;
        }
        TWorkKind kind = TWorkKind::Swap;
        QString folder;
        if (!parsePlace(readLocked(fd), kind, folder)) {
            lines.append(QStringLiteral(u"Zapis miejsca przerwanej pracy jest nieczytelny, usunąłem go: ") + entry);
            ::unlink(path.constData());
            ::close(fd);
            continue;
        }
        struct stat target {};
        // lstat, not stat: a link must show as a link and fall to the S_ISDIR test below.
        if (::lstat(QFile::encodeName(folder).constData(), &target) != 0) {
            // Not there now (a drive not plugged in): a later start deals with it.
            ::close(fd);
            continue;
        }
        if (!S_ISDIR(target.st_mode)) {
            lines.append(QStringLiteral(u"Zapis miejsca przerwanej pracy nie wskazuje folderu, usunąłem go: ") + entry +
                         QStringLiteral(" (") + folder + QLatin1Char(')'));
            ::unlink(path.constData());
            ::close(fd);
            continue;
        }
        // When clean answers false the entry stays for a later start to try again.
        if (clean(kind, folder))
            ::unlink(path.constData());
        ::close(fd);
    }
    return lines;
}
