/*
 * Plays an SMTP server on a thread of its own, one session at a time, and keeps what the client
 * sent for a test to look at. The constructor blocks until the thread hands its port over through
 * a promise; the destructor sets m_stop and joins. Run accepts a connection, Serve answers the
 * session's commands as the options tell it, and Reader turns the socket's bytes into lines and
 * messages. The recorded commands and mails are shared with the callers under m_mutex.
 */
#include "SmtpLoopbackServer.h"

#include "TestTls.h"

#include <QHostAddress>
#include <QSslSocket>
#include <QTcpServer>

#include <future>

namespace morwek::test {

namespace {

// How long the server waits for the client: generous, as a TLS handshake
// takes seconds on a busy core. A client that gives up closes the
// connection, which ends every wait at once.
constexpr int kServerWaitMs = 60000;

// Hands the descriptor of an accepted connection over, unwrapped, so that the
// session can make an SSL socket of it.
class DescriptorServer : public QTcpServer {
public:
    qintptr Pending = -1;

protected:
    void incomingConnection(qintptr descriptor) override { Pending = descriptor; }
};

// Lines and blocks read from a socket with a buffer of its own.
class Reader {
public:
    explicit Reader(QSslSocket &socket) : m_socket(socket) {}

    // One line without its CR LF; false when the client went away or kept
    // silent for 10 s.
    bool Line(QByteArray &line)
    {
        for (;;) {
            const qsizetype end = m_buffer.indexOf("\r\n", m_at);
            if (end >= 0) {
                line = m_buffer.mid(m_at, end - m_at);
                m_at = end + 2;
                Compact();
                return true;
            }
            if (!More())
                return false;
        }
    }

    // The message after DATA up to the line ".", dot-stuffing undone.
    bool DocDate(QByteArray &data)
    {
        for (;;) {
            const QByteArray rest = m_buffer.mid(m_at);
            // An empty message is the lone dot at the very start, with no CR LF of its own before
            // it, so it needs a separate test.
            qsizetype end = rest.startsWith(".\r\n") ? 0 : rest.indexOf("\r\n.\r\n");
            if (end >= 0) {
                // The CR LF ending the last line belongs to the message. For "Hi", CR LF, ".", CR
                // LF the match is at 2: 4 bytes are kept and m_at moves on by 7, past the dot
                // line.
                data = end == 0 ? QByteArray() : rest.left(end + 2);
                m_at += end == 0 ? 3 : end + 5;
                // A client doubles a dot that begins a line, and one is taken off again here. The
                // first line has no CR LF before it, so it is checked apart.
                data.replace("\r\n..", "\r\n.");
                if (data.startsWith(".."))
                    data.remove(0, 1);
                Compact();
                return true;
            }
            if (!More())
                return false;
        }
    }

    // Forgets what was read before (the start of TLS).
    void Reset()
    {
        // Bytes that came in before the handshake must not be taken for commands of the encrypted
        // session.
        m_buffer.clear();
        m_at = 0;
    }

private:
    bool More()
    {
        if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(kServerWaitMs))
            return false;
        m_buffer += m_socket.readAll();
        return true;
    }
    // Used bytes are cut off only once they pass 1 MiB, so that not every line moves the rest of
    // the buffer; until then m_at skips them.
    void Compact()
    {
        if (m_at > (1 << 20)) {
            m_buffer.remove(0, m_at);
            m_at = 0;
        }
    }

    QSslSocket &m_socket;
    QByteArray m_buffer;
    qsizetype m_at = 0;
};

void send(QSslSocket &socket, const QByteArray &text)
{
    socket.write(text);
    socket.waitForBytesWritten(kServerWaitMs);
}

} // namespace

SmtpLoopbackServer::SmtpLoopbackServer() : SmtpLoopbackServer(Options{}) {}

SmtpLoopbackServer::SmtpLoopbackServer(const Options &options) : m_options(options)
{
    std::promise<quint16> ready;
    std::future<quint16> port = ready.get_future();
    // Started in the body and not in the initialiser list, so that the members Run uses are
    // already built.
    m_thread = std::thread([this, &ready] { Run(&ready); });
    m_port = port.get();
}

SmtpLoopbackServer::~SmtpLoopbackServer()
{
    m_stop = true;
    m_thread.join();
}

QString SmtpLoopbackServer::Address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

QStringList SmtpLoopbackServer::Commands() const
{
    std::lock_guard lock(m_mutex);
    return m_commands;
}

QList<SmtpLoopbackServer::Mail> SmtpLoopbackServer::Mails() const
{
    std::lock_guard lock(m_mutex);
    return m_mails;
}

void SmtpLoopbackServer::Run(std::promise<quint16> *ready)
{
    DescriptorServer server;
    server.listen(QHostAddress::LocalHost, 0);
    ready->set_value(server.serverPort());
    while (!m_stop) {
        if (!server.waitForNewConnection(50) || server.Pending < 0)
            continue;
        const qintptr descriptor = server.Pending;
        server.Pending = -1;
        Serve(descriptor);
    }
}

void SmtpLoopbackServer::Serve(qintptr descriptor)
{
    QSslSocket socket;
    socket.setSocketDescriptor(descriptor);
    // Not even the greeting is sent: the connection stays open and mute until the client leaves or
    // the server stops.
    if (m_options.Silent) {
        while (!m_stop && socket.state() == QAbstractSocket::ConnectedState)
            socket.waitForReadyRead(50);
        return;
    }
    if (m_options.ImplicitTls) {
        socket.setSslConfiguration(LoopbackServerTls());
        socket.startServerEncryption();
        if (!socket.waitForEncrypted(kServerWaitMs))
            return;
    }
    Reader reader(socket);
    auto record = [this](const QByteArray &line) {
        std::lock_guard lock(m_mutex);
        m_commands << QString::fromLatin1(line);
    };
    Mail mail;
    send(socket, "220 loopback ESMTP\r\n");
    QByteArray line;
    while (!m_stop && reader.Line(line)) {
        record(line);
        const QByteArray verb = line.left(line.indexOf(' ') < 0 ? line.size() : line.indexOf(' ')).toUpper();
        const QByteArray argument = line.mid(verb.size()).trimmed();
        if (verb == "EHLO") {
            mail.Ehlo = QString::fromLatin1(argument);
            QByteArray answer = "250-loopback\r\n";
            // Once the connection is encrypted the offer is left out, so the EHLO a client repeats
            // after the handshake gets a different answer.
            if (m_options.OfferStartTls && !socket.isEncrypted())
                answer += "250-STARTTLS\r\n";
            send(socket, answer + (m_options.OfferAuth ? "250 AUTH " + m_options.AuthMechanisms + "\r\n" : QByteArray("250 8BITMIME\r\n")));
        } else if (verb == "HELO") {
            mail.Ehlo = QString::fromLatin1(argument);
            send(socket, "250 loopback\r\n");
        } else if (verb == "STARTTLS") {
            send(socket, "220 Ready to start TLS\r\n");
            socket.setSslConfiguration(LoopbackServerTls());
            socket.startServerEncryption();
            if (!socket.waitForEncrypted(kServerWaitMs))
                return;
            reader.Reset();
        } else if (verb == "AUTH") {
            if (!m_options.OfferAuth || !argument.toUpper().startsWith("LOGIN") ||
                !m_options.AuthMechanisms.contains("LOGIN")) {
                send(socket, "504 Unrecognized authentication type\r\n");
                continue;
            }
            QByteArray answer;
            // "LOGIN" alone is 5 characters, and then both prompts are sent. A longer argument
            // already carries the first answer, so only the second prompt follows. Answers read
            // here are recorded among the commands as they came.
            if (argument.size() <= 5) {
                send(socket, "334 VXNlcm5hbWU6\r\n");
                if (!reader.Line(answer))
                    return;
                record(answer);
            }
            send(socket, "334 UGFzc3dvcmQ6\r\n");
            if (!reader.Line(answer))
                return;
            record(answer);
            send(socket, m_options.RefuseAuth ? "535 5.7.8 Authentication credentials invalid\r\n"
                                              : "235 2.7.0 Authentication successful\r\n");
        } else if (verb == "MAIL") {
            mail.From = QString::fromLatin1(argument);
            // One Mail object serves the whole session: MAIL empties the recipients of the message
            // before, while Ehlo stays as the last greeting set it.
            mail.Recipients.clear();
            mail.Tls = socket.isEncrypted();
            send(socket, "250 2.1.0 Ok\r\n");
        } else if (verb == "RCPT") {
            const QString to = QString::fromLatin1(argument);
            // Every text contains the empty one, so without the first test an unset option would
            // refuse each recipient.
            if (!m_options.RefusedRecipient.isEmpty() && to.contains(m_options.RefusedRecipient)) {
                send(socket, "550 5.1.1 Mailbox unavailable\r\n");
            } else {
                mail.Recipients << to;
                send(socket, "250 2.1.5 Ok\r\n");
            }
        } else if (verb == "DATA") {
            send(socket, "354 End data with <CR><LF>.<CR><LF>\r\n");
            if (!reader.DocDate(mail.Data))
                return;
            {
                // Stored before the 250 goes out, so a client that has its answer finds the mail
                // in Mails() already.
                std::lock_guard lock(m_mutex);
                m_mails << mail;
            }
            send(socket, "250 2.0.0 Ok: queued\r\n");
        } else if (verb == "QUIT") {
            send(socket, "221 2.0.0 Bye\r\n");
            socket.disconnectFromHost();
            return;
        } else if (verb == "RSET" || verb == "NOOP") {
            send(socket, "250 2.0.0 Ok\r\n");
        } else {
            send(socket, "502 5.5.2 Command not recognized\r\n");
        }
    }
}

} // namespace morwek::test
