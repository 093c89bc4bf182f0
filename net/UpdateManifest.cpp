/*
 * Checks downloaded update files against a signed list of names, sizes and hashes.
 * VerifyManifestSignature works on the raw manifest bytes and ParseManifest reads the same bytes
 * without checking the signature, so a caller has to verify first and then parse.
 * FileMatchesManifest then compares one file on disk with its parsed entry. The key comes from
 * UpdatePublicKey, where a key set by the tests takes precedence over the built-in one.
 */
#include "net/UpdateManifest.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <openssl/evp.h>

#include <memory>

// The build option MORWEK_UPDATE_PUBLIC_KEY (base64 or hex), empty without one.
#ifndef MORWEK_UPDATE_PUBLIC_KEY_TEXT
#define MORWEK_UPDATE_PUBLIC_KEY_TEXT ""
#endif
// The build option MORWEK_RELEASE, 0 without one.
#ifndef MORWEK_RELEASE_NUMBER
#define MORWEK_RELEASE_NUMBER 0
#endif

namespace {

// A static inside a function exists from its first use, whatever the order of static
// initialisation. It has no lock of its own.
QByteArray &testKey()
{
    static QByteArray key;
    return key;
}

bool isHex(const QByteArray &text)
{
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return !text.isEmpty();
}

// Stricter than toLongLong, which also accepts a leading sign and surrounding spaces.
bool isDigits(const QByteArray &text)
{
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return !text.isEmpty();
}

// A file name an update may write below the program folder: relative, its
// parts separated by '/', none of them empty, "." or "..", and no control
// character (NUL included) nor backslash anywhere.
bool isSafeName(const QByteArray &name)
{
    if (name.isEmpty() || name.startsWith('/'))
        return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '\\')
            return false;
    for (const QByteArray &part : name.split('/'))
        if (part.isEmpty() || part == "." || part == "..")
            return false;
    // "C:..." would name a drive where the archives are unpacked the other
    // system's way.
    return !(name.size() >= 2 && name[1] == ':');
}

struct TPkeyFree {
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct TMdCtxFree {
    void operator()(EVP_MD_CTX *ctx) const { EVP_MD_CTX_free(ctx); }
};

} // namespace

QByteArray DecodeUpdatePublicKey(const QByteArray &text)
{
    const QByteArray trimmed = text.trimmed();
    QByteArray raw;
    // Hex is tried first because 64 hex digits are also well-formed base64, which would decode to
    // 48 bytes and be refused. A 32-byte key in base64 takes 44 characters with padding.
    if (trimmed.size() == 64 && isHex(trimmed))
        raw = QByteArray::fromHex(trimmed);
    else {
        const auto decoded = QByteArray::fromBase64Encoding(trimmed, QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            raw = *decoded;
    }
    return raw.size() == 32 ? raw : QByteArray();
}

QByteArray UpdatePublicKey()
{
    if (!testKey().isEmpty())
        return testKey();
    // Decoded once, on the first call that finds no test key. Text that does not decode to 32
    // bytes leaves this empty, and then verification fails.
    static const QByteArray builtIn = DecodeUpdatePublicKey(QByteArray(MORWEK_UPDATE_PUBLIC_KEY_TEXT));
    return builtIn;
}

void SetUpdatePublicKeyForTests(const QByteArray &rawKey) { testKey() = rawKey; }

bool VerifyManifestSignature(const QByteArray &manifest, const QByteArray &signatureBase64)
{
    const QByteArray key = UpdatePublicKey();
    if (key.size() != 32)
        return false;
    // Without the abort option Qt skips characters outside the base64 alphabet and decodes the
    // rest.
    const auto signature =
        QByteArray::fromBase64Encoding(signatureBase64.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!signature || signature.decoded.size() != 64)
        return false;
    std::unique_ptr<EVP_PKEY, TPkeyFree> pkey(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char *>(key.constData()), size_t(key.size())));
    std::unique_ptr<EVP_MD_CTX, TMdCtxFree> ctx(EVP_MD_CTX_new());
    // No digest is named because Ed25519 does its own hashing; OpenSSL verifies it in one call
    // over the whole message.
    if (!pkey || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return false;
    // OpenSSL returns 1 for a valid signature and 0 or a negative number otherwise, so the result
    // has to be compared with 1.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(signature.decoded.constData()),
                            size_t(signature.decoded.size()), reinterpret_cast<const unsigned char *>(manifest.constData()),
                            size_t(manifest.size())) == 1;
}

qint64 BuiltInRelease() { return qint64(MORWEK_RELEASE_NUMBER); }

bool ParseManifest(const QByteArray &text, TUpdateManifest &manifest, qint64 *release)
{
    manifest.clear();
    qint64 named = 0;
    if (release)
        *release = 0;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split('\t');
        // The number of fields decides: a line with three fields is a file even if the file is
        // called "wydanie".
        if (fields.size() == 2 && fields[0] == "wydanie") {
            bool ok = false;
            // Eighteen digits fit into qint64, whose maximum has nineteen. For longer text ok
            // stays false and the manifest is refused.
            const qint64 number = fields[1].size() <= 18 ? fields[1].toLongLong(&ok) : 0;
            if (!ok || number <= 0 || named != 0 || !isDigits(fields[1])) {
                manifest.clear();
                return false;
            }
            named = number;
            continue;
        }
        bool sizeOk = false;
        const qint64 size = fields.size() == 3 ? fields[1].toLongLong(&sizeOk) : -1;
        const QString name = isSafeName(fields.value(0)) ? QString::fromUtf8(fields[0]) : QString();
        // The order matters: sizeOk is true only with three fields, so fields[2] is not read on a
        // shorter line.
        if (!sizeOk || size < 0 || name.isEmpty() || fields[2].size() != 64 || !isHex(fields[2])) {
            manifest.clear();
            return false;
        }
        // A name listed twice keeps its last line. The hash is lowered because FileMatchesManifest
        // compares it byte for byte with lower-case hex.
        manifest.insert(name, TManifestEntry{size, fields[2].toLower()});
    }
    // Written only on success; a refused manifest leaves the 0 set at the start.
    if (release)
        *release = named;
    return true;
}

// Reads the file in pieces of 1 MiB, so its length does not matter for memory. On failure the
// result is empty and size stays -1.
QByteArray Sha256OfFile(const QString &fileName, qint64 *size)
{
    if (size)
        *size = -1;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::unique_ptr<EVP_MD_CTX, TMdCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1)
        return {};
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 n = file.read(buffer.data(), buffer.size());
        if (n < 0)
            return {};
        if (n == 0)
            break;
        EVP_DigestUpdate(ctx.get(), buffer.constData(), size_t(n));
        total += n;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1)
        return {};
    if (size)
        *size = total;
    return QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex();
}

bool FileMatchesManifest(const QString &fileName, const QString &name, const TUpdateManifest &manifest)
{
    const auto it = manifest.constFind(name);
    if (it == manifest.constEnd())
        return false;
    // The size first: a short or long file is refused without hashing it.
    if (QFileInfo(fileName).size() != it->Size)
        return false;
    // Compares the size again with the bytes actually hashed, since the file may have changed
    // after the first look. A missing file listed with size 0 passes the first test, but its empty
    // hash refuses it here.
    qint64 size = -1;
    const QByteArray sha = Sha256OfFile(fileName, &size);
    return !sha.isEmpty() && size == it->Size && sha == it->Sha256;
}
