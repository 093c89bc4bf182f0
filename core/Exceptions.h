#pragma once
// The exceptions of the program. Every operation fails by raising one of these
// with a Polish message; the silent abort marks an operation the user
// cancelled and is never logged or shown.
#include <QByteArray>
#include <QString>
#include <exception>

// The base exception: a Polish message.
class Exception : public std::exception {
public:
    explicit Exception(QString message);
    const QString &Message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The operation was cancelled by the user; its message is always "VQX".
class EVqxIntBreak : public Exception {
public:
    EVqxIntBreak();
};

// A text could not be converted (a number, a date, a format).
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A stream could not be read (a damaged or short file).
class EReadError : public Exception {
public:
    using Exception::Exception;
};

// Failures of the object stream and the class registry.
class EvqxException : public Exception {
public:
    using Exception::Exception;
};

// True for the silent abort, which callers never log or show.
bool IsSilentAbort(const std::exception &e) noexcept;
