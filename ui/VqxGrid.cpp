#include "ui/VqxGrid.h"

#include <QHash>
#include <memory>

#include "core/ErrorLog.h"
#include "core/TextMarkup.h"
#include "ui/VqxForm.h"
#include "ui/CellMarkup.h"
#include "ui/CellEditorStart.h"
#include "ui/SlotGuard.h"
#include "ui/WinColors.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QSet>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

namespace {

constexpr int kPadX = 2;         // room left and right of a cell's text
constexpr int kPadY = 1;         // room above and below it
constexpr int kGridLine = 1;     // the grid line at a cell's right and bottom edge
constexpr int kExactRows = 2000; // up to this many rows column sizing measures every cell
// ... but rows a source writes when shown are written and measured only up
// to this many: each written is a document read and its texts made, each
// measured a rich text laid out (a first screen of a list read so far, a
// thousand rows and more, took a third of a second).
constexpr int kExactPendingRows = 200;
constexpr int kCandidates = 32;  // beyond it, the cells with the longest lines of each column
// The cell layouts kept: twice what the last paint drew, within these (a
// layout costs several kilobytes; a small grid keeps few).
constexpr int kFewestLayoutsKept = 256;
constexpr int kMostLayoutsKept = 2048;
constexpr int kSortMarkRoom = 12;      // the sort mark's room at the right of a title
constexpr int kSortMarkMinWidth = 24;  // titles narrower than this show no mark

QColor GridLineColour(const QWidget *widget)
{
    QStyleOptionViewItem option;
    option.initFrom(widget);
    return QColor::fromRgba(static_cast<QRgb>(widget->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, widget)));
}

// The number of characters in the longest line of a markup text as shown,
// read cheaply: tags are skipped, "<br>" and line ends start a new line, an
// entity counts as one character.
int LongestLineLength(QStringView text)
{
    int longest = 0;
    int line = 0;
    const QChar *const chars = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ch = chars[i].unicode();
        if (ch > u'<') { // letters and most other characters: nothing to look at
            ++line;
            continue;
        }
        if (ch == u'<') {
            qsizetype close = i + 1;
            while (close < n && chars[close] != u'>')
                ++close;
            if (close < n && close > i + 1) {
                // only a tag that begins with a blank or a 'b' can be a break
                const QChar start = chars[i + 1];
                if (start == u'b' || start == u'B' || start.isSpace()) {
                    const QStringView tag = QStringView(chars + i + 1, close - i - 1).trimmed();
                    if (tag.compare(u"br", Qt::CaseInsensitive) == 0 ||
                        tag.startsWith(u"br ", Qt::CaseInsensitive)) {
                        longest = std::max(longest, line);
                        line = 0;
                    }
                }
                i = close;
                continue;
            }
        } else if (ch == u'&') {
            const qsizetype semi = text.indexOf(u';', i + 1);
            if (semi > i && semi - i <= 7)
                i = semi;
        } else if (ch == u'\n' || ch == u'\r') {
            longest = std::max(longest, line);
            line = 0;
            continue;
        }
        ++line;
    }
    return std::max(longest, line);
}

// A bound LongestLineLength never exceeds, read from the front alone: the
// text's length less its leading tags (which show no characters). Cells
// written with the same markup before a short value are passed over by it.
qsizetype LineLengthBound(const QString &text)
{
    const QChar *const chars = text.constData();
    const qsizetype n = text.size();
    qsizetype at = 0;
    while (at < n && chars[at] == u'<') {
        qsizetype close = at + 1;
        while (close < n && chars[close] != u'>')
            ++close;
        if (close >= n || close == at + 1)
            break;
        at = close + 1;
    }
    return n - at;
}

// The width of the widest cell of each of the columns cols: every cell when
// the body has at most kExactRows rows (kExactPendingRows when a source
// writes them), else the fixed and footer cells and
// the candidates (kCandidates) body cells of each column whose longest
// lines have the most characters (always so without exact). Rows are read
// one after another, each once for all the columns. measure gives a cell's
// width.
std::vector<int> WidestCells(const TVqxGridModel &model, const std::vector<int> &cols,
                             const std::function<int(int row, int col)> &measure, int candidates = kCandidates,
                             bool exactAllowed = true, int from = -1, int to = -1)
{
    const size_t count = cols.size();
    std::vector<int> widest(count, 0);
    const int rows = model.RowCount();
    // The body rows looked at (all but where a range is given).
    const int first = from >= 0 ? std::max(from, model.FirstBodyRow()) : model.FirstBodyRow();
    const int last = to >= 0 ? std::min(to, model.LastBodyRow()) : model.LastBodyRow();
    const bool exact =
        exactAllowed && last - first + 1 <= (model.HasRowSource() ? kExactPendingRows : kExactRows);
    for (int row = 0; row < rows; ++row)
        if (!model.IsBodyRow(row) || (exact && row >= first && row <= last))
            for (size_t i = 0; i < count; ++i)
                widest[i] = std::max(widest[i], measure(row, cols[i]));
    if (exact)
        return widest;
    // The rows whose longest line has the most characters; the widest of them is measured.
    using TCandidate = std::pair<int, int>; // length, row
    using TLongest = std::priority_queue<TCandidate, std::vector<TCandidate>, std::greater<TCandidate>>;
    std::vector<TLongest> longest(count);
    // A line is never longer than its text less its leading tags, and cells
    // written from one shared text (a repeated amount or date) have the
    // length read last time.
    struct TLastRead {
        const QChar *Data = nullptr;
        qsizetype Size = 0;
        int Length = 0;
    };
    std::vector<TLastRead> lastRead(count);
    // The lengths a source tells for a whole column at once, when the whole
    // column is looked at (of a range, only its rows are asked).
    std::vector<std::vector<int>> told(count);
    if (first == model.FirstBodyRow() && last == model.LastBodyRow())
        for (size_t i = 0; i < count; ++i)
            model.SourceLineLengths(cols[i], told[i]);
    for (int row = first; row <= last; ++row)
        for (size_t i = 0; i < count; ++i) {
            TLongest &column = longest[i];
            const bool full = int(column.size()) >= candidates;
            int length = TVqxGridModel::kUnknownLineLength;
            if (!told[i].empty())
                length = told[i][size_t(row - model.FirstBodyRow())];
            // A row not written yet: its source knows the length, so only
            // the candidates are written (to be measured).
            if (length != TVqxGridModel::kUnknownLineLength || model.SourceLineLength(row, cols[i], length)) {
                if (length < 0)
                    continue;
                if (!full)
                    column.emplace(length, row);
                else if (length > column.top().first) {
                    column.pop();
                    column.emplace(length, row);
                }
                continue;
            }
            const QString &text = model.CellRef(row, cols[i]);
            if (text.isEmpty())
                continue;
            if (full && LineLengthBound(text) <= column.top().first)
                continue;
            TLastRead &read = lastRead[i];
            if (text.constData() == read.Data && text.size() == read.Size) {
                length = read.Length;
            } else {
                length = LongestLineLength(text);
                read = {text.constData(), text.size(), length};
            }
            if (!full) {
                column.emplace(length, row);
            } else if (length > column.top().first) {
                column.pop();
                column.emplace(length, row);
            }
        }
    for (size_t i = 0; i < count; ++i)
        for (TLongest &column = longest[i]; !column.empty(); column.pop())
            widest[i] = std::max(widest[i], measure(column.top().second, cols[i]));
    return widest;
}

} // namespace

int GridLongestLineLength(QStringView text) { return LongestLineLength(text); }

int GridPlainLongestLineLength(QStringView text)
{
    int longest = 0;
    int line = 0;
    for (const QChar ch : text) {
        if (ch == u'\n' || ch == u'\r') {
            longest = std::max(longest, line);
            line = 0;
        } else {
            ++line;
        }
    }
    return std::max(longest, line);
}

// ---------------------------------------------------------------------------
// The strip of fixed rows above the body: a horizontal header whose sections
// are the columns, each drawn as the column's fixed cells one under another.

class TVqxGridHeader : public QHeaderView {
public:
    explicit TVqxGridHeader(TVqxGrid *grid)
        : QHeaderView(Qt::Horizontal, grid)
        , m_grid(grid)
    {
        setSectionsClickable(true);
        setSectionsMovable(false);
        setHighlightSections(false);
        setSortIndicatorShown(false);
        setStretchLastSection(false);
        setMinimumSectionSize(0);
        setDefaultSectionSize(64);
    }

    QSize sizeHint() const override { return QSize(length(), m_grid->FixedRowsHeight()); }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(viewport());
        painter.fillRect(event->rect(), m_grid->palette().color(QPalette::Base));
        const QColor line = GridLineColour(m_grid);
        const int fixedRows = std::min(m_grid->FixedRows(), m_grid->RowCount());
        for (int col = 0; col < count(); ++col) {
            if (isSectionHidden(col))
                continue;
            const int x = sectionViewportPosition(col);
            const int w = sectionSize(col);
            if (x + w < event->rect().left() || x > event->rect().right())
                continue;
            int y = 0;
            for (int row = 0; row < fixedRows; ++row) {
                const int h = m_grid->RowHeight(row);
                const QRect cell(x, y, w - kGridLine, h - kGridLine);
                const bool sorted = row == 0 && col == m_grid->SortColumn() && cell.width() >= kSortMarkMinWidth;
                m_grid->PaintCell(painter, cell, row, col, false, sorted ? kSortMarkRoom : 0);
                painter.setPen(line);
                painter.drawLine(x + w - 1, y, x + w - 1, y + h - 1);
                painter.drawLine(x, y + h - 1, x + w - 1, y + h - 1);
                if (sorted)
                    PaintSortMark(painter, cell, m_grid->SortAscending());
                y += h;
            }
        }
    }

private:
    // A small triangle at the right edge of the title: pointing up when ascending.
    static void PaintSortMark(QPainter &painter, const QRect &cell, bool ascending)
    {
        const int cx = cell.right() - 6;
        const int cy = cell.center().y();
        QPolygon mark;
        if (ascending)
            mark << QPoint(cx - 4, cy + 2) << QPoint(cx + 4, cy + 2) << QPoint(cx, cy - 2);
        else
            mark << QPoint(cx - 4, cy - 2) << QPoint(cx + 4, cy - 2) << QPoint(cx, cy + 2);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(96, 96, 96));
        painter.drawPolygon(mark);
        painter.restore();
    }

    TVqxGrid *m_grid;
};

// ---------------------------------------------------------------------------
// The footer strip laid over the bottom of the viewport. The footer rows are
// rows of the view too (drawn blank), so that the last body row can always
// be scrolled clear of the strip.

class TVqxGridFooter : public QWidget {
public:
    explicit TVqxGridFooter(TVqxGrid *grid)
        : QWidget(grid)
        , m_grid(grid)
    {
        setObjectName(QStringLiteral("sgFooter"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), m_grid->palette().color(QPalette::Base));
        const QColor line = GridLineColour(m_grid);
        const QHeaderView *header = m_grid->horizontalHeader();
        const TVqxGridModel &model = m_grid->Model();
        const int firstFooter = std::max(model.FixedRows(), model.RowCount() - model.FixedFooters());
        for (int col = 0; col < header->count(); ++col) {
            if (header->isSectionHidden(col))
                continue;
            const int x = header->sectionViewportPosition(col);
            const int w = header->sectionSize(col);
            if (x + w < event->rect().left() || x > event->rect().right())
                continue;
            int y = 0;
            for (int row = firstFooter; row < model.RowCount(); ++row) {
                const int h = m_grid->RowHeight(row);
                m_grid->PaintCell(painter, QRect(x, y, w - kGridLine, h - kGridLine), row, col, false);
                painter.setPen(line);
                painter.drawLine(x + w - 1, y, x + w - 1, y + h - 1);
                painter.drawLine(x, y + h - 1, x + w - 1, y + h - 1);
                y += h;
            }
        }
    }

private:
    TVqxGrid *m_grid;
};

// ---------------------------------------------------------------------------
// Draws the body cells; the footer rows under the footer strip stay blank.

class TVqxGridDelegate : public QStyledItemDelegate {
public:
    explicit TVqxGridDelegate(TVqxGrid *grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!m_grid->Model().IsBodyRow(index.row())) {
            painter->fillRect(option.rect, m_grid->palette().color(QPalette::Base));
            return;
        }
        m_grid->PaintCell(*painter, option.rect, index.row(), index.column(),
                          option.state.testFlag(QStyle::State_Selected));
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        return QSize(m_grid->MeasureCellWidth(index.row(), index.column()) + 2 * kPadX + kGridLine,
                     m_grid->MeasureRowHeight(index.row()) + kGridLine);
    }

private:
    TVqxGrid *m_grid;
};

// ---------------------------------------------------------------------------

TVqxGrid::TVqxGrid(QWidget *parent)
    : QTableView(parent)
    , m_model(new TVqxGridModel(this))
    , m_renderer(std::make_unique<TCellMarkupRenderer>(kFewestLayoutsKept))
    , m_header(new TVqxGridHeader(this))
    , m_footer(nullptr)
    , m_fixedColor(clBtnFace)
    , m_selectionColor(clHighlight)
    , m_selectionTextColor(clHighlightText)
    , m_bandColor1(clWindow)
    , m_bandColor2(clInfoBk)
{
    setHorizontalHeader(m_header);
    setModel(m_model);
    setItemDelegate(new TVqxGridDelegate(this));
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(m_defaultRowHeight);
    m_header->hide();
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerItem);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setMouseTracking(true);

    m_footer = new TVqxGridFooter(this);
    m_footer->hide();
    InstallCellEditorStart();

    connect(m_model, &TVqxGridModel::FixedRowsChanged, this, [this] { ApplyRegions(); });
    connect(m_model, &TVqxGridModel::FixedCellsChanged, this, [this] {
        m_header->viewport()->update();
        m_footer->update();
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_hiddenTop = 0;
        m_sizedFooterFirst = -1;
        ApplyRegions();
        ForgetRowSizes();
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { ForgetRowSizes(); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { ForgetRowSizes(); });
    connect(m_model, &QAbstractItemModel::rowsMoved, this, [this] { ForgetRowSizes(); });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        if (!m_autoRows)
            return;
        for (int row = from.row(); row <= to.row() && row < int(m_rowMeasured.size()); ++row)
            m_rowMeasured[size_t(row)] = false;
    });
    connect(m_header, &QHeaderView::sectionResized, this, [this] {
        m_footer->update();
        if (m_autoRows && m_wordWrap)
            ForgetRowSizes();
    });
    connect(m_header, &QHeaderView::sectionCountChanged, m_footer, qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
    ConnectGuarded(m_header, &QHeaderView::sectionClicked, this, [this](int col) { TitleClicked(col); });
}

TVqxGrid::~TVqxGrid() = default;

// ---- Cells -------------------------------------------------------------------

void TVqxGrid::SetFixedCols(int cols)
{
    m_fixedCols = std::max(0, cols);
    m_model->SetFixedCols(m_fixedCols);
    viewport()->update();
    m_header->viewport()->update();
    m_footer->update();
}

void TVqxGrid::MoveRow(int from, int to)
{
    m_model->MoveRow(from, to);
}

QString TVqxGrid::PlainCell(int row, int col) const
{
    return HtmlToText(m_model->Cell(row, col));
}

Qt::Alignment TVqxGrid::CellAlignment(int row, int col) const
{
    const QString text = m_model->Cell(row, col);
    qsizetype at = 0;
    while ((at = text.indexOf(u"<p", at, Qt::CaseInsensitive)) >= 0) {
        const qsizetype after = at + 2;
        if (after < text.size() && (text[after] == u'>' || text[after].isSpace()))
            break;
        at = after;
    }
    if (at < 0)
        return Qt::AlignLeft;
    const qsizetype close = text.indexOf(u'>', at);
    const QString align = HtmlAttributeValue(u"align", QStringView(text).mid(at, close < 0 ? -1 : close - at + 1))
                              .toLower();
    if (align == u"alright" || align == u"right")
        return Qt::AlignRight;
    if (align == u"alcenter" || align == u"center" || align == u"middle")
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

TGridCellStyle TVqxGrid::CellStyle(int row, int col) const
{
    const bool selected = m_model->IsBodyRow(row) && selectionModel() &&
                          selectionModel()->isSelected(m_model->index(row, col));
    return StyleOf(row, col, selected);
}

TGridCellStyle TVqxGrid::StyleOf(int row, int col, bool selected) const
{
    auto colour = [this](quint32 win, QPalette::ColorRole fallback) {
        const QColor c = ColorFromWin(win);
        return c.isValid() ? c : palette().color(fallback);
    };
    TGridCellStyle style;
    const bool fixed = !m_model->IsBodyRow(row) || col < m_fixedCols;
    if (fixed) {
        style.Background = colour(m_fixedColor, QPalette::Button);
        style.TextColor = palette().color(QPalette::ButtonText);
        style.Font = m_fixedFontSet ? m_fixedFont : font();
    } else {
        style.Font = font();
        if (selected) {
            style.Background = colour(m_selectionColor, QPalette::Highlight);
            style.TextColor = colour(m_selectionTextColor, QPalette::HighlightedText);
        } else {
            const bool second = m_banding && (row - m_model->FirstBodyRow()) % 2 == 1;
            style.Background = m_banding ? colour(second ? m_bandColor2 : m_bandColor1, QPalette::Base)
                                         : palette().color(QPalette::Base);
            style.TextColor = palette().color(QPalette::Text);
        }
    }
    if (m_colorHook) {
        TGridCellStyle hooked = style;
        try {
            m_colorHook(row, col, selected, hooked);
            style = hooked;
        } catch (...) {
            // painting cannot stop for an error: the cell keeps the grid's own colours
        }
    }
    return style;
}

QRectF TVqxGrid::TextRect(const QRect &cellRect) const
{
    return QRectF(cellRect).adjusted(kPadX, kPadY, -kPadX, -kPadY);
}

void TVqxGrid::PaintCell(QPainter &painter, const QRect &rect, int row, int col, bool selected, int reserveRight) const
{
    const TGridCellStyle style = StyleOf(row, col, selected);
    painter.fillRect(rect, style.Background);
    const QString text = m_model->Cell(row, col);
    if (text.isEmpty())
        return;
    const QRectF textRect = TextRect(rect).adjusted(0, 0, -reserveRight, 0);
    if (textRect.width() <= 0 || textRect.height() <= 0)
        return;
    m_renderer->NoteDrawn();
    const auto layout = m_renderer->Layout(text, style.Font, textRect.width(), m_wordWrap);
    const qreal height = layout->Size().height();
    const qreal top = textRect.top() + std::max<qreal>(0, (textRect.height() - height) / 2);
    painter.save();
    // A text taller than its row shows the lines that fit whole and no part
    // of the next (a row left one line high by its list shows one line).
    QRectF clip = rect;
    if (height > textRect.height()) {
        const qreal whole = layout->WholeLinesHeight(rect.bottom() + 1 - top);
        if (whole > 0)
            clip.setBottom(std::min(clip.bottom(), top + whole));
    }
    painter.setClipRect(clip, Qt::IntersectClip);
    // An unwrapped text longer than its column is cut short of the cell's
    // edge and ends in an ellipsis on its first line, so it reads as cut.
    const QString ellipsis(QChar(0x2026));
    qreal ellipsisWidth = 0;
    qreal ascent = 0;
    bool cut = false;
    if (!m_wordWrap && layout->Size().width() > textRect.width() + 0.5) {
        const QFontMetricsF metrics(style.Font);
        ellipsisWidth = metrics.horizontalAdvance(ellipsis);
        ascent = metrics.ascent();
        cut = textRect.width() > 2 * ellipsisWidth;
    }
    painter.save();
    if (cut)
        painter.setClipRect(textRect.adjusted(-kPadX, -kPadY, -ellipsisWidth, kPadY), Qt::IntersectClip);
    layout->Draw(painter, QPointF(textRect.left(), top), style.TextColor);
    painter.restore();
    if (cut) {
        painter.setFont(style.Font);
        painter.setPen(style.TextColor);
        painter.drawText(QPointF(textRect.right() - ellipsisWidth, top + ascent), ellipsis);
    }
    painter.restore();
}

QString TVqxGrid::LinkAt(const QPoint &pos, int &row, int &col) const
{
    const QModelIndex index = indexAt(pos);
    row = index.row();
    col = index.column();
    if (!index.isValid() || !m_model->IsBodyRow(row))
        return QString();
    if (m_footer->isVisible() && pos.y() + viewport()->y() >= m_footer->y())
        return QString();
    const QString text = m_model->Cell(row, col);
    if (!text.contains(u"<a", Qt::CaseInsensitive))
        return QString();
    const QRect cell = visualRect(index); // as the delegate gets it: without the grid line
    const QRectF textRect = TextRect(cell);
    const TGridCellStyle style = CellStyle(row, col);
    const auto layout = m_renderer->Layout(text, style.Font, textRect.width(), m_wordWrap);
    const qreal top = textRect.top() + std::max<qreal>(0, (textRect.height() - layout->Size().height()) / 2);
    if (!cell.contains(pos))
        return QString();
    return layout->LinkAt(QPointF(pos) - QPointF(textRect.left(), top));
}

// ---- Columns -----------------------------------------------------------------

void TVqxGrid::SetDefaultColWidth(int width)
{
    m_defaultColWidth = std::max(0, width);
    m_header->setDefaultSectionSize(m_defaultColWidth);
}

int TVqxGrid::ColWidth(int col) const
{
    return col >= 0 && col < ColCount() ? m_header->sectionSize(col) : 0;
}

void TVqxGrid::SetColWidth(int col, int width)
{
    if (col >= 0 && col < ColCount())
        m_header->resizeSection(col, std::max(0, width));
}

bool TVqxGrid::IsHiddenColumn(int col) const
{
    return col >= 0 && col < ColCount() && m_header->isSectionHidden(col);
}

void TVqxGrid::HideColumn(int col)
{
    if (col >= 0 && col < ColCount())
        m_header->setSectionHidden(col, true);
}

void TVqxGrid::UnhideColumn(int col)
{
    if (col >= 0 && col < ColCount())
        m_header->setSectionHidden(col, false);
}

int TVqxGrid::MeasureCellWidth(int row, int col) const
{
    const QString &text = m_model->CellRef(row, col);
    if (text.isEmpty())
        return 0;
    // The renderer keeps the widths it measured: a text repeated in a column,
    // or shown again by a later listing, is measured once.
    return int(std::ceil(m_renderer->NaturalWidth(text, StyleOf(row, col, false).Font)));
}

void TVqxGrid::AutoSizeColumn(int col, int margin)
{
    if (col < 0 || col >= ColCount() || IsHiddenColumn(col))
        return;
    const auto measure = [this](int row, int c) { return MeasureCellWidth(row, c); };
    SetColWidth(col, WidestCells(*m_model, {col}, measure).front() + margin + kGridLine);
}

void TVqxGrid::AutoSizeColumns(bool fixedColsToo, int margin)
{
    std::vector<int> cols;
    for (int col = fixedColsToo ? 0 : m_fixedCols; col < ColCount(); ++col)
        if (!IsHiddenColumn(col))
            cols.push_back(col);
    if (cols.empty())
        return;
    const std::vector<int> measured = std::exchange(m_measuredWidths, {});
    const auto given = [&measured](int col) { return size_t(col) < measured.size() ? measured[size_t(col)] : -1; };
    std::vector<int> unknown;
    for (int col : cols)
        if (given(col) < 0)
            unknown.push_back(col);
    const auto measure = [this](int row, int col) { return MeasureCellWidth(row, col); };
    const std::vector<int> widest = unknown.empty() ? std::vector<int>() : WidestCells(*m_model, unknown, measure);
    for (size_t i = 0, j = 0; i < cols.size(); ++i) {
        int width = given(cols[i]);
        if (width < 0) {
            width = widest[j++];
        } else {
            // The title and footer as they are now (the footer's sums may
            // have been written since the column was measured).
            for (int row = 0; row < RowCount(); ++row)
                if (!m_model->IsBodyRow(row))
                    width = std::max(width, measure(row, cols[i]));
        }
        SetColWidth(cols[i], width + margin + kGridLine);
    }
}

int TVqxGrid::WidestCellOf(int col) const
{
    if (col < 0 || col >= ColCount())
        return 0;
    const auto measure = [this](int row, int c) { return MeasureCellWidth(row, c); };
    return WidestCells(*m_model, {col}, measure).front();
}

int TVqxGrid::WidestLongestCellOf(int col, int candidates, int from, int to) const
{
    if (col < 0 || col >= ColCount())
        return 0;
    if (from >= 0 && to < from)
        to = from - 1;
    const auto measure = [this](int row, int c) { return MeasureCellWidth(row, c); };
    return WidestCells(*m_model, {col}, measure, std::max(1, candidates), false, from, to).front();
}

int TVqxGrid::WidestCellOf(int col, int from, int to) const
{
    if (col < 0 || col >= ColCount())
        return 0;
    if (to < from)
        to = from - 1;
    const auto measure = [this](int row, int c) { return MeasureCellWidth(row, c); };
    return WidestCells(*m_model, {col}, measure, kCandidates, true, std::max(from, 0), std::max(to, 0)).front();
}

// ---- Rows --------------------------------------------------------------------

void TVqxGrid::SetDefaultRowHeight(int height)
{
    m_defaultRowHeight = std::max(1, height);
    m_autoRows = false;
    for (int row = 0; row < RowCount(); ++row)
        if (!m_model->IsBodyRow(row))
            m_model->SetStoredRowHeight(row, 0);
    verticalHeader()->setDefaultSectionSize(m_defaultRowHeight);
    m_sizedFooterFirst = -1;
    ApplyRegions();
}

int TVqxGrid::RowHeight(int row) const
{
    if (row < 0 || row >= RowCount())
        return 0;
    if (!m_model->IsBodyRow(row)) {
        const int stored = m_model->StoredRowHeight(row);
        return stored > 0 ? stored : m_defaultRowHeight;
    }
    return verticalHeader()->sectionSize(row);
}

void TVqxGrid::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= RowCount())
        return;
    height = std::max(1, height);
    if (!m_model->IsBodyRow(row))
        m_model->SetStoredRowHeight(row, height); // signals FixedRowsChanged: the strips follow
    if (row >= FixedRows())
        verticalHeader()->resizeSection(row, height);
}

int TVqxGrid::MeasureRowHeight(int row) const
{
    int tallest = fontMetrics().height();
    for (int col = 0; col < ColCount(); ++col) {
        if (m_header->isSectionHidden(col))
            continue;
        const QString text = m_model->Cell(row, col);
        if (text.isEmpty())
            continue;
        const qreal width = m_header->sectionSize(col) - kGridLine - 2 * kPadX;
        const QFont font = StyleOf(row, col, false).Font;
        const qreal height = m_renderer->Measure(text, font, std::max<qreal>(1, width), m_wordWrap).height();
        tallest = std::max(tallest, int(std::ceil(height)));
    }
    return tallest + 2 * kPadY;
}

void TVqxGrid::AutoSizeRow(int row, int margin)
{
    if (row >= 0 && row < RowCount())
        SetRowHeight(row, MeasureRowHeight(row) + margin + kGridLine);
}

void TVqxGrid::AutoSizeRows(int margin)
{
    m_autoRows = true;
    m_autoRowMargin = margin;
    for (int row = 0; row < RowCount(); ++row)
        if (!m_model->IsBodyRow(row))
            m_model->SetStoredRowHeight(row, MeasureRowHeight(row) + margin + kGridLine);
    ForgetRowSizes();
}

void TVqxGrid::SetWordWrap(bool on)
{
    if (m_wordWrap == on)
        return;
    m_wordWrap = on;
    ForgetRowSizes();
    viewport()->update();
    m_header->viewport()->update();
    m_footer->update();
}

void TVqxGrid::ForgetRowSizes()
{
    if (!m_autoRows)
        return;
    m_rowMeasured.assign(size_t(RowCount()), false);
    viewport()->update();
}

bool TVqxGrid::MeasureBodyRow(int row)
{
    if (!m_model->IsBodyRow(row) || m_rowMeasured[size_t(row)])
        return false;
    m_rowMeasured[size_t(row)] = true;
    const int height = MeasureRowHeight(row) + m_autoRowMargin + kGridLine;
    if (height == verticalHeader()->sectionSize(row))
        return false;
    verticalHeader()->resizeSection(row, height);
    return true;
}

void TVqxGrid::MeasureRowsAround(int row)
{
    if (!m_autoRows || m_measuring || !m_model->IsBodyRow(row))
        return;
    m_measuring = true;
    if (m_rowMeasured.size() != size_t(RowCount()))
        m_rowMeasured.assign(size_t(RowCount()), false);
    // a viewport's worth of rows above and below, so that scrolling places the row by its true height
    const int height = viewport()->height();
    MeasureBodyRow(row);
    int above = 0;
    for (int r = row - 1; r >= m_model->FirstBodyRow() && above < height; --r) {
        MeasureBodyRow(r);
        above += verticalHeader()->sectionSize(r);
    }
    int below = 0;
    for (int r = row + 1; r <= m_model->LastBodyRow() && below < height; ++r) {
        MeasureBodyRow(r);
        below += verticalHeader()->sectionSize(r);
    }
    m_measuring = false;
}

void TVqxGrid::MeasureVisibleRows()
{
    if (!m_autoRows || m_measuring)
        return;
    if (m_rowMeasured.size() != size_t(RowCount()))
        m_rowMeasured.assign(size_t(RowCount()), false);
    // At the end of the scroll range the last rows are sized first, so that the
    // range grows to show them all.
    const QScrollBar *bar = verticalScrollBar();
    if (bar->maximum() > 0 && bar->value() >= bar->maximum())
        MeasureRowsAround(m_model->LastBodyRow());
    m_measuring = true;
    const int bottom = viewport()->height();
    int row = rowAt(0);
    if (row >= 0) {
        int y = rowViewportPosition(row);
        for (; row < RowCount() && y < bottom; ++row) {
            MeasureBodyRow(row);
            y += verticalHeader()->sectionSize(row);
        }
    }
    m_measuring = false;
}

int TVqxGrid::FixedRowsHeight() const
{
    int height = 0;
    for (int row = 0; row < std::min(FixedRows(), RowCount()); ++row)
        height += RowHeight(row);
    return height;
}

int TVqxGrid::FooterHeight() const
{
    int height = 0;
    for (int row = std::max(FixedRows(), RowCount() - FixedFooters()); row < RowCount(); ++row)
        height += RowHeight(row);
    return height;
}

void TVqxGrid::ApplyRegions()
{
    if (m_model->Updating())
        return;
    const int rows = RowCount();
    const int fixedRows = std::min(FixedRows(), rows);
    // Fixed rows live in the title strip: hidden in the view.
    const int topLimit = std::min(rows, std::max(fixedRows, m_hiddenTop) + 2);
    for (int row = 0; row < topLimit; ++row)
        if (isRowHidden(row) != (row < fixedRows))
            setRowHidden(row, row < fixedRows);
    m_hiddenTop = fixedRows;
    // Footer rows stay in the view, as high as the strip's rows, under the strip.
    const int firstFooter = std::max(fixedRows, rows - FixedFooters());
    if (m_sizedFooterFirst >= 0 && m_sizedFooterFirst < firstFooter)
        for (int row = std::max(fixedRows, m_sizedFooterFirst - 1); row < firstFooter; ++row)
            if (m_model->StoredRowHeight(row) > 0) {
                m_model->SetStoredRowHeight(row, 0);
                verticalHeader()->resizeSection(row, m_defaultRowHeight);
            }
    for (int row = firstFooter; row < rows; ++row) {
        const int stored = m_model->StoredRowHeight(row);
        const int height = stored > 0 ? stored : m_defaultRowHeight;
        if (verticalHeader()->sectionSize(row) != height)
            verticalHeader()->resizeSection(row, height);
    }
    m_sizedFooterFirst = firstFooter;
    m_header->setVisible(fixedRows > 0);
    updateGeometries();
    m_header->viewport()->update();
    m_footer->update();
    viewport()->update();
}

// ---- Current row and selection ----------------------------------------------------

int TVqxGrid::Row() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

int TVqxGrid::Col() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : -1;
}

void TVqxGrid::SetCurrentCell(int row, int col)
{
    if (!m_model->IsBodyRow(row) || col < 0 || col >= ColCount())
        return;
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (m_rowSelect)
        flags |= QItemSelectionModel::Rows;
    selectionModel()->setCurrentIndex(m_model->index(row, col), flags);
}

void TVqxGrid::SelectRow(int row)
{
    int col = Col();
    if (col < 0 || IsHiddenColumn(col)) {
        col = -1;
        for (int c = 0; c < ColCount() && col < 0; ++c)
            if (!IsHiddenColumn(c) && (c >= m_fixedCols || c == ColCount() - 1))
                col = c;
        if (col < 0)
            col = 0;
    }
    SetCurrentCell(row, col);
    if (Row() == row)
        ScrollInView();
}

void TVqxGrid::ScrollInView()
{
    const QModelIndex current = currentIndex();
    if (current.isValid())
        scrollTo(current);
}

void TVqxGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (index.isValid())
        MeasureRowsAround(index.row());
    // A row grown just now (measured here, or a picked row sized to show its
    // further lines) is in the scroll range only once the view lays its rows
    // out again, which Qt leaves for later: without that, the last row grown
    // could not be scrolled out from under the footer.
    updateGeometries();
    QTableView::scrollTo(index, hint);
    if (!index.isValid() || !m_model->IsBodyRow(index.row()) || !m_footer->isVisible())
        return;
    // The footer strip covers the bottom of the viewport: scroll on until the row is above it.
    QScrollBar *bar = verticalScrollBar();
    const int limit = viewport()->height() - m_footer->height();
    for (int guard = 0; guard < 1000; ++guard) {
        const int bottom = rowViewportPosition(index.row()) + rowHeight(index.row());
        if (bottom <= limit || bar->value() >= bar->maximum())
            break;
        const int before = bar->value();
        bar->setValue(verticalScrollMode() == ScrollPerPixel ? before + bottom - limit : before + 1);
        if (bar->value() == before)
            break;
    }
}

std::vector<int> TVqxGrid::SelectedRows() const
{
    std::vector<int> rows;
    if (!m_multiSelect) {
        if (m_model->IsBodyRow(Row()))
            rows.push_back(Row());
        return rows;
    }
    for (const QItemSelectionRange &range : selectionModel()->selection())
        for (int row = std::max(range.top(), m_model->FirstBodyRow());
             row <= std::min(range.bottom(), m_model->LastBodyRow()); ++row)
            rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void TVqxGrid::SetRowSelect(bool on)
{
    m_rowSelect = on;
    setSelectionBehavior(on ? SelectRows : SelectItems);
}

void TVqxGrid::SetMultiSelect(bool on)
{
    m_multiSelect = on;
    setSelectionMode(on ? ExtendedSelection : SingleSelection);
}

void TVqxGrid::SetEditing(bool on)
{
    m_model->SetEditable(on);
    setEditTriggers(on ? (DoubleClicked | EditKeyPressed | AnyKeyPressed | SelectedClicked) : NoEditTriggers);
}

// ---- Sorting -----------------------------------------------------------------------

void TVqxGrid::SortByColumn(int col, bool ascending)
{
    if (col < 0 || col >= ColCount())
        return;
    // Without a comparison of its own each distinct text is read (markup,
    // dates, amounts, collation) once for the whole sort.
    const std::vector<int> newPosition =
        m_compare ? m_model->SortBody(col, ascending, m_compare) : m_model->SortBodyByText(col, ascending);
    m_sortColumn = col;
    m_sortAscending = ascending;
    m_header->viewport()->update();
    if (newPosition.empty())
        return;
    // Rows sized to their content are sized again as they come into view.
    ForgetRowSizes();
    viewport()->update();
}

void TVqxGrid::ResetSortOrder()
{
    m_sortColumn = -1;
    m_sortAscending = true;
    m_header->viewport()->update();
}

namespace {

// The first click on each title of each form's grid in a run goes to the log
// with how long the sort took (and what the form did after it): the wait a
// user has on a large list is read from the log as the opening's is.
void LogFirstTitleClick(const TVqxGrid &grid, int col, const QElapsedTimer &sorting)
{
    QString form;
    for (const QWidget *w = grid.parentWidget(); w && form.isEmpty(); w = w->parentWidget())
        if (qobject_cast<const TVqxForm *>(w))
            form = w->windowTitle();
    if (form.isEmpty())
        return;
    const QString title = HtmlToTextFirstLine(grid.Cell(0, col));
    static QSet<QString> logged;
    const QString key = form + QLatin1Char('\t') + title;
    if (logged.contains(key))
        return;
    logged.insert(key);
    LogError(QStringLiteral(u"OK Posortowano: ") + form + QStringLiteral(", ") + title + QStringLiteral(", ") +
             LogSecondsText(double(sorting.nsecsElapsed()) / 1e9));
}

} // namespace

void TVqxGrid::TitleClicked(int col)
{
    if (!m_sortOnClick || col < 0 || col >= ColCount())
        return;
    QElapsedTimer sorting;
    sorting.start();
    const bool ascending = col == m_sortColumn ? !m_sortAscending : true;
    if (m_onTitleSortTaken && m_onTitleSortTaken(col, ascending))
        return;
    if (m_onBeforeClickSort)
        m_onBeforeClickSort();
    SortByColumn(col, ascending);
    // The picked row went to its sorted place: the view follows it there.
    if (currentIndex().isValid() && m_model->IsBodyRow(currentIndex().row()))
        scrollTo(currentIndex(), PositionAtCenter);
    if (m_onClickSort)
        m_onClickSort(col);
    LogFirstTitleClick(*this, col, sorting);
}

// ---- Clicks --------------------------------------------------------------------------

void TVqxGrid::Click()
{
    if (m_onClick)
        m_onClick();
}

void TVqxGrid::RunOnClick()
{
    if (m_onClick)
        GuardedCall([this] { m_onClick(); });
}

void TVqxGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_userKey && current.isValid() && current != previous)
        RunOnClick();
}

bool TVqxGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Qt waits a double click's time after a click on the picked cell before
    // it opens the editor, and drops the keys typed meanwhile: "10" typed
    // right after the click never reached the cell. The editor opens at once
    // instead, its text all selected; a double click then lands in it.
    if (trigger == SelectedClicked && (editTriggers() & SelectedClicked) && state() != EditingState)
        return QTableView::edit(index, AllEditTriggers, nullptr);
    return QTableView::edit(index, trigger, event);
}

void TVqxGrid::keyPressEvent(QKeyEvent *event)
{
    m_userKey = true;
    QTableView::keyPressEvent(event);
    m_userKey = false;
}

QModelIndex TVqxGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // No row current (none picked): the focus coming into the grid (the view
    // asks for the next cell to make its first row current) and Tab or
    // Backtab in it (which would take the first cell) pick no row the user
    // did not choose, and Tab moves the focus on; the arrows, Home and End
    // pick one.
    if (!currentIndex().isValid() && (action == MoveNext || action == MovePrevious))
        return QModelIndex();
    QModelIndex index = QTableView::moveCursor(action, modifiers);
    if (!index.isValid())
        return index;
    const int first = m_model->FirstBodyRow();
    const int last = m_model->LastBodyRow();
    if (last < first)
        return QModelIndex();
    int row = std::clamp(index.row(), first, last);
    // No row current yet (none picked, the focus entered by the keyboard):
    // the view takes every key to the first row; End goes to the last.
    if (!currentIndex().isValid() && action == MoveEnd)
        row = last;
    return row == index.row() ? index : m_model->index(row, index.column());
}

void TVqxGrid::mousePressEvent(QMouseEvent *event)
{
    m_pressedLink.clear();
    if (event->button() == Qt::LeftButton)
        m_pressedLink = LinkAt(event->position().toPoint(), m_pressedRow, m_pressedCol);
    QTableView::mousePressEvent(event);
    // A right press on a row picks it the way a left click does, before the
    // menu opens: the menu's commands then act on the row the user pointed
    // at, and the module's picked document (the list's current one, the row
    // grown) follows the highlight that the press has moved.
    if (event->button() != Qt::RightButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && m_model->IsBodyRow(index.row()) && Row() == index.row())
        RunOnClick();
}

void TVqxGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || !m_model->IsBodyRow(index.row()))
        return;
    RunOnClick();
    if (m_pressedLink.isEmpty())
        return;
    int row = -1;
    int col = -1;
    const QString link = LinkAt(event->position().toPoint(), row, col);
    const QString pressed = m_pressedLink;
    m_pressedLink.clear();
    if (link == pressed && row == m_pressedRow && col == m_pressedCol)
        GuardedCall([&] { Q_EMIT AnchorClicked(row, col, link); });
}

void TVqxGrid::mouseMoveEvent(QMouseEvent *event)
{
    QTableView::mouseMoveEvent(event);
    if (event->buttons() != Qt::NoButton)
        return;
    int row = -1;
    int col = -1;
    if (LinkAt(event->position().toPoint(), row, col).isEmpty())
        viewport()->unsetCursor();
    else
        viewport()->setCursor(Qt::PointingHandCursor);
}

QMenu *TVqxGrid::PopupMenu() const
{
    return static_cast<QMenu *>(m_popupMenu.data());
}

void TVqxGrid::SetPopupMenu(QMenu *menu)
{
    m_popupMenu = menu;
}

void TVqxGrid::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = PopupMenu();
    if (!menu) {
        QTableView::contextMenuEvent(event);
        return;
    }
    menu->setProperty("PopupComponent", QVariant::fromValue(static_cast<QObject *>(this)));
    menu->popup(event->globalPos());
}

// ---- Colours -------------------------------------------------------------------------

void TVqxGrid::SetFixedColor(quint32 color)
{
    m_fixedColor = color;
    update();
    viewport()->update();
    m_header->viewport()->update();
    m_footer->update();
}

void TVqxGrid::SetFixedFont(const QFont &font)
{
    m_fixedFont = font;
    m_fixedFontSet = true;
    m_header->viewport()->update();
    m_footer->update();
    viewport()->update();
}

void TVqxGrid::SetSelectionColor(quint32 color)
{
    m_selectionColor = color;
    viewport()->update();
}

void TVqxGrid::SetSelectionTextColor(quint32 color)
{
    m_selectionTextColor = color;
    viewport()->update();
}

void TVqxGrid::SetBanding(bool on)
{
    m_banding = on;
    viewport()->update();
}

void TVqxGrid::SetBandColor1(quint32 color)
{
    m_bandColor1 = color;
    viewport()->update();
}

void TVqxGrid::SetBandColor2(quint32 color)
{
    m_bandColor2 = color;
    viewport()->update();
}

void TVqxGrid::SetCellColorHook(TGridCellColorHook hook)
{
    m_colorHook = std::move(hook);
    viewport()->update();
    m_header->viewport()->update();
    m_footer->update();
}

// ---- Geometry and painting ---------------------------------------------------------------

QRect TVqxGrid::CellRect(int row, int col) const
{
    if (row < 0 || row >= RowCount() || col < 0 || col >= ColCount() || m_header->isSectionHidden(col))
        return QRect();
    const QRect view = viewport()->geometry();
    const int x = view.left() + m_header->sectionViewportPosition(col);
    const int w = m_header->sectionSize(col) - kGridLine;
    const int h = RowHeight(row) - kGridLine;
    if (row < FixedRows()) {
        int y = m_header->y();
        for (int r = 0; r < row; ++r)
            y += RowHeight(r);
        return QRect(x, y, w, h);
    }
    if (!m_model->IsBodyRow(row)) {
        int y = m_footer->y();
        for (int r = std::max(FixedRows(), RowCount() - FixedFooters()); r < row; ++r)
            y += RowHeight(r);
        return QRect(x, y, w, h);
    }
    const int y = view.top() + rowViewportPosition(row);
    if (y + h < view.top() || y > view.bottom())
        return QRect();
    return QRect(x, y, w, h);
}

void TVqxGrid::paintEvent(QPaintEvent *event)
{
    MeasureVisibleRows();
    m_renderer->BeginPass();
    QTableView::paintEvent(event);
    m_renderer->EndPass(kMostLayoutsKept);
    // The footer rows stay in the body only to be scrolled under the strip:
    // where the body ends above the strip they are no empty row of their own
    // (grid lines included), so an empty list shows its one empty row.
    const int first = std::max(FixedRows(), RowCount() - FixedFooters());
    if (first >= RowCount())
        return;
    const int top = rowViewportPosition(first);
    if (top < 0 || top >= viewport()->height())
        return;
    QPainter p(viewport());
    p.fillRect(QRect(0, top, viewport()->width(), viewport()->height() - top), palette().color(QPalette::Base));
}

void TVqxGrid::updateGeometries()
{
    QTableView::updateGeometries();
    if (!m_footer)
        return;
    const int height = FooterHeight();
    const QRect view = viewport()->geometry();
    if (height <= 0) {
        m_footer->hide();
        return;
    }
    m_footer->setGeometry(view.left(), view.bottom() + 1 - height, view.width(), height);
    m_footer->raise();
    m_footer->show();
    m_footer->update();
}

void TVqxGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        ForgetRowSizes();
        m_header->viewport()->update();
        m_footer->update();
    } else if (event->type() == QEvent::PaletteChange) {
        m_header->viewport()->update();
        m_footer->update();
    }
}
