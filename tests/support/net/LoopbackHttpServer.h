#pragma once
// An HTTP or HTTPS server on 127.0.0.1 for the network tests and benchmarks.
// It runs in its own thread (the program's requests block the calling
// thread), answers one connection at a time from a table of routes, and
// records every request it receives.
#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>

#include <atomic>
#include <memory>

namespace morwek::test {

struct THttpRoute {
    int Status = 200;
    QByteArray Reason = "OK";
    QByteArray ContentType = "text/plain";
    // The Last-Modified value; empty: none sent.
    QByteArray LastModified;
    QByteArray Body;
    // The Content-Length announced; -1: the body's size; -2: none sent.
    qint64 AnnouncedLength = -1;
    // For GET only: a different body than the one HEAD describes (-1 … as above).
    bool ShortGet = false; // GET sends one byte less than announced, then closes
    // For GET and POST: after the body this many filler bytes follow, with no
    // Content-Length sent (a server streaming far more than HEAD announced).
    qint64 GetFlood = 0;
    // Sends the body in chunks of this size with a pause between (0: at once).
    int ChunkSize = 0;
    int ChunkPauseMs = 0;
    // Waits this long before answering at all.
    int AnswerDelayMs = 0;
    // Extra header lines ("Location: …").
    QList<QByteArray> ExtraHeaders;
};

struct THttpRecorded {
    QByteArray Method;
    QByteArray Path; // with the query
    QByteArray Headers;
    QByteArray Body;
    // Body bytes the server got written before it or the client ended.
    qint64 SentBytes = 0;
};

class TLoopbackHttpServer {
public:
    explicit TLoopbackHttpServer(bool tls);
    ~TLoopbackHttpServer();
    TLoopbackHttpServer(const TLoopbackHttpServer &) = delete;
    TLoopbackHttpServer &operator=(const TLoopbackHttpServer &) = delete;

    quint16 Port() const;
    // "http://127.0.0.1:port" or "https://…" (no trailing '/').
    QString Base() const;
    // Base() + path (path begins with '/').
    QString Url(const QString &path) const;

    // Routes match the path without its query; a path without a route gets 404.
    void SetRoute(const QByteArray &path, const THttpRoute &route);
    QList<THttpRecorded> Requests() const;
    int RequestCount() const;
    void ClearRequests();

    struct TImpl;

private:
    std::unique_ptr<TImpl> m_impl;
};

} // namespace morwek::test
