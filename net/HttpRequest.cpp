/*
 * Performs one blocking HTTP or HTTPS request through libcurl and reports the outcome as a
 * THttpResponse. HttpRequest checks the address, sets up a handle and runs it; meanwhile onHeader,
 * onBody and onProgress fill the response through a shared TTransfer and can stop the transfer.
 * Afterwards the flags they left, the curl code and the HTTP status are reduced to a single Inet
 * code, for which InetErrorText holds messages. The time-outs are process-wide values, read anew
 * for each transfer. FormField and FormBody prepare bodies for form posts.
 */
#include "net/HttpRequest.h"

#include "core/Cp1250.h"
#include "net/DeploymentValues.h"

#include <QElapsedTimer>
#include <QFile>

#include <curl/curl.h>

#include <mutex>

namespace {

// Returns a reference to the static, so SetHttpTimeoutsForTests can assign through the same
// function that the transfers read.
int &stallSeconds()
{
    static int seconds = 60;
    return seconds;
}

int &connectSeconds()
{
    static int seconds = 15;
    return seconds;
}

void initCurlOnce()
{
    // The flag makes concurrent first requests wait until the one global initialisation has
    // finished, before any of them creates a handle.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The state of one transfer, shared by libcurl's callbacks.
struct TTransfer {
    // The pointers are borrowed: request, response and file belong to HttpRequest's caller or its
    // stack frame and outlive the transfer.
    const THttpRequest *Request = nullptr;
    THttpResponse *Response = nullptr;
    // Null means the body is collected in Response->Body.
    QFile *File = nullptr;
    QElapsedTimer Clock;
    // Stays true once any header line has arrived, so the wait checked in onProgress covers the
    // first answer only, not those after redirects.
    bool HeaderSeen = false;
    // These two flags record why a callback stopped the transfer, since curl's own code only says
    // that a callback did.
    bool TimedOut = false;
    bool WriteFailed = false;
};

// Whether the body may take bytes more (a limit of -1 takes everything).
bool withinLimit(const TTransfer &t, qint64 more)
{
    const qint64 limit = t.Request->MaxBytes;
    // The limit itself is still allowed: with a limit of 100 and 90 received, 10 more bytes fit
    // and 11 do not.
    return limit < 0 || t.Response->Received + more <= limit;
}

bool startsWithNoCase(const QByteArray &line, const char *prefix)
{
    // A line shorter than the prefix compares unequal, so no length check is needed.
    return line.left(qsizetype(qstrlen(prefix))).compare(prefix, Qt::CaseInsensitive) == 0;
}

QString headerValue(const QByteArray &line)
{
    // Splits at the first colon, so colons inside the value, as in a time of day, are kept.
    // Trimming also removes the line's closing CR LF.
    const qsizetype colon = line.indexOf(':');
    return colon < 0 ? QString() : QString::fromLatin1(line.mid(colon + 1).trimmed());
}

// libcurl calls this once per header line, the status line included. The data has no terminating
// zero, so the length comes from size * count, and returning any other number would abort the
// transfer.
size_t onHeader(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<TTransfer *>(user);
    const size_t bytes = size * count;
    const QByteArray line(data, qsizetype(bytes));
    t->HeaderSeen = true;
    THttpResponse &r = *t->Response;
    if (startsWithNoCase(line, "HTTP/")) {
        // A new answer (after a redirect or a 100 Continue): only the last one counts.
        r.HeaderText.clear();
        r.LastModified.clear();
        r.ContentLength = -1;
        r.ContentType.clear();
        const QByteArray status = line.trimmed();
        const qsizetype blank = status.indexOf(' ');
        // "HTTP/1.1 404 Not Found" gives the StatusLine "404 Not Found" and the Status 404.
        // Without a blank the line is empty and the status 0.
        r.StatusLine = blank < 0 ? QString() : QString::fromLatin1(status.mid(blank + 1)).trimmed();
        r.Status = r.StatusLine.section(u' ', 0, 0).toInt();
    } else if (startsWithNoCase(line, "Last-Modified") && r.LastModified.isEmpty()) {
        r.LastModified = headerValue(line);
    } else if (startsWithNoCase(line, "Content-Length:")) {
        bool ok = false;
        const qint64 length = headerValue(line).toLongLong(&ok);
        // -1 stands for an unknown length, also when the number cannot be parsed.
        r.ContentLength = ok ? length : -1;
    } else if (startsWithNoCase(line, "Content-Type:")) {
        r.ContentType = headerValue(line);
    }
    r.HeaderText += line;
    return bytes;
}

// Relies on onHeader having stored the status and length of the current answer. Returning fewer
// bytes than were given makes libcurl end the transfer with a write error; OverLimit and
// WriteFailed tell HttpRequest which case it was.
size_t onBody(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<TTransfer *>(user);
    const size_t bytes = size * count;
    THttpResponse &r = *t->Response;
    // An error page is no content: nothing of it reaches the file.
    if (r.Status >= 400 || (r.Status >= 300 && r.Status < 400))
        return bytes;
    // Past the limit nothing more is written: the transfer ends here.
    if (!withinLimit(*t, qint64(bytes)) ||
        (t->Request->MaxBytes >= 0 && r.ContentLength > t->Request->MaxBytes)) {
        // An announced length above the limit is refused at the first block, before anything is
        // stored. The refused block is still counted: with a limit of 100, 90 received and a block
        // of 20, Received ends at 110, while the stored body stays at 90.
        r.OverLimit = true;
        r.Received += qint64(bytes);
        return 0;
    }
    if (t->File) {
        if (t->File->write(data, qint64(bytes)) != qint64(bytes)) {
            t->WriteFailed = true;
            return 0;
        }
    } else {
        r.Body.append(data, qsizetype(bytes));
    }
    r.Received += qint64(bytes);
    return bytes;
}

// Called by libcurl repeatedly during the transfer, also while no data flows, which is what lets
// it notice a missing answer. A non-zero result aborts. curl's own counters are ignored in favour
// of Received and ContentLength.
int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *t = static_cast<TTransfer *>(user);
    // No answer within the time-out after the request went out.
    if (!t->HeaderSeen && t->Clock.elapsed() > qint64(connectSeconds()) * 2000) {
        // The limit is twice the connect time-out, in milliseconds: 15 seconds give 30000. The
        // clock starts just before the transfer, so connecting counts too.
        t->TimedOut = true;
        return 1;
    }
    if (t->Request->Progress) {
        // For an error answer the total is reported as unknown, because onBody drops its body and
        // Received would never reach the length.
        const qint64 total = t->Response->Status >= 400 ? -1 : t->Response->ContentLength;
        if (!t->Request->Progress(t->Response->Received, total)) {
            t->Response->Cancelled = true;
            return 1;
        }
    }
    return 0;
}

int inetOfCurl(CURLcode code)
{
    switch (code) {
    case CURLE_URL_MALFORMAT:
        return InetInvalidUrl;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return InetCannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
        return InetConnectionTimeout;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return InetUnknownProtocol;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_USE_SSL_FAILED:
        return InetSecurityProblem;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    // Reached when the Progress callback cancels; the time-out in onProgress aborts the same way,
    // but HttpRequest tests its flag first.
    case CURLE_ABORTED_BY_CALLBACK:
        return InetDownloadFailure;
    // Among others, this takes in too many redirects.
    default:
        return InetCannotLoadData;
    }
}

int inetOfStatus(int status)
{
    if (status == 404 || status == 410)
        return InetResourceNotFound;
    if (status == 401 || status == 407)
        return InetAuthenticationRequired;
    // A 3xx status still present after redirects were followed brought no content, so it is a
    // failure, as is 0, when no status was parsed.
    if (status >= 400 || status < 100 || (status >= 300 && status < 400))
        return InetCannotLoadData;
    return InetOk;
}

bool isWebAddress(const QString &url)
{
    return url.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
           url.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
}

} // namespace

void SetHttpTimeoutsForTests(int stall, int connect)
{
    // Zero or a negative number restores the default.
    stallSeconds() = stall > 0 ? stall : 60;
    connectSeconds() = connect > 0 ? connect : 15;
}

void ApplyCurlSecurity(void *handle)
{
    CURL *curl = static_cast<CURL *>(handle);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 demands that the certificate match the host name, beyond the chain check above.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const QString caFile = DeploymentValue(TDeployment::CaFile);
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(connectSeconds()));
    // Together with the next option: a transfer averaging under 1 byte per second for stallSeconds
    // ends as timed out. A slow but moving download is thus not cut off, however long it takes.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(stallSeconds()));
    // Keeps libcurl from using signals for time-outs, which would be unsuitable in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
}

THttpResponse HttpRequest(const THttpRequest &request)
{
    THttpResponse response;
    const QString url = request.Url.trimmed();
    // Only blanks around the address are forgiven; one inside it, or a line break, makes it
    // invalid before curl is involved.
    if (url.isEmpty() || url.contains(u' ') || url.contains(u'\r') || url.contains(u'\n')) {
        response.Inet = InetInvalidUrl;
        return response;
    }
    if (!isWebAddress(url)) {
        // file://, ftp:// and the like are never opened; a text without a
        // scheme is no address at all.
        response.Inet = url.contains(QStringLiteral("://")) ? InetUnknownProtocol : InetInvalidUrl;
        return response;
    }
    initCurlOnce();
    CURL *curl = curl_easy_init();
    if (!curl)
        return response;

    QFile file(request.OutputFile);
    TTransfer transfer;
    transfer.Request = &request;
    transfer.Response = &response;
    // Only a Get writes to OutputFile; the answer to a Post goes to Response.Body. The file is
    // opened before connecting, so an unwritable path costs no request, but earlier content is
    // gone from here on.
    if (request.Method == THttpMethod::Get && !request.OutputFile.isEmpty()) {
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            curl_easy_cleanup(curl);
            response.Detail = file.errorString();
            return response;
        }
        transfer.File = &file;
    }

    const QByteArray urlBytes = url.toUtf8();
    const bool secure = url.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
    // curl writes into this buffer during the transfer, so it must live as long as the handle.
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A request begun over https may not be redirected to plain http.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    ApplyCurlSecurity(curl);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    // Progress is off by default in libcurl; without this onProgress would not be called, and
    // neither cancelling nor its time-out would work.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Morwek 2007");

    curl_slist *headers = nullptr;
    switch (request.Method) {
    case THttpMethod::Head:
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        break;
    case THttpMethod::Get:
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        break;
    case THttpMethod::Post:
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // With an explicit size the body may contain zero bytes. curl does not copy POSTFIELDS, so
        // request.Body must stay unchanged until the transfer ends.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.Body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.Body.constData());
        headers = curl_slist_append(headers, ("Content-Type: " + request.ContentType).constData());
        // Answer at once, without the 100-continue round.
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        break;
    }

    transfer.Clock.start();
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // curl's final status replaces the parsed one when there is any.
    if (status > 0)
        response.Status = int(status);
    // Must be read before the handle is cleaned up; the general text for the code serves when curl
    // left no details.
    response.Detail = QString::fromLocal8Bit(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
    // The list is only referenced by the handle, so it is freed after the transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (transfer.File)
        file.close();

    // The flags are tested before the curl code, which would be less exact: a time-out from
    // onProgress would otherwise read as InetDownloadFailure. A cancelled transfer does get that
    // code, and is told apart by response.Cancelled.
    if (code == CURLE_OK)
        response.Inet = inetOfStatus(response.Status);
    else if (transfer.TimedOut)
        response.Inet = InetConnectionTimeout;
    else if (response.OverLimit)
        response.Inet = InetDownloadFailure;
    else if (transfer.WriteFailed)
        response.Inet = InetCannotLoadData;
    else
        response.Inet = inetOfCurl(code);
    return response;
}

QString InetErrorText(int code)
{
    switch (code) {
    case 1: return QStringLiteral(u"INET@01: Nieprawidłowy adres URL!");
    case 2: return QStringLiteral(u"INET@02: Brak otwartej sesji!");
    case 3: return QStringLiteral(u"INET@03: Połączenie nie było możliwe!");
    case 4: return QStringLiteral(u"INET@04: Nie znaleziono zasobu!");
    case 5: return QStringLiteral(u"INET@05: Nie znaleziono obiektu!");
    case 6: return QStringLiteral(u"INET@06: Żądane dane nie są dostępne!");
    case 7: return QStringLiteral(u"INET@07: Błąd podczas pobierania pliku!");
    case 8: return QStringLiteral(u"INET@08: Wymagana autentykacja!");
    case 9: return QStringLiteral(u"INET@09: Nieprawidłowy nośnik!");
    case 10: return QStringLiteral(u"INET@10: Połączenie wygasło!");
    case 11: return QStringLiteral(u"INET@11: Niewłaściwe żądanie!");
    case 12: return QStringLiteral(u"INET@12: Nieznany protokół!");
    case 13: return QStringLiteral(u"INET@13: Problem zabezpieczeń!");
    case 14: return QStringLiteral(u"INET@14: Nie można pobrać danych!");
    case 15: return QStringLiteral(u"INET@15: Nie można zainicjować obiektu!");
    // An unlisted code, 0 included, gives an empty text.
    default: return QString();
    }
}

QByteArray FormField(const QString &key, const QString &value)
{
    // Percent-encodes the CP1250 bytes, not UTF-8: "ą" becomes %B9 rather than %C4%85. A space
    // becomes %20, not "+".
    return EncodeCp1250(key).toPercentEncoding() + '=' + EncodeCp1250(value).toPercentEncoding();
}

QByteArray FormBody(std::initializer_list<std::pair<QString, QString>> fields)
{
    QByteArray body;
    for (const auto &[key, value] : fields) {
        // FormField's result contains at least "=", so the body is empty only before the first
        // field. Order and repeated keys are kept: (a, 1), (b, 2) give "a=1&b=2".
        if (!body.isEmpty())
            body += '&';
        body += FormField(key, value);
    }
    return body;
}
