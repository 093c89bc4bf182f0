/*
 * Checks password hashing from the bottom up: the raw PBKDF2 function against known answers, then
 * the stored text form, then the byte comparison. The stored form has four parts separated by
 * dollar signs: scheme name, iteration count, salt and key, the last two in base64. HashPassword
 * builds it, and VerifyPasswordHash needs nothing but that text and the password typed.
 */
#include "core/PasswordHash.h"

#include <gtest/gtest.h>

namespace {

// Password and salt are QByteArray because a C string would end at its first NUL. Length counts
// bytes, so Hex holds twice as many digits.
struct TPbkdf2Case {
    QByteArray Password;
    QByteArray Salt;
    int Iterations;
    int Length;
    const char *Hex;
};

} // namespace

// Known answers of PBKDF2-HMAC-SHA256 (the RFC 7914 vectors and the SHA-256
// counterparts of the RFC 6070 set): more than one block, a key longer than
// the HMAC block, NUL bytes inside password and salt, a partial last block.
TEST(PasswordHash, Pbkdf2GivesTheKnownAnswers)
{
    // SHA-256 yields 32 bytes per block. A length of 40 takes one block and 8 bytes of a second,
    // 64 takes two whole blocks and 16 cuts the first short. The password of 100 bytes exceeds the
    // 64-byte HMAC block and is hashed before use.
    const TPbkdf2Case cases[] = {
        {"password", "salt", 1, 32, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
        {"password", "salt", 2, 32, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
        {"password", "salt", 4096, 32, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
         "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
        {QByteArray("pass\0word", 9), QByteArray("sa\0lt", 5), 4096, 16, "89b69d0516f829893c696226650a8687"},
        {"passwd", "salt", 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
        {"Password", "NaCl", 80000, 64,
         "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
         "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
        {QByteArray(100, 'x'), "salt", 3, 32, "59bfa49750dd5462ce38370a1e7abe0736ff334cf1c2f0d84f23a03435d660d1"},
    };
    for (const TPbkdf2Case &c : cases)
        EXPECT_EQ(Pbkdf2Sha256(c.Password, c.Salt, c.Iterations, c.Length).toHex(), QByteArray(c.Hex))
            << c.Password.constData() << " " << c.Iterations;
    // Zero iterations give an empty result instead of a key.
    EXPECT_TRUE(Pbkdf2Sha256("a", "b", 0, 32).isEmpty());
}

// A stored form written by an earlier version of the program (its own
// PBKDF2 code, the default iterations): a password stored then keeps
// working, byte for byte.
TEST(PasswordHash, AFormStoredByTheEarlierCodeStillVerifies)
{
    const QString password = QStringLiteral(u"Zażółć gęślą jaźń 123");
    const QString stored = QStringLiteral(
        "pbkdf2-sha256$310000$OvzkGPlxqXw3bx1dPBfasO==$hBAYkM2oEUID2h6LQvkpuX//87EPnTwP5Eo5e+eJIxY=");
    // Part 1, counted from 0, is the iteration count. The test ties the default to the 310000 in
    // this text, so changing DefaultPasswordHashIterations stops it here.
    ASSERT_EQ(stored.section(QLatin1Char('$'), 1, 1).toInt(), DefaultPasswordHashIterations);
    EXPECT_EQ(Pbkdf2Sha256(password.toUtf8(), QByteArray::fromBase64("OvzkGPlxqXw3bx1dPBfasO=="),
                           DefaultPasswordHashIterations, 32)
                  .toBase64(),
              QByteArray("hBAYkM2oEUID2h6LQvkpuX//87EPnTwP5Eo5e+eJIxY="));
    EXPECT_TRUE(VerifyPasswordHash(password, stored));
    EXPECT_FALSE(VerifyPasswordHash(QStringLiteral(u"Zażółć gęślą jaźń 124"), stored));
}

TEST(PasswordHash, TheStoredFormVerifiesOnlyTheSamePasswordAndNeverHoldsIt)
{
    const QString password = QStringLiteral(u"Zażółć gęślą jaźń");
    // A count other than the default shows that verification takes the count from the stored form.
    const QString stored = HashPassword(password, 1000);
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
    // The INI settings write a double quote as a tilde and read a tilde as a double quote, so a
    // form holding either could come back changed from there.
    EXPECT_FALSE(stored.contains(QLatin1Char('"')) || stored.contains(QLatin1Char('~')) ||
                 stored.contains(QLatin1Char(' ')));
    EXPECT_FALSE(stored.contains(QStringLiteral(u"Zażółć")));
    EXPECT_TRUE(VerifyPasswordHash(password, stored));
    EXPECT_FALSE(VerifyPasswordHash(QStringLiteral(u"zażółć gęślą jaźń"), stored)); // case counts
    EXPECT_FALSE(VerifyPasswordHash(QString(), stored));
    // A fresh salt every time.
    EXPECT_NE(HashPassword(password, 1000), stored);
    EXPECT_EQ(HashPassword(password).section(QLatin1Char('$'), 1, 1).toInt(), DefaultPasswordHashIterations);
}

TEST(PasswordHash, DamagedStoredFormsNeverMatch)
{
    const QString good = HashPassword(QStringLiteral("abc"), 10);
    const QString salt = good.section(QLatin1Char('$'), 2, 2);
    const QString key = good.section(QLatin1Char('$'), 3, 3);
    // Each entry after the first two reuses the real salt or key and breaks one thing: a missing,
    // empty or extra part, a bad count, or a character outside base64.
    const QString damaged[] = {
        QString(),
        QStringLiteral("abc"),
        QStringLiteral("pbkdf2-sha256$10$%1").arg(salt),
        QStringLiteral("pbkdf2-sha256$0$%1$%2").arg(salt, key),
        QStringLiteral("pbkdf2-sha256$-5$%1$%2").arg(salt, key),
        QStringLiteral("pbkdf2-sha256$99999999$%1$%2").arg(salt, key),
        QStringLiteral("pbkdf2-sha256$x$%1$%2").arg(salt, key),
        QStringLiteral("pbkdf2-sha256$10$$%1").arg(key),
        QStringLiteral("pbkdf2-sha256$10$%1$").arg(salt),
        QStringLiteral("pbkdf2-sha256$10$%1$%2!").arg(salt, key),
        QStringLiteral("pbkdf2-sha256$10$%1$%2$x").arg(salt, key),
    };
    // Shows that the undamaged form matches, so each refusal below is due to the damage.
    EXPECT_TRUE(VerifyPasswordHash(QStringLiteral("abc"), good));
    for (const QString &stored : damaged)
        EXPECT_FALSE(VerifyPasswordHash(QStringLiteral("abc"), stored)) << stored.toStdString();
}

TEST(PasswordHash, ConstantTimeEqualsComparesWholeStrings)
{
    // Two empty strings are equal, a prefix is not enough, and bytes after a NUL still count.
    EXPECT_TRUE(ConstantTimeEquals("", ""));
    EXPECT_TRUE(ConstantTimeEquals("abc", "abc"));
    EXPECT_FALSE(ConstantTimeEquals("abc", "abd"));
    EXPECT_FALSE(ConstantTimeEquals("abc", "ab"));
    EXPECT_FALSE(ConstantTimeEquals(QByteArray("a\0c", 3), QByteArray("a\0d", 3)));
}
