/*
 * Tests a panel that a filter switch folds and unfolds, with the tag keeping its size meanwhile,
 * and an outlook of stacked panels in which the active one gets the free height. The outlook
 * fixture stacks three panels in 300 pixels, and the heights expected in its tests follow from
 * that and from the height of a title bar. The widgets belong to their host, which deletes them.
 */
#include "ui/VqxPanel.h"

#include "ui/ClickableLabel.h"

#include <QTest>
#include <gtest/gtest.h>

TEST(VqxPanel, TheFilterSwitchFoldsAndUnfoldsThePanel)
{
    QWidget host;
    host.resize(400, 300);

    // A disabled top panel switched on takes its height from the tag.
    auto *top = new TvqxPanel(&host, alTop);
    top->resize(400, 10);
    top->setEnabled(false);
    top->SetIsFilter(false); // a disabled panel only stores the switch
    EXPECT_EQ(top->height(), 10);
    // Set by hand, because switching off a panel already disabled saved no height. The 40 replaces
    // the present height of 10 when the switch goes on.
    top->SetTag(40);
    top->SetIsFilter(true);
    EXPECT_EQ(top->height(), 40);
    EXPECT_TRUE(top->isEnabled());
    EXPECT_TRUE(top->IsFilter());

    // A left panel folds to one pixel, keeping its width in the tag, and gets it back.
    auto *left = new TvqxPanel(&host, alLeft);
    left->resize(120, 200);
    left->SetIsFilter(false);
    // The alignment decides which side folds: a left panel gives up its width, a top panel its
    // height.
    EXPECT_EQ(left->width(), 1);
    EXPECT_FALSE(left->isEnabled());
    EXPECT_EQ(left->Tag(), 120);
    EXPECT_FALSE(left->IsFilter());
    left->SetIsFilter(true);
    EXPECT_EQ(left->width(), 120);
    EXPECT_TRUE(left->isEnabled());

    // Switching a hidden panel off only stores the switch.
    auto *hidden = new TvqxPanel(&host, alBottom);
    hidden->resize(400, 30);
    hidden->SetTag(7);
    hidden->hide();
    // Were the hidden panel folded, its height would be 1 and the tag 30 in place of 7.
    hidden->SetIsFilter(false);
    EXPECT_EQ(hidden->height(), 30);
    EXPECT_EQ(hidden->Tag(), 7);
    EXPECT_TRUE(hidden->isEnabled());
}

TEST(VqxPanel, FitHeightToControlsSumsTheChildren)
{
    QWidget host;
    auto *panel = new TvqxPanel(&host, alTop);
    auto *a = new QWidget(panel);
    a->resize(10, 20);
    auto *b = new QWidget(panel);
    b->resize(10, 30);
    panel->FitHeightToControls();
    // 20 + 30 = 50 from the children and 2 more from the panel itself. Both children sit at the
    // same place, so their heights are added up and not taken from their positions.
    EXPECT_EQ(panel->height(), 52);

    auto *client = new TvqxPanel(&host, alClient);
    client->resize(10, 10);
    (new QWidget(client))->resize(10, 50);
    // The size of a client panel is left alone, so it stays at 10 although its child is 50 high.
    client->FitHeightToControls();
    EXPECT_EQ(client->height(), 10);
}

namespace {

struct OutlookTest : ::testing::Test {
    QWidget host;
    tVqxOutlook *outlook = new tVqxOutlook(&host);
    tVqxOutPanel *panels[3];
    QWidget *contents[3];

    OutlookTest()
    {
        host.resize(200, 300);
        outlook->setGeometry(0, 0, 200, 300);
        for (int i = 0; i < 3; ++i) {
            panels[i] = new tVqxOutPanel(outlook);
            panels[i]->SetButtonTitle(QStringLiteral(u"Część %1").arg(i + 1));
            contents[i] = new QWidget(panels[i]);
            SetAlign(contents[i], alClient);
        }
    }
};

} // namespace

TEST_F(OutlookTest, ThreePanelsIn300PixelsGiveTheActiveOneTheFreeHeight)
{
    // Three titles of 21 take 63 of the 300 pixels. The active panel gets the remaining 237 and
    // keeps its own title, which makes 258; the others shrink to their titles.
    outlook->SetActivePanel(panels[1]);
    EXPECT_EQ(panels[0]->height(), 21);
    EXPECT_EQ(panels[1]->height(), 300 - 63 + 21);
    EXPECT_EQ(panels[2]->height(), 21);
    EXPECT_TRUE(panels[1]->Active());
    EXPECT_FALSE(contents[1]->isHidden());
    EXPECT_TRUE(contents[0]->isHidden());
    EXPECT_EQ(panels[1]->TitleLabel()->Glyph(), b_Strzalka);
    EXPECT_EQ(panels[0]->TitleLabel()->Glyph(), b_OnOff);
    EXPECT_TRUE(panels[0]->TitleLabel()->Border());

    // Without button look the inactive titles are underlined lines.
    outlook->SetButtonType(false);
    EXPECT_FALSE(panels[0]->TitleLabel()->Border());
    EXPECT_TRUE(panels[0]->TitleLabel()->DownLine());

    // Taller title bars.
    outlook->SetButtonHeight(30);
    // The same sum with taller titles: 3 * 30 = 90, so the active panel gets 300 - 90 + 30 = 240.
    EXPECT_EQ(panels[0]->height(), 30);
    EXPECT_EQ(panels[1]->height(), 300 - 90 + 30);
}

TEST_F(OutlookTest, ClickingAnInactiveTitleOpensThePanelThenTellsTheOutlook)
{
    // Makes sure that the third panel is inactive, since a click on the active title would do
    // nothing.
    outlook->SetActivePanel(panels[0]);
    host.show();
    QStringList order;
    QObject::connect(panels[2], &tVqxOutPanel::PanelOpen, [&](tVqxOutPanel *p) {
        // A wrong sender would leave a question mark in the list, so one comparison checks both
        // the order and the senders.
        order << (p == panels[2] ? u"panel"_qs : u"?"_qs);
    });
    QObject::connect(outlook, &tVqxOutlook::PanelOpen, [&](tVqxOutlook *o) {
        order << (o == outlook ? u"outlook"_qs : u"?"_qs);
    });
    // The point lies within the 21 pixels of the title bar.
    QTest::mouseClick(panels[2]->TitleLabel(), Qt::LeftButton, {}, QPoint(20, 8));
    EXPECT_EQ(order, (QStringList{u"panel"_qs, u"outlook"_qs}));
    EXPECT_EQ(outlook->ActivePanel(), panels[2]);
    EXPECT_EQ(panels[2]->height(), 258);

    // The active panel's own title changes nothing.
    order.clear();
    QTest::mouseClick(panels[2]->TitleLabel(), Qt::LeftButton, {}, QPoint(20, 8));
    EXPECT_TRUE(order.isEmpty());

    // A panel that goes away is no longer the active one.
    delete panels[2];
    // The outlook must forget the deleted panel; it neither keeps the old pointer nor opens
    // another panel instead.
    EXPECT_EQ(outlook->ActivePanel(), nullptr);
}
