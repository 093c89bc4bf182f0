#pragma once
// Colours written as Windows colour values: $00BBGGRR (blue in the high byte,
// so $00FFFF is yellow), system colours as $80000000 + the index of the system
// colour, and the two special values clNone and clDefault. The named constants
// are the ones the form descriptions and the cell markup use.
#include <QColor>
#include <QStringView>

inline constexpr quint32 clBlack = 0x000000;
inline constexpr quint32 clMaroon = 0x000080;
inline constexpr quint32 clGreen = 0x008000;
inline constexpr quint32 clOlive = 0x008080;
inline constexpr quint32 clNavy = 0x800000;
inline constexpr quint32 clPurple = 0x800080;
inline constexpr quint32 clTeal = 0x808000;
inline constexpr quint32 clGray = 0x808080;
inline constexpr quint32 clSilver = 0xC0C0C0;
inline constexpr quint32 clRed = 0x0000FF;
inline constexpr quint32 clLime = 0x00FF00;
inline constexpr quint32 clYellow = 0x00FFFF;
inline constexpr quint32 clBlue = 0xFF0000;
inline constexpr quint32 clFuchsia = 0xFF00FF;
inline constexpr quint32 clAqua = 0xFFFF00;
inline constexpr quint32 clWhite = 0xFFFFFF;
inline constexpr quint32 clLtGray = 0xC0C0C0;
inline constexpr quint32 clDkGray = 0x808080;
inline constexpr quint32 clMoneyGreen = 0xC0DCC0;
inline constexpr quint32 clSkyBlue = 0xF0CAA6;
inline constexpr quint32 clCream = 0xF0FBFF;
inline constexpr quint32 clMedGray = 0xA4A0A0;
inline constexpr quint32 clNone = 0x1FFFFFFF;
inline constexpr quint32 clDefault = 0x20000000;

// System colours, taken from the application's palette.
inline constexpr quint32 clScrollBar = 0x80000000;
inline constexpr quint32 clBackground = 0x80000001;
inline constexpr quint32 clActiveCaption = 0x80000002;
inline constexpr quint32 clInactiveCaption = 0x80000003;
inline constexpr quint32 clMenu = 0x80000004;
inline constexpr quint32 clWindow = 0x80000005;
inline constexpr quint32 clWindowFrame = 0x80000006;
inline constexpr quint32 clMenuText = 0x80000007;
inline constexpr quint32 clWindowText = 0x80000008;
inline constexpr quint32 clCaptionText = 0x80000009;
inline constexpr quint32 clActiveBorder = 0x8000000A;
inline constexpr quint32 clInactiveBorder = 0x8000000B;
inline constexpr quint32 clAppWorkSpace = 0x8000000C;
inline constexpr quint32 clHighlight = 0x8000000D;
inline constexpr quint32 clHighlightText = 0x8000000E;
inline constexpr quint32 clBtnFace = 0x8000000F;
inline constexpr quint32 clBtnShadow = 0x80000010;
inline constexpr quint32 clGrayText = 0x80000011;
inline constexpr quint32 clBtnText = 0x80000012;
inline constexpr quint32 clInactiveCaptionText = 0x80000013;
inline constexpr quint32 clBtnHighlight = 0x80000014;
inline constexpr quint32 cl3DDkShadow = 0x80000015;
inline constexpr quint32 cl3DLight = 0x80000016;
inline constexpr quint32 clInfoText = 0x80000017;
inline constexpr quint32 clInfoBk = 0x80000018;
inline constexpr quint32 clHotLight = 0x8000001A;
inline constexpr quint32 clGradientActiveCaption = 0x8000001B;
inline constexpr quint32 clGradientInactiveCaption = 0x8000001C;
inline constexpr quint32 clMenuHighlight = 0x8000001D;
inline constexpr quint32 clMenuBar = 0x8000001E;

// The colour of a Windows colour value: $00BBGGRR as red RR, green GG, blue
// BB; a system colour from the application's palette (fixed classic colours
// when there is no GUI application); clNone, clDefault and any other value
// with flag bits an invalid QColor.
QColor ColorFromWin(quint32 color);

// The value of a colour name, ignoring case: the names of the constants above
// ("clNavy", "clBtnFace", "clNone") and the same names without "cl" ("navy").
// False when the name is none of them.
bool WinColorFromName(QStringView name, quint32 &color);
