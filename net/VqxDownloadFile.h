#pragma once
// The program's door to the web: the offline mode, server file stamps, file
// and text downloads with a progress window, a cancel box and a length check,
// and form posts (two small ones to the makers' web service). Everything runs
// on the GUI thread through HttpRequest (net/HttpRequest.h) and blocks it.
#include "core/Dates.h"

#include <QString>

// ---- Offline mode ---------------------------------------------------------------
// The program's own flag in the registry store, switched in the File menu.

bool IsOffline();
void SetOffline(bool offline);
// Nothing when online; offline asks to go online: Yes clears the flag, No
// raises "Użytkownik pracuje w trybie offline." + CR LF + "Połączenie z
// internetem nie jest możliwe.".
void EnsureOnline();

// ---- Server file stamps -----------------------------------------------------------

struct TServerFileStamp {
    // Content length above 0 and a Last-Modified date that parses.
    bool valid = false;
    // "Typ pliku: …" CR LF "Długość pliku: …" CR LF "Data pliku: d-mm-yyyy";
    // empty when not valid.
    QString text;
    int status = 0;
    qint32 length = 0;
    TDateTime date = 0;
};

// The stamp of the last header request made by a check or a download.
extern TServerFileStamp LastServerFileStamp;
// The header text and "code reason" status of the last HttpPost.
extern QString LastHttpResponse;
extern QString LastHttpStatus;

// A HEAD request of the address; never raises.
void GetServerFileStamp(const QString &url, TServerFileStamp &stamp);
// False when offline; otherwise true when the server's stamp is valid and the
// text of localFile + ".stamp" does not begin with its text (ignoring case).
bool IsServerFileNewer(const QString &url, const QString &localFile);

// ---- Downloads ----------------------------------------------------------------------

// The most bytes a download of each kind may bring. A file whose server
// announces more is not fetched at all, and a transfer that sends more than
// its server announced is cut off at once.
inline constexpr qint64 DownloadLimitDefault = 16 << 20; // lists, the ZUS rates file
inline constexpr qint64 DownloadLimitFeed = 4 << 20;     // one news channel
inline constexpr qint64 DownloadLimitRates = 2 << 20;    // the bank's rate page, a quote file
inline constexpr qint64 DownloadLimitPicture = 8 << 20;  // a news picture
inline constexpr qint64 DownloadLimitUpdate = 512 << 20; // update archives and the installation medium

// Downloads the address into the local file with the progress window. The
// file is replaced only by a download that came in full (length checked): a
// failed, cancelled or short download leaves the old file and no partial one.
// A file larger than limit, or a transfer that goes past the length its
// server announced, stops at once and leaves nothing; why goes to the error
// log (and to the user with showMessages). writeStamp: a successful download
// writes localFile + ".stamp". Offline and refused: the offline error
// propagates before anything is requested.
bool DownloadFileEx(const QString &localFile, const QString &url, bool showMessages, bool writeStamp,
                    qint64 limit = DownloadLimitDefault);
// DownloadFileEx with messages shown and no stamp.
bool DownloadFile(const QString &localFile, const QString &url);
// The text of the remote file (Windows-1250 bytes decoded); empty on any
// failure. Raises only through EnsureOnline.
void DownloadText(const QString &url, QString &text, qint64 limit = DownloadLimitDefault);
// The remote file's bytes; empty on any failure (messages shown like
// DownloadFile). Raises only through EnsureOnline.
QByteArray DownloadBytes(const QString &url, bool showMessages, qint64 limit = DownloadLimitDefault);

// True while a download runs (a second one is refused, never nested), and its address.
bool DownloadRunning();
QString DownloadRunningUrl();
// Asks the running download to stop (the cancel box; the information panel).
void StopDownload();
// Whether the last download ended by a cancel (a loop of downloads stops then).
bool LastDownloadCancelled();

// ---- Posts ---------------------------------------------------------------------------

// A form post of the body (already percent-encoded: FormField); true when the
// server answers 200. Never raises.
bool HttpPost(const QString &url, const QByteArray &body);
// Posts a short report to the makers' service ("log.php"), at its secure host
// and then at its second host; true when either answered 200.
bool SendLogToMaker(const QString &fileName, const QString &text);
// Proposes a news channel ("dodaj_nowykanalrss.php"); false at once, sending
// nothing, when the address does not contain "rss".
bool ProposeRssChannel(const QString &name, const QString &url);

// The program's build date as the makers' service knows the version.
QString ProgramBuildDateText();
