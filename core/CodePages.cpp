#include "core/CodePages.h"

#include "core/Cp1250.h"
#include "core/Exceptions.h"
#include "core/ReplaceAllLoop.h"

#include <array>
#include <utility>

namespace {

constexpr int kEncodings = 7;
constexpr int kLetters = 18;

// Bytes of Ą ą Ć ć Ę ę Ł ł Ń ń Ó ó Ś ś Ź ź Ż ż in each encoding.
constexpr unsigned char kLetterBytes[kEncodings][kLetters] = {
    {0x41, 0x61, 0x43, 0x63, 0x45, 0x65, 0x4C, 0x6C, 0x4E, 0x6E, 0x4F, 0x6F, 0x53, 0x73, 0x5A, 0x7A, 0x5A, 0x7A}, // plain
    {0xA4, 0xA5, 0x8F, 0x86, 0xA8, 0xA9, 0x9D, 0x88, 0xE3, 0xE4, 0xE0, 0xA2, 0x97, 0x98, 0x8D, 0xAB, 0xBD, 0xBE}, // 852
    {0x8F, 0x86, 0x95, 0x8D, 0x90, 0x91, 0x9C, 0x92, 0xA5, 0xA4, 0xA3, 0xA2, 0x98, 0x9E, 0xA0, 0xA6, 0xA1, 0xA7}, // Mazovia
    {0xA5, 0xB9, 0xC6, 0xE6, 0xCA, 0xEA, 0xA3, 0xB3, 0xD1, 0xF1, 0xD3, 0xF3, 0x8C, 0x9C, 0x8F, 0x9F, 0xAF, 0xBF}, // 1250
    {0x80, 0x90, 0x81, 0x91, 0x82, 0x92, 0x83, 0x93, 0x84, 0x94, 0x85, 0x95, 0x86, 0x96, 0x88, 0x98, 0x87, 0x97}, // Cyfromat
    {0x80, 0x89, 0x81, 0x8A, 0x82, 0x8B, 0x83, 0x8C, 0x84, 0x8D, 0x85, 0x8E, 0x86, 0x8F, 0x88, 0x91, 0x87, 0x90}, // DHN
    {0xA1, 0xB1, 0xC6, 0xE6, 0xCA, 0xEA, 0xA3, 0xB3, 0xD1, 0xF1, 0xD3, 0xF3, 0xA6, 0xB6, 0xAC, 0xBC, 0xAF, 0xBF}, // 8859-2
};

using ByteMap = std::array<unsigned char, 256>;

// Every pair's map, built once: every byte maps to itself, then each letter's
// byte in the source to its byte in the target (a later letter wins when two
// share a source byte, as the plain-letters column does).
struct RecodeMaps {
    ByteMap map[kEncodings][kEncodings];
    RecodeMaps()
    {
        for (int from = 0; from < kEncodings; ++from)
            for (int to = 0; to < kEncodings; ++to) {
                ByteMap &m = map[from][to];
                for (int b = 0; b < 256; ++b)
                    m[b] = static_cast<unsigned char>(b);
                for (int l = 0; l < kLetters; ++l)
                    m[kLetterBytes[from][l]] = kLetterBytes[to][l];
            }
    }
};

const RecodeMaps &Maps()
{
    static const RecodeMaps maps;
    return maps;
}

void CheckEncoding(int encoding)
{
    if (encoding < 1 || encoding > kEncodings)
        throw Exception(QStringLiteral(u"Nieznane kodowanie polskich liter: %1 (dozwolone od 1 do 7).")
                            .arg(encoding));
}

bool SameByteIgnoringCase(char a, char b)
{
    auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; };
    return fold(a) == fold(b);
}

bool SameBytesIgnoringCase(const char *a, const char *b, qsizetype n)
{
    for (qsizetype k = 0; k < n; ++k)
        if (!SameByteIgnoringCase(a[k], b[k]))
            return false;
    return true;
}

// Every occurrence of search (ASCII letters matched ignoring case, other bytes
// exactly, so UTF-8 sequences match only themselves) replaced by replacement,
// the search going on from the start of each inserted replacement. The
// replacement never holds the search.
void ReplaceAllBytes(QByteArray &text, QByteArrayView search, QByteArrayView replacement)
{
    const qsizetype m = search.size();
    const qsizetype n = text.size();
    const qsizetype r = replacement.size();
    const char *t = text.constData();
    auto find = [&](qsizetype from) -> qsizetype {
        for (qsizetype j = from; j + m <= n; ++j)
            if (SameBytesIgnoringCase(t + j, search.data(), m))
                return j;
        return -1;
    };
    const qsizetype first = find(0);
    if (first < 0)
        return;
    QByteArray out;
    out.reserve(n);
    ReplaceEachOccurrence(
        n, m, r, first, find,
        [&](qsizetype p, qsizetype i) {
            const qsizetype inReplacement = r - p;
            return SameBytesIgnoringCase(replacement.data() + p, search.data(), inReplacement) &&
                   SameBytesIgnoringCase(t + i, search.data() + inReplacement, m - inReplacement);
        },
        [&](qsizetype from, qsizetype count) { out.append(t + from, count); },
        [&](qsizetype count) { out.append(replacement.data(), count); });
    text = std::move(out);
}

} // namespace

QByteArray RecodePolishText(int fromEncoding, int toEncoding, QByteArrayView text)
{
    CheckEncoding(fromEncoding);
    CheckEncoding(toEncoding);
    QByteArray out = text.toByteArray();
    if (text.isEmpty() || fromEncoding == toEncoding)
        return out;
    const ByteMap &m = Maps().map[fromEncoding - 1][toEncoding - 1];
    unsigned char *d = reinterpret_cast<unsigned char *>(out.data());
    for (qsizetype i = 0; i < out.size(); ++i)
        d[i] = m[d[i]];
    return out;
}

QByteArray Utf8QpToCp1250(QByteArrayView text)
{
    struct Step {
        const char *search;
        const char *replacement;
    };
    static const Step steps[] = {
        {"\xC4\x85", "\xB9"}, {"\xC4\x99", "\xEA"}, {"\xC4\x87", "\xE6"}, {"\xC5\x82", "\xB3"},
        {"\xC5\x84", "\xF1"}, {"\xC3\xB3", "\xF3"}, {"\xC5\x9B", "\x9C"}, {"\xC5\xBC", "\xBF"},
        {"\xC5\xBA", "\x9F"}, {"\xE2\x80\x9E", "\""}, {"\xE2\x80\x93", "-"},
        {"=C2", ""}, {"=C3", ""}, {"=C4", ""}, {"=C5", ""},
        {"=A1", "\xB9"},
        {"=81", "\xB3"}, {"=82", "\xB3"}, {"=A3", "\xB3"},
        {"=83", "\xF1"}, {"=84", "\xF1"}, {"=D1", "\xF1"},
        {"=85", "\xB9"}, {"=B1", "\xB9"},
        {"=B3", "\xF3"}, {"=93", "\xF3"},
        {"=99", "\xEA"},
        {"=BC", "\xBF"},
        {"=87", "\xE6"},
        {"=A6", "\x8C"},
        {"=20", " "},
    };
    QByteArray out = text.toByteArray();
    for (const Step &s : steps)
        ReplaceAllBytes(out, QByteArrayView(s.search), QByteArrayView(s.replacement));
    qsizetype b = 0;
    qsizetype e = out.size();
    while (b < e && out[b] == ' ')
        ++b;
    while (e > b && out[e - 1] == ' ')
        --e;
    return out.mid(b, e - b);
}

QString PlainLettersText(QStringView text)
{
    return DecodeCp1250(RecodePolishText(4, 1, EncodeCp1250(text)));
}
