#pragma once
// The checks every update file passes before it is used: the makers' signed
// manifest and the size and SHA-256 of each file it lists.
//
// The manifest is plain text, one line per file: its name, TAB, its size in
// bytes, TAB, its SHA-256 in hex. Its Ed25519 signature (base64) comes beside
// it and is verified with the makers' public key built into the program (the
// build option MORWEK_UPDATE_PUBLIC_KEY). A program built without a key
// accepts no update.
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
// the manifest cleared, when a line is malformed.
bool ParseManifest(const QByteArray &text, TUpdateManifest &manifest);
// The file's SHA-256 in lower-case hex and its size; empty when it cannot be read.
QByteArray Sha256OfFile(const QString &fileName, qint64 *size = nullptr);
// True when the manifest lists the name and the file has its size and SHA-256.
bool FileMatchesManifest(const QString &fileName, const QString &name, const TUpdateManifest &manifest);
