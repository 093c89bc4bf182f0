/*
 * Checks a TSChart widget from four sides: the data table and its change notifications, the
 * computed scale and layout, the painted pixels, and the mouse. Chart wraps one widget with known
 * background colours and counts its notifications. A test usually sets the kind and 3D mode, fills
 * the values, then compares either queried numbers or pixels of an off-screen image. Expected
 * positions are built from PlotRect, ZeroLine and Work, which must be read again after a change of
 * kind or data. The mouse tests show the widget first and locate bars through HitTest.
 */
#include "printing/SChart.h"

#include "ui/WinColors.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

namespace {

constexpr quint32 cWhite = 0xFFFFFF;

// A chart whose colours are plain values, so pixels can be compared.
struct Chart {
    TSChart ch;
    // Counts OnChange calls. The handler is attached last in the constructor, so the colour setup
    // before it is not counted.
    int changes = 0;
    Chart()
    {
        ch.SetBackColor(cWhite);
        ch.SetWallColor(0xEEEEEE);
        ch.SetForeColor(0x000000);
        ch.OnChange = [this](TSChart *) { ++changes; };
    }
    // Values are taken series by series, so {5, -3, 2} with three series and one point gives one
    // value to each series. The loop stops when the list runs out: a short list leaves the
    // remaining cells as they were, and an empty one just sets the size.
    void Fill(int series, int points, std::initializer_list<double> values)
    {
        ch.SetNSeries(series);
        ch.SetNPoint(points);
        auto v = values.begin();
        for (int s = 1; s <= series; ++s)
            for (int p = 1; p <= points && v != values.end(); ++p)
                ch.SetValue(s, p, *v++);
    }
    // Draws at the widget's current size without showing it. The image is not cleared beforehand,
    // so a pixel has a meaning just where DrawChart painted it.
    QImage Paint()
    {
        QImage img(ch.size(), QImage::Format_RGB32);
        QPainter p(&img);
        ch.DrawChart(p);
        return img;
    }
    // The colour expected for series i, or for slice i of a pie, converted from the chart's own
    // format so that it compares directly with At.
    QColor DocDate(int i) const { return ColorFromWin(ch.DataColor(i)); }
};

QColor At(const QImage &img, int x, int y)
{
    return QColor(img.pixel(x, y));
}

int rnd(double x)
{
    return int(std::nearbyint(x));
}

} // namespace

// --- data model ---------------------------------------------------------------

TEST(SChart, CountsOutsideTheirRangeLeaveTheChartUnchanged)
{
    Chart c;
    c.changes = 0;
    // The calls from here to SetBorderWidth carry an argument just outside its range or a value
    // that is not finite. They must be ignored silently: no notification, and the default size of
    // 2 series by 6 points stays. Indexes start at 1, so 0 and NPoint() + 1 are the nearest bad
    // ones.
    c.ch.SetNSeries(0);
    c.ch.SetNSeries(1025);
    c.ch.SetNPoint(0);
    c.ch.SetValue(0, 1, 5);
    c.ch.SetValue(1, c.ch.NPoint() + 1, 5);
    c.ch.SetValue(1, 1, std::nan(""));
    c.ch.SetValue(1, 1, HUGE_VAL);
    c.ch.SetPercent3D(0);
    c.ch.SetBorderWidth(0);
    EXPECT_EQ(c.changes, 0);
    EXPECT_EQ(c.ch.NSeries(), 2);
    EXPECT_EQ(c.ch.NPoint(), 6);
}

TEST(SChart, ResizingKeepsValuesInPlaceAndRestoresDefaults)
{
    Chart c;
    c.Fill(5, 6, {});
    // Each cell holds its own address, series 2 point 2 being 22, so a value that slips to another
    // row or column during a resize is noticed.
    for (int s = 1; s <= 5; ++s)
        for (int p = 1; p <= 6; ++p)
            c.ch.SetValue(s, p, s * 10 + p);
    c.ch.SetSeriesName(4, QStringLiteral("Czwarta"));
    c.ch.SetDataColor(4, 0x123456);

    // 1024 points is still accepted. Going up to it and down to 3 changes the row length twice,
    // and the first three points of each series must survive both.
    c.ch.SetNPoint(1024);
    c.ch.SetNPoint(3);
    for (int s = 1; s <= 5; ++s)
        for (int p = 1; p <= 3; ++p)
            EXPECT_EQ(c.ch.Value(s, p), s * 10 + p);

    c.ch.SetNPoint(6);
    // Dropping to 2 series discards series 3 to 5. When they come back they have value 0, their
    // own number as marker and the default name, so "Czwarta" is gone, while series 2 keeps its
    // 22.
    c.ch.SetNSeries(2);
    c.ch.SetNSeries(5);
    EXPECT_EQ(c.ch.Value(2, 2), 22);
    for (int s = 3; s <= 5; ++s) {
        EXPECT_EQ(c.ch.Value(s, 1), 0);
        EXPECT_EQ(c.ch.Marker(s), s);
        EXPECT_EQ(c.ch.SeriesName(s), QStringLiteral("Series %1").arg(s));
    }
    EXPECT_EQ(c.ch.DataColor(4), 0x123456u); // the colour table kept 6 entries throughout
    EXPECT_EQ(c.ch.DataColor(5), 0x00FFFFu);
}

TEST(SChart, PointLabelsAndTheirDefaults)
{
    Chart c;
    // An empty label is not the same as an unset one: it reads back as "-", while a label that was
    // cleared falls back to the point's number.
    c.ch.SetPointLabel(2, QString());
    c.ch.SetPointLabel(3, QStringLiteral("sty"));
    EXPECT_EQ(c.ch.PointLabel(2), QStringLiteral("-"));
    EXPECT_EQ(c.ch.PointLabel(3), QStringLiteral("sty"));
    c.ch.Clear(3);
    EXPECT_EQ(c.ch.PointLabel(2), QStringLiteral("2"));
    EXPECT_EQ(c.ch.PointLabel(3), QStringLiteral("3"));
    // The default label is worked out for the current kind, so the same unset label reads "3" on
    // bars and "Slice 3" on a pie.
    c.ch.SetKind(ckPie);
    EXPECT_EQ(c.ch.PointLabel(3), QStringLiteral("Slice 3"));
}

TEST(SChart, RepaintOnlyWritersFireOnChangeAndLineWidthWaitsForALineChart)
{
    Chart c;
    c.changes = 0;
    c.ch.SetLineWidth(3); // a bar chart: nothing to repaint
    EXPECT_EQ(c.changes, 0);
    EXPECT_EQ(c.ch.LineWidth(), 3);
    c.ch.SetForeColor(0x0000FF);
    c.ch.SetDataColor(1, 0x00FF00);
    EXPECT_EQ(c.changes, 2);
    c.ch.SetChart3D(false);
    c.ch.SetKind(ckLine);
    // Reset after the switch to a flat line chart, so that notifications from the two setters
    // above do not count. The width was stored as 3 earlier, which makes 2 a real change.
    c.changes = 0;
    c.ch.SetLineWidth(2);
    EXPECT_EQ(c.changes, 1);
}

// --- scale and layout -------------------------------------------------------------

TEST(SChart, NiceScale)
{
    struct Case {
        TCKind kind;
        bool chart3D;
        double low, high;
        // Expected extents below and above zero, both as positive sizes, and the number of
        // divisions between them. Data from -30 to 62 gives 40 and 80 in 6 divisions of 20. A
        // maximum close under a division gets one more: 14.4 ends at 15, but 14.6 goes on to 20.
        // The 100% kinds ignore the size of the data.
        double neg, pos;
        int div;
    } cases[] = {
        {ckBar, false, 0, 0, 0, 1, 4},       {ckBar, false, 0, 14.4, 0, 15, 3},  {ckBar, false, 0, 14.6, 0, 20, 4},
        {ckBar, false, 0, 99.6, 0, 150, 3},  {ckBar, false, 0, 90, 0, 100, 5},   {ckBar, false, 0, 100, 0, 150, 3},
        {ckBar, false, -30, 62, 40, 80, 6},  {ckBar, false, -7, 3, 8, 4, 6},     {ckBar, true, 0.0143, 0.0144, 0, 0.015, 3},
        {ckS100Bar, false, 3, 5, 0, 150, 3}, {ckS100Area, true, 3, 5, 0, 100, 5},
    };
    for (const Case &k : cases) {
        Chart c;
        c.ch.SetKind(k.kind);
        c.ch.SetChart3D(k.chart3D);
        c.Fill(1, 2, {k.low, k.high});
        const std::string what = std::to_string(k.low) + ".." + std::to_string(k.high);
        EXPECT_DOUBLE_EQ(c.ch.NegativeExtent(), k.neg) << what;
        EXPECT_DOUBLE_EQ(c.ch.PositiveExtent(), k.pos) << what;
        EXPECT_EQ(c.ch.Divisions(), k.div) << what;
    }
}

TEST(SChart, ZeroLineAndPixelPositions)
{
    Chart c;
    c.ch.SetChart3D(false);
    c.Fill(1, 2, {-7, 3});
    const TSChartRect r = c.ch.PlotRect();
    const int H = r.Bottom - r.Top;
    EXPECT_EQ(H % 2, 0);
    // The scale runs from -8 to 4 in 6 steps of 2, so zero lies two steps from the top. With H =
    // 120 that is 40 pixels down, f is 80 / 8 = 10, and the values -7 and 3 land 70 pixels below
    // and 30 above the zero line.
    EXPECT_EQ(c.ch.ZeroLine(), r.Top + rnd(2.0 / 6 * H)); // division 2 from the top
    const double f = (r.Bottom - c.ch.ZeroLine()) / 8.0;    // the larger, negative side
    EXPECT_EQ(c.ch.Work(1, 1), c.ch.ZeroLine() + rnd(7 * f));
    EXPECT_EQ(c.ch.Work(1, 2), c.ch.ZeroLine() - rnd(3 * f));

    c.ch.Clear(1); // all zero: 0 to 1, the zero line at the bottom
    EXPECT_EQ(c.ch.ZeroLine(), c.ch.PlotRect().Bottom);
    EXPECT_EQ(c.ch.Divisions(), 4);
}

TEST(SChart, RightLegendTakesAtMostHalfAndCutsItsNames)
{
    Chart c;
    c.ch.SetSeriesName(1, QString(80, QLatin1Char('W')));
    const int h = c.ch.TextHeight(), hh = h / 2;
    // The default width is 320 with a margin of 10, so the legend may use 310 / 2 = 155. With a
    // text height of 16 its left edge is 310 - 155 + 16 = 171, and 155 - 48 - 8 = 99 pixels remain
    // for a name.
    const int workRight = 320 - 10, e = workRight / 2;
    EXPECT_EQ(c.ch.LegendRect().Right, workRight);
    EXPECT_EQ(c.ch.LegendRect().Left, workRight - e + h);
    EXPECT_EQ(c.ch.LegendTextWidth(), e - 3 * h - hh);
    const QFontMetrics fm(c.ch.font());
    const QString shown = TSChart::FitTextWidth(fm, c.ch.SeriesName(1), c.ch.LegendTextWidth());
    EXPECT_TRUE(shown.endsWith(QStringLiteral("...")));
    EXPECT_LE(fm.horizontalAdvance(shown), c.ch.LegendTextWidth());
    // Where even three dots do not fit, the result is cut down to fewer of them; a text that fits
    // comes back unchanged.
    EXPECT_EQ(TSChart::FitTextWidth(fm, QStringLiteral("Sprzedaż"), 2 * fm.averageCharWidth()), QStringLiteral("."));
    EXPECT_EQ(TSChart::FitTextWidth(fm, QStringLiteral("Ok"), 200), QStringLiteral("Ok"));
}

TEST(SChart, ThreeDPieInAWideLowArea)
{
    Chart c;
    c.ch.Legend().SetVisible(false);
    c.ch.SetKind(ckPie);
    c.ch.resize(600, 150);
    c.Fill(1, 3, {1, 2, 3});
    // The height is the limit here: b is 130, and 130 - 26 = 104 doubled gives a pie 208 pixels
    // wide, far less than the 600 available.
    const int b = 150 - 2 * 10;
    const TSChartRect r = c.ch.PlotRect();
    EXPECT_EQ(r.Right - r.Left + 1, 2 * (b - (2 * b) / 10)); // pixels, both edges included
    EXPECT_EQ(c.ch.PercentOf(1, 3), 50);
}

// --- drawing ---------------------------------------------------------------------

TEST(SChartDrawing, FlatBarsStandInGroupsWithGaps)
{
    Chart c;
    c.ch.SetChart3D(false);
    c.Fill(3, 4, {5, 6, 7, 8, 5, 6, 7, 8, 5, 6, 7, 8});
    const QImage img = c.Paint();
    const TSChartRect r = c.ch.PlotRect();
    // Integer arithmetic throughout: a plot 240 wide has bands of 60, gaps of 60 / 8 + 1 = 8 on
    // both sides and bars of (60 - 16) / 3 = 14.
    const int W = r.Right - r.Left, band = W / 4, gap = band / 8 + 1, sw = (band - 2 * gap) / 3;
    const int y = c.ch.ZeroLine() - 3;
    for (int p = 1; p <= 4; ++p) {
        const int start = r.Left + rnd((p - 1) / 4.0 * W) + gap;
        EXPECT_EQ(At(img, start - gap / 2 - 1, y), QColor(0xEE, 0xEE, 0xEE)) << p; // the gap shows the wall
        for (int s = 1; s <= 3; ++s) {
            EXPECT_EQ(At(img, start + (s - 1) * sw + 1, y), c.DocDate(s)) << p << "/" << s; // touching bars
            EXPECT_EQ(At(img, start + s * sw - 1, y), c.DocDate(s)) << p << "/" << s;
        }
    }
}

TEST(SChartDrawing, OnePointSpreadsTheSeriesAndLineChartsCentreIt)
{
    Chart c;
    c.ch.SetChart3D(false);
    c.Fill(3, 1, {4, 4, 4});
    QImage img = c.Paint();
    TSChartRect r = c.ch.PlotRect();
    // With a single point the series share the whole width, their centres at 1/6, 1/2 and 5/6 of
    // it.
    for (int s = 1; s <= 3; ++s)
        EXPECT_EQ(At(img, r.Left + rnd((s - 0.5) / 3 * (r.Right - r.Left)), c.ch.ZeroLine() - 3), c.DocDate(s));

    c.ch.SetKind(ckLine);
    c.Fill(1, 1, {4});
    img = c.Paint();
    r = c.ch.PlotRect();
    EXPECT_EQ(c.ch.PointX(1), r.Left + (r.Right - r.Left) / 2);
    EXPECT_EQ(At(img, c.ch.PointX(1) + 1, c.ch.Work(1, 1) + 1), c.DocDate(1)); // the marker
    TSChartHit hit;
    EXPECT_TRUE(c.ch.HitTest(c.ch.PointX(1), c.ch.Work(1, 1), hit));
    EXPECT_EQ(hit.Point, 1);
}

TEST(SChartDrawing, StackedBarsSeparatePositiveAndNegativeSegments)
{
    for (bool chart3D : {false, true}) {
        Chart c;
        c.ch.SetKind(ckSBar);
        c.ch.SetChart3D(chart3D);
        c.Fill(3, 1, {5, -3, 2});
        const int z = c.ch.ZeroLine();
        // Positive and negative values pile up separately: 5 and 2 reach 7 above zero while -3
        // hangs below it. The pixels are then taken halfway through the segments, at about 2.5, 6
        // and -1.5.
        EXPECT_LT(c.ch.Work(1, 1), z);
        EXPECT_GT(c.ch.Work(2, 1), z);
        EXPECT_LT(c.ch.Work(3, 1), c.ch.Work(1, 1));
        const QImage img = c.Paint();
        const TSChartRect r = c.ch.PlotRect();
        const int x = r.Left + (r.Right - r.Left) / 2 - (chart3D ? 6 : 0);
        EXPECT_EQ(At(img, x, (z + c.ch.Work(1, 1)) / 2), c.DocDate(1)) << chart3D;
        EXPECT_EQ(At(img, x, (c.ch.Work(1, 1) + c.ch.Work(3, 1)) / 2), c.DocDate(3)) << chart3D;
        EXPECT_EQ(At(img, x, (z + c.ch.Work(2, 1)) / 2), c.DocDate(2)) << chart3D;
        if (chart3D) { // the top face in series 3's colour
            // The depth of the bar itself, less than that of the chart: 24 gives 24 - (3 + 2) =
            // 19. Going half of it right and up from the front edge lands in the slanted top face.
            const int t = c.ch.Depth() - (c.ch.Depth() / 8 + 2);
            EXPECT_EQ(At(img, x + t / 2, c.ch.Work(3, 1) - t / 2), c.DocDate(3));
        }
    }
}

TEST(SChartDrawing, PieSlicesAndWalls)
{
    Chart c;
    c.ch.SetKind(ckPie);
    c.ch.SetChart3D(false);
    // The first share is about one ten-millionth and rounds to nothing, so slice 2 must fill the
    // whole circle. The last sample lies straight above the centre, where the slices begin and a
    // stray dividing radius would show.
    c.Fill(1, 3, {0.000001, 10, 0});
    EXPECT_EQ(c.ch.Work(1, 1), 0);
    QImage img = c.Paint();
    TSChartRect r = c.ch.PlotRect();
    const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2, q = (r.Right - r.Left) / 4;
    for (QPoint pt : {QPoint(cx - q, cy - q), QPoint(cx + q, cy - q), QPoint(cx + q, cy + q), QPoint(cx - q, cy + q),
                      QPoint(cx, (r.Top + cy) / 2)}) // no radius of an empty slice either
        EXPECT_EQ(At(img, pt.x(), pt.y()), c.DocDate(2));

    c.ch.SetKind(ckBar);
    c.ch.SetChart3D(true);
    c.Fill(1, 2, {-2, 3});
    img = c.Paint();
    r = c.ch.PlotRect();
    const int d = c.ch.Depth();
    EXPECT_EQ(At(img, r.Right + d / 2, r.Top - d / 2 + 3), QColor(0xEE, 0xEE, 0xEE)); // back wall
    EXPECT_EQ(At(img, r.Left + 1 + (r.Right - r.Left) / 4, c.ch.ZeroLine()), QColor(Qt::black)); // zero line
}

// --- mouse -----------------------------------------------------------------------

namespace {

// A point inside element (s, p) of the chart.
QPoint Find(TSChart &ch, int s, int p)
{
    TSChartHit hit;
    // Tries every second pixel row by row, so an element needs to be wider and higher than one
    // pixel to be found reliably. Legend items are skipped, since they also report a hit.
    for (int y = 0; y < ch.height(); y += 2)
        for (int x = 0; x < ch.width(); x += 2)
            if (ch.HitTest(x, y, hit) && hit.Series == s && hit.Point == p && hit.LegendItem == 0)
                return QPoint(x, y);
    return QPoint(-1, -1);
}

} // namespace

TEST(SChartMouse, ClicksOnBarsAndLegendItems)
{
    Chart c;
    c.ch.SetChart3D(false);
    c.Fill(2, 3, {1, 2, 3, 4, 5, 6});
    std::vector<std::array<int, 3>> clicks;
    c.ch.OnClick = [&](TSChart *, int s, int p, int l) { clicks.push_back({s, p, l}); };
    c.ch.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c.ch));
    const QPoint a = Find(c.ch, 1, 2), b = Find(c.ch, 2, 3);
    QTest::mousePress(&c.ch, Qt::LeftButton, {}, a);
    QTest::mouseRelease(&c.ch, Qt::LeftButton, {}, a);
    // Pressed on one bar and released on another, which must not count as a click. That leaves two
    // clicks from three press and release pairs.
    QTest::mousePress(&c.ch, Qt::LeftButton, {}, a);
    QTest::mouseRelease(&c.ch, Qt::LeftButton, {}, b);
    const TSChartRect lr = c.ch.LegendRect();
    const int hh = c.ch.TextHeight() / 2;
    // Just inside the first legend item. Such a click reports the item number with series and
    // point 0, while a bar reports legend item 0.
    const QPoint item(lr.Left + hh + 2, lr.Top + hh + 2);
    QTest::mousePress(&c.ch, Qt::LeftButton, {}, item);
    QTest::mouseRelease(&c.ch, Qt::LeftButton, {}, item);
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0], (std::array<int, 3>{1, 2, 0}));
    EXPECT_EQ(clicks[1], (std::array<int, 3>{0, 0, 1}));
}

TEST(SChartMouse, HoverMovesTheMarkAndTheHint)
{
    Chart c;
    c.ch.SetChart3D(false);
    c.ch.SetShowHint(true);
    c.Fill(1, 3, {1, 2, 3});
    c.ch.SetPointLabel(2, QStringLiteral("lut"));
    c.ch.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c.ch));
    const QPoint a = Find(c.ch, 1, 2), b = Find(c.ch, 1, 3);
    QTest::mouseMove(&c.ch, QPoint(1, 1)); // the move after a layout is skipped
    QTest::mouseMove(&c.ch, QPoint(2, 1));
    QTest::mouseMove(&c.ch, a);
    ASSERT_NE(c.ch.FocusMark(), nullptr);
    EXPECT_EQ(c.ch.FocusMark()->Point, 2);
    ASSERT_NE(c.ch.HintWindow(), nullptr);
    // The window separates the lines with \n, whereas HintText returns them with \r.
    EXPECT_EQ(c.ch.HintWindowText(), QStringLiteral("Series 1\nlut\n2"));
    QTest::mouseMove(&c.ch, b);
    ASSERT_NE(c.ch.FocusMark(), nullptr);
    EXPECT_EQ(c.ch.FocusMark()->Point, 3);
    EXPECT_EQ(c.ch.HintWindowText(), QStringLiteral("Series 1\n3\n3"));

    // A handler that empties the text: no window, the mark still moves.
    c.ch.OnGetHint = [](TSChart *, int, int, int, QString &hint) { hint.clear(); };
    QTest::mouseMove(&c.ch, a);
    EXPECT_EQ(c.ch.HintWindow(), nullptr);
    ASSERT_NE(c.ch.FocusMark(), nullptr);
    EXPECT_EQ(c.ch.FocusMark()->Point, 2);

    // Sent by hand, as no real pointer leaves the window. Both the mark and the hint must go.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&c.ch, &leave);
    EXPECT_EQ(c.ch.FocusMark(), nullptr);
    EXPECT_EQ(c.ch.HintWindow(), nullptr);
}

TEST(SChartMouse, HintTextsAndThePiesSide)
{
    Chart c;
    c.ch.SetHintOptions(hoSeries | hoPoint | hoValue);
    c.Fill(1, 1, {5});
    TSChartHit hit;
    hit.Series = 1;
    hit.Point = 1;
    // The point's label is left out although hoPoint is set, because the chart has a single point.
    EXPECT_EQ(c.ch.HintText(hit), QStringLiteral("Series 1\r5"));
    c.ch.SetValue(1, 1, 2.5);
    EXPECT_EQ(c.ch.HintText(hit), QStringLiteral("Series 1\r2,5"));

    c.ch.SetKind(ckPie);
    c.ch.SetHintOptions(hoPoint | hoPercent);
    c.Fill(1, 4, {1, 1, 1, 1});
    const TSChartRect r = c.ch.PlotRect();
    // The side of the 3D pie is a tenth of its width high. With a width of 200, a spot 10 pixels
    // under the ellipse hits the side, and one 23 pixels under it misses.
    const int cx = r.Left + (r.Right - r.Left) / 2, t = (r.Right - r.Left) / 10;
    ASSERT_TRUE(c.ch.HitTest(cx + 5, r.Bottom + t / 2, hit)); // on the side, below the ellipse
    EXPECT_EQ(hit.Point, 2);
    // Slice bounds are in ten-thousandths of the circle, clockwise from the top. Slice 2 of four
    // equal ones runs from 2500 to 5000 and ends at the very bottom, so five pixels right of the
    // centre is slice 2 and five pixels left is slice 3.
    EXPECT_EQ(hit.Rect.Left, 2500);
    EXPECT_EQ(hit.Rect.Right, 5000);
    EXPECT_EQ(c.ch.HintText(hit), QStringLiteral("Slice 2\r25%"));
    ASSERT_TRUE(c.ch.HitTest(cx - 5, r.Bottom + t / 2, hit));
    EXPECT_EQ(hit.Point, 3);
    EXPECT_FALSE(c.ch.HitTest(cx, r.Bottom + t + 3, hit));
}
