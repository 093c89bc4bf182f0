#pragma once
// Windows-1250, the code page of every text the program stores.
//
// In memory a text is a QString that holds only characters Windows-1250 can
// store, so one character is one stored byte. The five bytes the code page
// leaves undefined (0x81, 0x83, 0x88, 0x90, 0x98) map to the C1 controls of the
// same number, so every byte survives a decode and encode.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The character of a Windows-1250 byte.
QChar Cp1250ToChar(unsigned char byte);
// The Windows-1250 byte of a character, or -1 when the code page has none.
int CharToCp1250(QChar ch);
// Whether the character can be stored in Windows-1250.
bool IsCp1250Char(QChar ch);

// Bytes to text.
QString DecodeCp1250(QByteArrayView bytes);
// Text to bytes; a character the code page cannot store becomes '?'.
QByteArray EncodeCp1250(QStringView text);

// Text entering from outside (edits, paste, imports, feeds, mail) folded into
// the Windows-1250 set: an unmappable character becomes '?'. Surrogate pairs
// count as one character.
QString FoldToCp1250(QStringView text);
