#pragma once
// TSChart: the program's chart control. It draws a table of NSeries × NPoint
// floating values (both 1..1024, indexed from 1) as one of twelve kinds of
// chart, flat or in 3D, with a title, three axis captions, a legend, axes with
// ticks, labels and grid lines, its own hover hints, a focus mark on the
// element under the mouse and click events.
//
// Every writer and operation is complete in itself: it recomputes the scale
// and every pixel position at once (so filling n values costs n scale runs;
// set NSeries and NPoint first, values outside the counts are ignored) and
// only the paint is deferred. Bad arguments never raise: they leave the chart
// unchanged and fire nothing.
//
// Geometry follows the control's integer rules: div truncates, rnd rounds
// halves to even, rectangles (TSChartRect) include their right and bottom
// edges when drawn. Painting runs without antialiasing.
//
// Colours are Windows colour values ($00BBGGRR, ui/WinColors.h); the system
// colours of the defaults come from the widget's palette.
#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QImage;
class QLabel;
class QPainter;

enum TCKind {
    ckLine,
    ckBar,
    ckPie,
    ckArea,
    ckSBar,
    ckSArea,
    ckS100Bar,
    ckS100Area,
    ckHBar,
    ckSHBar,
    ckS100HBar,
    ckDoughnut
};

enum TCOption {
    coBarNoGap = 1 << 0,
    coLineShowMarker = 1 << 1,
    coLineStair = 1 << 2,
    coPieShowLabel = 1 << 3,
    coPieShowPercent = 1 << 4,
    coPieShowValue = 1 << 5,
    coRotateBottomLabel = 1 << 6
};
using TCOptions = unsigned;

enum THintOption { hoSeries = 1 << 0, hoPoint = 1 << 1, hoValue = 1 << 2, hoPercent = 1 << 3, hoFocus = 1 << 4 };
using THintOptions = unsigned;

enum TAxisOption { aoLabel = 1 << 0, aoTick = 1 << 1, aoGrid = 1 << 2 };
using TAxisOptions = unsigned;

enum TLegendAlignment { laLeft, laRight, laTop, laBottom };

// A rectangle as the chart reckons it: Right - Left is the width W.
struct TSChartRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TSChartRect &) const = default;
};

// The result of a hit test: 0 in a field that was not hit. For the pie kinds
// Rect.Left and Rect.Right are the slice's start and end as cumulative shares
// in hundredths of a percent.
struct TSChartHit {
    int Series = 0;
    int Point = 0;
    int LegendItem = 0;
    TSChartRect Rect;
    bool SameElement(const TSChartHit &o) const
    {
        return Series == o.Series && Point == o.Point && LegendItem == o.LegendItem;
    }
    bool Any() const { return Series > 0 || Point > 0 || LegendItem > 0; }
};

// The chart's legend; each writer fires OnChange (the chart relayouts).
class TLegend {
public:
    bool Visible() const { return m_visible; }
    void SetVisible(bool v);
    bool Frame() const { return m_frame; }
    void SetFrame(bool v);
    quint32 Color() const { return m_color; }
    void SetColor(quint32 v);
    TLegendAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TLegendAlignment v);
    // Copies the four values and fires OnChange.
    void Assign(const TLegend &other);
    std::function<void()> OnChange;

private:
    void Fire();
    bool m_visible = true;
    bool m_frame = true;
    quint32 m_color = 0x80000005; // clWindow
    TLegendAlignment m_alignment = laRight;
};

class TSChart : public QWidget {
    Q_OBJECT
public:
    explicit TSChart(QWidget *parent = nullptr);
    ~TSChart() override;

    int NSeries() const { return m_nSeries; }
    void SetNSeries(int n);
    int NPoint() const { return m_nPoint; }
    void SetNPoint(int n);
    TCKind Kind() const { return m_kind; }
    void SetKind(TCKind kind);
    TCOptions Options() const { return m_options; }
    void SetOptions(TCOptions options);
    THintOptions HintOptions() const { return m_hintOptions; }
    void SetHintOptions(THintOptions options) { m_hintOptions = options; }
    QString Title() const { return m_title; }
    void SetTitle(const QString &text);
    QString TopCaption() const { return m_topCaption; }
    void SetTopCaption(const QString &text);
    QString LeftCaption() const { return m_leftCaption; }
    void SetLeftCaption(const QString &text);
    QString BottomCaption() const { return m_bottomCaption; }
    void SetBottomCaption(const QString &text);
    QFont TitleFont() const { return m_titleFont; }
    void SetTitleFont(const QFont &font);
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int width);
    quint32 ForeColor() const { return m_foreColor; }
    void SetForeColor(quint32 color);
    quint32 BackColor() const { return m_backColor; }
    void SetBackColor(quint32 color);
    quint32 GridColor() const { return m_gridColor; }
    void SetGridColor(quint32 color);
    quint32 WallColor() const { return m_wallColor; }
    void SetWallColor(quint32 color);
    bool Chart3D() const { return m_chart3D; }
    void SetChart3D(bool on);
    int LineWidth() const { return m_lineWidth; }
    void SetLineWidth(int width);
    int Percent3D() const { return m_percent3D; }
    void SetPercent3D(int percent);
    bool BufferedDisplay() const { return m_buffered; }
    void SetBufferedDisplay(bool on) { m_buffered = on; }
    TAxisOptions XAxis() const { return m_xAxis; }
    void SetXAxis(TAxisOptions options);
    TAxisOptions YAxis() const { return m_yAxis; }
    void SetYAxis(TAxisOptions options);
    TLegend &Legend() { return m_legend; }
    void SetLegend(const TLegend &legend) { m_legend.Assign(legend); }
    // The control's own hint machinery (hover hints and the focus mark).
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool on);
    // The chart's font; a change relayouts.
    void SetChartFont(const QFont &font);

    std::function<void(TSChart *sender, int series, int point, int legend, QString &hint)> OnGetHint;
    std::function<void(TSChart *sender, int series, int point, int legend)> OnClick;
    std::function<void(TSChart *sender)> OnChange;

    // A value that is not finite is ignored like an index out of range.
    void SetValue(int series, int point, double value);
    double Value(int series, int point) const;
    void SetDataColor(int index, quint32 color);
    quint32 DataColor(int index) const;
    void SetSeriesName(int series, const QString &text);
    void SetPointLabel(int point, const QString &text);
    // part: 0 all, 1 values, 2 series names, 3 point labels.
    void Clear(int part);
    QString SeriesName(int series) const;
    QString PointLabel(int point) const;
    double PercentOf(int series, int point) const;
    int Marker(int series) const;

    // Geometry of the last layout.
    double NegativeExtent() const { return m_nNeg; }
    double PositiveExtent() const { return m_nPos; }
    int Divisions() const { return m_div; }
    int Depth() const { return m_depth; }
    int ZeroLine() const { return m_zero; }
    TSChartRect PlotRect() const { return m_plot; }
    TSChartRect LegendRect() const { return m_legendRect; }
    // The legend's column count and widest item text after the layout.
    int LegendColumns() const { return m_legendColumns; }
    int LegendTextWidth() const { return m_legendW; }
    // Work-array entry of value (s, p): a pixel position, for the 100 % kinds
    // with share = true the share in hundredths of a percent, for the pie kinds
    // the share.
    int Work(int series, int point, bool share = false) const;
    // x of point p in the line and area kinds (the middle with one point).
    int PointX(int point) const;
    // The chart text height h of "Wg".
    int TextHeight() const;

    bool HitTest(int x, int y, TSChartHit &hit);
    QString HintText(const TSChartHit &hit) const;
    // The element whose focus mark is shown (none when no mark).
    const TSChartHit *FocusMark() const { return m_focusShown ? &m_focusHit : nullptr; }
    // The hint window while a hint is shown.
    QWidget *HintWindow() const;
    QString HintWindowText() const;
    // Shortens a text to a width with "...", or "." when not even three
    // average characters fit.
    static QString FitTextWidth(const QFontMetrics &fm, const QString &text, int width);

    // Draws the whole chart (as the paint does) into a painter of the
    // control's size.
    void DrawChart(QPainter &p);

    QSize sizeHint() const override { return QSize(320, 220); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Ctx;
    void ResizeStore(int oldSeries, int oldPoint);
    void ResizeWork();
    void Changed(int level);
    template <class T> void Store(T &field, const T &value, int level);
    void Recalculate();
    void ComputeShares();
    void ComputeExtents(double &nNeg, double &nPos) const;
    void Layout(bool measure);
    void MapPixels();
    void DrawTitles(QPainter &p);
    void DrawBackground(QPainter &p);
    void DrawAxes(QPainter &p);
    void DrawLegend(Ctx &c);
    bool RunKind(Ctx &c);
    void DrawLines(Ctx &c);
    void DrawAreas(Ctx &c);
    void DrawBars(Ctx &c);
    void DrawStackedBars(Ctx &c);
    void DrawStackedAreas(Ctx &c);
    void DrawHBars(Ctx &c);
    void DrawPies(Ctx &c);
    void DrawPieSlices(Ctx &c, const TSChartRect &r, int series);
    void PieHitTest(Ctx &c);
    void DrawFocus(QPainter &p, const TSChartHit &hit);
    void ToggleFocus(const TSChartHit &hit);
    void UpdateHint(const QPoint &pos);
    void ShowHintWindow(const QString &text, const QPoint &globalPos);
    void HideHintWindow();
    void ClearHover();
    QColor Col(quint32 c) const;
    QColor Shadow(quint32 c) const;
    QString CategoryLabel(int i) const;
    int CategoryCount() const;
    QString PieLabel(int series, int point) const;
    TSChartRect DoughnutRingRect(int g) const;
    bool Horizontal() const { return m_kind >= ckHBar && m_kind <= ckS100HBar; }
    bool PieKind() const { return m_kind == ckPie || m_kind == ckDoughnut; }
    bool S100Kind() const { return m_kind == ckS100Bar || m_kind == ckS100Area || m_kind == ckS100HBar; }
    int Layer() const;
    int Offset(int s) const;
    int Idx(int s, int p) const { return (s - 1) * m_nPoint + (p - 1); }

    int m_nSeries = 0, m_nPoint = 0;
    TCKind m_kind = ckBar;
    TCOptions m_options = coLineShowMarker;
    THintOptions m_hintOptions = hoSeries | hoPoint | hoValue | hoPercent | hoFocus;
    QString m_title, m_topCaption, m_leftCaption, m_bottomCaption;
    QFont m_titleFont;
    int m_borderWidth = 10;
    quint32 m_foreColor, m_backColor, m_gridColor, m_wallColor;
    bool m_chart3D = true;
    int m_lineWidth = 1;
    int m_percent3D = 27;
    bool m_buffered = true;
    TAxisOptions m_xAxis = aoLabel | aoTick;
    TAxisOptions m_yAxis = aoLabel | aoTick | aoGrid;
    TLegend m_legend;
    bool m_showHint = false;

    std::vector<double> m_values;
    std::vector<quint32> m_colors;
    std::vector<int> m_markers;
    QStringList m_seriesNames, m_pointLabels;
    std::vector<int> m_work;

    // Layout state.
    int m_level = 1;
    double m_nNeg = 0, m_nPos = 1;
    double m_rawNeg = -1, m_rawPos = -1; // the extents before rounding
    int m_zeroDiv = 4;                   // divisions above the zero line
    int m_div = 4;
    int m_depth = 0, m_zero = 0;
    TSChartRect m_plot, m_legendRect;
    int m_legendColumns = 1, m_legendW = 0;
    int m_pieLabelW = 0, m_pieLabelH = 0;
    QPoint m_titlePos;
    int m_topCaptionY = 0, m_leftCaptionX = 0, m_bottomCaptionY = 0;
    int m_topCaptionX = 0, m_leftCaptionY = 0, m_bottomCaptionX = 0;
    QSize m_lastPaintSize;
    // Measurements of the last full layout, reused by a value change.
    int m_measTitleH = 0, m_measLegendW = 0;
    int m_measScaleW = 0, m_measScaleDiv = 0;
    double m_measScaleNeg = -1, m_measScalePos = -1;

    // Display and hover state.
    std::unique_ptr<QImage> m_buffer;
    bool m_bufferDirty = true;
    TSChartHit m_hit, m_focusHit;
    bool m_focusShown = false;
    QLabel *m_hintWindow = nullptr;
    bool m_pressed = false;
    bool m_skipHint = false;
};
