/*
 * Computes CRC-32C over a byte range, with the SSE 4.2 instruction when the processor reports it
 * and with lookup tables otherwise. The inner routines carry the inverted register; the public
 * functions invert on entry and exit, so a result passed back as crc continues the sum over the
 * next block.
 */
#include "core/Crc32c.h"

#include <QtEndian>

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <nmmintrin.h>
#endif

namespace {

constexpr quint32 kPolynomial = 0x82F63B78u; // reflected

// Table k gives the CRC of a byte followed by k zero bytes.
using TTables = std::array<std::array<quint32, 256>, 8>;

const TTables &tables()
{
    static const TTables t = [] {
        TTables out{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? kPolynomial ^ (c >> 1) : c >> 1;
            out[0][n] = c;
        }
        // Appending a zero byte to the CRC in table k - 1 gives table k, so table 0 has to be
        // complete first.
        for (quint32 n = 0; n < 256; ++n)
            for (int k = 1; k < 8; ++k)
                out[k][n] = (out[k - 1][n] >> 8) ^ out[0][out[k - 1][n] & 0xFF];
        return out;
    }();
    return t;
}

quint32 softwareCrc(const unsigned char *p, qint64 size, quint32 c)
{
    const TTables &t = tables();
    while (size >= 8) {
        quint32 lo, hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + 4, 4);
        // The running CRC is mixed into the first four bytes only. The first byte has seven more
        // after it in the step and so uses table 7, the last uses table 0.
        lo = qFromLittleEndian(lo) ^ c;
        hi = qFromLittleEndian(hi);
        c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
            t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
        p += 8;
        size -= 8;
    }
    while (size-- > 0)
        c = t[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    return c;
}

#if defined(__x86_64__)
// Compiled for SSE 4.2 whatever the build's own target, so it may run only after hasHardwareCrc
// has returned true.
__attribute__((target("sse4.2"))) quint32 hardwareCrc(const unsigned char *p, qint64 size, quint32 c)
{
    quint64 c64 = c;
    while (size >= 8) {
        quint64 v;
        std::memcpy(&v, p, 8);
        c64 = _mm_crc32_u64(c64, v);
        p += 8;
        size -= 8;
    }
    c = quint32(c64);
    while (size-- > 0)
        c = _mm_crc32_u8(c, *p++);
    return c;
}

bool hasHardwareCrc()
{
    static const bool has = __builtin_cpu_supports("sse4.2");
    return has;
}
#endif

} // namespace

quint32 Crc32c(const void *data, qint64 size, quint32 crc)
{
    const auto *p = static_cast<const unsigned char *>(data);
    quint32 c = ~crc;
#if defined(__x86_64__)
    if (hasHardwareCrc())
        return ~hardwareCrc(p, size, c);
#endif
    return ~softwareCrc(p, size, c);
}

quint32 Crc32cPortable(const void *data, qint64 size, quint32 crc)
{
    return ~softwareCrc(static_cast<const unsigned char *>(data), size, ~crc);
}
