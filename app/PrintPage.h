#pragma once
// Recorded printout pages.
//
// A printout is drawn with an ordinary QPainter on TPrintPageDevice, whose
// paint engine records every operation of the current page in device units:
// text runs (font, baseline point), lines, rectangles, ellipses, polygons,
// paths and images, each with the pen, brush and transformation in force.
// Nothing reaches a printer while the pages are drawn; ReplayPage draws a
// finished page onto any other device (printer, PDF, SVG, preview image) at
// its resolution, so one drawing path serves every target and a printout that
// fails half-way sends nothing.
//
// Fonts are recorded by pixel size, so a replay at another resolution keeps
// their size on paper. GUI thread only.
#include <QBrush>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPainterPath>
#include <QPaintDevice>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTransform>

#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class QPainter;
class TPrintPaintEngine;
struct TPrintStore;

// The transformation an operation was recorded under. The operations of a
// printout share the few transformations it uses: each is kept once in the
// printout's store (none for the identity), the operation points to it.
class TPrintTransform {
public:
    TPrintTransform() = default;
    explicit TPrintTransform(const QTransform *value) : m_value(value) {}

    const QTransform &Value() const;
    operator const QTransform &() const { return Value(); }
    template <typename T>
    T map(const T &value) const
    {
        return m_value ? m_value->map(value) : value;
    }
    QRectF mapRect(const QRectF &rect) const { return m_value ? m_value->mapRect(rect) : rect; }
    bool operator==(const TPrintTransform &other) const
    {
        return m_value == other.m_value || Value() == other.Value();
    }

private:
    const QTransform *m_value = nullptr;
};

// One recorded operation. A long printout records hundreds of thousands of
// them and every byte of each is fresh memory touched while it is laid out:
// the geometry of the kinds shares one place, the transformation, the font
// and the rarer payloads (polygons, images) live once in the printout's store.
struct TPrintOp {
    enum TKind : quint8 { Text, Line, Rect, Ellipse, Polygon, Polyline, Path, Image };
    TKind Kind = Text;
    TPrintTransform Transform;
    QPen Pen;
    QBrush Brush;
    union {
        QRectF RectValue; // Rect, Ellipse, Image (target)
        QPointF Point;    // Text: the baseline's start
        QLineF LineValue; // Line
    };
    QString String;               // Text
    const QFont *Font = nullptr;  // Text: pixel-sized
    qreal PixelSize = 0;          // Text: the font's size in device units
    QPainterPath PathValue;       // Path
    union {
        const QPolygonF *Points = nullptr; // Polygon, Polyline
        const QImage *ImageValue;          // Image
    };

    // Moved, never copied, when a page's list of operations grows.
    TPrintOp() : RectValue() {}
    TPrintOp(const TPrintOp &) = default;
    TPrintOp &operator=(const TPrintOp &) = default;
    TPrintOp(TPrintOp &&) noexcept = default;
    TPrintOp &operator=(TPrintOp &&) noexcept = default;
    ~TPrintOp() = default;
};
static_assert(std::is_nothrow_move_constructible_v<TPrintOp>);

struct TPrintPage {
    QSize Size; // device units
    int Dpi = 96;
    std::vector<TPrintOp> Ops;
    bool Numbered = false; // its lower page number is drawn
    // What the operations point to, shared by the pages of one printout.
    std::shared_ptr<const TPrintStore> Store;
};

// The paint device of a printout's pages: reports dpi and the page size it
// was given; what is painted on it goes into the page set with SetPage.
class TPrintPageDevice : public QPaintDevice {
public:
    TPrintPageDevice(int dpi, QSize pageSize);
    ~TPrintPageDevice() override;

    // Later operations go to the page (none: they are dropped); it gets the
    // printout's store and room for as many operations as a page took so far.
    void SetPage(TPrintPage *page);
    TPrintPage *Page() const { return m_page; }
    int Dpi() const { return m_dpi; }
    QSize PageSize() const { return m_size; }

    QPaintEngine *paintEngine() const override;
    // Records a text run drawn by painter (active on this device) without
    // shaping it: the font and colour given, the painter's transformation.
    void RecordText(const QPainter &painter, const QPointF &baseline, const QString &text, const QFont &font,
                    const QColor &color);

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    int m_dpi;
    QSize m_size;
    TPrintPage *m_page = nullptr;
    std::shared_ptr<TPrintStore> m_store;
    size_t m_mostOps = 0; // the most operations a page of this printout took
    std::unique_ptr<TPrintPaintEngine> m_engine;
    std::optional<QPen> m_textPen; // the pen of the last text run recorded
    TPrintTransform m_textTransform; // the transformation of the last text run recorded
    const QFont *m_textFont = nullptr; // the font of the last text run recorded

    friend class TPrintPaintEngine;
    TPrintTransform Intern(const QTransform &transform, TPrintTransform last);
    const QFont *Intern(const QFont &font, const QFont *last);
};

// Draws the recorded page with the painter, whose device is targetDpi: the
// page's units are scaled by targetDpi / page.Dpi on top of the painter's
// current transformation.
// Into a PDF (a file or a printer's job) the runs of text are shaped once
// per text and font while pages are replayed into one device; a replay into
// another device begins by forgetting them.
void ReplayPage(QPainter &painter, const TPrintPage &page, qreal targetDpi);
void ForgetShapedTexts();

// The page drawn on white into an image of its size scaled by zoom (1 = the
// page's own pixels), shifted by offset (device units of the page).
QImage RenderPageImage(const TPrintPage &page, qreal zoom, QPointF offset = QPointF(),
                       QImage::Format format = QImage::Format_RGB32);

// A stable text form of the page, one operation a line, positions in tenths
// of a millimetre (for tests and diagnostics): "T x y size[b][i] text",
// "L x1 y1 x2 y2 width", "R x y w h", "E x y w h", "P n", "I x y w h".
QStringList PageOpsText(const TPrintPage &page);
// The texts of the page's text runs in order.
QStringList PageTexts(const TPrintPage &page);
