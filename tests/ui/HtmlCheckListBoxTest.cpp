/*
 * Tests a check list box with markup entries: ticks are kept apart from the selection, and a press
 * acts differently on the box, the text and a link. Tests that need mouse input or painting build
 * a TCheckListWindow, fill its list and then turn an entry's rectangle into a press point. The
 * list must be filled first, because those points come from ItemRect. Signal spies count what the
 * list reports, and TRecordingLauncher shows which links went to the desktop.
 */
#include "core/ShellOpen.h"
#include "support/RecordingLauncher.h"
#include "data/VqxList.h"
#include "ui/HtmlCheckListBox.h"
#include "ui/WinColors.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <array>

namespace {

// A shown window holding one check list of the given class.
template <class T> struct TCheckListWindow {
    TCheckListWindow()
    {
        Window.resize(320, 260);
        List = new T(&Window);
        QFont font(QStringLiteral("DejaVu Sans"));
        // A size in pixels keeps the text height independent of the screen's resolution.
        font.setPixelSize(12);
        List->setFont(font);
        List->setGeometry(10, 10, 300, 240);
        Window.show();
        // An ASSERT_ macro returns from its function and does not compile in a constructor, so
        // this check is an EXPECT_.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
    }
    QWidget Window;
    // The window is the parent and deletes the list.
    T *List;
};

// The point of the first link in an entry, found through AnchorAt.
QPoint LinkPoint(TvqxHtmlCheckListBox &list, int index)
{
    const QRect rect = list.ItemRect(index);
    // Steps of 2 pixels keep the scan short, and a link's text is far larger than that in both
    // directions.
    for (int y = rect.top(); y <= rect.bottom(); y += 2)
        for (int x = rect.left(); x <= rect.right(); x += 2) {
            QString link;
            int at = -1;
            list.AnchorAt(x, y, link, at);
            if (!link.isEmpty())
                return QPoint(x, y);
        }
    // The failure is recorded without ending the test, so the caller still needs a point to go on
    // with.
    ADD_FAILURE() << "no link in entry " << index;
    return rect.center();
}

QPoint InCheckBox(TvqxCustomListBox &list, int index)
{
    const QRect rect = list.ItemRect(index);
    return QPoint(rect.left() + 10, rect.center().y());
}

QPoint InText(TvqxCustomListBox &list, int index)
{
    const QRect rect = list.ItemRect(index);
    return QPoint(rect.right() - 20, rect.center().y());
}

} // namespace

TEST(HtmlCheckListBox, CheckedCountIgnoresTheSelection)
{
    std::array<tVqxObject, 3> objects;
    TVqxRxCheckListBox list;
    list.SetMultiSelect(true);
    list.SetItems(QList<TStringWithObject>{{u"Jabłka"_qs, &objects[0]},
                                           {u"Gruszki"_qs, &objects[1]},
                                           {u"Śliwki"_qs, &objects[2]}});
    list.SetSelected(0, true);
    list.SetSelected(2, true);
    EXPECT_EQ(list.SelCount(), 2);
    EXPECT_EQ(list.CheckedCount(), 0);
    list.SetChecked(1, true);
    list.SetChecked(2, true);
    // Index 7 is past the three entries: the call must change nothing, so the count stays at 2.
    list.SetChecked(7, true);
    EXPECT_EQ(list.CheckedCount(), 2);
    EXPECT_FALSE(list.Checked(0));
    EXPECT_TRUE(list.Checked(2));

    list.SelectItem(&objects[1]);
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_EQ(list.GetSelectedItem(), &objects[1]);
    // A null object clears the selection that the call before it made.
    list.SelectItem(nullptr);
    EXPECT_EQ(list.GetSelectedItem(), nullptr);
}

TEST(HtmlCheckListBox, TheCheckBoxAndTheSpaceBarToggleThePressOnTheTextSelects)
{
    TCheckListWindow<TvqxHtmlCheckListBox> w;
    TvqxHtmlCheckListBox &list = *w.List;
    list.SetItems(QStringList{u"<b>Towar</b> pierwszy</>"_qs, u"Towar drugi</>"_qs});
    QSignalSpy checks(&list, &TVqxRxCheckListBox::ClickCheck);
    QSignalSpy clicks(&list, &TvqxCustomListBox::Click);

    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, InCheckBox(list, 1));
    EXPECT_TRUE(list.Checked(1));
    EXPECT_EQ(checks.count(), 1);

    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, InText(list, 0));
    EXPECT_EQ(list.ItemIndex(), 0);
    EXPECT_FALSE(list.Checked(0));
    EXPECT_EQ(checks.count(), 1);
    // The press on the box counts as a Click too: one from entry 1's box, one from entry 0's text.
    EXPECT_EQ(clicks.count(), 2);

    // The space bar works on the current entry. That is entry 0 after the text press, then entry 1
    // after Down, where it takes off the tick the mouse set. ClickCheck has then fired three
    // times, and entry 0 alone stays ticked.
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_TRUE(list.Checked(0));
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_FALSE(list.Checked(1));
    EXPECT_EQ(checks.count(), 3);
    EXPECT_EQ(list.CheckedCount(), 1);
}

TEST(HtmlCheckListBox, ALinkPressNeitherTogglesNorSelects)
{
    const struct {
        const char16_t *Href;
        bool Desktop;
    } cases[] = {
        {u"mailto:zamowienia@example.pl", true},
        {u"http://example.pl/towar/12", true},
        {u"T:12", false},
        {u"file:///home/ktos/.bashrc", false},
    };
    for (const auto &c : cases) {
        const QString href = QString::fromUtf16(c.Href);
        SCOPED_TRACE(href.toStdString());
        // A new launcher and window for each case, so no opened link, tick or selection carries
        // over.
        TRecordingLauncher launcher;
        TCheckListWindow<TvqxHtmlCheckListBox> w;
        TvqxHtmlCheckListBox &list = *w.List;
        list.SetItems(QStringList{u"Pierwszy</>"_qs,
                                  u"Towar z bardzo długim opisem, <a href=\"%1\">napisz do dostawcy</a></>"_qs.arg(href)});
        QSignalSpy anchors(&list, &TvqxCustomListBox::AnchorClick);
        QSignalSpy checks(&list, &TVqxRxCheckListBox::ClickCheck);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, LinkPoint(list, 1));
        EXPECT_EQ(launcher.Opened, c.Desktop ? QStringList{href} : QStringList());
        // A link goes one way or the other: an address the desktop opened is not reported to the
        // owner as well.
        EXPECT_EQ(anchors.count(), c.Desktop ? 0 : 1);
        EXPECT_FALSE(list.Checked(1));
        EXPECT_EQ(checks.count(), 0);
        EXPECT_EQ(list.ItemIndex(), -1);
    }
}

TEST(HtmlCheckListBox, AnchorAtFindsTheEntryAndItsLink)
{
    TCheckListWindow<TvqxHtmlCheckListBox> w;
    TvqxHtmlCheckListBox &list = *w.List;
    list.SetItems(QStringList{u"Bez odnośnika</>"_qs, u"<a href=\"T:5\">Towar 5</a></>"_qs});
    const QPoint link = LinkPoint(list, 1);
    QString anchor;
    int index = -2;
    list.AnchorAt(link.x(), link.y(), anchor, index);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(anchor, u"T:5"_qs);
    // The variable still holds "T:5" here, so this also shows that AnchorAt empties the text where
    // there is no link.
    list.AnchorAt(InText(list, 0).x(), InText(list, 0).y(), anchor, index);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(anchor, QString());
    // Two one-line entries end far above the bottom of the viewport, so this point belongs to no
    // entry.
    list.AnchorAt(5, list.viewport()->height() - 2, anchor, index);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(anchor, QString());
}

TEST(HtmlCheckListBox, TextAreaColoursAndEntryHeights)
{
    TCheckListWindow<TvqxHtmlCheckListBox> w;
    TvqxHtmlCheckListBox &list = *w.List;
    list.SetColor(clBtnFace);
    list.SetItems(QStringList{u"Jeden wiersz</>"_qs, u"Dwa<br>wiersze</>"_qs});
    EXPECT_GT(list.ItemHeight(1), list.ItemHeight(0) + 8);
    list.SetItemIndex(1);
    const QImage image = list.viewport()->grab().toImage();
    const QRect first = list.ItemRect(0);
    const QRect second = list.ItemRect(1);
    // The sampled pixels lie near the right edge, past the short texts, so they show the
    // background. An unselected entry stays white although the list's own colour is clBtnFace.
    EXPECT_EQ(image.pixelColor(first.right() - 3, first.bottom() - 1), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(second.right() - 3, second.bottom() - 3), ColorFromWin(0xCEE8E3));
}
