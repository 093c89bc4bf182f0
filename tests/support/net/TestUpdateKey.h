#pragma once
// A makers' key pair of the tests' own, made at run time (no private key is
// kept anywhere), and the update tree it signs: archives and the manifest
// listing their names, sizes and SHA-256, with the manifest's signature.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

namespace morwek::test {

class TTestUpdateKey {
public:
    TTestUpdateKey();
    ~TTestUpdateKey();
    TTestUpdateKey(const TTestUpdateKey &) = delete;
    TTestUpdateKey &operator=(const TTestUpdateKey &) = delete;

    // The raw 32-byte public key.
    QByteArray PublicKey() const;
    // The base64 Ed25519 signature of the bytes.
    QByteArray Sign(const QByteArray &bytes) const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> m_impl;
};

// The manifest's lines: its release ("wydanie", TAB, the number; left out
// for 0), then the files (name, TAB, size, TAB, SHA-256 hex).
QByteArray ManifestOf(const QList<QPair<QString, QByteArray>> &files, qint64 release = 1);

} // namespace morwek::test
