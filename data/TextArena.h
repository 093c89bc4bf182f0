#pragma once
// Texts decoded from stored Windows-1250 bytes one after another into blocks
// of characters that many texts share: reading a long list makes a text of
// each field, and one allocation of its own per text costs more than its
// characters. Each text is an ordinary text: it holds its block (the block
// is freed with the last text that reads it), and one changed gets
// characters of its own first.
#include <QByteArrayView>
#include <QString>

#include <array>

// Windows-1250 byte -> character.
const std::array<char16_t, 256> &Cp1250DecodeTable();

class TTextArena {
public:
    // The text of bytes, its characters placed in the current block (a new
    // block is begun when it is full; a text too long for one is made on its
    // own).
    QString Decode(QByteArrayView bytes);
    // The same, but likely itself when it holds that text.
    QString Decode(QByteArrayView bytes, const QString &likely);

private:
    QString m_block;
    qsizetype m_used = 0;
};
