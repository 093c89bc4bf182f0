/*
 * Translates between UTF-16 text and single Windows-1250 bytes. Decoding takes bytes below 0x80 as
 * they are and indexes kHigh for the rest; encoding, folding and the membership test go through a
 * reverse table derived from that same array, so the two directions cannot disagree. The reverse
 * table is built on first use and only read afterwards.
 */
#include "core/Cp1250.h"

#include <array>

namespace {

// Characters of the bytes 0x80..0xFF.
constexpr std::array<char16_t, 128> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Reverse map over the whole Basic Multilingual Plane: byte + 1, 0 for none.
struct ReverseTable {
    // Holds the byte itself. An entry of 0 is therefore ambiguous, the byte of U+0000 or no byte
    // at all, and has must be consulted before the entry is used.
    std::array<unsigned char, 65536> byteOf{};
    std::array<bool, 65536> has{};
    ReverseTable()
    {
        for (int b = 0; b < 128; ++b) {
            byteOf[b] = static_cast<unsigned char>(b);
            has[b] = true;
        }
        // kHigh starts at byte 0x80, hence the 128 added: entry 37 is U+0104, so that character
        // gets byte 165 (0xA5).
        for (int b = 0; b < 128; ++b) {
            byteOf[kHigh[b]] = static_cast<unsigned char>(b + 128);
            has[kHigh[b]] = true;
        }
    }
};

const ReverseTable &reverse()
{
    static const ReverseTable t;
    return t;
}

} // namespace

QChar Cp1250ToChar(unsigned char byte)
{
    return byte < 128 ? QChar(char16_t(byte)) : QChar(kHigh[byte - 128]);
}

int CharToCp1250(QChar ch)
{
    const auto &r = reverse();
    const char16_t u = ch.unicode();
    return r.has[u] ? int(r.byteOf[u]) : -1;
}

bool IsCp1250Char(QChar ch) { return reverse().has[ch.unicode()]; }

QString DecodeCp1250(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(out.data());
    const unsigned char *s = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char b = s[i];
        d[i] = b < 128 ? char16_t(b) : kHigh[b - 128];
    }
    return out;
}

QByteArray EncodeCp1250(QStringView text)
{
    const auto &r = reverse();
    QByteArray out(text.size(), Qt::Uninitialized);
    unsigned char *d = reinterpret_cast<unsigned char *>(out.data());
    const char16_t *s = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i];
        // One byte per UTF-16 unit, which is why the buffer can be sized in advance; a surrogate
        // pair comes out as two question marks here, unlike in FoldToCp1250.
        d[i] = r.has[u] ? r.byteOf[u] : static_cast<unsigned char>('?');
    }
    return out;
}

QString FoldToCp1250(QStringView text)
{
    const auto &r = reverse();
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        // A whole pair is consumed for one question mark, so the result may be shorter than the
        // input. A surrogate without its partner has no entry in the table and also ends as a
        // single question mark.
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            out.append(QLatin1Char('?'));
            ++i;
        } else if (r.has[c.unicode()]) {
            out.append(c);
        } else {
            out.append(QLatin1Char('?'));
        }
    }
    return out;
}
