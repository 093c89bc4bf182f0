/*
 * A combo box that paints itself and keeps each entry in three item roles: the shown text, the
 * object pointer and the markup. InsertItem writes all three, and the other ways of adding entries
 * go through it. The edit part and the open list both draw through DrawItem, and LinkAtEdit
 * repeats its markup and text rectangle to find the link under the pointer. m_dropped, set in
 * showPopup and cleared in hidePopup, moves the selection colours from the edit part to the list
 * and sinks the button. A choice by the user arrives through QComboBox::activated, whereas
 * SelectItem has to emit Change itself.
 */
#include "ui/HtmlComboBox.h"

#include "data/VqxList.h"
#include "ui/CellMarkup.h"
#include "ui/HtmlListBox.h"
#include "ui/SlotGuard.h"
#include "ui/WinColors.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>

namespace {

const int ButtonWidth = 19;
const int FrameWidth = 2;

// The entry's markup is kept in its own role; the display role holds the text
// as shown, which the line edit of an editable combo box, typing to find an
// entry and the width of the open list go by.
const int MarkupRole = Qt::UserRole + 1;

// The pointer travels as a plain integer and ItemObject must read it back as the same type,
// quintptr. A null pointer is stored as 0 and comes back as nullptr.
QVariant ObjectData(tVqxObject *object)
{
    return QVariant::fromValue(quintptr(object));
}

// The open list goes below the combo box with the height asked for, also
// under styles whose lists otherwise pop up over it as tall as their entries.
class TDropListStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // With 0 Qt also honours maxVisibleItems, through which showPopup limits the height of the
        // list.
        if (hint == QStyle::SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

// The list's entries are drawn by the combo box itself, all EditHeight high.
class TComboItemDelegate final : public QAbstractItemDelegate {
public:
    explicit TComboItemDelegate(TvqxHTMLComboBox *box)
        : QAbstractItemDelegate(box)
        , m_box(box)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The view uses one painter for its rows, so the pen set by DrawItem must not leak into
        // the next one.
        painter->save();
        m_box->DrawItem(*painter, option.rect, index.row(), option.state.testFlag(QStyle::State_Selected),
                        option.state.testFlag(QStyle::State_HasFocus));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const QString markup = m_box->ShownMarkup(index.row(), false);
        const qreal width = m_box->m_renderer->Measure(markup, m_box->font()).width();
        // Text starts 2 pixels in, which leaves 4 of the 6 at the right: a text 80.3 wide asks for
        // 81 + 6 = 87.
        return QSize(int(std::ceil(width)) + 6, m_box->EditHeight());
    }

private:
    TvqxHTMLComboBox *m_box;
};

TvqxHTMLComboBox::TvqxHTMLComboBox(QWidget *parent)
    : QComboBox(parent)
    , m_renderer(std::make_unique<TCellMarkupRenderer>())
    , m_urlColor(clBlack)
    , m_selectionColor(clBlack)
    , m_selectionFontColor(clWhite)
    , m_color(clWindow)
{
    auto *dropStyle = new TDropListStyle;
    // setStyle does not take ownership, so the combo box is made the parent and the style is
    // deleted with it.
    dropStyle->setParent(this);
    setStyle(dropStyle);
    setItemDelegate(new TComboItemDelegate(this));
    if (auto *list = qobject_cast<QListView *>(view()))
        list->setUniformItemSizes(true);
    // Without tracking, move events come only while a button is held, and links would not show the
    // hand on mere hovering.
    setMouseTracking(true);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // activated comes from the user's choice, not from setCurrentIndex, which keeps SetItemIndex
    // silent. It also comes when the entry already chosen is picked again, so Change does not
    // prove a different choice.
    connect(this, &QComboBox::activated, this, [this] { GuardedCall([this] { Q_EMIT Change(); }); });
}

TvqxHTMLComboBox::~TvqxHTMLComboBox() = default;

int TvqxHTMLComboBox::AddItem(const QString &text, tVqxObject *object)
{
    InsertItem(count(), text, object);
    return count() - 1;
}

void TvqxHTMLComboBox::InsertItem(int index, const QString &text, tVqxObject *object)
{
    // adding to an empty list must not choose the entry: nothing is chosen
    // until the user or the program chooses
    const int chosen = currentIndex();
    // Positions outside the list are moved to its nearest end: with 3 entries, -1 becomes 0 and 9
    // becomes 3.
    index = std::clamp(index, 0, count());
    insertItem(index, ShownText(text), ObjectData(object));
    // insertItem has put the object into Qt::UserRole; the markup goes into the role after it, so
    // neither overwrites the other.
    setItemData(index, text, MarkupRole);
    // QComboBox may choose the first entry put into an empty list by itself; this takes that back,
    // but leaves a choice made earlier alone.
    if (chosen < 0 && currentIndex() >= 0)
        setCurrentIndex(-1);
}

QString TvqxHTMLComboBox::ShownText(const QString &markup)
{
    // Without a tag or an entity the text is shown as it stands, which spares plain entries the
    // layout.
    if (!markup.contains(u'<') && !markup.contains(u'&'))
        return markup;
    QString text = m_renderer->Layout(markup, font(), 0, false)->PlainText();
    // U+FFFC is the Unicode placeholder for an embedded object; it has no readable form in a line
    // edit or for typing. Line breaks become spaces, as the shown text is a single line.
    text.remove(QChar(0xFFFC));
    text.replace(u'\n', u' ');
    return text.trimmed();
}

QString TvqxHTMLComboBox::ItemText(int index) const
{
    return index >= 0 && index < count() ? itemData(index, MarkupRole).toString() : QString();
}

tVqxObject *TvqxHTMLComboBox::ItemObject(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return reinterpret_cast<tVqxObject *>(itemData(index).value<quintptr>());
}

void TvqxHTMLComboBox::SetItemObject(int index, tVqxObject *object)
{
    // setItemData without a role writes Qt::UserRole, the one ItemObject reads, so text and markup
    // stay as they are.
    if (index >= 0 && index < count())
        setItemData(index, ObjectData(object));
}

// Given nullptr it finds the first entry without an object, which is why SelectItem deals with
// nullptr before calling it.
int TvqxHTMLComboBox::IndexOfObject(const tVqxObject *object) const
{
    for (int i = 0; i < count(); ++i)
        if (ItemObject(i) == object)
            return i;
    return -1;
}

QStringList TvqxHTMLComboBox::Items() const
{
    QStringList texts;
    texts.reserve(count());
    for (int i = 0; i < count(); ++i)
        texts += ItemText(i);
    return texts;
}

// After clear nothing is chosen, and InsertItem preserves that for each text added. Change is not
// emitted, because activated is not involved.
void TvqxHTMLComboBox::SetItems(const QStringList &texts)
{
    clear();
    for (const QString &text : texts)
        InsertItem(count(), text, nullptr);
    setCurrentIndex(-1);
}

void TvqxHTMLComboBox::SetItems(const QList<TStringWithObject> &entries)
{
    clear();
    for (const auto &entry : entries)
        InsertItem(count(), entry.Text, entry.Object);
    setCurrentIndex(-1);
}

void TvqxHTMLComboBox::SetItemIndex(int index)
{
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

tVqxObject *TvqxHTMLComboBox::GetSelectedItem() const
{
    return ItemObject(currentIndex());
}

// An object that no entry holds gives -1 and so drops the present choice, which counts as a change
// too.
int TvqxHTMLComboBox::SelectItem(const tVqxObject *object)
{
    if (!object)
        return currentIndex();
    const int index = IndexOfObject(object);
    if (index != currentIndex()) {
        setCurrentIndex(index);
        // setCurrentIndex does not cause activated, so the signal has to be sent by hand.
        GuardedCall([this] { Q_EMIT Change(); });
    }
    // Read again instead of returning index, because a Change handler may have moved the choice.
    return currentIndex();
}

void TvqxHTMLComboBox::SetImages(const QList<QPixmap> &images)
{
    m_images = images;
    m_renderer->SetImageList(images);
    update();
}

void TvqxHTMLComboBox::SetURLColor(quint32 color)
{
    m_urlColor = color;
    update();
}

void TvqxHTMLComboBox::SetSelectionColor(quint32 color)
{
    m_selectionColor = color;
    update();
}

void TvqxHTMLComboBox::SetSelectionFontColor(quint32 color)
{
    m_selectionFontColor = color;
    update();
}

void TvqxHTMLComboBox::SetSelectionInvisible(bool on)
{
    m_selectionInvisible = on;
    update();
}

void TvqxHTMLComboBox::SetColor(quint32 color)
{
    m_color = color;
    update();
}

// Takes effect at the next showPopup. Even 0 leaves one row visible, as the number of rows is held
// at 1 or more there.
void TvqxHTMLComboBox::SetDropHeight(int pixels)
{
    m_dropHeight = std::max(pixels, 0);
}

void TvqxHTMLComboBox::SetDropWidth(int pixels)
{
    m_dropWidth = std::max(pixels, 0);
}

int TvqxHTMLComboBox::EditHeight() const
{
    if (m_editHeight > 0)
        return m_editHeight;
    // "Ag" has both an ascender and a descender and so stands for a full line: 15.3 is rounded up
    // to 16 and becomes 20.
    return int(std::ceil(m_renderer->Measure(QStringLiteral("Ag"), font()).height())) + 4;
}

// Zero or a negative value returns to the height taken from the font. Both size hints depend on
// it, so the layout has to be told.
void TvqxHTMLComboBox::SetEditHeight(int pixels)
{
    m_editHeight = std::max(pixels, 0);
    updateGeometry();
    update();
}

QSize TvqxHTMLComboBox::sizeHint() const
{
    // An edit height of 20 gives 26: the frame at top and bottom takes 4, and 2 are spare.
    return QSize(145, EditHeight() + 2 * FrameWidth + 2);
}

QSize TvqxHTMLComboBox::minimumSizeHint() const
{
    return QSize(ButtonWidth + 2 * FrameWidth + 16, EditHeight() + 2 * FrameWidth + 2);
}

void TvqxHTMLComboBox::showPopup()
{
    // Turns the pixel limit into whole rows: 200 / 20 gives 10, and 200 / 30 gives 6. The inner
    // max guards against dividing by zero.
    setMaxVisibleItems(std::max(1, m_dropHeight / std::max(1, EditHeight())));
    view()->setMinimumWidth(m_dropWidth);
    // Sent before the base class opens the list, so a handler can still fill or change the entries
    // that are about to be shown.
    GuardedCall([this] { Q_EMIT DropDown(); });
    // Set before the base class opens the list, so that a repaint meanwhile already shows the
    // sunken button and an edit part without selection.
    m_dropped = true;
    update();
    QComboBox::showPopup();
}

void TvqxHTMLComboBox::hidePopup()
{
    QComboBox::hidePopup();
    m_dropped = false;
    update();
}

// Together with ButtonRect it divides the inside of the frame without a gap: at a width of 145 the
// edit part covers 2 to 123 and the button starts at 124. A widget smaller than its frame gets an
// empty rectangle, not a negative one.
QRect TvqxHTMLComboBox::EditRect() const
{
    return QRect(FrameWidth, FrameWidth, std::max(0, width() - 2 * FrameWidth - ButtonWidth),
                 std::max(0, height() - 2 * FrameWidth));
}

QRect TvqxHTMLComboBox::ButtonRect() const
{
    return QRect(width() - FrameWidth - ButtonWidth, FrameWidth, ButtonWidth, std::max(0, height() - 2 * FrameWidth));
}

// While the list is open the selection is shown there, so the edit part gives up its colours even
// if it has the focus.
bool TvqxHTMLComboBox::ShowsSelection() const
{
    return hasFocus() && !m_dropped;
}

QString TvqxHTMLComboBox::ShownMarkup(int index, bool selected) const
{
    const bool filled = selected && !m_selectionInvisible;
    // On a filled background links take the selection's text colour. With the defaults a link in
    // its own colour would be black on black.
    return MarkupInColours(ItemText(index), ColorFromWin(filled ? m_selectionFontColor : m_urlColor), filled);
}

// Centres the text vertically on a whole pixel: text 16 high in a part 21 high starts floor(2.5) =
// 2 below the top. Text taller than the part starts at its top, so its beginning stays visible and
// the lower end is what overflows.
QRectF TvqxHTMLComboBox::TextRect(const QRect &rect, const QString &markup)
{
    const qreal textHeight = m_renderer->Measure(markup, font()).height();
    const qreal top = rect.top() + std::max<qreal>(0, std::floor((rect.height() - textHeight) / 2));
    return QRectF(rect.left() + 2, top, std::max(0, rect.width() - 2), textHeight);
}

void TvqxHTMLComboBox::DrawItem(QPainter &painter, const QRect &rect, int index, bool selected, bool focused)
{
    const bool filled = selected && !m_selectionInvisible;
    QColor back = ColorFromWin(m_color);
    // If the colour value gives no valid colour, the palette's Base is used. paintEvent falls back
    // the same way, so the entry and its surroundings match.
    if (!back.isValid())
        back = palette().color(QPalette::Base);
    const QColor fore = filled ? ColorFromWin(m_selectionFontColor) : palette().color(QPalette::Text);
    painter.fillRect(rect, filled ? ColorFromWin(m_selectionColor) : back);
    if (selected && m_selectionInvisible) {
        painter.setPen(fore);
        // A rectangle outline reaches one pixel beyond its width and height, so 1 is taken off to
        // keep the frame inside the entry.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    const QString markup = ShownMarkup(index, selected);
    m_renderer->Draw(painter, TextRect(rect, markup), markup, font(), fore, false);
    if (focused) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect;
        option.backgroundColor = filled ? ColorFromWin(m_selectionColor) : back;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

QString TvqxHTMLComboBox::LinkAtEdit(const QPoint &pos)
{
    const int index = currentIndex();
    // In an editable combo box the line edit covers this part, so there is no drawn markup to hit.
    if (index < 0 || isEditable() || !EditRect().contains(pos))
        return QString();
    // Must use the same selection state as paintEvent, so that the lookup runs on the markup that
    // is on screen.
    const QString markup = ShownMarkup(index, ShowsSelection());
    return m_renderer->LinkAt(markup, font(), TextRect(EditRect(), markup), false, pos);
}

// The base class is not called, so the style draws no frame of its own. The order matters:
// background, button and entry come first, then the frame lines and the button's edge on top of
// them.
void TvqxHTMLComboBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor back = ColorFromWin(m_color);
    if (!back.isValid())
        back = palette().color(QPalette::Base);
    painter.fillRect(rect(), back);

    const QRect button = ButtonRect();
    painter.fillRect(button, palette().color(QPalette::Button));
    QStyleOption arrow;
    arrow.initFrom(this);
    // In the 19-pixel button the arrow is 9 wide with 5 free at each side, and 6 high around the
    // middle; one pixel of shift makes it follow the pressed look.
    arrow.rect = QRect(button.left() + 5, button.top() + button.height() / 2 - 3, button.width() - 10, 6);
    if (m_dropped)
        arrow.rect.translate(1, 1);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);

    if (!isEditable() && currentIndex() >= 0)
        DrawItem(painter, EditRect(), currentIndex(), ShowsSelection(), hasFocus() && !m_dropped);

    // drawRect would fill with a brush still set and wipe out what has been painted inside the
    // frame.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(back);
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
    qDrawShadePanel(&painter, button, palette(), m_dropped, 1);
}

// Called after the base class has handled resizing and showing, because QComboBox places the line
// edit by its style's geometry, which does not know this frame and button.
void TvqxHTMLComboBox::PlaceLineEdit()
{
    if (QLineEdit *edit = lineEdit())
        edit->setGeometry(EditRect().adjusted(1, 1, -1, -1));
}

void TvqxHTMLComboBox::resizeEvent(QResizeEvent *event)
{
    QComboBox::resizeEvent(event);
    PlaceLineEdit();
}

void TvqxHTMLComboBox::showEvent(QShowEvent *event)
{
    QComboBox::showEvent(event);
    PlaceLineEdit();
}

void TvqxHTMLComboBox::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // Checked before the base class sees the press, since that would open the list.
        const QString link = LinkAtEdit(pos);
        if (!link.isEmpty()) {
            event->accept();
            const int index = currentIndex();
            GuardedCall([&] { Q_EMIT AnchorClick(index, link); });
            return;
        }
        // The button is drawn at ButtonRect whatever the style thinks, so a press on it opens the
        // list directly and does not depend on the style's own arrow area.
        if (isEditable() && ButtonRect().contains(pos)) {
            event->accept();
            showPopup();
            return;
        }
    }
    QComboBox::mousePressEvent(event);
}

// m_hoverLink holds the address under the pointer, so AnchorEnter comes once on reaching a link
// and not with each movement over it. Passing straight from one address to another reports the new
// one.
void TvqxHTMLComboBox::mouseMoveEvent(QMouseEvent *event)
{
    QComboBox::mouseMoveEvent(event);
    const QString link = LinkAtEdit(event->position().toPoint());
    if (link.isEmpty()) {
        if (!m_hoverLink.isEmpty())
            unsetCursor();
        m_hoverLink.clear();
        return;
    }
    if (link == m_hoverLink)
        return;
    setCursor(Qt::PointingHandCursor);
    // Stored before the signal, so a handler that leads to another move over the same link does
    // not get it twice.
    m_hoverLink = link;
    const int index = currentIndex();
    GuardedCall([&] { Q_EMIT AnchorEnter(index, link); });
}

// Forgetting the link restores the cursor and lets AnchorEnter come again when the pointer returns
// to the same link.
void TvqxHTMLComboBox::leaveEvent(QEvent *event)
{
    QComboBox::leaveEvent(event);
    if (!m_hoverLink.isEmpty())
        unsetCursor();
    m_hoverLink.clear();
}

void TvqxHTMLComboBox::changeEvent(QEvent *event)
{
    QComboBox::changeEvent(event);
    // Unless EditHeight was set explicitly it follows the font, and both size hints change with
    // it.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}
