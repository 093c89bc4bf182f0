/*
 * Draws a bar of hanging tabs and a one-column tree of pages, each able to switch a notebook's
 * page. In the bar, a press, NextTab and PreviousTab all lead to SetTabIndex, which stores the
 * index, scrolls it into view and calls Click to tell the notebooks, the info label and the
 * handler. Painting and hit testing share the same geometry methods, built on TabWidth and
 * m_firstIndex, so a tab is pressed where it is drawn. In the tree, NodeChanged takes the page
 * number stored in the node and hands it to the linked tab bars, then to the notebook.
 */
#include "ui/TabSet.h"

#include "core/TextMarkup.h"
#include "ui/CellMarkup.h"
#include "ui/ClickableLabel.h"
#include "ui/FlatTabSet.h"
#include "ui/Notebook.h"
#include "ui/SlotGuard.h"
#include "ui/WizardButton.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

// A null label, or a widget of neither kind, is left alone: both casts then give null.
void SetInfoLabelCaption(QWidget *label, const QString &caption)
{
    if (auto *vqx = qobject_cast<TvqxClickableLabel *>(label))
        vqx->SetCaption(caption);
    else if (auto *plain = qobject_cast<QLabel *>(label))
        plain->setText(caption);
}

// ---- TvqxTabSet -----------------------------------------------------------------

namespace {

constexpr int StartMargin = 5;
constexpr int EdgeWidth = 9;     // the slanted side of a tab
constexpr int ScrollButton = 16; // each arrow button of the scroller

} // namespace

TvqxTabSet::TvqxTabSet(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Qt no longer clears the background with this set, so paintEvent has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize TvqxTabSet::sizeHint() const { return QSize(185, fontMetrics().height() + 9); }

// Keeps the current index if the new list still reaches it, else leaves no tab current. Click is
// not called, so notebooks and handler hear nothing of the change.
void TvqxTabSet::SetTabs(const QStringList &tabs)
{
    m_tabs = tabs;
    if (m_tabIndex >= m_tabs.size())
        m_tabIndex = -1;
    m_firstIndex = 0;
    update();
}

// Index -1 is accepted and means no current tab. Asking for the tab already current does nothing,
// which also ends any call that comes back here from Click with the same index.
void TvqxTabSet::SetTabIndex(int index)
{
    if (index == m_tabIndex || index < -1 || index >= m_tabs.size())
        return;
    m_tabIndex = index;
    // Bring the current tab into view.
    if (index >= 0 && index < m_firstIndex)
        m_firstIndex = index;
    // Visibility is worked out anew after each step, since scrolling can bring up the arrows and
    // narrow the room. The loop stops at the latest when the tab is itself the first one shown.
    while (index >= 0 && index > LastVisibleTab() && m_firstIndex < index)
        ++m_firstIndex;
    update();
    Click();
}

// Scrolls only: the current tab stays current even when it moves out of view. The range check lets
// the left arrow ask for -1 at the start without harm.
void TvqxTabSet::SetFirstIndex(int index)
{
    if (index < 0 || index >= m_tabs.size() || index == m_firstIndex)
        return;
    m_firstIndex = index;
    update();
}

// Resetting m_tabIndex to -1 is what lets SetTabIndex(previous) below get past its same-index
// test, so Click runs and the new notebook is set to that page. If the old index no longer exists,
// no tab is current and the notebook is not told.
void TvqxTabSet::SetNotebook(TNotebook *notebook)
{
    m_notebook = notebook;
    const int previous = m_tabIndex;
    m_tabs.clear();
    m_tabIndex = -1;
    m_firstIndex = 0;
    if (notebook)
        for (const QString &name : notebook->Pages())
            m_tabs.append(PageShortPart(name));
    // The tab of the page shown before stays current while there is one
    // (also when it is the last tab: a bar without a current tab over a
    // notebook still showing that page would be out of step with it).
    if (previous >= 0 && previous < m_tabs.size())
        SetTabIndex(previous);
    update();
}

void TvqxTabSet::SetNotebook2(TNotebook *notebook) { m_notebook2 = notebook; }

// Wraps round: with three tabs, 2 goes to 0. With no current tab (-1) it starts at 0.
void TvqxTabSet::NextTab()
{
    if (m_tabs.isEmpty())
        return;
    SetTabIndex(m_tabIndex + 1 >= m_tabs.size() ? 0 : m_tabIndex + 1);
}

// From the first tab, or from none, it goes to the last.
void TvqxTabSet::PreviousTab()
{
    if (m_tabs.isEmpty())
        return;
    SetTabIndex(m_tabIndex <= 0 ? int(m_tabs.size()) - 1 : m_tabIndex - 1);
}

// Runs on each change made through SetTabIndex, from code as well as from the mouse. The notebooks
// switch before the label, the button and the handler are served, so the handler finds the new
// page already set.
void TvqxTabSet::Click()
{
    if (m_notebook)
        m_notebook->SetPageIndex(m_tabIndex);
    if (m_notebook2)
        m_notebook2->SetPageIndex(m_tabIndex);
    // The index may be -1 or lie past the notebook's pages, as SetTabs can give the bar a list of
    // its own.
    if (m_notebook && m_infoLabel && m_tabIndex >= 0 && m_tabIndex < m_notebook->Pages().size())
        SetInfoLabelCaption(m_infoLabel, PageLongPart(m_notebook->Pages().at(m_tabIndex)));
    TvqxDalejWsteczButton::FollowPage(this);
    if (m_onClick)
        GuardedCall(m_onClick);
}

// The text plus 22 pixels for the slanted sides and padding: a 40 pixel text makes a 62 pixel tab.
// The tab must exist, as the index is not checked here.
int TvqxTabSet::TabWidth(int tab) const
{
    return fontMetrics().horizontalAdvance(m_tabs.at(tab)) + 2 * EdgeWidth + 4;
}

bool TvqxTabSet::HasScroller() const
{
    int x = StartMargin;
    for (int i = 0; i < m_tabs.size(); ++i)
        x += TabWidth(i);
    // A bar that is already scrolled keeps its arrows even if all tabs would now fit, or there
    // would be no arrow to go back with.
    return m_firstIndex > 0 || x > width();
}

QRect TvqxTabSet::ScrollLeftRect() const
{
    return QRect(width() - 2 * ScrollButton - 1, 1, ScrollButton, std::min(height() - 2, ScrollButton));
}

QRect TvqxTabSet::ScrollRightRect() const { return ScrollLeftRect().translated(ScrollButton, 0); }

// Gives the last tab that fits whole, or -1 without tabs. Example: three 62 pixel tabs in a width
// of 185 need 5 + 186 = 191, so the arrows appear and the limit falls to 151; the tabs end at 67,
// 129 and 191, so tab 1 is the last.
int TvqxTabSet::LastVisibleTab() const
{
    if (m_tabs.isEmpty())
        return -1;
    const int limit = HasScroller() ? width() - 2 * ScrollButton - 2 : width();
    int x = StartMargin;
    // The first tab counts as visible even when it is too wide, so something is always there to
    // draw and press.
    int last = m_firstIndex;
    for (int i = m_firstIndex; i < m_tabs.size(); ++i) {
        x += TabWidth(i);
        if (x > limit)
            break;
        last = i;
    }
    return last;
}

// An empty rectangle means the tab is not in view; index -1 ends there too, which paintEvent
// relies on for a bar with no current tab.
QRect TvqxTabSet::TabRect(int tab) const
{
    if (tab < m_firstIndex || tab >= m_tabs.size() || tab > LastVisibleTab())
        return QRect();
    int x = StartMargin;
    for (int i = m_firstIndex; i < tab; ++i)
        x += TabWidth(i);
    return QRect(x, 0, TabWidth(tab), height());
}

int TvqxTabSet::TabAt(const QPoint &pos) const
{
    if (pos.y() < 0 || pos.y() >= height())
        return -1;
    const int last = LastVisibleTab();
    for (int i = m_firstIndex; i >= 0 && i <= last; ++i)
        if (TabRect(i).contains(pos))
            return i;
    return -1;
}

void TvqxTabSet::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    const QPoint pos = e->position().toPoint();
    // The arrows are tested before the tabs because a first tab wider than the room reaches under
    // them.
    if (HasScroller() && ScrollLeftRect().contains(pos)) {
        SetFirstIndex(m_firstIndex - 1);
        return;
    }
    if (HasScroller() && ScrollRightRect().contains(pos)) {
        // SetFirstIndex would accept any existing tab, so this test is what stops the scrolling
        // once the last tab is in view.
        if (LastVisibleTab() < m_tabs.size() - 1)
            SetFirstIndex(m_firstIndex + 1);
        return;
    }
    const int tab = TabAt(pos);
    if (tab >= 0)
        SetTabIndex(tab);
}

void TvqxTabSet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Window));
    const int bottom = height() - 3;

    // The path is left open at the top: the fill closes it, but the outline does not, so no line
    // is drawn along the edge the tab hangs from.
    auto tabPath = [&](const QRect &r) {
        QPainterPath path;
        path.moveTo(r.left(), 0);
        path.lineTo(r.left() + EdgeWidth / 2, bottom);
        path.lineTo(r.right() - EdgeWidth / 2, bottom);
        path.lineTo(r.right(), 0);
        return path;
    };

    const int last = LastVisibleTab();
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int i = m_firstIndex; i >= 0 && i <= last; ++i) {
        // The current tab is drawn later, after the line, in its own colours and bold.
        if (i == m_tabIndex)
            continue;
        const QRect r = TabRect(i);
        p.setPen(pal.color(QPalette::Dark));
        p.setBrush(pal.color(QPalette::Base));
        p.drawPath(tabPath(r));
        p.setPen(pal.color(QPalette::Text));
        p.drawText(r, int(Qt::AlignCenter | Qt::TextSingleLine), m_tabs.at(i));
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    // The line the tabs hang from, open under the current tab.
    p.setPen(pal.color(QPalette::Shadow));
    const QRect sel = TabRect(m_tabIndex);
    if (sel.isEmpty()) {
        p.drawLine(0, 0, width(), 0);
    } else {
        p.drawLine(0, 0, sel.left(), 0);
        p.drawLine(sel.right(), 0, width(), 0);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(pal.color(QPalette::Shadow));
        p.setBrush(pal.color(QPalette::Window));
        p.drawPath(tabPath(sel));
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.setPen(pal.color(QPalette::WindowText));
        p.drawText(sel, int(Qt::AlignCenter | Qt::TextSingleLine), m_tabs.at(m_tabIndex));
        p.setFont(font());
        p.setRenderHint(QPainter::Antialiasing, false);
    }

    if (!HasScroller())
        return;
    for (int side = 0; side < 2; ++side) {
        const QRect r = side == 0 ? ScrollLeftRect() : ScrollRightRect();
        // The same conditions under which a press on the arrow scrolls.
        const bool enabled = side == 0 ? m_firstIndex > 0 : last < m_tabs.size() - 1;
        p.setPen(pal.color(QPalette::Dark));
        p.setBrush(pal.color(QPalette::Button));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(Qt::NoPen);
        p.setBrush(enabled ? pal.color(QPalette::ButtonText) : pal.color(QPalette::Mid));
        const QPoint c = r.center();
        QPolygon arrow;
        if (side == 0)
            arrow << QPoint(c.x() - 3, c.y()) << QPoint(c.x() + 2, c.y() - 5) << QPoint(c.x() + 2, c.y() + 5);
        else
            arrow << QPoint(c.x() + 3, c.y()) << QPoint(c.x() - 2, c.y() - 5) << QPoint(c.x() - 2, c.y() + 5);
        p.drawPolygon(arrow);
    }
}

// ---- TvqxNotebookTreeView -------------------------------------------------------

namespace {

// Draws the node texts as cell markup.
class TMarkupNodeDelegate : public QStyledItemDelegate {
public:
    explicit TMarkupNodeDelegate(TvqxNotebookTreeView *tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString markup = opt.text;
        // With the text removed the style draws only the row's background and selection; the
        // markup is drawn over it below, or its tags would show as plain text.
        opt.text.clear();
        QStyle *style = opt.widget ? opt.widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const bool selected = opt.state & QStyle::State_Selected;
        const QColor colour = opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        QRectF r = QRectF(opt.rect).adjusted(2, 0, -2, 0);
        const QSizeF size = m_tree->Renderer().Measure(markup, opt.font, r.width(), false);
        // Centres the text in the row: 20 in a row of 32 starts 6 lower. A text taller than the
        // row starts at its top instead of above it.
        r.setTop(r.top() + std::max(0.0, (r.height() - size.height()) / 2));
        painter->save();
        m_tree->Renderer().Draw(*painter, r, markup, opt.font, colour, false);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // The inherited width counts the markup's tags as text, so the width is measured again by
        // the renderer that draws it.
        const QSizeF text = m_tree->Renderer().Measure(index.data().toString(), option.font);
        s.setWidth(int(text.width()) + 8);
        s.setHeight(m_tree->NodeHeight());
        return s;
    }

private:
    TvqxNotebookTreeView *m_tree;
};

} // namespace

TvqxNotebookTreeView::TvqxNotebookTreeView(QWidget *parent)
    : QTreeWidget(parent), m_renderer(std::make_unique<TCellMarkupRenderer>(64))
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    // The view does not own its delegate; the delegate is deleted as a child of the tree.
    setItemDelegate(new TMarkupNodeDelegate(this));
    // After the tree's own handling of the change.
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { GuardedCall([&] { NodeChanged(current); }); });
}

TvqxNotebookTreeView::~TvqxNotebookTreeView() = default;

// The cast relies on m_tabSetFlat holding nothing but a TvqxTabSetFlat, as SetTabSetFlat stores.
TvqxTabSetFlat *TvqxNotebookTreeView::TabSetFlat() const
{
    return static_cast<TvqxTabSetFlat *>(m_tabSetFlat.data());
}

void TvqxNotebookTreeView::SetTabSetFlat(TvqxTabSetFlat *tabSet) { m_tabSetFlat = tabSet; }

// Rebuilds all nodes from the notebook's pages; a null notebook leaves the tree empty. The row
// height is set first, as the delegate needs it when the rows are laid out.
void TvqxNotebookTreeView::SetNotebook(TNotebook *notebook)
{
    m_nodeHeight = m_infozPrawej ? 32 : 16;
    m_notebook = notebook;
    clear();
    if (!notebook)
        return;
    const QStringList &pages = notebook->Pages();
    for (int i = 0; i < pages.size(); ++i) {
        const QString shortPart = PageShortPart(pages.at(i));
        const QString longPart = PageLongPart(pages.at(i));
        QString text = shortPart;
        // The long part is cut to the limit of 80 before it joins the bold short part, so the cut
        // cannot fall inside the tags added here.
        if (m_infozPrawej && !longPart.isEmpty())
            text = QStringLiteral("<B>") + shortPart + QStringLiteral("</B>  |  ") + TruncateWithEllipsis(80, longPart);
        auto *node = new QTreeWidgetItem(this);
        node->setText(0, text);
        // The page number travels with the node, so lookups do not depend on its row.
        node->setData(0, PageStateRole, i);
    }
    doItemsLayout();
}

int TvqxNotebookTreeView::StateIndex(const QTreeWidgetItem *node)
{
    if (!node)
        return -1;
    const QVariant v = node->data(0, PageStateRole);
    return v.isValid() ? v.toInt() : -1;
}

// Walks nested nodes too. Page -1 would match the first node that carries no number.
QTreeWidgetItem *TvqxNotebookTreeView::FindPageNode(const QTreeWidget *tree, int page)
{
    if (!tree)
        return nullptr;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it)
        if (StateIndex(*it) == page)
            return *it;
    return nullptr;
}

// A notice about a node that is no longer current is dropped, so a late one cannot switch back to
// an older page. Bars already on the page ignore the call.
void TvqxNotebookTreeView::NodeChanged(QTreeWidgetItem *node)
{
    const int page = StateIndex(node);
    if (!node || page == -1 || node != currentItem())
        return;
    if (m_tabSet)
        m_tabSet->SetTabIndex(page);
    if (TvqxTabSetFlat *flat = TabSetFlat())
        flat->SetTabIndex(page);
    if (m_notebook)
        m_notebook->SetPageIndex(page);
}
