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
// their size on paper. Pages are recorded on the GUI thread; a finished page
// nothing changes any more may be replayed on another thread.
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

// One recorded operation as tests and diagnostics read it (TPrintOps gives
// a page's operations so).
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

    TPrintOp() : RectValue() {}
    TPrintOp(const TPrintOp &) = default;
    TPrintOp &operator=(const TPrintOp &) = default;
    TPrintOp(TPrintOp &&) noexcept = default;
    TPrintOp &operator=(TPrintOp &&) noexcept = default;
    ~TPrintOp() = default;
};

// One operation as it is kept. A long printout records hundreds of
// thousands of them and every byte of each is fresh memory touched while it
// is laid out: what operations share (transformation, pen, brush, font) is
// kept once in the printout's store as a state they name, a text in its
// page's list, the rare payloads (paths, polygons, images) in the store; the
// geometry of the kinds shares one place (a text's point, a line's ends, a
// rectangle).
struct TPackedOp {
    TPrintOp::TKind Kind = TPrintOp::Text;
    quint32 State = 0;   // in the store's states
    quint32 Payload = 0; // Text: in the page's texts; Path, Polygon(line), Image: in the store's
    qreal Geometry[4] = {0, 0, 0, 0};
};
static_assert(sizeof(TPackedOp) <= 48);

// A page's operations: packed as recorded and replayed; read as TPrintOp
// (unpacked when first read so, kept until another is recorded).
class TPrintOps {
public:
    TPrintOps() = default;
    TPrintOps(const TPrintOps &other) : Packed(other.Packed), Texts(other.Texts), Store(other.Store) {}
    TPrintOps &operator=(const TPrintOps &other)
    {
        Packed = other.Packed;
        Texts = other.Texts;
        Store = other.Store;
        m_unpacked.reset();
        return *this;
    }
    TPrintOps(TPrintOps &&) noexcept = default;
    TPrintOps &operator=(TPrintOps &&) noexcept = default;
    ~TPrintOps();

    size_t size() const { return Packed.size(); }
    bool empty() const { return Packed.empty(); }
    std::vector<TPrintOp>::const_iterator begin() const { return Unpacked().begin(); }
    std::vector<TPrintOp>::const_iterator end() const { return Unpacked().end(); }
    // All the operations as TPrintOp, made now (a replay's, kept by the caller).
    std::vector<TPrintOp> Unpack() const;
    // Forgets the unpacked operations (as an operation is recorded).
    void Changed() { m_unpacked.reset(); }

    std::vector<TPackedOp> Packed;
    std::vector<QString> Texts;
    // What the operations name, shared by the pages of one printout.
    std::shared_ptr<const TPrintStore> Store;

private:
    const std::vector<TPrintOp> &Unpacked() const;
    mutable std::unique_ptr<std::vector<TPrintOp>> m_unpacked;
};

struct TPrintPage {
    QSize Size; // device units
    int Dpi = 96;
    TPrintOps Ops;
    bool Numbered = false; // its lower page number is drawn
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
    size_t m_mostOps = 0;   // the most operations a page of this printout took
    size_t m_mostTexts = 0; // and the most texts
    std::unique_ptr<TPrintPaintEngine> m_engine;
    std::optional<QPen> m_textPen; // the pen of the last text run recorded
    TPrintTransform m_textTransform; // the transformation of the last text run recorded
    const QFont *m_textFont = nullptr; // the font of the last text run recorded
    quint32 m_textState = 0; // the state of the last text run recorded
    bool m_textStateKept = false;

    friend class TPrintPaintEngine;
    TPrintTransform Intern(const QTransform &transform, TPrintTransform last);
    const QFont *Intern(const QFont &font, const QFont *last);
    quint32 InternState(const TPrintTransform &transform, const QPen &pen, const QBrush &brush, const QFont *font,
                        qreal pixelSize);
    TPackedOp &AddOp(TPrintOp::TKind kind, quint32 state);
};

// Draws the recorded page with the painter, whose device is targetDpi: the
// page's units are scaled by targetDpi / page.Dpi on top of the painter's
// current transformation.
// Into a PDF (a file or a printer's job) the runs of text are shaped once
// per text and font while pages are replayed into one device; a replay into
// another device begins by forgetting them. Each thread keeps and forgets
// its own.
void ReplayPage(QPainter &painter, const TPrintPage &page, qreal targetDpi);
void ForgetShapedTexts();
// The same a part at a time while a long replay goes in slices: the runs
// given up so far (all: every run kept too) freed until budgetNs is spent;
// true once they are all gone.
bool ForgetShapedTextsInStep(qint64 budgetNs, bool all);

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
