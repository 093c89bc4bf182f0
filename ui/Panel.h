#pragma once
// The plain docking panel: a frameless container that docks its children
// (TDockLayout) and docks itself in its parent through its alignment. It
// carries the tag of the program's controls: a free integer its owner uses (a
// folding panel keeps its unfolded size there). The program's own panel with
// its bottom line and folding switch builds on this one.
#include "ui/DockLayout.h"

#include <QFrame>

class TDockPanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
public:
    explicit TDockPanel(QWidget *parent = nullptr, TAlign align = alNone);

    TAlign Align() const { return AlignOf(this); }
    void SetAlign(TAlign align) { ::SetAlign(this, align); }

    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    // The layout that docks the panel's children.
    TDockLayout *DockLayout() const { return m_layout; }

private:
    TDockLayout *m_layout;
    int m_tag = 0;
};
