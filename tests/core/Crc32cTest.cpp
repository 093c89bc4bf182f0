// The check value of file contents and of journal records: the standard
// CRC-32C, the same with and without the processor's instruction, and the
// same whether the bytes come at once or in parts.
#include "core/Crc32c.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <random>

TEST(Crc32c, StandardCheckValueAndEveryPathAgrees)
{
    EXPECT_EQ(Crc32c("123456789", 9), 0xE3069283u);
    EXPECT_EQ(Crc32cPortable("123456789", 9), 0xE3069283u);
    EXPECT_EQ(Crc32c("", 0), 0u);

    std::mt19937 rng(69);
    QByteArray bytes(100003, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(rng());
    for (qsizetype size : {1, 7, 8, 9, 63, 4096, 100003}) {
        SCOPED_TRACE(size);
        const quint32 whole = Crc32c(bytes.constData(), size);
        EXPECT_EQ(Crc32cPortable(bytes.constData(), size), whole);
        const qsizetype half = size / 2 + 1;
        EXPECT_EQ(Crc32c(bytes.constData() + half, size - half, Crc32c(bytes.constData(), half)), whole);
    }
}
