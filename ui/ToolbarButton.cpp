/*
 * Puts the big glyph into the style option, the structure from which a tool button is both drawn
 * and measured. initStyleOption is therefore the one place where the picture is composed, and
 * sizeHint calls it so that the measured size matches what is painted. With no glyph bitmap, both
 * fall back to the base class.
 */
#include "ui/ToolbarButton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolButton>

TVqxToolbarButton::TVqxToolbarButton(QWidget *parent)
    : QToolButton(parent)
{
}

void TVqxToolbarButton::SetBigGlyph(TVqxBigGlyphType glyph)
{
    if (glyph == m_bigGlyph)
        return;
    m_bigGlyph = glyph;
    // The glyph's edge enters sizeHint, so a change needs a new layout pass as well as a repaint.
    updateGeometry();
    update();
}

void TVqxToolbarButton::initStyleOption(QStyleOptionToolButton *option) const
{
    QToolButton::initStyleOption(option);
    const QPixmap big = BigGlyphBitmaps(m_bigGlyph);
    if (big.isNull())
        return;
    const int edge = BigGlyphSize(m_bigGlyph);
    QPixmap picture = big;
    if (!option->icon.isNull()) {
        // the button's own icon goes over the big glyph, from the same corner
        picture = big.copy();
        QPainter over(&picture);
        over.drawPixmap(0, 0, option->icon.pixmap(option->iconSize, devicePixelRatioF()));
    }
    option->icon = QIcon(picture);
    option->iconSize = QSize(edge, edge);
    // icon() asks the button itself. option->icon cannot be tested here, since it already holds
    // the composed picture.
    if (icon().isNull() && arrowType() == Qt::NoArrow) {
        // without an icon of its own the base class chose a look without a picture
        Qt::ToolButtonStyle look = toolButtonStyle();
        if (look == Qt::ToolButtonFollowStyle)
            look = Qt::ToolButtonStyle(style()->styleHint(QStyle::SH_ToolButtonStyle, option, this));
        // An empty text gives the picture alone; otherwise the look set on the button, or the
        // style's own choice, applies.
        option->toolButtonStyle = text().isEmpty() ? Qt::ToolButtonIconOnly : look;
    }
}

QSize TVqxToolbarButton::sizeHint() const
{
    if (BigGlyphBitmaps(m_bigGlyph).isNull())
        return QToolButton::sizeHint();
    // the base class keeps its hint from before the glyph was set: the same
    // measure, made afresh
    ensurePolished();
    QStyleOptionToolButton option;
    initStyleOption(&option);
    int w = 0, h = 0;
    if (option.toolButtonStyle != Qt::ToolButtonTextOnly) {
        w = option.iconSize.width();
        h = option.iconSize.height();
    }
    if (option.toolButtonStyle != Qt::ToolButtonIconOnly) {
        const QFontMetrics metrics = fontMetrics();
        QSize textSize = metrics.size(Qt::TextShowMnemonic, text());
        textSize.setWidth(textSize.width() + metrics.horizontalAdvance(u' ') * 2);
        if (option.toolButtonStyle == Qt::ToolButtonTextUnderIcon) {
            // A 24 pixel glyph over a text 48 wide and 15 high gives w = 48 and h = 24 + 4 + 15 =
            // 43.
            h += 4 + textSize.height();
            w = qMax(w, textSize.width());
        } else if (option.toolButtonStyle == Qt::ToolButtonTextBesideIcon) {
            w += 4 + textSize.width();
            h = qMax(h, textSize.height());
        } else {
            w = textSize.width();
            h = textSize.height();
        }
    }
    // The rectangle is set before the style is asked, because the menu indicator's width can
    // depend on the height in the option.
    option.rect.setSize(QSize(w, h));
    if (popupMode() == MenuButtonPopup)
        w += style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, this);
    return style()->sizeFromContents(QStyle::CT_ToolButton, &option, QSize(w, h), this);
}

QSize TVqxToolbarButton::minimumSizeHint() const
{
    return sizeHint();
}
