#pragma once
// The tab bar over a notebook and the tree of a notebook's pages.
//
// TvqxTabSet takes its tabs from the short parts of its notebook's page names
// ("short|long", '<' standing for '|'). Whenever its current tab changes it
// turns the notebook and the second notebook to that page, writes the long
// part of the page name into the information label, and then runs OnClick.
// Tabs hang from the top edge; when they do not fit, two arrow buttons at the
// right scroll them (FirstIndex is the first tab shown). A left press on a
// tab makes it current at once; a press beside every tab changes nothing.
//
// TvqxNotebookTreeView lists the same pages as nodes, one per page, whose
// state index (PageStateRole) is the page number. Choosing a node turns the
// linked tab set, flat tab set and notebook. Node texts are cell markup.
//
// All links are cleared when the linked control is destroyed. Handlers run
// inside the slot guard.
#include "ui/Notebook.h"

#include <QPointer>
#include <QStringList>
#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <memory>

class TvqxTabSetFlat;
class TCellMarkupRenderer;

// Sets the caption of an information label: a TvqxClickableLabel or a QLabel.
void SetInfoLabelCaption(QWidget *label, const QString &caption);

class TvqxTabSet : public QWidget {
    Q_OBJECT
public:
    explicit TvqxTabSet(QWidget *parent = nullptr);

    // The tab captions. Setting them keeps the current tab when it still
    // exists, else no tab is current; the first tab is shown first.
    const QStringList &Tabs() const { return m_tabs; }
    void SetTabs(const QStringList &tabs);
    // The current tab, -1 none. Values outside -1 .. count - 1 change nothing.
    int TabIndex() const { return m_tabIndex; }
    void SetTabIndex(int index);
    // The first tab shown (scroll position).
    int FirstIndex() const { return m_firstIndex; }
    void SetFirstIndex(int index);

    TNotebook *Notebook() const { return m_notebook; }
    // Stores the notebook and makes a tab of every page's short part; the
    // current tab stays current when a tab of that number is still there.
    virtual void SetNotebook(TNotebook *notebook);
    TNotebook *Notebook2() const { return m_notebook2; }
    virtual void SetNotebook2(TNotebook *notebook);
    QWidget *InfoLabel() const { return m_infoLabel; }
    void SetInfoLabel(QWidget *label) { m_infoLabel = label; }

    // The next tab, after the last the first; the previous, before the first the last.
    virtual void NextTab();
    virtual void PreviousTab();

    // The rectangle of a tab shown (empty for a tab not shown) and the tab
    // under a point (-1 none).
    QRect TabRect(int tab) const;
    int TabAt(const QPoint &pos) const;
    // The last tab shown, and whether the scroll arrows are shown.
    int LastVisibleTab() const;
    bool HasScroller() const;

    void SetOnClick(std::function<void()> handler) { m_onClick = std::move(handler); }

    QSize sizeHint() const override;

protected:
    // The current tab changed: the pages, the information label, then OnClick.
    virtual void Click();

    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    int TabWidth(int tab) const;
    QRect ScrollLeftRect() const;
    QRect ScrollRightRect() const;

    QStringList m_tabs;
    int m_tabIndex = -1;
    int m_firstIndex = 0;
    QPointer<TNotebook> m_notebook;
    QPointer<TNotebook> m_notebook2;
    QPointer<QWidget> m_infoLabel;
    std::function<void()> m_onClick;
};

class TvqxNotebookTreeView : public QTreeWidget {
    Q_OBJECT
public:
    // The item data role holding a node's state index (its page number).
    static constexpr int PageStateRole = Qt::UserRole + 1;

    explicit TvqxNotebookTreeView(QWidget *parent = nullptr);
    ~TvqxNotebookTreeView() override;

    // Nodes 32 pixels high with the description beside the caption, else 16
    // with the caption alone. Takes effect when the notebook is set.
    bool InfozPrawej() const { return m_infozPrawej; }
    void SetInfozPrawej(bool on) { m_infozPrawej = on; }

    TNotebook *Notebook() const { return m_notebook; }
    // Stores the notebook and makes one top-level node per page.
    virtual void SetNotebook(TNotebook *notebook);
    TvqxTabSet *TabSet() const { return m_tabSet; }
    void SetTabSet(TvqxTabSet *tabSet) { m_tabSet = tabSet; }
    TvqxTabSetFlat *TabSetFlat() const;
    void SetTabSetFlat(TvqxTabSetFlat *tabSet);

    // The height of the nodes (32 or 16).
    int NodeHeight() const { return m_nodeHeight; }

    // The first node whose state index is page, null when none.
    static QTreeWidgetItem *FindPageNode(const QTreeWidget *tree, int page);
    static int StateIndex(const QTreeWidgetItem *node);

    TCellMarkupRenderer &Renderer() const { return *m_renderer; }

private:
    void NodeChanged(QTreeWidgetItem *node);

    bool m_infozPrawej = false;
    int m_nodeHeight = 16;
    QPointer<TNotebook> m_notebook;
    QPointer<TvqxTabSet> m_tabSet;
    QPointer<QWidget> m_tabSetFlat;
    std::unique_ptr<TCellMarkupRenderer> m_renderer;
};
