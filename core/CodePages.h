#pragma once
// The Polish code pages and recoding between them.
//
// Only the 18 Polish letters are recoded; every other byte passes unchanged.
// Encodings: 1 plain letters (no Polish letters: each written as its Latin
// letter; useful only as a target), 2 Latin2 (code page 852), 3 Mazovia,
// 4 Windows-1250 (the program's own), 5 Cyfromat, 6 DHN, 7 ISO-8859-2.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The text's bytes with the Polish letters of fromEncoding turned into those of
// toEncoding. An empty text or equal encodings give the text unchanged; an
// encoding outside 1..7 raises Exception.
QByteArray RecodePolishText(int fromEncoding, int toEncoding, QByteArrayView text);

// Polish letters written as UTF-8 bytes or as quoted-printable codes ("=C5=82")
// turned into Windows-1250 bytes, then leading and trailing blanks removed.
// Only the codes of the Polish letters news feeds use are known; others stay.
QByteArray Utf8QpToCp1250(QByteArrayView text);

// The text with its Polish letters written as plain Latin letters ("Zażółć"
// gives "Zazolc").
QString PlainLettersText(QStringView text);
