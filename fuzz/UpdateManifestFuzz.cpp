// libFuzzer target of the update manifest: any bytes read as a manifest, and
// as a signature and a public key. What a manifest yields is a list of names
// with a size and a SHA-256 of 64 lower-case hex digits; a failed reading
// leaves nothing; no signature of random bytes verifies.
#include "net/UpdateManifest.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    SetUpdatePublicKeyForTests(QByteArray::fromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TUpdateManifest manifest;
    manifest.insert(QStringLiteral("stary"), {});
    if (!ParseManifest(bytes, manifest)) {
        if (!manifest.isEmpty())
            std::abort();
    } else {
        for (auto it = manifest.cbegin(); it != manifest.cend(); ++it) {
            if (it.key().isEmpty() || it.value().Size < 0 || it.value().Sha256.size() != 64)
                std::abort();
            for (char c : it.value().Sha256)
                if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
                    std::abort();
        }
    }
    // The first line as the signature of the rest.
    const qsizetype eol = bytes.indexOf('\n');
    if (eol >= 0 && VerifyManifestSignature(bytes.mid(eol + 1), bytes.left(eol)))
        std::abort();
    const QByteArray key = DecodeUpdatePublicKey(bytes);
    if (!key.isEmpty() && key.size() != 32)
        std::abort();
    return 0;
}
