/*
 * Two list boxes share one scheme here: the base list box holds the entries and their marks, while
 * the overrides supply heights, drawing and the reaction to a press. Mouse and keyboard toggles
 * meet in Toggle, which flips the mark and then emits ClickCheck; SetChecked goes straight to the
 * base and emits nothing here. The markup variant inherits all of the toggling and replaces
 * measuring, drawing and link lookup. Its drawing and its link lookup must build the same markup
 * and use the same rectangle, or links would react somewhere other than where they appear.
 */
#include "ui/HtmlCheckListBox.h"

#include "ui/CellMarkup.h"
#include "ui/SlotGuard.h"
#include "ui/WinColors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>

// ---- TVqxRxCheckListBox -------------------------------------------------------------

TVqxRxCheckListBox::TVqxRxCheckListBox(QWidget *parent)
    : TvqxCustomListBox(parent)
{
    SetPlainEntries(true);
    // Holds because EntryHeight ignores its index here; a subclass with heights that vary must
    // switch it off again.
    setUniformItemSizes(true);
}

TVqxRxCheckListBox::~TVqxRxCheckListBox() = default;

void TVqxRxCheckListBox::SetChecked(int index, bool checked)
{
    SetEntryChecked(index, checked);
}

int TVqxRxCheckListBox::CheckedCount() const
{
    int checked = 0;
    for (int i = 0; i < Count(); ++i)
        if (EntryChecked(i))
            ++checked;
    return checked;
}

tVqxObject *TVqxRxCheckListBox::GetSelectedItem() const
{
    return ItemObject(ItemIndex());
}

void TVqxRxCheckListBox::SelectItem(const tVqxObject *object)
{
    SetItemIndex(object ? IndexOfObject(object) : -1);
}

// The taller of the text line and the check box decides, with 2 pixels to spare: a font 16 high
// and a box 13 high give max(18, 15) = 18.
int TVqxRxCheckListBox::EntryHeight(int)
{
    const int box = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
    return std::max(QFontMetrics(font()).height() + 2, box + 2);
}

void TVqxRxCheckListBox::DrawCheckBox(QPainter &painter, const QRect &rect, int index)
{
    QStyleOptionButton option;
    option.initFrom(this);
    const int w = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    const int h = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
    // Centres the box in its column and in the row: a 13 x 13 box in a row 18 high starts 3 pixels
    // in and 2 down.
    option.rect = QRect(rect.left() + (CheckAreaWidth - w) / 2, rect.top() + (rect.height() - h) / 2, w, h);
    // Assigned, not or-ed, so the hover and focus flags that initFrom took from the widget do not
    // reach the box.
    option.state = QStyle::State_Enabled | (EntryChecked(index) ? QStyle::State_On : QStyle::State_Off);
    option.state.setFlag(QStyle::State_HasFocus, false);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
}

// The row is first cleared in the background colour and the highlight then covers just the part
// right of the check column, so a selected entry's check box keeps the normal background.
void TVqxRxCheckListBox::DrawEntry(QPainter &painter, const QRect &rect, int index, bool selected, bool focused)
{
    painter.fillRect(rect, BackgroundColor());
    DrawCheckBox(painter, rect, index);
    const QRect text = rect.adjusted(CheckAreaWidth, 0, 0, 0);
    painter.fillRect(text, selected ? palette().color(QPalette::Highlight) : BackgroundColor());
    painter.setPen(selected ? palette().color(QPalette::HighlightedText) : TextColor());
    painter.setFont(font());
    painter.drawText(text.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     ItemText(index));
    if (focused)
        DrawFocusFrame(painter, text);
}

// The distance is taken from the entry's own left edge, not the widget's, so a shifted entry still
// reacts at its box. Offsets up to 19 toggle; 20 is already text.
void TVqxRxCheckListBox::EntryPressed(int index, const QPoint &pos)
{
    if (pos.x() - ItemRect(index).left() < CheckAreaWidth)
        Toggle(index);
}

void TVqxRxCheckListBox::Toggle(int index)
{
    if (index < 0 || index >= Count())
        return;
    // The mark changes before the signal, so a ClickCheck handler that asks Checked sees the new
    // state.
    SetEntryChecked(index, !EntryChecked(index));
    Q_EMIT ClickCheck();
}

// Qt delivers the second press of a double click as this event instead of a press, so without it
// two quick clicks would toggle once. A link under the pointer goes to the base class instead.
void TVqxRxCheckListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // the second click of a quick double click on a check box toggles again
    const QPoint pos = event->position().toPoint();
    const int index = ItemAtPos(pos);
    if (event->button() == Qt::LeftButton && index >= 0 && LinkAt(index, pos).isEmpty() &&
        pos.x() - ItemRect(index).left() < CheckAreaWidth) {
        event->accept();
        GuardedCall([&] { Toggle(index); });
        return;
    }
    TvqxCustomListBox::mouseDoubleClickEvent(event);
}

// Space with a modifier, or without a current entry, is left to the base class. The plain key is
// consumed here, so the item view does not also use it for selecting.
void TVqxRxCheckListBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && currentIndex().isValid()) {
        event->accept();
        const int index = currentIndex().row();
        GuardedCall([&] { Toggle(index); });
        return;
    }
    TvqxCustomListBox::keyPressEvent(event);
}

// ---- TvqxHtmlCheckListBox -----------------------------------------------------------

namespace {

// The background of the selected entry's text.
const quint32 SelectedTextColor = 0xCEE8E3;

} // namespace

// The base constructor has already chosen plain entries of one height; both settings are reversed
// here because a markup entry's height depends on how its text wraps.
TvqxHtmlCheckListBox::TvqxHtmlCheckListBox(QWidget *parent)
    : TVqxRxCheckListBox(parent)
    , m_urlColor(clBlack)
{
    SetPlainEntries(false);
    setUniformItemSizes(false);
    setAutoScroll(false);
}

TvqxHtmlCheckListBox::~TvqxHtmlCheckListBox() = default;

// A repaint is enough: the colour is put into the markup anew at each drawing and link lookup, so
// no stored entry has to change.
void TvqxHtmlCheckListBox::SetUrlColor(quint32 color)
{
    m_urlColor = color;
    viewport()->update();
}

void TvqxHtmlCheckListBox::AnchorAt(int x, int y, QString &link, int &index)
{
    const QPoint pos(x, y);
    index = ItemAtPos(pos);
    link = index >= 0 ? LinkAt(index, pos) : QString();
}

// Shared by DrawEntry and LinkAt. An entry 200 wide gives a text area 180 wide starting at 20;
// EntryHeight subtracts the same column, so a change here must be made there too.
QRectF TvqxHtmlCheckListBox::TextRect(const QRect &entryRect) const
{
    return QRectF(entryRect.left() + CheckAreaWidth, entryRect.top() + 2, entryRect.width() - CheckAreaWidth,
                  entryRect.height() - 2);
}

int TvqxHtmlCheckListBox::EntryHeight(int index)
{
    const qreal text = MeasureMarkup(ItemText(index), font(), MeasureWidth() - CheckAreaWidth).height();
    const int box = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
    // A text 31.2 high is rounded up to 32 and gets 4 more, 36 in all: 2 above it, from the offset
    // in TextRect, and 2 below.
    return std::max(int(std::ceil(text)) + 4, box + 2);
}

void TvqxHtmlCheckListBox::DrawEntry(QPainter &painter, const QRect &rect, int index, bool selected, bool focused)
{
    painter.fillRect(rect, BackgroundColor());
    DrawCheckBox(painter, rect, index);
    const QRect text = rect.adjusted(CheckAreaWidth, 0, 0, 0);
    painter.fillRect(text, ColorFromWin(selected ? SelectedTextColor : clWhite));
    const QString markup = MarkupInColours(ItemText(index), ColorFromWin(m_urlColor), false);
    Renderer().Draw(painter, TextRect(rect), markup, font(), TextColor(), true);
    if (focused)
        DrawFocusFrame(painter, text);
}

// Markup, font, rectangle and the flag true must stay the same as in DrawEntry's call of Draw,
// since the position is looked up in a layout made from them.
QString TvqxHtmlCheckListBox::LinkAt(int index, const QPoint &pos)
{
    const QString markup = MarkupInColours(ItemText(index), ColorFromWin(m_urlColor), false);
    return Renderer().LinkAt(markup, font(), TextRect(ItemRect(index)), true, pos);
}
