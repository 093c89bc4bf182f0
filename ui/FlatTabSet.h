#pragma once
// The flat tab bar of most forms and of every wizard: a painted strip of tabs
// with cell-markup captions and optional pictures, hot-tracked under the
// mouse, scrolled through arrow areas (24 pixels at either end) when the tabs
// do not fit, hanging from the top edge (Gorny) or standing on the bottom
// edge (Dolny), with the current tab's description written at the right.
//
// A tab text reads [image number ":"] caption ["|" description]. The caption
// is shown on the tab: the text before '|', and of it, when it holds ':' and
// no '<', the part after the first ':'. The number selects a picture of the
// image list. The description goes to the right-hand text (":: " +
// description) and to the information label.
//
// Choosing a tab turns the notebook and the second notebook to that page,
// writes the long part of the page name into the information label, moves
// every wizard step tree and selects the node of every notebook tree view on
// the same form that point to this bar, then runs OnClick (inside the slot
// guard).
//
// Colours are Windows colour values ($00BBGGRR). Color follows the parent's
// background while ParentColor is on.
#include "ui/Notebook.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class TCellMarkupRenderer;

enum tVqxTabStyle { Gorny, Dolny };

class TvqxCustomTabSetFlat : public QWidget {
    Q_OBJECT
public:
    // Width of each scroll arrow area.
    static constexpr int ArrowWidth = 24;

    explicit TvqxCustomTabSetFlat(QWidget *parent = nullptr);
    ~TvqxCustomTabSetFlat() override;

    // The tabs; setting them selects tab 0.
    const QStringList &Items() const { return m_items; }
    void SetItems(const QStringList &items);
    // The current tab, -1 none. A value below -1 or not below the number of
    // tabs becomes 0; a change runs the click processing and OnClick.
    int TabIndex() const { return m_tabIndex; }
    virtual void SetTabIndex(int index);

    tVqxTabStyle VqxStyle() const { return m_style; }
    virtual void SetVqxStyle(tVqxTabStyle style);
    int Margin() const { return m_margin; }
    virtual void SetMargin(int pixels);
    int TextMargin() const { return m_textMargin; }
    virtual void SetTextMargin(int pixels);
    int StartMargin() const { return m_startMargin; }
    void SetStartMargin(int pixels);
    int EndMargin() const { return m_endMargin; }
    void SetEndMargin(int pixels);
    // Height of the tabs; at least 17 is used.
    int MaxTabHeight() const { return m_maxTabHeight; }
    void SetMaxTabHeight(int pixels);
    bool Hover() const { return m_hover; }
    void SetHover(bool on);
    bool DownLine() const { return m_downLine; }
    virtual void SetDownLine(bool on);
    bool DownUpLine() const { return m_downUpLine; }
    virtual void SetDownUpLine(bool on);
    quint32 DownLineColor() const { return m_downLineColor; }
    void SetDownLineColor(quint32 color);
    quint32 SelectedColor() const { return m_selectedColor; }
    void SetSelectedColor(quint32 color);
    quint32 SelectedFontColor() const { return m_selectedFontColor; }
    void SetSelectedFontColor(quint32 color);
    quint32 UnselectedFontColor() const { return m_unselectedFontColor; }
    void SetUnselectedFontColor(quint32 color);
    // Kept for the form descriptions; the drawing does not use them.
    quint32 UnselectedColor = 0x3A1EC4;
    bool FrameStyle = false;
    // Only the selected tab is measured bold.
    bool Scisniete() const { return m_scisniete; }
    void SetScisniete(bool on);
    // The selected tab also covers the margin.
    bool MaxiSelect() const { return m_maxiSelect; }
    void SetMaxiSelect(bool on);
    // The description of the current tab at the right.
    bool InfoZprawej() const { return m_infoZprawej; }
    void SetInfoZprawej(bool on);
    // The pictures of "N:" tabs (N counts from 0).
    const QList<QPixmap> &ImageList() const { return m_images; }
    void SetImageList(const QList<QPixmap> &images);

    quint32 Color() const;
    void SetColor(quint32 color);
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool on);

    // Scroll position (the first tab shown) and the tab under the mouse (-1 none).
    int FirstVisibleTab() const { return m_firstVisible; }
    void SetFirstVisibleTab(int tab);
    int HotTab() const { return m_hotTab; }

    // "<img src=\"idx:N\" align=\"top\"> " when the text before the first ':'
    // is a number N, else empty.
    virtual QString ImageTag(const QString &item) const;
    // The caption shown on a tab (see the header comment).
    static QString TabCaption(const QString &item);
    // The parts of a tab text around its first '|' (long part empty without one).
    static QString ShortPart(const QString &item);
    static QString LongPart(const QString &item);
    // Drawn width of a tab: picture, caption and twice TextMargin.
    virtual int TabWidth(int tab) const;
    // The last tab that fits from the first visible one (at least that one).
    virtual int LastVisibleTab() const;
    // The rectangle of a tab shown, empty for one not shown; -1 gives the client area.
    QRect TabRect(int tab) const;
    int TabAt(const QPoint &pos) const;
    // Some tabs are hidden at the right.
    bool HiddenAtRight() const;

    // The right-hand text: ":: " + the current tab's description, "::" without one.
    QString InfoText() const;
    // The hint of the bar for its current tab.
    QString HintText() const;

    virtual void NextTab();
    virtual void PreviousTab();

    void SetOnClick(std::function<void()> handler) { m_onClick = std::move(handler); }
    // A mouse click on the tab already chosen (which changes nothing, so
    // OnClick does not run).
    void SetOnChosenTabClick(std::function<void()> handler) { m_onChosenTabClick = std::move(handler); }

    QSize sizeHint() const override;

protected:
    // What choosing a tab does besides repainting (see the header comment).
    virtual void ClickProcessing() {}
    virtual void DrawTab(QPainter &p, QRect rect, bool selected, int tab);

    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void changeEvent(QEvent *e) override;

    QFont TabFont(bool bold) const;
    TCellMarkupRenderer &Renderer() const { return *m_renderer; }

private:
    void SetHotTab(int tab);
    void UpdateHint();

    QStringList m_items;
    int m_tabIndex = -1;
    tVqxTabStyle m_style = Gorny;
    int m_margin = 5;
    int m_textMargin = 5;
    int m_startMargin = 5;
    int m_endMargin = 0;
    int m_maxTabHeight = 0;
    bool m_hover = true;
    bool m_downLine = true;
    bool m_downUpLine = false;
    quint32 m_downLineColor = 0x000000;
    quint32 m_selectedColor = 0xFFFFFF;
    quint32 m_selectedFontColor = 0x000000;
    quint32 m_unselectedFontColor = 0x000000;
    bool m_scisniete = true;
    bool m_maxiSelect = false;
    bool m_infoZprawej = true;
    QList<QPixmap> m_images;
    quint32 m_color = 0;
    bool m_parentColor = true;
    int m_firstVisible = 0;
    int m_hotTab = -1;
    std::function<void()> m_onClick;
    std::function<void()> m_onChosenTabClick;
    std::unique_ptr<TCellMarkupRenderer> m_renderer;
};

class TvqxTabSetFlat : public TvqxCustomTabSetFlat {
    Q_OBJECT
public:
    explicit TvqxTabSetFlat(QWidget *parent = nullptr);

    TNotebook *Notebook() const { return m_notebook; }
    // Stores the notebook; the tabs become its page names ('<' read as '|');
    // the current tab stays current while a tab of that number is there.
    virtual void SetNotebook(TNotebook *notebook);
    TNotebook *Notebook2() const { return m_notebook2; }
    virtual void SetNotebook2(TNotebook *notebook);
    QWidget *InfoLabel() const { return m_infoLabel; }
    void SetInfoLabel(QWidget *label) { m_infoLabel = label; }

protected:
    void ClickProcessing() override;

private:
    QPointer<TNotebook> m_notebook;
    QPointer<TNotebook> m_notebook2;
    QPointer<QWidget> m_infoLabel;
};
