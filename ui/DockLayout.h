#pragma once
// The docking layout: the way every form and panel of the program places its
// children. Each child says where it docks (its alignment); the layout takes
// first every top child, then every bottom, left and right child, each group
// in the order its children joined the layout (their creation order when
// SetAlign is called as they are made), and gives the client children what is
// left. A top or bottom child keeps its height and gets the full width of what
// is left; a left or right child keeps its width and gets the full height; a
// client child fills the rest (several client children overlap). A child with
// alNone is not moved. Hidden children take no room.
//
// The kept height or width is the child's own: its current size once it was
// sized (by code or by an earlier layout), its size hint before that. Sizing a
// docked child later (a panel folding to one pixel) re-lays its siblings.
#include <QLayout>
#include <QList>

class QWidget;

// Where a child docks in its parent.
enum TAlign { alNone = 0, alTop, alBottom, alLeft, alRight, alClient };

// The child's alignment: its dynamic property "Align" (alNone when unset).
TAlign AlignOf(const QWidget *widget);

// Sets the child's alignment and re-lays its parent. A parent without a layout
// gets a dock layout; a child of a parent with a dock layout joins it (at the
// end) when it is not in it yet. Under another kind of layout only the
// property is stored.
void SetAlign(QWidget *widget, TAlign align);

class TDockLayout : public QLayout {
    Q_OBJECT
public:
    explicit TDockLayout(QWidget *parent = nullptr);
    ~TDockLayout() override;

    // Whether the widget is one of the layout's children.
    bool Contains(const QWidget *widget) const;

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    // The height the visible top and bottom children keep, with the margins:
    // what a column of stacked children needs to show them all.
    int StackedHeight() const;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect &rect) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QLayoutItem *> m_items;
    bool m_placing = false;
};
