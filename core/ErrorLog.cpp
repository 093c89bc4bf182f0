#include "core/ErrorLog.h"

#include "core/Cp1250.h"
#include "core/DateTimeFormat.h"
#include "core/FileHelpers.h"
#include "core/Format.h"
#include "core/ProgramInfo.h"
#include "core/TextMarkup.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<int> journalCounter{1};

// "-2007-06.log" and the like for the current month.
QString monthlySuffix(const QString &format)
{
    const QDate today = ClockToday();
    return Format(format, {today.year(), today.month()});
}

// Every line end of the text (CR LF, a lone CR or a lone LF) replaced.
QString joinLines(QString text, const QString &joint)
{
    text.replace(QStringLiteral("\r\n"), joint);
    text.replace(QLatin1Char('\r'), joint);
    text.replace(QLatin1Char('\n'), joint);
    return text;
}

QString stamp() { return FormatDateTimeStamp(Now()); }

QString userAtComputer() { return UserLoginName() + QLatin1Char('@') + ComputerNameText(); }

} // namespace

QString ErrorLogFileName()
{
    QString name = ExecutableFileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return ProgramFolder() + name + monthlySuffix(QStringLiteral("-%d-%.02d.log"));
}

bool LogError(const QString &text)
{
    try {
        return AppendLineToFile(ErrorLogFileName(), stamp() + QStringLiteral(" - ") + userAtComputer() +
                                                        QStringLiteral(" - ") + joinLines(text, QStringLiteral(" ")));
    } catch (...) {
        return false;
    }
}

namespace {

// When the program's own code first ran: the fallback of SecondsSinceProcessStart.
const std::chrono::steady_clock::time_point g_codeStart = std::chrono::steady_clock::now();

// The process's start in seconds since boot, from /proc/self/stat (field 22,
// in clock ticks); negative when it cannot be read.
double processStartSinceBoot()
{
    const int fd = ::open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char buffer[1024];
    ssize_t n;
    do {
        n = ::read(fd, buffer, sizeof buffer - 1);
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n <= 0)
        return -1;
    buffer[n] = 0;
    // The command name in parentheses may hold blanks: the fields are
    // counted from its closing one, which is followed by field 3.
    const char *p = std::strrchr(buffer, ')');
    if (!p)
        return -1;
    QList<QByteArray> fields = QByteArray(p + 1).simplified().split(' ');
    constexpr int kStartTime = 22 - 3;
    bool ok = false;
    const qulonglong ticks = fields.value(kStartTime).toULongLong(&ok);
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    return ok && perSecond > 0 ? double(ticks) / double(perSecond) : -1;
}

} // namespace

double SecondsSinceProcessStart()
{
    const double start = processStartSinceBoot();
    timespec now{};
    if (start >= 0 && ::clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
        const double elapsed = double(now.tv_sec) + double(now.tv_nsec) / 1e9 - start;
        if (elapsed >= 0)
            return elapsed;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_codeStart).count();
}

QString LogSecondsText(double seconds)
{
    return QString::number(seconds, 'f', 3).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" s");
}

bool LogToFile(const QString &fileName, const QString &text)
{
    try {
        QString name = fileName;
        if (!name.isEmpty() && !name.contains(QLatin1Char('/')))
            name.prepend(ProgramFolder());
        QString body = text;
        if (body.contains(QLatin1Char('<')))
            body = HtmlToText(body);
        return AppendLineToFile(name, userAtComputer() + QLatin1Char(' ') + stamp() + QStringLiteral(" - ") +
                                          joinLines(body, QStringLiteral("; ")));
    } catch (...) {
        return false;
    }
}

bool AppendLineToFile(const QString &fileName, const QString &line)
{
    if (fileName.isEmpty())
        return false;
    try {
        // One write of the whole line, so that lines of several copies of the
        // program appending to the same file do not interleave.
        const QByteArray bytes = EncodeCp1250(line) + QByteArrayLiteral("\r\n");
        // A new file is private like every file of the program (the umask
        // aside); an existing one keeps its mode. A FIFO without a reader is
        // refused at once instead of waiting for one.
        const QByteArray name = QFile::encodeName(fileName);
        const int mode = PrivateFileMode(QFileInfo(fileName).absolutePath());
        int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC | O_NONBLOCK, mode);
        if (fd >= 0)
            ::fchmod(fd, mode_t(mode));
        else if (errno == EEXIST)
            fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return false;
        const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
        return ::close(fd) == 0 && written;
    } catch (...) {
        return false;
    }
}

QString JournalFileName() { return ProgramFolder() + monthlySuffix(QStringLiteral("Dziennik-%d-%.02d.log")); }

QString JournalEntryText(const QString &what, const TvqxStdDane &data)
{
    QStringList lines;
    const auto addValue = [&lines](const QString &key, const QString &value) {
        if (!value.isEmpty())
            lines.append(key + QLatin1Char('=') + joinLines(value, QStringLiteral(" ")));
    };
    const int run = journalCounter.fetch_add(1);
    lines.append(QLatin1Char('[') + stamp() + QStringLiteral(" (") + QString::number(run) + QStringLiteral(")]"));
    addValue(QStringLiteral("Co"), what);
    addValue(QStringLiteral("Typ"), data.Dokument);
    if (!DaneIsEmpty(data.Dane))
        addValue(QStringLiteral("Klient"), DaneExportRow(data.Dane, QStringLiteral("|"), false));
    addValue(QStringLiteral(u"Tytuł"), data.Tytul);
    addValue(QStringLiteral("Numer"), data.Numer);
    if (data.Kwota != Money())
        addValue(QStringLiteral("Kwota"), MoneyToText(data.Kwota));
    if (data.Data != 0)
        addValue(QStringLiteral("Data"), FormatDateShort(data.Data));
    lines.append(QStringLiteral("Comp=") + ComputerNameText());
    lines.append(QStringLiteral("Login=") + UserLoginName());
    lines.append(QStringLiteral("App=") + ProgramName());
    lines.append(QString());
    return lines.join(QStringLiteral("\r\n"));
}

void AddJournalEntry(const QString &what, const TvqxStdDane &data)
{
    try {
        // One write of the whole entry: entries of several copies of the
        // program never interleave.
        AppendLineToFile(JournalFileName(), JournalEntryText(what, data));
    } catch (...) {
    }
}

int JournalRunCounter() { return journalCounter.load(); }

void ResetJournalRunCounter() { journalCounter.store(1); }
