/*
 * Push buttons that paint themselves and carry a kind, which supplies a caption, a modal result
 * and a glyph. The base class draws background, glyph, face and caption from its fields, and its
 * setters, mouse events and state changes only alter a field and ask for a repaint. The derived
 * class routes a click by kind and by whether the form is embedded: it closes the form directly,
 * or runs the click handler and then hands the form the modal result. An error in the number check
 * or the handler goes to HandleCurrentException and stops the modal result from being set.
 */
#include "ui/ColorButton.h"

#include "core/TextMarkup.h"
#include "ui/CellMarkup.h"
#include "ui/CurrencyEdit.h"
#include "ui/SlotGuard.h"
#include "ui/VqxForm.h"
#include "ui/WinColors.h"

#include <QEnterEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include <cmath>

namespace {

constexpr quint32 kButtonGrey = 0x808080;

// A colour as its $00BBGGRR value, system colours resolved.
quint32 ButtonPlainWin(quint32 win)
{
    const QColor c = ColorFromWin(win);
    if (!c.isValid())
        return 0;
    // Red sits in the low byte: red 0x12, green 0x34, blue 0x56 give 0x563412.
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

QColor ButtonQc(quint32 win)
{
    const QColor c = ColorFromWin(win);
    return c.isValid() ? c : QColor(Qt::black);
}

quint32 ButtonDarker(quint32 c) { return quint32(DarkerColor(int(c))); }
quint32 ButtonLighter(quint32 c) { return quint32(LighterColor(int(c))); }

struct TKindInfo {
    const char16_t *Caption;
    int ModalResult;
    TVqxGlyphType Glyph;
};

// The value of the kind is the row index, so the rows must stay in the order of the enum. A value
// outside bkCustom to bkAll gets the bkCustom row.
const TKindInfo &Info(TBitBtnKind kind)
{
    static const TKindInfo table[] = {
        {u"", mrNone, b_None},              // bkCustom
        {u"OK", mrOk, b_OK},                // bkOK
        {u"Anuluj", mrCancel, b_Anuluj},    // bkCancel
        {u"Pomo&c", mrNone, b_None},        // bkHelp
        {u"&Tak", mrYes, b_OK},             // bkYes
        {u"&Nie", mrNo, b_Anuluj},          // bkNo
        {u"&Zamknij", mrNone, b_None},      // bkClose
        {u"&Przerwij", mrAbort, b_Anuluj},  // bkAbort
        {u"Powtó&rz", mrRetry, b_None},     // bkRetry
        {u"&Ignoruj", mrIgnore, b_None},    // bkIgnore
        {u"&Wszystkie", mrAll, b_None},     // bkAll
    };
    return table[int(kind) >= 0 && int(kind) <= int(bkAll) ? int(kind) : 0];
}

} // namespace

// ---- TvqxCustomColorButton --------------------------------------------------------

TvqxCustomColorButton::TvqxCustomColorButton(QWidget *parent)
    : QPushButton(parent), m_color(clBtnFace), m_renderer(std::make_unique<TCellMarkupRenderer>(8))
{
    // Without tracking, moves arrive only while a mouse button is held, and mouseMoveEvent could
    // not notice a pointer resting over the button.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover, false);
}

TvqxCustomColorButton::~TvqxCustomColorButton() = default;

void TvqxCustomColorButton::SetGlyph(TVqxGlyphType glyph)
{
    m_glyph = glyph;
    update();
}

#define VQX_SETTER(Name, member)                                                                                \
    void TvqxCustomColorButton::Set##Name(decltype(member) value)                                               \
    {                                                                                                           \
        member = value;                                                                                         \
        update();                                                                                               \
    }
VQX_SETTER(SingleLine, m_singleLine)
VQX_SETTER(BoldWhenDefault, m_boldWhenDefault)
VQX_SETTER(HtmlAware, m_htmlAware)
VQX_SETTER(HtmlCenterText, m_htmlCenterText)
VQX_SETTER(LeftText, m_leftText)
VQX_SETTER(InnerBorder, m_innerBorder)
VQX_SETTER(ParentColor, m_parentColor)
#undef VQX_SETTER

void TvqxCustomColorButton::SetColor(quint32 color)
{
    // An own colour ends ParentColor, so to have both set, SetParentColor(true) must come after
    // SetColor.
    m_color = color;
    m_parentColor = false;
    update();
}

void TvqxCustomColorButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    DrawButton(p, rect(), isDown(), hasFocus());
}

QSize TvqxCustomColorButton::sizeHint() const
{
    // Measured in bold even when the button is drawn normal, so that becoming the default or
    // getting the focus does not make the caption outgrow the button.
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    const QFontMetrics normalMetrics(font());
    QString caption = text();
    caption.remove(QLatin1Char('&'));
    if (m_htmlAware)
        caption = HtmlToText(caption);
    const qsizetype bar = caption.indexOf(QLatin1Char('|'));
    int textWidth = 0;
    // Mirrors DrawButton: the part before the bar is bold with a leading space, the part after it
    // normal with a trailing space.
    if (bar >= 0)
        textWidth = boldMetrics.horizontalAdvance(QLatin1Char(' ') + caption.left(bar)) +
                    normalMetrics.horizontalAdvance(caption.mid(bar + 1) + QLatin1Char(' ')) + 16;
    else
        textWidth = boldMetrics.horizontalAdvance(caption) + 16;
    // The same inset per side as the text gets in DrawButton: an inner border of 2 gives 2 * (2 +
    // 4) = 12 pixels.
    const int frame = 2 * (m_innerBorder + 4);
    const int glyph = m_glyph != b_None ? GlyphSize + 2 : 0;
    const int height = std::max(QPushButton::sizeHint().height(), boldMetrics.height() + 2 * m_innerBorder + 8);
    return QSize(glyph + frame + textWidth, height);
}

void TvqxCustomColorButton::DrawButton(QPainter &p, const QRect &itemRect, bool pressed, bool focused)
{
    QRect r = itemRect;
    const QWidget *parent = parentWidget();
    const QColor parentColor = parent ? parent->palette().color(parent->backgroundRole()) : ButtonQc(m_color);

    // Background.
    if (!m_parentColor)
        p.fillRect(r, parentColor);

    // Glyph.
    const QPixmap glyph = m_glyph != b_None ? GlyphBitmaps(m_glyph) : QPixmap();
    if (!glyph.isNull()) {
        p.drawPixmap(QRect(r.left() + 2, r.top() + 2, GlyphSize, GlyphSize), glyph);
        r.setLeft(r.left() + GlyphSize + 2);
    }
    // Kept before the inner border is taken off, because the text inset below already includes
    // that border. With a border of 2 the frame starts 2 pixels in and the text 6.
    const QRect pastGlyph = r;

    // Frame, face and caption.
    r.adjust(m_innerBorder, m_innerBorder, -m_innerBorder, -m_innerBorder);
    QString caption = text();
    // A button without a caption shows just its background and glyph: no face, frame or focus
    // dots.
    if (caption.isEmpty())
        return;

    const quint32 colour = ButtonPlainWin(m_color);
    quint32 face = colour;
    // White cannot get any lighter, so it darkens one step under the mouse and two when pressed.
    // Other colours lighten under the mouse and darken when pressed; pressed wins over hot.
    if (colour == 0xFFFFFF)
        face = pressed ? ButtonDarker(ButtonDarker(colour)) : m_hot ? ButtonDarker(colour) : colour;
    else
        face = pressed ? ButtonDarker(colour) : m_hot ? ButtonLighter(colour) : colour;

    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(ButtonQc(kButtonGrey));
    p.setBrush(ButtonQc(face));
    // The half pixel puts the one-pixel pen on pixel centres, which keeps the antialiased outline
    // sharp. A face 100 wide runs from 0.5 to 99.5 and so fills pixels 0 to 99.
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    p.restore();
    if (focused || isDefault()) {
        QPen dots(ButtonQc(kButtonGrey));
        dots.setStyle(Qt::DotLine);
        p.save();
        p.setPen(dots);
        p.setBrush(Qt::NoBrush);
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size. Taking 3 off
        // the right and bottom therefore leaves the same 2-pixel gap as on the left and top.
        p.drawRect(r.adjusted(2, 2, -3, -3));
        p.restore();
    }

    QFont f = font();
    f.setBold(m_boldWhenDefault && (focused || isDefault()));
    const QColor textColor = isEnabled() ? palette().color(QPalette::ButtonText) : ButtonQc(kButtonGrey);

    // Captions hold a line break as the two characters backslash and n, not as a real newline.
    caption.replace(QStringLiteral("\\n"), m_singleLine ? QStringLiteral(" ") : QStringLiteral("\r\n"));
    const int inset = m_innerBorder + 4;
    const QRect tr = pastGlyph.adjusted(inset, inset, -inset, -inset);

    p.setPen(textColor);
    if (m_htmlAware) {
        const QString markup = m_htmlCenterText ? QStringLiteral("<p align=\"alCenter\">") + caption : caption;
        const QSizeF size = m_renderer->Measure(markup, f, tr.width(), true);
        QRectF box(tr);
        // Centres the markup vertically: 14 high in a box of 20 starts 3 pixels down. Markup
        // taller than the box starts at its top, so the first line stays visible.
        box.setTop(tr.top() + std::max(0.0, (tr.height() - size.height()) / 2));
        m_renderer->Draw(p, box, markup, f, textColor, true);
        return;
    }
    const qsizetype bar = caption.indexOf(QLatin1Char('|'));
    if (bar >= 0) {
        const QString shortPart = caption.left(bar);
        const QString longPart = caption.mid(bar + 1);
        QFont normal = f;
        normal.setBold(false);
        p.setFont(normal);
        // The right part goes first, so on a narrow button the short part is painted over it and
        // not the other way round. An '&' marks an accelerator only in the short part.
        p.drawText(tr, int(Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine), longPart + QLatin1Char(' '));
        p.setFont(f);
        p.drawText(tr, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic),
                   QLatin1Char(' ') + shortPart);
        return;
    }
    int flags = Qt::TextShowMnemonic | (m_leftText ? Qt::AlignLeft : Qt::AlignHCenter);
    flags |= m_singleLine ? int(Qt::AlignVCenter | Qt::TextSingleLine) : int(Qt::AlignVCenter | Qt::TextWordWrap);
    p.setFont(f);
    p.drawText(tr, flags, caption);
}

void TvqxCustomColorButton::enterEvent(QEnterEvent *e)
{
    // A disabled button never turns hot here, but MouseEnter is still emitted for it.
    if (isEnabled()) {
        m_hot = true;
        update();
    }
    QPushButton::enterEvent(e);
    Q_EMIT MouseEnter();
}

void TvqxCustomColorButton::leaveEvent(QEvent *e)
{
    m_hot = false;
    update();
    QPushButton::leaveEvent(e);
    Q_EMIT MouseLeave();
}

void TvqxCustomColorButton::mouseMoveEvent(QMouseEvent *e)
{
    // Catches a button that was enabled while the pointer was already over it, when no new enter
    // event comes. The rectangle test matters during a press, as moves outside the button still
    // arrive then.
    if (!m_hot && rect().contains(e->position().toPoint())) {
        m_hot = true;
        update();
    }
    QPushButton::mouseMoveEvent(e);
}

void TvqxCustomColorButton::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::FontChange || e->type() == QEvent::EnabledChange)
        update();
    QPushButton::changeEvent(e);
}

// ---- TvqxColorButton --------------------------------------------------------------

TvqxColorButton::TvqxColorButton(QWidget *parent) : TvqxCustomColorButton(parent)
{
    // Connected first: the button's own click runs before anything else connected later.
    connect(this, &QAbstractButton::clicked, this, [this] { Click(); });
}

// The parent is in place before SetKind runs, which looks up the form to decide about the caption.
TvqxColorButton::TvqxColorButton(TBitBtnKind kind, QWidget *parent) : TvqxColorButton(parent) { SetKind(kind); }

QString TvqxColorButton::KindCaption(TBitBtnKind kind) { return QString::fromUtf16(Info(kind).Caption); }

int TvqxColorButton::KindModalResult(TBitBtnKind kind) { return Info(kind).ModalResult; }

// The stored kind counts only while the default flag, cancel flag and modal result still match it.
// A bkOK button later given mrRetry reports bkCustom, and Click then treats it as custom.
TBitBtnKind TvqxColorButton::Kind() const
{
    if (m_kind == bkCustom)
        return bkCustom;
    const bool defaultKind = m_kind == bkOK || m_kind == bkYes;
    const bool cancelKind = m_kind == bkCancel || m_kind == bkNo || m_kind == bkClose;
    if (defaultKind != isDefault() || cancelKind != Cancel() || m_modalResult != KindModalResult(m_kind))
        return bkCustom;
    return m_kind;
}

void TvqxColorButton::SetKind(TBitBtnKind kind)
{
    if (kind == bkOK || kind == bkYes)
        setDefault(true);
    // Esc presses a "Zamknij" button too: it is the way out of its form.
    if (kind == bkCancel || kind == bkNo || kind == bkClose)
        SetCancel(true);
    // bkCustom leaves caption, modal result and glyph as they are.
    if (kind != bkCustom) {
        const TVqxForm *form = ParentForm(this);
        // While the form is loading, a caption already set wins over the standard one; modal
        // result and glyph are still taken from the kind.
        const bool keepCaption = form && form->IsLoading() && !text().isEmpty();
        if (!keepCaption)
            setText(KindCaption(kind));
        m_modalResult = KindModalResult(kind);
    }
    m_kind = kind;
    if (kind != bkCustom)
        SetGlyph(Info(kind).Glyph);
    update();
}

void TvqxColorButton::SetCaptionGlyph(const QString &caption, TVqxGlyphType glyph)
{
    setText(caption);
    SetGlyph(glyph);
}

// Returns false when the number check or the handler raised an error, and the callers then neither
// set a modal result nor close the form. Without a handler it returns true and commits nothing.
bool TvqxColorButton::RunOnClick()
{
    // A button that confirms its form takes no number the rule refuses: the
    // box is named before the handler stores anything (a box that lets the
    // text stand would give its handler 0).
    if (m_checksNumbers && (m_modalResult == mrOk || m_modalResult == mrYes || isDefault())) {
        try {
            RefuseUnreadableNumbers(ParentForm(this));
        } catch (...) {
            HandleCurrentException();
            return false;
        }
    }
    if (!m_onClick)
        return true;
    bool done = true;
    try {
        m_onClick();
    } catch (...) {
        HandleCurrentException();
        done = false;
    }
    // A command of the button: what it changed is on disk when it ends. A
    // Cancel confirms nothing: what the form changed stays marked for saving.
    if (m_modalResult != mrCancel)
        CommitCommandChanges();
    // The commit above also runs after a handler that failed; false only tells the caller not to
    // go on.
    return done;
}

void TvqxColorButton::NormalClick()
{
    TVqxForm *form = ParentForm(this);
    // A Cancel button leaves changed data only when the user agrees.
    if (form && m_modalResult == mrCancel) {
        // Stays false when ConfirmDiscard raises an error, so an error counts as a refusal and the
        // form stays open.
        bool discard = false;
        try {
            discard = form->ConfirmDiscard();
        } catch (...) {
            HandleCurrentException();
        }
        if (!discard)
            return;
    }
    // Remembered to see whether the handler sets a result of its own. If an OK button's handler
    // sets mrCancel, the value differs afterwards and mrOk does not overwrite it.
    const int before = form ? form->result() : 0;
    if (!RunOnClick())
        return;
    // The form may be gone when OnClick closed it; ParentForm finds it again if not.
    form = ParentForm(this);
    if (form && m_modalResult != mrNone && form->result() == before)
        form->SetModalResult(m_modalResult);
}

void TvqxColorButton::Click()
{
    const TBitBtnKind kind = Kind();
    TVqxForm *form = ParentForm(this);
    const bool embedded = form && form->IsEmbedded();
    // An embedded form is closed straight away: neither OnClick nor the ConfirmDiscard call of
    // NormalClick runs on this path.
    if (kind == bkCancel && embedded) {
        try {
            form->close();
        } catch (...) {
        }
    } else if (kind == bkClose && form) {
        // A close button does not run its OnClick when it has a form, embedded or not.
        form->close();
    } else if (kind != bkCancel && kind != bkHelp && kind != bkClose && embedded && m_modalResult != mrNone) {
        // Other buttons with a modal result close an embedded form themselves once the handler
        // succeeds. Unlike NormalClick, this path sets the button's result even when the handler
        // has set another.
        if (RunOnClick()) {
            form = ParentForm(this);
            if (form) {
                form->SetModalResult(m_modalResult);
                try {
                    form->close();
                } catch (...) {
                }
            }
        }
    } else {
        // What remains: buttons outside embedded forms, and embedded ones that are bkHelp or have
        // no modal result, which run OnClick and leave the form open.
        NormalClick();
    }
    m_hot = true;
    update();
}
