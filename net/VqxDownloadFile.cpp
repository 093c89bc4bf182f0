/*
 * Fetches files over HTTP on the GUI thread and sends small form posts. A download first asks for
 * the headers, which give a stamp of type, length and date; the body then goes to a temporary
 * file, capped at that length, and takes the target's name only after its size has been checked.
 * One shared state record serves the progress callback, the stop request and the queries about the
 * running download, so one download runs at a time. Offline mode is settled before the first
 * request, and may end the call with an exception. Posts are separate: they touch neither that
 * state nor the offline flag.
 */
#include "net/VqxDownloadFile.h"

#include "core/Cp1250.h"
#include "core/DateParse.h"
#include "core/DateTimeFormat.h"
#include "core/ErrorLog.h"
#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/FileHelpers.h"
#include "core/Money.h"
#include "core/Settings.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "net/DeploymentValues.h"
#include "net/HttpRequest.h"
#include "net/TeVqxDownloadFile.h"
#include "platform/AtomicFile.h"
#include "platform/FinishedFile.h"
#include "ui/StepWork.h"
#include "ui/ClickableLabel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <memory>

// Overwritten by both IsServerFileNewer and DownloadFileEx, so a caller that needs the values
// reads them before the next check or download.
TServerFileStamp LastServerFileStamp;
QString LastHttpResponse;
QString LastHttpStatus;

namespace {

const QString kInternetSettings = QStringLiteral(u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
const QString kOfflineValue = QStringLiteral("GlobalUserOffline");

// The running download (one at a time).
struct TDownloadState {
    bool Running = false;
    bool Cancel = false;
    bool LastCancelled = false;
    QString LocalFile;
    QString Url;
    QElapsedTimer Clock;
    // Milliseconds on Clock at the last repaint; -1 means nothing has been painted yet, which
    // makes the first progress call paint at once.
    qint64 LastPaint = -1;
    // Average bytes per second since Clock started, rounded up to a multiple of 1024. It is
    // recomputed only when the window is repainted.
    qint64 Speed = 0;
    // Not owned: the window belongs to DownloadFileEx. Null without a GUI and outside the transfer
    // itself, so onProgress tests it before use.
    TeVqxDownloadFile *Window = nullptr;
};

TDownloadState &state()
{
    static TDownloadState s;
    return s;
}

// The INET code of the last header request (InetOk when an answer came).
int &lastStampInet()
{
    // GetServerFileStamp returns nothing, so the code is kept here. With it DownloadFileEx can
    // tell a server that could not be reached from one that answered without a usable stamp.
    static int code = InetOk;
    return code;
}

// Marks the download running for its scope.
class TRunningDownload {
public:
    TRunningDownload() { state().Running = true; }
    // Runs on every way out, exceptions included, so a failed download cannot block the next one.
    // Cancel and LastCancelled are left alone: LastDownloadCancelled is asked after the download
    // has ended.
    ~TRunningDownload()
    {
        TDownloadState &s = state();
        s.Running = false;
        s.Window = nullptr;
        s.LocalFile.clear();
        s.Url.clear();
    }
};

void message(bool show, const QString &text)
{
    if (show)
        UiHooks().MessageDialog(text);
}

QString failureText(const QString &url, int inet)
{
    return QStringLiteral(u"Nie udało się pobrać danych!") + kCrLfText + QStringLiteral(u"Być może serwer ") +
           UrlHostText(url) + QStringLiteral(u" nie jest chwilowo dostępny. ") + kCrLfText +
           QStringLiteral(u"Jeśli problem wystąpi ponownie, sprawdź ustawienia zabezpieczeń oraz połaczenie "
                          u"internetowe.") +
           kCrLfText + InetErrorText(inet) + kCrLfText + url;
}

// A failed request: the message (when shown) and always the error log line.
void reportInetFailure(bool show, const QString &url, int inet)
{
    message(show, failureText(url, inet));
    LogError(InetErrorText(inet) + QStringLiteral(" - ") + url);
}

void reportWriteFailure(bool show, const QString &localFile)
{
    const QString text = QStringLiteral(u"Nie można zapisać pliku ") + localFile;
    message(show, text);
    LogError(text);
}

// A size refusal: the message (when shown) and always the error log line.
void reportSizeFailure(bool show, const QString &text)
{
    message(show, text);
    // The text has line breaks for the dialog; they become dashes so that the log entry stays on
    // one line.
    LogError(QString(text).replace(kCrLfText, QStringLiteral(" - ")));
}

QString tooLargeText(const QString &url, qint64 announced, qint64 limit)
{
    return QStringLiteral(u"Plik do pobrania jest za duży: serwer podaje ") + QString::number(announced) +
           QStringLiteral(u" bajtów, a dla tego rodzaju pliku dopuszczalne jest ") + QString::number(limit) +
           QStringLiteral(u". Nie pobrano go.") + kCrLfText + QStringLiteral("Url: ") + url;
}

QString overflowText(const QString &url, qint64 expected)
{
    return QStringLiteral(u"Serwer przysłał więcej danych, niż zapowiedział (") + QString::number(expected) +
           QStringLiteral(u" bajtów). Pobieranie przerwano, a to, co przyszło, usunięto.") + kCrLfText +
           QStringLiteral("Url: ") + url;
}

QString wrongSizeText(const QString &url, qint64 expected, qint64 received)
{
    return QStringLiteral(u"Pobrano plik, ale nie zgadza się jego rozmiar!") + kCrLfText + QStringLiteral("Url: ") + url +
           kCrLfText + QStringLiteral("Oczekiwany rozmiar: ") + QString::number(expected) + kCrLfText +
           QStringLiteral("Pobrano: ") + QString::number(received);
}

// The progress callback: repaints the window at most every 50 ms and answers
// whether to go on.
bool onProgress(qint64 received, qint64 total)
{
    TDownloadState &s = state();
    if (s.Window && !s.Cancel) {
        const qint64 now = s.Clock.elapsed();
        // Paints on the first call, after 50 ms, or when all bytes are in, so the window ends on
        // the full count. With a paint at 120 ms, a call at 150 is skipped and one at 170 paints.
        if (s.LastPaint < 0 || now - s.LastPaint >= 50 || (total > 0 && received >= total)) {
            s.LastPaint = now;
            // An exception from painting or from an event handler stops here: it must not pass
            // through the transfer that made this call, and a failed repaint is no reason to end a
            // download.
            try {
                // Guards the division in the first millisecond. Example: 300000 bytes in 1500 ms
                // are 200000 a second, rounded up to 196 * 1024 = 200704. The cap of INT_MAX -
                // 1024 leaves room for the rounding up inside an int.
                if (now > 0)
                    s.Speed = RoundUpToMultiple(int(qMin<qint64>(RoundHalfUp((long double)received * 1000 / now),
                                                                 INT_MAX - 1024)),
                                                1024);
                else
                    s.Speed = 0;
                s.Window->ShowState(QStringLiteral(u"Pobieranie pliku ") + QFileInfo(s.LocalFile).fileName(),
                                    received, total, s.Speed);
                // Paint, and let the cancel box (the only window taking input) work.
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                if (s.Window && s.Window->CancelAsked())
                    s.Cancel = true;
            } catch (...) {
            }
        }
    }
    // Read after the events were handled, so a StopDownload called from one of them already counts
    // in this answer.
    return !s.Cancel;
}

// The cast gives null for a plain QCoreApplication and when there is no application object; the
// download then runs without a window.
bool haveGui() { return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr; }

// Replaces the target with the finished temporary file, keeping the target's
// mode, on the disk before it takes the name: on a thread of its own while
// the window answers.
bool replaceFile(const QString &tempFile, const QString &target)
{
    return RunOnThreadInSteps<bool>(QStringLiteral(u"Zapisuję pobrany plik"), [&tempFile, &target] {
        return PutFinishedFileInPlace(tempFile, target, TFinishedFileMode::KeepTarget);
    });
}

} // namespace

// ---- Offline mode ---------------------------------------------------------------------

bool IsOffline() { return RegReadBool(1, kInternetSettings, kOfflineValue, false); }

void SetOffline(bool offline) { RegWriteString(1, kInternetSettings, kOfflineValue, BoolText(offline)); }

// Tests only the program's own flag, not the connection. Returning normally means the caller may
// go on; a refusal leaves by exception, so callers place this before any work they would have to
// undo.
void EnsureOnline()
{
    if (!IsOffline())
        return;
    if (UiHooks().MessageDialog(
            QStringLiteral(u"Aktualnie pracujesz w trybie offline. Czy chcesz teraz przejść do trybu online?") + kCrLfText +
            QStringLiteral(u"Tryb online wymaga dostępnego i aktywnego połączenia z internetem."))) {
        SetOffline(false);
        return;
    }
    RaiseError(QStringLiteral(u"Użytkownik pracuje w trybie offline.") + kCrLfText +
               QStringLiteral(u"Połączenie z internetem nie jest możliwe."));
}

// ---- Stamps -----------------------------------------------------------------------------

void GetServerFileStamp(const QString &url, TServerFileStamp &stamp)
{
    // Cleared first, so every early return leaves an invalid stamp and nothing of an earlier one.
    stamp = TServerFileStamp();
    THttpRequest request;
    request.Method = THttpMethod::Head;
    request.Url = url;
    const THttpResponse answer = HttpRequest(request);
    lastStampInet() = answer.Inet;
    // Set before the checks below: the status is there for the caller even when the stamp stays
    // invalid.
    stamp.status = answer.Status;
    if (answer.Inet != InetOk)
        return;
    const qint64 length = answer.ContentLength;
    const TDateTime date = answer.LastModified.isEmpty() ? 0 : ParseServerDate(answer.LastModified);
    // The length is stored in 32 bits, so 3 GB (3221225472) is refused, as 2147483647 is the most.
    // An empty file or one without a readable date has no valid stamp either, and DownloadFileEx
    // then does not fetch it.
    if (length <= 0 || length > INT_MAX || date == 0)
        return;
    stamp.length = qint32(length);
    stamp.date = date;
    stamp.valid = true;
    // This text is also the content of the .stamp file. Changing its wording or date format makes
    // the stored stamps differ, and their files then count as newer on the server.
    stamp.text = QStringLiteral("Typ pliku: ") + answer.ContentType + kCrLfText + QStringLiteral(u"Długość pliku: ") +
                 QString::number(length) + kCrLfText + QStringLiteral("Data pliku: ") + FormatDateShort(date);
}

bool IsServerFileNewer(const QString &url, const QString &localFile)
{
    if (IsOffline())
        return false;
    // The stamp is a side file: a link or anything but a small regular file reads as none.
    QByteArray storedBytes;
    // Without a readable side file the stored text is empty, so a valid server stamp counts as
    // newer and the file gets fetched.
    if (ReadSideFile(localFile + QStringLiteral(".stamp"), storedBytes, 64 * 1024) != TReadResult::Read)
        storedBytes.clear();
    const QString stored = DecodeCp1250(storedBytes);
    GetServerFileStamp(url, LastServerFileStamp);
    // An invalid stamp answers false, so an unreachable server does not start a download. The
    // comparison is by beginning because DownloadFileEx adds a line break after the text it
    // stores.
    return LastServerFileStamp.valid && !stored.startsWith(LastServerFileStamp.text, Qt::CaseInsensitive);
}

// ---- Downloads ------------------------------------------------------------------------------

bool DownloadRunning() { return state().Running; }

QString DownloadRunningUrl() { return state().Url; }

// Only raises a flag: onProgress passes it to the transfer at its next call, and DownloadFileEx
// looks at it once more before the file is replaced. Each started download clears it, so a call
// made while nothing runs has no effect later.
void StopDownload() { state().Cancel = true; }

bool LastDownloadCancelled() { return state().LastCancelled; }

bool DownloadFileEx(const QString &localFile, const QString &url, bool showMessages, bool writeStamp, qint64 limit)
{
    if (localFile.isEmpty() || url.isEmpty())
        return false;
    TDownloadState &s = state();
    if (s.Running) {
        // A timer's download while one runs: refused, never nested.
        LogError(QStringLiteral(u"Trwa pobieranie innego pliku - pominięto: ") + url);
        return false;
    }
    // Comes before TRunningDownload and the state changes, so a refusal to go online leaves the
    // state of the last download as it was.
    EnsureOnline();
    TRunningDownload running;
    s.Cancel = false;
    s.LastCancelled = false;
    s.LocalFile = localFile;
    s.Url = url;

    GetServerFileStamp(url, LastServerFileStamp);
    if (lastStampInet() != InetOk) {
        reportInetFailure(showMessages, url, lastStampInet());
        return false;
    }
    if (!LastServerFileStamp.valid) {
        message(showMessages, QStringLiteral(u"Żądany obiekt nie jest dostępny.") + kCrLfText + url);
        return false;
    }
    // A negative limit means no limit, and a file of exactly the limit passes: with 4 << 20,
    // 4194304 bytes are fetched and 4194305 are not.
    if (limit >= 0 && LastServerFileStamp.length > limit) {
        reportSizeFailure(showMessages, tooLargeText(url, LastServerFileStamp.length, limit));
        return false;
    }

    // The download goes to a temporary file beside the target, which it
    // replaces only when it came in full.
    const QFileInfo target(localFile);
    // For "list.txt" the name is ".list.txt.XXXXXX.part" in the same folder, with Qt filling in
    // the X's. Staying beside the target keeps both on one file system, as a replacement by
    // renaming needs.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                        QStringLiteral(".XXXXXX.part"));
    if (!temp.open()) {
        reportWriteFailure(showMessages, localFile);
        return false;
    }
    // Opening was needed to create the file and fix its unique name. It is closed because
    // HttpRequest writes to it by name; the file itself stays until `temp` is destroyed.
    temp.close();

    std::unique_ptr<TeVqxDownloadFile> window;
    if (haveGui()) {
        window = std::make_unique<TeVqxDownloadFile>();
        window->lbInfo->SetCaption(QStringLiteral("Pobieranie pliku..."));
        window->show();
        s.Window = window.get();
    }
    s.LastPaint = -1;
    s.Speed = 0;
    s.Clock.start();

    THttpRequest request;
    request.Url = url;
    request.OutputFile = temp.fileName();
    request.Progress = onProgress;
    // Not a byte past what the header request announced.
    const qint64 expected = LastServerFileStamp.length;
    // The announced length has already passed the limit check, so this cap holds the transfer
    // within the limit as well.
    request.MaxBytes = expected;
    const THttpResponse answer = HttpRequest(request);
    // Cleared before the window is destroyed, so the shared state never points at a dead window
    // while its destructor runs.
    s.Window = nullptr;
    window.reset();

    // On every failure the temporary file goes with `temp`.
    bool ok = false;
    // The order of the branches picks the message. The flag is tested beside the answer because a
    // stop may come with the last progress call: the file is then dropped although it arrived in
    // full.
    if (answer.Cancelled || s.Cancel) {
        s.LastCancelled = true;
        message(showMessages, QStringLiteral("Przerwano"));
    } else if (answer.OverLimit) {
        reportSizeFailure(showMessages, overflowText(url, expected));
    } else if ((answer.Inet == InetOk || answer.Inet == InetDownloadFailure) && answer.Received != expected &&
               (answer.Inet == InetOk || answer.Received > 0)) {
        // With 1000 bytes expected, a connection broken after 400 is reported as a wrong size;
        // broken before the first byte, it falls to the next branch and is reported as a network
        // failure.
        reportSizeFailure(showMessages, wrongSizeText(url, expected, answer.Received));
    } else if (answer.Inet != InetOk) {
        reportInetFailure(showMessages, url, answer.Inet);
    } else if (FileSizeOf(temp.fileName()) != expected) {
        // The count above is of bytes received; this one is of bytes that reached the disk, so an
        // incomplete write cannot replace the target.
        reportSizeFailure(showMessages, wrongSizeText(url, expected, FileSizeOf(temp.fileName())));
    } else if (!replaceFile(temp.fileName(), localFile)) {
        reportWriteFailure(showMessages, localFile);
    } else {
        temp.setAutoRemove(false);
        ok = true;
    }
    // Written only once the new file is in place, so the stamp does not describe a file that was
    // never stored. The write does not change the result: the download still counts as successful.
    if (ok && writeStamp)
        WriteSideFile(localFile + QStringLiteral(".stamp"), EncodeCp1250(LastServerFileStamp.text + kCrLfText));
    return ok;
}

bool DownloadFile(const QString &localFile, const QString &url) { return DownloadFileEx(localFile, url, true, false); }

QByteArray DownloadBytes(const QString &url, bool showMessages, qint64 limit)
{
    // Stands outside the try, so a refusal to go online reaches the caller, while the exceptions
    // caught below end in an empty result.
    EnsureOnline();
    QByteArray bytes;
    try {
        // Part of the address makes the temporary file recognisable; 20 characters keep it short,
        // and a fixed name steps in when nothing usable is left.
        QString name = FileNameSafeText(FileNameFromUrl(url).left(20));
        if (name.isEmpty())
            name = QStringLiteral("pobrane");
        QTemporaryFile temp(DefaultDataBaseFolder() + u'/' + name + QStringLiteral(".XXXXXX.tmp"));
        if (!temp.open()) {
            LogError(QStringLiteral(u"Nie można utworzyć pliku tymczasowego - ") + url);
            return bytes;
        }
        temp.close();
        if (DownloadFileEx(temp.fileName(), url, showMessages, false, limit)) {
            // Opened afresh by name, because the download put another file under the name that
            // `temp` had created. `temp` still removes it at the end of the block.
            QFile file(temp.fileName());
            if (file.open(QIODevice::ReadOnly))
                bytes = file.readAll();
        }
    } catch (const std::exception &e) {
        if (!IsSilentAbort(e))
            LogError(QString::fromUtf8(e.what()));
        // Drops whatever was read before the exception, so the caller gets the whole content or
        // nothing.
        bytes.clear();
    }
    return bytes;
}

void DownloadText(const QString &url, QString &text, qint64 limit)
{
    text = DecodeCp1250(DownloadBytes(url, true, limit));
}

// ---- Posts ----------------------------------------------------------------------------------

bool HttpPost(const QString &url, const QByteArray &body)
{
    THttpRequest request;
    request.Method = THttpMethod::Post;
    request.Url = url;
    request.Body = body;
    // The answer's body is not used: a server may not fill the memory with it.
    request.MaxBytes = 1 << 20;
    const THttpResponse answer = HttpRequest(request);
    // Latin-1 gives each byte a character, so headers in any encoding convert without an error.
    LastHttpResponse = QString::fromLatin1(answer.HeaderText);
    LastHttpStatus = answer.StatusLine;
    // Status 0 means no HTTP answer came, so there is only the network error to log. When one
    // came, its headers are logged even for a successful post.
    if (answer.Status == 0) {
        LogError(InetErrorText(answer.Inet) + QStringLiteral(" - ") + url + QStringLiteral(" - ") + answer.Detail);
        return false;
    }
    LogError(LastHttpResponse.trimmed());
    // Exactly 200 counts: a 204 or a redirect status reported here is a failure to the caller.
    return answer.Status == 200;
}

QString ProgramBuildDateText() { return QStringLiteral("2007.06.14"); }

bool SendLogToMaker(const QString &fileName, const QString &text)
{
    const QByteArray body = FormBody({{QStringLiteral("plik"), fileName},
                                      {QStringLiteral("prog"), DeploymentValue(TDeployment::ProductShortCode)},
                                      {QStringLiteral("ver"), ProgramBuildDateText()},
                                      {QStringLiteral("txt"), text}});
    // The second host gets the same body only when the first did not answer 200. After both,
    // LastHttpStatus and LastHttpResponse describe the second attempt.
    return HttpPost(DeploymentUrl(TDeployment::MakerSecureHost, QStringLiteral("log.php")), body) ||
           HttpPost(DeploymentUrl(TDeployment::MakerSecondHost, QStringLiteral("log.php")), body);
}

bool ProposeRssChannel(const QString &name, const QString &url)
{
    // The letters may stand anywhere in the address and in any case: "/News/RSS.xml" passes,
    // "/news/feed.xml" does not.
    if (!url.contains(QStringLiteral("rss"), Qt::CaseInsensitive))
        return false;
    // The installation identifier is not kept by this program: sent empty.
    const QByteArray body = FormBody({{QStringLiteral("prog"), DeploymentValue(TDeployment::ProductShortCode)},
                                      {QStringLiteral("ver"), ProgramBuildDateText()},
                                      {QStringLiteral("ean"), QString()},
                                      {QStringLiteral("nazwa"), name},
                                      {QStringLiteral("url"), url}});
    return HttpPost(DeploymentUrl(TDeployment::MakerSecureHost, QStringLiteral("dodaj_nowykanalrss.php")), body);
}
