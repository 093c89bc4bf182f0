/*
 * Translates Windows colour values into Qt colours, and colour names into those values.
 * ColorFromWin tests the top bit first: when set, the low part is an index into SystemColours,
 * otherwise the value is split into its colour bytes. WinColorFromName searches a separate table
 * built from NamedColours and returns the value unconverted, so a system colour found by name is
 * looked up in the palette only when ColorFromWin gets it.
 */
#include "ui/WinColors.h"

#include <QGuiApplication>
#include <QHash>
#include <QPalette>
#include <QString>

#include <iterator>

namespace {

// One row of SystemColours, whose position is the system colour index. Rows must not be moved or
// dropped: index 25 has no constant, yet without its row clHotLight (26) would read the colour of
// the next one.
struct TSystemColour {
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
    // Written red first, the reverse of the Windows values: 0x0A246A is red 0A, green 24, blue 6A.
    // QColor ignores the empty alpha byte and makes it opaque.
    QRgb Classic; // without a GUI application
};

// By system colour index.
const TSystemColour SystemColours[] = {
    {QPalette::Active, QPalette::Button, 0xC8D0D4},             // scroll bar
    {QPalette::Active, QPalette::Window, 0x3A6EA5},             // desktop
    {QPalette::Active, QPalette::Highlight, 0x0A246A},          // active caption
    {QPalette::Inactive, QPalette::Mid, 0x808080},              // inactive caption
    {QPalette::Active, QPalette::Window, 0xD4D0C8},             // menu
    {QPalette::Active, QPalette::Base, 0xFFFFFF},               // window
    {QPalette::Active, QPalette::WindowText, 0x000000},         // window frame
    {QPalette::Active, QPalette::WindowText, 0x000000},         // menu text
    {QPalette::Active, QPalette::Text, 0x000000},               // window text
    {QPalette::Active, QPalette::HighlightedText, 0xFFFFFF},    // caption text
    {QPalette::Active, QPalette::Button, 0xD4D0C8},             // active border
    {QPalette::Active, QPalette::Button, 0xD4D0C8},             // inactive border
    {QPalette::Active, QPalette::Dark, 0x808080},               // application work space
    {QPalette::Active, QPalette::Highlight, 0x0A246A},          // highlight
    {QPalette::Active, QPalette::HighlightedText, 0xFFFFFF},    // highlight text
    {QPalette::Active, QPalette::Button, 0xD4D0C8},             // button face
    {QPalette::Active, QPalette::Dark, 0x808080},               // button shadow
    {QPalette::Disabled, QPalette::Text, 0x808080},             // grey text
    {QPalette::Active, QPalette::ButtonText, 0x000000},         // button text
    {QPalette::Inactive, QPalette::HighlightedText, 0xD4D0C8},  // inactive caption text
    {QPalette::Active, QPalette::Light, 0xFFFFFF},              // button highlight
    {QPalette::Active, QPalette::Shadow, 0x404040},             // 3D dark shadow
    {QPalette::Active, QPalette::Midlight, 0xD4D0C8},           // 3D light
    {QPalette::Active, QPalette::ToolTipText, 0x000000},        // info text
    {QPalette::Active, QPalette::ToolTipBase, 0xFFFFE1},        // info background
    {QPalette::Active, QPalette::Button, 0xB5B5B5},             // unused index
    {QPalette::Active, QPalette::Link, 0x000080},               // hot light
    {QPalette::Active, QPalette::Highlight, 0xA6CAF0},          // gradient active caption
    {QPalette::Inactive, QPalette::Mid, 0xC0C0C0},              // gradient inactive caption
    {QPalette::Active, QPalette::Highlight, 0x316AC5},          // menu highlight
    {QPalette::Active, QPalette::Window, 0xD4D0C8},             // menu bar
};

// Several names may share a value, as clGray and clDkGray do, so the table can be searched by name
// but not uniquely by value.
struct TNamedColour {
    const char *Name;
    quint32 Value;
};

const TNamedColour NamedColours[] = {
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clLtGray", clLtGray},
    {"clDkGray", clDkGray},
    {"clMoneyGreen", clMoneyGreen},
    {"clSkyBlue", clSkyBlue},
    {"clCream", clCream},
    {"clMedGray", clMedGray},
    {"clNone", clNone},
    {"clDefault", clDefault},
    {"clScrollBar", clScrollBar},
    {"clBackground", clBackground},
    {"clActiveCaption", clActiveCaption},
    {"clInactiveCaption", clInactiveCaption},
    {"clMenu", clMenu},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clMenuText", clMenuText},
    {"clWindowText", clWindowText},
    {"clCaptionText", clCaptionText},
    {"clActiveBorder", clActiveBorder},
    {"clInactiveBorder", clInactiveBorder},
    {"clAppWorkSpace", clAppWorkSpace},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},
    {"clInactiveCaptionText", clInactiveCaptionText},
    {"clBtnHighlight", clBtnHighlight},
    {"cl3DDkShadow", cl3DDkShadow},
    {"cl3DLight", cl3DLight},
    {"clInfoText", clInfoText},
    {"clInfoBk", clInfoBk},
    {"clHotLight", clHotLight},
    {"clGradientActiveCaption", clGradientActiveCaption},
    {"clGradientInactiveCaption", clGradientInactiveCaption},
    {"clMenuHighlight", clMenuHighlight},
    {"clMenuBar", clMenuBar},
};

// Upper-case names, with and without "CL", to values.
const QHash<QString, quint32> &ColourNames()
{
    // Built on the first call and kept for the life of the program; later calls return the same
    // table.
    static const QHash<QString, quint32> names = [] {
        QHash<QString, quint32> table;
        for (const TNamedColour &named : NamedColours) {
            const QString upper = QString::fromLatin1(named.Name).toUpper();
            table.insert(upper, named.Value);
            // Cutting two characters relies on every name starting with "cl": "clNavy" is stored
            // as "CLNAVY" and "NAVY".
            table.insert(upper.mid(2), named.Value);
        }
        return table;
    }();
    return names;
}

} // namespace

QColor ColorFromWin(quint32 color)
{
    if (color & 0x80000000u) {
        const quint32 index = color & 0xFFFFFFu;
        // Bits between the system bit and the index make the value invalid, as does an index past
        // the table: 0x8000000F is row 15, button face, while 0x8000001F would be row 31 of a
        // table ending at 30.
        if ((color & 0x7F000000u) || index >= std::size(SystemColours))
            return QColor();
        const TSystemColour &system = SystemColours[index];
        // The palette is read at each call, so a changed palette shows in the next result but not
        // in a QColor kept from before.
        if (qGuiApp)
            return QGuiApplication::palette().color(system.Group, system.Role);
        return QColor(system.Classic);
    }
    if (color & 0xFF000000u)
        return QColor(); // clNone, clDefault and other flagged values
    // The low byte is red: clSkyBlue, 0xF0CAA6, gives red A6, green CA, blue F0.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

bool WinColorFromName(QStringView name, quint32 &color)
{
    // Surrounding spaces and case do not matter: " navy " is looked up as "NAVY" and gives
    // 0x800000.
    const auto found = ColourNames().constFind(name.trimmed().toString().toUpper());
    // An unknown name leaves the caller's color untouched, so a default set beforehand survives.
    if (found == ColourNames().constEnd())
        return false;
    color = *found;
    return true;
}
