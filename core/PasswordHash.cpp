/*
 * Turns a password into one text carrying everything needed to check it, and checks a password by
 * deriving the key again with the values read from that text. Since the iteration count travels
 * with each hash, older texts still verify after the default count changes. Hashing and checking
 * share one derivation function, which reports failure as an empty array.
 */
#include "core/PasswordHash.h"

#include <QList>
#include <QRandomGenerator>
#include <QStringView>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace {

constexpr int kDigestSize = 32; // SHA-256 digest
constexpr int kSaltSize = 16;
// Bounds the work a stored text can demand. HashPassword does not apply it, so callers must stay
// within it for the result to verify.
constexpr int kMaxIterations = 10000000;
const QLatin1StringView kScheme("pbkdf2-sha256");

// A strict base64 decode: empty for anything that is not base64.
QByteArray decodeBase64(QStringView text)
{
    // Qt's default decoding skips characters outside the alphabet, so a damaged text would yield
    // different bytes instead of an error.
    auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return result ? *result : QByteArray();
}

} // namespace

QByteArray Pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int keyLength)
{
    if (iterations < 1 || keyLength < 1)
        return {};
    QByteArray key(keyLength, '\0');
    // libcrypto's PBKDF2 (RFC 8018), the one an attacker would use too.
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), iterations,
                          EVP_sha256(), keyLength, reinterpret_cast<unsigned char *>(key.data())) != 1)
        return {};
    return key;
}

QString HashPassword(const QString &password, int iterations)
{
    QByteArray salt(kSaltSize, '\0');
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray key = Pbkdf2Sha256(password.toUtf8(), salt, iterations, kDigestSize);
    // Base64 never contains '$', so splitting at that sign gives back exactly these four parts.
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool IsPasswordHash(const QString &stored) { return stored.startsWith(kScheme + QLatin1Char('$')); }

bool VerifyPasswordHash(const QString &password, const QString &stored)
{
    if (!IsPasswordHash(stored))
        return false;
    const QList<QStringView> parts = QStringView(stored).split(QLatin1Char('$'));
    if (parts.size() != 4)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMaxIterations)
        return false;
    const QByteArray salt = decodeBase64(parts[2]);
    const QByteArray key = decodeBase64(parts[3]);
    if (salt.isEmpty() || key.isEmpty() || key.size() > 1024)
        return false;
    // The key length comes from the stored key, so both arrays have equal size when compared.
    const QByteArray derived = Pbkdf2Sha256(password.toUtf8(), salt, iterations, int(key.size()));
    return !derived.isEmpty() && ConstantTimeEquals(derived, key);
}

bool ConstantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    return CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}
