#include "core/PasswordHash.h"

#include <QCryptographicHash>
#include <QList>
#include <QRandomGenerator>
#include <QStringView>

namespace {

constexpr int kBlockSize = 64;  // SHA-256 block
constexpr int kDigestSize = 32; // SHA-256 digest
constexpr int kSaltSize = 16;
constexpr int kMaxIterations = 10000000;
const QLatin1StringView kScheme("pbkdf2-sha256");

// HMAC-SHA256 with the key's pads prepared once, since PBKDF2 runs it
// hundreds of thousands of times with the same key.
class THmacSha256 {
public:
    explicit THmacSha256(QByteArray key)
    {
        if (key.size() > kBlockSize)
            key = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
        key.resize(kBlockSize, '\0');
        m_innerPad = key;
        m_outerPad = key;
        for (int i = 0; i < kBlockSize; ++i) {
            m_innerPad[i] = char(m_innerPad[i] ^ 0x36);
            m_outerPad[i] = char(m_outerPad[i] ^ 0x5c);
        }
    }

    // The MAC of the message into out (kDigestSize bytes).
    void Mac(QByteArrayView message, QByteArray &out)
    {
        m_hash.reset();
        m_hash.addData(m_innerPad);
        m_hash.addData(message);
        const QByteArrayView inner = m_hash.resultView();
        m_outer.reset();
        m_outer.addData(m_outerPad);
        m_outer.addData(inner);
        out = m_outer.resultView().toByteArray();
    }

private:
    QByteArray m_innerPad;
    QByteArray m_outerPad;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    QCryptographicHash m_outer{QCryptographicHash::Sha256};
};

// A strict base64 decode: empty for anything that is not base64.
QByteArray decodeBase64(QStringView text)
{
    auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return result ? *result : QByteArray();
}

} // namespace

QByteArray Pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int keyLength)
{
    if (iterations < 1 || keyLength < 1)
        return {};
    THmacSha256 hmac(password);
    QByteArray key;
    key.reserve(keyLength);
    QByteArray u;
    QByteArray block;
    for (quint32 index = 1; key.size() < keyLength; ++index) {
        QByteArray first = salt;
        first.append(char(index >> 24)).append(char(index >> 16)).append(char(index >> 8)).append(char(index));
        hmac.Mac(first, u);
        block = u;
        for (int i = 1; i < iterations; ++i) {
            hmac.Mac(u, u);
            for (int b = 0; b < kDigestSize; ++b)
                block[b] = char(block[b] ^ u[b]);
        }
        key.append(block.left(keyLength - key.size()));
    }
    return key;
}

QString HashPassword(const QString &password, int iterations)
{
    QByteArray salt(kSaltSize, '\0');
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray key = Pbkdf2Sha256(password.toUtf8(), salt, iterations, kDigestSize);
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
    return ConstantTimeEquals(Pbkdf2Sha256(password.toUtf8(), salt, iterations, int(key.size())), key);
}

bool ConstantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}
