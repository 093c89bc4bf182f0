#pragma once
// The program's one request routine: every HEAD, GET and POST the program
// makes goes through HttpRequest (libcurl, blocking the calling thread).
//
// Rules every request keeps:
// - only "http" and "https" addresses, redirects too (at most 5, never from
//   https to http); a "file://" or other address is refused unread;
// - no compression is asked for (a length check counts the bytes sent);
// - HTTPS is always verified, against the system's authorities or the
//   deployment values' CA file (DeploymentValue(TDeployment::CaFile));
// - 15 s to connect or to get an answer, 60 s without data ends a transfer.
//
// Failures come back as INET codes, whose texts ("INET@04: Nie znaleziono
// zasobu!") InetErrorText gives; HttpRequest itself never raises.
#include <QByteArray>
#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>

enum class THttpMethod { Head, Get, Post };

// The INET codes a request can end with (the number of the INET@NN text).
enum : int {
    InetOk = 0,
    InetInvalidUrl = 1,         // malformed address
    InetCannotConnect = 3,      // no such host, no connection
    InetResourceNotFound = 4,   // 404, 410
    InetDownloadFailure = 7,    // cut short (fewer bytes than announced, cancelled)
    InetAuthenticationRequired = 8, // 401, 407
    InetConnectionTimeout = 10, // time-out
    InetUnknownProtocol = 12,   // not http/https, refused redirect
    InetSecurityProblem = 13,   // TLS, certificate
    InetCannotLoadData = 14,    // any other failure or error status
};

struct THttpRequest {
    THttpMethod Method = THttpMethod::Get;
    QString Url;
    // POST only: the body and its content type.
    QByteArray Body;
    QByteArray ContentType = "application/x-www-form-urlencoded";
    // GET only: when set, the body goes into this file (created or truncated)
    // instead of THttpResponse::Body.
    QString OutputFile;
    // Called as data arrives with the bytes so far and the announced total
    // (-1 when unknown); returning false cancels the request.
    std::function<bool(qint64 received, qint64 total)> Progress;
    // The most body bytes taken (-1: no limit). An answer that announces more,
    // or sends more whatever it announced, ends the transfer at once with
    // OverLimit set; what came stays below the limit.
    qint64 MaxBytes = -1;
};

struct THttpResponse {
    // InetOk when a final answer with a status below 400 came in full.
    int Inet = InetCannotLoadData;
    // The status of the final answer (0 when none came) and its status line
    // without the protocol: "500 Internal Server Error".
    int Status = 0;
    QString StatusLine;
    // The final answer's header lines as received (CR LF kept).
    QByteArray HeaderText;
    // Content-Length of the final answer, -1 when not announced.
    qint64 ContentLength = -1;
    QString ContentType;
    // The value of the first Last-Modified header, empty when none.
    QString LastModified;
    // The body when no OutputFile was given.
    QByteArray Body;
    // Body bytes received.
    qint64 Received = 0;
    // The Progress callback asked to stop.
    bool Cancelled = false;
    // The answer announced or sent more than MaxBytes (Inet is then
    // InetDownloadFailure; Received counts what came, the excess included).
    bool OverLimit = false;
    // libcurl's own description of a failure, for the error log.
    QString Detail;
};

// Runs one request. Never raises.
THttpResponse HttpRequest(const THttpRequest &request);

// The text of an INET code; empty for any other code.
QString InetErrorText(int code);

// One "key=value" pair of a form body, the value in Windows-1250 and
// percent-encoded (so '&' or '=' in a value cannot split the fields).
QByteArray FormField(const QString &key, const QString &value);
// The fields joined by '&', each as FormField makes it.
QByteArray FormBody(std::initializer_list<std::pair<QString, QString>> fields);

// The security settings every libcurl handle of the program uses (peer and
// host verified, the deployment values' CA file when set, the time-outs);
// `curl` is a CURL *. For senders that drive libcurl themselves (SMTP).
void ApplyCurlSecurity(void *curl);

// Test hook: the stall time-out (seconds without data) and the connect and
// answer time-out; 0 restores 60 s and 15 s.
void SetHttpTimeoutsForTests(int stallSeconds, int connectSeconds);
