#include "app/PrintPage.h"
#include "platform/MemoryPolicy.h"

#include <QElapsedTimer>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QTextItem>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <utility>
#include <deque>

// What the operations of one printout name or point to. Deques keep their
// elements in place as they grow.
struct TRecordedState {
    TPrintTransform Transform;
    QPen Pen;
    QBrush Brush;
    const QFont *Font = nullptr; // texts
    qreal PixelSize = 0;         // texts
};

struct TPrintStore {
    std::deque<QTransform> Transforms;
    std::deque<QFont> Fonts;
    std::deque<TRecordedState> States;
    std::deque<QPainterPath> Paths;
    std::deque<QPolygonF> Polygons;
    std::deque<QImage> Images;
};

const QTransform &TPrintTransform::Value() const
{
    static const QTransform identity;
    return m_value ? *m_value : identity;
}

TPrintOps::~TPrintOps() = default;

std::vector<TPrintOp> TPrintOps::Unpack() const
{
    std::vector<TPrintOp> ops(Packed.size());
    for (size_t i = 0; i < Packed.size(); ++i) {
        const TPackedOp &packed = Packed[i];
        TPrintOp &op = ops[i];
        const TRecordedState &state = Store->States[packed.State];
        const qreal *g = packed.Geometry;
        op.Kind = packed.Kind;
        op.Transform = state.Transform;
        op.Pen = state.Pen;
        op.Brush = state.Brush;
        switch (packed.Kind) {
        case TPrintOp::Text:
            op.Point = QPointF(g[0], g[1]);
            op.String = Texts[packed.Payload];
            op.Font = state.Font;
            op.PixelSize = state.PixelSize;
            break;
        case TPrintOp::Line:
            op.LineValue = QLineF(g[0], g[1], g[2], g[3]);
            break;
        case TPrintOp::Rect:
        case TPrintOp::Ellipse:
            op.RectValue = QRectF(g[0], g[1], g[2], g[3]);
            break;
        case TPrintOp::Polygon:
        case TPrintOp::Polyline:
            op.Points = &Store->Polygons[packed.Payload];
            break;
        case TPrintOp::Path:
            op.PathValue = Store->Paths[packed.Payload];
            break;
        case TPrintOp::Image:
            op.RectValue = QRectF(g[0], g[1], g[2], g[3]);
            op.ImageValue = &Store->Images[packed.Payload];
            break;
        }
    }
    return ops;
}

const std::vector<TPrintOp> &TPrintOps::Unpacked() const
{
    if (!m_unpacked)
        m_unpacked = std::make_unique<std::vector<TPrintOp>>(Unpack());
    return *m_unpacked;
}

namespace {

void SetGeometry(TPackedOp &op, qreal a, qreal b, qreal c = 0, qreal d = 0)
{
    op.Geometry[0] = a;
    op.Geometry[1] = b;
    op.Geometry[2] = c;
    op.Geometry[3] = d;
}

void SetRect(TPackedOp &op, const QRectF &r) { SetGeometry(op, r.x(), r.y(), r.width(), r.height()); }

} // namespace

// Records what a QPainter draws on a TPrintPageDevice. It claims every
// feature, so the painter hands over untransformed coordinates with the
// transformation in the state, and nothing is rasterised on the way.
class TPrintPaintEngine : public QPaintEngine {
public:
    explicit TPrintPaintEngine(TPrintPageDevice &device) : QPaintEngine(QPaintEngine::AllFeatures), m_device(device) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &state) override
    {
        const DirtyFlags flags = state.state();
        if (flags & DirtyPen)
            m_pen = state.pen(), m_stateKept = false;
        if (flags & DirtyBrush)
            m_brush = state.brush(), m_stateKept = false;
        if (flags & DirtyTransform) {
            const TPrintTransform transform = m_device.Intern(state.transform(), m_transform);
            if (!(transform == m_transform))
                m_transform = transform, m_stateKept = false;
        }
    }

    void drawLines(const QLineF *lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            if (TPackedOp *op = Add(TPrintOp::Line))
                SetGeometry(*op, lines[i].x1(), lines[i].y1(), lines[i].x2(), lines[i].y2());
    }
    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            if (TPackedOp *op = Add(TPrintOp::Rect))
                SetRect(*op, rects[i]);
    }
    void drawEllipse(const QRectF &rect) override
    {
        if (TPackedOp *op = Add(TPrintOp::Ellipse))
            SetRect(*op, rect);
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        if (TPackedOp *op = Add(mode == PolylineMode ? TPrintOp::Polyline : TPrintOp::Polygon)) {
            auto &polygons = m_device.m_store->Polygons;
            op->Payload = quint32(polygons.size());
            polygons.emplace_back(QList<QPointF>(points, points + count));
        }
    }
    void drawPath(const QPainterPath &path) override
    {
        if (TPackedOp *op = Add(TPrintOp::Path)) {
            auto &paths = m_device.m_store->Paths;
            op->Payload = quint32(paths.size());
            paths.push_back(path);
        }
    }
    void drawPixmap(const QRectF &rect, const QPixmap &pixmap, const QRectF &source) override
    {
        drawImage(rect, pixmap.toImage(), source, Qt::AutoColor);
    }
    void drawImage(const QRectF &rect, const QImage &image, const QRectF &source, Qt::ImageConversionFlags) override
    {
        if (TPackedOp *op = Add(TPrintOp::Image)) {
            SetRect(*op, rect);
            auto &images = m_device.m_store->Images;
            op->Payload = quint32(images.size());
            images.push_back(source == QRectF(image.rect()) ? image : image.copy(source.toAlignedRect()));
        }
    }
    void drawTextItem(const QPointF &point, const QTextItem &item) override
    {
        TPrintPage *page = m_device.Page();
        if (!page)
            return;
        QFont font = item.font();
        const qreal pixels =
            font.pixelSize() > 0 ? qreal(font.pixelSize()) : font.pointSizeF() * m_device.Dpi() / 72.0;
        font.setPointSizeF(pixels * 72.0 / m_device.Dpi()); // the size on paper, kept as the pixel count below
        const quint32 state =
            m_device.InternState(m_transform, m_pen, m_brush, m_device.Intern(font, nullptr), pixels);
        TPackedOp &op = m_device.AddOp(TPrintOp::Text, state);
        SetGeometry(op, point.x(), point.y());
        op.Payload = quint32(page->Ops.Texts.size());
        page->Ops.Texts.push_back(item.text());
    }

private:
    TPackedOp *Add(TPrintOp::TKind kind)
    {
        if (!m_device.Page())
            return nullptr;
        if (!m_stateKept) {
            m_state = m_device.InternState(m_transform, m_pen, m_brush, nullptr, 0);
            m_stateKept = true;
        }
        return &m_device.AddOp(kind, m_state);
    }

    TPrintPageDevice &m_device;
    QPen m_pen;
    QBrush m_brush;
    TPrintTransform m_transform;
    quint32 m_state = 0;      // the state of the pen, brush and transformation above
    bool m_stateKept = false; // m_state is theirs
};

TPrintPageDevice::TPrintPageDevice(int dpi, QSize pageSize)
    : m_dpi(dpi)
    , m_size(pageSize)
    , m_store(std::make_shared<TPrintStore>())
    , m_engine(std::make_unique<TPrintPaintEngine>(*this))
{
}

void TPrintPageDevice::SetPage(TPrintPage *page)
{
    if (m_page) {
        m_mostOps = std::max(m_mostOps, m_page->Ops.size());
        m_mostTexts = std::max(m_mostTexts, m_page->Ops.Texts.size());
    }
    m_page = page;
    if (!page)
        return;
    page->Ops.Store = m_store;
    // the pages of a long table take alike: room made once, not grown by copies
    page->Ops.Packed.reserve(std::max(page->Ops.size(), m_mostOps));
    page->Ops.Texts.reserve(std::max(page->Ops.Texts.size(), m_mostTexts));
}

TPrintTransform TPrintPageDevice::Intern(const QTransform &transform, TPrintTransform last)
{
    if (transform.isIdentity())
        return TPrintTransform();
    if (last.Value() == transform)
        return last;
    // a printout turns to and fro between a few (the page, a rotated footer)
    auto &kept = m_store->Transforms;
    for (auto it = kept.rbegin(); it != kept.rend() && it - kept.rbegin() < 8; ++it)
        if (*it == transform)
            return TPrintTransform(&*it);
    kept.push_back(transform);
    return TPrintTransform(&kept.back());
}

const QFont *TPrintPageDevice::Intern(const QFont &font, const QFont *last)
{
    if (last && *last == font)
        return last;
    auto &kept = m_store->Fonts;
    for (auto it = kept.rbegin(); it != kept.rend() && it - kept.rbegin() < 32; ++it)
        if (*it == font)
            return &*it;
    kept.push_back(font);
    return &kept.back();
}

quint32 TPrintPageDevice::InternState(const TPrintTransform &transform, const QPen &pen, const QBrush &brush,
                                      const QFont *font, qreal pixelSize)
{
    // a page turns between a few: the rules' pen, the texts' colour, a footer
    auto &states = m_store->States;
    const size_t n = states.size();
    for (size_t back = 1; back <= n && back <= 16; ++back) {
        const TRecordedState &s = states[n - back];
        if (s.Font == font && s.PixelSize == pixelSize && s.Transform == transform && s.Pen == pen &&
            s.Brush == brush)
            return quint32(n - back);
    }
    states.push_back({transform, pen, brush, font, pixelSize});
    return quint32(n);
}

TPackedOp &TPrintPageDevice::AddOp(TPrintOp::TKind kind, quint32 state)
{
    TPrintOps &ops = m_page->Ops;
    ops.Changed();
    TPackedOp &op = ops.Packed.emplace_back();
    op.Kind = kind;
    op.State = state;
    return op;
}

TPrintPageDevice::~TPrintPageDevice() = default;

QPaintEngine *TPrintPageDevice::paintEngine() const { return m_engine.get(); }

void TPrintPageDevice::RecordText(const QPainter &painter, const QPointF &baseline, const QString &text,
                                  const QFont &font, const QColor &color)
{
    if (!m_page)
        return;
    // runs of one colour share one pen
    if (!m_textPen || m_textPen->color() != color)
        m_textPen = QPen(color), m_textStateKept = false;
    const TPrintTransform transform = Intern(painter.transform(), m_textTransform);
    const QFont *kept = Intern(font, m_textFont);
    const qreal pixels = font.pixelSize() > 0 ? qreal(font.pixelSize()) : font.pointSizeF() * m_dpi / 72.0;
    if (!m_textStateKept || !(transform == m_textTransform) || kept != m_textFont ||
        !(m_store->States[m_textState].PixelSize == pixels && m_store->States[m_textState].Brush == painter.brush())) {
        m_textTransform = transform;
        m_textFont = kept;
        m_textState = InternState(transform, *m_textPen, painter.brush(), kept, pixels);
        m_textStateKept = true;
    }
    TPackedOp &op = AddOp(TPrintOp::Text, m_textState);
    SetGeometry(op, baseline.x(), baseline.y());
    op.Payload = quint32(m_page->Ops.Texts.size());
    m_page->Ops.Texts.push_back(text);
}

int TPrintPageDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_size.width();
    case PdmHeight:
        return m_size.height();
    case PdmWidthMM:
        return qRound(m_size.width() * 25.4 / m_dpi);
    case PdmHeightMM:
        return qRound(m_size.height() * 25.4 / m_dpi);
    case PdmNumColors:
        return 0x7fffffff;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return m_dpi;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default:
        return 0;
    }
}

namespace {

// A pen set explicitly cosmetic (a width-0 pen is cosmetic by its width alone).
bool ExplicitlyCosmetic(const QPen &pen) { return pen.isCosmetic() && pen.widthF() > 0; }

// Text is filled with its pen's brush; of the rest of a pen only what an
// underline or strike-out line takes from it counts (that line gets its own
// width, a solid style and flat caps). A pen that agrees in these draws the
// text alike, so the rules' pen need not give way to the text's between a
// rule and a text run and back, each change making the target (a PDF above
// all) set its whole state up again.
bool DrawsTextAlike(const QPen &current, const QPen &wanted)
{
    return current.style() != Qt::NoPen && wanted.style() != Qt::NoPen && current.brush() == wanted.brush() &&
           current.joinStyle() == wanted.joinStyle() && current.miterLimit() == wanted.miterLimit() &&
           ExplicitlyCosmetic(current) == ExplicitlyCosmetic(wanted);
}

// A text run shaped once for a PDF: its glyph runs and the ascent that puts
// their baseline at the run's point.
struct TShapedRun {
    QList<QGlyphRun> Runs;
    qreal Ascent = 0;
};

struct TShapedFont {
    QFont Font;
    QHash<QString, TShapedRun> Runs;
};

// Left-to-right letters, digits, punctuation and symbols only (no control,
// format or right-to-left character, no tab, no soft hyphen): a run of them
// is laid out as one line exactly as the painter's own drawing of it does.
bool IsSimpleText(const QString &text)
{
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        const bool simple = (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c < 0x0590 && c != 0xAD) ||
                            (c >= 0x2010 && c <= 0x2027) || (c >= 0x2030 && c <= 0x205E) ||
                            (c >= 0x20A0 && c <= 0x20CF) || (c >= 0x2100 && c <= 0x214F);
        if (!simple)
            return false;
    }
    return true;
}

// Each thread that replays pages keeps its own runs: a run's glyphs belong
// to the font engines of the thread that shaped it (a long printout is
// replayed into its file on a thread of its own, PrintEngine.cpp).
std::vector<std::unique_ptr<TShapedFont>> &ShapedCache()
{
    thread_local std::vector<std::unique_ptr<TShapedFont>> cache;
    return cache;
}

// Runs given up while a long printout is replayed, freed a part at a time
// (ForgetShapedTextsInStep) rather than hundreds of thousands at once.
std::vector<QHash<QString, TShapedRun>> &GivenUpShapedRuns()
{
    thread_local std::vector<QHash<QString, TShapedRun>> runs;
    return runs;
}

// The copy of a printout and its repeated cells hold the same texts in the
// same fonts: they are shaped once.
const TShapedRun &ShapedRun(const QFont &font, QPaintDevice *device, const QString &text)
{
    auto &cache = ShapedCache();
    TShapedFont *entry = nullptr;
    for (auto it = cache.rbegin(); it != cache.rend() && !entry; ++it)
        if ((*it)->Font == font)
            entry = it->get();
    if (!entry) {
        if (cache.size() > 32)
            cache.clear();
        cache.push_back(std::make_unique<TShapedFont>());
        entry = cache.back().get();
        entry->Font = font;
    }
    auto known = entry->Runs.constFind(text);
    if (known != entry->Runs.constEnd())
        return *known;
    // The copy of a long table comes a whole table after its original: a
    // bound below the texts of one table would forget every run before its
    // copy is replayed. The texts are forgotten when the replay ends.
    if (entry->Runs.size() > 200000)
        GivenUpShapedRuns().push_back(std::exchange(entry->Runs, {}));
    else if (entry->Runs.size() >= 4096 && entry->Runs.capacity() <= 200000)
        entry->Runs.reserve(200001); // a long printout: room made while moving the runs is cheap
    QTextLayout layout(text, font, device);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    TShapedRun shaped;
    shaped.Runs = layout.glyphRuns();
    shaped.Ascent = line.isValid() ? line.ascent() : 0;
    return *entry->Runs.insert(text, shaped);
}

// Consecutive runs of text in one font and colour on one baseline (the
// cells of a table row, the words of a line) go to a PDF as one run of
// glyphs: every run handed over costs the file a text object of its own (the
// state saved, the transformation, the colour and the font set) besides its
// glyphs, and a page of a long table holds hundreds of them. Each glyph keeps
// the position it had in its own run; runs of different lines stay apart, as
// a reader adds up the steps between glyphs in its own rounding and a long
// chain of them may land a glyph a hair beside where it stood. Rules met
// between the texts are drawn after them when they are of the texts' colour:
// opaque shapes of one colour cover the same whatever their order. Only plain
// runs join (no underline or strike-out, left to right), and only under the
// transformation and pen of the first.
class TGlyphBatch {
public:
    explicit TGlyphBatch(QPainter &painter) : m_painter(painter) {}

    bool Open() const { return m_first != nullptr; }

    // The operation may wait in the batch or join it without a flush first.
    bool Admits(const TPrintOp &op) const
    {
        if (op.Transform != m_first->Transform)
            return false;
        if (op.Kind == TPrintOp::Text)
            return IsSimpleText(op.String) && DrawsTextAlike(m_painter.pen(), op.Pen);
        if (op.Kind == TPrintOp::Line) {
            const QBrush &brush = op.Pen.brush();
            return op.Pen.style() != Qt::NoPen && brush.style() == Qt::SolidPattern && brush.color().alpha() == 255 &&
                   brush == m_textBrush;
        }
        return false;
    }

    void DeferRule(const TPrintOp &op) { m_rules.push_back(&op); }

    // Takes a plain run of glyphs drawn at origin (flushing first when its
    // font differs from the batch's); false for a run that must be drawn alone.
    bool Add(const TPrintOp &op, const QGlyphRun &run, QPointF origin)
    {
        if (run.flags() != QGlyphRun::GlyphRunFlags())
            return false;
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        const qsizetype n = std::min(glyphs.size(), positions.size());
        if (n == 0)
            return true;
        const QRawFont font = run.rawFont();
        const QPointF start = origin + positions[0];
        const bool exact = WrittenExactly(start);
        if (Open() && !(font == m_font && m_exact && exact && start.y() == m_positions.back().y() &&
                        WrittenExactly(start - m_positions.back())))
            Flush();
        if (!Open()) {
            m_first = &op;
            m_font = font;
            m_textBrush = m_painter.pen().brush();
            m_exact = exact;
        }
        for (qsizetype i = 0; i < n; ++i) {
            m_glyphs.push_back(glyphs[i]);
            m_positions.push_back(origin + positions[i]);
        }
        return true;
    }

    void Flush()
    {
        if (!Open())
            return;
        if (!m_glyphs.empty()) {
            m_run.setRawFont(m_font);
            m_run.setRawData(m_glyphs.data(), m_positions.data(), int(m_glyphs.size()));
            m_painter.drawGlyphRun(QPointF(), m_run);
        }
        for (const TPrintOp *rule : m_rules) {
            m_painter.setPen(rule->Pen);
            m_painter.setBrush(rule->Brush);
            m_painter.drawLine(rule->LineValue);
        }
        m_first = nullptr;
        m_glyphs.clear();
        m_positions.clear();
        m_rules.clear();
    }

private:
    // A PDF places each glyph by its step from the one before (the first
    // from the run's origin), written with nine significant digits: steps
    // below 1000 units are written exactly (glyph places are in 64ths), a
    // longer one is cut short. Runs join only over steps written exactly, so
    // no glyph moves by the error of another run's step.
    static bool WrittenExactly(QPointF step) { return std::abs(step.x()) < 999 && std::abs(step.y()) < 999; }

    QPainter &m_painter;
    bool m_exact = false; // the batch's first glyph is placed exactly
    const TPrintOp *m_first = nullptr;
    QRawFont m_font;
    QBrush m_textBrush;
    std::vector<quint32> m_glyphs;
    std::vector<QPointF> m_positions;
    std::vector<const TPrintOp *> m_rules;
    QGlyphRun m_run;
};

} // namespace

void ForgetShapedTexts()
{
    ShapedCache().clear();
    GivenUpShapedRuns().clear();
}

bool ForgetShapedTextsInStep(qint64 budgetNs, bool all)
{
    QElapsedTimer timer;
    timer.start();
    // What the slices before freed is filed first (MemoryPolicy.h), within
    // the budget; the freeing below still goes on by at least one entry, so
    // a slow filing (a slow or busy machine) never stops the work's progress.
    const bool filed = FileFreedBlocksInStep(budgetNs);
    auto &givenUp = GivenUpShapedRuns();
    if (!all && givenUp.empty())
        return filed;
    const auto left = [&] { return std::max<qint64>(0, budgetNs - timer.nsecsElapsed()); };
    if (all)
        for (auto &font : std::exchange(ShapedCache(), {}))
            givenUp.push_back(std::move(font->Runs));
    while (!givenUp.empty()) {
        NoteBlocksFreedInSlices();
        QHash<QString, TShapedRun> &runs = givenUp.back();
        for (auto it = runs.begin(); it != runs.end();) {
            it = runs.erase(it);
            if (timer.nsecsElapsed() >= budgetNs)
                return false;
        }
        givenUp.pop_back();
    }
    return FileFreedBlocksInStep(left());
}

void ReplayPage(QPainter &painter, const TPrintPage &page, qreal targetDpi)
{
    const QTransform base = painter.transform();
    const qreal scale = targetDpi / page.Dpi;
    const QTransform scaling = QTransform::fromScale(scale, scale);
    const int deviceDpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    // Most operations keep the transformation and font of the one before:
    // each is handed to the painter only when it changes, so the target
    // (a PDF above all) is not made to set up its state again for every run.
    const TPrintOp *lastTransformed = nullptr;
    const TPrintOp *lastText = nullptr;
    const bool shapeOnce = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Pdf;
    TGlyphBatch batch(painter);
    // unpacked a page at a time: the memory is the last page's again
    const std::vector<TPrintOp> ops = page.Ops.Unpack();
    for (const TPrintOp &op : ops) {
        if (batch.Open()) {
            if (!batch.Admits(op)) {
                batch.Flush();
            } else if (op.Kind == TPrintOp::Line) {
                batch.DeferRule(op);
                continue;
            }
        }
        if (!lastTransformed || op.Transform != lastTransformed->Transform)
            painter.setTransform(op.Transform.Value() * scaling * base);
        lastTransformed = &op;
        if (op.Kind != TPrintOp::Text || !DrawsTextAlike(painter.pen(), op.Pen))
            painter.setPen(op.Pen);
        painter.setBrush(op.Brush);
        switch (op.Kind) {
        case TPrintOp::Text: {
            if (!lastText || op.PixelSize != lastText->PixelSize ||
                (op.Font != lastText->Font && *op.Font != *lastText->Font)) {
                // The recorded pixel count in page units, whatever the target's resolution.
                QFont font = *op.Font;
                font.setPointSizeF(op.PixelSize * 72.0 / deviceDpi);
                painter.setFont(font);
            }
            lastText = &op;
            if (shapeOnce && IsSimpleText(op.String)) {
                const TShapedRun &shaped = ShapedRun(painter.font(), painter.device(), op.String);
                const QPointF origin = op.Point - QPointF(0, shaped.Ascent);
                for (const QGlyphRun &run : shaped.Runs)
                    if (!batch.Add(op, run, origin)) {
                        batch.Flush();
                        painter.drawGlyphRun(origin, run);
                    }
            } else {
                painter.drawText(op.Point, op.String);
            }
            break;
        }
        case TPrintOp::Line:
            painter.drawLine(op.LineValue);
            break;
        case TPrintOp::Rect:
            painter.drawRect(op.RectValue);
            break;
        case TPrintOp::Ellipse:
            painter.drawEllipse(op.RectValue);
            break;
        case TPrintOp::Polygon:
            painter.drawPolygon(*op.Points);
            break;
        case TPrintOp::Polyline:
            painter.drawPolyline(*op.Points);
            break;
        case TPrintOp::Path:
            painter.drawPath(op.PathValue);
            break;
        case TPrintOp::Image:
            painter.drawImage(op.RectValue, *op.ImageValue);
            break;
        }
    }
    batch.Flush();
    painter.setTransform(base);
}

QImage RenderPageImage(const TPrintPage &page, qreal zoom, QPointF offset, QImage::Format format)
{
    const QSize size(qMax(1, qRound(page.Size.width() * zoom)), qMax(1, qRound(page.Size.height() * zoom)));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(zoom, zoom);
        painter.translate(offset);
        ReplayPage(painter, page, page.Dpi);
    }
    return format == QImage::Format_RGB32 ? image : image.convertToFormat(format);
}

namespace {

int Tenths(qreal deviceUnits, int dpi) { return int(std::lround(deviceUnits * 254.0 / dpi)); }

QString Tenths(QPointF p, int dpi) { return QStringLiteral("%1 %2").arg(Tenths(p.x(), dpi)).arg(Tenths(p.y(), dpi)); }

QString RectText(const QRectF &r, int dpi)
{
    return Tenths(r.topLeft(), dpi) + QStringLiteral(" %1 %2").arg(Tenths(r.width(), dpi)).arg(Tenths(r.height(), dpi));
}

} // namespace

QStringList PageOpsText(const TPrintPage &page)
{
    QStringList lines;
    const int dpi = page.Dpi;
    const std::vector<TPrintOp> ops = page.Ops.Unpack();
    for (const TPrintOp &op : ops) {
        const QTransform &t = op.Transform;
        switch (op.Kind) {
        case TPrintOp::Text: {
            const qreal points = op.PixelSize * 72.0 / dpi;
            QString style;
            if (op.Font->bold())
                style += u'b';
            if (op.Font->italic())
                style += u'i';
            lines << QStringLiteral("T %1 %2%3 %4")
                         .arg(Tenths(t.map(op.Point), dpi))
                         .arg(points, 0, 'f', 1)
                         .arg(style, op.String);
            break;
        }
        case TPrintOp::Line:
            lines << QStringLiteral("L %1 %2 %3")
                         .arg(Tenths(t.map(op.LineValue.p1()), dpi), Tenths(t.map(op.LineValue.p2()), dpi))
                         .arg(Tenths(op.Pen.widthF(), dpi));
            break;
        case TPrintOp::Rect:
            lines << QStringLiteral("R ") + RectText(t.mapRect(op.RectValue), dpi);
            break;
        case TPrintOp::Ellipse:
            lines << QStringLiteral("E ") + RectText(t.mapRect(op.RectValue), dpi);
            break;
        case TPrintOp::Polygon:
        case TPrintOp::Polyline:
            lines << QStringLiteral("P %1").arg(op.Points->size());
            break;
        case TPrintOp::Path:
            lines << QStringLiteral("P path");
            break;
        case TPrintOp::Image:
            lines << QStringLiteral("I ") + RectText(t.mapRect(op.RectValue), dpi);
            break;
        }
    }
    return lines;
}

QStringList PageTexts(const TPrintPage &page)
{
    QStringList texts;
    for (const TPackedOp &op : page.Ops.Packed)
        if (op.Kind == TPrintOp::Text)
            texts << page.Ops.Texts[op.Payload];
    return texts;
}
