#pragma once
// A small SMTP server on 127.0.0.1 for the mail tests: it runs in a thread of
// its own (the program's sender blocks the calling thread), offers STARTTLS
// with the test certificate (or speaks TLS from the first byte) and AUTH
// LOGIN, and records what it was told.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace morwek::test {

class SmtpLoopbackServer {
public:
    struct Options {
        bool OfferStartTls = true;
        // TLS from the first byte, as on port 465 (no STARTTLS then).
        bool ImplicitTls = false;
        // AUTH in the EHLO answer, with these mechanisms.
        bool OfferAuth = true;
        QByteArray AuthMechanisms = "LOGIN PLAIN";
        // Answer AUTH with 535 in place of 235.
        bool RefuseAuth = false;
        // Greet nobody: accept the connection and say nothing.
        bool Silent = false;
        // RCPT TO of this address is refused (550).
        QString RefusedRecipient;
    };

    // One accepted message.
    struct Mail {
        QString Ehlo;           // the EHLO argument
        QString From;           // MAIL FROM
        QStringList Recipients; // RCPT TO
        bool Tls = false;       // the transaction ran inside TLS
        QByteArray Data;        // after DATA, dot-stuffing undone, without the final "."
    };

    SmtpLoopbackServer();
    explicit SmtpLoopbackServer(const Options &options);
    ~SmtpLoopbackServer();
    SmtpLoopbackServer(const SmtpLoopbackServer &) = delete;
    SmtpLoopbackServer &operator=(const SmtpLoopbackServer &) = delete;

    quint16 Port() const { return m_port; }
    // "127.0.0.1:<port>".
    QString Address() const;

    // Every command line the clients sent (AUTH answers included), in order.
    QStringList Commands() const;
    QList<Mail> Mails() const;

private:
    void Run(std::promise<quint16> *ready);
    void Serve(qintptr descriptor);

    Options m_options;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    QStringList m_commands;
    QList<Mail> m_mails;
    std::thread m_thread;
};

} // namespace morwek::test
