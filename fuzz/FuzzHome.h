#pragma once
// The program folder a fuzz target of the data layer runs in: made once per
// process in memory where the system offers it (MORWEK_FUZZ_HOME chooses
// another place), named in MORWEK_HOME and removed at the end by the process
// that made it (never by a child it forked). The data classes and the given
// UI hooks are registered, the scrambler made repeatable and the identity
// "Firma" chosen, so that every run starts from the same program state.
// Also what the targets share: the file helpers and the input read a byte
// at a time.
#include "core/Scrambler.h"
#include "core/Settings.h"
#include "core/UiHooks.h"
#include "data/GenericItems.h"
#include "data/VqxList.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdlib.h>
#include <unistd.h>

// A file written whole (a failure stops the run: the story it tells would
// be another), and one read whole (empty when it is not there).
inline void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
}

inline QByteArray readFile(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The fuzzer's input read a byte at a time: zeros past its end, so that
// every input, however short, tells a whole story.
struct TFuzzInput {
    const uint8_t *Data;
    size_t Size;
    size_t At = 0;
    quint8 Next() { return At < Size ? Data[At++] : 0; }
    int Next16() { return Next() | (Next() << 8); }
};

// Bytes seen through a QByteArray that has no terminating zero of its own:
// a QByteArray made by copying bytes keeps a spare zero after them, which a
// read one byte past the end finds and the address sanitizer never sees.
// The fuzzer's own input is a heap block of exactly its size already;
// TExactBytes copies other bytes (what the program's writer wrote) into one.
inline QByteArray RawView(const uint8_t *data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
}

class TExactBytes {
public:
    explicit TExactBytes(const QByteArray &bytes)
        : m_block(new char[size_t(bytes.size())]), m_size(bytes.size())
    {
        if (m_size > 0)
            std::memcpy(m_block.get(), bytes.constData(), size_t(m_size));
    }
    TExactBytes(const TExactBytes &) = delete;
    TExactBytes &operator=(const TExactBytes &) = delete;
    // Valid while this lives.
    QByteArray View() const { return QByteArray::fromRawData(m_block.get(), m_size); }

private:
    std::unique_ptr<char[]> m_block;
    qsizetype m_size;
};

inline QString SetUpFuzzProgram(const char *prefix, TUiHooks *hooks)
{
    static QString home;
    static pid_t parent = 0;
    SetScrambleRandomSource([](int n) { return 3 % n; });
    const QByteArray root = qgetenv("MORWEK_FUZZ_HOME").isEmpty()
                                ? (QFileInfo(QStringLiteral("/dev/shm")).isDir() ? QByteArray("/dev/shm")
                                                                                   : QByteArray("/tmp"))
                                : qgetenv("MORWEK_FUZZ_HOME");
    QByteArray made = root + '/' + prefix + "-XXXXXX";
    if (!::mkdtemp(made.data()))
        std::abort();
    qputenv("MORWEK_HOME", made);
    home = QString::fromLocal8Bit(made);
    parent = ::getpid();
    std::atexit([] {
        if (::getpid() == parent)
            QDir(home).removeRecursively();
    });
    RegisterListClasses();
    RegisterGenericClasses();
    InstallUiHooks(hooks);
    CurrentIdentityName = QStringLiteral("Firma");
    return home;
}
