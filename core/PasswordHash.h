#pragma once
// Salted password hashes for passwords that are only ever compared (the
// program password): PBKDF2-HMAC-SHA256 with a random 16-byte salt.
//
// The stored form describes itself:
//   "pbkdf2-sha256$<iterations>$<salt in base64>$<derived key in base64>"
// It holds no blank, '"' or '~', so the INI value quoting leaves it as it is.
// The password's bytes are its UTF-8 form.
//
// Nothing here raises: a damaged stored form never matches.
#include <QByteArray>
#include <QString>

// The iteration count of new hashes.
inline constexpr int DefaultPasswordHashIterations = 310000;

// PBKDF2 (RFC 8018) with HMAC-SHA256: keyLength bytes derived from the
// password and salt in the given number of iterations. Empty for an
// iteration count or key length below 1.
QByteArray Pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int keyLength);

// The stored form of a password with a fresh random salt.
QString HashPassword(const QString &password, int iterations = DefaultPasswordHashIterations);
// Whether a stored text is in the hash form (begins with "pbkdf2-sha256$").
bool IsPasswordHash(const QString &stored);
// Whether the password gives the stored hash. False for a stored text that is
// not a well-formed hash (an iteration count outside 1 to 10,000,000, a salt
// or key that is not base64 or is empty). The keys are compared in constant
// time.
bool VerifyPasswordHash(const QString &password, const QString &stored);

// Whether two byte strings are equal, in a time that depends only on their
// lengths, not on where they differ.
bool ConstantTimeEquals(const QByteArray &a, const QByteArray &b);
