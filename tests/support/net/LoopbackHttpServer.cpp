/*
 * Runs an accept loop in a thread of its own and serves each connection to its end before taking
 * the next. The constructor waits until the thread has stored its port; the destructor raises Stop
 * and waits for the thread. A connection goes through an optional TLS handshake, the reading of
 * one request, the lookup of its route and the writing of the answer, with the socket waits cut
 * into short turns so that Stop is soon seen. Routes and records are shared with the callers under
 * one mutex.
 */
#include "LoopbackHttpServer.h"

#include "TestTls.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutexLocker>
#include <QSslSocket>
#include <QTcpServer>
#include <QSemaphore>
#include <QThread>

#include <memory>

namespace morwek::test {

namespace {

// How long the client of a connection may keep it waiting (a handshake, a
// request, the reading of an answer) before the server gives the connection
// up: far longer than a busy machine takes, so that only a client that
// never goes on meets it.
constexpr int kClientSilenceMs = 120000;

// Keeps the descriptor of an accepted connection (encryption is started by hand).
class TDescriptorServer : public QTcpServer {
public:
    qintptr Pending = -1;

protected:
    // The base class would make a QTcpSocket here. Keeping the bare descriptor lets run() put it
    // into a QSslSocket, which serves plain and encrypted connections alike.
    void incomingConnection(qintptr descriptor) override { Pending = descriptor; }
};

} // namespace

struct TLoopbackHttpServer::TImpl : public QThread {
    bool Tls = false;
    std::atomic<quint16> PortNo{0};
    std::atomic<bool> Stop{false};
    // Guards Routes and Recorded, which the server thread and the callers both use; PortNo and
    // Stop are atomic and need no lock.
    mutable QMutex Lock;
    QHash<QByteArray, THttpRoute> Routes;
    QList<THttpRecorded> Recorded;
    QSemaphore Ready;

    // Waits on the socket in short turns until turn answers true: false once
    // the client is gone, the server stops, or the client kept it waiting
    // for kClientSilenceMs.
    template <class TTurn>
    bool Await(QSslSocket &socket, TTurn turn) const
    {
        QElapsedTimer waited;
        waited.start();
        while (!Stop && waited.elapsed() < kClientSilenceMs) {
            // A turn that runs out after 50 ms is no failure: the loop looks at the socket's
            // state, then at Stop and the total time, and tries again.
            if (turn(50))
                return true;
            if (socket.state() == QAbstractSocket::UnconnectedState)
                return false;
        }
        return false;
    }
    bool AwaitReadable(QSslSocket &socket) const
    {
        return Await(socket, [&socket](int ms) { return socket.waitForReadyRead(ms); });
    }
    bool AwaitWritten(QSslSocket &socket) const
    {
        return Await(socket, [&socket](int ms) { return socket.waitForBytesWritten(ms); });
    }

    void run() override
    {
        TDescriptorServer server;
        server.listen(QHostAddress::LocalHost, 0);
        PortNo = server.serverPort();
        Ready.release();
        while (!Stop) {
            server.Pending = -1;
            if (!server.waitForNewConnection(50) || server.Pending < 0)
                continue;
            QSslSocket socket;
            if (!socket.setSocketDescriptor(server.Pending))
                continue;
            if (Tls) {
                socket.setSslConfiguration(LoopbackServerTls());
                socket.startServerEncryption();
                if (!Await(socket, [&socket](int ms) { return socket.waitForEncrypted(ms); })) {
                    socket.abort();
                    continue;
                }
            }
            Serve(socket);
        }
    }

    // False when the wait ends before the blank line after the headers. Once the headers are whole
    // the request counts, even if its body stops short of the announced length.
    bool ReadRequest(QSslSocket &socket, THttpRecorded &request)
    {
        QByteArray data;
        qsizetype headerEnd = -1;
        while ((headerEnd = data.indexOf("\r\n\r\n")) < 0) {
            // Buffered bytes are taken first, since waitForReadyRead waits for new data and does
            // not answer for what is already there.
            if (!socket.bytesAvailable() && !AwaitReadable(socket))
                return false;
            data += socket.readAll();
        }
        const QByteArray head = data.left(headerEnd + 2);
        QByteArray body = data.mid(headerEnd + 4);
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.Method = first.value(0);
        request.Path = first.value(1);
        request.Headers = head;
        qint64 length = 0;
        // 15 is the length of "content-length:". For "Content-Length: 12" the rest is " 12", with
        // a CR behind it, and trimmed() leaves "12". Without such a header length stays 0 and no
        // body is waited for.
        for (const QByteArray &line : lines)
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        while (body.size() < length) {
            if (!socket.bytesAvailable() && !AwaitReadable(socket))
                break;
            body += socket.readAll();
        }
        request.Body = body;
        return true;
    }

    bool WriteAll(QSslSocket &socket, const char *data, qint64 size) const
    {
        qint64 done = 0;
        while (done < size) {
            const qint64 n = socket.write(data + done, qMin<qint64>(size - done, 1 << 20));
            if (n < 0)
                return false;
            done += n;
            // At most 4 MiB may stay unsent in the socket before more is written, so a flood does
            // not pile up in memory. True therefore means handed to the socket, not sent; Serve
            // drains the rest.
            while (socket.bytesToWrite() > (4 << 20))
                if (!AwaitWritten(socket))
                    return false;
        }
        return true;
    }

    void Serve(QSslSocket &socket)
    {
        THttpRecorded request;
        if (!ReadRequest(socket, request))
            return;
        THttpRoute route;
        bool found = false;
        {
            // The request is recorded before any delay, so a caller can see it while its answer is
            // held back. The route is copied out, so SetRoute need not wait for the answer.
            QMutexLocker locker(&Lock);
            Recorded.append(request);
            const qsizetype query = request.Path.indexOf('?');
            const QByteArray path = query < 0 ? request.Path : request.Path.left(query);
            found = Routes.contains(path);
            if (found)
                route = Routes.value(path);
        }
        if (!found) {
            route.Status = 404;
            route.Reason = "Not Found";
            route.Body = "<html>Nie ma</html>";
            route.ContentType = "text/html";
        }
        if (route.AnswerDelayMs > 0) {
            for (int waited = 0; waited < route.AnswerDelayMs && !Stop; waited += 20)
                QThread::msleep(20);
        }
        const bool head = request.Method == "HEAD";
        // Taken from the route's whole body, before ShortGet cuts a byte: a body of 10 bytes is
        // announced as 10 and sent as 9. A value of -2 stays negative and writes no header.
        qint64 announced = route.AnnouncedLength == -1 ? route.Body.size() : route.AnnouncedLength;
        QByteArray body = route.Body;
        if (!head && route.ShortGet)
            body.chop(1);
        const bool flood = !head && route.GetFlood > 0;
        QByteArray answer = "HTTP/1.1 " + QByteArray::number(route.Status) + ' ' + route.Reason + "\r\n";
        answer += "Content-Type: " + route.ContentType + "\r\n";
        if (announced >= 0 && !flood)
            answer += "Content-Length: " + QByteArray::number(announced) + "\r\n";
        if (!route.LastModified.isEmpty())
            answer += "Last-Modified: " + route.LastModified + "\r\n";
        for (const QByteArray &extra : route.ExtraHeaders)
            answer += extra + "\r\n";
        // A connection serves one request, and its close also marks the end of a body sent without
        // a Content-Length.
        answer += "Connection: close\r\n\r\n";
        WriteAll(socket, answer.constData(), answer.size());
        if (!head) {
            if (route.ChunkSize > 0) {
                for (qint64 at = 0; at < body.size() && !Stop; at += route.ChunkSize) {
                    if (!WriteAll(socket, body.constData() + at, qMin<qint64>(route.ChunkSize, body.size() - at)))
                        break;
                    socket.flush();
                    socket.waitForBytesWritten(100);
                    QThread::msleep(route.ChunkPauseMs);
                }
            } else {
                WriteAll(socket, body.constData(), body.size());
            }
            qint64 sent = body.size();
            if (flood) {
                const QByteArray filler(1 << 16, 'x');
                // The filler goes out in whole blocks of 65536 bytes, so the total can pass
                // GetFlood: a GetFlood of 1 still sends one full block.
                while (sent < body.size() + route.GetFlood && !Stop &&
                       socket.state() == QAbstractSocket::ConnectedState &&
                       WriteAll(socket, filler.constData(), filler.size()))
                    sent += filler.size();
            }
            QMutexLocker locker(&Lock);
            Recorded.last().SentBytes = sent;
        }
        socket.flush();
        while (socket.bytesToWrite() > 0 && AwaitWritten(socket)) {
        }
        socket.disconnectFromHost();
        if (socket.state() != QAbstractSocket::UnconnectedState)
            Await(socket, [&socket](int ms) { return socket.waitForDisconnected(ms); });
    }
};

TLoopbackHttpServer::TLoopbackHttpServer(bool tls) : m_impl(std::make_unique<TImpl>())
{
    m_impl->Tls = tls;
    m_impl->start();
    m_impl->Ready.acquire(); // the thread releases once it listens
}

TLoopbackHttpServer::~TLoopbackHttpServer()
{
    // A QThread must not be destroyed while it runs, so run() has to see Stop and return before
    // m_impl is freed.
    m_impl->Stop = true;
    m_impl->wait();
}

quint16 TLoopbackHttpServer::Port() const { return m_impl->PortNo; }

QString TLoopbackHttpServer::Base() const
{
    return (m_impl->Tls ? QStringLiteral("https://127.0.0.1:") : QStringLiteral("http://127.0.0.1:")) +
           QString::number(Port());
}

QString TLoopbackHttpServer::Url(const QString &path) const { return Base() + path; }

void TLoopbackHttpServer::SetRoute(const QByteArray &path, const THttpRoute &route)
{
    QMutexLocker locker(&m_impl->Lock);
    m_impl->Routes.insert(path, route);
}

QList<THttpRecorded> TLoopbackHttpServer::Requests() const
{
    QMutexLocker locker(&m_impl->Lock);
    return m_impl->Recorded;
}

int TLoopbackHttpServer::RequestCount() const
{
    QMutexLocker locker(&m_impl->Lock);
    return int(m_impl->Recorded.size());
}

void TLoopbackHttpServer::ClearRequests()
{
    QMutexLocker locker(&m_impl->Lock);
    m_impl->Recorded.clear();
}

} // namespace morwek::test
