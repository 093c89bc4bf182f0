#pragma once
// Readable GoogleTest output for Qt values. Forced into every test source by
// the build, so every translation unit prints a QString the same way.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toUtf8().constData() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '{';
    for (qsizetype i = 0; i < l.size(); ++i)
        *os << (i ? ", \"" : "\"") << l[i].toUtf8().constData() << '"';
    *os << '}';
}
inline void PrintTo(const QByteArray &b, std::ostream *os) { *os << "bytes(" << b.toHex(' ').constData() << ')'; }
