/*
 * Checks how children docked with SetAlign, or through TDockPanel, share out a 300 by 200 parent.
 * The tests create the children first, then size, show and lay out the parent, and compare exact
 * rectangles. Later changes to a child take effect in the checks once the parent's layout is
 * activated again.
 */
#include "ui/DockLayout.h"
#include "ui/Panel.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A child of the given size docked in the parent.
QWidget *docked(QWidget &parent, TAlign align, int w, int h)
{
    auto *child = new QWidget(&parent);
    child->resize(w, h);
    SetAlign(child, align);
    return child;
}

// Needs a docked child beforehand: nothing here installs a layout, and parent.layout() is
// dereferenced. activate() applies the geometry at once, with no event loop running.
void layOut(QWidget &parent)
{
    parent.resize(300, 200);
    parent.show();
    parent.layout()->activate();
}

} // namespace

TEST(DockLayout, DocksTopBottomLeftRightThenClientInCreationOrder)
{
    QWidget parent;
    // Created in a mixed order: the groups still come top, bottom, left, right, client.
    QWidget *client = docked(parent, alClient, 10, 10);
    QWidget *left = docked(parent, alLeft, 40, 10);
    QWidget *top1 = docked(parent, alTop, 10, 20);
    QWidget *bottom = docked(parent, alBottom, 10, 30);
    QWidget *right = docked(parent, alRight, 50, 10);
    QWidget *top2 = docked(parent, alTop, 10, 15);
    QWidget *loose = docked(parent, alNone, 7, 8);
    loose->move(5, 6);
    layOut(parent);

    // The tops take 20 + 15 = 35 rows and the bottom 30, so the sides get 200 - 65 = 135. The
    // client keeps 300 - 40 - 50 = 210 columns.
    EXPECT_EQ(top1->geometry(), QRect(0, 0, 300, 20));
    EXPECT_EQ(top2->geometry(), QRect(0, 20, 300, 15));
    EXPECT_EQ(bottom->geometry(), QRect(0, 170, 300, 30));
    EXPECT_EQ(left->geometry(), QRect(0, 35, 40, 135));
    EXPECT_EQ(right->geometry(), QRect(250, 35, 50, 135));
    EXPECT_EQ(client->geometry(), QRect(40, 35, 210, 135));
    EXPECT_EQ(loose->geometry(), QRect(5, 6, 7, 8));
}

TEST(DockLayout, HiddenChildrenTakeNoRoomAndASizedChildMovesItsSiblings)
{
    QWidget parent;
    QWidget *top = docked(parent, alTop, 10, 20);
    QWidget *hidden = docked(parent, alTop, 10, 50);
    // Hidden explicitly, so showing the parent later does not bring it back.
    hidden->hide();
    QWidget *client = docked(parent, alClient, 10, 10);
    layOut(parent);
    EXPECT_EQ(client->geometry(), QRect(0, 20, 300, 180));

    // Folding the top child to one pixel gives the room to the client.
    top->resize(top->width(), 1);
    parent.layout()->activate();
    EXPECT_EQ(top->geometry(), QRect(0, 0, 300, 1));
    EXPECT_EQ(client->geometry(), QRect(0, 1, 300, 199));

    // Created after the top child, it docks below it at row 1; the client is left with 200 - 1 -
    // 50 = 149.
    hidden->show();
    parent.layout()->activate();
    EXPECT_EQ(hidden->geometry(), QRect(0, 1, 300, 50));
    EXPECT_EQ(client->geometry(), QRect(0, 51, 300, 149));
}

TEST(DockLayout, ChildrenBeyondTheRoomKeepTheirSizeAndTheClientGetsNothing)
{
    QWidget parent;
    docked(parent, alTop, 10, 150);
    QWidget *bottom = docked(parent, alBottom, 10, 100);
    QWidget *client = docked(parent, alClient, 10, 10);
    layOut(parent);
    // 150 + 100 is 50 more than the height. The bottom child still hangs from the lower edge, 200
    // - 100 = 100, overlapping the top one, and the client's height stops at 0.
    EXPECT_EQ(bottom->geometry(), QRect(0, 100, 300, 100));
    EXPECT_EQ(client->height(), 0);
}

TEST(DockLayout, PanelsNestAndKeepTheirAlignAndTag)
{
    QWidget parent;
    auto *panel = new TDockPanel(&parent, alLeft);
    panel->resize(120, 10);
    panel->SetTag(120);
    auto *inner = new QWidget(panel);
    inner->resize(10, 25);
    SetAlign(inner, alBottom);
    layOut(parent);
    // The parent's layout has to run first: it gives the panel its height of 200, from which the
    // inner child's row 200 - 25 = 175 follows.
    panel->layout()->activate();

    EXPECT_EQ(panel->Align(), alLeft);
    EXPECT_EQ(panel->property("Tag").toInt(), 120);
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 120, 200));
    EXPECT_EQ(inner->geometry(), QRect(0, 175, 120, 25));

    // Changing the alignment re-docks the panel.
    panel->SetAlign(alTop);
    parent.layout()->activate();
    EXPECT_EQ(panel->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(panel->width(), 300);
}
