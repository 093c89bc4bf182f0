/*
 * Tests a tab bar linked to one or two notebooks and an information label, then a tree that shows
 * a notebook's pages as nodes. The fixtures fill the notebooks before linking them, since tab and
 * node texts are taken from the page names. A press or SetTabIndex on the bar turns the linked
 * notebooks and writes the page's long part to the label. In the tree tests a choice travels both
 * ways: from a node to both tab sets and the notebook, and from the flat tab set back to the node.
 */
#include "ui/TabSet.h"

#include "ui/ClickableLabel.h"
#include "ui/FlatTabSet.h"
#include "ui/Notebook.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The controls are heap children of form, which deletes them at the end. A test may delete one
// earlier, because a destroyed child leaves its parent's list.
struct TabSetOverNotebook : ::testing::Test {
    QWidget form;
    TNotebook *nb = new TNotebook(&form);
    TNotebook *nb2 = new TNotebook(&form);
    QLabel *lbInfo = new QLabel(&form);
    TvqxTabSet *ts = new TvqxTabSet(&form);
    int clicks = 0;

    TabSetOverNotebook()
    {
        // The three names cover the ways a page can be named: split by '|', split by '<', and not
        // split at all.
        for (const char16_t *name : {u"Dane|Dane firmy", u"Adres<Adres siedziby", u"Uwagi"}) {
            nb->AddPage(QString::fromUtf16(name));
            nb2->AddPage(QString::fromUtf16(name));
        }
        ts->setGeometry(0, 0, 400, 22);
        ts->SetInfoLabel(lbInfo);
        ts->SetNotebook2(nb2);
        ts->SetNotebook(nb);
        ts->SetOnClick([this] { ++clicks; });
        form.resize(400, 300);
    }

    // The position is in the bar's own coordinates, the same ones TabRect returns.
    void PressAt(const QPoint &pos) { QTest::mouseClick(ts, Qt::LeftButton, {}, pos); }
};

} // namespace

TEST_F(TabSetOverNotebook, TabsAreShortPartsAndChoosingOneTurnsPagesAndShowsTheLongPart)
{
    EXPECT_EQ(ts->Tabs(), (QStringList{u"Dane"_qs, u"Adres"_qs, u"Uwagi"_qs}));
    EXPECT_EQ(ts->TabIndex(), -1);

    // The old text proves that the press overwrites the label.
    lbInfo->setText(u"stary opis"_qs);
    PressAt(ts->TabRect(1).center());
    EXPECT_EQ(ts->TabIndex(), 1);
    EXPECT_EQ(nb->PageIndex(), 1);
    EXPECT_EQ(nb2->PageIndex(), 1);
    EXPECT_EQ(lbInfo->text(), u"Adres siedziby"_qs); // written with '<'
    EXPECT_EQ(clicks, 1);

    // A page without '|': the whole name on the tab, an empty description.
    PressAt(ts->TabRect(2).center());
    EXPECT_EQ(nb->PageIndex(), 2);
    EXPECT_EQ(lbInfo->text(), QString());
    EXPECT_EQ(clicks, 2);

    // Pressing the current tab again, or beside every tab, changes nothing.
    PressAt(ts->TabRect(2).center());
    // x = 395 is near the right edge of the 400 pixel bar, past its three short tabs.
    PressAt(QPoint(395, 10));
    EXPECT_EQ(ts->TabIndex(), 2);
    EXPECT_EQ(clicks, 2);
}

TEST_F(TabSetOverNotebook, NextAndPreviousWrapAround)
{
    ts->SetTabIndex(2);
    // With three tabs, next after 2 is 0, and previous from 0 is 2 again.
    ts->NextTab();
    EXPECT_EQ(ts->TabIndex(), 0);
    EXPECT_EQ(nb->PageIndex(), 0);
    ts->PreviousTab();
    EXPECT_EQ(ts->TabIndex(), 2);
    ts->PreviousTab();
    EXPECT_EQ(ts->TabIndex(), 1);
}

TEST_F(TabSetOverNotebook, SettingTheNotebookAgainKeepsTheCurrentTabTheLastOneToo)
{
    ts->SetTabIndex(2);
    clicks = 0;
    ts->SetNotebook(nb);
    EXPECT_EQ(ts->TabIndex(), 2);
    EXPECT_EQ(nb->PageIndex(), 2);

    // A notebook with fewer pages: no tab is current.
    TNotebook small;
    small.AddPage(u"Jedna|Jedyna strona"_qs);
    // Index 2 does not exist in a notebook of one page, so the choice is dropped, not moved to
    // page 0.
    ts->SetNotebook(&small);
    EXPECT_EQ(ts->TabIndex(), -1);
}

TEST_F(TabSetOverNotebook, APressBesideTheTabsOfAScrolledBarKeepsTheCurrentTab)
{
    QStringList tabs;
    for (int i = 1; i <= 8; ++i)
        tabs << QStringLiteral("Strona %1").arg(i);
    // The notebook is unlinked first, so that the tabs are the list given here and not its page
    // names.
    ts->SetNotebook(nullptr);
    ts->SetTabs(tabs);
    ts->setGeometry(0, 0, 2000, 22);
    ts->SetTabIndex(4);
    // Set after the tab is chosen, because choosing a tab can itself scroll the bar.
    ts->SetFirstIndex(2);
    ASSERT_EQ(ts->FirstIndex(), 2);
    ASSERT_EQ(ts->LastVisibleTab(), 7);
    EXPECT_TRUE(ts->TabRect(0).isEmpty());

    // The empty strip right of the last tab.
    PressAt(QPoint(ts->TabRect(7).right() + 40, 10));
    EXPECT_EQ(ts->TabIndex(), 4);
    // The first tab shown is tab 2: its position among the shown tabs plus the first index.
    PressAt(ts->TabRect(2).center());
    EXPECT_EQ(ts->TabIndex(), 2);
}

TEST_F(TabSetOverNotebook, ScrollArrowsShowTheHiddenTabs)
{
    QStringList tabs;
    for (int i = 1; i <= 10; ++i)
        tabs << QStringLiteral("Zakładka numer %1").arg(i);
    ts->SetNotebook(nullptr);
    ts->SetTabs(tabs);
    ts->setGeometry(0, 0, 250, 22);
    ASSERT_TRUE(ts->HasScroller());
    const int lastShown = ts->LastVisibleTab();
    // Guards the last step: tab 9 must start hidden, or bringing it into view would prove nothing.
    ASSERT_LT(lastShown, 9);

    // At a width of 250 the presses land at x = 242 and x = 226. The arrows scroll by one tab and
    // choose none.
    PressAt(QPoint(ts->width() - 8, 8)); // right arrow
    EXPECT_EQ(ts->FirstIndex(), 1);
    EXPECT_EQ(ts->TabIndex(), -1);
    PressAt(QPoint(ts->width() - 24, 8)); // left arrow
    EXPECT_EQ(ts->FirstIndex(), 0);

    // Choosing a hidden tab brings it into view.
    ts->SetTabIndex(9);
    EXPECT_EQ(ts->LastVisibleTab(), 9);
    EXPECT_FALSE(ts->TabRect(9).isEmpty());
}

TEST_F(TabSetOverNotebook, LinksAreClearedWhenTheirControlsGo)
{
    delete lbInfo;
    delete nb2;
    EXPECT_EQ(ts->InfoLabel(), nullptr);
    EXPECT_EQ(ts->Notebook2(), nullptr);
    ts->SetTabIndex(1);
    EXPECT_EQ(nb->PageIndex(), 1);
    delete nb;
    EXPECT_EQ(ts->Notebook(), nullptr);
    // The tabs outlive their notebook, so one can still be chosen with nothing left to turn.
    ts->SetTabIndex(0);
    EXPECT_EQ(ts->TabIndex(), 0);
}

TEST(TabSet, AClickableLabelServesAsInformationLabel)
{
    // form is declared first so that it is destroyed last: its children on the stack must go
    // before it, or it would delete them itself.
    QWidget form;
    TNotebook nb(&form);
    nb.AddPage(u"A|Pierwsza"_qs);
    nb.AddPage(u"B|Druga"_qs);
    TvqxClickableLabel label(&form);
    TvqxTabSet ts(&form);
    ts.SetInfoLabel(&label);
    ts.SetNotebook(&nb);
    ts.SetTabIndex(1);
    EXPECT_EQ(label.Caption(), u"Druga"_qs);
}

// ---- Notebook tree ------------------------------------------------------------------

namespace {

struct TreeOverNotebook : ::testing::Test {
    QWidget form;
    TNotebook *nb = new TNotebook(&form);
    TvqxTabSet *ts = new TvqxTabSet(&form);
    TvqxTabSetFlat *flat = new TvqxTabSetFlat(&form);
    TvqxNotebookTreeView *tv = new TvqxNotebookTreeView(&form);

    TreeOverNotebook()
    {
        nb->AddPage(u"Dane|Dane firmy"_qs);
        nb->AddPage(u"Uwagi"_qs);
        // A description of 100 characters, long enough that the tree has to cut it.
        nb->AddPage(u"Opis|"_qs + QString(100, QLatin1Char('x')));
        ts->SetNotebook(nb);
        flat->SetNotebook(nb);
        tv->SetTabSet(ts);
        tv->SetTabSetFlat(flat);
    }

    QStringList NodeTexts() const
    {
        QStringList texts;
        for (int i = 0; i < tv->topLevelItemCount(); ++i)
            texts << tv->topLevelItem(i)->text(0);
        return texts;
    }
};

} // namespace

TEST_F(TreeOverNotebook, NodesShowShortPartsOrWithInfozPrawejTheDescriptions)
{
    tv->SetNotebook(nb);
    EXPECT_EQ(NodeTexts(), (QStringList{u"Dane"_qs, u"Uwagi"_qs, u"Opis"_qs}));
    EXPECT_EQ(tv->NodeHeight(), 16);

    tv->SetInfozPrawej(true);
    // The notebook is set again after the switch so the nodes are built anew; three nodes, not
    // six, show that the old ones are replaced.
    tv->SetNotebook(nb);
    const QStringList texts = NodeTexts();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], u"<B>Dane</B>  |  Dane firmy"_qs);
    EXPECT_EQ(texts[1], u"Uwagi"_qs); // no long part: the short part alone
    EXPECT_TRUE(texts[2].startsWith(u"<B>Opis</B>  |  xxx"_qs));
    EXPECT_TRUE(texts[2].endsWith(u"…"_qs));
    // Uncut, the text would have 116 characters: 16 for the marked short part and the separator,
    // then 100 of description.
    EXPECT_LT(texts[2].size(), 100);
    EXPECT_EQ(tv->NodeHeight(), 32);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(TvqxNotebookTreeView::StateIndex(tv->topLevelItem(i)), i);
}

TEST_F(TreeOverNotebook, ChoosingANodeTurnsTheTabSetsAndTheNotebook)
{
    tv->SetNotebook(nb);
    tv->setCurrentItem(TvqxNotebookTreeView::FindPageNode(tv, 2));
    EXPECT_EQ(ts->TabIndex(), 2);
    EXPECT_EQ(flat->TabIndex(), 2);
    EXPECT_EQ(nb->PageIndex(), 2);
    // A page number past the last page gives null, so callers must check the node before using it.
    EXPECT_EQ(TvqxNotebookTreeView::FindPageNode(tv, 7), nullptr);

    // And the flat tab set selects the node of its tab.
    flat->SetTabIndex(1);
    EXPECT_EQ(TvqxNotebookTreeView::StateIndex(tv->currentItem()), 1);
    // Only the flat tab set was changed, yet the other tab set and the notebook follow it.
    EXPECT_EQ(ts->TabIndex(), 1);
    EXPECT_EQ(nb->PageIndex(), 1);
}
