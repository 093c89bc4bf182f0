#pragma once
// The push button of every dialog: drawn by the program itself with a glyph
// before the caption, a rounded frame and a face that lightens under the
// mouse and darkens when pressed; the caption as plain text, as cell markup
// (HtmlAware) or in two parts "short|long" (the long part right-aligned in
// normal weight, the short one left-aligned).
//
// Kinds give the usual buttons their Polish caption, modal result, default or
// cancel role and glyph (bkOK "OK" 1, bkCancel "Anuluj" 2, bkYes "&Tak" 6,
// bkNo "&Nie" 7, bkClose "&Zamknij", which Esc presses too …). Kind reads bkCustom as soon as Default, Cancel or
// ModalResult no longer match the kind that was set.
//
// The click handler is OnClick (not QAbstractButton::clicked, which fires
// before the button has done its part). A click:
//  - Cancel kind on a form embedded in a panel: the form closes;
//  - Close kind: the form the button lies on closes;
//  - any other kind with a modal result on an embedded form: OnClick, then
//    the form's modal result is set and the form closes;
//  - otherwise: OnClick, then the form's modal result becomes the button's.
// A button that confirms its form (the default button, or one whose modal
// result is OK or "Tak") first refuses a number box of the form that holds a
// text the typed-number rule refuses (RefuseUnreadableNumbers, CurrencyEdit.h):
// OnClick does not run and the form stays open with the box named.
// An error raised by OnClick goes to the application-wide handler and stops
// the click there, so a form that validates its entries in OnClick stays open
// with them; a handler that sets the form's modal result itself keeps its
// choice. Help buttons run OnClick (the program has no help viewer).
#include "ui/GlyphStore.h"

#include <QPushButton>

#include <functional>
#include <memory>

class TCellMarkupRenderer;

enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };

class TvqxCustomColorButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(bool Cancel READ Cancel WRITE SetCancel)
public:
    explicit TvqxCustomColorButton(QWidget *parent = nullptr);
    ~TvqxCustomColorButton() override;

    TVqxGlyphType Glyph() const { return m_glyph; }
    virtual void SetGlyph(TVqxGlyphType glyph);
    // A "\n" (backslash and n) of the caption is a blank on a single line,
    // else a line break.
    bool SingleLine() const { return m_singleLine; }
    void SetSingleLine(bool on);
    bool BoldWhenDefault() const { return m_boldWhenDefault; }
    void SetBoldWhenDefault(bool on);
    bool HtmlAware() const { return m_htmlAware; }
    void SetHtmlAware(bool on);
    bool HtmlCenterText() const { return m_htmlCenterText; }
    void SetHtmlCenterText(bool on);
    bool LeftText() const { return m_leftText; }
    void SetLeftText(bool on);
    int InnerBorder() const { return m_innerBorder; }
    void SetInnerBorder(int pixels);
    // The face colour (a Windows colour value, clBtnFace unless set).
    quint32 Color() const { return m_color; }
    void SetColor(quint32 color);
    // With ParentColor the button leaves its background to its parent.
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool on);
    // Esc presses the cancel button of a form.
    bool Cancel() const { return m_cancel; }
    void SetCancel(bool on) { m_cancel = on; }
    bool Default() const { return isDefault(); }
    void SetDefault(bool on) { setDefault(on); }

    bool IsHot() const { return m_hot; }

    // Wide enough for the glyph, the frame and the caption in bold ("short|
    // long": both parts with a gap), so no caption is cut.
    QSize sizeHint() const override;

    // Draws the button into the painter (the owner-drawn face).
    virtual void DrawButton(QPainter &p, const QRect &rect, bool pressed, bool focused);

Q_SIGNALS:
    void MouseEnter();
    void MouseLeave();

protected:
    void paintEvent(QPaintEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void changeEvent(QEvent *e) override;

    bool m_hot = false;

private:
    TVqxGlyphType m_glyph = b_None;
    bool m_singleLine = true;
    bool m_boldWhenDefault = true;
    bool m_htmlAware = false;
    bool m_htmlCenterText = false;
    bool m_leftText = false;
    int m_innerBorder = 2;
    quint32 m_color;
    bool m_parentColor = false;
    bool m_cancel = false;
    std::unique_ptr<TCellMarkupRenderer> m_renderer;
};

class TvqxColorButton : public TvqxCustomColorButton {
    Q_OBJECT
public:
    explicit TvqxColorButton(QWidget *parent = nullptr);
    TvqxColorButton(TBitBtnKind kind, QWidget *parent);

    // The kind; bkCustom once Default, Cancel or ModalResult were changed from it.
    TBitBtnKind Kind() const;
    // Sets Default (OK, Yes) or Cancel (Cancel, No), the kind's caption (kept
    // while the form is still being built and the button has one), its modal
    // result and its glyph. bkCustom changes nothing but the stored kind.
    void SetKind(TBitBtnKind kind);
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int result) { m_modalResult = result; }
    virtual void SetCaptionGlyph(const QString &caption, TVqxGlyphType glyph);

    // The click handler (see the header comment).
    void SetOnClick(std::function<void()> handler) { m_onClick = std::move(handler); }

    // The caption, modal result and glyph of a kind.
    static QString KindCaption(TBitBtnKind kind);
    static int KindModalResult(TBitBtnKind kind);

protected:
    // The click of the button's kind.
    virtual void Click();
    // Whether a click that confirms first refuses the unreadable number
    // boxes of the form (on unless a button checks them at its own step).
    void SetChecksNumbers(bool on) { m_checksNumbers = on; }

private:
    // OnClick inside the guard: false when it raised.
    bool RunOnClick();
    void NormalClick();

    bool m_checksNumbers = true;
    TBitBtnKind m_kind = bkCustom;
    int m_modalResult = 0;
    std::function<void()> m_onClick;
};
