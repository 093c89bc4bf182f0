/*
 * Implements a dockable panel that can fold to one pixel and, built on it, an accordion of titled
 * panels of which at most one is open. A title click finds the outlook through the panel's parent;
 * SetActivePanel then records the panel, emits the open signals and lets LayoutPanels share out
 * the height. That layout reads the outlook's current height, colour and active panel, so these
 * must be set before it runs. A resize goes through InitPanels, which opens the panels in turn and
 * then goes back to the earlier one.
 */
#include "ui/VqxPanel.h"

#include "core/TextMarkup.h"
#include "ui/ClickableLabel.h"
#include "ui/SlotGuard.h"
#include "ui/WinColors.h"

#include <QPainter>

#include <exception>

namespace {

// Red goes into the low byte, then green, then blue: red 255, green 128, blue 0 gives 0x0080FF.
// Alpha is dropped.
quint32 WinFromColor(const QColor &c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

// The Enabled and Visible of the control itself, whatever its parents are.
bool OwnEnabled(const QWidget *w) { return !w->testAttribute(Qt::WA_Disabled); }
// Qt also reports a child that has not been shown yet as hidden, so hidden counts here only after
// an explicit show or hide.
bool OwnVisible(const QWidget *w) { return !(w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide)); }

// Direct children only; dialogs and other windows parented to the widget take no room in it and
// are left out.
QList<QWidget *> ChildControls(const QWidget *w)
{
    QList<QWidget *> list;
    for (QObject *o : w->children())
        if (auto *c = qobject_cast<QWidget *>(o); c && !c->isWindow())
            list.append(c);
    return list;
}

} // namespace

// ---- TvqxPanel --------------------------------------------------------------------

TvqxPanel::TvqxPanel(QWidget *parent, TAlign align) : TDockPanel(parent, align) {}

bool TvqxPanel::IsFilter() const { return m_filter && OwnEnabled(this) && OwnVisible(this); }

// Tag holds the unfolded size while the panel is folded: a left-docked panel 200 wide gets Tag
// 200, width 1 and is disabled when switched off, and is 200 wide again when switched on. Any
// other alignment does the same with the height.
void TvqxPanel::SetIsFilter(bool on)
{
    if (on == m_filter)
        return;
    const bool leftDocked = Align() == alLeft;
    if (on) {
        if (!(OwnEnabled(this) && OwnVisible(this))) {
            if (leftDocked)
                resize(Tag(), height());
            else
                resize(width(), Tag());
            setEnabled(true);
        }
        m_filter = true;
    } else {
        // Read before m_filter is cleared, because IsFilter depends on it. A panel already
        // disabled or hidden skips the folding, so a width of 1 does not replace the size kept in
        // Tag.
        const bool wasFilter = IsFilter();
        m_filter = false;
        if (wasFilter) {
            if (leftDocked) {
                SetTag(width());
                resize(1, height());
            } else {
                SetTag(height());
                resize(width(), 1);
            }
            setEnabled(false);
        }
    }
}

void TvqxPanel::SetDownLine(bool on)
{
    m_downLine = on;
    update();
}

quint32 TvqxPanel::Color() const
{
    if (!m_parentColor)
        return m_color;
    // A panel without a parent falls back to its own palette.
    const QWidget *p = parentWidget();
    const QWidget *from = p ? p : this;
    return WinFromColor(from->palette().color(from->backgroundRole()));
}

void TvqxPanel::SetColor(quint32 color)
{
    m_color = color;
    m_parentColor = false;
    QPalette p = palette();
    p.setColor(QPalette::Window, ColorFromWin(color));
    setPalette(p);
    setAutoFillBackground(true);
    update();
}

void TvqxPanel::SetParentColor(bool on)
{
    if (on == m_parentColor)
        return;
    if (on) {
        m_parentColor = true;
        setAutoFillBackground(false);
        setPalette(QPalette());
        update();
    } else {
        // Color() is evaluated while m_parentColor is still true, so the parent's present colour
        // becomes the panel's own and stays when the parent's changes later.
        SetColor(Color());
    }
}

void TvqxPanel::FitHeightToControls()
{
    const TAlign align = Align();
    // Other alignments do not have their height set here, and the height of a tVqxOutPanel belongs
    // to the outlook's LayoutPanels.
    if ((align != alTop && align != alBottom) || qobject_cast<tVqxOutPanel *>(this))
        return;
    // Children of 21 and 30 pixels give 2 + 21 + 30 = 53; hidden ones count too.
    int h = 2;
    for (const QWidget *c : ChildControls(this))
        h += c->height();
    if (h != height())
        resize(width(), h);
}

void TvqxPanel::paintEvent(QPaintEvent *e)
{
    TDockPanel::paintEvent(e);
    if (m_downLine) {
        QPainter p(this);
        p.setPen(Qt::black);
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
    }
}

// ---- tVqxOutPanel -----------------------------------------------------------------

tVqxOutPanel::tVqxOutPanel(QWidget *parent) : TvqxPanel(parent, alTop), m_title(new TvqxClickableLabel(this))
{
    m_title->setObjectName(QStringLiteral("lbTytul"));
    m_title->SetAutoSize(false);
    m_title->SetCaption(QString());
    m_title->SetHover(true);
    m_title->SetDownSpaceHeight(4);
    m_title->SetDownSpace(true);
    m_title->HoverUnderline = true;
    m_title->SetGlyph(b_None);
    m_title->SetInnerBorder(0);
    m_title->DotLeft = true;
    m_title->resize(m_title->width(), 21);
    ApplyTitleFont();
    ::SetAlign(m_title, alTop);
    m_title->SetOnClick([this] { TitleClick(); });
}

void tVqxOutPanel::ApplyTitleFont()
{
    QFont f = font();
    f.setFamily(QStringLiteral("Tahoma"));
    f.setBold(m_buttonTitleBold);
    m_title->setFont(f);
    m_title->SetFontColor(m_buttonTitleColor);
}

void tVqxOutPanel::SetButtonTitle(const QString &title)
{
    m_buttonTitle = title;
    m_title->SetCaption(title);
}

void tVqxOutPanel::SetButtonTitleBold(bool on)
{
    m_buttonTitleBold = on;
    ApplyTitleFont();
}

void tVqxOutPanel::SetButtonTitleColor(quint32 color)
{
    m_buttonTitleColor = color;
    ApplyTitleFont();
}

tVqxOutlook *tVqxOutPanel::GetOutlook() const { return qobject_cast<tVqxOutlook *>(parentWidget()); }

bool tVqxOutPanel::Active() const
{
    const tVqxOutlook *outlook = GetOutlook();
    return outlook && outlook->ActivePanel() == this;
}

// Switching off does nothing: a panel closes when the outlook activates another one or none.
void tVqxOutPanel::SetActive(bool on)
{
    if (on && !Active())
        if (tVqxOutlook *outlook = GetOutlook())
            outlook->SetActivePanel(this);
}

void tVqxOutPanel::TitleClick()
{
    if (tVqxOutlook *outlook = GetOutlook())
        outlook->SetActivePanel(this);
}

// ---- tVqxOutlook ------------------------------------------------------------------

tVqxOutlook::tVqxOutlook(QWidget *parent, TAlign align) : TvqxPanel(parent, align) {}

QList<tVqxOutPanel *> tVqxOutlook::Panels() const
{
    QList<tVqxOutPanel *> list;
    for (QObject *o : children())
        if (auto *p = qobject_cast<tVqxOutPanel *>(o))
            list.append(p);
    return list;
}

void tVqxOutlook::SetActivePanel(tVqxOutPanel *panel)
{
    if (panel == m_activePanel)
        return;
    // Set before the signals, so handlers already see the panel as active. With a null panel no
    // signal is sent and the layout closes them all.
    m_activePanel = panel;
    std::exception_ptr error;
    if (panel) {
        try {
            Q_EMIT panel->PanelOpen(panel);
            Q_EMIT PanelOpen(this);
            if (GetPanelColor)
                SetColor(panel->Color());
        } catch (...) {
            // Held back until the layout is done, so a failing handler cannot leave the panels
            // sized for the previous active one.
            error = std::current_exception();
        }
    }
    LayoutPanels();
    if (error)
        std::rethrow_exception(error);
}

void tVqxOutlook::SetButtonType(bool on)
{
    m_buttonType = on;
    try {
        LayoutPanels();
    } catch (...) {
    }
}

void tVqxOutlook::SetButtonHeight(int height)
{
    m_buttonHeight = height;
    try {
        LayoutPanels();
    } catch (...) {
    }
}

void tVqxOutlook::LayoutPanels()
{
    if (m_buttonHeight == 0)
        m_buttonHeight = 21;
    const QList<tVqxOutPanel *> panels = Panels();
    const qint64 titles = qint64(m_buttonHeight) * panels.size();
    // With height 400 and five titles of 21, free is 400 - 105 = 295: the open panel gets 295 + 21
    // = 316 and the other four 21 each, 400 together.
    qint64 free = parentWidget() ? height() - titles : 0;
    if (free < 0 || free > INT_MAX)
        free = 0;
    // Without room beyond the titles, or without a parent, panels keep their sizes and looks.
    if (free == 0)
        return;
    const QColor own = ColorFromWin(Color());
    const quint32 color = own.isValid() ? WinFromColor(own) : 0;
    for (tVqxOutPanel *panel : panels) {
        // Caught per panel, so an error in one does not stop the layout of the rest.
        try {
            TvqxClickableLabel *title = panel->TitleLabel();
            QFont f = title->font();
            if (panel == m_activePanel) {
                panel->resize(panel->width(), int(free) + m_buttonHeight);
                title->resize(title->width(), m_buttonHeight);
                title->SetGlyph(b_Strzalka);
                f.setBold(true);
                title->setFont(f);
                title->SetBorder(false);
                title->SetDownLine(true);
                title->SetColor(quint32(LighterColor(LighterColor(int(color)))));
                for (QWidget *c : ChildControls(panel))
                    c->show();
            } else {
                panel->resize(panel->width(), m_buttonHeight);
                title->resize(title->width(), m_buttonHeight);
                title->SetGlyph(b_OnOff);
                title->DotLeft = !m_buttonType;
                f.setBold(m_buttonType);
                title->setFont(f);
                title->SetColor(quint32(DarkerColor(int(color))));
                title->SetBorder(m_buttonType);
                title->SetDownLine(!m_buttonType);
                // The title stays visible, since clicking it is how the user opens the panel
                // again.
                for (QWidget *c : ChildControls(panel))
                    if (c != title)
                        c->hide();
            }
        } catch (...) {
        }
    }
}

// Activating each panel sends its PanelOpen. With A, B, C and B active, the order is A, B, C, B.
void tVqxOutlook::InitPanels()
{
    if (m_initialising)
        return;
    // Keeps a resize caused by a handler from starting a second round inside this one.
    m_initialising = true;
    try {
        const QPointer<tVqxOutPanel> previous = m_activePanel;
        for (tVqxOutPanel *panel : Panels())
            SetActivePanel(panel);
        SetActivePanel(previous);
    } catch (...) {
        // Cleared on failure too, otherwise later calls would return at the check above.
        m_initialising = false;
        throw;
    }
    m_initialising = false;
}

void tVqxOutlook::resizeEvent(QResizeEvent *e)
{
    TvqxPanel::resizeEvent(e);
    GuardedCall([this] { InitPanels(); });
}
