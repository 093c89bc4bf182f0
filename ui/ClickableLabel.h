#pragma once
// The label of nearly every form and the status line.
//
// TvqxClickableLabel draws an optional glyph before its caption, the caption
// as plain text or as cell markup (HtmlAware), a second right-aligned column
// (the part after a single '|' of a line; "||" shows one literal '|'), lines
// and bands above and below, a rounded frame, and, as a status line, a wait,
// warning, information or help glyph with a message or a progress bar with a
// percentage. It acts as a link, a button (the Clicked signal), a drop-down
// menu or a fold-out switch for its focus control.
//
// Lines of a caption are separated by CR LF. Colours are Windows colour values
// ($00BBGGRR, ui/WinColors.h); clNone as DownLineColor means the font colour.
//
// The click handler is OnClick (set with SetOnClick); a label is clickable
// when it has one, a drop-down menu or a focus control. Handlers run inside
// the slot guard: an error they raise goes to the application-wide handler.
//
// Links: a label that is not clickable but holds "<a href=\"…\">" follows its
// first link on a left press. Only http, https and mailto addresses are handed
// to the desktop; every other address (internal schemes, file: addresses,
// program paths) is only reported through LinkClicked, for the owning control
// to decide.
//
// TVqxInfoLabel is the small help button that shows its InfoText in the
// message dialog; TvqxSeparator is a one-pixel coloured line.
#include "ui/GlyphStore.h"
#include "ui/VqxForm.h"

#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class TCellMarkupRenderer;
class QAction;

// One line of a label's caption: the text before the first '|' on the left,
// the text after it right-aligned. A line holding "||" has no right part and
// shows each "||" as one '|'.
struct TLabelLine {
    QString Left;
    QString Right;
    bool HasRight = false;
};
TLabelLine SplitLabelLine(const QString &line);

class TvqxClickableLabel : public QWidget, public TLoadedControl {
    Q_OBJECT
public:
    explicit TvqxClickableLabel(QWidget *parent = nullptr);
    ~TvqxClickableLabel() override;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);

    TVqxGlyphType Glyph() const { return m_glyph; }
    virtual void SetGlyph(TVqxGlyphType glyph);

    bool HtmlAware() const { return m_htmlAware; }
    void SetHtmlAware(bool on);
    bool HtmlCenterText() const { return m_htmlCenterText; }
    void SetHtmlCenterText(bool on);
    // Setting the frame also clears DownLine and DownUpLine.
    bool Border() const { return m_border; }
    void SetBorder(bool on);
    int InnerBorder() const { return m_innerBorder; }
    void SetInnerBorder(int pixels);
    bool DownLine() const { return m_downLine; }
    void SetDownLine(bool on);
    bool DownUpLine() const { return m_downUpLine; }
    void SetDownUpLine(bool on);
    bool DownSpace() const { return m_downSpace; }
    void SetDownSpace(bool on);
    bool DownUpSpace() const { return m_downUpSpace; }
    void SetDownUpSpace(bool on);
    int DownSpaceHeight() const { return m_downSpaceHeight; }
    void SetDownSpaceHeight(int pixels);
    quint32 DownLineColor() const { return m_downLineColor; }
    void SetDownLineColor(quint32 color);
    bool BoldRight() const { return m_boldRight; }
    void SetBoldRight(bool on);
    bool DropArrowRight() const { return m_dropArrowRight; }
    void SetDropArrowRight(bool on);
    int LineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(int pixels);
    bool Hover() const { return m_hover; }
    void SetHover(bool on);
    // The menu the label drops down; cleared when the menu is destroyed.
    QMenu *DropDownMenu() const { return m_dropDownMenu; }
    void SetDropDownMenu(QMenu *menu);
    // Menu items write their text into the focus control (an edit or combo box).
    bool ActAsComboToEdit() const { return m_actAsComboToEdit; }
    void SetActAsComboToEdit(bool on) { m_actAsComboToEdit = on; }

    // Kept for the form descriptions; the label's own drawing does not use them.
    bool ArrowRight = false;
    bool ArrowRightDouble = false;
    bool DropDownArrowLeft = false;
    bool DotLeft = false;
    bool HoverUnderline = false;
    quint32 HoverFontColor = 0;
    quint32 Font2Color;

    // The usual label properties. Alignment holds the horizontal alignment of
    // the text and its vertical layout (top, centre or bottom).
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment);
    // The label grows to its text: its height (unless docked left, right or
    // to the client) and its width (unless docked top, bottom or to the
    // client; the width only ever grows).
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool on);
    // A line of a plain caption too long for the label ends in "…" at the
    // label's edge instead of running on below it (a one-line strip).
    bool Elided() const { return m_elided; }
    void SetElided(bool on);
    // An '&' of a plain caption marks the accelerator character.
    bool ShowAccelChar() const { return m_showAccelChar; }
    void SetShowAccelChar(bool on);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on);
    // The background colour; with ParentColor the parent's background.
    quint32 Color() const;
    void SetColor(quint32 color);
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool on);
    // The colour of the text (the font's colour), a Windows colour value.
    quint32 FontColor() const;
    void SetFontColor(quint32 color);
    QWidget *FocusControl() const { return m_focusControl; }
    void SetFocusControl(QWidget *control);

    // The end-of-construction pass: a stored ActAsComboToEdit is switched off
    // and the focus control cleared.
    void Loaded() override;

    // The click handler, and the one other controls that use the label as
    // their caption call (OnItemChange).
    void SetOnClick(std::function<void()> handler);
    bool HasOnClick() const { return bool(m_onClick); }
    void SetOnItemChange(std::function<void()> handler) { m_onItemChange = std::move(handler); }
    void ItemChange();

    // Clickable: OnClick, a menu or a focus control is set.
    bool IsClickable() const;
    bool IsHot() const { return m_hot; }
    bool IsPressed() const { return m_pressed; }

    // Shows the focus control when hidden and hides it when shown (not with ActAsComboToEdit).
    virtual void ToggleFocusControl();
    // The caption holds "<a href=\"" (ignoring case).
    virtual bool HasLink() const;
    // Follows the first link of the caption (see the header comment).
    virtual void OpenLink();
    // Pops the menu up below the label: right-aligned at its right edge when
    // the label has OnClick, else left-aligned at its left edge.
    virtual void DropDown();
    virtual bool HasItemChange() const;
    // The drop-down menu when set, else OnClick when set, else the focus
    // control gets the focus. The accelerator character runs it too.
    virtual void Activate();
    virtual void SetTextAndGlyph(const QString &text, TVqxGlyphType glyph);

    // The status line. ShowProgress(position, count, text): count 0 clears the
    // progress and shows the text busy; otherwise, unless the same position of
    // the same count is shown already, the caption becomes text + "  - wykonano
    // " + the percentage (rounded, halves to even) + "%" with the wait glyph.
    virtual void ShowProgress(int position, int count, const QString &text);
    // The text (when not empty) with the wait glyph; the caption and glyph
    // before it are kept for RestoreText unless the wait glyph is shown
    // already. Repaints at once and lets pending paint work run (nothing
    // else: neither user input nor timers and posted calls, so a long
    // operation is never re-entered from the middle of its work).
    virtual void ShowWait(const QString &text);
    // The same without painting at once: for work that goes on in a later
    // turn of the event loop, which paints the text before it.
    void MarkWait(const QString &text);
    virtual void ShowWarning(const QString &text);
    virtual void ShowInfo(const QString &text);
    virtual void ShowHelp(const QString &text);
    // The saved glyph back; the caption the text, else the saved caption.
    virtual void RestoreText(const QString &text);
    // The progress shown (both 0 when none), and ending it without a repaint.
    int ProgressPosition() const { return m_progressPosition; }
    int ProgressCount() const { return m_progressCount; }
    void ResetProgress();

    // Height and width the label needs for its caption (see AutoSize).
    int ContentHeight() const;
    int ContentWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void DoubleClicked();
    // A link the desktop is not asked to open.
    void LinkClicked(const QString &address);

protected:
    // The click: not pressed, toggle the focus control, then OnClick unless a menu is set.
    virtual void Click();
    // What a leaf item of the drop-down menu does when it has no handler of
    // its own: with ActAsComboToEdit its hint (else its caption) becomes the
    // text of the focus control; else a hint "short|long" is raised as an
    // error (shown by the application-wide handler).
    virtual void MenuItemClick(QAction *item);
    // OnClick inside the guard.
    void RunOnClick();

    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void changeEvent(QEvent *e) override;

    // Repaints and re-fits an auto-sized label.
    void Changed();
    void UpdateAutoSize();

private:
    int TextPass(QPainter *painter, QRect &r, QFont font) const;
    TLabelLine ShownLine(const QString &line) const;
    int LineRoutine(QPainter *painter, const QString &line, int lineNo, int lineCount, QRect &r,
                    const QFont &font, const QColor &textColor) const;
    void DrawArrows(QPainter &p, QRect &r, const QColor &color) const;
    void UpdateAccelerator();
    void SaveState();
    QColor TextColor() const;
    bool LinkUnderMouse() const;

    QString m_caption;
    TVqxGlyphType m_glyph = b_None;
    bool m_htmlAware = false;
    bool m_htmlCenterText = false;
    bool m_border = false;
    int m_innerBorder = 0;
    bool m_downLine = false;
    bool m_downUpLine = false;
    bool m_downSpace = false;
    bool m_downUpSpace = false;
    int m_downSpaceHeight = 4;
    quint32 m_downLineColor = 0;
    bool m_boldRight = false;
    bool m_dropArrowRight = false;
    int m_lineSpacing = 0;
    bool m_hover = false;
    QPointer<QMenu> m_dropDownMenu;
    bool m_actAsComboToEdit = false;

    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignTop;
    bool m_autoSize = true;
    bool m_wordWrap = false;
    bool m_elided = false;
    bool m_showAccelChar = true;
    bool m_transparent = false;
    quint32 m_color = 0;
    bool m_parentColor = true;
    QPointer<QWidget> m_focusControl;
    int m_shortcutId = 0;

    bool m_hot = false;
    bool m_pressed = false;
    bool m_cursorSaved = false;
    QCursor m_savedCursor;
    QString m_savedCaption;
    TVqxGlyphType m_savedGlyph = b_None;
    int m_progressPosition = 0;
    int m_progressCount = 0;

    std::function<void()> m_onClick;
    std::function<void()> m_onItemChange;
    std::unique_ptr<TCellMarkupRenderer> m_renderer;
};

// A small help button: its InfoText is shown in the message dialog with the
// information look on a click.
class TVqxInfoLabel : public TvqxClickableLabel {
    Q_OBJECT
public:
    explicit TVqxInfoLabel(QWidget *parent = nullptr);

    const QStringList &InfoText() const { return m_infoText; }
    void SetInfoText(const QStringList &lines) { m_infoText = lines; }

protected:
    void Click() override;

private:
    QStringList m_infoText;
};

// A one-pixel coloured line ($737C2E), docked left unless docked otherwise.
class TvqxSeparator : public QWidget {
    Q_OBJECT
public:
    explicit TvqxSeparator(QWidget *parent = nullptr);

    quint32 Color() const { return m_color; }
    void SetColor(quint32 color);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    quint32 m_color = 0x737C2E;
};
