/*
 * Draws line, area, bar, pie and doughnut charts in a widget and finds the element under the
 * mouse. A property writer stores its field and calls Changed, which runs Recalculate: shares,
 * extents, layout and pixel positions, in that order, since each step reads the one before.
 * Painting and hit testing then work from the same work array and plot rectangle, mostly through
 * one routine per kind steered by Ctx. Hover, hint window and focus mark rest on the last hit and
 * are dropped when the geometry changes.
 */
#include "printing/SChart.h"

#include "core/Format.h"
#include "ui/WinColors.h"

#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace {

// Upper limit for the series count and for the point count, so the store holds at most 1024 × 1024
// = 1048576 values.
constexpr int MaxCount = 1024;
constexpr double Pi = std::numbers::pi;

constexpr quint32 DefaultPalette[12] = {0xFF0000, 0x0000FF, 0x00FF00, 0xFFFF00, 0x00FFFF, 0xFF00FF,
                                        0x800000, 0x000080, 0x008000, 0x808000, 0x008080, 0x800080};

// Nearest integer, halves to even. Adding and taking away 1.5 × 2^52 leaves
// the value rounded in the default rounding mode (to nearest, ties to even)
// without a library call: the mapping rounds a million values per fill.
int rnd(double x)
{
    constexpr double Shift = 6755399441055744.0;
    if (std::abs(x) < 1e9) {
        // Between 2^52 and 2^53 neighbouring doubles are 1 apart, so the sum itself has to round:
        // 2.5 gives 2 and 3.5 gives 4. The sum must be held as a double before the subtraction, or
        // nothing is rounded.
        const double t = x + Shift;
        return int(t - Shift);
    }
    // A NaN fails the comparison above and lands here; an infinity goes on to the clamped result,
    // so the conversion to int stays defined.
    if (std::isnan(x))
        return 0;
    return x > 0 ? 1000000000 : -1000000000; // far outside any picture
}

// Axis labels, pie labels and hints share this number text, so Layout measures the same strings
// that are drawn later.
QString FloatText(double v)
{
    return Format(u"%g", {v});
}

// The corners go round the rectangle in order; swapped coordinates are fine, as the outline stays
// the same.
QPolygon RectPoly(int x1, int y1, int x2, int y2)
{
    return QPolygon({QPoint(x1, y1), QPoint(x2, y1), QPoint(x2, y2), QPoint(x1, y2)});
}

// The corners may come in either order and all four edges count as inside.
bool InRect(const QPoint &pt, int x1, int y1, int x2, int y2)
{
    return pt.x() >= std::min(x1, x2) && pt.x() <= std::max(x1, x2) && pt.y() >= std::min(y1, y2) &&
           pt.y() <= std::max(y1, y2);
}

// Puts the corners in order for a hit's Rect. Hits on pies and on whole areas do not come through
// here, because there the Rect fields carry other numbers than corners.
TSChartRect MakeRect(int x1, int y1, int x2, int y2)
{
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// The angle of a cumulative share in percent: slices start at the top and run
// clockwise on screen.
double PercentAngle(double percent)
{
    // With y growing downwards a rising angle turns clockwise: 0 % gives -pi/2 (top), 25 % gives 0
    // (right) and 50 % gives pi/2 (bottom).
    return percent * 0.01 * 2 * Pi - Pi / 2;
}

// An offset from the centre, not a position. With half set the vertical part is halved, which
// gives the flattened ellipse of the 3D pies.
QPoint PolarPoint(double r, bool half, double angle)
{
    return QPoint(rnd(std::cos(angle) * r), rnd(std::sin(angle) * r * (half ? 0.5 : 1.0)));
}

// The clockwise screen angle of a vector, from -pi/2 to 3pi/2.
double VectorAngle(double dx, double dy)
{
    // Vertical vectors are settled before the division by dx; the zero vector ends up here too and
    // gives pi/2.
    if (dx == 0)
        return dy < 0 ? -Pi / 2 : Pi / 2;
    if (dy == 0)
        return dx > 0 ? 0 : Pi;
    // The quadrant is put back by hand so that the range matches PercentAngle. For (-1, -1) a is
    // pi/4 and the result 5pi/4, the same angle that PercentAngle gives for 87.5 %.
    const double a = std::atan(std::abs(dy / dx));
    if (dx > 0)
        return dy > 0 ? a : -a;
    return dy > 0 ? Pi - a : Pi + a;
}

// Qt's counter-clockwise sixteenths of a degree for a clockwise screen angle.
int Sixteenths(double angle)
{
    // The sign turns the direction round, as Qt counts counter-clockwise: the top, -pi/2, becomes
    // 1440, which is 90 degrees.
    return rnd(-angle * 180.0 / Pi * 16.0);
}

QRegion EllipseRegion(int l, int t, int r, int b)
{
    return QRegion(QRect(l, t, r - l, b - t), QRegion::Ellipse);
}

// NiceScale's rounding of M to two significant decimal digits (halves up):
// the mantissa (10..99) and the exponent.
void TwoDigits(double m, int &mantissa, int &exponent)
{
    char buf[64];
    // m must be finite and above zero, since the digits are read from fixed places. 1234.5 prints
    // as 1.23450000000000e+03 and gives mantissa 12 with exponent 2, that is 12e2.
    std::snprintf(buf, sizeof buf, "%.14e", m); // d.dddddddddddddde±x: 15 digits
    const int e = std::atoi(std::strchr(buf, 'e') + 1);
    int d1 = buf[0] - '0', d2 = buf[2] - '0', d3 = buf[3] - '0';
    int v = d1 * 10 + d2 + (d3 >= 5 ? 1 : 0);
    exponent = e - 1;
    // Rounding up can reach three digits: 9.96 gives 99 + 1 = 100, which becomes mantissa 10 with
    // the exponent raised from -1 to 0.
    if (v >= 100) {
        v /= 10;
        ++exponent;
    }
    mantissa = v;
}

} // namespace

// --- legend ---------------------------------------------------------------

void TLegend::Fire()
{
    if (OnChange)
        OnChange();
}
void TLegend::SetVisible(bool v)
{
    m_visible = v;
    Fire();
}
void TLegend::SetFrame(bool v)
{
    m_frame = v;
    Fire();
}
void TLegend::SetColor(quint32 v)
{
    m_color = v;
    Fire();
}
void TLegend::SetAlignment(TLegendAlignment v)
{
    m_alignment = v;
    Fire();
}
// OnChange is left out of the copy, so the legend goes on reporting to its own chart, and the four
// settings cause one refresh instead of four.
void TLegend::Assign(const TLegend &o)
{
    m_visible = o.m_visible;
    m_frame = o.m_frame;
    m_color = o.m_color;
    m_alignment = o.m_alignment;
    Fire();
}

// --- drawing and hit-testing context ---------------------------------------

// One routine per kind serves drawing (painter set) and hit testing (the
// point and the hit to fill).
struct TSChart::Ctx {
    // Null means hit testing; the kind routines must then not draw, as the drawing helpers below
    // use the painter unchecked.
    QPainter *p = nullptr;
    QPoint pt;
    // Belongs to the caller of HitTest and is filled through Set; it stays null while drawing.
    TSChartHit *hit = nullptr;
    bool found = false;
    // The outline colour for Poly, set when drawing.
    QColor fore;

    bool Drawing() const { return p != nullptr; }
    bool Done() const { return found; }

    // A polygon outlined in the fore colour and filled (alternate rule).
    void Poly(const QPolygon &poly, const QColor &fill)
    {
        // A pen of width 0 is one pixel wide in Qt whatever the painter's scale.
        p->setPen(QPen(fore, 0));
        p->setBrush(fill);
        p->drawPolygon(poly, Qt::OddEvenFill);
    }
    // The Qt test need not count a point lying on a corner, so an exact match with a vertex is
    // added.
    bool Contains(const QPolygon &poly) const { return poly.containsPoint(pt, Qt::OddEvenFill) || poly.contains(pt); }
    // Callers stop searching after this, so the first match wins. What r holds depends on the
    // kind: the element's rectangle, the cumulative shares of a pie slice, or nothing of use for a
    // whole stacked area. DrawFocus reads it back by the same rule.
    void Set(int series, int point, const TSChartRect &r)
    {
        hit->Series = series;
        hit->Point = point;
        hit->Rect = r;
        found = true;
    }
    // The rectangle as a filled polygon, right and bottom edges included.
    void FillRectPolygon(int x1, int y1, int x2, int y2, const QColor &c) { Poly(RectPoly(x1, y1, x2, y2), c); }
    // The strip between an edge and the same edge moved by (d, -d), which is how depth is shown
    // throughout. Depth runs up to the right at 45 degrees, so an edge that rises more steeply
    // shows its other face and takes the side colour: (0, 100) to (20, 50) is side, (0, 100) to
    // (80, 50) is face.
    void ExtrudedEdge(int x1, int y1, int x2, int y2, int d, const QColor &face, const QColor &side, bool outline = false)
    {
        const QPolygon poly({QPoint(x1, y1), QPoint(x1 + d, y1 - d), QPoint(x2 + d, y2 - d), QPoint(x2, y2)});
        // The outline stays open along the front edge and has no fill, so the walls behind it
        // remain visible; it marks the zero plane.
        if (outline) {
            p->setPen(QPen(fore, 0));
            p->drawPolyline(poly);
            return;
        }
        Poly(poly, (x2 - x1 < y1 - y2 && y1 > y2) ? side : face);
    }
    // (x1, y1) must be the upper left corner, as the top and side faces are built on it. Stacked
    // bars leave out the face that the next segment would cover and draw the outermost one
    // themselves.
    void Box3D(int x1, int y1, int x2, int y2, int d, const QColor &front, const QColor &side, bool top, bool withSide)
    {
        Poly(RectPoly(x1, y1, x2, y2), front);
        if (top)
            Poly(QPolygon({QPoint(x1, y1), QPoint(x2, y1), QPoint(x2 + d, y1 - d), QPoint(x1 + d, y1 - d)}), front);
        if (withSide)
            Poly(QPolygon({QPoint(x2, y2), QPoint(x2, y1), QPoint(x2 + d, y1 - d), QPoint(x2 + d, y2 - d)}), side);
    }
};

// --- construction and store -------------------------------------------------

TSChart::TSChart(QWidget *parent)
    : QWidget(parent), m_foreColor(clWindowText), m_backColor(clWindow), m_gridColor(clBtnShadow),
      m_wallColor(clBtnFace)
{
    setObjectName(QStringLiteral("TSChart"));
    resize(320, 220);
    // Promises Qt that the paint covers every pixel, which DrawChart keeps by filling the whole
    // rectangle first; without that fill old screen content would show through.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Hints need move events while no button is held down.
    setMouseTracking(true);
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(8);
    setFont(f);
    m_titleFont = QFont(QStringLiteral("Arial"));
    m_titleFont.setPointSize(8);
    // Every legend setting can move the plot, so a legend change asks for the full layout.
    m_legend.OnChange = [this] { Changed(1); };
    m_nSeries = 2;
    m_nPoint = 6;
    // With old counts of zero nothing is copied and each series, point and colour gets its
    // default.
    ResizeStore(0, 0);
    // The counts were set without their setters, so the full layout is requested by hand.
    m_level = 1;
    Recalculate();
}

// The hint window has no parent, so Qt would not delete it along with the chart.
TSChart::~TSChart()
{
    HideHintWindow();
}

// Call it after the new counts are stored, with the old ones as arguments. Values, names, markers
// and colours that still fit are kept; new ones get defaults and the surplus is dropped.
void TSChart::ResizeStore(int oldSeries, int oldPoint)
{
    if (m_nSeries < 1 || m_nPoint < 1) {
        m_values.clear();
        m_colors.clear();
        m_markers.clear();
        m_work.clear();
        return;
    }
    const std::vector<double> old = std::move(m_values);
    m_values.assign(size_t(m_nSeries) * m_nPoint, 0.0);
    // The old store must be read with the old row length: with six points, value (2, 1) sat at
    // index 1 × 6 + 0 = 6. A plain resize would push the rows out of step once the point count
    // changes.
    for (int s = 1; s <= std::min(oldSeries, m_nSeries); ++s)
        for (int p = 1; p <= std::min(oldPoint, m_nPoint); ++p)
            m_values[Idx(s, p)] = old[size_t(s - 1) * oldPoint + (p - 1)];
    m_markers.resize(m_nSeries);
    // New series take the marker shapes 1 to 5 in turn, so series 6 starts again at 1; the markers
    // of existing series stay.
    for (int s = oldSeries + 1; s <= m_nSeries; ++s)
        m_markers[s - 1] = (s - 1) % 5 + 1;
    ResizeWork();
    // Colours are looked up by series, but by point in pies, so the list is as long as the larger
    // count: 2 series with 6 points need 6 colours. Colour 13 starts the palette over.
    const int oldMax = std::max(oldSeries, oldPoint);
    const int newMax = std::max(m_nSeries, m_nPoint);
    m_colors.resize(newMax);
    for (int i = oldMax + 1; i <= newMax; ++i)
        m_colors[i - 1] = DefaultPalette[(i - 1) % 12];
    while (m_seriesNames.size() < m_nSeries)
        m_seriesNames << QString();
    while (m_seriesNames.size() > m_nSeries)
        m_seriesNames.removeLast();
    while (m_pointLabels.size() < m_nPoint)
        m_pointLabels << QString();
    while (m_pointLabels.size() > m_nPoint)
        m_pointLabels.removeLast();
}

// Kinds that show shares of 100 % need two numbers per value: the pixel position at 2i and the
// share at 2i + 1. The rest need one, a share for pies and a pixel position otherwise. Counts and
// kind must be final before this runs, and it must run before Recalculate, which indexes by them.
void TSChart::ResizeWork()
{
    const size_t n = size_t(m_nSeries) * m_nPoint;
    m_work.assign(S100Kind() ? 2 * n : n, 0);
}

// --- property writers ------------------------------------------------------

// Stores a property and asks for the refresh of the given level.
template <class T> void TSChart::Store(T &field, const T &value, int level)
{
    // The field is written first because Changed computes the new geometry from the fields.
    field = value;
    Changed(level);
}


// A count outside 1 to 1024 is ignored and the chart stays as it is. The old count is saved
// because ResizeStore needs it to find the old rows.
void TSChart::SetNSeries(int n)
{
    if (n < 1 || n > MaxCount)
        return;
    const int old = m_nSeries;
    m_nSeries = n;
    ResizeStore(old, m_nPoint);
    Changed(1);
}

// The same limits as for the series; here the row length of the store changes, so the kept values
// move to new indices.
void TSChart::SetNPoint(int n)
{
    if (n < 1 || n > MaxCount)
        return;
    const int old = m_nPoint;
    m_nPoint = n;
    ResizeStore(m_nSeries, old);
    Changed(1);
}

// The work array is resized before Changed: 2 series with 6 points need 12 numbers for plain bars
// but 24 for bars with shares, and MapPixels would otherwise write past the end.
void TSChart::SetKind(TCKind kind)
{
    m_kind = kind;
    ResizeWork();
    Changed(1);
}

void TSChart::SetOptions(TCOptions options)
{
    Store(m_options, options, 1);
}

void TSChart::SetTitle(const QString &text)
{
    Store(m_title, text, 1);
}
void TSChart::SetTopCaption(const QString &text)
{
    Store(m_topCaption, text, 1);
}
void TSChart::SetLeftCaption(const QString &text)
{
    Store(m_leftCaption, text, 1);
}
void TSChart::SetBottomCaption(const QString &text)
{
    Store(m_bottomCaption, text, 1);
}
void TSChart::SetTitleFont(const QFont &font)
{
    Store(m_titleFont, font, 1);
}
// Zero and negative widths are ignored, so the smallest border that can be set is one pixel.
void TSChart::SetBorderWidth(int width)
{
    if (width <= 0)
        return;
    m_borderWidth = width;
    Changed(1);
}
// Colours do not touch the geometry, so the four colour setters ask for level 0, a repaint without
// a new layout.
void TSChart::SetForeColor(quint32 color)
{
    Store(m_foreColor, color, 0);
}
void TSChart::SetBackColor(quint32 color)
{
    Store(m_backColor, color, 0);
}
void TSChart::SetGridColor(quint32 color)
{
    Store(m_gridColor, color, 0);
}
void TSChart::SetWallColor(quint32 color)
{
    Store(m_wallColor, color, 0);
}
void TSChart::SetChart3D(bool on)
{
    m_chart3D = on;
    ResizeWork();
    Changed(1);
}
// A width of 0 is allowed and leaves out the line, so that only markers can remain. The flat line
// chart is the one place that uses the width, hence no repaint for the others.
void TSChart::SetLineWidth(int width)
{
    if (width < 0)
        return;
    m_lineWidth = width;
    if (m_kind == ckLine && !m_chart3D)
        Changed(0);
}
// The depth as a percentage of a category's or bar's slot, from 1 to 100. Layout takes the depth
// out of the plot, so the whole layout changes.
void TSChart::SetPercent3D(int percent)
{
    if (percent < 1 || percent > 100)
        return;
    m_percent3D = percent;
    Changed(1);
}
void TSChart::SetXAxis(TAxisOptions options)
{
    Store(m_xAxis, options, 1);
}
void TSChart::SetYAxis(TAxisOptions options)
{
    Store(m_yAxis, options, 1);
}
// The hover state is cleared while hints are still on, so no hint window or focus mark is left
// behind.
void TSChart::SetShowHint(bool on)
{
    if (!on)
        ClearHover();
    m_showHint = on;
}
void TSChart::SetChartFont(const QFont &font)
{
    // No Changed call is needed here: Qt reports the new font through changeEvent.
    setFont(font);
}

// Catches a new font from whatever source, including one inherited from a parent widget, since
// text heights and widths decide the layout.
void TSChart::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        Changed(1);
    QWidget::changeEvent(event);
}

// --- operations ------------------------------------------------------------

void TSChart::SetValue(int series, int point, double value)
{
    // A value that is not a number (or infinite) has no place on a scale.
    if (series < 1 || series > m_nSeries || point < 1 || point > m_nPoint || !std::isfinite(value))
        return;
    // Level 2 spares the text measuring, and the layout too while the extents stay the same, which
    // matters when a large chart is filled value by value.
    m_values[Idx(series, point)] = value;
    Changed(2);
}

// Numbers outside the store read as 0, which the caller cannot tell from a stored zero.
double TSChart::Value(int series, int point) const
{
    if (series < 1 || series > m_nSeries || point < 1 || point > m_nPoint)
        return 0;
    return m_values[Idx(series, point)];
}

// The index means a series, or a point in pies, and is valid up to the larger of the two counts.
void TSChart::SetDataColor(int index, quint32 color)
{
    if (index < 1 || index > int(m_colors.size()))
        return;
    m_colors[index - 1] = color;
    Changed(0);
}

quint32 TSChart::DataColor(int index) const
{
    return index >= 1 && index <= int(m_colors.size()) ? m_colors[index - 1] : 0;
}

// The legend's width depends on the names, so this takes a full layout.
void TSChart::SetSeriesName(int series, const QString &text)
{
    if (series < 1 || series > m_nSeries)
        return;
    m_seriesNames[series - 1] = text;
    Changed(1);
}

void TSChart::SetPointLabel(int point, const QString &text)
{
    if (point < 1 || point > m_nPoint)
        return;
    // An empty text is stored as a dash, so it does not bring back the default label; an unset or
    // cleared label does.
    m_pointLabels[point - 1] = text.isEmpty() ? QStringLiteral("-") : text;
    Changed(1);
}

// Part 1 clears the values, 2 the series names, 3 the point labels and 0 all three; other numbers
// are ignored. Colours and markers stay.
void TSChart::Clear(int part)
{
    if (part < 0 || part > 3)
        return;
    if (part == 0 || part == 1)
        std::fill(m_values.begin(), m_values.end(), 0.0);
    if (part == 0 || part == 2)
        for (QString &s : m_seriesNames)
            s.clear();
    if (part == 0 || part == 3)
        for (QString &s : m_pointLabels)
            s.clear();
    Changed(1);
}

// An unset name falls back to its number, for instance Series 3, so the legend has text to show.
QString TSChart::SeriesName(int series) const
{
    if (series >= 1 && series <= m_seriesNames.size() && !m_seriesNames[series - 1].isEmpty())
        return m_seriesNames[series - 1];
    return QStringLiteral("Series %1").arg(series);
}

QString TSChart::PointLabel(int point) const
{
    if (point >= 1 && point <= m_pointLabels.size() && !m_pointLabels[point - 1].isEmpty())
        return m_pointLabels[point - 1];
    // An unset label reads Slice 3 in a pie and plain 3 elsewhere, so it follows a change of kind.
    return PieKind() ? QStringLiteral("Slice %1").arg(point) : QString::number(point);
}

double TSChart::PercentOf(int series, int point) const
{
    if (series < 1 || series > m_nSeries || point < 1 || point > m_nPoint)
        return 0;
    // Shares are kept in hundredths of a percent: 2537 gives 25.37. For the 100 % kinds the sign
    // of the value is kept. Kinds without shares return 0.
    if (S100Kind() || PieKind())
        return Work(series, point, true) / 100.0;
    return 0;
}

int TSChart::Marker(int series) const
{
    return series >= 1 && series <= m_nSeries ? m_markers[series - 1] : 0;
}

// Reads the number that the last Recalculate left for a value. The share flag counts only where
// both numbers exist; a pie returns its share and the other kinds their pixel position whatever
// the flag says.
int TSChart::Work(int series, int point, bool share) const
{
    if (series < 1 || series > m_nSeries || point < 1 || point > m_nPoint)
        return 0;
    const size_t i = Idx(series, point);
    if (S100Kind())
        return m_work[2 * i + (share ? 1 : 0)];
    return m_work[i];
}

int TSChart::TextHeight() const
{
    return QFontMetrics(font()).height();
}

// --- refresh ---------------------------------------------------------------

void TSChart::Changed(int level)
{
    // Level 1 means a full layout, 2 changed values and 0 just a repaint. The handler is called
    // before the new geometry exists, so it sees the new property but still the old positions.
    if (OnChange)
        OnChange(this);
    // A full layout that is already due is not lowered to level 2.
    if (level == 1 || m_level == 1)
        m_level = 1;
    else if (level == 2)
        m_level = 2;
    if (m_level != 0) {
        // The remembered hit holds coordinates of the old geometry, so it has to go before that is
        // replaced.
        if (m_showHint)
            ClearHover();
        Recalculate();
        // The next mouse move is swallowed by mouseMoveEvent, so the hint does not pop up again at
        // once after a change.
        m_skipHint = true;
    }
    // Set for level 0 as well: even a mere colour change makes the buffered image stale.
    m_bufferDirty = true;
    update();
}

// The order is fixed: the extents of the 100 % kinds are taken from the shares, Layout needs the
// extents, and MapPixels needs the zero line and plot rectangle from Layout.
void TSChart::Recalculate()
{
    if (m_nSeries < 1 || m_nPoint < 1) {
        m_level = 0;
        return;
    }
    ComputeShares();
    if (m_level == 2) {
        // Pies have no value scale, so their extents are not looked at when a value changes.
        if (!PieKind()) {
            double neg = 0, pos = 0;
            ComputeExtents(neg, pos);
            // If the highest and lowest ends stay put, the layout holds. With a 90 in the chart,
            // changing another value from 40 to 30 goes straight to the pixel mapping. Passing
            // false reuses the text sizes measured before.
            if (neg != m_rawNeg || pos != m_rawPos) {
                m_rawNeg = neg;
                m_rawPos = pos;
                Layout(false);
            }
        }
    } else if (m_level == 1) {
        ComputeExtents(m_rawNeg, m_rawPos);
        Layout(true);
    }
    // Needed even when the layout was kept, because the changed value itself still has to move.
    MapPixels();
    m_level = 0;
}

void TSChart::ComputeShares()
{
    const bool s100 = S100Kind();
    if (s100) {
        // The 100 % kinds share out each point among the series. The sum uses absolute values
        // while the share keeps its sign: 30 and -10 give a sum of 40 and shares of 7500 and
        // -2500.
        for (int p = 1; p <= m_nPoint; ++p) {
            double sum = 0;
            for (int s = 1; s <= m_nSeries; ++s)
                sum += std::abs(m_values[Idx(s, p)]);
            for (int s = 1; s <= m_nSeries; ++s)
                m_work[2 * size_t(Idx(s, p)) + 1] = sum != 0 ? rnd(m_values[Idx(s, p)] / sum * 10000) : 0;
        }
    } else if (PieKind()) {
        // Pies share out each series among its points and ignore signs: 1, 2 and 5 give 1250, 2500
        // and 6250.
        for (int s = 1; s <= m_nSeries; ++s) {
            double sum = 0;
            for (int p = 1; p <= m_nPoint; ++p)
                sum += std::abs(m_values[Idx(s, p)]);
            // With nothing but zeros the divisor becomes 1, so the shares come out as 0 instead of
            // NaN.
            if (sum == 0)
                sum = 1;
            for (int p = 1; p <= m_nPoint; ++p)
                m_work[Idx(s, p)] = rnd(std::abs(m_values[Idx(s, p)]) / sum * 10000);
        }
    }
}

// Finds how far the chart reaches to both sides of zero. nNeg is the distance below zero as a
// positive number, and both start at 0, so the zero line is part of the scale even if the values
// are far from it.
void TSChart::ComputeExtents(double &nNeg, double &nPos) const
{
    nNeg = nPos = 0;
    const bool s100 = S100Kind();
    auto val = [&](int s, int p) { return s100 ? double(m_work[2 * size_t(Idx(s, p)) + 1]) : m_values[Idx(s, p)]; };
    switch (m_kind) {
    case ckSBar:
    case ckSHBar:
    case ckS100Bar:
    case ckS100HBar:
        // Positive and negative parts pile up on their own sides of zero: 5, -3 and 4 reach 9 up
        // and 3 down.
        for (int p = 1; p <= m_nPoint; ++p) {
            double pos = 0, neg = 0;
            for (int s = 1; s <= m_nSeries; ++s) {
                const double v = val(s, p);
                if (v >= 0)
                    pos += v;
                else
                    neg -= v;
            }
            nPos = std::max(nPos, pos);
            nNeg = std::max(nNeg, neg);
        }
        break;
    case ckSArea:
    case ckS100Area:
        // In 3D the areas fill the full 100 %, so no search is needed. 90 is chosen because Layout
        // turns a mantissa of 90 into a scale up to 100 in 5 steps; it is already in percent and
        // must skip the conversion below.
        if (m_kind == ckS100Area && m_chart3D) {
            nPos = 90;
            return;
        }
        for (int p = 1; p <= m_nPoint; ++p) {
            double run = 0;
            for (int s = 1; s <= m_nSeries; ++s) {
                const double v = val(s, p);
                // Flat areas run up and down with the sign, so every intermediate edge may be the
                // extreme: 5, -3 and 4 run 5, 2, 6. In 3D absolute values are stacked, so the last
                // edge is the highest.
                run += m_chart3D ? std::abs(v) : v;
                if (!m_chart3D) {
                    nPos = std::max(nPos, run);
                    nNeg = std::max(nNeg, -run);
                }
            }
            if (m_chart3D)
                nPos = std::max(nPos, run);
        }
        break;
    default: {
        double hi = 0, lo = 0;
        for (double v : m_values) {
            hi = v > hi ? v : hi;
            lo = v < lo ? v : lo;
        }
        nPos = hi;
        nNeg = -lo;
    }
    }
    if (s100) {
        // Rounded shares may miss the full sum, as three equal series give 3 × 3333 = 9999, so
        // whatever exceeds 90 % counts as 100 %. Then both go from hundredths of a percent to
        // percent.
        if (nPos > 9000)
            nPos = 10000;
        if (nNeg > 9000)
            nNeg = 10000;
        nPos *= 0.01;
        nNeg *= 0.01;
    }
}

// --- layout ----------------------------------------------------------------

void TSChart::Layout(bool measure)
{
    // Works from the outside inwards: scale first, then title, legend, captions, labels and depth
    // each take a strip, and the rest is the plot. With measure false the title height and legend
    // width from the last full layout are used again.
    const QFontMetrics fm(font());
    const int h = fm.height(), hh = h / 2;

    // Scale.
    m_nNeg = m_rawNeg;
    m_nPos = m_rawPos;
    // A chart of zeros has nothing to scale by and gets the range 0 to 1 in 4 steps.
    if (m_nNeg == 0 && m_nPos == 0) {
        m_nPos = 1;
        m_div = 4;
    } else {
        // The side that reaches further sets the step; the other side gets whole steps of the same
        // size, so that zero falls on a grid line.
        const bool posLarger = m_nPos >= m_nNeg;
        int mant = 0, exp = 0;
        TwoDigits(posLarger ? m_nPos : m_nNeg, mant, exp);
        static const int tops[][3] = {{10, 15, 3}, {15, 20, 4}, {20, 25, 5}, {25, 30, 3}, {30, 40, 4},
                                      {40, 50, 5}, {50, 60, 3}, {60, 80, 4}, {80, 90, 3}, {90, 100, 5}};
        int top = 100, d = 5;
        // There is no break on purpose: the rows ascend and the last one that fits wins. 73 passes
        // the rows up to 60 and gets 80 in 4 steps of 20.
        for (const auto &row : tops)
            if (mant >= row[0]) {
                top = row[1];
                d = row[2];
            }
        // Reading the number from text gives the double nearest to the decimal value; multiplying
        // by a power of ten could be slightly off and show in the labels.
        const double larger = std::strtod(QStringLiteral("%1e%2").arg(top).arg(exp).toLatin1().constData(), nullptr);
        const double step = larger / d;
        double &other = posLarger ? m_nNeg : m_nPos;
        (posLarger ? m_nPos : m_nNeg) = larger;
        int j = 0;
        if (other > 0) {
            j = 1;
            // Steps are added until the end lies strictly beyond the value. With a step of 20 and
            // 25 below zero, j becomes 2 and the scale runs from -40 to 80.
            while (j * step <= other)
                ++j;
            other = j * step;
        }
        m_div = d + j;
        // The number of steps from the positive end down to zero: 4 of the 6 in the range -40 to
        // 80.
        m_zeroDiv = posLarger ? d : j;
    }
    // Without a negative part zero is the last line; the all-zero chart gets its zero line from
    // here.
    if (m_nNeg == 0)
        m_zeroDiv = m_div;

    // Title, legend and captions.
    int wl = m_borderWidth, wt = m_borderWidth, wr = width() - m_borderWidth, wb = height() - m_borderWidth;
    if (!m_title.isEmpty()) {
        const QFontMetrics tf(m_titleFont);
        // Text is measured only in a full layout, as names and fonts cannot have changed
        // otherwise.
        if (measure)
            m_measTitleH = tf.height();
        m_titlePos = QPoint((width() - tf.horizontalAdvance(m_title)) / 2, wt);
        wt += m_measTitleH + m_measTitleH / 2;
    }
    // A pie's legend lists the slices, the other legends the series.
    const int items = PieKind() ? m_nPoint : m_nSeries;
    if (m_legend.Visible()) {
        if (measure) {
            int w = 0;
            for (int i = 1; i <= items; ++i)
                w = std::max(w, fm.horizontalAdvance(PieKind() ? PointLabel(i) : SeriesName(i)));
            m_measLegendW = w;
        }
        m_legendW = m_measLegendW;
        if (m_legend.Alignment() == laTop || m_legend.Alignment() == laBottom) {
            const int c = 2 * h + m_legendW + hh;
            int cols = std::clamp(wr / std::max(c, 1), 1, items);
            // Takes the fewest columns that need no extra row. With 5 items and room for 4 columns
            // there are 2 rows; 3 columns still make 2 rows, but 2 would make 3, so it stops at 3.
            while (cols > 1 && (items - 1) / (cols - 1) + 1 == (items - 1) / cols + 1)
                --cols;
            m_legendColumns = cols;
            const int rows = (items - 1) / cols + 1;
            // The text rows with their gaps, half a line of padding above and below, and one line
            // of space towards the plot; that last line is left out of the legend's rectangle.
            const int l = (rows - 1) * (h / 4 + 2) + (rows + 2) * h;
            if (m_legend.Alignment() == laBottom) {
                m_legendRect.Bottom = wb;
                wb -= l;
                m_legendRect.Top = wb + h;
            } else {
                m_legendRect.Top = wt;
                wt += l;
                m_legendRect.Bottom = wt - h;
            }
        } else {
            int e = 3 * h + m_legendW + hh;
            // A legend at the side may take about half the width; the text width shrinks to match
            // and DrawLegend shortens the names to it.
            if (e > wr / 2) {
                e = wr / 2;
                m_legendW = e - 3 * h - hh;
            }
            m_legendColumns = 1;
            if (m_legend.Alignment() == laRight) {
                m_legendRect.Right = wr;
                wr -= e;
                m_legendRect.Left = wr + h;
            } else {
                m_legendRect.Left = wl;
                wl += e;
                m_legendRect.Right = wl - h;
            }
        }
    }
    if (!m_topCaption.isEmpty()) {
        m_topCaptionY = wt;
        wt += h + hh;
    }
    if (!m_leftCaption.isEmpty() && m_kind != ckPie) {
        m_leftCaptionX = wl;
        wl += h + hh;
    }
    if (!m_bottomCaption.isEmpty()) {
        wb -= h + hh;
        m_bottomCaptionY = wb + hh;
    }
    m_plot = {wl, wt, wr, wb};
    // Reset here, so flat charts and pies have a depth of 0.
    m_depth = 0;

    if (PieKind()) {
        if (m_options & (coPieShowLabel | coPieShowPercent | coPieShowValue)) {
            int lw = 0, lh = 0;
            for (int s = 1; s <= (m_kind == ckPie ? 1 : m_nSeries); ++s)
                for (int p = 1; p <= m_nPoint; ++p) {
                    // The size comes from the label text with its line marks turned into line
                    // feeds, as drawn later; the huge rectangle keeps lines from wrapping.
                    const QRect r = fm.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft,
                                                    QString(PieLabel(s, p)).replace(QLatin1Char('\r'), QLatin1Char('\n')));
                    lw = std::max(lw, r.width());
                    lh = std::max(lh, r.height());
                }
            m_pieLabelW = lw + hh;
            m_pieLabelH = lh + hh;
            // A pie's labels stand outside it and need their full size on both sides; in a
            // doughnut they lie on the rings, so a quarter is enough.
            const int dx = m_kind == ckPie ? m_pieLabelW : m_pieLabelW / 4;
            const int dy = m_kind == ckPie ? m_pieLabelH : m_pieLabelH / 4;
            m_plot.Left += dx;
            m_plot.Right -= dx;
            m_plot.Top += dy;
            m_plot.Bottom -= dy;
        }
        const int a = m_plot.Right - m_plot.Left, b = m_plot.Bottom - m_plot.Top;
        int pw, ph;
        if (!m_chart3D) {
            pw = ph = std::min(a, b);
        } else {
            pw = a;
            // A 3D pie is an ellipse half as high as wide, plus a rim of a tenth of the width.
            ph = a / 10 + a / 2;
            if (ph > b) {
                // If the height is short, the width follows from it: a height of 100 gives h2 =
                // 80, a width of 160 and a total height of 16 + 80 = 96.
                const int h2 = b - (2 * b) / 10;
                pw = 2 * h2;
                ph = pw / 10 + pw / 2;
            }
        }
        if (pw % 2 == 0)
            --pw;
        const int l = m_plot.Left + (a - pw) / 2, t = m_plot.Top + (b - ph) / 2;
        m_plot = {l, t, l + pw, t + ph};
        // The rim is taken off again, so the plot holds just the upper face; DrawPies and
        // PieHitTest add it back as W / 10.
        if (m_chart3D)
            m_plot.Bottom -= pw / 10;
    } else {
        // Axis label space.
        if (m_xAxis & aoLabel) {
            int space = h;
            // Labels beside the axis or turned upright need the width of the widest text; level
            // labels below need one line of height.
            if (Horizontal() || (m_options & coRotateBottomLabel)) {
                const int n = CategoryCount();
                for (int i = 1; i <= n; ++i)
                    space = std::max(space, fm.horizontalAdvance(CategoryLabel(i)));
            }
            space += hh;
            if (Horizontal())
                m_plot.Left += space;
            else
                m_plot.Bottom -= space;
        }
        if (m_yAxis & aoLabel) {
            int space = h;
            if (!Horizontal() || (m_options & coRotateBottomLabel)) {
                // The rounded scale changes far less often than the values.
                if (measure || m_measScaleNeg != m_nNeg || m_measScalePos != m_nPos || m_measScaleDiv != m_div) {
                    const double step = (m_nNeg + m_nPos) / m_div;
                    int widest = 0;
                    for (int i = 0; i <= m_div; ++i)
                        widest = std::max(widest, fm.horizontalAdvance(FloatText(m_nPos - i * step)));
                    m_measScaleW = widest;
                    m_measScaleNeg = m_nNeg;
                    m_measScalePos = m_nPos;
                    m_measScaleDiv = m_div;
                }
                space = std::max(space, m_measScaleW);
            }
            space += hh;
            if (Horizontal())
                m_plot.Bottom -= space;
            else
                m_plot.Left += space;
        }
        if (m_chart3D) {
            const double r = m_percent3D / 100.0;
            double len = Horizontal() ? m_plot.Bottom - m_plot.Top : m_plot.Right - m_plot.Left;
            int depth = 0;
            switch (m_kind) {
            case ckLine:
            case ckArea:
            case ckBar:
                if (m_kind == ckBar && m_nPoint == 1) {
                    depth = rnd(len / m_nSeries * r);
                } else {
                    // Each series gets its own layer, and each layer narrows the width the next is
                    // computed from, because the depth is cut off the plot at the right. For 300
                    // pixels, 6 points, 2 series and 50 %: 25, then 275 / 6 × 0.5 rounded to 23,
                    // together 48.
                    for (int s = 0; s < m_nSeries; ++s) {
                        const int d = rnd(len / m_nPoint * r);
                        len -= d;
                        depth += d;
                    }
                }
                break;
            case ckHBar:
                depth = rnd(len / (double(m_nSeries) * m_nPoint) * r);
                break;
            default:
                // Stacked kinds have a single layer, so the depth comes from one point's slot.
                depth = rnd(len / m_nPoint * r);
            }
            m_depth = depth;
            // The depth runs up to the right, so its room is taken from the top and the right.
            m_plot.Top += depth;
            m_plot.Right -= depth;
        }
        const int k = m_zeroDiv;
        if (!Horizontal()) {
            if ((m_plot.Bottom - m_plot.Top) % 2)
                m_plot.Bottom -= 1;
            // With zero after 4 of 6 steps and a height of 300, the zero line lies 200 below the
            // top.
            m_zero = m_plot.Top + rnd(double(k) / m_div * (m_plot.Bottom - m_plot.Top));
        } else {
            if ((m_plot.Right - m_plot.Left) % 2)
                m_plot.Right -= 1;
            // Horizontal charts have their positive end at the right, so the same steps are
            // counted from there.
            m_zero = m_plot.Right - rnd(double(k) / m_div * (m_plot.Right - m_plot.Left));
        }
    }

    // Legend, second half, and the caption positions.
    const int W = m_plot.Right - m_plot.Left, H = m_plot.Bottom - m_plot.Top;
    // The other two sides of the legend had to wait for the final plot: a legend at the side is
    // centred on the plot together with its depth or rim.
    if (m_legend.Visible()) {
        if (m_legend.Alignment() == laTop || m_legend.Alignment() == laBottom) {
            const int c = 2 * h + m_legendW + hh;
            m_legendRect.Left = (width() - c * m_legendColumns) / 2;
            m_legendRect.Right = m_legendRect.Left + c * m_legendColumns;
        } else {
            const int f = items * h + (items - 1) * (h / 4 + 2);
            int centre;
            if (!m_chart3D)
                centre = m_plot.Top + H / 2;
            else if (PieKind())
                centre = m_plot.Top + (H + W / 10) / 2;
            else
                centre = (m_plot.Top - m_depth) + (H + m_depth) / 2;
            m_legendRect.Top = centre - f / 2 - hh;
            m_legendRect.Bottom = m_legendRect.Top + f + h;
        }
    }
    m_topCaptionX = m_plot.Left + W / 2 + (m_chart3D && !PieKind() ? m_depth : 0) - fm.horizontalAdvance(m_topCaption) / 2;
    // The caption is turned to read upwards, so it starts at its lower end, half its length below
    // the middle.
    m_leftCaptionY = m_plot.Top + H / 2 + fm.horizontalAdvance(m_leftCaption) / 2;
    m_bottomCaptionX = m_plot.Left + W / 2 - fm.horizontalAdvance(m_bottomCaption) / 2;
}

// With a single point the bars of all series stand side by side, and each series takes the role of
// a category.
int TSChart::CategoryCount() const
{
    if ((m_kind == ckBar || m_kind == ckHBar) && m_nPoint == 1)
        return m_nSeries;
    return m_nPoint;
}

QString TSChart::CategoryLabel(int i) const
{
    if ((m_kind == ckBar || m_kind == ckHBar) && m_nPoint == 1)
        return SeriesName(i);
    return PointLabel(i);
}

// Turns every value into the pixel of its outer end and leaves it in the work array, where
// drawing, hit testing and the focus mark read it. Layout must have run for the current extents.
void TSChart::MapPixels()
{
    if (PieKind())
        return; // the shares are the work array
    const TSChartRect &r = m_plot;
    const bool stackedTie = m_kind == ckSBar || m_kind == ckS100Bar || m_kind == ckSHBar || m_kind == ckS100HBar;
    // The factor is taken from the longer side, where rounding to pixels weighs less. With zero at
    // 200, the top at 0 and a scale end of 80 it is 2.5 pixels per unit, so 30 lands at 200 - 75 =
    // 125.
    const bool negSide = m_nNeg > m_nPos || (stackedTie && m_nNeg == m_nPos);
    double f;
    if (!Horizontal())
        f = negSide ? (r.Bottom - m_zero) / m_nNeg : (m_zero - r.Top) / m_nPos;
    else
        f = negSide ? (m_zero - r.Left) / m_nNeg : (r.Right - m_zero) / m_nPos;
    // An undefined factor would scatter the points; 0 puts them on the zero line.
    if (!std::isfinite(f))
        f = 0;
    const int z = m_zero;
    const bool s100 = S100Kind();
    // Writes the pixel half of a pair and leaves the share beside it alone, as val still reads
    // that one.
    auto at = [&](int s, int p) -> int & { return m_work[s100 ? 2 * size_t(Idx(s, p)) : size_t(Idx(s, p))]; };
    auto val = [&](int s, int p) {
        return s100 ? m_work[2 * size_t(Idx(s, p)) + 1] / 100.0 : m_values[Idx(s, p)];
    };
    // Vertical kinds grow upwards (sign -1), horizontal ones to the right.
    const int dir = Horizontal() ? 1 : -1;
    switch (m_kind) {
    case ckSBar:
    case ckS100Bar:
    case ckSHBar:
    case ckS100HBar:
        for (int p = 1; p <= m_nPoint; ++p) {
            double pos = 0, neg = 0;
            for (int s = 1; s <= m_nSeries; ++s) {
                const double v = val(s, p);
                if (v >= 0) {
                    // The running total is rounded, not each segment, so rounding errors do not
                    // add up along the stack and a segment begins exactly where the one before
                    // ended.
                    pos += v;
                    at(s, p) = z + dir * rnd(pos * f);
                } else {
                    neg -= v;
                    at(s, p) = z - dir * rnd(neg * f);
                }
            }
        }
        break;
    case ckSArea:
    case ckS100Area:
        for (int p = 1; p <= m_nPoint; ++p) {
            double run = 0;
            for (int s = 1; s <= m_nSeries; ++s) {
                const double v = val(s, p);
                // Must add up the same way as ComputeExtents does, signed when flat and absolute
                // in 3D, or the areas would leave the scale.
                run += m_chart3D ? std::abs(v) : v;
                at(s, p) = run >= 0 ? z - rnd(run * f) : z + rnd(-run * f);
            }
        }
        break;
    default:
        for (int s = 1; s <= m_nSeries; ++s)
            for (int p = 1; p <= m_nPoint; ++p) {
                const double v = m_values[Idx(s, p)];
                at(s, p) = v >= 0 ? z + dir * rnd(v * f) : z - dir * rnd(-v * f);
            }
    }
}

int TSChart::PointX(int point) const
{
    const int w = m_plot.Right - m_plot.Left;
    // A single point stands in the middle; this also avoids dividing by zero below. Otherwise the
    // first and last points lie on the plot's edges: 5 points over 400 pixels are 100 apart.
    if (m_nPoint == 1)
        return m_plot.Left + w / 2;
    return m_plot.Left + rnd(double(point - 1) / (m_nPoint - 1) * w);
}

// The thickness of one series' body within its share of the depth, less a gap to the next one: a
// depth of 48 with 2 series gives 24 - (3 + 2) = 19.
int TSChart::Layer() const
{
    const int q = (m_kind == ckBar && m_nPoint == 1) ? m_depth : m_depth / m_nSeries;
    return q - (q / 8 + 2);
}

// How far back a series starts. Series 1 is in front with 0; at depth 48 the second of two starts
// at 24. Callers move the figure by this much to the right and upwards.
int TSChart::Offset(int s) const
{
    return rnd(double(s - 1) / m_nSeries * m_depth);
}

// --- colours ---------------------------------------------------------------

QColor TSChart::Col(quint32 c) const
{
    // The named system colours follow the widget's palette, so the chart goes along with the
    // theme; other numbers are plain colours.
    switch (c) {
    case clWindow:
        return palette().color(QPalette::Base);
    case clBtnFace:
        return palette().color(QPalette::Button);
    case clBtnShadow:
        return palette().color(QPalette::Dark);
    case clWindowText:
        return palette().color(QPalette::Text);
    case clInfoBk:
        return palette().color(QPalette::ToolTipBase);
    case clInfoText:
        return palette().color(QPalette::ToolTipText);
    default:
        return ColorFromWin(c);
    }
}

QColor TSChart::Shadow(quint32 c) const
{
    const QColor q = Col(c);
    // Each channel loses 64 but stops at 0, as a negative channel would make the colour invalid.
    return QColor(std::max(q.red() - 64, 0), std::max(q.green() - 64, 0), std::max(q.blue() - 64, 0));
}

// --- painting --------------------------------------------------------------

void TSChart::paintEvent(QPaintEvent *)
{
    // A new size is noticed here and not in a resize handler, so a run of resizes costs one layout
    // per paint.
    if (size() != m_lastPaintSize) {
        m_lastPaintSize = size();
        m_level = 1;
        Recalculate();
        m_bufferDirty = true;
    }
    QPainter p(this);
    if (m_buffered) {
        // The image is redrawn when stale or of the wrong size; other paints, such as those for
        // the focus mark, just copy it.
        if (!m_buffer || m_buffer->size() != size() || m_bufferDirty) {
            if (!m_buffer || m_buffer->size() != size())
                m_buffer = std::make_unique<QImage>(size(), QImage::Format_RGB32);
            QPainter bp(m_buffer.get());
            DrawChart(bp);
            m_bufferDirty = false;
        }
        p.drawImage(0, 0, *m_buffer);
    } else {
        DrawChart(p);
    }
    // Painted over the copy and not into the image, so switching the mark needs no redraw of the
    // chart.
    if (m_focusShown)
        DrawFocus(p, m_focusHit);
}

void TSChart::DrawChart(QPainter &p)
{
    // The order is from back to front: walls and grid under the data, the axis line and labels
    // over it. Pies have neither.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.fillRect(rect(), Col(m_backColor));
    // When painting goes to the image the painter does not start with the widget's font, so it is
    // set here.
    p.setFont(font());
    DrawTitles(p);
    if (!PieKind())
        DrawBackground(p);
    Ctx c;
    c.p = &p;
    c.fore = Col(m_foreColor);
    RunKind(c);
    if (!PieKind())
        DrawAxes(p);
}

void TSChart::DrawTitles(QPainter &p)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(Col(clWindowText));
    if (!m_title.isEmpty()) {
        p.setFont(m_titleFont);
        // Qt places text by its baseline while the layout stores the top, hence the ascent.
        p.drawText(m_titlePos.x(), m_titlePos.y() + QFontMetrics(m_titleFont).ascent(), m_title);
        p.setFont(font());
    }
    if (m_legend.Visible()) {
        Ctx c;
        c.p = &p;
        c.fore = Col(m_foreColor);
        DrawLegend(c);
    }
    const QFontMetrics fm(font());
    p.setPen(Col(clWindowText));
    if (!m_topCaption.isEmpty())
        p.drawText(m_topCaptionX, m_topCaptionY + fm.ascent(), m_topCaption);
    if (!m_leftCaption.isEmpty() && m_kind != ckPie) {
        p.save();
        p.translate(m_leftCaptionX, m_leftCaptionY);
        // Turned about the caption's start, so that the text runs upwards from there.
        p.rotate(-90);
        p.drawText(0, fm.ascent(), m_leftCaption);
        p.restore();
    }
    if (!m_bottomCaption.isEmpty())
        p.drawText(m_bottomCaptionX, m_bottomCaptionY + fm.ascent(), m_bottomCaption);
}

void TSChart::DrawBackground(QPainter &p)
{
    const TSChartRect &r = m_plot;
    const int d = m_depth, z = m_zero;
    const QColor wall = Col(m_wallColor), fore = Col(m_foreColor);
    Ctx c;
    c.p = &p;
    c.fore = fore;
    if (m_chart3D) {
        // The back wall is moved by the depth, then the left wall and the floor join it to the
        // front; the last strip marks the zero plane.
        c.Poly(RectPoly(r.Left + d, r.Top - d, r.Right + d, r.Bottom - d), wall);
        c.ExtrudedEdge(r.Left, r.Top, r.Left, r.Bottom, d, wall, wall);
        c.ExtrudedEdge(r.Left, r.Bottom, r.Right, r.Bottom, d, wall, wall);
        if (!Horizontal())
            c.ExtrudedEdge(r.Left, z, r.Right, z, d, wall, wall, true);
        else
            c.ExtrudedEdge(z, r.Top, z, r.Bottom, d, wall, wall, true);
    } else {
        c.Poly(RectPoly(r.Left, r.Top, r.Right, r.Bottom), wall);
        p.setPen(QPen(fore, 0));
        if (!Horizontal())
            p.drawLine(r.Left, z, r.Right, z);
        else
            p.drawLine(z, r.Top, z, r.Bottom);
    }
    p.setPen(QPen(Col(m_gridColor), 0));
    const int W = r.Right - r.Left, H = r.Bottom - r.Top;
    auto path = [&](std::initializer_list<QPoint> pts) { p.drawPolyline(QPolygon(pts)); };
    if (m_yAxis & aoGrid) {
        // The outermost lines are left out because the wall's outline is there already, and the
        // line at zero is skipped so the grid colour does not cover it.
        for (int i = 1; i < m_div; ++i) {
            if (!Horizontal()) {
                const int y = r.Top + rnd(double(i) / m_div * H);
                if (y == z)
                    continue;
                // In 3D a grid line runs back along the side wall and then across the back wall.
                if (m_chart3D)
                    path({QPoint(r.Left, y), QPoint(r.Left + d, y - d), QPoint(r.Right + d, y - d)});
                else
                    p.drawLine(r.Left, y, r.Right, y);
            } else {
                const int x = r.Right - rnd(double(i) / m_div * W);
                if (x == z)
                    continue;
                if (m_chart3D)
                    path({QPoint(x, r.Bottom), QPoint(x + d, r.Bottom - d), QPoint(x + d, r.Top - d)});
                else
                    p.drawLine(x, r.Bottom, x, r.Top);
            }
        }
    }
    if (m_xAxis & aoGrid) {
        if (Horizontal()) {
            for (int i = 1; i < m_nPoint; ++i) {
                const int y = r.Bottom - rnd(double(i) / m_nPoint * H);
                if (m_chart3D) {
                    path({QPoint(r.Left, y), QPoint(r.Left + d, y - d), QPoint(r.Right + d, y - d)});
                    p.drawLine(z, y, z + d, y - d);
                } else {
                    p.drawLine(r.Left, y, r.Right, y);
                }
            }
        } else {
            const bool bars = m_kind == ckBar || m_kind == ckSBar || m_kind == ckS100Bar;
            // Bars are divided between the slots, whereas lines and areas get their grid line at
            // the point itself.
            const int n = bars ? CategoryCount() : m_nPoint;
            for (int i = 1; i < n; ++i) {
                const int x = bars ? r.Left + rnd(double(i) / n * W) : PointX(i + 1);
                if (m_chart3D) {
                    if (bars)
                        path({QPoint(x, r.Bottom), QPoint(x + d, r.Bottom - d), QPoint(x + d, r.Top - d)});
                    else
                        p.drawLine(x + d, r.Top - d, x + d, r.Bottom - d);
                    // Carries the division across the zero plane from front to back.
                    p.drawLine(x, z, x + d, z - d);
                } else {
                    p.drawLine(x, r.Top, x, r.Bottom);
                }
            }
        }
    }
}

void TSChart::DrawAxes(QPainter &p)
{
    const TSChartRect &r = m_plot;
    const int d = m_depth, z = m_zero;
    const QFontMetrics fm(font());
    const int h = fm.height(), hh = h / 2;
    const int W = r.Right - r.Left, H = r.Bottom - r.Top;
    const bool rotate = m_options & coRotateBottomLabel;
    p.setPen(QPen(Col(m_foreColor), 0));
    if (!Horizontal()) {
        p.drawLine(r.Left, z, r.Right, z);
        if (m_chart3D)
            p.drawLine(r.Right, z, r.Right + d, z - d);
    } else {
        p.drawLine(z, r.Bottom, z, r.Top);
        if (m_chart3D)
            p.drawLine(z, r.Top, z + d, r.Top - d);
    }
    p.setPen(QPen(Col(clWindowText), 0));
    p.setBrush(Qt::NoBrush);
    // Text anchored at a point: right-aligned, centred, or turned upwards and
    // right-aligned (ending at the point).
    auto rightText = [&](int x, int y, const QString &t) {
        // The rectangle ends at x and is far wider than a label, so right alignment makes the text
        // end at x without being cut.
        p.drawText(QRect(x - 10000, y, 10000, h), Qt::AlignRight | Qt::AlignTop, t);
    };
    auto centreText = [&](int x, int y, const QString &t) {
        p.drawText(QRect(x - 5000, y, 10000, h), Qt::AlignHCenter | Qt::AlignTop, t);
    };
    auto turnedText = [&](int x, int y, const QString &t) {
        p.save();
        p.translate(x, y);
        p.rotate(-90);
        // The same trick after the turn: the text's end, now its upper end, meets the anchor
        // point.
        p.drawText(QRect(-10000, 0, 10000, h), Qt::AlignRight | Qt::AlignTop, t);
        p.restore();
    };
    const double step = (m_nNeg + m_nPos) / m_div;
    if (m_yAxis & (aoTick | aoLabel)) {
        for (int i = 0; i <= m_div; ++i) {
            if (!Horizontal()) {
                const int y = r.Top + rnd(double(i) / m_div * H);
                if (m_yAxis & aoTick)
                    p.drawLine(r.Left - 2, y, r.Left + 3, y);
                if (m_yAxis & aoLabel)
                    rightText(r.Left - hh, y - hh, FloatText(m_nPos - i * step));
            } else {
                // Counted from the left for the labels but measured from the right edge, so the
                // ticks round to the same pixels as the grid lines and the zero line.
                const int x = r.Right - rnd(double(m_div - i) / m_div * W);
                if (m_yAxis & aoTick)
                    p.drawLine(x, r.Bottom - 2, x, r.Bottom + 3);
                if (m_yAxis & aoLabel) {
                    const QString t = FloatText(i * step - m_nNeg);
                    if (rotate)
                        turnedText(x - hh, r.Bottom + hh, t);
                    else
                        centreText(x, r.Bottom + hh, t);
                }
            }
        }
    }
    if (m_xAxis & (aoTick | aoLabel)) {
        const int n = CategoryCount();
        if (Horizontal()) {
            const int band = H / n;
            for (int i = 1; i <= n; ++i) {
                // Categories run from the bottom upwards, and y is the upper end of slot i; the
                // label moves down half a slot.
                const int y = r.Bottom - rnd(double(i) / n * H);
                if (m_xAxis & aoTick)
                    p.drawLine(r.Left - 2, y, r.Left + 3, y);
                if (m_xAxis & aoLabel)
                    rightText(r.Left - hh, y + band / 2 - hh, CategoryLabel(i));
            }
        } else if (m_kind == ckBar || m_kind == ckSBar || m_kind == ckS100Bar) {
            const int band = W / n;
            for (int i = 1; i <= n; ++i) {
                // x is the right end of the slot, so the label goes back half a band to its
                // middle.
                const int x = r.Left + rnd(double(i) / n * W);
                if (m_xAxis & aoTick)
                    p.drawLine(x, r.Bottom - 2, x, r.Bottom + 3);
                if (m_xAxis & aoLabel) {
                    if (rotate)
                        turnedText(x - band / 2 - hh, r.Bottom + hh, CategoryLabel(i));
                    else
                        centreText(x - band / 2, r.Bottom + hh, CategoryLabel(i));
                }
            }
        } else {
            for (int i = 0; i < m_nPoint; ++i) {
                const int x = PointX(i + 1);
                if (m_xAxis & aoTick)
                    p.drawLine(x, r.Bottom - 2, x, r.Bottom + 3);
                if (m_xAxis & aoLabel) {
                    if (rotate)
                        turnedText(x - hh, r.Bottom + hh, PointLabel(i + 1));
                    else
                        centreText(x, r.Bottom + hh, PointLabel(i + 1));
                }
            }
        }
    }
}

// --- the kinds ---------------------------------------------------------------

bool TSChart::RunKind(Ctx &c)
{
    // Called with a painter to draw and with a point to search; the result matters just for the
    // search. Pies have a routine of their own for it, since finding a slice takes an angle and
    // not a shape.
    switch (m_kind) {
    case ckLine:
        DrawLines(c);
        break;
    case ckArea:
        DrawAreas(c);
        break;
    case ckBar:
        DrawBars(c);
        break;
    case ckSBar:
    case ckS100Bar:
    case ckSHBar:
    case ckS100HBar:
        DrawStackedBars(c);
        break;
    case ckSArea:
    case ckS100Area:
        DrawStackedAreas(c);
        break;
    case ckHBar:
        DrawHBars(c);
        break;
    case ckPie:
    case ckDoughnut:
        if (c.Drawing())
            DrawPies(c);
        else
            PieHitTest(c);
        break;
    }
    return c.found;
}

// Series in drawing order when drawing, from 1 upwards when hit testing.
static std::vector<int> SeriesOrder(bool drawing, bool downwards, int n)
{
    std::vector<int> order(n);
    // Series 1 lies in front, so it is drawn last and tested first: with three series drawing
    // takes 3, 2, 1 and testing 1, 2, 3. The first match is then the figure the user sees on top.
    for (int i = 0; i < n; ++i)
        order[i] = (drawing && downwards) ? n - i : i + 1;
    return order;
}

void TSChart::DrawLines(Ctx &c)
{
    const bool stair = m_options & coLineStair;
    for (int s : SeriesOrder(c.Drawing(), true, m_nSeries)) {
        const QColor col = Col(DataColor(s)), side = Shadow(DataColor(s));
        // In 3D the points move back with their series; the hit squares move along, as both use
        // pts.
        const int o = m_chart3D ? Offset(s) : 0;
        QPolygon pts;
        for (int p = 1; p <= m_nPoint; ++p)
            pts << QPoint(PointX(p) + o, Work(s, p) - o);
        if (!c.Drawing()) {
            for (int p = 1; p <= m_nPoint; ++p) {
                const QPoint q = pts[p - 1];
                // The hit zone is about the size of a marker; the line between two points does not
                // react.
                const int a = m_chart3D ? 5 : 4;
                if (InRect(c.pt, q.x() - a, q.y() - a, q.x() + 5, q.y() + 5)) {
                    c.Set(s, p, MakeRect(q.x() - a, q.y() - a, q.x() + 5, q.y() + 5));
                    return;
                }
            }
            continue;
        }
        if (m_chart3D) {
            const int t = Layer();
            for (int p = 1; p < m_nPoint; ++p) {
                const QPoint a = pts[p - 1], b = pts[p];
                // A stair goes level to the next point and then straight up or down, so each step
                // makes two strips.
                if (stair) {
                    c.ExtrudedEdge(a.x(), a.y(), b.x(), a.y(), t, col, side);
                    c.ExtrudedEdge(b.x(), a.y(), b.x(), b.y(), t, col, side);
                } else {
                    c.ExtrudedEdge(a.x(), a.y(), b.x(), b.y(), t, col, side);
                }
            }
            continue;
        }
        // Width 0 must be skipped, because Qt would draw such a pen one pixel wide.
        if (m_lineWidth >= 1) {
            QPolygon line;
            for (int p = 0; p < pts.size(); ++p) {
                if (stair && p > 0)
                    line << QPoint(pts[p].x(), pts[p - 1].y());
                line << pts[p];
            }
            c.p->setPen(QPen(col, m_lineWidth));
            c.p->drawPolyline(line);
        }
        if (m_options & coLineShowMarker) {
            for (const QPoint &q : pts) {
                const int x = q.x(), y = q.y();
                // Shapes 1 to 4 are square, diamond, triangle up and triangle down; the fifth is
                // the circle.
                switch (Marker(s)) {
                case 1:
                    c.Poly(RectPoly(x - 4, y - 4, x + 5, y + 5), col);
                    break;
                case 2:
                    c.Poly(QPolygon({QPoint(x, y - 4), QPoint(x - 4, y), QPoint(x, y + 4), QPoint(x + 4, y)}), col);
                    break;
                case 3:
                    c.Poly(QPolygon({QPoint(x, y - 4), QPoint(x - 4, y + 4), QPoint(x + 4, y + 4)}), col);
                    break;
                case 4:
                    c.Poly(QPolygon({QPoint(x, y + 4), QPoint(x - 4, y - 4), QPoint(x + 4, y - 4)}), col);
                    break;
                default:
                    c.p->setPen(QPen(c.fore, 0));
                    c.p->setBrush(col);
                    c.p->drawEllipse(QRect(x - 4, y - 4, 9, 9));
                }
            }
        }
    }
}

void TSChart::DrawAreas(Ctx &c)
{
    const int z = m_zero, left = m_plot.Left, right = m_plot.Right;
    for (int s : SeriesOrder(c.Drawing(), true, m_nSeries)) {
        const QColor col = Col(DataColor(s)), side = Shadow(DataColor(s));
        const int o = m_chart3D ? Offset(s) : 0;
        const int zz = z - o;
        QPolygon pts;
        for (int p = 1; p <= m_nPoint; ++p)
            pts << QPoint(PointX(p) + o, Work(s, p) - o);
        QPolygon poly;
        // The polygon is closed along the zero line, so parts below zero fill upwards to it.
        poly << QPoint(left + o, zz) << pts << QPoint(right + o, zz);
        if (!c.Drawing()) {
            for (int p = 1; p <= m_nPoint; ++p) {
                // Points are tried before the area, because they lie on its edge and would
                // otherwise be hard to hit.
                const QPoint q = pts[p - 1];
                if (InRect(c.pt, q.x() - 5, q.y() - 5, q.x() + 5, q.y() + 5)) {
                    c.Set(s, p, MakeRect(q.x() - 5, q.y() - 5, q.x() + 5, q.y() + 5));
                    return;
                }
            }
            const int t = m_chart3D ? Layer() : 0;
            if (c.Contains(poly) || (m_chart3D && c.Contains(poly.translated(t, -t)))) {
                // Point 0 stands for the area as a whole; HintText then returns no text and
                // DrawFocus draws nothing.
                c.Set(s, 0, {o, z, 0, 0});
                return;
            }
            continue;
        }
        if (m_chart3D) {
            const int t = Layer();
            // The surface at the zero line goes first; the upper surfaces of the segments are
            // drawn over it. Smaller y is higher, so ya < zz means above zero.
            c.ExtrudedEdge(left + o, zz, right + o, zz, t, col, side);
            for (int p = 1; p < m_nPoint; ++p) {
                const int xa = pts[p - 1].x(), ya = pts[p - 1].y(), xb = pts[p].x(), yb = pts[p].y();
                int xbEnd = xb;
                if (ya == zz && yb > zz) {
                    c.ExtrudedEdge(xa, ya, xa, ya, t, col, side);
                } else if (ya < zz && zz < yb) {
                    // The segment dives through the zero plane, so its surface ends at the
                    // crossing. From (0, 80) to (50, 130) with zero at 100 that is 20 / 50 × 50 =
                    // 20.
                    xbEnd = xa + rnd(double(zz - ya) / (yb - ya) * (xb - xa));
                    c.ExtrudedEdge(xa, ya, xbEnd, zz, t, col, side);
                } else {
                    c.ExtrudedEdge(xa, ya, xb, yb, t, col, side);
                    // A gentle rise through zero shows its top, so the zero plane is laid again
                    // over the part still below. From (0, 120) to (60, 90) with zero at 100 it is
                    // covered up to 20 / 30 × 60 = 40.
                    if (ya > zz && zz > yb && (ya - yb) < (xb - xa)) {
                        const int xc = xa + rnd(double(ya - zz) / (ya - yb) * (xb - xa));
                        c.ExtrudedEdge(xa, zz, xc, zz, t, col, side);
                    }
                }
                // Where the segment lies below zero the zero plane is what one sees from above, so
                // it covers the strip just drawn.
                if (ya >= zz && yb >= zz)
                    c.ExtrudedEdge(xa, zz, xbEnd, zz, t, col, side);
            }
            // The front comes after the surfaces, and the right end face closes the body.
            c.Poly(poly, col);
            c.ExtrudedEdge(right + o, zz, pts.last().x(), pts.last().y(), t, side, side);
        } else {
            c.Poly(poly, col);
        }
    }
}

void TSChart::DrawBars(Ctx &c)
{
    const TSChartRect &r = m_plot;
    const int W = r.Right - r.Left, z = m_zero;
    const bool onePoint = m_nPoint == 1;
    const int n = onePoint ? m_nSeries : m_nPoint;
    const int band = W / n;
    const bool noGap = m_options & coBarNoGap;
    // A slot 100 wide gives gaps of 13 on both sides and leaves 74 for the bars, which is 37 each
    // for two flat series.
    const int gap = noGap ? 0 : band / 8 + 1;
    const int bw = band - 2 * gap;
    const int t = m_chart3D ? Layer() : 0;
    auto bar = [&](int s, int p, int x1, int x2, int o) {
        const int y = Work(s, p) - o, base = z - o;
        // A bar below zero has its end under its base, while Box3D and the hit outline need the
        // upper edge first.
        const int top = std::min(y, base), bottom = std::max(y, base);
        const QColor col = Col(DataColor(s));
        if (c.Drawing()) {
            if (m_chart3D)
                c.Box3D(x1, top, x2, bottom, t, col, Shadow(DataColor(s)), true, true);
            else
                c.FillRectPolygon(x1, base, x2, y, col);
            return;
        }
        bool in;
        // The outline of the whole box, with its top and side faces, so a click on those counts
        // too.
        if (m_chart3D)
            in = c.Contains(QPolygon({QPoint(x1, top), QPoint(x1 + t, top - t), QPoint(x2 + t, top - t),
                                      QPoint(x2 + t, bottom - t), QPoint(x2, bottom), QPoint(x1, bottom)}));
        else
            in = InRect(c.pt, x1, top, x2, bottom);
        if (in)
            c.Set(s, p, MakeRect(x1, top, x2, bottom));
    };
    if (onePoint) {
        for (int s : SeriesOrder(c.Drawing(), false, m_nSeries)) {
            const int x1 = r.Left + rnd(double(s - 1) / m_nSeries * W) + gap;
            // Without gaps the right edge is computed as the left edge of the next slot, so
            // neighbours meet with no seam from rounding.
            const int x2 = noGap ? r.Left + rnd(double(s) / m_nSeries * W) : x1 + bw;
            bar(s, 1, x1, x2, 0);
            if (c.Done())
                return;
        }
        return;
    }
    auto barX = [&](int s, int p, int &x1, int &x2) {
        const int start = r.Left + rnd(double(p - 1) / m_nPoint * W) + gap;
        // In 3D the series stand behind one another and each uses the full width; when flat they
        // divide it.
        if (m_chart3D) {
            x1 = start;
            x2 = start + bw;
        } else if (noGap) {
            // The exact width of this slot, which may differ by a pixel from band because of
            // rounding.
            const int b = rnd(double(p) / m_nPoint * W) - rnd(double(p - 1) / m_nPoint * W);
            x1 = start + rnd(double(s - 1) / m_nSeries * b);
            x2 = start + rnd(double(s) / m_nSeries * b);
        } else {
            const int sw = bw / m_nSeries;
            x1 = start + (s - 1) * sw;
            x2 = x1 + sw;
        }
    };
    if (m_chart3D) {
        // From the back to the front when drawing, and the other way round when searching.
        for (int s : SeriesOrder(c.Drawing(), true, m_nSeries))
            for (int p = 1; p <= m_nPoint; ++p) {
                int x1, x2;
                barX(s, p, x1, x2);
                const int o = Offset(s);
                bar(s, p, x1 + o, x2 + o, o);
                if (c.Done())
                    return;
            }
        return;
    }
    for (int p = 1; p <= m_nPoint; ++p)
        for (int s = 1; s <= m_nSeries; ++s) {
            int x1, x2;
            barX(s, p, x1, x2);
            bar(s, p, x1, x2, 0);
            if (c.Done())
                return;
        }
}

// The vertical and the horizontal stacked bars: per point each series'
// segment runs from the previous end on its side of the zero line to its own
// end; in 3D the face at the outer end of the positive stack follows (the top
// of a vertical stack, the side of a horizontal one).
void TSChart::DrawStackedBars(Ctx &c)
{
    const bool hor = Horizontal();
    const TSChartRect &r = m_plot;
    const int len = hor ? r.Bottom - r.Top : r.Right - r.Left, z = m_zero;
    const int band = len / m_nPoint;
    const int gap = (!hor && (m_options & coBarNoGap)) ? 0 : band / 8 + 1;
    const int bw = band - 2 * gap;
    // The box is a little less deep than the plot, which leaves a strip of floor visible behind
    // it.
    const int d = m_depth, t = d - (d / (hor ? 10 : 8) + 2);
    for (int p = 1; p <= m_nPoint; ++p) {
        // The bar's edges across the category axis.
        int a1, a2;
        if (hor) {
            // Horizontal bars start with point 1 at the bottom, in step with the labels of
            // DrawAxes.
            a2 = r.Bottom - rnd(double(p - 1) / m_nPoint * len) - gap;
            a1 = a2 - bw;
        } else {
            a1 = r.Left + rnd(double(p - 1) / m_nPoint * len) + gap;
            a2 = a1 + bw;
        }
        int prevPos = z, prevNeg = z, outer = 0, outerEnd = z;
        for (int s = 1; s <= m_nSeries; ++s) {
            const int end = Work(s, p);
            // The sign is taken from the value or share, as the pixel alone cannot tell a zero or
            // very small value's side.
            const bool positive = (S100Kind() ? Work(s, p, true) : m_values[Idx(s, p)]) >= 0;
            int &prev = positive ? prevPos : prevNeg;
            const int v1 = std::min(prev, end), v2 = std::max(prev, end);
            prev = end;
            // Finds the series at the outer end of the positive stack; an equal end counts, so the
            // later series wins a tie.
            if (positive && (outer == 0 || (hor ? end >= outerEnd : end <= outerEnd))) {
                outer = s;
                outerEnd = end;
            }
            const int x1 = hor ? v1 : a1, x2 = hor ? v2 : a2, y1 = hor ? a1 : v1, y2 = hor ? a2 : v2;
            const QColor col = Col(DataColor(s));
            if (c.Drawing()) {
                // A vertical segment shows its side and a horizontal one its top; the face across
                // the stack's end is drawn once, after the loop.
                if (m_chart3D)
                    c.Box3D(x1, y1, x2, y2, t, col, Shadow(DataColor(s)), hor, !hor);
                else
                    c.FillRectPolygon(x1, y1, x2, y2, col);
                continue;
            }
            bool in = InRect(c.pt, x1, y1, x2, y2);
            // The outline takes in the one visible depth face of the segment.
            if (m_chart3D && hor)
                in = c.Contains(QPolygon({QPoint(x1, y2), QPoint(x1, y1), QPoint(x1 + t, y1 - t), QPoint(x2 + t, y1 - t),
                                          QPoint(x2, y1), QPoint(x2, y2)}));
            else if (m_chart3D)
                in = c.Contains(QPolygon({QPoint(x1, y1), QPoint(x2, y1), QPoint(x2 + t, y1 - t), QPoint(x2 + t, y2 - t),
                                          QPoint(x2, y2), QPoint(x1, y2)}));
            if (in) {
                c.Set(s, p, MakeRect(x1, y1, x2, y2));
                return;
            }
        }
        if (!m_chart3D)
            continue;
        // If the point has no positive value, the face lies at the zero line in the colour of
        // series 1, and the hit test passes it by.
        const int s = outer ? outer : 1;
        const int e = outerEnd;
        const QPolygon face = hor ? QPolygon({QPoint(e, a2), QPoint(e, a1), QPoint(e + t, a1 - t), QPoint(e + t, a2 - t)})
                                  : QPolygon({QPoint(a1, e), QPoint(a2, e), QPoint(a2 + t, e - t), QPoint(a1 + t, e - t)});
        if (c.Drawing()) {
            c.Poly(face, hor ? Shadow(DataColor(s)) : Col(DataColor(s)));
        } else if (outer && c.Contains(face)) {
            c.Set(outer, p, hor ? MakeRect(e, a1 - t, e + t, a2) : MakeRect(a1, e - t, a2 + t, e));
            return;
        }
    }
}

void TSChart::DrawHBars(Ctx &c)
{
    const TSChartRect &r = m_plot;
    const int H = r.Bottom - r.Top, z = m_zero;
    const bool onePoint = m_nPoint == 1;
    const int band = H / (onePoint ? m_nSeries : m_nPoint);
    const int gap = m_nSeries == 1 ? band / 8 + 1 : band / 10 + 1;
    int bh = band - 2 * gap;
    // With several points the series divide the slot: 300 pixels for 3 points and 2 series give a
    // band of 100, a gap of 11 and bars (100 - 22) / 2 = 39 high.
    if (!onePoint)
        bh /= m_nSeries;
    const int d = m_depth, t = d - (d / 10 + 2);
    // Runs from the bottom upwards, so a bar's front covers the top face of the bar beneath it.
    for (int p = 1; p <= m_nPoint; ++p)
        for (int s = 1; s <= m_nSeries; ++s) {
            int y2;
            if (onePoint)
                y2 = r.Bottom - rnd(double(s - 1) / m_nSeries * H) - gap;
            else
                y2 = r.Bottom - rnd(double(p - 1) / m_nPoint * H) - gap - (s - 1) * bh;
            const int y1 = y2 - bh;
            const int x = Work(s, p);
            const int x1 = std::min(x, z), x2 = std::max(x, z);
            const QColor col = Col(DataColor(s));
            if (c.Drawing()) {
                if (m_chart3D)
                    c.Box3D(x1, y1, x2, y2, t, col, Shadow(DataColor(s)), true, true);
                else
                    c.FillRectPolygon(x1, y1, x2, y2, col);
                continue;
            }
            const bool in = m_chart3D ? c.Contains(QPolygon({QPoint(x1, y1), QPoint(x1 + t, y1 - t), QPoint(x2 + t, y1 - t),
                                                             QPoint(x2 + t, y2 - t), QPoint(x2, y2), QPoint(x1, y2)}))
                                      : InRect(c.pt, x1, y1, x2, y2);
            if (in) {
                c.Set(s, p, MakeRect(x1, y1, x2, y2));
                return;
            }
        }
}

void TSChart::DrawStackedAreas(Ctx &c)
{
    const int z = m_zero, d = m_depth, t = d - (d / 8 + 2);
    // Edge 0 is the zero line, which lets band treat the first series like the others.
    auto edge = [&](int s) {
        QPolygon e;
        for (int p = 1; p <= m_nPoint; ++p)
            e << QPoint(PointX(p), s == 0 ? z : Work(s, p));
        return e;
    };
    auto band = [&](int s) {
        QPolygon poly = edge(s);
        const QPolygon lower = edge(s - 1);
        // The lower edge is added backwards, so the outline goes round the band instead of
        // crossing itself.
        for (int i = lower.size() - 1; i >= 0; --i)
            poly << lower[i];
        return poly;
    };
    const QPolygon top = edge(m_nSeries);
    if (!c.Drawing()) {
        // Whole bands are reported with point 0, and an empty Rect is enough because DrawFocus
        // rebuilds the band from the series number.
        for (int s = m_nSeries; s >= 1; --s)
            if (c.Contains(band(s))) {
                c.Set(s, 0, {});
                return;
            }
        if (!m_chart3D)
            return;
        // In 3D the upper surface belongs to the last series, and the end face at the right is
        // divided among the series.
        QPolygon surface = top;
        for (int i = top.size() - 1; i >= 0; --i)
            surface << top[i] + QPoint(t, -t);
        if (c.Contains(surface)) {
            c.Set(m_nSeries, 0, {});
            return;
        }
        const int x = PointX(m_nPoint);
        for (int s = m_nSeries; s >= 1; --s) {
            const int y1 = Work(s, m_nPoint), y2 = s == 1 ? z : Work(s - 1, m_nPoint);
            if (c.Contains(QPolygon({QPoint(x, y1), QPoint(x + t, y1 - t), QPoint(x + t, y2 - t), QPoint(x, y2)}))) {
                c.Set(s, 0, {});
                return;
            }
        }
        return;
    }
    if (m_chart3D) {
        const QColor col = Col(DataColor(m_nSeries));
        // Surface and end faces come before the bands, whose fronts then cover the inner edges.
        for (int i = 1; i < top.size(); ++i)
            c.ExtrudedEdge(top[i - 1].x(), top[i - 1].y(), top[i].x(), top[i].y(), t, col, col);
        const int x = PointX(m_nPoint);
        for (int s = m_nSeries; s >= 1; --s) {
            const QColor sh = Shadow(DataColor(s));
            c.ExtrudedEdge(x, Work(s, m_nPoint), x, s == 1 ? z : Work(s - 1, m_nPoint), t, sh, sh);
        }
    }
    for (int s = 1; s <= m_nSeries; ++s)
        c.Poly(band(s), Col(DataColor(s)));
}

// The outer edge of ring g; ring 0 gives the hole and ring n the full plot. For 3 series and a
// radius of 100 the insets are 0, 22, 43 and 65 for rings 3, 2, 1 and 0. In 3D the sideways inset
// is doubled, since the ellipse is twice as wide as high.
TSChartRect TSChart::DoughnutRingRect(int g) const
{
    const int n = m_nSeries;
    const int rv = (m_plot.Bottom - m_plot.Top) / 2;
    const double f = n == 1 ? 0.5 : 0.65;
    const int e = rnd(double(n - g) / n * f * rv);
    const int ex = m_chart3D ? 2 * e : e;
    return {m_plot.Left + ex, m_plot.Top + e, m_plot.Right - ex, m_plot.Bottom - e};
}

// Fills a full ellipse of slices, to its centre even for doughnuts; DrawPies covers the inside
// afterwards.
void TSChart::DrawPieSlices(Ctx &c, const TSChartRect &r, int series)
{
    QPainter &p = *c.p;
    const int w = r.Right - r.Left, h = r.Bottom - r.Top;
    const int rr = w / 2, rv = m_chart3D ? rr / 2 : rr;
    QPoint start(r.Left + rr, r.Top + 1);
    int cum = 0;
    for (int pt = 1; pt <= m_nPoint; ++pt) {
        const int share = Work(series, pt);
        const int from = cum;
        cum += share;
        // The last slice is made to end at the top. Rounded shares may miss 10000, as 3 × 3333 =
        // 9999, and would otherwise leave a thin open wedge.
        const QPoint end = pt == m_nPoint ? QPoint(r.Left + rr, r.Top)
                                          : QPoint(r.Left + rr, r.Top + rv) +
                                                PolarPoint(w, m_chart3D, PercentAngle(cum / 100.0));
        // A slice too thin to leave its start point is skipped; the only
        // slice of a pie is a full ellipse wherever it stands.
        if (share >= 1 && (end != start || share >= 10000)) {
            // Both angles are turned into sixteenths before they are subtracted, so neighbouring
            // slices share the same border. The span is negative, which Qt draws clockwise: 0 to
            // 25 % runs from 1440 to 0.
            const double a0 = PercentAngle(from / 100.0);
            const double a1 = pt == m_nPoint ? PercentAngle(100) : PercentAngle(cum / 100.0);
            p.setPen(QPen(c.fore, 0));
            p.setBrush(Col(DataColor(pt)));
            const QRect box(r.Left, r.Top, w, h);
            if (share >= 10000)
                p.drawEllipse(box); // the one slice: a full ellipse, no radius drawn
            else
                p.drawPie(box, Sixteenths(a0), Sixteenths(a1) - Sixteenths(a0));
        }
        start = end;
    }
}

void TSChart::DrawPies(Ctx &c)
{
    QPainter &p = *c.p;
    const TSChartRect &r = m_plot;
    const int W = r.Right - r.Left, H = r.Bottom - r.Top;
    const int R = W / 2, Rv = H / 2, T = m_chart3D ? W / 10 : 0;
    // The rim belongs to the outermost ring, which is the last series of a doughnut.
    const int outer = m_kind == ckPie ? 1 : m_nSeries;
    if (m_chart3D) {
        // The rim is drawn as upright coloured strips, and this region cuts them to shape: the
        // lowered ellipse plus the band between the two widest lines. The upper face is painted
        // over it later.
        p.setClipRegion(EllipseRegion(r.Left, r.Top + T, r.Right, r.Bottom + T) +
                        QRegion(QRect(r.Left, r.Top + Rv, W, T)));
        // Goes clockwise from the right edge, as the rim shows just the lower half. A slice ending
        // at 40 % has its end at 0.588 R right of the centre and colours the strip from there to
        // the right edge.
        int prevX = r.Right - 1, cum = 0;
        for (int pt = 1; pt <= m_nPoint; ++pt) {
            const int share = Work(outer, pt);
            cum += share;
            const QPoint q = PolarPoint(R, true, PercentAngle(cum / 100.0));
            const QColor col = Col(DataColor(pt));
            // The slice that ends past the left edge is the last one visible, so it takes the rest
            // of the rim.
            if (q.x() < 1 && q.y() < 1 && share >= 1) {
                p.fillRect(QRect(QPoint(r.Left, r.Top + T), QPoint(prevX, r.Bottom + T)), col);
                break;
            }
            if (q.y() >= 1) {
                p.fillRect(QRect(QPoint(r.Left + R + q.x(), r.Top + T), QPoint(prevX, r.Bottom + T)), col);
                prevX = r.Left + R + q.x();
            }
        }
        p.setClipping(false);
        p.setPen(QPen(c.fore, 0));
        p.setBrush(Qt::NoBrush);
        // The lower half of the ellipse, from the left edge through the bottom to the right one.
        p.drawArc(QRect(r.Left, r.Top + T, W, H), 180 * 16, 180 * 16);
        p.drawLine(r.Left, r.Top + Rv, r.Left, r.Top + Rv + T);
        p.drawLine(r.Right, r.Top + Rv, r.Right, r.Top + Rv + T);
    }
    if (m_kind == ckPie) {
        DrawPieSlices(c, r, 1);
    } else {
        // From the outside inwards, since each ring is painted as a full ellipse and the next
        // smaller one covers its middle; the hole comes last in the back colour.
        for (int g = m_nSeries; g >= 1; --g)
            DrawPieSlices(c, DoughnutRingRect(g), g);
        const TSChartRect hole = DoughnutRingRect(0);
        p.setPen(m_chart3D ? QPen(Qt::NoPen) : QPen(c.fore, 0));
        p.setBrush(Col(m_backColor));
        const QRect hr(hole.Left, hole.Top, hole.Right - hole.Left, hole.Bottom - hole.Top);
        p.drawEllipse(hr);
        if (m_chart3D) {
            // What remains is the crescent at the top of the hole, where the inner wall can be
            // seen. It is coloured in strips from series 1, the innermost ring.
            p.setClipRegion(QRegion(hr, QRegion::Ellipse) - QRegion(hr.translated(0, T), QRegion::Ellipse));
            const int cx = hr.left() + hr.width() / 2, hR = hr.width() / 2;
            // First clockwise from the top to the right; the slice that passes the right edge
            // fills the rest and ends the loop.
            int prevX = cx, cum = 0;
            for (int pt = 1; pt <= m_nPoint; ++pt) {
                cum += Work(1, pt);
                const QPoint q = PolarPoint(hR, true, PercentAngle(cum / 100.0));
                const bool lower = q.y() >= 0 && pt > 0 && cum > 2500;
                const int x = lower ? hr.right() : cx + q.x();
                p.fillRect(QRect(QPoint(prevX, hr.top()), QPoint(x, hr.bottom())), Shadow(DataColor(pt)));
                prevX = x;
                if (lower)
                    break;
            }
            // Then back from the last slice to the left. Subtracting first gives the slice's
            // start, which is its border on this side.
            prevX = cx;
            cum = 10000;
            for (int pt = m_nPoint; pt >= 1; --pt) {
                cum -= Work(1, pt);
                const QPoint q = PolarPoint(hR, true, PercentAngle(cum / 100.0));
                const bool lower = q.y() >= 0 && cum < 7500;
                const int x = lower ? hr.left() : cx + q.x();
                p.fillRect(QRect(QPoint(x, hr.top()), QPoint(prevX, hr.bottom())), Shadow(DataColor(pt)));
                prevX = x;
                if (lower)
                    break;
            }
            p.setClipping(false);
            p.setPen(Qt::NoPen);
            p.setBrush(Col(m_backColor));
            // Covers the part of the hole below the wall with the back colour before the hole's
            // edge is drawn again.
            p.drawEllipse(hr.translated(0, T - 1));
            p.setPen(QPen(c.fore, 0));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(hr);
        }
    }
    // Labels beside the slices.
    if (!(m_options & (coPieShowLabel | coPieShowPercent | coPieShowValue)))
        return;
    const QFontMetrics fm(font());
    const int hh = fm.height() / 2;
    p.setPen(Col(clWindowText));
    p.setBrush(Qt::NoBrush);
    for (int s = 1; s <= (m_kind == ckPie ? 1 : m_nSeries); ++s) {
        int cum = 0;
        for (int pt = 1; pt <= m_nPoint; ++pt) {
            const double a0 = PercentAngle(cum / 100.0);
            cum += Work(s, pt);
            // The label goes to the middle angle of the slice.
            const double mid = (a0 + PercentAngle(cum / 100.0)) / 2;
            QRect box(0, 0, m_pieLabelW, m_pieLabelH);
            if (m_kind == ckDoughnut) {
                const double f = m_nSeries == 1 ? 0.5 : 0.65;
                // Half the width of a ring, so the label's centre lies midway between its edges:
                // 65 / 3 / 2 gives 11 for 3 series and a radius of 100.
                const int m = rnd(1.0 / m_nSeries * (Rv * f) * 0.5);
                TSChartRect ring = DoughnutRingRect(s);
                ring.Top += m;
                ring.Bottom -= m;
                ring.Left += m_chart3D ? 2 * m : m;
                ring.Right -= m_chart3D ? 2 * m : m;
                const double rx = (ring.Right - ring.Left) / 2.0, ry = (ring.Bottom - ring.Top) / 2.0;
                box.moveCenter(QPoint(rnd(ring.Left + rx + std::cos(mid) * rx), rnd(ring.Top + ry + std::sin(mid) * ry)));
            } else {
                const int r4 = m_chart3D ? (R + 4) / 2 : R + 4;
                const QPoint q = PolarPoint(R + 4, m_chart3D, mid);
                const QPoint a(r.Left + R + 4 + q.x(), r.Top + r4 + q.y());
                // The corner of the label nearest the pie is put on the anchor point, so the text
                // grows outwards. In the lower half it also moves down by the rim.
                if (mid < 0)
                    box.moveBottomLeft(a);
                else if (mid < Pi / 2)
                    box.moveTopLeft(a + QPoint(0, T));
                else if (mid < Pi)
                    box.moveTopRight(a + QPoint(0, T));
                else
                    box.moveBottomRight(a);
            }
            p.drawText(box, Qt::AlignCenter, QString(PieLabel(s, pt)).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        }
    }
    (void)hh;
}

void TSChart::PieHitTest(Ctx &c)
{
    const TSChartRect &r = m_plot;
    const int W = r.Right - r.Left, H = r.Bottom - r.Top;
    const int R = W / 2, Rv = H / 2, T = m_chart3D ? W / 10 : 0;
    // The upper face without the hole; the insets must match those of DoughnutRingRect(0).
    QRegion region = EllipseRegion(r.Left, r.Top, r.Right, r.Bottom);
    if (m_kind == ckDoughnut) {
        const int f = rnd(Rv * (m_nSeries == 1 ? 0.5 : 0.65));
        const int fx = m_chart3D ? 2 * f : f;
        region -= EllipseRegion(r.Left + fx, r.Top + f, r.Right - fx, r.Bottom - f);
    }
    QPoint pt = c.pt;
    if (!region.contains(pt)) {
        // A point on the rim is moved up until it meets the face. The test at a distance of T
        // proves there is a face above, so the loop ends after at most T steps.
        if (!(m_chart3D && region.contains(pt - QPoint(0, T))))
            return;
        while (!region.contains(pt))
            pt.ry() -= 1;
    }
    int series = 1;
    if (m_kind == ckDoughnut) {
        series = 0;
        // The rings lie inside one another, so the first one from the inside that holds the point
        // is the right one.
        for (int g = 1; g <= m_nSeries && !series; ++g) {
            const TSChartRect rr = DoughnutRingRect(g);
            if (EllipseRegion(rr.Left, rr.Top, rr.Right, rr.Bottom).contains(pt))
                series = g;
        }
        // Rounding can leave a point at the very edge outside every ring; it counts for the
        // outermost.
        if (!series)
            series = m_nSeries;
    }
    // In 3D the height is doubled to undo the flattening, as the shares are angles on a round pie.
    const double theta = VectorAngle(pt.x() - (r.Left + R), (pt.y() - (r.Top + Rv)) * (m_chart3D ? 2 : 1));
    int cum = 0;
    for (int p = 1; p <= m_nPoint; ++p) {
        const int from = cum;
        cum += Work(series, p);
        // The first slice that ends beyond the angle holds it, and the last one takes what
        // rounding left over. With shares 1250, 2500 and 6250, a point straight to the right (25
        // %) falls in slice 2.
        if (PercentAngle(cum / 100.0) > theta || p == m_nPoint) {
            // Left and Right carry the slice's start and end as cumulative shares, here 1250 and
            // 3750, which DrawFocus turns back into angles.
            c.Set(series, p, {from, 0, cum, 0});
            return;
        }
    }
}

// --- legend ----------------------------------------------------------------

void TSChart::DrawLegend(Ctx &c)
{
    const QFontMetrics fm(font());
    // The row pitch must stay equal to the one Layout used for the legend's height, or the rows
    // would leave the frame.
    const int h = fm.height(), hh = h / 2, q = h / 4, pitch = h + q + 2;
    const TSChartRect &lr = m_legendRect;
    const bool rows = m_legend.Alignment() == laTop || m_legend.Alignment() == laBottom;
    const int items = PieKind() ? m_nPoint : m_nSeries;
    if (c.Drawing() && m_legend.Frame())
        c.Poly(RectPoly(lr.Left, lr.Top, lr.Right, lr.Bottom), Col(m_legend.Color()));
    for (int i = 1; i <= items; ++i) {
        int x, y;
        if (rows) {
            // Items fill row by row: with 3 columns item 5 goes to column 1 of row 1, counted from
            // 0.
            const int col = (i - 1) % m_legendColumns, row = (i - 1) / m_legendColumns;
            x = lr.Left + hh + col * (2 * h + m_legendW + hh);
            y = lr.Top + hh + row * pitch;
        } else {
            x = lr.Left + hh;
            y = lr.Top + hh + (i - 1) * pitch;
        }
        if (!c.Drawing()) {
            // The sensitive field covers the colour box and the text's full width, so short names
            // are as easy to hit as long ones.
            if (InRect(c.pt, x, y, x + m_legendW + h + hh, y + h)) {
                c.hit->LegendItem = i;
                c.hit->Rect = {x - 2, y - 2, x + m_legendW + h + hh + 2, y + h + 2};
                c.found = true;
                return;
            }
            continue;
        }
        const QColor col = Col(DataColor(i));
        if (m_chart3D)
            c.Box3D(x, y + q, x + h - q, y + h, (h - q) / 3, col, col, true, true);
        else
            c.Poly(RectPoly(x, y, x + h, y + h), col);
        c.p->setPen(Col(clWindowText));
        c.p->setBrush(Qt::NoBrush);
        // Names wider than the space granted by Layout are cut here.
        c.p->drawText(x + h + hh, y + fm.ascent(), FitTextWidth(fm, PieKind() ? PointLabel(i) : SeriesName(i), m_legendW));
    }
}

// Returns the text unchanged if it fits, otherwise its longest beginning that fits together with
// three dots.
QString TSChart::FitTextWidth(const QFontMetrics &fm, const QString &text, int width)
{
    if (text.isEmpty() || fm.horizontalAdvance(text) <= width)
        return text;
    const int avg = std::max(fm.averageCharWidth(), 1);
    // With room for fewer than three average letters a single dot is all that is shown.
    if (3 * avg > width)
        return QStringLiteral(".");
    const QString dots = QStringLiteral("...");
    auto w = [&](int n) { return fm.horizontalAdvance(text.left(n) + dots); };
    // A guess from the average letter width, then corrected one letter at a time; this keeps the
    // number of measurements low for long texts.
    int n = std::clamp(width / avg - 1, 0, int(text.size()));
    if (w(n) > width) {
        while (n > 0 && w(n) >= width)
            --n;
    } else {
        while (n < text.size() && w(n + 1) <= width)
            ++n;
    }
    return text.left(n) + dots;
}

// --- hit testing, hints and clicks -------------------------------------------

bool TSChart::HitTest(int x, int y, TSChartHit &hit)
{
    // The result is emptied first, so a miss leaves no trace of an earlier hit.
    hit = TSChartHit();
    if (m_nSeries < 1 || m_nPoint < 1)
        return false;
    Ctx c;
    c.pt = QPoint(x, y);
    c.hit = &hit;
    // The legend is asked first, and a point inside it that meets no item is a miss; the chart
    // below is not searched.
    if (m_legend.Visible() && InRect(c.pt, m_legendRect.Left, m_legendRect.Top, m_legendRect.Right, m_legendRect.Bottom)) {
        DrawLegend(c);
        return c.found;
    }
    // The searched area is the plot plus whatever sticks out of it: the rim of a pie, the depth of
    // 3D bodies, or 5 pixels for the points of a flat line chart.
    TSChartRect area = m_plot;
    if (PieKind()) {
        if (m_chart3D)
            area.Bottom += (m_plot.Right - m_plot.Left) / 10;
    } else if (m_chart3D) {
        area.Top -= m_depth;
        area.Right += m_depth;
    } else if (m_kind == ckLine) {
        area = {area.Left - 5, area.Top - 5, area.Right + 5, area.Bottom + 5};
    }
    if (!InRect(c.pt, area.Left, area.Top, area.Right, area.Bottom))
        return false;
    return RunKind(c);
}

// The line mark is a carriage return, which callers turn into a line feed before measuring or
// drawing. With all three parts a label reads North, then 12 (25%) on the second line; without the
// label or the value the percentage stands without brackets.
QString TSChart::PieLabel(int series, int point) const
{
    QString text;
    if (m_options & coPieShowLabel)
        text = PointLabel(point);
    if (m_options & coPieShowValue) {
        if (!text.isEmpty())
            text += QLatin1Char('\r');
        text += FloatText(Value(series, point));
    }
    if (m_options & coPieShowPercent) {
        const QString s = FloatText(Work(series, point) / 100.0);
        if (text.isEmpty())
            text = s + QLatin1Char('%');
        else if ((m_options & coPieShowLabel) && (m_options & coPieShowValue))
            text += QStringLiteral(" (") + s + QStringLiteral("%)");
        else
            text += QLatin1Char('\r') + s + QLatin1Char('%');
    }
    return text;
}

QString TSChart::HintText(const TSChartHit &hit) const
{
    if (hit.LegendItem > 0)
        return PieKind() ? PointLabel(hit.LegendItem) : SeriesName(hit.LegendItem);
    if (hit.Series < 1)
        return QString();
    const int s = hit.Series, p = hit.Point;
    QStringList lines;
    const THintOptions o = m_hintOptions;
    switch (m_kind) {
    case ckArea:
        // The hit was on the area and not at a point, so there is no single value to show.
        if (p < 1)
            return QString();
        if (o & hoSeries)
            lines << SeriesName(s);
        if (o & hoPoint)
            lines << PointLabel(p);
        if (o & hoValue)
            lines << FloatText(Value(s, p));
        break;
    case ckPie:
    case ckDoughnut:
        if ((o & hoSeries) && m_kind == ckDoughnut)
            lines << SeriesName(s);
        if (o & hoPoint)
            lines << PointLabel(p);
        if (o & hoValue)
            lines << FloatText(Value(s, p));
        if (o & hoPercent)
            lines << FloatText(Work(s, p) / 100.0) + QLatin1Char('%');
        break;
    case ckSArea:
    case ckS100Area:
        // Hits on stacked areas carry no point, so the series name is all there is to tell.
        if (o & hoSeries)
            lines << SeriesName(s);
        break;
    default:
        if (o & hoSeries)
            lines << SeriesName(s);
        // With a single point the label would be the same for each bar and is left out.
        if ((o & hoPoint) && m_nPoint > 1)
            lines << PointLabel(p);
        if (o & hoValue)
            lines << FloatText(Value(s, p));
        if ((o & hoPercent) && (m_kind == ckS100Bar || m_kind == ckS100HBar))
            lines << FloatText(Work(s, p, true) / 100.0) + QLatin1Char('%');
    }
    return lines.join(QLatin1Char('\r'));
}

void TSChart::DrawFocus(QPainter &p, const TSChartHit &hit)
{
    const QColor fore = Col(m_foreColor);
    // The inverse of the outline colour, so the mark stands out against it: black gives white.
    const QColor mark(255 - fore.red(), 255 - fore.green(), 255 - fore.blue());
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(mark, 0));
    p.setBrush(Qt::NoBrush);
    const TSChartRect &r = hit.Rect;
    // For these kinds the Rect is the element's real front rectangle and can be outlined as it is.
    if (hit.LegendItem > 0 || m_kind == ckBar || m_kind == ckSBar || m_kind == ckS100Bar || Horizontal()) {
        p.drawPolygon(RectPoly(r.Left, r.Top, r.Right, r.Bottom));
    } else if ((m_kind == ckLine || m_kind == ckArea) && hit.Point > 0) {
        p.fillRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)), mark);
    } else if (PieKind()) {
        const TSChartRect pr = m_kind == ckPie ? m_plot : DoughnutRingRect(hit.Series);
        // For slices Left and Right are cumulative shares in hundredths of a percent, not
        // coordinates.
        const int a0 = Sixteenths(PercentAngle(r.Left / 100.0)), a1 = Sixteenths(PercentAngle(r.Right / 100.0));
        p.drawPie(QRect(pr.Left, pr.Top, pr.Right - pr.Left, pr.Bottom - pr.Top), a0, a1 - a0);
    } else if (m_kind == ckSArea || m_kind == ckS100Area) {
        // The hit has no usable rectangle here, so the band is traced again from the work array.
        QPolygon poly;
        for (int pt = 1; pt <= m_nPoint; ++pt)
            poly << QPoint(PointX(pt), Work(hit.Series, pt));
        for (int pt = m_nPoint; pt >= 1; --pt)
            poly << QPoint(PointX(pt), hit.Series == 1 ? m_zero : Work(hit.Series - 1, pt));
        p.drawPolygon(poly);
    }
}

// Calling it again with the marked element takes the mark off, a new element moves it there, and
// an empty hit changes nothing. UpdateHint relies on this.
void TSChart::ToggleFocus(const TSChartHit &hit)
{
    if (!(m_hintOptions & hoFocus))
        return;
    if (m_focusShown && m_focusHit.SameElement(hit)) {
        m_focusShown = false;
    } else if (hit.Any()) {
        m_focusHit = hit;
        m_focusShown = true;
    }
    update();
}

// Safe to repeat: a repaint is requested only if a mark was shown. The hit is emptied so that the
// next move counts as entering a new element.
void TSChart::ClearHover()
{
    HideHintWindow();
    if (m_focusShown) {
        m_focusShown = false;
        update();
    }
    m_hit = TSChartHit();
}

void TSChart::UpdateHint(const QPoint &pos)
{
    const TSChartHit old = m_hit;
    HitTest(pos.x(), pos.y(), m_hit);
    // While the mouse stays on the same element the hint remains where it first appeared.
    if (m_hit.SameElement(old))
        return;
    HideHintWindow();
    // The first call takes the old mark off by naming it again, the second sets the new one.
    if (m_focusShown)
        ToggleFocus(m_focusHit);
    if (m_hit.Any())
        ToggleFocus(m_hit);
    QString text = HintText(m_hit);
    // The handler is asked before the test for empty text, also when the mouse has just left an
    // element.
    if (OnGetHint)
        OnGetHint(this, m_hit.Series, m_hit.Point, m_hit.LegendItem, text);
    if (!text.isEmpty())
        ShowHintWindow(text, mapToGlobal(pos));
}

void TSChart::ShowHintWindow(const QString &text, const QPoint &globalPos)
{
    HideHintWindow();
    // Without a parent the label can reach beyond the chart's edges. It lets mouse input through,
    // as it would otherwise cause a leave event on the chart and be hidden at once.
    auto *w = new QLabel(nullptr, Qt::ToolTip | Qt::WindowTransparentForInput | Qt::FramelessWindowHint);
    w->setObjectName(QStringLiteral("TSCHintWindow"));
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    w->setFont(f);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, palette().color(QPalette::ToolTipBase));
    pal.setColor(QPalette::WindowText, palette().color(QPalette::ToolTipText));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
    w->setFrameStyle(QFrame::Box | QFrame::Plain);
    w->setTextFormat(Qt::PlainText);
    w->setAlignment(Qt::AlignCenter);
    const QString shown = QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    w->setText(shown);
    // The size is worked out from the same font and text as shown, plus a margin for the frame.
    const QSize sz = QFontMetrics(f).boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft, shown).size() + QSize(6, 2) +
                     QSize(2, 2);
    // The lower edge sits at the mouse position, so the hint opens upwards and does not cover what
    // lies below the pointer.
    w->setGeometry(QRect(QPoint(globalPos.x(), globalPos.y() - sz.height()), sz));
    w->show();
    m_hintWindow = w;
}

// Deletion is left to the event loop, as this may run inside an event handler. The pointer is
// cleared at once, so a second call does nothing.
void TSChart::HideHintWindow()
{
    if (m_hintWindow) {
        m_hintWindow->hide();
        m_hintWindow->deleteLater();
        m_hintWindow = nullptr;
    }
}

QWidget *TSChart::HintWindow() const
{
    return m_hintWindow;
}

QString TSChart::HintWindowText() const
{
    return m_hintWindow ? m_hintWindow->text() : QString();
}

void TSChart::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    HideHintWindow();
    // With hints on, the mouse moves have already set m_hit; without them the pressed element has
    // to be found now for the comparison at release.
    if (!m_showHint)
        HitTest(event->position().toPoint().x(), event->position().toPoint().y(), m_hit);
    // Stops hover updates until release, so m_hit keeps the pressed element.
    m_pressed = true;
}

void TSChart::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (!m_pressed)
        return;
    m_pressed = false;
    TSChartHit h;
    const QPoint pos = event->position().toPoint();
    HitTest(pos.x(), pos.y(), h);
    // Copied because m_hit is emptied before the handler is called.
    const TSChartHit pressed = m_hit;
    if (m_showHint && m_focusShown) {
        m_focusShown = false;
        update();
    }
    m_hit = TSChartHit();
    // A click counts if press and release meet the same element; dragging to another or to empty
    // space cancels it. The handler comes last, when the chart's own state is settled, so it may
    // change the chart.
    if (h.SameElement(pressed) && h.Any() && OnClick)
        OnClick(this, h.Series, h.Point, h.LegendItem);
}

void TSChart::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    if (!m_showHint || m_pressed || (event->buttons() & Qt::LeftButton))
        return;
    // Uses up the move that follows a change of the chart; hints start again with the one after.
    if (m_skipHint) {
        m_skipHint = false;
        return;
    }
    UpdateHint(event->position().toPoint());
}

void TSChart::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (m_showHint)
        ClearHover();
    // Emptied without hints too, so a press remembered before the mouse left does not turn into a
    // click.
    m_hit = TSChartHit();
}
