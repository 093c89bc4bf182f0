#pragma once
// The checks every update file passes before it is used: the makers' signed
// manifest and the size and SHA-256 of each file it lists.
//
// The manifest is plain text, one line per file: its name, TAB, its size in
// bytes, TAB, its SHA-256 in hex; and one line naming its release: "wydanie",
// TAB, a whole number above 0 that grows with every publication. Its Ed25519
// signature (base64) comes beside it and is verified with the makers' public
// key built into the program (the build option MORWEK_UPDATE_PUBLIC_KEY). A
// program built without a key accepts no update. The release keeps an older,
// validly signed publication from being served again as an update: the
// program takes only a release above its own (the build option
// MORWEK_RELEASE) and above the last one it installed.
#include <QByteArray>
#include <QHash>
#include <QString>

struct TManifestEntry {
    qint64 Size = -1;
    QByteArray Sha256; // lower-case hex
};
using TUpdateManifest = QHash<QString, TManifestEntry>;

// The raw 32-byte public key in force: the tests' key when one is set, else
// the built-in one; empty when there is none.
QByteArray UpdatePublicKey();
// For tests only: a key of their own (raw 32 bytes); empty puts back the built-in one.
void SetUpdatePublicKeyForTests(const QByteArray &rawKey);
// The raw key from its base64 or hex text; empty unless it gives 32 bytes.
QByteArray DecodeUpdatePublicKey(const QByteArray &text);

// True when signatureBase64 is a valid Ed25519 signature of manifest under
// UpdatePublicKey(); false without a key.
bool VerifyManifestSignature(const QByteArray &manifest, const QByteArray &signatureBase64);
// Reads the manifest's lines (CR LF or LF; empty lines skipped); false, with
// the manifest cleared, when a line is malformed, a name is not a plain
// relative name below the program folder (absolute, with a "." or ".." part,
// an empty part, a backslash, a drive or a control character such as NUL) or
// the release is named twice: the whole manifest is refused. release (when given) receives the release, 0 when none is named.
bool ParseManifest(const QByteArray &text, TUpdateManifest &manifest, qint64 *release = nullptr);
// The release this program was built as (MORWEK_RELEASE; 0 without one).
qint64 BuiltInRelease();
// The file's SHA-256 in lower-case hex and its size; empty when it cannot be read.
QByteArray Sha256OfFile(const QString &fileName, qint64 *size = nullptr);
// True when the manifest lists the name and the file has its size and SHA-256.
bool FileMatchesManifest(const QString &fileName, const QString &name, const TUpdateManifest &manifest);
