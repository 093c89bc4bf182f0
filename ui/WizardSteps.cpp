/*
 * Paints a vertical list of wizard steps, and works out each step's text, glyph and colour by
 * comparing its index with the current one. The setters only store state and request a repaint;
 * layout is computed afresh in each paint, so no row positions are kept. Step names come either
 * from SetItems or from the notebook behind a linked tab set, and whichever was set last replaces
 * the list. Colours are held as Windows values and converted to QColor only for drawing.
 */
#include "ui/WizardSteps.h"

#include "ui/FlatTabSet.h"
#include "ui/Notebook.h"
#include "ui/TabSet.h"
#include "ui/WinColors.h"

#include <QPainter>

namespace {

// Red goes in the lowest byte, so red 255, green 128, blue 0 gives 0x0080FF. Alpha is dropped.
quint32 ToWin(const QColor &c) { return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16); }

QColor Qc(quint32 win)
{
    const QColor c = ColorFromWin(win);
    return c.isValid() ? c : QColor(Qt::black);
}

} // namespace

TVqxWizardTree::TVqxWizardTree(QWidget *parent) : QWidget(parent)
{
    m_items = {QStringLiteral("Start"), QStringLiteral("First Page"), QStringLiteral("Second Page"),
               QStringLiteral("Finish")};
    // Qt no longer erases the background before painting, so paintEvent must fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(64, 64);
}

void TVqxWizardTree::SetItems(const QStringList &items)
{
    m_items = items;
    update();
}

void TVqxWizardTree::SetItemIndex(int index)
{
    // -1 passes this test because it means no current step.
    if (index < -1 || index >= m_items.size() || index == m_itemIndex)
        return;
    m_itemIndex = index;
    update();
}

void TVqxWizardTree::TakeItemsFromPages(const QStringList &pageNames)
{
    QStringList items;
    for (const QString &name : pageNames)
        items.append(PageLongPart(name));
    // All three are appended, whatever the shortfall: two pages give five steps, no pages give
    // exactly three.
    if (items.size() < 3)
        items << QStringLiteral("(1)") << QStringLiteral("(2)") << QStringLiteral("(3)");
    // No repaint is requested here; both callers do that afterwards.
    m_items = items;
}

TvqxTabSet *TVqxWizardTree::TabSet() const { return m_tabSet; }

void TVqxWizardTree::SetTabSet(TvqxTabSet *tabSet)
{
    m_tabSet = tabSet;
    // Without a notebook the present steps stay as they are.
    if (tabSet && tabSet->Notebook())
        TakeItemsFromPages(tabSet->Notebook()->Pages());
    update();
}

void TVqxWizardTree::SetTabSetFlat(QWidget *tabSet)
{
    m_tabSetFlat = tabSet;
    auto *flat = qobject_cast<TvqxTabSetFlat *>(tabSet);
    if (flat && flat->Notebook())
        TakeItemsFromPages(flat->Notebook()->Pages());
    update();
}

// decltype gives each setter the type of its field, which must match the declaration in the
// header.
#define VQX_TREE_SETTER(Name, member)                                                                            \
    void TVqxWizardTree::Set##Name(decltype(member) value)                                                       \
    {                                                                                                            \
        member = value;                                                                                          \
        update();                                                                                                \
    }
VQX_TREE_SETTER(GlyphOK, m_glyphOK)
VQX_TREE_SETTER(GlyphCurrent, m_glyphCurrent)
VQX_TREE_SETTER(GlyphRight, m_glyphRight)
VQX_TREE_SETTER(FontDisabledColor, m_fontDisabledColor)
VQX_TREE_SETTER(ParentColor, m_parentColor)
#undef VQX_TREE_SETTER

quint32 TVqxWizardTree::Color() const
{
    if (!m_parentColor)
        return m_color;
    const QWidget *parent = parentWidget();
    return ToWin(parent ? parent->palette().color(parent->backgroundRole()) : palette().color(QPalette::Window));
}

void TVqxWizardTree::SetColor(quint32 color)
{
    m_color = color;
    // Without this, Color() would go on returning the parent's colour.
    m_parentColor = false;
    update();
}

QString TVqxWizardTree::StepText(int index) const
{
    if (index < 0 || index >= m_items.size())
        return QString();
    if (index == m_itemIndex && m_glyphCurrent == b_None)
        return QStringLiteral(u"» ") + m_items.at(index);
    return m_items.at(index);
}

TVqxGlyphType TVqxWizardTree::StepGlyph(int index) const
{
    // With step 2 current, steps 0 and 1 get GlyphOK, step 2 GlyphCurrent and step 3 nothing.
    if (m_itemIndex < 0 || index > m_itemIndex)
        return b_None;
    return index == m_itemIndex ? m_glyphCurrent : m_glyphOK;
}

void TVqxWizardTree::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qc(Color()));
    const QRect work = rect().adjusted(4, 4, -4, -4);
    const QColor textColour = palette().color(QPalette::WindowText);
    int y = 4;
    for (int i = 0; i < m_items.size(); ++i) {
        QFont f = font();
        f.setBold(i == m_itemIndex);
        p.setFont(f);
        // A step after the current one, or every step when there is none.
        const bool toCome = m_itemIndex < 0 || i > m_itemIndex;
        p.setPen(toCome ? Qc(m_fontDisabledColor) : textColour);

        // Rows below the bottom are clipped by the widget, not cut short.
        QRect row(work.left(), y, work.width(), QWIDGETSIZE_MAX / 2);
        const TVqxGlyphType glyph = StepGlyph(i);
        if (glyph != b_None) {
            const QPixmap picture = GlyphBitmaps(glyph);
            // QRect::right() is the last column inside the rectangle, hence the + 1 to end the
            // glyph exactly there.
            const int gx = m_glyphRight ? row.right() - GlyphSize + 1 : row.left();
            if (!picture.isNull())
                p.drawPixmap(QRect(gx, y, GlyphSize, GlyphSize), picture);
            // The text gives up the glyph's width even when the picture is null, so it stays
            // aligned.
            if (m_glyphRight)
                row.setRight(row.right() - GlyphSize);
            else
                row.setLeft(row.left() + GlyphSize);
        }
        const int flags = int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
        QRect drawn;
        // drawn receives the bounds of the wrapped text, so a step 30 pixels high at y = 4 puts
        // the next at 38.
        p.drawText(row, flags, StepText(i), &drawn);
        y += drawn.height() + 4;
    }
}
