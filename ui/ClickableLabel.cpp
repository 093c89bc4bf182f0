/*
 * Draws a label whose caption lines may split into a left and a right column, with glyph, frame,
 * lines, progress bar and drop arrow around them. Most setters store a value and call Changed,
 * which fits the widget to its content and asks for a repaint. Measuring and painting share
 * TextPass and LineRoutine, run without a painter to measure, so ContentHeight must narrow its
 * rectangle as paintEvent does. Mouse and shortcut lead to the handler, the menu, the focus
 * control or the caption's link. The status functions swap caption and glyph and keep one earlier
 * pair for RestoreText.
 */
#include "ui/ClickableLabel.h"

#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "core/Exceptions.h"
#include "ui/CellMarkup.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/WinColors.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcutEvent>
#include <QUrl>

#include <climits>
#include <cmath>

namespace {

constexpr quint32 GreyColor = 0x808080;
// HasLink and OpenLink search for exactly this opening, so a link with another attribute before
// href, or without the quotes, is not found by them.
const QString LinkStart = QStringLiteral("<a href=\"");

// Red goes into the lowest byte and blue into the third, the reverse of "#RRGGBB": red 255, green
// 128, blue 0 gives 0x0080FF. Alpha is dropped.
quint32 WinFromColor(const QColor &c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

// A colour as its $00BBGGRR value, system colours resolved (the shading
// works on the three components).
quint32 PlainWin(quint32 win)
{
    const QColor c = ColorFromWin(win);
    // A value that gives no valid colour counts as black, so the shading still gets three
    // components.
    return c.isValid() ? WinFromColor(c) : 0;
}

// Applies DarkerColor to its own result the given number of times; 0 returns the colour unchanged.
// The progress bar uses three steps, the pressed face one.
quint32 Darker(quint32 c, int times = 1)
{
    for (int i = 0; i < times; ++i)
        c = quint32(DarkerColor(int(c)));
    return c;
}

quint32 Lighter(quint32 c, int times = 1)
{
    for (int i = 0; i < times; ++i)
        c = quint32(LighterColor(int(c)));
    return c;
}

// Gives the painter a valid colour in every case: a value that resolves to none is drawn black.
QColor Qc(quint32 win)
{
    const QColor c = ColorFromWin(win);
    return c.isValid() ? c : QColor(Qt::black);
}

// Lines of a caption: CR LF separates them (a lone LF too).
QStringList CaptionLines(const QString &caption)
{
    QString s = caption;
    // Done before the split, or each CR LF would leave a stray CR at the end of its line. An empty
    // caption still gives one empty line, so the loops over the lines run at least once.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s.split(QLatin1Char('\n'));
}

} // namespace

// Splits at the first single bar: "a|b|c" gives Left "a" and Right "b|c". A double bar anywhere
// turns splitting off for the whole line, so "a||b|c" becomes the one text "a|b|c". "a|" has a
// right part that is empty, which HasRight tells apart from having none.
TLabelLine SplitLabelLine(const QString &line)
{
    TLabelLine parts;
    if (line.contains(QStringLiteral("||"))) {
        parts.Left = line;
        parts.Left.replace(QStringLiteral("||"), QStringLiteral("|"));
    } else if (line.contains(QLatin1Char('|'))) {
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        parts.Left = line.left(bar);
        parts.Right = line.mid(bar + 1);
        parts.HasRight = true;
    } else {
        parts.Left = line;
    }
    return parts;
}

namespace {

// Whether the desktop may open the address: only web and mail addresses.
bool IsDesktopAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // A mail address has no host, so its path is what must not be empty; web addresses are checked
    // for a host instead.
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

// Whether an action's triggered signal has a handler of its own: every menu
// that holds the action connects to it as well, so those do not count.
struct TActionHandlers : QAction {
    static bool HasOwn(const QAction *action)
    {
        // receivers is protected in QObject. Taken through the derived struct, the member pointer
        // has a QObject type and can be called on any action without casting it. With one handler
        // of its own and two menus holding the action, the count is 3 - 2 = 1, so HasOwn is true.
        const auto receivers = &TActionHandlers::receivers;
        int count = (action->*receivers)(SIGNAL(triggered(bool)));
        for (const QObject *o : action->associatedObjects())
            if (qobject_cast<const QMenu *>(o))
                --count;
        return count > 0;
    }
};

// A menu caption without its accelerator marks ("&&" stays one '&').
QString WithoutAccelerators(const QString &caption)
{
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // Skips the mark and copies the character after it unseen: "&File" gives "File" and "A &&
        // B" gives "A & B". A lone '&' at the very end has nothing to mark and is kept.
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        out += caption[i];
    }
    return out;
}

// What stands between a progress text and its share done.
const QString ProgressDash = QStringLiteral("  - ");

} // namespace

// ---- TvqxClickableLabel ---------------------------------------------------------

TvqxClickableLabel::TvqxClickableLabel(QWidget *parent)
    : QWidget(parent), Font2Color(clNone), m_renderer(std::make_unique<TCellMarkupRenderer>(32))
{
    // Without tracking, move events come only while a button is held, and mouseMoveEvent could not
    // light up a label that became clickable under a resting pointer.
    setMouseTracking(true);
    resize(60, 13);
}

TvqxClickableLabel::~TvqxClickableLabel() = default;

// The size is settled first, so the repaint asked for afterwards shows the content at its new
// size.
void TvqxClickableLabel::Changed()
{
    UpdateAutoSize();
    update();
}

void TvqxClickableLabel::SetCaption(const QString &caption)
{
    // Status texts are often set again unchanged; returning here spares the shortcut and the
    // measuring.
    if (caption == m_caption)
        return;
    m_caption = caption;
    UpdateAccelerator();
    Changed();
}

void TvqxClickableLabel::SetGlyph(TVqxGlyphType glyph)
{
    if (glyph == m_glyph)
        return;
    m_glyph = glyph;
    Changed();
}

// Makes the setters whose value needs nothing beyond a new size and a repaint; the parameter type
// is taken from the field. There is no test for an equal value, so each call measures again. A
// setter that also affects the shortcut is written out by hand, since Changed does not renew it.
#define VQX_SETTER(Name, member)                                                                                \
    void TvqxClickableLabel::Set##Name(decltype(member) value)                                                  \
    {                                                                                                           \
        member = value;                                                                                         \
        Changed();                                                                                              \
    }

VQX_SETTER(HtmlCenterText, m_htmlCenterText)
VQX_SETTER(InnerBorder, m_innerBorder)
VQX_SETTER(DownLine, m_downLine)
VQX_SETTER(DownUpLine, m_downUpLine)
VQX_SETTER(DownSpace, m_downSpace)
VQX_SETTER(DownUpSpace, m_downUpSpace)
VQX_SETTER(DownSpaceHeight, m_downSpaceHeight)
VQX_SETTER(DownLineColor, m_downLineColor)
VQX_SETTER(BoldRight, m_boldRight)
VQX_SETTER(DropArrowRight, m_dropArrowRight)
VQX_SETTER(LineSpacing, m_lineSpacing)
VQX_SETTER(Hover, m_hover)
VQX_SETTER(Alignment, m_alignment)
VQX_SETTER(WordWrap, m_wordWrap)
VQX_SETTER(Elided, m_elided)
VQX_SETTER(Transparent, m_transparent)
#undef VQX_SETTER

void TvqxClickableLabel::SetHtmlAware(bool on)
{
    m_htmlAware = on;
    // Markup text marks its accelerator as "<&x>", plain text as "&x", so the shortcut has to be
    // looked up again when the mode changes.
    UpdateAccelerator();
    Changed();
}

void TvqxClickableLabel::SetBorder(bool on)
{
    // The frame and the lines exclude each other in painting. Both line flags are cleared even
    // when the frame is switched off, so lines that are wanted must be set after this call.
    m_border = on;
    m_downLine = false;
    m_downUpLine = false;
    Changed();
}

void TvqxClickableLabel::SetDropDownMenu(QMenu *menu)
{
    // Cuts both connections made below for the previous menu; otherwise its items would still act
    // through this label, and setting the same menu twice would handle each choice twice.
    if (m_dropDownMenu)
        disconnect(m_dropDownMenu, nullptr, this, nullptr);
    m_dropDownMenu = menu;
    if (menu) {
        // Leaf items of the first two levels without a handler of their own act through the label.
        ConnectGuarded(menu, &QMenu::triggered, this, [this, menu](QAction *item) {
            if (!item || item->menu() || TActionHandlers::HasOwn(item))
                return;
            // A menu also emits triggered for items of its submenus, however deep. This test keeps
            // the items of the menu itself and of its direct submenus, and ignores the deeper
            // ones.
            bool inReach = menu->actions().contains(item);
            for (const QAction *top : menu->actions())
                if (top->menu() && top->menu()->actions().contains(item))
                    inReach = true;
            if (inReach)
                MenuItemClick(item);
        });
        // An open popup takes the mouse, so the release that would clear the pressed look may not
        // reach the label; hiding the menu clears it instead.
        connect(menu, &QMenu::aboutToHide, this, [this] {
            m_pressed = false;
            update();
        });
    }
    Changed();
}

void TvqxClickableLabel::SetAutoSize(bool on)
{
    m_autoSize = on;
    Changed();
}

void TvqxClickableLabel::SetShowAccelChar(bool on)
{
    m_showAccelChar = on;
    UpdateAccelerator();
    Changed();
}

// While the parent colour is followed it is read from the parent's palette on each call, so a
// change there needs no notice here. A label without a parent uses its own palette.
quint32 TvqxClickableLabel::Color() const
{
    if (!m_parentColor)
        return m_color;
    const QWidget *p = parentWidget();
    const QWidget *from = p ? p : this;
    return WinFromColor(from->palette().color(from->backgroundRole()));
}

void TvqxClickableLabel::SetColor(quint32 color)
{
    // Setting a colour also ends following the parent; otherwise Color would go on ignoring
    // m_color.
    m_color = color;
    m_parentColor = false;
    update();
}

void TvqxClickableLabel::SetParentColor(bool on)
{
    // Freezes the colour shown until now, so that leaving the parent colour does not change the
    // look. It must run before m_parentColor is cleared, because Color would then return the old
    // m_color.
    if (!on && m_parentColor)
        m_color = Color();
    m_parentColor = on;
    update();
}

quint32 TvqxClickableLabel::FontColor() const { return WinFromColor(palette().color(QPalette::WindowText)); }

void TvqxClickableLabel::SetFontColor(quint32 color)
{
    // The palette is the only place the font colour is kept: FontColor, TextColor and the painting
    // read it back from there.
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qc(color));
    setPalette(p);
    update();
}

void TvqxClickableLabel::SetFocusControl(QWidget *control)
{
    m_focusControl = control;
    Changed();
}

void TvqxClickableLabel::Loaded()
{
    if (m_actAsComboToEdit) {
        m_focusControl = nullptr;
        m_actAsComboToEdit = false;
        Changed();
    }
}

// A caption link alone does not make the label clickable, so the mouse handlers ask HasLink
// separately, and a label that has both reacts as a clickable one.
bool TvqxClickableLabel::IsClickable() const
{
    return m_onClick || m_dropDownMenu || m_focusControl;
}

void TvqxClickableLabel::SetOnClick(std::function<void()> handler)
{
    m_onClick = std::move(handler);
    update();
}

void TvqxClickableLabel::RunOnClick()
{
    if (m_onClick)
        RunCommand(m_onClick);
}

bool TvqxClickableLabel::HasItemChange() const { return bool(m_onItemChange); }

void TvqxClickableLabel::ItemChange()
{
    if (m_onItemChange)
        RunCommand(m_onItemChange);
}

void TvqxClickableLabel::ToggleFocusControl()
{
    if (m_focusControl && !m_actAsComboToEdit) {
        // isHidden tells whether the control itself was hidden, not whether it can be seen at the
        // moment, so the switch also works while a parent window is not shown. The repaint turns
        // the arrow.
        m_focusControl->setVisible(m_focusControl->isHidden());
        update();
    }
}

bool TvqxClickableLabel::HasLink() const { return m_caption.contains(LinkStart, Qt::CaseInsensitive); }

// Follows the first link of the caption, wherever the click landed. Web and mail addresses go to
// the desktop; any other address is passed on through LinkClicked for the owner to handle.
void TvqxClickableLabel::OpenLink()
{
    const qsizetype start = m_caption.indexOf(LinkStart, 0, Qt::CaseInsensitive);
    if (start < 0)
        return;
    const qsizetype from = start + LinkStart.size();
    // When the closing quote and bracket are missing, the rest of the caption is taken as the
    // address.
    const qsizetype end = m_caption.indexOf(QStringLiteral("\">"), from);
    QString address = end < 0 ? m_caption.mid(from) : m_caption.mid(from, end - from);
    address.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    address = address.trimmed();
    if (IsDesktopAddress(address))
        QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
    else
        Q_EMIT LinkClicked(address);
}

void TvqxClickableLabel::DropDown()
{
    if (!m_dropDownMenu)
        return;
    QMenu *menu = m_dropDownMenu;
    // With a click handler the menu belongs to the arrow at the right end, so the right edges are
    // lined up: a label ending at screen x 300 and a menu 120 wide put the menu at x 180.
    // Otherwise the left edges meet.
    const bool rightAligned = HasOnClick();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (rightAligned)
        at.rx() = mapToGlobal(QPoint(width(), 0)).x() - menu->sizeHint().width();
    // popup returns at once; m_pressed stays set until the menu's aboutToHide clears it.
    menu->popup(at);
}

void TvqxClickableLabel::MenuItemClick(QAction *item)
{
    if (m_actAsComboToEdit && m_focusControl) {
        // The status tip wins over the item's text, so a menu can show one wording and fill in
        // another.
        const QString text = item->statusTip().isEmpty() ? WithoutAccelerators(item->text()) : item->statusTip();
        if (auto *edit = qobject_cast<QLineEdit *>(m_focusControl.data())) {
            edit->setText(text);
            return;
        }
        if (auto *combo = qobject_cast<QComboBox *>(m_focusControl.data())) {
            // A list that cannot be edited takes only its own entries: findText gives -1 for an
            // unknown text, and that index leaves nothing selected.
            if (combo->isEditable())
                combo->setEditText(text);
            else
                combo->setCurrentIndex(combo->findText(text));
            return;
        }
    }
    const QString hint = item->statusTip();
    if (!hint.isEmpty()) {
        // The hint is split into a short and a long part: "Save|Saves the list" becomes two lines,
        // "Save" and "Saves the list". Without a bar both parts are the whole hint. The result is
        // thrown as an Exception, so the caller must expect this method to leave that way.
        const qsizetype bar = hint.indexOf(QLatin1Char('|'));
        const QString shortPart = bar < 0 ? hint : hint.left(bar);
        const QString longPart = bar < 0 ? hint : hint.mid(bar + 1);
        throw Exception(shortPart + QStringLiteral("\r\n") + longPart);
    }
    // An item with a tag would open the help topic of that number; the
    // program has no help viewer, so it does nothing.
}

// Runs for the shortcut, and for a press on a label with a menu but no handler. The first of menu,
// handler and focus control that exists wins. Unlike Click, it moves the focus to the control
// instead of showing or hiding it.
void TvqxClickableLabel::Activate()
{
    if (m_dropDownMenu)
        DropDown();
    else if (m_onClick)
        RunOnClick();
    else if (m_focusControl)
        m_focusControl->setFocus(Qt::ShortcutFocusReason);
}

void TvqxClickableLabel::SetTextAndGlyph(const QString &text, TVqxGlyphType glyph)
{
    SetCaption(text);
    SetGlyph(glyph);
}

// ---- Status functions -------------------------------------------------------------

void TvqxClickableLabel::SaveState()
{
    // One level deep: a second save replaces the first.
    m_savedCaption = m_caption;
    m_savedGlyph = m_glyph;
}

void TvqxClickableLabel::ResetProgress()
{
    // A count of zero means no progress: paintEvent then draws no bar and ShownLine leaves the
    // right column alone.
    m_progressPosition = 0;
    m_progressCount = 0;
}

void TvqxClickableLabel::ShowProgress(int position, int count, const QString &text)
{
    if (count == 0) {
        ResetProgress();
        ShowWait(text);
        return;
    }
    // A repeated position and count are skipped, even with another text, so a tight loop may call
    // this at each step without repainting each time. The test for a zero count lets the first
    // call through.
    if (m_progressCount == 0 || position != m_progressPosition || count != m_progressCount) {
        const QString head = text + ProgressDash + QStringLiteral("wykonano ");
        const double percent = double(position) / double(count) * 100.0;
        QString caption;
        // Position 25 of 200 is 12.5 percent, which nearbyint in its default mode rounds to the
        // even 12. A share too large for an int, such as 30000000 of 1, is written as the two
        // numbers instead.
        if (std::isfinite(percent) && std::fabs(percent) < double(INT_MAX))
            caption = head + QString::number(qint64(std::nearbyint(percent))) + QLatin1Char('%');
        else
            caption = head + QString::number(position) + QStringLiteral(" z ") + QString::number(count);
        // Stored before ShowWait, whose measuring and repaint already read both values.
        m_progressPosition = position;
        m_progressCount = count;
        ShowWait(caption);
    }
}

void TvqxClickableLabel::ShowWait(const QString &text)
{
    // Saves only on entering the wait. Later calls find the wait glyph in place and would
    // otherwise overwrite the caption RestoreText is to bring back with a progress text.
    if (m_glyph != b_Wait3)
        SaveState();
    if (!text.isEmpty())
        SetCaption(text);
    SetGlyph(b_Wait3);
    // Paints at once, because the caller usually goes on working without returning to the event
    // loop, and an update would not be seen until it does.
    if (isVisible())
        repaint();
    // Only the pending paint work: no timer or posted call runs here, so the
    // work that shows the wait (which may hold objects of a list) is never
    // re-entered or has its objects freed under it.
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

// Sets the same state as ShowWait but leaves the painting to the event loop, for callers that
// return to it soon.
void TvqxClickableLabel::MarkWait(const QString &text)
{
    if (m_glyph != b_Wait3)
        SaveState();
    if (!text.isEmpty())
        SetCaption(text);
    SetGlyph(b_Wait3);
    update();
}

void TvqxClickableLabel::ShowWarning(const QString &text)
{
    // Comes before SetCaption, which may measure the new text: ShownLine would still treat it as a
    // progress text while the count is set.
    ResetProgress();
    // Saves whatever is shown, a message included: after ShowWarning "A" and then ShowInfo "B",
    // RestoreText brings back "A" with its warning glyph.
    SaveState();
    SetGlyph(b_Uwaga);
    if (!text.isEmpty())
        SetCaption(text);
    update();
}

void TvqxClickableLabel::ShowInfo(const QString &text)
{
    ResetProgress();
    SaveState();
    SetGlyph(b_Info2);
    if (!text.isEmpty())
        SetCaption(text);
    update();
}

void TvqxClickableLabel::ShowHelp(const QString &text)
{
    ResetProgress();
    SaveState();
    SetGlyph(b_Help);
    if (!text.isEmpty())
        SetCaption(text);
    update();
}

// The saved glyph comes back in either case; a text that is not empty replaces the saved caption.
void TvqxClickableLabel::RestoreText(const QString &text)
{
    SetGlyph(m_savedGlyph);
    SetCaption(text.isEmpty() ? m_savedCaption : text);
}

// ---- Mouse and keyboard -------------------------------------------------------------

void TvqxClickableLabel::Click()
{
    m_pressed = false;
    ToggleFocusControl();
    // With a menu the press has already run the handler or opened the menu, so running the handler
    // here would act twice for one click.
    if (!m_dropDownMenu)
        RunOnClick();
    update();
}

void TvqxClickableLabel::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    if (IsClickable()) {
        m_hot = true;
        m_pressed = true;
        // Painted at once so that the pressed face is seen before the handler or menu below takes
        // over.
        repaint();
        if (m_dropDownMenu) {
            if (m_onClick) {
                // The last 16 pixels are the arrow's, the width DrawArrows sets aside for a menu.
                // In a label 100 wide, x 85 opens the menu and x 84 runs the handler.
                if (e->position().x() > width() - 16)
                    DropDown();
                else
                    RunOnClick();
            } else {
                Activate();
            }
        }
    } else if (HasLink()) {
        OpenLink();
    }
}

void TvqxClickableLabel::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    const bool clickable = IsClickable();
    if (clickable) {
        m_hot = true;
        m_pressed = false;
        update();
    }
    // Letting go outside the label cancels the click, though the pressed look has been cleared
    // above. Click is called whether or not the label is clickable.
    if (rect().contains(e->position().toPoint()))
        Click();
}

void TvqxClickableLabel::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Qt sends a double click in place of the second press, so it is handled as a press too;
    // otherwise the second of two quick clicks would lose its press.
    mousePressEvent(e);
    if (e->button() == Qt::LeftButton)
        Q_EMIT DoubleClicked();
}

void TvqxClickableLabel::mouseMoveEvent(QMouseEvent *e)
{
    // Covers a label that became clickable with the pointer already over it, when no enter event
    // comes.
    if (!m_hot && IsClickable() && rect().contains(e->position().toPoint())) {
        m_hot = true;
        update();
    }
    QWidget::mouseMoveEvent(e);
}

void TvqxClickableLabel::enterEvent(QEnterEvent *e)
{
    const bool link = HasLink();
    if (isEnabled() && (IsClickable() || link)) {
        if (link) {
            m_savedCursor = cursor();
            m_cursorSaved = true;
            setCursor(Qt::PointingHandCursor);
        }
        m_hot = true;
        update();
    }
    QWidget::enterEvent(e);
}

void TvqxClickableLabel::leaveEvent(QEvent *e)
{
    const bool link = HasLink();
    if (isEnabled() && (IsClickable() || link)) {
        // The old cursor is put back only while the hand is still set, so a cursor chosen by other
        // code in the meantime is kept.
        if (m_cursorSaved && cursor().shape() == Qt::PointingHandCursor) {
            setCursor(m_savedCursor);
            m_cursorSaved = false;
        }
        m_hot = false;
        update();
    }
    QWidget::leaveEvent(e);
}

void TvqxClickableLabel::changeEvent(QEvent *e)
{
    switch (e->type()) {
    // Font and style change the measured size; the events below change only colours, so a repaint
    // is enough for them.
    case QEvent::FontChange:
    case QEvent::StyleChange:
        Changed();
        break;
    case QEvent::EnabledChange:
    case QEvent::PaletteChange:
    case QEvent::ParentChange:
        update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(e);
}

bool TvqxClickableLabel::event(QEvent *e)
{
    if (e->type() == QEvent::Shortcut) {
        auto *se = static_cast<QShortcutEvent *>(e);
        if (se->shortcutId() == m_shortcutId && isEnabled() && m_showAccelChar) {
            Activate();
            return true;
        }
    } else if (e->type() == QEvent::Resize) {
        // Wrapped text may need another height at the new width. UpdateAutoSize resizes only when
        // a size differs, so the nested resize events stop once the label fits.
        const bool result = QWidget::event(e);
        if (m_autoSize && (m_wordWrap || m_htmlAware))
            UpdateAutoSize();
        return result;
    }
    return QWidget::event(e);
}

// Holds at most one shortcut: the old one is released first, and a new one is grabbed only if
// accelerators are shown and the caption has one. It must run whenever the caption, the markup
// mode or m_showAccelChar changes.
void TvqxClickableLabel::UpdateAccelerator()
{
    if (m_shortcutId) {
        releaseShortcut(m_shortcutId);
        m_shortcutId = 0;
    }
    if (!m_showAccelChar)
        return;
    QKeySequence key;
    if (m_htmlAware) {
        // Laid out without width or wrapping, as only the marks are wanted. The first one counts:
        // "<&5>" gives Alt+5.
        const auto layout = m_renderer->Layout(m_caption, font(), 0, false);
        if (!layout->Accelerators().isEmpty())
            key = QKeySequence(Qt::ALT | QKeySequence(layout->Accelerators().left(1))[0].key());
    } else {
        key = QKeySequence::mnemonic(m_caption);
    }
    if (!key.isEmpty())
        m_shortcutId = grabShortcut(key);
}

// ---- Painting ---------------------------------------------------------------------

// A line as drawn. The status line's progress puts its estimate before the
// share done on the right; with no estimate the dash would lead the right
// column with nothing to separate, so it is left out there.
TLabelLine TvqxClickableLabel::ShownLine(const QString &line) const
{
    TLabelLine parts = SplitLabelLine(line);
    // "Copy|" with 40 percent done has the right part "  - wykonano 40%" and shows "wykonano 40%".
    // "Copy|2 min" starts with the estimate, so its dash stays as the separator.
    if (m_progressCount != 0 && parts.HasRight && parts.Right.startsWith(ProgressDash))
        parts.Right.remove(0, ProgressDash.size());
    return parts;
}

QColor TvqxClickableLabel::TextColor() const
{
    return isEnabled() ? palette().color(QPalette::WindowText) : Qc(GreyColor);
}

// Draws (painter set) or measures one line of the caption at r's top; gives its height.
int TvqxClickableLabel::LineRoutine(QPainter *painter, const QString &line, int lineNo, int lineCount, QRect &r,
                                    const QFont &font, const QColor &textColor) const
{
    const TLabelLine parts = ShownLine(line);
    // With BoldRight and a space height set, an empty line is a gap of that height instead of a
    // full text line.
    if (parts.Left.isEmpty() && parts.Right.isEmpty() && m_downSpaceHeight > 0 && m_boldRight)
        return m_downSpaceHeight;

    QRect lr = r;
    // Works on the copy, and the offset is not part of the returned height, so the text as a whole
    // moves down once and the offset does not add up from line to line.
    if (m_downUpSpace)
        lr.setTop(lr.top() + m_downSpaceHeight);

    int rightHeight = 0;
    int leftHeight = 0;
    const bool boldFont = font.bold();

    if (m_htmlAware) {
        // Boldness comes from the markup, so that BoldRight can keep one part plain.
        QFont plain = font;
        plain.setBold(false);
        if (parts.HasRight) {
            const QString part = (boldFont && m_boldRight && !parts.Left.isEmpty() ? QStringLiteral("<b>")
                                                                                   : QStringLiteral("</b>")) +
                                 parts.Right;
            // Measured without the alignment tag to get the text's own width; the tag is added
            // just for drawing, where the part is set against the right edge of lr.
            const QSizeF size = m_renderer->Measure(part, plain);
            if (painter)
                m_renderer->Draw(*painter, QRectF(lr), QStringLiteral("<p align=\"alRight\">") + part, plain,
                                 textColor, false);
            // Leaves the left column what remains after a gap of 4: with lr 200 wide, a right part
            // of 50.3 takes 51 + 4 and leaves 145. Rounding up keeps the columns from touching.
            lr.setRight(lr.right() - int(std::ceil(size.width())) - 4);
            rightHeight = int(std::ceil(size.height()));
        }
        // A blank stands in for an empty left part, so the line keeps the height of a text line.
        QString left = parts.Left.isEmpty() ? QStringLiteral(" ") : parts.Left;
        if (m_htmlCenterText && !parts.HasRight)
            left.prepend(QStringLiteral("<p align=\"alCenter\">"));
        if (boldFont && !m_boldRight)
            left.prepend(QStringLiteral("<b>"));
        // Kept at 1 or more because the renderer wraps only at a positive width; at 0 a squeezed
        // text would be laid out in one long line.
        const qreal width = std::max(1, lr.width());
        const QSizeF size = m_renderer->Measure(left, plain, width, true);
        if (painter)
            m_renderer->Draw(*painter, QRectF(lr), left, plain, textColor, true);
        leftHeight = int(std::ceil(size.height()));
    } else {
        if (parts.HasRight) {
            QFont f = font;
            f.setBold(m_boldRight && !parts.Left.isEmpty());
            const QString text = HtmlToText(parts.Right);
            const QFontMetrics fm(f);
            const int w = fm.horizontalAdvance(text);
            if (painter) {
                painter->setFont(f);
                painter->drawText(lr, int(Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine), text);
            }
            lr.setRight(lr.right() - w - 4);
            rightHeight = fm.height();
        }
        QFont f = font;
        // The left part is plain throughout when BoldRight is on. Otherwise a bold font applies to
        // the first line alone, which then reads as a heading over plain lines.
        if (m_boldRight)
            f.setBold(false);
        else if (lineNo != 0)
            f.setBold(false);
        const QFontMetrics fm(f);
        QString text = HtmlToText(parts.Left.isEmpty() ? QStringLiteral(" ") : parts.Left);
        // Vertical alignment is masked out and worked out by hand below, so that the measured and
        // the drawn text both start at the top.
        int flags = int(m_alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
        flags |= m_showAccelChar ? Qt::TextShowMnemonic : 0;
        if (m_elided)
            text = fm.elidedText(text, Qt::ElideRight, std::max(1, lr.width()), flags);
        else
            flags |= Qt::TextWordWrap;
        // Only the width limits the text here; the height of 100000 leaves room for as many
        // wrapped lines as it needs.
        const QRect bound = fm.boundingRect(QRect(0, 0, std::max(1, lr.width()), 100000), flags, text);
        leftHeight = bound.height();
        if (painter) {
            QRect tr = lr;
            // Vertical alignment applies to a single line without a right part; other captions are
            // stacked from the top. With 40 of height and a text of 16, 24 are free and centring
            // moves the text down by 12.
            if (lineCount == 1 && !parts.HasRight) {
                const int free = lr.height() - bound.height();
                if (m_alignment & Qt::AlignVCenter)
                    tr.setTop(tr.top() + free / 2);
                else if (m_alignment & Qt::AlignBottom)
                    tr.setTop(tr.top() + free);
            }
            painter->setFont(f);
            painter->drawText(tr, flags, text);
        }
    }
    return std::max(leftHeight, rightHeight);
}

// Moves r's top past each line, so the caller's rectangle is changed. The spacing is added after
// the last line too, and a negative one counts as 0: two lines of 13 with spacing 2 give 30.
int TvqxClickableLabel::TextPass(QPainter *painter, QRect &r, QFont font) const
{
    const QStringList lines = CaptionLines(m_caption);
    const QColor color = TextColor();
    int total = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const int h = LineRoutine(painter, lines[i], i, int(lines.size()), r, font, color);
        const int step = h + std::max(0, m_lineSpacing);
        r.setTop(r.top() + step);
        total += step;
    }
    return total;
}

void TvqxClickableLabel::DrawArrows(QPainter &p, QRect &r, const QColor &color) const
{
    if (!m_dropDownMenu && !m_focusControl)
        return;
    const int rr = r.right() + 1;
    const int y0 = 3;
    QPolygon poly;
    int shift = 16;
    // A focus control takes precedence over a menu. Its arrow shows the state: up, or left with
    // DropArrowRight, while the control is visible; down, or right, while it is not.
    if (m_focusControl) {
        shift = 18;
        if (m_focusControl->isVisible()) {
            if (m_dropArrowRight)
                poly << QPoint(rr - 2, y0 - 5) << QPoint(rr - 2, y0 + 5) << QPoint(rr - 7, y0);
            else
                poly << QPoint(rr - 12, y0 + 3) << QPoint(rr - 2, y0 + 3) << QPoint(rr - 7, y0 - 2);
        } else {
            if (m_dropArrowRight)
                poly << QPoint(rr - 7, y0 - 5) << QPoint(rr - 7, y0 + 5) << QPoint(rr - 2, y0);
            else
                poly << QPoint(rr - 11, y0 - 1) << QPoint(rr - 3, y0 - 1) << QPoint(rr - 7, y0 + 3);
        }
    } else {
        if (m_dropArrowRight)
            poly << QPoint(rr - 7, y0) << QPoint(rr - 7, y0 + 10) << QPoint(rr - 2, y0 + 5);
        else
            poly << QPoint(rr - 13, y0) << QPoint(rr - 5, y0) << QPoint(rr - 9, y0 + 4);
    }
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(poly);
    p.restore();
    // Takes the arrow's room away from the text. ContentHeight repeats the same 18 and 16, and
    // they must change together or text would wrap differently when measured.
    r.setRight(r.right() - shift);
}

void TvqxClickableLabel::paintEvent(QPaintEvent *)
{
    if (m_glyph != b_None)
        DotLeft = false;
    QPainter p(this);
    QRect r = rect();
    const quint32 color = PlainWin(Color());
    // Position 0 counts as no progress yet, so the normal face is drawn until the first step is
    // done.
    const bool progress = m_progressPosition != 0 && m_progressCount != 0;
    const QPixmap glyph = m_glyph != b_None ? GlyphBitmaps(m_glyph) : QPixmap();
    const int glyphWidth = glyph.isNull() ? 0 : GlyphSize;

    // Background.
    const QWidget *parent = parentWidget();
    const quint32 parentColor = parent ? WinFromColor(parent->palette().color(parent->backgroundRole())) : color;
    // With a frame the parent's colour is laid down first, so that the corners outside the rounded
    // face blend into the surroundings.
    if (!m_transparent && !progress)
        p.fillRect(r, Qc(m_border ? parentColor : color));

    // Inner border; with a frame the glyph goes first.
    r.adjust(m_innerBorder, m_innerBorder, -m_innerBorder, -m_innerBorder);
    // Draws the glyph and moves r's left edge past it. It runs once per paint: before the frame,
    // which then starts to the right of the glyph, or after an unframed face, which would
    // otherwise cover it.
    auto drawGlyph = [&] {
        if (glyph.isNull())
            return;
        const int top = r.top() + (m_downUpSpace ? m_downSpaceHeight : 0);
        p.drawPixmap(QRect(r.left(), top, GlyphSize, GlyphSize), glyph);
        r.setLeft(r.left() + GlyphSize + 4);
    };
    if (m_border)
        drawGlyph();

    // Face colour.
    const bool hotClickable = m_hot && IsClickable();
    quint32 face = color;
    // In hover mode only the pointer changes the face; without it a pressed label is darker, and
    // that wins over the lighter hot face.
    if (m_hover)
        face = hotClickable ? Lighter(color) : color;
    else if (m_pressed)
        face = Darker(color);
    else if (hotClickable)
        face = Lighter(color);
    const QPen grey(Qc(GreyColor));

    // Lines and bands.
    if (m_downUpLine)
        r.setTop(r.top() + 2);
    // Cuts the empty bands below and above the label out of a rectangle, so that face, bar and
    // frame leave them free.
    auto spaced = [&](QRect x) {
        if (m_downSpace)
            x.setBottom(x.bottom() - m_downSpaceHeight);
        if (m_downUpSpace)
            x.setTop(x.top() + m_downSpaceHeight);
        return x;
    };
    QRect r2 = spaced(r);

    // Progress bar, frame or face.
    if (progress) {
        QRect bar = r2;
        bar.setLeft(bar.left() + (glyphWidth ? glyphWidth + 4 : 0));
        const double share = double(m_progressPosition) / double(m_progressCount);
        // With no glyph, a width of 204 and 1 of 4 done, the share is (204 - 4) / 4 = 50 pixels.
        // It is held within the bar, as the position may exceed the count and the inner border
        // makes the bar narrower.
        int done = int(std::lround((width() - glyphWidth - 4) * share));
        done = std::clamp(done, 0, std::max(0, bar.width()));
        const QColor font = palette().color(QPalette::WindowText);
        // Keeps the caption readable over both halves: white text gets black behind the done part,
        // black text gets white behind the rest. Other cases use the label's colour shaded by
        // three steps.
        const QColor doneColor = font == QColor(Qt::white) ? QColor(Qt::black) : Qc(Darker(color, 3));
        const QColor restColor = font == QColor(Qt::black) ? QColor(Qt::white) : Qc(Lighter(color, 3));
        p.fillRect(QRect(bar.left(), bar.top(), bar.width() - done, bar.height()), restColor);
        // The done part lies at the right end and grows towards the left.
        p.fillRect(QRect(bar.right() - done + 1, bar.top(), done, bar.height()), doneColor);
    } else if (m_border) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(grey);
        p.setBrush(Qc(face));
        // The half pixel puts the one-pixel pen on pixel centres; on the edges, antialiasing would
        // smear it over two pixels.
        p.drawRoundedRect(QRectF(r2).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        p.restore();
    } else if (!m_transparent) {
        p.fillRect(r2, Qc(face));
    }

    // Glyph without a frame.
    if (!m_border)
        drawGlyph();

    // Focus rectangle of a hot clickable label.
    if (m_border || (!m_hover && m_hot)) {
        // Worked out again because drawing the glyph of an unframed label has moved r's left edge
        // since the face was filled.
        r2 = spaced(r);
        if (m_border)
            r2.adjust(1, 1, -1, -1);
        if (hotClickable) {
            p.save();
            QPen dots(Qc(GreyColor));
            dots.setStyle(Qt::DotLine);
            p.setPen(dots);
            p.setBrush(Qt::NoBrush);
            // An outline drawn with a one-pixel pen reaches one pixel beyond the rectangle's width
            // and height, hence the shortening.
            p.drawRect(r2.adjusted(0, 0, -1, -1));
            p.restore();
        }
    }

    // Arrows.
    DrawArrows(p, r, palette().color(QPalette::WindowText));

    // Font.
    QFont f = font();
    if (m_hover && isEnabled() && hotClickable)
        f.setUnderline(true);
    if (m_border)
        r.adjust(4, 1, -4, 0);
    p.setPen(TextColor());

    // Text.
    TextPass(&p, r, f);

    // Lines.
    if (!m_border && (m_downLine || m_downUpLine)) {
        // clNone means no colour of its own: the line then follows the text colour.
        const QColor lineColor = m_downLineColor == clNone ? palette().color(QPalette::WindowText)
                                                           : Qc(m_downLineColor);
        p.setPen(lineColor);
        if (m_downLine) {
            // The line sits just above the band DownSpace leaves free: with height 30 and a band
            // of 5 it is at y 24, without the band at y 29.
            const int y = height() - 1 - (m_downSpace ? m_downSpaceHeight : 0);
            p.drawLine(0, y, width() - 1, y);
        }
        if (m_downUpLine) {
            const int y = m_downUpSpace ? m_downSpaceHeight : 0;
            p.drawLine(0, y, width() - 1, y);
        }
    }
}

// ---- Sizes --------------------------------------------------------------------------

int TvqxClickableLabel::ContentHeight() const
{
    // The text rectangle as painting finds it.
    QRect r = rect();
    r.adjust(m_innerBorder, m_innerBorder, -m_innerBorder, -m_innerBorder);
    const bool hasGlyph = m_glyph != b_None && !GlyphBitmaps(m_glyph).isNull();
    if (hasGlyph)
        r.setLeft(r.left() + GlyphSize + 4);
    if (m_downUpLine)
        r.setTop(r.top() + 2);
    if (m_focusControl)
        r.setRight(r.right() - 18);
    else if (m_dropDownMenu)
        r.setRight(r.right() - 16);
    if (m_border)
        r.adjust(4, 1, -4, 0);

    // No painter means measuring only. The hover underline is not applied here, since it does not
    // change the text's height.
    int h = TextPass(nullptr, r, font());
    if (m_border)
        h += 4;
    // Compared before the bands and lines are added, because those lie outside text and glyph
    // alike.
    if (hasGlyph)
        h = std::max(h, GlyphSize);
    if (m_downSpace)
        h += m_downSpaceHeight;
    if (m_downUpSpace)
        h += m_downSpaceHeight;
    if (m_downLine)
        h += 2;
    if (m_downUpLine)
        h += 2;
    // A framed text of 26 without glyph, lines or bands, with an inner border of 2, needs 26 + 4 +
    // 4 = 34.
    return h + 2 * m_innerBorder;
}

int TvqxClickableLabel::ContentWidth() const
{
    int textWidth = 0;
    for (const QString &line : CaptionLines(m_caption)) {
        const TLabelLine parts = ShownLine(line);
        int w = 0;
        if (m_htmlAware) {
            QFont plain = font();
            plain.setBold(false);
            const bool bold = font().bold();
            QString left = parts.Left;
            if (bold && !m_boldRight)
                left.prepend(QStringLiteral("<b>"));
            // Measure gets no width, so the line is taken at its natural length without wrapping;
            // the widest line decides.
            w = int(std::ceil(m_renderer->Measure(left, plain).width()));
            if (parts.HasRight) {
                const QString right = (bold && m_boldRight && !parts.Left.isEmpty() ? QStringLiteral("<b>") : QString()) +
                                      parts.Right;
                w += int(std::ceil(m_renderer->Measure(right, plain).width())) + 4;
            }
        } else {
            QFont f = font();
            if (m_boldRight)
                f.setBold(false);
            const int flags = m_showAccelChar ? Qt::TextShowMnemonic : 0;
            w = QFontMetrics(f).boundingRect(QRect(0, 0, 100000, 100000), flags, HtmlToText(parts.Left)).width();
            if (parts.HasRight) {
                QFont fr = font();
                fr.setBold(m_boldRight && !parts.Left.isEmpty());
                w += QFontMetrics(fr).horizontalAdvance(HtmlToText(parts.Right)) + 4;
            }
        }
        textWidth = std::max(textWidth, w);
    }
    // A widest line of 100 with an inner border of 2 gives 100 + 4 + 2 = 106, and 118 with a
    // frame.
    int width = textWidth + 2 * m_innerBorder + 2;
    if (m_glyph != b_None)
        width += GlyphSize + 4;
    if (m_border)
        width += 12;
    return width;
}

void TvqxClickableLabel::UpdateAutoSize()
{
    // Done even without auto size, so that a layout holding the label asks for its size hint
    // again.
    updateGeometry();
    if (!m_autoSize)
        return;
    // The width first: the height of wrapped text depends on it.
    const TAlign align = AlignOf(this);
    // The width is set here only where the docking leaves it free, and it only grows: a label
    // widened from 60 to 80 stays at 80 when a shorter caption follows. The height, below, goes
    // both ways.
    if (align == alNone || align == alLeft || align == alRight) {
        const int w = ContentWidth();
        if (w > width())
            resize(w, height());
    }
    if (align == alNone || align == alTop || align == alBottom) {
        const int h = ContentHeight();
        if (h != height())
            resize(width(), h);
    }
}

QSize TvqxClickableLabel::sizeHint() const
{
    // Without auto size the present size is the hint, so a layout aims at the size the label was
    // given.
    return QSize(m_autoSize ? ContentWidth() : width(), m_autoSize ? ContentHeight() : height());
}

// Lets a layout squeeze the label below its text instead of forcing the window wider.
QSize TvqxClickableLabel::minimumSizeHint() const { return QSize(0, 0); }

// ---- TVqxInfoLabel ------------------------------------------------------------------

TVqxInfoLabel::TVqxInfoLabel(QWidget *parent) : TvqxClickableLabel(parent)
{
    // Switched off before the other setters run, as each of them ends in Changed and could
    // otherwise resize the label away from its 18 by 18.
    SetAutoSize(false);
    resize(18, 18);
    SetAlignment(Qt::AlignHCenter | Qt::AlignTop);
    SetCaption(QStringLiteral(" "));
    SetParentColor(true);
    SetGlyph(b_Help);
    SetInnerBorder(2);
    SetBorder(false);
    SetHover(true);
    HoverUnderline = true;
    HoverFontColor = clBlack;
}

void TVqxInfoLabel::Click()
{
    // The info lines are shown before the base class runs its part of the click; with no lines the
    // label behaves like a plain one.
    if (!InfoText().isEmpty())
        UiHooks().MessageDialog(QStringLiteral("*%") + InfoText().join(QStringLiteral("\r\n")));
    TvqxClickableLabel::Click();
}

// ---- TvqxSeparator --------------------------------------------------------------------

TvqxSeparator::TvqxSeparator(QWidget *parent) : QWidget(parent)
{
    // Placed far out so that it lines up after the controls docked before it.
    setGeometry(555, 555, 1, 1);
    SetAlign(this, alLeft);
}

void TvqxSeparator::SetColor(quint32 color)
{
    m_color = color;
    update();
}

void TvqxSeparator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qc(m_color));
}
