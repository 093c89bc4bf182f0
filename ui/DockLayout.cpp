/*
 * Docks child widgets against the edges of their parent and gives the rest to the client children.
 * The alignment lives in a dynamic property of each widget; SetAlign writes it, creates the layout
 * when the parent has none, and invalidates it. setGeometry then cuts strips off the free
 * rectangle, using each child's current size as the strip's thickness. Because that size counts,
 * an event filter watches the children and invalidates the layout when one is resized from
 * outside, while m_placing masks the resizes the layout causes itself.
 */
#include "ui/DockLayout.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace {

// AlignOf and SetAlign must use the same name, as the property is the only place the alignment is
// kept.
const char *const alignProperty = "Align";

TAlign alignOfItem(const QLayoutItem *item)
{
    // Items without a widget, such as spacers and nested layouts, count as alNone and are
    // therefore not placed.
    const QWidget *w = item->widget();
    return w ? AlignOf(w) : alNone;
}

// The child's own height (vertical) or width: its current size once it was
// sized, its size hint before that.
int keptExtent(const QLayoutItem *item, bool vertical)
{
    QSize size;
    const QWidget *w = item->widget();
    if (!w) {
        size = item->sizeHint();
    } else {
        size = w->size();
        // Qt sets this attribute on an explicit resize or setGeometry, so the first placement also
        // fixes the size, and later changes of the hint no longer count. A hint without a positive
        // extent in the wanted direction is passed over.
        if (!w->testAttribute(Qt::WA_Resized)) {
            const QSize hint = w->sizeHint();
            if (hint.isValid() && (vertical ? hint.height() : hint.width()) > 0)
                size = hint;
        }
    }
    return std::max(0, vertical ? size.height() : size.width());
}

// Strips can use up more than the parent has: in a width of 100, left children of 70 and 50 leave
// -20 for the client, which becomes 0.
QRect nonNegative(int x, int y, int w, int h) { return QRect(x, y, std::max(0, w), std::max(0, h)); }

} // namespace

TAlign AlignOf(const QWidget *widget)
{
    if (!widget)
        return alNone;
    const int a = widget->property(alignProperty).toInt();
    // The range test relies on alNone being the lowest value and alClient the highest; a number
    // outside gives alNone.
    return a >= alNone && a <= alClient ? static_cast<TAlign>(a) : alNone;
}

void SetAlign(QWidget *widget, TAlign align)
{
    if (!widget)
        return;
    // The property is written before any layout work, so a widget without a parent, or a window,
    // still keeps its alignment.
    widget->setProperty(alignProperty, static_cast<int>(align));
    QWidget *parent = widget->parentWidget();
    if (!parent || widget->isWindow())
        return;
    QLayout *layout = parent->layout();
    if (!layout && align != alNone)
        layout = new TDockLayout(parent);
    // A parent with another kind of layout keeps it, and only the property changes. In a dock
    // layout even an alNone child is added, but no pass places it.
    if (auto *dock = qobject_cast<TDockLayout *>(layout)) {
        if (!dock->Contains(widget))
            dock->addWidget(widget);
        dock->invalidate();
    }
}

TDockLayout::TDockLayout(QWidget *parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

TDockLayout::~TDockLayout()
{
    // The layout owns its items, not the widgets in them, which stay with their parent.
    while (!m_items.isEmpty())
        delete m_items.takeLast();
}

bool TDockLayout::Contains(const QWidget *widget) const
{
    return std::any_of(m_items.begin(), m_items.end(), [widget](QLayoutItem *i) { return i->widget() == widget; });
}

void TDockLayout::addItem(QLayoutItem *item)
{
    // List order matters: among children of one alignment, the earlier one lies nearer the edge.
    m_items.append(item);
    if (QWidget *w = item->widget())
        w->installEventFilter(this);
    invalidate();
}

QLayoutItem *TDockLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *TDockLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    // The filter must go with the item, or a widget no longer docked would go on invalidating this
    // layout. The caller takes over the item.
    if (QWidget *w = item->widget())
        w->removeEventFilter(this);
    invalidate();
    return item;
}

int TDockLayout::count() const { return static_cast<int>(m_items.size()); }

QSize TDockLayout::sizeHint() const
{
    int topBottom = 0;    // heights of the top and bottom children
    int leftRight = 0;    // widths of the left and right children
    int sideHeight = 0;   // the tallest left or right child
    int stripWidth = 0;   // the widest top or bottom child
    QSize client(0, 0);
    for (const QLayoutItem *item : m_items) {
        // Hidden widgets make their item empty, so they take no room here or in setGeometry.
        if (item->isEmpty())
            continue;
        switch (alignOfItem(item)) {
        case alTop:
        case alBottom:
            topBottom += keptExtent(item, true);
            // The hint is used across the strip, because the current width is only what the last
            // placement stretched it to.
            stripWidth = std::max(stripWidth, item->sizeHint().width());
            break;
        case alLeft:
        case alRight:
            leftRight += keptExtent(item, false);
            sideHeight = std::max(sideHeight, item->sizeHint().height());
            break;
        case alClient:
            client = client.expandedTo(item->sizeHint());
            break;
        case alNone:
            break;
        }
    }
    const QMargins m = contentsMargins();
    // With a top strip 30 high and 250 wide, a left child 100 wide and a client of 200 by 150, the
    // result is 300 by 180, provided the left child's height hint is at most 150.
    return QSize(std::max(stripWidth, leftRight + client.width()) + m.left() + m.right(),
                 topBottom + std::max(sideHeight, client.height()) + m.top() + m.bottom());
}

QSize TDockLayout::minimumSize() const
{
    const QMargins m = contentsMargins();
    // Children do not count, so they do not keep the parent from shrinking below their sizes.
    return QSize(m.left() + m.right(), m.top() + m.bottom());
}

int TDockLayout::StackedHeight() const
{
    const QMargins m = contentsMargins();
    int height = m.top() + m.bottom();
    for (const QLayoutItem *item : m_items) {
        const TAlign align = alignOfItem(item);
        if (!item->isEmpty() && (align == alTop || align == alBottom))
            height += keptExtent(item, true);
    }
    return height;
}

Qt::Orientations TDockLayout::expandingDirections() const { return Qt::Horizontal | Qt::Vertical; }

void TDockLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    QRect free = rect.marginsRemoved(contentsMargins());
    int left = free.left();
    int top = free.top();
    int right = free.left() + free.width();  // one past the last column
    int bottom = free.top() + free.height(); // one past the last row
    // Resize events sent during placement reach eventFilter; without this flag they would
    // invalidate the layout while it is being applied.
    m_placing = true;
    // The order of passes decides who gets the corners: in 400 by 300 with top 30, bottom 20 and
    // left 100, the strips span the full width, the left child gets 100 by 250 at (0, 30) and the
    // client 300 by 250 at (100, 30).
    for (const TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (QLayoutItem *item : std::as_const(m_items)) {
            if (item->isEmpty() || alignOfItem(item) != pass)
                continue;
            switch (pass) {
            case alTop: {
                const int h = keptExtent(item, true);
                item->setGeometry(nonNegative(left, top, right - left, h));
                top += h;
                break;
            }
            case alBottom: {
                const int h = keptExtent(item, true);
                item->setGeometry(nonNegative(left, bottom - h, right - left, h));
                bottom -= h;
                break;
            }
            case alLeft: {
                const int w = keptExtent(item, false);
                item->setGeometry(nonNegative(left, top, w, bottom - top));
                left += w;
                break;
            }
            case alRight: {
                const int w = keptExtent(item, false);
                item->setGeometry(nonNegative(right - w, top, w, bottom - top));
                right -= w;
                break;
            }
            case alClient:
                // Nothing is subtracted, so several client children share the same rectangle.
                item->setGeometry(nonNegative(left, top, right - left, bottom - top));
                break;
            case alNone:
                break;
            }
        }
    }
    m_placing = false;
}

bool TDockLayout::eventFilter(QObject *watched, QEvent *event)
{
    // A docked child sized by code: its siblings move.
    if (event->type() == QEvent::Resize && !m_placing)
        invalidate();
    // The event is only observed here and goes on to the base class.
    return QLayout::eventFilter(watched, event);
}
