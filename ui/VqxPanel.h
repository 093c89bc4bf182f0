#pragma once
// The program's plain panel and the outlook bar built of it.
//
// TvqxPanel is borderless, takes its parent's colour unless given one, can
// draw a line along its bottom, and has a filter switch: switched off it folds
// to one pixel and is disabled, keeping its unfolded width (left-docked) or
// height (any other alignment) in Tag; switched on it gets that size back.
//
// tVqxOutlook is a column of tVqxOutPanel children, each with a clickable
// title bar (objectName "lbTytul"): the active panel fills the free height
// and shows its controls, the others shrink to their title bars.
#include "ui/Panel.h"

#include <QPointer>

class TvqxClickableLabel;
class tVqxOutlook;

class TvqxPanel : public TDockPanel {
    Q_OBJECT
public:
    explicit TvqxPanel(QWidget *parent = nullptr, TAlign align = alNone);

    // Reads true when switched on, enabled and not hidden.
    virtual bool IsFilter() const;
    virtual void SetIsFilter(bool on);

    bool DownLine() const { return m_downLine; }
    virtual void SetDownLine(bool on);

    // The panel's colour (a Windows colour value); with ParentColor the parent's.
    quint32 Color() const;
    void SetColor(quint32 color);
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool on);

    // A top- or bottom-docked panel (not an outlook panel) takes the height of
    // its child controls together, plus 2.
    virtual void FitHeightToControls();

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    bool m_filter = true;
    bool m_downLine = false;
    bool m_parentColor = true;
    quint32 m_color = 0;
};

class tVqxOutPanel : public TvqxPanel {
    Q_OBJECT
public:
    explicit tVqxOutPanel(QWidget *parent = nullptr);

    QString ButtonTitle() const { return m_buttonTitle; }
    void SetButtonTitle(const QString &title);
    bool ButtonTitleBold() const { return m_buttonTitleBold; }
    void SetButtonTitleBold(bool on);
    quint32 ButtonTitleColor() const { return m_buttonTitleColor; }
    void SetButtonTitleColor(quint32 color);

    // Whether this is its outlook's active panel; setting it true makes it so.
    virtual bool Active() const;
    virtual void SetActive(bool on);
    // Makes the panel its outlook's active panel.
    virtual void TitleClick();
    // The parent when it is an outlook, else null.
    virtual tVqxOutlook *GetOutlook() const;

    TvqxClickableLabel *TitleLabel() const { return m_title; }

Q_SIGNALS:
    // The panel was made the active one.
    void PanelOpen(tVqxOutPanel *panel);

private:
    void ApplyTitleFont();

    TvqxClickableLabel *m_title;
    QString m_buttonTitle;
    bool m_buttonTitleBold = true;
    quint32 m_buttonTitleColor = 0;
};

class tVqxOutlook : public TvqxPanel {
    Q_OBJECT
public:
    explicit tVqxOutlook(QWidget *parent = nullptr, TAlign align = alNone);

    tVqxOutPanel *ActivePanel() const { return m_activePanel; }
    // On a change: the panel's PanelOpen, then the outlook's, then (with
    // GetPanelColor) the panel's colour; the panels are laid out in any case.
    void SetActivePanel(tVqxOutPanel *panel);
    // Title bars as framed buttons (true) or as underlined lines.
    bool ButtonType() const { return m_buttonType; }
    void SetButtonType(bool on);
    // Height of each title bar; 0 counts as 21.
    int ButtonHeight() const { return m_buttonHeight; }
    void SetButtonHeight(int height);
    bool GetPanelColor = false;

    // Sizes the panels: the active one gets the free height, the others their title bars.
    virtual void LayoutPanels();
    // Makes every panel active in turn, then the active one again.
    virtual void InitPanels();

Q_SIGNALS:
    void PanelOpen(tVqxOutlook *outlook);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    QList<tVqxOutPanel *> Panels() const;

    QPointer<tVqxOutPanel> m_activePanel;
    bool m_buttonType = true;
    int m_buttonHeight = 21;
    bool m_initialising = false;
};
