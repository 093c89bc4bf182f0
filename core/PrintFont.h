#pragma once
// A print font as the options keep it: a plain descriptor, not a font object.
//
// The widget and printing layers turn it into a QFont when they draw; core
// only holds, defaults, loads and saves it. Colours are Windows colour values
// ($BBGGRR: blue * 65536 + green * 256 + red).
#include <QString>

// A Windows colour value from its three components.
constexpr int ColorRGB(int red, int green, int blue) { return red | (green << 8) | (blue << 16); }

// The family a font keeps when none of its preferred families is installed:
// the generic sans-serif family that every font configuration resolves.
inline QString DefaultPrintFontName() { return QStringLiteral(u"Sans Serif"); }

// Central European, the character set of every print font.
inline constexpr int CentralEuropeanCharset = 238;

struct TPrintFont {
    QString Name = DefaultPrintFontName();
    int Size = 8; // points
    int Color = 0; // $BBGGRR, black
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    int Charset = CentralEuropeanCharset;

    bool operator==(const TPrintFont &) const = default;
};
