/*
 * Draws an upright box in a simple slanted view with a fill rising from its bottom. RarBarGeometry
 * alone turns the control's height and the progress range into pixel heights and a percentage;
 * paintEvent takes that result and builds the faces, the fill, the edges and the text from it,
 * later shapes covering earlier ones. The setters only store a value and ask for a repaint,
 * without checking it against the others. Since the geometry is worked out afresh at each paint,
 * Min, Max and Progress may be set in any order.
 */
#include "ui/Progress3D.h"

#include "ui/WinColors.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace {

// The rows of kSchemes fill these fields by position. As all of them have the same type, a changed
// order here still compiles but gives the faces the wrong colours.
struct TSchemeColours {
    quint32 EmptyLine, FilledLine, TopAndSide2, Side1, EmptyFrame1, EmptyFrame2, Empty1, Empty2, BottomFrame, Bottom,
        FilledFrame, FilledSide1, FilledSide2, Filled, Font;
};

// Indexed by TRBColorScheme.
constexpr TSchemeColours kSchemes[] = {
    // rcPurpleBlue
    {0xFFB0B0, 0xD060E0, 0xFF8080, 0xE06868, 0xA06868, 0xBF8080, 0xC06868, 0xDF8080, 0x64408C, 0x7A408C, 0x8060A0,
     0x823C96, 0x8848C0, 0xA060A0, 0x800080},
    // rcAcid
    {0xE0FFE0, 0x68A8E0, 0x80FF80, 0x68E068, 0x68A068, 0x80BF80, 0x68C068, 0x80DF80, 0x40648C, 0x407A8C, 0x60A0A0,
     0x3C8296, 0x4888C0, 0x60A0A0, 0xFFFF00},
    // rcLightGreen
    {0xFFE0E0, 0x98E068, 0xFF8080, 0xE06868, 0xA06868, 0xBF8080, 0xC06868, 0xDF8080, 0x648C40, 0x7A8C40, 0x80A060,
     0x82963C, 0x88C048, 0xA0A060, 0x489008},
    // rcLightBlue
    {0xC8E988, 0xD0A8A8, 0x88C048, 0x82963C, 0xA06868, 0xBF8080, 0x82963C, 0x88C048, 0xD05858, 0xE05858, 0xD08080,
     0xE06868, 0xFF8080, 0xE08080, 0x800080},
};

QColor C(quint32 win)
{
    return ColorFromWin(win);
}

// Leaves its brush and pen set on the painter, so whatever is drawn afterwards has to choose its
// own pen.
void Polygon(QPainter &painter, const QPolygon &points, quint32 fill, quint32 frame)
{
    painter.setBrush(C(fill));
    painter.setPen(C(frame));
    painter.drawPolygon(points);
}

} // namespace

TRarBarGeometry RarBarGeometry(int controlHeight, int y, int min, int max, int progress)
{
    TRarBarGeometry g;
    g.BoxHeight = controlHeight - y - 5;
    const int room = g.BoxHeight - 10;
    // Both cases would lead to a division by zero or a meaningless share, so fill and percentage
    // stay 0 while BoxHeight keeps its value for the drawing.
    if (g.BoxHeight == 0 || max == min)
        return g;
    // The differences are taken in double because the distance between two ints can exceed the
    // range of int. A range with max below min works too, as both signs cancel in the division.
    const double span = double(max) - double(min);
    const double done = double(progress) - double(min);
    if (room <= 0) {
        // no room for a fill: the percentage alone
        g.Percent = std::llround(100.0 * done / span);
        return g;
    }
    const double height = done / (span / room);
    // Taken from the height before rounding and limiting: progress 150 of 0..100 writes 150 %
    // although the fill stops at room.
    g.Percent = std::llround(height / (room * 0.01));
    const long long fill = std::llround(height);
    // Limited while still a long long, since a progress far outside the range could give a height
    // that does not fit an int.
    g.FillHeight = int(std::clamp<long long>(fill, 0, room));
    // Compares rounded pixels, not the progress, so it can come before 100 %: with room = 10,
    // progress 95 of 100 gives 9.5, rounded to 10, and the box counts as full.
    g.Full = g.FillHeight == room;
    return g;
}

TRarBar::TRarBar(QWidget *parent)
    : QWidget(parent)
    , m_color(clBtnFace)
{
    resize(60, 180);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    SetColorScheme(rcPurpleBlue);
}

void TRarBar::SetMin(int value)
{
    m_min = value;
    update();
}

void TRarBar::SetMax(int value)
{
    m_max = value;
    update();
}

void TRarBar::SetProgress(int value)
{
    m_progress = value;
    update();
}

void TRarBar::SetShowPercentage(bool on)
{
    m_showPercentage = on;
    update();
}

// Overwrites the public colour fields and the font colour, so individual colours must be set after
// the scheme. The scheme is used as an index into kSchemes unchecked and must be one of the enum's
// values.
void TRarBar::SetColorScheme(TRBColorScheme scheme)
{
    m_scheme = scheme;
    const TSchemeColours &c = kSchemes[scheme];
    EmptyLineColor = c.EmptyLine;
    FilledLineColor = c.FilledLine;
    TopColor = c.TopAndSide2;
    SideColor2 = c.TopAndSide2;
    SideColor1 = c.Side1;
    EmptyFrameColor1 = c.EmptyFrame1;
    EmptyFrameColor2 = c.EmptyFrame2;
    EmptyColor1 = c.Empty1;
    EmptyColor2 = c.Empty2;
    BottomFrameColor = c.BottomFrame;
    BottomColor = c.Bottom;
    FilledFrameColor = c.FilledFrame;
    FilledSideColor1 = c.FilledSide1;
    FilledSideColor2 = c.FilledSide2;
    FilledColor = c.Filled;
    m_fontColor = c.Font;
    update();
}

void TRarBar::SetX(int value)
{
    m_x = value;
    update();
}

void TRarBar::SetY(int value)
{
    m_y = value;
    update();
}

void TRarBar::SetColor(quint32 color)
{
    m_color = color;
    update();
}

void TRarBar::SetFontColor(quint32 color)
{
    m_fontColor = color;
    update();
}

TRarBarGeometry TRarBar::Geometry() const
{
    return RarBarGeometry(height(), m_y, m_min, m_max, m_progress);
}

void TRarBar::paintEvent(QPaintEvent *)
{
    // Qt paints through the widget's back buffer, so the picture reaches the
    // screen in one step as it is.
    QPainter painter(this);
    painter.fillRect(rect(), C(m_color));
    const TRarBarGeometry g = Geometry();
    const int H = g.BoxHeight;
    if (H < 0)
        return;
    const int X = m_x;
    const int Y = m_y;
    const int F = g.FillHeight;

    // The top and the two side faces of the whole box.
    const quint32 topEdges = g.Full ? FilledLineColor : EmptyLineColor;
    // When full, the fill's surface coincides with the top: with F = H - 10 its left corner Y + H
    // - 5 - F is Y + 5. The outline then takes the filled line colour.
    Polygon(painter, QPolygon({{X, Y + 5}, {X + 15, Y}, {X + 30, Y + 5}, {X + 15, Y + 10}}), TopColor, topEdges);
    Polygon(painter, QPolygon({{X, Y + 5}, {X + 15, Y + 10}, {X + 15, Y + H}, {X, Y + H - 5}}), SideColor1, SideColor1);
    Polygon(painter, QPolygon({{X + 15, Y + 10}, {X + 30, Y + 5}, {X + 30, Y + H - 5}, {X + 15, Y + H}}), SideColor2,
            SideColor2);

    if (F < 1) {
        // The empty bottom in two halves.
        Polygon(painter, QPolygon({{X, Y + H - 5}, {X + 15, Y + H - 10}, {X + 15, Y + H}}), EmptyColor1,
                EmptyFrameColor1);
        Polygon(painter, QPolygon({{X + 15, Y + H - 10}, {X + 30, Y + H - 5}, {X + 15, Y + H}}), EmptyColor2,
                EmptyFrameColor2);
    } else {
        // The fill is built from its base upwards: the base, two sides of height F, and last the
        // surface, which is the base moved up by F pixels.
        Polygon(painter, QPolygon({{X, Y + H - 5}, {X + 15, Y + H - 10}, {X + 30, Y + H - 5}, {X + 15, Y + H}}),
                BottomColor, BottomFrameColor);
        Polygon(painter, QPolygon({{X, Y + H - 5 - F}, {X + 15, Y + H - F}, {X + 15, Y + H}, {X, Y + H - 5}}),
                FilledSideColor1, FilledFrameColor);
        Polygon(painter,
                QPolygon({{X + 15, Y + H - F}, {X + 30, Y + H - 5 - F}, {X + 30, Y + H - 5}, {X + 15, Y + H}}),
                FilledSideColor2, FilledFrameColor);
        Polygon(painter,
                QPolygon({{X, Y + H - 5 - F}, {X + 15, Y + H - 10 - F}, {X + 30, Y + H - 5 - F}, {X + 15, Y + H - F}}),
                FilledColor, FilledFrameColor);
    }

    // The vertical edges: the empty colour above the fill level, the filled colour below it.
    auto edge = [&](int x, int top, int bottom) {
        // Each of the three edges is H - 10 long, the same as the fill's full range, so one F
        // divides them all. For X = 0, Y = 5, H = 170 and F = 80 the left edge runs from 10 to 170
        // and changes colour at 90.
        const int level = bottom - F;
        painter.setPen(C(EmptyLineColor));
        painter.drawLine(x, top, x, level);
        if (F >= 1) {
            painter.setPen(C(FilledLineColor));
            painter.drawLine(x, level, x, bottom);
        }
    };
    edge(X, Y + 5, Y + H - 5);
    edge(X + 15, Y + 10, Y + H);
    edge(X + 30, Y + 5, Y + H - 5);

    if (m_showPercentage) {
        const QString text = QString::number(g.Percent) + u'%';
        const int textHeight = fontMetrics().height();
        // The text stands on the height of the surface's front corner and rises with the fill. It
        // starts 3 pixels right of the box; a control narrower than that gives it a width of 0,
        // not a negative one.
        const int level = Y + H - F;
        painter.setPen(C(m_fontColor));
        painter.drawText(QRect(X + 33, level - textHeight, std::max(0, width() - X - 33), textHeight),
                         Qt::AlignLeft | Qt::AlignBottom, text);
    }
}
