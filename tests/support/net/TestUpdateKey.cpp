#include "TestUpdateKey.h"

#include <QCryptographicHash>

#include <openssl/evp.h>

#include <stdexcept>

namespace morwek::test {

struct TTestUpdateKey::TImpl {
    EVP_PKEY *Key = nullptr;
};

TTestUpdateKey::TTestUpdateKey() : m_impl(std::make_unique<TImpl>())
{
    m_impl->Key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    if (!m_impl->Key)
        throw std::runtime_error("Ed25519 key generation failed");
}

TTestUpdateKey::~TTestUpdateKey() { EVP_PKEY_free(m_impl->Key); }

QByteArray TTestUpdateKey::PublicKey() const
{
    unsigned char raw[32];
    size_t length = sizeof raw;
    if (EVP_PKEY_get_raw_public_key(m_impl->Key, raw, &length) != 1)
        return {};
    return QByteArray(reinterpret_cast<const char *>(raw), int(length));
}

QByteArray TTestUpdateKey::Sign(const QByteArray &bytes) const
{
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    unsigned char signature[64];
    size_t length = sizeof signature;
    const bool ok = ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_impl->Key) == 1 &&
                    EVP_DigestSign(ctx, signature, &length, reinterpret_cast<const unsigned char *>(bytes.constData()),
                                   size_t(bytes.size())) == 1;
    EVP_MD_CTX_free(ctx);
    return ok ? QByteArray(reinterpret_cast<const char *>(signature), int(length)).toBase64() : QByteArray();
}

QByteArray ManifestOf(const QList<QPair<QString, QByteArray>> &files, qint64 release)
{
    QByteArray text;
    if (release > 0)
        text += "wydanie\t" + QByteArray::number(release) + '\n';
    for (const auto &file : files)
        text += file.first.toUtf8() + '\t' + QByteArray::number(file.second.size()) + '\t' +
                QCryptographicHash::hash(file.second, QCryptographicHash::Sha256).toHex() + '\n';
    return text;
}

} // namespace morwek::test
