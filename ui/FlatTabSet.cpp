/*
 * Draws a bar of flat tabs that scrolls when they do not fit, and in TvqxTabSetFlat keeps
 * notebooks, trees and wizard buttons in step with the current tab. A tab is one string holding an
 * optional image number, a caption and a description. TabWidth is the base of the geometry:
 * LastVisibleTab and TabRect add up its widths from m_firstVisible on, and painting and hit
 * testing both rely on them. Clicks and the next and previous steps end in SetTabIndex, which
 * scrolls the tab into view, runs ClickProcessing and then calls the click handler.
 */
#include "ui/FlatTabSet.h"

#include "core/TextMarkup.h"
#include "ui/CellMarkup.h"
#include "ui/DockLayout.h"
#include "ui/Notebook.h"
#include "ui/SlotGuard.h"
#include "ui/TabSet.h"
#include "ui/VqxForm.h"
#include "ui/WinColors.h"
#include "ui/WizardButton.h"
#include "ui/WizardSteps.h"

#include <QMouseEvent>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A value that gives no valid colour is painted black.
QColor Qc(quint32 win)
{
    const QColor c = ColorFromWin(win);
    return c.isValid() ? c : QColor(Qt::black);
}

// Packs the colour with red in the lowest byte and drops the alpha: red 255, green 128, blue 0
// gives 0x0080FF.
quint32 ToWin(const QColor &c) { return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16); }

// Darker and lighter shades of a colour value, system colours resolved first.
QColor Darker(quint32 win) { return Qc(quint32(DarkerColor(int(ToWin(Qc(win)))))); }
QColor Lighter(quint32 win) { return Qc(quint32(LighterColor(int(ToWin(Qc(win)))))); }

} // namespace

TvqxCustomTabSetFlat::TvqxCustomTabSetFlat(QWidget *parent)
    : QWidget(parent), m_renderer(std::make_unique<TCellMarkupRenderer>(64))
{
    m_items = {QStringLiteral("pierwsza"), QStringLiteral("druga"), QStringLiteral("trzecia")};
    // Without tracking, move events would arrive only while a button is held, and the hot tab
    // could not follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    // Qt then does not erase the background, so paintEvent has to fill the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    f.setBold(true);
    setFont(f);
    // The height is set before docking because a top child keeps its current height; the width is
    // left to the layout.
    resize(width(), 27);
    SetAlign(this, alTop);
    UpdateHint();
}

TvqxCustomTabSetFlat::~TvqxCustomTabSetFlat() = default;

QSize TvqxCustomTabSetFlat::sizeHint() const { return QSize(300, 27); }

// ---- Properties ---------------------------------------------------------------------

void TvqxCustomTabSetFlat::SetItems(const QStringList &items)
{
    m_items = items;
    // Keeps the first visible tab within the new list; for an empty list the upper bound is 0, not
    // -1.
    m_firstVisible = std::clamp(m_firstVisible, 0, std::max(0, int(m_items.size()) - 1));
    if (m_hotTab >= m_items.size())
        m_hotTab = -1;
    // This returns at once when tab 0 is already current, which is why the hint and the repaint
    // are repeated below. With an empty list the index still becomes 0, so code reading m_tabIndex
    // has to check it against the number of items.
    SetTabIndex(0);
    UpdateHint();
    update();
}

void TvqxCustomTabSetFlat::SetTabIndex(int index)
{
    if (index == m_tabIndex)
        return;
    // -1 is kept and means no current tab; any other index out of range becomes 0. With three
    // tabs, both 3 and -2 select tab 0.
    if (index < -1 || index >= m_items.size())
        index = 0;
    m_tabIndex = index;
    // The chosen tab scrolls into view (the start tab back to the left).
    if (index >= 0 && index < m_firstVisible)
        m_firstVisible = index;
    // LastVisibleTab is asked again after each step, since scrolling changes the room. The loop
    // needs m_tabIndex set already, because the bold caption and the description of the current
    // tab affect the widths. It stops at the tab itself, even if that tab is wider than the bar.
    while (index > LastVisibleTab() && m_firstVisible < index)
        ++m_firstVisible;
    // Comes before the handler, so in TvqxTabSetFlat the linked notebook has already been given
    // the new page when the handler runs.
    ClickProcessing();
    if (m_onClick)
        GuardedCall(m_onClick);
    UpdateHint();
    update();
}

// Each use defines one setter that takes the member's own type, stores the value unchecked and
// repaints. Widths are not cached, so a new margin takes effect at the next paint or hit test.
#define VQX_FLAT_SETTER(Name, member)                                                                            \
    void TvqxCustomTabSetFlat::Set##Name(decltype(member) value)                                                 \
    {                                                                                                            \
        member = value;                                                                                          \
        update();                                                                                                \
    }
VQX_FLAT_SETTER(VqxStyle, m_style)
VQX_FLAT_SETTER(Margin, m_margin)
VQX_FLAT_SETTER(TextMargin, m_textMargin)
VQX_FLAT_SETTER(StartMargin, m_startMargin)
VQX_FLAT_SETTER(EndMargin, m_endMargin)
VQX_FLAT_SETTER(MaxTabHeight, m_maxTabHeight)
VQX_FLAT_SETTER(Hover, m_hover)
VQX_FLAT_SETTER(DownLine, m_downLine)
VQX_FLAT_SETTER(DownUpLine, m_downUpLine)
VQX_FLAT_SETTER(DownLineColor, m_downLineColor)
VQX_FLAT_SETTER(SelectedColor, m_selectedColor)
VQX_FLAT_SETTER(SelectedFontColor, m_selectedFontColor)
VQX_FLAT_SETTER(UnselectedFontColor, m_unselectedFontColor)
VQX_FLAT_SETTER(Scisniete, m_scisniete)
VQX_FLAT_SETTER(MaxiSelect, m_maxiSelect)
VQX_FLAT_SETTER(InfoZprawej, m_infoZprawej)
VQX_FLAT_SETTER(ParentColor, m_parentColor)
#undef VQX_FLAT_SETTER

void TvqxCustomTabSetFlat::SetImageList(const QList<QPixmap> &images)
{
    m_images = images;
    // The renderer needs the same list, because the tabs refer to their images by number in the
    // markup.
    m_renderer->SetImageList(images);
    update();
}

quint32 TvqxCustomTabSetFlat::Color() const
{
    if (!m_parentColor)
        return m_color;
    const QWidget *parent = parentWidget();
    // The parent's colour is read at each call, so a changed parent palette needs only a repaint.
    return ToWin(parent ? parent->palette().color(parent->backgroundRole()) : palette().color(QPalette::Window));
}

void TvqxCustomTabSetFlat::SetColor(quint32 color)
{
    m_color = color;
    // Without this, Color would go on returning the parent's colour and ignore the new one.
    m_parentColor = false;
    update();
}

void TvqxCustomTabSetFlat::SetFirstVisibleTab(int tab)
{
    m_firstVisible = std::clamp(tab, 0, std::max(0, int(m_items.size()) - 1));
    update();
}

// ---- Tab texts ----------------------------------------------------------------------

QString TvqxCustomTabSetFlat::ShortPart(const QString &item)
{
    // Only the first bar divides the item. "2:Dane|Opis" has the short part "2:Dane" and the long
    // part "Opis"; TabCaption then gives "Dane", and ImageTag refers to image 2.
    const qsizetype bar = item.indexOf(QLatin1Char('|'));
    return bar < 0 ? item : item.left(bar);
}

QString TvqxCustomTabSetFlat::LongPart(const QString &item)
{
    const qsizetype bar = item.indexOf(QLatin1Char('|'));
    return bar < 0 ? QString() : item.mid(bar + 1);
}

QString TvqxCustomTabSetFlat::TabCaption(const QString &item)
{
    QString caption = ShortPart(item);
    const qsizetype colon = caption.indexOf(QLatin1Char(':'));
    // In a caption with markup the colon may belong to a tag, so nothing is cut off there.
    if (colon >= 0 && !caption.contains(QLatin1Char('<')))
        caption = caption.mid(colon + 1);
    return caption;
}

QString TvqxCustomTabSetFlat::ImageTag(const QString &item) const
{
    const qsizetype colon = item.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return QString();
    bool ok = false;
    // The whole text before the first colon must be a number. In "Dane|Uwaga: x" that text is
    // "Dane|Uwaga", so a colon in the description brings no image.
    const int number = item.left(colon).toInt(&ok);
    if (!ok)
        return QString();
    return QStringLiteral("<img src=\"idx:%1\" align=\"top\"> ").arg(number);
}

QString TvqxCustomTabSetFlat::InfoText() const
{
    if (m_tabIndex < 0 || m_tabIndex >= m_items.size())
        return QStringLiteral("::");
    return QStringLiteral(":: ") + LongPart(m_items.at(m_tabIndex));
}

QString TvqxCustomTabSetFlat::HintText() const
{
    if (m_tabIndex < 0 || m_tabIndex >= m_items.size())
        return QStringLiteral(u"Kliknij myszką, aby wybrać zakładkę");
    const QString &item = m_items.at(m_tabIndex);
    return QStringLiteral(u"Wybrana zakładka: ") + ShortPart(item) + QStringLiteral("\r\n") + LongPart(item) +
           QStringLiteral(u"\r\nKliknij myszką aby wybrać inną zakładkę");
}

void TvqxCustomTabSetFlat::UpdateHint() { setToolTip(HintText()); }

// ---- Geometry -----------------------------------------------------------------------

QFont TvqxCustomTabSetFlat::TabFont(bool bold) const
{
    QFont f = font();
    f.setBold(bold);
    return f;
}

int TvqxCustomTabSetFlat::TabWidth(int tab) const
{
    // Gives a tab that does not exist a small width instead of reading past the list.
    if (tab < 0 || tab >= m_items.size())
        return 2 * m_textMargin + 4;
    const QString &item = m_items.at(tab);
    // Measured as drawn, without the accelerator marks.
    const QString caption = TabCaption(item).remove(QLatin1Char('&'));
    // With m_scisniete off, every tab is measured in bold, so widths stay the same when the
    // selection moves. With it on, only the current tab is measured in bold: the tabs sit closer,
    // but shift as the selection changes.
    const bool bold = !m_scisniete || tab == m_tabIndex;
    const QSizeF size = m_renderer->Measure(ImageTag(item) + caption, TabFont(bold));
    return int(std::ceil(size.width())) + 2 * m_textMargin;
}

int TvqxCustomTabSetFlat::LastVisibleTab() const
{
    // The description keeps room for itself whole (at least 150 pixels, at
    // most half the bar); the tabs beyond scroll.
    int available = width();
    // The test on the width also keeps the bounds of the clamp in order, since half of 301 is
    // still 150. On a bar of 600 pixels, a description needing 90 gets 150 and leaves 450 for the
    // tabs; one needing 400 gets 300.
    if (m_infoZprawej && width() > 300) {
        const int info = QFontMetrics(TabFont(false)).horizontalAdvance(InfoText()) + 2 * m_startMargin + 4 + ArrowWidth;
        available = width() - std::clamp(info, 150, width() / 2);
    }
    int right = m_startMargin + (m_firstVisible > 0 ? ArrowWidth : 0);
    // The first visible tab counts as visible even when it does not fit, so a narrow bar still
    // shows one tab.
    int last = m_firstVisible;
    for (int i = m_firstVisible; i < m_items.size(); ++i) {
        right += TabWidth(i);
        if (right >= available)
            break;
        last = i;
    }
    return last;
}

bool TvqxCustomTabSetFlat::HiddenAtRight() const { return LastVisibleTab() < m_items.size() - 1; }

QRect TvqxCustomTabSetFlat::TabRect(int tab) const
{
    // -1 stands for no tab and gives the whole bar, so SetHotTab repaints everything when the
    // pointer comes from or goes to no tab.
    if (tab == -1)
        return rect();
    // A tab scrolled out of view has an empty rectangle, which contains no point and is skipped by
    // DrawTab.
    if (tab < m_firstVisible || tab >= m_items.size() || tab > LastVisibleTab())
        return QRect();
    int x = m_startMargin + 1 + (m_firstVisible > 0 ? ArrowWidth : 0);
    for (int i = m_firstVisible; i < tab; ++i)
        x += TabWidth(i);
    // The end margin can cut the last visible tab, so its rectangle may be narrower than TabWidth.
    const QRect client(0, 0, width() - m_endMargin, height());
    return QRect(x, 0, TabWidth(tab), height()).intersected(client);
}

int TvqxCustomTabSetFlat::TabAt(const QPoint &pos) const
{
    const int last = LastVisibleTab();
    for (int i = m_firstVisible; i <= last && i < m_items.size(); ++i)
        if (TabRect(i).contains(pos))
            return i;
    return -1;
}

void TvqxCustomTabSetFlat::NextTab()
{
    if (m_items.isEmpty())
        return;
    // Wraps from the last tab to the first; from -1 it also goes to tab 0.
    SetTabIndex(m_tabIndex + 1 >= m_items.size() ? 0 : m_tabIndex + 1);
}

void TvqxCustomTabSetFlat::PreviousTab()
{
    if (m_items.isEmpty())
        return;
    // Both tab 0 and no tab lead to the last one.
    SetTabIndex(m_tabIndex <= 0 ? int(m_items.size()) - 1 : m_tabIndex - 1);
}

// ---- Mouse --------------------------------------------------------------------------

void TvqxCustomTabSetFlat::SetHotTab(int tab)
{
    if (tab == m_hotTab)
        return;
    // The old rectangle is taken before the index changes, so both the tab losing the underline
    // and the one gaining it are repainted.
    const QRect before = TabRect(m_hotTab);
    m_hotTab = tab;
    update(before);
    update(TabRect(m_hotTab));
}

void TvqxCustomTabSetFlat::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    const QPoint pos = e->position().toPoint();
    const int x = pos.x();
    // The arrow zones exist only while tabs are hidden on that side. The right one is tested
    // first, then the tabs; the last branch is reached only with tabs hidden at the left and the
    // pointer within the left arrow's width.
    if (HiddenAtRight() && x >= width() - ArrowWidth) {
        SetFirstVisibleTab(m_firstVisible + 1);
    } else if (m_firstVisible == 0 || x > ArrowWidth - 1) {
        const int tab = TabAt(pos);
        // A click on the current tab has its own handler. Without one it falls to SetTabIndex,
        // which does nothing for an unchanged index.
        if (tab >= 0 && tab == m_tabIndex && m_onChosenTabClick)
            GuardedCall(m_onChosenTabClick);
        else if (tab >= 0)
            SetTabIndex(tab);
    } else {
        SetFirstVisibleTab(m_firstVisible - 1);
    }
    // The press may have scrolled the bar, so a different tab can now lie under the pointer.
    SetHotTab(TabAt(pos));
    QWidget::mousePressEvent(e);
}

void TvqxCustomTabSetFlat::mouseReleaseEvent(QMouseEvent *e)
{
    SetHotTab(TabAt(e->position().toPoint()));
    QWidget::mouseReleaseEvent(e);
}

void TvqxCustomTabSetFlat::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    // While a button is held, moves are also reported from outside the bar, where no tab is hot.
    SetHotTab(rect().contains(pos) ? TabAt(pos) : -1);
    QWidget::mouseMoveEvent(e);
}

void TvqxCustomTabSetFlat::leaveEvent(QEvent *e)
{
    m_hotTab = -1;
    // A disabled bar draws no hot tab, so it has nothing to repaint.
    if (isEnabled())
        update();
    QWidget::leaveEvent(e);
}

void TvqxCustomTabSetFlat::changeEvent(QEvent *e)
{
    // The font decides the tab widths, and the parent or palette can change the background taken
    // from the parent.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::EnabledChange ||
        e->type() == QEvent::ParentChange || e->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(e);
}

// ---- Painting -----------------------------------------------------------------------

void TvqxCustomTabSetFlat::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qc(Color()));
    const QColor lineColour = Qc(m_downLineColor);

    // Scroll arrows.
    // On a light selected colour the darker one would not show: then the font's.
    QColor arrowColour = Darker(m_selectedColor);
    // Lightness runs from 0 to 255, so a darker shade of lightness 200, for instance, gives way to
    // the font colour.
    if (arrowColour.lightness() > 170)
        arrowColour = Qc(m_unselectedFontColor);
    p.setPen(Qt::NoPen);
    p.setBrush(arrowColour);
    const int h = height();
    if (m_firstVisible > 0) {
        const QPolygon left({QPoint(3, h / 2), QPoint(ArrowWidth - 4, 3), QPoint(ArrowWidth - 4, h - 4)});
        p.drawPolygon(left);
    }
    const bool hiddenRight = HiddenAtRight();
    if (hiddenRight) {
        const int l = width() - ArrowWidth;
        const QPolygon right({QPoint(l + ArrowWidth - 4, h / 2), QPoint(l + 3, 3), QPoint(l + 3, h - 4)});
        p.drawPolygon(right);
    }

    // Tabs.
    const int last = LastVisibleTab();
    // With no tab drawn, the description starts from the start margin.
    int lastRight = m_startMargin;
    for (int i = m_firstVisible; i <= last && i < m_items.size(); ++i) {
        const QRect r = TabRect(i);
        // QRect::right() is the last column inside the rectangle; one more gives the first free
        // one.
        if (!r.isEmpty())
            lastRight = r.right() + 1;
        // DrawTab changes the pen, so the painter's state is put back after each tab.
        p.save();
        DrawTab(p, r, i == m_tabIndex, i);
        p.restore();
    }

    // The description of the current tab.
    if (m_infoZprawej) {
        const int left = lastRight + 2 * m_startMargin + 4;
        const int right = width() - (hiddenRight ? ArrowWidth : 0);
        // The description is left out when the tabs reach the right edge or the right arrow.
        if (right > left) {
            const QRect box(left, m_margin, right - left, height() - m_margin);
            const QString imageTag = m_tabIndex >= 0 && m_tabIndex < m_items.size() ? ImageTag(m_items.at(m_tabIndex))
                                                                                     : QString();
            const QFont f = TabFont(false);
            const QColor colour = Qc(m_unselectedFontColor);
            // Only a description with an image goes through the markup renderer; otherwise it is
            // drawn as plain text, and tags in it would show as typed.
            if (!imageTag.isEmpty()) {
                m_renderer->Draw(p, QRectF(box), imageTag + InfoText(), f, colour, false);
            } else {
                p.setFont(f);
                p.setPen(colour);
                p.drawText(box, int(Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine), InfoText());
            }
        }
    }

    // Edge lines.
    p.setPen(lineColour);
    // The edge lines come last, so that they run over the tabs and the background.
    if (m_downLine)
        p.drawLine(0, h - 1, width() - 1, h - 1);
    if (m_downUpLine)
        p.drawLine(0, 0, width() - 1, 0);
}

void TvqxCustomTabSetFlat::DrawTab(QPainter &p, QRect r, bool selected, int tab)
{
    if (r.isEmpty() || tab < 0 || tab >= m_items.size())
        return;
    // Gorny leaves the margin above the tab, the other style below it.
    if (m_style == Gorny)
        r.setTop(r.top() + m_margin);
    else
        r.setBottom(r.bottom() - m_margin);

    QFont f = TabFont(selected);
    const bool hot = m_hover && tab == m_hotTab && isEnabled();
    f.setUnderline(hot);
    QColor brush;
    QColor fontColour;
    if (selected) {
        brush = Qc(m_selectedColor);
        fontColour = Qc(m_selectedFontColor);
    } else {
        brush = hot ? Lighter(Color()) : Qc(Color());
        fontColour = Qc(m_unselectedFontColor);
        // Together with the shortening below, a tab after the current one keeps its place, while a
        // tab before it moves one pixel left: columns 50 to 99 become 49 to 98. The current tab
        // only loses its last column.
        if (m_tabIndex >= 0 && tab > m_tabIndex)
            r.setRight(r.right() + 1);
        if (m_tabIndex >= 0 && tab < m_tabIndex)
            r.setLeft(r.left() - 1);
    }
    r.setRight(r.right() - 1);

    const int tabHeight = std::max(m_maxTabHeight, 17);
    // The height is counted from the side with the margin. In a bar 27 high with a margin of 3 and
    // a tab height of 17, Gorny covers rows 3 to 19 and the other style rows 7 to 23.
    if (m_style == Gorny)
        r.setHeight(tabHeight);
    else
        r.setTop(r.bottom() - tabHeight + 1);

    if (selected) {
        QRect face = r;
        // The face grows back over the margin to the edge of the bar; r stays as it was, so the
        // caption does not move.
        if (m_maxiSelect) {
            if (m_style == Gorny)
                face.setTop(face.top() - m_margin);
            else
                face.setBottom(face.bottom() + m_margin);
        }
        p.fillRect(face, brush);
        // One-pixel raised frame.
        p.setPen(QColor(Qt::white));
        p.drawLine(face.topLeft(), face.topRight());
        p.drawLine(face.topLeft(), face.bottomLeft());
        p.setPen(QColor(Qt::gray));
        p.drawLine(face.bottomLeft(), face.bottomRight());
        p.drawLine(face.topRight(), face.bottomRight());
        p.setPen(Qc(m_downLineColor));
        bool edge = false;
        // Repaints the top edge for Dolny or the bottom edge for Gorny in the line colour, when
        // the matching bar line is on. The right edge follows only if one of them was drawn.
        if (m_downLine && m_style == Dolny) {
            p.drawLine(face.topLeft(), face.topRight());
            edge = true;
        }
        if (m_downUpLine && m_style == Gorny) {
            p.drawLine(face.bottomLeft(), face.bottomRight());
            edge = true;
        }
        if (edge)
            p.drawLine(face.topRight(), face.bottomRight());
    } else {
        p.fillRect(r, brush);
    }

    const QString markup =
        QStringLiteral("<p align=\"alCenter\">") + ImageTag(m_items.at(tab)) + TabCaption(m_items.at(tab));
    const QSizeF size = m_renderer->Measure(markup, f, r.width(), false);
    QRectF box(r);
    // Centres the text vertically: a text 13 high in a tab of 17 starts 2 pixels down. A text
    // taller than the tab starts at its top.
    box.setTop(r.top() + std::max(0.0, (r.height() - size.height()) / 2));
    m_renderer->Draw(p, box, markup, f, fontColour, false);
}

// ---- TvqxTabSetFlat -----------------------------------------------------------------

TvqxTabSetFlat::TvqxTabSetFlat(QWidget *parent) : TvqxCustomTabSetFlat(parent) {}

void TvqxTabSetFlat::SetNotebook(TNotebook *notebook)
{
    // Stored before SetItems, because a tab change there runs ClickProcessing, which already turns
    // the pages of the new notebook. A null notebook only breaks the link; the tabs stay.
    m_notebook = notebook;
    if (!notebook)
        return;
    // Read before SetItems, which goes back to tab 0.
    const int previous = TabIndex();
    QStringList items;
    // Each name is a copy, so the notebook's own page names keep their "<". In the tab the "<"
    // becomes the bar that divides caption from description.
    for (QString name : notebook->Pages())
        items.append(name.replace(QLatin1Char('<'), QLatin1Char('|')));
    SetItems(items);
    // The tab of the page shown before stays current while there is one
    // (the last one too, so the bar and the notebook stay in step).
    if (previous >= 0 && previous < items.size())
        SetTabIndex(previous);
}

// The second notebook only follows the page index; the tabs are not built from it.
void TvqxTabSetFlat::SetNotebook2(TNotebook *notebook) { m_notebook2 = notebook; }

void TvqxTabSetFlat::ClickProcessing()
{
    const int index = TabIndex();
    if (m_notebook)
        m_notebook->SetPageIndex(index);
    if (m_notebook2)
        m_notebook2->SetPageIndex(index);
    // The index may be -1 or lie beyond the pages, so it is checked before the name is read.
    if (m_notebook && m_infoLabel && index >= 0 && index < m_notebook->Pages().size())
        SetInfoLabelCaption(m_infoLabel, PageLongPart(m_notebook->Pages().at(index)));

    // The search for linked trees starts at the form, or at the top-level window when there is no
    // form.
    QWidget *owner = ParentForm(this);
    if (!owner)
        owner = window();
    const QList<TVqxWizardTree *> trees = owner->findChildren<TVqxWizardTree *>();
    for (TVqxWizardTree *tree : trees)
        if (tree->TabSetFlat() == this)
            tree->SetItemIndex(index);
    const QList<TvqxNotebookTreeView *> views = owner->findChildren<TvqxNotebookTreeView *>();
    for (TvqxNotebookTreeView *view : views)
        if (view->TabSetFlat() == this)
            view->setCurrentItem(TvqxNotebookTreeView::FindPageNode(view, index));
    // The wizard buttons follow last, once the pages and trees have been given the new index.
    TvqxDalejWsteczButton::FollowPage(this);
}
