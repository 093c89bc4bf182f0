#include "data/TextArena.h"

#include "core/Cp1250.h"

namespace {

// Characters of one block: room for the fields of a few dozen parties.
constexpr qsizetype kBlockChars = 8192;

} // namespace

const std::array<char16_t, 256> &Cp1250DecodeTable()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[size_t(b)] = Cp1250ToChar(static_cast<unsigned char>(b)).unicode();
        return t;
    }();
    return table;
}

QString TTextArena::Decode(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    if (n == 0)
        return {};
    const std::array<char16_t, 256> &table = Cp1250DecodeTable();
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    if (n + 1 > kBlockChars) {
        QString own(n, Qt::Uninitialized);
        char16_t *out = own.data_ptr().data();
        for (qsizetype i = 0; i < n; ++i)
            out[i] = table[p[i]];
        return own;
    }
    if (m_block.isNull() || m_used + n + 1 > kBlockChars) {
        m_block = QString(kBlockChars, Qt::Uninitialized);
        m_used = 0;
    }
    // The block's characters are written through its data pointer, not
    // data(): that would copy the block while texts read it. Each text has
    // its own part, ended by a NUL as a text of its own is.
    QString::DataPointer &block = m_block.data_ptr();
    char16_t *out = block.data() + m_used;
    for (qsizetype i = 0; i < n; ++i)
        out[i] = table[p[i]];
    out[n] = u'\0';
    m_used += n + 1;
    block.d_ptr()->ref();
    return QString(QString::DataPointer(block.d_ptr(), out, n));
}

QString TTextArena::Decode(QByteArrayView bytes, const QString &likely)
{
    const qsizetype n = bytes.size();
    if (n == likely.size()) {
        const std::array<char16_t, 256> &table = Cp1250DecodeTable();
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
        const QChar *text = likely.constData();
        qsizetype i = 0;
        while (i < n && table[p[i]] == text[i].unicode())
            ++i;
        if (i == n)
            return likely;
    }
    return Decode(bytes);
}
